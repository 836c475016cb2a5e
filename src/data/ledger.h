#pragma once
// The words of the ledger (`recpag` and its history twin `hstconta`): the
// row types and their sides, the entry kinds, the reconciliation answers,
// the special accounts and documents, the forms a `Documento` takes, and
// how a row's type changes when it is realised, undone, lost or
// reactivated. Every writer and reader of ledger rows spells them here, so
// that a change of spelling is one change:
//
//   r.set(u"TIPO"_s, db::quote(data::ledger::afterPosting(data::ledger::Receivable, paid)));
//   w.exec(u"... and TipoLancamento<>"_s + db::quote(data::ledger::Distributed));
//   data::ledger::originOf(u"VN-00000012/25-F03")   // "VN-00000012/25"
#include <QString>
#include <QStringView>
#include <span>

namespace data::ledger {

// ------------------------------------------------------------ the row types (`Tipo`)

inline const QString Planned = QStringLiteral("0");          // instalments of a quote
inline const QString Payable = QStringLiteral("1");          // "A Pagar"
inline const QString Receivable = QStringLiteral("2");       // "A Receber"
inline const QString Paid = QStringLiteral("3");             // "Pago"
inline const QString Received = QStringLiteral("4");         // "Recebido"
inline const QString CommissionOwed = QStringLiteral("5");   // "Comissão a Pagar"
inline const QString CommissionPaid = QStringLiteral("6");   // "Comissão Paga"
inline const QString Lost = QStringLiteral("8");             // "Fundos Perdidos"

enum class Side { Planned, Expense, Revenue };

struct RowType {
    QStringView code;    // `Tipo`
    QStringView letter;  // the old letter code the lists still accept (none for "0")
    QStringView name;    // as a row shows it ("A Pagar")
    QStringView title;   // as a list of such rows is titled ("Contas a Pagar")
    Side side;
};

// Every type, in the order of their codes.
std::span<const RowType> rowTypes();
// The type of a code ("1") or of an old letter ("A"); null when neither.
const RowType* rowType(QStringView codeOrLetter);
// The code of a code or an old letter ("A" -> "1", "1" -> "1"); empty when neither.
QString typeCode(QStringView codeOrLetter);
bool isExpense(QStringView code);   // 1, 3, 5, 6
bool isRevenue(QStringView code);   // 2, 4, 8

// ------------------------------------------------------------ a row's life

// Realising: an open row paid becomes realised (1 -> 3, 2 -> 4, 5 -> 6) and a
// lost one received (8 -> 4); any other type stays as it is ("0" included).
QString realise(QStringView code);
// Undoing a realisation: 3 -> 1, 4 -> 2, 6 -> 5; any other type stays.
QString undo(QStringView code);
// Losing a receivable: 2 -> 8; any other type stays.
QString lose(QStringView code);
// Reactivating a lost row: 8 -> 4 when paid, else 2; any other type stays.
QString reactivate(QStringView code, double paid);
// The type a posting leaves: realised with a paid amount above 0, undone
// without one.
QString afterPosting(QStringView code, double paid);

// ------------------------------------------------------------ entry kinds, answers, special values

inline const QString Normal = QStringLiteral("NORMAL");
inline const QString Distributed = QStringLiteral("DISTRIBUIDO");   // counted by distributor rows
inline const QString Distributor = QStringLiteral("DISTRIBUIDOR");  // counts in place of other rows
// Every entry kind, as the configuration's list offers them.
std::span<const QString> entryKinds();

inline const QString Yes = QStringLiteral("SIM");
inline const QString No = QStringLiteral("NÃO");
// `Conciliado` as a posting keeps it: "SIM" stays, anything else is "NÃO".
QString reconciled(QStringView value);

// `ClienteConta` of a row that stands for no real account: the row was
// replaced by distribution rows, or it records a card's whole amount.
inline const QString NoAccount = QStringLiteral("XXX-XXX-XXX-XXX");
// `Documento` of the customer's running current-account receivable.
inline const QString CustomerAccount = QStringLiteral("C.CLIENTE");

// The SQL condition "not a distributed row" on `TipoLancamento`.
QString notDistributedSql();

// ------------------------------------------------------------ `Documento` forms

// The number kind of the ledger's own document numbers ("DC-00000001/25").
inline const QString OwnNumberKind = QStringLiteral("DC");

// Instalment `n` of an origin document: "VN-00000012/25-F03".
QString instalment(QStringView origin, int n);
// The origin of an instalment ("VN-00000012/25-F03" -> "VN-00000012/25");
// a document that is no instalment is its own origin.
QString originOf(QStringView documento);
// The instalment number (3 above); 0 when the document is no instalment.
int instalmentOf(QStringView documento);
// Whether `documento` is an instalment of `origin` ("PF-10-F01" is not one of "PF-1").
bool isInstalmentOf(QStringView documento, QStringView origin);
// The LIKE pattern of the instalments of `origin`, escaped for db::likeText's rules.
QString instalmentsPattern(QStringView origin);
// The SQL condition on `Documento` of a document's own rows (an invoice, a
// service order): its number alone or followed by "-" or "/", never
// another's whose number begins with it ("12" takes "12-F01", not "120").
QString documentCondition(const QString& number);
// The same rule the other way, for a join on a column: the number a row of
// `documento` (an SQL expression) is of when the number ends before its
// k-th "-" or "/" (k from 1), empty when it has fewer; k = 0 is the whole
// text. A row is of a number of documentCondition's exactly when one of
// these is that number.
QString documentNumberBefore(const QString& documento, int k);
// The rows of a document under its own number or, when it has one, its
// invoice's (blank numbers are left out; both blank match nothing).
QString documentOrInvoiceCondition(const QString& number, const QString& invoice);

bool isOwnNumber(QStringView documento);  // "DC-..."
// The copies an apportionment makes of the row whose document digits are `digits`.
QString apportionmentCopy(QStringView digits);
// Part `n` of a distributed row: the source cut so that "-D" and the part
// number end within the 20 characters of `Documento`.
QString distributionPart(QStringView source, int n);
// The difference rows of a realised row: the source cut to 18, trimmed, "-D".
QString differenceRows(QStringView source);
// The cheque row paying several rows: its "DC-" number and "-D".
QString chequeRow(QStringView ownNumber);
// Clone `n` of a row: its document, "-C", two digits.
QString clone(QStringView documento, int n);
// Part `n` of an instalment agreement (0: the down payment): "NP-00/" + number.
QString agreementPart(int n, QStringView number);

} // namespace data::ledger
