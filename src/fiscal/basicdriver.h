#pragma once
// What the drivers of the Schalter, Elgin, Epson and Urano printers share:
// the run's hub, state and front, a few shared steps, and for every role a
// model lacks the empty answer the callers expect of it.
#include "fiscal/fiscal_api.h"
#include "shell/routines/conversions.h"
#include <QByteArray>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include "shell/settingkeys.h"

namespace db {
class Query;
}

namespace fiscal::internal {

// A closing-text line: cut and padded with blanks to 48 characters, or
// only padded.
QString line48(const QString& text);
QString pad48(const QString& text);
// The line with the product's name, "Empresarial" and the maker's web
// address, 48 characters.
QString promotionLine();
// The application's name and version as the printers are told it.
QString applicationName();

// "Não foi possível estabelecer comunicação ...": the message, the grid
// focused, the caller aborted.
[[noreturn]] void communicationFailure(shell::HubContext& hub, QWidget* grid);

// An item for a library that reads its price in cents: the price taken up
// to its cent, and the item's discount grown by what that adds to the
// units, so that the item prints the sale's line (the units at the price,
// cut to cents, less the discount): 10,125 l at 5,899 is 59,72, sold at
// 5,90 less 0,01.
struct CentsItem {
    double price = 0;     // to the cent
    double discount = 0;  // the whole item's, to the cent
};
inline CentsItem centsItem(double quantity, double price, double discountPerUnit)
{
    const double cents = std::ceil(shell::RoundByPrecision(6, price * 100)) / 100;
    const double line = shell::TruncateToPlaces(2, quantity * price);
    const double printed = shell::TruncateToPlaces(2, quantity * cents);
    return {cents, shell::RoundByPrecision(2, shell::RoundByPrecision(2, discountPerUnit * quantity) + printed - line)};
}

// Texts for the libraries' character buffers and back (to the first NUL).
QByteArray libraryText(const QString& text);
QString fromLibrary(const char* buffer, qsizetype size);
inline QString fromLibrary(const QByteArray& buffer) { return fromLibrary(buffer.constData(), buffer.size()); }
// A fixed-width field for the libraries: trimmed, cut to the width and
// padded with blanks.
inline QByteArray padded(const QString& text, int width) { return libraryText(text.trimmed().left(width).leftJustified(width)); }
// A number with its decimals, as the conversions write it.
inline QString numberText(double value, int decimals) { return shell::FormatNumberText(value, decimals); }
// The decimals a unit price goes to a library that takes up to three with:
// three when its third decimal counts (a fuel's 5,899 a litre), else the
// configured ones, at least two. A price cut to two decimals would sell
// 10 l at 5,899 for 59,00 where the sale says 58,99.
inline int priceDecimals(double price, int configured)
{
    const int fixed = std::clamp(configured, 2, 3);
    return qRound64(std::abs(price) * 1000.0) % 10 != 0 ? 3 : fixed;
}
// What the cashier reads of a coupon's end the printer refused, after the
// nickname: the coupon's subtotal against what was paid when the printer
// gave it and they differ (in cents), else the printer's answer; then
// what to do.
QString closeRefusalText(std::optional<qint64> subtotal, qint64 paid, const QString& answer);
// The open coupon's subtotal in cents through a library call that fills 14
// digits; none when the call fails.
std::optional<qint64> subtotalVia(int (*call)(char*));
// The unit price with those decimals, without blanks ("5,899", "4,00").
inline QString unitPriceText(double price, int configured)
{
    return shell::FormatNumberText(price, priceDecimals(price, configured)).trimmed();
}

class BasicDriver : public FiscalDriver {
public:
    BasicDriver(shell::HubContext& hub, FiscalState& state, FiscalFront& front);

    DriverCapabilities capabilities() const override { return {}; }
    bool openPort() override { return true; }
    void closePort() override {}
    void formClose() override {}
    void readDateTime() override {}
    QString readSerial() override { return {}; }
    bool storeSerial() override { return false; }
    int programApplicationId() override { return 1; }
    bool openCoupon(const QString&, const QString&, const QString&) override { return false; }
    bool sellItem(const SaleItem&) override { return false; }
    bool cancelItem(const QString&) override { return false; }
    void closeCoupon(const CouponClose&) override {}
    bool cancelCoupon() override { return false; }
    void readCouponNumber() override {}
    bool xReading() override { return false; }
    bool zReduction() override { return false; }
    bool openFiscalDay() override { return true; }
    bool withdrawCash(const QString&) override { return false; }
    bool supplyCash(const QString&, const QString&) override { return false; }
    int openDrawer() override { return 0; }
    bool authenticateDocument() override { return false; }
    bool openLinkedVoucher(const QString&, const QString&, const QString&) override { return false; }
    int printLinkedVoucherLine(const QString&) override { return 0; }
    int closeLinkedVoucher() override { return 0; }
    void reverseLinkedVoucher(const QString&, const QString&, const QString&) override {}
    void openManagementReport() override {}
    int printManagementReportLine(const QString&) override { return 0; }
    void printManagementReport(const QString&) override {}
    int closeManagementReport() override { return 0; }
    int printReportLines(const QStringList&) override { return 0; }
    bool fiscalMemoryByReduction(const QString&, const QString&) override { return false; }
    bool fiscalMemoryByDate(const QString&, const QString&) override { return false; }
    bool fiscalMemoryByReductionToFile(const QString&, const QString&, const QString&) override { return false; }
    bool fiscalMemoryByDateToFile(const QString&, const QString&, const QString&) override { return false; }
    int type60AnalyticReport() override { return 0; }
    int type60MasterReport() override { return 0; }
    int dailySummary() override { return 0; }
    QString taxRates() override { return {}; }
    bool extendedStatusOk() override { return true; }
    bool isPrinterOn() override { return true; }
    bool lastCommandOk() override { return true; }
    bool decodeReturn(int) override { return true; }
    QString information(const QString&) override { return {}; }
    QString downloadDetailMemory(const QString&, const QString&) override { return {}; }
    void cat52File(const QString&, const QString&) override {}
    void registerEFile(const QString&, const QString&) override {}
    void signFile(const QString&) override {}

protected:
    QString nickname(const QString& text) const;
    // A workstation setting that holds "T".
    bool option(shell::cfg::TrueFalseSetting setting) const;
    // The hub's Decimais as a number (2 when it holds none).
    int decimals() const;
    // tributo.codigofiscal of the tax code, on the workstation database.
    QString taxRegister(const QString& taxCode) const;
    // The manufacturer's code when it is given and the workstation uses
    // it, else the product's.
    QString itemCode(const QString& code, const QString& manufacturerCode) const;
    // The payment-form slots 1 to 4 as the counter left them, read again
    // when any of the four texts is given; the texts padded to four.
    QStringList fourForms(const QStringList& forms);
    [[noreturn]] void failureF(QWidget* grid) const { communicationFailure(hub_, grid); }
    // SerieFiscal from the serial read (its first 30 characters, trimmed)
    // and into configgrl.IdentificacaoFiscal; false for an empty serial.
    bool storeSerialNumber(const QString& serial);

    shell::HubContext& hub_;
    FiscalState& state_;
    FiscalFront& front_;
};

// A stored document's close paid by its ledger rows, for the drivers that
// pay by the form's name: each row's form (its description in the shop's
// forms, its own text when it has none) and amount, the amounts of one form
// summed; a fifth form is paid with the fourth.
struct LedgerFormTotals {
    QStringList forms;
    std::array<double, 4> amounts{};
};
LedgerFormTotals ledgerFormTotals(shell::HubContext& hub, const std::vector<LedgerPaid>& rows);

} // namespace fiscal::internal
