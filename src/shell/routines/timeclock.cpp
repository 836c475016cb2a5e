// Time-clock month preparation: the rows of every day of the working month
// for one employee, with the expected times of his weekly schedule.
#include "shell/routines/office.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/crashpoint.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/routines/conversions.h"
#include "shell/cfg.h"

namespace shell {

namespace {

// The schedule's column prefix of a weekday (Qt: Monday 1 ... Sunday 7).
QString weekdayPrefix(const QDate& date)
{
    static const char* const prefixes[] = {"Seg", "Ter", "Qua", "Qui", "Sex", "Sab", "Dom"};
    return QLatin1String(prefixes[date.dayOfWeek() - 1]);
}

} // namespace

void OfficeRoutines::PrepareTimeClockMonth(const QString& nickname, const QString& date)
{
    auto rowExists = [&](const QDate& day) {
        db::Query q;
        return hub_.sql().LocateFields(q, hub_.ZivaraRede, QStringLiteral("ponto"), QStringLiteral("usuario;data"),
                                       nickname + QLatin1Char(';') + day.toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("recno"),
                                       QString());
    };
    if (rowExists(ParseDateText(date)))
        return;
    hub_.panels().ShowStatusPanel(QStringLiteral("Montando Arquivo de Ponto Eletrônico"));

    const QDate working = ParseDateText(cfg::get(hub_.settings, cfg::DataDisplay));
    const QString monthYear = QLatin1Char('/') + working.toString(QStringLiteral("MM/yyyy"));
    const bool scheduled = hub_.sql().LookupFieldValue(QStringLiteral("vendedor"), hub_.ZivaraRede, QStringLiteral("apelido"), nickname,
                                                       QStringLiteral("RegistraPontoEletronico"))
        == QLatin1String("S");

    static const char* const shifts[] = {"Entradaturnoum", "Saidaturnoum", "Entradaturnodois", "Saidaturnodois"};
    static constexpr cfg::TextSetting settingsOfShifts[] = {cfg::EntradaManha, cfg::SaidaManha, cfg::EntradaTarde, cfg::SaidaTarde};
    db::Query schedule;
    if (scheduled) {
        QStringList columns;
        for (const char* day : {"Seg", "Ter", "Qua", "Qui", "Sex", "Sab", "Dom"})
            for (const char* shift : shifts)
                columns << QLatin1String(day) + QLatin1String(shift);
        hub_.sql().OpenQueryRetrying(schedule, hub_.ZivaraRede,
                                     QStringLiteral("select ") + columns.join(QLatin1Char(',')) + QStringLiteral("  from vendedor where apelido=")
                                         + db::quote(nickname),
                                     false);
    }

    for (int dayNumber = 1; dayNumber <= 31; ++dayNumber) {
        // Days past the end of a short month fall back to its last day,
        // which is then found already prepared.
        const QDate day = ParseDateText(QStringLiteral("%1").arg(dayNumber, 2, 10, QLatin1Char('0')) + monthYear);
        if (!day.isValid() || day.year() < 1900 || rowExists(day))
            continue;
        db::crashPoint("ponto.mes.dia");
        if (scheduled) {
            for (int i = 0; i < 4; ++i) {
                QString value;
                const int column = schedule.isOpen() && !schedule.isEmpty()
                    ? schedule.fieldIndex(weekdayPrefix(day) + QLatin1String(shifts[i])) : -1;
                if (column >= 0)
                    value = schedule.field(column).asString().trimmed();
                cfg::set(hub_.settings, settingsOfShifts[i], value.isEmpty() ? QStringLiteral("0") : value);
            }
        }
        // The day is written only where it is still missing, in the one
        // statement: another workstation may be building the same month,
        // and the table holds no key that would refuse a second row.
        QString sql;
        if (!scheduled && day.dayOfWeek() == Qt::Sunday) {
            sql = QStringLiteral("insert into ponto  (usuario,data) select ") + db::quote(nickname) + QLatin1Char(',')
                + db::sqlDate(day);
        } else {
            sql = QStringLiteral("insert into ponto  (usuario,data,entradaprevistaturnoum,saidaprevistaturnoum,"
                                 "entradaprevistaturnodois,saidaprevistaturnodois)  select ")
                + db::quote(nickname) + QLatin1Char(',') + db::sqlDate(day);
            for (const cfg::TextSetting setting : settingsOfShifts)
                sql += QLatin1Char(',') + db::quote(cfg::get(hub_.settings, setting));
        }
        sql += QStringLiteral(" from dual where not exists (select 1 from ponto where usuario=") + db::quote(nickname)
            + QStringLiteral(" and data=") + db::sqlDate(day) + QLatin1Char(')');
        hub_.sql().ExecNetworkSql(sql);
    }
    hub_.panels().ShowStatusPanel(QString());
}

} // namespace shell
