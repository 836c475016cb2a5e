/*
 * Checks a dentist row, guards its deletion, and expands the weekly hours into appointment rows in
 * the seven weekday tables. scheduleOf reads the row's text columns into minutes and counts,
 * checkSchedule looks for periods that cannot be expanded, and generateSlots writes the rows date
 * by date. All three share the indexes of kWeekdays and kPeriods, so the order of those arrays
 * must agree with WeekSchedule. generateSlots does not call checkSchedule but passes over unusable
 * periods, so a caller who wants the user told has to check first.
 */
#include "parties/dentistrules.h"
#include "parties/cascade.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QHash>
#include "shell/cfg.h"

namespace parties::internal {

using namespace Qt::StringLiterals;

// The order is tied to weekdayIndex, which gives 0 for Monday. The table names go into SQL and the
// prefixes into column names, so neither is free to be reworded like a caption.
const std::array<Weekday, 7> kWeekdays = {{{"segunda", "SEG", u"Segunda", u"Segunda"},
                                           {"terca", "TER", u"Terca", u"Terça"},
                                           {"quarta", "QUA", u"Quarta", u"Quarta"},
                                           {"quinta", "QUI", u"Quinta", u"Quinta"},
                                           {"sexta", "SEX", u"Sexta", u"Sexta"},
                                           {"sabado", "SAB", u"Sabado", u"Sabado"},
                                           {"domingo", "DOM", u"Domingo", u"Domingo"}}};
// The position is the second index of WeekSchedule, and the prefix is the middle part of a
// schedule column name.
const std::array<std::pair<const char*, const char16_t*>, 3> kPeriods = {{{"MAN", u"Manhã"}, {"TAR", u"Tarde"}, {"NOI", u"Noite"}}};

namespace {

// Every table that holds a dentist's name.
const CascadeUpdate kDentistCascade[] = {
    {"Alterando Nome do Dentistas nos Agendamentos, Aguarde...", "radiog", "Dentista"},
    {"Alterando Nome do Dentistas nos Agendamentos, Aguarde...", "radiogdt", "Dentista"},
    {"Alterando Nome do Dentistas nos Agendamentos, Aguarde...", "segunda", "Dentista"},
    {"Alterando Nome do Dentistas nos Agendamentos, Aguarde...", "terca", "Dentista"},
    {"Alterando Nome do Dentistas nos Agendamentos, Aguarde...", "quarta", "Dentista"},
    {"Alterando Nome do Dentistas nos Agendamentos, Aguarde...", "quinta", "Dentista"},
    {"Alterando Nome do Dentistas nos Agendamentos, Aguarde...", "sexta", "Dentista"},
    {"Alterando Nome do Dentistas nos Agendamentos, Aguarde...", "sabado", "Dentista"},
    {"Alterando Nome do Dentistas nos Agendamentos, Aguarde...", "domingo", "Dentista"},
};

// 510 minutes give 08:30:00. The text must keep the same form as the date_format in generateSlots,
// because it is the key under which the remaining slots are looked up.
QString sqlMoment(const QDate& d, int minutes)
{
    return d.toString(u"yyyy-MM-dd"_s) + u' ' + QString::asprintf("%02d:%02d:00", minutes / 60, minutes % 60);
}

} // namespace

// Qt counts Monday as 1 and Sunday as 7. An invalid date has day 0 and would give -1, which is no
// index.
int weekdayIndex(const QDate& date) { return date.dayOfWeek() - 1; }

// Day 0, period 1 and "FIM" make SEGTARFIM. The indexes are not checked, so they must lie within 0
// to 6 and 0 to 2.
QString scheduleColumn(int day, int period, const char* suffix)
{
    return QLatin1String(kWeekdays[size_t(day)].prefix) + QLatin1String(kPeriods[size_t(period)].first) + QLatin1String(suffix);
}

int minutesOf(const QString& time)
{
    const QString t = time.trimmed();
    if (t.size() < 2)
        return 0;
    bool ok = false;
    // The hour needs two digits: "08:30" gives 8 * 60 + 30 = 510, but "8:30" starts with "8:",
    // which is no number, and gives 0.
    const int hours = t.left(2).toInt(&ok);
    if (!ok || hours <= 0)
        return 0;
    // With fewer than five characters the minutes count as 0, so "08" gives 480.
    const int minutes = t.size() >= 5 ? t.mid(3, 2).toInt() : 0;
    return hours * 60 + minutes;
}

WeekSchedule scheduleOf(const db::Query& row)
{
    // An interval or chair count that is blank or no number becomes 0, which checkSchedule and
    // generateSlots treat as missing.
    WeekSchedule s{};
    for (int d = 0; d < 7; ++d)
        for (int p = 0; p < 3; ++p) {
            Period& x = s[size_t(d)][size_t(p)];
            x.start = minutesOf(row.textOf(scheduleColumn(d, p, "INI")));
            x.end = minutesOf(row.textOf(scheduleColumn(d, p, "FIM")));
            x.interval = row.textOf(scheduleColumn(d, p, "INT")).trimmed().toInt();
            x.chairs = row.textOf(scheduleColumn(d, p, "CAD")).trimmed().toInt();
        }
    return s;
}

QString DentistRules::nick() const { return shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario); }

std::optional<Refusal> DentistRules::checkBeforeSave(const db::Query& row) const
{
    const QString n = nick();
    const QString name = row.textOf(u"NOME"_s);
    std::optional<Refusal> out;
    // Stores the failure and lets the checks go on, so a later one overwrites it: with an
    // apostrophe in the name and a wrong CPF, the CPF is reported. The taken name and the e-mail
    // return at once instead and so win over anything stored here.
    auto pend = [&](const QString& text, const QString& field, const QString& page = {}) {
        out = Refusal{text, u"OK"_s, ui::clRed, page, field};
    };
    if (name.contains(u'\''))
        pend(n + u", não é permitido Apóstrofo no Nome do Dentista."_s, u"NOME"_s);
    // A blank name skips the look-up for a duplicate.
    if (shell::TrimText(name).isEmpty())
        pend(n + u", Nome do Dentista não pode Ficar em Branco. Verifique."_s, u"NOME"_s);
    // Another dentist's name would merge the two for good through the rename.
    else if (const QString taken = hub_.sql().NameTakenRefusal(
            hub_.ZivaraRede, u"dentista"_s, u"NOME"_s, name, row.textOf(u"RECNO"_s),
            n + u", Existe Dentista com esse Nome, impossível duplicar !!!"_s);
             !taken.isEmpty())
        return Refusal{taken, u"OK"_s, ui::clRed, {}, u"NOME"_s};
    const QString specialty = shell::TrimText(row.textOf(u"ESPECIALIDADE"_s));
    if (!specialty.isEmpty()) {
        db::Query found(&hub_.ZivaraRede);
        // A look-up that fails is treated like a specialty that is not in the table, so the save
        // is refused in both cases.
        if (!hub_.sql().OpenQueryRetrying(found, hub_.ZivaraRede,
                                          u"select descricao from espdente where descricao="_s + db::quote(specialty) + u" limit 0,1"_s,
                                          false)
            || found.isEmpty())
            pend(n + u", Especialidade não cadastrada na Tabela de Especialidade. Verifique !!!"_s, u"ESPECIALIDADE"_s);
    }
    const QString cpf = row.textOf(u"CPF"_s);
    // A mask left with just its dots and hyphen counts as no CPF and is not checked.
    if (!shell::TrimText(cpf).isEmpty() && cpf.trimmed() != u".   .   -"_s && cpf != u"   .   .   -"_s && !shell::IsValidCpf(cpf))
        pend(u"Dígito Verificador do CPF Incorreto. Verifique !!!"_s, u"CPF"_s, u"Complemento"_s);
    const QString email = shell::TrimText(row.textOf(u"EMAIL"_s));
    if (!email.isEmpty() && !shell::ValidateEmailAddress(email, u"Dentista="_s + name, u"S"_s)) {
        // This refusal carries no text, just the page and field to go to, and is marked as shown.
        Refusal r{QString(), u"OK"_s, ui::clRed, u"Complemento"_s, u"EMAIL"_s};
        r.shown = true;
        return r;
    }
    return out;
}

std::vector<RenameStep> DentistRules::renameSteps(const QString& oldName, const QString& newName) const
{
    // The cascade covers the same nine tables that deletionRefusal searches. A new table holding
    // the dentist's name belongs in both places.
    return cascadeSteps(hub_, kDentistCascade, oldName, newName);
}

QString DentistRules::deletionRefusal(const QString& name) const
{
    // A guard that could not look refuses; the treatments name the dentist
    // as the appointments do.
    QStringList tables;
    for (const Weekday& d : kWeekdays)
        tables << QString::fromLatin1(d.table);
    const QStringList treatments = {u"radiog"_s, u"radiogdt"_s};
    // The weekday tables come first and the search stops at the first hit, so a dentist with both
    // appointments and treatments is refused on account of the agenda.
    for (const QString& table : tables + treatments) {
        const shell::GuardLookup any = hub_.sql().LookUpGuard(
            hub_.ZivaraRede, table, u"select 1 from "_s + table + u" where Dentista="_s + db::quote(name) + u" limit 0,1"_s);
        if (!any.unread.isEmpty())
            return any.unread;
        if (any.found)
            return nick() + u", Impossível Excluir, Pois existem dados em "_s
                + (treatments.contains(table) ? u"Tratamentos dos Pacientes"_s : u"Marcação de Agenda"_s)
                + u", exclua primeiro estes depois volte e exclua o Dentista !!!"_s;
    }
    return {};
}

std::optional<Refusal> DentistRules::checkSchedule(const WeekSchedule& s) const
{
    std::optional<Refusal> out;
    // The periods form the outer loop and the last hit wins: with chairs missing on Sunday morning
    // and on Monday night, Monday night is reported.
    for (int p = 0; p < 3; ++p)
        for (int d = 0; d < 7; ++d) {
            const Period& x = s[size_t(d)][size_t(p)];
            if (x.set() && x.chairs == 0)
                out = Refusal{nick() + u" Quantidade de Cadeiras de "_s + QString::fromUtf16(kWeekdays[size_t(d)].messageName)
                                  + u' ' + QString::fromUtf16(kPeriods[size_t(p)].second) + u" não pode ser igual a Zero."_s,
                              u"OK"_s, ui::clRed, u"PgHorario"_s, scheduleColumn(d, p, "CAD")};
        }
    // Missing chairs are reported before any missing interval is looked for.
    if (out)
        return out;
    for (int p = 0; p < 3; ++p)
        for (int d = 0; d < 7; ++d) {
            const Period& x = s[size_t(d)][size_t(p)];
            // Unlike the pass above, this one returns the first hit. A period without a start
            // passes both, whatever else it holds.
            if (x.set() && x.chairs > 0 && x.interval <= 0)
                return Refusal{nick() + u", O Intervalo tem que ser maior que zero pois existe Horário Definido !!!"_s, u"OK"_s,
                               ui::clRed, u"PgHorario"_s, scheduleColumn(d, p, "INT")};
        }
    return {};
}

QString DentistRules::generateSlots(const QString& name, const WeekSchedule& s, const QDate& from, const QDate& to,
                                    const std::function<void(const QDate&)>& progress) const
{
    const QString who = db::quote(name);
    const QString user = db::quote(nick());
    // When generated: the hub's clock, the workstation's when it has none.
    const QString display = shell::DateTimeTextToSql(shell::cfg::text(hub_.settings, shell::cfg::DataHoraDisplay));
    const QString stamp = db::quote(display != u"null"_s && !display.isEmpty()
                                        ? display
                                        : QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s));
    // The delete starts one second after midnight while the count below starts at midnight, so a
    // free row stamped exactly 00:00:00 stays and is counted. Start times read by minutesOf are at
    // least 60 minutes, so generated slots do not fall there.
    const QString first = db::quote(from.toString(u"yyyy-MM-dd"_s) + u" 00:00:01"_s);
    const QString last = db::quote(to.toString(u"yyyy-MM-dd"_s) + u" 23:59:59"_s);
    QString failure;
    const bool done = data::run(data::moduleOf(hub_), u"Montar Agenda"_s, [&](db::WriteStatements& w) {
        // The free slots of the range go; booked ones stay and count.
        std::array<QHash<QString, int>, 7> kept;
        // All seven tables are cleared and counted, even when the range covers fewer weekdays.
        for (size_t d = 0; d < kWeekdays.size(); ++d) {
            const QString table = QLatin1String(kWeekdays[d].table);
            // The delete has to come before the count. Free slots counted first would be taken for
            // filled chairs, and then be deleted without being replaced.
            w.exec(u"delete from "_s + table + u" where Dentista="_s + who + u" and (Paciente='' or Paciente is null)"_s
                   + u" and Data>="_s + first + u" and Data<="_s + last);
            db::Query left(&hub_.ZivaraRede);
            if (!w.ok() || !left.open(u"select date_format(Data,'%Y-%m-%d %H:%i:%s'),count(*) from "_s + table + u" where Dentista="_s
                                      + who + u" and Data>="_s + db::quote(from.toString(u"yyyy-MM-dd"_s) + u" 00:00:00"_s)
                                      + u" and Data<="_s + last + u" group by Data"_s)) {
                w.fail(left.lastErrorText(), left.lastErrorNumber());
                return;
            }
            // The key is the slot's date and time as text, the value the number of rows left at
            // that moment.
            for (left.first(); !left.eof(); left.next())
                kept[d].insert(left.field(0).asString(), int(left.field(1).asInteger()));
        }
        // A range whose end lies before its start inserts nothing, and a failed write ends the
        // loop before the next day.
        for (QDate day = from; day <= to && w.ok(); day = day.addDays(1)) {
            if (progress)
                progress(day);
            const int wd = weekdayIndex(day);
            const QString table = QLatin1String(kWeekdays[size_t(wd)].table);
            const QString head = u"insert into "_s + table + u" (dentista,data,datahoraconfirmado,quemgerou,datahoragerou) values ("_s;
            QStringList inserts;
            for (const Period& x : s[size_t(wd)]) {
                // Passed over without a message; checkSchedule is where the user hears of missing
                // chairs or intervals. The interval test also keeps the loop below from standing
                // still at an interval of 0.
                if (!x.set() || x.chairs <= 0 || x.interval <= 0)
                    continue;
                // The end time is itself a slot: 08:00 to 09:00 every 30 minutes gives 08:00,
                // 08:30 and 09:00. An end left at 0 gives none.
                for (int t = x.start; t <= x.end; t += x.interval) {
                    const QString moment = sqlMoment(day, t);
                    // Counting starts at the rows that were kept: with 3 chairs and 1 booking, c
                    // runs over 1 and 2 and two free slots are added. With more bookings than
                    // chairs nothing is added and nothing removed.
                    for (int c = kept[size_t(wd)].value(moment); c < x.chairs; ++c)
                        inserts << head + who + u","_s + db::quote(moment) + u",null,"_s + user + u","_s + stamp + u')';
                }
            }
            w.execInserts(inserts);
        }
        // The error text is copied out here because w is at hand only inside the callback.
        if (!w.ok())
            failure = w.error();
    });
    // An empty answer means success, so a failure that left no text needs one.
    if (!done && failure.isEmpty())
        failure = u"falha"_s;
    return done ? QString() : failure;
}

} // namespace parties::internal
