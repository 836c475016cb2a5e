#pragma once
// The cashier's panel of fiscal functions and what it asks of the counter.
#include <QString>

class QWidget;

namespace shell {
class HubContext;
}

namespace fiscal {

// ------------------------------------------------------------ the fiscal functions panel
// The cashier's panel "Rotinas Genéricas Fiscais" (PnCupom, keys F3 to F12) on
// the fiscal front. EditarFuncoesFiscais prepares it by the configured model,
// the module and the user's rights; the caller then shows the front.
void EditarFuncoesFiscais(shell::HubContext& hub);
// The panel's cancellation of the last coupon without its questions and
// release: the printer's last coupon cancelled and, at the counters, the sale
// `numero` behind it removed in one transaction (`removeSale` false: a sale
// never written, only the workstation's last sale is forgotten), the audit
// rows written, the open-coupon marker deleted and the counter cleared. True
// when the printer cancelled the coupon. A refusal of the printer shows its
// message and answers false with every row, the marker and the last sale as
// they were; a refusal of the database after the printer cancelled shows its
// message and ends by the quiet abort; `cancelledOnPrinter`, when given,
// tells then that the printer did cancel.
bool CancelaUltimoCupom(shell::HubContext& hub, const QString& numero, bool removeSale = true,
                        bool* cancelledOnPrinter = nullptr);
// The counter's sale behind a coupon the printer cancelled already, removed
// as CancelaUltimoCupom removes it, the printer not asked again: true when
// the sale is gone (removed now, or not in the database any more); a refusal
// of the database shows its message and answers false.
bool RemoveSaleOfCancelledCoupon(shell::HubContext& hub, const QString& numero);
// The questions before it, at the panel and at the counters' own keys:
// refused (told, false) when the last coupon is gone already (`number`
// empty) or the sale in progress holds items (only the open coupon then);
// the cashier asked whether the last sale is to go (true on "SIM").
bool lastCouponCancellable(shell::HubContext& hub, const QString& number, bool itemsPending);
bool lastSaleToGo(shell::HubContext& hub);
// The printer's own cancellation, as the panel runs it: the coupon open on
// the printer (`openCoupon`) or the last one, by the configured model. True
// only when the printer cancelled; a refusal has shown its message (or ended
// by the quiet abort, as some drivers do): for the open coupon one message,
// with the printer's answer, saying that the sale stays on the counter's
// screen and what to do. The counters' open-coupon cancellations call it and
// then delete their marker.
bool CancelaCupomNaImpressora(shell::HubContext& hub, bool openCoupon);

// The printer's own functions as the rental counter's panel runs them: its
// questions and texts, no release of its own but the reduction's (its
// buttons follow the user's rights), an audit row of the X reading that says
// when nothing printed, and a word to the cashier where the model has no
// such function. The fiscal-memory reading opens the fiscal menu's.
enum class FiscalFunction { XReading, ZReduction, Drawer, FiscalDay, FiscalMemory, Authentication };
void RunCounterFiscalFunction(shell::HubContext& hub, FiscalFunction function);

// What the panel asks of the counter. The counter registers its port when
// it opens and withdraws it when it closes; with no port registered the
// panel skips the counter's operations (no sale has items) and gives its own
// answers to the last three.
class CounterPort {
public:
    virtual ~CounterPort() = default;
    virtual bool saleHasItems() = 0;                   // the sale in progress has items
    virtual void LimparDados() = 0;                    // empties the sale in progress
    virtual void SangriaTelaClick(QWidget* sender) = 0;
    virtual void VerificaPreVendaPendentes() = 0;
    virtual void AdminCancTEFClick() = 0;
    // The capture after a reduction; false after its error message.
    virtual bool Sintegra60Click() = 0;
    // Removes a cancelled coupon's sale (lines, header, cash-book and ledger
    // rows, the return it carried) inside the caller's transaction.
    virtual bool ExcluirVenda(const QString& table, const QString& company, const QString& number,
                              const QString& placa) = 0;
    // The pending fuellings before a reduction; false: refused with its
    // message.
    virtual bool VerificaBombaPendente() = 0;
    // The release of a refused operation.
    virtual bool authorize(const QString& caption, const QString& key, const QString& detail) = 0;
    // The fiscal-memory reading screen.
    virtual void memoriaFiscal() = 0;
};

// A port with the panel's own answers to the sale's removal and the last
// three: the rows of the sale deleted and its goods given back, the pending
// fuellings of the pump table, the supervisor's release and the fiscal menu.
class PanelDefaults : public CounterPort {
public:
    explicit PanelDefaults(shell::HubContext& hub) : hub_(hub) {}
    bool ExcluirVenda(const QString& table, const QString& company, const QString& number,
                      const QString& placa) override;
    bool VerificaBombaPendente() override;
    bool authorize(const QString& caption, const QString& key, const QString& detail) override;
    void memoriaFiscal() override;

protected:
    shell::HubContext& hub_;
};

// The port the panel asks (null: none). Registering replaces the one there
// is; withdrawing a port that is no longer the registered one does nothing.
void registerCounterPort(CounterPort* port);
void withdrawCounterPort(CounterPort* port);
CounterPort* counterPort();
// Publishes "TGrRotinaFiscal.EditarFuncoesFiscais" (the counters' F12: the panel
// prepared and the front shown, not modal, on top of the other screens).
void registerPanelScreens();

} // namespace fiscal
