#pragma once
// What a first-day test does on the program's screens, as a user does it:
// a menu button on its page, an entry of a list, a grid cell, a register's
// field; and what it reads back: a value of the rows, the simulated fiscal
// printer's paper.
#include <QString>

class QComboBox;
class QTableView;
class QWidget;

namespace shell {
class TMenuPrincipal;
}

namespace testing_support {

class ShopStart;

// Text typed key by key, accented letters too.
void typeText(QWidget* on, const QString& text);
// A button of the main menu, on its page, clicked.
void clickMenu(shell::TMenuPrincipal& menu, const char* page, const char* button);
// An entry of a list opened by Alt+Down and taken with Enter.
void pick(QComboBox* box, const QString& entry);
// A cell of a table's grid typed over: the cell chosen (row -1: the current
// row), F2, the text, Enter.
void typeCell(QWidget* window, QTableView* grid, int row, const QString& column, const QString& text);
// A field of a register's page typed over: the page shown, the text, Enter.
void typeField(QWidget* window, const QString& page, const QString& name, const QString& text);
// A page of the configuration screen, chosen in its list.
void showConfigPage(QWidget* screen, const QString& entry);
// The fiscal printer's model chosen on the configuration's "Impressora
// Fiscal" page (the program then asks for a restart). True once chosen.
bool chooseFiscalPrinter(ShopStart& shop, const QString& model);
// The printer's register and rate typed on the first row (code "000") of
// the Tributo table, saved. True once saved.
bool setTaxRegister(ShopStart& shop, const QString& printerCode, const QString& rate);
// The release window of that title, when it shows, answered with a user
// chosen in its list and the password typed, Enter.
void releaseOnShow(ShopStart& shop, const QString& title, const QString& user, const QString& password);
// The first row of a query on the network or the workstation's database,
// its columns joined by '|'; empty when there is none.
QString networkValue(ShopStart& shop, const QString& sql);
QString localValue(ShopStart& shop, const QString& sql);
// Everything the simulated fiscal printers of the program folder printed.
QString printerPaper(const QString& folder);
// The shown top-level window of that object name.
QWidget* shownWindow(const QString& objectName);

} // namespace testing_support
