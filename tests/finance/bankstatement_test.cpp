// The bank statement and the transfer between accounts, driven on their
// panels as a user does: the rows a statement takes, its running balance
// and titles, and the two rows of a transfer.
#include "boxanswers.h"
#include "routine_fixture.h"
#include "fixtures.h"
#include "finance/finance_api.h"
#include "finance/ledger/bankstatement.h"
#include "platform/report/bandedreport.h"
#include "platform/report/prepared.h"
#include "printing/printing_api.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace testing_support;
using finance::internal::TExtratoBancario;

namespace {

// Drives one window class, TExtratoBancario, under two screen keys: the statement (GeraExtrato)
// and the transfer (Doc). SetUp leaves recpag empty with two accounts and one payment form, so
// each test adds its own ledger rows, works the panel and then reads the tables, the report or the
// message boxes back.
class BankStatement : public RoutineTest<BankStatement> {
public:
    static QString prefix() { return QStringLiteral("extrato"); }
    static QStringList tables()
    {
        // The doubled backslash is one in the name, as in tmp\extrat. These tmp tables sit beside
        // the ledger's, and extrat() reads the first of them back.
        return {QStringLiteral("recpag"), QStringLiteral("hstconta"), QStringLiteral("conta"), QStringLiteral("formapag"),
                QStringLiteral("ccustop"), QStringLiteral("ccustos"), QStringLiteral("tmp\\extrat"), QStringLiteral("tmp\\saldo"),
                QStringLiteral("tmp\\empresav")};
    }

protected:
    void SetUp() override
    {
        // The base fixture comes up first, because the steps below already use its hub and its
        // database.
        RoutineTest::SetUp();
        finance::registerScreens();
        clear({QStringLiteral("recpag"), QStringLiteral("hstconta"), QStringLiteral("conta"), QStringLiteral("formapag")});
        // The assignment replaces the whole list of rights, so nothing set earlier stays in it.
        hub().ListaDireitos = {QStringLiteral("cpracessoinvestimento")};
        // BANCO X has every column filled because the report's subtitle and its limit of 200,00
        // are compared with them. CAIXA has no bank data and serves as the other side of the
        // transfers.
        run(QStringLiteral("insert into conta (clienteconta,numeroconta,nomebanco,agencia,limite) values "
                           "('BANCO X','123-4','BANCO DO BRASIL','0001',200),('CAIXA','','','',0)"));
        run(QStringLiteral("insert into formapag (descricao) values ('DINHEIRO')"));
    }
    void TearDown() override
    {
        // Previews are windows of their own, so closing the statement's panel is not relied on to
        // close them. They go before the base takes its fixture down.
        for (QDialog* d : printing::openPreviews())
            d->close();
        RoutineTest::TearDown();
    }
    // A ledger row on "BANCO X".
    static void row(const char* tipo, const char* due, const char* paid, double expected, double real, const char* cheque,
                    const char* conciliado = "SIM", const char* lancamento = "NORMAL")
    {
        // The order of the arg calls matters, since each fills the lowest placeholders still open:
        // the three texts take %1 to %3, the two amounts %4 and %5, the last three %6 to %8. An
        // empty `paid` becomes an unquoted null, which makes an open row, while any other text
        // gets its own quotes. `conciliado` goes through fromUtf8 because "NÃO" is not plain
        // ASCII.
        run(QStringLiteral("insert into recpag (tipo,datavencimento,datapagamento,valorprevisto,valorreal,numerodocumento,"
                           "conciliado,tipolancamento,clienteconta,historico,formapagamento) values "
                           "('%1','%2',%3,%4,%5,'%6','%7','%8','BANCO X','h','DINHEIRO')")
                .arg(QLatin1String(tipo), QLatin1String(due),
                     *paid ? QStringLiteral("'%1'").arg(QLatin1String(paid)) : QStringLiteral("null"))
                .arg(expected)
                .arg(real)
                .arg(QLatin1String(cheque), QString::fromUtf8(conciliado), QLatin1String(lancamento)));
    }
    static void press(QWidget* button)
    {
        // A failed ASSERT leaves only this function: the failure is recorded, but the calling test
        // goes on.
        ASSERT_NE(button, nullptr);
        // The focus moves to the button before the key, so the field typed in last loses it first,
        // as it does for a user.
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    }
    static void type(QLineEdit* edit, const QString& text)
    {
        // Real key events are sent, so the field's own handling of keys runs, which setText would
        // pass by. The old text is selected and deleted first; otherwise a second value would be
        // added to the one before it.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    template <typename T = QPushButton>
    static T* child(QWidget* s, const char* name)
    {
        // Gives null when no child has both this type and this name. press() checks for that, but
        // callers that use the result at once need the child to exist.
        return s->findChild<T*>(QLatin1String(name));
    }
    // A QPointer turns null by itself if the window is deleted, so a test can still ask about the
    // screen after it has closed.
    static QPointer<TExtratoBancario> openScreen(QLatin1String key)
    {
        shell::Screens::open(hub(), key);
        // Opening hands back no window here, so it is looked for among the top-level ones. Only a
        // visible one counts, as a closed panel may still be in that list.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<TExtratoBancario*>(w); s && s->isVisible())
                return s;
        return nullptr;
    }
    static QStringList extrat()
    {
        // One text per row, "date|number|value|balance", in recno order, so the comparison covers
        // the order of the rows as well as their running balance. If the query cannot open, the
        // list stays empty.
        QStringList out;
        db::Query q(&hub().Tmp);
        if (q.open(QStringLiteral("select data,numerodocumento,valor,saldo from extrat order by recno")))
            for (q.first(); !q.eof(); q.next())
                out << q.textOf(QStringLiteral("data")) + u'|' + q.textOf(QStringLiteral("numerodocumento")) + u'|'
                           + q.textOf(QStringLiteral("valor")) + u'|' + q.textOf(QStringLiteral("saldo"));
        return out;
    }
};

// "Futuro": the rows paid in the period and the open rows due in it, from
// the reconciled balance of the day before; the other rows stay out.
TEST_F(BankStatement, FutureStatementTakesThePeriodsRowsFromTheOpeningBalance)
{
    // Kind 4 adds to the balance and kind 3 takes from it. This row alone makes the opening of 500
    // while only reconciled rows count.
    row("4", "2025-02-10", "2025-02-10", 500, 500, "");                      // opening balance, reconciled
    row("3", "2025-02-20", "2025-02-20", 70, 70, "", "NÃO");                 // before the period, not reconciled
    row("3", "2025-03-05", "2025-03-05", 100, 100, "900");                   // paid in the period
    // Its real value is 0 because nothing was paid, so the 300 listed below can only come from the
    // expected value.
    row("2", "2025-03-20", "", 300, 0, "100");                                // open, due in the period
    row("8", "2025-03-15", "", 50, 0, "500");                                 // lost funds: listed at 0
    row("2", "2025-04-05", "", 999, 0, "");                                   // due after the end
    row("3", "2025-03-10", "2025-03-10", 40, 40, "", "SIM", "DISTRIBUIDO");   // distributed
    row("0", "2025-03-12", "", 80, 0, "");                                    // a quote's planned row
    // The expected 35 and the real 30 differ on purpose: the listed -35 shows which of the two was
    // taken.
    row("1", "2025-03-25", "2025-03-25", 35, 30, "700");                      // paid, still kind 1: its expected value goes out

    QPointer<TExtratoBancario> s = openScreen(finance::screens::GeraExtrato);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Extrato Bancário"));
    {
        // The answers are set up before the press that raises the box. No account has been chosen
        // yet, so this check has to come before the combo is filled.
        BoxAnswers boxes({"OK"});
        press(child(s, "SigaExtrato"));
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Informe a Conta para Extrato !!!")});
    }
    child<QComboBox>(s, "ComboConta")->setCurrentText(QStringLiteral("BANCO X"));
    child<QRadioButton>(s, "Futuro")->click();
    // Only the digits are typed; the report's period shows them read as 01/03/2025.
    type(child<QLineEdit>(s, "Inicio"), QStringLiteral("01032025"));
    type(child<QLineEdit>(s, "Fim"), QStringLiteral("31032025"));
    keepPicture(s, QStringLiteral("extrato-bancario.png"));
    press(child(s, "SigaExtrato"));
    ASSERT_TRUE(s->lastReport());
    EXPECT_EQ(s->lastReport()->title, QStringLiteral("Extrato Bancário Futuro"));
    EXPECT_EQ(s->lastReport()->subtitle, QStringLiteral("Conta:BANCO X  Número:123-4  Banco:BANCO DO BRASIL  Agência:0001"));
    // The opening is dated the day before the start. It is 500,00 and not 430,00 because the exit
    // of 70 is not reconciled.
    EXPECT_EQ(s->lastReport()->thirdTitle,
              QStringLiteral("Período de 01/03/2025 até 31/03/2025  Limite = 200,00  Saldo em: 28/02/2025 = 500,00"));
    // From 500: less 100 is 400, the lost funds add 0, plus 300 is 700, less 35 is 665.
    EXPECT_EQ(extrat(), QStringList({QStringLiteral("05/03/25|900|-100|400"), QStringLiteral("15/03/25|500|0|400"),
                                     QStringLiteral("20/03/25|100|300|700"), QStringLiteral("25/03/25|700|-35|665")}));
    EXPECT_DOUBLE_EQ(s->closingBalance(), 665);
    {
        const report::Prepared pages = report::prepare(*s->lastReport());
        // At the scale of 4 set below, 840 by 1188 pixels cover 210 by 297 units, the millimetres
        // of an A4 page.
        QImage page(840, 1188, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.scale(4, 4);
        pages.paintPage(0, painter);
        // The painter must let go of the image before the picture is kept.
        painter.end();
        keepPicture(page, QStringLiteral("extrato-futuro.png"));
        EXPECT_TRUE(pages.dump().contains(QStringLiteral("Saldo: 665,00"))) << "the closing balance under the rows";
    }

    // By cheque number the running balance follows the numbers, not the dates.
    child<QRadioButton>(s, "Cheque")->click();
    press(child(s, "SigaExtrato"));
    // From 500 in the order 100, 500, 700, 900: 800, 800, 765, 665. The steps change, but the
    // closing balance is that of the date order. The open rows are still there, so choosing
    // "Cheque" left "Futuro" on.
    EXPECT_EQ(extrat(), QStringList({QStringLiteral("20/03/25|100|300|800"), QStringLiteral("15/03/25|500|0|800"),
                                     QStringLiteral("25/03/25|700|-35|765"), QStringLiteral("05/03/25|900|-100|665")}));

    // "Realizado" takes only what was paid in the period; without the
    // reconciled opening the unreconciled exit before it counts.
    child<QRadioButton>(s, "Realizado")->click();
    child<QRadioButton>(s, "Data")->click();
    // Now the unreconciled 70 counts too, and the opening falls to 500 - 70 = 430.
    child<QCheckBox>(s, "CkSaldoConciliado")->setChecked(false);
    press(child(s, "SigaExtrato"));
    EXPECT_EQ(s->lastReport()->title, QStringLiteral("Extrato Bancário Realizado"));
    EXPECT_TRUE(s->lastReport()->thirdTitle.endsWith(QStringLiteral("Saldo em: 28/02/2025 = 430,00")));
    // 430 - 100 = 330, then 330 - 35 = 295. The rows of 15/03 and 20/03 have no payment date and
    // drop out.
    EXPECT_EQ(extrat(), QStringList({QStringLiteral("05/03/25|900|-100|330"), QStringLiteral("25/03/25|700|-35|295")}));
    s->close();
}

// A row of no kind counts in the opening balance and is listed in its period alike.
TEST_F(BankStatement, ARowOfNoKindIsListedAsTheOpeningCountsIt)
{
    row("4", "2025-02-10", "2025-02-10", 500, 500, "");
    row("4", "2025-03-05", "2025-03-05", 100, 100, "900");
    // In SQL a comparison with null is not true, so a plain "differs from DISTRIBUIDO" would lose
    // both rows. The opening of 500 and the listed 100 each prove that one was kept.
    run(QStringLiteral("update recpag set tipolancamento=null"));
    QPointer<TExtratoBancario> s = openScreen(finance::screens::GeraExtrato);
    ASSERT_TRUE(s);
    child<QComboBox>(s, "ComboConta")->setCurrentText(QStringLiteral("BANCO X"));
    child<QRadioButton>(s, "Realizado")->click();
    type(child<QLineEdit>(s, "Inicio"), QStringLiteral("01032025"));
    type(child<QLineEdit>(s, "Fim"), QStringLiteral("31032025"));
    press(child(s, "SigaExtrato"));
    ASSERT_TRUE(s->lastReport());
    EXPECT_TRUE(s->lastReport()->thirdTitle.endsWith(QStringLiteral("Saldo em: 28/02/2025 = 500,00"))) << qPrintable(s->lastReport()->thirdTitle);
    EXPECT_EQ(extrat(), QStringList{QStringLiteral("05/03/25|900|100|600")});
    s->close();
}

// A refused amount must leave the ledger empty and the panel open. The same panel, with only the
// amount typed again, then writes the exit, the entry and one audit line.
TEST_F(BankStatement, TransferWritesItsTwoRowsOnceChecked)
{
    QPointer<TExtratoBancario> s = openScreen(finance::screens::Doc);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->windowTitle(), QStringLiteral("DOC - Transferência entre Contas"));
    child<QComboBox>(s, "ContaSaque")->setCurrentText(QStringLiteral("CAIXA"));
    child<QComboBox>(s, "ContaDeposito")->setCurrentText(QStringLiteral("BANCO X"));
    child<QComboBox>(s, "CbForma")->setCurrentText(QStringLiteral("DINHEIRO"));
    type(child<QLineEdit>(s, "DocumentoTransferencia"), QStringLiteral("TR-1"));
    type(child<QLineEdit>(s, "DataTransferencia"), QStringLiteral("05032025"));
    keepPicture(s, QStringLiteral("doc-transferencia.png"));
    {
        BoxAnswers boxes({"OK", "OK"});
        type(child<QLineEdit>(s, "ValorTransferencia"), QStringLiteral("-5"));
        press(child(s, "SigaDoc"));
        // last() needs a list that is not empty, hence the ASSERT. Taking the last text lets
        // another box come before the refusal.
        ASSERT_FALSE(boxes.texts.isEmpty());
        EXPECT_EQ(boxes.texts.last(), QStringLiteral("Valor não pode ser menor ou igual a Zero !!!"));
    }
    EXPECT_EQ(value(QStringLiteral("select count(*) from recpag")), QStringLiteral("0"));
    {
        BoxAnswers boxes({"OK"});
        type(child<QLineEdit>(s, "ValorTransferencia"), QStringLiteral("1000.00"));
        EXPECT_EQ(child<QLineEdit>(s, "ValorTransferencia")->text(), QStringLiteral("1000,00")) << "a point types the comma";
        press(child(s, "SigaDoc"));
        EXPECT_EQ(boxes.texts.value(0), QStringLiteral("DOC - Transferência entre Contas foi Efetivada com Sucesso !!!"));
    }
    // The withdrawal is written first as kind 3 and the deposit second as kind 4. Both carry the
    // full amount as expected and real value, the same day and document, and each names the other
    // account in its history.
    EXPECT_EQ(rows(QStringLiteral("select tipo,clienteconta,valorprevisto,valorreal,datapagamento,tipolancamento,conciliado,historico,"
                                  "documento from recpag order by recno")),
              QStringList({QStringLiteral("3|CAIXA|1000|1000|05/03/25|DISTRIBUIDOR|SIM|Transferência para Conta BANCO X|TR-1"),
                           QStringLiteral("4|BANCO X|1000|1000|05/03/25|DISTRIBUIDOR|SIM|Transferência da Conta CAIXA|TR-1")}));
    EXPECT_EQ(audit(QStringLiteral("DOC")),
              QStringList{QStringLiteral("Valor=1000,00 Forma de Pagamento=DINHEIRO Conta Origem=CAIXA Conta Depósito=BANCO X")});
    // The pointer is tested first, as the window may have been deleted on closing and not just
    // hidden.
    EXPECT_TRUE(!s || !s->isVisible()) << "the window closes once the transfer is written";
}

// A pasted amount's point is its decimal comma, as a typed one's.
TEST_F(BankStatement, APastedAmountIsReadAsTyped)
{
    QPointer<TExtratoBancario> s = openScreen(finance::screens::Doc);
    ASSERT_TRUE(s);
    child<QComboBox>(s, "ContaSaque")->setCurrentText(QStringLiteral("CAIXA"));
    child<QComboBox>(s, "ContaDeposito")->setCurrentText(QStringLiteral("BANCO X"));
    child<QComboBox>(s, "CbForma")->setCurrentText(QStringLiteral("DINHEIRO"));
    // setText sends no key events, so the point is not turned into a comma by typing and the
    // amount has to be understood when it is read: 1500,5 and not 150050. The date is left as the
    // panel opened it.
    child<QLineEdit>(s, "ValorTransferencia")->setText(QStringLiteral("1500.50"));
    BoxAnswers boxes({"OK"});
    press(child(s, "SigaDoc"));
    EXPECT_EQ(rows(QStringLiteral("select valorprevisto,valorreal from recpag order by recno")),
              QStringList({QStringLiteral("1500,5|1500,5"), QStringLiteral("1500,5|1500,5")}));
}

// Calls checkTransfer directly, without a panel, so texts that would be hard to type can be tried
// too.
TEST_F(BankStatement, TransferChecks)
{
    struct Case {
        const char* valor;
        const char* data;
        // Null means that the transfer must be accepted.
        const char* refusal;
        // The withdrawal is from CAIXA in every case, so this default gives two different
        // accounts, and "CAIXA" here makes a transfer to itself.
        const char* deposito = "BANCO X";
        // While this is false the company names stay empty and are not asked for.
        bool companies = false;
        const char* origem = "";
        const char* destino = "";
    } cases[] = {
        {"abc", "05/03/2025", "Valor Invalido !!!"},
        {"0", "05/03/2025", "Valor não pode ser menor ou igual a Zero !!!"},
        {"100", "  /  /    ", "Data Incorreta !!!"},
        {"100", "31/02/2025", "Data Incorreta !!!"},
        {"1.000,50", "05/03/2025", nullptr},
        // In multi-company use each side names its company.
        {"100", "05/03/2025", "Informe a Empresa Origem !!!", "BANCO X", true, "", "LOJA"},
        {"100", "05/03/2025", "Informe a Empresa Destino !!!", "BANCO X", true, "LOJA", ""},
        {"100", "05/03/2025", nullptr, "BANCO X", true, "LOJA", "LOJA"},
        // An account to itself moves nothing; to itself in another company it does.
        {"100", "05/03/2025", "A Conta Saque e a Conta Depósito são a mesma !!!", "CAIXA"},
        {"100", "05/03/2025", "A Conta Saque e a Conta Depósito são a mesma !!!", "CAIXA", true, "LOJA", "LOJA"},
        {"100", "05/03/2025", nullptr, "CAIXA", true, "LOJA", "FILIAL"},
    };
    for (const Case& c : cases) {
        finance::internal::TransferRequest r{.contaSaque = QStringLiteral("CAIXA"), .contaDeposito = QLatin1String(c.deposito),
                                             .forma = QStringLiteral("DINHEIRO"), .empresaOrigem = QLatin1String(c.origem),
                                             .empresaDestino = QLatin1String(c.destino), .companies = c.companies,
                                             .data = QLatin1String(c.data), .valor = QString::fromUtf8(c.valor)};
        const auto refusal = finance::internal::checkTransfer(r);
        // An accepted transfer has no refusal, and value_or turns that into the empty text a null
        // `refusal` also gives. The message names the case, since all of them share this line.
        EXPECT_EQ(refusal.value_or(QString()), c.refusal ? QString::fromUtf8(c.refusal) : QString())
            << c.valor << " " << c.data << " " << c.deposito << " " << c.origem << ">" << c.destino;
    }
}

} // namespace
