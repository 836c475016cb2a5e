#pragma once
// The help window (" Help Zivara "): the topic written for a context (the
// name of a control, or a fixed name) in the module that runs or in the
// common module "GERAL", a cross reference followed to its master topic,
// see-also links with a way back, a search page with a tree of every
// module's topics and four printed listings. On the authoring workstation
// (its fingerprint equal to the one the program names) the same window
// writes and edits the topics.
#include <QDialog>
#include <QString>
#include <array>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QTextBrowser;
class QTextEdit;
class QTreeWidget;

namespace db {
class Query;
}
namespace shell {
class HubContext;
class VerbBar;
}
namespace ui {
class QueryGridModel;
}

namespace comms::internal {

class THelpZivara : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSeeAlso = 13;

    explicit THelpZivara(shell::HubContext& hub, QWidget* parent = nullptr);
    ~THelpZivara() override;

    // Loads the topic of a context (none: the module's topics) and shows
    // the window.
    void MontaHelp(const QString& context);
    // Whether this workstation writes the topics.
    bool authoring() const { return authoring_; }
    // The topic query: the rows shown, the current one the topic.
    db::Query& topics() const { return *dicas_; }
    QString currentTitle() const;

    // The listings.
    void IndiceClick();
    void TodosTopicosClick();
    void ImprimirClick();
    void ResumoModuloClick();

    QLabel* LbTitulo = nullptr;
    QPushButton* BtFechar = nullptr;
    QMenuBar* Menu = nullptr;
    QMenu* VejaTambem = nullptr;
    std::array<QAction*, kSeeAlso> Referencia{};
    QAction* Voltar1 = nullptr;
    QAction *Indice = nullptr, *TodosTopicos = nullptr, *TopicoFoco = nullptr, *ResumoModulo = nullptr, *Sada1 = nullptr;
    QListWidget* Rastro = nullptr;
    QTabWidget* Pagina = nullptr;
    QWidget *PgAjuda = nullptr, *PgMontando = nullptr, *PgPesquisar = nullptr, *PgRegras = nullptr;
    QTableView* DbgTopicos = nullptr;
    QTextBrowser* DbDescricao = nullptr;
    QLineEdit* BuscaNome = nullptr;
    QTreeWidget* TreeHelp = nullptr;
    QTextBrowser* TextoBusca = nullptr;

    // The authoring page.
    shell::VerbBar* Botoes = nullptr;
    QTableView* DbgDicas = nullptr;
    QRadioButton* Geral = nullptr;
    QRadioButton* Tudo = nullptr;
    QLabel* LbPesquisar = nullptr;
    QLineEdit* PesquisarTopico = nullptr;
    QTabWidget* Pg2 = nullptr;
    QTextEdit* EdDescricao = nullptr;
    QLineEdit* BuscaVejaTambem = nullptr;
    QListWidget* ListaVejaTambem = nullptr;
    QTextBrowser* TextoVejaTambem = nullptr;
    QPlainTextEdit* EdVejaTambem = nullptr;
    QLabel* FotoPequena = nullptr;
    QLabel* Foto = nullptr;
    QPlainTextEdit* DescricaoMemo = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void buildHelpPages();
    void buildAuthoringPage();
    void open(const QString& sql);
    void moduleTopics();
    void DepoisScroll();
    void ReferenciaClick(int item);
    void Voltar1Click();
    void PaginaChange();
    void MontaTree();
    void TreeHelpChange();
    void searchKey();
    bool editPending() const;

    // authoring (helpauthoring.cpp)
    void prepareAuthoring();
    void MontaDbHelp();
    void DbgDicasTitleClick(int column);
    void PesquisarTopicoKey();
    bool DbgDicasKey(QKeyEvent* key);
    void storeTyped(const QString& field, const QString& text);
    void showAuthoringRow();
    void IncluirClick();
    void CancelarClick();
    void ExcluirClick();
    void GravarClick();
    void CorClick();
    void FonteClick();
    void CapturaFoto(const QString& kind);
    void BuscaVejaTambemKey();
    void DbgVejaTambemDblClick();

    // printing (helpprint.cpp)
    void printTopics(const QString& sql, const QString& secondTitle);

    shell::HubContext& hub_;
    bool authoring_ = false;
    QString module_;          // the module in use, taken at creation
    QString sortColumn_ = QStringLiteral("Contexto");
    QString searchColumn_ = QStringLiteral("Topico");
    std::unique_ptr<db::Query> dicas_;
    ui::QueryGridModel* topicModel_ = nullptr;
    ui::QueryGridModel* dicasModel_ = nullptr;
    std::unique_ptr<db::Query> seeAlsoFound_;
    bool showingRow_ = false;
};

// Registers "THelpZivara.MontaHelp" and "TWebZivara" in the screen table.
void registerHelpAndBrowser();

} // namespace comms::internal
