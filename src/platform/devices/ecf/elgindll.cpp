/*
 * Binds the Elgin call table to the simulated printer: many entries are the shared family template
 * instantiated with ElginDialect, and the others are small adapters for calls whose arguments or
 * answers differ. An adapter turns its texts into QStrings, numbers or codes, runs an engine
 * operation inside a family wrapper, and the resulting Outcome is translated into a printer code
 * by the dialect. That code also stays in one static variable, which RetornoImpressora reads, so
 * the question about an error has to follow the call it concerns. The engine, the last code and
 * the pending unit are shared by the whole process.
 */
#include "platform/devices/ecf/elgindll.h"
#include "platform/devices/ecf/extcodes.h"
#include "platform/devices/ecf/fifamily.h"
#include "platform/os/files.h"
#include <cstring>

namespace ecf {

namespace {

// The last code a call answered.
int lastCode = 1;

// The Elgin dialect of the family.
struct ElginDialect {
    static constexpr const char* prefix = "Elgin_";
    // Translating an outcome also stores it: success overwrites an earlier error, so
    // RetornoImpressora speaks of the latest translated call and not of the latest failure.
    static int code(const Outcome& o)
    {
        lastCode = extendedCode(o, 1, 15013);
        return lastCode;
    }
    // A decimal text; the type field holds the unit.
    static bool quantity(const char*, const char* text, qint64& thousandths)
    {
        // A blank text is refused before parsing. The scale of 3 gives thousandths, so "1,5"
        // becomes 1500.
        return !fitext::in(text).trimmed().isEmpty() && fitext::parseScaled(text, 3, thousandths);
    }
    static QString reg(const QString& text) { return thermalRegister(text); }
};

using Fi = FiFamily<ElginDialect>;

Engine& engine() { return Fi::engine(); }
QString in(const char* text) { return fitext::in(text); }

int AbrePortaSerial()
{
    return Fi::simple("AbrePortaSerial", {}, [] { return Outcome{}; });
}
// The unit has to be stored before the shared call, because that call is the one that sells the
// item.
int VendeItem(const char* code, const char* description, const char* reg, const char* unit, const char* quantity,
              int decimals, const char* unitPrice, const char* discountType, const char* discount)
{
    // The unit goes with this item.
    Fi::pendingUnit = in(unit).trimmed();
    return Fi::VendeItem(code, description, reg, unit, quantity, decimals, unitPrice, discountType, discount);
}
int NumeroSerie(char* serial)
{
    // The answer is cut to the 20 characters of the caller's buffer, and the same cut text is
    // returned to the wrapper. It comes from serialAnswer(), so an injected foreign serial shows
    // here.
    return Fi::read("NumeroSerie", [&] {
        const QString s = engine().serialAnswer().left(20);
        fitext::fill(serial, 20, s);
        return s;
    });
}
// Both memory readings end here and differ in their wording: first 1 and last 5 give "CRZ 1 A 5"
// by reduction and "DE 1 A 5" by date. The output name goes no further than the argument list.
int memory(const char* role, const char* first, const char* last, const char* output, bool byDate)
{
    return Fi::simple(role, {in(first), in(last), in(output)}, [&] {
        return engine().memoryReading((byDate ? QStringLiteral("DE %1 A %2") : QStringLiteral("CRZ %1 A %2"))
                                          .arg(in(first), in(last)));
    });
}
int MemoriaData(const char* first, const char* last, const char* output)
{
    return memory("LeituraMemoriaFiscalData", first, last, output, true);
}
int MemoriaReducao(const char* first, const char* last, const char* output)
{
    return memory("LeituraMemoriaFiscalReducao", first, last, output, false);
}
int AbreRelatorioGerencialMFD(const char* index) { return Fi::AbreRelatorioGerencialMFD(index); }
int NomeiaRelatorioGerencialMFD(const char* index, const char* name)
{
    return Fi::simple("NomeiaRelatorioGerencialMFD", {in(index), in(name)}, [] { return Outcome{}; });
}
int Tipo60Analitico() { return Fi::summaryReport("RelatorioTipo60AnaliticoMFD", "TIPO 60 ANALITICO"); }
int Tipo60Mestre() { return Fi::summaryReport("RelatorioTipo60Mestre", "TIPO 60 MESTRE"); }
int MapaResumo() { return Fi::summaryReport("MapaResumoMFD", "MAPA RESUMO"); }
int RetornoImpressora(int& error, char* text)
{
    // Reading the code leaves it in place, so asking twice gives the same answer.
    error = lastCode;
    const QString message = extendedCodeMessage(lastCode);
    if (text) {
        // The text is converted before it is cut, so the limit counts bytes: 199 of them and the
        // closing NUL fill the 200 the caller lends.
        const QByteArray bytes = os::toCp1252(message).left(199);
        std::memcpy(text, bytes.constData(), size_t(bytes.size()));
        text[bytes.size()] = '\0';
    }
    // This query logs itself and does not pass through the family's wrapper. The 1 it returns
    // tells that the query worked, while the earlier call's result travels in error.
    engine().logCall(Fi::name("RetornoImpressora"), {}, 1,
                     {{QStringLiteral("out"), QString::number(error) + QLatin1Char('|') + message}});
    return 1;
}
// "D" a discount, "A" a surcharge; the value may come negative.
int AcrescimoDescontoSubtotalMFD(const char* kind, const char* type, const char* value)
{
    return Fi::simple("AcrescimoDescontoSubtotalMFD", {in(kind), in(type), in(value)}, [&]() -> Outcome {
        qint64 v = 0;
        if (!fitext::parseScaled(value, 2, v))
            return Fi::badParameter();
        // The direction comes from the kind, so the sign is dropped: "-5,00" and "5,00" both
        // arrive as 500 cents.
        return Fi::closingStart(in(kind), in(type), v < 0 ? -v : v);
    });
}
int EfetuaFormaPagamentoMFD(const char* form, const char* value, const char* installments, const char* description)
{
    return Fi::simple("EfetuaFormaPagamentoMFD", {in(form), in(value), in(installments), in(description)},
                      [&]() -> Outcome {
                          qint64 v = 0;
                          if (!fitext::parseScaled(value, 2, v))
                              return Fi::badParameter();
                          // The code is turned into a form's name first. A position past the
                          // programmed forms gives an empty name, which pay() then refuses as a
                          // missing form.
                          return engine().pay(engine().formByCode(in(form)), v);
                      });
}
int ProgramaOperador(const char* name)
{
    return Fi::simple("ProgramaOperador", {in(name)}, [] { return Outcome{}; });
}

} // namespace

const ElginDll& elginDll()
{
    // The entries are matched to the struct's members by position. Two neighbours with the same
    // signature would still compile when swapped, so a new call must go at the same place here and
    // in the header.
    static const ElginDll table{
        &AbrePortaSerial,
        &Fi::FechaPortaSerial,
        &Fi::AbreCupomMFD,
        &VendeItem,
        &Fi::CancelaItemGenerico,
        &Fi::CancelaCupom,
        &Fi::DataHoraImpressora,
        &NumeroSerie,
        &Fi::NumeroCupom,
        &Fi::LeituraX,
        &Fi::ReducaoZ,
        &Fi::AberturaDoDia,
        &Fi::Sangria,
        &Fi::Suprimento,
        &Fi::AcionaGaveta,
        &Fi::Autenticacao,
        &Fi::AbreComprovanteNaoFiscalVinculadoMFD,
        &Fi::UsaComprovanteNaoFiscalVinculado,
        &Fi::FechaComprovanteNaoFiscalVinculado,
        &AbreRelatorioGerencialMFD,
        &Fi::FechaRelatorioGerencial,
        &NomeiaRelatorioGerencialMFD,
        &MemoriaData,
        &MemoriaReducao,
        &Tipo60Analitico,
        &Tipo60Mestre,
        &MapaResumo,
        &Fi::RetornoAliquotas,
        &Fi::VerificaImpressoraLigada,
        &RetornoImpressora,
        &AcrescimoDescontoSubtotalMFD,
        &EfetuaFormaPagamentoMFD,
        &ProgramaOperador,
        &Fi::TerminaFechamentoCupom,
    };
    return table;
}

} // namespace ecf
