/*
 * Keeps a small window listing the users with coloured presence dots, refreshed by a polling
 * thread over the network database. A showing, a click on the photo or the TempoMensagem timer
 * leads to startPass, which readies the separate connection and starts a TSinalo; its result comes
 * back to apply and then to passEnded, which rearms the timer. pass_ is set for as long as a pass
 * runs and bars a second one. When the result names a sender, that user's node changes its dot
 * and, unless a window with that caption is already open, the hub's pop-up timer starts. The
 * window also minimises itself while counter windows are open, and closes only after
 * closeByProgram has set closing_.
 */
#include "comms/sinalousuario.h"
#include "comms/messenger/slide.h"
#include "comms/messenger/megafone.h"
#include "comms/messenger/sinalo.h"
#include "comms/messenger/sinalodialogo.h"
#include "comms/activities/atendimento.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/menu/screens.h"
#include "shell/routines/text.h"
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace comms::internal {

// Points to the last list constructed; the destructor clears it only if it still points to the
// list being destroyed.
TSinaloUsuario* SinaloUsuario = nullptr;

namespace {

// The presence pictures: a dot in the colour of the state.
QIcon presencePicture(int icon)
{
    QPixmap p(16, 16);
    // A new pixmap has undefined contents, so without this fill stray pixels could show around the
    // dot.
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    // Any value other than the three tested gives the grey dot.
    const QColor colour = icon == presenceIcon::Present         ? QColor(0, 160, 0)
                          : icon == presenceIcon::PresentFemale ? QColor(220, 60, 160)
                          : icon == presenceIcon::Message       ? QColor(255, 140, 0)
                                                                : QColor(160, 160, 160);
    painter.setBrush(colour);
    painter.setPen(colour.darker());
    // The circle spans 2 to 14 of the 16 pixels, which leaves room for the smoothed outline on
    // each side.
    painter.drawEllipse(2, 2, 12, 12);
    return QIcon(p);
}

} // namespace

namespace {

// The counters' windows, by their object names (the sale counter and the
// rental counter).
bool isCounter(const QObject* o)
{
    // The cast gives null for objects that are not widgets, and isWindow() rules out a child
    // widget that happens to bear one of the two names.
    const auto* w = qobject_cast<const QWidget*>(o);
    return w && w->isWindow() && (w->objectName() == QLatin1String("Balcao") || w->objectName() == QLatin1String("CnBalcao"));
}

// Tells the list when a counter window shows and when it goes.
class CounterWatch : public QObject {
public:
    CounterWatch(std::function<void(QObject*)> shown, std::function<void(QObject*)> gone, QObject* parent)
        : QObject(parent), shown_(std::move(shown)), gone_(std::move(gone))
    {
        // Installed on the application, the filter sees the events of every object of the GUI
        // thread, so counters created later need no registration.
        qApp->installEventFilter(this);
    }
    ~CounterWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The event type is tested first because this runs for every event of the program, and the
        // cast and name comparisons cost more.
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && isCounter(watched)) {
            // Qt also sends Hide when the user minimises a window and Show when he restores it, so
            // a minimised counter counts as gone and a restored one as shown again.
            if (event->type() == QEvent::Show && !static_cast<QWidget*>(watched)->isMinimized())
                shown_(watched);
            else if (event->type() != QEvent::Show)
                gone_(watched);
        }
        // The watcher only observes: returning true would keep the event from its window.
        return false;
    }

private:
    std::function<void(QObject*)> shown_, gone_;
};

} // namespace

// Builds the widgets and connects the timers without calling start on either: polling begins with
// the first showing, and the search for another user with waitForAnotherUser.
TSinaloUsuario::TSinaloUsuario(shell::HubContext& hub, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint), hub_(hub)
{
    setObjectName(QStringLiteral("SinaloUsuario"));
    setWindowTitle(QStringLiteral("Sinalo"));
    SinaloUsuario = this;
    counterWatch_ = new CounterWatch([this](QObject* c) { ui::runGuarded([&] { counterShown(c); }); },
                                     [this](QObject* c) { ui::runGuarded([&] { counterGone(c); }); }, this);

    // The poll's own connection to the network database, used by one pass
    // at a time and by nothing else.
    connection_ = std::make_unique<db::Connection>(QStringLiteral("ConexaoSinalo"));

    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("PnBotoes"));
    auto makeButton = [strip](const QString& name, const QString& text, const QString& hint) {
        auto* b = new QToolButton(strip);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        return b;
    };
    BtDurediv = makeButton(QStringLiteral("BtDurediv"), QStringLiteral("Atv"), QStringLiteral("Comunicação Interna"));
    ImTimer = makeButton(QStringLiteral("ImTimer"), QStringLiteral("..."), QStringLiteral("Criar Atedimento Rápido"));
    ImMegafone = makeButton(QStringLiteral("ImMegafone"), QStringLiteral("!"), QStringLiteral("Criar Atedimento Rápido"));
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(0, 0, 0, 0);
    stripRow->setSpacing(1);
    stripRow->addWidget(BtDurediv);
    stripRow->addWidget(ImMegafone);
    stripRow->addWidget(ImTimer);
    stripRow->addStretch();

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(96, 96);
    Image1->setScaledContents(true);
    // A QLabel has no clicked signal, so a click on the photo is caught in eventFilter.
    Image1->installEventFilter(this);
    LbNome = new QLabel(this);
    LbNome->setObjectName(QStringLiteral("LbNome"));
    LbNome->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    LbNome->setFixedWidth(20);
    // Without this the label would not paint the background colour that buildHeader puts in its
    // palette.
    LbNome->setAutoFillBackground(true);

    Tree = new QTreeWidget(this);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setHeaderHidden(true);
    Tree->setRootIsDecorated(false);
    Tree->setIndentation(4);

    auto* photoRow = new QHBoxLayout;
    photoRow->setContentsMargins(0, 0, 0, 0);
    photoRow->setSpacing(2);
    photoRow->addWidget(Image1);
    photoRow->addWidget(LbNome);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    column->addWidget(strip);
    column->addLayout(photoRow);
    column->addWidget(Tree, 1);
    // Photo 96, spacing 2, name 20 and margins 2 + 2 make 122, so the row just fits; a wider photo
    // or name needs a new width here.
    setFixedWidth(123);

    TempoMensagem = new QTimer(this);
    TempoMensagem->setObjectName(QStringLiteral("TempoMensagem"));
    hub_.clock().setPacedInterval(TempoMensagem, 15000);
    connect(TempoMensagem, &QTimer::timeout, this, ui::guarded([this] { startPass(); }));
    EsperaUsuario = new QTimer(this);
    EsperaUsuario->setObjectName(QStringLiteral("EsperaUsuario"));
    hub_.clock().setPacedInterval(EsperaUsuario, 15000);
    // Runs at each tick until the list is visible or another user with a dataatividade is found. A
    // failed query or a count of 0 returns with the timer still running, so the next tick tries
    // again; show() leads through showEvent to the first pass.
    connect(EsperaUsuario, &QTimer::timeout, this, ui::guarded([this] {
                if (isVisible()) {
                    EsperaUsuario->stop();
                    return;
                }
                const QString nickname = shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario);
                db::Query others(&hub_.ZivaraRede);
                if (!others.open(QStringLiteral("select count(*) from usuario where usuario<>") + db::quote(nickname)
                                 + QStringLiteral(" and dataatividade is not null"))
                    || others.isEmpty() || others.field(0).asInteger() == 0)
                    return;
                EsperaUsuario->stop();
                show();
            }));
    connect(Tree, &QTreeWidget::itemDoubleClicked, this, ui::guarded([this](QTreeWidgetItem* item, int) { TreeDblClick(item); }));
    connect(BtDurediv, &QToolButton::clicked, this, ui::guarded([this] { BtDuredivClick(); }));
    connect(ImMegafone, &QToolButton::clicked, this, ui::guarded([this] { ImMegafoneClick(); }));
    connect(ImTimer, &QToolButton::clicked, this, ui::guarded([this] { ImMegafoneClick(); }));
}


// Records each counter once, however many Show events it sends. The flag is set only when the list
// was really up, so a list the user minimised himself is not restored later.
void TSinaloUsuario::counterShown(QObject* counter)
{
    if (countersOpen_.contains(counter))
        return;
    countersOpen_ << counter;
    if (isVisible() && !isMinimized()) {
        minimisedForCounter_ = true;
        showMinimized();
    }
}

// Only the last counter brings the list back: with two open, the first to go leaves one in
// countersOpen_ and returns here. If the user has restored the list meanwhile, just the flag is
// dropped.
void TSinaloUsuario::counterGone(QObject* counter)
{
    if (!countersOpen_.removeOne(counter) || !countersOpen_.isEmpty())
        return;
    if (minimisedForCounter_ && isMinimized())
        showNormal();
    minimisedForCounter_ = false;
}

TSinaloUsuario::~TSinaloUsuario()
{
    // A pass under way ends before its connection goes.
    if (pass_)
        pass_->wait();
    if (SinaloUsuario == this)
        SinaloUsuario = nullptr;
}

// A null item or one without stored data gives 0.
int TSinaloUsuario::iconOf(const QTreeWidgetItem* item) { return item ? item->data(0, Qt::UserRole).toInt() : 0; }

// Runs at every real showing, so the photo and name follow the nickname then in the settings. The
// plain blue square stands in when there is no nickname, the query fails or finds no row, or the
// bytes are no readable picture.
void TSinaloUsuario::buildHeader()
{
    const QString nickname = shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario);
    Image1->setToolTip(QStringLiteral("Dimensões Largura=") + QString::number(Image1->width()) + QStringLiteral(" Altura=")
                       + QString::number(Image1->height()));
    QPixmap photo;
    if (!nickname.isEmpty()) {
        db::Query q(&hub_.ZivaraRede);
        if (q.open(QStringLiteral("select foto from senhagr where apelido=") + db::quote(nickname)) && !q.isEmpty())
            photo.loadFromData(q.field(0).asBytes());
    }
    if (photo.isNull()) {
        photo = QPixmap(96, 96);
        photo.fill(QColor(0, 64, 160));
    }
    Image1->setPixmap(photo);
    const QString name = shell::CapitalizeWords(nickname).trimmed();
    LbNome->setText(verticalText(name.isEmpty() ? QStringLiteral("Free") : name));
    QPalette pal = LbNome->palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 160));
    pal.setColor(QPalette::WindowText, Qt::white);
    LbNome->setPalette(pal);
}

void TSinaloUsuario::placeWindow()
{
    const QRect area = screenArea();
    const int top = 90;  // below the main menu's bars
    // An area 1040 high gives 1040 - 90 - 60 = 890; the floor of 200 keeps the list usable on a
    // very low screen.
    resize(width(), std::max(200, area.height() - top - 60));
    // QRect::right() is the last pixel inside the area, hence the + 1: with right() at 1919 and a
    // frame 125 wide the window starts at 1795 and ends exactly on 1919.
    move(area.right() - frameGeometry().width() + 1, area.top() + top);
}

void TSinaloUsuario::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Coming back from the task bar is no new showing.
    if (event->spontaneous())
        return;
    // An earlier closeByProgram leaves this true. It must be false before the pass starts, or
    // passEnded would not rearm the timer and closeEvent would let the user close the list.
    closing_ = false;
    buildHeader();
    placeWindow();
    startPass();
}

void TSinaloUsuario::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Activating the window restarts the countdown from its full interval. During a pass the timer
    // must stay stopped, as startPass left it; passEnded starts it again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !pass_)
        TempoMensagem->start();
}

bool TSinaloUsuario::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease)
        ui::runGuarded([this] { startPass(); });
    return QWidget::eventFilter(watched, event);
}

void TSinaloUsuario::startPass()
{
    if (pass_)
        return;
    // No second pass while one runs.
    TempoMensagem->stop();
    ImTimer->setText(QStringLiteral("↻"));
    const db::Connection& net = hub_.ZivaraRede;
    // The settings are touched only here, when no pass is running, so the thread never sees them
    // change. A connection that is up and points to the same host, port and database is kept for
    // the next pass.
    if (!connection_->connected() || connection_->database != net.database || connection_->port != net.port
        || connection_->host != net.host) {
        connection_->disconnect();
        connection_->host = net.host;
        connection_->port = net.port;
        connection_->database = net.database;
        connection_->user = net.user;
        connection_->password = net.password;
    }
    const QDateTime now = QDateTime::fromString(shell::cfg::get(hub_.settings, shell::cfg::DataHoraDisplay),
                                                QStringLiteral("dd/MM/yyyy HH:mm"));
    const QString nickname = shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario);
    // The callback must run on the GUI thread, since it changes widgets and waits for the pass.
    // passEnded stands outside the guarded call because pass_ has to be cleared whatever becomes
    // of apply; otherwise startPass would return at once from then on.
    pass_ = new TSinalo(*connection_, now.isValid() ? now : QDateTime::currentDateTime(), nickname, this,
                        [this](const PollResult& r) {
                            ui::runGuarded([&] { apply(r); });
                            passEnded();
                        });
    // The thread object deletes itself after it finishes, so passEnded only drops the pointer and
    // must not delete it.
    connect(pass_, &QThread::finished, pass_, &QObject::deleteLater);
    // The lowest priority that still gets its turn: on this system the idle
    // class runs a thread only while no other wants the processor, so on a
    // busy workstation a pass (and the list's end of it, which waits for the
    // thread) would hang on whatever else runs.
    pass_->start(QThread::LowestPriority);
}

// The result can arrive before the thread has quite ended; the wait makes sure that the connection
// is free for the next pass. The signal goes out last, when passRunning() is already false.
void TSinaloUsuario::passEnded()
{
    if (pass_)
        pass_->wait();
    pass_ = nullptr;
    ImTimer->setText(QStringLiteral("..."));
    if (!closing_)
        TempoMensagem->start();
    emit passApplied();
}

void TSinaloUsuario::apply(const PollResult& result)
{
    // The nodes are rebuilt at every pass, so no pointer to an item may be kept from one pass to
    // the next.
    Tree->clear();
    for (const PollUser& u : result.users) {
        auto* item = new QTreeWidgetItem(Tree, {shell::CapitalizeWords(u.usuario)});
        item->setData(0, Qt::UserRole, u.icon);
        item->setIcon(0, presencePicture(u.icon));
    }
    if (result.sender.isEmpty())
        return;
    // The nodes carry capitalised names, so the sender goes through the same function before the
    // comparison. A sender who is not in the list changes nothing.
    const QString sender = shell::CapitalizeWords(result.sender);
    for (int i = 0; i < Tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = Tree->topLevelItem(i);
        if (item->text(0) != sender)
            continue;
        item->setData(0, Qt::UserRole, presenceIcon::Message);
        item->setIcon(0, presencePicture(presenceIcon::Message));
        // An open chat with the sender shows it; otherwise the pop-up follows.
        if (shell::ActivateFormByCaption(sender, Qt::WindowNoState, false))
            continue;
        // The name and the row number are stored before the timer starts, ready for whatever
        // answers its tick; for the third node the tag is 2.
        shell::cfg::set(hub_.settings, shell::cfg::UsuarioMensagemSinalo, sender);
        hub_.clock().TimerSinaloTag = i;
        hub_.clock().TimerSinalo->start();
    }
}

void TSinaloUsuario::TreeDblClick(QTreeWidgetItem* item)
{
    if (item)
        openChat(hub_, item->text(0));
}

void TSinaloUsuario::BtDuredivClick()
{
    bool created = false;
    TAtendimento* reg = shell::Screens::openSingle<TAtendimento>([this] { return new TAtendimento(hub_); },
                                                                 [](TAtendimento&) { return true; }, &created);
    if (!reg)
        return;
    // A register that was already open is only brought forward, with its filters as the user left
    // them. A new one gets the user's nickname and the open activities as filters before
    // MostraTela.
    if (!created) {
        reg->showMaximized();
        reg->activateWindow();
        return;
    }
    if (auto* follow = reg->findChild<QComboBox*>(QStringLiteral("FtAcompanhamento")))
        follow->setCurrentText(shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario));
    if (auto* open = reg->findChild<QRadioButton*>(QStringLiteral("NaoConcluido")))
        open->setChecked(true);
    reg->MostraTela();
}

void TSinaloUsuario::ImMegafoneClick()
{
    // exec() runs its own event loop, so the poll goes on behind the open dialog.
    TZivaraMegafone quick(hub_, this);
    quick.exec();
}

void TSinaloUsuario::waitForAnotherUser() { EsperaUsuario->start(); }

// closing_ must be set before close(), which calls closeEvent at once and would be refused there.
// The waiting timer is stopped so that it cannot show the list again.
void TSinaloUsuario::closeByProgram()
{
    EsperaUsuario->stop();
    closing_ = true;
    close();
}

void TSinaloUsuario::closeEvent(QCloseEvent* event)
{
    // The user cannot close the list; only the login does.
    if (!closing_) {
        event->ignore();
        return;
    }
    // A pass still under way ends normally; passEnded then finds closing_ set and leaves the timer
    // stopped.
    TempoMensagem->stop();
    // The chats go with the list, whatever the list holds now (a pass that
    // could not read the users leaves it empty).
    closeChats();
    QWidget::closeEvent(event);
}

} // namespace comms::internal
