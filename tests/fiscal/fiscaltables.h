#pragma once
// The workstation and network tables the fiscal drivers and the front read,
// made in a test database, and the library's files pointed at its program
// folder.
#include "fixtures.h"
#include "fiscal/grfiscal.h"
#include "platform/devices/ecf/engine.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "shell/menu/screens.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include <functional>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fiscal_testing {

// The calls the simulated printer logged, in order: every one, or those of
// one library function.
inline std::vector<QJsonObject> callsOf(const QString& path, const QString& fn = {})
{
    std::vector<QJsonObject> list;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return list;
    while (!f.atEnd()) {
        const QJsonObject o = QJsonDocument::fromJson(f.readLine()).object();
        if (fn.isEmpty() || o[QStringLiteral("fn")].toString() == fn)
            list.push_back(o);
    }
    return list;
}

// The arguments of one logged call.
inline QStringList argsOf(const QJsonObject& call)
{
    QStringList args;
    for (const QJsonValue& v : call[QStringLiteral("args")].toArray())
        args << v.toString();
    return args;
}

// The arguments of every call of one function of the current printer.
inline std::vector<QStringList> argsOf(const QString& fn)
{
    std::vector<QStringList> list;
    for (const QJsonObject& call : callsOf(ecf::simulator().callsPath(), fn))
        list.push_back(argsOf(call));
    return list;
}

// Sets the simulated printer's clock to that time of today. The offset is
// rounded up to the next whole second so that the printer never reads a
// moment before the time asked for (10:14:59 for 10:15).
inline void printerClockAt(const QTime& time)
{
    const qint64 ms = QDateTime::currentDateTime().msecsTo(QDateTime(QDate::currentDate(), time));
    ecf::simulator().setClockOffset(ms >= 0 ? (ms + 999) / 1000 : -(-ms / 1000));
}

// The texts of the message boxes shown since the script was cleared.
inline QStringList shownTexts()
{
    QStringList texts;
    for (const ui::ShownMessageBox& b : ui::MessageBoxScript::shown())
        texts << b.text;
    return texts;
}

// The workstation's payment block: slots 1, 2 ... with these amounts, the
// others zero.
inline void setPayments(const QString& db, const std::vector<double>& amounts)
{
    QStringList values;
    for (double v : amounts)
        values << QString::number(v);
    while (values.size() < 12)
        values << QStringLiteral("0");
    testing_support::serverExec(QStringLiteral("delete from %1.cfbalcao").arg(db));
    ASSERT_TRUE(testing_support::serverExec(
        QStringLiteral("insert into %1.cfbalcao (Pagamento1,Pagamento2,Pagamento3,Pagamento4,Pagamento5,Pagamento6,"
                       "Pagamento7,Pagamento8,Pagamento9,Pagamento10,Pagamento11,Pagamento12) values (%2)")
            .arg(db, values.join(QLatin1Char(',')))));
}

// The tables, with the tax codes given as (codigo, codigofiscal) rows.
inline QStringList fiscalTables(const QString& taxCodes)
{
    return {
        QStringLiteral("create table %1.configgrl (recno int primary key auto_increment, identificacaofiscal "
                       "varchar(100), Tipo_Ecf varchar(10), Marca_Ecf varchar(30), Modelo_Ecf varchar(20), "
                       "Numero_Usuario varchar(20), mf_adicional varchar(1))"),
        QStringLiteral("create table %1.impfiscal (recno int primary key auto_increment, empresa varchar(15), "
                       "NumeroSerie varchar(20), NumeroFabricacao varchar(20), mf_adicional varchar(1), "
                       "Modelo_Ecf varchar(20), Numero_Usuario varchar(20), ContadorReinicio varchar(6), GT "
                       "varchar(20))"),
        QStringLiteral("create table %1.cfbalcao (recno int primary key auto_increment, Pagamento1 double, "
                       "Pagamento2 double, Pagamento3 double, Pagamento4 double, Pagamento5 double, "
                       "Pagamento6 double, Pagamento7 double, Pagamento8 double, Pagamento9 double, "
                       "Pagamento10 double, Pagamento11 double, Pagamento12 double)"),
        QStringLiteral("create table %1.tributo (recno int primary key auto_increment, codigo varchar(4), "
                       "codigofiscal varchar(5))"),
        QStringLiteral("insert into %1.tributo (codigo, codigofiscal) values ") + taxCodes,
        QStringLiteral("create table %1.cliente (recno int primary key auto_increment, fantasia varchar(40), "
                       "endereco varchar(60), bairro varchar(30), cidade varchar(30), cgc varchar(20), cpf "
                       "varchar(20), uf varchar(2))"),
    };
}

// The library's own files: the program folder and the drive root.
inline void pointLibraryAt(const testing_support::TestHub& hub)
{
    qputenv("ZIVARA_PASTA", hub.folder().path().toUtf8());
    qputenv("ZIVARA_DRIVE", (hub.folder().path() + QStringLiteral("/drive")).toUtf8());
}

// A suite on a test database with the fiscal tables, the library's files in
// its program folder, and a new simulated printer root for each test.
class FiscalDatabaseTest : public ::testing::Test {
protected:
    static inline testing_support::TestHub* hub = nullptr;
    static inline QString db;
    QTemporaryDir root;

    // The tables, the tax codes and the suite's own tables ("%1." is the
    // database).
    static void openDatabase(const QString& prefix, const QString& taxCodes, const QStringList& more = {})
    {
        ui::setPacingScale(0);
        hub = new testing_support::TestHub(prefix, false);
        db = hub->folder().base();
        pointLibraryAt(*hub);
        for (const QString& sql : fiscalTables(taxCodes) + more)
            ASSERT_TRUE(testing_support::serverExec(sql.arg(db))) << sql.toStdString();
        (*hub)->setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("Ana"));
        (*hub)->setSetting(QStringLiteral("Decimais"), QStringLiteral("2"));
    }
    static void TearDownTestSuite()
    {
        qunsetenv("ZIVARA_PASTA");
        qunsetenv("ZIVARA_DRIVE");
        delete hub;
        hub = nullptr;
    }
    void SetUp() override
    {
        ui::MessageBoxScript::clear();
        ecf::simulator().setRoot(root.path());
    }
};

// A suite whose tests log in with a configured model: the fiscal front
// activated on a new simulated printer of that model.
class LoginTest : public FiscalDatabaseTest {
protected:
    void TearDown() override { delete fiscal::internal::TGrRotinaFiscal::instance(); }

    static shell::HubContext& h() { return **hub; }
    // A new printer of the model connected, the model configured with the
    // serial stored, and the activation of the login.
    fiscal::internal::FrontRoutines& login(const QString& model, const QString& stored = {}, const QString& serial = {})
    {
        const int width = ecf::modelInfo(model).serialWidth;
        ecf::simulator().reset(serial.isEmpty() ? QStringLiteral("BE0123456789012345678901").left(width) : serial,
                               model);
        h().setSetting(QStringLiteral("ImpressoraFiscal"), model);
        h().setSetting(QStringLiteral("identificacaofiscal"), stored);
        testing_support::serverExec(
            QStringLiteral("update %1.configgrl set identificacaofiscal='%2'").arg(db, stored));
        EXPECT_TRUE(shell::Screens::openIfPublished(h(), QStringLiteral("TGrRotinaFiscal.AtivaImpressoraFiscal")));
        return fiscal::internal::TGrRotinaFiscal::instance()->routines();
    }
    QString printerSerial() { return ecf::simulator().state().serial; }
    QString storedSerial()
    {
        return testing_support::serverValue(QStringLiteral("select identificacaofiscal from %1.configgrl").arg(db));
    }
    const ui::ShownMessageBox& lastBox()
    {
        static const ui::ShownMessageBox none;
        const auto& shown = ui::MessageBoxScript::shown();
        return shown.empty() ? none : shown.back();
    }
    void faults(const std::function<void(ecf::Faults&)>& change)
    {
        ecf::Faults f = ecf::simulator().faults();
        change(f);
        ecf::simulator().setFaults(f);
    }
};

} // namespace fiscal_testing
