/*
 * Works out the money of a restaurant sale and its lines, judges what the operator typed, and
 * builds the rows and changes that a post then writes. The SQL run here only selects; removals,
 * stock moves and header changes are put into records handed back to the caller. Sale figures
 * build on one another: lineTotal prices a line, lineSum adds the lines up, serviceChargeOf takes
 * its share of the ServiceBase sum, and saleTotalOf sets the discount against the Total sum. The
 * rule functions return an empty optional when the input passes, else a refusal to show.
 */
#include "restaurant/orderrules.h"
#include "restaurant/restaurant_api.h"
#include "platform/db/sqltext.h"
#include "pos/api/entrylookup.h"
#include "pos/api/productentry.h"
#include "stock/api/stockrules.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

data::DocumentRecord saleRecord(const QString& numero, const QString& empresa)
{
    data::DocumentRecord r;
    r.kind = saleKind().code.toString();
    r.numero = numero;
    r.empresa = empresa;
    return r;
}

// The coalesce keeps staff whose nome is null: a bare <> on null gives null, and the where clause
// would drop them.
QString listedStaffOnly() { return u" and coalesce(nome,'')<>"_s + db::quote(stock::rawMaterialExitStaff()); }

bool findPaddedProduct(shell::HubContext& hub, db::Query& query, const QString& company, const QString& typed,
                       const QString& columns, int zeros)
{
    // The same code list serves twice in the query: in (...) picks the candidates and field()
    // sorts them by their place in the list. With limit 1 the earliest form in the list wins;
    // without the sort the server could return any of the matches.
    const QString codes = pos::paddedCodeList(typed, zeros);
    return hub.sql().OpenQueryRetrying(query, hub.ZivaraRede,
                                       u"select "_s + columns + u" from estoque where empresa="_s + db::quote(company)
                                           + u" and codigo in ("_s + codes + u") order by field(codigo,"_s + codes
                                           + u") limit 1"_s,
                                       false)
        && !query.isEmpty();
}

QString linesOfCompanyOrNone(const QString& company)
{
    // The brackets matter because the fragment is appended to other conditions: "and" binds
    // tighter than "or", so without them the lines of no company would match whatever the sale
    // number.
    return u" and (empresa="_s + db::quote(company) + u" or empresa is null or empresa='')"_s;
}

namespace {

// The codes a sum leaves out, beside the removed lines.
QStringList codesLeftOut(LineSum sum)
{
    switch (sum) {
    case LineSum::Total:
        return {specialCode::Tip};
    case LineSum::Items:
        return {specialCode::Tip, specialCode::ServiceCharge};
    case LineSum::ServiceBase:
        // ServiceBase leaves the switch for the return below it, which is the longest list: the
        // service charge is not charged on itself, on the tip or on the cover.
        break;
    }
    return {specialCode::Tip, specialCode::ServiceCharge, specialCode::Cover};
}

} // namespace

// The in-memory twin of the where clause in lineSumSql: a code added to codesLeftOut must be added
// here too, or a total summed from loaded lines would part from the one the database gives.
bool countsIn(LineSum sum, const QString& codigo, const QString& tipo)
{
    // The codes of codesLeftOut, without a list a line.
    if (tipo.trimmed() == lineType::Removed)
        return false;
    const QString code = codigo.trimmed();
    if (code == specialCode::Tip)
        return false;
    // A service charge line counts in Total but not in Items or ServiceBase. A cover line, tested
    // next, counts in Total and Items and is left out of ServiceBase only.
    if (code == specialCode::ServiceCharge)
        return sum == LineSum::Total;
    return code != specialCode::Cover || sum != LineSum::ServiceBase;
}

QString lineSumSql(LineSum sum, const QString& numero, const QString& empresa, bool locked)
{
    QStringList codes;
    for (const QString& c : codesLeftOut(sum))
        codes << db::quote(c);
    // The coalesce on tipo and codigo keeps lines where these are null, since a comparison with
    // null would silently leave them out of the sum. The outer one turns the null that sum() gives
    // for no rows into 0.
    return u"select coalesce(sum(total),0) from vendadet where numero="_s + db::quote(numero) + linesOfCompanyOrNone(empresa)
         + u" and coalesce(tipo,'')<>"_s + db::quote(lineType::Removed) + u" and coalesce(codigo,'') not in ("_s + codes.join(u',')
         + u")"_s + (locked ? u" for update"_s : QString());
}

double lineSum(shell::HubContext& hub, LineSum sum, const QString& numero, const QString& empresa)
{
    db::Query q(&hub.ZivaraRede);
    hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, lineSumSql(sum, numero, empresa), false);
    // A sale without counting lines and a read that failed both give 0, so a caller cannot tell
    // them apart from the result.
    return q.isOpen() && !q.isEmpty() ? q.field(0).asFloat() : 0;
}

// The 1e-9 is there because the value is cut, not rounded: a product meant to fall exactly on a
// cent can come out a hair below it in binary, and the cut would then lose that whole cent. With
// two decimals, 45.67 gives 4.567 and so 4.56.
double serviceChargeOf(double serviceBase) { return shell::TruncateToDecimals(serviceBase * 0.1 + 1e-9); }

double saleTotalOf(double linesTotal, double discount)
{
    // Each side is cut before the subtraction, and that changes results: with two decimals, 50.121
    // less 10.129 gives 50.12 - 10.12 = 40.00, while cutting the difference 39.992 would give
    // 39.99. A discount above the lines' total gives a negative number, as there is no floor at
    // zero.
    return shell::TruncateToDecimals(linesTotal) - shell::TruncateToDecimals(discount);
}

bool removeLinesOfCode(shell::HubContext& hub, data::DocumentRecord& r, const QString& numero, const QString& company,
                       const QString& code, bool locked)
{
    QString sql = u"select recno from vendadet where codigo="_s + db::quote(code) + u" and numero="_s + db::quote(numero);
    if (shell::cfg::get(hub.settings, shell::cfg::MultiEmpresa))
        sql += linesOfCompanyOrNone(company);
    db::Query lines(&hub.ZivaraRede);
    // A failed read returns before anything is added to `r`. Finding no line of the code is a
    // success that adds no change.
    if (locked ? !lines.open(sql + u" for update"_s) : !hub.sql().OpenQueryRetrying(lines, hub.ZivaraRede, sql, false))
        return false;
    for (lines.first(); !lines.eof(); lines.next())
        r.changes.push_back({.table = u"vendadet"_s, .key = {{u"recno"_s, lines.textOf(u"recno"_s)}}, .remove = true});
    return true;
}

data::RowValues specialLine(const QString& empresa, const QString& numero, const QString& date, const QString& code,
                            const QString& description, double amount, const QString& tipo, const QString& seller)
{
    // The quantity is fixed at 1, so the amount stands both as unit price and as total and the two
    // agree.
    return {{u"empresa"_s, empresa},     {u"numero"_s, numero},   {u"data"_s, shell::FormatIsoDate(date)},
            {u"codigo"_s, code},         {u"descricao"_s, description}, {u"detalhada"_s, description},
            {u"precovenda"_s, amount},   {u"total"_s, amount},    {u"qtde"_s, 1},
            {u"unidade"_s, u"UND"_s},    {u"tipo"_s, tipo},       {u"vendedor"_s, seller}};
}

data::RowValues serviceChargeLine(shell::HubContext& hub, const QString& empresa, const QString& numero, const QString& date,
                                  double amount, const QString& seller)
{
    db::Query product(&hub.ZivaraRede);
    hub.sql().OpenQueryRetrying(product, hub.ZivaraRede,
                                u"select icms,tributaria from estoque where codigo="_s + db::quote(specialCode::ServiceCharge) + u" limit 1"_s,
                                false);
    // When the product is missing or cannot be read, the line is still built, with a rate of 0 and
    // an empty sittrib. The lookup goes by code alone, without a company.
    const bool found = product.isOpen() && !product.isEmpty();
    data::RowValues line =
        specialLine(empresa, numero, date, specialCode::ServiceCharge, u"TAXA DE SERVIÇOS"_s, amount, lineType::ServiceCharge, seller);
    line.insert(u"codigofornecedor"_s, specialCode::ServiceCharge);
    line.insert(u"icms"_s, found ? product.field(0).asFloat() : 0);
    line.insert(u"sittrib"_s, found ? product.field(1).asString() : QString());
    return line;
}

// The result is a copy of the values at this moment: a setting changed later is not seen until
// this is called again.
RestaurantSettings readSettings(shell::HubContext& hub)
{
    namespace cfg = shell::cfg;
    RestaurantSettings s;
    s.comissaoProduto = cfg::get(hub.settings, cfg::ComissaoProduto);
    s.poleDisplay = cfg::get(hub.settings, cfg::displaytorregertec);
    s.estoqueNegativo = cfg::get(hub.settings, cfg::EstoqueNegativo);
    s.unidadeInteira = cfg::text(hub.settings, cfg::UnidadeInteira);
    s.impressoraFiscal = cfg::text(hub.settings, cfg::ImpressoraFiscal);
    s.numeroCaixa = cfg::text(hub.settings, cfg::NumeroCaixa);
    s.alterarPreco = hub.rights().UserHasRight(u"RuzavirAlterarPreco"_s);
    s.alterarQtde = hub.rights().UserHasRight(u"RuzavirAlterarQtde"_s);
    s.pessoasOpcional = cfg::isOn(hub, cfg::networkOption::QtdePessoasObrigatorio);
    s.impressaoAutomatica = cfg::isOn(hub, cfg::networkOption::ImpressaoAutomatica);
    s.imprimeCancelamento = cfg::isOn(hub, cfg::networkOption::ImprimeCancelamento);
    s.maiorValorPizza = cfg::isOn(hub, cfg::networkOption::MaiorValorPizza);
    s.decimals = shell::MoneyDecimals();
    // The paper kind of this workstation's pre-account and kitchen printers.
    db::Query row;
    // and its walk-in customer and default waiter as last saved, the login's
    // copy when the row has none.
    if (hub.sql().OpenQueryRetrying(row, hub.ZivaraLocal, u"select PreContaPapel,CaixaCliente,motoboypadrao from configgrl limit 1"_s, false)
        && !row.isEmpty()) {
        // Trimming comes before the emptiness tests below, so a customer or waiter stored as
        // blanks also falls back to the login's copy. The paper kind has no such fallback and
        // stays empty when the row is missing or unread.
        s.precontaPapel = QString(cfg::read(row, cfg::workstation::PreContaPapel)).trimmed();
        s.caixaCliente = QString(cfg::read(row, cfg::workstation::CaixaCliente)).trimmed();
        s.motoBoyPadrao = QString(cfg::read(row, cfg::workstation::motoboypadrao)).trimmed();
    }
    if (s.caixaCliente.isEmpty())
        s.caixaCliente = cfg::text(hub.settings, cfg::CaixaCliente);
    if (s.motoBoyPadrao.isEmpty())
        s.motoBoyPadrao = cfg::text(hub.settings, cfg::motoboypadrao).trimmed();
    s.precontaFiscal = cfg::isOn(hub, cfg::localOption::precontafiscal);
    return s;
}

double lineTotal(double qtde, double preco, double vlDesconto, double vlAcrescimo, int decimals)
{
    // Only price by quantity is cut; the discount is multiplied by the quantity and the surcharge
    // is added once. For 1.5 units at 9.99 with 0.50 off each and a surcharge of 1.00: 14.985 is
    // cut to 14.98, less 0.75, plus 1.00, giving 15.23.
    return shell::TruncateToPlaces(decimals, qtde * preco) - qtde * vlDesconto + vlAcrescimo;
}

LineSplit splitLine(double qtde, double preco, double vlDesconto, double vlAcrescimo, double vlComissao, double taken,
                    int decimals)
{
    LineSplit s;
    // Asking for more than the line holds takes the whole line, so the rest does not go below zero
    // from an excessive request.
    s.taken.qtde = std::min(taken, qtde);
    s.rest.qtde = qtde - s.taken.qtde;
    // False when nothing stays behind or the line has no quantity. The taken part then gets the
    // full surcharge and commission unrounded, and the division by `qtde` is avoided.
    const bool shared = s.rest.qtde > 0 && qtde > 0;
    s.taken.vlAcrescimo = shared ? shell::RoundHalfAwayFromZero(vlAcrescimo * s.taken.qtde / qtde, decimals) : vlAcrescimo;
    // The rest is what remains after the taken share, not a share rounded by itself: 0.05 over two
    // equal halves would round to 0.03 twice, making 0.06, while this gives 0.03 and 0.02. The
    // rounding here clears the binary residue of the subtraction.
    s.rest.vlAcrescimo = shell::RoundHalfAwayFromZero(vlAcrescimo - s.taken.vlAcrescimo, decimals);
    // vendadet.VlComissao keeps 4 places.
    s.taken.vlComissao = shared ? shell::RoundHalfAwayFromZero(vlComissao * s.taken.qtde / qtde, 4) : vlComissao;
    s.rest.vlComissao = shell::RoundHalfAwayFromZero(vlComissao - s.taken.vlComissao, 4);
    // Runs last because each total needs its part's surcharge. As the cut is made on each part,
    // the two totals need not add up to the undivided line's: 3 units at 0.33 make 0.99, but two
    // parts of 1.5 make 0.49 each.
    for (LinePart* p : {&s.taken, &s.rest})
        p->total = lineTotal(p->qtde, preco, vlDesconto, p->vlAcrescimo, decimals);
    return s;
}

// A surcharge of 3.00 on 4 units gives 0.75 each; with a quantity of zero or less the amount is
// returned whole, which avoids the division by zero.
double surchargePerUnit(double vlAcrescimo, double qtde) { return qtde > 0 ? vlAcrescimo / qtde : vlAcrescimo; }

// The reduction is a percentage of the rate, not points taken off it: 18 with a reduction of 50
// gives 9.
double icmsRate(double icms, double reducao) { return reducao > 0 ? icms - reducao * icms / 100 : icms; }

QString poleLine(const QString& descricao, double preco, const QString& qtde, double total)
{
    // The description is cut to 18 and padded to 20 characters, so at least two blanks precede the
    // price and it starts at the same column for every item.
    return descricao.left(18).leftJustified(20, u' ') + u"R$ "_s + shell::FormatNumberText(preco, 2) + u"x"_s + qtde + u"="_s
        + shell::FormatNumberText(total, 2);
}

std::optional<shell::Refusal> RestaurantRules::wholeUnit(const QString& unidadeInteira, const QString& unidade, double qtde)
{
    // `contains` looks for the unit anywhere in the configured text, with case respected. The test
    // for an empty unit must stay ahead of it, since every string contains the empty one and a
    // line without a unit would be held to whole quantities.
    if (unidadeInteira.isEmpty() || unidade.isEmpty() || !unidadeInteira.contains(unidade) || qtde == std::floor(qtde))
        return std::nullopt;
    return shell::Refusal{.text = u"Produto só pode ter Quantidade Inteira !!!"_s, .title = u"Dados Incorretos !!!"_s};
}

std::optional<shell::Refusal> RestaurantRules::negative(const QString& typed)
{
    if (shell::ParseFloatText(typed) >= 0)
        return std::nullopt;
    return shell::Refusal{.text = shell::withNickname(u"não são permitidos valores negativos !!!"_s), .kind = u"ERRO"_s,
                          .title = u"Alerta"_s};
}

std::optional<shell::Refusal> RestaurantRules::alreadyCancelled(const QString& tipo, const QString& descricao)
{
    if (tipo.trimmed() != lineType::Removed)
        return std::nullopt;
    return shell::Refusal{.text = u"o Ítem ["_s + descricao.trimmed()
                                  + u"] já foi cancelado: não pode ser cancelado de novo nem transferido, escolha outro ítem da Mesa !!!"_s,
                          .kind = u"ERRO"_s,
                          .title = u"Operação Incorreta"_s};
}

std::optional<shell::Refusal> RestaurantRules::typedQuantity(bool kitchenPrinter, const QString& typed, double saldo,
                                                             bool estoqueNegativo)
{
    // Tested before the typed text is even read: with a kitchen printer any quantity is refused,
    // including an unchanged one.
    if (kitchenPrinter)
        return shell::Refusal{
            .text = shell::withNickname(
                u"não é permitido alterar a quantidade com impressora associada ao produto, cancele e lance novamente !!!"_s),
            .kind = u"ERRO"_s,
            .title = u"Alerta"_s};
    if (auto r = negative(typed))
        return r;
    // A quantity equal to the balance passes; only more than it is refused, and `estoqueNegativo`
    // switches the check off.
    if (shell::ParseFloatText(typed) > saldo && !estoqueNegativo)
        return shell::Refusal{.text = shell::currentNickname() + pos::stockRefusal(shell::ParseFloatText(typed), saldo, false),
                              .kind = u"ERRO"_s,
                              .colour = ui::clYellow,
                              .title = u"Atenção"_s};
    return std::nullopt;
}

std::optional<shell::Refusal> RestaurantRules::header(bool pessoasOpcional, double frete)
{
    // The people count arrives in `frete`, and any value other than 0 satisfies the rule.
    if (pessoasOpcional || frete != 0)
        return std::nullopt;
    return shell::Refusal{
        .text = shell::withNickname(u"preencha a quantidade de pessoas por Mesa, definido como obrigatório na configuração !!!"_s),
        .kind = u"ERRO"_s,
        .field = u"DbPessoas"_s,
        .title = u"Atenção"_s};
}

data::LineRecord layOutLine(const LineLayout& in)
{
    // The stock's and the header's records made last, taken again while
    // their values hold: a table's lines move the same product and sale
    // line after line, and a record costs more to make than to compare.
    struct StockMove {
        QString codigo, empresa;
        double qtde = 0;
        int casas = 0;
        QJsonObject record;
    };
    struct HeaderMove {
        QString numero, empresa;
        double moved = 0;
        data::RowValues key, add;
    };
    // These outlive the call, one copy per thread, so threads share nothing and need no lock.
    // Every value that goes into a kept record must also be in the comparison that decides its
    // reuse, or a line would be posted with an earlier line's data.
    static thread_local StockMove stock;
    static thread_local HeaderMove header;
    data::LineRecord r;
    r.table = u"vendadet"_s;
    r.row = in.row;
    r.recno = in.recno;
    // Only the difference moves stock: going from 2 to 5 records 3, going from 5 to 2 records -3,
    // and a line whose quantity stays the same records nothing.
    if (in.movesStock && !in.codigo.isEmpty() && in.qtde != in.previousQtde) {
        const double qtde = in.qtde - in.previousQtde;
        if (stock.record.isEmpty() || stock.codigo != in.codigo || stock.empresa != in.stockCompany || stock.qtde != qtde
            || stock.casas != in.decimals)
            stock = {in.codigo, in.stockCompany, qtde, in.decimals,
                     QJsonObject{{u"codigo"_s, in.codigo}, {u"empresa"_s, in.stockCompany}, {u"qtde"_s, qtde}, {u"casas"_s, in.decimals}}};
        r.estoque.append(stock.record);
    }
    // The header gets the line's change, not its total: a line going from 20.00 to 32.50 adds
    // 12.50. A line that does not count, or whose total stays the same, leaves the header
    // untouched.
    const double moved = in.countsInTotal ? in.total - in.previousTotal : 0;
    if (moved != 0) {
        // A change of sale also empties `add`, which makes the next test rebuild it. Another
        // amount on the same sale renews `add` alone and keeps the key.
        if (header.key.isEmpty() || header.numero != in.numero || header.empresa != in.empresa)
            header = {in.numero, in.empresa, 0, {{u"numero"_s, in.numero}, {u"empresa"_s, in.empresa}}, {}};
        if (header.add.isEmpty() || header.moved != moved) {
            header.moved = moved;
            header.add = {{u"total"_s, moved}};
        }
        r.changes.push_back({.table = u"venda"_s, .key = header.key, .add = header.add});
    }
    return r;
}

} // namespace restaurant::internal
