/*
 * Presents the thermal printer to the program in two layers. The capitalised methods mirror the
 * library's operations and report through the three check methods, while the overrides fit
 * BasicDriver's virtual calls to them by supplying fixed or empty arguments, taking missing values
 * from the shared state and turning bool or void into the int some roles return. The payment list
 * and the closing text are free functions, so that another thermal driver can use them without an
 * object of this class.
 */
#pragma once
// The driver of the Elgin thermal printer ("Elgin FIT") over its maker's
// library, and the messages of the extended return codes that it shares
// with the Urano thermal driver.
#include "fiscal/basicdriver.h"
#include "platform/devices/ecf/elgindll.h"

namespace db {
class Query;
}

namespace fiscal::internal {

// The payments of a close from the document's ledger rows: the code of each
// row's payment form (its own text when formapag has none), and its amount
// raised by the form's administration fee; rows without a positive
// valorprevisto are skipped.
struct LedgerPayment {
    // Holds the text sent to the printer as the form, which is not necessarily a numeric code.
    QString code;
    double amount = 0;
};
std::vector<LedgerPayment> ledgerPayments(shell::HubContext& hub, const std::vector<LedgerPaid>& rows);

// Keeps no coupon data of its own; everything that must survive between calls sits in the base
// class or the shared state.
class TElginTermicaImp : public BasicDriver {
public:
    // The library table is a parameter with a default, so a different table can be put in without
    // touching the methods.
    TElginTermicaImp(shell::HubContext& hub, FiscalState& state, FiscalFront& front,
                     const ecf::ElginDll& library = ecf::elginDll());

    bool OpenPort();
    bool ClosePort();
    bool OpenCoupon(const QString& document, const QString& name, const QString& address);
    // The fourth parameter is ignored by the body. It must keep its place all the same, since the
    // call in sellItem passes arguments by position and several neighbours are strings too.
    bool SellItem(const QString& code, const QString& manufacturerCode, const QString& description,
                  const QString& unusedTaxCode, const QString& forcedRegister, const QString& taxCode,
                  const QString& unit, double quantity, double unitPrice, double discountPerUnit,
                  double surchargePerUnit);
    bool CancelItem(const QString& number);
    // Neither customer nor grid is used by the body. ledgerRows is borrowed for the length of the
    // call, and null means there are no rows to pay from.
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
    bool PrintZReduction(const QString& date, const QString& time);
    bool OpenFiscalDay(const QString& value, const QString& form);
    bool WithdrawCash(const QString& value);
    bool SupplyCash(const QString& value, const QString& form);
    bool OpenDrawer();
    bool AuthenticateDocument();
    bool OpenLinkedVoucher(const QString& form, const QString& value, const QString& coupon,
                           const QString& document = {}, const QString& name = {}, const QString& address = {});
    bool PrintLinkedVoucherText(const QString& text);
    bool CloseLinkedVoucher();
    bool OpenManagementReport(const QString& index);
    void CloseManagementReport();
    void NameManagementReport(const QString& index, const QString& name);
    bool ReadFiscalMemoryByDate(const QString& first, const QString& last, const QString& output);
    bool ReadFiscalMemoryByReduction(const QString& first, const QString& last, const QString& output);
    void PrintType60AnalyticReport();
    void PrintType60MasterReport();
    void PrintDailySummary();
    QString ReadTaxRates(QString& rates);
    bool IsPrinterOn();
    // Which of the three checks applies depends on the library function called, not on the
    // caller's taste: this one and CheckReturnBox want 1, CheckExtendedReturn wants a code without
    // a message.
    bool CheckReturn(int code);
    bool CheckReturnBox(int code);
    bool CheckExtendedReturn(int code);

    // ------------------------------------------------ roles
    QString className() const override { return QStringLiteral("TElginTermicaImp"); }
    DriverCapabilities capabilities() const override;
    bool openPort() override { return OpenPort(); }
    // The role returns nothing, so the result is dropped; the user has already seen a message if
    // the port didn't close.
    void closePort() override { ClosePort(); }
    void readDateTime() override;
    QString readSerial() override
    {
        QString s;
        ReadSerialNumber(s);
        return s;
    }
    bool storeSerial() override { return StoreSerialNumber(); }
    bool openCoupon(const QString& d, const QString& n, const QString& a) override { return OpenCoupon(d, n, a); }
    bool sellItem(const SaleItem& i) override
    {
        // The tax code is passed twice: first into the ignored parameter, then, after the forced
        // register, into the one that selects the register.
        return SellItem(i.code, i.manufacturerCode, i.description, i.taxCode, i.forcedRegister, i.taxCode, i.unit,
                        i.quantity, i.unitPrice, i.discountPerUnit, i.surchargePerUnit);
    }
    bool cancelItem(const QString& number) override { return CancelItem(number); }
    void closeCoupon(const CouponClose& given) override
    {
        // Works on the result of netted(), not on the values given, so the discount and surcharge
        // below must be read from c. The local copy also keeps its texts alive during the call.
        const CouponClose c = given.netted();
        // The exchange form is not part of the close request and comes from the shared state.
        CloseCoupon(c.customer, c.seller, c.forms, c.saleNumber, c.discountValue, c.surchargeValue, c.saleGrid,
                    state_.FormaPagamentoTroca, c.ledgerRows);
    }
    bool cancelCoupon() override { return CancelCoupon(); }
    void readCouponNumber() override { ReadCouponNumber(); }
    bool xReading() override { return PrintXReading(); }
    // The role knows no date or time, so both go to the printer as empty texts.
    bool zReduction() override { return PrintZReduction({}, {}); }
    bool openFiscalDay() override { return OpenFiscalDay({}, {}); }
    bool withdrawCash(const QString& value) override { return WithdrawCash(value); }
    bool supplyCash(const QString& value, const QString& form) override { return SupplyCash(value, form); }
    // Here the result is real: 1 when the library reported success, 0 otherwise.
    int openDrawer() override { return OpenDrawer() ? 1 : 0; }
    bool authenticateDocument() override { return AuthenticateDocument(); }
    bool openLinkedVoucher(const QString& f, const QString& v, const QString& c) override
    {
        // The customer's document, name and address fall back to their empty defaults.
        return OpenLinkedVoucher(f, v, c);
    }
    int printLinkedVoucherLine(const QString& text) override { return PrintLinkedVoucherText(text) ? 1 : 0; }
    int closeLinkedVoucher() override { return CloseLinkedVoucher() ? 1 : 0; }
    // The role can't choose a report, so index "01" is used each time.
    void openManagementReport() override { OpenManagementReport(QStringLiteral("01")); }
    int printManagementReportLine(const QString& text) override { return PrintLinkedVoucherText(text) ? 1 : 0; }
    int closeManagementReport() override
    {
        CloseManagementReport();
        // CloseManagementReport returns nothing, so 1 is constant and a refusal shows only as a
        // message; the three report roles further down work alike.
        return 1;
    }
    bool fiscalMemoryByReduction(const QString& f, const QString& l) override
    {
        // "i" is the output argument here and in the reading by date; first and last are forwarded
        // as text without conversion.
        return ReadFiscalMemoryByReduction(f, l, QStringLiteral("i"));
    }
    bool fiscalMemoryByDate(const QString& f, const QString& l) override
    {
        return ReadFiscalMemoryByDate(f, l, QStringLiteral("i"));
    }
    int type60AnalyticReport() override
    {
        PrintType60AnalyticReport();
        return 1;
    }
    int type60MasterReport() override
    {
        PrintType60MasterReport();
        return 1;
    }
    int dailySummary() override
    {
        PrintDailySummary();
        return 1;
    }
    QString taxRates() override
    {
        // Serves as the out-parameter; ReadTaxRates returns the same text, so nothing is lost when
        // r goes away.
        QString r;
        return ReadTaxRates(r);
    }
    bool isPrinterOn() override { return IsPrinterOn(); }
    // Uses the table check, so true means only that the code has no message.
    bool decodeReturn(int code) override { return CheckExtendedReturn(code); }

private:
    // Date first, time second; ReadDate and ReadTime rely on that order.
    std::pair<QString, QString> clockAnswer();

    // Not owned: the table must live at least as long as the driver.
    const ecf::ElginDll& lib_;
};

// The closing text of the thermal printers: the four configured lines,
// then the seller and the sale number, the product's line and the version.
QString thermalClosingText(const FiscalState& state, const QString& seller, const QString& saleNumber,
                           const QString& version);

} // namespace fiscal::internal
