/*
 * Gives the tills plain functions over the run's single TefRoutines object, which is looked up
 * from the hub on each call, so the session record and panel fields set by one call are what the
 * next one sees. Most functions simply forward. The others first consult the record of kept cards,
 * because a card neither confirmed nor undone decides whether the managers' files may be deleted
 * and whether a settlement is needed. CardsCharging objects mark the time a payment is being
 * charged, and the administrative operations do nothing while one exists.
 */
#include "tef/tef_api.h"
#include "tef/cardpanel.h"
#include "tef/routines.h"
#include "platform/os/drive.h"
#include "platform/os/files.h"
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QWidget>

namespace tef {

using internal::TefRoutines;

namespace {

// A count and not a flag, so that blocks can nest: with two alive it is 2, and the end of the
// inner one leaves 1, which still refuses the administrative operations.
int chargingDepth = 0;

// Swallows the keyboard and the mouse of one panel and its children.
class PanelInputFilter : public QObject {
public:
    explicit PanelInputFilter(QWidget* panel) : panel_(panel) {}
    // Installed on the application, it sees the events of every object and must pick out the
    // panel's own. isAncestorOf stops at window borders, so a separate message window opened over
    // the panel still takes its keys and clicks.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            break;
        default:
            return false;
        }
        auto* w = qobject_cast<QWidget*>(watched);
        return w && panel_ && (w == panel_ || panel_->isAncestorOf(w));
    }

private:
    // Becomes null if the panel is destroyed during the charge; the filter then lets everything
    // through.
    QPointer<QWidget> panel_;
};

} // namespace

CardsCharging::CardsCharging(QWidget* panel)
{
    // Counted even without a panel: the block then still refuses operations but swallows no input.
    ++chargingDepth;
    if (panel && qApp) {
        filter_ = new PanelInputFilter(panel);
        qApp->installEventFilter(filter_);
    }
}

CardsCharging::~CardsCharging()
{
    --chargingDepth;
    // The filter has no parent, so this block owns it. Deleting a QObject also takes it off the
    // application's filters, and a null pointer is harmless.
    delete filter_;
}

bool CardsCharging::active() { return chargingDepth > 0; }

TefRecord& SessaoTef(shell::HubContext& hub) { return TefRoutines::of(hub).sessao; }
TefFields& CamposTef(shell::HubContext& hub) { return TefRoutines::of(hub).campos; }

bool TransacaoTEF(shell::HubContext& hub, const QString& cupom, QWidget* formaCombo, double valor,
                  const QString& formaPagamento)
{
    return TefRoutines::of(hub).TransacaoTEF(cupom, formaCombo, valor, formaPagamento);
}

bool TransactionTold(shell::HubContext& hub) { return TefRoutines::of(hub).told(); }

bool ImprimeComprovanteTEF(shell::HubContext& hub, const QString& formaPagamento, const QString& cupom,
                           double valor, bool administrativo)
{
    return TefRoutines::of(hub).ImprimeComprovanteTEF(formaPagamento, cupom, valor, administrativo);
}

void SendTefNonConfirmation(shell::HubContext& hub) { TefRoutines::of(hub).SendTefNonConfirmation(); }
bool GerenciadorTEFAtivo(shell::HubContext& hub) { return TefRoutines::of(hub).GerenciadorTEFAtivo(); }
void EfetuarNaoConfirmacaoTEF(shell::HubContext& hub) { TefRoutines::of(hub).EfetuarNaoConfirmacaoTEF(); }
void ApagaArquivosTEF(shell::HubContext& hub)
{
    TefRoutines& routines = TefRoutines::of(hub);
    if (!CardsPending(hub)) {
        routines.ApagaArquivosTEF();
        return;
    }
    // With a card kept, only the voucher and answer held in memory are cleared; the exchange files
    // stay untouched.
    routines.sessao.LinhasComprovante.clear();
    routines.TEFBuffer.clear();
    routines.TEFCupom.clear();
}
void ClearTefPanel(shell::HubContext& hub) { TefRoutines::of(hub).ClearTefPanel(); }
void ShowCancelledTransaction(shell::HubContext& hub, bool amountAsHeld)
{
    TefRoutines::of(hub).ShowCancelledTransaction(amountAsHeld);
}
bool RecuperaTransacaoTEF(shell::HubContext& hub, TefRecovery* recovery)
{
    return TefRoutines::of(hub).RecuperaTransacaoTEF(recovery);
}
bool CardsPending(shell::HubContext& hub) { return !TefRoutines::of(hub).pendingCards().isEmpty(); }
void RemoveDialLeftovers(shell::HubContext& hub)
{
    // Removed before the check below, so the marker goes even when a card is still kept.
    QFile::remove(TefRoutines::of(hub).markerPath());
    if (CardsPending(hub))
        return;
    for (const char* f : {"\\tef_dial\\resp\\intpos.999", "\\tef_dial\\resp\\Ativo.001", "\\tef_dial\\resp\\intpos.001"})
        QFile::remove(os::mapWindowsPath(QString::fromLatin1(f)));
    // A request file that confirms or undoes a card ("000-000 = CNF" or NCN).
    const QString request = os::mapWindowsPath(QStringLiteral("\\tef_dial\\req\\intpos.001"));
    const QStringList lines = os::readLines(request);
    // The value starts at character 10: "000-000" takes seven and " = " three, so "000-000 = CNF"
    // gives "CNF". An empty list gives an empty kind, and the removal below is then attempted.
    const QString kind = lines.value(0).mid(10).trimmed();
    if (!(lines.value(0).startsWith(QLatin1String("000-000")) && (kind == QLatin1String("CNF") || kind == QLatin1String("NCN"))))
        QFile::remove(request);
}
bool RecordCardsSale(shell::HubContext& hub, const QString& sale) { return TefRoutines::of(hub).recordCardsSale(sale); }
bool KeptCardsPaid(shell::HubContext& hub)
{
    TefRoutines& routines = TefRoutines::of(hub);
    QList<internal::PendingCard> cards = routines.pendingCards();
    // Settling confirms the cards marked as printed and undoes the rest, so the mark turns each
    // into one to confirm. The list is a copy: nothing changes until it is saved.
    for (internal::PendingCard& c : cards)
        c.printed = true;
    return cards.isEmpty() || routines.savePendingCards(cards);
}
QString PendingCardsPath(shell::HubContext& hub) { return TefRoutines::of(hub).pendingCardsPath(); }
bool SettleLeftCards(shell::HubContext& hub)
{
    TefRoutines& routines = TefRoutines::of(hub);
    // With no kept card the managers are not consulted at all. Undone cards are shown to the
    // cashier but not reported to the caller, hence the null recovery.
    return routines.pendingCards().isEmpty() || routines.settlePendingCards(nullptr, true);
}
void RunVisanetAdminTransaction(shell::HubContext& hub)
{
    // Refused silently: the caller gets no message or result.
    if (!CardsCharging::active())
        TefRoutines::of(hub).RunVisanetAdminTransaction();
}
void RunHipercardAdminTransaction(shell::HubContext& hub)
{
    if (!CardsCharging::active())
        TefRoutines::of(hub).RunHipercardAdminTransaction();
}
void RunTecbanAdminTransaction(shell::HubContext& hub)
{
    if (!CardsCharging::active())
        TefRoutines::of(hub).RunTecbanAdminTransaction();
}
void ReimprimeBanese(shell::HubContext& hub, bool fromButton) { TefRoutines::of(hub).ReimprimeBanese(fromButton); }
bool CancelaBanese(shell::HubContext& hub, const QString& nsu) { return TefRoutines::of(hub).CancelaBanese(nsu); }
void FechamentoBanese(shell::HubContext& hub) { TefRoutines::of(hub).FechamentoBanese(); }
QWidget* PnVendaCartao(shell::HubContext& hub) { return &TefRoutines::of(hub).panel(); }

} // namespace tef
