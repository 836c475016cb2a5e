/*
 * Builds printable listings of the register's products from fixed tables of texts, columns and
 * totals. A listing text's first seven characters are its code, and build uses them to choose
 * between the analytic, monthly count, grouped and column builders. A column listing is read from
 * its table entry into a print form, fed either straight from the product query or from rows first
 * copied into a scratch table, and the finished report then has its totals moved under their
 * columns. The scratch tables are shared between listings, so each fill clears its table before
 * writing. The fills move the product query's cursor, so the builders that call them hold a
 * StillList for the whole run.
 */
#include "stock/product/listings.h"
#include "platform/db/sqltext.h"
#include "printing/printing_api.h"
#include "printing/api/registerforms.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include <QRegularExpression>

namespace stock::internal {

using namespace Qt::StringLiterals;

namespace {

// The list texts; "{LbVenda}" and the like stand for the captions.
const char* const kCatalogue[] = {
    "Tipo 01 ( Listagem Analítica com os Principais Campos do Estoque )",
    "Tipo 02 ( Código + Cód Fab + Descrição + Und + {LbCusto} + {LbVenda} + {LbRevenda} + Margem % )",
    "Tipo 03 ( Código + Cód Fab + Descrição + Und + Saldo + Peso + Peso x Qtde )",
    "Tipo 04 ( Grupo + Código + Cód Fab + Descrição + Espaço para Colocar saldo da Contagem )",
    "Tipo 05 ( Código + Cód Fab + Descrição + Und + Saldo + Estoque Mínimo + {LbVenda} + {LbPromocaoRevenda} )",
    "Tipo 06 ( Código + Cód Fab + Descrição + Und + Saldo + {LbCusto} + Custo Médio + Custo Médio x Saldo )",
    "Tipo 07 ( Código + Cód Fab + Descrição + {LbExtra1} + Und + Grupo + {LbVenda} )",
    "Tipo 08 ( Código + Cód Fab + Descrição + {LbPromocao} + {LbVenda} + Saldo + {LbExtra1} + {LbExtra2} + {LbExtra3} )",
    "Tipo 09 ( Código + Cód Fab + Descrição + {LbExtra1} + {LbExtra2} + {LbExtra3} + Localização + Und + Saldo + {LbVenda} )",
    "Tipo 10 ( Código + Cód Fab + Descrição + Und + Saldo + Estoque Mínimo + {LbRevenda} + {LbPromocaoRevenda} )",
    "Tipo 11 [Quebra por Grupo] ( Código + Descrição + Saldo + {LbVenda} + {LbCustoMedio} + {LbCusto} + Inventário )",
    "Tipo 12 [Quebra por Sub Grupo] ( Código + Descrição + Saldo + {LbVenda} + {LbCustoMedio} + {LbCusto} + Inventário )",
    "Tipo 13 ( Código + Cód Fab + Descrição + Und + {LbVenda} + {LbPromocao} + {LbRevenda} + {LbPromocaoRevenda} )",
    "Tipo 14 ( Código + Cód Fab + Descrição + Grupo + Sub Grupo + {LbExtra1} + {LbVenda} )",
    "Tipo 15 ( Código + Cód Fab + Descrição + Sub Grupo + {LbExtra1} + {LbVenda} )",
    "Tipo 16 ( Código + Cód Fab + Descrição + Grupo + Sub Grupo + {LbExtra1} + {LbPromocao} )",
    "Tipo 17 ( Código + Cód Fab + Descrição + Sub Grupo + {LbExtra1} + {LbPromocao} )",
    "Tipo 18 ( Código + Cód Fab + Descrição + Grupo + Sub Grupo + {LbExtra1} + {LbRevenda} )",
    "Tipo 19 ( Código + Cód Fab + Descrição + Sub Grupo + {LbExtra1} + {LbRevenda} )",
    "Tipo 20 ( Código + Cód Fab + Descrição + Grupo + Sub Grupo + {LbExtra1} + {LbPromocaoRevenda} )",
    "Tipo 21 ( Código + Cód Fab + Descrição + Sub Grupo + {LbExtra1} + {LbPromocaoRevenda} )",
    "Tipo 22 [Quebra por Fornecedor] ( Código + Descrição + Saldo + Unidade + {LbCusto} + {LbVenda} )",
    "Tipo 23 [Quebra de Página por Grupo] ( Código + Descrição + {LbVenda} )",
    "Tipo 24 [por Grupo] ( Código + Descrição + {LbVenda} )",
    "Tipo 25 ( Código + Descrição + Aliquota + % Icms +{LbVenda} )",
    "Tipo 26 ( Código + Cód Fab + Descrição + Und + Saldo )",
    "Tipo 27 ( Código + Descrição + {LbVenda} + {LbRevenda} + {LbCusto} + {LbCustoMedio} )",
    "Tipo 28 ( Listagem Para Contagem de Estoque Mensal )",
    "Tipo 29 ( Código + Descrição + Aliquota + % Icms + Código Fiscal )",
    "Tipo 30 [por Grupo] ( Código + Descrição + Und {LbCusto}  {LbVenda} {LbPromocao} % Icms + Cod Fiscal )",
    "Tipo 31 (Código + Descrição + Preço Compra + Seriais Disponiveis)",
    "Tipo 32 ( Código + Cód Fab + Descrição + Und + Saldo + {LbCompra} + {LbCusto} + {LbVenda} )",
    "Tipo 33 [Quebra por Sub Grupo] ( Código + Descrição + Saldo + {LbVenda} + {LbCustoMedio} + {LbCusto} + {LbCusto} * Saldo )",
    "Tipo 34 ( Código + Descrição + Fornecedor + {LbExtra1} + Unidade + {LbVenda} )",
    "Tipo 35 ( Código + Descrição + {LbExtra1} + {LbExtra2} + {LbExtra3} + Saldo + {LbVenda} )",
    "Tipo 36 ( Código + Descrição + Fornecedor + {LbExtra1} + Unidade + Saldo + {LbCusto} + {LbVenda} )",
    "Tipo 37 [Quebra por Sub Grupo] ( Código + Descrição + Peso + {LbCusto} {LbVenda} + {LbRevenda} + Saldo )",
    "Tipo 38 ( Código + Cód Fab + Descrição + Saldo + Estoque Mínimo + {LbCompra} {LbExtra1} )",
    "Tipo 39 ( Código + Cód Fab + Descrição + Und + Saldo + {LbCompra} + {LbCusto} + {LbVenda} % Lucro )",
};

// Replaces the first slot found and searches again from the start, because each replacement shifts
// the positions after it. A name with no entry in the captions becomes empty text, so "+ {LbVenda}
// +" turns into "+  +".
QString withCaptions(const char* text, const QHash<QString, QString>& captions)
{
    // Matches only names that begin with Lb; other text in braces stays as it is. Being static,
    // the pattern is compiled once.
    static const QRegularExpression slot(u"\\{(Lb[A-Za-z0-9]+)\\}"_s);
    QString out = QString::fromUtf8(text);
    QRegularExpressionMatch m;
    while ((m = slot.match(out)).hasMatch())
        out.replace(m.capturedStart(), m.capturedLength(), captions.value(m.captured(1)));
    return out;
}

// A column listing: its title, the table of its rows ("" the product list)
// and its slots, "slot|caption|width|field or =expression|flags" joined by
// ";". A caption "{LbVenda}" is the label's, "$ Custo" the currency's and
// the text. Flags: G grows, R right, C centre, N a number.
struct ColumnListing {
    // Compared whole with the seven-character code that build cuts out, so it must be exactly
    // "Tipo" plus a space and two digits.
    const char* code;
    const char* title;
    // Also decides which fill runs in columnListing: "moviment" takes the count or the tax rows,
    // "vendadet" the serial rows.
    const char* rows;
    // Slots count from 1 and may leave gaps: "Tipo 02" goes from 7 to 9. The order of the entries
    // is the printing order. One more flag, F, sets the font size to 10.
    const char* columns;
};

// Example: "5|$ Custo|60|PrecoCusto|R" fills slot 5 with a right-aligned PrecoCusto, 60 units or
// 15.875 mm wide, headed by the currency and " Custo". Listings over a work table name that
// table's columns, which may hold something else than their name says: in "Tipo 25" TotalVenda
// carries the Icms rate.
const ColumnListing kColumnListings[] = {
    {"Tipo 02", "Margem de Lucro por Produto", "",
     "1|Código|70|Codigo;2|Cód Fábrica|90|CodigoFornecedor;3|Descrição do Produto|274|Descricao|G;4|Und|30|Unidade;"
     "5|$ Custo|60|PrecoCusto|R;6|{LbVenda}|70|PrecoVenda|R;7|{LbRevenda}|70|PrecoRevenda|R;"
     "9|Margem %|54|=if(PrecoCusto>0,((PrecoVenda/PrecoCusto)-1)*100,0)|RN"},
    {"Tipo 03", "Listagem de Peso x Saldo", "",
     "1|Código|80|Codigo;2|Cód Fábrica|90|CodigoFornecedor;3|Descrição do Produto|300|Descricao|G;4|Und|36|Unidade;"
     "5|Saldo|50|Saldo|R;6|MIN-SLD|50|=minimo-saldo|R;7|Peso x Qtde|60|=Peso*Saldo|R;8|Peso|44|Peso|R"},
    {"Tipo 04", "Lista de Estoque para Contagem", "moviment",
     "1|Grupo|70|Grupo;2|Código|80|Codigo;3|Código Fab|100|CodigoFornecedor;4|Descrição do Produto|380|Descricao|G;"
     "5|Saldo Contagem|90|Documento"},
    {"Tipo 05", "Listagem Sintética de Estoque", "",
     "1|Código|70|Codigo;2|Cód Fábrica|80|CodigoFornecedor;3|Descrição do Produto|286|Descricao|G;4|Und|36|Unidade;"
     "5|Saldo|60|Saldo|R;6|Mínimo|54|Minimo|R;7|{LbVenda}|64|PrecoVenda|R;8|{LbPromocao}|66|PrecoPromocao|NR"},
    {"Tipo 06", "Listagem de Produtos por Preço de Custo", "",
     "1|Código|70|Codigo;2|Cód Fábrica|90|CodigoFornecedor;3|Descrição do Produto|290|Descricao|G;4|Und|32|Unidade;"
     "5|Saldo|46|Saldo|R;6|$ Custo|60|PrecoCusto|R;7|Custo Méd|60|CustoMedio|R;9|C.méd x Saldo|70|=CustoMedio*Saldo|RN"},
    {"Tipo 07", "Tabela de Preço", "",
     "1|Código|70|Codigo;2|Cód Fábrica|90|CodigoFornecedor;3|Descrição do Produto|240|Descricao|G;"
     "4|{LbExtra1}|70|EstoqueExtra1;5|Und|36|Unidade;6|Grupo|144|Grupo;7|{LbVenda}|70|PrecoVenda|R"},
    {"Tipo 08", "Tabela de Preço com Promoção", "",
     "1|Código|60|Codigo;2|Cód Fábrica|80|CodigoFornecedor;3|Descrição|220|Descricao|G;"
     "4|{LbPromocao}|70|PrecoPromocao|NRF;5|{LbVenda}|70|PrecoVenda|RF;6|Saldo|40|Saldo|RF;7|{LbExtra1}|56|EstoqueExtra1;"
     "8|{LbExtra2}|56|EstoqueExtra2;9|{LbExtra3}|56|EstoqueExtra3"},
    {"Tipo 09", "Tabela de Preço", "",
     "1|Código|60|Codigo;2|Cód Fábrica|78|CodigoFornecedor;3|Descrição|194|Descricao|G;4|{LbExtra1}|60|EstoqueExtra1;"
     "5|{LbExtra2}|58|EstoqueExtra2;6|{LbExtra3}|58|EstoqueExtra3;7|Local|60|Localizacao;8|Und|30|Unidade;"
     "9|Saldo|56|Saldo|R;10|{LbVenda}|55|PrecoVenda|R"},
    {"Tipo 10", "Tabela de Preço de Revenda", "",
     "1|Código|70|Codigo;2|Cód Fábrica|84|CodigoFornecedor;3|Descrição do Produto|290|Descricao|G;4|Und|32|Unidade;"
     "5|Saldo|50|Saldo|R;6|Mínimo|50|Minimo|R;7|{LbRevenda}|70|PrecoRevenda|R;8|{LbPromocaoRevenda}|90|PrecoPromocaoRevenda|NR"},
    {"Tipo 13", "Tabela de Preço", "",
     "1|Código|60|Codigo;2|Cód Fábrica|80|CodigoFornecedor;3|Descrição do Produto|240|Descricao|G;4|Und|30|Unidade;"
     "5|{LbVenda}|70|PrecoVenda|R;6|{LbPromocao}|70|PrecoPromocao|R;7|{LbRevenda}|76|PrecoRevenda|R;"
     "8|{LbPromocaoRevenda}|92|PrecoPromocaoRevenda|NR"},
    {"Tipo 14", "Tabela de Preço", "",
     "1|Código|70|Codigo;2|Cód Fábrica|90|CodigoFornecedor;3|Descrição do Produto|180|Descricao|G;4|Grupo|100|Grupo;"
     "5|SubGrupo|100|SubGrupo;6|{LbExtra1}|100|EstoqueExtra1;7|{LbVenda}|64|PrecoVenda|R"},
    {"Tipo 15", "Tabela de Preço", "",
     "1|Código|70|Codigo;2|Cód Fábrica|90|CodigoFornecedor;3|Descrição do Produto|250|Descricao|G;4|SubGrupo|100|SubGrupo;"
     "5|{LbExtra1}|140|EstoqueExtra1;6|{LbVenda}|70|PrecoVenda|R"},
    {"Tipo 16", "Tabela de Preço", "",
     "1|Código|70|Codigo;2|Cód Fábrica|90|CodigoFornecedor;3|Descrição do Produto|190|Descricao|G;4|Grupo|100|Grupo;"
     "5|SubGrupo|100|SubGrupo;6|{LbExtra1}|90|EstoqueExtra1;7|{LbPromocao}|74|PrecoPromocao|R"},
    {"Tipo 17", "Tabela de Preço", "",
     "1|Código|70|Codigo;2|Cód Fábrica|90|CodigoFornecedor;3|Descrição do Produto|250|Descricao|G;4|SubGrupo|100|SubGrupo;"
     "5|{LbExtra1}|120|EstoqueExtra1;6|{LbPromocao}|84|PrecoPromocao|R"},
    {"Tipo 18", "Tabela de Preço", "",
     "1|Código|70|Codigo;2|Cód Fábrica|90|CodigoFornecedor;3|Descrição do Produto|176|Descricao|G;4|Grupo|100|Grupo;"
     "5|SubGrupo|100|SubGrupo;6|{LbExtra1}|100|EstoqueExtra1;7|{LbRevenda}|70|PrecoRevenda|R"},
    {"Tipo 19", "Tabela de Preço", "",
     "1|Código|70|Codigo;2|Cód Fábrica|90|CodigoFornecedor;3|Descrição do Produto|240|Descricao|G;4|SubGrupo|100|SubGrupo;"
     "5|{LbExtra1}|140|EstoqueExtra1;6|{LbRevenda}|70|PrecoRevenda|R"},
    {"Tipo 20", "Tabela de Preço", "",
     "1|Código|70|Codigo;2|Cód Fábrica|90|CodigoFornecedor;3|Descrição do Produto|180|Descricao|G;4|Grupo|100|Grupo;"
     "5|SubGrupo|100|SubGrupo;6|{LbExtra1}|80|EstoqueExtra1;7|{LbPromocaoRevenda}|94|PrecoPromocaoRevenda|R"},
    {"Tipo 21", "Tabela de Preço", "",
     "1|Código|70|Codigo;2|Cód Fábrica|80|CodigoFornecedor;3|Descrição do Produto|240|Descricao|G;4|SubGrupo|100|SubGrupo;"
     "5|{LbExtra1}|120|EstoqueExtra1;6|{LbPromocaoRevenda}|94|PrecoPromocaoRevenda|R"},
    {"Tipo 25", "Lista de Produtos com Tributação e Valor", "moviment",
     "1|Código|60|Codigo;2|Descrição do Produto|400|Descricao;3|Icms|26|TotalVenda|NR;4|Cod.Fis|70|Unidade|C;"
     "5|Preço Venda|70|PrecoVenda|NR"},
    {"Tipo 26", "Listagem de Saldo", "",
     "1|Código|70|Codigo;2|Cód Fábrica|80|CodigoFornecedor;3|Descrição do Produto|400|Descricao|G;4|Und|32|Unidade;"
     "5|Saldo|60|Saldo|R"},
    {"Tipo 27", "Listagem de Custos de Estoque", "",
     "1|Código|70|Codigo;2|Descrição do Produto|290|Descricao|G;3|{LbVenda}|70|PrecoVenda|NR;4|{LbRevenda}|70|PrecoRevenda|NR;"
     "5|{LbCusto}|70|PrecoCusto|R;6|{LbCustoMedio}|90|CustoMedio|R"},
    {"Tipo 29", "Lista de Produtos com Tributação", "moviment",
     "1|Código|50|Codigo;2|Descrição do Produto|400|Descricao|G;3|Icms|46|TotalVenda|NR;4|Código Tributário|90|Unidade|C;"
     "5|Classificação Fiscal|130|Grupo|C"},
    {"Tipo 31", "Listagem de Produtos com Serial disponível", "vendadet",
     "1|Código|100|Codigo;2|Descrição do Produto|350|Descricao|G;3|Saldo|90|Qtde|NR;4|$ Compra|90|PrecoVenda|NR;"
     "5|$ Total|100|Total|NR"},
    {"Tipo 32", "Listagem de Produtos por Preço de Compra", "",
     "1|Código|70|Codigo;2|Cód Fábrica|80|CodigoFornecedor;3|Descrição do Produto|280|Descricao|G;4|Und|32|Unidade;"
     "5|Saldo|54|Saldo|R;6|{LbCompra}|60|PrecoCompra|R;7|{LbCusto}|60|PrecoCusto|R;8|{LbVenda}|76|PrecoVenda|NR"},
    {"Tipo 34", "Tabela de Preço", "",
     "1|Código|70|Codigo;2|Descrição do Produto|280|Descricao|G;3|Fornecedor|150|Fornecedor;4|{LbExtra1}|100|EstoqueExtra1;"
     "5|Und|30|Unidade;6|{LbVenda}|60|PrecoVenda|R"},
    {"Tipo 35", "Tabela de Preço", "",
     "1|Código|60|Codigo;2|Descrição|370|Descricao|G;3|{LbExtra1}|56|EstoqueExtra1;4|{LbExtra2}|56|EstoqueExtra2;"
     "5|{LbExtra3}|56|EstoqueExtra3;6|Saldo|46|Saldo|R;7|{LbVenda}|60|PrecoVenda|R"},
    {"Tipo 36", "Tabela de Preço", "",
     "1|Código|70|Codigo;2|Descrição do Produto|240|Descricao|G;3|Fornecedor|150|Fornecedor;4|{LbExtra1}|70|EstoqueExtra1;"
     "5|Und|26|Unidade;6|Saldo|38|Saldo|R;7|{LbCusto}|46|PrecoCusto|R;8|{LbVenda}|60|PrecoVenda|NR"},
    {"Tipo 38", "Tabela de Preço", "",
     "1|Código|60|Codigo;2|Cód Fab|80|CodigoFornecedor;3|Descrição|280|Descricao|G;4|Saldo|70|Saldo|NR;"
     "5|Est Mínimo|60|Minimo|NR;6|{LbCompra}|80|PrecoCompra|R;7|{LbExtra1}|100|EstoqueExtra1"},
    {"Tipo 39", "Listagem de Produtos por Preço de Compra", "",
     "1|Código|70|Codigo;2|Cód Fábrica|80|CodigoFornecedor;3|Descrição do Produto|220|Descricao|G;4|Und|32|Unidade;"
     "5|Saldo|54|Saldo|R;6|{LbCompra}|60|PrecoCompra|R;7|{LbCusto}|60|PrecoCusto|R;8|{LbVenda}|76|PrecoVenda|NR;"
     "9|Margem|60|=if(precovenda=0,0,(PrecoVenda-precocusto)/precovenda*100)|RN"},
};

// The totals of a column listing: under a slot, a field or =expression,
// moved left and widened by the given report units; the label "Total...:"
// starting at a slot's left ("@3"), or ending where the first total starts
// less a gap ("-0", "-40").
struct ColumnTotals {
    // Must equal the code of a column listing; a listing without an entry here prints no totals
    // from this table.
    const char* code;
    // The digits after "@" are a slot number, those after "-" a gap in report units.
    const char* label;
    // The first entry matters beyond its own total, because a "-" label is placed against it.
    const char* sums;  // "slot|value|shift|widen" joined by ";"
};

// Example: "6|=PrecoCompra*saldo|10|10" starts the total 10 units left of column 6 and makes it 10
// units wider, so its right edge stays on the column's while longer sums get room. With "5|0", as
// in "Tipo 06", the whole total moves left instead.
const ColumnTotals kColumnTotals[] = {
    {"Tipo 03", "@3", "5|Saldo|0|0;6|=minimo-saldo|0|0;7|=Peso*saldo|0|0"},
    {"Tipo 05", "-0", "5|Saldo|0|0;7|=PrecoVenda*Saldo|0|0"},
    {"Tipo 06", "-0", "5|Saldo|0|0;6|=PrecoCusto*Saldo|0|0;9|=CustoMedio*Saldo|5|0"},
    {"Tipo 27", "-0", "3|PrecoVenda|0|0;4|PrecoRevenda|0|0;5|PrecoCusto|0|0;6|CustoMedio|0|0"},
    {"Tipo 32", "-40", "5|Saldo|0|0;6|=PrecoCompra*saldo|10|10;7|=PrecoCusto*saldo|10|10;8|=PrecoVenda*saldo|0|0"},
    {"Tipo 39", "-40", "5|Saldo|0|0;6|=PrecoCompra*saldo|10|10;7|=PrecoCusto*saldo|10|10;8|=PrecoVenda*saldo|0|0"},
    {"Tipo 36", "-40", "6|Saldo|0|0;7|=PrecoCusto*saldo|10|10;8|=PrecoVenda*saldo|10|10"},
};

// The numbers among the product's columns and the work rows': printed as
// numbers with the report's decimals.
bool numericField(const QString& field)
{
    // Written in lower case because the field is lowered before the lookup, so "PrecoVenda" and
    // "precovenda" both match.
    static const QStringList numbers = {u"saldo"_s,      u"minimo"_s,     u"peso"_s,         u"precocompra"_s,
                                        u"precocusto"_s, u"customedio"_s, u"precovenda"_s,   u"precopromocao"_s,
                                        u"precorevenda"_s, u"precopromocaorevenda"_s, u"totalvenda"_s, u"qtde"_s,
                                        u"total"_s,      u"precocustomedio"_s, u"qtdesaida"_s, u"valorsaida"_s,
                                        u"precocompra"_s};
    return numbers.contains(field.toLower());
}

// Table widths count 96 units to the inch: 70 units come to about 18.5 mm.
constexpr double kUnit = 25.4 / 96.0;  // a report unit in millimetres

// Resolves one column heading. Unlike withCaptions it knows a slot only when the braces enclose
// the whole caption.
QString captionOf(const QString& caption, const ListingContext& context)
{
    // Drops just the "$" and keeps the space, so the currency "R$" makes "R$ Custo" out of "$
    // Custo".
    if (caption.startsWith(u"$ "_s))
        return context.currency + caption.mid(1);
    // A label missing from the captions gives an empty heading, not an error.
    if (caption.startsWith(u'{') && caption.endsWith(u'}'))
        return context.captions.value(caption.mid(1, caption.size() - 2));
    return caption;
}

} // namespace

QString ListingContext::sortLine() const
{
    const QString line = cut.isEmpty() && where.trimmed().isEmpty() ? u"Todo o Arquivo Ordenado por "_s + sortField
                                                                    : legenda + u" Ordenado por "_s + sortField;
    // With an empty legenda the line starts with a space; trimming it keeps a single space after
    // the dash, as in "Somente ... - Ordenado por Descricao".
    return cut.isEmpty() ? line : cut + u" - "_s + line.trimmed();
}

QString ListingContext::filterLine() const
{
    // An uncut list returns the filter text untouched, so without a filter this line of the paper
    // may be empty.
    if (cut.isEmpty())
        return legenda;
    // The dash is added only when there is filter text to follow it.
    return legenda.trimmed().isEmpty() ? cut : cut + u" - "_s + legenda.trimmed();
}

// Returns the texts in table order with their captions filled in. Each still begins with its "Tipo
// NN" code, which lets a chosen text be handed to build as it is.
QStringList listingCatalogue(const QHash<QString, QString>& captions)
{
    QStringList list;
    for (const char* text : kCatalogue)
        list << withCaptions(text, captions);
    return list;
}

// Keeps references to the hub and the product query, so both must outlive this object. The work
// queries are bound to the scratch connection here, once, before any fill opens them.
ProductListings::ProductListings(shell::HubContext& hub, db::Query& products) : hub_(hub), products_(products)
{
    Moviment.setConnection(&hub_.Tmp);
    MoviTot.setConnection(&hub_.Tmp);
    ImpTmp.setConnection(&hub_.Tmp);
}

// Reports progress to the gauge. The callback is optional, and the builders call this with 0 at
// the end to reset the gauge.
void ProductListings::step(int at)
{
    if (setPosition)
        setPosition(at);
}

// Joins the values into the statement as they are, so each one must already be quoted or be a
// formatted number or null, in the same order as the columns.
void ProductListings::appendRows(const QString& table, const QStringList& columns, const QList<QStringList>& values)
{
    // Bounds the length of a single insert: 1200 rows go out as 500, 500 and 200. An empty list
    // sends no statement, and the table stays as the fill cleared it.
    constexpr int kBatch = 500;
    for (qsizetype from = 0; from < values.size(); from += kBatch) {
        QStringList tuples;
        for (qsizetype i = from; i < std::min(values.size(), from + kBatch); ++i)
            tuples << u'(' + values[i].join(u',') + u')';
        // Each batch is one statement, so a refusal is noticed before the next batch is sent. Rows
        // of earlier batches are not removed here; the next fill clears the table before using it.
        if (!hub_.Tmp.execute(u"insert into "_s + table + u" ("_s + columns.join(u',') + u") values "_s + tuples.join(u',')).ok) {
            // A listing without some of its products would print wrong
            // totals: none is printed.
            const QString error = hub_.Tmp.lastErrorText();
            hub_.auditLog().WriteAuditLog(u"listagem de estoque"_s, table + u": "_s + error);
            ui::ShowMessageBox(shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario)
                                   + u", não foi possível montar a Listagem, a tabela de trabalho ("_s + table
                                   + u") recusou os produtos: "_s + error + u". Nada foi impresso, tente novamente !!!"_s,
                               u"Atenção"_s, u"ERRO"_s, 0, ui::clRed, 0);
            // No return follows, so the loop relies on this call not coming back; otherwise the
            // next batch would still be sent.
            ui::quietAbort();
        }
    }
}

// Accepts a bare code or the full catalogue text. A code that no branch knows ends in
// columnListing, which returns an empty BuiltListing, so the caller must check the report pointer
// before using it.
BuiltListing ProductListings::build(const QString& code, const ListingContext& context)
{
    // "Tipo 02 ( Código + ..." becomes "Tipo 02"; every comparison below is on these seven
    // characters and is case-sensitive.
    const QString c = code.left(7);
    if (c == u"Tipo 01"_s)
        return analytic(context);
    if (c == u"Tipo 28"_s)
        return monthlyCount(context);
    // These codes have no entry in kColumnListings, so they must be caught before the fall-through
    // below, which would return no report for them.
    for (const char* grouped : {"Tipo 11", "Tipo 12", "Tipo 22", "Tipo 23", "Tipo 24", "Tipo 30", "Tipo 33", "Tipo 37"})
        if (c == QLatin1String(grouped))
            return groupedListing(c, context);
    return columnListing(c, context);
}

// Copies the products into Moviment for the counting sheet. It leaves the product query at its
// end; the StillList in columnListing puts the position back.
void ProductListings::fillCountRows()
{
    // Without this, rows left by an earlier listing in the same table would be printed among the
    // new ones.
    hub_.sql().ClearWorkTable(u"Moviment"_s, u"Tmp"_s);
    QList<QStringList> rows;
    if (setMaximum)
        setMaximum(products_.recordCount());
    for (products_.first(); !products_.eof(); products_.next()) {
        const QString place = products_.textOf(u"LOCALIZACAO"_s);
        // The location is joined in parentheses before the cut to 70 characters, so a long
        // description can lose part or all of it. The cut comes before the quoting, so it cannot
        // remove a closing quote.
        const QString description = products_.textOf(u"DESCRICAO"_s) + (place.isEmpty() ? QString() : u" ("_s + place + u')');
        rows << QStringList{db::quote(products_.textOf(u"GRUPO"_s)), db::quote(products_.textOf(u"CODIGO"_s)),
                            db::quote(products_.textOf(u"CODIGOFORNECEDOR"_s)), db::quote(description.left(70))};
        step(products_.recNo());
    }
    // Documento, the field of the "Saldo Contagem" column, is left out, so no balance is copied
    // onto the counting sheet.
    appendRows(u"moviment"_s, {u"Grupo"_s, u"Codigo"_s, u"CodigoFornecedor"_s, u"Descricao"_s}, rows);
    // The insert does not supply recno, so the printed order relies on the table numbering the
    // rows as they arrive.
    hub_.sql().OpenQueryRetrying(Moviment, hub_.Tmp, u"select * from moviment order by recno"_s, false);
}

// Borrows Moviment columns for tax data: TotalVenda holds the rate, Unidade a short code and Grupo
// the fiscal classification. With codes true, as for "Tipo 29", Unidade is the product's own tax
// code and Grupo is filled; otherwise Unidade is the fiscal code found through it and Grupo stays
// blank.
void ProductListings::fillTaxRows(bool codes)
{
    hub_.sql().ClearWorkTable(u"Moviment"_s, u"Tmp"_s);
    // The tax codes read once: a product whose code has no row takes
    // blanks, never another product's values.
    struct Tax {
        QString icms, fiscal;
    };
    // Loaded before the walk so that each product costs a hash lookup instead of a query. If a
    // code occurs twice in tributo, the row read last wins.
    QHash<QString, Tax> taxes;
    {
        db::Query t(&hub_.ZivaraRede);
        // If the query cannot be opened the hash stays empty and the listing goes on, with only
        // the products' own rates.
        if (hub_.sql().OpenQueryRetrying(t, hub_.ZivaraRede, u"select Codigo,Icms,CodigoFiscal from tributo"_s, false))
            for (t.first(); !t.eof(); t.next())
                taxes.insert(t.textOf(u"CODIGO"_s), {t.textOf(u"ICMS"_s), t.textOf(u"CODIGOFISCAL"_s)});
    }
    QList<QStringList> rows;
    if (setMaximum)
        setMaximum(products_.recordCount());
    for (products_.first(); !products_.eof(); products_.next()) {
        const QString code = products_.textOf(u"TRIBUTARIA"_s);
        // An unknown code yields a default Tax with two empty strings.
        const Tax tax = taxes.value(code);
        const QString own = products_.textOf(u"ICMS"_s).trimmed();
        // The product's own rate goes before the one of its tax code; a value of spaces only
        // counts as none, because it was trimmed.
        const QString rate = own.isEmpty() ? tax.icms : own;
        rows << QStringList{db::quote(products_.textOf(u"CODIGO"_s)), db::quote(products_.textOf(u"DESCRICAO"_s).left(70)),
                            db::sqlNumber(products_.fieldByName(u"PRECOVENDA"_s).asFloat()),
                            rate.isEmpty() ? u"null"_s : db::sqlNumber(QString(rate).replace(u',', u'.').toDouble()),
                            db::quote((codes ? code : tax.fiscal).left(3)),
                            db::quote(codes ? products_.textOf(u"CLASSIFICACAOFISCAL"_s).left(30) : QString())};
        step(products_.recNo());
    }
    // The names must follow the order of the values built above; exchanging two of them would
    // print the rate under another heading without any error.
    appendRows(u"moviment"_s, {u"Codigo"_s, u"Descricao"_s, u"PrecoVenda"_s, u"TotalVenda"_s, u"Unidade"_s, u"Grupo"_s}, rows);
    hub_.sql().OpenQueryRetrying(Moviment, hub_.Tmp, u"select * from moviment order by recno"_s, false);
}

// Writes one VendaDet row for each product that has serials, with all its serials joined into one
// text. It runs one query per product and one more per serial, so its time grows with both.
void ProductListings::fillSerialRows()
{
    hub_.sql().ClearWorkTable(u"VendaDet"_s, u"Tmp"_s);
    if (setMaximum)
        setMaximum(products_.recordCount());
    QList<QStringList> rows;
    db::Query serials(&hub_.ZivaraRede);
    db::Query validity(&hub_.ZivaraRede);
    for (products_.first(); !products_.eof(); products_.next()) {
        step(products_.recNo());
        // The emptiness test is reached only after a successful open. A product without serials,
        // or whose query failed, is left out of the listing and of its total.
        if (!hub_.sql().OpenQueryRetrying(serials, hub_.ZivaraRede,
                                          u"select CodigoBarra from serie where Codigo="_s + db::quote(products_.textOf(u"CODIGO"_s))
                                              + u" and Empresa="_s + db::quote(products_.textOf(u"EMPRESA"_s)) + u" order by recno"_s,
                                          false)
            || serials.isEmpty())
            continue;
        QString detail;
        for (serials.first(); !serials.eof(); serials.next()) {
            const QString serial = serials.textOf(u"CODIGOBARRA"_s);
            QString date;
            // A date is shown only if the query opened, found a row and its first field is not
            // null; otherwise the serial is printed alone.
            if (hub_.sql().OpenQueryRetrying(validity, hub_.ZivaraRede,
                                             u"select validade from validade where numeroserie="_s + db::quote(serial)
                                                 + u" limit 1"_s,
                                             false)
                && !validity.isEmpty() && !validity.field(0).isNull()) {
                const QDate d = validity.field(0).asDate();
                // A value that cannot be read as a date is printed as its raw text, so it is not
                // lost.
                date = d.isValid() ? d.toString(u"dd/MM/yy"_s) : validity.textOf(u"VALIDADE"_s);
            }
            // Gives text such as "(A1 dd/MM/yy) (B2) ": the date stands inside the parentheses,
            // and a serial without one leaves no stray space.
            detail += u'(' + serial + (date.isEmpty() ? QString() : u' ' + date) + u") "_s;
        }
        // The quantity is the product's stored balance, not the number of serials found. With 3 in
        // stock at 12.50 the row's Total is 37.50, which columnListing later adds up for the
        // label.
        const double balance = products_.fieldByName(u"SALDO"_s).asFloat();
        const double cost = products_.fieldByName(u"PRECOCOMPRA"_s).asFloat();
        rows << QStringList{db::quote(products_.textOf(u"CODIGO"_s)), db::quote(products_.textOf(u"DESCRICAO"_s).left(80)),
                            db::sqlNumber(balance), db::sqlNumber(cost), db::sqlNumber(balance * cost), db::quote(detail)};
    }
    appendRows(u"vendadet"_s, {u"Codigo"_s, u"Descricao"_s, u"Qtde"_s, u"PrecoVenda"_s, u"Total"_s, u"Detalhada"_s}, rows);
    // Opened on ImpTmp, not on Moviment, so columnListing must hand ImpTmp to the form for this
    // listing.
    hub_.sql().OpenQueryRetrying(ImpTmp, hub_.Tmp, u"select * from vendadet order by recno"_s, false);
}

// Works in a fixed order: describe the columns on the form, fill the work rows, describe the
// totals, build the report, then adjust positions on it. The last step has to wait because the
// columns get their left edges only when the report is built.
BuiltListing ProductListings::columnListing(const QString& code, const ListingContext& context)
{
    const ColumnListing* listing = nullptr;
    for (const ColumnListing& l : kColumnListings)
        if (code == QLatin1String(l.code))
            listing = &l;
    // Leaves before the product query or any work table is touched; the report pointer stays null.
    if (!listing)
        return {};
    // Has to be created before the fills below walk the query. Its destructor restores the
    // position and the scroll handlers on every return that follows.
    StillList still(products_);
    printing::TGenerico01 form(hub_);
    form.TituloPrincipal = QString::fromUtf8(listing->title);
    form.TituloSecundario = context.companyName;
    form.TituloTerciario = context.filterLine();
    form.Imagem = context.logo;
    // Needed later to find a built column from its slot, since gaps in the numbering make the two
    // differ.
    std::vector<int> shown;  // the slots printed, in order
    for (const QString& column : QString::fromUtf8(listing->columns).split(u';')) {
        const QStringList p = column.split(u'|');
        const int slot = p.value(0).toInt();
        const QString flags = p.value(4);
        // Slots count from 1 and the form's arrays from 0. A table entry without a valid slot
        // would read as 0 and wrap to a huge index, so the numbers in kColumnListings must start
        // at 1.
        printing::TemplateLabel& label = form.Lb[size_t(slot - 1)];
        printing::TemplateValue& value = form.Db[size_t(slot - 1)];
        label.caption = captionOf(p.value(1), context);
        label.width = p.value(2).toDouble() * kUnit;
        const QString field = p.value(3);
        // A leading "=" makes the value a calculated expression over the row; otherwise the text
        // is the name of a field in the dataset chosen below.
        if (field.startsWith(u'='))
            value.formula = report::expression(field.mid(1));
        else
            value.field = value.hint = field;
        // Expressions and known number fields get the number format without a flag. N is needed
        // for fields outside numericField and is harmless on the others.
        if (flags.contains(u'N') || field.startsWith(u'=') || numericField(field))
            value.helpKeyword = u"#,##0.00"_s;
        // R wins if both R and C are given; with neither, the value is aligned left.
        value.align = flags.contains(u'R') ? report::Align::Right : flags.contains(u'C') ? report::Align::Center : report::Align::Left;
        value.autoSize = flags.contains(u'G');
        if (flags.contains(u'F'))
            value.fontSize = 10;
        shown.push_back(slot);
    }
    const QString rows = QString::fromLatin1(listing->rows);
    db::Query* data = &products_;
    if (rows == u"moviment"_s) {
        // Two kinds of rows share Moviment: "Tipo 04" needs the count rows, the other listings on
        // this table the tax rows. A new listing on "moviment" would get tax rows unless it is
        // added here.
        if (code == u"Tipo 04"_s)
            fillCountRows();
        else
            fillTaxRows(code == u"Tipo 29"_s);
        data = &Moviment;
    } else if (rows == u"vendadet"_s) {
        fillSerialRows();
        // Names the field holding the joined serials; only the serial listing sets it.
        form.MbDetalhada = u"Detalhada"_s;
        data = &ImpTmp;
    }
    const ColumnTotals* totals = nullptr;
    for (const ColumnTotals& t : kColumnTotals)
        if (code == QLatin1String(t.code))
            totals = &t;
    // Kept in the order of the Soma entries, so that index i here describes r.sums[i] after the
    // build.
    std::vector<std::array<double, 3>> placing;  // slot, shift, widen
    if (totals) {
        size_t n = 0;
        for (const QString& total : QString::fromUtf8(totals->sums).split(u';')) {
            const QStringList p = total.split(u'|');
            printing::TemplateValue& sum = form.Soma[n++];
            if (p.value(1).startsWith(u'='))
                sum.formula = report::expression(p.value(1).mid(1));
            else
                sum.field = p.value(1);
            placing.push_back({p.value(0).toDouble(), p.value(2).toDouble(), p.value(3).toDouble()});
        }
        form.SomaLabel[0] = u"Total...:"_s;
    }
    BuiltListing built;
    // The form must be complete by now, and the chosen dataset open. Moviment and ImpTmp are
    // members rather than locals so that they stay open after this method returns.
    built.report = form.PrGenerico(*data);
    report::BandedReport& r = *built.report;
    // Translates a slot into its built column, assuming the report keeps the columns in the order
    // of shown. In "Tipo 02" slot 9 is the eighth entry, so it finds index 7. It returns null for
    // a slot that is not printed, which every caller checks.
    const auto columnOf = [&](int slot) -> const report::Column* {
        for (size_t i = 0; i < shown.size() && i < r.columns.size(); ++i)
            if (shown[i] == slot)
                return &r.columns[i];
        return nullptr;
    };
    if (totals) {
        for (size_t i = 0; i < placing.size() && i < r.sums.size(); ++i)
            if (const report::Column* c = columnOf(int(placing[i][0]))) {
                // The shift is subtracted, so a positive number in the table moves the total to
                // the left.
                r.sums[i].left = c->left - placing[i][1] * kUnit;
                // For "10|10" the left edge goes back 10 units and the width grows by 10, which
                // leaves the right edge in line with the column.
                r.sums[i].width = c->width + placing[i][2] * kUnit;
            }
        const QString label = QString::fromLatin1(totals->label);
        if (!r.sumLabels.empty() && !r.sums.empty()) {
            report::SumLabel& l = r.sumLabels.front();
            // In millimetres, like the built positions. It is set first because the "-" case below
            // needs it to find the left edge.
            l.width = 22;
            if (label.startsWith(u'@')) {
                if (const report::Column* c = columnOf(label.mid(1).toInt()))
                    l.left = c->left;
            } else {
                // Reads the first total's left after the loop above has moved it, so this must
                // stay below that loop. With "-40" the label ends 40 units, about 10.6 mm, before
                // that total; with "-0" it ends right at it. The lower bound of 0 keeps the label
                // from starting left of the origin.
                l.left = std::max(0.0, r.sums.front().left - label.mid(1).toDouble() * kUnit - l.width);
            }
        }
    }
    if (code == u"Tipo 31"_s) {
        // The total of the serial list is written into its label.
        double total = 0;
        for (ImpTmp.first(); !ImpTmp.eof(); ImpTmp.next())
            total += ImpTmp.fieldByName(u"TOTAL"_s).asFloat();
        // The summing ran the dataset to its end; this puts it back on the first row for the
        // report.
        ImpTmp.first();
        const report::Column* c = columnOf(5);
        // Starts at the left of slot 5, the "$ Total" column, or at 0 if that column was not
        // built, and is 60 wide. The number uses the report's own decimals so that it agrees with
        // the rows.
        r.sumLabels.push_back({u"Total ..:   "_s + report::BandedReport::formatNumber(total, r.decimals), c ? c->left : 0, 60});
    }
    step(0);
    return built;
}

// Lays each product out as a block of three text lines instead of columns. It reads the product
// query directly and fills no work table.
BuiltListing ProductListings::analytic(const ListingContext& context)
{
    StillList still(products_);
    printing::TImpGenerico03 form(hub_);
    form.TituloPrincipal = u"Listagem Analítica de Estoque"_s;
    form.TituloSecundario = context.companyName;
    // This listing prints the sort order in its third title, where the column listings print the
    // filter alone.
    form.TituloTerciario = context.sortLine();
    form.Imagem = context.logo;
    // Has to hold all three lines of the pairs below: they start at 2, 18 and 34, that is 16
    // apart, so the last one ends near 50.
    form.BandaDados = 52;
    const auto extra = [&](int n) { return context.captions.value(u"LbExtra%1"_s.arg(n)) + u':'; };
    // Each entry is a caption with its left edge, then the field with its top, left and width.
    // Caption and value share the same top. These numbers go to the form as they are, without the
    // kUnit conversion used in columnListing.
    const struct {
        QString caption;
        double captionLeft;
        const char* field;
        double top, left, width;
    } pairs[] = {
        {QString(), 0, "Codigo", 2, 4, 57},
        {u"--"_s, 64, "Descricao", 2, 76, 328},
        {u"Grupo:"_s, 408, "Grupo", 2, 446, 119},
        {u"Sub-Grupo:"_s, 576, "SubGrupo", 2, 635, 114},
        {u"Fornec"_s, 4, "Fornecedor", 18, 54, 169},
        {u"Localização"_s, 226, "Localizacao", 18, 284, 69},
        {extra(1), 360, "EstoqueExtra1", 18, 420, 79},
        {extra(2), 507, "EstoqueExtra2", 18, 563, 63},
        {extra(3), 629, "EstoqueExtra3", 18, 676, 63},
        {u"Cod Fab:"_s, 4, "CodigoFornecedor", 34, 48, 99},
        {context.currency + u" Custo:"_s, 152, "PrecoCusto", 34, 201, 51},
        {context.currency + u" Compra:"_s, 256, "PrecoCompra", 34, 315, 51},
        {context.captions.value(u"LbVenda"_s), 369, "PrecoVenda", 34, 422, 54},
        {u"Mínimo:"_s, 589, "Minimo", 34, 629, 36},
        {u"Saldo:"_s, 672, "Saldo", 34, 707, 41},
    };
    size_t i = 0;
    for (const auto& p : pairs) {
        // Label and value share the index i, so the first pair keeps its place with an empty
        // caption: the code is printed without a heading.
        form.Lb[i] = {p.caption, p.top, p.captionLeft};
        // The format comes from numericField: PrecoCusto and Saldo print as numbers, Codigo and
        // Grupo as text.
        form.Db[i] = {QString::fromLatin1(p.field), p.top, p.left, p.width,
                      numericField(QString::fromLatin1(p.field)) ? report::Format::Number : report::Format::Text};
        ++i;
    }
    BuiltListing built;
    built.report = form.PrImpGenerico(products_);
    // The one builder here that turns this flag off, so the caller must not send this report to
    // the second engine's preview.
    built.secondEngine = false;
    step(0);
    return built;
}

// Prints a sheet with the code, the description and one cell per month, straight from the product
// query with no work table.
BuiltListing ProductListings::monthlyCount(const ListingContext& context)
{
    StillList still(products_);
    printing::TGenerico05 form(hub_);
    form.TituloPrincipal = u"Listagem para Contagem de Estoque Mensal"_s;
    form.TituloSecundario = context.companyName;
    form.TituloTerciario = context.filterLine();
    form.Imagem = context.logo;
    form.Lb[0] = {u"Código"_s, 0, 50 * kUnit};
    form.Db[0].field = u"Codigo"_s;
    form.Lb[1] = {u"Descrição do Produto"_s, 0, 200 * kUnit};
    form.Db[1].field = form.Db[1].hint = u"Descricao"_s;
    form.Db[1].autoSize = true;
    const char* const months[] = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun", "Jul", "Ago", "Set", "Out", "Nov", "Dez"};
    // The months take indexes 2 to 13, after the code at 0 and the description at 1.
    for (int m = 0; m < 12; ++m) {
        form.Lb[size_t(m + 2)] = {QString::fromLatin1(months[m]), 0, (m == 1 ? 100 : 70) * kUnit};
        // No field is set for a month, only this hint, so no product data is tied to the cell.
        form.Db[size_t(m + 2)].hint = u"xx"_s;
    }
    BuiltListing built;
    built.report = form.PrGenerico(products_);
    step(0);
    return built;
}

} // namespace stock::internal
