// The codes of the sale's lines, their clearing and the running total over
// them.
#include "pos/api/salelines.h"
#include "fiscal/api/session.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/text.h"
#include <QStringList>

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
QString lineNotCancelled() { return u"coalesce(Imprimiu,'')<>"_s + db::quote(lineCode(LinePrint::Cancelled)); }

namespace {

// The lines (their recnos) a clear of this run could not delete: the last
// sale's. Every line when the table could not be read back.
struct LeftByClear {
    bool all = false;
    QStringList recnos;
    bool any() const { return all || !recnos.isEmpty(); }
};
LeftByClear& leftByClear()
{
    static LeftByClear left;
    return left;
}

// The lines left read back (`where`: those of the last clear, or all).
bool readLeft(shell::HubContext& hub, const QString& where)
{
    LeftByClear& left = leftByClear();
    db::Query q(&hub.ZivaraLocal);
    left = {};
    if (!q.open(u"select Recno from itbalcao"_s + where)) {
        left.all = true;
        return false;
    }
    for (q.first(); !q.eof(); q.next())
        left.recnos << QString::number(q.field(0).asInteger());
    return !left.any();
}

void tellLeft()
{
    ui::ShowMessageBox(shell::withNickname(u"não foi possível apagar da estação os itens da venda anterior: eles "_s
                                           u"continuam na tela, mas não serão vendidos de novo. Verifique o banco de "_s
                                           u"dados local da estação e tecle F2, que os apaga antes da próxima venda !!!"_s),
                       u"Atenção"_s, u"OK"_s, 0, ui::clRed);
}

} // namespace

bool clearSaleLines(shell::HubContext& hub)
{
    if (fiscal::FiscalSession* session = fiscal::currentSession())
        session->state.NumeroCupom.clear();
    hub.sql().ClearWorkTable(u"itbalcao"_s, u"loc"_s);
    if (readLeft(hub, QString()))
        return true;
    tellLeft();
    return false;
}

bool linesLeftByClear() { return leftByClear().any(); }

bool dropLinesLeftByClear(shell::HubContext& hub)
{
    const LeftByClear left = leftByClear();
    if (!left.any())
        return true;
    const QString where = left.all ? QString() : u" where Recno in ("_s + left.recnos.join(u',') + u')';
    if (left.all)
        hub.sql().ClearWorkTable(u"itbalcao"_s, u"loc"_s);
    else
        hub.sql().ExecLocalSqlQuietly(u"delete from itbalcao"_s + where);
    if (readLeft(hub, where))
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
                                     u"select Tipo,TipoProduto,Imprimiu,Total,Qtde,VlDesconto from itbalcao"_s, false))
        return std::nullopt;
    for (q.first(); !q.eof(); q.next())
        lines.push_back(totalLineAt(q, 0));
    return runningTotal(lines, rules);
}

} // namespace pos
