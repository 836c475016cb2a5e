#pragma once
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "shell/registro.h"
#include "platform/ui/color.h"
#include "shell/settings.h"
#include <QDialog>
#include <QSet>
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
    // The support memo some routines leave their lines in.
    QStringList MemoApoio;
    bool HasNetworkOption(const QString& key) const;
    bool HasLocalOption(const QString& key) const;
    void ListLocalFlags(const QString& table, const QString& condition);

    // ---------------------------------------------------------- creation services
    // Scales a screen to the display; every screen calls it at its creation.
    void TipoVideo(QWidget* form);
    void LoadCountryProfile();
    void WriteCountryProfile(const QString& country);
    void ShowSystemNotice(const QString& text, const QString& kind);
    QString ComputeMachineIdentification() const;
    void CreateWorkingFolders();
    // The session marker of the login: program folder + module name without
    // blanks + ".txt".
    QString sessionMarkerPath() const;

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

    // ---------------------------------------------------------- queries and statements
    db::Query QuerySqlRede{&ZivaraRede};
    db::Query QueryRede{&ZivaraRede};
    db::Query QueryLocal{&ZivaraLocal};
    db::Query QueryTmp{&Tmp};
    db::Query QueryCaptura{&ZivaraCaptura};
    db::Query QueryAs{&ZivaraRede};
    db::Query QueryBusca{&ZivaraRede};
    db::Query QueryExiste{&ZivaraRede};

    // The rebuild gate of the self-repair: a missing table is rebuilt at the
    // first failure only when the program is not older than the database.
    qint64 programVersionNumber = 0;
    qint64 recordedVersionNumber = 0;
    bool rebuildGateHolds() const { return programVersionNumber >= recordedVersionNumber; }

    bool OpenQueryRetrying(db::Query& query, db::Connection& connection, const QString& sql, bool showError);
    bool OpenLogQuery(db::Query& query, db::Connection& connection, const QString& sql);
    bool OpenQueryOnce(db::Query& query, db::Connection& connection, const QString& sql, bool showError);
    bool ExecNetworkSql(const QString& sql);
    bool ExecNetworkSqlQuietly(const QString& sql);
    bool ExecLocalSql(const QString& sql);
    bool ExecLocalSqlQuietly(const QString& sql);
    void ExecTmpSql(const QString& sql);
    void ExecTmpSqlQuietly(const QString& sql);
    void ExecCaptureSql(const QString& sql);
    bool TableExists(db::Connection& connection, const QString& sql);
    bool LocateRow(db::Query& query, const QString& table, const QString& keys, const QString& values);
    bool LocateRowFiltered(db::Query& query, const QString& table, const QString& keys, const QString& values,
                           const QString& filter);
    bool LocateFields(db::Query& query, db::Connection& connection, const QString& table, const QString& keys,
                      const QString& values, const QString& fields, const QString& where);
    QString LookupFieldValue(const QString& table, db::Connection& connection, const QString& keys,
                             const QString& values, const QString& field);
    QString QueryFirstValue(const QString& sql);
    QString SelectTextNetwork(const QString& sql);
    QString SelectTextLocal(const QString& sql);
    double SumField(const QString& table, const QString& field, const QString& where, const QString& database);
    bool IsTableEmptyIn(const QString& table, const QString& database, const QString& fields);
    bool IsNetworkTableEmpty(const QString& table, const QString& fields, const QString& where);
    void ClearWorkTable(const QString& table, const QString& database);
    QString NewTempTableName();
    int FindRecordPosition(const QString& sql, const QString& field, const QString& value);
    // The wait between failed attempts of OpenLogQuery (2 s; tests shorten it).
    int logRetryPauseMs = 2000;
    // The connection a database word names ("rede", "local", "tmp", "captura").
    db::Connection& connectionFor(const QString& database);
    // The scratch-table qualifier: the scratch database's name and a point.
    QString scratchQualifier() const { return baseName_ + QStringLiteral("tmp."); }

    // ---------------------------------------------------------- audit log
    void WriteAuditLog(const QString& operation, const QString& detail, const QString& user = QString());
    void LogRecordChanges(db::Query& query, const QString& table, const QString& label, const QString& recordNumber);
    // The month's audit table for the working date: "lg" + MM + YYYY.
    QString auditTableName() const;

    // ---------------------------------------------------------- schema engine
    TableRegistry tableRegistry;
    void RegisterColumnDefinition(const QString& name, const QString& type, const QString& size = QString());
    void ClearTableDefinition();
    bool SyncTableStructure(const QString& selector, const QString& table, QLabel* label = nullptr,
                            QProgressBar* gauge = nullptr, QProgressBar* gauge2 = nullptr);
    bool CreateTableFromDefinition(const QString& table, const QString& database, const QString& side);
    void CreateIndex(const QString& selector, const QString& table, const QString& nameOrFields,
                     const QString& fieldsOrPrimary);
    void RebuildTable(const QString& name, bool withSender);
    void DropLeftoverTempTables();
    int GetLastRecno(db::Query* dataset, const QString& table, const QString& field);
    void ClearTable(const QString& table);
    // Where a selector word places a table.
    struct SchemaSide {
        QString database;
        db::Connection* connection = nullptr;
        bool network = false;
        bool scratch = false;
    };
    SchemaSide resolveSelector(const QString& selector);
    // Statements the schema engine ran since the counter was last cleared
    // (for measuring and checking an up-to-date run).
    int schemaStatementCount = 0;
    // Whether a single table creation shows "Criando ..." in the status
    // window (with its one-second pause); the full builds show their own
    // progress window instead.
    bool statusPanelOnCreate = true;
    // Tables that a network and a workstation definition both build in one
    // database (a single machine or the server): neither definition drops
    // or narrows what the other declares.
    QSet<QString> sharedTables;
    // Forgets what the schema engine knows of the tables of the databases
    // (after tables were changed behind its back).
    void forgetSchemaCache();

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

    // ---------------------------------------------------------- server clock, timers, end of session
    // (section: clock)

    // ---------------------------------------------------------- rights and supervisor release
    // (section: rights)

    // ---------------------------------------------------------- printers, raw printing, report output
    // (section: printing)

    // ---------------------------------------------------------- dataset, list and copy helpers
    // (section: datasets)

    // ---------------------------------------------------------- text files and fiscal totals
    // (section: textfiles)

    // ---------------------------------------------------------- price choice and sale helpers
    // (section: prices)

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
    void buildSchemaCache(db::Connection& connection, const QString& database);
    bool schemaExec(db::Connection& connection, const QString& sql);
    struct ExistingColumn {
        QString name;
        QString type;
        int size = 0;
    };
    struct TableShape {
        std::vector<ExistingColumn> columns;
        QStringList indexes;
        bool hasPrimaryKey = false;
    };
    // database -> table -> shape; filled per database on first need.
    QHash<QString, QHash<QString, TableShape>> schemaCache_;
    const TableShape* cachedShape(db::Connection& connection, const QString& database, const QString& table);
    void refreshShape(db::Connection& connection, const QString& database, const QString& table);
    struct ColumnDeclaration {
        QString name;
        QString type;
        QString size;
    };
    std::vector<ColumnDeclaration> declaration_;
    bool writingAuditLog_ = false;

    // (section-private: clock)
    // (section-private: rights)
    // (section-private: printing)
    // (section-private: datasets)
    // (section-private: textfiles)
    // (section-private: prices)

    QString programFolder_;
    QString baseName_;
    bool networkSetupSaved_ = false;
    QString rawPasswordLine_;
    QString localPassword_;
    bool created_ = false;
};

// The program folder shared by the family's modules installed below one
// "dove50" folder.
QString AdjustProgramFolder(const QString& folder);
// Position of a module name in the module table (23 when unknown) and the
// short code of a position.
int ModuleNumber(const QString& name);
QString ModuleCode(int number);
// The scale factor of the screens on a display of the given size.
double TipoVideoFactor(const QSize& screen);

// Routines of the query layer that stand apart from the hub.
bool TryOpenQuery(db::Query& query, db::Connection& connection, const QString& sql);
QString TableNameFromSql(const QString& sql);
QString ReplaceQuotes(const QString& sql);

// The hub of the running program (null before it is created).
extern TFormDazivid* FormDazivid;

// The user's nickname followed by ", " and the text: the common start of the
// program's messages.
QString withNickname(const QString& text);

} // namespace shell
