// The general movement read from the documents: the documents without any
// ledger row, and the item lines with their document, cost and markup.
#include "hubtest.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "printing/api/preview.h"
#include "reports/generalmovement.h"
#include "reports/menurelatorio.h"
#include "reports/runtables.h"
#include "reportshots.h"
#include "stockkeys.h"
#include "shell/cfg.h"
#include "shell/hub/dazivid.h"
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

class GeneralMovement : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(u"genmov"_s);
        for (const char* t : {"estoque", "venda", "vendadet", "os", "osdet", "movihst", "dethst", "recpag", "empresa"})
            hub().RebuildTable(QString::fromLatin1(t), false);
    }
    void SetUp() override
    {
        shell::cfg::set(hub().settings, shell::cfg::IpLocal, u"10.0.0.7"_s);
        shell::cfg::set(hub().settings, shell::cfg::MultiEmpresa, false);
        hub().ListaDireitos = {u"relatorioestoquever"_s};
        for (const char* t : {"estoque", "venda", "vendadet", "os", "osdet", "movihst", "dethst", "recpag"})
            ASSERT_TRUE(serverExec(u"delete from %1.%2"_s.arg(base(), QString::fromLatin1(t))));
    }
    static void document(const QString& table, const QString& numero, const QString& empresa, const QString& nf,
                         const QString& date = u"2026-03-10"_s, const QString& vendedor = u"Ana"_s)
    {
        ASSERT_TRUE(serverExec(u"insert into %1.%2 (Numero,Empresa,tipo,Data,NF,Cliente,Vendedor,Total) values "
                               u"(%3,%4,'1','%5',%6,concat('Cliente ',%3),%7,10)"_s.arg(base(), table, db::quote(numero),
                                                                              db::quote(empresa), date, db::quote(nf),
                                                                              db::quote(vendedor))));
    }
    static void ledger(const QString& documento, const QString& empresa, const QString& tipo)
    {
        ASSERT_TRUE(serverExec(u"insert into %1.recpag (Documento,Empresa,Tipo,ValorPrevisto) values (%2,%3,%4,10)"_s.arg(
            base(), db::quote(documento), db::quote(empresa), db::quote(tipo))));
    }
    static void item(const QString& numero, const QString& empresa, const QString& code, double qty, double total,
                     const QString& vendedor = {})
    {
        ASSERT_TRUE(serverExec(u"insert into %1.vendadet (Numero,Empresa,Codigo,Descricao,tipo,Qtde,Total,Unidade,Data,"
                               u"Vendedor,Desconto) values (%2,%3,%4,concat('Item ',%4),'1',%5,%6,'UN','2026-03-10',%7,0)"_s
                                   .arg(base(), db::quote(numero), db::quote(empresa), db::quote(code))
                                   .arg(qty)
                                   .arg(total)
                                   .arg(db::quote(vendedor))));
    }
    static void product(const QString& code, const QString& empresa, double custoMedio, double peso)
    {
        ASSERT_TRUE(serverExec(u"insert into %1.estoque (Codigo,Empresa,Descricao,CustoMedio,Peso,TipoProduto,Ativo) "
                               u"values (%2,%3,'Produto',%4,%5,'Produto','S')"_s.arg(base(), db::quote(code),
                                                                                     db::quote(empresa))
                                   .arg(custoMedio)
                                   .arg(peso)));
    }
};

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

    for (auto [multi, listed] : {std::pair{false, QStringList{u"100"_s, u"O1"_s}},
                                 std::pair{true, QStringList{u"100"_s, u"400"_s, u"O1"_s}}}) {
        RunTables run(hub());
        const QString sangria = run.create(u"sangria"_s);
        for (const QString& table : {u"venda"_s, u"os"_s})
            fillWithoutLedger(hub(), sangria, table, u" where Data>='2026-03-01'"_s, multi);
        EXPECT_EQ(serverRows(u"select Documento x from %1 order by Documento"_s.arg(sangria)), listed) << multi;
    }
}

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
    product(u"P1"_s, u"FIL"_s, 100, 0.5);
    item(u"V1"_s, u"FIL"_s, u"P1"_s, 7, 700);

    ItemSelection s{u" where venda.Data>='2026-03-01'"_s, u"1=1"_s, {}, false};
    for (bool peso : {false, true}) {
        s.peso = peso;
        RunTables run(hub());
        const QString sangria = run.create(u"sangria"_s);
        ASSERT_TRUE(fillItemLines(hub(), sangria, u"venda"_s, u"vendadet"_s, s));
        EXPECT_FALSE(fillItemLines(hub(), sangria, u"producao"_s, u"produtos"_s, s));  // no production tables
        const QStringList rows = serverRows(
            u"select concat_ws('|',Documento,Cliente,NotaFiscal,Vendedor,cast(Qtde as decimal(10,2)),"
            u"cast(CustoMedio as decimal(10,2)),coalesce(cast(Lucro as decimal(10,2)),'-'),"
            u"coalesce(cast(TotalPagamentosPrevisto as signed),'-')) x from %1 order by Recno"_s.arg(sangria));
        const QString q1 = peso ? u"0.50"_s : u"1.00"_s;
        EXPECT_EQ(rows, (QStringList{u"V1|Cliente V1|N1|Ana|"_s + q1 + u"|100.00|50.00|1"_s,
                                     u"V1|Cliente V1|N1|Bia|"_s + q1 + u"|100.00|-20.00|1"_s,
                                     peso ? u"V1|Cliente V1|N1|Ana|4.00|0.00|-|-"_s : u"V1|Cliente V1|N1|Ana|2.00|0.00|-|-"_s,
                                     peso ? u"V1|Cliente V1|N1|Ana|1.50|300.00|0.00|1"_s
                                          : u"V1|Cliente V1|N1|Ana|3.00|300.00|0.00|1"_s}))
            << peso;
    }
}

TEST_F(GeneralMovement, WithoutLedgerRunByKeysPreviewsTheDocuments)
{
    document(u"venda"_s, u"8"_s, u"LOJ"_s, {});
    document(u"venda"_s, u"9"_s, u"LOJ"_s, {});
    ledger(u"9"_s, u"LOJ"_s, u"R"_s);
    TMenuRelatorio centre(hub());
    selectStockTitleByKeys(centre, u"Movimentação sem Financeiro"_s);
    centre.findChild<QLineEdit*>(u"InicioMovimento"_s)->setText(u"01/03/2026"_s);
    centre.findChild<QLineEdit*>(u"FimMovimento"_s)->setText(u"31/03/2026"_s);
    runStockTitleByKeys(centre);
    ASSERT_TRUE(centre.lastGeneric);
    EXPECT_EQ(centre.lastGeneric->title, u"Movimentação sem Financeiro"_s);
    const QString text = centre.lastGeneric->text();
    EXPECT_TRUE(text.contains(u"Cliente 8"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"Cliente 9"_s));
    EXPECT_TRUE(centre.run().bareNames().isEmpty());
    for (QDialog* preview : printing::openPreviews())
        preview->close();
}
