/*
 * Runs the shop program inside a test and works it through clicks and keys sent to its widgets,
 * looked up by object name. A ShopStart builds the program on a folder and logs in; the helpers
 * below it then open menu pages, fill grids and fields, sell, take payment and read back the
 * printed paper. Windows that open along the way are answered by WindowSteps, an application-wide
 * event filter that hands each newly shown window to the first waiting action whose text its title
 * contains. A step therefore has to be queued before the click or key that opens its window.
 */
#include "shopstart.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "fixtures.h"
#include "screenstate.h"
#include "shell/hub/context.h"
#include <QAbstractItemView>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QStyle>
#include <QToolButton>
#include <cstdio>

namespace testing_support {

// The filter sits on the application object, so it sees the events of the program's widgets
// without being installed on each window. The application has to exist before this object and
// outlive it.
WindowSteps::WindowSteps() { qApp->installEventFilter(this); }

WindowSteps::~WindowSteps() { qApp->removeEventFilter(this); }

void WindowSteps::on(const QString& titlePart, std::function<void(QWidget*)> action)
{
    // Steps stay in the order they were added and each serves one window. Two steps for the same
    // title answer its first and second showing, and a window that comes up three times needs
    // three steps.
    steps_.emplace_back(titlePart, std::move(action));
}

bool WindowSteps::eventFilter(QObject* watched, QEvent* event)
{
    auto* window = qobject_cast<QWidget*>(watched);
    // Show events of child widgets pass through here too, so only top-level windows count. Each
    // path returns false: the filter watches and never holds an event back from its window.
    if (!window || !window->isWindow() || event->type() != QEvent::Show)
        return false;
    const QString title = window->windowTitle().trimmed();
    // A record in order of showing, repeats included. Some of the waits below print it when the
    // window they expected never came.
    if (!title.isEmpty())
        titles << title;
    // ZIVARA_STEPS_LOG=1 names each window as it shows, for whoever writes
    // the next step of a first day.
    static const bool logged = qEnvironmentVariableIsSet("ZIVARA_STEPS_LOG");
    // The variable is read once in the process, so setting it after the first window has shown
    // changes nothing.
    if (logged)
        std::fprintf(stderr, "window shown: %s [%s]\n", window->metaObject()->className(), qPrintable(title));
    // A run that keeps pictures (ZIVARA_SHOTS) keeps the display as each
    // titled window shows, numbered in order, before any step acts on it.
    static const bool kept = qEnvironmentVariableIsSet("ZIVARA_SHOTS");
    if (kept && !title.isEmpty()) {
        // The counter belongs to the process and not to this object, so pictures from several
        // shops share one sequence: the first titled window gives passo-001.png, the twelfth
        // passo-012.png.
        static int shown = 0;
        const QString name = QStringLiteral("passo-%1.png").arg(++shown, 3, 10, QLatin1Char('0'));
        QTimer::singleShot(0, window, [window, name] { keepDisplay(name, window); });
    }
    // The match is by part of the title and case matters. When two steps fit the same window the
    // earlier one is taken, so a short text queued first can take a window meant for a longer one.
    for (auto it = steps_.begin(); it != steps_.end(); ++it) {
        if (title.isEmpty() || !title.contains(it->first))
            continue;
        // The action is moved out and its step erased before it runs, because it may open windows
        // that come back into this filter or queue more steps. The erase also invalidates the
        // iterator, which is why the loop has to end at the break below.
        auto action = std::move(it->second);
        steps_.erase(it);
        // The action waits for the event loop and does not run inside the Show event, so the
        // window has finished showing by then. With the window as the timer's context, the action
        // is dropped if the window is destroyed first.
        QPointer<QWidget> shown(window);
        QTimer::singleShot(0, window, [shown, action = std::move(action)] {
            if (shown)
                ui::runGuarded([&] { action(shown); });
        });
        break;
    }
    return false;
}

namespace {

// The shops started in this process (two workstations may share it).
QList<ShopStart*>& shopsStarted()
{
    // Made at first use and holding plain pointers that it does not own. A shop enters at the end
    // of its constructor and leaves at the start of its destructor, so each one listed has a live
    // program.
    static QList<ShopStart*> shops;
    return shops;
}

// A grid's editor committed again after its view had closed it: the cell
// was stored twice, or by the wrong grid. Every walk fails on it.
QStringList gridCommitsAfterClose;
// The message handler that was in force before the first living ShopStart; null while none is
// alive.
QtMessageHandler handlerBefore = nullptr;
// Counts the ShopStart objects alive. The message handler goes in when it leaves 0 and comes out
// when it returns to 0, so a second shop neither installs it twice nor removes it early.
int startsAlive = 0;

void keepGridCommits(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Known by a piece of the warning's text, as nothing else in the message tells it apart. The
    // message is still passed on, so collecting it hides nothing from the log.
    if (text.contains(QStringLiteral("does not belong to this view")))
        gridCommitsAfterClose << text;
    if (handlerBefore)
        handlerBefore(type, context, text);
}

} // namespace

// The variable's old value is read in the initializer, before the body overwrites it, so that the
// destructor can put it back.
ShopStart::ShopStart(const QString& folder) : folderBefore_(qgetenv("ZIVARA_PASTA"))
{
    // Only the first living shop clears the list and installs the handler. If a second one
    // installed it again, handlerBefore would become keepGridCommits itself and each message would
    // call it without end.
    if (startsAlive++ == 0) {
        gridCommitsAfterClose.clear();
        handlerBefore = qInstallMessageHandler(keepGridCommits);
    }
    app::registerAreas();
    QDir().mkpath(folder);
    // The program's folder is where every device file lives too (the
    // simulated printer's paper below ecfsim/), as when the shop starts it.
    qputenv("ZIVARA_PASTA", QFile::encodeName(folder));
    // The program is built after the folder exists and the variable points to it, so whatever it
    // reads from either while being built is already in place.
    program_ = std::make_unique<app::Program>(folder);
    // Listed last, because menuWindow() asks each listed shop for its program.
    shopsStarted() << this;
}

ShopStart::~ShopStart()
{
    // Taken off the list before the program goes, since menuWindow() would otherwise reach through
    // an empty program_.
    shopsStarted().removeOne(this);
    program_.reset();
    // The program is already gone here, so warnings given while it closed are collected too. With
    // two shops the check comes once, when the second ends, and covers both.
    if (--startsAlive == 0) {
        qInstallMessageHandler(handlerBefore);
        handlerBefore = nullptr;
        EXPECT_TRUE(gridCommitsAfterClose.isEmpty()) << gridCommitsAfterClose.join(u'\n').toStdString();
    }
    // qgetenv() gives the same empty value for a variable that is unset and one set to nothing, so
    // both end as unset.
    if (folderBefore_.isEmpty())
        qunsetenv("ZIVARA_PASTA");
    else
        qputenv("ZIVARA_PASTA", folderBefore_);
}

namespace {

// The login as typed: the user, Enter, the password, Enter.
void typeLogin(QWidget* login, const QString& nickname, const QString& password)
{
    // The keys below go to whatever holds the focus inside the login, so the window has to be
    // active before they are sent.
    login->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(login));
    auto* user = login->findChild<QComboBox*>(QStringLiteral("ApelidoAcesso"));
    QTest::mouseClick(user->lineEdit(), Qt::LeftButton);
    // The focus widget is asked for again at each key, because Enter moves the focus from the user
    // to the password. A pointer kept from the first line would type the password into the user's
    // field.
    QTest::keyClicks(login->focusWidget(), nickname);
    QTest::keyClick(login->focusWidget(), Qt::Key_Return);
    QTest::keyClicks(login->focusWidget(), password);
    QTest::keyClick(login->focusWidget(), Qt::Key_Return);
}

} // namespace

// The window of a shop's main menu.
QWidget* menuWindow(const shell::TMenuPrincipal& menu)
{
    // The menu is matched by address, which tells two workstations in one process apart. The
    // result is null when no living shop owns that menu, and also when its program has no menu
    // window to give.
    for (ShopStart* shop : shopsStarted())
        if (&shop->program().menu() == &menu)
            return shop->program().menuWindow();
    return nullptr;
}

bool ShopStart::run(const QString& nickname, const QString& password, const QString& loginTitle)
{
    // Queued before start(), since a login shown from inside that call would otherwise find no
    // step. The texts are captured by value because the step may run later.
    steps.on(loginTitle, [nickname, password](QWidget* login) { typeLogin(login, nickname, password); });
    // A start that fails returns at once and leaves the login step queued if its window never
    // showed.
    if (!program_->start())
        return false;
    program_->showMenu();
    return waitFor(
        [&] {
            // The menu and its label are looked up again at each try, as either may not exist yet.
            // The shop counts as started only when the visible menu shows this nickname, with
            // blanks trimmed from the label and case respected.
            QWidget* menu = program_->menuWindow();
            const auto* user = menu ? menu->findChild<QLabel*>(QStringLiteral("NomeUsuario")) : nullptr;
            return menu && menu->isVisible() && user && user->text().trimmed() == nickname;
        },
        20000);
}

bool ShopStart::firstStart(const QString& nickname, const QString& password)
{
    // Answers the question of where the data lives and then goes on as firstAccess(). The two
    // steps wait on different titles, so neither depends on which was queued first.
    steps.on(QStringLiteral("Configuração de Localização dos Dados"), [](QWidget* hub) {
        pick(hub->findChild<QComboBox*>(QStringLiteral("UsaRede")), QStringLiteral("Não"));
        QTest::mouseClick(hub->findChild<QAbstractButton*>(QStringLiteral("GravarRede")), Qt::LeftButton);
    });
    return firstAccess(nickname, password);
}

bool ShopStart::firstAccess(const QString& nickname, const QString& password)
{
    // Differs from start() only in the login window awaited, the one that sets a first password.
    // If the other window comes up, no step answers it and the wait in run() ends false.
    return run(nickname, password, QStringLiteral("Primeira Senha"));
}

bool ShopStart::start(const QString& nickname, const QString& password)
{
    return run(nickname, password, QStringLiteral("Acesso ao"));
}

// A button of the main menu, on its page, clicked as a user does.
void clickMenu(shell::TMenuPrincipal& shown, const char* page, const char* button)
{
    QWidget* menu = menuWindow(shown);
    // A failed ASSERT_ leaves only the function it stands in. The test that called this helper
    // carries on unless it checks for the failure itself, which holds for the other helpers here
    // too.
    ASSERT_NE(menu, nullptr);
    auto* pages = menu->findChild<QTabWidget*>(QStringLiteral("Pg"));
    ASSERT_NE(pages, nullptr);
    QWidget* tab = pages->findChild<QWidget*>(QLatin1String(page));
    ASSERT_NE(tab, nullptr) << page;
    clickTab(pages, tab);
    // Sought inside the page and not the whole menu, so a button of the same name on another page
    // cannot be taken.
    auto* launch = tab->findChild<QAbstractButton*>(QLatin1String(button));
    ASSERT_NE(launch, nullptr) << button;
    ASSERT_TRUE(launch->isVisible() && launch->isEnabled()) << button << " cannot be clicked";
    // The click is delivered before this call returns. If it opens a modal window, the call comes
    // back only when that window has closed, so the window has to be answered by a step queued
    // beforehand.
    QTest::mouseClick(launch, Qt::LeftButton);
}

namespace {

// The window `w` is on brought to the front, as a click on it does under a
// window manager.
void bringToFront(QWidget* w)
{
    QWidget* window = w->window();
    if (QApplication::activeWindow() == window)
        return;
    window->activateWindow();
    // Activation is only a request to the window system and takes effect later, so it is waited
    // for; keys sent sooner could go to the window that was in front.
    ASSERT_TRUE(waitFor([window] { return QApplication::activeWindow() == window; }))
        << window->windowTitle().toStdString() << " did not come to the front";
}

} // namespace

void clickTab(QTabWidget* pages, QWidget* page)
{
    // indexOf() gives -1 for a widget that is not a page of this control, which the next line
    // turns into a failure. A page already open gets no click.
    const int at = pages->indexOf(page);
    ASSERT_GE(at, 0) << page->objectName().toStdString();
    if (pages->currentIndex() == at)
        return;
    bringToFront(pages);
    QTabBar* bar = pages->tabBar();
    // Tabs laid out in rows in place of the page control's own bar: the
    // rows clicked, then the arrow keys to the tab.
    if (bar->isHidden())
        if (QWidget* rows = pages->parentWidget()->findChild<QWidget*>(QStringLiteral("TabRows"), Qt::FindDirectChildrenOnly);
            rows && rows->isVisible()) {
            ASSERT_TRUE(pages->isTabVisible(at) && pages->isTabEnabled(at)) << pages->tabText(at).toStdString() << " has no tab to click";
            // A click in the corner only gives the rows the focus; whichever tab it happens to
            // open, the arrow keys walk on from there.
            QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(1, 1));
            ASSERT_EQ(QApplication::focusWidget(), rows) << "the tab rows took no focus at their click";
            // The way is judged again before each key: from tab 1 to tab 4 it sends Right three
            // times. Counting the moves against the number of tabs ends the walk even when a key
            // has no effect.
            for (int moves = 0; moves < pages->count() && pages->currentIndex() != at; ++moves)
                QTest::keyClick(QApplication::focusWidget(), pages->currentIndex() < at ? Qt::Key_Right : Qt::Key_Left);
            ASSERT_EQ(pages->currentIndex(), at) << pages->tabText(at).toStdString() << " was not reached on the tab rows";
            return;
        }
    ASSERT_TRUE(bar->isVisible() && bar->isTabVisible(at) && bar->isTabEnabled(at))
        << bar->tabText(at).toStdString() << " has no tab to click";
    // A tab beyond the bar's end is brought in by its scroll arrows.
    QToolButton* arrows[2] = {};
    // The scroll arrows are tool buttons directly under the bar. Slot 1 takes the one pointing
    // right or down, slot 0 the other; a slot stays null when the bar has no such button.
    for (QToolButton* b : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        arrows[b->arrowType() == Qt::RightArrow || b->arrowType() == Qt::DownArrow ? 1 : 0] = b;
    const auto inView = [&] {
        // Starts from the whole bar and cuts off what each visible arrow covers. On a bar 300 wide
        // with arrows at 260 and 280, pixels 0 to 259 stay free, so a tab reaching 270 is not in
        // view. An arrow ending in the left half cuts from the left instead.
        QRect free = bar->rect();
        for (QToolButton* b : arrows)
            if (b && b->isVisible())
                free = free.intersected(b->geometry().right() < bar->width() / 2 ? QRect(b->geometry().right() + 1, 0, bar->width(), bar->height())
                                                                                   : QRect(0, 0, b->geometry().left(), bar->height()));
        return free.contains(bar->tabRect(at));
    };
    for (int moves = 0; moves < pages->count() && !inView(); ++moves) {
        // Chosen again at each turn, as every click moves the tabs: a tab starting left of 0 needs
        // the back arrow, any other the forward one.
        QToolButton* arrow = arrows[bar->tabRect(at).left() < 0 ? 0 : 1];
        ASSERT_TRUE(arrow && arrow->isVisible() && arrow->isEnabled()) << bar->tabText(at).toStdString() << " cannot be scrolled to";
        QTest::mouseClick(arrow, Qt::LeftButton);
    }
    ASSERT_TRUE(inView()) << bar->tabText(at).toStdString() << " is out of sight";
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(at).center());
    ASSERT_EQ(pages->currentIndex(), at) << bar->tabText(at).toStdString() << " did not open at its click";
}

void clickEntry(QListWidgetItem* item)
{
    QListWidget* list = item->listWidget();
    // Scrolled to, as the user scrolls the list.
    list->scrollToItem(item);
    // The rectangle is read after the scrolling, which changes it, and is in the viewport's
    // coordinates, so the click goes to the viewport and not to the list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    ASSERT_EQ(list->currentItem(), item) << item->text().toStdString() << " was not taken at its click";
}

// Opens every tab page that `w` lies on, from the outermost inwards, so that the widget can then
// be clicked.
void showPagesOf(QWidget* w)
{
    QList<std::pair<QTabWidget*, QWidget*>> tabs;
    // A page's parent is the stack inside the tab control and the control comes one level above,
    // hence the two parents. Prepending puts the outer control first, because an inner tab cannot
    // be clicked while its outer page is closed.
    for (QWidget* up = w; up && !up->isWindow(); up = up->parentWidget())
        if (auto* pages = qobject_cast<QTabWidget*>(up->parentWidget() ? up->parentWidget()->parentWidget() : nullptr);
            pages && pages->indexOf(up) >= 0)
            tabs.prepend({pages, up});
    for (const auto& [pages, page] : tabs) {
        if (pages->isTabVisible(pages->indexOf(page))) {
            clickTab(pages, page);
            continue;
        }
        if (pages->currentWidget() == page)
            continue;
        // A page with no tab of its own (Config's): the entry of the
        // window's list that names it.
        const QString caption = pages->tabText(pages->indexOf(page));
        // The first visible list with an entry of exactly this caption is used. value(0) gives
        // null where a list has no match, so the search goes on to the next.
        QListWidgetItem* entry = nullptr;
        for (auto* list : pages->window()->findChildren<QListWidget*>())
            if (list->isVisible() && !entry)
                entry = list->findItems(caption, Qt::MatchExactly).value(0);
        ASSERT_NE(entry, nullptr) << caption.toStdString() << " is not open, and no list of its window names it";
        clickEntry(entry);
        ASSERT_EQ(pages->currentWidget(), page) << caption.toStdString() << " did not open at its entry's click";
    }
}

void clickCell(QTableView* grid, const QModelIndex& cell)
{
    ASSERT_TRUE(cell.isValid());
    bringToFront(grid);
    // Scrolled to, as the user scrolls to a row or column out of sight.
    grid->scrollTo(cell);
    // visualRect() depends on the scroll position and is read only after scrollTo(); before it,
    // the click could land on another row or outside the viewport.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    ASSERT_EQ(grid->currentIndex(), cell) << "the click did not reach the cell";
}

void clickInto(QLineEdit* edit)
{
    ASSERT_NE(edit, nullptr);
    // The pages come first, since a field on a closed page is hidden and cannot take the focus.
    showPagesOf(edit);
    bringToFront(edit);
    // A field that already has the focus is not clicked again, as a click would move the caret and
    // drop the selection.
    if (!edit->hasFocus())
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    ASSERT_TRUE(edit->hasFocus()) << edit->objectName().toStdString() << ": the focus is on "
                                  << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
}

// An entry of a list opened by Alt+Down and taken with Enter.
void pick(QComboBox* box, const QString& entry)
{
    // The text has to match an entry exactly; findText() gives -1 when none does.
    const int target = box->findText(entry, Qt::MatchExactly);
    ASSERT_GE(target, 0) << entry.toStdString();
    // The list is opened by key and waited for, because the moves below are sent to its view.
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(waitFor([view] { return view->isVisible(); }));
    // An entry the keys skip (a separator, a disabled one) stops the walk
    // through the list rather than holding it.
    for (int moves = 0; moves < box->count() && view->currentIndex().row() < target; ++moves)
        QTest::keyClick(view, Qt::Key_Down);
    // Only one of the two walks normally moves: from row 0 to row 3 the first sends Down three
    // times and this one nothing; from row 5 to row 3 this one sends Up twice.
    for (int moves = 0; moves < box->count() && view->currentIndex().row() > target; ++moves)
        QTest::keyClick(view, Qt::Key_Up);
    ASSERT_EQ(view->currentIndex().row(), target) << entry.toStdString();
    // Sent to the open list, where Enter takes the current entry and closes it.
    QTest::keyClick(view, Qt::Key_Return);
}

// Types one cell: finds the column by heading or field name, opens the cell's editor, types and
// leaves with the key `leave`.
void typeCell(QWidget* window, QTableView* grid, int row, const QString& column, const QString& text, Qt::Key leave)
{
    // A negative row means the row the grid is on, such as the one just added by "Incluir". If the
    // grid has no current row this stays -1, and the click further down falls back to row 0.
    if (row < 0)
        row = grid->currentIndex().row();
    QAbstractItemModel* model = grid->model();
    int c = 0;
    QStringList titles;
    // Stops at the first heading equal to `column`, or at columnCount() when none is. The headings
    // passed over are kept so that the failure can list what the grid does offer.
    while (c < model->columnCount() && model->headerData(c, Qt::Horizontal).toString() != column)
        titles << model->headerData(c++, Qt::Horizontal).toString();
    // On a dataset's grid a column may be named by its field.
    if (auto* fields = qobject_cast<ui::QueryGridModel*>(model); fields && c == model->columnCount() && fields->columnOf(column) >= 0)
        c = fields->columnOf(column);
    ASSERT_LT(c, model->columnCount()) << column.toStdString() << " is not among " << titles.join(u", ").toStdString();
    clickCell(grid, model->index(qMax(0, row), c));
    QTest::keyClick(grid, Qt::Key_F2);
    // The grid's editor is a child of its viewport. Hidden ones left from earlier cells are passed
    // over, and when none is visible the window's focus widget serves if it is a line edit.
    QLineEdit* editor = nullptr;
    for (auto* open : grid->viewport()->findChildren<QLineEdit*>())
        if (open->isVisible())
            editor = open;
    if (!editor)
        editor = qobject_cast<QLineEdit*>(window->focusWidget());
    ASSERT_NE(editor, nullptr) << column.toStdString();
    typeText(editor, text);
    QTest::keyClick(editor, leave);
    // What the grid queued behind the commit (its rules) runs before the
    // next key, as under a user's event loop.
    QCoreApplication::sendPostedEvents();
}

void typeInto(QLineEdit* edit, const QString& text)
{
    clickInto(edit);
    // Nothing clears the field first: the text replaces whatever is selected there and otherwise
    // goes in at the caret.
    typeText(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Finds the first line that begins with `start`, comparing before blanks are removed, so a leading
// blank on the paper counts. The line comes back with its runs of blanks made one: "TOTAL
// 10,00" gives "TOTAL 10,00". The result is empty when no line fits.
QString paperLine(const QString& paper, const QString& start)
{
    for (const QString& l : paper.split(u'\n'))
        if (l.startsWith(start))
            return l.simplified();
    return {};
}

// A field of a register's page typed over: the page shown, the text, Enter.
void typeField(QWidget* window, const QString& page, const QString& name, const QString& text)
{
    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("Pagina"));
    QWidget* tab = pages->findChild<QWidget*>(page);
    ASSERT_NE(tab, nullptr) << page.toStdString();
    // The field is sought within its page, as fields on other pages may share the name. The page
    // itself is opened on the way, by showPagesOf() inside clickInto(), which also fails on a
    // field that was not found.
    typeInto(tab->findChild<QLineEdit*>(name), text);
}

// Unlike typeInto(), this sends the keys to whatever has the focus after the click and not to the
// field itself. It types through QTest::keyClicks(), so the text should be plain ASCII.
void typeEdit(QWidget* window, const QString& name, const QString& text)
{
    auto* edit = window->findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr) << name.toStdString();
    showPagesOf(edit);
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    // The field's list, when it has one, takes the keys.
    QWidget* typist = QApplication::focusWidget();
    QTest::keyClicks(typist, text);
    QTest::keyClick(typist, Qt::Key_Return);
}

void registerCustomer(ShopStart& shop, const QString& name, const QString& companyName,
                      const QList<std::pair<QString, QString>>& fields)
{
    // The step sets this flag and reads the arguments by reference, so they have to live until it
    // has run; the wait at the end keeps them alive meanwhile.
    bool registered = false;
    shop.steps.on(QStringLiteral("Cliente(s)"), [&](QWidget* reg) {
        reg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(reg));
        auto* grid = reg->findChild<QTableView*>(QStringLiteral("DbgCliente"));
        QTest::mouseClick(reg->findChild<QAbstractButton*>(QStringLiteral("Incluir")), Qt::LeftButton);
        // Row -1 keeps both cells on the row that "Incluir" has just made current.
        typeCell(reg, grid, -1, QStringLiteral("Nome Fantasia"), name);
        typeCell(reg, grid, -1, QStringLiteral("Razão Social"), companyName);
        for (const auto& [field, text] : fields)
            typeEdit(reg, field, text);
        QTest::mouseClick(reg->findChild<QAbstractButton*>(QStringLiteral("Salvar")), Qt::LeftButton);
        QTest::mouseClick(reg->findChild<QAbstractButton*>(QStringLiteral("Saida")), Qt::LeftButton);
        registered = true;
    });
    clickMenu(shop.program().menu(), "PgTabelasGerais", "BtMenuCliente");
    ASSERT_TRUE(waitFor([&] { return registered; })) << shop.steps.titles.join(u'\n').toStdString();
}

// Gives the first row of the answer. An empty string can mean no row at all or a row with nothing
// in it, so a test that must tell them apart needs another query. localValue() does the same on
// the other database.
QString networkValue(ShopStart& shop, const QString& sql)
{
    const QStringList rows = queryRows(shop.program().context().ZivaraRede, sql);
    return rows.isEmpty() ? QString() : rows.first();
}

QString localValue(ShopStart& shop, const QString& sql)
{
    const QStringList rows = queryRows(shop.program().context().ZivaraLocal, sql);
    return rows.isEmpty() ? QString() : rows.first();
}

// Joins the journals of all the simulated printers below the shop's folder. They come in the order
// of their folder names and not by time of printing, which matters once a second serial exists. A
// printer without a journal adds nothing.
QString printedPaper(const QString& folder)
{
    QString paper;
    QDir printers(QDir(folder).filePath(QStringLiteral("ecfsim")));
    for (const QString& serial : printers.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile journal(printers.filePath(serial + QStringLiteral("/journal.txt")));
        if (journal.open(QIODevice::ReadOnly))
            paper += QString::fromUtf8(journal.readAll());
    }
    return paper;
}

void chooseFiscalPrinter(ShopStart& shop, const QString& model)
{
    bool chosen = false;
    shop.steps.on(QStringLiteral("Configuração Global"), [&](QWidget* screen) {
        showConfigPage(screen, QStringLiteral("Impressora Fiscal"));
        pick(screen->findChild<QComboBox*>(QStringLiteral("Dbimpressorafiscal")), model);
        chosen = true;
    });
    clickMenu(shop.program().menu(), "PgUtilitarios", "BtMenuConfig");
    // Checked with no wait, so the step has to run before clickMenu() returns, as it does when the
    // window is modal.
    ASSERT_TRUE(chosen);
    // The model is taken by a new start: the choice is stored and the program ends.
    EXPECT_TRUE(ui::programEndRequested());
    // The request is taken back so that it is not still standing for whatever the test starts
    // next.
    ui::clearProgramEnd();
}

void setTaxRegister(ShopStart& shop, const QString& code, const QString& rate)
{
    bool typed = false;
    shop.steps.on(QStringLiteral("Situação Tributária"), [&](QWidget* table) {
        auto* grid = table->findChild<QTableView*>(QStringLiteral("Grid1"));
        // Makes sure the first row is the "000" register before it is typed over. A table in
        // another order fails here and is not changed.
        ASSERT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("000"));
        typeCell(table, grid, 0, QStringLiteral("Código Fiscal"), code);
        typeCell(table, grid, 0, QStringLiteral("Icms %"), rate);
        QTest::mouseClick(table->findChild<QAbstractButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
        QTest::mouseClick(table->findChild<QAbstractButton*>(QStringLiteral("Sair")), Qt::LeftButton);
        typed = true;
    });
    clickMenu(shop.program().menu(), "PgEstoqueTabelas", "BtMenuTributo");
    ASSERT_TRUE(waitFor([&] { return typed; }));
}

// Only queues the answers for the two windows and returns; the caller opens them afterwards. The
// names are therefore captured by value.
void chooseCustomerAndSeller(ShopStart& shop, const QString& customer, const QString& seller)
{
    shop.steps.on(QStringLiteral("Vida do Cliente"), [customer](QWidget* account) {
        auto* name = account->findChild<QLineEdit*>(QStringLiteral("NomePesquisaCliente"));
        QTest::keyClicks(name, customer);
        QTest::keyClick(name, Qt::Key_Return);
        // The one customer found is taken by that Enter; among several,
        // "Selecionar" takes the row the list is on.
        if (account->isVisible())
            QTest::mouseClick(account->findChild<QAbstractButton*>(QStringLiteral("Selecionar")), Qt::LeftButton);
    });
    shop.steps.on(QStringLiteral("Definição do Vendedor"), [seller](QWidget* list) {
        auto* name = list->findChild<QLineEdit*>(QStringLiteral("EditF2"));
        QTest::keyClicks(name, seller);
        // Down leaves the search text for the list, and Enter on the list then takes the seller it
        // stands on.
        QTest::keyClick(name, Qt::Key_Down);
        QTest::keyClick(list->findChild<QTableView*>(QStringLiteral("DbgF3")), Qt::Key_Return);
    });
}

QWidget* openCounter(ShopStart& shop)
{
    clickMenu(shop.program().menu(), "PgCaixa", "BtMenuCaixa");
    // Looked up once without waiting: null is returned when the counter is not visible by the time
    // the menu click is over.
    return shownWindow(QStringLiteral("Balcao"));
}

// Lists what does not fit in the window: content wider than its scroll area, and labels, buttons
// and grid headings with less room than their text. An empty list means no such fault was found.
QStringList cutOrWide(QWidget* window)
{
    QStringList faults;
    if (const auto* area = window->findChild<QScrollArea*>(QStringLiteral("ScrollTela")); area && area->widget()) {
        // Compares the least width the content asks for with the width in view: 820 needed in 800
        // is reported, exactly 800 is not.
        const int needed = area->widget()->minimumSizeHint().width();
        if (needed > area->viewport()->width())
            faults << QStringLiteral("scrolls sideways: %1 px of controls in %2").arg(needed).arg(area->viewport()->width());
    }
    // findChildren() also goes into dialogs that belong to this window, so a widget counts only
    // when this is its own window.
    const auto shown = [window](const QWidget* w) { return w->isVisible() && w->window() == window; };
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        // A label naming its field's key shows its text without the '&'.
        const QString text = label->buddy() ? QString(label->text()).remove(u'&') : label->text();
        // Wrapped and rich texts are left out, because the width of their raw text on one line
        // says nothing about the room they take.
        if (!shown(label) || text.isEmpty() || label->wordWrap() || Qt::mightBeRichText(text))
            continue;
        // An ellipsis already in the text counts as a cut, since a text shortened beforehand would
        // pass the width check.
        if (text.contains(QChar(0x2026)) || label->contentsRect().width() < label->fontMetrics().horizontalAdvance(text))
            faults << QStringLiteral("label cut: ") + text;
    }
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        const QString text = QString(button->text()).remove(u'&');
        if (!shown(button) || text.isEmpty())
            continue;
        // A tool button squeezed below its own size shows its caption elided.
        const int needed = qobject_cast<const QToolButton*>(button) ? button->minimumSizeHint().width()
                                                                     : button->fontMetrics().horizontalAdvance(text);
        if (text.contains(QChar(0x2026)) || button->width() < needed)
            faults << QStringLiteral("button cut: ") + text;
    }
    for (const QTableView* grid : window->findChildren<QTableView*>()) {
        const QHeaderView* header = grid->horizontalHeader();
        if (!shown(grid) || !header->isVisible() || !grid->model())
            continue;
        for (int i = 0; i < header->count(); ++i) {
            const QString title = grid->model()->headerData(i, Qt::Horizontal).toString();
            // Four pixels are kept beyond the text, so a heading 60 wide needs a section of at
            // least 64. Hidden and untitled columns are not judged.
            if (!header->isSectionHidden(i) && !title.isEmpty() && header->sectionSize(i) < header->fontMetrics().horizontalAdvance(title) + 4)
                faults << grid->objectName() + QStringLiteral(" column cut: ") + title;
        }
    }
    return faults;
}

// The counterpart of cutOrWide() for the values in the cells, measured with the font each cell is
// drawn in.
QStringList cutValues(QWidget* window)
{
    QStringList faults;
    for (const QTableView* grid : window->findChildren<QTableView*>()) {
        const QAbstractItemModel* model = grid->model();
        if (!grid->isVisible() || grid->window() != window || !model)
            continue;
        const QHeaderView* header = grid->horizontalHeader();
        // The text stands between the cell's margins, a few pixels each side.
        const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
        for (int row = 0; row < model->rowCount(); ++row) {
            // Rows hidden or starting below the visible part are skipped. Rows scrolled off the
            // top have a negative position and are still measured.
            if (grid->isRowHidden(row) || grid->rowViewportPosition(row) > grid->viewport()->height())
                continue;
            for (int c = 0; c < model->columnCount(); ++c) {
                if (header->isSectionHidden(c))
                    continue;
                const QModelIndex at = model->index(row, c);
                const QString text = at.data(Qt::DisplayRole).toString();
                QFont font = grid->font();
                // A font the model gives for the cell replaces the grid's, as a bold value needs
                // more width than the plain font would tell.
                if (const QVariant own = at.data(Qt::FontRole); own.isValid())
                    font = own.value<QFont>();
                const QFontMetrics metrics(font);
                // A wrapping grid breaks its text at the blanks.
                int needed = 0;
                // With wrapping, the longest word decides: words 40 and 55 wide need 55 plus the
                // margins. Without it the whole text is one part.
                for (const QString& part : grid->wordWrap() ? text.split(u' ') : QStringList{text})
                    needed = std::max(needed, metrics.horizontalAdvance(part));
                if (!text.isEmpty() && header->sectionSize(c) < needed + margins)
                    faults << grid->objectName() + QStringLiteral(" cell cut: ") + model->headerData(c, Qt::Horizontal).toString()
                                  + QStringLiteral(" \"") + text + u'"';
            }
        }
    }
    return faults;
}

QWidget* shownWindow(const QString& objectName)
{
    // Hidden windows are passed over, so one closed but not yet destroyed is not mistaken for the
    // open one of the same name.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == objectName)
            return w;
    return nullptr;
}

void typeText(QWidget* on, const QString& text)
{
    // QTest spells out ASCII keys only; an accented letter comes as the text
    // of a key the keyboard has no name for, as an input method sends it.
    for (const QChar c : text) {
        // "São" goes as the key S, then "ã" as bare text, then the key O, one character at a time
        // so that the order holds.
        if (c.unicode() < 0x80)
            QTest::keyClicks(on, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, on, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void showConfigPage(QWidget* screen, const QString& entry)
{
    auto* pages = screen->findChild<QListWidget*>();
    ASSERT_NE(pages, nullptr);
    // The entry is matched by its whole caption; value(0) gives null when there is none, and the
    // next line reports it.
    QListWidgetItem* item = pages->findItems(entry, Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr) << entry.toStdString();
    clickEntry(item);
}

void releaseOnShow(ShopStart& shop, const QString& title, const QString& user, const QString& password)
{
    // Answers one showing of the release window, so it has to be called again for each further
    // release.
    shop.steps.on(title, [user, password](QWidget* release) { answerRelease(release, user, password); });
}

void registerProduct(ShopStart& shop, const QString& company, const QString& code, const QString& description,
                     const QString& price, const QString& taxCode)
{
    bool done = false;
    shop.steps.on(QStringLiteral("Cadastro de Estoque"), [&](QWidget* reg) {
        auto* grid = reg->findChild<QTableView*>(QStringLiteral("DbgEstoque"));
        QTest::mouseClick(reg->findChild<QAbstractButton*>(QStringLiteral("Incluir")), Qt::LeftButton);
        // An empty company leaves that cell as "Incluir" set it.
        if (!company.isEmpty())
            typeCell(reg, grid, -1, QStringLiteral("Empresa"), company);
        typeCell(reg, grid, -1, QStringLiteral("Código"), code);
        typeCell(reg, grid, -1, QStringLiteral("Descrição"), description);
        // typeField() opens the page it needs, so the walk moves from one page to the other
        // without clicking tabs here.
        typeField(reg, QStringLiteral("PgCinelar"), QStringLiteral("UNIDADE"), QStringLiteral("UN"));
        typeField(reg, QStringLiteral("PgCinelar"), QStringLiteral("PRECOVENDA"), price);
        typeField(reg, QStringLiteral("PgFiscal"), QStringLiteral("TRIBUTARIA"), taxCode);
        QTest::mouseClick(reg->findChild<QAbstractButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
        QTest::mouseClick(reg->findChild<QAbstractButton*>(QStringLiteral("Sair")), Qt::LeftButton);
        done = true;
    });
    clickMenu(shop.program().menu(), "PgEstoque", "BtMenuEstoque");
    ASSERT_TRUE(waitFor([&] { return done; }));
}

// Sells one item per code, each typed into the counter's entry and closed with Enter. The keys go
// straight to that field, so it does not have to hold the focus.
void sellCodes(QWidget* counter, const QStringList& codes)
{
    auto* entry = counter->findChild<QLineEdit*>(QStringLiteral("DEntrada"));
    for (const QString& code : codes) {
        QTest::keyClicks(entry, code);
        QTest::keyClick(entry, Qt::Key_Return);
    }
}

QString payInCash(QWidget* counter, const QString& handed)
{
    QTest::mouseClick(counter->findChild<QAbstractButton*>(QStringLiteral("ComoPagar")), Qt::LeftButton);
    auto* cash = counter->findChild<QLineEdit*>(QStringLiteral("Valor1"));
    // An ASSERT_ cannot be used in a function that returns a value, so the failure is added by
    // hand and an empty text returned.
    if (!cash || !cash->isVisible()) {
        ADD_FAILURE() << "the payment panel did not open";
        return {};
    }
    // Read before anything is typed, since this is the amount the panel itself proposed; the
    // caller gets it back to compare with the sale.
    const QString proposed = cash->text();
    clickInto(cash);
    QTest::keyClicks(cash, handed);
    QTest::keyClick(cash, Qt::Key_F2);
    return proposed;
}

// Prints the X reading and then the Z reduction from the fiscal panel, which `open` brings up.
void readXAndZ(ShopStart& shop, const std::function<void()>& open, const QString& supervisor, const QString& password)
{
    bool read = false;
    shop.steps.on(QStringLiteral("Rotinas Genéricas Fiscais"), [&](QWidget* panel) {
        QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("BotaoLeituraX")), Qt::LeftButton);
        QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("LeituraZ")), Qt::LeftButton);
        read = true;
    });
    releaseOnShow(shop, QStringLiteral("Imprime Redução Z"), supervisor, password);
    // The answers and the release step are in place before open() runs, because the questions come
    // while the panel's buttons are being clicked.
    for (const char* answer : {"SIM", "SIM", "SIM"})
        shop.boxes.queue(answer);
    open();
    ASSERT_TRUE(waitFor([&] { return read; })) << shop.steps.titles.join(u'\n').toStdString();
}

bool fiscalFunction(ShopStart& shop, Qt::Key function, int questions)
{
    bool done = false;
    shop.steps.on(QStringLiteral("Rotinas Genéricas Fiscais"), [&](QWidget* panel) {
        // Leaving here keeps `done` false, so a panel that never came to the front makes the whole
        // function return false.
        if (!inFront(panel))
            return;
        // One "SIM" for each question, queued before the key that raises them. `questions` should
        // match exactly: an answer left over would stay queued for a later box.
        for (int i = 0; i < questions; ++i)
            shop.boxes.queue("SIM");
        QTest::keyClick(QApplication::focusWidget(), function);
        // Left by Esc when it stays: clicked to the front first, as the
        // person does.
        if (panel->isVisible()) {
            bringToFront(panel);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        done = true;
    });
    // F12 goes to the widget with the focus, so the window that opens the panel has to be in front
    // when this is called. The result is returned and not asserted; the caller has to check it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    return waitFor([&] { return done; });
}

// The same readings, with the panel opened by the counter's own button.
void readXAndZ(ShopStart& shop, QWidget* counter, const QString& supervisor, const QString& password)
{
    readXAndZ(
        shop, [counter] { QTest::mouseClick(counter->findChild<QAbstractButton*>(QStringLiteral("BtPaf")), Qt::LeftButton); },
        supervisor, password);
}

void answerRelease(QWidget* release, const QString& nickname, const QString& password)
{
    pick(release->findChild<QComboBox*>(QStringLiteral("ApelidoAutorizacaoSenha")), nickname);
    auto* typed = release->findChild<QLineEdit*>(QStringLiteral("SenhaAutorizacaoSenha"));
    QTest::keyClicks(typed, password);
    QTest::keyClick(typed, Qt::Key_Return);
}

void press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(widget, key, modifiers);
    // Runs what the key left waiting, so that the caller sees its effect on return.
    QApplication::processEvents();
}

// Gives one document from the paper, from its title up to the opening of the next, as a single
// line with its blanks simplified. The search for the next CNPJ line starts at the title, so the
// title has to stand below its own document's.
QString printedDocument(const QString& paper, const QString& title)
{
    const qsizetype at = paper.indexOf(title);
    if (at < 0)
        return QString();
    // Every document opens with its rule, the printer's maker and model on
    // a line of their own, then the shop's CNPJ: the next such opening,
    // whatever model printed it, ends this one.
    qsizetype next = paper.indexOf(QLatin1String("\nCNPJ:"), at);
    // `next` begins at the line break just before "CNPJ:". The first step back reaches the break
    // before the model's line and the second the break before the rule, so both lines are left
    // out. On "T", "x", "---", "M", "CNPJ:1" as lines, it goes from 9 to 7 to 3 and leaves "T x".
    // With no further document the text runs to the end of the paper.
    for (int line = 0; next >= 0 && line < 2; ++line)
        next = paper.lastIndexOf(u'\n', next - 1);
    return paper.mid(at, next < 0 ? -1 : next - at).simplified();
}

// Collects the model's heading of each document in the order of the paper, so a test can count the
// documents. Only the one maker's prefix is known here: paper from another gives an empty list.
QStringList printedHeadings(const QString& paper)
{
    // The heading stands on its own line; the document's last line names
    // the model again beside its serial ("FAB:").
    QStringList headings;
    for (const QString& line : paper.split(u'\n'))
        if (line.trimmed().startsWith(QLatin1String("BEMATECH ")) && !line.contains(QLatin1String("FAB:")))
            headings << line.trimmed();
    return headings;
}

// Presses a button by object name. Unlike clickMenu(), it checks only that the button exists, not
// that it can be seen or used.
void click(QWidget* window, const QString& name)
{
    auto* button = window->findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

void chooseDialUpTef(ShopStart& shop)
{
    bool chosen = false;
    shop.steps.on(QStringLiteral("Configuração Global"), [&](QWidget* screen) {
        showConfigPage(screen, QStringLiteral("TEF"));
        pick(screen->findChild<QComboBox*>(QStringLiteral("Dbtipotef")), QStringLiteral("Discado"));
        // The answer is queued before "Saida" is clicked, since the question it meets comes up
        // during that click.
        shop.boxes.queue("SIM");
        QTest::mouseClick(screen->findChild<QAbstractButton*>(QStringLiteral("Saida")), Qt::LeftButton);
        chosen = true;
    });
    clickMenu(shop.program().menu(), "PgUtilitarios", "BtMenuConfig");
    ASSERT_TRUE(waitFor([&] { return chosen; }));
}

void setCardNetwork(ShopStart& shop, const QString& form, const QString& network)
{
    bool done = false;
    shop.steps.on(QStringLiteral("Forma de Pagamento"), [&](QWidget* table) {
        auto* grid = table->findChild<QTableView*>(QStringLiteral("Grid1"));
        QAbstractItemModel* m = grid->model();
        int row = 0;
        // Stops at the first row whose column 1 holds the form, or at rowCount() when none does,
        // which the assertion below reports by name.
        while (row < m->rowCount() && m->index(row, 1).data().toString() != form)
            ++row;
        ASSERT_LT(row, m->rowCount()) << form.toStdString();
        typeCell(table, grid, row, QStringLiteral("Rede do Cartão"), network);
        QTest::mouseClick(table->findChild<QAbstractButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
        done = true;
        QTest::mouseClick(table->findChild<QAbstractButton*>(QStringLiteral("Sair")), Qt::LeftButton);
    });
    clickMenu(shop.program().menu(), "PgTabelasGerais", "BtMenuFormaPagamento");
    ASSERT_TRUE(waitFor([&] { return done; }));
}

void payByCard(QWidget* counter, const QString& form)
{
    QTest::mouseClick(counter->findChild<QAbstractButton*>(QStringLiteral("ComoPagar")), Qt::LeftButton);
    auto* cash = counter->findChild<QLineEdit*>(QStringLiteral("Valor1"));
    if (!cash || !cash->isVisible()) {
        ADD_FAILURE() << "the payment panel did not open";
        return;
    }
    // Nothing in cash: the whole on the card's slot.
    clickInto(cash);
    QTest::keyClicks(cash, QStringLiteral("0"));
    QTest::keyClick(cash, Qt::Key_Return);
    pick(counter->findChild<QComboBox*>(QStringLiteral("Forma2")), form);
    // The form's list opened in a window of its own, so the counter is made the active window
    // again before its button is clicked.
    counter->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(counter));
    QTest::mouseClick(counter->findChild<QAbstractButton*>(QStringLiteral("ExecutarPagamentoNormal")), Qt::LeftButton);
}

void programPaymentForms(ShopStart& shop)
{
    bool programmed = false;
    shop.steps.on(QStringLiteral("Configuração Global"), [&](QWidget* screen) {
        showConfigPage(screen, QStringLiteral("Impressora Fiscal"));
        // Each answer is queued right before the click that needs it, so the two "SIM" cannot be
        // taken in the wrong place.
        shop.boxes.queue("SIM");
        QTest::mouseClick(screen->findChild<QAbstractButton*>(QStringLiteral("BtFormasImpressora")), Qt::LeftButton);
        shop.boxes.queue("SIM");
        QTest::mouseClick(screen->findChild<QAbstractButton*>(QStringLiteral("Saida")), Qt::LeftButton);
        programmed = true;
    });
    clickMenu(shop.program().menu(), "PgUtilitarios", "BtMenuConfig");
    ASSERT_TRUE(waitFor([&] { return programmed; }));
}

void leaveTefFiles(const QStringList& paths)
{
    for (const QString& f : paths) {
        // Opening for writing empties a file that already exists, so each path ends with this one
        // line alone. The folders have to be there already, and the first path that cannot be
        // opened ends the loop.
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << f.toStdString();
        file.write("000-000 = ATV\r\n");
    }
}

} // namespace testing_support
