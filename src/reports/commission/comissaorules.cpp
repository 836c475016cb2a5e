#include "reports/commission/comissaorules.h"
#include "data/documentkinds.h"
#include "shell/routines/conversions.h"
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

const QString kProduto = u"Produto"_s;
const QString kReturn = u"7"_s;

} // namespace

double roundHalfUp(double value, int decimals)
{
    // Money set to no decimals is left as it is, as the program's own
    // money rounding leaves it.
    if (decimals <= 0)
        return value;
    // Money rounds the program's way, as a sale rounds the commission it
    // stores, so that the run pays what the till would have stored (a
    // return's amount rounds by its size, as its sale's).
    if (decimals == shell::MoneyDecimals())
        return shell::RoundByPrecision(2, value);
    const double scale = std::pow(10.0, decimals);
    // A hair over half a unit of the last place so that 0.125 stored as
    // 0.12499999 still goes up.
    const double scaled = value * scale;
    const double rounded = scaled >= 0 ? std::floor(scaled + 0.5 + 1e-9) : -std::floor(-scaled + 0.5 + 1e-9);
    return rounded / scale;
}

double discountShare(const ComHeader& h, double lineTotal)
{
    const double base = h.total + h.descontoTotal;
    if (base == 0)
        return 0;
    return h.descontoTotal * lineTotal / base;
}

void ComPeople::ensure(const QString& name)
{
    if (!find(name))
        rows_.push_back({name});
}

void ComPeople::addDiscount(const QString& name, double value)
{
    ensure(name);
    find(name)->desconto += value;
}

ComTotal* ComPeople::find(const QString& name)
{
    for (ComTotal& t : rows_)
        if (t.vendedor == name)
            return &t;
    return nullptr;
}

namespace {

// The lines that were sold: a line struck out of the document or given back
// in an exchange is in none of its totals.
std::vector<ComLine> linesSold(const std::vector<ComLine>& lines)
{
    std::vector<ComLine> sold;
    for (const ComLine& l : lines)
        if (!data::movedNoStock(l.tipo))
            sold.push_back(l);
    return sold;
}

ComRow lineRow(const ComHeader& h, const ComLine& l, const QString& person)
{
    ComRow r;
    r.vendedor = person;
    r.documento = l.numero;
    r.dataVencimento = h.data;
    r.referente = l.descricao;
    r.notaFiscal = h.nf;
    return r;
}

void documentRow(const ComHeader& h, const std::vector<ComLine>& lines, const SalesOptions& o, ComPeople& people,
                 std::vector<ComRow>& out)
{
    if (!o.employee.isEmpty() && h.vendedor != o.employee)
        return;
    if (!h.vendedor.isEmpty())
        people.ensure(h.vendedor);
    if (!(h.vlComissao > 0 || h.comissao > 0) || !o.subGroup.isEmpty())
        return;
    double ipi = 0;
    for (const ComLine& l : lines)
        ipi += l.vlIpi;
    // A return takes back what its sale earned, by the stored amount or by
    // the percentage alike.
    const bool isReturn = h.tipo == kReturn;
    people.addDiscount(h.vendedor, h.descontoTotal);
    ComRow r;
    r.vendedor = h.vendedor;
    r.documento = h.numero;
    r.dataVencimento = h.data;
    r.referente = h.cliente + u" (NF "_s + h.nf + u")"_s;
    r.comissao = h.comissao;
    r.notaFiscal = h.nf;
    r.cupomFiscal = h.cupomFiscal;
    r.placa = h.placa;
    const double base = h.total - ipi;
    r.pago = isReturn ? -base : base;
    r.apagar = roundHalfUp(h.comissao * base / 100 * (isReturn ? -1 : 1), o.decimals);
    out.push_back(r);
}

// A line of the sub-group sold by another salesperson, credited to the
// chosen employee's document.
void creditedToDocument(const ComHeader& h, const ComLine& l, const SalesOptions& o, ComPeople& people,
                        std::vector<ComRow>& out)
{
    if (h.vendedor.isEmpty() || h.vendedor != o.employee || !o.analytic || !(h.vlComissao > 0))
        return;
    people.ensure(h.vendedor);
    const double s = h.tipo == kReturn ? -1 : 1;
    ComRow r = lineRow(h, l, h.vendedor);
    r.documento = h.numero;
    r.comissao = h.comissao;
    r.apagar = roundHalfUp(h.comissao * l.total / 100 * s, o.decimals);
    r.pago = l.total * s;
    if (h.descontoTotal > 0)
        r.desconto = discountShare(h, l.total) * s;
    if (r.apagar == 0)
        r.apagar = roundHalfUp(h.comissao * (l.total - r.desconto) / 100 * s, o.decimals);
    out.push_back(r);
}

void subGroupLines(const ComHeader& h, const std::vector<ComLine>& lines, const SalesOptions& o,
                   const ProductLookup& products, ComPeople& people, std::vector<ComRow>& out)
{
    const double s = h.tipo == kReturn ? -1 : 1;
    std::vector<const ComLine*> counted;
    for (const ComLine& l : lines)
        if (products.inSubGroup && products.inSubGroup(l.codigo, l.empresa))
            counted.push_back(&l);
    // The document's stored value is shared by its lines without a
    // salesperson, in proportion to their totals, so that it is paid once.
    std::vector<const ComLine*> unsold;
    double unsoldTotal = 0;
    for (const ComLine* l : counted)
        if (l->vendedor.isEmpty() && (o.employee.isEmpty() || l->vendedor == o.employee)) {
            unsold.push_back(l);
            unsoldTotal += l->total;
        }
    double spreadLeft = h.vlComissao;
    int unsoldSeen = 0;
    for (const ComLine* lp : counted) {
        const ComLine& l = *lp;
        if (!o.employee.isEmpty() && l.vendedor != o.employee) {
            creditedToDocument(h, l, o, people, out);
            continue;
        }
        ComRow r;
        if (!l.vendedor.isEmpty()) {
            people.ensure(l.vendedor);
            r = lineRow(h, l, l.vendedor);
            r.pago = l.total * s;
            r.comissao = l.comissao;
            if (l.vlComissao > 0) {
                r.apagar = l.vlComissao * s;
                if (h.descontoTotal > 0)
                    r.desconto = discountShare(h, l.total) * s;
                else
                    r.cliente = h.cliente;
            } else {
                r.apagar = roundHalfUp(l.comissao * l.total / 100 * s, o.decimals);
            }
        } else {
            r = lineRow(h, l, h.vendedor);
            r.pago = l.total * s;
            r.comissao = l.comissao;
            ++unsoldSeen;
            double part;
            if (unsoldSeen == int(unsold.size()))
                part = spreadLeft;
            else if (unsoldTotal != 0)
                part = roundHalfUp(h.vlComissao * l.total / unsoldTotal, o.decimals);
            else
                part = roundHalfUp(h.vlComissao / double(unsold.size()), o.decimals);
            spreadLeft -= part;
            r.apagar = part * s;
        }
        if (r.apagar == 0)
            r.apagar = roundHalfUp((l.total - r.desconto) * l.comissao / 100 * s, o.decimals);
        out.push_back(r);
    }
}

void plainLines(const ComHeader& h, const std::vector<ComLine>& lines, const SalesOptions& o,
                const ProductLookup& products, ComPeople& people, std::vector<ComRow>& out)
{
    const bool isReturn = h.tipo == kReturn;
    for (const ComLine& l : lines) {
        if (l.vendedor.isEmpty() || (!o.employee.isEmpty() && l.vendedor != o.employee))
            continue;
        const QString type = products.type ? products.type(l.codigo) : kProduto;
        const bool goods = type == kProduto;
        const double share = h.descontoTotal > 0 ? discountShare(h, l.total) : 0;
        if (isReturn) {
            // What the sale paid is taken back: its stored amount, else its
            // percentage of the line, as the sale earned it.
            if (!(l.vlComissao > 0) && !(l.comissao > 0))
                continue;
            people.ensure(l.vendedor);
            ComRow r = lineRow(h, l, l.vendedor);
            r.apagar = l.vlComissao > 0 ? -l.vlComissao : -roundHalfUp(l.comissao * l.total / 100, o.decimals);
            r.pago = -l.total;
            r.cliente = h.cliente;
            r.comissao = l.comissao;
            if (h.descontoTotal > 0) {
                r.codigo = l.codigo;
                r.desconto = -share;
            }
            out.push_back(r);
            continue;
        }
        ComRow r = lineRow(h, l, l.vendedor);
        r.cliente = h.cliente;
        r.codigo = l.codigo;
        if (l.vlComissao > 0) {
            people.ensure(l.vendedor);
            if (goods) {
                r.apagar = l.vlComissao;
                r.pago = l.total;
                r.comissao = l.comissao;
            } else {
                r.apagarServico = l.vlComissao;
                r.comissaoServico = l.comissao;
                r.servicos = l.total;
            }
            if (h.descontoTotal > 0 && l.comissao > 0)
                r.desconto = share;
            // The stored amount of a line that is not goods is its service
            // commission, paid once: nothing more is worked from its
            // percentage.
        } else {
            const double amount = roundHalfUp(l.comissao * l.total / 100, o.decimals);
            if (goods) {
                r.apagar = amount;
                r.pago = l.total;
                r.comissao = l.comissao;
            } else {
                r.apagarServico = amount;
                r.comissaoServico = l.comissao;
                r.servicos = l.total;
            }
            r.desconto = share;
        }
        out.push_back(r);
    }
}

} // namespace

void salesDocumentRows(const ComHeader& h, const std::vector<ComLine>& allLines, const SalesOptions& o,
                       const ProductLookup& products, ComPeople& people, std::vector<ComRow>& out)
{
    const std::vector<ComLine> lines = linesSold(allLines);
    documentRow(h, lines, o, people, out);
    if (o.subGroup.isEmpty())
        plainLines(h, lines, o, products, people, out);
    else
        subGroupLines(h, lines, o, products, people, out);
}

void closeSales(std::vector<ComRow>& rows, ComPeople& people, const SalesClosing& c)
{
    if (c.allProducts) {
        for (ComRow& r : rows) {
            const bool other = !r.vendedor.isEmpty() && r.vendedor != c.employee;
            r.vendedor = c.employee;
            r.apagar = 0;
            if (!other || !c.rateOf)
                continue;
            if (const std::optional<double> rate = c.rateOf(r.codigo, c.employee)) {
                r.comissaoServico = *rate;
                r.apagarServico = roundHalfUp(*rate * r.servicos / 100, c.decimals);
            }
        }
    } else if (!c.employee.isEmpty()) {
        std::erase_if(rows, [&](const ComRow& r) { return r.vendedor != c.employee; });
    }
    std::erase_if(rows, [](const ComRow& r) { return r.comissao == 0 && r.comissaoServico == 0; });
    for (ComRow& r : rows) {
        people.ensure(r.vendedor);
        ComTotal* t = people.find(r.vendedor);
        if (r.comissao > 0 && r.desconto == 0 && r.apagar == 0)
            r.apagar = roundHalfUp(r.comissao * r.pago / 100, c.decimals);
        // A stored amount keeps the four places of its column (a split
        // service charge writes 0,765): each row is money as it is printed,
        // so that the total and the payable are the sum of the rows.
        r.apagar = roundHalfUp(r.apagar, c.decimals);
        r.apagarServico = roundHalfUp(r.apagarServico, c.decimals);
        t->vendas += r.pago + r.servicos;
        t->apagar += r.apagar + r.apagarServico;
    }
    std::erase_if(people.rows(), [](const ComTotal& t) { return t.apagar == 0; });
    std::sort(people.rows().begin(), people.rows().end(),
              [](const ComTotal& a, const ComTotal& b) { return a.vendedor < b.vendedor; });
}

void serviceChargeRows(const ComHeader& h, const std::vector<ComLine>& lines, const QString& employee,
                       ComPeople& people, std::vector<ComRow>& out)
{
    if (h.tipo != u"1"_s || h.vendedor.isEmpty() || (!employee.isEmpty() && h.vendedor != employee))
        return;
    for (const ComLine& l : linesSold(lines)) {
        if (l.codigo.compare(u"txservico"_s, Qt::CaseInsensitive) != 0)
            continue;
        people.ensure(h.vendedor);
        ComRow r = lineRow(h, l, h.vendedor);
        r.apagar = l.total;
        r.pago = l.total;
        r.comissao = l.comissao;
        out.push_back(r);
    }
}

void roundToMoney(std::vector<ComRow>& rows)
{
    for (ComRow& r : rows)
        r.apagar = roundHalfUp(r.apagar, shell::MoneyDecimals());
}

std::vector<ComTotal> sumByPerson(const std::vector<ComRow>& rows)
{
    std::map<QString, ComTotal> byName;
    for (const ComRow& r : rows) {
        ComTotal& t = byName[r.vendedor];
        t.vendedor = r.vendedor;
        t.vendas += r.amountPaid.value_or(r.pago);
        t.apagar += r.apagar;
    }
    std::vector<ComTotal> out;
    for (auto& [name, t] : byName)
        out.push_back(t);
    return out;
}

double commissionForMargin(double cost, double price, const std::vector<MarginBand>& bands)
{
    if (!(cost > 0))
        return 0;
    const double margin = (price - cost) * 100 / cost;
    // The margin is compared at the bands' own four decimals, so that 30
    // computed as 29.999999 still falls in a band ending at 30.
    const double m = std::round(margin * 10000) / 10000;
    for (const MarginBand& b : bands)
        if (b.inicio <= m && m <= b.fim)
            return b.comissao;
    return 0;
}

void marginPaymentRow(double total, double cost, double ipi, double paid, double documentRate, ComRow& row)
{
    const double base = total - ipi;
    const double margin = total > 0 && base != 0 ? (total - cost - ipi) / base * 100 : 0;
    const double rate = documentRate * margin / 100;
    row.comissao = rate;
    row.apagar = paid * rate / 100;
    row.servicos = total - cost - ipi;
    row.corrigido = total;
    row.comissaoServico = documentRate;
    row.pago = total > 0 ? paid / total * 100 : paid;
    row.amountPaid = paid;
    row.totalPagar = row.servicos * row.pago / 100;
}

bool marginSalesKind(const QString& tipo) { return tipo == u"1"_s || tipo == u"0"_s || tipo == u"6"_s; }

bool salesRunKind(const QString& tipo)
{
    return tipo == u"Z"_s || tipo == u"6"_s || tipo == u"1"_s || tipo == u"7"_s || tipo == u"0"_s;
}

} // namespace reports::internal
