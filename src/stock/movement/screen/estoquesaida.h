#pragma once
// The document screen: one window for every kind of movement document. The
// kind options on top, the document list, the lines of the current document
// and its ledger rows below; the filter panel over them. The screen creates
// the movement data module and answers what it asks.
#include "platform/ui/screen.h"
#include "stock/api/movement.h"
#include "stock/movement/screen/documentcontext.h"
#include "stock/movement/screen/kinds.h"
#include <QHash>
#include <QSet>
#include <map>
#include <memory>

class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace print {
class PageReport;
}
namespace printing {
class TNotaSimplesA4;
class TNotaSimplesA5;
class TOrcamentoA4;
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

class DocumentFilter;
class PrintChoice;

// Whether a ledger row of `rowKind` goes on the note of a document of
// `docKind` (the document's payments, not its reverse).
bool ledgerRowOfKind(const QString& docKind, const QString& rowKind);

// Whether a field holds an amount typed with the decimal comma.
bool typedAsMoney(const QString& field);

class TEstoqueSaida : public ui::Screen, public MovementScreen, public DocumentContext {
    Q_OBJECT
public:
    explicit TEstoqueSaida(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TEstoqueSaida() override;

    // The screen from the main menu, the counter or the workshop (one at a
    // time, maximised); "SemOrcamento" leaves the quote option off.
    static TEstoqueSaida* Mostrar(shell::HubContext& hub, QWidget* parent, const QStringList& args = {});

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
    // "Recibo" beside the ledger rows, the toolbar's "Etiqueta" and the
    // mailing labels of the listed documents' customers.
    void BtReciboClick();
    void BtEtiquetaClick();
    void MontaEtiqueta();
    QStringList mailingLabels(int columns);
    // The print panel's "Recibo": the document's receipt on the A4 note.
    void ReciboSigaClick();
    std::shared_ptr<print::PageReport> lastMailing;
    void BtMenuEstoqueClick();
    void BtMenuClienteClick();
    void VerProdutosClick();
    void VerFornecedorClick();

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

    // DocumentContext
    shell::HubContext& documentHub() const override { return hub_; }
    QWidget& documentWindow() override { return *this; }
    TEstoqueArq& documentModule() override { return *module; }
    Kind documentKind() const override { return kind_; }
    QString printMode() const override { return ModoImpressao; }
    void showPanel(QWidget& panel, QWidget* focus) override;
    void focusList() override;
    void focusLines() override;
    void refreshCurrentLine() override;
    QString nickname() const override { return nick(); }
    QString currencySymbol() const override { return currency(); }
    double documentDollarRate() const override { return dollarRate(); }
    DocumentFeature* feature(const QString& name) const override;
    void reopenList() override;
    void refreshCurrentDocument() override;
    QString cancelRight() const override { return DireitoCancelar; }
    void reloadDocument(const QString& recno) override;
    void leavePanels() override { SaidaObjetosClick(); }
    void filterChosen() override { FiltroSigaClick(); }
    void filterCancelled() override { CancelaFiltroClick(true); }
    void focusNext() override { focusNextChild(); }
    void leaveConversion() override { SaidaConverterClick(); }
    void printChosen(bool toPrinter) override { SigaImprimirClick(toPrinter); }
    void choosePrinter() override;
    void leavePrint() override { SaidaImprimirClick(); }
    bool runOtherConversion(const QString& chosen) override;
    std::vector<QStringList> rowsOf(db::Query& dataset, const QStringList& fields) override { return rowValues(dataset, fields); }
    bool showDocument(const QString& recno) override;
    void reloadListGrid() override;
    void reloadLinesGrid() override;
    QString movementTable() const override { return TabelaMovimento; }
    QString lineTable() const override { return TabelaDetalhe; }

    // The shop's formulas over the products of the document; `fromButton`
    // tells of the success.
    void CalcularPrecoClick(bool fromButton);
    void CalcularPreco() override { CalcularPrecoClick(false); }
    // The total discount: leaving its edit, spreading it over the lines,
    // and the document's payment.
    void DescontoTotalExit();
    void RatiarDescontoClick();
    void ComoPagarClick();
    // Converting the current document: the panel and leaving it (the
    // conversion feature's).
    void ConverterClick();
    void SaidaConverterClick();
    // Consignments: a consignment into a sale, order or sale and internal
    // entry, and a return into a sale or an internal exit (the sale filled
    // from the customer's consignments is the invoicing feature's).
    void SigaConverterConsignacaoVenda();
    void SigaConverterConsignacaoVendaInterna();
    void SigaConverterDevolucaoConsignada();
    void SigaConverterDevolucaoSaidaInterna();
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
    // A document is current to print a note of; a sale or order without
    // ledger rows asks the question first (a "no" ends quietly).
    bool readyToPrintNote(const QString& question = QStringLiteral(", Não existe Pagamentos Associados Deseja Imprimir mesmo assim ?"));
    void ColocaDadosA4(printing::TNotaSimplesA4& note);
    // The simple A5 note (also without prices) and the A5 letter note of
    // the current document, filled by one routine.
    void NotaA5();
    // Transfer between companies, the clone of a document, the freight
    // payable, the simple remittance and the dispatch of a sale.
    void TransfereClick();
    void BtClonarClick();
    void SigaConverterVendaSimplesRemessa();
    void BtExpedicaoClick();

    // The batch and serial panels of the current line (their features).
    void BtValidadeClick() override;
    void focusBatchDate() override;
    void BtSerieClick();
    bool serialDeleteEnabled() const override;
    // The kit chooser: the kit chosen becomes one line per component.
    void KitClick();
    // The raw-text roll receipts (79 columns on 12 cm, 65 on 10 cm) and
    // quick letters (80 and 135 columns) of the current document, and its
    // bank slips.
    void Bobina12();
    void Bobina10();
    void CartaRapido();
    void CartaRapidaComprimida();
    void BtBoletoClick();
    QStringList rollReceiptLines(bool wide);
    QStringList quickLetterLines();
    QStringList condensedQuickLetterLines();
    // Cancelling the current document: the release and the panel, the
    // choice carried out, and leaving the panel (the release with it).
    void BtCancelaVendaClick();
    // The guards of "&Excluir" on the active dataset: a refusal is shown
    // and ends quietly; false when nothing is to be deleted.
    bool ExclusaoPermitida(db::Query& q);
    // The fiscal note of the current document for the listing chosen in
    // the print panel, and the electronic-invoice window.
    void NotaFiscalClick();
    void BtNfeClick();
    // The errata letter: its panel, printed (or previewed) and left.
    void ErrataClick();
    void NotaA5Letter();
    void ColocaDadosA5(printing::TNotaSimplesA5& note);
    // The quote model, the DAV note of a quote, and the A4 note read from
    // the database (always previewed).
    void NotaOrcamentoModelo();
    void ColocaDadosOrcamentoModelo(printing::TOrcamentoA4& note);
    void NotaDav();
    void NotaA4UnidadeRelacionada();

    // Whether the option of a kind is offered (enabled by the user's
    // rights); an opening that leaves a kind out turns its option off.
    bool kindOffered(Kind kind) const;
    void withholdKind(Kind kind);
    // The filter's "Registro" field, as a user types it.
    void setRecordFilter(const QString& recno);

    // "P" prints at once, "V" previews.
    QString ModoImpressao = QStringLiteral("V");
    // The last note built (what was printed or previewed).
    std::shared_ptr<report::BandedReport> lastNote;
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
    // Why "Incluir" adds nothing here (a sale on a fiscal workstation); empty when it adds.
    QString includeRefusal_;

    // Looks: the button pictures of the program folder, the colours and
    // captions of the editions and modules, the small fonts of a display
    // of that width (0: the screen's own), the panels dragged by the mouse.
    void loadPictures();
    void applyEditionColours();
    void applyEditionCaptions();
    void applyEditionToKind(Kind kind, bool fromModule);
    void applySmallFonts(int displayWidth);
    void enablePanelDragging();
    // The title of the printed notes of a kind.
    QString noteTitle(Kind kind) const;
    // Activation maximises the window and reloads the document's rows,
    // until the product register was opened from here.
    void FormActivate();
    bool activationOn_ = true;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // A double click on the document list or its lines.
    void DuploClick(QTableView* grid);
    // The key handler of the grids, totals fields and memos; true when the
    // key was consumed.
    bool keyDown(QWidget* sender, QKeyEvent* event);
    void buildScreen();
    QWidget* buildKinds();
    QWidget* buildToolbar();
    QWidget* buildGrids();
    void buildHiddenPanels();
    void DuredivClick();
    // Whether a conversion of consignments or their returns is chosen; runs it.
    bool runConsignmentConversion(const QString& chosen);
    // The print panel and the filter panel (features of the screen).
    PrintChoice& printChoice() const;
    DocumentFilter& filter() const;
    // The payment lines of the note from the document's ledger rows.
    QStringList paymentLines();
    // The A5 notes' payment lines: the document's own ledger rows, up to
    // the first row of another document.
    QStringList paymentLinesA5();
    void imprimeA5(printing::TNotaSimplesA5& note, const QString& question);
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
    // The totals strip filled from the document, but for the field just
    // typed in (none: every field).
    void showTotals(const QLineEdit* typed);
    // The decimals of the amounts shown (`Decimais`).
    int amountDecimals() const;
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

    shell::HubContext& hub_;
    // The movement data module (the features and tests reach it through
    // documentModule()).
    std::unique_ptr<TEstoqueArq> module;
    // The controls, which no one outside the screen reaches (a test finds
    // them by their object names): the document list, its lines and its
    // ledger rows with their models, the buttons of the bars and panels by
    // object name, the kinds' options, the totals strip, the status panels, the document's memo and the captions by name.
    QTableView* DbgVenda = nullptr;
    QTableView* DbgVendaDetalhe = nullptr;
    QTableView* DbgRecPag = nullptr;
    ui::QueryGridModel* vendaModel = nullptr;
    ui::QueryGridModel* itemModel = nullptr;
    ui::QueryGridModel* ledgerModel = nullptr;
    QHash<QString, QPushButton*> buttons;  // by object name
    std::map<Kind, QRadioButton*> kindButtons;
    QHash<QString, QLineEdit*> totals;  // DbFrete, DbIcmsFrete, DescontoTotal, TotalGeral, DbAcrescimo
    QLabel* Status[4] = {};
    QLabel* Memo3 = nullptr;  // the side label of the list
    QLabel* NomeUsuario = nullptr;
    QFrame* PnCaixa = nullptr;  // the workstation's till number, when it has one
    QLabel* Caixa = nullptr;
    QPlainTextEdit* MemoVenda = nullptr;
    QHash<QString, QLabel*> labels;
    QFrame* PnRecibo = nullptr;
    Kind kind_ = Kind::Venda;
    // Fields hidden and captions, by upper-case name, of the header and item grids.
    QSet<QString> headerHidden_, itemHidden_;
    QHash<QString, QString> headerCaption_, itemCaption_;
    QStringList headerOrder_, itemOrder_;
    QSet<QString> marked_;  // the ledger rows marked (recno)
    std::vector<QStringList> itemMarks_;   // per line: tipo, converte
    std::vector<QStringList> ledgerRows_;  // per ledger row: recno, tipo, due date, payment date
    std::vector<bool> undelivered_;        // per dispatch in the list: not yet marked "OK"
    void readUndelivered();
    bool scrolling_ = false;
    // The items and ledger rows of the current document read again, unless
    // something is being typed.
    void reloadDocumentRows();
    bool reloadPending_ = false;
    // The list's documents (number, invoice) and those with an electronic
    // invoice: the document numbers and the invoice numbers sent.
    void loadElectronicInvoices();
    QVariant invoiceCell(int row, const QString& field, int role) const;
    std::vector<QStringList> listInvoices_;
    QSet<QString> invoiceDocuments_, invoiceNumbers_;
    // The field handlers the fiscal sale locked, to give back on another kind.
    QHash<QString, QString> lockedHandlers_;
    // The features installed, in the order of their list.
    std::vector<InstalledDocumentFeature> features_;
};

}  // namespace stock::internal
