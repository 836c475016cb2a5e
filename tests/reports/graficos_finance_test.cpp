// The finance page of the chart screen: the ledger filter and the figures
// of its charts over plain values, then the page driven by keys and
// clicks on a real hub: its refusals, the distribution pie down to the
// account's ledger rows, the balances and the printed charts.
#include "boxanswers.h"
#include "chartscreen.h"
#include "fixtures.h"
#include "hubtest.h"
#include "reportshots.h"
#include "platform/report/bandedreport.h"
#include "printing/api/preview.h"
#include "reports/graficos.h"
#include "reports/graficoscontas.h"
#include "reports/graficosprint.h"
#include "reports/reports_api.h"
#include "shell/cfg.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QtMath>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;
using namespace reports::internal;

namespace {

// ------------------------------------------------------------ figures

TEST(FinanceChartFilter, PeriodsTargetsAndCompanies)
{
    // Both a due and an issue period are filled in here. The condition keeps the two ranges, each
    // written as ISO dates with both ends included, but the date column and the title follow the
    // issue period alone.
    FinanceChartInput in;
    in.kind = u"Distribuíção de Saídas"_s;
    in.inicioVencimento = u"01/03/2026"_s;
    in.fimVencimento = u"31/03/2026"_s;
    in.inicioEmissao = u"01/02/2026"_s;
    in.fimEmissao = u"28/02/2026"_s;
    in.alvoShown = true;
    in.todosPrincipal = true;
    in.companiesShown = true;
    in.companies = {u"LOJA"_s, u"D'OESTE"_s};
    // Two names chosen out of two companies read as "Todas" in the title, yet the condition still
    // lists them by name. The apostrophe of D'OESTE must come out with a backslash, or it would
    // end the SQL string early.
    in.companyCount = 2;
    FinanceChartFilter f = financeChartFilter(in);
    EXPECT_EQ(f.condition, u" where (tipo=1 or tipo=3 or tipo=5 or tipo=6) and TipoLancamento<>'DISTRIBUIDOR' and "
                           u"DataVencimento>='2026-03-01' and DataVencimento<='2026-03-31' and "
                           u"DataDocumento>='2026-02-01' and DataDocumento<='2026-02-28' and "
                           u"(Empresa='LOJA' or Empresa='D\\'OESTE')"_s);
    EXPECT_EQ(f.dateColumn, u"datadocumento"_s);
    EXPECT_EQ(f.title, u"(Emissão>=01/02/2026)(Emissão<=28/02/2026)(Centro de Resultado)(Emp:Todas)"_s);
    EXPECT_EQ(f.companyChoice, u"Todas"_s);

    // One centre month by month, by payment date only: settled kinds, the
    // name quoted, and only rows with a settled amount.
    FinanceChartInput one;
    one.kind = u"Distribuíção de Entradas"_s;
    one.inicioPagamento = u"01/03/2026"_s;
    one.fimPagamento = u"31/03/2026"_s;
    // The blanks around the name must be trimmed and its apostrophe kept: " Adm' " becomes Adm' in
    // the title and 'Adm\'' in the condition.
    one.custoPrincipal = u" Adm' "_s;
    f = financeChartFilter(one);
    EXPECT_EQ(f.condition, u" where DataPagamento>='2026-03-01' and DataPagamento<='2026-03-31' and "
                           u"(tipo=3 or tipo=4 or tipo=6) and CustoPrincipal='Adm\\'' and "
                           u"TipoLancamento<>'DISTRIBUIDOR' and ValorReal>0"_s);
    EXPECT_EQ(f.title, u"(Pagamento>=01/03/2026)(Pagamento<=31/03/2026)(Centro de Resultado=Adm')"_s);

    // Two of three companies; one of several names none.
    FinanceChartInput some;
    // A due period is given, but the expected title of this kind holds only the kind itself and,
    // when several companies are chosen, the company part.
    some.kind = u"Saldo Líquido"_s;
    some.inicioVencimento = u"01/03/2026"_s;
    some.fimVencimento = u"31/03/2026"_s;
    some.companiesShown = true;
    some.companyCount = 3;
    some.companies = {u"A"_s, u"B"_s};
    EXPECT_EQ(financeChartFilter(some).title, u"(Saldo Líquido)(Emp:Varias)"_s);
    some.companies = {u"A"_s};
    EXPECT_EQ(financeChartFilter(some).title, u"(Saldo Líquido)"_s);
    // With one company out of three the title drops its company part, while companyChoice still
    // says "Varias". The two results are decided separately and should not be derived from each
    // other.
    EXPECT_EQ(financeChartFilter(some).companyChoice, u"Varias"_s);
}

TEST(FinanceChartFigures, DistributionKeepsTheLargestAndGathersTheRest)
{
    // Values 1 to 15 add up to 120. They are listed from the smallest up, so the expected C15 in
    // front proves that the function sorts them itself.
    QList<QPair<QString, double>> centres;
    for (int i = 1; i <= 15; ++i)
        centres << qMakePair(u"C%1"_s.arg(i, 2, 10, QChar(u'0')), double(i));
    // A limit of 10 keeps C15 down to C06 and adds an eleventh slice, "Aglutinados", with the
    // remaining 5+4+3+2+1 = 15. That slice stays last although its value equals the largest, C15.
    // Shares are percentages of the whole: 15 of 120 is 12.5.
    const QList<PieShare> ten = distributionSlices(centres, 10);
    ASSERT_EQ(ten.size(), 11);
    EXPECT_EQ(ten.first().label, u"C15"_s);
    EXPECT_EQ(ten.last().label, u"Aglutinados"_s);
    EXPECT_DOUBLE_EQ(ten.last().value, 1 + 2 + 3 + 4 + 5);
    EXPECT_DOUBLE_EQ(ten.first().share, 15 * 100.0 / 120);
    // A limit of 0 means no gathering: the 15 centres come back one by one, with no "Aglutinados"
    // slice.
    EXPECT_EQ(distributionSlices(centres, 0).size(), 15);

    // Nothing to divide: every share 0.
    const QList<PieShare> zero = distributionSlices({{u"A"_s, 0}, {u"B"_s, 0}}, 10);
    // With a total of 0 the percentage would be a division by zero. The slices are still returned,
    // so callers get two entries and not an empty list.
    ASSERT_EQ(zero.size(), 2);
    EXPECT_DOUBLE_EQ(zero[0].share, 0);
    EXPECT_DOUBLE_EQ(sliceTotal(zero), 0);
}

TEST(FinanceChartFigures, BalancesByMonthCompanyAndDueMonth)
{
    const QDate mar(2026, 3, 10);
    // The two amounts at the end are the forecast and the settled sum. Kinds 2 and 1 count by
    // forecast, kinds 4 and 6 by what was settled, so the 60 of kind 4 enters as 50 and the 9 of
    // kind 6 as 5.
    const QList<BalanceEntry> month{{u"2"_s, u"LOJA"_s, mar, mar, 100, 0},
                                    {u"4"_s, u"LOJA"_s, mar, mar, 60, 50},
                                    {u"1"_s, u"LOJA"_s, mar, mar, 30, 0},
                                    {u"6"_s, u"FILIAL"_s, mar, mar, 9, 5}};
    // Gross is 100 + 50 = 150 from kinds 2 and 4, expenses 30 from kind 1, commissions 5 from kind
    // 6. Net is 150 - 30 - 5 = 115.
    const QList<BalanceRow> one = balanceRows(month, BalanceKey::Month);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].label, u"03/2026"_s);
    EXPECT_DOUBLE_EQ(one[0].bruta, 150);
    EXPECT_DOUBLE_EQ(one[0].despesas, 30);
    EXPECT_DOUBLE_EQ(one[0].comissoes, 5);
    EXPECT_DOUBLE_EQ(one[0].liquida(), 115);
    // The same entries grouped by company come out in name order: FILIAL is first although its
    // entry is the last of the input.
    const QList<BalanceRow> companies = balanceRows(month, BalanceKey::Company);
    ASSERT_EQ(companies.size(), 2);
    EXPECT_EQ(companies[0].label, u"FILIAL"_s);

    // Months in time order; the due month joins the years.
    const QList<BalanceEntry> years{{u"2"_s, {}, QDate(2006, 1, 5), QDate(2006, 1, 5), 10, 0},
                                    {u"2"_s, {}, QDate(2005, 3, 5), QDate(2005, 3, 5), 20, 0},
                                    {u"2"_s, {}, QDate(2007, 1, 5), QDate(2007, 1, 5), 40, 0}};
    // Sorting the labels as text would put 01/2006 and 01/2007 ahead of 03/2005, so the order has
    // to come from year and month, not from the label.
    QStringList labels;
    for (const BalanceRow& r : balanceRows(years, BalanceKey::Month))
        labels << r.label;
    EXPECT_EQ(labels, (QStringList{u"03/2005"_s, u"01/2006"_s, u"01/2007"_s}));
    // By due month the year is dropped: January 2006 and January 2007 fall into one row "01" of 10
    // + 40 = 50, and March 2005 makes the second row.
    const QList<BalanceRow> due = balanceRows(years, BalanceKey::DueMonth);
    ASSERT_EQ(due.size(), 2);
    EXPECT_EQ(due[0].label, u"01"_s);
    EXPECT_DOUBLE_EQ(due[0].bruta, 50);
}

TEST(FinanceChartFigures, AnnualRowsGrowthAndMonthLine)
{
    // The second date is left empty in these entries, so the year can only come from the first
    // one. Only the settled amount, the last field, counts here.
    const QList<BalanceEntry> entries{{u"4"_s, u"LOJA"_s, QDate(2006, 5, 1), {}, 0, 100},
                                      {u"4"_s, u"LOJA"_s, QDate(2006, 9, 1), {}, 0, 20},   // archived, same year
                                      {u"3"_s, u"LOJA"_s, QDate(2006, 5, 1), {}, 0, 15},
                                      {u"2"_s, u"LOJA"_s, QDate(2006, 5, 1), {}, 99, 0},   // not settled: nothing
                                      {u"6"_s, u"CENTRO"_s, QDate(2007, 5, 1), {}, 0, 5}};
    // With true the companies are merged and the label is just the year. For 2006 the net is 100 +
    // 20 - 15 = 105; the forecast of 99 on the kind 2 entry adds nothing.
    const QList<AnnualRow> all = annualRows(entries, true);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].label, u"(2006)"_s);
    EXPECT_DOUBLE_EQ(all[0].liquida(), 105);
    // With false there is a row per company and year, ordered by company before year: CENTRO's
    // 2007 precedes LOJA's 2006.
    const QList<AnnualRow> each = annualRows(entries, false);
    ASSERT_EQ(each.size(), 2);
    EXPECT_EQ(each[0].label, u"CENTRO (2007)"_s);
    EXPECT_EQ(each[1].label, u"LOJA (2006)"_s);

    // Each figure is compared with the one before it: 150 against 100 is +50, 120 against 150 is
    // -20. The first has no predecessor and gets 0.
    EXPECT_EQ(growthPercents({100, 150, 120}), (QList<double>{0, 50, -20}));
    // Growth from a base of 0 has no percentage, so it is reported as 0 and the division is
    // avoided.
    EXPECT_EQ(growthPercents({0, 150}), (QList<double>{0, 0}));

    // The fields are year, month, forecast and settled. March 2005 takes its settled 30 over the
    // forecast of 40; January 2006 has nothing settled and adds its forecasts, 10 + 5 = 15. The
    // average divides by the months present, (30 + 15) / 2 = 22.5, and must give 0 when there are
    // none.
    const MonthLine line = monthLine({{2006, 1, 10, 0}, {2005, 3, 40, 30}, {2006, 1, 5, 0}});
    ASSERT_EQ(line.points.size(), 2);
    EXPECT_EQ(line.points[0].label, u"03/2005"_s);
    EXPECT_DOUBLE_EQ(line.points[0].value, 30);
    EXPECT_DOUBLE_EQ(line.points[1].value, 15);
    EXPECT_DOUBLE_EQ(line.average, 22.5);
    EXPECT_DOUBLE_EQ(monthLine({}).average, 0);
}

// ------------------------------------------------------------ the page

class FinanceChartScreen : public ChartScreenTest {
protected:
    // Runs once for the whole suite, so the hub and its tables are shared by the tests. The hub
    // has to exist before its schema can rebuild tables.
    static void SetUpTestSuite()
    {
        createHub(u"grafcpr"_s);
        for (const char* t : {"vendedor", "cliente", "estoque", "recpag", "hstconta", "empresa", "tmp\\grafico",
                              "tmp\\extrate"})
            hub().schema().RebuildTable(QString::fromLatin1(t), false);
        reports::registerScreens();
    }
    void SetUp() override
    {
        // This nickname opens the texts of the refusal boxes, so the expected messages below
        // depend on it.
        shell::cfg::set(hub().settings, shell::cfg::ApelidoUsuario, u"ANA"_s);
        shell::cfg::set(hub().settings, shell::cfg::MultiEmpresa, false);
        // The live ledger and its archive are emptied before each test, since rows left by an
        // earlier one would change the sums. A failed delete is fatal here and keeps the test body
        // from running.
        for (const char* t : {"recpag", "hstconta"})
            ASSERT_TRUE(serverExec(u"delete from %1.%2"_s.arg(base(), QString::fromLatin1(t))));
    }
    void press(const QString& radio)
    {
        // A Space key press clicks the radio button as a user would. Calling setChecked() would
        // not emit clicked(), so a handler tied to that signal would be missed.
        auto* r = c<QRadioButton>(radio);
        r->setFocus();
        QTest::keyClick(r, Qt::Key_Space);
    }
    void siga() { QTest::mouseClick(c<QPushButton>(u"Siga"_s), Qt::LeftButton); }
    QStringList slices() const
    {
        // Entries read "label=value" in the pie's own order. The name comes from a dynamic
        // property of the slice, not from its displayed label. QString::number keeps six
        // significant digits by default, so test amounts should stay below a million to avoid
        // exponent notation.
        QStringList out;
        for (QPieSlice* s : pie()->slices())
            out << s->property("zivaraLabel").toString() + u"="_s + QString::number(s->value());
        return out;
    }
    // "&Preview": the print's text dump, its first page kept as a picture.
    QString preview(const QString& shot)
    {
        QTest::mouseClick(c<QPushButton>(u"Imprimir"_s), Qt::LeftButton);
        // Without a print there is nothing to dump. The empty string makes the caller's text
        // checks fail instead of dereferencing a null pointer.
        if (!screen_->lastPrint)
            return {};
        saveFirstPage(*screen_->lastPrint, u"grafico-"_s + shot);
        return screen_->lastPrint->text();
    }
};

TEST_F(FinanceChartScreen, RefusesWithoutAPeriodOrATarget)
{
    open();
    choose(u"CbTipo"_s, u"Distribuíção de Saídas"_s);
    {
        // The answer is set up before the click that raises the box. Comparing the whole list of
        // texts also catches a second, unexpected box.
        BoxAnswers boxes{"OK"};
        siga();
        EXPECT_EQ(boxes.texts, QStringList{u"ANA é necessário definir um dos períodos primeiro !!!"_s});
    }
    EXPECT_FALSE(c<QWidget>(u"PnGrafico"_s)->isVisible());
    // Dates are typed as bare digits, day, month and year: 01122025 is 01/12/2025. With the period
    // in place, the centre chosen below without a name is what stops the chart.
    type(u"InicioVencimento"_s, u"01122025"_s);
    type(u"FimVencimento"_s, u"31012026"_s);
    press(u"UmCustoPrincipal"_s);
    {
        BoxAnswers boxes{"OK"};
        siga();
        EXPECT_EQ(boxes.texts, QStringList{u"ANA Defina Primeiro qual o Custo Principal a Analisar !!!"_s});
    }
    EXPECT_FALSE(c<QWidget>(u"PnGrafico"_s)->isVisible());

    // Typing an account chooses it and empties the centre.
    type(u"CbCustoPrincipal"_s, u"ADM"_s);
    // The centre typed just before gives this step something to clear. The radio button is
    // expected to move to the account without being pressed.
    type(u"CbCustoSecundario"_s, u"LUZ"_s);
    EXPECT_TRUE(c<QRadioButton>(u"UmCustoSecundario"_s)->isChecked());
    EXPECT_TRUE(c<QLineEdit>(u"CbCustoPrincipal"_s)->text().isEmpty());

    // The account month by month: December before January, and the
    // average of the two.
    ASSERT_TRUE(serverExec(
        u"insert into %1.recpag (Tipo,TipoLancamento,CustoPrincipal,CustoSecundario,DataVencimento,ValorPrevisto,"
        u"ValorReal) values ('1','NORMAL','ADM','LUZ','2026-01-05',20,0),('3','NORMAL','ADM','LUZ','2025-12-05',12,10),"
        u"('1','NORMAL','ADM','AGUA','2026-01-05',99,0)"_s.arg(base())));
    // LUZ gives 10 settled in December and a forecast of 20 in January, since nothing was settled
    // there. The 99 of AGUA belongs to another account. Total 30, average 15.
    siga();
    // value(0) gives a null pointer when the chart has no series, and the cast does so for another
    // series type; the assertion covers both. The x values are positions of the months, 0 and 1,
    // not dates.
    auto* line = qobject_cast<QLineSeries*>(screen_->chart()->series().value(0));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->points(), (QList<QPointF>{{0, 10}, {1, 20}}));
    EXPECT_EQ(title(), u"(Vencimento>=01/12/2025)(Vencimento<=31/01/2026)(Plano de Contas=LUZ)\n"
                       u"(Saída - Total R$ 30,00 Média R$ 15,00)"_s);
}

TEST_F(FinanceChartScreen, DistributionDrillsDownToTheLedgerRowsAndOpensOne)
{
    // Paid in March: ADM's paid sum counts, COMPRAS has none and counts its
    // forecast; an archived row of ADM adds to it.
    ASSERT_TRUE(serverExec(
        u"insert into %1.recpag (recno,Tipo,TipoLancamento,CustoPrincipal,CustoSecundario,historico,DataVencimento,"
        u"DataPagamento,ValorPrevisto,ValorReal,Empresa) values "
        u"(11,'3','NORMAL','ADM','LUZ','Conta de luz','2026-03-05','2026-03-06',100,90,'LOJA'),"
        u"(12,'3','NORMAL','ADM','ALUGUEL','Aluguel de março','2026-03-05','2026-03-10',500,500,'LOJA'),"
        u"(13,'6','NORMAL','COMPRAS','FRETE','Frete','2026-03-05','2026-03-12',30,0,'LOJA'),"
        u"(14,'4','NORMAL','VENDAS','BALCAO','Venda','2026-03-05','2026-03-12',70,70,'LOJA'),"
        u"(15,'3','DISTRIBUIDOR','ADM','LUZ','Rateio','2026-03-05','2026-03-12',1000,1000,'LOJA')"_s.arg(base())));
    // The archive row brings ADM to 90 + 500 + 40 = 630. Row 14 is an income of kind 4 and row 15
    // a DISTRIBUIDOR entry, so their 70 and 1000 must not show up in the pie.
    ASSERT_TRUE(serverExec(
        u"insert into %1.hstconta (recno,Tipo,TipoLancamento,CustoPrincipal,CustoSecundario,historico,DataVencimento,"
        u"DataPagamento,ValorPrevisto,ValorReal,Empresa) values "
        u"(21,'3','NORMAL','ADM','LUZ','Luz arquivada','2026-03-01','2026-03-02',40,40,'LOJA')"_s.arg(base())));
    open();
    choose(u"CbTipo"_s, u"Distribuíção de Saídas"_s);
    type(u"InicioPagamento"_s, u"01032026"_s);
    type(u"FimPagamento"_s, u"31032026"_s);
    siga();
    ASSERT_TRUE(pie());
    // COMPRAS's commission has no settled amount: the payment period
    // leaves it out altogether ("ValorReal>0").
    EXPECT_EQ(slices(), (QStringList{u"ADM=630"_s}));
    EXPECT_EQ(title(), u"(Pagamento>=01/03/2026)(Pagamento<=31/03/2026)(Centro de Resultado)\n(Total R$ 630,00)"_s);
    // No table of the network database is shared by the workstations.
    EXPECT_EQ(serverValue(u"select count(*) from information_schema.tables where table_schema='%1' and "
                          u"table_name in ('totgrafico','graficomes')"_s.arg(base())),
              u"0"_s);

    clickSlice(u"ADM"_s);
    ASSERT_TRUE(c<QPushButton>(u"Voltar"_s)->isVisible());
    // The accounts are sorted before comparing, so this check does not depend on the order of the
    // slices. LUZ joins the live 90 and the archived 40; together with ALUGUEL's 500 that is again
    // ADM's 630.
    QStringList accounts = slices();
    accounts.sort();
    EXPECT_EQ(accounts, (QStringList{u"ALUGUEL=500"_s, u"LUZ=130"_s}));
    EXPECT_EQ(title(), u"Extratificação de ADM R$ 630,00"_s);

    // At the second level the click leads to ledger rows instead of another split. Archived row 21
    // comes first, then row 11, and the amount shown is the settled 90, not the forecast of 100.
    clickSlice(u"LUZ"_s);
    EXPECT_EQ(screen_->historyLabel(), u"LUZ"_s);
    EXPECT_EQ(title(), u"Extratificação de LUZ R$ 130,00"_s);
    QTableView* grid = screen_->historyGrid();
    ASSERT_TRUE(grid->isVisible());
    QStringList titles;
    for (int col = 0; col < grid->model()->columnCount(); ++col)
        titles << grid->model()->headerData(col, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{u"Registro"_s, u"Histórico"_s, u"Saída R$"_s}));
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), u"21"_s);
    EXPECT_EQ(grid->model()->index(1, 1).data().toString(), u"Conta de luz"_s);
    EXPECT_EQ(grid->model()->index(1, 2).data().toString(), u"90,00"_s);

    // The stratification prints with "Histórico" over the rows.
    const QString text = preview(u"historico"_s);
    EXPECT_TRUE(text.contains(u"Extratificação de LUZ R$ 130,00 - (Emissão: "_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Histórico"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Série 1: Luz arquivada=40,00; Conta de luz=90,00"_s)) << text.toStdString();
    // Printing leaves its preview dialog open; the test deletes it before going back to the grid.
    for (QDialog* p : printing::openPreviews())
        delete p;

    // A double click opens the row through the main menu's record opener.
    QStringList asked;
    // The opener writes into asked by reference, so asked is declared first and outlives it. While
    // this object is in scope the request is only recorded.
    shell::ScopedOpener opener(shell::screens::EditarEspecial, [&](const shell::ScreenRequest& r) { asked = r.args; });
    // visualRect() is in viewport coordinates and is only of use for a row in view, hence the
    // scroll first and the check that the cell's centre lies inside the viewport before clicking.
    grid->scrollTo(grid->model()->index(1, 1));
    const QRect cell = grid->visualRect(grid->model()->index(1, 1));
    ASSERT_TRUE(grid->viewport()->rect().contains(cell.center()));
    // The first click of the two, then the double click.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    // The second argument is the record number of the clicked row, the value of its "Registro"
    // column.
    EXPECT_EQ(asked, (QStringList{u"Financeiro"_s, u"11"_s}));

    // Back to the pie: the grid goes.
    QTest::mouseClick(c<QPushButton>(u"Voltar"_s), Qt::LeftButton);
    EXPECT_FALSE(grid->isVisible());
    // One click on "Voltar" from the account's rows leads straight to the centres, not to the
    // split of ADM.
    EXPECT_EQ(slices(), (QStringList{u"ADM=630"_s}));
}

TEST_F(FinanceChartScreen, NetBalancePrintsTheChartAboveItsRows)
{
    // March gets 100 of forecast and 50 settled as gross, 30 of expenses and 5 of commission.
    // December and January have a single forecast each, and February has no row at all.
    ASSERT_TRUE(serverExec(
        u"insert into %1.recpag (Tipo,TipoLancamento,DataVencimento,DataPagamento,ValorPrevisto,ValorReal,Empresa) values "
        u"('2','NORMAL','2026-03-05',null,100,0,'LOJA'),('4','NORMAL','2026-03-06','2026-03-06',60,50,'LOJA'),"
        u"('1','NORMAL','2026-03-07',null,30,0,'LOJA'),('6','NORMAL','2026-03-08','2026-03-08',5,5,'LOJA'),"
        u"('2','NORMAL','2025-12-05',null,10,0,'LOJA'),('2','NORMAL','2026-01-05',null,20,0,'LOJA')"_s.arg(base())));
    open();
    choose(u"CbTipo"_s, u"Saldo Líquido"_s);
    type(u"InicioVencimento"_s, u"01122025"_s);
    type(u"FimVencimento"_s, u"31032026"_s);
    siga();
    auto* bars = qobject_cast<QBarSeries*>(screen_->chart()->series().value(0));
    ASSERT_TRUE(bars);
    ASSERT_EQ(bars->count(), 4);
    EXPECT_EQ(bars->barSets()[3]->label(), u"Saldo Líquido"_s);
    // December before January, and March's net of 150 - 30 - 5.
    ASSERT_EQ(bars->barSets()[3]->count(), 3);
    EXPECT_DOUBLE_EQ(bars->barSets()[3]->at(0), 10);
    EXPECT_DOUBLE_EQ(bars->barSets()[3]->at(2), 115);
    // The averages divide by the three months that have rows, not by the four of the period: (10 +
    // 20 + 150) / 3 = 60 gross and (10 + 20 + 115) / 3 = 48.33 net.
    EXPECT_TRUE(title().endsWith(u"( Média Bruta R$ 60,00) ( Média Líquida R$ 48,33 )"_s)) << title().toStdString();

    const QString text = preview(u"saldo"_s);
    const int chart = int(text.indexOf(u"Série Saldo Líquido: 12/2025=10,00; 01/2026=20,00; 03/2026=115,00"_s));
    const int row = int(text.indexOf(QRegularExpression(u"03/2026\\s+150,00\\s+30,00\\s+5,00\\s+115,00"_s)));
    // indexOf gives -1 for a missing text, so both must be found, and the table row must follow
    // the chart's series in the dump.
    EXPECT_TRUE(chart >= 0 && row > chart) << text.toStdString();
    // The totals line adds up the three months: gross 10 + 20 + 150 = 180, and net 180 - 30 - 5 =
    // 145.
    EXPECT_TRUE(text.contains(QRegularExpression(u"180,00\\s+30,00\\s+5,00\\s+145,00"_s))) << text.toStdString();
    // The rows alternate pale yellow and white, the first yellow.
    std::vector<report::BandedReport::Painted> painted;
    // The print records what it paints into this local vector. The pointer is reset after painting
    // because the print belongs to the screen and could otherwise keep pointing at a vector that
    // is gone.
    screen_->lastPrint->painted = &painted;
    // These are the pixels of an A4 page at 150 dpi. The scale below lets the page be painted in
    // millimetres, 210 by 297.
    QImage page(1240, 1754, QImage::Format_RGB32);
    QPainter painter(&page);
    painter.scale(page.width() / 210.0, page.height() / 297.0);
    screen_->lastPrint->paintPage(0, painter, QRectF(0, 0, 210, 297));
    painter.end();
    screen_->lastPrint->painted = nullptr;
    QStringList fills;
    bool drawn = false;
    for (const auto& p : painted) {
        if (p.kind == report::BandedReport::PaintedKind::Fill)
            fills << p.text;
        // Only an image taller than 100 counts as the chart, so a small picture elsewhere on the
        // page would not satisfy the check.
        drawn = drawn || (p.kind == report::BandedReport::PaintedKind::Image && p.box.height() > 100);
    }
    EXPECT_TRUE(drawn);
    // Three month rows alternate yellow, white, yellow, which makes two fills of this colour.
    EXPECT_EQ(fills.count(u"#ffffdf"_s), 2) << fills.join(u' ').toStdString();
}

TEST_F(FinanceChartScreen, AnnualComparisonPrintsTheGrowth)
{
    // The unpaid 500 of kind 1 lies inside the period but has no settled amount, so it must not
    // lower the result of 2026.
    ASSERT_TRUE(serverExec(
        u"insert into %1.recpag (Tipo,TipoLancamento,DataPagamento,ValorPrevisto,ValorReal,Empresa) values "
        u"('4','NORMAL','2024-06-01',100,100,'LOJA'),('4','NORMAL','2025-06-01',150,150,'LOJA'),"
        u"('4','NORMAL','2026-02-01',100,100,'LOJA'),('1','NORMAL','2026-02-01',500,0,'LOJA')"_s.arg(base())));
    ASSERT_TRUE(serverExec(u"insert into %1.hstconta (Tipo,TipoLancamento,DataPagamento,ValorPrevisto,ValorReal,Empresa) "
                           u"values ('4','NORMAL','2026-01-01',20,20,'LOJA')"_s.arg(base())));
    open();
    choose(u"CbTipo"_s, u"Comparativo Anual"_s);
    type(u"InicioPagamento"_s, u"01012024"_s);
    type(u"FimPagamento"_s, u"31122026"_s);
    siga();
    auto* bars = qobject_cast<QBarSeries*>(screen_->chart()->series().value(0));
    ASSERT_TRUE(bars);
    ASSERT_EQ(bars->barSets()[0]->count(), 3);
    // 2026 joins 100 from the live ledger with 20 from the archive.
    EXPECT_DOUBLE_EQ(bars->barSets()[0]->at(2), 120);
    const QString text = preview(u"anual"_s);
    // The dot does not match a line break, so the growth is looked for on the same line as its
    // year. The blank required before it keeps 0,00 from matching the end of 100,00. The first
    // year has no predecessor and prints 0,00; 2026 prints (120 - 150) / 150 = -20 percent.
    EXPECT_TRUE(text.contains(QRegularExpression(u"2024\\s+100,00.*\\s0,00\\n"_s))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(u"2025\\s+150,00.*\\s50,00\\n"_s))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(u"2026\\s+120,00.*\\s-20,00\\n"_s))) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Série Receita Líquida: (2024)=100,00; (2025)=150,00; (2026)=120,00"_s))
        << text.toStdString();
}

} // namespace
