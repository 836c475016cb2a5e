// Converting a quote, a pre-order or a supplier order into another kind of
// document: the conversion panel, the range of quotes, and the conversion
// itself, written in one transaction once its number is drawn.
#include "stock/movement/screen/conversion.h"
#include "stock/movement/screen/conversionplan.h"
#include "stock/movement/internal.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/connection.h"
#include "platform/db/crashpoint.h"
#include "data/ledger.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/routines/office.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <cmath>
#include <optional>
#include "shell/cfg.h"

namespace stock::internal {

using namespace Qt::StringLiterals;

namespace {

// The conversions run here, by the kind of document they make.
struct Conversion {
    const char16_t* text;
    Kind target;
};
const Conversion kConversions[] = {
    {u"Orçamento -> Venda", Kind::Venda},
    {u"Orçamento -> Saída Interna", Kind::SaidaInterno},
    {u"Orçamento -> Pedido", Kind::Pedido},
    {u"Orçamento -> Consignação", Kind::VendaConsignada},
    {u"Orçamento -> Ordem de Serviço", Kind::OS},
    {u"Orçamento -> Pedido de Fornecedor", Kind::PedidoFornecedor},
    {u"Orçamento -> Pré-Pedido", Kind::PrePedido},
    {u"Pré-Pedido -> Ordem de Serviço", Kind::OS},
    {u"Pré-Pedido -> Pedido", Kind::Pedido},
    {u"Pré-Pedido -> Venda", Kind::Venda},
    {u"Pré-Pedido -> Venda Única", Kind::Venda},
    {u"Pedido Fornecedor -> Compra", Kind::Compra},
    {u"Pedido Fornecedor -> Entrada Interna", Kind::EntradaInterno},
};

// The line columns a converted line carries over.
const char* const kCopiedLineColumns[] = {
    "ICMS", "CODIGO", "SITTRIB", "NATUREZA", "CLASSIFICACAOFISCAL", "EMPRESA", "IPI", "PRECOVENDA", "VLIPI",
    "DESCRICAO", "CODIGOFORNECEDOR", "ICMSSUBSTITUICAO", "MVA", "LUCROPRESUMIDO", "DESCONTO", "VLDESCONTO",
    "ACRESCIMO", "VLACRESCIMO", "UNIDADE", "DETALHADA", "COMISSAO", "VENDEDOR", "VLCOMISSAO", "LOTE"};

// The amounts of a line a part of it takes by its share of the quantity,
// each to the places it is kept to (0: the money's).
const struct {
    const char* column;
    int places;
} kSharedLineAmounts[] = {{"VLIPI", 0}, {"VLCOMISSAO", 4}};

} // namespace

bool convertsInPart(const std::vector<SourceLine>& lines)
{
    return std::any_of(lines.begin(), lines.end(), [](const SourceLine& l) { return l.marked || l.altura > 0; });
}

bool converts(const SourceLine& l, bool partly) { return l.altura > 0 || l.marked || !partly; }

double takenQuantity(const SourceLine& l) { return l.altura > 0 ? l.altura : l.qtde; }

bool goesWhole(const std::vector<SourceLine>& lines, bool partly)
{
    const bool linesLeft = std::any_of(lines.begin(), lines.end(), [&](const SourceLine& l) {
        return !converts(l, partly) || (l.altura > 0 && l.altura != l.qtde);
    });
    return !partly || !linesLeft;
}

double goodsOf(const std::vector<SourceLine>& lines)
{
    double goods = 0;
    for (const SourceLine& l : lines)
        goods += l.qtde * l.price;
    return goods;
}

namespace {

double shareOf(double whole, double part, double of, int places)
{
    return of != 0 ? shell::RoundHalfAwayFromZero(whole * part / of, places) : whole;
}

} // namespace

LinePart partOf(const SourceLine& l, int money)
{
    LinePart p;
    p.total = l.total;
    p.split = l.altura > 0 && l.altura != l.qtde;
    if (!p.split)
        return p;
    p.total = shareOf(l.total, l.altura, l.qtde, money);
    p.rest.insert(u"qtde"_s, l.qtde - l.altura);
    p.rest.insert(u"altura"_s, 0);
    p.rest.insert(u"total"_s, shell::RoundHalfAwayFromZero(l.total - p.total, money));
    p.restFigures = l.figures;
    p.restFigures.quantity = l.qtde - l.altura;
    p.restFigures.total = p.rest.value(u"total"_s).toDouble();
    for (const auto& amount : kSharedLineAmounts) {
        const QString field = QString::fromLatin1(amount.column);
        if (!l.amounts.contains(field))
            continue;
        const int places = amount.places > 0 ? amount.places : money;
        const double whole = l.amounts.value(field);
        const double part = shareOf(whole, l.altura, l.qtde, places);
        p.amounts.insert(field, part);
        p.rest.insert(field.toLower(), shell::RoundHalfAwayFromZero(whole - part, places));
        if (field == u"VLIPI"_s)
            p.restFigures.vlipi = p.rest.value(field.toLower()).toDouble();
    }
    return p;
}

HeaderShare headerShare(double discount, double surcharge, double commission, double linesTotal, double sourceTotal,
                        int money)
{
    const double share = sourceTotal != 0 ? linesTotal / sourceTotal : 0;
    return {shell::RoundHalfAwayFromZero(discount * share, money), shell::RoundHalfAwayFromZero(surcharge * share, money),
            shell::RoundHalfAwayFromZero(commission * share, 4)};
}

std::vector<double> ledgerShares(const std::vector<double>& amounts, double moving, double planned, int money)
{
    const auto within = [&](size_t i, double share) {
        return std::clamp(shell::RoundHalfAwayFromZero(share, money), std::min(0.0, amounts[i]), std::max(0.0, amounts[i]));
    };
    std::vector<double> shares;
    double shared = 0;
    for (size_t i = 0; i < amounts.size(); ++i) {
        shares.push_back(within(i, planned != 0 ? amounts[i] * moving / planned : 0));
        shared += shares.back();
    }
    double left = shell::RoundHalfAwayFromZero(moving - shared, money);
    for (size_t i = shares.size(); i-- > 0 && left != 0;) {
        const double share = within(i, shares[i] + left);
        left = shell::RoundHalfAwayFromZero(left - (share - shares[i]), money);
        shares[i] = share;
    }
    return shares;
}

data::RowValues movedLedgerRow(bool supplierOrder, const QDate& today, const LedgerDates& row)
{
    const bool hasPaid = row.paid.isValid() && row.paid.year() > 1900;
    const auto moved = [&](const QDate& d) {
        const QDate m = row.issued.isValid() && d.isValid() ? today.addDays(row.issued.daysTo(d)) : d;
        return m.isValid() ? QJsonValue(m.toString(Qt::ISODate)) : QJsonValue(u"0000-00-00"_s);
    };
    data::RowValues set;
    if (supplierOrder) {
        set.insert(u"TIPO"_s, hasPaid ? u"3"_s : u"1"_s);
        if (hasPaid) {
            set.insert(u"DATAPAGAMENTO"_s, moved(row.paid));
            set.insert(u"DATADOCUMENTO"_s, today.toString(Qt::ISODate));
        }
    } else {
        set.insert(u"TIPO"_s, hasPaid ? u"4"_s : u"2"_s);
        set.insert(u"DATAVENCIMENTO"_s, moved(row.due));
        if (hasPaid)
            set.insert(u"DATAPAGAMENTO"_s, moved(row.paid));
        set.insert(u"DATADOCUMENTO"_s, today.toString(Qt::ISODate));
    }
    return set;
}

QStringList productLockKeys(const std::vector<CopyLayout>& copies)
{
    QStringList keys;
    for (const CopyLayout& c : copies) {
        if (!c.facts.productFound)
            continue;
        const QString key = text(c.line, u"CODIGO"_s) + u'\n' + c.facts.stockCompany;
        if (!keys.contains(key))
            keys << key;
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

namespace {

// The source of a conversion as read before anything is asked: the
// conversion chosen, the document and its lines.
struct ConversionSource {
    QString chosen;
    const Conversion* conv = nullptr;
    const data::DocumentKind* target = nullptr;
    QString tipo;
    bool quote = false, supplierOrder = false, merge = false;
    // A copy into a supplier order, or a quote kept, leaves the source whole.
    bool keepsSource = false;
    QString sourceTable, sourceLines, source, company, recno, customer;
    QDate today;
    // The pre-orders a merge takes: every listed one.
    std::vector<QStringList> listed;
    std::vector<SourceLine> lines;
    bool partly = false;
};

// The lines as they stand now, for the checks and the copies; the write
// finds each line it converts as read here or refuses.
std::vector<SourceLine> readSourceLines(shell::HubContext& hub, const QString& table, const QString& of,
                                        const QString& ofCompany, bool quote)
{
    std::vector<SourceLine> out;
    db::Query q(&hub.ZivaraRede);
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                      u"select * from "_s + table + u" where numero="_s + db::quote(of)
                                          + u" and empresa="_s + db::quote(ofCompany) + u" order by recno"_s,
                                      true))
        ui::quietAbort();
    for (q.first(); !q.eof(); q.next()) {
        SourceLine l;
        l.recno = q.textOf(u"RECNO"_s);
        for (const QString& f : q.fieldNames())
            l.values.insert(f.toUpper(), q.textOf(f));
        l.qtde = num(q, u"QTDE"_s);
        l.price = num(q, u"PRECOVENDA"_s);
        l.total = num(q, u"TOTAL"_s);
        l.altura = quote ? num(q, u"ALTURA"_s) : 0;
        l.marked = q.textOf(u"CONVERTE"_s) == u"*"_s;
        l.figures = lineFigures(data::columnRow(q));
        for (const auto& amount : kSharedLineAmounts)
            if (const QString f = QString::fromLatin1(amount.column); !q.textOf(f).isEmpty())
                l.amounts.insert(f, num(q, f));
        out.push_back(std::move(l));
    }
    return out;
}

// Reads the source: nothing when the document shown does not convert into
// the kind chosen; a pre-order merged already is refused.
std::optional<ConversionSource> readSource(DocumentContext& screen, const QString& chosen, bool keepQuote)
{
    shell::HubContext& hub = screen.documentHub();
    db::Query& v = screen.documentModule().Venda();
    ConversionSource s;
    s.chosen = chosen;
    for (const Conversion& c : kConversions)
        if (chosen == QString::fromUtf16(c.text))
            s.conv = &c;
    // The kind table says what a document converts into.
    if (!s.conv || !v.isOpen() || v.isEmpty() || !data::convertsInto(screen.documentKind(), s.conv->target))
        return std::nullopt;
    if (editing(v))
        v.post();
    s.target = &data::documentKind(s.conv->target);
    s.tipo = s.target->tipo.toString();
    s.quote = screen.documentKind() == Kind::Orcamento;
    s.supplierOrder = screen.documentKind() == Kind::PedidoFornecedor;
    s.keepsSource = (s.quote && keepQuote) || s.conv->target == Kind::PedidoFornecedor;
    s.sourceTable = screen.movementTable();
    s.sourceLines = screen.lineTable();
    s.source = v.textOf(u"NUMERO"_s);
    s.company = v.textOf(u"EMPRESA"_s);
    s.recno = v.textOf(u"RECNO"_s);
    s.customer = v.textOf(u"CLIENTE"_s);
    s.today = QDate::currentDate();
    s.merge = chosen == u"Pré-Pedido -> Venda Única"_s;
    if (s.merge && v.textOf(u"NF"_s).startsWith(data::kind::Sale)) {
        say(u"Este Pré-Pedido ja foi convertido !!!"_s, u"Atenção !!!"_s, ui::clRed);
        screen.focusList();
        ui::quietAbort();
    }
    if (s.merge)
        s.listed = screen.rowsOf(v, {u"RECNO"_s, u"NUMERO"_s, u"EMPRESA"_s});
    s.lines = readSourceLines(hub, s.sourceLines, s.source, s.company, s.quote);
    s.partly = convertsInPart(s.lines);
    return s;
}

// The questions and refusals of a conversion that moves goods out, all
// asked before its number is drawn: the customer's debt, and each converted
// product's balance unless the stock may go negative.
void askBeforeConverting(DocumentContext& screen, const ConversionSource& s)
{
    static const QStringList checked = {u"Orçamento -> Venda"_s, u"Orçamento -> Saída Interna"_s, u"Orçamento -> Pedido"_s,
                                        u"Orçamento -> Consignação"_s, u"Orçamento -> Ordem de Serviço"_s};
    if (!checked.contains(s.chosen))
        return;
    shell::HubContext& hub = screen.documentHub();
    TEstoqueArq& module = screen.documentModule();
    module.DividaPendente(s.customer, num(module.Venda(), u"TOTAL"_s));
    if (shell::cfg::isOn(hub, shell::cfg::networkOption::EstoqueNegativo))
        return;
    for (const SourceLine& l : s.lines) {
        if (!converts(l, s.partly))
            continue;
        db::Query product(&hub.ZivaraRede);
        if (!locateProduct(hub, product, u"Codigo"_s, l.values.value(u"CODIGO"_s), s.company)) {
            if (s.partly)
                refuse(u"O Produto ["_s + l.values.value(u"DESCRICAO"_s) + u"] não encontrado no arquivo de Estoque."_s,
                       u"Atenção"_s, ui::clRed, u"ERRO"_s);
            continue;
        }
        // What the conversion takes out must be there (a service keeps no
        // balance).
        if (!isService(product) && num(product, u"SALDO"_s) < takenQuantity(l))
            refuse(u"O Produto ["_s + txt(product, u"DESCRICAO"_s)
                       + u"] não tem saldo suficiente em Estoque Conversão Abortada."_s,
                   u"Atenção"_s, ui::clRed, u"ERRO"_s);
    }
}

// The new document planned: its record (the guards, the source's rows it
// changes), its copies laid out by the rules of the copies and the totals
// its header takes.
struct ConversionPlan {
    data::DocumentRecord record;
    std::vector<CopyLayout> copies;
    QStringList copyWarnings;
    double headerTotal = 0;
    HeaderShare taken;
    bool headerCommission = false;
    bool wholeSource = false;
};

ConversionPlan planCopy(DocumentContext& screen, const ConversionSource& s, db::Query& copy, const QString& number)
{
    shell::HubContext& hub = screen.documentHub();
    TEstoqueArq& module = screen.documentModule();
    db::Query& v = module.Venda();
    ConversionPlan plan;
    data::DocumentRecord& record = plan.record;
    record.kind = s.target->code.toString();
    record.numero = number;
    record.empresa = s.company;
    // The source must still be there when the copy is written: a document
    // another workstation converted meanwhile is gone.
    record.guards.push_back({s.sourceTable, {{u"recno"_s, s.recno}}, {}, false,
                             screen.nickname() + u" o documento ["_s + s.source + u"] já foi convertido ou excluído em outra estação !!!"_s,
                             true});

    // The lines of the new document, each laid out by the rules of the
    // copies (a missing unit refuses, before anything is written).
    const QString targetLines = s.target->lines.toString();
    hub.sql().OpenQueryRetrying(copy, hub.ZivaraRede, u"select * from "_s + targetLines + u" limit 0"_s, true);
    double linesTotal = 0;
    // The copies' shares of the new header's totals, by the rule every
    // line's post sums them.
    LineSums copySums;
    const bool retained = shell::cfg::isOn(hub, shell::cfg::networkOption::CalcularIcmsRetido);
    // `amounts`: the line's amounts a part of it takes in place of the
    // line's own.
    const auto copyLine = [&](const SourceLine& l, double qtde, double lineTotal, double goods,
                              const QHash<QString, double>& amounts = {}) {
        copy.append();
        for (const char* f : kCopiedLineColumns) {
            const QString field = QString::fromLatin1(f);
            if (copy.hasField(field) && l.values.contains(field) && !l.values.value(field).isEmpty())
                copy.fieldByName(field).setAsString(l.values.value(field));
        }
        for (auto it = amounts.begin(); it != amounts.end(); ++it)
            if (copy.hasField(it.key()))
                copy.fieldByName(it.key()).setAsFloat(it.value());
        copy.fieldByName(u"NUMERO"_s).setAsString(number);
        copy.fieldByName(u"DATA"_s).setAsDate(s.today);
        copy.fieldByName(u"TIPO"_s).setAsString(s.tipo);
        copy.fieldByName(u"QTDE"_s).setAsFloat(qtde);
        copy.fieldByName(u"TOTAL"_s).setAsFloat(lineTotal);
        if (copy.hasField(u"CONVERTE"_s))
            copy.fieldByName(u"CONVERTE"_s).setAsString(QString());
        CopyLayout in = module.copyFacts(copy, true, goods, plan.copyWarnings);
        in.table = targetLines;
        in.line = rowValues(copy);
        in.changed = copy.changedFields();
        copySums += lineShare(s.conv->target, retained, data::columnRow(copy));
        copy.cancel();
        plan.copies.push_back(in);
        linesTotal += lineTotal;
        if (s.chosen == u"Pedido Fornecedor -> Compra"_s && shell::cfg::isOn(hub, shell::cfg::networkOption::compraalteraestoquefornecedor))
            record.changes.push_back({u"estoque"_s, {{u"codigo"_s, l.values.value(u"CODIGO"_s)}, {u"empresa"_s, s.company}}, {},
                                      {{u"fornecedor"_s, s.customer}}});
        const QString serial = l.values.value(u"CODIGOFORNECEDOR"_s).trimmed();
        const data::DocumentKind* from = data::documentKindOfTipo(l.values.value(u"TIPO"_s));
        const bool broughtIn = from && (from->id == Kind::EntradaInterno || from->id == Kind::Compra || from->id == Kind::PedidoFornecedor);
        if (!serial.isEmpty() && !broughtIn) {
            data::RowValues key{{u"CodigoBarra"_s, serial}};
            if (!l.values.value(u"EMPRESA"_s).isEmpty())
                key.insert(u"Empresa"_s, l.values.value(u"EMPRESA"_s));
            record.changes.push_back({u"serie"_s, key, {}, {}, {}, {}, true});
        }
    };
    double discount = num(v, u"DESCONTOTOTAL"_s), surcharge = num(v, u"ACRESCIMOTOTAL"_s);
    plan.headerCommission = !v.fieldByName(u"VLCOMISSAO"_s).isNull();
    const double commission = num(v, u"VLCOMISSAO"_s);
    // What of the header's discount, surcharge and commission the new
    // document takes.
    plan.taken = {discount, surcharge, commission};
    // Whether the source goes whole into the copy: no line of it is left
    // (a kept quote keeps them all the same).
    plan.wholeSource = goesWhole(s.lines, s.partly);
    if (s.merge) {
        // One sale from the listed pre-orders not merged yet: each gets the
        // sale's number and keeps its lines and ledger rows.
        discount = surcharge = 0;
        for (const QStringList& row : s.listed) {
            db::Query pre(&hub.ZivaraRede);
            if (!firstRow(hub, pre, u"select nf,descontototal,acrescimototal,total from "_s + s.sourceTable + u" where recno="_s
                                         + db::quote(row.value(0))))
                continue;
            const QString nf = pre.field(0).asString().trimmed();
            if (!nf.isEmpty() && nf != u"0"_s)
                continue;
            record.changes.push_back({s.sourceTable, {{u"recno"_s, row.value(0)}}, {}, {{u"nf"_s, number}}});
            const std::vector<SourceLine> preLines = readSourceLines(hub, s.sourceLines, row.value(1), row.value(2), s.quote);
            for (const SourceLine& l : preLines)
                copyLine(l, l.qtde, l.total, goodsOf(preLines));
            discount += pre.field(1).asFloat();
            surcharge += pre.field(2).asFloat();
            plan.headerTotal += pre.field(3).asFloat();
        }
        plan.taken.discount = discount;
        plan.taken.surcharge = surcharge;
    } else {
        const double goods = goodsOf(s.lines);
        const int money = shell::MoneyDecimals();
        // What is left on the source: the lines not converted and the rest
        // of each line converted in part.
        LineSums left;
        double sourceTotal = 0;
        for (const SourceLine& l : s.lines) {
            sourceTotal += l.total;
            // Every line the source keeps or gives is written as read here:
            // another workstation that converted or changed one meanwhile
            // (the same quantity, or the rest the totals are made of) has
            // the second conversion refused, nothing written.
            if (!s.keepsSource) {
                const auto asStored = [&](const QString& column, double value) {
                    return l.values.value(column).isEmpty() ? QJsonValue() : QJsonValue(value);
                };
                data::RowValues asRead{{u"recno"_s, l.recno}, {u"qtde"_s, asStored(u"QTDE"_s, l.qtde)}};
                if (s.quote)
                    asRead.insert(u"altura"_s, asStored(u"ALTURA"_s, l.altura));
                record.guards.push_back({s.sourceLines, asRead, {}, false,
                                         screen.nickname() + u" os itens do documento ["_s + s.source
                                             + u"] foram convertidos ou alterados em outra estação, nada foi gravado. Abra o "
                                               u"documento de novo e confira os itens a converter."_s,
                                         true});
            }
            if (!converts(l, s.partly)) {
                left += lineShare(screen.documentKind(), retained, l.figures);
                continue;
            }
            const LinePart part = partOf(l, money);
            if (part.split)
                left += lineShare(screen.documentKind(), retained, part.restFigures);
            copyLine(l, takenQuantity(l), part.total, goods, part.amounts);
            if (s.keepsSource)
                continue;
            if (part.split)
                record.changes.push_back({s.sourceLines, {{u"recno"_s, l.recno}}, {}, part.rest});
            else
                record.changes.push_back({s.sourceLines, {{u"recno"_s, l.recno}}, {}, {}, {}, {}, true});
        }
        // The header's discount, surcharge and commission go with the lines'
        // share of its goods, the source keeping the rest.
        if (!plan.wholeSource) {
            plan.taken = headerShare(discount, surcharge, commission, linesTotal, sourceTotal, money);
            if (!s.keepsSource) {
                data::RowValues kept{{u"DESCONTOTOTAL"_s, shell::RoundHalfAwayFromZero(discount - plan.taken.discount, money)},
                                     {u"ACRESCIMOTOTAL"_s, shell::RoundHalfAwayFromZero(surcharge - plan.taken.surcharge, money)},
                                     {u"TOTAL"_s, QJsonValue()}};
                data::RowValues set;
                for (const QString& f : {u"DESCONTOTOTAL"_s, u"ACRESCIMOTOTAL"_s})
                    if (v.hasField(f))
                        set.insert(f, kept.value(f));
                if (plan.headerCommission)
                    set.insert(u"VLCOMISSAO"_s, shell::RoundHalfAwayFromZero(commission - plan.taken.commission, 4));
                if (v.hasField(u"TOTAL"_s))
                    set.insert(u"TOTAL"_s, headerTotals(screen.documentKind(), kept, left, false, 0).value(u"TOTAL"_s));
                record.changes.push_back({s.sourceTable, {{u"recno"_s, s.recno}}, {}, set});
            }
        }
        plan.headerTotal = headerTotals(s.conv->target,
                                        data::RowValues{{u"DESCONTOTOTAL"_s, plan.taken.discount},
                                                        {u"ACRESCIMOTOTAL"_s, plan.taken.surcharge},
                                                        {u"TOTAL"_s, QJsonValue()}},
                                        copySums, false, 0)
                               .value(u"TOTAL"_s)
                               .toDouble();
    }
    plan.copyWarnings << module.takeHeldWarnings();
    return plan;
}

// The header of the new document, its totals those of its lines.
void layOutHeader(DocumentContext& screen, const ConversionSource& s, const QString& number, ConversionPlan& plan)
{
    shell::HubContext& hub = screen.documentHub();
    db::Query& v = screen.documentModule().Venda();
    db::Query columns(&hub.ZivaraRede);
    hub.sql().OpenQueryRetrying(columns, hub.ZivaraRede, u"select * from "_s + s.target->header.toString() + u" limit 0"_s, true);
    const auto set = [&](const QString& f, const QJsonValue& value) {
        if (columns.hasField(f))
            plan.record.header.insert(f, value);
    };
    set(u"DATA"_s, s.today.toString(Qt::ISODate));
    set(u"NF"_s, s.merge ? QString() : v.textOf(u"NF"_s));
    set(u"TIPO"_s, s.tipo);
    set(u"OPERADOR"_s, screen.nickname());
    for (const char* f : {"EMPRESA", "CLIENTE", "OBSERVACAO", "VENDEDOR", "NATUREZA"})
        set(QString::fromLatin1(f), v.textOf(QString::fromLatin1(f)));
    if (!v.fieldByName(u"COMISSAO"_s).isNull())
        set(u"COMISSAO"_s, num(v, u"COMISSAO"_s));
    if (plan.headerCommission)
        set(u"VLCOMISSAO"_s, plan.taken.commission);
    set(u"PLACA"_s, s.chosen == u"Pré-Pedido -> Venda"_s ? s.source : v.textOf(u"PLACA"_s));
    set(u"NUMERO"_s, number);
    set(u"DESCONTOTOTAL"_s, plan.taken.discount);
    set(u"ACRESCIMOTOTAL"_s, plan.taken.surcharge);
    set(u"TOTAL"_s, plan.headerTotal);
}

// The ledger rows follow the document, keeping their distance from the
// document's date. A part converted takes the converted amount of them,
// spread over the rows by their amounts (what the rounding leaves going to
// the last rows that can take it): each row gives a copy of the new number
// its share, the source's row keeping the rest. Rows that cannot be read
// stop the conversion (the message shown): taken as none, the source would
// go with its rows left and a new receivable of the whole total be written
// beside them. The source header goes with its last line, and a quote
// without ledger rows gives the new document its receivable.
void moveLedger(DocumentContext& screen, const ConversionSource& s, const QString& number, ConversionPlan& plan)
{
    shell::HubContext& hub = screen.documentHub();
    db::Query& v = screen.documentModule().Venda();
    data::DocumentRecord& record = plan.record;
    int ledgerRows = 0;
    db::Query ledger(&hub.ZivaraRede);
    if (!hub.sql().OpenQueryRetrying(ledger, hub.ZivaraRede,
                                     u"select * from recpag where (documento="_s
                                         + db::quote(s.source) + u" or documento like "_s + db::quote(db::likeText(s.source) + u"-F%"_s)
                                         + u") and empresa="_s + db::quote(s.company)
                                         + (s.supplierOrder ? u" and tipo in ('1','3')"_s : u" and tipo in ('0','2','4')"_s)
                                         + u" order by recno"_s,
                                     true))
        ui::quietAbort();
    const int money = shell::MoneyDecimals();
    double planned = 0;
    std::vector<double> amounts;
    for (ledger.first(); ledger.isOpen() && !ledger.eof(); ledger.next()) {
        amounts.push_back(num(ledger, u"VALORPREVISTO"_s));
        planned += amounts.back();
        ++ledgerRows;
    }
    const double moving = shell::RoundHalfAwayFromZero(std::max(0.0, std::min(plan.headerTotal, planned)), money);
    const bool wholeRows = plan.wholeSource || moving >= planned;
    const std::vector<double> shares = wholeRows ? std::vector<double>() : ledgerShares(amounts, moving, planned, money);
    size_t row = 0;
    const QString stamp = QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    for (ledger.first(); ledger.isOpen() && !ledger.eof(); ledger.next()) {
        const size_t at = row++;
        data::RowValues set = movedLedgerRow(s.supplierOrder, s.today,
                                             {ledger.fieldByName(u"DATADOCUMENTO"_s).asDate(),
                                              ledger.fieldByName(u"DATAVENCIMENTO"_s).asDate(),
                                              ledger.fieldByName(u"DATAPAGAMENTO"_s).asDate()});
        if (v.textOf(u"NF"_s).trimmed().isEmpty())
            set.insert(u"NF"_s, QString());
        set.insert(u"DOCUMENTO"_s, number + instalmentSuffix(ledger.textOf(u"DOCUMENTO"_s)));
        set.insert(u"OPERADOR"_s, screen.nickname());
        set.insert(u"DATAHORAATUALIZADO"_s, stamp);
        const data::RowValues key{{u"recno"_s, ledger.textOf(u"RECNO"_s)}};
        if (wholeRows) {
            record.changes.push_back({u"recpag"_s, key, {}, set});
            continue;
        }
        const double amount = amounts[at];
        const double part = shares[at];
        if (part == 0)
            continue;
        data::RowValues taken = data::rowValues(ledger);
        taken.remove(u"RECNO"_s);
        for (auto it = set.begin(); it != set.end(); ++it)
            taken.insert(it.key(), it.value());
        taken.insert(u"VALORPREVISTO"_s, part);
        data::RowValues given{{u"valorprevisto"_s, -part}};
        if (!ledger.fieldByName(u"VALORREAL"_s).isNull() && amount != 0) {
            const double real = shell::RoundHalfAwayFromZero(num(ledger, u"VALORREAL"_s) * part / amount, money);
            taken.insert(u"VALORREAL"_s, real);
            given.insert(u"valorreal"_s, -real);
        }
        record.recpag.push_back(taken);
        record.changes.push_back(
            {u"recpag"_s, key, {}, {{u"operador"_s, screen.nickname()}, {u"datahoraatualizado"_s, stamp}}, given});
    }
    // The source header goes with its last line (a supplier order's
    // copy keeps every line, so its header stays with them).
    if (!s.keepsSource && plan.wholeSource)
        record.changes.push_back({s.sourceTable, {{u"recno"_s, s.recno}}, {}, {}, {}, {}, true});
    // The quote's receivable, of the new document's total, when the
    // quote had no ledger row (those it had came along, or stay on it
    // with the part left).
    static const QStringList receivable = {u"Orçamento -> Venda"_s, u"Orçamento -> Saída Interna"_s, u"Orçamento -> Pedido"_s,
                                           u"Orçamento -> Pré-Pedido"_s, u"Orçamento -> Ordem de Serviço"_s};
    db::Query local(&hub.ZivaraLocal);
    if (receivable.contains(s.chosen) && ledgerRows == 0
        && hub.sql().OpenQueryRetrying(local, hub.ZivaraLocal,
                                        u"select PagamentoForma,PagamentoPrincipal,PagamentoSecundario from configgrl limit 0,1"_s, false)
        && !local.isEmpty() && !local.field(0).asString().trimmed().isEmpty()) {
        const QString working = shell::ParseDateText(shell::cfg::text(hub.settings, shell::cfg::DataDisplay)).toString(Qt::ISODate);
        record.recpag.push_back({{u"Empresa"_s, s.company},
                                 {u"documento"_s, number + u"-F0"_s},
                                 {u"datavencimento"_s, working},
                                 {u"valorprevisto"_s, plan.headerTotal},
                                 {u"formapagamento"_s, local.field(0).asString()},
                                 {u"tipo"_s, data::ledger::Receivable},
                                 {u"custosecundario"_s, local.field(2).asString()},
                                 {u"custoprincipal"_s, local.field(1).asString()},
                                 {u"historico"_s, u"("_s + s.source + u") "_s + s.customer + u" "_s + v.textOf(u"PLACA"_s)},
                                 {u"datadocumento"_s, working},
                                 {u"cliente"_s, s.customer},
                                 {u"tipolancamento"_s, data::ledger::Normal},
                                 {u"operador"_s, screen.nickname()},
                                 {u"datahoraatualizado"_s, QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s)},
                                 {u"conciliado"_s, u"NÃO"_s}});
    }
}

// The record laid out against the products as read for update: each copy
// against its product as the copies before it leave it.
data::DocumentRecord layOutCopies(const data::DocumentRecord& record, const std::vector<CopyLayout>& copies,
                                  const QStringList& lockedKeys, const std::vector<data::RowValues>& locked, int sign)
{
    data::DocumentRecord laid = record;
    QHash<QString, data::RowValues> products;
    for (int i = 0; i < lockedKeys.size() && i < int(locked.size()); ++i)
        products.insert(lockedKeys[i], locked[size_t(i)]);
    for (const CopyLayout& c : copies) {
        const QString key = text(c.line, u"CODIGO"_s) + u'\n' + c.facts.stockCompany;
        data::RowValues& product = products[key];
        const data::LineRecord l = layOutCopy(c, product);
        laid.lines.push_back(l.row);
        for (const QJsonValue& m : l.estoque) {
            laid.estoque.append(m);
            const double moved = sign * m.toObject().value(u"qtde"_s).toDouble();
            product.insert(u"SALDO"_s, internal::number(product, u"SALDO"_s) + moved);
        }
        for (const QJsonValue& b : l.lotes)
            laid.lotes.append(b);
        for (const data::RowValues& cost : l.custos) {
            laid.custos.push_back(cost);
            for (auto it = cost.begin(); it != cost.end(); ++it)
                product.insert(it.key().toUpper(), it.value());
        }
        laid.changes.insert(laid.changes.end(), l.changes.begin(), l.changes.end());
    }
    return laid;
}

} // namespace

DocumentConversion::DocumentConversion(DocumentContext& screen) : screen_(screen)
{
    using namespace ui::layout;
    shell::HubContext& hub = screen_.documentHub();
    panel_ = ui::panel(&screen_.documentWindow(), u"PnConverter"_s);
    choices_ = ui::combo(panel_, u"CbConverter"_s);
    QFrame* panel = panel_;
    title_ = ui::label(panel, u"LbConverter"_s, u"Converter"_s);
    range_ = new QGroupBox(u" Faixa de Numeração "_s, panel);
    range_->setObjectName(u"FaixaConverter"_s);
    from_ = ui::edit(range_, u"ConverterInicio"_s, 70);
    to_ = ui::edit(range_, u"ConverterFim"_s, 70);
    Row{ui::label(range_, u"LbInicio"_s, u"Início"_s), from_, ui::label(range_, u"LbFim"_s, u"Fim"_s),
        to_}
        .attachTo(range_);
    cfop_ = ui::combo(panel, u"CbCfop"_s);
    hub.lists().FillComboFromTable(cfop_, hub.ZivaraRede, u"natureza"_s, u"Codigo"_s, QString(), QString(), true, true);
    keepQuote_ = new QCheckBox(u"Manter Orçamento Original"_s, panel);
    keepQuote_->setObjectName(u"CkManterOrcamento"_s);
    QPushButton* go = ui::button(panel, u"SigaConverter"_s, u"Enter"_s);
    go->setToolTip(u"Executar"_s);
    QPushButton* esc = ui::button(panel, u"SaidaConverter"_s, u"Esc"_s);
    esc->setToolTip(u"Saída"_s);
    QObject::connect(go, &QPushButton::clicked, panel_, [this] { ui::runGuarded([this] { runChosen(); }); });
    QObject::connect(esc, &QPushButton::clicked, panel_, [this] { ui::runGuarded([this] { leave(); }); });
    Column{Margins{8, 8, 8, 8}, Spacing{4}, title_, choices_, range_,
           Row{ui::label(panel, u"LbCfop"_s, u"CFOP"_s), cfop_, Stretch{}}, keepQuote_, Row{go, esc, Stretch{}}}
        .attachTo(panel);
    panel->resize(380, 230);
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    panel->hide();
}

void DocumentConversion::setChoices(const QStringList& choices)
{
    choices_->clear();
    choices_->addItems(choices);
}

QString DocumentConversion::choice() const { return choices_->currentText(); }

void DocumentConversion::open()
{
    shell::HubContext& hub = screen_.documentHub();
    TEstoqueArq& module = screen_.documentModule();
    if (screen_.historyShown())
        refuse(screen_.nickname() + u" Não é possível Converter no Histórico !!!  Verifique Por Favor."_s, u"Atenção"_s, ui::clRed);
    db::Query& v = module.Venda();
    QWidget* panel = panel_;
    if (screen_.documentKind() == Kind::VendaConsignada && v.isOpen() && !v.isEmpty() && !v.textOf(u"DESTINATARIO"_s).trimmed().isEmpty()) {
        say(screen_.nickname() + u" não é possível converter pois já existe devolução em andamento "_s + v.textOf(u"DESTINATARIO"_s) + u" !!!"_s,
            u"Atenção"_s, ui::clRed, u"ERRO"_s);
        panel->hide();
        screen_.focusList();
        ui::quietAbort();
    }
    if (!v.isOpen() || v.isEmpty()) {
        say(screen_.nickname() + u" não existem dados para serem convertidos."_s, u"Atenção"_s, ui::clRed);
        return;
    }
    if (screen_.documentKind() == Kind::Orcamento) {
        // A quote's customer must be registered: a prospect becomes one.
        const QString name = v.textOf(u"CLIENTE"_s);
        if (firstValue(hub, u"select recno from cliente where fantasia="_s + db::quote(name) + u" limit 1"_s).isEmpty()) {
            if (!ask(screen_.nickname() + u" O cliente ["_s + name + u"] não existe no cadastro de Clientes, é necessário "_s
                         + u"converter para Cliente. Gostaria que eu Convertesse em Cliente definitivo agora ?"_s,
                     u"Atenção"_s, ui::clYellow))
                refuse(u"Conversão Abortada Tecle (Enter) !!!"_s, u"Atenção"_s, ui::clRed, u"ERRO"_s);
            db::Query& prospect = module.dataset(u"CliPot"_s);
            if (!firstRow(hub, prospect, u"select * from clipot where fantasia="_s + db::quote(name) + u" limit 1"_s)) {
                prospect.close();
                say(screen_.nickname() + u" O cliente ["_s + name + u"] não existe no cadastro de Clientes Potencial será necessário você "_s
                        + u"criar Manualmente pois não existem dados para Converter !!!"_s,
                    u"Atenção"_s, ui::clRed, u"ERRO"_s);
                panel->hide();
                screen_.focusList();
                ui::quietAbort();
            }
            if (hub.office().ConvertProspectToCustomer(prospect))
                hub.sql().ExecNetworkSql(u"delete from clipot where fantasia="_s + db::quote(name));
            prospect.close();
        }
    }
    if (editing(v)) {
        v.cancel();
        screen_.reloadListGrid();
    }
    title_->setText(u"Converter "_s + v.textOf(u"NUMERO"_s));
    if (choices_->count() > 0)
        choices_->setCurrentIndex(0);
    range_->setEnabled(screen_.documentKind() == Kind::Orcamento || screen_.documentKind() == Kind::PrePedido);
    screen_.showPanel(*panel, choices_);
}

void DocumentConversion::leave()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    panel_->hide();
    screen_.focusList();
}

void DocumentConversion::runChosen()
{
    if (choices_->currentIndex() < 0 && choices_->count() > 0)
        choices_->setCurrentIndex(0);
    const QString chosen = choices_->currentText();
    if (screen_.runOtherConversion(chosen))
        return;
    const auto whole = [](QLineEdit* e) {
        bool ok = false;
        const qint64 n = e->text().trimmed().toLongLong(&ok);
        e->setText(QString::number(ok ? n : 0));
        return ok ? n : 0;
    };
    const qint64 first = whole(from_), last = whole(to_);
    if (!range_->isEnabled() || first == 0 || last == 0) {
        convert(false);
        return;
    }
    // The range: the listed documents whose counter (the eight digits after
    // the kind) reads each number, in ascending order; a refusal ends it.
    QList<std::pair<qint64, QString>> found;
    for (const QStringList& row : screen_.rowsOf(screen_.documentModule().Venda(), {u"NUMERO"_s, u"RECNO"_s})) {
        const QString number = row.value(0);
        const qsizetype dash = number.indexOf(u'-');
        bool ok = false;
        const qint64 n = number.mid(dash + 1, 8).toLongLong(&ok);
        if (dash > 0 && ok && n >= first && n <= last)
            found.append({n, row.value(1)});
    }
    std::sort(found.begin(), found.end());
    for (const auto& [n, recno] : found) {
        if (!screen_.showDocument(recno))
            continue;
        convert(true);
    }
}

void DocumentConversion::convert(bool range)
{
    shell::HubContext& hub = screen_.documentHub();
    TEstoqueArq& module = screen_.documentModule();
    // The source read: the document, its lines and the conversion chosen.
    const std::optional<ConversionSource> read = readSource(screen_, choices_->currentText(), keepQuote_->isChecked());
    if (!read)
        return;
    const ConversionSource& s = *read;
    askBeforeConverting(screen_, s);

    // The number first; then the copy laid out, the questions and refusals
    // all asked before anything is written; then one post.
    data::TGenericoDb& dm = data::moduleOf(hub);
    const QString number = dm.GeraNumero(s.company, s.target->code.toString(), s.target->header.toString());
    if (number.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    db::Query& copy = module.dataset(u"Detalhe1"_s);
    struct Cleanup {
        db::Query& q;
        ~Cleanup()
        {
            if (editing(q))
                q.cancel();
            QApplication::restoreOverrideCursor();
        }
    } cleanup{copy};
    // The copies' tax warnings wait for the commit.
    struct Held {
        TEstoqueArq& m;
        explicit Held(TEstoqueArq& module) : m(module) { m.holdWarnings(true); }
        ~Held() { m.holdWarnings(false); }
    } held{module};

    ConversionPlan plan = planCopy(screen_, s, copy, number);
    layOutHeader(screen_, s, number, plan);
    // A merge moves no ledger row and removes no pre-order.
    if (!s.merge)
        moveLedger(screen_, s, number, plan);

    // The products of the copies are read for update, once each, in code
    // order; each copy is laid out against its product as the copies before
    // it leave it.
    const QStringList lockedKeys = productLockKeys(plan.copies);
    std::vector<data::RowLock> locks;
    for (const QString& key : lockedKeys)
        locks.push_back({u"estoque"_s, {{u"codigo"_s, key.section(u'\n', 0, 0)}, {u"empresa"_s, key.section(u'\n', 1)}}});
    const int sign = s.target->stock;
    db::crashPoint("conversao.inicio");
    const bool posted = data::post(
        dm, *s.target, locks,
        std::function<data::DocumentRecord(const std::vector<data::RowValues>&)>([&](const std::vector<data::RowValues>& locked) {
            return layOutCopies(plan.record, plan.copies, lockedKeys, locked, sign);
        }),
        {.audit = u"Conversão"_s, .subject = s.source + u" -> "_s + number, .steps = "conversao"});
    db::crashPoint("conversao.committed");
    const QString failure = posted ? QString() : dm.lastWriteError;
    held.m.holdWarnings(false);
    const QStringList warnings = plan.copyWarnings;
    screen_.reloadDocument(QString());
    if (failure.isEmpty())
        for (const QString& warning : warnings)
            say(warning, u"Atenção"_s, ui::clYellow);
    if (!failure.isEmpty()) {
        refuse(screen_.nickname() + u", a conversão não foi gravada, nada foi alterado: "_s + serverText(failure), u"Atenção"_s, ui::clRed,
               u"ERRO"_s);
    }
    if (s.supplierOrder)
        say(u"Pedido para Fornecedor ("_s + s.source + u") Convertido para ("_s + number + u")"_s, u"Sucesso !!!"_s, ui::clGreen);
    else if (s.quote && !range)
        say(u"Orçamento ("_s + s.source + u") Convertido para ("_s + number + u")"_s, u"Sucesso !!!"_s, ui::clGreen);
    else if (screen_.documentKind() == Kind::PrePedido)
        say(u"Pré-Pedido ("_s + s.source + u") Convertido para ("_s + number + u")"_s, u"Sucesso !!!"_s, ui::clGreen);
    if (!range)
        leave();
}

} // namespace stock::internal
