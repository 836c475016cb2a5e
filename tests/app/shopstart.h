#pragma once
// The program started as a shop starts it, in this test's process: every
// area registered, the real windows over a program folder, the start's
// questions and the login answered as a user answers them, by keys and
// clicks once each window's own event loop runs. A shop's first-day test
// begins with an empty folder and firstStart(), and goes on through the
// main menu's buttons.
#include "app/program.h"
#include "boxanswers.h"
#include "waitfor.h"
#include <QByteArray>
#include <QPointer>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QListWidgetItem;
class QModelIndex;
class QTabWidget;
class QTableView;
namespace shell { class TMenuPrincipal; }

namespace testing_support {

// Acts on windows as they show: each step waits for a window whose title
// holds its text and runs once, after that window's own event loop runs
// (so that a dialog that `exec`s is met as a user meets it). Every window
// shown is remembered, with its title.
class WindowSteps : public QObject {
public:
    WindowSteps();
    ~WindowSteps() override;
    void on(const QString& titlePart, std::function<void(QWidget*)> action);
    // The titles of the windows shown, in order (the hub's untitled status
    // panels left out).
    QStringList titles;
    // Steps still waiting for their window.
    int pending() const { return int(steps_.size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::deque<std::pair<QString, std::function<void(QWidget*)>>> steps_;
};

class ShopStart {
public:
    // The program over `folder` (made when missing).
    explicit ShopStart(const QString& folder);
    ~ShopStart();

    // A start on a folder the program has never seen: the data-location
    // window answered "Não" (this machine alone), the tables made, then the
    // first access, whose user and password become the shop's supervisor.
    // True once the main menu shows the user.
    bool firstStart(const QString& nickname, const QString& password);
    // A first start whose data-location window the test's own step answers
    // (a network's server or workstation): the first access as above.
    bool firstAccess(const QString& nickname, const QString& password);
    // A later start: the login answered with `nickname` and `password`.
    bool start(const QString& nickname, const QString& password);

    app::Program& program() const { return *program_; }
    WindowSteps steps;
    // The message boxes, answered in order by boxes.queue() (Ok or "NAO"
    // when none is queued).
    BoxAnswers boxes;

private:
    bool run(const QString& nickname, const QString& password, const QString& loginTitle);
    QByteArray folderBefore_;
    std::unique_ptr<app::Program> program_;
};

// A button of the main menu, on its page, clicked.
void clickMenu(shell::TMenuPrincipal& menu, const char* page, const char* button);
// A page of a window's tabs opened by a click on its tab, its bar's scroll
// arrows clicked first when the tab is out of sight.
void clickTab(QTabWidget* pages, QWidget* page);
// An entry of a list clicked (scrolled to first).
void clickEntry(QListWidgetItem* item);
// The tabs `w` stands on opened, the outermost first (a page without a tab
// bar of its own by the entry of its window's list that names it).
void showPagesOf(QWidget* w);
// A cell of a grid clicked (scrolled to first).
void clickCell(QTableView* grid, const QModelIndex& cell);
// A field clicked into unless the focus is there already (its value then
// selected whole), its pages opened and its window brought to the front.
void clickInto(QLineEdit* edit);
// An entry of a list opened by Alt+Down and taken with Enter.
void pick(QComboBox* box, const QString& entry);
// A cell of a table's grid typed over: the cell (by its column's title, or
// its field on a dataset's grid) chosen (row -1: the current one), F2, the
// text, then Enter (or the key given).
void typeCell(QWidget* window, QTableView* grid, int row, const QString& column, const QString& text,
              Qt::Key leave = Qt::Key_Return);
// A field typed over: the focus in it, the text, Enter.
void typeInto(QLineEdit* edit, const QString& text);
// A field of a register's page typed over: the page shown, the text, Enter.
void typeField(QWidget* window, const QString& page, const QString& name, const QString& text);
// A field of a register typed as a user types it: its page shown, a click
// in it, the text (into the field's list when it has one), Enter.
void typeEdit(QWidget* window, const QString& name, const QString& text);
// A customer on the customer register: the fantasy name, the company name
// typed over its prefill, then each field typed (typeEdit), saved.
void registerCustomer(ShopStart& shop, const QString& name, const QString& companyName,
                      const QList<std::pair<QString, QString>>& fields);
// The first value of a query on the shop's network and local databases.
QString networkValue(ShopStart& shop, const QString& sql);
QString localValue(ShopStart& shop, const QString& sql);
// What the simulated fiscal printers of a program folder printed, in order.
QString printedPaper(const QString& folder);

// Configuração › Impressora Fiscal: `model` picked from its list. A model
// is taken by a new start: the choice is stored and the program ends (the
// end asked for is cleared here, for the test's next start).
void chooseFiscalPrinter(ShopStart& shop, const QString& model);
// Estoque Tabelas › Tributo: the printer's register and rate of tax code 000.
void setTaxRegister(ShopStart& shop, const QString& code, const QString& rate);
// The answers to the sale's customer and seller windows, which the counter
// shows at a sale's first item.
void chooseCustomerAndSeller(ShopStart& shop, const QString& customer, const QString& seller);
// The counter opened from the main menu (null when it did not open).
QWidget* openCounter(ShopStart& shop);

// A product on the product register, for `company` when the group has
// several (empty: the register's own), with its unit UN, price and tax code.
void registerProduct(ShopStart& shop, const QString& company, const QString& code, const QString& description,
                     const QString& price, const QString& taxCode);

// Products typed at the counter, each code and Enter.
void sellCodes(QWidget* counter, const QStringList& codes);
// F5's payment panel, `handed` typed over the cash it proposes, F2; the
// proposed amount.
QString payInCash(QWidget* counter, const QString& handed);

// F12 typed where the focus is at a counter, then `function` typed on the
// fiscal functions it shows, each of its `questions` answered "Sim"; Esc
// leaves them when they stay. True once the key was typed there.
bool fiscalFunction(ShopStart& shop, Qt::Key function, int questions);

// The fiscal functions' panel opened by `open`: the X, then the Z released
// by the supervisor's password, each question answered "SIM". The counter's
// panel is its F12 button.
void readXAndZ(ShopStart& shop, const std::function<void()>& open, const QString& supervisor, const QString& password);
void readXAndZ(ShopStart& shop, QWidget* counter, const QString& supervisor, const QString& password);
// A supervisor's release window answered: the user chosen, the password, Enter.
void answerRelease(QWidget* release, const QString& nickname, const QString& password);
// A key pressed, and what it queued run, as under a user's event loop.
void press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// One document of the simulated printer's paper, from its title to the next
// document's opening (whichever model printed it), its spaces made single.
QString printedDocument(const QString& paper, const QString& title);
// The maker and model each document of the paper opens under, in order.
QStringList printedHeadings(const QString& paper);
// The first line of the paper that starts with `start`, its spaces joined.
QString paperLine(const QString& paper, const QString& start);

// What of a window a user cannot read whole at 1024x768: its contents
// wider than the window (it scrolls sideways), a shown label or button
// whose text is cut or elided, a grid column whose title does not fit its
// header. Empty when everything shows whole.
QStringList cutOrWide(QWidget* window);
// The values of the window's grids its columns show cut, on the rows in view.
QStringList cutValues(QWidget* window);

// The visible top-level window of an object name (null when none is shown).
QWidget* shownWindow(const QString& objectName);
// Text typed key by key, accented letters included.
void typeText(QWidget* on, const QString& text);
// A page of the configuration screen, chosen in its list by its entry.
void showConfigPage(QWidget* screen, const QString& entry);
// The supervisor's release of the next window titled `title`: the user
// chosen, the password typed, Enter.
void releaseOnShow(ShopStart& shop, const QString& title, const QString& user, const QString& password);

// A button of a window, by its object name, clicked.
void click(QWidget* window, const QString& name);

// Configuração › TEF: the dial-up card manager ("Discado"), answered as
// the page asks when it is left.
void chooseDialUpTef(ShopStart& shop);
// The card network of a payment form, on the payment forms' table.
void setCardNetwork(ShopStart& shop, const QString& form, const QString& network);

// F5's payment panel paid wholly by a card form (nothing in cash, the form
// on the second slot), by its pay button.
void payByCard(QWidget* counter, const QString& form);

// Configuração › Impressora Fiscal: the shop's payment forms the printer does
// not hold yet programmed in it, on the owner's word.
void programPaymentForms(ShopStart& shop);

// The card manager's files a counter may leave behind, written where they
// would be left (each holding an "ATV" answer): what its leaving is to take.
void leaveTefFiles(const QStringList& paths);

} // namespace testing_support
