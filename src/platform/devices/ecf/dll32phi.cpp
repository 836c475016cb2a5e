#include "platform/devices/ecf/dll32phi.h"
#include "platform/devices/ecf/libcall.h"
#include "platform/os/files.h"

namespace ecf {

namespace {

const auto code = &numberedCode;

Engine& engine() { return simulator(); }
QString in(const char* text) { return fitext::in(text); }
QString name(const char* fn) { return QLatin1String(fn); }

// The header printed, the message lines given for the coupon's end.
bool headerPrinted = false;
QStringList messageLines;

// The status texts live until the next call of the same function.
const char* answer(QByteArray& keep, const QString& text)
{
    keep = os::toCp1252(text);
    return keep.constData();
}

const char* StatusEquipo()
{
    static QByteArray keep;
    QString text;
    const int ret = libraryRead(name("ecfStatusEquipo"), {}, code, [&] {
        const PrinterState& s = engine().state();
        text = (s.brand + QLatin1Char(' ') + s.modelCode).left(29).leftJustified(29) +
               engine().serialAnswer().left(9).leftJustified(9);
        return text;
    });
    if (ret != 0)
        text = QStringLiteral("Erro: %1").arg(ret, 3, 10, QLatin1Char('0'));
    return answer(keep, text);
}

const char* StatusCupom(int& kind)
{
    static QByteArray keep;
    QString text;
    const int ret = libraryRead(name("ecfStatusCupom"), {QString::number(kind)}, code, [&] {
        const PrinterState& s = engine().state();
        const bool open = s.doc.kind == QLatin1String("coupon");
        const QDateTime now = engine().clock();
        text = (open ? QStringLiteral("00001") : QStringLiteral("00000")) +
               QStringLiteral("%1").arg(open ? s.doc.coo : s.coo + 1, 6, 10, QLatin1Char('0')) +
               now.toString(QStringLiteral("HHmmss")) + now.toString(QStringLiteral("dd/MM/yy"));
        return text;
    });
    if (ret != 0)
        text = QStringLiteral("Erro: %1").arg(ret, 3, 10, QLatin1Char('0'));
    return answer(keep, text);
}

const char* StatusImp()
{
    static QByteArray keep;
    QString text;
    const int ret = libraryRead(name("ecfStatusImp"), {}, code, [&] {
        const Faults& f = engine().faults();
        text = f.paperOut ? QStringLiteral("00200") : f.paperLow ? QStringLiteral("00100") : QStringLiteral("00000");
        return text;
    });
    if (ret != 0)
        text = QStringLiteral("Erro: %1").arg(ret, 3, 10, QLatin1Char('0'));
    return answer(keep, text);
}

int ImpCab(int kind)
{
    return libraryCall(name("ecfImpCab"), {QString::number(kind)}, code, []() -> Outcome {
        if (!engine().state().doc.kind.isEmpty())
            return {Refusal::DocumentOpen};
        headerPrinted = true;
        messageLines.clear();
        return {};
    });
}

QString registerOf(int taxIndex)
{
    return taxIndex == 0 ? QStringLiteral("II") : engine().rateByIndex(taxIndex);
}

// An item: the coupon opens with the first one after the header.
Outcome sell(const QString& code, const QString& description, qint64 quantity, const char* price, int taxIndex,
             const QString& unit)
{
    Item item;
    item.code = code.trimmed();
    item.description = description.trimmed();
    item.unit = unit;
    item.quantity = quantity;
    qint64 cents = 0;
    if (!parseImplied(in(price), 2, 3, item.unitPrice) || !parseImplied(in(price), 2, 2, cents))
        return {Refusal::BadParameter};
    item.reg = registerOf(taxIndex);
    if (item.reg.isEmpty())
        return {Refusal::BadRegister};
    if (engine().state().doc.kind.isEmpty()) {
        if (!headerPrinted)
            return {Refusal::NoDocument};
        if (Outcome o = engine().openCoupon({}, {}, {}); !o.ok())
            return o;
        headerPrinted = false;
    }
    return engine().sellItem(item);
}

int Venda_Item(const char* code, const char* description, const char* quantity, const char* decimals,
               const char* price, int taxIndex)
{
    const QStringList args{in(code), in(description), in(quantity), in(decimals), in(price), QString::number(taxIndex)};
    return libraryCall(name("ecfVenda_Item"), args, ecf::code, [&]() -> Outcome {
        qint64 whole = 0, fraction = 0;
        const QString d = in(decimals).trimmed();
        if (!parseImplied(in(quantity), 0, 3, whole) || !parseImplied(d.leftJustified(3, QLatin1Char('0')).left(3), 3, 3,
                                                                       fraction))
            return {Refusal::BadParameter};
        return sell(in(code), in(description), whole + fraction, price, taxIndex, {});
    });
}

int VendaItem3d(const char* code, const char* description, const char* quantity, const char* price, int taxIndex,
                const char* unit, const char* decimals)
{
    const QStringList args{in(code), in(description), in(quantity), in(price), QString::number(taxIndex), in(unit),
                           in(decimals)};
    return libraryCall(name("ecfVendaItem3d"), args, ecf::code, [&]() -> Outcome {
        qint64 q = 0;
        if (!fitext::parseScaled(quantity, 3, q))
            return {Refusal::BadParameter};
        return sell(in(code), in(description), q, price, taxIndex, in(unit).trimmed());
    });
}

int DescItem(int kind, const char* label, const char* value)
{
    return libraryCall(name("ecfDescItem"), {QString::number(kind), in(label), in(value)}, code, [&]() -> Outcome {
        qint64 cents = 0;
        if (!parseImplied(in(value), 2, 2, cents))
            return {Refusal::BadParameter};
        return engine().discountItem(0, cents);
    });
}

int CancItemDef(const char* item, const char* productCode)
{
    return libraryCall(name("ecfCancItemDef"), {in(item), in(productCode)}, code, [&]() -> Outcome {
        bool ok = false;
        const int n = in(item).trimmed().toInt(&ok);
        return ok ? engine().cancelItem(n) : Outcome{Refusal::BadParameter};
    });
}

int CancAcresDescSubTotal(int cancel, int kind, const char* label, const char* value)
{
    const QStringList args{QString::number(cancel), QString::number(kind), in(label), in(value)};
    return libraryCall(name("ecfCancAcresDescSubTotal"), args, code, [&]() -> Outcome {
        qint64 cents = 0;
        if (!parseImplied(in(value), 2, 2, cents))
            return {Refusal::BadParameter};
        return engine().startClosing(kind == 0 ? -cents : cents);
    });
}

int Pagamento(int kind, const char* formCode, const char* value, int width)
{
    const QStringList args{QString::number(kind), in(formCode), in(value), QString::number(width)};
    return libraryCall(name("ecfPagamento"), args, code, [&]() -> Outcome {
        qint64 cents = 0;
        if (!parseImplied(in(value), 2, 2, cents))
            return {Refusal::BadParameter};
        return engine().pay(engine().formByCode(in(formCode)), cents);
    });
}

int ImpLinha(const char* line)
{
    return libraryCall(name("ecfImpLinha"), {in(line)}, code, [&]() -> Outcome {
        if (engine().state().doc.kind != QLatin1String("coupon"))
            return {Refusal::NoDocument};
        messageLines << in(line).left(48).leftJustified(48);
        return {};
    });
}

int AbreGaveta()
{
    return libraryCall(name("ecfAbreGaveta"), {}, code, [] { return engine().openDrawer(); });
}

int FimTrans(const char* operatorName)
{
    return libraryCall(name("ecfFimTrans"), {in(operatorName)}, code, [&]() -> Outcome {
        const Outcome o = engine().endClosing(messageLines.join(QString()));
        if (o.ok())
            messageLines.clear();
        return o;
    });
}

int LineFeed(int kind, int lines)
{
    return libraryCall(name("ecfLineFeed"), {QString::number(kind), QString::number(lines)}, code,
                       [] { return Outcome{}; });
}

int VendaItem78(const char* purpose, const char* value, int kind)
{
    return libraryCall(name("ecfVendaItem78"), {in(purpose), in(value), QString::number(kind)}, code,
                       [&]() -> Outcome {
                           qint64 cents = 0;
                           if (!fitext::parseScaled(value, 2, cents))
                               return {Refusal::BadParameter};
                           headerPrinted = false;
                           return engine().cashMovement(kind == 1, cents, in(purpose));
                       });
}

int LeituraX(const char* text)
{
    return libraryCall(name("ecfLeituraX"), {in(text)}, code, [] { return engine().xReading(); });
}

int LeitMemFisc(int kind, const char* first, const char* last, int firstZ, int lastZ, const char* file)
{
    const QStringList args{QString::number(kind), in(first), in(last), QString::number(firstZ),
                           QString::number(lastZ), in(file)};
    return libraryCall(name("ecfLeitMemFisc"), args, code, [&]() -> Outcome {
        if (kind != 1 && kind != 2)
            return {Refusal::BadParameter};
        return engine().memoryReading(kind == 1 ? QStringLiteral("DE %1 A %2").arg(in(first), in(last))
                                                : QStringLiteral("CRZ %1 A %2").arg(firstZ).arg(lastZ));
    });
}

int ReducaoZ(const char* operatorName)
{
    return libraryCall(name("ecfReducaoZ"), {in(operatorName)}, code, [] { return engine().zReduction(); });
}

int CancDoc(const char* operatorName)
{
    return libraryCall(name("ecfCancDoc"), {in(operatorName)}, code, [] {
        if (!engine().state().doc.kind.isEmpty())
            return Outcome{Refusal::DocumentOpen};
        return engine().cancelCoupon();
    });
}

int CancVenda(const char* operatorName)
{
    return libraryCall(name("ecfCancVenda"), {in(operatorName)}, code, [] {
        const bool header = headerPrinted;
        headerPrinted = false;
        messageLines.clear();
        if (engine().state().doc.kind == QLatin1String("coupon"))
            return engine().cancelCoupon();
        return header ? Outcome{} : Outcome{Refusal::NoDocument};
    });
}

} // namespace

const Dll32Phi& dll32phi()
{
    static const Dll32Phi table{
        &StatusEquipo, &StatusCupom,  &StatusImp, &ImpCab,  &Venda_Item, &VendaItem3d, &DescItem,   &CancItemDef,
        &CancAcresDescSubTotal, &Pagamento, &ImpLinha, &AbreGaveta, &FimTrans, &LineFeed, &VendaItem78,
        &LeituraX, &LeitMemFisc, &ReducaoZ, &CancDoc, &CancVenda,
    };
    return table;
}

} // namespace ecf
