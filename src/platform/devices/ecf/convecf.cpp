#include "platform/devices/ecf/convecf.h"
#include "platform/devices/ecf/fifamily.h"

namespace ecf {

namespace {

// The Sweda dialect of the family.
struct SwedaDialect {
    static constexpr const char* prefix = "ECF_";
    static int code(const Outcome& o) { return fitext::returnCode(o, -1); }
    // "F": thousandths ("250") or a decimal comma; "I": whole units.
    static bool quantity(const char* type, const char* text, qint64& thousandths)
    {
        return fitext::quantityFI(type, text, thousandths);
    }
    // "I", "F" and "N" for the exempt, substituted and untaxed registers.
    static QString reg(const QString& text)
    {
        const QString t = text.trimmed().toUpper();
        if (t == QLatin1String("I") || t == QLatin1String("F") || t == QLatin1String("N"))
            return t + t;
        return t;
    }
};

using Fi = FiFamily<SwedaDialect>;

Engine& engine() { return Fi::engine(); }

int CancelaCupomMFD(const char* cpf, const char* name, const char* address)
{
    return Fi::simple("CancelaCupomMFD", {fitext::in(cpf), fitext::in(name), fitext::in(address)},
                      [] { return engine().cancelCoupon(); });
}
int EfetuaFormaPagamentoMFD(const char* form, const char* value, const char* installments, const char* description)
{
    return Fi::simple("EfetuaFormaPagamentoMFD",
                      {fitext::in(form), fitext::in(value), fitext::in(installments), fitext::in(description)},
                      [&]() -> Outcome {
                          qint64 v = 0;
                          if (!fitext::parseScaled(value, 2, v))
                              return Fi::badParameter();
                          return engine().pay(fitext::in(form), v);
                      });
}
// The extended code: what the printer would say now.
int RetornoImpressoraMFD(int& ack, int& st1, int& st2, int& extended)
{
    int st3 = 0;
    const int ret = Fi::RetornoImpressoraMFD(ack, st1, st2, st3);
    extended = st3 == 66 ? 66 : st3 == 67 ? 63 : st3 ? 1 : 0;
    if (engine().faults().paperOut)
        extended = 11;
    else if (extended == 0 && engine().state().doc.kind == QLatin1String("coupon"))
        extended = 7;
    return ret;
}
int AcionaGaveta() { return Fi::AcionaGaveta(); }
int Tipo60Analitico() { return Fi::summaryReport("RelatorioTipo60Analitico", "TIPO 60 ANALITICO"); }
int Tipo60Mestre() { return Fi::summaryReport("RelatorioTipo60Mestre", "TIPO 60 MESTRE"); }
int MapaResumo() { return Fi::summaryReport("MapaResumoMFD", "MAPA RESUMO"); }
int AbreComprovanteNaoFiscalVinculado(const char* form, const char* value, const char* coupon)
{
    return Fi::simple("AbreComprovanteNaoFiscalVinculado", {fitext::in(form), fitext::in(value), fitext::in(coupon)},
                      [&]() -> Outcome {
                          qint64 v = 0;
                          if (!fitext::parseScaled(value, 2, v))
                              return Fi::badParameter();
                          return engine().openLinkedVoucher(fitext::in(form), v, fitext::in(coupon).trimmed().toInt());
                      });
}
int UsaComprovanteNaoFiscalVinculadoTEF(const char* text)
{
    return Fi::simple("UsaComprovanteNaoFiscalVinculadoTEF", {fitext::in(text)},
                      [&] { return engine().printLine(fitext::in(text)); });
}
int AbreRelatorioGerencial()
{
    return Fi::simple("AbreRelatorioGerencial", {}, [] { return engine().openReport(); });
}
// The text's lines in the open report.
int EnviarTextoCNF(const char* text)
{
    return Fi::simple("EnviarTextoCNF", {fitext::in(text)}, [&]() -> Outcome {
        for (const QString& line : fitext::in(text).split(QLatin1Char('\n')))
            if (Outcome o = engine().printLine(line); !o.ok())
                return o;
        return {};
    });
}
int AutenticacaoMFD(const char* lines, const char* text)
{
    return Fi::simple("AutenticacaoMFD", {fitext::in(lines), fitext::in(text)}, [] { return engine().authenticate(); });
}
int counter(const char* role, char* buffer, int value)
{
    return Fi::read(role, [&] {
        const QString t = QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0'));
        fitext::fill(buffer, 4, t);
        return t;
    });
}
int NumeroIntervencoes(char* count) { return counter("NumeroIntervencoes", count, engine().state().cro); }
int NumeroReducoes(char* count) { return counter("NumeroReducoes", count, engine().state().crz); }
int COO(char* first, char* last)
{
    return Fi::read("COO", [&] {
        const PrinterState& s = engine().state();
        const QString f = QStringLiteral("%1").arg(s.reductions.empty() ? 1 : s.reductions.back().coo + 1, 6, 10,
                                                   QLatin1Char('0'));
        const QString l = QStringLiteral("%1").arg(s.coo, 6, 10, QLatin1Char('0'));
        fitext::fill(first, 6, f);
        fitext::fill(last, 6, l);
        return f + QLatin1Char('|') + l;
    });
}
int AbrePortaSerial()
{
    return Fi::simple("AbrePortaSerial", {}, [] { return Outcome{}; });
}

} // namespace

const ConvEcf& convEcf()
{
    static const ConvEcf table{
        &AbrePortaSerial,
        &Fi::FechaPortaSerial,
        &Fi::DataHoraImpressora,
        &Fi::NumeroCupom,
        &Fi::NumeroSerieMFD,
        &Fi::AbreCupomMFD,
        &Fi::VendeItem,
        &Fi::CancelaItemGenerico,
        &CancelaCupomMFD,
        &Fi::VerificaEstadoImpressora,
        &Fi::HabilitaDesabilitaRetornoEstendidoMFD,
        &Fi::IniciaFechamentoCupomMFD,
        &Fi::EfetuaFormaPagamento,
        &EfetuaFormaPagamentoMFD,
        &Fi::TerminaFechamentoCupom,
        &AcionaGaveta,
        &Fi::RetornoImpressora,
        &RetornoImpressoraMFD,
        &Fi::VerificaImpressoraLigada,
        &Fi::LeituraX,
        &Fi::ReducaoZ,
        &Fi::AberturaDoDia,
        &Fi::LeituraMemoriaFiscalData,
        &Fi::LeituraMemoriaFiscalReducao,
        &Fi::LeituraMemoriaFiscalSerialDataMFD,
        &Fi::LeituraMemoriaFiscalSerialReducaoMFD,
        &Tipo60Analitico,
        &Tipo60Mestre,
        &MapaResumo,
        &Fi::Suprimento,
        &Fi::Sangria,
        &AbreComprovanteNaoFiscalVinculado,
        &UsaComprovanteNaoFiscalVinculadoTEF,
        &Fi::FechaComprovanteNaoFiscalVinculado,
        &Fi::EstornoNaoFiscalVinculadoMFD,
        &AbreRelatorioGerencial,
        &EnviarTextoCNF,
        &Fi::RelatorioGerencial,
        &Fi::RelatorioGerencialTEF,
        &Fi::FechaRelatorioGerencial,
        &AutenticacaoMFD,
        &Fi::VersaoFirmware,
        &Fi::MarcaModeloTipoImpressoraMFD,
        &NumeroIntervencoes,
        &NumeroReducoes,
        &COO,
        &Fi::GrandeTotal,
        &Fi::CNPJMFD,
        &Fi::InscricaoEstadualMFD,
        &Fi::VerificaFormasPagamento,
        &Fi::ProgramaFormaPagamentoMFD,
    };
    return table;
}

} // namespace ecf
