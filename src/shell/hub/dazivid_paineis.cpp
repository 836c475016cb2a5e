// The hub's small windows: notes, progress, stock count, the status line and
// the table repair window.
#include "shell/hub/dazivid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "platform/ui/quietabort.h"
#include "shell/menu/screens.h"
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace shell {

namespace {
// The callers use only width and height to centre their windows. The fixed size stands in when
// there is no primary screen.
QRect screenRect()
{
    if (const QScreen* s = QGuiApplication::primaryScreen())
        return s->geometry();
    return {0, 0, 1024, 768};
}
} // namespace

// Opens the notes window with an empty memo. How it is closed decides what MemoDescricao holds
// afterwards: MemoObservacaoSigaClick keeps the text, while the exit button and Escape clear it.
void TFormDazivid::AskObservation(const QString& caption, ui::TColor colour, int top)
{
    MemoDescricao->clear();
    LbObservacao->setText(caption);
    QPalette p = LbObservacao->palette();
    p.setColor(QPalette::Window, ui::toQColor(colour));
    p.setColor(QPalette::WindowText, Qt::white);
    LbObservacao->setPalette(p);
    const QSize size = PnObservacao->sizeHint();
    showPanelWindow(PnObservacao, QString(), false, size.width(), size.height(),
                    (screenRect().width() - size.width()) / 2, top, true, true);
}

// Unlike SaidaGeral, this leaves MemoDescricao filled, which is what marks the note as accepted.
void TFormDazivid::MemoObservacaoSigaClick() { closeHubWindow(); }

void TFormDazivid::ShowProgressWindow(const QString& caption, int maximum, int stepMaximum, int stepPosition)
{
    // The maximum is set before the value, because a progress bar ignores a value outside its
    // range. It is at least 1, since a range of 0 to 0 shows a busy animation; with no steps the
    // bar is hidden instead.
    Passo->setMaximum(std::max(stepMaximum, 1));
    Passo->setValue(stepPosition);
    Passo->setVisible(stepMaximum >= 1);
    GProgresso->setValue(0);
    GProgresso->setMaximum(maximum);
    const QSize size = PnProgresso->sizeHint();
    const QRect screen = screenRect();
    // Windows opened with a title get 20 pixels more than their panel needs; those without one get
    // the plain size.
    showPanelWindow(PnProgresso, caption, true, size.width(), size.height() + 20,
                    (screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2, false, true);
    // Painted at once, so that the window is drawn before the pause that every call makes.
    PnProgresso->repaint();
    ui::pause(2000);
    update();
}

// "MODAL" and "PETRAX" only show the window; any other mode also asks whether to count, runs the
// count on "SIM" and closes the window whatever the answer.
void TFormDazivid::ShowStockCount(const QString& mode, int horizontalOffset)
{
    ProgressoContagem->setValue(0);
    EtapaContagem->setValue(0);
    PnProgresso->hide();
    const QSize size = PnContagemEstoque->sizeHint();
    const QRect screen = screenRect();
    // The setting moves the window down by half its value: screen height 1080, panel 300 and
    // "Altura" 100 give 380 + 50 = 430. The horizontal offset is halved in the same way.
    const int top = (screen.height() - size.height() - 20) / 2 + settings.integer(QStringLiteral("Altura")) / 2;
    const int left = (screen.width() - size.width()) / 2 + horizontalOffset / 2;
    const bool modal = mode == QLatin1String("MODAL");
    ContagemEstoqueSiga->setProperty("modal", modal);
    showPanelWindow(PnContagemEstoque, QStringLiteral("Contagem de Estoque"), true, size.width(), size.height() + 20,
                    left, top, modal, false);
    if (modal || mode == QLatin1String("PETRAX"))
        return;
    const QString answer = ui::ShowMessageBox(QStringLiteral("Deseja fazer contagem de Estoque automatica ?"),
                                              QStringLiteral("Responda"), QStringLiteral("?"), 0, ui::clYellow, 60);
    if (answer == QLatin1String("SIM"))
        runStockCount();
    closeHubWindow();
}

// The count screen is requested modeless, so this window can close straight after the request.
void TFormDazivid::ContagemEstoqueSigaClick()
{
    runStockCount();
    closeHubWindow();
}

void TFormDazivid::runStockCount()
{
    // It may follow a question answered by its count-down: nothing waits.
    ScreenRequest request{*this, QStringLiteral("TGenericoDb.ContagemEstoque"), {}, nullptr, nullptr, QStringLiteral("Contagem de Estoque")};
    request.modeless = true;
    Screens::open(request);
}

// Shows a short message in the middle of the screen, or removes it when the text is empty. A
// caller that shows one must later pass an empty text or call closeHubWindow itself.
void TFormDazivid::ShowStatusPanel(const QString& text)
{
    PnAlerta->hide();
    PnAlerta->setFixedWidth(10);
    QPalette p = AlertaLabel->palette();
    p.setColor(QPalette::WindowText, ui::toQColor(CorSolidaFontColor));
    AlertaLabel->setPalette(p);
    QPalette pp = PnAlerta->palette();
    pp.setColor(QPalette::Window, ui::toQColor(CorSolidaColor));
    PnAlerta->setPalette(pp);
    PnAlerta->setAutoFillBackground(true);
    if (!text.isEmpty()) {
        AlertaLabel->setText(QLatin1Char(' ') + text + QLatin1Char(' '));
        AlertaLabel->adjustSize();
        // Read after adjustSize, which fits the label to its text. A label 120 wide gives a panel
        // of 136, and the window is centred with that width.
        const int width = AlertaLabel->width() + 16;
        PnAlerta->setFixedWidth(width);
        AlertaLabel->setGeometry(0, 0, width, PnAlerta->height());
        ImagemAlerta->setGeometry(0, 0, width, PnAlerta->height());
        // Label and picture cover the same rectangle, so the picture has to go behind the text.
        ImagemAlerta->lower();
        const QRect screen = screenRect();
        showPanelWindow(PnAlerta, QString(), false, width, PnAlerta->height(), (screen.width() - width) / 2,
                        (screen.height() - PnAlerta->height()) / 2, false, false);
        // Draws without waiting for the event loop, since callers such as BtGravarSenhaClick go
        // straight on with long work.
        repaint();
    } else {
        AlertaLabel->clear();
        PnAlerta->hide();
        closeHubWindow();
    }
    if (text.toLower().contains(QLatin1String("criando")))
        ui::pause(1000);
}

// ProgressoTotal gets its colours here but is not reset, so it carries its value from one call to
// the next; OrdenaSaidaClick sets it back to zero.
void TFormDazivid::ShowRepairProgressWindow(const QString& subject, const QString& action, int top)
{
    for (QProgressBar* b : {Progresso, ReparandoProgresso, ProgressoTotal}) {
        QPalette p = b->palette();
        p.setColor(QPalette::Highlight, ui::toQColor(CorSolidaColor));
        p.setColor(QPalette::HighlightedText, ui::toQColor(CorSolidaFontColor));
        b->setPalette(p);
    }
    Ordenando->clear();
    Progresso->setValue(0);
    ReparandoProgresso->setValue(0);
    const QSize size = PnOrdenaArquivo->sizeHint();
    showPanelWindow(PnOrdenaArquivo, action + QLatin1Char(' ') + subject, true, size.width(), size.height() + 20,
                    (screenRect().width() - size.width()) / 2, top, false, true);
}

void TFormDazivid::OrdenaSaidaClick()
{
    Progresso->setValue(0);
    ProgressoTotal->setValue(0);
    PnOrdenaArquivo->hide();
    // Override cursors are stacked, and one restore removes one of them. The loop empties the
    // stack, however many were set.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    closeHubWindow();
}

// Leaving the notes window by its exit button discards the text; for other senders the window is
// just closed.
void TFormDazivid::SaidaGeral(QObject* sender)
{
    if (sender == MemoObservacaoSaida)
        MemoDescricao->clear();
    closeHubWindow();
}

void TFormDazivid::CheckBoxSaidaClick()
{
    PnCheck->hide();
    closeHubWindow();
}

void TFormDazivid::keyPressEvent(QKeyEvent* event)
{
    // Any key counts as activity, so this comes before the keys are told apart.
    restartIdleTimer();
    if (event->key() != Qt::Key_Escape) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Escape is kept from QDialog, which would close the hub itself. One press deals with one
    // panel, the first visible in the order below, and does nothing more if none is.
    event->accept();
    // The callback may be unset, and an empty one must not be called.
    if (stopFullTableBuild)
        stopFullTableBuild();
    if (PnObservacao->isVisible()) {
        MemoDescricao->clear();
        closeHubWindow();
    } else if (PnOrdenaArquivo->isVisible()) {
        OrdenaSaidaClick();
    } else if (PnConfigSql->isVisible()) {
        closeHubWindow();
    }
}

// Starts the player as a separate process and does not wait for it. A missing file is passed over
// silently.
void TFormDazivid::PlaySoundFile(const QString& path)
{
    if (!QFile::exists(path))
        return;
    // Errors of the sound device are ignored.
    QProcess::startDetached(QStringLiteral("aplay"), {QStringLiteral("-q"), path});
}

} // namespace shell
