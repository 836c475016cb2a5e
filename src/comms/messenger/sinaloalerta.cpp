#include "comms/messenger/sinaloalerta.h"
#include "comms/activities/atendimento.h"
#include "comms/messenger/slide.h"
#include "comms/sinalousuario.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/pacing.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace comms::internal {

namespace {

// The periods of the re-schedule list and their seconds.
const QList<QPair<QString, int>>& periods()
{
    static const QList<QPair<QString, int>> list{
        {QStringLiteral("5 minutos"), 300},    {QStringLiteral("10 minutos"), 600}, {QStringLiteral("15 minutos"), 900},
        {QStringLiteral("20 minutos"), 1200},  {QStringLiteral("30 minutos"), 1800}, {QStringLiteral("1 hora"), 3600},
        {QStringLiteral("2 horas"), 7200},     {QStringLiteral("4 horas"), 14400},  {QStringLiteral("6 horas"), 21600},
        {QStringLiteral("1 dia"), 86400},      {QStringLiteral("2 dias"), 172800},  {QStringLiteral("3 dias"), 259200},
        {QStringLiteral("1 semana"), 604800}};
    return list;
}

// The delay chosen last in this run, shared by every list.
int lastDelay = 0;

const QString kAndamentoAlerta = QStringLiteral("Andamento Alerta");

struct Code {
    const char* button;
    QString code;
    QString word;
    QString order;
};
const QList<Code>& codes()
{
    static const QList<Code> list{
        {"BtNaoVisto", QStringLiteral("Não Visto"), QStringLiteral(" Não Visto"), QStringLiteral("datahoracriacao")},
        {"BtNaoCiente", QStringLiteral("Não Ciente"), QStringLiteral(" Não Ciente"), QStringLiteral("datahoracriacao")},
        {"BtAtrasado", QStringLiteral("Atrasado"), QStringLiteral(" Atrasado"), QStringLiteral("datahoraaviso")},
        {"BtPendenteConclusao", QStringLiteral("Pendente Conclusão"), QStringLiteral(" Pendente Conclusão"),
         QStringLiteral("datahoraaviso")},
        {"BtAlerta", kAndamentoAlerta, QStringLiteral(" Alerta"), QStringLiteral("datahoraaviso")}};
    return list;
}

const QStringList kColumns{QStringLiteral("Situacao"),   QStringLiteral("ClienteAssunto"), QStringLiteral("Atividade"),
                           QStringLiteral("Recno"),      QStringLiteral("RecnoRelacionado"), QStringLiteral("Documento"),
                           QStringLiteral("AplicativoRelacionado")};

} // namespace

int TSinaloAgendamentoTarefas::delayOf(const QString& period)
{
    for (const auto& p : periods())
        if (p.first == period)
            return p.second;
    return lastDelay;
}

TSinaloAgendamentoTarefas::TSinaloAgendamentoTarefas(shell::HubContext& hub)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), hub_(hub)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("SinaloAgendamentoTarefas"));
    setWindowTitle(QStringLiteral("Alerta de Tarefas"));
    // No new alerts while the list is open.
    hub_.clock().Ativador->stop();
    // Also when the program ends with it open.
    goesWithHub(this, hub_);

    auto* strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("PnTitulo"));
    strip->setStyleSheet(QStringLiteral("QFrame#PnTitulo { background: rgb(0,64,160); }"));
    LbTitulo = new QLabel(QStringLiteral("Alerta de Tarefas"), strip);
    LbTitulo->setObjectName(QStringLiteral("LbTitulo"));
    LbTitulo->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    LbTitulo->setMinimumWidth(LbTitulo->sizeHint().width());
    LbTitulo->installEventFilter(this);
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(4, 2, 12, 2);
    stripRow->addWidget(LbTitulo, 1);
    for (const Code& c : codes()) {
        auto* b = new QPushButton(strip);
        b->setObjectName(QLatin1String(c.button));
        b->setAutoDefault(false);
        stripRow->addWidget(b);
        const QString code = c.code;
        connect(b, &QPushButton::clicked, this, ui::guarded([this, code] { select(code); }));
    }
    BtNaoVisto = strip->findChild<QPushButton*>(QStringLiteral("BtNaoVisto"));
    BtNaoCiente = strip->findChild<QPushButton*>(QStringLiteral("BtNaoCiente"));
    BtAtrasado = strip->findChild<QPushButton*>(QStringLiteral("BtAtrasado"));
    BtPendenteConclusao = strip->findChild<QPushButton*>(QStringLiteral("BtPendenteConclusao"));
    BtAlerta = strip->findChild<QPushButton*>(QStringLiteral("BtAlerta"));
    auto* fechar = new QPushButton(QStringLiteral("X"), strip);
    fechar->setObjectName(QStringLiteral("BtFechar"));
    fechar->setFlat(true);
    fechar->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    stripRow->addWidget(fechar);
    connect(fechar, &QPushButton::clicked, this, &QWidget::close);

    DbgAlerta = new QTableWidget(this);
    DbgAlerta->setObjectName(QStringLiteral("DbgAlerta"));
    DbgAlerta->setToolTip(QStringLiteral("Duplo click acesso Atividade"));
    DbgAlerta->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgAlerta->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbgAlerta->setSelectionMode(QAbstractItemView::SingleSelection);
    DbgAlerta->setColumnCount(int(kColumns.size()));
    DbgAlerta->setHorizontalHeaderLabels({QStringLiteral("Situação"), QStringLiteral("Atividade"), QStringLiteral("Tarefa")});
    for (int c = 3; c < kColumns.size(); ++c)
        DbgAlerta->setColumnHidden(c, true);
    DbgAlerta->verticalHeader()->hide();
    DbgAlerta->setColumnWidth(0, 130);
    DbgAlerta->setColumnWidth(1, 200);
    DbgAlerta->horizontalHeader()->setStretchLastSection(false);
    DbgAlerta->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    DbgAlerta->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DbgAlerta->setStyleSheet(QStringLiteral("QTableWidget::item:selected { background: yellow; color: black; }"));

    PnRedefinir = new QFrame(this);
    PnRedefinir->setObjectName(QStringLiteral("PnRedefinir"));
    auto* clock = new QLabel(QStringLiteral("Redefinir Hora do Aviso"), PnRedefinir);
    CbPeriodo = new QComboBox(PnRedefinir);
    CbPeriodo->setObjectName(QStringLiteral("CbPeriodo"));
    for (const auto& p : periods())
        CbPeriodo->addItem(p.first);
    CbPeriodo->addItem(QString());
    CbPeriodo->setCurrentIndex(CbPeriodo->count() - 1);
    auto* siga = new QPushButton(QStringLiteral("Siga"), PnRedefinir);
    siga->setObjectName(QStringLiteral("BtAlertaSiga"));
    siga->setToolTip(QStringLiteral("Efetivar Redefinição do Horário"));
    auto* descartar = new QPushButton(QStringLiteral("Descartar"), PnRedefinir);
    descartar->setObjectName(QStringLiteral("BtDescartar"));
    descartar->setToolTip(QStringLiteral("Reprograma a Atividade para o prazo da tarefa"));
    for (QPushButton* b : {siga, descartar})
        b->setAutoDefault(false);
    auto* panelRow = new QHBoxLayout(PnRedefinir);
    panelRow->setContentsMargins(4, 2, 4, 2);
    panelRow->addWidget(clock);
    panelRow->addWidget(CbPeriodo, 1);
    panelRow->addWidget(siga);
    panelRow->addWidget(descartar);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(strip);
    column->addWidget(DbgAlerta, 1);
    column->addWidget(PnRedefinir);
    setFixedWidth(800);
    setFixedHeight(0);

    TimerEntrada = new QTimer(this);
    TimerEntrada->setObjectName(QStringLiteral("TimerEntrada"));
    TimerEntrada->setSingleShot(true);
    connect(TimerEntrada, &QTimer::timeout, this, ui::guarded([this] {
                hub_.panels().PlaySoundFile(hub_.programFolder() + QStringLiteral("/som1.wav"));
                slideHeight(this, 4, 200, [] {});
            }));
    connect(siga, &QPushButton::clicked, this, ui::guarded([this] { BtAlertaSigaClick(); }));
    connect(descartar, &QPushButton::clicked, this, ui::guarded([this] { BtDescartarClick(); }));
    connect(DbgAlerta, &QTableWidget::cellDoubleClicked, this, ui::guarded([this](int row, int) { DbgAlertaDblClick(row); }));
    connect(DbgAlerta, &QTableWidget::currentCellChanged, this, ui::guarded([this] { rowChanged(); }));
}

TSinaloAgendamentoTarefas::~TSinaloAgendamentoTarefas() = default;

void TSinaloAgendamentoTarefas::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (SinaloUsuario)
        ui::runGuarded([] { SinaloUsuario->showMinimized(); });
    const QRect area = screenArea();
    move(area.right() - 40 - width(), area.top() + 80);
    hub_.clock().TimerSaidaSinaloAlerta->start();
    TimerEntrada->start(ui::paced(1000));
    select(QString());
}

void TSinaloAgendamentoTarefas::countButton(const QString& code)
{
    for (const Code& c : codes())
        if (c.code == code)
            if (auto* b = findChild<QPushButton*>(QLatin1String(c.button)))
                b->setText(hub_.sql().SelectTextLocal(QStringLiteral("select count(sinaloalerta.recno) from sinaloalerta where Situacao=")
                                                      + db::quote(code))
                           + c.word);
}

void TSinaloAgendamentoTarefas::countButtons()
{
    for (const Code& c : codes())
        countButton(c.code);
}

void TSinaloAgendamentoTarefas::select(const QString& code)
{
    code_ = code;
    QString sql = QStringLiteral("select * from sinaloalerta order by datahoraaviso");
    for (const Code& c : codes())
        if (c.code == code)
            sql = QStringLiteral("select * from sinaloalerta where Situacao=") + db::quote(code) + QStringLiteral(" order by ")
                  + c.order;
    DbgAlerta->setRowCount(0);
    db::Query rows(&hub_.ZivaraLocal);
    if (hub_.sql().OpenQueryRetrying(rows, hub_.ZivaraLocal, sql, true)) {
        for (rows.first(); !rows.eof(); rows.next()) {
            const int r = DbgAlerta->rowCount();
            DbgAlerta->insertRow(r);
            const QString situacao = rows.fieldByName(QStringLiteral("Situacao")).asString();
            const QColor back = situacao == QLatin1String("Pendente Conclusão") ? QColor(Qt::darkGreen) : QColor(Qt::white);
            const QColor fore = situacao == QLatin1String("Pendente Conclusão") ? QColor(Qt::white)
                                : situacao == QLatin1String("Atrasado")         ? QColor(Qt::red)
                                                                                : QColor(Qt::black);
            for (int c = 0; c < kColumns.size(); ++c) {
                auto* item = new QTableWidgetItem(rows.fieldByName(kColumns.at(c)).asString());
                item->setBackground(back);
                item->setForeground(fore);
                DbgAlerta->setItem(r, c, item);
            }
        }
    }
    rows.close();
    countButtons();
    // The list stands on its first row, and the panel follows it.
    DbgAlerta->setCurrentCell(DbgAlerta->rowCount() > 0 ? 0 : -1, 0);
    rowChanged();
}

qint64 TSinaloAgendamentoTarefas::recnoAt(int row) const
{
    const QTableWidgetItem* item = DbgAlerta->item(row, 3);
    return item ? item->text().toLongLong() : -1;
}

QString TSinaloAgendamentoTarefas::columnAt(int row, const QString& column) const
{
    const QTableWidgetItem* item = DbgAlerta->item(row, int(kColumns.indexOf(column)));
    return item ? item->text() : QString();
}

void TSinaloAgendamentoTarefas::rowChanged()
{
    // Only a step's alert can be re-scheduled.
    const int row = DbgAlerta->currentRow();
    PnRedefinir->setVisible(row < 0 || columnAt(row, QStringLiteral("Situacao")) == kAndamentoAlerta);
}

void TSinaloAgendamentoTarefas::removeRow(int row)
{
    const qint64 recno = recnoAt(row);
    if (recno >= 0)
        hub_.sql().ExecLocalSql(QStringLiteral("delete from sinaloalerta where recno=") + QString::number(recno));
    DbgAlerta->removeRow(row);
    rowChanged();
}

void TSinaloAgendamentoTarefas::BtAlertaSigaClick()
{
    const int row = DbgAlerta->currentRow();
    if (row < 0 || columnAt(row, QStringLiteral("Situacao")) != kAndamentoAlerta)
        return;
    const int delay = delayOf(CbPeriodo->currentText());
    lastDelay = delay;
    const QDateTime now = QDateTime::fromString(shell::cfg::get(hub_.settings, shell::cfg::DataHoraDisplay),
                                                QStringLiteral("dd/MM/yyyy HH:mm"));
    hub_.sql().ExecNetworkSql(QStringLiteral("update andamat set alerta=") + db::sqlDateTime(now.addSecs(delay))
                              + QStringLiteral(" where recno=") + db::quote(columnAt(row, QStringLiteral("RecnoRelacionado"))));
    removeRow(row);
}

void TSinaloAgendamentoTarefas::BtDescartarClick()
{
    const int row = DbgAlerta->currentRow();
    if (row < 0 || columnAt(row, QStringLiteral("Situacao")) != kAndamentoAlerta)
        return;
    hub_.sql().ExecNetworkSql(QStringLiteral("update andamat set alerta=prazo where recno=")
                              + db::quote(columnAt(row, QStringLiteral("RecnoRelacionado"))));
    removeRow(row);
}

void TSinaloAgendamentoTarefas::DbgAlertaDblClick(int row)
{
    if (row < 0 || row >= DbgAlerta->rowCount())
        return;
    const QString numero = columnAt(row, QStringLiteral("Documento"));
    const QString code = columnAt(row, QStringLiteral("Situacao"));
    const bool activityRow = columnAt(row, QStringLiteral("AplicativoRelacionado")) == QLatin1String("Durediv");
    bool created = false;
    TAtendimento* reg = shell::Screens::openSingle<TAtendimento>([this] { return new TAtendimento(hub_); },
                                                                 [](TAtendimento&) { return true; }, &created);
    if (reg) {
        if (!created)
            reg->showMaximized();
        if (auto* number = reg->findChild<QLineEdit*>(QStringLiteral("FtNumero")))
            number->setText(numero);
        reg->MostraTela();
        if (auto* tree = reg->findChild<QTreeWidget*>(QStringLiteral("TreeAtividade")))
            tree->expandAll();
    }
    removeRow(row);
    if (activityRow)
        countButton(code);
}

bool TSinaloAgendamentoTarefas::eventFilter(QObject* watched, QEvent* event)
{
    // The title drags the window.
    if (watched == LbTitulo
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            dragging_ = true;
            dragFrom_ = mouse->globalPosition().toPoint();
        } else if (event->type() == QEvent::MouseButtonRelease && dragging_) {
            dragging_ = false;
            move(pos() + mouse->globalPosition().toPoint() - dragFrom_);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TSinaloAgendamentoTarefas::closeEvent(QCloseEvent* event)
{
    // What was not acted on comes again from the generator while it holds.
    hub_.sql().ExecLocalSql(QStringLiteral("delete from sinaloalerta"));
    hub_.clock().Ativador->start();
    hub_.clock().TempoAlerta->start();
    hub_.clock().TimerSaidaSinaloAlerta->stop();
    if (SinaloUsuario && SinaloUsuario->isMinimized())
        ui::runGuarded([] { SinaloUsuario->showNormal(); });
    QWidget::closeEvent(event);
}

} // namespace comms::internal
