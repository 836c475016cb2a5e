#pragma once
// The ledger screen: one row type at a time (its mode), the list of its rows
// with the filter panel, and the buttons that add, realise, reconcile, save,
// cancel and delete a row through the data module's rules.
#include "finance/ledger/cprarquivos.h"
#include "finance/ledger/ledgerlist.h"
#include "platform/ui/screen.h"
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QLineEdit;
class QTableView;
class QToolButton;

namespace shell {
class FilterPanel;
class VerbBar;
}
namespace ui {
class QueryGridModel;
}

namespace finance::internal {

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
    void FiltroOffClick();
    void FiltroSigaClick(bool byUser);
    void CancelaFiltroClick();
    void RefreshClick();
    void IncluirClick();
    void RealizarClick();
    void ConciliarClick();
    void GravarClick();
    void CancelarClick();
    void ExcluirClick();
    void HistoricoClick();
    void DbgRecPagTitleClick(int column);
    void AtivoClick();
    bool historyMode() const { return history_; }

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
    void applyRights();
    LedgerFilterFields filterFields() const;
    bool goToRow(int row);
    void standIn(const QString& operation);
    QWidget* buildEntryArea();
    // The entry fields show the current row; a change is typed into it.
    void showRow();
    void entryChanged(const QString& field, const QString& text);

    shell::HubContext& hub_;
    std::unique_ptr<TCprArquivos> dm_;
    const LedgerMode* mode_ = nullptr;
    shell::VerbBar* verbs_ = nullptr;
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
    QComboBox* lancamento_ = nullptr;
    QLabel* atualizado_ = nullptr;
    bool history_ = false;  // listing the archive `hstconta`, read only
};

} // namespace finance::internal
