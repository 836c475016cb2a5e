// The shared parts of a register screen: the list grid's row following its
// dataset (and going back when a move is refused), Enter's move to the next
// column, the pop-up panel's captioned edits and guarded buttons, and the
// page of captioned edits handing each change on once.
#include "platform/ui/quietabort.h"
#include "shell/components/fieldpage.h"
#include "shell/components/popuppanel.h"
#include "shell/components/registergrid.h"
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace shell;

namespace {

class RegisterParts : public ::testing::Test {
protected:
    QWidget screen;
    QStandardItemModel model{3, 3};
};

TEST_F(RegisterParts, TheGridFollowsTheDatasetAndGoesBackWhenAMoveIsRefused)
{
    QTableView* grid = registerGrid(&screen, QStringLiteral("DbgLista"), &model, {100, 0, 50}, nullptr);
    EXPECT_EQ(grid->objectName(), QStringLiteral("DbgLista"));
    EXPECT_EQ(grid->columnWidth(0), 100);
    EXPECT_EQ(grid->columnWidth(2), 50);
    EXPECT_TRUE(grid->editTriggers() & QAbstractItemView::AnyKeyPressed);
    EXPECT_EQ(browseGrid(&screen, QStringLiteral("DbgVer"), &model, {}, nullptr)->editTriggers(), QAbstractItemView::NoEditTriggers);

    int datasetRow = 0;
    bool refuse = false, quiet = false;
    QList<int> asked;
    followRows(grid, quiet, [&] { return datasetRow; }, [&](int row) {
        asked << row;
        if (refuse)
            return false;
        datasetRow = row;
        return true;
    });
    grid->setCurrentIndex(model.index(0, 0));
    grid->setCurrentIndex(model.index(1, 0));
    EXPECT_EQ(datasetRow, 1);

    // A refused save keeps the dataset where it is; the grid goes back.
    refuse = true;
    grid->setCurrentIndex(model.index(2, 1));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(datasetRow, 1);
    EXPECT_EQ(grid->currentIndex().row(), 1);

    // A quiet screen (showing a row) or the dataset's own row asks nothing.
    refuse = false;
    asked.clear();
    quiet = true;
    grid->setCurrentIndex(model.index(0, 0));
    quiet = false;
    datasetRow = 2;
    grid->setCurrentIndex(model.index(2, 0));
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(RegisterParts, EnterMovesToTheNextColumnUntilTheLast)
{
    QTableView* grid = registerGrid(&screen, QStringLiteral("DbgLista"), &model, {}, nullptr);
    EXPECT_FALSE(toNextColumn(grid));  // no current cell
    grid->setCurrentIndex(model.index(1, 1));
    EXPECT_TRUE(toNextColumn(grid));
    EXPECT_EQ(grid->currentIndex(), model.index(1, 2));
    EXPECT_FALSE(toNextColumn(grid));
    EXPECT_EQ(grid->currentIndex(), model.index(1, 2));
}

// What Qt said while a test ran.
QStringList qtSaid;
void keepQtMessage(QtMsgType, const QMessageLogContext&, const QString& text) { qtSaid << text; }

// The screen's keys on its grid: Enter goes on to the next column.
class EnterToNextColumn : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
        if (key && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
            return toNextColumn(static_cast<QTableView*>(watched));
        return false;
    }
};

// A cell typed and left with Enter is stored once, by the grid's own
// editor, before the screen moves on: nothing is committed again after the
// editor closed.
TEST_F(RegisterParts, EnterStoresTheTypedCellOnceAndGoesOn)
{
    EnterToNextColumn keys;
    QTableView* grid = registerGrid(&screen, QStringLiteral("DbgLista"), &model, {}, &keys);
    screen.resize(400, 200);
    grid->resize(400, 200);
    screen.show();
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    grid->setFocus();
    grid->setCurrentIndex(model.index(1, 0));
    qtSaid.clear();
    const QtMessageHandler before = qInstallMessageHandler(keepQtMessage);
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("CAFE"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    qInstallMessageHandler(before);
    EXPECT_EQ(model.index(1, 0).data().toString(), QStringLiteral("CAFE"));
    EXPECT_EQ(grid->currentIndex(), model.index(1, 1));
    EXPECT_TRUE(qtSaid.filter(QStringLiteral("does not belong to this view")).isEmpty()) << qPrintable(qtSaid.join(u'\n'));
}

TEST_F(RegisterParts, APanelPlacesItsEditsInPairsAndItsButtonsEndEventsQuietly)
{
    QFrame* panel = popupPanel(&screen, QStringLiteral("PnFiltro"));
    EXPECT_TRUE(panel->isHidden());
    auto* grid = new QGridLayout(panel);
    QHash<QString, QLineEdit*> edits;
    const int next = addCaptionedEdits(grid, 1, 2,
                                       {{QStringLiteral("FtA"), QStringLiteral("A")},
                                        {QStringLiteral("FtB"), QStringLiteral("B"), QStringLiteral("99/99")},
                                        {QStringLiteral("FtC"), QStringLiteral("C"), {}, 80}},
                                       nullptr, edits);
    EXPECT_EQ(next, 3);
    ASSERT_EQ(edits.size(), 3);
    EXPECT_EQ(edits.value(QStringLiteral("FtB"))->inputMask(), QStringLiteral("99/99"));
    EXPECT_EQ(edits.value(QStringLiteral("FtC"))->width(), 80);
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(edits.value(QStringLiteral("FtB"))), &row, &column, &rows, &columns);
    EXPECT_EQ(row * 10 + column, 13);
    grid->getItemPosition(grid->indexOf(panel->findChild<QLabel*>(QStringLiteral("LbFtC"))), &row, &column, &rows, &columns);
    EXPECT_EQ(row * 10 + column, 20);

    QStringList ran;
    const auto buttons = panelButtons(panel, {{QStringLiteral("Siga"), QStringLiteral("Siga"), QStringLiteral("Executar"),
                                               [&] { ran << QStringLiteral("siga"); }},
                                              {QStringLiteral("Esc"), QStringLiteral("Esc"), {}, [&] {
                                                   ran << QStringLiteral("esc");
                                                   ui::quietAbort();
                                               }}});
    EXPECT_EQ(buttons[0]->toolTip(), QStringLiteral("Executar"));
    buttons[1]->click();  // a refusal ends the click, not the program
    buttons[0]->click();
    EXPECT_EQ(ran, (QStringList{QStringLiteral("esc"), QStringLiteral("siga")}));
}

TEST_F(RegisterParts, APageHandsEachChangeOnOnceAndAListsChoiceAtOnce)
{
    auto* pages = new QTabWidget(&screen);
    QHash<QString, QLineEdit*> edits;
    QStringList stored;
    QWidget* page = addFieldPage(pages, QStringLiteral("Endereco"), QStringLiteral("Endereço"),
                                 {{QStringLiteral("CEP"), QStringLiteral("Cep")}, {QStringLiteral("BAIRRO"), QStringLiteral("Bairro")},
                                  {QStringLiteral("UF"), QStringLiteral("UF")}},
                                 2, nullptr, edits, [&](const QString& field, QLineEdit* e) { stored << field + u'=' + e->text(); });
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Endereço"));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("LbBAIRRO"))->buddy(), edits.value(QStringLiteral("bairro")));

    QLineEdit* cep = edits.value(QStringLiteral("cep"));
    cep->setText(QStringLiteral("01001000"));  // written by a list: at once
    cep->setModified(true);
    cep->insert(QStringLiteral("1"));           // typed: when it is left
    EXPECT_EQ(stored, QStringList{QStringLiteral("CEP=01001000")});
    emit cep->editingFinished();
    emit cep->editingFinished();  // left again without a change: nothing new
    EXPECT_EQ(stored, (QStringList{QStringLiteral("CEP=01001000"), QStringLiteral("CEP=010010001")}));

    // A control standing in for an edit takes its place, caption and focus turn.
    auto* level = new QLineEdit(page);
    standInFor(edits.value(QStringLiteral("uf")), level);
    EXPECT_TRUE(edits.value(QStringLiteral("uf"))->isHidden());
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("LbUF"))->buddy(), level);
}

} // namespace
