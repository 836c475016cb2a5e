#pragma once
// The cashier's panel of fiscal-printer operations on the fiscal front: the
// last and the open coupon's cancellation, the X and Z readings, the till
// report, the drawer, the fiscal day, the fiscal memory, the document
// authentication and the TEF administration, on keys F3 to F12.
#include "fiscal/fiscal_api.h"
#include <QFrame>
#include <QPointer>

class QLabel;
class QPushButton;
namespace db {
class WriteTransaction;
}

namespace fiscal::internal {

class PnCupom : public QFrame {
    Q_OBJECT
public:
    PnCupom(shell::HubContext& hub, QWidget* front);

    // The panel on the run's fiscal front, made at the first call.
    static PnCupom* of(shell::HubContext& hub);

    void EditarFuncoesFiscais();
    // F3 to F12: the key's operation when its button is enabled. True when
    // the key is one of the panel's.
    bool KeyDown(int key);
    void SaidaCupomClick();

    void CancelaFiscalClick();
    // The last coupon's cancellation once asked and released (see
    // fiscal::CancelaUltimoCupom).
    bool cancelLastCoupon(const QString& number, bool removeSale, bool* cancelledOnPrinter = nullptr);
    // The database part alone, for a coupon the printer cancelled already
    // (see fiscal::RemoveSaleOfCancelledCoupon).
    bool removeSaleOfCancelledCoupon(const QString& number);
    // Cancels the open coupon (F4) or the last one (F3) on the printer, by
    // model. True only when the printer cancelled; a refusal has shown its
    // message (or aborted quietly, as some drivers do).
    bool cancelOnPrinter(bool openCoupon);
    // The open coupon's: a refusal told in one message, the printer's answer
    // in it, the sale kept on the screen and what to do.
    bool cancelOpenCoupon();
    void CancelaCupomAbertoClick();
    void BotaoLeituraXClick();
    void LeituraZClick();
    void SangriaImpClick();
    void AbrirGavetaClick();
    void AbrirDiaFiscalClick();
    void ImprimeMemoriaFiscalClick();
    void AutenticaDocumentoClick();
    void AdminCancTEFClick();
    // A function run for the rental counter's own panel.
    void runForRental(FiscalFunction function);

    QPushButton* CancelaFiscal;
    QPushButton* CancelaCupomAberto;
    QPushButton* BotaoLeituraX;
    QPushButton* LeituraZ;
    QPushButton* SangriaImp;
    QPushButton* AbrirGaveta;
    QPushButton* AbrirDiaFiscal;
    QPushButton* ImprimeMemoriaFiscal;
    QPushButton* AutenticaDocumento;
    QPushButton* AdminCancTEF;
    QLabel* ImCupom;
    QPushButton* SaidaCupom;

    // Fuellings still waiting for their sale: the report printed and the
    // reduction refused with a message.
    static bool pendingFuelling(shell::HubContext& hub);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString model() const;
    QString module() const;
    QString nick(const QString& text) const;
    QByteArray nickname() const;
    void alert(const QString& text, const QString& caption = QStringLiteral("Atenção")) const;
    bool authorize(const QString& caption, const QString& key, const QString& detail) const;
    bool openPort(const QString& operation, const QString& failure);
    FiscalDriver* driver() const;
    bool counterModule() const;
    bool pafMode() const;
    // Whether the printer's last coupon may be the counter's sale `number`:
    // false (told and recorded) when another sale of the company and till
    // was stored on a later coupon the printer issued, or the rows cannot
    // be read to tell. A sale without a coupon number, or a printer whose
    // number says nothing later, is taken as the printer's last.
    bool lastCouponMayBeSale(const QString& number);
    // The database part of the last coupon's cancellation at the counter.
    // A sale no longer there is taken as removed when `goneIsDone`.
    void cancelCounterSale(const QString& number, bool goneIsDone = false);
    void cancelRestaurantSale(const QString& number);
    // Commits the cancellation's writes; when they failed, rolls them back,
    // audits and tells the cashier that only the coupon was cancelled.
    void commitCancellation(db::WriteTransaction& transaction, bool ok, const QString& number);
    [[noreturn]] void cancellationFailed(const QString& number);
    // The reduction on the printer, by model: true when it was made, with
    // `capture` saying whether the record-60 capture follows. A refusal has
    // told the cashier that no reduction was made, with what the driver and
    // the printer said (or aborted quietly, as some models do).
    bool reduceOnPrinter(bool& capture);
    // Whether a coupon may stand open on the printer: its status, or where
    // the model's does not say, the marker of an open coupon.
    bool couponMayBeOpen() const;
    // The notices a driver showed while they were held, in one text for the
    // panel's message: " (a; b)" without the nickname, the exclamations and
    // the panel's own notice `own`; empty when nothing was said.
    QString printerSaid(const QStringList& answers, const QString& own = {}) const;
    void uranoReturn(int code) const;
    // The model has no such function: the cashier is told so.
    void notOnThisModel(const QString& function) const;

    shell::HubContext& hub_;
    QPointer<QWidget> front_;
    // Shown as the fiscal functions (not only used by a counter's routine):
    // the function keys are the panel's.
    bool functionsShown_ = false;
    // Running for the rental counter's panel (its texts and rules).
    bool rental_ = false;
};

} // namespace fiscal::internal
