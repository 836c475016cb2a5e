// The line copies a conversion or a billing writes into the new document:
// their taxes from the party's state and the product, the product's
// purchase data and cost, and the stock by the copy's own kind, in one
// write with the copy.
#include "stock/movement/internal.h"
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

void setIfPresent(db::Query& d, const QString& field, double value)
{
    if (d.hasField(field))
        d.fieldByName(field).setAsFloat(value);
}

} // namespace

void TEstoqueArq::copyTaxes(db::Query& d, const db::Query& product)
{
    const Kind kind = screen_.kind();
    const QString nick = nickname(hub_);
    const auto warn = [&](const QString& text) {
        if (!p_->holdingWarnings)
            say(nick + text, u"Atenção"_s, ui::clYellow);
        else if (!p_->heldWarnings.contains(nick + text))
            p_->heldWarnings << nick + text;
    };
    static const QList<Kind> customerSide{Kind::Venda, Kind::VendaConsignada, Kind::Pedido, Kind::SaidaInterno, Kind::Orcamento,
                                          Kind::Consumo, Kind::DevolucaoCliente, Kind::PrePedido, Kind::OS};
    const bool customer = customerSide.contains(kind);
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
        if (taxFound && num(product, u"ICMS"_s) > 0)
            setIfPresent(d, u"ICMS"_s, num(product, u"ICMS"_s));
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
        if (num(d, u"ICMS"_s) == 0) {
            if (!known)
                warn(unknown);
            else if (num(row, u"icmsvenda"_s) != 0)
                setIfPresent(d, u"ICMS"_s, num(row, u"icmsvenda"_s));
            else
                warn(u" o Icms de Venda do Estado [ "_s + stateName + u" ] está Zerado Verifique !!!"_s);
        }
    }
    setIfPresent(d, u"MVA"_s, num(product, u"MVA"_s));
}

void TEstoqueArq::holdWarnings(bool on)
{
    p_->holdingWarnings = on;
    if (on)
        p_->heldWarnings.clear();
}

QStringList TEstoqueArq::takeHeldWarnings() { return std::exchange(p_->heldWarnings, {}); }

void TEstoqueArq::Detalhe1BeforePost(db::Query& d)
{
    p_->lineStatements = {};
    p_->itemUndo = {};
    p_->itemWarnings.clear();
    const Kind kind = screen_.kind();
    const QString code = txt(d, u"CODIGO"_s);
    const QString stockCompany = txt(d, u"EMPRESA"_s).isEmpty() ? txt(d, u"EMPRESABAIXA"_s) : txt(d, u"EMPRESA"_s);
    db::Query product(&hub_.ZivaraRede);
    if (!locateProduct(hub_, product, u"Codigo"_s, code, stockCompany))
        return;
    copyTaxes(d, product);
    const QString copyKind = txt(d, u"TIPO"_s);
    if (isService(product) || copyKind == u"E"_s)
        return;
    const QString unit = txt(d, u"UNIDADE"_s);
    db::Query unitRow(&hub_.ZivaraRede);
    if (!firstRow(hub_, unitRow, u"select relacao from unidade where descricao="_s + db::quote(unit) + u" limit 1"_s))
        refuse(nickname(hub_) + u" Unidade não Cadastrada !!!"_s, u"Atenção"_s, ui::clRed);
    const bool otherUnit = unit != txt(product, u"UNIDADE"_s);
    const double relacao = otherUnit ? num(unitRow, u"relacao"_s) : 1.0;
    const double qtde = num(d, u"QTDE"_s);
    const double moved = qtde * relacao;
    const double direction = copyKind == u"2"_s || copyKind == u"4"_s ? 1.0
                             : copyKind == u"9"_s || copyKind == u"D"_s ? 0.0
                                                                        : -1.0;
    const QDate today = shell::ParseDateText(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay));
    const bool purchaseData =
        shell::cfg::isOn(hub_, shell::cfg::networkOption::compramudavalor)
        && (kind == Kind::Compra || kind == Kind::CompraConsignada || kind == Kind::EntradaInterno
            || (screen_.conversionShown() && (copyKind == u"2"_s || copyKind == u"4"_s)));
    const QString recno = txt(product, u"RECNO"_s);
    const QString productType = txt(product, u"TIPOPRODUTO"_s);
    QString batch = txt(d, u"LOTE"_s);
    // A batch the stock company does not hold is said after the write and
    // left off the copy.
    if (direction != 0 && batchMissing(hub_, stockCompany, code, batch, productType)) {
        p_->itemWarnings << missingBatchText(hub_, stockCompany, code, batch);
        if (d.hasField(u"LOTE"_s))
            d.fieldByName(u"LOTE"_s).setAsString(QString());
        batch.clear();
    }

    QStringList set;
    if (num(d, u"IPI"_s) > 0)
        set << u"IPI="_s + db::sqlNumber(num(d, u"IPI"_s));
    if (purchaseData) {
        set << u"Validade="_s + db::sqlDate(today) << u"Atualizado="_s + db::sqlDate(today);
        const double p = num(d, u"PRECOVENDA"_s);
        const double bought = shell::RoundByPrecision(4, (p - p * num(d, u"DESCONTO"_s) / 100) / relacao);
        if (relacao > 0 && std::isfinite(bought))
            set << u"PrecoCompra="_s + db::sqlNumber(bought);
    }
    // The cost of a supplier order's goods, against the balance they bring
    // (without MVA).
    std::optional<CostUpdate> cost;
    bool kitTable = false;
    if (kind == Kind::PedidoFornecedor) {
        PurchaseCostInput in = purchaseCostInput(Venda(), d, product, screen_.totalConversao());
        in.mva = 0;
        if (otherUnit)
            in.relacao = relacao;
        if (const std::optional<double> newCost = CalculaNovoCusto(in)) {
            CostUpdate u;
            u.caller = CostCaller::Conversion;
            u.newCost = *newCost;
            u.quantity = moved;
            u.itemPrice = in.PrecoVenda;
            u.itemDate = today;
            u.workingDate = today;
            u.balanceMethod = shell::cfg::isOn(hub_, shell::cfg::networkOption::metodocalculocustomedio);
            u.costFollows = shell::cfg::isOn(hub_, shell::cfg::networkOption::CustoMudaValor);
            cost = u;
            kitTable = hub_.sql().TableExists(hub_.ZivaraRede, u"select recno from kitprima limit 0"_s);
        }
    }
    p_->itemWhat = txt(d, u"NUMERO"_s) + u" "_s + code;
    // Written with the copy's row, after it.
    p_->lineStatements = [=, this](db::WriteStatements& w) {
        // The product's columns and its balance in one statement.
        moveStock(w, recno, direction != 0 ? direction * moved : 0, set);
        if (direction != 0) {
            if (moveBatch(hub_, w, stockCompany, code, batch, productType, direction * moved) == BatchMove::Missing) {
                const QString text = missingBatchText(hub_, stockCompany, code, batch);
                if (!p_->itemWarnings.contains(text))
                    p_->itemWarnings << text;
            }
        }
        if (cost)
            writeProductCost(w, code, stockCompany, *cost, kitTable);
    };
}

void TEstoqueArq::Detalhe1AfterPost(db::Query&) { showItemWarnings(); }

} // namespace stock
