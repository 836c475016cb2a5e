#pragma once
// The rows the payment-split dialog's F8 leaves, laid out and not yet
// written: the ledger rows, the cash-book rows of what is received, the
// customer's last payment form, the guards that find a payment already
// written, and the customer's account row, which is found only inside the
// write (another workstation may raise it meanwhile). A caller that posts
// the payment by its own document's kind (the workshop's order, before its
// coupon, whose close is paid by `paid()`) asks the dialog for the layout
// and posts it itself; the dialog otherwise writes the same layout at F8.
//
//   finance::PaymentLayout pago;
//   chamada.layout = &pago;
//   finance::PagamentoMostrar(hub, chamada, this);
//   data::post(dm, kind, finance::accountLocks(pago), [&](const auto& locked) {
//       data::DocumentRecord r = stamps;
//       finance::addPayment(r, pago, locked);
//       return r;
//   }, options);
#include "data/posting.h"
#include <QString>
#include <QStringList>
#include <vector>

namespace finance {

struct PaymentLayout {
    // recpag, caixa, changes (the customer's form) and guards (a payment
    // of the document already written: nothing is written again).
    data::DocumentRecord rows;
    // The account tab's row: its columns without the amount, raised by
    // `accountAmount` on the newest open account row of `accountCustomer`
    // in its company, else inserted with it.
    data::RowValues account;
    QString accountCustomer;
    double accountAmount = 0;
    // The ledger rows' forms and amounts as the fiscal printer is paid by
    // them (the account row by this payment's amount).
    struct Paid {
        QString form;
        double amount = 0;
    };
    std::vector<Paid> paid() const;
    bool empty() const { return rows.recpag.empty() && account.isEmpty(); }
};

// The customer's account row of the sale's company read for update before
// the layout is added to a record; none when the layout has no account row.
std::vector<data::RowLock> accountLocks(const PaymentLayout& layout);
// The layout's rows added to `record`, with the rows the locks read. An
// open account row grows by the amount and keeps what it owes as it stood:
// its due date, company and form; its history gains this sale's.
void addPayment(data::DocumentRecord& record, const PaymentLayout& layout, const std::vector<data::RowValues>& locked);

// The history of an account row holds the reference of every document that
// raised it, the newest last ("Pag. Conta Cliente, Ref.:VN-00000010/07;
// Pag. Conta Cliente, Ref.:VN-00000011/07"): the LIKE patterns (escaped)
// that find `numero` among them, and the condition on its `Historico`.
QStringList accountReferencePatterns(const QString& numero);
QString accountReferenceSql(const QString& numero);
// The history without `numero`'s reference (a document removed from the
// account), the other documents' kept in their order; a row of value
// `valorprevisto` whose fine was projected keeps its note, both amounts
// lowered by `lowered`, what the document took off the row.
QString withoutAccountReference(const QString& historico, const QString& numero, double valorprevisto = 0, double lowered = 0);
// The history with `numero`'s reference naming `renamed` instead (a document
// that took a new number), in its place, the rest as it was.
QString renamedAccountReference(const QString& historico, const QString& numero, const QString& renamed);
// The customer's open account row a document raised, read for update: the
// newest whose history holds `numero` (or, with `total` given, written
// before the histories were kept, whose amount is that total).
data::RowLock accountRowLock(const QString& empresa, const QString& cliente, const QString& numero, double total = 0);
// What takes a document's `share` off that row as locked: the row lowered
// by it without the document's reference, or removed when nothing is left.
data::RowChange accountShareTaken(const data::RowValues& locked, const QString& numero, double share);

} // namespace finance
