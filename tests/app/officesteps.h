#pragma once
// What the office's and the branches' walks do on the screens as a person
// does it: a main menu button clicked on its page, a tab clicked, a list's
// entry chosen from its opened list, a field clicked and typed over, a
// grid's cell clicked, opened by F2 and typed over, a list's item clicked.
#include "shopstart.h"
#include <QString>

class QAbstractItemView;
class QComboBox;
class QListWidget;
class QModelIndex;
class QTabWidget;
class QTableView;
class QWidget;

namespace testing_support {

// The main menu of the shop's program.
QWidget* menuOf(ShopStart& shop);
// The menu's page clicked by its tab, then the button on it.
void pressMenu(ShopStart& shop, const char* page, const char* button);
// A page of a tab widget shown by a click on its tab.
void clickTabTitled(QTabWidget* pages, const QString& title);
// An entry of a list box: typed into its text box when it has one, else
// chosen from the list a click opens, by the arrows and Enter.
void chooseListEntry(QComboBox* box, const QString& text);
// A field clicked (which holds its value selected whole) and typed over;
// Enter after it when asked.
void typeOverAsAPerson(QWidget* field, const QString& text, bool enter = false);
// A cell of a view clicked.
void clickCell(QAbstractItemView* view, const QModelIndex& index);
// A cell of a grid typed over in the grid's current row: its column found
// by its title, the cell clicked, F2, the text, Enter.
void typeInCell(QTableView* grid, const QString& title, const QString& text);
// The item of a list whose text holds `text`, clicked.
void clickItem(QListWidget* list, const QString& text);
// A page of the configuration screen shown by a click on its entry.
void clickConfigPage(QWidget* screen, const QString& entry);

} // namespace testing_support
