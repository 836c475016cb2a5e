// The restaurant's two sales adjustments of the Especial tab, over the
// sales of the database.
#include "hubtest.h"
#include "platform/db/query.h"
#include "reports/especial/restaurantadjust.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "stock/stock_api.h"

using namespace Qt::StringLiterals;

namespace {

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
        net(u"drop trigger if exists saida_recusada"_s);
        for (const char* t : {"venda", "vendadet", "estoque", "kitprima"})
            net(u"delete from %1"_s.arg(QLatin1String(t)));
        shell::cfg::set(hub().settings, shell::cfg::EmpresaPadrao, u"LOJA"_s);
        shell::cfg::set(hub().settings, shell::cfg::ApelidoUsuario, u"JOAO"_s);
    }
    static void net(const QString& sql) { ASSERT_TRUE(hub().ZivaraRede.execute(sql).ok) << sql.toStdString(); }
    static QString value(const QString& sql) { return testing_support::queryRows(hub().ZivaraRede, sql).join(u" | "_s); }
};

// The two adjustments of the Especial tab: a sale whose total holds more
// than its lines gets its service line once; a sale of recipe products gets
// its raw materials' exit once.
TEST_F(RestaurantAdjustTest, SalesAdjustmentsRunOnce)
{
    const auto sale = [](const char* numero, double total, std::initializer_list<std::pair<const char*, double>> lines) {
        net(u"insert into venda (numero,empresa,tipo,total,vendedor,data) values ('%1','LOJA','1',%2,'ANA',curdate())"_s
                .arg(QLatin1String(numero))
                .arg(total));
        for (const auto& [codigo, t] : lines)
            net(u"insert into vendadet (numero,empresa,codigo,descricao,qtde,precovenda,total,tipo,data) values "
                "('%1','LOJA','%2','%2',1,%3,%3,'1',curdate())"_s.arg(QLatin1String(numero), QLatin1String(codigo))
                    .arg(t));
    };
    sale("VN-00000001/01", 110, {{"777", 60}, {"555", 40}});
    sale("VN-00000002/01", 50, {{"555", 50}});
    EXPECT_EQ(reports::internal::AjusteRuzavir(hub(), {}), -1) << "no service line anywhere: nothing done";
    EXPECT_EQ(value(u"select count(*) from vendadet where codigo='TXSERVICO'"_s), u"0"_s);
    sale("VN-00000003/01", 33, {{"777", 30}, {"TXSERVICO", 3}});
    int steps = 0;
    EXPECT_EQ(reports::internal::AjusteRuzavir(hub(), [&](int, int) { ++steps; }), 1);
    EXPECT_GE(steps, 2);
    EXPECT_EQ(value(u"select concat(numero,'|',tipo,'|',round(total,2),'|',unidade,'|',round(qtde),'|',descricao) from vendadet "
                    "where codigo='TXSERVICO' and numero='VN-00000001/01'"_s),
              u"VN-00000001/01|G|10.00|UND|1|TAXA DE SERVIÇOS"_s);
    EXPECT_EQ(reports::internal::AjusteRuzavir(hub(), {}), 0) << "a second run changes nothing";

    stock::registerScreens();
    net(u"insert into estoque (codigo,descricao,empresa,unidade,saldo,precocusto,precocompra,tipoproduto) values "
        "('M1','MALTE','LOJA','KG',10,2,3,'Produto')"_s);
    net(u"insert into kitprima (empresa,codigoproduto,codigo,qtde,empresabaixa) values ('LOJA','777','M1',0.5,'LOJA')"_s);
    // A sale of two recipe lines whose second exit the server refuses: none
    // of its exits is written and it is not counted; the next run issues it.
    sale("VN-00000004/01", 20, {{"777", 10}, {"777", 10}});
    const QString second = value(u"select max(recno) from vendadet where numero='VN-00000004/01'"_s);
    net(u"create trigger saida_recusada before insert on venda for each row begin if new.placa='VN-00000004/01(%1)' then "
        "signal sqlstate '45000' set message_text='saida recusada'; end if; end"_s.arg(second));
    EXPECT_EQ(reports::internal::AjusteMateriaPrima(hub(), {}), 2) << "the two sales of 777 issued; the third refused";
    net(u"drop trigger saida_recusada"_s);
    EXPECT_EQ(value(u"select count(*) from venda where tipo='5' and placa like 'VN-00000004/01%'"_s), u"0"_s);
    EXPECT_EQ(value(u"select count(*) from venda where tipo='5' and placa like 'VN-00000001/01%'"_s), u"1"_s);
    EXPECT_EQ(value(u"select concat(round(saldo,2)) from estoque where codigo='M1'"_s), u"9.00"_s);
    EXPECT_EQ(reports::internal::AjusteMateriaPrima(hub(), {}), 1) << "the refused sale, whole";
    EXPECT_EQ(value(u"select count(*) from venda where tipo='5' and placa like 'VN-00000004/01%'"_s), u"2"_s);
    EXPECT_EQ(value(u"select concat(round(saldo,2)) from estoque where codigo='M1'"_s), u"8.00"_s);
    EXPECT_EQ(reports::internal::AjusteMateriaPrima(hub(), {}), 0) << "a further run changes nothing";
}

} // namespace
