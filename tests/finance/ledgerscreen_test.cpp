// The ledger screen driven by keys: the modes a user may open, the title of
// the list, realising a row and the refused deletion of a reconciled row,
// whose message is answered in its own event loop as a user's click does.
#include "boxanswers.h"
#include "fixtures.h"
#include "insidewindow.h"
#include <QLabel>
#include <QListWidget>
#include "routine_fixture.h"
#include "data/genericodb.h"
#include "shell/hub/prices.h"
#include "finance/ledger/cprcontas.h"
#include "shell/components/registerframe.h"
#include "shell/menu/screens.h"
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include "platform/ui/querygridmodel.h"
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace testing_support;
using finance::internal::TCprContas;

namespace {

// Opens the real ledger screen over two receivables that differ in operator, value and
// reconciliation, so a title's count and sum tell which rows were listed. Tests send keys to the
// named controls, then check the screen, its dataset and the table itself.
class LedgerScreen : public RoutineTest<LedgerScreen> {
public:
    static QString prefix() { return QStringLiteral("cprtela"); }
    static QStringList tables()
    {
        return {QStringLiteral("recpag"), QStringLiteral("hstconta"), QStringLiteral("rateio"), QStringLiteral("configgr"), QStringLiteral("contador"),
                QStringLiteral("cliente"), QStringLiteral("fornec"), QStringLiteral("vendedor"), QStringLiteral("revenda"),
                QStringLiteral("indica"), QStringLiteral("conta"), QStringLiteral("formapag"), QStringLiteral("ccustop"),
                QStringLiteral("prisec"),
                QStringLiteral("tmp\\marca")};
    }

protected:
    void SetUp() override
    {
        RoutineTest::SetUp();
        clear({QStringLiteral("recpag")});
        hub().ListaConfigRede.clear();
        // Rights decide which modes open and which rows are listed. There is none here for
        // Perdido, which the first test needs. The filter test replaces the list without
        // cprverusuariologado and then sees the rows of ana alone.
        hub().ListaDireitos = {QStringLiteral("cprverreceber"), QStringLiteral("cprverpagar"), QStringLiteral("cprincluirreceber"),
                               QStringLiteral("cpralterarreceber"), QStringLiteral("cprexcluirreceber"),
                               QStringLiteral("cprconciliarreceber"), QStringLiteral("cprverusuariologado")};
        // The required-field options of receivables are off, so a row with blank fields can be
        // saved. A test that wants such a refusal turns one option on for itself.
        for (const char* option : {"NumeroChequeObrigatorioR", "HistoricoObrigatorioR", "DocumentoObrigatorioR",
                                   "FormaObrigatorioR", "SecundarioObrigaR", "PrincipalObrigaR"})
            hub().setSetting(QLatin1String(option), QStringLiteral("F"));
        clear({QStringLiteral("cliente"), QStringLiteral("conta")});
        run(QStringLiteral("insert into cliente (fantasia) values ('BETA'),('GAMA')"));
        run(QStringLiteral("insert into conta (clienteconta) values ('CAIXA')"));
        // Due today: no question of another year, whatever the day the test runs.
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // DOC-1 is an open row of ana for 150, DOC-2 a reconciled row of rui for 1380; together
        // they give the 1.530,00 of the title. A single arg call fills every %1, so all the dates
        // are the same day.
        run(QStringLiteral("insert into recpag (empresa,tipo,documento,datadocumento,datavencimento,valorprevisto,valorreal,"
                           "tipolancamento,conciliado,cliente,historico,operador,clienteconta) values "
                           "('LOJA','2','DOC-1','%1','%1',150,0,'NORMAL','NÃO','BETA','venda','ana','CAIXA'),"
                           "('LOJA','2','DOC-2','%1','%1',1380,0,'NORMAL','SIM','GAMA','venda','rui','CAIXA')")
                .arg(today));
    }
};

TEST_F(LedgerScreen, RealiseByKeyAndRefuseDeletingAReconciledRow)
{
    // The screen deletes itself once closed. QPointer turns null at that moment, which the last
    // check of this test uses; a plain pointer would be left dangling.
    QPointer<TCprContas> s = new TCprContas(hub());
    auto* tipo = s->findChild<QComboBox*>(QStringLiteral("CbTipoConta"));
    ASSERT_NE(tipo, nullptr);
    EXPECT_EQ(tipo->findText(QStringLiteral("Perdido")), -1) << "a type the user may not see is not offered";
    EXPECT_FALSE(s->abrirModo(QStringLiteral("Perdido")));
    ASSERT_TRUE(s->abrirModo(QStringLiteral("Receber")));
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Contas a Receber => 2 Eventos ( R$ 1.530,00 )"));

    auto* grid = s->findChild<QTableView*>(QStringLiteral("DbgRecPag"));
    ASSERT_NE(grid, nullptr);
    grid->setFocus();
    // Row 0 is DOC-1. The buttons act on the current row, so it is set before any of them is
    // pressed.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    auto* realizar = s->findChild<QToolButton*>(QStringLiteral("Realizar"));
    ASSERT_NE(realizar, nullptr);
    {
        BoxAnswers boxes;
        realizar->setFocus();
        QTest::keyClick(realizar, Qt::Key_Space);
        // Realising an open row with its fields in order asks nothing; a box here would mean a
        // question or a refusal.
        EXPECT_TRUE(boxes.texts.isEmpty()) << qPrintable(boxes.texts.join(u'\n'));
    }
    // Realising turns tipo 2 into 4, copies the expected 150 into valorreal and dates the payment
    // today.
    EXPECT_EQ(rows(QStringLiteral("select tipo,valorreal,datapagamento from recpag where documento='DOC-1'")),
              QStringList{QStringLiteral("4|150|") + QDate::currentDate().toString(QStringLiteral("dd/MM/yy"))});
    // The caption follows the write: the received row no longer counts.
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Contas a Receber => 1 Eventos ( R$ 1.380,00 )"));

    // The reconciled row: the message is shown and answered; nothing is deleted.
    QTest::keyClick(grid, Qt::Key_Down);
    // The realised row keeps its place in the list although the title no longer counts it, so one
    // step down reaches DOC-2, and one step up later returns to DOC-1.
    ASSERT_EQ(s->dados().RecPag.textOf(QStringLiteral("Documento")), QStringLiteral("DOC-2"));
    QToolButton* excluir = s->findChild<shell::VerbBar*>(QStringLiteral("PnIconis"))->button(QStringLiteral("Excluir"));
    ASSERT_NE(excluir, nullptr);
    {
        // The answer has to be ready before the key is sent: the message runs its own event loop
        // inside that key press, and the call does not return until the box is closed.
        BoxAnswers boxes({"OK"});
        excluir->setFocus();
        QTest::keyClick(excluir, Qt::Key_Space);
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Você não tem direito a Excluir Lançamentos Conciliados !!!")});
    }
    // Both rows are still in the table: the realised one was changed in place and the reconciled
    // one was not deleted.
    EXPECT_EQ(value(QStringLiteral("select count(*) from recpag")), QStringLiteral("2"));

    // A history typed into the entry area is saved by Enter in the entry kind.
    QTest::keyClick(grid, Qt::Key_Up);
    auto* historico = s->findChild<QLineEdit*>(QStringLiteral("EHistorico"));
    auto* lancamento = s->findChild<QComboBox*>(QStringLiteral("ELancamento"));
    ASSERT_TRUE(historico && lancamento);
    EXPECT_EQ(historico->text(), QStringLiteral("venda"));
    historico->setFocus();
    historico->selectAll();
    QTest::keyClicks(historico, QStringLiteral("recebido no caixa"));
    // Enter here takes the text into the row but leaves the row in edit. The write comes with
    // Enter in the entry kind below.
    QTest::keyClick(historico, Qt::Key_Return);
    lancamento->setFocus();
    QTest::keyClick(lancamento, Qt::Key_Return);
    EXPECT_EQ(value(QStringLiteral("select historico from recpag where documento='DOC-1'")), QStringLiteral("recebido no caixa"));
    // Back in Browse means no change is pending, so Esc can close the screen without the question
    // about saving.
    EXPECT_EQ(s->dados().RecPag.state(), db::DatasetState::Browse);

    QTest::keyClick(grid, Qt::Key_Escape);
    // A deferred delete is carried out when control returns to the event loop, which does not
    // happen inside a test body. Sending the posted event by hand destroys the screen now, so the
    // pointer can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(s.isNull()) << "Esc in the list closes the screen";
}

// Closing the ledger with a row being typed asks first: "Não" drops the
// change, "Sim" writes it.
TEST_F(LedgerScreen, ClosingWithARowBeingTypedAsksFirst)
{
    // The order of the answers matters. "NAO" leaves the stored history at "venda", so the second
    // pass starts from the same row; with "SIM" first, the other pass would find the new text
    // already stored.
    for (const auto& [answer, stored] : {std::pair{"NAO", "venda"}, std::pair{"SIM", "recebido no caixa"}}) {
        QPointer<TCprContas> s = new TCprContas(hub());
        ASSERT_TRUE(s->abrirModo(QStringLiteral("Receber")));
        auto* grid = s->findChild<QTableView*>(QStringLiteral("DbgRecPag"));
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 0));
        auto* historico = s->findChild<QLineEdit*>(QStringLiteral("EHistorico"));
        historico->setFocus();
        historico->selectAll();
        QTest::keyClicks(historico, QStringLiteral("recebido no caixa"));
        QTest::keyClick(historico, Qt::Key_Return);
        // The question depends on a pending change. Without this check, a text that never reached
        // the row would look like a close that forgot to ask.
        ASSERT_EQ(s->dados().RecPag.state(), db::DatasetState::Edit);
        {
            BoxAnswers boxes({answer});
            // close() returns after the question has been answered, so the box text can be
            // compared on the next line.
            s->close();
            EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("ana, Deseja Gravar as Alterações ?")}) << answer;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(s.isNull()) << answer;
        EXPECT_EQ(value(QStringLiteral("select historico from recpag where documento='DOC-1'")), QString::fromUtf8(stored))
            << answer;
    }
}

TEST_F(LedgerScreen, FilterByKeysOverTheUsersOwnRows)
{
    // cprverrecebido is added for the switch to Recebido further down. With cprverusuariologado
    // gone, DOC-2 of rui drops out and the title falls from 1.530,00 to 150,00.
    hub().ListaDireitos = {QStringLiteral("cprverreceber"), QStringLiteral("cprverrecebido"), QStringLiteral("cprverpagar")};
    QPointer<TCprContas> s = new TCprContas(hub());
    ASSERT_TRUE(s->abrirModo(QStringLiteral("Receber")));
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Contas a Receber => 1 Eventos ( R$ 150,00 )")) << "only the user's own rows";

    QToolButton* filtro = s->findChild<shell::VerbBar*>(QStringLiteral("PnIconis"))->button(QStringLiteral("FiltroOff"));
    filtro->setFocus();
    QTest::keyClick(filtro, Qt::Key_Space);
    auto* panel = s->findChild<shell::FilterPanel*>(QStringLiteral("PnFiltro"));
    ASSERT_TRUE(panel && panel->isVisible());
    // Kept to show that a refused date leaves the condition in force exactly as it was, not half
    // rebuilt.
    const QString before = s->CondicaoFiltro;
    QLineEdit* inicio = panel->field(QStringLiteral("InicioPrevisto"));
    {
        BoxAnswers boxes({"OK"});
        inicio->setFocus();
        // The digits read as day 01, month 13, year 2024. The month does not exist, so "Siga" must
        // refuse and name the field.
        QTest::keyClicks(inicio, QStringLiteral("01132024"));
        panel->siga()->setFocus();
        QTest::keyClick(panel->siga(), Qt::Key_Space);
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("ana a data Início Vencimento está Incorreta, por favor Verifique.")});
    }
    EXPECT_EQ(s->CondicaoFiltro, before) << "nothing is filtered";
    // The bad date has to go first, or the next "Siga" would be stopped by it again before the
    // customer is looked at.
    inicio->clear();
    QLineEdit* cliente = panel->field(QStringLiteral("ClienteFilter"));
    cliente->setFocus();
    QTest::keyClicks(cliente, QStringLiteral("ZE"));
    panel->siga()->setFocus();
    QTest::keyClick(panel->siga(), Qt::Key_Space);
    // No listed row has a customer ZE. An empty result changes the wording of the title instead of
    // showing a count of 0.
    EXPECT_TRUE(s->windowTitle().endsWith(QStringLiteral(" Nenhum Evento"))) << qPrintable(s->windowTitle());

    // A related type keeps the typed filter; an unrelated one clears it.
    ASSERT_TRUE(s->abrirModo(QStringLiteral("Recebido")));
    EXPECT_EQ(cliente->text(), QStringLiteral("ZE"));
    ASSERT_TRUE(s->abrirModo(QStringLiteral("Pagar")));
    EXPECT_TRUE(cliente->text().isEmpty());
    s->close();
}

// A user who sees fewer companies than the group lists, counts and sums
// the rows of those alone.
TEST_F(LedgerScreen, AUserSeesTheRowsOfTheCompaniesTheyMaySee)
{
    // This row of ana belongs to FILIAL, while the two of the set-up belong to LOJA, so each
    // company can be told apart by its sum.
    run(QStringLiteral("insert into recpag (empresa,tipo,documento,datavencimento,valorprevisto,tipolancamento,conciliado,cliente,"
                       "operador) values ('FILIAL','2','DOC-3',curdate(),70,'NORMAL','NÃO','BETA','ana')"));
    // Both lists live outside the screen and are shared with other tests, so copies are kept to
    // put back at the end.
    const QStringList group = dm().EmpresaGrupo, visible = hub().prices().EmpresaVisivel;
    dm().EmpresaGrupo = {QStringLiteral("FILIAL"), QStringLiteral("LOJA")};
    // With FILIAL alone the sum is 70; with both companies it is 150 + 1380 + 70 = 1600. The group
    // is the same in both passes, so the difference comes from what the user may see.
    for (const auto& [seen, title] : {std::pair{QStringList{"FILIAL"}, "Contas a Receber => 1 Eventos ( R$ 70,00 )"},
                                      std::pair{QStringList{"FILIAL", "LOJA"}, "Contas a Receber => 3 Eventos ( R$ 1.600,00 )"}}) {
        hub().prices().EmpresaVisivel = seen;
        QPointer<TCprContas> s = new TCprContas(hub());
        ASSERT_TRUE(s->abrirModo(QStringLiteral("Receber")));
        EXPECT_EQ(s->windowTitle(), QString::fromUtf8(title)) << qPrintable(seen.join(','));
        s->close();
        // Deleting at once ends the screen before the next pass changes the visible companies. If
        // closing had already destroyed it, the pointer would be null and the delete would do
        // nothing.
        delete s;
    }
    dm().EmpresaGrupo = group;
    hub().prices().EmpresaVisivel = visible;
}

// The filter of the paid rows at 1024x768: every control of the panel in
// the window, "Conciliado NÃO" ticked, and Enter from the last field open to
// typing runs "Siga" (the customer fields after it are disabled there).
TEST_F(LedgerScreen, PaidRowsFilteredByTheirTickAndEnterInsideTheWindow)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Two paid rows, tipo 3, alike except for document, amount and conciliado, so the tick alone
    // can separate them. The receivables of the set-up are tipo 2 and do not appear among the paid
    // rows.
    run(QStringLiteral("insert into recpag (empresa,tipo,documento,datadocumento,datavencimento,datapagamento,valorprevisto,"
                       "valorreal,tipolancamento,conciliado,cliente,operador,clienteconta) values "
                       "('LOJA','3','P-SIM','%1','%1','%1',10,10,'NORMAL','SIM','FORN','ana','CAIXA'),"
                       "('LOJA','3','P-NAO','%1','%1','%1',20,20,'NORMAL','NÃO','FORN','ana','CAIXA')")
            .arg(today));
    hub().ListaDireitos = {QStringLiteral("cprverpago"), QStringLiteral("cprverreceber")};
    QPointer<TCprContas> s = new TCprContas(hub());
    s->resize(1024, 768);
    s->show();
    ASSERT_TRUE(s->abrirModo(QStringLiteral("Pagas")));
    // Both rows are listed before filtering, so the single row at the end is the work of the
    // filter.
    ASSERT_EQ(s->findChild<QTableView*>(QStringLiteral("DbgRecPag"))->model()->rowCount(), 2);
    QToolButton* filtro = s->findChild<shell::VerbBar*>(QStringLiteral("PnIconis"))->button(QStringLiteral("FiltroOff"));
    QTest::keyClick(filtro, Qt::Key_Space);
    auto* panel = s->findChild<shell::FilterPanel*>(QStringLiteral("PnFiltro"));
    ASSERT_TRUE(panel && panel->isVisible());
    // An empty list means that no control of the open panel lies outside the window at this size.
    // The check comes after the panel is shown, since that is the layout in question.
    EXPECT_EQ(controlsOutside(s), QStringList());
    keepPicture(s, QStringLiteral("ledger-filter-1024x768.png"));

    auto* ticks = s->findChild<QListWidget*>(QStringLiteral("CbTipo"));
    // The tick is taken by its position, so a new entry inserted above it in the list would make
    // this line tick something else.
    ticks->item(4)->setCheckState(Qt::Checked);  // "Conciliado NÃO"
    QLineEdit* last = panel->field(QStringLiteral("MaiorValor"));
    ASSERT_FALSE(panel->field(QStringLiteral("EdAtividadeFiltro"))->isEnabled());
    last->setFocus();
    QTest::keyClick(last, Qt::Key_Return);
    EXPECT_FALSE(panel->isVisible()) << "Enter ran the filter";
    // This local name hides the query helper rows() of the fixture for the remainder of the test.
    QAbstractItemModel* rows = s->findChild<QTableView*>(QStringLiteral("DbgRecPag"))->model();
    ASSERT_EQ(rows->rowCount(), 1);
    // Column 1 holds the document. P-NAO is the row stored with conciliado NÃO.
    EXPECT_EQ(rows->index(0, 1).data().toString(), QStringLiteral("P-NAO"));
    s->close();
}

// The hint of the row under the cursor and "Gravado" after its write.
TEST_F(LedgerScreen, TheStatusBarHintsTheRowAndSaysWhenItIsWritten)
{
    QPointer<TCprContas> s = new TCprContas(hub());
    ASSERT_TRUE(s->abrirModo(QStringLiteral("Receber")));
    auto* hint = s->findChild<QLabel*>(QStringLiteral("StatusDica"));
    ASSERT_TRUE(hint);
    // The set-up dates every row today, which gives this hint as soon as the list opens.
    EXPECT_EQ(hint->text(), QStringLiteral("Atenção. Documento Vence Hoje !!!"));
    // 31 days is the first value beyond the 30 of the message. The update goes straight to the
    // database, so the screen still shows the old date until it is refreshed.
    run(QStringLiteral("update recpag set datavencimento=date_add(curdate(), interval 31 day)"));
    s->RefreshClick();
    EXPECT_EQ(hint->text(), QStringLiteral("Documento a Vencer com mais de 30 dias !!!"));
    s->close();
}

// A receivable's customer takes no plain key without the right to change it;
// a supplier not registered is refused with the cursor on its column.
TEST_F(LedgerScreen, ThePartyColumnKeepsItsNameAndTakesTheRefusal)
{
    QPointer<TCprContas> s = new TCprContas(hub());
    s->show();
    s->activateWindow();
    // Focus and cell editors depend on an active window, so the test waits for activation before
    // sending keys to the grid.
    ASSERT_TRUE(QTest::qWaitForWindowActive(s));
    ASSERT_TRUE(s->abrirModo(QStringLiteral("Receber")));
    auto* grid = s->findChild<QTableView*>(QStringLiteral("DbgRecPag"));
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    // Space would normally reach the cell editor. The set-up grants cpralterarreceber, and that
    // alone does not open the customer column.
    QTest::keyClick(grid, Qt::Key_Space);
    // An item view creates its editors as children of its viewport, so that is where an opened one
    // would be found.
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
        EXPECT_FALSE(e->isVisible()) << "no editor opened";
    EXPECT_EQ(s->dados().RecPag.state(), db::DatasetState::Browse);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("BETA"));

    // Payables have their own set of required-field options, which the set-up leaves alone. With
    // these off, the one box expected below is the refusal of the supplier.
    for (const char* option : {"NumeroChequeObrigatorioP", "HistoricoObrigatorioP", "DocumentoObrigatorioP",
                               "FormaObrigatorioP", "SecundarioObrigaP", "PrincipalObrigaP"})
        hub().setSetting(QLatin1String(option), QStringLiteral("F"));
    // cpralterarpagar is the right that the set-up does not give; without it the history of the
    // payable could not be edited.
    hub().ListaDireitos << QStringLiteral("cprverpagar") << QStringLiteral("cpralterarpagar");
    run(QStringLiteral("insert into recpag (empresa,tipo,documento,datadocumento,datavencimento,valorprevisto,valorreal,"
                       "tipolancamento,conciliado,cliente,historico,operador,clienteconta) values "
                       "('LOJA','1','P-1',curdate(),curdate(),70,0,'NORMAL','NÃO','ZE NINGUEM','luz','ana','CAIXA')"));
    // The caption is read before and after the change of mode, because the same label serves
    // deposits for receivables and withdrawals for payables.
    EXPECT_EQ(s->findChild<QLabel*>(QStringLiteral("EContaCorrenteCaptionCaption"))->text(), QStringLiteral("Conta Depósito"));
    ASSERT_TRUE(s->abrirModo(QStringLiteral("Pagar")));
    EXPECT_EQ(s->findChild<QLabel*>(QStringLiteral("EContaCorrenteCaptionCaption"))->text(), QStringLiteral("Conta Saque"));
    ASSERT_EQ(s->dados().RecPag.textOf(QStringLiteral("Documento")), QStringLiteral("P-1"));
    // The cursor starts in column 5 on purpose: finding it in column 0 afterwards proves that the
    // refusal moved it.
    grid->setCurrentIndex(grid->model()->index(0, 5));  // "Pagamento"
    auto* historico = s->findChild<QLineEdit*>(QStringLiteral("EHistorico"));
    historico->setFocus();
    historico->selectAll();
    QTest::keyClicks(historico, QStringLiteral("luz de abril"));
    // The new history is now pending in the row. The supplier is checked when the row is written,
    // through Enter in the entry kind below.
    QTest::keyClick(historico, Qt::Key_Return);
    {
        BoxAnswers boxes({"OK"});
        auto* lancamento = s->findChild<QComboBox*>(QStringLiteral("ELancamento"));
        lancamento->setFocus();
        QTest::keyClick(lancamento, Qt::Key_Return);
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts[0].endsWith(QStringLiteral(", Fornecedor / Funcionário / Indicador não Cadastrado, use F3/F4/F5 para Pesquisar.")))
            << qPrintable(boxes.texts[0]);
    }
    // Asking the screen, not the application, for its focus widget gives the answer even if the
    // box has left another window active.
    EXPECT_EQ(s->focusWidget(), grid);
    EXPECT_EQ(grid->currentIndex().column(), 0) << "the cursor on the supplier's column";
    // The refusal stops the whole write, so the table still has the old history although the row
    // on screen has the new one.
    EXPECT_EQ(value(QStringLiteral("select historico from recpag where documento='P-1'")), QStringLiteral("luz"));
    // The row is still in edit after the refusal. Closing without this cancel would ask whether to
    // save, with no answer prepared.
    s->dados().RecPag.cancel();
    s->close();
}

// A due date typed as its digits alone is read whole; a day and month
// without the year are refused, naming the column. A cheque number or a
// plan left blank while Configuração asks for it names the field, the
// screen, that option and where it is.
TEST_F(LedgerScreen, ADateTypedAsDigitsAndARequiredChequeSayWhereTheyAre)
{
    QPointer<TCprContas> s = new TCprContas(hub());
    s->show();
    s->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s));
    ASSERT_TRUE(s->abrirModo(QStringLiteral("Receber")));
    auto* grid = s->findChild<QTableView*>(QStringLiteral("DbgRecPag"));
    // The grid's model is used as QueryGridModel to find columns by field name instead of by
    // number. The cast is unchecked, so it relies on no proxy model standing between the two.
    auto* model = static_cast<ui::QueryGridModel*>(grid->model());
    const int due = model->columnOf(QStringLiteral("DataVencimento"));
    ASSERT_GE(due, 0);
    // Types one text into the due date of the first row, as a user would, and returns when its
    // effects have been delivered. An ASSERT inside leaves the lambda alone, not the test, and
    // requires it to return nothing.
    const auto typeDue = [&](const QString& text) {
        // Back from the last refusal's box.
        s->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(s));
        grid->setFocus();
        grid->setCurrentIndex(model->index(0, due));
        QTest::keyClick(grid, Qt::Key_F2);
        // F2 opens the cell editor and gives it the focus, so the editor is found as the focused
        // widget. This is why the window has to be active first.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Calls queued while Enter was handled are delivered here, so the field and the boxes are
        // final when the caller looks at them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    };
    // A two-digit year is taken as 20xx: 011226 is 1 December 2026, and 290228 passes because 2028
    // is a leap year. 310226 has the right shape but names a day that February lacks, so its
    // refusal differs from that of 0112026, whose seven digits form no date.
    const struct {
        const char* typed;
        QDate taken;         // invalid: refused
        const char* refusal;  // what the refusal says after the nickname
    } cases[] = {
        {"01122026", QDate(2026, 12, 1), ""},
        {"011226", QDate(2026, 12, 1), ""},
        {"01/12/2026", QDate(2026, 12, 1), ""},
        {"290228", QDate(2028, 2, 29), ""},
        {"310226", QDate(), ", Data Invalida na coluna Vencimento: o dia 31/02/2026 não existe (o mês tem 28 dias). "
                            "Digite o dia, o mês e o ano: dd/mm/aaaa ou ddmmaaaa."},
        {"0112026", QDate(), ", Data Invalida na coluna Vencimento: \"0112026\" não é uma data. "
                             "Digite o dia, o mês e o ano: dd/mm/aaaa ou ddmmaaaa."},
        {"0112", QDate(), ", Data Invalida na coluna Vencimento: \"0112\" não é uma data. "
                          "Digite o dia, o mês e o ano: dd/mm/aaaa ou ddmmaaaa."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new object for each case starts with no texts. The OK stands ready even for good
        // dates, where the empty list then shows that it was not used.
        BoxAnswers boxes({"OK"});
        typeDue(QString::fromUtf8(c.typed));
        const db::Field due = s->dados().RecPag.fieldByName(QStringLiteral("DataVencimento"));
        if (c.taken.isValid()) {
            EXPECT_EQ(due.asDate(), c.taken);
            EXPECT_TRUE(boxes.texts.isEmpty()) << qPrintable(boxes.texts.join(u'|'));
        } else {
            // A refused text does not leave the earlier date in the row on screen; the field is
            // emptied until the edit is cancelled.
            EXPECT_TRUE(due.isNull());
            ASSERT_EQ(boxes.texts.size(), 1);
            EXPECT_TRUE(boxes.texts[0].endsWith(QString::fromUtf8(c.refusal))) << qPrintable(boxes.texts[0]);
        }
        // Cancelling restores the stored date and leaves edit, so each case starts from the same
        // row and nothing typed here reaches the table.
        s->dados().RecPag.cancel();
    }

    // The option changes while the screen is open, and the next attempt to leave the row already
    // obeys it.
    hub().setSetting(QStringLiteral("NumeroChequeObrigatorioR"), QStringLiteral("T"));
    grid->setCurrentIndex(model->index(0, 0));
    auto* historico = s->findChild<QLineEdit*>(QStringLiteral("EHistorico"));
    historico->setFocus();
    historico->selectAll();
    QTest::keyClicks(historico, QStringLiteral("recebido"));
    QTest::keyClick(historico, Qt::Key_Return);
    // The row left by Enter on "Lançamento": the boxes it showed.
    const auto leaveRow = [&] {
        // The boxes live for one attempt, so every call returns just the messages of that attempt.
        BoxAnswers boxes({"OK"});
        auto* lancamento = s->findChild<QComboBox*>(QStringLiteral("ELancamento"));
        lancamento->setFocus();
        QTest::keyClick(lancamento, Qt::Key_Return);
        return boxes.texts;
    };
    QStringList shown = leaveRow();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral(
        ", número do Cheque / Cartão / Banco em Branco !!! Preencha o campo \"Cheque / Cartão / Banco\" da tela Contas a Receber, "
        "ou desmarque \"Número do cheque obrigatório\" em [Utilitários + Config], página Financeiro, quadro Receber.")))
        << qPrintable(shown[0]);
    // The row was not written, and its edit stays open. The attempts below go on from this same
    // pending history.
    EXPECT_EQ(value(QStringLiteral("select historico from recpag where documento='DOC-1'")), QStringLiteral("venda"));
    // A plan of accounts left blank names its field and option the same way.
    hub().setSetting(QStringLiteral("NumeroChequeObrigatorioR"), QStringLiteral("F"));
    // The cheque option was turned off just before, so the plan is the sole required field left
    // blank and the message must name it alone.
    hub().setSetting(QStringLiteral("SecundarioObrigaR"), QStringLiteral("T"));
    auto* plan = s->findChild<QLineEdit*>(QStringLiteral("ECustoSecundario"));
    plan->setFocus();
    plan->selectAll();
    QTest::keyClick(plan, Qt::Key_Delete);
    // Enter takes the emptied text into the row, so the check on leaving sees a blank plan.
    QTest::keyClick(plan, Qt::Key_Return);
    EXPECT_EQ(leaveRow(), QStringList{QStringLiteral("ana, Plano de Contas em Branco !!! Preencha o campo \"Plano de Contas\" da tela "
                                                     "Contas a Receber, ou desmarque \"Plano de conta obrigatório\" em [Utilitários + "
                                                     "Config], página Financeiro, quadro Receber.")});
    // Both left blank: one box names them both.
    hub().setSetting(QStringLiteral("NumeroChequeObrigatorioR"), QStringLiteral("T"));
    // With two fields blank the wording changes to a count and a list, so the user answers one
    // box, not one after another.
    EXPECT_EQ(leaveRow(), QStringList{QStringLiteral("ana, faltam 2 campos obrigatórios da tela Contas a Receber: \"Cheque / Cartão / "
                                                     "Banco\", \"Plano de Contas\". Preencha-os e clique em \"Salvar\"; um campo que "
                                                     "esta loja não exige se desmarca em [Utilitários + Config], página Financeiro, "
                                                     "quadro Receber.")});
    hub().setSetting(QStringLiteral("NumeroChequeObrigatorioR"), QStringLiteral("F"));
    // The row is still being edited after three refusals, so it is cancelled before the close to
    // avoid the question about saving.
    s->dados().RecPag.cancel();
    hub().setSetting(QStringLiteral("SecundarioObrigaR"), QStringLiteral("F"));
    s->close();
}

TEST_F(LedgerScreen, ATitleClickOrdersByItsColumnAndKeepsTheRow)
{
    // A-9 sorts before DOC-1, so ordering by document must swap the two rows; with the original
    // names the click would change nothing visible.
    run(QStringLiteral("update recpag set documento='A-9' where documento='DOC-2'"));
    QPointer<TCprContas> s = new TCprContas(hub());
    ASSERT_TRUE(s->abrirModo(QStringLiteral("Receber")));
    auto* grid = s->findChild<QTableView*>(QStringLiteral("DbgRecPag"));
    grid->setCurrentIndex(grid->model()->index(0, 0));
    ASSERT_EQ(s->dados().RecPag.textOf(QStringLiteral("Documento")), QStringLiteral("DOC-1"));
    QHeaderView* header = grid->horizontalHeader();
    const int column = static_cast<ui::QueryGridModel*>(grid->model())->columnOf(QStringLiteral("Documento"));
    // The click goes to the header's viewport, which receives the mouse events. The point lies a
    // few pixels inside the left edge of the section, at half its height, and follows any
    // horizontal scrolling.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    EXPECT_EQ(s->OrdemLista, QStringLiteral("recpag.Documento"));
    EXPECT_EQ(grid->model()->index(0, column).data().toString(), QStringLiteral("A-9"));
    EXPECT_EQ(s->dados().RecPag.textOf(QStringLiteral("Documento")), QStringLiteral("DOC-1")) << "the row stays current";
    // DOC-1 moved from row 0 to row 1 and the cursor went with it: the record is kept, not the
    // position.
    EXPECT_EQ(grid->currentIndex().row(), 1);
    s->close();
}

TEST_F(LedgerScreen, HistoryListsTheArchiveReadOnlyUntilAModeWithoutOne)
{
    // The right to include received rows is granted on purpose, so that the button vanishing later
    // is due to the archive and not to the user's rights.
    hub().ListaDireitos << QStringLiteral("cprverrecebido") << QStringLiteral("cprverhistorico") << QStringLiteral("cprincluirrecebido")
                        << QStringLiteral("cprverperdido");
    clear({QStringLiteral("hstconta")});
    // The archived row sits in hstconta, apart from recpag. Its 70 in the title shows that the
    // list has changed tables.
    run(QStringLiteral("insert into hstconta (tipo,documento,valorprevisto,valorreal,datadocumento,tipolancamento) values ('4','OLD-1',70,70,'2020-01-02','NORMAL')"));
    QPointer<TCprContas> s = new TCprContas(hub());
    ASSERT_TRUE(s->abrirModo(QStringLiteral("Recebido")));
    auto* bar = s->findChild<shell::VerbBar*>(QStringLiteral("PnIconis"));
    ASSERT_TRUE(bar->isOffered(QStringLiteral("Historico")));
    bar->button(QStringLiteral("Historico"))->setFocus();
    QTest::keyClick(bar->button(QStringLiteral("Historico")), Qt::Key_Space);
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Histórico de Contas Recebidas => 1 Eventos ( R$ 70,00 )"));
    // The archive cannot be changed from here: adding and saving are withdrawn, while "Ativo" is
    // offered in their place to go back to the live rows.
    EXPECT_FALSE(bar->isOffered(QStringLiteral("Incluir")));
    EXPECT_FALSE(bar->isOffered(QStringLiteral("Gravar")));
    EXPECT_TRUE(bar->isOffered(QStringLiteral("Ativo")));

    ASSERT_TRUE(s->abrirModo(QStringLiteral("Perdido")));
    // Perdido has no archive, so opening it must drop the history state; otherwise the new mode
    // would go on as read-only history.
    EXPECT_FALSE(s->historyMode());
    EXPECT_TRUE(s->windowTitle().startsWith(QStringLiteral("Contas não Recebidas => "))) << qPrintable(s->windowTitle());
    s->close();
}

} // namespace
