#include "stock/product/listings.h"
#include "platform/db/sqltext.h"
#include "printing/api/impgenerico02.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include <QHash>

namespace stock::internal {

using namespace Qt::StringLiterals;

namespace {

// A grouped listing: the product column that makes its blocks, whether a
// product without one is left out, and whether its blocks run in key
// order (the empty key first) or in the order the keys are met.
struct Grouping {
    const char* code;
    const char* keyColumn;
    bool skipEmpty;
    bool byKey;
};

const Grouping kGroupings[] = {
    {"Tipo 11", "GRUPO", true, false},     {"Tipo 12", "SUBGRUPO", false, true}, {"Tipo 22", "FORNECEDOR", true, true},
    {"Tipo 23", "GRUPO", true, false},     {"Tipo 24", "GRUPO", false, true},    {"Tipo 30", "GRUPO", true, false},
    {"Tipo 33", "SUBGRUPO", false, true},  {"Tipo 37", "SUBGRUPO", false, true},
};

// The sums of a block's totals row.
struct Block {
    double saldo = 0, averageCost = 0, sale = 0, cost = 0, weight = 0;
};

QString num(double v) { return db::sqlNumber(v); }

// The titles, the logo and the heading's field every grouped form shares.
void heading(printing::TImpGenerico02& form, const ListingContext& context)
{
    form.Imagem = context.logo;
    form.TituloSecundario = context.companyName;
    form.TituloTerciario = context.sortLine();
    form.MasterDb = u"Descricao"_s;
}

} // namespace

BuiltListing ProductListings::groupedListing(const QString& code, const ListingContext& context)
{
    const Grouping* g = nullptr;
    for (const Grouping& candidate : kGroupings)
        if (code == QLatin1String(candidate.code))
            g = &candidate;
    if (!g)
        return {};
    const bool supplier = code == u"Tipo 22"_s;
    const QString keyColumn = supplier ? u"CodigoFornecedor"_s : u"Grupo"_s;
    const int keyWidth = supplier ? 60 : 30;
    {
        StillList still(products_);
        hub_.sql().ClearWorkTable(u"Moviment"_s, u"Tmp"_s);
        hub_.sql().ClearWorkTable(u"MoviTot"_s, u"Tmp"_s);
        // The tax codes of "Tipo 30", read once: a code without its row
        // leaves the rate blank, never another product's.
        QHash<QString, QString> rates;
        if (code == u"Tipo 30"_s) {
            db::Query t(&hub_.ZivaraRede);
            if (hub_.sql().OpenQueryRetrying(t, hub_.ZivaraRede, u"select Codigo,Icms from tributo"_s, false))
                for (t.first(); !t.eof(); t.next())
                    rates.insert(t.textOf(u"CODIGO"_s), t.textOf(u"ICMS"_s));
        }
        QStringList keys;  // in the order they are met
        QHash<QString, Block> blocks;
        QList<QStringList> rows;
        const QStringList columns{keyColumn,         u"Codigo"_s,     u"Descricao"_s,  u"Unidade"_s,     u"Saldo"_s,
                                  u"PrecoVenda"_s,   u"PrecoCusto"_s, u"PrecoCustoMedio"_s, u"TotalVenda"_s, u"ValorSaida"_s,
                                  u"QtdeSaida"_s,    u"PrecoCompra"_s, u"Empresa"_s};
        if (setMaximum)
            setMaximum(products_.recordCount());
        const auto number = [this](const char* field) { return products_.fieldByName(QString::fromLatin1(field)).asFloat(); };
        for (products_.first(); !products_.eof(); products_.next()) {
            step(products_.recNo());
            const QString key = products_.textOf(QString::fromLatin1(g->keyColumn)).left(keyWidth);
            if (key.trimmed().isEmpty() && g->skipEmpty)
                continue;
            if (!blocks.contains(key))
                keys << key;
            Block& b = blocks[key];
            const double saldo = number("SALDO");
            const double sale = number("PRECOVENDA");
            const double cost = number("PRECOCUSTO");
            const double average = number("CUSTOMEDIO");
            b.saldo += saldo;
            b.averageCost += saldo * average;
            b.sale += saldo * sale;
            b.cost += saldo * cost;
            b.weight += number("PESO");
            QString rate;
            if (code == u"Tipo 30"_s) {
                rate = products_.textOf(u"ICMS"_s).trimmed();
                if (rate.isEmpty())
                    rate = rates.value(products_.textOf(u"TRIBUTARIA"_s));
            }
            // "Tipo 30" carries the promotion price in the average-cost
            // column and the rate in the purchase column.
            const bool taxes = code == u"Tipo 30"_s;
            const double inventory = code == u"Tipo 33"_s ? saldo * cost : saldo * sale;
            rows << QStringList{db::quote(key),
                                db::quote(products_.textOf(u"CODIGO"_s)),
                                db::quote(products_.textOf(u"DESCRICAO"_s).left(70)),
                                db::quote(products_.textOf(u"UNIDADE"_s).left(3)),
                                num(saldo),
                                num(sale),
                                num(cost),
                                num(taxes ? number("PRECOPROMOCAO") : average),
                                num(inventory),
                                num(number("PRECOREVENDA")),
                                num(number("PESO")),
                                rate.isEmpty() ? u"null"_s : num(QString(rate).replace(u',', u'.').toDouble()),
                                db::quote(taxes ? products_.textOf(u"TRIBUTARIA"_s).left(15) : QString())};
        }
        appendRows(u"moviment"_s, columns, rows);
        QList<QStringList> totals;
        for (const QString& key : std::as_const(keys)) {
            const Block& b = blocks.value(key);
            totals << QStringList{db::quote(key), num(b.saldo), num(b.averageCost), num(b.sale), num(b.cost), num(b.weight)};
        }
        appendRows(u"movitot"_s, {u"Descricao"_s, u"Saldo"_s, u"QtdeEntrada"_s, u"QtdeSaida"_s, u"SaldoHistorico"_s, u"Peso"_s},
                   totals);
    }
    hub_.sql().OpenQueryRetrying(MoviTot, hub_.Tmp,
                                 g->byKey ? u"select * from movitot order by descricao"_s : u"select * from movitot order by recno"_s,
                                 true);
    // Each block reads its products, by code; the key is bound as a value.
    const auto openBlock = [this, keyColumn](db::Query& master) {
        hub_.sql().OpenQueryRetrying(Moviment, hub_.Tmp,
                                     u"select * from moviment where "_s + keyColumn + u'=' + db::quote(master.textOf(u"DESCRICAO"_s))
                                         + u" order by codigo"_s,
                                     false);
    };
    const QString venda = context.captions.value(u"LbVenda"_s);
    BuiltListing built;
    if (code == u"Tipo 22"_s || code == u"Tipo 37"_s) {
        printing::TGenerico02 form(hub_);
        heading(form, context);
        using report::Align;
        using report::Format;
        if (code == u"Tipo 37"_s) {
            form.TituloPrincipal = u"Listagem por Sub Grupo com Peso"_s;
            form.MasterLabel = u"Sub Grupo"_s;
            form.Flow[0] = {u"Código"_s, u"Codigo"_s, 80};
            form.Flow[1] = {u"Descrição do Produto"_s, u"Descricao"_s, 330};
            form.Flow[2] = {u"Peso"_s, u"QtdeSaida"_s, 40, 0, Align::Right, Format::Number};
            form.Flow[3] = {context.captions.value(u"LbCusto"_s), u"PrecoCusto"_s, 70, 0, Align::Right, Format::Number};
            form.Flow[4] = {context.captions.value(u"LbRevenda"_s), u"ValorSaida"_s, 60, 0, Align::Right, Format::Number};
            form.Flow[5] = {venda, u"PrecoVenda"_s, 58, 0, Align::Right, Format::Number};
            form.Flow[6] = {u"Saldo"_s, u"Saldo"_s, 58, 0, Align::Right, Format::Number};
            // The block adds its products' unit weights, the end all of them.
            form.SomaParcial = u"QtdeSaida"_s;
            form.SomaParcialLeft = 390;
            form.SomaParcialWidth = 80;
            form.Somas = {{QString(), 0, u"QtdeSaida"_s, 390, 80}};
        } else {
            form.TituloPrincipal = u"Listagem por Fornecedor"_s;
            form.MasterLabel = u"Fornecedor"_s;
            form.Flow[0] = {u"Código"_s, u"Codigo"_s, 80};
            form.Flow[1] = {u"Descrição do Produto"_s, u"Descricao"_s, 330};
            form.Flow[2] = {u"Saldo"_s, u"Saldo"_s, 40, 0, Align::Right, Format::Number};
            form.Flow[3] = {u"Und"_s, u"Unidade"_s, 40};
            form.Flow[4] = {venda, u"PrecoVenda"_s, 70, 0, Align::Right, Format::Number};
            form.Flow[5] = {u"Preço Custo"_s, u"PrecoCusto"_s, 62, 0, Align::Right, Format::Number};
            form.Flow[6] = {u"Total "_s + context.currency, u"TotalVenda"_s, 62, 0, Align::Right, Format::Number};
            form.Somas = {{u"Qtde Itens:"_s, 30, u"Saldo"_s, 160, 90},
                          {u"Est.Valor Venda:"_s, 270, u"Saldo*PrecoVenda"_s, 350, 90},
                          {u"Est.Valor Custo:"_s, 510, u"Saldo*PrecoCustoMedio"_s, 590, 90}};
        }
        built.report = form.PrGenerico02(MoviTot, Moviment, openBlock);
        return built;
    }
    printing::TImpGenerico02 form(hub_);
    heading(form, context);
    using report::Align;
    using report::Format;
    const auto money = [](const QString& caption, const char* field, double left, double width) {
        return printing::DetailColumn{caption, QString::fromLatin1(field), width, left, Align::Right, Format::Number};
    };
    if (code == u"Tipo 11"_s || code == u"Tipo 12"_s || code == u"Tipo 33"_s) {
        const bool byGroup = code == u"Tipo 11"_s;
        form.TituloPrincipal = byGroup ? u"Listagem por Grupo com Custo"_s : u"Listagem por SubGrupo com Custo"_s;
        form.MasterLabel = byGroup ? u"Grupo"_s : u"SubGrupo"_s;
        if (!byGroup)
            form.MasterLeft = 100;
        form.Col[0] = {u"Código"_s, u"Codigo"_s, 80, 4};
        form.Col[1] = {u"Descrição do Produto"_s, u"Descricao"_s, 330, 82};
        form.Col[2] = money(u"Saldo"_s, "Saldo", 430, 40);
        form.Col[3] = money(venda, "PrecoVenda", 480, 70);
        form.Col[4] = money(u"Custo Médio"_s, "PrecoCustoMedio", 560, 60);
        form.Col[5] = money(context.currency + u" Custo"_s, "PrecoCusto", byGroup ? 630 : 628, 58);
        form.Col[6] = money(u"Inventário"_s, "TotalVenda", byGroup ? 695 : 692, byGroup ? 58 : 60);
        // The final totals: sums of the stock's values, the same in the three
        // listings whatever their inventory column shows.
        form.Somas = {{u"Qtde Itens:"_s, 350, u"Saldo"_s, 405, 40, 0, true},
                      {u"Est.Valor Venda:"_s, 450, u"Saldo*PrecoVenda"_s, 530, 70},
                      {u"Custo:"_s, 600, u"Saldo*PrecoCusto"_s, 640, 50},
                      {u"Est.Valor Custo Médio:"_s, 450, u"Saldo*PrecoCustoMedio"_s, 555, 50, 20},
                      {u"Lucro Bruto Previsto:"_s, 610, u"Saldo*PrecoVenda-Saldo*PrecoCustoMedio"_s, 705, 50, 20}};
    } else if (code == u"Tipo 30"_s) {
        form.TituloPrincipal = u"Lista de Preço preço por Grupo"_s;
        form.MasterLabel = u"Grupo:"_s;
        form.Col[0] = {u"Código"_s, u"Codigo"_s, 80, 4};
        form.Col[1] = {u"Descrição do Produto"_s, u"Descricao"_s, 300, 85};
        form.Col[2] = {u"Unidade"_s, u"Unidade"_s, 40, 389};
        form.Col[3] = money(context.captions.value(u"LbCusto"_s), "PrecoCusto", 435, 70);
        form.Col[4] = money(venda, "PrecoVenda", 510, 70);
        form.Col[5] = money(context.captions.value(u"LbPromocao"_s), "PrecoCustoMedio", 585, 70);
        form.Col[6] = money(u"%Aliq"_s, "PrecoCompra", 660, 30);
        form.Col[7] = {u"Cód Fis"_s, u"Empresa"_s, 40, 700};
    } else {
        form.TituloPrincipal = u"Lista de Preço por Grupo"_s;
        form.MasterLabel = u"Grupo:"_s;
        form.Col[0] = {u"Código"_s, u"Codigo"_s, 80, 4};
        form.Col[1] = {u"Descrição do Produto"_s, u"Descricao"_s, 540, 82};
        form.Col[2] = money(venda, "PrecoVenda", 650, 70);
        form.QuebraPagina = code == u"Tipo 23"_s;
    }
    built.report = form.PrImpGenerico(MoviTot, Moviment, openBlock);
    built.secondEngine = false;
    return built;
}

} // namespace stock::internal
