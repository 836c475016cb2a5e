// Activity tickets and alerts: the logged user's pending activities become
// rows of the workstation's alert list, other screens open activities, and
// the activity register is opened on a document's activity.
#include "shell/routines/office.h"
#include "shell/routines/activitymodel.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/hub/schemaengine.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/cfg.h"
#include "shell/menu/screenkeys.h"
#include <QRegularExpression>
#include <QTimer>

namespace shell {

namespace {

// The working date and time of the server.
QDateTime workingMoment(const HubContext& hub)
{
    // The format carries no seconds, so the result is the start of the minute. Text that does not
    // match it gives an invalid QDateTime.
    return QDateTime::fromString(cfg::get(hub.settings, cfg::DataHoraDisplay), QStringLiteral("dd/MM/yyyy HH:mm"));
}

// The activity a step belongs to.
struct Activity {
    // The order of the members matters: they are filled by position from queries that select the
    // customer, summary, responsible and number in this order.
    QString cliente, resumo, responsavel, numero;
};

// Returns false both when the query fails and when no row matches; out is then left as it was.
bool findActivity(HubContext& hub, const QString& number, Activity& out)
{
    db::Query q;
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                     QStringLiteral("select cliente,resumoproblema,responsavel,numero from atendcli where numero=")
                                         + db::quote(number),
                                     false)
        || q.isEmpty())
        return false;
    out = {q.field(0).asString(), q.field(1).asString(), q.field(2).asString(), q.field(3).asString()};
    return true;
}

} // namespace

// ================================================================== alerts

void OfficeRoutines::GenerateActivityAlerts()
{
    // The timer stands still while the alerts are built, so a slow run cannot be overtaken by its
    // own next tick. It is started again near the end, and an early return added in between would
    // leave the alerts stopped.
    hub_.clock().Ativador->stop();
    // The workstation's alert table is made when it is first needed: an
    // activity given to a user after his login is alerted at once, not only
    // at the next login (which empties the table and so makes it).
    if (!hub_.sql().TableExists(hub_.ZivaraLocal, QStringLiteral("select recno from sinaloalerta limit 0")))
        hub_.schema().RebuildTable(QStringLiteral("loc\\sinaloalerta"), false);
    const QString user = cfg::get(hub_.settings, cfg::ApelidoUsuario);
    const QString now = FormatSqlDateTime(cfg::get(hub_.settings, cfg::DataHoraDisplay));
    const QDateTime moment = workingMoment(hub_);

    // Whether the alert list already has a row for this responsible and
    // related record. Steps and activities are numbered apart, so a step's
    // alert is looked for among the step alerts and an activity's among the
    // activity alerts.
    const QString stepAlerts = QStringLiteral(" and situacao in ('Não Visto','Não Ciente')");
    // Both kinds in each pair block one another. An activity already listed as overdue gets no
    // second row for the customer's answer while the first row remains, and the same holds between
    // the two step kinds.
    const QString activityAlerts = QStringLiteral(" and situacao in ('Atrasado','Pendente Conclusão')");
    // The kinds text is appended to the where clause as it stands, so it must begin with " and ".
    // A query that fails counts as no row found.
    auto alerted = [&](const QString& responsible, const QString& related, const QString& kinds) {
        db::Query q;
        return TryOpenQuery(q, hub_.ZivaraLocal,
                            QStringLiteral("select recno from sinaloalerta where responsavel=") + db::quote(responsible)
                                + QStringLiteral(" and recnorelacionado=") + db::quote(related) + kinds
                                + QStringLiteral(" limit 0,1"))
            && !q.isEmpty();
    };
    // The record's responsible and the logged user go into separate columns, since a step may be
    // addressed to someone other than the activity's responsible. alertTime and now enter the
    // statement unquoted, so callers must pass them as finished SQL values; the other values are
    // quoted here.
    auto insertAlert = [&](const QString& kind, const Activity& a, const QString& application, const QString& related,
                           const QString& alertTime) {
        hub_.sql().ExecLocalSql(QStringLiteral("insert into sinaloalerta (situacao,clienteassunto,atividade,responsavel,usuario,"
                                               "aplicativorelacionado,recnorelacionado,Documento,datahoraaviso,datahoracriacao) VALUES (")
                                + db::quote(kind) + QLatin1Char(',') + db::quote(a.cliente) + QLatin1Char(',') + db::quote(a.resumo)
                                + QLatin1Char(',') + db::quote(a.responsavel) + QLatin1Char(',') + db::quote(user) + QLatin1Char(',')
                                + db::quote(application) + QLatin1Char(',') + db::quote(related) + QLatin1Char(',')
                                + db::quote(a.numero) + QLatin1Char(',') + alertTime + QLatin1Char(',') + now + QLatin1Char(')'));
    };
    // The steps addressed to the user that a condition selects, each with
    // its activity.
    auto forSteps = [&](const QString& condition, const std::function<void(const Activity&, const QString& recno)>& each) {
        db::Query steps;
        // The condition is placed after "and" without parentheses, so one containing a bare "or"
        // would escape the restriction to the user's own steps.
        if (!hub_.sql().OpenQueryRetrying(steps, hub_.ZivaraRede,
                                          QStringLiteral("select numero,recno from andamat where atendente=") + db::quote(user)
                                              + QStringLiteral(" and ") + condition,
                                          false))
            return;
        for (steps.first(); !steps.eof(); steps.next()) {
            Activity a;
            // A step whose activity cannot be found is passed over, since the alert row takes its
            // customer, summary and responsible from the activity.
            if (findActivity(hub_, steps.field(0).asString(), a))
                each(a, steps.field(1).asString());
        }
    };

    // Steps not read yet.
    forSteps(activity::notSet(QStringLiteral("lido")), [&](const Activity& a, const QString& recno) {
        if (!alerted(a.responsavel, recno, stepAlerts))
            insertAlert(QStringLiteral("Não Visto"), a, QStringLiteral("Durediv"), recno, now);
    });
    // Follow-up alerts that are due: a row on every run until the step is
    // finished or its alert moved.
    forSteps(activity::notSet(QStringLiteral("fim")) + QStringLiteral(" and alerta<=") + now, [&](const Activity& a, const QString& recno) {
        insertAlert(QStringLiteral("Andamento Alerta"), a, QStringLiteral("Andamento"), recno, now);
    });
    // Steps read but not acknowledged.
    forSteps(activity::notSet(QStringLiteral("ciente")) + QStringLiteral(" and (lido is not null)"), [&](const Activity& a, const QString& recno) {
        // A step alerted as unseen and read since then is selected here, but its "Não Visto" row
        // still counts as an alert. The "Não Ciente" row is added only once that earlier row is
        // gone.
        if (!alerted(a.responsavel, recno, stepAlerts))
            insertAlert(QStringLiteral("Não Ciente"), a, QStringLiteral("Durediv"), recno, now);
    });

    // Overdue activities of the user, alerted from their alert time on.
    db::Query overdue;
    if (hub_.sql().OpenQueryRetrying(overdue, hub_.ZivaraRede,
                                     QStringLiteral("select cliente,resumoproblema,responsavel,numero,alerta,recno from atendcli where responsavel=")
                                         + db::quote(user) + QStringLiteral(" and prazoconclusao<") + now
                                         + QStringLiteral(" and ") + activity::notSet(QStringLiteral("fim")),
                                     false)) {
        for (overdue.first(); !overdue.eof(); overdue.next()) {
            const Activity a{overdue.field(0).asString(), overdue.field(1).asString(), overdue.field(2).asString(),
                             overdue.field(3).asString()};
            // An empty or invalid alert time means alerting now, a past one is kept as the time of
            // the row, and a future one postpones the activity to a later run. At a working time
            // of 14:30, an alert set for 14:00 gives a row stamped 14:00, while one set for 15:00
            // is skipped.
            const db::Field alert = overdue.fieldByName(QStringLiteral("alerta"));
            QString alertTime;
            if (alert.isNull() || !alert.asDateTime().isValid())
                alertTime = now;
            else if (alert.asDateTime() <= moment)
                alertTime = db::sqlDateTime(alert.asDateTime());
            else
                continue;
            const QString recno = overdue.fieldByName(QStringLiteral("recno")).asString();
            // The related record is the activity's recno, not its number, and the alerts about a
            // customer's answer use the same recno, so the two checks can recognize each other's
            // rows.
            if (!alerted(a.responsavel, recno, activityAlerts))
                insertAlert(QStringLiteral("Atrasado"), a, QStringLiteral("Durediv"), recno, alertTime);
        }
    }

    // Activities with the customer's answer on which the user has a read,
    // unfinished step.
    db::Query waiting;
    // The join gives one result row per matching step, so an activity with two such steps of the
    // user comes back twice. Column names found in both tables carry the table name, as they would
    // otherwise be ambiguous.
    if (hub_.sql().OpenQueryRetrying(waiting, hub_.ZivaraRede,
                                     QStringLiteral("select cliente,resumoproblema,responsavel,atendcli.numero,atendcli.recno from atendcli "
                                                    "inner join andamat  on andamat.atendente=")
                                         + db::quote(user)
                                         + QStringLiteral(" and  andamat.numero=atendcli.numero where atendcli.retornocliente is not null and "
                                                          " atendcli.retornocliente<>'' and  andamat.lido is not null and "
                                                          " andamat.lido<>'' and ")
                                         + activity::stepOpen(QStringLiteral("andamat")),
                                     false)) {
        for (waiting.first(); !waiting.eof(); waiting.next()) {
            const Activity a{waiting.field(0).asString(), waiting.field(1).asString(), waiting.field(2).asString(),
                             waiting.field(3).asString()};
            const QString recno = waiting.field(4).asString();
            // Asked again for each result row, after the inserts of the earlier ones, so an
            // activity repeated by the join finds the alert it has just received and gets no
            // second one.
            if (!alerted(a.responsavel, recno, activityAlerts))
                insertAlert(QStringLiteral("Pendente Conclusão"), a, QStringLiteral("Durediv"), recno, now);
        }
    }

    // The interval as the configuration holds it now: a change made on any
    // workstation counts from the next run, without a new login.
    {
        // The value is taken as minutes and limited to 1440, one day, before the multiplication:
        // 15 gives 900000, and the largest result, 86400000, still fits an int. A failed query, a
        // missing row, zero or a negative value leaves the interval as it was.
        db::Query interval;
        if (TryOpenQuery(interval, hub_.ZivaraRede, QStringLiteral("select projetoalertaocorrencia from configgr limit 0,1"))
            && !interval.isEmpty() && interval.field(0).asInteger() > 0)
            hub_.clock().setPacedInterval(hub_.clock().Ativador,
                                          int(std::min<qint64>(interval.field(0).asInteger(), 24 * 60) * 60000));
    }
    // Started after the interval is settled, so the wait that begins here already uses the new
    // value.
    hub_.clock().Ativador->start();
    // The second timer gets its interval only when the list holds at least one row, whether added
    // in this run or left from an earlier one; for an empty list it is not touched.
    if (!hub_.sql().IsTableEmptyIn(QStringLiteral("sinaloalerta"), QStringLiteral("local"), QStringLiteral("recno")))
        hub_.clock().setPacedInterval(hub_.clock().TempoAlerta, 5000);
}

// ================================================================== tickets

void OfficeRoutines::CreateActivityTicket(const QString& number, const QString& title, const QString& priority,
                                        const QString& company, const QString& total, const QString& responsible,
                                        const QString& registeringUser, const QString& deadline, const QString& object,
                                        const QString& problem, const QString& contact, const QString& customer,
                                        const QString& version, const QString& system)
{
    static const QString kDefaultResponsible = QStringLiteral("OSVANTE");
    // This list belongs to the hub and is shared. Names left from an earlier use would receive
    // steps on this ticket, and the followers stored below must stay in it until the loop at the
    // end of the method.
    hub_.MemoApoio.clear();

    // The activity type: its responsible and its followers; a type not
    // registered yet is registered with the default responsible.
    QString typeResponsible;
    {
        db::Query type;
        if (hub_.sql().LocateFields(type, hub_.ZivaraRede, QStringLiteral("icatividade"), QStringLiteral("nomeatividade"), title,
                                    QStringLiteral("responsavel,acompanhamento"), QString())) {
            // The field positions follow the column list passed to LocateFields(): the responsible
            // first, then the followers.
            typeResponsible = type.field(0).asString().trimmed();
            // The two-character line end comes first in the pattern, so it counts as one break and
            // not two. Blank lines may still get through and are dropped when the steps are
            // written.
            for (const QString& line : type.field(1).asString().split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
                hub_.MemoApoio << line;
        } else {
            // typeResponsible stays empty on this path, so the ticket goes to the responsible
            // given by the caller or, without one, to the same default that is stored with the
            // type.
            hub_.sql().ExecNetworkSql(QStringLiteral("insert into icatividade (nomeatividade,responsavel) VALUES (") + db::quote(title)
                                      + QLatin1Char(',') + db::quote(kDefaultResponsible) + QLatin1Char(')'));
        }
    }
    // The owner is settled in order: the responsible passed in, then the one of the activity type,
    // then the default. Each is used only when those before it are blank, and the owner is never
    // empty afterwards.
    QString owner = responsible.trimmed();
    if (owner.isEmpty())
        owner = typeResponsible;
    if (owner.isEmpty())
        owner = kDefaultResponsible;

    // Looked up by the final owner, so it has to come after the choice above; an owner without a
    // department gets a fixed text instead of an empty column.
    QString department = hub_.sql().LookupFieldValue(QStringLiteral("senhagr"), hub_.ZivaraRede, QStringLiteral("apelido"), owner,
                                                     QStringLiteral("setor"));
    if (department.isEmpty())
        department = QStringLiteral("Indefinido");

    const QString now = FormatSqlDateTime(cfg::get(hub_.settings, cfg::DataHoraDisplay));
    // Like now, this is already SQL text and goes into the statements without db::quote(); quoting
    // it again would change the value.
    const QString due = FormatSqlDateTime(deadline);
    const QString virtualEmployee = cfg::get(hub_.settings, cfg::FuncionarioVirtual);
    const QString company_ = company.isEmpty() ? cfg::get(hub_.settings, cfg::EmpresaPadrao) : company;
    // A ticket without a registering user is recorded under the virtual employee, who also
    // receives the creation step below in either case.
    const QString registrar = registeringUser.isEmpty() ? virtualEmployee : registeringUser;

    // The list of values must keep the order of the sixteen columns. It differs from the parameter
    // order: system comes before version here, and the two dates stand unquoted among quoted
    // values. The total is parsed and formatted again, so the text reaches the database in one
    // number format.
    hub_.sql().ExecNetworkSql(QStringLiteral("insert into atendcli (empresa,Setor,numero,inicio,atendente,resumoproblema,prioridade,sistema,"
                                             "versao,cliente,contato,problema,responsavel,objeto,PrazoConclusao,total) VALUES (")
                              + QStringList{db::quote(company_), db::quote(department), db::quote(number), now, db::quote(registrar),
                                            db::quote(title.trimmed()), db::quote(priority), db::quote(system.trimmed()),
                                            db::quote(version.trimmed()), db::quote(customer.trimmed()), db::quote(contact.trimmed()),
                                            db::quote(problem.trimmed()), db::quote(owner), db::quote(object.trimmed()), due,
                                            db::quote(FormatSqlFloat(ParseFloatText(total)))}
                                    .join(QLatin1Char(','))
                              + QLatin1Char(')'));

    // The creation step of the virtual employee, already read, acknowledged
    // and finished.
    const QString andamat = activity::openTables().steps;
    hub_.sql().ExecNetworkSql(activity::insertStep(
        andamat, {.numero = number, .atendente = virtualEmployee, .inicio = now, .lido = now, .ciente = now, .fim = now,
                  .andamento = activity::marker::Created + activity::kLineEnd + title.trimmed()}));

    // Writes a step that is still to be done: it carries the deadline but sets no read,
    // acknowledged or finished time, unlike the creation step. The text is the marker on its own
    // line, followed by the title.
    auto step = [&](const QString& who, const QString& marker) {
        hub_.sql().ExecNetworkSql(activity::insertStep(
            andamat, {.numero = number, .atendente = who, .inicio = now, .prazo = due,
                      .andamento = marker + activity::kLineEnd + title.trimmed()}));
    };
    step(owner, activity::marker::Solve);
    // The owner already has the step to solve the ticket, so a follower entry with the same name,
    // in whatever case, is left out, as are blank lines.
    for (const QString& line : hub_.MemoApoio) {
        const QString follower = line.trimmed();
        if (!follower.isEmpty() && follower.compare(owner, Qt::CaseInsensitive) != 0)
            step(follower, activity::marker::FollowTicket);
    }
}

// ================================================================== the activity of a record

int OfficeRoutines::OpenActivityForObject(const QString& object, const QString& customer)
{
    // The name part: from the fifth character up to the first "[".
    const qsizetype bracket = object.indexOf(QLatin1Char('['));
    // For "OS: Bomba[12]" the bracket is at index 9, so five characters from index 4 give "Bomba".
    // Without a bracket, or with one at index 4 or earlier, the name is empty and only the whole
    // text is searched.
    const QString name = bracket > 4 ? object.mid(4, bracket - 4) : QString();

    QString recno;
    // The whole text is tried before the shorter name, so an exact match wins. Empty candidates
    // are skipped, as they would match activities that have an empty object.
    for (const QString& candidate : {object, name}) {
        if (candidate.isEmpty())
            continue;
        db::Query q;
        if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                         QStringLiteral("select recno from atendcli where objeto=") + db::quote(candidate)
                                             + QStringLiteral(" limit 0,1"),
                                         false)
            && !q.isEmpty()) {
            recno = q.field(0).asString();
            break;
        }
    }
    // An activity that was found is passed by its recno alone, with the other two places blank.
    // Otherwise "0" stands in the first place, followed by the object and the customer, so the
    // receiver always gets three arguments.
    const QStringList args = recno.isEmpty() ? QStringList{QStringLiteral("0"), object, customer}
                                             : QStringList{recno, QString(), QString()};
    Screens::openIfPublished(hub_, comms::screens::AbreAtividade, args);
    return 1;
}

// ================================================================== support contract

bool OfficeRoutines::CheckSupportContract(const QString& customer, QString& notes)
{
    // Cleared before the query, so a failed query or a customer without profile texts leaves the
    // caller with an empty string and not with the notes of an earlier customer.
    notes.clear();
    db::Query q;
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                      QStringLiteral("select perfil from clicont where cliente=") + db::quote(customer)
                                          + QStringLiteral(" and perfil is not null and perfil<>''"),
                                      false))
        return true;
    // Each profile text is trimmed and closed with a line end, the last one included, so notes
    // that are not empty end in a line break.
    for (q.first(); !q.eof(); q.next())
        notes += q.field(0).asString().trimmed() + QStringLiteral("\r\n");
    return true;
}

} // namespace shell
