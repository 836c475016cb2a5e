// The fuel books and the fuel sales report: the LMC page of a day of
// fuelling (its figures agree across the opening, the receipts, the meters
// and the closing), the sheets, the LMP books and the litres per nozzle.
#include "fixtures.h"
#include "fuelkeys.h"
#include "hubtest.h"
#include "papercheck.h"
#include "refusedrows.h"
#include "fuel/fuelbooks.h"
#include "fuel/relatoriopetrax.h"
#include "platform/db/query.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/messagebox.h"
#include "reports/api/reportlayer.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using namespace fuel::internal;

class FuelBooks : public testing_support::HubTest {
protected:
    static inline const QStringList kTables = {u"tanque"_s, u"bomba"_s, u"moviment"_s, u"movdet"_s, u"estoque"_s,
                                               u"encerra"_s, u"encerratanque"_s, u"afere"_s, u"recpag"_s};
    static void SetUpTestSuite()
    {
        createHub(u"fuelbook"_s);
        for (const QString& t : kTables)
            hub().schema().RebuildTable(t, false);
        hub().schema().RebuildTable(u"loc\\movtanque"_s, false);
    }
    void SetUp() override
    {
        ui::MessageBoxScript::setActive(true);
        ui::MessageBoxScript::clear();
        for (const QString& t : kTables)
            exec(u"delete from `%1`."_s + t);
        hub().setSetting(u"ApelidoUsuario"_s, u"JOAO"_s);
        hub().setSetting(u"NomeEmpresa"_s, u"POSTO TESTE"_s);
    }
    static bool exec(const QString& sql) { return testing_support::serverExec(sql.arg(base())); }
    static QString value(const QString& sql) { return testing_support::serverValue(sql.arg(base())); }
    // Rows of a table, each as its columns joined by "|" (numbers as the
    // server writes them), in the order given.
    static QStringList rows(const QString& columns, const QString& table, const QString& order = u"Recno"_s)
    {
        const QString all = testing_support::serverValue(u"select group_concat(concat_ws('|',"_s + columns + u") order by "_s + order
                                                         + u" separator '#') from "_s + table);
        return all.isEmpty() ? QStringList() : all.split(u'#');
    }
    // The LMC of a day (typed as dd/mm/yyyy) made, and its pages' `columns`
    // as figures to the cent.
    static QStringList lmcFigures(reports::internal::RunTables& run, const QString& day, std::initializer_list<const char*> columns)
    {
        EXPECT_TRUE(RelLmc(hub(), run, day, day, u"1"_s, {})) << fuel_testing::lastBox().toStdString();
        QStringList figures;
        for (const char* c : columns)
            figures << u"cast("_s + QLatin1String(c) + u" as decimal(14,2))"_s;
        return rows(figures.join(u','), run.table(u"lmc"_s));
    }
};

// The day of the fuelling: 10.000 litres bought into TQ1 the day before
// and measured there, 5.000 more on the day (NF 000123), 20 litres sold
// off nozzle 01 and half a litre calibrated, the nozzle closed at 1021,0
// and the tank measured at 14.978.
TEST_F(FuelBooks, TheLmcPageOfADayAgreesFromOpeningToLosses)
{
    exec(u"insert into `%1`.estoque (Codigo,Empresa,Saldo) values ('500','LOJA',0)"_s);
    exec(u"insert into `%1`.tanque (Nome,Material,Codigo,Empresa) values ('TQ1','GASOLINA','500','LOJA')"_s);
    exec(u"insert into `%1`.bomba (Nome,Tanque,MarcaLitros,Preco) values ('01','TQ1',1021,5.899)"_s);
    exec(u"insert into `%1`.moviment (Numero,Empresa,Tipo,Data,NF,Cliente,TotalLitros,Total) values "
         u"('CP-1','LOJA','2','2026-03-09','000100','DISTRIB',10000,40000),('CP-2','LOJA','2','2026-03-10','000123','DISTRIB',5000,20000)"_s);
    exec(u"insert into `%1`.movdet (Numero,Empresa,Tipo,Data,Tanque,TotalLitros,Total) values "
         u"('CP-1','LOJA','2','2026-03-09','TQ1',10000,40000),('CP-2','LOJA','2','2026-03-10','TQ1',5000,20000)"_s);
    exec(u"insert into `%1`.moviment (Numero,Empresa,Tipo,Data,Bomba,Tanque,InicioLitros,FimLitros,TotalLitros,Total) values "
         u"('VN-1','LOJA','1','2026-03-10','01','TQ1',1000.5,1020.5,20,117.98)"_s);
    // The month's closings before the day count in its accumulated value;
    // those of the month before and of the next day do not.
    exec(u"insert into `%1`.encerra (Bomba,Data,InicioLitros,FimLitros,FimLitrosReal,TotalValor) values "
         u"('01','2026-03-10',1000.5,1020.5,1021,117.98),('01','2026-02-28',900,950,950,294.95),"
         u"('01','2026-03-02',990,995,995,29.50),('01','2026-03-02',995,1000.5,1000.5,32.44),('01','2026-03-11',1021,1100,1100,466.02)"_s);
    exec(u"insert into `%1`.afere (Bomba,Data,Litros) values ('01','2026-03-10 08:00:00',0.5)"_s);
    exec(u"insert into `%1`.encerratanque (Tanque,Data,TotalLitrosInformado) values ('TQ1','2026-03-09',10000),('TQ1','2026-03-10',14978)"_s);

    reports::internal::RunTables run(hub());
    const auto report = RelLmc(hub(), run, u"10/03/2026"_s, u"10/03/2026"_s, u"1"_s, u"sem ocorrências"_s);
    ASSERT_TRUE(report) << fuel_testing::lastBox().toStdString();
    EXPECT_EQ(value(u"select cast(round(Ocupacao,2) as char) from `%1`.tanque"_s), u"14980.00"_s) << "the tanks are recounted first";
    const auto n = [](const char* c) { return u"cast("_s + QLatin1String(c) + u" as decimal(14,2))"_s; };
    EXPECT_EQ(rows(u"Produto,Pagina,EstoqueAbertura,"_s + n("TotalAbertura") + u",VolumeRecebido,VolumeRecebidoTotal,"_s
                       + QStringList{n("TotalRecebido"), n("VolumeDisponivel"), n("ValorLitrosVendaDia"), n("EstoqueEscritural"),
                                     n("EstoqueFechamento"), n("Perdas"), n("Sobras"), n("ValorVendaDia"), n("Acumulado")}
                             .join(u','),
                   run.table(u"lmc"_s)),
              QStringList{u"TQ1|1|( TQ TQ1=10.000,00)  |10000.00|  Nota Fiscal = 000123 de 10/03/2026  Tanque=TQ1 \n|5.000,00 \n|"
                          u"5000.00|15000.00|20.00|14980.00|14978.00|2.00|0.00|117.98|179.92"_s});
    EXPECT_EQ(rows(u"Tanque,Bomba,cast(InicioLitros as decimal(14,2)),cast(FimLitros as decimal(14,2)),cast(Afericao as decimal(14,2)),cast(Total as decimal(14,2))"_s, run.table(u"relmov"_s)),
              QStringList{u"TQ1|01|1000.50|1021.00|0.50|20.00"_s});
    // The page as printed holds the same figures.
    const QString text = report->text();
    // The page names the fuel with its tank.
    for (const char* shown : {"Produto: GASOLINA - Tanque TQ1", "( TQ TQ1=10.000,00)", "Nota Fiscal = 000123 de 10/03/2026  Tanque=TQ1", "5.000,00",
                              "15.000,00", "1021,00", "1000,50", "20,00", "14.980,00", "14.978,00", "2,00", "117,98", "sem ocorrências"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
    // And so does the paper.
    const QString pdf = testing_support::screenshotPath(u"lmc.pdf"_s);
    ASSERT_TRUE(report->exportPdf(pdf));
    const QString paper = testing_support::pdfPageText(testing_support::pdfWords(pdf));
    // The month's value stands on its label's line: what the month's
    // closings sold for.
    const auto words = testing_support::pdfWords(pdf);
    const testing_support::PdfWord* month = testing_support::pdfWord(words, u"Mês:"_s);
    const testing_support::PdfWord* accumulated = testing_support::pdfWord(words, u"179,92"_s);
    ASSERT_TRUE(month && accumulated) << paper.toStdString();
    EXPECT_NEAR(accumulated->box.center().y(), month->box.center().y(), 1.0);
    EXPECT_GT(accumulated->box.left(), month->box.right());
    for (const char* printed : {"14.980,00", "14.978,00", "117,98", "1021,00", "15.000,00"})
        EXPECT_TRUE(paper.contains(QString::fromUtf8(printed))) << printed << "\n" << paper.toStdString();

    // Without a measured closing the closing is the book's, with neither
    // loss nor gain.
    exec(u"delete from `%1`.encerratanque where Data='2026-03-10'"_s);
    ASSERT_TRUE(RelLmc(hub(), run, u"10/03/2026"_s, u"10/03/2026"_s, u"1"_s, {}));
    EXPECT_EQ(rows(u"cast(EstoqueFechamento as decimal(14,2)),cast(Perdas as decimal(14,2)),cast(Sobras as decimal(14,2))"_s, run.table(u"lmc"_s)),
              QStringList{u"14980.00|0.00|0.00"_s});
}

// A closing saved without the pump's reading read nothing: nozzle 01 has
// only such a closing on the day (and one earlier in the month), nozzle 02
// one beside a closing read at 2050.
TEST_F(FuelBooks, AClosingWithoutThePumpsReadingAddsNoLitresToTheDayOrTheMonth)
{
    exec(u"insert into `%1`.tanque (Nome,Material) values ('TQ1','GASOLINA')"_s);
    exec(u"insert into `%1`.bomba (Nome,Tanque,Preco) values ('01','TQ1',5),('02','TQ1',5)"_s);
    exec(u"insert into `%1`.encerra (Bomba,Data,InicioLitros,FimLitrosReal,TotalValor) values ('01','2026-03-10',1000,0,90),"
         u"('01','2026-03-02',900,0,45),('02','2026-03-10',2000,2050,250),('02','2026-03-10',2050,0,30)"_s);
    reports::internal::RunTables run(hub());
    EXPECT_EQ(lmcFigures(run, u"10/03/2026"_s, {"ValorLitrosVendaDia", "EstoqueEscritural", "Acumulado"}),
              QStringList{u"50.00|-50.00|250.00"_s});
    EXPECT_EQ(rows(u"Bomba,cast(InicioLitros as decimal(14,2)),cast(FimLitros as decimal(14,2)),cast(Total as decimal(14,2))"_s,
                   run.table(u"relmov"_s)),
              QStringList{u"02|2000.00|2050.00|50.00"_s});
}

// The recount the book runs first takes a number in a document's company
// as its operation code; a company named with a leading digit stays.
TEST_F(FuelBooks, TheBooksRecountKeepsACompanyWhoseNameBeginsWithADigit)
{
    exec(u"insert into `%1`.tanque (Nome,Material) values ('TQ1','GASOLINA')"_s);
    exec(u"insert into `%1`.moviment (Numero,Empresa,Tipo,Data,Tanque,TotalLitros,Natureza) values "
         u"('VN-1','2 IRMAOS','1','2026-03-10','TQ1',5,'VENDA'),('VN-2','15','1','2026-03-10','TQ1',5,'VENDA'),"
         u"('VN-3','0','1','2026-03-10','TQ1',5,'VENDA')"_s);
    reports::internal::RunTables run(hub());
    ASSERT_TRUE(RelLmc(hub(), run, u"10/03/2026"_s, u"10/03/2026"_s, u"1"_s, {})) << fuel_testing::lastBox().toStdString();
    EXPECT_EQ(rows(u"Numero,Empresa,Natureza"_s, u"`"_s + base() + u"`.moviment"_s, u"Numero"_s),
              (QStringList{u"VN-1|2 IRMAOS|VENDA"_s, u"VN-2||15"_s, u"VN-3|0|VENDA"_s}));
}

// A day's page opens with the day before's closing. On 09/03 nozzle 01's
// meter ran 1.020 litres, 20 of them calibrated back into TQ1 in two
// calibrations, so 1.000 were sold (the documents hold 990 of them).
TEST_F(FuelBooks, ADaysPageOpensWithTheDayBeforesClosingAndCalibrationIsNoSale)
{
    exec(u"insert into `%1`.tanque (Nome,Material) values ('TQ1','GASOLINA')"_s);
    exec(u"insert into `%1`.bomba (Nome,Tanque,Preco) values ('01','TQ1',5)"_s);
    exec(u"insert into `%1`.moviment (Numero,Empresa,Tipo,Data,Tanque,TotalLitros) values ('CP-1','LOJA','2','2026-03-08','TQ1',10000),"
         u"('VN-1','LOJA','1','2026-03-09','TQ1',990)"_s);
    exec(u"insert into `%1`.encerra (Bomba,Data,InicioLitros,FimLitrosReal) values ('01','2026-03-09',5000,6020)"_s);
    exec(u"insert into `%1`.afere (Bomba,Data,Litros) values ('01','2026-03-09 07:00:00',15),('01','2026-03-09 18:00:00',5)"_s);
    reports::internal::RunTables run(hub());
    const auto page = [&](const QString& day) {
        return lmcFigures(run, day, {"TotalAbertura", "ValorLitrosVendaDia", "EstoqueEscritural", "EstoqueFechamento", "Perdas", "Sobras"})
            .join(u';');
    };
    // Not measured: the book's closing, and the next day opens with it.
    EXPECT_EQ(page(u"09/03/2026"_s), u"10000.00|1000.00|9000.00|9000.00|0.00|0.00"_s);
    EXPECT_EQ(rows(u"cast(Afericao as decimal(14,2)),cast(Total as decimal(14,2))"_s, run.table(u"relmov"_s)),
              QStringList{u"20.00|1000.00"_s});
    EXPECT_EQ(page(u"10/03/2026"_s), u"9000.00|0.00|9000.00|9000.00|0.00|0.00"_s);
    // Measured at 8.999: a litre lost, and the next day opens with it.
    exec(u"insert into `%1`.encerratanque (Tanque,Data,TotalLitrosInformado) values ('TQ1','2026-03-09',8999)"_s);
    EXPECT_EQ(page(u"09/03/2026"_s), u"10000.00|1000.00|9000.00|8999.00|1.00|0.00"_s);
    EXPECT_EQ(page(u"10/03/2026"_s), u"8999.00|0.00|8999.00|8999.00|0.00|0.00"_s);
}

// Before any pump closing the documents are the tank's only record: 500
// litres sold by them on 10/03 are the day's sales, and the page closes
// with no loss.
TEST_F(FuelBooks, BeforeAnyClosingTheDaysSalesAreTheDocumentsSales)
{
    exec(u"insert into `%1`.tanque (Nome,Material) values ('TQ1','GASOLINA')"_s);
    exec(u"insert into `%1`.bomba (Nome,Tanque,Preco) values ('01','TQ1',5)"_s);
    exec(u"insert into `%1`.moviment (Numero,Empresa,Tipo,Data,Tanque,TotalLitros) values ('CP-1','LOJA','2','2026-03-09','TQ1',10000),"
         u"('VN-1','LOJA','1','2026-03-10','TQ1',500)"_s);
    reports::internal::RunTables run(hub());
    EXPECT_EQ(lmcFigures(run, u"10/03/2026"_s, {"TotalAbertura", "ValorLitrosVendaDia", "EstoqueEscritural", "EstoqueFechamento", "Perdas", "Sobras"}),
              QStringList{u"10000.00|500.00|9500.00|9500.00|0.00|0.00"_s});
    EXPECT_EQ(lmcFigures(run, u"11/03/2026"_s, {"TotalAbertura", "ValorLitrosVendaDia", "EstoqueFechamento", "Perdas"}),
              QStringList{u"9500.00|0.00|9500.00|0.00"_s});
}

// The price went up to 6,09 after the day: the page's and the month's
// values are what the closings' sales were sold for, at 5,79. A closing
// of 100 litres on 02/12 saved without its sales worked out (no value of
// its own) is worth them at the price the nozzle last sold at.
TEST_F(FuelBooks, TheSalesValuesAreWhatTheClosingsSoldForNotTodaysPrice)
{
    exec(u"insert into `%1`.tanque (Nome,Material) values ('TQ1','GASOLINA')"_s);
    exec(u"insert into `%1`.bomba (Nome,Tanque,Preco) values ('01','TQ1',6.09)"_s);
    exec(u"insert into `%1`.moviment (Numero,Empresa,Tipo,Data,Bomba,InicioLitros,FimLitros,TotalLitros,PrecoLitro,Total) values "
         u"('VN-1','LOJA','1','2026-12-01','01',5000,6000,1000,5.79,5790)"_s);
    exec(u"insert into `%1`.encerra (Bomba,Data,InicioLitros,FimLitrosReal,TotalValor) values "
         u"('01','2026-12-01',5000,5600,3474),('01','2026-12-01',5600,6000,2316),('01','2026-11-30',4900,5000,579),"
         u"('01','2026-12-02',6000,6100,null)"_s);
    reports::internal::RunTables run(hub());
    EXPECT_EQ(lmcFigures(run, u"01/12/2026"_s, {"ValorLitrosVendaDia", "ValorVendaDia", "Acumulado"}), QStringList{u"1000.00|5790.00|5790.00"_s});
    EXPECT_EQ(lmcFigures(run, u"02/12/2026"_s, {"ValorLitrosVendaDia", "ValorVendaDia", "Acumulado"}), QStringList{u"100.00|579.00|6369.00"_s});
}

TEST_F(FuelBooks, SheetsFollowTheTanksAsReadAndPrintInProductOrder)
{
    exec(u"insert into `%1`.tanque (Nome,Material) values ('T2','DIESEL'),('T1','GASOLINA'),('T3','ETANOL')"_s);
    exec(u"insert into `%1`.moviment (Numero,Empresa,Tipo,Data,Tanque,TotalLitros) values ('CP-9','LOJA','2','2026-03-01','T1',1)"_s);
    reports::internal::RunTables run(hub());
    for (const QString& wrong : {u"0"_s, QString(), u"x"_s}) {
        ui::MessageBoxScript::clear();
        EXPECT_FALSE(RelLmc(hub(), run, u"10/03/2026"_s, u"10/03/2026"_s, wrong, {})) << wrong.toStdString();
        EXPECT_EQ(fuel_testing::lastBox(), u"JOAO, a numeração inicial da Folha esta errada Verifique !!!"_s);
    }
    const auto report = RelLmc(hub(), run, u"10/03/2026"_s, u"10/03/2026"_s, u"10"_s, {});
    ASSERT_TRUE(report);
    EXPECT_EQ(rows(u"Produto,Pagina"_s, run.table(u"lmc"_s), u"Pagina"_s),
              (QStringList{u"T2|10"_s, u"T1|11"_s, u"T3|12"_s}));
    const QString text = report->text();
    EXPECT_LT(text.indexOf(u"Produto: GASOLINA - Tanque T1"_s), text.indexOf(u"Produto: DIESEL - Tanque T2"_s)) << text.toStdString();
    EXPECT_LT(text.indexOf(u"Produto: DIESEL - Tanque T2"_s), text.indexOf(u"Produto: ETANOL - Tanque T3"_s));
}

TEST_F(FuelBooks, TheSalesReportSpansEachNozzleAndSumsTheLedgerPerPaymentForm)
{
    exec(u"insert into `%1`.moviment (Numero,Empresa,Tipo,Data,Bomba,InicioLitros,FimLitros,TotalLitros,NF,Cliente) values "
         u"('VN-1','LOJA','1','2026-03-10','01',100,150,50,'000001','ANA'),('VN-2','LOJA','1','2026-03-11','01',150,230,80,'000002','BIA'),"
         u"('VN-3','LOJA','1','2026-03-11','02',10,15,5,'','BIA'),('CP-1','LOJA','2','2026-03-11','',0,0,900,'000777','DISTRIB'),"
         u"('VN-4','LOJA','1','2026-03-10','01',230,260,30,'','CAIO')"_s);
    // VN-4 is broken down into lines: its readings are its lines', on their
    // nozzles (one without readings), not its header's.
    exec(u"insert into `%1`.movdet (Numero,Empresa,Tipo,Data,Bomba,InicioLitros,FimLitros,TotalLitros) values "
         u"('VN-4','LOJA','1','2026-03-10','01',230,250,20),('VN-4','LOJA','1','2026-03-10','02',15,25,10),"
         u"('VN-4','LOJA','1','2026-03-10','02',null,null,1)"_s);
    exec(u"insert into `%1`.recpag (Documento,DataDocumento,FormaPagamento,ValorPrevisto) values "
         u"('VN-1','2026-03-10','DINHEIRO',100),('VN-2','2026-03-11','DINHEIRO',50.5),('X','2026-03-11','CHEQUE',10),"
         u"('Y','2026-03-11','CHEQUE',-10),('Z','2026-04-01','CARTAO',7)"_s);
    reports::internal::RunTables run(hub());
    // Both dates blank: every sale and every ledger row.
    auto report = RelVendaCombustivel(hub(), run, u"  /  /    "_s, u"  /  /    "_s);
    ASSERT_TRUE(report);
    EXPECT_EQ(rows(u"Bomba,cast(InicioLitros as decimal(14,2)),cast(FimLitros as decimal(14,2)),cast(Total as decimal(14,2))"_s, run.table(u"relmov"_s), u"Bomba"_s),
              (QStringList{u"01|100.00|250.00|150.00"_s, u"02|10.00|25.00|15.00"_s}));
    QString text = report->text();
    for (const char* shown : {"Total Litros:", "165,00", "( CARTAO: R$ 7,00 )", "( CHEQUE: R$ 0,00 )", "( DINHEIRO: R$ 150,50 )"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
    // A period: the sales and ledger rows in it, and the period in the subtitle.
    report = RelVendaCombustivel(hub(), run, u"11/03/2026"_s, u"31/03/2026"_s);
    ASSERT_TRUE(report);
    EXPECT_EQ(rows(u"Bomba,cast(Total as decimal(14,2))"_s, run.table(u"relmov"_s), u"Bomba"_s),
              (QStringList{u"01|80.00"_s, u"02|5.00"_s}));
    text = report->text();
    EXPECT_TRUE(text.contains(u" (Data>=11/03/2026) (Data<=31/03/2026)"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"CARTAO"_s));

    // The LMP books list the purchases and the sales of the period.
    auto compra = RelLmpCompra(hub(), run, {.start = u"  /  /    "_s, .end = {}, .opening = u"1.000,00"_s, .sheet = u"3"_s,
                                            .otherEntries = u"100"_s, .averageStock = {}});
    ASSERT_TRUE(compra);
    EXPECT_EQ(rows(u"NotaFiscal,Emitente,cast(Quantidade as decimal(14,0))"_s, run.table(u"lmpcompra"_s)), QStringList{u"000777|DISTRIB|900"_s});
    EXPECT_TRUE(compra->text().contains(u"2000"_s)) << "opening + other entries + purchases\n" << compra->text().toStdString();
    auto venda = RelLmpVenda(hub(), run, {.start = u"11/03/2026"_s, .end = u"11/03/2026"_s, .sheet = u"4"_s, .otherExits = {}, .observations = {}});
    ASSERT_TRUE(venda);
    EXPECT_EQ(rows(u"NotaFiscal,Destinatario,cast(Quantidade as decimal(14,0))"_s, run.table(u"lmpvenda"_s), u"Quantidade desc"_s),
              (QStringList{u"000002|BIA|80"_s, u"|BIA|5"_s}));
    EXPECT_TRUE(venda->text().contains(u"85"_s));
}

// A book whose rows the server would not give, or would not take, is not
// made: the user is told which table, and no book with an opening of 0 or
// without its rows is shown.
TEST_F(FuelBooks, ABookIsNotMadeWhenItsRowsCannotBeReadOrWritten)
{
    exec(u"insert into `%1`.tanque (Nome,Material) values ('TQ1','GASOLINA')"_s);
    exec(u"insert into `%1`.encerratanque (Tanque,Data,TotalLitrosInformado) values ('TQ1','2026-03-09',9000)"_s);
    exec(u"insert into `%1`.moviment (Numero,Empresa,Tipo,Data,NF,Cliente,TotalLitros) values ('CP-1','LOJA','2','2026-03-10','1','D',5),"
         u"('VN-1','LOJA','1','2026-03-10','2','C',5)"_s);
    exec(u"insert into `%1`.recpag (Documento,DataDocumento,FormaPagamento,ValorPrevisto) values ('X','2026-03-10','DINHEIRO',10)"_s);
    reports::internal::RunTables run(hub());
    const struct {
        const char* refused;
        const char* told;
        std::function<void()> book;
    } cases[] = {
        {"encerratanque", "ler a tabela (encerratanque)",
         [&] { RelLmc(hub(), run, u"10/03/2026"_s, u"10/03/2026"_s, u"1"_s, {}); }},
        {"moviment", "gravar a tabela (lmpcompra)",
         [&] { RelLmpCompra(hub(), run, {.start = {}, .end = {}, .opening = {}, .sheet = {}, .otherEntries = {}, .averageStock = {}}); }},
        {"moviment", "gravar a tabela (lmpvenda)",
         [&] { RelLmpVenda(hub(), run, {.start = {}, .end = {}, .sheet = {}, .otherExits = {}, .observations = {}}); }},
        {"recpag", "gravar a tabela (fpagar)", [&] { RelVendaCombustivel(hub(), run, {}, {}); }},
    };
    for (const auto& c : cases) {
        ui::MessageBoxScript::clear();
        const testing_support::RefusedRows refused(base(), QLatin1String(c.refused), u"true"_s, true);
        EXPECT_FALSE(testing_support::runs(c.book)) << c.told;
        EXPECT_TRUE(fuel_testing::lastBox().contains(QLatin1String(c.told))) << c.told << ": " << fuel_testing::lastBox().toStdString();
    }
}

// The litres typed beside the LMP books are read as amounts, a point
// before the decimals as well as a comma.
TEST_F(FuelBooks, TheLmpBooksReadTheTypedLitresAsAmounts)
{
    exec(u"insert into `%1`.moviment (Numero,Empresa,Tipo,Data,NF,Cliente,TotalLitros) values ('CP-1','LOJA','2','2026-03-10','1','D',900),"
         u"('VN-1','LOJA','1','2026-03-10','2','C',80)"_s);
    reports::internal::RunTables run(hub());
    const auto compra = RelLmpCompra(hub(), run, {.start = {}, .end = {}, .opening = u"1500.5"_s, .sheet = u"1"_s,
                                                  .otherEntries = u"1.000,25"_s, .averageStock = {}});
    ASSERT_TRUE(compra);
    EXPECT_TRUE(compra->text().contains(u"3400,75"_s)) << compra->text().toStdString();
    const auto venda = RelLmpVenda(hub(), run, {.start = {}, .end = {}, .sheet = u"1"_s, .otherExits = u"10.5"_s, .observations = {}});
    ASSERT_TRUE(venda);
    EXPECT_TRUE(venda->text().contains(u"90,5"_s)) << venda->text().toStdString();
}

TEST_F(FuelBooks, TheReportsScreenShowsTheComplementOfTheReportChosen)
{
    TRelatorioPetrax s(hub());
    s.show();
    EXPECT_EQ(s.LbRelatorio->count(), 4);
    EXPECT_EQ(s.LbRelatorio->currentItem()->text(), u"LMC - Livro de Movimentação de Combustivel"_s) << "the first of the sorted list";
    const QString expected[] = {u"Complemento LMC"_s, u"Complemento LMP Compra"_s, u"Complemento LMP Venda"_s, QString()};
    for (int i = 0; i < 4; ++i) {
        s.LbRelatorio->setCurrentRow(i);
        const QWidget* page = s.Complementos->currentWidget();
        EXPECT_EQ(page->property("title").toString(), expected[i]) << i;
    }
    // A wrong sheet stops the LMC before any preview.
    s.LbRelatorio->setCurrentRow(0);
    s.EdFolhaInicial->setText(u"0"_s);
    s.BtSiga->click();
    EXPECT_EQ(fuel_testing::lastBox(), u"JOAO, a numeração inicial da Folha esta errada Verifique !!!"_s);
    testing_support::keepPicture(&s, u"relatorio-petrax.png"_s);
}

} // namespace
