/*
 * Runs the statistics of a period and shows them as charts and grids in a dialog.
 * SigaGraficoClick() reads the two date boxes, lets the SpeedStats member count the period and
 * keeps the outcome in result_, from which the grids are refilled and the charts built anew.
 * Selecting a responsible then makes showResponsible() query the working table named in result_,
 * so that table has to live until the next run or the end of the window. The free functions at the
 * top build one chart or grid each and hand over plain widgets; the page layouts set up in the
 * constructor decide where these go.
 */
#include "comms/activities/speedview.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/cfg.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/calendario.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include <QBarSeries>
#include <QBarSet>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QApplication>
#include <QStyle>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QLegend>
#include <QLegendMarker>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace comms {

namespace {
// The format has to match the input mask of the boxes. A box that is not completely filled yields
// an invalid QDateTime, which goes on to SpeedStats::run() as it is.
QDateTime boxMoment(const QLineEdit* e) { return QDateTime::fromString(e->text(), QStringLiteral("dd/MM/yyyy HH:mm:ss")); }

// Builds one slice per row, in the order of the rows. The chart takes over the series and the view
// takes over the chart, so deleting the returned view frees the whole pie.
QChartView* pie(const internal::Counted& c, const QString& name)
{
    // The marks on the slices show the counts, the legend each slice's
    // share.
    auto* series = new QPieSeries;
    for (const auto& row : c.rows) {
        QPieSlice* s = series->append(QString::number(row.qtde), row.qtde);
        s->setLabelVisible(true);
        s->setLabelPosition(QPieSlice::LabelInsideHorizontal);
        s->setLabelColor(Qt::white);
    }
    auto* chart = new QChart;
    chart->addSeries(series);
    chart->setTitle(c.title);
    // Below the pie, a share per line where the page is narrow.
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(2, 2, 2, 2));
    QFont small = chart->legend()->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    chart->legend()->setFont(small);
    // The legend has markers for a series only once that series was added to the chart, so this
    // must come after addSeries(). Markers, slices and rows are then paired by index: rows of 30
    // and 10 become "name 75,0%" and "name 25,0%", with the comma of the Brazilian locale.
    const QList<QLegendMarker*> markers = chart->legend()->markers(series);
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    for (int i = 0; i < markers.size() && i < int(c.rows.size()); ++i)
        markers[i]->setLabel(c.rows[size_t(i)].name + QStringLiteral(" ") + brazil.toString(series->slices().at(i)->percentage() * 100, 'f', 1)
                             + QStringLiteral("%"));
    auto* view = new QChartView(chart);
    view->setObjectName(name);
    return view;
}

// Labels and values are parallel lists: the value at index i stands over the category at index i.
// A single set holds all the values, so the legend would merely repeat the title and is hidden.
QChartView* bars(const QString& title, const QStringList& labels, const QList<qreal>& values, const QString& name)
{
    auto* set = new QBarSet(title);
    set->append(values);
    auto* series = new QBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    auto* chart = new QChart;
    chart->addSeries(series);
    auto* axis = new QBarCategoryAxis;
    axis->append(labels);
    // An axis can be attached to a series only after both belong to the same chart, hence
    // addSeries(), addAxis() and attachAxis() in this order. No value axis is added; the figures
    // are read from the labels on the bars.
    chart->addAxis(axis, Qt::AlignBottom);
    series->attachAxis(axis);
    chart->setTitle(title);
    chart->legend()->hide();
    auto* view = new QChartView(chart);
    view->setObjectName(name);
    return view;
}

QChartView* bars(const internal::Counted& c, const QString& name)
{
    QStringList labels;
    QList<qreal> values;
    for (const auto& row : c.rows) {
        labels << row.name;
        values << row.qtde;
    }
    return bars(c.title, labels, values, name);
}

// An empty read-only grid with one column per title. Its column count is fixed here, so the rows
// later given to fill() must list their cells in the order of these titles.
QTableWidget* grid(const QString& name, const QStringList& titles)
{
    auto* g = new QTableWidget(0, int(titles.size()));
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(titles);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    return g;
}

// ownRow selects the colouring. From 0 up, that row is painted orange; -1 paints nothing; a value
// below -1 stripes the rows instead, so -2 with three rows colours only the one at index 1.
void fill(QTableWidget* g, const std::vector<QStringList>& rows, int ownRow = -1)
{
    g->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[size_t(r)].size()); ++c) {
            auto* item = new QTableWidgetItem(rows[size_t(r)][c]);
            if (r == ownRow)
                item->setBackground(QColor(255, 128, 0));
            else if (ownRow < -1 && r % 2 == 1)
                item->setBackground(QColor(255, 255, 157));
            // The grid owns its items and deletes the one a cell held before, so refilling an
            // already filled grid needs no clearing first.
            g->setItem(r, c, item);
        }
}
}  // namespace

// Builds the boxes, the four pages, the grids and the connections, but counts nothing: charts and
// figures appear with the first click on "Siga". The hub is kept by reference and has to outlive
// the window.
TVxVelocidade::TVxVelocidade(shell::HubContext& hub, QWidget* parent) : QDialog(parent), hub_(hub), stats_(hub)
{
    setObjectName(QStringLiteral("TVxVelocidade"));
    setWindowTitle(QStringLiteral(" Statistica de Atividades da Zivara"));
    // Closing deletes the dialog, and the destructor then drops the scratch tables. The window
    // must therefore be created with new, and no pointer to it may be used after it was closed.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* top = new QHBoxLayout;
    GraficoInicio = new QLineEdit;
    GraficoInicio->setObjectName(QStringLiteral("GraficoInicio"));
    // The mask fixes the position of each separator. boxMoment() and the cut after ten characters
    // in pickDate() both depend on that.
    GraficoInicio->setInputMask(QStringLiteral("99/99/9999 99:99:99"));
    GraficoFim = new QLineEdit;
    GraficoFim->setObjectName(QStringLiteral("GraficoFim"));
    GraficoFim->setInputMask(QStringLiteral("99/99/9999 99:99:99"));
    // Room for the whole moment beside the calendar picture.
    for (QLineEdit* box : {GraficoInicio, GraficoFim})
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00:00")) + 48);
    // The month of the workstation's date, up to its working moment.
    QDate today = QDate::fromString(shell::cfg::get(hub_.settings, shell::cfg::DataDisplay), QStringLiteral("dd/MM/yyyy"));
    if (!today.isValid())
        today = QDate::currentDate();
    // Only month and year of the date are used: any day in March gives the first of March at
    // 00:00:01.
    GraficoInicio->setText(QStringLiteral("01/") + today.toString(QStringLiteral("MM/yyyy")) + QStringLiteral(" 00:00:01"));
    // The setting is expected to hold day, month, year, hour and minute; the appended seconds
    // complete it to what the mask and boxMoment() want.
    GraficoFim->setText(shell::cfg::get(hub_.settings, shell::cfg::DataHoraDisplay) + QStringLiteral(":00"));
    auto* siga = new QPushButton(QStringLiteral("Siga"));
    siga->setObjectName(QStringLiteral("SigaGrafico"));
    siga->setToolTip(QStringLiteral("Executar"));
    auto* esc = new QPushButton(QStringLiteral("Esc"));
    esc->setObjectName(QStringLiteral("Saida"));
    top->addWidget(new QLabel(QStringLiteral("Data Hora Começo")));
    top->addWidget(GraficoInicio);
    top->addWidget(new QLabel(QStringLiteral("Data Hora Fim")));
    top->addWidget(GraficoFim);
    top->addWidget(siga);
    top->addWidget(esc);
    top->addStretch();
    Paginas = new QTabWidget;
    Paginas->setObjectName(QStringLiteral("Paginas"));
    const char* titles[4] = {"Tempo Médio", "Atividades", "Situação do Atendimento", "Médias e Ranking"};
    QBoxLayout* pages[4] = {};
    for (int i = 0; i < 4; ++i) {
        auto* page = new QWidget;
        // The third page is the one laid out vertically, because it stacks two rows of charts. The
        // others put their parts side by side.
        pages[i] = i == 2 ? static_cast<QBoxLayout*>(new QVBoxLayout(page)) : new QHBoxLayout(page);
        Paginas->addTab(page, QString::fromUtf8(titles[i]));
    }
    // The index here is a place for charts, not a page number: 0 is the column beside the grids of
    // the first page, 1 the whole second page, 2 and 3 the upper and lower row of the third. The
    // ranking chart goes through rankingPage_ instead.
    chartsOf_[0] = new QVBoxLayout;
    chartsOf_[1] = pages[1];
    chartsOf_[2] = new QHBoxLayout;
    chartsOf_[3] = new QHBoxLayout;
    pages[2]->addLayout(chartsOf_[2], 1);
    pages[2]->addLayout(chartsOf_[3], 1);
    rankingPage_ = pages[3];
    MediaEmpresa = grid(QStringLiteral("MediaEmpresa"), {QStringLiteral("Empresa"), QStringLiteral("Aberto"), QStringLiteral("Qtde"), QStringLiteral("Duração")});
    MediaAtendimento = grid(QStringLiteral("MediaAtendimento"),
                            {QStringLiteral("Responsável"), QStringLiteral("Aberto"), QStringLiteral("Quantidade"), QStringLiteral("Duração")});
    TotalResponsavel = grid(QStringLiteral("TotalResponsavel"), {QStringLiteral("Número"), QStringLiteral("cliente"), QStringLiteral("Aberto"),
                                                                 QStringLiteral("Duração"), QStringLiteral("Abertura"), QStringLiteral("Fechamento")});
    Ranking = grid(QStringLiteral("Ranking"), {QStringLiteral("Posição"), QStringLiteral("Responsável"), QStringLiteral("Criação"),
                                               QStringLiteral("Não Ciente"), QStringLiteral("Pendente"), QStringLiteral("Concluído"),
                                               QStringLiteral("Pontuação"), QStringLiteral("Média Concluído")});
    CaptionEmpresa = new QLabel(QStringLiteral("Média da Empresa"));
    CaptionEmpresa->setObjectName(QStringLiteral("CaptionEmpresa"));
    auto* grids = new QVBoxLayout;
    grids->addWidget(CaptionEmpresa);
    grids->addWidget(MediaEmpresa);
    grids->addWidget(MediaAtendimento);
    grids->addWidget(TotalResponsavel);
    pages[0]->addLayout(grids, 1);
    pages[0]->addLayout(chartsOf_[0], 1);
    // The grid is the first entry of this page for now; each run inserts its ranking chart at
    // position 0, to the left of it.
    pages[3]->addWidget(Ranking, 1);
    for (QTableWidget* g : {MediaEmpresa, MediaAtendimento, TotalResponsavel, Ranking})
        shell::ColorGridTitles(g, hub_.panels().CorSolidaColor, hub_.panels().CorSolidaFontColor, 0);
    for (QLineEdit* box : {GraficoInicio, GraficoFim}) {
        QAction* picture = box->addAction(QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView), QLineEdit::TrailingPosition);
        picture->setObjectName(box == GraficoInicio ? QStringLiteral("Image2") : QStringLiteral("Image1"));
        picture->setToolTip(QStringLiteral("Calendário"));
        connect(picture, &QAction::triggered, this, [this, box] { pickDate(box); });
    }
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(Paginas, 1);
    connect(siga, &QPushButton::clicked, this, [this] { SigaGraficoClick(); });
    connect(esc, &QPushButton::clicked, this, &QDialog::close);
    // The row is -1 when the grid loses its current cell, and the signal can come while fill() is
    // still writing this grid. showResponsible() copes with both by testing the row and its first
    // item.
    connect(MediaAtendimento, &QTableWidget::currentCellChanged, this, [this](int row) { showResponsible(row); });
    // Column 0 holds the activity's number and column 2 its open mark, where "1" means open. A
    // changed column order in showResponsible() has to be followed here. Without a handler in
    // onActivity the double click does nothing.
    connect(TotalResponsavel, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        const QTableWidgetItem* number = TotalResponsavel->item(row, 0);
        const QTableWidgetItem* open = TotalResponsavel->item(row, 2);
        if (number && onActivity)
            onActivity(number->text(), open && open->text().trimmed() == QLatin1String("1"));
    });
    // Keys and the mouse over the grids, panels and charts keep the
    // workstation awake; Esc in a grid closes the window.
    for (QWidget* w : std::initializer_list<QWidget*>{this, Paginas, MediaEmpresa, MediaAtendimento, TotalResponsavel, Ranking})
        watch(w);
    // Changing a window flag hides a window that is already visible, so this belongs in the
    // constructor, before the dialog is shown.
    setWindowFlag(Qt::WindowStaysOnTopHint);
}

// A scroll area, such as a grid or a chart view, receives its mouse events on the viewport, so the
// filter goes on both. Mouse tracking makes moves arrive without a pressed button.
void TVxVelocidade::watch(QWidget* w)
{
    w->setMouseTracking(true);
    w->installEventFilter(this);
    if (auto* scrolled = qobject_cast<QAbstractScrollArea*>(w)) {
        scrolled->viewport()->setMouseTracking(true);
        scrolled->viewport()->installEventFilter(this);
    }
}

// Mouse moves and keys are passed on after restarting the idle timer; the one event swallowed is
// Esc in a grid.
bool TVxVelocidade::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove)
        hub_.clock().restartIdleTimer();
    if (event->type() == QEvent::KeyPress) {
        hub_.clock().restartIdleTimer();
        // Returning true keeps the same Esc from being handled a second time by the grid or the
        // dialog. The deletion asked for by close() is deferred, so the object still exists when
        // this returns.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && qobject_cast<QTableWidget*>(watched)) {
            close();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The calendar gives the day; the box keeps its time.
void TVxVelocidade::pickDate(QLineEdit* box)
{
    // The date takes ten characters, so this keeps the blank and the time: of "dd/MM/yyyy
    // 08:30:00" it holds " 08:30:00".
    const QString time = box->text().mid(10);
    shell::ShowCalendarPopup(hub_, box, {}, box->mapToGlobal(QPoint(0, box->height())).y(), box->mapToGlobal(QPoint(0, 0)).x());
    // The box is read again right after the call; of what the calendar left there only the ten
    // characters of the date are kept.
    box->setText(box->text().left(10) + time);
}

// stats_ is a member and still alive while this body runs, so it can drop its tables here.
TVxVelocidade::~TVxVelocidade() { stats_.dropAll(); }

void TVxVelocidade::SigaGraficoClick()
{
    // The charts of the previous run go first. Deleting a widget also takes it out of its layout,
    // and the list is cleared so that no dangling pointer is left for the next run.
    for (QWidget* w : charts_)
        delete w;
    charts_.clear();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // run() drops the tables of the previous run, so the table name in the old result_ is void
    // from here until the new result is assigned. The callback shows each announced step in the
    // status panel.
    result_ = stats_.run(boxMoment(GraficoInicio), boxMoment(GraficoFim),
                         [this](const QString& step) { hub_.panels().ShowStatusPanel(step); });
    hub_.panels().ShowStatusPanel(QString());
    QGuiApplication::restoreOverrideCursor();
    // The open and unseen charts take a third of the width each, the
    // concluded and automation charts half of it.
    const auto add = [this](int place, QWidget* w) {
        // A chart has to be in charts_ to be removed by the next run, and watched to keep the
        // workstation awake. The equal stretch gives the charts of one place the same share.
        charts_.push_back(w);
        watch(w);
        chartsOf_[place]->addWidget(w, 1);
    };
    // These two are put together here because the time rows carry more than a pie needs. pie()
    // reads name, count and title, so rank and total may stay 0.
    internal::Counted companies{{}, 0, result_.averageTitle}, responsibles{{}, 0, QStringLiteral("Responsável")};
    std::vector<QStringList> rows;
    for (const auto& t : result_.companies) {
        companies.rows.push_back({t.name, 0, t.qtde});
        rows.push_back({t.name, QString::number(t.aberto), QString::number(t.qtde), t.tempo});
    }
    fill(MediaEmpresa, rows, -2);
    rows.clear();
    for (const auto& t : result_.responsibles) {
        responsibles.rows.push_back({t.name, 0, t.qtde});
        rows.push_back({t.name, QString::number(t.aberto), QString::number(t.qtde), t.tempo});
    }
    fill(MediaAtendimento, rows, -2);
    CaptionEmpresa->setText(result_.companyCaption);
    add(0, pie(companies, QStringLiteral("GraficoTempoMedio")));
    add(0, pie(responsibles, QStringLiteral("GraficoResponsavel")));
    add(1, pie(result_.automacao, QStringLiteral("GraficoDevezi")));
    add(1, pie(result_.atividades, QStringLiteral("GraficoAtividades")));
    add(2, bars(result_.pendente, QStringLiteral("GraficoPendente")));
    add(2, pie(result_.naoVisto, QStringLiteral("GraficoNaoVisto")));
    add(2, pie(result_.naoCiente, QStringLiteral("GraficoNaoCiente")));
    add(3, bars(result_.concluido, QStringLiteral("GraficoConcluido")));
    add(3, bars(result_.criacao, QStringLiteral("GraficoCriacao")));
    QStringList names;
    QList<qreal> values;
    rows.clear();
    // Stays -1 when the user is not in the ranking, which makes fill() colour no row. The index is
    // taken before the row is appended, so it equals the position that row will get.
    int own = -1;
    const QString user = shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario);
    for (const auto& r : result_.ranking) {
        if (r.apelido == user)
            own = int(rows.size());
        names << r.apelido;
        values << r.media;
        // The cells follow the titles of the Ranking grid. The mean is written the Brazilian way
        // with two decimals: 12.5 becomes "12,50".
        rows.push_back({QString::number(r.posicao), r.apelido, QString::number(r.criacao), QString::number(r.naociente), QString::number(r.pendente),
                        QString::number(r.concluido), QString::number(r.pontuacao),
                        QLocale(QLocale::Portuguese, QLocale::Brazil).toString(r.media, 'f', 2)});
    }
    fill(Ranking, rows, own);
    auto* rank = bars(result_.rankingTitle, names, values, QStringLiteral("GraficoRanking"));
    // This chart does not pass through add(), because it has to be inserted before the grid; it is
    // registered and watched by hand for the same reasons.
    charts_.push_back(rank);
    watch(rank);
    rankingPage_->insertWidget(0, rank, 1);
    // Filling the grid need not change its current cell, so the list of activities is loaded
    // explicitly for the first responsible.
    if (MediaAtendimento->rowCount() > 0)
        showResponsible(0);
}

// Lists the activities of one responsible, longest duration first. The list is emptied before
// anything else, so a row without a responsible, a missing working table or a failed query leaves
// it empty.
void TVxVelocidade::showResponsible(int row)
{
    TotalResponsavel->setRowCount(0);
    if (row < 0 || !MediaAtendimento->item(row, 0) || result_.averageTable.isEmpty())
        return;
    // The name shown in the first column is itself the search key, so the text of that cell must
    // stay exactly as it was counted.
    db::Query q;
    if (!hub_.sql().OpenQueryOnce(q, hub_.ZivaraRede,
                                  QStringLiteral("select * from ") + result_.averageTable + QStringLiteral(" where responsavel=")
                                      + db::quote(MediaAtendimento->item(row, 0)->text()) + QStringLiteral(" order by duracao desc"),
                                  false))
        return;
    std::vector<QStringList> rows;
    // The order must match the titles of TotalResponsavel; "aberto" has to stay third for the
    // double click.
    for (; !q.eof(); q.next())
        rows.push_back({q.textOf(QStringLiteral("numero")), q.textOf(QStringLiteral("cliente")), q.textOf(QStringLiteral("aberto")),
                        q.textOf(QStringLiteral("tempo")), q.textOf(QStringLiteral("inicio")), q.textOf(QStringLiteral("retornocliente"))});
    fill(TotalResponsavel, rows, -2);
}

}  // namespace comms
