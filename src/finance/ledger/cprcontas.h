#pragma once
// The ledger screen: one row type at a time (its mode), the list of its rows
// with the filter panel, and the buttons that add, realise, reconcile, save,
// cancel and delete a row through the data module's rules.
#include "finance/ledger/cprarquivos.h"
#include "finance/ledger/ledgerlist.h"
#include "finance/ledger/ledgeroperations.h"
#include "platform/ui/screen.h"
#include <functional>
#include <map>
#include <memory>

class QCheckBox;
class QFrame;
class QRadioButton;
class QTabWidget;
class QComboBox;
class QLabel;
class QListWidget;
class QLineEdit;
class QTableView;
class QToolButton;

namespace report {
class BandedReport;
}
namespace shell {
class FilterPanel;
class RegisterScreen;
class VerbBar;
}
namespace ui {
class QueryGridModel;
}

namespace finance::internal {

class TChequeImpressao;

class TCprContas : public ui::Screen {
    Q_OBJECT
public:
    TCprContas(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TCprContas() override;

    // Opens a mode by the type box's item ("Pagar" ... "Perdido"); false when
    // the user may not see it (the item is not in the box).
    bool abrirModo(const QString& name);
    // The menu's opening of one row: its mode, the filter on its record number.
    void abrirRegistro(const QString& name, const QString& recno);

    void EditarContasRecPag(const QString& tipo, const QString& campoOrdem);
    void AbrirContas(const QString& ordem);
    void TituloFormulario();
    // The count and the sum of the list's condition (the caption's figures).
    void contarEventos();
    // The list read again, back on the row it was on; false when that row
    // left the list.
    bool reloadKeepingRow();
    // The focus on a field of the row: its entry field or its grid column.
    void focusField(const QString& field);
    void FiltroOffClick();
    void FiltroSigaClick(bool byUser);
    void CancelaFiltroClick();
    void LimpaCamposClick();
    // Lists the marked rows first, once.
    void AgruparClick();
    void RefreshClick();
    void RealizarClick();
    void ConciliarClick();
    // The row's pending change written (the register's save); a refused
    // write ends the caller's step quietly, the edit kept.
    void saveRow();
    // The row's change dropped (the register's cancel).
    void cancelRow();
    void HistoricoClick();
    void DbgRecPagTitleClick(int column);
    void AtivoClick();
    bool historyMode() const { return history_; }

    // ---- the operation panels (ledgerpanels.cpp)
    void BaixaMultiplaClick();
    void SigaMultiBaixaClick();
    void ClonarClick();
    void SigaClonarClick();
    void DuploClick(int column);
    void PerdidoClick();
    void AtivarPerdidoClick();
    void Diferenca(double difference);
    void SigaDiferencaClick();
    void DistribuirClick();
    void RateioClick();
    void IncluirDistribuirClick();
    void GravarDistribuirClick();
    void ExcluirDistribuirClick();
    void CalculaRestante();
    void ExecutaDistribuicaoClick();
    void ComissaoClick();
    void SigaComissaoClick();
    void ChequeClick();
    void SigaChequeClick();
    // Settles the marked rows of the cheque's total by one cheque row; the
    // printing step calls it after the cheque is printed.
    void BaixaCheque();
    // Refuses (quiet abort) the cheque of the marked rows whose date is blank
    // or whose rows changed since its panel read them, before any paper.
    void checkCheque();
    // ---- printing a cheque and its copy (ledgercheques.cpp)
    void SigaImprimirChequeClick();
    void ConfigurarChequeClick();
    void DefineImpressoraClick();
    // The copy page of a cheque over the rows of `recpagtp`, headed by the
    // cheque's number, value, payee and account.
    void MontaCopiaCheque(const QString& numero, const QString& valor, const QString& favorecido, const QString& conta);
    std::shared_ptr<TChequeImpressao> lastCheque() const { return lastCheque_; }
    QStringList lastChequeBack() const { return lastChequeBack_; }

    // ---- the listings of the print panel (ledgerlistings.cpp)
    // Opens the print panel; `outputMode` "P" prints at once, "V" previews.
    void EscolheImpressao(const QString& outputMode);
    void ImprimirClick() { EscolheImpressao(QStringLiteral("V")); }
    void imprimirClick();
    void SaidaImprimirClick();
    // The report of the last listing or copy page shown.
    std::shared_ptr<report::BandedReport> lastListing() const { return lastListing_; }
    // ---- the bank's return and the bank slips (ledgerslips.cpp)
    void ImLocalRetornoBancoClick();
    void SigaBaixaAutomaticaClick();
    void BtBoletoClick();
    // The common Esc of the panels; `byUser` when the panel's own Esc asked.
    void SaidaObjetos(bool byUser = false);
    QFrame* openPanel() const { return openPanel_; }
    // Shows an operation panel centred over the list, the toolbar and the
    // list disabled while it is open.
    void showPanel(QFrame* panel, QWidget* focus);
    // A panel built beside the screen (the custody ...): `leave` answers
    // whether its Esc may close it, `closed` clears what it holds.
    struct SidePanel {
        std::function<bool()> leave;
        std::function<void()> closed;
    };
    void addSidePanel(QFrame* panel, SidePanel hooks) { sidePanels_[panel] = std::move(hooks); }
    // The party a receipt of the current row is made out to: the legal name
    // the filter found when its "Cliente Razão Social" is ticked, else the row's.
    QString receiptParty() const;
    double ValorADistribuir = 0, ValorJaDistribuido = 0, ValorRestante = 0;

    TCprArquivos& dados() { return *dm_; }
    const LedgerMode& modo() const { return *mode_; }
    QString CondicaoTipo, CondicaoFiltro, JuncaoFiltro, TituloFiltro, OrdemLista, OrdemPadrao;
    double SomaEventos = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildScreen();
    void buildToolbar();
    // The list as a register of the frame: the rows' own verbs (insert,
    // save, cancel, delete) run by the frame over the ledger's rules.
    void declareRegister();
    void buildAutomaticWriteOff(QTabWidget* pages);
    void applyRights();
    LedgerFilterFields filterFields() const;
    bool goToRow(int row);
    void standIn(const QString& key);
    QWidget* buildEntryArea();
    // The entry fields show the current row; a change is typed into it.
    void showRow();
    void entryChanged(const QString& field, const QString& text);

    // The panels, built hidden; shown centred over the list, one at a time.
    void buildPanels();
    QFrame* buildWriteOffPanel();
    QFrame* buildClonePanel();
    QFrame* buildDifferencePanel();
    QFrame* buildDistributionPanel();
    QFrame* buildCommissionPanel();
    QFrame* buildChequePanels();
    QFrame* buildPrintPanel();
    // Fills `recpagtp` with the rows of the list that `take` accepts, as a
    // cheque's copy lists them; answers how many it wrote.
    int fillCopyRows(const std::function<bool(const db::Query&)>& take);
    void copyFromRecpagtp();
    void MontaImpressao(const QString& kind);
    void showListing(std::shared_ptr<report::BandedReport> report, const QString& mode);
    void openDistribution(bool rateio);
    LedgerOperations ops() const;
    LedgerEntry currentRow() const;
    // Shows a refusal (the nickname in front unless `plain`), focuses its field and ends quietly.
    [[noreturn]] void refuse(const QString& text, QWidget* focus, bool plain = false);
    // F3, F4 and F5 in the grid: the look-up of the party or company column
    // by the mode; true when the key was taken.
    bool partyKey(int key);
    // F3, F4 and F5 in the distribution grid: the look-ups of its form,
    // company and party columns; true when the key was taken.
    bool partsKey(int key);
    // An F3 look-up writing its choice into `field` of `dataset`.
    void lookupInto(db::Query& dataset, const QString& field, const QString& table, const QString& database,
                    const QStringList& columns, const QList<int>& widths, const QString& caption, int width,
                    const QString& result, const QString& where = {});
    struct LookupTableEntry {
        const char16_t* field;
        const char16_t* right;
        const char16_t* refusal;
        const char16_t* entry;
        bool modal;
    };
    static const LookupTableEntry* lookupTableOf(const QString& field);
    // A click on the caption of a table-backed entry field: its lookup table.
    void openLookupTable(const QString& field);
    std::vector<std::pair<QLabel*, QString>> tableCaptions_;
    // The filter's pick lists, filled each time the panel opens.
    void fillFilterLists();
    void newCommissionRow();
    void fillLists();
    QLineEdit* field(const QString& name) const;
    QComboBox* box(const QString& name) const;
    QCheckBox* tick(const QString& name) const;

    shell::HubContext& hub_;
    std::unique_ptr<TCprArquivos> dm_;
    const LedgerMode* mode_ = nullptr;
    shell::RegisterScreen* register_ = nullptr;
    shell::VerbBar* verbs_ = nullptr;
    int rowBeforeSave_ = 0;
    shell::FilterPanel* filtro_ = nullptr;
    ui::QueryGridModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    QComboBox* tipoConta_ = nullptr;
    QCheckBox* first50_ = nullptr;
    QCheckBox* sentido_ = nullptr;        // "Ordem Decrescente"
    QCheckBox* razao_ = nullptr;          // "Cliente Razão Social"
    QCheckBox* chequeVazio_ = nullptr;    // beside the cheque field
    QListWidget* tipoEspecial_ = nullptr; // the special kinds, ticked
    QString NomeRazaoSocial;
    QToolButton* realizado_ = nullptr;
    QToolButton* conciliado_ = nullptr;
    QStringList markedHere_;  // rows this screen marked "Z"
    struct EntryField {
        QString field;
        QLineEdit* edit;
    };
    std::vector<EntryField> entries_;
    // Entering a field of the entry area: its pick list, and the history's default.
    void DbEnter(const EntryField& e);
    QComboBox* lancamento_ = nullptr;
    QLabel* atualizado_ = nullptr;
    // The status bar: "Gravado" after a write, and the row's hint.
    QLabel* statusGravado_ = nullptr;
    QLabel* statusDica_ = nullptr;
    bool history_ = false;  // listing the archive `hstconta`, read only

    QFrame* openPanel_ = nullptr;
    std::map<QFrame*, SidePanel> sidePanels_;
    bool agruparMarcados_ = false;
    QFrame* baixa_ = nullptr;
    QFrame* clonar_ = nullptr;
    QTabWidget* clonarPaginas_ = nullptr;
    QFrame* diferenca_ = nullptr;
    std::vector<QRadioButton*> destinos_;  // "A Pagar", "A Receber", "Pago", "Recebido"
    QFrame* distribuir_ = nullptr;
    QLabel* distribuirTitulo_ = nullptr;
    ui::QueryGridModel* partes_ = nullptr;
    QTableView* partesGrid_ = nullptr;
    QFrame* comissao_ = nullptr;
    QFrame* cheque_ = nullptr;
    QFrame* emitirCheque_ = nullptr;
    int posicaoSalva_ = 0;
    // The cheque in hand: the marked rows of its total, and the marks a
    // single cheque added to its list (removed when its panel closes).
    std::vector<LedgerEntry> chequeRows_;
    QStringList chequeAddedMarks_;
    bool chequeMultiple_ = false;
    QFrame* imprimir_ = nullptr;
    QString modoSaida_;  // "P" or "V"; empty previews
    std::shared_ptr<TChequeImpressao> lastCheque_;
    QStringList lastChequeBack_;
    std::shared_ptr<report::BandedReport> lastListing_;
};

} // namespace finance::internal
