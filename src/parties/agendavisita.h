#pragma once
// The visit agenda ("Agenda de Visita"): one week of the salespeople's
// visits as a grid of salespeople and times against the seven days, the
// visit panel that books, changes, confirms, concludes and deletes a visit,
// and the listing of a salesperson's open visits.
#include "parties/agendarules.h"
#include "platform/ui/screen.h"
#include <QHash>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;

namespace report {
class BandedReport;
}
namespace shell {
class HubContext;
class RegisterScreen;
}

namespace parties::internal {

class TAgendaVisita : public ui::Screen {
    Q_OBJECT
public:
    explicit TAgendaVisita(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TAgendaVisita() override;

    // Opens the agenda (or brings the open one forward) on a salesperson's
    // week, the working date's.
    static void EditarCliente(shell::HubContext& hub, const QString& name, QWidget* parent = nullptr);
    // The same on this screen without showing it.
    void prepare(const QString& name);

    void BtMontarClick();
    // Opens the visit panel on a cell of the week (column 2 is Monday).
    void DbgAgendaDblClick(int row, int column);
    void BtEscolherVendedorClick();
    // "&Incluir Novo": the panel's visit saved as a new one ("&Gravar",
    // "&Excluir" and "Esc" are the register frame's save, delete and cancel).
    void IncluirNovoClick();
    void BtConfirmadoClick();
    // Double click on the end: the visit ends now.
    void DataFimDblClick();
    void MovimentoEstoqueClick();
    void ImprimirClick();
    void SigaImprimirClick();
    void SigaAndamentoClick();
    // The filter panel: "Filtro" opens it, "Siga" rebuilds the week by it,
    // "Limpar Campos" empties its fields, "Cancelar Filtro" drops it.
    void FiltroClick();
    void SigaFiltroClick();
    void LimparCamposClick();
    void CancelarFiltroClick();

    // The week shown.
    QDate monday() const { return monday_; }
    const std::vector<WeekRow>& rows() const { return rows_; }

    QComboBox* CbVendedor;
    QComboBox* CbSetor;
    QLineEdit* DataInicial;
    QPushButton* BtMontar;
    QPushButton* BtEscolherVendedor;
    QPushButton* BtImprimir;
    QPushButton* BtFiltro;
    QPushButton* BtRefresh;
    QPushButton* Saida;
    QTableView* DbgAgenda;
    QStandardItemModel* weekModel;
    QFrame* PnDados;
    QLabel* LbTitulo;
    QTabWidget* PaginaDados;
    QLineEdit* EdCliente;
    QLineEdit* EdClientePotencial;
    QComboBox* DbVendedor;
    QLineEdit* DataInicio;
    QLineEdit* DataFim;
    QLineEdit* Contato;
    QLineEdit* Valor;
    QLineEdit* DbDocumento;
    QLineEdit* Local;
    QHash<QString, QLabel*> partyLabels;  // the customer box, by column
    QPlainTextEdit* Observacao;
    QPlainTextEdit* Conclusao;
    QLabel* Marcou;
    QLabel* Confirmou;
    QPushButton* Gravar;
    QPushButton* IncluirNovo;
    QPushButton* Confirmado;
    QPushButton* Excluir;
    QPushButton* EditarDoc;
    QPushButton* SaidaDados;
    QFrame* PnAndamento;
    QPlainTextEdit* DadosObservacao;
    QFrame* PnImprimir;
    QComboBox* CbVendedorImpressao;
    QListWidget* CbTipoListagem;
    QFrame* PnFiltro;
    QComboBox* FtVendedor;
    QLineEdit* FtCliente;
    QLineEdit* FtMarcadoInicio;
    QLineEdit* FtMarcadoFim;
    QLineEdit* FtVisitadoInicio;
    QLineEdit* FtVisitadoFim;
    QCheckBox* FtSemVendedor;
    std::shared_ptr<report::BandedReport> lastReport;
    Visit current;  // the visit in the panel

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTop();
    void buildVisitPanel();
    void buildPanels();
    void buildFilterPanel();
    void fillWeek();
    void showVisit();
    // The customer box on the customer or prospect of that name (or the
    // first whose name starts so); empty without a name.
    void showParty(const QString& table, const QString& name, bool prefix);
    bool readVisit();
    // Where a refusal takes the user on the visit panel.
    void focusRefused(const Refusal& r);
    void declareRegister();
    // The visit panel closed, the week built again when something was written.
    void leavePanel(bool rebuild);
    void showPanel(QFrame* panel, QWidget* focus);

    shell::HubContext& hub_;
    AgendaRules rules_;
    // The visit panel's verbs over the visit it holds.
    shell::RegisterScreen* register_ = nullptr;
    QDate monday_;
    std::vector<WeekRow> rows_;
    bool changing_ = false;  // the panel holds a stored visit
    WeekFilter filter_;
};

} // namespace parties::internal
