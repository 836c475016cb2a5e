// Posting an item line: the checks and computed columns before the row is
// written, the stock, batch, serial and cost it moves in the same
// transaction, and the document total afterwards.
#include "movement_fixture.h"
#include "platform/db/crashpoint.h"
#include "spawnself.h"
#include "statementlog.h"
#include "shell/hub/auditlog.h"
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <QCoreApplication>
#include <cstring>

namespace movement_test {

using stock::Kind;

class ItemPost : public MovementTest {
protected:
    void SetUp() override
    {
        MovementTest::SetUp();
        exec(QStringLiteral("delete from ") + hub().auditLog().auditTableName());
        customer(QStringLiteral("CLI"));
        exec(QStringLiteral("insert into fornec (Fantasia) values ('FOR')"));
        hub().setSetting(QStringLiteral("DataDisplay"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        // Documents of no company are posted too.
        view.hide(venda(), QStringLiteral("EMPRESA"));
    }
    void TearDown() override
    {
        db::setStepHook({});
        exec(QStringLiteral("drop trigger if exists estoque_falha"));
        exec(QStringLiteral("drop trigger if exists linha_falha"));
        exec(QStringLiteral("drop trigger if exists medio_conta"));
        MovementTest::TearDown();
    }
    // A document of the kind for `party`, else CLI (FOR on supplier kinds), posted.
    void document(Kind kind, const QString& number = QStringLiteral("VN1"), const QString& company = QStringLiteral("LOJA"),
                  const QString& party = {})
    {
        newHeader(kind, number);
        venda().fieldByName(QStringLiteral("CLIENTE"))
            .setAsString(!party.isEmpty() ? party : stock::isCustomerKind(kind) ? QStringLiteral("CLI") : QStringLiteral("FOR"));
        venda().fieldByName(QStringLiteral("EMPRESA")).setAsString(company);
        venda().fieldByName(QStringLiteral("TIPO")).setAsString(stock::kindCode(kind));
        venda().fieldByName(QStringLiteral("DATA")).setAsDate(QDate::currentDate());
        newLine();
    }
    // The line filled as the entry rules leave it: product, unit, quantity
    // and price (and more "FIELD=text" values).
    void fill(const QString& code, double qtde, double price, const QString& unit = QStringLiteral("UN"), const QStringList& more = {})
    {
        db::Query& d = items();
        d.fieldByName(QStringLiteral("CODIGO")).setAsString(code);
        d.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("PRODUTO ") + code);
        d.fieldByName(QStringLiteral("UNIDADE")).setAsString(unit);
        d.fieldByName(QStringLiteral("QTDE")).setAsFloat(qtde);
        d.fieldByName(QStringLiteral("PRECOVENDA")).setAsFloat(price);
        d.fieldByName(QStringLiteral("TOTAL")).setAsFloat(qtde * price);
        for (const QString& m : more)
            d.fieldByName(m.section(QLatin1Char('='), 0, 0)).setAsString(m.section(QLatin1Char('='), 1));
    }
    bool post() { return runs([&] { items().post(); }); }
    // The line posted while another workstation writes `meantime` after its
    // checks (none when null); `locks` counts its reads of the product for
    // update.
    bool postWhile(const char* meantime, int& locks)
    {
        db::Connection other;
        bool ready = false;
        [&] { ASSERT_NO_FATAL_FAILURE(meanwhile(other, meantime)); ready = true; }();
        if (!ready)
            return false;
        locks = 0;
        db::Connection::setStatementObserver([&](const db::Connection&, const QString& sql) {
            locks += sql.startsWith(QLatin1String("select")) && sql.contains(QLatin1String("for update"));
        });
        const bool posted = post();
        db::Connection::setStatementObserver({});
        db::setStepHook({});
        return posted;
    }
    // The posted line edited to a new quantity and posted again.
    bool requantify(double qtde)
    {
        items().edit();
        items().fieldByName(QStringLiteral("QTDE")).setAsFloat(qtde);
        return post();
    }
    QString balance(const QString& code, const QString& company = QStringLiteral("LOJA"))
    {
        return value(QStringLiteral("select saldo+0 from estoque where codigo=") + db::quote(code) + QStringLiteral(" and empresa=")
                     + db::quote(company));
    }
    // A session of its own on the test database, as another workstation has.
    static bool connectOther(db::Connection& other) { return testing_support::connectLike(other, hub().ZivaraRede); }
    // `sql` (none: nothing) run by another workstation once the line's
    // checks have read and before its write begins.
    static void meanwhile(db::Connection& other, const char* sql)
    {
        ASSERT_TRUE(connectOther(other));
        db::setStepHook([&other, sql](const char* step) {
            if (sql && std::strcmp(step, "movimento.inicio") == 0)
                other.execute(QLatin1String(sql));
        });
    }
    QString header(const char* column)
    {
        return value(QStringLiteral("select ") + QLatin1String(column) + QStringLiteral("+0 from venda where numero=")
                     + db::quote(field(venda(), "NUMERO")));
    }
};

TEST_F(ItemPost, StockMovesByTheChangeOfQuantityTheWayTheKindGoes)
{
    product(QStringLiteral("P"), 50, 10);
    product(QStringLiteral("S"), 0, 30, {QStringLiteral("TipoProduto='Serviço'")});

    // A sale: 3, then 5, then back to 3.
    document(Kind::Venda);
    fill(QStringLiteral("P"), 3, 10);
    ASSERT_TRUE(post()) << qPrintable(lastMessage());
    EXPECT_EQ(balance(QStringLiteral("P")), QStringLiteral("47"));
    ASSERT_TRUE(requantify(5)) << qPrintable(lastMessage());
    EXPECT_EQ(balance(QStringLiteral("P")), QStringLiteral("45"));
    ASSERT_TRUE(requantify(3));
    EXPECT_EQ(balance(QStringLiteral("P")), QStringLiteral("47"));
    EXPECT_EQ(header("TOTAL"), QStringLiteral("30"));
    EXPECT_EQ(view.status[0], QStringLiteral("Gravado"));
    EXPECT_EQ(view.title, QStringLiteral("Movimento (Qtde Itens=1)"));

    // Two boxes of twelve bought, then three.
    document(Kind::Compra, QStringLiteral("CP1"));
    fill(QStringLiteral("P"), 2, 60, QStringLiteral("CX"));
    ASSERT_TRUE(post()) << qPrintable(lastMessage());
    EXPECT_EQ(balance(QStringLiteral("P")), QStringLiteral("71"));
    ASSERT_TRUE(requantify(3));
    EXPECT_EQ(balance(QStringLiteral("P")), QStringLiteral("83"));

    // A quote and a service move nothing, but count in the total.
    document(Kind::Orcamento, QStringLiteral("OR1"));
    fill(QStringLiteral("P"), 4, 10);
    ASSERT_TRUE(post());
    document(Kind::Venda, QStringLiteral("VN2"));
    fill(QStringLiteral("S"), 1, 30);
    ASSERT_TRUE(post());
    items().append();
    fill(QStringLiteral("P"), 1, 10);
    ASSERT_TRUE(post());
    EXPECT_EQ(balance(QStringLiteral("P")), QStringLiteral("82"));
    EXPECT_EQ(balance(QStringLiteral("S")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select total+0 from venda where numero='OR1'")), QStringLiteral("40"));
    EXPECT_EQ(header("TOTAL"), QStringLiteral("40"));

    // A line of no company moves the stock of the company it is taken from.
    product(QStringLiteral("P"), 20, 10, {QStringLiteral("Empresa='FILIAL'")});
    document(Kind::Venda, QStringLiteral("VN3"), QString());
    fill(QStringLiteral("P"), 2, 10, QStringLiteral("UN"), {QStringLiteral("EMPRESABAIXA=FILIAL")});
    ASSERT_TRUE(post()) << qPrintable(lastMessage());
    EXPECT_EQ(balance(QStringLiteral("P"), QStringLiteral("FILIAL")), QStringLiteral("18"));
    EXPECT_EQ(balance(QStringLiteral("P")), QStringLiteral("82"));
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join(u'\n'));
}

// A consignment's line never falls below what all its returns brought back
// of it, however many the consignment names.
TEST_F(ItemPost, AConsignmentLineKeepsWhatEveryReturnBroughtBack)
{
    product(QStringLiteral("P"), 50, 10);
    document(Kind::VendaConsignada, QStringLiteral("VC1"));
    fill(QStringLiteral("P"), 5, 10);
    ASSERT_TRUE(post()) << qPrintable(lastMessage());
    const QString recno = field(items(), "RECNO");
    for (const auto& [number, qtde] : {std::pair{"CD1", 2}, std::pair{"CD2", 1}})
        exec(QStringLiteral("insert into vendadet (Numero,Empresa,Codigo,Qtde,ClassificacaoFiscal,Tipo) values ('%1','LOJA','P',%2,%3,%4)")
                 .arg(QLatin1String(number)).arg(qtde).arg(db::quote(recno), db::quote(stock::kindCode(Kind::DevolucaoConsignada))));
    exec(QStringLiteral("update venda set destinatario='[CD1][CD2]' where numero='VC1'"));
    ASSERT_TRUE(venda().open(QStringLiteral("select * from venda where numero='VC1'")));
    EXPECT_FALSE(requantify(2));
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO quantidade [2] não pode ser menor que o devolvido [3] !!!"));
    items().cancel();
    EXPECT_TRUE(requantify(3)) << qPrintable(lastMessage());
    EXPECT_EQ(balance(QStringLiteral("P")), QStringLiteral("47"));
}

TEST_F(ItemPost, ALineIsRefusedOrCompletedBeforeItIsWritten)
{
    product(QStringLiteral("P"), 50, 10, {QStringLiteral("PrecoMinimo=9")});
    product(QStringLiteral("Q"), 50, 10);
    document(Kind::Venda);

    // Quantity, price floor and unit, each refused with the line kept in edit.
    const struct {
        double qtde;
        const char* unit;
        double total;
        const char* message;
    } refused[] = {
        {0, "UN", 0, "Quantidade do Produto tem que ser Maior ou Igual a 1 !!!"},
        {-1, "UN", 0, "Quantidade do Produto tem que ser Maior ou Igual a 1 !!!"},
        {1, "KG", 10, "JOAO, a Unidade [KG] não está Cadastrada na Tabela de Unidades: cadastre-a em Estoque Tabelas › Unidade, "
                      "com a sua Relação e a Unidade do produto que ela contém !!!"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message);
        fill(QStringLiteral("Q"), c.qtde, 10, QLatin1String(c.unit));
        EXPECT_FALSE(post());
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(items().state(), db::DatasetState::Insert);
    }
    // 26,00 for three is 8,6667 a unit, below the minimum of 9,00.
    fill(QStringLiteral("P"), 3, 8.6667);
    EXPECT_FALSE(post());
    EXPECT_EQ(lastMessage(), QStringLiteral("O Valor unitário do Produto [8,6667] está menor que o mínimo definido no Cadastro "
                                            "de Estoque que é [9,00] !!!"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet")), QStringLiteral("0"));
    EXPECT_EQ(balance(QStringLiteral("P")), QStringLiteral("50"));

    // Half a unit passes; 3 x 10,00 at 10 % off and 5 % on is 28,50.
    fill(QStringLiteral("Q"), 0.5, 10);
    ASSERT_TRUE(post()) << qPrintable(lastMessage());
    EXPECT_EQ(balance(QStringLiteral("Q")), QStringLiteral("49,5"));
    items().append();
    fill(QStringLiteral("Q"), 3, 10, QStringLiteral("UN"), {QStringLiteral("DESCONTO=10"), QStringLiteral("ACRESCIMO=5")});
    ASSERT_TRUE(post());
    EXPECT_EQ(field(items(), "TOTAL"), QStringLiteral("28,5"));
    EXPECT_EQ(field(items(), "VLDESCONTO"), QStringLiteral("1"));
    EXPECT_EQ(field(items(), "VLACRESCIMO"), QStringLiteral("0,5"));
    EXPECT_EQ(field(items(), "EMPRESA"), QStringLiteral("LOJA"));
    EXPECT_EQ(header("TOTAL"), QStringLiteral("33,5"));

    // A discount amount gives the rate.
    items().append();
    fill(QStringLiteral("Q"), 1, 10, QStringLiteral("UN"), {QStringLiteral("VLDESCONTO=1,5")});
    ASSERT_TRUE(post());
    EXPECT_EQ(field(items(), "DESCONTO"), QStringLiteral("15"));

    // A typed code is not changed on a posted line: the change is undone.
    items().edit();
    items().fieldByName(QStringLiteral("CODIGO")).setAsString(QStringLiteral("P"));
    EXPECT_FALSE(post());
    EXPECT_EQ(lastMessage(), QStringLiteral("Não é Permitido alterar um Código Digitado !!! Exclua o Registro e inclua Outro."));
    EXPECT_EQ(items().state(), db::DatasetState::Browse);
    EXPECT_EQ(field(items(), "CODIGO"), QStringLiteral("Q"));

    // A purchase keeps the total typed.
    document(Kind::Compra, QStringLiteral("CP1"));
    fill(QStringLiteral("Q"), 2, 10);
    items().fieldByName(QStringLiteral("TOTAL")).setAsFloat(19.9);
    ASSERT_TRUE(post());
    EXPECT_EQ(value(QStringLiteral("select total+0 from vendadet where numero='CP1'")), QStringLiteral("19,9"));
}

// A line takes of its product the long description a note by the barcode
// asks for, and the product's own commission when the line has a seller: on
// a sale and on a purchase alike, whose checks read the product apart.
TEST_F(ItemPost, ALineTakesItsProductsDescriptionAndCommissionWhereAsked)
{
    exec(QStringLiteral("insert into vendedor (Nome) values ('ANA')"));
    product(QStringLiteral("C"), 50, 10, {QStringLiteral("Detalhada='LONGA C'"), QStringLiteral("ComissaoValorProduto=2")});
    hub().ListaConfigRede << QStringLiteral("notafiscalcodigobarra");
    const struct {
        Kind kind;
        const char* number;
        const char* seller;
        const char* commission;  // 3 units at 2,00 each
    } cases[] = {
        {Kind::Venda, "VN1", "ANA", "6"},
        {Kind::Venda, "VN2", "", "0"},
        {Kind::Compra, "CP1", "ANA", "6"},
        {Kind::Compra, "CP2", "", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        document(c.kind, QLatin1String(c.number));
        fill(QStringLiteral("C"), 3, 10, QStringLiteral("UN"),
             {QStringLiteral("CODIGOFORNECEDOR=FC"), QStringLiteral("VENDEDOR=") + QLatin1String(c.seller)});
        ASSERT_TRUE(post()) << qPrintable(lastMessage());
        const QString where = QStringLiteral(" from vendadet where numero=") + db::quote(QLatin1String(c.number));
        EXPECT_EQ(value(QStringLiteral("select detalhada") + where), QStringLiteral("LONGA C (FC)"));
        EXPECT_EQ(value(QStringLiteral("select coalesce(vlcomissao,0)+0") + where), QLatin1String(c.commission));
    }
}

TEST_F(ItemPost, APurchaseLineMovesTheCostsAgainstTheBalanceItBrings)
{
    hub().ListaConfigRede << QStringLiteral("customudavalor") << QStringLiteral("metodocalculocustomedio");
    product(QStringLiteral("M"), 6, 10, {QStringLiteral("PrecoCusto=5"), QStringLiteral("CustoMedio=5")});
    document(Kind::Compra, QStringLiteral("CP1"));
    fill(QStringLiteral("M"), 4, 6.5);
    ASSERT_TRUE(post()) << qPrintable(lastMessage());
    EXPECT_EQ(value(QStringLiteral("select concat(cast(saldo as double),'|',cast(customedio as double),'|',cast(precocusto as double)) "
                             "from estoque where codigo='M'")),
              QStringLiteral("10|5.6|6.5"));
    // The same write dates the product by the purchase.
    EXPECT_EQ(value(QStringLiteral("select e.validade=v.data from estoque e join venda v on v.numero='CP1' where e.codigo='M'")),
              QStringLiteral("1"));

    // Freight spread by the goods' value: 20,00 + 20,00 x 10,00 / 100,00;
    // bought by the box of twelve, a twelfth of that.
    hub().ListaConfigRede.removeAll(QStringLiteral("metodocalculocustomedio"));
    const struct {
        const char* code;
        const char* unit;
        const char* cost;
        const char* balance;
    } cases[] = {{"F", "UN", "22", "5"}, {"B", "CX", "1,8333", "60"}};
    int n = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        product(QLatin1String(c.code), 0, 30);
        document(Kind::Compra, QStringLiteral("CP") + QString::number(++n));
        venda().edit();
        venda().fieldByName(QStringLiteral("FRETE")).setAsFloat(10);
        venda().post();
        fill(QLatin1String(c.code), 5, 20, QLatin1String(c.unit));
        ASSERT_TRUE(post()) << qPrintable(lastMessage());
        EXPECT_EQ(value(QStringLiteral("select round(precocusto,4) from estoque where codigo=") + db::quote(QLatin1String(c.code))),
                  QLatin1String(c.cost));
        EXPECT_EQ(balance(QLatin1String(c.code)), QLatin1String(c.balance));
    }
}

TEST_F(ItemPost, ATitleConsignedToAVideoRentalCostsItsPriceLessTheMargin)
{
    hub().setSetting(QStringLiteral("NomeModulo"), QStringLiteral("CINELAR"));
    hub().ListaConfigRede << QStringLiteral("customudavalor") << QStringLiteral("compramudavalor");
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString yesterday = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
    // Price 10,00 at 35 % margin: 6,50. The cost it had becomes the
    // previous one once a day, unless it already stood at 6,50 with a
    // previous cost kept.
    const auto on = [](const QString& date) { return QStringLiteral("Atualizado='") + date + QLatin1Char('\''); };
    const struct {
        const char* code;
        QStringList more;
        const char* after;   // cost | previous cost | bought | updated
    } cases[] = {
        {"T1", {QStringLiteral("PrecoCusto=4"), QStringLiteral("PrecoCustoAntigo=0"), on(yesterday)}, "6.5|4|6.5|today"},
        {"T2", {QStringLiteral("PrecoCusto=4"), QStringLiteral("PrecoCustoAntigo=3"), on(today)}, "6.5|3|6.5|today"},
        {"T3", {QStringLiteral("PrecoCusto=6.5"), QStringLiteral("PrecoCustoAntigo=3"), on(yesterday)}, "6.5|3|6.5|yesterday"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        product(QLatin1String(c.code), 0, 10, QStringList{QStringLiteral("MargemLucro=35")} + c.more);
        document(Kind::CompraConsignada, QStringLiteral("CC") + QString::number(++n));
        fill(QLatin1String(c.code), 2, 5);
        ASSERT_TRUE(post()) << qPrintable(lastMessage());
        EXPECT_EQ(value(QStringLiteral("select concat(cast(precocusto as double),'|',cast(precocustoantigo as double),'|',"
                                       "cast(precocompra as double),'|',if(atualizado=curdate(),'today','yesterday')) "
                                       "from estoque where codigo=")
                        + db::quote(QLatin1String(c.code))),
                  QLatin1String(c.after));
        EXPECT_EQ(balance(QLatin1String(c.code)), QStringLiteral("2"));
    }

    // Its cost follows its price: one re-priced by another workstation after
    // the checks is costed at the price as it stands (20,00 less 35 %).
    product(QStringLiteral("T4"), 0, 10, {QStringLiteral("MargemLucro=35"), QStringLiteral("PrecoCusto=4"), on(yesterday)});
    document(Kind::CompraConsignada, QStringLiteral("CC") + QString::number(++n));
    fill(QStringLiteral("T4"), 2, 5);
    int reads = 0;
    ASSERT_TRUE(postWhile("update estoque set precovenda=20 where codigo='T4'", reads)) << qPrintable(lastMessage());
    EXPECT_EQ(value(QStringLiteral("select cast(precocusto as double) from estoque where codigo='T4'")), QStringLiteral("13"));
    EXPECT_EQ(reads, 1);
}

TEST_F(ItemPost, BatchesAndSerialsFollowTheLine)
{
    product(QStringLiteral("L"), 0, 10);
    document(Kind::Compra, QStringLiteral("CP1"));
    fill(QStringLiteral("L"), 5, 10, QStringLiteral("UN"), {QStringLiteral("LOTE=A1")});
    ASSERT_TRUE(post()) << qPrintable(lastMessage());
    EXPECT_EQ(value(QStringLiteral("select concat(lote,'|',cast(saldo as double)) from validade where codigo='L'")), QStringLiteral("A1|5"));
    EXPECT_EQ(balance(QStringLiteral("L")), QStringLiteral("5"));

    // A sale takes from the batch; a batch unknown is said and left off.
    document(Kind::Venda, QStringLiteral("VN1"));
    fill(QStringLiteral("L"), 2, 10, QStringLiteral("UN"), {QStringLiteral("LOTE=A1")});
    ASSERT_TRUE(post());
    EXPECT_EQ(value(QStringLiteral("select saldo+0 from validade where codigo='L'")), QStringLiteral("3"));
    items().append();
    fill(QStringLiteral("L"), 1, 10, QStringLiteral("UN"), {QStringLiteral("LOTE=ZZ")});
    ASSERT_TRUE(post());
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO Não foi encontrado o Registro de Validade para [LOJA,L,ZZ] !!!"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet where lote='ZZ'")), QStringLiteral("0"));
    EXPECT_EQ(balance(QStringLiteral("L")), QStringLiteral("2"));

    // A sold serial leaves stock, read without the reader's prefix.
    hub().setSetting(QStringLiteral("DescartarDigitos"), QStringLiteral("2"));
    exec(QStringLiteral("insert into serie (Empresa,Codigo,CodigoBarra) values ('LOJA','L','SN0001'),('LOJA','L','SN0002')"));
    items().append();
    fill(QStringLiteral("L"), 1, 10, QStringLiteral("UN"), {QStringLiteral("CODIGOFORNECEDOR=99SN0001")});
    ASSERT_TRUE(post());
    EXPECT_EQ(value(QStringLiteral("select group_concat(codigobarra) from serie")), QStringLiteral("SN0002"));

    // A bought batch without its date opens the batch panel, the one its
    // line made as well as one there before; one with its date opens none.
    exec(QStringLiteral("update validade set validade='2030-01-31' where lote='A1'"));
    exec(QStringLiteral("insert into validade (empresa,codigo,lote,saldo) values ('LOJA','L','C3',0)"));
    document(Kind::Compra, QStringLiteral("CP2"));
    for (const auto& [batch, opens] : {std::pair{"A1", false}, {"B2", true}, {"C3", true}}) {
        view.calls.clear();
        if (!db::editing(items()))
            items().append();
        fill(QStringLiteral("L"), 1, 10, QStringLiteral("UN"), {QStringLiteral("LOTE=") + QLatin1String(batch)});
        ASSERT_TRUE(post()) << batch;
        EXPECT_EQ(view.calls.contains(QStringLiteral("batch panel")), opens) << batch;
    }
    EXPECT_EQ(value(QStringLiteral("select group_concat(concat(lote,'|',cast(saldo as double)) order by lote) from validade where codigo='L'")),
              QStringLiteral("A1|4,B2|1,C3|1"));
}

// The lines of a document read its customer and the batch table once; the
// open receivables against the credit limit are read for each line, so a
// sale another workstation writes meanwhile counts at once. A description
// that is not the code's product's is still looked up on its own.
TEST_F(ItemPost, ALineReadsTheDocumentsCustomerOnceAndItsOpenReceivablesEachTime)
{
    product(QStringLiteral("P"), 50, 10);
    product(QStringLiteral("Q"), 50, 10);
    customer(QStringLiteral("LIMITADO"), QStringLiteral("LimiteCredito,Preco|100,'2'"));
    exec(QStringLiteral("insert into recpag (Cliente,Tipo,ValorPrevisto) values ('LIMITADO','2',30)"));
    newHeader(Kind::Venda);
    venda().fieldByName(QStringLiteral("CLIENTE")).setAsString(QStringLiteral("LIMITADO"));
    venda().fieldByName(QStringLiteral("TIPO")).setAsString(stock::kindCode(Kind::Venda));
    venda().fieldByName(QStringLiteral("DATA")).setAsDate(QDate::currentDate());
    newLine();
    fill(QStringLiteral("P"), 3, 10);
    ASSERT_TRUE(post()) << qPrintable(lastMessage());

    testing_support::StatementLog log;
    items().append();
    fill(QStringLiteral("Q"), 2, 10);
    ASSERT_TRUE(post()) << qPrintable(lastMessage());
    EXPECT_EQ(hub().setting(QStringLiteral("PrecoCliente")), QStringLiteral("2"));
    db::Connection other;
    ASSERT_TRUE(connectOther(other));
    other.execute(QStringLiteral("insert into recpag (Cliente,Tipo,ValorPrevisto) values ('LIMITADO','2',25)"));
    // 30 + 25 open and 50 + 10 of this sale pass the limit of 100.
    items().append();
    fill(QStringLiteral("P"), 1, 10);
    EXPECT_FALSE(post());
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO, este cliente está com Limite de Crédito Estourado Será necessário quitar os "
                                            "débitos ou aumentar o Limite !!!"));
    EXPECT_EQ(log.containing(QStringLiteral("from cliente")), QStringList());
    EXPECT_EQ(log.containing(QStringLiteral("from validade")), QStringList());
    EXPECT_EQ(log.containing(QStringLiteral("from unidade")), QStringList()) << "the unit is read once a document";
    EXPECT_EQ(log.containing(QStringLiteral("from recpag")).size(), 2);
    EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet where numero='VN1'")), QStringLiteral("2"));

    // Q's code under P's description: the description is found, the code's
    // product is the one written.
    exec(QStringLiteral("delete from recpag where valorprevisto=25"));
    items().append();
    fill(QStringLiteral("Q"), 1, 1, QStringLiteral("UN"), {QStringLiteral("DESCRICAO=PRODUTO P")});
    ASSERT_TRUE(post()) << qPrintable(lastMessage());
    EXPECT_EQ(balance(QStringLiteral("Q")), QStringLiteral("47"));
    items().append();
    fill(QStringLiteral("Q"), 1, 1, QStringLiteral("UN"), {QStringLiteral("DESCRICAO=PRODUTO Z")});
    EXPECT_FALSE(post());
    EXPECT_EQ(lastMessage(), QStringLiteral("Descrição de Produto não Existe !!!"));

    // A unit not registered is asked again: one registered meanwhile on
    // another workstation is taken with its relation.
    items().cancel();
    items().append();
    fill(QStringLiteral("Q"), 1, 1, QStringLiteral("FD"));
    EXPECT_FALSE(post());
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("a Unidade [FD] não está Cadastrada"))) << qPrintable(lastMessage());
    other.execute(QStringLiteral("insert into unidade (descricao,unidade,relacao) values ('FD','UN',6)"));
    ASSERT_TRUE(post()) << qPrintable(lastMessage());
    EXPECT_EQ(balance(QStringLiteral("Q")), QStringLiteral("41"));
}

// A document edited after its instalments were written is checked once:
// limit 1000, the sale's own 600 open and 300 of another sale; a line of
// 10 comes to 300 + 610 and passes, one of 100 more to 300 + 710 and stops.
TEST_F(ItemPost, AnEditedDocumentsOwnOpenTitlesAreNotCountedTwiceAgainstTheLimit)
{
    product(QStringLiteral("P"), 100, 10);
    customer(QStringLiteral("LIMITADO"), QStringLiteral("LimiteCredito|1000"));
    document(Kind::Venda, QStringLiteral("VN1"), QStringLiteral("LOJA"), QStringLiteral("LIMITADO"));
    fill(QStringLiteral("P"), 60, 10);
    ASSERT_TRUE(post()) << qPrintable(lastMessage());
    exec(QStringLiteral("insert into recpag (Empresa,Cliente,Tipo,ValorPrevisto,Documento) values "
                        "('LOJA','LIMITADO','2',600,'VN1-F01'),('LOJA','LIMITADO','2',300,'VN2-F01')"));

    items().append();
    fill(QStringLiteral("P"), 1, 10);
    ASSERT_TRUE(post()) << qPrintable(lastMessage());
    items().append();
    fill(QStringLiteral("P"), 10, 10);
    EXPECT_FALSE(post());
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO, este cliente está com Limite de Crédito Estourado Será necessário quitar os "
                                            "débitos ou aumentar o Limite !!!"));
    EXPECT_EQ(value(QStringLiteral("select round(sum(Total),2) from vendadet where numero='VN1'")), QStringLiteral("610"));
}

TEST_F(ItemPost, AnotherWorkstationsSaleInTheMeantimeIsKept)
{
    product(QStringLiteral("P"), 50, 10);
    document(Kind::Venda);
    fill(QStringLiteral("P"), 3, 10);
    // The other till sells 3 after this one read the product and before
    // its write began.
    db::Connection other;
    ASSERT_TRUE(connectOther(other));
    db::setStepHook([&](const char* step) {
        if (std::strcmp(step, "movimento.inicio") == 0)
            other.execute(QStringLiteral("update estoque set saldo=saldo-3 where codigo='P'"));
    });
    ASSERT_TRUE(post()) << qPrintable(lastMessage());
    EXPECT_EQ(balance(QStringLiteral("P")), QStringLiteral("44"));
}

// A purchase line is written against the product as its checks read it,
// with no second read, unless the row changed in the meantime or is not the
// only one of its code and company: then it is costed against the row as it
// stands. The average weighs the balance the other till's sale left, and
// its stock move is kept.
TEST_F(ItemPost, APurchaseLineIsCostedAgainstTheProductAsItStandsWhenWritten)
{
    hub().ListaConfigRede << QStringLiteral("customudavalor") << QStringLiteral("metodocalculocustomedio");
    const struct {
        const char* name;
        const char* meantime;  // what the other till writes after the checks' read
        const char* row;       // saldo|customedio|precocusto after the line
        int productReads;      // the line's reads of the product in its write
        bool twin = false;     // a second row of the code and company, of another balance
    } cases[] = {{"untouched", nullptr, "10|5.6|6.5", 0},
                 {"sold meanwhile", "update estoque set saldo=saldo-3 where codigo='M'", "7|5.8571|6.5", 1},
                 {"re-costed meanwhile", "update estoque set precocusto=8 where codigo='M'", "10|7.4|6.5", 1},
                 // Its cost follows no price or margin: a new price is no change to it.
                 {"re-priced meanwhile", "update estoque set precovenda=99,margemlucro=50 where codigo='M'", "10|5.6|6.5", 0},
                 {"a second row", nullptr, "10|5.6|6.5", 1, true}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from estoque where codigo='M'"));
        product(QStringLiteral("M"), 6, 10, {QStringLiteral("PrecoCusto=5"), QStringLiteral("CustoMedio=5")});
        if (c.twin)
            product(QStringLiteral("M"), 1, 10, {QStringLiteral("PrecoCusto=5"), QStringLiteral("CustoMedio=5")});
        document(Kind::Compra, QStringLiteral("CQ") + QString::number(++n));
        fill(QStringLiteral("M"), 4, 6.5);
        int reads = 0;
        ASSERT_TRUE(postWhile(c.meantime, reads)) << qPrintable(lastMessage());
        EXPECT_EQ(value(QStringLiteral("select concat(cast(saldo as double),'|',cast(customedio as double),'|',"
                                       "cast(precocusto as double)) from estoque where codigo='M' order by recno limit 1")),
                  QLatin1String(c.row));
        EXPECT_EQ(reads, c.productReads);
    }
    // A line of no company moves and costs the row its checks found, where
    // another company holds the code too.
    exec(QStringLiteral("delete from estoque where codigo='M'"));
    product(QStringLiteral("M"), 6, 10, {QStringLiteral("PrecoCusto=5"), QStringLiteral("CustoMedio=5"), QStringLiteral("Empresa='LOJA'")});
    product(QStringLiteral("M"), 6, 10, {QStringLiteral("PrecoCusto=5"), QStringLiteral("CustoMedio=5"), QStringLiteral("Empresa='FILIAL'")});
    document(Kind::Compra, QStringLiteral("CQ9"), QString());
    fill(QStringLiteral("M"), 4, 6.5);
    int reads = 0;
    ASSERT_TRUE(postWhile(nullptr, reads)) << qPrintable(lastMessage());
    EXPECT_EQ(value(QStringLiteral("select group_concat(concat(empresa,':',cast(saldo as double),'|',cast(customedio as double)) "
                                   "order by saldo desc, empresa) from estoque where codigo='M'")),
              QStringLiteral("FILIAL:10|5.6,LOJA:6|5"));
}

// A purchase line edited and posted again, or its header posted again with
// freight, is costed as one post of what the document now holds, against the
// product as it stood before the purchase: 6 in stock at 5,00, average 5,00.
TEST_F(ItemPost, APurchasePostedAgainIsCostedAsOnePostOfItsLines)
{
    const struct {
        const char* name;
        bool balance;
        double freight;    // on the header before the line
        double qtde, price;
        double again;      // the line's quantity posted again (0: the header posted again with `refreight`)
        double refreight;
        const char* row;   // customedio|precocusto at the end
    } cases[] = {{"balance, quantity retyped", true, 0, 4, 6.5, 4, 0, "5.6|6.5"},
                 {"balance, five instead of four", true, 0, 4, 6.5, 5, 0, "5.6818|6.5"},
                 // 6 + 10 x 6 / 60 halved with 5; 6 + 10 x 6 / 120 halved with 5.
                 {"halves, twenty instead of ten", false, 10, 10, 6, 20, 0, "5.75|6.5"},
                 // 6,50 + 4 x 6,50 / 26,00 weighed against the 6 held at 5,00.
                 {"balance, header posted with freight", true, 0, 4, 6.5, 0, 4, "6|7.5"},
                 // The freight taken off again: the line costs what it was typed at.
                 {"balance, freight taken off", true, 10, 4, 6.5, 0, 0, "5.6|6.5"},
                 {"halves, freight taken off", false, 10, 4, 6.5, 0, 0, "5.75|6.5"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hub().ListaConfigRede.removeAll(QStringLiteral("metodocalculocustomedio"));
        hub().ListaConfigRede << QStringLiteral("customudavalor");
        if (c.balance)
            hub().ListaConfigRede << QStringLiteral("metodocalculocustomedio");
        exec(QStringLiteral("delete from estoque where codigo='M'"));
        product(QStringLiteral("M"), 6, 10, {QStringLiteral("PrecoCusto=5"), QStringLiteral("CustoMedio=5")});
        document(Kind::Compra, QStringLiteral("CR") + QString::number(++n));
        answer({"NAO"});
        if (c.freight > 0) {
            venda().edit();
            venda().fieldByName(QStringLiteral("FRETE")).setAsFloat(c.freight);
            ASSERT_TRUE(runs([&] { venda().post(); })) << qPrintable(lastMessage());
        }
        fill(QStringLiteral("M"), c.qtde, c.price);
        ASSERT_TRUE(post()) << qPrintable(lastMessage());
        if (c.again > 0) {
            ASSERT_TRUE(requantify(c.again)) << qPrintable(lastMessage());
        } else {
            venda().edit();
            venda().fieldByName(QStringLiteral("FRETE")).setAsFloat(c.refreight);
            ASSERT_TRUE(runs([&] { venda().post(); })) << qPrintable(lastMessage());
        }
        EXPECT_EQ(value(QStringLiteral("select concat(cast(customedio as double),'|',cast(precocusto as double)) "
                                       "from estoque where codigo='M'")),
                  QLatin1String(c.row));
    }
}

// A line's stock move and the header's new total are written with the
// line; a header or product another workstation removed in the meantime
// leaves the other written as before.
TEST_F(ItemPost, ALineMovesTheStockAndTheHeaderTotalEvenWhenTheOtherRowIsGone)
{
    const struct {
        const char* name;
        const char* meantime;
        const char* balance;  // of P after the line
        const char* total;    // the header's
    } cases[] = {{"both there", nullptr, "47", "30"},
                 {"header gone", "delete from venda where numero='VG2'", "47", "<none>"},
                 {"product gone", "delete from estoque where codigo='P'", "<none>", "30"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from estoque where codigo='P'"));
        product(QStringLiteral("P"), 50, 10);
        const QString number = QStringLiteral("VG") + QString::number(++n);
        document(Kind::Venda, number);
        fill(QStringLiteral("P"), 3, 10);
        db::Connection other;
        ASSERT_NO_FATAL_FAILURE(meanwhile(other, c.meantime));
        const bool posted = post();
        db::setStepHook({});
        ASSERT_TRUE(posted) << qPrintable(lastMessage());
        EXPECT_EQ(balance(QStringLiteral("P")), QLatin1String(c.balance));
        EXPECT_EQ(value(QStringLiteral("select cast(total as double) from venda where numero=") + db::quote(number)),
                  QLatin1String(c.total));
        EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet where numero=") + db::quote(number)), QStringLiteral("1"));
    }
}

TEST_F(ItemPost, AFailedWriteLeavesNeitherLineNorStock)
{
    product(QStringLiteral("P"), 50, 10);
    document(Kind::Venda);

    // The stock statement refused: nothing stored, the line still in edit,
    // the failure audited and shown.
    exec(QStringLiteral("create trigger estoque_falha before update on estoque for each row "
                        "signal sqlstate '45000' set message_text='estoque travado'"));
    fill(QStringLiteral("P"), 3, 10);
    EXPECT_FALSE(post());
    EXPECT_EQ(items().state(), db::DatasetState::Insert);
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO, não foi possível gravar o Ítem, nada foi alterado: estoque travado"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet")), QStringLiteral("0"));
    EXPECT_EQ(balance(QStringLiteral("P")), QStringLiteral("50"));
    EXPECT_EQ(auditDetails(QStringLiteral("Movimento")).size(), 1);
    exec(QStringLiteral("drop trigger estoque_falha"));
    ASSERT_TRUE(post()) << qPrintable(lastMessage());
    EXPECT_EQ(balance(QStringLiteral("P")), QStringLiteral("47"));

    // The line's own statement refused: said, audited, and nothing of its
    // stock written.
    exec(QStringLiteral("create trigger linha_falha before insert on vendadet for each row "
                        "signal sqlstate '45000' set message_text='linha travada'"));
    items().append();
    fill(QStringLiteral("P"), 2, 10);
    EXPECT_FALSE(post());
    EXPECT_EQ(items().state(), db::DatasetState::Insert);
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO, não foi possível gravar o Ítem, nada foi alterado: linha travada"));
    EXPECT_EQ(balance(QStringLiteral("P")), QStringLiteral("47"));
    EXPECT_EQ(auditDetails(QStringLiteral("Movimento")).size(), 2);
    exec(QStringLiteral("drop trigger linha_falha"));
    items().cancel();

    // The connection lost between the line and the commit: neither is
    // stored; lost once committed, both are.
    db::Query id(&hub().ZivaraRede);
    const auto killAt = [&](const char* wanted) {
        db::setStepHook([&, wanted](const char* step) {
            if (std::strcmp(step, wanted) != 0)
                return;
            db::Connection killer;
            if (connectOther(killer) && id.open(QStringLiteral("select connection_id()")))
                killer.execute(QStringLiteral("kill ") + id.field(0).asString());
        });
    };
    killAt("movimento.lines");
    items().append();
    fill(QStringLiteral("P"), 4, 10);
    EXPECT_FALSE(post());
    db::setStepHook({});
    EXPECT_EQ(items().state(), db::DatasetState::Insert);
    EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet")), QStringLiteral("1"));
    EXPECT_EQ(balance(QStringLiteral("P")), QStringLiteral("47"));
    items().cancel();

    killAt("movimento.committed");
    items().append();
    fill(QStringLiteral("P"), 5, 10);
    post();
    db::setStepHook({});
    EXPECT_EQ(value(QStringLiteral("select count(*) from vendadet")), QStringLiteral("2"));
    EXPECT_EQ(balance(QStringLiteral("P")), QStringLiteral("42"));
}

// A second run of this binary posts a purchase's second line and is killed
// at the step its parent names: the line, its stock and the header's total
// are stored together or not at all, whatever the step.
TEST_F(ItemPost, DISABLED_KilledLinePostChild)
{
    const QString out = qEnvironmentVariable("ZIVARA_LINE_CHILD");
    if (out.isEmpty())
        GTEST_SKIP() << "run by ItemPost.AKilledLinePostLeavesLineStockAndTotalTogether";
    {
        QFile f(out + QStringLiteral("/base"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(base().toUtf8());
    }
    product(QStringLiteral("P"), 10, 5);
    document(Kind::Compra, QStringLiteral("CP1"));
    fill(QStringLiteral("P"), 1, 7);
    ASSERT_TRUE(post()) << qPrintable(lastMessage());
    ASSERT_EQ(header("TOTAL"), QStringLiteral("7"));
    const QByteArray wanted = qgetenv("ZIVARA_LINE_KILL_AT");
    db::setStepHook([wanted](const char* step) {
        if (wanted == step)
            ::raise(SIGKILL);
    });
    items().append();
    fill(QStringLiteral("P"), 3, 3);
    post();
    db::setStepHook({});
    // The after-post's own work done, the line stands whole: the parent
    // counts a child that got here as one killed after the commit.
    ::raise(SIGKILL);
}

TEST_F(ItemPost, AKilledLinePostLeavesLineStockAndTotalTogether)
{
    const struct {
        const char* step;
        bool stored;
    } steps[] = {{"movimento.inicio", false}, {"movimento.lines", false}, {"movimento.stock", false},
                 {"movimento.commit", false}, {"movimento.committed", true}, {"", true}};
    const std::vector<QStringList> children =
        testing_support::killedChildrenOf(QStringLiteral("ItemPost.DISABLED_KilledLinePostChild"), QStringLiteral("ZIVARA_LINE"), steps);
    for (size_t i = 0; i < std::size(steps); ++i) {
        const auto& c = steps[i];
        SCOPED_TRACE(c.step);
        const QStringList& written = children[i];
        ASSERT_EQ(written.size(), 1) << "the child did not end by the kill";
        const QString child = written[0];
        ASSERT_FALSE(child.isEmpty());
        // What the next start reads: lines, stock and header as stored.
        const QString in = QStringLiteral(" from `") + child + QStringLiteral("`.");
        EXPECT_EQ(value(QStringLiteral("select concat(count(*),'|',cast(sum(total) as double))") + in + QStringLiteral("vendadet where numero='CP1'")),
                  c.stored ? QStringLiteral("2|16") : QStringLiteral("1|7"));
        EXPECT_EQ(value(QStringLiteral("select saldo+0") + in + QStringLiteral("estoque where codigo='P'")),
                  c.stored ? QStringLiteral("14") : QStringLiteral("11"));
        EXPECT_EQ(value(QStringLiteral("select total+0") + in + QStringLiteral("venda where numero='CP1'")),
                  c.stored ? QStringLiteral("16") : QStringLiteral("7"));
        exec(QStringLiteral("drop database `") + child + QStringLiteral("`"));
        exec(QStringLiteral("drop database if exists `") + child + QStringLiteral("tmp`"));
    }
}

// A second run of this binary edits a purchase's header (its invoice
// number and freight) and is killed at the step its parent names: the
// header, its ledger rows and the costs its freight moves are stored
// together or not at all.
TEST_F(ItemPost, DISABLED_KilledHeaderPostChild)
{
    const QString out = qEnvironmentVariable("ZIVARA_HEADER_CHILD");
    if (out.isEmpty())
        GTEST_SKIP() << "run by ItemPost.AKilledHeaderPostLeavesHeaderLedgerAndCostsTogether";
    hub().ListaConfigRede << QStringLiteral("customudavalor") << QStringLiteral("movnotafiscalalterafinanceiro");
    hub().ListaDireitos << QStringLiteral("vendamudavendapaga");
    ensure(QStringLiteral("ocorreu"));
    product(QStringLiteral("P"), 10, 5, {QStringLiteral("PrecoCusto=5")});
    document(Kind::Compra, QStringLiteral("CP1"));
    fill(QStringLiteral("P"), 2, 7);
    ASSERT_TRUE(post()) << qPrintable(lastMessage());
    exec(QStringLiteral("insert into recpag (Documento,Cliente,Empresa,Tipo,ValorPrevisto) values ('CP1-F01','FOR','LOJA',1,14)"));
    module->VendaBeforeScroll(venda());
    module->Debitos(QString());
    {
        QFile f(out + QStringLiteral("/base"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((base() + QLatin1Char('\n') + value(QStringLiteral("select cast(precocusto as double) from estoque where codigo='P'")))
                    .toUtf8());
    }
    const QByteArray wanted = qgetenv("ZIVARA_HEADER_KILL_AT");
    db::setStepHook([wanted](const char* step) {
        if (wanted == step)
            ::raise(SIGKILL);
    });
    answer({"NAO"});   // the freight's payable, offered once the header is written
    runs([&] {
        venda().edit();
        venda().fieldByName(QStringLiteral("NF")).setAsString(QStringLiteral("000123"));
        venda().fieldByName(QStringLiteral("FRETE")).setAsFloat(10);
        venda().post();
    });
    db::setStepHook({});
    ::raise(SIGKILL);
}

TEST_F(ItemPost, AKilledHeaderPostLeavesHeaderLedgerAndCostsTogether)
{
    const struct {
        const char* step;
        bool stored;
    } steps[] = {{"cabecalho.inicio", false}, {"cabecalho.header", false}, {"cabecalho.lines", false},
                 {"cabecalho.ledger", false},  {"cabecalho.stock", false},  {"cabecalho.commit", false},
                 {"cabecalho.committed", true}, {"", true}};
    const std::vector<QStringList> children =
        testing_support::killedChildrenOf(QStringLiteral("ItemPost.DISABLED_KilledHeaderPostChild"), QStringLiteral("ZIVARA_HEADER"), steps);
    for (size_t i = 0; i < std::size(steps); ++i) {
        const auto& c = steps[i];
        SCOPED_TRACE(c.step);
        const QStringList& written = children[i];
        ASSERT_EQ(written.size(), 2) << "the child did not end by the kill";
        const QString child = written[0], costBefore = written[1];
        const QString in = QStringLiteral(" from `") + child + QStringLiteral("`.");
        EXPECT_EQ(value(QStringLiteral("select concat(coalesce(nf,''),'|',cast(coalesce(frete,0) as double))") + in
                        + QStringLiteral("venda where numero='CP1'")),
                  c.stored ? QStringLiteral("000123|10") : QStringLiteral("|0"));
        EXPECT_EQ(value(QStringLiteral("select coalesce(nf,'')") + in + QStringLiteral("recpag where documento='CP1-F01'")),
                  c.stored ? QStringLiteral("000123") : QString());
        const QString cost = value(QStringLiteral("select cast(precocusto as double)") + in + QStringLiteral("estoque where codigo='P'"));
        if (c.stored)
            EXPECT_NE(cost, costBefore);
        else
            EXPECT_EQ(cost, costBefore);
        exec(QStringLiteral("drop database `") + child + QStringLiteral("`"));
        exec(QStringLiteral("drop database if exists `") + child + QStringLiteral("tmp`"));
    }
}

TEST_F(ItemPost, APurchaseAveragesEachLinesCostOnce)
{
    // The shop's freight spread over the goods; each line re-costs only its
    // own product, and a header post that only shows new totals re-costs
    // nothing.
    hub().ListaConfigRede << QStringLiteral("customudavalor");
    product(QStringLiteral("P"), 0, 20, {QStringLiteral("PrecoCusto=4"), QStringLiteral("CustoMedio=4")});
    exec(QStringLiteral("create trigger medio_conta after update on estoque for each row "
                        "set @medios = coalesce(@medios,0) + (old.customedio <> new.customedio)"));
    exec(QStringLiteral("set @medios = 0"));
    newHeader(Kind::Compra, QStringLiteral("CP1"));
    venda().fieldByName(QStringLiteral("CLIENTE")).setAsString(QStringLiteral("FOR"));
    venda().fieldByName(QStringLiteral("EMPRESA")).setAsString(QStringLiteral("LOJA"));
    venda().fieldByName(QStringLiteral("TIPO")).setAsString(stock::kindCode(Kind::Compra));
    venda().fieldByName(QStringLiteral("DATA")).setAsDate(QDate::currentDate());
    venda().fieldByName(QStringLiteral("FRETE")).setAsFloat(12);
    newLine();
    // Costs 6+12, 8+8*12/14 and 10+10*12/24; each averaged once with the one
    // before it.
    const double prices[] = {6, 8, 10};
    for (double price : prices) {
        if (items().state() == db::DatasetState::Browse)
            items().append();
        fill(QStringLiteral("P"), 1, price);
        ASSERT_TRUE(post()) << qPrintable(lastMessage());
    }
    exec(QStringLiteral("drop trigger medio_conta"));
    EXPECT_EQ(value(QStringLiteral("select @medios")), QStringLiteral("3"));
    EXPECT_EQ(value(QStringLiteral("select concat(cast(precocusto as double),'|',cast(customedio as double)) from estoque where codigo='P'")),
              QStringLiteral("15|13.9643"));
}

// A line writes the header's new totals with itself: the header at rest
// shows them with no post of its own, so the header's freight question is
// asked when the header is posted, never again for each line, and a line
// takes the header's date.
TEST_F(ItemPost, APurchaseLineShowsTheHeaderTotalsWithoutPostingTheHeader)
{
    product(QStringLiteral("A"), 0, 30);
    product(QStringLiteral("B"), 0, 30);
    document(Kind::Compra, QStringLiteral("CP9"));
    answer({"NAO"});
    venda().edit();
    venda().fieldByName(QStringLiteral("FRETE")).setAsFloat(10);
    venda().fieldByName(QStringLiteral("DATA")).setAsDate(QDate(2026, 3, 2));
    ASSERT_TRUE(runs([&] { venda().post(); })) << qPrintable(lastMessage());
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO, Deseja Lançar o valor do Frete para Contas a Pagar ?"));

    ui::MessageBoxScript::clear();
    for (const char* code : {"A", "B"}) {
        newLine();
        fill(QLatin1String(code), 2, 5);
        ASSERT_TRUE(post()) << qPrintable(lastMessage());
    }
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join(u'\n'));
    EXPECT_EQ(venda().state(), db::DatasetState::Browse);
    EXPECT_EQ(venda().fieldByName(QStringLiteral("TOTAL")).asFloat(), 20.0);
    EXPECT_EQ(value(QStringLiteral("select cast(total as double) from venda where numero='CP9'")), QStringLiteral("20"));
    EXPECT_EQ(value(QStringLiteral("select group_concat(distinct data) from vendadet where numero='CP9'")), QStringLiteral("2026-03-02"));
}

// The header's total sums the other lines as they stand: a line changed
// after later ones were posted counts at its new figures in the next line's
// total, and one posted again counts once.
TEST_F(ItemPost, TheHeaderTotalTakesAnEarlierLineAsItWasChanged)
{
    for (const char* code : {"A", "B", "C"})
        product(QLatin1String(code), 50, 10);
    document(Kind::Venda);
    // Each step: a new line of the product (or the first line's quantity
    // changed), and the header's total after it.
    const struct {
        const char* code;  // null: the first line edited
        double qtde;
        const char* total;
    } steps[] = {{"A", 1, "10"}, {"B", 1, "20"}, {nullptr, 3, "40"}, {nullptr, 3, "40"}, {"C", 1, "50"}, {nullptr, 2, "40"}};
    bool first = true;
    for (const auto& s : steps) {
        if (s.code) {
            if (!std::exchange(first, false))
                newLine();
            fill(QLatin1String(s.code), s.qtde, 10);
            ASSERT_TRUE(post()) << qPrintable(lastMessage());
        } else {
            items().first();
            ASSERT_TRUE(requantify(s.qtde)) << qPrintable(lastMessage());
        }
        EXPECT_EQ(header("TOTAL"), QLatin1String(s.total)) << (s.code ? s.code : "first line") << " " << s.qtde;
    }
}

// With the commission less the whole-sale discount, each write works the
// reduction from the salesperson's percentage: 5 % of 100,00 less 10,00
// is 4,50, of 200,00 less 10,00 is 9,50, and a line saved again unchanged
// leaves them so.
TEST_F(ItemPost, TheCommissionLessTheDiscountIsTakenOnceHoweverOftenTheLinesAreWritten)
{
    hub().ListaConfigRede << QStringLiteral("abatedescontocomissao");
    exec(QStringLiteral("insert into vendedor (Nome,Percentual) values ('ANA',5)"));
    for (const char* code : {"A", "B"})
        product(QLatin1String(code), 50, 100);
    newHeader(Kind::Venda, QStringLiteral("VN7"));
    venda().fieldByName(QStringLiteral("CLIENTE")).setAsString(QStringLiteral("CLI"));
    venda().fieldByName(QStringLiteral("TIPO")).setAsString(stock::kindCode(Kind::Venda));
    venda().fieldByName(QStringLiteral("DATA")).setAsDate(QDate::currentDate());
    venda().fieldByName(QStringLiteral("VENDEDOR")).setAsString(QStringLiteral("ANA"));
    venda().fieldByName(QStringLiteral("COMISSAO")).setAsFloat(5);
    venda().fieldByName(QStringLiteral("DESCONTOTOTAL")).setAsFloat(10);
    ASSERT_TRUE(runs([&] { venda().post(); })) << qPrintable(lastMessage());
    const struct {
        const char* code;  // null: the first line saved again as it stands
        const char* commission;
        const char* amount;
    } steps[] = {{"A", "4,5", "4,5"}, {"B", "4,75", "9,5"}, {nullptr, "4,75", "9,5"}, {nullptr, "4,75", "9,5"}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.code ? s.code : "saved again");
        if (s.code) {
            newLine();
            fill(QLatin1String(s.code), 1, 100);
        } else {
            items().first();
            items().edit();
        }
        ASSERT_TRUE(post()) << qPrintable(lastMessage());
        EXPECT_EQ(value(QStringLiteral("select round(comissao,4)+0 from venda where numero='VN7'")), QLatin1String(s.commission));
        EXPECT_EQ(value(QStringLiteral("select round(vlcomissao,4)+0 from venda where numero='VN7'")), QLatin1String(s.amount));
    }
}

} // namespace movement_test
