// The e-mail window's dial-up panel: the connection that is up, or the
// phonebook entry to dial before sending.
#include "printing/api/forminternet.h"
#include "platform/os/dialup.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/screenfit.h"
#include "shell/components/popuppanel.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace printing {

using namespace Qt::StringLiterals;

namespace {

// For the whole run: the last attempt failed; a dial started from an
// e-mail window is followed (cleared only when a dial finds the connection
// up at once).
bool failed = false;
bool dialled = false;

// The text of ConexaoAtiva doubles as the connection's state: it is written with these two words
// and compared with them, so any new code must use the same constants.
const QString kNo = u"NAO"_s;
const QString kYes = u"SIM"_s;

void warn(const QString& text) { ui::ShowMessageBox(text, u"Atenção"_s, u"ERRO"_s); }

} // namespace

bool TFormInternet::dialFailed() { return failed; }
bool TFormInternet::dialledHere() { return dialled; }

// Builds the connection panel hidden and connects the dialler's notifications. DialUp must exist
// by then, and this must run before listEntriesUnlessConnected, which gets its entries and the
// connection state through these signals.
void TFormInternet::buildDialUpPanel()
{
    PnConexao = shell::popupPanel(this, u"PnConexao"_s);
    QLabel* title = ui::label(PnConexao, u"LbConexao"_s, u"Escolha como Conectar e Tecle ( Enter )"_s);
    SaidaConexao = ui::button(PnConexao, u"SaidaConexao"_s, u"Esc"_s);
    ConexaoEncontrada = new QListWidget(PnConexao);
    ConexaoEncontrada->setObjectName(u"ConexaoEncontrada"_s);
    ConexaoEncontrada->setMinimumSize(320, 160);
    // The list's key presses reach dialListKey by way of eventFilter, which gives Enter and Esc
    // their meaning here.
    ConexaoEncontrada->installEventFilter(this);
    connect(ConexaoEncontrada, &QListWidget::itemDoubleClicked, this, ui::guarded([this] { chooseEntry(); }));
    connect(SaidaConexao, &QPushButton::clicked, this, ui::guarded([this] { SaidaConexaoClick(); }));
    using namespace ui::layout;
    Column{Margins{4, 4, 4, 4}, Row{with(title).stretch(1), SaidaConexao}, ConexaoEncontrada}.attachTo(PnConexao);
    PnConexao->hide();

    connect(DialUp, &os::DialUp::OnEntryGet, this, ui::guarded([this](const QString& name) { DialUpEntryGet(name); }));
    connect(DialUp, &os::DialUp::OnDialing, this, ui::guarded([this] { DialUpDialing(); }));
    connect(DialUp, &os::DialUp::OnAsyncEvent, this,
            ui::guarded([this](int state, int error, const QString& text) { DialUpAsyncEvent(state, error, text); }));
    connect(DialUp, &os::DialUp::OnError, this, ui::guarded([this](int code, const QString& text) { DialUpError(code, text); }));
    connect(DialUp, &os::DialUp::OnActiveConnection, this,
            ui::guarded([this](qintptr, const os::DialConnectionStatus&, const QString& text, const QString&, const QString&,
                               const QString&) { Fechamento(text); }));
}

// Returns true when the phonebook is listed and a choice is needed, and false when a connection is
// already up and the window is closing.
bool TFormInternet::listEntriesUnlessConnected()
{
    ConexaoEncontrada->clear();
    // Forgets the last attempt, so that Conecte judges the new dial alone.
    failed = false;
    ConexaoAtiva->setText(kNo);
    // A connection that is up closes the window (Fechamento).
    DialUp->GetConnections();
    // This test relies on OnActiveConnection arriving before GetConnections returns: Fechamento
    // then has already changed the text to "SIM".
    if (ConexaoAtiva->text() != kNo)
        return false;
    DialUp->GetEntries();
    // An asynchronous dial may return before the line is up, which is why Conecte has a third
    // outcome besides failed and connected.
    DialUp->DialMode = os::DialMode::Async;
    return true;
}

void TFormInternet::SpeedButton1Click()
{
    if (listEntriesUnlessConnected())
        shell::showCentred(this, PnConexao, ConexaoEncontrada);
}

// Accepts the status in Portuguese or English, in any case of letters; other texts change nothing.
// The window closes with Rejected even though the connection is good, because Accepted is the
// result for a mail that was sent.
void TFormInternet::Fechamento(const QString& statusText)
{
    const QString up = statusText.toUpper();
    if (up == u"CONECTADO" || up == u"CONNECTED") {
        ConexaoAtiva->setText(kYes);
        done(QDialog::Rejected);
    }
}

// Runs once for each phonebook entry, so DialUp->Entry ends on the last name while the first row
// is selected. chooseEntry sets Entry again from the selected row before dialling.
void TFormInternet::DialUpEntryGet(const QString& name)
{
    DialUp->Entry = name;
    ConexaoEncontrada->addItem(name);
    ConexaoEncontrada->setCurrentRow(0);
}

// With an empty phonebook there is no current item, and nothing is dialled.
void TFormInternet::chooseEntry()
{
    if (!ConexaoEncontrada->currentItem())
        return;
    DialUp->Entry = ConexaoEncontrada->currentItem()->text();
    Conecte();
}

bool TFormInternet::dialListKey(QKeyEvent* key)
{
    hub_.clock().restartIdleTimer();
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // This call comes from the event filter and not from a guarded connection, so it needs its
        // own guard.
        ui::runGuarded([this] { chooseEntry(); });
        return true;
    }
    // Esc on the list closes the whole window, whereas the Esc button goes through
    // SaidaConexaoClick and may just hide the panel.
    if (key->key() == Qt::Key_Escape) {
        done(QDialog::Rejected);
        return true;
    }
    return false;
}

void TFormInternet::SaidaConexaoClick()
{
    PnConexao->hide();
    // Hidden pages mean that ExecutaLigacao opened the window as the connection panel alone; with
    // that panel gone too, nothing would be left to show.
    if (Paginas->isHidden())
        done(QDialog::Rejected);
}

// Dials the entry and reads the outcome from failed and ConexaoAtiva, which the notification
// handlers may set while Dial runs. After a failure the mail window stays open, but a window made
// of the panel alone closes.
void TFormInternet::Conecte()
{
    DialUp->Dial();
    if (failed) {
        ConexaoAtiva->setText(kNo);
        DialUp->HangUp();
        if (!Paginas->isHidden()) {
            warn(u"Não foi possível Conectar a Internet !!!"_s);
            PnConexao->hide();
        } else {
            done(QDialog::Rejected);
        }
    } else if (ConexaoAtiva->text() == kYes) {
        dialled = false;
        done(QDialog::Rejected);
    } else {
        // The dial goes on; its notifications come to DialUpAsyncEvent.
        dialled = true;
    }
}

void TFormInternet::DesligarConexao()
{
    ConexaoAtiva->setText(kNo);
    DialUp->HangUp();
}

void TFormInternet::DialUpDialing()
{
    PnConexao->hide();
    hub_.panels().ShowStatusPanel(u"Conectando a Internet..."_s);
}

// Judges by the text alone; the state and error numbers are ignored. Three messages must match
// whole and the others by a fragment, all in upper case, so "Line is busy." counts as a failure.
// Any other text is taken as progress and shown in the status panel.
void TFormInternet::DialUpAsyncEvent(int, int, const QString& text)
{
    const QString up = text.toUpper();
    if (up == u"LINE IS BUSY." || up == u"THERE IS NO ANSWER." || up == u"UNKNOWN ERROR." || up.contains(u"THE PORT"_s)
        || up.contains(u"AUTHENTICATION ERRO"_s) || up.contains(u"NOT RESPONDING"_s)) {
        warn(text);
        failed = true;
        ConexaoAtiva->setText(kNo);
        DialUp->HangUp();
        done(QDialog::Rejected);
        return;
    }
    hub_.panels().ShowStatusPanel(text);
}

// Each error is shown and closes the window, but just the port already being open sets failed and
// resets ConexaoAtiva.
void TFormInternet::DialUpError(int, const QString& text)
{
    warn(u"Alerta: "_s + text);
    if (text.toUpper() == u"THE PORT IS ALREADY OPEN.") {
        failed = true;
        ConexaoAtiva->setText(kNo);
    }
    done(QDialog::Rejected);
}

// Uses the same window as a plain dial-up dialog, without the mail pages. It returns at once when
// a connection is already up; otherwise it blocks in exec until the window closes.
void TFormInternet::ExecutaLigacao()
{
    if (!listEntriesUnlessConnected())
        return;
    // The window is the connection panel alone, centred on the screen.
    Paginas->hide();
    setWindowTitle(u"Conexão com a Internet"_s);
    // The panel must have its final size before the window takes that size and is centred by it.
    // With the screen's centre at (959, 539) and a panel of 340 by 200, the window goes to (789,
    // 439).
    PnConexao->adjustSize();
    resize(PnConexao->size());
    const QRect screen = ui::screenRect();
    move(screen.center() - QPoint(width() / 2, height() / 2));
    PnConexao->move(0, 0);
    PnConexao->show();
    ConexaoEncontrada->setFocus();
    exec();
    // Removes the progress text that the dialling handlers left in the status panel.
    hub_.panels().ShowStatusPanel(QString());
}

// Asks for the connection state again; if one is up, the answer comes to Fechamento, which closes
// the window.
void TFormInternet::TempoConexao() { DialUp->GetConnections(); }

} // namespace printing
