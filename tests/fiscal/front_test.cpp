// The fiscal front on the simulated printer: the activation by model, the
// serial, the identity and clock check, the rate check, the coupon of a
// stored sale and the printer's data by name.
#include "fixtures.h"
#include "helpers.h"
#include "fiscaltables.h"
#include "fiscal/fiscal_api.h"
#include "fiscal/grfiscal.h"
#include "fiscal/models.h"
#include "platform/devices/ecf/daruma32.h"
#include "platform/devices/ecf/engine.h"
#include "platform/os/files.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "platform/ui/quietabort.h"
#include "shell/menu/screens.h"
#include "platform/db/query.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace fiscal;
using namespace fiscal::internal;
using fiscal_testing::printerClockAt;
using fiscal_testing::shownTexts;

namespace {

// Counts newline characters, so a last line without one is left out, and a file that cannot be
// opened counts as 0. Two counts of the printer's call log that agree show that nothing between
// them reached the library.
int lineCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return int(f.readAll().count('\n'));
}

// One database, one hub and one program folder serve the whole suite, so whatever a test leaves in
// a table, a setting or a file meets the next one unless SetUp clears it. login() then resets the
// simulated printer and activates the front, and the base's TearDown deletes that front. The
// formapag and audit tables are not emptied between tests: a test that fills formapag deletes its
// rows first.
class Front : public fiscal_testing::LoginTest {
protected:
    static void SetUpTestSuite()
    {
        // The base runs each statement with the database's name in place of %1. The one tax row
        // pairs code 18 with 01, and 18 is the SitTrib that saleLine() gives its lines.
        openDatabase(
            QStringLiteral("front"), QStringLiteral("('18', '01')"),
            {QStringLiteral("create table %1.venda (recno int primary key auto_increment, Numero varchar(20), Empresa "
                            "varchar(15), Cliente varchar(40), Vendedor varchar(40), DescontoTotal double)"),
             QStringLiteral("create table %1.vendadet (recno int primary key auto_increment, Numero varchar(20), "
                            "Empresa varchar(15), Codigo varchar(20), CodigoFornecedor varchar(20), Descricao "
                            "varchar(40), SitTrib varchar(4), Unidade varchar(3), Qtde double, PrecoVenda double, "
                            "VlDesconto double, VlAcrescimo double, Desconto double, Acrescimo double, Tipo "
                            "varchar(1))"),
             QStringLiteral("create table %1.formapag (recno int primary key auto_increment, CodigoFormaPagamento "
                            "varchar(10), Descricao varchar(30), Administracao double)")});
        // This table cannot go in the list above, because its name comes from the hub's audit log
        // and the hub exists only once openDatabase() has run.
        ASSERT_TRUE(serverExec(QStringLiteral("create table %1.%2 (recno int primary key auto_increment, Sistema "
                                              "varchar(20), Data datetime, Usuario varchar(20), Operacao varchar(30), "
                                              "Detalhe text, Empresa varchar(15))")
                                   .arg(db, (*hub)->auditLog().auditTableName())));
        (*hub)->setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("LOJA"));
        // login() and the serial capture reach the front by its published name through
        // shell::Screens, so the screens must be registered before the first test logs in.
        fiscal::registerScreens();
    }
    void SetUp() override
    {
        // This override replaces the base's SetUp, which would not run without the call: the boxes
        // of the previous test would stay in the script and the simulator would keep that test's
        // root folder.
        FiscalDatabaseTest::SetUp();
        // Only the tables that would change a later test's result are emptied. The audit rows
        // stay, so a test that counts them has to look for a sale number of its own.
        for (const char* table : {"configgrl", "impfiscal", "cfbalcao", "venda", "vendadet"})
            serverExec(QStringLiteral("delete from %1.%2").arg(db, QLatin1String(table)));
        // login() stores the serial with an update, which changes nothing in an empty table.
        // Without this row storedSerial() would have nothing to read.
        serverExec(QStringLiteral("insert into %1.configgrl (identificacaofiscal) values ('')").arg(db));
        // The program folder outlives each test. A marker left by one coupon would make the next
        // test believe that its own coupon had opened, and a left ini would be found by a test
        // that expects none.
        for (const char* name : {"Bemafi32.ini", "cupom.txt", "txt/cupom.txt"})
            QFile::remove(h().inProgramFolder(QLatin1String(name)));
        // Settings live in the shared hub. The PAF test changes this one, and it would otherwise
        // still hold if that test stopped halfway.
        h().setSetting(QStringLiteral("VersaoEspecial"), QString());
    }
    // Adds one line to a stored sale. Type R is a line sold and then cancelled, C one that stands.
    // A recno of 0 becomes null, so the database numbers the row; a given recno fixes the line's
    // place whatever the order of the inserts. The texts go into the statement as they come, so
    // the caller doubles a quote in them. Surcharge is the amount for one unit, and the line's
    // discount starts at zero.
    void saleLine(const QString& number, const QString& code, const QString& description, const QString& type,
                  double quantity, double price, int recno = 0, double surcharge = 0)
    {
        ASSERT_TRUE(serverExec(QStringLiteral("insert into %1.vendadet (recno,Numero,Empresa,Codigo,CodigoFornecedor,"
                                              "Descricao,SitTrib,Qtde,PrecoVenda,VlDesconto,VlAcrescimo,Tipo) values "
                                              "(%2,'%3','LOJA','%4','','%5','18',%6,%7,0,%8,'%9')")
                                   .arg(db, recno ? QString::number(recno) : QStringLiteral("null"), number, code,
                                        description, QString::number(quantity), QString::number(price),
                                        QString::number(surcharge), type)));
    }
    // The payments of the last closed coupon as form and amount, in the order the printer took
    // them. Amounts are whole cents, so 24,00 reads as 2400 and can be compared exactly.
    static std::vector<std::pair<QString, qint64>> lastPayments()
    {
        std::vector<std::pair<QString, qint64>> paid;
        for (const ecf::Payment& p : ecf::simulator().state().lastCouponPayments)
            paid.emplace_back(p.form, p.amount);
        return paid;
    }
};


// ==================================================================== the model table and its dispatch

TEST(FiscalModels, EveryConfiguredNameHasOneRow)
{
    QStringList names;
    for (const ModelRow& row : modelTable())
        names << QLatin1String(row.name);
    // The size is checked first because removeDuplicates() alters the list. Its result is the
    // number of names it took out, so 0 means that no two rows share a name.
    EXPECT_EQ(names.size(), 24);
    EXPECT_EQ(names.removeDuplicates(), 0);
    // The comparison is of addresses: a lookup must return the table's own row. A name caught by
    // another row that merely contains it would fail here even if both rows held equal values.
    for (const ModelRow& row : modelTable())
        EXPECT_EQ(rowFor(Op::Check, QLatin1String(row.name)), &row) << row.name;
}

TEST(FiscalModels, NamesMeetBranchesByEqualityThenByListPiece)
{
    // The branch depends on the operation as well as on the model. Equality is tried first, since
    // "Bematech - MP20-FI" is also a piece of "Bematech - MP20-FI 2" and would otherwise fall to
    // whichever branch was asked first. The empty name is a piece of every text, yet it must give
    // no branch, so the search by piece has to leave it out.
    struct Case {
        Op op;
        const char* model;
        Branch branch;
    } cases[] = {
        // The MP20-FI is served by its own routines although its name is a
        // piece of the MP20-FI 2's.
        {Op::Coupon, "Bematech - MP20-FI", Branch::Mp20Fi},
        {Op::Coupon, "Bematech - MP20-FI 2", Branch::Bema2},
        {Op::Coupon, "Bematech - MP4000 TH FI", Branch::Yanco},
        {Op::Check, "Sweda IFS-7000 I", Branch::Sweda},
        {Op::Close, "Mecaf", Branch::ElginIf500},
        {Op::CaptureSerial, "Bematech - MP20-FI 2 R", Branch::Bema2},
        {Op::Status, "Urano 1EFC", Branch::One},
        // A name no row holds meets a branch whose list holds it as a piece.
        {Op::Check, "Sweda IF ST1", Branch::Sweda},
        {Op::Check, "ST200", Branch::Sweda},
        {Op::Check, "Impressora X", Branch::None},
        {Op::Check, "", Branch::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(branchFor(c.op, QLatin1String(c.model)), c.branch) << c.model;
}

// ==================================================================== activation

TEST_F(Front, ActivationSetsTheFamilyTheMfdFlagAndTheDriver)
{
    struct Case {
        const char* model;
        const char* code;
        const char* prefix;
        const char* flag;  // the ini's value after the activation
        const char* driver;
    } cases[] = {
        {"Bematech - MP2100 TH FI", "03", "bemate", "1", "TYancoImp"},
        {"Bematech - MP4000 TH FI", "03", "bemate", "1", "TYancoImp"},
        {"Yanco 8000", "03", "bemate", "0", "TYancoImp"},
        {"Bematech - MP20-FI", "03", "bemate", "0", "TMp20Imp"},
        {"Bematech - MP20-FI 2", "03", "bemate", "0", "TBema2Imp"},
        // Models of other brands leave the file alone.
        {"Bematech - MP20-FI 2 R", "", "", "7", ""},
        {"Daruma FS345", "25", "080805", "7", "TDarumaImp"},
        {"Sweda IF ST200", "07", "sweda", "7", "TSwedaTermicaImp"},
        {"Mecaf", "", "", "7", "TElginImp"},
    };
    // The second path stands for the system folder: the drive root that the library sees is the
    // folder "drive" inside the program folder, set by pointLibraryAt().
    const QString ini = h().inProgramFolder(QStringLiteral("Bemafi32.ini"));
    const QString systemIni = h().inProgramFolder(QStringLiteral("drive/Windows/system32/Bemafi32.ini"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // The family code and prefix survive a new login of a model that has none, so a front kept
        // from the row before would still show 03 for the MP20-FI 2 R. Deleting a null front in
        // the first round does nothing.
        delete TGrRotinaFiscal::instance();
        // The flag starts at 7, which no activation writes, so an untouched file can be told from
        // one rewritten with 0 or 1. The sections around it show whether the rest of the file
        // keeps its text and order.
        ASSERT_TRUE(os::writeLines(ini, {QStringLiteral("[Sistema]"), QStringLiteral("Porta=COM1"), QStringLiteral("[MFD]"),
                                         QStringLiteral("Impressora=7"), QString(), QStringLiteral("[Outra]"),
                                         QStringLiteral("x=1")}));
        FrontRoutines& front = login(QLatin1String(c.model));
        EXPECT_EQ(front.state().familyCode, QLatin1String(c.code));
        EXPECT_EQ(front.state().filePrefix, QLatin1String(c.prefix));
        EXPECT_EQ(os::readLines(ini), (QStringList{QStringLiteral("[Sistema]"), QStringLiteral("Porta=COM1"),
                                                   QStringLiteral("[MFD]"), QStringLiteral("Impressora=") + QLatin1String(c.flag),
                                                   QString(), QStringLiteral("[Outra]"), QStringLiteral("x=1")}));
        // A file missing from the system folder is not created by the activation.
        EXPECT_FALSE(QFile::exists(systemIni));
        // An activated model may have no driver, as the MP20-FI 2 R here. The null is compared as
        // an empty class name, and callers of driver() have to expect it.
        FiscalDriver* driver = front.session().driver();
        EXPECT_EQ(driver ? driver->className() : QString(), QLatin1String(c.driver));
    }
}

// Three states of the file are tried. A missing file gives false and is not created. A file
// without the section gets the section and the key at its end. A section that lacks the key gets
// it after its other lines, and is found whatever the case of its name, so [mfd] is not doubled by
// a second [MFD].
TEST_F(Front, TheMfdFlagGoesIntoAnExistingFileOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Bemafi32.ini"));
    EXPECT_FALSE(writeMfdFlag(path, QStringLiteral("1")));
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_TRUE(os::writeLines(path, {QStringLiteral("[Sistema]"), QStringLiteral("Porta=COM2")}));
    EXPECT_TRUE(writeMfdFlag(path, QStringLiteral("1")));
    EXPECT_EQ(os::readLines(path), (QStringList{QStringLiteral("[Sistema]"), QStringLiteral("Porta=COM2"),
                                                QStringLiteral("[MFD]"), QStringLiteral("Impressora=1")}));
    ASSERT_TRUE(os::writeLines(path, {QStringLiteral("[mfd]"), QStringLiteral("Outro=2")}));
    EXPECT_TRUE(writeMfdFlag(path, QStringLiteral("0")));
    EXPECT_EQ(os::readLines(path),
              (QStringList{QStringLiteral("[mfd]"), QStringLiteral("Outro=2"), QStringLiteral("Impressora=0")}));
}

TEST_F(Front, TheSystemFoldersFileTakesTheFlagToo)
{
    const QString systemIni = h().inProgramFolder(QStringLiteral("drive/Windows/system32/Bemafi32.ini"));
    // Only the system folder's copy is made here. The program folder's is removed by SetUp, so the
    // check below also shows that writing one file does not bring the other into being.
    QDir().mkpath(QFileInfo(systemIni).absolutePath());
    ASSERT_TRUE(os::writeLines(systemIni, {QStringLiteral("[MFD]"), QStringLiteral("Impressora=0")}));
    login(QStringLiteral("Bematech - MP3000 TH FI"));
    EXPECT_EQ(os::readLines(systemIni), (QStringList{QStringLiteral("[MFD]"), QStringLiteral("Impressora=1")}));
    EXPECT_FALSE(QFile::exists(h().inProgramFolder(QStringLiteral("Bemafi32.ini"))));
    // SetUp does not remove this file, and the test of the activation by model expects the system
    // folder to have none.
    QFile::remove(systemIni);
}

// The stored serial gives way to the printer's when it is not empty, is shorter than 16 characters
// and the model's flag is 1. The Yanco row has a 15-character serial too and keeps it because its
// flag is 0. An empty serial means that none was captured yet, and the activation does not fill it
// in.
TEST_F(Front, AShortStoredSerialIsReplacedByThePrintersOnTheMfdModels)
{
    struct Case {
        const char* model;
        QString stored;
        bool replaced;
    } cases[] = {
        {"Bematech - MP2100 TH FI", QStringLiteral("BE0123456789012"), true},     // 15
        {"Bematech - MP2000 TH FI", QStringLiteral("BE01234567890123"), false},   // 16
        {"Bematech - MP2000 TH FI", QString(), false},
        {"Yanco 8000", QStringLiteral("YA0000000000001"), false},                 // flag 0: no upgrade
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        delete TGrRotinaFiscal::instance();
        FrontRoutines& front = login(QLatin1String(c.model), c.stored);
        const QString expected = c.replaced ? printerSerial() : c.stored;
        // The serial is held in three places: the front's state, the workstation's setting and the
        // configgrl row. They must agree after the activation, whether the serial was replaced or
        // kept.
        EXPECT_EQ(front.state().SerieFiscal, expected);
        EXPECT_EQ(h().setting(QStringLiteral("identificacaofiscal")), expected);
        EXPECT_EQ(storedSerial(), expected);
    }
    // printerSerial() now tells of the last case's printer. login() cuts its 24-character default
    // to the model's width, which leaves 15 characters for the Yanco.
    EXPECT_EQ(QString(printerSerial()).size(), 15);  // the Yanco's own width
}

// The stored serial has 15 characters on a model with flag 1, so it would be replaced if the
// printer answered. With no answer the old value must stay, not be overwritten with an empty one.
TEST_F(Front, AShortStoredSerialStaysWhenThePrinterDoesNotAnswer)
{
    // login() resets the printer and activates the front in one go, which leaves no moment to
    // switch the printer off between the two. The steps are therefore done by hand.
    ecf::simulator().reset(QStringLiteral("BE0123456789012345678"), QStringLiteral("Bematech - MP2100 TH FI"));
    faults([](ecf::Faults& f) { f.off = true; });
    h().setSetting(QStringLiteral("ImpressoraFiscal"), QStringLiteral("Bematech - MP2100 TH FI"));
    h().setSetting(QStringLiteral("identificacaofiscal"), QStringLiteral("BE0123456789012"));
    shell::Screens::openIfPublished(h(), QStringLiteral("TGrRotinaFiscal.AtivaImpressoraFiscal"));
    EXPECT_EQ(TGrRotinaFiscal::instance()->routines().state().SerieFiscal, QStringLiteral("BE0123456789012"));
}

TEST_F(Front, InThePafModeTheActivationReadsThePrintersIdentity)
{
    h().setSetting(QStringLiteral("VersaoEspecial"), QStringLiteral("PAF"));
    // A value no printer gives, so that the setting shows whether the activation wrote over it.
    h().setSetting(QStringLiteral("Modelo_Ecf"), QStringLiteral("ANTIGO"));
    FrontRoutines& front = login(QStringLiteral("Bematech - MP2100 TH FI"));
    EXPECT_EQ(h().setting(QStringLiteral("Modelo_Ecf")).trimmed(), QStringLiteral("MP-2100 TH FI"));
    EXPECT_EQ(h().setting(QStringLiteral("Marca_Ecf")).trimmed(), QStringLiteral("BEMATECH"));
    EXPECT_EQ(front.state().EcfTipo.trimmed(), QStringLiteral("ECF-IF"));
    // Outside it the loaded values stay.
    h().setSetting(QStringLiteral("VersaoEspecial"), QString());
    // The first login has already replaced the value, so it is set again before the second one,
    // which must leave it alone.
    h().setSetting(QStringLiteral("Modelo_Ecf"), QStringLiteral("ANTIGO"));
    login(QStringLiteral("Bematech - MP2100 TH FI"));
    EXPECT_EQ(h().setting(QStringLiteral("Modelo_Ecf")), QStringLiteral("ANTIGO"));
}

// The front is made at the first login and kept. A later login sets it up again for the model then
// configured, so references to its routines stay good from one login to the next, while the driver
// may become one of another class.
TEST_F(Front, OneFrontPerRunAndANewDriverAtEachLogin)
{
    FrontRoutines& first = login(QStringLiteral("Bematech - MP2100 TH FI"));
    TGrRotinaFiscal* screen = TGrRotinaFiscal::instance();
    EXPECT_EQ(screen->windowTitle(), u("Rotinas Genéricas Fiscais"));
    EXPECT_EQ(fiscal::currentSession(), &first.session());
    // Cleared by hand, as a successful check would clear it, so that the next login can be seen to
    // set it again. Each login thus compares the printer's serial anew.
    first.VerificarSerialFiscal = false;
    FrontRoutines& second = login(QStringLiteral("Bematech - MP2100 TH FI"));
    EXPECT_EQ(TGrRotinaFiscal::instance(), screen);
    EXPECT_TRUE(second.VerificarSerialFiscal);
    ASSERT_NE(second.session().driver(), nullptr);
    // A later model of a brand without a code keeps the earlier one's.
    FrontRoutines& third = login(QStringLiteral("Epson TM-T81FII"));
    // The code is the Bematech family's, left by the logins before. Code that needs to know the
    // present model must look at the driver, which did change, and not at this value.
    EXPECT_EQ(third.state().familyCode, QStringLiteral("03"));
    ASSERT_NE(third.session().driver(), nullptr);
    EXPECT_EQ(third.session().driver()->className(), QStringLiteral("TEpsonTermicaImp"));
}

// ==================================================================== serial capture

TEST_F(Front, CapturingTheSerialStoresItAndSaysSo)
{
    FrontRoutines& front = login(QStringLiteral("Bematech - MP2100 TH FI"));
    QString answer;
    // The capture is asked for here through its published name, as another module would, and the
    // result comes back as text: S in the string whose address the request carries.
    shell::Screens::openIfPublished(
        shell::ScreenRequest{h(), QStringLiteral("TGrRotinaFiscal.CapturaSerial"), {}, nullptr, &answer});
    EXPECT_EQ(answer, QStringLiteral("S"));
    // The login stored an empty serial, so a match in the row, the front's state and the setting
    // can only come from the capture.
    EXPECT_EQ(storedSerial(), printerSerial());
    EXPECT_EQ(front.state().SerieFiscal, printerSerial());
    EXPECT_EQ(h().setting(QStringLiteral("identificacaofiscal")), printerSerial());
    // The name at the start of the message is the ApelidoUsuario setting, which openDatabase()
    // makes Ana.
    EXPECT_EQ(lastBox().text, u("Ana, Número de Série da Impressora Fiscal Armazenado com Sucesso !!!"));
    EXPECT_EQ(lastBox().caption, QStringLiteral("Sucesso"));
    EXPECT_EQ(lastBox().colour, ui::clGreen);
    EXPECT_EQ(ecf::simulator().state().application, QStringLiteral("ZivaraFi versao 4.50"));
}

// A model may be read by another model's routine, and its serial then has to be stored just as
// well. When the printer is off nothing is stored: the row stays empty and the red box tells why.
TEST_F(Front, ASerialThatCannotBeStoredIsReportedAsAFailure)
{
    const QString failure = u("Ana, Não foi possível armazenar Número de Série, operaçao abortada  !!!");
    struct Case {
        const char* model;
        bool off;
        bool stored;
    } cases[] = {
        {"Bematech - MP2100 TH FI", true, false},
        {"Bematech - MP4000 TH FI", false, true},   // as the MP2000
        {"Bematech - MP20-FI 2", false, true},
        {"Bematech - MP20-FI 2 R", false, true},    // read as the MP20-FI 2's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        ui::MessageBoxScript::clear();
        serverExec(QStringLiteral("update %1.configgrl set identificacaofiscal=''").arg(db));
        login(QLatin1String(c.model));
        // The printer goes off only after the login, so the activation has had its answers and the
        // capture alone meets the silence.
        faults([&](ecf::Faults& f) { f.off = c.off; });
        EXPECT_EQ(fiscal::CapturaSerial(h()), c.stored);
        EXPECT_EQ(storedSerial(), c.stored ? printerSerial() : QString());
        if (c.stored)
            continue;
        EXPECT_EQ(lastBox().text, failure);
        EXPECT_EQ(lastBox().caption, u("Comunicação Falhou"));
        EXPECT_EQ(lastBox().colour, ui::clRed);
    }
}

// ==================================================================== identity and clock

TEST_F(Front, TheClockMayDifferByLessThanFifteenMinutesByTimeOfDay)
{
    const QString m3 = u("Ana, Existe uma diferença de + de 15 minutos permitida por lei entre a hora da Impressora "
                         "Fiscal [%1] e o Computador [%2], resolva este conflito, não é possível continuar !!!");
    // The printer's times lie at least 20 seconds before the next minute, so that its clock does
    // not reach another hh:mm while the check runs.
    struct Case {
        QTime printer;
        QTime workstation;
        bool passes;
        const char* printerText;
    } cases[] = {
        {QTime(10, 15, 20), QTime(10, 0, 2), true, ""},
        {QTime(10, 15, 20), QTime(10, 0, 1), false, "10:15"},
        {QTime(10, 15, 40), QTime(10, 1, 0), true, ""},       // the printer's seconds are dropped
        {QTime(10, 0, 10), QTime(10, 14, 58), true, ""},
        {QTime(10, 0, 10), QTime(10, 15, 0), false, "10:00"},
        {QTime(23, 59, 10), QTime(0, 1, 0), false, "23:59"},  // times of day, not moments
    };
    FrontRoutines& front = login(QStringLiteral("Bematech - MP2100 TH FI"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printer.toString().toStdString() + " " + c.workstation.toString().toStdString());
        ui::MessageBoxScript::clear();
        printerClockAt(c.printer);
        // The workstation's time is supplied by a function the test replaces, so the result does
        // not hang on the real clock. The printer's date stays today's, and only the time can
        // cause a refusal.
        front.workstationTime = [&] { return c.workstation; };
        EXPECT_EQ(fiscal::VerificaImpressoraFiscal(h()), c.passes);
        if (c.passes) {
            EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
            continue;
        }
        // The message shows each time as the check used it: the printer's without seconds, the
        // workstation's with them.
        EXPECT_EQ(lastBox().text, m3.arg(QLatin1String(c.printerText), c.workstation.toString(QStringLiteral("hh:mm:ss"))));
        EXPECT_EQ(lastBox().caption, u("Operação Incorreta"));
    }
}

TEST_F(Front, APrinterDateOtherThanTheServersIsRefused)
{
    FrontRoutines& front = login(QStringLiteral("Yanco 8000"));
    // 86400 seconds back is the same time yesterday. The clocks agree, so the refusal can come
    // from the date alone.
    ecf::simulator().setClockOffset(-86400);
    EXPECT_FALSE(front.VerificaImpressoraFiscal());
    const QString printerDate = QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy"));
    const QString serverDate = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(lastBox().text, u("Ana, A data da Impressora [") + printerDate +
                                  u("] está diferente da Data do Micro [") + serverDate +
                                  u("] não é possível continuar !!!"));
}

TEST_F(Front, AForeignPrinterIsRefusedUntilTheFirstMatchOfTheLogin)
{
    // The same serial is stored and given to the printer. Its 20 characters are more than the 15
    // at which the activation would replace it, so the comparison below is with the value stored
    // here.
    const QString serial = QStringLiteral("BE012345678901234567");
    FrontRoutines& front = login(QStringLiteral("Bematech - MP2100 TH FI"), serial, serial);
    // The fault changes the serial the printer answers while its real one stays, so clearing it
    // later brings the matching printer back without a new login.
    faults([](ecf::Faults& f) { f.foreignSerial = QStringLiteral("XX9999999999999999999"); });
    EXPECT_FALSE(fiscal::AbrePortaFiscal(h(), QStringLiteral("Abrir Cupom")));
    EXPECT_EQ(lastBox().text, u("Ana, A Impressora Fiscal não é a mesma da Instalação !!!"));
    EXPECT_EQ(lastBox().caption, u("Atenção"));
    // A refusal leaves the check pending: the next operation compares the serial again, and a
    // wrong printer is not let through at a second try.
    EXPECT_TRUE(front.VerificarSerialFiscal);

    faults([](ecf::Faults& f) { f.foreignSerial.clear(); });
    EXPECT_TRUE(fiscal::VerificaImpressoraFiscal(h()));
    EXPECT_FALSE(front.VerificarSerialFiscal);
    // Later checks of the login compare the date and the clock only.
    faults([](ecf::Faults& f) { f.foreignSerial = QStringLiteral("XX9999999999999999999"); });
    // The foreign serial passes now because the comparison was settled by the match above. Only a
    // new login sets the flag again.
    EXPECT_TRUE(fiscal::VerificaImpressoraFiscal(h()));
}

// Three hours lie between the two clocks, so a check that really runs must refuse. An opening that
// passes shows that the check was skipped, which happens with an empty stored serial or with an
// operation other than "Abrir Cupom".
TEST_F(Front, AnEmptyStoredSerialSkipsTheCheckAtTheCouponsOpening)
{
    FrontRoutines& front = login(QStringLiteral("Bematech - MP2100 TH FI"));
    printerClockAt(QTime(12, 0, 0));
    front.workstationTime = [] { return QTime(9, 0, 0); };
    EXPECT_TRUE(fiscal::AbrePortaFiscal(h(), QStringLiteral("Abrir Cupom")));
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
    // A direct check still looks at the clock.
    EXPECT_FALSE(fiscal::VerificaImpressoraFiscal(h()));
    // Other operations' names only label the call.
    front.state().SerieFiscal = printerSerial();
    EXPECT_TRUE(fiscal::AbrePortaFiscal(h(), QStringLiteral("Tef")));
    // The stored serial is now the printer's own, so this refusal comes from the clock. With the
    // serial filled in, the opening makes the check it skipped before.
    EXPECT_FALSE(fiscal::AbrePortaFiscal(h(), QStringLiteral("Abrir Cupom")));
}

// Two different questions are asked. IsFiscalPrinterOn tells whether the printer answers;
// CheckFiscalPrinterStatus gives the model's own status as 1 or 0. The MP25-FI 2 shows them apart:
// switched off, it is not on, yet its status is still 1.
TEST_F(Front, ThePrinterStatusByModel)
{
    FrontRoutines& front = login(QStringLiteral("Bematech - MP2100 TH FI"));
    EXPECT_TRUE(front.IsFiscalPrinterOn());
    EXPECT_EQ(front.CheckFiscalPrinterStatus(), 1);
    faults([](ecf::Faults& f) { f.off = true; });
    EXPECT_FALSE(front.IsFiscalPrinterOn());
    EXPECT_EQ(front.CheckFiscalPrinterStatus(), 0);
    EXPECT_FALSE(front.IsSwedaModel());

    // Models without a status of their own are taken as ready.
    FrontRoutines& mp25 = login(QStringLiteral("Bematech - MP25-FI 2"));
    faults([](ecf::Faults& f) { f.off = true; });
    EXPECT_EQ(mp25.CheckFiscalPrinterStatus(), 1);
    EXPECT_FALSE(mp25.IsFiscalPrinterOn());
    FrontRoutines& sweda = login(QStringLiteral("Sweda IFS-7000 I"));
    EXPECT_TRUE(sweda.IsSwedaModel());
}

// A workstation without a fiscal printer must still be able to sell, so the checks answer yes and
// the data asked for is empty. None of these calls creates the front, which the null instance at
// the end confirms.
TEST_F(Front, WithoutAModelEveryOperationGivesItsDefault)
{
    h().setSetting(QStringLiteral("ImpressoraFiscal"), QString());
    // The name has the front's prefix but no operation behind it, and opening it gives false
    // without making a front.
    EXPECT_FALSE(shell::Screens::openIfPublished(h(), QStringLiteral("TGrRotinaFiscal.Nada")));
    EXPECT_TRUE(fiscal::VerificaImpressoraFiscal(h()));
    EXPECT_TRUE(fiscal::IsFiscalPrinterOn(h()));
    EXPECT_EQ(fiscal::CheckFiscalPrinterStatus(h()), 1);
    EXPECT_TRUE(fiscal::AliquotaImpressora(h(), QStringLiteral("99")));
    EXPECT_EQ(fiscal::LeInformacaoFiscal(h(), QStringLiteral("numeroserie")), QString());
    EXPECT_EQ(TGrRotinaFiscal::instance(), nullptr);
}

// ==================================================================== rates

TEST(FiscalRates, ACodeIsARateOrTheRegisterOfACountedRate)
{
    // The register numbers are passed in, and only as many of them count as the table has rates.
    // With 1800,1200 the codes 01 and 02 are found and 03 is not. A rate needs its two decimals,
    // with or without the comma: 18,00 and 1800 match, 18 alone does not. The front zero may be
    // missing, as in 7,00 for 0700. Spaces around the table do not count, and an empty table has
    // no register.
    const QStringList registers{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")};
    struct Case {
        const char* table;
        const char* code;
        bool found;
    } cases[] = {
        {"1800,1200", "18,00", true},  {"1800,1200", "01", true},     {"1800,1200", "02", true},
        {"1800,1200", "18", false},    {"1800,1200", "03", false},    {"1800,1200", "1800", true},
        {"0700", "07,00", true},       {"0700", "7,00", true},        {"0700", "0700", true},
        {"0700", "7", false},          {"   1800,1200    ", "02", true}, {"", "01", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rateProgrammed(QLatin1String(c.code), QLatin1String(c.table), registers), c.found)
            << c.table << " / " << c.code;
}

// Each maker has its own way to name a register. Daruma's letters skip I, which puts TJ at index
// 8, where TI would have been. Urano counts from 00, so two rates make 00 and 01 valid and 02 not,
// and the rate itself is not accepted as a code.
TEST(FiscalRates, TheOtherMakersTables)
{
    const QStringList daruma = registerCodes(Branch::Daruma);
    EXPECT_EQ(daruma.size(), 20);
    EXPECT_FALSE(daruma.contains(QStringLiteral("TI")));
    EXPECT_EQ(daruma.indexOf(QStringLiteral("TJ")), 8);
    const QStringList urano = registerCodes(Branch::UranoFit);
    EXPECT_TRUE(listRateProgrammed(QStringLiteral("00"), QStringLiteral("1800;1200;"), urano));
    EXPECT_TRUE(listRateProgrammed(QStringLiteral("01"), QStringLiteral("1800;1200;"), urano));
    EXPECT_FALSE(listRateProgrammed(QStringLiteral("02"), QStringLiteral("1800;1200;"), urano));
    EXPECT_FALSE(listRateProgrammed(QStringLiteral("18,00"), QStringLiteral("1800;1200;"), urano));
    for (const char* code : {"T1", "I", "F", "1800", "18,00", "07,00", "7,00"})
        EXPECT_TRUE(epsonRateProgrammed(QLatin1String(code), QStringLiteral("t11800T20700"))) << code;
    for (const char* code : {"T3", "12,00", "18"})
        EXPECT_FALSE(epsonRateProgrammed(QLatin1String(code), QStringLiteral("t11800T20700"))) << code;
}

// The printer's state file is edited between the login and the checks, since login() resets the
// printer and would undo the edit.
TEST_F(Front, AnUnprogrammedRateIsRefusedWithItsMessage)
{
    login(QStringLiteral("Bematech - MP20-FI 2"));
    // The printer holds two rates only.
    QFile file(ecf::simulator().statePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject state = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    QJsonArray rates = state[QStringLiteral("rates")].toArray();
    // Two rates are left, so that register 03 exists by name but has no rate behind it.
    while (rates.size() > 2)
        rates.removeLast();
    state[QStringLiteral("rates")] = rates;
    ASSERT_TRUE(os::writeBytes(ecf::simulator().statePath(), QJsonDocument(state).toJson()));

    EXPECT_TRUE(fiscal::AliquotaImpressora(h(), QStringLiteral("18,00")));
    EXPECT_TRUE(fiscal::AliquotaImpressora(h(), QStringLiteral("01")));
    // A programmed rate is accepted silently, so the boxes seen below belong to the two refused
    // codes.
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
    // The two codes fail for different reasons: 18 is neither a register nor a rate with its
    // decimals, and 03 is a register past the two rates left.
    for (const char* code : {"18", "03"}) {
        EXPECT_FALSE(fiscal::AliquotaImpressora(h(), QLatin1String(code)));
        EXPECT_EQ(lastBox().text, u("A alíquota \"") + QLatin1String(code) + u("\" não está programada na impressora fiscal"));
        EXPECT_EQ(lastBox().caption, u("Alíquota"));
        EXPECT_EQ(lastBox().colour, ui::clRed);
    }
}

// ==================================================================== the coupon of a stored sale

TEST_F(Front, AStoredSaleIsPrintedWithItsCancelledLinesAndClosed)
{
    const QString number = QStringLiteral("VN-000007/26");
    ASSERT_TRUE(serverExec(QStringLiteral("insert into %1.venda (Numero,Empresa,Cliente,Vendedor,DescontoTotal) "
                                          "values ('%2','LOJA','','VENDEDOR',0)")
                               .arg(db, number)));
    // The fixed recnos set the order on paper. ARROZ is sold and cancelled as item 001. The
    // REPIQUE row is not printed and takes no number, so FEIJAO becomes 002. Two units at 5,00
    // leave 10,00 to pay, the amount put in the payment block below.
    saleLine(number, QStringLiteral("A1"), QStringLiteral("ARROZ"), QStringLiteral("R"), 1, 10, 30);
    saleLine(number, QStringLiteral("REPIQUE"), QStringLiteral("REPIQUE"), QStringLiteral("C"), 1, 0, 31);
    saleLine(number, QStringLiteral("B2"), QStringLiteral("FEIJAO"), QStringLiteral("C"), 2, 5, 32);
    // A line of another sale, which must not reach this coupon.
    saleLine(QStringLiteral("VN-000008/26"), QStringLiteral("C3"), QStringLiteral("OUTRA"), QStringLiteral("C"), 1, 1);
    ASSERT_TRUE(serverExec(QStringLiteral("insert into %1.cfbalcao (Pagamento1) values (10)").arg(db)));

    // The Daruma printer loads its signing key at the activation.
    ASSERT_TRUE(ecf::writeSigningKey(h().inProgramFolder(QStringLiteral("daruma.key"))));
    // The audit rows pile up from one model to the next, so the expected number grows by one each
    // round and is not always 1.
    int sales = 0;
    h().setSetting(QStringLiteral("PortaEcf"), QStringLiteral("COM1"));
    // The Urano 1EFC's library takes the item's code in 13 digits.
    const auto code = [](const char* model, const char* c) {
        // A width of 0 leaves the code as it is. For the Urano 1EFC "A1" becomes eleven zeros and
        // A1.
        return QString::fromLatin1(c).rightJustified(QLatin1String(model) == QLatin1String("Urano 1EFC") ? 13 : 0, u'0');
    };
    for (const char* model : {"Bematech - MP2100 TH FI", "Daruma FS600", "Sweda IF ST200", "Elgin FIT", "Urano FIT",
                              "Elgin ECF IF 500 1E", "Mecaf", "Epson TM-T81FII", "Schalter 5SFI 1E", "Urano 1EFC"}) {
        SCOPED_TRACE(model);
        delete TGrRotinaFiscal::instance();
        ui::MessageBoxScript::clear();
        login(QLatin1String(model));
        // runGuarded() gives false when the routine inside stops its caller, so true means that
        // the printing ran to its end.
        EXPECT_TRUE(ui::runGuarded([&] { fiscal::ImprimeCupomVenda(h(), number); }));
        // The marker with the line "abriu" records that the printer opened a coupon. The tests of
        // a refused opening and of a failed item rely on the same file.
        EXPECT_EQ(os::readLines(h().inProgramFolder(QStringLiteral("txt/cupom.txt"))),
                  QStringList{QStringLiteral("abriu")});
        const auto& items = ecf::simulator().state().doc.items;
        // An assertion that ends the test, because the lines below index the list.
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0].code, code(model, "A1"));
        EXPECT_TRUE(items[0].cancelled);
        EXPECT_EQ(items[1].code, code(model, "B2"));
        EXPECT_FALSE(items[1].cancelled);

        // The counter's own marker is written by hand, because printing a stored sale makes only
        // the one in the txt folder. Totalling must remove this one and leave the other, as
        // checked after the close.
        os::writeLines(h().inProgramFolder(QStringLiteral("cupom.txt")), {QStringLiteral("abriu")});
        EXPECT_TRUE(ui::runGuarded([&] {
            fiscal::TotalizaCupom(h(), number, QStringLiteral("Dinheiro"), QString(), QString(), QString());
        })) << shownTexts().join(u'|').toStdString();
        // An empty kind means that no document is open at the printer: the coupon was really
        // closed and not only totalled.
        EXPECT_TRUE(ecf::simulator().state().doc.kind.isEmpty());
        QFile journal(ecf::simulator().journalPath());
        ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
        const QString paper = QString::fromUtf8(journal.readAll());
        EXPECT_TRUE(paper.contains(QStringLiteral("001 ") + code(model, "A1") + QStringLiteral(" ARROZ")));
        EXPECT_TRUE(paper.contains(QStringLiteral("ITEM 001 CANCELADO")));
        EXPECT_TRUE(paper.contains(QStringLiteral("002 ") + code(model, "B2") + QStringLiteral(" FEIJAO")));
        EXPECT_FALSE(paper.contains(QStringLiteral("REPIQUE")));
        EXPECT_FALSE(paper.contains(QStringLiteral("OUTRA")));
        EXPECT_FALSE(QFile::exists(h().inProgramFolder(QStringLiteral("cupom.txt"))));
        EXPECT_TRUE(QFile::exists(h().inProgramFolder(QStringLiteral("txt/cupom.txt"))));
        // One audit row for each close, found by its operation and by the sale's number at the end
        // of the detail.
        EXPECT_EQ(serverValue(QStringLiteral("select count(*) from %1.%2 where Operacao='VENDA' and Detalhe like "
                                             "'%Gerou Venda [VN-000007/26]'")
                                  .arg(db, h().auditLog().auditTableName())),
                  QString::number(++sales));
        // The texts after the check are worked out only when it fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(ui::MessageBoxScript::shown().empty()) << ui::MessageBoxScript::shown().front().caption.toStdString() << ": " << ui::MessageBoxScript::shown().front().text.toStdString();
    }
}

// The position is the number of sold lines whose recno is not above the one asked for. The REPIQUE
// row at 5 is not counted, so recno 10 is 001. Recno 20 is 002 although it was inserted first and
// is cancelled, since a cancelled line keeps its number on paper.
TEST_F(Front, TheItemNumberCountsTheLinesSoldInTheirOrder)
{
    login(QStringLiteral("Yanco 8000"));
    const QString number = QStringLiteral("VN-0'9/26");  // a quote reaches SQL quoted
    // saleLine() puts the number into its statement as it comes, so the quote is doubled here.
    // GetItemPosition() takes the plain number.
    saleLine(QStringLiteral("VN-0''9/26"), QStringLiteral("B2"), QStringLiteral("B"), QStringLiteral("R"), 1, 1, 20);
    saleLine(QStringLiteral("VN-0''9/26"), QStringLiteral("REPIQUE"), QStringLiteral("R"), QStringLiteral("C"), 1, 0, 5);
    saleLine(QStringLiteral("VN-0''9/26"), QStringLiteral("A1"), QStringLiteral("A"), QStringLiteral("C"), 1, 1, 10);
    EXPECT_EQ(fiscal::GetItemPosition(h(), 10, 3, number), QStringLiteral("001"));
    EXPECT_EQ(fiscal::GetItemPosition(h(), 20, 3, number), QStringLiteral("002"));
    // A recno that is not in the sale gives the count of the lines before it, here 2, and not an
    // error. The third argument is the width the zeros fill.
    EXPECT_EQ(fiscal::GetItemPosition(h(), 99, 4, number), QStringLiteral("0002"));
}

// A stored document's coupon (a workshop order's) closed as its payment
// closes it: no form given, paid by the document's ledger rows, whatever the
// counter's payment block holds.
TEST_F(Front, AStoredDocumentsCouponIsPaidByItsLedgerRowsOnEveryModel)
{
    const QString number = QStringLiteral("OS-000011/26");
    // The lines come to 10,00 and 2 x 5,00, or 20,00. A discount of 2,50 leaves 17,50, which is
    // what the ledger rows below pay: 10,00 and 7,50.
    saleLine(number, QStringLiteral("A1"), QStringLiteral("ARROZ"), QStringLiteral("C"), 1, 10);
    saleLine(number, QStringLiteral("B2"), QStringLiteral("FEIJAO"), QStringLiteral("C"), 2, 5);
    // SetUp does not empty this table, so the forms of an earlier test would be found beside
    // these.
    serverExec(QStringLiteral("delete from %1.formapag").arg(db));
    ASSERT_TRUE(serverExec(QStringLiteral("insert into %1.formapag (CodigoFormaPagamento,Descricao,Administracao) values "
                                          "('01','Dinheiro',0),('02','Cartao',0)")
                               .arg(db)));
    // The counter's block of its last sale, which is not this coupon's.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into %1.cfbalcao (Pagamento1) values (99)").arg(db)));
    // CouponClose keeps only a pointer to these rows, so they have to live until the last coupon
    // is closed.
    const std::vector<LedgerPaid> rows{{QStringLiteral("Dinheiro"), 10}, {QStringLiteral("Cartao"), 7.5}};
    ASSERT_TRUE(ecf::writeSigningKey(h().inProgramFolder(QStringLiteral("daruma.key"))));
    h().setSetting(QStringLiteral("PortaEcf"), QStringLiteral("COM1"));
    // The goods returned at the counter's last sale of this workstation, as
    // its totals left them in the session: none, or 4,00 of a sale of 30,00.
    for (double returned : {0.0, 4.0})
    for (const char* model : {"Bematech - MP2100 TH FI", "Bematech - MP20-FI 2", "Bematech - MP20-FI", "Daruma FS600", "Sweda IF ST200",
                              "Elgin FIT", "Urano FIT", "Elgin ECF IF 500 1E", "Epson TM-T81FII", "Schalter 5SFI 1E",
                              "Urano 1EFC"}) {
        SCOPED_TRACE(model);
        SCOPED_TRACE(returned);
        delete TGrRotinaFiscal::instance();
        ui::MessageBoxScript::clear();
        FrontRoutines& front = login(QLatin1String(model));
        // The session is left as a counter sale would leave it, with a payment block of 99,00 and
        // in the second round goods returned. Neither belongs to this coupon, and a driver that
        // used them would give a wrong total or wrong payments.
        front.PegaPagamentos();
        front.state().TotalItensVenda = returned > 0 ? 30 : 0;
        front.state().TotalItensTroca = returned;
        // Closing makes sense only with a coupon open, so a failure here ends the test.
        ASSERT_TRUE(ui::runGuarded([&] { fiscal::ImprimeCupomVenda(h(), number); }))
            << shownTexts().join(u'|').toStdString();
        CouponClose close;
        close.seller = QStringLiteral("JOAO");
        // Value and percentage state the same discount, since 2,50 is 12,5% of 20,00. A driver may
        // use either one, but taking off both would bring the total below 17,50.
        close.discountValue = 2.5;
        close.discountPercent = 12.5;
        close.ledgerRows = &rows;
        close.saleNumber = number;
        FiscalDriver* driver = front.session().driver();
        ASSERT_NE(driver, nullptr);
        EXPECT_TRUE(ui::runGuarded([&] { driver->closeCoupon(close); })) << shownTexts().join(u'|').toStdString();
        const ecf::PrinterState& printer = ecf::simulator().state();
        EXPECT_TRUE(printer.doc.kind.isEmpty());
        EXPECT_EQ(printer.lastCouponTotal, 1750);
        std::vector<std::pair<QString, qint64>> paid;
        for (const ecf::Payment& p : printer.lastCouponPayments)
            paid.emplace_back(p.form, p.amount);
        // Form names, amounts and order must all match, so neither a sum paid in one form nor a
        // change line would pass.
        EXPECT_EQ(paid, (std::vector<std::pair<QString, qint64>>{{QStringLiteral("Dinheiro"), 1000},
                                                                 {QStringLiteral("Cartao"), 750}}));
        EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(u'|').toStdString();
    }
}

// A line's surcharge is sold in its price, and its discount taken off by
// value, not by the percentage the row keeps beside it: the coupon stands at
// what the rows charge, and the rows that pay it leave no change.
TEST_F(Front, AStoredLinesSurchargeIsSoldInItsPriceOnEveryModel)
{
    const QString number = QStringLiteral("OS-000012/26");
    saleLine(number, QStringLiteral("A1"), QStringLiteral("ARROZ"), QStringLiteral("C"), 2, 10);
    saleLine(number, QStringLiteral("B2"), QStringLiteral("FEIJAO"), QStringLiteral("C"), 2, 5, 0, 0.5);
    // 0,50 a unit off the two ARROZ (the line's 1,00), and the percentages
    // of both amounts.
    ASSERT_TRUE(serverExec(QStringLiteral("update %1.vendadet set VlDesconto=if(Codigo='A1',0.5,0), Desconto=if(Codigo='A1',5,0), "
                                          "Acrescimo=VlAcrescimo*100/PrecoVenda where Numero='%2'")
                               .arg(db, number)));
    serverExec(QStringLiteral("delete from %1.formapag").arg(db));
    ASSERT_TRUE(serverExec(QStringLiteral("insert into %1.formapag (CodigoFormaPagamento,Descricao,Administracao) values "
                                          "('01','Dinheiro',0),('02','Cartao',0)")
                               .arg(db)));
    // The rows pay 24,00 and 6,00, the 30,00 the sale charges: 2 x 9,50 for ARROZ and 2 x 5,50 for
    // FEIJAO.
    const std::vector<LedgerPaid> rows{{QStringLiteral("Dinheiro"), 24}, {QStringLiteral("Cartao"), 6}};
    ASSERT_TRUE(ecf::writeSigningKey(h().inProgramFolder(QStringLiteral("daruma.key"))));
    h().setSetting(QStringLiteral("PortaEcf"), QStringLiteral("COM1"));
    for (const char* model : {"Bematech - MP2100 TH FI", "Bematech - MP20-FI 2", "Bematech - MP20-FI", "Daruma FS600",
                              "Sweda IF ST200", "Elgin FIT", "Urano FIT", "Elgin ECF IF 500 1E", "Mecaf", "Epson TM-T81FII",
                              "Schalter 5SFI 1E", "Urano 1EFC"}) {
        SCOPED_TRACE(model);
        delete TGrRotinaFiscal::instance();
        ui::MessageBoxScript::clear();
        FrontRoutines& front = login(QLatin1String(model));
        ASSERT_TRUE(ui::runGuarded([&] { fiscal::ImprimeCupomVenda(h(), number); }))
            << shownTexts().join(u'|').toStdString();
        const auto& items = ecf::simulator().state().doc.items;
        ASSERT_EQ(items.size(), 2u);
        // Two units at 5,00 plus 0,50 each, in cents. The surcharge is already in the item before
        // the close, so the close has nothing to add.
        EXPECT_EQ(items[1].total, 1100);
        // Closed as a workshop order's payment closes it.
        CouponClose close;
        // No discount is given in the close: the one of this document belongs to a line and not to
        // the whole coupon.
        close.ledgerRows = &rows;
        close.saleNumber = number;
        FiscalDriver* driver = front.session().driver();
        ASSERT_NE(driver, nullptr);
        EXPECT_TRUE(ui::runGuarded([&] { driver->closeCoupon(close); })) << shownTexts().join(u'|').toStdString();
        EXPECT_TRUE(ecf::simulator().state().doc.kind.isEmpty());
        EXPECT_EQ(ecf::simulator().state().lastCouponTotal, 3000);
        EXPECT_EQ(lastPayments(), (std::vector<std::pair<QString, qint64>>{{QStringLiteral("Dinheiro"), 2400},
                                                                          {QStringLiteral("Cartao"), 600}}));
        EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(u'|').toStdString();
    }
}

// The stored sale's discount closes its coupon at its value, on the Yanco
// 8000 too, which takes it as the percentage it is of the lines sold, and on
// the Daruma.
TEST_F(Front, AStoredSalesDiscountClosesItsCouponAtItsValue)
{
    // The discount is 5,00 in every case, so a percentage has to follow the price: 5% of 100,00
    // but 10% of 50,00. The cancelled line tests what the percentage is taken of. Reckoned on
    // 70,00 it would be about 7,14% and leave 46,43 on the coupon, not 45,00.
    struct Case {
        const char* model;
        double price;        // of the one line sold
        bool cancelledLine;  // a line of 20,00 sold and cancelled besides
        qint64 total;        // the coupon's, in cents
    } cases[] = {
        {"Yanco 8000", 100, false, 9500},
        {"Yanco 8000", 50, false, 4500},
        {"Yanco 8000", 50, true, 4500},
        {"Bematech - MP2100 TH FI", 50, true, 4500},
        {"Daruma FS600", 50, true, 4500},
    };
    ASSERT_TRUE(ecf::writeSigningKey(h().inProgramFolder(QStringLiteral("daruma.key"))));
    h().setSetting(QStringLiteral("PortaEcf"), QStringLiteral("COM1"));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        SCOPED_TRACE(c.price);
        // Each case has its own number, from VN-101/26 on, because the sales of the earlier cases
        // stay in the tables.
        const QString number = QStringLiteral("VN-%1/26").arg(100 + ++n);
        ASSERT_TRUE(serverExec(QStringLiteral("insert into %1.venda (Numero,Empresa,Cliente,Vendedor,DescontoTotal) "
                                              "values ('%2','LOJA','','VENDEDOR',5)")
                                   .arg(db, number)));
        if (c.cancelledLine)
            saleLine(number, QStringLiteral("B2"), QStringLiteral("FEIJAO"), QStringLiteral("R"), 1, 20);
        saleLine(number, QStringLiteral("A1"), QStringLiteral("ARROZ"), QStringLiteral("C"), 1, c.price);
        // The block of the case before must go, so that the payment read is the one that covers
        // this total exactly.
        serverExec(QStringLiteral("delete from %1.cfbalcao").arg(db));
        ASSERT_TRUE(serverExec(QStringLiteral("insert into %1.cfbalcao (Pagamento1) values (%2)")
                                   .arg(db, QString::number(double(c.total) / 100))));
        delete TGrRotinaFiscal::instance();
        ui::MessageBoxScript::clear();
        login(QLatin1String(c.model));
        ASSERT_TRUE(ui::runGuarded([&] { fiscal::ImprimeCupomVenda(h(), number); }))
            << shownTexts().join(u'|').toStdString();
        EXPECT_TRUE(ui::runGuarded([&] {
            fiscal::TotalizaCupom(h(), number, QStringLiteral("Dinheiro"), QString(), QString(), QString());
        })) << shownTexts().join(u'|').toStdString();
        EXPECT_TRUE(ecf::simulator().state().doc.kind.isEmpty());
        EXPECT_EQ(ecf::simulator().state().lastCouponTotal, c.total);
        // Only the sum is compared here: the discount must lower what is paid as well as the
        // total, in whatever form it is paid.
        qint64 paid = 0;
        for (const auto& p : lastPayments())
            paid += p.second;
        EXPECT_EQ(paid, c.total);
    }
}

// The marker says that a coupon is open, so it may be written only after the printer has opened
// one. A marker left by a refused opening would point to a coupon that does not exist. The caller
// is stopped in each case, whether the front or the driver shows the message.
TEST_F(Front, ACouponThatDoesNotOpenLeavesNoMarker)
{
    const QString refused = u("Ana, não foi possível Abrir Cupom na Impressora Fiscal: confira se ela está ligada, com papel e com a "
                              "tampa fechada, e o seu modelo em Configuração Global, página Impressora Fiscal; depois tente de novo.");
    // The MP20-FI 2 R is refused with its printer switched on, because its activation gives the
    // front no driver. The others have a driver but meet a silent printer.
    struct Case {
        const char* model;
        bool off;             // the printer does not answer
        const char* message;  // the last one shown; null: the front's refusal
    } cases[] = {
        // The restaurant's routines print its coupons.
        {"Bematech - MP20-FI 2 R", false, nullptr},
        {"Epson TM-T81FII", true, nullptr},
        {"Schalter 5SFI 1E", true, nullptr},
        // Its driver tells the refusal itself and stops the caller.
        {"Urano 1EFC", true, "Impressora fora de linha, desligada ou desconectada."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        login(QLatin1String(c.model));
        // Switched off after the login, so that the opening of the coupon is the first thing to
        // fail.
        faults([&](ecf::Faults& f) { f.off = c.off; });
        EXPECT_FALSE(ui::runGuarded([&] { fiscal::ImprimeCupomVenda(h(), QStringLiteral("VN-1/26")); }));
        faults([](ecf::Faults& f) { f.off = false; });
        EXPECT_EQ(lastBox().text, c.message ? u(c.message) : refused);
        if (!c.message) {
            EXPECT_EQ(lastBox().caption, QStringLiteral("Alerta"));
            EXPECT_EQ(lastBox().kind, QStringLiteral("ERRO"));
        }
        EXPECT_FALSE(QFile::exists(h().inProgramFolder(QStringLiteral("txt/cupom.txt"))));
        EXPECT_TRUE(ecf::simulator().state().doc.kind.isEmpty());
    }
}

// Here the coupon is already open when the failure comes. The marker must stay, because the
// printer still holds an open document that has to be finished or cancelled.
TEST_F(Front, AnItemThatFailsKeepsTheMarkerAndStopsTheCaller)
{
    login(QStringLiteral("Bematech - MP2100 TH FI"));
    const QString number = QStringLiteral("VN-2/26");
    saleLine(number, QStringLiteral("A1"), QStringLiteral("A"), QStringLiteral("C"), 1, 1);
    saleLine(number, QStringLiteral("B2"), QStringLiteral("B"), QStringLiteral("C"), 1, 1);
    saleLine(number, QStringLiteral("C3"), QStringLiteral("C"), QStringLiteral("C"), 1, 1);
    // The second sale of an item fails. The first line is therefore on the coupon and the third is
    // not sold, which is why one item is expected at the end.
    faults([](ecf::Faults& f) { f.fails.push_back({QStringLiteral("Bematech_FI_VendeItem"), 2, -2, 0}); });
    // Stays false when the failure stops the caller. If ImprimeCupomVenda() merely returned, the
    // caller would go on to total a coupon that lacks lines.
    bool totalised = false;
    EXPECT_FALSE(ui::runGuarded([&] {
        fiscal::ImprimeCupomVenda(h(), number);
        totalised = true;
    }));
    EXPECT_FALSE(totalised);
    EXPECT_EQ(lastBox().text, u("Ana, não foi possível Lançar o item !!!"));
    EXPECT_TRUE(QFile::exists(h().inProgramFolder(QStringLiteral("txt/cupom.txt"))));
    EXPECT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon"));
    EXPECT_EQ(ecf::simulator().state().doc.items.size(), 1u);
}

// The width is a minimum. A longer text comes back whole, as 12345 for width 4, so a caller that
// needs a fixed width must check the length itself.
TEST(FiscalPad, ZerosInFrontUpToTheWidth)
{
    EXPECT_EQ(fiscal::PadWithZeros(QString(), 4), QStringLiteral("0000"));
    EXPECT_EQ(fiscal::PadWithZeros(QStringLiteral("12345"), 4), QStringLiteral("12345"));
    EXPECT_EQ(fiscal::PadWithZeros(QStringLiteral("7"), 3), QStringLiteral("007"));
}

// ==================================================================== data by name

TEST_F(Front, ThePrintersDataByNameOnTheBematechLibrary)
{
    login(QStringLiteral("Bematech - MP2100 TH FI"));
    EXPECT_EQ(fiscal::LeInformacaoFiscal(h(), QStringLiteral("NumeroSerie")), printerSerial());
    EXPECT_EQ(fiscal::LeInformacaoFiscal(h(), QStringLiteral("numeroserie")), printerSerial());
    // The count is taken between the reads, so that the two names below can be shown to give their
    // empty answer without any call to the library.
    const int calls = lineCount(ecf::simulator().callsPath());
    EXPECT_EQ(fiscal::LeInformacaoFiscal(h(), QStringLiteral("coofinal")), QString());
    EXPECT_EQ(fiscal::LeInformacaoFiscal(h(), QStringLiteral("numerousuario")), QString());
    EXPECT_EQ(lineCount(ecf::simulator().callsPath()), calls);
    // Names are matched whole, though not by case: one letter off gives an empty text and no
    // error, so a misspelt name looks like missing data.
    EXPECT_EQ(fiscal::LeInformacaoFiscal(h(), QStringLiteral("modelecf")), QString());
    EXPECT_EQ(fiscal::LeInformacaoFiscal(h(), QStringLiteral("modeloecf")).trimmed(), QStringLiteral("MP-2100 TH FI"));
}

// The answer is cut or trimmed according to the name asked for. One 14-digit answer gives the date
// from its first eight digits and the time from its last six. The total gets a comma before its
// last two digits. The additional letter is the 21st character, and a blank there becomes empty.
// The model loses its spaces, while the brand keeps them.
TEST(FiscalInformation, TheDarumaAnswersAreTreatedByName)
{
    struct Case {
        const char* name;
        QString answer;
        QString result;
    } cases[] = {
        {"gt", QStringLiteral("123456789012345678"), QStringLiteral("1234567890123456,78")},
        {"mfadicional", QStringLiteral("12345678901234567890 "), QString()},
        {"mfadicional", QStringLiteral("12345678901234567890A"), QStringLiteral("A")},
        {"datasb", QStringLiteral("01022009103000"), QStringLiteral("01022009")},
        {"horasb", QStringLiteral("01022009103000"), QStringLiteral("103000")},
        {"modeloecf", QStringLiteral(" FS600   "), QStringLiteral("FS600")},
        {"marcaecf", QStringLiteral(" DARUMA "), QStringLiteral(" DARUMA ")},
        {"cooinicial", QString(935, QLatin1Char('9')) + QStringLiteral("000123") + QString(223, QLatin1Char('9')),
         QStringLiteral("000123")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(darumaTreatment(QLatin1String(c.name), c.answer), c.result) << c.name;
    // A name that has an item gives its index and size as texts. The size of 18 is the length of
    // the total treated above. A false result means that the name has no item of this kind, so the
    // contents of the item are not to be used then.
    DarumaItem item;
    ASSERT_TRUE(darumaItem(QStringLiteral("GT"), item));
    EXPECT_EQ(item.index, QStringLiteral("1"));
    EXPECT_EQ(item.size, QStringLiteral("18"));
    EXPECT_FALSE(darumaItem(QStringLiteral("numeroserie"), item));
    EXPECT_FALSE(darumaItem(QStringLiteral("modelecf"), item));
    EXPECT_TRUE(bematechAnswers(QStringLiteral("crz")));
    EXPECT_FALSE(bematechAnswers(QStringLiteral("cro")));
}

} // namespace
