// The F3 look-up window and the drop-down look-up list, driven by keys on
// small tables of their own.
#include "boxanswers.h"
#include "fixtures.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/dialogs/f3combo.h"
#include "shell/dialogs/f3sql.h"
#include "waitfor.h"
#include <QApplication>
#include <QDialog>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace shell;

namespace {

// Drives two look-up windows with simulated keys against a small table of names and checks what is
// listed and what lands in the target. The modal F3 window returns to its caller only once closed,
// so its tests arm a whenShown callback first and then call openF3; the callback types, copies
// what it sees into locals and closes the window, and the checks follow. The drop-down list stays
// open after its call, so its tests type into it directly and watch a QPointer go null when it is
// gone. Both suites share the static hub and the rows made in SetUpTestSuite, so the expected
// counts depend on those rows.
class Lookups : public ::testing::Test {
protected:
    static TestHub* hub;

    // The drop-down suite inherits this function, so googletest runs it once for each suite and
    // the tables are built again on that suite's own hub.
    static void SetUpTestSuite()
    {
        hub = new TestHub(QStringLiteral("f3"), false);
        const QString db = (*hub).folder().base();
        ASSERT_TRUE(serverExec(QStringLiteral("create table %1.f3cli (codigo int, nome varchar(40), cidade varchar(30))").arg(db)));
        QStringList rows;
        // Zero padding makes text order equal number order, AB001 to AB120. Odd numbers get city X
        // and even ones Y, 60 of each, and the row counts below rest on that split.
        for (int i = 1; i <= 120; ++i)
            rows << QStringLiteral("(%1,'AB%2','%3')").arg(i).arg(i, 3, 10, QLatin1Char('0')).arg(i % 2 ? "X" : "Y");
        // These eight names bring the table to 128 rows and differ from each other by one special
        // character, such as A%Z1, A_Z1 and AXZ1, so a wildcard that is not escaped would list a
        // neighbour too. The doubled quote is SQL escaping: the stored name is O'BRIEN.
        for (const char* name : {"ABC", "A%Z1", "A_Z1", "AXZ1", "AX%1", "O''BRIEN", "OXBRIEN", "ZE"})
            rows << QStringLiteral("(0,'%1','W')").arg(QLatin1String(name));
        // The rows are joined on after arg(db) has run. Were arg applied to the whole statement,
        // the %1 inside the name AX%1 would be replaced by the database name.
        ASSERT_TRUE(serverExec(QStringLiteral("insert into %1.f3cli values ").arg(db) + rows.join(QLatin1Char(','))));
        ASSERT_TRUE(serverExec(QStringLiteral("create table %1.f3vazio (nome varchar(20))").arg(db)));
    }
    static void TearDownTestSuite()
    {
        delete hub;
        // Cleared so that the pointer does not dangle between the two suites.
        hub = nullptr;
    }
    // Drops boxes recorded by an earlier test, so that a count of shown boxes covers the current
    // test only.
    void SetUp() override { ui::MessageBoxScript::clear(); }

    // The names the open F3 window lists.
    static QStringList listed(const QString& column = QStringLiteral("nome"))
    {
        QStringList names;
        // Reads the global window pointer, which is null once the window has closed, so this may
        // be called only from inside a whenShown callback.
        const ui::QueryGridModel* m = F3AjudaSql->DsQuery;
        for (int r = 0; r < m->rowCount(); ++r)
            names << m->text(r, m->columnOf(column));
        return names;
    }
    // Blocks until the window closes. A callback that closes it must be armed beforehand, or the
    // call would wait for a user.
    static void openF3(QLineEdit* target, const QString& where = QString(), const FieldTarget& field = {})
    {
        OpenF3Lookup(**hub, QStringLiteral("F3CLI"), QStringLiteral("ZivaraRede"), QStringLiteral("nome"),
                     QStringLiteral("cidade"), QString(), QStringLiteral("Clientes"), 60, 40, 0, 400, field,
                     QStringLiteral("nome"), where, target, QString(), true);
    }
};
TestHub* Lookups::hub = nullptr;

TEST_F(Lookups, TypedPrefixListsFiftyAtMostAndEnterWritesTheChosenRow)
{
    QLineEdit target;
    QStringList shown;
    int firstList = 0;
    whenShown([&] {
        // An ASSERT inside a lambda leaves only the lambda. The test body goes on, and the size
        // check on the copied names then fails.
        ASSERT_NE(F3AjudaSql, nullptr);
        firstList = F3AjudaSql->DsQuery->rowCount();
        QTest::keyClicks(F3AjudaSql->EditF2, QStringLiteral("ab"));
        EXPECT_EQ(F3AjudaSql->EditF2->text(), QStringLiteral("AB"));
        shown = listed();
        // The first Down moves from the box into the grid, on its first row; the next one, sent to
        // the grid, reaches the second row, which is why AB002 is the expected choice and not
        // AB001.
        QTest::keyClick(F3AjudaSql->EditF2, Qt::Key_Down);
        QTest::keyClick(F3AjudaSql->DbgF3, Qt::Key_Down);
        QTest::keyClick(F3AjudaSql->DbgF3, Qt::Key_Return);
    });
    openF3(&target);
    EXPECT_EQ(firstList, 50);
    // 121 names begin with AB, the 120 numbered ones and ABC, so exactly 50 shows the limit at
    // work on a typed search as well as on the opening list.
    ASSERT_EQ(shown.size(), 50);
    for (const QString& n : shown)
        EXPECT_TRUE(n.startsWith(QLatin1String("AB"))) << n.toStdString();
    EXPECT_EQ(shown.first(), QStringLiteral("AB001"));
    EXPECT_EQ(target.text(), QStringLiteral("AB002"));
    EXPECT_EQ(F3AjudaSql, nullptr);
}

TEST_F(Lookups, EscChangesNothingAndAFieldTargetTakesTheChoice)
{
    QLineEdit target(QStringLiteral("ZE"));
    QString prefilled;
    whenShown([&] {
        prefilled = F3AjudaSql->EditF2->text();
        QTest::keyClicks(F3AjudaSql->EditF2, QStringLiteral("ab0"));
        QTest::keyClick(F3AjudaSql->EditF2, Qt::Key_Escape);
    });
    openF3(&target);
    EXPECT_EQ(prefilled, QStringLiteral("ZE"));
    EXPECT_EQ(target.text(), QStringLiteral("ZE"));

    db::Query customer(&(*hub)->ZivaraRede);
    ASSERT_TRUE(customer.open(QStringLiteral("select * from f3cli where codigo=7")));
    customer.edit();
    whenShown([&] {
        QTest::keyClicks(F3AjudaSql->EditF2, QStringLiteral("axz"));
        QTest::keyClick(F3AjudaSql->EditF2, Qt::Key_Return);
    });
    // There is no control here, so the choice goes to a dataset field. The name found is written
    // to cidade, a column other than the one searched, and the dataset was put in edit beforehand.
    openF3(nullptr, QString(), FieldTarget{&customer, QStringLiteral("cidade")});
    EXPECT_EQ(customer.fieldByName(QStringLiteral("cidade")).asString(), QStringLiteral("AXZ1"));

    // "&Aceite" (Ctrl+A) takes the typed text as it stands.
    whenShown([&] {
        QTest::keyClicks(F3AjudaSql->EditF2, QStringLiteral("novo"));
        QTest::keyClick(F3AjudaSql->EditF2, Qt::Key_A, Qt::ControlModifier);
    });
    openF3(&target);
    // The box opened holding ZE from the target, so NOVO rather than ZENOVO also shows that typing
    // replaces the prefilled text. No row has this name, yet it is accepted.
    EXPECT_EQ(target.text(), QStringLiteral("NOVO"));
}

TEST_F(Lookups, AnEmptyTableSaysSoAndTheWindowStaysOpen)
{
    QLineEdit target(QStringLiteral("x"));
    bool stillOpen = false;
    whenShown(
        [&] {
            // Read inside the callback because the window is gone by the time the call returns.
            // Focus in the box shows that the window is still usable after the message.
            stillOpen = F3AjudaSql && F3AjudaSql->isVisible() && F3AjudaSql->EditF2->hasFocus();
            QTest::keyClick(F3AjudaSql->EditF2, Qt::Key_Escape);
        },
        100);
    OpenF3Lookup(**hub, QStringLiteral("f3vazio"), QStringLiteral("rede"), QStringLiteral("nome"), QString(), QString(),
                 QStringLiteral("Vazio"), 110, 0, 0, 300, {}, QStringLiteral("nome"), QString(), &target, QString(), true);
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    const ui::ShownMessageBox& box = ui::MessageBoxScript::shown()[0];
    EXPECT_EQ(box.text, QStringLiteral("Não existem Itens neste arquivo para selecionar, é necessário que primeiro você cadastre os dados nele."));
    EXPECT_EQ(box.caption, QStringLiteral("Atenção"));
    EXPECT_EQ(box.kind, QStringLiteral("ERRO"));
    EXPECT_EQ(box.colour, ui::clYellow);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(target.text(), QStringLiteral("x"));
}

TEST_F(Lookups, QuotePercentAndUnderscoreAreTakenLiterally)
{
    struct Case {
        const char* typed;
        QStringList expected;
    };
    // Taken as wildcards, a% would list every name starting with A, and ax% would list AXZ1 beside
    // AX%1. A raw quote would break the statement, and OXBRIEN would appear if the quote were
    // swapped for a one-character wildcard. No name holds a backslash, so that case expects an
    // empty list.
    const Case cases[] = {
        {"a%", {QStringLiteral("A%Z1")}},
        {"a_", {QStringLiteral("A_Z1")}},
        {"o'", {QStringLiteral("O'BRIEN")}},
        {"ax%", {QStringLiteral("AX%1")}},
        {"a\\", {}},
    };
    for (const Case& c : cases) {
        QLineEdit target;
        QStringList shown;
        bool opened = false;
        whenShown([&] {
            QTest::keyClicks(F3AjudaSql->EditF2, QString::fromUtf8(c.typed));
            shown = listed();
            // A failed query also lists nothing, so without this check the backslash case would
            // pass on an SQL error.
            opened = F3AjudaSql->Query.isOpen();
            QTest::keyClick(F3AjudaSql->EditF2, Qt::Key_Escape);
        });
        openF3(&target);
        EXPECT_TRUE(opened) << c.typed;
        EXPECT_EQ(shown, c.expected) << c.typed;
    }
}

TEST_F(Lookups, CallerConditionsStayWholeUnderATypedSearch)
{
    // An or-condition of the caller and its own ordering.
    QLineEdit target;
    QStringList shown;
    whenShown([&] {
        QTest::keyClicks(F3AjudaSql->EditF2, QStringLiteral("ab00"));
        shown = listed();
        QTest::keyClick(F3AjudaSql->EditF2, Qt::Key_Escape);
    });
    // AND binds tighter than OR, so the typed prefix has to be joined to the caller's condition as
    // one unit. Otherwise rows of X or W outside the prefix AB00 would slip in. Of AB001 to AB009
    // only the odd ones are in X, listed downwards by the caller's own ordering.
    openF3(&target, QStringLiteral(" where cidade='X' or cidade='W' order by nome desc"));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("AB009"), QStringLiteral("AB007"), QStringLiteral("AB005"),
                                  QStringLiteral("AB003"), QStringLiteral("AB001")}));

    // Backspace on an empty box brings back the whole list of the caller's
    // condition; the second box lists every row by its own column.
    int afterBackspace = 0;
    int secondBox = 0;
    QString secondFirst;
    whenShown([&] {
        // Entering a box needs the window active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(F3AjudaSql));
        QTest::keyClicks(F3AjudaSql->EditF2, QStringLiteral("z"));
        // The first Backspace removes the Z and the second arrives at a box already empty, which
        // is the case under test.
        QTest::keyClick(F3AjudaSql->EditF2, Qt::Key_Backspace);
        QTest::keyClick(F3AjudaSql->EditF2, Qt::Key_Backspace);
        afterBackspace = F3AjudaSql->DsQuery->rowCount();
        QTest::keyClick(F3AjudaSql->EditF2, Qt::Key_Tab);
        secondBox = F3AjudaSql->DsQuery->rowCount();
        secondFirst = listed(QStringLiteral("cidade")).value(0);
        QTest::keyClick(F3AjudaSql->EditF2Aux, Qt::Key_Escape);
    });
    openF3(&target, QStringLiteral(" where cidade<>'Y'"));
    // The caller's condition leaves 68 rows, cut to the 50 of the first box.
    EXPECT_EQ(afterBackspace, 50);
    EXPECT_EQ(secondBox, 68);  // 60 of X and 8 of W, no limit
    EXPECT_EQ(secondFirst, QStringLiteral("W"));
}

// ------------------------------------------------------------------ drop-down list

class DropDown : public Lookups {
protected:
    // Opens the list and hands it back still open. The look-up call unwinds out of the guarded
    // block instead of returning, so the lines after it in a caller do not run. The QPointer turns
    // null when the list is destroyed, which is how the tests see it close.
    QPointer<TF3ComboSql> open(QLineEdit* target, bool listOnly, const FieldTarget& field = {})
    {
        bool after = false;
        const bool ended = ui::runGuarded([&] {
            OpenComboLookup(**hub, QStringLiteral("f3cli"), QStringLiteral("zivararede"), QStringLiteral("nome"), QString(), 200,
                            50, 80, 240, target, listOnly, field, nullptr);
            after = true;
        });
        EXPECT_FALSE(ended);  // the caller's handler stops at the call
        EXPECT_FALSE(after);
        return F3ComboSql;
    }
};

TEST_F(DropDown, ListLengthsAndTheTypedChoice)
{
    QLineEdit target;
    QPointer<TF3ComboSql> list = open(&target, true);
    ASSERT_TRUE(list);
    // The list opens with up to 100 of the 128 rows, while a typed prefix cuts at 50 of the 121
    // that match. AB11 then leaves AB110 to AB119, ten rows, and Enter takes the first.
    EXPECT_EQ(list->DsQuery->rowCount(), 100);
    QTest::keyClicks(list->EditF2, QStringLiteral("AB"));
    EXPECT_EQ(list->DsQuery->rowCount(), 50);
    QTest::keyClicks(list->EditF2, QStringLiteral("11"));
    EXPECT_EQ(list->DsQuery->rowCount(), 10);
    QTest::keyClick(list->EditF2, Qt::Key_Return);
    EXPECT_EQ(target.text(), QStringLiteral("AB110"));
    // The list is destroyed later, through the event loop, so the check has to keep that loop
    // running until the pointer is null.
    QTRY_VERIFY(!list);
}

TEST_F(DropDown, EmptyingTheBoxEmptiesTheTarget)
{
    // A control target, then a field target whose dataset is put in edit.
    QLineEdit target(QStringLiteral("AB005"));
    QPointer<TF3ComboSql> list = open(&target, true);
    ASSERT_TRUE(list);
    // A target with text opens the list on its own row and sets initialValue(). Enter on an
    // emptied box then clears the target, whereas a list opened on an empty target takes the
    // highlighted row instead.
    EXPECT_TRUE(list->initialValue());
    EXPECT_EQ(list->DsQuery->text(list->Lista->currentIndex().row(), 0), QStringLiteral("AB005"));
    list->EditF2->clear();
    QTest::keyClick(list->EditF2, Qt::Key_Return);
    EXPECT_EQ(target.text(), QString());
    QTRY_VERIFY(!list);

    db::Query customer(&(*hub)->ZivaraRede);
    ASSERT_TRUE(customer.open(QStringLiteral("select * from f3cli where codigo=3")));
    list = open(nullptr, false, FieldTarget{&customer, QStringLiteral("nome")});
    ASSERT_TRUE(list);
    list->EditF2->clear();
    QTest::keyClick(list->EditF2, Qt::Key_Return);
    // The query was opened but not put in edit, so this state comes from the list itself.
    EXPECT_EQ(customer.state(), db::DatasetState::Edit);
    EXPECT_EQ(customer.fieldByName(QStringLiteral("nome")).asString(), QString());
    // Drops the emptied name, so that the shared row AB003 stays as it was set up.
    customer.cancel();
}

// A name the table lacks is refused, saying where it is registered; the
// field keeps its value and the list stays open with the name, to be
// mended.
TEST_F(DropDown, AListOnlyNameTheTableLacksIsRefusedAndTheListStays)
{
    BoxAnswers boxes;
    // Enter and Tab both leave the box, and each must refuse the name; a new target and list are
    // used for each key.
    for (const Qt::Key leave : {Qt::Key_Return, Qt::Key_Tab}) {
        QLineEdit other(QStringLiteral("ZE"));
        QPointer<TF3ComboSql> list = open(&other, true);
        ASSERT_TRUE(list);
        QTest::keyClicks(list->EditF2, QStringLiteral("QQ"));
        QTest::keyClick(list->EditF2, leave);
        EXPECT_EQ(other.text(), QStringLiteral("ZE"));
        ASSERT_TRUE(list && list->isVisible());
        ASSERT_FALSE(boxes.texts.isEmpty());
        EXPECT_TRUE(boxes.texts.last().contains(QStringLiteral("\"QQ\" não está cadastrado"))) << qPrintable(boxes.texts.last());
        // Mended, it is taken.
        QTest::keyClicks(list->EditF2, QStringLiteral("AB110"));
        QTest::keyClick(list->EditF2, leave);
        EXPECT_EQ(other.text(), QStringLiteral("AB110"));
        EXPECT_TRUE(waitFor([&] { return list.isNull(); }));
    }
    EXPECT_EQ(unlistedMessage(QStringLiteral("ana"), QStringLiteral("CX"), QStringLiteral("unidade")),
              QStringLiteral("ana, \"CX\" não está cadastrado: cadastre-o em Estoque Tabelas › Unidade ou escolha um nome da lista !!!"));
    // The source may be a subquery instead of a table name; the message still finds the place of
    // registration from the table inside it.
    EXPECT_TRUE(unlistedMessage(QStringLiteral("ana"), QStringLiteral("X"), QStringLiteral("(select distinct descricao from funcao) f"))
                    .contains(QStringLiteral("Tabela de Profissão")));
}

// The keys of the field's window are the list's from the moment it opens,
// before it shows: they search, Tab takes the row and goes on to the next
// field, and Esc closes the list only, not the screen under it.
TEST_F(DropDown, KeysTypedAtTheFieldAreTheListsAndTabGoesOn)
{
    QDialog screen;
    auto* field = new QLineEdit(&screen);
    auto* next = new QLineEdit(&screen);
    auto* rows = new QVBoxLayout(&screen);
    rows->addWidget(field);
    rows->addWidget(next);
    screen.show();
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    field->setFocus();
    QPointer<TF3ComboSql> list = open(field, true);
    ASSERT_TRUE(list);
    // The keys are sent to the field, not to the list, and the next two checks show them arriving
    // in the list's box while the field stays empty until a row is taken.
    QTest::keyClicks(field, QStringLiteral("AB11"));
    EXPECT_EQ(list->EditF2->text(), QStringLiteral("AB11"));
    EXPECT_EQ(field->text(), QString());
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(field->text(), QStringLiteral("AB110"));
    EXPECT_TRUE(waitFor([&] { return list.isNull(); }));
    EXPECT_TRUE(waitFor([&] { return next->hasFocus(); }));

    field->setFocus();
    list = open(field, true);
    ASSERT_TRUE(list);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return list.isNull(); }));
    // A QDialog closes on Esc by default, so a screen still visible shows that the key went no
    // further than the list.
    EXPECT_TRUE(screen.isVisible());
    EXPECT_EQ(field->text(), QStringLiteral("AB110"));

    // A click elsewhere closes it and acts where it landed, choosing nothing.
    list = open(field, true);
    ASSERT_TRUE(list);
    QTest::keyClicks(field, QStringLiteral("AB2"));
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return list.isNull(); }));
    EXPECT_EQ(field->text(), QStringLiteral("AB110"));
    EXPECT_TRUE(waitFor([&] { return next->hasFocus(); }));
}

TEST_F(DropDown, EnterOnAnEmptyBoxTakesTheHighlightedRow)
{
    for (const bool listOnly : {true, false}) {
        SCOPED_TRACE(listOnly ? "list only" : "free text");
        // The row the list opens on, as it is highlighted.
        QLineEdit first;
        QPointer<TF3ComboSql> list = open(&first, listOnly);
        ASSERT_TRUE(list);
        ASSERT_FALSE(list->initialValue());
        // Copied before Enter, since the list and its model go away once the choice is made.
        const QString highlighted = list->DsQuery->text(list->Lista->currentIndex().row(), 0);
        ASSERT_FALSE(highlighted.isEmpty());
        QTest::keyClick(list->EditF2, Qt::Key_Return);
        EXPECT_EQ(first.text(), highlighted);
        QTRY_VERIFY(!list);

        // A row highlighted by the arrows, the box left empty.
        QLineEdit moved;
        list = open(&moved, listOnly);
        ASSERT_TRUE(list);
        QTest::keyClick(list->EditF2, Qt::Key_Down);
        QTest::keyClick(list->Lista, Qt::Key_Down);
        QTest::keyClick(list->Lista, Qt::Key_Down);
        // Read back from the list instead of assuming a name, so the test does not depend on the
        // order of the rows.
        const QString third = list->DsQuery->text(list->Lista->currentIndex().row(), 0);
        list->EditF2->setFocus();
        QTest::keyClick(list->EditF2, Qt::Key_Return);
        EXPECT_EQ(moved.text(), third);
        // Without this, arrows that moved nothing would pass the check above, as the first row
        // would be both highlighted and taken.
        EXPECT_NE(third, highlighted);
        QTRY_VERIFY(!list);
    }
}

TEST_F(DropDown, ClosesWhenTheWindowLosesTheFocus)
{
    QLineEdit target(QStringLiteral("keep"));
    QPointer<TF3ComboSql> list = open(&target, true);
    ASSERT_TRUE(list);
    // The list can lose the activation only after it has had it, so the test waits for that before
    // showing another window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(list));
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QTRY_VERIFY(!list);
    // The table has no such name, so closing by loss of focus neither checks the text against the
    // list nor writes to the target.
    EXPECT_EQ(target.text(), QStringLiteral("keep"));
}

// A message shown while the list is the active window, as a screen's
// rule shows it on a choice: the box is not the list's, so the list that
// goes as the box takes the activation does not take the box along (which
// freed it twice), and the answer comes back.
TEST_F(DropDown, AMessageShownOverTheListOutlivesIt)
{
    QWidget owner;
    auto* target = new QLineEdit(&owner);
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    QPointer<TF3ComboSql> list = open(target, true);
    ASSERT_TRUE(list);
    ASSERT_TRUE(QTest::qWaitForWindowActive(list));
    const bool scripted = ui::MessageBoxScript::active();
    // With the script off, a real box opens and runs its own event loop, which the test needs; the
    // earlier setting is put back afterwards so that later tests do not block on a box.
    ui::MessageBoxScript::setActive(false);
    // Once the box runs its own loop, the list goes; then "Sim".
    bool listWentFirst = false;
    // Queued before the box is shown, because ShowMessageBox does not return until it is answered.
    // The timer fires inside the box's loop, waits there for the list to go, and only then clicks.
    QTimer::singleShot(0, [&] {
        listWentFirst = testing_support::waitFor([&] { return list.isNull(); });
        if (auto* box = qobject_cast<ui::TDisplayZivara*>(QApplication::activeModalWidget()))
            QTest::mouseClick(box->BtSim, Qt::LeftButton);
    });
    const QString answer = ui::ShowMessageBox(QStringLiteral("Deseja?"), QStringLiteral("Responda-me"), QStringLiteral("?"));
    ui::MessageBoxScript::setActive(scripted);
    EXPECT_TRUE(listWentFirst);
    EXPECT_EQ(answer, QStringLiteral("SIM"));
}

} // namespace
