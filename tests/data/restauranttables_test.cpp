// The restaurant's tables recovered from today's open sales.
#include "routine_fixture.h"
#include "data/tabledef.h"
#include "platform/db/sqltext.h"
#include "shell/hub/schemaengine.h"
#include "shell/hub/sqlhelpers.h"
#include <QDate>

using namespace testing_support;

namespace {

// Checks how open sales are turned back into table states in mesas. The test writes sales, items
// and a receipt through sale and run, drops mesas, and lets the builder seed and recover it.
// tableStates then reads the result as one text per table. A second recovery over the filled table
// must leave the same states, so the order matters: sales first, then the drop, then the builder.
class RestaurantTables : public RoutineTest<RestaurantTables> {
public:
    static QString prefix() { return QStringLiteral("mesa"); }
    static QStringList tables() { return {QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("recpag")}; }

protected:
    // The item goes under company OUTRA while the sale is under LOJA, so an open sale is
    // recognised only if its items are found without matching the company.
    static void sale(const QString& number, const QString& plate, const QString& notes, int daysAgo = 0, bool items = true)
    {
        run(QStringLiteral("insert into venda (numero,placa,observacao,data,empresa) values (") + db::quote(number) + QLatin1Char(',')
            + db::quote(plate) + QLatin1Char(',') + db::quote(notes) + QLatin1Char(',')
            + db::sqlDate(QDate::currentDate().addDays(-daysAgo)) + QStringLiteral(",'LOJA')"));
        if (items)
            run(QStringLiteral("insert into vendadet (numero,empresa,codigo) values (") + db::quote(number)
                + QStringLiteral(",'OUTRA','X')"));
    }
    static QStringList tableStates()
    {
        // Tables 020 to 022 are listed even when free, to show that their sales were passed over.
        // A null empresa would read as '-', so the empty field expected below means an empty text.
        return rows(QStringLiteral("select mesa,situacao,coalesce(numerovenda,''),coalesce(empresa,'-'),fumante from mesas "
                                   "where situacao<>'L' or mesa in ('020','021','022') order by mesa"));
    }
};

TEST_F(RestaurantTables, TodaysOpenSalesMarkTheirTables)
{
    clear({QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("recpag")});
    // The digits of placa name the table: "M-0 0x7" gives 007, and "Mesa 1'50" below gives 150.
    sale(QStringLiteral("VN-00000001/24"), QStringLiteral("M-0 0x7"), QStringLiteral("garçom D'Ávila"));
    // The exit note makes this table C; the other recovered ones are F.
    sale(QStringLiteral("VN-00000002/24"), QStringLiteral("012"), QStringLiteral("Saida 21:40"));
    sale(QStringLiteral("VN-00000003/24"), QStringLiteral("Mesa 1'50"), QString());       // no row for table 150
    sale(QStringLiteral("VN-00000004/24"), QStringLiteral("020"), QString());             // settled
    // The receipt differs from its sale in both the ending (/25 against /24) and the company, yet
    // must still count as settling it.
    run(QStringLiteral("insert into recpag (documento,empresa,tipo) values ('VN-00000004/25','OUTRA','4')"));
    sale(QStringLiteral("VN-00000005/24"), QStringLiteral("021"), QString(), 0, false);   // no items
    sale(QStringLiteral("VN-00000009/24"), QStringLiteral("022"), QString(), 1);          // yesterday
    // Two open sales of one table: the one written last shows.
    sale(QStringLiteral("VN-00000008/24"), QStringLiteral("030"), QString());
    // The lower number is written last, so picking the highest number would fail here.
    sale(QStringLiteral("VN-00000007/24"), QStringLiteral("030"), QString());

    // The builder seeds the tables 001 to 100 as free and then recovers.
    hub().sql().ExecNetworkSql(QStringLiteral("drop table if exists mesas"));
    hub().schema().forgetSchemaCache();
    dm().runBuilder(QStringLiteral("mesas"), false);
    EXPECT_EQ(value(QStringLiteral("select count(*) from mesas where mesa between '001' and '100'")), QStringLiteral("100"));
    EXPECT_EQ(tableStates(), (QStringList{
                                 QStringLiteral("007|F|VN-00000001/24||N"),
                                 QStringLiteral("012|C|VN-00000002/24||N"),
                                 QStringLiteral("020|L|||N"),
                                 QStringLiteral("021|L|||N"),
                                 QStringLiteral("022|L|||N"),
                                 QStringLiteral("030|F|VN-00000007/24||N"),
                                 QStringLiteral("150|F|VN-00000003/24||N"),
                             }));

    // Run again on the filled table: the same states, no second row.
    data::RecuperaMesas(hub());
    // 100 seeded tables plus 150, which the recovery added.
    EXPECT_EQ(value(QStringLiteral("select count(*) from mesas")), QStringLiteral("101"));
    EXPECT_EQ(value(QStringLiteral("select situacao from mesas where mesa='012'")), QStringLiteral("C"));
}

} // namespace
