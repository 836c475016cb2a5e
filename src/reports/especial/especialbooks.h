#pragma once
// The fiscal books of the Especial tab: the entries and exits registers
// (a row per document and ICMS situation, printed on the register form)
// and the stock-control book (each product with the lines that moved it).
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace shell {
class HubContext;
}

namespace reports::internal {

class EspecialTab;
class TMenuRelatorio;

struct BookLine {
    double total = 0, ipi = 0, icmsSubstituicao = 0, icms = 0, reducaoBase = 0;
    QString natureza;
};

struct BookDocument {
    QString numero, tipo, nf, cupomFiscal, serie, natureza, cliente, empresa;
    QDate data;
    double total = 0, frete = 0;
    QList<BookLine> lines;   // in ascending ICMS rate
};

// The party a register row names: its CNPJ (its CPF when it has none)
// and its state; a customer who pays no ICMS has the base reductions.
struct BookParty {
    QString number, uf;
    bool nonTaxpayer = false;
};

// One row of a register: "01" taxed at one rate, "02" without tax, "03"
// the IPI, tax substitution and freight of the document.
struct BookRow {
    QString nf, especie, serie, natureza, code, aliquota, cgc, uf;
    QDate data;
    double totalVenda = 0, baseIcms = 0, icms = 0, isento = 0, outras = 0;
    std::optional<double> contabil;   // the document total, on an invoice's first row only
};

// The rows a document gives in the entries register (`entries`) or the
// exits register.
QList<BookRow> registerRows(const BookDocument& doc, bool entries, const BookParty& party);

// The book chosen on the page "Livros Fiscais", previewed.
void LivroFiscal(EspecialTab& tab, shell::HubContext& hub, TMenuRelatorio& centre);

} // namespace reports::internal
