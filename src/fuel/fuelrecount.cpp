// The fuel station's recount: the fuel documents' totals from their tank
// details, every tank's occupation from purchases and sales, this
// workstation's daily tank book, and the stock balance of each tank's
// product.
#include "fuel/firstday.h"
#include "fuel/fuel_api.h"
#include "fuel/pistamovimento.h"
#include "fuel/encerrante.h"
#include "fuel/tabelaspetrax.h"
#include "fuel/compracombustivel.h"
#include "fuel/relatoriopetrax.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "data/recountlock.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QFrame>
#include <QProgressBar>

namespace fuel {

namespace {

// Whether `column` holds an operation code: a number other than 0, not a
// company's name that merely begins with a digit ("2 IRMAOS").
QString operationCode(const QString& column)
{
    return column + QStringLiteral(" regexp '^[0-9]*[1-9][0-9]*$'");
}

// The book row of a tank on a day, on the workstation database: adds to one
// of its columns, or inserts the row when there is none.
void addToBook(shell::HubContext& hub, const QString& tank, const QDate& day, const QString& column, double litres)
{
    const QString where = QStringLiteral(" where nome=") + db::quote(tank) + QStringLiteral(" and data=") + db::sqlDate(day);
    db::Query row(&hub.ZivaraLocal);
    if (hub.sql().OpenQueryRetrying(row, hub.ZivaraLocal, QStringLiteral("select recno from movtanque") + where + QStringLiteral(" limit 0,1"),
                                    false)
        && !row.isEmpty()) {
        hub.sql().ExecLocalSql(QStringLiteral("update movtanque set ") + column + QStringLiteral("=coalesce(") + column
                               + QStringLiteral(",0)+") + db::sqlNumber(litres) + where);
        return;
    }
    const bool entry = column == QLatin1String("entrada");
    hub.sql().ExecLocalSql(QStringLiteral("insert into movtanque (nome,data,entrada,saida,saldo) values (") + db::quote(tank)
                           + QLatin1Char(',') + db::sqlDate(day) + QLatin1Char(',') + db::sqlNumber(entry ? litres : 0)
                           + QLatin1Char(',') + db::sqlNumber(entry ? 0 : litres) + QStringLiteral(",0)"));
}

// The rows of `table` holding a tank's product: by company and code, or by
// code in every company when the tank has no company.
QString tankProduct(const QString& table, const QString& code, const QString& company)
{
    QString where = QStringLiteral(" where ") + table + QStringLiteral(".codigo=") + db::quote(code);
    if (!company.isEmpty())
        where += QStringLiteral(" and ") + table + QStringLiteral(".empresa=") + db::quote(company);
    return where;
}

// Each tank's product in `tabela` holds what is in the tank (the last tank
// of a product wins); `tanks` reads code, company and litres per tank.
void setTankProducts(shell::HubContext& hub, const QString& tabela, const QString& tanks)
{
    db::Query q(&hub.ZivaraRede);
    if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, tanks, false))
        for (q.first(); !q.eof(); q.next())
            if (!q.field(0).asString().trimmed().isEmpty())
                hub.sql().ExecNetworkSql(QStringLiteral("update ") + tabela + QStringLiteral(" set saldo=")
                                         + db::sqlNumber(q.field(2).asFloat())
                                         + tankProduct(tabela, q.field(0).asString(), q.field(1).asString()));
}

// A report's copy of the register rows: its tank products take what each
// tank holds by the purchases and sales as they stand, counted as the full
// recount counts them (a document's details, else its header), and the
// shared tables are only read.
void setTankProductsOfCopy(shell::HubContext& hub, const QString& tabela)
{
    const QString headers = QStringLiteral(
        "select m.tanque,m.tipo,m.totallitros from moviment m where not exists (select 1 from movdet d where "
        "d.numero=m.numero and d.numero<>'' and d.empresa=if(")
        + operationCode(QStringLiteral("m.empresa")) + QStringLiteral(",'',coalesce(m.empresa,'')))");
    const QString details = QStringLiteral("select tanque,tipo,totallitros from movdet where numero<>''");
    setTankProducts(hub, tabela,
                    QStringLiteral("select t.codigo,t.empresa,coalesce(s.litros,0) from tanque t left join (select tanque,"
                                   "sum(case tipo when '2' then totallitros when '1' then -totallitros else 0 end) as litros "
                                   "from (")
                        + headers + QStringLiteral(" union all ") + details
                        + QStringLiteral(") x group by tanque) s on t.nome=s.tanque order by t.recno"));
}

void recountFuel(shell::HubContext& hub, const QString& tabela)
{
    const bool openedWindow = !hub.panels().stockCountWindowShown();
    if (openedWindow)
        hub.panels().ShowStockCount(QStringLiteral("PETRAX"), 0);
    hub.panels().setStockCountStep(1);
    hub.hubWindow().setWindowTitle(QStringLiteral("Contando Petrax"));

    // The tanks start empty, and so do their products.
    hub.sql().ExecLocalSql(QStringLiteral("delete from movtanque"));
    hub.sql().ExecNetworkSql(QStringLiteral("update tanque set ocupacao=0"));
    struct Tank {
        QString code;
        QString company;
    };
    QList<Tank> tanks;
    {
        db::Query q(&hub.ZivaraRede);
        if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, QStringLiteral("select codigo,empresa from tanque order by recno"), false))
            for (q.first(); !q.eof(); q.next())
                if (!q.field(0).asString().trimmed().isEmpty())
                    tanks.append({q.field(0).asString(), q.field(1).asString()});
    }
    for (const Tank& t : tanks)
        hub.sql().ExecNetworkSql(QStringLiteral("update ") + tabela + QStringLiteral(" set saldo=0") + tankProduct(tabela, t.code, t.company));

    // A number found in the company column is the operation code.
    hub.sql().ExecNetworkSql(QStringLiteral("update moviment set empresa='' where empresa is null"));
    hub.sql().ExecNetworkSql(QStringLiteral("update moviment set natureza=empresa where ") + operationCode(QStringLiteral("empresa")));
    hub.sql().ExecNetworkSql(QStringLiteral("update moviment set empresa='' where ") + operationCode(QStringLiteral("empresa")));
    hub.sql().ExecNetworkSql(QStringLiteral("delete from movdet where numero='' or numero is null"));

    // The documents counted through their header: those without details.
    const QString headers = hub.sql().NewTempTableName();
    hub.sql().ExecNetworkSql(QStringLiteral("create table ") + headers
                             + QStringLiteral(" engine=MyISAM select tanque,empresa,numero,tipo,totallitros,data from moviment"));
    hub.sql().ExecNetworkSql(QStringLiteral("delete a from ") + headers
                             + QStringLiteral(" a inner join movdet d on a.numero=d.numero and a.empresa=d.empresa"));

    for (const char* column : {"total", "totallitros", "descontototal", "acrescimototal"})
        hub.sql().ExecNetworkSql(QStringLiteral("update moviment set %1=0 where %1 is null").arg(QLatin1String(column)));
    // A document with details comes to their sum less its discount plus its
    // surcharge; a forecourt sale by the sale's own rule, to the cent.
    hub.sql().ExecNetworkSql(QStringLiteral("update moviment m inner join (select numero,empresa,sum(total) as total,"
                                            "sum(totallitros) as litros from movdet group by numero,empresa) d "
                                            "on m.numero=d.numero and m.empresa=d.empresa "
                                            "set m.total=case when m.tipo='1' then ")
                             + internal::linesSaleTotal(QStringLiteral("d.total"), QStringLiteral("m.descontototal"),
                                                        QStringLiteral("m.acrescimototal"))
                             + QStringLiteral(" else d.total-m.descontototal+m.acrescimototal end,m.totallitros=d.litros"));

    // Occupation: purchases in, forecourt sales out.
    for (const auto& [kind, sign] : {std::pair{"2", "+"}, std::pair{"1", "-"}}) {
        const QString k = QLatin1String(kind);
        hub.sql().ExecNetworkSql(QStringLiteral("update tanque t inner join (select tanque,sum(totallitros) as litros from "
                                                "(select tanque,totallitros from ")
                                 + headers + QStringLiteral(" where tipo='") + k
                                 + QStringLiteral("' union all select tanque,totallitros from movdet where tipo='") + k
                                 + QStringLiteral("') x group by tanque) s on t.nome=s.tanque set t.ocupacao=t.ocupacao")
                                 + QLatin1String(sign) + QStringLiteral("s.litros"));
    }

    // The daily book: purchases without details one row each, then the
    // purchase details, then the sales per day and tank (a sale's details,
    // else its header, as the occupation counts them).
    {
        db::Query q(&hub.ZivaraRede);
        if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                        QStringLiteral("select tanque,data,totallitros from ") + headers
                                            + QStringLiteral(" where tipo='2'"),
                                        false))
            for (q.first(); !q.eof(); q.next())
                hub.sql().ExecLocalSql(QStringLiteral("insert into movtanque (nome,data,saida,saldo,entrada) values (")
                                       + db::quote(q.field(0).asString()) + QLatin1Char(',') + db::sqlDate(q.field(1).asDate())
                                       + QStringLiteral(",0,0,") + db::sqlNumber(q.field(2).asFloat()) + QLatin1Char(')'));
        if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                        QStringLiteral("select tanque,data,totallitros from movdet where tipo='2' order by recno"), false))
            for (q.first(); !q.eof(); q.next())
                addToBook(hub, q.field(0).asString(), q.field(1).asDate(), QStringLiteral("entrada"), q.field(2).asFloat());
        if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                        QStringLiteral("select data,tanque,sum(totallitros) from (select data,tanque,totallitros from ")
                                            + headers
                                            + QStringLiteral(" where tipo='1' union all select data,tanque,totallitros from movdet "
                                                             "where tipo='1') x group by data,tanque"),
                                        false))
            for (q.first(); !q.eof(); q.next())
                addToBook(hub, q.field(1).asString(), q.field(0).asDate(), QStringLiteral("saida"), q.field(2).asFloat());
    }
    hub.sql().ExecNetworkSql(QStringLiteral("drop table if exists ") + headers);

    // Pump closings: the tank and fuel of each, then the physical balance.
    hub.sql().ExecNetworkSql(QStringLiteral("update encerra inner join bomba on encerra.bomba=bomba.nome set encerra.tanque=bomba.tanque"));
    hub.sql().ExecNetworkSql(QStringLiteral("update encerra inner join tanque on encerra.tanque=tanque.nome "
                                            "set encerra.material=tanque.material"));
    {
        db::Query closings(&hub.ZivaraRede);
        if (hub.sql().OpenQueryRetrying(closings, hub.ZivaraRede,
                                        QStringLiteral("select tanque,data,material,iniciolitros,fimlitros,fimlitrosreal from encerra "
                                                       "order by data,recno"),
                                        false)) {
            hub.panels().setStockCountRange(std::max(1, closings.recordCount()));
            db::Query book(&hub.ZivaraLocal);
            int row = 0;
            for (closings.first(); !closings.eof(); closings.next()) {
                hub.panels().setStockCountPosition(++row);
                const double start = closings.field(3).asFloat();
                const double end = closings.field(4).asFloat();
                const double physical = closings.field(5).asFloat() - start;
                const QString where = QStringLiteral(" where nome=") + db::quote(closings.field(0).asString())
                    + QStringLiteral(" and data=") + db::sqlDate(closings.field(1).asDate());
                if (hub.sql().OpenQueryRetrying(book, hub.ZivaraLocal,
                                                QStringLiteral("select entrada from movtanque") + where + QStringLiteral(" limit 0,1"),
                                                false)
                    && !book.isEmpty()) {
                    hub.sql().ExecLocalSql(QStringLiteral("update movtanque set saldofisico=") + db::sqlNumber(physical)
                                           + QStringLiteral("+coalesce(entrada,0)") + where);
                } else {
                    hub.sql().ExecLocalSql(QStringLiteral("insert into movtanque (nome,material,data,entrada,saida,saldofisico) values (")
                                           + db::quote(closings.field(0).asString()) + QLatin1Char(',')
                                           + db::quote(closings.field(2).asString()) + QLatin1Char(',')
                                           + db::sqlDate(closings.field(1).asDate()) + QLatin1Char(',') + db::sqlNumber(start)
                                           + QLatin1Char(',') + db::sqlNumber(end) + QLatin1Char(',') + db::sqlNumber(physical)
                                           + QLatin1Char(')'));
                }
                book.close();
            }
        }
    }

    setTankProducts(hub, tabela, QStringLiteral("select codigo,empresa,ocupacao from tanque order by recno"));
    hub.sql().ExecLocalSql(QStringLiteral("update movtanque set saldo=entrada-saida"));
    if (openedWindow)
        hub.panels().closeHubWindow();
}

} // namespace

bool ContagemPetraxNova(shell::HubContext& hub, const QString& tabela)
{
    if (!data::isPlainTableName(tabela))
        return false;
    if (hub.sql().IsNetworkTableEmpty(QStringLiteral("moviment"), QStringLiteral("recno"), QString()))
        return true;
    // A report recounting its own copy changes no shared table, so it runs
    // beside another workstation's recount.
    if (tabela.compare(QStringLiteral("estoque"), Qt::CaseInsensitive) != 0) {
        setTankProductsOfCopy(hub, tabela);
        return true;
    }
    data::RecountLock lock(data::moduleOf(hub));
    if (!lock.held())
        return false;
    recountFuel(hub, tabela);
    return true;
}

void registerScreens()
{
    // The stock-count window's full recount ends with the tanks: {table}.
    shell::Screens::registerOpener(fuel::screens::ContagemPetraxNova, [](const shell::ScreenRequest& r) {
        ContagemPetraxNova(r.hub, r.args.value(0, QStringLiteral("estoque")));
    });
    // The fuel tables, one table at a time.
    using internal::TTabelasPetrax;
    // The screens of a station's day name what its first day still lacks.
    using internal::showFirstDayNeeds;
    shell::Screens::registerOpener(fuel::screens::Editartanque, [](const shell::ScreenRequest& r) {
        showFirstDayNeeds(r.hub, TTabelasPetrax::Abrir(r.hub, TTabelasPetrax::Tanques, r.parent));
    });
    shell::Screens::registerOpener(fuel::screens::EditarAfericao,
                                   [](const shell::ScreenRequest& r) { TTabelasPetrax::Abrir(r.hub, TTabelasPetrax::Afericao, r.parent); });
    shell::Screens::registerOpener(fuel::screens::EditarPrecoCliente,
                                   [](const shell::ScreenRequest& r) { TTabelasPetrax::Abrir(r.hub, TTabelasPetrax::Precos, r.parent); });
    // The forecourt sales.
    shell::Screens::registerOpener(fuel::screens::PistaMovimento, [](const shell::ScreenRequest& r) {
        showFirstDayNeeds(r.hub, internal::TPistaMovimento::Abrir(r.hub, r.parent));
    });
    // The pump closings: from the menu, and from the counter (which waits).
    shell::Screens::registerOpener(fuel::screens::Encerrante, [](const shell::ScreenRequest& r) {
        showFirstDayNeeds(r.hub, internal::TEncerrante::Abrir(r.hub, r.parent, false));
    });
    shell::Screens::registerOpener(fuel::screens::BalcaoEncerrante,
                                   [](const shell::ScreenRequest& r) { internal::TEncerrante::Abrir(r.hub, r.parent, true); });
    // The fuel purchases; the fuel books and reports.
    shell::Screens::registerOpener(fuel::screens::CompraCombustivel, [](const shell::ScreenRequest& r) {
        showFirstDayNeeds(r.hub, internal::TCompraCombustivel::Abrir(r.hub, r.parent));
    });
    shell::Screens::registerOpener(fuel::screens::RelatorioPetrax,
                                   [](const shell::ScreenRequest& r) { internal::TRelatorioPetrax::DefineForm(r.hub, r.parent); });
}

} // namespace fuel
