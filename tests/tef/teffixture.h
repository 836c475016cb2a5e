#pragma once
// A till with TEF: the fiscal tables and a simulated printer, the counter
// row of the transaction numbers, the manager stand-in started under the
// process name the till looks for, and what it logged.
#include "../fiscal/fiscaltables.h"
#include "platform/os/drive.h"
#include "platform/os/files.h"
#include "tef/routines.h"
#include "tef/tef_api.h"
#include "shell/hub/auditlog.h"
#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <memory>
#include <vector>

namespace tef_testing {

// One request the manager took: its folder, kind and lines.
struct Taken {
    QString folder;
    QString kind;
    QStringList lines;
    QString field(const QString& number) const
    {
        for (const QString& l : lines)
            if (l.startsWith(number))
                return l.mid(10);
        return {};
    }
};

class TefTest : public fiscal_testing::LoginTest {
protected:
    static void SetUpTestSuite()
    {
        openDatabase(QStringLiteral("tef"), QStringLiteral("('T18', '01')"),
                     {QStringLiteral("create table %1.contador (recno int primary key auto_increment, Tef int)"),
                      QStringLiteral("create table %1.auditoria (recno int auto_increment primary key, Sistema "
                                     "varchar(20), Data datetime, Usuario varchar(40), Operacao varchar(30), Detalhe "
                                     "blob, empresa varchar(15))")});
        fiscal::registerScreens();
    }
    void SetUp() override
    {
        LoginTest::SetUp();
        testing_support::serverExec(QStringLiteral("delete from %1.contador").arg(db));
        testing_support::serverExec(QStringLiteral("insert into %1.contador (Tef) values (122)").arg(db));
        testing_support::serverExec(QStringLiteral("create table if not exists %1.%2 like %1.auditoria")
                                        .arg(db, h().auditLog().auditTableName()));
        testing_support::serverExec(QStringLiteral("delete from %1.%2").arg(db, h().auditLog().auditTableName()));
        // A new drive folder: the program and the manager make the folders
        // each of them needs.
        QDir(os::driveRoot()).removeRecursively();
        for (const char* f : {"intpos.999", "result.001", "txt/banese.txt", "txt/tefpendente.json"})
            QFile::remove(h().inProgramFolder(QLatin1String(f)));
        delete tef::internal::TefRoutines::current();
        QFile::remove(logPath());
        h().setSetting(QStringLiteral("TipoTef"), QStringLiteral("Discado"));
        h().setSetting(QStringLiteral("ViaTef"), QStringLiteral("1"));
        tef::internal::testWaitLimitMs = 20000;
        ui::setPacingScale(0);
    }
    void TearDown() override
    {
        for (auto& p : managers_) {
            p->kill();
            p->waitForFinished(3000);
        }
        managers_.clear();
        delete tef::internal::TefRoutines::current();
        ui::setPacingScale(0);
        LoginTest::TearDown();
    }

    tef::internal::TefRoutines& routines() { return tef::internal::TefRoutines::of(h()); }

    // The manager stand-in under `alias` ("tef_dial.exe" ..., or "tefsim")
    // with the rules.
    void startManager(const QString& alias, const QJsonArray& rules = {})
    {
        const QString scenario = logFolder_.filePath(alias + QStringLiteral(".json"));
        QFile f(scenario);
        f.open(QIODevice::WriteOnly);
        f.write(QJsonDocument(QJsonObject{{QStringLiteral("rules"), rules}}).toJson());
        f.close();
        auto p = std::make_unique<QProcess>();
        // "tefsim": the simulator under its own name, as the README starts it.
        const QString dir = qEnvironmentVariable("ZIVARA_TEFSIM_DIR");
        p->start(alias == QLatin1String("tefsim") ? dir + QStringLiteral("/../tefsim") : dir + QLatin1Char('/') + alias,
                 {QStringLiteral("--root"), os::driveRoot(), QStringLiteral("--scenario"), scenario,
                  QStringLiteral("--log"), logPath()});
        ASSERT_TRUE(p->waitForStarted(5000)) << alias.toStdString();
        for (int i = 0; i < 100 && !routines().IsProcessRunning(alias); ++i)
            QThread::msleep(10);
        managers_.push_back(std::move(p));
    }
    QString logPath() const { return logFolder_.filePath(QStringLiteral("tefsim.jsonl")); }
    // A file the manager writes below the drive ("\\tef_dial\\resp\\intpos.001"),
    // in a folder made as the manager makes its own.
    static void managerWrites(const QString& windowsPath, const QStringList& lines)
    {
        const QString path = tef::internal::tefPath(windowsPath);
        QDir().mkpath(QFileInfo(path).path());
        os::writeLines(path, lines);
    }
    // The requests the manager took, in order (waiting a moment for the last).
    std::vector<Taken> taken(int atLeast = 0)
    {
        std::vector<Taken> list;
        // Waited for until the manager logged them (seconds on a loaded machine).
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            list.clear();
            for (const QString& line : os::readLines(logPath())) {
                const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
                if (!o.contains(QStringLiteral("kind")))
                    continue;
                Taken t{o[QStringLiteral("folder")].toString(), o[QStringLiteral("kind")].toString(), {}};
                for (const QJsonValue& v : o[QStringLiteral("lines")].toArray())
                    t.lines << v.toString();
                list.push_back(t);
            }
            if (int(list.size()) >= atLeast)
                break;
            QThread::msleep(10);
        }
        return list;
    }
    // An approval rule with these voucher lines.
    static QJsonObject approve(const QStringList& lines, const QString& network = QStringLiteral("REDECARD"))
    {
        return {{QStringLiteral("kind"), QStringLiteral("CRT")},
                {QStringLiteral("action"), QStringLiteral("approve")},
                {QStringLiteral("network"), network},
                {QStringLiteral("nsu"), QStringLiteral("778899")},
                {QStringLiteral("lines"), QJsonArray::fromStringList(lines)}};
    }
    // A coupon paid by card on the printer, so that a linked voucher can follow.
    void cardCoupon(qint64 cents = 1234)
    {
        ecf::Engine& e = ecf::simulator();
        ecf::Item item;
        item.code = QStringLiteral("1");
        item.description = QStringLiteral("ARROZ");
        item.reg = QStringLiteral("01");
        item.quantity = 1000;
        item.unitPrice = cents * 10;
        for (const std::function<ecf::Outcome()>& step :
             std::initializer_list<std::function<ecf::Outcome()>>{
                 [&] { return e.openCoupon({}, {}, {}); }, [&] { return e.sellItem(item); },
                 [&] { return e.startClosing(0); }, [&] { return e.pay(QStringLiteral("Cartao"), cents); },
                 [&] { return e.endClosing({}); }}) {
            ASSERT_TRUE(e.begin(QStringLiteral("test")).ok());
            ASSERT_TRUE(step().ok());
        }
    }
    QString journal() { return QString::fromUtf8(testing_support::readFileBytes(ecf::simulator().journalPath())); }
    tef::TefFields& campos() { return tef::CamposTef(h()); }
    tef::TefRecord& sessao() { return tef::SessaoTef(h()); }
    QString contador() { return testing_support::serverValue(QStringLiteral("select Tef x from %1.contador").arg(db)); }

private:
    QTemporaryDir logFolder_;
    std::vector<std::unique_ptr<QProcess>> managers_;
};

} // namespace tef_testing
