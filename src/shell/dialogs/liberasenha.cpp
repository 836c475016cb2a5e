// The release dialog of a refused operation.
#include "shell/dialogs/liberasenha.h"
#include "shell/routines/userpasswords.h"
#include "shell/hub/context.h"
#include "shell/hub/clock.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/dialogs/editexp.h"
#include "shell/routines/passwords.h"
#include "shell/routines/text.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/screen.h"
#include "shell/cfg.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include "platform/ui/screenfit.h"

namespace shell {

namespace {

} // namespace

// Works out the reply expected for a challenge. The letters A to E stand for its first to fifth
// digit and are replaced as text, so neighbouring letters form one number: "AB+C" with "23456"
// becomes "23+4" and the answer is "27". An empty result means there is no valid answer.
QString TLiberaSenha::FormulaAnswer(const QString& formula, const QString& challenge)
{
    QString work = formula;
    const QString letters = QStringLiteral("ABCDE");
    for (int i = 0; i < letters.size(); ++i) {
        const QString letter(letters.at(i));
        const QString digit = challenge.mid(i, 1);
        // ReplaceFirst changes one occurrence at a time, so the loop covers a letter used
        // repeatedly. It ends because the digits put in contain none of the letters.
        while (work.contains(letter))
            work = ReplaceFirst(letter, digit, work);
    }
    // Evaluated as the expression edit box does; the value in the general
    // number format, read back as a whole number.
    const ExpressionResult result = ParseExpression(work);
    if (result.error != ExpOk)
        return {};
    const QString text = FormatFloatPicture(QString(), result.value);
    bool whole = false;
    const int number = text.toInt(&whole);
    // A fraction or a value outside the range of int fails the conversion and gives an empty
    // answer.
    return whole ? QString::number(number) : QString();
}

// Builds the window in code: a strip with nickname, password, challenge and the two buttons, and
// below it the reason panel, which stays hidden until showReason. The signals and event filters
// are connected before the fields get their starting state.
TLiberaSenha::TLiberaSenha(HubContext& hub, QWidget* parent) : QDialog(parent), hub_(hub)
{
    setObjectName(QStringLiteral("LiberaSenha"));
    setWindowTitle(QStringLiteral("Libera Senha"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowStaysOnTopHint);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    PnSenhaAutorizacao = new QFrame(this);
    PnSenhaAutorizacao->setObjectName(QStringLiteral("PnSenhaAutorizacao"));
    outer->addWidget(PnSenhaAutorizacao);
    auto* panel = new QVBoxLayout(PnSenhaAutorizacao);

    auto* strip = new QHBoxLayout;
    auto* userColumn = new QVBoxLayout;
    PnUsuario = new QLabel(QStringLiteral("Usuário"), PnSenhaAutorizacao);
    PnUsuario->setObjectName(QStringLiteral("PnUsuario"));
    ApelidoAutorizacaoSenha = new QComboBox(PnSenhaAutorizacao);
    ApelidoAutorizacaoSenha->setObjectName(QStringLiteral("ApelidoAutorizacaoSenha"));
    ApelidoAutorizacaoSenha->setMinimumWidth(160);
    userColumn->addWidget(PnUsuario);
    userColumn->addWidget(ApelidoAutorizacaoSenha);
    strip->addLayout(userColumn);

    auto* passwordColumn = new QVBoxLayout;
    PnSenha = new QLabel(QStringLiteral("Senha"), PnSenhaAutorizacao);
    PnSenha->setObjectName(QStringLiteral("PnSenha"));
    SenhaAutorizacaoSenha = new QLineEdit(PnSenhaAutorizacao);
    SenhaAutorizacaoSenha->setObjectName(QStringLiteral("SenhaAutorizacaoSenha"));
    SenhaAutorizacaoSenha->setEchoMode(QLineEdit::Password);
    passwordColumn->addWidget(PnSenha);
    passwordColumn->addWidget(SenhaAutorizacaoSenha);
    strip->addLayout(passwordColumn);

    // The zeros hold the place until drawChallenge runs at the end of the constructor.
    PnNumeroRandomico = new QLabel(QStringLiteral("00000"), PnSenhaAutorizacao);
    PnNumeroRandomico->setObjectName(QStringLiteral("PnNumeroRandomico"));
    PnNumeroRandomico->setAlignment(Qt::AlignCenter);
    // Needed for setReleaseColour: a label does not paint its palette's background by default.
    PnNumeroRandomico->setAutoFillBackground(true);
    PnNumeroRandomico->setMinimumWidth(90);
    QFont bold = PnNumeroRandomico->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    PnNumeroRandomico->setFont(bold);
    strip->addWidget(PnNumeroRandomico);

    AutorizacaoSenhaSiga = new QPushButton(QStringLiteral("Enter"), PnSenhaAutorizacao);
    AutorizacaoSenhaSiga->setObjectName(QStringLiteral("AutorizacaoSenhaSiga"));
    // Enter is handled in eventFilter, where it moves from field to field; an automatic default
    // button would get in its way.
    AutorizacaoSenhaSiga->setAutoDefault(false);
    AutorizacaoSenhaSaida = new QPushButton(QStringLiteral("Esc"), PnSenhaAutorizacao);
    AutorizacaoSenhaSaida->setObjectName(QStringLiteral("AutorizacaoSenhaSaida"));
    AutorizacaoSenhaSaida->setAutoDefault(false);
    strip->addWidget(AutorizacaoSenhaSiga);
    strip->addWidget(AutorizacaoSenhaSaida);
    panel->addLayout(strip);

    PnMotivoLiberacao = new QFrame(PnSenhaAutorizacao);
    PnMotivoLiberacao->setObjectName(QStringLiteral("PnMotivoLiberacao"));
    auto* reason = new QVBoxLayout(PnMotivoLiberacao);
    PnLabelMotivoAlteracao = new QLabel(QStringLiteral("Motivo da Liberação"), PnMotivoLiberacao);
    PnLabelMotivoAlteracao->setObjectName(QStringLiteral("PnLabelMotivoAlteracao"));
    PnLabelMotivoAlteracao->setAutoFillBackground(true);
    PnLabelMotivoAlteracao->setAlignment(Qt::AlignCenter);
    MemoLiberacao = new QPlainTextEdit(PnMotivoLiberacao);
    MemoLiberacao->setObjectName(QStringLiteral("MemoLiberacao"));
    MemoLiberacao->setFixedHeight(110);
    reason->addWidget(PnLabelMotivoAlteracao);
    reason->addWidget(MemoLiberacao);
    panel->addWidget(PnMotivoLiberacao);
    PnMotivoLiberacao->hide();

    connect(AutorizacaoSenhaSiga, &QPushButton::clicked, this, ui::guarded([this] { AutorizacaoSenhaSigaClick(); }));
    connect(AutorizacaoSenhaSaida, &QPushButton::clicked, this, ui::guarded([this] { AutorizacaoSenhaSaidaClick(); }));

    // A click on another field closes the open nickname list; the field
    // clicked then takes the focus, and with it what is typed next.
    ApelidoAutorizacaoSenha->view()->window()->installEventFilter(this);
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (QWidget* field : {static_cast<QWidget*>(ApelidoAutorizacaoSenha), static_cast<QWidget*>(SenhaAutorizacaoSenha),
                           static_cast<QWidget*>(MemoLiberacao)}) {
        ui::installFocusColours(field);
        field->installEventFilter(this);
    }
    // Lets mouseMoveEvent run with no button held, so that moving the pointer over the dialog is
    // enough to restart the idle timer.
    setMouseTracking(true);

    // FormCreate: scaled to the display, the last releaser forgotten, a new
    // challenge drawn, the fields cleared, the button pictures loaded.
    hub_.panels().TipoVideo(this);
    cfg::set(hub_.settings, cfg::UsuarioLiberadorSenha, QString());
    const QPixmap siga(hub_.inProgramFolder(QStringLiteral("bmp/siga.bmp")));
    if (!siga.isNull())
        AutorizacaoSenhaSiga->setIcon(siga);
    const QPixmap saida(hub_.inProgramFolder(QStringLiteral("bmp/saida.bmp")));
    if (!saida.isNull())
        AutorizacaoSenhaSaida->setIcon(saida);
    drawChallenge();
    MemoLiberacao->clear();
    // The list starts empty, and eventFilter does not open it by itself until it has entries.
    ApelidoAutorizacaoSenha->clear();
    SenhaAutorizacaoSenha->clear();
}

// Draws numbers from 0 to 99998 until one has five digits and no zero, so the result lies between
// 11111 and 99998. For example 4821 is too short and 50317 contains a zero, so both are drawn
// again. Five digits are needed because FormulaAnswer takes one for each letter from A to E.
void TLiberaSenha::drawChallenge()
{
    QString text = QStringLiteral("00000");
    while (text.size() <= 4 || text.contains(QLatin1Char('0')))
        text = QString::number(QRandomGenerator::global()->bounded(99999));
    PnNumeroRandomico->setText(text);
}

// The label holds the one copy of the number, so whatever is displayed is also what the formula is
// worked out with.
QString TLiberaSenha::challenge() const { return PnNumeroRandomico->text(); }

// reasonShown_ also makes the reason compulsory in AutorizacaoSenhaSigaClick and adds the memo to
// the path of the Enter key.
void TLiberaSenha::showReason(bool on)
{
    reasonShown_ = on;
    PnMotivoLiberacao->setVisible(on);
    // The size has to be settled before the move, since the centring uses the new width and
    // height.
    adjustSize();
    const QRect screen = ui::screenRect();
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
}

void TLiberaSenha::setReleaseColour(ui::TColor colour)
{
    for (QLabel* label : {PnNumeroRandomico, PnLabelMotivoAlteracao}) {
        QPalette p = label->palette();
        p.setColor(QPalette::Window, ui::toQColor(colour));
        p.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(p);
    }
}

// Shows the message, puts the focus on the field to correct and ends the operation through
// quietAbort. The checks in AutorizacaoSenhaSigaClick have no return after calling this, so they
// depend on control not coming back to them.
void TLiberaSenha::refuse(const QString& text, QWidget* focus)
{
    ui::ShowMessageBox(withNickname(text), QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clBlack);
    if (focus) {
        focus->setFocus();
        // A line edit gets its text selected, so that the next entry replaces it; the combo box
        // and the memo just receive the focus.
        if (auto* edit = qobject_cast<QLineEdit*>(focus))
            edit->selectAll();
    }
    ui::quietAbort();
}

// Checks in order the reason, the password entry, the nickname and then the password itself. Each
// failed check ends in refuse, so the lines at the end are reached when all of them have passed.
void TLiberaSenha::AutorizacaoSenhaSigaClick()
{
    HubContext& hub = hub_;
    if (reasonShown_ && MemoLiberacao->toPlainText().isEmpty())
        refuse(QStringLiteral("tem que preencher o Motivo !!!."), MemoLiberacao);
    // The password is compared in capitals, as every entry of the program;
    // the keys as typed still match an old code made from them.
    const QString asTyped = SenhaAutorizacaoSenha->text().trimmed();
    const QString typed = asTyped.toUpper();
    // The text is trimmed, so an entry made of blanks counts as empty. It is refused before the
    // database is asked.
    if (typed.isEmpty())
        refuse(QStringLiteral("Senha não pode ficar em Branco !!! por favor Verifique."), SenhaAutorizacaoSenha);
    const QString nickname = ApelidoAutorizacaoSenha->currentText();
    // An empty nickname is caught first, which saves the query. On success FreeDb stands on the
    // user's row in senhagr with the three listed fields.
    if (nickname.isEmpty()
        || !hub.sql().LocateFields(FreeDb, hub.ZivaraRede, QStringLiteral("senhagr"), QStringLiteral("apelido"), nickname,
                                   QStringLiteral("algoritimo,senha,tipousuario"), QString()))
        refuse(QStringLiteral("Usuário Incorreto !!! por favor Verifique."), ApelidoAutorizacaoSenha);
    const QString formula = FreeDb.fieldByName(QStringLiteral("algoritimo")).asString();
    const QString stored = FreeDb.fieldByName(QStringLiteral("senha")).asString();
    const QString type = FreeDb.fieldByName(QStringLiteral("tipousuario")).asString();
    // The three values were copied into strings above, because the row can no longer be read once
    // the query is closed.
    FreeDb.close();

    // The user's row decides the mode: with a formula in algoritimo the entry is compared with the
    // computed answer, without one it is checked against the stored password.
    if (!formula.isEmpty()) {
        // Challenge mode: the one-time answer of the user's formula.
        const QString answer = FormulaAnswer(formula, challenge());
        // An empty answer means the formula gave no whole number, and then no entry is accepted.
        if (answer.isEmpty() || typed != answer)
            refuse(QStringLiteral("Senha Incorreta !!! por favor Verifique."), SenhaAutorizacaoSenha);
    } else {
        const PasswordCheck check = CheckPassword(typed, stored, asTyped);
        // The password is what is wrong: the next one is typed over it and
        // checked by one Enter (the nickname's list would take that Enter).
        if (!check.matches)
            refuse(QStringLiteral("Senha Incorreta !!! por favor Verifique."), SenhaAutorizacaoSenha);
        // In this branch a matching password is not enough when CampoSenha asks for SUPERVISOR:
        // the user's tipousuario must say so too. That value is trimmed but not put in capitals,
        // so it has to be stored in capitals.
        if (UpperCaseNoQuotes(CampoSenha) == QLatin1String("SUPERVISOR") && type.trimmed() != QLatin1String("SUPERVISOR"))
            refuse(QStringLiteral("Este Usuário não é Supervisor, apenas este poderá liberar a função !!! por favor Verifique."),
                   ApelidoAutorizacaoSenha);
        // An old password code is replaced by a hash the first time it is used.
        if (check.replace)
            ReplaceOldUserPasswordCode(hub, nickname, typed);
    }
    // Set before accept() closes the dialog; leaving through Esc does not touch it.
    released = true;
    accept();
}

void TLiberaSenha::AutorizacaoSenhaSaidaClick() { reject(); }

bool TLiberaSenha::eventFilter(QObject* watched, QEvent* event)
{
    // While the nickname list is open, its popup window receives mouse presses even when they land
    // elsewhere. A press outside it is therefore mapped back to the dialog to find the field
    // underneath.
    if (watched == ApelidoAutorizacaoSenha->view()->window()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* popup = static_cast<QWidget*>(watched);
            const QPointF global = static_cast<QMouseEvent*>(event)->globalPosition();
            if (!popup->rect().contains(popup->mapFromGlobal(global).toPoint())) {
                QWidget* below = childAt(mapFromGlobal(global).toPoint());
                for (QWidget* field : {static_cast<QWidget*>(SenhaAutorizacaoSenha), static_cast<QWidget*>(MemoLiberacao)})
                    if (below && (below == field || field->isAncestorOf(below)) && field->isVisible()) {
                        ApelidoAutorizacaoSenha->hidePopup();
                        field->setFocus(Qt::MouseFocusReason);
                        // The press is used up here; passed on, it would still reach the popup
                        // that has just been closed.
                        return true;
                    }
            }
        }
        // Other events of the list's window are left to the combo box; the switch below is meant
        // for the fields.
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress: {
        hub_.clock().restartIdleTimer();
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            break;
        // Enter goes from nickname to password, then to the memo if a reason is asked for, and
        // confirms from the last field. In the memo it therefore confirms instead of starting a
        // new line.
        if (watched == ApelidoAutorizacaoSenha) {
            SenhaAutorizacaoSenha->setFocus();
        } else if (watched == SenhaAutorizacaoSenha && reasonShown_) {
            MemoLiberacao->setFocus();
        } else {
            AutorizacaoSenhaSigaClick();
        }
        return true;
    }
    case QEvent::MouseMove:
        hub_.clock().restartIdleTimer();
        break;
    case QEvent::FocusIn:
        // The nickname list opens by itself while it has the focus.
        if (watched == ApelidoAutorizacaoSenha && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason
            && ApelidoAutorizacaoSenha->count() > 0 && isVisible())
            QTimer::singleShot(0, ApelidoAutorizacaoSenha, [this] {
                if (ApelidoAutorizacaoSenha->hasFocus())
                    ApelidoAutorizacaoSenha->showPopup();
            });
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TLiberaSenha::mouseMoveEvent(QMouseEvent* event)
{
    hub_.clock().restartIdleTimer();
    QDialog::mouseMoveEvent(event);
}

// QDialog's accept() and reject() both come through here, so a written reason is handed over with
// either result. It is stored as one entry per line, and an empty memo leaves the hub's earlier
// text in place.
void TLiberaSenha::done(int result)
{
    // The reason stays with the hub for the caller.
    if (!MemoLiberacao->toPlainText().isEmpty())
        hub_.MemoApoio = MemoLiberacao->toPlainText().split(QLatin1Char('\n'));
    QDialog::done(result);
}

} // namespace shell
