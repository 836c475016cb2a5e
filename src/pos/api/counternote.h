#pragma once
// The counter note (`transito` and `ittrans`): the sale a counter sends to
// a cashier, with the payment the counter composed for it. Every counter
// reads it from its preview's fields and stores it in these rows.
#include "platform/db/transaction.h"
#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace pos {

struct CounterNote {
    QString numero, empresa, cliente, vendedor, observacoes, banco, agencia, cartao;
    // The payment plan as the preview wrote it.
    QString formaPagamento;
    QDate data;
    double total = 0, desconto = 0;
    std::optional<int> cheque;
    // Slots 1 to 4, and the forms, first dates and instalments of 2 to 4.
    std::array<double, 4> pagamentos{};
    std::array<QString, 3> formas;
    std::array<QDate, 3> datas;
    std::array<int, 3> parcelas{};
    // The days of the days form (P1 to P10), blank when not given.
    std::array<QString, 10> dias;
};

// The note's header row.
db::RowValues counterNoteHeader(const CounterNote& note);
// The note's lines: one for each row of `items` (open on `itbalcao`).
std::vector<db::RowValues> counterNoteLines(db::Query& items, const QString& numero);

// A number for a note of `kind` drawn in `transito`, one no budget of the
// company holds (a hundred tries); empty when none was found.
QString freeCounterNoteNumber(shell::HubContext& hub, const QString& company, const QString& kind, const QString& till);

// The cashier's fields of a counter's note: bank, branch, card and first
// cheque, the forms, first dates and instalments of slots 2 to 4, and the
// days form's days (none where a panel has no such fields).
struct CounterNoteFields {
    QLineEdit* banco = nullptr;
    QLineEdit* agencia = nullptr;
    QLineEdit* cartao = nullptr;
    QLineEdit* cheque = nullptr;
    std::array<QComboBox*, 3> formas{};
    std::array<QLineEdit*, 3> datas{}, parcelas{};
    std::array<QLineEdit*, 10> dias{};
};

// What to mend before anything is asked or drawn (the text follows the
// operator's nickname), and the field to mend.
struct PreviewNoteRefusal {
    QString text;
    QLineEdit* field = nullptr;
};

// A cheque number as the cashier types it: digits, with or without
// thousands points ("1.234" is 1234). Nothing for any other text or a number
// the column cannot hold.
std::optional<int> chequeNumber(const QString& text);

// The fields (the days included) into `note`. A cheque that is no number, or
// a start date that is no date (a blank one is none), is refused; a cheque
// typed with thousands points is shown without them.
std::optional<PreviewNoteRefusal> readPreviewNote(const CounterNoteFields& fields, CounterNote& note);

// Whether a note already holds the number typed (blank: none is typed).
bool counterNoteNumberTaken(shell::HubContext& hub, const QString& typed);

// How a counter writes its note.
struct CounterNoteWrite {
    QString title;    // the operation, as the write's failure names it
    QString subject;  // what the write's audit names (empty: none)
    // The lines' check mark written blank, not copied from the sale's line.
    bool blankCheck = false;
    // Run first in the same write (a statement it fails skips the note).
    std::function<void(db::WriteStatements&)> first;
};

// The note's header and its lines (one for each row of `items`) in one
// write; false when nothing was written.
bool writeCounterNote(shell::HubContext& hub, const CounterNote& note, db::Query& items, const CounterNoteWrite& how);

// The block's forms, first dates, instalments (one at least), bank, branch,
// card, first cheque (none for 0) and days shown in the cashier's panel
// fields. `emptiesUndated`: a slot without a first date has its date emptied
// (else it keeps the one shown).
void showCounterBlock(db::Query& block, const CounterNoteFields& fields, bool emptiesUndated = false);

} // namespace pos
