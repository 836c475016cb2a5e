// The chart screen: the stock charts' figures, the pages as a user picks
// kinds, the chart drawn on Qt Charts and the drill-down of a pie clicked
// where its slices are drawn.
#include "boxanswers.h"
#include "chartscreen.h"
#include "fixtures.h"
#include "visiblecompanies.h"
#include "hubtest.h"
#include "printing/api/preview.h"
#include "platform/report/bandedreport.h"
#include "reports/charts/graficos.h"
#include "reports/charts/graficosdata.h"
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
#include <QLineSeries>
#include <QListWidget>
#include <QPieSeries>
#include <QPieSlice>
#include <QDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QtMath>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;
using namespace reports::internal;

namespace {

// Keeps the order of the rows, so comparing its result with a list checks the ranking as well as
// the names.
QStringList labels(const QList<ChartRow>& rows)
{
    QStringList out;
    for (const ChartRow& r : rows)
        out << r.label;
    return out;
}

// Ranks ten groups worth 10 to 100 with a limit of 3, plus a negative discount row. The rows
// arrive in a hash, which has no order, so the order of the result is wholly the ranking's work.
TEST(ChartFigures, RankingKeepsTheTopAndGathersTheRest)
{
    QHash<QString, ChartRow> rows;
    // Every group has a quantity of 1, so the quantity of the gathered row tells how many groups
    // went into it.
    for (int i = 1; i <= 10; ++i)
        rows.insert(u"G%1"_s.arg(i, 2, 10, QChar(u'0')), ChartRow{u"G%1"_s.arg(i, 2, 10, QChar(u'0')), double(i * 10), 1});
    // The discount is held out of the gathering: it keeps its own row after the top three,
    // although the limit is used up by then, and its -5 does not lower the gathered sum.
    rows.insert(u"Descontos"_s, ChartRow{u"Descontos"_s, -5, 1});
    const QList<ChartRow> ranked = rankRows(rows, 3);
    EXPECT_EQ(labels(ranked), (QStringList{u"G10"_s, u"G09"_s, u"G08"_s, u"Descontos"_s, u"Aglutinados"_s}));
    // G01 to G07 add up to 280 with a quantity of 7. Had the discount been gathered too, the
    // figures would be 275 and 8.
    EXPECT_DOUBLE_EQ(ranked.last().entrada, 10 + 20 + 30 + 40 + 50 + 60 + 70);
    EXPECT_DOUBLE_EQ(ranked.last().saldo, 7);
    // No quantities: shares of 0, not a division by zero.
    EXPECT_DOUBLE_EQ(rankRows({{u"A"_s, ChartRow{u"A"_s, 5, 0}}}, 3).first().percentual, 0);

    // A limit that is zero, empty or not a number becomes 1000 rows, not none, so a blank field
    // does not empty the chart.
    struct Case {
        const char* typed;
        int limit;
    } cases[] = {{"0", 1000}, {"", 1000}, {"abc", 1000}, {"3", 3}};
    for (const Case& c : cases)
        EXPECT_EQ(topLimit(QString::fromLatin1(c.typed)), c.limit) << c.typed;
}

// Builds a document of LOJA CENTRO, the company the lines and product keys below also use. The
// total is not added up from the lines, so a test fills whichever of the two its tally reads. A
// date that is not yyyy-MM-dd gives an invalid QDate without any error.
ChartDocument document(const char* date, const char* tipo, QList<ChartLine> lines, double total = 0)
{
    ChartDocument d;
    d.data = QDate::fromString(QString::fromLatin1(date), u"yyyy-MM-dd"_s);
    d.tipo = QString::fromLatin1(tipo);
    d.lines = lines;
    d.total = total;
    d.empresa = u"LOJA CENTRO"_s;
    return d;
}

TEST(ChartFigures, TalliesOfTheStockCharts)
{
    // The keys pair a product code with its company. Product 1 has a group, product 2 is known but
    // its group is blank, and product 9 is not in the list at all: three cases the tallies have to
    // tell apart.
    const ProductGroups groups = {{{u"1"_s, u"LOJA CENTRO"_s}, u"BEBIDA"_s}, {{u"2"_s, u"LOJA CENTRO"_s}, QString()}};
    const ChartLine known{u"1"_s, u"LOJA CENTRO"_s, {}, 10, 2};
    const ChartLine blank{u"2"_s, u"LOJA CENTRO"_s, {}, 4, 1};
    const ChartLine missing{u"9"_s, u"LOJA CENTRO"_s, {}, 7, 1};

    QHash<QString, ChartRow> g;
    // With true as the last argument, nothing is lost: the unknown product's 7 and the blank
    // group's 4 each get a row of their own, under fixed names.
    tallyGroups(g, document("2026-03-01", "1", {known, blank, missing}), groups, true);
    EXPECT_DOUBLE_EQ(g[u"Produto não Encontrado"_s].entrada, 7);
    EXPECT_DOUBLE_EQ(g[u"Em Branco"_s].entrada, 4);
    QHash<QString, ChartRow> sub;
    // With false, the line of an unknown product is dropped and leaves no row behind, hence the
    // check for an empty hash and not for a value of zero.
    tallyGroups(sub, document("2026-03-01", "1", {missing}), groups, false);
    EXPECT_TRUE(sub.isEmpty());

    // Once a day per customer and salesperson.
    QHash<QString, ChartRow> s;
    // The same set goes into each call of the loop and carries what was counted before. A fresh
    // set per call would let the second document of the same day in.
    QSet<QString> seen;
    ChartDocument a = document("2026-03-01", "1", {known});
    a.cliente = u"ZECA"_s;
    a.vendedor = u"ANA"_s;
    ChartDocument sameDay = a, nextDay = a;
    nextDay.data = a.data.addDays(1);
    for (const ChartDocument& d : {a, sameDay, nextDay})
        tallySalesperson(s, d, groups, &seen);
    // Three documents of 10 give 20, not 30: the repeat on 1 March adds neither to the value nor
    // to the count, while 2 March counts again.
    EXPECT_DOUBLE_EQ(s[u"ANA"_s].entrada, 20);
    EXPECT_DOUBLE_EQ(s[u"ANA"_s].saldo, 2);

    // The 5th of two months shares one bar; days without documents have none.
    QHash<QString, ChartRow> days;
    // These documents have no lines, so the 15 below can only come from their totals, 10 + 5. The
    // row is named by the day of the month in two digits.
    tallyDays(days, document("2026-01-05", "1", {}, 10));
    tallyDays(days, document("2026-02-05", "1", {}, 5));
    const QList<ChartRow> bars = dayRows(days);
    ASSERT_EQ(labels(bars), QStringList{u"05"_s});
    EXPECT_DOUBLE_EQ(bars[0].entrada, 15);

    // A purchase is an entry, a sale an exit, a quote neither.
    QHash<QString, ChartRow> io;
    // Types 2 and 1 carry the same line of 10, which must end up once on each side. Had type 3
    // counted, one side would read 20.
    for (const char* tipo : {"2", "1", "3"})
        tallyInOut(io, document("2026-03-01", tipo, {known}), groups);
    // All three documents belong to one company, so they share a row and the type only picks the
    // column. The assertion also guards the reads through begin(), which may not be dereferenced
    // on an empty hash.
    ASSERT_EQ(io.size(), 1);
    // The label is the company's name cut to seven characters.
    EXPECT_EQ(io.begin()->label, u"LOJA CE"_s);
    EXPECT_DOUBLE_EQ(io.begin()->entrada, 10);
    EXPECT_DOUBLE_EQ(io.begin()->saida, 10);
}

TEST(ChartFigures, MonthsMergeTheYears)
{
    const ProductGroups products = {{{u"1"_s, u"LOJA CENTRO"_s}, u"BEBIDA"_s}};
    const ChartLine known{u"1"_s, u"LOJA CENTRO"_s, {}, 10, 1};
    const ChartLine missing{u"9"_s, u"LOJA CENTRO"_s, {}, 5, 1};
    QHash<QString, ChartRow> rows;
    // The hash cannot tell which month came first, so the tally notes a new month here, once,
    // however many documents follow.
    QStringList order;
    // January 2025 and January 2026 fall into the same row, 10 + 10 = 20, because the row is named
    // by the month without its year.
    tallyMonths(rows, order, document("2025-01-10", "1", {known}), products, false);
    tallyMonths(rows, order, document("2026-01-20", "1", {known}), products, false);
    // Products all missing: no slice.
    tallyMonths(rows, order, document("2026-02-01", "1", {missing}), products, false);
    EXPECT_EQ(order, QStringList{u"Janeiro"_s});
    EXPECT_DOUBLE_EQ(rows[u"Janeiro"_s].entrada, 20);
    EXPECT_DOUBLE_EQ(rows[u"Janeiro"_s].saldo, 2);

    QList<ChartRow> none{ChartRow{u"A"_s, 0, 0}};
    // With a sum of zero the share would be 0 / 0. Expecting exactly 0 also rules out NaN, which
    // equals nothing.
    setValueShares(none);
    EXPECT_DOUBLE_EQ(none[0].percentual, 0);
}

TEST(ChartFigures, FilterQuotesAndMarksTheCompanies)
{
    ChartFilterInput in;
    // The kind of chart fixes the document types in the condition and the opening words of the
    // title; period, salesperson and companies follow in that order. The condition is compared
    // whole, so a changed space or order fails the test as well.
    in.kind = u"Melhor Vendedor"_s;
    in.inicio = QDate(2026, 3, 1);
    in.fim = QDate(2026, 3, 31);
    // The apostrophe matters here. In the condition it must be escaped with a backslash, or the
    // quoted text would end after the D; in the title the name stays as typed.
    in.vendedor = u"D'ÁVILA"_s;
    in.companiesShown = true;
    in.companies = {u"A"_s, u"B"_s};
    // Two companies are ticked out of three, which the title sums up as Varias, while the
    // condition still names both.
    in.companyCount = 3;
    const ChartFilterResult r = chartFilter(in);
    EXPECT_EQ(r.condition, u" where (tipo in ('1','0','6')) and Data>='2026-03-01' and Data<='2026-03-31'"
                           u" and Vendedor='D\\'ÁVILA' and (Empresa='A' or Empresa='B')"_s);
    EXPECT_EQ(r.title, u"(Venda + Pedido + O.S. + O.P.)(Vendedor=D'ÁVILA)(Emp:Varias)"_s);
    // The same two ticks are now all the companies there are, so only the count decides between
    // Varias and Todas.
    in.companyCount = 2;
    EXPECT_TRUE(chartFilter(in).title.endsWith(u"(Emp:Todas)"_s));

    // The kinds compare as texts: a service order's '0' is no letter kind
    // (a cancelled sale, a dispatch); entries and exits leave out supplier
    // orders and quotes both.
    ChartFilterInput kinds;
    kinds.inicio = in.inicio;
    kinds.fim = in.fim;
    // No kind of chart is set on this input, so the types come from the ticked list alone, each as
    // its own comparison with a quoted text.
    kinds.dataKindsShown = true;
    kinds.dataKinds = {u"Ordem de Serviço"_s, u"Pedido de Cliente"_s};
    EXPECT_EQ(chartFilter(kinds).condition, u" where  Data>='2026-03-01' and Data<='2026-03-31' and (tipo='0' or tipo='6')"_s);
    // dataKinds still holds the two ticks, but their list is no longer shown, so they must leave
    // no trace in the condition and the chart's kind decides instead.
    kinds.dataKindsShown = false;
    kinds.kind = u"Comparativo entre Entrada e Saída"_s;
    EXPECT_EQ(chartFilter(kinds).condition, u" where (tipo not in ('9','3')) and Data>='2026-03-01' and Data<='2026-03-31'"_s);
}

TEST(ChartDrawing, LinesAndMarksFollowThePlan)
{
    ChartPlan plan;
    plan.kind = ChartPlan::Lines;
    plan.title = u"Saídas"_s;
    plan.labels = {u"01/2026"_s, u"02/2026"_s, u"03/2026"_s};
    plan.series << qMakePair(u"Saídas"_s, QList<double>{10, 30, 20}) << qMakePair(u"Média"_s, QList<double>{20, 20, 20});
    // The chart comes back without an owner, so the test keeps it in a unique_ptr. The false turns
    // the marks off, which for lines means no value labels at the points.
    std::unique_ptr<QChart> chart(buildChart(plan, false));
    const QList<QAbstractSeries*> series = chart->series();
    ASSERT_EQ(series.size(), 2);
    auto* line = qobject_cast<QLineSeries*>(series[0]);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->name(), u"Saídas"_s);
    // The x of a point is its position in the list, 0 to 2; the month labels are not part of the
    // points.
    EXPECT_EQ(line->points(), (QList<QPointF>{{0, 10}, {1, 30}, {2, 20}}));
    EXPECT_FALSE(line->pointLabelsVisible());
    const QString shot = screenshotPath(u"grafico-linhas.png"_s);
    // An empty path means that no picture is to be saved, and the view is then not even made.
    if (!shot.isEmpty()) {
        // QChartView takes ownership of the chart, hence release(). The chart and its series die
        // with the view at the end of this block, so line must not be used after it.
        QChartView view(chart.release());
        view.resize(640, 480);
        view.grab().save(shot);
    }

    // Without marks a pie's slices carry their label alone.
    ChartPlan pie;
    // The kind is left at its default, which draws a pie from the first series; that series needs
    // no name.
    pie.labels = {u"A"_s, u"B"_s};
    pie.series << qMakePair(QString(), QList<double>{1, 3});
    std::unique_ptr<QChart> plain(buildChart(pie, false));
    auto* slices = qobject_cast<QPieSeries*>(plain->series().value(0));
    ASSERT_TRUE(slices);
    EXPECT_FALSE(slices->slices()[1]->isLabelVisible());
    EXPECT_EQ(slices->slices()[1]->label(), u"B"_s);
    // B holds 3 of 1 + 3, so its mark reads 75,00%, with a decimal comma and two places.
    std::unique_ptr<QChart> marked(buildChart(pie, true));
    EXPECT_EQ(qobject_cast<QPieSeries*>(marked->series().value(0))->slices()[1]->label(), u"B 75,00%"_s);
}

// ------------------------------------------------------------ the screen

class ChartScreen : public ChartScreenTest {
protected:
    // The tables are built once for the whole suite and keep their rows from test to test. That is
    // why the tests below empty the tables they count in before filling them.
    static void SetUpTestSuite()
    {
        createHub(u"graficos"_s);
        for (const char* t : {"vendedor", "cliente", "estoque", "recpag", "hstconta", "venda", "movihst", "os",
                              "oshst", "vendadet", "dethst", "osdet", "osdethst", "tmp\\grafico"})
            hub().schema().RebuildTable(QString::fromLatin1(t), false);
        reports::registerScreens();
    }
    // Puts back, before each test, the settings a test may have changed, such as MultiEmpresa. The
    // user is called ANA because the expected messages begin with that name.
    void SetUp() override
    {
        shell::cfg::set(hub().settings, shell::cfg::ApelidoUsuario, u"ANA"_s);
        shell::cfg::set(hub().settings, shell::cfg::MultiEmpresa, true);
        // No companies listed but a test's own (one made the group's).
        for (const QString& table : {base() + u".empresa"_s, base() + u".visiemp"_s, base() + u"tmp.empresav"_s})
            serverExec(u"drop table if exists "_s + table);
        // The tables were dropped straight on the server, so the schema engine has to forget what
        // it remembers about them.
        hub().schema().forgetSchemaCache();
    }
};

TEST_F(ChartScreen, OpensOnceAndShowsTheParametersOfEachKind)
{
    TGraficos& s = open();
    // The second request goes through the menu's registry and must bring back the window already
    // open, which the comparison of addresses checks.
    shell::Screens::open(hub(), reports::screens::TGraficos);
    EXPECT_EQ(shell::Screens::openOf<TGraficos>(), &s);
    // isHidden asks whether the widget itself was hidden; isVisible would also be false for a
    // widget that merely sits on a tab not in front.
    EXPECT_FALSE(c<QWidget>(u"CbEmpresaEstoque"_s)->isHidden());

    choose(u"CbTipo"_s, u"Previsão de Lucro"_s);
    EXPECT_FALSE(c<QWidget>(u"PeriodoEmissao"_s)->isVisible());
    EXPECT_TRUE(c<QWidget>(u"PeriodoVencimento"_s)->isVisible());
    EXPECT_FALSE(c<QWidget>(u"PeriodoPagamento"_s)->isVisible());
    // Chosen in the same window, this kind also shows that a field hidden for the previous kind
    // comes back.
    choose(u"CbTipo"_s, u"Saldo Líquido"_s);
    EXPECT_TRUE(c<QWidget>(u"PeriodoEmissao"_s)->isVisible());
    EXPECT_FALSE(c<QWidget>(u"UmCustoPrincipal"_s)->isVisible());

    // The media chart with no data kind ticked says so and draws nothing.
    c<QTabWidget>(u"PageGrafico"_s)->setCurrentIndex(1);
    choose(u"CbGrafico"_s, u"Movimento por Mídia"_s);
    auto* dados = c<QListWidget>(u"CbDados"_s);
    ASSERT_EQ(dados->count(), 4);
    for (int i = 0; i < dados->count(); ++i)
        dados->item(i)->setCheckState(Qt::Unchecked);
    // The answer has to be ready before the click, since the box opens while the click is being
    // handled.
    BoxAnswers boxes{"OK"};
    QTest::mouseClick(c<QPushButton>(u"Siga"_s), Qt::LeftButton);
    EXPECT_EQ(boxes.texts.value(0), u"ANA é definir os dados a processar  !!!"_s);
    EXPECT_FALSE(c<QWidget>(u"PnGrafico"_s)->isVisible());
}

TEST_F(ChartScreen, OneCompanyHidesTheCompanyLists)
{
    // SetUp has just turned this setting on, so it is turned off here before the screen opens; the
    // next SetUp restores it.
    shell::cfg::set(hub().settings, shell::cfg::MultiEmpresa, false);
    open();
    choose(u"CbTipo"_s, u"Distribuíção de Saídas"_s);
    EXPECT_FALSE(c<QWidget>(u"CbEmpresaCpr"_s)->isVisible());
    c<QTabWidget>(u"PageGrafico"_s)->setCurrentIndex(1);
    EXPECT_TRUE(c<QWidget>(u"CbEmpresaEstoque"_s)->isHidden());
}

TEST_F(ChartScreen, PieDrillsDownTwiceAndComesBack)
{
    ASSERT_TRUE(serverExec(u"delete from %1.recpag"_s.arg(base())));
    // VENDAS has a settled account of 30 and an open one with a forecast of 12; COMPRAS with its 7
    // must stay out when VENDAS is drilled into.
    ASSERT_TRUE(serverExec(u"insert into %1.recpag (Tipo,TipoLancamento,CustoPrincipal,CustoSecundario,ValorReal,"
                           "ValorPrevisto) values ('4','NORMAL','VENDAS','BALCAO',30,0),"
                           "('2','NORMAL','VENDAS','ENTREGA',0,12),('2','NORMAL','COMPRAS','BALCAO',0,7)"_s.arg(base())));
    open();
    choose(u"CbTipo"_s, u"Distribuíção de Entradas"_s);
    // The first pie is made by hand and its 50, 30 and 20 have nothing to do with the ledger rows,
    // so figures read from recpag can be told from it at once.
    ChartPlan plan;
    plan.title = u"Distribuição"_s;
    plan.labels = {u"VENDAS"_s, u"COMPRAS"_s, u"Aglutinados"_s};
    plan.series << qMakePair(QString(), QList<double>{50, 30, 20});
    screen_->showChart(plan, true);
    ASSERT_TRUE(pie());
    ASSERT_EQ(pie()->count(), 3);
    EXPECT_DOUBLE_EQ(pie()->slices()[0]->value(), 50);

    {
        // Gathered rows stand for no single centre, so the click is refused with a message. The
        // block limits the prepared answer to this one click.
        BoxAnswers boxes{"OK"};
        clickSlice(u"Aglutinados"_s);
        EXPECT_EQ(boxes.texts.value(0), u"ANA Não é possível Extratificar Aglutinados !!!"_s);
    }
    EXPECT_EQ(pie()->count(), 3);
    // The second click stratifies: the accounts of the centre, open ones by
    // their forecast.
    clickSlice(u"VENDAS"_s);
    ASSERT_TRUE(c<QPushButton>(u"Voltar"_s)->isVisible());
    ASSERT_EQ(pie()->count(), 2);
    // The property holds the plain label. The visible label cannot be compared as easily, because
    // marks add the percentage to it.
    EXPECT_EQ(pie()->slices()[1]->property("zivaraLabel").toString(), u"ENTREGA"_s);
    EXPECT_DOUBLE_EQ(pie()->slices()[1]->value(), 12);
    // The title gives the sum of both accounts, 30 + 12 = 42,00.
    EXPECT_TRUE(title().startsWith(u"Extratificação de VENDAS R$ 42,00"_s)) << title().toStdString();
    // A third click does nothing.
    clickSlice(u"BALCAO"_s);
    // The level still moves on to 3, though the pie keeps the two slices of the drill-down.
    EXPECT_EQ(screen_->clickLevel(), 3);
    EXPECT_EQ(pie()->count(), 2);
    EXPECT_EQ(pie()->slices()[0]->property("zivaraLabel").toString(), u"BALCAO"_s);

    // Going back restores the first pie with its title, and the drill-down that follows shows that
    // the click level was reset too.
    QTest::mouseClick(c<QPushButton>(u"Voltar"_s), Qt::LeftButton);
    EXPECT_EQ(pie()->count(), 3);
    EXPECT_EQ(title(), u"Distribuição"_s);
    clickSlice(u"VENDAS"_s);
    EXPECT_EQ(pie()->count(), 2);
    const QString shot = screenshotPath(u"grafico-pizza.png"_s);
    if (!shot.isEmpty())
        screen_->chartView()->grab().save(shot);

    // Esc leaves the chart for the kind list (the boxes took the window's
    // activation: it comes back first).
    screen_->activateWindow();
    // QApplication::focusWidget() is null while no window of the program is active, so the focus
    // check below depends on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen_));
    QTest::keyClick(screen_->chartView(), Qt::Key_Escape);
    EXPECT_FALSE(c<QWidget>(u"PnGrafico"_s)->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), c<QListWidget>(u"CbTipo"_s));
    EXPECT_EQ(screen_->clickLevel(), 0);
}

TEST_F(ChartScreen, DayChartDrawsOneBarPerDay)
{
    ASSERT_TRUE(serverExec(u"delete from %1.venda"_s.arg(base())));
    // The 5th occurs in January and in February, 10 + 5 = 15, and the 7th once with 7. The quote
    // of 99 on the 8th would add a third bar if it counted.
    ASSERT_TRUE(serverExec(u"insert into %1.venda (Empresa,Numero,Data,Tipo,Total) values "
                           "('LOJA','1','2026-01-05','1',10),('LOJA','2','2026-02-05','1',5),"
                           "('LOJA','3','2026-02-07','1',7),('LOJA','4','2026-02-08','3',99)"_s.arg(base())));
    open();
    c<QTabWidget>(u"PageGrafico"_s)->setCurrentIndex(1);
    choose(u"CbGrafico"_s, u"Movimento por Dia"_s);
    // The dates are typed as bare digits; the title below shows them read as 01/01/2026 and
    // 28/02/2026.
    type(u"InicioEstoque"_s, u"01012026"_s);
    type(u"FimEstoque"_s, u"28022026"_s);
    QTest::mouseClick(c<QPushButton>(u"Siga"_s), Qt::LeftButton);
    auto* bars = qobject_cast<QBarSeries*>(screen_->chart()->series().value(0));
    ASSERT_TRUE(bars);
    ASSERT_EQ(bars->count(), 1);
    QBarSet* set = bars->barSets()[0];
    ASSERT_EQ(set->count(), 2);
    EXPECT_DOUBLE_EQ(set->at(0), 15);
    EXPECT_DOUBLE_EQ(set->at(1), 7);
    EXPECT_EQ(title(), u"Movimento de Valores por Dia\n(De 01/01/2026 até 28/02/2026)"_s);
    const QString shot = screenshotPath(u"grafico-barras.png"_s);
    if (!shot.isEmpty())
        screen_->chartView()->grab().save(shot);
    QTest::keyClick(screen_->chartView(), Qt::Key_Escape);
    // Esc returns to the list the chart was started from: CbGrafico here, CbTipo for the charts of
    // the other page.
    EXPECT_EQ(QApplication::focusWidget(), c<QListWidget>(u"CbGrafico"_s));
}

TEST_F(ChartScreen, GroupChartRanksWhatWasSold)
{
    for (const char* t : {"venda", "vendadet", "movihst", "dethst", "estoque"})
        ASSERT_TRUE(serverExec(u"delete from %1.%2"_s.arg(base(), QString::fromLatin1(t))));
    ASSERT_TRUE(serverExec(u"insert into %1.estoque (Codigo,Empresa,Grupo) values ('1','LOJA','BEBIDA'),"
                           "('2','LOJA','DOCE'),('3','LOJA','LIMPEZA')"_s.arg(base())));
    ASSERT_TRUE(serverExec(u"insert into %1.venda (Empresa,Numero,Data,Tipo,Total,DescontoTotal) values "
                           "('LOJA','1','2026-03-02','1',100,4),('LOJA','2','2026-03-03','2',500,0)"_s.arg(base())));
    // The sale's lines are 50, 30, 12 and 8, which is 100. Product 9 is missing from estoque, and
    // the 500 belong to a purchase.
    ASSERT_TRUE(serverExec(u"insert into %1.vendadet (Empresa,Numero,Codigo,Total,Qtde) values "
                           "('LOJA','1','1',50,1),('LOJA','1','2',30,3),('LOJA','1','3',12,1),('LOJA','1','9',8,1),"
                           "('LOJA','2','1',500,50)"_s.arg(base())));
    // A line struck on the printer and goods handed back sold nothing.
    ASSERT_TRUE(serverExec(u"insert into %1.vendadet (Empresa,Numero,Codigo,Total,Qtde,Tipo) values "
                           "('LOJA','1','1',30,1,'R'),('LOJA','1','2',25,2,'X')"_s.arg(base())));
    open();
    c<QTabWidget>(u"PageGrafico"_s)->setCurrentIndex(1);
    choose(u"CbGrafico"_s, u"Venda / Pedido / Ordem Serviço / Ordem Produção"_s);
    type(u"InicioEstoque"_s, u"01032026"_s);
    type(u"FimEstoque"_s, u"31032026"_s);
    // With a limit of 2, BEBIDA and DOCE keep their slices, while LIMPEZA's 12 and the unknown
    // product's 8 are gathered into 20.
    type(u"QtdeEstoque"_s, u"2"_s);
    QTest::mouseClick(c<QPushButton>(u"Siga"_s), Qt::LeftButton);
    ASSERT_TRUE(pie());
    QStringList slices;
    for (QPieSlice* s : pie()->slices())
        slices << s->property("zivaraLabel").toString() + u"="_s + QString::number(s->value());
    // The purchase counts nowhere; the discount has no slice of its own to
    // draw (it is negative) but stays among the rows.
    EXPECT_EQ(slices, (QStringList{u"BEBIDA=50"_s, u"DOCE=30"_s, u"Descontos=0"_s, u"Aglutinados=20"_s}));
    EXPECT_EQ(serverValue(u"select group_concat(CustoPrincipal order by recno) from %1.grafico"_s.arg(tmp())),
              u"BEBIDA,DOCE,Descontos,Aglutinados"_s);
    // The row for unknown products was gathered like any small group, so its name must not reach
    // the work table.
    EXPECT_EQ(serverValue(u"select count(*) from %1.grafico where CustoPrincipal='Produto não Encontrado'"_s.arg(tmp())),
              u"0"_s);
    EXPECT_TRUE(title().startsWith(u"(Venda + Pedido + O.S. + O.P.) - Análise de Grupo de Estoque\n"_s))
        << title().toStdString();
    // 50 + 30 + 20 less the discount of 4 gives 96: the discount lowers the total even though its
    // slice shows 0.
    EXPECT_TRUE(title().contains(u"Total R$ 96,00"_s)) << title().toStdString();
    const QString shot = screenshotPath(u"grafico-grupos.png"_s);
    if (!shot.isEmpty())
        screen_->chartView()->grab().save(shot);

    // The preview lists the groups by their share of the quantity, the
    // gathered rest included, under the chart.
    QTest::mouseClick(c<QPushButton>(u"Imprimir"_s), Qt::LeftButton);
    ASSERT_TRUE(screen_->lastPrint);
    // The text is taken before the previews are deleted; they are closed here so that none stays
    // open for the next test.
    const QString text = screen_->lastPrint->text();
    for (QDialog* p : printing::openPreviews())
        delete p;
    const int heading = int(text.indexOf(QRegularExpression(u"Grupo\\s+Vendas/Pedidos/O.S.\\s+Qtde\\s+%"_s)));
    const int doce = int(text.indexOf(u"\nDOCE "_s)), rest = int(text.indexOf(u"\nAglutinados "_s)),
              bebida = int(text.indexOf(u"\nBEBIDA "_s));
    // By quantity DOCE has 3, the gathered rest 1 + 1 = 2 and BEBIDA 1, unlike the order by value
    // in the pie. Since indexOf gives -1 for a text not found, the chain from heading >= 0 also
    // proves that all four are there.
    EXPECT_TRUE(heading >= 0 && heading < doce && doce < rest && rest < bebida) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Série 1: BEBIDA=50,00; DOCE=30,00"_s)) << text.toStdString();
}

TEST_F(ChartScreen, MediaChartCountsCustomersWithoutMedium)
{
    ASSERT_TRUE(serverExec(u"delete from %1.venda"_s.arg(base())));
    ASSERT_TRUE(serverExec(u"delete from %1.cliente"_s.arg(base())));
    ASSERT_TRUE(serverExec(u"insert into %1.cliente (Codigo,Fantasia,Indicacao) values ('1','ZECA','RÁDIO'),"
                           "('2','ANA','')"_s.arg(base())));
    // ZECA has a medium, ANA has a blank one and NOVO is not a registered customer. The last two
    // share SEM INFORMAÇÃO, 20 + 5 = 25, and the quote of 99 is left out.
    ASSERT_TRUE(serverExec(u"insert into %1.venda (Empresa,Numero,Data,Tipo,Total,Cliente) values "
                           "('LOJA','1','2026-03-02','1',10,'ZECA'),('LOJA','2','2026-03-03','1',20,'ANA'),"
                           "('LOJA','3','2026-03-04','1',5,'NOVO'),('LOJA','4','2026-03-04','3',99,'ZECA')"_s.arg(base())));
    open();
    c<QTabWidget>(u"PageGrafico"_s)->setCurrentIndex(1);
    choose(u"CbGrafico"_s, u"Movimento por Mídia"_s);
    type(u"InicioEstoque"_s, u"01032026"_s);
    type(u"FimEstoque"_s, u"31032026"_s);
    QTest::mouseClick(c<QPushButton>(u"Siga"_s), Qt::LeftButton);
    ASSERT_TRUE(pie());
    QStringList slices;
    for (QPieSlice* s : pie()->slices())
        slices << s->property("zivaraLabel").toString() + u"="_s + QString::number(s->value());
    EXPECT_EQ(slices, (QStringList{u"RÁDIO=10"_s, u"SEM INFORMAÇÃO=25"_s}));
    EXPECT_TRUE(title().startsWith(u"Gráfico por Mídia\n(De 01/03/2026 até 31/03/2026 Total R$ 35,00)"_s))
        << title().toStdString();
    // The rows stay in the work table for the printed chart.
    EXPECT_EQ(serverValue(u"select group_concat(Indicacao order by recno) from %1.grafico"_s.arg(tmp())),
              u"RÁDIO,SEM INFORMAÇÃO"_s);
    // A stock chart is not drilled into.
    clickSlice(u"RÁDIO"_s);
    EXPECT_EQ(screen_->clickLevel(), 0);
    EXPECT_EQ(pie()->count(), 2);
}

// A user who may see only some companies of the group charts only their
// documents and ledger rows, with every company of his lists unticked and
// in the media chart, which reads no list.
TEST_F(ChartScreen, ACompanyTheUserMayNotSeeStaysOutOfTheCharts)
{
    const QString b = base();
    // SetUp dropped these tables so that no company is listed; this test needs them back, and the
    // next SetUp drops them again.
    for (const char* t : {"empresa", "visiemp", "tmp\\empresav"})
        hub().schema().RebuildTable(QString::fromLatin1(t), false);
    for (const QString& sql : {
             u"delete from %1.empresa"_s, u"delete from %1.venda"_s, u"delete from %1.cliente"_s, u"delete from %1.recpag"_s,
             u"insert into %1.empresa (Descricao) values ('LOJA'),('FILIAL')"_s,
             u"insert into %1.cliente (Codigo,Fantasia,Indicacao) values ('1','ZECA','RÁDIO')"_s,
             u"insert into %1.venda (Empresa,Numero,Data,Tipo,Total,Cliente) values "
             u"('LOJA','1','2026-03-02','1',10,'ZECA'),('FILIAL','1','2026-03-02','1',70,'ZECA')"_s,
             u"insert into %1.recpag (Tipo,TipoLancamento,DataVencimento,ValorPrevisto,ValorReal,Empresa) values "
             u"('2','NORMAL','2026-03-05',100,0,'LOJA'),('2','NORMAL','2026-03-05',70,0,'FILIAL')"_s})
        ASSERT_TRUE(serverExec(sql.arg(b))) << sql.toStdString();
    // The restriction is tied to this object, so it must exist before the screen opens and live
    // until the last chart is drawn.
    const OnlyCompanies only(hub(), b, {u"LOJA"_s});
    open();
    // A chart of March drawn with every company of the page's list unticked,
    // and the values of one of its bar sets.
    auto drawn = [this](const QString& list, const QString& kind, const QString& period, const QString& untick, int set) {
        choose(list, kind);
        type(u"Inicio"_s + period, u"01032026"_s);
        type(u"Fim"_s + period, u"31032026"_s);
        QTest::mouseClick(c<QPushButton>(untick), Qt::LeftButton);
        QTest::mouseClick(c<QPushButton>(u"Siga"_s), Qt::LeftButton);
        QList<double> values;
        // If the chart has no bars, or no set at that index, the list stays empty and the
        // comparison fails without a crash: value() gives null for an index out of range.
        if (auto* bars = qobject_cast<QBarSeries*>(screen_->chart()->series().value(0)))
            for (int i = 0; bars->barSets().value(set) && i < bars->barSets()[set]->count(); ++i)
                values << bars->barSets()[set]->at(i);
        // Esc goes back to the parameters, so that another kind can be chosen in the same window.
        QTest::keyClick(screen_->chartView(), Qt::Key_Escape);
        return values;
    };
    // LOJA's 100 alone; FILIAL's 70 would make it 170 if an empty choice of companies meant all of
    // them.
    EXPECT_EQ(drawn(u"CbTipo"_s, u"Saldo Líquido"_s, u"Vencimento"_s, u"DesmarcarTudoCpr"_s, 3), QList<double>{100});
    c<QTabWidget>(u"PageGrafico"_s)->setCurrentIndex(1);
    EXPECT_EQ(drawn(u"CbGrafico"_s, u"Movimento por Dia"_s, u"Estoque"_s, u"DesmarcarTudoEstoque"_s, 0), QList<double>{10});

    // The period typed for the day chart still stands, so only the kind changes. The slice must
    // read 10, not the 80 of both companies.
    choose(u"CbGrafico"_s, u"Movimento por Mídia"_s);
    QTest::mouseClick(c<QPushButton>(u"Siga"_s), Qt::LeftButton);
    ASSERT_TRUE(pie());
    ASSERT_EQ(pie()->count(), 1);
    EXPECT_DOUBLE_EQ(pie()->slices()[0]->value(), 10);
}

} // namespace
