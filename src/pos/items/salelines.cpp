// The codes of the sale's lines, their clearing and the running total over
// them.
#include "pos/api/salelines.h"
#include "fiscal/api/session.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/text.h"
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace pos {

QString lineKindIs(LineKind k) { return u"Tipo="_s + db::quote(lineCode(k)); }
QString lineKindIsNot(LineKind k) { return u"Tipo<>"_s + db::quote(lineCode(k)); }

QString lineKindIn(std::initializer_list<LineKind> kinds)
{
    QStringList parts;
    for (LineKind k : kinds)
        parts << lineKindIs(k);
    return parts.join(u" or "_s);
}

QString linePrintIs(LinePrint p) { return u"Imprimiu="_s + db::quote(lineCode(p)); }
QString linePrintIsNot(LinePrint p) { return u"Imprimiu<>"_s + db::quote(lineCode(p)); }
QString stockCompanyOfLine(const QString& empresaBaixa, const QString& empresa)
{
    const QString baixa = empresaBaixa.trimmed();
    return baixa.isEmpty() ? empresa : baixa;
}

QString stockCompanyOfLineSql(const QString& alias)
{
    return u"coalesce(nullif("_s + alias + u".EmpresaBaixa,''),"_s + alias + u".Empresa)"_s;
}

QString lineNotCancelled() { return u"coalesce(Imprimiu,'')<>"_s + db::quote(lineCode(LinePrint::Cancelled)); }

namespace {

// A line a clear could not delete: its row, and what the line holds (its
// product, description, kind, quantity and total), so that a row of the same
// number that is another line (the first ones gone meanwhile) is never
// taken for it.
struct LeftLine {
    qint64 recno = 0;
    QString line;
    bool operator==(const LeftLine&) const = default;
};

// The lines a clear could not delete: the last sale's. Every line when the
// table could not be read back.
struct LeftByClear {
    bool all = false;
    std::vector<LeftLine> lines;
    bool any() const { return all || !lines.empty(); }
};

// They are kept in their mark in the program folder: a run that ended
// while they stayed leaves it, and the next one keeps them apart as this one
// did. Lines whose mark could not be written are kept by the run alone, and
// their mark written again at their next change. So are the held prints
// below, in a mark of their own.
template <class Kept>
std::optional<std::pair<QString, Kept>>& unwritten()
{
    static std::optional<std::pair<QString, Kept>> kept;  // the mark's path, what it should hold
    return kept;
}
template <class Kept>
const Kept* keptUnwritten(const QString& path)
{
    const auto& kept = unwritten<Kept>();
    return kept && kept->first == path ? &kept->second : nullptr;
}
// After a write of the mark at `path`: what it should hold kept by the run
// when it was not written, else forgotten.
template <class Kept>
void afterMarkWrite(const QString& path, bool written, const Kept& value)
{
    auto& kept = unwritten<Kept>();
    if (!written)
        kept = std::pair{path, value};
    else if (kept && kept->first == path)
        kept.reset();
}

const QString kLeftPhase = u"itens"_s;

LeftByClear leftByClear(const shell::HubContext& hub)
{
    const QString path = leftLinesMarkPath(hub);
    if (const LeftByClear* kept = keptUnwritten<LeftByClear>(path))
        return *kept;
    const data::PendingMark mark(path);
    QJsonObject record;
    QString phase;
    if (!mark.read(record, phase))
        // A mark there that cannot be read still says lines stay; which, it
        // no longer tells.
        return {.all = mark.held(), .lines = {}};
    LeftByClear left{.all = record[u"todas"_s].toBool(), .lines = {}};
    for (const QJsonValue v : record[u"linhas"_s].toArray()) {
        const QJsonObject o = v.toObject();
        left.lines.push_back({.recno = o[u"recno"_s].toInteger(), .line = o[u"linha"_s].toString()});
    }
    return left;
}

// The lines left kept in their mark; none clears it.
void keepLeft(const shell::HubContext& hub, const LeftByClear& before, const LeftByClear& left)
{
    const QString path = leftLinesMarkPath(hub);
    const data::PendingMark mark(path);
    bool written = true;
    if (!left.any()) {
        if (before.any()) {
            mark.remove();
            written = !mark.held();
        }
    } else {
        QJsonArray lines;
        for (const LeftLine& l : left.lines)
            lines.append(QJsonObject{{u"recno"_s, l.recno}, {u"linha"_s, l.line}});
        written = mark.write(QJsonObject{{u"todas"_s, left.all}, {u"linhas"_s, lines}}, kLeftPhase);
    }
    afterMarkWrite(path, written, left);
}

// The table's lines (`where`: all, or some by their rows); none when the
// table cannot be read.
std::optional<std::vector<LeftLine>> readLines(shell::HubContext& hub, const QString& where)
{
    db::Query q(&hub.ZivaraLocal);
    // A line is its row and its product: a left line whose quantity or price
    // was changed on the grid since is still the last sale's.
    if (!q.open(u"select Recno,Codigo from itbalcao"_s + where))
        return std::nullopt;
    std::vector<LeftLine> lines;
    for (q.first(); !q.eof(); q.next())
        lines.push_back({.recno = q.field(0).asInteger(), .line = q.field(1).asString()});
    return lines;
}

QString rowsIn(const std::vector<LeftLine>& lines)
{
    QStringList recnos;
    for (const LeftLine& l : lines)
        recnos << QString::number(l.recno);
    return u" where Recno in ("_s + recnos.join(u',') + u')';
}

// Of `found`, the lines that are among `left`.
std::vector<LeftLine> among(const std::vector<LeftLine>& found, const std::vector<LeftLine>& left)
{
    std::vector<LeftLine> same;
    for (const LeftLine& l : found)
        if (std::find(left.begin(), left.end(), l) != left.end())
            same.push_back(l);
    return same;
}

void tellLeft()
{
    ui::ShowMessageBox(shell::withNickname(u"não foi possível apagar da estação os itens da venda anterior: eles "_s
                                           u"continuam na tela, mas não serão vendidos de novo. Verifique o banco de "_s
                                           u"dados local da estação e tecle F2, que os apaga antes da próxima venda !!!"_s),
                       u"Atenção"_s, u"OK"_s, 0, ui::clRed);
}

// The print states the printer changed and the table would not take, by
// the line's recno, kept in their mark beside the lines left.
struct HeldPrint {
    LinePrint state;
    QString done;
};
using HeldPrints = std::map<qint64, HeldPrint>;

const QString kHeldPhase = u"impressoes"_s;

HeldPrints heldPrints(const shell::HubContext& hub)
{
    const QString path = heldLinePrintsMarkPath(hub);
    if (const HeldPrints* kept = keptUnwritten<HeldPrints>(path))
        return *kept;
    QJsonObject record;
    QString phase;
    HeldPrints held;
    if (!data::PendingMark(path).read(record, phase))
        return held;
    for (const QJsonValue v : record[u"linhas"_s].toArray()) {
        const QJsonObject o = v.toObject();
        const QString state = o[u"estado"_s].toString();
        if (state.size() == 1)
            held[o[u"recno"_s].toInteger()] = {static_cast<LinePrint>(state.at(0).unicode()), o[u"feito"_s].toString()};
    }
    return held;
}

// The held states kept in their mark; none clears it.
void keepHeld(const shell::HubContext& hub, const HeldPrints& held)
{
    const QString path = heldLinePrintsMarkPath(hub);
    const data::PendingMark mark(path);
    bool written = true;
    if (held.empty()) {
        if (mark.held()) {
            mark.remove();
            written = !mark.held();
        }
    } else {
        QJsonArray lines;
        for (const auto& [recno, h] : held)
            lines.append(QJsonObject{{u"recno"_s, recno}, {u"estado"_s, lineCode(h.state)}, {u"feito"_s, h.done}});
        written = mark.write(QJsonObject{{u"linhas"_s, lines}}, kHeldPhase);
    }
    afterMarkWrite(path, written, held);
}

} // namespace

QString leftLinesMarkPath(const shell::HubContext& hub) { return hub.inProgramFolder(u"txt/itensrestantes.txt"_s); }

QString heldLinePrintsMarkPath(const shell::HubContext& hub) { return hub.inProgramFolder(u"txt/itensretidos.txt"_s); }

void holdLinePrint(const shell::HubContext& hub, qint64 recno, LinePrint state, const QString& done)
{
    HeldPrints held = heldPrints(hub);
    held[recno] = {state, done};
    keepHeld(hub, held);
}

bool linePrintsHeld(const shell::HubContext& hub) { return !heldPrints(hub).empty(); }

void forgetHeldLinePrints(const shell::HubContext& hub) { keepHeld(hub, {}); }

QString linePrintAsPrinted(const shell::HubContext& hub)
{
    const HeldPrints held = heldPrints(hub);
    if (held.empty())
        return u"Imprimiu"_s;
    QString cases;
    for (const auto& [recno, h] : held)
        cases += u" when "_s + QString::number(recno) + u" then "_s + db::quote(lineCode(h.state));
    return u"case Recno"_s + cases + u" else Imprimiu end"_s;
}

bool writeHeldLinePrints(shell::HubContext& hub)
{
    HeldPrints held = heldPrints(hub);
    if (held.empty())
        return true;
    QStringList done;
    QString why;
    for (auto at = held.begin(); at != held.end();) {
        if (hub.sql().ExecLocalSql(u"update itbalcao set "_s + linePrintIs(at->second.state) + u" where recno="_s
                                   + QString::number(at->first))) {
            at = held.erase(at);
            continue;
        }
        why = hub.ZivaraLocal.lastErrorText();
        done << at->second.done;
        ++at;
    }
    keepHeld(hub, held);
    if (held.empty())
        return true;
    ui::ShowMessageBox(shell::withNickname(done.join(u", "_s) + u" no Cupom Fiscal, e a venda ainda não conseguiu gravar isso: "_s
                                           + why
                                           + u". O Cupom Fiscal continua aberto e a venda não é fechada nem alterada assim: "_s
                                             u"verifique o banco de dados local da estação e tecle F2 de novo, ou tecle F12 e "_s
                                             u"cancele o Cupom aberto nas Funções Fiscais !!!"_s),
                       u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
    return false;
}

void forgetSessionSale()
{
    if (fiscal::FiscalSession* session = fiscal::currentSession()) {
        session->state.TotalItensVenda = 0;
        session->state.TotalItensTroca = 0;
    }
}

bool clearSaleLines(shell::HubContext& hub)
{
    // The lines go, and what the printer did to them with them.
    forgetHeldLinePrints(hub);
    // So do the sale's totals the counter gave the session: the next coupon
    // of the workstation, one its own counter does not recount (a table's
    // payment, the fast food, the rental), is paid by its own forms alone;
    // the number the last coupon took goes too.
    forgetSessionSale();
    if (fiscal::FiscalSession* session = fiscal::currentSession())
        session->state.NumeroCupom.clear();
    hub.sql().ClearWorkTable(u"itbalcao"_s, u"loc"_s);
    const LeftByClear before = leftByClear(hub);
    const std::optional<std::vector<LeftLine>> left = readLines(hub, QString());
    keepLeft(hub, before, left ? LeftByClear{.all = false, .lines = *left} : LeftByClear{.all = true, .lines = {}});
    if (left && left->empty())
        return true;
    tellLeft();
    return false;
}

bool linesLeftByClear(const shell::HubContext& hub) { return leftByClear(hub).any(); }

bool dropLinesLeftByClear(shell::HubContext& hub)
{
    const LeftByClear before = leftByClear(hub);
    LeftByClear left = before;
    if (!left.any())
        return true;
    if (left.all) {
        hub.sql().ClearWorkTable(u"itbalcao"_s, u"loc"_s);
        const std::optional<std::vector<LeftLine>> found = readLines(hub, QString());
        if (found)
            left = {.all = false, .lines = *found};
    } else if (const std::optional<std::vector<LeftLine>> found = readLines(hub, rowsIn(left.lines))) {
        // Only the rows that still hold the lines left go: a row gone, or
        // holding another line by now, is no longer theirs.
        left.lines = among(*found, left.lines);
        if (!left.lines.empty()) {
            hub.sql().ExecLocalSqlQuietly(u"delete from itbalcao"_s + rowsIn(left.lines));
            if (const std::optional<std::vector<LeftLine>> after = readLines(hub, rowsIn(left.lines)))
                left.lines = among(*after, left.lines);
        }
    }
    keepLeft(hub, before, left);
    if (!left.any())
        return true;
    tellLeft();
    return false;
}

void addToRunningTotal(RunningTotal& t, const TotalLine& l, const RunningTotalRules& rules)
{
    if (!rules.blankCounts && l.kindBlank)
        return;
    const bool cancelled = isLine(l.printed, LinePrint::Cancelled) || (!rules.blankCounts && l.printedBlank);
    const bool rentalTitle = rules.rentalsApart && l.productKind == RentalTitle;
    if (rules.everyLineRented) {
        if (!cancelled) {
            t.quantity += l.quantity;
            t.rented += l.total;
        }
    } else if (rules.returnsApart && isLine(l.kind, LineKind::Returned)) {
        t.returned += l.total;
    } else if (!cancelled) {
        t.quantity += l.quantity;
        t.discount += l.discount * l.quantity;
        if (!rentalTitle)
            t.goods += l.total;
    }
    if (rentalTitle && !isLine(l.printed, LinePrint::Cancelled))
        t.rented += l.total;
}

RunningTotal runningTotal(const std::vector<TotalLine>& lines, const RunningTotalRules& rules)
{
    RunningTotal t;
    for (const TotalLine& l : lines)
        addToRunningTotal(t, l, rules);
    return t;
}

TotalLine totalLineAt(const db::Query& q, int first)
{
    return {.kind = q.field(first).asString(),
            .productKind = q.field(first + 1).asString(),
            .printed = q.field(first + 2).asString(),
            .kindBlank = q.field(first).isNull(),
            .printedBlank = q.field(first + 2).isNull(),
            .total = q.field(first + 3).asFloat(),
            .quantity = q.field(first + 4).asFloat(),
            .discount = q.field(first + 5).asFloat()};
}

std::optional<RunningTotal> runningTotal(shell::HubContext& hub, const RunningTotalRules& rules)
{
    std::vector<TotalLine> lines;
    db::Query q;
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraLocal,
                                     u"select Tipo,TipoProduto,"_s + linePrintAsPrinted(hub) + u",Total,Qtde,VlDesconto from itbalcao"_s,
                                     false))
        return std::nullopt;
    for (q.first(); !q.eof(); q.next())
        lines.push_back(totalLineAt(q, 0));
    return runningTotal(lines, rules);
}

} // namespace pos
