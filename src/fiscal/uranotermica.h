#pragma once
// The driver of the Urano thermal printer ("Urano FIT") over its maker's
// named-command library: the commands it sends, their parameters, and how
// it reads the answers.
#include "fiscal/basicdriver.h"
#include "platform/devices/ecf/dllg2.h"
#include <vector>

namespace fiscal::internal {

// One named parameter of a command.
struct tipo_parametro {
    QString name;
    QString value;
    qint32 type = 0;
};

class TUranoTermicaImp : public BasicDriver {
public:
    TUranoTermicaImp(shell::HubContext& hub, FiscalState& state, FiscalFront& front,
                     const ecf::DllG2& library = ecf::dllG2());

    // The handle of the last start (kept for the run).
    int handle = 0;
    // The raw result of the last X-reading command.
    int xReadingResult = 0;

    bool StartDriver(const QString& port = {});
    void StopDriver() {}
    int ExecuteCommand(const QString& command, const std::vector<tipo_parametro>& params);
    bool ReadErrorCode(int result, int& code);
    bool ShowDriverError();
    int ReadReturn(int handleValue, int index, const QString& name, QByteArray& value);
    void DescribeErrorCode(int code, QString& text) const;
    bool OpenCoupon(const QString& unused, const QString& address, const QString& document, const QString& name);
    bool SellItem(const QString& code, const QString& manufacturerCode, const QString& description,
                  const QString& forcedRegister, const QString& taxCode, const QString& unit, double quantity,
                  double unitPrice, double discountPerUnit, double surchargePerUnit);
    bool CancelItem(int number);
    // Paid by the slots under the codes given, or, when no code is given, by
    // the stored document's ledger rows.
    void CloseCoupon(const QString& customer, const QString& seller, const QStringList& codes, double discountValue,
                     double surchargeValue, QWidget* grid, const QString& exchangeCode,
                     const std::vector<LedgerPaid>* ledgerRows = nullptr);
    bool CancelCoupon();
    int EndDocument(const QString& operatorName, const QString& promotionalText);
    bool OpenLinkedVoucher(const QString& unused, const QString& code, const QString& value);
    void PrintText(const QString& text);
    bool CloseLinkedVoucher();
    bool OpenManagementReport(const QString& code);
    void CloseManagementReport() {}
    void OpenDrawer() {}
    bool RegisterCashSupply(const QString& nonFiscalCode, const QString& value, const QString& operatorName,
                            const QString& promotionalText, const QString& paymentCode);
    bool RegisterCashWithdrawal(const QString& nonFiscalCode, const QString& value, const QString& operatorName,
                                const QString& promotionalText);
    bool PrintXReading();
    // The reduction; a refusal shows the printer's reason: false.
    bool PrintZReduction();
    // Whether the printer's answer `result` to the report named `report`
    // ("Leitura X") issued it; a refusal's reason shown.
    bool reportIssued(int result, const QString& report);
    void PrintFiscalMemoryByDate(const QString& first, const QString& last);
    void PrintFiscalMemoryByReduction(int first, int last);
    void ReadDate(QString& date);
    void ReadTime(QString& time);
    int ReadTextValue(int handleValue, const QString& name, QString& value);
    int ReadIntegerValue(int handleValue, const QString& name, QString& value);
    void ReadSerialNumber(QString& serial);
    bool StoreSerialNumber();
    int ReadTaxRate(int handleValue, const QString& icms, const QString& code, const QString& percent, QString& result);
    void ReadTaxRateList(QString& list);

    // The day-total readers: the 8 characters after the first "=".
    void ReadReductionCounter(QString& value);
    void ReadRestartCounter(QString& value);
    void ReadFirstCouponOfDay(QString& value);
    void ReadCouponCounter(QString& value);
    double ReadGrandTotal();
    void ReadDayGrossSales(QString& value);
    void ReadDayDiscounts(QString& value);
    void ReadDayTaxSubstitution(QString& value);
    void ReadDayTaxExempt(QString& value);
    void ReadDayNonTaxed(QString& value);
    void ReadIssTotalOfReduction(const QString& reduction, QString& value);
    void ReadReductionDate(const QString& reduction, QString& date);
    void ReadReductionTime(const QString& reduction, QString& time);
    QString ReadLastReductionData();
    void ReadRateTotalOfReduction(const QString& reduction, const QString& rate, QString& total);

    // ------------------------------------------------ roles
    QString className() const override { return QStringLiteral("TUranoTermicaImp"); }
    DriverCapabilities capabilities() const override;
    bool openPort() override { return StartDriver(); }
    void readDateTime() override;
    QString readSerial() override
    {
        QString s;
        ReadSerialNumber(s);
        return s;
    }
    bool storeSerial() override { return StoreSerialNumber(); }
    bool openCoupon(const QString& d, const QString& n, const QString& a) override { return OpenCoupon({}, a, d, n); }
    bool sellItem(const SaleItem& i) override
    {
        return SellItem(i.code, i.manufacturerCode, i.description, i.forcedRegister, i.taxCode, i.unit, i.quantity,
                        i.unitPrice, i.discountPerUnit, i.surchargePerUnit);
    }
    bool cancelItem(const QString& number) override { return CancelItem(number.toInt()); }
    void closeCoupon(const CouponClose& c) override;
    bool cancelCoupon() override { return CancelCoupon(); }
    bool xReading() override { return PrintXReading(); }
    bool zReduction() override { return PrintZReduction(); }
    bool withdrawCash(const QString& value) override;
    bool supplyCash(const QString& value, const QString& form) override;
    bool openLinkedVoucher(const QString& f, const QString& v, const QString& c) override
    {
        return OpenLinkedVoucher(c, f, v);
    }
    int printLinkedVoucherLine(const QString& text) override
    {
        PrintText(text);
        return 1;
    }
    int closeLinkedVoucher() override { return CloseLinkedVoucher() ? 1 : 0; }
    void openManagementReport() override { OpenManagementReport(QStringLiteral("01")); }
    int printManagementReportLine(const QString& text) override
    {
        PrintText(text);
        return 1;
    }
    int closeManagementReport() override { return 1; }
    bool fiscalMemoryByReduction(const QString& f, const QString& l) override
    {
        PrintFiscalMemoryByReduction(f.toInt(), l.toInt());
        return true;
    }
    bool fiscalMemoryByDate(const QString& f, const QString& l) override
    {
        PrintFiscalMemoryByDate(f, l);
        return true;
    }
    QString taxRates() override
    {
        QString list;
        ReadTaxRateList(list);
        return list;
    }
    bool decodeReturn(int code) override { return code == 0; }

private:
    // A command sent directly: the list cleared unless `keep`, every
    // parameter added, the command executed; its result.
    int sendDirect(int handleValue, const QString& command, const std::vector<tipo_parametro>& params, bool keep = false);
    // The answer text of the last command on a handle (a field of the
    // given size, or the library's own text when size is 0).
    QString answers(int handleValue, int size, bool ownField);
    // A day-total reader: the command with handle 0, then the 8 characters
    // after the first "=" of the answer.
    QString dayTotal(const QString& command, const QString& nameParam, const QString& name, int size);
    QString amount(double value, int decimals) const;

    const ecf::DllG2& lib_;
};

} // namespace fiscal::internal
