#pragma once
// The text files of the Especial tab: the accounting offices' files, the
// municipal services declaration, the product file of the ICMS agreement,
// the sales text file, the cash register and scale loads and the fuel
// distributors' sales files. Each file is laid out from plain rows (one
// QVariantHash per table row, keyed by the column's name in lower case) by
// a builder that touches neither database nor disk, and put in the `Txt`
// folder by `runTxtExport`: Windows-1252, CR LF, written under a temporary
// name and renamed.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <utility>

namespace shell {
class HubContext;
}

namespace fiscal::exports {

using Row = QVariantHash;

// A column of a row by its name in any case: text, number, date.
QString str(const Row& row, const QString& column);
double num(const Row& row, const QString& column);
QDate date(const Row& row, const QString& column);

// Documents with their lines and parties, as the document files read them.
struct DocumentSet {
    QList<Row> documents;                  // venda (or os) rows
    QHash<QString, QList<Row>> lines;      // by linesKey(numero, empresa)
    QHash<QString, Row> customers;         // cliente by fantasia
    QHash<QString, Row> suppliers;         // fornec by fantasia
    QHash<QString, Row> products;          // estoque by codigo
};
QString linesKey(const QString& numero, const QString& empresa);

// A file laid out: its lines and what the user is told beside it (products
// left out, missing data).
struct Layout {
    QStringList lines;
    QStringList memo;
};

// Accounting office, fixed width: the document file and its lines file.
struct ProSoftDocuments {
    QStringList documents, items;
};
ProSoftDocuments proSoftSales(const DocumentSet& set);
ProSoftDocuments proSoftPurchases(const DocumentSet& set);
QStringList proSoftCustomers(const QList<Row>& customers);
QStringList proSoftSuppliers(const QList<Row>& suppliers);

// Accounting office, ";" separated.
QStringList conttrollerCustomers(const QList<Row>& customers);
QStringList conttrollerLedger(const QList<Row>& ledger, const QDate& working);
struct ConttrollerOrders {
    QStringList lis, iss;
};
ConttrollerOrders conttrollerOrders(const QList<Row>& orders, const QHash<QString, Row>& customers,
                                    const QDate& working);

// Municipal services declaration.
enum class DmsKind { Issued, Received, Coupons };
struct DmsInput {
    DmsKind kind = DmsKind::Issued;
    QString cnpj, inscricaoMunicipal, atividade, tipoServico, issRate;   // issRate as typed, "5,00"
    QString municipio;     // the three-letter code of the home municipality, or "OUT"
    QDate start;
    QList<Row> rows;       // os or sint60a
    QHash<QString, Row> customers;
};
QString dmsFileName(const DmsInput& in);
QStringList dmsLines(const DmsInput& in);
// The code of a home municipality the declaration knows by name, else "OUT".
QString dmsMunicipio(const QString& city);

// Product file of the ICMS agreement and the sales text file.
struct ProductFileInput {
    QString cnpj, inscricaoEstadual, inscricaoMunicipal, razaoSocial;   // the declarant
    QString configCnpj, configInscricaoEstadual;                       // P2 and P9
    QList<Row> products;
    QHash<QString, double> icmsByTributo;
};
Layout productFile(const ProductFileInput& in);
QStringList salesText(const DocumentSet& set);

// Scales and the cash register load; a product whose price does not fit its
// slot is left out and named in the memo.
Layout platina(const QList<Row>& products);
Layout toledoCadastro(const QList<Row>& products);
Layout toledoTxItens(const QList<Row>& products);
Layout yancoLoad(const QList<Row>& products, const QDate& working);

// The register's sales file: the "062" lines read.
struct YancoSale {
    QString code, priceText, quantityText;
    double price = 0, quantity = 0;
};
QList<YancoSale> parseYancoSales(const QStringList& lines);
// The company's products the sales name: by code, else by a supplier code
// of the code and one more digit. A code that is neither, or that several
// supplier codes answer, is listed "code / price / quantity".
struct YancoMatch {
    QList<std::pair<YancoSale, Row>> booked;
    QStringList unmatched;
};
YancoMatch matchYancoSales(const QList<YancoSale>& sales, const QList<Row>& products);

// Fuel distributors.
Layout cuno(const DocumentSet& set);
Layout mobil(const DocumentSet& set, const QString& ship);
enum class MobilTotals { Mco, Bb };
Layout mobilTotals(const DocumentSet& set, const QString& ship, const QString& extra1, MobilTotals kind);
QString mobilFileName(const QString& folder, const QString& ship, const QDate& start, const QString& suffix);

// What the Especial tab hands a run.
struct Request {
    QString routine;           // the tab's routine name
    QString company;           // the chosen company, empty for none
    bool companyVisible = false;
    QString group;             // CbGrupoEspecial
    QString documentFilter;    // " where ..." of the tab's filter, or empty
    QDate start, end;
    QString ship, extra1;      // Mobil
    QString serviceType;       // DMS
    DmsKind dmsKind = DmsKind::Issued;
};
struct Result {
    bool ran = false;          // the routine is one of these files
    bool ok = false;
    QString message;           // the success text, or the failure's
    QStringList memo;
    QStringList files;         // the paths written
};
// Reads the rows a routine needs and writes its files in the `Txt` folder
// of the program folder.
Result runTxtExport(shell::HubContext& hub, const Request& request);
bool isTxtExport(const QString& routine);

// Books the register's sales file as one sale of `company` to "AJUSTE DE
// ESTOQUE", lowering the stock of each product sold, in one posting.
Result captureYanco(shell::HubContext& hub, const QString& company, const QString& path);

// A supplier's price table: one part a line, fixed width.
struct PricePart {
    QString code, description;
    double purchase = 0, sale = 0, ipi = 0;
};
enum class PriceTable { Cars, Motorcycles };
// The parts of the table's lines; the motorcycles' dollar prices turned
// into reais at `dollar`.
QList<PricePart> parsePriceTable(PriceTable table, const QStringList& lines, double dollar = 0);
// Re-prices the parts `company` has under their supplier code and makes the
// others, each with the first free six-digit code from its key up; lists
// the parts made.
Result capturePrices(shell::HubContext& hub, PriceTable table, const QString& company, const QList<PricePart>& parts);

} // namespace fiscal::exports
