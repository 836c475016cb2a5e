// The customer account: corrected values, balance, settlement, distribution
// and the receipts they print.
#include "routine_fixture.h"
#include "finance/account/accountreceipts.h"
#include "finance/account/accountrules.h"
#include "finance/account/vidacliente.h"
#include "boxanswers.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include "sourcedir.h"
#include <QFile>

using namespace testing_support;
using namespace finance::internal;

namespace {

const QDate kAccountToday(2024, 3, 10);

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
        return {QStringLiteral("recpag"), QStringLiteral("caixa"), QStringLiteral("formapag"), QStringLiteral("cliente")};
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
    static QStringList cash() { return rows(QStringLiteral("select formapagamento,cliente,valor,vendedor,numerodocumento from caixa")); }
};

TEST_F(Account, FullAndPartialSettlement)
{
    const qint64 a = debt(QStringLiteral("VN-1"), 100, 10);
    const qint64 b = debt(QStringLiteral("VN-2"), 100, 10);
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
}

TEST_F(Account, CardSettlementInInstalmentsWithFees)
{
    const qint64 a = debt(QStringLiteral("VN-9"), 300, 0);
    Settlement s = settlement(a, 300, 300, QStringLiteral("VISA"));
    s.count = 3;
    ASSERT_TRUE(AccountRules(hub()).settle(s).ok);
    EXPECT_EQ(ledger(), (QStringList{QStringLiteral("VN-9|4|NORMAL|300|95|09/04/24|10/03/24|7"),
                                     QStringLiteral("VN-9DF02|4|NORMAL|95|95|09/05/24|09/05/24|7"),
                                     QStringLiteral("VN-9DF03|4|NORMAL|95|95|08/06/24|08/06/24|7")}));
    EXPECT_EQ(rows(QStringLiteral("select documento,valorreal,datavencimento from recpag where tipo='3' order by datavencimento")),
              (QStringList{QStringLiteral("VN-9D|5|09/04/24"), QStringLiteral("VN-9D|5|09/05/24"),
                           QStringLiteral("VN-9D|5|08/06/24")}));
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
    // Settled meanwhile at another till: the second settlement is refused.
    const Settlement s = settlement(a, 100, 100);
    ASSERT_TRUE(rules.settle(s).ok);
    const Outcome again = rules.settle(s);
    EXPECT_FALSE(again.ok);
    EXPECT_TRUE(again.refusal.contains(QStringLiteral("outra estação"))) << qPrintable(again.refusal);
    EXPECT_EQ(cash().size(), 1);
}

TEST_F(Account, ExtensionWritesNoCashRow)
{
    const qint64 a = debt(QStringLiteral("VN-1"), 100, 10);
    Extension e;
    e.debt = debtOf(a);
    e.customer = QStringLiteral("D'Ávila");
    e.amount = 103;
    e.newDue = kAccountToday.addDays(15);
    e.form = QStringLiteral("DINHEIRO");
    e.defaultAccount = QStringLiteral("CAIXA");
    ASSERT_TRUE(AccountRules(hub()).extend(e).ok);
    EXPECT_EQ(ledger(), QStringList{QStringLiteral("VN-1|2|NORMAL|103|||25/03/24|7")});
    EXPECT_TRUE(cash().isEmpty());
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
    screen->show();
    screen->activateWindow();

    // Code 123 finds "0000000123"; Enter shows the account, not yet a choice.
    screen->CodigoCliente->setFocus();
    QTest::keyClicks(screen->CodigoCliente, QStringLiteral("123"));
    QTest::keyClick(screen->CodigoCliente, Qt::Key_Return);
    ASSERT_EQ(screen->DbgCliente->model()->rowCount(), 1);
    QTest::keyClick(screen->DbgCliente, Qt::Key_Return);
    ASSERT_TRUE(screen->accountShown());
    EXPECT_EQ(screen->PnSaldoDevedor->text(), QStringLiteral("150,00 "));
    EXPECT_EQ(screen->PnTotalCorrigido->text(), QStringLiteral("153,00 "));
    EXPECT_TRUE(screen->Recusado->isEnabled()) << "limit 100 below the debt";
    screen->grab().save(QStringLiteral("/tmp/account-screen.png"));

    // Alt+X on the first debt: its corrected value; Enter asks, then prints.
    QTest::keyClick(screen, Qt::Key_X, Qt::AltModifier);
    ASSERT_FALSE(screen->PnBaixa->isHidden());
    EXPECT_EQ(screen->DbValorReal->text(), QStringLiteral("103,00"));
    screen->grab().save(QStringLiteral("/tmp/account-settle.png"));
    BoxAnswers answers{"SIM", "SIM"};
    QTest::keyClick(screen->DbValorReal, Qt::Key_Return);
    ASSERT_EQ(answers.texts.size(), 2);
    EXPECT_TRUE(answers.texts.value(0).endsWith(QStringLiteral(", o valor que esta sendo pago é maior que o valor previsto. Confirma ?")));
    EXPECT_TRUE(answers.texts[1].contains(QLatin1String("Deseja Imprimir Recibo de Pagamento")));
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

} // namespace
