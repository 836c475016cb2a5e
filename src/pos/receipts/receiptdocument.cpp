/*
 * Gathers what a receipt prints into one ReceiptDocument from which the layouts are built.
 * readReceiptRows reads the header, detail, customer and recpag rows plus the company settings;
 * loadReceiptDocument calls it, then adds what the counter window and the local counter tables
 * hold. On the way it also changes state: the counter's customer name and cfbalcao take the
 * document's customer. The loaders leave the stock location of the items alone, so fillLocations
 * has to run before a layout that prints it. A query that fails or finds nothing leaves its fields
 * at their defaults, and `found` tells whether there was a header row.
 */
#include "pos/api/receiptdocument.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "pos/api/countercontext.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include "pos/common/counterhelpers.h"
#include "pos/common/queryfields.h"
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// A table without the column gives a null QDate, which toString() turns into empty text, so the
// header, detail and ledger tables need not share the same columns.
QDate date(const db::Query& q, const char* name)
{
    const QString field = QString::fromLatin1(name);
    return q.hasField(field) ? q.fieldByName(field).asDate() : QDate();
}

// Serves the stored detail lines and the counter's itbalcao lines alike. `localizacao` is not read
// here; it stays unset until fillLocations looks it up.
ReceiptItem readItem(const db::Query& lines)
{
    ReceiptItem it;
    it.numero = fieldText(lines, "Numero");
    it.codigo = fieldText(lines, "Codigo");
    it.codigoFornecedor = fieldText(lines, "CodigoFornecedor");
    it.descricao = fieldText(lines, "Descricao");
    it.unidade = fieldText(lines, "Unidade");
    it.empresa = fieldText(lines, "Empresa");
    it.qtde = fieldNumber(lines, "Qtde");
    it.precoVenda = fieldNumber(lines, "PrecoVenda");
    it.vlDesconto = fieldNumber(lines, "VlDesconto");
    it.total = fieldNumber(lines, "Total");
    it.ipi = fieldNumber(lines, "IPI");
    it.ipiText = fieldText(lines, "IPI");
    it.data = date(lines, "Data");
    return it;
}

// Expects a query that is already open and rewinds it itself. The rows keep the order of the
// query, which both callers set to recno.
std::vector<ReceiptLedgerRow> readLedger(db::Query& q)
{
    std::vector<ReceiptLedgerRow> rows;
    for (q.first(); !q.eof(); q.next()) {
        ReceiptLedgerRow r;
        r.documento = fieldText(q, "Documento");
        r.forma = fieldText(q, "FormaPagamento");
        r.numeroDocumento = fieldText(q, "NumeroDocumento");
        r.valorPrevisto = fieldNumber(q, "ValorPrevisto");
        r.valorReal = fieldNumber(q, "ValorReal");
        r.vencimento = date(q, "DataVencimento");
        r.pagamento = date(q, "DataPagamento");
        rows.push_back(r);
    }
    return rows;
}

// The detail order: one of the columns the workstation may name, else the
// order of entry.
QString itemOrder(const CounterContext& counter)
{
    // The result goes into the SQL as a bare column name, without quoting, so the known list is
    // what limits it. Lower-casing comes first: a setting of "Codigo" becomes "codigo" and
    // matches, while "Preco" or an empty setting falls back to recno.
    const QString order = counter.settings().OrdemImpressao.toLower();
    static const QStringList known{u"recno"_s, u"codigo"_s, u"descricao"_s, u"codigofornecedor"_s};
    return known.contains(order) ? order : u"recno"_s;
}

// What the payment panels hold, read by the fields' names (empty while no
// panel has the field).
QString editText(CounterContext& counter, const char* name)
{
    auto* edit = counter.counterWindow().findChild<QLineEdit*>(QLatin1String(name));
    return edit ? edit->text() : QString();
}

} // namespace

// `lineOrder` is pasted unquoted after "order by", so a caller must pass a column name it has
// checked, as loadReceiptDocument does through itemOrder. The queries run in a fixed order,
// because the customer and ledger lookups use values taken from the header row.
ReceiptDocument readReceiptRows(shell::HubContext& hub, const QString& headerTable, const QString& detailTable,
                                const QString& wantedNumber, const QString& lineOrder)
{
    ReceiptDocument d;
    // Lower case is needed for the comparison with "transito" below, which picks the filter of the
    // detail lines.
    d.headerTable = headerTable.toLower();
    const QString detail = detailTable.toLower();
    const QString company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
    // An empty number means the last sale, whose number the settings keep under LastBuy.
    const QString wanted = wantedNumber.isEmpty() ? shell::cfg::text(hub.settings, shell::cfg::LastBuy) : wantedNumber;
    const QString where = u" where Empresa="_s + db::quote(company) + u" and Numero="_s + db::quote(wanted);

    db::Query header;
    // Without a header row the function goes on: `found` stays false, and `cliente` and `empresa`
    // stay empty in the later queries.
    if (hub.sql().OpenQueryRetrying(header, hub.ZivaraRede, u"select * from "_s + d.headerTable + where, false)
        && !header.isEmpty()) {
        d.found = true;
        d.numero = fieldText(header, "Numero");
        d.empresa = fieldText(header, "Empresa");
        d.cliente = fieldText(header, "Cliente");
        d.vendedor = fieldText(header, "Vendedor");
        d.nf = fieldText(header, "NF");
        d.total = fieldNumber(header, "Total");
        d.descontoTotal = fieldNumber(header, "DescontoTotal");
    }
    // A pre-sale's lines carry the company of each item, often none.
    db::Query lines;
    if (hub.sql().OpenQueryRetrying(lines, hub.ZivaraRede,
                                    u"select * from "_s + detail
                                        + (d.headerTable == u"transito"_s ? u" where Numero="_s + db::quote(wanted) : where)
                                        + u" order by "_s + lineOrder,
                                    false))
        for (lines.first(); !lines.eof(); lines.next())
            d.items.push_back(readItem(lines));
    db::Query customer;
    // The customer row is kept whole, as text under lower-cased column names, so a layout can ask
    // for a column without a change here.
    if (hub.sql().OpenQueryRetrying(customer, hub.ZivaraRede,
                                    u"select * from cliente where Fantasia="_s + db::quote(d.cliente), false)
        && !customer.isEmpty())
        for (const QString& name : customer.fieldNames())
            d.customer.insert(name.toLower(), customer.fieldByName(name).asString());
    db::Query ledger;
    // Documento has only to begin with the number, so "VN10-1" is found for the number "VN10". The
    // company is the one of the header row, not the default company used in the first filter.
    if (hub.sql().OpenQueryRetrying(ledger, hub.ZivaraRede,
                                    u"select * from recpag where Documento like "_s
                                        + u"'"_s + db::likeEscape(wanted) + u"%'"_s + u" and empresa="_s
                                        + db::quote(d.empresa) + u" order by recno"_s,
                                    false))
        d.ledger = readLedger(ledger);
    d.nomeEmpresa = shell::cfg::text(hub.settings, shell::cfg::NomeEmpresa);
    d.endereco1 = shell::cfg::text(hub.settings, shell::cfg::EnderecoEmpresa1);
    d.endereco2 = shell::cfg::text(hub.settings, shell::cfg::EnderecoEmpresa2);
    d.moeda = shell::cfg::text(hub.settings, shell::cfg::GlobalMoeda).isEmpty() ? u"R$"_s : shell::cfg::text(hub.settings, shell::cfg::GlobalMoeda);
    d.data = shell::cfg::text(hub.settings, shell::cfg::DataDisplay);
    d.dataHora = shell::cfg::text(hub.settings, shell::cfg::DataHoraDisplay);
    d.vendaMemo = shell::cfg::text(hub.settings, shell::cfg::VendaMemo);
    return d;
}

// The sequence matters: the rows are read first, then the counter takes the customer's name from
// them, and only then are the counter's fields copied. Copying `nomeCliente` earlier would pick up
// the name shown before.
ReceiptDocument loadReceiptDocument(CounterContext& counter, const QString& headerTable, const QString& detailTable,
                                    const QString& title, const QString& wantedNumber)
{
    shell::HubContext& hub = counter.hub();
    const QString wanted = wantedNumber.isEmpty() ? shell::cfg::text(hub.settings, shell::cfg::LastBuy) : wantedNumber;
    ReceiptDocument d = readReceiptRows(hub, headerTable, detailTable, wanted, itemOrder(counter));

    // The counter shows the document's customer, and its payment block
    // takes the name.
    counter.setCustomerName(d.customerField(u"Fantasia"_s));
    // Written before cfbalcao is selected below, so the block that is read back already belongs to
    // this customer.
    hub.sql().ExecLocalSqlQuietly(u"update cfbalcao set cliente="_s + db::quote(counter.customerName().trimmed()));
    db::Query block;
    if (hub.sql().OpenQueryRetrying(block, hub.ZivaraLocal, u"select * from cfbalcao limit 1"_s, false) && !block.isEmpty()) {
        // Slots count from 0 but the columns from 1: slot 0 reads Pagamento1 and slot 3 reads
        // Pagamento4. The temporary QByteArray lives until the end of the statement, which keeps
        // constData() valid during the call.
        for (int slot = 0; slot < 4; ++slot)
            d.pagamentos[size_t(slot)] = fieldNumber(block, QByteArray("Pagamento" + QByteArray::number(slot + 1)).constData());
        d.descontoBalcao = fieldNumber(block, "Desconto");
        d.observacoes = fieldText(block, "Observacoes");
    }
    db::Query inProgress;
    // These are the lines still open at the counter, kept apart from `items`, which come from the
    // stored detail table.
    if (hub.sql().OpenQueryRetrying(inProgress, hub.ZivaraLocal, u"select * from itbalcao order by recno"_s, false))
        for (inProgress.first(); !inProgress.eof(); inProgress.next())
            d.saleInProgress.push_back(readItem(inProgress));
    d.totalDisplay = counter.displayedTotal();
    d.numeroDocumentoImpresso = shell::cfg::text(hub.settings, shell::cfg::NumeroDocumentoImpresso);
    d.assinaturaCliente = counter.options().imprimeassinaturaclientecaixa;
    // The list starts at Forma2, so formas[0] is Forma2 and formas[2] is Forma4. Code that tests
    // one form by its index depends on this shift.
    d.formas = {comboText(counter, u"Forma2"_s), comboText(counter, u"Forma3"_s), comboText(counter, u"Forma4"_s)};

    d.modeTitle = counter.modeTitle();
    d.title = title;
    d.nomeVendedor = counter.sellerName();
    d.nomeCliente = counter.customerName();
    d.hora = counter.clockText();
    d.obsBalcao = editText(counter, "EdObsBalcao");
    d.obsCupom = editText(counter, "ObservacaoCupom");
    d.obsPagamento = editText(counter, "ObservaBalcao");
    // The payment plan of the counter's preview, line by line.
    if (auto* plan = counter.counterWindow().findChild<QPlainTextEdit*>(u"PreviaPagamento"_s))
        d.previa = plan->toPlainText().split(u'\n').join(u"\r\n"_s);
    d.totalItens = counter.itemCountText();
    d.obsOrcamento = counter.settings().ObsOrcamento;
    d.imprimeDadosCliente = counter.settings().ImprimeDadosClienteMI;
    d.formasComprovante = counter.settings().FormaPagamentoComprovante;
    return d;
}

// Differs from the ledger of readReceiptRows in its filter: the customer instead of the company. A
// failed query and one without rows both give an empty list, so a caller can't tell them apart.
std::vector<ReceiptLedgerRow> ledgerByCustomer(CounterContext& counter, const QString& numero, const QString& cliente)
{
    shell::HubContext& hub = counter.hub();
    db::Query q;
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                     u"select * from recpag where documento like "_s
                                         + u"'"_s + db::likeEscape(numero) + u"%'"_s + u" and cliente="_s
                                         + db::quote(cliente) + u" order by recno"_s,
                                     false))
        return {};
    return readLedger(q);
}

} // namespace pos::internal

namespace pos::internal {

// Runs one query per item, by the company and code of the item. An item without a stock row keeps
// the location it had, and the layouts then print an empty column.
void fillLocations(CounterContext& counter, ReceiptDocument& d)
{
    shell::HubContext& hub = counter.hub();
    for (ReceiptItem& it : d.items) {
        db::Query q;
        if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                        u"select Localizacao from estoque where Empresa="_s + db::quote(it.empresa)
                                            + u" and Codigo="_s + db::quote(it.codigo) + u" limit 1"_s,
                                        false)
            && !q.isEmpty())
            it.localizacao = q.fieldByName(u"Localizacao"_s).asString();
    }
}

} // namespace pos::internal

namespace pos::internal {

// Raises the value so that the form's percentage, taken off the result, leaves the original value.
// With a value of 95 and a fee of 5 it returns 95 * 100 / 95 = 100, whereas adding 5% would give
// 99.75.
double addAdministrationFee(CounterContext& counter, const QString& form, double value)
{
    shell::HubContext& hub = counter.hub();
    db::Query q;
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                     u"select Administracao from formapag where Descricao="_s + db::quote(form) + u" limit 1"_s,
                                     false)
        || q.isEmpty())
        return value;
    const double fee = q.fieldByName(u"Administracao"_s).asFloat();
    // The range check keeps the divisor above zero: a fee of 100 would divide by zero and a larger
    // one would turn the sign. Outside the range the value comes back unchanged, as it does for an
    // unknown form.
    return fee > 0 && fee < 100 ? value * 100 / (100 - fee) : value;
}

// Builds one line per ledger row and looks the fee up again for each, so a long ledger costs as
// many queries as it has rows.
QStringList ledgerMemoLines(CounterContext& counter, const ReceiptDocument& d)
{
    const int decimals = shell::MoneyDecimals();
    QStringList lines;
    for (const ReceiptLedgerRow& r : d.ledger) {
        const QString amount = shell::FormatNumberText(addAdministrationFee(counter, r.forma, r.valorPrevisto), decimals);
        QString line = u"Pag Doc:"_s + r.documento + u"  Venc:"_s + r.vencimento.toString(u"dd/MM/yyyy"_s) + u"  "_s
                       + d.moeda + u":"_s + amount + u"  "_s + r.forma + u"  Doc.:"_s + r.numeroDocumento;
        if (r.valorReal > 0)
            line += u"  Pago:"_s + r.pagamento.toString(u"dd/MM/yyyy"_s) + u"  "_s + d.moeda + u":"_s + amount;
        lines << line;
    }
    return lines;
}

} // namespace pos::internal
