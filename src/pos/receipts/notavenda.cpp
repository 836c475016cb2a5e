// The sale receipt dispatcher and the paper-type panel of the counter.
#include "pos/receipts/notavenda.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "pos/api/countercontext.h"
#include "pos/receipts/nsimplesa5.h"
#include "pos/receipts/letters.h"
#include "pos/receipts/notafiscalbalcao.h"
#include "pos/receipts/pageforms.h"
#include "platform/report/bandedreport.h"
#include "printing/api/preview.h"
#include "pos/api/rollprinter.h"
#include "pos/api/receiptdocument.h"
#include "pos/api/rolls.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace pos::internal {

// The text must match exactly, without trimming. Several paper names share the A4 form, and for
// that reason the caller passes the name on to caixaSimplesA4 as well. None means that no page is
// previewed and is the normal answer for rolls and raw letters.
PageForm pageFormOf(const QString& paperType)
{
    if (paperType == u"A5"_s)
        return PageForm::A5;
    if (paperType == u"A4"_s || paperType == u"ESPECIAL COM DOLAR"_s || paperType == u"CARTA"_s
        || paperType == u"PERSONALIZADO"_s)
        return PageForm::A4;
    return PageForm::None;
}

// Works on its arguments alone. Rows that hold are returned in table order, which is also the
// order of printing, and more than one may hold. Outside counter and cashier mode only the first
// six rows can, since the others ask for one of those modes.
std::vector<ReceiptAction> receiptActions(const QString& paperType, const QString& counterPaper,
                                          const QString& modeTitle, const QString& title)
{
    using R = ReceiptRoutine;
    const QString paper = paperType.trimmed();
    const QString counterPaperTrimmed = counterPaper.trimmed();
    const bool counterMode = modeTitle == u"Balcão"_s;
    const bool cashierMode = modeTitle == u"Caixa"_s;
    // The title passed in decides what counts as a budget. For "BOBINA 15 cm" it selects the
    // marker: a budget prints with the counter's marker in both modes, any other title prints only
    // at the cashier and with the plain marker.
    const bool budget = title == u"Orçamento"_s;
    const bool mp20 = paper == u"BEMATECH - MP20CI"_s || paper == u"BEMATECH - MP20MI"_s;
    // In counter mode the MP20 row looks at the counter's own paper setting, not at paperType.
    // With paperType "BOBINA 12 cm" and an MP20 set for the counter, two actions result: the 12 cm
    // roll first, then the layout without bar code.
    const bool counterMp20 =
        counterPaperTrimmed == u"BEMATECH - MP20CI"_s || counterPaperTrimmed == u"BEMATECH - MP20MI"_s;
    const struct {
        bool holds;
        R routine;
        const char16_t* marker;
    } table[] = {
        {paper == u"NOTA FISCAL"_s, R::NotaFiscal, u""},
        {paper == u"BOBINA DIRETO NA IMPRESSORA"_s, R::BobinaDireto, u""},
        {paper == u"CARTA RAPIDO"_s, R::CartaRapido, u""},
        {paper == u"CARTA RAPIDO COMPRIMIDA"_s, R::CartaRapidoComprimida, u""},
        {paper == u"BOBINA"_s, R::Bobina, u"Caixa"},
        {paper == u"BOBINA 16 cm"_s, R::Bobina16, u"Caixa"},
        {counterMode && paper == u"BOBINA 7 cm"_s, R::Bobina7cm, u"BalcãoOrçamento"},
        {counterMode && paper == u"BOBINA 12 cm"_s, R::Bobina12cm, u"BalcãoOrçamento"},
        {counterMode && paper == u"BOBINA 12 cm com Localização"_s, R::Bobina12cm, u"BalcãoOrçamentoLocalização"},
        {counterMode && paper == u"BOBINA 12 cm sem Código de Barra"_s, R::Bobina12cmSemBarra, u"BalcãoOrçamento"},
        {counterMode && counterMp20, R::Bobina12cmSemBarra, u"BalcãoOrçamentoMI"},
        {counterMode && budget && paper == u"BOBINA 15 cm"_s, R::Bobina12cm, u"BalcaoBOBINA 15 cm"},
        {cashierMode && budget && paper == u"BOBINA 15 cm"_s, R::Bobina12cm, u"BalcaoBOBINA 15 cm"},
        {cashierMode && paper == u"BEMATECH - TERMICA"_s, R::Bobina12cmSemBarra, u"CaixaTermica"},
        {cashierMode && paper == u"BOBINA 10 cm"_s, R::Bobina10cm, u"Caixa"},
        {cashierMode && paper == u"BOBINA 12 cm"_s, R::Bobina12cm, u"Caixa"},
        {cashierMode && !budget && paper == u"BOBINA 15 cm"_s, R::Bobina12cm, u"BOBINA 15 cm"},
        {cashierMode && mp20, R::Bobina12cmSemBarra, u"CaixaMI"},
        {cashierMode && paper == u"BOBINA 12 cm sem Código de Barra"_s, R::Bobina12cmSemBarra, u"CaixaMI"},
        {cashierMode && paper == u"BOBINA 7 cm"_s, R::Bobina7cm, u"Caixa"},
    };
    std::vector<ReceiptAction> actions;
    for (const auto& row : table)
        if (row.holds)
            actions.push_back({row.routine, QString::fromUtf16(row.marker)});
    return actions;
}

// Any mode other than counter or expedition, the cashier included, gets the cashier's title.
QString receiptTitle(const CounterContext& counter)
{
    const CounterSettings& c = counter.settings();
    const QString mode = counter.modeTitle();
    if (mode == u"Balcão"_s)
        return c.titulobalcao;
    if (mode == u"Expedição"_s)
        return c.tituloexpedicao;
    return c.titulocaixa;
}

// Shared by the sale receipt and the counter note. Roll routines receive the marker; the letters
// and the direct roll receive the document's title instead.
void runReceiptRoutine(RawReceiptPrinter& printer, ReceiptDocument& document, const ReceiptAction& action)
{
    using R = ReceiptRoutine;
    switch (action.routine) {
    case R::Bobina: ImprimirBobina(printer, document, action.marker); break;
    case R::Bobina16: ImprimirBobina16(printer, document, action.marker); break;
    case R::Bobina12cm: ImprimirBobina12cm(printer, document, action.marker); break;
    case R::Bobina7cm: ImprimirBobina7cm(printer, document, action.marker); break;
    case R::Bobina10cm: ImprimirBobina10cm(printer, document, action.marker); break;
    case R::CartaRapido: ImprimirCartaRapido(printer, document, document.title); break;
    case R::CartaRapidoComprimida:
        ImprimirCartaRapidoComprimida(printer, document, document.title, document.numero);
        break;
    case R::BobinaDireto: ImprimirBobinaDiretoImpressora(printer, document, document.title); break;
    case R::Bobina12cmSemBarra: ImprimirBobina12cmSemBarra(printer, document, action.marker); break;
    // NotaFiscal ends up here and prints nothing, because NotaVenda sends it to the invoice issue
    // before calling this function. A new routine needs a case of its own or it is skipped
    // silently.
    default: break;
    }
}

namespace {

// The reversal panel's caption (LbEstornar): the title of PnEstornar.
QLabel* estornarLabel(CounterContext& counter)
{
    // The label is found by its object name and the result may be null, so each caller tests it
    // before use.
    return counter.counterWindow().findChild<QLabel*>(u"PnEstornarTitulo"_s);
}

// The A5 note of the document, previewed.
void previewA5(CounterContext& counter, const ReceiptDocument& d)
{
    TNSimplesA5 note;
    fillNoteA5(note, counter, d);
    // These fields are set on top of what fillNoteA5 supplied, so they have to follow it.
    note.QrNF = d.nf;
    note.Cliente.referencia = d.customerField(u"Referencia"_s);
    note.Cliente.foneResidencial = d.customerField(u"FoneResidencial"_s);
    QStringList memo;
    // A budget shows the payment preview and its remarks; other documents list the ledger rows
    // instead.
    if (d.title == u"Orçamento"_s) {
        memo << d.previa << d.obsOrcamento;
    } else {
        memo = ledgerMemoLines(counter, d);
    }
    note.setMemo(memo.join(u"\n"_s));
    note.VendaNotaPreview(&counter.counterWindow());
}

} // namespace

// Previews the page form, if the paper has one, then runs the raw actions of the same paper type.
// The document is loaded once and shared by all actions, which may add locations and ledgers to it
// along the way.
void NotaVenda(CounterContext& counter, const QString& paperType, const QString& title, const QString& headerTable,
               const QString& detailTable)
{
    shell::HubContext& hub = counter.hub();
    counter.counterWindow().setCursor(Qt::WaitCursor);
    // The cursor comes back however the printing ends (a refused invoice
    // ends it quietly).
    struct CursorBack {
        CounterContext& counter;
        ~CursorBack() { counter.counterWindow().unsetCursor(); }
    } cursorBack{counter};
    ReceiptDocument d = loadReceiptDocument(counter, headerTable, detailTable, title);
    if (QLabel* caption = estornarLabel(counter))
        d.estornarCaption = caption->text();

    switch (pageFormOf(paperType)) {
    case PageForm::A5: previewA5(counter, d); break;
    case PageForm::A4:
        printing::PreVisualizaNovo(&counter.counterWindow(), caixaSimplesA4(counter, d, paperType).PrCaixaSimplesA4(), u"V"_s);
        break;
    case PageForm::None: break;
    }

    const std::vector<ReceiptAction> actions = receiptActions(paperType, counter.settings().balcaopapel, d.modeTitle, title);
    // What only some layouts print is read once for all their copies.
    for (const ReceiptAction& action : actions) {
        // Locations are loaded for the 10 cm roll whatever its marker, and otherwise only for
        // markers that ask for them. This has to happen before the printing loop, whose routines
        // print from the document alone.
        if (action.routine == ReceiptRoutine::Bobina10cm || action.marker.endsWith(u"Localização"_s)
            || action.marker == u"BalcãoOrçamentoMI"_s)
            fillLocations(counter, d);
        if (action.routine == ReceiptRoutine::Bobina7cm || action.routine == ReceiptRoutine::Bobina10cm
            || action.routine == ReceiptRoutine::CartaRapido || action.marker == u"CaixaMI"_s) {
            // Both lists are rebuilt from scratch for each action that needs them, so a second
            // action does not double the rows. The list with fees gets one entry per ledger row in
            // the same order, so equal positions belong to the same payment.
            d.customerLedger = ledgerByCustomer(counter, d.numero, d.cliente);
            d.customerLedgerWithFee.clear();
            for (const ReceiptLedgerRow& r : d.customerLedger)
                d.customerLedgerWithFee.push_back(addAdministrationFee(counter, r.forma, r.valorPrevisto));
        }
    }
    RawReceiptPrinter printer(hub);
    // A setting of zero or less still prints one copy; a setting of 3 prints three. Only the raw
    // layouts are repeated, not the page preview or the invoice.
    const int copies = std::max(1, counter.settings().caixaviasvenda);
    for (const ReceiptAction& action : actions) {
        // The invoice is issued once, whatever the number of copies. If it is refused, the abort
        // skips the remaining actions, the caption and the final focus, and only the cursor is
        // restored.
        if (action.routine == ReceiptRoutine::NotaFiscal) {
            notaFiscalOfSale(counter, d.numero);
            // The number panel now issues the invoice: its caption stays.
            if (QLabel* caption = estornarLabel(counter))
                d.estornarCaption = caption->text();
            continue;
        }
        // One printer object serves all actions, so a failure ends the remaining copies of this
        // layout and keeps the following layouts from printing too.
        for (int copy = 0; copy < copies && !printer.failed(); ++copy)
            runReceiptRoutine(printer, d, action);
    }
    // Puts back the caption read at the start, or the one read again after an invoice was issued.
    if (QLabel* caption = estornarLabel(counter))
        caption->setText(d.estornarCaption);

    counter.focusEntry();
}

} // namespace pos::internal
