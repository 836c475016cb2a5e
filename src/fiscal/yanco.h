/*
 * Declares a fiscal printer driver in two layers. Callers that hold a FiscalDriver reach the role
 * overrides, many of which are one-line forwards to the operations kept under their own names; the
 * rest adapt arguments or results. A coupon runs from openCoupon through sellItem and cancelItem
 * to closeCoupon or cancelCoupon, while linked vouchers and management reports have their own
 * open, line and close calls. Both layers share the hub, state and front references, the two
 * library references, the last refusal text and the progress of the coupon's close.
 */
#pragma once
// The driver of the printers reached through the Bematech library.
#include "fiscal/closeprogress.h"
#include "fiscal/fiscal_api.h"
#include "fiscal/identity.h"
#include "platform/devices/ecf/bemafi32.h"
#include <utility>
#include <vector>
#include "shell/settingkeys.h"

namespace fiscal::internal {

// The class is meant to be derived from: a twin changes behaviour by overriding the virtual hooks,
// and the role methods that forward to those hooks then pick up the change without being
// overridden themselves.
class TYancoImp : public FiscalDriver {
public:
    // The class holds its collaborators as references, so the hub, state, front and both library
    // objects must outlive the driver. The last two default to the shared library accessors;
    // passing others makes the driver work on those instead, without touching its callers.
    TYancoImp(shell::HubContext& hub, FiscalState& state, FiscalFront& front,
              const ecf::Bemafi32& library = ecf::bemafi32(), const ecf::BemaMfd2& mfd = ecf::bemaMfd2());

    // ------------------------------------------------ the operations by their names
    int ProgramaMensagem();
    bool Suprimento(const QString& value, const QString& form);
    bool Sangria(const QString& value);
    bool AbrirDiaFiscal();
    bool LeituraX();
    bool ReducaoZ();
    bool MemoriaFiscalReducao(const QString& first, const QString& last);
    bool MemoriaFiscalData(const QString& first, const QString& last);
    // Stands behind fiscalMemoryByReductionToFile, as the next method does for the by-date
    // variant. Both receive the caller's flag unchanged, while the two methods above take no flag
    // and serve the calls without a file.
    bool MemoriaFiscalSerial(const QString& first, const QString& last, const QString& flag);
    bool MemoriaFiscalSerialData(const QString& first, const QString& last, const QString& flag);
    // All three arguments are strings, so a swapped pair still compiles. The order is form, value,
    // coupon, and openLinkedVoucher passes its own arguments on in that same order.
    bool AbreComprovanteNaoFiscalVinculado(const QString& form, const QString& value, const QString& coupon);
    int UsaComprovanteNaoFiscalVinculado(const QString& text);
    int RelatorioGerencialTef(const QString& text);
    int FechaComprovanteNaoFiscalVinculado();
    void EstornoNaoFiscalVinculado(const QString& a, const QString& b, const QString& c);
    void AbreRelatorioGerencial();
    int FechaRelatorioGerencial();
    void RelatorioGerencial(const QString& text);
    int RelatorioCompleto(const QStringList& lines);
    // Answers from a remembered flag and sends nothing to the printer, so the answer is as current
    // as the code that last set the flag. The management report's check below works the same way.
    bool VerificaStatusComprovanteNaoFiscalVinculado() const { return VinculadoAberto; }
    bool VerificaStatusRelatorioGerencial() const { return GerencialAberto; }
    void AbrePorta() {}
    void FechaPorta();
    void FormClose();
    int AbrirGaveta();
    int RelatorioTipo60Analitico();
    int RelatorioTipo60Mestre();
    int MapaResumoMFD();
    bool AutenticaDocumento();
    bool VerificaImpressoraLigada();
    // True is the good answer, whatever the name suggests: extendedStatusOk returns this result as
    // it comes. An implementation that returned true for an error would turn the meaning round for
    // callers of the interface.
    bool RetornaErroExtendido();
    void RetornaAliquotaImpressora(QString& rates);
    bool TesteDataHora() { return true; }
    void DataHora();
    void LeCupomYanco();
    void PegaNumeroSerie(QString& serial);
    bool AbrirCupom(const QString& document, const QString& name, const QString& address);
    // Surcharge, discount, unit price and quantity are four doubles in a row, so the compiler
    // cannot catch an exchange. For 3 units at 2.50 with no adjustments, they go in as 0, 0, 2.50,
    // 3.
    bool ImprimaItem(const QString& code, const QString& manufacturerCode, const QString& unit, double surcharge,
                     double discount, double unitPrice, double quantity, const QString& taxCode,
                     const QString& forcedRegister, const QString& description);
    bool CancelaItemYanco(const QString& number);
    bool CancelaCupom();
    // Returns nothing, so a caller cannot test for failure. The failure helpers declared below
    // never return, which means control leaves through them and code after this call must not be
    // relied on to run.
    void FecharCupom(const CouponClose& close);
    // Virtual, and storeSerial calls it by plain name, so a derived class's version is also the
    // one run through the interface.
    virtual bool GravaNumeroSerie();
    virtual void BematechRetornaInformacao(const QString& name, QString& value);
    void BematechArqMfd(const QString& first, const QString& last);
    // Names the detail-memory file (the program folder's download.mfd).
    void DownloadMFD(QString& file);
    // Downloads the detail memory between two dates into download.mfd.
    void DownloadMFD(const QString& first, const QString& last, QString& file);
    // The folder given to cat52File arrives here as the first parameter, and the date as the
    // second.
    void RelatorioCAT52(const QString& ignored, const QString& date);
    void GerarAssinatura(const QString&) {}
    // Serves lastCommandOk, so true means the last command succeeded. It takes no code, unlike
    // RetornoYanco, which judges the code it is handed.
    bool Retorno_Impressora();
    bool RetornoYanco(int code);
    // A command the library took (a code above 0) and the printer then
    // carried out, by its answer bytes. A refusal shows the printer's answer
    // ("a impressora fiscal recusou " + what) and keeps it for the records;
    // a code the library refused shows its text.
    bool carriedOut(int code, const QString& what);

    // ------------------------------------------------ roles
    QString className() const override { return QStringLiteral("TYancoImp"); }
    DriverCapabilities capabilities() const override;
    // Reports success without calling AbrePorta or the library, so true does not show that a
    // printer answers; isPrinterOn has its own check for that.
    bool openPort() override { return true; }
    void closePort() override { FechaPorta(); }
    void formClose() override { FormClose(); }
    void readDateTime() override { DataHora(); }
    QString readSerial() override;
    bool storeSerial() override { return GravaNumeroSerie(); }
    int programApplicationId() override { return ProgramaMensagem(); }
    bool openCoupon(const QString& d, const QString& n, const QString& a) override { return AbrirCupom(d, n, a); }
    bool sellItem(const SaleItem& i) override;
    bool cancelItem(const QString& number) override { return CancelaItemYanco(number); }
    void closeCoupon(const CouponClose& close) override { FecharCupom(close); }
    bool cancelCoupon() override { return CancelaCupom(); }
    QString refusalAnswer() const override { return refusal_; }
    void readCouponNumber() override { LeCupomYanco(); }
    bool xReading() override { return LeituraX(); }
    bool zReduction() override { return ReducaoZ(); }
    bool openFiscalDay() override { return AbrirDiaFiscal(); }
    bool withdrawCash(const QString& value) override { return Sangria(value); }
    bool supplyCash(const QString& value, const QString& form) override { return Suprimento(value, form); }
    int openDrawer() override { return AbrirGaveta(); }
    bool authenticateDocument() override { return AutenticaDocumento(); }
    bool openLinkedVoucher(const QString& f, const QString& v, const QString& c) override
    {
        return AbreComprovanteNaoFiscalVinculado(f, v, c);
    }
    int printLinkedVoucherLine(const QString& text) override { return UsaComprovanteNaoFiscalVinculado(text); }
    int closeLinkedVoucher() override { return FechaComprovanteNaoFiscalVinculado(); }
    void reverseLinkedVoucher(const QString& a, const QString& b, const QString& c) override
    {
        EstornoNaoFiscalVinculado(a, b, c);
    }
    void openManagementReport() override { AbreRelatorioGerencial(); }
    // Goes to RelatorioGerencialTef, which returns a code, whereas printManagementReport goes to
    // RelatorioGerencial, which returns nothing. Use this one when the outcome of a line matters.
    int printManagementReportLine(const QString& text) override { return RelatorioGerencialTef(text); }
    void printManagementReport(const QString& text) override { RelatorioGerencial(text); }
    int closeManagementReport() override { return FechaRelatorioGerencial(); }
    int printReportLines(const QStringList& lines) override { return RelatorioCompleto(lines); }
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
    int type60AnalyticReport() override { return RelatorioTipo60Analitico(); }
    int type60MasterReport() override { return RelatorioTipo60Mestre(); }
    int dailySummary() override { return MapaResumoMFD(); }
    QString taxRates() override;
    bool extendedStatusOk() override { return RetornaErroExtendido(); }
    bool isPrinterOn() override { return VerificaImpressoraLigada(); }
    int couponOpen() override;
    // An empty optional is different from a subtotal of 0, so test for a value before reading it.
    // The same holds for programmedForms, where an empty list is still an answer.
    std::optional<qint64> openSubtotal() override;
    bool lastCommandOk() override { return Retorno_Impressora(); }
    std::optional<QStringList> programmedForms() override;
    bool programPaymentForm(const QString& name) override;
    bool decodeReturn(int code) override { return RetornoYanco(code); }
    QString information(const QString& name) override;
    QString downloadDetailMemory(const QString& first, const QString& last) override;
    void cat52File(const QString& folder, const QString& date) override { RelatorioCAT52(folder, date); }
    void registerEFile(const QString& first, const QString& last) override { BematechArqMfd(first, last); }
    void signFile(const QString& file) override { GerarAssinatura(file); }

protected:
    // Handed to callers as a copy through refusalAnswer, and protected so that a derived driver
    // can set it too.
    QString refusal_;

    // Where the twin differs.
    virtual bool cashLastWhenChangeGiven() const { return true; }
    // A constructor of this class would get this answer even when a twin overrides it, since
    // virtual calls do not reach a derived class during construction.
    virtual bool fuelStationLayout() const { return true; }

    QString model() const;
    // The list does not own its names beyond the call, so an implementation must compare them at
    // once and not store the list.
    bool isModel(std::initializer_list<const char*> names) const;
    bool isMfdModel() const;
    bool option(shell::cfg::TrueFalseSetting setting) const;
    QString nickname(const QString& text) const;
    void showMessage(const QString& text, const QString& caption, const QString& kind, int colour) const;
    QString programFile(const QString& name) const;
    // A text the library fills into a buffer of blanks of that width; its
    // code goes to RetornoFiscal.
    QString readText(int width, int (*call)(char*));
    // Writes columns of the workstation's configuration row.
    void storeInConfiguration(const std::vector<std::pair<QString, QString>>& values);

    shell::HubContext& hub_;
    FiscalState& state_;
    FiscalFront& front_;
    const ecf::Bemafi32& lib_;
    const ecf::BemaMfd2& mfd_;

private:
    // Lives as long as the driver, not as long as one close, so whatever one FecharCupom call
    // leaves here is still present at the next.
    CouponCloseProgress closing_;
    using Customer = CouponCustomer;
    Customer lookUpCustomer(const QString& displayName) const;
    QString registerFor(const QString& taxCode, const QString& forced) const;
    bool pay(const QString& form, double amount);
    bool cashDocumentAccepted();
    // This helper and the two below must leave by an exception or by ending the program on every
    // path, because returning from a noreturn function is undefined behaviour.
    [[noreturn]] void formNotConfigured(const QString& form) const;
    [[noreturn]] void closeFailed(QWidget* grid) const;
    // The printer answered and refused the coupon's end: the cashier reads
    // why (the coupon's subtotal against what was paid, else the printer's
    // answer) and what to do; the coupon stays open.
    [[noreturn]] void closeRefused(QWidget* grid);
    void payLedgerRows(const std::vector<LedgerPaid>& rows, int cut, bool failOnError);
    double exchangeAmount(bool alwaysSaleTotal) const;
    QString mfdMessage(const CouponClose& close);
    // Takes the customer already looked up, while mfdMessage gets the close alone. Neither is
    // const, so either may change the driver's state, unlike header, which is const.
    QString otherModelsMessage(const CouponClose& close, const Customer& customer);
    QStringList header(const CouponClose& close, const Customer& customer, bool mfd) const;
};

} // namespace fiscal::internal
