// The restaurant's two sales adjustments of the Especial tab, over the
// sales of the database.
#include "hubtest.h"
#include "platform/db/query.h"
#include "statementlog.h"
#include "reports/especial/restaurantadjust.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "stock/stock_api.h"

using namespace Qt::StringLiterals;

namespace {

// Runs the two adjustments, AjusteRuzavir and AjusteMateriaPrima, on sales written straight into
// the tables, then reads back the lines, exits and stock balance they leave. The suite makes the
// hub and opens the tables once; SetUp empties the four tables the tests write to and sets the
// company and the user again. The tests depend on the order of their steps, since later runs must
// find what earlier ones wrote.
class RestaurantAdjustTest : public testing_support::HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(u"restadj"_s);
        db::Query q;
        for (const char* t : {"venda", "vendadet", "estoque", "kitprima", "fornec", "configgr", "vendedor"})
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from %1 limit 0"_s.arg(QLatin1String(t)), false));
    }
    void SetUp() override
    {
        // The trigger lives in the database, so a test that ended before its own drop would leave
        // it there to refuse exits in later runs.
        net(u"drop trigger if exists saida_recusada"_s);
        for (const char* t : {"venda", "vendadet", "estoque", "kitprima"})
            net(u"delete from %1"_s.arg(QLatin1String(t)));
        shell::cfg::set(hub().settings, shell::cfg::EmpresaPadrao, u"LOJA"_s);
        shell::cfg::set(hub().settings, shell::cfg::ApelidoUsuario, u"JOAO"_s);
    }
    // The assertion returns from net only: a failed statement marks the test as failed, but the
    // caller goes on to its next line.
    static void net(const QString& sql) { ASSERT_TRUE(hub().ZivaraRede.execute(sql).ok) << sql.toStdString(); }
    // Rows are joined into one text, so a query that finds no row compares equal to "".
    static QString value(const QString& sql) { return testing_support::queryRows(hub().ZivaraRede, sql).join(u" | "_s); }
};

// The two adjustments of the Especial tab: a sale whose total holds more
// than its lines gets its service line once; a sale of recipe products gets
// its raw materials' exit once.
TEST_F(RestaurantAdjustTest, SalesAdjustmentsRunOnce)
{
    // Each line has quantity 1 and its total as the price. The sale's total is passed apart from
    // its lines, so the two can differ on purpose.
    const auto sale = [](const char* numero, double total, std::initializer_list<std::pair<const char*, double>> lines) {
        net(u"insert into venda (numero,empresa,tipo,total,vendedor,data) values ('%1','LOJA','1',%2,'ANA',curdate())"_s
                .arg(QLatin1String(numero))
                .arg(total));
        for (const auto& [codigo, t] : lines)
            net(u"insert into vendadet (numero,empresa,codigo,descricao,qtde,precovenda,total,tipo,data) values "
                "('%1','LOJA','%2','%2',1,%3,%3,'1',curdate())"_s.arg(QLatin1String(numero), QLatin1String(codigo))
                    .arg(t));
    };
    // The total of 110 is 10 more than 60 + 40, while the next sale's 50 matches its single line.
    sale("VN-00000001/01", 110, {{"777", 60}, {"555", 40}});
    sale("VN-00000002/01", 50, {{"555", 50}});
    // The first sale already has 10 to explain, yet nothing is written until some sale in the
    // table carries a TXSERVICO line.
    EXPECT_TRUE(reports::internal::AjusteRuzavir(hub(), {}).untouched) << "no service line anywhere: nothing done";
    EXPECT_EQ(value(u"select count(*) from vendadet where codigo='TXSERVICO'"_s), u"0"_s);
    // This sale brings in the first TXSERVICO line. Its own 30 + 3 equals its total, so it needs
    // nothing and only sale 1 is adjusted.
    sale("VN-00000003/01", 33, {{"777", 30}, {"TXSERVICO", 3}});
    int steps = 0;
    EXPECT_EQ(reports::internal::AjusteRuzavir(hub(), [&](int, int) { ++steps; }).done, 1);
    EXPECT_GE(steps, 2);
    EXPECT_EQ(value(u"select concat(numero,'|',tipo,'|',round(total,2),'|',unidade,'|',round(qtde),'|',descricao) from vendadet "
                    "where codigo='TXSERVICO' and numero='VN-00000001/01'"_s),
              u"VN-00000001/01|G|10.00|UND|1|TAXA DE SERVIÇOS"_s);
    // With the new line, sale 1 adds up: 60 + 40 + 10 = 110.
    EXPECT_EQ(reports::internal::AjusteRuzavir(hub(), {}).done, 0) << "a second run changes nothing";

    stock::registerScreens();
    net(u"insert into estoque (codigo,descricao,empresa,unidade,saldo,precocusto,precocompra,tipoproduto) values "
        "('M1','MALTE','LOJA','KG',10,2,3,'Produto')"_s);
    // Each unit of 777 uses 0.5 of M1, whose balance starts at 10.
    net(u"insert into kitprima (empresa,codigoproduto,codigo,qtde,empresabaixa) values ('LOJA','777','M1',0.5,'LOJA')"_s);
    // A sale of two recipe lines whose second exit the server refuses: none
    // of its exits is written and it is not counted; the next run issues it.
    sale("VN-00000004/01", 20, {{"777", 10}, {"777", 10}});
    // The exits carry the sale's number and the recno of its line in placa. Taking the highest
    // recno lets the first exit of the sale pass and stops the second.
    const QString second = value(u"select max(recno) from vendadet where numero='VN-00000004/01'"_s);
    net(u"create trigger saida_recusada before insert on venda for each row begin if new.placa='VN-00000004/01(%1)' then "
        "signal sqlstate '45000' set message_text='saida recusada'; end if; end"_s.arg(second));
    const reports::internal::AdjustResult issued = reports::internal::AjusteMateriaPrima(hub(), {});
    EXPECT_EQ(issued.done, 2) << "the two sales of 777 issued; the third refused";
    EXPECT_TRUE(issued.failure.startsWith(u"Baixa de Matéria Prima não concluída: 1 documento(s) ficaram sem a saída da "
                                          u"Matéria Prima ("_s)) << issued.failure.toStdString();
    EXPECT_TRUE(issued.failure.contains(u"saida recusada"_s)) << issued.failure.toStdString();
    net(u"drop trigger saida_recusada"_s);
    EXPECT_EQ(value(u"select count(*) from venda where tipo='5' and placa like 'VN-00000004/01%'"_s), u"0"_s);
    EXPECT_EQ(value(u"select count(*) from venda where tipo='5' and placa like 'VN-00000001/01%'"_s), u"1"_s);
    // Sales 1 and 3 take 0.5 each: 10 - 1 = 9. A balance of 8.50 would mean that the first exit of
    // the refused sale had stayed.
    EXPECT_EQ(value(u"select concat(round(saldo,2)) from estoque where codigo='M1'"_s), u"9.00"_s);
    EXPECT_EQ(reports::internal::AjusteMateriaPrima(hub(), {}).done, 1) << "the refused sale, whole";
    // There is one exit for each recipe line, so this sale has two, and 2 × 0.5 brings the balance
    // from 9 to 8.
    EXPECT_EQ(value(u"select count(*) from venda where tipo='5' and placa like 'VN-00000004/01%'"_s), u"2"_s);
    EXPECT_EQ(value(u"select concat(round(saldo,2)) from estoque where codigo='M1'"_s), u"8.00"_s);
    EXPECT_EQ(reports::internal::AjusteMateriaPrima(hub(), {}).done, 0) << "a further run changes nothing";
}

// The service charge is what the total holds beyond the lines the sale
// counts, its discount given back: a struck line or goods handed back in an
// exchange are no part of it. A run that cannot read the sales says so.
TEST_F(RestaurantAdjustTest, TheServiceIsTheTotalAndDiscountBeyondTheLinesSold)
{
    struct Line {
        const char* tipo;
        double total;
    };
    // The service is total + desconto less the lines of type 1. Case 2 gives 105 + 5 - 100 = 10;
    // case 3 gives 110 - (90 + 10) = 10, leaving out the X line; case 4 gives 95 + 5 - 100 = 0, so
    // no line is written.
    struct Case {
        const char* numero;
        double total, desconto;
        std::vector<Line> lines;
        const char* service;   // the line written, "" for none
    } cases[] = {
        {"VN-00000011/01", 110, 0, {{"1", 100}, {"R", 20}}, "10.00"},
        {"VN-00000012/01", 105, 5, {{"1", 100}}, "10.00"},
        {"VN-00000013/01", 110, 0, {{"1", 90}, {"X", 30}, {"1", 10}}, "10.00"},
        {"VN-00000014/01", 95, 5, {{"1", 100}}, ""},
    };
    // The adjustment leaves everything untouched when no TXSERVICO line exists. This one belongs
    // to no sale in venda, so it starts the work without adding a case.
    net(u"insert into vendadet (numero,empresa,codigo,total,tipo) values ('VN-00000010/01','LOJA','TXSERVICO',3,'G')"_s);
    for (const Case& c : cases) {
        net(u"insert into venda (numero,empresa,tipo,total,descontototal,vendedor,data) values ('%1','LOJA','1',%2,%3,'ANA',"
            "curdate())"_s.arg(QLatin1String(c.numero)).arg(c.total).arg(c.desconto));
        for (const Line& l : c.lines)
            net(u"insert into vendadet (numero,empresa,codigo,qtde,precovenda,total,tipo,data) values "
                "('%1','LOJA','777',1,%2,%2,'%3',curdate())"_s.arg(QLatin1String(c.numero)).arg(l.total).arg(QLatin1String(l.tipo)));
    }
    const reports::internal::AdjustResult r = reports::internal::AjusteRuzavir(hub(), {});
    EXPECT_TRUE(r.failure.isEmpty()) << r.failure.toStdString();
    EXPECT_EQ(r.done, 3);
    for (const Case& c : cases)
        EXPECT_EQ(value(u"select concat(round(total,2)) from vendadet where codigo='TXSERVICO' and numero='%1'"_s.arg(QLatin1String(c.numero))),
                  QString::fromLatin1(c.service)) << c.numero;

    // The next run meets a failing read of venda. Its done is 0, just as when there is nothing to
    // adjust, so the failure text is what tells the two apart.
    const testing_support::FailingRead refused(hub().ZivaraRede, u"select numero,empresa,total"_s, u"venda"_s, u"descontototal"_s);
    const reports::internal::AdjustResult unread = reports::internal::AjusteRuzavir(hub(), {});
    EXPECT_EQ(unread.done, 0) << unread.failure.toStdString();
    EXPECT_TRUE(unread.failure.startsWith(u"Não foi possível ler a tabela (venda) do servidor: "_s)) << unread.failure.toStdString();
    EXPECT_TRUE(unread.failure.contains(u"O Ajuste de Serviço não foi feito"_s)) << unread.failure.toStdString();
}

} // namespace
