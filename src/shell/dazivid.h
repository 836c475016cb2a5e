#pragma once
#include "platform/db/connection.h"
#include "platform/ui/color.h"
#include "shell/settings.h"
#include <QDialog>
#include <QStringList>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class QListWidget;

namespace shell {

// The hub of the program: one instance for the whole run. It holds the
// database connections, the global settings, the option and rights lists,
// the hub's timers, and the services every screen calls. It never shows as a
// window of its own; it turns itself into one small window at a time to show
// one of its panels (network set-up, progress, notes, status line ...).
class TFormDazivid : public QDialog {
    Q_OBJECT
public:
    // `programFolder` is the folder every path is built from.
    explicit TFormDazivid(const QString& programFolder, QWidget* parent = nullptr);
    ~TFormDazivid() override;

    // ---------------------------------------------------------- creation
    // The creation steps: working folders, network location, the database
    // server, the connections. Throws ui::EndProgram when the program must
    // end; returns false when the creation stopped at a refused step.
    bool FormCreate();
    bool created() const { return created_; }
    // Whether the set-up window wrote a new network-location file.
    bool networkSetupSaved() const { return networkSetupSaved_; }

    // ---------------------------------------------------------- settings
    Settings settings;
    QString setting(const QString& name) const { return settings.value(name); }
    void setSetting(const QString& name, const QString& value) { settings.setValue(name, value); }

    QString programFolder() const { return programFolder_; }
    // programFolder + "/" + name
    QString inProgramFolder(const QString& name) const;
    // The database base name (network and workstation databases).
    QString baseName() const { return baseName_; }

    // ---------------------------------------------------------- connections
    db::Connection ZivaraRede{QStringLiteral("ZivaraRede")};
    db::Connection ZivaraLocal{QStringLiteral("ZivaraLocal")};
    db::Connection Tmp{QStringLiteral("Tmp")};
    db::Connection TmpRede{QStringLiteral("TmpRede")};
    db::Connection zCriar{QStringLiteral("zCriar")};
    db::Connection ZComparador{QStringLiteral("ZComparador")};
    db::Connection ZivaraCaptura{QStringLiteral("ZivaraCaptura")};
    db::Connection PastaEmpresa{QStringLiteral("PastaEmpresa")};
    db::Connection Cervanto{QStringLiteral("Cervanto")};

    // ---------------------------------------------------------- option lists
    QStringList ListaConfigRede;
    QStringList ListaConfigLocal;
    QStringList ListaDireitos;

    // ---------------------------------------------------------- network location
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
    // The raw first line of the database-password file, kept for the run.
    QString rawPasswordLine() const { return rawPasswordLine_; }
    // The location line of "Zivara.ini" (empty when the file is missing).
    QString ReadLocationLine() const;
    static QString ParseServerAddress(const QString& line);

    // ---------------------------------------------------------- server clock
    void ReadServerDate();

    // ---------------------------------------------------------- panels
    void AskObservation(const QString& caption, ui::TColor colour, int top);
    void ShowProgressWindow(const QString& caption, int maximum, int stepMaximum, int stepPosition);
    void ShowStockCount(const QString& mode, int horizontalOffset);
    void ShowStatusPanel(const QString& text);
    void ShowRepairProgressWindow(const QString& subject, const QString& action, int top);
    void PlaySoundFile(const QString& path);
    // Closes the hub window and hides every panel.
    void closeHubWindow();
    void restartIdleTimer();

    // Routines of other parts of the program that the panels start.
    std::function<void()> stockCountRoutine;      // central data module's stock count
    std::function<void()> stopFullTableBuild;     // Esc during the full table build

    // ---------------------------------------------------------- controls
    QTabWidget* PaginaConfig = nullptr;
    QFrame* PnConfigSql = nullptr;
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

    QFrame* PnObservacao = nullptr;
    QLabel* LbObservacao = nullptr;
    QPlainTextEdit* MemoDescricao = nullptr;
    QPushButton* MemoObservacaoSiga = nullptr;
    QPushButton* MemoObservacaoSaida = nullptr;

    QFrame* PnProgresso = nullptr;
    QProgressBar* GProgresso = nullptr;
    QProgressBar* Passo = nullptr;

    QFrame* PnContagemEstoque = nullptr;
    QProgressBar* ProgressoContagem = nullptr;
    QProgressBar* EtapaContagem = nullptr;
    QPushButton* ContagemEstoqueSiga = nullptr;
    QPushButton* ContagemEstoqueSaida = nullptr;

    QFrame* PnAlerta = nullptr;
    QLabel* ImagemAlerta = nullptr;
    QLabel* AlertaLabel = nullptr;

    QFrame* PnOrdenaArquivo = nullptr;
    QProgressBar* Progresso = nullptr;
    QProgressBar* ReparandoProgresso = nullptr;
    QProgressBar* ProgressoTotal = nullptr;
    QLabel* Ordenando = nullptr;
    QPushButton* OrdenaSiga = nullptr;
    QPushButton* OrdenaSaida = nullptr;

    QFrame* PnCheck = nullptr;
    QLabel* LbFiltro = nullptr;
    QListWidget* BoxCheck = nullptr;
    QPushButton* CheckBoxNenhum = nullptr;
    QPushButton* CheckBoxTodos = nullptr;
    QPushButton* CheckBoxSiga = nullptr;
    QPushButton* CheckBoxSaida = nullptr;

    QTimer* TempoFilme = nullptr;

    // The colours of the theme panel `CorSolida`.
    ui::TColor CorSolidaColor = 0xA00000;
    ui::TColor CorSolidaFontColor = 0xFFFFFF;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildPanels();
    void buildNetworkPanel();
    QFrame* newPanel(const char* name);
    // Turns the hub into a small window showing `panel` alone.
    void showPanelWindow(QWidget* panel, const QString& caption, bool border, int width, int height, int left,
                         int top, bool modal, bool onTop);
    void SaidaGeral(QObject* sender);
    void OrdenaSaidaClick();
    void MemoObservacaoSigaClick();
    void ContagemEstoqueSigaClick();
    void CheckBoxSaidaClick();
    void FormClose();

    void initReserveConnection();

    QString programFolder_;
    QString baseName_;
    bool networkSetupSaved_ = false;
    QString rawPasswordLine_;
    QString localPassword_;
    bool created_ = false;
};

// The hub of the running program (null before it is created).
extern TFormDazivid* FormDazivid;

// The user's nickname followed by ", " and the text: the common start of the
// program's messages.
QString withNickname(const QString& text);

} // namespace shell
