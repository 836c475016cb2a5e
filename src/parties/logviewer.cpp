/*
 * Turns the typed filter boxes into an SQL condition with a readable summary, then copies the
 * matching log entries month by month into a scratch table. buildLogFilter comes first: its two
 * moments choose the monthly tables through logMonths, and its condition goes into the insert of
 * each one. Without two readable moments logMonths gives no months, so the scratch table is
 * created but stays empty.
 */
#include "parties/logviewer.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/text.h"

namespace parties::internal {

using namespace Qt::StringLiterals;

namespace {

// Reads a full date and time, or else the first ten characters as a date at midnight: "05/03/2024"
// gives 05/03/2024 00:00. A text that is blank or starts with a space counts as not filled in and
// gives an invalid moment, as does one that fits neither form.
QDateTime readMoment(const QString& typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty() || typed.startsWith(u' '))
        return {};
    QDateTime m = QDateTime::fromString(t, u"dd/MM/yyyy HH:mm"_s);
    if (!m.isValid())
        m = QDateTime(QDate::fromString(t.left(10), u"dd/MM/yyyy"_s), QTime(0, 0));
    return m;
}

} // namespace

// Each filled box adds one SQL term and one piece of the summary, so the two stay in step. "Inc"
// typed for the operation gives Operacao like 'Inc%' and "(Operação=Inc)". Empty boxes add
// nothing, and with none filled the condition is empty.
LogFilter buildLogFilter(const LogFilterFields& in)
{
    LogFilter out;
    QStringList terms;
    auto add = [&](const QString& value, const QString& term, const char* label) {
        terms << term;
        out.filter.description += u"("_s + QString::fromUtf8(label) + u"="_s + value + u")"_s;
    };
    auto starts = [&](const QString& typed, const char* column, const char* label) {
        const QString v = shell::TrimText(typed);
        if (!v.isEmpty())
            add(v, QString::fromLatin1(column) + u" like '"_s + db::likeEscape(v) + u"%'"_s, label);
    };
    starts(in.operacao, "Operacao", "Operação");
    starts(in.usuario, "Usuario", "Usuário");
    starts(in.empresa, "Empresa", "Empresa");
    // Unlike the other boxes, this one matches anywhere in the detail, hence the leading % as
    // well.
    if (const QString v = shell::TrimText(in.texto); !v.isEmpty())
        add(v, u"Detalhe like '%"_s + db::likeEscape(v) + u"%'"_s, "Texto");
    starts(in.sistema, "Sistema", "Sistema");
    out.start = readMoment(in.inicio);
    out.end = readMoment(in.fim);
    out.valid = out.start.isValid() && out.end.isValid();
    auto moment = [&](const QDateTime& m, const char* op) {
        // A date that cannot be read adds no term, though the other one still does; the valid flag
        // tells the caller.
        if (!m.isValid())
            return;
        // Typed moments carry no seconds, so an end of 10:30 compares as 10:30:00 and leaves out
        // an entry of 10:30:01.
        terms << u"Data"_s + QString::fromLatin1(op) + db::quote(m.toString(u"yyyy-MM-dd HH:mm:ss"_s));
        out.filter.description += u"(Data"_s + QString::fromLatin1(op) + m.toString(u"dd/MM/yyyy HH:mm"_s) + u")"_s;
    };
    moment(out.start, ">=");
    moment(out.end, "<=");
    out.filter.condition = terms.join(u" and "_s);
    return out;
}

// Counting from the first of the month keeps addMonths from shortening days such as the 31st. From
// 15/01/2024 to 01/03/2024 00:00 it gives lg012024 and lg022024; March joins only when the end is
// past that midnight.
QStringList logMonths(const QDateTime& start, const QDateTime& end)
{
    QStringList out;
    if (!start.isValid() || !end.isValid())
        return out;
    for (QDate month(start.date().year(), start.date().month(), 1); QDateTime(month, QTime(0, 0)) < end; month = month.addMonths(1))
        out << u"lg"_s + month.toString(u"MMyyyy"_s);
    return out;
}

int fillLogTable(shell::HubContext& hub, const QString& scratch, const LogFilter& filter)
{
    hub.sql().ExecNetworkSqlQuietly(u"drop table if exists "_s + scratch);
    // The columns of the monthly tables; the engine the scratch tables take.
    hub.sql().ExecNetworkSql(u"create table "_s + scratch
                       + u" (Sistema varchar(20), Data datetime, Usuario varchar(40), Operacao varchar(30), Detalhe blob, "
                         u"Empresa varchar(15)) ENGINE=MyISAM"_s);
    // Read once before the loop; names are compared without regard to case, as a server may store
    // them in lower case.
    const QStringList existing = db::existingTables(hub.ZivaraRede);
    const QString where = filter.filter.condition.isEmpty() ? QString() : u" where "_s + filter.filter.condition;
    int copied = 0;
    for (const QString& table : logMonths(filter.start, filter.end)) {
        hub.panels().ShowStatusPanel(u"Montando o Arquivo de Log [ "_s + table + u" ]  Aguarde !!!"_s);
        if (!existing.contains(table, Qt::CaseInsensitive))
            continue;
        const QStringList columns = hub.lists().FieldList(table, u"rede"_s).toLower().split(u',', Qt::SkipEmptyParts);
        // The empty literal stands in for the absent column, so the select still yields the six
        // values the insert names.
        const QString company = columns.contains(u"empresa"_s) ? u"Empresa"_s : u"''"_s;
        // A month counts when its statement succeeds, even if no entry matched.
        if (hub.sql().ExecNetworkSql(u"insert into "_s + scratch + u" (Sistema,Data,Usuario,Operacao,Detalhe,Empresa) select "
                                                              u"Sistema,Data,Usuario,Operacao,Detalhe,"_s
                               + company + u" from "_s + table + where))
            ++copied;
    }
    hub.panels().ShowStatusPanel(QString());
    return copied;
}

} // namespace parties::internal
