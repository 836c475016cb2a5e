#pragma once
// The lookup-table screen: one window that lists and edits any table of the
// lookup data module. An entry ("EditarCidade" ...) resets it with Geral,
// sets its offers and pages from the entry's definition and ends with
// DefineTabela, which binds the dataset, titles, sizes and shows it.
#include "lookup/lookup_api.h"
#include "platform/ui/screen.h"
#include "platform/ui/querygridmodel.h"
#include <QHash>
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QProgressBar;
class QColorDialog;
class QFileDialog;
class QFontDialog;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QStatusBar;
class QTextBrowser;
class QTextEdit;
class QTableView;
class QTabWidget;
class QToolButton;
class QWidget;
class QPlainTextEdit;
class QLineEdit;
class QVBoxLayout;
class QFrame;

namespace ui {
class QueryGridModel;
}
namespace shell {
class RegisterScreen;
class VerbBar;
}
namespace report {
class BandedReport;
}
namespace print {
class PageReport;
}

namespace lookup::internal {

struct EntryDef;
struct FilterRule;
struct LookupField;
class TTabelasAdmin;

// Every cell of Grid1: even rows light blue, the focused cell yellow,
// read-only columns silver.
class LookupGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit LookupGridDelegate(TTabelasAdmin& screen);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    // Enter is the screen's: it commits the cell and closes the editor at
    // once, so the editor is not committed a second time after it closed.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TTabelasAdmin& screen_;
};

// The slots of a row of the complementary page: each field's display width
// shares the panel width; (left, width) of each slot. With `least` (the
// pixels each slot needs for its caption and its value) a slot that its
// share would cut gets what it needs first, and the rest of the row is
// shared by display width.
std::vector<std::pair<int, int>> complementLayout(const std::vector<int>& widths, int panelWidth,
                                                  const std::vector<int>& least = {});

class TTabelasAdmin : public ui::Screen, public LookupScreen {
    Q_OBJECT
public:
    explicit TTabelasAdmin(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TTabelasAdmin() override;

    // The open screen, created when none is.
    static TTabelasAdmin& instance(shell::HubContext& hub, QWidget* parent = nullptr);
    static TTabelasAdmin* openScreen();
    // Tests: run instead of the modal loop (the screen is shown, the
    // function drives it and closes it).
    static std::function<void(TTabelasAdmin&)>& modalRunner();

    // Runs an entry by its name with its one text; false for an unknown name.
    bool Editar(const QString& entry, const QString& parameter);

    void Geral();
    void DefineTabela(db::Query& dataset, const QString& title, const QString& mode);
    // Runs an entry from its definition (the entries of the table family).
    void runEntry(const EntryDef& def, const QString& parameter);

    // F3 on the grid's current field.
    bool F3Lookup();
    // The complementary page and the pick lists.
    void MontaPaginaComplementar();
    void MontaPickup();
    void PgChange();
    const QStringList& CamposComplementares() const { return camposComplementares_; }
    QStringList pickList(const QString& field) const { return pickLists_.value(field.toLower()); }

    // The filter panel.
    void FiltroClick();
    void SigaFiltrarClick();
    void BtCancelarClick();
    void SaidaFiltrarClick();
    // The field of the filter panel of that name.
    QLineEdit* filterEdit(const QString& name) const;

    // Pictures, rich text and dental symbols.
    void AdicionarImagemClick();
    void LimparImagemClick();
    void ImLocalFotoClick();
    void ImagemFastSelectItem(int number);
    void BtLimparImagemClick();
    void FonteClick(int page);
    void CorClick(int page);
    void EdZoomChange(QLineEdit* edit);
    void DentalEscolheImagem();
    void LimparClick();

    // The actions of single tables.
    void BloqueioClick();
    void DesbloqueioClick();
    void BtGeraNumeroClick();
    void BtClonarClick();
    void BtCapturaClick();
    void BtDuredivClick();
    void Grid1DblClick();
    void DbgQueryEnter();
    // The grid's double-click action set by an entry (cleared by Geral).
    void setGridDoubleClick(std::function<void()> action) { gridDoubleClick_ = std::move(action); }
    // Tests: the picture dialog's choice instead of the dialog (an empty
    // text cancels).
    static std::function<QString()>& pictureChooser();

    // The toolbar (the register frame runs its insert, alter, save, cancel
    // and delete on the table shown).
    void cancelEdit() override;
    void RefreshClick();
    void ImprimirClick();
    // The print-options panel of the union tables.
    void SigaImprimirClick();
    void DefineImpressoraClick();
    void SaidaImprimirClick();
    // The report of the last listing shown in the preview.
    std::shared_ptr<report::BandedReport> lastListing() const { return lastListing_; }
    // The last form shown in the preview (a listing or the certificate).
    std::shared_ptr<print::PageReport> lastPrint() const { return lastPrint_; }
    void Saida();
    void Grid1TitleClick(int column);

    // The bank-account balance: the period panel, the computation into the
    // scratch table `saldo` and its read-only result.
    void DadosEntradaSaldo();
    void SigaSaldoClick();
    void ProcessaSaldoNovo(const QString& account);
    void EditarSaldo();
    // The result of a balance is shown (Esc and closing go back to the panel).
    bool balanceResultShown() const;

    // LookupScreen
    bool insertOffered() const override;
    bool alterOffered() const override;
    bool deleteOffered() const override;
    void setStatusText(int panel, const QString& text) override;
    void focusGrid(const QString& fieldName, bool takeFocus) override;
    db::Query* TabelaAtual() const override { return tabelaAtual_; }
    void showWebPage(const QString& path) override;
    void colorProgrammeGridTitles() override;
    bool groupIconPageShown() const override;
    void ColocaImagem(const QString& number) override;
    void CarregarFigura() override;
    void setWaitCursor(bool on) override;

    TTabela& data() { return *tabela_; }
    shell::HubContext& hub() { return hub_; }
    ui::QueryGridModel& model() { return *model_; }
    // The field of each grid column, in order.
    const std::vector<const LookupField*>& gridFields() const { return gridFields_; }
    const QString& NomeTabela() const { return nomeTabela_; }
    const QString& CampoOrdem() const { return campoOrdem_; }
    const QString& FiltroTabela() const { return filtroTabela_; }
    int ColunaOrdem() const { return colunaOrdem_; }
    bool shownModally() const { return modal_; }
    // The select of TabelaAtual as the screen rebuilds it.
    QString rebuiltSelect() const;
    // Texts of a dataset field for the grid.
    const LookupField* declared(const QString& field) const;

    // Controls, by their given names.
    QWidget* Principal = nullptr;
    QWidget* Botoes = nullptr;
    QToolButton *Excluir = nullptr, *Cancelar = nullptr, *Incluir = nullptr, *Gravar = nullptr, *Imprimir = nullptr,
                *Alterar = nullptr, *Refresh = nullptr, *Filtro = nullptr, *Limpar = nullptr, *Sair = nullptr,
                *BtDurediv = nullptr, *BtGeraNumero = nullptr, *BtCaptura = nullptr, *BtClonar = nullptr,
                *Bloqueio = nullptr, *Desbloqueio = nullptr;
    QStatusBar* Status = nullptr;
    QLabel* StatusPanels[4] = {};
    QWidget* PnGrid = nullptr;
    QTableView* Grid1 = nullptr;
    QTabWidget* Pg = nullptr;
    QWidget* PgComplemento = nullptr;
    QWidget* PgMemo[4] = {};
    QPlainTextEdit* DbMemo[4] = {};
    QWidget* PgRich[2] = {};
    QTextEdit* DBRich[2] = {};
    QToolButton *Fonte[2] = {}, *Cor[2] = {}, *Preview[2] = {};
    QLineEdit* EdZoom[2] = {};  // EdZoom and EdZoomx
    QWidget* PgImagem = nullptr;
    QLabel* ImLogo = nullptr;
    QLabel* ImFotoProduto = nullptr;
    QToolButton *AdicionarImagem = nullptr, *LimparImagem = nullptr, *ImLocalFoto = nullptr;
    QWidget* PnImagemCaminho = nullptr;
    QLineEdit* DbNomeImagem = nullptr;
    QWidget* PgSite = nullptr;
    QTextBrowser* WebBrowser1 = nullptr;
    QWidget* PgTreeView = nullptr;
    QListWidget* ImagemFast = nullptr;
    QToolButton *ImagemFastAtual = nullptr, *BtLimparImagem = nullptr;
    QWidget* PgQuery = nullptr;
    QTableView* DbgQuery = nullptr;
    ui::QueryGridModel* DsQuery = nullptr;
    QWidget* Pn[4] = {};
    QLabel* Lb[40] = {};
    QLineEdit* Db[40] = {};
    QFrame* PnFiltroBordero = nullptr;
    QLabel* PnFiltroTitulo = nullptr;
    QTabWidget* PgFiltro = nullptr;
    QWidget* PnCompartilhado = nullptr;  // EdEmpresa, EdInicio, EdFim
    QLabel* LbEmpresa = nullptr;
    QLineEdit *EdEmpresa = nullptr, *EdInicio = nullptr, *EdFim = nullptr;
    QCheckBox *CkConfirmado = nullptr, *CkPendenteConfirmacao = nullptr;
    QListWidget* LbExistentes = nullptr;  // "Números já Existentes"
    QToolButton *SigaFiltrar = nullptr, *BtCancelar = nullptr, *SaidaFiltrar = nullptr;
    QFileDialog* EscolheFigura = nullptr;
    // The balance panel.
    QWidget* PNSaldo = nullptr;
    QLineEdit *InicioSaldo = nullptr, *FimSaldo = nullptr;
    QComboBox* DblConta = nullptr;
    QCheckBox *CkInvestimento = nullptr, *CkContaZerada = nullptr;
    QProgressBar* Etapa = nullptr;
    QToolButton *SigaSaldo = nullptr, *SaidaSaldo = nullptr, *Del = nullptr;
    // The print-options panel.
    QFrame* PnImprimir = nullptr;
    QListWidget* CbTipoListagem = nullptr;
    QToolButton *SigaImprimir = nullptr, *DefineImpressora = nullptr, *SaidaImprimir = nullptr;
    QFontDialog* FontDialog1 = nullptr;
    QColorDialog* ColorDialog1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class LookupGridDelegate;
    void build();
    void bindGrid();
    void buildDetailPages();
    // Pg docked at the bottom, or at the right edge with a width in percent of the screen.
    void dockPg(bool right, int percent);
    // The pages of the DSST follow-up: four memos, the picture by its path,
    // the two formatted texts and the programme grid, in their own order.
    void dsstPages();
    // The pages of Pg back in the order they were built.
    void restorePageOrder();
    void buildPrintPanel();
    void buildFilterPanel();
    void buildBalancePanel();
    // The listing of a layout over the rows, in its template.
    std::shared_ptr<report::BandedReport> listing(const QString& layout, db::Query& rows);
    void imprimirIntervencao(db::Query& row);
    bool offer(const char* rule) const;
    void titleCaption(db::Query& dataset, const QString& mode);
    void sizeAndPlace();
    // A caption that counts the rows ("... - 3 Registro(s)") counts them
    // again after a save or a deletion.
    void recountTitle();
    // Keeps the whole window on the screen once its pages are built.
    void keepOnScreen();
    void rowChanged(int row);
    void afterChange();
    void selectCell(int row, int column);
    bool handleKey(QObject* watched, QKeyEvent* event);
    void enterKey(QKeyEvent* event);
    void saveMemo(int index);
    void placeRow(int row);
    void saveComplement(int slot);
    void runAfter();
    QString chooseFigura();
    void storePicture(const QString& file);
    QImage groupIcon(int number) const;
    int groupIconCount() const;
    void printerPickLists();
    QString pictureField() const;
    void blockUser(const QString& flag);
    void relocate(const QString& field, const QString& value);
    void filterSelect(const FilterRule* rule, bool quiet);
    void geraNumeracao();

    shell::HubContext& hub_;
    shell::RegisterScreen* register_ = nullptr;  // Botoes and the edit of the table shown
    void declareRegister();
    // The table read again on the grid, at the column (-1: the current one).
    void showTable(int column);
    std::unique_ptr<TTabela> tabela_;
    db::Query* tabelaAtual_ = nullptr;
    ui::QueryGridModel* model_ = nullptr;
    std::vector<const LookupField*> gridFields_;
    LookupGridDelegate* delegate_ = nullptr;
    QString nomeTabela_;
    std::vector<QWidget*> pageOrder_;  // the pages of Pg as built
    bool pgRight_ = false;             // Pg docked at the right edge, as tall as the grid
    QString tituloTabela_;
    QString filtroTabela_;
    QString campoOrdem_;
    int colunaOrdem_ = 0;
    QStringList camposComplementares_;
    QString memoFields_[4];
    QString richField_[2];
    QString imageField_;  // the blob the picture page shows
    QHash<QString, QStringList> pickLists_;
    std::function<void()> gridDoubleClick_;
    bool groupIcons_ = false;
    QHash<QString, QString> labels_;  // column labels set by the entry
    std::function<void()> after_;     // what the entry sets once the table is bound
    bool modal_ = false;
    bool syncing_ = false;
    bool closing_ = false;
    std::shared_ptr<report::BandedReport> lastListing_;
    std::shared_ptr<print::PageReport> lastPrint_;
};

} // namespace lookup::internal
