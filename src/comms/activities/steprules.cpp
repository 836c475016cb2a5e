/*
 * Holds the rules and the database writes for an activity and its steps, the rows that record what
 * each person involved has seen, acknowledged and finished. The reading methods turn rows into
 * ActivityRow and Step copies; the refusal methods judge such copies and return a message or
 * nothing, without writing. The writing methods do not ask the refusals themselves, so a caller
 * has to do that first, and several write back whole texts from the copy they are given. User and
 * time come from the workstation's settings through user() and now(). An activity ends in save(),
 * which hands it to archive() once the customer's return is set and no step is open.
 */
#include "comms/activities/steprules.h"
#include "comms/activities/inclusion.h"
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/ledger.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QLocale>

namespace comms::internal {

namespace activity = shell::activity;
namespace cfg = shell::cfg;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// Between a section appended to a row and what it held.
const QString kSeparator = QStringLiteral("\r\n --------------------------------------------\r\n");

// An invalid moment becomes the bare word null, so the result can be assigned to a column in
// either case: a set moment is written, an unset one clears the column.
QString sqlMoment(const QDateTime& m)
{
    return m.isValid() ? db::quote(m.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QStringLiteral("null");
}

// A missing column, a null, an unreadable value and a date of year 1 or earlier all come back as
// an invalid QDateTime. The rules below can therefore treat isValid() as "this moment is set".
QDateTime stamp(const db::Query& q, const QString& field)
{
    if (q.fieldIndex(field) < 0)
        return {};
    const db::Field f = q.fieldByName(field);
    if (f.isNull())
        return {};
    const QDateTime m = f.asDateTime();
    return m.isValid() && m.date().year() > 1 ? m : QDateTime();
}

// Copies the row the query stands on; the query must not be empty. The copy does not follow later
// changes in the table.
Step readStep(const db::Query& q)
{
    Step s;
    s.recno = q.textOf(QStringLiteral("recno"));
    s.atendente = q.textOf(QStringLiteral("atendente"));
    s.numero = q.textOf(QStringLiteral("numero"));
    s.andamento = q.textOf(QStringLiteral("andamento"));
    s.inicio = stamp(q, QStringLiteral("inicio"));
    s.lido = stamp(q, QStringLiteral("lido"));
    s.ciente = stamp(q, QStringLiteral("ciente"));
    s.fim = stamp(q, QStringLiteral("fim"));
    s.prazo = stamp(q, QStringLiteral("prazo"));
    s.alerta = stamp(q, QStringLiteral("alerta"));
    return s;
}

// Names are compared without regard to case and outer blanks, so "Suporte " equals "SUPORTE". Two
// empty names are equal as well.
bool same(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

// A deadline read for an alert: midnight counts as 00:01.
QDateTime alertDeadline(const QDateTime& d)
{
    if (!d.isValid())
        return {};
    // A deadline given as a mere day has the time 00:00; for an alert it becomes 00:01 of that
    // same day, while 15:30 stays 15:30.
    return d.time() == QTime(0, 0) ? QDateTime(d.date(), QTime(0, 1)) : d;
}

// A section appended to a log: after the separator when it held text.
QString appended(const QString& log, const QString& section)
{
    // A log of blanks alone counts as empty and is replaced by the section, so no text starts with
    // a separator.
    return log.trimmed().isEmpty() ? section : log + kSeparator + section;
}

} // namespace

const std::vector<AlertChoice>& alertChoices()
{
    // Built once and kept for the life of the program, so the returned reference stays valid. The
    // number is the caption's span in seconds: three days are 3 x 86400 = 259200, half an hour is
    // 1800.
    static const std::vector<AlertChoice> choices = {
        {QStringLiteral("3 dias antes"), 259200},     {QStringLiteral("2 dias antes"), 172800},
        {QStringLiteral("1 dia antes"), 86400},       {QStringLiteral("6 horas antes"), 21600},
        {QStringLiteral("4 horas antes"), 14400},     {QStringLiteral("2 horas antes"), 7200},
        {QStringLiteral("1 hora antes"), 3600},       {QStringLiteral("30 minutos antes"), 1800},
        {QStringLiteral("20 minutos antes"), 1200},   {QStringLiteral("15 minutos antes"), 900},
        {QStringLiteral("10 minutos antes"), 600},    {QStringLiteral("5 minutos antes"), 300},
    };
    return choices;
}

// Reads the return moment as the user typed it. The date decides whether the text is accepted; the
// time is optional.
TypedReturn typedReturn(const QString& text)
{
    if (text.isEmpty() || text.front() == QLatin1Char(' '))
        return {};
    // The date must be there (a time alone is no return).
    QDate d;
    // The first word has to be a date by itself. Year 1 and below are refused, in line with
    // stamp(), which reads such years as unset.
    if (!shell::TryTextToDate(text.trimmed().section(QLatin1Char(' '), 0, 0), d) || !d.isValid() || d.year() <= 1)
        return {.valid = false, .moment = {}};
    QDateTime m;
    // The full reading counts only when it falls on the date already found. A date followed by a
    // readable 14:30 keeps 14:30; a date alone, or one with an unreadable time, gives 00:00 of
    // that day.
    if (shell::TryTextToDateTime(text.trimmed(), m) && m.date() == d)
        return {.valid = true, .moment = m};
    return {.valid = true, .moment = QDateTime(d, QTime(0, 0))};
}

// Maps a column name to the member that holds it, so a box can be edited by its column. The names
// are matched exactly, in lower case, and "atendente" leads to criador. Other columns give
// nullptr, which the caller has to test; the pointer is good as long as the row is.
QString* ActivityRow::text(const QString& column)
{
    const std::pair<const char*, QString*> boxes[] = {{"cliente", &cliente},     {"contato", &contato},   {"prioridade", &prioridade},
                                                      {"empresa", &empresa},     {"resumoproblema", &resumoproblema},
                                                      {"sistema", &sistema},     {"versao", &versao},     {"assunto", &assunto},
                                                      {"atendente", &criador},   {"objeto", &objeto}};
    for (const auto& [name, member] : boxes)
        if (column == QLatin1String(name))
            return member;
    return nullptr;
}

// Seconds are left out, and an unset moment becomes an empty text.
QString momentText(const QDateTime& m) { return m.isValid() ? m.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString(); }

// Only the two dots are added, since the last eight characters are taken over with their own slash
// and dash: AABBBCCC/DDDD-EE becomes AA.BBB.CCC/DDDD-EE.
QString slipCnpj(const QString& cgc)
{
    return cgc.mid(0, 2) + QLatin1Char('.') + cgc.mid(2, 3) + QLatin1Char('.') + cgc.mid(5, 3) + cgc.mid(8, 8);
}

QString StepRules::user() const { return cfg::get(hub_.settings, cfg::ApelidoUsuario); }

// The text goes into the log blocks as it stands, while now() parses the same setting for the
// columns, so log and columns show the same moment.
QString StepRules::nowDisplay() const { return cfg::get(hub_.settings, cfg::DataHoraDisplay); }

// The workstation's moment, with or without seconds. With minutes only, the seconds are 0, so
// writes within one minute get equal moments. The system clock serves only when neither format
// fits.
QDateTime StepRules::now() const
{
    const QString text = nowDisplay();
    QDateTime m = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy HH:mm"));
    if (!m.isValid())
        m = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return m.isValid() ? m : QDateTime::currentDateTime();
}

// Reads from the tables this object was made for, not necessarily the open ones. An empty number,
// a failed query and an unknown number all return a blank row, so the caller must test the row
// before using it.
ActivityRow StepRules::activity(const QString& number) const
{
    ActivityRow a;
    db::Query q;
    if (number.isEmpty()
        || !hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                         QStringLiteral("select * from ") + tables_.activities + QStringLiteral(" where numero=")
                                             + db::quote(number),
                                         false)
        || q.isEmpty())
        return a;
    a.recno = q.textOf(QStringLiteral("recno"));
    a.numero = q.textOf(QStringLiteral("numero"));
    // In the activity table "atendente" is the creator; in the step table the same column name is
    // the person of the step.
    a.criador = q.textOf(QStringLiteral("atendente"));
    a.responsavel = q.textOf(QStringLiteral("responsavel"));
    a.cliente = q.textOf(QStringLiteral("cliente"));
    a.empresa = q.textOf(QStringLiteral("empresa"));
    a.setor = q.textOf(QStringLiteral("setor"));
    a.objeto = q.textOf(QStringLiteral("objeto"));
    a.problema = q.textOf(QStringLiteral("problema"));
    a.solucao = q.textOf(QStringLiteral("solucao"));
    a.contato = q.textOf(QStringLiteral("contato"));
    a.prioridade = q.textOf(QStringLiteral("prioridade"));
    a.resumoproblema = q.textOf(QStringLiteral("resumoproblema"));
    a.sistema = q.textOf(QStringLiteral("sistema"));
    a.versao = q.textOf(QStringLiteral("versao"));
    a.assunto = q.textOf(QStringLiteral("assunto"));
    a.privado = q.textOf(QStringLiteral("privado"));
    // These moments pass through stamp(), so an empty or zero date arrives as unset. The columns
    // previsaoconclusao, prazoconclusao and retornocliente are the members previsao, prazo and
    // retorno; save() maps them back.
    a.previsao = stamp(q, QStringLiteral("previsaoconclusao"));
    a.total = q.numberOf(QStringLiteral("total"));
    a.inicio = stamp(q, QStringLiteral("inicio"));
    a.fim = stamp(q, QStringLiteral("fim"));
    a.retorno = stamp(q, QStringLiteral("retornocliente"));
    a.prazo = stamp(q, QStringLiteral("prazoconclusao"));
    a.alerta = stamp(q, QStringLiteral("alerta"));
    return a;
}

// All steps of an activity in the wanted order, with recno settling ties so that equal moments
// keep a stable order. Without a field, or with "Duracao", the order is by Lido.
std::vector<Step> StepRules::steps(const QString& number, const QString& orderField) const
{
    std::vector<Step> out;
    db::Query q;
    // The calculated "Tempo" is no column: its order is the grid's own.
    const QString order = orderField.compare(QLatin1String("Duracao"), Qt::CaseInsensitive) == 0 || orderField.isEmpty()
                              ? QStringLiteral("Lido")
                              : orderField;
    // The field name is put into the statement without quotes, so only a plain name goes through.
    // Any other name returns an empty list, as a failed query does.
    if (!db::isPlainTableName(order)
        || !hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                         QStringLiteral("select * from ") + stepTable() + QStringLiteral(" where Numero=")
                                             + db::quote(number) + QStringLiteral(" order by ") + order + QStringLiteral(",recno"),
                                         false))
        return out;
    for (q.first(); !q.eof(); q.next())
        out.push_back(readStep(q));
    return out;
}

// Reads one step afresh by its key. Nothing is returned for an empty key, a failed query or a row
// that no longer exists.
std::optional<Step> StepRules::step(const QString& recno) const
{
    db::Query q;
    if (recno.isEmpty()
        || !hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                         QStringLiteral("select * from ") + stepTable() + QStringLiteral(" where recno=")
                                             + db::quote(recno),
                                         false)
        || q.isEmpty())
        return std::nullopt;
    return readStep(q);
}

// True for a step of the creator whose start, seen, acknowledged and finished moments are one and
// the same. Since fim must be set, the chain of comparisons also requires the other three: four
// times 10:00 passes, an unset ciente does not.
bool StepRules::isCreationRow(const Step& s, const QString& creator)
{
    return same(s.atendente, creator) && s.fim.isValid() && s.fim == s.ciente && s.lido == s.inicio && s.ciente == s.lido;
}

// Sets lido and adds a "Visto" line to the log, but only for the user's own step and only the
// first time; otherwise it returns false without writing. The log is written back whole from s, so
// s should be freshly read.
bool StepRules::markSeen(const Step& s) const
{
    if (s.lido.isValid() || !same(s.atendente, user()))
        return false;
    const QString seen = QStringLiteral("-- Visto --> ") + user() + QStringLiteral(" - ") + nowDisplay() + QLatin1Char(')');
    const QString log = s.andamento.trimmed().isEmpty() ? seen : s.andamento + kCrLf + seen;
    // Another workstation may have marked it meanwhile: only an unseen row.
    return hub_.sql().ExecNetworkSql(QStringLiteral("update ") + stepTable() + QStringLiteral(" set lido=") + sqlMoment(now())
                                     + QStringLiteral(",andamento=") + db::quote(log) + QStringLiteral(" where recno=")
                                     + db::quote(s.recno) + QStringLiteral(" and ") + activity::notSet(QStringLiteral("lido")));
}

// ------------------------------------------------------------------ alerts

StepRules::Proposal StepRules::alertProposal(const Step& s, const ActivityRow& a) const
{
    // The step's own deadline goes before that of the activity, which counts only when the step
    // has none.
    const QDateTime deadline = alertDeadline(s.prazo.isValid() ? s.prazo : a.prazo);
    const QDateTime n = now();
    // Without any deadline, as with one passed: three days from now.
    if (!deadline.isValid() || n > deadline)
        return {n.addDays(3), deadline.isValid()};
    // The flag says that a deadline existed and has passed. Seen from the 10th at 09:00, a
    // deadline on the 8th gives the 13th at 09:00 with the flag set, no deadline gives the same
    // moment without it, and one on the 12th is proposed itself.
    return {deadline, false};
}

// Moves the alert forward by one of the choices, counted from the alert already set or else from
// the proposal: 15:00 with 1800 seconds gives 14:30. The result may lie in the past;
// alertRefusal() is there to judge it.
QDateTime StepRules::rescheduled(const Step& s, const ActivityRow& a, qint64 seconds) const
{
    const QDateTime base = s.alerta.isValid() ? s.alerta : alertProposal(s, a).moment;
    return base.addSecs(-seconds);
}

// Returns the first objection found, or nothing when the alert may be written. The later tests
// compare moments and rely on the first one having ruled out an unset alert.
std::optional<QString> StepRules::alertRefusal(const QDateTime& moment, const Step& s, const ActivityRow& a) const
{
    const QDateTime n = now();
    if (!moment.isValid())
        return QStringLiteral(" data hora do alerta não pode ficar em branco !!!");
    // An alert at exactly the present moment still passes; only an earlier one is refused.
    if (n > moment)
        return QStringLiteral(" data hora do alerta do andamento não pode ser menor que a data hora atual !!!");
    // A deadline limits the alert only while it lies ahead. Once it has passed, a later alert is
    // allowed, which alertProposal() needs for its three days.
    if (s.prazo.isValid() && n < s.prazo && moment > s.prazo)
        return QStringLiteral(" data hora do alerta do andamento não pode ser maior que o prazo do andamento !!!");
    // The activity's deadline is looked at only when the step has none, the same precedence as in
    // alertProposal().
    if (!s.prazo.isValid() && a.prazo.isValid() && n < a.prazo && moment > a.prazo)
        return QStringLiteral(" data hora do alerta não pode ser maior que o prazo para solução da atividade !!!");
    return std::nullopt;
}

// An unset moment would be written as null and clear the alert, so alertRefusal() has to be asked
// before.
bool StepRules::writeAlert(const Step& s, const QDateTime& moment) const
{
    // The first alert acknowledges the step, in the same statement.
    const QString ciente = s.ciente.isValid() ? QString() : QStringLiteral("ciente=") + sqlMoment(now()) + QLatin1Char(',');
    return hub_.sql().ExecNetworkSql(QStringLiteral("update ") + stepTable() + QStringLiteral(" set ") + ciente
                                     + QStringLiteral("alerta=") + sqlMoment(moment) + QStringLiteral(" where recno=")
                                     + db::quote(s.recno));
}

// ------------------------------------------------------------------ finishing

std::optional<QString> StepRules::finishRefusal(const Step& s) const
{
    // The order of a step is acknowledge first, finish after. finishStep() does not test this
    // itself.
    if (!s.ciente.isValid())
        return QStringLiteral(" só pode dar conclusão depois de dar Ciente !!!");
    return std::nullopt;
}

// The condition on an unset fim keeps the first finishing moment when the step is finished twice
// or from two workstations.
bool StepRules::finishStep(const Step& s) const
{
    return hub_.sql().ExecNetworkSql(QStringLiteral("update ") + stepTable() + QStringLiteral(" set fim=") + sqlMoment(now())
                                     + QStringLiteral(" where recno=") + db::quote(s.recno) + QStringLiteral(" and ")
                                     + activity::notSet(QStringLiteral("fim")));
}

// ------------------------------------------------------------------ forwarding

std::optional<shell::Refusal> StepRules::forwardRefusal(const Forwarding& f) const
{
    // Checks the form in a fixed order: responsible, followers, text. The refusal also names the
    // field concerned.
    const QString u = user();
    if (f.responsibleShown && f.responsible.trimmed().isEmpty())
        return shell::Refusal{.text = u + QStringLiteral(", defina o Responsável !!!"), .field = QStringLiteral("NovoResponsavel")};
    // Followers picked by name are required only when no responsible is asked for. In sector mode
    // a sector is required in either case.
    if ((!f.responsibleShown && !f.bySector && f.names.isEmpty()) || (f.bySector && f.sectors.isEmpty()))
        return shell::Refusal{.text = u + QStringLiteral(", defina o Acompanhamento !!!"),
                              .field = f.bySector ? QStringLiteral("NovoSetores") : QStringLiteral("NovoPessoas")};
    if (f.text.trimmed().isEmpty())
        return shell::Refusal{.text = u + QStringLiteral(", defina o Descrição do Andamento !!!"), .field = QStringLiteral("NovoTexto")};
    return std::nullopt;
}

// Hands an activity to a new responsible, to followers, or to both. The responsible comes first,
// so that the loop over the followers can leave him out. Each person gets the text in his own
// step, which is created or reopened. All of this goes to the open tables, whichever tables this
// object reads. Forwarding is taken by value because its list of names may be replaced below.
void StepRules::forward(const ActivityRow& a, Forwarding f) const
{
    const activity::Tables open = activity::openTables();
    const QString u = user();
    const QString n = a.numero;
    const QString nowSql = sqlMoment(now());
    // Stays empty without a deadline: a new step then gets none, and an existing one keeps the
    // deadline it has.
    const QString pSql = f.deadline.isValid() ? sqlMoment(f.deadline) : QString();
    const QString origin = QStringLiteral("<- Origem -> ") + u + QStringLiteral(" - ") + nowDisplay() + QLatin1Char(')');
    // Reads the steps of one person in this activity. Where he has several, the first by fim and
    // recno is the one that receives the text.
    auto rowsOf = [&](const QString& person) {
        std::vector<Step> out;
        db::Query q;
        if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                         QStringLiteral("select * from ") + open.steps + QStringLiteral(" where Numero=")
                                             + db::quote(n) + QStringLiteral(" and Atendente=") + db::quote(person)
                                             + QStringLiteral(" order by fim,recno"),
                                         false))
            for (q.first(); !q.eof(); q.next())
                out.push_back(readStep(q));
        return out;
    };
    const QString deadlineSet = pSql.isEmpty() ? QString() : QStringLiteral(",prazo=") + pSql;

    // The new responsible.
    const QString r = f.responsibleShown ? f.responsible.trimmed() : QString();
    if (!r.isEmpty()) {
        const QString section = origin + kCrLf + activity::marker::Responsible + kCrLf + f.text;
        const std::vector<Step> rows = rowsOf(r);
        if (rows.empty()) {
            // Forwarding to oneself needs no notice, so the new row is already seen and
            // acknowledged. For another person both stay unset until he opens it.
            const bool self = same(r, u);
            hub_.sql().ExecNetworkSql(activity::insertStep(open.steps, {.numero = n, .atendente = r, .inicio = nowSql,
                                                                        .lido = self ? nowSql : QString(),
                                                                        .ciente = self ? nowSql : QString(), .prazo = pSql,
                                                                        .andamento = section}));
        } else {
            const Step& row = rows.front();
            // A step that was seen is put back to unseen, unacknowledged and unfinished, so that
            // the new text is noticed. One not yet seen is still waiting and needs no reset.
            const QString reopen = row.lido.isValid() ? QStringLiteral(",lido=null,ciente=null,fim=null") : QString();
            // The start is filled only where it is missing; an existing step keeps its original
            // one.
            const QString start = row.inicio.isValid() ? QString() : QStringLiteral(",inicio=") + nowSql;
            hub_.sql().ExecNetworkSql(QStringLiteral("update ") + open.steps + QStringLiteral(" set andamento=")
                                      + db::quote(appended(row.andamento, section)) + reopen + deadlineSet + start
                                      + QStringLiteral(" where recno=") + db::quote(row.recno));
            // When the text went into another person's existing step, the user keeps a copy in his
            // own. If he is himself among the followers, the loop below writes to his row, and a
            // copy here would put the text there twice.
            if (!same(r, u) && !f.names.contains(u, Qt::CaseInsensitive))
                appendToOwnRow(n, f.text);
        }
        // The change of hands. The former responsible's part is closed before the activity gets
        // its new name.
        if (!same(r, a.responsavel)) {
            // One statement per moment, each limited to rows where that moment is unset. A step
            // that was seen but not finished keeps its lido and gets only the missing ones.
            for (const char* column : {"lido", "fim", "ciente"})
                hub_.sql().ExecNetworkSql(QStringLiteral("update ") + open.steps + QStringLiteral(" set ") + QLatin1String(column)
                                          + QLatin1Char('=') + nowSql + QStringLiteral(" where Numero=") + db::quote(n)
                                          + QStringLiteral(" and Atendente=") + db::quote(a.responsavel) + QStringLiteral(" and ")
                                          + activity::notSet(QLatin1String(column)));
            // Responsible and sector change only in an activity that is not concluded, and they
            // change together: the sector is the one recorded for the new responsible in senhagr.
            if (!a.fim.isValid()) {
                const QString sector = hub_.sql()
                                           .LookupFieldValue(QStringLiteral("senhagr"), hub_.ZivaraRede, QStringLiteral("apelido"), r,
                                                             QStringLiteral("setor"))
                                           .trimmed();
                hub_.sql().ExecNetworkSql(QStringLiteral("update ") + open.activities + QStringLiteral(" set setor=")
                                          + db::quote(sector) + QStringLiteral(",responsavel=") + db::quote(r)
                                          + QStringLiteral(" where Numero=") + db::quote(n));
            }
        }
    }

    // The followers: a sector's members stand for its name.
    if (f.bySector && !f.sectors.isEmpty())
        f.names = InclusionRules(hub_).membersOf(f.sectors, f.people);
    // The same origin line as for the responsible, under a different heading. For sectors the
    // names have just been replaced by their members.
    const QString section = origin + kCrLf + QStringLiteral("<- Novo Andamento -> ") + kCrLf + f.text;
    for (const QString& person : std::as_const(f.names)) {
        // He already received the text above, with the heading for the responsible.
        if (!r.isEmpty() && same(person, r))
            continue;
        const std::vector<Step> rows = rowsOf(person);
        if (rows.empty()) {
            // A follower without a step gets one that is started but unseen, so it shows up as new
            // to him.
            hub_.sql().ExecNetworkSql(activity::insertStep(
                open.steps, {.numero = n, .atendente = person, .inicio = nowSql, .prazo = pSql, .andamento = section}));
            continue;
        }
        const Step& row = rows.front();
        // Unlike for the responsible, a finished moment alone is enough here to reopen the step.
        const QString reopen = row.lido.isValid() || row.fim.isValid() ? QStringLiteral(",lido=null,ciente=null,fim=null") : QString();
        const QString start = row.inicio.isValid() ? QString() : QStringLiteral(",inicio=") + nowSql;
        hub_.sql().ExecNetworkSql(QStringLiteral("update ") + open.steps + QStringLiteral(" set andamento=")
                                  + db::quote(appended(row.andamento, section)) + reopen + deadlineSet + start
                                  + QStringLiteral(" where recno=") + db::quote(row.recno));
    }
}

// The user's own row of an activity gets the comment block; a row is
// written for him when he has none.
void StepRules::appendToOwnRow(const QString& number, const QString& text) const
{
    // Called when the user writes into someone else's step, so that his words also stand in his
    // own. It works on the open tables.
    const activity::Tables open = activity::openTables();
    const QString u = user();
    const QString nowSql = sqlMoment(now());
    const QString block = QStringLiteral(" <- Comentário -> ") + u + QStringLiteral(" - ") + nowDisplay() + QLatin1Char(')') + kCrLf + text;
    db::Query q;
    hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                 QStringLiteral("select * from ") + open.steps + QStringLiteral(" where Numero=") + db::quote(number)
                                     + QStringLiteral(" and Atendente=") + db::quote(u) + QStringLiteral(" order by recno"),
                                 false);
    if (!q.isEmpty()) {
        const Step own = readStep(q);
        // The existing text comes first and the new block follows on its own line, without the
        // separator used when forwarding.
        const QString log = own.andamento.isEmpty() ? block : own.andamento + kCrLf + block;
        // The start is renewed when the step was already seen or has none; an unseen step keeps
        // the start it is waiting from. Seen, acknowledged and finished moments are left alone,
        // since the user wrote the text himself.
        const QString start = own.lido.isValid() || !own.inicio.isValid() ? QStringLiteral(",inicio=") + nowSql : QString();
        hub_.sql().ExecNetworkSql(QStringLiteral("update ") + open.steps + QStringLiteral(" set andamento=") + db::quote(log) + start
                                  + QStringLiteral(" where recno=") + db::quote(own.recno));
        return;
    }
    // The new row counts as seen and acknowledged at once, but has no fim, so it stays an open
    // step of the user.
    hub_.sql().ExecNetworkSql(activity::insertStep(open.steps, {.numero = number, .atendente = u, .inicio = nowSql, .lido = nowSql,
                                                                .ciente = nowSql,
                                                                .andamento = QStringLiteral("<- Comentário -> ") + kCrLf + text.trimmed()}));
}

// Adds a comment to a step and makes the step new again for its person. The log is written back
// whole from s, so s should be freshly read.
void StepRules::comment(const Step& s, const QString& text, const QDateTime& deadline) const
{
    const QString u = user();
    const QString block = QStringLiteral(" <- Comentário -> ") + u + QStringLiteral(" - ") + nowDisplay() + QLatin1Char(')') + kCrLf + text.trimmed();
    const QString log = s.andamento.isEmpty() ? block : s.andamento + kCrLf + block;
    // Waiting time restarts only for a step that had been seen; one still unseen goes on counting
    // from its earlier start.
    const QString start = s.lido.isValid() ? QStringLiteral(",inicio=") + sqlMoment(now()) : QString();
    const QString prazo = deadline.isValid() ? QStringLiteral(",prazo=") + sqlMoment(deadline) : QString();
    // All three moments are cleared in the same statement as the text, so a finished step is open
    // again after a comment. The deadline changes only when a new one was given.
    hub_.sql().ExecNetworkSql(QStringLiteral("update ") + stepTable() + QStringLiteral(" set andamento=") + db::quote(log) + start
                              + QStringLiteral(",lido=null,ciente=null,fim=null") + prazo + QStringLiteral(" where recno=")
                              + db::quote(s.recno));
    // In his own step the user already has the text; in another person's he would otherwise keep
    // no trace of it.
    if (!same(s.atendente, u))
        appendToOwnRow(s.numero, text.trimmed());
}

// Either the creator or the responsible may add to the description, and neither may once the
// activity is concluded.
std::optional<QString> StepRules::complementRefusal(const ActivityRow& a) const
{
    if (a.fim.isValid())
        return QStringLiteral(", Esse Atendimento já foi Concluído não é possível Alterar !!!");
    if (!same(user(), a.responsavel) && !same(user(), a.criador))
        return QStringLiteral(", Só quem pode alterar a descrição dessa atividade é o Criador ou o Responsável !!!");
    return std::nullopt;
}

// The description only grows: the signed block goes behind the text in a. That text is written
// back whole, so a should be freshly read. The row changed is the one in the open tables.
void StepRules::complement(const ActivityRow& a, const QString& text) const
{
    const QString block = kCrLf + QStringLiteral(" <- Complemento -> ") + user() + QStringLiteral(" - ") + nowDisplay() + QLatin1Char(')')
        + kCrLf + text;
    hub_.sql().ExecNetworkSql(QStringLiteral("update ") + activity::openTables().activities + QStringLiteral(" set problema=")
                              + db::quote(a.problema + block) + QStringLiteral(" where Numero=") + db::quote(a.numero));
}

// The people with a step in this activity, without the automation's name and the current user,
// each spelling once and in the order of steps().
QStringList StepRules::involved(const QString& number, const QString& automation) const
{
    QStringList out;
    for (const Step& s : steps(number))
        if (!same(s.atendente, automation) && !same(s.atendente, user()) && !out.contains(s.atendente))
            out << s.atendente;
    return out;
}

bool StepRules::deleteStep(const Step& s) const
{
    return hub_.sql().ExecNetworkSql(QStringLiteral("delete from ") + stepTable() + QStringLiteral(" where recno=") + db::quote(s.recno));
}

// ------------------------------------------------------------------ conclusion

bool StepRules::hasPayment(const QString& number) const
{
    // The activity's own rows, open or already moved to the history, whoever
    // the customer is now: the number is the activity's alone.
    for (const QString table : {QStringLiteral("recpag"), QStringLiteral("hstconta")})
        if (!hub_.sql()
                 .QueryFirstValue(QStringLiteral("select recno from ") + table + QStringLiteral(" where ")
                                  + data::ledger::documentCondition(number) + QStringLiteral(" limit 0,1"))
                 .isEmpty())
            return true;
    return false;
}

std::optional<QString> StepRules::conclusionRefusal(const ActivityRow& a) const
{
    // The solution examined is the one stored in the row, so a text just typed has to be saved
    // before this is asked.
    if (a.solucao.trimmed().isEmpty())
        return QStringLiteral("Não é possível concluir uma Atividade sem a descrição da Solução  !!!");
    // An activity without a total needs no payment, and the ledger is then not queried at all.
    if (a.total > 0 && !hasPayment(a.numero))
        return QStringLiteral("é necessário lançar o Pagamento antes de concluir a Atividade: na aba \"Pagamento\" abaixo da "
                              "Atividade clique no botão \"Pagamento\" e lance o Total da Atividade  !!!");
    return std::nullopt;
}

// The solution passed in is demanded only from the responsible. Others may conclude their own step
// without one, and a reactivation asks nobody for it.
std::optional<QString> StepRules::concludeRefusal(const Step& s, const ActivityRow& a, const QString& solution, bool reactivation) const
{
    if (!reactivation && same(s.atendente, a.responsavel) && solution.trimmed().isEmpty())
        return QStringLiteral(" necessário preencher solução da atividade !!!");
    return std::nullopt;
}

// Three conditions in turn: who asks, whether the activity is concluded, whether a solution is
// recorded. The user sees the first one that fails.
std::optional<QString> StepRules::returnRefusal(const ActivityRow& a) const
{
    const QString u = user();
    // Blanks and case in the setting do not matter here, so " Supervisor" counts too.
    const bool supervisor = cfg::get(hub_.settings, cfg::TipoUsuario).trimmed().toUpper() == QLatin1String("SUPERVISOR");
    if (!supervisor && !same(u, a.responsavel) && !same(u, a.criador))
        return QStringLiteral(", só é possível dar Retorno ao Cliente o Responsável, Criador ou Supervisor !!!");
    if (!a.fim.isValid())
        return QStringLiteral(", Não é possível dar Retorno ao Cliente sem Concluir Primeiro !!!");
    if (a.solucao.trimmed().isEmpty())
        return QStringLiteral("O Campo de Solução deve ser Preenchido antes da Baixa da Atividade !!!");
    return std::nullopt;
}

// The rule for a return date typed into the box. It asks for the same things as returnRefusal(),
// but tests the solution before the conclusion, so with both missing the message is about the
// solution.
std::optional<QString> StepRules::typedReturnRefusal(const ActivityRow& a) const
{
    const QString u = user().trimmed();
    const bool supervisor = cfg::get(hub_.settings, cfg::TipoUsuario).trimmed().toUpper() == QLatin1String("SUPERVISOR");
    // Here the user's name need only occur within the responsible's or the creator's: REC is
    // accepted for RECEPCAO. An empty user has to be ruled out first, because an empty text is
    // contained in any other.
    const bool named = !u.isEmpty() && (a.responsavel.contains(u, Qt::CaseInsensitive) || a.criador.contains(u, Qt::CaseInsensitive));
    if (!supervisor && !named)
        return QStringLiteral("A Baixa da Atividade só pode ser feita pelo Criador ou Responsável da Pendência ou pelo SUPERVISOR !!!");
    if (a.solucao.trimmed().isEmpty())
        return QStringLiteral("O Campo de Solução deve ser Preenchido antes da Baixa da Atividade !!!");
    if (!a.fim.isValid())
        return QStringLiteral("Não é possível Retornar ao cliente sem ter concluído a Atividade !!!");
    return std::nullopt;
}

// Decides per column whether the user may type in it. The columns with rules of their own are
// handled first; what falls through to the end belongs to the creator or a supervisor.
std::optional<QString> StepRules::typingRefusal(const QString& column, const ActivityRow& a, bool concludedMode) const
{
    const QString u = user();
    const bool own = same(u, a.criador) || same(u, a.responsavel);
    // The summary: creator and responsible may change it until the activity is concluded, anyone
    // else needs the special right. That right is asked only of the others, so it does not lift
    // the block for the first two.
    if (column == QLatin1String("resumoproblema")) {
        if (own && concludedMode)
            return QStringLiteral(", registros concluídos não podem ser alterados !!!");
        if (!own && !hub_.rights().UserHasRight(QStringLiteral("duredivalteraratividade")))
            return QStringLiteral(", esse campo só pode ser alterado pelo Criador, Responsável ou com direitos especiais !!!");
        return std::nullopt;
    }
    // The deadline depends on its own right alone; being creator or responsible is not enough.
    if (column == QLatin1String("prazoconclusao"))
        return hub_.rights().UserHasRight(QStringLiteral("duredivalterarprazo"))
                   ? std::nullopt
                   : std::optional<QString>(QStringLiteral(", você não tem direito a alterar este campo !!!"));
    // The system (checked against the company's systems), the subject and
    // the creator ask for nobody in particular.
    if (column == QLatin1String("sistema") || column == QLatin1String("assunto") || column == QLatin1String("atendente"))
        return std::nullopt;
    // For the remaining columns being responsible does not help; only the creator or a supervisor
    // passes, and the message names the creator.
    const bool supervisor = cfg::get(hub_.settings, cfg::TipoUsuario).trimmed().toUpper() == QLatin1String("SUPERVISOR");
    if (!same(u, a.criador) && !supervisor)
        return QStringLiteral(", esse campo só pode ser alterado por [") + a.criador + QStringLiteral("] ou por um Supervisor !!!");
    return std::nullopt;
}

// Decided by the user's right alone, so no activity row is needed.
std::optional<QString> StepRules::renameRefusal() const
{
    if (hub_.rights().UserHasRight(QStringLiteral("duredivalteraratividade")))
        return std::nullopt;
    return QStringLiteral(", esse campo só pode ser alterado pelo Criador, Responsável ou com direitos especiais !!!");
}

// The condition skips rows with an empty profile, so that a blank row of the customer does not
// hide a filled one.
QString StepRules::profile(const QString& customer) const
{
    return hub_.sql().SelectTextNetwork(QStringLiteral("select perfil from perfil where cliente=") + db::quote(customer)
                                        + QStringLiteral(" and perfil is not null and perfil<>'' limit 0,1"));
}

// Looks in the database of the company (PastaEmpresa), whereas the activities are read through
// ZivaraRede. A failed query answers false, the same as an unknown system.
bool StepRules::systemExists(const QString& code) const
{
    db::Query q;
    return hub_.sql().OpenQueryRetrying(q, hub_.PastaEmpresa,
                                        QStringLiteral("select NomeResumido from versao where NomeResumido=") + db::quote(code.trimmed())
                                            + QStringLiteral(" limit 0,1"),
                                        false)
           && !q.isEmpty();
}

bool StepRules::priorityExists(const QString& priority) const
{
    return !hub_.sql()
                .QueryFirstValue(QStringLiteral("select recno from priori where prioridade=") + db::quote(priority.trimmed())
                                 + QStringLiteral(" limit 0,1"))
                .isEmpty();
}

// Works only while this object stands on the open tables and the row was loaded. It clears fim and
// nothing else: the customer's return and the steps stay as they are.
bool StepRules::reopen(const ActivityRow& a) const
{
    if (a.recno.isEmpty() || tables_.activities != activity::openTables().activities)
        return false;
    return hub_.sql().ExecNetworkSql(QStringLiteral("update ") + tables_.activities + QStringLiteral(" set fim=null where recno=")
                                     + db::quote(a.recno));
}

// Asks the open tables whatever tables this object reads. One step without fim is enough, hence
// the limit.
bool StepRules::hasOpenSteps(const QString& number) const
{
    return !hub_.sql()
                .QueryFirstValue(QStringLiteral("select recno from ") + activity::openTables().steps + QStringLiteral(" where Numero=")
                                 + db::quote(number) + QStringLiteral(" and ") + activity::notSet(QStringLiteral("fim"))
                                 + QStringLiteral(" limit 0,1"))
                .isEmpty();
}

// Writes the edited activity and, when it is ready, moves it to the concluded ones. The result is
// true only if it was moved: an ordinary successful save returns false, so false must not be taken
// for a failure.
bool StepRules::save(const ActivityRow& a) const
{
    // Unset moments are written as null, which is how a cleared date reaches the table. The
    // columns inicio and alerta are not part of this statement and keep their stored values.
    const bool written = hub_.sql().ExecNetworkSql(
        QStringLiteral("update ") + tables_.activities + QStringLiteral(" set ")
        + QStringList{QStringLiteral("cliente=") + db::quote(a.cliente.trimmed()), QStringLiteral("setor=") + db::quote(a.setor),
                      QStringLiteral("responsavel=") + db::quote(a.responsavel), QStringLiteral("empresa=") + db::quote(a.empresa),
                      QStringLiteral("objeto=") + db::quote(a.objeto), QStringLiteral("solucao=") + db::quote(a.solucao.trimmed()),
                      QStringLiteral("contato=") + db::quote(a.contato), QStringLiteral("prioridade=") + db::quote(a.prioridade),
                      QStringLiteral("resumoproblema=") + db::quote(a.resumoproblema),
                      QStringLiteral("atendente=") + db::quote(a.criador), QStringLiteral("sistema=") + db::quote(a.sistema),
                      QStringLiteral("versao=") + db::quote(a.versao), QStringLiteral("assunto=") + db::quote(a.assunto),
                      QStringLiteral("privado=") + db::quote(a.privado),
                      QStringLiteral("previsaoconclusao=") + sqlMoment(a.previsao),
                      QStringLiteral("problema=") + db::quote(a.problema.trimmed()),
                      QStringLiteral("total=") + db::quote(shell::FormatSqlFloat(a.total)), QStringLiteral("fim=") + sqlMoment(a.fim),
                      QStringLiteral("retornocliente=") + sqlMoment(a.retorno),
                      QStringLiteral("prazoconclusao=") + sqlMoment(a.prazo)}
              .join(QLatin1Char(','))
        + QStringLiteral(" where Numero=") + db::quote(a.numero));
    // A row edited in the concluded tables ends here, as it has nowhere further to move.
    if (!written || tables_.activities != activity::openTables().activities)
        return false;
    // With a step still open, the return date stays saved but the activity remains in the open
    // tables. archive() runs only when hasOpenSteps() finds none.
    if (a.retorno.isValid())
        return !hasOpenSteps(a.numero) && archive(a.numero);
    // An activity without any step gets its creator's creation row.
    if (hub_.sql()
            .QueryFirstValue(QStringLiteral("select count(*) from ") + tables_.steps + QStringLiteral(" where Numero=")
                             + db::quote(a.numero))
            .toInt()
        == 0) {
        // The row is seen and finished at the moment it starts, so hasOpenSteps() does not count
        // it and it cannot hold back the archiving.
        const QString nowSql = sqlMoment(now());
        hub_.sql().ExecNetworkSql(activity::insertStep(tables_.steps, {.numero = a.numero, .atendente = a.criador, .inicio = nowSql,
                                                                       .lido = nowSql, .fim = nowSql,
                                                                       .andamento = QStringLiteral("<- Criação -> \r")}));
    }
    return false;
}

// Moves an activity with its steps from the open to the concluded tables: copy both, then delete
// both. Each statement that fails ends the function, so no delete follows a copy that did not
// succeed.
bool StepRules::archive(const QString& number) const
{
    if (number.isEmpty())
        return false;
    const activity::Tables open = activity::openTables();
    const activity::Tables done = activity::concludedTables();
    const QString n = db::quote(number);
    const QString nowSql = sqlMoment(now());
    // Everything moves, or nothing: the texts as they stand.
    return data::run(data::moduleOf(hub_), QStringLiteral("Arquivando em Concluídos"), [&](db::WriteStatements& w) {
        // The columns are matched by position, so both lists must be changed together. Two values
        // are not plain copies: prazoconclusao is cut to its date, and retornocliente takes the
        // moment of archiving instead of the stored one.
        if (!w.exec(QStringLiteral("insert into ") + done.activities
                    + QStringLiteral(" (Numero,Empresa,Setor,Atendente,cliente,contato,sistema,versao,prioridade,responsavel,"
                                     "resumoproblema,problema,situacao,assunto,privado,Inicio,PrazoConclusao,retornocliente,fim,"
                                     "Previsaoconclusao,objeto,solucao,duracao,total) select Numero,Empresa,Setor,Atendente,cliente,"
                                     "contato,sistema,versao,prioridade,responsavel,resumoproblema,problema,situacao,assunto,privado,"
                                     "Inicio,date(PrazoConclusao),")
                    + nowSql
                    + QStringLiteral(",fim,Previsaoconclusao,objeto,solucao,duracao,total from ") + open.activities
                    + QStringLiteral(" where Numero=") + n))
            return;
        // An insert from a select that finds nothing is no error in SQL, so the count is tested.
        // Failing here keeps the steps of a number without an activity from being moved alone.
        if (w.affectedRows() == 0) {
            w.fail(QStringLiteral("Atividade ") + number + QStringLiteral(" não encontrada"));
            return;
        }
        // Inserting in the order of recno keeps the sequence of the steps. The keys are not
        // copied, and neither are ciente and alerta, so a recno read before the move does not
        // identify a concluded step.
        if (!w.exec(QStringLiteral("insert into ") + done.steps
                    + QStringLiteral(" (Atendente,Inicio,Lido,Prazo,Fim,Andamento,Numero) select Atendente,Inicio,Lido,Prazo,Fim,"
                                     "Andamento,Numero from ")
                    + open.steps + QStringLiteral(" where Numero=") + n + QStringLiteral(" order by recno")))
            return;
        // Reached only when both copies are in place; from here on the open rows are no longer
        // needed.
        if (!w.exec(QStringLiteral("delete from ") + open.activities + QStringLiteral(" where Numero=") + n))
            return;
        w.exec(QStringLiteral("delete from ") + open.steps + QStringLiteral(" where Numero=") + n);
    }, number);
}

// An activity can be deleted only after all its steps are gone, finished ones included. The steps
// are looked up in the same tables as the activity.
std::optional<QString> StepRules::deleteRefusal(const ActivityRow& a) const
{
    if (!a.loaded())
        return QStringLiteral(", Você precisar focar primeiro a Atividade que quer Excluir !!!");
    if (!hub_.sql()
             .QueryFirstValue(QStringLiteral("select recno from ") + tables_.steps + QStringLiteral(" where Numero=")
                              + db::quote(a.numero) + QStringLiteral(" limit 0,1"))
             .isEmpty())
        return QStringLiteral(", Não é possível excluir atendimento enquanto houver andamento associado. Verifique !!!");
    return std::nullopt;
}

// Does not look for steps itself; without deleteRefusal() before it, steps could stay behind
// without an activity.
bool StepRules::deleteActivity(const ActivityRow& a) const
{
    return hub_.sql().ExecNetworkSql(QStringLiteral("delete from ") + tables_.activities + QStringLiteral(" where recno=")
                                     + db::quote(a.recno));
}

// ------------------------------------------------------------------ capture

std::optional<QString> StepRules::captureRefusal(const ActivityRow& a) const
{
    // A concluded activity keeps its responsible, and capturing one's own would only write notes
    // about nothing.
    if (a.fim.isValid())
        return QStringLiteral(" não é possível Capturar a Responsabilidade de uma Atividade Concluída !!!");
    if (same(user(), a.responsavel))
        return QStringLiteral(" você já é Responsavel por essa atividade !!!");
    return std::nullopt;
}

// The user takes over the activity. First the former responsible's step tells him so, then the
// activity gets its new responsible, then the user's own step is opened. Everything goes to the
// open tables.
void StepRules::capture(const ActivityRow& a) const
{
    const activity::Tables open = activity::openTables();
    const QString u = user();
    const QString n = db::quote(a.numero);
    const QString nowSql = sqlMoment(now());
    const QString c = a.responsavel;
    // Asked separately for each person, right before his row is written, to choose between
    // inserting and updating.
    const auto hasRows = [&](const QString& person) {
        return !hub_.sql()
                    .QueryFirstValue(QStringLiteral("select recno from ") + open.steps + QStringLiteral(" where Numero=") + n
                                     + QStringLiteral(" and Atendente=") + db::quote(person) + QStringLiteral(" limit 0,1"))
                    .isEmpty();
    };
    // Appended in the statement itself, so the stored log is extended rather than replaced by an
    // older copy. The coalesce is needed because concat gives null as soon as one part is null,
    // which would lose the note.
    const QString captured = QStringLiteral("<- Capturado por ") + u + QStringLiteral(" ->");
    // The former responsible's step is left unseen and unfinished, so that he notices the capture.
    // The update reaches all his rows in this activity, not just one.
    if (!hasRows(c))
        hub_.sql().ExecNetworkSql(
            activity::insertStep(open.steps, {.numero = a.numero, .atendente = c, .inicio = nowSql, .andamento = captured}));
    else
        hub_.sql().ExecNetworkSql(QStringLiteral("update ") + open.steps + QStringLiteral(" set lido=null,fim=null,inicio=") + nowSql
                                  + QStringLiteral(",andamento=concat(coalesce(andamento,''),") + db::quote(kCrLf + captured)
                                  + QStringLiteral(") where Numero=") + n + QStringLiteral(" and Atendente=") + db::quote(c));
    hub_.sql().ExecNetworkSql(QStringLiteral("update ") + open.activities + QStringLiteral(" set responsavel=") + db::quote(u)
                              + QStringLiteral(" where Numero=") + n);
    // The user made the capture himself, so his step is seen from the start. It has no fim, or
    // loses the one it had, because the work is now his.
    if (!hasRows(u))
        hub_.sql().ExecNetworkSql(activity::insertStep(open.steps, {.numero = a.numero, .atendente = u, .inicio = nowSql, .lido = nowSql,
                                                                    .andamento = QStringLiteral("<- Criador Capturado-> ")}));
    else
        hub_.sql().ExecNetworkSql(QStringLiteral("update ") + open.steps + QStringLiteral(" set fim=null,inicio=") + nowSql
                                  + QStringLiteral(",lido=") + nowSql + QStringLiteral(",andamento=concat(coalesce(andamento,''),")
                                  + db::quote(kCrLf + QStringLiteral("<- Criador Capturado ->")) + QStringLiteral(") where Numero=") + n
                                  + QStringLiteral(" and Atendente=") + db::quote(u));
}

// ------------------------------------------------------------------ payments

QString StepRules::ledgerCondition(const ActivityRow& a) const
{
    // Begins with its own " where" and is put directly behind a table name. It asks for customer
    // and company as well as the document, which is narrower than hasPayment(), where the number
    // alone decides.
    return QStringLiteral(" where Cliente=") + db::quote(a.cliente) + QStringLiteral(" and Empresa=") + db::quote(a.empresa)
        + QStringLiteral(" and ") + data::ledger::documentCondition(a.numero);
}

// Prefers recpag when it holds a matching row. Otherwise hstconta is named without a look into it,
// so the caller still has to expect an empty result there.
QString StepRules::ledgerTable(const ActivityRow& a) const
{
    const bool open = !hub_.sql()
                           .QueryFirstValue(QStringLiteral("select recno from recpag") + ledgerCondition(a) + QStringLiteral(" limit 0,1"))
                           .isEmpty();
    return open ? QStringLiteral("recpag") : QStringLiteral("hstconta");
}

// Payments already in the ledger block a new one even when they have moved to the history, because
// hasPayment() searches both tables.
std::optional<QString> StepRules::paymentRefusal(const ActivityRow& a) const
{
    if (hasPayment(a.numero))
        return QStringLiteral(" não é possível gerar pagamento pois já existem pagamentos associados a este Atendimento, "
                              "para tal é necessário excluir todos os pagamentos referentes a [")
            + a.numero + QStringLiteral("] no Módulo Financeiro.");
    if (a.total == 0)
        return QStringLiteral(" não é possível gerar pagamento com Valor zerado !!!");
    return std::nullopt;
}

// Notes a payment already entered in the activity's description, so it has to follow the entry in
// the ledger. Without a ledger row it returns false and writes nothing. Of several rows the one
// with the lowest recno is taken.
bool StepRules::appendPaymentNote(const ActivityRow& a) const
{
    db::Query q;
    const QString table = ledgerTable(a);
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                      QStringLiteral("select documento,valorprevisto from ") + table + ledgerCondition(a)
                                          + QStringLiteral(" order by recno"),
                                      false)
        || q.isEmpty())
        return false;
    // Written with Brazilian separators: 1234.5 becomes "1.234,50".
    const QString amount = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(q.numberOf(QStringLiteral("valorprevisto")), 'f', 2);
    const QString note = kCrLf + QStringLiteral("Pagamento ") + q.textOf(QStringLiteral("documento")) + QStringLiteral(" R$ ") + amount
        + QStringLiteral("  Usuário:") + user();
    // The note is joined to the stored text by the server, so this does not depend on how recent
    // a.problema is.
    return hub_.sql().ExecNetworkSql(QStringLiteral("update ") + tables_.activities
                                     + QStringLiteral(" set problema=concat(coalesce(problema,''),") + db::quote(note)
                                     + QStringLiteral(") where Numero=") + db::quote(a.numero));
}

// Builds the payer's lines for a customer found by his short name (fantasia): name with tax
// number, street, and city with postal code. The block is empty when the customer is not found.
QString StepRules::payerBlock(const QString& customer) const
{
    db::Query q;
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                      QStringLiteral("select ufcob,uf,cidade,fantasia,endereco,bairro,cep,cpf,cepcob,cgc,nome,enderecocob,"
                                                     "cidadecob,bairrocob from cliente where fantasia=")
                                          + db::quote(customer),
                                      false)
        || q.isEmpty())
        return {};
    auto t = [&q](const char* f) { return q.textOf(QLatin1String(f)); };
    QString block;
    // A filled cgc makes the customer a company with a CNPJ; without one the line shows the CPF.
    const QString cgc = t("cgc").trimmed();
    if (!cgc.isEmpty()) {
        const QString cnpj = slipCnpj(cgc);
        // The short name is added in parentheses, cut to ten characters, only when it differs from
        // the full name.
        block = t("nome") != t("fantasia") ? t("nome") + QStringLiteral(" (") + t("fantasia").left(10) + QStringLiteral(")   CNPJ:") + cnpj + kCrLf
                                           : t("nome") + QStringLiteral("  CNPJ:") + cnpj + kCrLf;
    } else {
        block = t("nome") + QStringLiteral("   CPF:") + t("cpf") + kCrLf;
    }
    // The billing address is used as a whole as soon as its street is filled, and the main address
    // otherwise. The two are not mixed field by field.
    if (!t("enderecocob").trimmed().isEmpty())
        block += t("enderecocob") + QLatin1Char(' ') + t("bairrocob") + kCrLf + t("cidadecob") + QStringLiteral(" - ") + t("ufcob")
            + QStringLiteral(" - Cep:") + t("cepcob");
    else
        block += t("endereco") + QLatin1Char(' ') + t("bairro") + kCrLf + t("cidade") + QStringLiteral(" - ") + t("uf")
            + QStringLiteral(" - Cep:") + t("cep");
    return block;
}

// ------------------------------------------------------------------ links

bool StepRules::exists(const QString& table, const QString& key) const
{
    // An empty key is answered without a query. linkMenu() relies on this when it found no key.
    if (key.isEmpty())
        return false;
    return !hub_.sql()
                .QueryFirstValue(QStringLiteral("select recno from ") + table + QStringLiteral(" where recno=") + db::quote(key)
                                 + QStringLiteral(" limit 0,1"))
                .isEmpty();
}

// Turns the link text of an activity into menu entries. First the key of the linked record is
// found, then each kind of link named in the text gets its entries if a record with that key
// exists. A text may match several kinds, and with no key the list stays empty.
std::vector<LinkItem> StepRules::linkMenu(const QString& objeto) const
{
    std::vector<LinkItem> items;
    const QString text = objeto.trimmed();
    if (text.isEmpty())
        return items;
    // The kinds are searched in upper case, so the case typed does not matter; the lookup by
    // number further down uses the text as typed.
    const QString upper = text.toUpper();
    namespace K = data::kind;
    const QString production = QStringLiteral("OP-");
    const QString quote = K::Quote + QLatin1Char('-');
    const QString serviceOrder = K::ServiceOrder + QLatin1Char('-');
    // The movement documents a link may name, by the kind in its number.
    QStringList movements;
    for (const QString& k : {K::Sale, K::PreOrder, K::Purchase, K::SupplierReturn, K::Consignment, K::CustomerReturn, K::Shipment,
                             K::Transport, K::ConsignedPurchase, K::SupplierOrder, K::InternalEntry, K::CustomerOrder, K::InternalExit})
        movements << k + QLatin1Char('-');
    // A movement is recognised by position: characters five to seven must be a kind followed by
    // its dash. A shorter text cannot match.
    const QString kind = upper.mid(4, 3);
    const bool movement = kind.size() == 3 && movements.contains(kind);
    QString key;
    const qsizetype open = text.indexOf(QLatin1Char('['));
    // A key given in brackets wins, and the lookups by number are then skipped. Only its digits
    // are kept, so [45-6] gives 456; without a closing bracket the rest of the text is searched.
    if (open >= 0) {
        const qsizetype close = text.indexOf(QLatin1Char(']'), open);
        for (const QChar c : text.mid(open + 1, close < 0 ? -1 : close - open - 1))
            if (c.isDigit())
                key += c;
    } else {
        // Without brackets the whole text is taken as a document number. A hit replaces the key
        // found so far and a miss leaves it alone, so the order of the calls below matters.
        auto byNumber = [&](const QString& table) {
            const QString r = hub_.sql().QueryFirstValue(QStringLiteral("select recno from ") + table + QStringLiteral(" where Numero=")
                                                         + db::quote(text) + QStringLiteral(" limit 0,1"));
            if (!r.isEmpty())
                key = r;
        };
        // A quote is looked up in producao and again in os, while a production order is looked up
        // only here.
        if (upper.contains(production) || upper.contains(quote))
            byNumber(QStringLiteral("producao"));
        if (upper.contains(serviceOrder) || upper.contains(quote))
            byNumber(QStringLiteral("os"));
        if (movement)
            byNumber(QStringLiteral("venda"));
    }
    // Entries that carry no record of their own are added with an empty key, which is stored as
    // "0".
    const auto add = [&items](const QString& caption, const QString& k) { items.push_back({caption, k.isEmpty() ? QStringLiteral("0") : k}); };
    if ((upper.contains(production) || upper.contains(quote)) && exists(QStringLiteral("producao"), key))
        add(QStringLiteral("Produção"), key);
    // The key only proves that the record exists; the three entries themselves are given "0".
    if (upper.contains(quote) && exists(QStringLiteral("os"), key))
        for (const char* c : {"Telmora", "Estoque", "Oficina"})
            add(QLatin1String(c), {});
    // Asked once for both prefixes and used by two entries: a FIN= link offers "Financeiro", a
    // COB= link offers that and "Cobrança". Only recpag is searched, not the history.
    const bool ledger = (upper.contains(QLatin1String("FIN=")) || upper.contains(QLatin1String("COB=")))
        && exists(QStringLiteral("recpag"), key);
    if ((upper.contains(QLatin1String("FIN=")) || upper.contains(QLatin1String("COB="))) && ledger)
        add(QStringLiteral("Financeiro"), key);
    if (upper.contains(QLatin1String("CTR=")) && exists(QStringLiteral("clicont"), key))
        add(QStringLiteral("Contrato Morvek"), key);
    if (upper.contains(QLatin1String("FIL=")) && exists(QStringLiteral("os"), key))
        add(QStringLiteral("Telmora"), key);
    if (upper.contains(QLatin1String("ATA=")) && exists(QStringLiteral("ata"), key))
        add(QStringLiteral("Ata"), key);
    if (upper.contains(QLatin1String("PRO=")) && exists(QStringLiteral("procedimento"), key))
        add(QStringLiteral("Procedimento"), key);
    if (upper.contains(QLatin1String("COB=")) && ledger)
        add(QStringLiteral("Cobrança"), key);
    if (movement && exists(QStringLiteral("venda"), key))
        add(QStringLiteral("Movimento"), key);
    // A service order offers the same entries as a quote does except "Telmora", again with "0" as
    // their key.
    if (upper.contains(serviceOrder) && exists(QStringLiteral("os"), key))
        for (const char* c : {"Estoque", "Oficina"})
            add(QLatin1String(c), {});
    return items;
}

} // namespace comms::internal
