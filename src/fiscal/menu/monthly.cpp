// The monthly fiscal-memory reading: the fiscal front runs the previous
// month's reading once a month, at the first login that finds no reading
// of this month in the audit.
#include "fiscal/fiscal_api.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/cfg.h"

namespace fiscal {

using namespace Qt::StringLiterals;

namespace {

// The operation's text without accents and case: "Memória Fiscal" and
// "Memoria Fiscal" are the same reading, whatever the table's collation.
QString plain(const QString& text)
{
    QString out;
    for (const QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    return out.trimmed().toLower();
}

} // namespace

bool MemoriaFiscalDoMesFeita(shell::HubContext& hub, const QString& serial)
{
    db::Query q;
    const QString escaped = db::likeEscape(serial.trimmed());
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                     u"select Operacao, Detalhe from "_s + hub.auditLog().auditTableName() +
                                         u" where Detalhe like '%"_s + escaped + u"%'"_s,
                                     false))
        return false;
    for (q.first(); !q.eof(); q.next())
        if (plain(q.fieldByName(u"Operacao"_s).asString()) == u"memoria fiscal"_s &&
            q.fieldByName(u"Detalhe"_s).asString().contains(serial.trimmed()))
            return true;
    return false;
}

bool MemoriaFiscalMensal(shell::HubContext& hub)
{
    FiscalSession* session = currentSession();
    const QString serial = session ? session->state.SerieFiscal : shell::cfg::text(hub.settings, shell::cfg::identificacaofiscal);
    if (serial.trimmed().isEmpty() || MemoriaFiscalDoMesFeita(hub, serial))
        return false;
    const QDate today = shell::ParseDateText(shell::cfg::text(hub.settings, shell::cfg::DataDisplay));
    const QDate firstOfMonth(today.year(), today.month(), 1);
    const QDate start = firstOfMonth.addMonths(-1), end = firstOfMonth.addDays(-1);
    MemoriaFiscalAutomatica(hub, start.toString(u"dd/MM/yyyy"_s), end.toString(u"dd/MM/yyyy"_s));
    return true;
}

} // namespace fiscal
