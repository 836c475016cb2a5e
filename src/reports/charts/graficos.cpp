/*
 * Lets the user set criteria for finance and stock charts, then computes and draws them in the
 * same dialog. SigaClick picks a routine by the open tab; the stock routines check the period,
 * read and tally rows, store them in the Grafico work table and give a ChartPlan to showChart,
 * which swaps in the chart that buildChart makes of it. A stacked layout holds the criteria page
 * and the chart page. Clicks on a pie go deeper through clickPoint; clickLevel_, drillDown_,
 * first_ and the visibility of Voltar together record how deep, so a change to one must keep the
 * others in step.
 */
#include "reports/charts/graficos.h"
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "reports/charts/graficosprint.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/components/calculadora.h"
#include "shell/components/registerframe.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/components/windowhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QValueAxis>

using namespace Qt::StringLiterals;

namespace reports::internal {

// ------------------------------------------------------------ drawing

QChart* buildChart(const ChartPlan& plan, bool marks)
{
    // Created without a parent, so it belongs to the caller until showChart passes it to the view,
    // which takes it over.
    auto* chart = new QChart;
    // The title's two lines are plain text: "(Pagamento <= 31/03/26)" is
    // no markup of the chart's.
    chart->setTitle(plan.subtitle.isEmpty() ? plan.title.toHtmlEscaped()
                                            : plan.title.toHtmlEscaped() + u"<br>"_s + plan.subtitle.toHtmlEscaped());
    QLinearGradient back(0, 1, 0, 0);
    // In this mode the points are fractions of the painted area, not pixels, so the gradient
    // follows the chart's size. It runs from y = 1 to y = 0: yellow at the bottom, white at the
    // top.
    back.setCoordinateMode(QGradient::ObjectBoundingMode);
    back.setColorAt(0, Qt::yellow);
    back.setColorAt(1, Qt::white);
    chart->setBackgroundBrush(back);
    chart->setPlotAreaBackgroundBrush(Qt::white);
    chart->setPlotAreaBackgroundVisible(true);
    if (plan.kind == ChartPlan::Pie) {
        auto* pie = new QPieSeries(chart);
        pie->setObjectName(u"Series1"_s);
        // A plan without a series gives an empty list here, and a label without a value reads as 0
        // below. Negative values are raised to 0, because a slice cannot take a negative share of
        // the pie.
        const QList<double> values = plan.series.value(0).second;
        for (qsizetype i = 0; i < plan.labels.size(); ++i) {
            QPieSlice* slice = pie->append(plan.labels[i], std::max(0.0, values.value(i)));
            slice->setLabelVisible(marks);
        }
        // A slice's percentage depends on the sum of the whole series, so the labels wait until
        // the last slice is in. With values 30 and 10, the first slice would read 100 percent if
        // asked straight after its append; here the two read 75 and 25.
        for (QPieSlice* slice : pie->slices())
            slice->setLabel(slice->label() + (marks ? u" "_s + shell::FormatNumberText(slice->percentage() * 100, 2) + u"%"_s
                                                    : QString()));
        chart->addSeries(pie);
        return chart;
    }
    auto* axisX = new QBarCategoryAxis(chart);
    axisX->append(plan.labels);
    auto* axisY = new QValueAxis(chart);
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    // The highest value over every series, gathered while the points are added, so that all of
    // them fit one common scale.
    double top = 0;
    if (plan.kind == ChartPlan::Bars) {
        auto* bars = new QBarSeries(chart);
        bars->setObjectName(u"Series8"_s);
        for (const auto& [name, values] : plan.series) {
            auto* set = new QBarSet(name, bars);
            for (double v : values) {
                set->append(v);
                top = std::max(top, v);
            }
            bars->append(set);
        }
        bars->setLabelsVisible(marks);
        bars->setLabelsFormat(u"@value"_s);
        // The series has to be in the chart before it can be attached to the chart's axes, hence
        // this order here and in the line branch.
        chart->addSeries(bars);
        bars->attachAxis(axisX);
        bars->attachAxis(axisY);
    } else {
        for (const auto& [name, values] : plan.series) {
            auto* line = new QLineSeries(chart);
            line->setName(name);
            // The position in the list serves as x, because the category axis places its first
            // label at 0, the second at 1 and so on. Values must therefore stand in the order of
            // plan.labels.
            for (qsizetype i = 0; i < values.size(); ++i) {
                line->append(double(i), values[i]);
                top = std::max(top, values[i]);
            }
            line->setPointLabelsVisible(marks);
            chart->addSeries(line);
            line->attachAxis(axisX);
            line->attachAxis(axisY);
        }
    }
    // Leaves a tenth of headroom above the highest value: a top of 200 gives an axis from 0 to
    // 220. When no value is above zero the axis runs from 0 to 1, since a range from 0 to 0 could
    // show nothing.
    axisY->setRange(0, top > 0 ? top * 1.1 : 1);
    return chart;
}

// ------------------------------------------------------------ the screen

namespace {
// CbTipoClick and stratify compare these texts letter by letter, or by their beginning
// "Distribuíção", accents included. A new spelling here has to be carried over to them.
const QStringList& financeKinds()
{
    static const QStringList k = {u"Comparativo Anual"_s, u"Comparativo de Saldo Líquido entre Empresas"_s,
                                  u"Distribuíção de Entradas"_s, u"Distribuíção de Saídas"_s,
                                  u"Previsão de Lucro"_s, u"Saldo Líquido"_s};
    return k;
}
// Other methods name a stock chart by its index in this list: 0 entry against exit, 1 month by
// month linear, 2 best salesperson, 3 year by month, 4 by day, 5 by medium, 6 by client activity,
// 7 by stock group. Inserting or reordering an entry changes which controls CkVendaClick shows and
// which routine GraficoEstoque runs.
const QStringList& stockKinds()
{
    static const QStringList k = {u"Comparativo entre Entrada e Saída"_s,
                                  u"Comparativo entre mês a mês linear"_s,
                                  u"Melhor Vendedor"_s,
                                  u"Movimento no Ano por Mês"_s,
                                  u"Movimento por Dia"_s,
                                  u"Movimento por Mídia"_s,
                                  u"Venda / Pedido / O.S. por Atividade do Cliente"_s,
                                  u"Venda / Pedido / Ordem Serviço / Ordem Produção"_s};
    return k;
}
QListWidget* kindList(QWidget* parent, const QString& name, const QStringList& items)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->addItems(items);
    // Turning sorting on orders the items already added, so a row on screen need not match the
    // index in the source list. The handlers therefore compare the item's text, not its row
    // number.
    list->setSortingEnabled(true);
    return list;
}
QListWidget* chartCheckList(QWidget* parent, const QString& name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setSortingEnabled(true);
    return list;
}
} // namespace

// Answers the texts in the order the list shows them. A null list gives an empty answer, as the
// loop condition tests the pointer first.
QStringList tickedTexts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; list && i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->text();
    return out;
}

TGraficos::TGraficos(shell::HubContext& hub, QWidget* parent)
    : ui::Screen(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint), hub_(hub)
{
    setObjectName(u"TGraficos"_s);
    // The screen deletes itself when closed, so no pointer to it may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"Análise de Resultados por Gráficos"_s);
    hub_.auditLog().WriteAuditLog(u"Gráficos"_s, u"Acesso a Gráficos"_s);

    PnPrincipal = ui::panel(this, u"PnPrincipal"_s);
    Siga = ui::button(PnPrincipal, u"Siga"_s, u"&Siga"_s, Qt::NoFocus);
    Siga->setToolTip(u"Executar"_s);
    auto* sair = ui::button(PnPrincipal, u"Sair"_s, u"Esc"_s, Qt::NoFocus);
    sair->setToolTip(u"Saída "_s);
    auto* help = ui::button(PnPrincipal, u"MouseHelp"_s, u"F1 Help"_s, Qt::NoFocus);
    PageGrafico = new QTabWidget(PnPrincipal);
    PageGrafico->setObjectName(u"PageGrafico"_s);
    auto* contas = new QWidget;
    contas->setObjectName(u"Contas"_s);
    auto* estoque = new QWidget;
    estoque->setObjectName(u"PgEstoque"_s);
    buildFinancePage(contas);
    buildStockPage(estoque);
    PageGrafico->addTab(contas, u"Financeiro"_s);
    PageGrafico->addTab(estoque, u"Estoque"_s);
    // Runs after both pages are built, because it wires up controls that buildFinancePage creates.
    connectFinanceTargets();
    ui::layout::Column{ui::layout::Row{Siga, help, sair, ui::layout::Stretch{}}, PageGrafico}.attachTo(PnPrincipal);
    // The chart panel must exist before the selection handlers run: CbTipoClick sets a tooltip on
    // view_ and clickPoint relies on Voltar.
    buildChartPanel();
    auto* stack = new QStackedLayout(this);
    // The first widget added to a stacked layout becomes the current one, so the dialog opens on
    // the criteria page.
    stack->addWidget(PnPrincipal);
    stack->addWidget(PnGrafico);

    connect(Siga, &QPushButton::clicked, this, ui::guarded([this] { SigaClick(); }));
    connect(sair, &QPushButton::clicked, this, &QWidget::close);
    connect(help, &QPushButton::clicked, this, ui::guarded([this] { shell::ShowHelpTopic(hub_, u"COMOUSAR"_s); }));
    connect(CbTipo, &QListWidget::itemSelectionChanged, this, ui::guarded([this] { CbTipoClick(); }));
    connect(CbGrafico, &QListWidget::itemSelectionChanged, this, ui::guarded([this] { CkVendaClick(); }));
    // Selecting the first rows can already fire the two handlers connected above. They are called
    // again below and can bear it, as each first resets the controls it governs.
    CbTipo->setCurrentRow(0);
    CbGrafico->setCurrentRow(0);
    PageGrafico->setCurrentIndex(0);
    CkVendaClick();
    CbTipoClick();
    // The screen filters its own events, so eventFilter sees Escape before the usual key handling
    // of the window does.
    installEventFilter(this);
}

void TGraficos::buildFinancePage(QWidget* page)
{
    CbTipo = kindList(page, u"CbTipo"_s, financeKinds());
    auto* legenda = new QCheckBox(u"Deixe a Legenda Visivel no Gráfico"_s, page);
    legenda->setObjectName(u"LegendaVisivel"_s);
    legenda->setChecked(true);
    auto* pedacos = ui::edit(page, u"QtdePedacos"_s);
    pedacos->setText(u"10"_s);
    // Holds the three period boxes in the order of the table below, since the layout at the end
    // picks them by index: 0 issue, 1 due date, 2 payment.
    QList<QWidget*> periods;
    for (const auto& [box, caption, start, end] :
         {std::tuple{"PeriodoEmissao", " Período de Emissão ", "InicioEmissao", "FimEmissao"},
          std::tuple{"PeriodoVencimento", " Período do Vencimento", "InicioVencimento", "FimVencimento"},
          std::tuple{"PeriodoPagamento", " Período do Pagamento ", "InicioPagamento", "FimPagamento"}}) {
        // The captions carry accents and are decoded as UTF-8; the object names are plain ASCII.
        // Those names are how other methods find the controls, so they must stay as they are.
        auto* g = new QGroupBox(QString::fromUtf8(caption), page);
        g->setObjectName(QString::fromLatin1(box));
        const shell::DateField a = shell::dateField(hub_, this, g, QString::fromLatin1(start));
        const shell::DateField b = shell::dateField(hub_, this, g, QString::fromLatin1(end));
        ui::layout::Row{ui::label(g, {}, u"Início"_s), a.edit, a.calendar, ui::label(g, {}, u"Fim"_s), b.edit, b.calendar}
            .attachTo(g);
        periods << g;
    }
    auto* alvo = new QGroupBox(u" Alvo da Análise "_s, page);
    alvo->setObjectName(u"Alvo"_s);
    // Radio buttons with the same parent exclude one another. Making each of them a child of this
    // box keeps the choice apart from other groups on the page.
    auto radio = [&](const QString& name, const QString& caption) {
        auto* r = new QRadioButton(caption, alvo);
        r->setObjectName(name);
        return r;
    };
    auto* todos = radio(u"CustoPrincipal"_s, u"Todos os Centro de Resultado"_s);
    todos->setChecked(true);
    ui::layout::Column{todos, radio(u"CustoSecundario"_s, u"Todos os Plano de Contas"_s),
                       radio(u"UmCustoPrincipal"_s, u"Um Centro de Resultado Mês a Mês"_s),
                       ui::edit(alvo, u"CbCustoPrincipal"_s),
                       radio(u"UmCustoSecundario"_s, u"Um Plano de Contas Mês a Mês"_s),
                       ui::edit(alvo, u"CbCustoSecundario"_s)}
        .attachTo(alvo);
    auto* lbEmp = ui::label(page, u"LbEmpresaCpr"_s, u"Empresa Específica"_s);
    auto* emp = chartCheckList(page, u"CbEmpresaCpr"_s);
    auto* marcar = ui::button(page, u"MarcarTudoCpr"_s, u"Marcar Todas"_s);
    auto* desmarcar = ui::button(page, u"DesmarcarTudoCpr"_s, u"Desmarcar Todas"_s);
    // One loop wires both buttons: each connection carries the check state it has to set. The
    // state is copied into the lambda under a new name, because C++17 does not let a lambda
    // capture a structured binding directly.
    for (auto [b, state] : {std::pair{marcar, Qt::Checked}, std::pair{desmarcar, Qt::Unchecked}})
        connect(b, &QPushButton::clicked, this, [emp, mark = state] {
            for (int i = 0; i < emp->count(); ++i)
                emp->item(i)->setCheckState(mark);
        });
    using namespace ui::layout;
    Row{Column{ui::label(page, {}, u"Tipo do Gráfico"_s), CbTipo, legenda, ui::label(page, {}, u" Qtde Pedaços no Gráfico de Pizza "_s), pedacos},
        Column{periods[0], periods[1], periods[2], alvo, Stretch{}},
        Column{lbEmp, emp, marcar, desmarcar}}
        .attachTo(page);
}

void TGraficos::buildStockPage(QWidget* page)
{
    CbGrafico = kindList(page, u"CbGrafico"_s, stockKinds());
    auto* periodo = new QGroupBox(u" Período do Gráfico "_s, page);
    periodo->setObjectName(u"PeriodoEstoque"_s);
    const shell::DateField a = shell::dateField(hub_, this, periodo, u"InicioEstoque"_s);
    const shell::DateField b = shell::dateField(hub_, this, periodo, u"FimEstoque"_s);
    ui::layout::Row{ui::label(periodo, {}, u"  Início"_s), a.edit, a.calendar, ui::label(periodo, {}, u"  Fim"_s), b.edit,
                    b.calendar}
        .attachTo(periodo);
    auto* qtde = ui::edit(page, u"QtdeEstoque"_s);
    qtde->setText(u"10"_s);
    auto* alvo = new QGroupBox(u" Alvo da Análise "_s, page);
    alvo->setObjectName(u"EstoqueAlvo"_s);
    auto* grupo = new QRadioButton(u"Por Grupos"_s, alvo);
    grupo->setObjectName(u"RdGrupo"_s);
    // Checked from the start, so one button of the group is set even while CkVendaClick keeps the
    // box hidden; the chart routines read these buttons without asking whether they are visible.
    grupo->setChecked(true);
    auto* sub = new QRadioButton(u"Por Sub-Grupos"_s, alvo);
    sub->setObjectName(u"RdSubGrupo"_s);
    ui::layout::Column{grupo, sub}.attachTo(alvo);
    auto* foco = new QGroupBox(u" Foco "_s, page);
    foco->setObjectName(u"GrFoco"_s);
    auto* valor = new QRadioButton(u"Valor"_s, foco);
    valor->setObjectName(u"CkValor"_s);
    valor->setChecked(true);
    auto* quant = new QRadioButton(u"Quantidade"_s, foco);
    quant->setObjectName(u"CkQtde"_s);
    ui::layout::Column{valor, quant}.attachTo(foco);
    auto* filtro = new QGroupBox(u" Estoque Filtro "_s, page);
    filtro->setObjectName(u"EstoqueFiltro"_s);
    auto* vendedor = ui::combo(filtro, u"CbVendedor"_s);
    vendedor->setEditable(true);
    ui::layout::Column{ui::label(filtro, u"LbVendedor"_s, u"Vendedor"_s), vendedor}.attachTo(filtro);
    auto* diario = new QCheckBox(u"Não Repetir o mesmo Cliente no dia"_s, page);
    diario->setObjectName(u"CkClienteDiario"_s);
    auto* lbDados = ui::label(page, u"LbDados"_s, u"Dados a Processar"_s);
    auto* dados = chartCheckList(page, u"CbDados"_s);
    auto* lbEmp = ui::label(page, u"LbEmpresaEstoque"_s, u"Empresa Específica"_s);
    auto* emp = chartCheckList(page, u"CbEmpresaEstoque"_s);
    auto* marcar = ui::button(page, u"MarcarTudoEstoque"_s, u"Marcar Todas"_s);
    auto* desmarcar = ui::button(page, u"DesmarcarTudoEstoque"_s, u"Desmarcar Todas"_s);
    for (auto [b, state] : {std::pair{marcar, Qt::Checked}, std::pair{desmarcar, Qt::Unchecked}})
        connect(b, &QPushButton::clicked, this, [emp, mark = state] {
            for (int i = 0; i < emp->count(); ++i)
                emp->item(i)->setCheckState(mark);
        });
    using namespace ui::layout;
    Row{Column{ui::label(page, {}, u"Tipo do Gráfico"_s), CbGrafico, periodo,
               ui::label(page, {}, u" Qtde Pedaços no Gráfico de Pizza "_s), qtde},
        Column{alvo, foco, filtro, diario, lbDados, dados, Stretch{}},
        Column{lbEmp, emp, marcar, desmarcar}}
        .attachTo(page);
}

void TGraficos::buildChartPanel()
{
    PnGrafico = ui::panel(this, u"PnGrafico"_s);
    view_ = new QChartView(PnGrafico);
    view_->setObjectName(u"Grafico1"_s);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setToolTip(u"Duplo Click Extratifica"_s);
    auto* column = ui::panel(PnGrafico, u"Panel1"_s);
    column->setStyleSheet(u"#Panel1 { background: #FFFF80; }"_s);
    auto* saida = ui::button(column, u"SaidaGrafico1"_s, u"Esc"_s, Qt::NoFocus);
    saida->setToolTip(u"Saída "_s);
    auto* calcular = ui::button(column, u"Calcular"_s, u"&Total"_s, Qt::NoFocus);
    calcular->setToolTip(u"Calculadora"_s);
    auto* imprimir = ui::button(column, u"Imprimir"_s, u"&Preview"_s, Qt::NoFocus);
    imprimir->setToolTip(u"Preview de Impressão"_s);
    // Nothing can be printed before a chart exists: showChart enables the button and
    // SaidaGrafico1Click disables it again.
    imprimir->setEnabled(false);
    Voltar = ui::button(column, u"Voltar"_s, u"&Voltar"_s, Qt::NoFocus);
    Voltar->setToolTip(u"Mostra Último Gráfico"_s);
    // More than looks: clickPoint takes a hidden Voltar to mean that the first chart is on screen,
    // and a shown one to mean that a slice has already been opened.
    Voltar->hide();
    Voltar->setEnabled(false);
    ui::layout::Column{saida, calcular, imprimir, Voltar, ui::layout::Stretch{}}.attachTo(column);
    buildHistoryGrid();
    ui::layout::Row{ui::layout::Column{view_, PnGrid}, column}.attachTo(PnGrafico);
    view_->setMinimumSize(640, 420);
    connect(saida, &QPushButton::clicked, this, ui::guarded([this] { SaidaGrafico1Click(); }));
    connect(calcular, &QPushButton::clicked, this, ui::guarded([this] { shell::ShowCalculator(hub_, u"N"_s); }));
    connect(Voltar, &QPushButton::clicked, this, ui::guarded([this] { VoltarGrafico(); }));
    // financeChart_ is read at the moment of the click, so the button prints by the kind of chart
    // last run.
    connect(imprimir, &QPushButton::clicked, this, ui::guarded([this] {
        if (financeChart_)
            ImprimirCPR();
        else
            ImprimirEstoque();
    }));
}

void TGraficos::showEvent(QShowEvent* event)
{
    ui::Screen::showEvent(event);
    // A spontaneous show event comes from the window system, for instance when a minimised window
    // is restored. Reloading then would throw away the user's ticks and dates, so it is done just
    // for a show the program asked for, and not while the chart is up.
    if (!event->spontaneous() && !PnGrafico->isVisible()) {
        loadCompanies();
        (PageGrafico->currentIndex() == 0 ? CbTipo : CbGrafico)->setFocus();
    }
}

// Fills both company lists from one query and resets the stock period, so earlier ticks and dates
// are lost. If the query does not open, the lists stay empty but the steps after it still run.
void TGraficos::loadCompanies()
{
    auto* cpr = c<QListWidget>(u"CbEmpresaCpr"_s);
    auto* est = c<QListWidget>(u"CbEmpresaEstoque"_s);
    cpr->clear();
    est->clear();
    db::Query q(&hub_.Tmp);
    if (hub_.sql().OpenQueryRetrying(q, hub_.Tmp, u"select * from empresav"_s, false))
        for (q.first(); !q.eof(); q.next())
            for (QListWidget* list : {cpr, est}) {
                // Giving the list to the constructor inserts the item and makes the list its
                // owner. Each company starts ticked.
                auto* item = new QListWidgetItem(q.textOf(u"Descricao"_s), list);
                item->setCheckState(Qt::Checked);
            }
    // With a single company there is nothing to choose, so the lists go with their labels and
    // buttons. filterInput reports that hidden state to the filter.
    const bool multi = shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa);
    for (const char* n : {"CbEmpresaCpr", "LbEmpresaCpr", "MarcarTudoCpr", "DesmarcarTudoCpr", "CbEmpresaEstoque",
                          "LbEmpresaEstoque", "MarcarTudoEstoque", "DesmarcarTudoEstoque"})
        c<QWidget>(QString::fromLatin1(n))->setVisible(multi);
    auto* vendedor = c<QComboBox>(u"CbVendedor"_s);
    // Unlike the company lists, the salespeople are loaded once: the blank first entry, which
    // stands for no choice, already makes the count 1.
    if (vendedor->count() == 0) {
        db::Query v(&hub_.ZivaraRede);
        vendedor->addItem(QString());
        if (hub_.sql().OpenQueryRetrying(v, hub_.ZivaraRede, u"select empresa,nome from vendedor order by Nome"_s, false))
            for (v.first(); !v.eof(); v.next())
                vendedor->addItem(v.textOf(u"nome"_s));
    }
    // The period runs from the first of the current month to today: on 17 March 2026 the fields
    // read 01/03/2026 and 17/03/2026.
    const QDate today = QDate::currentDate();
    c<QLineEdit>(u"InicioEstoque"_s)->setText(u"01/"_s + today.toString(u"MM/yyyy"_s));
    c<QLineEdit>(u"FimEstoque"_s)->setText(today.toString(u"dd/MM/yyyy"_s));
}

void TGraficos::CbTipoClick()
{
    const QString kind = CbTipo->currentItem() ? CbTipo->currentItem()->text() : QString();
    // All three periods are shown first and some hidden afterwards, so that leaving a kind which
    // hides them brings them back.
    for (const char* n : {"PeriodoEmissao", "PeriodoVencimento", "PeriodoPagamento"})
        c<QWidget>(QString::fromLatin1(n))->show();
    // Both distribution kinds begin with this word. They alone offer the target choices and the
    // tooltip about opening a slice; with no row selected kind is empty and the choices are
    // hidden.
    const bool choices = kind.startsWith(u"Distribuíção"_s);
    drillDown_ = choices;
    view_->setToolTip(choices ? u"Click no Pedaço da Pizza para Extratificar"_s : QString());
    c<QWidget>(u"Alvo"_s)->show();
    for (const char* n : {"CustoPrincipal", "CustoSecundario", "UmCustoPrincipal", "UmCustoSecundario",
                          "CbCustoPrincipal", "CbCustoSecundario"})
        c<QWidget>(QString::fromLatin1(n))->setVisible(choices);
    if (kind == u"Previsão de Lucro"_s) {
        c<QWidget>(u"PeriodoEmissao"_s)->hide();
        c<QWidget>(u"PeriodoPagamento"_s)->hide();
    }
}

void TGraficos::CkVendaClick()
{
    const QString kind = CbGrafico->currentItem() ? CbGrafico->currentItem()->text() : QString();
    // Hides every optional control, then each test below shows what its kind needs; without this,
    // controls of the kind chosen before would remain. Visibility is more than looks, because
    // filterInput reports whether CbDados is hidden.
    for (const char* n : {"LbDados", "CbDados", "EstoqueAlvo", "EstoqueFiltro", "CkClienteDiario", "GrFoco"})
        c<QWidget>(QString::fromLatin1(n))->hide();
    if (kind == stockKinds()[7]) {
        c<QWidget>(u"EstoqueAlvo"_s)->show();
        c<QWidget>(u"GrFoco"_s)->show();
    }
    if (kind == stockKinds()[3] || kind == stockKinds()[4] || kind == stockKinds()[0])
        c<QWidget>(u"GrFoco"_s)->show();
    if (kind == stockKinds()[2] || kind == stockKinds()[6]) {
        c<QWidget>(u"EstoqueFiltro"_s)->show();
        // The option to count a client once a day belongs to the best salesperson chart; the
        // activity chart shares the filter box but not this option.
        c<QWidget>(u"CkClienteDiario"_s)->setVisible(kind == stockKinds()[2]);
    }
    if (kind == stockKinds()[5] || kind == stockKinds()[1]) {
        auto* dados = c<QListWidget>(u"CbDados"_s);
        // The list is rebuilt with each entry ticked whenever one of these two kinds is selected,
        // so earlier ticks are not kept. Clearing first prevents duplicates when the handler runs
        // twice.
        dados->clear();
        for (const QString& t : {u"Venda"_s, u"Ordem de Serviço"_s, u"Pedido de Cliente"_s, u"Tratamento"_s})
            (new QListWidgetItem(t, dados))->setCheckState(Qt::Checked);
        dados->show();
        c<QWidget>(u"LbDados"_s)->show();
    }
}

bool TGraficos::eventFilter(QObject* watched, QEvent* event)
{
    // On the chart page Escape goes back to the criteria, and returning true ends the event there,
    // so it does not also reach the window. On the criteria page the key passes through untouched.
    if (event->type() == QEvent::KeyPress && PnGrafico->isVisible()
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // guarded wraps the call as it does for the buttons; the last pair of parentheses runs the
        // wrapped function at once.
        ui::guarded([this] { SaidaGrafico1Click(); })();
        return true;
    }
    return ui::Screen::eventFilter(watched, event);
}

QString TGraficos::nickname() const { return shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario); }

QChart* TGraficos::chart() const { return view_->chart(); }

void TGraficos::showChart(const ChartPlan& plan, bool drillDown)
{
    // first_ is the chart that Voltar returns to. A plan shown without drill-down at a deeper
    // level must not replace it. When VoltarGrafico passes first_ itself, this assigns the object
    // to itself and changes nothing.
    if (drillDown || clickLevel_ == 0)
        first_ = plan;
    shown_ = plan;
    // The old chart is fetched before setChart and deleted after it, because the view gives up
    // ownership of a chart it is told to replace and would otherwise leave it behind.
    QChart* old = view_->chart();
    QChart* chart = buildChart(plan, c<QCheckBox>(u"LegendaVisivel"_s)->isChecked());
    if (drillDown)
        for (QAbstractSeries* s : chart->series())
            if (auto* pie = qobject_cast<QPieSeries*>(s))
                connect(pie, &QPieSeries::clicked, this, [this](QPieSlice* slice) {
                    ui::guarded([this, slice] { clickPoint(slice->property("zivaraLabel").toString()); })();
                });
    // buildChart may have added the percentage to the slice's own label, so the bare label is kept
    // as a property for clickPoint, which uses it in queries. Slices were appended in the order of
    // plan.labels, so the index matches. The handler connected above reads the property at the
    // click, by when it is set.
    for (QAbstractSeries* s : chart->series())
        if (auto* pie = qobject_cast<QPieSeries*>(s))
            for (qsizetype i = 0; i < pie->slices().size(); ++i)
                pie->slices()[i]->setProperty("zivaraLabel", plan.labels.value(i));
    drillDown_ = drillDown;
    view_->setChart(chart);
    delete old;
    c<QPushButton>(u"Imprimir"_s)->setEnabled(true);
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(PnGrafico);
    view_->setFocus();
}

// Counts the clicks from the first chart downwards. On a pie that can be opened, the first click
// makes the level 1, finds Voltar hidden and calls stratify, which shows Voltar; the second makes
// it 2 and lists the history of the account clicked. A third makes it 3 and is ignored.
// VoltarGrafico and SaidaGrafico1Click set the count back to 0.
void TGraficos::clickPoint(const QString& label)
{
    if (!drillDown_)
        return;
    if (++clickLevel_ > 2)
        return;
    view_->setToolTip(QString());
    if (Voltar->isHidden()) {
        stratifiedLabel_ = label;
        historyLabel_.clear();
        stratify(label);
        return;
    }
    // The second level lists the account's ledger rows.
    historyLabel_ = label;
    GeraHistorico();
}

void TGraficos::stratify(const QString& label)
{
    // The label of the clicked slice becomes the value of CustoPrincipal in the query below, which
    // this one cannot be.
    if (label == u"Aglutinados"_s) {
        ui::ShowMessageBox(nickname() + u" Não é possível Extratificar Aglutinados !!!"_s, u"Atenção"_s, u"ERRO"_s);
        return;
    }
    if (!c<QRadioButton>(u"CustoPrincipal"_s)->isChecked()) {
        ui::ShowMessageBox(nickname() + u" Não é possível Extratificar este Tipo de Gráfico !!!"_s, u"Atenção"_s,
                           u"ERRO"_s);
        return;
    }
    // The centre's rows within the page's filter, one row per account
    // travelling from each ledger table.
    QString condition = FiltroCpr().condition;
    if (financeKind().startsWith(u"Distribuíção"_s))
        condition += u" and CustoPrincipal="_s + db::quote(label);
    QHash<QString, double> accounts;
    // QHash keeps no order, so the accounts are listed apart in the order they first turn up, and
    // the labels and values are both read off that list.
    QStringList order;
    readLedger([&](const QString& t) {
                   return u"select custosecundario,Sum(valorreal) as valorreal,Sum(valorprevisto) as valorprevisto from "_s
                          + t + condition + u" group by custosecundario"_s;
               },
               [&](const db::Query& q) {
                   const QString account = q.textOf(u"custosecundario"_s);
                   if (!accounts.contains(account))
                       order << account;
                   const double real = q.numberOf(u"valorreal"_s);
                   // The choice is made on the sums of one account in one table: the realised
                   // amount if above zero, otherwise the forecast. Realised 0 with forecast 100 in
                   // one table and realised 80 with forecast 90 in another add 100 + 80 = 180.
                   accounts[account] += real > 0 ? real : q.numberOf(u"valorprevisto"_s);
               });
    double total = 0;
    ChartPlan plan;
    plan.kind = ChartPlan::Pie;
    QList<double> values;
    for (const QString& a : order) {
        plan.labels << a;
        values << accounts.value(a);
        total += accounts.value(a);
    }
    plan.series << qMakePair(QString(), values);
    extrate_.clear();
    for (const QString& a : order)
        extrate_ << qMakePair(a, accounts.value(a));
    stratifiedTotal_ = total;
    plan.title = u"Extratificação de "_s + label + u" "_s + money(total);
    Voltar->show();
    Voltar->setEnabled(true);
    // showChart is called without drill-down, which also sets drillDown_ to false; with it left
    // so, clickPoint would drop the next click and the history could not be reached. The flag and
    // the first chart are therefore saved and put back.
    const bool drill = drillDown_;
    const ChartPlan first = first_;
    showChart(plan, false);
    first_ = first;
    drillDown_ = drill;
    // showChart connects the slices just when asked for drill-down, so the second level makes its
    // own connection here.
    for (QAbstractSeries* s : chart()->series())
        if (auto* pie = qobject_cast<QPieSeries*>(s))
            connect(pie, &QPieSeries::clicked, this, [this](QPieSlice* slice) {
                ui::guarded([this, slice] { clickPoint(slice->property("zivaraLabel").toString()); })();
            });
}

void TGraficos::VoltarGrafico()
{
    hideHistory();
    // The level and Voltar are reset before the first chart returns, so the next click opens a
    // slice again and is not taken for a request for the history.
    clickLevel_ = 0;
    Voltar->hide();
    Voltar->setEnabled(false);
    showChart(first_, true);
}

// Leaves the chart page and undoes what the run changed: the click level, Voltar, the print button
// and Siga, which the stock routines disable. The chart itself stays in the view until showChart
// replaces it.
void TGraficos::SaidaGrafico1Click()
{
    hideHistory();
    clickLevel_ = 0;
    Voltar->hide();
    Voltar->setEnabled(false);
    c<QPushButton>(u"Imprimir"_s)->setEnabled(false);
    Siga->setEnabled(true);
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(PnPrincipal);
    (PageGrafico->currentIndex() == 0 ? CbTipo : CbGrafico)->setFocus();
}

// ------------------------------------------------------------ the run

void TGraficos::SigaClick()
{
    // Tab 1 is the stock page, by the order of the addTab calls in the constructor.
    if (PageGrafico->currentIndex() == 1) {
        GraficoEstoque();
        return;
    }
    GraficoContas();
}

// Sends each stock kind to its routine: three kinds share rankingChart and two share monthChart.
// With no row selected kind is empty, nothing matches and the criteria page stays.
void TGraficos::GraficoEstoque()
{
    financeChart_ = false;
    const QString kind = CbGrafico->currentItem() ? CbGrafico->currentItem()->text() : QString();
    if (kind == stockKinds()[7] || kind == stockKinds()[2] || kind == stockKinds()[6])
        rankingChart(kind);
    else if (kind == stockKinds()[4])
        dayChart();
    else if (kind == stockKinds()[3])
        monthChart(false);
    else if (kind == stockKinds()[1])
        monthChart(true);
    else if (kind == stockKinds()[0])
        inOutChart();
    else if (kind == stockKinds()[5])
        mediaChart();
}

QString TGraficos::periodText() const
{
    // The opening bracket is left without its partner, because callers add a total or nothing
    // before closing it: "(De 01/03/2026 até 17/03/2026" and then ")".
    return u"(De "_s + c<QLineEdit>(u"InicioEstoque"_s)->text() + u" até "_s + c<QLineEdit>(u"FimEstoque"_s)->text();
}

// The result is constant and the chart routines ignore it, so stopping at a bad date rests on
// ValidateDateText. It has to come before the dates are parsed for a query.
bool TGraficos::checkPeriod()
{
    shell::ValidateDateText(c<QLineEdit>(u"InicioEstoque"_s)->text(), u"a data Inicial"_s, c<QLineEdit>(u"InicioEstoque"_s));
    shell::ValidateDateText(c<QLineEdit>(u"FimEstoque"_s)->text(), u"a data Final"_s, c<QLineEdit>(u"FimEstoque"_s));
    return true;
}

ChartFilterInput TGraficos::filterInput() const
{
    ChartFilterInput in;
    in.kind = CbGrafico->currentItem() ? CbGrafico->currentItem()->text() : QString();
    in.inicio = shell::ParseDateText(c<QLineEdit>(u"InicioEstoque"_s)->text());
    in.fim = shell::ParseDateText(c<QLineEdit>(u"FimEstoque"_s)->text());
    in.vendedor = c<QComboBox>(u"CbVendedor"_s)->currentText();
    auto* emp = c<QListWidget>(u"CbEmpresaEstoque"_s);
    // isHidden tells whether the list itself was hidden; isVisible would also be false whenever a
    // parent, such as the other tab, is not on screen.
    in.companiesShown = !emp->isHidden();
    in.companies = tickedTexts(emp);
    in.companyCount = emp->count();
    auto* dados = c<QListWidget>(u"CbDados"_s);
    in.dataKindsShown = !dados->isHidden();
    in.dataKinds = tickedTexts(dados);
    in.visibleCondition = data::moduleOf(hub_).visibleCompaniesOnly();
    return in;
}

// Reads the first steps pairs of header and line tables. Four cover sales and service orders with
// their history tables, six add production; more than six would run past the array. The condition
// goes between the table name and "order by", so it must be empty or a whole where clause. A table
// that does not open is skipped, and dates are ordered within a table, not across the result.
QList<ChartDocument> TGraficos::readDocuments(int steps, bool lines, const QString& condition)
{
    static const char* const pairs[][2] = {{"movihst", "dethst"}, {"oshst", "osdethst"}, {"venda", "vendadet"},
                                           {"os", "osdet"},       {"producao", "produtos"}, {"ProdHst", "ProdtHst"}};
    QList<ChartDocument> out;
    for (int step = 0; step < steps; ++step) {
        db::Query h(&hub_.ZivaraRede);
        if (!hub_.sql().OpenQueryRetrying(h, hub_.ZivaraRede,
                                          u"select * from "_s + QString::fromLatin1(pairs[step][0]) + u" "_s + condition
                                              + u" order by data"_s,
                                          false))
            continue;
        for (h.first(); !h.eof(); h.next()) {
            ChartDocument d;
            d.data = h.fieldByName(u"DATA"_s).asDate();
            d.numero = h.textOf(u"NUMERO"_s);
            d.empresa = h.textOf(u"EMPRESA"_s);
            d.cliente = h.textOf(u"CLIENTE"_s);
            d.vendedor = h.textOf(u"VENDEDOR"_s);
            d.tipo = h.textOf(u"TIPO"_s);
            d.total = h.numberOf(u"TOTAL"_s);
            d.descontoTotal = h.numberOf(u"DESCONTOTOTAL"_s);
            // Runs one more query per document, so callers that need just the header totals pass
            // false.
            if (lines) {
                db::Query l(&hub_.ZivaraRede);
                if (hub_.sql().OpenQueryRetrying(l, hub_.ZivaraRede,
                                                 u"select * from "_s + QString::fromLatin1(pairs[step][1])
                                                     + u" where Empresa="_s + db::quote(d.empresa) + u" and Numero="_s
                                                     + db::quote(d.numero) + u" and "_s + data::linesMovingStock(),
                                                 false))
                    for (l.first(); !l.eof(); l.next())
                        d.lines << ChartLine{l.textOf(u"CODIGO"_s), l.textOf(u"EMPRESA"_s), l.textOf(u"TIPO"_s),
                                             l.numberOf(u"TOTAL"_s), l.numberOf(u"QTDE"_s)};
            }
            out << d;
        }
    }
    return out;
}

ProductGroups TGraficos::readProducts(const QString& column, bool byCompany)
{
    ProductGroups out;
    db::Query q(&hub_.ZivaraRede);
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select CODIGO,EMPRESA,"_s + column + u" from estoque"_s, false))
        for (q.first(); !q.eof(); q.next())
            out.insert({q.textOf(u"CODIGO"_s), byCompany ? q.textOf(u"EMPRESA"_s) : QString()}, q.textOf(column));
    return out;
}

namespace {
// A product table keyed by code alone answers a line of any company.
ProductGroups byCode(const ProductGroups& groups, const QList<ChartDocument>& docs)
{
    ProductGroups out;
    for (const ChartDocument& d : docs)
        for (const ChartLine& l : d.lines) {
            const auto it = groups.constFind({l.codigo, QString()});
            // A group stored under code 10 and no company is copied to code 10 with the line's own
            // company. Codes not in the product table are left out.
            if (it != groups.cend())
                out.insert({l.codigo, l.empresa}, *it);
        }
    return out;
}

// Makes one unnamed series whose values stand in the order of the labels. These rows carry money
// in entrada and the quantity in saldo. The title is left to the caller.
ChartPlan pieOf(const QList<ChartRow>& rows, bool quantity)
{
    ChartPlan plan;
    QList<double> values;
    for (const ChartRow& r : rows) {
        plan.labels << r.label;
        values << (quantity ? r.saldo : r.entrada);
    }
    plan.series << qMakePair(QString(), values);
    return plan;
}
} // namespace

void TGraficos::storeRows(const QList<ChartRow>& rows, RowMeaning meaning)
{
    // Cleared before the empty check, so a run without data leaves no rows of the previous chart
    // behind. The return then avoids an insert with no values, which is not valid SQL.
    hub_.sql().ClearWorkTable(u"Grafico"_s, u"Tmp"_s);
    if (rows.isEmpty())
        return;
    QString columns;
    // The column order chosen here must match the order of values in the switch inside the loop; a
    // change to one needs the same change in the other.
    switch (meaning) {
    case RowMeaning::Ranked:
    case RowMeaning::Media:
        columns = meaning == RowMeaning::Media ? u"recno,Indicacao,Entrada,Saldo,Percentual"_s
                                               : u"recno,CustoPrincipal,Entrada,Saldo,Percentual"_s;
        break;
    case RowMeaning::Day:
        columns = u"recno,MesAno,Month,ReceitaBruta,Entrada"_s;
        break;
    case RowMeaning::InOut:
        columns = u"recno,MesAno,Month,Saida,MediaSaida,Entrada,MediaEntrada"_s;
        break;
    }
    QStringList values;
    int recno = 0;
    for (const ChartRow& r : rows) {
        ++recno;
        const QString n = QString::number(recno);
        auto num = [](double v) { return db::sqlNumber(v, -1); };
        switch (meaning) {
        case RowMeaning::Ranked:
        case RowMeaning::Media:
            // Ranked and Media rows have the same shape and differ in the label column and its
            // length: up to 60 characters for Indicacao, 30 for CustoPrincipal.
            values << u"("_s + n + u","_s + db::quote(r.label.left(meaning == RowMeaning::Media ? 60 : 30)) + u","_s
                          + num(r.entrada) + u","_s + num(r.saldo) + u","_s + num(r.percentual) + u")"_s;
            break;
        case RowMeaning::Day:
            // The label is written twice, as text and as a number; toInt gives 0 for a label that
            // is not a number.
            values << u"("_s + n + u","_s + db::quote(r.label) + u","_s + QString::number(r.label.toInt()) + u","_s
                          + num(r.entrada) + u","_s + num(r.saldo) + u")"_s;
            break;
        case RowMeaning::InOut:
            // Here Month receives the running number of the row, not a number taken from the
            // label, so it follows the order in which the caller sorted the rows.
            values << u"("_s + n + u","_s + db::quote(r.label) + u","_s + n + u","_s + num(r.saida) + u","_s
                          + num(r.qtdeSaida) + u","_s + num(r.entrada) + u","_s + num(r.qtdeEntrada) + u")"_s;
            break;
        }
    }
    hub_.sql().ExecTmpSql(u"insert into grafico ("_s + columns + u") values "_s + values.join(u","_s));
}

void TGraficos::rankingChart(const QString& kind)
{
    checkPeriod();
    const ChartFilterResult f = chartFilter(filterInput());
    const bool groups = kind == stockKinds()[7];
    const bool subGroups = groups && c<QRadioButton>(u"RdSubGrupo"_s)->isChecked();
    // Stock groups also take in production, hence six tables; subgroups, salespeople and
    // activities use the first four. Lines are read in each case because the tallies look up
    // products.
    const QList<ChartDocument> docs = readDocuments(groups && !subGroups ? 6 : 4, true, f.condition);
    QHash<QString, ChartRow> rows;
    QString title = f.title;
    double headerTotal = 0;
    if (groups) {
        // Subgroups are read by code alone and spread over the companies found in the documents;
        // groups are read for each company.
        const ProductGroups products = subGroups ? byCode(readProducts(u"SUBGRUPO"_s, false), docs)
                                                 : readProducts(u"GRUPO"_s, true);
        for (const ChartDocument& d : docs) {
            tallyGroups(rows, d, products, !subGroups);
            headerTotal += d.total;
        }
        title += subGroups ? u" - Análise de SubGrupo de Estoque"_s : u" - Análise de Grupo de Estoque"_s;
    } else if (kind == stockKinds()[2]) {
        const ProductGroups products = readProducts(u"GRUPO"_s, true);
        // Declared outside the loop so that clients already counted are remembered from one
        // document to the next. With the option off a null pointer is passed instead.
        QSet<QString> seen;
        const bool once = c<QCheckBox>(u"CkClienteDiario"_s)->isChecked();
        for (const ChartDocument& d : docs)
            tallySalesperson(rows, d, products, once ? &seen : nullptr);
        title += u" - Melhor Vendedor"_s;
    } else {
        const ProductGroups products = readProducts(u"GRUPO"_s, true);
        QHash<QString, QString> activity;
        db::Query q(&hub_.ZivaraRede);
        if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select Fantasia,Atividade from cliente"_s, false))
            for (q.first(); !q.eof(); q.next())
                activity.insert(q.textOf(u"Fantasia"_s), q.textOf(u"Atividade"_s));
        // The document is copied because its vendedor is overwritten with the client's activity,
        // so the salesperson tally adds up by activity. A client without an entry gives an empty
        // activity.
        for (ChartDocument d : docs) {
            d.vendedor = activity.value(d.cliente);
            tallySalesperson(rows, d, products, nullptr);
        }
        title += u" - Análise Por Atividade"_s;
    }
    QList<ChartRow> ranked = rankRows(rows, topLimit(c<QLineEdit>(u"QtdeEstoque"_s)->text()));
    double total = 0;
    for (const ChartRow& r : ranked)
        total += r.entrada;
    // For subgroups the subtitle shows the sum of the document totals in place of the sum of the
    // ranked rows.
    if (subGroups)
        total = headerTotal;
    storeRows(ranked, RowMeaning::Ranked);
    ChartPlan plan = pieOf(ranked, false);
    plan.title = title;
    plan.subtitle = periodText() + u" Total "_s + shell::cfg::get(hub_.settings, shell::cfg::GlobalMoeda) + u" "_s
                    + shell::FormatNumberText(total, shell::MoneyDecimals()) + u")"_s;
    // Stays disabled while the chart is up; SaidaGrafico1Click enables it again.
    Siga->setEnabled(false);
    showChart(plan);
}

void TGraficos::dayChart()
{
    checkPeriod();
    const ChartFilterResult f = chartFilter(filterInput());
    QHash<QString, ChartRow> rows;
    for (const ChartDocument& d : readDocuments(4, false, f.condition))
        tallyDays(rows, d);
    const bool valor = c<QRadioButton>(u"CkValor"_s)->isChecked();
    ChartPlan plan;
    plan.kind = ChartPlan::Bars;
    QList<double> values;
    const QList<ChartRow> days = dayRows(rows);
    // Both value and quantity are stored, whatever the focus chosen; the focus decides just which
    // of them is drawn.
    storeRows(days, RowMeaning::Day);
    for (const ChartRow& r : days) {
        plan.labels << r.label;
        values << (valor ? r.entrada : r.saldo);
    }
    plan.series << qMakePair(valor ? u"Valor"_s : u"Qtde"_s, values);
    plan.title = valor ? u"Movimento de Valores por Dia"_s : u"Qtde de Movimento por Dia"_s;
    plan.subtitle = periodText() + u")"_s;
    Siga->setEnabled(false);
    showChart(plan);
}

void TGraficos::monthChart(bool linear)
{
    checkPeriod();
    const ChartFilterResult f = chartFilter(filterInput());
    // The linear variant works from the document headers, so neither the lines nor the products
    // are read for it.
    const QList<ChartDocument> docs = readDocuments(4, !linear, f.condition);
    const ProductGroups products = linear ? ProductGroups() : byCode(readProducts(u"GRUPO"_s, false), docs);
    QHash<QString, ChartRow> rows;
    QStringList order;
    double total = 0;
    for (const ChartDocument& d : docs) {
        total += d.total;
        tallyMonths(rows, order, d, products, linear);
    }
    // The linear variant keeps the order in which tallyMonths met its months; otherwise the keys
    // are sorted as text.
    if (!linear)
        std::sort(order.begin(), order.end());
    QList<ChartRow> list;
    for (const QString& m : order)
        list << rows.value(m);
    // The shares have to be set before storing, as the percentage is one of the stored columns.
    setValueShares(list);
    storeRows(list, RowMeaning::Ranked);
    const bool quantity = !linear && c<QRadioButton>(u"CkQtde"_s)->isChecked();
    ChartPlan plan = pieOf(list, quantity);
    if (linear) {
        // pieOf has already laid out labels and one series, which is all a bar chart needs, so
        // changing the kind and naming that series is enough. Index 0 exists even when there are
        // no rows.
        plan.kind = ChartPlan::Bars;
        plan.series[0].first = u"Receita Bruta"_s;
    }
    plan.title = c<QRadioButton>(u"CkValor"_s)->isChecked() ? u"Movimento de Valores no Ano por Mês"_s
                                                             : u"Qtde de Movimento no Ano por Mês"_s;
    plan.subtitle = periodText() + u" Total "_s + shell::cfg::get(hub_.settings, shell::cfg::GlobalMoeda) + u" "_s
                    + shell::FormatNumberText(total, shell::MoneyDecimals()) + u")"_s;
    Siga->setEnabled(false);
    showChart(plan);
}

void TGraficos::inOutChart()
{
    checkPeriod();
    const ChartFilterResult f = chartFilter(filterInput());
    const QList<ChartDocument> docs = readDocuments(4, true, f.condition);
    const ProductGroups products = byCode(readProducts(u"GRUPO"_s, false), docs);
    QHash<QString, ChartRow> rows;
    for (const ChartDocument& d : docs)
        tallyInOut(rows, d, products);
    // Sorted by key and not by label. The same key list then drives the stored rows, the labels
    // and both series, which keeps them in step.
    QStringList keys = rows.keys();
    std::sort(keys.begin(), keys.end());
    const bool valor = c<QRadioButton>(u"CkValor"_s)->isChecked();
    ChartPlan plan;
    plan.kind = ChartPlan::Bars;
    QList<double> out, in;
    QList<ChartRow> stored;
    for (const QString& k : keys)
        stored << rows[k];
    storeRows(stored, RowMeaning::InOut);
    for (const QString& k : keys) {
        plan.labels << rows[k].label;
        out << (valor ? rows[k].saida : rows[k].qtdeSaida);
        in << (valor ? rows[k].entrada : rows[k].qtdeEntrada);
    }
    plan.series << qMakePair(u"Saída"_s, out) << qMakePair(u"Entrada"_s, in);
    plan.title = valor ? u"Comparativo de Valores entre Entrada e Saída de Produtos"_s
                       : u"Comparativo de Quantidade entre Entrada e Saída de Produtos"_s;
    plan.subtitle = periodText() + u")"_s;
    Siga->setEnabled(false);
    showChart(plan);
}

void TGraficos::mediaChart()
{
    const QStringList kinds = tickedTexts(c<QListWidget>(u"CbDados"_s));
    // Checked before the period: with nothing ticked there would be no table to read.
    if (kinds.isEmpty()) {
        ui::ShowMessageBox(nickname() + u" é definir os dados a processar  !!!"_s, u"Atenção"_s, u"ERRO"_s);
        c<QListWidget>(u"CbDados"_s)->setFocus();
        return;
    }
    checkPeriod();
    const QDate inicio = shell::ParseDateText(c<QLineEdit>(u"InicioEstoque"_s)->text());
    const QDate fim = shell::ParseDateText(c<QLineEdit>(u"FimEstoque"_s)->text());
    // Sales and client orders live in the same two tables, so their conditions are joined with
    // "or" into one pass per table. The brackets added below keep that "or" from escaping the date
    // limits joined with "and". With every kind ticked and the dental tables present there are six
    // steps in all.
    QStringList saleKinds;
    if (kinds.contains(u"Venda"_s))
        saleKinds << data::kindIn({data::MovementKind::Venda});
    if (kinds.contains(u"Pedido de Cliente"_s))
        saleKinds << data::kindIn({data::MovementKind::Pedido});
    QList<QPair<QString, QString>> steps;
    if (!saleKinds.isEmpty())
        for (const char* t : {"venda", "movihst"})
            steps << qMakePair(QString::fromLatin1(t), u"("_s + saleKinds.join(u" or "_s) + u")"_s);
    if (kinds.contains(u"Ordem de Serviço"_s))
        for (const char* t : {"os", "oshst"})
            steps << qMakePair(QString::fromLatin1(t), data::kindIn({data::MovementKind::OS}));
    if (kinds.contains(u"Tratamento"_s))
        for (const char* t : {"radiog", "radioghst"})
            // The dental tables exist only where the dental screens were set up.
            if (hub_.sql().TableExists(hub_.ZivaraRede, u"select * from "_s + QString::fromLatin1(t) + u" limit 0,0"_s))
                steps << qMakePair(QString::fromLatin1(t), u"(Tipo=2 or Tipo=3 or Tipo=4)"_s);
    QHash<QString, QString> medium;
    db::Query cq(&hub_.ZivaraRede);
    if (hub_.sql().OpenQueryRetrying(cq, hub_.ZivaraRede, u"select fantasia,indicacao from cliente"_s, false))
        for (cq.first(); !cq.eof(); cq.next())
            medium.insert(cq.textOf(u"fantasia"_s), cq.textOf(u"indicacao"_s));
    // The ticked companies play no part here, but those the user may not
    // see stay out.
    const QString visible = data::moduleOf(hub_).visibleCompaniesOnly();
    QHash<QString, ChartRow> rows;
    for (const auto& [table, kind] : steps) {
        db::Query q(&hub_.ZivaraRede);
        if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                          u"select cliente,Sum(total) as total from "_s + table + u" where data>="_s
                                              + db::sqlDate(inicio) + u" and data<="_s + db::sqlDate(fim) + u" and "_s
                                              + kind + (visible.isEmpty() ? QString() : u" and "_s + visible)
                                              + u" group by cliente"_s,
                                          false))
            continue;
        for (q.first(); !q.eof(); q.next()) {
            QString m = medium.value(q.textOf(u"cliente"_s)).trimmed();
            // Clients without a medium and names missing from the client table both end up here,
            // so their totals still count.
            if (m.isEmpty())
                m = u"SEM INFORMAÇÃO"_s;
            ChartRow& r = rows[m];
            r.label = m;
            r.entrada += q.numberOf(u"total"_s);
        }
    }
    QList<ChartRow> list = rows.values();
    setValueShares(list);
    // Comes after setValueShares, which supplies the percentage sorted by. The smallest share
    // comes first, in the stored rows as in the pie.
    std::sort(list.begin(), list.end(), [](const ChartRow& a, const ChartRow& b) { return a.percentual < b.percentual; });
    double total = 0;
    for (const ChartRow& r : list)
        total += r.entrada;
    storeRows(list, RowMeaning::Media);
    ChartPlan plan = pieOf(list, false);
    plan.title = u"Gráfico por Mídia"_s;
    plan.subtitle = periodText() + u" Total "_s + shell::cfg::get(hub_.settings, shell::cfg::GlobalMoeda) + u" "_s
                    + shell::FormatNumberText(total, shell::MoneyDecimals()) + u")"_s;
    Siga->setEnabled(false);
    showChart(plan);
}

} // namespace reports::internal
