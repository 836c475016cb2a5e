// A value typed over a cell of the sale grid.
#include "pos/api/lineedit.h"
#include "platform/db/query.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/countercontext.h"

using namespace Qt::StringLiterals;

namespace pos {

// Returns false when the row cannot be reached, quantity typing is off or the field is not one
// typed here; true means the value went to its rule. A refused value leaves through quietAbort
// instead.
bool editSaleLine(shell::HubContext& hub, db::Query& it, CounterLines& lines, int row, const QString& fieldName,
                  const QString& text, const LineEditRules& rules)
{
    // The grid counts rows from 0 and moveTo gets one more, so grid row 0 asks for record 1.
    if (!it.moveTo(row + 1))
        return false;
    const QString field = fieldName.toUpper();
    const SaleLineRules line(hub, it);
    if (field == u"QTDE"_s) {
        if (!rules.quantityTyped)
            return false;
        rules.release(field, text);
        // Reads QTDE back after the release has run, so the test judges what the row holds and not
        // the typed text.
        if (it.fieldByName(u"QTDE"_s).asFloat() < 0) {
            ui::ShowMessageBox(u"Não são permitidos valores negativos !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
            it.cancel();
            lines.refreshSaleGrid();
            ui::quietAbort();
        }
    } else if (field == u"PRECOVENDA"_s || field == u"TOTAL"_s) {
        if (!rules.priceTyped)
            ui::quietAbort();
        rules.release(field, text);
    } else if (field == u"UNIDADE"_s) {
        line.setUnit(text, rules.unit);
    } else if (field == u"DESCONTO"_s || field == u"ACRESCIMO"_s || field == u"VLACRESCIMO"_s
               || (field == u"VLDESCONTO"_s && rules.valueDiscountTyped)) {
        if (rules.setDiscount)
            rules.setDiscount(field, text);
        else
            line.setDiscountOrSurcharge(field, text, rules.discount);
    } else if (field == u"SITTRIB"_s) {
        // validateTaxCode may clear SITTRIB without opening an edit itself, and it reads the code
        // from the row, so edit and write come first.
        if (it.state() == db::DatasetState::Browse)
            it.edit();
        it.fieldByName(field).setAsString(text.trimmed());
        line.validateTaxCode(rules.unknownTaxCodeAborts);
    } else {
        return false;  // code and description are not typed over
    }
    return true;
}

} // namespace pos
