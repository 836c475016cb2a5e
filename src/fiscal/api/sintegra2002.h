#pragma once
// The Sintegra file in its 2002 layout: the company and period, the
// period's documents, the consumer notes of series "D1", the fiscal
// printer's days and, when asked, the stock at the inventory date, written
// as records 10, 11, 50, 51, 53, 54, 60M/60A/60R, 61/61R, 70, 74, 75 and 90
// by one record writer that follows a table of fields per
// record. The data are laid out first (`loadSintegra2002` reads them from
// the network database), the lines are made from them without a database
// (`buildSintegra2002`), and `writeSintegra2002` puts the file in place.
#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace shell {
class HubContext;
}

namespace fiscal::sintegra {

// Amounts are whole cents, quantities whole thousandths.
using Cents = qint64;

struct Company {
    QString cnpj, inscricaoEstadual, razaoSocial, cidade, uf, codigoNatureza, codigoArquivo;
    QString endereco, numero, complemento, bairro, cep, fax, contato, telefone;
};

struct Item {
    QString codigo, natureza, sittrib, descricao, unidade;
    QString classificacaoFiscal;   // on a transport service: a carried invoice's number
    QDate data;
    double icms = 0;             // rate, %
    double icmsSubstituicao = 0; // substitution rate, %
    double reducaoBase = 0;      // base reduction, %
    double ipi = 0;              // IPI rate, %
    qint64 quantity = 0;         // thousandths
    Cents total = 0, vlIpi = 0, desconto = 0;
};

struct Document {
    QString numero, cliente, placa, tipo, empresa, nf, cupomFiscal, serie, natureza;
    QString observacao, destinatario;
    QDate data;
    Cents total = 0, acrescimo = 0, desconto = 0;
    QList<Item> items;
    // The substitution base and amount of the whole document as
    // `TaxRules::CalculaIcms` works them out (the current layout's loader
    // fills them for documents with substitution items); records 53 take
    // them in place of the items' sum.
    bool substitutionWorked = false;
    Cents stBase = 0, stIcms = 0;
};

// A party of the registers, by its short name (`Fantasia`).
struct Party {
    QString cgc, cpf, inscricaoEstadual, uf;
};

// One fiscal-printer day of `sint60a`.
struct PrinterDay {
    QDate emissao;
    QString numeroSerie, numeroSequencial, primeiroCupom, ultimoCupom, contadorZ, contadorReinicio;
    Cents vendaBruta = 0, totalizadorGeral = 0;
    // The totalisers in their order (imp5 ... IMPCANCELAMENTO).
    QList<Cents> totals;
};

// The totaliser columns of `sint60a` and the code each one takes in 60A.
struct Totaliser {
    QString column;
    QString code;
};
const QList<Totaliser>& printerTotalisers();

// One product of the stock at the inventory date.
struct StockRow {
    QString empresa, codigo, descricao, unidade;
    QString aliquota;            // the rate code of its ICMS ("" for none)
    qint64 saldo = 0;            // thousandths
    double precoCusto = 0;
};

// What the run of the current layout asks beyond the 2002 file (the
// Especial tab's "Opção" list and the network's SintegraZeroEsquerda);
// the 2002 run leaves them as they are.
struct Options {
    bool current = false;     // records 60D, 70 of kind "T" and 71
    bool normal = false;      // "Minha empresa é Normal": no reductions of the tax situations
    bool noExit50 = false;    // "Não Gerar ( Tipo 50 saída )"
    bool no51 = false, no54 = false, no60 = false, no61 = false, no70 = false, no71 = false, no75 = false;
    bool zeroLeft = true;     // product codes zero-filled on the left, else blank-filled on the right
    bool minas = false;       // a company of "MINAS GERAIS": records 60D
};

struct Input {
    Options options;
    Company company;
    // Where the user defines the company's state, as the refusal of a
    // file without it tells: the company table's row with several
    // companies, the configuration's page when empty.
    QString stateWhere;
    QDate start, end;
    QList<Document> documents;
    QHash<QString, Party> customers, suppliers;
    QHash<QString, double> reductions;   // tributo: Codigo -> REDUCAO
    // estoque: company + "\x1f" + code -> its fixed ICMS base (only those above 0)
    QHash<QString, Cents> fixedBases;
    QList<PrinterDay> printerDays;
    // Records 74: the stock at `inventoryDate`, only when asked for; its
    // products are described in records 75 whatever their balance.
    bool inventory = false;
    QDate inventoryDate;
    QList<StockRow> stock;
    // What could not be read, as the user is told (empty when all was
    // read): the data are then incomplete and no file is made of them.
    QString failure;
};

struct Output {
    QList<QByteArray> lines;   // each without its CR LF
    QStringList memo;          // the data problems met, one line each
    // What the validator refuses in the lines, one line each: a file with
    // any is not a success.
    QStringList refused;
    QHash<QString, int> counts; // record kind ("50", "60" ...) -> records written
    QByteArray fileText() const;
};

Output buildSintegra2002(const Input& in);

// The structure code record 10 gives at 124 for the layout written: "2"
// for the 2002 layout, "3" for the current one.
QString structureCode(const Options& options);

// What a file is checked against: the structure code of its layout and
// where the user defines the company's state (named when it is missing).
struct FileTerms {
    QString structure;
    QString stateWhere;
};

// The faults of a file's lines (each without its CR LF) that its validator
// refuses, each named with its line: record 10 without a valid CNPJ, a
// state, its layout's structure code or its two other codes; a party's
// CNPJ or CPF with wrong check digits and an operation code that is none
// in records 50 to 71; a printer day whose gross differs from its
// totalisers or whose counters are zero; a product given twice in a day's
// 60D of one printer or in a month's 60R of one situation; a printer day
// whose 60D do not add up, situation by situation, to its 60A; a product
// described twice in records 75; counts of record 90 that do not add up.
QStringList sintegraRefusals(const QList<QByteArray>& lines, const FileTerms& terms);

// What the Especial tab hands the run.
struct Request {
    QString company;            // the selector's text (empty when hidden or none)
    bool multiEmpresa = false;
    QString start, end;         // "dd/mm/yyyy"
    QString documentFilter;     // " where ..." or empty
    // The stock at the inventory date, for records 74 ("dd/mm/yyyy").
    bool inventory = false;
    QString inventoryDate;
    // Builds the stock tab's inventory in its "Sintegra" mode at the
    // inventory date, of the chosen company alone when there is one, and
    // answers the name of its table (empty when it could not be built: the
    // file is then not made). The report centre hands it in; the table is
    // the centre's to drop.
    std::function<QString()> inventoryTable;
    Options options;
};

// Reads the company, the period's documents (venda, os and, when the
// server has it, moviment), their parties, the tax situations and the
// fiscal-printer days. Values reach SQL quoted. A read that fails stops
// the load: the answer holds only the `failure`.
Input loadSintegra2002(shell::HubContext& hub, const Request& request);

// The rows of the inventory table `table` (the stock at the inventory date),
// of `company` alone when it is not empty, each product with the rate code
// of its register row's ICMS (its own, or its tax situation's when it
// charges ICMS by the situation). Records 74 take the positive balances.
// A read that fails answers no rows and sets `failure`.
QList<StockRow> loadSintegraStock(shell::HubContext& hub, const QString& table, const QString& company,
                                  QString* failure = nullptr);

// The file's name in the program's "Txt" folder: the company's name with
// ".txt" (its path characters dropped), or "sintegra.txt".
QString sintegraFileName(const QString& company);

// Writes the file whole into `folder` (a temporary file renamed over the
// old one). False with `error` set when it could not be written; the old
// file then stays.
bool writeSintegra2002(const Output& out, const QString& folder, const QString& fileName, QString* error);

} // namespace fiscal::sintegra
