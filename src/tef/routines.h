#pragma once
// The TEF routines of the run: the exchange files, the transaction with its
// response poll and card panel, the voucher printing and the administrative
// operations. One object per run, made for the hub on first use.
#include "tef/tef_api.h"
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QTimer;

namespace tef::internal {

class CardPanel;

// The network families.
enum class Group { None, Dial, Hiper, Tecban, Banese };
// By exact name, as the transaction and the response reader see it.
Group groupOf(const QString& rede);
// As the confirmation, non-confirmation and voucher routines see it: "HCARD"
// is HIPERCARD, and "VISA" belongs to the dial group.
Group confirmationGroupOf(const QString& rede);

// A path of the managers' folders ("\tef_dial\req\intpos.001") below the
// drive root, each component matched to an existing entry without regard to
// case.
QString tefPath(const QString& windowsPath);

// The value of field 003 from an amount: "%8.2f" with the decimal comma,
// commas removed, blanks trimmed (12,34 gives "1234", 0,50 gives "050").
QString amountField(double valor);
// Field 003 from an amount text as the panel holds it ("   15,90" as the
// sale set it, "15,9" as an answer left it, "1.234,50"): always the cents.
QString amountFieldOfText(const QString& valorVenda);
// Whether a status (field 009) approves: digits only, reading 0 ("0", "00",
// " 0"); a missing or non-numeric status refuses.
bool approvingStatus(const QString& status);

// An approved card of the sale in progress, kept on disk until it is
// confirmed or undone: a start after a kill settles each of them.
struct PendingCard {
    QString rede;            // the network the request went to (EdNomeRede)
    QString network;         // 010 of the answer
    QString nsu;             // 012
    QString identification;  // 001
    QString coupon;          // NCupom of the request
    QString sale;            // the number of the sale it pays, once drawn (empty before)
    // False for a card kept by an earlier run, which recorded no sale: only
    // its coupon tells which sale it paid. Such a card is saved again
    // without the key "venda", so that it keeps the trait.
    bool saleRecorded = true;
    double amount = 0;
    bool printed = false;    // its voucher printed: it is confirmed, never undone
    QStringList answer;      // the manager's answer, whole

    bool sameAs(const PendingCard& other) const
    {
        return identification == other.identification && nsu == other.nsu && network == other.network;
    }
};
// The BANESE sale record: "SPOOOOTTTTC" and the cents in twelve digits.
QString baneseSaleRecord(double valor);
// The voucher lines of a BANESE answer: from character 25 in pieces of 40.
QStringList baneseVoucher(const QString& answer);
// The text of a voucher line (field 029) as the network's group keeps it.
QString voucherLineText(const QString& line, Group group);

// Waits on window messages while `condition` holds. There is no time limit;
// a test may set one, after which the wait throws.
void waitWhile(const std::function<bool()>& condition);
extern int testWaitLimitMs;

// Keyboard and mouse of every window of the program are swallowed while a
// block is in force; lift() and restore() bracket each question.
class InputBlock {
public:
    InputBlock();
    ~InputBlock();
    void lift();
    void restore();
    static bool active();

private:
    bool on_ = false;
};

class TefRoutines : public QObject {
    Q_OBJECT
public:
    explicit TefRoutines(shell::HubContext& hub);
    ~TefRoutines() override;
    static TefRoutines& of(shell::HubContext& hub);
    static TefRoutines* current();

    shell::HubContext& hub() { return hub_; }
    TefRecord sessao;
    TefFields campos;
    QStringList TEFBuffer;   // the raw answer
    QStringList TEFCupom;    // the voucher lines read from it

    // Tests replace how a running manager is recognised and the printer's
    // status before each voucher line.
    std::function<bool(const QString&)> isProcessRunning;
    std::function<int()> printerStatus;

    // ------------------------------------------------ exchange files
    // The answers and statuses left in the managers' folders, and with
    // `requestsToo` the requests not taken yet.
    void ApagaArquivosTEF(bool requestsToo = true);
    QString drawIdentification();
    // False when the request could not be put in the folder.
    bool writeRequest(const QString& destination, const QStringList& lines, bool replace);
    void RequisitaVendaTEF();
    void RequestTefCheque();
    void RequestTefChequeHiperTecban();
    void RequestTefAdministrative();
    void writeActivation(const QString& destination, bool replace);
    // False when the request could not be written (the card stays kept).
    bool ConfirmaTEF();
    void ConfirmTefHiperTecban();
    bool SendTefNonConfirmation();
    bool LeRespostaTEF();
    void parseResponse(const QStringList& lines, Group group);
    void writeMarker();
    QString markerPath() const;
    QString programFile(const QString& name) const;

    // ------------------------------------------------ pending cards
    QString pendingCardsPath() const;
    QList<PendingCard> pendingCards() const;
    // Rewrites the record (through a temporary name); an empty list removes it.
    bool savePendingCards(const QList<PendingCard>& cards);
    // The card of the current answer, as the record keeps it.
    PendingCard currentCard(double valor, const QString& rede) const;
    // False when the record could not be written.
    bool keepApprovedCard(double valor, const QString& rede);
    void markCurrentCardPrinted();
    void dropCurrentCard();
    // The kept cards that name no sale yet take `sale`, the number just
    // drawn for the sale they pay (a card an earlier run kept is never
    // taken for it); false when the record was not written.
    bool recordCardsSale(const QString& sale);
    // The record and panel fields of a kept card, as its answer gave them.
    void restoreCard(const PendingCard& card);
    // A manager's answer left in its folder that the record does not hold
    // yet (a kill before it was kept) joins the record, to be undone.
    void adoptLeftAnswer();
    // Confirms every kept card whose voucher printed and undoes the others
    // (each undone one shown and told in `recovery`); false, with everything
    // kept and a message, when a card's manager does not run.
    bool settlePendingCards(TefRecovery* recovery, bool show);

    // ------------------------------------------------ transaction
    // The program the current network's manager runs as, and what the
    // cashier is told to start; the message of a manager not running (empty
    // while it runs).
    QString managerProgram() const;
    QString startManagerAdvice() const;
    QString missingManager();
    bool GerenciadorTEFAtivo();
    // How a wait on the manager ended: its answer came, the cashier gave up
    // with Esc (the card undone), or it did not take the request in time.
    enum class Waited { Answered, GaveUp, NotTaken };
    // Waits while `waiting` holds, the card panel saying so, until the
    // manager takes `request` (empty: taken already) within
    // kManagerTakesWithinMs, paced. Each end but the answer is told.
    Waited waitForManager(const QString& request, const std::function<bool()>& waiting);
    static constexpr int kManagerTakesWithinMs = 7000;
    // Whether the end of the last transaction was told to the cashier
    // already (no manager, a request not taken or not written, given up).
    bool told() const { return told_; }
    bool IsProcessRunning(const QString& nome);
    bool TransacaoTEF(const QString& cupom, QWidget* formaCombo, double valor, const QString& formaPagamento);
    bool acceptApproval(double valor, const QString& rede, bool voucher);
    void Timer2Timer();
    void AtivaPnVendaCartao(const QString& tipo);
    void EfetuarNaoConfirmacaoTEF();
    void ClearTefPanel();
    void ButOKClick();
    void ShowCancelledTransaction(bool amountAsHeld);
    bool RecuperaTransacaoTEF(TefRecovery* recovery);
    CardPanel& panel();

    // ------------------------------------------------ voucher
    bool ImprimeComprovanteTEF(const QString& formaPagamento, const QString& cupom, double valor, bool administrativo);
    int CheckStatus();
    void voucherNotPrinted(double valor);
    void ReimprimeBanese(bool fromButton);
    // The cancellation of a card transaction by its NSU (six digits), and
    // the network's till-closing report; each prints its voucher on the
    // printer that takes it. The cancellation answers false when the
    // network did not approve it.
    bool CancelaBanese(const QString& nsu);
    void FechamentoBanese();

    // ------------------------------------------------ administrative
    void RunVisanetAdminTransaction();
    void RunHipercardAdminTransaction();
    void RunTecbanAdminTransaction();

private:
    bool baneseSale(double valor, QWidget* formaCombo);
    // Writes the request as the only line of pergunta.txt and puts it in
    // the network's request folder.
    void sendBanese(const QString& request);
    // The voucher of an approved answer into BANESE.TXT, the session's
    // lines and txt/banese.txt.
    void storeBaneseVoucher(const QString& answer);
    // Two copies of the session's lines on the printer that takes them
    // (5 and 8 blank lines before them); false when a line failed and the
    // cashier gave up.
    bool printBaneseCopies();
    void message(const QString& text, const QString& caption, const QString& kind, int colour);
    bool requestSent();
    void showAwaiting(bool request);
    QString writeErrorText(const QString& folder) const;
    QString nick(const QString& text) const;
    void startTimer();
    void publish();
    void runHiperTecbanAdmin(const QString& rede);

    shell::HubContext& hub_;
    QTimer* timer_;
    QStringList acceptedLines_;   // the answer the poll accepted
    QString writeError_;          // why the last request was not written
    bool told_ = false;
    std::unique_ptr<CardPanel> panel_;
};

// The request and answer files of the card managers, below the drive.
inline const QString kDialReq = QStringLiteral("\\tef_dial\\req\\intpos.001");
inline const QString kDialResp = QStringLiteral("\\tef_dial\\resp\\intpos.001");
inline const QString kHiperReq = QStringLiteral("\\HiperTEF\\req\\intpos.001");
inline const QString kHiperResp = QStringLiteral("\\HiperTEF\\resp\\intpos.001");
inline const QString kHiperLinkReq = QStringLiteral("\\HiperTEF\\HiperLink\\req\\intpos.001");
inline const QString kHiperLinkResp = QStringLiteral("\\HiperTEF\\HiperLink\\resp\\intpos.001");
inline const QString kTecbanReq = QStringLiteral("\\tef_disc\\req\\intpos.001");
inline const QString kTecbanResp = QStringLiteral("\\tef_disc\\resp\\intpos.001");
inline const QString kTecbanResp2 = QStringLiteral("\\tef_disc\\tecban\\resp\\intpos.001");

} // namespace tef::internal
