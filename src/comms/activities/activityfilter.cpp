/*
 * Turns the typed criteria into SQL text and, alongside it, the two wordings shown to the user.
 * Plain fields, dates and checks append terms joined by "and", while a follow-up criterion builds
 * an inner join on the step table that carries its own "where". The two are merged only at the
 * end, into one piece that follows the table name of a select, so until then the condition must
 * hold no "where". Typed values enter the SQL through db::quote.
 */
#include "comms/activities/activityfilter.h"
#include "platform/db/sqltext.h"
#include <QDate>

namespace comms::internal {

namespace activity = shell::activity;

// Looks at the day alone: a blank mask such as "  /  /    " gives 0 and counts as empty, and so
// does "5/3/2024", whose first two characters "5/" are not a number. "05/03/2024" gives 5 and
// counts as filled; month and year are not checked here.
bool filterDateFilled(const QString& text) { return text.left(2).trimmed().toInt() > 0; }

namespace {

// The "%" is added after db::likeText has handled the value, so that call cannot alter it. It
// stands only at the end: ACME finds values that begin with ACME, not those that hold it further
// on.
QString like(const QString& value) { return db::quote(db::likeText(value) + QLatin1Char('%')); }

// "dd/mm/yyyy" and a time of day as an SQL date-time literal.
QString dateAt(const QString& text, const QString& time)
{
    QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    // Qt reads a two-digit year as 19xx, so "05/03/24" fails the four-digit pattern above, is read
    // here as 1924 and moved to 2024.
    if (!d.isValid())
        d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yy")).addYears(100);
    return db::quote(d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time);
}

} // namespace

ActivityFilter buildActivityFilter(const FilterFields& f, const FilterContext& c)
{
    ActivityFilter out;
    const QString& A = c.tables.activities;
    const QString& S = c.tables.steps;
    // This restriction enters the condition directly, not through add, so neither wording mentions
    // it. For a supervisor who fills in nothing the condition stays empty.
    if (!c.supervisor)
        out.condition = activity::visibleTo(A, c.user);

    // Appends to the condition and both wordings together, so the order of the calls below is also
    // the order in which the user reads the criteria.
    auto add = [&](const QString& condition, const QString& captionLabel, const QString& bracketLabel, const QString& text) {
        if (!out.condition.isEmpty())
            out.condition += QStringLiteral(" and ");
        out.condition += condition;
        out.caption += QStringLiteral(" (") + captionLabel + text + QLatin1Char(')');
        out.brackets += QLatin1Char('[') + bracketLabel + text + QLatin1Char(']');
    };
    // A value of blanks adds nothing; its condition, already built by the caller, is then dropped.
    // The wordings show the value as typed, while the callers build the condition from the trimmed
    // one.
    auto field = [&](const QString& value, const QString& condition, const QString& label) {
        if (!value.trimmed().isEmpty())
            add(condition, label + QLatin1Char('='), label + QStringLiteral(" = "), value);
    };
    auto likeField = [&](const QString& value, const QString& column, const QString& label) {
        field(value, column + QStringLiteral(" like ") + like(value.trimmed()), label);
    };
    // Unlike field, this builds the condition only after the test, because a blank date has no
    // literal to give. "05/03/2024" with ">=" reads "Abertura>=05/03/2024" in the caption and
    // "Abertura >= 05/03/2024" in the brackets.
    auto dateField = [&](const QString& value, const QString& column, const QString& op, const QString& time,
                         const QString& label) {
        if (filterDateFilled(value))
            add(column + op + dateAt(value, time), label + op, label + QLatin1Char(' ') + op + QLatin1Char(' '), value);
    };

    // The row key is the activity table's own (the step join has one too).
    field(f.recno, A + QStringLiteral(".Recno=") + db::quote(f.recno.trimmed()), QStringLiteral("Recno"));
    likeField(f.cliente, QStringLiteral("Cliente"), QStringLiteral("Cliente"));
    likeField(f.contato, QStringLiteral("Contato"), QStringLiteral("Contato"));
    likeField(f.documento, QStringLiteral("objeto"), QStringLiteral("Documento"));
    field(f.versao, QStringLiteral("Versao=") + db::quote(f.versao.trimmed()), QStringLiteral("Versão"));
    // Number and attendant carry the table name because the step table has columns of the same
    // names; without it they would be ambiguous once a follow-up join is present.
    likeField(f.numero, A + QStringLiteral(".Numero"), QStringLiteral("Número"));
    likeField(f.criador, A + QStringLiteral(".Atendente"), QStringLiteral("Criador"));
    likeField(f.responsavel, QStringLiteral("Responsavel"), QStringLiteral("Responsável"));
    likeField(f.atividade, QStringLiteral("ResumoProblema"), QStringLiteral("Atividade"));
    likeField(f.assunto, QStringLiteral("Assunto"), QStringLiteral("Assunto"));
    likeField(f.sistema, QStringLiteral("Sistema"), QStringLiteral("Sistema"));
    // Both bounds are included. With 05/03/2024 in both opening fields, the range runs from
    // '2024-03-05 00:00:01' to '2024-03-05 23:59:01'.
    dateField(f.aberturaInicio, A + QStringLiteral(".Inicio"), QStringLiteral(">="), QStringLiteral("00:00:01"), QStringLiteral("Abertura"));
    dateField(f.aberturaFim, A + QStringLiteral(".Inicio"), QStringLiteral("<="), QStringLiteral("23:59:01"), QStringLiteral("Abertura"));
    dateField(f.conclusaoInicio, A + QStringLiteral(".fim"), QStringLiteral(">="), QStringLiteral("00:00:01"), QStringLiteral("Conclusão"));
    dateField(f.conclusaoFim, A + QStringLiteral(".fim"), QStringLiteral("<="), QStringLiteral("23:59:01"), QStringLiteral("Conclusão"));
    likeField(f.setor, QStringLiteral("setor"), QStringLiteral("Setor"));
    likeField(f.empresa, QStringLiteral("empresa"), QStringLiteral("Empresa"));
    // The two checks read " (Atrazado)" and "[Atrazado]", without a value.
    auto check = [&](bool on, const QString& condition, const QString& label) {
        if (!on)
            return;
        if (!out.condition.isEmpty())
            out.condition += QStringLiteral(" and ");
        out.condition += condition;
        out.caption += QStringLiteral(" (") + label + QLatin1Char(')');
        out.brackets += QLatin1Char('[') + label + QLatin1Char(']');
    };
    // nowSql goes in unquoted, so the context must supply it as a finished literal.
    check(f.atraso, QStringLiteral("prazoconclusao<") + c.nowSql, QStringLiteral("Atrazado"));
    check(f.naoConcluido, activity::activityOpen(A), QStringLiteral("Não Concluído"));

    // The follow-up criteria: a join on the step table.
    const QString P = f.acompanhamento.trimmed();
    const QString seen = S + QStringLiteral(".lido is not null and ") + S + QStringLiteral(".lido<>''");
    // Pending means the activity has a client return filled in and a step that was seen but is
    // still open. The number equality is part of the text so that it also works after the join by
    // person, which does not match numbers itself.
    const QString pending = A + QStringLiteral(".retornocliente is not null and ") + A + QStringLiteral(".retornocliente<>'' and ")
        + A + QStringLiteral(".numero=") + S + QStringLiteral(".numero and ") + seen + QStringLiteral(" and ")
        + activity::stepOpen(S);
    if (!P.isEmpty()) {
        // The join matches the person alone, pairing each of that person's steps with every
        // activity. The number equality in the "where" ties a step to its own activity, so each
        // case that uses this join must bring it.
        const QString byPerson = QStringLiteral(" inner join ") + S + QStringLiteral(" on ") + S + QStringLiteral(".atendente=")
            + db::quote(P) + QStringLiteral(" where ");
        const QString sameNumber = A + QStringLiteral(".numero=") + S + QStringLiteral(".numero");
        const QString privateWithStep = c.supervisor ? QString() : QStringLiteral(" and ") + activity::visibleTo(A, c.user, S);
        const QString privateWithout = c.supervisor ? QString() : QStringLiteral(" and ") + activity::visibleTo(A, c.user);
        auto stepState = [&](const QString& state, const QString& bracket) {
            out.join = byPerson + QLatin1Char('(') + sameNumber + QStringLiteral(" and ") + state + QLatin1Char(')') + privateWithStep;
            out.brackets += QLatin1Char('[') + bracket + QStringLiteral(" = ") + P + QLatin1Char(']');
        };
        switch (f.followUp) {
        case FollowUp::NaoConcluido:
            // In concluded mode this state and the next two leave the join empty and add no
            // bracket, so the chosen person then has no effect on the selection.
            if (!c.concludedMode)
                stepState(activity::stepOpen(S), QStringLiteral("Acompanhamento não concluído"));
            break;
        case FollowUp::NaoVisto:
            if (!c.concludedMode)
                stepState(activity::stepNotSeen(S), QStringLiteral("Acompanhamento não visto"));
            break;
        case FollowUp::NaoCiente:
            if (!c.concludedMode)
                stepState(activity::notSet(S + QStringLiteral(".ciente")), QStringLiteral("Acompanhamento não ciente"));
            break;
        case FollowUp::Concluido:
            stepState(activity::stepFinished(S), QStringLiteral("Acompanhamento concluído"));
            break;
        case FollowUp::PendenteConclusao:
            // sameNumber is not added here because pending already holds it.
            out.join = byPerson + pending + privateWithout;
            out.brackets += QStringLiteral("[Acompanhamento Pendente Concluir = ") + P + QLatin1Char(']');
            break;
        case FollowUp::None:
            // Every user, supervisors too, sees a private activity here only
            // as its creator, its responsible or the person chosen.
            out.join = byPerson + QLatin1Char('(') + sameNumber + QLatin1Char(')') + QStringLiteral(" and ")
                + activity::visibleTo(A, c.user, S);
            out.brackets += QStringLiteral("[Acompanhamento Pendente Concluir = ") + P + QStringLiteral("][Responsável  = ") + P
                + QLatin1Char(']');
            break;
        }
    } else {
        // With no person chosen the join itself matches numbers, so the states need only test the
        // step. An activity with two matching steps comes out of the join twice.
        const QString anyStep = QStringLiteral(" inner join ") + S + QStringLiteral(" on ") + S + QStringLiteral(".numero=") + A
            + QStringLiteral(".numero where ");
        auto stepState = [&](const QString& state, const QString& words, const QString& bracket) {
            out.join = anyStep + state;
            out.caption += QStringLiteral(" (") + words + QLatin1Char(')');
            out.brackets += QLatin1Char('[') + bracket + QLatin1Char(']');
        };
        switch (f.followUp) {
        case FollowUp::NaoVisto:
            stepState(QLatin1Char('(') + activity::stepNotSeen(S) + QLatin1Char(')'), QStringLiteral("Não Visto"), QStringLiteral("Não visto"));
            break;
        case FollowUp::Concluido:
            stepState(QLatin1Char('(') + activity::stepFinished(S) + QLatin1Char(')'), QStringLiteral("Concluído"), QStringLiteral("Concluído"));
            break;
        case FollowUp::NaoCiente:
            stepState(QLatin1Char('(') + activity::notSet(S + QStringLiteral(".ciente")) + QLatin1Char(')'), QStringLiteral("Não Ciente"),
                      QStringLiteral("Não Ciente"));
            break;
        case FollowUp::PendenteConclusao:
            out.join = anyStep + pending;
            out.brackets += QStringLiteral("[Pendente Concluir]");
            break;
        // Without a person, "not concluded" acts like no state at all: no join and no wording.
        case FollowUp::NaoConcluido:
        case FollowUp::None:
            break;
        }
    }

    // The join and the condition, and the limit.
    if (!out.join.isEmpty())
        out.condition = out.condition.isEmpty() ? out.join : out.join + QStringLiteral(" and ") + out.condition;
    else if (!out.condition.isEmpty())
        out.condition = QStringLiteral(" where ") + out.condition;
    // By now the join is merged into the condition, so the limit closes the whole text, and a
    // clause such as "order by" cannot follow it. It counts joined rows, not distinct activities.
    // A supervisor with no criteria gets no limit, even with exibir50 set.
    if (f.exibir50 && (!out.join.isEmpty() || !out.condition.isEmpty()))
        out.condition += QStringLiteral(" limit 0,50");
    return out;
}

} // namespace comms::internal
