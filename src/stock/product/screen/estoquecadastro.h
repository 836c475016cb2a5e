#pragma once
// The product register: the product list in a grid, the current product on
// the tabs under it, the price calculators and the shop's price formulas.
// The screen creates the product data module and answers what it asks.
#include "platform/ui/screen.h"
#include "stock/product/estoquearquivos.h"
#include "stock/product/listings.h"
#include <QHash>
#include <QImage>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QListWidget;
class QRadioButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QListWidgetItem;
class QToolButton;
class QPushButton;
class QTabWidget;
class QTableView;

namespace ui {
class QueryGridModel;
}
namespace shell {
class RegisterScreen;
}

namespace stock::internal {

class TEstoqueCadastro : public ui::Screen, public ProductScreen {
    Q_OBJECT
public:
    explicit TEstoqueCadastro(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TEstoqueCadastro() override;

    // The register from the main menu (modeless), or on one product for the
    // document screen: by company and code modal on the price tab, by code
    // alone modeless. An open register reloads its list and comes forward.
    static void Mostrar(shell::HubContext& hub, QWidget* parent = nullptr);
    static void MostrarProduto(shell::HubContext& hub, const QString& company, const QString& code,
                               QWidget* parent = nullptr);

    // The rights, the first list and its caption (FormShow).
    void prepare();
    void reloadList();

    // "Calcular 1" and "Fórmula 2" on the current product.
    void CalcularPrecoClick(int calculator);
    // "Testar Fórmula" (`save`: from its own button, the formulas are saved
    // first) and "Fórmula Person.".
    void TestarFormulaClick(PriceFormula formula, bool save);
    void GravarFormulaClick();
    void FormulaPersonalizadaClick();
    void PaginaChange();
    // The filter panel: opened, run (the list reopened on its condition),
    // cancelled (every product), its fields emptied, closed.
    void FiltroOffClick();
    void FiltroSigaClick();
    void CancelaFiltroClick();
    void LimpaCamposClick();
    void SaidaObjetosClick();

    std::unique_ptr<TEstoqueArquivos> module;
    QTableView* DbgEstoque = nullptr;
    ui::QueryGridModel* model = nullptr;
    QTabWidget* Pagina = nullptr;
    QHash<QString, QLineEdit*> edits;  // by upper-case field, of the tabs
    QHash<QString, QPushButton*> buttons;  // the toolbar and tab buttons, by name
    QHash<QString, QLabel*> labels;        // the captions, by field or name
    QPlainTextEdit* MemoFormula[3] = {};
    QLineEdit* Resultado[4] = {};  // sale, resale, promotion, resale promotion
    QLabel* Status[3] = {};
    QFrame* PnFiltro = nullptr;
    QTabWidget* FiltroPaginas = nullptr;       // "Filtro Geral" and "Filtro Cinelar"
    QHash<QString, QComboBox*> cinelarCombos;  // the lists of "Filtro Cinelar", by name
    QFrame* PnSerie = nullptr;   // the serial numbers of the current product
    QTableView* DbgSerie = nullptr;
    void BtSerieClick();
    void SaidaProdutosAssociadosClick();
    // The clone panel: opened ("Clo&nar"), run ("Enter"), closed ("Esc").
    QFrame* PnClonar = nullptr;
    QLineEdit* EdClone = nullptr;
    QLineEdit* EdCodigoClone = nullptr;
    QRadioButton* CkClonarUnico = nullptr;
    QRadioButton* CkClonarTodas = nullptr;
    QRadioButton* CkClonarEmpresa = nullptr;
    QRadioButton* CkIgualarPreco = nullptr;
    QComboBox* CbEmpresaClone = nullptr;
    QComboBox* CbEmpresaPreco = nullptr;
    QProgressBar* ClonarProgresso = nullptr;
    // The pictures: the tab "3 - Foto" and the food picture of the
    // restaurant tab.
    QLabel* ImLogo = nullptr;
    QLineEdit* DbLocalFoto = nullptr;
    QToolButton* ImFotoProduto = nullptr;
    QToolButton* ImLocalFoto = nullptr;
    QToolButton* ImLocArq = nullptr;
    QListWidget* ImagemFast = nullptr;
    QToolButton* ImagemFastAtual = nullptr;
    void CapturarFotoClick(bool fromLocalizar);
    void AdicionarImagemClick();
    void LimparImagemClick();
    void ImLocArqClick();
    void ImFotoProdutoClick();
    void ColocaImagem(int number);
    void ImagemFastSelectItem(QListWidgetItem* item);
    void BtLimparImagemClick();
    // The print panel: the 39 listings, the company box, the gauge.
    QFrame* PnImprimir = nullptr;
    QListWidget* CbTipoListagem = nullptr;
    QComboBox* CbEmpresaPreview = nullptr;
    QLabel* LbEmpresaPreview = nullptr;
    QProgressBar* ProgressoImpressao = nullptr;
    void DefineImprimir();
    void AntesImprimir();
    void SigaImprimirClick();
    void SaidaImprimirClick();
    // The filter panel's "Previe&w": the filter, then the selected listing.
    void FiltroPreviewClick();
    // What the listings take from the screen, and the last listing built.
    ListingContext listingContext() const;
    std::unique_ptr<ProductListings> listings;
    std::shared_ptr<report::BandedReport> lastListing;
    void BtEstoqueClonarClick();
    void SigaCloneClick();
    void SaidaCloneClick();
    QHash<QString, QLineEdit*> filterEdits;  // by object name
    QHash<QLineEdit*, QComboBox*> fieldLists;  // the list of a field shown as one
    QComboBox* ComoFiltrar = nullptr;
    QComboBox* FiltroAtivo = nullptr;
    QComboBox* FiltroPesavel = nullptr;
    QComboBox* FiltroTipo = nullptr;
    QCheckBox* FiltroPromocao = nullptr;
    QPlainTextEdit* FornecedorLista = nullptr;
    QListWidget* CbEmpresaEstoque = nullptr;
    QList<QRadioButton*> saldoChoices;
    QString LegendaFiltro;
    QString SqlEstoqueInicial;
    QString WhereEstoque_;
    QString OrdemEstoque = QStringLiteral("Codigo");

    // ProductScreen
    void setStatusText(int panel, const QString& text) override;
    void focusGridColumn(const QString& field, bool takeFocus) override;
    void focusEdit(const QString& tab, const QString& control) override;
    void showTab(const QString& tab) override { selectTab(tab); }
    QString activeTab() const override;
    bool tabShown(const QString& tab) const override;
    bool incluirVisible() const override;
    bool incluirEnabled() const override;
    bool alterarEnabled() const override;
    bool screenEnabled() const override { return isEnabled(); }
    QStringList companyItems() const override { return companies_; }
    bool columnShown(const QString& field) const override;
    QString WhereEstoque() const override { return WhereEstoque_; }
    QString minimumFilter() const override;
    void setCaption(const QString& caption) override { setWindowTitle(caption); }
    void setHint(const QString& control, const QString& text) override;
    void setWaitCursor(bool on) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The shortcut keys of the screen (Alt+0 ... Alt+6, Alt+V).
    bool shortcutKey(int key);
    // A value typed into a field or a cell of the current product: the edit
    // begins (with its question) when the product is browsed.
    void typeValue(const QString& field, const QString& text);
    void buildScreen();
    QWidget* buildToolbar();
    // The product register on the frame: its rights, and the data module's
    // save and deletion as its rules.
    void declareRegister();
    // The toolbar and the insert, edit, save, cancel and deletion of a product.
    shell::RegisterScreen* register_ = nullptr;
    void buildTabs();
    void buildCalculatorTab(QWidget* page);
    // A tab holding only a grid over `tabModel`, kept under `property`.
    void gridTab(const QString& name, const QString& gridName, const QString& caption, ui::QueryGridModel* tabModel,
                 const char* property);
    void buildFilterPanel();
    void buildSerialPanel();
    void buildClonePanel();
    void buildPrintPanel();
    void fillListingList();
    // The "Enter"/"&Siga" and "Esc" buttons of a panel.
    std::pair<QPushButton*, QPushButton*> panelButtons(QFrame* panel, const QString& runName, const QString& runCaption,
                                                       const QString& exitName, std::function<void()> run,
                                                       std::function<void()> exit);
    QString labelCaption(const QString& field) const;
    QString labelCaption(const QString& field, const QHash<QString, QList<QLabel*>>& labels) const;
    void buildPictureTabs();
    // The picture record of the current product read again and shown.
    void loadPhotoTab();
    // The picture record of the product `recno` (the one the page showed when
    // the user asked) in its edit, given the values, saved.
    bool savePictures(const QString& recno, const QByteArray* bitmap, const QString* path);
    QImage previewImage_;
    // The product whose pictures the page "3 - Foto" shows.
    QString photoRecno_;
    // The list read again on its select, on the same product where it stays.
    void refreshList();
    // The food picture `number` (-1: none) written alone into the product
    // `recno`, and shown.
    void writeFoodPicture(const QString& recno, int number);
    // An open edit settled before the list is read again, saved or dropped
    // as the user answers; false while it stays open. With `onProduct` the
    // work goes on only while the list still stands on the product edited
    // (else told, with a quiet abort); false when a new one was dropped.
    bool settleEdit(bool onProduct);
    // Runs `work`, then shows the list read again, also when the work ends
    // with a quiet abort (a save reads the list again).
    void showingListAfter(const std::function<void()>& work);
    void buildCinelarFilter();
    QString chosenBalance() const;
    void buildFormulaTab(QWidget* page);
    QWidget* fieldTab(const QString& name, const QString& caption, const QStringList& fields);
    QLineEdit* fieldEdit(QWidget* parent, const QString& field, QLineEdit* given = nullptr);
    // The fields of a tab shown as lists, and the filling of one list.
    static QStringList listedFields(const QString& tab);
    void fillList(QLineEdit* edit);
    void AssimilaConfiguracao();
    // The captions carrying the currency symbol, set once at creation.
    void currencyCaptions();
    // The labels captioning a field's controls, and their caption set.
    QList<QLabel*> fieldLabels(const QString& field) const;
    // Every captioning label, by the field of its control.
    QHash<QString, QList<QLabel*>> labelsByField() const;
    void setCaption(const char* field, const QString& text);
    void titleListByCaptions();
    QWidget* nextOnPage(QLineEdit* edit, const QString& field) const;
    void showRow();
    void selectTab(const QString& caption);
    QString nick() const;
    QVariant cellRule(int row, int column, int role) const;
    // Entering a classification field opens its drop-down list.
    void entryLookup(QLineEdit* edit);
    // A classification caption opens the table behind it.
    void captionClick(const QString& field, QLabel* caption);
    // F3 on the grids: the company of the product, the supplier of a
    // quotation, the salesperson of a commission.
    bool f3Key(QObject* watched);

    shell::HubContext& hub_;
    QStringList companies_;
    bool showingRow_ = false;
    int totalEstoque_ = 0;
    int waitDepth_ = 0;
};

} // namespace stock::internal
