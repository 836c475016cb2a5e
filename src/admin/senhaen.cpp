/*
 * Runs the modal login dialog and the two side jobs a user can do from it: changing his password
 * and setting the return address of his e-mails. EditarSenha prepares the program for a new user,
 * shows the dialog and ends the program unless the login set concluded_. EntradaSenhaSiga carries
 * the login from the password check through identity, rights, configuration and session row to
 * accept(). The three panels share one window, showPanel decides which one is seen, and the
 * password check is common to them. A refusal leaves the running handler through ui::quietAbort,
 * so handlers must run under ui::guarded or ui::runGuarded.
 */
#include "admin/senhaen.h"
#include "shell/routines/userpasswords.h"
#include "platform/os/crashmark.h"
#include "admin/apoio.h"
#include "admin/figuras.h"
#include "comms/comms_api.h"
#include "data/genericodb.h"
#include "platform/db/sqltext.h"
#include "platform/os/files.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/routines/conversions.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/clock.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/panels.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/components/windowhelpers.h"
#include "shell/menu/menuprincipal.h"
#include "shell/routines/passwords.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/text.h"
#include "shell/settings.h"
#include "shell/cfg.h"
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>
#include "platform/ui/screenfit.h"

namespace admin::internal {

using namespace Qt::StringLiterals;

namespace {

// Reads one setting as text from the current settings. Each call reads it again, so a value
// changed during the login, such as the nickname written by loadIdentity, is seen by the steps
// that follow.
template <shell::cfg::Type T>
QString setting(shell::cfg::Setting<T> name)
{
    return shell::cfg::text(shell::currentSettings(), name);
}

// The folder is searched without regard to capitals, so a picture stored as "LG.BMP" is still
// found where file names are case-sensitive. A picture that cannot be loaded gives a null pixmap,
// which the callers test for.
QPixmap programPicture(const shell::HubContext& hub, const QString& relative)
{
    const QFileInfo info(hub.inProgramFolder(relative));
    return QPixmap(os::findFileNoCase(info.absolutePath(), info.fileName()));
}

// A caption panel in the program's solid colour.
QLabel* captionPanel(const shell::HubContext& hub, const QString& text, QWidget* parent)
{
    // Without autoFillBackground a label does not paint its palette's Window colour, and the
    // caption would show the colour of the panel behind it.
    auto* label = new QLabel(text, parent);
    label->setAutoFillBackground(true);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumHeight(22);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, ui::toQColor(hub.panels().CorSolidaColor));
    p.setColor(QPalette::WindowText, ui::toQColor(hub.panels().CorSolidaFontColor));
    label->setPalette(p);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

// A password field: each character shown as "#". It keeps the keys as
// typed (an old password code may have been made from them); the password
// is compared in capitals (NormalizeTypedPassword).
QLineEdit* passwordField(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(u"QLineEdit { lineedit-password-character: 35; }"_s);
    return edit;
}

// The size of senhagr.Apelido.
constexpr int kNicknameLength = 40;

// An editable list, so that the user can pick his nickname or type it. The text is completed
// inline, whatever its capitals, from the names loaded into the list.
QComboBox* nicknameField(const char* name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    // This must come before the lines that use lineEdit() and completer(): a list that is not
    // editable has neither, and both would return null.
    box->setEditable(true);
    // What is typed stays out of the list, so the list holds just the nicknames loaded from the
    // users table.
    box->setInsertPolicy(QComboBox::NoInsert);
    // As long as a nickname of the users table can be.
    box->lineEdit()->setMaxLength(kNicknameLength);
    box->setMinimumWidth(220);
    box->completer()->setCompletionMode(QCompleter::InlineCompletion);
    box->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    return box;
}

QPushButton* button(const char* name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumHeight(40);
    b->setIconSize(QSize(24, 24));
    return b;
}

// A missing picture file leaves the button with its caption alone and is not treated as an error.
void loadGlyph(const shell::HubContext& hub, QPushButton* b, const char* file)
{
    const QPixmap p = programPicture(hub, u"bmp/"_s + QLatin1String(file));
    if (!p.isNull())
        b->setIcon(QIcon(p));
}

// The working date as the last-date file keeps it: "dd/mm/yyyy".
QString workingDateText()
{
    const QDate day = shell::ParseDateText(setting(shell::cfg::DataDisplay));
    return shell::FormatDayTwoDigits(day) + u"/"_s + shell::FormatMonthTwoDigits(day) + u"/"_s
        + shell::FormatFourDigitYear(day);
}

// Gives an SQL expression, ready to be put into a statement without quoting. When the displayed
// moment cannot be read in its "dd/MM/yyyy HH:mm" form, the database server's own now() takes its
// place, so the session row still gets a moment.
QString sqlMoment()
{
    const QDateTime moment = QDateTime::fromString(setting(shell::cfg::DataHoraDisplay), u"dd/MM/yyyy HH:mm"_s);
    return moment.isValid() ? db::sqlDateTime(moment) : u"now()"_s;
}

// The vendor's texts of the main window's reseller panels.
const QString kVendorSite = u"Zivara Software Company"_s;
const QString kVendorPhone = QString();

} // namespace

// ------------------------------------------------------------------ passwords

QString NormalizeTypedPassword(const QString& typed) { return typed.toUpper(); }

// The typed text goes in twice: in capitals, as passwords are compared today, and exactly as
// typed, for old codes made from that form. The caller may pass a null replace when it does not
// care whether the stored code should be renewed.
bool StoredPasswordMatches(const QString& typed, const QString& stored, bool* replace, const QString& asTyped)
{
    const shell::PasswordCheck check = shell::CheckPassword(NormalizeTypedPassword(typed), stored, asTyped);
    if (replace)
        *replace = check.replace;
    return check.matches;
}

// ------------------------------------------------------------------ the form

TSenhaEntrada::TSenhaEntrada(shell::HubContext& hub, QWidget* parent) : ui::Screen(parent), hub_(hub)
{
    // buildForm has to run before the rest of the constructor: the scaling and the picture loading
    // work on widgets that do not exist until then.
    setObjectName(u"SenhaEntrada"_s);
    setModal(true);
    buildForm();
    // FormCreate: scaled to the display, the button pictures loaded.
    hub_.panels().TipoVideo(this);
    for (QPushButton* b : {SaidaControl, SairNova, SairEmail})
        loadGlyph(hub_, b, "saida.bmp");
    for (QPushButton* b : {GravarNova, GravarEmail})
        loadGlyph(hub_, b, "gravar.bmp");
    loadGlyph(hub_, SigaSenha, "siga.bmp");
    loadGlyph(hub_, MudarSenha, "baixa.bmp");
    loadGlyph(hub_, Configurar, "config.bmp");
}

TSenhaEntrada::~TSenhaEntrada() = default;

// Builds the three panels one above the other in a single column and then hides two of them. A
// hidden panel takes no room in the layout, so the window looks like three different dialogs
// although it is one.
void TSenhaEntrada::buildForm()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The window is held at the size its layout asks for, so it shrinks or grows with the visible
    // panel and the user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // The login panel.
    PnEntradaSenha = new QFrame(this);
    PnEntradaSenha->setObjectName(u"PnEntradaSenha"_s);
    PnEntradaSenha->setFrameShape(QFrame::StyledPanel);
    auto* login = new QGridLayout(PnEntradaSenha);
    ImZivara = new QLabel(PnEntradaSenha);
    ImZivara->setObjectName(u"ImZivara"_s);
    ImZivara->setAlignment(Qt::AlignCenter);
    ImZivara->setMinimumHeight(70);
    LbNomeUsuario = captionPanel(hub_, u"Usuário"_s, PnEntradaSenha);
    LbNomeUsuario->setObjectName(u"LbNomeUsuario"_s);
    LbEntradaSenhaUsuario = captionPanel(hub_, u"Senha"_s, PnEntradaSenha);
    LbEntradaSenhaUsuario->setObjectName(u"LbEntradaSenhaUsuario"_s);
    ApelidoAcesso = nicknameField("ApelidoAcesso", PnEntradaSenha);
    SenhaAcesso = passwordField("SenhaAcesso", PnEntradaSenha);
    SigaSenha = button("SigaSenha", u"Enter"_s, PnEntradaSenha);
    SaidaControl = button("SaidaControl", u"Esc"_s, PnEntradaSenha);
    MudarSenha = button("MudarSenha", u"&Mudar Senha"_s, PnEntradaSenha);
    Configurar = button("Configurar", u"&Configurar Email"_s, PnEntradaSenha);
    // The grid has four columns: the picture takes all four, each caption and its field two, and
    // each of the four buttons one.
    login->addWidget(ImZivara, 0, 0, 1, 4);
    login->addWidget(LbNomeUsuario, 1, 0, 1, 2);
    login->addWidget(LbEntradaSenhaUsuario, 1, 2, 1, 2);
    login->addWidget(ApelidoAcesso, 2, 0, 1, 2);
    login->addWidget(SenhaAcesso, 2, 2, 1, 2);
    login->addWidget(SigaSenha, 3, 0);
    login->addWidget(SaidaControl, 3, 1);
    login->addWidget(MudarSenha, 3, 2);
    login->addWidget(Configurar, 3, 3);
    outer->addWidget(PnEntradaSenha);

    // The password change panel.
    PnSenhaNova = new QFrame(this);
    PnSenhaNova->setObjectName(u"PnSenhaNova"_s);
    PnSenhaNova->setFrameShape(QFrame::StyledPanel);
    auto* change = new QGridLayout(PnSenhaNova);
    // No tab order is set for this panel, so it follows the order of creation. Enter moves on with
    // focusNextChild, so the fields must be created in the order they are filled in: user, old
    // password, new password, repetition.
    ApelidoNovo = nicknameField("ApelidoNovo", PnSenhaNova);
    SenhaAntiga = passwordField("SenhaAntiga", PnSenhaNova);
    SenhaNova = passwordField("SenhaNova", PnSenhaNova);
    RepitaSenha = passwordField("RepitaSenha", PnSenhaNova);
    // A new password is as long as the first access's notice says.
    for (QLineEdit* e : {SenhaNova, RepitaSenha})
        e->setMaxLength(shell::kPasswordLength);
    GravarNova = button("GravarNova", u"&Gravar"_s, PnSenhaNova);
    SairNova = button("SairNova", u"Esc"_s, PnSenhaNova);
    int row = 0;
    for (const auto& [caption, field] : {std::pair<QString, QWidget*>{u"Usuário"_s, ApelidoNovo},
                                         {u"Senha Antiga"_s, SenhaAntiga},
                                         {u"Senha Nova"_s, SenhaNova},
                                         {u"Repita Senha Nova"_s, RepitaSenha}}) {
        change->addWidget(captionPanel(hub_, caption, PnSenhaNova), row, 0);
        change->addWidget(field, row, 1, 1, 2);
        ++row;
    }
    // After the loop over the four fields row is 4, which puts the buttons on the line right below
    // the last field.
    change->addWidget(GravarNova, row, 1);
    change->addWidget(SairNova, row, 2);
    outer->addWidget(PnSenhaNova);

    // The e-mail signature panel: nickname, password (which shows the stored
    // signature), then the signature.
    PnConfig = new QFrame(this);
    PnConfig->setObjectName(u"PnConfig"_s);
    PnConfig->setFrameShape(QFrame::StyledPanel);
    auto* mail = new QGridLayout(PnConfig);
    ApelidoConfig = nicknameField("ApelidoConfig", PnConfig);
    SenhaConfig = passwordField("SenhaConfig", PnConfig);
    EmailAssinatura = new QLineEdit(PnConfig);
    EmailAssinatura->setObjectName(u"EmailAssinatura"_s);
    EmailAssinatura->setMinimumWidth(320);
    GravarEmail = button("GravarEmail", u"&Gravar"_s, PnConfig);
    SairEmail = button("SairEmail", u"Esc"_s, PnConfig);
    mail->addWidget(captionPanel(hub_, u"Usuário"_s, PnConfig), 0, 0);
    mail->addWidget(ApelidoConfig, 0, 1, 1, 2);
    mail->addWidget(captionPanel(hub_, u"Senha"_s, PnConfig), 1, 0);
    mail->addWidget(SenhaConfig, 1, 1, 1, 2);
    mail->addWidget(captionPanel(hub_, u"Email de Retorno de Mensagens"_s, PnConfig), 2, 0);
    mail->addWidget(EmailAssinatura, 2, 1, 1, 2);
    mail->addWidget(GravarEmail, 3, 1);
    mail->addWidget(SairEmail, 3, 2);
    outer->addWidget(PnConfig);
    // Enter on the signature panel also follows this chain, from the nickname to the password and
    // from the signature to the save button.
    setTabOrder(ApelidoConfig, SenhaConfig);
    setTabOrder(SenhaConfig, EmailAssinatura);
    setTabOrder(EmailAssinatura, GravarEmail);
    setTabOrder(GravarEmail, SairEmail);

    // The login panel is the one left visible, which is the state FormShow and loginCaption work
    // with.
    PnSenhaNova->hide();
    PnConfig->hide();
    setEscapeButton(SaidaControl);

    // Each handler is wrapped in ui::guarded because refuse() and the date check leave it through
    // ui::quietAbort. A handler connected without the wrapper would let that abort run into Qt's
    // event loop.
    connect(SigaSenha, &QPushButton::clicked, this, ui::guarded([this] { EntradaSenhaSiga(); }));
    connect(SaidaControl, &QPushButton::clicked, this, ui::guarded([this] { SaidaClick(); }));
    connect(MudarSenha, &QPushButton::clicked, this, ui::guarded([this] { MudarSenhaClick(); }));
    connect(Configurar, &QPushButton::clicked, this, ui::guarded([this] { ConfigurarClick(); }));
    // Both save buttons share one handler, which tells from the visible panel what is to be saved.
    // The two leave buttons likewise share SairNovaClick.
    for (QPushButton* b : {GravarNova, GravarEmail})
        connect(b, &QPushButton::clicked, this, ui::guarded([this] { GravarNovaClick(); }));
    for (QPushButton* b : {SairNova, SairEmail})
        connect(b, &QPushButton::clicked, this, ui::guarded([this] { SairNovaClick(); }));

    // The keys of the fields, and the help of every control.
    for (QWidget* field : {static_cast<QWidget*>(ApelidoAcesso), static_cast<QWidget*>(SenhaAcesso),
                           static_cast<QWidget*>(ApelidoNovo), static_cast<QWidget*>(SenhaAntiga),
                           static_cast<QWidget*>(SenhaNova), static_cast<QWidget*>(RepitaSenha),
                           static_cast<QWidget*>(ApelidoConfig), static_cast<QWidget*>(EmailAssinatura),
                           static_cast<QWidget*>(SenhaConfig)}) {
        // The key presses of an editable list go to its inner line edit, not to the list, so the
        // filter is set on both.
        field->installEventFilter(this);
        if (auto* box = qobject_cast<QComboBox*>(field))
            box->lineEdit()->installEventFilter(this);
    }
    // The right-click help needs the filter on every child, not just on the fields. A field that
    // already has it gets no event twice, since Qt keeps a filter object once per widget and just
    // moves it to the front. The property marks the widgets already dealt with.
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->property("zivaraHelpFilter").toBool()) {
            w->setProperty("zivaraHelpFilter", true);
            w->installEventFilter(this);
        }
}

// EntradaSenhaSiga compares the window title with "Primeira Senha" to choose the audit text of the
// login. Whoever changes the first caption here has to change that comparison too, or a first
// access is recorded as an ordinary one.
QString TSenhaEntrada::loginCaption() const
{
    if (firstAccess_)
        return u" Primeira Senha"_s;
    return u" Acesso ao "_s + shell::CapitalizeWords(setting(shell::cfg::NomeModulo));
}

// Makes one panel visible, hides the other two and centres the window again. A null focus leaves
// the focus where it is; EditarSenha uses that because FormShow sets it once the dialog appears.
void TSenhaEntrada::showPanel(QFrame* panel, const QString& caption, QWidget* focus)
{
    setWindowTitle(caption);
    for (QFrame* p : {PnEntradaSenha, PnSenhaNova, PnConfig})
        p->setVisible(p == panel);
    // The size has to be settled before the move, because the position is worked out from the
    // width and height of the panel now shown.
    adjustSize();
    const QRect screen = ui::screenRect();
    const int altura = shell::cfg::get(hub_.settings, shell::cfg::Altura);
    // Half of Altura pushes the window down from the centre, below the main window's header. With
    // a screen 1080 high starting at 0, a window 300 high and Altura 125, the top is (1080 - 320)
    // / 2 + 62 = 442.
    move(screen.left() + (screen.width() - width()) / 2,
         screen.top() + (screen.height() - (height() + 20)) / 2 + altura / 2);
    if (focus)
        focus->setFocus();
}

// Shows the message, puts the focus on the field at fault and abandons the handler. Callers write
// no return after it and count on ui::quietAbort not coming back: checkStoredPassword, for one,
// would otherwise go on to compare the password of a user it did not find.
void TSenhaEntrada::refuse(const QString& text, const QString& caption, QWidget* focus, ui::TColor colour)
{
    ui::ShowMessageBox(text, caption, u"OK"_s, 0, colour);
    refused_ = true;
    if (focus) {
        // The refused text is selected, so that what the user types next
        // replaces it.
        focus->setFocus();
        if (auto* box = qobject_cast<QComboBox*>(focus))
            box->lineEdit()->selectAll();
        else if (auto* line = qobject_cast<QLineEdit*>(focus))
            line->selectAll();
    }
    ui::quietAbort();
}

// ------------------------------------------------------------------ preparation

void TSenhaEntrada::EditarSenha(const QString& moduleName, const QString& /*usersTable*/, const QString& version,
                                int headerHeight, bool showDialog)
{
    // Does the preparation in a fixed order and then blocks in exec() until somebody logs in or
    // leaves. It serves both the start of the program and a change of user; in the second case the
    // nickname of the last user is still in the settings, and that is what tells the two apart.
    shell::HubContext& hub = hub_;
    moduleName_ = moduleName;
    shell::TMenuPrincipal* menu = shell::MenuPrincipal;

    // 1. Nobody works while the login is up.
    if (menu) {
        // The telephone panel comes back when EntradaSenhaSiga calls showTelephone, either after a
        // login or when a blocked user is turned away.
        menu->PnLogin->hide();
        menu->PnTelefone->hide();
    }
    hub.clock().StopAllTimers();
    concluded_ = false;
    // 2.
    shell::cfg::setText(hub.settings, shell::cfg::Altura, QString::number(headerHeight + 25));
    // 3. The messenger's list closes while nobody is logged in.
    if (comms::isMessengerListOpen())
        ui::runGuarded([] { comms::closeMessengerList(); });

    // 5. A user coming back from his work is no longer at work.
    const QString previous = setting(shell::cfg::ApelidoUsuario);
    // The null activity date marks the user as away; registerSession fills it again at his next
    // login. The session marker goes as well, because he left in the regular way: if it stayed,
    // the next login would take it for a run that did not end and report a power failure.
    if (!previous.isEmpty()) {
        hub.sql().ExecNetworkSqlQuietly(u"update usuario set dataatividade=null where usuario="_s + db::quote(previous));
        QFile::remove(hub.sessionMarkerPath());
    }

    // 6.-7. The company logo, and the tables shipped with the installation
    // once the database is reachable.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Slips and reports carry the shop's own logo, never the program's:
    // without one they print none.
    if (prepareCompanyLogo()) {
        LogoEmpresa.save(hub.inProgramFolder(u"bmp/logoboleto.bmp"_s), "BMP");
        shell::cfg::set(hub.settings, shell::cfg::LogoEmpresa, hub.inProgramFolder(u"bmp/logotipo.bmp"_s));
    } else {
        QFile::remove(hub.inProgramFolder(u"bmp/logoboleto.bmp"_s));
        shell::cfg::set(hub.settings, shell::cfg::LogoEmpresa, QString());
    }
    TApoioDazivid(hub).InstalaTabelasIniciais();
    QApplication::restoreOverrideCursor();

    // 8.-11. The main window's panels, the version, the reseller and backup.
    prepareMainWindow(version);

    // 12. The user who leaves.
    if (!previous.isEmpty()) {
        // The old identity is cleared before the dialog opens, so that nothing of the last user
        // stays in these three settings while the next one is still unknown.
        shell::cfg::set(hub.settings, shell::cfg::ApelidoUsuario, QString());
        shell::cfg::set(hub.settings, shell::cfg::TipoUsuario, QString());
        shell::cfg::set(hub.settings, shell::cfg::EmailAssinatura, QString());
        hub.auditLog().WriteAuditLog(u"Saída"_s, u"Saída do Sistema "_s + moduleName_);
    }

    // 13.-14. The dialog's look; with no user yet, the first password.
    for (QLineEdit* e : {SenhaNova, RepitaSenha})
        e->clear();
    // Must be read before showPanel, because loginCaption picks the title by it. It is true while
    // the users table holds nobody, and then the login creates the first user.
    firstAccess_ = hub.sql().IsNetworkTableEmpty(u"senhagr"_s, u"apelido"_s, QString());
    showPanel(PnEntradaSenha, loginCaption(), nullptr);
    if (firstAccess_)
        hub.panels().ShowSystemNotice(u"Modulo"_s, u"Primeiro"_s);

    // 15.
    hub.lists().FillComboFromTable(ApelidoAcesso, hub.ZivaraRede, u"senhagr"_s, u"apelido"_s, QString(), QString(), false, true);
    // A filled list would otherwise offer its first nickname as if chosen. Clearing both the index
    // and the text makes the user say who he is.
    ApelidoAcesso->setCurrentIndex(-1);
    ApelidoAcesso->clearEditText();
    hub.panels().ShowStatusPanel(QString());

    // 16. Without a platform picture (the price look-up start) nobody logs in.
    if (!showDialog) {
        // The caller gets a prepared program and a concluded state although no identity was
        // loaded: rights, configuration and session row belong to EntradaSenhaSiga, which does not
        // run here.
        concluded_ = true;
        return;
    }
    // FormShow sets concluded_ to false again as the dialog appears, so after exec() it is true
    // only when EntradaSenhaSiga reached its end. Leaving by Escape or by the leave button keeps
    // it false.
    exec();
    if (!concluded_) {
        // Leaving the login ends the program.
        hub.clock().StopAllTimers();
        hub.clock().EndSession();
        ui::endProgram(0);
    }
}

// Loads the shop's logo into LogoEmpresa and returns whether it is really the shop's own. With
// false, LogoEmpresa holds the program's default picture, good for the screen; EditarSenha then
// removes the slip logo and empties the logo setting, so that the default is not printed.
bool TSenhaEntrada::prepareCompanyLogo()
{
    shell::HubContext& hub = hub_;
    const QPixmap defaultLogo = programPicture(hub_, u"bmp/lg.bmp"_s);
    db::Query logo(&hub.ZivaraRede);
    const bool opened =
        hub.sql().OpenQueryRetrying(logo, hub.ZivaraRede, u"select logomarca,logodefinida from configgr"_s, false);
    QByteArray stored;
    if (opened && !logo.isEmpty())
        stored = logo.fieldByName(u"logomarca"_s).asBytes();
    logo.close();

    LogoEmpresa = QPixmap();
    // Bytes that cannot be decoded as a picture count as no logo. A damaged picture therefore
    // gives 'N' in logodefinida, the default picture on the screen and false as the result.
    const bool own = opened && !stored.isEmpty() && LogoEmpresa.loadFromData(stored);
    if (own) {
        hub.sql().ExecNetworkSql(u"update configgr set logodefinida='S'"_s);
        // The shop's configured logo is its own: it becomes its logo file.
        const QString bitmap = hub.inProgramFolder(u"bmp/logotipo.bmp"_s);
        LogoEmpresa.save(bitmap, "BMP");
        const QFileInfo jpeg(hub.inProgramFolder(u"bmp/logotipo.jpg"_s));
        LogoEmpresa.save(os::findFileNoCase(jpeg.absolutePath(), jpeg.fileName()), "JPG", 100);
    } else {
        // The flag is written only when the query was opened. After a failed query nothing is
        // known about the shop's logo, so the stored flag stays as it is.
        if (opened)
            hub.sql().ExecNetworkSql(u"update configgr set logodefinida='N'"_s);
        LogoEmpresa = defaultLogo;
        if (!opened) {
            // A logo file of the shop's own is never replaced by the default.
            SavePictureIfMissing(LogoEmpresa.toImage(), hub.inProgramFolder(u"bmp/logotipo.bmp"_s));
        }
    }
    // The main window gets a picture even when LogoEmpresa is null; the default is the last
    // resort.
    if (shell::TMenuPrincipal* menu = shell::MenuPrincipal; menu && menu->LogoCliente)
        menu->LogoCliente->setPixmap(LogoEmpresa.isNull() ? defaultLogo : LogoEmpresa);
    return own;
}

// Fills the main window's panels and the settings that go with them. The main window may be
// absent, so its widgets are touched only under a test of menu, while the settings are written
// either way.
void TSenhaEntrada::prepareMainWindow(const QString& version)
{
    shell::HubContext& hub = hub_;
    shell::TMenuPrincipal* menu = shell::MenuPrincipal;

    // 7. A background picture of the shop's own.
    const QPixmap special = programPicture(hub_, u"logoespecial.jpg"_s);
    // The picture is scaled to the present size of the background and keeps its proportions, so it
    // may leave a margin on one side.
    if (menu && menu->ImagemFundo && !special.isNull())
        menu->ImagemFundo->setPixmap(special.scaled(menu->ImagemFundo->size(), Qt::KeepAspectRatio));

    // 8.-10.
    if (menu)
        menu->VersaoSistema->setText(version);
    shell::cfg::set(hub.settings, shell::cfg::VersaoModulo, version);
    // The short version is the first four characters: "3.12.7" becomes "3.12".
    shell::cfg::set(hub.settings, shell::cfg::VersaoResumida, version.left(4));
    if (menu) {
        const QString server = setting(shell::cfg::IpServidor).trimmed();
        // With no server address in the settings, the text already on the panel is kept.
        if (!server.isEmpty())
            menu->IpServidor->setText(server);
        menu->IpCliente->setText(setting(shell::cfg::IpLocal));
    }

    // 11. The reseller of this workstation and its backup schedule.
    db::Query row(&hub.ZivaraLocal);
    if (hub.sql().OpenQueryRetrying(row, hub.ZivaraLocal,
                                    u"select RevendaNome,RevendaFone,BackupProgramado,UltimoBackup from configgrl"_s, false)
        && !row.isEmpty()) {
        const QString reseller = row.fieldByName(u"RevendaNome"_s).asString();
        if (menu) {
            menu->PnSite->setText(kVendorSite);
            // The reseller's telephone is shown only together with his name. When the name is
            // empty, both texts are the vendor's, so that a number never stands beside a name it
            // does not belong to.
            menu->NomeRevenda->setText(reseller.isEmpty() ? kVendorSite : reseller);
            menu->TelefoneRevenda->setText(reseller.isEmpty() ? kVendorPhone
                                                              : row.fieldByName(u"RevendaFone"_s).asString());
        }
        shell::cfg::set(hub.settings, shell::cfg::DataHoraUltimoBackup, row.fieldByName(u"UltimoBackup"_s).asString());
        const QString scheduled = row.fieldByName(u"BackupProgramado"_s).asString();
        // An empty schedule leaves both settings untouched. With "18:00", HoraBackup gets "18:00"
        // and the hint reads "( Backup Programado 18:00 ) ".
        if (!scheduled.isEmpty()) {
            shell::cfg::set(hub.settings, shell::cfg::HoraBackup, scheduled);
            shell::cfg::set(hub.settings, shell::cfg::HoraHint, u"( Backup Programado "_s + scheduled + u" ) "_s);
        }
    }
    row.close();
    // EditarSenha stopped the timers at its start; the clock is started again here so that it runs
    // while the login is waiting.
    hub.clock().Relogio->start();
}

// The base class handles the event first. FormShow then runs guarded, so that an abort inside it
// does not escape from a Qt event handler.
void TSenhaEntrada::showEvent(QShowEvent* event)
{
    ui::Screen::showEvent(event);
    ui::runGuarded([this] { FormShow(); });
}

// Brings the dialog to its opening state each time it is shown: title picture, clock, idle film
// stopped, no user name on the main window and the focus on the nickname.
void TSenhaEntrada::FormShow()
{
    shell::HubContext& hub = hub_;
    QPixmap title = shell::Panels::of(hub).titlePicture();
    if (title.isNull())
        title = programPicture(hub_, u"bmp/lg.bmp"_s);
    ImZivara->setPixmap(title);
    concluded_ = false;
    hub.clock().RelogioTimer();
    if (hub.clock().TempoFilme)
        hub.clock().TempoFilme->stop();
    if (shell::MenuPrincipal)
        shell::MenuPrincipal->NomeUsuario->clear();
    // When another panel is the visible one, its own title is kept and the focus is not moved.
    setWindowTitle(PnEntradaSenha->isVisible() ? loginCaption() : windowTitle());
    if (PnEntradaSenha->isVisible())
        ApelidoAcesso->setFocus();
}

// Takes the keys that the fields' filter did not consume. Escape goes through SaidaClick and not
// through the base class, so that concluded_ is put to false on the way out.
void TSenhaEntrada::keyPressEvent(QKeyEvent* event)
{
    hub_.clock().restartIdleTimer();
    if (event->key() == Qt::Key_F1) {
        shell::ShowHelpTopic(hub_, u"COMOUSAR"_s);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        ui::runGuarded([this] { SaidaClick(); });
        return;
    }
    ui::Screen::keyPressEvent(event);
}

// Sees the events of every child before the child does. A right click opens the help topic named
// after the widget, so object names are also help keys and cannot be changed freely. Escape and
// Enter go to TeclaPrecionada, and other keys reach the widget as usual.
bool TSenhaEntrada::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::MouseButtonPress && widget
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        shell::ShowHelpTopic(hub_, widget->objectName());
        return true;
    }
    if (event->type() != QEvent::KeyPress || !widget)
        return ui::Screen::eventFilter(watched, event);
    // The line edit of a nickname list answers for its list.
    if (auto* box = qobject_cast<QComboBox*>(widget->parentWidget()); box && box->lineEdit() == widget)
        widget = box;
    // From here on widget is the list itself when the key came from its line edit, because
    // TeclaPrecionada compares with ApelidoAcesso and not with its inner field.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_F1) {
        shell::ShowHelpTopic(hub_, u"COMOUSAR"_s);
        return true;
    }
    if (key != Qt::Key_Escape && key != Qt::Key_Return && key != Qt::Key_Enter)
        return ui::Screen::eventFilter(watched, event);
    ui::runGuarded([this, widget, key] { TeclaPrecionada(widget, key); });
    // The key counts as handled even when TeclaPrecionada aborted. Passed on, Enter could also
    // press the dialog's default button, and Escape could close the dialog a second time.
    return true;
}

// Decides what Enter does in each field. In the login it goes from nickname to password and then
// logs in; in the password change it walks through the fields and saves at the repetition. An
// empty password field does not let Enter move forward, and an empty repetition sends the user
// back to the new password.
void TSenhaEntrada::TeclaPrecionada(QWidget* edit, int key)
{
    hub_.clock().restartIdleTimer();
    if (key == Qt::Key_Escape) {
        SaidaClick();
        return;
    }
    auto textOf = [](QWidget* w) {
        if (auto* box = qobject_cast<QComboBox*>(w))
            return box->currentText();
        if (auto* line = qobject_cast<QLineEdit*>(w))
            return line->text();
        return QString();
    };
    const bool empty = textOf(edit).trimmed().isEmpty();
    if (edit == ApelidoAcesso) {
        if (!empty)
            SenhaAcesso->setFocus();
        else
            ui::ShowMessageBox(u"Informe o Nome do Usuário (Apelido) para entrar no Sistema !!!"_s, u"Atenção"_s,
                               u"OK"_s, 0, ui::clYellow);
    } else if (edit == SenhaAcesso) {
        if (!empty)
            EntradaSenhaSiga();
    } else if (edit == SenhaAntiga || edit == SenhaNova) {
        if (!empty)
            focusNextChild();
    } else if (edit == RepitaSenha) {
        if (empty)
            SenhaNova->setFocus();
        else
            GravarNovaClick();
    } else if (edit == SenhaConfig) {
        // Enter here first checks the password and only then shows the stored signature, so the
        // address is not seen by someone who does not know the password.
        showStoredSignature();
    } else {
        focusNextChild();
    }
}

// Leaves the login for good: reject() ends the exec() in EditarSenha, which finds concluded_ false
// and ends the program.
void TSenhaEntrada::SaidaClick()
{
    concluded_ = false;
    reject();
}

// ------------------------------------------------------------------ the login

void TSenhaEntrada::checkStoredPassword(const QString& operation, const QString& nickname, QWidget* nicknameField,
                                        QLineEdit* passwordField)
{
    // Common check of the login, the password change and the signature panel; operation is the
    // heading under which a refusal enters the audit log. It returns only when the password
    // matched, so the callers' next lines may rely on that. Both refusals are logged before
    // refuse(), because nothing after refuse() runs.
    shell::HubContext& hub = hub_;
    const QString typed = NormalizeTypedPassword(passwordField->text());
    QString stored;
    hub.rights().LookupPasswordByKey(u"senhagr"_s, u"Arq"_s, u"Apelido"_s, stored, u"Senha"_s, nickname);
    // An empty stored password is treated like an unknown user, so a row without a password cannot
    // be used to enter.
    if (stored.trimmed().isEmpty()) {
        hub.auditLog().WriteAuditLog(operation, u"Usuário Incorreto"_s);
        refuse(u"Nome de Usuário não Encontrado"_s, u"Atenção"_s, nicknameField, ui::clRed);
    }
    bool replace = false;
    if (!StoredPasswordMatches(typed, stored, &replace, passwordField->text())) {
        hub.auditLog().WriteAuditLog(operation, u"Senha Incorreta"_s);
        refuse(nickname + u" Sua Senha não Confere..., Fale com seu Gerente."_s, u"Atenção"_s, passwordField,
               ui::clRed);
    }
    // A code of an older version is accepted once and replaced by a hash.
    if (replace)
        shell::ReplaceOldUserPasswordCode(hub, nickname, typed);
}

// Compares the computer's date with the last one kept in lastdat.txt, to catch a clock that went
// back. The same day or a later one passes and renews the file. With the 10th in the file and the
// 8th on the computer the user is asked; anything but "SIM" closes the dialog.
void TSenhaEntrada::checkLastDate()
{
    shell::HubContext& hub = hub_;
    const QString path = os::findFileNoCase(hub.programFolder(), u"lastdat.txt"_s);
    if (!QFileInfo::exists(path)) {
        os::writeLines(path, {workingDateText()});
        shell::cfg::set(hub.settings, shell::cfg::DataBase, setting(shell::cfg::DataDisplay));
        return;
    }
    const QDate last = shell::ParseDateText(os::readFirstLine(path).value_or(QString()).trimmed());
    if (!(QDate::currentDate() < last)) {
        os::writeLines(path, {workingDateText()});
        return;
    }
    const QString answer = ui::ShowMessageBox(
        u"A Data do Computador esta Menor que a Data da última Vez que você usou o Sistema isto está correto ? "
        u"se não click em (NÃO) e Corrija a Data do Computador !!!"_s,
        u"Atenção"_s, u"?"_s, 0, ui::clYellow);
    if (answer != u"SIM"_s) {
        // The program ends: the dialog closes without a login.
        refused_ = true;
        // The dialog is closed before the abort, since nothing after ui::quietAbort is carried
        // out.
        SaidaClick();
        ui::quietAbort();
    }
    // The file is not rewritten here. The later date stays in it, so the question comes back at
    // each login until the computer's date has caught up, and each confirmation leaves its own
    // audit entry.
    hub.auditLog().WriteAuditLog(u"DATA ANTIGA"_s,
                                 u"Foi informado ao usuário que a data do computador ["_s + setting(shell::cfg::DataDisplay)
                                     + u"] estava menor que a última data de abertura do sistema que era ["_s
                                     + shell::FormatDateText(last)
                                     + u"] mas o mesmo confirmou que estava correta e resolveu presseguir com o Trabalho."_s);
}

// Makes the first user out of what was typed in the login. Both refusals come before the insert,
// so nothing is stored for a blank name or password. The new row then passes through
// checkStoredPassword like any other user's.
void TSenhaEntrada::createFirstSupervisor(const QString& nickname, const QString& password)
{
    shell::HubContext& hub = hub_;
    if (password.trimmed().isEmpty())
        refuse(u"Sua Senha não pode ficar em Branco. Verifique !!!"_s, u" Atenção"_s, SenhaAcesso, ui::clRed);
    if (nickname.trimmed().isEmpty())
        refuse(u"O Nome do Usuário não pode ficar em Branco. Verifique !!!"_s, u" Atenção"_s, ApelidoAcesso, ui::clRed);
    // Every right of the catalogue granted.
    QString rights;
    // Each line of the catalogue becomes a line of the rights text with "[T]" at its end, the mark
    // by which loadIdentity later recognises a granted right.
    const QStringList catalogue = data::moduleOf(hub).catalogueLines(shell::cfg::SenhaBase);
    for (const QString& line : catalogue)
        rights += line + u"[T]\r\n"_s;
    // The password goes in with the row, so that no user is ever stored
    // without one.
    hub.sql().ExecNetworkSql(u"insert into senhagr (tipousuario,apelido,senha,direitos,nome,setor,sexo)  VALUES ('SUPERVISOR',"_s
                             + db::quote(nickname) + u","_s + db::quote(shell::HashPassword(password)) + u","_s
                             + db::quote(rights) + u","_s + db::quote(nickname) + u","_s + db::quote(u"Administração"_s)
                             + u",'M')"_s);
}

// Puts the user's row into the settings and turns his rights text into the list of granted keys.
// It must run after the password check and before the configuration is loaded, which needs the
// personal discount limit set here. If the row cannot be read, the rights text stays empty and no
// right is granted.
void TSenhaEntrada::loadIdentity(const QString& nickname, const QString& password)
{
    shell::HubContext& hub = hub_;
    shell::cfg::set(hub.settings, shell::cfg::SenhaUsuario, password);
    hub.panels().ShowStatusPanel(u"Assimilando Direitos do Usuário"_s);
    db::Query q;
    QString rightsText;
    if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                    u"select TipoUsuario,Apelido,nome,emailusuario,emailsenha,EmailAssinatura,setor,sexo,"
                                    u"direitos,descontopercentual from senhagr where Apelido="_s
                                        + db::quote(nickname),
                                    true)
        && !q.isEmpty()) {
        // The nickname is taken as the table spells it, not as it was typed; the session row and
        // the main window use this spelling from here on.
        shell::cfg::set(hub.settings, shell::cfg::ApelidoUsuario, q.fieldByName(u"Apelido"_s).asString());
        shell::cfg::set(hub.settings, shell::cfg::TipoUsuario, q.fieldByName(u"TipoUsuario"_s).asString());
        shell::cfg::set(hub.settings, shell::cfg::NomeUsuarioCompleto, q.fieldByName(u"nome"_s).asString());
        shell::cfg::set(hub.settings, shell::cfg::Setor, q.fieldByName(u"setor"_s).asString());
        shell::cfg::set(hub.settings, shell::cfg::SexoUsuario, q.fieldByName(u"sexo"_s).asString());
        shell::cfg::set(hub.settings, shell::cfg::EmailAssinatura, q.fieldByName(u"EmailAssinatura"_s).asString());
        shell::cfg::set(hub.settings, shell::cfg::EmailUsuario, q.fieldByName(u"emailusuario"_s).asString());
        shell::cfg::set(hub.settings, shell::cfg::EmailSenha, q.fieldByName(u"emailsenha"_s).asString());
        // The personal discount limit; the configuration load puts it above
        // the company's when it is above 0.
        shell::cfg::set(hub.settings, shell::cfg::DescontoMaximoUsuario, shell::FormatGeneral(shell::ParseFloatText(q.fieldByName(u"descontopercentual"_s).asString())));
        rightsText = q.fieldByName(u"direitos"_s).asString();
    }

    // 7. The rights: every key of the user's lines, and the granted ones.
    static const QRegularExpression lineEnd(u"\r\n|\n|\r"_s);
    QStringList memo;
    hub.ListaDireitos.clear();
    // The pattern tries "\r\n" first, so that a Windows line end counts as one break and not as
    // two with an empty line between them. The empty piece after the last line end is dropped
    // below, and an empty text therefore gives no lines at all.
    hub.MemoApoio = rightsText.split(lineEnd);
    if (!hub.MemoApoio.isEmpty() && hub.MemoApoio.last().isEmpty())
        hub.MemoApoio.removeLast();
    for (const QString& line : std::as_const(hub.MemoApoio)) {
        // The key is the text between the first "{" and the next "}", in small letters. "Vendas
        // {VENDER}[T]" gives "vender", which goes into both lists; the same line without "[T]"
        // goes into memo alone.
        const qsizetype open = line.indexOf(u'{');
        const qsizetype close = open < 0 ? -1 : line.indexOf(u'}', open + 1);
        const QString key = close < 0 ? QString() : line.mid(open + 1, close - open - 1).toLower();
        if (line.contains(u"[T]"_s))
            hub.ListaDireitos << key;
        // A line without a complete pair of braces adds an empty key, so that memo keeps exactly
        // one entry for each line of MemoApoio, in the same order.
        memo << key;
    }
    shell::cfg::setText(hub.settings, shell::cfg::MemoDireitos, memo.join(u"\r\n"_s));
}

// Records that the user is at work. A user who already has a row in usuario gets it refreshed, any
// other gets a new one, so a repeated login does not add a second row. The activity date filled
// here also keeps the row out of the clean-up of idle rows later in the login.
void TSenhaEntrada::registerSession()
{
    shell::HubContext& hub = hub_;
    hub.clock().Relogio->start();
    hub.panels().ShowStatusPanel(u"Fazendo Carga de Usuários Ativos"_s);
    const QString nickname = setting(shell::cfg::ApelidoUsuario);
    const QString moment = sqlMoment();
    db::Query row(&hub.ZivaraRede);
    const bool found = hub.sql().OpenQueryRetrying(row, hub.ZivaraRede,
                                                   u"select recno,sexo from usuario where usuario="_s + db::quote(nickname),
                                                   false)
        && !row.isEmpty();
    row.close();
    if (found)
        hub.sql().ExecNetworkSql(u"update usuario set sexo="_s + db::quote(setting(shell::cfg::SexoUsuario)) + u",dataatividade="_s
                                 + moment + u" where usuario="_s + db::quote(nickname));
    else
        hub.sql().ExecNetworkSql(u"insert into usuario  (usuario,micro,data,dataatividade,setor,sexo,sistema)  VALUES ("_s
                                 + db::quote(nickname) + u","_s + db::quote(setting(shell::cfg::NomeMicro)) + u","_s + moment
                                 + u","_s + moment + u","_s + db::quote(setting(shell::cfg::Setor)) + u","_s
                                 + db::quote(setting(shell::cfg::SexoUsuario)) + u","_s + db::quote(setting(shell::cfg::NomeModulo))
                                 + u")"_s);
    hub.panels().ShowStatusPanel(QString());
    repaint();
}

// Carries out the whole login, and the order of its steps matters. The refusals come first, while
// nothing of the user is loaded; identity and rights come before the configuration; the session
// row comes before the clean-up of idle rows. Any abort on the way leaves concluded_ false and the
// dialog unaccepted.
void TSenhaEntrada::EntradaSenhaSiga()
{
    shell::HubContext& hub = hub_;
    refused_ = false;
    concluded_ = false;
    const QString nickname = ApelidoAcesso->currentText().trimmed();
    const QString password = NormalizeTypedPassword(SenhaAcesso->text());
    auto showTelephone = [] {
        if (shell::MenuPrincipal)
            shell::MenuPrincipal->PnTelefone->show();
    };

    // 1. A user the supervisor blocked is refused, whatever his password.
    if (!nickname.isEmpty()) {
        db::Query blocked(&hub.ZivaraRede);
        if (hub.sql().OpenQueryRetrying(blocked, hub.ZivaraRede,
                                        u"select recno from usuario where usuario="_s + db::quote(nickname)
                                            + u" and bloqueio='S'"_s,
                                        false)
            && !blocked.isEmpty()) {
            blocked.close();
            ui::ShowMessageBox(nickname + u", Este usuário foi bloqueado pelo Supervisor, provavelmente por motivo de "
                                          u"atualização de Versão do Sistema, entre em Contato com ele. "
                                          u"O sistema será Desligado automaticamente !!!"_s,
                               u"Atenção !!!"_s, u"ERRO"_s, 0, ui::clRed);
            // Without the marker, turning this user away is not reported at the next login as a
            // run that failed to end.
            QFile::remove(hub.sessionMarkerPath());
            refused_ = true;
            showTelephone();
            ui::quietAbort();
        }
    }

    // 2.-3. The working date, and a computer clock that went back.
    hub.clock().RelogioTimer();
    checkLastDate();

    // 4. The first user of the installation is its supervisor.
    if (hub.sql().IsNetworkTableEmpty(u"senhagr"_s, u"apelido"_s, QString()))
        createFirstSupervisor(nickname, password);

    // 5. The password.
    checkStoredPassword(u"Senha"_s, nickname, ApelidoAcesso, SenhaAcesso);

    // 6.-7. The user's identity and rights.
    loadIdentity(nickname, password);

    // 8. Both configuration rows.
    move(x(), -1000);
    repaint();
    data::moduleOf(hub).CarregaConfiguracao();
    // Only "F" switches the messenger off; any other value leaves it on. The messenger's list, the
    // alerts and the idle film below all depend on this.
    hub.clock().SinaloAtivo = setting(shell::cfg::sinaloativo) != u"F"_s;
    if (!hub.clock().SinaloAtivo)
        ui::runGuarded([] { comms::closeMessengerList(); });  // the start-up owns it

    // 9. The session marker: one left behind means the last run did not end.
    const QString marker = hub.sessionMarkerPath();
    if (QFileInfo::exists(marker) && os::crashMarked(marker)) {
        // The program itself failed: the machine's power is not to blame.
        shell::cfg::setText(hub.settings, shell::cfg::DesligadoAnormal, u"S"_s);
        ui::ShowMessageBox(u"O Sistema foi encerrado por uma falha do próprio programa, e não por queda de energia. "
                           u"Se o problema se repetir, informe ao suporte técnico o que estava sendo feito !!!"_s,
                           u" Atenção"_s, u"OK"_s, 0, ui::clYellow);
        hub.auditLog().WriteAuditLog(u"ERRO"_s, u"Encerramento Anormal do Sistema por falha do programa.\r\nMicro ["_s
                                                   + setting(shell::cfg::InfoMaquina) + u"]\r\nNome ["_s
                                                   + setting(shell::cfg::NomeMicro) + u"]"_s);
    } else if (QFileInfo::exists(marker)) {
        shell::cfg::setText(hub.settings, shell::cfg::DesligadoAnormal, u"S"_s);
        ui::ShowMessageBox(u"O Sistema foi Desligado de maneira Incorreta por motivo de queda de energia ou Travamento "
                           u"do micro, este tipo de evento poderá causar danos ao Banco de Dados e ao sistema "
                           u"Operacional do seu Micro. Se o problema Persistir será necessário comprar um No-Break !!!"_s,
                           u" Atenção"_s, u"OK"_s, 0, ui::clYellow);
        hub.auditLog().WriteAuditLog(u"ERRO"_s,
                                     u"Desligamento Anormal do Sistema por queda de energia ou travamento de micro, se continuar "
                                     u"será necessário instalar um NoBreak para evitar perda de dados.\r\nMicro ["_s
                                         + setting(shell::cfg::InfoMaquina) + u"]\r\nNome ["_s + setting(shell::cfg::NomeMicro) + u"]"_s);
    }
    // The marker of this session (emptied), which a fault of the program
    // marks as such.
    os::armCrashMark(marker);

    // 10. The session row.
    registerSession();

    // 11. The message of the day.
    if (hub.rights().UserHasRight(u"biblia"_s)) {
        // The query asks for a single row, just to learn whether there are any sayings. It is
        // closed before the screen opens, because that screen may stay up for as long as the user
        // reads.
        db::Query sayings(&hub.ZivaraRede);
        if (sayings.open(u"select 1 from biblia limit 0,1"_s) && !sayings.isEmpty()) {
            sayings.close();
            QApplication::restoreOverrideCursor();
            shell::Screens::open(hub_, stock::screens::DefineProverbios, {setting(shell::cfg::Altura)}, this, u"Provérbios"_s);
            repaint();
        }
    }

    // 12. The audit of the login.
    if (windowTitle().trimmed() == u"Primeira Senha"_s)
        hub.auditLog().WriteAuditLog(u"Senha"_s, u"Inclusão de Primeira Senha ["_s + setting(shell::cfg::NomeModulo) + u"]"_s);
    else
        hub.auditLog().WriteAuditLog(u"Senha"_s, u"Acesso ao Sistema ["_s + setting(shell::cfg::NomeModulo) + u"]"_s);

    // 13. The companies the user may see.
    data::moduleOf(hub).EmpresaAcesso();
    hub.clock().RelogioTimer();
    if (shell::MenuPrincipal)
        shell::MenuPrincipal->NomeUsuario->setText(u" "_s + setting(shell::cfg::ApelidoUsuario));

    // 14. The messenger's list shows the new user.
    if (hub.clock().SinaloAtivo && setting(shell::cfg::PlataformaNome) != u"LINUX"_s)
        ui::runGuarded([&hub] { comms::reopenMessengerList(hub); });

    // 15. Session rows of users that no longer exist.
    {
        // The names are gathered first and the query is closed before any row is deleted, so the
        // table is not changed while it is being read.
        db::Query idle(&hub.ZivaraRede);
        QStringList stale;
        if (hub.sql().OpenQueryRetrying(idle, hub.ZivaraRede, u"select usuario from usuario where dataatividade is null"_s,
                                        false))
            for (idle.first(); !idle.eof(); idle.next())
                stale << idle.field(0).asString();
        idle.close();
        for (const QString& user : std::as_const(stale)) {
            // A row goes only when the lookup worked and found nobody: a failed query deletes
            // nothing. The user of this login is not among them, as registerSession has just
            // filled his date. The delete repeats the null test, so that someone who logged in
            // from another computer in the meantime keeps his row.
            db::Query known(&hub.ZivaraRede);
            if (known.open(u"select apelido from senhagr where apelido="_s + db::quote(user)) && known.isEmpty())
                hub.sql().ExecNetworkSql(u"delete from usuario where usuario="_s + db::quote(user)
                                         + u" and dataatividade is null"_s);
        }
    }

    // 16. The alerts, whenever the messenger is on: the shop's first user
    // logs in alone (no list of others to show yet) and still gets the
    // activities given to him later, without a new login.
    if (hub.clock().SinaloAtivo) {
        // Guarded on its own, so that a failure in the alerts does not stop a login that is
        // otherwise complete.
        ui::runGuarded([&hub] {
            hub.clock().Ativador->start();
            hub.clock().TempoAlerta->start();
            // When there are activities, both timer routines are called once directly, so the user
            // sees his alerts now and not after the first interval. The work table is cleared
            // before that, so that alerts left from an earlier session are not mixed in.
            if (!hub.sql().IsNetworkTableEmpty(u"atendcli"_s, u"recno"_s, QString())) {
                hub.sql().ClearWorkTable(u"sinaloalerta"_s, u"local"_s);
                hub.clock().AtivadorTimer();
                hub.clock().TempoAlertaTimer();
            }
        });
    }
    // The idle film, while the messenger's list is in use.
    if (hub.clock().SinaloAtivo && comms::isMessengerListOpen()) {
        ui::runGuarded([&hub] {
            // An inactivity time of nothing would play the film at once.
            if (hub.clock().TempoFilme && hub.clock().TempoFilme->interval() > 0)
                hub.clock().TempoFilme->start();
        });
    }

    // 17.-18.
    hub.clock().TempoInternetTimer();
    // Has to be set before accept(), since EditarSenha reads it as soon as exec() returns and
    // would otherwise end the program after a good login.
    concluded_ = true;
    showTelephone();
    accept();
}

// ------------------------------------------------------------------ password and e-mail panels

void TSenhaEntrada::MudarSenhaClick()
{
    // The list of users is read again at each opening, and the three password fields are emptied
    // so that nothing typed earlier is left in them.
    shell::HubContext& hub = hub_;
    hub.lists().FillComboFromTable(ApelidoNovo, hub.ZivaraRede, u"senhagr"_s, u"apelido"_s, QString(), QString(), false, true);
    ApelidoNovo->setCurrentIndex(-1);
    ApelidoNovo->clearEditText();
    for (QLineEdit* e : {SenhaNova, RepitaSenha, SenhaAntiga})
        e->clear();
    showPanel(PnSenhaNova, u" Alterar Senha no Módulo "_s + setting(shell::cfg::NomeModulo), ApelidoNovo);
}

void TSenhaEntrada::ConfigurarClick()
{
    shell::HubContext& hub = hub_;
    hub.lists().FillComboFromTable(ApelidoConfig, hub.ZivaraRede, u"senhagr"_s, u"apelido"_s, QString(), QString(), false, true);
    ApelidoConfig->setCurrentIndex(-1);
    ApelidoConfig->clearEditText();
    // The signature is cleared together with the password, so the address of the user handled
    // before is not on view until the next one has given his password.
    EmailAssinatura->clear();
    SenhaConfig->clear();
    showPanel(PnConfig, u" Configurar Email "_s + setting(shell::cfg::NomeModulo), ApelidoConfig);
}

// Goes back to the login panel without touching the fields of the panel left; they are cleared
// when it is opened again.
void TSenhaEntrada::SairNovaClick() { showPanel(PnEntradaSenha, loginCaption(), ApelidoAcesso); }

void TSenhaEntrada::GravarNovaClick()
{
    if (PnSenhaNova->isVisible())
        saveNewPassword();
    else
        saveEmailSignature();
}

void TSenhaEntrada::saveNewPassword()
{
    // Checks the old password first, so a wrong one is refused before anything is said about the
    // new one. Two empty new fields mean the user gave up, and he returns to the login without a
    // message. The new password is compared and hashed in capitals, because the login compares in
    // capitals: "abc" repeated as "ABC" is accepted.
    shell::HubContext& hub = hub_;
    const QString nickname = ApelidoNovo->currentText().trimmed();
    checkStoredPassword(u"Senha Alterar"_s, nickname, ApelidoNovo, SenhaAntiga);
    const QString newPassword = NormalizeTypedPassword(SenhaNova->text()).trimmed();
    const QString repeated = NormalizeTypedPassword(RepitaSenha->text()).trimmed();
    if (newPassword.isEmpty() && repeated.isEmpty()) {
        SairNovaClick();
        return;
    }
    if (newPassword.isEmpty())
        refuse(u"Senha Nova não Pode Ficar em Branco !!!"_s, u"Atenção"_s, SenhaNova, ui::clRed);
    if (newPassword != repeated)
        refuse(u"A Senha Nova está Diferente do Valor Repetido !!!"_s, u"Atenção"_s, SenhaNova, ui::clRed);

    // An empty hash counts as a failure and is never stored. In that case, or when the update
    // fails, the user is told and the old password stays in force.
    const QString hash = shell::HashPassword(newPassword);
    if (hash.isEmpty()
        || !hub.sql().ExecNetworkSql(u"update senhagr set senha="_s + db::quote(hash) + u" where apelido="_s
                                     + db::quote(nickname)))
        refuse(u"Sua Senha não foi Alterada, tente novamente !!!"_s, u"Atenção"_s, SenhaNova, ui::clRed);
    ui::ShowMessageBox(u"Sua Senha foi Alterada !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
    hub.auditLog().WriteAuditLog(u"Senha Alterar"_s, u"Alteração de Senha"_s);
    // The change does not log the user in; he is back at the login panel and enters with the new
    // password.
    SairNovaClick();
}

void TSenhaEntrada::showStoredSignature()
{
    // Called by Enter in the password field. A user who leaves that field with Tab sees no stored
    // address, and a save with the field still blank then has to be confirmed in
    // saveEmailSignature.
    shell::HubContext& hub = hub_;
    const QString nickname = ApelidoConfig->currentText().trimmed();
    checkStoredPassword(u"Senha Alterar"_s, nickname, ApelidoConfig, SenhaConfig);
    QString signature;
    // Despite its name the lookup returns whatever field it is given; here it reads
    // EmailAssinatura from the row of that nickname.
    hub.rights().LookupPasswordByKey(u"senhagr"_s, u"Arq"_s, u"Apelido"_s, signature, u"EmailAssinatura"_s, nickname);
    EmailAssinatura->setText(signature);
    EmailAssinatura->setFocus();
}

void TSenhaEntrada::saveEmailSignature()
{
    shell::HubContext& hub = hub_;
    const QString nickname = ApelidoConfig->currentText().trimmed();
    // The password is checked again on saving, since the user may have changed the nickname after
    // the signature was shown, or pressed the button without having pressed Enter in the password
    // field.
    checkStoredPassword(u"Senha Email"_s, nickname, ApelidoConfig, SenhaConfig);
    const QString address = EmailAssinatura->text();
    // Only an address that is filled in is validated. A blank one is a way to remove the signature
    // and needs a "SIM" to the question that follows; any other answer returns to the field with
    // nothing stored.
    if (!address.trimmed().isEmpty() && !shell::ValidateEmailAddress(address, u"Usuário="_s + nickname, u"S"_s)) {
        EmailAssinatura->setFocus();
        ui::quietAbort();
    }
    if (address.trimmed().isEmpty()
        && ui::ShowMessageBox(nickname + u", o endereço de Assinatura de Email está em Branco. Isto está correto ?"_s,
                              u"Responda-me"_s, u"?"_s, 0, ui::clYellow)
            != u"SIM"_s) {
        EmailAssinatura->setFocus();
        ui::quietAbort();
    }
    if (!hub.sql().ExecNetworkSql(u"update senhagr set EmailAssinatura="_s + db::quote(address) + u" where Apelido="_s
                                  + db::quote(nickname)))
        refuse(u"Sua Assinatura de Email não foi Alterada, tente novamente !!!"_s, u"Atenção"_s, EmailAssinatura,
               ui::clRed);
    ui::ShowMessageBox(u"Sua Assinatura de Email foi Alterada !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
    hub.auditLog().WriteAuditLog(u"Senha Email"_s, u"Alteração de Assinatura"_s);
    SairNovaClick();
}

} // namespace admin::internal
