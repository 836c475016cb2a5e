// The note of a pre-sale sent from the counter to the cashier, in the
// counter's paper type: a page form printed at once, or a raw roll or
// letter layout with the counter's markers.
#include "pos/common/counterhelpers.h"
#include "platform/ui/quietabort.h"
#include "pos/api/countercontext.h"
#include "pos/receipts/nsimplesa5.h"
#include "pos/receipts/notavenda.h"
#include "pos/receipts/pageforms.h"
#include "platform/report/bandedreport.h"
#include "printing/api/preview.h"
#include "pos/api/rollprinter.h"
#include "pos/api/receiptdocument.h"
#include "shell/hub/context.h"
#include "shell/routines/conversions.h"
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// The raw layouts of the note, by the counter paper type (trimmed).
std::vector<ReceiptAction> noteActions(const QString& paperType)
{
    using R = ReceiptRoutine;
    const QString paper = paperType.trimmed();
    // Each paper name stands in one row only, so at most one action comes out. The marker is
    // passed to the roll routines, which get the layout variant from it; the direct roll and the
    // letters are called without it.
    const struct {
        const char16_t* paper;
        R routine;
        const char16_t* marker;
    } table[] = {
        {u"BOBINA DIRETO NA IMPRESSORA", R::BobinaDireto, u""},
        {u"BOBINA", R::Bobina, u"Balcão"},
        {u"BOBINA 16 cm", R::Bobina16, u"Balcão"},
        {u"CARTA RAPIDO", R::CartaRapido, u""},
        {u"CARTA RAPIDO COMPRIMIDA", R::CartaRapidoComprimida, u""},
        {u"BOBINA 12 cm", R::Bobina12cm, u"BalcãoVenda"},
        {u"BOBINA 12 cm com Localização", R::Bobina12cm, u"BalcãoVendaLocalização"},
        {u"BOBINA 12 cm sem Código de Barra", R::Bobina12cmSemBarra, u"BalcãoVenda"},
        {u"BOBINA 7 cm", R::Bobina7cm, u"BalcãoVenda"},
        {u"BEMATECH - MP20MI", R::Bobina12cmSemBarra, u"BalcãoVendaMI"},
        {u"BEMATECH - MP20CI", R::Bobina12cmSemBarra, u"BalcãoVendaMI"},
    };
    std::vector<ReceiptAction> actions;
    // A paper type that is not in the table, such as "A4", gives an empty list, and the caller
    // then prints nothing raw.
    for (const auto& row : table)
        if (paper == QStringView(row.paper))
            actions.push_back({row.routine, QString::fromUtf16(row.marker)});
    return actions;
}

} // namespace

// Loads the pre-sale from transito and ittrans, then tries both kinds of paper. The names known to
// pageFormOf and those known to noteActions do not overlap, so a note comes out either as a page
// form or as a raw layout, never as both.
void NotaBalcao(CounterContext& counter, const QString& number)
{
    shell::HubContext& hub = counter.hub();
    const QString paperType = counter.settings().balcaopapel;
    counter.counterWindow().setCursor(Qt::WaitCursor);
    // The destructor gives the cursor back on each way out of the function, an exception included.
    struct CursorBack {
        CounterContext& counter;
        ~CursorBack() { counter.counterWindow().unsetCursor(); }
    } cursorBack{counter};
    ReceiptDocument d = loadReceiptDocument(counter, u"transito"_s, u"ittrans"_s, receiptTitle(counter), number);
    const QStringList memo{d.previa, d.obsOrcamento};

    switch (pageFormOf(paperType)) {
    case PageForm::A5: {
        auto note = std::make_shared<TNSimplesA5>();
        fillNoteA5(*note, counter, d);
        // This flag and the memo are set after fillNoteA5, so that nothing it fills in can replace
        // them.
        note->LnNf = false;
        note->setMemo(memo.join(u"\n"_s));
        printing::PreVisualizaNovo(&counter.counterWindow(), note, u"P"_s);
        break;
    }
    case PageForm::A4: {
        printing::TCaixaSimplesA4 a4 = caixaSimplesA4(counter, d, paperType);
        // Companies in this state get the number rewritten by minasNumber; the others keep what
        // caixaSimplesA4 put there.
        if (shell::cfg::text(hub.settings, shell::cfg::EstadoEmpresa) == u"MINAS GERAIS"_s)
            a4.QrNumero = minasNumber(d.numero);
        a4.QrMemo1 = memo;
        printing::PreVisualizaNovo(&counter.counterWindow(), a4.PrCaixaSimplesA4(), u"P"_s);
        break;
    }
    case PageForm::None: break;
    }

    RawReceiptPrinter printer(hub);
    for (const ReceiptAction& action : noteActions(paperType)) {
        // The locations must be in the document before the routine runs, because the routine
        // receives nothing but the document and the marker. Only these two kinds of marker ask for
        // them, which spares the other papers the loading.
        if (action.marker.endsWith(u"Localização"_s) || action.marker == u"BalcãoVendaMI"_s)
            fillLocations(counter, d);
        // The printer object is asked first, so a printer that has already failed gets no further
        // text.
        if (!printer.failed())
            runReceiptRoutine(printer, d, action);
    }
    counter.focusEntry();
}

} // namespace pos::internal
