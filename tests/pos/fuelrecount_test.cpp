// The fuel tanks, their documents' totals, the daily tank book and the tank
// products' balances rebuilt from the fuel movements.
#include "routine_fixture.h"
#include "fuel/fuel_api.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "testserver.h"

using namespace testing_support;

namespace {

class FuelRecount : public RoutineTest<FuelRecount> {
public:
    static QString prefix() { return QStringLiteral("fuel"); }
    static QStringList tables()
    {
        return {QStringLiteral("tanque"),  QStringLiteral("bomba"),   QStringLiteral("moviment"),     QStringLiteral("movdet"),
                QStringLiteral("encerra"), QStringLiteral("estoque"), QStringLiteral("loc\\movtanque")};
    }

protected:
    static QStringList book()
    {
        return rows(QStringLiteral("select nome,data,entrada,saida,saldo,saldofisico,material "
                                   "from movtanque order by nome,data,recno"),
                    true);
    }
    static QStringList balances()
    {
        return rows(QStringLiteral("select empresa,codigo,saldo from estoque order by recno"));
    }
};

TEST_F(FuelRecount, TanksBookAndBalancesFromTheMovements)
{
    clear({QStringLiteral("tanque"), QStringLiteral("bomba"), QStringLiteral("moviment"), QStringLiteral("movdet"),
           QStringLiteral("encerra"), QStringLiteral("estoque")});
    runLocal(QStringLiteral("delete from movtanque"));
    run(QStringLiteral("insert into estoque (empresa,codigo,saldo) values ('LOJA','GAS',1), ('OUTRA','GAS',1), "
                       "('LOJA','DIESEL',1), ('OUTRA','DIESEL',1)"));

    // Without fuel movements nothing changes, not even the book.
    runLocal(QStringLiteral("insert into movtanque (nome,entrada) values ('OLD',1)"));
    EXPECT_TRUE(fuel::ContagemPetraxNova(hub(), QStringLiteral("estoque")));
    EXPECT_EQ(book().size(), 1);
    runLocal(QStringLiteral("delete from movtanque"));

    run(QStringLiteral("insert into tanque (nome,material,empresa,codigo,ocupacao) values "
                       "('T1','GASOLINA','LOJA','GAS',77), ('T2','DIESEL S10','','DIESEL',77)"));
    run(QStringLiteral("insert into bomba (nome,tanque) values ('01','T2')"));
    // A purchase with details (discount 100, surcharge 30), two purchases
    // without, a sale without and two sales with details (VN-3's, with a
    // discount of 2 and a surcharge of 0,5, on another tank than its header).
    run(QStringLiteral("insert into moviment (numero,empresa,tipo,tanque,data,totallitros,total,descontototal,acrescimototal) values "
                       "('CP-1','LOJA','2','','2024-03-01',0,0,100,30), ('CP-2','LOJA','2','T2','2024-03-01',1000,4000,null,null), "
                       "('CP-3','LOJA','2','T2','2024-03-01',1000,4000,0,0), ('VN-1','LOJA','1','T1','2024-03-02',200,1000,0,0), "
                       "('VN-2','LOJA','1','T1','2024-03-02',0,0,0,0), ('VN-3','LOJA','1','T1','2024-03-04',0,0,2,0.5)"));
    run(QStringLiteral("insert into movdet (numero,empresa,tipo,tanque,data,totallitros,total) values "
                       "('CP-1','LOJA','2','T1','2024-03-01',3000,9000), ('CP-1','LOJA','2','T1','2024-03-01',2000,6000), "
                       "('VN-2','LOJA','1','T1','2024-03-02',50,250), ('','LOJA','2','T1','2024-03-01',999,999), "
                       "('VN-3','LOJA','1','T2','2024-03-04',30,150)"));
    // A pump closing on a day without movements.
    run(QStringLiteral("insert into encerra (bomba,data,iniciolitros,fimlitros,fimlitrosreal) values ('01','2024-03-03',100,180,190)"));

    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(fuel::ContagemPetraxNova(hub(), QStringLiteral("estoque")));
        EXPECT_EQ(rows(QStringLiteral("select numero,total,totallitros from moviment order by recno")),
                  (QStringList{QStringLiteral("CP-1|14930|5000"), QStringLiteral("CP-2|4000|1000"), QStringLiteral("CP-3|4000|1000"),
                               QStringLiteral("VN-1|1000|200"), QStringLiteral("VN-2|250|50"), QStringLiteral("VN-3|148,5|30")}));
        EXPECT_EQ(rows(QStringLiteral("select nome,ocupacao from tanque order by recno")),
                  (QStringList{QStringLiteral("T1|4750"), QStringLiteral("T2|1970")}));
        // The tank without a company sets its product in every company.
        EXPECT_EQ(balances(), (QStringList{QStringLiteral("LOJA|GAS|4750"), QStringLiteral("OUTRA|GAS|1"),
                                           QStringLiteral("LOJA|DIESEL|1970"), QStringLiteral("OUTRA|DIESEL|1970")}));
        // A sale with details is booked on its details' tanks.
        EXPECT_EQ(book(), (QStringList{QStringLiteral("T1|01/03/24|5000|0|5000||"), QStringLiteral("T1|02/03/24|0|250|-250||"),
                                       QStringLiteral("T2|01/03/24|1000|0|1000||"), QStringLiteral("T2|01/03/24|1000|0|1000||"),
                                       QStringLiteral("T2|03/03/24|100|180|-80|90|DIESEL S10"), QStringLiteral("T2|04/03/24|0|30|-30||")}));
    }
    EXPECT_EQ(value(QStringLiteral("select count(*) from movdet")), QStringLiteral("4")) << "the detail without a document went";

    // A report's copy, recounted while another workstation's recount holds
    // the lock: its tank products get what the movements leave in the tanks
    // as the full recount counts it, and the shared tables stay as they are.
    db::Connection other;
    other.port = testServerPort();
    other.host = QStringLiteral("127.0.0.1");
    other.database = base();
    ASSERT_TRUE(other.connect());
    db::Query lock(&other);
    ASSERT_TRUE(lock.open(QStringLiteral("select get_lock(concat(database(),'.contagem'),0)")));
    ASSERT_EQ(lock.field(0).asInteger(), 1);
    run(QStringLiteral("update tanque set ocupacao=1"));
    run(QStringLiteral("update moviment set empresa='5' where numero='CP-3'"));   // an operation code left in place
    run(QStringLiteral("drop table if exists estoquecopia"));
    run(QStringLiteral("create table estoquecopia select * from estoque"));
    run(QStringLiteral("update estoquecopia set saldo=0"));
    const QStringList bookBefore = book();
    EXPECT_TRUE(fuel::ContagemPetraxNova(hub(), QStringLiteral("estoquecopia")));
    EXPECT_EQ(rows(QStringLiteral("select empresa,codigo,saldo from estoquecopia order by recno")),
              (QStringList{QStringLiteral("LOJA|GAS|4750"), QStringLiteral("OUTRA|GAS|0"), QStringLiteral("LOJA|DIESEL|1970"),
                           QStringLiteral("OUTRA|DIESEL|1970")}));
    EXPECT_EQ(rows(QStringLiteral("select nome,ocupacao from tanque order by recno")),
              (QStringList{QStringLiteral("T1|1"), QStringLiteral("T2|1")}));
    EXPECT_EQ(value(QStringLiteral("select empresa from moviment where numero='CP-3'")), QStringLiteral("5"));
    EXPECT_EQ(book(), bookBefore);
    run(QStringLiteral("drop table estoquecopia"));
    ASSERT_TRUE(lock.open(QStringLiteral("select release_lock(concat(database(),'.contagem'))")));
}

} // namespace
