// The activity tables' upkeep of the full recount.
#include "routine_fixture.h"
#include "stock/rules/stockrecount.h"

using namespace testing_support;

namespace {

// Lays activities and their steps, runs StockRecount's AjustandoDurediv twice and compares the
// tables after each run. The first run meets a history that refuses one activity; the second finds
// the refusal lifted.
class FollowUp : public RoutineTest<FollowUp> {
public:
    static QString prefix() { return QStringLiteral("andam"); }
    static QStringList tables()
    {
        return {QStringLiteral("atendcli"), QStringLiteral("concluid"), QStringLiteral("andamat"), QStringLiteral("andamhs"),
                QStringLiteral("senhagr")};
    }
};

TEST_F(FollowUp, StepsOfConcludedActivitiesMoveToTheHistory)
{
    clear({QStringLiteral("atendcli"), QStringLiteral("concluid"), QStringLiteral("andamat"), QStringLiteral("andamhs"),
           QStringLiteral("senhagr")});
    // ANA is the one known user. AT-1 can take her company and sector, while AT-9 names someone
    // absent from this table and must keep X and Y.
    run(QStringLiteral("insert into senhagr (apelido,empresa,setor) values ('ANA','MATRIZ','SUPORTE')"));
    run(QStringLiteral("insert into atendcli (numero,responsavel,empresa,setor) values ('AT-1','ANA','',''), ('AT-9','NINGUEM','X','Y')"));
    run(QStringLiteral("insert into concluid (numero) values ('AT-2'), ('AT-4')"));
    // Apostrophe, semicolon, quotes, backslash and backticks would each upset SQL built from raw
    // text, so the step must reach the history unchanged.
    const QString odd = QStringLiteral("Cliente D'Ávila: 50% pago; \"ok\" \\ `fim`");
    // AT-1 is open, AT-2 and AT-4 are concluded, and AT-3 stands in neither activity table. One
    // step of AT-2 has no start time, and that must not keep it from moving.
    run(QStringLiteral("insert into andamat (numero,atendente,inicio,andamento) values "
                       "('AT-1','ANA','2024-03-01 08:00:00','aberta'), "
                       "('AT-2','ANA','2024-03-01 09:00:00',") + hub().ZivaraRede.quote(odd) + QStringLiteral("), "
                       "('AT-2','BIA','2024-03-01 10:00:00','dois'), ('AT-2','BIA',null,'tres'), "
                       "('AT-3','ANA','2024-03-01 11:00:00','sem atividade'), ('AT-4','ANA','2024-03-01 12:00:00','quatro')"));
    // The history refuses the steps of AT-4: they stay for the next run.
    run(QStringLiteral("alter table andamhs add constraint semquatro check (numero<>'AT-4')"));

    stock::internal::StockRecount(hub()).AjustandoDurediv();
    run(QStringLiteral("alter table andamhs drop constraint semquatro"));

    // An open activity takes its responsible user's company and sector.
    EXPECT_EQ(rows(QStringLiteral("select numero,empresa,setor from atendcli order by numero")),
              (QStringList{QStringLiteral("AT-1|MATRIZ|SUPORTE"), QStringLiteral("AT-9|X|Y")}));
    // AT-3 has gone from here and does not appear in the history either: steps without an activity
    // are removed, not moved.
    EXPECT_EQ(rows(QStringLiteral("select numero,andamento from andamat order by recno")),
              (QStringList{QStringLiteral("AT-1|aberta"), QStringLiteral("AT-4|quatro")}));
    // The coalesce shows a missing start as a dash, proving that it stayed null on the way.
    EXPECT_EQ(rows(QStringLiteral("select numero,atendente,coalesce(inicio,'-'),andamento from andamhs order by recno")),
              (QStringList{QStringLiteral("AT-2|ANA|2024-03-01 09:00:00|") + odd, QStringLiteral("AT-2|BIA|2024-03-01 10:00:00|dois"),
                           QStringLiteral("AT-2|BIA|-|tres")}));
    EXPECT_EQ(value(QStringLiteral("select count(*) from andamhs where recno is null or recno=0")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from information_schema.tables where table_schema=database() and "
                                   "table_name like 'tmp%'")),
              QStringLiteral("0"))
        << "the work table is dropped";

    // The next run moves the steps left behind.
    stock::internal::StockRecount(hub()).AjustandoDurediv();
    EXPECT_EQ(rows(QStringLiteral("select numero from andamat")), QStringList{QStringLiteral("AT-1")});
    // The three steps of AT-2 plus the one of AT-4: the second run adds what was left and does not
    // copy the earlier ones again.
    EXPECT_EQ(value(QStringLiteral("select count(*) from andamhs")), QStringLiteral("4"));
}

} // namespace
