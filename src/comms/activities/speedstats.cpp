/*
 * Gathers activity statistics for a period: counts by person and by kind, average durations and a
 * ranking by points per day. run is the entry and its order matters: it sets the automation name
 * and working moment that later SQL uses, and the concluded step fills points_ before ranking
 * reads it. Counts and durations are worked out in scratch tables on the network database, while
 * the ranking is built in the velocidade table reached through hub_.Tmp. Scratch names are
 * remembered across objects and dropped when the next run begins, so the table named in
 * averageTable can still be read after run returns.
 */
#include "comms/activities/speedstats.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/cfg.h"
#include <QLocale>

namespace comms::internal {

namespace {
// Gives a quoted SQL literal down to the second, ready to be joined into a statement without
// db::quote.
QString literal(const QDateTime& m) { return QLatin1Char('\'') + m.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\''); }
QString day(const QDateTime& m) { return m.toString(QStringLiteral("dd/MM/yyyy")); }
// Only the first letter of the whole text is raised, not that of each word: "SUPORTE TÉCNICO"
// becomes "Suporte técnico".
QString capitalised(const QString& s) { return s.isEmpty() ? s : s.left(1).toUpper() + s.mid(1).toLower(); }
// Fifteen significant digits keep large counts out of exponent form: 1234567 stays "1234567",
// where Qt's default of six digits would give "1.23457e+06". The text is used in titles and in
// SQL.
QString number(double v) { return QString::number(v, 'g', 15); }
}  // namespace

// The list is static, so all SpeedStats objects share it, and a new object can drop the tables an
// earlier one left behind.
QStringList& SpeedStats::remembered()
{
    static QStringList names;
    return names;
}

QString SpeedStats::scratch()
{
    const QString name = hub_.sql().NewTempTableName();
    // The name is noted before the table is created, so a run that stops halfway still leaves it
    // listed for dropAll.
    remembered() << name;
    return name;
}

void SpeedStats::exec(const QString& sql) { hub_.sql().ExecNetworkSql(sql); }

void SpeedStats::dropAll()
{
    for (const QString& name : std::as_const(remembered()))
        hub_.sql().ExecNetworkSqlQuietly(QStringLiteral("drop table if exists ") + name);
    // Names are forgotten whether or not their drop worked, so a table that could not be dropped
    // is not tried again.
    remembered().clear();
}

// Counts rows by the value of one column. The rows argument is the tail of a select, from "from"
// onwards, and is joined in as it stands. Each source row is copied with recno 1 and the ones are
// summed by name: rows Ana, Ana, Bia give Ana 2 at rank 1, Bia 1 at rank 2 and a total of 3, which
// is appended to the title.
Counted SpeedStats::counted(const QString& rows, const QString& column, const QString& title, bool capitalise)
{
    Counted c;
    const QString work = scratch();
    const QString result = scratch();
    exec(QStringLiteral("create table ") + work + QStringLiteral(" engine=myisam select ") + column + QStringLiteral(" as nome, 1 as recno ") + rows);
    exec(QStringLiteral("create table ") + result + QStringLiteral(" engine=myisam select nome, SUM(recno) as qtde from ") + work
         + QStringLiteral(" group by nome"));
    // The work table goes at once to free space. Its name stays remembered, and the later drop
    // passes over it thanks to "if exists".
    hub_.sql().ExecNetworkSqlQuietly(QStringLiteral("drop table if exists ") + work);
    db::Query q;
    // Rank is the place in the sorted result, so equal counts still get different ranks. If the
    // query cannot be opened, the rows stay empty and the title ends in 0.
    if (hub_.sql().OpenQueryOnce(q, hub_.ZivaraRede, QStringLiteral("select * from ") + result + QStringLiteral(" order by qtde desc"), false))
        for (int rank = 1; !q.eof(); q.next(), ++rank) {
            const QString n = q.textOf(QStringLiteral("nome"));
            c.rows.push_back({capitalise ? capitalised(n) : n, rank, q.numberOf(QStringLiteral("qtde"))});
            c.total += c.rows.back().qtde;
        }
    c.title = title + number(c.total);
    return c;
}

SpeedResult SpeedStats::run(const QDateTime& start, const QDateTime& end, const std::function<void(const QString&)>& announce)
{
    const auto say = [&](const char* step) {
        if (announce)
            announce(QString::fromUtf8(step));
    };
    // This also removes the table named by the averageTable of an earlier result, so that name
    // must not be used once a new run has begun.
    dropAll();
    automation_ = db::quote(shell::cfg::get(hub_.settings, shell::cfg::FuncionarioVirtual));
    // The setting must match this pattern in full; otherwise the computer's clock takes its place.
    QDateTime moment = QDateTime::fromString(shell::cfg::get(hub_.settings, shell::cfg::DataHoraDisplay), QStringLiteral("dd/MM/yyyy HH:mm"));
    if (!moment.isValid())
        moment = QDateTime::currentDateTime();
    now_ = literal(moment);
    const QString from = literal(start), to = literal(end);
    // The text ends in " = " so that a total can follow directly. The average title below cuts off
    // exactly those three characters.
    const QString period = QStringLiteral(" de ") + day(start) + QStringLiteral(" até ") + day(end) + QStringLiteral(" = ");
    // Both ends are included and compared to the second, so an end at midnight leaves out the rest
    // of that day.
    const QString started = QStringLiteral(" where inicio>=") + from + QStringLiteral(" and inicio<=") + to;
    SpeedResult r;
    say("Gerando Statistica Não Ciente");
    // The first three counts take no period: they show what stands in the tables at the time of
    // the run, and their titles carry no dates.
    r.naoCiente = counted(QStringLiteral("from andamat where ciente is null"), QStringLiteral("atendente"), QStringLiteral("Não Ciente = "));
    say("Gerando Statistica Não Visto");
    r.naoVisto = counted(QStringLiteral("from andamat where lido is null or lido=''"), QStringLiteral("atendente"), QStringLiteral("Não Visto = "));
    say("Gerando Statistica Pendente");
    r.pendente = counted(QStringLiteral("from atendcli"), QStringLiteral("responsavel"), QStringLiteral("Pendente = "));
    say("Gerando Statistica Concluido");
    {
        // Points: each concluded activity takes the points of its kind.
        const QString work = scratch();
        // Concluded work is chosen by retornocliente, not by inicio as in the counts further down.
        // Points begin at 0, so a kind with no match in icatividade still counts as an activity
        // but earns nothing.
        exec(QStringLiteral("create table ") + work + QStringLiteral(" engine=myisam select responsavel, resumoproblema, 1 as recno, 0 as pontuacao from concluid"
                                                                      " where retornocliente>=")
             + from + QStringLiteral(" and retornocliente<=") + to + QStringLiteral(" and responsavel<>") + automation_);
        exec(QStringLiteral("update ") + work + QStringLiteral(" inner join icatividade on ") + work
             + QStringLiteral(".resumoproblema=icatividade.nomeatividade set ") + work
             + QStringLiteral(".pontuacao=icatividade.pontuacao where icatividade.pontuacao is not null"));
        const QString result = scratch();
        exec(QStringLiteral("create table ") + result + QStringLiteral(" engine=myisam select responsavel as nome, SUM(recno) as qtde, sum(pontuacao) as pontuacao from ")
             + work + QStringLiteral(" group by responsavel"));
        db::Query q;
        if (hub_.sql().OpenQueryOnce(q, hub_.ZivaraRede, QStringLiteral("select * from ") + result + QStringLiteral(" order by qtde desc"), false))
            for (int rank = 1; !q.eof(); q.next(), ++rank) {
                r.concluido.rows.push_back({q.textOf(QStringLiteral("nome")), rank, q.numberOf(QStringLiteral("qtde"))});
                r.concluido.total += r.concluido.rows.back().qtde;
                // Points are kept apart from the rows, keyed by name, for ranking to pick up. Two
                // activities of a 5-point kind and one without points give a count of 3 and 10
                // points.
                points_[q.textOf(QStringLiteral("nome"))] = int(q.numberOf(QStringLiteral("pontuacao")));
            }
        r.concluido.title = QStringLiteral("Concluído") + period + number(r.concluido.total);
    }
    // Concluded and open activities are joined with "union all", which keeps identical rows that a
    // plain union would merge and undercount. The text ends inside a where clause, so callers add
    // their conditions with " and ".
    const QString both = QStringLiteral("from (select atendente,responsavel,resumoproblema,inicio from concluid union all "
                                        "select atendente,responsavel,resumoproblema,inicio from atendcli) a")
                         + started;
    say("Gerando Statistica Criação");
    // In SQL a null never satisfies "<>", so activities without an atendente are left out along
    // with those of the automation name.
    r.criacao = counted(both + QStringLiteral(" and atendente<>") + automation_, QStringLiteral("atendente"), QStringLiteral("Criação") + period);
    say("Gerando Statistica Atividades");
    // This count and the next divide the same activities by responsavel: everyone but the
    // automation name here, that name alone below. Both are grouped by kind.
    r.atividades = counted(both + QStringLiteral(" and responsavel<>") + automation_, QStringLiteral("resumoproblema"),
                           QStringLiteral("Atividades") + period, true);
    say("Gerando Statistica Atividades Devezi");
    r.automacao = counted(both + QStringLiteral(" and responsavel=") + automation_, QStringLiteral("resumoproblema"),
                          QStringLiteral("Devezi") + period, true);
    say("Calculando Tempo Médio");
    // Has to come before the two captions, which read r.average.
    averageTime(r, from, to);
    r.averageTitle = QStringLiteral("Tempo Médio") + period.chopped(3) + QStringLiteral(" Média Geral = ") + shell::FormatDuration(r.average);
    r.companyCaption = QStringLiteral("Média da Empresa = ") + shell::FormatDuration(r.average);
    say("Gerando Média / Ranking");
    // Comes last because it merges four of the counts above with points_.
    ranking(r, start, end);
    return r;
}

// Builds one table with a duration in seconds for each activity, cleans it, and takes the averages
// by company, by responsible and overall from that same table.
void SpeedStats::averageTime(SpeedResult& r, const QString& from, const QString& to)
{
    // This changes the concluid table itself, not a copy. A null total would become a null
    // duracao, which the "duracao<=120" delete below would not match.
    exec(QStringLiteral("update concluid set total=0 where total is null"));
    const QString t1 = scratch();
    r.averageTable = t1;
    exec(QStringLiteral("create table ") + t1
         + QStringLiteral(" engine=myisam select numero, cliente, empresa, responsavel, total as qtde, 0 as aberto, inicio, retornocliente,"
                          " cast(total as double) as duracao, cast('' as char(40)) as tempo from concluid where inicio>=")
         + from + QStringLiteral(" and inicio<=") + to + QStringLiteral(" and responsavel<>") + automation_
         + QStringLiteral(" and ifnull(resumoproblema,'')<>'Informativo'"));
    // Open activities count up to the working moment, whatever the period.
    exec(QStringLiteral("insert into ") + t1
         + QStringLiteral(" (numero,cliente,empresa,responsavel,qtde,aberto,inicio,retornocliente,duracao,tempo) select numero,cliente,"
                          "empresa,responsavel,total,if(retornocliente is null,1,0),inicio,retornocliente,total,'' from atendcli where ifnull(resumoproblema,'')<>'Informativo'"));
    // qtde was created from total only to have a column; setting it to 1 makes sum(qtde) the
    // number of activities.
    exec(QStringLiteral("update ") + t1 + QStringLiteral(" set qtde=1"));
    // Must precede the duration update, since a difference with a null end is null. The aberto
    // flag was taken during the insert, so open activities can still be told apart afterwards.
    exec(QStringLiteral("update ") + t1 + QStringLiteral(" set retornocliente=") + now_ + QStringLiteral(" where retornocliente is null"));
    // The elapsed time replaces the stored total only when it is positive; otherwise the copied
    // total stands.
    exec(QStringLiteral("update ") + t1 + QStringLiteral(" set duracao=timestampdiff(second,inicio,retornocliente) where timestampdiff(second,inicio,retornocliente)>0"));
    // Activities of two minutes or less are left out of the averages: 09:00:00 to 09:02:00 is 120
    // seconds and goes, one second more stays.
    exec(QStringLiteral("delete from ") + t1 + QStringLiteral(" where duracao<=120"));
    exec(QStringLiteral("delete from ") + t1 + QStringLiteral(" where empresa is null or empresa='' or empresa='0'"));
    r.companies = timeRows(t1, QStringLiteral("empresa"));
    r.responsibles = timeRows(t1, QStringLiteral("responsavel"));
    db::Query q;
    // A sum over an empty table still returns one row, holding nulls, so the count is tested too
    // before dividing. The mean is taken over activities, not over companies: 300, 600 and 1500
    // seconds give 800.
    if (hub_.sql().OpenQueryOnce(q, hub_.ZivaraRede, QStringLiteral("select sum(duracao) as d, sum(qtde) as q from ") + t1, false) && !q.isEmpty()
        && q.numberOf(QStringLiteral("q")) > 0)
        r.average = qint64(q.numberOf(QStringLiteral("d")) / q.numberOf(QStringLiteral("q")));
}

// Groups the duration table by the given column, which is joined into the SQL as a name and so
// must be one of that table's columns.
std::vector<TimeRow> SpeedStats::timeRows(const QString& t1, const QString& column)
{
    const QString t = scratch();
    exec(QStringLiteral("create table ") + t + QStringLiteral(" engine=myisam select ") + column
         + QStringLiteral(" as nome, sum(qtde) as qtde, sum(duracao) as duracao, sum(aberto) as aberto from ") + t1 + QStringLiteral(" group by ") + column);
    // Until here duracao is a sum; the division turns it into the mean, and the sort below relies
    // on that.
    exec(QStringLiteral("update ") + t + QStringLiteral(" set duracao=duracao/qtde where qtde>0"));
    std::vector<TimeRow> rows;
    db::Query q;
    if (hub_.sql().OpenQueryOnce(q, hub_.ZivaraRede, QStringLiteral("select * from ") + t + QStringLiteral(" order by duracao desc"), false))
        for (; !q.eof(); q.next())
            rows.push_back({q.textOf(QStringLiteral("nome")), q.numberOf(QStringLiteral("qtde")), q.numberOf(QStringLiteral("aberto")),
                            q.numberOf(QStringLiteral("duracao")), shell::FormatDuration(qint64(q.numberOf(QStringLiteral("duracao"))))});
    return rows;
}

void SpeedStats::ranking(SpeedResult& r, const QDateTime& start, const QDateTime& end)
{
    // Emptied first: a name of an earlier run keeps none of its counts.
    hub_.sql().ExecTmpSql(QStringLiteral("delete from velocidade"));
    // Merges one count into its own column of velocidade, adding a row for a name not yet there.
    // The later update touches only the given column, and the points when asked, so counts put
    // earlier for the same name survive.
    const auto put = [&](const Counted& c, const QString& column, bool withPoints) {
        for (const CountRow& row : c.rows) {
            if (row.name.isEmpty())
                continue;
            const QString name = db::quote(row.name);
            db::Query q;
            if (!hub_.sql().OpenQueryOnce(q, hub_.Tmp, QStringLiteral("select apelido from velocidade where apelido=") + name, false) || q.isEmpty())
                hub_.sql().ExecTmpSql(QStringLiteral("insert into velocidade (apelido) VALUES (") + name + QLatin1Char(')'));
            QString set = column + QLatin1Char('=') + number(row.qtde);
            // Points go in with the concluded count alone, as points_ is filled from those same
            // rows.
            if (withPoints)
                set += QStringLiteral(",pontuacao=") + QString::number(points_.value(row.name));
            hub_.sql().ExecTmpSql(QStringLiteral("update velocidade set ") + set + QStringLiteral(" where apelido=") + name);
        }
    };
    put(r.criacao, QStringLiteral("criacao"), false);
    put(r.naoCiente, QStringLiteral("naociente"), false);
    put(r.concluido, QStringLiteral("concluido"), true);
    put(r.pendente, QStringLiteral("pendente"), false);
    // The difference between the dates leaves out one of the two end days: 1 to 31 March gives 30,
    // so 60 points make 2 a day.
    const qint64 days = start.date().daysTo(end.date());
    // A period inside one day has no divisor: nobody is ranked.
    hub_.sql().ExecTmpSql(days > 0 ? QStringLiteral("update velocidade set mediageral=pontuacao/") + QString::number(days)
                                   : QStringLiteral("update velocidade set mediageral=null"));
    // Names that earned no points are removed before places are given, even if they have other
    // counts.
    hub_.sql().ExecTmpSql(QStringLiteral("delete from velocidade where mediageral=0 or mediageral is null"));
    db::Query q;
    if (hub_.sql().OpenQueryOnce(q, hub_.Tmp, QStringLiteral("select * from velocidade order by mediageral desc"), false))
        for (int place = 1; !q.eof(); q.next(), ++place) {
            RankRow row{place,
                        q.textOf(QStringLiteral("apelido")),
                        int(q.numberOf(QStringLiteral("criacao"))),
                        int(q.numberOf(QStringLiteral("naociente"))),
                        int(q.numberOf(QStringLiteral("pendente"))),
                        int(q.numberOf(QStringLiteral("concluido"))),
                        int(q.numberOf(QStringLiteral("pontuacao"))),
                        q.numberOf(QStringLiteral("mediageral"))};
            // The place is written back so that the table and the returned ranking agree.
            hub_.sql().ExecTmpSql(QStringLiteral("update velocidade set posicao=") + QString::number(place) + QStringLiteral(" where apelido=")
                                  + db::quote(row.apelido));
            r.ranking.push_back(row);
        }
    // With nobody ranked there is nothing to divide by, and the title is left as it was. Otherwise
    // it shows the plain mean of the ranked averages in Brazilian notation: 2 and 1 give "1,50".
    if (!r.ranking.empty()) {
        double sum = 0;
        for (const RankRow& row : r.ranking)
            sum += row.media;
        r.rankingTitle = QStringLiteral("Ranking Melhor Técnico de ") + day(start) + QStringLiteral(" até ") + day(end) + QStringLiteral(" Média Geral = ")
                         + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(sum / double(r.ranking.size()), 'f', 2);
    }
}

}  // namespace comms::internal
