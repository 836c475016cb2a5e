#include "platform/devices/ecf/dll1efc3.h"
#include "platform/devices/ecf/libcall.h"

namespace ecf {

namespace {

bool started = false;

int code(const Outcome& o)
{
    switch (o.refusal) {
    case Refusal::None: return 33;
    case Refusal::NoAnswer: return 8;
    case Refusal::Injected: return o.code;
    case Refusal::BadParameter: return 99;
    case Refusal::BadRegister: return 36;
    case Refusal::DocumentOpen:
    case Refusal::NotClosing: return 52;
    case Refusal::NoDocument: return 53;
    case Refusal::BadItem: return 83;
    case Refusal::ItemCancelled: return 85;
    case Refusal::Underpaid: return 54;
    case Refusal::PaperOut: return 87;
    case Refusal::FormMissing: return 94;
    case Refusal::DayClosed: return 124;
    case Refusal::ZPending: return 92;
    default: return 108;
    }
}

Engine& engine() { return simulator(); }
QString in(const char* text) { return fitext::in(text); }
Outcome bad() { return {Refusal::BadParameter}; }

// The header printed; the cash document begun (its kind and amount); the
// message of the coupon's end.
bool headerPrinted = false;
QString cashKind;
qint64 cashAmount = 0;
QString cashDescription;
QString message;

// Every call but the start needs the library started.
template <class Op>
int call(const char* fn, const QStringList& args, Op op)
{
    return libraryCall(QLatin1String(fn), args, code, [&]() -> Outcome {
        if (!started)
            return {Refusal::Injected, 2};
        return op();
    });
}

bool amount(const char* text, qint64& cents) { return parseImplied(in(text).trimmed(), 2, 2, cents); }

int InicializaDLL(const char* port)
{
    return libraryCall(QStringLiteral("InicializaDLL"), {in(port)}, code, [] {
        started = true;
        return Outcome{};
    });
}
int ImprimeCabecalho()
{
    return call("ImprimeCabecalho", {}, []() -> Outcome {
        if (!engine().state().doc.kind.isEmpty())
            return {Refusal::DocumentOpen};
        const Outcome o = engine().openCoupon({}, {}, {});
        if (o.ok()) {
            headerPrinted = true;
            message.clear();
        }
        return o;
    });
}
QString registerOf(const QString& text)
{
    bool number = false;
    const int n = text.trimmed().toInt(&number);
    if (!number)
        return {};
    if (n == 8)
        return QStringLiteral("II");
    if (n == 9)
        return QStringLiteral("FF");
    if (n == 10)
        return QStringLiteral("NN");
    return n <= 7 ? engine().rateByIndex(n) : QString();
}
int VendaItem(const char* codeText, const char* description, const char* quantity, const char* price,
              const char* reg, const char* unit, const char* kind)
{
    const QStringList args{in(codeText), in(description), in(quantity), in(price), in(reg), in(unit), in(kind)};
    return call("VendaItem", args, [&]() -> Outcome {
        Item item;
        item.code = in(codeText).trimmed();
        item.description = in(description).trimmed();
        item.unit = in(unit).trimmed();
        if (!fitext::parseScaled(quantity, 3, item.quantity) || item.quantity <= 0)
            return bad();
        if (!parseImplied(in(price), 2, 3, item.unitPrice))
            return {Refusal::Injected, 98};
        item.reg = registerOf(in(reg));
        if (item.reg.isEmpty())
            return {Refusal::BadRegister};
        return engine().sellItem(item);
    });
}
int DescontoItem(const char* kind, const char* label, const char* value)
{
    return call("DescontoItem", {in(kind), in(label), in(value)}, [&]() -> Outcome {
        qint64 cents = 0;
        return amount(value, cents) ? engine().discountItem(0, cents) : bad();
    });
}
int CancelaItem(const char* dots, const char* number)
{
    return call("CancelaItem", {in(dots), in(number)}, [&]() -> Outcome {
        bool ok = false;
        const int n = in(number).trimmed().toInt(&ok);
        return ok ? engine().cancelItem(n) : bad();
    });
}
int CancelaVenda(const char* kind)
{
    return call("CancelaVenda", {in(kind)}, [] { return engine().cancelCoupon(); });
}
int DescontoSubtotal(const char* kind, const char* label, const char* value)
{
    return call("DescontoSubtotal", {in(kind), in(label), in(value)}, [&]() -> Outcome {
        qint64 cents = 0;
        return amount(value, cents) ? engine().startClosing(-cents) : bad();
    });
}
int Pagamento(const char* formCode, const char* text, const char* value, const char* kind)
{
    return call("Pagamento", {in(formCode), in(text), in(value), in(kind)}, [&]() -> Outcome {
        qint64 cents = 0;
        if (!amount(value, cents))
            return bad();
        if (in(kind) == QLatin1String("1"))
            return cashKind.isEmpty() ? Outcome{Refusal::NoDocument} : Outcome{};
        return engine().pay(engine().formByCode(in(formCode)), cents);
    });
}
int Propaganda(const char* kind, const char* text)
{
    return call("Propaganda", {in(kind), in(text)}, [&]() -> Outcome {
        if (engine().state().doc.kind != QLatin1String("coupon"))
            return {Refusal::NoDocument};
        message = in(text);
        return {};
    });
}
int FechaCupom(const char* operatorName)
{
    return call("FechaCupom", {in(operatorName)}, []() -> Outcome {
        if (!cashKind.isEmpty()) {
            const bool withdrawal = cashKind == QLatin1String("01");
            cashKind.clear();
            return engine().cashMovement(withdrawal, cashAmount, cashDescription);
        }
        const Outcome o = engine().endClosing(message);
        if (o.ok())
            message.clear();
        return o;
    });
}
int AbreGaveta()
{
    return call("AbreGaveta", {}, [] { return engine().openDrawer(); });
}
int AvancaLinhas(const char* lines)
{
    return call("AvancaLinhas", {in(lines)}, [] { return Outcome{}; });
}
int EmiteNaoVinculado(const char* index, const char* description, const char* value)
{
    return call("EmiteNaoVinculado", {in(index), in(description), in(value)}, [&]() -> Outcome {
        const QString i = in(index).trimmed();
        if (i != QLatin1String("01") && i != QLatin1String("02"))
            return {Refusal::Injected, 102};
        if (!engine().state().doc.kind.isEmpty() || !cashKind.isEmpty())
            return {Refusal::DocumentOpen};
        if (!amount(value, cashAmount) || cashAmount <= 0)
            return {Refusal::Injected, 91};
        cashKind = i;
        cashDescription = in(description).trimmed();
        return {};
    });
}
int LeRegistrador(const char* reg, char* answer)
{
    const QString r = in(reg).trimmed();
    return libraryRead(QStringLiteral("LeRegistrador"), {r}, code, [&] {
        QString text;
        if (r == QLatin1String("25"))
            text = engine().serialAnswer();
        else if (r == QLatin1String("26"))
            text = QStringLiteral("%1").arg(engine().state().coo, 6, 10, QLatin1Char('0'));
        else if (r == QLatin1String("27"))
            text = engine().clock().toString(QStringLiteral("dd/MM/yyyy"));
        else if (r == QLatin1String("28"))
            text = engine().clock().toString(QStringLiteral("HH:mm:ss"));
        fitext::fill(answer, 25, text);
        return text;
    });
}

int Relatorio_XZ(const char* kind)
{
    return call("Relatorio_XZ", {in(kind)}, [&]() -> Outcome {
        const QString k = in(kind).trimmed();
        if (k == QLatin1String("0"))
            return engine().xReading();
        if (k == QLatin1String("1"))
            return engine().zReduction();
        return bad();
    });
}

int LeituraMF(const char* kind, const char* first, const char* last, int output)
{
    return call("LeituraMF", {in(kind), in(first), in(last), QString::number(output)}, [&]() -> Outcome {
        const QString k = in(kind).trimmed();
        if (k != QLatin1String("0") && k != QLatin1String("1"))
            return bad();
        return engine().memoryReading((k == QLatin1String("0") ? QStringLiteral("DE %1 A %2")
                                                                : QStringLiteral("CRZ %1 A %2"))
                                          .arg(in(first), in(last)));
    });
}

int CancelaCupom(const char* kind, const char* operatorName)
{
    return call("CancelaCupom", {in(kind), in(operatorName)}, [&]() -> Outcome {
        if (in(kind).trimmed() != QLatin1String("1"))
            return bad();
        return engine().cancelCoupon();
    });
}

} // namespace

const Dll1Efc3& dll1efc3()
{
    static const Dll1Efc3 table{
        &InicializaDLL, &ImprimeCabecalho, &VendaItem,  &DescontoItem, &CancelaItem,  &CancelaVenda,      &DescontoSubtotal,
        &Pagamento,     &Propaganda,       &FechaCupom, &AbreGaveta,   &AvancaLinhas, &EmiteNaoVinculado, &LeRegistrador,
        &Relatorio_XZ, &LeituraMF, &CancelaCupom,
    };
    return table;
}

} // namespace ecf
