/*
 * Reaches the printer through the AFRAC function table and offers it to the program in two layers.
 * The capitalised methods take plain values. The inline overrides further down answer
 * BasicDriver's virtual calls by unpacking their arguments, turning text into numbers where a
 * method wants one, and forwarding. Both layers share the FiscalState, which supplies the
 * configured port name.
 */
#pragma once
#include <array>
// The driver of the Elgin IF printer ("Elgin ECF IF 500 1E", serving
// "Mecaf" too) over its maker's library.
#include "fiscal/basicdriver.h"
#include "platform/devices/ecf/ecfafrac.h"

namespace fiscal::internal {

class TElginImp : public BasicDriver {
public:
    TElginImp(shell::HubContext& hub, FiscalState& state, FiscalFront& front,
              const ecf::EcfAfrac& library = ecf::ecfAfrac());

    bool OpenPort(const QString& port);
    void ClosePort();
    bool OpenCoupon();
    bool SellItem(const QString& code, const QString& manufacturerCode, const QString& description,
                  const QString& forcedRegister, const QString& taxCode, const QString& unit, double quantity,
                  double unitPrice, double discountPerUnit, double surchargePerUnit);
    bool CancelItem(int number);
    bool CancelItemByNumber(int number) { return CancelItem(number); }
    bool ApplyCouponDiscount(const QString& kind, double value);
    bool CloseDiscountSurcharge();
    bool RegisterPayment(const QString& index, const QString& name, double value);
    // `amounts`: the four forms' amounts given by the caller, in place of the
    // counter's payment block.
    void CloseCoupon(const QString& customer, const QString& seller, const QStringList& forms, double discountValue,
                     double surchargeValue, QWidget* focus, const std::array<double, 4>* amounts = nullptr);
    void FinishCoupon();
    bool CancelCoupon();
    QString ReadCouponNumber(QString& number);
    bool ReadPrinterInformation(const QString& item, QString& answer, const QString& label);
    QString ReadSerialNumber(QString& serial);
    QString ReadDateTime(QString& moment);
    bool PrintXReading();
    bool PrintZReduction(const QString& date);
    bool RegisterCashSupply(const QString& value, const QString& description);
    void OpenDrawer();
    bool PrintFiscalMemoryByDate(const QString& first, const QString& last);
    bool PrintFiscalMemoryByReduction(int first, int last);
    bool SaveFiscalMemoryByDate(const QString& first, const QString& last, const QString& file);
    bool SaveFiscalMemoryByReduction(int first, int last, const QString& file);
    bool CheckAfracResult(int code, bool report);

    // ------------------------------------------------ roles
    QString className() const override { return QStringLiteral("TElginImp"); }
    // The role carries no port, so the configured name in the shared state is used.
    bool openPort() override { return OpenPort(state_.PortaFiscalNome); }
    void closePort() override { ClosePort(); }
    QString readSerial() override
    {
        // The out-parameter has to exist but is dropped: what the caller gets is the method's own
        // return value, not s.
        QString s;
        return ReadSerialNumber(s);
    }
    void readDateTime() override;
    // The three customer arguments stay unnamed because OpenCoupon takes none, so they have no
    // effect with this driver.
    bool openCoupon(const QString&, const QString&, const QString&) override { return OpenCoupon(); }
    bool sellItem(const SaleItem& i) override
    {
        return SellItem(i.code, i.manufacturerCode, i.description, i.forcedRegister, i.taxCode, i.unit, i.quantity,
                        i.unitPrice, i.discountPerUnit, i.surchargePerUnit);
    }
    // toInt gives 0 for text that is no whole number, so "12" cancels item 12 while an empty text
    // asks for item 0.
    bool cancelItem(const QString& number) override { return CancelItem(number.toInt()); }
    // Paid by the forms' slots of the counter, or (no form given) by the
    // stored document's ledger rows.
    void closeCoupon(const CouponClose& c) override;
    bool cancelCoupon() override { return CancelCoupon(); }
    void readCouponNumber() override
    {
        QString n;
        ReadCouponNumber(n);
    }
    bool xReading() override { return PrintXReading(); }
    bool zReduction() override;
    bool supplyCash(const QString& value, const QString& form) override { return RegisterCashSupply(value, form); }
    int openDrawer() override
    {
        // OpenDrawer returns nothing, so the 1 is a constant and says nothing about the drawer.
        OpenDrawer();
        return 1;
    }
    bool fiscalMemoryByReduction(const QString& f, const QString& l) override
    {
        // Reduction numbers travel as text in the role and as integers here; "0015" becomes 15,
        // and text that is no number becomes 0.
        return PrintFiscalMemoryByReduction(f.toInt(), l.toInt());
    }
    bool fiscalMemoryByDate(const QString& f, const QString& l) override { return PrintFiscalMemoryByDate(f, l); }

private:
    // Short form for calls whose result code is judged with the report argument switched on.
    bool check(int code) { return CheckAfracResult(code, true); }

    // Held by reference and not owned, so the table passed to the constructor must outlive the
    // driver.
    const ecf::EcfAfrac& lib_;
};

} // namespace fiscal::internal
