/*
 * Drives a fiscal printer through the ECF_ functions of the library handed over at construction,
 * from readings and cash movements to vouchers, reports and the sales coupon. Commands turn their
 * texts into bytes with cp, call the library and usually pass the code to RetornoSweda, which
 * tells the user and reduces it to yes or no; Retorno_Impressora then asks whether the printer
 * itself accepted the last command. Codes and readings are shared with the rest of the program
 * through state_, though some commands leave it untouched. A coupon runs from AbrirCupomSweda
 * through ImprimaItem to FecharCupom, and closing_ remembers how far a close got so that a retry
 * does not repeat it.
 */
#include "fiscal/sweda.h"
#include <numeric>
#include "fiscal/drivertext.h"
#include "fiscal/basicdriver.h"
#include "fiscal/identity.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/os/files.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/clock.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QWidget>
#include <algorithm>
#include <cmath>
#include "shell/cfg.h"

namespace fiscal::internal {

using namespace Qt::StringLiterals;

namespace {

const QString kPromo = promotionLine();
// Padded to 48 characters because closingMessage joins its pieces without line breaks; a shorter
// text would let the next piece start on the same line.
const QString kVersionA = u"ZivaraFi - Versao 4.50"_s.leftJustified(48);
const QString kVersionB = u"ZivaraF - Versao 4.50"_s.leftJustified(48);

} // namespace

TSwedaTermicaImp::TSwedaTermicaImp(shell::HubContext& hub, FiscalState& state, FiscalFront& front,
                                   const ecf::ConvEcf& library)
    : hub_(hub), state_(state), front_(front), lib_(library)
{
    // Construction already talks to the printer: the port is closed and opened here, and a failed
    // close can show a message that needs the settings in hub_.
    FormCreate();
}

DriverCapabilities TSwedaTermicaImp::capabilities() const
{
    // Only the abilities switched on here are claimed; the others keep the defaults of
    // DriverCapabilities.
    DriverCapabilities c;
    c.linkedVoucher = c.voucherReversal = c.managementReport = c.reportFromLines = c.fiscalDay = true;
    c.authentication = c.memoryReadingToFile = c.informationByName = true;
    return c;
}

QString TSwedaTermicaImp::nickname(const QString& text) const { return shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario) + text; }

bool TSwedaTermicaImp::option(shell::cfg::TrueFalseSetting setting) const { return shell::cfg::get(hub_.settings, setting); }

// Turns a library code into success or failure: only codes above zero succeed, so zero and
// negative codes both fail. The message depends on libraryReturnText having words for the code,
// not on the result returned. An empty label still prints its empty brackets.
bool TSwedaTermicaImp::RetornoSweda(const QString& label, int code)
{
    const QString text = libraryReturnText(code);
    if (!text.isEmpty())
        ui::ShowMessageBox(nickname(u"["_s + label + u"]"_s + text), u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    return code > 0;
}

// Asks how the printer took the last command, so it must follow that command directly. Acceptance
// needs ack 6 (the ASCII ACK) and the lowest bit of st2 clear: st2 = 128 passes, st2 = 129 does
// not. It overwrites state_.RetornoFiscal with the code of the status call itself, so a caller
// that wants to keep the command's code has to store it again afterwards.
bool TSwedaTermicaImp::Retorno_Impressora()
{
    int ack = 0, st1 = 0, st2 = 0;
    state_.RetornoFiscal = lib_.ECF_RetornoImpressora(ack, st1, st2);
    return ack == 6 && (st2 & 1) == 0;
}

// Only the extended code decides here; ack, st1 and st2 are fetched because the call requires
// them. Any value outside the list, zero included, counts as good.
bool TSwedaTermicaImp::VerificaStatusImpressora()
{
    int ack = 0, st1 = 0, st2 = 0, extended = 0;
    state_.RetornoFiscal = lib_.ECF_RetornoImpressoraMFD(ack, st1, st2, extended);
    static const int failing[] = {1, 2, 3, 4, 10, 11, 12, 13, 47, 56, 57, 60, 61, 63, 66, 73, 93};
    return std::find(std::begin(failing), std::end(failing), extended) == std::end(failing);
}

bool TSwedaTermicaImp::VerificaImpressoraLigada()
{
    state_.RetornoFiscal = lib_.ECF_VerificaImpressoraLigada();
    return state_.RetornoFiscal >= 0;
}

// ==================================================================== port, identity, clock

void TSwedaTermicaImp::FormCreate()
{
    // The close comes first so that a port still held is released before it is opened again. Its
    // result is ignored here, so a failed close does not prevent the opening.
    FechaPorta();
    ui::pause(1000);
    AbrePorta();
}

void TSwedaTermicaImp::AbrePorta()
{
    // An exception from the library ends here, so it cannot break construction. The method returns
    // nothing, and a caller that has to know whether the printer responds must ask separately.
    try {
        lib_.ECF_AbrePortaSerial();
    } catch (...) {
    }
}

bool TSwedaTermicaImp::FechaPorta()
{
    state_.RetornoFiscal = lib_.ECF_FechaPortaSerial();
    return RetornoSweda({}, state_.RetornoFiscal);
}

void TSwedaTermicaImp::DataHora()
{
    readPrinterClock(hub_, state_, lib_.ECF_DataHoraImpressora);
}

// Reads the printer clock afresh and checks it against two different references: the date against
// the DataDisplay setting, the time against workstationTime. Each mismatch shows its own message
// and returns false; the callers here then abort.
bool TSwedaTermicaImp::TesteDataHora()
{
    DataHora();
    const QString d = state_.DataImpressora, h = state_.HoraImpressora;
    // The date arrives as six digits, day, month and year, and the century is fixed: 150324
    // becomes 15/03/2024.
    const QString printerDate = d.mid(0, 2) + u"/"_s + d.mid(2, 2) + u"/20"_s + d.mid(4, 2);
    const QString printerTime = h.mid(0, 2) + u":"_s + h.mid(2, 2);
    // Parsing and formatting the setting again puts it in the program's usual date form, because
    // the comparison below is between texts and not between dates.
    const QString expected = shell::FormatDateText(shell::ParseDateText(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay)));
    if (printerDate != expected) {
        ui::ShowMessageBox(nickname(u", A data da Impressora ["_s + printerDate + u"] está diferente da Data do Micro ["_s +
                                    expected + u"] não é possível continuar !!!"_s),
                           u"Operação Incorreta"_s, u"OK"_s, 0, ui::clYellow);
        return false;
    }
    // Seconds are left out, so the printer's time counts as the start of its minute. An impossible
    // hour or minute makes the QTime invalid, which the next test treats as a mismatch.
    const QTime printer(h.mid(0, 2).toInt(), h.mid(2, 2).toInt());
    const QTime here = workstationTime();
    // The difference is taken as a fraction of a day, and 0.0104 of a day is about 898.6 seconds.
    // With the printer at 10:00, a workstation at 10:14:58 passes (898 s, 0.01039) and one at
    // 10:15:00 is refused (900 s, 0.01042).
    if (!printer.isValid() ||
        std::abs(printer.msecsSinceStartOfDay() - here.msecsSinceStartOfDay()) / 86400000.0 >= 0.0104) {
        ui::ShowMessageBox(
            nickname(u", Existe uma diferença de + de 15 minutos permitida por lei entre a hora da Impressora Fiscal ["_s +
                     printerTime + u"] e o Computador ["_s + here.toString(u"hh:mm:ss"_s) +
                     u"], resolva este conflito, não é possível continuar !!!"_s),
            u"Operação Incorreta"_s, u"OK"_s, 0, ui::clYellow);
        return false;
    }
    return true;
}

QString TSwedaTermicaImp::PegaNumeroSerie()
{
    // The library writes into this buffer, so it must be sized before the call; the spaces it does
    // not overwrite are trimmed off. A failed call gives an empty text, which GravaNumeroSerie
    // takes as having no serial.
    QByteArray serial(20, ' ');
    state_.RetornoFiscal = lib_.ECF_NumeroSerieMFD(serial.data());
    return RetornoSweda({}, state_.RetornoFiscal) ? fromBuffer(serial).trimmed() : QString();
}

bool TSwedaTermicaImp::GravaNumeroSerie()
{
    const QString serial = PegaNumeroSerie();
    // Leaving before any assignment keeps the identity already in state_ when the printer could
    // not be read.
    if (serial.isEmpty())
        return false;
    state_.SerieFiscal = serial.left(30).trimmed();
    storePrinterIdentity(hub_, state_, front_, serial);
    return true;
}

// Picks the library call by an exact, lower-case name and leaves the answer in value. An unknown
// name calls nothing: value stays empty and code keeps its starting 1, which RetornoSweda counts
// as success. Failures are told to the user but not returned, so a caller can judge only by value.
void TSwedaTermicaImp::SwedaRetornaInformacao(const QString& name, QString& value)
{
    value.clear();
    int code = 1;
    auto text = [&](int width, int (*call)(char*)) { return libraryText(width, call, code); };
    if (name == u"versaosb"_s) {
        value = text(4, lib_.ECF_VersaoFirmware);
    } else if (name == u"modeloecf"_s || name == u"marcaecf"_s || name == u"tipoecf"_s) {
        value = brandModelOrType(name, lib_.ECF_MarcaModeloTipoImpressoraMFD, code);
    } else if (name == u"cro"_s) {
        value = text(4, lib_.ECF_NumeroIntervencoes);
    } else if (name == u"crz"_s) {
        value = text(4, lib_.ECF_NumeroReducoes);
    } else if (name == u"cooinicial"_s || name == u"coofinal"_s) {
        // One call delivers both the first and the last number, so both buffers are needed even
        // though only one is kept.
        QByteArray first(6, ' '), last(6, ' ');
        code = lib_.ECF_COO(first.data(), last.data());
        value = fromBuffer(name == u"cooinicial"_s ? first : last);
    } else if (name == u"numeroserie"_s || name == u"numfab"_s) {
        value = text(20, lib_.ECF_NumeroSerieMFD);
    } else if (name == u"gt"_s) {
        value = text(18, lib_.ECF_GrandeTotal);
    } else if (name == u"cnpjusuario"_s) {
        value = text(20, lib_.ECF_CNPJMFD);
    } else if (name == u"ieusuario"_s) {
        value = text(20, lib_.ECF_InscricaoEstadualMFD);
    }
    RetornoSweda(name, code);
}

// ==================================================================== readings, cash, day

bool TSwedaTermicaImp::Suprimento(const QString& value, const QString& form)
{
    state_.RetornoFiscal = lib_.ECF_Suprimento(cp(value).constData(), cp(form).constData());
    return RetornoSweda(u"suprimento"_s, state_.RetornoFiscal);
}

bool TSwedaTermicaImp::Sangria(const QString& value)
{
    state_.RetornoFiscal = lib_.ECF_Sangria(cp(value).constData());
    return RetornoSweda(u"sangria"_s, state_.RetornoFiscal);
}

// Unlike the cash movements above, this does not store the code in state_.RetornoFiscal, which
// keeps the value of an earlier call. The same holds for the drawer, the three report methods and
// the fiscal memory readings below.
bool TSwedaTermicaImp::AbrirDiaFiscal() { return RetornoSweda(u"abrir dia"_s, lib_.ECF_AberturaDoDia("", "")); }

bool TSwedaTermicaImp::LeituraX()
{
    state_.RetornoFiscal = lib_.ECF_LeituraX();
    return RetornoSweda({}, state_.RetornoFiscal);
}

bool TSwedaTermicaImp::ReducaoZ()
{
    state_.RetornoFiscal = lib_.ECF_ReducaoZ("", "");
    return RetornoSweda({}, state_.RetornoFiscal);
}

bool TSwedaTermicaImp::AbrirGaveta() { return RetornoSweda({}, lib_.ECF_AcionaGaveta()); }

// The int result of these three is only 1 or 0; the library's own code reaches the user through
// the message and is then dropped.
int TSwedaTermicaImp::type60AnalyticReport() { return RetornoSweda({}, lib_.ECF_RelatorioTipo60Analitico()) ? 1 : 0; }
int TSwedaTermicaImp::type60MasterReport() { return RetornoSweda({}, lib_.ECF_RelatorioTipo60Mestre()) ? 1 : 0; }
int TSwedaTermicaImp::dailySummary() { return RetornoSweda({}, lib_.ECF_MapaResumoMFD()) ? 1 : 0; }

bool TSwedaTermicaImp::MemoriaFiscalReducao(const QString& first, const QString& last)
{
    return RetornoSweda(u"memoria reducao"_s,
                        lib_.ECF_LeituraMemoriaFiscalReducao(cp(first).constData(), cp(last).constData()));
}

bool TSwedaTermicaImp::MemoriaFiscalData(const QString& first, const QString& last)
{
    return RetornoSweda({}, lib_.ECF_LeituraMemoriaFiscalData(cp(first).constData(), cp(last).constData()));
}

bool TSwedaTermicaImp::MemoriaFiscalSerial(const QString& first, const QString& last, const QString& flag)
{
    return RetornoSweda({}, lib_.ECF_LeituraMemoriaFiscalSerialReducaoMFD(cp(first).constData(), cp(last).constData(),
                                                                          cp(flag).constData()));
}

bool TSwedaTermicaImp::MemoriaFiscalSerialData(const QString& first, const QString& last, const QString& flag)
{
    const bool ok = RetornoSweda({}, lib_.ECF_LeituraMemoriaFiscalSerialDataMFD(
                                         cp(first).constData(), cp(last).constData(), cp(flag).constData()));
    if (ok)
        ui::ShowMessageBox(u"Arquivo [ RETORNO.TXT ] Gerado no Diretório Raiz !!!"_s, u"Atenção"_s, u"OK"_s, 0,
                           ui::clGreen);
    return ok;
}

bool TSwedaTermicaImp::AutenticaDocumento()
{
    // An exception from the library counts as a document that was not authenticated.
    try {
        return RetornoSweda({}, lib_.ECF_AutenticacaoMFD("", ""));
    } catch (...) {
        return false;
    }
}

// ==================================================================== vouchers and reports

bool TSwedaTermicaImp::AbreComprovanteNaoFiscalVinculado(const QString& form, const QString& value,
                                                         const QString& coupon)
{
    state_.RetornoFiscal = lib_.ECF_AbreComprovanteNaoFiscalVinculado(cp(form).constData(), cp(value).constData(),
                                                                      cp(coupon).constData());
    // Open only when the printer took it.
    VinculadoAberto = RetornoSweda({}, state_.RetornoFiscal);
    // The methods here that change these flags write both of them, so at most one of voucher and
    // report is marked open afterwards.
    GerencialAberto = false;
    return VinculadoAberto;
}

int TSwedaTermicaImp::UsaComprovanteNaoFiscalVinculado(const QString& text)
{
    // The raw code goes back without a message and without touching state_, so the caller has to
    // judge each line it sends.
    return lib_.ECF_UsaComprovanteNaoFiscalVinculadoTEF(cp(text).constData());
}

int TSwedaTermicaImp::FechaComprovanteNaoFiscalVinculado()
{
    // Both flags drop before the printer is asked, so they stay false even when the closing is
    // refused; the returned code is what tells the outcome.
    VinculadoAberto = false;
    GerencialAberto = false;
    state_.RetornoFiscal = lib_.ECF_FechaComprovanteNaoFiscalVinculado();
    RetornoSweda({}, state_.RetornoFiscal);
    return state_.RetornoFiscal;
}

bool TSwedaTermicaImp::EstornoNaoFiscalVinculado(const QString& a, const QString& b, const QString& c)
{
    return RetornoSweda({}, lib_.ECF_EstornoNaoFiscalVinculadoMFD(cp(a).constData(), cp(b).constData(),
                                                                  cp(c).constData()));
}

void TSwedaTermicaImp::AbreRelatorioGerencial()
{
    // The report opens with its first line.
    VinculadoAberto = false;
    GerencialAberto = true;
}

void TSwedaTermicaImp::FechaRelatorioGerencial()
{
    RetornoSweda({}, lib_.ECF_FechaRelatorioGerencial());
    VinculadoAberto = false;
    GerencialAberto = false;
}

int TSwedaTermicaImp::RelatorioGerencial(const QString& text)
{
    state_.RetornoFiscal = lib_.ECF_RelatorioGerencial(cp(text).constData());
    RetornoSweda({}, state_.RetornoFiscal);
    return state_.RetornoFiscal;
}

int TSwedaTermicaImp::RelatorioGerencialTef(const QString& text)
{
    state_.RetornoFiscal = lib_.ECF_RelatorioGerencialTEF(cp(text).constData());
    // A refusal comes back as 0 even when the library's code was negative, while
    // RelatorioGerencial returns the code unchanged. The original code remains in
    // state_.RetornoFiscal.
    return RetornoSweda({}, state_.RetornoFiscal) ? state_.RetornoFiscal : 0;
}

bool TSwedaTermicaImp::RelatorioCompleto(const QStringList& lines)
{
    // Sends a whole report in one go, opening it explicitly and joining the lines into a single
    // text. The closing call is made whatever the first two returned, so a report that did open is
    // not left open. The result is always true, refusals being told only by messages, and the open
    // flags are not touched.
    RetornoSweda({}, lib_.ECF_AbreRelatorioGerencial());
    RetornoSweda({}, lib_.ECF_EnviarTextoCNF(cp(lines.join(QLatin1Char('\n'))).constData()));
    RetornoSweda({}, lib_.ECF_FechaRelatorioGerencial());
    return true;
}

// ==================================================================== coupon

bool TSwedaTermicaImp::AbrirCupomSweda(const QString& document, const QString& name, const QString& address)
{
    // A new coupon starts with no closing progress. Without this, FecharCupom could take the
    // totalling as already started and count payments of the previous coupon against this one.
    closing_.reset();
    if (!front_.AbrePortaFiscal(u"Abrir Cupom"_s))
        return false;
    state_.RetornoFiscal = lib_.ECF_AbreCupomMFD(cp(document.left(20)).constData(), cp(name.left(30)).constData(),
                                                 cp(address.left(80)).constData());
    return RetornoSweda({}, state_.RetornoFiscal);
}

// Turns the item's texts into the formats of ECF_VendeItem. Surcharge and discount both come per
// unit but travel differently: the surcharge is added to the unit price, the discount is
// multiplied by the quantity. For 3 units at 10.00 with 0.50 surcharge and 0.20 discount, the
// price sent is 10.50 and the discount 0.60.
bool TSwedaTermicaImp::ImprimaItem(const QString& code, const QString& manufacturerCode, const QString& description,
                                   const QString& quantity, const QString& unitPrice, const QString& discount,
                                   const QString& surcharge, const QString& forcedRegister, const QString& taxCode)
{
    const double q = shell::ParseFloatText(quantity);
    // The price at its own decimals: the library takes up to three.
    const int configured = shell::cfg::get(hub_.settings, shell::cfg::Decimais);
    const double price = shell::ParseFloatText(unitPrice) + shell::ParseFloatText(surcharge);
    const int decimals = priceDecimals(price, configured);
    // The quantity goes in thousandths, so 1.5 is sent as 1500.
    const QString quantityText = shell::FormatGeneral(q * 1000);
    const QString priceText = unitPriceText(price, configured);
    const QString discountText = amount(shell::ParseFloatText(discount) * q);
    // The tax register is settled in three steps: the forced one, then the one ItemTaxRegister
    // finds for the tax code, then the fixed I. A text of blanks counts as none at each step.
    QString reg = forcedRegister;
    if (reg.trimmed().isEmpty()) {
        reg = ItemTaxRegister(hub_, taxCode);
        if (reg.trimmed().isEmpty())
            reg = u"I"_s;
    }
    const QString itemCode = !manufacturerCode.isEmpty() && state_.UseCodigoFabricante ? manufacturerCode : code;
    return RetornoSweda({}, lib_.ECF_VendeItem(cp(itemCode).constData(), cp(description.left(29)).constData(),
                                               cp(reg).constData(), "F", cp(quantityText).constData(), decimals,
                                               cp(priceText).constData(), "$", cp(discountText).constData()));
}

bool TSwedaTermicaImp::sellItem(const SaleItem& i)
{
    // The amounts go as the fields' texts; a caller without them gets the
    // same texts written from the numbers.
    auto text = [](const QString& given, double v) { return given.isEmpty() ? shell::FormatGeneral(v) : given; };
    // A text that is present wins over its number, even if the two differ. Discount and surcharge
    // must be per unit, since ImprimaItem does the multiplying.
    return ImprimaItem(i.code, i.manufacturerCode, i.description, text(i.quantityText, i.quantity),
                       text(i.unitPriceText, i.unitPrice), text(i.discountText, i.discountPerUnit),
                       text(i.surchargeText, i.surchargePerUnit), i.forcedRegister, i.taxCode);
}

bool TSwedaTermicaImp::CancelaItemSweda(const QString& number)
{
    // The flow relies on quietAbort not returning; if it did, the cancellation would be sent
    // despite a rejected clock.
    if (!TesteDataHora())
        ui::quietAbort();
    RetornoSweda({}, lib_.ECF_CancelaItemGenerico(cp(number).constData()));
    // The printer's status decides the outcome, not the library code, which the line above only
    // reports. The method therefore either returns true or aborts.
    if (!Retorno_Impressora()) {
        ui::ShowMessageBox(nickname(u", Erro de Comunicação !!!"_s), u"Atenção"_s);
        ui::quietAbort();
    }
    return true;
}

// A printer that answers and refuses is told as a refusal with its status
// (refusalAnswer), and the caller keeps its rows; only a printer that does
// not answer is a communication error.
bool TSwedaTermicaImp::CancelaCupom()
{
    // Clears the words of an earlier refusal, so that after a failure a text in refusal_ belongs
    // to this attempt. It stays empty when the library answers 0, the case of a printer that does
    // not respond.
    refusal_.clear();
    if (!TesteDataHora())
        ui::quietAbort();
    const int code = lib_.ECF_CancelaCupomMFD("", "", "");
    state_.RetornoFiscal = code;
    if (code == 0) {
        RetornoSweda({}, code);
        return false;
    }
    // The status is read directly rather than through Retorno_Impressora because the three values
    // are needed for the refusal text, and because state_.RetornoFiscal must keep the code of the
    // cancellation.
    int ack = 0, st1 = 0, st2 = 0;
    lib_.ECF_RetornoImpressora(ack, st1, st2);
    if (code > 0 && ack == 6 && (st2 & 1) == 0) {
        // The cancelled coupon's closing progress goes with it. On a refusal it is kept, since the
        // coupon may still be closed.
        closing_.reset();
        return true;
    }
    refusal_ = printerStatusWords(ack, st1, st2);
    ui::ShowMessageBox(nickname(u", a impressora fiscal recusou o cancelamento do cupom. Resposta da impressora: "_s
                                + refusal_ + u" !!!"_s),
                       u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    return false;
}

void TSwedaTermicaImp::LeCupomSweda()
{
    QByteArray number(6, ' ');
    RetornoSweda({}, lib_.ECF_NumeroCupom(number.data()));
    // The number is stored with leading zeros to six digits: 123 becomes 000123.
    state_.NumeroCupom = shell::FormatZeroPadded(shell::ParseIntegerText(fromBuffer(number)), 6);
}

void TSwedaTermicaImp::failureF(QWidget* grid) const { communicationFailure(hub_, grid); }

// Ends the running operation after the message. The payment steps that call it count on not
// getting control back, as the coupon remains open for the user to cancel.
void TSwedaTermicaImp::failureP(const QString& form) const
{
    ui::ShowMessageBox(nickname(u", Forma de Pagamento ["_s + form + u"] não configurada na impressora fiscal, será necessário "_s +
                                u"cancelar o cupom aberto e configurar a forma de pagamento correta !!!"_s + kWhereFormsAreProgrammed),
                       u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    ui::quietAbort();
}

// Pays only what closing_ says is still owed for this form. When an earlier attempt already
// covered it, nothing is sent and 1 is returned, which callers read as success. The mfd flag picks
// which of the two library calls carries the payment.
int TSwedaTermicaImp::payOwed(const QString& form, double value, bool mfd)
{
    const double owed = closing_.owed(form, value);
    if (owed <= 0)
        return 1;
    const QByteArray f = cp(form), v = cp(amount(owed));
    const int code = mfd ? lib_.ECF_EfetuaFormaPagamentoMFD(f.constData(), v.constData(), "", "")
                         : lib_.ECF_EfetuaFormaPagamento(f.constData(), v.constData());
    // The payment is recorded only when both the library and the printer accepted it; recording a
    // refused one would make a retry skip money the coupon never received.
    if (code > 0 && Retorno_Impressora())
        closing_.took(form, owed);
    // Stored after the status check, because Retorno_Impressora has just overwritten this field.
    state_.RetornoFiscal = code;
    return code;
}

// Treats a failed payment as a form the printer does not have programmed, and aborts through
// failureP; it returns only when the payment passed.
bool TSwedaTermicaImp::payChecked(const QString& form, double value)
{
    if (!RetornoSweda({}, payOwed(form, value, false)))
        failureP(form);
    return true;
}

void TSwedaTermicaImp::FecharCupom(const CouponClose& given)
{
    const CouponClose close = given.netted();
    // Padding to four guarantees the first entries exist, and the cut to the number of payment
    // slots keeps slot[n] in range in the loops below, which run over forms.
    QStringList forms = close.forms;
    while (forms.size() < 4)
        forms << QString();
    // Past the fourth slot the block names a form (the ticket credit) only
    // while it pays.
    forms = forms.mid(0, int(state_.ValoresPagamento.size()));
    const bool noForms = std::all_of(forms.begin(), forms.end(), [](const QString& f) { return f.isEmpty(); });
    if (!noForms)
        front_.PegaPagamentos();
    // A reference, not a copy: the sums and payments below read the amounts as state_ holds them
    // at that moment.
    const auto& slot = state_.ValoresPagamento;

    int ack = 0, st1 = 0, st2 = 0;
    if (lib_.ECF_VerificaEstadoImpressora(ack, st1, st2) == 0)
        failureF(close.saleGrid);
    lib_.ECF_HabilitaDesabilitaRetornoEstendidoMFD("1");
    if (!Retorno_Impressora())
        failureF(close.saleGrid);
    // A close that a refusal stopped goes on where the printer stands: the
    // totalling it started is not asked again (it would refuse it), and
    // what it took is not paid twice.
    closing_.beginAttempt();
    if (!closing_.started()) {
        // Totalling starts with either a surcharge or a discount, and a positive surcharge wins.
        // With neither, the discount branch runs with a zero amount, so the totalling is still
        // started.
        if (close.surchargeValue > 0)
            lib_.ECF_IniciaFechamentoCupomMFD("A", "$", cp(amount(close.surchargeValue)).constData(), "0");
        else
            lib_.ECF_IniciaFechamentoCupomMFD("D", "$", "0", cp(amount(close.discountValue)).constData());
        if (!Retorno_Impressora())
            failureF(close.saleGrid);
        // Marked only after the printer accepted it, so that a retry after a refusal here asks for
        // the totalling again.
        closing_.markStarted();
    }

    // Reports a failed payment but lets the close go on, unlike payChecked, which aborts. It
    // serves the returned goods and the first form; if the coupon ends up short, the ending call
    // below is what stops the sale.
    auto payDecoded = [&](const QString& form, double value, bool mfd) { RetornoSweda({}, payOwed(form, value, mfd)); };
    // Three ways to pay follow: form names with a positive total, form names without one (the
    // returned goods pay), and no names at all, where the ledger rows supply forms and amounts.
    const double paid = std::accumulate(slot.begin(), slot.end(), 0.0);
    if (!noForms && paid > 0) {
        if (state_.TotalItensTroca > 0)
            payDecoded(u"TROCA"_s, state_.TotalItensTroca, false);
        if (slot[0] > 0)
            payDecoded(forms[0], slot[0], true);
        for (int n = 1; n < forms.size(); ++n)
            if (slot[size_t(n)] > 0)
                payChecked(forms[n], slot[size_t(n)]);
    } else if (!noForms) {
        // The goods returned pay the coupon: all of their value when change
        // is given, so that the difference comes back as change.
        const double exchange = !state_.ForneceTroco || state_.TotalItensVenda == state_.TotalItensTroca
                                    ? state_.TotalItensVenda
                                    : state_.TotalItensTroca;
        // With a sale of 80 and returns of 100, 100 is paid when ForneceTroco is set, leaving 20
        // as change, and only 80 when it is not.
        payDecoded(u"TROCA"_s, exchange, false);
        if (slot[0] > 0)
            payDecoded(forms[0], slot[0], false);
        for (int n = 1; n < forms.size(); ++n)
            if (slot[size_t(n)] > 0)
                payChecked(forms[n], slot[size_t(n)]);
    } else if (close.ledgerRows) {
        for (const LedgerPaid& row : *close.ledgerRows) {
            const QString& code = row.form;
            // The row holds a form code while the printer knows forms by description; when the
            // lookup gives a blank, the code itself is sent.
            const QString form = shell::UseDefaultIfBlank(
                hub_.sql().LookupFieldValue(u"formapag"_s, hub_.ZivaraLocal, u"CodigoFormaPagamento"_s, code, u"Descricao"_s),
                code);
            const double value = row.amount;
            if (value <= 0)
                continue;
            if (!RetornoSweda({}, payOwed(form, value, false)))
                failureP(form);
        }
    }

    const QString message = closingMessage(close);
    // A coupon the printer did not end is still open: the sale must not go on.
    if (!RetornoSweda({}, lib_.ECF_TerminaFechamentoCupom(cp(message).constData())))
        ui::quietAbort();
    // Progress is dropped only once the coupon has ended. The aborts above leave it in place,
    // which is what lets the next attempt resume.
    closing_.reset();
    LeCupomSweda();
    // The drawer's result is ignored, as the coupon is already closed by now.
    if (option(shell::cfg::ExisteGaveta))
        lib_.ECF_AcionaGaveta();
}

// Builds the text printed at the foot of the coupon from fixed-width pieces, so changing the width
// of one shifts everything after it. Without the ImprimeNumVenCupom option it carries neither
// customer nor seller.
QString TSwedaTermicaImp::closingMessage(const CouponClose& close)
{
    if (!option(shell::cfg::ImprimeNumVenCupom))
        return line48(state_.Fiscal01) + line48(state_.Fiscal02) + line48(state_.Fiscal03) +
               line48(state_.MensagemCupom4) + kPromo + kVersionA;

    const auto [endereco, bairro, cidade, cgc, cpf, uf] = couponCustomer(hub_, close.customer);
    // A CNPJ that is empty or begins with a space counts as missing, and the CPF is printed
    // instead.
    const bool cnpj = !cgc.isEmpty() && cgc[0] != QLatin1Char(' ');
    const bool minas = shell::cfg::text(hub_.settings, shell::cfg::EstadoEmpresa) == u"MINAS GERAIS"_s;
    // The two widths balance each other for a CPF: 29 and 14 in Minas Gerais, 28 and 15 elsewhere,
    // 44 with the space between. With a CNPJ they are 28 and 14 in every state.
    const int docWidth = !cnpj && minas ? 29 : 28;
    const int numberWidth = !cnpj && !minas ? 15 : 14;
    const QString header = shell::cfg::text(hub_.settings, shell::cfg::LastBuy) + u"  Vendedor:"_s +
                           close.seller.left(23).trimmed().leftJustified(23) + u"Cliente:"_s +
                           close.customer.left(40).trimmed().leftJustified(40) +
                           (cnpj ? u"CNPJ:"_s + cgc.trimmed() : u"CPF:"_s + cpf.trimmed()).leftJustified(docWidth) +
                           u" "_s + state_.NumeroVendaCupom.rightJustified(numberWidth);
    const QString end = pad48(u"End:"_s + endereco), bai = pad48(u"Bai:"_s + bairro), cid = pad48(u"Cid:"_s + cidade);
    const QString fiscal1 = line48(state_.Fiscal01), fiscal2 = line48(state_.Fiscal02);
    const QString note = line48(state_.MensagemCupom4);
    // The Minas Gerais layout prints the city line in place of the second fiscal line, so both
    // layouts have seven pieces after the header. Only the other layout switches the version line
    // by document type.
    if (minas)
        return header + end + bai + cid + note + kPromo + kVersionA + fiscal1;
    return header + end + bai + note + kPromo + (cnpj ? kVersionA : kVersionB) + fiscal1 + fiscal2;
}

std::optional<QStringList> TSwedaTermicaImp::programmedForms()
{
    return programmedFormsVia(lib_.ECF_VerificaFormasPagamento);
}

bool TSwedaTermicaImp::programPaymentForm(const QString& name)
{
    // The order matters: the printer's status is asked only after the programming call succeeded,
    // so it speaks of that command, and both must agree.
    return programFormVia(lib_.ECF_ProgramaFormaPagamentoMFD, name) && Retorno_Impressora();
}

} // namespace fiscal::internal
