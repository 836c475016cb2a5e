/*
 * Puts a message or a question before the user and hands the answer back as the text SIM or NAO.
 * ShowMessageBox drops the wait cursors, then tries three ways in order: an open hold keeps the
 * notice, the test script answers, or a fresh dialog is built and run modally. The dialog takes
 * its size from the rendered text, and its buttons write the answer into a hidden line edit, which
 * is read once the dialog has closed. The hooks, the innermost hold and the script are shared by
 * the whole process and carry no lock, so calls belong on the GUI thread.
 */
#include "platform/ui/messagebox.h"
#include "platform/ui/typeahead.h"
#include "platform/ui/pacing.h"
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>

namespace ui {

namespace {

// Built at the first call, so the hooks can be set from start-up code in whatever order it runs. A
// hook may be empty, and its callers test it first.
MessageBoxHooks& hooks()
{
    static MessageBoxHooks h;
    return h;
}

constexpr int kPictureWidth = 59;
constexpr int kAnswerStripHeight = 47;
// layOut leaves this mark in a property of BtSim for mode -1; showEvent reads it and clears it.
constexpr int kFocusSimTag = 50000;

// Room kept between a box and the screen's edges, and the window title's
// height, which the box's own size does not include.
constexpr int kScreenMargin = 10;
constexpr int kTitleBarHeight = 30;

// The available area leaves out task bars and need not start at 0,0, so a position worked out from
// its size still needs its x and y added.
QRect screenArea()
{
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->availableGeometry();
    return {0, 0, 1024, 768};
}

// Made hidden: layOut shows one of the two pictures by kind, and the row layout gives a hidden one
// no room.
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
    // Enter presses an auto-default button that has the focus, so moving with Tab also moves what
    // Enter does.
    b->setAutoDefault(true);
    b->hide();
    return b;
}

// The memo's text laid out by the memo's own layout in a memo of the given
// width (wrapped when the width is above 0): its size in pixels, margins
// included.
QSizeF renderedText(const QTextEdit* memo, int memoWidth)
{
    // A copy is measured, so trying several widths leaves the document the memo shows, and its
    // layout, untouched.
    const std::unique_ptr<QTextDocument> doc(memo->document()->clone());
    doc->setDefaultFont(memo->font());
    QTextOption option = doc->defaultTextOption();
    option.setWrapMode(memoWidth > 0 ? memo->wordWrapMode() : QTextOption::NoWrap);
    doc->setDefaultTextOption(option);
    // A width of -1 lifts the limit, and size() then gives the natural width of the longest line.
    doc->setTextWidth(memoWidth > 0 ? memoWidth : -1);
    return doc->size();
}

int textHeight(const QTextEdit* memo, int memoWidth)
{
    // Rounded up: cutting a fraction of a pixel could leave the memo just short and bring up its
    // scroll bar.
    return int(std::ceil(renderedText(memo, memoWidth).height()));
}

// The width a memo needs to show its text unwrapped (and the cursor).
int textWidth(const QTextEdit* memo) { return int(std::ceil(renderedText(memo, 0).width())) + 2; }

} // namespace

void setMessageBoxHooks(MessageBoxHooks h) { hooks() = std::move(h); }

// Builds the controls once, with the panel, pictures and buttons hidden; layOut then chooses what
// a message shows. Qt's parent links own the widgets, so none is deleted here.
TDisplayZivara::TDisplayZivara(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DisplayZivara"));
    setWindowTitle(QStringLiteral("Display"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowStaysOnTopHint);
    // The box must outlive its closing, because ShowMessageBox reads the answer afterwards and
    // deletes it itself.
    setAttribute(Qt::WA_DeleteOnClose, false);

    PnMensagem = new QFrame(this);
    PnMensagem->setObjectName(QStringLiteral("PnMensagem"));
    PnMensagem->setFrameShape(QFrame::NoFrame);
    PnMensagem->setAutoFillBackground(true);
    PnMensagem->hide();

    Interrogacao = picture(PnMensagem, QStyle::SP_MessageBoxQuestion, "Interrogacao");
    Exclamacao = picture(PnMensagem, QStyle::SP_MessageBoxWarning, "Exclamacao");

    MemoMensagem = new QTextEdit(PnMensagem);
    MemoMensagem->setObjectName(QStringLiteral("MemoMensagem"));
    MemoMensagem->setReadOnly(true);
    MemoMensagem->setFrameShape(QFrame::NoFrame);
    // Without focus on the memo, the keyboard stays with the answer buttons.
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

    // Runs last, when the controls exist, and before layOut, which measures with the fonts and
    // button widths it finds.
    if (hooks().scaleForm)
        hooks().scaleForm(this);
}

// The order matters: button widths before placeControls, the final width before the height, and
// the window flags at the end, since setting them hides a window and this one is not shown yet.
void TDisplayZivara::layOut(const QString& text, const QString& caption, const QString& kind, int mode,
                            TColor colour, int timeout)
{
    // 1. the count-down
    secondsLeft_ = timeout;
    if (timeout > 0) {
        // At a pacing factor of 0 the interval is 0, and the count-down runs as fast as the event
        // loop turns.
        TempoResposta->start(paced(1000));
        // Room for the count-down in the caption ("Sim [ 59 seg ]").
        const QString widest = QStringLiteral("Sim [ ") + QString::number(std::max(timeout, 100)) + QStringLiteral(" seg ]");
        // The width is settled once for at least three digits, so the buttons do not change size
        // as the number shrinks. A button that is already wider keeps its width.
        for (QPushButton* b : {BtSim, BtOk})
            b->setFixedWidth(std::max(b->width(), b->fontMetrics().horizontalAdvance(widest) + 24));
    } else {
        BtSim->setFixedWidth(BtNao->width());
    }

    // 2. colours
    QColor panel = palette().color(QPalette::Window);
    QColor textColour = toQColor(colour);
    // Light text gets a black panel. Red, navy and green colour the panel instead and turn the
    // text white; other colours are used for the text on the normal window colour.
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
    // The memo paints its background with Base and the panel with Window, so both need the colour
    // to look like one surface.
    mp.setColor(QPalette::Base, panel);
    mp.setColor(QPalette::Text, textColour);
    mp.setColor(QPalette::WindowText, textColour);
    MemoMensagem->setPalette(mp);

    // 3. the answer starts as "NAO"
    Resposta->setText(QStringLiteral("NAO"));

    // 4. the text below an empty line; Lb, in the memo's font, measures it
    MemoMensagem->setPlainText(QLatin1Char('\n') + text + QLatin1Char('\n'));
    Lb->setFont(MemoMensagem->font());
    Lb->setText(text);
    Lb->adjustSize();

    // 5.-8. size from the rendered text. A short message is as wide as its
    // longest line; a long one starts at 410 pixels of text and widens while
    // it would take more than half the screen's height. The box is as tall as
    // the wrapped text; the screen is the limit, and only a text that cannot
    // fit the screen scrolls.
    const QRect screen = screenArea();
    const int chrome = kPictureWidth + Borda->width();
    const int maxWidth = std::max(200, screen.width() - 2 * kScreenMargin);
    // On a screen 768 high this gives 768 - 30 - 20 = 718.
    const int maxHeight = std::max(120, screen.height() - kTitleBarHeight - 2 * kScreenMargin);
    int width;
    // The count is of characters in the whole message, so many short lines together also take this
    // way.
    if (text.size() >= 80) {
        width = kPictureWidth + 410;
        const int widest = std::min(maxWidth, std::max(width, screen.width() * 3 / 4));
        // On a screen of 1024 by 768 the widths tried are 469, 549, 629, 709 and 768, stopping at
        // the first whose height is at most 359. The cap at `widest` makes the loop end.
        while (width < widest && textHeight(MemoMensagem, width - chrome) + kAnswerStripHeight > maxHeight / 2)
            width = std::min(widest, width + 80);
    } else {
        width = textWidth(MemoMensagem) + chrome;
    }
    // The dialog itself is still hidden, so nothing appears yet; showEvent checks this panel to
    // know that a message was laid out.
    PnMensagem->show();
    if (kind == QLatin1String("?"))
        width = std::max(width, 200);
    if (mode > 0 && mode != 5000)
        width = std::max(width, 600);
    // Applied after the minimum widths, so on a narrow screen the limit wins over them.
    width = std::min(width, maxWidth);
    // Measured again at the final width, since a wider memo wraps into fewer lines.
    const int height = std::min(maxHeight, textHeight(MemoMensagem, width - chrome) + kAnswerStripHeight);

    // 9. caption and buttons
    setWindowTitle(caption);
    setFixedSize(width, height);
    // The panel is in no layout of the dialog, so it has to be sized by hand.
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

    // 11. position, never off the screen
    const int offset = hooks().verticalOffset ? hooks().verticalOffset() : 0;
    const int top = offset / 2 + (screen.height() - height - 20) / 2;
    // For a height of 200 on a screen 768 high with no offset, `top` is (768 - 200 - 20) / 2 = 274
    // and may go up to 538. The inner max keeps the upper bound from falling below 0, which
    // std::clamp does not allow.
    move(screen.x() + (screen.width() - width) / 2,
         screen.y() + std::clamp(top, 0, std::max(0, screen.height() - height - kTitleBarHeight)));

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

// Needs the final dialog and button widths. With a width of 600 and two buttons of 75 by 28, Sim
// goes to 225, Não to 225 + 75 + 12 = 312, both 9 pixels down. Ok is centred by itself, as it is
// shown without the other two.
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
    // A box opens by itself: what was typed before it shows does not answer it.
    const OpensByItself byItself;
    // Runs a nested event loop until done() ends it. The box can be deleted in there along with
    // its owner, so no member may be used after this call.
    exec();
}

QString TDisplayZivara::answer() const { return Resposta->text(); }

// Chooses the focus once the buttons are really visible. Sim gets it only through the mark;
// otherwise a question starts on Não, so an Enter pressed at once answers NAO.
void TDisplayZivara::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!PnMensagem->isVisible())
        return;
    if (BtSim->property("tag").toInt() == kFocusSimTag) {
        // The mark counts for one showing.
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
    // Written before accept(), which ends the loop the caller is waiting in.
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
    // Override cursors are stacked and one restore removes one, hence the loop. Resposta is left
    // at NAO.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    accept();
}

// Shows the number first and counts down afterwards: with a timeout of 2 the ticks show 2, 1 and
// 0, and the third one answers. A question answers SIM when time runs out, while an Ok box keeps
// NAO.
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

// Accepting, rejecting and the close button all end here, so the timer stops whichever way the box
// goes.
void TDisplayZivara::done(int result)
{
    // FormClose
    if (hooks().restartIdleTimer)
        hooks().restartIdleTimer();
    TempoResposta->stop();
    QDialog::done(result);
    // Hidden again so that another layOut starts with no picture or button left over from the last
    // message.
    Interrogacao->hide();
    Exclamacao->hide();
    BtSim->hide();
    BtNao->hide();
    BtOk->hide();
}

namespace {
// The innermost live hold, or null; the others are reached through outer_.
HeldNotices* heldNotices = nullptr;
}

// Holds nest like a stack and must end in the reverse order of their making, as local variables
// do.
HeldNotices::HeldNotices() : outer_(heldNotices) { heldNotices = this; }

HeldNotices::~HeldNotices()
{
    // Has to come before the notices are shown: ShowMessageBox then hands them to the outer hold
    // if there is one, instead of to this object, which is ending.
    heldNotices = outer_;
    // Mode and timeout were not kept, so a late notice is shown with mode 0 and no count-down.
    for (const Notice& n : std::exchange(notices_, {}))
        ShowMessageBox(n.text, n.caption, n.kind, 0, n.colour);
}

// The hold itself goes on, and notices that come later are kept afresh.
QStringList HeldNotices::take()
{
    QStringList texts;
    for (const Notice& n : std::exchange(notices_, {}))
        texts << n.text;
    return texts;
}

bool HeldNotices::keeps(const QString& text, const QString& caption, const QString& kind, TColor colour)
{
    // Both asking kinds are let through because their caller needs a real answer.
    if (!heldNotices || kind == QLatin1String("?") || kind == QLatin1String("ERRO1"))
        return false;
    heldNotices->notices_.push_back({text, caption, kind, colour});
    return true;
}

QString ShowMessageBox(const QString& text, const QString& caption, const QString& kind, int mode, TColor colour,
                       int timeout)
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (HeldNotices::keeps(text, caption, kind, colour))
        return QStringLiteral("NAO");  // as an Ok box answers
    // The hold is tried first, so a held notice reaches the script's list only when the hold
    // releases it.
    if (MessageBoxScript::active())
        return MessageBoxScript::answerFor({text, caption, kind, mode, colour, timeout, {}});
    QWidget* owner = QApplication::activeWindow();
    // A marked window passes the box to its parent's window, and so on upwards. With no parent
    // left, the box gets no owner.
    while (owner && owner->property(kGoesWhenLeft).toBool())
        owner = owner->parentWidget() ? owner->parentWidget()->window() : nullptr;
    // Held by a guard: a window closed while the box waits (by a timer, by
    // the server's loss) may take the box with it.
    QPointer<TDisplayZivara> box = new TDisplayZivara(owner);
    box->Pergunta(text, caption, kind, mode, colour, timeout);
    if (!box)
        return QStringLiteral("NAO");
    // Copied out before the box that holds it is deleted.
    const QString answer = box->answer();
    delete box;
    return answer;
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

// Switching leaves queued answers and recorded boxes as they are; clear() drops those and leaves
// the switch alone.
void MessageBoxScript::setActive(bool on) { script().active = on; }
bool MessageBoxScript::active() { return script().active; }
void MessageBoxScript::queue(const QString& answer) { script().answers.push_back(answer); }
void MessageBoxScript::clear()
{
    script().answers.clear();
    script().shown.clear();
}
// Refers to the live list, so the next scripted box or clear() can invalidate iterators into it.
const std::vector<ShownMessageBox>& MessageBoxScript::shown() { return script().shown; }

QString MessageBoxScript::answerFor(ShownMessageBox box)
{
    ScriptState& s = script();
    // Only questions take a queued answer; an Ok box answers "NAO", as the
    // real one does.
    QString answer = QStringLiteral("NAO");
    const bool question = box.kind == QLatin1String("?") || box.kind == QLatin1String("ERRO1");
    // With one SIM queued, the kinds OK, ? and ? in turn answer NAO, SIM and NAO: the notice takes
    // nothing from the queue, and the second question finds it empty.
    if (question && !s.answers.empty()) {
        answer = s.answers.front();
        s.answers.pop_front();
    }
    box.answer = answer;
    s.shown.push_back(std::move(box));
    return answer;
}

} // namespace ui
