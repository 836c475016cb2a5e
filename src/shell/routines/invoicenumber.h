#pragma once
// The fiscal note number proposed for a document, as the counter and the
// document screen offer it.
#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace shell {

// The document's own note number (digits in eight places, then its other
// characters but "/" and "\"), else the note counter + 1 in six digits.
// False in `ok` when the note number makes no number.
QString proposedInvoiceNumber(const QString& nf, qint64 counter, bool* ok = nullptr);

// The note counter a note's number is drawn from: the column `column` of
// `contador` ("NumNotaFiscal", "NumNotaFiscalServico") on `server`, 0 when
// the table holds no row. A counter the server does not give is not taken
// for none (the number proposed would be one already printed): none, after
// the message that the note was not opened (or, given `stopped`, what did
// not happen and what to do again once the connection is back).
std::optional<qint64> readInvoiceCounter(
    db::Connection& server, const QString& column,
    const QString& stopped = QStringLiteral("A Nota Fiscal não foi aberta: verifique a conexão com o servidor e peça a nota de novo"));

// The counter a document's note number is drawn from: read as above only
// when the document's NF is blank (a typed NF is the number itself), 0
// when one is typed. None when the read was refused, after its message.
std::optional<qint64> invoiceCounterFor(db::Connection& server, const QString& nf, const QString& column);

} // namespace shell
