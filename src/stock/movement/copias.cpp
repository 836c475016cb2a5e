// The line copies a conversion or a billing writes into the new document:
// their taxes from the party's state and the product, the product's
// purchase data and cost, and the stock by the copy's own kind, in one
// write with the copy.
#include "stock/movement/internal.h"
#include "stock/api/stockrules.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <cmath>
#include <optional>
#include <utility>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace stock {

using namespace internal;

namespace {

// A column the line's table lacks is passed over in silence, so the same tax steps can run over
// line tables with different columns.
void setIfPresent(db::Query& d, const QString& field, double value)
{
    if (d.hasField(field))
        d.fieldByName(field).setAsFloat(value);
}

} // namespace

// Works on the line's dataset before it is posted, so what it sets is written with the copy.
// Supplier kinds take the purchase ICMS of the party's state. Customer kinds go from the product's
// tax code to the product's own rate, and fall back on the state's sale rate when the line still
// stands at zero. An unknown state or a zero rate there gives a warning and leaves the line's
// value as it was.
void TEstoqueArq::copyTaxes(db::Query& d, const db::Query& product)
{
    const Kind kind = screen_.kind();
    const QString nick = nickname(hub_);
    // While warnings are held, the same text is kept once, so many lines with the same fault in
    // one state give one message. Otherwise each is shown at once.
    const auto warn = [&](const QString& text) {
        if (!p_->holdingWarnings)
            say(nick + text, u"Atenção"_s, ui::clYellow);
        else if (!p_->heldWarnings.contains(nick + text))
            p_->heldWarnings << nick + text;
    };
    // Kinds in this list look the party up in cliente; a kind left out is looked up in fornec and
    // taxed as a purchase.
    static const QList<Kind> customerSide{Kind::Venda, Kind::VendaConsignada, Kind::Pedido, Kind::SaidaInterno, Kind::Orcamento,
                                          Kind::Consumo, Kind::DevolucaoCliente, Kind::PrePedido, Kind::OS};
    const bool customer = customerSide.contains(kind);
    // The state found is kept in the shared state, not just in this call, so it stays there after
    // the line is done.
    state.EstadoCliente = firstValue(hub_, (customer ? u"select estado from cliente where fantasia="_s
                                                     : u"select estado from fornec where fantasia="_s)
                                               + db::quote(txt(Venda(), u"CLIENTE"_s)) + u" limit 1"_s);
    const QString stateName = state.EstadoCliente;
    db::Query row(&hub_.ZivaraRede);
    const bool known = firstRow(hub_, row, u"select icmsvenda,icmscompra,icmssubstituicao,margemlucropresumida from estado "
                                           u"where descricao="_s
                                               + db::quote(stateName) + u" limit 1"_s);
    const QString unknown = u" o Estado [ "_s + stateName + u" ] não está Cadastrado, não posso definir ICMS Verifique !!!"_s;
    if (!customer) {
        if (!known)
            warn(unknown);
        else if (num(row, u"icmscompra"_s) != 0)
            setIfPresent(d, u"ICMS"_s, num(row, u"icmscompra"_s));
        else
            warn(u" o Icms de Compra do Estado [ "_s + stateName + u" ] está Zerado Verifique !!!"_s);
    } else {
        // The substitution rate and its presumed margin are looked for, and warned about, just
        // when the screen shows that column.
        if (screen_.columnShown(Detalhe(), u"ICMSSUBSTITUICAO"_s)) {
            if (!known) {
                warn(u" o Estado [ "_s + stateName + u" ] não está Cadastrado, não posso definir ICMS Substituição, Verifique !!!"_s);
            } else if (num(row, u"icmssubstituicao"_s) != 0) {
                setIfPresent(d, u"ICMSSUBSTITUICAO"_s, num(row, u"icmssubstituicao"_s));
                setIfPresent(d, u"LUCROPRESUMIDO"_s, num(row, u"margemlucropresumida"_s));
            } else {
                warn(u" o Icms Substituição do Estado [ "_s + stateName + u" ] está Zerado Verifique !!!"_s);
            }
        }
        const QString taxCode = txt(product, u"TRIBUTARIA"_s);
        db::Query tax(&hub_.ZivaraRede);
        const bool taxFound = !taxCode.isEmpty()
                              && firstRow(hub_, tax, u"select icms,reducao from tributo where codigo="_s + db::quote(taxCode)
                                                         + u" limit 1"_s);
        if (taxFound)
            setIfPresent(d, u"ICMS"_s, num(tax, u"icms"_s));
        // The product's own rate replaces the tax code's, but needs the code to be found: with 18
        // in tributo and 12 on the product the line gets 12, with 0 on the product it stays at 18.
        if (taxFound && num(product, u"ICMS"_s) > 0)
            setIfPresent(d, u"ICMS"_s, num(product, u"ICMS"_s));
        // For the base reduction the product comes first and the tax code second, and the
        // product's value needs no tax code to be found.
        if (num(product, u"REDUCAOBASE"_s) > 0)
            setIfPresent(d, u"REDUCAOBASE"_s, num(product, u"REDUCAOBASE"_s));
        else if (taxFound && num(tax, u"reducao"_s) > 0)
            setIfPresent(d, u"REDUCAOBASE"_s, num(tax, u"reducao"_s));
        if (d.hasField(u"NATUREZA"_s))
            d.fieldByName(u"NATUREZA"_s).setAsString(txt(product, u"NATUREZA"_s));
        if (num(d, u"REDUCAOBASE"_s) == 0)
            setIfPresent(d, u"REDUCAOBASE"_s, num(product, u"REDUCAOBASE"_s));
        if (d.hasField(u"SITTRIB"_s))
            d.fieldByName(u"SITTRIB"_s).setAsString(taxCode);
        // This reads the line, not the product: when no tax code was found, a rate the line
        // already carried is kept and the state's sale rate is not used.
        if (num(d, u"ICMS"_s) == 0) {
            if (!known)
                warn(unknown);
            else if (num(row, u"icmsvenda"_s) != 0)
                setIfPresent(d, u"ICMS"_s, num(row, u"icmsvenda"_s));
            else
                warn(u" o Icms de Venda do Estado [ "_s + stateName + u" ] está Zerado Verifique !!!"_s);
        }
    }
    // Set for both sides and without a test for zero, so a product with no MVA clears the one the
    // line brought.
    setIfPresent(d, u"MVA"_s, num(product, u"MVA"_s));
}

// Turning holding on drops what was held before. Turning it off keeps the list, so it can still be
// fetched with takeHeldWarnings.
void TEstoqueArq::holdWarnings(bool on)
{
    p_->holdingWarnings = on;
    if (on)
        p_->heldWarnings.clear();
}

// Hands the list over and leaves an empty one, so a second call returns nothing.
QStringList TEstoqueArq::takeHeldWarnings() { return std::exchange(p_->heldWarnings, {}); }

namespace internal {

// Builds the whole write from the facts copyFacts gathered and the product row as locked inside
// the post, so balance and costs are worked out on the locked values. It touches no dataset and
// asks nothing of the user.
data::LineRecord layOutCopy(const CopyLayout& in, const data::RowValues& product)
{
    const LineFacts& f = in.facts;
    const data::DocumentKind* kind = data::documentKindOfTipo(text(in.line, u"TIPO"_s));
    const int direction = kind ? kind->stock : 0;
    const QString code = text(in.line, u"CODIGO"_s);
    data::LineRecord r;
    r.table = in.table;
    r.recno = text(in.line, u"RECNO"_s);
    // Changed columns go in under upper-case names, and a name the line does not hold is skipped.
    for (const QString& column : in.changed)
        if (in.line.contains(column.toUpper()))
            r.row.insert(column.toUpper(), in.line.value(column.toUpper()));
    // The batch is blanked here even when LOTE is not among the changed columns, so the stored
    // line agrees with the stock, which moves without a batch.
    if (f.batchLeftOff && in.line.contains(u"LOTE"_s))
        r.row.insert(u"LOTE"_s, QString());
    r.row.remove(u"RECNO"_s);
    // For an unknown product, a service, an empty product row or type E, the line is written
    // alone, with no stock, batch or cost entry.
    if (!f.productFound || f.service || product.isEmpty() || text(in.line, u"TIPO"_s) == u"E"_s)
        return r;

    // Quantities move in product units: 3 of a unit with relacao 12 move 36.
    const double moved = number(in.line, u"QTDE"_s) * f.relacao;
    const QString batch = f.batchLeftOff ? QString() : text(in.line, u"LOTE"_s);
    data::RowValues set;
    if (number(in.line, u"IPI"_s) > 0)
        set.insert(u"IPI"_s, number(in.line, u"IPI"_s));
    if (in.purchaseData) {
        set.insert(u"Validade"_s, in.workingDate.toString(Qt::ISODate));
        set.insert(u"Atualizado"_s, in.workingDate.toString(Qt::ISODate));
        const double p = number(in.line, u"PRECOVENDA"_s);
        // The price less its percentage discount, per product unit: 120 with 10 percent off and
        // relacao 12 gives 108 / 12 = 9. The check below drops the result of a zero relacao, so no
        // infinite price is stored.
        const double bought = shell::RoundByPrecision(4, (p - p * number(in.line, u"DESCONTO"_s) / 100) / f.relacao);
        if (f.relacao > 0 && std::isfinite(bought))
            set.insert(u"PrecoCompra"_s, bought);
    }
    if (direction != 0) {
        r.estoque.append(QJsonObject{{u"recno"_s, text(product, u"RECNO"_s)}, {u"codigo"_s, code}, {u"empresa"_s, f.stockCompany},
                                     {u"qtde"_s, moved}, {u"casas"_s, in.decimals}});
        if (f.batchesKept && !batch.trimmed().isEmpty() && f.productType != u"Locação"_s)
            r.lotes.append(QJsonObject{{u"empresa"_s, f.stockCompany}, {u"codigo"_s, code}, {u"lote"_s, batch}, {u"qtde"_s, moved},
                                       {u"casas"_s, in.decimals}});
    }
    // The cost of a supplier order's goods, against the balance they bring.
    if (in.cost) {
        // The balance after this movement, cut to the quantity decimals. The small addition keeps
        // binary error from losing a digit: 0.29 times 100 comes out just under 29 and would be
        // cut to 0.28.
        const double balance = std::trunc((number(product, u"SALDO"_s) + direction * moved) * std::pow(10.0, in.decimals) + 1e-9)
                               / std::pow(10.0, in.decimals);
        ProductCost before;
        before.PrecoCusto = number(product, u"PRECOCUSTO"_s);
        before.CustoMedio = number(product, u"CUSTOMEDIO"_s);
        before.PrecoCustoAntigo = number(product, u"PRECOCUSTOANTIGO"_s);
        // Values this same write is about to store stand in for those in the row, so the cost is
        // worked out against what the product will hold. The date matters: applyNewCost records a
        // previous cost just when Atualizado is not yet the working date.
        before.PrecoCompra = set.contains(u"PrecoCompra"_s) ? set.value(u"PrecoCompra"_s).toDouble() : number(product, u"PRECOCOMPRA"_s);
        before.Saldo = balance;
        before.Atualizado = set.contains(u"Atualizado"_s) ? in.workingDate
                                                          : QDate::fromString(text(product, u"ATUALIZADO"_s).left(10), Qt::ISODate);
        before.Validade = set.contains(u"Validade"_s) ? in.workingDate
                                                      : QDate::fromString(text(product, u"VALIDADE"_s).left(10), Qt::ISODate);
        const ProductCost after = applyNewCost(before, *in.cost);
        costColumns(before, after, set);
        // The recipes get the new cost itself, even when the option that lets the product's cost
        // follow is off.
        if (in.recipes)
            set.insert(u"kitprima"_s, in.cost->newCost);
    }
    // The key columns are added last, so a line that changes nothing on the product leaves no cost
    // entry.
    if (!set.isEmpty()) {
        set.insert(u"codigo"_s, code);
        set.insert(u"empresa"_s, f.stockCompany);
        r.custos.push_back(set);
    }
    return r;
}

} // namespace internal

// Gathers, before the post, what layOutCopy needs but cannot read for itself. It also changes the
// line: taxes are filled in and a missing batch is cleared. The table, the line's values and the
// changed columns are left for writeCopy to fill.
CopyLayout TEstoqueArq::copyFacts(db::Query& d, bool conversion, double conversionGoods, QStringList& warnings)
{
    const Kind kind = screen_.kind();
    CopyLayout in;
    LineFacts& f = in.facts;
    const QString code = txt(d, u"CODIGO"_s);
    f.stockCompany = txt(d, u"EMPRESA"_s).isEmpty() ? txt(d, u"EMPRESABAIXA"_s) : txt(d, u"EMPRESA"_s);
    db::Query product(&hub_.ZivaraRede);
    f.productFound = locateProduct(hub_, product, u"Codigo"_s, code, f.stockCompany);
    in.decimals = shell::MoneyDecimals();
    in.workingDate = shell::ParseDateText(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay));
    if (!f.productFound)
        return in;
    // Done ahead of the return for services and type E, so those lines get their taxes too.
    copyTaxes(d, product);
    f.service = isService(product);
    f.productType = txt(product, u"TIPOPRODUTO"_s);
    const QString copyKind = txt(d, u"TIPO"_s);
    if (f.service || copyKind == u"E"_s)
        return in;
    const QString unit = txt(d, u"UNIDADE"_s);
    db::Query unitRow(&hub_.ZivaraRede);
    if (!firstRow(hub_, unitRow, u"select relacao from unidade where descricao="_s + db::quote(unit) + u" limit 1"_s))
        refuse(nickname(hub_) + u", "_s + stock::unitNotRegisteredText(unit), u"Atenção"_s, ui::clRed);
    const bool otherUnit = unit != txt(product, u"UNIDADE"_s);
    // A line in the product's own unit counts one to one, whatever relacao that unit has in
    // unidade.
    f.relacao = otherUnit ? num(unitRow, u"relacao"_s) : 1.0;
    const data::DocumentKind* copied = data::documentKindOfTipo(copyKind);
    const int direction = copied ? copied->stock : 0;
    in.purchaseData = shell::cfg::isOn(hub_, shell::cfg::networkOption::compramudavalor)
                      && (kind == Kind::Compra || kind == Kind::CompraConsignada || kind == Kind::EntradaInterno
                          || (conversion && direction > 0));
    f.batchesKept = batchesKept();
    // A batch the stock company does not hold is said after the write and
    // left off the copy.
    const QString batch = txt(d, u"LOTE"_s);
    // A line that moves no stock keeps its batch without this check.
    if (direction != 0 && batchMissing(hub_, f.batchesKept, f.stockCompany, code, batch, f.productType)) {
        warnings << missingBatchText(hub_, f.stockCompany, code, batch);
        f.batchLeftOff = true;
        if (d.hasField(u"LOTE"_s))
            d.fieldByName(u"LOTE"_s).setAsString(QString());
    }
    // The cost of a supplier order's goods (without MVA).
    if (kind == Kind::PedidoFornecedor) {
        PurchaseCostInput cost = purchaseCostInput(Venda(), d, product, conversionGoods);
        cost.mva = 0;
        // CalculaNovoCusto divides by this, so a cost of 120 for a unit of 12 becomes 10 per
        // product unit. A relacao that is not above zero gives no cost, and the product's costs
        // are then left alone.
        if (otherUnit)
            cost.relacao = f.relacao;
        if (const std::optional<double> newCost = CalculaNovoCusto(cost)) {
            CostUpdate u;
            u.caller = CostCaller::Conversion;
            u.newCost = *newCost;
            // In product units, like the moved quantity in layOutCopy; by the balance method
            // applyNewCost takes it off the new balance to find the units held before.
            u.quantity = num(d, u"QTDE"_s) * f.relacao;
            u.itemPrice = cost.PrecoVenda;
            u.itemDate = in.workingDate;
            u.workingDate = in.workingDate;
            u.balanceMethod = shell::cfg::isOn(hub_, shell::cfg::networkOption::metodocalculocustomedio);
            u.costFollows = shell::cfg::isOn(hub_, shell::cfg::networkOption::CustoMudaValor);
            in.cost = u;
            in.recipes = hub_.sql().TableExists(hub_.ZivaraRede, u"select recno from kitprima limit 0"_s);
        }
    }
    return in;
}

// Must run before writeItem for the same line: it clears what the last line left and stores the
// facts writeCopy reads. The warnings gathered here wait for Detalhe1AfterPost.
void TEstoqueArq::Detalhe1BeforePost(db::Query& d)
{
    p_->line = {};
    p_->serialCounted = false;
    p_->itemWarnings.clear();
    p_->copy = copyFacts(d, screen_.conversionShown(), screen_.totalConversao(), p_->itemWarnings);
    p_->itemWhat = txt(d, u"NUMERO"_s) + u" "_s + txt(d, u"CODIGO"_s);
}

// Chosen by the dataset's identity: the Detalhe1 object itself is a copied line, and any other
// dataset is written as a serial.
std::uint64_t TEstoqueArq::writeItem(db::Query& d, const QString&)
{
    return &d == &dataset(u"Detalhe1"_s) ? writeCopy(d) : writeSerial(d);
}

std::uint64_t TEstoqueArq::writeCopy(db::Query& d)
{
    CopyLayout in = p_->copy;
    in.table = tableOf(d, state.TabelaDetalhe);
    // Values and changed columns are read now, after copyFacts, so the taxes it set and the batch
    // it cleared are included.
    in.line = rowValues(d);
    in.changed = d.changedFields();
    const data::DocumentKind* kind = data::documentKindOfTipo(text(in.line, u"TIPO"_s));
    std::vector<data::RowLock> locks;
    // Without a product there is no row to lock, and layOutCopy is then given an empty one.
    if (in.facts.productFound)
        locks.push_back({u"estoque"_s, {{u"codigo"_s, text(in.line, u"CODIGO"_s)}, {u"empresa"_s, in.facts.stockCompany}}});
    // Kept outside the callback because its recno is needed once the post has returned.
    data::LineRecord laid;
    data::PostResult result;
    const bool written = data::post(
        data::moduleOf(hub_), kind ? *kind : data::documentKind(screen_.kind()), locks,
        std::function<data::LineRecord(const std::vector<data::RowValues>&)>([&](const std::vector<data::RowValues>& locked) {
            laid = layOutCopy(in, locked.empty() ? data::RowValues() : locked.front());
            return laid;
        }),
        {.audit = u"Movimento"_s, .subject = u"Falha ao gravar o item "_s + p_->itemWhat}, &result);
    if (!written)
        itemWriteFailed();
    // A line that had no recno was inserted, so its new number is returned; an existing line
    // returns 0.
    return laid.recno.isEmpty() ? result.lineRecno : 0;
}

void TEstoqueArq::Detalhe1AfterPost(db::Query&) { showItemWarnings(); }

} // namespace stock
