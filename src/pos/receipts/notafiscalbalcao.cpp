/*
 * Issues the invoice of a sale or service order that is already stored. The number panel supplies
 * the document number, NotaFiscalClick completes it, and issue reads header and lines, refills the
 * scratch tables detalhe and servico, works out the taxes and opens the invoice dialog. The dialog
 * has to come last, since the scratch tables and dadosnf are filled before it. A refusal shows a
 * message, puts the focus back and leaves through quietAbort, so the code after it relies on that
 * call not returning.
 */
#include "pos/receipts/notafiscalbalcao.h"
#include "data/documentkinds.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/tillpanels.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/invoicenumber.h"
#include "shell/routines/text.h"
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include "shell/cfg.h"
#include "shell/menu/screenkeys.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

// Two lines at 18, one of 200 with a reduction of 50 and one of 100 without, give bases of 100 and
// 100. A discount of 20 leaves a base of 180, and as the rate is the same the value is 32.40. Had
// the rates differed, the discount would lower the base but not the value.
InvoiceTaxes CalculaIcms(shell::HubContext& hub, const std::vector<InvoiceTaxLine>& lines, double descontoTotal)
{
    InvoiceTaxes t;
    double firstRate = 0;
    bool oneRate = true;
    bool taxed = false;
    for (const InvoiceTaxLine& line : lines) {
        // IPI is added before the ICMS test, so a line without ICMS still counts towards it.
        t.valorIpi += line.vlIpi;
        if (line.icms <= 0)
            continue;
        // The rate is noted before the product is looked up. A line whose product is not found
        // therefore adds no base, yet still takes part in deciding whether all rates are equal.
        if (!taxed)
            firstRate = line.icms;
        else if (line.icms != firstRate)
            oneRate = false;
        taxed = true;
        db::Query product;
        if (!hub.sql().OpenQueryRetrying(product, hub.ZivaraRede,
                                         u"select basecalculoicmsfixa, reducaobase from estoque where Empresa="_s
                                             + db::quote(line.empresa) + u" and Codigo="_s + db::quote(line.codigo)
                                             + u" limit 1"_s,
                                         false)
            || product.isEmpty())
            continue;
        const double fixed = shell::ParseFloatText(product.fieldByName(u"basecalculoicmsfixa"_s).asString());
        double reduction = product.fieldByName(u"reducaobase"_s).asFloat();
        // A fixed base replaces the line's total altogether: neither quantity nor any reduction
        // changes it. A fixed base of 50 at 18 adds 50 to the base and 9 to the value.
        if (fixed > 0) {
            t.baseIcms += fixed;
            t.valorIcms += line.icms * fixed / 100;
            continue;
        }
        // The product's own reduction comes first; the tax code's is read from the local database
        // only when the product has none. If that finds nothing either, the reduction stays at
        // zero or below and the full total is the base.
        if (reduction <= 0) {
            db::Query tax;
            if (hub.sql().OpenQueryRetrying(tax, hub.ZivaraLocal,
                                            u"select Reducao from tributo where Codigo="_s + db::quote(line.sitTrib)
                                                + u" limit 1"_s,
                                            false)
                && !tax.isEmpty())
                reduction = tax.fieldByName(u"Reducao"_s).asFloat();
        }
        const double base = reduction > 0 ? line.total - line.total * reduction / 100 : line.total;
        t.baseIcms += base;
        t.valorIcms += base * line.icms / 100;
    }
    // A discount larger than the summed bases gives a base of zero, never a negative one.
    t.baseIcms = std::max(0.0, t.baseIcms - descontoTotal);
    // One rate for every taxed line: the value follows the discounted base.
    // Lines at different rates keep the value of their own bases.
    if (taxed && oneRate)
        t.valorIcms = t.baseIcms * firstRate / 100;
    // This matters for lines at different rates: their value was summed before the discount and
    // would otherwise remain beside an empty base.
    if (t.baseIcms == 0)
        t.valorIcms = 0;
    return t;
}

namespace {

// Callers have no return of their own after this call; the steps that follow them take the refused
// condition as settled.
void refuseInvoice(TillPanels& counter, const QString& text, QWidget* focus)
{
    ui::ShowMessageBox(shell::cfg::text(counter.counter.hub().settings, shell::cfg::ApelidoUsuario) + text, u"Atenção !!!"_s, u"OK"_s, 0, ui::clRed);
    shell::DatasetLists::FocusControlSafely(focus);
    ui::quietAbort();
}

// The table name goes into the SQL as it stands, and with "det" added for the lines: "venda" reads
// venda and vendadet. It must therefore be a fixed name, as the one caller gives it, while company
// and number are quoted.
void issue(TillPanels& counter, const QString& table, const QString& numero, QWidget* focus)
{
    shell::HubContext& hub = counter.counter.hub();
    const QString company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
    if (numero.trimmed().isEmpty())
        refuseInvoice(counter, u" Número da ("_s + table + u") não pode Ficar em branco !!!"_s, focus);
    db::Query header;
    hub.sql().OpenQueryRetrying(header, hub.ZivaraRede,
                                u"select * from "_s + table + u" where Empresa="_s + db::quote(company) + u" and Numero="_s
                                    + db::quote(numero) + u" limit 1"_s,
                                false);
    // The result of opening the query is not kept; this test covers both a query that failed to
    // open and a number that has no record.
    if (!header.isOpen() || header.isEmpty())
        refuseInvoice(counter, u" Número da ("_s + table + u") [ "_s + numero + u" ] não foi encontrada !!!"_s, focus);
    db::Query lines;
    hub.sql().OpenQueryRetrying(lines, hub.ZivaraRede,
                                u"select * from "_s + table + u"det where Empresa="_s + db::quote(company) + u" and Numero="_s
                                    + db::quote(numero) + u" order by recno"_s,
                                false);
    counter.PnEstornar->hide();
    // Rows left from an earlier invoice would be mixed with this one, so both tables are emptied
    // first. This comes after the checks above, so a blank or unknown number leaves them
    // untouched.
    hub.sql().ClearWorkTable(u"detalhe"_s, u"tmp"_s);
    hub.sql().ClearWorkTable(u"servico"_s, u"tmp"_s);

    const bool shortDescription = shell::cfg::isOn(hub, shell::cfg::networkOption::notafiscaldescricaoresumida);
    // Starts with the header's discount and later takes in the discounts of the lines. This sum
    // serves only the printed discount text; the tax calculation gets the header's discount alone.
    double discount = header.fieldByName(u"DescontoTotal"_s).asFloat();
    double weight = 0, quantity = 0;
    std::vector<InvoiceTaxLine> taxLines;
    for (lines.first(); lines.isOpen() && !lines.eof(); lines.next()) {
        // A column that the detail table does not have reads as empty text, so the same loop
        // serves the tables of sales and of service orders.
        auto f = [&lines](const char* n) {
            const QString name = QString::fromLatin1(n);
            return lines.hasField(name) ? lines.fieldByName(name).asString() : QString();
        };
        auto v = [&](const char* n) { return shell::ParseFloatText(f(n)); };
        // A line struck on the printer or handed back in an exchange was not sold.
        if (data::movedNoStock(f("Tipo")))
            continue;
        // Collected before the service test below, so services take part in the tax totals
        // although they go to a table of their own.
        taxLines.push_back({f("Codigo"), f("Empresa"), f("SitTrib"), v("ICMS"), v("Total"), v("VlIPI")});
        db::Query product;
        hub.sql().OpenQueryRetrying(product, hub.ZivaraRede,
                                    u"select TipoProduto, Peso from estoque where Codigo="_s + db::quote(f("Codigo"))
                                        + u" and Empresa="_s + db::quote(company) + u" limit 1"_s,
                                    false);
        // A product missing from estoque is treated as goods: its line goes to detalhe, only
        // without a weight.
        const bool found = product.isOpen() && !product.isEmpty();
        const QString description = shortDescription ? f("Descricao") : f("Detalhada");
        if (found && product.fieldByName(u"TipoProduto"_s).asString() == u"Serviço"_s) {
            hub.sql().ExecTmpSql(u"insert into servico (CODIGO,DESCRICAO,PRECOVENDA,TOTAL) values ("_s + db::quote(f("Codigo"))
                                 + u","_s + db::quote(description) + u","_s + db::sqlNumber(v("PrecoVenda")) + u","_s
                                 + db::sqlNumber(v("Total")) + u")"_s);
            // Leaving here keeps services out of the discount text, the weight and the quantity.
            continue;
        }
        // Columns and values are paired by position, sixteen of each. A new column has to be added
        // at the same place in both lists.
        hub.sql().ExecTmpSql(u"insert into detalhe (codigo,detalhada,sittrib,unidade,qtde,precovenda,total,"_s
                             u"classificacaofiscal,acrescimo,desconto,icms,precounitario,ipi,vlipi,empresa,numero) values ("_s
                             + QStringList{db::quote(f("Codigo")), db::quote(description), db::quote(f("SitTrib")),
                                           db::quote(f("Unidade")), db::sqlNumber(v("Qtde")), db::sqlNumber(v("PrecoVenda")),
                                           db::sqlNumber(v("Total")), db::quote(f("ClassificacaoFiscal")),
                                           db::sqlNumber(v("Acrescimo")), db::sqlNumber(v("Desconto")),
                                           db::sqlNumber(v("ICMS")), db::sqlNumber(v("IcmsSubstituicao")),
                                           db::sqlNumber(v("IPI")), db::sqlNumber(v("VlIPI")), db::quote(f("Empresa")),
                                           db::quote(f("Numero"))}
                                   .join(u',')
                             + u")"_s);
        // VlDesconto is a discount per unit: a header discount of 10 and a line of 2 units at 1.50
        // make 13.
        discount += v("Qtde") * v("VlDesconto");
        if (found)
            weight += v("Qtde") * product.fieldByName(u"Peso"_s).asFloat();
        quantity += v("Qtde");
    }
    // The discount becomes a row that has nothing but a description, added after the goods.
    if (discount > 0)
        hub.sql().ExecTmpSql(u"insert into detalhe (detalhada) values ("_s
                             + db::quote(u"Desconto Especial...:  "_s + shell::UseDefaultIfBlank(shell::cfg::text(hub.settings, shell::cfg::GlobalMoeda), u"R$"_s)
                                         + u" "_s + shell::FormatNumberText(discount, shell::MoneyDecimals()))
                             + u")"_s);
    const InvoiceTaxes taxes = CalculaIcms(hub, taxLines, header.fieldByName(u"DescontoTotal"_s).asFloat());

    const QString nf = header.fieldByName(u"NF"_s).asString();
    const std::optional<qint64> invoiceCounter = shell::invoiceCounterFor(hub.ZivaraRede, nf, u"NumNotaFiscal"_s);
    // Without a counter no number can be proposed, and the value is dereferenced just below, so
    // the issue ends here, without a message from this function.
    if (!invoiceCounter) {
        shell::DatasetLists::FocusControlSafely(focus);
        ui::quietAbort();
    }
    bool ok = true;
    const QString invoice = proposedInvoiceNumber(nf, *invoiceCounter, &ok);
    if (!ok)
        refuseInvoice(counter, u" O Número ["_s + nf + u"] não é um número de Nota Fiscal Válido."_s, focus);
    // Only one weight is summed, so gross and net receive the same figure. The update has no
    // condition and reaches every row of dadosnf.
    hub.sql().ExecLocalSqlQuietly(u"update dadosnf set TRANSPESOBRUTO="_s + db::quote(shell::FormatGeneral(weight))
                            + u", TRANSPESOLIQUIDO="_s + db::quote(shell::FormatGeneral(weight)) + u", TRANSQTDE="_s
                            + db::quote(shell::FormatGeneral(quantity)));
    // The invoice dialog completes, prints and records the invoice.
    shell::ScreenRequest request{hub, printing::screens::MostrarNotaFiscal,
                                 {invoice, header.fieldByName(u"Empresa"_s).asString(), u"ESTOQUE"_s, u"0"_s,
                                  shell::FormatGeneral(taxes.valorSubstituicao),
                                  shell::FormatGeneral(shell::TruncateToDecimals(taxes.baseSubstituicao)),
                                  shell::FormatGeneral(taxes.valorIpi), shell::FormatGeneral(taxes.valorIcms),
                                  shell::FormatGeneral(shell::TruncateToDecimals(taxes.baseIcms)),
                                  shell::cfg::text(hub.settings, shell::cfg::Natureza), numero},
                                 &counter.tillWindow()};
    // The bases were cut by TruncateToDecimals on their way into the request, while the tax values
    // were passed as calculated.
    shell::Screens::open(request);
}

} // namespace

// Only opens the panel, with the LastBuy setting as the number offered; NotaFiscalClick is handed
// over as the action that does the work.
void BtCaixaNotaFiscalClick(CounterContext& context)
{
    TillPanels& counter = tillPanels(context);
    showNumberPanel(counter, u"Emitir Nota Fiscal"_s, shell::cfg::text(counter.counter.hub().settings, shell::cfg::LastBuy), NotaFiscalClick, true);
}

void NotaFiscalClick(CounterContext& context)
{
    TillPanels& counter = tillPanels(context);
    NumberPanel p = numberPanel(counter);
    // The checkbox decides both the prefix used to complete the number and the table that is read,
    // so the two always agree.
    const bool sale = p.CkVenda->isChecked();
    const QString numero = completeDocumentNumber(p.NumVendaEstornar->text().trimmed(), data::documentKind(sale ? data::MovementKind::Venda : data::MovementKind::OS).prefix.toString(),
                                                  counter.counter.tillNumber(), QDate::currentDate().year());
    // The completed number is written back, so the panel shows exactly what is searched for and
    // what a refusal message names.
    p.NumVendaEstornar->setText(numero);
    issue(counter, sale ? u"venda"_s : u"os"_s, numero, p.NumVendaEstornar);
}

// Fills the panel as a user would and then runs the button's own action, so both ways of issuing
// share one path. If the invoice is refused, the abort passes through this function to its caller.
void notaFiscalOfSale(CounterContext& context, const QString& numero)
{
    TillPanels& counter = tillPanels(context);
    NumberPanel p = numberPanel(counter);
    // Without this the panel could still stand on service orders from an earlier use, and the
    // sale's number would be looked up in os.
    p.CkVenda->setChecked(true);
    showNumberPanel(counter, u"Emitir Nota Fiscal"_s, numero, NotaFiscalClick, true);
    NotaFiscalClick(counter);
}

} // namespace pos::internal
