// The shared grid model bound to a dataset, the named-control makers with the
// declared layouts, and the single-instance slots.
#include "fixtures.h"
#include "testserver.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/single.h"
#include <QBoxLayout>
#include <QColor>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;

namespace {

// Drives a grid model and a query over the same three-row table, then tests two neighbours that
// need no database: the makers of named controls with their layouts, and the one-per-type widget
// slots. The fixture creates a database, fills it, opens the query and binds two columns of it to
// the model. Each grid test then loads the model with a reload before reading cells. From there
// the tests move, edit or insert in the query, tell the model to catch up, and compare its texts,
// signals and row counts.
class GridModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The database must exist before the connection below names it. A fatal failure in SetUp
        // makes GoogleTest skip the test body, so no test runs on a half-made table.
        ASSERT_TRUE(serverExec(u"CREATE DATABASE `%1` CHARACTER SET latin1"_s.arg(folder.base())));
        conn.host = testServerHost();
        conn.port = testServerPort();
        conn.database = folder.base();
        ASSERT_TRUE(conn.connect()) << qPrintable(conn.lastErrorText());
        ASSERT_TRUE(conn.execute(u"create table peca (recno int auto_increment primary key, nome varchar(20), "
                                 "valor double) engine=InnoDB default charset=latin1"_s)
                        .ok);
        ASSERT_TRUE(conn.execute(u"insert into peca (nome, valor) values ('A', 1.5), ('B', 2), ('C', 10.25)"_s).ok);
        ASSERT_TRUE(q.open(u"select * from peca order by recno"_s));
        // The key column is not bound, so nome is column 0 and valor column 1. The second column
        // declares neither title nor editable: its heading falls back to the field name and its
        // cells refuse editing. Its text function gives two decimals, so 2 reads "2.00".
        model.bind(q, {{.field = u"nome"_s, .title = u"Nome"_s, .editable = true},
                       {.field = u"valor"_s,
                        .alignment = int(Qt::AlignRight),
                        .text = [](const db::Field& f) { return QString::number(f.asFloat(), 'f', 2); }}});
    }
    // The order of these members matters: C++ destroys them in reverse, so the model goes before
    // the query it is bound to, the query before its connection, and the connection before the
    // folder that names its database.
    TestProgramFolder folder{u"gridmodel"_s};
    db::Connection conn{u"test"_s};
    db::Query q{&conn};
    ui::QueryGridModel model;
};

TEST_F(GridModel, ReadsTheRowsQuietlyAndKeepsTheDatasetsPlace)
{
    int scrolls = 0;
    q.events.afterScroll = [&](db::Query&) { ++scrolls; };
    q.moveTo(2);
    // Zeroed after the move, so that only scrolls caused by the reload are counted.
    scrolls = 0;
    model.reload();
    EXPECT_EQ(scrolls, 0);
    // The dataset counts rows from 1 and the model from 0: record 2 here is model row 1, "B".
    EXPECT_EQ(q.recNo(), 2);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.text(2, 1), u"10.25"_s);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), u"Nome"_s);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), u"valor"_s);
    EXPECT_EQ(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight));
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    // Field names are matched without regard to case.
    EXPECT_EQ(model.columnOf(u"VALOR"_s), 1);
}

TEST_F(GridModel, TypingGoesThroughTheRuleAndARefusalLeavesTheCell)
{
    model.reload();
    QStringList typed;
    // The rule gets the model's row, counted from 0, hence row + 1 for the dataset. A refusal
    // throws before the list or the dataset is touched, which is why the cell can keep its old
    // text; setData turns that throw into false unless refusals end the event.
    model.setCellEditor([&](int row, const QString& field, const QString& text) {
        if (text == u"no"_s)
            ui::quietAbort();
        // The two-argument arg fills %2 and %3 in one pass, so a typed text that itself holds a %
        // mark is not expanded.
        typed << u"%1:%2:%3"_s.arg(row).arg(field, text);
        q.moveTo(row + 1);
        q.edit();
        q.fieldByName(field).setAsString(text);
        return true;
    });
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.setData(model.index(1, 0), u"Bx"_s, Qt::EditRole));
    EXPECT_EQ(typed, QStringList{u"1:nome:Bx"_s});
    EXPECT_EQ(changed.count(), 1);
    // The row being typed reads from the dataset; the others keep their texts.
    EXPECT_EQ(model.text(1, 0), u"Bx"_s);
    EXPECT_EQ(model.text(0, 0), u"A"_s);
    EXPECT_FALSE(model.setData(model.index(1, 0), u"no"_s, Qt::EditRole));
    // The dataset is still in the edit begun by the first setData; nothing is posted until further
    // down.
    EXPECT_EQ(model.text(1, 0), u"Bx"_s);
    // A grid whose refusals end the event lets the abort through.
    model.setRefusalEndsEvent(true);
    EXPECT_THROW(model.setData(model.index(1, 0), u"no"_s, Qt::EditRole), ui::QuietAbort);
    model.setRefusalEndsEvent(false);
    // A cell that cannot be typed into, or a grid without a rule, takes nothing.
    EXPECT_FALSE(model.setData(model.index(1, 0), u"x"_s, Qt::DisplayRole));
    q.post();
    model.refreshCurrent();
    EXPECT_EQ(model.text(1, 0), u"Bx"_s);
}

TEST_F(GridModel, AnInsertedRowGetsItsPlaceAndTheViewsKeepTheirs)
{
    model.reload();
    // Inserting while on record 2 puts the new row before "B": N takes model row 1 and B moves to
    // row 2.
    q.moveTo(2);
    q.insert();
    q.fieldByName(u"nome"_s).setAsString(u"N"_s);
    // The spies start after the insert because the model announces the new row only at
    // refreshCurrent. It must be a row insertion, since a model reset makes views drop their
    // current cell and selection.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.refreshCurrent();
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.text(0, 0), u"A"_s);
    EXPECT_EQ(model.text(1, 0), u"N"_s);
    EXPECT_EQ(model.text(2, 0), u"B"_s);
    // Cancelling leaves the query with three rows while the model still holds four. That
    // difference makes the first refresh read again and return true; the second finds three
    // against three and returns false.
    q.cancel();
    // Back to three rows: read again.
    EXPECT_TRUE(model.refresh());
    EXPECT_EQ(model.rowCount(), 3);
    // The same number of rows: the views keep their cell.
    EXPECT_FALSE(model.refresh());
}

// A windowed grid reads a row when it is asked for, from the dataset's row
// at that place and without moving it; what it read follows the rows as a
// new one is inserted, and a reload reads afresh.
TEST_F(GridModel, AWindowedGridReadsTheRowsShownOnly)
{
    model.setWindowed(true);
    int scrolls = 0;
    q.events.afterScroll = [&](db::Query&) { ++scrolls; };
    q.moveTo(2);
    scrolls = 0;
    model.reload();
    ASSERT_EQ(model.rowCount(), 3);
    // The row count is known before a single row has been read.
    EXPECT_EQ(model.rowsRead(), 0);
    EXPECT_EQ(model.text(2, 1), u"10.25"_s);
    EXPECT_EQ(model.text(0, 0), u"A"_s);
    // Rows 2 and 0 were asked for, row 1 was not, so two reads.
    EXPECT_EQ(model.rowsRead(), 2);
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(q.recNo(), 2);
    q.insert();
    q.fieldByName(u"nome"_s).setAsString(u"N"_s);
    // Rows 0 and 2 were read before the insert at row 1. What was read of row 2 has to move to row
    // 3, or "C" would show in the place of "B".
    model.refreshCurrent();
    ASSERT_EQ(model.rowCount(), 4);
    const QStringList shown = {model.text(0, 0), model.text(1, 0), model.text(2, 0), model.text(3, 0)};
    EXPECT_EQ(shown, (QStringList{u"A"_s, u"N"_s, u"B"_s, u"C"_s}));
    q.cancel();
    // The update goes through the connection, behind the query's back. The query has to be opened
    // again to fetch it, and the model reloaded to forget the rows it had read.
    ASSERT_TRUE(conn.execute(u"update peca set nome='Z' where nome='C'"_s).ok);
    q.open();
    model.reload();
    EXPECT_EQ(model.rowsRead(), 0);
    EXPECT_EQ(model.text(2, 0), u"Z"_s);
}

TEST_F(GridModel, OneTitleCarriesTheSortMark)
{
    model.reload();
    model.setHeaderData(0, Qt::Horizontal, QColor(Qt::darkGreen), Qt::BackgroundRole);
    model.setHeaderData(0, Qt::Horizontal, QColor(Qt::white), Qt::ForegroundRole);
    // Marking title 1 takes both the background and the foreground from title 0.
    model.setHeaderData(1, Qt::Horizontal, QColor(Qt::darkGreen), Qt::BackgroundRole);
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::BackgroundRole).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::ForegroundRole).isValid());
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(Qt::darkGreen));
    // A row rule colours cells and may word a title anew.
    model.setCellRule([](int row, int column, int role) -> QVariant {
        // Row -1 stands for the titles. The rule's answer wins over the declared title "Nome".
        if (row == -1 && column == 0 && role == Qt::DisplayRole)
            return u"Peça"_s;
        if (row == 1 && role == Qt::BackgroundRole)
            return QColor(Qt::yellow);
        // An invalid value means the rule has no say, and the model's own answer stands.
        return {};
    });
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), u"Peça"_s);
    EXPECT_EQ(model.data(model.index(1, 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::BackgroundRole).isValid());
    EXPECT_EQ(model.text(1, 0), u"B"_s);
}

TEST_F(GridModel, TitlesAreAnnouncedOnceAndOnlyWhenTheyChange)
{
    model.reload();
    QSignalSpy spy(&model, &QAbstractItemModel::headerDataChanged);
    // The signal carries orientation, first and last section, so arguments 1 and 2 are the range.
    const auto range = [&spy](qsizetype i) { return std::pair(spy.at(i).at(1).toInt(), spy.at(i).at(2).toInt()); };
    // Several titles at once: one announcement over the titles changed.
    model.setHeaderValues({{1, Qt::TextAlignmentRole, int(Qt::AlignRight)}, {0, Qt::ToolTipRole, u"a"_s}});
    ASSERT_EQ(spy.count(), 1);
    // The batch named title 1 before title 0; the range still runs from the lowest to the highest.
    EXPECT_EQ(range(0), std::pair(0, 1));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight));
    // The same values again, in a batch or one by one: nothing to announce.
    model.setHeaderValues({{1, Qt::TextAlignmentRole, int(Qt::AlignRight)}, {0, Qt::ToolTipRole, u"a"_s}});
    model.setHeaderData(0, Qt::Horizontal, u"a"_s, Qt::ToolTipRole);
    EXPECT_EQ(spy.count(), 1);
    model.setHeaderData(0, Qt::Horizontal, u"b"_s, Qt::ToolTipRole);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(range(1), std::pair(0, 0));
    // The sort mark moving in a batch announces the title that loses it too.
    model.setHeaderData(0, Qt::Horizontal, QColor(Qt::darkGreen), Qt::BackgroundRole);
    spy.clear();
    model.setHeaderValues({{1, Qt::BackgroundRole, QColor(Qt::darkGreen)}});
    ASSERT_EQ(spy.count(), 1);
    // Only title 1 was named, but title 0 lost its colour, so the range is 0 to 1.
    EXPECT_EQ(range(0), std::pair(0, 1));
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::BackgroundRole).isValid());
}

TEST(FormBuilders, NamedControlsInDeclaredLayouts)
{
    QWidget form;
    QLabel* caption = ui::label(&form, u"LbNome"_s, u"Nome"_s);
    QLineEdit* name = ui::edit(&form, u"EdNome"_s, 120);
    QPushButton* ok = ui::button(&form, u"BtOk"_s, u"&Ok"_s, Qt::NoFocus);
    QComboBox* kind = ui::combo(&form, u"CbTipo"_s);
    QFrame* box = ui::panel(&form, u"PnBotoes"_s);
    EXPECT_EQ(name->objectName(), u"EdNome"_s);
    EXPECT_EQ(name->maximumWidth(), 120);
    EXPECT_EQ(ok->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(ok->text(), u"&Ok"_s);
    EXPECT_EQ(kind->objectName(), u"CbTipo"_s);

    using namespace ui::layout;
    // Margins set a property of the layout and add no item, so the row counts two: the stretch and
    // the button. The button was made on the form; attaching the row moves it to the box.
    Row{Margins{1, 2, 3, 4}, Stretch{}, ok}.attachTo(box);
    auto* row = qobject_cast<QBoxLayout*>(box->layout());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->direction(), QBoxLayout::LeftToRight);
    EXPECT_EQ(row->contentsMargins(), QMargins(1, 2, 3, 4));
    ASSERT_EQ(row->count(), 2);
    EXPECT_TRUE(row->itemAt(0)->spacerItem());
    EXPECT_EQ(row->itemAt(1)->widget(), ok);
    EXPECT_EQ(ok->parentWidget(), box);

    QLabel* other = ui::label(&form, u"LbOutro"_s);
    // In a Form, br ends a row: caption and name pair up on row 0, and kind, alone on its row,
    // spans both columns. In the Grid, br starts row 1, where the box covers two columns.
    Column{Form{caption, name, br, kind}, Grid{other, br, with(box).span(2)}}.attachTo(&form);
    auto* column = qobject_cast<QBoxLayout*>(form.layout());
    ASSERT_TRUE(column);
    EXPECT_EQ(column->direction(), QBoxLayout::TopToBottom);
    auto* rows = qobject_cast<QFormLayout*>(column->itemAt(0)->layout());
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->itemAt(0, QFormLayout::LabelRole)->widget(), caption);
    EXPECT_EQ(rows->itemAt(0, QFormLayout::FieldRole)->widget(), name);
    EXPECT_EQ(rows->itemAt(1, QFormLayout::SpanningRole)->widget(), kind);
    auto* grid = qobject_cast<QGridLayout*>(column->itemAt(1)->layout());
    ASSERT_TRUE(grid);
    int r = -1, c = -1, rs = 0, cs = 0;
    grid->getItemPosition(grid->indexOf(box), &r, &c, &rs, &cs);
    // Row 1, column 0, one row high, two columns wide: span takes columns first, while Qt reports
    // rows first.
    EXPECT_EQ(QList<int>({r, c, rs, cs}), QList<int>({1, 0, 1, 2}));

    // A grid's own spacing per direction, its spare width per column, and a
    // cell skipped beside a control that spans two rows.
    QWidget header;
    QLabel* tall = ui::label(&header, u"LbAlto"_s);
    QLabel* top = ui::label(&header, u"LbTopo"_s);
    QLabel* below = ui::label(&header, u"LbAbaixo"_s);
    // The tall label takes column 0 of rows 0 and 1, and top goes to column 1. After br, Space
    // uses up column 0 of row 1, so below lands at row 1, column 1. Spacing is given as
    // horizontal, then vertical; ColumnStretch as column, then factor.
    Grid{Spacing{4, 3}, ColumnStretch{1, 2}, with(tall).span(1, 2), top, br, Space{}, below}.attachTo(&header);
    auto* band = qobject_cast<QGridLayout*>(header.layout());
    ASSERT_TRUE(band);
    EXPECT_EQ(band->horizontalSpacing(), 4);
    EXPECT_EQ(band->verticalSpacing(), 3);
    EXPECT_EQ(band->columnStretch(1), 2);
    band->getItemPosition(band->indexOf(tall), &r, &c, &rs, &cs);
    EXPECT_EQ(QList<int>({r, c, rs, cs}), QList<int>({0, 0, 2, 1}));
    band->getItemPosition(band->indexOf(below), &r, &c, &rs, &cs);
    EXPECT_EQ(QList<int>({r, c}), QList<int>({1, 1}));

    ui::CaptionedField field = ui::captioned(&form, u"PnCidade"_s, u"Cidade"_s, ui::edit(&form, u"EdCidade"_s));
    EXPECT_EQ(field.caption->text(), u"Cidade"_s);
    // The edit was made on the form, and captioned makes it a direct child of the panel.
    EXPECT_EQ(field.panel->findChild<QLineEdit*>(u"EdCidade"_s)->parentWidget(), field.panel);
}

TEST(SingleInstance, OneAtATimeAndForgottenWhenGone)
{
    int made = 0;
    const auto make = [&] {
        ++made;
        return new QLabel;
    };
    // The slot is found by the widget's type alone. The maker runs only when the slot is empty, so
    // the second call returns the same label and the count stays at 1.
    QLabel* first = ui::single<QLabel>(make);
    EXPECT_EQ(ui::single<QLabel>(make), first);
    EXPECT_EQ(ui::openOne<QLabel>(), first);
    EXPECT_EQ(made, 1);
    // Deleting the widget empties its slot, so the next call makes a new one instead of returning
    // a dangling pointer.
    delete first;
    EXPECT_EQ(ui::openOne<QLabel>(), nullptr);
    QLabel* second = ui::single<QLabel>(make);
    EXPECT_EQ(made, 2);
    // Emptying the slot by hand does not delete the label, so the test still has to.
    ui::setOpenOne<QLabel>(nullptr);
    delete second;
}

} // namespace
