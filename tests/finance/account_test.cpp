// The customer account: corrected values, balance, settlement, distribution
// and the receipts they print.
#include "routine_fixture.h"
#include "finance/account/accountreceipts.h"
#include "finance/account/accountrules.h"
#include "finance/account/vidacliente.h"
#include "finance/collection/cobranca.h"
#include "finance/api/slippayer.h"
#include "finance/ledger/cprcontas.h"
#include "finance/ledger/receipts.h"
#include "finance/slips/issuing.h"
#include "platform/report/bandedreport.h"
#include "printing/api/preview.h"
#include "shell/components/registerframe.h"
#include <QListWidget>
#include <QPointer>
#include "boxanswers.h"
#include "platform/ui/querygridmodel.h"
#include "shell/dialogs/f3sql.h"
#include "shell/dialogs/liberasenha.h"
#include "platform/ui/messagebox.h"
#include <QCheckBox>
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/passwords.h"
#include "platform/db/sqltext.h"
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QTabWidget>
#include <functional>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include "sourcedir.h"
#include <QFile>
#include <QProcess>

using namespace testing_support;
using namespace finance::internal;

namespace {

const QDate kAccountToday(2024, 3, 10);

// The text of a PDF file as pdftotext reads it (empty without the tool).
QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    return p.waitForFinished(10000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

// The PDF file a message says a receipt went to (empty when it says none).
QString toldPdf(const QString& message)
{
    const QString marker = QStringLiteral(" gravado no arquivo PDF ");
    const qsizetype at = message.indexOf(marker);
    return at < 0 ? QString() : message.mid(at + marker.size()).trimmed();
}

QString accountGolden()
{
    QFile f(testing_support::testSourceDir() + QStringLiteral("/finance/account_receipt.txt"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(AccountCharges, CorrectedValueWithToleranceAndRounding)
{
    const Charges c{2, 0.1, 0};
    struct Case {
        int daysLate;
        int tolerance;
        double expected;
    } cases[] = {{10, 0, 103.0}, {0, 0, 100.0}, {-5, 0, 100.0}, {3, 3, 100.0}, {4, 3, 102.4}, {1, 0, 102.1}};
    for (const Case& k : cases)
        EXPECT_NEAR(correctedValue(100, kAccountToday.addDays(-k.daysLate), kAccountToday, {c.fine, c.interest, k.tolerance}), k.expected, 1e-9)
            << k.daysLate << " days late, tolerance " << k.tolerance;

    // The panel: no tolerance, the limit against the plain debt.
    std::vector<Debt> debts(2);
    debts[0].valorprevisto = 100;
    debts[0].datavencimento = kAccountToday.addDays(-10);
    debts[1].valorprevisto = 50;
    debts[1].datavencimento = kAccountToday.addDays(5);
    Balance b = analyse(debts, kAccountToday, {2, 0.1, 30}, 100, 2);
    EXPECT_DOUBLE_EQ(b.debt, 150);
    EXPECT_NEAR(b.corrected, 153, 1e-9);
    EXPECT_NEAR(b.available, -53, 1e-9);
    EXPECT_TRUE(b.exceeded);
    EXPECT_FALSE(analyse(debts, kAccountToday, {2, 0.1, 0}, 0, 2).exceeded) << "a limit of 0 is no limit";
    EXPECT_FALSE(analyse(debts, kAccountToday, {2, 0.1, 0}, 150, 2).exceeded);
}

TEST(AccountCharges, FullSettlementDecidedInCents)
{
    EXPECT_TRUE(settlesInFull(103, 103, 2));
    EXPECT_TRUE(settlesInFull(103, 102.99, 2));
    EXPECT_FALSE(settlesInFull(103, 102.98, 2));
    EXPECT_TRUE(settlesInFull(102.994999, 102.98, 2)) << "rounded to 102,99 first";
    EXPECT_TRUE(settlesInFull(0.1 + 0.2, 0.29, 2));
    // Card instalments add up to the net amount.
    EXPECT_EQ(instalments(285, 3, 2), (std::vector<double>{95, 95, 95}));
    EXPECT_EQ(instalments(100, 3, 2), (std::vector<double>{33.33, 33.33, 33.34}));
}

class Account : public RoutineTest<Account> {
public:
    static QString prefix() { return QStringLiteral("acct"); }
    static QStringList tables()
    {
        return {QStringLiteral("recpag"), QStringLiteral("caixa"), QStringLiteral("formapag"), QStringLiteral("cliente"),
                QStringLiteral("conta"), QStringLiteral("senhagr"), QStringLiteral("tmp\\pagartmp")};
    }

protected:
    void SetUp() override
    {
        RoutineTest::SetUp();
        clear({QStringLiteral("recpag"), QStringLiteral("caixa"), QStringLiteral("formapag"), QStringLiteral("cliente")});
        hub().setSetting(QStringLiteral("NumeroCaixa"), QStringLiteral("7"));
        hub().setSetting(QStringLiteral("Decimais"), QStringLiteral("2"));
        hub().setSetting(QStringLiteral("CartaoPrincipal"), QStringLiteral("VENDAS"));
        run(QStringLiteral("insert into formapag (descricao,clienteconta,dias,administracao,qtdediv) values "
                           "('DINHEIRO','CAIXA',0,0,0),('VISA','BANCO 1',30,5,0),('BOLETO','',0,0,0)"));
        clear({QStringLiteral("conta")});
        run(QStringLiteral("insert into conta (clienteconta) values ('CAIXA'),('BANCO 1')"));
    }
    static qint64 debt(const QString& doc, double value, int daysLate)
    {
        run(QStringLiteral("insert into recpag (documento,cliente,tipo,tipolancamento,valorprevisto,datavencimento,"
                           "datadocumento,formapagamento,empresa,historico) values ('%1','D''Ávila','2','NORMAL',%2,'%3',"
                           "'2024-01-05','BOLETO','LOJA','Venda')")
                .arg(doc)
                .arg(value)
                .arg(kAccountToday.addDays(-daysLate).toString(QStringLiteral("yyyy-MM-dd"))));
        return value_(QStringLiteral("select max(recno) from recpag")).toLongLong();
    }
    static QString value_(const QString& sql) { return value(sql); }
    static Debt debtOf(qint64 recno)
    {
        for (const Debt& d : AccountRules(hub()).openDebts(QStringLiteral("D'Ávila")))
            if (d.recno == recno)
                return d;
        return {};
    }
    static Settlement settlement(qint64 recno, double corrected, double paid, const QString& form = QStringLiteral("DINHEIRO"))
    {
        Settlement s;
        s.debt = debtOf(recno);
        s.customer = QStringLiteral("D'Ávila");
        s.corrected = corrected;
        s.paid = paid;
        s.payDate = kAccountToday;
        s.form = form;
        s.defaultAccount = QStringLiteral("CAIXA");
        s.diffForm = QStringLiteral("BOLETO");
        s.diffDate = kAccountToday.addDays(30);
        return s;
    }
    static QStringList ledger()
    {
        return rows(QStringLiteral("select documento,tipo,tipolancamento,valorprevisto,valorreal,datapagamento,datavencimento,"
                                   "anexado from recpag where tipo<>'3' order by documento"));
    }
    // D'Ávila, with no limit, a fine of 2 % and interest of 0,1 % a day.
    static void customer()
    {
        run(QStringLiteral("insert into cliente (fantasia,nome,codigo,limitecredito,multa,juros,diasjuros) values "
                           "('D''Ávila','Maria D''Ávila','0000000123',0,2,0.1,0)"));
    }
    // The account opened on D'Ávila by a cashier who may settle, shown by
    // Enter on the name and on the customer, at 1024x768.
    static TVidaCliente* shownAccount(const QString& module = {})
    {
        hub().ListaDireitos = {QStringLiteral("geralestbaixarecebimento")};
        hub().setSetting(QStringLiteral("VendaContaCliente"), QStringLiteral("CAIXA"));
        auto* screen = new TVidaCliente(hub());
        screen->VidaMostrar({QStringLiteral("D'Ávila"), QStringLiteral("LOJA"), QString(), QString(), module, QStringLiteral("NAO")});
        screen->resize(1024, 768);
        screen->show();
        screen->activateWindow();
        // At the counter Enter on the name would take the one customer found:
        // the cashier goes down to the customer and F5 shows the account
        // (Enter there takes her); elsewhere Enter shows it.
        const bool counter = module == QStringLiteral("Caixa");
        QTest::keyClick(screen->NomePesquisaCliente, counter ? Qt::Key_Down : Qt::Key_Return);
        QTest::keyClick(screen->DbgCliente, counter ? Qt::Key_F5 : Qt::Key_Return);
        return screen;
    }
    // The settlement panel opened by Alt+X on D'Ávila's one debt VN-1.
    static TVidaCliente* settlingOneDebt(double value, int daysLate)
    {
        customer();
        debt(QStringLiteral("VN-1"), value, daysLate);
        TVidaCliente* screen = shownAccount();
        QTest::keyClick(screen, Qt::Key_X, Qt::AltModifier);
        return screen;
    }
    // The distribution panel opened by Distribuir from the settlement panel
    // (Alt+X) at the counter, on D'Ávila's one debt VN-1 of `value` in cash.
    static TVidaCliente* distributingOneDebt(double value)
    {
        customer();
        debt(QStringLiteral("VN-1"), value, 0);
        run(QStringLiteral("update recpag set formapagamento='DINHEIRO'"));
        TVidaCliente* screen = shownAccount(QStringLiteral("Caixa"));
        EXPECT_TRUE(screen->accountShown());
        QTest::keyClick(screen, Qt::Key_X, Qt::AltModifier);
        EXPECT_FALSE(screen->PnBaixa->isHidden());
        QTest::mouseClick(screen->Distribuir, Qt::LeftButton);
        return screen;
    }
    static QStringList cash() { return rows(QStringLiteral("select formapagamento,cliente,valor,vendedor,numerodocumento from caixa")); }
};

TEST_F(Account, FullAndPartialSettlement)
{
    const qint64 a = debt(QStringLiteral("VN-1"), 100, 10);
    const qint64 b = debt(QStringLiteral("VN-2"), 100, 10);
    run(QStringLiteral("update recpag set clienteconta='BANCO 1' where documento='VN-2'"));
    const AccountRules rules(hub());
    // 102,99 of 103,00 settles it all; 60,00 leaves the difference open.
    ASSERT_TRUE(rules.settle(settlement(a, 103, 102.99)).ok);
    const Outcome partial = rules.settle(settlement(b, 103, 60));
    ASSERT_TRUE(partial.ok) << qPrintable(partial.refusal);
    EXPECT_TRUE(partial.leftOpen);
    EXPECT_EQ(ledger(), (QStringList{QStringLiteral("VN-1|4|NORMAL|100|102,99|10/03/24|29/02/24|7"),
                                     QStringLiteral("VN-2|4|NORMAL|100|60|10/03/24|29/02/24|7"),
                                     QStringLiteral("VN-2D|2|NORMAL|43|||09/04/24|7")}));
    EXPECT_EQ(cash(), (QStringList{QStringLiteral("( + ) D'Ávila (VN-1)|Quorex|102,99|DINHEIRO|VN-1"),
                                   QStringLiteral("( + ) D'Ávila (VN-2)|Quorex|60|DINHEIRO|VN-2")}));
    EXPECT_EQ(audit(QStringLiteral("Baixa Pagamento")).size(), 2);
    EXPECT_EQ(value(QStringLiteral("select clienteconta from recpag where documento='VN-2D'")), QStringLiteral("BANCO 1"))
        << "the remainder is owed into the debt's own account";
}

// The parts are net of the fee, so the fee is booked whether or not the
// configuration names its cost centre.
TEST_F(Account, CardSettlementInInstalmentsWithFees)
{
    for (const QString& centre : {QStringLiteral("VENDAS"), QString()}) {
        SCOPED_TRACE(centre.toStdString());
        clear({QStringLiteral("recpag"), QStringLiteral("caixa")});
        hub().setSetting(QStringLiteral("CartaoPrincipal"), centre);
        const qint64 a = debt(QStringLiteral("VN-9"), 300, 0);
        Settlement s = settlement(a, 300, 300, QStringLiteral("VISA"));
        s.count = 3;
        ASSERT_TRUE(AccountRules(hub()).settle(s).ok);
        EXPECT_EQ(ledger(), (QStringList{QStringLiteral("VN-9|4|NORMAL|300|95|09/04/24|10/03/24|7"),
                                         QStringLiteral("VN-9DF02|4|NORMAL|95|95|09/05/24|09/05/24|7"),
                                         QStringLiteral("VN-9DF03|4|NORMAL|95|95|08/06/24|08/06/24|7")}));
        EXPECT_EQ(rows(QStringLiteral("select documento,valorreal,datavencimento,coalesce(custoprincipal,'') from recpag "
                                      "where tipo='3' order by datavencimento")),
                  (QStringList{QStringLiteral("VN-9D|5|09/04/24|") + centre, QStringLiteral("VN-9D|5|09/05/24|") + centre,
                               QStringLiteral("VN-9D|5|08/06/24|") + centre}));
    }
    hub().setSetting(QStringLiteral("CartaoPrincipal"), QStringLiteral("VENDAS"));
}

TEST_F(Account, RefusalsWriteNothing)
{
    const qint64 a = debt(QStringLiteral("VN-1"), 100, 0);
    const AccountRules rules(hub());
    Settlement unknown = settlement(a, 100, 100, QStringLiteral("CHEQUE"));
    EXPECT_FALSE(rules.settle(unknown).ok) << "a form not in formapag";
    Settlement none = settlement(a, 100, 100);
    none.count = 0;
    EXPECT_FALSE(rules.settle(none).ok);
    // Nothing or less paid settles nothing, and says where the amount goes.
    for (const double paid : {0.0, -5.0}) {
        const Outcome o = rules.settle(settlement(a, 100, paid));
        EXPECT_FALSE(o.ok) << paid;
        EXPECT_TRUE(o.refusal.contains(QStringLiteral("campo Valor Atual"))) << qPrintable(o.refusal);
    }
    // A difference due before today only once the user confirmed it.
    Settlement late = settlement(a, 100, 60);
    late.diffDate = kAccountToday.addDays(-1);
    const Outcome unconfirmed = rules.settle(late);
    EXPECT_FALSE(unconfirmed.ok);
    EXPECT_TRUE(unconfirmed.refusal.contains(QStringLiteral("Data Prevista para Pagamento"))) << qPrintable(unconfirmed.refusal);
    EXPECT_EQ(ledger(), QStringList{QStringLiteral("VN-1|2|NORMAL|100|||10/03/24|")});
    // Settled meanwhile at another till: the second settlement is refused.
    const Settlement s = settlement(a, 100, 100);
    ASSERT_TRUE(rules.settle(s).ok);
    const Outcome again = rules.settle(s);
    EXPECT_FALSE(again.ok);
    EXPECT_TRUE(again.refusal.contains(QStringLiteral("outra estação"))) << qPrintable(again.refusal);
    EXPECT_EQ(cash().size(), 1);
}

TEST_F(Account, PartChecksInOrder)
{
    AccountRules rules(hub());
    Part good;
    good.form = QStringLiteral("DINHEIRO");
    good.account = QStringLiteral("CAIXA");
    good.due = kAccountToday;
    good.payDate = kAccountToday;
    good.amount = good.paid = 120;
    EXPECT_FALSE(rules.checkPart(good));
    const struct {
        std::function<void(Part&)> change;
        const char* message;
        const char* field;
    } cases[] = {
        {[](Part& p) { p.amount = 0; }, ", Valor Previsto não pode ser <= Zero !!!", "VALORPREVISTO"},
        {[](Part& p) { p.due = {}; }, ", Data de Vencimento não pode ficar em Branco !!!", "DATAVENCIMENTO"},
        {[](Part& p) { p.due = kAccountToday.addDays(-1); }, ", Data de Vencimento não pode ser menor que a Data de Hoje !!!", "DATAVENCIMENTO"},
        {[](Part& p) { p.account.clear(); }, ", é necessário definir a conta Corrente para Registros com Valor Pago !!!", "CLIENTECONTA"},
        {[](Part& p) { p.payDate = kAccountToday.addDays(-1); }, ", a data de Pagamento não pode ser menor que a data de Hoje  !!!", "DATAPAGAMENTO"},
        {[](Part& p) { p.account = QStringLiteral("D'OUTRA"); }, ", Conta de Depósito não encontrada !!!", "CLIENTECONTA"},
        {[](Part& p) { p.form.clear(); }, ", Forma de Pagamento não pode ficar em Branco !!!", "FORMAPAGAMENTO"},
        {[](Part& p) { p.form = QStringLiteral("D'ÁVILA"); }, ", Forma de Pagamento [D'ÁVILA] não encontrada !!!", "FORMAPAGAMENTO"},
    };
    for (const auto& c : cases) {
        Part p = good;
        c.change(p);
        const auto r = rules.checkPart(p);
        ASSERT_TRUE(r) << c.message;
        EXPECT_EQ(r->message, QString::fromUtf8(c.message));
        EXPECT_EQ(r->field, QString::fromLatin1(c.field));
    }
    // An open part needs no account.
    Part open = good;
    open.payDate = {};
    open.paid = 0;
    open.account.clear();
    EXPECT_FALSE(rules.checkPart(open));
}

// An extension keeps the charges owed, whatever its form (a card's fee
// included), and writes no cash row; an amount of nothing is refused.
TEST_F(Account, ExtensionWritesNoCashRow)
{
    const struct {
        const char* form;
        const char* row;
    } cases[] = {{"DINHEIRO", "VN-1|2|NORMAL|103|||25/03/24|7"}, {"VISA", "VN-1|2|NORMAL|103|||25/03/24|"}};
    for (const auto& c : cases) {
        clear({QStringLiteral("recpag")});
        const qint64 a = debt(QStringLiteral("VN-1"), 100, 10);
        Extension e;
        e.debt = debtOf(a);
        e.customer = QStringLiteral("D'Ávila");
        e.amount = 0;
        e.newDue = kAccountToday.addDays(15);
        e.form = QString::fromLatin1(c.form);
        e.defaultAccount = QStringLiteral("CAIXA");
        const Outcome none = AccountRules(hub()).extend(e);
        EXPECT_FALSE(none.ok) << c.form;
        EXPECT_TRUE(none.refusal.contains(QStringLiteral("campo Valor Atual"))) << qPrintable(none.refusal);
        e.amount = 103;
        ASSERT_TRUE(AccountRules(hub()).extend(e).ok) << c.form;
        EXPECT_EQ(ledger(), QStringList{QString::fromLatin1(c.row)}) << c.form;
        EXPECT_EQ(value(QStringLiteral("select formapagamento from recpag")), QString::fromLatin1(c.form));
    }
    EXPECT_TRUE(cash().isEmpty());
}

// The fine projected into the debts is always taken from each debt's own
// amount: projected again, read again by a new look at the account, or a
// day later; the corrections of the panels take it once, and an extension
// makes the projected value the debt's own.
TEST_F(Account, FineProjectedFromTheDebtsOwnAmount)
{
    const qint64 late = debt(QStringLiteral("VN-1"), 100, 10);
    debt(QStringLiteral("VN-2"), 50, -5);
    const AccountRules rules(hub());
    const Charges c{2, 0.1, 0};
    const QString customer = QStringLiteral("D'Ávila");
    const QString values = QStringLiteral("select valorprevisto from recpag where tipo='2' order by documento");
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(rules.projectFine(rules.openDebts(customer), c));
    EXPECT_EQ(rows(values), (QStringList{QStringLiteral("103"), QStringLiteral("51")}));
    const std::vector<Debt> projected = rules.openDebts(customer);
    ASSERT_EQ(projected.size(), 2u);
    EXPECT_DOUBLE_EQ(correctedDebt(projected[0], kAccountToday, c), 103);
    EXPECT_DOUBLE_EQ(correctedDebt(projected[1], kAccountToday, c), 51) << "not yet due: the value projected";
    EXPECT_DOUBLE_EQ(analyse(projected, kAccountToday, c, 0, 2).corrected, 154);

    // A day later: one more day of interest on 100,00, the fine once.
    hub().setSetting(QStringLiteral("DataDisplay"), QStringLiteral("11/03/2024"));
    const bool nextDay = rules.projectFine(rules.openDebts(customer), c);
    hub().setSetting(QStringLiteral("DataDisplay"), QStringLiteral("10/03/2024"));
    ASSERT_TRUE(nextDay);
    EXPECT_EQ(rows(values), (QStringList{QStringLiteral("103,1"), QStringLiteral("51")}));
    EXPECT_NEAR(correctedDebt(debtOf(late), kAccountToday.addDays(2), c), 103.2, 1e-9);

    Extension e;
    e.debt = debtOf(late);
    e.customer = customer;
    e.amount = 103.1;
    e.newDue = kAccountToday.addDays(15);
    e.form = QStringLiteral("DINHEIRO");
    e.defaultAccount = QStringLiteral("CAIXA");
    ASSERT_TRUE(rules.extend(e).ok);
    EXPECT_FALSE(debtOf(late).projectedFrom);
    EXPECT_EQ(value(QStringLiteral("select historico from recpag where documento='VN-1'")), QStringLiteral("Venda"));
}

TEST_F(Account, DistributionOverMarkedDebts)
{
    const qint64 a = debt(QStringLiteral("VN-1"), 100, 10);
    const qint64 b = debt(QStringLiteral("VN-2"), 50, -5);
    Distribution d;
    d.debts = {debtOf(a), debtOf(b)};
    d.customer = QStringLiteral("D'Ávila");
    d.charges = {2, 0.1, 0};
    d.parts = {{QStringLiteral("DINHEIRO"), QStringLiteral("CAIXA"), kAccountToday, 153, kAccountToday, 153}};
    const Outcome o = AccountRules(hub()).distribute(d);
    ASSERT_TRUE(o.ok) << qPrintable(o.refusal);
    EXPECT_DOUBLE_EQ(o.paidTotal, 153);
    EXPECT_EQ(ledger(), (QStringList{QStringLiteral("VN-1|4|DISTRIBUIDO|100|103|10/03/24|29/02/24|"),
                                     QStringLiteral("VN-1D1|4|DISTRIBUIDOR|153|153|10/03/24|10/03/24|"),
                                     QStringLiteral("VN-2|4|DISTRIBUIDO|50|50|10/03/24|15/03/24|")}));
    EXPECT_EQ(cash().size(), 1);
}

// The marked debts settled add up to what came in, to the cent: each for
// its corrected value, the last for what the others leave; parts of more or
// less than the debts owe are refused, with nothing written.
TEST_F(Account, DistributionSettlesTheMarkedDebtsForWhatCameIn)
{
    // 34,49655 each when corrected: 68,99 in all.
    const qint64 a = debt(QStringLiteral("VN-1"), 33.33, 15);
    const qint64 b = debt(QStringLiteral("VN-2"), 33.33, 15);
    Distribution d;
    d.debts = {debtOf(a), debtOf(b)};
    d.customer = QStringLiteral("D'Ávila");
    d.charges = {2, 0.1, 0};
    const struct {
        double paid;
        const char* refusal;
    } refused[] = {
        {75, "a diferença de 6,01 não é lançada como troco nem como crédito do cliente. No painel Distribuir Recebimento"},
        {60, "no painel Distribuir Recebimento inclua (Ins) uma parcela com a diferença de 8,99"},
    };
    for (const auto& c : refused) {
        d.parts = {{QStringLiteral("DINHEIRO"), QStringLiteral("CAIXA"), kAccountToday, c.paid, kAccountToday, c.paid}};
        const Outcome o = AccountRules(hub()).distribute(d);
        EXPECT_FALSE(o.ok) << c.paid;
        EXPECT_TRUE(o.refusal.contains(QString::fromUtf8(c.refusal))) << qPrintable(o.refusal);
    }
    EXPECT_EQ(value(QStringLiteral("select count(*) from recpag where tipo='2'")), QStringLiteral("2"));
    EXPECT_TRUE(cash().isEmpty());

    d.parts = {{QStringLiteral("DINHEIRO"), QStringLiteral("CAIXA"), kAccountToday, 68.99, kAccountToday, 68.99}};
    const Outcome o = AccountRules(hub()).distribute(d);
    ASSERT_TRUE(o.ok) << qPrintable(o.refusal);
    EXPECT_EQ(ledger(), (QStringList{QStringLiteral("VN-1|4|DISTRIBUIDO|33,33|34,5|10/03/24|24/02/24|"),
                                     QStringLiteral("VN-1D1|4|DISTRIBUIDOR|68,99|68,99|10/03/24|10/03/24|"),
                                     QStringLiteral("VN-2|4|DISTRIBUIDO|33,33|34,49|10/03/24|24/02/24|")}));
    EXPECT_EQ(cash(), QStringList{QStringLiteral("( + ) D'Ávila (VN-1D1)|Quorex|68,99|DINHEIRO|VN-1D1")});
}

// A card paid in instalments: the instalments received and their fee rows
// add up to what the card paid, in a distribution as in a settlement (whose
// net is cut, the cent it leaves going to the fee).
TEST_F(Account, CardRowsAndTheirFeesAddUpToWhatWasPaid)
{
    run(QStringLiteral("insert into formapag (descricao,clienteconta,dias,administracao,qtdediv,p1,p2,p3) values "
                       "('VISA 3X','BANCO 1',0,5,3,30,60,90)"));
    const AccountRules rules(hub());
    const qint64 a = debt(QStringLiteral("VN-3"), 10, -5);
    Part card{QStringLiteral("VISA 3X"), QStringLiteral("BANCO 1"), kAccountToday, 10, kAccountToday, 10};
    Distribution d;
    d.debts = {debtOf(a)};
    d.customer = QStringLiteral("D'Ávila");
    d.parts = splitCardPart(card, rules.form(card.form), 2);
    ASSERT_EQ(d.parts.size(), 3u);
    ASSERT_TRUE(rules.distribute(d).ok);
    const QString received = QStringLiteral("select sum(valorreal) from recpag where tipolancamento='DISTRIBUIDOR'");
    const QString fees = QStringLiteral("select valorreal from recpag where tipo='3' order by datavencimento");
    EXPECT_EQ(rows(fees), (QStringList{QStringLiteral("0,16"), QStringLiteral("0,16"), QStringLiteral("0,18")}));
    EXPECT_EQ(value(received), QStringLiteral("9,5"));

    clear({QStringLiteral("recpag")});
    const qint64 b = debt(QStringLiteral("VN-4"), 10.01, 0);
    // 10,01 less 5 %: 9,5095, cut to 9,50; the fee is the 0,51 left.
    ASSERT_TRUE(rules.settle(settlement(b, 10.01, 10.01, QStringLiteral("VISA"))).ok);
    EXPECT_EQ(value(QStringLiteral("select valorreal from recpag where documento='VN-4'")), QStringLiteral("9,5"));
    EXPECT_EQ(rows(fees), QStringList{QStringLiteral("0,51")});
}

// One debt distributed for less than it owes (a smaller amount typed in the
// settlement panel) keeps the rest owed on itself: its value and charges cut
// in proportion, so that its corrected value is the rest.
TEST_F(Account, DistributionOfPartOfOneDebtKeepsTheRestOwed)
{
    const struct {
        double value;
        int daysLate;
        bool projected;
        double paid;
        const char* kept;
        double rest;
    } cases[] = {
        {200, 0, false, 120, "80", 80},
        {100, 10, false, 50, "51,4563", 53},  // corrected 103,00
        {100, 10, true, 50, "53", 53},        // 103,00 projected from 100,00
    };
    const Charges charges{2, 0.1, 0};
    for (const auto& c : cases) {
        clear({QStringLiteral("recpag"), QStringLiteral("caixa")});
        const qint64 a = debt(QStringLiteral("VN-5"), c.value, c.daysLate);
        if (c.projected)
            ASSERT_TRUE(AccountRules(hub()).projectFine({debtOf(a)}, charges));
        Distribution d;
        d.debts = {debtOf(a)};
        d.customer = QStringLiteral("D'Ávila");
        d.charges = charges;
        d.several = false;
        d.parts = {{QStringLiteral("DINHEIRO"), QStringLiteral("CAIXA"), kAccountToday, c.paid, kAccountToday, c.paid}};
        const Outcome o = AccountRules(hub()).distribute(d);
        ASSERT_TRUE(o.ok) << qPrintable(o.refusal);
        EXPECT_EQ(rows(QStringLiteral("select documento,tipo,valorprevisto,valorreal from recpag order by documento")),
                  (QStringList{QStringLiteral("VN-5|2|") + QString::fromLatin1(c.kept) + QStringLiteral("|"),
                               QStringLiteral("VN-5D1|4|") + QString::number(c.paid) + QStringLiteral("|") + QString::number(c.paid)}))
            << c.value << " " << c.daysLate;
        EXPECT_NEAR(correctedDebt(debtOf(a), kAccountToday, charges), c.rest, 1e-3) << c.value << " " << c.daysLate;
    }
}

TEST_F(Account, DistributionOfOneDebtAllOrNothing)
{
    const qint64 a = debt(QStringLiteral("VN-5"), 200, 0);
    Distribution d;
    d.debts = {debtOf(a)};
    d.customer = QStringLiteral("D'Ávila");
    d.several = false;
    d.parts = {{QStringLiteral("DINHEIRO"), QStringLiteral("CAIXA"), kAccountToday, 120, kAccountToday, 120},
               {QStringLiteral("BOLETO"), QString(), kAccountToday.addDays(30), 80}};
    // The second part refused by the server: the debt stays, nothing else.
    run(QStringLiteral("alter table recpag add constraint semparte check (documento<>'VN-5D2')"));
    EXPECT_FALSE(AccountRules(hub()).distribute(d).ok);
    run(QStringLiteral("alter table recpag drop constraint semparte"));
    EXPECT_EQ(ledger(), QStringList{QStringLiteral("VN-5|2|NORMAL|200|||10/03/24|")});
    EXPECT_TRUE(cash().isEmpty());

    const Outcome o = AccountRules(hub()).distribute(d);
    ASSERT_TRUE(o.ok) << qPrintable(o.refusal);
    EXPECT_TRUE(o.leftOpen);
    EXPECT_EQ(ledger(), (QStringList{QStringLiteral("VN-5D1|4|NORMAL|120|120|10/03/24|10/03/24|"),
                                     QStringLiteral("VN-5D2|2|NORMAL|80|||09/04/24|")}));
    EXPECT_EQ(cash(), QStringList{QStringLiteral("( + ) D'Ávila (VN-5D1)|Quorex|120|DINHEIRO|VN-5D1")})
        << "an open part brought no money";
}

TEST(AccountComposition, CardSplitAndRemainder)
{
    const QDate due(2024, 3, 10);
    Part part;
    part.form = QStringLiteral("CARTAO");
    part.due = due;
    part.payDate = due;
    part.amount = part.paid = 300;
    PaymentForm card{.found = true, .account = QStringLiteral("BANCO 1"), .fee = 3, .qtdediv = 3, .instalmentDays = {30, 60, 90}};
    const std::vector<Part> split = splitCardPart(part, card, 2);
    ASSERT_EQ(split.size(), 3u);
    for (size_t i = 0; i < split.size(); ++i) {
        EXPECT_EQ(split[i].due, due.addDays(30 * qint64(i + 1)));
        EXPECT_EQ(split[i].payDate, split[i].due) << "the instalments are paid parts";
        EXPECT_DOUBLE_EQ(split[i].paid, 100);
        EXPECT_DOUBLE_EQ(split[i].fee, 3);
        EXPECT_EQ(split[i].account, QStringLiteral("BANCO 1"));
    }
    // A part of 300,00 the card paid 200,00 of: the instalments and their
    // fees are of the 200,00, and the 100,00 is still to be distributed.
    {
        Part short_ = part;
        short_.paid = 200;
        const std::vector<Part> cut = splitCardPart(short_, card, 2);
        std::vector<double> paid, amounts, fees;
        for (const Part& p : cut) {
            paid.push_back(p.paid);
            amounts.push_back(p.amount);
            fees.push_back(p.fee);
        }
        EXPECT_EQ(paid, (std::vector<double>{66.66, 66.66, 66.68}));
        EXPECT_EQ(amounts, paid);
        EXPECT_EQ(fees, (std::vector<double>{2, 2, 2}));
        EXPECT_DOUBLE_EQ(remainingToDistribute(300, cut, 2), 100);
    }
    // Fewer instalment days than instalments, and amounts that do not divide:
    // the instalments still add up to the part.
    const struct {
        double amount;
        int qtdediv;
        std::vector<int> days;
        std::vector<double> expected;
    } cases[] = {
        {100, 3, {30, 60, 90}, {33.33, 33.33, 33.34}},
        {300, 3, {30, 60}, {150, 150}},
        {300, 1, {30}, {}},
        {300, 3, {}, {}},
    };
    for (const auto& c : cases) {
        part.amount = part.paid = c.amount;
        card.qtdediv = c.qtdediv;
        card.instalmentDays = c.days;
        std::vector<double> amounts;
        for (const Part& p : splitCardPart(part, card, 2))
            amounts.push_back(p.amount);
        EXPECT_EQ(amounts, c.expected) << c.amount << " in " << c.qtdediv;
    }

    // The remainder counts a paid part by its paid amount, an open one by its
    // amount, in cents, never below zero.
    Part open;
    open.amount = 80;
    Part paid;
    paid.payDate = due;
    paid.amount = 200;
    paid.paid = 120;
    EXPECT_DOUBLE_EQ(remainingToDistribute(200, {paid}, 2), 80);
    EXPECT_DOUBLE_EQ(remainingToDistribute(200, {paid, open}, 2), 0);
    paid.paid = 0.1 + 0.2;
    EXPECT_DOUBLE_EQ(remainingToDistribute(0.3, {paid}, 2), 0);
    paid.paid = 500;
    EXPECT_DOUBLE_EQ(remainingToDistribute(200, {paid}, 2), 0);
}

TEST(AccountReceipts, PaymentReceiptLayout)
{
    ReceiptHeader h;
    h.company = QStringLiteral("Loja São João");
    h.address = QStringLiteral("Rua A, 1");
    h.nickname = QStringLiteral("ana");
    h.till = QStringLiteral("7");
    h.date = QStringLiteral("10/03/2024");
    h.time = QStringLiteral("14:30:00");
    h.currency = QStringLiteral("R$");
    h.city = QStringLiteral("SÃO PAULO");
    h.customer = QStringLiteral("D'Ávila");
    const std::vector<ReceiptLine> lines{
        {QStringLiteral("VN-1"), QDate(2024, 1, 5), QStringLiteral("NORMAL"), 103, QDate(2024, 2, 29)}};
    const QStringList full = paymentReceipt(h, lines, 103, 0);
    const QString golden = accountGolden();
    EXPECT_EQ(full.join(QLatin1Char('\n')) + QLatin1Char('\n'), golden);
    for (const QString& l : full)
        EXPECT_LE(l.size(), 48) << qPrintable(l);
    EXPECT_TRUE(full.join(QString()).contains(QLatin1String("plena e total quitacao")));

    h.balance = 50;
    const QStringList partial = paymentReceipt(h, lines, 100, 153);
    EXPECT_TRUE(partial.contains(QStringLiteral("  Parcial das Faturas listadas abaixo.")));
    EXPECT_TRUE(partial.contains(QStringLiteral("  Saldo Devedor...............: 50,00 ")));
}

} // namespace

namespace {

// The account driven by keys as a cashier does: the customer found, its
// account shown, the overdue debt settled with the question answered.
TEST_F(Account, ScreenSettlesByKeys)
{
    run(QStringLiteral("insert into cliente (fantasia,nome,codigo,limitecredito,multa,juros,diasjuros) values "
                       "('D''Ávila','Maria D''Ávila','0000000123',100,2,0.1,0)"));
    debt(QStringLiteral("VN-1"), 100, 10);
    debt(QStringLiteral("VN-2"), 50, -5);
    hub().ListaDireitos = {QStringLiteral("geralestbaixarecebimento")};
    hub().setSetting(QStringLiteral("VendaContaCliente"), QStringLiteral("CAIXA"));
    auto* screen = new TVidaCliente(hub());
    screen->VidaMostrar({QString(), QStringLiteral("LOJA"), QString(), QString(), QStringLiteral("Caixa"), QStringLiteral("NAO")});
    screen->resize(1024, 768);
    screen->show();
    screen->activateWindow();

    // Code 123 finds "0000000123"; F5 shows the account, not yet a choice.
    screen->CodigoCliente->setFocus();
    QTest::keyClicks(screen->CodigoCliente, QStringLiteral("123"));
    QTest::keyClick(screen->CodigoCliente, Qt::Key_Return);
    ASSERT_EQ(screen->DbgCliente->model()->rowCount(), 1);
    QTest::keyClick(screen->DbgCliente, Qt::Key_F5);
    ASSERT_TRUE(screen->accountShown());
    EXPECT_EQ(screen->PnSaldoDevedor->text(), QStringLiteral("150,00 "));
    EXPECT_EQ(screen->PnTotalCorrigido->text(), QStringLiteral("153,00 "));
    EXPECT_TRUE(screen->Recusado->isEnabled()) << "limit 100 below the debt";
    testing_support::keepPicture(screen, QStringLiteral("account-screen.png"));

    // Alt+X on the first debt: its corrected value; Enter asks, then prints.
    QTest::keyClick(screen, Qt::Key_X, Qt::AltModifier);
    ASSERT_FALSE(screen->PnBaixa->isHidden());
    EXPECT_EQ(screen->DbValorReal->text(), QStringLiteral("103,00"));
    testing_support::keepPicture(screen, QStringLiteral("account-settle.png"));
    BoxAnswers answers{"SIM", "SIM"};
    QTest::keyClick(screen->DbValorReal, Qt::Key_Return);
    ASSERT_EQ(answers.texts.size(), 3);
    EXPECT_TRUE(answers.texts.value(0).endsWith(QStringLiteral(", o valor que esta sendo pago é maior que o valor previsto. Confirma ?")));
    EXPECT_TRUE(answers.texts[1].contains(QLatin1String("Deseja Imprimir Recibo de Pagamento")));
    // No printer here: the receipt is a PDF file, and the user is told where.
    const QString pdf = toldPdf(answers.texts[2]);
    ASSERT_FALSE(pdf.isEmpty()) << qPrintable(answers.texts[2]);
    if (QProcess::execute(QStringLiteral("pdftotext"), {QStringLiteral("-v")}) >= 0)
        EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Recibo de Pagamento de Faturas"))) << qPrintable(pdfText(pdf));
    EXPECT_EQ(value(QStringLiteral("select concat(tipo,'|',valorreal) from recpag where documento='VN-1'")), QStringLiteral("4|103.0000")) << qPrintable(answers.texts.join(QLatin1Char('\n')));
    ASSERT_EQ(screen->printedJobs().size(), 1u);
    EXPECT_TRUE(screen->printedJobs()[0].contains(QStringLiteral("        Recibo de Pagamento de Faturas").prepend(u' ')));
    EXPECT_EQ(screen->PnSaldoDevedor->text(), QStringLiteral("50,00 ")) << "the account read anew";

    // Enter on the customer now returns it, with the limit warning.
    screen->DbgCliente->setFocus();
    QTest::keyClick(screen->DbgCliente, Qt::Key_Return);
    EXPECT_EQ(hub().setting(QStringLiteral("VidaCliente")), QStringLiteral("D'Ávila"));
    EXPECT_EQ(hub().setting(QStringLiteral("ClienteCodigo")), QStringLiteral("0000000123"));
    delete screen;
}


// Types a cell of a grid as a user does: the first key opens the editor,
// the rest go to it and Enter commits it.
void typeCell(QTableView* grid, int column, const QString& text)
{
    grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), column));
    QTest::keyClicks(grid, text.left(1));
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : grid->findChildren<QLineEdit*>())
        if (!e->isHidden())
            editor = e;  // a closed editor waits hidden for its deletion
    ASSERT_TRUE(editor) << "no editor opened";
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    // As the program's event loop does before the next key.
    ui::QueryGridModel::runAllPendingEdits();
}

// Enter from the current column to the last one saves the row.
void enterToSave(QTableView* grid)
{
    for (int c = grid->currentIndex().column(); c < grid->model()->columnCount(); ++c)
        QTest::keyClick(grid, Qt::Key_Return);
}

// One debt of 200,00 split on the screen by keys into 120,00 paid now and
// 80,00 on a later date; the distribution starts when nothing is left.
TEST_F(Account, ScreenDistributesOneDebtInParts)
{
    TVidaCliente* screen = distributingOneDebt(200);
    ASSERT_FALSE(screen->PnDistribuir->isHidden());
    EXPECT_EQ(screen->DtValorAtual->text(), QStringLiteral("200,00"));
    QTableView* grid = screen->DbgPagarTmp;

    BoxAnswers answers{"OK"};
    // Ins: a part of the whole amount in the debt's form, to be paid.
    QTest::keyClick(grid, Qt::Key_Insert);
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->currentIndex().column(), 3);
    typeCell(grid, 1, QStringLiteral("120"));
    // More than the part is change, and the next key takes it back.
    typeCell(grid, 3, QStringLiteral("150"));
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_EQ(answers.texts[0], QStringLiteral("Troco = 30,00"));
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(grid->model()->index(0, 3).data().toString(), QStringLiteral("120,00"));
    EXPECT_EQ(grid->model()->index(0, 7).data().toString(), QStringLiteral("CAIXA")) << "the form's account";
    enterToSave(grid);
    EXPECT_EQ(screen->DtValorDistribuir->text(), QStringLiteral("80,00"));
    EXPECT_FALSE(screen->SigaDistribuir->isEnabled());

    // The rest stays open on a later date; saving it leaves nothing, so the
    // distribution asks at once.
    QTest::keyClick(grid, Qt::Key_Insert);
    ASSERT_EQ(grid->model()->rowCount(), 2);
    typeCell(grid, 0, QStringLiteral("10/04/2024"));
    testing_support::keepPicture(screen, QStringLiteral("account-distribute.png"));
    answers.queue("SIM");
    answers.queue("SIM");
    answers.queue("OK");
    answers.queue("SIM");
    grid->setCurrentIndex(grid->model()->index(1, 0));
    enterToSave(grid);
    ASSERT_EQ(answers.texts.size(), 6) << qPrintable(answers.texts.join(QLatin1Char('\n')));
    EXPECT_TRUE(answers.texts[1].endsWith(QStringLiteral(", Deseja distribuir os valores agora ?")));
    EXPECT_TRUE(answers.texts[2].contains(QLatin1String("Recibo de Pagamento")));
    EXPECT_FALSE(toldPdf(answers.texts[3]).isEmpty()) << qPrintable(answers.texts[3]);
    EXPECT_TRUE(answers.texts[4].contains(QStringLiteral("Recibo de Prorrogação"))) << qPrintable(answers.texts[4]);
    EXPECT_FALSE(toldPdf(answers.texts[5]).isEmpty()) << qPrintable(answers.texts[5]);
    EXPECT_EQ(ledger(), (QStringList{QStringLiteral("VN-1D1|4|NORMAL|120|120|10/03/24|10/03/24|"),
                                     QStringLiteral("VN-1D2|2|NORMAL|80|||10/04/24|")}));
    EXPECT_EQ(cash().size(), 1) << "no cash row for the open part";
    EXPECT_TRUE(screen->PnDistribuir->isHidden());
    EXPECT_EQ(screen->printedJobs().size(), 2u);
    delete screen;
}

// The amounts of a part read as typed, thousands points and all: the paid
// amount keeps its payment date; a text that is no amount is refused naming
// its column, the cell as it was.
TEST_F(Account, ScreenPartAmountsReadAsTyped)
{
    TVidaCliente* screen = distributingOneDebt(2000);
    ASSERT_FALSE(screen->PnDistribuir->isHidden());
    QTableView* grid = screen->DbgPagarTmp;
    QAbstractItemModel* m = grid->model();

    BoxAnswers answers;
    QTest::keyClick(grid, Qt::Key_Insert);
    ASSERT_EQ(m->rowCount(), 1);
    typeCell(grid, 1, QStringLiteral("1.500,00"));
    typeCell(grid, 3, QStringLiteral("1.234,56"));
    EXPECT_EQ(m->index(0, 1).data().toString(), QStringLiteral("1.500,00"));
    EXPECT_EQ(m->index(0, 3).data().toString(), QStringLiteral("1.234,56"));
    EXPECT_EQ(m->index(0, 2).data().toString(), shell::FormatDateText(kAccountToday)) << "paid today";
    typeCell(grid, 3, QStringLiteral("50.5"));
    EXPECT_EQ(m->index(0, 3).data().toString(), QStringLiteral("50,50"));
    EXPECT_TRUE(answers.texts.isEmpty()) << qPrintable(answers.texts.join(QLatin1Char('\n')));

    typeCell(grid, 3, QStringLiteral("abc"));
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(answers.texts[0].contains(QStringLiteral("o Valor Pago está Incorreto"))) << qPrintable(answers.texts[0]);
    EXPECT_EQ(m->index(0, 3).data().toString(), QStringLiteral("50,50"));
    EXPECT_EQ(m->index(0, 2).data().toString(), shell::FormatDateText(kAccountToday));
    QTest::keyClick(grid, Qt::Key_Escape);
    delete screen;
}

// A mark the shared row did not take is told, naming the table, and not
// shown: the screen and the booklets see the same marks.
TEST_F(Account, ScreenShowsNoMarkTheRowRefused)
{
    customer();
    const qint64 a = debt(QStringLiteral("VN-1"), 100, 0);
    TVidaCliente* screen = shownAccount();
    ASSERT_TRUE(screen->accountShown());
    run(QStringLiteral("alter table recpag add constraint semmarca check (anexado is null or anexado<>'C')"));
    BoxAnswers answers;
    screen->DbgRecPag->setFocus();
    QTest::keyClick(screen->DbgRecPag, Qt::Key_Space);
    run(QStringLiteral("alter table recpag drop constraint semmarca"));
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(answers.texts[0].contains(QStringLiteral("não foi possível gravar a tabela (recpag) do servidor")))
        << qPrintable(answers.texts[0]);
    EXPECT_TRUE(screen->marked().empty());
    EXPECT_NE(value(QStringLiteral("select anexado from recpag where recno=") + QString::number(a)), QStringLiteral("C"));
    // Taken, it is shown.
    QTest::keyClick(screen->DbgRecPag, Qt::Key_Space);
    EXPECT_EQ(screen->marked().size(), 1u);
    delete screen;
}

// The space bar marks debts; Bai&xa with two marked opens the distribution
// of their corrected total, and a due date typed before today is refused.
TEST_F(Account, ScreenMarksDebtsForOnePayment)
{
    customer();
    debt(QStringLiteral("VN-1"), 100, 10);
    debt(QStringLiteral("VN-2"), 50, -5);
    TVidaCliente* screen = shownAccount(QStringLiteral("Caixa"));
    ASSERT_TRUE(screen->accountShown());
    screen->DbgRecPag->setFocus();
    QTest::keyClick(screen->DbgRecPag, Qt::Key_Space);
    QTest::keyClick(screen->DbgRecPag, Qt::Key_Down);
    QTest::keyClick(screen->DbgRecPag, Qt::Key_Space);
    EXPECT_EQ(screen->marked().size(), 2u);
    QTest::keyClick(screen, Qt::Key_X, Qt::AltModifier);
    ASSERT_FALSE(screen->PnDistribuir->isHidden());
    EXPECT_EQ(screen->DtValorAtual->text(), QStringLiteral("153,00"));
    EXPECT_DOUBLE_EQ(screen->totalMarcado(), 153);

    BoxAnswers answers;
    QTableView* grid = screen->DbgPagarTmp;
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(grid->model()->index(0, 3).data().toString(), QStringLiteral("153,00")) << "paid now in full";
    typeCell(grid, 0, QStringLiteral("09/03/2024"));
    enterToSave(grid);
    ASSERT_FALSE(answers.texts.isEmpty());
    EXPECT_TRUE(answers.texts[0].endsWith(QStringLiteral(", Data de Vencimento não pode ser menor que a Data de Hoje !!!")));
    EXPECT_EQ(grid->currentIndex().column(), 0);
    // Typing a form is refused: it is chosen by F3.
    typeCell(grid, 4, QStringLiteral("DINHEIRO"));
    EXPECT_TRUE(answers.texts.last().endsWith(QStringLiteral(", para alterar este campo use [ F3 ] !!!")));
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_TRUE(screen->PnDistribuir->isHidden());
    EXPECT_EQ(value(QStringLiteral("select count(*) from recpag where tipo='2'")), QStringLiteral("2")) << "nothing written";
    delete screen;
}

// The other search fields: the legal name narrows the list as it is typed,
// an identity or a CNPJ found chooses its customer at once (here the first
// Enter shows its account), and names reach the query quoted.
TEST_F(Account, ScreenSearchesByLegalNameIdentityAndCnpj)
{
    run(QStringLiteral("insert into cliente (fantasia,nome,codigo,identidade,cgc,limitecredito) values "
                       "('D''Ávila','MARIA D''ÁVILA','0000000123','MG123','12345678000195',0),"
                       "('Bento','BENTO SILVA','0000000124','SP9','98765432000111',0),"
                       "('Bia','MARINA COSTA','0000000125','RJ7','11111111000100',0)"));
    auto* screen = new TVidaCliente(hub());
    screen->VidaMostrar({QString(), QStringLiteral("LOJA"), QStringLiteral("CAIXA"), QString(), QString(), QStringLiteral("NAO")});
    screen->show();
    BoxAnswers answers;
    screen->RazaoSocialCliente->setFocus();
    QTest::keyClicks(screen->RazaoSocialCliente, QStringLiteral("mari"));
    EXPECT_EQ(screen->RazaoSocialCliente->text(), QStringLiteral("MARI"));
    EXPECT_EQ(screen->DbgCliente->model()->rowCount(), 2) << "Maria and Marina";
    QTest::keyClicks(screen->RazaoSocialCliente, QStringLiteral("a d'"));
    ASSERT_EQ(screen->DbgCliente->model()->rowCount(), 1);
    EXPECT_EQ(screen->DbgCliente->model()->index(0, 0).data().toString(), QStringLiteral("D'Ávila"));

    const struct {
        QLineEdit* field;
        const char* typed;
        const char* chosen;
    } found[] = {{screen->IdentidadeCliente, "SP9", "Bento"}, {screen->CnpjCliente, "11111111000100", "Bia"}};
    for (const auto& c : found) {
        c.field->clear();
        c.field->setFocus();
        QTest::keyClicks(c.field, QString::fromLatin1(c.typed));
        QTest::keyClick(c.field, Qt::Key_Return);
        EXPECT_EQ(screen->NomePesquisaCliente->text(), QString::fromLatin1(c.chosen));
        EXPECT_TRUE(screen->accountShown()) << c.typed;
        c.field->clear();
    }
    EXPECT_TRUE(answers.texts.isEmpty()) << qPrintable(answers.texts.join(QLatin1Char('\n')));
    screen->IdentidadeCliente->setFocus();
    QTest::keyClicks(screen->IdentidadeCliente, QStringLiteral("XX"));
    QTest::keyClick(screen->IdentidadeCliente, Qt::Key_Return);
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(answers.texts[0].endsWith(QStringLiteral(", Identidade não encontrada.")));
    delete screen;
}

// Every release of a rate shown as the user meets it: its title, whether a
// box was still up under it, and its answer by Esc (or, with `grant`, by
// CHEFE's password "123").
class ReleaseWatch : public QObject {
public:
    ReleaseWatch() { qApp->installEventFilter(this); }
    ~ReleaseWatch() override { qApp->removeEventFilter(this); }
    QStringList titles;
    int overABox = 0;
    bool grant = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<shell::TLiberaSenha*>(watched);
        if (!dialog || event->type() != QEvent::Show)
            return false;
        titles << dialog->windowTitle();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ui::TDisplayZivara*>(w) && w->isVisible())
                ++overABox;
        QTimer::singleShot(0, dialog, [dialog, grant = grant] {
            if (!grant) {
                QTest::keyClick(dialog->SenhaAutorizacaoSenha, Qt::Key_Escape);
                return;
            }
            dialog->ApelidoAutorizacaoSenha->setCurrentText(QStringLiteral("CHEFE"));
            QTest::keyClick(dialog->ApelidoAutorizacaoSenha, Qt::Key_Return);
            QTest::keyClicks(dialog->SenhaAutorizacaoSenha, QStringLiteral("123"));
            QTest::keyClick(dialog->SenhaAutorizacaoSenha, Qt::Key_Return);
            QTest::keyClicks(dialog->MemoLiberacao, QStringLiteral("acordo"));
            QTest::keyClick(dialog->MemoLiberacao, Qt::Key_Return);
            if (dialog->isVisible())  // not released: never left waiting
                dialog->reject();
        });
        return false;
    }
};

// The rates of the balance panel: a change from the rate shown asks its
// release, leaving a rate unchanged asks nothing, and a refused (Esc) release
// puts the rate shown back; a rate typed before the projection is asked
// alone, never over the projection's own question.
TEST_F(Account, ScreenRatesAskTheirReleaseAgainstTheRatesShown)
{
    customer();  // fine 2,00 and interest 0,10
    debt(QStringLiteral("VN-1"), 100, 10);
    run(QStringLiteral("delete from senhagr"));
    run(QStringLiteral("insert into senhagr (apelido,tipousuario,direitos) values ('CHEFE','SUPERVISOR','{liberajuros}[T]')"));
    TVidaCliente* screen = shownAccount();
    ASSERT_TRUE(screen->accountShown());
    // The fields give up their focus as in the program: the window is the active one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
    ASSERT_EQ(screen->EdMulta->text(), QStringLiteral("2,00"));
    ASSERT_EQ(screen->EdJuros->text(), QStringLiteral("0,10"));
    // The account is active again once a release closes, as on a desktop.
    auto active = [screen] {
        screen->activateWindow();
        return QTest::qWaitForWindowActive(screen);
    };
    auto type = [&active](QLineEdit* field, const QString& text) {
        ASSERT_TRUE(active());
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    };
    BoxAnswers boxes;
    ReleaseWatch releases;
    type(screen->EdMulta, QStringLiteral("0"));
    EXPECT_EQ(releases.titles, QStringList{QStringLiteral("Liberação de Multa")}) << "2,00 to 0 asks";
    EXPECT_EQ(screen->EdMulta->text(), QStringLiteral("2,00")) << "Esc leaves the rate shown";

    releases.titles.clear();
    ASSERT_TRUE(active());
    screen->EdJuros->setFocus();
    QTest::keyClick(screen->EdJuros, Qt::Key_Return);
    EXPECT_TRUE(releases.titles.isEmpty()) << "the interest left unchanged asks nothing";

    type(screen->EdMulta, QStringLiteral("3"));
    EXPECT_EQ(releases.titles.size(), 1);
    EXPECT_EQ(screen->EdMulta->text(), QStringLiteral("2,00")) << "2 to 3 refused leaves 2,00";

    // A rate typed, then the projection: the release alone, then nothing more.
    releases.titles.clear();
    ASSERT_TRUE(active());
    screen->EdMulta->setFocus();
    screen->EdMulta->selectAll();
    QTest::keyClicks(screen->EdMulta, QStringLiteral("5"));
    QTest::mouseClick(screen->Projetar, Qt::LeftButton);
    EXPECT_EQ(releases.titles.size(), 1);
    EXPECT_EQ(releases.overABox, 0);
    EXPECT_EQ(boxes.mostOpen, boxes.texts.isEmpty() ? 0 : 1);
    EXPECT_EQ(screen->EdMulta->text(), QStringLiteral("2,00"));
    EXPECT_FALSE(screen->Projetar->isChecked());
    EXPECT_EQ(value(QStringLiteral("select valorprevisto from recpag where documento='VN-1'")), QStringLiteral("100"));
    delete screen;
}

// The account's tabs: the debts by situation, a mark kept on the shared row,
// the payments with their status, the commercial address saved from the
// signature tab, and the fine projected into the open debts.
TEST_F(Account, ScreenTabsMarksAndFineProjection)
{
    customer();
    const qint64 late = debt(QStringLiteral("VN-1"), 100, 10);
    debt(QStringLiteral("VN-2"), 50, -5);
    run(QStringLiteral("insert into recpag (documento,cliente,tipo,valorprevisto,valorreal,datavencimento,datapagamento) values "
                       "('VN-0','D''Ávila','4',80,80,'2024-02-20','2024-02-15')"));
    TVidaCliente* screen = shownAccount();
    ASSERT_TRUE(screen->accountShown());
    QAbstractItemModel* debts = screen->DbgRecPag->model();
    EXPECT_EQ(debts->index(0, 5).data().toString(), QStringLiteral("Vencido"));
    EXPECT_EQ(debts->index(1, 5).data().toString(), QStringLiteral("A Vencer"));
    EXPECT_EQ(screen->Paginas->tabText(0), QStringLiteral("&1 - Pagamentos em Aberto ( Barra de Espaço Seleciona )"));

    // Space marks on the shared row; twice leaves it unmarked.
    const QString anexado = QStringLiteral("select anexado from recpag where recno=") + QString::number(late);
    screen->DbgRecPag->setFocus();
    QTest::keyClick(screen->DbgRecPag, Qt::Key_Space);
    EXPECT_EQ(value(anexado), QStringLiteral("C"));
    QTest::keyClick(screen->DbgRecPag, Qt::Key_Space);
    EXPECT_EQ(value(anexado).trimmed(), QString());
    EXPECT_TRUE(screen->marked().empty());
    // Selecionar marks every debt and De&Selecionar clears them.
    screen->SelecionarClick();
    EXPECT_EQ(screen->marked().size(), 2u);
    screen->SelecionarClick();
    EXPECT_TRUE(screen->marked().empty());

    BoxAnswers answers{"OK", "SIM", "SIM", "OK"};
    screen->Paginas->setCurrentIndex(1);
    ASSERT_EQ(screen->DbgPago->model()->rowCount(), 1);
    EXPECT_EQ(screen->DbgPago->model()->index(0, 7).data().toString(), QStringLiteral("Ótimo   = 0005"));
    screen->DbgPago->horizontalHeader()->sectionClicked(7);
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(answers.texts[0].endsWith(QStringLiteral(", essa coluna não pode ser Ordenada !!!")));

    // Projected twice, the fine is still taken once, from each debt's own
    // amount; the balance follows the projection at once and corrects
    // nothing twice.
    screen->ProjetarClick();
    EXPECT_EQ(rows(QStringLiteral("select valorprevisto from recpag where tipo='2' order by documento")),
              (QStringList{QStringLiteral("103"), QStringLiteral("51")}));
    screen->ProjetarClick();
    EXPECT_EQ(rows(QStringLiteral("select valorprevisto from recpag where tipo='2' order by documento")),
              (QStringList{QStringLiteral("103"), QStringLiteral("51")}));
    EXPECT_EQ(screen->PnSaldoDevedor->text(), QStringLiteral("154,00 "));
    EXPECT_EQ(screen->PnTotalCorrigido->text(), QStringLiteral("154,00 "));

    screen->Paginas->setCurrentIndex(3);
    for (QLineEdit* e : {screen->EdEnderecoComercial, screen->EdComplementoComercial, screen->EdCepComercial,
                         screen->EdCidadeComercial, screen->EdBairroComercial}) {
        e->setText(QStringLiteral("R. D'Ouro"));
        QTest::keyClick(e, Qt::Key_Return);
    }
    EXPECT_EQ(value(QStringLiteral("select concat(enderecocomercial,'|',bairrocomercial) from cliente")),
              QStringLiteral("R. D'Ouro|R. D'Ouro"));
    EXPECT_TRUE(answers.texts.last().endsWith(QStringLiteral(", Gravado informação em Cliente !!!")));
    EXPECT_EQ(screen->Paginas->currentIndex(), 0);
    delete screen;
}

// A new due date typed in the settlement panel is an extension once
// confirmed: the charges join the expected value, written only by Enter;
// Esc leaves the debt as it was, and no money means no cash row.
TEST_F(Account, ScreenExtendsADebtOnEnterOnly)
{
    customer();
    debt(QStringLiteral("VN-1"), 100, 10);
    run(QStringLiteral("update recpag set formapagamento='DINHEIRO'"));
    TVidaCliente* screen = shownAccount();
    ASSERT_TRUE(screen->accountShown());
    const QString before = value(QStringLiteral("select concat(tipo,'|',valorprevisto,'|',datavencimento) from recpag"));

    BoxAnswers answers{"SIM", "SIM", "SIM"};
    for (const bool confirm : {false, true}) {
        QTest::keyClick(screen, Qt::Key_X, Qt::AltModifier);
        ASSERT_FALSE(screen->PnBaixa->isHidden());
        screen->DbDataVencimento->setFocus();
        screen->DbDataVencimento->clear();
        QTest::keyClicks(screen->DbDataVencimento, QStringLiteral("10/04/2024"));
        QTest::keyClick(screen->DbDataVencimento, Qt::Key_Return);
        EXPECT_EQ(screen->DbValorReal->text(), QStringLiteral("103,00"));
        EXPECT_TRUE(screen->DbDataPagamento->isHidden());
        if (!confirm) {
            QTest::keyClick(screen->DbValorReal, Qt::Key_Escape);
            EXPECT_TRUE(screen->PnBaixa->isHidden());
            EXPECT_EQ(value(QStringLiteral("select concat(tipo,'|',valorprevisto,'|',datavencimento) from recpag")), before);
            continue;
        }
        QTest::keyClick(screen->DbValorReal, Qt::Key_Return);
    }
    ASSERT_EQ(answers.texts.size(), 4) << qPrintable(answers.texts.join(QLatin1Char('\n')));
    EXPECT_TRUE(answers.texts[0].contains(QStringLiteral("caracteriza Prorrogação de Pagamento")));
    EXPECT_TRUE(answers.texts[2].contains(QStringLiteral("Recibo de Prorrogação")));
    EXPECT_FALSE(toldPdf(answers.texts[3]).isEmpty()) << qPrintable(answers.texts[3]);
    EXPECT_EQ(ledger(), QStringList{QStringLiteral("VN-1|2|NORMAL|103|||10/04/24|7")});
    EXPECT_TRUE(cash().isEmpty());
    EXPECT_EQ(screen->printedJobs().size(), 1u);
    delete screen;
}

// The panel's dates are typed as digits or with their bars: DDMMYYYY is
// the day, the month and the year; digits that are no date are refused,
// never read as another date.
TEST_F(Account, ScreenTakesTypedDatesOnlyAsTheyAre)
{
    customer();
    debt(QStringLiteral("VN-1"), 100, 10);
    run(QStringLiteral("update recpag set formapagamento='DINHEIRO'"));
    TVidaCliente* screen = shownAccount();
    ASSERT_TRUE(screen->accountShown());
    const QString before = value(QStringLiteral("select concat(tipo,'|',datavencimento) from recpag"));
    BoxAnswers answers{"OK", "SIM", "OK", "SIM", "NAO"};
    QTest::keyClick(screen, Qt::Key_X, Qt::AltModifier);
    ASSERT_FALSE(screen->PnBaixa->isHidden());
    // A due date that is none: refused, and the debt's own stays.
    screen->DbDataVencimento->setFocus();
    screen->DbDataVencimento->clear();
    QTest::keyClicks(screen->DbDataVencimento, QStringLiteral("30132027"));
    QTest::keyClick(screen->DbDataVencimento, Qt::Key_Return);
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(answers.texts[0].endsWith(QStringLiteral(", a data de Vencimento é inválida !!!"))) << qPrintable(answers.texts[0]);
    EXPECT_EQ(screen->DbDataVencimento->text(), shell::FormatDateText(kAccountToday.addDays(-10)));
    // A payment date that is none: refused, nothing written.
    for (const auto& [typed, refused] : {std::pair{"30132027", true}, std::pair{"30012027", false}}) {
        screen->DbDataPagamento->setFocus();
        screen->DbDataPagamento->clear();
        QTest::keyClicks(screen->DbDataPagamento, QLatin1String(typed));
        screen->DbValorReal->setFocus();
        screen->DbValorReal->selectAll();
        QTest::keyClicks(screen->DbValorReal, QStringLiteral("103,00"));
        QTest::keyClick(screen->DbValorReal, Qt::Key_Return);
        if (refused) {
            ASSERT_EQ(answers.texts.size(), 3) << qPrintable(answers.texts.join(QLatin1Char('\n')));
            EXPECT_TRUE(answers.texts[2].endsWith(QStringLiteral(", a data do Pagamento é inválida !!!"))) << qPrintable(answers.texts[2]);
            EXPECT_EQ(value(QStringLiteral("select concat(tipo,'|',datavencimento) from recpag")), before);
        }
    }
    EXPECT_EQ(value(QStringLiteral("select concat(tipo,'|',datapagamento) from recpag where documento='VN-1'")),
              QStringLiteral("4|2027-01-30"))
        << qPrintable(answers.texts.join(QLatin1Char('\n')));
    delete screen;
}

// Answers the F3 look-up as a user does, once its own event loop runs: the
// row holding `text` is chosen.
class F3Choice : public QObject {
public:
    explicit F3Choice(QString text) : text_(std::move(text)) { qApp->installEventFilter(this); }
    ~F3Choice() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* f3 = qobject_cast<shell::TF3AjudaSql*>(watched);
        if (!f3 || event->type() != QEvent::Show)
            return false;
        ++shown;
        QMetaObject::invokeMethod(
            f3,
            [f3, text = text_] {
                QAbstractItemModel* m = f3->DbgF3->model();
                for (int r = 0; r < m->rowCount(); ++r)
                    if (m->index(r, 0).data().toString() == text)
                        f3->DbgF3->setCurrentIndex(m->index(r, 0));
                f3->DbgF3DblClick();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    QString text_;
};

// Two marked debts paid at once from the screen: the part's form chosen by
// F3 brings its account, and saving the part that pays everything runs the
// distribution.
TEST_F(Account, ScreenDistributesOnePaymentOverMarkedDebts)
{
    customer();
    debt(QStringLiteral("VN-1"), 100, 10);
    debt(QStringLiteral("VN-2"), 50, -5);
    TVidaCliente* screen = shownAccount();
    ASSERT_TRUE(screen->accountShown());
    screen->DbgRecPag->setFocus();
    QTest::keyClick(screen->DbgRecPag, Qt::Key_Space);
    QTest::keyClick(screen->DbgRecPag, Qt::Key_Down);
    QTest::keyClick(screen->DbgRecPag, Qt::Key_Space);
    QTest::keyClick(screen, Qt::Key_X, Qt::AltModifier);
    ASSERT_FALSE(screen->PnDistribuir->isHidden());

    QTableView* grid = screen->DbgPagarTmp;
    QTest::keyClick(grid, Qt::Key_Insert);
    grid->setCurrentIndex(grid->model()->index(0, 4));
    F3Choice choice(QStringLiteral("DINHEIRO"));
    QTest::keyClick(grid, Qt::Key_F3);
    ASSERT_EQ(choice.shown, 1);
    EXPECT_EQ(grid->model()->index(0, 4).data().toString(), QStringLiteral("DINHEIRO"));
    EXPECT_EQ(grid->model()->index(0, 7).data().toString(), QStringLiteral("CAIXA"));
    BoxAnswers answers{"SIM", "SIM"};
    enterToSave(grid);
    ASSERT_EQ(answers.texts.size(), 3) << qPrintable(answers.texts.join(QLatin1Char('\n')));
    EXPECT_FALSE(toldPdf(answers.texts[2]).isEmpty()) << qPrintable(answers.texts[2]);
    EXPECT_TRUE(answers.texts[0].endsWith(QStringLiteral(", Deseja distribuir os valores agora ?")));
    EXPECT_EQ(ledger(), (QStringList{QStringLiteral("VN-1|4|DISTRIBUIDO|100|103|10/03/24|29/02/24|C"),
                                     QStringLiteral("VN-2|4|DISTRIBUIDO|50|50|10/03/24|15/03/24|C"),
                                     QStringLiteral("VN-2D1|4|DISTRIBUIDOR|153|153|10/03/24|10/03/24|")}));
    EXPECT_EQ(cash().size(), 1);
    EXPECT_TRUE(screen->marked().empty());
    EXPECT_DOUBLE_EQ(screen->totalMarcado(), 0);
    delete screen;
}

// The walk-in customer has no account to look at: Enter on it takes it, at
// the counter as from the restaurant's customer dialog, its debts hidden.
TEST_F(Account, ScreenTakesTheWalkInCustomerAtOnce)
{
    run(QStringLiteral("insert into cliente (fantasia,nome,codigo,limitecredito) values ('CONSUMIDOR','CONSUMIDOR','0000000001',0)"));
    hub().setSetting(QStringLiteral("VendaContaCliente"), QStringLiteral("CAIXA"));
    for (const QString& module : {QStringLiteral("Caixa"), QString()}) {
        hub().setSetting(QStringLiteral("VidaCliente"), QString());
        auto* screen = new TVidaCliente(hub());
        screen->VidaMostrar({QString(), QStringLiteral("LOJA"), QString(), QStringLiteral("CONSUMIDOR"), module, QStringLiteral("NAO")});
        screen->show();
        screen->NomePesquisaCliente->setFocus();
        QTest::keyClicks(screen->NomePesquisaCliente, QStringLiteral("consumidor"));
        QTest::keyClick(screen->NomePesquisaCliente, Qt::Key_Return);
        if (screen->isVisible())  // the name listed the customers: Enter on the one found
            QTest::keyClick(screen->DbgCliente, Qt::Key_Return);
        EXPECT_EQ(screen->result(), int(QDialog::Accepted)) << "module [" << module.toStdString() << "]";
        EXPECT_EQ(hub().setting(QStringLiteral("VidaCliente")), QStringLiteral("CONSUMIDOR"));
        EXPECT_FALSE(screen->accountShown());
        delete screen;
    }
}

// At the counter a name that finds one customer is taken by that Enter, the
// account's checks made (here the limit warning); a name that finds two lists
// them, and "Selecionar" takes the row the cashier is on.
TEST_F(Account, ScreenAtTheCounterTakesTheOneCustomerFound)
{
    run(QStringLiteral("insert into cliente (fantasia,nome,codigo,limitecredito) values ('MARIA SOUZA','MARIA SOUZA','0000000011',10),"
                       "('MARIO LIMA','MARIO LIMA','0000000012',0)"));
    debt(QStringLiteral("VN-9"), 50, -10);
    run(QStringLiteral("update recpag set cliente='MARIA SOUZA'"));
    hub().setSetting(QStringLiteral("VendaContaCliente"), QStringLiteral("CAIXA"));
    const auto counterAccount = [] {
        hub().setSetting(QStringLiteral("VidaCliente"), QString());
        auto* screen = new TVidaCliente(hub());
        screen->VidaMostrar({QString(), QStringLiteral("LOJA"), QString(), QString(), QStringLiteral("Caixa"), QStringLiteral("NAO")});
        screen->show();
        screen->NomePesquisaCliente->setFocus();
        return screen;
    };
    {
        BoxAnswers answers{"OK"};
        TVidaCliente* screen = counterAccount();
        QTest::keyClicks(screen->NomePesquisaCliente, QStringLiteral("MARIA"));
        QTest::keyClick(screen->NomePesquisaCliente, Qt::Key_Return);
        EXPECT_EQ(screen->result(), int(QDialog::Accepted));
        EXPECT_EQ(hub().setting(QStringLiteral("VidaCliente")), QStringLiteral("MARIA SOUZA"));
        EXPECT_EQ(hub().setting(QStringLiteral("ClienteCodigo")), QStringLiteral("0000000011"));
        ASSERT_EQ(answers.texts.size(), 1) << qPrintable(answers.texts.join(QLatin1Char('\n')));
        EXPECT_TRUE(answers.texts[0].contains(QStringLiteral("Limite de Crédito Estourado"))) << qPrintable(answers.texts[0]);
        delete screen;
    }
    BoxAnswers answers;
    TVidaCliente* screen = counterAccount();
    QTest::keyClicks(screen->NomePesquisaCliente, QStringLiteral("MARI"));
    QTest::keyClick(screen->NomePesquisaCliente, Qt::Key_Return);
    EXPECT_TRUE(screen->isVisible()) << "two found: nothing taken yet";
    ASSERT_EQ(screen->DbgCliente->model()->rowCount(), 2);
    QTest::keyClick(screen->DbgCliente, Qt::Key_Down);
    QTest::mouseClick(screen->Selecionar, Qt::LeftButton);
    EXPECT_EQ(screen->result(), int(QDialog::Accepted));
    EXPECT_EQ(hub().setting(QStringLiteral("VidaCliente")), QStringLiteral("MARIO LIMA"));
    EXPECT_TRUE(answers.texts.isEmpty()) << qPrintable(answers.texts.join(QLatin1Char('\n')));
    delete screen;
}

// A card's receivable is the network's: shown as the card's, never in the
// customer's debt nor against her limit; the program's own register row is
// no customer to choose.
TEST_F(Account, ACardsReceivableIsTheNetworksAndTheProgramsOwnRowIsNoCustomer)
{
    run(QStringLiteral("insert into cliente (fantasia,nome,codigo,limitecredito) values "
                       "('D''Ávila','Maria D''Ávila','0000000123',5),('AJUSTE DE ESTOQUE','AJUSTE DE ESTOQUE','',0)"));
    run(QStringLiteral("update formapag set TefRedeCartao='REDECARD' where descricao='VISA'"));
    debt(QStringLiteral("OS-1-F01"), 6.65, -30);
    run(QStringLiteral("update recpag set formapagamento='VISA'"));
    debt(QStringLiteral("VN-2"), 4, -5);
    BoxAnswers answers{"OK"};
    TVidaCliente* screen = shownAccount(QStringLiteral("Caixa"));
    ASSERT_TRUE(screen->accountShown());
    EXPECT_EQ(screen->PnSaldoDevedor->text(), QStringLiteral("4,00 "));
    EXPECT_EQ(screen->PnSaldoCredito->text(), QStringLiteral("1,00 "));
    EXPECT_FALSE(screen->Recusado->isEnabled()) << "the card's 6,65 is not against the limit of 5";
    const QAbstractItemModel* debts = screen->DbgRecPag->model();
    ASSERT_EQ(debts->rowCount(), 2);
    QStringList situations;
    for (int row = 0; row < debts->rowCount(); ++row)
        situations << debts->index(row, debts->columnCount() - 1).data().toString();
    EXPECT_TRUE(situations.contains(QStringLiteral("A Vencer"))) << qPrintable(situations.join(u'|'));
    EXPECT_TRUE(situations.contains(QStringLiteral("Cartão VISA"))) << qPrintable(situations.join(u'|'));
    delete screen;

    // The stock adjustments' own row is never listed.
    auto* search = new TVidaCliente(hub());
    search->VidaMostrar({QString(), QStringLiteral("LOJA"), QString(), QString(), QStringLiteral("Caixa"), QStringLiteral("NAO")});
    search->show();
    search->NomePesquisaCliente->setFocus();
    QTest::keyClicks(search->NomePesquisaCliente, QStringLiteral("AJUSTE"));
    QTest::keyClick(search->NomePesquisaCliente, Qt::Key_Return);
    EXPECT_NE(hub().setting(QStringLiteral("VidaCliente")), QStringLiteral("AJUSTE DE ESTOQUE"));
    EXPECT_EQ(search->DbgCliente->model()->rowCount(), 0);
    delete search;
}

// A name not found is registered when the user may and says so; the new
// customer goes back with its own fields.
TEST_F(Account, ScreenRegistersACustomerNotFound)
{
    QStringList opened;
    const shell::Screens::Opener register_ = shell::Screens::opener(parties::screens::GerClienteEditarCliente);
    shell::Screens::registerOpener(parties::screens::GerClienteEditarCliente, [&](const shell::ScreenRequest& r) {
        opened = r.args;
        run(QStringLiteral("insert into cliente (fantasia,codigo,formapagamento,limitecredito,vencimento) values "
                           "('D''OURO','0000000777','BOLETO',300,5)"));
    });
    hub().ListaDireitos = {QStringLiteral("AeiIncluirCliente")};
    hub().setSetting(QStringLiteral("LimiteRestante"), QStringLiteral("9,99 "));
    auto* screen = new TVidaCliente(hub());
    screen->VidaMostrar({QString(), QStringLiteral("LOJA"), QStringLiteral("CAIXA"), QString(), QString(), QStringLiteral("NAO")});
    screen->show();
    BoxAnswers answers{"SIM"};
    screen->NomePesquisaCliente->setFocus();
    QTest::keyClicks(screen->NomePesquisaCliente, QStringLiteral("d'ouro"));
    QTest::keyClick(screen->NomePesquisaCliente, Qt::Key_Return);
    if (register_)
        shell::Screens::registerOpener(parties::screens::GerClienteEditarCliente, register_);
    else
        shell::Screens::unregisterOpener(parties::screens::GerClienteEditarCliente);
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(answers.texts[0].endsWith(QStringLiteral(", Cliente [D'OURO] não Encontrado. Deseja Cadastra-lo ?")));
    EXPECT_EQ(opened.value(0), QStringLiteral("D'OURO"));
    EXPECT_EQ(opened.value(1), QStringLiteral("LOJA"));
    EXPECT_EQ(screen->result(), int(QDialog::Accepted));
    EXPECT_EQ(hub().setting(QStringLiteral("VidaCliente")), QStringLiteral("D'OURO"));
    EXPECT_EQ(hub().setting(QStringLiteral("ClienteCodigo")), QStringLiteral("0000000777"));
    EXPECT_EQ(hub().setting(QStringLiteral("FormaPagamentoCliente")), QStringLiteral("BOLETO"));
    EXPECT_EQ(hub().setting(QStringLiteral("LimiteRestante")), QStringLiteral("300,00 ")) << "its own credit, not the last shown";
    EXPECT_EQ(hub().setting(QStringLiteral("VencimentoFidelidade")), QStringLiteral("05"));
    delete screen;
}

// In the prospects' account a name not found opens the prospect register
// modal on that name, from the account, and the registered prospect goes back.
TEST_F(Account, ScreenRegistersAProspectNotFound)
{
    QStringList opened;
    shell::ScopedOpener prospects(parties::screens::ClientePotencialEditarCliente, [&](const shell::ScreenRequest& r) {
        opened = r.args;
        run(QStringLiteral("insert into clipot (fantasia,nome) values ('D''OURO','D''OURO')"));
    });
    hub().ListaDireitos = {QStringLiteral("AeiIncluirCliente")};
    auto* screen = new TVidaCliente(hub());
    screen->VidaMostrar({QString(), QStringLiteral("LOJA"), QStringLiteral("CAIXA"), QString(), QString(), QStringLiteral("SIM")});
    screen->show();
    BoxAnswers answers{"SIM"};
    screen->NomePesquisaCliente->setFocus();
    QTest::keyClicks(screen->NomePesquisaCliente, QStringLiteral("d'ouro"));
    QTest::keyClick(screen->NomePesquisaCliente, Qt::Key_Return);
    EXPECT_EQ(opened, (QStringList{QStringLiteral("Modal"), QStringLiteral("D'OURO"), QStringLiteral("VidaCliente")}));
    EXPECT_EQ(hub().setting(QStringLiteral("VidaCliente")), QStringLiteral("D'OURO"));
    delete screen;
}

// Types over the whole text of a field, as a user does after selecting it.
void typeOver(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

// Clicks a row of a grid as a user does.
void clickRow(QTableView* grid, int row)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 0)).center());
}

// The settlement panel settles the debt it was opened on, whatever row the
// cashier clicks meanwhile; the distribution the debts marked when it opened,
// whatever is marked meanwhile.
TEST_F(Account, ScreenPanelsSettleTheDebtsTheyWereOpenedOn)
{
    customer();
    debt(QStringLiteral("VN-1"), 100, 10);
    debt(QStringLiteral("VN-2"), 500, -5);
    debt(QStringLiteral("VN-3"), 70, -9);
    run(QStringLiteral("update recpag set formapagamento='DINHEIRO'"));
    TVidaCliente* screen = shownAccount();
    ASSERT_TRUE(screen->accountShown());
    QTableView* debts = screen->DbgRecPag;
    QTest::keyClick(screen, Qt::Key_X, Qt::AltModifier);
    ASSERT_FALSE(screen->PnBaixa->isHidden());
    ASSERT_EQ(screen->DbValorReal->text(), QStringLiteral("103,00"));
    clickRow(debts, 1);
    ASSERT_EQ(debts->currentIndex().row(), 1);
    QTest::mouseClick(screen->DbValorReal, Qt::LeftButton);
    {
        BoxAnswers answers{"SIM"};
        QTest::keyClick(screen->DbValorReal, Qt::Key_Return);
    }
    EXPECT_EQ(rows(QStringLiteral("select concat(documento,'|',tipo,'|',coalesce(valorreal,'')) from recpag order by documento")),
              (QStringList{QStringLiteral("VN-1|4|103.0000"), QStringLiteral("VN-2|2|"), QStringLiteral("VN-3|2|")}));

    // VN-2 and VN-3 marked, and VN-2 unmarked while the distribution is
    // open: the two it opened on are settled.
    debts->setFocus();
    QTest::keyClick(debts, Qt::Key_Space);
    QTest::keyClick(debts, Qt::Key_Down);
    QTest::keyClick(debts, Qt::Key_Space);
    QTest::keyClick(screen, Qt::Key_X, Qt::AltModifier);
    ASSERT_FALSE(screen->PnDistribuir->isHidden());
    ASSERT_EQ(screen->DtValorAtual->text(), QStringLiteral("570,00"));
    clickRow(debts, 0);
    QTest::keyClick(debts, Qt::Key_Space);
    ASSERT_EQ(screen->marked().size(), 1u) << "VN-2 unmarked meanwhile";

    QTableView* grid = screen->DbgPagarTmp;
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert);
    grid->setCurrentIndex(grid->model()->index(0, 4));
    F3Choice choice(QStringLiteral("DINHEIRO"));
    QTest::keyClick(grid, Qt::Key_F3);
    ASSERT_EQ(choice.shown, 1);
    BoxAnswers answers{"SIM"};
    enterToSave(grid);
    ASSERT_FALSE(answers.texts.isEmpty());
    EXPECT_TRUE(answers.texts[0].endsWith(QStringLiteral(", Deseja distribuir os valores agora ?"))) << qPrintable(answers.texts[0]);
    EXPECT_EQ(rows(QStringLiteral("select concat(documento,'|',tipo,'|',coalesce(valorreal,'')) from recpag where documento<>'VN-1' "
                                  "order by documento")),
              (QStringList{QStringLiteral("VN-2|4|500.0000"), QStringLiteral("VN-3|4|70.0000"), QStringLiteral("VN-3D1|4|570.0000")}));
    delete screen;
}

// A point typed in the amount (or a rate) is its decimal comma: 5.50 pays
// 5,50 of a 1.000,00 debt, never 550,00.
TEST_F(Account, ScreenReadsAPointTypedAsTheDecimalComma)
{
    TVidaCliente* screen = settlingOneDebt(1000, -5);
    ASSERT_FALSE(screen->PnBaixa->isHidden());
    ASSERT_EQ(screen->DbValorReal->text(), QStringLiteral("1.000,00"));
    typeOver(screen->DbValorReal, QStringLiteral("5.50"));
    EXPECT_EQ(screen->DbValorReal->text(), QStringLiteral("5,50"));
    QTest::keyClick(screen->DbValorReal, Qt::Key_Return);
    ASSERT_FALSE(screen->GrDiferenca->isHidden());
    EXPECT_EQ(screen->GrDiferenca->title(), QStringLiteral(" Pagamento da Diferença = 994,50 "));
    QTest::keyClicks(screen->DbDataPagamentoDiferenca, QStringLiteral("10/04/2024"));
    {
        BoxAnswers answers;
        QTest::keyClick(screen->DbDataPagamentoDiferenca, Qt::Key_Return);
    }
    EXPECT_EQ(ledger(), (QStringList{QStringLiteral("VN-1|4|NORMAL|1000|5,5|10/03/24|15/03/24|7"),
                                     QStringLiteral("VN-1D|2|NORMAL|994,5|||10/04/24|7")}));
    typeOver(screen->EdJuros, QStringLiteral("0.2"));
    EXPECT_EQ(screen->EdJuros->text(), QStringLiteral("0,2"));
    delete screen;
}

// The panel's amount and the difference's date are checked before anything
// is written: nothing or less paid is refused, saying where; a difference due
// before today is asked, and written only when confirmed.
TEST_F(Account, ScreenRefusesNothingPaidAndAsksAPastDifference)
{
    TVidaCliente* screen = settlingOneDebt(100, -5);
    ASSERT_FALSE(screen->PnBaixa->isHidden());
    const QStringList before = ledger();
    for (const char* typed : {"0", "-5"}) {
        BoxAnswers answers;
        typeOver(screen->DbValorReal, QLatin1String(typed));
        QTest::keyClick(screen->DbValorReal, Qt::Key_Return);
        ASSERT_EQ(answers.texts.size(), 1) << typed;
        EXPECT_TRUE(answers.texts[0].endsWith(
            QStringLiteral(", o valor pago tem que ser maior que zero: digite no painel de Baixa, campo Valor Atual, o valor recebido !!!")))
            << qPrintable(answers.texts[0]);
        EXPECT_TRUE(screen->GrDiferenca->isHidden()) << typed;
    }
    EXPECT_EQ(ledger(), before);
    EXPECT_TRUE(cash().isEmpty());

    screen->DbValorReal->selectAll();
    QTest::keyClicks(screen->DbValorReal, QStringLiteral("60"));
    QTest::keyClick(screen->DbValorReal, Qt::Key_Return);
    ASSERT_FALSE(screen->GrDiferenca->isHidden());
    QTest::keyClicks(screen->DbDataPagamentoDiferenca, QStringLiteral("09/03/2024"));
    for (const char* answer : {"NAO", "SIM"}) {
        BoxAnswers answers{answer};
        QTest::keyClick(screen->DbDataPagamentoDiferenca, Qt::Key_Return);
        ASSERT_FALSE(answers.texts.isEmpty()) << answer;
        EXPECT_TRUE(answers.texts[0].endsWith(QStringLiteral(", a Data Prevista para Pagamento da Diferença (09/03/2024) já passou. Confirma ?")))
            << qPrintable(answers.texts[0]);
        if (QLatin1String(answer) == QLatin1String("NAO")) {
            EXPECT_EQ(answers.texts.size(), 1);
            EXPECT_EQ(ledger(), before);
        }
    }
    EXPECT_EQ(ledger(), (QStringList{QStringLiteral("VN-1|4|NORMAL|100|60|10/03/24|15/03/24|7"),
                                     QStringLiteral("VN-1D|2|NORMAL|40|||09/03/24|7")}));
    delete screen;
}

// A rate typed and not yet released is asked before the settlement panel
// takes it: refused, the panel opens on the rate shown (only at the next
// click on Baixa), never on the rate refused; granted, on the debt the
// cashier was on, which the account read anew keeps under the cursor.
TEST_F(Account, ScreenSettlementAsksATypedRateFirst)
{
    customer();  // fine 2,00
    debt(QStringLiteral("VN-1"), 100, 10);
    debt(QStringLiteral("VN-2"), 500, -5);
    run(QStringLiteral("delete from senhagr"));
    run(QStringLiteral("insert into senhagr (apelido,tipousuario,senha,algoritimo,direitos) values ('CHEFE','SUPERVISOR',%1,'',"
                       "'{liberajuros}[T]')")
            .arg(db::quote(shell::HashPassword(QStringLiteral("123")))));
    TVidaCliente* screen = shownAccount();
    ASSERT_TRUE(screen->accountShown());
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
    typeOver(screen->EdMulta, QStringLiteral("0"));
    BoxAnswers boxes;
    ReleaseWatch releases;
    QTest::mouseClick(screen->Baixa, Qt::LeftButton);
    EXPECT_EQ(releases.titles, QStringList{QStringLiteral("Liberação de Multa")});
    EXPECT_EQ(screen->EdMulta->text(), QStringLiteral("2,00"));
    EXPECT_TRUE(screen->PnBaixa->isHidden()) << qPrintable(screen->DbValorReal->text());
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
    QTest::mouseClick(screen->Baixa, Qt::LeftButton);
    ASSERT_FALSE(screen->PnBaixa->isHidden());
    EXPECT_EQ(screen->DbValorReal->text(), QStringLiteral("103,00"));
    EXPECT_EQ(releases.titles.size(), 1) << "nothing more to ask";

    QTest::keyClick(screen->DbValorReal, Qt::Key_Escape);
    ASSERT_TRUE(screen->PnBaixa->isHidden());
    clickRow(screen->DbgRecPag, 1);
    typeOver(screen->EdMulta, QStringLiteral("0"));
    releases.grant = true;
    QTest::mouseClick(screen->Baixa, Qt::LeftButton);
    ASSERT_EQ(releases.titles.size(), 2);
    EXPECT_EQ(screen->EdMulta->text(), QStringLiteral("0")) << "granted";
    ASSERT_FALSE(screen->PnBaixa->isHidden());
    EXPECT_EQ(screen->DbgRecPag->currentIndex().row(), 1);
    EXPECT_EQ(screen->DbValorReal->text(), QStringLiteral("500,00"));
    EXPECT_EQ(screen->DbDataVencimento->text(), shell::FormatDateText(kAccountToday.addDays(5)));
    delete screen;
}

// A title of 100,00 due on 29/02/2024 whose fine the account projected on
// 05/03/2024 (2 % and 0,1 % a day: 102,50): on 10/03/2024 the account
// charges it 103,00, and so does every screen that charges a ledger row's
// fine and interest; a bank slip carries its own amount and the bank works
// the charges from that.
class ProjectedTitle : public RoutineTest<ProjectedTitle> {
public:
    static QString prefix() { return QStringLiteral("projecao"); }
    static QStringList tables()
    {
        return {QStringLiteral("recpag"),      QStringLiteral("cliente"),      QStringLiteral("fornec"),
                QStringLiteral("vendedor"),    QStringLiteral("formapag"),     QStringLiteral("empresa"),
                QStringLiteral("conta"),       QStringLiteral("banco"),        QStringLiteral("configgr"),
                QStringLiteral("contador"),    QStringLiteral("rateio"),       QStringLiteral("ccustop"),
                QStringLiteral("ccustos"),     QStringLiteral("atividad"),     QStringLiteral("ocorreu"),
                QStringLiteral("ocorreuhst"),  QStringLiteral("taboco"),       QStringLiteral("hstcobra"),
                QStringLiteral("bordero"),     QStringLiteral("tmp\\marca"),   QStringLiteral("tmp\\parcela"),
                QStringLiteral("tmp\\boleto"), QStringLiteral("tmp\\recpagtp"), QStringLiteral("tmp\\arqdistr"),
                QStringLiteral("tmp\\empresav")};
    }

protected:
    void SetUp() override
    {
        RoutineTest::SetUp();
        clear({QStringLiteral("cliente"), QStringLiteral("formapag"), QStringLiteral("conta"), QStringLiteral("banco"),
               QStringLiteral("ocorreu")});
        hub().setSetting(QStringLiteral("Decimais"), QStringLiteral("2"));
        // The same rates everywhere: the receipt's, the ledger's and the
        // collection's, the customer's and the bank account's.
        hub().setSetting(QStringLiteral("MultaAtraso"), QStringLiteral("2"));
        hub().setSetting(QStringLiteral("Juros"), QStringLiteral("0,1"));
        run(QStringLiteral("update configgr set MultaAtraso=2,JurosMora=0.1"));
        run(QStringLiteral("insert into cliente (fantasia,nome,cpf,endereco,numero,bairro,cidade,uf,cep,multa,juros) values "
                           "('JOAO','Joao da Silva','123.456.789-09','Rua A','10','Centro','Santos','SP','11010-000',2,0.1)"));
        run(QStringLiteral("insert into formapag (descricao,administracao) values ('BOLETO',0)"));
        run(QStringLiteral("insert into banco (codigo,descricao,Instrucao) values ('001','BANCO DO BRASIL','')"));
        run(QStringLiteral("insert into conta (ClienteConta,NomeBanco,Agencia,NumeroConta,Carteira,Convenio,CodigoCedente,"
                           "TipoInscricao,CpfCnpj,NomeCedente,JurosMora,multa,especie) values ('BB','Banco do Brasil',"
                           "'1234-5','56789-0','17','1234567','123456','J','12.345.678/0001-95','LOJA',60,2,'2')"));
        hub().ListaDireitos = {QStringLiteral("recibobaixafinanceiro"), QStringLiteral("cprverreceber"),
                               QStringLiteral("cprimprimirreceber"), QStringLiteral("cprverusuariologado")};
    }
    void TearDown() override
    {
        for (QDialog* p : printing::openPreviews())
            p->close();
        RoutineTest::TearDown();
    }
    // The title, projected by the account five days before the working date.
    static QString projected()
    {
        clear({QStringLiteral("recpag")});
        exec(hub().Tmp, QStringLiteral("delete from marca"));
        run(QStringLiteral("insert into recpag (empresa,tipo,tipolancamento,documento,cliente,datadocumento,datavencimento,"
                           "valorprevisto,valorreal,formapagamento,clienteconta,historico,conciliado) values ('LOJA','2',"
                           "'NORMAL','VN-9','JOAO','2024-02-01','2024-02-29',100,0,'BOLETO','BB','Venda','NÃO')"));
        hub().setSetting(QStringLiteral("DataDisplay"), QStringLiteral("05/03/2024"));
        const AccountRules rules(hub());
        const bool done = rules.projectFine(rules.openDebts(QStringLiteral("JOAO")), {2, 0.1, 0});
        hub().setSetting(QStringLiteral("DataDisplay"), QStringLiteral("10/03/2024"));
        EXPECT_TRUE(done);
        const QString recno = value(QStringLiteral("select recno from recpag"));
        exec(hub().Tmp, QStringLiteral("insert into marca (marca) values ('%1')").arg(recno));
        return recno;
    }
    // The text of a grid's column (by its title) on the first row.
    static QString cell(QTableView* grid, const QString& title)
    {
        QAbstractItemModel* m = grid->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == title)
                return m->index(0, c).data().toString();
        return QStringLiteral("<no column ") + title + u'>';
    }
    static QString text(QWidget* w, const char* name) { return w->findChild<QLineEdit*>(QLatin1String(name))->text(); }
    static QPointer<TCprContas> ledger()
    {
        QPointer<TCprContas> s = new TCprContas(hub());
        EXPECT_TRUE(s->abrirModo(QStringLiteral("Receber")));
        // The ledger works on the machine's date: the test's working date.
        s->dados().setToday(kAccountToday);
        s->RefreshClick();
        return s;
    }
    // The ledger's print panel by "&Preview", an item run: the listing's text.
    static QString listing(const QString& item)
    {
        QPointer<TCprContas> s = ledger();
        s->findChild<shell::VerbBar*>(QStringLiteral("PnIconis"))->trigger(QStringLiteral("Imprimir"));
        auto* items = s->findChild<QListWidget*>(QStringLiteral("CbTipoListagem"));
        const QList<QListWidgetItem*> found = items->findItems(item, Qt::MatchExactly);
        if (found.size() != 1)
            return QStringLiteral("<no item ") + item + u'>';
        items->setCurrentItem(found.first());
        QPushButton* siga = s->findChild<QPushButton*>(QStringLiteral("imprimir"));
        siga->setFocus();
        QTest::keyClick(siga, Qt::Key_Space);
        const QString out = s->lastListing() ? s->lastListing()->text() : QStringLiteral("<no listing>");
        s->close();
        return out;
    }
    static TCobranca* collection()
    {
        auto* s = new TCobranca(hub());
        s->EditarCobranca({});
        s->findChild<QLineEdit*>(QStringLiteral("DataRetorno"))->clear();
        s->FiltroSigaClick();
        return s;
    }
};

TEST_F(ProjectedTitle, EveryScreenChargesWhatTheAccountCharges)
{
    projected();
    ASSERT_EQ(value(QStringLiteral("select valorprevisto from recpag")), QStringLiteral("102,5"));
    const std::vector<Debt> debts = AccountRules(hub()).openDebts(QStringLiteral("JOAO"));
    ASSERT_EQ(debts.size(), 1u);
    ASSERT_NEAR(correctedDebt(debts[0], kAccountToday, {2, 0.1, 0}), 103, 1e-9) << "the account's panels";

    const struct {
        const char* place;
        std::function<QString()> shown;
        QString expected;  // what the place shows, or a text its output holds
    } cases[] = {
        {"the receipt: principal, fine, interest and total",
         [] {
             TReciboNovo dialog(hub());
             if (!dialog.prepare(QStringLiteral("JOAO"), QStringLiteral("2")))
                 return QStringLiteral("<refused>");
             return QStringList{dialog.RcPrincipal->text(), dialog.RcMulta->text(), dialog.RcJuros->text(),
                                dialog.RcTotal->text()}
                 .join(u'|');
         },
         QStringLiteral("100,00|2,00|1,00|103,00")},
        {"the receipt's settlement",
         [] {
             const QString recno = value(QStringLiteral("select recno from recpag"));
             if (!settleReceiptRows(hub(), readReceiptRows(hub(), {recno}), kAccountToday, 2, 0.1, QString(), true))
                 return QStringLiteral("<refused>");
             return value(QStringLiteral("select valorreal from recpag"));
         },
         QStringLiteral("103")},
        {"the collection's list",
         [] {
             std::unique_ptr<TCobranca> s(collection());
             return cell(s->findChild<QTableView*>(QStringLiteral("DbgCobranca")), QStringLiteral("Corrigido"));
         },
         QStringLiteral("103,00")},
        {"the collection's payment panel",
         [] {
             std::unique_ptr<TCobranca> s(collection());
             s->BtPagamentoClick();
             return text(s.get(), "PgValorDivida") + u'|' + text(s.get(), "PgValorCorrigido");
         },
         QStringLiteral("102,50|103,00")},
        {"the collection's synthetic listing",
         [] {
             std::unique_ptr<TCobranca> s(collection());
             const auto report = s->montaImpressao(QStringLiteral("Listagem Sintética"));
             return report ? report->text() : QStringLiteral("<no listing>");
         },
         QStringLiteral("103,00")},
        {"the ledger's list",
         [] {
             QPointer<TCprContas> s = ledger();
             const QString shown = cell(s->findChild<QTableView*>(QStringLiteral("DbgRecPag")), QStringLiteral("Corrigido"));
             s->close();
             return shown;
         },
         QStringLiteral("103,00")},
        {"the ledger's synthetic listing", [] { return listing(QStringLiteral("Listagem Sintética")); },
         QStringLiteral("Corrigido: 103,00")},
        {"the ledger's collection route", [] { return listing(QStringLiteral("Romaneio de Cobrança")); },
         QStringLiteral("103,00")},
        {"the bank slip: its amount, its interest a day and its fine",
         [] {
             db::Query titles(&hub().ZivaraRede);
             if (!titles.open(QStringLiteral("select * from recpag")))
                 return QStringLiteral("<unread>");
             finance::fillSlipTable(hub(), titles, {});
             TRLBRemessa remessa;
             if (const auto refused = SlipIssuer(hub()).fillTitles(false, false, nullptr, remessa))
                 return refused->text;
             if (remessa.Titulos.size() != 1)
                 return QStringLiteral("<no slip>");
             const TRLBTitulo& t = remessa.Titulos.at(0);
             return shell::FormatNumberText(t.ValorDocumento, 2) + u'|'
                    + t.Instrucoes.filter(QStringLiteral("Mora")).join(u'/') + u'|'
                    + t.Instrucoes.filter(QStringLiteral("multa")).join(u'/');
         },
         QStringLiteral("100,00|Mora diária 2,00|Após vencimento multa de 2,00")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        projected();
        const QString shown = c.shown();
        if (shown.size() > 60)
            EXPECT_TRUE(shown.contains(c.expected)) << qPrintable(shown);
        else
            EXPECT_EQ(shown, c.expected);
    }
}

} // namespace
