// Stock balances rebuilt from the movement lines, the full repair-and-recount
// of the stock-count window, and the one-recount-at-a-time lock.
#include "routine_fixture.h"
#include "platform/db/connection.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/hub/schemaengine.h"
#include "stock/rules/stockrecount.h"
#include "stock/stock_api.h"
#include "testserver.h"
#include "shell/cfg.h"
#include "shell/settingkeys.h"

using namespace testing_support;

namespace {

// Rebuilds stock balances from movement lines in a real database and checks them against sums
// worked out by hand. SetUp empties the tables, the helpers write products and documents, and the
// tests then run ContagemNova, on the register or on a copy of it, or ContagemEstoque, which also
// repairs records and rebuilds batches. Products start at a balance of 999 that no movement
// explains, so an untouched balance can be told from a counted one. Other cases cover failed reads
// and writes, the network-wide lock, and sales posted while a recount runs.
class StockRecount : public RoutineTest<StockRecount> {
public:
    static QString prefix() { return QStringLiteral("recont"); }
    // SetUp deletes the rows of the tables named here, with unidade as the exception, so a table a
    // new test writes to belongs in this list.
    static QStringList tables()
    {
        return {QStringLiteral("estoque"),  QStringLiteral("unidade"),  QStringLiteral("validade"), QStringLiteral("venda"),
                QStringLiteral("vendadet"), QStringLiteral("movihst"),  QStringLiteral("dethst"),   QStringLiteral("os"),
                QStringLiteral("osdet"),    QStringLiteral("oshst"),    QStringLiteral("osdethst"), QStringLiteral("matprima"),
                QStringLiteral("matphst"),  QStringLiteral("producao"), QStringLiteral("prodhst"),  QStringLiteral("produtos"),
                QStringLiteral("prodthst"), QStringLiteral("serie"),    QStringLiteral("seriecp"),  QStringLiteral("serievn"),
                QStringLiteral("moviment"), QStringLiteral("grupo"),    QStringLiteral("subgrupo"), QStringLiteral("extra1"),
                QStringLiteral("extra2"),   QStringLiteral("extra3"),   QStringLiteral("funcao"),   QStringLiteral("vendedor"),
                QStringLiteral("atendcli"), QStringLiteral("concluid"), QStringLiteral("andamat"),  QStringLiteral("andamhs"),
                QStringLiteral("senhagr"),  QStringLiteral("contador")};
    }

protected:
    void SetUp() override
    {
        RoutineTest::SetUp();
        // unidade keeps its rows because the update below changes the existing CX row. On an empty
        // table it would match nothing and boxes would have no factor.
        for (const QString& t : tables())
            if (t != QLatin1String("unidade"))
                run(QStringLiteral("delete from ") + t);
        // One CX now stands for twelve UN, the factor behind the box quantities expected below.
        run(QStringLiteral("update unidade set relacao=12,unidade='UN' where descricao='CX'"));
        hub().setSetting(QStringLiteral("Decimais"), QStringLiteral("2"));
        // The main window shows no step of an earlier recount: each step of
        // the next one changes its caption.
        hub().hubWindow().setWindowTitle(QString());
    }
    // Writes the register row with a balance of 999. A recount that reaches the product replaces
    // it, with 0 if no line counts, while one that refuses or fails leaves 999.
    static void product(const QString& code, const QString& company = QStringLiteral("LOJA"),
                        const QString& kind = QStringLiteral("Produto"))
    {
        run(QStringLiteral("insert into estoque (empresa,codigo,unidade,saldo,tipoproduto) values ('%1','%2','UN',999,'%3')")
                .arg(company, code, kind));
    }
    // A document header and its lines: {code, quantity, kind, unit, extra columns}.
    static void document(const QString& header, const QString& lines, const QString& number, const QString& kind,
                         const QString& date, const QStringList& lineValues, const QString& headerExtra = QString())
    {
        // headerExtra holds one column as "name=value" and is cut at its first equals sign:
        // "cupomfiscal='123'" adds cupomfiscal to the column list and '123' to the values. The
        // value must bring its own SQL quotes.
        run(QStringLiteral("insert into %1 (numero,empresa,tipo,data%2) values ('%3','LOJA','%4','%5'%6)")
                .arg(header, headerExtra.isEmpty() ? QString() : QStringLiteral(",") + headerExtra.section(QLatin1Char('='), 0, 0),
                     number, kind, date,
                     headerExtra.isEmpty() ? QString() : QStringLiteral(",") + headerExtra.section(QLatin1Char('='), 1)));
        // Each entry is pasted in as SQL and must supply code, quantity, kind and unit in that
        // order, with quotes where needed. An empty list writes the header alone, for tests that
        // add lines with other columns themselves.
        for (const QString& v : lineValues)
            run(QStringLiteral("insert into %1 (numero,empresa,data,codigo,qtde,tipo,unidade) values ('%2','LOJA','%3',%4)")
                    .arg(lines, number, date, v));
    }
    // Returns the balance as text with a decimal comma, so one and a half units out reads "-1,5".
    static QString balance(const QString& code, const QString& company = QStringLiteral("LOJA"))
    {
        return value(QStringLiteral("select saldo from estoque where codigo='%1' and empresa='%2'").arg(code, company));
    }
};

TEST_F(StockRecount, BalancesFromTheMovements)
{
    for (const char* code : {"COMPRA", "CAIXA", "OS", "TIPOS", "FISC", "EB", "FARINHA", "PRODUZ", "LOTE"})
        product(QLatin1String(code));
    // EB exists in both companies so that an exit sold by one and charged to the other can be seen
    // to move a single balance.
    product(QStringLiteral("EB"), QStringLiteral("DEPOSITO"));
    // A service has a purchase line of 4 below and still has to end at 0.
    product(QStringLiteral("SERV"), QStringLiteral("LOJA"), QStringLiteral("Serviço"));
    // The batch's lines give 10 - 3 = 7, so the 50 set here would change if ContagemNova touched
    // batches.
    run(QStringLiteral("insert into validade (empresa,codigo,lote,saldo) values ('LOJA','LOTE','L1',50)"));

    document(QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("CP-00000001/24"), QStringLiteral("2"),
             QStringLiteral("2024-01-05"), {QStringLiteral("'COMPRA',10,'2','UN'"), QStringLiteral("'SERV',4,'2','UN'")});
    // These lines sit in the history tables and count with the current ones: COMPRA ends at 10 - 3
    // = 7. One CX takes 12 off CAIXA, and the five in unit ZZ take nothing, hence -12.
    document(QStringLiteral("movihst"), QStringLiteral("dethst"), QStringLiteral("VN-00000001/23"), QStringLiteral("1"),
             QStringLiteral("2024-03-01"),
             {QStringLiteral("'COMPRA',3,'1','UN'"), QStringLiteral("'CAIXA',1,'1','CX'"), QStringLiteral("'CAIXA',5,'1','ZZ'")});
    // Of these three kinds, 6 is the one that moves stock, so TIPOS ends at -2.
    document(QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("OR-00000001/24"), QStringLiteral("3"),
             QStringLiteral("2024-03-01"),
             {QStringLiteral("'TIPOS',5,'3','UN'"), QStringLiteral("'TIPOS',5,'C','UN'"), QStringLiteral("'TIPOS',2,'6','UN'")});
    // Only the sale with a coupon counts in FISCAL mode.
    document(QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("VN-00000002/24"), QStringLiteral("1"),
             QStringLiteral("2024-03-01"), {QStringLiteral("'FISC',1,'1','UN'")});
    // The EB and LOTE exits added below carry this number too, so they belong to the sale with the
    // coupon. That is why EB still shows -4 in FISCAL mode.
    document(QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("VN-00000003/24"), QStringLiteral("1"),
             QStringLiteral("2024-03-01"), {QStringLiteral("'FISC',2,'1','UN'")}, QStringLiteral("cupomfiscal='123'"));
    // An exit charged to another company.
    run(QStringLiteral("insert into vendadet (numero,empresa,data,codigo,qtde,tipo,unidade,empresabaixa) values "
                       "('VN-00000003/24','LOJA','2024-03-01','EB',4,'1','UN','DEPOSITO')"));
    // Batches.
    run(QStringLiteral("insert into vendadet (numero,empresa,data,codigo,qtde,tipo,unidade,lote) values "
                       "('CP-00000001/24','LOJA','2024-01-05','LOTE',10,'2','UN','L1'), "
                       "('VN-00000003/24','LOJA','2024-03-01','LOTE',3,'1','UN','L1')"));
    // Lines of kind 0 take goods out and the line of kind 1 does not. With the square metres set
    // below, OS ends at -(3 x 2 + 1 x 5) = -11.
    document(QStringLiteral("os"), QStringLiteral("osdet"), QStringLiteral("OS-00000001/24"), QStringLiteral("0"),
             QStringLiteral("2024-03-01"), {QStringLiteral("'OS',3,'0','UN'"), QStringLiteral("'OS',1,'0','UN'"),
                                            QStringLiteral("'OS',7,'1','UN'")});
    // The rows are picked by quantity, so the three quantities of this order have to stay
    // different from each other.
    run(QStringLiteral("update osdet set metroquadrado=2 where qtde=3"));
    run(QStringLiteral("update osdet set metroquadrado=5 where qtde=1"));
    // Production: raw materials go out; an item comes in once produced.
    run(QStringLiteral("insert into matprima (numero,empresa,item,data,codigo,qtde,unidade) values "
                       "('PR-00000001/24','LOJA','1','2024-03-01','FARINHA',1.5,'UN')"));
    // The second item has no completion date and its 7 stay out, leaving PRODUZ at 5.
    run(QStringLiteral("insert into produtos (numero,empresa,item,data,codigo,qtde,unidade,tipo,dataconclusao) values "
                       "('PR-00000001/24','LOJA','1','2024-03-01','PRODUZ',5,'UN','Z','2024-03-02 10:00:00'), "
                       "('PR-00000001/24','LOJA','2','2024-03-01','PRODUZ',7,'UN','Z',null)"));

    // "CODE" or "CODE@COMPANY" and the balance expected.
    struct Case {
        const char* name;
        // Last date whose lines count. 9999-12-30 lets in every line seeded here, while 2024-02-01
        // keeps the January purchases and drops the March movements, so COMPRA stands at 10.
        const char* limit;
        // Empty for an ordinary count, or FISCAL. In that mode the raw material exit and the
        // service order count nothing, while the finished product still comes in.
        const char* mode;
        std::vector<std::pair<const char*, const char*>> balances;
    };
    const Case cases[] = {
        {"every line",
         "9999-12-30",
         "",
         {{"COMPRA", "7"}, {"CAIXA", "-12"}, {"OS", "-11"}, {"TIPOS", "-2"}, {"FISC", "-3"}, {"EB", "0"}, {"EB@DEPOSITO", "-4"},
          {"FARINHA", "-1,5"}, {"PRODUZ", "5"}, {"SERV", "0"}, {"LOTE", "7"}}},
        {"up to a date", "2024-02-01", "", {{"COMPRA", "10"}, {"CAIXA", "0"}, {"LOTE", "10"}, {"EB@DEPOSITO", "0"}}},
        {"fiscal documents only",
         "9999-12-30",
         "FISCAL",
         {{"FISC", "-2"}, {"COMPRA", "0"}, {"PRODUZ", "5"}, {"OS", "0"}, {"FARINHA", "0"}, {"EB@DEPOSITO", "-4"}}},
    };
    // The cases can follow one another on the same rows because a recount replaces the balance
    // instead of adding to the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(stock::internal::StockRecount(hub()).ContagemNova(QStringLiteral("estoque"), QLatin1String(c.limit), QString(), QLatin1String(c.mode)));
        // A code without "@" is looked up in LOJA; "EB@DEPOSITO" splits into the code EB and the
        // company DEPOSITO.
        for (const auto& [product, expected] : c.balances) {
            const QString p = QLatin1String(product);
            EXPECT_EQ(balance(p.section(QLatin1Char('@'), 0, 0),
                              p.contains(QLatin1Char('@')) ? p.section(QLatin1Char('@'), 1) : QStringLiteral("LOJA")),
                      QLatin1String(expected))
                << product;
        }
    }
    // Only the full recount rebuilds batches: it zeroes them first.
    EXPECT_EQ(value(QStringLiteral("select saldo from validade")), QStringLiteral("50"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from information_schema.tables where table_schema=database() and "
                                   "(table_name like 'saldom%' or table_name like 'tmp%')")),
              QStringLiteral("0"))
        << "work tables dropped";
}

// A report may recount a table of its own that has the register's columns. The counted balance
// goes to that table, and the register's row must come through unchanged.
TEST_F(StockRecount, ARecountOfACopyLeavesTheRegistersPricesAlone)
{
    product(QStringLiteral("P"));
    // The price has four decimals while the Decimais setting is 2, so rounding it on the register
    // would show as 8,67.
    run(QStringLiteral("update estoque set precovenda=8.6667 where codigo='P'"));
    // A run that stopped halfway may have left the copy behind, and creating it again would then
    // fail.
    run(QStringLiteral("drop table if exists estoquecopia"));
    run(QStringLiteral("create table estoquecopia select * from estoque where codigo='P'"));
    // The last argument narrows the recount to one product code. P has no movement lines, so the
    // copy goes from 999 to 0.
    ASSERT_TRUE(stock::internal::StockRecount(hub()).ContagemNova(QStringLiteral("estoquecopia"), QStringLiteral("9999-12-30"),
                                                                   QString(), QString(), QString(), QStringLiteral("P")));
    EXPECT_EQ(value(QStringLiteral("select precovenda+0 from estoque where codigo='P'")), QStringLiteral("8,6667"));
    EXPECT_EQ(value(QStringLiteral("select saldo+0 from estoquecopia")), QStringLiteral("0"));
    run(QStringLiteral("drop table estoquecopia"));
}

// A report recounting one company's copy counts what another company's
// line charged to it.
TEST_F(StockRecount, ACompanysCopyCountsTheExitsChargedToIt)
{
    product(QStringLiteral("FARINHA"), QStringLiteral("A"));
    product(QStringLiteral("FARINHA"), QStringLiteral("B"));
    // B sells the goods and A supplies them. Choosing lines by the selling company alone would
    // miss the second one and give 10 instead of 10 - 2 = 8. Neither line has a header, and both
    // still count.
    run(QStringLiteral("insert into vendadet (numero,empresa,data,codigo,qtde,tipo,unidade,empresabaixa) values "
                       "('CP-00000001/24','A','2024-01-05','FARINHA',10,'2','UN',''), "
                       "('VN-00000001/24','B','2024-01-06','FARINHA',2,'1','UN','A')"));
    run(QStringLiteral("drop table if exists estoquecopia"));
    run(QStringLiteral("create table estoquecopia select * from estoque where codigo='FARINHA' and empresa in ('A')"));
    // The fifth argument is an SQL condition that limits the recount to company A, the same one
    // used to fill the copy.
    ASSERT_TRUE(stock::internal::StockRecount(hub()).ContagemNova(QStringLiteral("estoquecopia"), QStringLiteral("9999-12-30"),
                                                                   QString(), QString(), QStringLiteral("empresa in ('A')"),
                                                                   QStringLiteral("FARINHA")));
    EXPECT_EQ(value(QStringLiteral("select saldo+0 from estoquecopia")), QStringLiteral("8"));
    run(QStringLiteral("drop table estoquecopia"));
}

// A movement table that cannot be read counts nothing, and the recount says
// so to its caller and to a report asking through the screen table.
TEST_F(StockRecount, ARecountThatCannotReadTheMovementsSaysSo)
{
    product(QStringLiteral("P"));
    document(QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("CP-00000001/24"), QStringLiteral("2"),
             QStringLiteral("2024-01-05"), {QStringLiteral("'P',10,'2','UN'")});
    run(QStringLiteral("drop table if exists estoquecopia"));
    run(QStringLiteral("create table estoquecopia select * from estoque"));
    // Puts dethst back for the tests that follow. As a destructor it also runs when an ASSERT
    // leaves the test early, which a plain cleanup at the end would not. The damaged table is
    // dropped first, so that RebuildTable makes it anew with its missing column.
    struct Rebuild {
        ~Rebuild()
        {
            run(QStringLiteral("drop table if exists estoquecopia"));
            run(QStringLiteral("drop table if exists dethst"));
            hub().schema().RebuildTable(QStringLiteral("dethst"), false);
        }
    } rebuild;
    // The recount is asked for below by its screen key, so the stock screens have to be registered
    // first.
    stock::registerScreens();
    // Asks the way a report does, through the screen table, where the outcome comes back as text:
    // "1" when the balances were counted and empty when they were not. Starting from "?" shows an
    // answer that was never written.
    const auto ask = [] {
        QString answer = QStringLiteral("?");
        shell::Screens::open({.hub = hub(),
                              .key = stock::screens::ContagemNova,
                              .args = {QStringLiteral("estoquecopia"), QStringLiteral("9999-12-30"), QStringLiteral("('2')")},
                              .answer = &answer});
        return answer;
    };
    // With dethst still whole the same request succeeds, which ties the later refusals to the lost
    // column.
    EXPECT_EQ(ask(), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("select saldo+0 from estoquecopia")), QStringLiteral("10"));

    // The history's lines have lost their kind.
    run(QStringLiteral("update estoquecopia set saldo=999"));
    run(QStringLiteral("alter table dethst drop column tipo"));
    run(QStringLiteral("insert into dethst (numero,empresa,codigo,qtde) values ('VN-00000001/23','LOJA','P',3)"));
    // Asking for kind 2 alone makes the recount choose lines by tipo, which the history no longer
    // has.
    EXPECT_FALSE(stock::internal::StockRecount(hub()).ContagemNova(QStringLiteral("estoquecopia"), QStringLiteral("9999-12-30"),
                                                                   QStringLiteral("('2')")));
    EXPECT_EQ(ask(), QString());
    EXPECT_EQ(value(QStringLiteral("select saldo+0 from estoquecopia")), QStringLiteral("999")) << "nothing written";
    // Every kind asked for: the history copies whole, but its lines cannot
    // be summed; the purchase alone must not be written as the balance.
    EXPECT_FALSE(stock::internal::StockRecount(hub()).ContagemNova(QStringLiteral("estoquecopia"), QStringLiteral("9999-12-30"),
                                                                   QString()));
    EXPECT_EQ(value(QStringLiteral("select saldo+0 from estoquecopia")), QStringLiteral("999")) << "a failed sum writes nothing";
}

// The full recount whose balances could not be counted says so instead of
// its success, and leaves the balances as they were.
TEST_F(StockRecount, AFullRecountWhoseBalancesFailedIsNotToldAsDone)
{
    product(QStringLiteral("P"));
    document(QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("CP-00000001/24"), QStringLiteral("2"),
             QStringLiteral("2024-01-05"), {QStringLiteral("'P',10,'2','UN'")});
    run(QStringLiteral("update estoque set saldo=999"));
    // The server refuses the balances' write.
    run(QStringLiteral("create trigger recusa_saldo before update on estoque for each row begin if not (new.saldo<=>old.saldo) "
                       "then signal sqlstate '45000' set message_text='saldo recusado'; end if; end"));
    // Left in place, the trigger would make the recounts of later tests fail. The destructor
    // removes it even when an ASSERT ends this test early.
    struct Drop {
        ~Drop() { run(QStringLiteral("drop trigger if exists recusa_saldo")); }
    } drop;
    ui::MessageBoxScript::clear();
    EXPECT_FALSE(stock::internal::StockRecount(hub()).ContagemEstoque());
    ASSERT_FALSE(boxTexts().isEmpty());
    // The last box is the one that tells the outcome. The purchase would have given 10, so the 999
    // checked next shows that no balance was written.
    EXPECT_TRUE(boxTexts().last().contains(QStringLiteral("os Saldos do Estoque não foram recontados"))) << qPrintable(boxTexts().last());
    EXPECT_EQ(balance(QStringLiteral("P")), QStringLiteral("999"));
}

TEST_F(StockRecount, OneRecountAtATimeInTheNetwork)
{
    product(QStringLiteral("P"));
    // Another workstation's recount holds the lock.
    db::Connection other;
    other.port = testServerPort();
    other.host = QStringLiteral("127.0.0.1");
    other.database = base();
    ASSERT_TRUE(other.connect());
    db::Query lock(&other);
    // The name must be the one the recount asks for. It starts with the database name because
    // named locks span the whole server, and another database's recount should not block this one.
    // A wait of 0 seconds returns at once, with 1 when the lock was obtained.
    ASSERT_TRUE(lock.open(QStringLiteral("select get_lock(concat(database(),'.contagem'),0)")));
    ASSERT_EQ(lock.field(0).asInteger(), 1);

    // Both ways in must respect the lock, the plain balance recount and the full one.
    for (auto recount : {std::function<bool()>([] { return stock::internal::StockRecount(hub()).ContagemNova(QStringLiteral("estoque"), QStringLiteral("9999-12-30")); }),
                         std::function<bool()>([] { return stock::internal::StockRecount(hub()).ContagemEstoque(); })}) {
        ui::MessageBoxScript::clear();
        EXPECT_FALSE(recount());
        EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("ana, já existe uma Contagem de Estoque em andamento em outro computador "
                                                         "da rede. Aguarde o término dela e tente novamente !!!")});
        EXPECT_EQ(balance(QStringLiteral("P")), QStringLiteral("999")) << "nothing touched";
    }
    // A report recounting its own copy of the register rows runs meanwhile.
    run(QStringLiteral("drop table if exists estoquecopia"));
    run(QStringLiteral("create table estoquecopia select * from estoque where codigo='P'"));
    ui::MessageBoxScript::clear();
    // The copy belongs to the one who made it, so it needs no turn: this recount succeeds while
    // the other connection still holds the lock.
    EXPECT_TRUE(stock::internal::StockRecount(hub()).ContagemNova(QStringLiteral("estoquecopia"), QStringLiteral("9999-12-30"),
                                                                  QString(), QString(), QString(), QStringLiteral("P")));
    EXPECT_TRUE(boxTexts().isEmpty()) << qPrintable(boxTexts().join(QLatin1Char('\n')));
    EXPECT_EQ(value(QStringLiteral("select saldo+0 from estoquecopia")), QStringLiteral("0"));
    EXPECT_EQ(balance(QStringLiteral("P")), QStringLiteral("999")) << "the register is left alone";
    run(QStringLiteral("drop table estoquecopia"));
    // Until this release the register cannot be recounted, so the last check has to come after it.
    ASSERT_TRUE(lock.open(QStringLiteral("select release_lock(concat(database(),'.contagem'))")));
    // Free again: the offline till's recount, as the hub starts it by name.
    stock::registerScreens();
    shell::Screens::standInsShown().clear();
    // No answer is asked for here; the balance going from 999 to 0 shows that the recount ran. An
    // empty standInsShown means that a registered screen took the call.
    shell::Screens::open(hub(), stock::screens::ContagemNova, {QStringLiteral("estoque"), QStringLiteral("9999-12-30")});
    EXPECT_TRUE(shell::Screens::standInsShown().isEmpty());
    EXPECT_EQ(balance(QStringLiteral("P")), QStringLiteral("0")) << qPrintable(boxTexts().join(QLatin1Char('\n')));
}

TEST_F(StockRecount, FullRecountRepairsAndRecounts)
{
    product(QStringLiteral("SER"));
    product(QStringLiteral("P"));
    // The grupo and extra3 tables are empty at this point, so the names checked at the end can
    // only come from the recount filling them from the products.
    run(QStringLiteral("update estoque set grupo='BEBIDAS',estoqueextra3='AZUL'"));
    run(QStringLiteral("insert into vendedor (nome,tipo) values ('JOSE','CHEF D''OEUVRE'), ('MARIA','GERENTE')"));
    run(QStringLiteral("insert into validade (empresa,codigo,lote,saldo) values ('LOJA','P','L1',99)"));

    // Two serials bought; S1 sold; S2 sold and given back.
    document(QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("CP-00000001/24"), QStringLiteral("2"),
             QStringLiteral("2024-01-05"), {QStringLiteral("'SER',2,'2','UN'")});
    run(QStringLiteral("insert into vendadet (numero,empresa,codigo,qtde,tipo,unidade,lote) values "
                       "('CP-00000001/24','LOJA','P',10,'2','UN','L1')"));
    run(QStringLiteral("insert into seriecp (empresa,numero,codigo,codigobarra) values "
                       "('LOJA','CP-00000001/24','SER','S1'), ('LOJA','CP-00000001/24','SER','S2')"));
    document(QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("VN-00000001/24"), QStringLiteral("1"),
             QStringLiteral("2024-02-01"), {});
    // A serial number travels in codigofornecedor. S1 and S2 leave on separate lines, P leaves
    // with 3 from batch L1, and the line of kind R must not move stock.
    run(QStringLiteral("insert into vendadet (numero,empresa,codigo,qtde,tipo,unidade,codigofornecedor,lote) values "
                       "('VN-00000001/24','LOJA','SER',1,'1','UN','S1',null), ('VN-00000001/24','LOJA','SER',1,'1','UN','S2',null), "
                       "('VN-00000001/24','LOJA','P',3,'1','UN','','L1'), ('VN-00000001/24','LOJA','P',1,'R','UN','',null)"));
    // Just S1 is recorded as sold, since S2 came back. Serials bought less serials sold leaves S2
    // in the rebuilt serie table.
    run(QStringLiteral("insert into serievn (empresa,numero,codigo,codigobarra) values ('LOJA','VN-00000001/24','SER','S1')"));
    // A return numbered as a sale keeps its kind, as its header has it.
    document(QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("VN-00000002/24"), QStringLiteral("7"),
             QStringLiteral("2024-02-02"), {});
    // The kind 7 line brings its unit back in: SER ends at 2 - 1 - 1 + 1 = 1. Taking the kind from
    // the VN number would make it a sale and give -1.
    run(QStringLiteral("insert into vendadet (numero,empresa,codigo,qtde,tipo,unidade,codigofornecedor) values "
                       "('VN-00000002/24','LOJA','SER',1,'7','UN','S2')"));
    // A line whose document is gone.
    run(QStringLiteral("insert into vendadet (numero,empresa,codigo,qtde,tipo,unidade,precovenda) values "
                       "('VN-00000009/24','LOJA','P',4,'1','UN',1234.5)"));

    // Differs from the 2 given in SetUp, so a recount that changed the setting and did not put it
    // back would be noticed.
    hub().setSetting(QStringLiteral("Decimais"), QStringLiteral("3"));
    ASSERT_TRUE(stock::internal::StockRecount(hub()).ContagemEstoque());
    EXPECT_EQ(hub().setting(QStringLiteral("Decimais")), QStringLiteral("3")) << "restored";

    EXPECT_EQ(rows(QStringLiteral("select numero,tipo from vendadet where codigo='SER' or tipo='R' order by recno")),
              (QStringList{QStringLiteral("CP-00000001/24|2"), QStringLiteral("VN-00000001/24|1"),
                           QStringLiteral("VN-00000001/24|1"), QStringLiteral("VN-00000001/24|R"),
                           QStringLiteral("VN-00000002/24|7")}));
    EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet where numero='VN-00000009/24'")), QStringLiteral("0"));
    // The log entry keeps what is needed to find the lost line again: product, company, document,
    // quantity and unit price, with 1234.5 written as 1.234,500000.
    EXPECT_EQ(audit(QStringLiteral("Fragmento")),
              QStringList{QStringLiteral("Cod:P  Empresa:LOJA   Numero:VN-00000009/24  Qtde:4  Valor Unitario:1.234,500000")});
    ASSERT_FALSE(boxTexts().isEmpty());
    // Only the beginning is compared, because the message ends with the time the recount took.
    EXPECT_TRUE(boxTexts().last().startsWith(QStringLiteral(
        "ana, Foram Detectados Registros perdidos em seus arquivos, estes registros foram colocados no arquivo de Log, Qtde=1 "
        "!!! Duração da Contagem = ")))
        << qPrintable(boxTexts().last());

    EXPECT_EQ(rows(QStringLiteral("select codigobarra from serie")), QStringList{QStringLiteral("S2")});
    EXPECT_EQ(balance(QStringLiteral("SER")), QStringLiteral("1"));
    EXPECT_EQ(balance(QStringLiteral("P")), QStringLiteral("7"));
    // The batch started at 99 and now holds 10 - 3 = 7. Unlike ContagemNova, the full recount
    // rebuilds it.
    EXPECT_EQ(value(QStringLiteral("select saldo from validade")), QStringLiteral("7"));
    EXPECT_EQ(rows(QStringLiteral("select descricao from grupo where descricao='BEBIDAS'")).size(), 1);
    EXPECT_EQ(rows(QStringLiteral("select descricao from extra3 where descricao='AZUL'")).size(), 1);
    EXPECT_EQ(rows(QStringLiteral("select descricao from funcao where descricao like 'CHEF%' or descricao='GERENTE'")),
              QStringList{QStringLiteral("GERENTE")});

    // A second run finds nothing lost and changes no balance.
    ui::MessageBoxScript::clear();
    // The lost line is gone and the balances already match, so this run must report plain success.
    // Counting on top of the earlier result would show here as 14.
    ASSERT_TRUE(stock::internal::StockRecount(hub()).ContagemEstoque());
    EXPECT_TRUE(boxTexts().last().startsWith(QStringLiteral("ana, Contagem Concluída com Sucesso !!! Duração da Contagem = ")));
    EXPECT_EQ(balance(QStringLiteral("P")), QStringLiteral("7"));
    EXPECT_EQ(value(QStringLiteral("select saldo from validade")), QStringLiteral("7"));

    // Before anybody logs in, the message greets nobody.
    ui::MessageBoxScript::clear();
    shell::cfg::setText(hub().settings, shell::cfg::ApelidoUsuario, QString());
    ASSERT_TRUE(stock::internal::StockRecount(hub()).ContagemEstoque());
    EXPECT_TRUE(boxTexts().last().startsWith(QStringLiteral("Contagem Concluída com Sucesso !!! Duração da Contagem = ")))
        << qPrintable(boxTexts().last());
}

// A batch moves as its product does: a box sold takes twelve units off its
// batch, and a service order's line takes its batch's goods as well.
TEST_F(StockRecount, BatchesCountInTheProductsUnitLikeTheirProduct)
{
    product(QStringLiteral("P"));
    run(QStringLiteral("insert into validade (empresa,codigo,lote,saldo) values ('LOJA','P','L1',99)"));
    // Both balances come to 24 - 12 - 2 = 10. Taking the box as one unit would give 21, and
    // leaving out the service order would give 12.
    document(QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("CP-00000001/24"), QStringLiteral("2"),
             QStringLiteral("2024-01-05"), {QStringLiteral("'P',24,'2','UN'")});
    document(QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("VN-00000001/24"), QStringLiteral("1"),
             QStringLiteral("2024-02-01"), {QStringLiteral("'P',1,'1','CX'")});
    document(QStringLiteral("os"), QStringLiteral("osdet"), QStringLiteral("OS-00000001/24"), QStringLiteral("0"),
             QStringLiteral("2024-02-02"), {QStringLiteral("'P',2,'0','UN'")});
    // Puts the purchase and the sale in the batch at once, as document has no column for it.
    run(QStringLiteral("update vendadet set lote='L1'"));
    run(QStringLiteral("update osdet set lote='L1'"));

    ASSERT_TRUE(stock::internal::StockRecount(hub()).ContagemEstoque());
    EXPECT_EQ(balance(QStringLiteral("P")), QStringLiteral("10"));
    EXPECT_EQ(value(QStringLiteral("select saldo from validade")), QStringLiteral("10"));
}

} // namespace

// Tills go on selling while the balances are rebuilt: every sale moves its
// product's balance once, whether it was posted before the recount read the
// movements or after.
TEST_F(StockRecount, SalesPostedDuringTheRecountCountOnce)
{
    constexpr int products = 2000;
    QStringList stock;
    QStringList lines;
    for (int i = 0; i < products; ++i) {
        const QString code = QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'));
        stock << QStringLiteral("('LOJA','%1','UN',0,'Produto')").arg(code);
        lines << QStringLiteral("('CP-00000001/24','LOJA','2024-01-05','%1',100,'2','UN')").arg(code);
    }
    run(QStringLiteral("insert into estoque (empresa,codigo,unidade,saldo,tipoproduto) values ") + stock.join(QLatin1Char(',')));
    run(QStringLiteral("insert into venda (numero,empresa,tipo,data) values ('CP-00000001/24','LOJA','2','2024-01-05')"));
    run(QStringLiteral("insert into vendadet (numero,empresa,data,codigo,qtde,tipo,unidade) values ") + lines.join(QLatin1Char(',')));
    // Matches the purchase of 100 of each product, so register and movements agree before the
    // first sale.
    run(QStringLiteral("update estoque set saldo=100"));

    // A till of its own: header, then line, then the balance, in one
    // transaction each.
    db::Connection till(QStringLiteral("Caixa"));
    till.host = hub().ZivaraRede.host;
    till.port = hub().ZivaraRede.port;
    till.user = hub().ZivaraRede.user;
    till.password = hub().ZivaraRede.password;
    till.database = hub().ZivaraRede.database;
    ASSERT_TRUE(till.connect()) << qPrintable(till.lastErrorText());
    int sold = 0;
    // Posts up to the given number of sales and never passes 50 in total, however often the
    // caption changes. A failed ASSERT leaves just this lambda, without counting the sale, and the
    // check of sold after the recount then stops the test.
    auto sell = [&](int count) {
        for (int n = 0; n < count && sold < 50; ++n, ++sold) {
            const QString number = QStringLiteral("VN-%1/24").arg(sold + 1, 8, 10, QLatin1Char('0'));
            // Spreads the sales over P0000 to P0006. As 37 leaves 2 when divided by 7, P0000 comes
            // up whenever sold is a multiple of 7: 0, 7, and so on to 49, eight times.
            const QString code = QStringLiteral("P%1").arg((sold * 37) % 7, 4, 10, QLatin1Char('0'));
            for (const QString& sql :
                 {QStringLiteral("start transaction"),
                  QStringLiteral("insert into venda (numero,empresa,tipo,data) values ('%1','LOJA','1','2024-03-10')").arg(number),
                  QStringLiteral("insert into vendadet (numero,empresa,data,codigo,qtde,tipo,unidade) values "
                                 "('%1','LOJA','2024-03-10','%2',1,'1','UN')")
                      .arg(number, code),
                  QStringLiteral("update estoque set saldo=saldo-1 where codigo='%1' and empresa='LOJA'").arg(code),
                  QStringLiteral("commit")})
                ASSERT_TRUE(till.execute(sql).ok) << qPrintable(sql) << ": " << qPrintable(till.lastErrorText());
        }
    };
    // The sales go in at the recount's steps: as it starts, and between its
    // reading of the movements and its writing of the balances.
    const auto connection = QObject::connect(&hub().hubWindow(), &QWidget::windowTitleChanged, [&](const QString& title) {
        // Runs inside the recount's own call, at the moment it sets the caption. If the recount
        // held locks on these rows at that point, the till would wait for a recount that cannot go
        // on. Qt signals a title only when it changes, which is why SetUp clears it.
        if (title.startsWith(QLatin1String("Contando Estoque")))
            sell(25);
    });
    // The result is kept and checked after the disconnect, because an ASSERT here would return
    // with the handler still attached to locals that no longer exist.
    const bool done = stock::internal::StockRecount(hub()).ContagemNova(QStringLiteral("estoque"), QStringLiteral("9999-12-30"));
    QObject::disconnect(connection);
    ASSERT_TRUE(done);
    // Each matching caption sells 25, so reaching 50 proves that sales went in at two steps of the
    // recount or more.
    ASSERT_EQ(sold, 50);

    EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet where tipo='1'")), QStringLiteral("50"));
    // Lists the products whose balance differs from purchases less sales. A sale counted twice or
    // lost would leave a difference of 1, far above the tolerance; the left join also keeps
    // products without lines, compared with 0.
    EXPECT_EQ(rows(QStringLiteral("select e.codigo,e.saldo,coalesce(m.saldo,0) from estoque e left join "
                                  "(select codigo,sum(if(tipo='2',qtde,-qtde)) as saldo from vendadet group by codigo) m "
                                  "on m.codigo=e.codigo where abs(e.saldo-coalesce(m.saldo,0))>0.0001")),
              QStringList())
        << "every balance equals its movements";
    // 100 bought less the eight sales that fell on this product.
    EXPECT_EQ(balance(QStringLiteral("P0000")), QStringLiteral("92"));
}
