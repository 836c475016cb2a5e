// User rights, the supervisor release of a refused operation, the users'
// password look-up and the database-password page of the hub.
#include "shell/routines/conversions.h"
#include "shell/hub/dazivid.h"
#include "shell/routines/text.h"
#include "shell/dialogs/liberasenha.h"
#include "platform/db/localserver.h"
#include "platform/db/sqltext.h"
#include "platform/os/files.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/screen.h"
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace shell {

namespace {
QString crlf() { return QStringLiteral("\r\n"); }
} // namespace

bool TFormDazivid::UserHasRight(const QString& key) const
{
    return ListaDireitos.contains(key.toLower(), Qt::CaseInsensitive);
}

// Opens the release dialog for a refused operation and returns whether somebody released it. The
// dialog checks the password and sets its released flag; this method then applies the releaser's
// discount limit, which can still turn the release into a refusal, and writes an audit entry for
// either outcome.
bool TFormDazivid::AuthorizeBySupervisor(const QString& caption, const QString& rightKey, const QString& logText,
                                         bool showReason, ui::TColor colour, double discount)
{
    const QString key = rightKey.toLower();
    TLiberaSenha dialog(*this);

    // The users who may release: those holding the right, or the supervisors.
    if (key.toUpper() != QLatin1String("SUPERVISOR")) {
        // Rights are searched as marks inside one text column. For the key "desconto" the patterns
        // look for "{desconto}[T]", "{desconto}#T[T]" and "{desconto}#F[T]". The braces on both
        // sides keep a key from matching a longer one that contains it.
        const QString pattern = QStringLiteral("%{") + db::likeEscape(key);
        const QString sql = QStringLiteral("select apelido from senhagr where direitos like '") + pattern
            + QStringLiteral("}[T]%' or direitos like '") + pattern + QStringLiteral("}#T[T]%' or direitos like '")
            + pattern + QStringLiteral("}#F[T]%'");
        db::Query releasers;
        if (OpenQueryRetrying(releasers, ZivaraRede, sql, true))
            for (releasers.first(); !releasers.eof(); releasers.next())
                dialog.ApelidoAutorizacaoSenha->addItem(releasers.field(0).asString());
        dialog.setWindowTitle(caption);
    } else {
        FillComboFromTable(dialog.ApelidoAutorizacaoSenha, ZivaraRede, QStringLiteral("senhagr"), QStringLiteral("apelido"),
                           QStringLiteral("tipousuario='SUPERVISOR'"), QString(), false, true);
        dialog.setWindowTitle(caption + QStringLiteral(" [ SUPERVISOR ]"));
    }
    // This only informs: the dialog still opens afterwards, with an empty list of users.
    if (dialog.ApelidoAutorizacaoSenha->count() == 0)
        ui::ShowMessageBox(withNickname(QStringLiteral("Nenhum usuário tem direito a liberar [") + caption
                                        + QStringLiteral("] fale com o supervisor !!!")),
                           QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clRed);

    dialog.setReleaseColour(colour);
    // The key and the cleared flag must be in place before exec, because the result is read from
    // the same flag once the dialog has closed.
    dialog.CampoSenha = key;
    dialog.released = false;
    dialog.showReason(showReason);
    dialog.exec();

    bool released = dialog.released;
    // The dialog is a local object and outlives exec, so its fields can still be read here. In the
    // supervisor case the title used as the operation name carries the added " [ SUPERVISOR ]".
    const QString releaser = dialog.ApelidoAutorizacaoSenha->currentText();
    const QString reason = dialog.MemoLiberacao->toPlainText();
    const QString operation = dialog.windowTitle().trimmed();
    const QString justification =
        showReason ? QStringLiteral("Justificativa:") + reason + crlf() : QString();
    const QString nickname = setting(QStringLiteral("ApelidoUsuario"));

    // Shared by the two cases where no limit is compared: an operation without a discount, and a
    // releaser whose limit is zero or less. It also leaves the releaser's name in the settings.
    auto releasedWithoutLimit = [&] {
        setSetting(QStringLiteral("UsuarioLiberadorSenha"), releaser);
        WriteAuditLog(operation, logText + crlf() + justification + QStringLiteral("Liberador:") + releaser);
    };
    if (!released) {
        WriteAuditLog(QStringLiteral("Desconto Liberação"),
                      QStringLiteral("Foi feita Tentativa com Senha Errada de Liberação de desconto para:") + logText);
    } else if (discount > 0) {
        // The limit belongs to the user chosen in the dialog, not to the one logged in. With a
        // limit of 10, a discount of 8 or of exactly 10 passes and one of 12 is refused; a limit
        // of 0 means that no limit applies.
        const double limit = ParseFloatText(LookupFieldValue(QStringLiteral("senhagr"), ZivaraRede,
                                                             QStringLiteral("apelido"), releaser,
                                                             QStringLiteral("descontopercentual")));
        if (limit <= 0) {
            releasedWithoutLimit();
        } else if (discount <= limit) {
            WriteAuditLog(operation, logText + crlf() + justification + QStringLiteral("Usuário Logado:") + nickname,
                          releaser);
        } else {
            // The password was accepted but the discount is above the limit, so the caller must
            // get a refusal in spite of the dialog's flag.
            released = false;
            WriteAuditLog(QStringLiteral("Desconto Liberação"),
                          QStringLiteral("Foi feita Tentativa Liberação de desconto para:") + logText
                              + QStringLiteral(", valor de desconto no usuário insuficiente"),
                          releaser);
            ui::ShowMessageBox(withNickname(QStringLiteral("Valor do desconto da senha do liberador insuficiente !!!")),
                               QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clRed);
        }
    } else {
        releasedWithoutLimit();
    }
    return released;
}

// Reads one column of the first row whose key matches, through the shared QueryRede. Only the key
// value is quoted; table and column names go into the statement as given. An empty value means
// that no row was found, that the query failed, or that the column itself is empty.
void TFormDazivid::LookupPasswordByKey(const QString& table, const QString& /*database*/, const QString& keyColumn,
                                       QString& value, const QString& resultColumn, const QString& keyValue)
{
    // Cleared before keyValue is used, so the two references must not name the same string.
    value.clear();
    // The query object is shared, so whatever it still held is closed before it is pointed at the
    // network connection, and it is closed again at the end.
    this->sql().QueryRede.close();
    this->sql().QueryRede.setConnection(&ZivaraRede);
    // The key column is selected first, which makes the wanted column field 1.
    if (this->sql().QueryRede.open(QStringLiteral("select ") + keyColumn + QLatin1Char(',') + resultColumn + QStringLiteral(" from ")
                       + table.toLower() + QStringLiteral(" where ") + keyColumn + QLatin1Char('=') + db::quote(keyValue))
        && !this->sql().QueryRede.isEmpty())
        value = this->sql().QueryRede.field(1).asString();
    this->sql().QueryRede.close();
}

// ------------------------------------------------------------------ database password

void TFormDazivid::buildPasswordPage()
{
    // PaginaConfig must already exist. The tab widget takes ownership of the page, and the page
    // owns the controls created on it.
    PgSenha = new QWidget;
    PgSenha->setObjectName(QStringLiteral("PgSenha"));
    PaginaConfig->addTab(PgSenha, QStringLiteral("Senha do Banco de Dados"));
    auto* grid = new QGridLayout(PgSenha);
    grid->addWidget(new QLabel(QStringLiteral("Senha do Banco de Dados"), PgSenha), 0, 0);
    SenhaBD = new QLineEdit(PgSenha);
    SenhaBD->setObjectName(QStringLiteral("SenhaBD"));
    SenhaBD->setEchoMode(QLineEdit::Password);
    grid->addWidget(SenhaBD, 0, 1);
    BtGravarSenha = new QPushButton(QStringLiteral("&Gravar"), PgSenha);
    BtGravarSenha->setObjectName(QStringLiteral("BtGravarSenha"));
    // The hub is a dialog, where Enter would otherwise press an auto-default button; here that
    // would start the password change.
    BtGravarSenha->setAutoDefault(false);
    grid->addWidget(BtGravarSenha, 1, 1, Qt::AlignRight);
    grid->setRowStretch(2, 1);
    ui::installFocusColours(SenhaBD);
    connect(BtGravarSenha, &QPushButton::clicked, this, ui::guarded([this] { BtGravarSenhaClick(); }));
    // Connected after the tab was added, so the page change that adding a first tab causes does
    // not reach the handler.
    connect(PaginaConfig, &QTabWidget::currentChanged, this, ui::guarded([this](int index) { PaginaConfigChange(index); }));
}

void TFormDazivid::PaginaConfigChange(int index)
{
    // An index of -1, sent when no tab is left, gives a null widget and so matches nothing.
    if (PaginaConfig->widget(index) == PgSenha)
        SenhaBD->setFocus();
}

// Stores the new password for the program, changes it in the database server where this machine
// holds it, and ends the program. An empty password or an answer other than "SIM" leaves
// everything as it was.
void TFormDazivid::BtGravarSenhaClick()
{
    const QString nickname = setting(QStringLiteral("ApelidoUsuario"));
    const QString password = SenhaBD->text();
    if (password.isEmpty()) {
        ui::ShowMessageBox(nickname + QStringLiteral(", a senha nao pode ficar em Branco !!!"), QStringLiteral("Muita Atenção"),
                           QStringLiteral("?"), 0, ui::clYellow);
        SenhaBD->setFocus();
        // Nothing below tests for an empty password again, so the click has to end here.
        ui::quietAbort();
    }
    if (ui::ShowMessageBox(nickname + QStringLiteral(" - Tem certeza que quer colocar senha no seu Banco de Dados, o Sistema "
                                                     "desligará Automaticamente ao final da Tarefa ?"),
                           QStringLiteral("Muita Atenção"), QStringLiteral("?"), 0, ui::clYellow)
        != QLatin1String("SIM"))
        return;

    // The file gets the password in encoded form, and on workstations this is the whole change.
    os::writeLines(os::findFileNoCase(programFolder(), QStringLiteral("varsql.ini")),
                   {QStringLiteral("senha:") + EncodeStoredPassword(password)});

    // On the machine that holds the database server, root's accounts of this
    // machine and the workstations' account take the password (root is never
    // opened to the network); the server is stopped so that the next start
    // finds the new password in force.
    if (IpServidor->isHidden()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ShowStatusPanel(QStringLiteral("Grant"));
        if (setting(QStringLiteral("TipoMicro")) == QLatin1String("SERVIDOR"))
            openToWorkstations(password);
        db::LocalServer server(programFolder(), ZivaraLocal.port);
        // The server still knows the old password at this point, so both are handed over. A
        // failure is logged and does not hold back the stop and the exit below.
        if (!server.setRootPassword(ZivaraLocal.password, password))
            // The password itself stays out of the audit log.
            WriteAuditLog(QStringLiteral("Executa Sql Local"), QStringLiteral("senha do root") + crlf() + server.lastError());
        // Closes the window of the "Grant" message before the next message opens its own.
        closeHubWindow();
        ShowStatusPanel(QStringLiteral("Stop no Banco de Dados"));
        db::LocalServer(programFolder(), ZivaraLocal.port).stop();
        ShowStatusPanel(QString());
        QApplication::restoreOverrideCursor();
    }
    // Reached on workstations too, as the question above announced.
    ui::endProgram(0);
}

} // namespace shell
