// The general movement read from the documents: the documents without any
// ledger row, and the item lines with their document, cost and markup.
#include "hubtest.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "printing/api/preview.h"
#include "reports/stock/generalmovement.h"
#include "reports/centre/menurelatorio.h"
#include "reports/centre/runtables.h"
#include "reports/stock/stockanalysis.h"
#include "reportshots.h"
#include "stockkeys.h"
#include "shell/cfg.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;
using namespace reports::internal;

// Fixture for reports that read the documents themselves. The tables are built once for the suite
// and emptied before each test, and the helpers write rows straight to the server, so a test holds
// just the rows it inserts. An ASSERT inside a helper ends that helper but not the test that
// called it.
class GeneralMovement : public HubTest {
protected:
    // Rebuilding is done once because SetUp only needs to delete rows. DocumentMovement inherits
    // this function, so googletest calls it again for that suite, with the same hub name.
    static void SetUpTestSuite()
    {
        createHub(u"genmov"_s);
        for (const char* t : {"estoque", "venda", "vendadet", "os", "osdet", "movihst", "dethst", "recpag", "empresa", "cliente",
                              "formapag"})
            hub().schema().RebuildTable(QString::fromLatin1(t), false);
    }
    void SetUp() override
    {
        // The settings and the right are written again before each test, because the hub is shared
        // by the suite and a value left by one test would reach the next.
        shell::cfg::set(hub().settings, shell::cfg::IpLocal, u"10.0.0.7"_s);
        shell::cfg::set(hub().settings, shell::cfg::MultiEmpresa, false);
        hub().ListaDireitos = {u"relatorioestoquever"_s};
        for (const char* t : {"estoque", "venda", "vendadet", "os", "osdet", "movihst", "dethst", "recpag", "cliente", "formapag"})
            ASSERT_TRUE(serverExec(u"delete from %1.%2"_s.arg(base(), QString::fromLatin1(t))));
    }
    // Writes one document header of tipo '1' and total 10. The customer's name is built from the
    // number, so document 8 belongs to "Cliente 8" and a printed text shows which documents were
    // listed.
    static void document(const QString& table, const QString& numero, const QString& empresa, const QString& nf,
                         const QString& date = u"2026-03-10"_s, const QString& vendedor = u"Ana"_s)
    {
        ASSERT_TRUE(serverExec(u"insert into %1.%2 (Numero,Empresa,tipo,Data,NF,Cliente,Vendedor,Total) values "
                               u"(%3,%4,'1','%5',%6,concat('Cliente ',%3),%7,10)"_s.arg(base(), table, db::quote(numero),
                                                                              db::quote(empresa), date, db::quote(nf),
                                                                              db::quote(vendedor))));
    }
    // Writes one receivable or payable row. Documento is free text here: a bare number, an
    // instalment such as "1-01" or an invoice with a suffix such as "7-A", and no document of that
    // number has to exist.
    static void ledger(const QString& documento, const QString& empresa, const QString& tipo)
    {
        ASSERT_TRUE(serverExec(u"insert into %1.recpag (Documento,Empresa,Tipo,ValorPrevisto) values (%2,%3,%4,10)"_s.arg(
            base(), db::quote(documento), db::quote(empresa), db::quote(tipo))));
    }
    // Writes one item line. The line date is fixed and the header is not checked, so numero and
    // empresa must repeat those of a document for the line to belong to it. An empty vendedor
    // stands for a line without a seller of its own.
    static void item(const QString& numero, const QString& empresa, const QString& code, double qty, double total,
                     const QString& vendedor = {})
    {
        // The arg call with several strings fills %1 to %4 together; each later arg takes the
        // lowest marker left. Quantity, total and seller must therefore follow in this order, or
        // they land in each other's columns.
        ASSERT_TRUE(serverExec(u"insert into %1.vendadet (Numero,Empresa,Codigo,Descricao,tipo,Qtde,Total,Unidade,Data,"
                               u"Vendedor,Desconto) values (%2,%3,%4,concat('Item ',%4),'1',%5,%6,'UN','2026-03-10',%7,0)"_s
                                   .arg(base(), db::quote(numero), db::quote(empresa), db::quote(code))
                                   .arg(qty)
                                   .arg(total)
                                   .arg(db::quote(vendedor))));
    }
    // Registers a product for one company. The same code can be registered again for another
    // company, which the tests use to check that lines join on both code and company.
    static void product(const QString& code, const QString& empresa, double custoMedio, double peso)
    {
        ASSERT_TRUE(serverExec(u"insert into %1.estoque (Codigo,Empresa,Descricao,CustoMedio,Peso,TipoProduto,Ativo) "
                               u"values (%2,%3,'Produto',%4,%5,'Produto','S')"_s.arg(base(), db::quote(code),
                                                                                     db::quote(empresa))
                                   .arg(custoMedio)
                                   .arg(peso)));
    }
};

// A document is claimed when a ledger row carries its number or its invoice number, alone or
// followed by a "-" suffix. The near misses matter as much as the hits: "10" must claim neither 1
// nor 100, and "50-F01" must not claim invoice 5 by its first digit.
TEST_F(GeneralMovement, WithoutLedgerListsOnlyDocumentsNoLedgerRowClaims)
{
    document(u"venda"_s, u"1"_s, u"LOJ"_s, {});
    ledger(u"1-01"_s, u"LOJ"_s, u"R"_s);              // an instalment of 1: claimed
    document(u"venda"_s, u"2"_s, u"LOJ"_s, {});
    ledger(u"2"_s, u"LOJ"_s, u"C"_s);                // a commission counts as well
    document(u"venda"_s, u"100"_s, u"LOJ"_s, u"5"_s);
    ledger(u"50-F01"_s, u"LOJ"_s, u"R"_s);           // document 50's, not invoice 5's
    ledger(u"10"_s, u"LOJ"_s, u"R"_s);               // 10 is not 1
    document(u"venda"_s, u"300"_s, u"LOJ"_s, u"7"_s);
    ledger(u"7-A"_s, u"LOJ"_s, u"P"_s);              // claimed by its invoice number
    document(u"venda"_s, u"400"_s, u"LOJ"_s, {});
    ledger(u"400"_s, u"FIL"_s, u"R"_s);              // another company's row
    document(u"os"_s, u"O1"_s, u"LOJ"_s, {});
    document(u"movihst"_s, u"H1"_s, u"LOJ"_s, {});  // history: never read

    // With multi false the company is ignored, so FIL's row 400 claims LOJ's document 400. With
    // multi true the companies must agree, so 400 is listed as well. The other documents give the
    // same answer both ways.
    for (auto [multi, listed] : {std::pair{false, QStringList{u"100"_s, u"O1"_s}},
                                 std::pair{true, QStringList{u"100"_s, u"400"_s, u"O1"_s}}}) {
        // Declared inside the loop so that each round gets an empty work table. Shared between
        // rounds, the table would still hold the first answer and the second list would show
        // documents twice.
        RunTables run(hub());
        const QString sangria = run.create(u"sangria"_s);
        // Both calls append to the same table, sales and then service orders, so the second fill
        // must not clear what the first one wrote.
        for (const QString& table : {u"venda"_s, u"os"_s})
            fillWithoutLedger(hub(), sangria, table, u" where Data>='2026-03-01'"_s, multi);
        EXPECT_EQ(serverRows(u"select Documento x from %1 order by Documento"_s.arg(sangria)), listed) << multi;
    }
}

// Traces the markup through four lines: 150 on a cost of 100 gives 50, 80 on 100 gives -20, and
// 300 on 3 × 100 gives 0. A cost of zero gives null instead of a division.
TEST_F(GeneralMovement, ItemLinesCarryTheirDocumentCostAndMarkup)
{
    product(u"P1"_s, u"LOJ"_s, 100, 0.5);
    product(u"P2"_s, u"LOJ"_s, 0, 2);
    document(u"venda"_s, u"V1"_s, u"LOJ"_s, u"N1"_s);
    item(u"V1"_s, u"LOJ"_s, u"P1"_s, 1, 150);           // markup 50, seller from the document
    item(u"V1"_s, u"LOJ"_s, u"P1"_s, 1, 80, u"Bia"_s);  // markup -20, its own seller
    item(u"V1"_s, u"LOJ"_s, u"P2"_s, 2, 10);            // no cost: no markup
    item(u"V1"_s, u"LOJ"_s, u"P1"_s, 3, 300);           // weighed: 1,5, cost still on 3
    item(u"V1"_s, u"LOJ"_s, u"P9"_s, 1, 5);             // not in the register: left out
    // The same number in another company, outside the period: its line is
    // not claimed by LOJ's document.
    document(u"venda"_s, u"V1"_s, u"FIL"_s, {}, u"2025-01-01"_s);
    // FIL registers P1 too, so its line of 7 units would join without trouble if the company were
    // left out of the link. It would then show up as a further V1 row in the result.
    product(u"P1"_s, u"FIL"_s, 100, 0.5);
    item(u"V1"_s, u"FIL"_s, u"P1"_s, 7, 700);

    // The condition "1=1" holds for every row, so it filters nothing and the period in the first
    // condition decides which documents are read.
    ItemSelection s{u" where venda.Data>='2026-03-01'"_s, u"1=1"_s, {}, false};
    for (bool peso : {false, true}) {
        // Weighing changes the quantity printed and nothing else: cost and markup are expected to
        // be the same in both rounds.
        s.peso = peso;
        RunTables run(hub());
        const QString sangria = run.create(u"sangria"_s);
        ASSERT_TRUE(fillItemLines(hub(), sangria, u"venda"_s, u"vendadet"_s, s));
        EXPECT_FALSE(fillItemLines(hub(), sangria, u"producao"_s, u"produtos"_s, s));  // no production tables
        // This reads the table after the refused production call too, so that call must have added
        // no row. concat_ws skips nulls, and without the coalesce to '-' a line lacking a markup
        // would lose two fields instead of showing them empty. Recno keeps the order of insertion.
        const QStringList rows = serverRows(
            u"select concat_ws('|',Documento,Cliente,NotaFiscal,Vendedor,cast(Qtde as decimal(10,2)),"
            u"cast(CustoMedio as decimal(10,2)),coalesce(cast(Lucro as decimal(10,2)),'-'),"
            u"coalesce(cast(TotalPagamentosPrevisto as signed),'-')) x from %1 order by Recno"_s.arg(sangria));
        // One unit of P1 weighs 0,5, so a quantity of 1.00 becomes 0.50 when weighed.
        const QString q1 = peso ? u"0.50"_s : u"1.00"_s;
        // The P2 line has 2 units of weight 2, so it reads 4.00 when weighed. The last line has 3
        // units of weight 0,5 and reads 1.50, while its cost stays at 3 × 100 = 300.00.
        EXPECT_EQ(rows, (QStringList{u"V1|Cliente V1|N1|Ana|"_s + q1 + u"|100.00|50.00|1"_s,
                                     u"V1|Cliente V1|N1|Bia|"_s + q1 + u"|100.00|-20.00|1"_s,
                                     peso ? u"V1|Cliente V1|N1|Ana|4.00|0.00|-|-"_s : u"V1|Cliente V1|N1|Ana|2.00|0.00|-|-"_s,
                                     peso ? u"V1|Cliente V1|N1|Ana|1.50|300.00|0.00|1"_s
                                          : u"V1|Cliente V1|N1|Ana|3.00|300.00|0.00|1"_s}))
            << peso;
    }
}

// Takes the same rule through the screen. Document 8 has no ledger row and must be printed;
// document 9 has one and must not.
TEST_F(GeneralMovement, WithoutLedgerRunByKeysPreviewsTheDocuments)
{
    document(u"venda"_s, u"8"_s, u"LOJ"_s, {});
    document(u"venda"_s, u"9"_s, u"LOJ"_s, {});
    ledger(u"9"_s, u"LOJ"_s, u"R"_s);
    TMenuRelatorio centre(hub());
    selectStockTitleByKeys(centre, u"Movimentação sem Financeiro"_s);
    // The screen takes dates as day/month/year, while the rows were inserted in the server's
    // year-month-day form. Both documents fall on 10 March, inside this period.
    centre.findChild<QLineEdit*>(u"InicioMovimento"_s)->setText(u"01/03/2026"_s);
    centre.findChild<QLineEdit*>(u"FimMovimento"_s)->setText(u"31/03/2026"_s);
    runStockTitleByKeys(centre);
    ASSERT_TRUE(centre.lastGeneric);
    EXPECT_EQ(centre.lastGeneric->title, u"Movimentação sem Financeiro"_s);
    const QString text = centre.lastGeneric->text();
    EXPECT_TRUE(text.contains(u"Cliente 8"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"Cliente 9"_s));
    // The run must hold no work table any more at this point, although its preview is still open.
    EXPECT_TRUE(centre.run().bareNames().isEmpty());
    for (QDialog* preview : printing::openPreviews())
        preview->close();
}

// ------------------------------------------------------------------ by document

class DocumentMovement : public GeneralMovement {
protected:
    // The common data of the tests below, called by each of them after SetUp has emptied the
    // tables. It makes three sales: VN1 with items and two instalments, VN2 without payments, and
    // VN3 to a party missing from the customer table.
    void fixture()
    {
        ASSERT_TRUE(serverExec(u"insert into %1.cliente (Fantasia,Nome) values ('Ana','Ana Lima')"_s.arg(base())));
        // One form's name begins with the other's on purpose. A search for "CARTAO" by its
        // beginning also finds "CARTAO VISA", and only the first has a fee.
        ASSERT_TRUE(serverExec(u"insert into %1.formapag (Descricao,Administracao) values ('CARTAO',5),('CARTAO VISA',0)"_s.arg(
            base())));
        product(u"P1"_s, u"LOJ"_s, 10, 1);
        sale(u"VN1"_s, u"Ana"_s, 100);
        // Two units at 50 less 10 % make 90, and one at 10 without discount makes 10, so the items
        // add up to the 100 of the VN1 header. Just the first line carries a tax rate above zero.
        ASSERT_TRUE(serverExec(u"insert into %1.vendadet (Numero,Empresa,Codigo,Descricao,tipo,Qtde,PrecoVenda,Desconto,"
                               u"Total,ICMS,Data) values ('VN1','LOJ','P1','Item','1',2,50,10,90,'18','2026-03-10'),"
                               u"('VN1','LOJ','P1','Item','1',1,10,0,10,'0','2026-03-10')"_s.arg(base())));
        // The first instalment is paid and the second is open, with null amount and date. The fee
        // added back to 95 gives 100, so VN1 reads 150 expected and 100 realised.
        ASSERT_TRUE(serverExec(u"insert into %1.recpag (Documento,Empresa,Cliente,Tipo,FormaPagamento,ValorPrevisto,"
                               u"DataVencimento,ValorReal,DataPagamento) values "
                               u"('VN1-01','LOJ','Ana','R','CARTAO',95,'2026-04-10',95,'2026-04-10'),"
                               u"('VN1-02','LOJ','Ana','R','CARTAO VISA',50,'2026-05-10',null,null)"_s.arg(base())));
        sale(u"VN2"_s, u"Ana"_s, 30);          // no ledger row
        sale(u"VN3"_s, u"Balcão"_s, 20);       // not a customer
    }
    // Unlike document(), this takes the customer's name and the total from the caller, because the
    // tests below depend on who the party is and on sums. The seller is the same for all sales.
    static void sale(const QString& numero, const QString& cliente, double total)
    {
        ASSERT_TRUE(serverExec(u"insert into %1.venda (Numero,Empresa,tipo,Data,NF,Cliente,Vendedor,Total,DescontoTotal,"
                               u"AcrescimoTotal) values (%2,'LOJ','1','2026-03-10','',%3,'Ana',%4,0,0)"_s
                                   .arg(base(), db::quote(numero), db::quote(cliente))
                                   .arg(total)));
    }
    // The condition starts with " where" and names its columns without a table. An empty forma
    // means that no payment form was chosen.
    static DocumentSelection selection(bool analytic, const QString& forma, bool anyParty)
    {
        DocumentSelection s;
        s.analytic = analytic;
        s.whereMovimento = u" where tipo in ('1') and Data>='2026-03-01'"_s;
        s.forma = forma;
        s.anyParty = anyParty;
        return s;
    }
};

// Runs the fill and the payment clean-up as a pair and checks both tables they leave: the totals
// per document, and the totals per payment form with their closing line.
TEST_F(DocumentMovement, AnalyticPaymentsByFormWithTheFeeAddedBack)
{
    fixture();
    struct Case {
        const char* name;
        // An empty string asks for all payment forms. A typed one also drops the documents that
        // have no payment in it, which is why VN2 is missing from the second case.
        QString forma;
        bool anyParty;
        QStringList sangria;  // Documento|Descontos|Previsto|Realizado
        QStringList fpagar;   // FormaPagamento|Entrada|Saida
    } cases[] = {
        // 95,00 in a form of fee 5 reads 100,00; 10 % off two units of 50,00 is 10,00.
        {"every form", {}, false, {u"VN1|10.00|150.00|100.00"_s, u"VN2|0.00|0.00|0.00"_s},
         {u"CARTAO|100.00|100.00"_s, u"CARTAO VISA|50.00|0.00"_s, u"Total Geral|150.00|100.00"_s}},
        // "CARTAO" reads both forms, the clean-up keeps its own; VN2 has none.
        {"typed form", u"CARTAO"_s, false, {u"VN1|10.00|150.00|100.00"_s},
         {u"CARTAO|100.00|100.00"_s, u"Total Geral|100.00|100.00"_s}},
        // A supplier-side kind ticked lets every party through.
        {"any party", {}, true, {u"VN1|10.00|150.00|100.00"_s, u"VN2|0.00|0.00|0.00"_s, u"VN3|0.00|0.00|0.00"_s},
         {u"CARTAO|100.00|100.00"_s, u"CARTAO VISA|50.00|0.00"_s, u"Total Geral|150.00|100.00"_s}},
    };
    for (const Case& c : cases) {
        RunTables run(hub());
        // The order of the four names is the order of the fields in DocumentTables. A swap would
        // still compile, as they are all strings.
        const DocumentTables t{run.create(u"sangria"_s), run.create(u"moviment"_s), run.create(u"recetmp"_s),
                               run.create(u"fpagar"_s)};
        // The fill comes first because finishPayments works on what it left in these tables. Both
        // calls get the same form: in the typed case VN1 keeps its 150, while the payments lose
        // VISA's 50 and their total falls to 100.
        fillDocuments(hub(), t, u"venda"_s, u"vendadet"_s, selection(true, c.forma, c.anyParty));
        finishPayments(hub(), t, c.forma);
        EXPECT_EQ(serverRows(u"select concat_ws('|',Documento,cast(Descontos as decimal(10,2)),"
                             u"cast(TotalPagamentosPrevisto as decimal(10,2)),cast(TotalPagamentosRealizado as decimal(10,2))) x "
                             u"from %1 order by Documento"_s.arg(t.sangria)),
                  c.sangria)
            << c.name;
        EXPECT_EQ(serverRows(u"select concat_ws('|',FormaPagamento,cast(Entrada as decimal(10,2)),cast(Saida as decimal(10,2))) x "
                             u"from %1 order by Recno"_s.arg(t.fpagar)),
                  c.fpagar)
            << c.name;
        // VN1 has two items and two instalments. A count of 2 shows that the item rows were not
        // multiplied by the payments.
        EXPECT_EQ(serverValue(u"select count(*) from %1 where Documento='VN1'"_s.arg(t.moviment)), u"2"_s) << c.name;
    }
}

// In the synthetic model the document's CustoMedio column carries the tax of its items. The same
// sum comes back in the returned totals, which kindTotals then prints.
TEST_F(DocumentMovement, SyntheticAddsTheItemsIcmsToItsDocument)
{
    fixture();
    RunTables run(hub());
    const DocumentTables t{run.create(u"sangria"_s), run.create(u"moviment"_s), run.create(u"recetmp"_s),
                           run.create(u"fpagar"_s)};
    const DocumentSums sums = fillDocuments(hub(), t, u"venda"_s, u"vendadet"_s, selection(false, {}, false));
    finishPayments(hub(), t, {});
    // 90,00 at 18 % adds 16,20; the item at 0 % adds nothing.
    EXPECT_EQ(serverRows(u"select concat_ws('|',Documento,cast(CustoMedio as decimal(10,2))) x from %1 order by Documento"_s.arg(
                  t.sangria)),
              (QStringList{u"VN1|16.20"_s, u"VN2|0.00"_s}));
    EXPECT_DOUBLE_EQ(sums.icms, 16.2);
    // The synthetic model keeps no item rows: the items are read for their tax alone.
    EXPECT_EQ(serverValue(u"select count(*) from %1"_s.arg(t.moviment)), u"0"_s);
    const auto totals = kindTotals(hub(), t.sangria, false, sums);
    // Looks a total up by its caption. A missing caption gives an empty string, so the comparison
    // fails with a readable message.
    const auto find = [&](const QString& caption) {
        for (const auto& [c, v] : totals)
            if (c == caption)
                return v;
        return QString();
    };
    // VN1 and VN2 count, giving 100 + 30 = 130. VN3 is left out because its party is no customer
    // and no supplier-side kind was asked for.
    EXPECT_EQ(find(u"Documentos:"_s), u"2"_s);
    EXPECT_EQ(find(u"Vendas:"_s), u"130,00"_s);
    EXPECT_EQ(find(u"Icms:"_s), u"16,20"_s);
}

// A period without documents must still give a report with its totals at zero, not an empty run.
// The second half prints a month that has data.
TEST_F(DocumentMovement, AnalyticRunByKeysOfAnEmptyPeriodShowsZeroTotals)
{
    fixture();
    TMenuRelatorio centre(hub());
    selectStockTitleByKeys(centre, u"Movimentação Geral"_s);
    centre.findChild<QRadioButton*>(u"RdEstoqueAnalitico"_s)->setChecked(true);
    tickStockKinds(centre, {u"venda"_s});
    centre.findChild<QLineEdit*>(u"InicioMovimento"_s)->setText(u"01/01/2025"_s);
    centre.findChild<QLineEdit*>(u"FimMovimento"_s)->setText(u"31/01/2025"_s);
    runStockTitleByKeys(centre);
    ASSERT_TRUE(centre.lastGeneric);
    EXPECT_EQ(centre.lastGeneric->title, u"Movimentação Geral Analítica"_s);
    const QString text = centre.lastGeneric->text();
    EXPECT_TRUE(text.contains(u"Vendas:"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"VN1"_s));
    // Fourteen kind totals and the payments' "Total Geral", all of them zero.
    EXPECT_EQ(text.count(u"0,00"_s), 16) << text.toStdString();
    // The payments' closing line has two amounts, entry and exit. With the fourteen kind totals
    // they make the 16 zeros counted above.
    EXPECT_TRUE(text.contains(u"Total Geral:"_s)) << text.toStdString();
    for (QDialog* preview : printing::openPreviews())
        preview->close();

    // The same title over the fixture's month, looked at as a picture.
    TMenuRelatorio second(hub());
    // A new screen is used, so the dates and ticks set on the first one cannot carry over into
    // this run.
    selectStockTitleByKeys(second, u"Movimentação Geral"_s);
    second.findChild<QRadioButton*>(u"RdEstoqueAnalitico"_s)->setChecked(true);
    tickStockKinds(second, {u"venda"_s});
    second.findChild<QLineEdit*>(u"InicioMovimento"_s)->setText(u"01/03/2026"_s);
    second.findChild<QLineEdit*>(u"FimMovimento"_s)->setText(u"31/03/2026"_s);
    runStockTitleByKeys(second);
    ASSERT_TRUE(second.lastGeneric);
    // No payment form typed: every form and every document.
    EXPECT_TRUE(second.findChild<QComboBox*>(u"CbFormaEstoque"_s)->currentText().isEmpty());
    for (const QString& expected : {u"VN1"_s, u"VN2"_s, u"CARTAO VISA"_s})
        EXPECT_TRUE(second.lastGeneric->text().contains(expected)) << expected.toStdString();
    saveFirstPage(*second.lastGeneric, u"movimentacao-geral-analitica"_s);
    for (QDialog* preview : printing::openPreviews())
        preview->close();
}

// A document whose party is no customer (the counter sale VN3 to "Balcão")
// is listed only when one of the supplier-side kinds is ticked, in both
// models.
TEST_F(DocumentMovement, APartyThatIsNoCustomerIsListedWithASupplierSideKindTicked)
{
    fixture();
    struct Case {
        const char* model;
        QStringList kinds;
        bool listed;
    } cases[] = {
        {"RdEstoqueAnalitico", {u"venda"_s}, false},
        {"RdEstoqueAnalitico", {u"venda"_s, u"Entrada Interna"_s}, true},
        {"RdEstoqueAnalitico", {u"venda"_s, u"Frete Remessa"_s}, true},
        {"RdEstoqueSintetico", {u"venda"_s}, false},
        {"RdEstoqueSintetico", {u"venda"_s, u"Frete Remessa"_s}, true},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.model) + " " + c.kinds.join(u","_s).toStdString();
        TMenuRelatorio centre(hub());
        selectStockTitleByKeys(centre, u"Movimentação Geral"_s);
        centre.findChild<QRadioButton*>(QString::fromLatin1(c.model))->setChecked(true);
        tickStockKinds(centre, c.kinds);
        // Checks that the kinds were really ticked. A name that matched no entry would leave VN3
        // out for the wrong reason, and a case expecting its absence would pass without testing
        // anything.
        ASSERT_EQ(checkedItemsOf(centre, u"CbEstoque"_s).size(), c.kinds.size()) << name;
        centre.findChild<QLineEdit*>(u"InicioMovimento"_s)->setText(u"01/03/2026"_s);
        centre.findChild<QLineEdit*>(u"FimMovimento"_s)->setText(u"31/03/2026"_s);
        runStockTitleByKeys(centre);
        ASSERT_TRUE(centre.lastGeneric) << name;
        const QString text = centre.lastGeneric->text();
        // VN1 is expected in each case, which proves that the run did read the period. Only then
        // does a missing VN3 say something about the party rule.
        EXPECT_TRUE(text.contains(u"VN1"_s)) << name << "\n" << text.toStdString();
        EXPECT_EQ(text.contains(u"VN3"_s), c.listed) << name << "\n" << text.toStdString();
        for (QDialog* preview : printing::openPreviews())
            preview->close();
    }
}
