#pragma once
// The driver of the Urano 1EFC printer over its maker's library: the
// counter's coupon, cash supply and withdrawal, the cancellations, the
// serial and clock read-outs, and the messages of the library's codes.
#include "fiscal/basicdriver.h"
#include "platform/devices/ecf/dll1efc3.h"
#include <vector>

namespace fiscal::internal {

struct LedgerPayment;

class TUranoImp : public BasicDriver {
public:
    TUranoImp(shell::HubContext& hub, FiscalState& state, FiscalFront& front,
              const ecf::Dll1Efc3& library = ecf::dll1efc3());

    void AbreCupom();
    // The printer's number of the coupon open, or of its last document.
    void LeCupomUrano();
    // Paid by the counter's payment block under the forms given, or by the
    // payments given (a stored document's ledger rows).
    void FecharCupomUrano(const QString& customer, const QString& seller, const QStringList& forms,
                          const QString& saleNumber, double discountValue, const QString& exchangeForm,
                          const std::vector<LedgerPayment>* ledger = nullptr);
    bool Suprimento(const QString& description, const QString& form, const QString& value);
    bool Sangria(const QString& description, const QString& form, const QString& value);
    bool CancelaItemUrano(const QString& number);
    bool cancelaCupomAberto();
    QString Serial(QString& serial);
    QString Data(QString& date);
    QString Hora(QString& time);
    void TrataRetornoECF(int code, QString& text) const;
    bool ImprimaItem(const QString& code, const QString& manufacturerCode, const QString& description,
                     const QString& forcedRegister, const QString& taxCode, const QString& unit, double quantity,
                     double unitPrice, double discountPerUnit, double surchargePerUnit);

    // ------------------------------------------------ roles
    QString className() const override { return QStringLiteral("TUranoImp"); }
    bool openPort() override;
    QString readSerial() override
    {
        QString s;
        return Serial(s);
    }
    void readDateTime() override;
    bool openCoupon(const QString&, const QString&, const QString&) override
    {
        AbreCupom();
        return true;
    }
    bool sellItem(const SaleItem& i) override
    {
        return ImprimaItem(i.code, i.manufacturerCode, i.description, i.forcedRegister, i.taxCode, i.unit, i.quantity,
                           i.unitPrice, i.discountPerUnit, i.surchargePerUnit);
    }
    bool cancelItem(const QString& number) override { return CancelaItemUrano(number); }
    void readCouponNumber() override { LeCupomUrano(); }
    // A close with no form given of a stored document is paid by its ledger
    // rows.
    void closeCoupon(const CouponClose& c) override;
    bool cancelCoupon() override { return cancelaCupomAberto(); }
    bool withdrawCash(const QString& value) override { return Sangria({}, {}, value); }
    bool supplyCash(const QString& value, const QString& form) override { return Suprimento({}, form, value); }
    bool decodeReturn(int code) override { return code == 33; }

private:
    // The amount's digits, blanks after them up to the width.
    QString amountField(double amount, int decimals, int width) const;
    QString paymentCode(const QString& form) const;
    // The message of a code (caption "Atenção"), red or plain.
    void show(int code, bool red = false) const;
    bool cashDocument(const QString& index, const QString& description, const QString& value, int payDecimals);

    const ecf::Dll1Efc3& lib_;
    // The answers of the date and time reads and of the serial read.
    QByteArray clockAnswer_, serialAnswer_;
};

} // namespace fiscal::internal
