#pragma once
// The movement data module TEstoqueArq: the datasets of the movement
// documents (sales, quotes, orders, purchases, returns, service orders ...)
// and the rules that check every header and item line while the movement
// screen edits them. The screen creates the module, tells it through
// MovementScreen what it shows, keeps the shared MovementState up to date and
// wires the handlers by kind; the module never works without a screen.
#include "data/posting.h"
#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace db {
class Field;
class Query;
}
namespace shell {
class HubContext;
}
namespace db {
class WriteStatements;
}

namespace stock {

namespace internal {
struct CopyLayout;
struct DocumentUnit;
struct RecostInput;
}

// The kind options of the movement screen (CkVenda, CkCompra ...), the
// kinds of data::documentKinds(). The one selected is the kind the rules
// apply, whatever `venda.tipo` a row holds.
using Kind = data::MovementKind;

// The one-character code of a kind stored in `venda.tipo` ("1" sale, "2"
// purchase ...).
QString kindCode(Kind kind);
// Customer documents (sale, consigned sale, customer order, internal exit,
// customer return, pre-order, quote, service order); the others are
// supplier documents.
bool isCustomerKind(Kind kind);

// What follows a written line on the screen, worked out by the module and
// shown by the screen: the warnings said, the caption's count, the shop's
// price formulas run over a purchase, the margin check, the batch panel.
struct LineFollowUps {
    QStringList warnings;
    int itemCount = 0;
    bool priceFormulas = false;
    bool lowMargin = false;
    bool batchPanel = false;
};

// What the module asks of the movement screen TEstoqueSaida.
class MovementScreen {
public:
    enum class Grid { Header, Items, Ledger };
    virtual ~MovementScreen() = default;

    // The kind option selected.
    virtual Kind kind() const = 0;
    // The include button "Incluir" (visible, enabled), the delete button
    // "Excluir" (enabled) and the history button "Ativo" (shown while
    // history tables are listed).
    virtual bool includeVisible() const = 0;
    virtual bool includeEnabled() const = 0;
    virtual bool deleteEnabled() const = 0;
    virtual bool historyShown() const = 0;
    // The invoicing panel PnFaturamento and the document panel PnVenda.
    virtual bool invoicingShown() const = 0;
    virtual bool salePanelShown() const = 0;
    // Whether the grid of a dataset shows a column (the header's company
    // column, the item's Icms, IcmsSubstituicao, Reducaobase, margem ...).
    virtual bool columnShown(const db::Query& dataset, const QString& field) const = 0;
    // The grid selects the column of the field (when one is named) and, when
    // asked, takes the focus.
    virtual void focusGrid(Grid grid, const QString& field, bool takeFocus) = 0;
    // The field of the column the grid has selected.
    virtual QString selectedColumn(Grid grid) const = 0;
    // The caption of the screen.
    virtual QString caption() const = 0;
    virtual void setCaption(const QString& text) = 0;
    // A panel of the status bar.
    virtual void setStatusText(int panel, const QString& text) = 0;
    // The screen's cancel of the edit in progress.
    virtual void CancelarClick() = 0;
    // The screen's key handler called directly (F3 is 114) on a grid.
    virtual void AtalhoDawn(Grid grid, int key) = 0;
    // The price chooser of the current line's product.
    virtual void EscolherPreco() = 0;
    // Rebuilds the item list of the current document.
    virtual void MontaDetalhe() = 0;
    // The ledger grid lets go of the ledger rows.
    virtual void detachLedgerGrid() = 0;
    // The ledger grid shows the rows `RecPag` was opened on, its titles
    // styled with the sort column marked.
    virtual void ledgerOpened() = 0;
    // The field of the ledger grid column the screen sorts by.
    virtual QString ledgerOrderField() const = 0;
    // Whether the item grid is shown.
    virtual bool itemGridShown() const = 0;
    // The discount and surcharge edits of the screen ("Desconto",
    // "Acrescimo"); null when the screen has none.
    virtual QWidget* amountEdit(const QString& name) = 0;
    // The conversion panel PnConverter is shown: every line posted then
    // takes its stock out.
    virtual bool conversionShown() const { return false; }
    // The conversion chosen on that panel ("Orçamento -> Venda" ...).
    virtual QString conversionChoice() const { return {}; }
    // The till text the screen adds to the numbers it draws.
    virtual QString tillSuffix() const { return {}; }
    // The notes memo of the header has the focus.
    virtual bool notesFocused() const { return false; }
    // The freight panel, filled with the amount and history of a freight
    // payable and shown; the screen posts the payable.
    virtual void FretePagar(double amount, const QString& history) {}
    // The serial panel's delete button is enabled.
    virtual bool serialDeleteEnabled() const { return true; }
    // The batch grid selects its expiry column and takes the focus.
    virtual void focusBatchDate() {}
    // The batch panel opened on the current line's batch.
    virtual void BtValidadeClick() {}
    // The goods value of the conversion under way (TotalConversao).
    virtual double totalConversao() const { return 0; }
    // The consignment's link to its returns, rebuilt for a document
    // (CriaRelacaoDevolucaoConsignacao; mode "x" after a post): true when
    // it changed the document's rows.
    virtual bool CriaRelacaoDevolucaoConsignacao(const QString& company, const QString& number, const QString& mode)
    {
        Q_UNUSED(company);
        Q_UNUSED(number);
        Q_UNUSED(mode);
        return false;
    }
    // The shop's price formulas run quietly over the document's products.
    virtual void CalcularPreco() {}
    // A line was written: the status says so, the purchase's prices follow
    // the formulas, the batch panel opens on a batch without its date.
    virtual void lineWritten(const LineFollowUps& followUps)
    {
        setStatusText(0, QStringLiteral("Gravado"));
        if (followUps.priceFormulas)
            CalcularPreco();
        if (followUps.batchPanel)
            BtValidadeClick();
    }
};

// State the screen keeps and the rules read and change.
struct MovementState {
    db::Query* DetalheAtual = nullptr;   // VendaDet or OsDet
    db::Query* TabelaAtiva = nullptr;    // the dataset of the grid that has focus
    QString TabelaCabecalho = QStringLiteral("venda");
    QString TabelaDetalhe = QStringLiteral("vendadet");
    QString EstadoCliente;
    bool DireitoAlterar = true;
    bool DireitoMudarAntigo = true;
    QString DireitoExcluir;
    // The user holds the price right of the open kind (key: the kind's word
    // followed by "valor").
    bool DireitoValor = true;
    bool CancelamentoEmCurso = false;
    bool ExcluindoDocumento = false;
    int SeriesMaximo = 0;
    int SeriesLancadas = 0;
    // A filtered list's own condition on the rows it shows by recno
    // (" or Recno='n'" ...): a row posted while it is set is added to it.
    QString FiltroRecnos;
};

// Values the module remembers between events of one screen.
struct RememberedValues {
    QString EmpresaAnterior, CodigoAnterior, CodigoFornecedorAnterior, DescricaoAnterior;
    double QtdeAnterior = 0;
    QString NFAnterior, VendedorAnterior, ClienteAnterior;
    double TotalAnterior = 0;
    QString UltimaSerie;
    qint64 ProximaNF = 0;
    QString UltimoVendedor;
    double UltimaComissao = 0;
    QString SequenciaItem;
    double SomaIpi = 0;
    bool KitPrimaVazia = true;
};

class TEstoqueArq {
public:
    using DatasetHandler = std::function<void(db::Query&)>;
    using DatasetMember = void (TEstoqueArq::*)(db::Query&);
    using SetTextHandler = std::function<void(db::Query&, const QString& field, const QString& text)>;
    using ValidateHandler = std::function<void(db::Query&, const QString& field)>;

    // EstoqueArqCreate: the datasets on their connections with their
    // design-time selects and handlers.
    TEstoqueArq(shell::HubContext& hub, MovementScreen& screen);
    ~TEstoqueArq();
    TEstoqueArq(const TEstoqueArq&) = delete;
    TEstoqueArq& operator=(const TEstoqueArq&) = delete;

    shell::HubContext& hub() const { return hub_; }
    MovementScreen& screen() const { return screen_; }
    MovementState state;
    RememberedValues remembered;

    // The datasets by name ("Venda", "VendaDet", "OsDet", "Detalhe1",
    // "RecPag", "Estoque" ...), case-insensitive; db::Error when unknown.
    db::Query& dataset(const QString& name) const;
    QStringList datasetNames() const;
    // The name of one of the module's datasets (empty for another query).
    QString nameOf(const db::Query& dataset) const;
    db::Query& Venda() const { return dataset(QStringLiteral("Venda")); }
    db::Query& Detalhe() const;   // state.DetalheAtual, else VendaDet

    // ------------------------------------------------------------ field handlers
    // The field handlers by their given names ("VendaClienteValidate",
    // "Maiusculas" ...), for the screen's wiring by kind.
    SetTextHandler setTextHandler(const QString& name);
    ValidateHandler validateHandler(const QString& name);
    // A dataset handler of the module bound to it, for the screen's wiring:
    // `d.events.beforeInsert = module->bound(&TEstoqueArq::AntesIncluir)`.
    DatasetHandler bound(DatasetMember member);
    // Wires (or, with an empty name, removes) the OnSetText or OnValidate
    // handler of a field; the name wired is read back by the getters.
    void setOnSetText(db::Query& dataset, const QString& field, const QString& handler);
    void setOnValidate(db::Query& dataset, const QString& field, const QString& handler);
    QString onSetText(const db::Query& dataset, const QString& field) const;
    QString onValidate(const db::Query& dataset, const QString& field) const;

    // A text typed into a field: its OnSetText handler decides what is
    // stored (the text itself without one), then its OnValidate runs. A
    // refusal shows its message and ends the event with a quiet abort,
    // leaving the field as it was (or as the rule wrote it).
    void setFieldText(db::Query& dataset, const QString& field, const QString& typed);
    // A value written by the program: only the OnValidate handler runs.
    void setFieldValue(db::Query& dataset, const QString& field, const QString& value);
    void setFieldFloat(db::Query& dataset, const QString& field, double value);

    // Takes every dataset and field handler of a dataset off until the guard
    // goes; guards nest.
    class Suspended {
    public:
        Suspended(TEstoqueArq& module, db::Query& dataset);
        ~Suspended();
        Suspended(const Suspended&) = delete;
        Suspended& operator=(const Suspended&) = delete;

    private:
        struct Saved;
        std::unique_ptr<Saved> saved_;
    };

    // ------------------------------------------------------------ published
    // Stops (message and quiet abort) when the customer's open receivables
    // plus the amount pass the customer's credit limit, or when the customer
    // is blocked by a negative limit. Sets PrecoCliente.
    void DividaPendente(const QString& customer, double amount);
    // The ICMS rates of the current item line from its product (the
    // `Estoque` dataset's row), its tax code and the party's state.
    void Icms();
    // OnValidate of the item NATUREZA: an unregistered CFOP is refused.
    void ExisteCFOP(db::Query& dataset, const QString& field);
    // AfterCancel of the header and item datasets, and the tidy-up after a
    // refusal.
    void Cancel(db::Query& dataset);
    // Opens `RecPag` on the receivables (customer documents) or payables
    // (purchases) of the current header row, found by the document's number
    // or invoice number, in the live table or its history twin, or as the
    // customer's current-account settlement; ordered by the field (empty:
    // "Documento"). A document without number has none.
    // `numbered`: the header was just inserted under a number this post drew
    // and wrote no ledger rows, so none are held by its number.
    void Debitos(const QString& orderField, bool numbered = false);
    // Whether the rows Debitos found came from the history table.
    bool ledgerFromHistory() const;
    // AfterScroll of the header: the customer's price list and credit
    // release end, the ledger rows and the item list follow the document,
    // and the caption counts its items.
    void ScrollVenda(db::Query& dataset);

    // ------------------------------------------------------------ shared handlers
    void ReadOnly(db::Query& d, const QString& field, const QString& text);
    void Maiusculas(db::Query& d, const QString& field, const QString& text);
    void DataValida(db::Query& d, const QString& field, const QString& text);
    void DataNula(db::Query& d, const QString& field, const QString& text);
    void RecPagDataPagamentoSetText(db::Query& d, const QString& field, const QString& text);
    void AntesIncluir(db::Query& d);
    void AborteInclusao(db::Query& d);
    void DetalheScroll(db::Query& d);
    void VendaAfterEdit(db::Query& d);
    void VendaAfterDelete(db::Query& d);
    void RecPagBeforeDelete(db::Query& d);

    // ------------------------------------------------------------ header
    void VendaAfterInsert(db::Query& d);
    void VendaClienteValidate(db::Query& d, const QString& field);
    void Venda1ClienteValidate(db::Query& d, const QString& field);
    void CompraFornecedorValidate(db::Query& d, const QString& field);
    void VendaEmpresaValidate(db::Query& d, const QString& field);
    void VendaPlacaValidate(db::Query& d, const QString& field);
    void VendadestinatarioValidate(db::Query& d, const QString& field);
    void VendaVendedorSetText(db::Query& d, const QString& field, const QString& text);
    void VendaVendedorValidate(db::Query& d, const QString& field);
    void AlteraLivre(db::Query& d, const QString& field, const QString& text);
    // The observation of the header changed in its memo on the screen.
    void VendaOBSERVACAOChange(db::Query& d);
    void VendaDescontoTotalSetText(db::Query& d, const QString& field, const QString& text);
    void VendaAcrescimoTotalSetText(db::Query& d, const QString& field, const QString& text);
    void VendaFRETESetText(db::Query& d, const QString& field, const QString& text);
    void VendaComissaoValidate(db::Query& d, const QString& field);
    void VendaVlComissaoSetText(db::Query& d, const QString& field, const QString& text);
    void VendaNFSetText(db::Query& d, const QString& field, const QString& text);

    // ------------------------------------------------------------ header post
    // Who may change the header and what it was before the change.
    void VendaBeforeEdit(db::Query& d);
    void VendaBeforeScroll(db::Query& d);
    // The checks before the header row is written, its number drawn by kind
    // and its commission.
    void VendaBeforePost(db::Query& d);
    // What follows the written header into its cash rows, ledger rows and
    // lines (one write), the purchase re-costing and the freight payable.
    void VendaAfterPost(db::Query& d);
    // OnSetText of the emission date and time.
    void DataHoraNula(db::Query& d, const QString& field, const QString& text);
    // The purchase's products re-costed from all its lines, as the header
    // post does; `apportionment` when the screen spreads its discount.
    void recostPurchase(bool apportionment);
    // What re-costing the purchase reads of its lines and units, read now;
    // db::Error when they cannot be read.
    internal::RecostInput recostInput(bool apportionment);
    // The write hook of the header dataset: the header row, then its cash
    // rows' seller, its ledger rows, its lines' date and company and a
    // purchase's costs, in one run; a failure is shown and leaves the header
    // in edit with nothing written.
    std::uint64_t writeHeader(db::Query& d);

    // ------------------------------------------------------------ deletion
    // Deleting the header or a line: every guard, the confirmation and the
    // release first; then one write with the row the dataset deletes.
    void VendaBeforeDelete(db::Query& d);
    void VendaDetBeforeDelete(db::Query& d);
    void VendaDetAfterDelete(db::Query& d);
    // Inside a write: the customer return's lines leave stock again and
    // go with its header; audited once the write is committed.
    void ExcluirDevolucao(db::WriteStatements& w, const QString& returnNumber, const QString& company,
                          const QString& saleNumber, data::DocumentRecord& r);

    // ------------------------------------------------------------ cancellation
    // The current header cancelled in one write, its numbers drawn and the
    // guards of its lines checked first: it stays as a cancelled record
    // (kind "C", a "CV" number, its old number in Placa). Dropping the sale
    // brings its stock back and removes its ledger and cash rows; keeping
    // it leaves a copy under a new number of its kind, without note
    // number, that takes the ledger rows. A failure is shown and ends with
    // a quiet abort, nothing changed.
    struct Cancelamento {
        QString cancelado;  // the cancelled record's number
        QString mantido;    // the kept copy's number (empty when dropped)
    };
    Cancelamento CancelaMovimento(bool excluirVenda);

    // ------------------------------------------------------------ serials and batches
    // The serial panel's dataset `SerieCp`, open on `seriecp` (serials
    // brought in) or `serievn` (given out): a saved serial takes the line's
    // company, document and product, is checked against the stock and the
    // line's quantity, and moves the serial stock in one write with its
    // row; a removed one moves it back.
    void SerieCpAfterInsert(db::Query& d);
    void SerieCpBeforeEdit(db::Query& d);
    void SerieCpBeforePost(db::Query& d);
    void SerieCpAfterPost(db::Query& d);
    void SerieCpBeforeDelete(db::Query& d);
    void SerieCpAfterDelete(db::Query& d);
    // The batch panel's dataset `Validade`: a new batch of the line, saved
    // only with its expiry date.
    void ValidadeAfterInsert(db::Query& d);
    void ValidadeBeforePost(db::Query& d);
    // A batch balance set ("/"), raised ("+") or lowered ("-") by the
    // quantity in product units; rentals, blank batches and an empty batch
    // table are left alone. A batch without row is said and the current
    // line loses its batch. True when a balance moved.
    // BeforePost and AfterPost of `Detalhe1`, the line copies of
    // conversions and billing: taxes from the party's state and the
    // product, the product's purchase data and (from a supplier order) its
    // cost, and the stock by the copy's own kind, in one write with the copy.
    void Detalhe1BeforePost(db::Query& d);
    // While held, the copies' tax warnings are kept instead of shown, so
    // that a write in progress asks nothing of the user; the caller shows
    // what it takes back once the write is committed.
    void holdWarnings(bool on);
    QStringList takeHeldWarnings();
    void Detalhe1AfterPost(db::Query& d);
    // What a copy's layout reads, gathered before its write (its taxes set
    // on the copy, a unit without relation refused, a batch the stock company
    // does not hold said into `warnings` and left off).
    internal::CopyLayout copyFacts(db::Query& d, bool conversion, double conversionGoods, QStringList& warnings);
    // What a stored line of the shown kind moved of its product's stock, in
    // the product's unit (its deletion gives as much back), its product row
    // left in `product`: none for a struck or exchanged line, a service, a
    // product not found or a kind that moves no stock. A unit not registered
    // is refused.
    double storedLineStock(const db::Query& line, db::Query& product);
    bool SaldoValidade(const QString& operation, const QString& company, double quantity, const QString& productType,
                       const QString& factoryCode, const QString& batch, const QString& code);

    // ------------------------------------------------------------ item lines
    void VendaDetCODIGOSetText(db::Query& d, const QString& field, const QString& text);
    void VendaDetCODIGOFORNECEDORSetText(db::Query& d, const QString& field, const QString& text);
    void VendaDetDESCRICAOSetText(db::Query& d, const QString& field, const QString& text);
    void VendaDetCODIGOValidate(db::Query& d, const QString& field);
    void VendaDetDESCRICAOValidate(db::Query& d, const QString& field);
    void DetalheAfterInsert(db::Query& d);
    void VendaDetBeforeEdit(db::Query& d);
    void VendaDetQTDESetText(db::Query& d, const QString& field, const QString& text);
    void TotalProduto(db::Query& d, const QString& field, const QString& text);
    void TotalInvertido(db::Query& d, const QString& field, const QString& text);
    // The calculated columns of a consignment's lines, as select items: the
    // quantity still with the customer (QtdeAtual), the quantity returned
    // (QtdeDev) and the value still with the customer (TotalAtual).
    static QString VendaDetCalcFields();
    // The price typed on a line of the purchase-side kinds: no negative
    // price; the total follows at the line's surcharge and discount.
    void CompraPrecoVendaSetText(db::Query& d, const QString& field, const QString& text);
    void VendaDetDESCONTOSetText(db::Query& d, const QString& field, const QString& text);
    void VendaDetVLDESCONTOSetText(db::Query& d, const QString& field, const QString& text);
    void VendaDetACRESCIMOSetText(db::Query& d, const QString& field, const QString& text);
    void VendaDetIPISetText(db::Query& d, const QString& field, const QString& text);
    void VendaDetVLIPISetText(db::Query& d, const QString& field, const QString& text);
    void VendaDetUNIDADESetText(db::Query& d, const QString& field, const QString& text);
    void VendaDetLUCROPRESUMIDOValidate(db::Query& d, const QString& field);
    void OsDetALTURAValidate(db::Query& d, const QString& field);
    void OsDetTERMINOSERVICOSetText(db::Query& d, const QString& field, const QString& text);
    void EstoquePRECOCUSTOValidate(db::Query& d, const QString& field);
    void VendaDetVENDEDORSetText(db::Query& d, const QString& field, const QString& text);
    void VendaDetVENDEDORValidate(db::Query& d, const QString& field);
    void VendaDetCOMISSAOValidate(db::Query& d, const QString& field);
    void VendaDetVLCOMISSAOSetText(db::Query& d, const QString& field, const QString& text);

    // ------------------------------------------------------------ item post
    // BeforePost of the item datasets: the line's checks and computed
    // columns, and its stock, batch, serial and product statements laid out.
    void VendaDetBeforePost(db::Query& d);
    // The row write of the item datasets: the line laid out (layOutLine)
    // against its product read for update and posted with its stock,
    // batch, serial, product and cost rows and the header's new totals, in
    // one transaction; a failure rolls them all back, is audited and
    // shown, and leaves the line in edit. Once written, the row stands as
    // written in the dataset and the line's follow-ups run (followLine).
    // Answers the new line's recno.
    std::uint64_t writeLine(db::Query& d);
    // What follows the line just written, as values the screen shows.
    LineFollowUps lineFollowUps(db::Query& d);
    // After the line's write: the warnings, the next line's defaults, the
    // document's totals shown, then the follow-ups handed to the screen.
    void followLine(db::Query& d);

private:
    struct Private;
    std::unique_ptr<Private> p_;
    shell::HubContext& hub_;
    MovementScreen& screen_;

    friend class Suspended;
    // Stores a value and runs the field's OnValidate; a refusal puts the
    // old value back unless the rule wrote the field itself.
    void storeAndValidate(db::Query& d, const QString& field, const std::function<void(const db::Field&)>& store);
    void lineDefaults(db::Query& d);
    void explodeKit(db::Query& line, const QString& code);
    void splitBySerial(db::Query& d, const QString& serial);
    void offerLastPrice(db::Query& d);
    double dollarRate(bool& found);
    void customerChecks(db::Query& d, bool conversion);
    // The caption's item count: "(Qtde Itens=" n ")", marked in the history view.
    void showItemCount(int count);
    void substitutionWarnings(Kind kind);
    // The reads the line posts of the document on screen share (see
    // internal::DocumentReads): forgotten when the document, its kind or its
    // party changes.
    void forgetDocumentReads();
    void keepReadsOf(const QString& party);
    bool batchesKept();
    // The line's unit by its description, read once a document; none when
    // it is not registered (asked again next time).
    std::optional<internal::DocumentUnit> documentUnit(const QString& unit);
    // The customer's credit check; `fresh` reads the customer again,
    // otherwise the document's earlier read of it serves (the open
    // receivables are read each time).
    void creditCheck(const QString& customer, double amount, bool fresh);
    // The party's price list (PrecoCliente), read once a document.
    QString partyPrice(const QString& party);
    // The write of a copied line's or a serial's row: its statement first,
    // then what the before-post laid out, in one run; a failure is shown and
    // leaves the row in edit with nothing written.
    std::uint64_t writeItem(db::Query& d, const QString& statement);
    std::uint64_t writeCopy(db::Query& d);
    std::uint64_t writeSerial(db::Query& d);
    [[noreturn]] void itemWriteFailed();
    // The warnings of the row just written.
    void showItemWarnings();
    void copyTaxes(db::Query& d, const db::Query& product);
    // The document's total, commission and expedition mark the line's write
    // stored, shown on the header (posted when the header is being edited).
    void recomputeTotals(db::Query& d);
    // The header columns the lines the screen holds make (the total, the
    // commission), as a line's post makes them.
    data::RowValues totalsOfLines(const db::Query& d);
    QString seller(const db::Query& d) const;
    void lineDeletionGuards(const db::Query& line, db::Query& product, double& quantity);
    void reverseLine(db::WriteStatements& w, const db::Query& line, const db::Query& product, double quantity,
                     const QString& table, bool deleteRow, data::DocumentRecord& r);
    // The record laid out inside the write `w`, posted by `kind` joining it;
    // a refusal or failure fails `w`.
    void postInWrite(db::WriteStatements& w, const data::DocumentKind& kind, const data::DocumentRecord& r);
    // The delete hook of the document's datasets: what the before-delete
    // laid out, then the row's own delete, in one run; a failure is shown
    // and leaves the row in place with nothing written.
    void writeDeletion(db::Query& d, const QString& statement);
    [[noreturn]] void deletionFailed();
    // The audit rows and warnings of the deletion just written.
    void deletionWritten();
};

// ------------------------------------------------------------ purchase cost

// What the cost of one unit of a bought product is made of.
struct PurchaseCostInput {
    // The document's freight, surcharge and discount totals.
    double Frete = 0, AcrescimoTotal = 0, DescontoTotal = 0;
    // The item line: quantity, the unit price typed, its total, the tax
    // rates (percent) and the discount and surcharge of one unit.
    double Qtde = 0, PrecoVenda = 0, Total = 0, IPI = 0, Icms = 0, IcmsSubstituicao = 0;
    double VlDesconto = 0, VlAcrescimo = 0;
    // The item's MVA; above 0 the substitution tax still owed enters the
    // cost.
    double mva = 0;
    // The product's PIS and COFINS rates (percent).
    double pis = 0, cofins = 0;
    // The goods value the header totals are spread over by the item's price.
    double goods = 0;
    // The `relacao` of the item's unit (product units in one item unit),
    // given only when the item's unit is not the product's.
    std::optional<double> relacao;
};

// The new cost of one product unit; none when the unit conversion cannot
// be made (a `relacao` of 0 or less), so the product keeps its costs.
std::optional<double> CalculaNovoCusto(const PurchaseCostInput& in);

// The cost columns of a product row.
struct ProductCost {
    double PrecoCusto = 0, CustoMedio = 0, PrecoCustoAntigo = 0, PrecoCompra = 0;
    // The stock balance with this purchase already counted in.
    double Saldo = 0;
    QDate Atualizado, Validade;
};

// Who applies a new cost: the item post, the header post (and the discount
// apportionment) or the posting of items converted from a supplier order.
enum class CostCaller { ItemPost, HeaderPost, Conversion };

struct CostUpdate {
    CostCaller caller = CostCaller::ItemPost;
    double newCost = 0;      // the cost of one product unit
    double quantity = 0;     // bought, in product units
    double itemPrice = 0;    // the item's unit price (PrecoVenda)
    QDate itemDate;          // the item's Data
    QDate workingDate;       // the hub's working date
    bool balanceMethod = false;   // option metodocalculocustomedio
    bool costFollows = true;      // option CustoMudaValor
    bool rateioDesconto = false;  // the screen's discount apportionment runs
    // The quantity, in product units, an earlier post of this same purchase
    // line already costed (0: none). The product's cost is then the one
    // that post left, and the new cost replaces it: the line is costed as
    // if posted once, against the product as it stood before the purchase.
    double postedQuantity = 0;
};

// The product's cost columns after the new cost: the average, the
// previous cost with its day (recorded at most once a day) and the cost.
ProductCost applyNewCost(const ProductCost& product, const CostUpdate& update);

// Applies a new cost to the product of a company inside a write: reads the
// row for update (its `Saldo` as it stands in the write, so a caller that
// also moves the stock moves it first), writes the cost columns that
// changed and, when `recipes`, the cost of the product as raw material in
// `kitprima` rows of the company or of none. A product not found, or a
// service, is left untouched. False when it was left untouched.
bool writeProductCost(db::WriteStatements& w, const QString& code, const QString& company, const CostUpdate& update,
                      bool recipes);

// The customer register's EditarCliente while the register is not part of
// the program: a customer of that display name is saved (display and legal
// name, type "BOM", the company and phone given, the company's state and the
// default city) unless one exists. The published screen is used when there
// is one.
void EditarCliente(shell::HubContext& hub, const QString& name, const QString& company, const QString& phone,
                   const QString& mode);

} // namespace stock
