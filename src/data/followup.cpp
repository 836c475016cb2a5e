// The activity tables' upkeep run by the full stock recount: open activities
// take their responsible user's company and sector, the follow-up steps of
// concluded activities move to the history, and steps of activities that no
// longer exist go.
#include "data/genericodb.h"
#include "data/joinedtransaction.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include <QMap>
#include <QProgressBar>

namespace data {

namespace {

QString recnoList(const QList<qint64>& recnos)
{
    QStringList out;
    for (qint64 r : recnos)
        out << QString::number(r);
    return out.join(QLatin1Char(','));
}

} // namespace

void TGenericoDb::AjustandoDurediv()
{
    shell::HubContext& hub = hub_;
    hub.hubWindow().setWindowTitle(QStringLiteral("Ajustando Durediv"));
    hub.sql().ExecNetworkSql(QStringLiteral("update atendcli inner join senhagr on atendcli.responsavel=senhagr.apelido "
                                            "set atendcli.empresa=senhagr.empresa,atendcli.setor=senhagr.setor"));
    hub.hubWindow().update();

    const QString work = hub.sql().NewTempTableName();
    if (hub.sql().IsNetworkTableEmpty(QStringLiteral("andamat"), QStringLiteral("recno"), QString()))
        return;
    // The steps present now: steps written while this runs wait for the
    // next recount.
    if (!hub.sql().ExecNetworkSql(QStringLiteral("create table ") + work
                                  + QStringLiteral(" engine=MyISAM select recno,numero,numero as local from andamat")))
        return;
    hub.sql().ExecNetworkSql(QStringLiteral("update ") + work + QStringLiteral(" w inner join atendcli on w.numero=atendcli.numero set w.local='A'"));
    hub.sql().ExecNetworkSql(QStringLiteral("update ") + work + QStringLiteral(" w inner join concluid on w.numero=concluid.numero set w.local='H'"));
    hub.sql().ExecNetworkSql(QStringLiteral("delete from ") + work + QStringLiteral(" where local='A'"));

    // Concluded activities: per activity, the copy into the history and the
    // delete of exactly the copied steps go together; a copy that fails
    // leaves its steps for the next recount.
    QMap<QString, QList<qint64>> concluded;
    int steps = 0;
    {
        db::Query q(&hub.ZivaraRede);
        if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                        QStringLiteral("select recno,numero from ") + work
                                            + QStringLiteral(" where local='H' order by recno"),
                                        false))
            for (q.first(); !q.eof(); q.next(), ++steps)
                concluded[q.field(1).asString()].append(q.field(0).asInteger());
    }
    hub.panels().setStockCountRange(std::max(1, steps));
    int done = 0;
    for (auto it = concluded.cbegin(); it != concluded.cend(); ++it) {
        const QString recnos = recnoList(it.value());
        internal::runWrite(*this, QStringLiteral("Executa Sql Rede"), [&](internal::WriteStatements& w) {
            w.exec(QStringLiteral("insert into andamhs (recno,Atendente,Inicio,Lido,Fim,ciente,Andamento,Numero) "
                                  "select null,Atendente,Inicio,Lido,Fim,ciente,Andamento,Numero from andamat where recno in (")
                   + recnos + QStringLiteral(") order by recno"));
            w.exec(QStringLiteral("delete from andamat where recno in (") + recnos + QLatin1Char(')'));
        });
        done += int(it.value().size());
        hub.panels().setStockCountPosition(done);
    }
    hub.sql().ExecNetworkSql(QStringLiteral("delete from ") + work + QStringLiteral(" where local='H'"));

    // What is left belongs to no activity: those steps go, by their record
    // numbers, so a step written meanwhile stays.
    db::Query orphans(&hub.ZivaraRede);
    if (!hub.sql().OpenQueryRetrying(orphans, hub.ZivaraRede, QStringLiteral("select recno from ") + work, false))
        return;
    QList<qint64> recnos;
    for (orphans.first(); !orphans.eof(); orphans.next())
        recnos.append(orphans.field(0).asInteger());
    orphans.close();
    for (qsizetype i = 0; i < recnos.size(); i += 1000)
        hub.sql().ExecNetworkSql(QStringLiteral("delete from andamat where recno in (") + recnoList(recnos.mid(i, 1000))
                                 + QLatin1Char(')'));
    hub.sql().ExecNetworkSql(QStringLiteral("drop table if exists ") + work);
}

} // namespace data
