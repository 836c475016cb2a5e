// The fiscal menu on the simulated printers: the screen driven by keys, the
// readings, the movement file, the product, stock and DAV files and the
// management reports.
#include "fiscaltables.h"
#include "filebytes.h"
#include "helpers.h"
#include "fiscal/daruma.h"
#include "fiscal/fiscal_api.h"
#include "fiscal/menu/menufiscal.h"
#include "fiscal/menu/regfile.h"
#include "platform/os/drive.h"
#include "platform/os/files.h"
#include "platform/ui/quietabort.h"
#include "shell/routines/conversions.h"
#include "shell/hub/auditlog.h"
#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

using namespace testing_support;
using namespace fiscal;
using namespace fiscal::internal;
using fiscal_testing::argsOf;
using fiscal_testing::callsOf;
using fiscal_testing::fileBytes;
using fiscal_testing::shownTexts;

namespace {

// Works the fiscal menu window against the simulated printers and checks what each button leaves
// behind: library calls, files in the Txt folder, messages and audit rows. A typical test logs in
// with a model, opens the window through menu(), queues the answer to a question, presses the
// button and reads the results back. The answer has to be queued before the press. The hub's
// settings, its MemoApoio lines, the TGrRotinaFiscal singleton and the database are shared by all
// steps, so a test that changes printers deletes the singleton and the window first.
QString today() { return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); }

// The records of a file: CR LF between them.
QStringList records(const QString& path) { return os::fromCp1252(fileBytes(path)).split(QStringLiteral("\r\n")); }

// Presses a button as the cashier does: focus on it and Enter.
void press(QPushButton* button)
{
    // The key goes through the focused button, so the window's handling of keys is tested too,
    // which a direct call of the slot would pass by.
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
}

// Whether the signature after "EAD" on the last line verifies over the
// bytes before the record, with the key file's public key.
bool signatureVerifies(const QByteArray& file, const QString& keyFile)
{
    // The record closes the file: "EAD", 256 hexadecimal digits, CR LF.
    const qsizetype at = file.size() - 2 - 256 - 3;
    // A file too short to hold the record gives a position below zero, and is reported as not
    // signed.
    if (at < 0 || file.mid(at, 3) != "EAD")
        return false;
    // The signature covers everything before the letters EAD, and neither the letters nor the
    // digits behind them.
    const QByteArray signedBytes = file.left(at);
    // Trimming drops the closing CR LF; the 256 digits then give 128 bytes of signature.
    const QByteArray sig = QByteArray::fromHex(file.mid(at + 3).trimmed());
    const QByteArray pem = fileBytes(keyFile);
    // The buffer is read in place and not copied, so pem has to live until the key has been
    // parsed.
    BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    // The file holds the private key, which contains the public part that the verification needs.
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!key)
        return false;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Each step must give exactly 1. The last call answers 0 for a signature that does not match
    // and may be negative on an error, which a plain truth test would take for success. A failed
    // step skips the rest, but both objects are released below.
    const bool ok = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, key) == 1 &&
                    EVP_DigestVerifyUpdate(ctx, signedBytes.constData(), size_t(signedBytes.size())) == 1 &&
                    EVP_DigestVerifyFinal(ctx, reinterpret_cast<const unsigned char*>(sig.constData()),
                                          size_t(sig.size())) == 1;
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    return ok;
}

class MenuFiscal : public fiscal_testing::LoginTest {
protected:
    // Creates the tables once for the suite; SetUp empties them before each test. The date columns
    // of os and dav are plain text, which lets a test store a date that does not exist.
    static void SetUpTestSuite()
    {
        openDatabase(
            QStringLiteral("menufiscal"), QStringLiteral("('18', '01')"),
            {QStringLiteral("alter table %1.tributo add Icms double"),
             QStringLiteral("create table %1.sint60a (recno int primary key auto_increment, emissao date, "
                            "datamovimento date, emissaohora varchar(8), numero_usuario varchar(2), ContadorZ "
                            "varchar(6), PrimeiroCupom varchar(6), ultimocupom varchar(6), vendabruta double, "
                            "desc_issqn varchar(1), NumeroFabricacao varchar(20), mf_adicional varchar(1), modelo_ecf "
                            "varchar(20), TotalizadorGeral double)"),
             QStringLiteral("create table %1.venda (recno int primary key auto_increment, empresa varchar(15), numero varchar(20), tipo "
                            "varchar(2), data date, emissao date, NumeroFabricacao varchar(20), mf_adicional "
                            "varchar(1), modelo_ecf varchar(20), numero_usuario varchar(2), ccf_cvc_cbp varchar(6), coo "
                            "varchar(6), total double, descontototal double, acrescimototal double, cliente "
                            "varchar(40))"),
             QStringLiteral("create table %1.vendadet (recno int primary key auto_increment, empresa varchar(15), numero varchar(20), "
                            "codigo varchar(20), descricao varchar(100), qtde double, unidade varchar(3), precovenda "
                            "double, vldesconto double, vlacrescimo double, totalizador varchar(7), "
                            "indicador_cancelado varchar(1), qtd_cancelado double, valor_cancelado double, "
                            "canc_acres_item double, indic_arrend_truc varchar(1), indic_producao varchar(1), "
                            "mesaorigem varchar(10), total double)"),
             QStringLiteral("create table %1.caixapaf (recno int primary key auto_increment, NumeroFabricacao "
                            "varchar(20), coo varchar(6), gnf varchar(6), grg varchar(6), cdc varchar(6), ccf "
                            "varchar(6), denominacao varchar(2), dataemissao date, DataHoraEmissao datetime, "
                            "formapagamento varchar(20), valor double)"),
             QStringLiteral("create table %1.estoque (recno int primary key auto_increment, codigo varchar(20), "
                            "descricao varchar(60), PrecoVenda double, unidade varchar(6), CobrarIcms varchar(1), "
                            "CobrarIcmsSubstituicao varchar(1), tributaria varchar(4), Icms double, saldo double, "
                            "Ativo varchar(1), Empresa varchar(15), indic_producao varchar(1), indic_arredondamento "
                            "varchar(1))"),
             QStringLiteral("create table %1.configgr (recno int primary key auto_increment, CNPJEmpresa varchar(20), "
                            "InscricaoEstadualEmpresa varchar(20), RazaoSocial varchar(60), InscricaoMunicipal "
                            "varchar(20))"),
             QStringLiteral("create table %1.os (recno int primary key auto_increment, cupomfiscal varchar(10), "
                            "numero varchar(13), data varchar(20), tipo int, total double)"),
             QStringLiteral("create table %1.dav (recno int primary key auto_increment, cupomfiscal varchar(10), "
                            "numero varchar(13), data varchar(20), tipo int, total double)"),
             QStringLiteral("create table %1.mesas (recno int primary key auto_increment, mesa varchar(10), abertura "
                            "varchar(20), numerovenda varchar(20))"),
             QStringLiteral("create table %1.bomba (recno int primary key auto_increment, nome varchar(10), tanque "
                            "varchar(10), numerovenda varchar(20), EncerranteInicial varchar(20), EncerranteFinal "
                            "varchar(20), MarcaLitros varchar(20))"),
             QStringLiteral("create table %1.tanque (recno int primary key auto_increment, nome varchar(10), "
                            "Material varchar(20))")});
        fiscal::registerScreens();
    }
    void SetUp() override
    {
        FiscalDatabaseTest::SetUp();
        // Message boxes are answered from the queue of the script and recorded, so no test waits
        // for a person.
        ui::MessageBoxScript::setActive(true);
        // The working date is what the panels offer as their period, and it also goes into the
        // name of the movement file.
        h().setSetting(QStringLiteral("DataDisplay"), today());
        // No company is chosen, so the files cover all products under their general names. The
        // test of the company files sets its own.
        h().setSetting(QStringLiteral("EmpresaPadrao"), QString());
        h().setSetting(QStringLiteral("MultiEmpresa"), QStringLiteral("N"));
        // The name of the audit table is asked from the log itself, so the rows read back are
        // those the program writes.
        serverExec(QStringLiteral("create table if not exists %1.%2 (recno int primary key auto_increment, Sistema "
                                  "varchar(20), Data datetime, Usuario varchar(20), Operacao varchar(30), Detalhe "
                                  "text, Empresa varchar(15))")
                       .arg(db, h().auditLog().auditTableName()));
        for (const char* table : {"configgrl", "impfiscal", "sint60a", "venda", "vendadet", "caixapaf", "estoque",
                                  "configgr", "os", "dav", "mesas", "bomba", "tanque", "cliente"})
            serverExec(QStringLiteral("delete from %1.%2").arg(db, QLatin1String(table)));
        serverExec(QStringLiteral("delete from %1.%2").arg(db, h().auditLog().auditTableName()));
        // loginWith stores the serial with an update, which needs this row to exist.
        serverExec(QStringLiteral("insert into %1.configgrl (identificacaofiscal) values ('')").arg(db));
        // The folder is removed, so a file found there later was written by the test that looks
        // for it.
        QDir(h().inProgramFolder(QStringLiteral("txt"))).removeRecursively();
    }
    void TearDown() override
    {
        // The window was built on the hub, so it is destroyed before the base class takes its own
        // parts down.
        menu_.reset();
        LoginTest::TearDown();
    }
    // A printer of the model, its serial stored, activated at login.
    FrontRoutines& loginWith(const QString& model, const QString& firmware = {})
    {
        // Starts a fresh printer whose serial is cut to the width of the model.
        ecf::simulator().reset(QStringLiteral("BE0123456789012345678901").left(ecf::modelInfo(model).serialWidth),
                               model);
        // The Daruma library answers the serial in 15 characters.
        const QString serial =
            ecf::simulator().serialAnswer().trimmed().left(model.startsWith(QStringLiteral("Daruma")) ? 15 : 20);
        // Without an argument the printer keeps the firmware it has by default.
        if (!firmware.isEmpty())
            ecf::simulator().setFirmware(firmware);
        h().setSetting(QStringLiteral("ImpressoraFiscal"), model);
        // The serial goes both into the settings and into the table, in the form the library
        // answers it, so that the identity check of the activation finds the same printer.
        h().setSetting(QStringLiteral("identificacaofiscal"), serial);
        serverExec(QStringLiteral("update %1.configgrl set identificacaofiscal='%2'").arg(db, serial));
        // Runs the published activation, so the driver is made on the way the program itself uses.
        // An abort during it fails the test and prints the messages shown.
        EXPECT_TRUE(ui::runGuarded([&] {
            shell::Screens::openIfPublished(h(), QStringLiteral("TGrRotinaFiscal.AtivaImpressoraFiscal"));
        })) << shownTexts().join(QStringLiteral(" | ")).toStdString();
        // Messages of the activation are dropped; tests that count boxes start from none.
        ui::MessageBoxScript::clear();
        return TGrRotinaFiscal::instance()->routines();
    }
    TMenuFiscalPAF& menu()
    {
        // The window is created at the first use and kept, so repeated calls in a test reach the
        // same one. After a change of printer menu_ must be reset.
        if (!menu_) {
            menu_ = std::make_unique<TMenuFiscalPAF>(h());
            // The unique_ptr owns the window. If closing it deleted it too, the pointer would
            // later free it a second time.
            menu_->setAttribute(Qt::WA_DeleteOnClose, false);
            // Brings the window to its main panel, from which the tests start.
            menu_->BtnSaidaParcialClick();
        }
        return *menu_;
    }
    // Gives each row as the operation, a bar and the last line of its detail, for example
    // Fiscal|Leitura X. The order is that of writing.
    QStringList auditRows()
    {
        return serverRows(QStringLiteral("select concat(Operacao,'|',substring_index(Detalhe, '\\n', -1)) x from %1.%2 order by recno")
                              .arg(db, h().auditLog().auditTableName()));
    }
    QString txt(const QString& name) { return h().inProgramFolder(QStringLiteral("txt/") + name); }
    // Fills %1 with the database. Callers replace %2 and %3 beforehand, as arg() fills just the
    // lowest marker.
    void sql(const QString& statement) { ASSERT_TRUE(serverExec(statement.arg(db))) << statement.toStdString(); }

    std::unique_ptr<TMenuFiscalPAF> menu_;
};

// ==================================================================== the screen

TEST_F(MenuFiscal, TheMainPanelHoldsTheFifteenButtonsAndEscReturnsFromEveryPanelCentred)
{
    // With no printer configured the menu still has to open and change its panels.
    h().setSetting(QStringLiteral("ImpressoraFiscal"), QString());
    TMenuFiscalPAF& m = menu();
    m.show();
    EXPECT_EQ(m.windowTitle(), QStringLiteral("Menu Fiscal"));
    QStringList captions;
    for (QPushButton* b : {m.BtnPafLmfc, m.BtnPafEspelhoMFD, m.BtnPafLeituraX, m.Button1, m.Button2, m.BtMovimentoECF,
                           m.Button4, m.BtnRelDav, m.BtnTransferencia, m.BtnMesas, m.BtnEncerrante, m.BtnPafLmfs,
                           m.Button14, m.BtnIdentificacaoPaf, m.BtnAbastecimentoPendente})
        captions << b->text();
    EXPECT_EQ(captions.size(), 15);
    EXPECT_EQ(captions.first(), QStringLiteral(">>>     LMFC     <<<"));
    EXPECT_EQ(captions[2], QStringLiteral(">>>     LX     <<<<"));
    EXPECT_EQ(captions.last(), QStringLiteral(">>>  Abastecimentos Pendentes   <<<"));
    // Lets the pending events run, so the window is painted before its picture is kept.
    QTest::qWait(20);
    keepPicture(&m, QStringLiteral("menufiscal_main.png"));

    // The area without task bars, against which the position of the window is measured further
    // down.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        // The transfer and the tables button lead to the same panel, so it appears twice.
        QPushButton* button;
        QFrame* panel;
    } cases[] = {{m.BtnPafLmfc, m.PnMemoriaFiscal},    {m.BtnPafEspelhoMFD, m.PnEspelhoMFD},
                 {m.BtMovimentoECF, m.PnRelMovimento}, {m.Button4, m.PnFormaPagamento},
                 {m.BtnRelDav, m.pnRelGerencialDavEmitidos}, {m.BtnTransferencia, m.PnRestaurante},
                 {m.BtnMesas, m.PnRestaurante},        {m.Button14, m.PnMFD}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel->objectName().toStdString());
        press(c.button);
        EXPECT_TRUE(c.panel->isVisible());
        EXPECT_FALSE(m.PnCupom->isVisible());
        // The window shrinks or grows to the panel shown, which is why it has to be centred again
        // on return.
        EXPECT_EQ(m.size(), c.panel->size());
        // Just the fields with a four-digit year are compared with today(); the mask tells them
        // from those with a short year, which hold a different text.
        for (QLineEdit* e : c.panel->findChildren<QLineEdit*>())
            if (e->inputMask().startsWith(QStringLiteral("99/99/9999"))) {
                EXPECT_EQ(e->text(), today());
            }
        if (c.panel == m.PnMemoriaFiscal)
            keepPicture(&m, QStringLiteral("menufiscal_memoria.png"));
        // Esc is sent to the window and not to a field, and leads back to the main panel.
        QTest::keyClick(&m, Qt::Key_Escape);
        EXPECT_TRUE(m.PnCupom->isVisible());
        EXPECT_FALSE(c.panel->isVisible());
        EXPECT_EQ(m.size(), m.PnCupom->size());
        // Half of the free width on each side, counted from the left edge of the area, which need
        // not be zero.
        EXPECT_EQ(m.x(), area.left() + (area.width() - m.width()) / 2);
        EXPECT_EQ(m.y(), area.top() + (area.height() - m.height()) / 2);
    }
    EXPECT_TRUE(shownTexts().isEmpty());
    // Esc on the main panel closes the menu.
    QTest::keyClick(&m, Qt::Key_Escape);
    // The window is closed but still exists, because deletion on close was switched off in menu().
    EXPECT_FALSE(m.isVisible());
}

TEST_F(MenuFiscal, LmfcAndLmfsSetTheCompleteFlagAndGreyIt)
{
    TMenuFiscalPAF& m = menu();
    m.show();
    // The third round repeats the first, to show that the flag is set again after the simple
    // reading has cleared it.
    for (bool complete : {true, false, true}) {
        press(complete ? m.BtnPafLmfc : m.BtnPafLmfs);
        // Each press starts on the tab for dates.
        EXPECT_EQ(m.Memoria->currentWidget(), m.MemoriaData);
        for (QCheckBox* c : {m.chkCompletaData, m.chkCompletaReducao}) {
            EXPECT_EQ(c->isChecked(), complete);
            // The button pressed decides between complete and simple, so the box shows the choice
            // but does not let the user change it.
            EXPECT_FALSE(c->isEnabled());
        }
        EXPECT_TRUE(m.CkSerialDataArquivo->isEnabled());
        m.BtnSaidaParcialClick();
    }
}

TEST_F(MenuFiscal, TheMfdFileIsRefusedOnDarumaAndTheRestaurantEnterRunsTheLastButtonsReport)
{
    loginWith(QStringLiteral("Daruma FS600"));
    TMenuFiscalPAF& m = menu();
    m.show();
    // The button is refused before its panel opens: one message, and the main panel stays.
    press(m.Button14);
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    EXPECT_EQ(ui::MessageBoxScript::shown()[0].text, u("Função não suportada pelo Modelo de ECF utilizado"));
    EXPECT_EQ(ui::MessageBoxScript::shown()[0].caption, u("Função não suportada"));
    EXPECT_TRUE(m.PnCupom->isVisible());

    // Table 05 holds sale 77, and two of its lines came from tables 03 and 02. The report has to
    // join both tables by the sale's number.
    sql(QStringLiteral("insert into %1.mesas (mesa, abertura, numerovenda) values ('05', '12:00', '77')"));
    sql(QStringLiteral("insert into %1.vendadet (numero, codigo, qtde, mesaorigem, total) values "
                       "('77', 'CAFE', 2, '03', 1234.5), ('77', 'PAO', 1, '02', 3)"));
    // The same panel is first opened for the tables report and left again, so a remembered report
    // would show when the panel is used for the transfer.
    press(m.BtnMesas);
    QTest::keyClick(&m, Qt::Key_Escape);
    press(m.BtnTransferencia);
    press(m.RestauranteSiga);
    // Each line of the sale gives two lines of text, its tables and its product. The total 1234,5
    // is written as 1.234,50.
    EXPECT_EQ(h().MemoApoio,
              (QStringList{QStringLiteral(" "), QStringLiteral("         TRANSFERENCIA ENTRE MESAS            "),
                           QStringLiteral(" "), QStringLiteral("Mesa Origem:03   Mesa Destino:05"),
                           QStringLiteral("Codigo:CAFE   Qtde:2   Total:1.234,50"),
                           QStringLiteral("Mesa Origem:02   Mesa Destino:05"), QStringLiteral("Codigo:PAO   Qtde:1   Total:3,00"),
                           QStringLiteral(" "), QStringLiteral("**********************************************"),
                           QStringLiteral(" ")}));
    // One library call for each of the ten lines.
    EXPECT_EQ(argsOf(QStringLiteral("Daruma_FI_RelatorioGerencial")).size(), 10u);
}

// ==================================================================== X reading

TEST_F(MenuFiscal, TheXReadingPrintsClearsTheLastSaleAndIsAudited)
{
    loginWith(QStringLiteral("Bematech - MP2100 TH FI"));
    h().setSetting(QStringLiteral("LastBuy"), QStringLiteral("123"));
    TMenuFiscalPAF& m = menu();
    // Answered with no, the reading must leave both the audit and the last sale as they were.
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));
    // The slot is called under the guard, so that an abort after the refusal ends here and not in
    // the test.
    ui::runGuarded([&] { m.BtnPafLeituraXClick(); });
    EXPECT_TRUE(auditRows().isEmpty());
    EXPECT_EQ(h().setting(QStringLiteral("LastBuy")), QStringLiteral("123"));

    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    press(m.BtnPafLeituraX);
    EXPECT_EQ(ui::MessageBoxScript::shown().back().text, u("Ana, Deseja Imprimir Leitura X ?"));
    EXPECT_EQ(ui::MessageBoxScript::shown().back().caption, u("Responda-me"));
    EXPECT_EQ(callsOf(ecf::simulator().callsPath(), QStringLiteral("Bematech_FI_LeituraX")).size(), 1u);
    // The journal shows that the printer made the reading, beyond the call being logged.
    EXPECT_TRUE(QString::fromUtf8(fileBytes(ecf::simulator().journalPath())).contains(QStringLiteral("LEITURA X")));
    // The remembered sale is emptied once the reading has been printed.
    EXPECT_TRUE(h().setting(QStringLiteral("LastBuy")).isEmpty());
    EXPECT_EQ(auditRows(), QStringList{QStringLiteral("Fiscal|Leitura X")});
}

TEST_F(MenuFiscal, TheXReadingOfTheOtherLibrariesKeepsItsOwnAnswers)
{
    // Schalter: a library code is shown and the reading is audited all the same.
    loginWith(QStringLiteral("Schalter 5SFI 1E"));
    // The library answers 5 on the next reading.
    faults([](ecf::Faults& f) { f.fails.push_back({QStringLiteral("ecfLeituraX"), 1, 5, 0}); });
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    ui::runGuarded([&] { menu().BtnPafLeituraXClick(); });
    EXPECT_EQ(shownTexts().last(), QStringLiteral("Retorno Emitindo Leitura (X): 5"));
    // An error of the library is told apart from a question by the colour of the box.
    EXPECT_EQ(ui::MessageBoxScript::shown().back().colour, ui::clRed);
    EXPECT_EQ(auditRows(), QStringList{QStringLiteral("Fiscal|Leitura X")});

    // MP20-FI: its own routine, then the family's driver.
    delete TGrRotinaFiscal::instance();
    menu_.reset();
    // The first reading left its row, which would otherwise be counted with that of the second
    // printer.
    serverExec(QStringLiteral("delete from %1.%2").arg(db, h().auditLog().auditTableName()));
    loginWith(QStringLiteral("Bematech - MP20-FI"));
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    ui::runGuarded([&] { menu().BtnPafLeituraXClick(); });
    QStringList readings;
    // The log holds other calls too. A reading is known by its name or, for the function that
    // formats raw commands, by its first argument.
    for (const QJsonObject& call : callsOf(ecf::simulator().callsPath())) {
        const QString fn = call[QStringLiteral("fn")].toString();
        if (fn.contains(QStringLiteral("LeituraX")) || argsOf(call).value(0) == QStringLiteral("\x1b|06|\x1b"))
            readings << fn;
    }
    // Both ways are used, in this order, yet there is one audit row for the two.
    EXPECT_EQ(readings, (QStringList{QStringLiteral("FormataTX"), QStringLiteral("Bematech_FI_LeituraX")}));
    EXPECT_EQ(auditRows(), QStringList{QStringLiteral("Fiscal|Leitura X")});
}

// ==================================================================== fiscal memory

TEST_F(MenuFiscal, ADarumaFileReadingIsCompletedAndSignedOrRefused)
{
    const QString keyFile = h().inProgramFolder(QStringLiteral("daruma.key"));
    // The key has to be in the program folder before the reading, since the file is signed with
    // it.
    ASSERT_TRUE(ecf::writeSigningKey(keyFile));
    // The firmware is given explicitly here, as the second argument of the login.
    loginWith(QStringLiteral("Daruma FS600"), QStringLiteral("010500"));
    TMenuFiscalPAF& m = menu();
    press(m.BtnPafLmfc);
    m.InicioMemoria->setText(today());
    m.FimMemoria->setText(today());
    // Sends the reading to a file instead of to the paper.
    m.CkSerialDataArquivo->setChecked(true);
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    press(m.enterOf(m.PnMemoriaFiscal));
    // The complete kind is set as an option of the library before the reading: the LMFC button
    // gives "1".
    EXPECT_EQ(argsOf(QStringLiteral("Daruma_Registry_MFD_LeituraMFCompleta")), std::vector<QStringList>{{"1"}});
    const QByteArray signedFile = fileBytes(txt(QStringLiteral("LMFC.txt")));
    ASSERT_FALSE(signedFile.isEmpty());
    // The last record takes 2 + 256 + 3 characters: CR LF, the digits and EAD. The rest is the
    // text that was signed.
    const QByteArray body = signedFile.left(signedFile.size() - 2 - 256 - 3);
    // The record follows the text directly, so neither a line end nor a space may be left before
    // it; one that slipped in would also be signed.
    EXPECT_FALSE(body.endsWith('\n'));
    EXPECT_FALSE(body.endsWith(' '));
    EXPECT_TRUE(body.contains("\r\n"));
    EXPECT_TRUE(signatureVerifies(signedFile, keyFile));
    EXPECT_EQ(shownTexts().last(), u("Arquivo (LMFC.txt) Gerado na Pasta (") +
                                       QDir::toNativeSeparators(h().programFolder()) + u("\\Txt)"));
    // The window is not shown in this test, so isVisible would be false for each panel. isHidden
    // tells whether the panel itself was put away.
    EXPECT_FALSE(m.PnCupom->isHidden());

    // The library answering 0: the message and no file.
    QFile::remove(txt(QStringLiteral("LMFC.txt")));
    // The function answers 0 once, which the driver has to take as a failure.
    faults([](ecf::Faults& f) {
        f.fails.push_back({QStringLiteral("Daruma_FI_LeituraMemoriaFiscalSerialData"), 1, 0, 0});
    });
    // The menu went back to its main panel after the first file, so the panel is opened and the
    // box set again.
    press(m.BtnPafLmfc);
    m.CkSerialDataArquivo->setChecked(true);
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    ui::runGuarded([&] { m.MemoriaFiscalSigaClick(true); });
    EXPECT_EQ(shownTexts().last(), QStringLiteral("Ocorreu um erro ao gerar o arquivo na ECF"));
    // The file of the first run was removed above, so its absence shows that the failed reading
    // wrote none.
    EXPECT_FALSE(QFile::exists(txt(QStringLiteral("LMFC.txt"))));
}

TEST_F(MenuFiscal, TheFiscalMemoryRefusalsAndTheAutomaticRun)
{
    loginWith(QStringLiteral("Urano 1EFC"));
    TMenuFiscalPAF& m = menu();
    // By reduction to a file: refused.
    press(m.BtnPafLmfc);
    m.Memoria->setCurrentWidget(m.MemoriaReducao);
    m.CkReducaoSerialArquivo->setChecked(true);
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    // The guard returns false when the action was aborted, and true when it ran to its end, as in
    // the printed reading below.
    EXPECT_FALSE(ui::runGuarded([&] { m.MemoriaFiscalSigaClick(true); }));
    EXPECT_EQ(shownTexts().last(), u("Função não suportada pelo modelo de ECF utilizado"));
    // Printed: the library's reading of kind "1".
    m.CkReducaoSerialArquivo->setChecked(false);
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    EXPECT_TRUE(ui::runGuarded([&] { m.MemoriaFiscalSigaClick(true); }));
    // The range is the one the panel offers, 1 to 50, written with four digits.
    EXPECT_EQ(argsOf(QStringLiteral("LeituraMF")),
              (std::vector<QStringList>{{"1", "0001", "0050", "0"}}));
    // An impossible start date.
    press(m.BtnPafLmfc);
    // February has no day 31. The date is refused with its own message, and no answer is queued
    // for this step.
    m.InicioMemoria->setText(QStringLiteral("31/02/2009"));
    EXPECT_FALSE(ui::runGuarded([&] { m.MemoriaFiscalSigaClick(true); }));
    EXPECT_EQ(shownTexts().last(), u("Ana a data Início da Memória Fiscal está Incorreta, por favor Verifique."));

    // The monthly run asks nothing, reads by date and marks the month.
    ui::MessageBoxScript::clear();
    // The reading by reduction printed above does not mark the month; just the run by date does.
    EXPECT_FALSE(MemoriaFiscalDoMesFeita(h(), ecf::simulator().state().serial));
    EXPECT_TRUE(MemoriaFiscalMensal(h()));
    // The run has no cashier before it, so it may not show any box.
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
    const QStringList audit = auditRows();
    ASSERT_FALSE(audit.isEmpty());
    EXPECT_TRUE(audit.last().startsWith(u("Memória Fiscal|Relatório de Memória Fiscal por data de ")));
    // The entry ends with the serial, so the mark belongs to one printer and not to the whole
    // program.
    EXPECT_TRUE(audit.last().endsWith(ecf::simulator().state().serial));
    // The kind "0" is the reading by date, in contrast to the "1" of the reductions above.
    EXPECT_EQ(argsOf(QStringLiteral("LeituraMF")).back().first(), QStringLiteral("0"));
    EXPECT_TRUE(MemoriaFiscalDoMesFeita(h(), ecf::simulator().state().serial));
    // A month already marked is not read a second time: the answer is false and nothing is run.
    EXPECT_FALSE(MemoriaFiscalMensal(h()));
    // The unaccented spelling counts as well.
    serverExec(QStringLiteral("update %1.%2 set Operacao='Memoria Fiscal'").arg(db, h().auditLog().auditTableName()));
    EXPECT_TRUE(MemoriaFiscalDoMesFeita(h(), ecf::simulator().state().serial));
}

// A monthly reading the printer refuses (a coupon left open on it) marks no
// month as read: the next reduction's monthly run tries it again, and the
// reading that prints marks the month.
TEST_F(MenuFiscal, AMonthlyReadingThePrinterRefusesIsTriedAgain)
{
    for (const char* model : {"Bematech - MP2100 TH FI", "Bematech - MP20-FI", "Daruma FS600", "Sweda IF ST200",
                              "Urano 1EFC", "Epson TM-T81FII", "Elgin FIT", "Elgin ECF IF 500 1E", "Schalter 5SFI 1E"}) {
        SCOPED_TRACE(model);
        // Marks of the model before would otherwise count for this one.
        serverExec(QStringLiteral("delete from %1.%2").arg(db, h().auditLog().auditTableName()));
        // The serial is kept as a copy, because the singleton that holds it is deleted at the end
        // of the round.
        const QString serial = loginWith(QLatin1String(model)).state().SerieFiscal;
        ASSERT_FALSE(serial.trimmed().isEmpty());
        // The coupon is opened on the printer itself and not through the driver, so the refusal
        // has to come from the printer.
        ASSERT_TRUE(ecf::simulator().openCoupon({}, {}, {}).ok());
        // True says that the run was made, not that the reading was printed; the next check is the
        // one that tells the two apart.
        EXPECT_TRUE(MemoriaFiscalMensal(h()));
        EXPECT_FALSE(MemoriaFiscalDoMesFeita(h(), serial)) << auditRows().join(u'|').toStdString();
        ASSERT_TRUE(ecf::simulator().cancelCoupon().ok());
        // The month is still unmarked, so the second call reads again, now without a coupon in the
        // way.
        EXPECT_TRUE(MemoriaFiscalMensal(h()));
        EXPECT_TRUE(MemoriaFiscalDoMesFeita(h(), serial)) << shownTexts().join(u'|').toStdString();
        // The next round needs a driver of another class, so the routines of this one are removed
        // before the next login.
        delete TGrRotinaFiscal::instance();
    }
}

TEST_F(MenuFiscal, UranoFitReductionNumbersMustBeWhole)
{
    loginWith(QStringLiteral("Urano FIT"));
    TMenuFiscalPAF& m = menu();
    press(m.BtnPafLmfs);
    m.Memoria->setCurrentWidget(m.MemoriaReducao);
    // The text is no whole number; it must be refused and not read as 1.
    m.InicioReducao->setText(QStringLiteral("1a"));
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    EXPECT_FALSE(ui::runGuarded([&] { m.MemoriaFiscalSigaClick(true); }));
    EXPECT_EQ(ui::MessageBoxScript::shown().back().colour, ui::clRed);
    // The message repeats the text as typed, so the cashier can see which entry is meant.
    EXPECT_TRUE(shownTexts().last().contains(QStringLiteral("1a")));
}

TEST_F(MenuFiscal, TheMirrorAndTheMfdFileComeFromTheLibrariesFiles)
{
    // Daruma, by COO: the library's return file completed as EspelhoCoo.txt.
    loginWith(QStringLiteral("Daruma FS600"));
    TMenuFiscalPAF& m = menu();
    press(m.BtnPafEspelhoMFD);
    // This panel writes its dates with a two-digit year, unlike the other panels.
    EXPECT_EQ(m.edtDataInicioEspMFD->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yy")));
    // Switches from the dates to the numbers; the range offered is 1 to 50 and is sent with six
    // digits.
    m.EspelhoMfd->setCurrentWidget(m.EspelhoMfdReducao);
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    press(m.enterOf(m.PnEspelhoMFD));
    EXPECT_EQ(argsOf(QStringLiteral("Daruma_FIMFD_DownloadDaMFD")), (std::vector<QStringList>{{"000001", "000050"}}));
    EXPECT_TRUE(fileBytes(txt(QStringLiteral("EspelhoCoo.txt"))).contains("EAD"));
    EXPECT_EQ(shownTexts().last(), u("Arquivo (EspelhoCoo.txt) Gerado no Diretório (") +
                                       QDir::toNativeSeparators(h().programFolder()) + u("\\Txt)"));
    EXPECT_FALSE(m.PnCupom->isHidden());

    // The family "03": the register-E file of the library, moved into Txt and left unsigned.
    delete TGrRotinaFiscal::instance();
    // The old window belongs to the routines just deleted, so both are made anew for the next
    // printer.
    menu_.reset();
    // The driver goes on from a library call that answered.
    loginWith(QStringLiteral("Bematech - MP2100 TH FI")).state().RetornoFiscal = 1;
    TMenuFiscalPAF& b = menu();
    // On this family the button does open its panel, while the Daruma refuses it.
    press(b.Button14);
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    press(b.enterOf(b.PnMFD));
    EXPECT_EQ(shownTexts().last(), u("Arquivo (ArquivoMFD-PAF.txt) Gerado no Diretório (") +
                                       QDir::toNativeSeparators(h().programFolder()) + u("\\Txt)"))
        << shownTexts().join(QStringLiteral(" | ")).toStdString();
    const QByteArray mfd = fileBytes(txt(QStringLiteral("ArquivoMFD-PAF.txt")));
    EXPECT_FALSE(mfd.isEmpty());
    // The closing line end of the library's file is taken off in the move.
    EXPECT_FALSE(mfd.endsWith('\n'));
    EXPECT_FALSE(mfd.contains("EAD"));
    // The file is moved and not copied: nothing may stay at the place where the library wrote it.
    // The path is mapped to the one used on this system.
    EXPECT_FALSE(QFile::exists(os::mapWindowsPath(QStringLiteral("C:\\ArquivoMFD-PAF.txt"))));
    // After this file the menu stays on its panel and does not return to the main one.
    EXPECT_FALSE(b.PnMFD->isHidden());
    // A mirror on that family is refused.
    press(b.BtnPafEspelhoMFD);
    // The question still comes first, so it is answered before the refusal appears.
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    press(b.enterOf(b.PnEspelhoMFD));
    EXPECT_EQ(shownTexts().last(), u("Função não suportada pelo modelo de ECF utilizado"));
}

// ==================================================================== movement file

TEST_F(MenuFiscal, TheMovementFileHoldsItsRecordsInOrderAtTheirWidths)
{
    loginWith(QStringLiteral("Bematech - MP2100 TH FI"));
    // The database takes dates as yyyy-MM-dd.
    const QString day = QDate::currentDate().toString(Qt::ISODate);
    // This printer's reduction of the day, another till's printer's, which
    // is not this file's, and one of an earlier capture naming no printer,
    // which gives way to this printer's own.
    sql(QStringLiteral("insert into %1.sint60a (emissao, datamovimento, emissaohora, numero_usuario, ContadorZ, "
                       "PrimeiroCupom, ultimocupom, vendabruta, desc_issqn, NumeroFabricacao, mf_adicional, modelo_ecf, "
                       "TotalizadorGeral) values ('%2', '%2', '09:00:00', '1', '77', '1', '9', 99, 'N', 'OUTRA', "
                       "'', 'MP-2100', 5000), ('%2', '%2', '09:30:00', '1', '66', '1', '9', 88, 'N', '', "
                       "'', 'MP-2100', 4000), ('%2', '%2', '10:20:30', '1', '12', '100', '120', 12.5, 'N', '%3', "
                       "'', 'MP-2100', 1000)")
            .replace(QStringLiteral("%2"), day)
            .replace(QStringLiteral("%3"), ecf::simulator().state().serial));
    // The customer has no cgc, so the cpf is used: its digits without the signs, filled with zeros
    // to 14.
    sql(QStringLiteral("insert into %1.cliente (fantasia, cgc, cpf) values ('JOAO', '', '123.456.789-09')"));
    // Three sales for three cases: a normal one, one of type C that counts as cancelled and whose
    // customer is not registered, and one of type 2, which gives no record.
    sql(QStringLiteral("insert into %1.venda (numero, tipo, data, emissao, NumeroFabricacao, coo, ccf_cvc_cbp, total, "
                       "descontototal, acrescimototal, cliente) values ('1', '1', '%2', '%2', '%3', '101', '5', 12.5, "
                       "0, 0, 'JOAO'), ('2', 'C', '%2', '%2', '%3', '102', '6', 20, 1, 0, 'NINGUEM'), ('3', '2', "
                       "'%2', '%2', '%3', '103', '7', 9, 0, 0, '')")
            .replace(QStringLiteral("%2"), day)
            .replace(QStringLiteral("%3"), ecf::simulator().state().serial));
    // Two lines for each of the first two sales, which make the four R05 records.
    sql(QStringLiteral("insert into %1.vendadet (numero, codigo, descricao, qtde, unidade, precovenda) values "
                       "('1', 'A', 'Arroz', 1, 'UN', 5), ('1', 'B', 'Feijao', 1, 'UN', 7.5), ('2', 'C', 'Cafe', 2, "
                       "'KG', 10), ('2', 'D', 'Acucar', 1, 'UN', 1)"));
    // One payment for the first coupon; it leads to one R06 and one R07 record.
    sql(QStringLiteral("insert into %1.caixapaf (NumeroFabricacao, coo, ccf, gnf, grg, cdc, denominacao, "
                       "dataemissao, DataHoraEmissao, formapagamento, valor) values ('%3', '101', '5', '0', '0', '0', "
                       "'CM', '%2', '%2 10:20:30', 'DINHEIRO', 12.5)")
            .replace(QStringLiteral("%2"), day)
            .replace(QStringLiteral("%3"), ecf::simulator().state().serial));
    TMenuFiscalPAF& m = menu();
    press(m.BtMovimentoECF);
    press(m.enterOf(m.PnRelMovimento));
    const QString name = m.movementFileName();
    EXPECT_TRUE(name.startsWith(QStringLiteral("bemate")));
    const QStringList recs = records(txt(name));
    QStringList kinds;
    QList<int> widths;
    // The first three characters name the record, and its length is fixed for each kind.
    for (const QString& r : recs) {
        kinds << r.left(3);
        widths << int(r.size());
    }
    // The records are grouped by kind and not by sale: both R04 come before the first R05. A
    // single R02 shows that the other two reductions were left out.
    EXPECT_EQ(kinds, (QStringList{"R01", "R02", "R03", "R04", "R04", "R05", "R05", "R05", "R05", "R06", "R07"}));
    EXPECT_EQ(widths, (QList<int>{310, 101, 72, 191, 191, 268, 268, 268, 268, 86, 106}));
    EXPECT_FALSE(fileBytes(txt(name)).endsWith('\n'));
    // 12,50 in cents. The other reductions of the day hold 99 and 88, so this value also tells
    // which one was taken.
    EXPECT_EQ(recs[1].mid(86, 14), QStringLiteral("00000000001250"));
    // The grand total of 1000,00 in cents, with 13 digits.
    EXPECT_EQ(recs[2].right(13), QStringLiteral("0000000100000"));
    EXPECT_EQ(recs[3].mid(108, 14), QStringLiteral("00000000001250"));
    EXPECT_EQ(recs[3].mid(122, 1), QStringLiteral("N"));
    EXPECT_EQ(recs[3].mid(177, 14), QStringLiteral("00012345678909"));
    // The sale of type C is marked with S in the column where the first sale has N.
    EXPECT_EQ(recs[4].mid(122, 1), QStringLiteral("S"));
    // The discount of 1,00, in cents.
    EXPECT_EQ(recs[4].mid(80, 13), QStringLiteral("0000000000100"));
    // A customer who is not found gives zeros, so the record keeps its width.
    EXPECT_EQ(recs[4].mid(177, 14), QString(14, QLatin1Char('0')));
    EXPECT_EQ(recs[10].mid(79, 13), QStringLiteral("0000000001250"));
    EXPECT_EQ(shownTexts().last(), u("Arquivo (") + name + u(") Gerado na pasta (") +
                                       QDir::toNativeSeparators(h().programFolder()) + u("\\Txt)"));
    // The working file is built in the program folder.
    EXPECT_TRUE(QFile::exists(h().inProgramFolder(QStringLiteral("Movimento.txt"))));

    // A period without data: the header alone.
    m.DtInicioArqEletMovimento->setText(QStringLiteral("01/01/2001"));
    // The name of the file comes from the working date and not from the period, so this run
    // replaces the file written above.
    m.DtFinalArqEletMovimento->setText(QStringLiteral("02/01/2001"));
    EXPECT_TRUE(ui::runGuarded([&] { m.ArqEletMovimentoSigaClick(); }));
    EXPECT_EQ(records(txt(name)).size(), 1);
}

// The movement file is this printer's: its reduction's time written as
// hhmmss, a sale of another printer left out, and each coupon's items those
// of its own company's sale of that number.
TEST_F(MenuFiscal, TheMovementFileHoldsThePrintersSalesEachWithItsOwnLines)
{
    loginWith(QStringLiteral("Bematech - MP2100 TH FI"));
    const QString day = QDate::currentDate().toString(Qt::ISODate);
    const QString serial = ecf::simulator().state().serial;
    // Takes the statement by value, since replace changes it. The literals passed in stay as they
    // are.
    const auto withDay = [&](QString statement) {
        sql(statement.replace(QStringLiteral("%2"), day).replace(QStringLiteral("%3"), serial));
    };
    // The time is stored without seconds; the file must still have six digits, 143500.
    withDay(QStringLiteral("insert into %1.sint60a (emissao, datamovimento, emissaohora, ContadorZ, NumeroFabricacao) "
                           "values ('%2', '%2', '14:35', '12', '%3')"));
    // Two companies each have a sale 7, on this printer but with different coupons. Sale 8 belongs
    // to another printer.
    withDay(QStringLiteral("insert into %1.venda (empresa, numero, tipo, data, emissao, NumeroFabricacao, coo, "
                           "ccf_cvc_cbp, total, descontototal, acrescimototal) values ('01', '7', '1', '%2', '%2', '%3', "
                           "'101', '5', 12.5, 0, 0), ('02', '7', '1', '%2', '%2', '%3', '102', '6', 30, 0, 0), ('01', "
                           "'8', '1', '%2', '%2', 'OUTRA', '201', '9', 4, 0, 0)"));
    // Number 7 appears under both companies, so joining by number alone would give each coupon the
    // lines of the other as well.
    withDay(QStringLiteral("insert into %1.vendadet (empresa, numero, codigo, descricao, qtde, unidade, precovenda) "
                           "values ('01', '7', 'A', 'Arroz', 1, 'UN', 12.5), ('02', '7', 'B', 'Feijao', 1, 'UN', 30), "
                           "('01', '8', 'C', 'Cafe', 1, 'UN', 4)"));
    TMenuFiscalPAF& m = menu();
    press(m.BtMovimentoECF);
    press(m.enterOf(m.PnRelMovimento));
    const QStringList recs = records(txt(m.movementFileName()));
    QStringList kinds, items;
    for (const QString& r : recs) {
        kinds << r.left(3);
        // Takes the coupon number and the product code out of the record, for example 000101/A.
        if (r.startsWith(QStringLiteral("R05")))
            items << r.mid(46, 6) + u'/' + r.mid(61, 14).trimmed();
    }
    // There is no payment row in this test, so the file ends with the items.
    EXPECT_EQ(kinds, (QStringList{"R01", "R02", "R03", "R04", "R04", "R05", "R05"}));
    ASSERT_GE(recs.size(), 2);
    EXPECT_EQ(recs[1].mid(80, 6), QStringLiteral("143500"));
    // One line for each coupon, each from its own company, and nothing of product C.
    EXPECT_EQ(items, (QStringList{QStringLiteral("000101/A"), QStringLiteral("000102/B")}));
}

TEST_F(MenuFiscal, TheMovementFileIsNamedByPrefixSerialAndWorkingDate)
{
    FrontRoutines& front = loginWith(QStringLiteral("Bematech - MP2100 TH FI"));
    // Set after the login, which fills this field with the printer's own serial.
    front.state().SerieFiscal = QStringLiteral("ABCDEFGHIJKL");
    h().setSetting(QStringLiteral("DataDisplay"), QStringLiteral("18/08/2009"));
    // The twelve characters of the serial are filled with zeros to 14, between the prefix and the
    // date as ddMMyyyy.
    EXPECT_EQ(menu().movementFileName(), QStringLiteral("bemate00ABCDEFGHIJKL18082009.txt"));
}

// ==================================================================== product, stock and DAV files

TEST_F(MenuFiscal, TheProductAndStockFilesListTheActiveProducts)
{
    // The quote in the company's name has to vanish from the file, and the accented letter has to
    // be made a capital like the others.
    sql(QStringLiteral("insert into %1.configgr (CNPJEmpresa, InscricaoEstadualEmpresa, RazaoSocial, InscricaoMunicipal) "
                       "values ('12.345.678/0001-95', 'ISENTO', 'd''Ávila Ltda', '')"));
    // Code 18 carries 17 per cent here, so the file must take the rate from this column and not
    // from the name of the code.
    sql(QStringLiteral("update %1.tributo set Icms=17 where codigo='18'"));
    // Six products, of which three are listed: the service charge, the cover charge and the
    // inactive one are left out. The three differ in how they are taxed.
    sql(QStringLiteral("insert into %1.estoque (codigo, descricao, PrecoVenda, unidade, CobrarIcms, "
                       "CobrarIcmsSubstituicao, tributaria, saldo, Ativo) values "
                       "('A1', 'Arroz', 12.34, 'UN', 'T', 'N', '18', -12.5, 'S'), "
                       "('B2', 'Feijao', 1, 'KG', 'T', 'T', '18', 3, 'S'), "
                       "('C3', 'Sal', 1, 'UN', 'N', 'N', '99', 0, 'S'), "
                       "('TXSERVICO', 'Taxa', 1, 'UN', 'N', 'N', '', 0, 'S'), "
                       "('COUVERT', 'Couvert', 1, 'UN', 'N', 'N', '', 0, 'S'), "
                       "('Z9', 'Inativo', 1, 'UN', 'N', 'N', '', 0, 'N')"));
    TMenuFiscalPAF& m = menu();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    press(m.Button1);
    const QStringList p = records(txt(QStringLiteral("PRODUTO.txt")));
    // The header, three products and the closing record.
    ASSERT_EQ(p.size(), 5);
    EXPECT_EQ(p[0].size(), 94);
    EXPECT_EQ(p[0].mid(44).trimmed(), u("DÁVILA LTDA"));
    // The length in bytes equals that in characters. In UTF-8 the accented letter would take two
    // bytes and shift the columns behind it.
    EXPECT_EQ(fileBytes(txt(QStringLiteral("PRODUTO.txt"))).split('\r').first().size(), 94);
    EXPECT_EQ(p[0].mid(16, 14), QStringLiteral("ISENTO        "));
    EXPECT_EQ(p[1].size(), 105);
    // T and the rate with two decimals: 17 becomes 1700.
    EXPECT_EQ(p[1].mid(88, 5), QStringLiteral("T1700"));
    EXPECT_EQ(p[1].mid(93, 12), QStringLiteral("000000001234"));
    // The flag for substitution changes the letter to F; the rate stays.
    EXPECT_EQ(p[2].mid(88, 5), QStringLiteral("F1700"));
    EXPECT_EQ(p[3].mid(88, 5), QStringLiteral("I0000"));
    // The closing record counts the products, not the lines of the file.
    EXPECT_EQ(p[4], QStringLiteral("P9") + QStringLiteral("12345678000195") + QStringLiteral("ISENTO        ") +
                        QStringLiteral("000003"));
    EXPECT_EQ(shownTexts().last(), u("Arquivo (PRODUTO.TXT) Gerado no Diretório (") +
                                       QDir::toNativeSeparators(h().programFolder()) + u("\\Txt)"));

    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    press(m.Button2);
    const QStringList e = records(txt(QStringLiteral("ArqProdutoPaf.txt")));
    ASSERT_EQ(e.size(), 5);
    EXPECT_EQ(e[1].size(), 95);
    // The sign takes the first of the nine places: -12,5 becomes -00001250. A positive balance
    // fills all nine with digits.
    EXPECT_EQ(e[1].right(9), QStringLiteral("-00001250"));
    EXPECT_EQ(e[2].right(9), QStringLiteral("000000300"));
    EXPECT_TRUE(e[4].endsWith(QStringLiteral("000003")));
}

// A company name with a quote, a backslash and a path in it selects its own
// products and names files inside the program's Txt folder.
TEST_F(MenuFiscal, TheCompanyFilesQuoteTheNameAndNameTheFileSafely)
{
    const QString company = QStringLiteral("D'Or\\Loja/../x");
    sql(QStringLiteral("insert into %1.configgr (CNPJEmpresa, InscricaoEstadualEmpresa, RazaoSocial, InscricaoMunicipal) "
                       "values ('12.345.678/0001-95', 'ISENTO', 'Loja', '')"));
    // The name is written here as SQL needs it, with the quote and the backslash doubled, so the
    // column holds exactly the text of company.
    sql(QStringLiteral("insert into %1.estoque (codigo, descricao, PrecoVenda, unidade, CobrarIcms, CobrarIcmsSubstituicao, "
                       "tributaria, saldo, Ativo, Empresa) values "
                       "('A1', 'Arroz', 1, 'UN', 'N', 'N', '', 2, 'S', 'D''Or\\\\Loja/../x'), "
                       "('B2', 'Feijao', 1, 'UN', 'N', 'N', '', 3, 'S', 'OUTRA')"));
    h().setSetting(QStringLiteral("EmpresaPadrao"), company);
    TMenuFiscalPAF& m = menu();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    press(m.Button1);
    // The quote, the backslash, the slashes and the dots each become an underscore: /../ gives
    // four of them.
    const QStringList p = records(txt(QStringLiteral("PDD_Or_Loja____x.txt")));
    // The header, one product and the closing record: the product of OUTRA is not listed.
    ASSERT_EQ(p.size(), 3) << qPrintable(shownTexts().join('\n'));
    EXPECT_TRUE(p[1].contains(QStringLiteral("A1"))) << qPrintable(p[1]);
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    press(m.Button2);
    // The stock file uses the same replacement but has its name in capitals.
    EXPECT_EQ(records(txt(QStringLiteral("ESD_OR_LOJA____X.txt"))).size(), 3);
    // With the path left in the name, the two dots would lead back and the file would be called
    // x.txt.
    EXPECT_FALSE(QFile::exists(txt(QStringLiteral("x.txt"))));
}

TEST_F(MenuFiscal, TheDavFileCountsBothTablesAndStopsCleanlyOnABadDate)
{
    loginWith(QStringLiteral("Bematech - MP2100 TH FI"));
    // A quote of type 3 without a coupon, in the table os; the order of type 0 with coupon 123
    // goes into dav.
    sql(QStringLiteral("insert into %1.os (cupomfiscal, numero, data, tipo, total) values ('', '10', '%2', 3, 5.5)")
            .replace(QStringLiteral("%2"), QDate::currentDate().toString(Qt::ISODate)));
    sql(QStringLiteral("insert into %1.dav (cupomfiscal, numero, data, tipo, total) values ('123', '20', '%2', 0, 7)")
            .replace(QStringLiteral("%2"), QDate::currentDate().toString(Qt::ISODate)));
    TMenuFiscalPAF& m = menu();
    press(m.BtnRelDav);
    m.CkDavArquivo->setChecked(true);
    press(m.enterOf(m.pnRelGerencialDavEmitidos));
    const QStringList d = records(txt(QStringLiteral("ArqDavEmitidosPaf.txt")));
    ASSERT_EQ(d.size(), 4);
    EXPECT_EQ(d[1].size(), 149);
    // No coupon is written as six zeros, so the column keeps its width.
    EXPECT_EQ(d[1].mid(84, 6), QStringLiteral("000000"));
    EXPECT_EQ(d[1].mid(111, 30), QStringLiteral("ORCAMENTO").leftJustified(30));
    EXPECT_EQ(d[2].mid(84, 6), QStringLiteral("000123"));
    EXPECT_EQ(d[2].mid(111, 30), QStringLiteral("ORD. DE SERVICO").leftJustified(30));
    EXPECT_EQ(d[3].size(), 36);
    // The count covers the rows of both tables together.
    EXPECT_TRUE(d[3].endsWith(QStringLiteral("000002")));
    // No copy may be left beside the program; the file belongs in the Txt folder alone.
    EXPECT_FALSE(QFile::exists(h().inProgramFolder(QStringLiteral("ArqDavEmitidosPaf.txt"))));

    // A DAV whose date is no date: a message, and no file at all.
    sql(QStringLiteral("insert into %1.dav (cupomfiscal, numero, data, tipo, total) values ('1', '21', '2001-02-30', 0, 7)"));
    press(m.BtnRelDav);
    // The period is opened backwards to 2000, so that the row of 2001 falls into it.
    m.InicioPerDavEmitido->setText(QStringLiteral("01/01/2000"));
    m.CkDavArquivo->setChecked(true);
    press(m.enterOf(m.pnRelGerencialDavEmitidos));
    EXPECT_TRUE(shownTexts().last().contains(QStringLiteral("2001-02-30")));
    // The complete file of the first run has to be gone too, or it could be taken for the result
    // of this one.
    EXPECT_FALSE(QFile::exists(txt(QStringLiteral("ArqDavEmitidosPaf.txt"))));
}

// ==================================================================== management reports

TEST_F(MenuFiscal, PaymentFormsAndDavReportsPrintThroughTheFirstBematechDriverOnTheTwinModel)
{
    loginWith(QStringLiteral("Bematech - MP20-FI 2"));
    const QString day = QDate::currentDate().toString(Qt::ISODate);
    // The serial X is not that of the printer, yet the rows are reported: this report is not
    // limited to one printer. Two cash rows of one day are needed for the sum.
    sql(QStringLiteral("insert into %1.caixapaf (NumeroFabricacao, dataemissao, formapagamento, valor) values "
                       "('X', '%2', 'DINHEIRO', 12.5), ('X', '%2', 'DINHEIRO', 1000), ('X', '%2', 'CARTAO', 3)")
            .replace(QStringLiteral("%2"), day));
    TMenuFiscalPAF& m = menu();
    press(m.Button4);
    press(m.enterOf(m.PnFormaPagamento));
    const QString shortDay = QDate::currentDate().toString(QStringLiteral("dd/MM/yy"));
    // The rows are listed one by one first, with a short date.
    EXPECT_EQ(h().MemoApoio.mid(1, 3),
              (QStringList{QStringLiteral("             MEIOS DE PAGAMENTOS              "), QStringLiteral(" "),
                           QStringLiteral(" DINHEIRO   R$ 12,50     ") + shortDay + QStringLiteral(" ")}));
    // 12,50 + 1000,00 of the same form, summed in the closing part.
    EXPECT_TRUE(h().MemoApoio.contains(QStringLiteral("DINHEIRO             R$ 1.012,50       ")));
    EXPECT_TRUE(h().MemoApoio.contains(QStringLiteral("     TOTALIZACAO DAS FORMAS DE PAGAMENTOS     ")));
    // The twin driver has no report of lines: the family's first driver prints it.
    EXPECT_EQ(argsOf(QStringLiteral("Bematech_FI_AbreRelatorioGerencialMFD")).size(), 1u);
    // The report is opened once and then sends one call for each line.
    EXPECT_EQ(argsOf(QStringLiteral("Bematech_FI_RelatorioGerencial")).size(), size_t(h().MemoApoio.size()));

    // Pending quotes without issued DAVs still print their section.
    sql(QStringLiteral("insert into %1.os (cupomfiscal, numero, data, tipo, total) values ('', '10', '%2', 3, 1234.5)")
            .replace(QStringLiteral("%2"), day));
    press(m.BtnRelDav);
    press(m.enterOf(m.pnRelGerencialDavEmitidos));
    // The lines are replaced and not added to those of the report before.
    EXPECT_EQ(h().MemoApoio, (QStringList{QString(46, QLatin1Char(' ')),
                                          QStringLiteral("                 DAV PENDENTE                 "),
                                          QString(46, QLatin1Char(' ')),
                                          u("10 ") + day + u(" ORÇAMENTO       1.234,50")}));
    // The count covers both reports of this test, one opening each.
    EXPECT_EQ(argsOf(QStringLiteral("Bematech_FI_AbreRelatorioGerencialMFD")).size(), 2u);
}

TEST_F(MenuFiscal, ManagementReportsGoToTheFamilysDriverOrNowhere)
{
    // Open tables: none open gives the closing lines alone, printed.
    loginWith(QStringLiteral("Sweda IF ST200"));
    TMenuFiscalPAF& m = menu();
    // No table is open, so between the heading and the closing lines there is nothing to list, and
    // the heading is left out as well.
    m.BtnMesaAberta();
    EXPECT_EQ(h().MemoApoio, (QStringList{QStringLiteral(" "), QStringLiteral("**********************************************"),
                                          QStringLiteral(" ")}));
    EXPECT_FALSE(callsOf(ecf::simulator().callsPath()).empty());

    // The identification report answered "NAO" prints nothing.
    const size_t before = callsOf(ecf::simulator().callsPath()).size();
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));
    press(m.BtnIdentificacaoPaf);
    EXPECT_EQ(callsOf(ecf::simulator().callsPath()).size(), before);

    // The meter readings, automatic: no question, every nozzle with its tank's material.
    sql(QStringLiteral("insert into %1.bomba (nome, tanque, numerovenda, EncerranteInicial, EncerranteFinal, MarcaLitros) "
                       "values ('B1', 'T1', '9', '100', '150', '50'), ('B2', 'T2', '', '1', '2', '1')"));
    sql(QStringLiteral("insert into %1.tanque (nome, Material) values ('T1', 'GASOLINA')"));
    // Cleared so that the next check sees boxes of the automatic reports alone.
    ui::MessageBoxScript::clear();
    EncerrantesAutomatico(h());
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
    // B2 is listed although its tank is unknown; the place of the material stays blank.
    EXPECT_EQ(h().MemoApoio.mid(3, 2),
              (QStringList{QStringLiteral("Bomba:T1 Bico:B1 GASOLINA  EI:100 EF:150 Vol.:50"),
                           QStringLiteral("Bomba:T2 Bico:B2   EI:1 EF:2 Vol.:1")}));
    AbastecimentoPendenteAutomatico(h());
    // Here the list begins with B1, the nozzle that carries the number of a sale.
    EXPECT_EQ(h().MemoApoio.mid(1, 3), (QStringList{QStringLiteral("            ABASTECIMENTO PENDENTE            "),
                                                    QStringLiteral(" "), QStringLiteral("Bomba:T1 Bico:B1 EI:100 EF:150")}));

    // On an Epson (no family code) nothing reaches the printer.
    delete TGrRotinaFiscal::instance();
    menu_.reset();
    loginWith(QStringLiteral("Epson TM-T81FII"));
    // Counted after the login, whose own calls are not the question here.
    const size_t epsonBefore = callsOf(ecf::simulator().callsPath()).size();
    menu().BtnMesaAberta();
    // The report must end without a call and without an error when the model has no driver for it.
    EXPECT_EQ(callsOf(ecf::simulator().callsPath()).size(), epsonBefore);
}

} // namespace
