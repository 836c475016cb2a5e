#pragma once
#include "platform/ui/color.h"
#include "platform/ui/screen.h"
#include <QPixmap>
#include <QString>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {
class HubContext;
}

namespace admin::internal {

// The login dialog: a nickname and a password checked against `senhagr`.
// A login makes the workstation work for the user (identity and rights in
// the hub, both configuration rows, the session row in `usuario`, the
// session marker, the visible companies, the hub's clock). With no user
// stored yet, the first nickname and password typed create the first
// supervisor. Two further panels change a user's password and his e-mail
// signature. Leaving the dialog without a login ends the program.
class TSenhaEntrada : public ui::Screen {
    Q_OBJECT
public:
    explicit TSenhaEntrada(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TSenhaEntrada() override;

    // Prepares the dialog and the main window and shows the dialog modally;
    // returns when it closes. Without a platform picture (the price look-up
    // start) the dialog is not shown and nobody logs in. When no login
    // concluded the session ends and the program with it (ui::endProgram).
    void EditarSenha(const QString& moduleName, const QString& usersTable, const QString& version,
                     int headerHeight, bool showDialog = true);

    // One login attempt (the "Enter" button, Enter in the password).
    void EntradaSenhaSiga();
    // "Esc": no login; the dialog closes, which ends the program.
    void SaidaClick();

    // The password and e-mail panels.
    void MudarSenhaClick();
    void ConfigurarClick();
    void GravarNovaClick();
    void SairNovaClick();

    // True when the program itself closed the dialog (a login, or the start
    // without a login).
    bool concluded() const { return concluded_; }
    // True when the current attempt was refused.
    bool refused() const { return refused_; }

    // login panel
    QFrame* PnEntradaSenha;
    QLabel* LbNomeUsuario;
    QLabel* LbEntradaSenhaUsuario;
    QComboBox* ApelidoAcesso;
    QLineEdit* SenhaAcesso;
    QPushButton* SigaSenha;
    QPushButton* SaidaControl;
    QPushButton* MudarSenha;
    QPushButton* Configurar;
    QLabel* ImZivara;
    // password change panel
    QFrame* PnSenhaNova;
    QComboBox* ApelidoNovo;
    QLineEdit* SenhaAntiga;
    QLineEdit* SenhaNova;
    QLineEdit* RepitaSenha;
    QPushButton* GravarNova;
    QPushButton* SairNova;
    // e-mail signature panel
    QFrame* PnConfig;
    QComboBox* ApelidoConfig;
    QLineEdit* EmailAssinatura;
    QLineEdit* SenhaConfig;
    QPushButton* GravarEmail;
    QPushButton* SairEmail;

    // The company logo of this login (the shop's logo, else the default).
    QPixmap LogoEmpresa;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    shell::HubContext& hub_;
    void buildForm();
    void FormShow();
    void TeclaPrecionada(QWidget* edit, int key);
    // The shop's logo into LogoEmpresa (the program's when the shop has
    // none); true when it is the shop's own.
    bool prepareCompanyLogo();
    void prepareMainWindow(const QString& version);
    void showPanel(QFrame* panel, const QString& caption, QWidget* focus);
    QString loginCaption() const;
    [[noreturn]] void refuse(const QString& text, const QString& caption, QWidget* focus, ui::TColor colour);
    // The password typed in `passwordField` checked against the stored one
    // of a nickname as the login checks it; refusals of the audit operation
    // `operation` (nickname unknown, wrong password) shown and logged, ending
    // the event.
    void checkStoredPassword(const QString& operation, const QString& nickname, QWidget* nicknameField,
                             QLineEdit* passwordField);
    void checkLastDate();
    void createFirstSupervisor(const QString& nickname, const QString& password);
    void loadIdentity(const QString& nickname, const QString& password);
    void registerSession();
    void saveNewPassword();
    void saveEmailSignature();
    void showStoredSignature();

    bool concluded_ = false;
    bool refused_ = false;
    // No user stored yet: this login creates the first supervisor.
    bool firstAccess_ = false;
    QString moduleName_;
};

// The password typed in a field as every password of the program is
// compared: in capitals.
QString NormalizeTypedPassword(const QString& typed);
// Whether a typed password matches the stored text: a salted hash of its
// capitals, or the 20- or 10-character code of older versions, made from the
// password as typed (`asTyped`, the keys as pressed, when known) or in
// capitals. `replace` is set when the stored text must be replaced by a hash
// of the typed password's capitals.
bool StoredPasswordMatches(const QString& typed, const QString& stored, bool* replace = nullptr,
                           const QString& asTyped = QString());

} // namespace admin::internal
