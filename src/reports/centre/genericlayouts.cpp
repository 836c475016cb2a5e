// The generic layouts by title: list layouts ("1N") and grouped layouts
// ("2N"), each the columns, totals and captions one report prints.
#include "platform/report/bandedreport.h"
#include "reports/centre/genericoutput.h"

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

using Slots = std::vector<std::pair<int, GenericSlot>>;

// Slots count from 1, like the numbers in the column lists, while the adjust functions index
// `columns` from 0: slot 5 is columns[4]. A total keeps pointing at its slot number, so moving a
// column means changing its total as well.
GenericTotal under(const QString& field, int slot, bool plain = false) { return {field, {}, slot, 0, 0, plain}; }
// Under a slot, `left` pixels from its heading and `wider` pixels wider.
GenericTotal shifted(const QString& field, int slot, double left, double wider) { return {field, {}, slot, left, wider, false}; }
// The field is left empty and the expression takes its place. It is meant for ratios, which have
// to be worked out from the sums and cannot be added up line by line.
GenericTotal expressionUnder(const QString& expression, int slot) { return {{}, expression, slot, 0, 0, false}; }

// Texts written into the sum labels pass through here, so that they carry the same two decimals
// and number format as the report's own figures.
QString money(double v) { return report::BandedReport::formatNumber(v, 2); }

// The cost heading of the profit reports, by the checked variant.
QString costHeading(const GenericContext& ctx)
{
    if (ctx.model == u"Analitico"_s)
        return u"Total Custo Médio"_s;
    if (ctx.model == u"SuperSintetico"_s)
        return u"Total Custo"_s;
    // Any other model ends here too, an empty one included, so the heading is never blank.
    return u"Total Compra"_s;
}

// The context may come without a sum function; the result is then 0. Callers that divide by such a
// sum test it first and leave the label alone, so a missing function costs a figure and not a
// division by zero.
double sumOf(const GenericContext& ctx, const QString& table, const QString& field, const QString& where = {})
{
    return ctx.sum ? ctx.sum(table, field, where) : 0.0;
}

// Σ lucro ÷ Σ totalvenda × 100 over `moviment`; nothing when the sale total is 0.
void profitShare(GenericSheet& s, const GenericContext& ctx)
{
    const double sale = sumOf(ctx, u"moviment"_s, u"totalvenda"_s);
    // A profit of 250 on sales of 1000 gives 25.00. The figure comes from the two sums, since
    // adding or averaging the lines' own percentages would ignore how much each line sold.
    if (sale != 0)
        s.sumLabels[1] = money(sumOf(ctx, u"moviment"_s, u"lucro"_s) / sale * 100);
}

// The company is put in front last and therefore stands first: "(Empresa=X) (Sub-Grupo=Y)
// caption". Blanks alone count as no filter.
QString prefixed(QString caption, const GenericContext& ctx)
{
    if (!ctx.subGrupo.trimmed().isEmpty())
        caption = u"(Sub-Grupo="_s + ctx.subGrupo + u") "_s + caption;
    if (!ctx.empresaComissao.trimmed().isEmpty())
        caption = u"(Empresa="_s + ctx.empresaComissao + u") "_s + caption;
    return caption;
}

// The caller picks which pair of dates is meant: the financial period for the commission by
// payment, the sales period for the commission by sale. The due date text comes from the context
// in both cases.
QString commissionPeriod(const QString& start, const QString& end, const GenericContext& ctx)
{
    return prefixed(u"Período de "_s + start + u" até "_s + end + u" - Data de Vencimento ="_s + ctx.vencimento, ctx);
}

// A date edit that shows only its separators holds no date.
bool filledDate(const QString& text) { return text.left(2).trimmed().toInt() > 0; }

// `subGroup` says whether the sub-group filter is named at all; the margin reports pass false and
// the commission by client payment passes true. As in prefixed(), the company ends up in front of
// the sub-group.
QString financialCaption(const GenericContext& ctx, bool subGroup)
{
    QString caption = u"(Financeiro de "_s + ctx.inicioFinanceiro + u" até "_s + ctx.fimFinanceiro
                      + u")(Data de Vencimento ="_s + ctx.vencimento + u")"_s;
    if (subGroup && !ctx.subGrupo.trimmed().isEmpty())
        caption = u"(Sub-Grupo="_s + ctx.subGrupo + u") "_s + caption;
    if (!ctx.empresaComissao.trimmed().isEmpty())
        caption = u"(Empresa="_s + ctx.empresaComissao + u") "_s + caption;
    // Only the start date decides whether the sales period is shown. Its first two characters must
    // read as a number above 0: "05/03/2024" gives 5 and is shown, "  /  /    " gives 0 and is
    // not.
    if (filledDate(ctx.inicioVendas))
        caption += u"(Vendas de "_s + ctx.inicioVendas + u" até "_s + ctx.fimVendas + u")"_s;
    return caption;
}

// It overwrites all three heading lines, so an adjust function that wants another third line has
// to set it after this call; set before, it would be lost to the filter caption.
void grouped(GenericSheet& s, const QString& title, const GenericContext& ctx)
{
    s.title = title;
    s.subtitle = ctx.companyName;
    s.third = ctx.filterCaption;
}

// Printed as a caption at the left edge of the group footer in the commission and margin reports,
// where the seller and the supervisor sign.
const QString kAceite = u"Aceite Vendedor____________Autorização Supervidor __________"_s;

// The helpers below cover layouts that differ in a heading, a title or a few widths; the rest are
// written out. Each layout may carry an adjust function for what depends on the run, such as
// captions with dates, a currency or a computed percentage. Those functions are stored and outlive
// this one, so they must capture by value whatever they need from here.
std::vector<GenericLayout> buildLayouts()
{
    const QString L = u"1N"_s, G = u"2N"_s;
    // Builds a list layout. `titles` may hold several report titles that share the same columns;
    // `caption` is the label of the first total, while further labels are set by `adjust`.
    const auto rule = [](int entry, const QString& code, QStringList titles, const QString& dataset, Slots columns,
                         std::vector<GenericTotal> totals = {}, const QString& caption = {},
                         std::function<void(GenericSheet&, const GenericContext&)> adjust = {}) {
        // The braces fill the fields by position. The three empty ones are the master dataset, its
        // label and its field, which a list does not have.
        GenericLayout l{entry, code, std::move(titles), dataset, {}, {}, {}, std::move(columns), std::move(totals),
                        caption, std::move(adjust)};
        return l;
    };
    // Builds a grouped layout: the master gives one heading per group, made of `label` and
    // `field`, and the detail gives the lines below it. Totals and caption stay empty here because
    // grouped reports set their footer in `adjust`.
    const auto group = [](int entry, const QString& title, const QString& master, const QString& detail,
                          const QString& label, const QString& field, Slots columns,
                          std::function<void(GenericSheet&, const GenericContext&)> adjust = {}) {
        // The detail dataset goes in before the master, the reverse of the parameter order;
        // swapped, the groups and their lines would trade places.
        GenericLayout l{entry, u"2N"_s, {title}, detail, master, label, field, std::move(columns), {}, {}, std::move(adjust)};
        return l;
    };
    const QString totalDots = u"Total...:"_s, totalColon = u"Total:"_s;
    // This helper and the two after it capture by reference, which holds because they are called
    // only while this function runs.
    const auto apuracao = [&](int entry) {
        return rule(entry, L, {u"Apuração de Tributos a Pagar"_s}, u"Moviment"_s,
                    {{1, {u"Data"_s, u"Data"_s, 100, u"C"_s}}, {2, {u"Código"_s, u"Codigo"_s, 100, u"C"_s}},
                     {3, {u"Descrição"_s, u"Descricao"_s, 400, {}}}, {4, {u"Valor"_s, u"ValorSaida"_s, 120, u"NR"_s}}},
                    {under(u"ValorSaida"_s, 4)}, totalDots);
    };
    // The second column reads `nf` whatever the heading says, so the invoice and the coupon report
    // differ only in title and heading; which number the field holds is decided where the work
    // table is filled.
    const auto tributos = [&](int entry, const QString& title, const QString& heading) {
        return rule(entry, L, {title}, u"Moviment"_s,
                    {{1, {u"Data"_s, u"Data"_s, 120, u"C"_s}}, {2, {heading, u"nf"_s, 120, u"C"_s}},
                     {3, {u"Valor Total"_s, u"totalvenda"_s, 120, u"NR"_s}}, {4, {u"Isento"_s, u"isento"_s, 120, u"NR"_s}},
                     {5, {u"Base Icms"_s, u"baseicms"_s, 120, u"NR"_s}}, {6, {u"Valor Icms"_s, u"icms"_s, 100, u"R"_s}}},
                    {under(u"totalvenda"_s, 3), under(u"isento"_s, 4), under(u"baseicms"_s, 5), under(u"icms"_s, 6)},
                    totalDots);
    };
    // The second column is given no heading, as it depends on the cost model of the run and is
    // filled in by the adjust function. `w2` and `w3` are the widths of the cost and the sale
    // columns.
    const auto lucroVenda = [&](int entry, const QString& title, const QString& heading, double w2, double w3) {
        return rule(entry, L, {title}, u"Moviment"_s,
                    {{1, {heading, u"descricao"_s, 400, {}}}, {2, {{}, u"TotalCompra"_s, w2, u"NR"_s}},
                     {3, {u"Total Venda"_s, u"TotalVenda"_s, w3, u"NR"_s}}, {4, {u"Lucro R$"_s, u"Lucro"_s, 60, u"NR"_s}},
                     {5, {u"Lucro %"_s, u"LucroPer"_s, 60, u"NR"_s}}},
                    {under(u"TotalCompra"_s, 2), under(u"TotalVenda"_s, 3), under(u"Lucro"_s, 4)}, totalDots,
                    [](GenericSheet& s, const GenericContext& ctx) {
                        // Index 1 is slot 2, the cost column left without a heading above.
                        s.columns[1].caption = costHeading(ctx);
                        // This fills the second sum label, which the next step places in slot 5.
                        // When the sale total is 0 the label's text stays as it was.
                        profitShare(s, ctx);
                        // The overall percentage under the lines' own.
                        s.sumLabelPlaces[1].slot = 5;
                    });
    };
    // Shows the three limits as typed, with percent signs: limits 10, 5 and 1 add "(A=10%) (B=5%)
    // (C=1%)" to the filter caption. It fits only the curves whose limits are percentages.
    const auto abcThird = [](GenericSheet& s, const GenericContext& ctx) {
        s.third = ctx.filterCaption + u" (A="_s + ctx.abcA + u"%) (B="_s + ctx.abcB + u"%) (C="_s + ctx.abcC + u"%)"_s;
    };
    // Two reports share this layout and differ in title and in the heading of the fifth column.
    // `title` is captured by value, since the stored function runs after this call has ended.
    const auto margem = [&](int entry, const QString& title, const QString& heading05) {
        return group(entry, title, u"TotAnali"_s, u"Analitic"_s, u"Funcioário(a):"_s, u"vendedor"_s,
                     {{1, {u"Documento"_s, u"documento"_s, 90, {}}}, {2, {u"N.Fiscal"_s, u"notafiscal"_s, 60, {}}},
                      {3, {u"Data"_s, u"datavencimento"_s, 50, u"C"_s}}, {4, {u"Referente"_s, u"referente"_s, 168, {}}},
                      {5, {heading05, u"corrigido"_s, 50, u"R"_s}}, {6, {u"Margem"_s, u"servicos"_s, 60, u"R"_s}},
                      {7, {u"% Pago"_s, u"Pago"_s, 50, u"R"_s}}, {8, {u"Res Margem"_s, u"totalpagar"_s, 70, u"R"_s}},
                      {9, {u"% Com"_s, u"comissaoservico"_s, 40, u"R"_s}}, {10, {u"Com R$"_s, u"apagar"_s, 60, u"R"_s}}},
                     [title](GenericSheet& s, const GenericContext& ctx) {
                         s.third.clear();
                         grouped(s, title, ctx);
                         // Replaces the filter caption that grouped() has just written, so it has
                         // to come after it. The sub-group is not named in these reports.
                         s.third = financialCaption(ctx, false);
                         // Each footer item gives a caption or a field, then its left edge and
                         // width. The last value of two items names `codigo` as the key that
                         // counts a document once: a sale of 1000 paid in two parts is on two
                         // lines but adds 1000, not 2000. The other two amounts belong to each
                         // payment and are summed over all lines.
                         s.footer = {{kAceite, {}, 1, 0, false}, {u"Totais"_s, {}, 350, 0, false},
                                     // A document's value and margin are on each of its payments.
                                     {{}, u"corrigido"_s, 410, 34, false, u"codigo"_s},
                                     {{}, u"servicos"_s, 480, 34, false, u"codigo"_s},
                                     {{}, u"totalpagar"_s, 565, 70, false}, {{}, u"apagar"_s, 710, 34, false}};
                     });
    };
    // `hooks` separates the two reports on overdue customers: with it come the scroll hooks, the
    // optional history line and a footer with totals; without it, just the headings and the lines.
    const auto inadimplencia = [&](int entry, const QString& title, const QString& label, Slots columns, bool hooks) {
        return group(entry, title, u"TotAnali"_s, u"Analitic"_s, label, u"vendedor"_s, std::move(columns),
                     [title, hooks](GenericSheet& s, const GenericContext& ctx) {
                         grouped(s, title, ctx);
                         s.scrollHooks = hooks;
                         // The report by city stops here and so gets neither history nor footer
                         // totals from this function.
                         if (!hooks)
                             return;
                         // The history is printed as an extra detail line, and only when the
                         // special options text asks for it.
                         if (ctx.especial.contains(u"Com Histórico"_s))
                             s.detailField = u"Historico"_s;
                         // Two totals per group: the amounts as they were due and the amounts
                         // corrected for the delay. Their positions are fixed in pixels and do not
                         // follow the columns, so a change of widths has to be matched here.
                         s.footer = {{u"Total Vend/Func:"_s, {}, 150, 0, false}, {{}, u"apagar"_s, 390, 50, false},
                                     {{}, u"corrigido"_s, 515, 34, false}};
                     });
    };

    std::vector<GenericLayout> t;
    // ---------------------------------------------------------------- lists
    t.push_back(rule(1, L, {u"Lucro por Empresa"_s}, u"MoviTot"_s,
                     {{1, {u"Empresa"_s, u"descricao"_s, 150, {}}}, {2, {u"Despesas"_s, u"valorsaida"_s, 150, u"NR"_s}},
                      {3, {u"Receitas"_s, u"valorentrada"_s, 150, u"NR"_s}}, {4, {u"Lucro R$"_s, u"saldo"_s, 150, u"NR"_s}}},
                     {under(u"ValorSaida"_s, 2), under(u"Valorentrada"_s, 3), under(u"saldo"_s, 4)}, totalDots));
    t.push_back(apuracao(2));
    t.push_back(apuracao(2));
    // The title here is the key by which the report is asked for; the readable one is put on the
    // sheet by the adjust function. Changing the key would break the match with the caller.
    t.push_back(rule(3, L, {u"EstoqueExterno"_s}, u"Moviment"_s,
                     {{1, {u"Empresa"_s, u"empresa"_s, 60, {}}}, {2, {u"N.Venda"_s, u"numero"_s, 80, {}}},
                      {3, {u"Data"_s, u"data"_s, 50, {}}}, {4, {u"Número Externo"_s, u"descricao"_s, 130, u"7"_s}},
                      {5, {u"Cliente"_s, u"nome"_s, 180, u"7"_s}}, {6, {u"Valor "_s, u"ValorEntrada"_s, 50, u"R"_s}},
                      {7, {u"Vendedor"_s, u"codigofornecedor"_s, 80, {}}}, {8, {u"F.Pagamento"_s, u"inscricaoestadual"_s, 70, {}}}},
                     {}, {}, [](GenericSheet& s, const GenericContext& ctx) {
                         s.title = u"Relatório de Venda de Estoque Externo"_s;
                         // Index 5 is slot 6. The currency comes with the run, which is why the
                         // heading in the list ends in a blank.
                         s.columns[5].caption = u"Valor "_s + ctx.moeda;
                     }));
    // A grouped layout further down has this same title. Only the code, "1N" here and "2N" there,
    // tells them apart, so a search needs both.
    t.push_back(rule(4, L, {u"Produtos sem Saída"_s}, u"MoviTot"_s,
                     {{1, {u"Código"_s, u"codigo"_s, 100, {}}}, {2, {u"Código Fabrica"_s, u"codigofornecedor"_s, 120, {}}},
                      // Each heading whole: the description gives the numbers its room.
                      {3, {u"Descrição"_s, u"descricao"_s, 280, {}}}, {4, {u"Saldo Estoque"_s, u"qtdeentrada"_s, 110, u"NR"_s}},
                      {5, {u"Valor Venda"_s, u"valorentrada"_s, 110, u"NR"_s}}},
                     {under(u"qtdeentrada"_s, 4), under(u"valorentrada"_s, 5)}, totalColon));
    // Only the movements are totalled. Balances carry over from day to day, so adding them means
    // nothing: 10 in stock plus 5 in and 3 out closes at 12, and the next day opens with those
    // same 12.
    t.push_back(rule(5, L, {u"Movimentação diária"_s}, u"MoviTot"_s,
                     {{1, {u"Data"_s, u"data"_s, 100, u"C"_s}}, {2, {u"Saldo Inicial"_s, u"peso"_s, 120, u"R"_s}},
                      {3, {u"Qtde Entradas"_s, u"qtdeentrada"_s, 120, u"R"_s}}, {4, {u"Qtde Saída"_s, u"qtdesaida"_s, 120, u"R"_s}},
                      {5, {u"Saldo Final"_s, u"saldo"_s, 120, u"R"_s}}},
                     {under(u"qtdeentrada"_s, 3), under(u"qtdesaida"_s, 4)}, totalColon));
    // Only the debits are totalled. The total is tied to no slot: with slot 0 the values 366 and
    // 80 place it directly, and it will not follow if the columns before it change width.
    t.push_back(rule(6, L, {u"Extrato de Limite por Cliente"_s}, u"ReceTmp"_s,
                     {{1, {u"Código"_s, u"numerodocumento"_s, 64, {}}}, {2, {u"Nome do Cliente"_s, u"cliente"_s, 240, {}}},
                      {3, {u"Limite"_s, u"valorreal"_s, 70, u"NR"_s}}, {4, {u"Débitos"_s, u"saidarealizada"_s, 70, u"NR"_s}},
                      {5, {u"Saldo"_s, u"saldodata"_s, 70, u"NR"_s}}, {6, {u"Tipo"_s, u"Formapagamento"_s, 70, {}}},
                      {7, {u"Observação"_s, u"historico"_s, 150, {}}}},
                     {{u"saidarealizada"_s, {}, 0, 366, 80, false}}, totalColon));
    // The payment form is read from CustoPrincipal. Headings, not field names, tell what a column
    // holds, because the work tables are reused by many reports.
    t.push_back(rule(7, L, {u"Resumo por Forma de Pagamento"_s}, u"TotPri"_s,
                     {{1, {u"Forma de Pagamento"_s, u"CustoPrincipal"_s, 300, {}}},
                      {2, {u"Valor Previsto R$"_s, u"ValorPrevisto"_s, 90, u"NR"_s}}, {3, {u"Valor Real R$"_s, u"ValorReal"_s, 80, u"NR"_s}}},
                     {under(u"ValorPrevisto"_s, 2), under(u"ValorReal"_s, 3)}, totalColon));
    // Balances in favour and against stand in two fields, saldodata and multa, and are totalled
    // apart, so that one employee's debt does not hide another's credit.
    t.push_back(rule(8, L, {u"Extrato Sintético por Funcionário"_s}, u"ReceTmp"_s,
                     // Every amount with its two decimals, each column as wide as a thousand is.
                     {{1, {u"Funcionário"_s, u"cliente"_s, 170, {}}}, {2, {u"Cargo"_s, u"formapagamento"_s, 70, {}}},
                      {3, {u"Salário"_s, u"valorreal"_s, 65, u"NR"_s}}, {4, {u"Comissão"_s, u"entradaprevista"_s, 60, u"NR"_s}},
                      {5, {u"Adiantamento"_s, u"saidaprevista"_s, 70, u"NR"_s}}, {6, {u"Débitos"_s, u"saidarealizada"_s, 60, u"NR"_s}},
                      {7, {u"Saldo (+)"_s, u"saldodata"_s, 65, u"NR"_s}}, {8, {u"Saldo (-)"_s, u"multa"_s, 65, u"NR"_s}},
                      {9, {u"Ajustar"_s, u"SaldoAcumulado"_s, 65, u"NR"_s}}},
                     {under(u"saldodata"_s, 7), under(u"multa"_s, 8)}, totalColon));
    // No totals and no caption: the list shows custody and stock per product, in units that differ
    // from line to line and could not be added.
    t.push_back(rule(9, L, {u"Relação de Custódia Super Sintética"_s}, u"Moviment"_s,
                     {{1, {u"Código"_s, u"Codigo"_s, 80, {}}}, {2, {u"Cód Fabrica"_s, u"CodigoFornecedor"_s, 130, u"7"_s}},
                      {3, {u"Descrição"_s, u"Descricao"_s, 270, u"7"_s}}, {4, {u"Unidade"_s, u"Unidade"_s, 50, u"7"_s}},
                      {5, {u"Custódia"_s, u"QtdeEntrada"_s, 90, u"NR7"_s}}, {6, {u"Saldo Estoque"_s, u"QtdeSaida"_s, 100, u"R7"_s}}}));
    // The title is a key without blanks, and the adjust function replaces it on the sheet with the
    // readable name.
    t.push_back(rule(10, L, {u"ExpedicaoCustodiaSintetica"_s}, u"Sangria"_s,
                     {{1, {u"venda"_s, u"Documento"_s, 60, {}}}, {2, {u"Documento"_s, u"Descricao"_s, 150, u"7"_s}},
                      {3, {u"Cliente"_s, u"Cliente"_s, 220, u"7"_s}}, {4, {u"Vendedor"_s, u"Vendedor"_s, 100, u"7"_s}},
                      {5, {u"Cupom"_s, u"CupomFiscal"_s, 40, u"7"_s}}, {6, {u"Nota Fiscal"_s, u"NotaFiscal"_s, 60, u"7"_s}},
                      {7, {u"Total"_s, u"Total"_s, 70, u"7"_s}}},
                     {}, {}, [](GenericSheet& s, const GenericContext&) { s.title = u"Relação de Expedição e Custódia"_s; }));
    // Both titles use the same columns. The averages and their percentage get no total, as they
    // cannot be added line by line.
    t.push_back(rule(11, L,
                     {u"Movimentação por Vendedor Total Super Sintética"_s, u"Movimentação por Vendedor Produto Super Sintética"_s},
                     u"MoviTot"_s,
                     {{1, {u"Vendedor"_s, u"Descricao"_s, 300, {}}}, {2, {u"Valor Total"_s, u"ValorSaida"_s, 90, u"NR"_s}},
                      {3, {u"Qtde"_s, u"QtdeEntrada"_s, 90, u"NR"_s}}, {4, {u"Média"_s, u"Saldo"_s, 90, u"NR"_s}},
                      {5, {u"Média Total %"_s, u"Minimo"_s, 90, u"NR"_s}}},
                     {under(u"ValorSaida"_s, 2), under(u"QtdeEntrada"_s, 3)}, totalDots,
                     [](GenericSheet& s, const GenericContext&) {
                         // The choice is made on the sheet's title, so that title must already be
                         // the requested one of the two when this runs. Index 2 is slot 3, the
                         // quantity.
                         if (s.title.contains(u"Produto"_s))
                             s.columns[2].caption = u"Qtde Diária"_s;
                     }));
    // The overall average is the total value over the total number of sales. Suppliers with 900 in
    // 3 sales and 100 in 2 give 1000/5 = 200, while the average of their averages, 300 and 50,
    // would be 175. Without sales it prints 0.
    t.push_back(rule(12, L, {u"Movimentação de Vendedor por Fornecedor"_s}, u"Moviment"_s,
                     {{1, {u"Fornecedor"_s, u"Descricao"_s, 300, {}}}, {2, {u"Valor Total"_s, u"ValorSaida"_s, 90, u"NR"_s}},
                      {3, {u"Qtde Vendas"_s, u"QtdeSaida"_s, 90, u"R"_s}}, {4, {u"Média"_s, u"Saldo"_s, 90, u"NR"_s}}},
                     {under(u"ValorSaida"_s, 2), under(u"QtdeSaida"_s, 3),
                      expressionUnder(u"if(Sum(QtdeSaida)>0,Sum(ValorSaida)/Sum(QtdeSaida),0)"_s, 4)},
                     totalDots));
    // One layout serves customers and suppliers. The name is read from Descricao in both, so only
    // the first heading has to change.
    t.push_back(rule(13, L, {u"Movimentação por Cliente Super Sintética"_s, u"Movimentação por Fornecedor Super Sintética"_s},
                     u"MoviTot"_s,
                     {{1, {u"Cliente"_s, u"Descricao"_s, 400, {}}}, {2, {u"Valor Total"_s, u"ValorSaida"_s, 90, u"NR"_s}},
                      {3, {u"Qtde"_s, u"QtdeEntrada"_s, 90, u"R"_s}}, {4, {u"Média"_s, u"Saldo"_s, 90, u"NR"_s}}},
                     {under(u"ValorSaida"_s, 2), under(u"QtdeEntrada"_s, 3)}, totalDots,
                     [](GenericSheet& s, const GenericContext& ctx) {
                         if (s.title.contains(u"Fornecedor"_s))
                             s.columns[0].caption = u"Fornecedor"_s;
                         // The overall average is worked out here and written as the second sum
                         // label, instead of an expression under the column. With a quantity of 0
                         // the label is left untouched.
                         const double qty = sumOf(ctx, u"movitot"_s, u"qtdeentrada"_s);
                         if (qty != 0)
                             s.sumLabels[1] = money(sumOf(ctx, u"movitot"_s, u"ValorSaida"_s) / qty);
                     }));
    // DiasAtraso carries the number of customers here and `corrigido` the percentage. The
    // percentage gets no total, as it is each indicator's share of the whole.
    t.push_back(rule(14, L, {u"Percentual de Clientes por Indicação"_s}, u"Analitic"_s,
                     {{1, {u"Indicador"_s, u"Vendedor"_s, 400, {}}}, {2, {u"Quantidade Clientes"_s, u"DiasAtraso"_s, 120, u"R"_s}},
                      {3, {u"Valor Agregado R$"_s, u"APagar"_s, 120, u"NR"_s}}, {4, {u"% Indicação"_s, u"corrigido"_s, 100, u"NR"_s}}},
                     {under(u"DiasAtraso"_s, 2), under(u"Apagar"_s, 3)}, totalDots));
    // Like the report before it but without the added value, since the potential customers are
    // only counted.
    t.push_back(rule(15, L, {u"Percentual de Clientes Potenciais por Indicação"_s}, u"Analitic"_s,
                     {{1, {u"Indicador"_s, u"Vendedor"_s, 400, {}}}, {2, {u"Quantidade Clientes"_s, u"DiasAtraso"_s, 120, u"R"_s}},
                      {3, {u"% Indicação"_s, u"corrigido"_s, 120, u"NR"_s}}},
                     {under(u"DiasAtraso"_s, 2)}, totalDots));
    // Both lines of `lucroVenda` reports read the name from the same field; what the rows stand
    // for is settled where the work table is filled.
    t.push_back(lucroVenda(16, u"Lucro de Venda por Fornecedor"_s, u"Fornecedor"_s, 80, 80));
    // The fourth heading is empty because it depends on the cost model; the adjust function fills
    // it in. The profit percentage has no sum of its own and is worked out there as well.
    t.push_back(rule(17, L, {u"Lucro de Venda Sintético"_s}, u"TotLucro"_s,
                     {{1, {u"Código"_s, u"codigo"_s, 70, {}}}, {2, {u"Produto"_s, u"descricao"_s, 260, {}}},
                      {3, {u"Qtde"_s, u"qtdeentrada"_s, 80, u"R"_s}}, {4, {{}, u"ValorEntrada"_s, 80, u"NR"_s}},
                      {5, {u"Total Venda"_s, u"ValorSaida"_s, 80, u"NR"_s}}, {6, {u"Lucro R$"_s, u"Lucro"_s, 60, u"NR"_s}},
                      {7, {u"Lucro %"_s, u"LucroPer"_s, 60, u"NR"_s}}},
                     {under(u"ValorEntrada"_s, 4), under(u"ValorSaida"_s, 5), under(u"lucro"_s, 6)}, totalDots,
                     [](GenericSheet& s, const GenericContext& ctx) {
                         s.columns[3].caption = costHeading(ctx);
                         // The sums are taken from TabelaTemp6 and not through the dataset name
                         // TotLucro used above, so both have to stand for the same rows for the
                         // percentage to agree with the columns.
                         const double sale = sumOf(ctx, u"TabelaTemp6"_s, u"valorsaida"_s);
                         const double cost = sumOf(ctx, u"TabelaTemp6"_s, u"ValorEntrada"_s);
                         // Method "A" gives the sale as a percentage of the cost, the other one
                         // the profit as a share of the sale. With a cost of 80 and a sale of 100,
                         // "A" shows 125% and the other 20%.
                         if (ctx.metodoPercentual == u"A"_s) {
                             // This test sits inside the "A" branch, so with no cost the label
                             // stays as it was and the other method is not tried in its place.
                             if (cost > 0)
                                 s.sumLabels[1] = money(sale / cost * 100) + u"%"_s;
                         } else if (sale > 0) {
                             s.sumLabels[1] = money((sale - cost) / sale * 100) + u"%"_s;
                         }
                         // Slot 7 is the "Lucro %" column, so the overall figure stands below the
                         // lines' own percentages.
                         s.sumLabelPlaces[1].slot = 7;
                     }));
    t.push_back(lucroVenda(18, u"Lucro de Venda por Cliente"_s, u"Cliente"_s, 100, 90));
    // Several fields hold something other than their name says: Historico the city and state,
    // Documento the district, Referente the activity. The query that fills the table has to agree
    // with these headings.
    t.push_back(rule(19, L, {u"Clientes que não estão Comprando"_s}, u"Analitic"_s,
                     {{1, {u"Cliente"_s, u"Cliente"_s, 200, {}}}, {2, {u"Cidade + Estado"_s, u"Historico"_s, 100, {}}},
                      {3, {u"Bairro"_s, u"Documento"_s, 80, {}}}, {4, {u"Contato"_s, u"Contato"_s, 70, {}}},
                      {5, {u"Telefone"_s, u"Fone"_s, 100, {}}}, {6, {u"Vendedor"_s, u"Vendedor"_s, 70, {}}},
                      {7, {u"Atividade"_s, u"Referente"_s, 70, {}}}}));
    // Two number fields are borrowed for days: `total` for the days since registration and `ipi`
    // for the days until the product runs out.
    t.push_back(rule(20, L, {u"Clientes que estão com o produto acabando"_s}, u"Ultima"_s,
                     {{1, {u"Cliente"_s, u"Cliente"_s, 200, {}}}, {2, {u"Telefone"_s, u"telefone"_s, 100, {}}},
                      {3, {u"Produto"_s, u"codigo"_s, 80, {}}}, {4, {u"Descrição"_s, u"descricao"_s, 150, u"A"_s}},
                      {5, {u"Dias Cadastro"_s, u"total"_s, 100, {}}}, {6, {u"Dias P/fim"_s, u"ipi"_s, 100, {}}}}));
    // The district is read from Placa here, while the list of customers who stopped buying reads
    // it from Documento; the two reports fill the same table differently and their layouts cannot
    // be exchanged.
    t.push_back(rule(21, L, {u"Última Compra de Cliente"_s}, u"Analitic"_s,
                     {{1, {u"Cliente"_s, u"Cliente"_s, 200, {}}}, {2, {u"Cidade + UF"_s, u"Historico"_s, 90, u"A"_s}},
                      {3, {u"Bairro"_s, u"Placa"_s, 80, {}}}, {4, {u"Contato"_s, u"Contato"_s, 70, {}}},
                      {5, {u"Telefone"_s, u"Fone"_s, 100, {}}}, {6, {u"Vendedor"_s, u"Vendedor"_s, 70, {}}},
                      {7, {u"Data + Documento"_s, u"Referente"_s, 110, {}}}}));
    // Borrowed fields again: Documento is the product code, Fornecedor its description, Data the
    // expiry date and Desconto the purchase price.
    t.push_back(rule(22, L, {u"Validade de Produtos"_s}, u"EntSint"_s,
                     {{1, {u"Código"_s, u"Documento"_s, 100, {}}}, {2, {u"Descrição"_s, u"Fornecedor"_s, 250, {}}},
                      {3, {u"Lote"_s, u"lote"_s, 70, {}}}, {4, {u"Número Série"_s, u"NumeroSerie"_s, 100, {}}},
                      {5, {u"Validade"_s, u"Data"_s, 50, u"C"_s}}, {6, {u"Qtde"_s, u"Total"_s, 50, u"R"_s}},
                      {7, {u"R$ Compra"_s, u"Desconto"_s, 60, u"R"_s}}}));
    // The quantity total is the only one here with the `plain` flag set; the value total keeps the
    // usual format.
    t.push_back(rule(23, L, {u"Movimentação de Produtos Super Sintética"_s}, u"Moviment"_s,
                     {{1, {u"Documento"_s, u"Documento"_s, 84, {}}}, {2, {u"Data"_s, u"Data"_s, 48, u"DC"_s}},
                      {3, {u"NF/Cupom"_s, u"NF"_s, 56, {}}}, {4, {u"Código"_s, u"codigo"_s, 60, {}}},
                      {5, {u"Descrição do Produto"_s, u"Descricao"_s, 144, u"A"_s}},
                      {6, {u"Cód Fábrica"_s, u"CodigoFornecedor"_s, 120, u"7"_s}}, {7, {u"Qtde"_s, u"QtdeSaida"_s, 40, u"R"_s}},
                      {8, {u"Und"_s, u"Unidade"_s, 34, u"C"_s}}, {9, {u"R$ Unitário"_s, u"PrecoVenda"_s, 60, u"R"_s}},
                      {10, {u"R$ Total"_s, u"TotalVenda"_s, 60, u"R"_s}}},
                     {under(u"QtdeSaida"_s, 7, true), under(u"TotalVenda"_s, 10)}, totalColon,
                     [](GenericSheet&, const GenericContext& ctx) {
                         // The function is optional, so it is tested before the call. The name
                         // passed must be the dataset of this layout.
                         if (ctx.reorder)
                             ctx.reorder(u"Moviment"_s);
                     }));
    // The title is a key again. The printed title is the commission type of the run, so the same
    // layout serves whatever type the context names.
    t.push_back(rule(24, L, {u"ComissaoSinteticoFinanceiro"_s}, u"TotAnali"_s,
                     {{1, {u"Funcionário (a) :"_s, u"Vendedor"_s, 324, {}}}, {2, {u"Total Venda R$"_s, u"Vendas"_s, 158, u"NR"_s}},
                      {3, {u"Comissão R$"_s, u"Apagar"_s, 162, u"NR"_s}}},
                     {under(u"Vendas"_s, 2), under(u"Apagar"_s, 3)}, totalDots,
                     [](GenericSheet& s, const GenericContext& ctx) {
                         s.title = ctx.tipoComissao;
                         // The commission on payments is bounded by the financial dates, so these
                         // go into the caption and not the sales dates.
                         s.third = commissionPeriod(ctx.inicioFinanceiro, ctx.fimFinanceiro, ctx);
                     }));
    // The counterpart of the layout above for commission on sales; it has a column and a total for
    // the discounts as well.
    t.push_back(rule(25, L, {u"ComissaoSinteticoVendas"_s}, u"TotAnali"_s,
                     {{1, {u"Funcionário (a) :"_s, u"Vendedor"_s, 324, {}}}, {2, {u"Total Venda R$"_s, u"Vendas"_s, 90, u"NR"_s}},
                      {3, {u"Descontos R$"_s, u"Desconto"_s, 90, u"NR"_s}}, {4, {u"Comissão R$"_s, u"Apagar"_s, 130, u"NR"_s}}},
                     {under(u"Vendas"_s, 2), under(u"Desconto"_s, 3), under(u"Apagar"_s, 4)}, totalDots,
                     [](GenericSheet& s, const GenericContext& ctx) {
                         s.title = u"Comissao Sintética"_s;
                         // Here the sales dates bound the report. Passing the financial ones would
                         // print a period that did not choose the rows.
                         s.third = commissionPeriod(ctx.inicioVendas, ctx.fimVendas, ctx);
                     }));
    // Only the bought and the sold quantities are totalled, both with the `plain` flag; the share
    // in `VN` and the balance are left without a total.
    t.push_back(rule(26, L, {u"Mapa de Vendas Analítico"_s}, u"Moviment"_s,
                     {{1, {u"Empresa"_s, u"Empresa"_s, 76, {}}}, {2, {u"Código"_s, u"Codigo"_s, 80, {}}},
                      {3, {u"Descrição do Produto"_s, u"Descricao"_s, 400, {}}}, {4, {u"Compra"_s, u"QtdeEntrada"_s, 40, u"NR"_s}},
                      {5, {u"venda"_s, u"QtdeSaida"_s, 40, u"NR"_s}}, {6, {u"% Tot"_s, u"VN"_s, 32, u"R"_s}},
                      {7, {u"Saldo"_s, u"Saldo"_s, 40, u"R"_s}}},
                     {under(u"QtdeEntrada"_s, 4, true), under(u"QtdeSaida"_s, 5, true)}, u"Total..:"_s,
                     [](GenericSheet&, const GenericContext& ctx) {
                         if (ctx.reorder)
                             ctx.reorder(u"Moviment"_s);
                     }));
    // The totals cover the two quantities alone; the two value columns are printed without one.
    // The few columns leave room for a larger type.
    t.push_back(rule(27, L, {u"Mapa de Vendas Sintético"_s}, u"Moviment"_s,
                     {{1, {u"Empresa"_s, u"Empresa"_s, 120, {}}}, {2, {u" Qtde Entrada"_s, u"QtdeEntrada"_s, 100, u"R"_s}},
                      {3, {u"Valor Entrada"_s, u"ValorEntrada"_s, 100, u"NR"_s}}, {4, {u"Qtde Venda"_s, u"QtdeSaida"_s, 100, u"NR"_s}},
                      {5, {u"Valor Venda"_s, u"ValorSaida"_s, 100, u"NR"_s}}},
                     {under(u"QtdeEntrada"_s, 2), under(u"QtdeSaida"_s, 4)}, u"Total..:"_s,
                     [](GenericSheet& s, const GenericContext&) { s.dataFontSize = 9; }));
    // Two columns carry the same heading "Valor R$": slot 7 is the expected amount and slot 10 the
    // paid one. Their totals are told apart by the labels "Total Previsto:", given as the layout's
    // caption, and "Total Real:", set as the second label. The expected total gets 50 pixels more
    // than its 60 pixel column.
    t.push_back(rule(28, L, {u"Relatório Financeiro Super-Sintético"_s}, u"ReceTmp"_s,
                     {{1, {u"Empresa"_s, u"Empresa"_s, 50, {}}}, {2, {u"Cliente / Fornecedor"_s, u"Cliente"_s, 130, {}}},
                      {3, {u"Chq/Ban/Agc"_s, u"NumeroDocumento"_s, 70, {}}}, {4, {u"Documento"_s, u"Documento"_s, 100, {}}},
                      {5, {u"Emissão"_s, u"DataDocumento"_s, 48, u"C"_s}}, {6, {u"Vencim."_s, u"DataVencimento"_s, 48, u"C"_s}},
                      {7, {u"Valor R$"_s, u"ValorPrevisto"_s, 60, u"R"_s}}, {8, {u"Forma Pagmento"_s, u"FormaPagamento"_s, 100, {}}},
                      {9, {u"Pagam."_s, u"DataPagamento"_s, 48, u"C"_s}}, {10, {u"Valor R$"_s, u"ValorReal"_s, 60, u"R"_s}}},
                     {shifted(u"ValorPrevisto"_s, 7, 0, 50), under(u"ValorReal"_s, 10)}, u"Total Previsto:"_s,
                     [](GenericSheet& s, const GenericContext&) { s.sumLabels[1] = u"Total Real:"_s; }));
    // Twelve columns leave little width, and sums are longer than the single values. The quantity
    // is 24 pixels wide, so its total starts 50 pixels earlier and is 50 wider: 74 pixels that end
    // at the same right edge. The value total works alike, starting 55 pixels earlier and 50
    // wider.
    t.push_back(rule(29, L, {u"Movimentação Geral de Produtos Super Sintética"_s}, u"Sangria"_s,
                     {{1, {u"Documento"_s, u"Documento"_s, 74, {}}}, {2, {u"N.Fiscal"_s, u"NotaFiscal"_s, 44, {}}},
                      {3, {u"Cliente / Fornecedor"_s, u"Cliente"_s, 110, u"A"_s}},
                      {4, {u"Descrição do Produto"_s, u"Descricao"_s, 158, u"A"_s}}, {5, {u"Qtde"_s, u"Qtde"_s, 24, u"R"_s}},
                      {6, {u"Und"_s, u"Unidade"_s, 24, u"R"_s}}, {7, {u"Vend/Func"_s, u"Vendedor"_s, 70, {}}},
                      {8, {u"Desc%"_s, u"Descontos"_s, 32, u"R"_s}}, {9, {u"Data"_s, u"Data"_s, 42, u"C"_s}},
                      {10, {u"Valor"_s, u"Total"_s, 46, u"R"_s}}, {11, {u"C.Méd"_s, u"CustoMedio"_s, 40, u"R"_s}},
                      {12, {u"Luc%"_s, u"Lucro"_s, 32, {}}}},
                     {shifted(u"Qtde"_s, 5, -50, 50), shifted(u"Total"_s, 10, -55, 50), under(u"CustoMedio"_s, 11)}, {},
                     [](GenericSheet& s, const GenericContext& ctx) {
                         if (ctx.reorder)
                             ctx.reorder(u"Sangria"_s);
                         s.dataFontSize = 7;
                         // The caption was left empty in the layout, as both labels are set and
                         // placed here: this one beside the totals in slot 4, the first one in
                         // slot 12 under the profit.
                         s.sumLabels[1] = u"Total...:"_s;
                         s.sumLabelPlaces[1].slot = 4;
                         s.sumLabelPlaces[0].slot = 12;
                         // The average profit is the sum of Lucro over the sum of
                         // TotalPagamentosPrevisto: 300 over 12 gives 25. There is no factor of
                         // 100, so the fields must be filled with that in mind.
                         const double base = sumOf(ctx, u"sangria"_s, u"TotalPagamentosPrevisto"_s);
                         // With a base of 0 the label is emptied, so nothing is printed under the
                         // profit column.
                         s.sumLabels[0] = base != 0 ? money(sumOf(ctx, u"sangria"_s, u"Lucro"_s) / base) : QString();
                     }));
    // Each overdue range is a field of its own, so a customer takes one line and the five totals
    // can be read side by side. The two phone numbers travel in the cost fields.
    t.push_back(rule(30, L, {u"Relatório Financeiro por Faixa de Data"_s}, u"ReceTmp"_s,
                     {{1, {u"Cliente"_s, u"Cliente"_s, 200, {}}}, {2, {u"Fone Com"_s, u"CustoPrincipal"_s, 60, {}}},
                      {3, {u"Fone Res"_s, u"CustoSecundario"_s, 60, {}}}, {4, {u"0 a 7 dias"_s, u"Ate7"_s, 80, u"NR"_s}},
                      {5, {u"8 a 15 dias"_s, u"de8a15"_s, 80, u"NR"_s}}, {6, {u"16 a 30 dias"_s, u"de16a30"_s, 80, u"NR"_s}},
                      {7, {u"Mais 30 dias"_s, u"maisde30"_s, 80, u"NR"_s}}, {8, {u"A Vencer"_s, u"AVencer"_s, 80, u"NR"_s}}},
                     {under(u"Ate7"_s, 4), under(u"de8a15"_s, 5), under(u"de16a30"_s, 6), under(u"maisde30"_s, 7),
                      under(u"avencer"_s, 8)},
                     totalDots));
    // The quantity sold is read from Saldo, a borrowed field; the ranking itself comes from the
    // order of the rows, not from this layout.
    t.push_back(rule(31, L, {u"Produtos Mais e Menos Vendido"_s}, u"Moviment"_s,
                     {{1, {u"Código"_s, u"Codigo"_s, 70, {}}}, {2, {u"Cód Fábrica"_s, u"CodigoFornecedor"_s, 80, {}}},
                      {3, {u"Descrição do Produto"_s, u"Descricao"_s, 370, {}}}, {4, {u"Qtde Vendida"_s, u"Saldo"_s, 96, u"R"_s}},
                      {5, {u"Total R$"_s, u"TotalVenda"_s, 58, u"NR"_s}}},
                     {under(u"Saldo"_s, 4), under(u"TotalVenda"_s, 5)}, totalDots,
                     [](GenericSheet& s, const GenericContext& ctx) {
                         // The note is appended, which keeps the filter caption already in the
                         // third line.
                         if (ctx.pesoEstoque)
                             s.third += u"(Função Peso/Litro)"_s;
                     }));
    // The district is in Vendedor, the payment form in Descricao and the remark in `serie`. There
    // are no totals; the first sum label is used as a line for the driver to fill in.
    t.push_back(rule(32, L, {u"Romaneio de Entrega por Bairro"_s}, u"Sangria"_s,
                     {{1, {u"Documento"_s, u"Documento"_s, 80, {}}}, {2, {u"N.Fiscal"_s, u"NotaFiscal"_s, 50, u"R"_s}},
                      {3, {u"Data"_s, u"Data"_s, 56, u"C"_s}}, {4, {u"Cliente"_s, u"Cliente"_s, 140, {}}},
                      {5, {u"Bairro"_s, u"Vendedor"_s, 150, {}}}, {6, {u"F.Pagamento"_s, u"Descricao"_s, 90, {}}},
                      {7, {u"Obs.:"_s, u"serie"_s, 60, {}}}},
                     {}, {}, [](GenericSheet& s, const GenericContext& ctx) {
                         s.dataFontSize = 7;
                         // With no total to stand beside, the label is placed by its own
                         // coordinates, wide enough for the whole line of blanks.
                         s.sumLabelPlaces[0] = {.left = 100, .width = 600, .top = 20};
                         // The number of customers is padded with zeros to four digits: 7 becomes
                         // 0007, and a longer number such as 12345 is printed whole.
                         s.sumLabels[0] = u"Qtde: "_s + QStringLiteral("%1").arg(ctx.deliveryCustomers, 4, 10, QLatin1Char('0'))
                                          + u"    Cancelada:__________  Entregue:___________   Retorno:____________ Pagamentos:__________"_s;
                     }));
    // The percentage total is worked out from the sums: sales of 150 on a cost of 100 give 150 -
    // 100 = 50. A cost of 0 gives 0 instead of a division by zero.
    t.push_back(rule(33, L, {u"Comparativo por Grupo Super Sintético"_s}, u"Moviment"_s,
                     {{1, {u"Grupo"_s, u"Grupo"_s, 150, {}}}, {2, {u"Quantidade"_s, u"QtdeSaida"_s, 120, u"R"_s}},
                      {3, {u"Preço Venda"_s, u"PrecoVenda"_s, 100, u"NR"_s}}, {4, {u"Preço Custo"_s, u"PrecoCusto"_s, 150, u"NR"_s}},
                      {5, {u"% Lucro"_s, u"TotalCustoMedio"_s, 100, u"NR"_s}}},
                     {under(u"PrecoVenda"_s, 3), under(u"PrecoCusto"_s, 4),
                      expressionUnder(u"IF(Sum(PrecoCusto)>0,(Sum(PrecoVenda)/Sum(PrecoCusto)*100)-100,0)"_s, 5)},
                     totalColon));
    t.push_back(tributos(34, u"Apuração de Tributos por Nota Fiscal"_s, u"Nota Fiscal"_s));
    t.push_back(tributos(35, u"Apuração de Tributos por Cupom Fiscal"_s, u"Cupom Fiscal"_s));
    // No columns, totals or caption: the layout only ties the key to a dataset and two titles. The
    // readable title is for the sheet, and `fileTitle` keeps the key as the name for the file.
    t.push_back(rule(36, L, {u"ArquivoInvGerencial"_s}, u"Inventario"_s, {}, {}, {},
                     [](GenericSheet& s, const GenericContext&) {
                         s.title = u"Inventário Gerencial de Estoque"_s;
                         s.fileTitle = u"ArquivoInvGerencial"_s;
                     }));
    // The same arrangement for the fiscal inventory; the two read the same dataset, so what
    // differs in the rows is decided when it is filled.
    t.push_back(rule(37, L, {u"ArquivoInvFiscal"_s}, u"Inventario"_s, {}, {}, {},
                     [](GenericSheet& s, const GenericContext&) {
                         s.title = u"Inventário Fiscal de Estoque"_s;
                         s.fileTitle = u"ArquivoInvFiscal"_s;
                     }));
    // The shares of quantity and of revenue, in Saldo and TotalCustoMedio, get no total, and
    // neither does the average price.
    t.push_back(rule(38, L, {u"Participação dos Produtos no Faturamento da Empresa"_s}, u"Moviment"_s,
                     {{1, {u"Código"_s, u"Codigo"_s, 80, {}}}, {2, {u"Descrição"_s, u"Descricao"_s, 250, {}}},
                      {3, {u"Qtde"_s, u"QtdeSaida"_s, 80, u"R"_s}}, {4, {u"% Qtde Total"_s, u"Saldo"_s, 70, u"R"_s}},
                      {5, {u"R$ Total"_s, u"TotalVenda"_s, 80, u"NR"_s}}, {6, {u"R$ Médio"_s, u"PrecoCustoMedio"_s, 50, u"R"_s}},
                      {7, {u"% Fat"_s, u"TotalCustoMedio"_s, 70, u"R"_s}}},
                     {under(u"QtdeSaida"_s, 3), under(u"TotalVenda"_s, 5)}, totalDots));
    // The fields match what fillProductAbc() writes: the description in Cliente, the class by
    // quantity in NotaFiscal and the class by value in Documento. Swapping the last two would
    // exchange the ratings without any error.
    t.push_back(rule(39, L, {u"Curva ABC de Produtos"_s}, u"Sangria"_s,
                     {{1, {u"Descrição do Produto"_s, u"Cliente"_s, 378, {}}}, {2, {u"Qtde"_s, u"Qtde"_s, 78, u"R"_s}},
                      {3, {u"Total R$"_s, u"Total"_s, 82, u"NR"_s}}, {4, {u"(ABC) Qtde"_s, u"NotaFiscal"_s, 66, u"C"_s}},
                      {5, {u"(ABC) Valor"_s, u"Documento"_s, 76, u"C"_s}}},
                     {under(u"Qtde"_s, 2), under(u"Total"_s, 3)}, totalDots, abcThird));
    // Descontos holds the number of documents, as fillCustomerAbc() counts them, and `documento`
    // holds the class. The ABCD variant uses this layout too; its D rows have neither count nor
    // total.
    t.push_back(rule(40, L, {u"Curva ABC de Clientes Percentual"_s}, u"Sangria"_s,
                     {{1, {u"Cliente"_s, u"Cliente"_s, 378, {}}}, {2, {u"Qtde Vendas"_s, u"Descontos"_s, 78, u"NR"_s}},
                      {3, {u"Total R$"_s, u"Total"_s, 82, u"NR"_s}}, {4, {u"Classificação"_s, u"documento"_s, 120, u"C"_s}}},
                     {under(u"Descontos"_s, 2), under(u"Total"_s, 3)}, totalDots, abcThird));
    // The limits are amounts in this curve, so it writes its own third line: the percent signs of
    // the shared caption would be wrong here.
    t.push_back(rule(41, L, {u"Curva ABC de Clientes Valor"_s}, u"Sangria"_s,
                     {{1, {u"Cliente"_s, u"Cliente"_s, 378, {}}}, {2, {u"Qtde Vendas"_s, u"Descontos"_s, 78, u"R"_s}},
                      {3, {u"Total R$"_s, u"Total"_s, 82, u"NR"_s}}, {4, {u"Tipo"_s, u"documento"_s, 166, u"C"_s}}},
                     {under(u"Descontos"_s, 2), under(u"Total"_s, 3)}, totalDots,
                     [](GenericSheet& s, const GenericContext& ctx) {
                         s.third = ctx.filterCaption + u" (A>="_s + ctx.abcA + u") (B entre "_s + ctx.abcC + u" e "_s
                                   + ctx.abcA + u") (C<="_s + ctx.abcC + u")"_s;
                     }));
    // The total covers the documents' values; the discounts are listed without being totalled.
    t.push_back(rule(42, L, {u"Entrada de Estoque Sintética"_s}, u"EntSint"_s,
                     {{1, {u"Documento"_s, u"documento"_s, 90, {}}}, {2, {u"Data"_s, u"Data"_s, 44, u"C"_s}},
                      {3, {u"Nota Fiscal"_s, u"NF"_s, 58, {}}}, {4, {u"Desconto R$"_s, u"Desconto"_s, 64, u"NR"_s}},
                      {5, {u"Tipo"_s, u"destinatario"_s, 94, {}}}, {6, {u"Fornecedor"_s, u"Fornecedor"_s, 270, {}}},
                      {7, {u"Total R$"_s, u"Total"_s, 70, u"R"_s}}},
                     {under(u"Total"_s, 7)}, totalDots));
    // The two phone numbers are in the cost fields, and the expected and real values stand for
    // what is to be received and what has been.
    t.push_back(rule(43, L, {u"Relatório por Cliente"_s}, u"ReceTmp"_s,
                     {{1, {u"Cliente"_s, u"Cliente"_s, 280, u"A"_s}}, {2, {u"Código"_s, u"codigo"_s, 70, {}}},
                      {3, {u"Fone Comercial"_s, u"CustoPrincipal"_s, 136, {}}}, {4, {u"Fone Residêncial"_s, u"CustoSecundario"_s, 150, {}}},
                      {5, {u"A Receber"_s, u"ValorPrevisto"_s, 80, u"NR"_s}}, {6, {u"Recebido"_s, u"ValorReal"_s, 72, u"R"_s}}},
                     {under(u"ValorPrevisto"_s, 5), under(u"ValorReal"_s, 6)}, totalDots));
    // The supplier's name is in the field Cliente, and the same two values now mean what is to be
    // paid and what was paid.
    t.push_back(rule(44, L, {u"Relatório por Fornecedor"_s}, u"ReceTmp"_s,
                     {{1, {u"Fornecedor"_s, u"Cliente"_s, 270, {}}}, {2, {u"Fone Comercial"_s, u"CustoPrincipal"_s, 120, {}}},
                      {3, {u"Fone Residêncial"_s, u"CustoSecundario"_s, 138, {}}},
                      {4, {u"Previsto a Pagar"_s, u"ValorPrevisto"_s, 120, u"NR"_s}}, {5, {u"Real Pago"_s, u"ValorReal"_s, 80, u"NR"_s}}},
                     {under(u"ValorPrevisto"_s, 4), under(u"ValorReal"_s, 5)}, totalDots));
    // The full form has ten columns and four totals. A style option turns it into a narrower list
    // that ends with the cost, which the adjust function does by changing the sheet and not the
    // layout.
    t.push_back(rule(45, L, {u"Inventário Gerencial de Estoque"_s}, u"Inventario"_s,
                     {{1, {u"Código"_s, u"Codigo"_s, 66, {}}}, {2, {u"Código Fábrica"_s, u"CodigoFornecedor"_s, 76, {}}},
                      {3, {u"Descrição do Produto"_s, u"Descricao"_s, 146, {}}}, {4, {u"Und"_s, u"Unidade"_s, 26, {}}},
                      {5, {u"Saldo"_s, u"Saldo"_s, 48, u"R"_s}}, {6, {u"R$ Custo"_s, u"PrecoCusto"_s, 50, u"R"_s}},
                      {7, {u"Tot Custo R$"_s, u"TotalCusto"_s, 66, u"R"_s}}, {8, {u"Tot Compra R$"_s, u"TotalCompra"_s, 72, u"NR"_s}},
                      {9, {u"Tot Custo Méd"_s, u"TotalCustoMedio"_s, 72, u"R"_s}}, {10, {u"Total Venda"_s, u"TotalVenda"_s, 66, u"R"_s}}},
                     {under(u"TotalCusto"_s, 7), under(u"TotalCompra"_s, 8), under(u"TotalCustoMedio"_s, 9),
                      under(u"TotalVenda"_s, 10)},
                     totalDots, [](GenericSheet& s, const GenericContext& ctx) {
                         // The reordering comes before the style test, so that both forms of the
                         // report get it.
                         if (ctx.reorder)
                             ctx.reorder(u"Inventario"_s);
                         // From here on only the form without sale totals is handled; the full one
                         // keeps its ten columns.
                         if (!ctx.estilo.contains(u"Sem Total de venda"_s))
                             return;
                         // New widths for the first seven columns, which take up the room the last
                         // three leave: 734 pixels in place of 478, most of the gain going to the
                         // description.
                         const double widths[] = {100, 100, 300, 26, 48, 60, 100};
                         for (int i = 0; i < 7; ++i)
                             s.columns[size_t(i)].width = widths[i];
                         // Indexes 7 to 9 are slots 8 to 10: purchase, average cost and sale. They
                         // are emptied and not erased, so the numbering of the slots stays as it
                         // was.
                         for (size_t i = 7; i < 10; ++i)
                             s.columns[i] = {};
                         // The list of totals is replaced as a whole, because the old one still
                         // points at the three emptied columns.
                         s.totals = {under(u"TotalCusto"_s, 7)};
                     }));
    // The total under slot 10 sums `custofrete` and not the column's own PrecoVenda: adding up
    // unit prices would say nothing, so another field has to carry each product's sale value.
    t.push_back(rule(46, L, {u"Análise de Giro Analítica"_s}, u"EstoqueTmp"_s,
                     {{1, {u"Código"_s, u"Codigo"_s, 50, {}}}, {2, {u"Descrição"_s, u"Descricao"_s, 210, {}}},
                      {3, {u"Und"_s, u"unidade"_s, 30, {}}}, {4, {u"Código Fábrica"_s, u"CodigoFornecedor"_s, 80, {}}},
                      {5, {u"Fornecedor"_s, u"fornecedor"_s, 60, {}}}, {6, {u"Rotatividade"_s, u"CustoMedio"_s, 60, u"R"_s}},
                      {7, {u"Saldo"_s, u"Saldo"_s, 50, u"R"_s}}, {8, {u"Média"_s, u"peso"_s, 50, u"R"_s}},
                      {9, {u"Ult.Custo"_s, u"PrecoCusto"_s, 50, u"R"_s}}, {10, {u"R$ Venda"_s, u"PrecoVenda"_s, 50, u"R"_s}}},
                     {under(u"Saldo"_s, 7), under(u"custofrete"_s, 10)}, {},
                     [](GenericSheet& s, const GenericContext& ctx) {
                         // The count function is optional and the label shows 0 items without it.
                         // Both labels are set here, as the layout has no caption.
                         s.sumLabels[0] = u"Total Itens..:  "_s + QString::number(ctx.rowCount ? ctx.rowCount(u"EstoqueTmp"_s) : 0);
                         s.sumLabels[1] = u"Total Venda..:"_s;
                         // The labels are tied to the totals and not to a column: the first stands
                         // before total 0, the stock balance, with a gap of 50 pixels, and the
                         // second before total 1, the sale value.
                         s.sumLabelPlaces[0] = {.beforeTotal = 0, .gap = 50, .width = 120};
                         s.sumLabelPlaces[1] = {.beforeTotal = 1, .width = 100};
                     }));
    // The expiry date is read from `grupo` and the serial number from `codigoFornecedor`, so the
    // query has to put them there.
    t.push_back(rule(47, L, {u"Produtos por Serial"_s}, u"Moviment"_s,
                     {{1, {u"Código"_s, u"codigo"_s, 70, {}}}, {2, {u"Validade"_s, u"grupo"_s, 50, u"C"_s}},
                      {3, {u"Descrição"_s, u"descricao"_s, 200, u"A"_s}}, {4, {u"Série"_s, u"codigoFornecedor"_s, 90, {}}},
                      {5, {u"Documento"_s, u"documento"_s, 90, {}}}, {6, {u"Data"_s, u"data"_s, 60, u"C"_s}},
                      {7, {u"N.Fiscal"_s, u"nf"_s, 40, {}}}, {8, {u"Qtde"_s, u"qtdeentrada"_s, 40, u"R"_s}},
                      {9, {u"R$ Compra"_s, u"valorentrada"_s, 70, u"R"_s}}},
                     {under(u"qtdeentrada"_s, 8), under(u"valorentrada"_s, 9)}, totalDots));

    // ---------------------------------------------------------------- grouped lists
    t.push_back(group(48, u"Lucro por Empresa Analítico"_s, u"TotAnali"_s, u"Analitic"_s, u"Empresa :"_s, u"vendedor"_s,
                      {{1, {u"Documento"_s, u"documento"_s, 76, {}}}, {2, {u"Histórico"_s, u"historico"_s, 530, {}}},
                       {3, {u"Data Pag"_s, u"datapagamento"_s, 60, u"C"_s}}, {4, {u"Valor"_s, u"pago"_s, 60, u"R"_s}}},
                      [](GenericSheet& s, const GenericContext& ctx) {
                          // The title is written again because this function is given only the
                          // sheet and the context; it must stay equal to the layout's title.
                          grouped(s, u"Lucro por Empresa Analítico"_s, ctx);
                          // Captions and amounts are separate items. The first two amounts start
                          // at the same left edge as their captions, and the third 50 pixels after
                          // its own. `vendas` and `comissao` are not among the columns: here they
                          // carry the receipts and the balance.
                          s.footer = {{u"Despesas:"_s, {}, 250, 0, false}, {{}, u"pago"_s, 250, 120, true},
                                      {u"Receitas:"_s, {}, 400, 0, false}, {{}, u"vendas"_s, 400, 120, true},
                                      {u"Saldo = "_s, {}, 550, 0, false}, {{}, u"comissao"_s, 600, 120, true}};
                      }));
    // The lines are grouped by product code, and the tax situation of each sale is read from
    // `natureza`.
    t.push_back(group(49, u"Tributação por Produto"_s, u"MoviTot"_s, u"Moviment"_s, u"Produto :"_s, u"codigo"_s,
                      {{1, {u"Descrição"_s, u"descricao"_s, 300, {}}}, {2, {u"Número"_s, u"numero"_s, 100, {}}},
                       {3, {u"Data Venda"_s, u"data"_s, 100, u"C"_s}}, {4, {u"Valor"_s, u"valorsaida"_s, 100, u"R"_s}},
                       {5, {u"Sit. Tributária"_s, u"natureza"_s, 100, u"C"_s}}},
                      [](GenericSheet& s, const GenericContext& ctx) {
                          grouped(s, u"Tributação por Produto"_s, ctx);
                          s.footer = {{u"Total"_s, {}, 300, 0, false}, {{}, u"ValorSaida"_s, 350, 120, true}};
                      }));
    // Grouped by seller, with `hooks` on: this is the report that offers the history line and
    // prints totals for each group.
    t.push_back(inadimplencia(50, u"Inadimplência de Cliente por Vendedor / Funcionário"_s, u"Vend/Func (a) :"_s,
                              {{1, {u"Nome Cliente"_s, u"Cliente"_s, 140, {}}}, {2, {u"Emissão"_s, u"Data"_s, 44, u"C"_s}},
                               {3, {u"Documento"_s, u"Documento"_s, 80, {}}}, {4, {u"Forma Pag"_s, u"Referente"_s, 80, {}}},
                               {5, {u"Vencim"_s, u"DataVencimento"_s, 40, u"C"_s}}, {6, {u"Valor R$"_s, u"Apagar"_s, 50, u"R"_s}},
                               {7, {u"Atraso"_s, u"DiasAtraso"_s, 34, u"R"_s}}, {8, {u"Corrigido"_s, u"Corrigido"_s, 56, u"R"_s}},
                               {9, {u"Contato"_s, u"Contato"_s, 90, {}}}, {10, {u"Telefone Com"_s, u"Fone"_s, 90, {}}}},
                              true));
    // The group field is `vendedor` here as well, although the report is by city, so the city has
    // to be put in that field. With `hooks` off there are no footer totals.
    t.push_back(inadimplencia(51, u"Inadimplência por Cidade"_s, u"Vendedor"_s,
                              {{1, {u"Nome Cliente"_s, u"Cliente"_s, 120, {}}}, {2, {u"Emissão"_s, u"Data"_s, 46, u"C"_s}},
                               {3, {u"Documento"_s, u"Documento"_s, 90, {}}}, {4, {u"Forma Pag"_s, u"Referente"_s, 80, {}}},
                               {5, {u"Vence"_s, u"DataVencimento"_s, 40, u"C"_s}}, {6, {u"Valor R$"_s, u"Apagar"_s, 50, u"R"_s}},
                               {7, {u"Atraso"_s, u"DiasAtraso"_s, 40, u"R"_s}}, {8, {u"Corrigido"_s, u"Corrigido"_s, 56, u"R"_s}},
                               {9, {u"Contato"_s, u"Contato"_s, 100, {}}}, {10, {u"Telefone Comerc."_s, u"Fone"_s, 120, {}}}},
                              false));
    // The order number is read from `placa`. The base of the commission is what the customers
    // paid, not what was sold.
    t.push_back(group(52, u"Comissão Analítica Baseado no Pagamento dos Clientes"_s, u"TotAnali"_s, u"Analitic"_s,
                      u"Funcioário(a):"_s, u"vendedor"_s,
                      {{1, {u"Documento"_s, u"documento"_s, 90, {}}}, {2, {u"N.Fiscal"_s, u"notafiscal"_s, 60, {}}},
                       {3, {u"Cupom"_s, u"cupomfiscal"_s, 38, {}}}, {4, {u"Pedido"_s, u"placa"_s, 80, {}}},
                       {5, {u"Data"_s, u"datavencimento"_s, 50, u"C"_s}}, {6, {u"Referente"_s, u"referente"_s, 168, {}}},
                       {7, {u"Total"_s, u"Pago"_s, 70, u"R"_s}}, {8, {u"Desc"_s, u"desconto"_s, 46, u"R"_s}},
                       {9, {u"% Com"_s, u"comissao"_s, 40, u"R"_s}}, {10, {u"Com R$"_s, u"apagar"_s, 60, u"R"_s}}},
                      [](GenericSheet& s, const GenericContext& ctx) {
                          grouped(s, u"Comissão Analítica Baseado no Pagamento dos Clientes"_s, ctx);
                          // Unlike in the margin reports, the sub-group is named, and the caption
                          // replaces the one written by grouped().
                          s.third = financialCaption(ctx, true);
                          // Two totals, the paid amounts and the commission, at fixed positions;
                          // the percentage between them has none.
                          s.footer = {{kAceite, {}, 1, 0, false}, {u"Totais"_s, {}, 350, 0, false},
                                      {{}, u"pago"_s, 550, 34, false}, {{}, u"apagar"_s, 710, 34, false}};
                      }));
    // The two margin reports differ in title and in the fifth heading alone, so a change in the
    // helper reaches both.
    t.push_back(margem(53, u"Lucratividade da Ordem de Produção"_s, u"Valor OP"_s));
    t.push_back(margem(54, u"Pagamento do Cliente e Margem de Lucro das Vendas"_s, u"Valor"_s));
    // The detailed form of the list with the same title; it is reached by the code "2N".
    t.push_back(group(55, u"Produtos sem Saída"_s, u"MoviTot"_s, u"Moviment"_s, u"Código:"_s, u"codigo"_s,
                      {{1, {u"Documento"_s, u"documento"_s, 100, u"8"_s}}, {2, {u"Data"_s, u"data"_s, 80, u"C8"_s}},
                       {3, {u"Código Fabrica"_s, u"codigofornecedor"_s, 130, u"8"_s}}, {4, {u"Unidade"_s, u"unidade"_s, 50, u"C8"_s}},
                       {5, {u"Quantidade"_s, u"saldo"_s, 120, u"R8"_s}}, {6, {u"Total"_s, u"totalvenda"_s, 130, u"R8"_s}}},
                      [](GenericSheet& s, const GenericContext& ctx) {
                          grouped(s, u"Produtos sem Saída"_s, ctx);
                          // The group heading shows the code and then the description as a
                          // complement, with a label of its own.
                          s.masterComplementLabel = u"Descrição:"_s;
                          s.masterComplement = u"descricao"_s;
                          s.shading = false;
                          // With this flag off a group's footer does not close the page, so short
                          // groups can follow one another on it.
                          s.footerEndsPage = false;
                          s.footer = {{u"Totais"_s, {}, 350, 0, false}, {{}, u"saldo"_s, 550, 34, false},
                                      {{}, u"totalvenda"_s, 710, 34, false}};
                          // This grouped report also has totals for the whole run. With slot 0
                          // they are placed directly, at 550 and 710, the same left edges as the
                          // two group totals above, and 80 pixels wide to hold larger sums.
                          s.totals = {{u"Saldo"_s, {}, 0, 550, 80, false}, {u"totalvenda"_s, {}, 0, 710, 80, false}};
                          // All four labels are assigned at once; the last two are emptied because
                          // there are only two totals.
                          s.sumLabels = {u"Total Qtde:"_s, u"Total Valor:"_s, {}, {}};
                      }));
    // Products and services each have their amount, rate and commission, so there are thirteen
    // narrow columns. The sum of the two commissions is no column and appears only in the footer.
    t.push_back(group(56, u"Comissão Analítica"_s, u"TotAnali"_s, u"Analitic"_s, u"Funcioário(a):"_s, u"vendedor"_s,
                      {{1, {u"Documento"_s, u"documento"_s, 70, {}}}, {2, {u"N.Fiscal"_s, u"notafiscal"_s, 40, {}}},
                       {3, {u"Cupom"_s, u"cupomfiscal"_s, 38, {}}}, {4, {u"Pedido"_s, u"placa"_s, 50, {}}},
                       {5, {u"Data"_s, u"datavencimento"_s, 34, u"C"_s}}, {6, {u"Referente"_s, u"referente"_s, 140, {}}},
                       {7, {u"Produtos"_s, u"Pago"_s, 48, u"R"_s}}, {8, {u"Desc"_s, u"desconto"_s, 46, u"R"_s}},
                       {9, {u"% Com"_s, u"comissao"_s, 36, u"R"_s}}, {10, {u"Com R$"_s, u"apagar"_s, 44, u"R"_s}},
                       {11, {u"Serviços"_s, u"servicos"_s, 50, u"R"_s}}, {12, {u"% Com"_s, u"comissaoservico"_s, 40, u"R"_s}},
                       {13, {u"Com R$"_s, u"apagarservico"_s, 50, u"R"_s}}},
                      [](GenericSheet& s, const GenericContext& ctx) {
                          // The footer needs `totalpagar`, which is worked out in the work table
                          // here; without the function the table is left as it was filled.
                          if (ctx.execTmp) {
                              // The nulls have to go first: in SQL a null plus a number is null,
                              // so an employee's commission of 50 without services would otherwise
                              // lose its total.
                              ctx.execTmp(u"update analitic set apagarservico=0 where apagarservico is null"_s);
                              ctx.execTmp(u"update analitic set apagar=0 where apagar is null"_s);
                              // It runs last, when both parts are known to hold a number: 50 for
                              // products and 20 for services give 70.
                              ctx.execTmp(u"update analitic set totalpagar=apagarservico+apagar"_s);
                          }
                          grouped(s, u"Comissão Analítica"_s, ctx);
                          // This commission is counted on sales, so the caption shows the sales
                          // period; it has to follow grouped(), which writes the same line.
                          s.third = commissionPeriod(ctx.inicioVendas, ctx.fimVendas, ctx);
                          // On request the customer is printed as an extra line of each detail, as
                          // the thirteen columns leave no room for it.
                          if (ctx.clienteAnalitico)
                              s.detailField = u"cliente"_s;
                          // The five amounts are spaced by hand at 410, 480, 550, 620 and 690, so
                          // a new one means moving its neighbours.
                          s.footer = {{kAceite, {}, 1, 0, false},       {u"Totais"_s, {}, 350, 0, false},
                                      {{}, u"pago"_s, 410, 48, false},        {{}, u"apagar"_s, 480, 44, false},
                                      {{}, u"servicos"_s, 550, 50, false},    {{}, u"apagarservico"_s, 620, 50, false},
                                      {{}, u"TotalPagar"_s, 690, 50, false}};
                      }));
    // The master is the table of costs and the detail the receipts; the card number is read from
    // CustoSecundario.
    t.push_back(group(57, u"Forma de Pagamento Analítica"_s, u"Custos"_s, u"ReceTmp"_s, u"Forma Pagamento:"_s,
                      u"principalsecundario"_s,
                      {{1, {u"Emissão"_s, u"DataDocumento"_s, 60, u"C"_s}}, {2, {u"Documento"_s, u"Documento"_s, 120, {}}},
                       {3, {u"Cliente"_s, u"cliente"_s, 250, {}}}, {4, {u"Número Cartão"_s, u"CustoSecundario"_s, 100, {}}},
                       {5, {u"R$ Bruto"_s, u"valorprevisto"_s, 80, u"R"_s}}, {6, {u"R$ Liquido"_s, u"ValorReal"_s, 80, u"R"_s}}},
                      [](GenericSheet& s, const GenericContext& ctx) {
                          grouped(s, u"Forma de Pagamento Analítica"_s, ctx);
                          s.scrollHooks = false;
                          // The group's net amount follows the payment form in the heading,
                          // without a label of its own.
                          s.masterComplement = u"valorreal"_s;
                          // The four columns before the gross amount take 60 + 120 + 250 + 100 =
                          // 530 pixels, where its total starts. A change in those widths has to be
                          // repeated here.
                          s.footer = {{u"Total:"_s, {}, 440, 0, false}, {{}, u"ValorPrevisto"_s, 530, 80, false},
                                      {{}, u"ValorReal"_s, 618, 80, false}};
                      }));
    // Advances and credits come from the expected and the real value of the receipts table, with
    // one group for each employee.
    t.push_back(group(58, u"Extrato Analítico por Funcionário"_s, u"Custos"_s, u"ReceTmp"_s, u"Funcionário"_s,
                      u"principalsecundario"_s,
                      {{1, {u"Emissão"_s, u"DataDocumento"_s, 60, u"C"_s}}, {2, {u"Documento"_s, u"Documento"_s, 85, {}}},
                       {3, {u"Vencimento"_s, u"DataVencimento"_s, 66, u"C"_s}}, {4, {u"Adiantamento"_s, u"ValorPrevisto"_s, 100, u"R"_s}},
                       {5, {u"Créditos"_s, u"ValorReal"_s, 100, u"R"_s}}},
                      [](GenericSheet& s, const GenericContext& ctx) {
                          grouped(s, u"Extrato Analítico por Funcionário"_s, ctx);
                          s.scrollHooks = false;
                          // The salary is printed in the group heading, from the master's
                          // `valorreal`; the detail has a field of that name too, used there for
                          // the credits.
                          s.masterComplementLabel = u"Salário:"_s;
                          s.masterComplement = u"valorreal"_s;
                          s.detailField = u"Historico"_s;
                          // Each employee starts on a new page, so a statement can be handed over
                          // without showing another's figures.
                          s.groupPageBreak = true;
                          // The footer reads fields that are not columns: the sums of advances and
                          // credits, and in `multa` the amount left to receive.
                          s.footer = {{{}, u"SaidaRealizada"_s, 220, 100, false}, {{}, u"EntradaRealizada"_s, 335, 100, false},
                                      {u"A Receber:"_s, {}, 480, 0, false}, {{}, u"multa"_s, 520, 150, false}};
                          // The overall total adds only the employees with something to receive:
                          // with 300, -50 and 120 it shows 420 and not 370. It is put into the
                          // label as text, because the condition cannot be given to an ordinary
                          // total.
                          s.sumLabels = {u"Total: "_s + money(sumOf(ctx, u"TabelaTemp1"_s, u"multa"_s, u"multa>0"_s)), {}, {}, {}};
                      }));
    return t;
}

} // namespace

// The table is built at the first call and then shared by all callers, so the reference stays
// valid while the program runs. What depends on a run must go into the sheet handed to the adjust
// function, never into the layout.
const std::vector<GenericLayout>& genericLayouts()
{
    // A local static is initialised once even when several threads make the first call together.
    static const std::vector<GenericLayout> layouts = buildLayouts();
    return layouts;
}

} // namespace reports::internal
