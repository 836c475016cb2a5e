#pragma once
#include <QString>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace db {
class LocalServer;
}

namespace shell {

class TFormDazivid;

// Where the databases live: the network-location file ("Zivara.ini"), the
// set-up window with its database-password page, the database-password file
// ("varsql.ini"), this machine's own server and the network connection.
class NetworkLocation {
public:
    explicit NetworkLocation(TFormDazivid& hub);
    ~NetworkLocation();
    NetworkLocation(const NetworkLocation&) = delete;
    NetworkLocation& operator=(const NetworkLocation&) = delete;

    // Builds the set-up panel and its database-password page.
    void build();

    void ShowNetworkSetup(int top, const QString& mode);
    void ApplyNetworkSetup();
    void StartMySqlClient();
    void ReadDatabasePasswordFile();
    bool IsInternetReachable();
    void DownloadServerAddress();
    static QString DecodeStoredPassword(const QString& stored);
    static QString EncodeStoredPassword(const QString& password);
    void GravarRedeClick();
    void UsaRedeChange();
    void EsteMicroServidorChange();
    void ZivaraRedeAfterConnect();
    // Connects the network connection and runs its after-connect step.
    bool ConnectNetwork();
    // On the shop's server: the workstations' account with the database
    // password, on the program's databases (none without a password).
    bool openToWorkstations(const QString& password);
    // The set-up window opens on its database-password page.
    void ShowPasswordSetup();
    // The location line of "Zivara.ini" (empty when the file is missing).
    QString ReadLocationLine() const;
    static QString ParseServerAddress(const QString& line);
    void BtGravarSenhaClick();
    void PaginaConfigChange(int index);

    // The reserve connection's credentials.
    void initReserveConnection();
    // Reads the raw first line of the database-password file, kept for the run.
    void keepRawPasswordLine();
    QString rawPasswordLine() const { return rawPasswordLine_; }
    // The database password of "varsql.ini": the workstations' account's on
    // the shop's server. Root's accounts of this machine's own server have a
    // password of their own (db::LocalServer::rootPassword).
    const QString& databasePassword() const { return databasePassword_; }
    // Whether the set-up window wrote a new network-location file; cleared
    // before each attempt of the creation.
    bool networkSetupSaved() const { return networkSetupSaved_; }
    void clearSetupSaved() { networkSetupSaved_ = false; }

    // The set-up panel's height, for placing its window.
    int panelHeight() const;
    bool panelShowing() const;
    void hidePanel();

private:
    TFormDazivid& hub_;
    void buildPasswordPage();
    int setupWindowTop() const;
    // The connections that reach this machine's own server as root take
    // root's own password, given to a server that has none yet.
    void useOwnServerRoot(db::LocalServer& server);

    bool networkSetupSaved_ = false;
    bool passwordPageFirst_ = false;
    QString rawPasswordLine_;
    QString databasePassword_;

    QFrame* PnConfigSql = nullptr;
    QTabWidget* PaginaConfig = nullptr;
    QComboBox* UsaRede = nullptr;
    QComboBox* EsteMicroServidor = nullptr;
    QLabel* LbEsteMicroServidor = nullptr;
    QLabel* LbIpServidor = nullptr;
    QLineEdit* IpServidor = nullptr;
    QLabel* LbNomeMicro = nullptr;
    QLabel* LbIpLocal = nullptr;
    QLabel* LogoSql = nullptr;
    QPushButton* GravarRede = nullptr;
    QPushButton* SaidaRede = nullptr;
    // The database-password page.
    QWidget* PgSenha = nullptr;
    QLineEdit* SenhaBD = nullptr;
    QPushButton* BtGravarSenha = nullptr;
};

} // namespace shell
