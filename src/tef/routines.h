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
    explicit TefRoutines(shell::TFormDazivid& hub);
    ~TefRoutines() override;
    static TefRoutines& of(shell::TFormDazivid& hub);
    static TefRoutines* current();

    shell::TFormDazivid& hub() { return hub_; }
    TefRecord sessao;
    TefFields campos;
    QStringList TEFBuffer;   // the raw answer
    QStringList TEFCupom;    // the voucher lines read from it

    // Tests replace how a running manager is recognised and the printer's
    // status before each voucher line.
    std::function<bool(const QString&)> isProcessRunning;
    std::function<int()> printerStatus;

    // ------------------------------------------------ exchange files
    void ApagaArquivosTEF();
    QString drawIdentification();
    void writeRequest(const QString& destination, const QStringList& lines, bool replace);
    void RequisitaVendaTEF();
    void RequestTefCheque();
    void RequestTefChequeHiperTecban();
    void RequestTefAdministrative();
    void writeActivation(const QString& destination, bool replace);
    void ConfirmaTEF();
    void ConfirmTefHiperTecban();
    void SendTefNonConfirmation();
    bool LeRespostaTEF();
    void parseResponse(const QStringList& lines, Group group);
    void writeMarker();
    QString markerPath() const;
    QString programFile(const QString& name) const;

    // ------------------------------------------------ transaction
    bool GerenciadorTEFAtivo();
    bool IsProcessRunning(const QString& nome);
    bool TransacaoTEF(const QString& cupom, QWidget* formaCombo, double valor, const QString& formaPagamento);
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
    QString nick(const QString& text) const;
    void startTimer();
    void publish();
    void runHiperTecbanAdmin(const QString& rede);

    shell::TFormDazivid& hub_;
    QTimer* timer_;
    QStringList acceptedLines_;   // the answer the poll accepted
    std::unique_ptr<CardPanel> panel_;
};

} // namespace tef::internal
