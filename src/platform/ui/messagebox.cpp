#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <deque>

namespace ui {

namespace {

MessageBoxHooks& hooks()
{
    static MessageBoxHooks h;
    return h;
}

constexpr int kPictureWidth = 59;
constexpr int kAnswerStripHeight = 47;
constexpr int kFocusSimTag = 50000;

QSize screenSize()
{
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->geometry().size();
    return {1024, 768};
}

QLabel* picture(QWidget* parent, QStyle::StandardPixmap which, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFixedWidth(kPictureWidth);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setPixmap(parent->style()->standardIcon(which).pixmap(40, 40));
    l->setContentsMargins(0, 12, 0, 0);
    l->hide();
    return l;
}

QPushButton* answerButton(QWidget* parent, const QString& caption, int width, const char* name)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    QFont f(QStringLiteral("Comic Sans MS"));
    f.setBold(true);
    b->setFont(f);
    b->setFixedSize(width, 28);
    b->setAutoDefault(true);
    b->hide();
    return b;
}

} // namespace

void setMessageBoxHooks(MessageBoxHooks h) { hooks() = std::move(h); }
const MessageBoxHooks& messageBoxHooks() { return hooks(); }

TDisplayZivara::TDisplayZivara(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DisplayZivara"));
    setWindowTitle(QStringLiteral("Display"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose, false);

    PnMensagem = new QFrame(this);
    PnMensagem->setObjectName(QStringLiteral("PnMensagem"));
    PnMensagem->setFrameShape(QFrame::NoFrame);
    PnMensagem->setAutoFillBackground(true);
    PnMensagem->hide();

    Interrogacao = picture(PnMensagem, QStyle::SP_MessageBoxQuestion, "Interrogacao");
    Exclamacao = picture(PnMensagem, QStyle::SP_MessageBoxWarning, "Exclamacao");

    MemoMensagem = new QPlainTextEdit(PnMensagem);
    MemoMensagem->setObjectName(QStringLiteral("MemoMensagem"));
    MemoMensagem->setReadOnly(true);
    MemoMensagem->setFrameShape(QFrame::NoFrame);
    MemoMensagem->setFocusPolicy(Qt::NoFocus);
    MemoMensagem->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MemoMensagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    {
        QFont f = MemoMensagem->font();
        f.setBold(true);
        MemoMensagem->setFont(f);
    }

    Borda = new QWidget(PnMensagem);
    Borda->setObjectName(QStringLiteral("Borda"));
    Borda->setFixedWidth(14);

    PnResposta = new QWidget(PnMensagem);
    PnResposta->setObjectName(QStringLiteral("PnResposta"));
    PnResposta->setFixedHeight(kAnswerStripHeight);

    BtSim = answerButton(PnResposta, QStringLiteral("&Sim"), 100, "BtSim");
    BtNao = answerButton(PnResposta, QStringLiteral("&Não"), 75, "BtNao");
    BtOk = answerButton(PnResposta, QStringLiteral("Ok"), 98, "BtOk");

    Lb = new QLabel(this);
    Lb->setObjectName(QStringLiteral("Lb"));
    Lb->hide();

    Resposta = new QLineEdit(this);
    Resposta->setObjectName(QStringLiteral("Resposta"));
    Resposta->hide();

    TempoResposta = new QTimer(this);
    TempoResposta->setObjectName(QStringLiteral("TempoResposta"));
    TempoResposta->setInterval(paced(1000));

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(Interrogacao);
    row->addWidget(Exclamacao);
    row->addWidget(MemoMensagem, 1);
    row->addWidget(Borda);
    auto* column = new QVBoxLayout(PnMensagem);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(row, 1);
    column->addWidget(PnResposta);

    connect(BtSim, &QPushButton::clicked, this, [this] { BtSimClick(); });
    connect(BtNao, &QPushButton::clicked, this, [this] { BtNaoClick(); });
    connect(BtOk, &QPushButton::clicked, this, [this] { BtOkClick(); });
    connect(TempoResposta, &QTimer::timeout, this, [this] { TempoRespostaTimer(); });

    if (hooks().scaleForm)
        hooks().scaleForm(this);
}

void TDisplayZivara::layOut(const QString& text, const QString& caption, const QString& kind, int mode,
                            TColor colour, int timeout)
{
    // 1. the count-down
    secondsLeft_ = timeout;
    if (timeout > 0)
        TempoResposta->start(paced(1000));
    else
        BtSim->setFixedWidth(BtNao->width());

    // 2. colours
    QColor panel = palette().color(QPalette::Window);
    QColor textColour = toQColor(colour);
    switch (colour) {
    case clYellow:
    case clWhite:
        panel = Qt::black;
        break;
    case clRed:
        panel = toQColor(clMaroon);
        textColour = Qt::white;
        break;
    case clNavy:
        panel = toQColor(clNavy);
        textColour = Qt::white;
        break;
    case clGreen:
        panel = toQColor(clGreen);
        textColour = Qt::white;
        break;
    default:
        break;
    }
    QPalette pp = PnMensagem->palette();
    pp.setColor(QPalette::Window, panel);
    PnMensagem->setPalette(pp);
    QPalette mp = MemoMensagem->palette();
    mp.setColor(QPalette::Base, panel);
    mp.setColor(QPalette::Text, textColour);
    mp.setColor(QPalette::WindowText, textColour);
    MemoMensagem->setPalette(mp);

    // 3. the answer starts as "NAO"
    Resposta->setText(QStringLiteral("NAO"));

    // 4. the text below an empty line
    MemoMensagem->setPlainText(QLatin1Char('\n') + text + QLatin1Char('\n'));
    Lb->setText(text);
    Lb->adjustSize();

    // 5. size by the length of the message
    const int length = int(text.size());
    int width;
    int lines;
    if (length >= 80) {
        width = kPictureWidth + 410;
        lines = length / 70 + 2;
    } else {
        width = Lb->sizeHint().width() + kPictureWidth + 30;
        lines = 2;
    }

    // 6.-7.
    PnMensagem->show();
    if (kind == QLatin1String("?"))
        width = std::max(width, 200);
    if (mode > 0 && mode != 5000)
        width = std::max(width, 600);

    // 8. height
    const QSize screen = screenSize();
    int height = lines * 19 + kAnswerStripHeight + 23;
    if (screen.width() > 800)
        height = lines * 25 + kAnswerStripHeight + 40;

    // 9. caption and buttons
    setWindowTitle(caption);
    setFixedSize(width, height);
    PnMensagem->setGeometry(0, 0, width, height);

    // 10. kind
    if (kind == QLatin1String("ERRO1")) {
        Exclamacao->show();
        BtNao->show();
        BtSim->show();
    } else if (kind == QLatin1String("?")) {
        Interrogacao->show();
        BtNao->show();
        BtSim->show();
    } else {
        Exclamacao->show();
        BtOk->show();
    }
    placeControls();

    // 11. position
    const int offset = hooks().verticalOffset ? hooks().verticalOffset() : 0;
    move((screen.width() - width) / 2, offset / 2 + (screen.height() - height - 20) / 2);

    // 12. mode
    if (mode == 5000) {
        setTabOrder(BtSim, BtNao);
        setTabOrder(BtNao, BtOk);
    }
    focusSim_ = mode == -1;
    if (focusSim_)
        BtSim->setProperty("tag", kFocusSimTag);
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, mode != 1234);
    setWindowFlags(flags);
}

void TDisplayZivara::placeControls()
{
    const int w = width();
    const int y = (kAnswerStripHeight - BtSim->height()) / 2;
    const int simX = (w - BtSim->width() - BtNao->width()) / 2;
    BtSim->move(simX, y);
    BtNao->move(simX + BtSim->width() + 12, y);
    BtOk->move((w - BtOk->width()) / 2, y);
}

void TDisplayZivara::Pergunta(const QString& text, const QString& caption, const QString& kind, int mode,
                              TColor colour, int timeout)
{
    layOut(text, caption, kind, mode, colour, timeout);
    exec();
}

QString TDisplayZivara::answer() const { return Resposta->text(); }

void TDisplayZivara::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!PnMensagem->isVisible())
        return;
    if (BtSim->property("tag").toInt() == kFocusSimTag) {
        BtSim->setProperty("tag", 0);
        BtSim->setFocus();
        BtSim->setDefault(true);
    } else if (BtNao->isVisibleTo(this)) {
        BtNao->setFocus();
        BtNao->setDefault(true);
    } else if (BtOk->isVisibleTo(this)) {
        BtOk->setFocus();
        BtOk->setDefault(true);
    }
}

void TDisplayZivara::BtSimClick()
{
    Resposta->setText(QStringLiteral("SIM"));
    accept();
}

void TDisplayZivara::BtNaoClick()
{
    Resposta->setText(QStringLiteral("NAO"));
    reject();
}

void TDisplayZivara::BtOkClick()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    accept();
}

void TDisplayZivara::TempoRespostaTimer()
{
    if (BtSim->isVisibleTo(this)) {
        BtSim->setText(QStringLiteral("&Sim [ ") + QString::number(secondsLeft_) + QStringLiteral(" seg ]"));
        if (secondsLeft_ <= 0) {
            BtSim->setFocus();
            Resposta->setText(QStringLiteral("SIM"));
            TempoResposta->stop();
            accept();
        }
    }
    if (BtOk->isVisibleTo(this)) {
        BtOk->setText(QStringLiteral("Ok [ ") + QString::number(secondsLeft_) + QStringLiteral(" seg ]"));
        if (secondsLeft_ <= 0) {
            BtOk->setFocus();
            while (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
            TempoResposta->stop();
            accept();
        }
    }
    --secondsLeft_;
}

void TDisplayZivara::done(int result)
{
    // FormClose
    if (hooks().restartIdleTimer)
        hooks().restartIdleTimer();
    TempoResposta->stop();
    QDialog::done(result);
    Interrogacao->hide();
    Exclamacao->hide();
    BtSim->hide();
    BtNao->hide();
    BtOk->hide();
}

QString ShowMessageBox(const QString& text, const QString& caption, const QString& kind, int mode, TColor colour,
                       int timeout)
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (MessageBoxScript::active())
        return MessageBoxScript::answerFor({text, caption, kind, mode, colour, timeout, {}});
    TDisplayZivara box(QApplication::activeWindow());
    box.Pergunta(text, caption, kind, mode, colour, timeout);
    return box.answer();
}

// ---------------------------------------------------------------- script

namespace {
struct ScriptState {
    bool active = false;
    std::deque<QString> answers;
    std::vector<ShownMessageBox> shown;
};
ScriptState& script()
{
    static ScriptState s;
    return s;
}
} // namespace

void MessageBoxScript::setActive(bool on) { script().active = on; }
bool MessageBoxScript::active() { return script().active; }
void MessageBoxScript::queue(const QString& answer) { script().answers.push_back(answer); }
void MessageBoxScript::clear()
{
    script().answers.clear();
    script().shown.clear();
}
const std::vector<ShownMessageBox>& MessageBoxScript::shown() { return script().shown; }
int MessageBoxScript::pending() { return int(script().answers.size()); }

QString MessageBoxScript::answerFor(ShownMessageBox box)
{
    ScriptState& s = script();
    // Only questions take a queued answer; an Ok box answers "NAO", as the
    // real one does.
    QString answer = QStringLiteral("NAO");
    const bool question = box.kind == QLatin1String("?") || box.kind == QLatin1String("ERRO1");
    if (question && !s.answers.empty()) {
        answer = s.answers.front();
        s.answers.pop_front();
    }
    box.answer = answer;
    s.shown.push_back(std::move(box));
    return answer;
}

} // namespace ui
