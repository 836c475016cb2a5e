#pragma once
// Taking an item off a table's order: the stock back, the line deleted (or,
// in the fiscal-coupon edition, kept as a removed line), the cancelled
// quantity in a cancelled-items document ("CV") with its cash-book row, and
// the cancellation voucher printed at the pre-account printer.
//
// The layout is one document record of the cancelled-items kind, whose
// linked sale record carries what the sale moves (its line, its total, the
// stock and the cash-book row); `data::post` writes both in one transaction.
// The "CV" number is drawn before; the voucher prints after the commit.
#include "data/record.h"
#include "platform/ui/color.h"
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace shell {
class HubContext;
}

namespace restaurant::internal {

class TRuzavirDb;

// A line whose deletion leaves no trail: the tip and the service charge.
bool leavesNoTrail(const QString& codigo, const QString& descricao);

struct CancellationLayout {
    data::RowValues line;    // the sale's line as read (upper-case columns)
    data::RowValues header;  // the sale's header as read (upper-case columns)
    QString cancelNumber;    // the "CV" number, drawn before
    double quantity = 0;     // the quantity cancelled
    bool markRemoved = false;  // the fiscal-coupon edition: the whole line stays as "R"
    QString date;            // the working date (yyyy-mm-dd)
    QString moment;          // the workstation's date and time (yyyy-mm-dd hh:mm:ss)
    QString till, nickname, defaultCompany;
    int decimals = 2;
};
// The cancelled-items document with the sale's changes linked to it. A
// quantity below the line's reduces the line (its total at the line's
// price); the whole quantity deletes it or marks it removed.
data::DocumentRecord layOutCancellation(const CancellationLayout& in);

// The cancellation voucher: `quantidade` "0" prints the line's own quantity
// and total. `topLines`/`footerLines` below 0 print no blank lines there.
struct VoucherLine {
    QString vendedor, qtde, descricao;
    double precovenda = 0, total = 0;
};
QStringList cancellationVoucher(const QString& mesa, const VoucherLine& line, const QString& quantidade,
                                const QString& date, const QString& time, const QString& till, int topLines,
                                int footerLines);

// The questions a table screen asks as an item of its order goes, in the
// screen's caption and look: the item's removal, and the table's release
// once its order is empty. True on "SIM".
struct LineQuestions {
    QString caption;
    ui::TColor look = ui::clBlack;
};
bool askItemRemoval(const LineQuestions& how, const QString& descricao);
bool askTableRelease(const LineQuestions& how, const QString& plate);

// A table whose order was emptied set free, its sale's header (when
// `numero` names one) emptied of plate, waiter, operator, discount, people
// and minutes so that the next table opened without a sale takes it over:
// one post of the sale's kind.
bool freeEmptiedTable(shell::HubContext& hub, const QString& mesa, const QString& numero, const QString& empresa,
                      const QString& audit);

// Why `quantity` of a sale line (its tipo, description and quantity) is not
// cancelled: the line already removed, a quantity above the line's or none;
// nothing when it may go.
std::optional<QString> cancellationRefusal(const QString& tipo, const QString& descricao, double lineQuantity,
                                           double quantity);

// Cancels `quantity` of the sale line `recno` (the whole line when it is the
// line's quantity): refuses what cancellationRefusal refuses (the text in
// `error`); prints the voucher of `mesaLabel` when the options ask for it.
// False, with the reason in `error`, when nothing was written.
struct CancelRequest {
    QString recno;
    double quantity = 0;
    QString mesaLabel;       // printed on the voucher ("005 - VN-00000001/01")
    int topLines = 0, footerLines = 0;
    // A device's cancellation: its table, whatever the front screen shows
    // (the fiscal printer's table account, which devices never fill, is left
    // alone), and the detail of its audit line.
    QString deviceTable, auditDetail;
    // Changes the caller writes with the cancellation, in its one write (a
    // table in pre-account made active again): none of them is written when
    // the cancellation is refused or fails.
    std::vector<data::RowChange> alsoChanges;
};
bool cancelItem(TRuzavirDb& db, const CancelRequest& request, QString* error);

} // namespace restaurant::internal
