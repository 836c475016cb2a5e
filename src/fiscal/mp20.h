#pragma once
// The MP20-FI's own command routines: each builds one command text for the
// printer, sends it through the Mp20fi32 library and reads the answer. The
// driver's roles forward to them, so the counters and the front call this
// model like any other.
#include "fiscal/basicdriver.h"
#include "platform/devices/ecf/mp20fi32.h"

namespace db {
class Query;
}

namespace fiscal::internal {

class TMp20Imp : public BasicDriver {
public:
    TMp20Imp(shell::HubContext& hub, FiscalState& state, FiscalFront& front,
             const ecf::Mp20fi32& library = ecf::mp20fi32());

    QString className() const override { return QStringLiteral("TMp20Imp"); }
    DriverCapabilities capabilities() const override;

    // ---- the routine set
    bool Mp20OpenPort(const QString& port);
    int Mp20ClosePort();
    // Sends a prepared command text; false after the communication message
    // (the answer 1). The printer's answer stays in lastCode().
    bool Mp20SendCommand(const QString& text);
    void Mp20ReadStatusVariables();
    bool Mp20OpenCoupon();
    void Mp20ReadCouponNumber();
    bool Mp20SellItem(const QString& code, const QString& manufacturerCode, const QString& description,
                      const QString& productRegister, const QString& taxCode, double quantity, double unitPrice,
                      double discountPerUnit, double surchargePerUnit);
    bool Mp20CancelItem(const QString& item);
    bool Mp20CancelCoupon();
    bool Mp20CancelCouponChecked();
    // The closing: discount, payments (by the four form texts, or from the
    // ledger rows when none is given), the message. A failure shows its
    // message and aborts the caller quietly.
    void Mp20CloseCoupon(const QString& customer, const QString& seller, QWidget* saleGrid, double discount,
                         double surcharge, const QString& extra, const QStringList& forms,
                         const std::vector<LedgerPaid>* ledgerRows = nullptr);
    bool Mp20PrintXReading();
    bool Mp20PrintZReduction();
    bool Mp20PrintFiscalMemoryByReduction(const QString& first, const QString& last, bool toFile);
    bool Mp20PrintFiscalMemoryByDate(const QString& first, const QString& last, bool toFile);
    bool Mp20OpenLinkedVoucher(const QString& form);
    int Mp20PrintLinkedVoucherLine(const QString& text);
    int Mp20CloseLinkedVoucher();
    void Mp20PrintReportLine(const QString& text);
    void Mp20WithdrawCash(const QString& value, const QString& form);
    bool Mp20OpenDrawer();
    bool Mp20AuthenticateDocument();
    QString Mp20ReadFiscalIdentification();

    // The texts as sent (for the closing message and the fields).
    static QString quantityField(double quantity);
    QString amountField(double amount, int integerDigits) const;
    // The text of command 34 after "|34|", without the line end.
    QString closingMessage(const QString& customer, const QString& seller, const QString& extra) const;
    int lastCode() const { return lastCode_; }
    // The vehicle plate of the sale, printed on the closing and cleared by it.
    QString plate;

    // ---- driver roles
    bool openPort() override { return Mp20OpenPort(state_.PortaFiscalNome); }
    void closePort() override { Mp20ClosePort(); }
    void formClose() override { Mp20ClosePort(); }
    QString readSerial() override { return Mp20ReadFiscalIdentification(); }
    bool storeSerial() override { return storeSerialNumber(Mp20ReadFiscalIdentification()); }
    bool openCoupon(const QString&, const QString&, const QString&) override { return Mp20OpenCoupon(); }
    bool sellItem(const SaleItem& item) override;
    bool cancelItem(const QString& number) override { return Mp20CancelItem(number); }
    void closeCoupon(const CouponClose& close) override;
    bool cancelCoupon() override { return Mp20CancelCouponChecked(); }
    void readCouponNumber() override { Mp20ReadCouponNumber(); }
    bool xReading() override { return Mp20PrintXReading(); }
    bool zReduction() override { return Mp20PrintZReduction(); }
    bool withdrawCash(const QString& value) override;
    bool withdrawCashOf(const QString& value, const QString& form) override;
    // The supply in the form (command 25 "SU"); false only when the send
    // failed, after the communication message.
    bool supplyCash(const QString& value, const QString& form) override;
    int openDrawer() override { return Mp20OpenDrawer() ? 1 : 0; }
    bool authenticateDocument() override { return Mp20AuthenticateDocument(); }
    bool openLinkedVoucher(const QString& form, const QString&, const QString&) override
    {
        return Mp20OpenLinkedVoucher(form);
    }
    // The roles answer 1 when the printer took the line (the routines give
    // the library's 0), else the negated answer.
    int printLinkedVoucherLine(const QString& text) override { return roleAnswer(Mp20PrintLinkedVoucherLine(text)); }
    int closeLinkedVoucher() override { return roleAnswer(Mp20CloseLinkedVoucher()); }
    int printManagementReportLine(const QString& text) override
    {
        return roleAnswer(transmit(QStringLiteral("|20|") + text + QStringLiteral("|")));
    }
    void printManagementReport(const QString& text) override { Mp20PrintReportLine(text); }
    bool fiscalMemoryByReduction(const QString& first, const QString& last) override
    {
        return Mp20PrintFiscalMemoryByReduction(first, last, false);
    }
    bool fiscalMemoryByDate(const QString& first, const QString& last) override
    {
        return Mp20PrintFiscalMemoryByDate(first, last, false);
    }
    bool fiscalMemoryByReductionToFile(const QString& first, const QString& last, const QString&) override
    {
        return Mp20PrintFiscalMemoryByReduction(first, last, true);
    }
    bool fiscalMemoryByDateToFile(const QString& first, const QString& last, const QString&) override
    {
        return Mp20PrintFiscalMemoryByDate(first, last, true);
    }

private:
    static int roleAnswer(int code) { return code == 0 ? 1 : -code; }
    // ESC, the text, ESC, through FormataTX; the raw answer.
    int transmit(const QString& text);
    // A coupon command: the answer 1 is the communication message; a
    // refusal (not 0) is a failure too.
    bool couponCommand(const QString& text);
    QString answerLine() const;
    void closingFailure(QWidget* grid) const;
    void communicationError() const;

    const ecf::Mp20fi32& lib_;
    int lastCode_ = 0;
    int status_[4] = {0, 0, 0, 0};
    QByteArray variables_;
};

} // namespace fiscal::internal
