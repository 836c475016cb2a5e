#pragma once
// The fiscal front: it activates the configured model's driver after each
// login and routes the fiscal operations of the counters to it by model.
#include "fiscal/fiscal_api.h"
#include "fiscal/models.h"
#include "platform/ui/screen.h"
#include <QTime>
#include <functional>
#include <memory>

namespace fiscal::internal {

class TYancoImp;
class TDarumaImp;
class TMp20Imp;
class TSwedaTermicaImp;
class TElginImp;
class TElginTermicaImp;
class TEpsonTermicaImp;
class TSchalterImp;
class TUranoImp;
class TUranoTermicaImp;

// The front's routines, without the screen: the run's front holds one, and
// an operation called before any activation runs on one made for the hub's
// configured model.
class FrontRoutines : public FiscalFront {
public:
    explicit FrontRoutines(shell::HubContext& hub);
    ~FrontRoutines() override;

    FiscalSession& session() { return *session_; }
    FiscalState& state() { return session_->state; }
    QString model() const { return session_->state.model; }
    shell::HubContext& hub() { return hub_; }

    // The Bematech library's serial comparison is still due in this login.
    bool VerificarSerialFiscal = true;
    // The workstation's own clock (the clock check compares with it).
    std::function<QTime()> workstationTime = [] { return QTime::currentTime(); };

    // ------------------------------------------------ activation and serial
    void AtivaImpressoraFiscal();
    void ConfiguraVariaveis();
    void SetBemafiMfdFlag();
    void StoreBematechSerialNumber();
    bool CapturaSerial();

    // ------------------------------------------------ port, identity, clock
    bool AbrePortaFiscal(const QString& operacao) override;
    void FechaPortaFiscal();
    bool VerificaImpressoraFiscal() override;
    bool IsFiscalPrinterOn();
    int CheckFiscalPrinterStatus();
    bool IsSwedaModel() const;

    // ------------------------------------------------ coupon of a stored sale
    void PegaPagamentos() override;
    bool AliquotaImpressora(const QString& codigo);
    // The printer's register for a tax rate or register code (a rate read as
    // the register of that rate in the printer's table); `held` false when
    // the printer holds neither, and the code is given back as it stands.
    // A model whose table is not read holds every code.
    QString RegistroAliquota(const QString& codigo, bool& held);
    // The day, as dd/mm/yyyy, when this workstation made its Z reduction
    // today; empty otherwise.
    QString dayReduced() const;
    void ImprimeCupomVenda(const QString& numero, const CupomOrigem& origem = {});
    // The driver that sells and closes the configured model's coupon.
    FiscalDriver* couponDriver();
    void TotalizaCupom(const QString& numero, const QString& forma1, const QString& forma2, const QString& forma3,
                       const QString& forma4);
    QString GetItemPosition(int recnoLinha, int largura, const QString& numero);

    // ------------------------------------------------ data by name
    bool LeInformacaoFiscal(const QString& nome, QString& valor) override;
    QString LeInformacaoFiscal(const QString& nome);

private:
    // The driver of the Bematech library: the session's, else one made for
    // the call (the library keeps no state of its own per driver).
    TYancoImp& bematech();
    // The Daruma driver of the session (null for the other models).
    TDarumaImp* daruma();
    TMp20Imp* mp20();
    bool darumaCheck();
    // The Sweda driver of the session (null for the other models).
    TSwedaTermicaImp* sweda();
    bool swedaCheck();
    // The drivers of the other makers' models (null for the other models);
    // the IF 500's serves "Mecaf" too.
    TElginImp* elginIf();
    TElginTermicaImp* elginFit();
    TEpsonTermicaImp* epson();
    TSchalterImp* schalter();
    TUranoImp* urano1Efc();
    TUranoTermicaImp* uranoFit();
    // The driver of a model whose stored-sale coupon is opened, sold and
    // closed through the counter's own calls (the Epson, the Schalter and
    // the Urano 1EFC); null for the other branches or another driver.
    FiscalDriver* counterCouponDriver(Branch branch);
    bool uranoFitCheck();
    bool urano1EfcCheck();
    bool schalterCheck();
    bool elginIfCheck();
    bool elginFitCheck();
    bool epsonCheck();
    // The identity step: M1 when the serials differ.
    bool sameSerial(const QString& printer, const QString& stored);
    // The date step: M2 with the date as shown when the one compared is not
    // the working date.
    bool sameDate(const QString& shown, const QString& compared);
    // The printer's date (ddmmyy) and clock against the workstation's.
    bool dateAndClockCheck(const QString& ddmmyy, const QString& hhmmss);
    void message(const QString& text, const QString& caption, const QString& kind, int colour) const;
    QString nickname(const QString& text) const;
    void storeIdentification(const QString& serial);
    QString company() const;
    // The selection of a stored sale's lines from their origin, in the order
    // they are sold.
    QString storedLinesSql(const QString& numero, const CupomOrigem& origem) const;
    bool bematechCheck();
    // The clock step: the printer's time of day against the workstation's;
    // M3 in its first wording, or the second (variant B).
    bool clockCheck(const QString& printerTimeText, int hours, int minutes, int seconds = 0, bool variantB = false);

    shell::HubContext& hub_;
    std::unique_ptr<FiscalSession> session_;
    std::unique_ptr<TYancoImp> library_;
};

// The screen "Rotinas Genéricas Fiscais": one per run, made by the first
// activation and kept until the end of the run.
class TGrRotinaFiscal : public ui::Screen {
    Q_OBJECT
public:
    explicit TGrRotinaFiscal(shell::HubContext& hub);
    ~TGrRotinaFiscal() override;

    // The run's front (null before the first activation).
    static TGrRotinaFiscal* instance();

    FrontRoutines& routines() { return routines_; }
    void AtivaImpressoraFiscal() { routines_.AtivaImpressoraFiscal(); }
    bool CapturaSerial() { return routines_.CapturaSerial(); }
    void PegaPagamentos() { routines_.PegaPagamentos(); }

private:
    FrontRoutines routines_;
};

// ------------------------------------------------ plain rules, by themselves

// Whether a tax code is programmed in a printer's table of four-digit rates
// (commas between them): as the four digits, as the rate written "07,00" or
// "7,00", or as the register code of one of the rates counted.
bool rateProgrammed(const QString& codigo, const QString& table, const QStringList& registerCodes);
// The register the printer takes for such a code: a register code as it
// stands, a rate as the register code of that rate; empty when the table
// holds neither.
QString rateRegister(const QString& codigo, const QString& table, const QStringList& registerCodes);

// The same on a table of six-character entries, register code and rate
// ("T11800"): the code, "I" and "F" count as well; a code that matches no
// entry is refused.
bool epsonRateProgrammed(const QString& codigo, const QString& table);
// The register for such a code: the code as it stands, or the register of
// the entry whose rate it is; empty when no entry matches.
QString epsonRateRegister(const QString& codigo, const QString& table);
// A list of rates with ";" after each: only the register codes of the rates
// counted.
bool listRateProgrammed(const QString& codigo, const QString& list, const QStringList& registerCodes);
// The register codes of the rate tables, by the printer family's branch.
QStringList registerCodes(Branch branch);

// The Daruma library's information item and answer size for a datum's name,
// and its answer's treatment.
struct DarumaItem {
    QString index;
    QString size;
};
bool darumaItem(const QString& nome, DarumaItem& item);
QString darumaTreatment(const QString& nome, const QString& answer);
// Whether the Bematech library answers a datum of that name (empty
// otherwise, without a call).
bool bematechAnswers(const QString& nome);

// Key "Impressora" of section "MFD" in an existing settings file; false when
// the file does not exist (it is not created).
bool writeMfdFlag(const QString& path, const QString& value);

} // namespace fiscal::internal
