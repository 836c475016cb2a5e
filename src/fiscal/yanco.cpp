/*
 * Drives Bematech and Yanco 8000 fiscal printers through the Bemafi32 library: coupons, vouchers,
 * readings, cash documents and the files of the fiscal menu. A command is judged in up to two
 * steps: the library's code says whether it got through, then a status query says whether the
 * printer accepted it. The last code usually stays in state_.RetornoFiscal, which later calls and
 * callers read, so the order of calls matters. A sale runs through AbrirCupom, ImprimaItem and
 * then FecharCupom or CancelaCupom; closing_ remembers how far a close got so that a second try
 * can resume it. The model name picks the command set, mainly through isModel and isMfdModel.
 */
#include "fiscal/yanco.h"
#include "fiscal/drivertext.h"
#include "fiscal/basicdriver.h"
#include "fiscal/identity.h"
#include "platform/ui/pacing.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/os/files.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/clock.h"
#include "shell/hub/prices.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QWidget>
#include <algorithm>
#include <numeric>
#include "shell/cfg.h"

namespace fiscal::internal {

using namespace Qt::StringLiterals;

namespace {

const QString kApplication = applicationName();

// Exactly 42 characters, cut or padded with blanks: the coupon message is joined without line
// breaks, so a line of another width would shift the ones after it.
QString line42(const QString& text) { return text.left(42).leftJustified(42); }

} // namespace

TYancoImp::TYancoImp(shell::HubContext& hub, FiscalState& state, FiscalFront& front, const ecf::Bemafi32& library,
                     const ecf::BemaMfd2& mfd)
    : hub_(hub), state_(state), front_(front), lib_(library), mfd_(mfd)
{
}

DriverCapabilities TYancoImp::capabilities() const
{
    // A flag that is not set here keeps the default DriverCapabilities gives it.
    DriverCapabilities c;
    c.linkedVoucher = c.voucherReversal = c.managementReport = c.reportFromLines = c.fiscalDay = true;
    c.authentication = c.memoryReadingToFile = c.detailMemoryDownload = c.cat52 = c.registerEFile = true;
    c.taxRateTable = c.informationByName = true;
    return c;
}

// ==================================================================== helpers

QString TYancoImp::model() const { return state_.model; }

// Names are compared whole, after the MP4000 has been swapped for the MP2000. A list that names
// the MP2000 therefore covers both, while one that named the MP4000 would never match. Comparisons
// made on model() directly do not go through this swap.
bool TYancoImp::isModel(std::initializer_list<const char*> names) const
{
    // The MP4000 is served as the MP2000 is.
    const QString served =
        state_.model == u"Bematech - MP4000 TH FI"_s ? u"Bematech - MP2000 TH FI"_s : state_.model;
    for (const char* n : names)
        if (served == QLatin1String(n))
            return true;
    return false;
}

// Decides which command opens the coupon and which half of FecharCupom runs. The MP4000 counts
// too, through isModel.
bool TYancoImp::isMfdModel() const
{
    return isModel({"Bematech - MP2000 TH FI", "Bematech - MP6000 TH FI", "Bematech - MP2100 TH FI",
                    "Bematech - MP3000 TH FI"});
}

bool TYancoImp::option(shell::cfg::TrueFalseSetting setting) const { return shell::cfg::get(hub_.settings, setting); }

// Puts the configured user nickname in front, which is why the texts handed to it begin with a
// comma.
QString TYancoImp::nickname(const QString& text) const { return shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario) + text; }

void TYancoImp::showMessage(const QString& text, const QString& caption, const QString& kind, int colour) const
{
    ui::ShowMessageBox(text, caption, kind, 0, colour);
}

QString TYancoImp::programFile(const QString& name) const { return hub_.inProgramFolder(name); }

// ==================================================================== returns

bool TYancoImp::RetornoYanco(int code)
{
    // The shared texts, but no communication is named in full.
    const QString text =
        code == 0 ? u", Erro de Comunicação com a impressora fiscal !!!"_s : libraryReturnText(code);
    // A code that has no text passes without a message box; code 0 always shows one.
    if (!text.isEmpty())
        showMessage(nickname(text), u"Atenção"_s, u"OK"_s, ui::clRed);
    // Success is a positive code, whether or not a message was shown: 1 gives true, 0 and -6 give
    // false.
    return code > 0;
}

// Asks how the printer took the last command, so it belongs straight after that command. The
// query's own code replaces the command's in RetornoFiscal; pay puts the command's code back for
// that reason.
bool TYancoImp::Retorno_Impressora()
{
    // Starting at 0 makes a query that fills in nothing count as not accepted, since ack must be
    // 6. With ack 6, st2 = 4 is accepted and st2 = 5 is not, because 5 has bit 0 set.
    int ack = 0, st1 = 0, st2 = 0;
    state_.RetornoFiscal = lib_.Bematech_FI_RetornoImpressora(ack, st1, st2);
    // Only "command not executed" (bit 0 of the second status) counts.
    return ack == 6 && (st2 & 1) == 0;
}

// ==================================================================== identity, clock, port

int TYancoImp::ProgramaMensagem() { return lib_.Bematech_FI_ProgramaIdAplicativoMFD(cp(kApplication).constData()); }

void TYancoImp::FechaPorta()
{
    // FecharCupom closes the port after the coupon has already ended on the printer, so an
    // exception from here must not make a finished sale look failed.
    try {
        lib_.Bematech_FI_FechaPortaSerial();
    } catch (...) {
    }
}

void TYancoImp::FormClose() { FechaPorta(); }

void TYancoImp::DataHora()
{
    // The library answers when the printer has: nothing more to wait for
    // (a fixed wait here held every F5 for most of a second).
    readPrinterClock(hub_, state_, lib_.Bematech_FI_DataHoraImpressora);
}

void TYancoImp::LeCupomYanco()
{
    // The library writes into this buffer, so it has to be allocated at full width before the
    // call. The six digits are read as a number and padded again: 123 is kept as "000123".
    QByteArray number(6, ' ');
    const int code = lib_.Bematech_FI_NumeroCupom(number.data());
    RetornoYanco(code);
    state_.NumeroCupom = shell::FormatZeroPadded(shell::ParseIntegerText(fromBuffer(number)), 6);
}

void TYancoImp::PegaNumeroSerie(QString& serial)
{
    // Cleared first, so an empty serial tells the caller that nothing was read, either because the
    // model is not listed or because the library reported a failure.
    serial.clear();
    int code = 0;
    QByteArray buffer;
    if (isModel({"Bematech - MP2000 TH FI", "Bematech - MP3000 TH FI", "Bematech - MP2100 TH FI",
                 "Bematech - MP6000 TH FI", "Bematech - MP25-FI 2", "Bematech - MP20-FI 2 R"})) {
        // The two library functions have different widths, 20 here and 15 below; the buffer must
        // match the function called, as the library writes into it directly.
        buffer = QByteArray(20, ' ');
        code = lib_.Bematech_FI_NumeroSerieMFD(buffer.data());
    } else if (isModel({"Bematech - MP20-FI", "Bematech - MP20-FI 2", "Yanco 8000"})) {
        buffer = QByteArray(15, ' ');
        code = lib_.Bematech_FI_NumeroSerie(buffer.data());
    } else {
        return;  // the other models have no serial to read here
    }
    if (RetornoYanco(code))
        serial = fromBuffer(buffer).trimmed();
}

QString TYancoImp::readSerial()
{
    QString serial;
    PegaNumeroSerie(serial);
    return serial;
}

bool TYancoImp::GravaNumeroSerie()
{
    // The serial is read before anything is stored: without one, neither the state, the
    // configuration nor the printer table is touched.
    QString serial;
    PegaNumeroSerie(serial);
    if (serial.isEmpty())
        return false;
    state_.SerieFiscal = shell::TrimText(serial.left(30));

    // Has to come before storeInConfiguration, which saves the Ecf fields of state_, the same
    // state this call is given.
    const QString gt = readPrinterIdentity(state_, front_);

    storeInConfiguration({{u"IdentificacaoFiscal"_s, state_.SerieFiscal},
                          {u"mf_adicional"_s, state_.EcfMfAdicional},
                          {u"Modelo_Ecf"_s, state_.EcfModelo},
                          {u"Tipo_Ecf"_s, state_.EcfTipo},
                          {u"Marca_Ecf"_s, state_.EcfMarca},
                          {u"Numero_Usuario"_s, state_.EcfNumeroUsuario}});

    QString crz;
    front_.LeInformacaoFiscal(u"Crz"_s, crz);

    // The row is inserted only when the query opened and found nothing. A query that could not be
    // opened is not taken as "no such printer", which could add a second row for the same serial.
    db::Query existing;
    hub_.sql().OpenQueryRetrying(existing, hub_.ZivaraRede,
                                 u"select recno from impfiscal where numeroserie="_s + db::quote(serial) + u" limit 1"_s, false);
    if (existing.isOpen() && existing.isEmpty())
        insertPrinterRow(hub_, state_, serial, crz, gt);
    return true;
}

// Writes the pairs into the first row of configgrl. The column names go into the SQL unquoted and
// are used again to find the fields, so they must be real column names of that table. When the
// query fails or the table has no row, nothing is stored.
void TYancoImp::storeInConfiguration(const std::vector<std::pair<QString, QString>>& values)
{
    QStringList columns;
    for (const auto& [column, value] : values)
        columns << column;
    db::Query config;
    if (!hub_.sql().OpenQueryRetrying(config, hub_.ZivaraLocal,
                                      u"select recno,"_s + columns.join(u","_s) + u" from configgrl"_s, false) ||
        config.isEmpty())
        return;
    config.edit();
    for (const auto& [column, value] : values)
        config.fieldByName(column).setAsString(value);
    // A failed post is logged and the edit cancelled, so the dataset is not left in edit mode. The
    // error goes no further, and GravaNumeroSerie carries on to the printer table.
    try {
        config.post();
    } catch (const db::Error& e) {
        hub_.auditLog().WriteAuditLog(u"Grava Numero Serie"_s, QString::fromUtf8(e.what()));
        config.cancel();
    }
}

// Answers one named item, with the name in any letter case. A name outside the list leaves value
// empty and RetornoFiscal unchanged, without asking the printer. The grand total arrives as digits
// in cents: "000000000000123456" becomes 1234.56 before it is formatted.
void TYancoImp::BematechRetornaInformacao(const QString& name, QString& value)
{
    value.clear();
    const QString n = name.toLower();
    static const QStringList answered{u"numeroserie"_s, u"numfab"_s,      u"marcaecf"_s, u"modeloecf"_s,
                                      u"tipoecf"_s,     u"cnpjusuario"_s, u"ieusuario"_s, u"versaosb"_s,
                                      u"crz"_s,         u"gt"_s,          u"mfadicional"_s, u"datasb"_s,
                                      u"horasb"_s};
    if (!answered.contains(n))
        return;  // nothing to ask the printer
    // The extended return is switched on first because the status query at the end reads a third
    // status, st3.
    state_.RetornoFiscal = lib_.Bematech_FI_HabilitaDesabilitaRetornoEstendidoMFD("1");
    if (n == u"numeroserie"_s || n == u"numfab"_s) {
        value = readText(20, lib_.Bematech_FI_NumeroSerieMFD);
    } else if (n == u"marcaecf"_s || n == u"modeloecf"_s || n == u"tipoecf"_s) {
        value = brandModelOrType(n, lib_.Bematech_FI_MarcaModeloTipoImpressoraMFD, state_.RetornoFiscal);
    } else if (n == u"cnpjusuario"_s) {
        value = readText(20, lib_.Bematech_FI_CNPJMFD);
    } else if (n == u"ieusuario"_s) {
        value = readText(20, lib_.Bematech_FI_InscricaoEstadualMFD);
    } else if (n == u"versaosb"_s) {
        value = readText(4, lib_.Bematech_FI_VersaoFirmware);
    } else if (n == u"crz"_s) {
        // The position counts from the trimmed text: characters 8 to 11, counting from 0, are
        // kept. From "abcdefgh0123xyz" that would be "0123".
        value = readText(1278, lib_.Bematech_FI_DadosUltimaReducaoMFD).trimmed().mid(8, 4);
    } else if (n == u"gt"_s) {
        // The grand total in cents, given back as an amount text.
        value = shell::FormatGeneral(double(readText(18, lib_.Bematech_FI_GrandeTotal).trimmed().toLongLong()) / 100.0);
    } else {
        // "dd/mm/yyyy hh:mm:ss": the basic software's recording, and the
        // additional memory's letter.
        QByteArray moment(20, ' '), letter(1, ' ');
        state_.RetornoFiscal = lib_.Bematech_FI_DataHoraGravacaoSWBasicoMFD(moment.data(), letter.data());
        // With "05/03/2020 14:07:09", datasb gives "05032020" and horasb "140709": the pieces are
        // taken by position and the separators dropped.
        const QString m = fromBuffer(moment);
        if (n == u"mfadicional"_s)
            value = fromBuffer(letter);
        else if (n == u"datasb"_s)
            value = m.mid(0, 2) + m.mid(3, 2) + m.mid(6, 4);
        else
            value = m.mid(11, 2) + m.mid(14, 2) + m.mid(17, 2);
    }
    // After a successful read the status query's code takes the place of the read's code. A read
    // that failed keeps its own code, so the caller can still see why value is empty.
    if (state_.RetornoFiscal == 1) {
        int ack = 0, st1 = 0, st2 = 0, st3 = 0;
        state_.RetornoFiscal = lib_.Bematech_FI_RetornoImpressoraMFD(ack, st1, st2, st3);
    }
}

// The width must cover all that the library function writes. RetornoFiscal is handed along because
// BematechRetornaInformacao tests it after the read.
QString TYancoImp::readText(int width, int (*call)(char*))
{
    return libraryText(width, call, state_.RetornoFiscal);
}

QString TYancoImp::information(const QString& name)
{
    QString value;
    BematechRetornaInformacao(name, value);
    return value;
}

bool TYancoImp::VerificaImpressoraLigada()
{
    state_.RetornoFiscal = lib_.Bematech_FI_VerificaImpressoraLigada();
    // 1: the printer answers; 0 (no communication) and the library's
    // negative codes (-6: off) do not.
    return state_.RetornoFiscal > 0;
}

// True means no error was found: st3 must not be above 0, and the printer must then also answer
// that it is on. In that case RetornoFiscal ends up with the code of the second check, not of the
// status query.
bool TYancoImp::RetornaErroExtendido()
{
    state_.RetornoFiscal = lib_.Bematech_FI_HabilitaDesabilitaRetornoEstendidoMFD("1");
    int ack = 0, st1 = 0, st2 = 0, st3 = 0;
    state_.RetornoFiscal = lib_.Bematech_FI_RetornoImpressoraMFD(ack, st1, st2, st3);
    if (st3 > 0)
        return false;
    return VerificaImpressoraLigada();
}

void TYancoImp::RetornaAliquotaImpressora(QString& rates)
{
    // Allocated at full width beforehand, since the library fills it in place; rates gets whatever
    // fromBuffer makes of it.
    QByteArray b(79, ' ');
    state_.RetornoFiscal = lib_.Bematech_FI_RetornoAliquotas(b.data());
    rates = fromBuffer(b);
}

QString TYancoImp::taxRates()
{
    QString rates;
    RetornaAliquotaImpressora(rates);
    return rates;
}

// ==================================================================== readings, day, cash

bool TYancoImp::AbrirDiaFiscal()
{
    state_.RetornoFiscal = lib_.Bematech_FI_AberturaDoDia("", "");
    return RetornoYanco(state_.RetornoFiscal);
}

bool TYancoImp::LeituraX()
{
    state_.RetornoFiscal = lib_.Bematech_FI_LeituraX();
    return RetornoYanco(state_.RetornoFiscal);
}

// Goes through carriedOut, unlike LeituraX: a positive code is not enough, the printer must also
// report the command as executed, and a refusal keeps its answer in refusal_.
bool TYancoImp::ReducaoZ() { return carriedOut(lib_.Bematech_FI_ReducaoZ("", ""), u"a Redução Z"_s); }

bool TYancoImp::MemoriaFiscalReducao(const QString& first, const QString& last)
{
    state_.RetornoFiscal = lib_.Bematech_FI_LeituraMemoriaFiscalReducao(cp(first).constData(), cp(last).constData());
    return RetornoYanco(state_.RetornoFiscal);
}

// Checked by carriedOut as the Z reduction is, while MemoriaFiscalReducao goes by the library's
// code alone.
bool TYancoImp::MemoriaFiscalData(const QString& first, const QString& last)
{
    return carriedOut(lib_.Bematech_FI_LeituraMemoriaFiscalData(cp(first).constData(), cp(last).constData()),
                      u"a leitura da memória fiscal"_s);
}

bool TYancoImp::MemoriaFiscalSerial(const QString& first, const QString& last, const QString& flag)
{
    state_.RetornoFiscal = lib_.Bematech_FI_LeituraMemoriaFiscalSerialReducaoMFD(
        cp(first).constData(), cp(last).constData(), cp(flag).constData());
    return RetornoYanco(state_.RetornoFiscal);
}

bool TYancoImp::MemoriaFiscalSerialData(const QString& first, const QString& last, const QString& flag)
{
    state_.RetornoFiscal = lib_.Bematech_FI_LeituraMemoriaFiscalSerialDataMFD(cp(first).constData(),
                                                                              cp(last).constData(), cp(flag).constData());
    const bool ok = RetornoYanco(state_.RetornoFiscal);
    // Shown only after a positive code, since the text tells the user that a file was written.
    if (ok)
        showMessage(u"Arquivo [ RETORNO.TXT ] Gerado no Diretório Raiz !!!"_s, u"Atenção"_s, u"OK"_s, ui::clBlack);
    return ok;
}

// Suprimento and Sangria are judged by this alone, as their own codes are not looked at. It must
// therefore follow the command directly, before another command changes the status it asks for.
bool TYancoImp::cashDocumentAccepted()
{
    if (!Retorno_Impressora())
        return false;
    int ack = 0, st1 = 0, st2 = 0;
    return lib_.Bematech_FI_VerificaEstadoImpressora(ack, st1, st2) != 0;
}

int TYancoImp::couponOpen()
{
    // ST1 bit 1: a fiscal coupon is open.
    int ack = 0, st1 = 0, st2 = 0;
    // -1 means the state could not be read, which is not the same as 0, no coupon open.
    // FecharCupom forgets its progress on 0 alone, so a failed query does not make it pay again
    // what the printer already took.
    if (lib_.Bematech_FI_VerificaEstadoImpressora(ack, st1, st2) != 1)
        return -1;
    // st1 = 0x22 gives 1 and st1 = 0x20 gives 0: other bits may be set as well, so the value is
    // masked and not compared whole.
    return (st1 & 0x02) ? 1 : 0;
}

std::optional<qint64> TYancoImp::openSubtotal() { return subtotalVia(lib_.Bematech_FI_SubTotal); }

bool TYancoImp::Suprimento(const QString& value, const QString& form)
{
    lib_.Bematech_FI_Suprimento(cp(value).constData(), cp(form).constData());
    return cashDocumentAccepted();
}

bool TYancoImp::Sangria(const QString& value)
{
    lib_.Bematech_FI_Sangria(cp(value).constData());
    return cashDocumentAccepted();
}

// This call and the three reports below hand back the library's code as it is: no message is shown
// and RetornoFiscal is not updated, so the caller has to check the result.
int TYancoImp::AbrirGaveta() { return lib_.Bematech_FI_AcionaGaveta(); }
int TYancoImp::RelatorioTipo60Analitico() { return lib_.Bematech_FI_RelatorioTipo60Analitico(); }
int TYancoImp::RelatorioTipo60Mestre() { return lib_.Bematech_FI_RelatorioTipo60Mestre(); }
int TYancoImp::MapaResumoMFD() { return lib_.Bematech_FI_MapaResumoMFD(); }

bool TYancoImp::AutenticaDocumento()
{
    state_.RetornoFiscal = lib_.Bematech_FI_Autenticacao();
    RetornoYanco(state_.RetornoFiscal);
    // RetornoYanco above only shows the message; its result is not used. A negative code ends
    // here, and otherwise the printer's status decides.
    if (state_.RetornoFiscal < 0)
        return false;
    return Retorno_Impressora();
}

// ==================================================================== vouchers and reports

bool TYancoImp::AbreComprovanteNaoFiscalVinculado(const QString& form, const QString& value, const QString& coupon)
{
    state_.RetornoFiscal = lib_.Bematech_FI_AbreComprovanteNaoFiscalVinculadoMFD(
        cp(form).constData(), cp(value).constData(), cp(coupon).constData(), "", "", "");
    // The command reaching the printer is not its acceptance: a voucher it
    // refuses (no coupon paid in the form) is not open.
    VinculadoAberto = RetornoYanco(state_.RetornoFiscal) && Retorno_Impressora();
    return VinculadoAberto;
}

int TYancoImp::UsaComprovanteNaoFiscalVinculado(const QString& text)
{
    // The text is cut to 255 characters before the line end is added, so up to 257 are sent and
    // the line end is never the part cut off. RelatorioGerencialTef sends its text uncut.
    state_.RetornoFiscal = lib_.Bematech_FI_UsaComprovanteNaoFiscalVinculado(cp(text.left(255) + u"\r\n"_s).constData());
    return state_.RetornoFiscal;
}

int TYancoImp::RelatorioGerencialTef(const QString& text)
{
    return lib_.Bematech_FI_RelatorioGerencialTEF(cp(text + u"\r\n"_s).constData());
}

int TYancoImp::FechaComprovanteNaoFiscalVinculado()
{
    // Cleared before the command, so the voucher counts as closed here whatever code the library
    // gives back.
    VinculadoAberto = false;
    return lib_.Bematech_FI_FechaComprovanteNaoFiscalVinculado();
}

void TYancoImp::EstornoNaoFiscalVinculado(const QString& a, const QString& b, const QString& c)
{
    lib_.Bematech_FI_EstornoNaoFiscalVinculadoMFD(cp(a).constData(), cp(b).constData(), cp(c).constData());
}

void TYancoImp::AbreRelatorioGerencial()
{
    // Only these models, and the MP4000 through isModel, are sent an opening command. On the
    // others only the flag below changes.
    if (isModel({"Bematech - MP2000 TH FI", "Bematech - MP3000 TH FI", "Bematech - MP2100 TH FI"}))
        lib_.Bematech_FI_AbreRelatorioGerencialMFD("1");
    GerencialAberto = true;
}

int TYancoImp::FechaRelatorioGerencial()
{
    const int code = lib_.Bematech_FI_FechaRelatorioGerencial();
    GerencialAberto = false;
    return code;
}

// Prints one text and closes the report at once. Several lines that belong in one report go
// through RelatorioCompleto instead.
void TYancoImp::RelatorioGerencial(const QString& text)
{
    lib_.Bematech_FI_RelatorioGerencial(cp(text).constData());
    FechaRelatorioGerencial();
}

int TYancoImp::RelatorioCompleto(const QStringList& lines)
{
    // Opens, prints and closes in one go without touching GerencialAberto. The codes of the
    // opening and of the lines are dropped; the caller gets only that of the closing. An empty
    // list still opens and closes a report.
    lib_.Bematech_FI_AbreRelatorioGerencialMFD("1");
    for (const QString& line : lines)
        lib_.Bematech_FI_RelatorioGerencial(cp(line + u"\r\n"_s).constData());
    return lib_.Bematech_FI_FechaRelatorioGerencial();
}

// ==================================================================== files of the fiscal menu

void TYancoImp::DownloadMFD(QString& file) { file = programFile(u"download.mfd"_s); }

// Fetches the memory for the given range, while the overload above only names the path. Both use
// the same file name, so a caller should be done with one download before it asks for the next.
void TYancoImp::DownloadMFD(const QString& first, const QString& last, QString& file)
{
    file = programFile(u"download.mfd"_s);
    state_.RetornoFiscal = lib_.Bematech_FI_DownloadMFD(cp(file).constData(), "1", cp(first).constData(),
                                                        cp(last).constData(), "1");
}

// The path comes back whether or not the download worked; RetornoFiscal holds its code.
QString TYancoImp::downloadDetailMemory(const QString& first, const QString& last)
{
    QString file;
    DownloadMFD(first, last, file);
    return file;
}

void TYancoImp::RelatorioCAT52(const QString&, const QString& date)
{
    // The day is downloaded first, so the records never come from an older
    // download.
    QString file;
    // The same date is given as both ends, so the download covers that one day.
    DownloadMFD(date, date, file);
    // Stands between the download and the call below, which is given the downloaded file's path.
    ui::pause(3000);
    state_.RetornoFiscal = lib_.Bematech_FI_GeraRegistrosCAT52MFD(cp(file).constData(), cp(date).constData());
}

void TYancoImp::BematechArqMfd(const QString& first, const QString& last)
{
    // Tests the code an earlier call left in state_, not one of its own, so it means something
    // only when the caller has just talked to the printer.
    if (state_.RetornoFiscal == 0) {
        showMessage(u"Erro de comunicação!"_s, u"ERRO"_s, u"OK"_s, ui::clBlack);
        return;
    }
    // Compares the model recorded in the printer's identity, not the configured name that isModel
    // uses; the spelling differs, "MP25FI" here against "Bematech - MP25-FI 2" there.
    const QString m = state_.EcfModelo.trimmed();
    if (m == u"MP20FI"_s || m == u"MP40FI"_s || m == u"MP25FI"_s || m == u"MP50FI"_s) {
        showMessage(u"Este modelo de impressora não da suporte a este comando!"_s, u"ERRO"_s, u"OK"_s, ui::clBlack);
        return;
    }
    lib_.Bematech_FI_HabilitaDesabilitaRetornoEstendidoMFD("1");
    state_.RetornoFiscal = mfd_.BemaGeraRegistrosTipoE(
        "Download.mfd", "C:\\ArquivoMFD-PAF.txt", cp(first).constData(), cp(last).constData(), "Bematech",
        "Rua Fictícia dos Impressores, 100 - Curitiba - PR", "", "2", "", "", "", "", "", "", "", "", "", "", "", "", "");
}

// ==================================================================== coupon

bool TYancoImp::AbrirCupom(const QString& document, const QString& name, const QString& address)
{
    // A new coupon starts with no payments taken. Progress left over from the previous coupon
    // would make pay hold back amounts this one still owes.
    closing_.reset();
    TesteDataHora();
    if (!front_.AbrePortaFiscal(u"Abrir Cupom"_s))
        return false;
    // This group is given the customer's document alone; the command for the detail memory models
    // takes name and address too.
    if (isModel({"Yanco 8000", "Bematech - MP20-FI 2", "Bematech - MP25-FI 2"}))
        state_.RetornoFiscal = lib_.Bematech_FI_AbreCupom(cp(document).constData());
    else if (isMfdModel())
        state_.RetornoFiscal = lib_.Bematech_FI_AbreCupomMFD(cp(document).constData(), cp(name).constData(),
                                                             cp(address).constData());
    // Only shows the message. Whether the coupon opened is decided by the status query below.
    RetornoYanco(state_.RetornoFiscal);
    // A refusal keeps the printer's answer (its paper, its error) for the
    // caller's message.
    refusal_.clear();
    int ack = 0, st1 = 0, st2 = 0;
    // The same test as Retorno_Impressora, made here because the three status values are needed to
    // put a refusal into words.
    state_.RetornoFiscal = lib_.Bematech_FI_RetornoImpressora(ack, st1, st2);
    if (ack == 6 && (st2 & 1) == 0)
        return true;
    refusal_ = printerStatusWords(ack, st1, st2);
    return false;
}

QString TYancoImp::registerFor(const QString& taxCode, const QString& forced) const
{
    // A forced register wins over the tax code's. A two-letter code from the fixed list is taken
    // as it is, and so is any number but zero: "07" stays "07". A value such as "00" falls back to
    // "15" on the Yanco 8000 and to "II" on the others.
    QString reg = forced.trimmed();
    if (reg.isEmpty())
        reg = ItemTaxRegister(hub_, taxCode);
    static const QStringList fixed{u"FF"_s, u"II"_s, u"NN"_s, u"SF"_s};
    if (!fixed.contains(reg) && shell::ParseIntegerText(reg) == 0)
        reg = model() == u"Yanco 8000"_s ? u"15"_s : u"II"_s;
    return reg;
}

bool TYancoImp::ImprimaItem(const QString& code, const QString& manufacturerCode, const QString& unit, double surcharge,
                            double discount, double unitPrice, double quantity, const QString& taxCode,
                            const QString& forcedRegister, const QString& description)
{
    // Checks the printer before each item, unless the option for faster printing is on. A printer
    // that fails the check ends the operation before anything is sent.
    if (!option(shell::cfg::AgilizaImpressaoECF) && !front_.VerificaImpressoraFiscal())
        ui::quietAbort();
    // The price at its own decimals (the library takes up to three): the
    // printer's item is then the line's, litres times price cut to cents.
    const int configured = shell::cfg::get(hub_.settings, shell::cfg::Decimais);
    // The surcharge is part of the unit price, while the discount is sent apart. The decimals and
    // the price text must come from the same sum and setting, because the library reads the price
    // with this number of decimals.
    const int decimals = priceDecimals(unitPrice + surcharge, configured);
    // Quantity goes in thousandths without a separator: 2.5 is sent as "2500" and 12.345 as
    // "12345".
    const QString quantityText = QString::number(qRound64(quantity * 1000.0));
    const QString priceText = unitPriceText(unitPrice + surcharge, configured);
    // The discount comes per unit but is sent for the whole line: 0.10 on 3 units goes as 0.30.
    const QString discountText = shell::FormatNumberText(discount * quantity, 2);
    const QString reg = registerFor(taxCode, forcedRegister);
    // A unit of three or more characters is cut to two, so "LTS" goes as "LT". Without a unit the
    // command is not sent at all.
    if (!unit.isEmpty())
        lib_.Bematech_FI_UsaUnidadeMedida(cp(unit.size() >= 3 ? unit.left(2) : unit).constData());

    // The manufacturer's code replaces the item's own only when the setting asks for it and the
    // item has one.
    QString itemCode = state_.UseCodigoFabricante && !manufacturerCode.isEmpty() ? manufacturerCode : code;
    if (itemCode.size() > 13) {
        showMessage(u"Tamanho do Código maior que o Suportado pela Impressora Fiscal que é de 13, código foi ajustado, "
                    u"dazivid mudança do tamanho depois no cadastro de estoque !!!"_s,
                    u"Atenção"_s, u"OK"_s, ui::clYellow);
        itemCode = itemCode.left(13);
    }
    // The listed models get at most 29 characters of the description; the others get it whole.
    QString text = description;
    if (isModel({"Bematech - MP2000 TH FI", "Bematech - MP2100 TH FI", "Yanco 8000", "Bematech - MP3000 TH FI",
                 "Bematech - MP25-FI 2", "Bematech - MP20-FI 2"}))
        text = text.left(29);

    state_.RetornoFiscal = lib_.Bematech_FI_VendeItem(cp(itemCode).constData(), cp(text).constData(),
                                                      cp(reg).constData(), "F", cp(quantityText).constData(), decimals,
                                                      cp(priceText).constData(), "$", cp(discountText).constData());
    RetornoYanco(state_.RetornoFiscal);
    // A negative code means the item did not get through. Otherwise the status query tells whether
    // the printer took it.
    if (state_.RetornoFiscal < 0)
        return false;
    return Retorno_Impressora();
}

bool TYancoImp::sellItem(const SaleItem& i)
{
    // The four amounts are all doubles, so the compiler would not notice a swap: surcharge,
    // discount, unit price, quantity.
    return ImprimaItem(i.code, i.manufacturerCode, i.unit, i.surchargePerUnit, i.discountPerUnit, i.unitPrice,
                       i.quantity, i.taxCode, i.forcedRegister, i.description);
}

bool TYancoImp::CancelaItemYanco(const QString& number)
{
    state_.RetornoFiscal = lib_.Bematech_FI_CancelaItemGenerico(cp(number).constData());
    RetornoYanco(state_.RetornoFiscal);
    // Any answer short of acceptance ends the operation here, so a caller that gets control back
    // can rely on the item being cancelled.
    if (!Retorno_Impressora()) {
        showMessage(nickname(u", Erro de Comunicação !!!"_s), u"Atenção"_s, u"OK"_s, ui::clRed);
        ui::quietAbort();
    }
    return true;
}

// A printer that answers and refuses has said so in its status: the cashier
// reads that it refused, with its answer, and the caller keeps its rows and
// records the answer (refusalAnswer). A printer that does not answer is a
// communication error.
bool TYancoImp::CancelaCupom()
{
    if (!carriedOut(lib_.Bematech_FI_CancelaCupom(), u"o cancelamento do cupom"_s))
        return false;
    // Forgotten only once the printer has accepted the cancellation. After a refusal the coupon
    // still stands, and so do the payments it took.
    closing_.reset();
    return true;
}

// Judges a command whose code is passed in, so the command has already run when this starts. It
// returns true only when the code is positive and the printer reports execution.
bool TYancoImp::carriedOut(int code, const QString& what)
{
    // Cleared at the start, so refusal_ speaks only of this command. After a communication failure
    // it stays empty, which sets that case apart from a refusal.
    refusal_.clear();
    state_.RetornoFiscal = code;
    if (code <= 0) {
        RetornoYanco(code);
        return false;
    }
    int ack = 0, st1 = 0, st2 = 0;
    // The code of this query is not kept, so RetornoFiscal still holds the command's own.
    lib_.Bematech_FI_RetornoImpressora(ack, st1, st2);
    if (ack == 6 && (st2 & 1) == 0)
        return true;
    refusal_ = printerStatusWords(ack, st1, st2);
    showMessage(nickname(u", a impressora fiscal recusou "_s + what + u". Resposta da impressora: "_s + refusal_ + u" !!!"_s),
                u"Atenção"_s, u"OK"_s, ui::clRed);
    return false;
}

// ------------------------------------------------------------------ closing

TYancoImp::Customer TYancoImp::lookUpCustomer(const QString& displayName) const
{
    return couponCustomer(hub_, displayName.trimmed());
}

// Pays what the printer has not taken yet of the payment in this coupon's
// close; a payment it took in an earlier try is not paid again.
bool TYancoImp::pay(const QString& form, double amount)
{
    // If 100.00 is asked and 100.00 was taken in an earlier try, nothing is owed and the call
    // succeeds without sending a command.
    const double owed = closing_.owed(form, amount);
    if (owed <= 0)
        return true;
    const int code = lib_.Bematech_FI_EfetuaFormaPagamento(cp(form).constData(),
                                                           cp(shell::FormatNumberText(owed, 2)).constData());
    state_.RetornoFiscal = code;
    if (!RetornoYanco(code))
        return false;
    // True from this method means the payment got through, not that it was accepted. Only an
    // accepted amount is recorded as taken, so a refused one is still owed at the next try.
    if (Retorno_Impressora())
        closing_.took(form, owed);
    // Retorno_Impressora has overwritten RetornoFiscal with its own code, so the payment's is put
    // back.
    state_.RetornoFiscal = code;
    return true;
}

void TYancoImp::formNotConfigured(const QString& form) const
{
    showMessage(nickname(u", Forma de Pagamento ["_s + form + u"] não configurada na impressora fiscal, será necessário "_s +
                         u"cancelar o cupom aberto e configurar a forma de pagamento correta !!!"_s + kWhereFormsAreProgrammed),
                u"Atenção"_s, u"OK"_s, ui::clRed);
    ui::quietAbort();
}

void TYancoImp::closeFailed(QWidget* grid) const
{
    showMessage(nickname(u", Não foi possível estabelecer comunicação com a "_s +
                         u"impressora, a Venda não será efetuada, Verifique o que está acontecendo !!!"_s),
                u"Erro na Impressora"_s, u"OK"_s, ui::clRed);
    // The grid may be null, when the close was not started from a sale grid.
    if (grid)
        grid->setFocus();
    // FecharCupom calls this, closeRefused and formNotConfigured with no return after them. It
    // relies on quietAbort not coming back; if it did, payments would go on after a failed start.
    ui::quietAbort();
}

void TYancoImp::closeRefused(QWidget* grid)
{
    int ack = 0, st1 = 0, st2 = 0;
    // Read before the subtotal is asked, as that is another command and the status wanted is the
    // one of the refused close.
    lib_.Bematech_FI_RetornoImpressora(ack, st1, st2);
    showMessage(nickname(closeRefusalText(subtotalVia(lib_.Bematech_FI_SubTotal), closing_.takenCents(), printerStatusWords(ack, st1, st2))),
                u"Atenção"_s, u"OK"_s, ui::clRed);
    if (grid)
        grid->setFocus();
    ui::quietAbort();
}

void TYancoImp::payLedgerRows(const std::vector<LedgerPaid>& rows, int cut, bool failOnError)
{
    // Rows of zero or less are passed over. The ledger holds a form's code while the printer is
    // given its description, so each row is looked up, and a code without a description is used as
    // the name itself.
    for (const LedgerPaid& row : rows) {
        const double amount = row.amount;
        if (amount <= 0)
            continue;
        const QString& code = row.form;
        QString form = hub_.sql().LookupFieldValue(u"formapag"_s, hub_.ZivaraRede, u"CodigoFormaPagamento"_s, code,
                                                   u"Descricao"_s);
        if (form.isEmpty())
            form = code;
        // The fee is looked up by the full name, so this comes before the cut. With a cut of 16,
        // "CARTAO DE CREDITO VISA" is sent as "CARTAO DE CREDIT", which need not match the name
        // the fee is kept under.
        const double raised = hub_.prices().AddAdministrationFee(form, u"rede"_s, amount);
        if (cut > 0)
            form = form.left(cut);
        // With failOnError unset, a payment that fails is left to the end of the coupon to reveal.
        if (!pay(form, raised) && failOnError)
            formNotConfigured(form);
    }
}

// With a sale of 80.00 and returns of 100.00, the result is 100.00 when change may be given, and
// 80.00 when it may not or when the caller asks for the sale total.
double TYancoImp::exchangeAmount(bool alwaysSaleTotal) const
{
    // Goods returned worth more than the sale would leave a difference that
    // cannot pay the coupon: the whole exchange amount is paid and the
    // printer gives the difference as change.
    if (alwaysSaleTotal || !state_.ForneceTroco || state_.TotalItensVenda == state_.TotalItensTroca)
        return state_.TotalItensVenda;
    return state_.TotalItensTroca;
}

// Starts the totalling, sends the payments and ends the coupon. The payments come from one of
// three sources, tried in this order: the ledger rows, the amounts in ValoresPagamento, the
// exchange alone. Any failure that must stop the sale leaves through an abort, so a normal return
// means the coupon is closed on the printer.
void TYancoImp::FecharCupom(const CouponClose& given)
{
    // The Yanco 8000 takes its subtotal's discount by percentage alone: a
    // surcharge netted with it would close a cent off the rows that pay
    // the coupon, and is left off, the discount standing as given.
    CouponClose close = given;
    if (model() == u"Yanco 8000"_s)
        close.surchargeValue = 0;
    else
        close = given.netted();
    // Padded to twelve so that forms[n] is valid for every slot the loops below visit, even when
    // fewer names were given.
    QStringList forms = close.forms;
    while (forms.size() < 12)
        forms << QString();
    // Any of the twelve forms named: the block's amounts are read (a coupon
    // paid only by a form past the fourth too).
    const bool formGiven = std::any_of(forms.begin(), forms.end(), [](const QString& f) { return !f.isEmpty(); });
    // Must run before slotsPaid is worked out below, which adds up the amounts this call is there
    // to read.
    if (formGiven)
        front_.PegaPagamentos();
    // The ledger is used only when no form was named and nothing was exchanged. It is tested
    // before the slots, so amounts there do not count when this is true.
    const bool fromLedger = !formGiven && state_.TotalItensTroca == 0 && close.ledgerRows;
    const auto& slot = state_.ValoresPagamento;
    const bool slotsPaid = std::accumulate(slot.begin(), slot.end(), 0.0) > 0;
    const QString exchangeForm = state_.FormaPagamentoTroca.trimmed().isEmpty() ? u"TROCA"_s : state_.FormaPagamentoTroca;
    QString message;

    // A close that a refusal stopped goes on where the printer stands: the
    // totalling it started is not asked again (it would refuse it), and
    // what it took is not paid twice. A coupon no longer open has no close.
    if (closing_.started() && couponOpen() == 0)
        closing_.reset();
    closing_.beginAttempt();

    if (isMfdModel()) {
        // M1: the printer answers and the totalising starts.
        int ack = 0, st1 = 0, st2 = 0;
        if (lib_.Bematech_FI_VerificaEstadoImpressora(ack, st1, st2) == 0)
            closeFailed(close.saleGrid);
        lib_.Bematech_FI_HabilitaDesabilitaRetornoEstendidoMFD("1");
        if (!Retorno_Impressora())
            closeFailed(close.saleGrid);
        // Skipped on a resumed close. Only one of the two values is sent, the other going as
        // "00,00"; without either, a discount of zero is sent, since the totalling has to start
        // before the payments.
        if (!closing_.started()) {
            if (close.surchargeValue > 0)
                lib_.Bematech_FI_IniciaFechamentoCupomMFD(
                    "A", "$", cp(shell::FormatNumberText(close.surchargeValue, 2)).constData(), "00,00");
            else
                lib_.Bematech_FI_IniciaFechamentoCupomMFD("D", "$", "00,00",
                                                          cp(shell::FormatNumberText(close.discountValue, 2)).constData());
            if (!Retorno_Impressora())
                closeFailed(close.saleGrid);
            // Marked only after the printer accepted the start, so a refused one is asked again at
            // the next try.
            closing_.markStarted();
        }

        if (fromLedger) {
            // Form names go uncut here, and a payment that fails stops the close.
            payLedgerRows(*close.ledgerRows, 0, true);  // M2
        } else if (slotsPaid) {
            // M3
            if (state_.TotalItensTroca > 0)
                pay(exchangeForm, state_.TotalItensTroca);
            // Slot 0 is the cash and slots 1 to 11 the other forms. A failed payment in one of
            // those names the form to the user, while failed cash ends the close without that
            // message.
            auto payOthers = [&] {
                for (int n = 1; n < 12; ++n)
                    if (slot[size_t(n)] > 0 && !pay(forms[n], slot[size_t(n)]))
                        formNotConfigured(forms[n]);
            };
            auto payCash = [&] {
                if (slot[0] > 0 && !pay(forms[0], slot[0]))
                    ui::quietAbort();
            };
            // With change to give, the other forms go first and the cash
            // last, so the change comes out of the cash.
            if (cashLastWhenChangeGiven() && slot[0] > state_.TotalItensVenda && slot[1] > 0 &&
                state_.TotalItensVenda > 0) {
                // Sale 100.00, form 1 with 30.00, cash 120.00: the 30.00 goes first, leaving
                // 70.00, and the 50.00 of change comes out of the cash.
                payOthers();
                payCash();
            } else {
                payCash();
                payOthers();
            }
        } else {
            // M4
            pay(exchangeForm, exchangeAmount(false));
            for (int n = 0; n < 4; ++n)
                if (slot[size_t(n)] > 0 && !pay(forms[n], slot[size_t(n)]))
                    formNotConfigured(forms[n]);
        }
        message = mfdMessage(close);
    } else {
        // N1 to N4: the models without the detail memory.
        const Customer customer = lookUpCustomer(close.customer);
        // A negative setting is raised to 0, as it is used as a number of decimals.
        const int decimals = std::max(0, shell::cfg::get(hub_.settings, shell::cfg::Decimais));
        if (closing_.started()) {
            // The totalling stands from the earlier try.
        } else if (close.surchargeValue > 0) {
            // On these models the library's code alone marks the totalling as started, with no
            // status query as in M1.
            if (RetornoYanco(lib_.Bematech_FI_IniciaFechamentoCupom(
                    "A", "$", cp(shell::FormatNumberText(close.surchargeValue, decimals)).constData())))
                closing_.markStarted();
        } else if (model() == u"Yanco 8000"_s) {
            if (close.discountPercent > 0 && RetornoYanco(lib_.Bematech_FI_IniciaFechamentoCupom(
                    "D", "%", cp(shell::FormatNumberText(close.discountPercent, decimals)).constData())))
                closing_.markStarted();
        } else if (RetornoYanco(lib_.Bematech_FI_IniciaFechamentoCupom(
                       "D", "$", cp(shell::FormatNumberText(close.discountValue, decimals)).constData()))) {
            closing_.markStarted();
        }
        if (fromLedger) {
            // Names are cut to 16 characters on these models, here and in the slots below, and a
            // failed payment does not stop the close at this point.
            payLedgerRows(*close.ledgerRows, 16, false);
        } else if (slotsPaid) {
            if (state_.TotalItensTroca > 0)
                pay(exchangeForm, state_.TotalItensTroca);
            // Cash goes under a fixed name here, whatever forms[0] holds; the detail memory models
            // use the given name.
            if (slot[0] > 0)
                pay(u"DINHEIRO"_s, slot[0]);
            for (int n = 1; n < 12; ++n)
                if (slot[size_t(n)] > 0)
                    pay(forms[n].left(16), slot[size_t(n)]);
        } else {
            pay(exchangeForm, exchangeAmount(model() == u"Yanco 8000"_s));
        }
        message = otherModelsMessage(close, customer);
    }

    // E: the end of the coupon. When it fails the coupon is still open on
    // the printer and the sale must not be posted.
    state_.RetornoFiscal = lib_.Bematech_FI_TerminaFechamentoCupom(cp(message).constData());
    // Two different failures: here the command did not get through, while below the printer
    // answered and refused. Both leave closing_ as it is, so the next try resumes with what was
    // already paid.
    if (!RetornoYanco(state_.RetornoFiscal))
        closeFailed(close.saleGrid);
    if (!Retorno_Impressora())
        closeRefused(close.saleGrid);
    // From here the coupon is finished on the printer. The progress is dropped first, then the
    // coupon number is read and the drawer opened while the port is still open.
    closing_.reset();
    LeCupomYanco();
    if (option(shell::cfg::ExisteGaveta))
        lib_.Bematech_FI_AcionaGaveta();
    FechaPorta();
}

// Builds the three lines that open the customer block. The first two are made to fill 48
// characters: 14 + 11 + 23 for the date and seller, 8 + 40 for the customer.
QStringList TYancoImp::header(const CouponClose& close, const Customer& customer, bool mfd) const
{
    const bool minas = shell::cfg::text(hub_.settings, shell::cfg::EstadoEmpresa) == u"MINAS GERAIS"_s;
    // A CNPJ that begins with a blank counts as missing, and the CPF is printed instead.
    const bool hasCnpj = !customer.cgc.isEmpty() && customer.cgc.at(0) != QLatin1Char(' ');
    // The widths shape the line with the document and the sale number. Without a CNPJ it comes to
    // 44 characters in every case: 29 + 1 + 14, or 28 + 1 + 15 on detail memory models outside
    // Minas Gerais. With one it comes to 43: 28 + 1 + 14, or 29 + 14 with no separator on the
    // other models.
    int documentWidth = 29, numberWidth = 14;
    QString separator = u" "_s;
    if (mfd) {
        documentWidth = hasCnpj || !minas ? 28 : 29;
        numberWidth = !hasCnpj && !minas ? 15 : 14;
    } else if (hasCnpj) {
        separator.clear();
    }
    const QString document = hasCnpj ? u"CNPJ:"_s + customer.cgc.trimmed() : u"CPF:"_s + customer.cpf.trimmed();
    // A sale number that is too long keeps its last digits, the ones that tell sales apart, and a
    // short one is aligned to the right.
    return {line48(shell::cfg::text(hub_.settings, shell::cfg::LastBuy).left(14).leftJustified(14) + u"  Vendedor:"_s +
                   close.seller.trimmed().left(23).leftJustified(23)),
            line48(u"Cliente:"_s + close.customer.left(40).trimmed().leftJustified(40)),
            line48(document.leftJustified(documentWidth) + separator +
                   state_.NumeroVendaCupom.right(numberWidth).rightJustified(numberWidth))};
}

QString TYancoImp::mfdMessage(const CouponClose& close)
{
    const QString promoA = line48(u"Zivara Empresarial "_s + kWebAddress);
    const QString version = line48(u"ZivaraFi - Versao 4.50"_s);
    QStringList lines;
    if (fuelStationLayout() && shell::cfg::text(hub_.settings, shell::cfg::SistemaAtivo) == u"Petrax"_s) {
        // Written to state_ and not only to the message, so the line remains there after the
        // coupon.
        state_.LinhaMd5 = u"MD5:"_s + state_.Md5Programa;
        lines << line48(state_.Fiscal01) << line48(state_.Fiscal02) << line48(state_.Fiscal03)
              << line48(state_.MensagemCupom4) << line48(state_.LinhaMd5) << promoA;
    } else if (option(shell::cfg::ImprimeNumVenCupom)) {
        const Customer c = lookUpCustomer(close.customer);
        const bool minas = shell::cfg::text(hub_.settings, shell::cfg::EstadoEmpresa) == u"MINAS GERAIS"_s;
        // Both variants come to ten lines: five here and five below. In Minas Gerais the
        // customer's city takes the place of Fiscal03.
        lines << header(close, c, true) << line48(u"End:"_s + c.endereco.left(44)) << line48(u"Bai:"_s + c.bairro);
        if (minas)
            lines << line48(u"Cid:"_s + c.cidade) << line48(state_.MensagemCupom4) << promoA << line48(state_.Fiscal01)
                  << line48(state_.Fiscal02);
        else
            lines << line48(state_.MensagemCupom4) << promoA << line48(state_.Fiscal01) << line48(state_.Fiscal02)
                  << line48(state_.Fiscal03);
    } else {
        lines << line48(state_.Fiscal01) << line48(state_.Fiscal02) << line48(state_.Fiscal03)
              << line48(state_.MensagemCupom4) << version << promoA;
    }
    // Joined with nothing between: the lines are told apart by their width alone, so a new one
    // must go through line48 as well.
    return lines.join(QString());
}

QString TYancoImp::otherModelsMessage(const CouponClose& close, const Customer& c)
{
    const QString promoA = line48(u"Zivara Empresarial "_s + kWebAddress);
    const QString version = line48(u"ZivaraFi - Versao 4.50"_s);
    QStringList lines;
    if (isModel({"Bematech - MP20-FI 2", "Bematech - MP25-FI 2"}) && option(shell::cfg::ImprimeNumVenCupom)) {
        const bool minas = shell::cfg::text(hub_.settings, shell::cfg::EstadoEmpresa) == u"MINAS GERAIS"_s;
        const bool hasCnpj = !c.cgc.isEmpty() && c.cgc.at(0) != QLatin1Char(' ');
        lines << header(close, c, false) << line48(u"End:"_s + c.endereco.left(44)) << line48(u"Bai:"_s + c.bairro);
        // Five lines follow the five above, making ten, except for a customer with a CPF outside
        // Minas Gerais: that one leaves out MensagemCupom4 and makes nine.
        if (minas)
            lines << line48(u"Cid:"_s + c.cidade) << line48(state_.MensagemCupom4) << promoA << version
                  << line48(state_.Fiscal01);
        else if (hasCnpj)
            lines << line48(state_.MensagemCupom4) << promoA << version << line48(state_.Fiscal01)
                  << line48(state_.Fiscal02);
        else
            lines << promoA << version << line48(state_.Fiscal01) << line48(state_.Fiscal02);
    } else {
        // The layout for the remaining models, and for the two above when the sale number is not
        // to be printed: four lines of 42 characters, then two made by line48.
        lines << line42(state_.Fiscal01) << line42(state_.Fiscal02) << line42(state_.Fiscal03)
              << line42(state_.MensagemCupom4) << line48(u"Gestao Empresarial ==> "_s + kWebAddress) << version;
    }
    return lines.join(QString());
}

std::optional<QStringList> TYancoImp::programmedForms()
{
    return programmedFormsVia(lib_.Bematech_FI_VerificaFormasPagamento);
}

bool TYancoImp::programPaymentForm(const QString& name)
{
    // The status is asked only when the command got through, and the form counts as programmed
    // only when both agree.
    return programFormVia(lib_.Bematech_FI_ProgramaFormaPagamentoMFD, name) && Retorno_Impressora();
}

} // namespace fiscal::internal
