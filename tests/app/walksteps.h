#pragma once
// The steps a first-day walk takes on the program's screens as a user takes
// them: a main menu button on its page, an entry of a drop-down list, a grid
// cell typed over, a register's field typed over; and what the walk reads
// back: a value of the shop's rows, the simulated printer's paper.
#include "shopstart.h"
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QComboBox;
class QTableView;
class QWidget;

namespace testing_support {

// The window of a control made the active one, as a person's click on it
// makes it: brought to the front, its activation asked for, and waited for
// until the application names it its active window, the one the keys go
// to. (Qt counts a window as active while the window it stands over is: a
// file window over the mail over its report, so that is not asked.)
void activate(QWidget* control);

// A cell of a table's grid typed over as a user does: the cell chosen, F2
// (or, where F2 is a key of the window, the text's first key) to open its
// editor, the text, Enter (row -1: the current row).
enum class CellEditor { ByF2, ByTyping };
void typeCell(QWidget* window, QTableView* grid, int row, const QString& column, const QString& text, CellEditor open);
// A row added to a register's grid: Incluir, each cell typed over in
// order, then the register's save and exit buttons.
struct RegisterRow {
    QString grid, save, exit;
    std::vector<std::pair<QString, QString>> cells;  // column title, text
};
void addRegisterRow(QWidget* reg, const RegisterRow& row);
// A product typed on the product register ("Cadastro de Estoque"): Incluir,
// its code, description, unit, kind (empty: the register's own), sale price
// and tax code, Gravar.
struct NewProduct {
    QString code, description, unit, kind, price, tax;
};
void addProduct(QWidget* productRegister, const NewProduct& product);
// `action` on the window whose title holds `title`, once `open` (a click)
// shows it; true when it ran.
bool onWindow(ShopStart& shop, const QString& title, const std::function<void(QWidget*)>& action, const std::function<void()>& open);
// The fiscal printer's model chosen on the "Impressora Fiscal" page of
// "Configuração Global", opened by `open`: the page the window opened on is
// answered (the page is then chosen, when it was another), and true when
// the model was taken and the program ends for it, as it asks.
bool chooseFiscalPrinter(ShopStart& shop, const QString& model, const std::function<void()>& open, QString* openedOn = nullptr);

// The payment window ("Lançar Recebimentos", "Lançar Pagamento Saída") paid
// at once: its "A Vista" page by F2, the form typed, F7 makes the row, F8
// saves it.
void payAtOnce(QWidget* payment, const QString& form);

} // namespace testing_support
