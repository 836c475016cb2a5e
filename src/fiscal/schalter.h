#pragma once
// The driver of the Schalter printer ("Schalter 5SFI 1E") over its maker's
// library: the counter's coupon, cash supply and withdrawal, and the serial
// and clock read-outs of the identity check.
#include "fiscal/basicdriver.h"
#include "platform/devices/ecf/dll32phi.h"
#include <vector>

namespace fiscal::internal {

struct LedgerPayment;

class TSchalterImp : public BasicDriver {
public:
    TSchalterImp(shell::HubContext& hub, FiscalState& state, FiscalFront& front,
                 const ecf::Dll32Phi& library = ecf::dll32phi());

    // The code of the last library call (0 = success).
    int RetornoSchalter = 0;

    void Serial(QString& serial);
    // "dd/mm/20yy" followed at once by "hh:mm".
    void DataHora(QString& moment);
    void LeCupomSchalter() {}
    bool AbrirCupom();
    bool ImprimaItem(const QString& code, const QString& manufacturerCode, const QString& description,
                     const QString& forcedRegister, const QString& taxCode, const QString& unit, double quantity,
                     double unitPrice, double discountPerUnit, double surchargePerUnit);
    void CancelaItem(const QString& number, const QString& productCode, QWidget* grid);
    // Paid by the counter's payment block under the forms given, or by the
    // payments given (a stored document's ledger rows).
    void FecharCupom(const QString& customer, const QString& seller, const QStringList& forms, double discountPercent,
                     double discountValue, double surchargeValue, QWidget* grid,
                     const std::vector<LedgerPayment>* ledger = nullptr);
    void SuprimentoCaixa(const QString& purpose, const QString& value, int kind);
    void SangriaCaixa(const QString& purpose, const QString& value, int kind);

    // ------------------------------------------------ roles
    QString className() const override { return QStringLiteral("TSchalterImp"); }
    QString readSerial() override
    {
        QString s;
        Serial(s);
        return s;
    }
    void readDateTime() override;
    bool openCoupon(const QString&, const QString&, const QString&) override { return AbrirCupom(); }
    bool sellItem(const SaleItem& i) override
    {
        return ImprimaItem(i.code, i.manufacturerCode, i.description, i.forcedRegister, i.taxCode, i.unit, i.quantity,
                           i.unitPrice, i.discountPerUnit, i.surchargePerUnit);
    }
    bool cancelItem(const QString& number) override
    {
        CancelaItem(number, {}, nullptr);
        return RetornoSchalter == 0;
    }
    // The open sale (ecfCancVenda), or the last coupon (ecfCancDoc) when
    // none is open; a refusal shows its code.
    bool cancelCoupon() override;
    // A close with no form given of a stored document is paid by its ledger
    // rows.
    void closeCoupon(const CouponClose& given) override;
    bool withdrawCash(const QString& value) override
    {
        SangriaCaixa({}, value, 1);
        return RetornoSchalter == 0;
    }
    bool supplyCash(const QString& value, const QString& form) override
    {
        SuprimentoCaixa(form, value, 0);
        return RetornoSchalter == 0;
    }
    // The fiscal memory of the days from the first to the last ("dd/mm/yyyy"),
    // read into a text file of the program's txt folder.
    bool fiscalMemoryByDate(const QString& first, const QString& last) override;

private:
    void payLine(const QString& name, double amount, int width, QWidget* grid);
    void cashDocument(const QString& purpose, const QString& value, int kind);
    // The amount as the library's digits: 10 significant digits with
    // Decimais decimals, blanks after them up to 10.
    QString amountDigits(double amount) const;

    const ecf::Dll32Phi& lib_;
};

} // namespace fiscal::internal
