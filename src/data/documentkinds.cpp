/*
 * Keeps the fixed facts about each kind of document in one constant table and answers questions
 * about kinds by searching it from the top. Callers come in with an enum value, a two-letter code,
 * a `tipo` or a whole document number and get the table's row. The condition builders go one step
 * further: they turn kinds into quoted codes through those rows and let inList shape the SQL. Only
 * text is produced here; running it is the caller's part. The line marks X and R are kept apart
 * from the kinds, in a short list of their own.
 */
#include "data/documentkinds.h"
#include "platform/db/sqltext.h"
#include <QStringList>
#include <algorithm>
#include <iterator>
#include <vector>

using namespace Qt::StringLiterals;

namespace data {

namespace {

using K = MovementKind;

// The stock column is what the stored documents hold: the stock recount
// rebuilds a balance from the lines of the kinds that come in (CP, EI, DV,
// CD, CC) and of those that go out (VN, OS, SI, PD, DF, US, VC), and counts
// no other; the document screen moves a line the same way.
// clang-format off
const DocumentKind kinds[] = {
    // kind  code  tipo  counter  number prefix  header  lines  customer  stock ledger cash  history  converts into
    {K::Venda, u"VN", u"1", u"Venda", u"VN-", u"venda", u"vendadet", true, -1, true, true, u"movihst", u"dethst", u"FR"},
    {K::Compra, u"CP", u"2", u"Compra", u"CP-", u"venda", u"vendadet", false, +1, true, false, u"movihst", u"dethst", u""},
    {K::OS, u"OS", u"0", u"OS", u"OS-", u"os", u"osdet", true, -1, true, true, u"oshst", u"osdethst", u""},
    {K::Orcamento, u"OR", u"3", u"Orcamento", u"OR-", u"os", u"osdet", true, 0, true, false, u"", u"", u"VN,SI,PD,VC,OS,PF,PP"},
    {K::Expedicao, u"EX", u"E", u"Expedicao", u"EX-", u"venda", u"vendadet", false, 0, false, false, u"movihst", u"dethst", u""},
    {K::VendaCancelada, u"CV", u"C", u"VendaCancelada", u"CV-", u"venda", u"vendadet", false, 0, false, false, u"movihst", u"dethst", u""},
    {K::Pedido, u"PD", u"6", u"Pedido", u"PD-", u"venda", u"vendadet", true, -1, true, true, u"movihst", u"dethst", u"FR"},
    {K::PedidoFornecedor, u"PF", u"9", u"PedidoFornecedor", u"PF-", u"venda", u"vendadet", false, 0, true, false, u"movihst", u"dethst", u"CP,EI"},
    {K::PrePedido, u"PP", u"D", u"PrePedido", u"PP-", u"venda", u"vendadet", true, 0, true, true, u"", u"", u"OS,PD,VN"},
    {K::EntradaInterno, u"EI", u"4", u"EntradaInterna", u"EI-", u"venda", u"vendadet", false, +1, false, false, u"movihst", u"dethst", u""},
    {K::SaidaInterno, u"SI", u"5", u"Saidainterna", u"SI-", u"venda", u"vendadet", true, -1, true, false, u"movihst", u"dethst", u""},
    {K::DevolucaoFornecedor, u"DF", u"8", u"DevolucaoFornecedor", u"DF-", u"venda", u"vendadet", false, -1, true, false, u"movihst", u"dethst", u""},
    {K::CompraConsignada, u"CC", u"F", u"CompraConsignada", u"CC-", u"venda", u"vendadet", false, +1, true, false, u"movihst", u"dethst", u""},
    {K::DevolucaoConsignada, u"CD", u"B", u"DevolucaoConsignacao", u"CD-", u"venda", u"vendadet", false, +1, false, false, u"movihst", u"dethst", u"VN,SI"},
    {K::DevolucaoCliente, u"DV", u"7", u"DevolucaoCliente", u"DV-", u"venda", u"vendadet", true, +1, true, true, u"movihst", u"dethst", u""},
    {K::VendaConsignada, u"VC", u"A", u"VendaConsignada", u"VC-", u"venda", u"vendadet", true, -1, true, false, u"", u"", u"PD,VN,EI"},
    {K::Frete, u"FR", u"S", u"Atendimento", u"FR-", u"venda", u"vendadet", false, 0, false, false, u"movihst", u"dethst", u""},
    {K::Transporte, u"TR", u"T", u"Atendimento", u"TR-", u"venda", u"vendadet", false, 0, true, false, u"movihst", u"dethst", u""},
    {K::Consumo, u"US", u"U", u"Consumo", u"US-", u"venda", u"vendadet", false, -1, false, false, u"movihst", u"dethst", u""},
};
// clang-format on

QString quoted(QStringView text) { return db::quote(text.toString()); }

// A template so that an initializer list and a span both fit. Repeats are dropped and the first
// order kept: {Venda, Venda} leaves the single '1', and inList then writes a plain `=`.
template <class Kinds>
QStringList tiposOf(const Kinds& list)
{
    QStringList out;
    for (MovementKind k : list) {
        const QString t = quoted(documentKind(k).tipo);
        if (!out.contains(t))
            out << t;
    }
    return out;
}

// The values must arrive already quoted, and `column` goes in as written, so it may be an
// expression such as left(numero,2). In the negated form a null column satisfies neither `<>` nor
// `not in`, so its row drops out.
QString inList(QStringView column, const QStringList& values, bool negated)
{
    // SQL has no empty `in ()`, so no values becomes a constant: 1=0 matches no row, and negated,
    // 1=1 matches all of them.
    if (values.isEmpty())
        return negated ? u"1=1"_s : u"1=0"_s;
    if (values.size() == 1)
        return column.toString() + (negated ? u"<>"_s : u"="_s) + values.front();
    return column.toString() + (negated ? u" not in ("_s : u" in ("_s) + values.join(u',') + u')';
}

} // namespace

std::span<const DocumentKind> documentKinds() { return kinds; }

const DocumentKind& documentKind(MovementKind kind)
{
    // Searched by `id` rather than indexed by the enum's number, so this lookup does not depend on
    // the order of the rows.
    for (const DocumentKind& k : kinds)
        if (k.id == kind)
            return k;
    // A reference cannot be null, so a value without a row would be read as Venda; a new
    // enumerator needs its row in the table.
    return kinds[0];
}

const DocumentKind* documentKind(QStringView code)
{
    // The match is exact, case included: "VN" is found, "vn" gives null.
    for (const DocumentKind& k : kinds)
        if (k.code == code)
            return &k;
    return nullptr;
}

const DocumentKind* documentKindOfTipo(QStringView tipo)
{
    for (const DocumentKind& k : kinds)
        if (k.tipo == tipo)
            return &k;
    return nullptr;
}

const DocumentKind* documentKindOfNumber(QStringView number)
{
    // Letter case is ignored here, unlike in the lookup by code, and the dash is part of the
    // prefix: "vn-00000012/26" is Venda, "VN12" is nothing.
    for (const DocumentKind& k : kinds)
        if (number.startsWith(k.prefix, Qt::CaseInsensitive))
            return &k;
    return nullptr;
}

bool convertsInto(MovementKind from, MovementKind to)
{
    const QStringView code = documentKind(to).code;
    // Compares whole pieces, and in one direction: Orcamento lists PD, so it converts into Pedido,
    // while Pedido lists only FR and does not convert back. An empty list matches no code.
    for (QStringView next : documentKind(from).followedBy.split(u','))
        if (next == code)
            return true;
    return false;
}

QString kindIn(std::initializer_list<MovementKind> list, QStringView column)
{
    return inList(column, tiposOf(list), false);
}

QString kindIn(std::span<const MovementKind> list, QStringView column) { return inList(column, tiposOf(list), false); }

QString kindNotIn(std::initializer_list<MovementKind> list, QStringView column)
{
    return inList(column, tiposOf(list), true);
}

QString numberKindIn(std::initializer_list<MovementKind> list, QStringView column)
{
    QStringList codes;
    for (MovementKind k : list)
        codes << quoted(documentKind(k).code);
    return inList(QString(u"left("_s + column.toString() + u",2)"_s), codes, false);
}

QString numberOfKind(MovementKind kind, QStringView column)
{
    // The % is joined on after likeText has handled the prefix, so it stays a wildcard, and before
    // the quoting, so it falls inside the quotes.
    return column.toString() + u" like "_s + db::quote(db::likeText(documentKind(kind).prefix.toString()) + u"%"_s);
}

QString quotedTipo(MovementKind kind) { return quoted(documentKind(kind).tipo); }

QString tiposMovingStock(int sign, bool goodsTablesOnly)
{
    QStringList tipos;
    // Traced through the table, -1 gives ('1','0','6','5','8','A','U'), and `goodsTablesOnly`
    // takes out the '0' of OS. For +1 the flag changes nothing, as no kind of the service tables
    // comes in.
    for (const DocumentKind& k : kinds)
        if (k.stock == sign && !(goodsTablesOnly && k.serviceTables()))
            tipos << quoted(k.tipo);
    // 'Z' belongs to no row of the table, so the loop cannot find it.
    if (sign > 0)
        tipos << u"'Z'"_s;  // a production order's lines
    return u'(' + tipos.join(u',') + u')';
}

namespace {
// Read by both movedNoStock and linesMovingStock, so that a mark added here reaches the test in
// code and the one in SQL together.
constexpr StoredLine kNoStockLines[] = {StoredLine::Returned, StoredLine::Cancelled};
}

bool movedNoStock(QStringView tipo)
{
    const QStringView t = tipo.trimmed();
    // The size is tested before front(), which must not be called on an empty view. An empty
    // `tipo` or a longer text such as "XR" therefore counts as having moved stock.
    return std::any_of(std::begin(kNoStockLines), std::end(kNoStockLines),
                       [&](StoredLine k) { return t.size() == 1 && t.front() == QChar(static_cast<char16_t>(k)); });
}

QString linesMovingStock(QStringView column)
{
    QStringList codes;
    for (StoredLine k : kNoStockLines)
        codes << db::quote(QString(QChar(static_cast<char16_t>(k))));
    // A null `tipo` becomes '', which is not among the marks, so the line is kept; without
    // coalesce, `not in` would yield null and lose it.
    return inList(QString(u"coalesce("_s + column.toString() + u",'')"_s), codes, true);
}

} // namespace data
