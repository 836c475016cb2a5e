#pragma once
// The invoice of a posted sale or service order, issued from the counter:
// its lines gathered into the scratch tables, its tax totals and number,
// handed to the invoice dialog.
#include "pos/common/documentnumber.h"
#include "shell/routines/invoicenumber.h"
#include <QString>
#include <vector>

class QLineEdit;

namespace shell {
class HubContext;
}

namespace pos {
class CounterContext;
}

namespace pos::internal {

// The invoice number proposed for a sale (shared with the document screen).
using shell::proposedInvoiceNumber;

// The tax totals of an invoice.
struct InvoiceTaxes {
    double baseIcms = 0, valorIcms = 0, valorIpi = 0, baseSubstituicao = 0, valorSubstituicao = 0;
};
struct InvoiceTaxLine {
    QString codigo, empresa, sitTrib;
    double icms = 0, total = 0, vlIpi = 0;
};
// ICMS over the lines: each taxed line's base (a fixed base of the product,
// or its total less the product's or the tax code's reduction), the
// header's discount taken from the base; the value follows the discounted
// base only when every taxed line has the same rate.
InvoiceTaxes CalculaIcms(shell::HubContext& hub, const std::vector<InvoiceTaxLine>& lines, double descontoTotal);

// The "&Nota Fiscal" button of the utilities: the number panel asks for the
// document ("Emitir Nota Fiscal").
void BtCaixaNotaFiscalClick(CounterContext& counter);
// Issues the invoice of the number in the panel (sale or service order).
void NotaFiscalClick(CounterContext& counter);
// The invoice issue of a sale just printed by the dispatcher.
void notaFiscalOfSale(CounterContext& counter, const QString& numero);

} // namespace pos::internal
