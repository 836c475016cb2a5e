#include "comms/course/professor.h"
#include "comms/messenger/slide.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/components/films.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace comms::internal {

namespace {

// Positions are fifths of a second; the player counts milliseconds.
constexpr int kMsPerUnit = 200;

struct MenuLesson {
    const char* caption;
    const char* hint;
};
struct MenuArea {
    const char* caption;
    std::vector<MenuLesson> lessons;
};

// The lessons of the clips that come with the course.
const std::vector<MenuArea>& lessonMenu()
{
    static const std::vector<MenuArea> areas{
        {"Apresentação", {{"Apresentação do Sistema", ""}}},
        {"Tabelas Gerais",
         {{"Clientes", "[ TAB01 ] (00:00:00)"},
          {"Fornecedores", "[ TAB01 ] (00:06:20)"},
          {"Funcionários", "[ TAB01 ] (00:08:03)"},
          {"Formas de Pagamento", "[ TAB01 ] (00:13:41)"},
          {"Empresa", "[ TAB01 ] (00:13:41)"},
          {"Câmbio", "[ TAB01 ] (00:15:06)"},
          {"Estados", "[ TAB01 ] (00:15:32)"}}},
        {"Estoque",
         {{"Cadastro de Produtos", "[ EST01 ] (00:00:00)"},
          {"Cálculo de Preços", "[ EST01 ] (00:13:56)"},
          {"Filtro de Produtos", "[ EST01 ] (00:19:54)"},
          {"Código de Barras", "[ EST01 ] (00:24:47)"},
          {"Números de Série", "[ EST01 ] (00:26:04)"},
          {"Grupos", "[ EST02 ] (00:00:00)"},
          {"Subgrupos", "[ EST02 ] (00:00:37)"},
          {"Kits", "[ EST02 ] (00:01:07)"},
          {"Unidades", "[ EST02 ] (00:02:30)"},
          {"Natureza de Operação", "[ EST02 ] (00:02:47)"},
          {"Impostos", "[ EST02 ] (00:03:14)"},
          {"Contagem de Estoque", "[ EST02 ] (00:03:45)"},
          {"Acerto de Estoque", "[ EST02 ] (00:04:14)"},
          {"Movimentação: Geral", "[ EST03 ] (00:00:00)"},
          {"Movimentação: Venda", "[ EST03 ] (00:00:30)"},
          {"Movimentação: Compra", "[ EST03 ] (00:02:45)"},
          {"Movimentação: Ordem de Serviço", "[ EST03 ] (00:04:00)"},
          {"Movimentação: Orçamento", "[ EST03 ] (00:06:16)"}}},
        {"Caixa",
         {{"Clientes no Caixa", "[ btmenucliente ] (00:00:00)"},
          {"Estoque no Caixa", "[ btmenuestoque ] (00:00:00)"},
          {"Venda no Caixa", "[ btmenuvenda_no_caixa ] (00:00:00)"},
          {"Retirada de Caixa", "[ BtCaixaRetirada ] (00:00:00)"}}},
    };
    return areas;
}

} // namespace

Lesson parseLesson(const QString& text)
{
    Lesson lesson;
    lesson.caption = QString(text).remove(QLatin1Char('&'));
    const int open = int(text.indexOf(QLatin1Char('(')));
    if (open >= 0) {
        const QString time = text.mid(open + 1, 8).trimmed();
        const int h = time.mid(0, 2).toInt(), m = time.mid(3, 2).toInt(), s = time.mid(6, 2).toInt();
        lesson.startPosition = (h * 3600 + m * 60 + s) * 5;
    }
    const int bracket = int(text.indexOf(QLatin1Char('[')));
    if (bracket >= 0)
        lesson.clip = text.mid(bracket + 1, 20).section(QLatin1Char(']'), 0, 0).trimmed();
    return lesson;
}

QString courseTime(int position)
{
    const int seconds = position / 5;
    const int h = seconds / 3600, m = seconds % 3600 / 60, s = seconds % 60;
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return h > 0 ? two(h) + u':' + two(m) + u':' + two(s) : two(m) + u':' + two(s);
}

// ------------------------------------------------------------------ the player

TProfessorDisplay::TProfessorDisplay(const QString& caption, const QString& file, int startPosition, QWidget* parent)
    : QDialog(parent), startPosition_(startPosition)
{
    setObjectName(QStringLiteral("ProfessorDisplay"));
    setWindowTitle(caption);
    auto* picture = new QWidget(this);
    picture->setObjectName(QStringLiteral("PnVideo"));
    auto* pictureLayout = new QVBoxLayout(picture);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    Media = new shell::FilmPlayer(picture);
    Posicao = new QSlider(Qt::Horizontal, this);
    Posicao->setObjectName(QStringLiteral("Posicao"));
    Posicao->setTickPosition(QSlider::TicksBelow);
    Decorrido = new QLabel(QStringLiteral("00:00"), this);
    Decorrido->setObjectName(QStringLiteral("Decorrido"));
    Total = new QLabel(QStringLiteral("00:00"), this);
    Total->setObjectName(QStringLiteral("Total"));
    auto* parar = new QPushButton(QStringLiteral("&Parar"), this);
    parar->setObjectName(QStringLiteral("Parar"));
    auto* footer = new QHBoxLayout;
    footer->addWidget(Decorrido);
    footer->addWidget(Posicao, 1);
    footer->addWidget(Total);
    footer->addWidget(parar);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(5, 5, 5, 5);
    column->addWidget(picture, 1);
    column->addLayout(footer);
    resize(480, 360);

    Tempo = new QTimer(this);
    Tempo->setObjectName(QStringLiteral("Tempo"));
    Tempo->setInterval(1000);
    connect(Tempo, &QTimer::timeout, this, ui::guarded([this] { follow(); }));
    connect(parar, &QPushButton::clicked, Tempo, &QTimer::stop);
    connect(Posicao, &QSlider::valueChanged, this, ui::guarded([this](int v) { sliderMoved(v); }));
    connect(Media, &shell::FilmPlayer::pictureSized, this, [this](const QSize& size) {
        const QRect area = screenArea();
        resize(QSize(size.width() + 10, size.height() + 36 + 30).boundedTo(area.size()));
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    });
    connect(Media, &shell::FilmPlayer::failed, this, [this](const QString&) { reject(); });
    Media->play(file);
    connect(Media, &shell::FilmPlayer::durationChanged, this, ui::guarded([this](qint64 ms) {
                const int length = int(ms / kMsPerUnit);
                Posicao->setMaximum(length);
                Posicao->setTickInterval(std::max(1, length / 10));
                Total->setText(courseTime(length));
                if (!started_) {
                    started_ = true;
                    Media->setPosition(qint64(startPosition_) * kMsPerUnit);
                }
            }));
    connect(Media, &shell::FilmPlayer::positionChanged, this, ui::guarded([this] { follow(); }));
    Tempo->start();
}

void TProfessorDisplay::follow()
{
    if (!Tempo->isActive() || !Media->hasPlayer())
        return;
    const QSignalBlocker quiet(Posicao);
    Posicao->setValue(int(Media->position() / kMsPerUnit));
    sliderMoved(-1);
}

void TProfessorDisplay::sliderMoved(int value)
{
    // The user moved the slider: the clip goes there.
    if (value >= 0 && Media->hasPlayer() && value != int(Media->position() / kMsPerUnit)) {
        Tempo->stop();
        Media->pause();
        Media->setPosition(qint64(value) * kMsPerUnit);
        Tempo->start();
        Media->resume();
    }
    Decorrido->setText(courseTime(Posicao->value()));
    if (Posicao->maximum() > 0 && Decorrido->text() == Total->text())
        accept();
}

// ------------------------------------------------------------------ the course window

TProfessor::TProfessor(shell::HubContext& hub, QWidget* parent) : QDialog(parent), hub_(hub)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Professor"));
    setWindowTitle(QStringLiteral("Curso Audio Visual Zivara ®"));
    Menu = new QMenuBar(this);
    Menu->setObjectName(QStringLiteral("Menu"));
    auto* welcome = new QLabel(QStringLiteral("Bemvindo ao Curso áudio visual da Zivara ®\n\naqui você irá aprender a utilizar\n\n"
                                              "todos os recursosdos nossos sistemas.\n\nClick no Menu superior e escolha sua opção.\n\n"
                                              "Bom Aproveitamento..."),
                               this);
    welcome->setObjectName(QStringLiteral("Boasvindas"));
    welcome->setAlignment(Qt::AlignCenter);
    auto* column = new QVBoxLayout(this);
    column->setMenuBar(Menu);
    column->addWidget(welcome, 1);
    resize(560, 360);
    buildMenu();
    playClip = standIn ? standIn : ClipPlayer([this](const QString& caption, const QString& file, int startPosition) {
        TProfessorDisplay player(caption, file, startPosition, this);
        player.exec();
    });
    // No idle film while the course is open: the idle timer keeps no
    // interval meanwhile, so no screen starts it again.
    if (QTimer* idle = hub_.clock().TempoFilme) {
        idleInterval_ = idle->interval();
        idle->stop();
        idle->setInterval(0);
    }
}

TProfessor::~TProfessor()
{
    if (QTimer* idle = hub_.clock().TempoFilme) {
        idle->setInterval(idleInterval_);
        hub_.clock().restartIdleTimer();
    }
}

void TProfessor::buildMenu()
{
    for (const MenuArea& area : lessonMenu()) {
        QMenu* menu = Menu->addMenu(QString::fromUtf8(area.caption));
        for (const MenuLesson& l : area.lessons) {
            const QString caption = QString::fromUtf8(l.caption), hint = QString::fromUtf8(l.hint);
            QAction* item = menu->addAction(caption);
            item->setToolTip(hint);
            // A lesson whose hint names no clip cannot be played; one with no
            // hint at all (the presentation) stays offered, and shows the
            // course's welcome, which is what it presents.
            item->setEnabled(hint.isEmpty() || hint.contains(QLatin1Char('[')));
            connect(item, &QAction::triggered, this, ui::guarded([this, caption, hint] {
                        if (hint.isEmpty()) {
                            showNormal();
                            activateWindow();
                            return;
                        }
                        TocaCurso(caption + u' ' + hint);
                    }));
        }
    }
}

bool TProfessor::playLesson(const Lesson& lesson)
{
    const QString base = hub_.programFolder() + QStringLiteral("/curso/") + lesson.clip;
    const QString file = base + QStringLiteral(".avi");
    if (lesson.clip.isEmpty() || !QFile::exists(file)) {
        ui::ShowMessageBox(shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario) + QStringLiteral(" Arquivo de Som ") + base
                               + QStringLiteral(".avi não encontrado !!! Tecle (Enter)."),
                           QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, ui::clRed);
        return false;
    }
    playClip(lesson.caption, file, lesson.startPosition);
    return true;
}

void TProfessor::TocaCurso(const QString& text)
{
    const Lesson lesson = parseLesson(text);
    if (!QFile::exists(hub_.programFolder() + QStringLiteral("/curso/") + lesson.clip + QStringLiteral(".avi"))) {
        playLesson(lesson);
        return;
    }
    showMinimized();
    playLesson(lesson);
    showNormal();
    activateWindow();
}

void TProfessor::Mostrar(const QString& module, const QString& lesson, const QString& caption)
{
    Q_UNUSED(module);
    lesson_ = lesson;
    caption_ = caption;
    const QRect area = screenArea();
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    show();
    if (lesson.trimmed().isEmpty())
        return;
    // A lesson given plays at once, and the course window goes.
    move(x(), -2000);
    playLesson({.clip = lesson.trimmed(), .startPosition = 0, .caption = caption});
    close();
}

// The course window: the open one comes forward (unless a lesson is asked
// for, which plays at once).
void showCourse(shell::HubContext& hub, const QString& module, const QString& lesson, const QString& caption)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* open = qobject_cast<TProfessor*>(w); open && open->isVisible() && lesson.trimmed().isEmpty()) {
            open->showNormal();
            open->raise();
            open->activateWindow();
            return;
        }
    (new TProfessor(hub))->Mostrar(module, lesson, caption);
}

} // namespace comms::internal
