// The cashier's fiscal functions panel on the simulated printers, driven by
// its function keys: which keys a model enables, the X and Z readings and the
// cancellation of the last and of the open coupon.
#include "data/genericodb.h"
#include "fiscaltables.h"
#include "couponstops.h"
#include "helpers.h"
#include "fiscal/fiscal_api.h"
#include "fiscal/models.h"
#include "fiscal/panel/pncupom.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/auditlog.h"
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace testing_support;
using namespace fiscal;
using namespace fiscal::internal;
using fiscal_testing::shownTexts;

namespace {

// The printer's paper as text, read again at each call so it includes what was printed since. A
// journal that can't be opened gives an empty string, the same as one with nothing printed.
QString journal()
{
    QFile f(ecf::simulator().journalPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The counter as these tests play it: a sale with items when a test says
// so, the releases recorded and granted as the test says, the capture after
// a reduction the real one unless a test takes it, the sale removed by the
// panel's own removal.
class TestCounter : public PanelDefaults {
public:
    // Takes the fixture's list and flag by reference: a test that sets grant to false halfway
    // changes the answer of the counter already registered, and what authorize() records appears
    // at once in releases. Both must outlive this object.
    TestCounter(shell::HubContext& hub, QStringList& releases, const bool& grant)
        : PanelDefaults(hub), releases_(releases), grant_(grant)
    {
    }
    bool hasItems = false;
    // Counts the calls to LimparDados, so a test can tell that the sale was cleared once and not
    // twice.
    int cleared = 0;
    // Left empty, the real Sintegra60Click runs and writes to the database. A test sets it to
    // count captures, or to take the capture out of what it checks.
    std::function<bool()> capture;

    bool saleHasItems() override { return hasItems; }
    void LimparDados() override { ++cleared; }
    void SangriaTelaClick(QWidget*) override {}
    void VerificaPreVendaPendentes() override {}
    void AdminCancTEFClick() override {}
    bool Sintegra60Click() override { return capture ? capture() : fiscal::Sintegra60Click(hub_); }
    // Records the question as caption|detail before answering, so a refused release is listed just
    // like a granted one. An empty list therefore means that the key stopped before asking.
    bool authorize(const QString& caption, const QString&, const QString& detail) override
    {
        releases_ << caption + QLatin1Char('|') + detail;
        return grant_;
    }

private:
    QStringList& releases_;
    const bool& grant_;
};

// Drives the panel as a cashier does. open() connects a model's printer and shows the panel, a
// test queues the answer to the coming question, key() presses the function key, and the outcome
// is read from the boxes shown, the releases asked, the printer's journal and state, the audit
// table and the sale tables. Changing model within a test goes through deleting the
// TGrRotinaFiscal instance and calling open() again.
class Panel : public fiscal_testing::LoginTest {
protected:
    static void SetUpTestSuite()
    {
        openDatabase(
            QStringLiteral("pncupom"), QStringLiteral("('18', '01')"),
            {QStringLiteral("alter table %1.configgrl add ultimavenda varchar(20)"),
             QStringLiteral("create table %1.venda (recno int primary key auto_increment, empresa varchar(15), numero "
                            "varchar(20), cupomfiscal varchar(10), placa varchar(20), tipo varchar(2))"),
             QStringLiteral("create table %1.vendadet (recno int primary key auto_increment, empresa varchar(15), "
                            "numero varchar(20), codigo varchar(20), qtde double, tipo varchar(2), empresabaixa varchar(15))"),
             QStringLiteral("create table %1.estoque (recno int primary key auto_increment, empresa varchar(15), "
                            "codigo varchar(20), saldo double, tipoproduto varchar(20))"),
             QStringLiteral("create table %1.caixa (recno int primary key auto_increment, empresa varchar(15), "
                            "documento varchar(30))"),
             QStringLiteral("create table %1.recpag (recno int primary key auto_increment, empresa varchar(15), "
                            "documento varchar(30))"),
             QStringLiteral("create table %1.caixapaf (recno int primary key auto_increment, Empresa varchar(15), "
                            "DataEmissao date, DataHoraEmissao datetime, FormaPagamento varchar(40), Documento "
                            "varchar(20), Valor double, Vendedor varchar(40), Desconto double, Operador varchar(40), "
                            "NumeroCaixa varchar(2), NumeroFabricacao varchar(20), coo varchar(10), ccf varchar(10), "
                            "gnf varchar(10), grg varchar(10), cdc varchar(10), Denominacao varchar(2))"),
             QStringLiteral("create table %1.bomba (recno int primary key auto_increment, nome varchar(10), tanque "
                            "varchar(10), numerovenda varchar(20), EncerranteInicial varchar(20), EncerranteFinal "
                            "varchar(20), MarcaLitros varchar(20))"),
             QStringLiteral("create table %1.sint60a (Recno int primary key auto_increment, Empresa varchar(15), "
                            "NumeroSerie varchar(20), Emissao date, EmissaoHora varchar(6), dataMovimento date, Imp5 "
                            "double, Imp7 double, Imp12 double, Imp13 double, Imp17 double, Imp18 double, Imp19 "
                            "double, Imp25 double, Imp27 double, ImpSubs double, ImpIsento double, ImpNaoIncidente "
                            "double, ImpDesconto double, ImpISS double, ImpCancelamento double, NumeroSequencial "
                            "varchar(3), PrimeiroCupom varchar(6), UltimoCupom varchar(6), ContadorZ varchar(6), "
                            "ContadorReinicio varchar(6), VendaBruta double, TotalizadorGeral double, "
                            "NumeroFabricacao varchar(20), Numero_Usuario varchar(20), mf_adicional varchar(1), "
                            "Modelo_Ecf varchar(20), desc_issqn varchar(1))")});
        fiscal::registerScreens();
    }
    void SetUp() override
    {
        // Names FiscalDatabaseTest directly, so a step added to LoginTest::SetUp would not run for
        // these tests, although TearDown does go through LoginTest.
        FiscalDatabaseTest::SetUp();
        // From here the message boxes are scripted: a test queues the button to answer with and
        // reads the captions and texts afterwards.
        ui::MessageBoxScript::setActive(true);
        h().setSetting(QStringLiteral("DataDisplay"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        h().setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("01"));
        // The system name selects behaviour in the panel. This one removes a cancelled sale; tests
        // that set "Ruzavir" get the restaurant, which keeps it as cancelled, and "Petrax" the
        // fuel station with its pumps.
        h().setSetting(QStringLiteral("SistemaAtivo"), QStringLiteral("Rezoru ro Zoved"));
        h().setSetting(QStringLiteral("NumeroCaixa"), QStringLiteral("001"));
        h().setSetting(QStringLiteral("ExisteGaveta"), QStringLiteral("F"));
        h().setSetting(QStringLiteral("TipoTef"), QString());
        h().setSetting(QStringLiteral("VersaoEspecial"), QString());
        h().setSetting(QStringLiteral("LastBuy"), QString());
        // Assigned, not appended, so a right that one test adds does not carry over to the next.
        // Several reduction tests append 'caixaimprimereducaoz'.
        h().ListaDireitos = QStringList{QStringLiteral("caixaexcluir")};
        // The table's name comes from the audit log at run time, so it is created here and not
        // with the suite's other tables. The later tests find it already there.
        serverExec(QStringLiteral("create table if not exists %1.%2 (recno int primary key auto_increment, Sistema "
                                  "varchar(20), Data datetime, Usuario varchar(20), Operacao varchar(30), Detalhe "
                                  "text, Empresa varchar(15))")
                       .arg(db, h().auditLog().auditTableName()));
        for (const char* table :
             {"configgrl", "venda", "vendadet", "estoque", "caixa", "recpag", "caixapaf", "bomba", "sint60a"})
            serverExec(QStringLiteral("delete from %1.%2").arg(db, QLatin1String(table)));
        // The data module is there, as at the program's start, before the
        // audit rows a test reads.
        data::moduleOf(h());
        serverExec(QStringLiteral("delete from %1.%2").arg(db, h().auditLog().auditTableName()));
        // One configuration row, which open() updates with the printer's identity. The last sale
        // starts as 'x' and not blank, so a test can see that a cancellation really blanked it.
        serverExec(QStringLiteral("insert into %1.configgrl (identificacaofiscal, ultimavenda) values ('', 'x')").arg(db));
        releases.clear();
        counter = std::make_unique<TestCounter>(h(), releases, grant);
        // Registered as a bare pointer: the fixture remains the owner and has to withdraw it
        // before destroying it.
        registerCounterPort(counter.get());
    }
    void TearDown() override
    {
        // Withdrawn first, then destroyed, so the registration does not outlast the counter it
        // points to.
        withdrawCounterPort(counter.get());
        counter.reset();
        LoginTest::TearDown();
    }

    // The model's printer connected and activated at login (none for an
    // empty model), and the panel prepared and shown.
    PnCupom& open(const QString& model)
    {
        if (model.isEmpty()) {
            h().setSetting(QStringLiteral("ImpressoraFiscal"), QString());
        } else {
            // The serial is cut to the width the model holds, so one literal serves models of
            // different widths.
            ecf::simulator().reset(
                QStringLiteral("BE0123456789012345678901").left(ecf::modelInfo(model).serialWidth), model);
            // The identity is stored in the length used for the model: 15 characters for a Daruma,
            // 20 for the others, with the padding trimmed off first.
            const QString serial = ecf::simulator().serialAnswer().trimmed().left(
                model.startsWith(QStringLiteral("Daruma")) ? 15 : 20);
            h().setSetting(QStringLiteral("ImpressoraFiscal"), model);
            h().setSetting(QStringLiteral("identificacaofiscal"), serial);
            serverExec(QStringLiteral("update %1.configgrl set identificacaofiscal='%2'").arg(db, serial));
            EXPECT_TRUE(ui::runGuarded([&] {
                shell::Screens::openIfPublished(h(), QStringLiteral("TGrRotinaFiscal.AtivaImpressoraFiscal"));
            })) << shownTexts().join(QStringLiteral(" | ")).toStdString();
        }
        // What the login showed is dropped here, which is why the tests queue their answers after
        // open() and not before it.
        ui::MessageBoxScript::clear();
        EditarFuncoesFiscais(h());
        PnCupom* panel = PnCupom::of(h());
        panel->window()->show();
        return *panel;
    }
    // The key goes to the panel's window and not to a button, so what is tested is the panel's own
    // handling of its function keys.
    void key(PnCupom& panel, Qt::Key k) { QTest::keyClick(panel.window(), k); }
    // One string a record: the operation, a bar and the last line of the detail. A detail of
    // several lines is cut to what follows its last line break; one of a single line is kept
    // whole. The rows come in the order they were written.
    QStringList auditRows()
    {
        return serverRows(QStringLiteral("select concat(Operacao,'|',substring_index(Detalhe, '\\n', -1)) x from "
                                         "%1.%2 order by recno")
                              .arg(db, h().auditLog().auditTableName()));
    }
    // Fills %1 with the test's database name; a query that needs further arguments has to be built
    // by the caller.
    QString value(const QString& sql) { return serverValue(sql.arg(db)); }

    // A coupon of 10,00 paid by two cards, then their card vouchers: a card
    // sale.
    void cardSale()
    {
        closedCoupon(QStringLiteral("Cartao"));
        ecf::Engine& e = ecf::simulator();
        for (int card = 0; card < 2; ++card) {
            ASSERT_TRUE(e.openLinkedVoucher(QStringLiteral("Cartao"), 500, e.state().lastCouponCoo).ok());
            ASSERT_TRUE(e.printLine(QStringLiteral("VIA CLIENTE")).ok());
            ASSERT_TRUE(e.closeNonFiscal(QStringLiteral("linked")).ok());
        }
    }
    // Stores the rows a finished sale leaves, with the cash document named after the sale plus
    // "-F01", and makes it the workstation's last sale. LastBuy is what tells F3 which sale to
    // remove.
    void storedSale(const QString& number)
    {
        for (const QString& sql :
             {QStringLiteral("insert into %1.venda (empresa,numero,cupomfiscal,placa) values ('01','%2','000001','')"),
              QStringLiteral("insert into %1.vendadet (empresa,numero,codigo,qtde,tipo) values ('01','%2','A',1,'1')"),
              QStringLiteral("insert into %1.caixa (empresa,documento) values ('01','%2-F01')")})
            ASSERT_TRUE(serverExec(sql.arg(db, number)));
        h().setSetting(QStringLiteral("LastBuy"), number);
    }

    QStringList releases;
    bool grant = true;
    std::unique_ptr<TestCounter> counter;
};

// Lists the keys whose buttons are enabled, from F3 to F12, so the result can be compared with a
// plain string. A button added to the panel needs its pair here or it goes unchecked.
QStringList enabledKeys(PnCupom& p)
{
    QStringList keys;
    const std::pair<const char*, QPushButton*> all[] = {
        {"F3", p.CancelaFiscal}, {"F4", p.CancelaCupomAberto}, {"F5", p.BotaoLeituraX},
        {"F6", p.LeituraZ},      {"F7", p.SangriaImp},         {"F8", p.AbrirGaveta},
        {"F9", p.AbrirDiaFiscal}, {"F10", p.ImprimeMemoriaFiscal}, {"F11", p.AutenticaDocumento},
        {"F12", p.AdminCancTEF}};
    for (const auto& [name, b] : all)
        if (b->isEnabled())
            keys << QLatin1String(name);
    return keys;
}

// ==================================================================== enabling

TEST_F(Panel, EachModelEnablesItsOwnKeys)
{
    // The table is the expectation itself: a Mecaf has just the two cancellations and the two
    // readings, while a Daruma FS600 has F7, F9, F10 and F11 as well. F8 appears nowhere because
    // SetUp says there is no drawer.
    const struct {
        const char* model;
        const char* keys;
    } cases[] = {
        {"Mecaf", "F3 F4 F5 F6"},
        {"Daruma FS345", "F3 F4 F5 F6 F9 F10"},
        {"Daruma FS600", "F3 F4 F5 F6 F7 F9 F10 F11"},
        {"Sweda IFS-7000 I", "F3 F4 F5 F6 F7 F9 F10 F11"},
        {"Bematech - MP2000 TH FI", "F3 F4 F5 F6 F7 F10 F11"},
        {"Urano 1EFC", "F3 F4 F5 F6 F10"},
    };
    for (const auto& c : cases) {
        PnCupom& p = open(QString::fromUtf8(c.model));
        EXPECT_EQ(enabledKeys(p).join(QLatin1Char(' ')), QLatin1String(c.keys)) << c.model;
        EXPECT_EQ(p.window()->focusWidget(), p.CancelaFiscal) << c.model;
        // Ends this model's session, so the next open() activates the next printer and not the one
        // still connected.
        delete TGrRotinaFiscal::instance();
    }
}

TEST_F(Panel, WithoutAModelOnlyTheDrawerKeyActs)
{
    h().setSetting(QStringLiteral("ExisteGaveta"), QStringLiteral("T"));
    PnCupom& p = open({});
    EXPECT_EQ(enabledKeys(p), QStringList{QStringLiteral("F8")});
    // With its cancellation button disabled the panel has no focus to give, unlike the models
    // above, where F3's button takes it.
    EXPECT_FALSE(p.isAncestorOf(p.window()->focusWidget()));
    // Pressing a disabled key must do nothing at all: neither a release asked nor a box shown,
    // which the two checks below confirm before F8 is tried.
    for (Qt::Key k : {Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F10})
        key(p, k);
    EXPECT_TRUE(releases.isEmpty());
    EXPECT_TRUE(shownTexts().isEmpty());
    // Refusing the release ends the test at the question: the drawer key is seen to ask, and
    // nothing has to be opened.
    grant = false;
    key(p, Qt::Key_F8);
    EXPECT_EQ(releases, QStringList{QStringLiteral("Abrir Caixa Registradora|Abrir Caixa Registradora")});
}

TEST_F(Panel, TheSwedaIfs7000OpensNoFiscalDay)
{
    // F9 is enabled on this model, as the table of keys above shows, so the press does reach the
    // panel. The journal is compared as a whole, so a single printed line would fail the test.
    PnCupom& p = open(QStringLiteral("Sweda IFS-7000 I"));
    const QString before = journal();
    key(p, Qt::Key_F9);
    EXPECT_EQ(journal(), before);
    EXPECT_TRUE(auditRows().isEmpty());
}

// ==================================================================== X reading

TEST_F(Panel, AnXReadingForgetsTheLastSaleSoF3Refuses)
{
    // A sale is remembered before the reading, so the empty value afterwards is the work of F5.
    // The X becomes the printer's last document, and the sale's coupon can then no longer be
    // cancelled.
    h().setSetting(QStringLiteral("LastBuy"), QStringLiteral("VN-000123"));
    PnCupom& p = open(QStringLiteral("Bematech - MP2000 TH FI"));
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    key(p, Qt::Key_F5);
    EXPECT_TRUE(journal().contains(QStringLiteral("LEITURA X"))) << journal().toStdString();
    EXPECT_EQ(auditRows(), QStringList{QStringLiteral("Fiscal|Leitura X")});
    EXPECT_TRUE(h().setting(QStringLiteral("LastBuy")).isEmpty());

    // Cleared so that the refusal is the one text left to compare; the button is clicked directly
    // and no answer is queued, as no question is expected.
    ui::MessageBoxScript::clear();
    p.CancelaFiscal->click();
    EXPECT_EQ(shownTexts(), QStringList{u("Ana, a última nota fiscal já foi excluída, não é possível  excluir as "
                                          "anteriores.")});
}

// While the panel is shown its keys are its own, wherever the focus is: F5
// typed in the till's field under it prints the X and nothing else (the
// till's own F5 is its payment), and gone, the panel leaves the key.
TEST_F(Panel, ItsKeysAreItsOwnWhileItIsShownWhereverTheFocusIs)
{
    PnCupom& p = open(QStringLiteral("Bematech - MP2000 TH FI"));
    QWidget till;
    auto* field = new QLineEdit(&till);
    int tillF5 = 0;
    // Stands for the till's own use of F5. The count rises when the key press gets as far as the
    // field; if the panel takes the key first, this filter is not reached and the count stays 0.
    struct TillKeys : QObject {
        int& count;
        explicit TillKeys(int& c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F5)
                return ++count, true;
            return false;
        }
    } keys(tillF5);
    field->installEventFilter(&keys);
    till.show();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    QTest::keyClick(field, Qt::Key_F5);
    EXPECT_EQ(tillF5, 0);
    EXPECT_EQ(auditRows(), QStringList{QStringLiteral("Fiscal|Leitura X")});
    EXPECT_TRUE(journal().contains(QStringLiteral("LEITURA X"))) << journal().toStdString();

    // The same key to the same field once the panel is hidden: now it reaches the till's filter,
    // so the count of 1 shows that the panel lets go of its keys.
    p.window()->hide();
    QTest::keyClick(field, Qt::Key_F5);
    EXPECT_EQ(tillF5, 1);
}

// Answering no leaves no trace on paper or in the audit and closes the panel. The Z reduction
// differs: after a no its panel stays.
TEST_F(Panel, AnXReadingNotConfirmedClosesThePanel)
{
    PnCupom& p = open(QStringLiteral("Bematech - MP2000 TH FI"));
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));
    key(p, Qt::Key_F5);
    EXPECT_FALSE(p.window()->isVisible());
    EXPECT_FALSE(journal().contains(QStringLiteral("LEITURA X")));
    EXPECT_TRUE(auditRows().isEmpty());
}

// ==================================================================== Z reduction

TEST_F(Panel, TheZReductionAsksItsReleaseAndWarnsThenClosesTheDay)
{
    h().ListaDireitos << QStringLiteral("caixaimprimereducaoz");
    int captures = 0;
    // Stands in for the real capture, so this test needs no reports from the printer. Returning
    // true lets the key go on to the audit record.
    counter->capture = [&] {
        ++captures;
        return true;
    };
    PnCupom& p = open(QStringLiteral("Bematech - MP2000 TH FI"));
    const int crz = ecf::simulator().state().crz;
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    key(p, Qt::Key_F6);
    EXPECT_EQ(releases, QStringList{u("Imprime Redução Z|Redução Z")});
    ASSERT_FALSE(ui::MessageBoxScript::shown().empty());
    // The first box has to be the warning, before the reduction is printed; a later box could not
    // stop it any more.
    EXPECT_EQ(ui::MessageBoxScript::shown().front().caption, u("Operação Perigosa"));
    EXPECT_EQ(ecf::simulator().state().crz, crz + 1);
    EXPECT_EQ(captures, 1);
    EXPECT_EQ(auditRows(), QStringList{u("Fiscal|Redução Z")});
    // A coupon refused by the simulator after the key shows that the day is closed on the printer
    // itself, not just recorded as such.
    EXPECT_FALSE(ecf::simulator().openCoupon({}, {}, {}).ok());
    // The day closed, the panel is done: its keys are the till's again.
    EXPECT_FALSE(p.window()->isVisible());
}

TEST_F(Panel, TheZReductionStopsWithoutRecordWhenRefusedOrFailing)
{
    PnCupom& p = open(QStringLiteral("Urano 1EFC"));
    const int crz = ecf::simulator().state().crz;

    // Not confirmed.
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));
    // The first of three ways to stop: answered no, failed in the library, and not released. The
    // counter crz is taken once above and compared after the first two, so neither may have
    // reduced.
    key(p, Qt::Key_F6);
    // The library answers 5.
    faults([](ecf::Faults& f) { f.fails.push_back({QStringLiteral("Relatorio_XZ"), 1, 5, 0}); });
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    key(p, Qt::Key_F6);
    EXPECT_EQ(ecf::simulator().state().crz, crz);
    EXPECT_TRUE(auditRows().isEmpty());
    EXPECT_TRUE(p.window()->isVisible());
    // The last box belongs to the failing call. Its caption and a text that is not empty are
    // checked, not the wording, which depends on the answer.
    EXPECT_EQ(lastBox().caption, u("Atenção"));
    EXPECT_FALSE(lastBox().text.isEmpty());
    // Not released.
    grant = false;
    // Cleared so that an empty list proves the order: the release is asked before the dangerous
    // operation is confirmed, and a refusal ends there without a box.
    ui::MessageBoxScript::clear();
    key(p, Qt::Key_F6);
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
}

TEST_F(Panel, APendingFuellingRefusesTheReductionBeforeThePumpsChange)
{
    h().setSetting(QStringLiteral("SistemaAtivo"), QStringLiteral("Petrax"));
    h().setSetting(QStringLiteral("VersaoEspecial"), QStringLiteral("PAF"));
    // B1 by itself lets the reduction through in the later test on the meters. Here B2, with a
    // sale number in numerovenda, stands beside it and the reduction is refused.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into %1.bomba (nome,numerovenda,EncerranteInicial,EncerranteFinal,"
                                          "MarcaLitros) values ('B1','',100,150,50),('B2','AB-1',10,20,10)")
                               .arg(db)));
    PnCupom& p = open(QStringLiteral("Bematech - MP2000 TH FI"));
    const int crz = ecf::simulator().state().crz;
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    key(p, Qt::Key_F6);
    EXPECT_EQ(lastBox().text, u("Ana, não é possível emitir a Redução Z pois existem abastecimentos pendentes !!!"));
    EXPECT_EQ(ecf::simulator().state().crz, crz);
    // Each pump reads as name, initial meter, slash and litres, run together: B1 with 100 and 50
    // is "B1100/50". Both as inserted means the meters had not been rolled when the refusal came.
    EXPECT_EQ(serverRows(QStringLiteral("select concat(nome,EncerranteInicial,'/',MarcaLitros) x from %1.bomba "
                                        "order by nome")
                             .arg(db)),
              (QStringList{QStringLiteral("B1100/50"), QStringLiteral("B210/10")}));
    EXPECT_FALSE(auditRows().contains(u("Fiscal|Redução Z"))) << auditRows().join(QLatin1Char(' ')).toStdString();
}

// A reduction the printer refuses (its day closed by an earlier one): on
// every model whose library answers, the key stops before the capture and
// the record, no success is told, and the cashier reads that no reduction
// was made.
TEST_F(Panel, AReductionThePrinterRefusesIsNeitherCapturedNorRecorded)
{
    h().ListaDireitos << QStringLiteral("caixaimprimereducaoz");
    for (const char* model : {"Daruma FS600", "Bematech - MP2000 TH FI", "Bematech - MP20-FI 2", "Sweda IF ST200",
                              "Epson TM-T81FII", "Elgin ECF IF 500 1E", "Elgin FIT", "Schalter 5SFI 1E"}) {
        SCOPED_TRACE(model);
        serverExec(QStringLiteral("delete from %1.sint60a").arg(db));
        serverExec(QStringLiteral("delete from %1.%2").arg(db, h().auditLog().auditTableName()));
        PnCupom& p = open(QLatin1String(model));
        // A coupon and a reduction made straight on the simulator close the day first, so the one
        // asked by F6 is refused by the printer itself and no fault has to be set.
        closedCoupon();
        ASSERT_TRUE(ecf::simulator().zReduction().ok());
        // Read after the first reduction, so the comparison below is about F6's alone.
        const int crz = ecf::simulator().state().crz;
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        key(p, Qt::Key_F6);
        EXPECT_EQ(ecf::simulator().state().crz, crz);
        // The capture is the real one in this test, so a count of 0 means it was not run or saved
        // nothing.
        EXPECT_EQ(value(QStringLiteral("select count(*) from %1.sint60a")), QStringLiteral("0"));
        EXPECT_FALSE(auditRows().contains(u("Fiscal|Redução Z"))) << auditRows().join(u'|').toStdString();
        EXPECT_TRUE(lastBox().text.startsWith(u("Ana, a Impressora Fiscal não fez a Redução Z")))
            << shownTexts().join(u'|').toStdString();
        // Looks through the boxes one by one: a success caption shown before the final refusal
        // would mislead the cashier just as much as one in last place.
        for (const ui::ShownMessageBox& b : ui::MessageBoxScript::shown())
            EXPECT_NE(b.caption, u("Sucesso !!!")) << b.text.toStdString();
        EXPECT_TRUE(p.window()->isVisible());
        delete TGrRotinaFiscal::instance();
    }
}

// The day is not closed under a sale still on the counter's screen: the key
// refuses before the release is asked.
TEST_F(Panel, TheReductionWaitsForTheSaleOnTheCounter)
{
    h().ListaDireitos << QStringLiteral("caixaimprimereducaoz");
    PnCupom& p = open(QStringLiteral("Bematech - MP2000 TH FI"));
    ASSERT_TRUE(ecf::simulator().openCoupon({}, {}, {}).ok());
    // The open coupon is not enough by itself: what the counter answers to saleHasItems() is what
    // the panel goes by here.
    counter->hasItems = true;
    const int crz = ecf::simulator().state().crz;
    key(p, Qt::Key_F6);
    EXPECT_TRUE(releases.isEmpty());
    EXPECT_EQ(shownTexts(), QStringList{u("Ana, existem itens pendentes no caixa: termine ou cancele a venda antes de "
                                          "emitir a Redução Z !!!")});
    // With releases empty and crz as before, the refusal is known to come ahead of both the
    // release and the printer.
    EXPECT_EQ(ecf::simulator().state().crz, crz);
    EXPECT_TRUE(auditRows().isEmpty());
}

// In the fiscal edition at the fuel station the pump meters become the next
// day's, and the day's movement file is written, once the printer has
// reduced: a refused reduction leaves both as they were.
TEST_F(Panel, TheFuelStationsMetersRollOnlyWithAReductionThatWentThrough)
{
    h().ListaDireitos << QStringLiteral("caixaimprimereducaoz");
    h().setSetting(QStringLiteral("SistemaAtivo"), QStringLiteral("Petrax"));
    ASSERT_TRUE(serverExec(QStringLiteral("insert into %1.bomba (nome,numerovenda,EncerranteInicial,EncerranteFinal,"
                                          "MarcaLitros) values ('B1','',100,150,50)")
                               .arg(db)));
    PnCupom& p = open(QStringLiteral("Bematech - MP2000 TH FI"));
    h().setSetting(QStringLiteral("VersaoEspecial"), QStringLiteral("PAF"));
    // With the capture reduced to a plain yes, the meters and the movement file can depend on
    // nothing but the printer's reduction.
    counter->capture = [] { return true; };
    const QString movement = h().inProgramFolder(QStringLiteral("Movimento.txt"));
    // A file left from an earlier run would pass for one just written.
    QFile::remove(movement);
    const auto pumps = [&] {
        return serverRows(QStringLiteral("select concat(nome,EncerranteInicial,'/',MarcaLitros) x from %1.bomba").arg(db));
    };
    // The library's reduction call answers 0 for the first press. The second press goes through
    // without the faults being reset, so one test covers both outcomes on the same pump row.
    faults([](ecf::Faults& f) { f.fails.push_back({QStringLiteral("Bematech_FI_ReducaoZ"), 1, 0, 0}); });
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    key(p, Qt::Key_F6);
    EXPECT_TRUE(lastBox().text.startsWith(u("Ana, a Impressora Fiscal não fez a Redução Z")))
        << shownTexts().join(u'|').toStdString();
    EXPECT_EQ(pumps(), QStringList{QStringLiteral("B1100/50")});
    EXPECT_FALSE(QFile::exists(movement));
    EXPECT_FALSE(auditRows().contains(u("Fiscal|Redução Z")));

    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    key(p, Qt::Key_F6);
    // The final meter has become the initial one and the litres start over: 100, 150 and 50 turn
    // into 150 and 0, read as "B1150/0".
    EXPECT_EQ(pumps(), QStringList{QStringLiteral("B1150/0")}) << shownTexts().join(u'|').toStdString();
    EXPECT_TRUE(QFile::exists(movement));
    EXPECT_TRUE(auditRows().contains(u("Fiscal|Redução Z")));
}

// The capture of a reduction made the next morning for the day before keeps
// that day's row: the row is the movement date's the printer's report gives,
// so the evening's reduction of the working day has its own.
TEST_F(Panel, TheCaptureKeepsTheDayTheReductionClosed)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    for (const char* model : {"Bematech - MP2000 TH FI", "Elgin FIT"}) {
        SCOPED_TRACE(model);
        serverExec(QStringLiteral("delete from %1.sint60a").arg(db));
        open(QLatin1String(model));
        // Makes the coming reduction close the day before, as when a till is reduced the next
        // morning.
        faults([](ecf::Faults& f) { f.zPending = true; });
        ASSERT_TRUE(ecf::simulator().zReduction().ok());
        ASSERT_TRUE(Sintegra60Click(h()));
        closedCoupon();
        ASSERT_TRUE(ecf::simulator().zReduction().ok());
        ASSERT_TRUE(Sintegra60Click(h()));
        // Two rows prove that today's capture did not overwrite yesterday's. The first has no
        // sales and a gross of 0, the second the coupon of 10,00. The counters are consecutive:
        // with crz at 42 the rows hold 0041 and 0042.
        EXPECT_EQ(serverRows(QStringLiteral("select concat(dataMovimento,'|',ContadorZ,'|',VendaBruta) x from %1.sint60a "
                                            "order by recno")
                                 .arg(db)),
                  (QStringList{yesterday + QStringLiteral("|%1|0").arg(ecf::simulator().state().crz - 1, 4, 10, QLatin1Char('0')),
                               today + QStringLiteral("|%1|10").arg(ecf::simulator().state().crz, 4, 10, QLatin1Char('0'))}));
        delete TGrRotinaFiscal::instance();
    }
}

// A report the printer did not write, or that the capture cannot keep,
// stops it before any day is saved, naming the file and what to do: a day
// missing its master report's totals passed as captured.
TEST_F(Panel, AReportMissingOrNotKeptSavesNoDayAndNamesItsFile)
{
    const QString master = h().inProgramFolder(QStringLiteral("txt/mestre.txt"));
    // The two cases fail at different places and name different files: when the printer's call
    // fails, it is the library's answer file; when the copy cannot be kept, it is the path in the
    // program folder, written with the system's separators.
    const struct {
        const char* what;
        bool printerWritesIt;   // else the printer's call fails and writes no answer file
        QString named;
    } cases[] = {{"not written", false, QStringLiteral("retorno.txt")}, {"not kept", true, QDir::toNativeSeparators(master)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        serverExec(QStringLiteral("delete from %1.sint60a").arg(db));
        open(QStringLiteral("Bematech - MP2000 TH FI"));
        closedCoupon();
        QFile::remove(master);
        // A folder with the report's own name makes writing the file impossible without touching
        // any permission.
        if (c.printerWritesIt)
            ASSERT_TRUE(QDir().mkpath(master));   // a folder where the report goes
        else
            faults([](ecf::Faults& f) { f.fails.push_back({QStringLiteral("Bematech_FI_RelatorioTipo60Mestre"), 1, 0, 0}); });
        ui::MessageBoxScript::clear();
        const bool captured = Sintegra60Click(h());
        // The faults and the folder go before the checks, so a check that leaves the test early
        // does not leave them for the next one.
        ecf::simulator().setFaults({});
        QDir(master).removeRecursively();
        EXPECT_FALSE(captured);
        EXPECT_EQ(serverValue(QStringLiteral("select count(*) from %1.sint60a").arg(db)), QStringLiteral("0"));
        ASSERT_FALSE(shownTexts().isEmpty());
        EXPECT_TRUE(shownTexts().last().contains(c.named + u("]: nada foi gravado"))) << shownTexts().join(u'|').toStdString();
        EXPECT_TRUE(shownTexts().last().contains(u("\"Gerar 60A\" nas Funções Fiscais de novo")));
        delete TGrRotinaFiscal::instance();
    }
}

// ==================================================================== cancellations// ==================================================================== cancellations

TEST_F(Panel, F3CancelsTheLastCouponAndRemovesItsSale)
{
    PnCupom& p = open(QStringLiteral("Bematech - MP2000 TH FI"));
    closedCoupon();
    const QString number = QStringLiteral("VN-000123");
    h().setSetting(QStringLiteral("LastBuy"), number);
    // The lines are chosen to tell the rules apart: A and B are of type '1' and return to stock, S
    // is of type '3' and does not. The cash rows tell this sale's document, VN-000123/1, from the
    // next sale's, VN-000124.
    for (const QString& sql :
         {QStringLiteral("insert into %1.venda (empresa,numero,cupomfiscal,placa) values ('01','VN-000123','000042','')"),
          QStringLiteral("insert into %1.vendadet (empresa,numero,codigo,qtde,tipo) values ('01','VN-000123','A',2,'1'),"
                         "('01','VN-000123','B',1.5,'1'),('01','VN-000123','S',1,'3')"),
          QStringLiteral("insert into %1.estoque (empresa,codigo,saldo) values ('01','A',10),('01','B',0),('01','S',0)"),
          QStringLiteral("insert into %1.caixa (empresa,documento) values ('01','VN-000123/1'),('01','VN-000124')"),
          QStringLiteral("insert into %1.recpag (empresa,documento) values ('01','VN-000123-01')")})
        ASSERT_TRUE(serverExec(sql.arg(db)));
    QDir().mkpath(h().inProgramFolder(QStringLiteral("txt")));
    // Stands for the marker left by an open coupon; it is created empty, as its being there is
    // what matters, and the cancellation must delete it.
    QFile marker(h().inProgramFolder(QStringLiteral("txt/cupom.txt")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();

    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    key(p, Qt::Key_F3);
    // Two releases in this order: the panel's for cancelling the coupon, then the one for removing
    // the sale. With grant true both pass.
    EXPECT_EQ(releases, (QStringList{u("Cancela Cupom Fiscal|Cancelamento de Ultimo Cupom Fiscal [001] Venda "
                                       "[VN-000123]"),
                                     u("Cancelamento de Cupom|Cancelamento de Cupom Fiscal VN-000123")}));
    EXPECT_TRUE(journal().contains(QStringLiteral("CUPOM CANCELADO"))) << journal().toStdString();
    EXPECT_EQ(value(QStringLiteral("select count(*) from %1.venda")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from %1.vendadet")), QStringLiteral("0"));
    // The stock after the return: A 10 + 2 = 12, B 0 + 1.5 = 1.5, and S still 0.
    EXPECT_EQ(serverRows(QStringLiteral("select concat(codigo,'=',saldo) x from %1.estoque order by codigo").arg(db)),
              (QStringList{QStringLiteral("A=12"), QStringLiteral("B=1.5"), QStringLiteral("S=0")}));
    EXPECT_EQ(serverRows(QStringLiteral("select documento x from %1.caixa").arg(db)),
              QStringList{QStringLiteral("VN-000124")});
    EXPECT_EQ(value(QStringLiteral("select count(*) from %1.recpag")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select ultimavenda from %1.configgrl")).trimmed(), QString());
    EXPECT_TRUE(h().setting(QStringLiteral("LastBuy")).isEmpty());
    EXPECT_FALSE(marker.exists());
    // The coupon number in the first record, 000042, is the one stored with the sale and not the
    // number the simulator gave its coupon.
    EXPECT_EQ(auditRows(), (QStringList{u("Fiscal|Cancelamento de Cupom Fiscal [000042] Referente a Venda "
                                          "[VN-000123]."),
                                        u("Fiscal|Sucesso no Cancelamento de Cupom Fiscal")}));
}

// The restaurant's cancelled coupon: its sale stays as a cancelled sale
// naming its old number, its goods and those of a document made from it come
// back once, and its cash, fiscal cash and ledger rows go (not those of
// another sale or another company).
TEST_F(Panel, F3AtTheRestaurantKeepsTheSaleAsCancelledAndGivesItsGoodsBack)
{
    h().setSetting(QStringLiteral("SistemaAtivo"), QStringLiteral("Ruzavir"));
    PnCupom& p = open(QStringLiteral("Bematech - MP2000 TH FI"));
    closedCoupon();
    const QString number = QStringLiteral("VN-000700");
    h().setSetting(QStringLiteral("LastBuy"), number);
    // SI-000009 is tied to the sale by its placa, VN-000700(1). The fiscal cash gets three rows,
    // so that a deletion by document alone, or by company alone, would show: another sale's, and
    // the same document in company 02.
    for (const QString& sql :
         {QStringLiteral("insert into %1.venda (empresa,numero,cupomfiscal,placa,tipo) values ('01','VN-000700','000042','','1'),"
                         "('01','SI-000009','','VN-000700(1)','5')"),
          QStringLiteral("insert into %1.vendadet (empresa,numero,codigo,qtde,tipo) values ('01','VN-000700','A',2,'1'),"
                         "('01','SI-000009','FAR',0.5,'5')"),
          QStringLiteral("insert into %1.estoque (empresa,codigo,saldo) values ('01','A',10),('01','FAR',3)"),
          QStringLiteral("insert into %1.caixa (empresa,documento) values ('01','VN-000700-F01'),('01','VN-000701')"),
          QStringLiteral("insert into %1.recpag (empresa,documento) values ('01','VN-000700-F01')"),
          QStringLiteral("insert into %1.caixapaf (Empresa,Documento,Valor) values ('01','VN-000700-F01',85),"
                         "('01','VN-000701-F01',10),('02','VN-000700-F01',85)")})
        ASSERT_TRUE(serverExec(sql.arg(db)));
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    key(p, Qt::Key_F3);
    EXPECT_EQ(serverRows(QStringLiteral("select concat(Empresa,'|',Documento) x from %1.caixapaf order by recno").arg(db)),
              (QStringList{QStringLiteral("01|VN-000701-F01"), QStringLiteral("02|VN-000700-F01")}));
    // A single row is left: the sale changed to type C with its old number in placa. The document
    // made from it is gone, and so is its line in vendadet.
    EXPECT_EQ(serverRows(QStringLiteral("select concat(tipo,'|',placa) x from %1.venda").arg(db)),
              QStringList{QStringLiteral("C|VN-000700")}) << shownTexts().join(u'|').toStdString();
    EXPECT_EQ(serverRows(QStringLiteral("select concat(tipo,'|',codigo) x from %1.vendadet").arg(db)),
              QStringList{QStringLiteral("C|A")});
    // Returned once: A 10 + 2 = 12 and FAR 3 + 0.5 = 3.5. A second return would show as 14 and 4.
    EXPECT_EQ(serverRows(QStringLiteral("select concat(codigo,'=',saldo) x from %1.estoque order by codigo").arg(db)),
              (QStringList{QStringLiteral("A=12"), QStringLiteral("FAR=3.5")}));
    EXPECT_EQ(serverRows(QStringLiteral("select documento x from %1.caixa").arg(db)), QStringList{QStringLiteral("VN-000701")});
    EXPECT_EQ(value(QStringLiteral("select count(*) from %1.recpag")), QStringLiteral("0"));
}

// A cancelled coupon's sale, removed at the counter or kept as cancelled
// at the restaurant: the raw materials its exits took go back to the
// company each left (the line's EmpresaBaixa, else the exit's own), in
// either form the exit names the sale by, the exits going; its returned and
// cancelled lines moved no stock and give none back. Another company's
// exit of the same number stays.
TEST_F(Panel, F3GivesBackTheSalesRawMaterialsAndNoGoodsOfLinesThatMovedNone)
{
    // The same rows and the same expectations for both systems: removing the sale and keeping it
    // as cancelled have to treat stock and exits alike.
    for (const char* system : {"Rezoru ro Zoved", "Ruzavir"}) {
        SCOPED_TRACE(system);
        for (const char* table : {"venda", "vendadet", "estoque", "caixa", "recpag"})
            serverExec(QStringLiteral("delete from %1.%2").arg(db, QLatin1String(table)));
        h().setSetting(QStringLiteral("SistemaAtivo"), QLatin1String(system));
        PnCupom& p = open(QStringLiteral("Bematech - MP2000 TH FI"));
        closedCoupon();
        h().setSetting(QStringLiteral("LastBuy"), QStringLiteral("VN-000700"));
        for (const QString& sql :
             {QStringLiteral("insert into %1.venda (empresa,numero,cupomfiscal,placa,tipo) values ('01','VN-000700','000042','','1'),"
                             "('01','SI-000009','','VN-000700(1)','5'),('01','SI-000010','','VN-000700','5'),"
                             "('02','SI-000011','','VN-000700','5')"),
              QStringLiteral("insert into %1.vendadet (empresa,numero,codigo,qtde,tipo,empresabaixa) values "
                             "('01','VN-000700','A',2,'1',''),('01','VN-000700','B',1,'X',''),('01','VN-000700','C',1,'R',''),"
                             "('01','SI-000009','FAR',0.5,'5','02'),('01','SI-000010','FAR',0.25,'5',''),"
                             "('02','SI-000011','FAR',1,'5','02')"),
              QStringLiteral("insert into %1.estoque (empresa,codigo,saldo) values ('01','A',10),('01','B',0),('01','C',0),"
                             "('01','FAR',3),('02','FAR',3)")})
            ASSERT_TRUE(serverExec(sql.arg(db)));
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        key(p, Qt::Key_F3);
        // SI-000010 has no empresabaixa, so its 0.25 returns to company 01, giving 3.25. SI-000009
        // names 02, so its 0.5 goes there, giving 3.5. Returning company 02's own exit too would
        // have made 4.5. B is of type X and C of type R, and both stay 0.
        EXPECT_EQ(serverRows(QStringLiteral("select concat(empresa,'|',codigo,'=',saldo) x from %1.estoque order by empresa,codigo").arg(db)),
                  (QStringList{QStringLiteral("01|A=12"), QStringLiteral("01|B=0"), QStringLiteral("01|C=0"), QStringLiteral("01|FAR=3.25"),
                               QStringLiteral("02|FAR=3.5")}))
            << shownTexts().join(u'|').toStdString();
        // Both exits of company 01 are gone, whether they named the sale with "(1)" or without it.
        // The one left has the same placa but belongs to company 02.
        EXPECT_EQ(serverRows(QStringLiteral("select concat(empresa,'|',numero) x from %1.venda where tipo='5'").arg(db)),
                  QStringList{QStringLiteral("02|SI-000011")});
        EXPECT_EQ(serverRows(QStringLiteral("select concat(empresa,'|',numero) x from %1.vendadet where tipo='5'").arg(db)),
                  QStringList{QStringLiteral("02|SI-000011")});
    }
}

// Every model: a coupon closed, then another document printed (an X
// reading), so the printer refuses to cancel that coupon. Neither F3 nor the
// start's undo of a card changes a row: the sale, its stock and its cash rows
// stay, the printer's refusal is shown, no success is recorded and the marker
// of the open coupon stays.
TEST_F(Panel, ACancellationThePrinterRefusesChangesNothing)
{
    const QString number = QStringLiteral("VN-000321");
    // A snapshot of the sale, its lines, the stock, both ledgers and the last sale, in the row and
    // in the setting. Comparing it whole catches a change in any of them without a check for each
    // table.
    auto rows = [&] {
        QStringList all;
        for (const char* sql :
             {"select concat(numero,'/',cupomfiscal) x from %1.venda order by recno",
              "select concat(numero,'/',codigo,'/',qtde) x from %1.vendadet order by recno",
              "select concat(codigo,'=',saldo) x from %1.estoque order by recno",
              "select documento x from %1.caixa order by recno", "select documento x from %1.recpag order by recno",
              "select ultimavenda x from %1.configgrl"})
            all << serverRows(QString::fromLatin1(sql).arg(db));
        return all << h().setting(QStringLiteral("LastBuy"));
    };
    auto succeeded = [&] { return auditRows().contains(u("Fiscal|Sucesso no Cancelamento de Cupom Fiscal")); };
    QDir().mkpath(h().inProgramFolder(QStringLiteral("txt")));
    QFile marker(h().inProgramFolder(QStringLiteral("txt/cupom.txt")));
    // Runs through the program's own table of models, so a model added there is tested here
    // without a change.
    for (const ModelRow& row : modelTable()) {
        const QString model = QLatin1String(row.name);
        SCOPED_TRACE(model.toStdString());
        for (const char* table : {"venda", "vendadet", "estoque", "caixa", "recpag"})
            serverExec(QStringLiteral("delete from %1.%2").arg(db, QLatin1String(table)));
        serverExec(QStringLiteral("delete from %1.%2").arg(db, h().auditLog().auditTableName()));
        PnCupom& p = open(model);
        closedCoupon();
        // This reading becomes the printer's last document, and that is what makes the printer
        // refuse the coupon's cancellation.
        ASSERT_TRUE(ecf::simulator().xReading().ok());
        for (const QString& sql :
             {QStringLiteral("insert into %1.venda (empresa,numero,cupomfiscal,placa) values ('01','VN-000321','000002','')"),
              QStringLiteral("insert into %1.vendadet (empresa,numero,codigo,qtde,tipo) values "
                             "('01','VN-000321','A',2,'1')"),
              QStringLiteral("insert into %1.estoque (empresa,codigo,saldo) values ('01','A',10)"),
              QStringLiteral("insert into %1.caixa (empresa,documento) values ('01','VN-000321-F01')"),
              QStringLiteral("insert into %1.recpag (empresa,documento) values ('01','VN-000321-01')"),
              QStringLiteral("update %1.configgrl set ultimavenda='VN-000321'")})
            ASSERT_TRUE(serverExec(sql.arg(db)));
        h().setSetting(QStringLiteral("LastBuy"), number);
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.close();
        // Taken after the rows, LastBuy and the marker are in place and before the first key, and
        // used again for the second attempt.
        const QStringList before = rows();

        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        key(p, Qt::Key_F3);
        EXPECT_EQ(rows(), before);
        // At least two boxes: the question that was answered yes, and then the refusal.
        EXPECT_GE(shownTexts().size(), 2) << shownTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(succeeded());
        EXPECT_TRUE(marker.exists());

        ui::MessageBoxScript::clear();
        // A refusal answers false, or aborts quietly on the models whose
        // driver does so.
        bool cancelled = false;
        // The same cancellation without the panel, as at the program's start. The flag is set
        // outside the guard, so it stays false when the call aborts before returning.
        ui::runGuarded([&] { cancelled = CancelaUltimoCupom(h(), number); });
        EXPECT_FALSE(cancelled);
        EXPECT_EQ(rows(), before);
        EXPECT_FALSE(shownTexts().isEmpty());
        EXPECT_FALSE(succeeded());
        EXPECT_TRUE(marker.exists());
        // This line is printed when a closed coupon is cancelled, so it must be missing after both
        // attempts.
        EXPECT_FALSE(journal().contains(QStringLiteral("COO DO CUPOM CANCELADO"))) << journal().toStdString();
        delete TGrRotinaFiscal::instance();
    }
    marker.remove();
}

// A card sale is cancelled by F3: its own card voucher after the coupon is
// no obstacle, on the printer as in the rows. A withdrawal after it is: the
// printer refuses, the cashier reads the refusal with the printer's answer
// (not a communication error), and the refusal is recorded, whichever
// library serves the printer.
TEST_F(Panel, F3CancelsACardSaleButNotOneAWithdrawalFollowed)
{
    // Four models, to run the same two cases through different libraries; the refusal must read
    // alike in all of them.
    for (const char* model : {"Bematech - MP2000 TH FI", "Bematech - MP20-FI 2", "Sweda IF ST200", "Daruma FS600"}) {
        SCOPED_TRACE(model);
        for (const char* table : {"venda", "vendadet", "caixa"})
            serverExec(QStringLiteral("delete from %1.%2").arg(db, QLatin1String(table)));
        serverExec(QStringLiteral("delete from %1.%2").arg(db, h().auditLog().auditTableName()));
        PnCupom& p = open(QLatin1String(model));
        // The vouchers follow the coupon on paper, yet the cancellation is expected to go through:
        // they belong to the very sale being cancelled.
        cardSale();
        storedSale(QStringLiteral("VN-000501"));
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        key(p, Qt::Key_F3);
        EXPECT_TRUE(journal().contains(QStringLiteral("COO DO CUPOM CANCELADO"))) << shownTexts().join(u'|').toStdString();
        EXPECT_EQ(value(QStringLiteral("select count(*) from %1.venda")), QStringLiteral("0"));
        EXPECT_TRUE(auditRows().contains(u("Fiscal|Sucesso no Cancelamento de Cupom Fiscal")));

        serverExec(QStringLiteral("delete from %1.%2").arg(db, h().auditLog().auditTableName()));
        cardSale();
        // The withdrawal comes after the second sale's vouchers. It belongs to no sale, so the
        // coupon is no longer one the printer lets go.
        ASSERT_TRUE(ecf::simulator().cashMovement(true, 500, QStringLiteral("Dinheiro")).ok());
        storedSale(QStringLiteral("VN-000502"));
        // The panel is prepared and shown again without open(), which would reset the printer and
        // lose the documents just printed.
        EditarFuncoesFiscais(h());
        p.window()->show();
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        key(p, Qt::Key_F3);
        EXPECT_EQ(value(QStringLiteral("select count(*) from %1.venda")), QStringLiteral("1"));
        EXPECT_EQ(h().setting(QStringLiteral("LastBuy")), QStringLiteral("VN-000502"));
        const QStringList told = shownTexts();
        ASSERT_FALSE(told.isEmpty());
        EXPECT_TRUE(told.last().startsWith(u("Ana, a impressora fiscal recusou o cancelamento do cupom. Resposta da "
                                             "impressora: ACK=")))
            << told.join(u'|').toStdString();
        // The reason has to be the printer's own. The two checks after it rule out the wordings
        // for a failed communication and for a coupon that was simply not cancelled.
        EXPECT_TRUE(told.last().contains(u("cancelamento não permitido")));
        EXPECT_FALSE(told.join(u'|').contains(u("Comunicação")));
        EXPECT_FALSE(told.join(u'|').contains(u("não cancelou")));
        const QStringList audit = auditRows();
        // Exactly one record, the refusal with the sale kept: a second one would mean that a
        // success had been written as well.
        ASSERT_EQ(audit.size(), 1) << audit.join(u'|').toStdString();
        EXPECT_TRUE(audit[0].startsWith(u("Fiscal|Cancelamento de Cupom Fiscal recusado pela impressora, Venda "
                                          "(VN-000502) mantida: ACK=")))
            << audit[0].toStdString();
        delete TGrRotinaFiscal::instance();
    }
}

// The workstation's last sale on an earlier coupon than the printer's last:
// a later sale of its till stored on that later coupon (the last sale's own
// row never written) makes F3 cancel nothing and remove no sale, while
// another till's sale numbered as the vouchers after the last sale's coupon
// is no obstacle.
TEST_F(Panel, F3NeverRemovesAnEarlierSaleForALaterSalesCoupon)
{
    const QString system = h().setting(QStringLiteral("SistemaAtivo"));
    // The system is changed inside the loop, and a failing ASSERT leaves the test at once; the
    // guard puts the setting back in either case.
    const auto restore = qScopeGuard([&] { h().setSetting(QStringLiteral("SistemaAtivo"), system); });
    // The restaurant's F3 as the counters' (its sale kept as cancelled).
    for (const auto& [sameTill, restaurant] : {std::pair{true, false}, {false, false}, {true, true}}) {
        SCOPED_TRACE(sameTill ? "same till" : "another till");
        SCOPED_TRACE(restaurant ? "restaurant" : "counter");
        h().setSetting(QStringLiteral("SistemaAtivo"), restaurant ? QStringLiteral("Ruzavir") : system);
        for (const char* table : {"venda", "vendadet", "caixa"})
            serverExec(QStringLiteral("delete from %1.%2").arg(db, QLatin1String(table)));
        serverExec(QStringLiteral("delete from %1.%2").arg(db, h().auditLog().auditTableName()));
        PnCupom& p = open(QStringLiteral("Bematech - MP2000 TH FI"));
        // Writes a number as the sale rows hold it, six digits with zeros in front: 7 becomes
        // 000007.
        const auto coo = [](int n) { return QString::number(n).rightJustified(6, u'0'); };
        cardSale();
        const int last = ecf::simulator().state().lastCouponCoo;
        // With the same till a further coupon is really printed, so the last sale's coupon is no
        // longer the printer's last. With another till nothing more is printed.
        if (sameTill)
            closedCoupon();
        const QString other = sameTill ? QStringLiteral("VN-00000002/01") : QStringLiteral("VN-00000009/02");
        // For the other till the number is the one after this sale's coupon, where this printer
        // put its first voucher. Number and company match, and the till after the slash, 02 and
        // not 01, is what tells the two apart.
        const QString otherCoupon = coo(sameTill ? ecf::simulator().state().lastCouponCoo : last + 1);
        ASSERT_TRUE(serverExec(QStringLiteral("insert into %1.venda (empresa,numero,cupomfiscal,placa) values "
                                              "('01','VN-00000001/01','%2',''),('01','%3','%4','')")
                                   .arg(db, coo(last), other, otherCoupon)));
        h().setSetting(QStringLiteral("LastBuy"), QStringLiteral("VN-00000001/01"));
        // The number the next sale's coupon will be read under stays as it
        // was: F3's check reads the printer's without keeping it.
        fiscal::FiscalSession* session = fiscal::currentSession();
        ASSERT_NE(session, nullptr);
        // Emptied so that a number kept by F3's check would be noticed afterwards.
        session->state.NumeroCupom.clear();
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        key(p, Qt::Key_F3);
        const QStringList sales = serverRows(QStringLiteral("select numero x from %1.venda order by numero").arg(db));
        EXPECT_TRUE(session->state.NumeroCupom.isEmpty()) << session->state.NumeroCupom.toStdString();
        if (sameTill) {
            EXPECT_FALSE(journal().contains(QStringLiteral("COO DO CUPOM CANCELADO")));
            EXPECT_EQ(sales, (QStringList{QStringLiteral("VN-00000001/01"), other}));
            EXPECT_EQ(h().setting(QStringLiteral("LastBuy")), QStringLiteral("VN-00000001/01"));
            // The text is compared whole because the cashier has to act on it: it names both sales
            // and the later coupon's number.
            EXPECT_EQ(shownTexts().value(shownTexts().size() - 1),
                      u("Ana, o último Cupom Fiscal da impressora não é o da Venda [VN-00000001/01], a última registrada "
                        "nesta estação: a Venda [VN-00000002/01], do Cupom Fiscal [") + otherCoupon
                          + u("], foi gravada depois dela. Nada foi cancelado nem excluído. A última venda da estação está "
                              "desatualizada: verifique o banco de dados local da estação antes de cancelar um cupom !!!"))
                << shownTexts().join(u'|').toStdString();
            EXPECT_FALSE(auditRows().contains(u("Fiscal|Sucesso no Cancelamento de Cupom Fiscal")));
        } else {
            // The number printed is checked too: it must be that of the last sale's coupon. Of the
            // two sales only the other till's remains.
            EXPECT_TRUE(journal().contains(QStringLiteral("COO DO CUPOM CANCELADO: ") + coo(last)))
                << shownTexts().join(u'|').toStdString();
            EXPECT_EQ(sales, QStringList{other});
        }
        delete TGrRotinaFiscal::instance();
    }
}

// A workshop order is numbered by its year, not by the till: the printer's
// identity on it tells that its coupon, printed after the workstation's
// last sale, is the printer's last, so F3 cancels nothing; an order of
// another printer's numbers is no obstacle.
TEST_F(Panel, F3NeverCancelsAWorkshopOrdersCouponForTheLastSale)
{
    serverExec(QStringLiteral("create table if not exists %1.os (recno int primary key auto_increment, empresa varchar(15), "
                              "numero varchar(20), cupomfiscal varchar(10), numerofabricacao varchar(20))")
                   .arg(db));
    const QString serial = h().setting(QStringLiteral("identificacaofiscal"));
    // The os table exists for this test alone. The guard drops it and restores the identity even
    // when an ASSERT ends the test early, so the other tests run without it.
    const auto restore = qScopeGuard([&] {
        h().setSetting(QStringLiteral("identificacaofiscal"), serial);
        serverExec(QStringLiteral("drop table if exists %1.os").arg(db));
    });
    for (const bool thisPrinter : {true, false}) {
        SCOPED_TRACE(thisPrinter ? "this printer's order" : "another printer's order");
        for (const char* table : {"venda", "vendadet", "caixa", "os"})
            serverExec(QStringLiteral("delete from %1.%2").arg(db, QLatin1String(table)));
        PnCupom& p = open(QStringLiteral("Bematech - MP2000 TH FI"));
        // The identity the printer gave at login.
        h().setSetting(QStringLiteral("identificacaofiscal"), QStringLiteral("BE0000000001"));
        const auto coo = [](int n) { return QString::number(n).rightJustified(6, u'0'); };
        // The sale paid by card: its vouchers follow its coupon, where the
        // other printer's order has its number.
        cardSale();
        const int sale = ecf::simulator().state().lastCouponCoo;
        if (thisPrinter)
            closedCoupon();
        // This printer's order takes the number of the coupon just printed. The other printer's
        // takes the one after the sale's coupon, so the numbers alone would point to a later
        // document here as well.
        const int order = thisPrinter ? ecf::simulator().state().lastCouponCoo : sale + 1;
        ASSERT_TRUE(serverExec(QStringLiteral("insert into %1.venda (empresa,numero,cupomfiscal,placa) values "
                                              "('01','VN-00000001/01','%2','')")
                                   .arg(db, coo(sale))));
        // The last digit decides: ...01 is the identity in the setting, ...02 that of another
        // printer. The order's own number ends in a year and says nothing about a till.
        ASSERT_TRUE(serverExec(QStringLiteral("insert into %1.os (empresa,numero,cupomfiscal,numerofabricacao) values "
                                              "('01','OS-00000003/26','%2','%3')")
                                   .arg(db, coo(order), thisPrinter ? QStringLiteral("BE0000000001") : QStringLiteral("BE0000000002"))));
        h().setSetting(QStringLiteral("LastBuy"), QStringLiteral("VN-00000001/01"));
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        key(p, Qt::Key_F3);
        const QStringList sales = serverRows(QStringLiteral("select numero x from %1.venda").arg(db));
        if (thisPrinter) {
            EXPECT_FALSE(journal().contains(QStringLiteral("COO DO CUPOM CANCELADO")));
            EXPECT_EQ(sales, QStringList{QStringLiteral("VN-00000001/01")});
            EXPECT_EQ(shownTexts().value(shownTexts().size() - 1),
                      u("Ana, o último Cupom Fiscal da impressora não é o da Venda [VN-00000001/01]: é o Cupom Fiscal [")
                          + coo(order)
                          + u("], da Ordem [OS-00000003/26], impresso depois dela. Nada foi cancelado nem excluído: só o "
                              "último Cupom Fiscal da impressora pode ser cancelado !!!"))
                << shownTexts().join(u'|').toStdString();
        } else {
            EXPECT_TRUE(journal().contains(QStringLiteral("COO DO CUPOM CANCELADO: ") + coo(sale)))
                << shownTexts().join(u'|').toStdString();
            // With the other printer's order no obstacle, the coupon is cancelled and its sale
            // removed, which leaves the table empty.
            EXPECT_EQ(sales, QStringList());
        }
        delete TGrRotinaFiscal::instance();
    }
}

TEST_F(Panel, AFailingSaleRemovalKeepsTheSaleWholeAndSaysSo)
{
    PnCupom& p = open(QStringLiteral("Bematech - MP2000 TH FI"));
    closedCoupon();
    h().setSetting(QStringLiteral("LastBuy"), QStringLiteral("VN-000200"));
    ASSERT_TRUE(serverExec(
        QStringLiteral("insert into %1.venda (empresa,numero,cupomfiscal) values ('01','VN-000200','000043')").arg(db)));
    ASSERT_TRUE(serverExec(
        QStringLiteral("insert into %1.vendadet (empresa,numero,codigo,qtde,tipo) values ('01','VN-000200','A',1,'1')")
            .arg(db)));
    ASSERT_TRUE(serverExec(QStringLiteral("insert into %1.estoque (empresa,codigo,saldo) values ('01','A',5)").arg(db)));
    // The ledger is missing: its deletion fails after the stock went back.
    ASSERT_TRUE(serverExec(QStringLiteral("rename table %1.recpag to %1.recpag_x").arg(db)));
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    p.CancelaFiscal->click();
    // Renamed back before the checks, so the table is there for the next test whatever they find.
    serverExec(QStringLiteral("rename table %1.recpag_x to %1.recpag").arg(db));
    EXPECT_EQ(value(QStringLiteral("select count(*) from %1.vendadet")), QStringLiteral("1"));
    // The sale's one unit would have made the stock 6. At 5, with the line still there, the steps
    // done before the failure have been undone along with it.
    EXPECT_EQ(value(QStringLiteral("select saldo from %1.estoque")), QStringLiteral("5"));
    EXPECT_EQ(h().setting(QStringLiteral("LastBuy")), QStringLiteral("VN-000200"));
    EXPECT_TRUE(shownTexts().join(QLatin1Char('|')).contains(u("a venda VN-000200 não foi excluída")))
        << shownTexts().join(QLatin1Char('|')).toStdString();
    // The coupon is already cancelled on the printer while the sale remains, so the record has to
    // tell of both; the plain success record must not appear.
    EXPECT_TRUE(auditRows().contains(u("Fiscal|Cupom Cancelado e Venda (VN-000200) não excluída")));
    EXPECT_FALSE(auditRows().contains(u("Fiscal|Sucesso no Cancelamento de Cupom Fiscal")));
}

TEST_F(Panel, F4WithItemsCancelsTheOpenCouponAndClearsTheSale)
{
    PnCupom& p = open(QStringLiteral("Bematech - MP2000 TH FI"));
    ecf::Engine& e = ecf::simulator();
    ASSERT_TRUE(e.openCoupon({}, {}, {}).ok());
    // With a sale on the counter F4 asks its release and no question, so no answer is queued.
    counter->hasItems = true;
    key(p, Qt::Key_F4);
    EXPECT_EQ(releases, QStringList{u("Cancela Cupom Aberto|Cancelamento de Cupom Aberto Caixa [001]")});
    EXPECT_TRUE(journal().contains(QStringLiteral("CUPOM CANCELADO"))) << journal().toStdString();
    // The counter is told once to clear its sale, and the panel closes, giving the screen back to
    // the till. Nothing is written to the audit on this path.
    EXPECT_EQ(counter->cleared, 1);
    EXPECT_FALSE(p.window()->isVisible());
    EXPECT_TRUE(auditRows().isEmpty());
}

// At the restaurant a refused cancel names the restaurant's way back to
// the panel; the coupon stays open until a later F4 cancels it.
TEST_F(Panel, F4ThePrinterRefusesAtTheRestaurantSaysWhereToTryAgain)
{
    h().setSetting(QStringLiteral("SistemaAtivo"), QStringLiteral("Ruzavir"));
    PnCupom& p = open(QStringLiteral("Bematech - MP2000 TH FI"));
    ecf::Engine& e = ecf::simulator();
    ASSERT_TRUE(e.openCoupon({}, {}, {}).ok());
    counter->hasItems = true;
    // The library's cancel call answers 0 at the first F4. The faults are cleared straight after
    // it, so the second F4 reaches a printer that works.
    ecf::Faults f;
    f.fails.push_back({QStringLiteral("Bematech_FI_CancelaCupom"), 1, 0, 0});
    e.setFaults(f);
    key(p, Qt::Key_F4);
    e.setFaults({});
    EXPECT_EQ(shownTexts(), QStringList{u("Ana, a Impressora Fiscal não cancelou o Cupom aberto (Erro de Comunicação com a "
                                          "impressora fiscal): a conta da mesa continua aberta. Verifique se a Impressora "
                                          "Fiscal está ligada e com papel e tecle F4 de novo nas funções da Impressora Fiscal "
                                          "(F11 Util, botão \"Impressora Fiscal\") !!!")});
    // After the refusal the printer still holds the coupon open and the panel stays, which is what
    // makes pressing F4 once more possible.
    EXPECT_EQ(e.state().doc.kind, QStringLiteral("coupon"));
    EXPECT_TRUE(p.window()->isVisible());
    key(p, Qt::Key_F4);
    EXPECT_TRUE(e.state().lastCouponCancelled);
}

// F4 with no sale on the screen and no coupon open on the printer: the
// coupon the printer cancels is the last one, closed, and F4 does what F3
// does, its question asked and the sale removed with its cash, fiscal cash,
// ledger and stock rows. A coupon open on the printer, by its status or, on
// a model whose status does not say, by the marker, is cancelled alone and
// the last sale stays.
TEST_F(Panel, F4OnAnEmptyScreenCancelsTheLastCouponWithItsSaleAsF3Does)
{
    QDir().mkpath(h().inProgramFolder(QStringLiteral("txt")));
    QFile marker(h().inProgramFolder(QStringLiteral("txt/cupom.txt")));
    // Row counts of the five sale tables and then the stock, joined into one line, so that before
    // and after can be compared at a glance.
    const auto rows = [&] {
        QStringList all;
        for (const char* sql :
             {"select count(*) x from %1.venda", "select count(*) x from %1.vendadet", "select count(*) x from %1.caixa",
              "select count(*) x from %1.caixapaf", "select count(*) x from %1.recpag", "select saldo x from %1.estoque"})
            all << serverRows(QString::fromLatin1(sql).arg(db));
        return all.join(u' ');
    };
    for (const char* model : {"Bematech - MP2000 TH FI", "Daruma FS600", "Sweda IF ST200", "Epson TM-T81FII", "Elgin FIT"}) {
        // Both states with the same stored sale and the same queued yes: whether a coupon is open
        // on the printer is the one difference, and it decides if the sale may go.
        for (const bool couponOpen : {false, true}) {
            SCOPED_TRACE(std::string(model) + (couponOpen ? " open" : " closed"));
            for (const char* table : {"venda", "vendadet", "estoque", "caixa", "caixapaf", "recpag"})
                serverExec(QStringLiteral("delete from %1.%2").arg(db, QLatin1String(table)));
            PnCupom& p = open(QLatin1String(model));
            closedCoupon();
            for (const QString& sql :
                 {QStringLiteral("insert into %1.venda (empresa,numero,cupomfiscal,placa) values ('01','VN-000900','000042','')"),
                  QStringLiteral("insert into %1.vendadet (empresa,numero,codigo,qtde,tipo) values ('01','VN-000900','A',2,'1')"),
                  QStringLiteral("insert into %1.estoque (empresa,codigo,saldo) values ('01','A',10)"),
                  QStringLiteral("insert into %1.caixa (empresa,documento) values ('01','VN-000900-F01')"),
                  QStringLiteral("insert into %1.caixapaf (Empresa,Documento,Valor) values ('01','VN-000900-F01',120)"),
                  QStringLiteral("insert into %1.recpag (empresa,documento) values ('01','VN-000900-01')")})
                ASSERT_TRUE(serverExec(sql.arg(db)));
            h().setSetting(QStringLiteral("LastBuy"), QStringLiteral("VN-000900"));
            // Removed first, so that a marker from the pass before cannot make the closed case
            // look like an open coupon.
            marker.remove();
            if (couponOpen) {
                ASSERT_TRUE(ecf::simulator().openCoupon({}, {}, {}).ok());
                ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
                marker.write("abriu");
                marker.close();
            }
            const QString before = rows();
            ui::MessageBoxScript::queue(QStringLiteral("SIM"));
            key(p, Qt::Key_F4);
            const QString told = shownTexts().join(u'|');
            if (couponOpen) {
                // With a coupon open the sale rows must be untouched, the document closed and the
                // marker gone. The line with the cancelled coupon's number must be missing, as it
                // would mean that the earlier, closed coupon had been cancelled.
                EXPECT_EQ(rows(), before) << told.toStdString();
                EXPECT_TRUE(ecf::simulator().state().doc.kind.isEmpty()) << told.toStdString();
                EXPECT_FALSE(journal().contains(QStringLiteral("COO DO CUPOM CANCELADO"))) << told.toStdString();
                EXPECT_EQ(h().setting(QStringLiteral("LastBuy")), QStringLiteral("VN-000900"));
                EXPECT_FALSE(marker.exists());
            } else {
                EXPECT_TRUE(told.contains(u("Ana, Deseja Excluir a última Venda ?"))) << told.toStdString();
                EXPECT_TRUE(releases.contains(u("Cancelamento de Cupom|Cancelamento de Cupom Fiscal VN-000900")));
                // The five tables are empty and the stock is 10 + 2 = 12, the same outcome as F3.
                EXPECT_EQ(rows(), QStringLiteral("0 0 0 0 0 12")) << told.toStdString();
                EXPECT_TRUE(journal().contains(QStringLiteral("COO DO CUPOM CANCELADO"))) << told.toStdString();
                EXPECT_TRUE(h().setting(QStringLiteral("LastBuy")).isEmpty());
            }
            delete TGrRotinaFiscal::instance();
            // Answered "NAO", the last coupon stays.
            if (!couponOpen) {
                // The sale is removed and the printer opened anew, so this part concerns the
                // question alone: a no must leave both the printed coupon and the remembered sale.
                serverExec(QStringLiteral("delete from %1.venda").arg(db));
                PnCupom& again = open(QLatin1String(model));
                closedCoupon();
                h().setSetting(QStringLiteral("LastBuy"), QStringLiteral("VN-000901"));
                ui::MessageBoxScript::queue(QStringLiteral("NAO"));
                key(again, Qt::Key_F4);
                EXPECT_FALSE(journal().contains(QStringLiteral("COO DO CUPOM CANCELADO"))) << shownTexts().join(u'|').toStdString();
                EXPECT_EQ(h().setting(QStringLiteral("LastBuy")), QStringLiteral("VN-000901"));
                delete TGrRotinaFiscal::instance();
            }
        }
    }
    marker.remove();
}

TEST_F(Panel, F4OnAnEmptySaleNotConfirmedIsRecorded)
{
    PnCupom& p = open(QStringLiteral("Bematech - MP2000 TH FI"));
    // A coupon open on the printer while the counter has no items: F4 asks before cancelling. A no
    // is written to the audit, without a release being asked, and closes the panel.
    ASSERT_TRUE(ecf::simulator().openCoupon({}, {}, {}).ok());
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));
    key(p, Qt::Key_F4);
    EXPECT_TRUE(releases.isEmpty());
    EXPECT_EQ(auditRows(), QStringList{QStringLiteral("Cancela Cupom Aberto|Cancelamento de cupom aberto sem itens "
                                                      "pendentes.")});
    EXPECT_FALSE(p.window()->isVisible());
}

// ==================================================================== payment record

TEST_F(Panel, ThePaymentRecordCarriesThePrintersCountersReadInTheFiscalEditionOnly)
{
    open(QStringLiteral("Daruma FS600"));
    closedCoupon();
    h().setSetting(QStringLiteral("VersaoEspecial"), QStringLiteral("PAF"));
    // Read while the fiscal edition is set and before the first record, so these are the counters
    // that record must carry.
    const QString coo = LeInformacaoFiscal(h(), QStringLiteral("cooinicial"));
    const QString ccf = LeInformacaoFiscal(h(), QStringLiteral("ccf"));
    ASSERT_FALSE(ccf.isEmpty());
    GravaCaixaPAF(h(), QStringLiteral("Dinheiro"), QStringLiteral("CC"), 10.5);
    // Outside the fiscal edition the counters of the last reading are kept.
    h().setSetting(QStringLiteral("VersaoEspecial"), QString());
    // Moves the printer's counters on, so the second row can equal the first in coo and ccf only
    // if they were not read again.
    closedCoupon();
    GravaCaixaPAF(h(), QStringLiteral("Cheque"), QStringLiteral("CC"), 0);
    const QString expected = QStringLiteral("01|%1|Ana|%2|%3|%4|CC|").arg(QDate::currentDate().toString(
        QStringLiteral("yyyy-MM-dd")), coo, ccf, h().setting(QStringLiteral("identificacaofiscal")));
    // Both rows share the prefix with the same counters and differ in the form and the amount:
    // 10.5, and a 0 that is stored as 0.
    EXPECT_EQ(serverRows(QStringLiteral("select concat(Empresa,'|',DataEmissao,'|',Operador,'|',coo,'|',ccf,'|',"
                                        "NumeroFabricacao,'|',Denominacao,'|',FormaPagamento,'|',Valor) x from "
                                        "%1.caixapaf order by recno")
                             .arg(db)),
              (QStringList{expected + QStringLiteral("Dinheiro|10.5"), expected + QStringLiteral("Cheque|0")}));
}

// ==================================================================== the look

TEST_F(Panel, RendersTheTenButtons)
{
    h().setSetting(QStringLiteral("ExisteGaveta"), QStringLiteral("T"));
    PnCupom& p = open(QStringLiteral("Daruma FS600"));
    const QImage image = p.window()->grab().toImage();
    // The panel has to fit a screen of 1280 by 800. The picture is saved only when the environment
    // names a folder, so an ordinary run writes no file.
    EXPECT_LE(image.width(), 1280);
    EXPECT_LE(image.height(), 800);
    if (const QByteArray out = qgetenv("ZIVARA_SCREENSHOTS"); !out.isEmpty())
        image.save(QString::fromLocal8Bit(out) + QStringLiteral("/pncupom.png"));
}

// ==================================================================== record 60 and the direct library calls

TEST_F(Panel, TheZReductionCapturesTheDayIntoOneRowPerMovementDatePrinterAndCompany)
{
    h().ListaDireitos << QStringLiteral("caixaimprimereducaoz");
    const QString model = QStringLiteral("Bematech - MP2000 TH FI");
    PnCupom& p = open(model);
    closedCoupon();
    closedCoupon();
    // The day's first number follows the last reduction's, or is 1 on a printer that has none. It
    // has to be worked out before F6, whose reduction joins the same list.
    const int firstCoo = ecf::simulator().state().reductions.empty() ? 1 : ecf::simulator().state().reductions.back().coo + 1;
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    key(p, Qt::Key_F6);
    // A reference to the simulator's live state: the strings built from it below have to be
    // finished before the simulator is reset for the second printer.
    const ecf::PrinterState& st = ecf::simulator().state();
    EXPECT_EQ(lastBox().text, u("Ana, Captura de Dados da Impressora Fiscal Realizado com Sucesso, Tecle Enter !!!"));
    EXPECT_EQ(lastBox().caption, u("Sucesso !!!"));
    EXPECT_EQ(auditRows(), QStringList{u("Fiscal|Redução Z")});
    const QString row = QStringLiteral("select concat(Empresa,'|',TotalizadorGeral,'|',VendaBruta,'|',ContadorZ,'|',"
                                       "PrimeiroCupom,'|',UltimoCupom,'|',NumeroSerie,'|',dataMovimento,'|',"
                                       "coalesce(Emissao,'-')) x from %1.sint60a order by recno");
    // Two coupons of 10,00 give the gross of 20. The grand total is held in cents and divided by
    // 100; the reduction counter takes four digits and the coupon numbers six. The last argument
    // fills both dates.
    const QString expected = QStringLiteral("01|%1|20|%2|%3|%4|%5|%6|%6")
                                 .arg(QString::number(double(st.gt) / 100.0))
                                 .arg(QString::number(st.crz).rightJustified(4, QLatin1Char('0')))
                                 .arg(QString::number(firstCoo).rightJustified(6, QLatin1Char('0')))
                                 .arg(QString::number(st.reductions.back().coo).rightJustified(6, QLatin1Char('0')))
                                 .arg(st.serial, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(serverRows(row.arg(db)), QStringList{expected});

    // The capture reads the day's reports from the library's answer file:
    // nothing is printed after the reduction.
    const QString paper = journal();
    // Cut from the last reduction on, so a report printed earlier in the day would not count.
    const QString afterZ = paper.mid(paper.lastIndexOf(u("REDUÇÃO Z")));
    EXPECT_FALSE(afterZ.contains(u("TIPO 60")) || afterZ.contains(u("MAPA RESUMO"))) << afterZ.toStdString();

    // "Gerar 60A" again the same day: the day's row is updated, not doubled.
    ASSERT_TRUE(Sintegra60Click(h()));
    EXPECT_EQ(serverRows(row.arg(db)), QStringList{expected});
    EXPECT_TRUE(QFile::exists(h().inProgramFolder(QStringLiteral("txt/resumo.txt"))));

    // Another till's printer captures the same day, then the same printer for
    // another company: each its own row, the first printer's day kept whole,
    // and a capture again updates its own row only.
    const QString first = QStringLiteral("01|%1|%2|20").arg(st.serial, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    const QString other = QStringLiteral("BE9876543210987654321098").left(ecf::modelInfo(model).serialWidth);
    ASSERT_TRUE(ecf::simulator().reset(other, model));
    closedCoupon();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString days = QStringLiteral("select concat(Empresa,'|',NumeroSerie,'|',dataMovimento,'|',VendaBruta) x "
                                        "from %1.sint60a order by recno");
    // Company 02 comes twice on purpose: its second capture must update the row of the first, so
    // three captures add two rows.
    for (const char* company : {"01", "02", "02"}) {
        h().setSetting(QStringLiteral("EmpresaPadrao"), QLatin1String(company));
        ASSERT_TRUE(Sintegra60Click(h()));
    }
    EXPECT_EQ(serverRows(row.arg(db)).value(0), expected);
    // Read from one of the new rows and not computed. As it is expected in both, the two companies
    // must hold the same gross.
    const QString otherGross = serverValue(
        QStringLiteral("select VendaBruta from %1.sint60a where NumeroSerie='%2' limit 1").arg(db, other));
    EXPECT_EQ(serverRows(days.arg(db)),
              (QStringList{first, QStringLiteral("01|%1|%2|%3").arg(other, today, otherGross),
                           QStringLiteral("02|%1|%2|%3").arg(other, today, otherGross)}));
}

TEST_F(Panel, ACaptureErrorIsShownAndTheReductionIsNotRecorded)
{
    h().ListaDireitos << QStringLiteral("caixaimprimereducaoz");
    PnCupom& p = open(QStringLiteral("Bematech - MP2000 TH FI"));
    // The capture writes company '01', which this condition rejects, so the database itself makes
    // the save fail. The table is empty at this point, so the constraint can be added.
    ASSERT_TRUE(serverExec(QStringLiteral("alter table %1.sint60a add constraint nada check (Empresa='x')").arg(db)));
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    key(p, Qt::Key_F6);
    // Dropped before the checks, so the next test's captures are accepted again.
    ASSERT_TRUE(serverExec(QStringLiteral("alter table %1.sint60a drop constraint nada").arg(db)));
    EXPECT_EQ(lastBox().caption, u("Atenção"));
    EXPECT_TRUE(auditRows().isEmpty()) << auditRows().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(p.window()->isVisible());
}

TEST_F(Panel, OnTheUranoFitTheCaptureItselfPrintsTheReduction)
{
    open(QStringLiteral("Urano FIT"));
    const int crz = ecf::simulator().state().crz;
    // The capture is called without F6 before it, and the counter still goes up by one: on this
    // model the reduction is made inside it.
    ASSERT_TRUE(Sintegra60Click(h()));
    EXPECT_EQ(ecf::simulator().state().crz, crz + 1);
    EXPECT_EQ(value(QStringLiteral("select count(*) from %1.sint60a")), QStringLiteral("1"));
    // The counter read before the reduction it prints.
    EXPECT_EQ(value(QStringLiteral("select ContadorZ from %1.sint60a")).toInt(), crz);
}

TEST_F(Panel, SchalterAndUrano1EfcCancelAndReduceThroughTheirLibraries)
{
    h().ListaDireitos << QStringLiteral("caixaimprimereducaoz");
    // Picks from the simulator's log of calls the functions whose name contains the given part.
    // The sizes checked below show that each call was made once and not repeated.
    auto called = [](const char* part) {
        QStringList names;
        for (const QJsonObject& c : fiscal_testing::callsOf(ecf::simulator().callsPath()))
            if (c[QStringLiteral("fn")].toString().contains(QLatin1String(part)))
                names << c[QStringLiteral("fn")].toString();
        return names;
    };
    {
        PnCupom& p = open(QStringLiteral("Schalter 5SFI 1E"));
        const int crz = ecf::simulator().state().crz;
        closedCoupon();
        h().setSetting(QStringLiteral("LastBuy"), QStringLiteral("VN-000777"));
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        key(p, Qt::Key_F3);
        EXPECT_EQ(called("CancDoc").size(), 1);
        // On the Schalter the cancellation is followed by one paper feed, a separate call to the
        // library.
        EXPECT_EQ(called("LineFeed").size(), 1);
        EXPECT_TRUE(journal().contains(QStringLiteral("CUPOM CANCELADO"))) << journal().toStdString();
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        key(p, Qt::Key_F6);
        EXPECT_EQ(ecf::simulator().state().crz, crz + 1);
        EXPECT_EQ(called("ReducaoZ").size(), 1);
        delete TGrRotinaFiscal::instance();
    }
    {
        // Opening the second model resets the simulator, so its counts and journal start without
        // the first one's calls.
        PnCupom& p = open(QStringLiteral("Urano 1EFC"));
        closedCoupon();
        h().setSetting(QStringLiteral("LastBuy"), QStringLiteral("VN-000778"));
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        key(p, Qt::Key_F3);
        EXPECT_EQ(called("CancelaCupom").size(), 1);
        EXPECT_TRUE(journal().contains(QStringLiteral("CUPOM CANCELADO"))) << journal().toStdString();
    }
}

} // namespace


namespace {

TEST_F(Panel, TheFiscalEditionReadsItsIdentificationFilesOrEnds)
{
    // Files left from an earlier run would let the fiscal edition start, and the refusal below
    // would not be seen.
    for (const char* f : {"Md5Zivara.ini", "Md5Zivara2.ini", "LaudoZivara.ini"})
        QFile::remove(h().inProgramFolder(QLatin1String(f)));
    FiscalState state;
    // Outside the fiscal edition nothing is asked for.
    ConfiguraVariaveis(h(), state);
    EXPECT_TRUE(shownTexts().isEmpty());

    h().setSetting(QStringLiteral("VersaoEspecial"), QStringLiteral("PAF"));
    // With the files missing the routine ends the program by an exception. The pending end is
    // cleared next, so the rest of the test can go on to the case with the files there.
    EXPECT_THROW(ConfiguraVariaveis(h(), state), ui::EndProgram);
    ui::clearProgramEnd();
    // All three files are missing, and the box names the first: the routine stops there and does
    // not go on to the others.
    EXPECT_EQ(lastBox().text, u("não foi possível ler o arquivo do MD5 da Zivara [ ")
                                  + QDir::toNativeSeparators(h().inProgramFolder(QStringLiteral("Md5Zivara.ini")))
                                  + u(" ] Verifique, não será possível continuar !!!"));

    // The first file has two lines and the expected value is the second, ABC123; the other two
    // have a single line, which is taken whole.
    const std::pair<const char*, const char*> files[] = {
        {"Md5Zivara.ini", "antigo\nABC123"}, {"Md5Zivara2.ini", "DEF456"}, {"LaudoZivara.ini", "LAUDO-9"}};
    for (const auto& [name, text] : files) {
        // Declared inside the loop, so the file is closed and its text written out before the next
        // one, and before the routine reads them.
        QFile f(h().inProgramFolder(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    ConfiguraVariaveis(h(), state);
    EXPECT_EQ(state.Md5Programa, QStringLiteral("ABC123"));
    EXPECT_EQ(state.Md5Outros, QStringLiteral("DEF456"));
    EXPECT_EQ(state.LaudoHomologacao, QStringLiteral("LAUDO-9"));
}

} // namespace
