// The post of an item line: the checks and the computed columns before the
// row is written, then the line, its stock, batch, serial and product
// writes in one transaction, and once committed the document's totals and
// the header post.
#include "stock/movement/internal.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "data/record.h"
#include "platform/db/connection.h"
#include "platform/db/crashpoint.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include "finance/api/creditrules.h"
#include "fiscal/api/taxrules.h"
#include <QCoreApplication>
#include <cmath>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace stock {

using namespace internal;

namespace {

const QString kIncorrect = u"Operação Incorreta !!!"_s;

bool oneOf(Kind kind, std::initializer_list<Kind> kinds) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); }

void setIf(db::Query& d, const QString& field, double value)
{
    if (d.hasField(field))
        d.fieldByName(field).setAsFloat(value);
}

void setIf(db::Query& d, const QString& field, const QString& value)
{
    if (d.hasField(field))
        d.fieldByName(field).setAsString(value);
}

// "column=value,..." of the values of a row.
QString assignments(const data::RowValues& row)
{
    QStringList set;
    for (auto it = row.begin(); it != row.end(); ++it)
        set << it.key() + u"="_s + data::sqlValue(it.value());
    return set.join(u',');
}

// The columns of a document's lines its header totals are made of.
QString lineTotalsSql(const QString& table, const QString& number, const QString& company)
{
    return u"select Qtde,mva,reducaobase,LucroPresumido,icms,vlipi,desconto,total,icmssubstituicao,vldesconto from "_s + table
           + u" where numero="_s + db::quote(number) + u" and (empresa="_s + db::quote(company)
           + u" or empresa is null or empresa='')"_s;
}

// A title consigned to a video rental costs its rental price less the
// margin. The cost it had is kept as the previous one once a day, unless it
// already stands at that price with a previous cost recorded.
QStringList consignedRentalCost(shell::HubContext& hub, const db::Query& product)
{
    const double price = num(product, u"PRECOVENDA"_s);
    const double target = shell::TruncateToDecimals(price - price * num(product, u"MARGEMLUCRO"_s) / 100);
    const double cost = num(product, u"PRECOCUSTO"_s);
    const QDate today = QDate::currentDate();
    QStringList set;
    if (!(num(product, u"PRECOCUSTOANTIGO"_s) != 0 && cost == target)
        && product.fieldByName(u"ATUALIZADO"_s).asDate() != today)
        set << u"PrecoCustoAntigo="_s + db::sqlNumber(cost) << u"Atualizado="_s + db::sqlDate(today);
    double newCost = cost;
    if (shell::cfg::isOn(hub, shell::cfg::networkOption::CustoMudaValor) && std::isfinite(target)) {
        newCost = target;
        set << u"PrecoCusto="_s + db::sqlNumber(target);
    }
    if (shell::cfg::isOn(hub, shell::cfg::networkOption::compramudavalor))
        set << u"PrecoCompra="_s + db::sqlNumber(newCost);
    return set;
}

} // namespace

namespace internal {

bool purchaseKindOf(Kind kind) { return kind == Kind::Compra || kind == Kind::CompraConsignada; }

MovementFlow movementFlow(Kind kind, bool conversion)
{
    if (oneOf(kind, {Kind::Compra, Kind::CompraConsignada, Kind::EntradaInterno, Kind::DevolucaoConsignada,
                     Kind::DevolucaoCliente}))
        return conversion ? MovementFlow::Both : MovementFlow::In;
    if (conversion || oneOf(kind, {Kind::Venda, Kind::VendaConsignada, Kind::Pedido, Kind::Consumo, Kind::OS,
                                   Kind::DevolucaoFornecedor, Kind::SaidaInterno}))
        return MovementFlow::Out;
    return MovementFlow::None;
}

QString serialKey(const QString& factoryCode, int discard)
{
    if (discard >= 1)
        return factoryCode.mid(discard, 30);
    return factoryCode;
}

bool moveStock(db::WriteStatements& w, const QString& recno, double change, const QStringList& alsoSet)
{
    QStringList set = alsoSet;
    if (change != 0)
        set << u"saldo=truncate(coalesce(saldo,0)+("_s + db::sqlNumber(change) + u"),"_s
                   + QString::number(shell::MoneyDecimals()) + u")"_s;
    if (set.isEmpty())
        return w.ok();
    return w.exec(u"update estoque set "_s + set.join(u',') + u" where recno="_s + recno);
}

BatchMove moveBatch(shell::HubContext& hub, db::WriteStatements& w, const QString& company, const QString& code,
                    const QString& batch, const QString& productType, double change)
{
    if (productType == u"Locação"_s || batch.trimmed().isEmpty()
        || hub.sql().IsNetworkTableEmpty(u"validade"_s, u"recno"_s, QString()))
        return BatchMove::Skipped;
    const QString where = u" where empresa="_s + db::quote(company) + u" and codigo="_s + db::quote(code) + u" and lote="_s
                          + db::quote(batch);
    db::Query row(&w.connection());
    if (!row.open(u"select recno from validade"_s + where + u" limit 1 for update"_s)) {
        w.fail(row.lastErrorText());
        return BatchMove::Skipped;
    }
    if (row.isEmpty())
        return BatchMove::Missing;
    if (change != 0)
        w.exec(u"update validade set saldo=truncate(coalesce(saldo,0)+("_s + db::sqlNumber(change) + u"),"_s
               + QString::number(shell::MoneyDecimals()) + u") where recno="_s + row.field(0).asString());
    return BatchMove::Moved;
}

bool batchMissing(shell::HubContext& hub, const QString& company, const QString& code, const QString& batch,
                  const QString& productType)
{
    if (productType == u"Locação"_s || batch.trimmed().isEmpty()
        || hub.sql().IsNetworkTableEmpty(u"validade"_s, u"recno"_s, QString()))
        return false;
    return firstValue(hub, u"select recno from validade where empresa="_s + db::quote(company) + u" and codigo="_s
                               + db::quote(code) + u" and lote="_s + db::quote(batch) + u" limit 1"_s)
        .isEmpty();
}

QString tableOf(const db::Query& d, const QString& fallback)
{
    const QString table = d.sql.section(u" from "_s, 1, 1, QString::SectionCaseInsensitiveSeps).trimmed().section(u' ', 0, 0);
    return data::isPlainTableName(table) ? table : fallback;
}

PurchaseCostInput purchaseCostInput(const db::Query& header, const db::Query& line, const db::Query& product, double goods)
{
    PurchaseCostInput in;
    in.Frete = num(header, u"FRETE"_s);
    in.AcrescimoTotal = num(header, u"ACRESCIMOTOTAL"_s);
    in.DescontoTotal = num(header, u"DESCONTOTOTAL"_s);
    in.Qtde = num(line, u"QTDE"_s);
    in.PrecoVenda = num(line, u"PRECOVENDA"_s);
    in.Total = num(line, u"TOTAL"_s);
    in.IPI = num(line, u"IPI"_s);
    in.Icms = num(line, u"ICMS"_s);
    in.IcmsSubstituicao = num(line, u"ICMSSUBSTITUICAO"_s);
    in.VlDesconto = num(line, u"VLDESCONTO"_s);
    in.VlAcrescimo = num(line, u"VLACRESCIMO"_s);
    in.mva = num(line, u"MVA"_s);
    in.pis = num(product, u"PIS"_s);
    in.cofins = num(product, u"COFINS"_s);
    in.goods = goods;
    return in;
}

QString serverText(const QString& error) { return error.section(u"\r\n"_s, -1).trimmed(); }

std::uint64_t execRow(db::WriteStatements& w, const QString& statement, bool inserting)
{
    if (statement.isEmpty() || !w.exec(statement) || !inserting)
        return 0;
    db::Query id(&w.connection());
    if (id.open(u"select last_insert_id()"_s) && !id.isEmpty())
        return std::uint64_t(id.field(0).asFloat());
    return 0;
}

QString missingBatchText(shell::HubContext& hub, const QString& company, const QString& code, const QString& batch)
{
    return nickname(hub) + u" Não foi encontrado o Registro de Validade para ["_s + company + u","_s + code + u","_s + batch
           + u"] !!!"_s;
}

} // namespace internal

// ------------------------------------------------------------------ before the row is written

void TEstoqueArq::VendaDetBeforePost(db::Query& d)
{
    p_->lineStatements = {};
    p_->itemUndo = {};
    const Kind kind = screen_.kind();
    const QString code = kindCode(kind);
    db::Query& venda = Venda();
    const bool inserting = d.state() == db::DatasetState::Insert;
    const auto stop = [&](const QString& text, const QString& focus = QString(), const QString& caption = kIncorrect) {
        say(text, caption, ui::clRed);
        if (!focus.isEmpty())
            screen_.focusGrid(MovementScreen::Grid::Items, focus, true);
        ui::quietAbort();
    };
    const auto stopAndTidy = [&](const QString& text) {
        say(text, kIncorrect, ui::clRed);
        Cancel(d);
        ui::quietAbort();
    };

    // 1-2. History and a typed code are not changed here.
    if (screen_.historyShown()) {
        say(u"Não é Permitido alterar Histórico !!!"_s, kIncorrect, ui::clRed);
        d.cancel();
        ui::quietAbort();
    }
    const QString changedCode = u"Não é Permitido alterar um Código Digitado !!! Exclua o Registro e inclua Outro."_s;
    if (!inserting && !txt(d, u"CODIGO"_s).isEmpty() && txt(d, u"CODIGO"_s) != remembered.CodigoAnterior) {
        say(changedCode, kIncorrect, ui::clRed);
        d.cancel();
        ui::quietAbort();
    }
    // 3. A return reaches at most a share of the customer's last sale.
    const double returnShare = shell::ParseFloatText(shell::cfg::text(hub_.settings, shell::cfg::percentualdevolucaoconsignacao));
    if (returnShare != 0 && (kind == Kind::DevolucaoConsignada || kind == Kind::DevolucaoCliente)) {
        db::Query last(&hub_.ZivaraRede);
        if (firstRow(hub_, last, u"select total,numero,tipo from venda where tipo='1' and cliente="_s
                                     + db::quote(txt(venda, u"CLIENTE"_s)) + u" order by numero desc limit 1"_s)) {
            const double lastTotal = num(last, u"total"_s);
            if (lastTotal > 0 && num(venda, u"TOTAL"_s) + num(d, u"TOTAL"_s) > returnShare * lastTotal / 100) {
                say(u"O total da Devolução não pode exceder "_s + shell::FormatGeneral(returnShare) + u" % da última venda "_s
                        + txt(last, u"numero"_s) + u" R$ "_s + shell::FormatNumberText(lastTotal, 2),
                    u"Atenção !!!"_s, ui::clRed);
                Cancel(d);
                ui::quietAbort();
            }
        }
    }
    // 4-5. Nor a typed factory code or description.
    if (!inserting && !txt(d, u"CODIGOFORNECEDOR"_s).isEmpty()
        && txt(d, u"CODIGOFORNECEDOR"_s) != remembered.CodigoFornecedorAnterior)
        stopAndTidy(changedCode);
    if (!inserting && !txt(d, u"DESCRICAO"_s).isEmpty() && txt(d, u"DESCRICAO"_s) != remembered.DescricaoAnterior)
        stopAndTidy(u"Não é Permitido alterar uma Descrição já Digitado !!! Exclua o Registro e inclua Outro."_s);
    // 6. Quantity.
    const double qtde = num(d, u"QTDE"_s);
    if (!(qtde > 0))
        stop(u"Quantidade do Produto tem que ser Maior ou Igual a 1 !!!"_s, u"QTDE"_s);
    // 7. The counter registering its sales here needs the CFOP.
    if (shell::cfg::text(hub_.settings, shell::cfg::SistemaStatus) == u"PAD"_s && txt(d, u"NATUREZA"_s).isEmpty() && txt(venda, u"NATUREZA"_s).isEmpty()) {
        say(u"A Natureza não pode ficar em Branco !!!"_s, u"Atenção"_s, ui::clRed, u"ERRO"_s);
        ui::quietAbort();
    }
    // 8. The product of the header's company.
    const QString company = txt(venda, u"EMPRESA"_s);
    db::Query product(&hub_.ZivaraRede);
    if (txt(d, u"DESCRICAO"_s).isEmpty())
        stop(u"Descrição do Produto não pode Ficar em Branco !!!"_s);
    if (!locateProduct(hub_, product, u"Descricao"_s, txt(d, u"DESCRICAO"_s), company))
        stop(u"Descrição de Produto não Existe !!!"_s);
    if (txt(d, u"CODIGO"_s).isEmpty())
        stop(u"Código do Produto não pode Ficar em Branco !!!"_s);
    if (!locateProduct(hub_, product, u"Codigo"_s, txt(d, u"CODIGO"_s), company))
        stop(u"Código de Produto não Existe !!!"_s);
    // 9. A consignment line never falls below what came back of it.
    if (kind == Kind::VendaConsignada && !txt(d, u"RECNO"_s).isEmpty()) {
        QString linked = txt(venda, u"DESTINATARIO"_s);
        linked.remove(u'[').remove(u']');
        const double returned = shell::ParseFloatText(
            firstValue(hub_, u"select qtde from vendadet where numero="_s + db::quote(linked.trimmed())
                                 + u" and classificacaofiscal="_s + db::quote(txt(d, u"RECNO"_s)) + u" limit 1"_s));
        if (returned > 0 && returned > qtde)
            stop(nickname(hub_) + u" quantidade ["_s + shell::FormatGeneral(qtde) + u"] não pode ser menor que o devolvido ["_s
                 + shell::FormatGeneral(returned) + u"] !!!"_s);
    }
    // 10. The long description.
    if (d.hasField(u"DETALHADA"_s) && txt(d, u"DETALHADA"_s).trimmed().isEmpty()) {
        const QString factory = txt(d, u"CODIGOFORNECEDOR"_s);
        d.fieldByName(u"DETALHADA"_s)
            .setAsString(!factory.isEmpty() && shell::cfg::isOn(hub_, shell::cfg::networkOption::NotaFiscalCodigoBarra)
                             ? txt(product, u"DETALHADA"_s).trimmed() + u" ("_s + factory + u")"_s
                             : txt(d, u"DESCRICAO"_s).trimmed());
    }
    // 11. The customer's credit with the whole document.
    if (code == u"0"_s || code == u"6"_s || code == u"1"_s || code == u"D"_s) {
        const QString recno = txt(d, u"RECNO"_s);
        const double others = shell::ParseFloatText(firstValue(
            hub_, u"select sum(total) from "_s + state.TabelaDetalhe + u" where numero="_s + db::quote(txt(venda, u"NUMERO"_s))
                      + u" and (empresa="_s + db::quote(company) + u" or empresa is null or empresa='')"_s
                      + (recno.isEmpty() ? QString() : u" and recno<>"_s + db::quote(recno))));
        DividaPendente(txt(venda, u"CLIENTE"_s), others + num(d, u"TOTAL"_s));
    }
    // 12. The salesperson is one of the staff.
    const QString seller = txt(d, u"VENDEDOR"_s);
    if (screen_.columnShown(d, u"VENDEDOR"_s) && !seller.isEmpty()
        && firstValue(hub_, u"select Nome from vendedor where Nome="_s + db::quote(seller) + u" limit 1"_s).isEmpty())
        stop(u"Funcionário não Cadastrado !!!"_s);
    // 13. The unit and its relation to the product's.
    const QString unit = txt(d, u"UNIDADE"_s), productUnit = txt(product, u"UNIDADE"_s);
    db::Query unitRow(&hub_.ZivaraRede);
    if (!firstRow(hub_, unitRow, u"select unidade,relacao from unidade where descricao="_s + db::quote(unit) + u" limit 1"_s))
        stop(u"Unidade não Cadastrada !!!"_s, u"UNIDADE"_s);
    const bool otherUnit = unit != productUnit;
    if (otherUnit && txt(unitRow, u"unidade"_s) != productUnit)
        stop(u"A Unidade Relacionada na Tabela de Unidades é ["_s + txt(unitRow, u"unidade"_s) + u"] e "_s
             + u"está diferente da Unidade Padrão do Arquivo de Estoque que é ["_s + productUnit + u"] "_s
             + u"Corrija este Conflito !!!"_s);
    const double relacao = otherUnit ? num(unitRow, u"relacao"_s) : 1.0;

    // 14. The product's own commission.
    if (!seller.isEmpty()) {
        if (num(product, u"COMISSAOPRODUTO"_s) > 0 && txt(venda, u"VENDEDOR"_s) != seller)
            setIf(d, u"COMISSAO"_s, num(product, u"COMISSAOPRODUTO"_s));
        if (num(product, u"COMISSAOVALORPRODUTO"_s) > 0) {
            setIf(d, u"VLCOMISSAO"_s, qtde * num(product, u"COMISSAOVALORPRODUTO"_s));
            if (num(d, u"TOTAL"_s) > 0)
                setIf(d, u"COMISSAO"_s, num(d, u"VLCOMISSAO"_s) * 100 / num(d, u"TOTAL"_s));
        }
    }
    // 15. Discount and surcharge as rates and amounts of one unit.
    const double price = num(d, u"PRECOVENDA"_s);
    if (num(d, u"VLDESCONTO"_s) > 0 && price > 0)
        setIf(d, u"DESCONTO"_s, num(d, u"VLDESCONTO"_s) * 100 / price);
    else if (price > 0)
        setIf(d, u"VLDESCONTO"_s, price * num(d, u"DESCONTO"_s) / 100);
    setIf(d, u"VLACRESCIMO"_s, price * num(d, u"ACRESCIMO"_s) / 100);
    // 16. Company, date and kind of the header.
    setIf(d, u"EMPRESA"_s, company);
    if (d.hasField(u"DATA"_s) && venda.hasField(u"DATA"_s) && d.fieldByName(u"DATA"_s).asDate() != venda.fieldByName(u"DATA"_s).asDate())
        d.fieldByName(u"DATA"_s).setAsDate(venda.fieldByName(u"DATA"_s).asDate());
    setIf(d, u"TIPO"_s, txt(venda, u"TIPO"_s).isEmpty() ? code : txt(venda, u"TIPO"_s));
    // 17. The total, but a purchase keeps what was typed.
    if (!purchaseKindOf(kind)) {
        const double net = price - price * num(d, u"DESCONTO"_s) / 100 + price * num(d, u"ACRESCIMO"_s) / 100;
        setIf(d, u"TOTAL"_s, shell::TruncateToDecimals(qtde * net));
    }
    const double total = num(d, u"TOTAL"_s);
    // 18-19. IPI and commission amounts.
    if (num(d, u"IPI"_s) > 0)
        setIf(d, u"VLIPI"_s, total * num(d, u"IPI"_s) / 100);
    else if (num(d, u"VLIPI"_s) > 0 && total > 0)
        setIf(d, u"IPI"_s, num(d, u"VLIPI"_s) / total * 100);
    else if (d.hasField(u"VLIPI"_s))
        d.fieldByName(u"VLIPI"_s).setNull();
    if (num(d, u"COMISSAO"_s) > 0)
        setIf(d, u"VLCOMISSAO"_s, total * num(d, u"COMISSAO"_s) / 100);
    // 20. Not below the product's minimum price.
    const double minimum = num(product, u"PRECOMINIMO"_s);
    if (minimum > 0 && QStringList{u"0"_s, u"1"_s, u"3"_s, u"6"_s, u"A"_s, u"D"_s}.contains(code)
        && minimum > shell::TruncateToDecimals(total / qtde))
        stop(u"O Valor unitário do Produto ["_s + shell::FormatNumberText(total / qtde, 4)
                 + u"] está menor que o mínimo definido no Cadastro de Estoque que é ["_s
                 + shell::FormatNumberText(minimum, shell::MoneyDecimals()) + u"] !!!"_s,
             u"PRECOVENDA"_s, u"Atenção !!!"_s);
    // 22. Warnings on what the substitution tax needs.
    if ((kind == Kind::Venda || (kind == Kind::Compra && shell::cfg::isOn(hub_, shell::cfg::networkOption::metodocalculoicmssubstituicao)))
        && txt(product, u"COBRARICMSSUBSTITUICAO"_s) == u"T"_s)
        substitutionWarnings(kind);

    postItemWrite(d, product, relacao);
}

void TEstoqueArq::substitutionWarnings(Kind kind)
{
    QString stateName = shell::cfg::text(hub_.settings, shell::cfg::EstadoEmpresa);
    if (stateName.trimmed().isEmpty()) {
        const bool supplier = kind == Kind::Compra;
        state.EstadoCliente = firstValue(hub_, (supplier ? u"select estado from fornec where fantasia="_s
                                                         : u"select estado from cliente where fantasia="_s)
                                                   + db::quote(txt(Venda(), u"CLIENTE"_s)) + u" limit 1"_s);
        say(nickname(hub_) + u" o estado da sua empresa está em branco, entre na função de configuração e defina, "_s
                + (supplier ? u"vou assumir o estado do fornecedor [ "_s : u"vou assumir o estado do cliente [ "_s)
                + state.EstadoCliente + u" ] !!!"_s,
            u"Atenção"_s, ui::clYellow);
        stateName = state.EstadoCliente;
    }
    db::Query row(&hub_.ZivaraRede);
    const QString lead = nickname(hub_) + u" o valor do "_s;
    const QString cannot = u"] está zerado não será possível calcular o icms substituição !!!"_s;
    if (!firstRow(hub_, row, u"select mva,icmscompra from estado where descricao="_s + db::quote(stateName) + u" limit 1"_s))
        say(nickname(hub_) + u" o estado ["_s + stateName
                + u"] não foi encontrado na tabela de estados não será possível calcular o icms substituição !!!"_s,
            u"Atenção"_s, ui::clYellow);
    else if (num(row, u"mva"_s) == 0)
        say(lead + u"MVA para o estado ["_s + stateName + cannot, u"Atenção"_s, ui::clYellow);
    else if (num(row, u"icmscompra"_s) == 0)
        say(lead + u"Icms compra para o estado ["_s + stateName + cannot, u"Atenção"_s, ui::clYellow);
}

// The stock, batch, serial and product statements of the line, laid out
// for the write of its row; a batch the stock company does not hold is said
// after the write and left off the line.
void TEstoqueArq::postItemWrite(db::Query& d, const db::Query& product, double relacao)
{
    const Kind kind = screen_.kind();
    db::Query& venda = Venda();
    const MovementFlow flow = movementFlow(kind, screen_.conversionShown());
    const QString itemCode = txt(d, u"CODIGO"_s);
    const QString stockCompany = txt(d, u"EMPRESA"_s).isEmpty() ? txt(d, u"EMPRESABAIXA"_s) : txt(d, u"EMPRESA"_s);
    const double previous = d.state() == db::DatasetState::Insert ? 0.0 : remembered.QtdeAnterior;
    const double qtde = num(d, u"QTDE"_s);
    const double change = (qtde - previous) * relacao;
    QString batch = txt(d, u"LOTE"_s);
    const QString factory = txt(d, u"CODIGOFORNECEDOR"_s);

    // Read before the write: the product row of the stock company and the
    // document's goods value.
    const auto stockedRow = std::make_shared<db::Query>(&hub_.ZivaraRede);
    db::Query& stocked = *stockedRow;
    const bool found = locateProduct(hub_, stocked, u"Codigo"_s, itemCode, stockCompany);
    const bool service = found && isService(stocked);
    const QString productType = txt(stocked, u"TIPOPRODUTO"_s);
    p_->itemWarnings.clear();
    if (found && !service && flow != MovementFlow::None && !purchaseKindOf(kind) && productType != u"Locação"_s
        && !batch.trimmed().isEmpty() && !hub_.sql().IsNetworkTableEmpty(u"validade"_s, u"recno"_s, QString())
        && firstValue(hub_, u"select recno from validade where empresa="_s + db::quote(stockCompany) + u" and codigo="_s
                                + db::quote(itemCode) + u" and lote="_s + db::quote(batch) + u" limit 1"_s)
               .isEmpty()) {
        p_->itemWarnings << missingBatchText(hub_, stockCompany, itemCode, batch);
        setIf(d, u"LOTE"_s, QString());
        batch.clear();
    }
    const bool costs = kind == Kind::Compra && shell::cfg::isOn(hub_, shell::cfg::networkOption::CustoMudaValor) && found && !service;
    double goods = 0;
    if (costs) {
        const QString recno = txt(d, u"RECNO"_s);
        goods = shell::ParseFloatText(firstValue(
                    hub_, u"select sum(qtde*precovenda) from "_s + state.TabelaDetalhe + u" where numero="_s
                              + db::quote(txt(venda, u"NUMERO"_s)) + u" and (empresa="_s + db::quote(txt(venda, u"EMPRESA"_s))
                              + u" or empresa is null or empresa='')"_s
                              + (recno.isEmpty() ? QString() : u" and recno<>"_s + db::quote(recno))))
                + qtde * num(d, u"PRECOVENDA"_s);
    }
    p_->itemWhat = txt(venda, u"NUMERO"_s) + u" "_s + itemCode + u" "_s + txt(d, u"DESCRICAO"_s);
    p_->lineStatements = [=, this, &d, &venda](db::WriteStatements& w) {
        db::Query& stocked = *stockedRow;
        // The product row is locked first, through the same index the cost
        // writes and a purchase's re-costing lock it by: two workstations
        // posting the same products then wait for each other instead of
        // each holding half of what the other needs.
        if (found)
            w.exec(u"select recno from estoque where codigo="_s + db::quote(itemCode) + u" and empresa="_s
                   + db::quote(txt(stocked, u"EMPRESA"_s)) + u" for update"_s);
        // A bought batch has its row before its balance moves.
        if (!batch.trimmed().isEmpty() && purchaseKindOf(kind)) {
            db::Query row(&w.connection());
            if (!row.open(u"select recno from validade where empresa="_s + db::quote(stockCompany) + u" and codigo="_s
                          + db::quote(itemCode) + u" and lote="_s + db::quote(batch) + u" limit 1 for update"_s))
                w.fail(row.lastErrorText());
            else if (row.isEmpty())
                w.exec(u"insert into validade (empresa,codigo,lote,saldo) values ("_s + db::quote(stockCompany) + u","_s
                       + db::quote(itemCode) + u","_s + db::quote(batch) + u",0)"_s);
        }
        if (flow == MovementFlow::In || flow == MovementFlow::Both) {
            if (kind == Kind::Compra && shell::cfg::isOn(hub_, shell::cfg::networkOption::compraalteraestoquefornecedor)) {
                QString where = u" where codigo="_s + db::quote(itemCode);
                const QString access = data::moduleOf(hub_).FiltroEmpresaVisivel;
                if (shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"S"_s && !access.isEmpty())
                    where += u" and "_s + access;
                w.exec(u"update estoque set fornecedor="_s + db::quote(txt(venda, u"CLIENTE"_s)) + u",atualizado="_s
                       + db::sqlDate(shell::ParseDateText(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay))) + where);
            }
            if (kind == Kind::DevolucaoConsignada && !factory.isEmpty()) {
                db::Query serial(&w.connection());
                if (serial.open(u"select numero from seriecp where codigobarra="_s + db::quote(factory) + u" and empresa="_s
                                + db::quote(stockCompany) + u" limit 1"_s)
                    && !serial.isEmpty()) {
                    db::Query held(&w.connection());
                    if (held.open(u"select 1 from serie where empresa="_s + db::quote(stockCompany) + u" and codigo="_s
                                  + db::quote(itemCode) + u" and codigobarra="_s + db::quote(factory) + u" limit 1"_s)
                        && held.isEmpty())
                        w.exec(u"insert into serie (empresa,codigobarra,codigo,numero) values ("_s + db::quote(stockCompany)
                               + u","_s + db::quote(factory) + u","_s + db::quote(itemCode) + u","_s
                               + db::quote(serial.field(0).asString()) + u")"_s);
                }
            }
            if (found && !service) {
                QStringList set;
                if (kind == Kind::Compra)
                    set << u"Validade="_s + db::sqlDate(venda.fieldByName(u"DATA"_s).asDate());
                if (num(d, u"IPI"_s) > 0)
                    set << u"IPI="_s + db::sqlNumber(num(d, u"IPI"_s));
                if (shell::cfg::isOn(hub_, shell::cfg::networkOption::compramudavalor) && (kind == Kind::Compra || kind == Kind::EntradaInterno)
                    && relacao > 0) {
                    const double p = num(d, u"PRECOVENDA"_s);
                    const double bought = shell::RoundByPrecision(4, (p - p * num(d, u"DESCONTO"_s) / 100) / relacao);
                    if (std::isfinite(bought))
                        set << u"PrecoCompra="_s + db::sqlNumber(bought);
                }
                if (kind == Kind::CompraConsignada && shell::cfg::text(hub_.settings, shell::cfg::NomeModulo) == u"CINELAR"_s)
                    set << consignedRentalCost(hub_, stocked);
                // The product's columns and its balance in one statement.
                moveStock(w, txt(stocked, u"RECNO"_s), change, set);
                moveBatch(hub_, w, stockCompany, itemCode, batch, productType, change);
            }
        }
        if ((flow == MovementFlow::Out || flow == MovementFlow::Both) && found) {
            const QString key = serialKey(factory, int(shell::ParseIntegerText(shell::cfg::text(hub_.settings, shell::cfg::DescartarDigitos))));
            if (!key.isEmpty())
                w.exec(u"delete from serie where empresa="_s + db::quote(stockCompany) + u" and codigobarra="_s + db::quote(key));
            if (!service) {
                moveStock(w, txt(stocked, u"RECNO"_s), -change);
                moveBatch(hub_, w, stockCompany, itemCode, batch, productType, -change);
            }
        }
        // The cost of a bought unit, read against the balance this purchase
        // has just moved.
        if (costs) {
            PurchaseCostInput in = purchaseCostInput(venda, d, stocked, goods);
            if (relacao != 1.0 || txt(d, u"UNIDADE"_s) != txt(stocked, u"UNIDADE"_s))
                in.relacao = relacao;
            if (const std::optional<double> cost = CalculaNovoCusto(in)) {
                CostUpdate u;
                u.caller = CostCaller::ItemPost;
                u.newCost = *cost;
                u.quantity = qtde * relacao;
                u.itemPrice = in.PrecoVenda;
                u.itemDate = d.fieldByName(u"DATA"_s).asDate();
                u.workingDate = shell::ParseDateText(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay));
                u.balanceMethod = shell::cfg::isOn(hub_, shell::cfg::networkOption::metodocalculocustomedio);
                u.costFollows = true;
                writeProductCost(w, itemCode, stockCompany, u, !remembered.KitPrimaVazia);
            }
        }
    };
}

std::uint64_t TEstoqueArq::writeLine(db::Query& d, const QString& statement)
{
    const std::function<void(db::WriteStatements&)> lineStatements = std::exchange(p_->lineStatements, {});
    const bool inserting = d.state() == db::DatasetState::Insert;
    const QString lineTable = tableOf(d, state.TabelaDetalhe);
    db::Query& venda = Venda();
    const QString headerTable = tableOf(venda, state.TabelaCabecalho);
    const QString headerRecno = venda.isOpen() && !venda.isEmpty() ? txt(venda, u"RECNO"_s) : QString();
    std::uint64_t recno = 0;
    db::crashPoint("movimento.inicio");
    // The line first, then what it moves, then the header's new totals read
    // from the lines as this write leaves them.
    // The line posts no printer or card: no mark.
    data::LineRecord record;
    record.table = lineTable;
    p_->writtenTotals.reset();
    std::optional<data::RowValues> totals;
    const data::DocumentKind* kind = data::documentKindOfTipo(kindCode(screen_.kind()));
    const auto body = [&](db::WriteStatements& w) {
        totals.reset();
        recno = execRow(w, statement, inserting);
        db::crashPoint("movimento.linha");
        if (lineStatements && w.ok())
            lineStatements(w);
        db::crashPoint("movimento.estoque");
        if (!headerRecno.isEmpty() && w.ok()) {
            db::Query lines(&w.connection());
            if (!lines.open(lineTotalsSql(lineTable, txt(venda, u"NUMERO"_s), txt(venda, u"EMPRESA"_s))))
                w.fail(lines.lastErrorText());
            else if (const data::RowValues set = headerTotals(lines); !set.isEmpty()) {
                w.exec(u"update "_s + headerTable + u" set "_s + assignments(set) + u" where recno="_s + db::quote(headerRecno));
                totals = set;
            }
        }
        db::crashPoint("movimento.totais");
    };
    const QString subject = u"Falha ao gravar o item "_s + p_->itemWhat;
    const bool written = kind ? data::post(data::moduleOf(hub_), *kind, data::toJson(record), nullptr, u"Movimento"_s, body, subject)
                              : data::run(data::moduleOf(hub_), u"Movimento"_s, body, subject);
    if (!written)
        itemWriteFailed();
    p_->writtenTotals = std::move(totals);
    db::crashPoint("movimento.commit");
    return recno;
}

void TEstoqueArq::itemWriteFailed()
{
    if (const std::function<void()> undo = std::exchange(p_->itemUndo, {}))
        undo();
    p_->itemWarnings.clear();
    say(nickname(hub_) + u", não foi possível gravar o Ítem, nada foi alterado: "_s
            + serverText(data::moduleOf(hub_).lastWriteError),
        u"Atenção"_s, ui::clRed, u"ERRO"_s);
    ui::quietAbort();
}

std::uint64_t TEstoqueArq::writeItem(db::Query& d, const QString& statement)
{
    const std::function<void(db::WriteStatements&)> rowStatements = std::exchange(p_->lineStatements, {});
    const bool inserting = d.state() == db::DatasetState::Insert;
    std::uint64_t recno = 0;
    const bool written = data::run(data::moduleOf(hub_), u"Movimento"_s, [&](db::WriteStatements& w) {
        recno = execRow(w, statement, inserting);
        if (rowStatements && w.ok())
            rowStatements(w);
    }, u"Falha ao gravar o item "_s + p_->itemWhat);
    if (!written)
        itemWriteFailed();
    p_->itemUndo = {};
    return recno;
}

void TEstoqueArq::showItemWarnings()
{
    for (const QString& w : std::exchange(p_->itemWarnings, {}))
        say(w, u"Atenção"_s, ui::clRed);
}

void TEstoqueArq::DetalheAfterPost(db::Query& d)
{
    for (const QString& w : std::exchange(p_->itemWarnings, {}))
        say(w, u"Atenção"_s, ui::clRed);

    const Kind kind = screen_.kind();
    // 2. The next line's defaults.
    remembered.UltimoVendedor = txt(d, u"VENDEDOR"_s);
    remembered.UltimaComissao = num(d, u"COMISSAO"_s);
    if (!txt(d, u"LUCROPRESUMIDO"_s).trimmed().isEmpty())
        remembered.SequenciaItem = shell::FormatGeneral(num(d, u"LUCROPRESUMIDO"_s));
    // 4. The caption counts the lines.
    showItemCount(d.recordCount());
    screen_.setStatusText(0, u"Gravado"_s);
    // 3. A purchase prices its products by the shop's formulas.
    if (kind == Kind::Compra && shell::cfg::isOn(hub_, shell::cfg::networkOption::compracalculavenda))
        screen_.CalcularPreco();
    // 1. A sale's taxes.
    db::Query& venda = Venda();
    if (kind == Kind::Venda && venda.isOpen() && !venda.isEmpty())
        fiscal::TaxRules(hub_).CalculaIcms(u"vendadet"_s, txt(venda, u"CLIENTE"_s), txt(venda, u"EMPRESA"_s),
                                         txt(venda, u"NUMERO"_s));
    // 7-10. The document's totals and the header post.
    recomputeTotals(d);
    // 12. A low margin is said.
    if (oneOf(kind, {Kind::Venda, Kind::VendaConsignada, Kind::Orcamento, Kind::Pedido, Kind::OS})
        && shell::cfg::isOn(hub_, shell::cfg::networkOption::vendaexibirmargemabaixo) && num(d, u"QTDE"_s) != 0)
        finance::CreditRules(hub_).ChecaMargemLucro(txt(d, u"CODIGO"_s), txt(venda, u"EMPRESA"_s),
                                              num(d, u"TOTAL"_s) / num(d, u"QTDE"_s));
    // A line whose batch has no validity date yet opens the batch panel on it.
    const QString batch = txt(d, u"LOTE"_s).trimmed();
    if (!batch.isEmpty() && !oneOf(kind, {Kind::PrePedido, Kind::Orcamento, Kind::OS, Kind::PedidoFornecedor})) {
        const QString company = txt(d, u"EMPRESA"_s).isEmpty() ? txt(venda, u"EMPRESA"_s) : txt(d, u"EMPRESA"_s);
        if (firstValue(hub_, u"select validade from validade where empresa="_s + db::quote(company) + u" and codigo="_s
                                 + db::quote(txt(d, u"CODIGO"_s)) + u" and lote="_s + db::quote(batch)
                                 + u" and validade>'1900-01-01' limit 1"_s)
                .isEmpty())
            screen_.BtValidadeClick();
    }
}

namespace {

void setHeaderTotals(db::Query& venda, const data::RowValues& set)
{
    for (auto it = set.begin(); it != set.end(); ++it) {
        if (it.value().isString())
            setIf(venda, it.key(), it.value().toString());
        else
            setIf(venda, it.key(), it.value().toDouble());
    }
}

// Puts the header's totals that a line's write stored into the header's row,
// with the dataset's own handlers kept out: nothing is checked, asked or
// written, the row only takes the values the database already holds.
void showStoredHeaderTotals(db::Query& venda, const data::RowValues& set)
{
    struct Detached {
        db::Query& v;
        std::function<void(db::Query&)> beforeEdit = std::exchange(v.events.beforeEdit, {});
        std::function<void(db::Query&)> afterEdit = std::exchange(v.events.afterEdit, {});
        std::function<void(db::Query&)> beforePost = std::exchange(v.events.beforePost, {});
        std::function<void(db::Query&)> afterPost = std::exchange(v.events.afterPost, {});
        std::function<std::uint64_t(db::Query&, const QString&)> writeRow =
            std::exchange(v.events.writeRow, [](db::Query&, const QString&) { return std::uint64_t(0); });
        ~Detached()
        {
            v.events.beforeEdit = std::move(beforeEdit);
            v.events.afterEdit = std::move(afterEdit);
            v.events.beforePost = std::move(beforePost);
            v.events.afterPost = std::move(afterPost);
            v.events.writeRow = std::move(writeRow);
        }
    } detached{venda};
    venda.edit();
    setHeaderTotals(venda, set);
    venda.post();
}

} // namespace

void TEstoqueArq::recomputeTotals(db::Query& d)
{
    db::Query& venda = Venda();
    const std::optional<data::RowValues> written = std::exchange(p_->writtenTotals, std::nullopt);
    if (!venda.isOpen() || venda.isEmpty())
        return;
    // The line's write stored the header's new totals with it: a header at
    // rest only shows them, with no post of its own (its checks, its
    // questions and its write are the user's header post's).
    if (written && venda.state() == db::DatasetState::Browse) {
        showStoredHeaderTotals(venda, *written);
        return;
    }
    db::Query lines(&hub_.ZivaraRede);
    if (!hub_.sql().OpenQueryRetrying(lines, hub_.ZivaraRede,
                                      lineTotalsSql(tableOf(d, state.TabelaDetalhe), txt(venda, u"NUMERO"_s),
                                                    txt(venda, u"EMPRESA"_s)),
                                      false))
        return;
    const data::RowValues set = headerTotals(lines);

    // The header is the program's to write: its change checks stay out of
    // the edit.
    if (venda.state() == db::DatasetState::Browse) {
        struct Detached {
            db::Query& v;
            std::function<void(db::Query&)> handler = std::exchange(v.events.beforeEdit, {});
            ~Detached() { v.events.beforeEdit = std::move(handler); }
        } detached{venda};
        venda.edit();
    }
    setHeaderTotals(venda, set);
    // Only the totals change: the header post that shows them re-costs no
    // purchase, each line having costed its own product once.
    const bool refreshing = std::exchange(p_->refreshingTotals, true);
    struct Restore {
        bool& flag;
        bool was;
        ~Restore() { flag = was; }
    } restore{p_->refreshingTotals, refreshing};
    venda.post();
}

data::RowValues TEstoqueArq::headerTotals(db::Query& lines)
{
    const db::Query& venda = Venda();
    const Kind kind = screen_.kind();
    const bool retained = shell::cfg::isOn(hub_, shell::cfg::networkOption::CalcularIcmsRetido);
    double total = 0, ipi = 0, quantity = 0, delivered = 0, itemDiscounts = 0;
    for (lines.first(); !lines.eof(); lines.next()) {
        const double t = num(lines, u"total"_s), vlipi = num(lines, u"vlipi"_s), mva = num(lines, u"mva"_s);
        const double st = num(lines, u"icmssubstituicao"_s), icms = num(lines, u"icms"_s), base = num(lines, u"reducaobase"_s);
        quantity += num(lines, u"Qtde"_s);
        delivered += num(lines, u"LucroPresumido"_s);
        itemDiscounts += num(lines, u"vldesconto"_s) * num(lines, u"Qtde"_s);
        ipi += vlipi;
        if (!purchaseKindOf(kind)) {
            double tax = 0;
            if (st > 0)
                tax = retained && mva > 0 ? st * ((t + vlipi) + (t + vlipi) * mva) / 100 - icms * (t - t * base / 100) / 100
                                          : st * (t + t * mva) / 100;
            total += t + tax + vlipi;
        } else if (retained && mva > 0) {
            const double own = base > 0 ? icms * (t - t * base / 100) / 100 : icms * t / 100;
            total += st * (t + vlipi) * (1 + mva) / 100 - own + t + vlipi;
        } else {
            total += t + vlipi + t * st / 100;
        }
    }
    remembered.SomaIpi = ipi;

    data::RowValues set;
    // 8. The commission less the discounts.
    const double discount = num(venda, u"DESCONTOTOTAL"_s) + itemDiscounts;
    double commission = num(venda, u"COMISSAO"_s);
    const double base = total - ipi;
    if (discount > 0 && shell::cfg::isOn(hub_, shell::cfg::networkOption::AbateDescontoComissao) && commission > 0 && base != 0) {
        const double share = discount * 100 / base;
        if (std::isfinite(share))
            commission -= commission * share / 100;
    }
    if (commission != num(venda, u"COMISSAO"_s) && venda.hasField(u"COMISSAO"_s))
        set.insert(u"COMISSAO"_s, commission);
    if (venda.hasField(u"VLCOMISSAO"_s) && std::isfinite(commission * base / 100)
        && num(venda, u"VLCOMISSAO"_s) != commission * base / 100)
        set.insert(u"VLCOMISSAO"_s, commission * base / 100);
    // 9. An expedition is complete when every line is delivered.
    if (kind == Kind::Expedicao && venda.hasField(u"SERIE"_s))
        set.insert(u"SERIE"_s, quantity == delivered ? u"OK"_s : QString());
    // 10.
    if (venda.hasField(u"TOTAL"_s))
        set.insert(u"TOTAL"_s, total + num(venda, u"ACRESCIMOTOTAL"_s) - num(venda, u"DESCONTOTOTAL"_s));
    return set;
}

} // namespace stock
