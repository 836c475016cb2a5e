// Row copies, field lists, filled lists, sums and counts, the suspension of
// a query's handlers and the list questions, on a real server.
#include "fixtures.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// One hub on the server serves the whole suite, while the two tables are dropped and built again
// before each test. Queries left open or closed on the hub therefore carry over, but rows and
// their numbers do not.
class DatasetHelpers : public ::testing::Test {
protected:
    static void SetUpTestSuite() { hub = new TestHub(QStringLiteral("lis")); }
    // The pointer is cleared after the delete, so a later use of the hub fails at once instead of
    // reaching freed memory.
    static void TearDownTestSuite()
    {
        delete hub;
        hub = nullptr;
    }
    void SetUp() override
    {
        ui::MessageBoxScript::clear();
        // Building the tables anew restarts the automatic numbers at 1, and the expected rows
        // spell those numbers out. zdest stays empty, so each test fills it as it needs.
        for (const char* table : {"zcli", "zdest"}) {
            h().sql().ExecNetworkSqlQuietly(QStringLiteral("drop table if exists ") + QLatin1String(table));
            ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("create table ") + QLatin1String(table)
                                           + QStringLiteral(" (Recno int auto_increment primary key, codigo varchar(10), "
                                                            "nome varchar(40), cidade varchar(30), valor double, data date)")));
        }
        // The three rows are chosen for the tests below: one city appears twice, another is in
        // lower case, one date is null, and the amounts add up to 35.75.
        insert(QStringLiteral("zcli"), QStringLiteral("'A1','Ana','SAO PAULO',10.5,'2024-03-07'"));
        insert(QStringLiteral("zcli"), QStringLiteral("'B2','Beto','rio de janeiro',20,null"));
        insert(QStringLiteral("zcli"), QStringLiteral("'C3','Cida','SAO PAULO',5.25,'2024-01-31'"));
    }
    void TearDown() override { ui::MessageBoxScript::clear(); }

    shell::HubContext& h() { return **hub; }
    // The values are pasted into the statement as SQL text, so the caller supplies quotes and the
    // order of the columns; the row number is left to the server. A failed assertion leaves just
    // this helper, and the calling test goes on.
    void insert(const QString& table, const QString& values)
    {
        ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("insert into ") + table
                                       + QStringLiteral(" (codigo,nome,cidade,valor,data) values (") + values + QLatin1Char(')')));
    }
    // Every row of a table as "recno|codigo|nome|cidade|valor|data", by recno.
    QStringList rows(const QString& table, db::Connection* connection = nullptr)
    {
        db::Query q(connection ? connection : &h().ZivaraRede);
        QStringList out;
        // A failed select is returned as a one-line list holding the server's error, so the
        // comparison in the test fails and shows the reason.
        if (!q.open(QStringLiteral("select * from ") + table + QStringLiteral(" order by recno")))
            return {q.lastErrorText()};
        for (q.first(); !q.eof(); q.next()) {
            QStringList cells;
            // The text is the display form, which is why the expected rows have "10,5" and
            // "07/03/24", and nothing at all for a null.
            for (int i = 0; i < q.fieldCount(); ++i)
                cells << q.field(i).asString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    static QStringList items(const QComboBox& box)
    {
        QStringList out;
        for (int i = 0; i < box.count(); ++i)
            out << box.itemText(i);
        return out;
    }

    static TestHub* hub;
};
TestHub* DatasetHelpers::hub = nullptr;

TEST_F(DatasetHelpers, CopyRowOverwritesTheMatchOrAddsARow)
{
    // A row that does not match comes first, so writing to the first row found instead of the one
    // matching the condition would be noticed.
    insert(QStringLiteral("zdest"), QStringLiteral("'X','velho','',0,null"));
    insert(QStringLiteral("zdest"), QStringLiteral("'A1','antigo','',0,null"));
    db::Query source(&h().ZivaraRede);
    ASSERT_TRUE(source.open(QStringLiteral("select recno,codigo,nome,valor,data from zcli where codigo='A1'")));

    // The matching row keeps its own number 2, although the source row has number 1. The city is
    // not in the source select and stays as it was.
    h().lists().CopyRowToConnection(source, h().ZivaraRede, QStringLiteral("zdest"), QStringLiteral("codigo='A1'"));
    EXPECT_EQ(rows(QStringLiteral("zdest")),
              QStringList({QStringLiteral("1|X|velho||0|"), QStringLiteral("2|A1|Ana||10,5|07/03/24")}));

    // No row matches, so one is added. Its code comes from the source, A1, and not from the Z9 of
    // the condition.
    h().lists().CopyRowToConnection(source, h().ZivaraRede, QStringLiteral("zdest"), QStringLiteral("codigo='Z9'"));
    EXPECT_EQ(rows(QStringLiteral("zdest")).value(2), QStringLiteral("3|A1|Ana||10,5|07/03/24"));
    // The copy leaves Query1 open, unlike CopyRecordsToTable and AppendTmpTableToNetwork below.
    EXPECT_TRUE(h().lists().Query1.isOpen());
}

TEST_F(DatasetHelpers, CopyRecordsByMode)
{
    db::Query source(&h().ZivaraRede);
    ASSERT_TRUE(source.open(QStringLiteral("select * from zcli order by recno")));
    // This row takes number 1, which puts the server's numbers out of step with the source: A1 is
    // 1 in zcli but becomes 3 in the second copy.
    insert(QStringLiteral("zdest"), QStringLiteral("'P','pre','',0,null"));

    // Mode "1": the current record, with a new number.
    source.moveTo(2);
    // The two name and value pairs replace what the record holds: the code becomes NOVO and the
    // city NITEROI, while name and amount come from the second row. Field names are matched in any
    // letter case.
    h().lists().CopyRecordsToTable(source, h().ZivaraRede, QStringLiteral("zdest"), QStringLiteral("CODIGO"), QStringLiteral("NOVO"),
                           QStringLiteral("cidade"), QStringLiteral("NITEROI"), QStringLiteral("1"));
    EXPECT_EQ(rows(QStringLiteral("zdest")).value(1), QStringLiteral("2|NOVO|Beto|NITEROI|20|"));

    // Any other mode: every record, numbered by the server.
    h().lists().CopyRecordsToTable(source, h().ZivaraRede, QStringLiteral("zdest"), QString(), QString(), QString(), QString(),
                           QStringLiteral("2"));
    // The first two rows, from before this copy, are skipped. Empty names in the call mean that no
    // field is replaced.
    EXPECT_EQ(rows(QStringLiteral("zdest")).mid(2),
              QStringList({QStringLiteral("3|A1|Ana|SAO PAULO|10,5|07/03/24"), QStringLiteral("4|B2|Beto|rio de janeiro|20|"),
                           QStringLiteral("5|C3|Cida|SAO PAULO|5,25|31/01/24")}));
    EXPECT_FALSE(h().lists().Query1.isOpen());

    // Mode "0": recno copied too.
    ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("delete from zdest")));
    h().lists().CopyRecordsToTable(source, h().ZivaraRede, QStringLiteral("zdest"), QString(), QString(), QString(), QString(),
                           QStringLiteral("0"));
    // Deleting rows does not restart the numbering the way dropping the table does, so equal
    // numbers on both sides show that they were copied.
    EXPECT_EQ(rows(QStringLiteral("zdest")), rows(QStringLiteral("zcli")));
}

TEST_F(DatasetHelpers, ScratchTableAppendedToNetworkTable)
{
    h().sql().ExecTmpSql(QStringLiteral("drop table if exists zcopia"));
    // The scratch table has a column that zdest lacks and misses three that zdest has, so the copy
    // has to go by the names the tables share.
    h().sql().ExecTmpSql(QStringLiteral("create table zcopia (recno int auto_increment primary key, codigo varchar(10), "
                                  "nome varchar(40), extra varchar(5)) engine=MyISAM"));
    h().sql().ExecTmpSql(QStringLiteral("insert into zcopia (recno,codigo,nome,extra) values (50,'T1','Tiago','x'),(51,'T2','O''Neil','y'),(52,'T3','Tais','z')"));
    // T2 fails the first half of the condition and gets in through the second, so all three rows
    // are copied. Its apostrophe has to survive both the condition and the insert.
    h().lists().AppendTmpTableToNetwork(QStringLiteral("ZCOPIA"), QStringLiteral("ZDEST"), QStringLiteral("codigo<>'T2' or nome='O''Neil'"));
    h().panels().closeHubWindow();
    // The rows get new numbers from 1, not 50 to 52; the extra column is dropped and the columns
    // without a source stay empty.
    EXPECT_EQ(rows(QStringLiteral("zdest")),
              QStringList({QStringLiteral("1|T1|Tiago|||"), QStringLiteral("2|T2|O'Neil|||"), QStringLiteral("3|T3|Tais|||")}));
    EXPECT_FALSE(h().lists().Query1.isOpen());
    EXPECT_FALSE(h().lists().Query2.isOpen());
}

TEST_F(DatasetHelpers, FieldLists)
{
    EXPECT_EQ(h().lists().FieldList(QStringLiteral("ZCLI"), QStringLiteral("rede")), QStringLiteral("Recno,codigo,nome,cidade,valor,data"));
    // The number column is replaced by null, which makes the server hand out a new number when the
    // list is used in an insert.
    EXPECT_EQ(h().lists().FieldListForCopy(QStringLiteral("zcli"), QStringLiteral("Rede")), QStringLiteral("null,codigo,nome,cidade,valor,data"));
    EXPECT_FALSE(h().lists().Query2.isOpen());
    // The copy list serves an insert ... select between tables of one layout.
    ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("insert into zdest select ") + h().lists().FieldListForCopy(QStringLiteral("zdest"), QStringLiteral("rede"))
                                   + QStringLiteral(" from zcli where cidade='SAO PAULO'")));
    EXPECT_EQ(rows(QStringLiteral("zdest")).size(), 2);

    db::Query q(&h().ZivaraRede);
    // No rows are fetched; the list is built from the columns, which are known even for an empty
    // result.
    ASSERT_TRUE(q.open(QStringLiteral("select * from zcli limit 0")));
    // False leaves the number column out, and the prefix is put before each name, ready for a
    // select that joins tables under an alias.
    EXPECT_EQ(shell::DatasetLists::PrefixedFieldList(q, false, QStringLiteral("v.")), QStringLiteral("v.codigo,v.nome,v.cidade,v.valor,v.data"));
    EXPECT_EQ(shell::DatasetLists::PrefixedFieldList(q, true, QString()), QStringLiteral("Recno,codigo,nome,cidade,valor,data"));
}

TEST_F(DatasetHelpers, ListsFilledFromAColumn)
{
    QComboBox box;
    box.addItem(QStringLiteral("antes"));
    // The fifth argument is a switch for capitals here and a condition in the next call. The last
    // one empties the box first, so "antes" is gone. The word "de" stays in lower case, and the
    // repeated city is listed once.
    h().lists().FillComboDistinct(&box, h().ZivaraRede, QStringLiteral("zcli"), QStringLiteral("cidade"),
                          QStringLiteral("Primeira Maiuscula"), true);
    EXPECT_EQ(items(box), QStringList({QStringLiteral("Rio de Janeiro"), QStringLiteral("Sao Paulo")}));
    h().lists().FillComboDistinct(&box, h().ZivaraRede, QStringLiteral("zcli"), QStringLiteral("nome"), QStringLiteral("valor > 10"), false);
    // With the last argument false the names were added after the two cities, which are skipped
    // here.
    EXPECT_EQ(items(box).mid(2), QStringList({QStringLiteral("Ana"), QStringLiteral("Beto")}));

    // The first flag puts a blank entry on top and the second empties the box before filling; the
    // next call, with the first flag false, has no blank entry.
    h().lists().FillComboFromTable(&box, h().ZivaraRede, QStringLiteral("zcli"), QStringLiteral("cidade"), QString(),
                           QStringLiteral("desc"), true, true);
    EXPECT_EQ(items(box), QStringList({QStringLiteral(" "), QStringLiteral("SAO PAULO"), QStringLiteral("rio de janeiro")}));
    // Here the condition carries its own "where", while FillComboDistinct was given the bare
    // comparison.
    h().lists().FillComboFromTable(&box, h().ZivaraRede, QStringLiteral("zcli"), QStringLiteral("codigo"),
                           QStringLiteral("where nome='Cida'"), QString(), false, true);
    EXPECT_EQ(items(box), QStringList{QStringLiteral("C3")});
    // A failed select leaves the list as it was (after the error box).
    h().lists().FillComboFromTable(&box, h().ZivaraRede, QStringLiteral("znada"), QStringLiteral("codigo"), QString(), QString(), true, true);
    // The box must not be emptied until the select has worked, or the user would lose the choices
    // along with getting the error.
    EXPECT_EQ(items(box), QStringList{QStringLiteral("C3")});
    EXPECT_EQ(ui::MessageBoxScript::shown().size(), 1u);

    QListWidget list;
    // Ana and Cida are below 20 and share a city, so one item results. The last argument sets the
    // check marks; the list is refilled in either case, as the second call shows.
    h().lists().FillCheckListDistinct(&list, h().ZivaraRede, QStringLiteral("ZCLI"), QStringLiteral("cidade"), QStringLiteral("valor<20"), true);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("SAO PAULO"));
    EXPECT_TRUE(shell::DatasetLists::HasCheckedItem(&list));
    h().lists().FillCheckListDistinct(&list, h().ZivaraRede, QStringLiteral("zcli"), QStringLiteral("cidade"), QString(), false);
    EXPECT_EQ(list.count(), 2);
    EXPECT_FALSE(shell::DatasetLists::HasCheckedItem(&list));
}

TEST_F(DatasetHelpers, SumsAndCounts)
{
    db::Query q(&h().ZivaraRede);
    // The query has its text but is not open, and the sum opens it. The amounts are 10.5, 20 and
    // 5.25.
    q.sql = QStringLiteral("SELECT * FROM ZCLI");
    EXPECT_DOUBLE_EQ(shell::DatasetLists::SumFieldValues(q, QStringLiteral("valor")), 35.75);
    EXPECT_TRUE(q.isOpen());
    EXPECT_EQ(q.recNo(), 1);
    q.moveTo(3);
    // The sum covers the whole result although the query stood on its last row, and it ends on the
    // first, so a caller that needs its place must save it.
    EXPECT_DOUBLE_EQ(shell::DatasetLists::SumFieldValues(q, QStringLiteral("VALOR")), 35.75);
    EXPECT_EQ(q.recNo(), 1);

    q.moveTo(2);
    // Counting an open query also moves it back to the first row.
    EXPECT_EQ(shell::DatasetLists::CountRecords(q), 3);
    EXPECT_TRUE(q.isOpen());
    EXPECT_EQ(q.recNo(), 1);
    db::Query closed(&h().ZivaraRede);
    closed.sql = QStringLiteral("select * from zcli where valor > 6");
    EXPECT_EQ(shell::DatasetLists::CountRecords(closed), 2);
    // A query that was closed is closed again after the count, so the caller finds the state it
    // left.
    EXPECT_FALSE(closed.isOpen());
    closed.sql = QStringLiteral("select * from zcli where valor > 100");
    EXPECT_EQ(shell::DatasetLists::CountRecords(closed), 0);
}

TEST_F(DatasetHelpers, HandlersSuspendedAndRestored)
{
    db::Query a(&h().ZivaraRede);
    db::Query b(&h().ZivaraRede);
    QStringList fired;
    a.events.afterScroll = [&](db::Query&) { fired << QStringLiteral("a scroll"); };
    a.events.beforePost = [&](db::Query&) { fired << QStringLiteral("a post"); };
    a.events.onNewRecord = [&](db::Query&) { fired << QStringLiteral("a new"); };
    // The filter lets two of the three rows through, which makes the record count show whether the
    // filter is in force.
    a.events.filterRecord = [](const db::Query& q) { return q.fieldByName(QStringLiteral("cidade")).asString() == QLatin1String("SAO PAULO"); };
    b.events.afterScroll = [&](db::Query&) { fired << QStringLiteral("b scroll"); };
    ASSERT_TRUE(a.open(QStringLiteral("select * from zcli")));
    a.setFiltered(true);
    EXPECT_EQ(a.recordCount(), 2);

    // Moving, editing and posting below would log a scroll and a post if their handlers were still
    // attached.
    shell::DatasetLists::SuspendQueryEvents(a);
    a.last();
    a.edit();
    a.fieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("Cida S."));
    a.post();
    a.append();
    // The appended row is given up again, so it serves to fire the new-record handler and does not
    // add to the counts below.
    a.cancel();
    EXPECT_EQ(fired, QStringList{QStringLiteral("a new")});  // the new-record handler stays
    // The rows are judged again at this point, now without the filter handler, so all three
    // appear.
    a.refilter();
    EXPECT_EQ(a.recordCount(), 3);  // no filter while suspended

    shell::DatasetLists::RestoreQueryEvents(a);
    // Restoring brings the filter back into effect by itself, with no refilter call from the test.
    EXPECT_EQ(a.recordCount(), 2);
    fired.clear();
    a.first();
    EXPECT_EQ(fired, QStringList{QStringLiteral("a scroll")});

    // One save area: a second suspension before the restore wins.
    shell::DatasetLists::SuspendQueryEvents(a);
    // This overwrites the handlers saved for the first query, so the restore that follows gives it
    // those of the second. Suspensions must therefore be paired one at a time and not nested.
    shell::DatasetLists::SuspendQueryEvents(b);
    shell::DatasetLists::RestoreQueryEvents(a);
    fired.clear();
    a.next();
    EXPECT_EQ(fired, QStringList{QStringLiteral("b scroll")});
}

TEST_F(DatasetHelpers, ListMemoAndFormQuestions)
{
    QListWidget list;
    list.addItems({QStringLiteral("BANANA"), QStringLiteral("Maçã"), QStringLiteral("MAÇÃ VERDE"), QStringLiteral("uva")});
    struct Select {
        const char* text;
        int row;
    };
    for (const Select& c : {Select{"", 0}, Select{"maç", 2}, Select{"uv", 2}, Select{" ban", 0}}) {
        // The selection is put back on row 2 before each text, so an answer of 2 can also mean
        // that nothing was selected anew, as with "uv".
        list.setCurrentRow(2);
        shell::DatasetLists::SelectListItemByPrefix(&list, QString::fromUtf8(c.text));
        EXPECT_EQ(list.currentRow(), c.row) << c.text;
    }
    EXPECT_TRUE(shell::DatasetLists::ContainsListItem(&list, QStringLiteral(" maçã ")));
    // Spaces around the text, letter case and the apostrophe are disregarded, but the whole item
    // has to match: "maç" alone is not enough.
    EXPECT_TRUE(shell::DatasetLists::ContainsListItem(&list, QStringLiteral("b'anana")));
    EXPECT_FALSE(shell::DatasetLists::ContainsListItem(&list, QStringLiteral("maç")));
    // This search accepts a part anywhere in the item and returns the first hit from 0, so "ÇÃ"
    // finds row 1 and not the later row 2.
    EXPECT_EQ(shell::DatasetLists::FindListBoxItem(&list, QStringLiteral("ÇÃ")), 1);
    EXPECT_EQ(shell::DatasetLists::FindListBoxItem(&list, QStringLiteral("ana")), 0);
    EXPECT_EQ(shell::DatasetLists::FindListBoxItem(&list, QStringLiteral("kiwi")), -1);

    QPlainTextEdit memo;
    memo.setPlainText(QStringLiteral("Linha um\nCliente ANA\nnada\ncliente ana de novo"));
    EXPECT_EQ(shell::DatasetLists::FindMemoLine(&memo, QStringLiteral("ana")), 1);
    EXPECT_EQ(shell::DatasetLists::FindMemoLine(&memo, QStringLiteral("zzz")), -1);
    // The text counts as repeated when more than one line holds it: CLIENTE is on two lines, nada
    // on one.
    EXPECT_TRUE(shell::DatasetLists::MemoTextRepeats(&memo, QStringLiteral("CLIENTE")));
    EXPECT_FALSE(shell::DatasetLists::MemoTextRepeats(&memo, QStringLiteral("nada")));
    EXPECT_FALSE(shell::DatasetLists::MemoTextRepeats(QStringList(), QStringLiteral("x")));

    const QStringList words = {QStringLiteral("Alfa"), QStringLiteral("BETA"), QString(), QStringLiteral("gama")};
    struct Index {
        const char* text;
        int index;
    };
    // The empty entry ends the search, so "gama", which stands after it, is not found. Lists
    // passed here must not have gaps before the entries that matter.
    for (const Index& c : {Index{"beta", 1}, Index{"ALFA", 0}, Index{"gama", -1}, Index{"delta", -1}})
        EXPECT_EQ(shell::DatasetLists::IndexOfTextIgnoreCase(QLatin1String(c.text), words), c.index) << c.text;
    EXPECT_EQ(shell::DatasetLists::IndexOfTextIgnoreCase(QStringLiteral("zeta"), {QStringLiteral("a"), QStringLiteral("b")}), -1);

    QWidget form;
    form.setWindowTitle(QStringLiteral("Alerta de Tarefas"));
    // The window exists at this point but has not been shown, and that does not count as open. The
    // title must also match in letter case.
    EXPECT_FALSE(shell::DatasetLists::IsFormCaptionOpen(QStringLiteral("Alerta de Tarefas")));
    form.show();
    EXPECT_TRUE(shell::DatasetLists::IsFormCaptionOpen(QStringLiteral("Alerta de Tarefas")));
    EXPECT_FALSE(shell::DatasetLists::IsFormCaptionOpen(QStringLiteral("alerta de tarefas")));

    QLineEdit hidden;
    // The control is not shown and cannot take the focus; the call has to give up without an
    // error, as it does for a null pointer.
    shell::DatasetLists::FocusControlSafely(&hidden);  // refused quietly
    shell::DatasetLists::FocusControlSafely(nullptr);
    EXPECT_FALSE(hidden.hasFocus());
}

} // namespace
