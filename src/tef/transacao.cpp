// The card transaction: the manager check, the request, the wait with the
// response poll, the card panel, and the undoing of a transaction left half
// done.
#include "tef/cardpanel.h"
#include "tef/routines.h"
#include "fiscal/fiscal_api.h"
#include "platform/os/drive.h"
#include "platform/os/files.h"
#include "platform/os/process.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <stdexcept>
#include "shell/cfg.h"

namespace tef::internal {

using namespace Qt::StringLiterals;

namespace {

// The one live TefRoutines: the constructor stores itself here, the destructor clears it, and of()
// replaces it when a different hub asks.
TefRoutines* instance_ = nullptr;
// Counts the InputBlock objects that are on at this moment. It is changed only in lift() and
// restore(), each of which calls applyBlock() straight after, so the filter follows the count.
int blockDepth_ = 0;

// Swallows the keyboard and the mouse of every window of the program.
class InputFilter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Returning true ends the event's delivery. Painting, timers and mouse moves fall to the
        // default branch, so windows go on repainting and timers go on firing while input is
        // blocked.
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }
};

InputFilter* filter_ = nullptr;

void applyBlock()
{
    // With no application object there is nothing to install the filter on. The depth has still
    // been counted, so a later call made with one puts the filter in step.
    if (!qApp)
        return;
    // filter_ doubles as the record that the filter is installed, which lets blocks nest: with two
    // of them the depth goes 1 (installed), 2 (nothing to do), 1 (still nothing), 0 (removed).
    if (blockDepth_ > 0 && !filter_) {
        filter_ = new InputFilter;
        qApp->installEventFilter(filter_);
    } else if (blockDepth_ == 0 && filter_) {
        qApp->removeEventFilter(filter_);
        delete filter_;
        filter_ = nullptr;
    }
}


bool exists(const QString& windowsPath) { return QFile::exists(tefPath(windowsPath)); }

} // namespace

// Zero leaves the waits without this limit. A positive value makes waitWhile and waitForManager
// throw once it has passed, while the wait for an undoing to be taken just ends.
int testWaitLimitMs = 0;

// Holds the caller until the condition turns false. There is no Esc here and, with testWaitLimitMs
// at zero, no time limit, so the condition must be one that something else is sure to end, as
// Timer2Timer does by removing the marker.
void waitWhile(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (condition()) {
        ui::waitBetweenLooks(5);
        if (testWaitLimitMs > 0 && clock.elapsed() > testWaitLimitMs)
            throw std::runtime_error("TEF wait did not end");
    }
}

InputBlock::InputBlock() { restore(); }
InputBlock::~InputBlock() { lift(); }
void InputBlock::lift()
{
    // on_ makes lift and restore repeatable: a block lifted by hand and then destroyed lowers the
    // shared depth once, not twice, and so cannot end another object's block.
    if (!on_)
        return;
    on_ = false;
    --blockDepth_;
    applyBlock();
}
void InputBlock::restore()
{
    if (on_)
        return;
    on_ = true;
    ++blockDepth_;
    applyBlock();
}
bool InputBlock::active() { return blockDepth_ > 0; }

// ------------------------------------------------------------------ the run's object

TefRoutines::TefRoutines(shell::HubContext& hub) : hub_(hub), timer_(new QTimer(this))
{
    connect(timer_, &QTimer::timeout, this, [this] { Timer2Timer(); });
    // missingManager asks through this member instead of calling IsProcessRunning directly, so
    // putting another callable here changes what the manager check sees.
    isProcessRunning = [this](const QString& nome) { return IsProcessRunning(nome); };
    printerStatus = [this] { return CheckStatus(); };
    instance_ = this;
}

TefRoutines::~TefRoutines()
{
    // The test keeps an older object's end from clearing the pointer when a newer object has
    // already taken its place.
    if (instance_ == this)
        instance_ = nullptr;
}

TefRoutines& TefRoutines::of(shell::HubContext& hub)
{
    // The delete runs the destructor, which sets instance_ back to null, so the next test then
    // makes an object for the new hub.
    if (instance_ && &instance_->hub_ != &hub)
        delete instance_;
    if (!instance_) {
        // The result is not kept here because the constructor stores the object in instance_
        // itself.
        new TefRoutines(hub);
        // The routines go with their hub: a hub made later at the same
        // place takes none of this one's card fields, panel or waits.
        auto guard = std::make_unique<QObject>();
        // The QPointer turns null if the object has already been deleted, as happens above when
        // another hub asks, so the guard of the old hub then deletes nothing.
        QObject::connect(guard.get(), &QObject::destroyed, [routines = QPointer<TefRoutines>(instance_)] { delete routines.data(); });
        hub.adopt(std::move(guard));
    }
    return *instance_;
}

TefRoutines* TefRoutines::current() { return instance_; }

CardPanel& TefRoutines::panel()
{
    // Made at the first use, with the button connected once at the same time. Code that must not
    // create a panel just to hide or repaint it tests panel_ instead of calling this.
    if (!panel_) {
        panel_ = std::make_unique<CardPanel>();
        connect(panel_->ButOK, &QPushButton::clicked, this, [this] { ButOKClick(); });
    }
    return *panel_;
}

QString TefRoutines::nick(const QString& text) const { return shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario) + text; }

void TefRoutines::message(const QString& text, const QString& caption, const QString& kind, int colour)
{
    ui::ShowMessageBox(text, caption, kind, 0, colour);
}

// ------------------------------------------------------------------ manager check

namespace {

// A folder's place: its real path, or, while it does not exist (not made
// yet, or removed), its path as written.
QString placeOf(const QString& folder)
{
    const QFileInfo info(folder);
    const QString real = info.canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : real;
}

// A manager started for a drive folder ("--root <folder>", as the simulated
// managers are) serves that folder's workstation only; one without it serves
// the machine. A manager left on a folder since removed is not the manager
// of a drive folder not made yet.
bool servesThisDrive(const QList<QByteArray>& argv)
{
    const int at = argv.indexOf(QByteArrayLiteral("--root"));
    if (at < 0 || at + 1 >= argv.size())
        return true;
    // Both folders go through placeOf, so two spellings of one folder, such as a symbolic link and
    // its target, compare equal.
    return placeOf(QString::fromLocal8Bit(argv.at(at + 1))) == placeOf(os::driveRoot());
}

} // namespace

bool TefRoutines::IsProcessRunning(const QString& nome)
{
    static const QString kSimulator = u"tefsim"_s;
    const QString wanted = nome.toLower();
    const QStringList pids = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        // /proc also holds entries that are not processes, such as sys and net; those named by a
        // number are the processes.
        bool numeric = false;
        pid.toLongLong(&numeric);
        if (!numeric)
            continue;
        QFile comm(u"/proc/"_s + pid + u"/comm"_s);
        QFile cmd(u"/proc/"_s + pid + u"/cmdline"_s);
        // Each argument in cmdline ends with a zero byte, so "tefsim\0--root\0/x\0" splits into
        // "tefsim", "--root", "/x" and a last empty item. A file that cannot be opened gives an
        // empty list, and the process is then skipped.
        const QList<QByteArray> argv =
            cmd.open(QIODevice::ReadOnly) ? cmd.readAll().split('\0') : QList<QByteArray>();
        const QByteArray argv0 = argv.value(0);
        // A manager that is ending has no command line left (and, ended, it
        // waits only to be collected): it answers nothing, and without its
        // command line it would pass for one serving the whole machine.
        if (argv0.isEmpty())
            continue;
        // The simulator, tefsim, stands in for the manager of every network.
        const QString name = comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed().toLower()
                                                            : QString();
        // The name is taken from the first argument as well as from comm, because the kernel cuts
        // comm to 15 characters and a process may have been started under another name.
        const QString file = QFileInfo(QString::fromLocal8Bit(argv0)).fileName().toLower();
        const bool named = name == wanted || file == wanted || name == kSimulator || file == kSimulator;
        if (named && servesThisDrive(argv) && os::processRunning(pid.toLongLong()))
            return true;
    }
    return false;
}

namespace {

// The program that runs the manager of a network (the BANESE manager is
// known by its window class); empty where no manager is looked for.
QString managerProgram(const QString& tipo, const QString& rede)
{
    // This type has one program whatever the network is. For "Discado" the network chooses, and
    // three networks share tef_dial.exe. Any other type or network gives an empty name, which
    // missingManager takes as nothing to check.
    if (tipo == u"Sotech"_s)
        return u"javaw.exe"_s;
    if (tipo != u"Discado"_s)
        return {};
    static const std::pair<const char*, const char*> managers[] = {
        {"HIPERCARD", "hipertef.exe"}, {"TECBAN", "tef_disc.exe"},  {"BANESE", "xfiles"},
        {"AMEX", "tef_dial.exe"},      {"VISANET", "tef_dial.exe"}, {"REDECARD", "tef_dial.exe"}};
    for (const auto& [network, program] : managers)
        if (rede == QLatin1String(network))
            return QLatin1String(program);
    return {};
}

} // namespace

QString TefRoutines::managerProgram() const
{
    // The internal:: prefix is needed: inside the class the plain name finds this member first,
    // which hides the free function that takes the two arguments.
    return internal::managerProgram(shell::cfg::text(hub_.settings, shell::cfg::TipoTef), campos.EdNomeRede);
}

QString TefRoutines::startManagerAdvice() const
{
    const QString drive = QDir::toNativeSeparators(os::driveRoot());
    return u" Inicie o programa "_s + managerProgram() + u" com a pasta do drive ["_s + drive
           + u"] (o simulador: tefsim --root "_s + drive + u") e faça o pagamento de novo !!!"_s;
}

QString TefRoutines::missingManager()
{
    // An empty result means that nothing is missing, either because the manager runs or because
    // none is looked for. Otherwise the result is the whole message to show, so callers test for
    // emptiness and need no second check.
    const QString program = managerProgram();
    if (program.isEmpty() || isProcessRunning(program))
        return {};
    const QString rede = campos.EdNomeRede;
    QString text;
    // Network and program are both tested, since the program also depends on the configured type:
    // with type "Sotech" the program is javaw.exe, so even this network gets the general text
    // below.
    if (rede == u"HIPERCARD"_s && program == u"hipertef.exe"_s)
        text = nick(u", o Gerenciador do Hipercard não está ativo."_s);
    else if (rede == u"TECBAN"_s && program == u"tef_disc.exe"_s)
        text = nick(u", o Gerenciador do TecBan não está ativo."_s);
    else if (rede == u"BANESE"_s && program == u"xfiles"_s)
        text = nick(u", o Gerenciador do BANESE não está ativo."_s);
    else
        text = u"Gerenciador não está Ativo!"_s;
    return text + startManagerAdvice();
}

bool TefRoutines::GerenciadorTEFAtivo()
{
    // The answer is settled here, before the pauses. A manager that comes up during a pause is
    // noticed by the next call, while this one still returns false.
    const QString missing = missingManager();
    if (missing.isEmpty())
        return true;
    const QString program = managerProgram();
    // Each manager's pause, before or after its message, gives a manager
    // being started the time to come up.
    if (program == u"hipertef.exe"_s || program == u"tef_disc.exe"_s || program == u"xfiles"_s) {
        ui::pause(program == u"hipertef.exe"_s ? 5000 : program == u"tef_disc.exe"_s ? 7000 : 500);
        message(missing, u"Atenção"_s, u"ERRO"_s, 0);
        return false;
    }
    message(missing, u"Atenção"_s, u"ERRO"_s, 0xFFFF);
    QCoreApplication::processEvents();
    ui::pause(program == u"javaw.exe"_s ? 4000 : 7000);
    return false;
}

// ------------------------------------------------------------------ waiting on the manager

namespace {

// The card panel shown in the middle of the window in use.
void showCentred(CardPanel& p)
{
    // The size must be settled before the move, which uses it: a panel of 400 by 300 goes 200 left
    // of and 150 above the centre of the area.
    p.adjustSize();
    QRect area = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                  : QRect(0, 0, 1024, 768);
    // The panel itself may be the active window; centring it on its own frame would leave it where
    // it stands, so the screen's area is used then.
    if (QWidget* w = QApplication::activeWindow(); w && w != &p)
        area = w->frameGeometry();
    p.move(area.center() - QPoint(p.width() / 2, p.height() / 2));
    p.show();
    p.raise();
}

// Esc, typed in any window while the manager is waited on, gives the
// transaction up.
class GiveUpKey : public QObject {
public:
    bool pressed = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The type is tested before the cast, which is valid only for key events. Both kinds are
        // stopped here, but only the KeyPress counts as giving up.
        if ((e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)
            && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            if (e->type() == QEvent::KeyPress)
                pressed = true;
            return true;
        }
        return false;
    }
};

} // namespace

// Waits in two stages: first for the request file to disappear, which shows that the manager took
// it, then for waiting() to turn false. Answered says only that the wait ended, not that the card
// was approved, so callers still look at the status. On the other two results the user has been
// told and the request and marker are gone.
TefRoutines::Waited TefRoutines::waitForManager(const QString& request, const std::function<bool()>& waiting)
{
    GiveUpKey key;
    if (qApp)
        qApp->installEventFilter(&key);
    showAwaiting(true);
    // A negative limit means no limit; the tests below check for that before they compare times.
    const int limit = ui::pacedLimit(kManagerTakesWithinMs);
    QElapsedTimer clock;
    clock.start();
    Waited end = Waited::Answered;
    // With an empty request there is nothing to be taken, as in baneseSale's second wait. The time
    // limit then never applies, and the wait ends by the answer or by Esc.
    bool taken = request.isEmpty();
    while (waiting()) {
        // This look comes before the limit test, so a request found taken on this pass is not
        // reported as not taken. Once it is taken the limit no longer counts, and the cardholder
        // may need as long as it takes.
        if (!taken && !QFile::exists(request)) {
            taken = true;
            showAwaiting(false);
        }
        if (key.pressed) {
            end = Waited::GaveUp;
            break;
        }
        if (!taken && limit >= 0 && clock.elapsed() > limit) {
            end = Waited::NotTaken;
            break;
        }
        ui::waitBetweenLooks(5);
        if (testWaitLimitMs > 0 && clock.elapsed() > testWaitLimitMs) {
            if (qApp)
                qApp->removeEventFilter(&key);
            throw std::runtime_error("TEF wait did not end");
        }
    }
    if (qApp)
        qApp->removeEventFilter(&key);
    if (end == Waited::Answered)
        return end;
    timer_->stop();
    if (panel_)
        panel_->hide();
    // The manager may have taken the request between the last look and this line. It could then
    // still charge the card, so the message that nothing was charged would be untrue, and the case
    // goes on to the undoing below. This must be read before the request is removed.
    const bool takenAtLast = !request.isEmpty() && !QFile::exists(request);
    // A request the manager did not take goes, so that it charges nothing
    // when the manager comes back.
    if (!request.isEmpty())
        QFile::remove(request);
    QFile::remove(markerPath());
    const QString drive = QDir::toNativeSeparators(os::driveRoot());
    if (end == Waited::NotTaken && !takenAtLast) {
        // told_ records that the user has already had a message about this transaction;
        // TransacaoTEF clears it at its start.
        told_ = true;
        message(nick(u", o gerenciador TEF ("_s + managerProgram() + u") não tomou o pedido do cartão da pasta ["_s
                     + QDir::toNativeSeparators(QFileInfo(request).path()) + u"] em "_s
                     + QString::number(kManagerTakesWithinMs / 1000)
                     + u" segundos: nada foi cobrado no cartão. Verifique se ele está rodando com a pasta do drive ["_s
                     + drive + u"] (o simulador: tefsim --root "_s + drive
                     + u"), reinicie-o e faça o pagamento de novo !!!"_s),
                u"Atenção"_s, u"ERRO"_s, 0xFFFF);
        return Waited::NotTaken;
    }
    // Given up (or taken at the last moment): whatever the manager does
    // with the card is undone.
    if (QFile::exists(tefPath(kDialResp)) || exists(kHiperResp) || exists(kTecbanResp))
        LeRespostaTEF();
    // Sent only after an answer already lying in a folder has been read.
    SendTefNonConfirmation();
    // The manager takes its undoing before anything clears its folder.
    const QString undo = tefPath(confirmationGroupOf(campos.EdNomeRede) == Group::Hiper ? kHiperReq
                                 : confirmationGroupOf(campos.EdNomeRede) == Group::Tecban ? kTecbanReq
                                 : confirmationGroupOf(campos.EdNomeRede) == Group::Banese ? u"\\bcard\\req\\pergunta.txt"_s
                                                                                             : kDialReq);
    QElapsedTimer undoing;
    undoing.start();
    // Here the limit ends the wait without an error: the message and the result are the same
    // whether or not the undoing was seen to be taken.
    while (QFile::exists(undo) && (limit < 0 || undoing.elapsed() <= limit)
           && (testWaitLimitMs <= 0 || undoing.elapsed() <= testWaitLimitMs))
        ui::waitBetweenLooks(5);
    told_ = true;
    message(nick(u", a transação do cartão foi desistida com Esc e desfeita no gerenciador: nada foi cobrado no cartão. "_s
                 u"Escolha outra forma de pagamento ou faça o pagamento de novo !!!"_s),
            u"Atenção"_s, u"OK"_s, 0);
    // Also the result for a request taken at the last moment, even though Esc was not pressed.
    return Waited::GaveUp;
}

void TefRoutines::showAwaiting(bool request)
{
    CardPanel& p = panel();
    p.PnTitVendaCartao->setText(u"Venda no Cartão"_s);
    p.setColour(QColor(0, 0, 0x80));
    p.EdNomeRede->setText(campos.EdNomeRede);
    // An amount of zero hides both the figure and its label, so an operation without a value does
    // not show 0,00.
    const double v = shell::ParseFloatText(campos.ValorVenda);
    p.ValorVenda->setText(v != 0 ? shell::FormatNumberText(v, 2) : QString());
    for (QWidget* w : std::initializer_list<QWidget*>{p.MensagemDados, p.LbRede, p.EdNomeRede})
        w->setVisible(!campos.EdNomeRede.trimmed().isEmpty());
    p.LbValorVenda->setVisible(v != 0);
    p.ValorVenda->setVisible(v != 0);
    p.LbTransacao->hide();
    p.EdNumeroTransacao->hide();
    p.MensagemCliente->hide();
    p.MensagemOperador->hide();
    p.Panel45->hide();
    p.Aguardando->setText((request ? u"Aguardando o gerenciador TEF ("_s + managerProgram() + u") tomar o pedido do cartão..."_s
                                   : u"Aguardando a resposta do cartão no gerenciador TEF ("_s + managerProgram() + u")..."_s)
                          + u"\nEsc: desiste da transação"_s);
    p.Aguardando->show();
    // A panel already on the screen is not moved or shown again: when the request is taken, only
    // its text changes.
    if (!p.isVisible()) {
        // Shown over the payment, which keeps the keyboard.
        p.setAttribute(Qt::WA_ShowWithoutActivating);
        showCentred(p);
    }
}

// ------------------------------------------------------------------ transaction

namespace {

bool isChequeForm(const QString& formaPagamento)
{
    const QString form = shell::RemoveAccents(formaPagamento).toLower().trimmed();
    // The test asks whether the form occurs inside the list, so "Chq" and "Cheque-Pré" match once
    // lowered and stripped of accents, and so does a part of a name such as "consulta". An empty
    // text is contained in every string, hence the separate test for it.
    return !form.isEmpty() && u"consulta cheque, cheque, cheque-pre, cheque pre, chq"_s.contains(form);
}

} // namespace

bool TefRoutines::TransacaoTEF(const QString& cupom, QWidget* formaCombo, double valor, const QString& formaPagamento)
{
    // The window the card is paid in takes the keys again once the
    // transaction and its messages are over, also where no window manager
    // gives it back.
    const QPointer<QWidget> front = QApplication::activeWindow();
    // Runs at every return below. It acts only when no window of the program is active, so it does
    // not pull the keyboard from one that has it, and the QPointer covers a window closed in the
    // meantime.
    const auto giveBack = qScopeGuard([front] {
        if (front && front->isVisible() && !QApplication::activeWindow())
            front->activateWindow();
    });
    bool numeric = false;
    // A coupon text that is not a whole number counts as 0 and is written as "000000"; "123"
    // becomes "000123".
    int coupon = cupom.trimmed().toInt(&numeric);
    if (!numeric)
        coupon = 0;
    told_ = false;
    writeError_.clear();
    // A manager not running is told once, here, with what to start.
    if (const QString missing = missingManager(); !missing.isEmpty()) {
        told_ = true;
        message(missing, u"Atenção"_s, u"ERRO"_s, 0xFFFF);
        return false;
    }
    // A copy, since AtivaPnVendaCartao can put the answer's network into campos.EdNomeRede while
    // this transaction is still running.
    const QString rede = campos.EdNomeRede;
    const Group group = groupOf(rede);
    if (group == Group::None)
        return false;
    // Only an answer of this transaction approves it.
    sessao.StatusRetorno.clear();
    if (group == Group::Banese)
        return baneseSale(valor, formaCombo);

    auto setFields = [&] {
        // The amount is at least eight characters wide with a decimal comma: 12.5 becomes "
        // 12,50", with three leading spaces.
        campos.NCupom = QString::number(coupon).rightJustified(6, u'0');
        campos.ValorVenda = QString::asprintf("%8.2f", valor).replace(u'.', u',');
    };
    // Read once, because AtivaPnVendaCartao switches the session's flag off after the answer, and
    // the end of this method still has to know which kind of operation it was.
    const bool admin = sessao.ModoAdministrativo;
    if (group == Group::Dial) {
        // The marker file is what the wait watches, and Timer2Timer removes it when an answer is
        // accepted. Without it the wait would end at once, with the status still empty and so not
        // approved.
        writeMarker();
        setFields();
        drawIdentification();
        if (admin) {
            RequestTefAdministrative();
        } else if (isChequeForm(formaPagamento)) {
            RequestTefCheque();
        } else {
            AtivaPnVendaCartao(u"CRT"_s);
            RequisitaVendaTEF();
        }
        if (!requestSent())
            return false;
        ui::pause(300);
        if (waitForManager(tefPath(kDialReq), [this] { return QFile::exists(markerPath()); }) != Waited::Answered)
            return false;
        if (sessao.ModoAdministrativo)
            AtivaPnVendaCartao(u"ADM"_s);
        // A missing or unreadable status is no approval.
        if (!approvingStatus(sessao.StatusRetorno)) {
            if (sessao.TipoRetorno != u"ADM"_s)
                AtivaPnVendaCartao(u"NCN"_s);
            if (sessao.QuantidadeLinhasComprovante > 0)
                hub_.panels().ShowStatusPanel(campos.msgoperador);
            return false;
        }
        // This group falls back to all the lines of the answer when it brought no separate
        // voucher; the groups handled further down use TEFCupom alone.
        sessao.LinhasComprovante = TEFCupom.isEmpty() ? TEFBuffer : TEFCupom;
        // An administrative operation is not a sale, so it skips acceptApproval and succeeds when
        // there is something to print.
        if (admin)
            return !sessao.LinhasComprovante.isEmpty();
        // The voucher printing takes a counted voucher only; a cheque query
        // charges nothing and may come without one.
        return acceptApproval(valor, rede,
                              isChequeForm(formaPagamento)
                                  || (sessao.QuantidadeLinhasComprovante > 0 && !sessao.LinhasComprovante.isEmpty()));
    }

    // HIPERCARD and TECBAN: an activation request first.
    drawIdentification();
    writeMarker();
    const QString activation = group == Group::Hiper ? u"\\HiperTEF\\req\\intpos.001"_s : u"\\tef_disc\\req\\intpos.001"_s;
    if (group == Group::Hiper)
        ui::pause(1000);
    writeActivation(activation, group == Group::Tecban);
    // The next request clears the folder: the manager takes the activation
    // first. A running manager takes it at its next look; the limit (the
    // manager's time, not the user's pace) only ends the wait for one that
    // is stuck.
    QElapsedTimer taking;
    taking.start();
    while (QFile::exists(tefPath(activation)) && taking.elapsed() < 5000) {
        ui::waitBetweenLooks(5);
    }
    setFields();
    if (group == Group::Tecban)
        drawIdentification();
    if (admin) {
        RequestTefAdministrative();
    } else if (group == Group::Tecban && isChequeForm(formaPagamento)) {
        RequestTefChequeHiperTecban();
    } else {
        AtivaPnVendaCartao(u"CRT"_s);
        RequisitaVendaTEF();
    }
    if (!requestSent())
        return false;
    ui::pause(500);
    // This must name the very file the request was written to, since its disappearance is taken as
    // the sign that the manager took it. Hiper has a separate file for administrative requests;
    // Tecban uses the same one for both.
    const QString request = tefPath(admin ? (group == Group::Hiper ? kHiperLinkReq : kTecbanReq)
                                          : (group == Group::Hiper ? kHiperReq : kTecbanReq));
    if (waitForManager(request, [this] { return QFile::exists(markerPath()); }) != Waited::Answered)
        return false;
    if (sessao.ModoAdministrativo)
        AtivaPnVendaCartao(u"ADM"_s);
    const bool approved = sessao.StatusRetorno.trimmed() == u"0"_s;
    if (!approved) {
        // A refusal is acknowledged all the same.
        if (!admin)
            ConfirmTefHiperTecban();
        if (sessao.TipoRetorno != u"ADM"_s)
            AtivaPnVendaCartao(u"NCN"_s);
        return false;
    }
    sessao.LinhasComprovante = TEFCupom;
    if (admin)
        return !sessao.LinhasComprovante.isEmpty();
    // A cheque query passes without a voucher for Tecban only; an approved sale of these two
    // groups with no voucher lines is undone by acceptApproval.
    return acceptApproval(valor, rede,
                          (group == Group::Tecban && isChequeForm(formaPagamento)) || !sessao.LinhasComprovante.isEmpty());
}

// A request that could not be put in the manager's folder ends the
// transaction, told with the folder.
bool TefRoutines::requestSent()
{
    // Called after each request is written and before its wait, because a request that never
    // reached the folder would look to waitForManager like one already taken.
    if (writeError_.isEmpty())
        return true;
    timer_->stop();
    QFile::remove(markerPath());
    told_ = true;
    message(nick(writeError_), u"Atenção"_s, u"ERRO"_s, 0xFFFF);
    return false;
}

// An approved sale is kept, and confirmed at once where its network wants
// it, only when the till can pay with it: its voucher is one the printing
// takes and the record of cards holds it. Otherwise it is undone here,
// before anything is paid by it, and the operator's message says why.
bool TefRoutines::acceptApproval(double valor, const QString& rede, bool voucher)
{
    // The card is recorded only if it has a voucher, and the result is true only if the recording
    // worked. Confirming comes after that, so a card the record could not hold is not confirmed.
    const bool kept = voucher && keepApprovedCard(valor, rede);
    if (kept) {
        ConfirmTefHiperTecban();
        return true;
    }
    campos.msgoperador = voucher
        ? nick(u", não foi possível gravar o cartão aprovado em ["_s + QDir::toNativeSeparators(pendingCardsPath())
               + u"]: a transação foi desfeita. Verifique o espaço e a permissão da pasta do programa !!!"_s)
        : nick(u", o TEF aprovou a transação sem o comprovante do cartão: ela foi desfeita, Verifique !!!"_s);
    // Kept while its undoing cannot be written: the next payment or start
    // undoes it.
    if (!voucher)
        keepApprovedCard(valor, rede);
    // Follows the attempt to record the card above, so that a record exists before the undoing is
    // tried.
    SendTefNonConfirmation();
    ShowCancelledTransaction(false);
    return false;
}

bool TefRoutines::baneseSale(double valor, QWidget* formaCombo)
{
    const QString local = programFile(u"pergunta.txt"_s);
    const QString status = tefPath(u"\\bcard\\resp\\status.txt"_s);
    const QString answerPath = tefPath(u"\\bcard\\resp\\resposta.txt"_s);
    bool result = false;
    // Each pass sends the sale anew and waits first for the status, then for the answer. The loop
    // ends with an approval, with a failure the user does not want to retry, or with a request
    // that could not be written or a wait that did not end in an answer.
    for (;;) {
        ApagaArquivosTEF();
        sendBanese(baneseSaleRecord(valor));
        hub_.panels().ShowStatusPanel(u"Conectando com o Banese"_s);
        if (!requestSent() || waitForManager(tefPath(u"\\bcard\\req\\pergunta.txt"_s),
                                             [&] { return !QFile::exists(status); }) != Waited::Answered)
            break;
        const QString first = os::readFirstLine(status).value_or(QString());
        // Removed before its content is judged: a status left behind could end the next pass's
        // wait before the manager had replied.
        QFile::remove(status);
        if (first.trimmed() != u"00"_s)
            continue;  // the next pass sends the request again
        // The request was already taken in the first wait, so the empty path leaves out the limit
        // for taking it.
        if (waitForManager({}, [&] { return !QFile::exists(answerPath); }) != Waited::Answered)
            break;
        if (panel_)
            panel_->hide();
        hub_.panels().ShowStatusPanel(QString());
        const QString answer = os::readFirstLine(answerPath).value_or(QString());
        bool again = false;
        // The code sits in the 19th and 20th characters. A missing answer, or one shorter than
        // that, cannot equal "00" and goes to the question about trying again.
        if (answer.mid(18, 2) == u"00"_s) {
            // The voucher is stored from the line already read before the answer file is deleted
            // and the sale confirmed.
            storeBaneseVoucher(answer);
            QFile::remove(answerPath);
            ConfirmaTEF();
            result = true;
        } else if (ui::ShowMessageBox(nick(u", Não consegui receber dados do Banese deseja Tentar outra Vez ?"_s),
                                      u"Responda-me"_s, u"?"_s) == u"SIM"_s) {
            again = true;
        } else if (formaCombo) {
            formaCombo->setFocus();
        }
        // QFile::copy does not overwrite an existing file, so the old status has to go first.
        QFile::remove(status);
        QFile::copy(local, status);
        if (!again)
            break;
    }
    hub_.panels().ShowStatusPanel(QString());
    return result;
}

// One look for the answer at each tick. Accepting one removes the marker, and that is what
// releases the loops in waitForManager and EfetuarNaoConfirmacaoTEF; they do not look for the
// answer files themselves.
void TefRoutines::Timer2Timer()
{
    if (panel_)
        panel_->update();
    const QString rede = campos.EdNomeRede;
    const Group group = groupOf(rede);
    bool present;
    if (group == Group::Hiper)
        present = exists(kHiperResp) || exists(kHiperLinkResp);
    else if (group == Group::Tecban)
        present = exists(kTecbanResp) || exists(kTecbanResp2);
    else
        present = exists(kDialResp);
    // The timer is left running, so the next tick looks again.
    if (!present)
        return;
    // Stopped before the reading, so that no further tick starts on the same answer while a
    // message is open.
    timer_->stop();
    LeRespostaTEF();
    // An answer to another request is not accepted: if 42 was sent and 41 comes back, the marker
    // stays and the polling starts again. Recovery and administrative operations are not compared.
    // For two of the networks the foreign file is also removed, so that it is not found again at
    // the next tick.
    if (!sessao.ModoRecuperacao && !sessao.ModoAdministrativo &&
        shell::ParseIntegerText(sessao.IdentificacaoRetorno) != shell::ParseIntegerText(sessao.IdentificacaoTef)) {
        if (group == Group::Dial && (campos.EdNomeRede == u"AMEX"_s || campos.EdNomeRede == u"VISANET"_s))
            QFile::remove(tefPath(kDialResp));
        startTimer();
        return;
    }
    acceptedLines_ = TEFBuffer;
    if (group == Group::Hiper || group == Group::Tecban) {
        const QString status = sessao.StatusRetorno.trimmed();
        // Only the waiting ends here. The status stays as it was read, so TransacaoTEF finds
        // something other than "0" and takes its refusal path.
        if (status == u"25"_s || status == u"55"_s) {
            // Not completed: the waiting transaction ends, refused.
            message(campos.msgoperador.trimmed().isEmpty()
                        ? nick(u", não foi concluída a Transação, Verifique !!!"_s)
                        : campos.msgoperador,
                    u"Atenção"_s, u"OK"_s, 255);
            QFile::remove(tefPath(kDialReq));
            // The answer's lines are put aside and restored after the files are cleared, so that
            // they remain available to whoever looks at them afterwards.
            const QStringList kept = TEFBuffer;
            ApagaArquivosTEF();
            TEFBuffer = kept;
            QFile::remove(markerPath());
            return;
        }
    }
    QFile::remove(markerPath());
    // An administrative answer is left for TransacaoTEF to show, because AtivaPnVendaCartao would
    // switch the mode off here, before that method had tested it.
    if (!sessao.ModoAdministrativo)
        AtivaPnVendaCartao(QString());
    if (panel_) {
        panel_->update();
        panel_->ButOK->setFocus();
    }
}

// ------------------------------------------------------------------ the card panel

void TefRoutines::AtivaPnVendaCartao(const QString& tipo)
{
    // Every call starts from a hidden, emptied layout. The type chooses title, colour and which
    // rows show, then the held fields are copied into the widgets. The panel itself appears only
    // for "NCN" or when there is an operator message, so "CRT" without a message prepares it and
    // leaves it hidden.
    CardPanel& p = panel();
    if (campos.EdNomeRede.isEmpty())
        campos.EdNomeRede = sessao.RedeRetorno;
    for (QWidget* w : std::initializer_list<QWidget*>{p.MensagemDados, p.MensagemOperador, p.LbValorVenda, p.ValorVenda,
                                                      p.LbRede, p.EdNomeRede, p.LbTransacao, p.EdNumeroTransacao,
                                                      p.MensagemCliente, p.Aguardando})
        w->hide();
    p.hide();
    p.Panel45->show();
    // Undoes the attribute set by showAwaiting: a result shown from here is meant to take the
    // keyboard, so that OK can be pressed.
    p.setAttribute(Qt::WA_ShowWithoutActivating, false);
    // Leaving administrative mode empties the sale's fields, so the "ADM" branch below fills them
    // from the answer and not from the earlier request. The flag goes off here, so this happens
    // once per operation.
    if (sessao.ModoAdministrativo) {
        timer_->stop();
        // The condition does the work itself: it tries to remove the file at each look, and the
        // wait goes on only while the file exists and cannot be removed.
        waitWhile([] { return QFile::exists(tefPath(u"\\tef_dial\\req\\intpos.001"_s)) &&
                              !QFile::remove(tefPath(u"\\tef_dial\\req\\intpos.001"_s)); });
        QFile::remove(markerPath());
        campos.NCupom.clear();
        campos.EdNumeroTransacao.clear();
        campos.ValorVenda.clear();
        sessao.ModoAdministrativo = false;
    }
    auto amount = [this] { return shell::ParseFloatText(campos.ValorVenda); };
    bool show = false;
    if (tipo == u"CRT"_s) {
        p.PnTitVendaCartao->setText(u"Venda no Cartão"_s);
        p.setColour(QColor(0, 0, 0x80));
    } else if (tipo == u"NCN"_s) {
        show = true;
        p.PnTitVendaCartao->setText(u"Transação Cancelada"_s);
        p.setColour(QColor(0xFF, 0, 0));
        if (campos.EdNomeRede.isEmpty())
            campos.EdNomeRede = sessao.RedeRetorno;
        campos.NCupom.clear();
        campos.EdNumeroTransacao.clear();
        campos.ValorVenda.clear();
        // Only a recovery fills the fields just cleared, from the answer read earlier, with
        // Campo025 standing in for an empty NSU. An ordinary refusal shows no number or amount.
        if (sessao.ModoRecuperacao) {
            campos.msgoperador = u"Última transação TEF foi cancelada."_s;
            p.MensagemOperador->show();
            campos.EdNumeroTransacao = sessao.NsuRetorno.isEmpty() ? sessao.Campo025 : sessao.NsuRetorno;
            if (campos.ValorVenda.isEmpty())
                campos.ValorVenda = sessao.ValorRetorno;
        }
        const bool value = amount() != 0;
        p.LbValorVenda->setVisible(value);
        p.ValorVenda->setVisible(value);
        // The transaction number shows only together with an amount; a number alone stays hidden.
        const bool number = !campos.EdNumeroTransacao.trimmed().isEmpty() && value;
        p.LbTransacao->setVisible(number);
        p.EdNumeroTransacao->setVisible(number);
        const bool network = !campos.EdNomeRede.trimmed().isEmpty();
        p.LbRede->setVisible(network);
        p.EdNomeRede->setVisible(network);
        p.MensagemDados->setVisible(network);
    } else if (tipo == u"ADM"_s) {
        p.PnTitVendaCartao->setText(u"Operação Administrativa"_s);
        p.setColour(QColor(0, 0, 0xFF));
        campos.EdNomeRede = sessao.RedeRetorno;
        if (campos.EdNumeroTransacao.trimmed().isEmpty())
            campos.EdNumeroTransacao = sessao.NsuRetorno;
        if (campos.EdNumeroTransacao.trimmed().isEmpty())
            campos.EdNumeroTransacao = sessao.Campo025;
        if (campos.ValorVenda.trimmed().isEmpty())
            campos.ValorVenda = sessao.ValorRetorno;
        const bool network = !campos.EdNomeRede.trimmed().isEmpty();
        const bool value = !campos.ValorVenda.trimmed().isEmpty();
        p.LbRede->setVisible(network);
        p.EdNomeRede->setVisible(network);
        p.LbValorVenda->setVisible(value);
        p.ValorVenda->setVisible(value);
        const bool number = value && !campos.EdNumeroTransacao.trimmed().isEmpty();
        p.LbTransacao->setVisible(number);
        p.EdNumeroTransacao->setVisible(number);
        p.MensagemDados->setVisible(network);
    } else {
        // Reached with an empty type, as Timer2Timer calls it: title and colour stay as the
        // previous call left them.
        const bool network = !campos.EdNomeRede.trimmed().isEmpty();
        p.LbRede->setVisible(network);
        p.EdNomeRede->setVisible(network);
        p.MensagemDados->setVisible(network);
    }
    p.NCupom->setText(campos.NCupom);
    p.EdNomeRede->setText(campos.EdNomeRede);
    p.EdNumeroTransacao->setText(campos.EdNumeroTransacao);
    const double v = amount();
    // An amount that reads as zero is shown as the text held, which may be empty, instead of being
    // formatted.
    p.ValorVenda->setText(v != 0 ? shell::FormatNumberText(v, 2) : campos.ValorVenda);
    p.msgcliente->setPlainText(campos.msgcliente);
    p.msgoperador->setPlainText(campos.msgoperador);
    p.MensagemCliente->setVisible(!campos.msgcliente.trimmed().isEmpty());
    if (!campos.msgoperador.trimmed().isEmpty()) {
        p.MensagemOperador->show();
        show = true;
    }
    if (!show)
        return;
    showCentred(p);
    p.ButOK->setFocus();
}

// Closing the panel also ends recovery and administrative mode, so the next transaction starts as
// an ordinary sale.
void TefRoutines::ButOKClick()
{
    if (panel_)
        panel_->hide();
    sessao.ModoRecuperacao = false;
    sessao.ModoAdministrativo = false;
}

// Empties the held values only; the widgets keep their old text until AtivaPnVendaCartao or
// showAwaiting fills them again.
void TefRoutines::ClearTefPanel()
{
    campos.msgoperador.clear();
    campos.msgcliente.clear();
    campos.EdNumeroTransacao.clear();
    campos.NCupom.clear();
    campos.ValorVenda.clear();
    campos.EdNomeRede.clear();
}

// With amountAsHeld the amount is printed exactly as stored, leading spaces included; otherwise it
// is read as a number and written again with two decimals. Network and NSU come from the last
// answer read, so that must still be in the session.
void TefRoutines::ShowCancelledTransaction(bool amountAsHeld)
{
    QString text = u"Cancelada a transação:\r\n\r\nRede:"_s + sessao.RedeRetorno + u"\r\n"_s;
    if (!sessao.NsuRetorno.isEmpty())
        text += u"NSU:"_s + sessao.NsuRetorno + u"\r\n"_s;
    if (!campos.ValorVenda.isEmpty())
        text += u"Valor:"_s
                + (amountAsHeld ? campos.ValorVenda : shell::FormatNumberText(shell::ParseFloatText(campos.ValorVenda), 2))
                + u"\r\n"_s;
    for (int i = 0; i < 5; ++i)
        text += QString(16, u' ') + u"\r\n"_s;
    message(text, u"Atenção!"_s, u"ERRO"_s, 0xFFFF);
}

// ------------------------------------------------------------------ recovery

void TefRoutines::EfetuarNaoConfirmacaoTEF()
{
    // Undoes the last transaction: it waits for its answer, shows the cancellation, reads the
    // answer and sends the non-confirmation. Without a running manager it stops here, before any
    // file is written.
    if (!GerenciadorTEFAtivo())
        return;
    tef::CloseLinkedVoucherIfFlagged(hub_, u"S"_s);
    // The marker is written before the timer starts, so that the first tick which accepts an
    // answer finds it there to remove.
    writeMarker();
    startTimer();
    ui::pause(300);
    // With intpos.999 in the program's folder the wait is skipped. Otherwise the loop ends when
    // Timer2Timer accepts an answer and removes the marker.
    if (!QFile::exists(programFile(u"intpos.999"_s)))
        waitWhile([this] { return QFile::exists(markerPath()); });
    timer_->stop();
    QFile::remove(markerPath());
    ui::pause(300);
    AtivaPnVendaCartao(u"NCN"_s);
    LeRespostaTEF();
    // The "NCN" panel call has just emptied this field, so unless the reading filled it again the
    // coupon number comes from the answer, ready for the non-confirmation.
    if (campos.NCupom.trimmed().isEmpty())
        campos.NCupom = sessao.DocumentoRetorno;
    drawIdentification();
    SendTefNonConfirmation();
    // Switched off last, since the panel and the answer check in Timer2Timer behave differently
    // while it is on.
    sessao.ModoRecuperacao = false;
}

bool TefRoutines::RecuperaTransacaoTEF(TefRecovery* recovery)
{
    // With no network chosen in this run, the one held by the current fiscal session is used, if
    // there is a session.
    if (campos.EdNomeRede.isEmpty())
        if (fiscal::FiscalSession* s = fiscal::currentSession())
            campos.EdNomeRede = s->state.EdNomeRede;
    // Nothing of an earlier answer of the run is taken for the one left
    // behind.
    sessao.DocumentoRetorno.clear();
    sessao.ValorRetorno.clear();
    sessao.NsuRetorno.clear();
    sessao.ModoRecuperacao = false;
    sessao.ModoAdministrativo = false;
    // An answer left in a manager's folder joins the kept cards; each card
    // is then confirmed or undone, the manager's files kept until it is.
    adoptLeftAnswer();
    // Kept cards decide the result by themselves; the manager check below is reached only when
    // there are none.
    if (!pendingCards().isEmpty())
        return settlePendingCards(recovery, true);
    const QString rede = campos.EdNomeRede;
    // These two networks pass without a look at the manager. For the others a missing manager
    // brings a message and a pause of some seconds, and the result is false.
    if (rede == u"AMEX"_s || rede == u"VISANET"_s)
        return true;
    return GerenciadorTEFAtivo();
}

} // namespace tef::internal
