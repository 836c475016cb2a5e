/*
 * Binds the Epson-style call table to a simulated engine that is shared by every entry point. An
 * entry point turns its arguments into text for the wrapper and passes a lambda that parses the
 * numbers, runs the engine operation and yields an outcome; readings instead build a
 * fixed-position text from the engine state and copy it into the caller's field. Both wrappers add
 * the function prefix and use one outcome-to-number conversion. Apart from the engine, the only
 * state kept here is the closing message, stored by one call and consumed by a later one.
 */
#include "platform/devices/ecf/interfaceepson.h"
#include "platform/devices/ecf/libcall.h"

namespace ecf {

namespace {

const auto code = &numberedCode;

Engine& engine() { return simulator(); }
QString in(const char* text) { return fitext::in(text); }
QString name(const char* fn) { return QLatin1String("EPSON_") + QLatin1String(fn); }
QString n(qint64 v) { return QString::number(v); }
Outcome bad() { return {Refusal::BadParameter}; }
// Pads with zeros on the left, so 42 with width 6 gives "000042". The width is a minimum: a longer
// number is not cut, and in a fixed-position answer it would shift the fields behind it.
QString digits(qint64 value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

// The message lines of the coupon being closed.
QString message;

template <class Op>
int call(const char* fn, const QStringList& args, Op op)
{
    return libraryCall(name(fn), args, code, op);
}
// Readings have no input, so the argument list is empty. The callback both fills the caller's
// field and returns the text it wrote.
template <class Fill>
int read(const char* fn, Fill fill)
{
    return libraryRead(name(fn), {}, code, fill);
}

// "Ta" the first programmed rate; "F", "I", "N" the fixed registers.
QString registerOf(const QString& text)
{
    // Upper-casing first lets "Ta" and "TA" name the same rate.
    const QString t = text.trimmed().toUpper();
    // The engine keys the fixed registers by doubled letters, so "F" becomes "FF"; the doubled
    // form is accepted as it is.
    if (t == QLatin1String("F") || t == QLatin1String("I") || t == QLatin1String("N"))
        return t.repeated(2);
    if (t == QLatin1String("FF") || t == QLatin1String("II") || t == QLatin1String("NN"))
        return t;
    // The letter becomes an index counted from 1: "Ta" asks for rate 1, "Td" for rate 4, and "Tp",
    // the last accepted, for rate 16.
    if (t.size() == 2 && t[0] == QLatin1Char('T') && t[1] >= QLatin1Char('A') && t[1] <= QLatin1Char('P'))
        return engine().rateByIndex(t[1].unicode() - 'A' + 1);
    bool number = false;
    // A plain number is taken as the same 1-based index, so "03" asks for rate 3. Text that
    // matches no form gives an empty string, which VenderItem turns into BadRegister.
    const int i = t.toInt(&number);
    return number ? engine().rateByIndex(i) : QString();
}

int AbrirPorta(int speed, int port)
{
    // Succeeds without touching the engine, so no other call here depends on the port having been
    // opened.
    return call("Serial_Abrir_Porta", {n(speed), n(port)}, [] { return Outcome{}; });
}
int FecharPorta()
{
    return call("Serial_Fechar_Porta", {}, [] { return Outcome{}; });
}
int AbrirCupom(const char* document, const char* customer, const char* address1, const char* address2, int kind)
{
    return call("Fiscal_Abrir_Cupom", {in(document), in(customer), in(address1), in(address2), n(kind)}, [&] {
        // The two address parts are joined before trimming, so spaces between them survive and
        // only the outer ones go. The kind appears in the argument list alone.
        return engine().openCoupon(in(document).trimmed(), in(customer).trimmed(),
                                   (in(address1) + in(address2)).trimmed());
    });
}
int VenderItem(const char* codeText, const char* description, const char* quantity, int quantityDecimals,
               const char* unit, const char* price, int priceDecimals, const char* reg, int lines)
{
    const QStringList args{in(codeText), in(description),   in(quantity), n(quantityDecimals), in(unit),
                           in(price),    n(priceDecimals), in(reg),      n(lines)};
    return call("Fiscal_Vender_Item", args, [&]() -> Outcome {
        Item item;
        item.code = in(codeText).trimmed();
        item.description = in(description).trimmed();
        item.unit = in(unit).trimmed();
        // Quantity and price are both read to 3 decimals, unlike the money amounts elsewhere,
        // which use 2. Numbers are checked before the register, so a call with both wrong reports
        // BadParameter.
        if (!parseImplied(in(quantity), quantityDecimals, 3, item.quantity) ||
            !parseImplied(in(price), priceDecimals, 3, item.unitPrice))
            return bad();
        item.reg = registerOf(in(reg));
        if (item.reg.isEmpty())
            return {Refusal::BadRegister};
        return engine().sellItem(item);
    });
}
int DescontoItem(const char* value, int decimals, int discount, int percent)
{
    return call("Fiscal_Desconto_Acrescimo_Item", {in(value), n(decimals), n(discount), n(percent)},
                [&]() -> Outcome {
                    qint64 cents = 0;
                    // Only a discount given as an amount is taken; a surcharge or a percentage is
                    // refused as a bad parameter.
                    if (!parseImplied(in(value), decimals, 2, cents) || discount != 1 || percent != 0)
                        return bad();
                    // This call carries no item number, so 0 is passed in its place.
                    return engine().discountItem(0, cents);
                });
}
int CancelarItem(const char* number)
{
    return call("Fiscal_Cancelar_Item", {in(number)}, [&]() -> Outcome {
        bool ok = false;
        const int i = in(number).trimmed().toInt(&ok);
        // Text that is not a number is refused here; any integer, including 0 or a negative one,
        // goes on for the engine to judge.
        return ok ? engine().cancelItem(i) : bad();
    });
}
int DescontoSubtotal(const char* value, int decimals, int discount, int percent)
{
    return call("Fiscal_Desconto_Acrescimo_Subtotal", {in(value), n(decimals), n(discount), n(percent)},
                [&]() -> Outcome {
                    qint64 cents = 0;
                    if (!parseImplied(in(value), decimals, 2, cents) || percent != 0)
                        return bad();
                    // The sign carries the direction: 500 cents goes in as -500 when discount is 1
                    // and as +500 for any other value. The same step begins the closing of the
                    // coupon.
                    return engine().startClosing(discount == 1 ? -cents : cents);
                });
}
int Pagamento(const char* form, const char* value, int decimals, const char* text1, const char* text2)
{
    return call("Fiscal_Pagamento", {in(form), in(value), n(decimals), in(text1), in(text2)}, [&]() -> Outcome {
        qint64 cents = 0;
        if (!parseImplied(in(value), decimals, 2, cents))
            return bad();
        // The form text is resolved by the engine before paying. The amount is parsed first, so a
        // malformed one is refused without looking at the form. The two extra texts are only
        // listed as arguments.
        return engine().pay(engine().formByCode(in(form)), cents);
    });
}
int ImprimirMensagem(const char* l1, const char* l2, const char* l3, const char* l4, const char* l5, const char* l6,
                     const char* l7, const char* l8)
{
    const QStringList lines{in(l1), in(l2), in(l3), in(l4), in(l5), in(l6), in(l7), in(l8)};
    return call("Fiscal_Imprimir_Mensagem", lines, [&]() -> Outcome {
        // Without an open coupon the call stops here and any message stored earlier is left as it
        // was.
        if (engine().state().doc.kind != QLatin1String("coupon"))
            return {Refusal::NoDocument};
        message.clear();
        // Each line is cut or padded to 48 characters, blank ones included, so the message is
        // always 8 x 48 = 384 long and the third line starts at offset 96. A new call replaces the
        // earlier message.
        for (const QString& l : lines)
            message += l.left(48).leftJustified(48);
        return {};
    });
}
int FecharCupom(int cut, int extra)
{
    return call("Fiscal_Fechar_Cupom", {n(cut), n(extra)}, []() -> Outcome {
        const Outcome o = engine().endClosing(message);
        // The message is dropped only after a successful close, so a refused close can be repeated
        // with the same text, and the next coupon does not inherit it.
        if (o.ok())
            message.clear();
        return o;
    });
}
int CancelarCupom()
{
    return call("Fiscal_Cancelar_Cupom", {}, [] { return engine().cancelCoupon(); });
}
int Contadores(char* counters)
{
    return read("Obter_Contadores", [&] {
        const PrinterState& s = engine().state();
        // Widths 6, 6, 4, 4 and 6 put the counters at fixed positions, 26 characters in all; the
        // order must stay as it is.
        const QString t = digits(s.coo, 6) + digits(s.ccf, 6) + digits(s.crz, 4) + digits(s.cro, 4) + digits(s.gnf, 6);
        fitext::fill(counters, 100, t);
        return t;
    });
}
int HoraRelogio(char* clock)
{
    return read("Obter_Hora_Relogio", [&] {
        const QString t = engine().clock().toString(QStringLiteral("ddMMyyyyHHmmss"));
        fitext::fill(clock, 15, t);
        return t;
    });
}
int DadosImpressora(char* data)
{
    return read("Obter_Dados_Impressora", [&] {
        const PrinterState& s = engine().state();
        // Cutting and then padding keeps each of the first three fields at exactly 20 characters,
        // so a long or short one cannot move the next. The firmware comes last and needs no
        // padding.
        const QString t = engine().serialAnswer().left(20).leftJustified(20) + s.brand.left(20).leftJustified(20) +
                          s.modelCode.left(20).leftJustified(20) + s.firmware.left(6);
        fitext::fill(data, 110, t);
        return t;
    });
}
int DadosJornada(char* day)
{
    return read("Obter_Dados_Jornada", [&] {
        const PrinterState& s = engine().state();
        const QDateTime now = engine().clock();
        // A Z pending from an earlier day keeps that day's date.
        QDate open = s.dayDate;
        // With no day recorded but a pending Z simulated, yesterday stands in as the open day: a
        // clock on the 10th reports the 9th, and the flags below become "10".
        if (!open.isValid() && engine().faults().zPending)
            open = now.date().addDays(-1);
        // The validity test matters because two null dates compare equal.
        const bool closedToday = s.lastZDate.isValid() && s.lastZDate == now.date();
        const QString t = now.toString(QStringLiteral("ddMMyyyyHHmmss")) +
                          (open.isValid() ? open.toString(QStringLiteral("ddMMyyyy")) : QStringLiteral("00000000")) +
                          digits(s.crz, 4) + digits(s.coo, 6);
        // An open day wins over a Z made today, so "11" appears only when no day is open.
        const QString flags = open.isValid() ? QStringLiteral("10") : closedToday ? QStringLiteral("11")
                                                                                 : QStringLiteral("00");
        // The fields so far take 14 + 8 + 4 + 6 = 32 characters; zeros fill up to 64 so that the
        // flags land on positions 65-66.
        const QString text = t.leftJustified(64, QLatin1Char('0')) + flags;
        fitext::fill(day, 70, text);
        return text;
    });
}
int TabelaAliquotas(char* rates)
{
    return read("Obter_Tabela_Aliquotas", [&] {
        const PrinterState& s = engine().state();
        QString t;
        for (size_t i = 0; i < s.rates.size(); ++i) {
            // Rounding is needed because the total is a double: 0.29 times 100 falls just under
            // 29, and plain truncation would give 28.
            const qint64 total = qRound64(s.dayRegisters.value(s.rates[i].reg).toDouble() * 100);
            // The letter follows the rate's place in the list, "Ta" first, matching the index
            // registerOf derives. With a four-character rate the entry is 1 + 1 + 4 + 17 = 23
            // characters.
            t += QStringLiteral("T") + QChar(QLatin1Char(char('a' + i))) + s.rates[i].rate + digits(total, 17);
        }
        for (const char* fixed : {"FF", "II", "NN"}) {
            const qint64 total = qRound64(s.dayRegisters.value(QLatin1String(fixed)).toDouble() * 100);
            // The total is looked up under the doubled name, but the entry shows one letter and a
            // space, followed by a zero rate, to keep the 23-character step.
            t += QLatin1Char(fixed[0]) + QStringLiteral(" 0000") + digits(total, 17);
        }
        fitext::fill(rates, 553, t);
        return t;
    });
}
int EstadoImpressora(char* stateText)
{
    return read("Obter_Estado_Impressora", [&] {
        const PrinterState& s = engine().state();
        const Faults& f = engine().faults();
        // Any open document other than a coupon counts as "2", and paper out takes precedence over
        // paper low. An open coupon with low paper gives "011".
        const QString t = QStringLiteral("0") +
                          (s.doc.kind == QLatin1String("coupon") ? QStringLiteral("1")
                           : s.doc.kind.isEmpty()               ? QStringLiteral("0")
                                                                 : QStringLiteral("2")) +
                          (f.paperOut ? QStringLiteral("2") : f.paperLow ? QStringLiteral("1") : QStringLiteral("0"));
        fitext::fill(stateText, 20, t);
        return t;
    });
}
int LeituraX()
{
    return call("RelatorioFiscal_LeituraX", {}, [] { return engine().xReading(); });
}
int ReducaoZ(const char* date, const char* time, int kind, char* number)
{
    return call("RelatorioFiscal_RZ", {in(date), in(time), n(kind)}, [&]() -> Outcome {
        const Outcome o = engine().zReduction();
        // The counter is read after the reduction, so it is the value that results from it. The
        // number field may be null, and it is left untouched when the reduction is refused.
        if (o.ok() && number)
            fitext::fill(number, 20, digits(engine().state().crz, 4));
        return o;
    });
}
int AbrirDia()
{
    return call("RelatorioFiscal_Abrir_Dia", {}, [] { return engine().openDay(); });
}
int LeituraMF(const char* first, const char* last, int kind, char* reply, const char* file, int& size, int replySize)
{
    return call("RelatorioFiscal_Leitura_MF", {in(first), in(last), n(kind), in(file), n(replySize)},
                [&]() -> Outcome {
                    if (kind != 4 && kind != 5)
                        return bad();
                    // Kind 5 builds a "DE" range and kind 4 a "CRZ" one: kind 5 with "01" and "02"
                    // gives "DE 01 A 02".
                    const QString what = (kind == 5 ? QStringLiteral("DE %1 A %2") : QStringLiteral("CRZ %1 A %2"))
                                             .arg(in(first), in(last));
                    if (reply && replySize > 0)
                        fitext::fill(reply, replySize, what);
                    // The size is that of the whole text, 10 in that example, even when no reply
                    // field is given. Reply and size are set before the engine runs, so they are
                    // filled even if it refuses the reading.
                    size = int(what.size());
                    return engine().memoryReading(what);
                });
}
int Sangria(const char* value, int decimals)
{
    return call("NaoFiscal_Sangria", {in(value), n(decimals)}, [&]() -> Outcome {
        qint64 cents = 0;
        // Shares one engine operation with FundoTroco; the flag, true here and false there, tells
        // the two movements apart.
        return parseImplied(in(value), decimals, 2, cents) ? engine().cashMovement(true, cents, {}) : bad();
    });
}
int FundoTroco(const char* value, int decimals)
{
    return call("NaoFiscal_Fundo_Troco", {in(value), n(decimals)}, [&]() -> Outcome {
        qint64 cents = 0;
        return parseImplied(in(value), decimals, 2, cents) ? engine().cashMovement(false, cents, {}) : bad();
    });
}
int AbrirGaveta()
{
    return call("Impressora_Abrir_Gaveta", {}, [] { return engine().openDrawer(); });
}
int Autenticar(const char* text)
{
    return call("Autenticar_Imprimir", {in(text)}, [] { return engine().authenticate(); });
}
int AbrirCCD(const char* form, const char* value, int decimals, const char* installments)
{
    return call("NaoFiscal_Abrir_CCD", {in(form), in(value), n(decimals), in(installments)}, [&]() -> Outcome {
        qint64 cents = 0;
        if (!parseImplied(in(value), decimals, 2, cents))
            return bad();
        // The voucher is tied to the last coupon through its recorded COO, so the caller does not
        // pass one.
        return engine().openLinkedVoucher(engine().formByCode(in(form)), cents, engine().state().lastCouponCoo);
    });
}
int ImprimirLinha(const char* text)
{
    return call("NaoFiscal_Imprimir_Linha", {in(text)}, [&] { return engine().printLine(in(text)); });
}
int FecharCCD(int cut)
{
    // FecharGerencial uses the same engine call; the kind given here, "linked" against "report",
    // says which document is meant to be closed.
    return call("NaoFiscal_Fechar_CCD", {n(cut)}, [] { return engine().closeNonFiscal(QStringLiteral("linked")); });
}
int AbrirGerencial(const char* reportCode)
{
    return call("NaoFiscal_Abrir_Relatorio_Gerencial", {in(reportCode)}, [] { return engine().openReport(); });
}
int FecharGerencial(int cut)
{
    return call("NaoFiscal_Fechar_Relatorio_Gerencial", {n(cut)},
                [] { return engine().closeNonFiscal(QStringLiteral("report")); });
}

} // namespace

const InterfaceEpson& interfaceEpson()
{
    // The entries are matched to the struct by position, so their order must follow the header.
    // Neighbours with the same signature, such as Contadores and HoraRelogio or Sangria and
    // FundoTroco, would still compile if swapped. The table is built once, and callers receive a
    // reference to that one instance.
    static const InterfaceEpson table{
        &AbrirPorta,      &FecharPorta,    &AbrirCupom,      &VenderItem,      &DescontoItem,
        &CancelarItem,    &DescontoSubtotal, &Pagamento,     &ImprimirMensagem, &FecharCupom,
        &CancelarCupom,   &Contadores,     &HoraRelogio,     &DadosImpressora, &DadosJornada,
        &TabelaAliquotas, &EstadoImpressora, &LeituraX,      &ReducaoZ,        &AbrirDia,
        &LeituraMF,       &Sangria,        &FundoTroco,      &AbrirGaveta,     &Autenticar,
        &AbrirCCD,        &ImprimirLinha,  &FecharCCD,       &AbrirGerencial,  &FecharGerencial,
    };
    return table;
}

} // namespace ecf
