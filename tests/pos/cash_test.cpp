// Money out of and into the till, worked from the utilities panel by keys:
// the withdrawal's checks against the till's content, the withdrawal to the
// safe with its ledger pair, each printer model's way, the entry and the
// opening balance, the receipts, and a kill between the printer and the rows.
#include "data/genericodb.h"
#include "data/posting.h"
#include "sourcedir.h"
#include "pos/api/moneypanels.h"
#include "pos/api/tillmovement.h"
#include "pos/cash/cash.h"
#include "pos/cash/fechamento.h"
#include "pos/utilities/pnutil.h"
#include "pos/api/tillpanels.h"
#include "platform/db/crashpoint.h"
#include "platform/print/systemprinters.h"
#include "sale_fixture.h"
#include "spawnself.h"
#include "statementlog.h"
#include "realhub.h"
#include "shell/hub/auditlog.h"
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace pos_testing;

namespace {

class CashMovement : public PostingTest {
protected:
    void SetUp() override
    {
        PostingTest::SetUp();
        for (const char* f : {"DINHEIRO", "CHEQUE"})
            exec(QStringLiteral("insert into formapag (Descricao,Administracao,Dias,Avista) values ('%1',0,0,'S')")
                     .arg(QLatin1String(f)));
        exec(QStringLiteral("update configgrl set ContaSangria='COFRE'"));
        h().setSetting(QStringLiteral("VendaContaCliente"), QStringLiteral("VENDAS"));
        h().setSetting(QStringLiteral("DataHoraDisplay"),
                       QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 14:00:00"));
        h().ListaDireitos = {QStringLiteral("caixaexefetivasangria"), QStringLiteral("caixaexefetivasuprimento")};
        QFile::remove(hub->folder().file(QStringLiteral("txt/caixapendente.txt")));
    }
    void TearDown() override
    {
        h().ListaDireitos.clear();
        h().ListaConfigLocal.clear();
        PostingTest::TearDown();
    }
    static QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
    // A row of this till's cash book today.
    static void cash(const QString& forma, double valor, const QString& vendedor = {})
    {
        exec(QStringLiteral("insert into caixa (Empresa,DataEmissao,FormaPagamento,Valor,Vendedor,Operador,NumeroCaixa) "
                            "values ('LOJA',%1,%2,%3,%4,'ANA','01')")
                 .arg(db::quote(today()), db::quote(forma), QString::number(valor), db::quote(vendedor)));
    }
    static QPushButton* utilButton(TBalcao* b, const char* name)
    {
        return w<QFrame>(b, "PnUtil")->findChild<QPushButton*>(QLatin1String(name));
    }
    static QLineEdit* edit(QFrame* panel, const char* name) { return panel->findChild<QLineEdit*>(QLatin1String(name)); }
    static void typeInto(QWidget* w, const QString& text)
    {
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->selectAll();
            QTest::keyClicks(e, text);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            c->setCurrentText(text);
        }
        QTest::keyClick(w, Qt::Key_Return);
        QApplication::processEvents();
    }
    // F11, "&Retirada", then value, form and purpose each with Enter.
    void withdraw(TBalcao* b, const QString& valor, const QString& forma, const QString& finalidade)
    {
        key(b, Qt::Key_F11);
        utilButton(b, "BtCaixaRetirada")->click();
        QApplication::processEvents();
        ASSERT_TRUE(w<QFrame>(b, "PnRetirada")->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), edit(w<QFrame>(b, "PnRetirada"), "ValorRetirada"));
        typeInto(edit(w<QFrame>(b, "PnRetirada"), "ValorRetirada"), valor);
        if (!w<QFrame>(b, "PnRetirada")->isVisible())
            return;
        typeInto(w<QComboBox>(b, "FormaRetirada"), forma);
        typeInto(edit(w<QFrame>(b, "PnRetirada"), "FinalidadeRetirada"), finalidade);
    }
    void receive(TBalcao* b, const QString& valor, const QString& forma, const QString& finalidade)
    {
        key(b, Qt::Key_F11);
        utilButton(b, "BtCaixaEntrada")->click();
        QApplication::processEvents();
        ASSERT_TRUE(w<QFrame>(b, "PnReceber")->isVisible());
        EXPECT_EQ(w<QLabel>(b, "PnLbRecebimento")->text(), QStringLiteral("Outros Recebimentos no Caixa"));
        typeInto(w<QLineEdit>(b, "ValorReceber"), valor);
        typeInto(w<QComboBox>(b, "FormaReceber"), forma);
        typeInto(w<QLineEdit>(b, "FinalidadeReceber"), finalidade);
    }
    // A withdrawal of 200 or an entry of 50 in cash, confirmed; its name.
    QString confirmedMovement(TBalcao* b, bool withdrawal)
    {
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        if (withdrawal)
            withdraw(b, QStringLiteral("200"), QStringLiteral("DINHEIRO"), QStringLiteral("DESPESA"));
        else
            receive(b, QStringLiteral("50"), QStringLiteral("DINHEIRO"), QStringLiteral("TROCO"));
        return withdrawal ? QStringLiteral("Retirada") : QStringLiteral("Entrada");
    }
    static QStringList cashRows()
    {
        return rows(QStringLiteral("select FormaPagamento, Valor+0, Vendedor, Cliente from caixa where Cliente='Quorex' "
                                   "and not (FormaPagamento=' CAIXA INICIAL' and Valor=0) order by recno"));
    }
    // The receipts of the movements printed on a roll printer writing to a
    // file of `folder`: its path (empty when the printer cannot be set).
    static QString receiptsOnRoll(const QTemporaryDir& folder)
    {
        QFile ini(folder.filePath(QStringLiteral("Impressoras.ini")));
        const QString paper = folder.filePath(QStringLiteral("rolo.txt"));
        if (!ini.open(QIODevice::WriteOnly) || ini.write("ROLO=" + QFile::encodeName(paper) + "\n") < 0)
            return {};
        ini.close();
        if (!print::loadLocalPrinters(ini.fileName(), folder.path()))
            return {};
        print::setCurrentPrinter(QStringLiteral("ROLO"));
        h().ListaConfigLocal = {QStringLiteral("imprimirnotaretiradacaixa")};
        return paper;
    }
    static QString journal() { return QString::fromUtf8(testing_support::readFileBytes(ecf::simulator().journalPath())); }
    static QString calls() { return QString::fromUtf8(testing_support::readFileBytes(ecf::simulator().callsPath())); }
};

TEST_F(CashMovement, AWithdrawalIsCheckedAgainstWhatTheTillHoldsOfItsForm)
{
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    // An opening of 100 (in whatever form), 50 of cash sales and a cheque.
    cash(QStringLiteral(" CAIXA INICIAL"), 100, QStringLiteral("CHEQUE"));
    cash(QStringLiteral("DINHEIRO"), 30);
    cash(QStringLiteral("DINHEIRO"), 20);
    cash(QStringLiteral("CHEQUE"), 500);

    const struct {
        const char* value;
        const char* purpose;
        const char* answer;  // to the question; "" none asked
        const char* message; // after the nickname; "" none
        bool written;
    } cases[] = {
        {"150,01", "DESPESA", "", ", O valor Solicitado é maior que o contido no Caixa [01 ANA] que é de [150,00]", false},
        {"-5", "DESPESA", "", ", valor não pode ser menor que zero !!!", false},
        {"0,00", "DESPESA", "", "", false},
        {"10,00", "D'AGUA", "", "", false},
        {"150,00", "DESPESA", "NAO", "", false},
        {"150.00", "DESPESA", "SIM", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ui::MessageBoxScript::clear();
        if (*c.answer)
            ui::MessageBoxScript::queue(QLatin1String(c.answer));
        withdraw(b, QLatin1String(c.value), QStringLiteral("DINHEIRO"), QLatin1String(c.purpose));
        const QStringList shown = texts();
        if (*c.message) {
            ASSERT_FALSE(shown.isEmpty());
            EXPECT_EQ(shown.first(), QStringLiteral("ANA") + u8(c.message));
        }
        if (*c.answer) {
            EXPECT_EQ(shown.last(), QStringLiteral("ANA, Confirma Retira de (150,00) Finalidade (DESPESA) ?"));
        }
        if (QLatin1String(c.purpose) == QLatin1String("D'AGUA")) {
            EXPECT_EQ(shown.size(), 1);  // the forbidden character named, nothing asked
        }
        EXPECT_EQ(count(QStringLiteral("caixa"), QStringLiteral("Valor<0")), c.written ? QStringLiteral("1") : QStringLiteral("0"));
        if (QLatin1String(c.value) == QLatin1String("0,00")) {
            EXPECT_FALSE(w<QFrame>(b, "PnRetirada")->isVisible());
        }
        pos::internal::SaidaClick(*b);
    }
    EXPECT_EQ(rows(QStringLiteral("select FormaPagamento, Valor+0, Vendedor, Cliente, Operador, NumeroCaixa from caixa "
                                  "where Valor<0")),
              QStringList{QStringLiteral("( - ) DESPESA|-150|DINHEIRO|Quorex|ANA|01")});
    EXPECT_EQ(count(QStringLiteral("recpag")), QStringLiteral("0"));
    // The till now holds nothing of cash: a cent more is refused; with the
    // option that does not show the till's content, anything passes.
    ui::MessageBoxScript::clear();
    withdraw(b, QStringLiteral("0,01"), QStringLiteral("DINHEIRO"), QStringLiteral("DESPESA"));
    EXPECT_TRUE(texts().value(0).endsWith(QStringLiteral("que é de [0,00]"))) << qPrintable(texts().join(u'\n'));
    pos::internal::SaidaClick(*b);
    closeCounter();
    h().ListaConfigLocal = {QStringLiteral("mostravalorretirada")};
    b = start();
    ASSERT_NE(b, nullptr);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    withdraw(b, QStringLiteral("1000"), QStringLiteral("DINHEIRO"), QStringLiteral("DESPESA"));
    EXPECT_EQ(count(QStringLiteral("caixa"), QStringLiteral("Valor=-1000")), QStringLiteral("1"));
}

// A till whose sums cannot be read takes no withdrawal, and the cashier is
// told why, not that the till holds nothing.
TEST_F(CashMovement, AWithdrawalFromATillThatCannotBeReadSaysSoAndTakesNothing)
{
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    cash(QStringLiteral("DINHEIRO"), 300);
    testing_support::FailingRead failing(h().ZivaraRede, QStringLiteral("select vendedor, formapagamento, sum(valor)"),
                                         QStringLiteral("caixa"), QStringLiteral("Vendedor"));
    ui::MessageBoxScript::clear();
    withdraw(b, QStringLiteral("200"), QStringLiteral("DINHEIRO"), QStringLiteral("DESPESA"));
    EXPECT_GT(failing.reached, 0);
    EXPECT_EQ(texts(), QStringList{u8("ANA, os valores do Caixa [01 ANA] não puderam ser lidos: a Retirada não foi "
                                      "feita. Tecle Enter no campo Valor para tentar de novo !!!")});
    EXPECT_EQ(count(QStringLiteral("caixa"), QStringLiteral("Valor<0")), QStringLiteral("0"));
    EXPECT_TRUE(w<QFrame>(b, "PnRetirada")->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), edit(w<QFrame>(b, "PnRetirada"), "ValorRetirada"));
}

TEST_F(CashMovement, AWithdrawalToTheSafeRegistersOnThePrinterAndMovesTheLedger)
{
    TBalcao* b = cashierPrintingOn(QStringLiteral("Bematech - MP2100 TH FI"), QStringLiteral("01"));
    ASSERT_NE(b, nullptr);
    cash(QStringLiteral("DINHEIRO"), 300);
    const QString paper = journal();
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    withdraw(b, QStringLiteral("200"), QStringLiteral("DINHEIRO"), QStringLiteral("sangria"));
    EXPECT_NE(journal(), paper);
    EXPECT_TRUE(journal().mid(paper.size()).contains(QStringLiteral("SANGRIA"), Qt::CaseInsensitive))
        << qPrintable(journal().mid(paper.size()));
    EXPECT_EQ(cashRows(), QStringList{QStringLiteral("( - ) SANGRIA|-200|DINHEIRO|Quorex")});
    const QStringList ledger = rows(QStringLiteral(
        "select Documento, Tipo, ClienteConta, ValorReal+0, FormaPagamento, CustoPrincipal, CustoSecundario, "
        "TipoLancamento, Conciliado, Operador from recpag order by Documento"));
    ASSERT_EQ(ledger.size(), 2);
    EXPECT_TRUE(ledger[0].endsWith(QStringLiteral("|3|VENDAS|200|DINHEIRO|SANGRIA|SANGRIA|DISTRIBUIDOR|SIM|ANA(01)")))
        << qPrintable(ledger[0]);
    EXPECT_TRUE(ledger[1].endsWith(QStringLiteral("|4|COFRE|200|DINHEIRO|SANGRIA|SANGRIA|DISTRIBUIDOR|SIM|ANA(01)")))
        << qPrintable(ledger[1]);
    const QString exitDoc = ledger[0].section(u'|', 0, 0), entryDoc = ledger[1].section(u'|', 0, 0);
    EXPECT_TRUE(exitDoc.startsWith(QStringLiteral("DC-")));
    EXPECT_EQ(entryDoc.mid(3, 8).toInt(), exitDoc.mid(3, 8).toInt() + 1);
    EXPECT_EQ(texts().last(), QStringLiteral("ANA, Sangria Efetivada, Doc Financeiro Saída = ") + exitDoc
                                  + QStringLiteral(" Doc Entrada = ") + entryDoc);
    EXPECT_EQ(count(h().auditLog().auditTableName(), QStringLiteral("Operacao='SANGRIA'")), QStringLiteral("1"));
    EXPECT_EQ(QApplication::focusWidget(), w<QLineEdit>(b, "DEntrada"));
}

// The shop's counter and the rental take a withdrawal into the same rows;
// where the rental differs (a withdrawal in the form "SANGRIA" goes to the
// safe, a purpose holds no full stop) it is its trade's rule.
TEST_F(CashMovement, TheRentalAndTheShopTakeAWithdrawalIntoTheSameRows)
{
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    const pos::TillDay day{.till = QStringLiteral("01"), .operador = QStringLiteral("ANA"), .operatorLabel = QStringLiteral("ANA"),
                           .day = QDate::currentDate(), .safeAccount = QStringLiteral("COFRE")};
    const auto written = [&](const pos::TillTrade& trade, const char* value, const char* form, const char* purpose) {
        exec(QStringLiteral("delete from caixa"));
        exec(QStringLiteral("delete from recpag"));
        cash(QLatin1String(form), 500);
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        pos::withdrawFromTill(h(), day, {.value = QLatin1String(value), .form = QLatin1String(form),
                                          .purpose = QLatin1String(purpose), .trade = trade},
                              nullptr);
        return rows(QStringLiteral("select Empresa, NumeroCaixa, DataEmissao, FormaPagamento, Valor+0, Vendedor, Cliente, "
                                   "Operador from caixa where Cliente='Quorex' order by recno"))
               + rows(QStringLiteral("select Empresa, Tipo, ClienteConta, ValorReal+0, FormaPagamento, CustoPrincipal, "
                                     "TipoLancamento, Conciliado, Operador, DataPagamento from recpag order by Documento"));
    };
    const struct {
        const char *value, *form, *purpose;
        size_t shopRows, rentalRows;  // cash and ledger rows written
    } cases[] = {
        {"120", "DINHEIRO", "despesa", 1, 1},
        {"200", "DINHEIRO", "sangria", 3, 3},
        {"200", "CHEQUE", "sangria do dia", 3, 3},
        // The trades' rules.
        {"200", "SANGRIA", "cofre", 1, 3},
        {"15", "DINHEIRO", "cafe.", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.purpose);
        const QStringList shop = written({}, c.value, c.form, c.purpose);
        const QStringList rental = written(pos::rentalTill, c.value, c.form, c.purpose);
        EXPECT_EQ(size_t(shop.size()), c.shopRows) << qPrintable(shop.join(u'\n'));
        EXPECT_EQ(size_t(rental.size()), c.rentalRows) << qPrintable(rental.join(u'\n'));
        if (c.shopRows == c.rentalRows) {
            EXPECT_EQ(shop, rental);
        }
    }
    // A point typed for the comma is the comma, as the till's closing reads it.
    const QStringList pointed = written({}, "12.50", "DINHEIRO", "despesa");
    ASSERT_FALSE(pointed.isEmpty());
    EXPECT_TRUE(pointed.front().contains(QStringLiteral("|-12,5|"))) << qPrintable(pointed.join(u'\n'));
}

// The mark is kept before the printer hears of a movement: where it cannot
// be written, neither the printer nor the cash book is touched, and the
// cashier is told what to check.
TEST_F(CashMovement, AMovementWhoseMarkCannotBeKeptLeavesThePrinterAlone)
{
    TBalcao* b = cashierPrintingOn(QStringLiteral("Bematech - MP2100 TH FI"), QStringLiteral("01"));
    ASSERT_NE(b, nullptr);
    cash(QStringLiteral("DINHEIRO"), 300);
    const QString markPath = hub->folder().file(QStringLiteral("txt/caixapendente.txt"));
    // A folder where the mark's file goes: the counter's start left a cleared mark there.
    QFile::remove(markPath);
    QFile::remove(markPath + QStringLiteral(".b"));
    ASSERT_TRUE(QDir().mkpath(markPath));
    const QString paper = journal();
    for (const bool withdrawal : {true, false}) {
        SCOPED_TRACE(withdrawal ? "withdrawal" : "entry");
        const QString movement = confirmedMovement(b, withdrawal);
        EXPECT_EQ(texts().value(1), QStringLiteral("ANA, não foi possível gravar a marca da ") + movement + QStringLiteral(" em [")
                                        + markPath
                                        + QStringLiteral("]; nada foi registrado na impressora nem no Caixa. Verifique o "
                                                         "espaço e a permissão da pasta do programa e faça a ")
                                        + movement + QStringLiteral(" de novo !!!"));
        EXPECT_TRUE(cashRows().isEmpty());
        EXPECT_EQ(journal(), paper);
        EXPECT_EQ(QApplication::focusWidget(), w<QLineEdit>(b, "DEntrada"));
    }
    ASSERT_TRUE(QDir(markPath).removeRecursively());
}

// Each printer's way with a withdrawal: the model that registers none asks
// first and refuses, the one without the form warns and writes the row, the
// one that takes digits gets them.
TEST_F(CashMovement, EachPrinterModelRegistersOrRefusesTheWithdrawalItsWay)
{
    const struct {
        const char* model;
        const char* message;  // after the nickname, after the question
        bool written;
        const char* call;     // in the printer's calls; "" none looked for
    } cases[] = {
        {"Sweda IFS-7000 I", ", esta impressora não foi configurada para emitir sangria !!!", false, ""},
        {"Elgin ECF IF 500 1E", ", A impressora não está configurada com a forma de pagamento de Sangria !!!", true, ""},
        {"Epson TM-T81FII", "", true, "\"20000\""},
        {"Bematech - MP20-FI", "", true, "|25|SA|00020000|CHEQUE|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        exec(QStringLiteral("delete from caixa"));
        TBalcao* b = cashierPrintingOn(QLatin1String(c.model), QStringLiteral("01"));
        ASSERT_NE(b, nullptr);
        cash(QStringLiteral("CHEQUE"), 300);
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        withdraw(b, QStringLiteral("200"), QStringLiteral("CHEQUE"), QStringLiteral("DESPESA"));
        const QStringList shown = texts();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.first(), QStringLiteral("ANA, Confirma Retira de (200,00) Finalidade (DESPESA) ?"));
        if (*c.message) {
            ASSERT_GE(shown.size(), 2);
            EXPECT_EQ(shown[1], QStringLiteral("ANA") + u8(c.message));
        }
        EXPECT_EQ(count(QStringLiteral("caixa"), QStringLiteral("Valor<0")), c.written ? QStringLiteral("1") : QStringLiteral("0"));
        if (*c.call) {
            EXPECT_TRUE(calls().contains(QLatin1String(c.call))) << qPrintable(calls().right(600));
        }
        closeCounter();
    }
}

TEST_F(CashMovement, AnEntryAsksWritesItsRowAndSuppliesThePrinter)
{
    TBalcao* b = cashierPrintingOn(QStringLiteral("Bematech - MP2100 TH FI"), QStringLiteral("01"));
    ASSERT_NE(b, nullptr);
    const QString paper = journal();
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));
    receive(b, QStringLiteral("50"), QStringLiteral("DINHEIRO"), QStringLiteral("troco"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("ANA, Confirma Recebimento de (50,00) Finalidade (TROCO) ?")});
    EXPECT_TRUE(cashRows().isEmpty());
    EXPECT_EQ(journal(), paper);
    EXPECT_EQ(QApplication::focusWidget(), w<QLineEdit>(b, "DEntrada"));

    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    receive(b, QStringLiteral("50"), QStringLiteral("DINHEIRO"), QStringLiteral("troco"));
    EXPECT_EQ(cashRows(), QStringList{QStringLiteral("( + ) TROCO|50|DINHEIRO|Quorex")});
    EXPECT_TRUE(journal().mid(paper.size()).contains(QStringLiteral("SUPRIMENTO"), Qt::CaseInsensitive))
        << qPrintable(journal().mid(paper.size()));

    // Missing form, missing purpose: nothing asked, nothing written.
    for (const auto& [forma, finalidade, message] :
         {std::tuple{"", "TROCO", ", você deve especificar qual a forma do Recebimento."},
          std::tuple{"DINHEIRO", "", ", você deve especificar qual a finalidade do Recebimento."}}) {
        ui::MessageBoxScript::clear();
        receive(b, QStringLiteral("5"), QLatin1String(forma), QLatin1String(finalidade));
        EXPECT_EQ(texts().value(0), QStringLiteral("ANA") + u8(message));
        pos::internal::SaidaClick(*b);
    }
    EXPECT_EQ(cashRows().size(), 1);
}

// A withdrawal the printer registered and the database did not take stays
// in the mark: the next movement writes it first, and while it still cannot
// be written no other movement replaces it in the mark.
TEST_F(CashMovement, AMovementLeftUnwrittenIsWrittenBeforeTheNextOne)
{
    TBalcao* b = cashierPrintingOn(QStringLiteral("Bematech - MP2100 TH FI"), QStringLiteral("01"));
    ASSERT_NE(b, nullptr);
    const data::PendingMark mark(hub->folder().file(QStringLiteral("txt/caixapendente.txt")));
    const auto leftUnwritten = [&](const QString& column) {
        QJsonObject row{{QStringLiteral("NumeroCaixa"), QStringLiteral("01")}, {QStringLiteral("DataEmissao"), today()},
                        {QStringLiteral("Empresa"), QStringLiteral("LOJA")},    {QStringLiteral("Cliente"), QStringLiteral("Quorex")},
                        {QStringLiteral("Valor"), -200},                       {QStringLiteral("Operador"), QStringLiteral("ANA")},
                        {QStringLiteral("FormaPagamento"), QStringLiteral("( - ) DESPESA")},
                        {QStringLiteral("Vendedor"), QStringLiteral("DINHEIRO")}};
        if (!column.isEmpty())
            row.insert(column, 1);  // a row the database refuses
        ASSERT_TRUE(mark.write(QJsonObject{{QStringLiteral("caixa"), row}, {QStringLiteral("recpag"), QJsonArray{}}},
                               QStringLiteral("posting"), data::PendingMark::Durability::Kept));
    };
    // Still refused: the entry is refused before the printer hears of it.
    leftUnwritten(QStringLiteral("ColunaQueNaoExiste"));
    const QString paper = journal();
    ui::MessageBoxScript::clear();
    receive(b, QStringLiteral("50"), QStringLiteral("DINHEIRO"), QStringLiteral("TROCO"));
    EXPECT_EQ(texts().value(0), QStringLiteral("ANA, a movimentação de Caixa anterior ainda não foi gravada no banco de dados. "
                                               "Faça a Entrada de novo quando o banco de dados voltar a responder; a anterior "
                                               "será gravada antes dela. Se ela continuar sem ser gravada, veja o Log de "
                                               "Auditoria !!!"));
    EXPECT_TRUE(cashRows().isEmpty());
    EXPECT_EQ(journal(), paper);
    EXPECT_TRUE(mark.held());
    EXPECT_EQ(QApplication::focusWidget(), w<QLineEdit>(b, "DEntrada"));
    // The till is not closed without it.
    EXPECT_EQ(pos::internal::runClosing(h(), QDate::currentDate(), QStringLiteral("ANA"), QStringLiteral("01")),
              pos::internal::ClosingRun::MovementPending);
    // The opening goes on (the counter asks for it at each start), without
    // taking its place in the mark.
    exec(QStringLiteral("delete from caixa where FormaPagamento=' CAIXA INICIAL'"));
    ui::MessageBoxScript::clear();
    EXPECT_TRUE(pos::putIntoTill(h(), {.till = QStringLiteral("01"), .operador = QStringLiteral("ANA"), .day = QDate::currentDate()},
                                 {.value = QStringLiteral("10"), .form = QStringLiteral("DINHEIRO"), .opening = true, .ask = false,
                                  .onPrinter = false},
                                 nullptr)
                    .written);
    EXPECT_TRUE(mark.held());
    exec(QStringLiteral("delete from caixa where Cliente='Quorex'"));

    // Taken now: it is written, then the entry.
    leftUnwritten({});
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    receive(b, QStringLiteral("50"), QStringLiteral("DINHEIRO"), QStringLiteral("TROCO"));
    EXPECT_EQ(cashRows(), (QStringList{QStringLiteral("( - ) DESPESA|-200|DINHEIRO|Quorex"), QStringLiteral("( + ) TROCO|50|DINHEIRO|Quorex")}));
    EXPECT_FALSE(mark.held());
}

// The till closed for the day takes no more money in or out, before the
// printer hears of it: its closing would not count it.
TEST_F(CashMovement, AClosedTillTakesNoMovement)
{
    TBalcao* b = cashierPrintingOn(QStringLiteral("Bematech - MP2100 TH FI"), QStringLiteral("01"));
    ASSERT_NE(b, nullptr);
    cash(QStringLiteral("DINHEIRO"), 300);
    ensure(QStringLiteral("apurado"), false);
    exec(QStringLiteral("delete from apurado"));
    exec(QStringLiteral("insert into apurado (Empresa,NumeroCaixa,Operador,Data,Fechamento) values ('LOJA','01','ANA',%1,now())")
             .arg(db::quote(today())));
    const QString paper = journal();
    const QString day = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    for (const bool withdrawal : {true, false}) {
        SCOPED_TRACE(withdrawal ? "withdrawal" : "entry");
        ui::MessageBoxScript::clear();
        if (withdrawal)
            withdraw(b, QStringLiteral("200"), QStringLiteral("DINHEIRO"), QStringLiteral("DESPESA"));
        else
            receive(b, QStringLiteral("50"), QStringLiteral("DINHEIRO"), QStringLiteral("TROCO"));
        EXPECT_EQ(texts().value(0), QStringLiteral("ANA, o Caixa [01] de ") + day + QStringLiteral(" já foi fechado: nenhuma ")
                                        + (withdrawal ? QStringLiteral("Retirada") : QStringLiteral("Entrada"))
                                        + QStringLiteral(" pode ser lançada nele. ")
                                        + (withdrawal ? QStringLiteral("Para retirar") : QStringLiteral("Para receber"))
                                        + QStringLiteral(", outro(a) operador(a) abre o seu Caixa ou o Caixa é aberto no próximo dia !!!"));
        EXPECT_TRUE(cashRows().isEmpty());
        EXPECT_EQ(journal(), paper);
        EXPECT_EQ(QApplication::focusWidget(), w<QLineEdit>(b, "DEntrada"));
    }
    exec(QStringLiteral("delete from apurado"));
}

// An entry of nothing writes its row of 0; only the printers that register
// any amount are sent the supply.
TEST_F(CashMovement, AnEntryOfNothingSuppliesOnlyThePrintersThatTakeAnyAmount)
{
    const struct {
        const char* model;
        bool supplied;
    } cases[] = {{"Yanco 8000", false}, {"Daruma FS600", true}, {"Bematech - MP20-FI", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        exec(QStringLiteral("delete from caixa"));
        TBalcao* b = cashierPrintingOn(QLatin1String(c.model), QStringLiteral("01"));
        ASSERT_NE(b, nullptr);
        const QString before = calls();
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        receive(b, QStringLiteral("0"), QStringLiteral("DINHEIRO"), QStringLiteral("TROCO"));
        EXPECT_EQ(cashRows(), QStringList{QStringLiteral("( + ) TROCO|0|DINHEIRO|Quorex")});
        const QString sent = calls().mid(before.size());
        EXPECT_EQ(sent.contains(QStringLiteral("uprimento"), Qt::CaseInsensitive) || sent.contains(QStringLiteral("|25|SU|")),
                  c.supplied)
            << qPrintable(sent);
        closeCounter();
    }
}

// An entry of a thousand or more reaches a printer that reads the amount
// with a decimal point as that amount, its thousands mark gone ("1.250.00"
// was registered there as 1,25).
TEST_F(CashMovement, AnEntryOfThousandsReachesThePrinterAsItsAmount)
{
    TBalcao* b = cashierPrintingOn(QStringLiteral("Elgin ECF IF 500 1E"), QStringLiteral("01"));
    ASSERT_NE(b, nullptr);
    exec(QStringLiteral("delete from caixa"));
    const QString before = calls();
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    receive(b, QStringLiteral("1250"), QStringLiteral("DINHEIRO"), QStringLiteral("TROCO"));
    QStringList supplied;
    for (const QString& line : calls().mid(before.size()).split(u'\n', Qt::SkipEmptyParts)) {
        const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
        if (o[QStringLiteral("fn")].toString().endsWith(QLatin1String("RegistrarNaoFiscal")))
            supplied << o[QStringLiteral("args")].toArray().at(1).toString();
    }
    EXPECT_EQ(supplied, QStringList{QStringLiteral("1250.00")}) << qPrintable(calls().mid(before.size()));
    EXPECT_EQ(cashRows(), QStringList{QStringLiteral("( + ) TROCO|1250|DINHEIRO|Quorex")});
    closeCounter();
}

TEST_F(CashMovement, TheOpeningPanelGoesOnFromTheFormAndWritesTheOpeningBalance)
{
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));  // to type the opening balance
    TBalcao* b = open(QStringLiteral("CAIXA"));
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(w<QFrame>(b, "PnReceber")->isVisible());
    EXPECT_EQ(w<QLabel>(b, "PnLbRecebimento")->text(), QStringLiteral("Saldo Inicial Caixa"));
    EXPECT_TRUE(w<QLineEdit>(b, "FinalidadeReceber")->isHidden());
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    typeInto(w<QLineEdit>(b, "ValorReceber"), QStringLiteral("100"));
    EXPECT_EQ(QApplication::focusWidget(), w<QComboBox>(b, "FormaReceber"));
    typeInto(w<QComboBox>(b, "FormaReceber"), QStringLiteral("DINHEIRO"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("ANA, Confirma Recebimento de (100,00) Finalidade (CAIXA INICIAL) ?")});
    EXPECT_EQ(cashRows(), QStringList{QStringLiteral(" CAIXA INICIAL|100|DINHEIRO|Quorex")});
    // The panel is the entries' again.
    ui::MessageBoxScript::clear();
    key(b, Qt::Key_F11);
    utilButton(b, "BtCaixaEntrada")->click();
    EXPECT_EQ(w<QLabel>(b, "PnLbRecebimento")->text(), QStringLiteral("Outros Recebimentos no Caixa"));
    EXPECT_FALSE(w<QLineEdit>(b, "FinalidadeReceber")->isHidden());
    EXPECT_TRUE(w<QLineEdit>(b, "FinalidadeReceber")->text().isEmpty());
    testing_support::keepPicture(b->window(), QStringLiteral("entrada.png"));
    pos::internal::SaidaClick(*b);
    key(b, Qt::Key_F11);
    utilButton(b, "BtCaixaRetirada")->click();
    testing_support::keepPicture(b->window(), QStringLiteral("retirada.png"));
}

// The receipts of a withdrawal and an entry on the roll printer, byte for
// byte.
TEST_F(CashMovement, TheReceiptsPrintTheirLayoutOnTheRollPrinter)
{
    QTemporaryDir folder;
    const QString paper = receiptsOnRoll(folder);
    ASSERT_FALSE(paper.isEmpty());
    h().setSetting(QStringLiteral("DataDisplay"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    h().setSetting(QStringLiteral("NomeEmpresa"), u8("PADARIA SÃO JOÃO"));
    w<QLabel>(b, "HoraNow")->setText(QStringLiteral("14:00"));
    cash(QStringLiteral("DINHEIRO"), 300);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    withdraw(b, QStringLiteral("25,5"), QStringLiteral("DINHEIRO"), QStringLiteral("DESPESA"));
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    receive(b, QStringLiteral("10"), QStringLiteral("CHEQUE"), QStringLiteral("TROCO"));
    print::setCurrentPrinter({});
    QFile printed(paper);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    QByteArray bytes = printed.readAll();
    bytes.replace(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")).toLatin1(), "DD/MM/AAAA");
    QFile golden(testing_support::testSourceDir() + QStringLiteral("/pos/golden/receipts/retirada_entrada.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(bytes, golden.readAll());
}

// A movement the printer did not register is not written to the cash book,
// on every model whose library answers: the cashier counts no money the
// printer's day does not hold.
TEST_F(CashMovement, AMovementThePrinterDidNotRegisterIsNotWritten)
{
    for (const char* model : {"Daruma FS600", "Elgin ECF IF 500 1E", "Schalter 5SFI 1E", "Urano 1EFC"}) {
        for (const bool withdrawal : {false, true}) {
            SCOPED_TRACE(std::string(model) + (withdrawal ? " withdrawal" : " entry"));
            if (withdrawal && QLatin1String(model) == QLatin1String("Elgin ECF IF 500 1E"))
                continue;  // registers no withdrawal at all (told, the row written)
            exec(QStringLiteral("delete from caixa"));
            TBalcao* b = cashierPrintingOn(QLatin1String(model), QStringLiteral("01"));
            ASSERT_NE(b, nullptr);
            cash(QStringLiteral("DINHEIRO"), 300);
            ecf::Faults f;
            f.off = true;
            ecf::simulator().setFaults(f);
            ui::MessageBoxScript::clear();
            ui::MessageBoxScript::queue(QStringLiteral("SIM"));
            if (withdrawal)
                withdraw(b, QStringLiteral("200"), QStringLiteral("DINHEIRO"), QStringLiteral("DESPESA"));
            else
                receive(b, QStringLiteral("50"), QStringLiteral("DINHEIRO"), QStringLiteral("troco"));
            ecf::simulator().setFaults({});
            EXPECT_EQ(count(QStringLiteral("caixa"), withdrawal ? QStringLiteral("Valor<0") : QStringLiteral("Valor=50")),
                      QStringLiteral("0"))
                << qPrintable(texts().join(u'\n'));
            closeCounter();
        }
    }
}

// A withdrawal's receipt is printed once the fiscal printer took it: a
// printer that refuses it (or registers none) leaves the cashier no receipt
// of a withdrawal never made.
TEST_F(CashMovement, AWithdrawalsReceiptPrintsOnlyOnceThePrinterTookIt)
{
    QTemporaryDir folder;
    const QString paper = receiptsOnRoll(folder);
    ASSERT_FALSE(paper.isEmpty());
    const struct {
        const char* model;
        bool off;       // the printer does not answer
        bool written;   // the row, and so the receipt
    } cases[] = {
        {"Sweda IFS-7000 I", false, false},
        {"Epson TM-T81FII", true, false},
        {"Epson TM-T81FII", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.off ? " off" : ""));
        exec(QStringLiteral("delete from caixa"));
        QFile::remove(paper);
        TBalcao* b = cashierPrintingOn(QLatin1String(c.model), QStringLiteral("01"));
        ASSERT_NE(b, nullptr);
        ecf::Faults f;
        f.off = c.off;
        ecf::simulator().setFaults(f);
        cash(QStringLiteral("DINHEIRO"), 300);
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        withdraw(b, QStringLiteral("200"), QStringLiteral("DINHEIRO"), QStringLiteral("DESPESA"));
        ecf::simulator().setFaults({});
        EXPECT_EQ(count(QStringLiteral("caixa"), QStringLiteral("Valor<0")), c.written ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(QString::fromLatin1(testing_support::readFileBytes(paper)).contains(QStringLiteral("Comprovante de Retirada")),
                  c.written)
            << qPrintable(texts().join(u'\n'));
        closeCounter();
    }
    print::setCurrentPrinter({});
}

// A movement the printer registered whose mark cannot reach the posting
// phase, and whose rows the database then refuses, is not left to a mark the
// next start would drop: the cashier is told and the audit log keeps it.
TEST_F(CashMovement, AMovementRegisteredButNeitherWrittenNorKeptIsToldAndAudited)
{
    TBalcao* b = cashierPrintingOn(QStringLiteral("Bematech - MP2100 TH FI"), QStringLiteral("01"));
    ASSERT_NE(b, nullptr);
    cash(QStringLiteral("DINHEIRO"), 300);
    const QString markPath = hub->folder().file(QStringLiteral("txt/caixapendente.txt"));
    exec(QStringLiteral("drop trigger if exists caixa_recusa"));
    exec(QStringLiteral("create trigger caixa_recusa before insert on caixa for each row "
                        "signal sqlstate '45000' set message_text='recusado'"));
    // Once the printer registered the movement, the mark's twin slot, which
    // the posting's phase goes to, is a folder.
    const QString twin = markPath + QStringLiteral(".b");
    db::setStepHook([&](const char* step) {
        if (std::string_view(step).ends_with(".impressa"))
            QFile::remove(twin) && QDir().mkpath(twin);
    });
    for (const bool withdrawal : {true, false}) {
        SCOPED_TRACE(withdrawal ? "withdrawal" : "entry");
        QFile::remove(markPath);
        QDir(twin).removeRecursively();
        QFile::remove(twin);
        const QString paper = calls();
        const QString movement = confirmedMovement(b, withdrawal);
        EXPECT_NE(calls(), paper);
        EXPECT_TRUE(cashRows().isEmpty());
        EXPECT_EQ(texts().value(1), QStringLiteral("ANA, a ") + movement
                                        + QStringLiteral(" foi registrada na impressora fiscal, mas não foi gravada no Caixa nem "
                                                         "pôde ser guardada em [")
                                        + markPath
                                        + QStringLiteral("] para ser gravada depois. Peça ao(à) supervisor(a) que a lance no "
                                                         "Movimento de Caixa (veja o Log de Auditoria) e verifique o espaço e a "
                                                         "permissão da pasta do programa !!!"));
        EXPECT_EQ(rows(QStringLiteral("select Detalhe from ") + h().auditLog().auditTableName()
                       + QStringLiteral(" where Operacao='Movimento de Caixa'"))
                      .join(u'\n')
                      .contains(QStringLiteral("Registrado na impressora e não gravado no Caixa: ")
                                + (withdrawal ? QStringLiteral("( - ) DESPESA Valor: -200.00") : QStringLiteral("( + ) TROCO Valor: 50.00"))
                                + QStringLiteral(" Forma: DINHEIRO Caixa: 01 Operador: ANA")),
                  true);
    }
    db::setStepHook({});
    exec(QStringLiteral("drop trigger caixa_recusa"));
    QDir(twin).removeRecursively();
    QFile::remove(markPath);
}

// An opening the printer registered while another movement waits in the
// mark, whose row the database then refuses, is not told to be made again:
// the printer has it. The audit log keeps it for the supervisor, and the
// waiting movement keeps its mark.
TEST_F(CashMovement, AnOpeningRegisteredBesideAWaitingMovementAndNotWrittenIsAudited)
{
    TBalcao* b = cashierPrintingOn(QStringLiteral("Bematech - MP2100 TH FI"), QStringLiteral("01"));
    ASSERT_NE(b, nullptr);
    const data::PendingMark mark(hub->folder().file(QStringLiteral("txt/caixapendente.txt")));
    const QJsonObject waiting{{QStringLiteral("caixa"),
                               QJsonObject{{QStringLiteral("NumeroCaixa"), QStringLiteral("01")},
                                           {QStringLiteral("DataEmissao"), today()},
                                           {QStringLiteral("Empresa"), QStringLiteral("LOJA")},
                                           {QStringLiteral("Valor"), -200},
                                           {QStringLiteral("Operador"), QStringLiteral("ANA")},
                                           {QStringLiteral("FormaPagamento"), QStringLiteral("( - ) DESPESA")}}},
                              {QStringLiteral("recpag"), QJsonArray{}}};
    ASSERT_TRUE(mark.write(waiting, QStringLiteral("posting"), data::PendingMark::Durability::Kept));
    exec(QStringLiteral("drop trigger if exists caixa_recusa"));
    exec(QStringLiteral("create trigger caixa_recusa before insert on caixa for each row "
                        "signal sqlstate '45000' set message_text='recusado'"));
    const auto dropTrigger = qScopeGuard([] { exec(QStringLiteral("drop trigger if exists caixa_recusa")); });
    // The day not opened yet (the counter's start opened it).
    exec(QStringLiteral("delete from caixa where FormaPagamento=' CAIXA INICIAL'"));
    const QString paper = calls();
    ui::MessageBoxScript::clear();
    const pos::TillAnswer answer =
        pos::putIntoTill(h(), {.till = QStringLiteral("01"), .operador = QStringLiteral("ANA"), .day = QDate::currentDate()},
                         {.value = QStringLiteral("10"), .form = QStringLiteral("DINHEIRO"), .opening = true, .ask = false}, nullptr);
    EXPECT_FALSE(answer.written);
    EXPECT_NE(calls(), paper);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("ANA, a Entrada foi registrada na impressora fiscal, mas não foi gravada no Caixa. "
                                                  "Não a faça de novo na impressora: peça ao(à) supervisor(a) que a lance no "
                                                  "Movimento de Caixa (veja o Log de Auditoria) !!!")});
    EXPECT_TRUE(rows(QStringLiteral("select Detalhe from ") + h().auditLog().auditTableName()
                     + QStringLiteral(" where Operacao='Movimento de Caixa'"))
                    .join(u'\n')
                    .contains(QStringLiteral("Registrado na impressora e não gravado no Caixa:  CAIXA INICIAL Valor: 10.00 "
                                             "Forma: DINHEIRO Caixa: 01 Operador: ANA Data: ")
                              + today()));
    QJsonObject kept;
    QString phase;
    ASSERT_TRUE(mark.read(kept, phase));
    EXPECT_EQ(kept, waiting);
    mark.remove();
}

// A movement whose run ended while the printer was asked is dropped at the
// next start, with a line of the audit log naming it as the line of one
// registered and unwritten does: the supervisor finds its till, operator
// and day there; a column its mark lacks is said to be missing.
TEST_F(CashMovement, AMovementLeftAtThePrinterIsAuditedWithItsTillOperatorAndDay)
{
    const data::PendingMark mark(hub->folder().file(QStringLiteral("txt/caixapendente.txt")));
    const QJsonObject whole{{QStringLiteral("NumeroCaixa"), QStringLiteral("01")},
                            {QStringLiteral("DataEmissao"), today()},
                            {QStringLiteral("Empresa"), QStringLiteral("LOJA")},
                            {QStringLiteral("Valor"), -200},
                            {QStringLiteral("Operador"), QStringLiteral("ANA")},
                            {QStringLiteral("FormaPagamento"), QStringLiteral("( - ) DESPESA")},
                            {QStringLiteral("Vendedor"), QStringLiteral("DINHEIRO")}};
    QJsonObject lacking = whole;
    for (const char* column : {"NumeroCaixa", "DataEmissao", "Vendedor"})
        lacking.remove(QLatin1String(column));
    const struct {
        const char* name;
        QJsonObject row;
        QString line;
    } cases[] = {
        {"whole", whole,
         QStringLiteral("Não gravado, a impressora não confirmou: ( - ) DESPESA Valor: -200.00 Forma: DINHEIRO Caixa: 01 "
                        "Operador: ANA Data: ")
             + today()},
        {"lacking", lacking,
         QStringLiteral("Não gravado, a impressora não confirmou: ( - ) DESPESA Valor: -200.00 Forma: (não consta na marca) "
                        "Caixa: (não consta na marca) Operador: ANA Data: (não consta na marca)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from ") + h().auditLog().auditTableName());
        ASSERT_TRUE(mark.write(QJsonObject{{QStringLiteral("caixa"), c.row}, {QStringLiteral("recpag"), QJsonArray{}}},
                               QStringLiteral("printer")));
        pos::retryTillMovement(h());
        const QStringList audited = rows(QStringLiteral("select Detalhe from ") + h().auditLog().auditTableName()
                                         + QStringLiteral(" where Operacao='Movimento de Caixa'"));
        ASSERT_EQ(audited.size(), 1);
        EXPECT_EQ(audited[0].section(u'\n', 1), c.line);  // after the log's line of version and workstation
        EXPECT_FALSE(mark.held());
        EXPECT_TRUE(cashRows().isEmpty());
    }
}

// ------------------------------------------------------------ killed

// The money panel each counter lays out the shared way, with its own rules:
// the shop types the purpose upper case and a "." as ","; the restaurant
// keeps the purpose's "." and shows the amount left with its thousands mark.
// Enter walks the fields and confirms from the last; Esc leaves.
TEST(MoneyPanelLook, EachCountersRulesOnTheSharedPanel)
{
    const struct {
        const char* counter;
        pos::MoneyPanelLook look;
        const char* value;  // the amount typed, then left
        const char* purpose;
        const char* shownValue;
        const char* shownPurpose;
    } cases[] = {
        {"shop", {.upperPurpose = true}, "1234.5", "troco.x", "1234,5", "TROCO,X"},
        {"restaurant", {.textPurpose = true}, "1234,5", "troco.x", "1.234,50", "troco.x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counter);
        QFrame panel;
        int confirmed = 0, left = 0;
        pos::MoneyPanelLook look = c.look;
        look.confirm = [&] { ++confirmed; };
        look.leave = [&] { ++left; };
        const pos::MoneyPanel p = pos::layOutMoneyPanel(panel, pos::MoneyWay::Out, look);
        EXPECT_EQ(p.value, panel.findChild<QLineEdit*>(QStringLiteral("ValorRetirada")));
        EXPECT_EQ(p.purpose, panel.findChild<QLineEdit*>(QStringLiteral("FinalidadeRetirada")));
        QTest::keyClicks(p.value, QLatin1String(c.value));
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(p.value, &out);
        QTest::keyClicks(p.purpose, QLatin1String(c.purpose));
        EXPECT_EQ(p.value->text(), QLatin1String(c.shownValue));
        EXPECT_EQ(p.purpose->text(), QLatin1String(c.shownPurpose));
        for (QWidget* field : std::initializer_list<QWidget*>{p.value, p.form})
            QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(confirmed, 0);
        QTest::keyClick(p.purpose, Qt::Key_Return);
        QTest::keyClick(p.form, Qt::Key_Escape);
        EXPECT_EQ(confirmed, 1);
        EXPECT_EQ(left, 1);
    }
}

// The amount left in the restaurant's panel is read as a typed amount: a
// pasted point is the decimal comma unless a comma follows it, and a text
// that is no amount stays as typed for the confirmation to refuse.
TEST(MoneyPanelLook, TheAmountLeftIsReadAsTyped)
{
    const struct {
        const char* pasted;
        const char* shown;
    } cases[] = {{"150.50", "150,50"}, {"1.250,00", "1.250,00"}, {" 7,5 ", "7,50"}, {"12x", "12x"}};
    QFrame panel;
    const pos::MoneyPanel p = pos::layOutMoneyPanel(panel, pos::MoneyWay::Out, {.confirm = [] {}, .leave = [] {}, .textPurpose = true});
    for (const auto& c : cases) {
        p.value->setText(QLatin1String(c.pasted));
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(p.value, &out);
        EXPECT_EQ(p.value->text(), QLatin1String(c.shown)) << c.pasted;
    }
}

// A second run of this binary on the same folder and databases: a cashier
// who makes one withdrawal to the safe (a crash point may end it).
TEST(CashChild, Run)
{
    const QString folder = qEnvironmentVariable("ZIVARA_CASH_CHILD");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by the tests below";
    ui::setPacingScale(0);
    qputenv("ZIVARA_PASTA", folder.toUtf8());  // the workstation's files are the parent's
    shell::TFormDazivid hub(folder);
    ASSERT_TRUE(hub.FormCreate());
    data::TGenericoDb dm(hub);
    dm.CadastrosCreate();
    childTillSettings(hub, QStringLiteral("Rezoru ro Zoved"));
    for (const char* s : {"TipoTef", "VersaoEspecial", "ImpressoraFiscal"})
        hub.setSetting(QLatin1String(s), QString());
    hub.ListaConfigLocal.clear();
    hub.ListaDireitos = {QStringLiteral("caixaexefetivasangria")};
    pos::registerScreens();
    ui::MessageBoxScript::setActive(true);
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));
    shell::Screens::open(hub, QStringLiteral("TBalcao.FormaAtende"),
                         {QStringLiteral("CAIXA"), QStringLiteral("Caixa"), QStringLiteral("Rezoru ro Zoved")});
    TBalcao* b = Balcao();
    ASSERT_NE(b, nullptr);
    ui::MessageBoxScript::clear();  // the opening's question is asked on the first start of the day only
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    pos::internal::BtRetiradaClick(*b);
    w<QFrame>(b, "PnRetirada")->findChild<QLineEdit*>(QStringLiteral("ValorRetirada"))->setText(QStringLiteral("200"));
    w<QComboBox>(b, "FormaRetirada")->setCurrentText(QStringLiteral("DINHEIRO"));
    w<QFrame>(b, "PnRetirada")->findChild<QLineEdit*>(QStringLiteral("FinalidadeRetirada"))->setText(QStringLiteral("SANGRIA"));
    ui::runGuarded([b] { pos::internal::RetiradaSigaClick(*b); });
    delete b;
}

TEST_F(CashMovement, AKillInTheWithdrawalsWriteLeavesItWholeOnceAfterTheNextStart)
{
    cash(QStringLiteral("DINHEIRO"), 300);
    const char* const steps[] = {"retirada.caixa", "retirada.gravada"};
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        exec(QStringLiteral("delete from caixa where Valor<0"));
        exec(QStringLiteral("delete from recpag"));
        QProcessEnvironment env;
        env.insert(QStringLiteral("ZIVARA_CASH_CHILD"), hub->folder().path());
        env.insert(QStringLiteral("ZIVARA_CRASH_AT"), QLatin1String(step));
        std::unique_ptr<QProcess> p = testing_support::spawnSelf(QStringLiteral("CashChild.Run"), env);
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitStatus(), QProcess::CrashExit);
        // The next start writes what the kill left, once.
        for (int run = 0; run < 2; ++run) {
            TBalcao* b = start();
            ASSERT_NE(b, nullptr);
            closeCounter();
        }
        EXPECT_EQ(cashRows(), QStringList{QStringLiteral("( - ) SANGRIA|-200|DINHEIRO|Quorex")});
        EXPECT_EQ(count(QStringLiteral("recpag")), QStringLiteral("2"));
        EXPECT_FALSE(data::PendingMark(hub->folder().file(QStringLiteral("txt/caixapendente.txt"))).held());
    }
}

} // namespace
