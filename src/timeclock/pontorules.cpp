// The time clock's rules: hours of a day, corrections, the punch's password
// and slot, and the checks of a saved row.
#include "timeclock/pontorules.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/passwords.h"
#include "shell/routines/staffpasswords.h"
#include <QStringList>
#include <QTime>

using namespace Qt::StringLiterals;

namespace timeclock::internal {

// Each layout is tried in turn on the trimmed text, and the first that parses wins. Callers such
// as shiftMinutes and readCorrection rely on -1 for a failure, because 0 is a real time, midnight.
int minutesOf(const QString& time)
{
    const QString t = time.trimmed();
    if (t.isEmpty())
        return -1;
    QTime parsed = QTime::fromString(t, u"HH:mm:ss"_s);
    if (!parsed.isValid())
        parsed = QTime::fromString(t, u"HH:mm"_s);
    if (!parsed.isValid())
        parsed = QTime::fromString(t, u"H:mm"_s);
    // Seconds are dropped, not rounded: "08:30:59" gives 8 * 60 + 30 = 510.
    return parsed.isValid() ? parsed.hour() * 60 + parsed.minute() : -1;
}

int shiftMinutes(int entry, int exit)
{
    if (entry < 0 || exit < 0)
        return -1;
    // Entry 22:00 (1320) and exit 02:00 (120) give 120 + 1440 - 1320 = 240 minutes. Equal times
    // give 0, not a full day.
    return exit >= entry ? exit - entry : exit + 24 * 60 - entry;
}

DayHours dayHours(const db::Query& row)
{
    return dayHoursOf([&row](const char* column) { return row.textOf(QLatin1String(column)); });
}

Correction readCorrection(const QString& typed)
{
    // The hours are what stands before the colon, in at most two digits
    // ("8:30" as "08:30").
    bool number = false;
    // For "8:30" the first two characters are "8:", and cutting at the colon leaves "8". Text that
    // is no number, such as "ab", therefore clears the correction and is not refused.
    const int hours = typed.left(2).section(QLatin1Char(':'), 0, 0).trimmed().toInt(&number);
    if (!number || hours == 0)
        return {};
    const int minutes = minutesOf(typed);
    // Reached with a nonzero hour number but no valid time: "25:00" or a bare "8" ends here.
    if (minutes < 0)
        return {Correction::Invalid, {}};
    return {Correction::Kept, QTime(minutes / 60, minutes % 60).toString(u"HH:mm"_s)};
}

Totals totalsOf(const DaySlots& days, int month, int year, const QDate& working)
{
    const QDate first(year, month, 1);
    // An invalid month falls back to 31, which still fits the 32-entry arrays of DaySlots; they
    // are indexed by day number, so entry 0 stays unused.
    int last = first.isValid() ? first.daysInMonth() : 31;
    // In the working month the count stops at the working day, so the planned hours of days still
    // to come do not show up as a debit.
    if (working.month() == month && working.year() == year)
        last = working.day();
    Totals t;
    for (int day = 1; day <= last; ++day) {
        t.planned += days.planned[size_t(day)];
        t.worked += days.worked[size_t(day)];
    }
    t.previsto = u" "_s + shell::MinutesToHoursText(t.planned);
    t.realizado = u" "_s + shell::MinutesToHoursText(t.worked);
    // The balance stands in one box by its sign: hours owed as a debit
    // (negative), hours beyond the planned as a credit.
    if (t.planned > t.worked) {
        t.credito = u" "_s;
        t.debito = u" "_s + shell::MinutesToHoursText(t.worked - t.planned);
    } else {
        t.credito = u" "_s + shell::MinutesToHoursText(t.worked - t.planned);
        t.debito = u" "_s;
    }
    return t;
}

TimeClockRules::TimeClockRules(shell::HubContext& hub) : hub_(hub) {}

QStringList TimeClockRules::employees() const
{
    db::Query q(&hub_.ZivaraRede);
    // A dismissal date before 1867-10-01 counts as no dismissal, just like null.
    hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                 u"select apelido from vendedor where (Demissao<'1867-10-01' or demissao is null) "
                                 u"and registrapontoeletronico='S'"_s,
                                 true);
    QStringList names;
    // A query that did not open skips the loop, and the caller gets an empty list.
    for (q.first(); q.isOpen() && !q.eof(); q.next()) {
        const QString name = q.textOf(u"apelido"_s).trimmed();
        // Duplicates are checked after trimming, so nicknames differing only in outer blanks
        // appear once.
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    names.sort();
    return names;
}

bool TimeClockRules::workstationAllowed() const
{
    const QStringList allowed = shell::cfg::get(hub_.settings, shell::cfg::MemoSerial).split(u"\r\n"_s, Qt::SkipEmptyParts);
    const QString self = shell::cfg::get(hub_.settings, shell::cfg::InfoMaquina).trimmed();
    if (allowed.isEmpty())
        return true;
    // The match is exact and case-sensitive once both sides are trimmed.
    for (const QString& line : allowed)
        if (line.trimmed() == self)
            return true;
    return false;
}

// Blank text is refused before any lookup. After that either password is enough: the login's is
// looked up only when the time-clock one does not match.
std::optional<shell::Refusal> TimeClockRules::checkPassword(const QString& name, const QString& typed) const
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return shell::Refusal{.text = u"Senha em Branco !!!"_s, .field = u"SenhaAcesso"_s};
    // The employee's own time-clock password, kept as a hash.
    if (shell::VerifyStaffPassword(hub_.ZivaraRede, name, text))
        return std::nullopt;
    // The login's password, through the password module.
    const QString login = hub_.sql().LookupFieldValue(u"senhagr"_s, hub_.ZivaraRede, u"apelido"_s, name, u"senha"_s);
    if (shell::CheckPassword(text.toUpper(), login, text).matches)
        return std::nullopt;
    return shell::Refusal{.text = u"Senha Incorreta para ["_s + name + u"] !!!"_s, .field = u"SenhaAcesso"_s};
}

int TimeClockRules::freeSlot(const db::Query& row)
{
    // Only the punched columns are looked at, so a correction does not fill a slot. The first gap
    // wins: with slots 0 and 2 filled, the answer is 1.
    for (size_t i = 0; i < kPunched.size(); ++i)
        if (row.textOf(QLatin1String(kPunched[i])).trimmed().isEmpty())
            return int(i);
    return -1;
}

std::optional<shell::Refusal> TimeClockRules::checkPlanned(const db::Query& row)
{
    for (size_t shift = 0; shift < 2; ++shift) {
        // kPlanned holds entry and exit in pairs, so shift 1 reads entries 2 and 3. Reordering
        // that array would break this pairing.
        const QString entry = QLatin1String(kPlanned[shift * 2]);
        const QString exit = QLatin1String(kPlanned[shift * 2 + 1]);
        if (row.textOf(exit).trimmed().isEmpty() && !row.textOf(entry).trimmed().isEmpty())
            return shell::Refusal{.text = u"Horário não pode ficar em Branco !!!"_s, .field = exit};
    }
    return std::nullopt;
}

std::optional<shell::Refusal> TimeClockRules::checkAdjustment(const db::Query& row) const
{
    const QString user = shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario);
    const QString motive = row.textOf(u"motivo"_s).trimmed();
    if (motive.isEmpty())
        return shell::Refusal{.text = user + u", Ocorrência não pode ficar em Branco !!!"_s, .field = u"motivo"_s};
    db::Query known(&hub_.ZivaraRede);
    // The motive must equal a description in pontooco. A query that fails is refused like an
    // unknown motive, so nothing passes unchecked.
    if (!known.open(u"select recno from pontooco where descricao="_s + db::quote(motive)) || known.isEmpty())
        return shell::Refusal{.text = user + u", Ocorrência incorreta !!!"_s, .field = u"motivo"_s};
    if (row.textOf(u"Ocorrencia"_s).trimmed().isEmpty())
        return shell::Refusal{.text = user + u", Detalhe da Ocorrência não pode ficar em branco !!!"_s,
                              .field = u"Ocorrencia"_s};
    return std::nullopt;
}

} // namespace timeclock::internal
