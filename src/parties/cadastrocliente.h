#pragma once
// The register of suppliers and of staff and salespeople: one screen with a
// toolbar over the panel of the mode it was opened in (a grid of the list
// and the pages of the current row), with its search and filter panels. A
// save runs the record rules of the mode, and the row with its rename
// cascade is written in one transaction. What is typed into a field goes
// through RegisterFieldRules (cadastrorules.h).
//
// The screen's frame (its modes, verbs and rows) stands in cadastrocliente.cpp;
// its parts in files of their own: the staff pages (cadastrostaff.cpp), the
// photos (cadastrophotos.cpp), the search and filter panels
// (cadastrofilters.cpp), the log viewer (cadastrolog.cpp), the keys and
// drop-down lists (cadastrokeys.cpp), the printouts and e-mail list
// (cadastroprintouts.cpp) and the resellers (cadastrorevenda.h).
#include "parties/cadastrorules.h"
#include "parties/logviewer.h"
#include "parties/staffrules.h"
#include "parties/supplierrules.h"
#include "platform/db/query.h"
#include "platform/ui/screen.h"
#include <QHash>
#include <initializer_list>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableView;

namespace print {
class PageReport;
}
namespace ui {
class QueryGridModel;
struct GridColumn;
}
namespace shell {
class HubContext;
class RegisterScreen;
}

namespace parties::internal {

class TCadastroCliente : public ui::Screen {
    Q_OBJECT
public:
    explicit TCadastroCliente(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TCadastroCliente() override;

    // Opens the screen (or takes the open one) on the supplier list, or on
    // one supplier by its trade name, registered anew when unknown; "M"
    // shows the list modal. A new supplier closes the screen when saved.
    static void EditarFornecedor(shell::HubContext& hub, const QString& company, const QString& name, const QString& mode,
                                 QWidget* parent = nullptr);
    // The same for staff: the active people, or one person by name,
    // registered anew (shown modal) when unknown.
    static void EditarFuncionario(shell::HubContext& hub, const QString& name, QWidget* parent = nullptr);
    // The same on this screen, without showing it; false when the user may
    // not see suppliers (the screen is then closed).
    bool openSuppliers(const QString& company, const QString& name);
    void openStaff(const QString& name);
    // The resellers: the active ones, or one by trade name, registered anew
    // (shown modal) when unknown.
    void openResellers(const QString& name);
    // The activity-log viewer: an empty list until the filter runs.
    static void EditarLog(shell::HubContext& hub, QWidget* parent = nullptr);
    void openLog();

    // Toolbar, on the register of the mode (the register frame runs its
    // insert, alter, save, cancel and delete).
    void PesquisarClick();
    void FiltroClick();
    // The search panel's Enter: the first row whose name begins with the
    // typed text.
    void LocalizarClick();
    void FiltrarClick();
    void CancelarFiltroClick();
    // Reopens the list ordered by a grid column.
    void TituloClick(int column);
    // Printouts: the choice panel (the log listing at once), its run; the
    // supplier labels; the e-mail list file of the listed rows.
    void ImprimirClick();
    void SigaImprimirClick();
    void MalaDiretaClick();
    void SigaMalaDiretaClick();
    void ListaEmailClick();
    void SigaListaClick();
    // The staff observation: the entry panel, and its Enter.
    void IncluirObsClick();
    void GravarObsClick();
    // A person's activities and work routines: a new line (the person saved
    // first), and the deletion of the current one after its question.
    void IncluirAtividadeClick(bool routine);
    void ExcluirAtividadeClick(bool routine);
    // The photo of a person or reseller: from a picture file (the row is
    // saved), from the clipboard, or taken away.
    void PegarFotoClick();
    void CapturarFotoClick();
    void ApagarFotoClick();

    // Writes a typed value into the current row through the field rules,
    // beginning an edit (after its question) when the row is browsed.
    void setFieldText(const QString& field, const QString& text);
    // Moves to a grid row, saving a pending change first.
    bool goToRow(int row);

    enum class Mode { None, Suppliers, Staff, Log, Resellers };
    Mode mode() const { return mode_; }

    db::Query Fornec;
    db::Query Vendedor;
    db::Query Log;
    db::Query Revenda;
    QTableView* DbgRevenda;
    ui::QueryGridModel* revendaModel;
    QFrame* PnRevenda;
    QTabWidget* PaginasRevenda;
    QHash<QString, QLineEdit*> resellerEdits;  // by lower-case field name
    Filter resellerFilter;
    QTableView* DbgLog;
    ui::QueryGridModel* logModel;
    QFrame* PnLog;
    QPlainTextEdit* LogDetalhe;
    QFrame* PnFiltroLog;
    QComboBox* LogFiltroOperacao;
    QComboBox* LogFiltroSistema;
    QHash<QString, QLineEdit*> logFilterEdits;  // by object name
    // The viewer's scratch table and the filter of its last run.
    QString scratchTable;
    LogFilter logFilter;
    QTableView* DbgFornecedor;
    QTableView* DbgVendedor;
    ui::QueryGridModel* fornecModel;
    ui::QueryGridModel* vendedorModel;
    QFrame* PNFornecedor;
    QFrame* PnVendedor;
    QTabWidget* PaginasFornecedor;
    QTabWidget* PaginasVendedor;
    QHash<QString, QLineEdit*> edits;       // supplier fields, by lower-case name
    QHash<QString, QLineEdit*> staffEdits;  // staff fields, by lower-case name
    QPlainTextEdit* Observacao;
    QLabel* FotoVendedor;
    QLabel* FotoRevenda;
    // The lines of the pages "Atividades" and "Rotinas de Trabalho", each
    // bound to its person by the person's record number (`registro`).
    db::Query Atividade;
    db::Query Rotina;
    QTableView* DbgAtividade;
    QTableView* DbgRotina;
    ui::QueryGridModel* atividadeModel;
    ui::QueryGridModel* rotinaModel;
    QPushButton* Incluir;
    QPushButton* Alterar;
    QPushButton* Gravar;
    QPushButton* Cancelar;
    QPushButton* Excluir;
    QPushButton* Pesquisar;
    QPushButton* FiltroOff;
    QPushButton* FiltroOn;
    QPushButton* Imprimir;
    QPushButton* BotaoMalaDireta;
    QPushButton* ListaEmail;
    QPushButton* Calculadora;
    QPushButton* Saida;
    QLabel* Status;
    QStatusBar* StatusBar;
    QFrame* PnPesquisar;
    QLabel* LbPesquisar;
    QLineEdit* EdPesquisar;
    QFrame* PnFiltro;
    QHash<QString, QLineEdit*> filterEdits;  // supplier filter boxes, by object name
    QFrame* PnFiltroVendedor;
    QHash<QString, QLineEdit*> staffFilterEdits;  // by object name
    QCheckBox* CkAtivo;
    QCheckBox* CkDemitido;
    QFrame* PnImprimir;
    QLabel* TituloImprimir;
    QListWidget* CbTipoListagem;
    QFrame* PnMalaDireta;
    QProgressBar* Gauge;
    QFrame* PnListaEmail;
    QLineEdit* NomeLista;
    // The report last shown.
    std::shared_ptr<print::PageReport> lastReport;
    QFrame* PnObs;
    QLineEdit* EdObs;
    // The active filter of the mode (its condition after "where ") and summary.
    Filter supplierFilter;
    Filter staffFilter;
    QString sortColumn;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The toolbar and the edit, save, cancel and deletion of the mode's
    // register, one register of the frame for each mode.
    shell::RegisterScreen* register_ = nullptr;
    void declareRegisters();
    // Saves a pending change of the mode's row; false when refused.
    bool savePending();
    // Deletes the current person with its activities and routines, in one write.
    std::optional<Refusal> removeStaff();
    // What the frame acts on: the register of a mode.
    struct Register {
        db::Query* data = nullptr;
        QFrame* panel = nullptr;
        QTableView* grid = nullptr;
        ui::QueryGridModel* model = nullptr;
        QTabWidget* pages = nullptr;
        QHash<QString, QLineEdit*>* edits = nullptr;
        QString table, nameField, markField;
        // A row is marked when its mark field holds this value (empty: any).
        QString markValue;
        ui::TColor markColour = 0xFF;
        // The rows drawn in the mark colour (deactivated, dismissed, errors), by position.
        std::vector<bool> marked;
    };
    Register& cur()
    {
        return mode_ == Mode::Staff ? staff_ : mode_ == Mode::Log ? log_ : mode_ == Mode::Resellers ? resellers_ : suppliers_;
    }

    void buildScreen();
    void buildToolbar();
    void buildSupplierPanel();
    void buildStaffPanel();
    void buildSearchPanel();
    void buildFilterPanel();
    void buildStaffFilterPanel();
    void addFilterButtons(QFrame* panel, const QString& suffix, int row);
    void buildObservationPanel();
    QWidget* buildPersonListPage(bool routine);
    // The photo and its buttons beside the fields of a page.
    QLabel* addPhoto(QWidget* page, const QString& suffix);
    void showPhotoOfRow();
    // Reads the lines of the current person when the person changed.
    void showPersonLists();
    void buildLogPanel();
    void buildResellerPanel();
    void buildLogFilterPanel();
    void buildPrintPanels();
    void runLogFilter();
    // A register's panel: its grid over the columns (of the widths) and,
    // when named, its pages under the grid.
    void addRegisterPanel(Register& r, const QString& panelName, const QString& gridName, std::vector<ui::GridColumn> columns,
                          std::initializer_list<int> widths, const QString& pagesName = {});
    void addPage(Register& r, const char* name, const QString& caption, const std::vector<std::pair<QString, QString>>& fields,
                 int columns);
    void showPanel(QFrame* panel, QWidget* focus);
    void hidePanels();
    void disableIcons();
    void enableIcons();
    void resetMode();
    // Enters a mode: its register's verbs offered by the rights it declares
    // (print by `print`), the filter's verb off, the mail labels or not, and
    // the caption of its search.
    void enterMode(Mode mode, bool print, bool mailLabels, const QString& searchCaption);
    // Opens the row of the name for editing, or a new row named so when
    // the list has none.
    void openNamed(const QString& wanted, const QString& newName);
    // Shows the mode's panel with its grid focused.
    void showRegister();
    void load(const QString& sql);
    void drawTitles();
    // The row shown by the register frame; then the mode's own controls.
    void showRow();
    void showControls();
    // An edit of the mode's row (typed into: its question asked).
    bool beginEdit(bool ask);
    // How a field of a row reads in its edit (a password as a stand-in).
    QString shownText(const db::Query& q, const QString& field, const QString& text) const;
    void afterInsert(db::Query& q);
    void rememberMarked();
    void setCaption();
    int highlighted();
    // A reseller's postal code: the address it stands for, asked before
    // replacing a street already there.
    void storeResellerCep(const QString& typed);
    // Entering some edits opens their drop-down list; some captions open
    // the table behind the list.
    void entryList(QLineEdit* edit);
    void lookupCaptionClick(const QString& field);

    shell::HubContext& hub_;
    SupplierRules supplierRules_;
    StaffRules staffRules_;
    StaffRules resellerRules_;
    CustomerRules customerRules_;
    RegisterFieldRules fieldRules_;
    Register suppliers_, staff_, log_, resellers_;
    bool askFilterOnShow_ = false;
    Mode mode_ = Mode::None;
    bool loading_ = false;
    // The person whose activities and routines are shown (0: none).
    qint64 listsOwner_ = -1;
};

} // namespace parties::internal
