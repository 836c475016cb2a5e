#pragma once
// The rules of the visit agenda (table `agenda`): the week of the
// salespeople's visits, and a visit's booking, change, confirmation,
// conclusion and deletion with the activity linked to it when the activity
// "Agendamento de Visita" is active. Each change is one write.
#include "parties/rules.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace parties::internal {

// The Monday of the week a reference day opens: its own week from Monday
// to Saturday, the next one on a Sunday.
QDate weekMonday(const QDate& reference);

// A day of a salesperson's row: the visited name and the visit's state.
struct WeekCell {
    QString fantasia;
    qint64 recno = 0;
    bool confirmed = false;
    bool concluded = false;
};

// One row of the week: a salesperson at one time of day ("hh:mm:ss";
// empty for a salesperson without visits), Monday first.
struct WeekRow {
    QString vendedor;
    QString hora;
    QDateTime start;  // of one of its visits; null on an empty row
    std::array<WeekCell, 7> days;
};

// A visit as the visit panel holds it.
struct Visit {
    qint64 recno = 0;  // 0: not stored yet
    QString vendedor, fantasia, contato, vendaGerada, observacao, conclusao, local;
    double valor = 0;
    QDateTime inicio;
    QDateTime fim;  // null: not concluded
    QString quemMarcou, quemConfirmou;
    QDateTime marcou, confirmado;
    bool concluded() const { return fim.isValid(); }
};

// What the agenda's filter limits the week to; an empty part limits
// nothing. Periods take both ends; an open end runs to the week's.
struct WeekFilter {
    QString vendedor;
    QString fantasia;  // the start of the visited name
    QDateTime scheduledFrom, scheduledTo;  // the visit's start
    QDateTime visitedFrom, visitedTo;      // the visit's end
    bool withoutSalesperson = false;       // only the visits of nobody
    // Whether it picks visits, so that salespeople without one show no row.
    bool picksVisits() const
    {
        return !fantasia.isEmpty() || scheduledFrom.isValid() || scheduledTo.isValid() || visitedFrom.isValid() || visitedTo.isValid()
               || withoutSalesperson;
    }
    bool active() const { return picksVisits() || !vendedor.isEmpty(); }
};

class AgendaRules {
public:
    explicit AgendaRules(shell::HubContext& hub) : hub_(hub) {}

    // The salespeople and resellers shown in the agenda, each once.
    QStringList salespeople() const;
    // The sectors of the salespeople still working.
    QStringList sectors() const;
    // The week from Monday 00:00:00 to the next Monday: a row for each
    // salesperson and time of day with a visit (of the salesperson when
    // one is named), then an empty row for each shown salesperson without
    // one (of the salesperson and sector when named). Ordered by
    // salesperson and start. The filter's salesperson replaces the one
    // named; a filter that picks visits adds no empty rows.
    std::vector<WeekRow> week(const QDate& monday, const QString& salesperson, const QString& sector,
                              const WeekFilter& filter = {}) const;

    std::optional<Visit> visit(qint64 recno) const;
    // Whether the activity "Agendamento de Visita" is active.
    bool activityActive() const;

    // Saves the visit: a new one (`isNew`) or a change of a stored one.
    // The refusal, already shown when `shown`; nothing when saved.
    std::optional<Refusal> save(Visit& v, bool isNew) const;
    // Confirms a stored visit; a concluded one is refused.
    std::optional<Refusal> confirm(Visit& v) const;
    // Deletes the visit with the open receivables of its activity; the
    // success message.
    QString remove(const Visit& v) const;

    // The refusal of a concluded visit being changed.
    Refusal concludedRefusal() const;

private:
    QString nick() const;
    std::optional<Refusal> checkDocument(const QString& number) const;
    shell::HubContext& hub_;
};

} // namespace parties::internal
