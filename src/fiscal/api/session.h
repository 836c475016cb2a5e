#pragma once
// The fiscal work of a run: the state shared by the front, the driver and
// the counters, the driver's roles, the session that holds them, and the
// fiscal front's routines, the fiscal menu, the movement records (caixapaf,
// record 60) and the fiscal edition's identification.
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class QWidget;
class QJsonObject;

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace fiscal {

// The fiscal state shared by the front, the driver and the counters for the
// whole run. Where the program's pieces use other names for a value, this
// is its one name (the counter's running sale total is TotalItensVenda).
struct FiscalState {
    // The configured model (configgrl.ImpressoraFiscal) and its family:
    // code and movement-file prefix ("03" and "bemate" for the Bematech
    // library).
    QString model;
    QString familyCode;
    QString filePrefix;

    // Slot 1 cash, slots 2 to 12 the sale's payment forms (cfbalcao order).
    std::array<double, 12> ValoresPagamento{};
    double TotalItensVenda = 0;   // the sale's items (not returned, not excluded)
    double TotalItensTroca = 0;   // the goods returned in exchange
    QString NumeroVendaCupom;     // the counter's document number of the sale

    int RetornoFiscal = 0;        // last code of the maker's library
    int RetornoEcf = 0;
    QString NumeroCupom;          // six digits
    QString DataImpressora;       // ddmmyy
    QString HoraImpressora;       // hhmmss
    QString SerieFiscal;
    QString EcfNumeroUsuario, EcfMfAdicional, EcfModelo, EcfMarca, EcfTipo;
    QString PortaFiscalNome;      // "COM1" ..., or "Emul"
    QString Fiscal01, Fiscal02, Fiscal03;
    QString MensagemCupom4;
    QString FormaPagamentoTroca;
    QString Md5Programa, LinhaMd5;
    // The other digests and the certification report number of the fiscal
    // edition (Md5Zivara2.ini, LaudoZivara.ini).
    QString Md5Outros, LaudoHomologacao;
    QStringList LinhasComprovanteTef;
    bool ImpressaoTefOk = false;

    // The front's two texts of the printer's status.
    QString StatusImpressora1, StatusImpressora2;
    // The front's TEF edits (network name, coupon number, value of the sale)
    // and the fields of the last TEF answer.
    QString EdNomeRede, NCupom, ValorVenda;
    QString TefIdentificacao, TefRede, TefNsu, TefData, TefControle;
    // What the counter's capture screens captured into the sale.
    QString NumeroPreVendaCapturada, NumeroDavCapturado;

    // The fiscal codes of the workstation's tax table (tributo.codigo ->
    // codigofiscal) as the coupon in progress reads them: each asked once;
    // the counter empties it when it clears for the next coupon.
    QHash<QString, QString> CodigosFiscais;
    // The payment forms the printer holds, read once per sale: the counter
    // forgets them when its payment panel opens, and programming a form
    // forgets them.
    std::optional<QStringList> FormasProgramadas;

    // Workstation options read once by the front.
    bool ForneceTroco = false;
    bool UseCodigoFabricante = false;

    // The values the configuration load keeps (model, serial, port, coupon
    // lines, exchange form) and the two workstation options.
    void loadConfiguration(const shell::HubContext& hub);
};

// What a driver asks of the fiscal front.
class FiscalFront {
public:
    virtual ~FiscalFront() = default;
    // Port opening with the identity and clock check for "Abrir Cupom".
    virtual bool AbrePortaFiscal(const QString& operation) = 0;
    // The identity and clock check.
    virtual bool VerificaImpressoraFiscal() = 0;
    // ValoresPagamento from the workstation's cfbalcao row.
    virtual void PegaPagamentos() = 0;
    // One printer datum by name.
    virtual bool LeInformacaoFiscal(const QString& name, QString& value) = 0;
};

// The sale of one item, as the counters pass it.
struct SaleItem {
    QString code;
    QString manufacturerCode;
    QString unit;
    double surchargePerUnit = 0;
    double discountPerUnit = 0;
    double unitPrice = 0;
    double quantity = 0;
    QString taxCode;          // the product's SitTrib
    QString forcedRegister;   // estoque.codigoimpfiscal
    QString description;
    // The four amounts as the row's fields give them as text ("1,5"), for
    // the drivers that take them so; empty: written from the numbers.
    QString surchargeText, discountText, unitPriceText, quantityText;
};

// The item of a sale's line row (itbalcao, vendadet, osdet): its code,
// unit, description and tax situation, its amounts as numbers and as the
// row's texts; no register forced.
SaleItem saleItemOfRow(const db::Query& row);

// One payment of a stored document's coupon, as its ledger row holds it:
// the row's payment form (its code) and its amount.
struct LedgerPaid {
    QString form;
    double amount = 0;
};

// The close of a coupon: up to twelve payment-form texts (printer codes or
// descriptions; slot n of ValoresPagamento is paid under text n), the
// discount and the surcharge on the subtotal, and the payments of the
// document's ledger rows when the caller pays from them (the rows laid out
// for its post, or those it has).
struct CouponClose {
    QString customer;
    QString seller;
    QStringList forms;
    double discountPercent = 0;
    double discountValue = 0;
    // A surcharge on the subtotal, by value (a workshop order's header
    // surcharge, which no line carries); none on the counters' coupons.
    double surchargeValue = 0;
    QWidget* saleGrid = nullptr;
    const std::vector<LedgerPaid>* ledgerRows = nullptr;
    QString saleNumber;   // the counter's sale number (printed on some models)
    // The payment-form text a coupon paid by none of the forms is paid
    // under (the models that take one from their caller).
    QString exchangeForm;

    // The discount and the surcharge as a printer's close takes them, one
    // or the other: the greater less the smaller (the discount's
    // percentage scaled with its value). A close without a surcharge comes
    // back as it stands.
    CouponClose netted() const;
    // Whether a payment form is named: a close that names none and carries
    // a document's ledger rows is paid by those rows.
    bool namesAForm() const;
};

// What a model's driver can do beyond the coupon.
struct DriverCapabilities {
    bool linkedVoucher = false;
    bool voucherReversal = false;
    bool managementReport = false;
    bool reportFromLines = false;
    bool fiscalDay = false;
    bool authentication = false;
    bool memoryReadingToFile = false;
    bool detailMemoryDownload = false;
    bool cat52 = false;
    bool registerEFile = false;
    bool taxRateTable = false;
    bool informationByName = false;
};

// One driver per run: the roles of every printer family. A role a model
// lacks answers as its capability says (false, 0 or nothing).
class FiscalDriver {
public:
    virtual ~FiscalDriver() = default;
    virtual QString className() const = 0;
    virtual DriverCapabilities capabilities() const = 0;

    // Flags of the open linked voucher and management report.
    bool VinculadoAberto = false;
    bool GerencialAberto = false;

    virtual bool openPort() = 0;
    virtual void closePort() = 0;
    virtual void formClose() = 0;
    virtual void readDateTime() = 0;                 // DataImpressora, HoraImpressora
    virtual QString readSerial() = 0;
    virtual bool storeSerial() = 0;
    virtual int programApplicationId() = 0;

    virtual bool openCoupon(const QString& document, const QString& name, const QString& address) = 0;
    virtual bool sellItem(const SaleItem& item) = 0;
    // The failures of the close show their message and abort the caller
    // quietly. The cancellations answer true only when the printer cancelled;
    // a refusal shows the printer's message and answers false or aborts the
    // caller quietly. A caller changes its rows only on true.
    virtual bool cancelItem(const QString& number) = 0;
    virtual void closeCoupon(const CouponClose& close) = 0;
    // The open coupon, or the last one when none is open.
    virtual bool cancelCoupon() = 0;
    // The printer's answer to the last command it refused, as the driver
    // showed it, for the records; empty when the driver reads none.
    virtual QString refusalAnswer() const { return {}; }
    virtual void readCouponNumber() = 0;             // NumeroCupom
    // Whether a fiscal coupon stands open on the printer, read from its
    // status: 1 open, 0 none open, -1 unknown (no answer, or a model whose
    // status does not say).
    virtual int couponOpen() { return -1; }
    // The open coupon's subtotal in cents; none when the model cannot tell.
    virtual std::optional<qint64> openSubtotal() { return std::nullopt; }

    virtual bool xReading() = 0;
    virtual bool zReduction() = 0;
    // The reduction with the date and time texts the models that take them
    // are handed by their caller; the others reduce as zReduction does.
    virtual bool zReductionAt(const QString& /*date*/, const QString& /*time*/) { return zReduction(); }
    virtual bool openFiscalDay() = 0;
    virtual bool withdrawCash(const QString& value) = 0;
    // A withdrawal naming its payment form: a model whose withdrawal takes
    // the form prints it; the others register the amount alone.
    virtual bool withdrawCashOf(const QString& value, const QString& form)
    {
        Q_UNUSED(form);
        return withdrawCash(value);
    }
    virtual bool supplyCash(const QString& value, const QString& form) = 0;
    virtual int openDrawer() = 0;
    virtual bool authenticateDocument() = 0;

    virtual bool openLinkedVoucher(const QString& form, const QString& value, const QString& coupon) = 0;
    virtual int printLinkedVoucherLine(const QString& text) = 0;
    virtual int closeLinkedVoucher() = 0;
    virtual void reverseLinkedVoucher(const QString& cpf, const QString& name, const QString& address) = 0;
    virtual void openManagementReport() = 0;
    virtual int printManagementReportLine(const QString& text) = 0;
    virtual void printManagementReport(const QString& text) = 0;
    virtual int closeManagementReport() = 0;
    virtual int printReportLines(const QStringList& lines) = 0;

    virtual bool fiscalMemoryByReduction(const QString& first, const QString& last) = 0;
    virtual bool fiscalMemoryByDate(const QString& first, const QString& last) = 0;
    virtual bool fiscalMemoryByReductionToFile(const QString& first, const QString& last, const QString& flag) = 0;
    virtual bool fiscalMemoryByDateToFile(const QString& first, const QString& last, const QString& flag) = 0;
    virtual int type60AnalyticReport() = 0;
    virtual int type60MasterReport() = 0;
    virtual int dailySummary() = 0;

    virtual QString taxRates() = 0;
    // The payment forms programmed in the printer, as it names them; none
    // when the model cannot tell (its close then finds out).
    virtual std::optional<QStringList> programmedForms() { return std::nullopt; }
    // Programs a payment form in the printer; false when the printer
    // refused it or the model is not programmed from here.
    virtual bool programPaymentForm(const QString& /*name*/) { return false; }
    virtual bool extendedStatusOk() = 0;
    virtual bool isPrinterOn() = 0;
    virtual bool lastCommandOk() = 0;
    virtual bool decodeReturn(int code) = 0;
    virtual QString information(const QString& name) = 0;
    // One information item of the printer by its number, in an answer of
    // that size (the drivers whose library is asked so; empty otherwise).
    virtual QString informationItem(const QString& /*index*/, const QString& /*size*/) { return {}; }
    // Cuts the paper (the models with a guillotine; nothing on the others).
    virtual void cutPaper() {}
    // The printer's number of the last item sold, four characters (the
    // models that report it; empty otherwise).
    virtual QString lastItemNumber() { return {}; }
    virtual QString downloadDetailMemory(const QString& first, const QString& last) = 0;
    virtual void cat52File(const QString& folder, const QString& date) = 0;
    virtual void registerEFile(const QString& first, const QString& last) = 0;
    virtual void signFile(const QString& file) = 0;
};

// The fiscal work of one run: the state, the front the driver calls and
// the configured model's driver (none for a model without one here).
class FiscalSession {
public:
    // A session for the configured model of the hub's settings, with the
    // front given (null: the built-in front, which reads the payments and
    // the printer's data and passes the checks).
    FiscalSession(shell::HubContext& hub, std::unique_ptr<FiscalFront> front = {});
    // A session whose front is the caller's, which outlives it; the driver
    // is made now or left to createDriver.
    FiscalSession(shell::HubContext& hub, FiscalFront& front, bool createNow);
    ~FiscalSession();

    FiscalState state;
    FiscalFront& front() { return *front_; }
    FiscalDriver* driver() { return driver_.get(); }
    // Makes the driver of the model (replacing the one there is); false for
    // a model this program has no driver for.
    bool createDriver(const QString& model);

private:
    shell::HubContext& hub_;
    std::unique_ptr<FiscalFront> ownFront_;
    FiscalFront* front_ = nullptr;
    std::unique_ptr<FiscalDriver> driver_;
};

// Whether a model is served by the Bematech library (family "03").
bool IsBematechLibraryModel(const QString& model);

// ValoresPagamento from the workstation's cfbalcao row; the amounts keep
// their values when the row cannot be read.
void PegaPagamentos(shell::HubContext& hub, FiscalState& state);

// ------------------------------------------------------------ the fiscal front
// The screen "Rotinas Genéricas Fiscais" (TGrRotinaFiscal), one per run. The
// screen table holds "TGrRotinaFiscal.AtivaImpressoraFiscal", which the main
// menu runs after each login with a model configured (it makes the front
// the first time and starts the configured model's driver), and
// "TGrRotinaFiscal.CapturaSerial" (answer "S" when the serial was stored).
void registerScreens();
// Ends the run's front (its driver and port) before the hub it was made on
// goes: the program's end does it when its loop stops.
void endFront();

// The front's operations. They run on the run's front; called before any
// activation, on the hub's configured model. A model that an operation does
// not serve gets that operation's default answer.
bool CapturaSerial(shell::HubContext& hub);
// Opens the printer's port; for "Abrir Cupom" the identity and clock check
// runs first (not with an empty stored serial).
bool AbrePortaFiscal(shell::HubContext& hub, const QString& operacao);
void FechaPortaFiscal(shell::HubContext& hub);
// The printer is the workstation's, and its date and clock agree.
bool VerificaImpressoraFiscal(shell::HubContext& hub);
bool IsFiscalPrinterOn(shell::HubContext& hub);
// The printer's extended status; 0 is a printer in error.
int CheckFiscalPrinterStatus(shell::HubContext& hub);
bool IsSwedaModel(shell::HubContext& hub);
// Whether the printer holds a payment form, by the text the coupon's close
// pays it under (its name, or its number "01" in the printer's list): yes,
// no, or nothing when the model cannot tell.
std::optional<bool> FormaPagamentoProgramada(shell::HubContext& hub, const QString& forma);
// The forms of the list the printer does not hold (none when it cannot
// tell), and their programming in the printer: the forms it took.
QStringList FormasPagamentoAusentes(shell::HubContext& hub, const QStringList& formas);
QStringList ProgramaFormasPagamento(shell::HubContext& hub, const QStringList& formas);
// The shop's payment forms (formapag) as the coupon's close pays them: the
// printer's code of each, or its description when it has none; a form
// named by its place in the printer's list ("01") is left out.
QStringList FormasPagamentoLoja(shell::HubContext& hub);
// Offers to program in the printer the shop's forms it does not hold,
// naming them, and programs them on "Sim"; answers the forms it took. At
// the start of a run (`always` false) the question is asked once per
// printer, its answer kept in the workstation's row; the configuration asks
// whenever forms are missing and says what it found.
QStringList OfereceProgramarFormas(shell::HubContext& hub, bool always);
// Forgets the printer's forms read for the sale, so that the next question
// asks the printer again.
void EsqueceFormasProgramadas();
// Whether a tax rate or register code is programmed in the printer (its
// message shown when not).
bool AliquotaImpressora(shell::HubContext& hub, const QString& codigo);
// The printer's register for a product's tax situation `taxCode`: the tax
// table's code for it (tributo.codigofiscal, workstation database), a
// register of the printer's ("01", "TA", "FF") as it stands and a rate
// ("18,00", "1800") as the register of that rate in the printer's table.
// The counter's item check and the coupon's items read the tax code here,
// so that the item prints on the register that was accepted. Empty when
// the table gives none.
QString ItemTaxRegister(shell::HubContext& hub, const QString& taxCode);
// Whether the printer holds the register of the tax situation (the fixed
// FF, II, NN and SF always); when not, says so, naming the product and the
// tax table.
bool ItemTaxHeld(shell::HubContext& hub, const QString& taxCode, const QString& product);
// Whether the tax situation prints on one of the printer's rate registers
// ("01", "18,00"), not on a fixed one (FF, II, NN, SF) nor on none: the
// coupon charges the item its tax code's ICMS.
bool ItemTaxedAtRate(shell::HubContext& hub, const QString& taxCode);
// Whether any tax situation names a register of the printer (a code in
// tributo.codigofiscal, workstation database): with none, every item of a
// coupon prints as exempt. The counter will not open without one, and the
// workshop's first order asks for it, both sending the user to the
// ESTOQUE TABELAS tab, its TRIBUTO button and the Código Fiscal column.
bool TaxRegistersNamed(shell::HubContext& hub);
// The day ("dd/mm/yyyy") this workstation made its Z reduction, when it
// made one today; empty otherwise. A refused coupon names it.
QString dayReduced(shell::HubContext& hub);
// The stored sale as an open coupon with all its lines; a refusal shows its
// message and aborts the caller quietly. TotalizaCupom closes it with the
// printer's codes of the sale's payment forms 1 to 4.
void ImprimeCupomVenda(shell::HubContext& hub, const QString& numero);
// Where a stored document's lines are read for its coupon: the counter's
// `vendadet` of the workstation's company, or another document's line table
// (the workshop's `osdet`) of the document's company, less the lines a
// condition leaves out (an SQL text over the line table's columns).
struct CupomOrigem {
    QString tabela = QStringLiteral("vendadet");
    QString empresa;   // empty: the workstation's
    QString condicao;  // "and"-ed to the lines' selection; none when empty
};
void ImprimeCupomVenda(shell::HubContext& hub, const QString& numero, const CupomOrigem& origem);
// The driver of the run's front that sells and closes the configured
// model's coupon; none before the front's activation or for a model without
// one.
FiscalDriver* DriverDoCupom(shell::HubContext& hub);
void TotalizaCupom(shell::HubContext& hub, const QString& numero, const QString& forma1, const QString& forma2,
                   const QString& forma3, const QString& forma4);
// The item number on the coupon of a sale line, zero-padded to the width.
QString GetItemPosition(shell::HubContext& hub, int recnoLinha, int largura, const QString& numero);
// "0" for an empty text, then zeros in front up to the width.
QString PadWithZeros(const QString& texto, int largura);
// One printer datum by its name ("numeroserie", "gt", "crz" ...).
QString LeInformacaoFiscal(shell::HubContext& hub, const QString& nome);
// The fiscal work of the run (null before the first activation).
FiscalSession* currentSession();

// ------------------------------------------------------------ the fiscal menu
// "Menu Fiscal" (TMenuFiscalPAF): the readings, regulatory files and
// management reports of the fiscal edition, published in the screen table as
// "TMenuFiscalPAF" for the counter's F12 and the restaurant's fiscal button.
// One at a time; it frees itself when closed.
QWidget* OpenMenuFiscal(shell::HubContext& hub, QWidget* parent = nullptr);
// The menu's automatic runs, without showing it and without questions: the
// fiscal-memory reading by date, the movement file of a period, the
// meter-readings and the pending-fuellings reports. Dates "dd/mm/yyyy".
void MemoriaFiscalAutomatica(shell::HubContext& hub, const QString& first, const QString& last);
void MovimentoEcfAutomatico(shell::HubContext& hub, const QString& first, const QString& last);
void EncerrantesAutomatico(shell::HubContext& hub);
void AbastecimentoPendenteAutomatico(shell::HubContext& hub);
// Whether this month's audit holds the fiscal-memory reading of the
// printer's serial, in either spelling of its operation.
bool MemoriaFiscalDoMesFeita(shell::HubContext& hub, const QString& serial);
// The monthly run: the reading of the previous month, when this month has
// none yet. True when it ran.
bool MemoriaFiscalMensal(shell::HubContext& hub);
void registerMenuScreens();


// The record of one means of payment of a posted coupon (a row of caixapaf)
// with the printer's counters; in the fiscal edition they are read anew,
// otherwise the last ones read in the run are kept. The tills pass "CC" and
// the document of the cash-book row the record goes with, by which the
// sale's cancellation finds it.
void GravaCaixaPAF(shell::HubContext& hub, const QString& forma, const QString& denominacao, double valor,
                   const QString& documento = {});
// The same in two halves, for a posting that asks the printer before its
// transaction and writes the rows inside it: the counters (read from the
// printer in the fiscal edition, the run's last ones otherwise), then the
// row with them (`caixapaf`'s columns), which the posting writes.
struct CaixaPafReadings {
    QString coo, ccf, gnf, grg, cdc;
};
CaixaPafReadings LeituraCaixaPAF(shell::HubContext& hub);
// Whose the records are: the sale's company and cashier, which a sale
// posted after another login keeps; empty, the workstation's company and
// the user logged in.
struct CaixaPafOwner {
    QString empresa, operador;
};
QJsonObject CaixaPafRow(shell::HubContext& hub, const CaixaPafReadings& readings, const QString& forma,
                        const QString& denominacao, double valor, const QString& documento = {},
                        const CaixaPafOwner& owner = {});
// The rows of several means of payment of one coupon, made at one moment:
// the columns they share are read and made once.
struct CaixaPafPayment {
    QString forma, denominacao;
    double valor = 0;
    QString documento;
};
std::vector<QJsonObject> CaixaPafRows(shell::HubContext& hub, const CaixaPafReadings& readings,
                                      const std::vector<CaixaPafPayment>& payments, const CaixaPafOwner& owner = {});

// ------------------------------------------------------------ fiscal edition
// The driver-wide options and, in the fiscal edition, the identification
// read from Md5Zivara.ini, Md5Zivara2.ini and LaudoZivara.ini of the program
// folder (the last line of each); a missing file is shown and ends the
// program. Outside the fiscal edition the files are not read.
void ConfiguraVariaveis(shell::HubContext& hub, FiscalState& state);
// Signs a file the fiscal menu has just written (the models whose library
// signs), between two waits of a second.
void GeraAssinaturaPAF(shell::HubContext& hub, const QString& folder, const QString& name);

// ------------------------------------------------------------ record 60
// The day totals of the printer's reduction into one row of `table` per
// movement date (the printer's, else the working date); a second capture
// of the day updates that row. Reports are read where the model's library
// writes them. True at its end; a database error throws db::Error. On the
// "Urano FIT" the capture prints the reduction itself.
bool CapturaSintegra60(shell::HubContext& hub, const QString& table);
// Runs the capture and shows its success; an error is shown as a message
// and answers false.
bool Sintegra60Click(shell::HubContext& hub);

} // namespace fiscal
