#pragma once
// The activity register ("Registro de Atividades"): the tree of the
// activities the filter admits, grouped by sector and responsible with the
// overdue ones apart, the pages of the chosen activity, the filter panel and
// the inclusion of a new activity.
#include "comms/activities/activityfilter.h"
#include "comms/activities/inclusion.h"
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
class QTextEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace shell {
class HubContext;
class RegisterScreen;
} // namespace shell

namespace comms::internal {

class TAtendimento : public ui::Screen {
    Q_OBJECT
public:
    TAtendimento(shell::HubContext& hub, QWidget* parent = nullptr);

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
    bool concludedMode() const { return concluded_; }

    const ActivityFilter& filter() const { return filter_; }
    QString currentNumber() const { return currentNumber_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void buildToolbar();
    void buildTree();
    void buildPages();
    void buildFilterPanel();
    void buildInclusionPanel();
    void loadLists();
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
};

} // namespace comms::internal

namespace comms::internal {
// "TAtendimento.MostraTela" and "TAtendimento.AbreAtividade".
void registerActivityScreens();
} // namespace comms::internal
