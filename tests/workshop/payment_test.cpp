// The workshop screen's payment on the simulated fiscal printer: the
// payment dialog answered as the cashier answers it, the coupon read back
// from the printer's journal and calls, the stamps on the order; the fiscal
// panel's readings; the bank slips of the order's ledger rows.
#include "tela_fixture.h"
#include "screenstate.h"
#include "data/posting.h"
#include "fiscal/fiscal_api.h"
#include "fiscal/api/traits.h"
#include "platform/devices/ecf/engine.h"
#include "couponstops.h"
#include "platform/os/files.h"
#include <QApplication>
#include <QPointer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <csignal>

namespace testing_support {

namespace {

// The library functions the simulated printer was called with, in order.
QStringList printerCalls()
{
    QStringList fns;
    QFile f(ecf::simulator().callsPath());
    if (!f.open(QIODevice::ReadOnly))
        return fns;
    while (!f.atEnd())
        fns << QJsonDocument::fromJson(f.readLine()).object().value(u"fn"_s).toString();
    return fns;
}

QString journal()
{
    QFile f(ecf::simulator().journalPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The last coupon on the printer's paper, from its title on.
QString lastCoupon()
{
    const QString paper = journal();
    const qsizetype at = paper.lastIndexOf(u"CUPOM FISCAL"_s);
    return at < 0 ? QString() : paper.mid(at);
}

// The last coupon of the printer's memory: its total and what it was paid.
std::pair<double, double> lastCouponTotalAndPaid()
{
    const std::vector<QJsonObject> docs = ecf::simulator().documents();
    for (auto d = docs.rbegin(); d != docs.rend(); ++d)
        if (d->value(u"kind"_s) == u"coupon"_s) {
            double paid = 0;
            for (const QJsonValue p : d->value(u"payments"_s).toArray())
                paid += p.toObject().value(u"amount"_s).toDouble();
            return {d->value(u"total"_s).toDouble(), paid};
        }
    return {-1, -1};
}

} // namespace

// The fiscal front of the run is made at a printer's activation and lives
// until the program ends: a test of another model starts without it.
void dropFront()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("GrRotinaFiscal"))
            delete w;
}

class TelaPagamento : public TelaOficina {
public:
    static void SetUpTestSuite()
    {
        TelaOficina::SetUpTestSuite();
        for (const char* t : {"loc\\configgrl", "loc\\cfbalcao", "loc\\formapag", "tmp\\boleto", "tmp\\marca"})
            dm().runBuilder(QString::fromLatin1(t), true);
        for (const char* t : {"impfiscal", "sint60a", "formapag"})
            dm().runBuilder(QString::fromLatin1(t), false);
        qputenv("ZIVARA_PASTA", folder().path().toUtf8());
        qputenv("ZIVARA_DRIVE", (folder().path() + u"/drive"_s).toUtf8());
        QDir().mkpath(folder().file(u"txt"_s));
        fiscal::registerScreens();
    }
    static void TearDownTestSuite()
    {
        dropFront();
        qunsetenv("ZIVARA_PASTA");
        qunsetenv("ZIVARA_DRIVE");
        TelaOficina::TearDownTestSuite();
    }

protected:
    void SetUp() override
    {
        TelaOficina::SetUp();
        clear({u"hstconta"_s, u"tributo"_s, u"formapag"_s});
        dm().runBuilder(u"lg"_s, false);  // the month's audit log
        // A printed order moves the day to the clock's: the lines of those
        // printed before went to that month.
        for (const QString& month : {hub().auditLog().auditTableName(), u"lg"_s + QDate::currentDate().toString(u"MMyyyy"_s)})
            hub().ZivaraRede.execute(u"delete from "_s + month);
        runLocal(u"delete from configgrl"_s);
        runLocal(u"insert into configgrl (identificacaofiscal) values ('')"_s);
        run(u"insert into tributo (codigo,codigofiscal) values ('18','01')"_s);
        run(u"insert into formapag (codigoformapagamento,descricao) values ('DN','DINHEIRO')"_s);
        run(u"insert into estoque (empresa,codigo,descricao,unidade,saldo,precovenda,tipoproduto,tributaria) values "
            "('LOJA','S1','MAO DE OBRA','UN',0,100,'Serviço','18'), ('LOJA','300','PASTILHA','UN',10,25,'Produto','18'), "
            "('LOJA','M1','GRAXA','UN',10,4,'Matéria Prima','18')"_s);
        for (const char* f : {"cupom.txt", "txt/cupom.txt", "txt/oficinacupom.txt", "txt/oficinacupom.txt.b"})
            QFile::remove(hub().inProgramFolder(QString::fromLatin1(f)));
        hub().setSetting(u"ImpressoraFiscal"_s, QString());
        hub().setSetting(u"PortaEcf"_s, u"COM1"_s);
        hub().ListaDireitos << u"oficinaordemservicolancarpagamento"_s << u"oficinaordemservicoimprimir"_s;
        ecf::simulator().setRoot(folder().file(u"ecfsim"_s));
    }
    void TearDown() override
    {
        TelaOficina::TearDown();
        dropFront();
    }

    // A new printer of the model, configured, and the front activated.
    void impressora(const QString& model)
    {
        ecf::simulator().reset(u"BE0123456789012345678901"_s.left(ecf::modelInfo(model).serialWidth), model);
        hub().setSetting(u"ImpressoraFiscal"_s, model);
        dropFront();
        ASSERT_TRUE(shell::Screens::openIfPublished(hub(), QString(fiscal::screens::AtivaImpressoraFiscal)));
    }
    // A new order of CLIENTE A with no lines, saved, on a new printer of the model.
    QString ordemVazia(const char* model)
    {
        impressora(QString::fromLatin1(model));
        abrir();
        return novo(false);
    }
    // An order of CLIENTE A with the service, two parts and (when asked) a
    // raw material, saved.
    QString ordem(bool materiaPrima = false)
    {
        abrir();
        const QString n = novo(false);
        EXPECT_TRUE(linha(u"S1"_s, u"1"_s));
        EXPECT_TRUE(linha(u"300"_s, u"2"_s));
        if (materiaPrima)
            EXPECT_TRUE(linha(u"M1"_s, u"1"_s));
        return n;
    }
    // The payment dialog, as the cashier leaves it: the rows given written
    // as its F8 writes them (none: closed with Esc).
    void dialogo(const QStringList& linhas)
    {
        whenShown([linhas] {
            QWidget* d = QApplication::activeModalWidget();
            ASSERT_TRUE(d);
            for (const QString& l : linhas)
                run(u"insert into recpag (empresa,documento,cliente,tipo,datavencimento,valorprevisto,formapagamento,numerodocumento) values "_s
                    + l);
            QTest::keyClick(d, Qt::Key_Escape);
        });
    }
    // F5 on a paid order: its coupon printed by the rows it has, with no
    // payment dialog and nothing said.
    void imprimeSemDialogo() { EXPECT_EQ(f5Pago(), QStringList()); }
    // The order's one coupon stands at its total, its number and the
    // completion stamped on the order: the standing coupons.
    QStringList umCupomCarimbado(const QString& n)
    {
        const QStringList standing = standingCoupons();
        EXPECT_EQ(standing.size(), 1);
        if (standing.size() != 1)
            return standing;
        EXPECT_TRUE(standing[0].endsWith(u" 150.00"_s)) << standing[0].toStdString();
        EXPECT_EQ(value(u"select cupomfiscal from os where numero='"_s + n + u"'"_s).toLongLong(), standing[0].section(u' ', 0, 0).toLongLong());
        EXPECT_FALSE(value(u"select conclusaoservico from os where numero='"_s + n + u"'"_s).isEmpty());
        return standing;
    }
    // F5 on an order paid already, whatever its payment became: no payment
    // dialog, the message said (none: the coupon printed by every payment).
    QStringList f5Pago()
    {
        bool dialogo = false;
        whenShown([&dialogo] {
            if (QWidget* d = QApplication::activeModalWidget()) {
                dialogo = true;
                QTest::keyClick(d, Qt::Key_Escape);
            }
        });
        ui::MessageBoxScript::clear();
        QTest::keyClick(tela->OsNumero, Qt::Key_F5);
        QCoreApplication::processEvents();
        EXPECT_FALSE(dialogo) << "the payment dialog opened on a paid order";
        return boxTexts();
    }
    // The sale's defaults the dialog starts from (cost centres, account),
    // and the cash book it writes to, empty.
    void contasDaVenda()
    {
        for (const auto& [name, v] : {std::pair{"VendaCustoPrincipal", "VENDAS"}, {"VendaCustoSecundario", "RECEITAS"}, {"VendaContaCliente", "BRADESCO AG 1"}})
            hub().setSetting(QString::fromLatin1(name), QString::fromLatin1(v));
        dm().runBuilder(u"caixa"_s, false);
        run(u"delete from caixa"_s);
    }
    // The payment dialog answered as the cashier pays the whole in cash: F2,
    // the form, F7, F8 (the customer's account: F5 and its form field).
    // `antes`: what happens while the dialog is open (another workstation's payment).
    static void pagarAVista(Qt::Key aba = Qt::Key_F2, const QString& campo = u"CbForma"_s, const std::function<void()>& antes = {})
    {
        whenShown([aba, campo, antes] {
            QWidget* d = QApplication::activeModalWidget();
            ASSERT_TRUE(d);
            if (antes)
                antes();
            const auto key = [d](Qt::Key k) { QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, k); };
            key(aba);
            auto* forma = d->findChild<QLineEdit*>(campo);
            ASSERT_TRUE(forma);
            forma->setFocus();
            forma->selectAll();
            QTest::keyClicks(forma, u"DINHEIRO"_s);
            key(Qt::Key_F7);
            QCoreApplication::processEvents();
            key(Qt::Key_F8);
            if (QApplication::activeModalWidget() == d) {
                ADD_FAILURE() << "the dialog did not take F8: " << boxTexts().join(u'\n').toStdString();
                d->close();
            }
        });
    }
};

// The order paid on a library printer: the dialog's rows pay one coupon of
// the sold lines; the order takes the coupon's number and its completion;
// a second payment is refused.
TEST_F(TelaPagamento, APaidOrderPrintsOneCouponByItsLedgerRowsAndIsStamped)
{
    impressora(u"Yanco 8000"_s);
    hub().setSetting(u"identificacaofiscal"_s, u"YA0000000001"_s);
    const auto noSerial = qScopeGuard([this] { hub().setSetting(u"identificacaofiscal"_s, QString()); });
    const QString n = ordem(true);
    ASSERT_EQ(n, u"OS-00000001/26"_s);
    ASSERT_EQ(value(u"select total from os"_s).toDouble(), 150);
    dialogo({u"('LOJA','OS-00000001/26-F01','CLIENTE A','4','2026-03-10',100,'DN','')"_s,
             u"('LOJA','OS-00000001/26-F02','CLIENTE A','2','2026-04-10',50,'DN','')"_s});
    ui::MessageBoxScript::clear();
    QTest::keyClick(tela->OsNumero, Qt::Key_F5);
    EXPECT_EQ(boxTexts(), QStringList()) << boxTexts().join(u'\n').toStdString();
    const QString paper = journal();
    EXPECT_TRUE(paper.contains(u"MAO DE OBRA"_s)) << paper.toStdString();
    EXPECT_TRUE(paper.contains(u"PASTILHA"_s));
    EXPECT_FALSE(paper.contains(u"GRAXA"_s));
    EXPECT_TRUE(paper.contains(u"150,00"_s));
    EXPECT_TRUE(ecf::simulator().state().doc.kind.isEmpty());
    const QString coo = value(u"select cupomfiscal from os"_s);
    EXPECT_FALSE(coo.isEmpty());
    EXPECT_EQ(coo, fiscal::currentSession()->state.NumeroCupom.trimmed());
    // The printer's identity with its coupon: the order's number says nothing of the till.
    EXPECT_EQ(value(u"select numerofabricacao from os"_s), u"YA0000000001"_s);
    EXPECT_FALSE(value(u"select conclusaoservico from os"_s).isEmpty());
    EXPECT_EQ(audit(u"VENDA"_s), QStringList{u"Gerou Venda [OS-00000001/26]"_s});
    EXPECT_FALSE(QFile::exists(hub().inProgramFolder(u"txt/cupom.txt"_s)));
    EXPECT_FALSE(data::PendingMark(hub().inProgramFolder(u"txt/oficinacupom.txt"_s)).held());
    // After the payment the print panel is offered.
    EXPECT_TRUE(tela->PnImpressao->isVisible());
    tela->SaidaImpressao->click();

    ui::MessageBoxScript::clear();
    QTest::keyClick(tela->OsNumero, Qt::Key_F5);
    EXPECT_EQ(boxTexts(), QStringList{u"ana já existem Pagamentos Associados."_s});
}

// Two workstations on one order: the one that comes second prints no
// second coupon, whether the other paid and printed since it opened the
// order or paid while its payment dialog was open; a payment found written
// is said, not taken for its own.
TEST_F(TelaPagamento, AnOrderPaidAtAnotherWorkstationIsNeitherPaidNorPrintedAgain)
{
    contasDaVenda();
    impressora(u"Yanco 8000"_s);
    const QString n = ordem();
    run(u"insert into recpag (empresa,documento,cliente,tipo,datavencimento,valorprevisto,formapagamento,numerodocumento) values "
        "('LOJA','"_s + n + u"-F01','CLIENTE A','4','2026-03-10',150,'DN','')"_s);
    run(u"update os set cupomfiscal='000777' where numero='"_s + n + u"'"_s);
    EXPECT_EQ(f5Pago(), QStringList{u"ana já existem Pagamentos Associados."_s});
    EXPECT_FALSE(journal().contains(u"PASTILHA"_s));

    const QString m = ordem();
    pagarAVista(Qt::Key_F2, u"CbForma"_s, [m] {
        run(u"insert into recpag (empresa,documento,cliente,tipo,datavencimento,valorprevisto,formapagamento,numerodocumento) values "
            "('LOJA','"_s + m + u"-F01','CLIENTE A','4','2026-03-10',150,'DN','')"_s);
    });
    ui::MessageBoxScript::clear();
    tela->ComoPagar->click();
    EXPECT_EQ(boxTexts(), QStringList{u"ana, os Pagamentos da Ordem ["_s + m + u"] já estão lançados no Financeiro e nada foi lançado de novo "
                                      u"nem impresso. Para lançá-los de outra forma, exclua os pagamentos de ["_s + m
                                      + u"] no Módulo Financeiro."_s});
    EXPECT_FALSE(journal().contains(u"PASTILHA"_s));
    EXPECT_EQ(rows(u"select documento from recpag where documento like '"_s + m + u"%'"_s), QStringList{m + u"-F01"_s});
    EXPECT_EQ(value(u"select count(*) from caixa"_s), u"0"_s);
    EXPECT_EQ(value(u"select coalesce(cupomfiscal,'') from os where numero='"_s + m + u"'"_s), QString());
}

// The refusals before and after the dialog, and the payment without a
// printer: no coupon, the completion stamped all the same.
TEST_F(TelaPagamento, ZeroTotalNoRowsAndNoPrinter)
{
    abrir();
    novo(false);
    ui::MessageBoxScript::clear();
    tela->ComoPagar->click();
    EXPECT_EQ(boxTexts(), QStringList{u"ana O Total a Pagar está Zerado!!!  Verifique Por Favor."_s});

    impressora(u"Yanco 8000"_s);
    ordem();
    dialogo({});
    ui::MessageBoxScript::clear();
    tela->ComoPagar->click();
    EXPECT_EQ(boxTexts(), QStringList{u"ana, não existem Pagamentos Associados impossível imprimir cupom Fiscal !!!"_s});
    EXPECT_TRUE(ecf::simulator().state().doc.kind.isEmpty());
    EXPECT_FALSE(journal().contains(u"PASTILHA"_s));

    hub().setSetting(u"ImpressoraFiscal"_s, QString());
    const QString n = ordem();
    dialogo({u"('LOJA','"_s + n + u"-F01','CLIENTE A','4','2026-03-10',150,'DN','')"_s});
    ui::MessageBoxScript::clear();
    tela->ComoPagar->click();
    EXPECT_EQ(boxTexts(), QStringList());
    EXPECT_EQ(rows(u"select cupomfiscal is null or cupomfiscal='', conclusaoservico from os where numero='"_s + n + u"'"_s),
              QStringList{u"1|10/03/26 14:30:00"_s});
    EXPECT_FALSE(journal().contains(u"PASTILHA"_s));
    shell::Screens::standInsShown().clear();
}

// Each model is served by its own driver: the MP20-FI by the MP20 routines,
// the MP20-FI 2 by the library, the Mecaf by the Elgin's; the Daruma and
// the Sweda pay the coupon by the order's ledger rows.
TEST_F(TelaPagamento, EachModelSellsThroughItsOwnDriver)
{
    const struct {
        const char* model;
        const char* uses;     // a call its driver makes
        const char* notUses;  // a prefix of another driver's calls
        const char* form = "DN";  // the ledger row's form
    } casos[] = {{"Bematech - MP20-FI", "FormataTX", "Bematech_FI_"},
                 {"Bematech - MP20-FI 2", "Bematech_FI_VendeItem", "FormataTX"},
                 {"Mecaf", "AFRAC_VenderItem", "Bematech_FI_"},
                 {"Daruma FS345", "Daruma_FI_EfetuaFormaPagamento", "Bematech_FI_"},
                 {"Sweda IF ST200", "ECF_EfetuaFormaPagamento", "Bematech_FI_"},
                 // The thermal one pays by the form's code, the printer's name.
                 {"Elgin FIT", "Elgin_EfetuaFormaPagamentoMFD", "Bematech_FI_", "A VISTA"}};
    runLocal(u"insert into formapag (codigoformapagamento,descricao) values ('Dinheiro','A VISTA')"_s);
    run(u"update estoque set saldo=100 where codigo='300'"_s);  // two parts an order
    for (const auto& c : casos) {
        SCOPED_TRACE(c.model);
        impressora(QString::fromLatin1(c.model));
        const QString n = ordem();
        dialogo({u"('LOJA','"_s + n + u"-F01','CLIENTE A','4','2026-03-10',150,'"_s + QString::fromLatin1(c.form) + u"','')"_s});
        ui::MessageBoxScript::clear();
        tela->ComoPagar->click();
        EXPECT_EQ(boxTexts(), QStringList()) << printerCalls().join(u' ').toStdString();
        EXPECT_TRUE(journal().contains(u"PASTILHA"_s));
        EXPECT_FALSE(value(u"select cupomfiscal from os where numero='"_s + n + u"'"_s).isEmpty());
        const QStringList calls = printerCalls();
        EXPECT_TRUE(calls.contains(QString::fromLatin1(c.uses))) << calls.join(u' ').toStdString();
        EXPECT_FALSE(calls.join(u' ').contains(QString::fromLatin1(c.notUses))) << calls.join(u' ').toStdString();
        shell::Screens::standInsShown().clear();
    }
}

// Every model the configuration offers: the order's coupon prints with its
// number stamped on the order, or the model that prints no coupon at the
// workshop is refused by its name before the payment dialog, with nothing
// written.
TEST_F(TelaPagamento, EveryModelOfferedPrintsTheOrdersCouponOrIsRefusedByName)
{
    run(u"update estoque set saldo=1000 where codigo='300'"_s);
    // Some models' check reads the server's date into the working date: the
    // suite's day is given back, and the audit rows of that day's month go.
    const QString day = hub().setting(u"DataDisplay"_s);
    const auto sameDay = qScopeGuard([&] {
        run(u"delete from "_s + hub().auditLog().auditTableName());
        hub().setSetting(u"DataDisplay"_s, day);
    });
    for (const QString& model : fiscal::configurableModels()) {
        if (model.isEmpty())
            continue;
        SCOPED_TRACE(model.toStdString());
        // The first rate as the model's X reading names it; the form by its name.
        const QString rate = model.startsWith(u"Daruma"_s) || model.startsWith(u"Epson"_s) ? u"18,00"_s : u"01"_s;
        run(u"update tributo set codigofiscal='"_s + rate + u"'"_s);
        run(u"update formapag set codigoformapagamento='DINHEIRO'"_s);
        impressora(model);
        const QString n = ordem();
        const bool refused = fiscal::couponWay(model, fiscal::Counter::Workshop) == fiscal::CouponWay::Refused;
        if (!refused)
            dialogo({u"('LOJA','"_s + n + u"-F01','CLIENTE A','4','2026-03-10',150,'DINHEIRO','')"_s});
        ui::MessageBoxScript::clear();
        tela->ComoPagar->click();
        if (refused) {
            EXPECT_EQ(boxTexts().filter(u"["_s + model + u"]"_s).size(), 1) << boxTexts().join(u'\n').toStdString();
            EXPECT_EQ(value(u"select count(*) from recpag where documento like '"_s + n + u"%'"_s), u"0"_s);
            EXPECT_EQ(value(u"select coalesce(cupomfiscal,'') from os where numero='"_s + n + u"'"_s), QString());
            EXPECT_FALSE(journal().contains(u"PASTILHA"_s));
        } else {
            EXPECT_EQ(boxTexts(), QStringList()) << printerCalls().join(u' ').toStdString();
            const QString coo = value(u"select cupomfiscal from os where numero='"_s + n + u"'"_s);
            EXPECT_TRUE(coo.toInt() > 0 && journal().contains(u"COO:"_s + coo.rightJustified(6, u'0'))) << coo.toStdString();
            EXPECT_TRUE(QRegularExpression(u"TOTAL R\\$ +150,00\\n"_s).match(lastCoupon()).hasMatch()) << lastCoupon().toStdString();
        }
        shell::Screens::standInsShown().clear();
    }
}

// Without a printer the dialog's rows and the completion are posted
// together, by the order's kind.
TEST_F(TelaPagamento, WithoutAPrinterTheDialogsRowsAndTheCompletionArePostedTogether)
{
    contasDaVenda();
    const QString n = ordem();
    pagarAVista();
    ui::MessageBoxScript::clear();
    tela->ComoPagar->click();
    EXPECT_EQ(boxTexts(), QStringList());
    EXPECT_EQ(rows(u"select concat_ws('|',documento,tipo,valorprevisto,formapagamento,clienteconta) from recpag"_s)
                  + rows(u"select concat_ws('|',documento,valor,formapagamento) from caixa"_s),
              (QStringList{n + u"-F01|4|150.0000|DINHEIRO|BRADESCO AG 1"_s, n + u"-F01|150.0000|DINHEIRO"_s}));
    EXPECT_EQ(rows(u"select coalesce(cupomfiscal,''), conclusaoservico from os"_s), QStringList{u"|10/03/26 14:30:00"_s});
}

// A budget paid at F5 to the customer's account: the account row grows by
// it and the cash book takes it, as the dialog writes them for any
// document, though the budget's own kind takes no cash-book rows.
TEST_F(TelaPagamento, ABudgetIsPaidToTheCustomersAccount)
{
    contasDaVenda();
    hub().ListaDireitos << u"oficinaorcamentoincluiritens"_s << u"oficinaorcamentolancarpagamento"_s;
    abrir();
    const QString n = novo(true);
    ASSERT_TRUE(n.startsWith(u"OR-"_s)) << n.toStdString();
    ASSERT_TRUE(linha(u"S1"_s, u"1"_s));
    ASSERT_TRUE(linha(u"300"_s, u"2"_s));
    pagarAVista(Qt::Key_F5, u"CbFormaCc"_s);
    ui::MessageBoxScript::clear();
    tela->ComoPagar->click();
    EXPECT_EQ(boxTexts(), QStringList());
    EXPECT_EQ(rows(u"select concat_ws('|',documento,tipo,valorprevisto,cliente) from recpag"_s)
                  + rows(u"select concat_ws('|',documento,valor,formapagamento) from caixa"_s),
              (QStringList{u"C.CLIENTE|2|150.0000|CLIENTE A"_s, u"C.CLIENTE|150.0000|DINHEIRO"_s}));
}

// F5 sees every payment an order has: the customer's account it raised,
// its rows archived in the history, or its rows split between the two.
TEST_F(TelaPagamento, F5SeesThePaymentsOnTheCustomersAccountOrArchived)
{
    contasDaVenda();
    const QString conta = ordem();
    pagarAVista(Qt::Key_F5, u"CbFormaCc"_s);
    ui::MessageBoxScript::clear();
    tela->ComoPagar->click();
    ASSERT_EQ(boxTexts(), QStringList());
    ASSERT_EQ(rows(u"select concat_ws('|',documento,valorprevisto) from recpag"_s), QStringList{u"C.CLIENTE|150.0000"_s});
    EXPECT_EQ(f5Pago(), QStringList{u"ana já existem Pagamentos Associados."_s});
    EXPECT_EQ(rows(u"select valorprevisto from recpag"_s), QStringList{u"150"_s});
    EXPECT_EQ(value(u"select count(*) from caixa"_s), u"1"_s);

    const QString arquivada = ordem();
    run(u"insert into hstconta (empresa,documento,cliente,tipo,datavencimento,valorprevisto,formapagamento) values ('LOJA','"_s
        + arquivada + u"-F01','CLIENTE A','4','2026-03-10',150,'DN')"_s);
    EXPECT_EQ(f5Pago(), QStringList{u"ana já existem Pagamentos Associados."_s});

    // With a printer: the coupon of an order whose rows are partly archived
    // is paid by all of them; one paid to the account is printed at once.
    impressora(u"Yanco 8000"_s);
    const QString dividida = ordem();
    run(u"insert into recpag (empresa,documento,cliente,tipo,datavencimento,valorprevisto,formapagamento) values ('LOJA','"_s
        + dividida + u"-F01','CLIENTE A','4','2026-03-10',100,'DN')"_s);
    run(u"insert into hstconta (empresa,documento,cliente,tipo,datavencimento,valorprevisto,formapagamento) values ('LOJA','"_s
        + dividida + u"-F02','CLIENTE A','4','2026-03-10',50,'DN')"_s);
    EXPECT_EQ(f5Pago(), QStringList());
    umCupomCarimbado(dividida);
    tela->SaidaImpressao->click();

    const QString impressa = ordem();
    pagarAVista(Qt::Key_F5, u"CbFormaCc"_s);
    ui::MessageBoxScript::clear();
    tela->ComoPagar->click();
    EXPECT_EQ(boxTexts(), QStringList());
    EXPECT_EQ(standingCoupons().size(), 2);
    EXPECT_FALSE(value(u"select coalesce(cupomfiscal,'') from os where numero='"_s + impressa + u"'"_s).isEmpty());
    EXPECT_EQ(rows(u"select valorprevisto from recpag where documento='C.CLIENTE'"_s), QStringList{u"300"_s});
}

// The coupon's total is the order's: the header's surcharge goes on the
// coupon's subtotal, so the coupon is what the ledger rows pay, and no
// change is printed that was never handed; on every model that pays by the
// order's rows and takes a surcharge to the cent (the Yanco 8000 takes its
// subtotal's adjustment by percentage alone: below).
TEST_F(TelaPagamento, TheCouponCarriesTheOrdersSurchargeAndGivesNoChange)
{
    const struct {
        const char* model;
        const char* form = "DN";  // the ledger row's form
    } casos[] = {{"Bematech - MP2100 TH FI"}, {"Bematech - MP20-FI"}, {"Bematech - MP20-FI 2"},
                 {"Mecaf"},      {"Daruma FS345"},            {"Sweda IF ST200"},     {"Elgin FIT", "A VISTA"}};
    runLocal(u"insert into formapag (codigoformapagamento,descricao) values ('Dinheiro','A VISTA')"_s);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.model);
        const QString n = ordemVazia(c.model);
        ASSERT_TRUE(linha(u"S1"_s, u"1"_s));
        tela->db().digitar(tela->db().Os, u"ACRESCIMOTOTAL"_s, u"10"_s);
        tela->db().Os.post();
        ASSERT_EQ(value(u"select total from os where numero='"_s + n + u"'"_s), u"110"_s);
        dialogo({u"('LOJA','"_s + n + u"-F01','CLIENTE A','4','2026-03-10',110,'"_s + QString::fromLatin1(c.form) + u"','')"_s});
        ui::MessageBoxScript::clear();
        QTest::keyClick(tela->OsNumero, Qt::Key_F5);
        EXPECT_EQ(boxTexts(), QStringList()) << printerCalls().join(u' ').toStdString();
        const QString coupon = lastCoupon();
        EXPECT_TRUE(coupon.contains(u"MAO DE OBRA"_s)) << coupon.toStdString();
        EXPECT_TRUE(coupon.contains(QRegularExpression(u"ACRESCIMO +10,00"_s))) << coupon.toStdString();
        EXPECT_TRUE(coupon.contains(QRegularExpression(u"TOTAL R\\$ +110,00"_s))) << coupon.toStdString();
        EXPECT_FALSE(coupon.contains(u"TROCO"_s)) << coupon.toStdString();
        // The payment rows and the coupon agree to the cent.
        const auto [total, paid] = lastCouponTotalAndPaid();
        const double rowsPaid = value(u"select sum(valorprevisto) from recpag where documento like '"_s + n + u"-%'"_s).toDouble();
        EXPECT_EQ(qRound64(rowsPaid * 100), 11000);
        EXPECT_EQ(qRound64(total * 100), qRound64(rowsPaid * 100));
        EXPECT_EQ(qRound64(paid * 100), qRound64(rowsPaid * 100));
        EXPECT_FALSE(value(u"select cupomfiscal from os where numero='"_s + n + u"'"_s).isEmpty());
        shell::Screens::standInsShown().clear();
    }
}

// A line's own surcharge is sold on the coupon: the coupon's item and its
// total come to the order's line and total to the cent, on each way the
// front sells an item; a price whose surcharge leaves a fraction of a cent
// on each unit too, in an order whose total has cents.
TEST_F(TelaPagamento, TheCouponSellsEachLineWithItsOwnSurcharge)
{
    const struct {
        const char* model;
        const char* preco;
        const char* qtde;
        const char* item;   // the line's total, as the coupon's item shows it
    } casos[] = {{"Yanco 8000", "100", "2", "220,00"},       {"Bematech - MP2100 TH FI", "33,33", "10", "366,60"},
                 {"Daruma FS345", "100", "2", "220,00"},      {"Sweda IF ST200", "33,33", "10", "366,60"},
                 {"Elgin FIT", "100", "2", "220,00"}};
    runLocal(u"insert into formapag (codigoformapagamento,descricao) values ('Dinheiro','A VISTA')"_s);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.model);
        const QString n = ordemVazia(c.model);
        ASSERT_TRUE(runs([&] {
            tela->db().OsDetalhe.append();
            tela->db().digitar(tela->db().OsDetalhe, u"CODIGO"_s, u"S1"_s);
            tela->db().digitar(tela->db().OsDetalhe, u"QTDE"_s, QString::fromLatin1(c.qtde));
            tela->db().digitar(tela->db().OsDetalhe, u"PRECOVENDA"_s, QString::fromLatin1(c.preco));
            tela->db().digitar(tela->db().OsDetalhe, u"ACRESCIMO"_s, u"10"_s);
            tela->db().OsDetalhe.post();
        })) << boxTexts().join(u'\n').toStdString();
        const QString item = QString::fromLatin1(c.item);
        const qint64 total = qRound64(shell::ParseFloatText(value(u"select total from os where numero='"_s + n + u"'"_s)) * 100);
        ASSERT_EQ(total, qRound64(shell::ParseFloatText(item) * 100));
        ASSERT_EQ(qRound64(shell::ParseFloatText(value(u"select total from osdet where numero='"_s + n + u"'"_s)) * 100), total);
        const QString form = QLatin1String(c.model) == u"Elgin FIT"_s ? u"A VISTA"_s : u"DN"_s;
        dialogo({u"('LOJA','"_s + n + u"-F01','CLIENTE A','4','2026-03-10',"_s + QString::number(total / 100.0, 'f', 2) + u",'"_s + form
                 + u"','')"_s});
        ui::MessageBoxScript::clear();
        QTest::keyClick(tela->OsNumero, Qt::Key_F5);
        EXPECT_EQ(boxTexts(), QStringList()) << printerCalls().join(u' ').toStdString();
        const QString coupon = lastCoupon();
        EXPECT_TRUE(coupon.contains(QRegularExpression(u"MAO DE OBRA *\\n.* "_s + item + u"\\n"_s))) << coupon.toStdString();
        EXPECT_TRUE(coupon.contains(QRegularExpression(u"TOTAL R\\$ +"_s + item))) << coupon.toStdString();
        EXPECT_FALSE(coupon.contains(u"TROCO"_s)) << coupon.toStdString();
        const auto [printed, paid] = lastCouponTotalAndPaid();
        EXPECT_EQ(qRound64(printed * 100), total);
        EXPECT_EQ(qRound64(paid * 100), total);
        shell::Screens::standInsShown().clear();
    }
}

// Beside a discount the surcharge is netted with it into the one
// adjustment the printer's close takes: the coupon stands at the order's
// total either way. The Yanco 8000 takes the discount alone, by its
// percentage of the sold lines, as it always did: a net discount of a
// percentage not round would close a cent over the rows that pay it.
TEST_F(TelaPagamento, TheCouponsDiscountAndSurchargeAreNettedToTheOrdersTotal)
{
    const struct {
        const char* model;
        const char* desconto;
        const char* acrescimo;
        const char* total;
        const char* ajuste;  // the coupon's line
    } casos[] = {{"Bematech - MP2100 TH FI", "15", "30", "165", "ACRESCIMO +15,00"},
                 {"Bematech - MP2100 TH FI", "30", "15", "135", "DESCONTO +-15,00"},
                 {"Yanco 8000", "15", "5", "140", "DESCONTO +-15,00"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ajuste);
        impressora(QString::fromLatin1(c.model));
        const QString n = ordem();
        tela->db().digitar(tela->db().Os, u"DESCONTOTOTAL"_s, QString::fromLatin1(c.desconto));
        tela->db().digitar(tela->db().Os, u"ACRESCIMOTOTAL"_s, QString::fromLatin1(c.acrescimo));
        tela->db().Os.post();
        const QString total = QString::fromLatin1(c.total);
        ASSERT_EQ(value(u"select total from os where numero='"_s + n + u"'"_s), total);
        dialogo({u"('LOJA','"_s + n + u"-F01','CLIENTE A','4','2026-03-10',"_s + total + u",'DN','')"_s});
        ui::MessageBoxScript::clear();
        QTest::keyClick(tela->OsNumero, Qt::Key_F5);
        EXPECT_EQ(boxTexts(), QStringList());
        const QString coupon = lastCoupon();
        EXPECT_TRUE(coupon.contains(QRegularExpression(QString::fromLatin1(c.ajuste)))) << coupon.toStdString();
        const bool yanco = QLatin1String(c.model) == u"Yanco 8000"_s;
        const qint64 printed = total.toLongLong() * 100 - (yanco ? 500 : 0);
        EXPECT_TRUE(coupon.contains(QRegularExpression(u"TOTAL R\\$ +"_s + QString::number(printed / 100) + u",00"_s)))
            << coupon.toStdString();
        EXPECT_EQ(coupon.contains(u"TROCO"_s), yanco) << coupon.toStdString();
        const auto [coupons, paid] = lastCouponTotalAndPaid();
        EXPECT_EQ(qRound64(coupons * 100), printed);
        EXPECT_EQ(qRound64(paid * 100), total.toLongLong() * 100);
        EXPECT_FALSE(value(u"select cupomfiscal from os where numero='"_s + n + u"'"_s).isEmpty());
        shell::Screens::standInsShown().clear();
    }
}

// A line the printer refuses: the coupon is cancelled, nothing stamped, the
// ledger rows kept, the markers gone.
TEST_F(TelaPagamento, ARefusedItemCancelsTheCouponAndStampsNothing)
{
    impressora(u"Yanco 8000"_s);
    run(u"update contador set os=9"_s);
    const QString n = ordem();
    ecf::Faults f = ecf::simulator().faults();
    f.fails.push_back({u"Bematech_FI_VendeItem"_s, 2, -2, 0});
    ecf::simulator().setFaults(f);
    dialogo({u"('LOJA','"_s + n + u"-F01','CLIENTE A','4','2026-03-10',150,'DN','')"_s});
    ui::MessageBoxScript::clear();
    tela->ComoPagar->click();
    EXPECT_TRUE(boxTexts().contains(u"ana, não foi possível Lançar o item !!!"_s)) << boxTexts().join(u'\n').toStdString();
    EXPECT_TRUE(ecf::simulator().state().doc.kind.isEmpty());
    EXPECT_TRUE(ecf::simulator().state().lastCouponCancelled);
    EXPECT_EQ(rows(u"select coalesce(cupomfiscal,''), coalesce(conclusaoservico,'') from os"_s), QStringList{u"|"_s});
    EXPECT_EQ(value(u"select count(*) from recpag"_s), u"1"_s);
    EXPECT_FALSE(QFile::exists(hub().inProgramFolder(u"txt/cupom.txt"_s)));
    EXPECT_FALSE(data::PendingMark(hub().inProgramFolder(u"txt/oficinacupom.txt"_s)).held());
    EXPECT_TRUE(audit(u"VENDA"_s).filter(n).isEmpty()) << n.toStdString();
}

// A coupon the printer refuses leaves the order paid: the cashier is told
// to press F5 again, which prints it by the ledger rows already there, once,
// without asking for a second payment.
TEST_F(TelaPagamento, ARefusedCouponIsPrintedLaterByTheOrdersOwnRowsOnce)
{
    const struct {
        const char* fault;
        std::function<void(ecf::Faults&)> set;
    } casos[] = {{"paper out", [](ecf::Faults& f) { f.paperOut = true; }},
                 {"item refused", [](ecf::Faults& f) { f.fails.push_back({u"Bematech_FI_VendeItem"_s, 2, -2, 0}); }}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.fault);
        impressora(u"Yanco 8000"_s);
        const QString n = ordem();
        ecf::Faults f;
        c.set(f);
        ecf::simulator().setFaults(f);
        dialogo({u"('LOJA','"_s + n + u"-F01','CLIENTE A','4','2026-03-10',100,'DN','')"_s,
                 u"('LOJA','"_s + n + u"-F02','CLIENTE A','2','2026-04-10',50,'DN','')"_s});
        ui::MessageBoxScript::clear();
        QTest::keyClick(tela->OsNumero, Qt::Key_F5);
        const QStringList refused = boxTexts();
        EXPECT_TRUE(refused.contains(u"ana, o Cupom Fiscal da Ordem ["_s + n
                                     + u"] não foi impresso e o pagamento ficou gravado. Resolva o aviso da Impressora Fiscal e tecle F5 nesta Ordem para imprimir o Cupom."_s))
            << refused.join(u'\n').toStdString();
        for (const QString& t : refused)
            EXPECT_FALSE(t.contains(u"estabelecer comunicação"_s, Qt::CaseInsensitive)) << t.toStdString();
        EXPECT_EQ(standingCoupons(), QStringList());
        EXPECT_EQ(value(u"select coalesce(cupomfiscal,'') from os where numero='"_s + n + u"'"_s), QString());
        const QStringList ledger = rows(u"select * from recpag order by documento"_s);
        ASSERT_EQ(ledger.size(), 2);
        EXPECT_FALSE(data::PendingMark(hub().inProgramFolder(u"txt/oficinacupom.txt"_s)).held());

        // The printer mended, F5 prints the coupon: no payment dialog.
        ecf::simulator().setFaults({});
        tela->SaidaImpressao->click();
        imprimeSemDialogo();
        const QStringList standing = umCupomCarimbado(n);
        ASSERT_EQ(standing.size(), 1);
        EXPECT_EQ(rows(u"select * from recpag order by documento"_s), ledger);

        // Once: the order now has its coupon.
        tela->SaidaImpressao->click();
        ui::MessageBoxScript::clear();
        QTest::keyClick(tela->OsNumero, Qt::Key_F5);
        EXPECT_EQ(boxTexts(), QStringList{u"ana já existem Pagamentos Associados."_s});
        EXPECT_EQ(standingCoupons(), standing);
        run(u"delete from recpag"_s);
    }
}

// A coupon that printed to its end while the printer could not report its
// number: the order is stamped with the number after the printer's last one
// from before it, the cashier is told, and F5 does not print it again.
TEST_F(TelaPagamento, ACouponWhoseNumberThePrinterCannotReportIsStampedAndNotSoldAgain)
{
    impressora(u"Yanco 8000"_s);
    const QString n = ordem();
    // The reads after the close fail; the one before the coupon answers.
    ecf::Faults f;
    f.fails.push_back({u"Bematech_FI_NumeroCupom"_s, 2, -2, 0});
    f.fails.push_back({u"Bematech_FI_NumeroCupom"_s, 1, -2, 0});
    ecf::simulator().setFaults(f);
    dialogo({u"('LOJA','"_s + n + u"-F01','CLIENTE A','4','2026-03-10',150,'DN','')"_s});
    ui::MessageBoxScript::clear();
    QTest::keyClick(tela->OsNumero, Qt::Key_F5);
    ecf::simulator().setFaults({});
    const QStringList standing = standingCoupons();
    ASSERT_EQ(standing.size(), 1);
    const QString coo = value(u"select cupomfiscal from os where numero='"_s + n + u"'"_s);
    EXPECT_EQ(coo.toLongLong(), standing[0].section(u' ', 0, 0).toLongLong());
    EXPECT_EQ(boxTexts().filter(u"ana, o Cupom Fiscal da Ordem ["_s + n + u"] foi impresso, mas a Impressora Fiscal não informou o seu número: "
                                u"a Ordem foi marcada com o Cupom ["_s + coo + u"]"_s).size(),
              1)
        << boxTexts().join(u'\n').toStdString();
    EXPECT_FALSE(value(u"select conclusaoservico from os where numero='"_s + n + u"'"_s).isEmpty());
    EXPECT_FALSE(data::PendingMark(hub().inProgramFolder(u"txt/oficinacupom.txt"_s)).held());
    tela->SaidaImpressao->click();
    ui::MessageBoxScript::clear();
    QTest::keyClick(tela->OsNumero, Qt::Key_F5);
    EXPECT_EQ(boxTexts(), QStringList{u"ana já existem Pagamentos Associados."_s});
    EXPECT_EQ(standingCoupons(), standing);
}

// The mark of the coupon cannot be written: nothing reaches the printer and
// the cashier is told which folder.
TEST_F(TelaPagamento, AMarkThatCannotBeWrittenStopsBeforeThePrinter)
{
    impressora(u"Yanco 8000"_s);
    const QString n = ordem();
    const QString txt = hub().inProgramFolder(u"txt"_s);
    QDir(txt).removeRecursively();
    QFile blocker(txt);  // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    dialogo({u"('LOJA','"_s + n + u"-F01','CLIENTE A','4','2026-03-10',150,'DN','')"_s});
    ui::MessageBoxScript::clear();
    QTest::keyClick(tela->OsNumero, Qt::Key_F5);
    QFile::remove(txt);
    QDir().mkpath(txt);
    EXPECT_TRUE(boxTexts().value(0).startsWith(u"ana, não foi possível gravar a marca do Cupom Fiscal na pasta ["_s));
    EXPECT_TRUE(boxTexts().value(0).contains(QDir::toNativeSeparators(txt))) << boxTexts().join(u'\n').toStdString();
    EXPECT_FALSE(journal().contains(u"PASTILHA"_s));
    EXPECT_TRUE(ecf::simulator().state().doc.kind.isEmpty());
}

// A second run of this binary pays an order and is killed at the coupon
// step its parent names.
TEST_F(TelaPagamento, DISABLED_KilledCouponChild)
{
    const QString out = qEnvironmentVariable("ZIVARA_OFICINACUPOM_CHILD");
    if (out.isEmpty())
        GTEST_SKIP() << "run by TelaPagamento.ACouponCutOffIsStampedOrPrintedAfterTheRestart";
    {
        QFile f(out + u"/base"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((base() + u"\n"_s + folder().path()).toUtf8());
    }
    impressora(u"Yanco 8000"_s);
    const QString n = ordem();
    dialogo({u"('LOJA','"_s + n + u"-F01','CLIENTE A','4','2026-03-10',100,'DN','')"_s,
             u"('LOJA','"_s + n + u"-F02','CLIENTE A','2','2026-04-10',50,'DN','')"_s});
    const QByteArray wanted = qgetenv("ZIVARA_OFICINACUPOM_KILL_AT");
    db::setStepHook([wanted](const char* step) {
        if (wanted == step)
            ::raise(SIGKILL);
    });
    QTest::keyClick(tela->OsNumero, Qt::Key_F5);
    db::setStepHook({});
    ::raise(SIGKILL);
}

// Killed while its coupon is on the printer, an order is found at the next
// opening: a coupon that closed is stamped on it, one left open is
// cancelled and F5 prints it from the order's rows; one coupon stands at
// the order's total, and the ledger rows are those of the payment.
TEST_F(TelaPagamento, ACouponCutOffIsStampedOrPrintedAfterTheRestart)
{
    const struct {
        const char* step;
        bool closed;
        bool noNumber;  // the printer cannot report its coupon number at the restart
    } casos[] = {{"oficina.cupom.aberto", false, false}, {"oficina.cupom.fechado", true, false}, {"oficina.cupom.fechado", true, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.step) + (c.noNumber ? " without the number" : ""));
        const QStringList written = killedChild(u"TelaPagamento.DISABLED_KilledCouponChild"_s, u"ZIVARA_OFICINACUPOM"_s, c.step);
        ASSERT_EQ(written.size(), 2) << "the child did not end by the kill";
        // The day of the fixture, which a printed order moves to the clock's:
        // the audit lines of the orders printed before go to either month.
        hub().setSetting(u"DataDisplay"_s, u"10/03/2026"_s);
        hub().setSetting(u"DataHoraDisplay"_s, u"10/03/2026 14:30:00"_s);
        for (const QString& month : {hub().auditLog().auditTableName(), u"lg"_s + QDate::currentDate().toString(u"MMyyyy"_s)})
            hub().ZivaraRede.execute(u"delete from "_s + month);
        const QString childBase = written[0], childFolder = written[1];
        // This workstation starts again where the child stopped: its rows,
        // its marks and its printer.
        for (const char* t : {"os", "osdet", "recpag", "estoque", "contador"}) {
            const QString table = QString::fromLatin1(t);
            run(u"delete from "_s + table);
            run(u"insert into "_s + table + u" select * from `"_s + childBase + u"`."_s + table);
        }
        for (const char* f : {"txt/cupom.txt", "txt/oficinacupom.txt", "txt/oficinacupom.txt.b"}) {
            const QString name = QString::fromLatin1(f);
            QFile::remove(hub().inProgramFolder(name));
            QFile::copy(childFolder + u"/"_s + name, hub().inProgramFolder(name));
        }
        ecf::simulator().setRoot(childFolder + u"/ecfsim"_s);
        hub().setSetting(u"ImpressoraFiscal"_s, u"Yanco 8000"_s);
        dropFront();
        ASSERT_TRUE(shell::Screens::openIfPublished(hub(), QString(fiscal::screens::AtivaImpressoraFiscal)));
        const QString n = value(u"select numero from os"_s);
        const QStringList ledger = rows(u"select * from recpag order by documento"_s);
        ASSERT_EQ(ledger.size(), 2);

        ui::MessageBoxScript::clear();
        if (c.noNumber) {
            // The printer is reached once (the simulator then knows which
            // printer the faults are for).
            ASSERT_EQ(fiscal::DriverDoCupom(hub())->couponOpen(), 0);
            ecf::Faults f;
            f.fails.push_back({u"Bematech_FI_NumeroCupom"_s, 1, -2, 0});
            ecf::simulator().setFaults(f);
            ui::MessageBoxScript::queue(u"SIM"_s);  // the cashier saw the coupon printed to its end
        }
        abrir();
        ecf::simulator().setFaults({});
        EXPECT_FALSE(data::PendingMark(hub().inProgramFolder(u"txt/oficinacupom.txt"_s)).held());
        EXPECT_TRUE(ecf::simulator().state().doc.kind.isEmpty());
        if (c.noNumber) {
            const QString coo = value(u"select cupomfiscal from os"_s);
            EXPECT_EQ(boxTexts().filter(u"O Cupom saiu impresso até o fim"_s).size(), 1) << boxTexts().join(u'\n').toStdString();
            EXPECT_EQ(boxTexts().filter(u"não informou o seu número: a Ordem foi marcada com o Cupom ["_s + coo + u"]"_s).size(), 1)
                << boxTexts().join(u'\n').toStdString();
            // Stamped, F5 sells it no more.
            digita(u"OsNumero"_s, n);
            ui::MessageBoxScript::clear();
            QTest::keyClick(tela->OsNumero, Qt::Key_F5);
            EXPECT_EQ(boxTexts(), QStringList{u"ana já existem Pagamentos Associados."_s});
        } else if (c.closed) {
            EXPECT_EQ(boxTexts(), QStringList());
        } else {
            EXPECT_EQ(boxTexts(), QStringList{u"ana, o Cupom Fiscal da Ordem ["_s + n
                                              + u"] não chegou ao fim e foi cancelado. A Ordem está paga: chame-a pelo número nesta tela e tecle F5 para imprimir o Cupom."_s});
            EXPECT_EQ(standingCoupons(), QStringList());
            EXPECT_EQ(value(u"select coalesce(cupomfiscal,'') from os"_s), QString());
            digita(u"OsNumero"_s, n);
            ui::MessageBoxScript::clear();
            QTest::keyClick(tela->OsNumero, Qt::Key_F5);
            EXPECT_EQ(boxTexts(), QStringList());
            tela->SaidaImpressao->click();
        }
        const QStringList standing = standingCoupons();
        ASSERT_EQ(standing.size(), 1);
        EXPECT_TRUE(standing[0].endsWith(u" 150.00"_s)) << standing[0].toStdString();
        EXPECT_EQ(value(u"select cupomfiscal from os"_s).toLongLong(), standing[0].section(u' ', 0, 0).toLongLong());
        EXPECT_FALSE(value(u"select conclusaoservico from os"_s).isEmpty());
        EXPECT_EQ(rows(u"select * from recpag order by documento"_s), ledger);
        EXPECT_EQ(audit(u"VENDA"_s).filter(n).size(), 1);

        delete tela.data();
        ecf::simulator().setRoot(folder().file(u"ecfsim"_s));
        run(u"drop database `"_s + childBase + u"`"_s);
        run(u"drop database if exists `"_s + childBase + u"tmp`"_s);
        QDir(QFileInfo(childFolder).absolutePath()).removeRecursively();
    }
}

// A second run of this binary pays an order in cash through the dialog and
// is killed at the pay key's step its parent names.
TEST_F(TelaPagamento, DISABLED_KilledPayKeyChild)
{
    const QString out = qEnvironmentVariable("ZIVARA_OFICINAPAGA_CHILD");
    if (out.isEmpty())
        GTEST_SKIP() << "run by TelaPagamento.APayKeyKilledAtAnyStepLeavesTheOrderUnpaidPaidOrStampedWhole";
    impressora(u"Yanco 8000"_s);
    contasDaVenda();
    ordem();
    pagarAVista();
    ASSERT_TRUE(tellParent(out, hub().ZivaraRede, folder().path()));
    pressKilledAt(qgetenv("ZIVARA_OFICINAPAGA_KILL_AT"), [this] { QTest::keyClick(tela->OsNumero, Qt::Key_F5); });
}

// The pay key killed at each of its steps, and the next opening on what it
// left: the order is unpaid (no row, no coupon), or paid with all its rows
// and no coupon (F5 prints it by them, once, asking nothing), or paid and
// stamped with its one coupon; never rows without their cash book, a coupon
// without its rows, or a mark left behind.
TEST_F(TelaPagamento, APayKeyKilledAtAnyStepLeavesTheOrderUnpaidPaidOrStampedWhole)
{
    enum class Left { Unpaid, Paid, Stamped };
    const struct {
        const char* step;
        Left left;
    } casos[] = {{"oficina.pagamento.ledger", Left::Unpaid}, {"oficina.pagamento.cashbook", Left::Unpaid},
                 {"oficina.pagamento.commit", Left::Unpaid}, {"paykey.layOut", Left::Paid},
                 {"paykey.closing", Left::Paid},
                 {"oficina.cupom.aberto", Left::Paid},       {"oficina.cupom.fechado", Left::Stamped},
                 {"paykey.closed", Left::Stamped},           {"oficina.carimbos.commit", Left::Stamped}};
    std::vector<const char*> steps;
    for (const auto& c : casos)
        steps.push_back(c.step);
    contasDaVenda();
    const std::vector<QStringList> children = killedChildren(u"TelaPagamento.DISABLED_KilledPayKeyChild"_s, u"ZIVARA_OFICINAPAGA"_s, steps);
    const QString ownPrinter = ecf::simulator().root();
    const QString mark = hub().inProgramFolder(u"txt/oficinacupom.txt"_s);
    for (size_t i = 0; i < std::size(casos); ++i) {
        const auto& c = casos[i];
        SCOPED_TRACE(c.step);
        // The day of the fixture, which a printed order moves to the clock's.
        hub().setSetting(u"DataDisplay"_s, u"10/03/2026"_s);
        hub().setSetting(u"DataHoraDisplay"_s, u"10/03/2026 14:30:00"_s);
        // The audit lines of a printed order go to its clock's month.
        for (const QString& month : {hub().auditLog().auditTableName(), u"lg"_s + QDate::currentDate().toString(u"MMyyyy"_s)})
            hub().ZivaraRede.execute(u"delete from "_s + month);
        const auto child = takeOver(children[i], hub().ZivaraRede, {"os", "osdet", "recpag", "caixa", "estoque", "contador"},
                                    folder().path(), {mark, hub().inProgramFolder(u"txt/cupom.txt"_s)});
        ASSERT_TRUE(child) << "the child did not end by the kill";
        hub().setSetting(u"ImpressoraFiscal"_s, u"Yanco 8000"_s);
        dropFront();
        ASSERT_TRUE(shell::Screens::openIfPublished(hub(), QString(fiscal::screens::AtivaImpressoraFiscal)));
        const QString n = value(u"select numero from os"_s);
        ui::MessageBoxScript::clear();
        abrir();
        EXPECT_FALSE(data::PendingMark(mark).held());
        // No coupon left open (the printer is reached, its coupons known).
        EXPECT_EQ(fiscal::DriverDoCupom(hub())->couponOpen(), 0);
        const QString ledger = rows(u"select concat_ws('|',documento,tipo,valorprevisto,formapagamento) from recpag"_s).join(u',');
        const QString cash = rows(u"select concat_ws('|',documento,valor) from caixa"_s).join(u',');
        if (c.left == Left::Unpaid) {
            EXPECT_EQ(ledger + u' ' + cash, u" "_s);
            EXPECT_EQ(standingCoupons(), QStringList());
            EXPECT_EQ(value(u"select concat(coalesce(cupomfiscal,''),coalesce(conclusaoservico,'')) from os"_s), QString());
        } else {
            EXPECT_EQ(ledger + u' ' + cash, n + u"-F01|4|150.0000|DINHEIRO "_s + n + u"-F01|150.0000"_s);
            if (c.left == Left::Paid) {
                EXPECT_EQ(standingCoupons(), QStringList());
                EXPECT_EQ(value(u"select coalesce(cupomfiscal,'') from os"_s), QString());
                digita(u"OsNumero"_s, n);
                imprimeSemDialogo();
            }
            umCupomCarimbado(n);
            EXPECT_EQ(rows(u"select concat_ws('|',documento,tipo,valorprevisto,formapagamento) from recpag"_s).join(u','), ledger);
            EXPECT_EQ(audit(u"VENDA"_s).filter(n).size(), 1);
        }
        delete tela.data();
        giveBack(*child, hub().ZivaraRede, ownPrinter);
    }
}

// A coupon closed by a run that ended before its stamps were written: the
// next opening writes them from the mark.
TEST_F(TelaPagamento, StampsLeftInTheMarkAreWrittenAtTheNextOpening)
{
    const QString n = ordem();
    const QString recno = value(u"select recno from os"_s);
    data::DocumentRecord r;
    r.kind = u"OS"_s;
    r.numero = n;
    r.empresa = u"LOJA"_s;
    r.headerRecno = recno;
    r.header = {{u"CUPOMFISCAL"_s, u"000123"_s}, {u"CONCLUSAOSERVICO"_s, u"2026-03-10 14:30:00"_s}};
    const data::PendingMark mark(hub().inProgramFolder(u"txt/oficinacupom.txt"_s));
    ASSERT_TRUE(mark.write(data::toJson(r), u"fechado"_s));
    abrir();
    EXPECT_EQ(value(u"select cupomfiscal from os"_s), u"000123"_s);
    EXPECT_FALSE(mark.held());
    EXPECT_EQ(audit(u"VENDA"_s), QStringList{u"Gerou Venda ["_s + n + u"]"_s});
}

// The fiscal panel: the X reading and the Z reduction on a library printer
// (its record 60 capture tried after it), and the Daruma's reduction dated
// by the clock.
TEST_F(TelaPagamento, TheFiscalPanelReadsAndReduces)
{
    impressora(u"Yanco 8000"_s);
    ordem();
    tela->ImpFiscal->click();
    EXPECT_TRUE(tela->PnCupom->isVisible());
    tela->ImpressaoFiscal->setCurrentRow(0);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    tela->ImprimirCupom->click();
    EXPECT_TRUE(printerCalls().contains(u"Bematech_FI_LeituraX"_s)) << printerCalls().join(u' ').toStdString();
    EXPECT_EQ(audit(u"Fiscal"_s), QStringList{u"Leitura X"_s});

    tela->ImpFiscal->click();
    tela->ImpressaoFiscal->setCurrentRow(1);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    tela->ImprimirCupom->click();
    EXPECT_TRUE(printerCalls().contains(u"Bematech_FI_ReducaoZ"_s)) << printerCalls().join(u' ').toStdString();
    // This model gives no report of its day to capture: no day of zeros
    // is saved as a success.
    EXPECT_TRUE(boxTexts().value(1).contains(u"nada foi gravado"_s)) << boxTexts().join(u'\n').toStdString();
    EXPECT_EQ(audit(u"Fiscal"_s), (QStringList{u"Leitura X"_s, u"Redução Z"_s}));

    // After the Z an order's coupon is refused saying so; the order is
    // paid, its rows on its pane.
    const QString n = ordem();
    dialogo({u"('LOJA','"_s + n + u"-F01','CLIENTE A','4','2026-03-10',150,'DN','')"_s});
    ui::MessageBoxScript::clear();
    QTest::keyClick(tela->OsNumero, Qt::Key_F5);
    EXPECT_TRUE(boxTexts().contains(u"ana, a Impressora Fiscal já fez a Redução Z de "_s + QDate::currentDate().toString(u"dd/MM/yyyy"_s)
                                    + u": ela não emite mais Cupom Fiscal neste dia. O documento fica gravado; emita o seu Cupom no dia "
                                      "seguinte."_s))
        << boxTexts().join(u'\n').toStdString();
    EXPECT_EQ(value(u"select coalesce(cupomfiscal,'') from os where numero='"_s + n + u"'"_s), QString());
    EXPECT_EQ(tela->DbgRecPag->model()->rowCount(), 1);

    impressora(u"Daruma FS345"_s);
    tela->ImpFiscal->click();
    tela->ImpressaoFiscal->setCurrentRow(1);
    ui::MessageBoxScript::queue(u"SIM"_s);
    tela->ImprimirCupom->click();
    const QDate hoje = QDate::currentDate();
    const QString dia = hoje.toString(u"dd"_s), ano = hoje.toString(u"yy"_s);
    bool dated = false;
    QFile calls(ecf::simulator().callsPath());
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
    while (!calls.atEnd()) {
        const QJsonObject o = QJsonDocument::fromJson(calls.readLine()).object();
        if (o.value(u"fn"_s).toString() == u"Daruma_FI_ReducaoZ"_s) {
            const QJsonArray a = o.value(u"args"_s).toArray();
            dated = a.size() == 2 && a[0].toString() == dia + hoje.toString(u"MM"_s) + ano + dia + ano && a[1].toString() == u"1"_s;
        }
    }
    EXPECT_TRUE(dated);
}

// The slips bill what is still owed: none without ledger rows or with every
// row received; with rows received, owed on a bank's account and owed on an
// account without bank, one slip for the owed row on the bank's account, its
// payer block from the customer, and the other named with where its bank is
// set; with rows marked, only the marked ones.
TEST_F(TelaPagamento, SlipsBillOnlyWhatIsOwedOnAnAccountWithABank)
{
    // The screens it asks for are not in this test program: their stand-ins show which.
    const testing_support::StandInsExpected standIns;
    clear({u"conta"_s, u"banco"_s});
    run(u"insert into banco (codigo,descricao) values ('237','BRADESCO')"_s);
    run(u"insert into conta (clienteconta,tipo,nomebanco) values ('CAIXA','C',''), ('BRADESCO AG 1','C','BRADESCO')"_s);
    run(u"insert into cliente (fantasia,nome,cgc,endereco,bairro,cidade,uf,cep) values "
        "('SILVA','AUTO PECAS SILVA LTDA','12345678/0001-90','RUA A','CENTRO','CIDADE','SP','01000-000')"_s);
    abrir();
    novo(false);
    ui::MessageBoxScript::clear();
    tela->BtBoleto->click();
    EXPECT_EQ(boxTexts(), QStringList{u"ana, Não existe Pagamentos Associados Impossível emitir Boleto."_s});

    const QString n = tela->numero();
    run(u"update os set cliente='SILVA'"_s);
    run(u"insert into recpag (recno,empresa,documento,cliente,tipo,datavencimento,valorprevisto,valorreal,datapagamento,clienteconta) values "
        "(70,'LOJA','"_s + n + u"-F01','SILVA','4','2026-03-10',51,51,'2026-03-10','CAIXA')"_s);
    exec(hub().Tmp, u"delete from marca"_s);
    exec(hub().Tmp, u"delete from boleto"_s);
    tela->db().AbrirDocumento(u"LOJA"_s, n);
    ui::MessageBoxScript::clear();
    tela->BtBoleto->click();
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].startsWith(u"ana, esta Ordem não tem parcelas em aberto"_s)) << boxTexts()[0].toStdString();
    EXPECT_TRUE(shell::Screens::standInsShown().isEmpty());

    run(u"insert into recpag (recno,empresa,documento,cliente,tipo,datavencimento,valorprevisto,clienteconta) values "
        "(71,'LOJA','"_s + n + u"-F02','SILVA','2','2026-04-10',60,'BRADESCO AG 1'), "
        "(72,'LOJA','"_s + n + u"-F03','SILVA','2','2026-05-10',40,'CAIXA')"_s);
    tela->db().AbrirDocumento(u"LOJA"_s, n);
    ui::MessageBoxScript::clear();
    tela->BtBoleto->click();
    EXPECT_EQ(boxTexts(),
              QStringList{u"ana, não há Boleto para a parcela ["_s + n
                          + u"-F03] na conta [CAIXA]: a conta não tem um Banco da Tabela de Bancos. Informe o Banco da conta na tela "
                            "Conta Corrente (Tabelas do Financeiro, botão Conta), campo Banco, ou mude a Conta da parcela em Contas a Receber."_s});
    db::Query q(&hub().Tmp);
    ASSERT_TRUE(q.open(u"select documento, valorprevisto, complemento from boleto"_s));
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field(0).asString(), n + u"-F02"_s);
    EXPECT_EQ(q.field(1).asFloat(), 60);
    EXPECT_TRUE(q.field(2).asString().startsWith(u"AUTO PECAS SILVA LTDA (SILVA)   CNPJ:12.345.678/0001-90\r\nRUA A CENTRO"_s))
        << q.field(2).asString().toStdString();
    shell::Screens::standInsShown().clear();

    // Marked rows: only those.
    run(u"update recpag set clienteconta='BRADESCO AG 1'"_s);
    exec(hub().Tmp, u"insert into marca (marca) values ('72')"_s);
    tela->db().AbrirDocumento(u"LOJA"_s, n);
    ui::MessageBoxScript::clear();
    tela->BtBoleto->click();
    EXPECT_EQ(boxTexts(), QStringList());
    ASSERT_TRUE(q.open(u"select documento from boleto"_s));
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field(0).asString(), n + u"-F03"_s);
    exec(hub().Tmp, u"delete from marca"_s);
    shell::Screens::standInsShown().clear();

    // Received on "Contas a Receber" while the order stays on screen: the
    // click reads the rows again and bills only what is still owed.
    run(u"update recpag set datapagamento='2026-04-10',valorreal=valorprevisto where recno=71"_s);
    ui::MessageBoxScript::clear();
    tela->BtBoleto->click();
    EXPECT_EQ(boxTexts(), QStringList());
    ASSERT_TRUE(q.open(u"select documento from boleto"_s));
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field(0).asString(), n + u"-F03"_s);
    run(u"update recpag set datapagamento='2026-05-10',valorreal=valorprevisto where recno=72"_s);
    ui::MessageBoxScript::clear();
    tela->BtBoleto->click();
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].startsWith(u"ana, esta Ordem não tem parcelas em aberto"_s)) << boxTexts()[0].toStdString();
    shell::Screens::standInsShown().clear();
}

} // namespace testing_support
