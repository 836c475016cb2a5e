/*
 * Checks a new activity as typed on a panel and stores it together with its steps. validate and
 * write take the same NewActivity and ShownRows, and write repeats none of the checks, so a caller
 * runs validate first and goes on only when it answers nothing. write draws a number, builds the
 * SQL text in full and then runs it in one go through the data module. The remaining methods only
 * read the senhagr and icatividade tables. The object holds nothing but the hub reference, so no
 * result is carried from one call to the next.
 */
#include "comms/activities/inclusion.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/activitymodel.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"

namespace comms::internal {

namespace activity = shell::activity;

std::optional<shell::Refusal> InclusionRules::validate(const NewActivity& a, const ShownRows& rows) const
{
    const QString user = shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario);
    // The texts begin with a comma because the nickname goes in front: for the user ANA, the field
    // check reads "ANA, Prioridade não pode Ficar em Branco !!!".
    auto refuse = [&user](const QString& text, const QString& field) {
        return std::optional<shell::Refusal>(shell::Refusal{.text = user + text, .field = field});
    };
    auto blank = [](const QString& v) { return v.trimmed().isEmpty(); };
    // A hidden row is not checked, since the user would have no control to correct. The order of
    // the checks decides which message comes first when several fields are blank.
    if (rows.contato && blank(a.contato))
        return refuse(QStringLiteral(", Nome do Contato não pode Ficar em Branco !!!"), inclusionField::Contato);
    if (rows.prioridade && blank(a.prioridade))
        return refuse(QStringLiteral(", Prioridade não pode Ficar em Branco !!!"), inclusionField::Prioridade);
    if (rows.assunto && blank(a.assunto))
        return refuse(QStringLiteral(", Assunto não pode ficar em Branco !!!"), inclusionField::Assunto);
    // System and version stand on the value row.
    if (rows.valor && rows.sistemaVersao) {
        if (blank(a.sistema))
            return refuse(QStringLiteral(", Sistema não pode Ficar em Branco !!!"), inclusionField::Sistema);
        // Dots and hyphens are taken out before the blank test, so a version holding only
        // separators, such as " . - ", counts as not filled in, while "1.0" becomes "10" and
        // passes.
        if (blank(QString(a.versao).remove(QLatin1Char('.')).remove(QLatin1Char('-'))))
            return refuse(QStringLiteral(", Versão não pode Ficar em Branco !!!"), inclusionField::Versao);
    }
    if (blank(a.atividade))
        return refuse(QStringLiteral(", Atividade não pode Ficar em Branco !!!"), inclusionField::Atividade);
    if (rows.prazo) {
        try {
            // The date part is checked; the time of day goes with it.
            shell::ValidateDateText(a.prazo.trimmed().left(10).trimmed(), QStringLiteral("a data do Prazo"));
        } catch (const ui::QuietAbort&) {
            // The date check reports by throwing. The exception stops here and becomes a refusal
            // without text, with shown set so that the caller only moves the focus and does not
            // tell the user twice.
            return shell::Refusal{.field = inclusionField::Prazo, .shown = true};
        }
    }
    if (blank(a.descricao))
        return refuse(QStringLiteral(", Descrição da Atividade não pode Ficar em Branco !!!"), inclusionField::Descricao);
    if (blank(a.responsavel))
        return refuse(QStringLiteral(", Responsável não pode Ficar em Branco !!!"), inclusionField::Responsavel);
    return std::nullopt;
}

QString InclusionRules::write(const NewActivity& a, const ShownRows& rows) const
{
    data::TGenericoDb& dm = data::moduleOf(hub_);
    const QString numero = dm.GeraNumero(QString(), QStringLiteral("AT"), QStringLiteral("Concluid"));
    // Without a number there is no key to tie the steps to the activity, so the method leaves
    // before any insert is built.
    if (numero.isEmpty())
        return {};
    // This value and prazo go into the statement without db::quote, so they must already be
    // complete SQL literals.
    const QString now = shell::FormatSqlDateTime(shell::cfg::get(hub_.settings, shell::cfg::DataHoraDisplay));
    // A hidden or blank deadline becomes the bare word null. Passing it through db::quote would
    // store text in place of an SQL null. A deadline typed before the row was hidden is dropped as
    // well.
    const QString prazo = rows.prazo && !a.prazo.trimmed().isEmpty() ? shell::FormatSqlDateTime(a.prazo.trimmed())
                                                                     : QStringLiteral("null");
    const QString user = shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario);
    const bool replicate = shell::cfg::isOn(hub_, shell::cfg::networkOption::duredivreplicarprazo);
    const QString responsible = a.responsavel.trimmed();
    const activity::Tables t = activity::openTables();

    // Columns and values are matched by position alone, twenty of each, so a change in one list
    // needs the same change at the same place in the other. The names differ in places: atividade
    // goes to resumoproblema, descricao to problema and documento to Objeto.
    const QString activityRow =
        QStringLiteral("insert into ") + t.activities
        + QStringLiteral(" (Numero,setor,Empresa,Privado,Atendente,cliente,contato,sistema,assunto,versao,prioridade,responsavel,"
                         "resumoproblema,problema,situacao,Objeto,Inicio,PrazoConclusao,Previsaoconclusao,total) VALUES (")
        + QStringList{db::quote(numero),
                      db::quote(a.setor),
                      db::quote(shell::cfg::get(hub_.settings, shell::cfg::EmpresaPadrao)),
                      db::quote(a.privado ? QStringLiteral("T") : QStringLiteral("F")),
                      db::quote(user),
                      db::quote(a.cliente.trimmed()),
                      db::quote(a.contato.trimmed().left(40)),
                      db::quote(a.sistema.trimmed()),
                      db::quote(a.assunto.trimmed()),
                      db::quote(a.versao.trimmed()),
                      db::quote(a.prioridade.trimmed()),
                      db::quote(responsible),
                      db::quote(a.atividade.trimmed()),
                      db::quote(a.descricao.trimmed()),
                      db::quote(a.situacao),
                      db::quote(a.documento.trimmed()),
                      now,
                      prazo,
                      now,
                      db::quote(shell::FormatSqlFloat(shell::ParseTypedAmount(a.valor)))}
              .join(QLatin1Char(','))
        + QLatin1Char(')');

    // The network option decides whether the deadline is copied to the steps of the responsible
    // and the followers. The creator's step carries it either way.
    const QString followPrazo = replicate ? prazo : QString();
    QStringList steps;
    // The creator's step is read, acknowledged and finished at the moment it begins; the steps
    // below leave those times unset, so they remain open.
    steps << activity::insertStep(t.steps, {.numero = numero, .atendente = user, .inicio = now, .lido = now, .ciente = now,
                                            .fim = now, .prazo = prazo,
                                            .andamento = activity::marker::Creator + activity::kLineEnd});
    steps << activity::insertStep(t.steps, {.numero = numero, .atendente = responsible, .inicio = now, .prazo = followPrazo,
                                            .andamento = activity::marker::Responsible + activity::kLineEnd});
    // The responsible already has a step from above, so a follower with the same name is passed
    // over whatever the case: with "Ana" responsible, a ticked "ANA" adds nothing.
    for (const QString& follower : a.followers)
        if (follower.compare(responsible, Qt::CaseInsensitive) != 0)
            steps << activity::insertStep(t.steps, {.numero = numero, .atendente = follower, .inicio = now, .prazo = followPrazo,
                                                    .andamento = activity::marker::Follow + activity::kLineEnd});

    // The statements were all built beforehand, so the callback only executes them, the activity
    // row ahead of its steps. The number is handed back only when run reports success.
    const bool written = data::run(dm, QStringLiteral("Inclusão de Atividade"), [&](db::WriteStatements& w) {
        w.exec(activityRow);
        for (const QString& s : steps)
            w.exec(s);
    }, numero);
    return written ? numero : QString();
}

// Runs one query per sector and collects names without repeats, then sorts them by walking the
// people list. With people A, B, C and sectors that yield C and then A, the answer is A, C.
QStringList InclusionRules::membersOf(const QStringList& sectors, const QStringList& people) const
{
    QStringList members;
    for (const QString& sector : sectors) {
        db::Query q;
        // A sector whose query fails is skipped, so the answer may be partial and the caller is
        // not told.
        if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                          QStringLiteral("select apelido from senhagr where setor=") + db::quote(sector), false))
            continue;
        for (q.first(); !q.eof(); q.next()) {
            const QString who = q.field(0).asString();
            // This comparison is exact, upper and lower case included, unlike the follower test in
            // write.
            if (people.contains(who) && !members.contains(who))
                members << who;
        }
    }
    // In the people list's order.
    QStringList ordered;
    for (const QString& p : people)
        if (members.contains(p))
            ordered << p;
    return ordered;
}

QString InclusionRules::sectorOf(const QString& responsible) const
{
    return hub_.sql().LookupFieldValue(QStringLiteral("senhagr"), hub_.ZivaraRede, QStringLiteral("apelido"), responsible,
                                       QStringLiteral("setor")).trimmed();
}

int InclusionRules::deadlineDays(const QString& kind) const
{
    // A blank kind answers 0 without a lookup.
    if (kind.trimmed().isEmpty())
        return 0;
    return int(shell::ParseIntegerText(hub_.sql().LookupFieldValue(QStringLiteral("icatividade"), hub_.ZivaraRede,
                                                                    QStringLiteral("NomeAtividade"), kind.trimmed(),
                                                                    QStringLiteral("Prazo"))));
}

} // namespace comms::internal
