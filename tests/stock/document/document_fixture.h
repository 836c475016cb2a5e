/*
 * Each test starts from emptied tables and a hub whose settings, rights and message script are set
 * afresh, and builds its own data through SQL before it opens the screen. Rows go straight into
 * the server's tables, so a screen already open has to reopen its list to see later changes.
 * Controls are found by object name, and the screen's own buttons and fields are then clicked or
 * typed into. Results are read from three places: the screen's document module, its widgets and
 * the tables. The screen belongs to the fixture and is destroyed after each test.
 */
#pragma once
// A hub on the test server with the document tables and the document
// screen, driven headless by keys and clicks.
#include "fixtures.h"
#include "hubtest.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "shell/menu/screens.h"
#include "stock/movement/screen/batches.h"
#include "stock/movement/screen/conversion.h"
#include "stock/movement/screen/estoquesaida.h"
#include "stock/movement/screen/kinds.h"
#include "stock/movement/screen/serials.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace document_test {

using namespace Qt::StringLiterals;
using stock::Kind;
using stock::internal::TEstoqueSaida;
using testing_support::lastMessage;
using testing_support::messages;

// The batch, serial and conversion panels of a screen.
inline stock::internal::BatchPanel& batchPanelOf(TEstoqueSaida& s) { return *stock::internal::featureOf<stock::internal::BatchPanel>(s); }
inline stock::internal::SerialPanel& serialPanelOf(TEstoqueSaida& s) { return *stock::internal::featureOf<stock::internal::SerialPanel>(s); }
inline stock::internal::DocumentConversion& conversionOf(TEstoqueSaida& s) { return *stock::internal::featureOf<stock::internal::DocumentConversion>(s); }

// The screen's controls, reached by their object names as a user's test
// does; a name that more than one control carries fails the test.
template <typename T = QWidget>
T* named(const TEstoqueSaida& s, const QString& name)
{
    // The search is recursive, so a control nested deep in a panel is found as well as a direct
    // child.
    const QList<T*> found = s.findChildren<T*>(name);
    if (found.size() > 1)
        ADD_FAILURE() << found.size() << " controls are called " << qPrintable(name);
    // On an empty list this gives a null pointer and adds no failure, so a caller that needs the
    // control must check it.
    return found.value(0);
}
inline QTableView* listGrid(const TEstoqueSaida& s) { return named<QTableView>(s, u"DbgVenda"_s); }
inline QTableView* linesGrid(const TEstoqueSaida& s) { return named<QTableView>(s, u"DbgVendaDetalhe"_s); }
inline QTableView* ledgerGrid(const TEstoqueSaida& s) { return named<QTableView>(s, u"DbgRecPag"_s); }
// The grid itself must exist, because its model is read without a check; a model of another type
// gives null.
inline ui::QueryGridModel* modelOf(const QTableView* grid) { return qobject_cast<ui::QueryGridModel*>(grid->model()); }
inline ui::QueryGridModel* listModel(const TEstoqueSaida& s) { return modelOf(listGrid(s)); }
inline ui::QueryGridModel* linesModel(const TEstoqueSaida& s) { return modelOf(linesGrid(s)); }
inline ui::QueryGridModel* ledgerModel(const TEstoqueSaida& s) { return modelOf(ledgerGrid(s)); }
inline QPushButton* buttonOf(const TEstoqueSaida& s, const QString& name) { return named<QPushButton>(s, name); }
inline QRadioButton* kindButton(const TEstoqueSaida& s, Kind kind)
{
    return named<QRadioButton>(s, QString::fromLatin1(stock::internal::kindRow(kind).button));
}
// The totals strip's fields (DbFrete, DescontoTotal, TotalGeral ...) and the
// filter panel with its fields.
inline QLineEdit* totalEdit(const TEstoqueSaida& s, const QString& name) { return named<QLineEdit>(s, name); }
inline QFrame* filterPanel(const TEstoqueSaida& s) { return named<QFrame>(s, u"PnFiltro"_s); }
inline QLineEdit* filterEdit(const TEstoqueSaida& s, const QString& name)
{
    QLineEdit* e = named<QLineEdit>(s, name);
    // A field of the same name outside the filter panel counts as not found. The panel is
    // dereferenced unchecked once a field is found, so it must exist under its name.
    return e && filterPanel(s)->isAncestorOf(e) ? e : nullptr;
}

// The suite opens each of these once, and all but configgr are emptied before each test. A table
// added here therefore loses its rows on every run.
inline const QStringList kTables = {u"venda"_s,   u"vendadet"_s, u"os"_s,       u"osdet"_s,   u"movihst"_s, u"dethst"_s,
                                    u"oshst"_s,   u"osdethst"_s, u"recpag"_s,   u"hstconta"_s, u"seriecp"_s, u"clipot"_s,
                                    u"validade"_s, u"vendedor"_s, u"revenda"_s, u"natureza"_s, u"estoque"_s, u"cliente"_s,
                                    u"fornec"_s,  u"kitprima"_s, u"configgr"_s};

// Suite setup creates the hub and opens the tables once; SetUp and TearDown then run around each
// test. Derived fixtures that override these must call the base versions first, since rights and
// rows are reset here.
class DocumentTest : public testing_support::HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(u"doc"_s);
        for (const QString& t : kTables) {
            db::Query q;
            // With limit 0 no rows are fetched, so this checks only that the table can be opened.
            // A failure ends the suite setup at that table.
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from "_s + t + u" limit 0"_s, false)) << qPrintable(t);
        }
    }

    void SetUp() override
    {
        for (const QString& t : kTables)
            if (t != u"configgr"_s)
                exec(u"delete from "_s + t);
        // The configuration row is kept, and only the three columns that a test could inherit are
        // put back to null.
        exec(u"update configgr set TipoOrdenacao=null, TipoImpressao=null, TipoConversao=null"_s);
        shell::HubContext& h = hub();
        for (const auto& [name, value] : std::initializer_list<std::pair<QString, QString>>{
                 {u"ApelidoUsuario"_s, u"JOAO"_s}, {u"MultiEmpresa"_s, u"N"_s}, {u"DataDisplay"_s, u"14/12/2026"_s},
                 {u"GlobalMoeda"_s, u"R$"_s}, {u"ImpressoraFiscal"_s, QString()}, {u"VersaoEspecial"_s, QString()},
                 {u"NomeModulo"_s, u"ZIVARA"_s}, {u"Decimais"_s, u"2"_s}, {u"EmpresaPadrao"_s, u"LOJA"_s}})
            h.setSetting(name, value);
        h.ListaConfigRede.clear();
        // The list is assigned, not extended, so rights that one test appended do not reach the
        // next. Add further rights after this has run.
        h.ListaDireitos = {u"vendaver"_s, u"orcamentover"_s, u"compraver"_s, u"vendaretroativo"_s, u"movimentooutrosver"_s,
                           u"vendaincluir"_s, u"vendaalterar"_s, u"vendamudaantigo"_s, u"orcamentoincluir"_s};
        // Message boxes are answered from a script, since nobody is there to close them; clearing
        // it drops answers and messages left by the previous test.
        ui::MessageBoxScript::setActive(true);
        ui::MessageBoxScript::clear();
        shell::Screens::modalStandIns() = false;
        shell::Screens::standInsShown().clear();
    }
    void TearDown() override
    {
        // The screen goes first, while the hub it was built on still exists.
        screen.reset();
        // Objects released with deleteLater are normally freed by an event loop, which does not
        // run between tests. Sending the deferred deletions here frees them before the next test
        // starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::MessageBoxScript::clear();
    }

    static void exec(const QString& sql)
    {
        // A fatal assertion in a helper leaves only the helper: the test is marked failed but goes
        // on with its next statement.
        ASSERT_TRUE(hub().ZivaraRede.execute(sql).ok) << qPrintable(sql + u' ' + hub().ZivaraRede.lastErrorText());
    }
    static QString value(const QString& sql)
    {
        db::Query q(&hub().ZivaraRede);
        if (!q.open(sql) || q.isEmpty())
            return u"<none>"_s;
        return q.field(0).asString();
    }
    // A document header: number, kind code and date (yyyy-mm-dd), then
    // "column=value" pairs in SQL.
    static void document(const QString& number, const QString& tipo, const QString& date, const QStringList& more = {},
                         const QString& table = u"venda"_s)
    {
        // The counter runs on through the whole test program, so record numbers do not repeat, but
        // they do not start at 1 in each test either.
        static int recno = 0;
        QStringList columns{u"recno"_s, u"numero"_s, u"tipo"_s, u"data"_s, u"empresa"_s, u"cliente"_s, u"operador"_s};
        QStringList values{QString::number(++recno), db::quote(number), db::quote(tipo), db::quote(date), u"'LOJA'"_s,
                           u"'CLIENTE A'"_s, u"'JOAO'"_s};
        // Values are raw SQL, so text needs its own quotes: "nf='123'" gives the column nf and the
        // value '123'. Only the first equals sign divides the pair; later ones stay in the value.
        for (const QString& m : more) {
            const QString column = m.section(u'=', 0, 0);
            const qsizetype at = columns.indexOf(column);
            // Naming a default column, such as cliente, replaces its value. Appending it would
            // name the column twice and the insert would be refused. The match is case-sensitive.
            if (at >= 0)
                values[at] = m.section(u'=', 1);
            else {
                columns << column;
                values << m.section(u'=', 1);
            }
        }
        exec(u"insert into "_s + table + u" ("_s + columns.join(u',') + u") values ("_s + values.join(u',') + u')');
    }
    static void line(const QString& number, const QString& code, const QStringList& more = {}, const QString& table = u"vendadet"_s)
    {
        static int recno = 0;
        QStringList columns{u"recno"_s, u"numero"_s, u"empresa"_s, u"codigo"_s, u"descricao"_s, u"qtde"_s, u"precovenda"_s, u"total"_s};
        QStringList values{QString::number(++recno), db::quote(number), u"'LOJA'"_s, db::quote(code),
                           db::quote(u"PRODUTO "_s + code), u"1"_s, u"10"_s, u"10"_s};
        // Unlike in document(), pairs are only appended here, so the default columns (qtde 1,
        // precovenda 10, total 10 and the others above) cannot be replaced through them.
        for (const QString& m : more) {
            columns << m.section(u'=', 0, 0);
            values << m.section(u'=', 1);
        }
        exec(u"insert into "_s + table + u" ("_s + columns.join(u',') + u") values ("_s + values.join(u',') + u')');
    }

    // The screen as the menu opens it (not shown maximised: the test
    // display is small).
    TEstoqueSaida& open()
    {
        // A second call builds the new screen before the assignment destroys the old one, so
        // references to the old screen become invalid.
        screen = std::make_unique<TEstoqueSaida>(hub());
        screen->FormShow();
        screen->resize(1024, 740);
        screen->show();
        screen->activateWindow();
        // Focus and key events depend on the window being active, so the wait comes before any
        // typing.
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
        return *screen;
    }
    // The numbers of the documents the list shows, in its order.
    QStringList listed() const
    {
        QStringList out;
        db::Query& v = screen->documentModule().Venda();
        // Records count from 1, not 0. The loop moves the module's own cursor, and the first
        // record is current afterwards, so a test that needs another record must locate it again.
        for (int r = 1; r <= v.recordCount(); ++r) {
            v.moveTo(r);
            out << v.textOf(u"NUMERO"_s);
        }
        if (!v.isEmpty())
            v.moveTo(1);
        return out;
    }
    // Whether the screen shows a button or panel (the test screen may not
    // show it on the display: the screen's own choice counts).
    bool shown(const QString& name) const
    {
        QWidget* w = named(*screen, name);
        // isHidden reports the widget's own flag, where isVisible would also need every parent to
        // be shown. A control inside a hidden panel can therefore still count as shown.
        return w && !w->isHidden();
    }
    // Clicks a button of the screen's bars or of a feature's panel.
    void click(const QString& button)
    {
        QPushButton* b = buttonOf(*screen, button);
        ASSERT_TRUE(b) << qPrintable(button);
        // A disabled button ignores click(), so nothing happens and no failure is raised here.
        b->click();
    }
    void choose(Kind kind) { kindButton(*screen, kind)->click(); }
    // Types into a filter field.
    void filter(const QString& field, const QString& text)
    {
        QLineEdit* e = filterEdit(*screen, field);
        ASSERT_TRUE(e) << qPrintable(field);
        e->setFocus();
        // Selecting the old text first makes the typed keys replace it instead of adding to it.
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    // The list's current cell on a column.
    void selectListColumn(const QString& field)
    {
        QTableView* grid = listGrid(*screen);
        const ui::QueryGridModel* model = modelOf(grid);
        grid->setFocus();
        // Record numbers start at 1 and model rows at 0, so record 3 is row 2. The lower bound of
        // 0 keeps the row from going negative when the record number is 0.
        grid->setCurrentIndex(model->index(std::max(0, screen->documentModule().Venda().recNo() - 1), model->columnOf(field)));
    }

    // Null until open() is called; the helpers above dereference it unchecked.
    std::unique_ptr<TEstoqueSaida> screen;
};

}  // namespace document_test
