/*
 * Declares a printer driver in two layers: operations under their own names, and FiscalDriver
 * overrides that mostly forward to them. The overrides reorder or drop arguments and turn many int
 * codes into bool by testing for a value above zero. Where the driver has nothing to do, the
 * override is empty or returns a fixed value. Both layers work on the same hub, state, front and
 * library references. What must outlast one call is kept in the object: the last extended status,
 * the refusal text and the progress of a coupon's close.
 */
#pragma once
// The driver of the Daruma printers (FS345, FS600), reached through the
// Daruma library; it also signs the fiscal files.
#include "fiscal/closeprogress.h"
#include "fiscal/fiscal_api.h"
#include "platform/devices/ecf/daruma32.h"
#include "shell/settingkeys.h"
#include <array>

namespace fiscal::internal {

// The hub, the state, the front and the library are held by reference and not owned, so the four
// must outlive the driver. The reference members also mean that one driver cannot be assigned to
// another.
class TDarumaImp : public FiscalDriver {
public:
    // The library is ecf::daruma32() unless the caller passes another table. It is bound once here
    // and stays the same for the driver's whole life.
    TDarumaImp(shell::HubContext& hub, FiscalState& state, FiscalFront& front,
               const ecf::Daruma32& library = ecf::daruma32());

    // ------------------------------------------------ the operations by their names
    bool AbrePorta();
    void FechaPorta();
    void FormCreate();
    int DataHora();
    QString PegaNumeroSerie();
    bool GravaNumeroSerie();
    bool ProgramaMensagem1();
    bool AbrirCupom();
    bool ImprimaItem(const QString& code, const QString& manufacturerCode, const QString& description,
                     const QString& forcedRegister, const QString& taxCode, const QString& unit, double quantity,
                     double unitPrice, double discount, double surcharge);
    bool CancelaItem(const QString& number);
    bool DeleteCupom();
    // There is no return value, so a caller cannot test one to learn that the close failed. The
    // amounts are optional and, when given, number exactly four; the pointer is null by default.
    void FecharCupom(const QString& customer, const QString& seller, const QStringList& forms,
                     const QString& saleNumber, double discount, double surcharge, QWidget* saleGrid,
                     const QString& exchangeForm, const std::array<double, 4>* amounts = nullptr);
    // A result above zero counts as success: xReading and openFiscalDay compare with > 0, so both
    // 0 and a negative code become false. A new return path here must keep to that convention,
    // which ReducaoZ, Sangria, Suprimento and the fiscal memory reports share.
    int LeituraX();
    int ReducaoZ(const QString& date, const QString& time);
    int MemoriaFiscalData(const QString& first, const QString& last);
    int MemoriaFiscalReducao(const QString& first, const QString& last);
    int MemoriaFiscalArquivoData(const QString& first, const QString& last);
    int MemoriaFiscalArquivoReducao(const QString& first, const QString& last);
    void RegistryMFDLeituraMFCompleta(const QString& flag);
    int AbrirGaveta();
    int AcionaGuilhotina();
    int Sangria(const QString& value);
    int Suprimento(const QString& value, const QString& form);
    int AbrirCupomVinculado(const QString& form, const QString& coupon, const QString& value);
    int UsaComprovanteNaoFiscalVinculado(const QString& text);
    int FechaComprovanteNaoFiscalVinculado();
    void AbreRelatorioGerencial();
    int EnviaTexto(const QString& text);
    void RelatorioGerencial(const QString& text);
    void FecharRelatorioGerencial();
    bool RelatorioCompleto(const QStringList& lines);
    bool VerificaStatusComprovanteNaoFiscalVinculado();
    bool VerificaStatusRelatorioGerencial();
    bool Retorno_Impressora();
    // The printer's extended status into the two texts: -128 when the paper
    // is out, otherwise the state code (1: the printer answers).
    int RetornaErroExtendido(QString& first, QString& second);
    // Holds until the printer answers, or until the operator gives up on a
    // card network that can cancel its pending transaction.
    void VerificarinterrupcaoImpressao();
    bool VerificaImpressoraLigada();
    QString RetornaAliquotaImpressora();
    QString DarumaRetornaInformacao(const QString& index, const QString& width);
    QString RetornaNumeroItemVenda();
    bool VerificaReducaoZ_Pendente();
    int RegistrarReducaoZ_Automatica(const QString& flag);
    void DarumaCOO(QString& first, QString& last);
    void DownloadEspelhoMFD(const QString& first, const QString& last);
    QString RetornaTipoDocumentoImpresso();
    void RelatorioCAT52(const QString& first, const QString& last);
    bool RetornoDaruma(int code);

    // ------------------------------------------------ signing of fiscal files
    bool CarregaChavePrivada();
    bool CarregaChavePublica();
    void GerarAssinatura(const QString& path);
    // Characters 3 and 4 of the basic software's version, as a number.
    int firmwareLevel();

    // The extended status of the last RetornaErroExtendido.
    struct Extended {
        // Before the first status query the codes are 0 and the error text is empty, so zeros here
        // do not prove that the printer was asked.
        int ack = 0, st1 = 0, st2 = 0, state = 0;
        QString error;
    };
    // Gives a reference into the driver and not a snapshot. A caller that needs the values after
    // another status query has to copy them first.
    const Extended& extended() const { return extended_; }

    // ------------------------------------------------ roles
    QString className() const override { return QStringLiteral("TDarumaImp"); }
    DriverCapabilities capabilities() const override;
    bool openPort() override { return AbrePorta(); }
    void closePort() override { FechaPorta(); }
    void formClose() override {}
    void readDateTime() override { DataHora(); }
    QString readSerial() override { return PegaNumeroSerie(); }
    bool storeSerial() override { return GravaNumeroSerie(); }
    // The bool becomes the int that the role expects: 1 for done, 0 for not done.
    int programApplicationId() override { return ProgramaMensagem1() ? 1 : 0; }
    // The three texts that the role offers are ignored; AbrirCupom takes no arguments.
    bool openCoupon(const QString&, const QString&, const QString&) override { return AbrirCupom(); }
    bool sellItem(const SaleItem& i) override;
    QString lastItemNumber() override { return RetornaNumeroItemVenda(); }
    bool cancelItem(const QString& number) override { return CancelaItem(number); }
    void closeCoupon(const CouponClose& close) override;
    bool cancelCoupon() override { return DeleteCupom(); }
    // The optional keeps a missing reading apart from a subtotal of 0, so callers must test for a
    // value before they use the number.
    std::optional<qint64> openSubtotal() override;
    QString refusalAnswer() const override { return refusal_; }
    void readCouponNumber() override;
    bool xReading() override { return LeituraX() > 0; }
    // Two empty texts stand for no given date and time. zReductionAt takes the same route with the
    // caller's values, so ReducaoZ has to accept both cases.
    bool zReduction() override { return ReducaoZ({}, {}) > 0; }
    bool zReductionAt(const QString& date, const QString& time) override { return ReducaoZ(date, time) > 0; }
    // Opening the day is done with an X reading, so it runs the same operation as xReading.
    bool openFiscalDay() override { return LeituraX() > 0; }
    bool withdrawCash(const QString& value) override { return Sangria(value) > 0; }
    bool supplyCash(const QString& value, const QString& form) override { return Suprimento(value, form) > 0; }
    int openDrawer() override { return AbrirGaveta(); }
    // The code from the cutter is dropped, as the role returns nothing; openDrawer above passes
    // its code on unchanged.
    void cutPaper() override { AcionaGuilhotina(); }
    // Reports failure at once, without a call to the library.
    bool authenticateDocument() override { return false; }
    bool openLinkedVoucher(const QString& f, const QString& v, const QString& c) override
    {
        // The last two arguments change places: AbrirCupomVinculado takes the form, the coupon and
        // then the value, while here the coupon comes last. All three are QString, so the compiler
        // would not notice a wrong order.
        return AbrirCupomVinculado(f, c, v) > 0;
    }
    int printLinkedVoucherLine(const QString& text) override { return UsaComprovanteNaoFiscalVinculado(text); }
    int closeLinkedVoucher() override { return FechaComprovanteNaoFiscalVinculado(); }
    // Does nothing and reports nothing, so a caller gets no sign that no reversal took place.
    void reverseLinkedVoucher(const QString&, const QString&, const QString&) override {}
    void openManagementReport() override { AbreRelatorioGerencial(); }
    int printManagementReportLine(const QString& text) override { return EnviaTexto(text); }
    void printManagementReport(const QString& text) override { RelatorioGerencial(text); }
    int closeManagementReport() override
    {
        // FecharRelatorioGerencial gives no result, so the 1 returned below says only that the
        // call came back.
        FecharRelatorioGerencial();
        return 1;
    }
    int printReportLines(const QStringList& lines) override { return RelatorioCompleto(lines) ? 1 : 0; }
    bool fiscalMemoryByReduction(const QString& f, const QString& l) override { return MemoriaFiscalReducao(f, l) > 0; }
    bool fiscalMemoryByDate(const QString& f, const QString& l) override { return MemoriaFiscalData(f, l) > 0; }
    bool fiscalMemoryByReductionToFile(const QString& f, const QString& l, const QString& flag) override;
    bool fiscalMemoryByDateToFile(const QString& f, const QString& l, const QString& flag) override;
    // This and the next two reports answer 0 without calling the library.
    int type60AnalyticReport() override { return 0; }
    int type60MasterReport() override { return 0; }
    int dailySummary() override { return 0; }
    QString taxRates() override { return RetornaAliquotaImpressora(); }
    bool extendedStatusOk() override;
    bool isPrinterOn() override { return VerificaImpressoraLigada(); }
    bool lastCommandOk() override { return Retorno_Impressora(); }
    bool decodeReturn(int code) override { return RetornoDaruma(code); }
    QString information(const QString& name) override;
    QString informationItem(const QString& index, const QString& size) override
    {
        return DarumaRetornaInformacao(index, size);
    }
    QString downloadDetailMemory(const QString& first, const QString& last) override;
    void cat52File(const QString& first, const QString& last) override { RelatorioCAT52(first, last); }
    void registerEFile(const QString&, const QString&) override {}
    void signFile(const QString& file) override { GerarAssinatura(file); }

private:
    // Read from outside through refusalAnswer, which hands out a copy.
    QString refusal_;
    QString model() const { return state_.model; }
    // The comparison is exact, so another spelling or an empty model counts as not being an FS345.
    // The model is read from the shared state at each call, and a change there takes effect at
    // once.
    bool isFs345() const { return state_.model == QLatin1String("Daruma FS345"); }
    QString nickname(const QString& text) const;
    QString keyPath() const;
    bool option(shell::cfg::TrueFalseSetting setting) const;
    QString registerFor(const QString& taxCode, const QString& forced) const;
    bool pay(const QString& form, double amount);
    // The printer answered and refused the coupon's end: the cashier reads
    // the coupon's subtotal against what was paid, and what to do.
    [[noreturn]] void closeRefused(QWidget* grid);
    // Belongs to the driver and not to a single call, because a new attempt has to know what the
    // earlier one already did.
    CouponCloseProgress closing_;  // the coupon's close, across the presses that try it
    void cancelTefTransaction();
    QString closingMessage(const QString& customer, const QString& seller, const QString& saleNumber);

    shell::HubContext& hub_;
    FiscalState& state_;
    FiscalFront& front_;
    const ecf::Daruma32& lib_;
    // Handed out by extended().
    Extended extended_;
};

} // namespace fiscal::internal
