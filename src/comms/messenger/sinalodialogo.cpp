/*
 * Runs a one-to-one chat window over a database table instead of a network link. Sending inserts a
 * row in conversa addressed to the partner; a timer started by showEvent reads the partner's
 * unread rows, shows them through addEntry and moves them to conversahst. The set shownRows_ ties
 * successive reads together, so a row whose move failed is tried again without appearing twice,
 * and lastSender_ decides whether a reply is written at all. The distribution panel sends the same
 * typed text to several users through the same writeMessage. openChat and closeChats find the
 * windows among the application's top-level widgets, so no list of open chats is kept here.
 */
#include "comms/messenger/sinalodialogo.h"
#include "comms/messenger/slide.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/components/registerframe.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QMimeData>
#include <QPushButton>
#include <QStringDecoder>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <utility>

namespace comms::internal {

namespace {

// The fill must be switched on, since a label does not otherwise paint its Window colour and the
// white letters would stand on the dialog's own background. The text comes later, from fillPhotos.
QLabel* nameStrip(QWidget* parent, const QString& objectName)
{
    auto* l = new QLabel(parent);
    l->setObjectName(objectName);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setFixedWidth(16);
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 160));
    pal.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(pal);
    return l;
}

// The result is never a null pixmap: a failed query, a user without a row and bytes that are no
// readable image all end in the plain blue square.
QPixmap photoOf(shell::HubContext& hub, const QString& nickname)
{
    QPixmap photo;
    db::Query q(&hub.ZivaraRede);
    if (q.open(QStringLiteral("select foto from senhagr where apelido=") + db::quote(nickname)) && !q.isEmpty())
        photo.loadFromData(q.field(0).asBytes());
    if (photo.isNull()) {
        photo = QPixmap(80, 80);
        photo.fill(QColor(0, 64, 160));
    }
    return photo;
}

// The moment comes from the DataHoraDisplay setting, not from the machine's clock. The sent and
// the received stamp both pass through here, so the two are comparable.
QString workingMomentSql(shell::HubContext& hub) { return shell::FormatSqlDateTime(shell::cfg::get(hub.settings, shell::cfg::DataHoraDisplay)); }

// The moment of an entry, own or received alike: "dd/mm/yyyy hh:mm".
QString chatMoment(const QDateTime& moment)
{
    // An entry without a valid moment is still shown, with nothing between "Escreve em" and the
    // closing bracket.
    if (!moment.isValid())
        return QString();
    return shell::FormatDateText(moment.date()) + QLatin1Char(' ') + moment.time().toString(QStringLiteral("hh:mm"));
}

// A message is read only up to what the window shows: its first bytes (a
// character takes at most four), never the whole row, however long the
// row another program wrote.
constexpr int messageBytesRead = 4 * TSinaloDialogo::messageBound;

// The text of a message read so far, cut at the bound: a character split
// by the end of the bytes read is left out.
QString boundedText(const QByteArray& bytes, qint64 storedBytes, bool& cut)
{
    // Stateless means that nothing is held back for a next call: a sequence broken off at the end
    // shows up in this text at once, where the test below can find it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (storedBytes > bytes.size()) {
        // A character split at the end of what was read decodes as one
        // replacement mark at the end.
        if (text.endsWith(QChar::ReplacementCharacter))
            text.chop(1);
    }
    // This must be worked out before the text is truncated, or the second half could never be
    // true. With a bound of 4,000, a plain ASCII message of 4,100 characters is read whole, so the
    // byte test is false and only the length test reports the cut.
    cut = storedBytes > bytes.size() || text.size() > TSinaloDialogo::messageBound;
    if (text.size() > TSinaloDialogo::messageBound)
        text.truncate(TSinaloDialogo::messageBound);
    return text;
}

// The typing field takes a paste only up to the room the bound leaves, so
// that a long paste is never laid out whole; what was left out is told by
// the window (the text changes and is found at the bound).
class BoundedTyping : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    // May be left empty; it is tested before each call. The dialog's constructor points it at
    // tellCut.
    std::function<void()> cutTold;

protected:
    // Content without text goes to the base class untouched; text is cut before it is inserted,
    // not afterwards, so the document never holds the excess.
    void insertFromMimeData(const QMimeData* source) override
    {
        if (!source->hasText())
            return QPlainTextEdit::insertFromMimeData(source);
        const QTextCursor cursor = textCursor();
        // A selection counts as free room because the paste replaces it. With a bound of 4,000,
        // 3,990 characters typed and 5 of them selected, the room is 4000 - 3990 + 5 = 15, so a
        // paste of 20 characters gives its first 15. The 1 taken off is the closing paragraph
        // mark.
        const int room = TSinaloDialogo::messageBound - (document()->characterCount() - 1)
                         + (cursor.selectionEnd() - cursor.selectionStart());
        const QString text = source->text();
        insertPlainText(text.left(std::max(0, room)));
        // The shortened paste fits the bound, so keepTypingWithinBound finds nothing to remove and
        // stays silent; the user learns of the loss only through this call.
        if (text.size() > room && cutTold)
            cutTold();
    }
};

} // namespace

// Builds the widgets, timers and connections but starts no timer and reads no message: that waits
// for showEvent. The tables must exist before then, as the first read follows the showing
// directly.
TSinaloDialogo::TSinaloDialogo(shell::HubContext& hub, const QString& partner, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint),
      hub_(hub), partner_(partner)
{
    // A closed chat destroys itself, so a pointer to it must not be used after close; closeChats
    // holds its windows through QPointer for this reason.
    setAttribute(Qt::WA_DeleteOnClose);
    // Its reads are the hub's connection's.
    goesWithHub(this, hub_);
    setObjectName(QStringLiteral("SinaloDialogo"));
    // The title doubles as the key by which openChat recognises the partner's window. Changing it
    // later would let a second window open for the same partner.
    setWindowTitle(partner);
    resize(359, 300);
    // A new shop's server has no message tables until the first chat: they
    // are built before a message is written or read.
    hub_.sql().MakeMissingTables(hub_.ZivaraRede, {"conversa", "conversahst"});

    auto* menu = new QMenuBar(this);
    menu->addAction(QStringLiteral("Autor"));
    QAction* sair = menu->addAction(QStringLiteral("Sair"));
    connect(sair, &QAction::triggered, this, &QWidget::close);

    // A plain text view lays out only the lines in sight: a read of many
    // long messages shows at once.
    Conversa = new QPlainTextEdit(this);
    Conversa->setObjectName(QStringLiteral("Conversa"));
    Conversa->setReadOnly(true);
    Conversa->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A long day's conversation keeps its last part: memory stays bounded.
    Conversa->setMaximumBlockCount(shownBlocks);
    FotoParceiro = new QLabel(this);
    FotoParceiro->setObjectName(QStringLiteral("FotoParceiro"));
    FotoParceiro->setScaledContents(true);
    FotoParceiro->setFixedWidth(70);
    FotoUsuario = new QLabel(this);
    FotoUsuario->setObjectName(QStringLiteral("FotoUsuario"));
    FotoUsuario->setScaledContents(true);
    FotoUsuario->setFixedWidth(70);
    NomeParceiro = nameStrip(this, QStringLiteral("NomeParceiro"));
    NomeUsuario = nameStrip(this, QStringLiteral("NomeUsuario"));

    auto* typing = new BoundedTyping(this);
    typing->cutTold = [this] { tellCut(); };
    MemoDigitacao = typing;
    MemoDigitacao->setObjectName(QStringLiteral("MemoDigitacao"));
    MemoDigitacao->setFixedHeight(48);
    // The field gets its keys before the dialog does, so Enter and Escape have to be caught by a
    // filter on the field itself.
    MemoDigitacao->installEventFilter(this);
    AvisoLimite = new QLabel(this);
    AvisoLimite->setObjectName(QStringLiteral("AvisoLimite"));
    AvisoLimite->setWordWrap(true);
    AvisoLimite->setStyleSheet(QStringLiteral("color: #c00000;"));
    AvisoLimite->hide();
    AvisoEspera = new QLabel(this);
    AvisoEspera->setObjectName(QStringLiteral("AvisoEspera"));
    AvisoEspera->setWordWrap(true);
    AvisoEspera->setStyleSheet(QStringLiteral("color: #000080;"));
    AvisoEspera->hide();
    auto* enviar = new QPushButton(QStringLiteral("Enviar"), this);
    enviar->setObjectName(QStringLiteral("BtEnviar"));
    auto* distribuir = new QPushButton(QStringLiteral("Distribuir"), this);
    distribuir->setObjectName(QStringLiteral("BtDistribuir"));
    distribuir->setToolTip(QStringLiteral("Distribuir Mensagem"));
    auto* saida = new QPushButton(QStringLiteral("Esc"), this);
    saida->setObjectName(QStringLiteral("BtSaida"));
    // Buttons in a dialog are auto-default unless told otherwise, and Enter pressed outside the
    // typing field would then click one of them.
    for (QPushButton* b : {enviar, distribuir, saida})
        b->setAutoDefault(false);

    auto* photos = new QGridLayout;
    photos->setSpacing(1);
    photos->addWidget(FotoParceiro, 0, 0);
    photos->addWidget(NomeParceiro, 0, 1);
    photos->addWidget(FotoUsuario, 1, 0);
    photos->addWidget(NomeUsuario, 1, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(Conversa, 1);
    top->addLayout(photos);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(enviar);
    buttons->addWidget(distribuir);
    buttons->addWidget(saida);
    auto* column = new QVBoxLayout(this);
    column->setMenuBar(menu);
    column->setContentsMargins(4, 4, 4, 4);
    column->addLayout(top, 1);
    column->addWidget(MemoDigitacao);
    column->addWidget(AvisoLimite);
    column->addWidget(AvisoEspera);
    column->addLayout(buttons);

    // The distribution panel, over the conversation.
    PnDistribuir = new QFrame(this);
    // The panel is put in no layout: it keeps the size set below and can lie over the other
    // widgets instead of pushing them aside.
    PnDistribuir->setObjectName(QStringLiteral("PnDistribuir"));
    PnDistribuir->setFrameShape(QFrame::Panel);
    PnDistribuir->setAutoFillBackground(true);
    auto* pEnviar = new QPushButton(QStringLiteral("Enviar"), PnDistribuir);
    pEnviar->setObjectName(QStringLiteral("BtDistribuirEnviar"));
    auto* pSair = new QPushButton(QStringLiteral("Sair"), PnDistribuir);
    pSair->setObjectName(QStringLiteral("BtDistribuirSair"));
    auto* title = new QLabel(QStringLiteral("Defina Destino"), PnDistribuir);
    ListaOnLine = new QListWidget(PnDistribuir);
    ListaOnLine->setObjectName(QStringLiteral("ListaOnLine"));
    ListaOffLine = new QListWidget(PnDistribuir);
    ListaOffLine->setObjectName(QStringLiteral("ListaOffLine"));
    // The captions of the two marking buttons are also their state: toggleAll compares the text to
    // decide whether to mark or unmark, so a changed wording must be changed there and in
    // BtDistribuirClick too.
    BtMarcarOnLine = new QPushButton(QStringLiteral("Desmarcar Todos"), PnDistribuir);
    BtMarcarOnLine->setObjectName(QStringLiteral("BtMarcarOnLine"));
    BtMarcarOffLine = new QPushButton(QStringLiteral("Marcar Todos"), PnDistribuir);
    BtMarcarOffLine->setObjectName(QStringLiteral("BtMarcarOffLine"));
    for (QPushButton* b : {pEnviar, pSair, BtMarcarOnLine, BtMarcarOffLine})
        b->setAutoDefault(false);
    auto* head = new QHBoxLayout;
    head->addWidget(pEnviar);
    head->addWidget(pSair);
    head->addWidget(title, 1);
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("On Line"), PnDistribuir), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Off Line"), PnDistribuir), 0, 1);
    lists->addWidget(ListaOnLine, 1, 0);
    lists->addWidget(ListaOffLine, 1, 1);
    lists->addWidget(BtMarcarOnLine, 2, 0);
    lists->addWidget(BtMarcarOffLine, 2, 1);
    auto* panel = new QVBoxLayout(PnDistribuir);
    panel->addLayout(head);
    panel->addLayout(lists);
    PnDistribuir->resize(300, 220);
    PnDistribuir->hide();

    Leitura = new QTimer(this);
    Leitura->setObjectName(QStringLiteral("Leitura"));
    hub_.clock().setPacedInterval(Leitura, 2000);
    TempoDevezi = new QTimer(this);
    TempoDevezi->setObjectName(QStringLiteral("TempoDevezi"));
    hub_.clock().setPacedInterval(TempoDevezi, 30000);
    // Fires once and closes the window. LeituraTimer starts it when the last message read came
    // from the FuncionarioVirtual account, and a further such message starts the wait over.
    TempoDevezi->setSingleShot(true);

    connect(MemoDigitacao, &QPlainTextEdit::textChanged, this, ui::guarded([this] { keepTypingWithinBound(); }));
    connect(Leitura, &QTimer::timeout, this, ui::guarded([this] { LeituraTimer(); }));
    connect(TempoDevezi, &QTimer::timeout, this, ui::guarded([this] {
                TempoDevezi->stop();
                close();
            }));
    connect(enviar, &QPushButton::clicked, this, ui::guarded([this] { BtEnviarClick(); }));
    connect(distribuir, &QPushButton::clicked, this, ui::guarded([this] { BtDistribuirClick(); }));
    connect(saida, &QPushButton::clicked, this, &QWidget::close);
    connect(pEnviar, &QPushButton::clicked, this, ui::guarded([this] { BtDistribuirEnviarClick(); }));
    connect(pSair, &QPushButton::clicked, this, ui::guarded([this] { BtDistribuirSairClick(); }));
    connect(BtMarcarOnLine, &QPushButton::clicked, this, ui::guarded([this] { BtMarcarOnLineClick(); }));
    connect(BtMarcarOffLine, &QPushButton::clicked, this, ui::guarded([this] { BtMarcarOffLineClick(); }));
}

// Runs at each real showing, so a photo changed in the database appears when the chat is next
// opened.
void TSinaloDialogo::fillPhotos()
{
    const QString nickname = shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario);
    FotoParceiro->setPixmap(photoOf(hub_, partner_));
    FotoUsuario->setPixmap(photoOf(hub_, nickname));
    NomeParceiro->setText(verticalText(shell::CapitalizeWords(partner_)));
    NomeUsuario->setText(verticalText(shell::CapitalizeWords(nickname)));
    // The sizes in the tooltip are those of the label on screen, not of the stored picture, which
    // setScaledContents stretches to fit.
    for (QLabel* photo : {FotoParceiro, FotoUsuario})
        photo->setToolTip(QStringLiteral("Dimensões  Largura=") + QString::number(photo->width()) + QStringLiteral(" Altura=")
                          + QString::number(photo->height()));
}

// Runs on every change of the typed text. Removing the excess changes the text again and so calls
// this method once more; that second pass finds the text at the bound and returns, which ends the
// recursion.
void TSinaloDialogo::keepTypingWithinBound()
{
    QTextDocument* document = MemoDigitacao->document();
    // characterCount counts the closing paragraph mark as well.
    if (document->characterCount() - 1 <= messageBound) {
        // The notice goes away only when the field is empty, not as soon as the text is short
        // enough, so it is still readable after a cut. Clearing the field after a send hides it by
        // this path.
        if (document->isEmpty())
            AvisoLimite->hide();
        return;
    }
    QTextCursor cursor(document);
    // Everything from the bound to the end is selected and removed: with a bound of 4,000 and
    // 4,005 characters, the last 5 go, wherever in the text the new ones were typed.
    cursor.setPosition(messageBound);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    MemoDigitacao->moveCursor(QTextCursor::End);
    tellCut();
}

// Reached from typing that ran over the bound and from a shortened paste. The figure is written
// out in the words, not taken from messageBound, so both have to be changed together, as does the
// mark LeituraTimer adds to a cut message.
void TSinaloDialogo::tellCut()
{
    AvisoLimite->setText(QStringLiteral("Texto cortado em 4.000 caracteres, o limite de uma mensagem: envie este trecho com "
                                        "\"Enviar\" e cole o restante numa nova mensagem."));
    AvisoLimite->show();
}

void TSinaloDialogo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Coming back from the task bar is no new showing.
    if (event->spontaneous())
        return;
    fillPhotos();
    MemoDigitacao->setFocus();
    // The read below already covers this showing; a flag left over from before would cause a
    // second one as soon as the window becomes active.
    readOnActivation_ = false;
    Leitura->start();
    // The first read does not wait for the interval. LeituraTimer stops the timer started above
    // and starts it again when it is done.
    ui::runGuarded([this] { LeituraTimer(); });
}

void TSinaloDialogo::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Only the partner's photo gets a fixed height, half of the conversation's but at least 20
    // pixels; the user's photo shares out what the grid has left.
    FotoParceiro->setFixedHeight(std::max(20, Conversa->height() / 2));
}

void TSinaloDialogo::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // A chat brought back to the front (by the user, or by his list when the
    // partner wrote) shows what came at once, not at its next read.
    if (event->type() != QEvent::ActivationChange || !isVisible())
        return;
    // Losing the focus sets the flag and regaining it clears the flag while testing it, so each
    // return to the window costs one read and an activation with no loss before it costs none.
    if (!isActiveWindow())
        readOnActivation_ = true;
    else if (std::exchange(readOnActivation_, false))
        ui::runGuarded([this] { LeituraTimer(); });
}

void TSinaloDialogo::closeEvent(QCloseEvent* event)
{
    // With both timers stopped, neither a read nor the automatic close can fire between the
    // closing and the deletion of the window.
    Leitura->stop();
    TempoDevezi->stop();
    QDialog::closeEvent(event);
}

// Returning true consumes the key, so the field never sees Enter or Escape; all other events, the
// focus changes included, go on to their normal handling.
bool TSinaloDialogo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MemoDigitacao) {
        if (event->type() == QEvent::KeyPress) {
            // Typing keeps the idle film away.
            hub_.clock().restartIdleTimer();
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Both Enter keys send, whatever modifier is held, so pressing Enter cannot add a line
            // break; a pasted text can still bring its own.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                ui::runGuarded([this] { BtEnviarClick(); });
                return true;
            }
            if (key == Qt::Key_Escape) {
                close();
                return true;
            }
        } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            QPalette pal = MemoDigitacao->palette();
            // On leaving, the colour is taken from the dialog's palette, not from the field's,
            // which still holds the yellow at that point.
            pal.setColor(QPalette::Base, event->type() == QEvent::FocusIn ? QColor(255, 255, 198) : palette().color(QPalette::Base));
            MemoDigitacao->setPalette(pal);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Moves the view's own cursor to the end, which also drops a selection the user had made in the
// conversation.
void TSinaloDialogo::showLastEntry()
{
    QTextCursor end(Conversa->document());
    end.movePosition(QTextCursor::End);
    Conversa->setTextCursor(end);
    Conversa->ensureCursorVisible();
}

// Writes through a separate cursor on the document, which works although the view is read-only and
// leaves the user's place alone. A caller adding several entries passes show as false and scrolls
// once at the end.
void TSinaloDialogo::addEntry(const QString& who, const QString& moment, const QString& text, bool own, bool show)
{
    QTextCursor cursor(Conversa->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat heading;
    heading.setFontWeight(QFont::Bold);
    heading.setForeground(own ? QColor(Qt::blue) : QColor(Qt::red));
    QTextCharFormat body;
    body.setForeground(Qt::black);
    // An empty document already has one block, and the first heading uses it. A one-line message
    // thus takes three blocks (heading, text, spacer): two of them fill six, which count towards
    // the view's block limit.
    if (!Conversa->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(QStringLiteral(" ") + shell::CapitalizeWords(who) + QStringLiteral(" [ Escreve em ") + moment
                          + QStringLiteral(" ]"),
                      heading);
    cursor.insertBlock();
    cursor.insertText(text, body);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral(" "), body);
    if (show)
        showLastEntry();
}

// The row names no datahorarecebido, the column whose null marks a message as unread for the
// receiving side. The result tells the caller whether the text may leave the typing field.
bool TSinaloDialogo::writeMessage(const QString& to, const QString& text)
{
    const QString nickname = shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario);
    // The text is stored as typed: quoted by the client library.
    return data::run(data::moduleOf(hub_), QStringLiteral("Mensagem"), [&](db::WriteStatements& w) {
        w.exec(QStringLiteral("insert into conversa (usuarioorigem,usuariodestino,datahoraenviado,assunto) VALUES (")
               + db::quote(nickname) + QLatin1Char(',') + db::quote(to) + QLatin1Char(',') + workingMomentSql(hub_) + QLatin1Char(',')
               + db::quote(text) + QLatin1Char(')'));
    });
}

void TSinaloDialogo::BtEnviarClick()
{
    // Blank text is only tested on a trimmed copy; what is stored and shown keeps its spaces and
    // line breaks.
    const QString text = MemoDigitacao->toPlainText();
    if (text.trimmed().isEmpty())
        return;
    const QString nickname = shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario);
    // A reply to the automation account goes nowhere.
    const QString last = lastSender_.toUpper();
    // The test looks at the sender of the last row read, in upper case on both sides. When it
    // holds, no row is written, yet the text is shown and the field cleared just as after a real
    // send.
    const bool toNobody = last == shell::cfg::get(hub_.settings, shell::cfg::FuncionarioVirtual).toUpper() || last == QLatin1String("SINALO");
    // A message the server did not store is not shown as sent: it stays in
    // the box to be sent again.
    if (!toNobody && !writeMessage(partner_, text)) {
        tellNotStored({shell::CapitalizeWords(partner_)});
        return;
    }
    addEntry(nickname, chatMoment(shell::TextToDateTimeOrZero(shell::cfg::get(hub_.settings, shell::cfg::DataHoraDisplay))), text,
             true);
    MemoDigitacao->clear();
}

// Expects the caller to have left the text in the typing field, as the words promise the user that
// it is still there. Takes one name from a plain send and possibly several from a distribution.
void TSinaloDialogo::tellNotStored(const QStringList& recipients)
{
    shell::tellUser(QStringLiteral(", a mensagem para ") + recipients.join(QStringLiteral(", "))
                        + QStringLiteral(" não foi gravada no servidor e continua na caixa de digitação desta conversa: "
                                         "clique em \"Enviar\" de novo quando o servidor responder."),
                    ui::clRed);
    MemoDigitacao->setFocus();
}

// One read has four steps: fetch and show the oldest unread rows, signal their arrival, move them
// to the history, and tell how many still wait. The timer is stopped for the duration, so the
// interval runs from the end of one read to the next.
void TSinaloDialogo::LeituraTimer()
{
    Leitura->stop();
    const QString nickname = shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario);
    db::Query unread(&hub_.ZivaraRede);
    // The oldest unread rows, up to a read's bound, are stamped; only those
    // this window has not shown yet join the conversation (a stamp that
    // failed is tried again by the next read, without the same rows shown
    // again). The rest wait for the next reads, in their order.
    const QString theirs = QStringLiteral(" from conversa where usuariodestino=") + db::quote(nickname)
                           + QStringLiteral(" and usuarioorigem=") + db::quote(partner_)
                           + QStringLiteral(" and datahorarecebido is null");
    // Collects each fetched row, including those shown by an earlier read, so that a move that
    // failed before is attempted again.
    QStringList unreadRows;
    bool arrived = false;
    // Only the start of each text is fetched, and its full stored length comes beside it so that
    // boundedText can tell a cut. Ordering by recno as well settles the order of messages sent at
    // the same moment.
    if (unread.open(QStringLiteral("select recno,usuarioorigem,left(assunto,") + QString::number(messageBytesRead)
                    + QStringLiteral(") as assunto,datahoraenviado,length(assunto) as tamanho") + theirs
                    + QStringLiteral(" order by datahoraenviado,recno limit ") + QString::number(rowsPerRead))) {
        QTextCursor batch(Conversa->document());
        // Groups the insertions of the whole read into one edit, although addEntry uses cursors of
        // its own: the view is brought up to date once, not per message.
        batch.beginEditBlock();
        for (unread.first(); !unread.eof(); unread.next()) {
            const qint64 recno = unread.field(0).asInteger();
            unreadRows << QString::number(recno);
            if (shownRows_.contains(recno))
                continue;
            // A number stays in the set only while its row is shown but not yet moved; after a
            // successful move it is taken out below, which keeps the set small.
            shownRows_.insert(recno);
            arrived = true;
            lastSender_ = unread.field(1).asString();
            bool cut = false;
            QString text = boundedText(unread.field(2).asBytes(), unread.field(4).asInteger(), cut);
            if (cut)
                text += QStringLiteral("\n[mensagem cortada: só os primeiros 4.000 caracteres são mostrados; peça a ")
                        + shell::CapitalizeWords(lastSender_) + QStringLiteral(" que envie o restante em mensagens menores]");
            addEntry(lastSender_, chatMoment(unread.field(3).asDateTime()), text, false, false);
        }
        batch.endEditBlock();
        if (arrived)
            showLastEntry();
    }
    unread.close();
    if (arrived) {
        if (lastSender_.toUpper() == shell::cfg::get(hub_.settings, shell::cfg::FuncionarioVirtual).toUpper())
            TempoDevezi->start();
        if (isMinimized())
            showNormal();
        // One sound per read, however many messages it brought.
        hub_.panels().PlaySoundFile(hub_.programFolder() + QStringLiteral("/som2.wav"));
        ++soundsPlayed;
    }
    if (!unreadRows.isEmpty()) {
        // The rows shown that are still unread are held against another
        // window's read of them, then kept in the history stamped received
        // and taken from the messages, together: each is moved once, and one
        // not moved stays unread.
        const bool stamped = data::run(data::moduleOf(hub_), QStringLiteral("Mensagem Recebida"), [&](db::WriteStatements& w) {
            // The lock must be taken on the connection that does the writes, so that the rows held
            // are still held when they are copied and deleted.
            db::Query held(&w.connection());
            if (!held.open(QStringLiteral("select recno from conversa where recno in (") + unreadRows.join(QLatin1Char(','))
                           + QStringLiteral(") and datahorarecebido is null for update"))) {
                w.fail(held.lastErrorText(), held.lastErrorNumber());
                return;
            }
            // Only rows still unread are moved. If 7, 8 and 9 were read and another window has
            // since taken 8, the list is 7 and 9, and 8 does not enter the history twice.
            QStringList still;
            for (held.first(); !held.eof(); held.next())
                still << QString::number(held.field(0).asInteger());
            held.close();
            // With nothing left to move, the condition would read "in ()", which the server
            // rejects.
            if (still.isEmpty())
                return;
            const QString rows = QStringLiteral(" where recno in (") + still.join(QLatin1Char(',')) + QLatin1Char(')');
            // The values go in by position, so their order must follow the columns of conversahst.
            // The text is copied inside the server, so the history gets the full message even
            // where the window showed a cut one.
            w.send(QStringLiteral("insert into conversahst select null,usuarioorigem,usuariodestino,DataHoraEnviado,")
                   + workingMomentSql(hub_) + QStringLiteral(",assunto from conversa") + rows);
            // Comes after the copy, which reads the very rows removed here.
            w.send(QStringLiteral("delete from conversa") + rows);
        });
        // Rows moved to the history (here or by another window) are read no
        // more.
        if (stamped)
            for (const QString& recno : std::as_const(unreadRows))
                shownRows_.remove(recno.toLongLong());
    }
    // What is left for the next reads is said.
    qint64 waiting = 0;
    // A read that came back less than full has taken everything, so the count is spared. Were the
    // bound 50 with 120 rows unread, the count after the move would give 70.
    if (unreadRows.size() >= rowsPerRead) {
        db::Query rest(&hub_.ZivaraRede);
        if (rest.open(QStringLiteral("select count(*)") + theirs) && !rest.isEmpty())
            waiting = rest.field(0).asInteger();
    }
    if (waiting > 0) {
        AvisoEspera->setText(QStringLiteral("Mais ") + QString::number(waiting) + QStringLiteral(" mensagens de ")
                             + shell::CapitalizeWords(partner_) + QStringLiteral(" aguardam: chegam nas próximas leituras, "
                                                                                 "de ") + QString::number(rowsPerRead)
                             + QStringLiteral(" em ") + QString::number(rowsPerRead) + QStringLiteral(", em ordem."));
        AvisoEspera->show();
    } else {
        AvisoEspera->hide();
    }
    // A window closed meanwhile must not start reading again. A minimized one still counts as
    // visible and keeps reading, which is how a new message can restore it.
    if (isVisible())
        Leitura->start();
}

// Both lists are built afresh at each opening, so marks left from an earlier distribution do not
// carry over.
void TSinaloDialogo::BtDistribuirClick()
{
    const QString nickname = shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario);
    ListaOnLine->clear();
    ListaOffLine->clear();
    db::Query users(&hub_.ZivaraRede);
    if (users.open(QStringLiteral("select usuario,dataatividade from usuario where usuario<>") + db::quote(nickname)
                   + QStringLiteral(" order by dataatividade desc,usuario")))
        for (users.first(); !users.eof(); users.next()) {
            const QString who = users.field(0).asString();
            if (who.toUpper() == QLatin1String("XOLT") || who.toUpper() == QLatin1String("DEVEZI"))
                continue;
            // A user counts as on line when dataatividade holds a valid moment; how old it is
            // plays no part.
            const bool online = !users.field(1).isNull() && users.field(1).asDateTime().isValid();
            // The item's text is more than a label: BtDistribuirEnviarClick passes it to
            // writeMessage as the recipient's name.
            auto* item = new QListWidgetItem(shell::CapitalizeWords(who), online ? ListaOnLine : ListaOffLine);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(online ? Qt::Checked : Qt::Unchecked);
        }
    users.close();
    // The captions must match the marks just given, all on line users marked and all others not,
    // because the next click acts on the caption.
    BtMarcarOnLine->setText(QStringLiteral("Desmarcar Todos"));
    BtMarcarOffLine->setText(QStringLiteral("Marcar Todos"));
    shell::ShowCenteredPanel(PnDistribuir, ListaOnLine, width(), height(), true);
    PnDistribuir->raise();
}

namespace {
// Goes by the caption alone and not by the marks, so marks the user changed by hand are
// overwritten in the direction the button names.
void toggleAll(QListWidget* list, QPushButton* toggle)
{
    const bool mark = toggle->text() == QLatin1String("Marcar Todos");
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(mark ? Qt::Checked : Qt::Unchecked);
    toggle->setText(mark ? QStringLiteral("Desmarcar Todos") : QStringLiteral("Marcar Todos"));
}
} // namespace

void TSinaloDialogo::BtMarcarOnLineClick()
{
    toggleAll(ListaOnLine, BtMarcarOnLine);
    BtMarcarOffLine->setText(QStringLiteral("Marcar Todos"));
}

void TSinaloDialogo::BtMarcarOffLineClick() { toggleAll(ListaOffLine, BtMarcarOffLine); }

void TSinaloDialogo::BtDistribuirEnviarClick()
{
    const QString text = MemoDigitacao->toPlainText();
    const QString nickname = shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario);
    // Each recipient stored is unmarked; one the server did not store stays
    // marked, with the text, to be sent again.
    QStringList failed;
    int stored = 0;
    for (QListWidget* list : {ListaOnLine, ListaOffLine})
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            if (item->checkState() != Qt::Checked)
                continue;
            if (writeMessage(item->text(), text)) {
                // Unmarking at once is what keeps a second attempt from writing twice: with three
                // marked and one failing, the next click writes to that one only.
                item->setCheckState(Qt::Unchecked);
                ++stored;
            } else {
                failed << item->text();
            }
        }
    // The conversation gets a single entry for the whole distribution, and none when every write
    // failed.
    if (stored > 0 || failed.isEmpty())
        addEntry(nickname, chatMoment(shell::TextToDateTimeOrZero(shell::cfg::get(hub_.settings, shell::cfg::DataHoraDisplay))),
                 text, true);
    if (!failed.isEmpty()) {
        tellNotStored(failed);
        // The panel stays open with the failed recipients still marked, ready for another click.
        return;
    }
    MemoDigitacao->clear();
    BtDistribuirSairClick();
}

void TSinaloDialogo::BtDistribuirSairClick()
{
    PnDistribuir->hide();
    MemoDigitacao->setFocus();
}

// Keeps to one visible window per partner, compared by exact title, capitals included. The window
// returned has no parent and deletes itself on closing, so the caller must not hold on to it
// beyond that.
TSinaloDialogo* openChat(shell::HubContext& hub, const QString& partner)
{
    // A window already closed but not yet deleted is still among the top-level widgets; the test
    // for visibility passes over it.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* chat = qobject_cast<TSinaloDialogo*>(w); chat && chat->windowTitle() == partner && chat->isVisible()) {
            chat->showNormal();
            chat->activateWindow();
            chat->raise();
            return chat;
        }
    auto* chat = new TSinaloDialogo(hub, partner);
    // Showing runs the first read, so waiting messages are already in the conversation when the
    // caller gets the window.
    chat->show();
    chat->MemoDigitacao->setFocus();
    return chat;
}

void closeChats()
{
    // The windows are gathered before any is closed, because closing changes the set being walked;
    // a QPointer turns null if its window is destroyed before its turn.
    QList<QPointer<TSinaloDialogo>> chats;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* chat = qobject_cast<TSinaloDialogo*>(w))
            chats << chat;
    for (const QPointer<TSinaloDialogo>& chat : std::as_const(chats))
        if (chat)
            chat->close();
}

} // namespace comms::internal
