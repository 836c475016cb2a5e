#pragma once
// The activity register ("Registro de Atividades"): the tree of the
// activities the filter admits, grouped by sector and responsible with the
// overdue ones apart, the pages of the chosen activity, the filter panel and
// the inclusion of a new activity.
#include "comms/activities/activityfilter.h"
#include "comms/activities/inclusion.h"
#include "comms/activities/steprules.h"
#include "platform/db/query.h"
#include "platform/ui/screen.h"
#include <QHash>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;
class QTabWidget;
class QTableView;
class QPushButton;
class QTextEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace shell {
class HubContext;
class RegisterScreen;
} // namespace shell
namespace ui {
class QueryGridModel;
}

namespace comms::internal {

class TAtendimento : public ui::Screen {
    Q_OBJECT
public:
    TAtendimento(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TAtendimento() override;

    // Runs the filter with what its fields hold and shows the register.
    void MostraTela();
    // The register on one activity (a row key), or a new activity of a
    // document and customer (recno "0").
    void AbreAtividade(const QString& recno, const QString& object, const QString& customer);
    // The filter of the fields typed; the tree rebuilt.
    void BtFiltroSigaClick();
    void MontaTree();
    // The activity of the chosen node.
    void TreeAtividadeChange();
    // The subject's suggested solution.
    void AtualizaSugestao(const QString& subject);
    // "Concluído" / "Atendimento".
    void switchMode(bool concluded);
    // The register on one activity by its number, in the open or the
    // concluded mode.
    void showNumber(const QString& number, bool concluded);
    bool concludedMode() const { return concluded_; }

    // ---- working the current activity
    // The step grid of the current activity, placed on the user's own row
    // (which marks it seen).
    void MontaAndamento();
    // Every step's text, on "Acompanhamento Completo".
    void MontaAcompanhamento();
    // A double click on a cell of the step grid (its column's field).
    void DbgAcompanhamentoDblClick(const QString& field);
    // "&Salvar": the activity in edit written, archived when returned and
    // nothing is left open.
    void BtSalvarClick();
    // "&Excluir" of the tree: the activity without steps.
    void removeActivity();
    const ActivityRow& currentActivity() const { return current_; }

    const ActivityFilter& filter() const { return filter_; }
    QString currentNumber() const { return currentNumber_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void buildToolbar();
    void buildTree();
    void buildPages();
    void buildFilterPanel();
    void buildInclusionPanel();
    void loadLists();
    // The lists read again, what was typed in their boxes kept.
    void reloadListsKeepingTexts();
    void applyOptions();
    FilterFields filterFields() const;
    void LimparCamposClick();
    void closeFilter();
    // The inclusion panel.
    void openInclusion();
    void NomePesquisaClienteExit();
    void IncluirProblemaChange();
    void IncluirResponsavelChange();
    std::optional<shell::Refusal> validateInclusion();
    std::optional<shell::Refusal> saveInclusion();
    NewActivity inclusion() const;
    ShownRows shownRows() const;
    void pickCustomer(bool prospect);
    void openLookup(const QString& entry, bool allowed, const QString& refusal, const QString& search = {});
    void tellReadOnly();
    // A title of a lookup table clicked: the table opened when the right is held.
    void lookupFromTitle(const QString& title);
    void showActivity(const QString& number);
    void clearActivity();

    // ---- working the current activity (atendimentowork.cpp)
    void buildStepPages();
    void buildWorkPanels();
    // A pop-up panel moved over the screen by dragging its title.
    static void movedByTitle(QWidget* title, QWidget* panel);
    void stepRowChanged();
    void MontaAndamentoRich();
    void enableStepButtons();
    std::optional<Step> currentStep() const;
    void goToStep(const QString& recno);
    void openComments(const QString& field);
    void SigaAndamentoClick();
    void DbProblemaDblClick();
    void openAlert(const QString& title);
    void CbRemarcarChange(int index);
    void SigaPrevisaoAlertaClick();
    void openConclusion(bool reactivation);
    void SigaConclusaoClick();
    void DbConcluidoDblClick();
    // The calendar picture of the deadline: the creator's, with the right.
    void Image12Click();
    void DbRetornoClienteDblClick();
    void openForwarding(bool forwarding);
    void SigaNovoAndamentoClick();
    void MarcarAndamentoEnvolvidoClick();
    void removeStep();
    void BtCapturarClick();
    void Debitos();
    void BtPagamentoClick();
    void BtBoletoClick();
    void LancaModulo();
    void SigaImprimirClick();
    void editActivity();
    void AtendCliFIMSetText(const QString& text);
    void SoCriador(const QString& column, const QString& text);
    void AtendCliRETORNOCLIENTESetText(const QString& text);
    void reloadActivity(const QString& stepRecno = {});
    void refuse(const QString& text, QWidget* focus, const QString& kind = QStringLiteral("ERRO"), bool nickname = true);

    shell::HubContext& hub_;
    shell::RegisterScreen* register_ = nullptr;
    InclusionRules rules_;
    ActivityFilter filter_;
    shell::activity::Tables tables_;
    bool concluded_ = false;
    bool inHouse_ = false;
    bool rightPageActivity_ = false;
    bool checkingCustomer_ = false;
    QString currentNumber_;
    // A table screen of the lists was opened since they were last read.
    bool listsStale_ = false;
    QString sectorOfResponsible_;

    QProgressBar* Gauge = nullptr;
    QTreeWidget* TreeAtividade = nullptr;
    QTabWidget* PaginasDireita = nullptr;
    QTabWidget* PaginasBaixo = nullptr;
    QTextEdit* MemoProblema = nullptr;
    QTextEdit* MemoSugestao = nullptr;
    QTextEdit* MemoPerfil = nullptr;
    QTextEdit* MemoSituacao = nullptr;
    QHash<QString, QLineEdit*> fields_;  // the activity's read-only boxes, by column

    QFrame* PnFiltro = nullptr;
    QHash<QString, QLineEdit*> filterEdits_;
    QComboBox *FtCriador = nullptr, *FtResponsavel = nullptr, *FtAtividade = nullptr, *FtAssunto = nullptr,
              *FtSetor = nullptr, *FtAcompanhamento = nullptr;
    QRadioButton *NaoVisto = nullptr, *NaoCiente = nullptr, *PendenteConclusao = nullptr, *Concluido = nullptr,
                 *NaoConcluido = nullptr;
    QCheckBox *FtAtraso = nullptr, *FtNaoConcluido = nullptr, *Exibir50 = nullptr;
    QLineEdit* FtRecno = nullptr;

    QFrame* PnInclusao = nullptr;
    QLineEdit *IncluirCliente = nullptr, *IncluirDocumento = nullptr, *IncluirValor = nullptr, *IncluirVersao = nullptr,
              *IncluirPrazo = nullptr, *IncluirContato = nullptr;
    QCheckBox* IncluirPrivado = nullptr;
    QComboBox *IncluirProblema = nullptr, *IncluirAssunto = nullptr, *IncluirSistema = nullptr, *IncluirPrioridade = nullptr,
              *IncluirResponsavel = nullptr;
    QPlainTextEdit* IncluirDescricao = nullptr;
    QToolButton* CalPrazo = nullptr;
    QTabWidget* PaginasCopia = nullptr;
    QListWidget *IncluirPessoas = nullptr, *IncluirSetores = nullptr;
    QHash<QString, QWidget*> inclusionRows_;  // the rows the options hide, by name
    QString situacao_;

    // ---- working the current activity
    StepRules work_;
    ActivityRow current_;
    std::optional<ActivityRow> pending_;  // the activity in edit
    db::Query Andamento;
    db::Query Debito;
    std::vector<Step> stepRows_;
    QString orderField_ = QStringLiteral("Lido");
    bool byDuration_ = false;
    bool showingSteps_ = false;
    QString commentField_;
    ui::QueryGridModel* stepModel_ = nullptr;
    ui::QueryGridModel* debitModel_ = nullptr;
    QTableView* DbgAcompanhamento = nullptr;
    QTableView* DbgPagamento = nullptr;
    QTextEdit* MemoAndamento = nullptr;
    QTextEdit* RichAcompanhamento = nullptr;
    QPushButton *BtEncaminhar = nullptr, *BtNovoAcompanhamento = nullptr, *BtExcluirAndamento = nullptr, *BtCapturar = nullptr;
    QFrame *PnComentario = nullptr, *PnEncaminhar = nullptr, *PnAlerta = nullptr, *PnConclusao = nullptr, *PnImprimir = nullptr;
    QLabel *LbComentario = nullptr, *LbAlerta = nullptr, *LbPrazoAlerta = nullptr, *LbConclusao = nullptr;
    QPlainTextEdit *ComentarioTexto = nullptr, *NovoTexto = nullptr, *ConclusaoTexto = nullptr;
    QLineEdit *NovoPrazoComentario = nullptr, *NovoPrazo = nullptr, *AlertaData = nullptr;
    QWidget *RowPrazoComentario = nullptr, *RowResponsavel = nullptr;
    QComboBox *NovoResponsavel = nullptr, *CbRemarcar = nullptr;
    QTabWidget* PaginasAcompanhar = nullptr;
    QListWidget *NovoPessoas = nullptr, *NovoSetores = nullptr, *ListaImprimir = nullptr;
    bool reactivation_ = false;
};

} // namespace comms::internal

namespace comms::internal {
// "TAtendimento.MostraTela" and "TAtendimento.AbreAtividade".
void registerActivityScreens();
} // namespace comms::internal
