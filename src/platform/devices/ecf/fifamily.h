/*
 * Each library call is a static function that decodes its C texts, runs one piece of work on the
 * simulated engine and returns a code of the dialect. Most go through simple() or read(): start()
 * asks the engine whether a fault answers instead, the work runs only if none does, and finish()
 * turns the outcome into a code, logs the call and returns that code. Apart from the engine, the
 * only state is the unit announced for the next item. The wrappers do not check the order of calls
 * themselves, with few exceptions; they pass on the engine's refusal.
 */
#pragma once
// The call vocabulary that the "FI" family of fiscal printer libraries
// share (open coupon, sell item, the closing calls, readings, vouchers,
// memory readings, identity reads), written once over the simulated engine
// as a template on a dialect. A dialect gives the library's function-name
// prefix, its return codes and the encodings of its arguments; each maker's
// facade instantiates the family with its dialect and binds the functions
// into its table.
#include "platform/devices/ecf/engine.h"
#include "platform/devices/ecf/type60.h"
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <cstring>

namespace ecf {

// Readings of the argument texts that every library of the family shares.
namespace fitext {
// "1.234,56" (points as thousands marks, a decimal comma) in units of
// 10^-scale; false when it is no number.
bool parseScaled(const char* text, int scale, qint64& value);
// Copies a text into a buffer lent by the caller, filled with blanks to
// exactly `width` characters (Windows-1252).
void fill(char* buffer, int width, const QString& text);
// Decodes a zero-terminated Windows-1252 text into a copy of its own, so the caller's buffer may
// change afterwards. A null pointer gives an empty string, which lets the calls below pass their
// arguments without testing them.
QString in(const char* text);
// Writes the lines into a file of the library named by its Windows path.
bool writeDriveFile(const QString& windowsPath, const QStringList& lines);
// The return code the family's libraries give an outcome; `notExecuted` for
// a refusal without a code of its own, where the libraries part ways.
int returnCode(const Outcome& o, int notExecuted);
// A quantity by its type: "F" in thousandths ("1500" is 1,5) or with a
// decimal comma, "I" in whole units; false for another type or no number.
bool quantityFI(const char* type, const char* text, qint64& thousandths);
} // namespace fitext

// A dialect must offer four static members: `prefix`, code() from an Outcome to the return code,
// reg() from a register text to the engine's name, and quantity() with the parameters of
// fitext::quantityFI. code() must give an injected code back unchanged, since simple() and read()
// send fault codes through it a second time.
template <class Dialect>
struct FiFamily {
    // All functions are static and the struct has no instances, so every dialect works on the one
    // simulator that this returns.
    static Engine& engine() { return simulator(); }

    // The full function name, prefix included, is what both the engine's begin() and its log
    // receive, so a fault and a log entry refer to a call by the same text.
    static QString name(const char* role) { return QLatin1String(Dialect::prefix) + QLatin1String(role); }

    // Starts a call; false (and the code in `ret`) when a fault answers.
    static bool start(const char* role, int& ret, bool statusRead = false)
    {
        const Outcome o = engine().begin(name(role), statusRead);
        // On success `ret` is left as the caller set it; it holds a code only after a false
        // result.
        if (o.ok())
            return true;
        ret = Dialect::code(o);
        return false;
    }
    // The one way out for ordinary calls: the code that is logged is the code that is returned.
    // `extra` carries what a reading call put into its buffers.
    static int finish(const char* role, const QStringList& args, const Outcome& o, const QJsonObject& extra = {})
    {
        const int ret = Dialect::code(o);
        engine().logCall(name(role), args, ret, extra);
        return ret;
    }
    // A call whose whole work is one engine operation.
    template <class Op>
    static int simple(const char* role, const QStringList& args, Op op)
    {
        int ret = 0;
        // start() has already turned the fault into a code, but finish() wants an Outcome, so the
        // code is wrapped again: 0 as no answer, anything else as injected. With
        // fitext::returnCode 0 comes out as 0 and -27 as -27. The operation is skipped, yet the
        // call is still logged.
        if (!start(role, ret))
            return finish(role, args, Outcome{ret == 0 ? Refusal::NoAnswer : Refusal::Injected, ret});
        return finish(role, args, op());
    }
    // For arguments found bad before the engine is asked; the dialect chooses the code, -2 with
    // fitext::returnCode.
    static Outcome badParameter() { return {Refusal::BadParameter}; }

    // ------------------------------------------------------------ coupon
    static int AbreCupom(const char* document)
    {
        // The arguments are decoded once for the log and again in the operation, which receives
        // the C pointers by reference. That is sound because simple() runs the operation before it
        // returns.
        return simple("AbreCupom", {fitext::in(document)},
                      [&] { return engine().openCoupon(fitext::in(document), {}, {}); });
    }
    static int AbreCupomMFD(const char* document, const char* name, const char* address)
    {
        return simple("AbreCupomMFD", {fitext::in(document), fitext::in(name), fitext::in(address)}, [&] {
            return engine().openCoupon(fitext::in(document), fitext::in(name), fitext::in(address));
        });
    }
    // The unit announced for the next item only.
    static inline QString pendingUnit;
    // Keeps the unit for a later VendeItem. The member is a static of a class template, so each
    // dialect has a pending unit of its own and one library's unit does not reach another's item.
    static int UsaUnidadeMedida(const char* unit)
    {
        return simple("UsaUnidadeMedida", {fitext::in(unit)}, [&] {
            pendingUnit = fitext::in(unit).trimmed();
            return engine().state().doc.kind == QLatin1String("coupon") ? Outcome{} : Outcome{Refusal::NoDocument};
        });
    }
    // Builds an Item from the texts and sells it. Quantity and unit price are held in thousandths,
    // the discount in cents; the checks run before the engine is asked, so a bad argument leaves
    // the coupon as it was.
    static int VendeItem(const char* code, const char* description, const char* reg, const char* quantityType,
                         const char* quantity, int decimals, const char* unitPrice, const char* discountType,
                         const char* discount)
    {
        const QStringList args{fitext::in(code),         fitext::in(description), fitext::in(reg),
                               fitext::in(quantityType), fitext::in(quantity),    QString::number(decimals),
                               fitext::in(unitPrice),    fitext::in(discountType), fitext::in(discount)};
        return simple("VendeItem", args, [&]() -> Outcome {
            Item item;
            item.code = fitext::in(code).trimmed();
            item.description = fitext::in(description).trimmed();
            item.reg = Dialect::reg(fitext::in(reg));
            // The unit is taken and cleared ahead of the checks, so a sale refused for a bad
            // argument uses it up too. When start() reports a fault this code does not run and the
            // unit waits for the next attempt.
            item.unit = pendingUnit;
            pendingUnit.clear();
            if (!Dialect::quantity(quantityType, quantity, item.quantity))
                return badParameter();
            // The price is read to three places: "2,00" gives 2000. A `decimals` outside 0 to 3 is
            // refused.
            if (decimals < 0 || decimals > 3 || !fitext::parseScaled(unitPrice, 3, item.unitPrice))
                return badParameter();
            qint64 d = 0;
            // Two places serve both types: "10,00" gives 1000, which is 1000 cents for "$" and
            // hundredths of a percent for "%". An empty text is no discount.
            if (!fitext::parseScaled(discount, 2, d))
                return badParameter();
            const QString kind = fitext::in(discountType);
            // Thousandths times thousandths are millionths, so the first division by 10000 gives
            // cents and the second applies the percentage. For 1,5 units at 2,00 less 10%: 1500 *
            // 2000 / 10000 = 300 cents, then 300 * 1000 / 10000 = 30 cents. Both divisions drop
            // the remainder. Any type but "%" and "$" is refused, even when the discount is zero.
            if (kind == QLatin1String("%"))
                d = item.quantity * item.unitPrice / 10000 * d / 10000;
            else if (kind != QLatin1String("$"))
                return badParameter();
            item.discount = d;
            return engine().sellItem(item);
        });
    }
    // Refuses only a text that is no integer, an empty one included. Whether an item of that
    // number exists is for the engine to answer.
    static int CancelaItemGenerico(const char* number)
    {
        return simple("CancelaItemGenerico", {fitext::in(number)}, [&]() -> Outcome {
            bool ok = false;
            const int n = fitext::in(number).trimmed().toInt(&ok);
            return ok ? engine().cancelItem(n) : badParameter();
        });
    }
    static int CancelaCupom()
    {
        return simple("CancelaCupom", {}, [] { return engine().cancelCoupon(); });
    }
    // Discount ("D") or surcharge ("A"), by value ("$") or percentage ("%").
    static Outcome closingStart(const QString& kind, const QString& type, qint64 value)
    {
        // Refuses an unknown kind before any amount is worked out; the sign chosen at the end
        // relies on the kind being "D" or "A".
        if (kind != QLatin1String("D") && kind != QLatin1String("A"))
            return badParameter();
        qint64 cents = value;
        // Here `value` is in hundredths of a percent: 10% arrives as 1000, and on items of 50,00
        // it gives 5000 * 1000 / 10000 = 500 cents.
        if (type == QLatin1String("%"))
            cents = engine().state().doc.itemsTotal() * value / 10000;
        else if (type != QLatin1String("$"))
            return badParameter();
        // The engine takes one signed amount: a discount of 500 cents goes as -500, a surcharge as
        // 500.
        return engine().startClosing(kind == QLatin1String("D") ? -cents : cents);
    }
    static int IniciaFechamentoCupom(const char* kind, const char* type, const char* value)
    {
        return simple("IniciaFechamentoCupom", {fitext::in(kind), fitext::in(type), fitext::in(value)},
                      [&]() -> Outcome {
                          qint64 v = 0;
                          // An empty value reads as 0, so the closing can start without an
                          // adjustment, though `kind` and `type` must still be valid.
                          if (!fitext::parseScaled(value, 2, v))
                              return badParameter();
                          return closingStart(fitext::in(kind), fitext::in(type), v);
                      });
    }
    // The MFD form: a surcharge and a discount ("D" or "A" names the one used).
    static int IniciaFechamentoCupomMFD(const char* kind, const char* type, const char* surcharge,
                                        const char* discount)
    {
        return simple("IniciaFechamentoCupomMFD",
                      {fitext::in(kind), fitext::in(type), fitext::in(surcharge), fitext::in(discount)},
                      [&]() -> Outcome {
                          qint64 s = 0, d = 0;
                          // Both amounts must be readable although one of them is ignored; an
                          // empty text counts as 0 and passes.
                          if (!fitext::parseScaled(surcharge, 2, s) || !fitext::parseScaled(discount, 2, d))
                              return badParameter();
                          // Every kind but "D" picks the surcharge here, and closingStart() then
                          // refuses those that are not "A".
                          const bool isDiscount = fitext::in(kind) == QLatin1String("D");
                          return closingStart(fitext::in(kind), fitext::in(type), isDiscount ? d : s);
                      });
    }
    // Reads the amount in cents and leaves the check of the form's name to the engine. An empty
    // value goes to it as 0.
    static int EfetuaFormaPagamento(const char* form, const char* value)
    {
        return simple("EfetuaFormaPagamento", {fitext::in(form), fitext::in(value)}, [&]() -> Outcome {
            qint64 v = 0;
            if (!fitext::parseScaled(value, 2, v))
                return badParameter();
            return engine().pay(fitext::in(form), v);
        });
    }
    static int TerminaFechamentoCupom(const char* message)
    {
        return simple("TerminaFechamentoCupom", {fitext::in(message)},
                      [&] { return engine().endClosing(fitext::in(message)); });
    }

    // ------------------------------------------------------------ status
    static int statusCall(const char* role, int& ack, int& st1, int& st2, int* st3, bool last)
    {
        // Serves two sorts of status call. With `last` the caller gets the status the engine
        // holds; without it the bytes are made anew from the present faults and the open document.
        // `st3` may be null, for the calls that have no third status byte to give back.
        int ret = 0;
        if (!start(role, ret, last)) {
            // Even when a fault answers, the caller's variables are filled from the engine's
            // status. The code in `ret` is final here, so it is logged directly instead of passing
            // through finish().
            const Status& s = engine().status();
            ack = s.ack, st1 = s.st1, st2 = s.st2;
            if (st3)
                *st3 = s.st3;
            engine().logCall(name(role), {}, ret);
            return ret;
        }
        // A copy, so building the fresh status below does not alter the one the engine holds.
        Status s = engine().status();
        if (!last) {
            // A fresh look at the printer.
            s = Status{};
            if (engine().faults().paperOut)
                s.st1 |= 0x80;
            if (engine().faults().paperLow)
                s.st1 |= 0x40;
            // The bits are added independently: low paper while a coupon is open sets 0x40 and
            // 0x02, together 0x42.
            if (engine().state().doc.kind == QLatin1String("coupon"))
                s.st1 |= 0x02;
        }
        ack = s.ack, st1 = s.st1, st2 = s.st2;
        if (st3)
            *st3 = s.st3;
        // The empty Outcome means success, so the return code says that the status was read and
        // not what it contains.
        return finish(role, {}, {});
    }
    static int RetornoImpressora(int& ack, int& st1, int& st2)
    {
        return statusCall("RetornoImpressora", ack, st1, st2, nullptr, true);
    }
    static int RetornoImpressoraMFD(int& ack, int& st1, int& st2, int& st3)
    {
        return statusCall("RetornoImpressoraMFD", ack, st1, st2, &st3, true);
    }
    // Unlike the two calls above it passes false, and so reports the printer's condition at this
    // moment.
    static int VerificaEstadoImpressora(int& ack, int& st1, int& st2)
    {
        return statusCall("VerificaEstadoImpressora", ack, st1, st2, nullptr, false);
    }
    // The operation itself does nothing; the answer comes from start(), which gives the fault's
    // code when the printer is set not to answer.
    static int VerificaImpressoraLigada()
    {
        return simple("VerificaImpressoraLigada", {}, [] { return Outcome{}; });
    }
    // The flag is logged and not stored, so it changes nothing in the other calls of this family.
    static int HabilitaDesabilitaRetornoEstendidoMFD(const char* flag)
    {
        return simple("HabilitaDesabilitaRetornoEstendidoMFD", {fitext::in(flag)}, [] { return Outcome{}; });
    }

    // ------------------------------------------------------------ identity and counters
    template <class Fill>
    static int read(const char* role, Fill fillBuffers, const QStringList& args = {})
    {
        // The reading counterpart of simple(). `fillBuffers` writes the caller's buffers and
        // returns the same content as text. When a fault answers it does not run, and the buffers
        // keep what they held.
        int ret = 0;
        if (!start(role, ret))
            return finish(role, args, Outcome{ret == 0 ? Refusal::NoAnswer : Refusal::Injected, ret});
        const QString out = fillBuffers();
        // The text goes into the log under "out", which is why each filler must return what it
        // delivered.
        return finish(role, args, {}, {{QStringLiteral("out"), out}});
    }
    // The buffer needs room for 15 bytes; fitext::fill writes them all and adds no terminating
    // zero. That holds for the other reading calls too, each with its own width.
    static int NumeroSerie(char* serial)
    {
        return read("NumeroSerie", [&] {
            const QString s = engine().serialAnswer().left(15);
            fitext::fill(serial, 15, s);
            return s;
        });
    }
    // Same serial as NumeroSerie but up to 20 characters, so a long one is cut later here.
    static int NumeroSerieMFD(char* serial)
    {
        return read("NumeroSerieMFD", [&] {
            const QString s = engine().serialAnswer().left(20);
            fitext::fill(serial, 20, s);
            return s;
        });
    }
    static int NumeroCupom(char* number)
    {
        return read("NumeroCupom", [&] {
            // Zero-padded to six digits: a counter of 123 gives "000123".
            const QString n = QStringLiteral("%1").arg(engine().state().coo, 6, 10, QLatin1Char('0'));
            fitext::fill(number, 6, n);
            return n;
        });
    }
    static int DataHoraImpressora(char* date, char* time)
    {
        return read("DataHoraImpressora", [&] {
            // The clock is read once for both texts; two readings around midnight could pair the
            // old date with the new time.
            const QDateTime now = engine().clock();
            const QString d = now.toString(QStringLiteral("ddMMyy")), t = now.toString(QStringLiteral("HHmmss"));
            fitext::fill(date, 6, d);
            fitext::fill(time, 6, t);
            return d + QLatin1Char(' ') + t;
        });
    }
    static int MarcaModeloTipoImpressoraMFD(char* brand, char* model, char* type)
    {
        // Needs buffers of 15, 20 and 7 bytes. The log gets the three values joined by "|",
        // without the padding.
        return read("MarcaModeloTipoImpressoraMFD", [&] {
            const PrinterState& s = engine().state();
            fitext::fill(brand, 15, s.brand);
            fitext::fill(model, 20, s.modelCode);
            fitext::fill(type, 7, s.type);
            return s.brand + QLatin1Char('|') + s.modelCode + QLatin1Char('|') + s.type;
        });
    }
    static int CNPJMFD(char* cnpj)
    {
        // A null buffer is skipped by fitext::fill, while the number is still logged and the call
        // succeeds.
        return read("CNPJMFD", [&] {
            fitext::fill(cnpj, 20, engine().state().cnpj);
            return engine().state().cnpj;
        });
    }
    static int InscricaoEstadualMFD(char* ie)
    {
        return read("InscricaoEstadualMFD", [&] {
            fitext::fill(ie, 20, engine().state().ie);
            return engine().state().ie;
        });
    }
    static int VersaoFirmware(char* version)
    {
        return read("VersaoFirmware", [&] {
            fitext::fill(version, 4, engine().state().firmware);
            return engine().state().firmware;
        });
    }
    // The open coupon's subtotal (its items and the closing's discount or
    // surcharge), in cents.
    static int SubTotal(char* subtotal)
    {
        // Fourteen digits without a decimal mark: 12,34 is 1234 cents and gives "00000000001234".
        return read("SubTotal", [&] {
            const QString text = QStringLiteral("%1").arg(engine().state().doc.total(), 14, 10, QLatin1Char('0'));
            fitext::fill(subtotal, 14, text);
            return text;
        });
    }
    static int GrandeTotal(char* gt)
    {
        // Same form as SubTotal, with eighteen digits.
        return read("GrandeTotal", [&] {
            const QString text = QStringLiteral("%1").arg(engine().state().gt, 18, 10, QLatin1Char('0'));
            fitext::fill(gt, 18, text);
            return text;
        });
    }
    // The date and time the basic software was recorded
    // ("dd/mm/yyyy hh:mm:ss", 20 characters) and the letter of the
    // additional memory (1 character).
    static int DataHoraGravacaoSWBasicoMFD(char* moment, char* mfAdicional)
    {
        return read("DataHoraGravacaoSWBasicoMFD", [&] {
            const PrinterState& s = engine().state();
            // The pattern makes 19 characters, so the twentieth byte of the buffer is a blank.
            const QString m = s.firmwareDate.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
            fitext::fill(moment, 20, m);
            fitext::fill(mfAdicional, 1, s.mfAdicional);
            return m + QLatin1Char('|') + s.mfAdicional;
        });
    }
    // The last Z: "MM,RRRR,ZZZZ,CCCCCC,GT(18),date ddmmyy" (the reduction
    // counter in characters 9 to 12), blank-filled to 1278 characters.
    static int DadosUltimaReducaoMFD(char* data)
    {
        return read("DadosUltimaReducaoMFD", [&] {
            const PrinterState& s = engine().state();
            // Before the first reduction there is no last element to read, so an empty Reduction
            // stands in for it; a date that is not valid is written as "000000". The restart and
            // reduction counters come from the printer's state, the other fields from the
            // reduction.
            const Reduction z = s.reductions.empty() ? Reduction{} : s.reductions.back();
            const QString text = QStringLiteral("00,%1,%2,%3,%4,%5")
                                     .arg(s.cro, 4, 10, QLatin1Char('0'))
                                     .arg(s.crz, 4, 10, QLatin1Char('0'))
                                     .arg(z.coo, 6, 10, QLatin1Char('0'))
                                     .arg(z.gt, 18, 10, QLatin1Char('0'))
                                     .arg(z.date.isValid() ? z.date.toString(QStringLiteral("ddMMyy"))
                                                           : QStringLiteral("000000"));
            // The text takes 45 characters while its numbers fit their fields; the remainder up to
            // 1278 is overwritten with blanks, so the caller must lend the full size.
            fitext::fill(data, 1278, text);
            return text;
        });
    }
    // The rate table: the rates of four digits, separated by commas.
    static int RetornoAliquotas(char* rates)
    {
        return read("RetornoAliquotas", [&] {
            QStringList list;
            for (const Rate& r : engine().state().rates)
                list << r.rate;
            const QString text = list.join(QLatin1Char(','));
            // The width of 79 fits sixteen rates: 16 * 4 digits and 15 commas. Two rates give
            // "1800,1200" followed by blanks.
            fitext::fill(rates, 79, text);
            return text;
        });
    }
    // The payment forms programmed, their names separated by commas (a
    // buffer of 340: room for the twenty forms a printer holds).
    static int VerificaFormasPagamento(char* forms)
    {
        return read("VerificaFormasPagamento", [&] {
            QStringList list;
            for (const Form& f : engine().state().forms)
                list << f.name;
            const QString text = list.join(QLatin1Char(','));
            // A list longer than the buffer is cut at 340 bytes, possibly within a name; the log
            // keeps the whole text.
            fitext::fill(forms, 340, text);
            return text;
        });
    }
    // Programs a payment form ("1" in `linkable`: it takes a linked
    // voucher); a form already there keeps its place.
    static int ProgramaFormaPagamentoMFD(const char* form, const char* linkable)
    {
        return simple("ProgramaFormaPagamentoMFD", {fitext::in(form), fitext::in(linkable)}, [&]() -> Outcome {
            // Any `linkable` text but "1" counts as not linkable and is no error. A form the
            // engine will not take is reported as a bad parameter.
            if (!engine().programForm(fitext::in(form), fitext::in(linkable).trimmed() == QLatin1String("1")))
                return badParameter();
            return Outcome{};
        });
    }
    // Stores the name without surrounding blanks. The engine's answer is not consulted, so the
    // call succeeds unless start() reports a fault.
    static int ProgramaIdAplicativoMFD(const char* name)
    {
        return simple("ProgramaIdAplicativoMFD", {fitext::in(name)}, [&] {
            engine().setApplication(fitext::in(name).trimmed());
            return Outcome{};
        });
    }

    // ------------------------------------------------------------ readings and day
    static int LeituraX()
    {
        return simple("LeituraX", {}, [] { return engine().xReading(); });
    }
    // Date and time are only logged; the engine's reduction receives neither of them.
    static int ReducaoZ(const char* date, const char* time)
    {
        return simple("ReducaoZ", {fitext::in(date), fitext::in(time)}, [] { return engine().zReduction(); });
    }
    // As with ReducaoZ, the arguments go into the log and the engine opens the day without them.
    static int AberturaDoDia(const char* value, const char* form)
    {
        return simple("AberturaDoDia", {fitext::in(value), fitext::in(form)}, [] { return engine().openDay(); });
    }
    static int LeituraMemoriaFiscalData(const char* first, const char* last)
    {
        return simple("LeituraMemoriaFiscalData", {fitext::in(first), fitext::in(last)}, [&] {
            // The limits are passed on as text inside the caption, with no check that they are
            // dates. Giving both to one arg() call matters: a "%2" inside the first text is then
            // not replaced by the second.
            return engine().memoryReading(QStringLiteral("DE %1 A %2").arg(fitext::in(first), fitext::in(last)));
        });
    }
    // A fiscal-memory reading into the library's return file,
    // "C:\\RETORNO.TXT" below the drive root.
    static int memoryToFile(const char* role, const char* first, const char* last, const QStringList& args)
    {
        // Builds the reading from the printer's state and writes it to the file without asking the
        // engine to print. The two limits appear in the caption as the caller gave them, and the
        // loop adds one line for each stored reduction, oldest entry of the list first.
        return simple(role, args, [&]() -> Outcome {
            const PrinterState& s = engine().state();
            QStringList lines{QStringLiteral("LEITURA DA MEMÓRIA FISCAL"), s.brand + QLatin1Char(' ') + s.modelCode,
                              QStringLiteral("FAB:") + s.serial,
                              QStringLiteral("DE %1 A %2").arg(fitext::in(first), fitext::in(last))};
            for (const Reduction& z : s.reductions)
                lines << QStringLiteral("%1 CRZ:%2 COO:%3 VB:%4 GT:%5")
                             .arg(z.date.toString(QStringLiteral("dd/MM/yyyy")))
                             .arg(z.crz, 4, 10, QLatin1Char('0'))
                             .arg(z.coo, 6, 10, QLatin1Char('0'))
                             .arg(Engine::money(z.gross), Engine::money(z.gt));
            // A file that could not be written is reported as Refusal::NotAllowed, which
            // fitext::returnCode turns into the dialect's `notExecuted`.
            return fitext::writeDriveFile(QStringLiteral("C:\\RETORNO.TXT"), lines) ? Outcome{}
                                                                                  : Outcome{Refusal::NotAllowed};
        });
    }
    // The MFD forms, with the flag the libraries take and log.
    static int LeituraMemoriaFiscalSerialDataMFD(const char* first, const char* last, const char* flag)
    {
        return memoryToFile("LeituraMemoriaFiscalSerialDataMFD", first, last,
                            {fitext::in(first), fitext::in(last), fitext::in(flag)});
    }
    static int LeituraMemoriaFiscalSerialReducaoMFD(const char* first, const char* last, const char* flag)
    {
        return memoryToFile("LeituraMemoriaFiscalSerialReducaoMFD", first, last,
                            {fitext::in(first), fitext::in(last), fitext::in(flag)});
    }
    // Goes to the engine like LeituraMemoriaFiscalData, not to the file; only the caption differs,
    // "CRZ" marking the limits as reduction numbers.
    static int LeituraMemoriaFiscalReducao(const char* first, const char* last)
    {
        return simple("LeituraMemoriaFiscalReducao", {fitext::in(first), fitext::in(last)}, [&] {
            return engine().memoryReading(
                QStringLiteral("CRZ %1 A %2").arg(fitext::in(first), fitext::in(last)));
        });
    }

    // ------------------------------------------------------------ non-fiscal documents
    static int Suprimento(const char* value, const char* form)
    {
        return simple("Suprimento", {fitext::in(value), fitext::in(form)}, [&]() -> Outcome {
            qint64 v = 0;
            // The first argument gives the direction of the cash movement: false here, true in
            // Sangria, which also has no payment form to pass. The amount is in cents.
            return fitext::parseScaled(value, 2, v) ? engine().cashMovement(false, v, fitext::in(form))
                                                   : badParameter();
        });
    }
    static int Sangria(const char* value)
    {
        return simple("Sangria", {fitext::in(value)}, [&]() -> Outcome {
            qint64 v = 0;
            return fitext::parseScaled(value, 2, v) ? engine().cashMovement(true, v, {}) : badParameter();
        });
    }
    static int AbreComprovanteNaoFiscalVinculadoMFD(const char* form, const char* value, const char* coupon,
                                                    const char* cpf, const char* name, const char* address)
    {
        const QStringList args{fitext::in(form), fitext::in(value), fitext::in(coupon),
                               fitext::in(cpf),  fitext::in(name),  fitext::in(address)};
        return simple("AbreComprovanteNaoFiscalVinculadoMFD", args, [&]() -> Outcome {
            qint64 v = 0;
            // A blank value leaves the amount at 0. The coupon number is read without a check, so
            // a text that is no number goes to the engine as 0. The document number, name and
            // address of the customer are only logged.
            if (!fitext::in(value).trimmed().isEmpty() && !fitext::parseScaled(value, 2, v))
                return badParameter();
            return engine().openLinkedVoucher(fitext::in(form), v, fitext::in(coupon).trimmed().toInt());
        });
    }
    // Sends its text through the same printLine() as the reports; whether the open document can
    // take it is the engine's decision.
    static int UsaComprovanteNaoFiscalVinculado(const char* text)
    {
        return simple("UsaComprovanteNaoFiscalVinculado", {fitext::in(text)},
                      [&] { return engine().printLine(fitext::in(text)); });
    }
    static int FechaComprovanteNaoFiscalVinculado()
    {
        // The name tells the engine which kind of document the caller means to close;
        // FechaRelatorioGerencial passes "report" to the same function.
        return simple("FechaComprovanteNaoFiscalVinculado", {},
                      [] { return engine().closeNonFiscal(QStringLiteral("linked")); });
    }
    static int EstornoNaoFiscalVinculadoMFD(const char* cpf, const char* name, const char* address)
    {
        return simple("EstornoNaoFiscalVinculadoMFD", {fitext::in(cpf), fitext::in(name), fitext::in(address)},
                      [] { return engine().reverseLinkedVoucher(); });
    }
    // The index is logged only; the engine opens its report without it.
    static int AbreRelatorioGerencialMFD(const char* index)
    {
        return simple("AbreRelatorioGerencialMFD", {fitext::in(index)}, [] { return engine().openReport(); });
    }
    // A text in the open report, or a whole report of its own when none is open.
    static int RelatorioGerencial(const char* text)
    {
        return simple("RelatorioGerencial", {fitext::in(text)}, [&]() -> Outcome {
            // An empty kind means that no document is open. The report is then opened first, and a
            // refusal to open it is returned before anything is printed. A report opened here
            // stays open, so later texts join it until FechaRelatorioGerencial is called. With
            // another document open, the text goes straight to printLine().
            if (engine().state().doc.kind.isEmpty())
                if (Outcome o = engine().openReport(); !o.ok())
                    return o;
            return engine().printLine(fitext::in(text));
        });
    }
    // Takes the same steps as RelatorioGerencial; its own role gives it a separate name for faults
    // and in the log.
    static int RelatorioGerencialTEF(const char* text)
    {
        return simple("RelatorioGerencialTEF", {fitext::in(text)}, [&]() -> Outcome {
            if (engine().state().doc.kind.isEmpty())
                if (Outcome o = engine().openReport(); !o.ok())
                    return o;
            return engine().printLine(fitext::in(text));
        });
    }
    static int FechaRelatorioGerencial()
    {
        return simple("FechaRelatorioGerencial", {}, [] { return engine().closeNonFiscal(QStringLiteral("report")); });
    }
    // A summary the library makes of the day (type-60 reports, the daily
    // map), left in its answer file: nothing goes on the paper, which after
    // the day's reduction ends with it.
    static int summaryReport(const char* role, const char* /*title*/)
    {
        return simple(role, {}, [&]() -> Outcome {
            // The role, without the dialect's prefix, selects the kind of report, so it must be
            // one that type60Kind() understands. A report that could not be written is answered as
            // Refusal::NotAllowed.
            if (!writeType60Report(engine().state(), type60Kind(role)))
                return Outcome{Refusal::NotAllowed};
            return Outcome{};
        });
    }
    static int AcionaGaveta()
    {
        return simple("AcionaGaveta", {}, [] { return engine().openDrawer(); });
    }
    static int Autenticacao()
    {
        return simple("Autenticacao", {}, [] { return engine().authenticate(); });
    }
    static int FechaPortaSerial()
    {
        // Has no port to close: past start() it succeeds and is logged, and the engine's state can
        // still be used by later calls.
        return simple("FechaPortaSerial", {}, [] { return Outcome{}; });
    }
};

} // namespace ecf
