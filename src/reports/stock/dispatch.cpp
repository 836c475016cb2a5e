/*
 * Decides which report routines answer a title of the stock tab, given the checked models. A
 * single table holds the rows: routesFor picks the matching ones from it, and stockTitles draws
 * the list of titles from the same rows, so a title offered to the user has at least one row
 * behind it. Nothing is run here; a row carries the routine's name and its argument for the
 * caller. That name has to equal the one the routine is registered under, as registerDispatchLists
 * does for the dispatch and delivery lists.
 */
#include "reports/stock/dispatch.h"
#include <algorithm>

using namespace Qt::StringLiterals;

namespace reports::internal {

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid and later calls cost nothing.
const QList<TitleRoute>& stockRoutes()
{
    using M = Model;
    // A title may stand in several rows, one per model, and several titles may share a routine.
    // RelMovimentoProdutoCliente serves three titles and tells them apart by its argument:
    // "Cliente", "Vendedor Total" or "Vendedor Produto". A model without a row runs nothing: "Mapa
    // de Vendas" has no SuperSintetico row, so checking that model alone gives an empty result.
    // The order of rows with the same title is the order in which routesFor returns them.
    static const QList<TitleRoute> routes = {
        {{u"Relação de Expedição e Custódia"_s}, M::Sintetico, u"RelExpedicaoCustodiaSintetico"_s, {}},
        {{u"Relação de Expedição e Custódia"_s}, M::Analitico, u"RelCustodiaAnalitico"_s, {}},
        {{u"Relação de Expedição e Custódia"_s}, M::SuperSintetico, u"RelCustodiaSuperSintetico"_s, {}},
        {{u"Venda Estoque Externo"_s}, M::Any, u"RelEstoqueExterno"_s, {}},
        {{u"Relação de Produtos por Serial"_s}, M::Any, u"RelEstoqueSerial"_s, {}},
        {{u"Apuração de Tributos a Pagar"_s}, M::Any, u"RelApuracaoTributo"_s, {}},
        {{u"Última compra de Clientes"_s}, M::Any, u"RelClienteUltimaCompra"_s, {}},
        {{u"Apuração de Tributos por Nota Fiscal"_s}, M::Any, u"RelApuracaoTributoNotaFiscal"_s, {}},
        {{u"Apuração de Tributos por Cupom Fiscal"_s}, M::Any, u"RelApuracaoTributoCupomFiscal"_s, {}},
        {{u"Apuração de Tributos por Produto"_s}, M::Any, u"RelApuracaoTributoProduto"_s, {}},
        {{u"Clientes que estão com o produto acabando"_s}, M::Any, u"RelClienteUltimaCompraReposicao"_s, {}},
        {{u"Clientes que não estão Comprando X Vendedor"_s}, M::Any, u"RelClienteNaoCompraVendedor"_s, {}},
        {{u"Clientes que não estão Comprando"_s}, M::Any, u"RelClienteNaoCompra"_s, {}},
        {{u"Validade de Produtos"_s}, M::Any, u"RelValidadeProduto"_s, {}},
        {{u"Participação do Produto na Empresa"_s}, M::Any, u"RelParticipacaoProduto"_s, {}},
        {{u"Movimentação de Produtos"_s}, M::SuperSintetico, u"RelMovimentoProdutoSuperSintetico"_s, {}},
        {{u"Movimentação de Produtos"_s}, M::Analitico, u"RelMovimentoProdutoAnalitico"_s, {}},
        {{u"Movimentação por Cliente"_s}, M::Any, u"RelMovimentoProdutoCliente"_s, u"Cliente"_s},
        {{u"Movimentação por Fornecedor"_s}, M::Any, u"RelMovimentoFornecedor"_s, u"Fornecedor"_s},
        {{u"Movimentação por Grupo"_s}, M::Any, u"MovimentoGrupo"_s, {}},
        {{u"Fatura Cartão Fidelidade"_s}, M::Any, u"RelFaturaFidelidadeEstoque"_s, {}},
        {{u"Movimentação por Vendedor no Total"_s}, M::Any, u"RelMovimentoProdutoCliente"_s, u"Vendedor Total"_s},
        {{u"Vendedor em Função do Fornecedor"_s}, M::Any, u"RelVendedorFornecedor"_s, {}},
        {{u"Movimentação por Vendedor no Produto"_s}, M::Any, u"RelMovimentoProdutoCliente"_s, u"Vendedor Produto"_s},
        {{u"Movimentação de Produtos"_s}, M::Sintetico, u"RelMovimentoProdutoSintetico"_s, {}},
        {{u"Análise de Vendas entre Empresas"_s}, M::Any, u"RelVendaEntreEmpresa"_s, {}},
        {{u"Mapa de Vendas"_s}, M::Sintetico, u"RelMapaVendasSintetico"_s, {}},
        {{u"Mapa de Vendas"_s}, M::Analitico, u"RelMapaVendasAnalitico"_s, {}},
        {{u"Comparativo de Venda por Grupo"_s}, M::Analitico, u"RelComparativoGrupoAnalitico"_s, {}},
        {{u"Comparativo de Venda por Grupo"_s}, M::Sintetico, u"RelComparativoGrupoSintetico"_s, {}},
        {{u"Comparativo de Venda por Grupo"_s}, M::SuperSintetico, u"RelComparativoGrupoSuperSintetico"_s, {}},
        {{u"Movimentação Geral"_s}, M::Analitico, u"RelMovimentoGeralAnalitico"_s, {}},
        {{u"Movimentação Geral"_s}, M::Sintetico, u"RelMovimentoGeralSintetico"_s, {}},
        {{u"Movimentação sem Financeiro"_s}, M::Any, u"RelMovimentoSemFinanceiro"_s, {}},
        {{u"Movimentação Geral"_s}, M::SuperSintetico, u"RelMovimentoGeralSuperSintetico"_s, {}},
        {{u"Romaneio de Entrega"_s}, M::Any, u"RelRomaneioEntrega"_s, {}},
        {{u"Romaneio de Entrega por Bairro"_s}, M::Any, u"RelRomaneioEntregaBairro"_s, {}},
        {{u"Entrada de Produto Sintética"_s}, M::Any, u"RelEntradaSintetica"_s, {}},
        {{u"Margem de Lucro por Fornecedor"_s}, M::Any, u"RelLucroVendaFornecedor"_s, {}},
        {{u"Margem de Lucro por Cliente"_s}, M::Any, u"RelLucroVendaCliente"_s, {}},
        {{u"Lucro de Venda Analítico"_s, u"Lucro de Venda Sintético"_s}, M::Any, u"RelLucroVenda"_s, {}},
        {{u"Inventário Gerencial"_s, u"Inventário Fiscal"_s, u"Inventário Gerencial em Arquivo"_s,
          u"Inventário Fiscal em Arquivo"_s},
         M::Any, u"RelInventarioGerencial"_s, {}},
        {{u"Análise de Giro"_s}, M::Any, u"RelGiro"_s, {}},
        {{u"Projeção de Venda"_s}, M::Any, u"RelProjecaoVenda"_s, {}},
        {{u"Sugestão de Compra"_s}, M::Sintetico, u"RelSugestaoCompraSintetico"_s, {}},
        {{u"Sugestão de Compra"_s}, M::Analitico, u"RelSugestaoCompraAnalitico"_s, {}},
        {{u"Análise de Giro por Cliente"_s}, M::Any, u"RelGiroCliente"_s, {}},
        {{u"Vendas por Cidade"_s}, M::Any, u"RelVendaCidade"_s, {}},
        {{u"Produtos Mais e Menos Vendido"_s}, M::Any, u"RelMaisVendido"_s, {}},
        {{u"Curva ABC Cliente Percentual"_s}, M::Any, u"RelCurvaAbcClientePercentual"_s, {}},
        {{u"Curva ABC Cliente Valor"_s}, M::Any, u"RelCurvaAbcClienteValor"_s, {}},
        {{u"Curva ABCD Cliente Percentual"_s}, M::Any, u"RelCurvaAbcClientePercentual"_s, {}},
        {{u"Curva ABC Produto Percentual"_s}, M::Any, u"RelCurvaAbcProduto"_s, {}},
        {{u"Listagem Para Atualização de Preços"_s}, M::Any, u"RelListagemAtualizacao"_s, {}},
        {{u"Produtos sem Saída"_s}, M::Any, u"RelMovimentoProdutoSemSaida"_s, {}},
        {{u"Movimentação diária por produto"_s}, M::Any, u"RelMovimentoDiario"_s, {}},
        {{u"Lucro por Empresa"_s}, M::Sintetico, u"RelLucroEmpresaSintetico"_s, {}},
        {{u"Lucro por Empresa"_s}, M::Analitico, u"RelLucroEmpresaAnalitico"_s, {}},
    };
    return routes;
}

// Returns copies of the matching rows, so a caller may change them without touching the table. An
// unknown title, or one whose models are all unchecked, gives an empty list.
QList<TitleRoute> routesFor(const QString& title, const ModelChecks& checks)
{
    QList<TitleRoute> out;
    for (const TitleRoute& r : stockRoutes()) {
        // Titles are compared whole, with case and accents. "Clientes que não estão Comprando"
        // therefore does not catch the row ending in "X Vendedor", and the order of those two rows
        // does not matter.
        if (!r.titles.contains(title))
            continue;
        // A row with Model::Any needs no button at all. The checks are independent, so more than
        // one row can pass: "Movimentação Geral" with sintetico and analitico both set gives two
        // rows, the Analitico one first because it stands first in the table.
        const bool model = r.model == Model::Any || (r.model == Model::Sintetico && checks.sintetico)
                           || (r.model == Model::Analitico && checks.analitico)
                           || (r.model == Model::SuperSintetico && checks.superSintetico);
        if (model)
            out << r;
    }
    return out;
}

// Collects the titles from the routes themselves, so a new row shows up in the list without a
// second edit. A title with several models, such as "Movimentação de Produtos" with three rows, is
// listed once.
QStringList stockTitles()
{
    QStringList titles;
    for (const TitleRoute& r : stockRoutes())
        for (const QString& t : r.titles)
            if (!titles.contains(t))
                titles << t;
    // Comparing by the user's locale lets "Última compra de Clientes" sort among the titles with
    // U, where plain character codes would put it after Z. The sort touches this list alone; the
    // routes keep their table order.
    std::sort(titles.begin(), titles.end(), [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    return titles;
}

} // namespace reports::internal
