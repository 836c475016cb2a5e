/*
 * Declares a printer driver in two layers. Methods with a capital first letter do the printer
 * work, and the lower-case overrides let BasicDriver's callers reach them. On the way the
 * overrides unpack sale and closing records, turn cash amounts into bare digits and turn some bool
 * results into 1 or 0. Two flags tell whether a linked voucher or a management report is open, and
 * both documents print their lines through the same method.
 */
#pragma once
// The driver of the Epson thermal printer ("Epson TM-T81FII") over its
// maker's library, with the fiscal-day data the counter asks before it
// opens in cashier mode.
#include "fiscal/basicdriver.h"
#include "platform/devices/ecf/interfaceepson.h"

namespace db {
class Query;
}

namespace fiscal::internal {

class TEpsonTermicaImp : public BasicDriver {
public:
    // The library defaults to the one ecf::interfaceEpson() returns, and another can be passed
    // instead. The driver keeps a reference, not a copy, so what is passed must outlive it.
    TEpsonTermicaImp(shell::HubContext& hub, FiscalState& state, FiscalFront& front,
                     const ecf::InterfaceEpson& library = ecf::interfaceEpson());

    bool OpenPort(const QString& port = {});
    void ClosePort();
    bool OpenCoupon(const QString& document, const QString& name, const QString& address);
    bool SellItem(const QString& code, const QString& manufacturerCode, const QString& description,
                  const QString& unusedTaxCode, const QString& forcedRegister, const QString& taxCode,
                  const QString& unit, double quantity, double unitPrice, double discountPerUnit,
                  double surchargePerUnit);
    bool ApplyItemDiscount(const QString& digits);
    bool CancelItem(const QString& number);
    void CloseCoupon(const QString& customer, const QString& seller, const QStringList& forms,
                     const QString& saleNumber, double discountValue, double surchargeValue, QWidget* grid,
                     const QString& exchangeForm, const std::vector<LedgerPaid>* ledgerRows = nullptr);
    bool CancelCoupon();
    void ReadCouponNumber();
    void ReadDate(QString& date);
    void ReadTime(QString& time);
    void ReadSerialNumber(QString& serial);
    bool StoreSerialNumber();
    bool PrintXReading();
    bool PrintZReduction();
    bool CheckFiscalDayStatus();
    bool OpenFiscalDay();
    bool IsZReductionPending();
    // Expects digits without a separator, the last two being cents: 12,50 goes in as 1250. The
    // withdrawCash override converts through digitsOf first; a direct caller must do so itself.
    bool WithdrawCash(const QString& digits);
    bool SupplyCash(const QString& digits);
    bool OpenDrawer();
    bool AuthenticateDocument();
    bool OpenLinkedVoucher(const QString& form, const QString& value);
    bool PrintNonFiscalLine(const QString& text);
    bool CloseLinkedVoucher();
    bool OpenManagementReport(const QString& code);
    bool CloseManagementReport(int cut);
    bool IsLinkedVoucherOpen() const { return VinculadoAberto; }
    bool IsManagementReportOpen() const { return GerencialAberto; }
    // The kind says how first and last are read: 1 for a range of reductions, 0 for a range of
    // dates, as the two overrides below pass it.
    bool ReadFiscalMemory(const QString& first, const QString& last, int kind, const QString& unused = {});
    QString ReadTaxRates(QString& rates);
    bool CheckPrinterState(const QString& operation = {});

    // ------------------------------------------------ roles
    QString className() const override { return QStringLiteral("TEpsonTermicaImp"); }
    DriverCapabilities capabilities() const override;
    bool openPort() override { return OpenPort(); }
    void closePort() override { ClosePort(); }
    void formClose() override { ClosePort(); }
    void readDateTime() override;
    // ReadSerialNumber returns nothing to tell success from failure; if it leaves the string
    // alone, the caller gets an empty serial.
    QString readSerial() override
    {
        QString s;
        ReadSerialNumber(s);
        return s.trimmed();
    }
    bool storeSerial() override { return StoreSerialNumber(); }
    bool openCoupon(const QString& d, const QString& n, const QString& a) override { return OpenCoupon(d, n, a); }
    // The tax code is passed twice: SellItem has a slot before the forced register that it calls
    // unused, and the real one after. These neighbours are all strings, so a swapped pair would
    // still compile.
    bool sellItem(const SaleItem& i) override
    {
        return SellItem(i.code, i.manufacturerCode, i.description, i.taxCode, i.forcedRegister, i.taxCode, i.unit,
                        i.quantity, i.unitPrice, i.discountPerUnit, i.surchargePerUnit);
    }
    bool cancelItem(const QString& number) override { return CancelItem(number); }
    void closeCoupon(const CouponClose& given) override
    {
        // The amounts come from the netted copy, not from the record given. The copy lives until
        // CloseCoupon returns, so the references to its strings and list stay valid during the
        // call.
        const CouponClose c = given.netted();
        CloseCoupon(c.customer, c.seller, c.forms, c.saleNumber, c.discountValue, c.surchargeValue, c.saleGrid,
                    c.exchangeForm, c.ledgerRows);
    }
    bool cancelCoupon() override { return CancelCoupon(); }
    void readCouponNumber() override { ReadCouponNumber(); }
    bool xReading() override { return PrintXReading(); }
    bool zReduction() override { return PrintZReduction(); }
    bool openFiscalDay() override { return OpenFiscalDay(); }
    bool withdrawCash(const QString& value) override { return WithdrawCash(digitsOf(value)); }
    bool supplyCash(const QString& value, const QString&) override { return SupplyCash(digitsOf(value)); }
    int openDrawer() override { return OpenDrawer() ? 1 : 0; }
    bool authenticateDocument() override { return AuthenticateDocument(); }
    bool openLinkedVoucher(const QString& f, const QString& v, const QString&) override { return OpenLinkedVoucher(f, v); }
    int printLinkedVoucherLine(const QString& text) override { return PrintNonFiscalLine(text) ? 1 : 0; }
    int closeLinkedVoucher() override { return CloseLinkedVoucher() ? 1 : 0; }
    // The report code is fixed at 01, and since this role returns nothing, the result of
    // OpenManagementReport is lost here.
    void openManagementReport() override { OpenManagementReport(QStringLiteral("01")); }
    int printManagementReportLine(const QString& text) override { return PrintNonFiscalLine(text) ? 1 : 0; }
    int closeManagementReport() override { return CloseManagementReport(0) ? 1 : 0; }
    bool fiscalMemoryByReduction(const QString& f, const QString& l) override { return ReadFiscalMemory(f, l, 1); }
    bool fiscalMemoryByDate(const QString& f, const QString& l) override { return ReadFiscalMemory(f, l, 0); }
    QString taxRates() override
    {
        // The role hands on the returned text; r is there because ReadTaxRates needs a string to
        // write to, and is discarded.
        QString r;
        return ReadTaxRates(r);
    }
    bool extendedStatusOk() override { return CheckPrinterState(); }

    // The digits of an amount written with two decimals ("12,50" → "1250").
    static QString digitsOf(const QString& amountText);

private:
    // The fiscal-day data (70 characters), the clock (15).
    QString fiscalDay();
    QString clockAnswer();

    const ecf::InterfaceEpson& lib_;
};

} // namespace fiscal::internal
