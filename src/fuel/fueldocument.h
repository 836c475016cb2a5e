#pragma once
// What the fuel document screens (the forecourt sales and the fuel
// purchases, each a `moviment` row with its `movdet` lines and ledger
// rows) share: their filter panel, the list and lines they read, the
// header stored before its line, the keys of their grids and their opening.
#include "fuel/fuelgrid.h"
#include "fuel/fuelscreen.h"
#include "shell/components/refusal.h"
#include "shell/menu/screens.h"
#include <QHash>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <utility>

class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {
class HubContext;
}

namespace fuel::internal {

// One edit of a filter panel: its name and its caption.
struct FilterField {
    const char* name;
    const char* caption;
};

struct FilterStyle {
    bool padNF = false;         // the NF edits padded to six digits when left
    bool enterOnDates = false;  // Enter on a date edit moves on as on the others
};

struct FilterActions {
    std::function<void()> go, clear, close, next;
};

// The verbs of a document screen's bar: the register's own, Filtro,
// Refresh, Pagamento, those `between`, Nota Fiscal, Preview and Esc.
std::vector<shell::Verb> documentVerbs(QWidget* screen, std::function<void()> filter, std::function<void()> refresh,
                                       std::function<void()> pay, std::vector<shell::Verb> between, std::function<void()> invoice,
                                       std::function<void()> print);

// The sunken status line under a screen's grids.
QLabel* statusLine(QWidget* screen);

// The current header removed with its ledger rows (`also` writes what
// else goes with it first), whole or not at all; `ledgerRows` reads them.
// Refused with what failed, after `reread`.
std::optional<shell::Refusal> removeDocument(shell::HubContext& hub, db::Query& header, db::Query& ledger,
                                             const std::function<void()>& ledgerRows,
                                             const std::function<void(db::WriteStatements&)>& also, const QString& noun,
                                             const std::function<void()>& reread);

// The invoice's line of a fuel document in the workstation's invoice lines
// (emptied first, and its services too): the tank's `material` in `unit`, at the document's price
// a litre, its litres, and its products' amount (the document's total
// before its discount and surcharge, so that the invoice's total is the
// document's).
void writeInvoiceLine(shell::HubContext& hub, db::Query& header, const QString& material, const QString& unit);

// A new header is of today and the company in use, a new line of its
// header's day, number and company, both of `tipo` and shown as an
// inclusion; a header moved to is shown with its lines (`scroll`). The
// ledger rows are not edited in place.
void documentEvents(shell::HubContext& hub, DocumentParts& parts, shell::RegisterScreen* frame, const QString& tipo,
                    std::function<void()> scroll);

// The hidden filter panel of `owner`: an edit a field (dates masked, NF
// edits digits only, the others upper case), filed in `edits` by name, and
// Filtrar, Cancelar and Esc.
QFrame* filterPanel(QWidget* owner, std::span<const FilterField> fields, QHash<QString, QLineEdit*>& edits, FilterStyle style,
                    const FilterActions& actions);

// Shows or hides the filter panel; while it is up `list` and `verbs` are out
// of reach. Hidden: the list's register is the current one again.
void showFilterPanel(QWidget* screen, QFrame* panel, QLineEdit* first, shell::RegisterScreen* frame, int listRegister,
                     QTableView* list, std::initializer_list<QString> verbs, bool on);

// The conditions of the filter typed for the documents of `tipo`: the dates,
// the NF range, the series from, and each of `equal` (edit, column) typed.
QString filterWhere(const QString& tipo, const QHash<QString, QLineEdit*>& edits,
                    std::initializer_list<std::pair<const char*, const char*>> equal);

// The list read again from `sql`, shown with no status.
void readList(shell::HubContext& hub, db::Query& list, const QString& sql, ui::QueryGridModel* model, QLabel* status,
              shell::RegisterScreen* frame);

// The lines of the current header of `tipo` (none while a line is typed).
void readLines(shell::HubContext& hub, db::Query& header, db::Query& lines, ui::QueryGridModel* model, const QString& tipo);

// The refusal to remove a header of `tipo` that still has lines (or none to remove).
std::optional<shell::Refusal> refuseWhileLines(shell::HubContext& hub, db::Query& header, const QString& tipo, const QString& noun);

// The refusal `text` while `table` holds a row of the company's `numero`
// (with the condition `also`, " and ..." or empty), or the table named when
// it cannot be read: a read refused is no proof the row is gone.
std::optional<shell::Refusal> refuseWhileRowOf(shell::HubContext& hub, const QString& table, const QString& empresa,
                                               const QString& numero, const QString& also, const QString& text);

// The header being typed stored before its line; `saving` is set meanwhile
// when given. False when the save was refused.
bool saveHeaderFirst(shell::RegisterScreen* frame, db::Query& header, int headerRegister, int lineRegister, bool* saving);

// The register of a document's lines.
struct LineRegister {
    shell::RegisterScreen* frame;
    db::Query& header;
    db::Query& lines;
    QTableView* grid;
    ui::QueryGridModel* model;
    QLabel* status;
    shell::RegisterRights rights;
    int headerRegister, lineRegister;
    bool* saving;             // set while the header is saved for a line being stored
    bool* savingOnInsert;     // set while the header is saved for a line being added (or none)
    QString tankRefusalField; // the column shown when a line has no tank
    std::function<std::optional<shell::Refusal>(bool removing)> save;
    std::function<void()> saved, reread;
};

// A line is for a stored header (the one being typed saved first) and has
// its tank; it is stored and removed by `save`.
shell::Register lineRegister(const LineRegister& r);

// The header's register current, both grids followed and their keys taken by `screen`.
void followRegisters(QObject* screen, shell::RegisterScreen* frame, int headerRegister, int lineRegister, QTableView* headers,
                     QTableView* lines);

// The payment of the current header, stored first when typed: its ledger
// rows read around it (`ledgerRows`), `payables` for a supplier's.
void payCurrent(shell::HubContext& hub, shell::RegisterScreen* frame, db::Query& header, db::Query& ledger,
                const std::function<void()>& ledgerRows, bool payables, QWidget* screen, QTableView* list);

// Every register's typing given up, in the order given.
void cancelTyping(shell::RegisterScreen* frame, std::initializer_list<int> registers);

// The list read again from `sql`, on the header numbered `numero`.
void rereadOn(shell::HubContext& hub, db::Query& list, const QString& sql, const QString& numero, ui::QueryGridModel* model,
              shell::RegisterScreen* frame);

// After a line is written (or fails to be): the list read again on the
// header `headerRecno` and the line stored, or the refusal of what failed.
std::optional<shell::Refusal> showLineWritten(shell::HubContext& hub, DocumentParts& parts, shell::RegisterScreen* frame,
                                              const QString& listSql, int headerRecno, bool written, bool removing,
                                              const std::function<void()>& scroll);

// The keys of a register's grid: `extra` first, then Insert adds a row, F3
// looks up, Enter moves on a column and the last one (or where `savesHere`)
// saves. True when the key was taken.
bool gridKey(QObject* screen, QKeyEvent* key, QTableView* grid, shell::RegisterScreen* frame, QPushButton* insert,
             const std::function<void()>& lookUp, const std::function<bool()>& extra = {},
             const std::function<bool()>& savesHere = {});

// Opens a document screen once (or brings the open one forward).
template <class S>
S* openDocumentScreen(shell::HubContext& hub, QWidget* parent)
{
    bool created = false;
    auto* screen = shell::Screens::openSingle<S>(
        [&] {
            auto* s = new S(hub, parent);
            s->setAttribute(Qt::WA_DeleteOnClose);
            return s;
        },
        &created);
    if (created) {
        screen->MontaPrincipal();
        screen->show();
    }
    screen->raise();
    screen->activateWindow();
    return screen;
}

} // namespace fuel::internal
