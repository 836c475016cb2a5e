/*
 * Answers the AFRAC_ calls from the simulated printer. The command functions wrap their work in a
 * lambda and pass it to call(), which hands it to libraryCall with the logged name and with
 * code(), the function that turns an outcome into the returned number and remembers it.
 * PegarCodigoErro later gives that number and its text. Coupons live in the engine, but the supply
 * document is only the flag nonFiscalOpen: AbrirNaoFiscalNaoVinculado sets it, RegistrarNaoFiscal
 * requires it and FecharCupom with "1" clears it.
 */
#include "platform/devices/ecf/ecfafrac.h"
#include "platform/devices/ecf/libcall.h"
#include "platform/os/files.h"
#include <cstring>

namespace ecf {

namespace {

int lastCode = 0;

// More than a conversion: it also stores the number for PegarCodigoErro, a success included, so a
// later good call replaces an earlier error.
int code(const Outcome& o)
{
    lastCode = numberedCode(o);
    return lastCode;
}

// Code 9 and any number not listed share the last text.
QString errorText(int c)
{
    switch (c) {
    case 0: return QStringLiteral("Sem erro");
    case 1: return QStringLiteral("ECF sem comunicação");
    case 2: return QStringLiteral("Parâmetro inválido");
    case 3: return QStringLiteral("Alíquota não programada");
    case 4: return QStringLiteral("Comando fora de sequência");
    case 5: return QStringLiteral("ECF sem papel");
    case 6: return QStringLiteral("Total pago inferior ao total do cupom");
    case 7: return QStringLiteral("Forma de pagamento não programada");
    case 8: return QStringLiteral("Dia fechado ou redução Z pendente");
    default: return QStringLiteral("Comando não executado");
    }
}

Engine& engine() { return simulator(); }
QString in(const char* text) { return fitext::in(text); }
QString name(const char* fn) { return QLatin1String("AFRAC_") + QLatin1String(fn); }
Outcome bad() { return {Refusal::BadParameter}; }

// The non-fiscal document opened for a supply.
bool nonFiscalOpen = false;

// A template so that each function can pass its own lambda. The arguments are given as texts for
// the log; the lambda reads the original ones by itself.
template <class Op>
int call(const char* fn, const QStringList& args, Op op)
{
    return libraryCall(name(fn), args, code, op);
}

// The simulated port needs no opening, so the operation itself just succeeds.
int AbrirPorta(const char* port)
{
    return call("AbrirPorta", {in(port)}, [] { return Outcome{}; });
}
int FecharPorta()
{
    return call("FecharPorta", {}, [] { return Outcome{}; });
}
int AbrirCupom()
{
    return call("AbrirCupom", {}, [] { return engine().openCoupon({}, {}, {}); });
}
int CancelarCupom()
{
    return call("CancelarCupom", {}, [] { return engine().cancelCoupon(); });
}
int AbrirGaveta()
{
    return call("AbrirGaveta", {}, [] { return engine().openDrawer(); });
}
int LeituraX()
{
    return call("LeituraX", {}, [] { return engine().xReading(); });
}
int AbrirNaoFiscalNaoVinculado()
{
    return call("AbrirNaoFiscalNaoVinculado", {}, []() -> Outcome {
        // Both tests are needed: the engine's document kind stays empty while a supply document is
        // open, because only the flag knows of it.
        if (!engine().state().doc.kind.isEmpty() || nonFiscalOpen)
            return {Refusal::DocumentOpen};
        nonFiscalOpen = true;
        return {};
    });
}

// "M01" the first programmed rate, "MF00", "MI00", "MN00" the fixed ones.
QString registerOf(const QString& text)
{
    const QString t = text.trimmed().toUpper();
    if (!t.startsWith(QLatin1Char('M')))
        return {};
    // Without the "M", "F00" gives "FF", "I00" gives "II" and "N00" gives "NN". Anything else must
    // be a number, so "M01" asks the engine for rate 1. An empty result means no such register,
    // which VenderItem refuses.
    const QString r = t.mid(1);
    if (r == QLatin1String("F00") || r == QLatin1String("I00") || r == QLatin1String("N00"))
        return r.left(1).repeated(2);
    bool number = false;
    const int n = r.toInt(&number);
    return number ? engine().rateByIndex(n) : QString();
}

// The parameter named code hides the function code() in this body; call() still passes the
// function, since it is defined outside.
int VenderItem(const char* code, const char* description, const char* quantity, const char* unitPrice,
               const char* flag1, const char* flag2, const char* discount, const char* surcharge, const char* reg,
               const char* unit, const char* flag3)
{
    const QStringList args{in(code),     in(description), in(quantity), in(unitPrice), in(flag1), in(flag2),
                           in(discount), in(surcharge),   in(reg),      in(unit),      in(flag3)};
    return call("VenderItem", args, [&]() -> Outcome {
        Item item;
        item.code = in(code).trimmed();
        item.description = in(description).trimmed();
        item.unit = in(unit).trimmed();
        // Quantity and unit price are read in thousandths, the discount in hundredths: "1,5" is a
        // quantity of 1500, but a discount of 150. One unreadable value refuses the sale before
        // the engine sees it.
        if (!parseDecimal(quantity, 3, item.quantity) || !parseDecimal(unitPrice, 3, item.unitPrice) ||
            !parseDecimal(discount, 2, item.discount))
            return bad();
        item.reg = registerOf(in(reg));
        if (item.reg.isEmpty())
            return {Refusal::BadRegister};
        return engine().sellItem(item);
    });
}
int CancelarItem(const char* number)
{
    return call("CancelarItem", {in(number)}, [&]() -> Outcome {
        bool ok = false;
        const int n = in(number).trimmed().toInt(&ok);
        // Without the ok test, an unreadable number would reach the engine as item 0.
        return ok ? engine().cancelItem(n) : bad();
    });
}
int AcrescimoDescontoCupom(const char* kind, const char* flag, const char* value, const char* label)
{
    return call("AcrescimoDescontoCupom", {in(kind), in(flag), in(value), in(label)}, [&]() -> Outcome {
        qint64 cents = 0;
        if (!parseDecimal(value, 2, cents))
            return bad();
        // startClosing takes a signed amount. Kind "1" is a discount, so "5,00" is passed as -500;
        // with any other kind it is a surcharge of 500.
        return engine().startClosing(in(kind) == QLatin1String("1") ? -cents : cents);
    });
}
// Changes nothing: it only confirms that the closing has begun, as AcrescimoDescontoCupom does
// through startClosing.
int FecharAcrescimoDesconto(const char* discount, const char* surcharge, const char* both)
{
    return call("FecharAcrescimoDesconto", {in(discount), in(surcharge), in(both)}, []() -> Outcome {
        return engine().state().doc.closing ? Outcome{} : Outcome{Refusal::NotClosing};
    });
}
int FormaPagamento(const char* formName, const char* index, const char* value, const char* description)
{
    return call("FormaPagamento", {in(formName), in(index), in(value), in(description)}, [&]() -> Outcome {
        qint64 cents = 0;
        if (!parseDecimal(value, 2, cents))
            return bad();
        // The index names the form; a text that is no index, its name.
        bool number = false;
        in(index).trimmed().toInt(&number);
        // With index "02" the form is looked up by "02"; with an empty index, by formName.
        return engine().pay(engine().formByCode(number ? in(index) : in(formName)), cents);
    });
}
// "0": the coupon's end; "1": the end of the supply document.
int FecharCupom(const char* flag1, const char* flag2)
{
    return call("FecharCupom", {in(flag1), in(flag2)}, [&]() -> Outcome {
        // Any flag other than "1", not just "0", goes on to end the coupon.
        if (in(flag1) == QLatin1String("1")) {
            if (!nonFiscalOpen)
                return {Refusal::NoDocument};
            // The money was already booked by RegistrarNaoFiscal, so closing only drops the flag.
            nonFiscalOpen = false;
            return {};
        }
        return engine().endClosing({});
    });
}
int ReducaoZ(const char* date)
{
    return call("ReducaoZ", {in(date)}, [] { return engine().zReduction(); });
}
// The answer buffer needs room for 301 bytes, 300 of text and the terminator. It is left untouched
// when the call fails. An item not listed here gives an empty text, not an error.
int LerInformacaoImpressora(const char* item, char* answerBuffer)
{
    const QString what = in(item).trimmed();
    QString text;
    // The lambda fills text by reference as well as returning it, so the same answer can be copied
    // to the buffer afterwards.
    const int ret = libraryRead(name("LerInformacaoImpressora"), {what}, code, [&] {
        if (what == QLatin1String("02"))
            text = engine().serialAnswer();
        else if (what == QLatin1String("17"))
            text = engine().clock().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        else if (what == QLatin1String("023"))
            text = QStringLiteral("%1").arg(engine().state().coo, 6, 10, QLatin1Char('0'));
        return text;
    });
    if (ret == 0 && answerBuffer) {
        const QByteArray bytes = os::toCp1252(text).left(300);
        std::memcpy(answerBuffer, bytes.constData(), size_t(bytes.size()));
        answerBuffer[bytes.size()] = '\0';
    }
    return ret;
}
// Kind "1" means dates, any other the reduction numbers. Both values go into one arg() call, so a
// "%2" inside the first is not replaced by the second.
QString memoryWhat(const char* kind, const char* first, const char* last)
{
    return (in(kind) == QLatin1String("1") ? QStringLiteral("DE %1 A %2") : QStringLiteral("CRZ %1 A %2"))
        .arg(in(first), in(last));
}
int EmitirLeituraMemoriaFiscal(const char* kind, const char* first, const char* last)
{
    return call("EmitirLeituraMemoriaFiscal", {in(kind), in(first), in(last)},
                [&] { return engine().memoryReading(memoryWhat(kind, first, last)); });
}
int GravarLeituraMemoriaFiscal(const char* kind, const char* first, const char* last, const char* file)
{
    return call("GravarLeituraMemoriaFiscal", {in(kind), in(first), in(last), in(file)}, [&]() -> Outcome {
        QStringList lines{QStringLiteral("LEITURA DA MEMÓRIA FISCAL"), memoryWhat(kind, first, last)};
        for (const Reduction& z : engine().state().reductions)
            lines << QStringLiteral("%1 CRZ:%2 GT:%3")
                         .arg(z.date.toString(QStringLiteral("dd/MM/yyyy")))
                         .arg(z.crz, 4, 10, QLatin1Char('0'))
                         .arg(Engine::money(z.gt));
        // A file that cannot be written is reported as a refused command.
        return fitext::writeDriveFile(in(file), lines) ? Outcome{} : Outcome{Refusal::NotAllowed};
    });
}
int RegistrarNaoFiscal(const char* nonFiscalCode, const char* value, const char* description)
{
    return call("RegistrarNaoFiscal", {in(nonFiscalCode), in(value), in(description)}, [&]() -> Outcome {
        if (!nonFiscalOpen)
            return {Refusal::NoDocument};
        qint64 cents = 0;
        if (!parseDecimal(value, 2, cents))
            return bad();
        nonFiscalOpen = false;
        // The first argument, false, makes it a supply and not a withdrawal.
        const Outcome o = engine().cashMovement(false, cents, in(description));
        // Set again whatever the outcome, so the document stays open for another entry until
        // FecharCupom with "1".
        nonFiscalOpen = true;
        return o;
    });
}
// The first two buffers must be given, with room for 6 and 81 bytes; the third may be null, else
// it needs 2. The stored code is not reset, so asking again gives the same answer.
int PegarCodigoErro(char* codeBuffer, char* text, char* third)
{
    const QString c = QString::number(lastCode), t = errorText(lastCode);
    const QByteArray cb = c.toLatin1().left(5), tb = os::toCp1252(t).left(80);
    std::memcpy(codeBuffer, cb.constData(), size_t(cb.size()));
    codeBuffer[cb.size()] = '\0';
    std::memcpy(text, tb.constData(), size_t(tb.size()));
    text[tb.size()] = '\0';
    if (third)
        std::strcpy(third, "0");
    simulator().logCall(name("PegarCodigoErro"), {}, 0, {{QStringLiteral("out"), c + QLatin1Char('|') + t}});
    return 0;
}

} // namespace

// Bound by position, so the order must follow the members of EcfAfrac. Several entries share a
// signature, and the compiler would not notice a swap.
const EcfAfrac& ecfAfrac()
{
    static const EcfAfrac table{
        &AbrirPorta,
        &FecharPorta,
        &AbrirCupom,
        &CancelarCupom,
        &AbrirGaveta,
        &LeituraX,
        &AbrirNaoFiscalNaoVinculado,
        &VenderItem,
        &CancelarItem,
        &AcrescimoDescontoCupom,
        &FecharAcrescimoDesconto,
        &FormaPagamento,
        &FecharCupom,
        &ReducaoZ,
        &LerInformacaoImpressora,
        &EmitirLeituraMemoriaFiscal,
        &GravarLeituraMemoriaFiscal,
        &RegistrarNaoFiscal,
        &PegarCodigoErro,
    };
    return table;
}

} // namespace ecf
