/*
 * Runs a fiscal printer through the AFRAC library, where texts travel as NUL-terminated fields cut
 * to a fixed width and a code of 0 means success. A coupon is opened with its number stored in the
 * shared state, receives its items, and is closed by loading the payment slots, applying a
 * discount or surcharge, registering the payments and ending the coupon, in that order. Coupon
 * number, serial number and clock are read through one common query that leaves its output alone
 * on failure. Cash supply, readings, Z reduction and fiscal memory reports are separate short
 * calls.
 */
#include "fiscal/elgin.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include <algorithm>
#include "shell/routines/conversions.h"
#include <QDate>
#include "shell/cfg.h"

namespace fiscal::internal {

using namespace Qt::StringLiterals;

namespace {

// A library field: the text cut to one character less than the buffer's
// width, NUL-terminated.
QByteArray nulTerminated(const QString& text, int width)
{
    // The width counts the NUL: a width of 9 leaves 8 bytes, just enough for a ddMMyyyy date. A
    // shorter text is not padded. The cut comes after the conversion, so it is the converted text
    // that has to fit.
    QByteArray b = libraryText(text).left(width - 1);
    b.append('\0');
    return b;
}
// Two decimals and a decimal point, without thousands marks.
QString pointed(double value, int decimals = 2)
{
    // The order matters. A text like 1.234,50 first loses its point and becomes 1234,50, then its
    // comma turns into a point, giving 1234.50. With the steps exchanged, both points would be
    // removed and 123450 would be left.
    return shell::FormatNumberText(value, decimals).remove(QLatin1Char('.')).replace(u',', u'.');
}

} // namespace

TElginImp::TElginImp(shell::HubContext& hub, FiscalState& state, FiscalFront& front, const ecf::EcfAfrac& library)
    : BasicDriver(hub, state, front), lib_(library)
{
}

bool TElginImp::CheckAfracResult(int code, bool report)
{
    // Any code other than 0 makes the result false; the report flag decides only whether the
    // operator also sees a message.
    if (code == 0)
        return true;
    if (!report)
        return false;
    // The library's buffers, each with its first character set.
    QByteArray errorCode(6, '\0'), errorText(81, '\0'), third(7, '\0');
    errorCode[0] = '0';
    errorText[0] = ' ';
    third[0] = '0';
    // If the library cannot supply the error either, there is nothing to show and the failure goes
    // back without a message.
    if (lib_.AFRAC_PegarCodigoErro(errorCode.data(), errorText.data(), third.data()) != 0)
        return false;
    ui::ShowMessageBox(u"["_s + fromLibrary(errorCode) + u"] , "_s + fromLibrary(errorText), u"Atenção"_s, u"OK"_s);
    return false;
}

bool TElginImp::OpenPort(const QString& port) { return check(lib_.AFRAC_AbrirPorta(nulTerminated(port, 256).constData())); }

void TElginImp::ClosePort() { lib_.AFRAC_FecharPorta(); }

bool TElginImp::OpenCoupon()
{
    // The port comes first. When it fails, the function leaves before it touches the stored coupon
    // number.
    if (!front_.AbrePortaFiscal(u"Abrir Cupom"_s)) {
        ui::ShowMessageBox(u"Erro ao Inicializar Porta da Impressora."_s, u"Atenção"_s);
        return false;
    }
    // A coupon the printer did not open is not open: the sale must not go
    // on as if it were.
    const bool opened = check(lib_.AFRAC_AbrirCupom());
    // The number is read whether or not the coupon opened. A failed read leaves it empty, which
    // clears NumeroCupom instead of keeping the number of an earlier coupon.
    QString number;
    ReadCouponNumber(number);
    state_.NumeroCupom = number;
    return opened;
}

bool TElginImp::SellItem(const QString& code, const QString& manufacturerCode, const QString& description,
                         const QString& forcedRegister, const QString& taxCode, const QString& unit, double quantity,
                         double unitPrice, double discountPerUnit, double surchargePerUnit)
{
    // The 200 characters here and the 20 of the item code match the field widths of 201 and 21
    // below, which include the NUL.
    const QString desc = description.left(200).trimmed();
    const QString item = itemCode(code, manufacturerCode).left(20).trimmed();
    QString measure = unit;
    if (const qsizetype comma = measure.indexOf(QLatin1Char(',')); comma >= 0)
        measure[comma] = QLatin1Char('.');
    // The discount is sent for the whole line, so it is multiplied by the quantity: 0.50 per unit
    // on 3 units gives 1.50. The surcharge is not multiplied, because it is added to the unit
    // price. Without a discount the field is an empty text.
    const QString discount = discountPerUnit > 0 ? pointed(discountPerUnit * quantity) : QString();
    // The line's surcharge goes in its price, as the rows charge it.
    const double price = unitPrice + surchargePerUnit;
    // A forced register wins over the one derived from the tax code. The library's text starts
    // with M: an empty register gives MI00, F gives MF00 and 03 gives M03.
    QString reg = !forcedRegister.trimmed().isEmpty() ? forcedRegister : taxRegister(taxCode);
    if (reg.isEmpty())
        reg = u"MI00"_s;
    else if (reg.size() == 1 && u"IFN"_s.contains(reg))
        reg = u"M"_s + reg + u"00"_s;
    else
        reg = u"M"_s + reg;
    // The converted texts are temporaries that live until this whole expression ends. Keeping a
    // constData pointer in a variable before the call would leave it dangling.
    return check(lib_.AFRAC_VenderItem(nulTerminated(item, 21).constData(), nulTerminated(desc, 201).constData(),
                                       nulTerminated(pointed(quantity, priceDecimals(quantity, 2)), 17).constData(),
                                       nulTerminated(pointed(price, priceDecimals(price, 2)), 17).constData(),
                                       "1", "1", nulTerminated(discount, 17).constData(), nulTerminated(u"0"_s, 17).constData(),
                                       nulTerminated(reg, 6).constData(), nulTerminated(measure.left(3), 4).constData(), "0"));
}

bool TElginImp::CancelItem(int number)
{
    return check(lib_.AFRAC_CancelarItem(nulTerminated(QString::number(number), 6).constData()));
}

bool TElginImp::ApplyCouponDiscount(const QString& kind, double value)
{
    // A zero value returns false without reaching the printer, which a caller cannot tell from a
    // refusal. CloseCoupon therefore calls this only with a value above zero.
    if (value == 0)
        return false;
    // D in either case means a discount; every other text is treated as a surcharge.
    const bool discount = kind.toUpper() == u"D"_s;
    return check(lib_.AFRAC_AcrescimoDescontoCupom(discount ? "1" : "0", "1", nulTerminated(pointed(value), 17).constData(),
                                                   nulTerminated(discount ? u"Desconto"_s : u"Acrescimo"_s, 31).constData()));
}

bool TElginImp::CloseDiscountSurcharge()
{
    return check(lib_.AFRAC_FecharAcrescimoDesconto(nulTerminated(u"Desconto"_s, 31).constData(),
                                                    nulTerminated(u"Acrescimo"_s, 31).constData(),
                                                    nulTerminated(u"DescontoAcrescimo"_s, 31).constData()));
}

bool TElginImp::RegisterPayment(const QString& index, const QString& name, double value)
{
    return check(lib_.AFRAC_FormaPagamento(nulTerminated(name, 31).constData(), nulTerminated(index, 3).constData(),
                                           nulTerminated(pointed(value), 17).constData(),
                                           nulTerminated(u"Pagamento no indice "_s + index, 81).constData()));
}

void TElginImp::closeCoupon(const CouponClose& given)
{
    // The values used from here on are the netted ones, not those the caller gave.
    const CouponClose c = given.netted();
    const bool formGiven = c.namesAForm();
    // Forms named by the caller, or a sale without ledger rows, go on without amounts, and
    // CloseCoupon then asks the front for the payments.
    if (formGiven || !c.ledgerRows) {
        CloseCoupon(c.customer, c.seller, c.forms, c.discountValue, c.surchargeValue, c.saleGrid);
        return;
    }
    // The totals must stay in a local variable, as CloseCoupon receives a pointer to their
    // amounts.
    const LedgerFormTotals paid = ledgerFormTotals(hub_, *c.ledgerRows);
    CloseCoupon(c.customer, c.seller, paid.forms, c.discountValue, c.surchargeValue, c.saleGrid, &paid.amounts);
}

void TElginImp::CloseCoupon(const QString&, const QString&, const QStringList& forms, double discountValue,
                            double surchargeValue, QWidget* focus, const std::array<double, 4>* amounts)
{
    // This is a reference, so the changes below, including the added exchange total, stay in the
    // shared state after the close.
    auto& slot = state_.ValoresPagamento;
    if (amounts) {
        // Only four amounts are given. Clearing first keeps a value from an earlier sale out of
        // the slots beyond the fourth.
        slot.fill(0);
        for (size_t i = 0; i < 4; ++i)
            slot[i] = (*amounts)[i];
    } else {
        front_.PegaPagamentos();
    }
    // Past the fourth slot the block names a form (the ticket credit) only
    // while it pays.
    QStringList f = forms.mid(0, int(slot.size()));
    // Padding to four makes f[0] valid even with no forms, and the cut above keeps the later
    // slot[n] within the array.
    while (f.size() < 4)
        f << QString();
    if (state_.TotalItensTroca > 0) {
        // The exchange total joins the first slot, which is then registered under the exchange
        // form: 20.00 already there plus 30.00 makes one payment of 50.00.
        slot[0] += state_.TotalItensTroca;
        f[0] = state_.FormaPagamentoTroca;
    }
    // The coupon's surcharge ("A") or discount ("D").
    if (discountValue > 0 || surchargeValue > 0) {
        // When both values are above zero, the surcharge is applied and the discount is left out.
        const bool surcharged = surchargeValue > 0;
        if (!ApplyCouponDiscount(surcharged ? u"A"_s : u"D"_s, surcharged ? surchargeValue : discountValue))
            failureF(focus);
        ui::pause(500);
        CloseDiscountSurcharge();
    }
    if (slot[0] > 0 && !RegisterPayment(f[0], f[0], slot[0]))
        failureF(focus);
    // Form and amount are paired by position. Slots at zero are skipped, so the padded empty names
    // are not sent unless their slot holds an amount.
    for (int n = 1; n < f.size(); ++n)
        if (slot[size_t(n)] > 0)
            RegisterPayment(f[n], f[n], slot[size_t(n)]);
    // The drawer opens only if the setting says there is one, and before the coupon is ended.
    if (option(shell::cfg::ExisteGaveta))
        OpenDrawer();
    // A coupon the printer did not end is still open: the sale must not go
    // on to be posted.
    if (!check(lib_.AFRAC_FecharCupom("0", "0")))
        ui::quietAbort();
}

// Sends the same end as CloseCoupon but does not abort on a refusal, so the caller carries on.
void TElginImp::FinishCoupon() { check(lib_.AFRAC_FecharCupom("0", "0")); }

bool TElginImp::CancelCoupon() { return check(lib_.AFRAC_CancelarCupom()); }

bool TElginImp::ReadPrinterInformation(const QString& item, QString& answer, const QString& label)
{
    // Room for 300 characters and the closing NUL.
    QByteArray buffer(301, '\0');
    buffer[0] = ' ';
    int code = 0;
    try {
        // An exception from the call becomes a message and a false result. The label serves only
        // that message; an ordinary error code goes through check.
        code = lib_.AFRAC_LerInformacaoImpressora(nulTerminated(item, 4).constData(), buffer.data());
    } catch (...) {
        ui::ShowMessageBox(u"Houve algum problema ao obter %1 do ECF"_s.arg(label), u"Atenção"_s);
        return false;
    }
    if (!check(code))
        return false;
    // Written only on success, so on failure the caller's variable keeps what it had. The readers
    // below clear theirs for that reason.
    answer = fromLibrary(buffer);
    return true;
}

QString TElginImp::ReadCouponNumber(QString& number)
{
    // The same text goes out through the parameter and the return value, and both are empty when
    // the read fails.
    number.clear();
    if (!ReadPrinterInformation(u"023"_s, number, u"o Número do Cupom"_s))
        number.clear();
    return number;
}

QString TElginImp::ReadSerialNumber(QString& serial)
{
    serial.clear();
    if (!ReadPrinterInformation(u"02"_s, serial, u"o Número de Série"_s)) {
        serial.clear();
        ui::ShowMessageBox(u"Não Foi possível Leitura do Serial, Problemas de Comunicação com a impressora !!!"_s,
                           u"Atenção"_s);
    }
    return serial;
}

QString TElginImp::ReadDateTime(QString& moment)
{
    moment.clear();
    if (!ReadPrinterInformation(u"17"_s, moment, u"a Data e Hora"_s)) {
        moment.clear();
        ui::ShowMessageBox(
            u"Não Foi possível Leitura da Data e Hora, Problemas de Comunicação com a impressora !!!"_s,
            u"Atenção"_s);
    }
    return moment;
}

void TElginImp::readDateTime()
{
    QString m;
    ReadDateTime(m);
    // An answer laid out as dd/MM/yyyy hh:mm:ss becomes ddMMyy and hhmmss: the positions step over
    // the separators, and 8 also skips the century. After a failed read the text is empty, and so
    // are both fields.
    state_.DataImpressora = m.mid(0, 2) + m.mid(3, 2) + m.mid(8, 2);
    state_.HoraImpressora = m.mid(11, 2) + m.mid(14, 2) + m.mid(17, 2);
}

bool TElginImp::PrintXReading()
{
    if (check(lib_.AFRAC_LeituraX()))
        return true;
    ui::ShowMessageBox(u"Não Foi possível emitir a Leitura X, Problemas de Comunicação com a impressora !!!"_s,
                       u"Atenção"_s);
    return false;
}

bool TElginImp::PrintZReduction(const QString& date)
{
    // Only the length is tested. A text that is not eight characters long, such as an empty one or
    // a date with slashes, is replaced by the computer's current date.
    const QString d = date.size() == 8 ? date : QDate::currentDate().toString(u"ddMMyyyy"_s);
    return check(lib_.AFRAC_ReducaoZ(nulTerminated(d, 9).constData()));
}

bool TElginImp::zReduction() { return PrintZReduction(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay)); }

bool TElginImp::RegisterCashSupply(const QString& value, const QString& description)
{
    // The order is fixed: the document is opened, the entry registered and the document ended. The
    // value is sent as the caller wrote it, without passing through pointed.
    check(lib_.AFRAC_AbrirNaoFiscalNaoVinculado());
    check(lib_.AFRAC_RegistrarNaoFiscal("16", nulTerminated(value, 17).constData(), nulTerminated(description, 81).constData()));
    return check(lib_.AFRAC_FecharCupom("1", "0"));
}

// The code is ignored, so a drawer that reports an error does not stop the coupon's close.
void TElginImp::OpenDrawer() { lib_.AFRAC_AbrirGaveta(); }

bool TElginImp::PrintFiscalMemoryByDate(const QString& first, const QString& last)
{
    // The first argument selects the kind of range: 1 for dates, as here, and 2 for reduction
    // numbers.
    return check(lib_.AFRAC_EmitirLeituraMemoriaFiscal("1", nulTerminated(first, 9).constData(), nulTerminated(last, 9).constData()));
}

bool TElginImp::PrintFiscalMemoryByReduction(int first, int last)
{
    // Reduction numbers are filled with zeros to the eight characters that a date takes, so 12 is
    // sent as 00000012.
    return check(lib_.AFRAC_EmitirLeituraMemoriaFiscal("2", nulTerminated(u"%1"_s.arg(first, 8, 10, QLatin1Char('0')), 9).constData(),
                                                        nulTerminated(u"%1"_s.arg(last, 8, 10, QLatin1Char('0')), 9).constData()));
}

bool TElginImp::SaveFiscalMemoryByDate(const QString& first, const QString& last, const QString& file)
{
    const bool ok = check(lib_.AFRAC_GravarLeituraMemoriaFiscal("1", nulTerminated(first, 9).constData(),
                                                                 nulTerminated(last, 9).constData(),
                                                                 nulTerminated(file, 256).constData()));
    // The path is shown only after the library accepted the request.
    if (ok)
        ui::ShowMessageBox(u"Arquivo gravado em \n"_s + file, u"Informação"_s);
    return ok;
}

bool TElginImp::SaveFiscalMemoryByReduction(int first, int last, const QString& file)
{
    // Same call as by date, with kind 2 and zero-filled numbers; the path field holds up to 255
    // bytes.
    const bool ok = check(lib_.AFRAC_GravarLeituraMemoriaFiscal(
        "2", nulTerminated(u"%1"_s.arg(first, 8, 10, QLatin1Char('0')), 9).constData(), nulTerminated(u"%1"_s.arg(last, 8, 10, QLatin1Char('0')), 9).constData(),
        nulTerminated(file, 256).constData()));
    if (ok)
        ui::ShowMessageBox(u"Arquivo gravado em \n"_s + file, u"Informação"_s);
    return ok;
}

} // namespace fiscal::internal
