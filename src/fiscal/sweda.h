/*
 * Adapts one printer library to the roles of the fiscal driver. Most overrides forward straight to
 * a named operation and convert its result only where the types differ, so printer behaviour is
 * changed in the operation and the override follows. Some roles never reach the printer and answer
 * with a constant or an empty text. Between calls the object keeps its refusal text and the
 * progress of a coupon's close; the rest of what it works on is reached through references to the
 * hub, the fiscal state, the front and the library.
 */
#pragma once
// The driver of the Sweda printers (ST100, ST120, ST200, ST1000, IFS-7000),
// reached through the Sweda library; all five are driven alike.
#include "fiscal/closeprogress.h"
#include "fiscal/fiscal_api.h"
#include "platform/devices/ecf/convecf.h"
#include <QTime>
#include <functional>
#include "shell/settingkeys.h"

namespace fiscal::internal {

// The reference members must be bound at construction and cannot be rebound, so the hub, state,
// front and library have to outlive the driver, and one driver cannot be assigned to another.
class TSwedaTermicaImp : public FiscalDriver {
public:
    // The default argument is evaluated at each construction that names no library. A caller
    // passing its own must keep it alive as long as the driver: a temporary would be gone once the
    // constructing statement ended.
    TSwedaTermicaImp(shell::HubContext& hub, FiscalState& state, FiscalFront& front,
                     const ecf::ConvEcf& library = ecf::convEcf());

    // The workstation's own clock (the date and clock test compares with it).
    std::function<QTime()> workstationTime = [] { return QTime::currentTime(); };

    // ------------------------------------------------ the operations by their names
    void FormCreate();
    // Gives no result, so a caller cannot learn from a return value whether the port opened.
    void AbrePorta();
    bool FechaPorta();
    void DataHora();
    bool TesteDataHora();
    QString PegaNumeroSerie();
    bool GravaNumeroSerie();
    // The amount comes first and the form second. Both are QString, so swapped arguments would
    // still compile.
    bool Suprimento(const QString& value, const QString& form);
    bool Sangria(const QString& value);
    bool AbrirDiaFiscal();
    bool LeituraX();
    bool ReducaoZ();
    bool AbrirGaveta();
    bool MemoriaFiscalReducao(const QString& first, const QString& last);
    bool MemoriaFiscalData(const QString& first, const QString& last);
    bool MemoriaFiscalSerial(const QString& first, const QString& last, const QString& flag);
    bool MemoriaFiscalSerialData(const QString& first, const QString& last, const QString& flag);
    bool AbreComprovanteNaoFiscalVinculado(const QString& form, const QString& value, const QString& coupon);
    int UsaComprovanteNaoFiscalVinculado(const QString& text);
    int FechaComprovanteNaoFiscalVinculado();
    bool EstornoNaoFiscalVinculado(const QString& a, const QString& b, const QString& c);
    void AbreRelatorioGerencial();
    void FechaRelatorioGerencial();
    int RelatorioGerencial(const QString& text);
    int RelatorioGerencialTef(const QString& text);
    bool RelatorioCompleto(const QStringList& lines);
    bool AutenticaDocumento();
    bool VerificaImpressoraLigada();
    bool VerificaStatusImpressora();
    bool Retorno_Impressora();
    bool RetornoSweda(const QString& label, int code);
    bool AbrirCupomSweda(const QString& document, const QString& name, const QString& address);
    // All nine arguments are texts, the figures included, so the compiler cannot catch two of them
    // in the wrong order; check a new call against this list.
    bool ImprimaItem(const QString& code, const QString& manufacturerCode, const QString& description,
                     const QString& quantity, const QString& unitPrice, const QString& discount,
                     const QString& surcharge, const QString& forcedRegister, const QString& taxCode);
    bool CancelaItemSweda(const QString& number);
    bool CancelaCupom();
    void FecharCupom(const CouponClose& close);
    void LeCupomSweda();
    // Answers through the reference, so the caller owns the text and decides what it holds before
    // the call.
    void SwedaRetornaInformacao(const QString& name, QString& value);

    // ------------------------------------------------ roles
    QString className() const override { return QStringLiteral("TSwedaTermicaImp"); }
    DriverCapabilities capabilities() const override;
    // Answers true whenever AbrePorta returns at all; only an exception can carry a failure out of
    // this role.
    bool openPort() override
    {
        AbrePorta();
        return true;
    }
    void closePort() override { FechaPorta(); }
    void formClose() override { FechaPorta(); }
    void readDateTime() override { DataHora(); }
    QString readSerial() override { return PegaNumeroSerie(); }
    bool storeSerial() override { return GravaNumeroSerie(); }
    // Constant answer: nothing is sent to the printer.
    int programApplicationId() override { return 1; }
    bool openCoupon(const QString& d, const QString& n, const QString& a) override { return AbrirCupomSweda(d, n, a); }
    bool sellItem(const SaleItem& i) override;
    bool cancelItem(const QString& number) override { return CancelaItemSweda(number); }
    void closeCoupon(const CouponClose& close) override { FecharCupom(close); }
    bool cancelCoupon() override { return CancelaCupom(); }
    // Hands out a copy and clears nothing, so asking twice gives the same text until the driver
    // writes another.
    QString refusalAnswer() const override { return refusal_; }
    void readCouponNumber() override { LeCupomSweda(); }
    bool xReading() override { return LeituraX(); }
    bool zReduction() override { return ReducaoZ(); }
    bool openFiscalDay() override { return AbrirDiaFiscal(); }
    bool withdrawCash(const QString& value) override { return Sangria(value); }
    bool supplyCash(const QString& value, const QString& form) override { return Suprimento(value, form); }
    // The role counts in int: true becomes 1 and false 0, with no library code passed on.
    int openDrawer() override { return AbrirGaveta() ? 1 : 0; }
    bool authenticateDocument() override { return AutenticaDocumento(); }
    bool openLinkedVoucher(const QString& f, const QString& v, const QString& c) override
    {
        return AbreComprovanteNaoFiscalVinculado(f, v, c);
    }
    int printLinkedVoucherLine(const QString& text) override { return UsaComprovanteNaoFiscalVinculado(text); }
    int closeLinkedVoucher() override { return FechaComprovanteNaoFiscalVinculado(); }
    // The role has no result, so the bool of EstornoNaoFiscalVinculado stops here; code that needs
    // it must call the operation itself.
    void reverseLinkedVoucher(const QString& a, const QString& b, const QString& c) override
    {
        EstornoNaoFiscalVinculado(a, b, c);
    }
    void openManagementReport() override { AbreRelatorioGerencial(); }
    // Hands on the int of RelatorioGerencial unchanged, while printManagementReport sends its text
    // by the same route and drops that int.
    int printManagementReportLine(const QString& text) override { return RelatorioGerencial(text); }
    void printManagementReport(const QString& text) override { RelatorioGerencial(text); }
    // The closing operation returns nothing, so 1 means only that it came back without throwing.
    int closeManagementReport() override
    {
        FechaRelatorioGerencial();
        return 1;
    }
    // The answer is about the whole list, not a number of lines: ten lines printed give 1, not 10.
    int printReportLines(const QStringList& lines) override { return RelatorioCompleto(lines) ? 1 : 0; }
    bool fiscalMemoryByReduction(const QString& f, const QString& l) override { return MemoriaFiscalReducao(f, l); }
    bool fiscalMemoryByDate(const QString& f, const QString& l) override { return MemoriaFiscalData(f, l); }
    bool fiscalMemoryByReductionToFile(const QString& f, const QString& l, const QString& flag) override
    {
        return MemoriaFiscalSerial(f, l, flag);
    }
    bool fiscalMemoryByDateToFile(const QString& f, const QString& l, const QString& flag) override
    {
        return MemoriaFiscalSerialData(f, l, flag);
    }
    int type60AnalyticReport() override;
    int type60MasterReport() override;
    int dailySummary() override;
    // Null text without asking the printer, so a caller must be ready for an empty list of rates.
    QString taxRates() override { return {}; }
    bool extendedStatusOk() override { return VerificaStatusImpressora(); }
    bool isPrinterOn() override { return VerificaImpressoraLigada(); }
    bool lastCommandOk() override { return Retorno_Impressora(); }
    // The optional keeps "no list" apart from a list with no entries, so test it before reading
    // the value.
    std::optional<QStringList> programmedForms() override;
    bool programPaymentForm(const QString& name) override;
    // Passes a null label, as a bare code comes with no operation name to show beside it.
    bool decodeReturn(int code) override { return RetornoSweda({}, code); }
    // Starts from a null string, which is what the caller gets if the operation writes nothing for
    // that name.
    QString information(const QString& name) override
    {
        QString value;
        SwedaRetornaInformacao(name, value);
        return value;
    }
    // This role and the three after it ignore their arguments and do nothing; calling them
    // produces no file.
    QString downloadDetailMemory(const QString&, const QString&) override { return {}; }
    void cat52File(const QString&, const QString&) override {}
    void registerEFile(const QString&, const QString&) override {}
    void signFile(const QString&) override {}

private:
    QString refusal_;
    // A member, not a local of the close, so what it records outlasts one call and is still there
    // at the next unless something resets it.
    CouponCloseProgress closing_;
    // Pays what the printer has not taken yet of a payment of the coupon's
    // close (through the detail-memory call when `mfd`): the library's code,
    // 1 when nothing is owed.
    int payOwed(const QString& form, double value, bool mfd);
    QString nickname(const QString& text) const;
    bool option(shell::cfg::TrueFalseSetting setting) const;
    // Both failure helpers are declared never to return, so they must leave by throwing; falling
    // off their end would be undefined behaviour, and code after a call to them is not reached.
    [[noreturn]] void failureF(QWidget* grid) const;
    [[noreturn]] void failureP(const QString& form) const;
    bool payChecked(const QString& form, double amount);
    QString closingMessage(const CouponClose& close);

    shell::HubContext& hub_;
    FiscalState& state_;
    FiscalFront& front_;
    const ecf::ConvEcf& lib_;
};

} // namespace fiscal::internal
