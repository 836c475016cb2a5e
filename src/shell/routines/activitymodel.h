#pragma once
// The records of the activities, as every reader and writer of them sees
// them: the open (atendcli, andamat) and concluded (concluid, andamhs)
// tables, the states of a step and of an activity read from their time
// stamps, who may see a private activity, the markers of the step log and
// the number read back from a caption. The hub's ticket service and alerts
// and the activity register (the communication area) write and read the
// rows through here alone.
#include <QString>

namespace shell::activity {

// The tables of a mode of the register.
struct Tables {
    QString activities;  // "atendcli" or "concluid"
    QString steps;       // "andamat" or "andamhs"
};
Tables openTables();
Tables concludedTables();

// "Not set": a time stamp stored as NULL or as the empty text
// ("(fim is null or fim='')"); set is its negation.
QString notSet(const QString& column);
QString isSet(const QString& column);

// States of a step, as a condition on the step table (`s`, its name or
// alias): not seen, seen and not acknowledged, finished, open.
QString stepNotSeen(const QString& s);
QString stepNotAcknowledged(const QString& s);
QString stepFinished(const QString& s);
QString stepOpen(const QString& s);
// States of an activity on its table `a`: open, overdue at `nowSql` (an SQL
// date-time literal), concluded (not returned), returned to the customer.
QString activityOpen(const QString& a);
QString activityOverdue(const QString& a, const QString& nowSql);
QString activityConcluded(const QString& a);
QString activityReturned(const QString& a);

// Who sees a private activity: a supervisor every one; any other user the
// public ones and the private ones he created or is responsible for. The
// condition on the activity table `a` for the nickname `user`; with
// `stepTable`, the person of a joined step row counts too (the follow-up
// criteria of the register).
QString visibleTo(const QString& a, const QString& user, const QString& stepTable = QString());

// The markers of the step log, with their exact spacing; a section is the
// marker, CR LF and its text.
namespace marker {
inline const QString Creator = QStringLiteral("<- Criador -> ");
inline const QString Created = QStringLiteral("<- Criado ->");
inline const QString Responsible = QStringLiteral("<- Responsável Atenção -> ");
inline const QString Solve = QStringLiteral("<- Resolva ->");
inline const QString Follow = QStringLiteral("<- Acompanhe -> ");
inline const QString FollowTicket = QStringLiteral("<- Acompanhe ->");
} // namespace marker
inline const QString kLineEnd = QStringLiteral("\r\n");

// The length of an activity number: "AT-", eight digits, "/", the year.
inline constexpr int kNumberLength = 14;
// The number a caption holds: the 14 characters from its first "AT-";
// empty when it holds none.
QString numberInCaption(const QString& caption);

// A step row as the writers lay it out; an empty time stamp is written NULL.
struct StepRow {
    QString numero;
    QString atendente;
    QString inicio, lido, ciente, fim, prazo;  // SQL date-time literals or empty
    QString andamento;
};
// The insert of a step row into `table`.
QString insertStep(const QString& table, const StepRow& row);

} // namespace shell::activity
