/*
 * Drives the printer by turning each operation into one or a few calls of the maker's library and
 * judging the code that comes back. Two of the three checks take 1 as success and ask the library
 * for its error text otherwise; the third looks the code up in a message table and takes a missing
 * message as success. Closing a coupon is the longest path: exchange credit, subtotal adjustment,
 * payments, closing text and finally the coupon number, in that order. Payment slots, the last
 * return code, the coupon number and the clock live in the shared FiscalState.
 */
#include "fiscal/elgintermica.h"
#include <algorithm>
#include "platform/db/query.h"
#include "platform/devices/ecf/extcodes.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/prices.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <cmath>
#include "fiscal/basicdriver.h"
#include "shell/cfg.h"

namespace fiscal::internal {

using namespace Qt::StringLiterals;

// Turns ledger rows into payments the thermal drivers can send one by one. The order of the rows
// is kept, and two rows with the same form stay two payments.
std::vector<LedgerPayment> ledgerPayments(shell::HubContext& hub, const std::vector<LedgerPaid>& rows)
{
    std::vector<LedgerPayment> list;
    for (const LedgerPaid& row : rows) {
        const double value = row.amount;
        // Zero and negative amounts are no payment, so rows of 50, 0 and -5 yield a single entry.
        if (value <= 0)
            continue;
        const QString& form = row.form;
        QString code = hub.sql().LookupFieldValue(u"FormaPag"_s, hub.ZivaraLocal, u"Descricao"_s, form,
                                                  u"CodigoFormaPagamento"_s);
        // The payment is kept even when the lookup finds no code; dropping it would leave the
        // coupon short by that amount.
        if (code.isEmpty())
            code = form;
        // The fee is asked for by the form's name, not by the code found above, so form and code
        // must not be swapped here.
        list.push_back({code, hub.prices().AddAdministrationFee(form, u"local"_s, value)});
    }
    return list;
}

// The Epson driver cuts this text every 48 characters, so each piece ahead of the version has to
// keep its full width or the later printed lines shift. The seller is cut to 23 characters: with
// the 9 of "Vendedor:" that makes at most 32, well inside its line.
QString thermalClosingText(const FiscalState& state, const QString& seller, const QString& saleNumber,
                           const QString& version)
{
    return line48(state.Fiscal01) + line48(state.Fiscal02) + line48(state.Fiscal03) + line48(state.MensagemCupom4) +
           pad48(u"Vendedor:"_s + seller.left(23).trimmed()) + pad48(u"Numero:"_s + saleNumber) + promotionLine() +
           version;
}

TElginTermicaImp::TElginTermicaImp(shell::HubContext& hub, FiscalState& state, FiscalFront& front,
                                   const ecf::ElginDll& library)
    : BasicDriver(hub, state, front), lib_(library)
{
}

DriverCapabilities TElginTermicaImp::capabilities() const
{
    // Only the abilities named here are switched on; the remaining members keep the defaults of
    // DriverCapabilities.
    DriverCapabilities c;
    c.linkedVoucher = c.managementReport = c.fiscalDay = c.authentication = c.taxRateTable = true;
    return c;
}

// ==================================================================== the three checks

bool TElginTermicaImp::CheckReturn(int code)
{
    // Only 1 counts as success. The failing code itself is not shown: the number and text in the
    // message come from a second library call, which must follow the failed one directly so that
    // it speaks of that failure.
    if (code == 1)
        return true;
    int error = 0;
    // Zero-filled, so a text shorter than the buffer is followed by a terminator.
    QByteArray text(200, '\0');
    lib_.Elgin_RetornoImpressora(error, text.data());
    ui::ShowMessageBox(shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario) + u"  Erro Nº "_s + QString::number(error) + u" - "_s +
                           fromLibrary(text),
                       u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    return false;
}

bool TElginTermicaImp::CheckReturnBox(int code)
{
    // Same rule as CheckReturn, with a plainer message that leaves out the user's nickname.
    if (code == 1)
        return true;
    int error = 0;
    QByteArray text(100, ' ');
    // Gives 100 blanks followed by 100 zero bytes, so the buffer reads as a terminated text of
    // blanks if the library writes nothing.
    text.resize(200, '\0');
    lib_.Elgin_RetornoImpressora(error, text.data());
    ui::ShowMessageBox(u"Erro Nº "_s + QString::number(error) + u"\n"_s + fromLibrary(text), u"Erro"_s);
    return false;
}

bool TElginTermicaImp::CheckExtendedReturn(int code)
{
    // Success is the absence of a message, so a code the table doesn't know passes as success too.
    // Codes of calls that follow the 1-for-success rule belong in the other two checks.
    const QString message = ecf::extendedCodeMessage(code);
    if (message.isEmpty())
        return true;
    ui::ShowMessageBox(message, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    return false;
}

// ==================================================================== port, identity, clock

bool TElginTermicaImp::OpenPort() { return CheckReturn(lib_.Elgin_AbrePortaSerial()); }

bool TElginTermicaImp::ClosePort() { return CheckReturnBox(lib_.Elgin_FechaPortaSerial()); }

// The printer's date (ddmmyy) and time (hhmmss).
std::pair<QString, QString> TElginTermicaImp::clockAnswer()
{
    // Six characters each for date and time; the terminator appended next makes the buffers seven
    // bytes long, room enough for a C string of six.
    QByteArray d(6, ' '), t(6, ' ');
    d.append('\0');
    t.append('\0');
    // A refusal is shown to the user, but the result is not passed on: callers receive whatever
    // the buffers hold.
    CheckExtendedReturn(lib_.Elgin_DataHoraImpressora(d.data(), t.data()));
    return {fromLibrary(d), fromLibrary(t)};
}

// Fetches date and time together and keeps the date; ReadTime does the same for the other half, so
// reading both makes two library calls.
void TElginTermicaImp::ReadDate(QString& date) { date = clockAnswer().first; }

void TElginTermicaImp::ReadTime(QString& time) { time = clockAnswer().second; }

void TElginTermicaImp::readDateTime()
{
    ReadDate(state_.DataImpressora);
    ReadTime(state_.HoraImpressora);
}

void TElginTermicaImp::ReadSerialNumber(QString& serial)
{
    // Twenty blanks plus terminator; the trim at the end removes the blanks that a shorter serial
    // number leaves behind.
    QByteArray s(20, ' ');
    s.append('\0');
    CheckReturn(lib_.Elgin_NumeroSerie(s.data()));
    serial = fromLibrary(s).trimmed();
}

bool TElginTermicaImp::StoreSerialNumber()
{
    QByteArray s(20, ' ');
    s.append('\0');
    // Unlike ReadSerialNumber, the code is not checked here and no message appears; the answer of
    // storeSerialNumber is the only result.
    lib_.Elgin_NumeroSerie(s.data());
    return storeSerialNumber(fromLibrary(s).trimmed());
}

bool TElginTermicaImp::IsPrinterOn() { return CheckReturnBox(lib_.Elgin_VerificaImpressoraLigada()); }

// ==================================================================== coupon

bool TElginTermicaImp::OpenCoupon(const QString& document, const QString& name, const QString& address)
{
    // The padded texts are temporaries that live until the end of this statement. Their pointers
    // are valid during the call only, so they must not be moved into char pointer variables ahead
    // of it.
    return CheckReturn(lib_.Elgin_AbreCupomMFD(padded(document, 26).constData(), padded(name, 30).constData(),
                                               padded(address, 80).constData()));
}

bool TElginTermicaImp::SellItem(const QString& code, const QString& manufacturerCode, const QString& description,
                                const QString&, const QString& forcedRegister, const QString& taxCode,
                                const QString& unit, double quantity, double unitPrice, double discountPerUnit,
                                double surchargePerUnit)
{
    // A blank unit becomes "UN", and a longer one is cut to two characters: " CAIXA " is sent as
    // "CA".
    const QString measure = unit.trimmed().isEmpty() ? u"UN"_s : unit.trimmed().left(2);
    // The register is chosen in three steps: a forced one wins, then the one derived from the tax
    // code, and "-3" is sent when both are empty.
    QString reg = forcedRegister;
    if (reg.isEmpty())
        reg = !taxCode.isEmpty() ? taxRegister(taxCode) : u"-3"_s;
    // The surcharge is folded into the unit price, while the discount goes apart as the total for
    // the line. With price 10.00, surcharge 0.50, discount 0.20 and quantity 3, the unit price is
    // 10.50 and the discount 0.60. The count of decimals and the price text are derived from the
    // same sum and the same decimals(), and must stay so to agree.
    state_.RetornoFiscal = lib_.Elgin_VendeItem(
        libraryText(itemCode(code, manufacturerCode)).constData(), libraryText(description).constData(),
        libraryText(reg).constData(), libraryText(measure).constData(), libraryText(shell::FormatGeneral(quantity)).constData(),
        priceDecimals(unitPrice + surchargePerUnit, decimals()),
        libraryText(unitPriceText(unitPrice + surchargePerUnit, decimals())).constData(), "$",
        libraryText(numberText(discountPerUnit * quantity, 2)).constData());
    return CheckExtendedReturn(state_.RetornoFiscal);
}

bool TElginTermicaImp::CancelItem(const QString& number)
{
    // At most three characters of the number reach the printer.
    return CheckReturnBox(lib_.Elgin_CancelaItemGenerico(libraryText(number.left(3)).constData()));
}

void TElginTermicaImp::CloseCoupon(const QString&, const QString& seller, const QStringList& forms,
                                   const QString& saleNumber, double discountValue, double surchargeValue, QWidget*,
                                   const QString& exchangeForm, const std::vector<LedgerPaid>* ledgerRows)
{
    // At most slot.size() - 4 further forms are appended below, which keeps the index n of the
    // payment loop inside the slot array.
    QStringList f = fourForms(forms);
    // A reference into the shared state, so amounts changed here remain changed after the close.
    auto& slot = state_.ValoresPagamento;
    // Past the fourth slot the block names a form (the ticket credit) only
    // while it pays.
    f << forms.mid(4, int(slot.size()) - 4);
    const bool anyForm = std::any_of(f.begin(), f.end(), [](const QString& form) { return !form.isEmpty(); });
    // Without any form, an exchange can still pay the sale when both totals match. They are
    // compared in whole cents, so a sum such as 59.900000000000006 equals 59.90.
    if (anyForm) {
        if (state_.TotalItensTroca > 0) {
            slot[0] += state_.TotalItensTroca;
            f[0] = exchangeForm;
        }
    } else if (state_.TotalItensTroca > 0 && std::round(state_.TotalItensVenda * 100) == std::round(state_.TotalItensTroca * 100)) {
        // The goods returned pay the whole sale; a coupon with none
        // returned (a stored document's) is paid by its ledger rows below.
        slot[0] = state_.TotalItensVenda;
        // Filling f[0] also steers the choice further down: it sends the payment through the slots
        // although anyForm is false.
        f[0] = exchangeForm.isEmpty() ? u"-2"_s : exchangeForm;
    }
    // At most one adjustment is sent, and the surcharge is tested first. A discount goes out with
    // a minus sign, so 5.00 is passed as a negative amount under "D".
    if (surchargeValue > 0)
        CheckExtendedReturn(lib_.Elgin_AcrescimoDescontoSubtotalMFD("A", "$", libraryText(numberText(surchargeValue, 2)).constData()));
    else if (discountValue > 0)
        CheckExtendedReturn(lib_.Elgin_AcrescimoDescontoSubtotalMFD("D", "$", libraryText(numberText(-discountValue, 2)).constData()));

    // Sends one payment. On a refusal the user sees the printer's message and then one naming the
    // form, and the close is abandoned before the closing text, because a coupon lacking a payment
    // can't be ended.
    auto pay = [&](const QString& form, double amount) {
        if (CheckExtendedReturn(lib_.Elgin_EfetuaFormaPagamentoMFD(libraryText(form).constData(),
                                                                   libraryText(numberText(amount, 2)).constData(), "1", "")))
            return;
        ui::ShowMessageBox(nickname(u", Forma de Pagamento ["_s + form +
                                    u"] não configurada na impressora fiscal, será necessário "_s +
                                    u"cancelar o cupom aberto e configurar a forma de pagamento correta !!!"_s),
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        ui::quietAbort();
    };
    // Slots have precedence over ledger rows, and the two are never mixed. With no form and no
    // rows, no payment is sent at all.
    if (anyForm || !f[0].isEmpty()) {
        // Slots that are zero or negative are passed over even when a form is named for them.
        for (int n = 0; n < f.size(); ++n)
            if (slot[size_t(n)] > 0)
                pay(f[n], slot[size_t(n)]);
    } else if (ledgerRows) {
        // These amounts already include the administration fee added by ledgerPayments.
        for (const LedgerPayment& p : ledgerPayments(hub_, *ledgerRows))
            pay(p.code, p.amount);
    }

    const QString text = thermalClosingText(state_, seller, saleNumber, pad48(u"ZivaraFi - Versao 4.50"_s));
    // The operator's name is set before the coupon ends, and its return code is not looked at, so
    // it can't stop the close.
    lib_.Elgin_ProgramaOperador(libraryText(shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario)).constData());
    // If the printer doesn't accept the ending, the close stops here and the coupon number is not
    // read into the state.
    if (!CheckReturnBox(lib_.Elgin_TerminaFechamentoCupom(libraryText(text).constData())))
        ui::quietAbort();
    ReadCouponNumber();
}

bool TElginTermicaImp::CancelCoupon() { return CheckReturn(lib_.Elgin_CancelaCupom()); }

void TElginTermicaImp::ReadCouponNumber()
{
    // Six blanks and a terminator, the width to which the number is padded again below.
    QByteArray n(6, ' ');
    n.append('\0');
    state_.RetornoFiscal = lib_.Elgin_NumeroCupom(n.data());
    CheckReturn(state_.RetornoFiscal);
    // An answer that is no number counts as 0: "   123" becomes "000123", and blanks become
    // "000000". The stored number therefore always has digits in it.
    bool ok = false;
    const int value = fromLibrary(n).trimmed().toInt(&ok);
    state_.NumeroCupom = shell::FormatZeroPadded(ok ? value : 0, 6);
}

// ==================================================================== readings, cash, documents

bool TElginTermicaImp::PrintXReading() { return CheckReturn(lib_.Elgin_LeituraX()); }

bool TElginTermicaImp::PrintZReduction(const QString& date, const QString& time)
{
    // Empty texts are allowed and forwarded as they are; the zReduction role calls this with both
    // empty.
    return CheckReturn(lib_.Elgin_ReducaoZ(libraryText(date).constData(), libraryText(time).constData()));
}

bool TElginTermicaImp::OpenFiscalDay(const QString& value, const QString& form)
{
    return CheckReturn(lib_.Elgin_AberturaDoDia(libraryText(value).constData(), libraryText(form).constData()));
}

bool TElginTermicaImp::WithdrawCash(const QString& value)
{
    return CheckReturn(lib_.Elgin_Sangria(libraryText(value).constData()));
}

bool TElginTermicaImp::SupplyCash(const QString& value, const QString& form)
{
    return CheckExtendedReturn(lib_.Elgin_Suprimento(libraryText(value).constData(), libraryText(form).constData()));
}

bool TElginTermicaImp::OpenDrawer() { return CheckReturnBox(lib_.Elgin_AcionaGaveta()); }

bool TElginTermicaImp::AuthenticateDocument() { return CheckReturnBox(lib_.Elgin_Autenticacao()); }

bool TElginTermicaImp::OpenLinkedVoucher(const QString& form, const QString& value, const QString& coupon,
                                         const QString& document, const QString& name, const QString& address)
{
    const int code = lib_.Elgin_AbreComprovanteNaoFiscalVinculadoMFD(
        libraryText(form).constData(), libraryText(value).constData(), libraryText(coupon).constData(),
        libraryText(document).constData(), libraryText(name).constData(), libraryText(address).constData());
    // Open only when the printer took it.
    VinculadoAberto = CheckReturnBox(code);
    // The two flags exclude each other: opening a voucher clears the report flag even when the
    // printer refuses the voucher.
    GerencialAberto = false;
    return VinculadoAberto;
}

bool TElginTermicaImp::PrintLinkedVoucherText(const QString& text)
{
    // Management reports print through this same library call, since their role forwards its lines
    // here.
    return CheckReturn(lib_.Elgin_UsaComprovanteNaoFiscalVinculado(libraryText(text).constData()));
}

bool TElginTermicaImp::CloseLinkedVoucher()
{
    // Both flags are cleared before the printer answers, so a failed close leaves no document
    // marked as open.
    VinculadoAberto = false;
    GerencialAberto = false;
    return CheckReturnBox(lib_.Elgin_FechaComprovanteNaoFiscalVinculado());
}

bool TElginTermicaImp::OpenManagementReport(const QString& index)
{
    VinculadoAberto = false;
    GerencialAberto = true;
    return CheckReturn(lib_.Elgin_AbreRelatorioGerencialMFD(libraryText(index).constData()));
}

void TElginTermicaImp::CloseManagementReport()
{
    // Clears both flags ahead of the call, as the voucher's close does. A refusal is shown to the
    // user but not returned.
    VinculadoAberto = false;
    GerencialAberto = false;
    CheckReturn(lib_.Elgin_FechaRelatorioGerencial());
}

void TElginTermicaImp::NameManagementReport(const QString& index, const QString& name)
{
    // The return code is dropped, so a name the printer rejects goes by without a message.
    lib_.Elgin_NomeiaRelatorioGerencialMFD(libraryText(index).constData(), libraryText(name).constData());
}

bool TElginTermicaImp::ReadFiscalMemoryByDate(const QString& first, const QString& last, const QString& output)
{
    // The output text is passed through unchanged and decides where the reading goes; the roles of
    // this driver pass "i".
    return CheckReturnBox(lib_.Elgin_LeituraMemoriaFiscalData(libraryText(first).constData(),
                                                              libraryText(last).constData(),
                                                              libraryText(output).constData()));
}

bool TElginTermicaImp::ReadFiscalMemoryByReduction(const QString& first, const QString& last, const QString& output)
{
    return CheckReturnBox(lib_.Elgin_LeituraMemoriaFiscalReducao(libraryText(first).constData(),
                                                                 libraryText(last).constData(),
                                                                 libraryText(output).constData()));
}

void TElginTermicaImp::PrintType60AnalyticReport() { CheckReturn(lib_.Elgin_RelatorioTipo60AnaliticoMFD()); }
void TElginTermicaImp::PrintType60MasterReport() { CheckReturn(lib_.Elgin_RelatorioTipo60Mestre()); }
void TElginTermicaImp::PrintDailySummary() { CheckReturn(lib_.Elgin_MapaResumoMFD()); }

QString TElginTermicaImp::ReadTaxRates(QString& rates)
{
    // Room for 79 characters and the terminator, 80 bytes in all.
    QByteArray r(79, ' ');
    r.append('\0');
    // The code is only stored in the state: no check runs and no message is shown. The text is
    // handed over as the library gave it, replacing what rates held before.
    state_.RetornoFiscal = lib_.Elgin_RetornoAliquotas(r.data());
    rates = fromLibrary(r);
    return rates;
}

} // namespace fiscal::internal
