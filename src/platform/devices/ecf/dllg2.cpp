/*
 * Answers the named-command calls of DllG2 from the simulated printer. Parameters pile up in one
 * list until ExecutaComando runs a command; run() picks the branch by name, reads the parameters
 * by name and calls the engine. The outcome becomes a number in lastError and a text in
 * circumstance, while the reading commands leave "Name=value" in answers. The Obtem functions and
 * Retorno serve these stored values until the next command replaces them. Handles are not told
 * apart: they share this one state, so a caller must clear, add, execute and fetch in that order.
 */
#include "platform/devices/ecf/dllg2.h"
#include "platform/devices/ecf/extcodes.h"
#include "platform/devices/ecf/libcall.h"
#include "platform/os/files.h"
#include <QRegularExpression>
#include <cstring>
#include <vector>

namespace ecf {

namespace {

struct Param {
    QString name, value;
    int type = 0;
};

// Executing a command does not empty the list, only LimpaParams does. A parameter left from an
// earlier command is therefore still seen by the next one, for example an old "DataInicial" by a
// later EmiteLeituraMF.
std::vector<Param> params;
// Replaced by each ExecutaComando, also on success; the other calls leave it alone, so it can be
// asked for repeatedly.
int lastError = 0;
QString circumstance;
// Holds one result at most. Commands that read nothing leave it empty.
QString answers;
// The cash document begun by EmiteItemNaoFiscal: withdrawal or supply.
bool cashPending = false, cashWithdrawal = false;
// In hundredths, and meaningful only while cashPending is set.
qint64 cashAmount = 0;

Engine& engine() { return simulator(); }
QString in(const char* text) { return fitext::in(text); }

int codeOf(const Outcome& o) { return extendedCode(o, 0, 15014); }

// The store belongs to the calling function and is static there, so the returned pointer outlives
// the call. The field gets at most size - 1 bytes and a terminator: with size 5, "ValorData" is
// cut to "Valo". The returned text is not cut.
const char* keep(QByteArray& store, const QString& text, char* field, int size)
{
    store = os::toCp1252(text);
    if (field && size > 0) {
        const QByteArray part = store.left(size - 1);
        std::memcpy(field, part.constData(), size_t(part.size()));
        field[part.size()] = '\0';
    }
    return store.constData();
}

// Tells a parameter given with an empty value from one not given at all; param() answers an empty
// text for both.
bool has(const char* name)
{
    for (const Param& p : params)
        if (p.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
// Deliberately runs to the end of the list: leaving at the first match would make the oldest
// duplicate win instead of the last.
QString param(const char* name)
{
    QString value;
    for (const Param& p : params)
        if (p.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            value = p.value;
    return value;
}
// False for a missing, blank or unreadable value, so callers must test it before using cents. The
// scale is the number of decimals kept: "1,5" is 150 at scale 2 and 1500 at scale 3.
bool amount(const char* name, qint64& cents, int scale = 2)
{
    const QByteArray t = param(name).toLatin1();
    return !t.trimmed().isEmpty() && fitext::parseScaled(t.constData(), scale, cents);
}
// Takes out the thousands dots, since results carry only a decimal comma: 123450 becomes
// "1234,50".
QString money(qint64 cents) { return Engine::money(cents).remove(QLatin1Char('.')); }
// "DataReducao[3]": 3; -1 when the name is not of that form.
int reductionOf(const QString& name, const QString& prefix)
{
    // The text before "Reducao[" must equal the prefix, not just end with it. "DataReducao[3]"
    // asked with the prefix "Hora" gives -1, which lets the callers try one prefix after another.
    static const QRegularExpression form(QStringLiteral("^(.*)Reducao\\[(\\d+)\\]$"), QRegularExpression::CaseInsensitiveOption);
    const auto m = form.match(name);
    if (!m.hasMatch() || m.captured(1).compare(prefix, Qt::CaseInsensitive) != 0)
        return -1;
    return m.captured(2).toInt();
}
// Points into the engine's own list, so use it at once and don't keep it across a command that may
// add a reduction. Null when no reduction has that number.
const Reduction* reduction(int crz)
{
    for (const Reduction& z : engine().state().reductions)
        if (z.crz == crz)
            return &z;
    return nullptr;
}

// The reads: the answer, or a refusal.
Outcome readData(const QString& nameText)
{
    const QDateTime now = engine().clock();
    if (nameText.compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0) {
        answers = QStringLiteral("ValorData=#") + now.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('#');
        return {};
    }
    if (nameText.compare(QLatin1String("Hora"), Qt::CaseInsensitive) == 0) {
        answers = QStringLiteral("ValorHora=#") + now.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('#');
        return {};
    }
    // A well-formed name with an unknown reduction number stops here as a bad parameter; only a
    // name of no known form falls through to the refusal with 11011 at the end.
    if (const int n = reductionOf(nameText, QStringLiteral("Data")); n >= 0) {
        const Reduction* z = reduction(n);
        if (!z)
            return {Refusal::BadParameter};
        answers = QStringLiteral("ValorData=#") + z->date.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('#');
        return {};
    }
    // The time is taken from made, whereas the date above is taken from date; the two fields are
    // not interchangeable.
    if (const int n = reductionOf(nameText, QStringLiteral("Hora")); n >= 0) {
        const Reduction* z = reduction(n);
        if (!z)
            return {Refusal::BadParameter};
        answers = QStringLiteral("ValorHora=#") + z->made.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('#');
        return {};
    }
    return {Refusal::Injected, 11011};
}

// The name is put in upper case first, so new names must be written in upper case here.
// COOINICIODIA is one past the COO of the last reduction: after a reduction with COO 120 it is
// 121, and with no reduction yet it is 1.
Outcome readInteger(const QString& nameText)
{
    const PrinterState& s = engine().state();
    const QString n = nameText.toUpper();
    int value = 0;
    if (n == QLatin1String("COO"))
        value = s.coo;
    else if (n == QLatin1String("CRZ"))
        value = s.crz;
    else if (n == QLatin1String("CRO"))
        value = s.cro;
    else if (n == QLatin1String("COOINICIODIA"))
        value = s.reductions.empty() ? 1 : s.reductions.back().coo + 1;
    else
        return {Refusal::Injected, 11011};
    answers = QStringLiteral("ValorInteiro=") + QString::number(value);
    return {};
}

Outcome readMoney(const QString& nameText)
{
    const PrinterState& s = engine().state();
    const QString n = nameText.toLower();
    // The day registers hold amounts in whole currency units, turned into hundredths here.
    // Rounding matters because a product such as 12.34 * 100 may land just below 1234 and would be
    // cut to 1233. A register without an entry counts as 0.
    auto total = [&](const char* reg) { return qRound64(s.dayRegisters.value(QLatin1String(reg)).toDouble() * 100); };
    qint64 value = 0;
    if (n == QLatin1String("gt"))
        value = s.gt;
    else if (n == QLatin1String("totaldiavendabruta"))
        value = s.dayGross;
    else if (n == QLatin1String("totaldiadescontos"))
        value = s.dayDiscounts;
    else if (n == QLatin1String("totaldiasubstituicaotributariaicms"))
        value = total("FF");
    else if (n == QLatin1String("totaldiaisencaoicms"))
        value = total("II");
    else if (n == QLatin1String("totaldianaotributadoicms"))
        value = total("NN");
    else if (reductionOf(nameText, QStringLiteral("AliquotaIS")) >= 0)
        value = 0;
    else {
        // "Aliquota05Reducao[3]": the rate programmed under that code;
        // "TotalAliquota05Reducao[3]": its total in that reduction.
        static const QRegularExpression rate(QStringLiteral("^(total)?aliquota(\\d\\d)reducao\\[(\\d+)\\]$"));
        // Matched against the lower-cased name, which is why the pattern is in lower case and has
        // no case option. The code must have exactly two digits.
        const auto m = rate.match(n);
        if (!m.hasMatch())
            return {Refusal::Injected, 11011};
        const int index = m.captured(2).toInt();
        // The code counts from 0 here, so "Aliquota00" is the first rate. A code past the last
        // programmed rate is no error: the command succeeds with an empty value, unlike
        // LeAliquota, which refuses it.
        if (index >= int(s.rates.size())) {
            answers = QStringLiteral("ValorMoeda=");
            return {};
        }
        // The rate is kept as digits in hundredths of a percent, so "1800" goes through money()
        // and is answered as "18,00".
        value = m.captured(1).isEmpty() ? s.rates[size_t(index)].rate.toLongLong() : 0;
    }
    answers = QStringLiteral("ValorMoeda=") + money(value);
    return {};
}

Outcome readText(const QString& nameText)
{
    const PrinterState& s = engine().state();
    if (nameText.compare(QLatin1String("NumeroSerieECF"), Qt::CaseInsensitive) == 0) {
        answers = QStringLiteral("ValorTexto=") + engine().serialAnswer();
        return {};
    }
    if (nameText.compare(QLatin1String("DadosUltimaReducaoZ"), Qt::CaseInsensitive) == 0) {
        // Before the first reduction an empty one stands in, so the answer keeps its layout, with
        // "00/00/0000" for the invalid date.
        const Reduction z = s.reductions.empty() ? Reduction{} : s.reductions.back();
        // The caller cuts this text by position, so each part must keep its width: 10 + 4 + 6 + 1
        // + 13 characters. CRZ 12 is written "0012" and COO 345 "000345".
        answers = QStringLiteral("ValorTexto=") +
                  (z.date.isValid() ? z.date.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("00/00/0000")) +
                  QStringLiteral("%1%2").arg(z.crz, 4, 10, QLatin1Char('0')).arg(z.coo, 6, 10, QLatin1Char('0')) +
                  QStringLiteral("0") + QStringLiteral("%1").arg(0, 13, 10, QLatin1Char('0'));
        return {};
    }
    return {Refusal::Injected, 11011};
}

// One command ends documents of several kinds. The pending cash document comes first because it
// exists only here and the engine does not know of it yet; the others are told apart by the kind
// of the engine's open document.
Outcome endDocument()
{
    const PrinterState& s = engine().state();
    if (cashPending) {
        // Cleared before the movement is tried, so if the engine refuses it nothing stays pending
        // and the caller must start again with EmiteItemNaoFiscal.
        cashPending = false;
        return engine().cashMovement(cashWithdrawal, cashAmount, {});
    }
    if (s.doc.kind == QLatin1String("coupon"))
        return engine().endClosing(param("TextoPromocional"));
    if (s.doc.kind == QLatin1String("linked") || s.doc.kind == QLatin1String("report"))
        return engine().closeNonFiscal(s.doc.kind);
    return {Refusal::NoDocument};
}

// Relies on the parameters already being in the list. Values are checked before the engine is
// called, so a bad parameter changes nothing in the printer.
Outcome run(const QString& command)
{
    const QString c = command.trimmed();
    answers.clear();
    auto is = [&](const char* name) { return c.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    qint64 v = 0;
    if (is("AbreCupomFiscal"))
        return engine().openCoupon(param("IdConsumidor"), param("NomeConsumidor"), param("EnderecoConsumidor"));
    if (is("VendeItem")) {
        Item item;
        item.code = param("CodProduto").trimmed();
        item.description = param("NomeProduto").trimmed();
        item.unit = param("Unidade").trimmed();
        // Both are read in thousandths: a quantity of "1,5" is 1500 and a price of "2,00" is 2000.
        if (!amount("Quantidade", item.quantity, 3) || !amount("PrecoUnitario", item.unitPrice, 3))
            return {Refusal::BadParameter};
        item.reg = thermalRegister(param("CodAliquota"));
        if (item.reg.isEmpty())
            return {Refusal::BadRegister};
        return engine().sellItem(item);
    }
    if (is("AcresceItemFiscal")) {
        // Only a negative surcharge, that is a discount, is accepted. "-2,50" gives v = -250 and a
        // discount of 250; zero, a positive or an unreadable value is refused.
        if (!amount("ValorAcrescimo", v) || v >= 0)
            return {Refusal::NotAllowed};
        return engine().discountItem(param("NumItem").toInt(), -v);
    }
    // Here the sign is passed on as it is, negative for a discount, and zero is allowed.
    if (is("AcresceSubtotal"))
        return amount("ValorAcrescimo", v) ? engine().startClosing(v) : Outcome{Refusal::BadParameter};
    if (is("PagaCupom")) {
        if (!amount("Valor", v))
            return {Refusal::BadParameter};
        // The cash document took its amount from EmiteItemNaoFiscal, so a payment is accepted
        // without effect, though its value must still be readable.
        if (cashPending)
            return {};
        return engine().pay(engine().formByCode(param("CodMeioPagamento")), v);
    }
    if (is("EncerraDocumento"))
        return endDocument();
    if (is("CancelaItemFiscal"))
        return engine().cancelItem(param("NumItem").toInt());
    if (is("CancelaCupom"))
        return engine().cancelCoupon();
    if (is("AbreCreditoDebito"))
        return amount("Valor", v) ? engine().openLinkedVoucher(engine().formByCode(param("CodMeioPagamento")), v,
                                                               engine().state().lastCouponCoo)
                                  : Outcome{Refusal::BadParameter};
    if (is("ImprimeTexto"))
        return engine().printLine(param("TextoLivre"));
    if (is("AbreGerencial"))
        return engine().openReport();
    // Only notes the document; the engine makes the movement when EncerraDocumento arrives. Until
    // then a second one is refused.
    if (is("EmiteItemNaoFiscal")) {
        if (!engine().state().doc.kind.isEmpty() || cashPending)
            return {Refusal::DocumentOpen};
        if (!amount("Valor", cashAmount) || cashAmount <= 0)
            return {Refusal::BadParameter};
        cashPending = true;
        cashWithdrawal = param("CodNaoFiscal").trimmed() == QLatin1String("01");
        return {};
    }
    if (is("EmiteLeituraX"))
        return engine().xReading();
    if (is("EmiteReducaoZ"))
        return engine().zReduction();
    // The mere presence of DataInicial selects the reading by dates, even when its value is empty.
    if (is("EmiteLeituraMF"))
        return engine().memoryReading(has("DataInicial")
                                          ? QStringLiteral("DE %1 A %2").arg(param("DataInicial"), param("DataFinal"))
                                          : QStringLiteral("CRZ %1 A %2").arg(param("ReducaoInicial"),
                                                                              param("ReducaoFinal")));
    if (is("LeData"))
        return readData(param("NomeData"));
    if (is("LeHora"))
        return readData(param("NomeHora"));
    if (is("LeInteiro"))
        return readInteger(param("NomeInteiro"));
    if (is("LeMoeda"))
        return readMoney(param("NomeDadoMonetario"));
    if (is("LeTexto"))
        return readText(param("NomeTexto"));
    if (is("LeAliquota")) {
        const int index = param("CodAliquotaProgramavel").toInt();
        const auto& rates = engine().state().rates;
        // has() is needed because a missing code would turn into index 0 and read the first rate.
        if (!has("CodAliquotaProgramavel") || index < 0 || index >= int(rates.size()))
            return {Refusal::Injected, 8005};
        // Puts the comma after the first two digits: "1800" becomes "18,00".
        answers = QStringLiteral("PercentualAliquota=") + rates[size_t(index)].rate.left(2) + QLatin1Char(',') +
                  rates[size_t(index)].rate.mid(2);
        return {};
    }
    return {Refusal::Injected, 11006};
}

int IniciaDriver(const char* port)
{
    const QString p = in(port).trimmed();
    QString digits;
    for (const QChar ch : p)
        if (ch.isDigit())
            digits += ch;
    // All digits of the name are joined: "COM12" gives 12. A name without digits gives 0, as
    // toInt() does for an empty text.
    const int handle = p.isEmpty() ? -1 : digits.toInt();
    engine().begin(QStringLiteral("DLLG2_IniciaDriver"), true);
    engine().logCall(QStringLiteral("DLLG2_IniciaDriver"), {p}, handle);
    return handle;
}
int LimpaParams(int)
{
    params.clear();
    return 0;
}
// Neither checked nor logged here; the values appear in the log with the command that uses them.
int AdicionaParam(int, const char* name, const char* value, int type)
{
    params.push_back({in(name), in(value), type});
    return 0;
}
int ExecutaComando(int, const char* command)
{
    const QString c = in(command);
    QStringList args{c};
    for (const Param& p : params)
        args << p.name + QLatin1Char('=') + p.value;
    // When begin() already refuses, the command is not run and its refusal is reported as the
    // command's own.
    Outcome o = engine().begin(QStringLiteral("DLLG2_ExecutaComando"));
    if (o.ok())
        o = run(c);
    lastError = codeOf(o);
    circumstance = o.refusal == Refusal::NoAnswer ? QStringLiteral("Sem sinal de CTS")
                   : lastError                    ? QStringLiteral("Comando ") + c + QStringLiteral(" não executado")
                                                  : QString();
    // Also needed when begin() refused, since run() then had no chance to drop the previous
    // command's result.
    if (lastError)
        answers.clear();
    engine().logCall(QStringLiteral("DLLG2_ExecutaComando"), args, lastError, {{QStringLiteral("out"), answers}});
    return lastError;
}
int ObtemCodErro(int) { return lastError; }
// No error gives an empty name, and a code without a known message gives "Erro". Each of these
// functions has its own store, so fetching one text does not disturb another.
const char* ObtemNomeErro(int, char* field, int size)
{
    static QByteArray store;
    const QString message = extendedCodeMessage(lastError);
    return keep(store, lastError == 0 ? QString() : message.isEmpty() ? QStringLiteral("Erro") : message, field, size);
}
const char* ObtemCircunstancia(int, char* field, int size)
{
    static QByteArray store;
    return keep(store, circumstance, field, size);
}
const char* ObtemRetornos(int, char* field, int size)
{
    static QByteArray store;
    return keep(store, answers, field, size);
}
// The "=" belongs to the prefix, so asking for "Valor" does not match "ValorData=". The "#" marks
// around dates and times stay in the value.
int Retorno(int, int, const char* name, int, char* field, int size)
{
    const QString prefix = in(name) + QLatin1Char('=');
    if (!answers.startsWith(prefix, Qt::CaseInsensitive))
        return 1;
    const QByteArray value = os::toCp1252(answers.mid(prefix.size())).left(size);
    if (field) {
        std::memcpy(field, value.constData(), size_t(value.size()));
        // A value that fills the field gets no terminator, so the caller must go by size.
        if (value.size() < size)
            field[value.size()] = '\0';
    }
    return 0;
}

} // namespace

// The entries are bound by position and must follow the member order in DllG2. The three text
// functions share a signature, so swapping them would still compile.
const DllG2& dllG2()
{
    static const DllG2 table{
        &IniciaDriver, &LimpaParams,        &AdicionaParam, &ExecutaComando, &ObtemCodErro,
        &ObtemNomeErro, &ObtemCircunstancia, &ObtemRetornos, &Retorno,
    };
    return table;
}

} // namespace ecf
