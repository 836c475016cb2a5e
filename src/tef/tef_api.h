#pragma once
// Card payments through the TEF manager programs: what the tills may call.
// The managers are reached only through their exchange files below the
// drive root; one transaction runs at a time on a workstation, and the TEF
// record of the run is shared with every till.
#include <QList>
#include <QString>
#include <QStringList>

class QFrame;
class QObject;
class QPushButton;
class QWidget;

namespace shell {
class HubContext;
}

namespace tef {

// The TEF record of the run: the fields kept of the last answer, the
// voucher lines to print, the transaction number and the two modes.
struct TefRecord {
    QString TipoRetorno;            // 000
    QString IdentificacaoRetorno;   // 001
    QString DocumentoRetorno;       // 002 (dial group)
    QString ValorRetorno;           // 003, as written into ValorVenda
    QString StatusRetorno;          // 009
    QString RedeRetorno;            // 010
    QString NsuRetorno;             // 012
    QString Campo013, Campo022, Campo023, Campo025, Campo026, Campo027;
    int QuantidadeLinhasComprovante = 0;
    QString IdentificacaoTef;       // the number of the current exchange
    QStringList LinhasComprovante;  // the voucher to print
    bool ModoAdministrativo = false;
    bool ModoRecuperacao = false;
    QString CodigoAdministrativo;   // "CANC" for an administrative cancellation
};

// The card panel's fields the tills read and set.
struct TefFields {
    QString EdNomeRede;         // the network of the transaction
    QString NCupom;             // the coupon number, six digits
    QString ValorVenda;         // the amount text
    QString EdNumeroTransacao;  // NSU shown
    QString msgoperador;
    QString msgcliente;
};

// The run's record and fields (made on first use).
TefRecord& SessaoTef(shell::HubContext& hub);
TefFields& CamposTef(shell::HubContext& hub);

// One card transaction on the network in EdNomeRede; true when approved with
// voucher lines in LinhasComprovante. `formaCombo` takes the focus when the
// operator gives up a BANESE sale.
bool TransacaoTEF(shell::HubContext& hub, const QString& cupom, QWidget* formaCombo, double valor,
                  const QString& formaPagamento);
// Whether the end of the last TransacaoTEF was told to the cashier already
// (its manager not running, its request not written or not taken, given up
// with Esc): the till then adds no message of its own.
bool TransactionTold(shell::HubContext& hub);
// Prints LinhasComprovante on the fiscal printer (linked voucher, or a
// management report for an administrative receipt) and confirms a dial
// transaction; false when there was nothing to print or the operator gave up.
bool ImprimeComprovanteTEF(shell::HubContext& hub, const QString& formaPagamento, const QString& cupom,
                           double valor, bool administrativo);
// The non-confirmation of the current network.
void SendTefNonConfirmation(shell::HubContext& hub);
// Whether the manager of the current network runs (its message shown when not).
bool GerenciadorTEFAtivo(shell::HubContext& hub);
// Undoes the pending transaction (recovery mode): NCN with a new number.
void EfetuarNaoConfirmacaoTEF(shell::HubContext& hub);
// Clears the exchange folders and the voucher; the manager's answers stay
// while a card kept for a sale is neither confirmed nor undone.
void ApagaArquivosTEF(shell::HubContext& hub);
// Empties the panel's fields.
void ClearTefPanel(shell::HubContext& hub);
// The cancelled-transaction message ("Cancelada a transação: ...").
void ShowCancelledTransaction(shell::HubContext& hub, bool amountAsHeld);
// A transaction the counter start's recovery undid, as its answer gave it.
struct UndoneTransaction {
    QString network;   // 010
    QString nsu;       // 012
    QString coupon;    // 002, the coupon it was charged under (dial group)
    double amount = 0; // 003
    QString sale;      // the number of the sale it paid (empty: charged before the number was drawn)
    // False when the card was kept by an earlier run, which recorded no
    // sale: only its coupon tells which sale it paid.
    bool saleRecorded = true;
};
// What the counter start's recovery did: the transactions it undid.
struct TefRecovery {
    QList<UndoneTransaction> undone;
    // A card is still waiting to be confirmed or undone (its manager does not
    // run): nothing of its sale may be posted or cancelled yet.
    bool cardsPending = false;
};
// The counter start's recovery of a transaction left half done: every card
// of the sale in progress is confirmed (its voucher printed) or undone.
// False when a manager does not run (the counter then closes); the cards
// then stay kept, with the manager's files.
bool RecuperaTransacaoTEF(shell::HubContext& hub, TefRecovery* recovery = nullptr);
// Whether a card of the sale in progress is neither confirmed nor undone:
// the manager's answers are then kept.
bool CardsPending(shell::HubContext& hub);
// A counter's leaving: the marker of a wait on the manager goes; the dial-up
// manager's answers and the request left in its folder go, unless a card
// still waits on its answer. A confirmation or undoing the manager has not
// taken yet stays for it: removed, the card it settles would be settled the
// other way.
void RemoveDialLeftovers(shell::HubContext& hub);
// The sale's number, once drawn, recorded with the cards kept for it, so
// that a start after a stop undoes a card against its own sale only; false
// (nothing recorded) when the record could not be written.
bool RecordCardsSale(shell::HubContext& hub, const QString& sale);
// The sale the kept cards pay is posted: every one of them is paid and is
// confirmed, by its voucher or by the next start, however its voucher ends;
// a sale is never cancelled with one of its cards confirmed. False when the
// record was not written.
bool KeptCardsPaid(shell::HubContext& hub);
// The file of the workstation that keeps the cards not yet confirmed.
QString PendingCardsPath(shell::HubContext& hub);
// Before the cards of a new sale: the cards an earlier sale left kept are
// confirmed or undone; false (its message shown) when their manager does
// not run.
bool SettleLeftCards(shell::HubContext& hub);

// While the cards of a payment are charged (the manager waited on, its
// messages answered), the workstation starts nothing else on the card road:
// the pay keys and the administrative operations are refused, and the
// keyboard and mouse of `panel` (the payment being charged) are swallowed.
class CardsCharging {
public:
    explicit CardsCharging(QWidget* panel = nullptr);
    ~CardsCharging();
    CardsCharging(const CardsCharging&) = delete;
    CardsCharging& operator=(const CardsCharging&) = delete;
    static bool active();

private:
    QObject* filter_ = nullptr;
};

// The administrative operations, one per network family; refused while
// cards are charged.
void RunVisanetAdminTransaction(shell::HubContext& hub);
void RunHipercardAdminTransaction(shell::HubContext& hub);
void RunTecbanAdminTransaction(shell::HubContext& hub);
// The reprint of the last BANESE voucher.
void ReimprimeBanese(shell::HubContext& hub, bool fromButton);
// The cancellation of a BANESE card transaction by its NSU (six digits),
// its voucher printed; false when the network did not approve it.
bool CancelaBanese(shell::HubContext& hub, const QString& nsu);
// The BANESE network's till-closing report, printed.
void FechamentoBanese(shell::HubContext& hub);

// The front's linked vouchers and management reports on the configured
// model. VinculadoOk tells whether a linked voucher could be opened.
bool& VinculadoOk();
void AbreVinculado(shell::HubContext& hub, const QString& formaPagamento, const QString& numeroCupom, double valor);
int ImprimeVinculado(shell::HubContext& hub, const QString& linha);
bool FechaVinculado(shell::HubContext& hub);
bool CloseLinkedVoucherIfFlagged(shell::HubContext& hub, const QString& marca);
void AbreGerencial(shell::HubContext& hub);
bool ImprimeGerencial(shell::HubContext& hub, const QString& linha);
void FechaGerencial(shell::HubContext& hub);
int IsLinkedVoucherOpen(shell::HubContext& hub);
int IsManagementReportOpen(shell::HubContext& hub);

// The counter's administrative controls: PnAdmTEF gets its three buttons,
// PnAdmTefSotech its reprint and cancellation, the window Ctrl+F1 to
// Ctrl+F3, and the utilities' button opens PnAdmTEF. Once per window.
struct CounterTefControls {
    QWidget* window = nullptr;
    QFrame* PnAdmTEF = nullptr;
    QFrame* PnAdmTefSotech = nullptr;
    QPushButton* AdminCancHiperTEF = nullptr;
};
void installCounterTefControls(shell::HubContext& hub, const CounterTefControls& controls);

// The card panel PnVendaCartao of the run (null before the first use).
QWidget* PnVendaCartao(shell::HubContext& hub);

} // namespace tef
