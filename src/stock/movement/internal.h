#pragma once
// What the rules of the movement data module share: the module's own state
// behind its API, messages and the small look-ups.
#include "stock/api/movement.h"
#include "platform/db/query.h"
#include "platform/ui/color.h"
#include "data/posting.h"
#include "data/rowvalues.h"
#include <QHash>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace db {
class Connection;
}

namespace stock {

namespace internal {

// A column's or dataset's name in upper (or lower) case, as toUpper (or
// toLower) gives it: a name of plain ASCII letters already in that case is
// handed back as it is, with no scan of the case tables, and one of ASCII
// alone is folded by its letters. Names are looked up this way for every
// line of a document.
inline QString foldedName(const QString& name, bool upper)
{
    const char16_t from = upper ? u'a' : u'A';
    const char16_t* text = reinterpret_cast<const char16_t*>(name.utf16());
    const qsizetype size = name.size();
    bool folds = false;
    for (qsizetype i = 0; i < size; ++i) {
        if (text[i] >= 0x80)
            return upper ? name.toUpper() : name.toLower();
        folds = folds || char16_t(text[i] - from) < 26;
    }
    if (!folds)
        return name;
    QString out = name;
    for (QChar& c : out)
        if (char16_t(c.unicode() - from) < 26)
            c = QChar(char16_t(upper ? c.unicode() - 32 : c.unicode() + 32));
    return out;
}
inline QString upperName(const QString& name) { return foldedName(name, true); }
inline QString lowerName(const QString& name) { return foldedName(name, false); }

// The sums of a document's lines its header's totals are made of.
struct LineSums {
    double total = 0;          // the goods with their taxes, by the kind's formula
    double ipi = 0;
    double quantity = 0;
    double delivered = 0;      // LucroPresumido: an expedition's delivered quantity
    double itemDiscounts = 0;  // vldesconto times qtde
    LineSums& operator+=(const LineSums& o)
    {
        total += o.total;
        ipi += o.ipi;
        quantity += o.quantity;
        delivered += o.delivered;
        itemDiscounts += o.itemDiscounts;
        return *this;
    }
};

// What a line's layout reads besides the line and its product, gathered by
// the before-post (the checks that may ask or refuse stay there).
struct LineFacts {
    bool productFound = false;   // the product of the stock company
    bool service = false;
    QString productType;
    QString stockCompany;
    double relacao = 1;          // product units in one unit of the line
    double previous = 0;         // the stored line's quantity before this edit
    bool batchLeftOff = false;   // the batch is not in the stock company: the line loses it
    bool batchesKept = false;    // the batch table has rows
    double otherGoods = 0;       // qtde x price of the other lines
    LineSums otherSums;          // the other lines' shares of the header's totals
    data::RowValues product;     // the product of the header's company, as read
    // The stock company's product as the checks read it, the columns its
    // layout reads: the row the layout takes when it needs none locked.
    data::ColumnRow stocked;
    bool stockedAlone = false;   // ... and the only row of its code and company (counted by a purchase alone)
    QString serialBroughtIn;     // a consigned return's serial: the document that brought it (seriecp)
    bool serialHeld = false;     // ... and `serie` holds it already
};

// A unit of the unit table: the unit it relates to and the relation.
struct DocumentUnit {
    QString unidade;
    double relacao = 1;
};

// What the line posts of one document read once rather than a line each:
// whether the batch table keeps rows, the party's row (its price list and
// credit limit) and the units. The header's post reads the party afresh; a
// line of another document, kind or party reads all again.

struct DocumentReads {
    // The document the reads are of: its kind, header table, number and party.
    struct Of {
        std::optional<Kind> kind;
        QString table, number, party;
        bool operator==(const Of&) const = default;
    } of;
    std::optional<bool> batchesKept;
    struct Party {
        bool found = false;
        QString preco;
        double limite = 0;
    };
    std::optional<Party> party;
    // The units found by their description: a unit not found is asked
    // again, so one registered meanwhile is taken.
    QHash<QString, DocumentUnit> units;
};

// Everything a line's layout reads: the kind, the line as the dataset holds
// it, the header, what the before-post read and the settings it follows.
struct LineLayout {
    Kind kind = Kind::Venda;
    QString table;
    data::ColumnRow line;        // the columns it reads, sets or was changed in, upper-case names
    QStringList changed;         // the columns typed since the edit began
    data::ColumnRow header;      // the header's columns, upper-case names
    QString headerTable;
    LineFacts facts;
    bool compraMudaValor = false, custoMudaValor = false, alteraFornecedor = false, balanceMethod = false;
    bool rentalConsignment = false, barcodeInNote = false, retainedIcms = false, abateDesconto = false, recipes = false;
    double sellerCommission = 0;    // the header's salesperson's percentage, read when abateDesconto
    int serialDiscard = 0;
    int decimals = 2;
    QDate workingDate;
    QStringList visibleCompanies;   // the companies a supplier change reaches (empty: all)
};

// What a line copy's layout reads (a conversion's or a kit's copy): the
// copy as the dataset holds it, what was read of its product, the
// product's purchase data to set and the cost a supplier order brings.
struct CopyLayout {
    QString table;
    data::RowValues line;
    QStringList changed;
    LineFacts facts;
    bool purchaseData = false;
    std::optional<CostUpdate> cost;
    bool recipes = false;
    int decimals = 2;
    QDate workingDate;
};
// The copy laid out against its product as read for update: its stock and
// batch by the copy's own kind, the product's columns and cost.
data::LineRecord layOutCopy(const CopyLayout& in, const data::RowValues& lockedProduct);

// What re-costing a purchase from its lines reads: the header, the lines
// (by code), the relation of each unit with one, and the settings.
struct RecostInput {
    data::RowValues header;
    std::vector<data::RowValues> lines;
    QHash<QString, double> relations;
    bool apportionment = false, balanceMethod = false, costFollows = true, recipes = false;
    QDate workingDate;
};
// The product rows a re-costing reads for update, once each, in code order.
std::vector<data::RowLock> recostLocks(const RecostInput& in);
// The cost updates of the purchase's products against those rows, each
// line averaged in turn; the products whose unit has no relation are left
// in `skipped`.
std::vector<data::RowValues> recostUpdates(const RecostInput& in, const std::vector<data::RowValues>& locked,
                                           QStringList& skipped);

// What a serial's write lays out: the serial brought in or given out, and
// the line it belongs to.
struct SerialFacts {
    bool entry = false;
    QString company, code, barcode, number, lineRecno;
    double remaining = 0;
};

// The line laid out against its product row as read for update (empty when
// there is none): its computed columns, stock, batch, serial, product and
// cost writes and the header's new totals.
data::LineRecord layOutLine(const LineLayout& in, const data::RowValues& lockedProduct);
// The figures of a line its share of the header's totals reads (and its
// quantity and price), as plain numbers: a text or null column as
// data::rowValues would value it, then read as a number.
struct LineFigures {
    double total = 0, vlipi = 0, mva = 0, st = 0, icms = 0, base = 0;
    double quantity = 0, delivered = 0, discount = 0, price = 0;
};
LineFigures lineFigures(const data::ColumnRow& line);
// Those columns of a document's lines, found once: `at` gives the figures
// of the line at a position (-1: the current one).
class ShareColumns {
public:
    explicit ShareColumns(const db::Query& d);
    LineFigures at(int position) const;

    // The stored row the figures at a position are read from (null: none).
    const db::Row* rowAt(int position) const;

private:
    friend class KnownShares;
    const db::Query& d_;
    int index_[10];
};
// The figures of a document's lines as read before, each line's with the
// stored values it was read from: a line whose values are still those (the
// same shared bytes, which a change of the line replaces) is not read
// again, so the lines before the one being posted cost a comparison each.
class KnownShares {
public:
    LineFigures at(const ShareColumns& columns, int position);

private:
    struct Known {
        db::Value values[10];
        LineFigures figures;
    };
    // The dataset and columns the rows were read of.
    const db::Query* dataset_ = nullptr;
    int index_[10] = {};
    std::vector<Known> rows_;
};
// A line's share of the header's totals.
LineSums lineShare(Kind kind, bool retainedIcms, const LineFigures& line);
LineSums lineShare(Kind kind, bool retainedIcms, const data::ColumnRow& line);
// The header columns whose totals changed with the lines' sums (only those
// the header has). With abateDesconto the commission is the salesperson's
// percentage (`sellerCommission`; the header's when that is none) less the
// discount's share.
data::RowValues headerTotals(Kind kind, const data::RowValues& header, const LineSums& sums, bool abateDesconto,
                             double sellerCommission);
data::RowValues headerTotals(Kind kind, const data::ColumnRow& header, const LineSums& sums, bool abateDesconto,
                             double sellerCommission);
// Totals made by headerTotals put into the header row (edited, not posted).
void putTotals(db::Query& venda, const data::RowValues& set);
using data::rowValues;
// The product's cost columns that changed from `before` to `after`, into `set`.
void costColumns(const ProductCost& before, const ProductCost& after, data::RowValues& set);
double number(const data::RowValues& row, const QString& column);
QString text(const data::RowValues& row, const QString& column);
double number(const data::ColumnRow& row, const QString& column);
QString text(const data::ColumnRow& row, const QString& column);

} // namespace internal

struct TEstoqueArq::Private {
    std::map<QString, std::unique_ptr<db::Query>> datasets;   // by lower-case name
    QStringList names;
    // Field handler names by dataset and lower-case field.
    QHash<const db::Query*, QHash<QString, QString>> setText, validate;
    // The serial-entry flag of one manufacturer's-code entry.
    bool serialEntry = false;
    // The value a field held before the assignment being validated.
    QString validatingOld;
    // The ledger rows were read from the history table.
    bool ledgerFromHistory = false;
    // What the before-post of the row being written (a line, a copied line,
    // a serial) read for its layout, which the row's write lays out and
    // posts; what the write is (for the audit), the warnings shown once it
    // is written, and the serial count a failed write gives back.
    internal::LineFacts line;
    // The document's lines' figures, read once for the lines that follow.
    internal::KnownShares shares;
    internal::CopyLayout copy;
    internal::SerialFacts serial;
    QString itemWhat;
    QStringList itemWarnings;
    bool serialCounted = false;
    // What the line posts of the document on screen read once.
    internal::DocumentReads reads;
    // The header post that follows a line only shows its new totals.
    bool refreshingTotals = false;
    // The header's totals the line's write stored with it, for the header
    // to show without a write of its own.
    std::optional<data::RowValues> writtenTotals;
    // The batch row the line's write made ("empresa|codigo|lote"): it holds
    // no date, and is not read again to know it.
    QString batchMade;
    // The header's write moved its lines to another company.
    bool headerLinesMoved = false;
    // The header's post inserted it under the number it drew, with no
    // ledger rows: its ledger is not looked for by that number.
    bool headerNumbered = false;
    // The number a new header's before-post drew, and the inclusion's audit
    // detail, written with the header's row in its transaction.
    QString drawnNumber, drawnAudit;
    // The copies' tax warnings kept while a conversion writes.
    bool holdingWarnings = false;
    QStringList heldWarnings;
    // What a deletion writes with the row's own delete, laid out by the
    // before-delete once every guard passed, and the audit rows (operation,
    // detail) written once it is written.
    std::function<void(db::WriteStatements&)> deleteStatements;
    QString deleteWhat;
    QStringList deletionAudits;
};

namespace internal {

QString nickname(shell::HubContext& hub);
// A message box with one Ok button (kind "OK" unless told).
void say(const QString& text, const QString& caption, ui::TColor colour, const QString& kind = QStringLiteral("OK"));
// A question; true when answered "SIM".
bool ask(const QString& text, const QString& caption, ui::TColor colour = ui::clBlack);
// The message, then the quiet abort.
[[noreturn]] void refuse(const QString& text, const QString& caption, ui::TColor colour,
                         const QString& kind = QStringLiteral("OK"));

// A typed number: empty reads 0; a text with a decimal comma (the first
// point taken as a thousands mark) is read; anything else is refused with
// the amount message under the label.
double typedNumber(const QString& text, const QString& label, QWidget* edit = nullptr);
// The float of a field of the current row (0 when absent or null).
double num(const db::Query& d, const QString& field);
QString txt(const db::Query& d, const QString& field);

// Opens `sql` on the network connection; false when it failed or found no
// row. The query stands on the first row.
bool firstRow(shell::HubContext& hub, db::Query& q, const QString& sql);
// The first column of the first row as text, empty when none.
QString firstValue(shell::HubContext& hub, const QString& sql);
// The documents a consignment names in its `destinatario` ("[CD-1][CD-2]",
// as its relation writes it): every bracketed number quoted, as the list of
// "numero in (...)"; a text written without brackets is one number. Empty
// when it names none.
QString linkedDocuments(const QString& destinatario);
// The first of them whose header `company` still holds, empty when none.
QString linkedHeaderFound(shell::HubContext& hub, const QString& company, const QString& destinatario);
// The registered percentage of the salesperson `name` (0: none).
double sellerPercent(shell::HubContext& hub, const QString& name);
// The product of a company, by a column ("Codigo", "CodigoFornecedor",
// "Descricao"), left current in `estoque`; up to `rows` rows of it read
// (the count tells whether the first is the only one).
bool locateProduct(shell::HubContext& hub, db::Query& estoque, const QString& column, const QString& value,
                   const QString& company, const QString& columns = QStringLiteral("*"), int rows = 1);
bool isService(const db::Query& estoque);

// A staff name typed into a salesperson column: a blank text clears the
// salesperson and both commission columns and gives an empty name; a
// dismissed one is refused. Otherwise the name in capitals, `registered`
// telling whether the staff table has it.
QString typedSalesperson(shell::HubContext& hub, db::Query& d, const QString& text, bool& registered);

// The raw materials a sale (or order) of stored kind `storedKind` took out
// come back inside the write, their exits going: those of the whole
// document, or of its line `recno` alone; nothing when `recipes` is false
// (no recipe is registered) or the kind takes none.
void rawMaterialsBack(db::WriteStatements& w, const QString& storedKind, bool recipes, const QString& company,
                      const QString& number, const QString& recno, data::DocumentRecord& r);

// Whether a line is struck out: deleted in the fiscal edition, which keeps
// its row marked (tipo 'R') once its stock went back. It moves no stock
// again and counts in no total.
bool isStruckLine(const db::Query& line);
bool isStruckTipo(const QString& tipo);
// The SQL condition of the lines not struck out (of the line table named
// `alias` in a select that joins others).
QString notStruckCondition(const QString& alias = QString());

// The ledger document of a document's freight payable ("<number>-FR"),
// made out to the carrier.
QString freightDocument(const QString& number);
// The document's freight payables nothing of which is paid, whoever they are
// made out to, but those of `besides` (recnos): their recno and amount.
QList<std::pair<QString, double>> openFreightPayables(shell::HubContext& hub, const QString& number, const QString& company,
                                                      const QStringList& besides);
// Whether the document's freight payable was written, paid or not, whoever
// it is made out to.
bool freightPayableWritten(shell::HubContext& hub, const QString& number, const QString& company);
// The statement that deletes one of them, where it is still unpaid.
QString deleteOpenPayableSql(const QString& recno);

// Whether a ledger row is the document's own: its Documento begins with the
// document's number or its invoice number (the customer's account row the
// ledger grid may show beside them is not).
bool ownLedgerDocument(const QString& documento, const QString& number, const QString& nf);
// A document dropped: the part of its total it left on the customer's open
// account row (what its own rows, live or archived, do not hold) is taken
// off that row in `w`, with its reference; the row goes when nothing is left.
// `byAmount`: the ledger grid showed the account row found by the amount (a
// row written before the histories were kept), which may be the one.
void takeAccountShare(db::WriteStatements& w, const QString& company, const QString& customer, const QString& number,
                      const QString& nf, double total, bool byAmount, data::DocumentRecord& r);

// A document carried on under a new number: the customer's open account row
// that names `number` names `renamed` in its place, so that its payment
// stays found by the document.
void renameAccountReference(db::WriteStatements& w, const QString& company, const QString& customer, const QString& number,
                            const QString& renamed, data::DocumentRecord& r);

// The `sum(...)` of expressions over the lines of the open document in the
// item table: rows whose Numero is the number and whose empresa is the
// company or null, struck-out lines aside. A read the server refuses tells
// which table and stops (a quiet abort).
std::vector<double> lineSums(shell::HubContext& hub, const QString& table, const QString& number,
                             const QString& company, const QStringList& expressions);

// Purchase and consigned purchase: totals as typed, taxes on top.
bool purchaseKindOf(Kind kind);

// Which way a kind moves stock, as the kind table says: in (purchases,
// entries, returns), out (sales, orders, consumption, exits) or not.
enum class MovementFlow { None, In, Out };
MovementFlow movementFlow(Kind kind);

// A serial barcode as stored: without its first `discard` characters (at
// most 30 left) when `discard` is 1 or more.
QString serialKey(const QString& factoryCode, int discard);
// The product row's balance moved by `change` in one statement, cut to the
// money decimals, with the other columns of `alsoSet` ("IPI=5") written by
// the same statement (they name no balance); nothing when there is neither.
bool moveStock(db::WriteStatements& w, const QString& recno, double change, const QStringList& alsoSet = {});
// The balance of a product's batch in a company moved by `change`: skipped
// for rentals, a blank batch or while no batch is recorded at all; Missing
// when the batch has no row.
enum class BatchMove { Skipped, Moved, Missing };
BatchMove moveBatch(shell::HubContext& hub, db::WriteStatements& w, const QString& company, const QString& code,
                    const QString& batch, const QString& productType, double change);
// Whether a line's batch would move but has no row, read before the write
// (a moveBatch of it would answer Missing); `batchesKept`: the batch table
// has rows.
bool batchMissing(shell::HubContext& hub, bool batchesKept, const QString& company, const QString& code, const QString& batch,
                  const QString& productType);
// A row statement inside a write; the new row's auto-increment value when
// it inserted one (0 otherwise).
std::uint64_t execRow(db::WriteStatements& w, const QString& statement, bool inserting);
// The table a dataset's select reads (`fallback` when it is not a plain
// table name).
QString tableOf(const db::Query& d, const QString& fallback);
// The cost input of a bought line: the header's freight, surcharge and
// discount, the line's quantity, price, taxes and unit amounts, the
// product's PIS and COFINS, and the goods value given.
PurchaseCostInput purchaseCostInput(const db::Query& header, const db::Query& line, const db::Query& product, double goods);
PurchaseCostInput purchaseCostInput(const data::RowValues& header, const data::RowValues& line, const data::RowValues& product,
                                    double goods);
PurchaseCostInput purchaseCostInput(const data::ColumnRow& header, const data::ColumnRow& line, const data::RowValues& product,
                                    double goods);

// What the server said of a failed write, without the statement.
QString serverText(const QString& error);
QString missingBatchText(shell::HubContext& hub, const QString& company, const QString& code, const QString& batch);

// The number kind a header of the kind draws and the table it must be new
// in, by the conversion chosen and the fiscal edition; empty for a
// cancelled sale.
QString numberKind(Kind kind, const QString& conversion, bool fiscalEdition, QString* table);
// The instalment mark of a ledger document ("-F01"), at most 4 characters
// from "-F"; empty without one.
QString instalmentSuffix(const QString& document);

// An amount with the configured money decimals.
QString money(double value);

// What is still out of a consignment's line (the row of vendadet under
// `alias`): its quantity less what every return line naming it brought
// back, but the return line `exceptRecno`; an expression.
QString consignedStillOut(const QString& alias, const QString& exceptRecno = {});

// Whether a one-letter code is one of the letters of `codes`.
inline bool codeIn(const QString& code, const char* codes)
{
    return code.size() == 1 && QByteArray(codes).contains(code.at(0).toLatin1());
}

} // namespace internal
} // namespace stock
