// The dispatch and custody lists and the delivery lists, run by keys.
#include "hubtest.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "printing/api/preview.h"
#include "reports/menurelatorio.h"
#include "shell/cfg.h"
#include "stockkeys.h"
#include "platform/db/query.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;
using namespace reports::internal;

// Runs the delivery and dispatch lists of the report centre against a real server and checks the
// text they print. SetUp empties the tables and puts back the same customers and stock, each test
// adds its documents with document() and item(), and run() then works the controls and returns the
// report's text. Documents and items are dated 10 March 2026, inside the March period that run()
// types, so a row missing from a list is missing for some other reason than its date. The tables
// themselves are built once for the whole suite, so a test that alters a table's columns has to
// rebuild it before it ends.
class DispatchLists : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(u"dispatch"_s);
        for (const char* t : {"estoque", "venda", "vendadet", "os", "osdet", "recpag", "cliente"})
            hub().schema().RebuildTable(QString::fromLatin1(t), false);
    }
    void SetUp() override
    {
        shell::cfg::set(hub().settings, shell::cfg::IpLocal, u"10.0.0.5"_s);
        hub().ListaDireitos = {u"relatorioestoquever"_s};
        // Only the rows are cleared here. A fatal failure in SetUp keeps the test body from
        // running, so no test starts on rows left by the one before.
        for (const char* t : {"estoque", "venda", "vendadet", "os", "osdet", "recpag", "cliente"})
            ASSERT_TRUE(serverExec(u"delete from %1.%2"_s.arg(base(), QString::fromLatin1(t))));
        // These two are the only registered customers, in different districts. The list by
        // district depends on both facts.
        ASSERT_TRUE(serverExec(u"insert into %1.cliente (Fantasia,Nome,Bairro) values ('Ana','Ana','Centro'),"
                               u"('Bia','Bia','Norte')"_s.arg(base())));
        // P1 stands in two companies with balances 10 and 5, which the per-product form adds up to
        // 15. Its weight of 2 is what the delivery list multiplies by the quantity loaded.
        ASSERT_TRUE(serverExec(u"insert into %1.estoque (Codigo,Empresa,Descricao,Saldo,Peso,TipoProduto,Ativo) values "
                               u"('P1','LOJ','Produto 1',10,2,'Produto','S'),('P1','FIL','Produto 1',5,2,'Produto','S'),"
                               u"('P2','LOJ','Produto 2',1,0,'Produto','S')"_s.arg(base())));
    }
    // The placa argument has two uses: for a sale it is the vehicle, for a dispatch or custody it
    // is the number of the document it was made from. A failed ASSERT in this helper ends the
    // helper only; the test is marked as failed but goes on.
    static void document(const QString& numero, const QString& tipo, const QString& cliente, const QString& placa)
    {
        // db::quote() supplies the quotation marks, so the placeholders %2 to %5 must stand bare
        // in the statement.
        ASSERT_TRUE(serverExec(u"insert into %1.venda (Numero,Empresa,tipo,Data,Cliente,Placa,Total,NF) values "
                               u"(%2,'LOJ',%3,'2026-03-10',%4,%5,50,'')"_s.arg(base(), db::quote(numero), db::quote(tipo),
                                                                              db::quote(cliente), db::quote(placa))));
    }
    // The custody argument is stored in the column LucroPresumido, where the lists look for the
    // quantity in custody. The item's type is 'E' and its price 10 whatever document it belongs
    // to.
    static void item(const QString& numero, const QString& code, const QString& unit, double qty, double custody,
                     double total)
    {
        // The first arg() call fills %1 to %4 together. Each later call fills the lowest
        // placeholder left, so the quantity, custody and total must stay in this order to land in
        // %5, %6 and %7. The unit goes between quotes written in the statement, so it must not
        // hold a quote itself.
        ASSERT_TRUE(serverExec(u"insert into %1.vendadet (Numero,Empresa,Codigo,Descricao,Unidade,tipo,Data,Qtde,"
                               u"LucroPresumido,Total,PrecoVenda) values (%2,'LOJ',%3,'Produto','%4','E','2026-03-10',%5,%6,%7,10)"_s
                                   .arg(base(), db::quote(numero), db::quote(code), unit)
                                   .arg(qty)
                                   .arg(custody)
                                   .arg(total)));
    }
    // An empty model leaves the radio buttons as they are. The panel callback comes after the
    // title, kinds and dates, so whatever it sets is what the run sees.
    static QString run(TMenuRelatorio& centre, const QString& title, const QString& model, const QStringList& kinds,
                       const std::function<void()>& panel = {})
    {
        selectStockTitleByKeys(centre, title);
        if (!model.isEmpty())
            centre.findChild<QRadioButton*>(model)->click();
        tickStockKinds(centre, kinds);
        centre.findChild<QLineEdit*>(u"InicioMovimento"_s)->setText(u"01/03/2026"_s);
        centre.findChild<QLineEdit*>(u"FimMovimento"_s)->setText(u"31/03/2026"_s);
        if (panel)
            panel();
        runStockTitleByKeys(centre);
        // With no report the text is empty, and a check that something is absent would then pass
        // for nothing. Tests that rely on such checks also assert lastGeneric or look for a text
        // that must be there. The text is taken before the previews are closed.
        const QString text = centre.lastGeneric ? centre.lastGeneric->text() : QString();
        for (QDialog* preview : printing::openPreviews())
            preview->close();
        return text;
    }
    // All three documents have type 'E', and what sets them apart is the Placa. EX2 names EX1,
    // which is stored, while EX3 names EX7, which is not, so a custody has to be listed even when
    // the document it came from cannot be found.
    void dispatchFixture()
    {
        document(u"EX1"_s, u"E"_s, u"Ana"_s, u"VN9"_s);  // made from a sale
        item(u"EX1"_s, u"P1"_s, u"UN"_s, 5, 2, 50);
        item(u"EX1"_s, u"P2"_s, u"UN"_s, 3, 3, 30);     // all delivered
        document(u"EX2"_s, u"E"_s, u"Ana"_s, u"EX1"_s);  // the custody made from EX1
        item(u"EX2"_s, u"P1"_s, u"UN"_s, 4, 1, 40);
        document(u"EX3"_s, u"E"_s, u"Bia"_s, u"EX7"_s);  // another custody
        item(u"EX3"_s, u"P1"_s, u"UN"_s, 6, 2, 60);
    }
};

// The same title is run in three forms, each in a report centre of its own, so no ticked kind or
// chosen model carries over from one form to the next.
TEST_F(DispatchLists, DispatchShowsItsCustodyAndOpenItemsOnly)
{
    dispatchFixture();
    TMenuRelatorio synthetic(hub());
    const QString s = run(synthetic, u"Relação de Expedição e Custódia"_s, u"RdEstoqueSintetico"_s,
                          {u"Expedição"_s, u"Custódia"_s});
    // The report writes the kinds in capitals without accents, unlike the names ticked in the
    // list.
    EXPECT_TRUE(s.contains(u"EXPEDICAO EX1"_s)) << s.toStdString();
    EXPECT_TRUE(s.contains(u"CUSTODIA EX2"_s)) << s.toStdString();
    // The dispatch EX1 is listed under its custody's number.
    for (const QString& line : s.split(u'\n'))
        if (line.contains(u"EXPEDICAO EX1"_s))
            EXPECT_TRUE(line.startsWith(u"EX2 "_s)) << line.toStdString();

    TMenuRelatorio analytic(hub());
    const QString a = run(analytic, u"Relação de Expedição e Custódia"_s, u"RdEstoqueAnalitico"_s, {u"Custódia"_s});
    // The heading follows both the kind ticked and the form: with custody alone it no longer
    // speaks of dispatch.
    EXPECT_TRUE(a.contains(u"Relação de Custódia Analítica"_s)) << a.toStdString();
    EXPECT_TRUE(a.contains(u"Qtde Custodia"_s)) << a.toStdString();
    EXPECT_FALSE(a.contains(u"P2"_s)) << a.toStdString();
    // The movement's analytic form, without its payments: each document
    // names its custody, each item its quantity in custody and delivered.
    EXPECT_TRUE(a.contains(QRegularExpression(u"Custódia:\\s*EX2"_s))) << a.toStdString();
    // The dot does not match a line break, so both quantities must be on P1's own line. EX2 has 4
    // with 1 in custody, which leaves 3 delivered; EX3 would give 2,00 and 4,00 and cannot satisfy
    // the pattern.
    EXPECT_TRUE(a.contains(QRegularExpression(u"P1 .*1,00.*3,00"_s))) << a.toStdString();
    EXPECT_FALSE(a.contains(u"Forma de Pagamento"_s)) << a.toStdString();

    // Per product: the custody quantities of its open items add up; the
    // balance is the register's over the companies.
    TMenuRelatorio super(hub());
    // The returned text is dropped here because the row count is wanted too, and both can be read
    // from lastGeneric.
    run(super, u"Relação de Expedição e Custódia"_s, u"RdSuperSintetico"_s, {u"Custódia"_s});
    ASSERT_TRUE(super.lastGeneric);
    // P1 is open in EX2 and in EX3, and the two items must fall together into one row.
    EXPECT_EQ(super.lastGeneric->rowCount(), 1);
    const QString line = super.lastGeneric->text();
    EXPECT_TRUE(line.contains(u"P1"_s)) << line.toStdString();
    EXPECT_TRUE(line.contains(u"3,00"_s)) << line.toStdString();  // 1 + 2 in custody
    EXPECT_TRUE(line.contains(u"15"_s)) << line.toStdString();    // 10 + 5 in the register
    EXPECT_FALSE(line.contains(u"P2"_s)) << line.toStdString();
}

TEST_F(DispatchLists, DeliveryListsKeepRegisteredCustomersAndTheVehicle)
{
    // VN1 is the only sale that meets both conditions, a registered customer and the vehicle CAR1.
    // VN2 and VN4 have registered customers but another vehicle, and VN3 has the vehicle but an
    // unregistered customer.
    document(u"VN1"_s, u"1"_s, u"Ana"_s, u"CAR1"_s);
    item(u"VN1"_s, u"P1"_s, u"UN"_s, 2, 0, 20);
    item(u"VN1"_s, u"P1"_s, u"CX"_s, 1, 0, 15);  // the same product in another unit
    document(u"VN2"_s, u"1"_s, u"Bia"_s, u"CAR2"_s);
    document(u"VN3"_s, u"1"_s, u"Zé Balcão"_s, u"CAR1"_s);  // not registered
    document(u"VN4"_s, u"1"_s, u"Ana"_s, u"CAR2"_s);
    // The payment is tied to the sale by its Documento, the sale's number followed by a suffix. It
    // gives the list by district its payment form.
    ASSERT_TRUE(serverExec(u"insert into %1.recpag (Documento,Empresa,Cliente,FormaPagamento,ValorPrevisto) values "
                           u"('VN1-F01','LOJ','Ana','DINHEIRO',50)"_s.arg(base())));

    TMenuRelatorio centre(hub());
    const QString list = run(centre, u"Romaneio de Entrega"_s, {}, {u"venda"_s}, [&] {
        centre.findChild<QLineEdit*>(u"CbCodigo"_s)->setText(u"CAR1"_s);
        auto* estilo = centre.findChild<QListWidget*>(u"CbEstilo"_s);
        // Every style is set one way or the other, so the outcome does not depend on which ones
        // were ticked when the panel opened.
        for (int i = 0; i < estilo->count(); ++i)
            estilo->item(i)->setCheckState(estilo->item(i)->text() == u"Com Produto"_s ? Qt::Checked : Qt::Unchecked);
    });
    ASSERT_TRUE(centre.lastGeneric);
    EXPECT_TRUE(centre.lastGeneric->subtitle.startsWith(u"(Carro=CAR1)"_s)) << centre.lastGeneric->subtitle.toStdString();
    EXPECT_TRUE(list.contains(u"VN1"_s));
    for (const QString& absent : {u"VN2"_s, u"VN3"_s, u"VN4"_s, u"Balcão"_s})
        EXPECT_FALSE(list.contains(absent)) << absent.toStdString();
    // Two load lines for P1 (UN and CX), and the weight 2 x 3.
    EXPECT_EQ(list.count(u"Produto"_s), 2) << list.toStdString();
    EXPECT_TRUE(list.contains(u"6,00"_s)) << list.toStdString();

    // No vehicle is given this time, so VN2 and VN4 come in. VN1 and VN4 are both Ana's in Centro
    // and VN2 is Bia's in Norte, so the count of 0002 fits Centro.
    TMenuRelatorio district(hub());
    const QString byDistrict = run(district, u"Romaneio de Entrega por Bairro"_s, {}, {u"venda"_s});
    for (const QString& expected : {u"VN1"_s, u"VN2"_s, u"VN4"_s, u"Centro"_s, u"Norte"_s, u"DINHEIRO"_s, u"Qtde: 0002"_s})
        EXPECT_TRUE(byDistrict.contains(expected)) << expected.toStdString() << "\n" << byDistrict.toStdString();
    // Without the vehicle as a filter, only the missing registration still keeps VN3 out.
    EXPECT_FALSE(byDistrict.contains(u"VN3"_s));
}

// A service order that cannot be read (an item table without its surcharge
// column) does not stop the list: the failure goes to the audit log, the
// sales are listed, and nothing of the unlisted order is loaded.
TEST_F(DispatchLists, DeliveryListLogsAFailingDocumentAndGoesOn)
{
    document(u"VN1"_s, u"1"_s, u"Ana"_s, u"CAR1"_s);
    item(u"VN1"_s, u"P1"_s, u"UN"_s, 2, 0, 20);
    // The order has a registered customer and a date within the period, and no vehicle is asked
    // for, so only the failed read of its items can keep it off the list.
    ASSERT_TRUE(serverExec(u"insert into %1.os (Numero,Empresa,tipo,Data,Cliente,Placa,Total,NF) values "
                           u"('OS7','LOJ','1','2026-03-10','Bia','CAR1',40,'')"_s.arg(base())));
    ASSERT_TRUE(serverExec(u"insert into %1.osdet (Numero,Empresa,Codigo,Descricao,Unidade,tipo,Data,Qtde,Total,PrecoVenda) "
                           u"values ('OS7','LOJ','P2','Peça','PC','1','2026-03-10',4,40,10)"_s.arg(base())));
    // The column goes after the item is stored, so the row exists and it is the reading of it that
    // fails.
    ASSERT_TRUE(serverExec(u"alter table %1.osdet drop column Acrescimo"_s.arg(base())));
    // SetUp does not clear the audit log. Emptying it here makes the entries read at the end
    // belong to this run.
    ASSERT_TRUE(serverExec(u"delete from %1.%2"_s.arg(base(), hub().auditLog().auditTableName())));

    TMenuRelatorio centre(hub());
    const QString list = run(centre, u"Romaneio de Entrega"_s, {}, {u"venda"_s}, [&] {
        auto* estilo = centre.findChild<QListWidget*>(u"CbEstilo"_s);
        for (int i = 0; i < estilo->count(); ++i)
            estilo->item(i)->setCheckState(estilo->item(i)->text() == u"Com Produto"_s ? Qt::Checked : Qt::Unchecked);
    });
    // The table is made whole again before the first assertion on the result, so a failing check
    // cannot leave the tests that follow with a table that lacks a column.
    ASSERT_TRUE(serverExec(u"drop table %1.osdet"_s.arg(base())));
    hub().schema().RebuildTable(u"osdet"_s, false);

    ASSERT_TRUE(centre.lastGeneric);
    EXPECT_TRUE(list.contains(u"VN1"_s)) << list.toStdString();
    EXPECT_FALSE(list.contains(u"OS7"_s)) << list.toStdString();
    EXPECT_FALSE(list.contains(u"Peça"_s)) << "a load line of an unlisted order\n" << list.toStdString();
    // The entries of this operation are joined into one text, which has to name both the table and
    // the missing column, enough to find the cause from the log alone.
    const QString logged = serverRows(u"select detalhe x from %1.%2 where operacao='Executa Sql Rede'"_s.arg(
                                          base(), hub().auditLog().auditTableName()))
                               .join(u'\n');
    EXPECT_TRUE(logged.contains(u"osdet"_s)) << logged.toStdString();
    EXPECT_TRUE(logged.contains(u"Acrescimo"_s)) << logged.toStdString();
}
