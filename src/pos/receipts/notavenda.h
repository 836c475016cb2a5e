#pragma once
// The sale receipt dispatcher of the counter: a finished till sale, a budget
// made at the counter and a reprinted sale print through NotaVenda in the
// workstation's paper type.
#include <QString>
#include <vector>

namespace pos {
class CounterContext;
}

namespace pos::internal {

struct ReceiptDocument;
class RawReceiptPrinter;

// The raw routines of the paper types, each with the layout marker it is
// handed.
enum class ReceiptRoutine {
    NotaFiscal,            // the invoice issue
    BobinaDireto,          // straight to the parallel port
    CartaRapido,
    CartaRapidoComprimida,
    Bobina,
    Bobina16,
    Bobina7cm,
    Bobina10cm,
    Bobina12cm,            // 12 cm, 12 cm with location, 15 cm
    Bobina12cmSemBarra,
};

struct ReceiptAction {
    ReceiptRoutine routine;
    QString marker;
    bool operator==(const ReceiptAction&) const = default;
};

// Which page form the paper type names (compared as given, untrimmed).
enum class PageForm { None, A5, A4 };
PageForm pageFormOf(const QString& paperType);

// The raw prints of a paper type, in their order: every row of the table
// whose condition holds. `counterPaper` is the counter paper type in
// memory, `modeTitle` the caption of the mode ("Balcão", "Caixa",
// "Expedição"), `title` the title handed to the dispatcher.
std::vector<ReceiptAction> receiptActions(const QString& paperType, const QString& counterPaper,
                                          const QString& modeTitle, const QString& title);

// Prints the document `LastBuy` of the header and detail tables in the
// paper type: the page form once, each raw routine `Caixaviasvenda` times.
void NotaVenda(CounterContext& counter, const QString& paperType, const QString& title, const QString& headerTable,
               const QString& detailTable);

// The receipt title of the counter's mode.
QString receiptTitle(const CounterContext& counter);

// Runs one raw routine on the document.
void runReceiptRoutine(RawReceiptPrinter& printer, ReceiptDocument& document, const ReceiptAction& action);

// The paper-type panel of the utilities: shows it with the two paper types
// in memory selected; "Gravar" changes them in memory only.
void BtCaixaPapeImpressaoClick(CounterContext& counter);

} // namespace pos::internal
