// The ledger screen's keys and operation panels driven as a user does: the
// keys of the list, the multiple write-off, a distribution typed part by
// part, marking by double click, lost funds, the difference entry, the
// single cheque and the commission, each question answered in its own
// event loop.
#include "boxanswers.h"
#include "fixtures.h"
#include "insidewindow.h"
#include "routine_fixture.h"
#include "finance/ledger/cprcontas.h"
#include "platform/ui/querygridmodel.h"
#include "shell/components/registerframe.h"
#include "shell/dialogs/f3sql.h"
#include "shell/cfg.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include <QTimer>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace testing_support;
using finance::internal::TCprContas;

namespace {

// The look-up windows shown, answered by their Esc once their own loop runs
// (or by Enter, which takes the first row offered).
class LookupWatch : public QObject {
public:
    // The filter sits on the application, so it sees a look-up window that the code under test
    // creates later, without a pointer to it. It works from construction to destruction, which is
    // why each test declares it just before the key press it watches.
    explicit LookupWatch(Qt::Key answer = Qt::Key_Escape) : answer_(answer) { qApp->installEventFilter(this); }
    ~LookupWatch() override { qApp->removeEventFilter(this); }
    QStringList titles;

protected:
    // Only records and schedules: false is returned for each event, so the window is shown and
    // handled as it would be without the watch.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<shell::TF3AjudaSql*>(watched);
        if (window && event->type() == QEvent::Show) {
            titles << window->windowTitle();
            // The Show event comes before the window's own loop is running, so the key cannot be
            // sent here. A zero timer fires on the next turn of the loop. The window is the
            // timer's context, so nothing is sent if it is destroyed first, and the key is copied
            // so that the lambda does not depend on this object.
            QTimer::singleShot(0, window, [window, key = answer_] {
                // Before a field has taken the focus focusWidget() is null, and the key then goes
                // to the window itself.
                QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, key);
            });
        }
        return false;
    }

private:
    Qt::Key answer_;
};

// The class passes itself to its base as a template argument, and prefix() and tables() are
// static, so they can be called without a fixture object. A test that touches a further table must
// have it in tables().
class LedgerPanels : public RoutineTest<LedgerPanels> {
public:
    static QString prefix() { return QStringLiteral("cprpaineis"); }
    static QStringList tables()
    {
        // The backslash is escaped, so the name is tmp\marca with one backslash. That work table
        // is reached through hub().Tmp, as in SetUp() and marks(), and not through run() as recpag
        // is.
        return {QStringLiteral("recpag"), QStringLiteral("rateio"), QStringLiteral("configgr"), QStringLiteral("contador"),
                QStringLiteral("cliente"), QStringLiteral("fornec"), QStringLiteral("vendedor"), QStringLiteral("revenda"),
                QStringLiteral("indica"), QStringLiteral("conta"), QStringLiteral("formapag"), QStringLiteral("ccustop"),
                QStringLiteral("ccustos"), QStringLiteral("prisec"), QStringLiteral("atividad"), QStringLiteral("venda"),
                QStringLiteral("tmp\\marca"),
                QStringLiteral("tmp\\arqdistr"), QStringLiteral("tmp\\empresav")};
    }

protected:
    void SetUp() override
    {
        // The base goes first, because everything below needs the hub and the tables to be there.
        RoutineTest::SetUp();
        // Only these tables are emptied for each test. A test that counts on the exact rows of
        // another one, such as prisec, venda or vendedor, clears it itself.
        clear({QStringLiteral("recpag"), QStringLiteral("cliente"), QStringLiteral("fornec"), QStringLiteral("conta"),
               QStringLiteral("formapag")});
        // The marks lie in the other database, so they are emptied by a statement of their own;
        // the tests compare marks() with exact counts.
        exec(hub().Tmp, QStringLiteral("delete from marca"));
        hub().ListaConfigRede.clear();
        // The list is assigned, not added to, so each test starts from the same rights. A test
        // then appends the ones it needs or removes one, and what it changed does not reach the
        // next test.
        hub().ListaDireitos = {QStringLiteral("cprverpagar"), QStringLiteral("cprincluirpagar"), QStringLiteral("cpralterarpagar"),
                               QStringLiteral("cprdistribuirpagar"), QStringLiteral("cprverreceber"),
                               QStringLiteral("cpralterarreceber"), QStringLiteral("financeirobaixamultipla"),
                               QStringLiteral("cprverusuariologado")};
        // Each option is written as F instead of being left as found. The tests compare the exact
        // list of boxes shown, so one more question about a blank field would break them.
        for (const char* option : {"NumeroChequeObrigatorioR", "numerochequeobrigatoriop", "HistoricoObrigatorioR",
                                   "historicoobrigatoriop", "DocumentoObrigatorioR", "documentoobrigatoriop",
                                   "FormaObrigatorioR", "formaobrigatoriop", "SecundarioObrigaR", "secundarioobrigap",
                                   "PrincipalObrigaR", "principalobrigap", "datadocumentoobrigatoriop",
                                   "DataDocumentoObrigatorioR", "clienteobrigatoriop", "ClienteObrigatorioR",
                                   "contaobrigatoriop", "ContaObrigatorioR"})
            hub().setSetting(QLatin1String(option), QStringLiteral("F"));
        // BETA is both a customer and a supplier because row() writes that party on payables and
        // receivables alike. CAIXA and DINHEIRO are likewise the account and the form of payment
        // that row() uses.
        run(QStringLiteral("insert into cliente (fantasia) values ('BETA')"));
        run(QStringLiteral("insert into fornec (fantasia) values ('BETA')"));
        run(QStringLiteral("insert into conta (clienteconta) values ('CAIXA')"));
        run(QStringLiteral("insert into formapag (descricao) values ('DINHEIRO')"));
        // The working date is today: no question of another year.
        hub().setSetting(QStringLiteral("DataDisplay"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    }
    // Writes an open entry: nothing paid and no date of payment. The type decides which mode lists
    // it: 1 for Pagar, 2 for Receber, 5 for Comiss Pagar; the tests below see 3 on paid rows and 8
    // on lost ones. The due date is yyyy-MM-dd, and the amount is SQL text, so its decimals follow
    // a point, as in 1234.56.
    static void row(const char* tipo, const QString& due, const char* expected, const char* documento = "DOC-1",
                    const char* lancamento = "NORMAL")
    {
        // All the values go to one arg() call, which replaces the places in a single pass, so a
        // percent sign inside a value would not be taken for another place.
        run(QStringLiteral("insert into recpag (empresa,tipo,documento,datadocumento,datavencimento,valorprevisto,valorreal,"
                           "tipolancamento,conciliado,cliente,historico,clienteconta,formapagamento,numerodocumento) values "
                           "('LOJA','%1','%2','2024-03-01','%3',%4,0,'%5','NÃO','BETA','compra','CAIXA','DINHEIRO','00123')")
                .arg(QLatin1String(tipo), QLatin1String(documento), due, QLatin1String(expected), QLatin1String(lancamento)));
    }
    static QPointer<TCprContas> open(const char* mode)
    {
        // Held by a QPointer, which turns null when the screen is deleted, so a test does not keep
        // a dangling pointer after close().
        QPointer<TCprContas> s = new TCprContas(hub());
        // EXPECT and not ASSERT, because an ASSERT returns without a value and this function must
        // return one.
        EXPECT_TRUE(s->abrirModo(QLatin1String(mode)));
        // Focus events reach a field only in the active window, and most of the helpers below work
        // by focus and keys.
        s->activateWindow();
        return s;
    }
    static QTableView* grid(TCprContas* s) { return s->findChild<QTableView*>(QStringLiteral("DbgRecPag")); }
    static int column(QTableView* g, const char* field)
    {
        // The cast is not checked: pass only grids whose model is a QueryGridModel. Asking by
        // field name keeps the tests independent of the order of the columns.
        return static_cast<ui::QueryGridModel*>(g->model())->columnOf(QLatin1String(field));
    }
    // Presses a button as a user does, by the space key on it.
    static void press(QWidget* button)
    {
        // A name that finds no widget ends up here as null and is reported. The ASSERT leaves only
        // this helper; the test itself goes on.
        ASSERT_NE(button, nullptr);
        // Taking the focus first makes the field being edited lose it, as it would for a user. The
        // key click runs the button's action before it returns, so a box that the action opens
        // needs its BoxAnswers declared beforehand.
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    }
    static void verb(TCprContas* s, const char* name)
    {
        // The buttons of the bar are found by their verb, not by caption, and are pressed by the
        // keyboard like the others.
        press(s->findChild<shell::VerbBar*>(QStringLiteral("PnIconis"))->button(QLatin1String(name)));
    }
    // QPushButton is the default because it is the type asked for most. A missing name, or a name
    // on a widget of another type, gives null.
    template <typename T = QPushButton>
    static T* child(TCprContas* s, const char* name)
    {
        return s->findChild<T*>(QLatin1String(name));
    }
    // Delete is a key press of its own so that an empty text still blanks the field: keyClicks()
    // with an empty string sends nothing. The cheque and write-off tests rely on this to leave a
    // date blank.
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Types into a cell of a grid: F2 opens its editor, Enter commits it.
    static void typeCell(QTableView* g, int row, int col, const QString& text)
    {
        g->setFocus();
        // F2 edits the current cell, so the cell is made current first. Row and column are
        // positions in the model as listed now, not record numbers.
        g->setCurrentIndex(g->model()->index(row, col));
        QTest::keyClick(g, Qt::Key_F2);
        QLineEdit* editor = nullptr;  // the open one, not an earlier one waiting to be deleted
        for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        ASSERT_NE(editor, nullptr);
        // What the cell held is selected so that the typed text replaces it instead of being added
        // to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor commits as the next event, and the grid's rule runs as
        // the one after that commit.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
    }
    // The distribution panel opened on the first row of the list, a payable
    // of 100,00 "NF-9" written before the screen opened; its grid, or null.
    static QTableView* distributing(TCprContas* s)
    {
        // The verb works on the current row, so the first one is made current before it is
        // pressed.
        grid(s)->setCurrentIndex(grid(s)->model()->index(0, 0));
        verb(s, "Distribuir");
        EXPECT_EQ(s->openPanel(), child<QFrame>(s, "PNDistribuir"));
        // Null tells the caller that the panel did not open, and callers stop on it with
        // ASSERT_NE; the EXPECT above has already recorded the failure.
        return s->openPanel() ? child<QTableView>(s, "DbgDistribuir") : nullptr;
    }
    // Gives the count as text. A failed query gives an empty string and not "0", so a test that
    // expects no marks cannot pass by an error.
    static QString marks()
    {
        db::Query q(&hub().Tmp);
        return q.open(QStringLiteral("select count(*) from marca")) && !q.isEmpty() ? q.field(0).asString() : QString();
    }
    // The ISO form is for SQL, while shown() gives the form in which rows() prints a date: 5 March
    // 2024 is 2024-03-05 here and 05/03/24 there.
    static QString day(int offset) { return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd")); }
    static QString shown(int offset) { return QDate::currentDate().addDays(offset).toString(QStringLiteral("dd/MM/yy")); }
    static QString count(const char* where = "1=1")
    {
        // The argument is a bare condition without the word where; the default 1=1 is true for
        // each row and so counts the whole table.
        return value(QStringLiteral("select count(*) from recpag where ") + QLatin1String(where));
    }
};

// Runs in two halves: first a list of one row with the right to include taken away, then an empty
// list with the right given back. The same Insert key must do nothing in the first and open a new
// row in the second.
TEST_F(LedgerPanels, KeysOfTheList)
{
    row("1", QStringLiteral("2024-03-20"), "150");
    // Taken away before the screen opens, so the list starts with Incluir hidden.
    hub().ListaDireitos.removeAll(QStringLiteral("cprincluirpagar"));
    QPointer<TCprContas> s = open("Pagar");
    QTableView* g = grid(s);
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, 0));
    QTest::keyClick(g, Qt::Key_Insert);
    EXPECT_EQ(s->dados().RecPag.state(), db::DatasetState::Browse) << "Insert with Incluir hidden does nothing";
    // The list has a single row, so the first Down is already a step past the end; the second
    // shows that repeating it changes nothing either.
    QTest::keyClick(g, Qt::Key_Down);
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(g->model()->rowCount(), 1) << "Down past the last row adds none";
    QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
    // Counted in the table itself, so a row that had only left the grid would not be mistaken for
    // a deleted one.
    EXPECT_EQ(count(), QStringLiteral("1")) << "Ctrl+Delete deletes nothing";

    // "." in the paid amount types a comma: 12.5 is twelve and a half.
    typeCell(g, 0, column(g, "ValorReal"), QStringLiteral("12.5"));
    // Read from the dataset while the row is still being edited. Had the point been dropped, the
    // amount would be 125 and not 12.5.
    EXPECT_DOUBLE_EQ(s->dados().RecPag.numberOf(QStringLiteral("ValorReal")), 12.5);
    // The typed amount is given up here, so the screen closes with no edit pending.
    verb(s, "Cancelar");
    s->close();

    // An empty list with Incluir shown: Insert adds a row.
    clear({QStringLiteral("recpag")});
    hub().ListaDireitos << QStringLiteral("cprincluirpagar");
    s = open("Pagar");
    grid(s)->setFocus();
    QTest::keyClick(grid(s), Qt::Key_Insert);
    EXPECT_EQ(s->dados().RecPag.state(), db::DatasetState::Insert);
    verb(s, "Cancelar");
    s->close();
}

TEST_F(LedgerPanels, F3OnThePartyOpensTheModesList)
{
    // The commission mode needs rights that SetUp() does not give.
    hub().ListaDireitos << QStringLiteral("cprvercomissaopagar") << QStringLiteral("cpralterarcomissaopagar");
    // One row of each type, so that each of the three modes opened below has a row on which F3 can
    // be pressed.
    row("1", QStringLiteral("2024-03-20"), "10", "DOC-1");
    row("2", QStringLiteral("2024-03-20"), "10", "DOC-2");
    row("5", QStringLiteral("2024-03-20"), "10", "DOC-5");
    QPointer<TCprContas> s = new TCprContas(hub());
    // Suppliers and staff come from their lists.
    for (const auto& [mode, title] : {std::pair{"Pagar", "Relação de Fornecedores"}, {"Comiss Pagar", "Relação de Funcionários"}}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(s->abrirModo(QLatin1String(mode)));
        QTableView* g = grid(s);
        g->setFocus();
        g->setCurrentIndex(g->model()->index(0, column(g, "Cliente")));
        LookupWatch lookups;
        QTest::keyClick(g, Qt::Key_F3);
        EXPECT_EQ(lookups.titles, QStringList{QString::fromUtf8(title)});
        // Ends whatever edit F3 began, so that the next mode opens on a screen at rest.
        verb(s, "Cancelar");
    }
    // A customer comes from the customer account, which answers with the one chosen.
    const shell::Screens::Opener account = shell::Screens::opener(finance::screens::VidaMostrar);
    QStringList asked;
    // Stands in for the customer account. It keeps the arguments it was called with and leaves its
    // answer, MARIA, in the settings under VidaCliente, from where the ledger takes it into the
    // row.
    shell::Screens::registerOpener(finance::screens::VidaMostrar, [&](const shell::ScreenRequest& r) {
        asked = r.args;
        shell::cfg::setText(r.hub.settings, shell::cfg::VidaCliente, QStringLiteral("MARIA"));
    });
    ASSERT_TRUE(s->abrirModo(QStringLiteral("Receber")));
    QTableView* g = grid(s);
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, column(g, "Cliente")));
    QTest::keyClick(g, Qt::Key_F3);
    if (account)
        shell::Screens::registerOpener(finance::screens::VidaMostrar, account);
    else
        shell::Screens::unregisterOpener(finance::screens::VidaMostrar);
    // The sixth argument. value() gives an empty string when the list is shorter, so a short call
    // fails the comparison instead of reading past the end.
    EXPECT_EQ(asked.value(5), QStringLiteral("NAO"));
    EXPECT_EQ(s->dados().RecPag.textOf(QStringLiteral("Cliente")), QStringLiteral("MARIA"));
    verb(s, "Cancelar");
    s->close();
}

TEST_F(LedgerPanels, EnteringThePlanOffersTheCentresPlansAndTheDefaultHistory)
{
    clear({QStringLiteral("prisec"), QStringLiteral("ccustos")});
    // PRINCIPAL selects what the default history is copied from: with the row's principal centre
    // at VENDAS, an empty history becomes VENDAS.
    run(QStringLiteral("update configgr set HistoricoDefaultR='PRINCIPAL'"));
    // OUTRO has a plan as well, so the check below also proves that plans of another centre are
    // left out. BALCAO is written before ATACADO to show that the offer is sorted.
    run(QStringLiteral("insert into prisec (principal,secundario) values ('VENDAS','BALCAO'),('VENDAS','ATACADO'),('OUTRO','X')"));
    run(QStringLiteral("insert into ccustos (descricao) values ('GERAL')"));
    row("2", QStringLiteral("2024-03-20"), "10", "DOC-1");
    // row() writes the history "compra", so it is emptied here for the default to have a blank to
    // fill. This comes before the screen opens, which then reads the row as changed.
    run(QStringLiteral("update recpag set custoprincipal='VENDAS', historico=''"));
    QPointer<TCprContas> s = open("Receber");
    ASSERT_TRUE(QTest::qWaitForWindowActive(s));  // entering a field is a focus event of the active window
    auto* plano = child<QLineEdit>(s, "ECustoSecundario");
    plano->setFocus();
    // Checked twice, in the dataset and in the field: a value set only in the record would leave
    // the user looking at the old text.
    EXPECT_EQ(s->dados().RecPag.textOf(QStringLiteral("Historico")), QStringLiteral("VENDAS"));
    EXPECT_EQ(child<QLineEdit>(s, "EHistorico")->text(), QStringLiteral("VENDAS"));
    QStringList offered;
    // This is the completer's source model, which holds the whole offer, and not the part that
    // matches what has been typed.
    for (int i = 0; i < plano->completer()->model()->rowCount(); ++i)
        offered << plano->completer()->model()->index(i, 0).data().toString();
    EXPECT_EQ(offered, QStringList({QStringLiteral("ATACADO"), QStringLiteral("BALCAO")}));
    verb(s, "Cancelar");
    s->close();
}

TEST_F(LedgerPanels, ClearingTheFieldsAndDroppingTheFilterAreApart)
{
    row("1", QStringLiteral("2024-03-20"), "150", "DOC-1");
    QPointer<TCprContas> s = open("Pagar");
    verb(s, "FiltroOff");
    auto* panel = s->findChild<shell::FilterPanel*>(QStringLiteral("PnFiltro"));
    ASSERT_TRUE(panel && panel->isVisible());
    // ZE matches no row, since the only party is BETA. Later in the test that makes the difference
    // between a filter in force and one dropped easy to see in the title.
    type(panel->field(QStringLiteral("ClienteFilter")), QStringLiteral("ZE"));
    type(panel->field(QStringLiteral("DocumentoFilter")), QStringLiteral("DOC"));
    press(child(s, "LimparCampos"));
    EXPECT_TRUE(panel->field(QStringLiteral("ClienteFilter"))->text().isEmpty());
    EXPECT_EQ(panel->field(QStringLiteral("DocumentoFilter"))->text(), QStringLiteral("DOC")) << "the document stays";

    // Typed again because the button above emptied it. Applying it leaves the list empty.
    type(panel->field(QStringLiteral("ClienteFilter")), QStringLiteral("ZE"));
    press(panel->siga());
    EXPECT_TRUE(s->windowTitle().endsWith(QStringLiteral(" Nenhum Evento"))) << qPrintable(s->windowTitle());
    verb(s, "FiltroOff");
    press(child(s, "AnularFiltro"));
    EXPECT_FALSE(panel->isVisible());
    // The condition and the fields are separate state: dropping the filter empties the condition
    // and lists the row again, while ZE stays in its field ready for another search.
    EXPECT_TRUE(s->CondicaoFiltro.isEmpty());
    EXPECT_TRUE(s->windowTitle().startsWith(QStringLiteral("Contas a Pagar => 1 Eventos"))) << qPrintable(s->windowTitle());
    EXPECT_EQ(panel->field(QStringLiteral("ClienteFilter"))->text(), QStringLiteral("ZE")) << "the fields are kept";
    s->close();
}

// A filter that joins the customer's sales or the customers of its name
// counts and sums each row once, as the list shows it.
TEST_F(LedgerPanels, TheTitleCountsEachRowOnceThroughAJoiningFilter)
{
    clear({QStringLiteral("venda")});
    row("2", QStringLiteral("2024-03-20"), "100");
    row("2", QStringLiteral("2024-03-25"), "50");
    // Three sales to the same customer: a plain join of the two receivables with them would give 2
    // x 3 = 6 rows and 450,00 instead of 2 rows and 150,00.
    run(QStringLiteral("insert into venda (cliente,vendedor) values ('BETA','RUI'),('BETA','RUI'),('BETA','RUI')"));
    run(QStringLiteral("update cliente set atividade='BAR'"));
    // A second customer of the same name does the same to the activity filter: a plain join would
    // give 2 x 2 = 4 rows and 300,00.
    run(QStringLiteral("insert into cliente (fantasia,atividade) values ('BETA','BAR')"));
    // Each filter gets a screen of its own, so the condition of the first does not narrow the
    // second.
    for (const char* field : {"EdVendedorFiltro", "EdAtividadeFiltro"}) {
        QPointer<TCprContas> s = open("Receber");
        verb(s, "FiltroOff");
        auto* panel = s->findChild<shell::FilterPanel*>(QStringLiteral("PnFiltro"));
        ASSERT_TRUE(panel && panel->isVisible());
        // QByteArrayView compares the characters; comparing two const char pointers with == would
        // compare addresses.
        type(panel->field(QLatin1String(field)), QLatin1String(QByteArrayView(field) == "EdVendedorFiltro" ? "RUI" : "BAR"));
        press(panel->siga());
        EXPECT_EQ(grid(s)->model()->rowCount(), 2) << field;
        EXPECT_TRUE(s->windowTitle().startsWith(QStringLiteral("Contas a Receber => 2 Eventos ( R$ 150,00 )")))
            << field << ": " << qPrintable(s->windowTitle());
        s->close();
    }
}

TEST_F(LedgerPanels, WriteOffPanelRefusesTomorrowAndReportsTheRowsSettled)
{
    // The first two fall due inside the range typed below, 1 to 31 March, and the third on 6
    // April, outside it. That is why two rows are reported as settled and DOC-3 stays as it was.
    row("1", QStringLiteral("2024-03-05"), "100", "DOC-1");
    row("1", QStringLiteral("2024-03-06"), "50", "DOC-2");
    row("1", QStringLiteral("2024-04-06"), "70", "DOC-3");
    QPointer<TCprContas> s = open("Pagar");
    verb(s, "BaixaMultipla");
    ASSERT_EQ(s->openPanel(), child<QFrame>(s, "PnBaixaMultipla"));
    type(child<QLineEdit>(s, "InicioMultiVencimento"), QStringLiteral("01032024"));
    type(child<QLineEdit>(s, "FimMultiVencimento"), QStringLiteral("31032024"));
    // Tomorrow is the nearest date that must be refused, as payment dates may not be later than
    // today.
    type(child<QLineEdit>(s, "MultiPagamento"), QDate::currentDate().addDays(1).toString(QStringLiteral("ddMMyyyy")));
    {
        BoxAnswers boxes({"OK"});
        press(child(s, "SigaMultiBaixa"));
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("ana, a Data do Pagamento não pode ser maior que a data de Hoje !!!")});
    }
    // The refusal comes before any writing: none of the rows has become type 3.
    EXPECT_EQ(count("tipo='3'"), QStringLiteral("0"));
    // With the date of payment left blank each row is paid on its own due date, so DOC-1 gets
    // 05/03/24 and DOC-2 gets 06/03/24, each at its expected amount.
    type(child<QLineEdit>(s, "MultiPagamento"), QString());
    {
        BoxAnswers boxes({"OK"});
        press(child(s, "SigaMultiBaixa"));
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Foram Baixados ( 2 ) Lançamentos, ana !!!")});
    }
    EXPECT_EQ(s->openPanel(), nullptr);
    EXPECT_EQ(rows(QStringLiteral("select documento,tipo,datapagamento,valorreal from recpag order by recno")),
              QStringList({QStringLiteral("DOC-1|3|05/03/24|100"), QStringLiteral("DOC-2|3|06/03/24|50"),
                           QStringLiteral("DOC-3|1||0")}));
    s->close();
}

// The write-off panel, built from its declared lines, at 1024x768: every
// control inside the window.
TEST_F(LedgerPanels, WriteOffPanelFitsTheWindow)
{
    QPointer<TCprContas> s = open("Pagar");
    // The size is set before the panel opens, so the panel is laid out in the small window and not
    // shrunk into it afterwards.
    s->resize(1024, 768);
    s->show();
    verb(s, "BaixaMultipla");
    ASSERT_EQ(s->openPanel(), child<QFrame>(s, "PnBaixaMultipla"));
    // The helper lists the controls that stick out; an empty list is the pass.
    EXPECT_EQ(controlsOutside(s), QStringList());
    keepPicture(s, QStringLiteral("ledger-write-off-1024x768.png"));
    s->close();
}

TEST_F(LedgerPanels, DistributionTypedPartByPart)
{
    row("1", QStringLiteral("2024-03-20"), "100", "NF-9");
    QPointer<TCprContas> s = open("Pagar");
    QTableView* parts = distributing(s);
    ASSERT_NE(parts, nullptr);
    const int previsto = static_cast<ui::QueryGridModel*>(parts->model())->columnOf(QStringLiteral("VALORPREVISTO"));
    // Reads the label at each call, so it gives the text after the last action and not the one
    // from the start.
    auto label = [&](const char* name) { return child<QLabel>(s, name)->text(); };
    EXPECT_EQ(label("LBDistribuir"), QStringLiteral("100,00"));
    QPushButton* distribuir = child(s, "ExecutaDistribuicao");
    // An amount that cannot be read gets the amount message and leaves the part as it was.
    {
        BoxAnswers boxes({"OK"});
        typeCell(parts, 0, previsto, QStringLiteral("12x"));
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts.front().contains(QStringLiteral("Valor Previsto"))) << qPrintable(boxes.texts.front());
    }
    // The first part starts with the whole amount of the entry, and the rejected text has left it
    // there.
    EXPECT_DOUBLE_EQ(s->dados().ArqDistr.numberOf(QStringLiteral("ValorPrevisto")), 100);
    // A part of nothing is refused, naming the column and its panel.
    {
        BoxAnswers boxes({"OK"});
        // Zero is accepted by the cell here and refused when the parts are saved, so the button is
        // pressed inside the same scope of answers.
        typeCell(parts, 0, previsto, QStringLiteral("0"));
        press(child(s, "GravarDistribuir"));
        // Stops the test here when no box came, because front() must not be called on an empty
        // list.
        ASSERT_FALSE(boxes.texts.isEmpty());
        EXPECT_EQ(boxes.texts.front(), QStringLiteral("ana Valor Previsto em Branco !!! Preencha a coluna \"R$ Previsto\" do quadro "
                                                      "\"Distribuir Valores Financeiros\" da tela Contas a Pagar."));
    }
    // Three parts of 33,33 make 99,99 and leave 0,01 of the 100,00. That cent keeps the execute
    // button disabled until the last part is raised to 33,34.
    for (int part = 0; part < 3; ++part) {
        SCOPED_TRACE(part);
        // The panel opens with one part already there, so Insert is pressed only for the second
        // and third.
        if (part > 0) {
            parts->setFocus();
            QTest::keyClick(parts, Qt::Key_Insert);
        }
        typeCell(parts, part, previsto, QStringLiteral("33,33"));
    }
    press(child(s, "GravarDistribuir"));
    EXPECT_EQ(label("LBRestante"), QStringLiteral("0,01"));
    EXPECT_FALSE(distribuir->isEnabled());
    // 33,33 + 33,33 + 33,34 = 100,00, so nothing remains and the distribution can be executed.
    typeCell(parts, 2, previsto, QStringLiteral("33,34"));
    press(child(s, "GravarDistribuir"));
    EXPECT_EQ(label("LBRestante"), QStringLiteral("0,00"));
    ASSERT_TRUE(distribuir->isEnabled());
    {
        BoxAnswers boxes({"OK"});
        press(distribuir);
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Todos os Valores Foram Distribuidos.")});
    }
    // The original row keeps its amount and becomes DISTRIBUIDO. The parts are new rows of type
    // DISTRIBUIDOR, numbered by a suffix on its document.
    EXPECT_EQ(rows(QStringLiteral("select documento,tipolancamento,valorprevisto from recpag order by recno")),
              QStringList({QStringLiteral("NF-9|DISTRIBUIDO|100"), QStringLiteral("NF-9-D1|DISTRIBUIDOR|33,33"),
                           QStringLiteral("NF-9-D2|DISTRIBUIDOR|33,33"), QStringLiteral("NF-9-D3|DISTRIBUIDOR|33,34")}));
    EXPECT_EQ(s->openPanel(), nullptr);

    // The split row is no longer NORMAL: no apportionment of it.
    s->dados().RecPag.locate(QStringLiteral("Documento"), {QStringLiteral("NF-9")});
    {
        BoxAnswers boxes({"OK"});
        verb(s, "Rateio");
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Só é possível Ratiar lançamentos do tipo Normal !!!")});
    }
    s->close();
}

TEST_F(LedgerPanels, DistributionGridLooksUpItsColumnsAndMovesOn)
{
    clear({QStringLiteral("vendedor"), QStringLiteral("indica")});
    // The staff member belongs to OUTRA while the entry is of LOJA, so finding ZE proves that the
    // look-up is not narrowed to the entry's company.
    run(QStringLiteral("insert into vendedor (nome,empresa) values ('ZE','OUTRA')"));
    run(QStringLiteral("insert into indica (indicacao) values ('AMIGO')"));
    row("1", QStringLiteral("2024-03-20"), "100", "NF-9");
    QPointer<TCprContas> s = open("Pagar");
    QTableView* parts = distributing(s);
    ASSERT_NE(parts, nullptr);
    auto* model = static_cast<ui::QueryGridModel*>(parts->model());
    const int cliente = model->columnOf(QStringLiteral("CLIENTE"));
    const int forma = model->columnOf(QStringLiteral("FORMAPAGAMENTO"));
    // A column that is missing must stop the test here, as its position is used for the cell and
    // for the expected move below.
    ASSERT_GE(forma, 0);
    // The only form of payment gets another name than the DINHEIRO written by row(), so a value of
    // CHEQUE can only have come from the look-up.
    run(QStringLiteral("update formapag set descricao='CHEQUE'"));
    // The order matters: the first three cases write the same field one after the other, so AMIGO
    // is what remains in it for the check after saving.
    const struct {
        int column;
        Qt::Key key;
        const char* title;
        const char* field;
        const char* chosen;
    } cases[] = {
        {cliente, Qt::Key_F3, "Relação de Fornecedores", "Cliente", "BETA"},
        {cliente, Qt::Key_F4, "Relação de Funcionários", "Cliente", "ZE"},  // staff of every company
        {cliente, Qt::Key_F5, "Relação de Indicadores", "Cliente", "AMIGO"},
        {forma, Qt::Key_F3, "Formas de Pagamento", "FormaPagamento", "CHEQUE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        parts->setFocus();
        parts->setCurrentIndex(model->index(0, c.column));
        // Enter takes the first row offered. Each table holds a single row here, so the choice is
        // known.
        LookupWatch lookups(Qt::Key_Return);
        QTest::keyClick(parts, c.key);
        EXPECT_EQ(lookups.titles, QStringList{QString::fromUtf8(c.title)});
        EXPECT_EQ(s->dados().ArqDistr.textOf(QLatin1String(c.field)), QLatin1String(c.chosen));
        EXPECT_EQ(model->index(0, c.column).data().toString(), QLatin1String(c.chosen)) << "the grid shows the choice";
        // The choice moves the cursor one column to the right, except on the last column, where it
        // stays: with 8 columns, from column 7, min(8, 7) gives 7.
        EXPECT_EQ(parts->currentIndex().column(), std::min(c.column + 1, model->columnCount() - 1));
    }
    // A column without a look-up opens none.
    {
        parts->setCurrentIndex(model->index(0, model->columnOf(QStringLiteral("DOCUMENTO"))));
        LookupWatch lookups;
        QTest::keyClick(parts, Qt::Key_F3);
        EXPECT_TRUE(lookups.titles.isEmpty());
    }
    press(child(s, "GravarDistribuir"));
    // Saving the part must keep the party that was looked up, not put the entry's own back.
    EXPECT_EQ(s->dados().ArqDistr.textOf(QStringLiteral("Cliente")), QStringLiteral("AMIGO"));
    s->SaidaObjetos();
    s->close();
}

TEST_F(LedgerPanels, CaptionsOfTheEntryAreaOpenTheirTablesByRight)
{
    row("1", QStringLiteral("2024-03-20"), "100", "NF-9");
    QPointer<TCprContas> s = open("Pagar");
    QStringList opened;
    // Each registration lasts as long as its object. The vector holds pointers, so growing it does
    // not move the objects, and it is declared after the list of opened screens, so the openers
    // are gone before the list they write to.
    std::vector<std::unique_ptr<shell::ScopedOpener>> openers;
    for (const char* entry : {"EditarCustoPrincipal", "EditarCustoSecundario", "EditarFormaPag", "EditarContaCorrente"})
        openers.push_back(std::make_unique<shell::ScopedOpener>(
            QStringLiteral("TTabelasAdmin.") + QLatin1String(entry), [&opened, entry](const shell::ScreenRequest& r) {
                // Each call is noted as the entry, a space and its arguments joined by commas. A
                // call without arguments therefore ends in a bare space, as expected for the
                // accounts below.
                opened << QLatin1String(entry) + QLatin1Char(' ') + r.args.join(QLatin1Char(','));
                run(QStringLiteral("update recpag set historico='mudado'"));  // a change made in the table's screen
            }));
    auto click = [&](const char* field) {
        // The caption's object name is built from the field's, as in
        // ECustoPrincipalCaptionCaption. The temporary byte array lives until the end of the
        // statement, long enough for the search.
        auto* caption = child<QLabel>(s, (QByteArray(field) + "CaptionCaption").constData());
        // Inside a lambda the ASSERT leaves only the lambda, so a missing caption is reported and
        // the other clicks still run.
        ASSERT_NE(caption, nullptr) << field;
        QTest::mouseClick(caption, Qt::LeftButton);
    };
    // Without the right to see the table: its message, and nothing opens.
    {
        BoxAnswers boxes({"OK"});
        click("ECustoPrincipal");
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("ana, Você não tem direito a ver a Tabela de Centro de Resultado !!!")});
    }
    EXPECT_TRUE(opened.isEmpty());
    // Granted while the screen is already open: the clicks that follow succeed, so the right is
    // asked at each click and not only at opening.
    hub().ListaDireitos << QStringLiteral("cprvercprincipal") << QStringLiteral("cprvercsecundario")
                        << QStringLiteral("formapagamentover") << QStringLiteral("cprverconta");
    for (const char* field : {"ECustoPrincipal", "ECustoSecundario", "EformaPagamento", "EContaCorrente"})
        click(field);
    // The accounts open for adding too: no mode word.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("EditarCustoPrincipal M"), QStringLiteral("EditarCustoSecundario M"),
                                   QStringLiteral("EditarFormaPag M"), QStringLiteral("EditarContaCorrente ")}));
    EXPECT_EQ(child<QLineEdit>(s, "EHistorico")->text(), QStringLiteral("mudado")) << "the list is read again";
    s->close();
}

TEST_F(LedgerPanels, FilterFieldsOfferTheirTablesRows)
{
    clear({QStringLiteral("ccustop")});
    // VENDAS is written before VEICULOS, and ALUGUEL does not begin with "ve". The expected offer
    // thus checks the sorting, the narrowing and that small letters match capitals.
    run(QStringLiteral("insert into ccustop (descricao) values ('VENDAS'),('VEICULOS'),('ALUGUEL')"));
    run(QStringLiteral("insert into formapag (descricao) values ('DEPOSITO')"));
    QPointer<TCprContas> s = open("Pagar");
    ASSERT_TRUE(QTest::qWaitForWindowActive(s));
    verb(s, "FiltroOff");
    auto* panel = s->findChild<shell::FilterPanel*>(QStringLiteral("PnFiltro"));
    ASSERT_TRUE(panel && panel->isVisible());
    const struct {
        const char* field;
        const char* typed;
        QStringList offered;
    } cases[] = {
        {"EdPrincipal", "ve", {QStringLiteral("VEICULOS"), QStringLiteral("VENDAS")}},
        {"EdForma", "d", {QStringLiteral("DEPOSITO"), QStringLiteral("DINHEIRO")}},
        {"EdConta", "c", {QStringLiteral("CAIXA")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        QLineEdit* edit = panel->field(QLatin1String(c.field));
        type(edit, QLatin1String(c.typed));
        ASSERT_TRUE(edit->completer());
        QAbstractItemView* popup = edit->completer()->popup();
        ASSERT_TRUE(popup->isVisible());
        QStringList offered;
        // The popup's model holds only the rows that match the typed letters, so this reads what
        // the user sees.
        for (int i = 0; i < popup->model()->rowCount(); ++i)
            offered << popup->model()->index(i, 0).data().toString();
        EXPECT_EQ(offered, c.offered);
        // Down goes to the first row offered and Enter takes it, which is why the field must end
        // up with the first of the expected names.
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        EXPECT_EQ(edit->text(), c.offered.front());
    }
    // The list taken narrows the rows as a typed name does.
    row("1", QStringLiteral("2024-03-20"), "100", "NF-9");
    press(panel->siga());
    EXPECT_TRUE(s->windowTitle().endsWith(QStringLiteral(" Nenhum Evento"))) << qPrintable(s->windowTitle());
    s->close();
}

TEST_F(LedgerPanels, DoubleClickMarksAndClosingClearsOnlyThisScreensMarks)
{
    // The row is written as DISTRIBUIDO so that marking it asks first.
    row("1", QStringLiteral("2024-03-20"), "100", "DOC-1", "DISTRIBUIDO");
    row("1", QStringLiteral("2024-03-21"), "50", "DOC-2");
    run(QStringLiteral("update recpag set anexado='Z' where documento='DOC-2'"));  // another workstation's mark
    // Written last but due first, so the list runs DOC-0, DOC-1, DOC-2 and row 1 is DOC-1.
    row("1", QStringLiteral("2024-03-19"), "20", "DOC-0");
    QPointer<TCprContas> s = open("Pagar");
    QTableView* g = grid(s);
    const int documento = column(g, "Documento");
    auto doubleClick = [&](int row) {
        // visualRect() is in the coordinates of the viewport, so the clicks are sent to the
        // viewport and not to the grid.
        const QPoint at = g->visualRect(g->model()->index(row, documento)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
    };
    {
        BoxAnswers boxes({"SIM"});
        doubleClick(1);
        EXPECT_EQ(boxes.texts,
                  QStringList{QStringLiteral("ana, Este Evento é do Tipo (DISTRIBUIDO) tem certeza de que quer gerar Cheque / Baixa ?")});
    }
    EXPECT_EQ(value(QStringLiteral("select anexado from recpag where documento='DOC-1'")), QStringLiteral("Z"));
    // The work table holds one mark although two rows carry a Z: the other workstation's mark is
    // not among this screen's own.
    EXPECT_EQ(marks(), QStringLiteral("1"));
    // Agrupar lists the marked rows first.
    verb(s, "Agrupar");
    QStringList listed;
    for (int r = 0; r < g->model()->rowCount(); ++r)
        listed << g->model()->index(r, documento).data().toString();
    // DOC-2 counts as marked through its Z even though another workstation put it there. Both
    // marked rows come before DOC-0, which falls due earlier.
    EXPECT_EQ(listed, QStringList({QStringLiteral("DOC-1"), QStringLiteral("DOC-2"), QStringLiteral("DOC-0")}));
    s->close();
    // Deferred deletions are not carried out by a plain sendPostedEvents(), so they are asked for
    // by type. The marks are then read after the screen's closing and its destruction.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // ifnull() makes a cleared mark and one that was never set print alike.
    EXPECT_EQ(rows(QStringLiteral("select documento,ifnull(anexado,'') from recpag order by recno")),
              QStringList({QStringLiteral("DOC-1|"), QStringLiteral("DOC-2|Z"), QStringLiteral("DOC-0|")}));
    EXPECT_EQ(marks(), QStringLiteral("0"));
}

TEST_F(LedgerPanels, LostFundsAskTheSupervisorQuestionOnlyBeforeTheDueDate)
{
    hub().ListaDireitos << QStringLiteral("cprverperdido") << QStringLiteral("cpralterarperdido");
    row("2", day(1), "80", "DOC-1");  // due after the working date
    row("2", day(0), "60", "DOC-2");
    QPointer<TCprContas> s = open("Receber");
    auto send = [&](const char* documento, std::initializer_list<const char*> answers) {
        // Makes the wanted row current, since the verb acts on the current one.
        s->dados().RecPag.locate(QStringLiteral("Documento"), {QLatin1String(documento)});
        BoxAnswers boxes(answers);
        verb(s, "Perdido");
        return boxes.texts;
    };
    const QStringList early = send("DOC-1", {"SIM", "SIM"});
    // Stops here if the number of boxes is wrong, since both are read by index next.
    ASSERT_EQ(early.size(), 2);
    EXPECT_TRUE(early[0].startsWith(QStringLiteral("ana, não tem sentido enviar para fundos perdidos")));
    EXPECT_EQ(early[1], QStringLiteral("ana, Deseja Enviar Este Evento para Contas não Recebidas ?"));
    EXPECT_EQ(send("DOC-2", {"SIM"}), QStringList{QStringLiteral("ana, Deseja Enviar Este Evento para Contas não Recebidas ?")});
    EXPECT_EQ(rows(QStringLiteral("select tipo from recpag order by recno")), QStringList({QStringLiteral("8"), QStringLiteral("8")}));
    // The audit line is found by its content and must be there exactly once for DOC-2, with the
    // amount of 60,00.
    EXPECT_EQ(audit(QStringLiteral("Fundos Perdidos Envio")).filter(QStringLiteral("Cliente=BETA Valor=60,00")).size(), 1);

    // The two rows are now of type 8, so they are listed in this mode. The same screen changes
    // over to it.
    ASSERT_TRUE(s->abrirModo(QStringLiteral("Perdido")));
    s->dados().RecPag.locate(QStringLiteral("Documento"), {QStringLiteral("DOC-2")});
    {
        BoxAnswers boxes({"SIM"});
        verb(s, "AtivarPerdido");
    }
    // The first of the list, due today, comes back open.
    EXPECT_EQ(rows(QStringLiteral("select tipo from recpag order by recno")), QStringList({QStringLiteral("8"), QStringLiteral("2")}));
    s->close();
}

TEST_F(LedgerPanels, DifferenceOfAShortPaymentStaysPayable)
{
    // With this option on, saving a payment that differs from the expected amount opens the
    // difference panel.
    hub().ListaConfigRede = {QStringLiteral("obrigatoriolancardiferenca")};
    row("1", day(0), "100", "NF-77");
    QPointer<TCprContas> s = open("Pagar");
    QTableView* g = grid(s);
    typeCell(g, 0, column(g, "DataPagamento"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    // 90 paid of 100 leaves 10, the amount of the new row expected at the end.
    typeCell(g, 0, column(g, "ValorReal"), QStringLiteral("90"));
    verb(s, "Gravar");
    // When the panel does not open, the texts of the boxes shown are printed, as one of them
    // usually tells why the save stopped.
    ASSERT_EQ(s->openPanel(), child<QFrame>(s, "Pndiferenca")) << qPrintable(boxTexts().join(u'|'));
    EXPECT_TRUE(child<QRadioButton>(s, "DfPagar")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(s, "DfReceber")->isEnabled());
    // Its Esc abandons the entry and keeps the row being typed.
    {
        BoxAnswers boxes({"OK"});
        press(child(s, "SaidaDiferenca"));
        EXPECT_EQ(boxes.texts,
                  QStringList{QStringLiteral("O Lançamento da Diferença foi abortado, o evento não foi realizado, Verifique !!!")});
    }
    // Still in edit, so Gravar can be pressed again without typing the payment anew.
    EXPECT_EQ(s->dados().RecPag.state(), db::DatasetState::Edit);
    verb(s, "Gravar");
    ASSERT_EQ(s->openPanel(), child<QFrame>(s, "Pndiferenca"));
    type(child<QLineEdit>(s, "DfDataVencimento"), QStringLiteral("10042024"));
    press(child(s, "SigaDiferenca"));
    EXPECT_EQ(s->openPanel(), nullptr);
    // The paid row keeps its expected 100 beside the 90. The rest becomes a new open payable with
    // -D added to the document and the due date typed in the panel.
    EXPECT_EQ(rows(QStringLiteral("select documento,tipo,valorprevisto,valorreal,datavencimento,historico from recpag order by recno")),
              QStringList({QStringLiteral("NF-77|3|100|90|") + shown(0) + QStringLiteral("|compra"),
                           QStringLiteral("NF-77-D|1|10||10/04/24|Lançamento Automático de Diferença")}));
    s->close();
}

TEST_F(LedgerPanels, OverPaymentSentToPaidKeepsWhatWasTypedWithIt)
{
    hub().ListaConfigRede = {QStringLiteral("obrigatoriolancardiferenca")};
    run(QStringLiteral("insert into conta (clienteconta) values ('BANCO X')"));
    row("1", day(0), "100", "NF-78");
    // The account and the cheque number are emptied so that the ones found at the end can only be
    // those typed on the screen.
    run(QStringLiteral("update recpag set clienteconta='',numerodocumento=''"));
    QPointer<TCprContas> s = open("Pagar");
    QTableView* g = grid(s);
    // Reconciled by a double click (paid today at its value), then paid 110 into BANCO X.
    const QPoint at = g->visualRect(g->model()->index(0, column(g, "Conciliado"))).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
    typeCell(g, 0, column(g, "ValorReal"), QStringLiteral("110"));
    // Each field is finished with Enter before the next, and all three are filled while the row is
    // still unsaved; the panel that opens on saving must not lose them.
    for (const auto& [name, text] : {std::pair{"EContaCorrente", "BANCO X"}, {"EHistorico", "compra com juros"}, {"ECheque", "777"}}) {
        QLineEdit* e = child<QLineEdit>(s, name);
        type(e, QString::fromUtf8(text));
        QTest::keyClick(e, Qt::Key_Return);
    }
    verb(s, "Gravar");
    ASSERT_EQ(s->openPanel(), child<QFrame>(s, "Pndiferenca")) << qPrintable(boxTexts().join(u'|'));
    EXPECT_TRUE(child<QRadioButton>(s, "DfPago")->isChecked());
    // The plan typed here is also the start of the history of the 10,00 row below.
    QTest::keyClicks(child<QComboBox>(s, "DfSecundario"), QStringLiteral("JUROS"));
    press(child(s, "SigaDiferenca"));
    EXPECT_EQ(s->openPanel(), nullptr);
    // The entry becomes the payment of 110 with what was typed on it. Its two parts, 100 for the
    // original value and 10 for the difference, add up to 110; they take over the account but
    // neither the cheque number nor the reconciled state.
    EXPECT_EQ(rows(QStringLiteral("select documento,tipo,tipolancamento,valorreal,clienteconta,conciliado,ifnull(numerodocumento,''),"
                                  "historico from recpag order by recno")),
              QStringList({QStringLiteral("NF-78|3|DISTRIBUIDOR|110|BANCO X|SIM|777|compra com juros"),
                           QStringLiteral("NF-78-D|3|DISTRIBUIDO|100|BANCO X|NÃO||compra com juros ( Diferença Valor Original )"),
                           QStringLiteral("NF-78-D|3|DISTRIBUIDO|10|BANCO X|NÃO||JUROS Lanç. Autom. de Diferença ")}));
    s->close();
}

// After a cheque the list shows it and the rows it paid: marked again for a
// second cheque they are refused, named, and nothing is written.
TEST_F(LedgerPanels, AChequeAndTheRowsItPaidAreNotPaidAgain)
{
    for (const auto& [expected, documento] : {std::pair{"100", "NF-1"}, {"50", "NF-2"}, {"30", "NF-3"}})
        row("1", QStringLiteral("2024-03-20"), expected, documento);
    QPointer<TCprContas> s = open("Pagar");
    QTableView* g = grid(s);
    const int documento = column(g, "Documento");
    // Finds the row by its document at each call, because the cheque adds a row to the list and a
    // position noted earlier might belong to another entry.
    auto doubleClick = [&](const char* name) {
        for (int r = 0; r < g->model()->rowCount(); ++r)
            if (g->model()->index(r, documento).data().toString() == QLatin1String(name)) {
                const QPoint at = g->visualRect(g->model()->index(r, documento)).center();
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
                return;
            }
        ADD_FAILURE() << name << " is not listed";
    };
    // Two marked rows lead to PnCheque, the panel for several entries; with none marked the same
    // verb opens PnEmitirCheque, as the single cheque test shows.
    doubleClick("NF-1");
    doubleClick("NF-2");
    verb(s, "Cheque");
    ASSERT_EQ(s->openPanel(), child<QFrame>(s, "PnCheque"));
    type(child<QLineEdit>(s, "ChequeCartao"), QStringLiteral("000777"));
    QTest::keyClicks(child<QComboBox>(s, "ChequeFormaPagamento"), QStringLiteral("CHEQUE"));
    QTest::keyClicks(child<QComboBox>(s, "ChequeConta"), QStringLiteral("CAIXA"));
    // A blank or mistyped date of payment stops the cheque: its rows would
    // stand paid on no date. Nothing is written, the panel stays.
    QLineEdit* date = child<QLineEdit>(s, "ChequeDataPagamento");
    // The date offered by the panel is kept so that it can be typed back after the two bad ones.
    const QString today = date->text();
    for (const QString& typed : {QString(), QStringLiteral("99/99/9999")}) {
        SCOPED_TRACE(typed.toStdString());
        BoxAnswers boxes({"OK"});
        type(date, typed);
        press(child(s, "SigaCheque"));
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("ana a Data do Pagamento está Incorreta, por favor Verifique.")});
        EXPECT_EQ(s->openPanel(), child<QFrame>(s, "PnCheque"));
    }
    EXPECT_EQ(count("tipo='3'"), QStringLiteral("0"));
    type(date, today);
    press(child(s, "SigaCheque"));
    ASSERT_EQ(s->openPanel(), nullptr) << qPrintable(boxTexts().join(u'|'));
    // The cheque's document is made by the program, so it is read from the table by its DC- prefix
    // and used below to mark the row and build the expected message.
    const QString cheque = value(QStringLiteral("select documento from recpag where documento like 'DC-%'"));
    ASSERT_FALSE(cheque.isEmpty());
    // A picture of each row after the first cheque, joined in one string, to prove later that the
    // refusal changed nothing.
    const QString before = rows(QStringLiteral("select tipo,valorreal,tipolancamento,numerodocumento from recpag order by recno")).join(u';');

    doubleClick(cheque.toUtf8().constData());
    {
        BoxAnswers boxes({"SIM"});  // NF-1 is distributed now: asked before it is marked
        doubleClick("NF-1");
    }
    // NF-3 is still open and could be paid, yet the cheque is refused as a whole; the message
    // names only the two entries that stand in the way.
    doubleClick("NF-3");
    {
        BoxAnswers boxes({"OK"});
        verb(s, "Cheque");
        // Both places %1 receive the cheque's document. Its amount is 100,00 + 50,00 = 150,00.
        EXPECT_EQ(boxes.texts,
                  QStringList{QStringLiteral("ana, o cheque só paga contas em aberto, e estes eventos marcados não estão: NF-1 de 100,00 "
                                             "(já pago pelo %1), %1 de 150,00 (é um pagamento já lançado). Desmarque-os na lista "
                                             "com um duplo clique e emita o cheque de novo.")
                                  .arg(cheque)});
    }
    EXPECT_EQ(s->openPanel(), nullptr);
    EXPECT_EQ(rows(QStringLiteral("select tipo,valorreal,tipolancamento,numerodocumento from recpag order by recno")).join(u';'), before);
    s->close();
}

TEST_F(LedgerPanels, SingleChequeChecksItsNumberAndLeavesNoMarksBehind)
{
    row("1", QStringLiteral("2024-03-20"), "1234.56", "NF-1");
    QPointer<TCprContas> s = open("Pagar");
    verb(s, "Cheque");
    ASSERT_EQ(s->openPanel(), child<QFrame>(s, "PnEmitirCheque"));
    // The amount is shown in the local form between asterisks: 1234.56 becomes 1.234,56.
    EXPECT_EQ(child<QLabel>(s, "ValorCheque")->text(), QStringLiteral("* 1.234,56 *"));
    EXPECT_EQ(marks(), QStringLiteral("1")) << "the list is marked for the cheque's copy";
    press(child(s, "SaidaEmitirCheque"));
    EXPECT_EQ(s->openPanel(), nullptr);
    EXPECT_EQ(marks(), QStringLiteral("0")) << "and unmarked when its panel closes";
    EXPECT_EQ(count("tipo='3'"), QStringLiteral("0")) << "a single cheque writes nothing";

    // A point is not part of a cheque number, so 12.3 is refused, whereas the 00123 from row() was
    // accepted above.
    run(QStringLiteral("update recpag set numerodocumento='12.3'"));
    // The table was changed behind the screen, so the list is read again before the verb looks at
    // the row.
    s->RefreshClick();
    {
        BoxAnswers boxes({"OK"});
        verb(s, "Cheque");
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("O Número do Cheque está Incorreto, Verifique.")});
    }
    EXPECT_EQ(s->openPanel(), nullptr);
    s->close();
}

TEST_F(LedgerPanels, CommissionOfAReceivable)
{
    // The right to include commissions is not among those of SetUp() and is added before the
    // screen opens.
    hub().ListaDireitos << QStringLiteral("cprincluircomissaopagar");
    row("2", QStringLiteral("2024-03-20"), "1500", "VN-5/24");
    QPointer<TCprContas> s = open("Receber");
    verb(s, "Comissao");
    ASSERT_EQ(s->openPanel(), child<QFrame>(s, "PnComissao"));
    EXPECT_EQ(child<QLineEdit>(s, "ValorBase")->text(), QStringLiteral("1.500,00"));
    // The amount is worked out as the percentage is typed: 3 % of 1.500,00 is 45,00, with no
    // button pressed in between.
    type(child<QLineEdit>(s, "Percentual"), QStringLiteral("3"));
    EXPECT_EQ(child<QLineEdit>(s, "DBEdit7")->text(), QStringLiteral("45,00"));
    // The plan is left out on purpose among these fields, so that the first attempt is refused for
    // it alone.
    child<QComboBox>(s, "CbVendedor")->setCurrentText(QStringLiteral("RUI"));
    child<QComboBox>(s, "DblPrincipal")->setCurrentText(QStringLiteral("VENDAS"));
    child<QComboBox>(s, "DblForma")->setCurrentText(QStringLiteral("DINHEIRO"));
    {
        BoxAnswers boxes({"OK"});
        press(child(s, "SigaComissao"));
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("ana, Plano de Contas em Branco !!!")});
        // The refusal also puts the cursor in the field to be filled, so the user can type at
        // once.
        EXPECT_EQ(s->focusWidget(), child<QComboBox>(s, "DblSecundario"));
    }
    child<QComboBox>(s, "DblSecundario")->setCurrentText(QStringLiteral("COMISSOES"));
    child<QComboBox>(s, "DBlConta")->setCurrentText(QStringLiteral("CAIXA"));
    {
        // The question is answered NAO, yet the row checked below is there and the panel has
        // closed: this answer does not undo the commission.
        BoxAnswers boxes({"NAO"});
        press(child(s, "SigaComissao"));
        EXPECT_EQ(boxes.texts.size(), 1);
    }
    // The commission is an open entry of type 5 in the seller's name, with nothing paid yet and
    // under the document of the receivable it came from.
    EXPECT_EQ(rows(QStringLiteral("select tipo,cliente,valorprevisto,valorreal,documento from recpag where tipo='5'")),
              QStringList{QStringLiteral("5|RUI|45|0|VN-5/24")});
    EXPECT_EQ(s->openPanel(), nullptr);
    s->close();
}

} // namespace
