#pragma once
#include "shell/settingkeys.h"
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <vector>

class QLabel;
class QTabWidget;
class QTimer;
class QToolButton;
class QFrame;
class QTextEdit;

namespace shell {

class TFormDazivid;
class TabRows;

// One button of the launcher: its tab, name, caption, the right that
// enables it, how it opens its screen, and what it opens.
struct LaunchEntry {
    const char* page;
    const char* button;
    const char* caption;
    const char* right;   // empty: no right (see the tab's rule)
    char pattern;        // 'C', 'N', 'R', 'T' (see openScreen), 'S' special, '-' no action
    const char* target;  // "TTabelasAdmin.EditarEnvelope", "TBalcao" ...
    const char* picture; // file in the bmp folder
    // The screen's own arguments, separated by "|" (none when empty): the
    // launch pattern says when the screen opens, never what it is given.
    const char* args = "";
};
// A launch entry's own arguments.
QStringList launchArguments(const LaunchEntry& entry);
const std::vector<LaunchEntry>& launchTable();

// The program's main window: tabs of picture buttons that open the screens
// the user's rights allow, the always-available buttons, the status strip,
// and the login loop every way of leaving the menu leads to.
class TMenuPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit TMenuPrincipal(TFormDazivid& hub, QWidget* parent = nullptr);
    ~TMenuPrincipal() override;

    // Shown maximized: over the screen's free area, also where no window
    // manager maximizes it (a bare X display).
    void showOverScreen();
    // Brings the window to the front (a second copy of the program asked).
    void bringToFront();

    // The login and the set-up of the menu for the user who logs in.
    void EntradaSenha();
    // Enables the buttons of the active tab by the user's rights.
    void PgChange();
    // The tabs as the options say: in rows (workstation option
    // "menumultilinha") and the business areas' tabs shown or hidden by the
    // network options.
    void showTabsByOptions();
    // Pg's tabs in rows or in one row with scroll buttons.
    void setMultiLineTabs(bool on);
    // Applies the configuration (after each login and the configuration screen).
    void AssimilaConfig();
    // Opens the record of a kind ("Cobrança", "Produção", "Financeiro",
    // "Movimento") by its key.
    void EditarEspecial(const QString& kind, const QString& key);
    // Runs a launcher button's action.
    void runButton(const QString& buttonName);

    QToolButton* button(const QString& name) const;
    QWidget* page(const QString& name) const;

    // What the start-up gives the menu: the version check of its first
    // showing (false ends the program).
    std::function<bool()> versionCheck;
    // Whether the login runs on the first activation (tests drive it).
    bool loginOnFirstActivation = true;

    QWidget* MenuGeral = nullptr;
    QTabWidget* Pg = nullptr;
    // The tabs of Pg in rows (workstation option "menumultilinha"); Pg's own
    // one-row bar, with scroll buttons, is shown otherwise.
    TabRows* PgRows = nullptr;
    QTabWidget* PgAdicionais = nullptr;
    QFrame* PnMicro = nullptr;
    QLabel* NomeUsuario = nullptr;
    QLabel* IpCliente = nullptr;
    QLabel* IpServidor = nullptr;
    QLabel* VersaoSistema = nullptr;
    QLabel* Horario = nullptr;
    QLabel* NumeroSerie = nullptr;
    QFrame* PnLogin = nullptr;
    QLabel* LogoCliente = nullptr;
    QLabel* TelefoneRevenda = nullptr;
    QLabel* NomeRevenda = nullptr;
    QLabel* SistemaOperacional = nullptr;
    QLabel* PnSite = nullptr;
    QLabel* Plataforma = nullptr;
    QLabel* ImagemFundo = nullptr;
    QFrame* PnTelefone = nullptr;
    QFrame* PnTopo = nullptr;
    QLabel* Pntel = nullptr;
    QTextEdit* MemoTelefone = nullptr;
    QTimer* TimerPocketCaixa = nullptr;
    QTimer* TimerPocketRuzavir = nullptr;
    QTimer* ReativaTimer = nullptr;

    // The command lines of the five customer buttons.
    QStringList ExecBotao{QString(), QString(), QString(), QString(), QString()};


protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TFormDazivid& hub_;
    void buildForm();
    void buildPages();
    void FormShow();
    void loadPictures();
    void openScreen(const LaunchEntry& entry);
    // Opens a screen (or its stand-in) named by the control that asked for it.
    void openFor(const QString& key, const QStringList& args);
    void special(const QString& buttonName);
    void financeiro(const QString& ledgerType);
    bool hasFiscalPrinter() const;
    // A column of the workstation row as the login loaded it into the
    // settings, or as the row holds it before the login did.
    QString localConfig(shell::cfg::TextSetting column) const;
    void setAdditionalButtonsEnabled(bool on);
    void MouseMove();

    bool shownOnce_ = false;
    bool activatedOnce_ = false;
    bool insideLogin_ = false;
    QString openingCaption_;
};

extern TMenuPrincipal* MenuPrincipal;

} // namespace shell
