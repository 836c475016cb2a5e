// The branch exchange's sending side: the head office's and the branch's
// packages (logical dumps of staging tables in one zip), the panel driven
// by keys, and the exchange program carrying packages over a shared folder.
#include "fixtures.h"
#include "hubtest.h"
#include "boxanswers.h"
#include "ftppeer.h"
#include "admin/api/tabledumps.h"
#include "exchange/rivunapanel.h"
#include "exchange/package.h"
#include "exchange/receiving.h"
#include "exchange/sending.h"
#include "platform/ui/messagebox.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/sqltext.h"
#include <QDir>
#include <QDirIterator>
#include <QPainter>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include "spawnself.h"
#include <csignal>
#include <cstring>
#include "platform/db/crashpoint.h"
#include "platform/db/snapshot.h"
#include <QComboBox>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

using namespace Qt::StringLiterals;
using namespace exchange::internal;

class Exchange : public testing_support::HubTest {
protected:
    static inline const QStringList kTables = {u"estoque"_s, u"cliente"_s, u"venda"_s, u"vendadet"_s, u"recpag"_s,
                                               u"caixa"_s,   u"os"_s,      u"osdet"_s, u"empresa"_s,
                                               u"apurado"_s, u"apuradodet"_s, u"unidade"_s,
                                               u"docrecebido"_s};
    static void SetUpTestSuite()
    {
        createHub(u"xchg"_s);
        for (const QString& t : kTables)
            hub().schema().RebuildTable(t, false);
        hub().schema().RebuildTable(u"loc\\configgrl"_s, false);
    }
    void SetUp() override
    {
        ui::MessageBoxScript::setActive(true);
        ui::MessageBoxScript::clear();
        for (const QString& t : kTables)
            exec(u"delete from `%1`."_s + t);
        exec(u"drop table if exists `%1`.lg052006"_s);
        hub().sql().ExecLocalSql(u"update configgrl set FtpSemCriptografia=null"_s);
        QDir(refusedFolder(hub())).removeRecursively();
        hub().setSetting(u"ApelidoUsuario"_s, u"ANA"_s);
        hub().setSetting(u"DataDisplay"_s, u"31/05/2006"_s);
        hub().setSetting(u"EnderecoFtp"_s, u"ftp.exemplo"_s);
        hub().setSetting(u"UsuarioFtp"_s, u"loja"_s);
        hub().setSetting(u"SenhaFTP"_s, u"segredo"_s);
        hub().setSetting(u"FilialFTP"_s, u"LOJA2"_s);
        hub().setSetting(u"MatrizFtp"_s, u"MATRIZ"_s);
        hub().setSetting(u"MultiEmpresa"_s, u"N"_s);
        exec(u"insert into `%1`.estoque (Codigo,Empresa,Descricao,Saldo) values ('001','LOJA2','PARAFUSO',10),('002','MATRIZ','PORCA',5)"_s);
        exec(u"insert into `%1`.cliente (Codigo,Empresa,Nome) values ('1','LOJA2','JOSE'),('2','MATRIZ','MARIA')"_s);
    }
    static bool exec(const QString& sql) { return testing_support::serverExec(sql.arg(base())); }
    static QString value(const QString& sql) { return testing_support::serverValue(sql.contains(u"%1"_s) ? sql.arg(base()) : sql); }
    static QString lastBox()
    {
        const auto& shown = ui::MessageBoxScript::shown();
        return shown.empty() ? QString() : shown.back().text;
    }
    // The entries of a zip, in order.
    static QStringList entries(const QString& path)
    {
        int code = 0;
        zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
        if (!z)
            return {u"<no zip>"_s};
        QStringList names;
        for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
            names << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
        zip_close(z);
        return names;
    }
    // The dump of a staging table in a package, checked as the backup's
    // reader checks a dump.
    static QString dumped(const QString& zipPath, const QString& table)
    {
        int code = 0;
        zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &code);
        if (!z)
            return u"<no zip>"_s;
        QByteArray dump;
        if (zip_file_t* f = zip_fopen(z, (table + u".sql"_s).toUtf8().constData(), 0)) {
            char buffer[65536];
            zip_int64_t n;
            while ((n = zip_fread(f, buffer, sizeof buffer)) > 0)
                dump.append(buffer, qsizetype(n));
            zip_fclose(f);
        }
        zip_close(z);
        QString error;
        if (!admin::checkDump(dump, table, error))
            return u"<"_s + error + u">"_s;
        return QString::fromUtf8(dump);
    }
    // The exchange program in the program folder, carrying packages over
    // the shared folder `shared`; its path (empty when it cannot be put
    // there).
    static QString installRivuna(const QString& shared)
    {
        const QString rivuna = hub().inProgramFolder(u"rivuna"_s);
        QFile::remove(rivuna);
        if (!QFile::copy(qEnvironmentVariable("ZIVARA_RIVUNA"), rivuna))
            return {};
        QFile(rivuna).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        hub().setSetting(u"EnderecoFtp"_s, QUrl::fromLocalFile(shared).toString());
        return rivuna;
    }
    // A package of the tables' rows as they stand (the items: of the
    // staged sales), packed in that order.
    static void packRows(const QString& zip, const QStringList& tables)
    {
        ExchangePackage package(hub());
        ASSERT_TRUE(package.create());
        for (const QString& t : tables) {
            if (t == u"vendadet"_s)
                package.stageItems(u"venda"_s, t);
            else
                package.stage(t);
        }
        QString error;
        ASSERT_TRUE(package.pack(zip, tables, error)) << error.toStdString();
    }
    static bool neverAsked()
    {
        ADD_FAILURE() << "asked about an empty movement";
        return true;
    }
    // Every entry of a zip with its bytes, in order.
    static std::vector<std::pair<QString, QByteArray>> readEntries(const QString& path)
    {
        std::vector<std::pair<QString, QByteArray>> all;
        int code = 0;
        zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
        if (!z)
            return all;
        for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
            QByteArray bytes;
            if (zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0)) {
                char buffer[65536];
                zip_int64_t n;
                while ((n = zip_fread(f, buffer, sizeof buffer)) > 0)
                    bytes.append(buffer, qsizetype(n));
                zip_fclose(f);
            }
            all.emplace_back(QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0)), bytes);
        }
        zip_close(z);
        return all;
    }
    static QString auditRows(const QString& operation, const QString& like)
    {
        return value(u"select count(*) from `%1`."_s + hub().auditLog().auditTableName() + u" where operacao="_s
                     + db::quote(operation) + u" and detalhe like "_s + db::quote(like));
    }
};

// The program's boxes shown for real and answered, each kept as a picture
// of the 1024x768 screen it stands on.
class KeptBoxes : public testing_support::BoxAnswers {
public:
    explicit KeptBoxes(QString name) : name_(std::move(name)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* box = qobject_cast<ui::TDisplayZivara*>(watched); box && event->type() == QEvent::Show) {
            const QString file = name_ + u"-"_s + QString::number(++kept_) + u".png"_s;
            QTimer::singleShot(0, box, [box, file] {
                QPixmap screen(1024, 768);
                screen.fill(QColor(0x30, 0x40, 0x50));
                box->render(&screen, box->pos());
                testing_support::keepPicture(screen, file);
            });
        }
        return BoxAnswers::eventFilter(watched, event);
    }

private:
    QString name_;
    int kept_ = 0;
};

TEST_F(Exchange, HeadOfficeSendsTheChosenTablesAlone)
{
    QString error;
    ASSERT_TRUE(headOfficeSend(hub(), {u"Estoque"_s}, QDate(2006, 5, 1), QDate(2006, 5, 31), neverAsked, error))
        << error.toStdString();
    const QString zip = ownPackage(hub());
    EXPECT_TRUE(zip.endsWith(u"/internet/enviar/loja2.zip"_s)) << zip.toStdString();
    EXPECT_EQ(entries(zip), QStringList{u"ftpestoque.sql"_s});
    const QString dump = dumped(zip, u"ftpestoque"_s);
    EXPECT_TRUE(dump.contains(u"PARAFUSO"_s) && dump.contains(u"PORCA"_s)) << dump.left(300).toStdString();
    // With the customers too, the audit names both in the copy's order.
    ASSERT_TRUE(headOfficeSend(hub(), {u"Estoque"_s, u"Cliente"_s}, QDate(2006, 5, 1), QDate(2006, 5, 31), neverAsked, error));
    EXPECT_EQ(entries(zip), (QStringList{u"ftpcliente.sql"_s, u"ftpestoque.sql"_s}));
    EXPECT_EQ(value(u"select count(*) from `%1`."_s + hub().auditLog().auditTableName()
                    + u" where operacao='Matriz Enviar' and detalhe like '%Enviando Início=01/05/2006 Fim=31/05/2006 Arquivos FTP [Cliente][Estoque]'"_s),
              u"1"_s);
    // No package database is left behind: the staged rows go with the run.
    // Another program's run in progress on this server holds its package's
    // lock and is not counted.
    EXPECT_EQ(value(u"select count(*) from information_schema.schemata where schema_name like 'ftp__'"
                    " and is_used_lock(concat('zivara.',schema_name)) is null"_s),
              u"0"_s);
}

// A package database whose run goes on at another workstation (its session
// holds the package's lock) is not dropped by a new run, nor taken.
TEST_F(Exchange, ARunKeepsAnotherWorkstationsPackage)
{
    db::Connection other;
    admin::copyAccount(hub().ZivaraRede, other, base());
    ASSERT_TRUE(other.connect());
    // The other workstation's package: a name no run on this server holds
    // (other programs' runs may hold some), locked before it is made, as a
    // run does, and marked, so that a package another run makes later under
    // the same name is not taken for it.
    QString held;
    for (int n = 99; n >= 0 && held.isEmpty(); --n) {
        const QString name = u"ftp%1"_s.arg(n, 2, 10, QLatin1Char('0'));
        db::Query lock(&other);
        if (lock.open(u"select get_lock('zivara."_s + name + u"',0)"_s) && !lock.isEmpty() && lock.field(0).asString() == u"1"_s)
            held = name;
    }
    ASSERT_FALSE(held.isEmpty());
    ASSERT_TRUE(other.execute(u"create database if not exists "_s + held).ok);
    ASSERT_TRUE(other.execute(u"create table if not exists "_s + held + u".marca (n int)"_s).ok);
    const QString exists =
        u"select count(*) from information_schema.tables where table_schema='"_s + held + u"' and table_name='marca'"_s;
    {
        ExchangePackage package(hub());
        ASSERT_TRUE(package.create());
        EXPECT_NE(package.database(), held);
        EXPECT_EQ(value(exists), u"1"_s);
    }
    // Its run ended without dropping it: the package is an earlier run's
    // and goes.
    ASSERT_TRUE(other.execute(u"do release_lock('zivara."_s + held + u"')"_s).ok);
    ExchangePackage package(hub());
    ASSERT_TRUE(package.create());
    EXPECT_EQ(value(exists), u"0"_s);
}

// Two workstations create their packages at the same moment: while one run
// stands between taking its name and clearing the packages of ended runs,
// another workstation takes a name of its own, and neither is refused.
TEST_F(Exchange, TwoWorkstationsCreatePackagesAtOnce)
{
    db::Connection other;
    admin::copyAccount(hub().ZivaraRede, other, base());
    ASSERT_TRUE(other.connect());
    bool met = false;
    QString othersName;
    db::setStepHook([&](const char* step) {
        if (met || std::strcmp(step, "exchange.package.named") != 0)
            return;
        met = true;
        othersName = takePackageDatabase(other);
    });
    ExchangePackage package(hub());
    const bool created = package.create();
    db::setStepHook({});
    ASSERT_TRUE(met);
    EXPECT_TRUE(created);
    EXPECT_TRUE(othersName.startsWith(u"ftp"_s)) << othersName.toStdString();
    EXPECT_NE(othersName, package.database());
}

TEST_F(Exchange, HeadOfficeMovementAndLedgerByTheirDates)
{
    exec(u"insert into `%1`.recpag (Documento,Empresa,DataDocumento,DataVencimento,DataPagamento) values "
         u"('R-IN','LOJA2','2006-04-01','2006-04-10','2006-05-05'),('R-OUT','LOJA2','2006-04-01','2006-04-10',null)"_s);
    int asked = 0;
    QString error;
    ASSERT_TRUE(headOfficeSend(hub(), {u"Movimento de Estoque"_s, u"Movimento Financeiro"_s}, QDate(2006, 5, 1), QDate(2006, 5, 31),
                               [&] { return ++asked, true; }, error));
    EXPECT_EQ(asked, 1);
    const QString zip = ownPackage(hub());
    EXPECT_EQ(entries(zip), (QStringList{u"ftpvenda.sql"_s, u"ftpvendadet.sql"_s, u"ftprecpag.sql"_s}));
    EXPECT_FALSE(dumped(zip, u"ftpvenda"_s).contains(u"INSERT"_s));
    const QString ledger = dumped(zip, u"ftprecpag"_s);
    EXPECT_TRUE(ledger.contains(u"R-IN"_s)) << ledger.size() << ledger.right(600).toStdString();
    EXPECT_FALSE(ledger.contains(u"R-OUT"_s));
    // Declined: no package.
    QFile::remove(zip);
    EXPECT_FALSE(headOfficeSend(hub(), {u"Movimento de Estoque"_s}, QDate(2006, 5, 1), QDate(2006, 5, 31), [] { return false; }, error));
    EXPECT_FALSE(QFile::exists(zip));
}

TEST_F(Exchange, BranchSendsItsCompanysMovementWithItsItems)
{
    exec(u"insert into `%1`.venda (Numero,Empresa,Data) values ('V1','LOJA2','2006-05-10'),('V2','LOJA2','2006-06-01'),"
         u"('V1','LOJA22','2006-05-10')"_s);
    exec(u"insert into `%1`.vendadet (Numero,Empresa,Codigo) values ('V1','LOJA2','001'),('V1','LOJA2','002'),('V2','LOJA2','003'),"
         u"('V1','LOJA22','009')"_s);
    exec(u"insert into `%1`.caixa (Empresa,DataEmissao,Historico) values ('LOJA2','2006-05-10','VENDA V1'),('LOJA3','2006-05-10','OUTRA')"_s);
    QString error;
    ASSERT_TRUE(branchSend(hub(), QDate(2006, 5, 1), QDate(2006, 5, 31), neverAsked, error)) << error.toStdString();
    const QString zip = ownPackage(hub());
    const QStringList names = entries(zip);
    for (const char* e : {"ftpcliente.sql", "ftpvenda.sql", "ftpvendadet.sql", "ftpos.sql", "ftposdet.sql", "ftprecpag.sql", "ftpcaixa.sql"})
        EXPECT_TRUE(names.contains(QLatin1String(e))) << e;
    const QString items = dumped(zip, u"ftpvendadet"_s);
    EXPECT_TRUE(items.contains(u"'001'"_s) && items.contains(u"'002'"_s)) << items.toStdString();
    // Another document, another company (even one whose name begins alike).
    EXPECT_FALSE(items.contains(u"'003'"_s) || items.contains(u"'009'"_s));
    EXPECT_FALSE(dumped(zip, u"ftpcliente"_s).contains(u"MARIA"_s));
    EXPECT_FALSE(dumped(zip, u"ftpcaixa"_s).contains(u"OUTRA"_s));
}

// The send says what it packed, and the month's audit rows written before
// the shop had a default company travel under the company table's only
// row; with several companies and none the default, the send refuses and
// says where to choose it. A ledger row with neither date is packed.
TEST_F(Exchange, BranchSendTellsItsPackageAndNamesItsCompany)
{
    hub().setSetting(u"EmpresaPadrao"_s, QString());
    hub().auditLog().WriteAuditLog(u"Caixa"_s, u"ABERTURA SEM EMPRESA"_s);
    exec(u"insert into `%1`.empresa (Descricao) values ('LOJA2')"_s);
    exec(u"insert into `%1`.recpag (Documento,Cliente,Empresa) values ('SEMDATA','1','LOJA2')"_s);
    QString error, summary;
    ASSERT_TRUE(branchSend(hub(), QDate(2006, 5, 1), QDate(2006, 5, 31), [] { return true; }, error, &summary))
        << error.toStdString();
    const QString zip = ownPackage(hub());
    EXPECT_TRUE(summary.startsWith(u"Pacote ["_s + QDir::toNativeSeparators(zip) + u"] criado com "_s)) << summary.toStdString();
    for (const QString& part : {u"recpag (1)"_s, u"cliente (1)"_s, u"lg052006 ("_s})
        EXPECT_TRUE(summary.contains(part)) << part.toStdString() << " in " << summary.toStdString();
    EXPECT_TRUE(dumped(zip, u"ftprecpag"_s).contains(u"'SEMDATA'"_s));
    const QString log = dumped(zip, u"ftplg052006"_s);
    // The detail is a blob: dumped in hexadecimal.
    EXPECT_TRUE(log.contains(QString::fromLatin1(QByteArray("ABERTURA SEM EMPRESA").toHex())) && log.contains(u"'LOJA2')"_s))
        << log.toStdString();
    EXPECT_EQ(value(u"select count(*) from `%1`.lg052006 where coalesce(empresa,'')=''"_s), u"1"_s);

    hub().setSetting(u"EmpresaPadrao"_s, QString());
    exec(u"insert into `%1`.empresa (Descricao) values ('LOJA3')"_s);
    EXPECT_FALSE(branchSend(hub(), QDate(2006, 5, 1), QDate(2006, 5, 31), neverAsked, error));
    EXPECT_TRUE(error.contains(u"Configuração › Micro Local › Empresa Padrão, campo \"Preencher Nome de Empresa na Inclusão com\""_s))
        << error.toStdString();
}

// A table whose staging fails (here: this shop's table lacks a column the
// send filters or joins on) stops the send, naming the table: no package
// with that table empty is made.
TEST_F(Exchange, ASendStopsWhenATableCannotBeStaged)
{
    exec(u"insert into `%1`.venda (Numero,Empresa,Data) values ('V1','LOJA2','2006-05-10')"_s);
    const struct {
        const char* table;
        const char* column;
        bool headOffice;
    } cases[] = {{"os", "Data", false}, {"vendadet", "Numero", false}, {"venda", "Data", true}};
    for (const auto& c : cases) {
        const QString table = QLatin1String(c.table), column = QLatin1String(c.column);
        SCOPED_TRACE(c.table);
        QFile::remove(ownPackage(hub()));
        ASSERT_TRUE(exec(u"alter table `%1`."_s + table + u" rename column "_s + column + u" to Antiga"_s));
        QString error;
        const bool sent = c.headOffice ? headOfficeSend(hub(), {u"Movimento de Estoque"_s}, QDate(2006, 5, 1), QDate(2006, 5, 31),
                                                        [] { return true; }, error)
                                       : branchSend(hub(), QDate(2006, 5, 1), QDate(2006, 5, 31), [] { return true; }, error);
        ASSERT_TRUE(exec(u"alter table `%1`."_s + table + u" rename column Antiga to "_s + column));
        EXPECT_FALSE(sent);
        EXPECT_TRUE(error.startsWith(u"a tabela ["_s + table + u"] não pôde ser preparada para o envio ("_s)) << error.toStdString();
        EXPECT_TRUE(error.endsWith(u"Nada foi enviado; veja o Log de Atividades e envie outra vez."_s)) << error.toStdString();
        EXPECT_FALSE(QFile::exists(ownPackage(hub())));
    }
}

TEST_F(Exchange, ThePanelChecksTheSettingsThenSendsByKeys)
{
    hub().setSetting(u"SenhaFTP"_s, QString());
    TAutoria panel(hub(), u"MATRIZ"_s);
    panel.show();
    QTest::mouseClick(panel.BtMatrizEnviarFilial, Qt::LeftButton);
    EXPECT_EQ(lastBox(), u"É necessário Configurar os Dados referentes a Conexão com a Internet, Endereço FTP, Usuário FTP, Senha FTP, "
                         u"Empresa Local e Empresa Matriz. Verifique.\nPreencha em [Utilitários + Config], página Internet e FTP: "
                         u"\"Senha para acesso a FTP\"."_s);
    EXPECT_EQ(ui::MessageBoxScript::shown().back().caption, u"Falta de Configuração"_s);
    EXPECT_TRUE(panel.direction().isEmpty());

    hub().setSetting(u"SenhaFTP"_s, u"segredo"_s);
    QTest::mouseClick(panel.BtMatrizEnviarFilial, Qt::LeftButton);
    EXPECT_EQ(panel.Inicio->text(), u"31/05/2006"_s);
    panel.Inicio->setFocus();
    panel.Inicio->selectAll();
    QTest::keyClicks(panel.Inicio, u"01052006"_s);
    QTest::keyClick(panel.Inicio, Qt::Key_Return);
    QTest::keyClick(panel.Fim, Qt::Key_Return);
    ASSERT_EQ(panel.BoxFilial->count(), 10);
    EXPECT_EQ(panel.BoxFilial->item(1)->text(), u"Estoque"_s);
    EXPECT_EQ(panel.BoxFilial->item(1)->checkState(), Qt::Checked);
    testing_support::keepPicture(&panel, u"intercambio-tabelas.png"_s);
    QTest::keyClick(panel.BoxFilial, Qt::Key_Return);
    EXPECT_EQ(entries(ownPackage(hub())), QStringList{u"ftpestoque.sql"_s});
    EXPECT_EQ(value(u"select count(*) from `%1`."_s + hub().auditLog().auditTableName()
                    + u" where operacao='Matriz Enviar' and detalhe like '%Início=01/05/2006 Fim=31/05/2006 Arquivos FTP [Estoque]'"_s),
              u"1"_s);
    EXPECT_FALSE(panel.isVisible());
}

// A blank or impossible date on the period panel is refused with the usual
// message, the panel staying on the period: nothing is sent, nor is the
// branch list offered (a receive by it would take rows of every date).
TEST_F(Exchange, ThePanelRefusesABlankOrImpossibleDate)
{
    const struct {
        const char* direction;
        const char* start;
        const char* end;
        const char16_t* refused;
    } cases[] = {{"MATRIZ-RECEBER-FILIAL", "", "31/05/2006", u"a data Início"},
                 {"MATRIZ-RECEBER-FILIAL", "01/05/2006", "31/04/2006", u"a data Fim"},
                 {"FILIAL-ENVIAR-MATRIZ", "31/04/2006", "31/05/2006", u"a data Início"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start + std::string(" ") + c.end);
        ui::MessageBoxScript::clear();
        QFile::remove(ownPackage(hub()));
        TAutoria panel(hub(), u"MATRIZ"_s);
        panel.show();
        QTest::mouseClick(QLatin1String(c.direction) == u"MATRIZ-RECEBER-FILIAL"_s ? panel.BtMatrizReceberFilial
                                                                                   : panel.BtFilialEnviarMatriz1,
                          Qt::LeftButton);
        panel.Inicio->setText(QLatin1String(c.start));
        panel.Fim->setText(QLatin1String(c.end));
        panel.Fim->setFocus();
        QTest::keyClick(panel.Fim, Qt::Key_Return);
        EXPECT_EQ(lastBox(), u"ANA "_s + QString::fromUtf16(c.refused) + u" está Incorreta, por favor Verifique."_s);
        EXPECT_TRUE(panel.isVisible());
        EXPECT_EQ(panel.Paineis->currentIndex(), 1);
        EXPECT_FALSE(QFile::exists(ownPackage(hub())));
    }
}

// A branch receives the head office's stock-only package through the panel
// and the exchange program: its stock holds the package's rows of its own
// company (others' are gone), the rest is untouched. Without a package
// nothing changes.
TEST_F(Exchange, BranchReceivesTheHeadOfficesStockByThePanel)
{
    QTemporaryDir shared;
    const QString rivuna = installRivuna(shared.path());
    ASSERT_FALSE(rivuna.isEmpty());
    // The head office's package.
    hub().setSetting(u"FilialFTP"_s, u"MATRIZ"_s);
    exec(u"insert into `%1`.estoque (Codigo,Empresa,Descricao,Saldo) values ('003','LOJA2','ARRUELA',7)"_s);
    QString error;
    ASSERT_TRUE(headOfficeSend(hub(), {u"Estoque"_s}, {}, {}, neverAsked, error)) << error.toStdString();
    ASSERT_TRUE(QFile::copy(ownPackage(hub()), shared.path() + u"/matriz.zip"_s));
    // The branch, with stock of its own and of another company.
    hub().setSetting(u"FilialFTP"_s, u"LOJA2"_s);
    exec(u"delete from `%1`.estoque"_s);
    exec(u"insert into `%1`.estoque (Codigo,Empresa,Descricao,Saldo) values ('001','LOJA2','PARAFUSO',1),('009','LOJA9','OUTRA',3)"_s);
    const QString stock = u"select group_concat(concat(Codigo,':',Empresa,':',cast(Saldo as signed)) order by Codigo) from `%1`.estoque"_s;
    const QString audited = u"select count(*) from `%1`."_s + hub().auditLog().auditTableName() + u" where operacao='Filial Receber'"_s;
    auto receive = [&] {
        TAutoria panel(hub(), u"FILIAL"_s);
        panel.show();
        QTest::mouseClick(panel.BtFilialReceberMatriz, Qt::LeftButton);
        panel.Inicio->setFocus();
        QTest::keyClick(panel.Inicio, Qt::Key_Return);
        QTest::keyClick(panel.Fim, Qt::Key_Return);
        EXPECT_FALSE(panel.isVisible());
    };
    receive();
    EXPECT_EQ(lastBox(), u"Sucesso na Recepção dos Arquivos Vindo da Matriz !!!"_s);
    EXPECT_EQ(value(stock), u"001:LOJA2:10,003:LOJA2:7"_s);
    EXPECT_EQ(value(u"select count(*) from `%1`.cliente"_s), u"2"_s);
    EXPECT_TRUE(value(u"select detalhe from `%1`."_s + hub().auditLog().auditTableName() + u" where operacao='Filial Receber'"_s)
                    .endsWith(u"\nFilial Recebido FTP Início=31/05/2006 Fim=31/05/2006 Arquivos=[Estoque]"_s));
    EXPECT_TRUE(QFile::exists(receiveFolder(hub()) + u"/sucesso.db"_s));

    QFile::remove(shared.path() + u"/matriz.zip"_s);
    exec(u"update `%1`.estoque set Saldo=99 where Codigo='001'"_s);
    receive();
    // The exchange program's reason comes with it.
    EXPECT_TRUE(lastBox().startsWith(u"Operação mal Sucedida, Tente Outra Vez.\nNão foi possível receber o pacote [matriz.zip]"_s))
        << lastBox().toStdString();
    EXPECT_EQ(value(stock), u"001:LOJA2:99,003:LOJA2:7"_s);
    EXPECT_EQ(value(audited), u"1"_s);
    EXPECT_FALSE(QFile::exists(receiveFolder(hub()) + u"/sucesso.db"_s));
    QFile::remove(rivuna);
}

// The ledger rows and documents of the branch's company replace their
// copies, but for a copy the branch has paid meanwhile: the head office's
// unpaid one does not undo the payment. An empty staged register leaves
// the branch's rows alone.
TEST_F(Exchange, BranchTakesInItsLedgerAndPurchases)
{
    exec(u"insert into `%1`.recpag (Documento,Cliente,Historico,Empresa) values ('D1','1','H','LOJA2'),('D2','1','H','LOJA2'),"
         "('D3','1','H','MATRIZ'),('D8','1','H','LOJA2')"_s);
    exec(u"insert into `%1`.venda (Empresa,Numero,Tipo) values ('LOJA2','10','2'),('LOJA2','11','1')"_s);
    exec(u"insert into `%1`.vendadet (Empresa,Numero,Codigo) values ('LOJA2','10','A'),('LOJA2','11','B')"_s);
    QTemporaryDir dir;
    const QString zip = dir.path() + u"/matriz.zip"_s;
    {
        ExchangePackage package(hub());
        ASSERT_TRUE(package.create());
        package.stage(u"recpag"_s);
        package.stage(u"venda"_s);
        package.stageItems(u"venda"_s, u"vendadet"_s);
        package.stage(u"cliente"_s, u"1=0"_s);
        QString error;
        ASSERT_TRUE(package.pack(zip, {u"cliente"_s, u"venda"_s, u"vendadet"_s, u"recpag"_s}, error)) << error.toStdString();
    }
    for (const QString& t : {u"recpag"_s, u"venda"_s, u"vendadet"_s})
        exec(u"delete from `%1`."_s + t);
    exec(u"insert into `%1`.recpag (Documento,Cliente,Historico,Empresa) values ('D1','1','H','LOJA2'),('D9','1','H','LOJA2')"_s);
    exec(u"insert into `%1`.recpag (Documento,Cliente,Historico,Empresa,DataPagamento) values ('D8','1','H','LOJA2','2006-05-20')"_s);
    const QString oldRecno = value(u"select recno from `%1`.recpag where Documento='D1'"_s);
    const QString paid = u"select concat(recno,' ',DataPagamento) from `%1`.recpag where Documento='D8'"_s;
    const QString paidBefore = value(paid);
    exec(u"insert into `%1`.venda (Empresa,Numero,Tipo) values ('LOJA2','10','2')"_s);
    exec(u"insert into `%1`.vendadet (Empresa,Numero,Codigo) values ('LOJA2','10','OLD')"_s);
    // Purchase 10 came in from the head office before.
    exec(u"insert into `%1`.docrecebido (Tabela,Empresa,Numero) values ('venda','LOJA2','10')"_s);
    QString error;
    ASSERT_TRUE(branchTakeIn(hub(), zip, {}, {}, error)) << error.toStdString();
    EXPECT_EQ(value(u"select group_concat(concat(Documento,Empresa) order by Documento) from `%1`.recpag"_s),
              u"D1LOJA2,D2LOJA2,D8LOJA2,D9LOJA2"_s);
    EXPECT_NE(value(u"select recno from `%1`.recpag where Documento='D1'"_s), oldRecno);
    EXPECT_EQ(value(paid), paidBefore);
    EXPECT_TRUE(paidBefore.endsWith(u"2006-05-20"_s)) << paidBefore.toStdString();
    EXPECT_EQ(value(u"select group_concat(concat(Numero,Tipo) order by Numero) from `%1`.venda"_s), u"102"_s);
    EXPECT_EQ(value(u"select group_concat(Codigo order by Codigo) from `%1`.vendadet"_s), u"A"_s);
    EXPECT_EQ(value(u"select count(*) from `%1`.cliente"_s), u"2"_s);
    EXPECT_EQ(value(u"select count(*) from `%1`."_s + hub().auditLog().auditTableName()
                    + u" where operacao='Filial Receber' and detalhe like '% Arquivos=[Financeiro][Compra, Entrada Interna, Saída Interna]'"_s),
              u"1"_s);
}

// The branch's company names the rows it takes and the products it keeps:
// a name that is no company of the company table (a name cut short, none)
// receives nothing; with no company table, a stock register holding none
// of its products is refused whole. Its own rows stay in both; under its
// whole name the register comes in.
TEST_F(Exchange, BranchReceivesNothingUnderANameThatIsNoCompany)
{
    exec(u"delete from `%1`.estoque"_s);
    exec(u"insert into `%1`.estoque (Codigo,Empresa,Descricao,Saldo) values ('001','LOJA CENTRO','PARAFUSO',10),"
         "('002','MATRIZ','PORCA',5)"_s);
    QTemporaryDir dir;
    const QString zip = dir.path() + u"/matriz.zip"_s;
    packRows(zip, {u"estoque"_s});
    exec(u"delete from `%1`.estoque"_s);
    exec(u"insert into `%1`.estoque (Codigo,Empresa,Descricao,Saldo) values ('001','LOJA CENTRO','PARAFUSO',1),"
         "('003','LOJA CENTRO','ARRUELA',7)"_s);
    const QString stock = u"select group_concat(concat(Codigo,':',Empresa,':',cast(Saldo as signed)) order by Codigo) from `%1`.estoque"_s;
    const QString before = u"001:LOJA CENTRO:1,003:LOJA CENTRO:7"_s;
    const struct {
        const char* name;
        bool companies;   // the company table holds the group's companies
        bool received;
        const char* told; // in the error or the last box
    } cases[] = {{"LOJA CEN", true, false, "campo \"Nome da Empresa Filial\", não é nenhuma das empresas cadastradas"},
                 {"", true, false, "campo \"Nome da Empresa Filial\", não é nenhuma das empresas cadastradas"},
                 {"LOJA CEN", false, false, "o pacote da Matriz não traz nenhum registro desta empresa e nada foi apagado"},
                 {"LOJA CENTRO", true, true, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(u"delete from `%1`.empresa"_s);
        if (c.companies)
            exec(u"insert into `%1`.empresa (Descricao) values ('MATRIZ'),('LOJA CENTRO')"_s);
        hub().setSetting(u"FilialFTP"_s, QString::fromUtf8(c.name));
        ui::MessageBoxScript::clear();
        QString error;
        EXPECT_EQ(branchTakeIn(hub(), zip, {}, {}, error), c.received) << error.toStdString();
        EXPECT_TRUE((error + lastBox()).contains(QString::fromUtf8(c.told))) << (error + u" / "_s + lastBox()).toStdString();
        EXPECT_EQ(value(stock), c.received ? u"001:LOJA CENTRO:10,003:LOJA CENTRO:7"_s : before);
    }
}

// The head office's package replaces the rows it holds and keeps the ones
// the branch made: its product with its balance, a customer made after
// its send; salespeople and products of other companies go. The purchase
// is posted; with the stock register in the same package the register's
// balance stands (100 with the purchase of 100 in it stays 100). Sent
// alone, the purchase moves the stock by its quantity, changed and sent
// again by the difference, and received again not at all. Ledger rows
// with a null history or no dates meet their copies.
TEST_F(Exchange, BranchKeepsWhatItMadeAndCountsReceivedDocumentsOnce)
{
    exec(u"insert into `%1`.estoque (Codigo,Empresa,Descricao,Unidade,Saldo) values ('A1','LOJA2','ACUCAR 1KG','UN',100)"_s);
    exec(u"update `%1`.cliente set Fantasia=Nome"_s);
    exec(u"insert into `%1`.venda (Empresa,Numero,Tipo,Data) values ('LOJA2','CP-00000001/26','2','2026-12-01'),"
         "('LOJA2','VN-00000001/26','1','2026-12-01')"_s);
    exec(u"insert into `%1`.vendadet (Empresa,Numero,Codigo,Tipo,Unidade,Qtde) values ('LOJA2','CP-00000001/26','A1','2','UN',100),"
         "('LOJA2','VN-00000001/26','A1','1','UN',1)"_s);
    exec(u"insert into `%1`.recpag (Documento,Cliente,Historico,Empresa,DataDocumento) values ('D1','1',null,'LOJA2','2026-12-01'),"
         "('D2','1','SEM DATA','LOJA2',null)"_s);
    QTemporaryDir dir;
    const QString full = dir.path() + u"/full.zip"_s, movement = dir.path() + u"/movement.zip"_s, stockOnly = dir.path() + u"/stock.zip"_s;
    for (const QString& zip : {full, movement, stockOnly}) {
        ExchangePackage package(hub());
        ASSERT_TRUE(package.create());
        if (zip != movement)
            package.stage(u"estoque"_s);
        if (zip == full)
            package.stage(u"cliente"_s);
        if (zip != stockOnly) {
            package.stage(u"venda"_s);
            package.stageItems(u"venda"_s, u"vendadet"_s);
            package.stage(u"recpag"_s);
        }
        QString error;
        ASSERT_TRUE(package.pack(zip, {u"cliente"_s, u"estoque"_s, u"venda"_s, u"vendadet"_s, u"recpag"_s}, error))
            << error.toStdString();
    }
    // The branch: its own product and customer, another company's product,
    // its copies of the ledger rows.
    for (const QString& t : kTables)
        exec(u"delete from `%1`."_s + t);
    exec(u"insert into `%1`.estoque (Codigo,Empresa,Descricao,Unidade,Saldo) values ('001','LOJA2','PARAFUSO','UN',1),"
         "('CAFE','LOJA2','CAFE TORRADO 500G','UN',40),('009','LOJA9','OUTRA','UN',3)"_s);
    exec(u"insert into `%1`.cliente (Codigo,Empresa,Nome,Fantasia) values ('7','LOJA2','PADARIA LUZ','PADARIA LUZ'),"
         "('1','LOJA2','VELHO','JOSE')"_s);
    exec(u"insert into `%1`.recpag (Documento,Cliente,Historico,Empresa,DataDocumento) values ('D1','1',null,'LOJA2','2026-12-01'),"
         "('D2','1','SEM DATA','LOJA2',null)"_s);
    const QString stock = u"select group_concat(concat(Codigo,':',Empresa,':',cast(Saldo as signed)) order by Codigo) from `%1`.estoque"_s;
    const QString rest = u"select concat_ws(' | ',"
                         "(select group_concat(concat(Fantasia,':',Nome) order by Fantasia) from `%1`.cliente),"
                         "(select group_concat(concat(Documento,':',coalesce(Historico,'-')) order by Documento) from `%1`.recpag),"
                         "(select group_concat(Numero order by Numero) from `%1`.venda),"
                         "(select group_concat(concat(Numero,':',cast(Qtde as signed)) order by Numero) from `%1`.vendadet))"_s;
    const QString taken = u"JOSE:JOSE,MARIA:MARIA,PADARIA LUZ:PADARIA LUZ | D1:-,D2:SEM DATA | CP-00000001/26 | CP-00000001/26:100"_s;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        QString error;
        ASSERT_TRUE(branchTakeIn(hub(), full, {}, {}, error)) << error.toStdString();
        EXPECT_EQ(value(stock), u"001:LOJA2:10,A1:LOJA2:100,CAFE:LOJA2:40"_s);
        EXPECT_EQ(value(rest), taken);
    }
    // The register alone sets the balance; the purchase alone, not yet
    // here, then moves it by its 100, once however often it comes.
    exec(u"delete from `%1`.venda"_s);
    exec(u"delete from `%1`.vendadet"_s);
    exec(u"update `%1`.estoque set Saldo=5 where Codigo='A1'"_s);
    {
        QString error;
        ASSERT_TRUE(branchTakeIn(hub(), stockOnly, {}, {}, error)) << error.toStdString();
    }
    EXPECT_EQ(value(stock), u"001:LOJA2:10,A1:LOJA2:100,CAFE:LOJA2:40"_s);
    exec(u"update `%1`.estoque set Saldo=40 where Codigo='A1'"_s);
    // Each package taken in twice: the second moves nothing.
    const auto twice = [&](const QString& zip, const QString& balance, const QString& items) {
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run);
            QString error;
            ASSERT_TRUE(branchTakeIn(hub(), zip, {}, {}, error)) << error.toStdString();
            EXPECT_EQ(value(stock), u"001:LOJA2:10,A1:LOJA2:"_s + balance + u",CAFE:LOJA2:40"_s);
            EXPECT_EQ(value(rest), taken.left(taken.lastIndexOf(u':') + 1) + items);
        }
    };
    twice(movement, u"140"_s, u"100"_s);
    // The purchase changed at the head office to 103 and sent again.
    exec(u"update `%1`.vendadet set Qtde=103"_s);
    const QString changed = dir.path() + u"/changed.zip"_s;
    packRows(changed, {u"venda"_s, u"vendadet"_s});
    exec(u"update `%1`.vendadet set Qtde=100"_s);
    twice(changed, u"143"_s, u"103"_s);
    EXPECT_EQ(value(u"select count(*) from `%1`."_s + hub().auditLog().auditTableName()
                    + u" where operacao='Filial Receber' and detalhe like '% Arquivos=[Cliente][Estoque][Financeiro][Compra, Entrada Interna, Saída Interna]'"_s),
              u"2"_s);
}

// Two installations number the company's documents each on its own: the
// head office's first internal entry for the branch and the branch's own
// first one are both EI-00000001/26. Whichever side takes the other's
// package, its own document stays with its lines and its stock, and the
// other's is refused, named with what to do; a document new here in the
// same package comes in and moves the stock once however often it comes,
// and this side's own purchase sent back as it was comes in unchanged.
TEST_F(Exchange, AReceivedDocumentNeverReplacesAnotherOfTheSameNumber)
{
    QTemporaryDir dir;
    const QString zip = dir.path() + u"/pacote.zip"_s;
    const QString stock = u"select group_concat(concat(Codigo,':',cast(Saldo as signed)) order by Codigo) from `%1`.estoque"_s;
    const QString lines = u"select group_concat(concat(Numero,':',Codigo,':',cast(Qtde as signed)) order by Numero) from `%1`.vendadet"_s;
    for (const bool atBranch : {true, false}) {
        SCOPED_TRACE(atBranch ? "at the branch" : "at the head office");
        for (const QString& t : kTables)
            exec(u"delete from `%1`."_s + t);
        // The sender's: its EI-1 of 5 CAFE, a new EI-2 of 3 CAFE, and the
        // receiver's CP-1 as it came.
        exec(u"insert into `%1`.venda (Empresa,Numero,Tipo,Data) values ('LOJA2','EI-00000001/26','4','2026-12-01'),"
             "('LOJA2','EI-00000002/26','4','2026-12-02'),('LOJA2','CP-00000001/26','2','2026-12-01')"_s);
        exec(u"insert into `%1`.vendadet (Empresa,Numero,Codigo,Tipo,Unidade,Qtde,Data) values "
             "('LOJA2','EI-00000001/26','CAFE','4','UN',5,'2026-12-01'),('LOJA2','EI-00000002/26','CAFE','4','UN',3,'2026-12-02'),"
             "('LOJA2','CP-00000001/26','CHA','2','UN',10,'2026-12-01')"_s);
        packRows(zip, {u"venda"_s, u"vendadet"_s});
        exec(u"delete from `%1`.venda"_s);
        exec(u"delete from `%1`.vendadet"_s);
        // The receiver's own: EI-1 of 25 CHA and CP-1 of 10 CHA.
        exec(u"insert into `%1`.venda (Empresa,Numero,Tipo,Data) values ('LOJA2','EI-00000001/26','4','2026-12-01'),"
             "('LOJA2','CP-00000001/26','2','2026-12-01')"_s);
        exec(u"insert into `%1`.vendadet (Empresa,Numero,Codigo,Tipo,Unidade,Qtde,Data) values "
             "('LOJA2','EI-00000001/26','CHA','4','UN',25,'2026-12-01'),('LOJA2','CP-00000001/26','CHA','2','UN',10,'2026-12-01')"_s);
        exec(u"insert into `%1`.estoque (Codigo,Empresa,Descricao,Unidade,Saldo) values ('CAFE','LOJA2','CAFE TORRADO 500G','UN',40),"
             "('CHA','LOJA2','CHA VERDE 100G','UN',35)"_s);
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run);
            ui::MessageBoxScript::clear();
            if (atBranch) {
                QString error;
                EXPECT_FALSE(branchTakeIn(hub(), zip, {}, {}, error));
                EXPECT_TRUE(error.contains(u"Documento"_s)) << error.toStdString();
            } else {
                EXPECT_EQ(headOfficeTakeIn(hub(), u"LOJA2"_s, zip, QDate(2026, 12, 1), QDate(2026, 12, 31)), QStringList{u"Documento"_s});
            }
            EXPECT_EQ(value(stock), u"CAFE:43,CHA:35"_s);
            EXPECT_EQ(value(lines), u"CP-00000001/26:CHA:10,EI-00000001/26:CHA:25,EI-00000002/26:CAFE:3"_s);
            QString told;
            for (const auto& box : ui::MessageBoxScript::shown())
                if (box.text.contains(u"outro documento"_s))
                    told += box.text;
            EXPECT_TRUE(told.contains(u"[EI-00000001/26]"_s) && told.contains(u"Estoque › Movimento"_s)
                        && !told.contains(u"CP-00000001/26"_s) && !told.contains(u"EI-00000002/26"_s))
                << told.toStdString();
        }
    }
}

// A branch's package as the branch sends it, and the head office's rows
// it meets: cash book in and out of the period, a paid and an unpaid
// ledger row, the branch's old customer, a sale already received once
// (its item counted in the stock) and a closing signed by a supervisor.
class HeadOffice : public Exchange {
protected:
    // `strays`: also a ledger row with neither date and a sale line of a
    // product the head office does not have.
    static void branchPackage(const QString& zip, bool strays = false)
    {
        exec(u"insert into `%1`.caixa (Empresa,DataEmissao,Documento) values ('LOJA2','2006-05-10','NOVO')"_s);
        exec(u"insert into `%1`.recpag (Documento,DataDocumento,Cliente,Empresa,Historico) values "
             "('D1','2006-05-02','1','LOJA2','BRANCH'),('D2','2006-05-02','1','LOJA2','BRANCH'),"
             "('D3','2006-05-03','1','LOJA2','BRANCH'),('D4','2006-05-03','1','LOJA9','BRANCH')"_s);
        // Paid in the period, with no document date; and one with neither date.
        exec(u"insert into `%1`.recpag (Documento,Cliente,Empresa,Historico,DataPagamento) values ('D5','1','LOJA2','BRANCH','2006-05-04')"_s);
        if (strays)
            exec(u"insert into `%1`.recpag (Documento,Cliente,Empresa,Historico) values ('D6','1','LOJA2','SEM DATA')"_s);
        exec(u"update `%1`.cliente set Fantasia=Nome"_s);
        exec(u"insert into `%1`.cliente (Codigo,Empresa,Nome) values ('6','LOJA2','SEM NOME')"_s);
        exec(u"insert into `%1`.venda (Empresa,Numero,Tipo,Data) values ('LOJA2','10','1','2006-05-10'),('LOJA2','11','2','2006-05-11')"_s);
        exec(u"insert into `%1`.vendadet (Empresa,Numero,Codigo,Tipo,Unidade,Qtde,Data) values "
             "('LOJA2','10','A','1','UN',2,'2006-05-10'),('LOJA2','10','A','1','UN',3,'2006-05-10'),"
             "('LOJA2','10','A','1','UN',5,'2006-05-10'),('LOJA2','11','B','2','UN',4,'2006-05-11')"_s);
        if (strays)
            exec(u"insert into `%1`.vendadet (Empresa,Numero,Codigo,Tipo,Unidade,Qtde,Data) values ('LOJA2','10','CAFE','1','UN',1,'2006-05-10')"_s);
        exec(u"insert into `%1`.apurado (Empresa,Operador,Data,NumeroCaixa,Observacao) values ('LOJA2','ANA','2006-05-10','1','FILIAL')"_s);
        exec(u"insert into `%1`.apuradodet (Empresa,Operador,Data,NumeroCaixa,FormaPagamento) values ('LOJA2','ANA','2006-05-10','1','DINHEIRO')"_s);
        ExchangePackage package(hub());
        ASSERT_TRUE(package.create());
        for (const QString& t : {u"caixa"_s, u"recpag"_s, u"cliente"_s, u"venda"_s, u"apurado"_s, u"apuradodet"_s})
            package.stage(t);
        package.stageItems(u"venda"_s, u"vendadet"_s);
        QString error;
        ASSERT_TRUE(package.pack(zip, {u"cliente"_s, u"venda"_s, u"apurado"_s, u"apuradodet"_s, u"vendadet"_s, u"recpag"_s, u"caixa"_s},
                                 error))
            << error.toStdString();
        for (const QString& t : kTables)
            exec(u"delete from `%1`."_s + t);
        exec(u"insert into `%1`.caixa (Empresa,DataEmissao,Documento) values ('LOJA2','2006-05-10','VELHO'),('LOJA2','2006-04-01','ABRIL')"_s);
        exec(u"insert into `%1`.recpag (Documento,DataDocumento,Cliente,Empresa,Historico,DataPagamento) values "
             "('D1','2006-05-02','1','LOJA2','PAGO','2006-05-20'),('D2','2006-05-02','1','LOJA2','ABERTO',null)"_s);
        exec(u"insert into `%1`.cliente (Codigo,Empresa,Nome,Fantasia) values ('1','LOJA2','VELHO','VELHO'),('2','MATRIZ','MARIA','MARIA')"_s);
        exec(u"insert into `%1`.venda (Empresa,Numero,Tipo,Data) values ('LOJA2','10','1','2006-05-10'),('LOJA2','12','1','2006-05-12')"_s);
        // Sale 10 came in from the branch before.
        exec(u"insert into `%1`.docrecebido (Tabela,Empresa,Numero) values ('venda','LOJA2','10')"_s);
        exec(u"insert into `%1`.vendadet (Empresa,Numero,Codigo,Tipo,Unidade,Qtde,Data) values "
             "('LOJA2','10','A','1','UN',1,'2006-05-10'),('LOJA2','12','A','1','UN',1,'2006-05-12')"_s);
        exec(u"insert into `%1`.estoque (Codigo,Empresa,Descricao,Unidade,Saldo) values ('A','LOJA2','PARAFUSO','UN',100),('B','LOJA2','PORCA','UN',0)"_s);
        exec(u"insert into `%1`.apurado (Empresa,Operador,Data,NumeroCaixa,OperadorSupervisor,Observacao) values "
             "('LOJA2','ANA','2006-05-10','1','BETO','MATRIZ')"_s);
        exec(u"insert into `%1`.apuradodet (Empresa,Operador,Data,NumeroCaixa,FormaPagamento) values "
             "('LOJA2','ANA','2006-05-10','1','CHEQUE'),('LOJA2','ANA','2006-05-10','1','CARTAO')"_s);
    }
    // The exchange program carrying over `shared`, where the branch's
    // package lies as the head office meets it; the program's path (empty
    // when it cannot be put in place).
    static QString sharedPackage(const QString& shared)
    {
        const QString rivuna = installRivuna(shared);
        hub().setSetting(u"FilialFTP"_s, u"MATRIZ"_s);
        branchPackage(shared + u"/loja2.zip"_s);
        return rivuna;
    }
    // The head office's list of the group's companies.
    static void groupOf(const QString& names)
    {
        hub().sql().ClearWorkTable(u"empresav"_s, u"tmp"_s);
        hub().sql().ExecTmpSql(u"insert into empresav (descricao) values "_s + names);
    }
    static QString state(const QString& database = base())
    {
        return testing_support::serverValue(QStringLiteral("select concat_ws(' | ',"
                     "(select group_concat(Documento order by Documento) from `%1`.caixa),"
                     "(select group_concat(concat(Documento,':',Historico,':',Empresa) order by Documento) from `%1`.recpag),"
                     "(select group_concat(concat(Codigo,Empresa) order by Codigo) from `%1`.cliente),"
                     "(select group_concat(concat(Numero,'/',Tipo) order by Numero) from `%1`.venda),"
                     "(select group_concat(concat(Numero,Codigo,cast(Qtde as signed)) order by Numero,Qtde) from `%1`.vendadet),"
                     "(select group_concat(concat(Codigo,cast(Saldo as signed)) order by Codigo) from `%1`.estoque where Empresa='LOJA2'),"
                     "(select group_concat(Observacao) from `%1`.apurado),"
                     "(select group_concat(FormaPagamento order by FormaPagamento) from `%1`.apuradodet))").arg(database));
    }
    // The head office's receive driven by keys on its panel, for the period
    // of May 2006, with the ticked branches: the branch list as it was
    // offered ("+" ticked).
    // `period`: the start typed, and the end when given (else today's).
    static QStringList receiveByPanel(const QStringList& ticked, const QString& picture = QString(),
                                      const QStringList& period = {u"01052006"_s})
    {
        TAutoria panel(hub(), u"MATRIZ"_s);
        panel.show();
        panel.BtMatrizReceberFilial->setFocus();
        QTest::keyClick(panel.BtMatrizReceberFilial, Qt::Key_Space);
        panel.Inicio->setFocus();
        panel.Inicio->selectAll();
        QTest::keyClicks(panel.Inicio, period.value(0));
        QTest::keyClick(panel.Inicio, Qt::Key_Return);
        if (period.size() > 1) {
            panel.Fim->selectAll();
            QTest::keyClicks(panel.Fim, period[1]);
        }
        QTest::keyClick(panel.Fim, Qt::Key_Return);
        QStringList listed;
        for (int i = 0; i < panel.BoxFilial->count(); ++i) {
            QListWidgetItem* item = panel.BoxFilial->item(i);
            listed << item->text() + (item->checkState() == Qt::Checked ? u"+"_s : u"-"_s);
            item->setCheckState(ticked.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
        }
        if (!picture.isEmpty())
            testing_support::keepPicture(&panel, picture);
        QTest::keyClick(panel.BoxFilial, Qt::Key_Return);
        EXPECT_FALSE(panel.isVisible());
        return listed;
    }
    static inline const QString kBefore = u"ABRIL,VELHO | D1:PAGO:LOJA2,D2:ABERTO:LOJA2 | 1LOJA2,2MATRIZ | 10/1,12/1 | 10A1,12A1 | A100,B0 | MATRIZ | CARTAO,CHEQUE"_s;
};

// Each step replaces the branch's rows it covers and no more: the cash book
// of the package's days, the unpaid ledger row (a paid one stays, another
// company's staged row is not taken), every customer of the branch (one
// without a display name not taken), the received documents with their
// items (another of the period stays), the closing with its details. The
// stock moves by the received items less the replaced ones, so a second
// receive of the same package leaves every balance as the first did, and
// a ledger row without a document date is not taken twice.
TEST_F(HeadOffice, TakesInABranchsPackageStepByStep)
{
    QTemporaryDir dir;
    const QString zip = dir.path() + u"/loja2.zip"_s;
    branchPackage(zip, true);
    ASSERT_EQ(state(), kBefore);
    const QString after = u"ABRIL,NOVO | D1:PAGO:LOJA2,D2:BRANCH:LOJA2,D3:BRANCH:LOJA2,D5:BRANCH:LOJA2,D6:SEM DATA:LOJA2 | 1LOJA2,2MATRIZ | "
                          u"10/1,11/2,12/1 | 10CAFE1,10A2,10A3,10A5,11B4,12A1 | A91,B4 | FILIAL | DINHEIRO"_s;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        headOfficeTakeIn(hub(), u"LOJA2"_s, zip, QDate(2006, 5, 1), QDate(2006, 5, 31));
        EXPECT_EQ(state(), after);
    }
    const QString log = u"select group_concat(detalhe separator '#') from `%1`."_s
        + hub().auditLog().auditTableName() + u" where operacao='Capturar Internet'"_s;
    const QString audit = value(log);
    for (const QString& row : {u"Captura da Empresa=LOJA2 Início=01/05/2006 Fim=31/05/2006 Arquivo [Caixa] ( Duração="_s,
                               u"Captura da Empresa=LOJA2 Início=01/05/2006 Fim=31/05/2006 Arquivo [Venda] ( Duração="_s,
                               u"Contando Estoque da Empresa=LOJA2 Início=01/05/2006 Fim=31/05/2006"_s,
                               u"Arquivo Origem Vazio, Captura da Empresa=LOJA2 Início=01/05/2006 Fim=31/05/2006 Arquivo [lg052006]"_s,
                               u"produto [CAFE] da filial [LOJA2] não cadastrado na Matriz: estoque não contado"_s})
        EXPECT_TRUE(audit.contains(row)) << row.toStdString() << "\n" << audit.toStdString();
    // The product the head office lacks is named on the screen, with what to do.
    bool named = false;
    for (const auto& box : ui::MessageBoxScript::shown())
        named = named || (box.text.contains(u"produto [CAFE] da filial [LOJA2] não cadastrado na Matriz: estoque não contado"_s)
                          && box.text.contains(u"Estoque › Estoque"_s));
    EXPECT_TRUE(named);
    // Suppliers are not in a branch's package: no row for them.
    EXPECT_FALSE(audit.contains(u"[Fornecedor]"_s));
}

// The cash book is replaced from the package's first to its last day: a
// period chosen wider than the one sent keeps the head office's rows of
// the days the package does not bring. A period with a blank or impossible
// date takes nothing and deletes nothing, and says the package's movement
// was left out.
TEST_F(HeadOffice, TheCashBookIsReplacedOnlyOnThePackagesDays)
{
    exec(u"insert into `%1`.caixa (Empresa,DataEmissao,Documento) values ('LOJA2','2006-06-01','J1'),('LOJA2','2006-06-05','J5')"_s);
    QTemporaryDir dir;
    const QString zip = dir.path() + u"/loja2.zip"_s;
    packRows(zip, {u"caixa"_s});
    const struct {
        QDate start, end;
        const char* kept;
        QStringList failed;
    } cases[] = {{QDate(2006, 5, 1), QDate(2006, 6, 5), "ANTIGO,J1,J5,MAIO,OUTRA", {}},
                 {QDate(), QDate(2006, 6, 5), "ANTIGO,JUNHO,MAIO,OUTRA", {u"Movimento fora do Período"_s}},
                 {QDate(2006, 5, 1), QDate(2006, 4, 31), "ANTIGO,JUNHO,MAIO,OUTRA", {u"Movimento fora do Período"_s}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        exec(u"delete from `%1`.caixa"_s);
        exec(u"insert into `%1`.caixa (Empresa,DataEmissao,Documento) values ('LOJA2','2005-01-10','ANTIGO'),"
             "('LOJA2','2006-05-20','MAIO'),('LOJA2','2006-06-03','JUNHO'),('LOJA3','2006-06-03','OUTRA')"_s);
        EXPECT_EQ(headOfficeTakeIn(hub(), u"LOJA2"_s, zip, c.start, c.end), c.failed);
        EXPECT_EQ(value(u"select group_concat(Documento order by Documento) from `%1`.caixa"_s), QString::fromLatin1(c.kept));
    }
}

// A second run of this binary takes the package in and is killed at the
// step its parent names, just after that step's first delete.
TEST_F(HeadOffice, DISABLED_KilledTakeInChild)
{
    const QString out = qEnvironmentVariable("ZIVARA_XCHG_CHILD");
    if (out.isEmpty())
        GTEST_SKIP() << "run by HeadOffice.AStepCutShortLosesNothing";
    {
        QFile f(out + u"/base"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(base().toUtf8());
    }
    QTemporaryDir dir;
    branchPackage(dir.path() + u"/loja2.zip"_s);
    const QByteArray wanted = qgetenv("ZIVARA_XCHG_KILL_AT");
    db::setStepHook([wanted](const char* step) {
        if (wanted == step)
            ::raise(SIGKILL);
    });
    headOfficeTakeIn(hub(), u"LOJA2"_s, dir.path() + u"/loja2.zip"_s, QDate(2006, 5, 1), QDate(2006, 5, 31));
    db::setStepHook({});
    ::raise(SIGKILL);
}

// Killed between a step's delete and its merge, the receive leaves that
// step's rows (and the stock) as they were, never deleted and not replaced.
TEST_F(HeadOffice, AStepCutShortLosesNothing)
{
    const struct {
        const char* step;
        const char* kept;  // the part of the state the step would have changed
    } cases[] = {{"exchange.merge.caixa", "ABRIL,VELHO | D1:PAGO:LOJA2,D2:ABERTO:LOJA2"},
                 {"exchange.merge.recpag", "| D1:PAGO:LOJA2,D2:ABERTO:LOJA2 | 1LOJA2,2MATRIZ"},
                 {"exchange.merge.cliente", "| 1LOJA2,2MATRIZ | 10/1,12/1 | 10A1,12A1 | A100,B0"},
                 {"exchange.merge.venda", "| 10/1,12/1 | 10A1,12A1 | A100,B0 | MATRIZ | CARTAO,CHEQUE"},
                 {"exchange.merge.apurado", "| MATRIZ | CARTAO,CHEQUE"}};
    // The children side by side: each takes a package database of its own.
    const std::vector<QStringList> children =
        testing_support::killedChildrenOf(u"HeadOffice.DISABLED_KilledTakeInChild"_s, u"ZIVARA_XCHG"_s, cases);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.step);
        const QStringList& written = children[i];
        ASSERT_EQ(written.size(), 1) << "the child did not end by the kill";
        const QString child = written[0];
        const QString seen = state(child);
        EXPECT_TRUE(seen.contains(QLatin1String(c.kept))) << seen.toStdString();
        // The killed child's databases, its work database too: none is
        // left on the run's server for the programs after this one.
        testing_support::serverExec(u"drop database `"_s + child + u"`"_s);
        testing_support::serverExec(u"drop database if exists `"_s + child + u"tmp`"_s);
    }
}

// The head office's panel: the branches of the group but itself, ticked;
// none ticked stops with the message and fetches nothing; one ticked is
// fetched by one run of the exchange program and taken in, the unticked
// one's package left on the shared place.
TEST_F(HeadOffice, ReceivesTheTickedBranchesByThePanel)
{
    QTemporaryDir shared;
    const QString rivuna = sharedPackage(shared.path());
    ASSERT_FALSE(rivuna.isEmpty());
    ASSERT_TRUE(QFile::copy(shared.path() + u"/loja2.zip"_s, shared.path() + u"/loja3.zip"_s));
    groupOf(u"('MATRIZ'),('LOJA3'),('LOJA2')"_s);
    auto receive = [&](const QStringList& ticked) {
        EXPECT_EQ(receiveByPanel(ticked, u"intercambio-filiais.png"_s), (QStringList{u"LOJA2+"_s, u"LOJA3+"_s}));
    };
    receive({});
    EXPECT_EQ(lastBox(), u"Você não definiu a Empresa que vai receber os Dados Verifique."_s);
    EXPECT_FALSE(QFile::exists(receiveFolder(hub()) + u"/control.db"_s));
    EXPECT_EQ(state(), kBefore);

    receive({u"LOJA2"_s});
    EXPECT_TRUE(lastBox().startsWith(u"Captura Internet concluída com Sucesso Duracao = "_s)) << lastBox().toStdString();
    EXPECT_EQ(state(), u"ABRIL,NOVO | D1:PAGO:LOJA2,D2:BRANCH:LOJA2,D3:BRANCH:LOJA2,D5:BRANCH:LOJA2 | 1LOJA2,2MATRIZ | 10/1,11/2,12/1 | "
                       u"10A2,10A3,10A5,11B4,12A1 | A91,B4 | FILIAL | DINHEIRO"_s);
    EXPECT_EQ(QDir(receiveFolder(hub())).entryList(QDir::Files), QStringList{});
    EXPECT_TRUE(QFile::exists(shared.path() + u"/loja3.zip"_s));
    EXPECT_EQ(testing_support::serverValue(u"select count(*) from `"_s + hub().ZivaraLocal.database + u"`.empresaftp"_s), u"0"_s);
    QFile::remove(rivuna);
}

// A ticked branch is received only from a package of its own: two ticked
// branches whose names share the package's 8 characters are refused before
// anything is fetched; a package under this branch's name holding only
// another company's rows is not taken and kept aside, not deleted; a
// package that did not come is named. Neither ends as a success.
TEST_F(HeadOffice, ABranchIsReceivedOnlyFromItsOwnPackage)
{
    QTemporaryDir shared;
    const QString rivuna = sharedPackage(shared.path());
    ASSERT_FALSE(rivuna.isEmpty());
    ASSERT_TRUE(QFile::copy(shared.path() + u"/loja2.zip"_s, shared.path() + u"/loja2cen.zip"_s));
    headOfficeReceive(hub(), {u"LOJA2CENTRAL"_s, u"LOJA2CENTRO"_s}, QDate(2006, 5, 1), QDate(2006, 5, 31), false);
    EXPECT_EQ(lastBox(), u"As empresas [LOJA2CENTRAL] e [LOJA2CENTRO] têm o mesmo pacote [loja2cen.zip], pois o nome do pacote são "
                         u"os 8 primeiros caracteres do nome da empresa. Nada foi recebido: marque só uma delas e receba outra vez em "
                         u"Receber dados das Filiais."_s);
    EXPECT_EQ(QDir(receiveFolder(hub())).entryList(QDir::Files), QStringList{});

    KeptBoxes boxes(u"matriz-pacote-alheio"_s);
    headOfficeReceive(hub(), {u"LOJA2CENTRAL"_s, u"LOJA3"_s}, QDate(2006, 5, 1), QDate(2006, 5, 31), false);
    ASSERT_EQ(boxes.texts.size(), 2) << boxes.texts.join(u"\n"_s).toStdString();
    EXPECT_TRUE(boxes.texts[0].startsWith(u"Arquivo Pacote da empresa [LOJA2CENTRAL] não foi capturado: o pacote [loja2cen.zip] não "
                                          u"traz nenhum registro desta empresa, e sim de [LOJA2], [LOJA9], [MATRIZ]: "_s))
        << boxes.texts[0].toStdString();
    EXPECT_TRUE(boxes.texts[1].startsWith(u"Captura Internet não concluída, não foi recebido: LOJA2CENTRAL (Pacote); LOJA3 (o pacote "
                                          u"[loja3.zip] não chegou). Corrija"_s))
        << boxes.texts[1].toStdString();
    EXPECT_EQ(state(), kBefore);
    EXPECT_TRUE(QFile::exists(refusedFolder(hub()) + u"/loja2cen.zip"_s));
    EXPECT_EQ(auditRows(u"Capturar Internet"_s, u"%Arquivo [Pacote]: o pacote [loja3.zip] não chegou"_s), u"1"_s);
    QFile::remove(rivuna);
}

// The exchange program against an FTP server that refuses TLS: no user or
// password is sent to it, and the head office's receive says why and where
// to change it, takes nothing in and does not end as a success.
TEST_F(HeadOffice, AServerWithoutTlsGetsNoPassword)
{
    const QString rivuna = installRivuna(QDir::tempPath());
    ASSERT_FALSE(rivuna.isEmpty());
    groupOf(u"('MATRIZ'),('LOJA2')"_s);
    testing_support::FtpPeer peer({u"loja2.zip"_s}, {{u"loja2.zip"_s, QByteArray("PK")}});
    hub().setSetting(u"EnderecoFtp"_s, peer.address());
    KeptBoxes boxes(u"matriz-sem-tls"_s);
    receiveByPanel({u"LOJA2"_s});
    EXPECT_TRUE(peer.received(u"AUTH"_s)) << peer.commands().join(u" | "_s).toStdString();
    for (const char* verb : {"USER", "PASS", "RETR", "NLST"})
        EXPECT_FALSE(peer.received(QLatin1String(verb))) << verb << ": " << peer.commands().join(u" | "_s).toStdString();
    EXPECT_FALSE(peer.commands().join(u" "_s).contains(u"segredo"_s));
    ASSERT_EQ(boxes.texts.size(), 2) << boxes.texts.join(u"\n"_s).toStdString();
    EXPECT_TRUE(boxes.texts[0].startsWith(u"A recepção dos pacotes das Filiais pelo FTP falhou:\nO servidor FTP [127.0.0.1] não aceitou "
                                          u"conexão criptografada (TLS); a senha não foi enviada."_s))
        << boxes.texts[0].toStdString();
    EXPECT_TRUE(boxes.texts[0].contains(u"\"FTP sem criptografia (a senha vai aberta)\" em Configuração › Internet e FTP"_s));
    EXPECT_TRUE(boxes.texts[1].startsWith(u"Captura Internet não concluída, não foi recebido: os pacotes do FTP. Corrija"_s)) << boxes.texts[1].toStdString();
    EXPECT_EQ(auditRows(u"Capturar Internet"_s, u"%"_s).toInt(), 0);
    QFile::remove(rivuna);
}

// Plain FTP allowed on this workstation: the server's listing names files
// out of the folder beside the ticked branch's package (in capitals) and an
// unticked one's; only the ticked package is fetched, into the receive
// folder under its own name, and taken in.
TEST_F(HeadOffice, TakesOnlyTheTickedPackageFromAListing)
{
    QTemporaryDir dir;
    const QString rivuna = sharedPackage(dir.path());
    ASSERT_FALSE(rivuna.isEmpty());
    QFile made(dir.path() + u"/loja2.zip"_s);
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    const QByteArray package = made.readAll();
    groupOf(u"('MATRIZ'),('LOJA2'),('LOJA3')"_s);
    hub().sql().ExecLocalSql(u"update configgrl set FtpSemCriptografia='S'"_s);
    const QStringList listing{u"../escaped.zip"_s, u"../../escaped2.zip"_s, u"LOJA2.zip"_s, u"loja3.zip"_s};
    QHash<QString, QByteArray> files;
    for (const QString& name : listing)
        files.insert(name, package);
    testing_support::FtpPeer peer(listing, files);
    hub().setSetting(u"EnderecoFtp"_s, peer.address());
    KeptBoxes boxes(u"matriz-lista"_s);
    receiveByPanel({u"LOJA2"_s});
    EXPECT_TRUE(peer.received(u"USER"_s));
    QStringList fetched;
    for (const QString& c : peer.commands())
        if (c.startsWith(u"RETR"_s))
            fetched << c;
    EXPECT_EQ(fetched, QStringList{u"RETR LOJA2.zip"_s});
    ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(u"\n"_s).toStdString();
    EXPECT_TRUE(boxes.texts[0].startsWith(u"Captura Internet concluída com Sucesso"_s)) << boxes.texts[0].toStdString();
    EXPECT_TRUE(state().contains(u"D2:BRANCH:LOJA2"_s)) << state().toStdString();
    QStringList escaped;
    for (QDirIterator it(hub().inProgramFolder(QString()), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        if (const QString path = it.next(); path.contains(u"escaped"_s) || path.contains(u"loja3"_s))
            escaped << path;
    EXPECT_EQ(escaped, QStringList{});
    QFile::remove(rivuna);
}

// A branch's package whose ledger dump holds an expression for a value:
// the receive takes in the other steps, names the ledger step that failed
// with the package and the line, audits it, keeps the package in the
// refused folder and ends saying the receive was not complete.
TEST_F(HeadOffice, ARefusedLedgerDumpNamesItsStep)
{
    QTemporaryDir shared;
    const QString rivuna = sharedPackage(shared.path());
    ASSERT_FALSE(rivuna.isEmpty());
    const QString zip = shared.path() + u"/loja2.zip"_s;
    auto all = readEntries(zip);
    bool changed = false;
    for (auto& [name, bytes] : all)
        if (name == u"ftprecpag.sql"_s) {
            changed = bytes.contains("'D2'");
            bytes.replace("'D2'", "(select now())");
        }
    ASSERT_TRUE(changed);
    QString error;
    ASSERT_TRUE(admin::writeArchive(zip, all, error)) << error.toStdString();
    groupOf(u"('MATRIZ'),('LOJA2')"_s);
    KeptBoxes boxes(u"matriz-financeiro"_s);
    receiveByPanel({u"LOJA2"_s});
    ASSERT_EQ(boxes.texts.size(), 2) << boxes.texts.join(u"\n"_s).toStdString();
    const QString received = receiveFolder(hub()) + u"/loja2.zip"_s;
    EXPECT_TRUE(boxes.texts[0].startsWith(u"Arquivo Financeiro da empresa [LOJA2] não foi capturado: "_s + received + u", linha "_s))
        << boxes.texts[0].toStdString();
    EXPECT_TRUE(boxes.texts[1].startsWith(u"Captura Internet não concluída, não foi recebido: LOJA2 (Financeiro). Corrija"_s))
        << boxes.texts[1].toStdString();
    // The cash book came in; the ledger is as it was.
    EXPECT_TRUE(state().startsWith(u"ABRIL,NOVO | D1:PAGO:LOJA2,D2:ABERTO:LOJA2 | 1LOJA2,2MATRIZ"_s)) << state().toStdString();
    EXPECT_EQ(auditRows(u"Capturar Internet"_s, u"%Arquivo Não Capturado, Captura da Empresa=LOJA2 %Arquivo [Financeiro]: %loja2.zip, linha %"_s),
              u"1"_s);
    EXPECT_FALSE(QFile::exists(received));
    EXPECT_TRUE(QFile::exists(refusedFolder(hub()) + u"/loja2.zip"_s));
    QFile::remove(rivuna);
}

// A branch's package of May received for the 1st of June (the panel's
// dates left at a day after the send): nothing of it is taken but its
// customers, the receive says which dates the package holds and where to
// type them, and does not end as a success; the package is kept. Received
// again for those dates, it comes in.
TEST_F(HeadOffice, APackageOutOfThePeriodIsKeptAndNamesItsDates)
{
    QTemporaryDir shared;
    const QString rivuna = sharedPackage(shared.path());
    ASSERT_FALSE(rivuna.isEmpty());
    groupOf(u"('MATRIZ'),('LOJA2')"_s);
    {
        KeptBoxes boxes(u"matriz-fora-do-periodo"_s);
        receiveByPanel({u"LOJA2"_s}, {}, {u"01062006"_s, u"01062006"_s});
        ASSERT_EQ(boxes.texts.size(), 2) << boxes.texts.join(u"\n"_s).toStdString();
        EXPECT_EQ(boxes.texts[0], u"O pacote da empresa [LOJA2] traz movimento de 02/05/2006 a 11/05/2006 fora do período escolhido "
                                  u"(01/06/2006 a 01/06/2006), que não foi capturado; o pacote foi guardado na pasta ["_s
                                      + QDir::toNativeSeparators(refusedFolder(hub()))
                                      + u"].\nReceba outra vez em Receber dados das Filiais com Início 02/05/2006 e Fim 11/05/2006 "
                                        u"em Defina o Período."_s);
        EXPECT_TRUE(boxes.texts[1].startsWith(u"Captura Internet não concluída, não foi recebido: LOJA2 (Movimento fora do Período)."_s))
            << boxes.texts[1].toStdString();
    }
    EXPECT_EQ(state(), kBefore);
    EXPECT_TRUE(QFile::exists(refusedFolder(hub()) + u"/loja2.zip"_s));
    EXPECT_EQ(auditRows(u"Capturar Internet"_s, u"%Arquivo Não Capturado, %Arquivo [Fora do Período]: movimento de 02/05/2006 a 11/05/2006"_s),
              u"1"_s);

    receiveByPanel({u"LOJA2"_s}, {}, {u"02052006"_s, u"11052006"_s});
    EXPECT_TRUE(lastBox().startsWith(u"Captura Internet concluída com Sucesso"_s)) << lastBox().toStdString();
    EXPECT_TRUE(state().startsWith(u"ABRIL,NOVO | D1:PAGO:LOJA2,D2:BRANCH:LOJA2,D3:BRANCH:LOJA2,D5:BRANCH:LOJA2 |"_s))
        << state().toStdString();
    QFile::remove(rivuna);
}

// A received line in a unit other than its product's moves the stock by
// the unit's relation; a unit with no row in the units' register, or with
// no relation, moves none and is named with where to register it, as a
// product the head office lacks is.
TEST_F(HeadOffice, ALineInAUnitWithoutARelationIsNamed)
{
    exec(u"insert into `%1`.venda (Empresa,Numero,Tipo,Data) values ('LOJA2','20','1','2006-05-10')"_s);
    exec(u"insert into `%1`.vendadet (Empresa,Numero,Codigo,Tipo,Unidade,Qtde,Data) values "
         "('LOJA2','20','A','1','DZ',1,'2006-05-10'),('LOJA2','20','B','1','CX',1,'2006-05-10'),"
         "('LOJA2','20','C','1','PC',1,'2006-05-10')"_s);
    QTemporaryDir dir;
    const QString zip = dir.path() + u"/loja2.zip"_s;
    packRows(zip, {u"venda"_s, u"vendadet"_s});
    for (const QString& t : kTables)
        exec(u"delete from `%1`."_s + t);
    exec(u"insert into `%1`.estoque (Codigo,Empresa,Descricao,Unidade,Saldo) values ('A','LOJA2','OVO','UN',100),"
         "('B','LOJA2','PORCA','UN',50),('C','LOJA2','PECA','UN',30)"_s);
    exec(u"insert into `%1`.unidade (Descricao,Relacao,Unidade) values ('DZ',12,'UN'),('PC',0,'UN')"_s);
    EXPECT_EQ(headOfficeTakeIn(hub(), u"LOJA2"_s, zip, QDate(2006, 5, 1), QDate(2006, 5, 31)), QStringList{});
    EXPECT_EQ(value(u"select group_concat(concat(Codigo,cast(Saldo as signed)) order by Codigo) from `%1`.estoque"_s), u"A88,B50,C30"_s);
    const QString box = lastBox();
    for (const QString& notice : {u"produto [B] da filial [LOJA2] na unidade [CX], sem relação com [UN] em Unidades: estoque não contado"_s,
                                  u"produto [C] da filial [LOJA2] na unidade [PC], sem relação com [UN] em Unidades: estoque não contado"_s}) {
        EXPECT_TRUE(box.contains(notice)) << box.toStdString();
        EXPECT_EQ(auditRows(u"Capturar Internet"_s, u"%"_s + notice), u"1"_s);
    }
    EXPECT_FALSE(box.contains(u"[A]"_s));
    EXPECT_TRUE(box.contains(u"Estoque › Tabelas de Estoque › Unidade"_s)) << box.toStdString();
    EXPECT_FALSE(box.contains(u"Cadastre o produto"_s)) << box.toStdString();
}

// A branch's package cut at half fails every step: said once, each step
// audited and answered as not taken in, nothing changed.
TEST_F(HeadOffice, APackageCutAtHalfFailsEveryStepSaidOnce)
{
    QTemporaryDir dir;
    const QString zip = dir.path() + u"/loja2.zip"_s;
    branchPackage(zip);
    {
        QFile f(zip);
        ASSERT_TRUE(f.resize(f.size() / 2));
    }
    const QStringList failed = headOfficeTakeIn(hub(), u"LOJA2"_s, zip, QDate(2006, 5, 1), QDate(2006, 5, 31));
    // The suppliers' table, which this shop has not used yet, is made for
    // the step, which fails like the others.
    EXPECT_EQ(failed, (QStringList{u"Movimento de Caixa"_s, u"lg052006"_s, u"Financeiro"_s, u"Clientes"_s, u"Fornecedor"_s,
                                   u"Vendas"_s, u"Ordem de Serviço"_s, u"Apuração de Caixa"_s}));
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    EXPECT_TRUE(lastBox().startsWith(u"Arquivo Movimento de Caixa da empresa [LOJA2] não foi capturado: "_s + zip + u": "_s))
        << lastBox().toStdString();
    EXPECT_TRUE(lastBox().contains(u"chegou incompleto"_s)) << lastBox().toStdString();
    EXPECT_EQ(auditRows(u"Capturar Internet"_s, u"%Arquivo Não Capturado, %"_s), u"8"_s);
    EXPECT_EQ(state(), kBefore);
}

// The capture from disk, by the panel of the "LOCAL" role: ticks that
// cannot run are refused as they are made (an archive missing, prices with
// the whole stock register); the company's stock register is replaced, a
// ledger row with an amount here stays while one without is replaced, and
// only the purchases and internal entries of the period come in, the stock
// moved by their items. Each step's archives are gone afterwards.
TEST_F(Exchange, CapturesACompanysTablesFromDisk)
{
    const QString folder = localFolder(hub());
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    exec(u"delete from `%1`.estoque"_s);
    exec(u"insert into `%1`.estoque (Codigo,Empresa,Descricao,Unidade,Saldo) values ('A','LOJA2','PARAFUSO','UN',7),('B','LOJA2','PORCA','UN',0)"_s);
    exec(u"insert into `%1`.recpag (Documento,DataDocumento,Cliente,Empresa,Historico) values "
         "('D1','2006-05-02','1','LOJA2','DISCO'),('D2','2006-05-02','1','LOJA2','DISCO')"_s);
    exec(u"insert into `%1`.venda (Empresa,Numero,Tipo,Data) values ('LOJA2','10','1','2006-05-10'),('LOJA2','11','2','2006-05-11')"_s);
    exec(u"insert into `%1`.vendadet (Empresa,Numero,Codigo,Tipo,Unidade,Qtde,Data) values "
         "('LOJA2','10','A','1','UN',2,'2006-05-10'),('LOJA2','11','B','2','UN',4,'2006-05-11')"_s);
    {
        db::Snapshot snapshot(hub().ZivaraRede, base());
        ASSERT_TRUE(snapshot.open());
        for (const QString& table : {u"estoque"_s, u"recpag"_s, u"venda"_s, u"vendadet"_s}) {
            QByteArray dump;
            QString error;
            ASSERT_TRUE(admin::dumpFromSnapshot(snapshot, base(), table, dump, error)) << error.toStdString();
            ASSERT_TRUE(admin::writeArchive(folder + u"/"_s + table + u".zip"_s, table, dump, error)) << error.toStdString();
        }
    }
    for (const QString& t : kTables)
        exec(u"delete from `%1`."_s + t);
    exec(u"insert into `%1`.empresa (Descricao) values ('LOJA2'),('MATRIZ')"_s);
    exec(u"insert into `%1`.estoque (Codigo,Empresa,Descricao,Unidade,Saldo) values ('A','LOJA2','VELHO','UN',99),('Z','LOJA2','SOBRA','UN',1),"
         "('A','MATRIZ','PARAFUSO','UN',50)"_s);
    exec(u"insert into `%1`.recpag (Documento,DataDocumento,Cliente,Empresa,Historico,ValorReal) values "
         "('D1','2006-05-02','1','LOJA2','AQUI',0),('D2','2006-05-02','1','LOJA2','QUITADO',50)"_s);
    hub().setSetting(u"MultiEmpresa"_s, u"S"_s);

    TAutoria panel(hub(), u"LOCAL"_s);
    panel.show();
    EXPECT_EQ(panel.InicioWinchester->text(), u"01/05/2006"_s);
    EXPECT_EQ(panel.CbEmpresaWinchester->count(), 2);
    auto tick = [&](const QString& item) { panel.CbCaptura->findItems(item, Qt::MatchExactly).first()->setCheckState(Qt::Checked); };
    auto isTicked = [&](const QString& item) {
        return panel.CbCaptura->findItems(item, Qt::MatchExactly).first()->checkState() == Qt::Checked;
    };
    tick(u"Cliente"_s);
    EXPECT_EQ(lastBox(), u"Não foi encontrado o Arquivo ["_s + QDir::toNativeSeparators(folder + u"/cliente.zip"_s)
                             + u" não será possível capturar !!!"_s);
    EXPECT_FALSE(isTicked(u"Cliente"_s));
    tick(u"Cadastro de Estoque"_s);
    tick(u"Produtos com Alterações Cadastrais"_s);
    EXPECT_TRUE(lastBox().startsWith(u"Não tem sentido capturar [Cadastro de Estoque]"_s)) << lastBox().toStdString();
    EXPECT_FALSE(isTicked(u"Produtos com Alterações Cadastrais"_s));
    tick(u"Movimento Financeiro"_s);
    tick(u"Movimento de Estoque ( Entrada Interna + Compra )"_s);
    tick(u"Movimento de Estoque"_s);
    EXPECT_EQ(lastBox(), u"Não é possível ter marcado dois tipos de captura de Movimento escolha apenas (1) !!!"_s);
    tick(u"Movimento de Estoque ( Entrada Interna + Compra )"_s);
    testing_support::keepPicture(&panel, u"intercambio-captura.png"_s);

    panel.FimWinchester->setText(u"32/05/2006"_s);
    QTest::mouseClick(panel.SigaCapturar, Qt::LeftButton);
    EXPECT_TRUE(lastBox().endsWith(u"a data Fim  está Incorreta, por favor Verifique."_s)) << lastBox().toStdString();
    EXPECT_TRUE(panel.isVisible());
    panel.FimWinchester->setText(u"31/05/2006"_s);
    QTest::mouseClick(panel.SigaCapturar, Qt::LeftButton);
    EXPECT_EQ(lastBox(), u"Defina a Empresa a Capturar !!!"_s);
    panel.CbEmpresaWinchester->setCurrentText(u"LOJA2"_s);
    QTest::mouseClick(panel.SigaCapturar, Qt::LeftButton);
    EXPECT_TRUE(lastBox().startsWith(u"Captura concluída com Sucesso Duracao = "_s)) << lastBox().toStdString();
    EXPECT_TRUE(panel.result());
    EXPECT_FALSE(panel.isVisible());
    // The captured register's balances stand: the purchase captured with
    // it adds nothing on top.
    EXPECT_EQ(value(u"select group_concat(concat(Codigo,Empresa,':',cast(Saldo as signed)) order by Empresa,Codigo) from `%1`.estoque"_s),
              u"ALOJA2:7,BLOJA2:0,AMATRIZ:50"_s);
    EXPECT_EQ(value(u"select group_concat(concat(Documento,':',Historico) order by Documento) from `%1`.recpag"_s), u"D1:DISCO,D2:QUITADO"_s);
    EXPECT_EQ(value(u"select group_concat(Numero) from `%1`.venda"_s), u"11"_s);
    EXPECT_EQ(value(u"select group_concat(Codigo) from `%1`.vendadet"_s), u"B"_s);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{});
    EXPECT_EQ(value(u"select count(*) from `%1`."_s + hub().auditLog().auditTableName()
                    + u" where operacao='Capturar HD' and detalhe like '%Arquivo [Entrada Interna e Compra] ( Duração=%'"_s),
              u"1"_s);
}

// The capture from disk of a cash-book archive that cannot be taken in (a
// value that is an expression, a member named out of the folder, a zip cut
// at half, a dump cut inside a statement): the screen names the archive
// (and the line where there is one), the audit log has its line, the
// archive is kept in the refused folder, the cash book is as it was and
// the capture does not end as a success. Driven by keys on the panel.
TEST_F(Exchange, ACaptureKeepsAndTellsWhatItCouldNotRead)
{
    const QString folder = localFolder(hub());
    exec(u"insert into `%1`.empresa (Descricao) values ('LOJA2')"_s);
    exec(u"insert into `%1`.caixa (Empresa,DataEmissao,Documento,Cliente) values ('LOJA2','2006-05-10','NOVO','XYZ')"_s);
    QByteArray dump;
    {
        db::Snapshot snapshot(hub().ZivaraRede, base());
        ASSERT_TRUE(snapshot.open());
        QString error;
        ASSERT_TRUE(admin::dumpFromSnapshot(snapshot, base(), u"caixa"_s, dump, error)) << error.toStdString();
    }
    ASSERT_TRUE(dump.contains("'XYZ'")) << dump.right(700).toStdString();
    const qsizetype insert = dump.indexOf("INSERT INTO");
    ASSERT_GT(insert, 0);
    const QString zip = folder + u"/caixa.zip"_s;
    const struct {
        const char* name;
        std::function<bool(QString&)> write;
        bool line;  // the message names the line
    } cases[] = {
        {"expressao",
         [&](QString& error) { return admin::writeArchive(zip, u"caixa"_s, QByteArray(dump).replace("'XYZ'", "(select now())"), error); },
         true},
        {"membro",
         [&](QString& error) {
             return admin::writeArchive(zip, {{u"caixa.sql"_s, dump}, {u"../evil.sql"_s, QByteArray("drop table caixa;\n")}}, error);
         },
         false},
        {"zip-cortado",
         [&](QString& error) {
             if (!admin::writeArchive(zip, u"caixa"_s, dump, error))
                 return false;
             QFile f(zip);
             return f.resize(f.size() / 2);
         },
         false},
        {"copia-cortada", [&](QString& error) { return admin::writeArchive(zip, u"caixa"_s, dump.left(insert + 40), error); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        QDir(refusedFolder(hub())).removeRecursively();
        QDir().mkpath(folder);
        exec(u"delete from `%1`.caixa"_s);
        exec(u"delete from `%1`."_s + hub().auditLog().auditTableName());
        exec(u"insert into `%1`.caixa (Empresa,DataEmissao,Documento) values ('LOJA2','2006-05-10','ANTES')"_s);
        QString error;
        ASSERT_TRUE(c.write(error)) << error.toStdString();

        KeptBoxes boxes(u"captura-"_s + QLatin1String(c.name));
        TAutoria panel(hub(), u"LOCAL"_s);
        panel.show();
        panel.CbCaptura->setFocus();
        panel.CbCaptura->setCurrentItem(panel.CbCaptura->findItems(u"Movimento do Rezoru ro Zoved"_s, Qt::MatchExactly).first());
        QTest::keyClick(panel.CbCaptura, Qt::Key_Space);
        ASSERT_EQ(panel.CbCaptura->currentItem()->checkState(), Qt::Checked);
        panel.SigaCapturar->setFocus();
        QTest::keyClick(panel.SigaCapturar, Qt::Key_Space);
        EXPECT_FALSE(panel.isVisible());

        ASSERT_EQ(boxes.texts.size(), 2) << boxes.texts.join(u"\n"_s).toStdString();
        const QString told = boxes.texts[0];
        EXPECT_TRUE(told.startsWith(u"Arquivo Movimento de Caixa da empresa [LOJA2] não foi capturado: "_s + zip)) << told.toStdString();
        EXPECT_EQ(told.contains(u", linha "_s), c.line) << told.toStdString();
        EXPECT_TRUE(told.contains(QDir::toNativeSeparators(refusedFolder(hub())))) << told.toStdString();
        EXPECT_TRUE(boxes.texts[1].startsWith(u"Captura não concluída, não foi capturado: Movimento de Caixa. Corrija"_s))
            << boxes.texts[1].toStdString();
        for (const QString& text : boxes.texts)
            EXPECT_FALSE(text.contains(u"Sucesso"_s) || text.contains(u"vazio"_s)) << text.toStdString();
        EXPECT_EQ(auditRows(u"Capturar HD"_s, u"%Arquivo Não Capturado, Captura da Empresa=LOJA2 %Arquivo [Caixa]: %caixa.zip%"_s),
                  u"1"_s)
            << value(u"select group_concat(concat(operacao,':',detalhe)) from `%1`."_s + hub().auditLog().auditTableName()).toStdString();
        EXPECT_FALSE(QFile::exists(zip));
        EXPECT_TRUE(QFile::exists(refusedFolder(hub()) + u"/caixa.zip"_s));
        EXPECT_EQ(value(u"select group_concat(Documento) from `%1`.caixa"_s), u"ANTES"_s);
    }
}

// The exchange program over a shared folder: a branch's package goes up; the
// head office takes every package but its own; a branch takes the head
// office's. Each receive removes its marker; the password file is read and gone.
TEST(ExchangeProgram, CarriesPackagesThroughASharedFolder)
{
    const QString rivuna = qEnvironmentVariable("ZIVARA_RIVUNA");
    ASSERT_FALSE(rivuna.isEmpty());
    QTemporaryDir shared, branch, head;
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    const QString url = QUrl::fromLocalFile(shared.path()).toString();
    auto run = [&](const QString& token, const QString& folder, const QString& file, const QString& own,
                   const QStringList& more = {}) {
        const QString secret = folder + u"/.senha"_s;
        write(secret, "segredo");
        const int code = QProcess::execute(rivuna, QStringList{token, url, u"loja"_s, secret, folder + u"/"_s, file, u"NAO"_s, own} + more);
        EXPECT_FALSE(QFile::exists(secret)) << token.toStdString();
        return code;
    };
    // Packages are zips; only one that reads whole is kept.
    const auto package = [](const QString& path, const QByteArray& dump) {
        QString error;
        return admin::writeArchive(path, u"estoque"_s, dump, error);
    };
    ASSERT_TRUE(package(branch.path() + u"/loja2.zip"_s, "branch package"));
    EXPECT_EQ(run(u"FILIAL-ENVIAR-MATRIZ"_s, branch.path(), u"loja2.zip"_s, u"loja2"_s), 0);
    ASSERT_TRUE(package(head.path() + u"/matriz.zip"_s, "head package"));
    EXPECT_EQ(run(u"MATRIZ-ENVIAR-FILIAL"_s, head.path(), u"matriz.zip"_s, u"matriz"_s), 0);
    EXPECT_EQ(QDir(shared.path()).entryList(QDir::Files), (QStringList{u"loja2.zip"_s, u"matriz.zip"_s}));

    QDir(head.path()).mkpath(u"recebido"_s);
    const QString inbox = head.path() + u"/recebido"_s;
    write(inbox + u"/control.db"_s, "\r\n");
    EXPECT_EQ(run(u"MATRIZ-RECEBER-FILIAL"_s, inbox, u"control.zip"_s, u"matriz"_s, {u"--pacote=loja2.zip"_s, u"--pacote=matriz.zip"_s}), 0);
    EXPECT_EQ(QDir(inbox).entryList(QDir::Files), QStringList{u"loja2.zip"_s});
    // A name that is no plain file name is not fetched, and said.
    QFile::remove(inbox + u"/loja2.zip"_s);
    write(inbox + u"/control.db"_s, "\r\n");
    EXPECT_NE(run(u"MATRIZ-RECEBER-FILIAL"_s, inbox, u"control.zip"_s, u"matriz"_s, {u"--pacote=../loja2.zip"_s}), 0);
    EXPECT_EQ(QDir(inbox).entryList(QDir::Files), QStringList{u"rivuna.erro"_s});
    EXPECT_EQ(exchangeFaults(inbox), u"O nome de pacote [../loja2.zip] não é um nome de arquivo simples e não foi recebido."_s);

    QDir(branch.path()).mkpath(u"recebido"_s);
    const QString branchInbox = branch.path() + u"/recebido"_s;
    write(branchInbox + u"/MATRIZ.db"_s, "\r\n");
    EXPECT_EQ(run(u"FILIAL-RECEBER-MATRIZ"_s, branchInbox, u"matriz.zip"_s, u"loja2"_s), 0);
    EXPECT_EQ(QDir(branchInbox).entryList(QDir::Files), QStringList{u"matriz.zip"_s});
    QFile got(branchInbox + u"/matriz.zip"_s);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    QFile sent(head.path() + u"/matriz.zip"_s);
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), sent.readAll());
    got.close();

    // A package that is no zip whole (cut short in the shared folder, or by
    // a server that ends the transfer as done and refuses SIZE) is not
    // kept: the run fails and says why.
    sent.seek(0);
    const QByteArray whole = sent.readAll();
    ASSERT_TRUE(write(shared.path() + u"/matriz.zip"_s, whole.left(whole.size() / 2)));
    testing_support::FtpPeer cutting({u"matriz.zip"_s}, {{u"matriz.zip"_s, whole}}, true);
    for (const QString& from : {url, cutting.address()}) {
        SCOPED_TRACE(from.toStdString());
        QFile::remove(branchInbox + u"/matriz.zip"_s);
        write(branchInbox + u"/MATRIZ.db"_s, "\r\n");
        const QString secret = branchInbox + u"/.senha"_s;
        write(secret, "segredo");
        EXPECT_EQ(QProcess::execute(rivuna, {u"FILIAL-RECEBER-MATRIZ"_s, from, u"loja"_s, secret, branchInbox + u"/"_s,
                                              u"matriz.zip"_s, u"NAO"_s, u"loja2"_s, u"--sem-criptografia"_s}),
                  1);
        EXPECT_EQ(QDir(branchInbox).entryList(QDir::Files), QStringList{u"rivuna.erro"_s});
        const QString told = exchangeFaults(branchInbox);
        EXPECT_TRUE(told.startsWith(u"O pacote [matriz.zip] recebido de ["_s)) << told.toStdString();
        EXPECT_TRUE(told.contains(u"] não foi guardado: não é um arquivo zip: chegou incompleto ou danificado. Peça à origem que "
                                  u"envie o pacote outra vez e receba de novo."_s))
            << told.toStdString();
    }
    ASSERT_TRUE(write(shared.path() + u"/matriz.zip"_s, whole));

    // Nothing to fetch still ends the wait, and says so.
    write(branchInbox + u"/MATRIZ.db"_s, "\r\n");
    QFile::remove(shared.path() + u"/matriz.zip"_s);
    EXPECT_NE(run(u"FILIAL-RECEBER-MATRIZ"_s, branchInbox, u"matriz.zip"_s, u"loja2"_s), 0);
    EXPECT_FALSE(QFile::exists(branchInbox + u"/MATRIZ.db"_s));
}

} // namespace
