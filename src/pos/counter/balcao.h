#pragma once
// The counter screen TBalcao: the one window of the point of sale, in its
// four ways of working (counter, cashier, dispatch, fuel forecourt).
#include "platform/ui/screen.h"
#include "pos/api/reactivation.h"
#include "pos/api/countercontext.h"
#include "pos/api/salelines.h"
#include "pos/common/counterdata.h"
#include "pos/common/counterstate.h"
#include "pos/counter/features.h"
#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QBoxLayout;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace ui {
class QueryGridModel;
}

namespace pos::internal {

// The settings' types are published with the counter's face.
using pos::CounterOptions;
using pos::CounterRights;
using pos::CounterSettings;

// The clock of this workstation (the greeting reads it); tests set it.
std::function<QTime()>& workstationClock();

// How a cell of the sale grid is drawn, by the state of its row.
struct CellLook {
    QColor text = Qt::black;
    QColor back = Qt::white;
    bool bold = true, italic = false, strikeOut = false;
};
CellLook itemCellLook(const QString& imprimiu, const QString& checado, const QString& tipoProduto, const QString& tipo,
                      bool selectedAndFocused);

class TBalcao;
// The counter of the run, or null.
TBalcao* Balcao();

class TBalcao : public ui::Screen, public CounterView, public CounterContext {
    Q_OBJECT
public:
    explicit TBalcao(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TBalcao() override;

    // The data module (null when its creation failed).
    TCaixaDb* CaixaDb() const { return caixaDb_.get(); }
    shell::HubContext& hub() const override { return hub_; }

    // ------------------------------------------------ opening
    // Sets the screen up for the mode and shows it; false when the opening
    // failed (the screen is then to be freed, never shown).
    bool FormaAtende(const QString& modeCode, const QString& title);
    void MontaTela();
    void FormShow();
    void FormActivate();
    void AssimilaConfiguracao();

    // ------------------------------------------------ sale
    void LimparDados();
    void SomaTotal();
    // Cancels the coupon open on the printer and clears the sale. A coupon
    // that a payment stopped in the middle left open (`stoppedSale`) holds
    // that sale's lines: nothing is asked about the lines in progress.
    void CancelaCupomAbertoClick(bool stoppedSale = false);

    // ------------------------------------------------ item entry
    // The entry line's key press. `key` is the character code (13 Enter,
    // 27 Esc, 8 backspace, 10 line feed); 0 afterwards when the key was
    // taken. Callers that enter a code put it into DEntrada and pass 13.
    void DEntradaKeyPress(QObject* sender, int& key);
    // The key map of the entry line, the grids and the fuel fields for a key
    // that reached `sender`; true when the key was taken (cleared) and the
    // control must not see it.
    bool DEntradaKeyDown(QObject* sender, int key, Qt::KeyboardModifiers modifiers);
    // Whether `quantidade` more of the product fits its stock balance after
    // what the sale already holds; `recno` names a row left out (0 none).
    // `company` is the company the line is written for (the item entry's
    // `empresaItem`, a changed row's own): its register holds the balance.
    // `product`, when given, is the product's row the caller has just read
    // (`select *` of estoque): its type and balance are taken from it when
    // it is the product of that company, instead of reading them again.
    bool SaldoDisponivel(const QString& codigo, int recno, double quantidade, const QString& company,
                         const db::Query* product = nullptr);
    // Prints the current item on the fiscal coupon; the first item of a sale
    // opens the coupon. A refusal shows its message, takes the row out and
    // aborts quietly; false when there is no driver to print with.
    bool ImpressaoConcumitante();
    // The position of a row on the fiscal coupon, zero-padded to `largura`.
    QString PosicaoReferente(int recno, int largura);

    // Row events of ItBalcao.
    void ItBalcaoAfterInsert();
    void ItBalcaoBeforePost();
    void ItBalcaoAfterPost();
    void ItBalcaoBeforeDelete();
    void AntesScroll();
    void DepoisScroll();
    void MostraFigura();

    // Typed values of the item fields (grid cells and bound fields).
    // A cell of the sale grid typed into: the field's rule, then the post.
    void editCell(int row, const QString& field, const QString& text);
    void LiberaAlteracao(const QString& field, const QString& text);
    void ItBalcaoDescontoAcrescimoSetText(const QString& field, const QString& text);

    // Leaving a field: the grid's totals and the payment slots.
    void CorSaida(QWidget* sender);

    // The item edit panel (F10), the manufacturer-code panel and the
    // product list.
    void DescontoClick();
    void DescontoSaidaClick(bool confirmed);
    // Esc in a field of the item panel; Enter in its code, quantity and unit
    // price (the amounts' Enter is the discount rules').
    void DbCodigoKeyPress(QWidget* field);
    // Esc in any field of the item panel: the panel left, the line as it was.
    void DescontoEscape();
    // The price typed in the item panel taken on the line; false when
    // refused (the field shows the line's price and keeps the focus).
    bool DbDescontoUnitarioTake();
    void SigaCodigoFabricaClick();
    void EdCodigoFabricaKeyPress(int& key);
    void EstokClick();
    void DbgVendaKeyPress(int& key);

    // ------------------------------------------------ leaving
    void FecharArquivos(const QString& question);
    void CloseArquivos();
    void SomePanel();

    // ------------------------------------------------ CounterView
    QString tillNumber() const override;
    QString modeTitle() const override;
    bool previewPanelVisible() const override;
    void TotalSerial() override;
    void showBalance(const QString& text) override;
    void showPlainPicture(const QPixmap& picture) override;

    // ------------------------------------------------ CounterContext
    QWidget& counterWindow() override { return *this; }
    const QWidget& counterWindow() const override { return *this; }
    bool hasSaleData() const override { return caixaDb_ != nullptr; }
    db::Query& saleItems() override;
    db::Query& saleHeader() override;
    double saleTotal() const override { return SaleRunningTotal; }
    double exchangeTotal() const override { return ExchangeRunningTotal; }
    void setExchangeTotal(double total) override { ExchangeRunningTotal = total; }
    void recountTotals() override { SomaTotal(); }
    QString entryText() const override;
    void setEntryText(const QString& text) override;
    void focusEntry() override;
    void enterCode(const QString& code) override;
    QString quantityText() const override;
    void setQuantityText(const QString& text) override;
    double itemPrice() const override { return PrecoItem; }
    QFrame* makePanel(const QString& name, const QString& title) override;
    void showPanel(QFrame& panel) override;
    void hidePanels() override { SomePanel(); }
    void hidePanel(const QString& name) override;
    QAbstractButton* counterButton(const QString& name) const override;
    bool couponOpen() const override { return CupomAberto; }
    QString serviceMode() const override;
    QString customerName() const override;
    QString sellerName() const override;
    QString priceChoice() const override;
    QDate workingDate() const override { return serverDate(hub_); }
    const CounterSettings& settings() const override { return settings_; }
    const CounterOptions& options() const override { return options_; }
    const CounterRights& rights() const override { return rights_; }
    // The same, to be set: by the opening, by the counter's own choices
    // (the price list of item entry, the paper) and by tests.
    CounterSettings& settings() { return settings_; }
    CounterOptions& options() { return options_; }
    CounterRights& rights() { return rights_; }
    CounterFeature* feature(const QString& name) const override;
    bool entryEnabled() const override;
    void enterCodeFrom(QObject& field, const QString& code) override;
    void setInternalEntry(bool internal) override { LancamentoInterno = internal; }
    double nextItemQuantity() const override;
    void setNextItemQuantity(double quantity) override;
    db::Query& saleSerials() override;
    void refreshSaleGrid() override { refreshGrid(); }
    void selectSaleRow(int row) override;
    void focusSaleGrid() override;
    void saleRowChanged() override { AntesScroll(); }
    void releaseCurrentItem() override { ItBalcaoBeforeDelete(); }
    QString couponPosition(int recno, int width) override { return PosicaoReferente(recno, width); }
    bool cancelOpenCoupon() override
    {
        CancelaCupomAbertoClick();
        return true;
    }
    void cancelStoppedCoupon() override { CancelaCupomAbertoClick(true); }
    QString productLine() const override;
    void showProductLine(const QString& text) override;
    void setSellerName(const QString& name) override;
    void leaveItemEdit() override;
    db::Query& workDataset(const QString& name) override;
    int priceListIndex() const override;
    void setSaleGridUpdates(bool on) override;
    void chooseCustomer() override;
    void chooseSeller() override;
    void placeInLayout(const QString& place, QWidget& widget) override;
    void setCustomerName(const QString& name) override;
    void setEntryEnabled(bool on) override;
    QString operatorName() const override;
    void setSaleTotal(double total) override { SaleRunningTotal = total; }
    void showCurrentItem(const QString& description, const QString& manufacturerCode) override;
    void askManufacturerCode() override;
    void clearSale() override { LimparDados(); }
    QFrame* makeLoosePanel(const QString& name, const QString& title) override;
    // Hides the panels the features made.
    void hideFeaturePanels() override;
    QString clockText() const override;
    void showSaleArea() override;
    bool nozzleScreenShown() const override;
    void setPaperTypes(const QString& cashierPaper, const QString& counterPaper) override;
    void reloadSale() override;
    QString displayedTotal() const override;
    QString itemCountText() const override;
    void showItemCount(const QString& text) override;
    QString shownSaleNumber() const override;
    void setSaleGridEnabled(bool on) override;
    QWidget& saleGridView() override;
    void showTotal(const QString& text) override;
    void showSaleNumber(const QString& number) override;
    void takeCounterKeys(QWidget& field) override;
    void setNozzleField(QWidget& field) override { nozzleField_ = &field; }
    void takeHeaderAmount(const QString& field, const QString& text) override;
    void layOutSaleGrid() override { MontaTela(); }
    bool printCurrentItem() override { return ImpressaoConcumitante(); }
    void featureWidgetsMade() override;

    // The ICMS rate of the customer's state taken for the sale (0 when none).
    double customerStateRate() const { return IcmsVendaCliente; }
    // Whether items are entered by the counter's own routines (kits, serials).
    bool internalEntry() const { return LancamentoInterno; }

    // Reloads the sale grid from ItBalcao.
    void refreshGrid();
    // The item columns shown and their titles ("CODIGO" -> "Código").
    bool columnShown(const QString& field) const;
    QString columnTitle(const QString& field) const;
    // The field by which the rows are ordered is marked green.
    bool columnMarked(const QString& field) const;
    // Whether the seller register holds `seller` for `company` (or for every
    // company), with his commission; asked once per seller and coupon.
    bool registeredSeller(const QString& seller, const QString& company, double& percent) const;

private:
    // Working values of the item being entered.
    double PrecoItem = 0;
    double ComissaoItem = 0;
    double IcmsItem = 0;
    double ReducaoItem = 0;
    double CotacaoDolar = 1;
    // Set while kits and serial lines are entered through the entry line:
    // posting then skips the price, total and commission rules.
    bool LancamentoInterno = false;
    // Set while the row just posted as a new line is shown: no serial line
    // points at it yet (the serial entry points its lines at a row after
    // the row is entered), so its serials are not looked up.
    bool showingNewRow_ = false;
    // Whether the post under way enters a new row (set before the post).
    bool postingNewRow_ = false;
    // Set when the coupon's line was printed while lines the printer changed
    // were held: their states are written first, under the rows in memory,
    // which are read again once the row is posted.
    bool rowsWrittenUnder_ = false;

    // Counter values of the sale.
    double SaleRunningTotal = 0;
    double ExchangeRunningTotal = 0;
    double DescontoItens = 0;
    bool CupomAberto = false;
    double IcmsVendaCliente = 0;

    // ------------------------------------------------ controls
    QLabel* NomeVendedor; QLabel* NomeCliente; QLabel* NumCaixa; QLabel* TotalDisplay; QLabel* PnProduto;
    QLabel* PnNumeroVenda;
    QFrame* PnVenda;
    QFrame* PnCabecalho;
    QLabel* LbVendedor;
    QLabel* LbDatax; QLabel* DataNow; QLabel* LbHorax; QLabel* HoraNow;
    QLabel* LbOperador; QLabel* NomeUsuario;
    QLabel* TipoAtendimento;
    QLabel* PnCarga;
    QLabel* LbCaixa;
    QLabel* LbCliente;
    QLabel* LbUsar; QLabel* LbTipoPreco; QComboBox* CbTipoPreco;
    QLabel* Logo;
    QLabel* LbCodFab; QLabel* PnCod;
    QLabel* LbItens; QLabel* TotalItens;
    QLabel* PnSaldo;
    QFrame* PnCodigo; QLabel* LbProduto; QLineEdit* DEntrada;
    QFrame* Esq2;
    QFrame* PnCaixa; QPushButton* DescontoItemImp; QLabel* LbQtde; QLabel* QtdeDisplay;
    QFrame* PnFigura; QLabel* Figura; QLabel* ImLogo;
    QFrame* PnMix; QFrame* PnProdutos; QTableView* DbgVenda;
    QFrame* PnTipoAtendimento;
    QPushButton* MouseHelp; QPushButton* Excluir; QPushButton* BtImprime; QPushButton* ComoPagar;
    QPushButton* Calcular; QPushButton* Desconto; QPushButton* Util; QPushButton* Kit; QPushButton* BtCaixaTroca;
    QPushButton* SaidaGeral; QPushButton* Check; QPushButton* BtCaixaCapturarOrcamento; QPushButton* CapturarCaixa;
    QPushButton* CapturarBalcao; QPushButton* BtPaf;

    // Pop-up panels (hidden until the routines that show them).
       QFrame* PnDesconto;
     QFrame* PnCodigoFabrica;

    // Controls of the panels that the opening sets.
    QLineEdit* AcrescimoP; QLineEdit* AcrescimoR; QLineEdit* AcrescimoTotal; QLineEdit* DbDescontoUnitario;

    // Controls of the panels that the opening sets.
    QLabel* ImBotao;
    QLineEdit* EdCodigoFabrica; QPushButton* SigaCodigoFabrica;
    QLineEdit* DbCodigo; QLineEdit* DbProduto; QLineEdit* DbQuantidade; QLineEdit* DbValorTotal;
    QLineEdit* DescontoP; QLineEdit* DescontoR;

    // Timers.
    QTimer* Relogio;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The sale grid's model on ItBalcao.
    ui::QueryGridModel* gridModel() const { return gridModel_; }
    // The settings of the last opening (AssimilaConfiguracao, applyRights).
    CounterSettings settings_;
    CounterOptions options_;
    CounterRights rights_;
    // The screen, part by part; the entry column is returned for the body's row.
    void buildScreen();
    void buildHeader();
    void buildBanner();
    QWidget* buildEntryColumn();
    void buildItemsArea();
    void buildKeyBar();
    void buildPopUps();
    void buildTimers();
    // The opening in a mode, step by step.
    void failOpening(const QString& text, const QString& caption);
    void fillOpeningCombos();
    // A payment-form combo of the payment panels filled with the forms.
    void fillFormCombo(const QString& name);
    void readOpeningState(const QString& modeCode);
    void armFiscalKeys(bool fiscalPrinter, bool paf);
    void showMode(const QString& modeCode);
    void openCounterMode();
    void openCashierMode(bool fiscalPrinter, bool paf);
    void openDispatchMode();
    void showItemsOrNozzles(bool fuel);
    void checkCompanyAndTill();
    // The widths of the sale grid's columns, in per cent of its panel.
    void fitColumns();
    QFrame* popUp(const QString& name, const QString& title);
    // Runs `set` on the widget named `name` below the counter; a widget of a
    // feature's panel not made yet gets it when the panel is made (only the
    // last `set` of each `what`, in the order they were asked).
    void onFeatureWidget(const QString& name, const QString& what, std::function<void(QWidget&)> set);
    void findDiscountLabels();
    // A named place of the layout that features fill (empty until they do).
    QBoxLayout* place(const QString& name);
    void setColumn(const QString& field, bool shown, const QString& title = {});
    void openItems(const QString& condition);
    // The manufacturer code's panel: its text in a font of that size.
    void showCode(const QString& text, int pointSize);
    void applyRights();
    void defaultCustomerAndSeller();
    // The ICMS rate of the state of `customer` when he is registered for the
    // tax, else 0, into IcmsVendaCliente.
    void takeCustomerStateRate(const QString& customer);
    QString nick(const QString& text) const;
    bool hasFiscalPrinter() const;
    bool cashierMode() const;
    void standIn(const QString& key);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Steps of the entry line's Enter: false when the handler stops.
    bool enterItem(QObject* sender, const QString& empresaItem, int& key);
    bool printerReady();
    // Takes the item being printed out of the sale after a refusal.
    void discardItem();
    void wireItemEvents();
    // Wires the key map, the form keys, the window commands, the help and
    // calculator buttons and the item edit panel's field rules.
    void installKeys();
    // The workstation's rounding (`configgrl`), the tax table (`tributo`) and the
    // registered sellers as the coupon in progress reads them: taken at its first item and again after
    // the configuration is assimilated, never once per item. A new sale and
    // the configuration forget them (forgetCouponTables).
    struct CouponTables {
        bool loaded = false;
        QString roundingMethod;                              // configgrl.metodoaproximacao
        QHash<QString, std::pair<double, double>> taxes;     // tax code -> ICMS, REDUCAO
        QHash<QString, double> sellers;                      // registered seller|company -> PERCENTUAL
        // The tax codes the fiscal printer has answered it holds: its rates
        // cannot be programmed while a coupon is open, so it is asked once
        // a code and coupon.
        QSet<QString> heldTaxes;
    };
    mutable CouponTables couponTables_;
    const CouponTables& couponTables() const;
    double lineTotal(double quantity, double price, double discount, double surcharge) const override;
    void forgetCouponTables();
    // The coupon's running total and what it holds of each code (sold and
    // given back, as the stock check counts them), kept by the counter: read
    // from the workstation's items once, moved by each item this counter
    // posts, and read again after any other write of this process (the
    // items are this workstation's own; no other workstation writes them).
    struct CouponSums {
        bool known = false;
        quint64 writes = 0;  // db::Connection::writesSent() when they were right
        // The lines' print state as they were summed (linePrintAsPrinted).
        QString printedAs = QStringLiteral("Imprimiu");
        RunningTotal total;
        // The stock each line takes from, by the compared code and the company
        // whose stock it moves (stockKey) -> sold, returned.
        QHash<QString, std::pair<double, double>> byCode;
    };
    CouponSums couponSums_;
    const CouponSums& couponSums();
    // The item just inserted added to the sums, when its insert is the only
    // write since they were right; else they are read again when next asked.
    void addPostedItemToSums();

    shell::HubContext& hub_;
    std::unique_ptr<TCaixaDb> caixaDb_;
    // The panels the features made, and the features (destroyed before the
    // widgets, which outlive them as children of the window).
    std::vector<QPointer<QFrame>> featurePanels_;
    std::vector<InstalledFeature> features_;
    // The named places of the entry column where features put their widgets.
    QHash<QString, QBoxLayout*> places_;
    // The forecourt's nozzle field, when a forecourt is installed.
    QPointer<QWidget> nozzleField_;
    // The features' labels of the discount granted, found once after the
    // features are installed (each running total writes them).
    std::vector<QPointer<QLabel>> discountLabels_;
    // The items' discount they show (empty until a running total wrote one).
    QString shownDiscount_;
    // What onFeatureWidget keeps for widgets not made yet, by "name/what".
    std::vector<std::pair<QString, std::function<void(QWidget&)>>> pendingWidgetSets_;
    ui::QueryGridModel* gridModel_;
    QString itemCondition_;
    bool openingFailed_ = false;
    bool closingAfterFailure_ = false;
    Reactivation reactivation_;
    bool shownOnce_ = false;
};

} // namespace pos::internal
