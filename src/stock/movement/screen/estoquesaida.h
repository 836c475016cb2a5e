#pragma once
// The document screen: one window for every kind of movement document. The
// kind options on top, the document list, the lines of the current document
// and its ledger rows below; the filter panel over them. The screen creates
// the movement data module and answers what it asks.
#include "platform/ui/screen.h"
#include "stock/api/movement.h"
#include "stock/movement/screen/kinds.h"
#include <QHash>
#include <QSet>
#include <map>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace printing {
class TNotaSimplesA4;
}
namespace report {
class BandedReport;
}
namespace print {
class PageReport;
}
namespace ui {
class QueryGridModel;
struct GridColumn;
}

namespace stock::internal {

// A dataset in edit or insert.
bool editing(const db::Query& q);

class TEstoqueSaida : public ui::Screen, public MovementScreen {
    Q_OBJECT
public:
    explicit TEstoqueSaida(shell::TFormDazivid& hub, QWidget* parent = nullptr);
    ~TEstoqueSaida() override;

    // The screen from the main menu, the counter or the workshop (one at a
    // time, maximised); "SemOrcamento" leaves the quote option off.
    static TEstoqueSaida* Mostrar(shell::TFormDazivid& hub, QWidget* parent, const QStringList& args = {});

    // The rights of the user, the first kind and its list (FormShow).
    void FormShow();
    // Sets the screen up for a kind; from the data module only the
    // kind-dependent part runs (no captions, lists or reopening).
    void DefineNota(Kind kind, bool fromModule = false);
    // Rebuilds the list's select and opens it ordered by the field.
    void AbrirSql(const QString& orderField);
    void FiltroOffClick();
    void FiltroSigaClick();
    void CancelaFiltroClick(bool reopen);
    void LimpaCamposClick();
    void SaidaObjetosClick();
    void HistoricoClick();
    void AtivoClick();
    void IncluirClick();
    void GravarClick();
    void SaidaGeralClick();
    void SairClick();
    // The module's AfterScroll of the header, then the document's memo and
    // totals.
    void ScrollVenda();
    void DbgVendaTitleClick(int column);
    void DbgVendaDetalheTitleClick(int column);
    void DbgRecPagTitleClick(int column);
    void DbgRecPagDblClick();
    // A double click on the document list or its lines.
    void DuploClick(QTableView* grid);
    void BtMenuEstoqueClick();
    void BtMenuClienteClick();
    void VerProdutosClick();
    void VerFornecedorClick();
    // The key handler of the grids, totals fields and memos; true when the
    // key was consumed.
    bool keyDown(QWidget* sender, QKeyEvent* event);

    // MovementScreen
    Kind kind() const override { return kind_; }
    bool includeVisible() const override;
    bool includeEnabled() const override;
    bool deleteEnabled() const override;
    bool historyShown() const override;
    bool invoicingShown() const override { return false; }
    bool salePanelShown() const override { return true; }
    bool columnShown(const db::Query& dataset, const QString& field) const override;
    void focusGrid(Grid grid, const QString& field, bool takeFocus) override;
    QString selectedColumn(Grid grid) const override;
    QString caption() const override;
    void setCaption(const QString& text) override;
    void setStatusText(int panel, const QString& text) override;
    void CancelarClick() override;
    void AtalhoDawn(Grid grid, int key) override;
    void EscolherPreco() override;
    void MontaDetalhe() override;
    void detachLedgerGrid() override;
    void ledgerOpened() override;
    QString ledgerOrderField() const override;
    bool itemGridShown() const override;
    QWidget* amountEdit(const QString& name) override;
    bool conversionShown() const override;
    void ExcluirClick();
    QString conversionChoice() const override;
    bool notesFocused() const override;
    void FretePagar(double amount, const QString& history) override;
    bool CriaRelacaoDevolucaoConsignacao(const QString& company, const QString& number, const QString& mode) override;

    // The price choice: applies the price of a key ('1' sale ... '6'
    // purchase) to the current line; `typed` when the user pressed it in
    // the panel (a hidden price then gives 0).
    void PrecoEscolhidoKeyPress(bool typed, QChar key);
    void SaidaEscolherPrecoClick();
    // The shop's formulas over the products of the document; `fromButton`
    // tells of the success.
    void CalcularPrecoClick(bool fromButton);
    void CalcularPreco() override { CalcularPrecoClick(false); }
    // The total discount: leaving its edit, spreading it over the lines,
    // and the document's payment.
    void DescontoTotalExit();
    void RatiarDescontoClick();
    void ComoPagarClick();
    // Converting the current document: the panel, the conversion chosen
    // (or the range of documents), and one conversion; `range` when the
    // range runs it (no quote message, the panel left open).
    void ConverterClick();
    void SaidaConverterClick();
    void ConverteFaixa();
    void SigaConverterClick(bool range);
    // Consignments: the sale filled from the customer's consignments (the
    // invoicing panel), a consignment into a sale, order or sale and
    // internal entry, and a return into a sale or an internal exit.
    void SigaConverterConsignacaoVendaDireta();
    void SigaConverterConsignacaoVenda();
    void SigaConverterConsignacaoVendaInterna();
    void SigaConverterDevolucaoConsignada();
    void SigaConverterDevolucaoSaidaInterna();
    void FaturamentoSigaClick();
    void FaturamentoSaidaClick();
    // The F3 look-ups of a consignment return (the consignment in the
    // list's PLACA, its items in the lines' CODIGO); false when the key is
    // not theirs.
    bool consignmentLookup(bool list, const QString& column);
    // The bills of the document's ledger rows.
    void FaturaCompleta();
    void BtFaturaClick();
    void MontaDuplicata(db::Query& impDup);
    // The print panel and its layouts; `toPrinter` prints at once, else
    // the preview shows.
    void PreviewGeralClick();
    void SaidaImprimirClick();
    void SigaImprimirClick(bool toPrinter);
    // The simple A4 note of the current document in the chosen layout.
    void NotaA4();
    void ColocaDadosA4(printing::TNotaSimplesA4& note);
    // The simple A5 note of the current document.
    void NotaA5();

    std::unique_ptr<TEstoqueArq> module;
    QTableView* DbgVenda = nullptr;
    QTableView* DbgVendaDetalhe = nullptr;
    QTableView* DbgRecPag = nullptr;
    ui::QueryGridModel* vendaModel = nullptr;
    ui::QueryGridModel* itemModel = nullptr;
    ui::QueryGridModel* ledgerModel = nullptr;
    QHash<QString, QPushButton*> buttons;  // by object name
    std::map<Kind, QRadioButton*> kindButtons;
    QLabel* Memo3 = nullptr;  // the side label of the list
    QLabel* NomeUsuario = nullptr;
    QLabel* Status[4] = {};
    QPlainTextEdit* MemoVenda = nullptr;
    QHash<QString, QLineEdit*> totals;  // DbFrete, DbIcmsFrete, DescontoTotal, TotalGeral, DbAcrescimo
    QHash<QString, QLabel*> labels;
    QFrame* PnFiltro = nullptr;
    QFrame* PnRecibo = nullptr;
    QHash<QString, QLineEdit*> filterEdits;  // by object name
    QComboBox* FuncionarioFiltro = nullptr;
    QComboBox* EmpresaFiltro = nullptr;
    QComboBox* CbOrdem = nullptr;
    QRadioButton* CkDecrescente = nullptr;
    QRadioButton* CkCrescente = nullptr;
    QCheckBox* Ck50 = nullptr;
    QComboBox* CbTipoListagem = nullptr;
    QComboBox* CbConverter = nullptr;
    QLabel* LbConverter = nullptr;
    QGroupBox* FaixaConverter = nullptr;
    QLineEdit* ConverterInicio = nullptr;
    QLineEdit* ConverterFim = nullptr;
    QCheckBox* CkManterOrcamento = nullptr;
    QLineEdit* Att = nullptr;
    QLineEdit* EdCsll = nullptr;
    QLineEdit* EdPis = nullptr;
    QLineEdit* EdCofins = nullptr;
    // "P" prints at once, "V" previews.
    QString ModoImpressao = QStringLiteral("V");
    // The last note built (what was printed or previewed).
    std::shared_ptr<report::BandedReport> lastNote;
    QFrame* PnEscolherPreco = nullptr;
    QLineEdit* PrecoEscolhido = nullptr;
    QLabel* PriceLabels[6] = {};
    QFrame* PnFaturamento = nullptr;
    QTableView* DbgFaturamento = nullptr;
    ui::QueryGridModel* invoicingModel = nullptr;
    QLineEdit* BuscaDescricao = nullptr;
    QLineEdit* BuscaCodigo = nullptr;
    // The last bill built (what was printed or previewed).
    std::shared_ptr<print::PageReport> lastBill;

    // The state every handler shares.
    QString TabelaMovimento = QStringLiteral("venda");
    QString TabelaDetalhe = QStringLiteral("vendadet");
    QString TipoMovimento = QStringLiteral("1");
    QString FiltroWhere, FiltroJuncao;
    QString DirecaoOrdem = QStringLiteral("desc");
    int ColunaOrdemLista = 0;
    QString OrdemDetalhe = QStringLiteral("Codigo");
    int ColunaOrdemDetalhe = 0;
    bool OrdemDetalheEscolhida = false;
    int ColunaOrdemFinanceiro = 0;
    QString DireitoExcluir, DireitoCancelar;
    bool PodeAlterar = false, PodeAlterarValor = false, PodeMudarAntigo = false, PodeRetroativo = false;
    bool ExcluirPermitido = false;
    bool PodeVerComissao = false;
    bool VerOutrosOperadores = false;
    QString OrdemPadraoCampo, OrdemPadraoDirecao;
    QString listOrder;  // the order field of the last AbrirSql
    KindContext where;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildScreen();
    QWidget* buildKinds();
    QWidget* buildToolbar();
    QWidget* buildGrids();
    void buildFilterPanel();
    void buildHiddenPanels();
    void standIn(const QString& key, const QString& caption);
    void buildPricePanel();
    void buildInvoicingPanel();
    // Whether a conversion of consignments or their returns is chosen; runs it.
    bool runConsignmentConversion(const QString& chosen);
    void buildConversionPanel(QFrame* panel);
    void buildPrintPanel(QFrame* panel);
    // The payment lines of the note from the document's ledger rows.
    QStringList paymentLines();
    // The list reopened on the document of a recno, with its lines and
    // ledger rows.
    void reloadDocument(const QString& recno);
    // Field visibility and captions of the grids.
    void showField(bool header, const QString& field, bool shown, const QString& caption = {});
    void applyFieldList(bool header, const QString& list);
    void applyItemList(const QString& list, bool batches);
    void applyButtonList(const QString& list);
    void setButton(const QString& name, std::optional<bool> enabled, std::optional<bool> visible = std::nullopt);
    std::vector<ui::GridColumn> visibleColumns(bool header) const;
    void MontaGrd();
    void paintListTitles();
    QString listFieldOfColumn(int column) const;
    QString orderFieldOf(const QString& entry) const;
    QVariant listCell(int row, int column, int role) const;
    QVariant itemCell(int row, int column, int role) const;
    QVariant ledgerCell(int row, int column, int role) const;
    bool typeCell(db::Query& dataset, ui::QueryGridModel* model, int row, const QString& field, const QString& text);
    void enterList();
    void enterItems();
    void afterListOpened();
    // The live or history tables of the kind shown.
    void chooseTables();
    QString nick() const;
    // The currency symbol ("R$" when none is set).
    QString currency() const;
    // The dollar rate of the document's date; 0 when the day has none.
    double dollarRate() const;
    // Columns of every row of a dataset, read once (its handlers quiet),
    // for the colours of rows whose deciding columns the grid does not show.
    std::vector<QStringList> rowValues(db::Query& q, const QStringList& fields);

    shell::TFormDazivid& hub_;
    Kind kind_ = Kind::Venda;
    // Fields hidden and captions, by upper-case name, of the header and item grids.
    QSet<QString> headerHidden_, itemHidden_;
    QHash<QString, QString> headerCaption_, itemCaption_;
    QStringList headerOrder_, itemOrder_;
    QSet<QString> marked_;  // the ledger rows marked (recno)
    std::vector<QStringList> itemMarks_;   // per line: tipo, converte
    std::vector<QStringList> ledgerRows_;  // per ledger row: recno, tipo, due date, payment date
    bool scrolling_ = false;
    // The six prices of the product the choice was offered for.
    double offeredPrices_[6] = {};
};

}  // namespace stock::internal
