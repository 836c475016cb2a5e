/*
 * Fills three tables of C function pointers that answer for a fiscal printer's library. In the
 * first table most entries come from the FiFamily template set up with the dialect below; the rest
 * are written here. DownloadMFD writes the engine's documents as JSON lines, and the two record
 * generators read such a file back through readDownload and turn it into fixed-width text:
 * GeraRegistrosCAT52MFD needs that file, while BemaGeraRegistrosTipoE falls back on the engine's
 * own documents. The restaurant calls parse their text arguments and pass them to simulator().
 * Refusals travel as Outcome values until a call returns its int.
 */
#include "platform/devices/ecf/bemafi32.h"
#include "platform/devices/ecf/type60.h"
#include "platform/devices/ecf/fifamily.h"
#include "platform/devices/ecf/libcall.h"
#include "platform/os/drive.h"
#include "platform/os/files.h"
#include "platform/os/programfolder.h"
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace ecf {

namespace {

// The Bematech dialect of the family.
struct BematechDialect {
    static constexpr const char* prefix = "Bematech_FI_";
    static QString reg(const QString& text) { return text; }
    // Not executed is still 1: the status values tell the refusal.
    static int code(const Outcome& o) { return fitext::returnCode(o, 1); }
    // "F": the quantity in thousandths ("1500" is 1,5) or with a decimal
    // comma; "I": whole units.
    static bool quantity(const char* type, const char* text, qint64& thousandths)
    {
        return fitext::quantityFI(type, text, thousandths);
    }
};

using Fi = FiFamily<BematechDialect>;

// A library file name as the program passes it: a Windows path goes below
// the drive root; a bare name is looked for in the program folder.
QString libraryPath(const QString& name)
{
    // The order of the tests matters: a path that starts with "/" is native already and goes back
    // unchanged, before the tests for a colon or a leading backslash send Windows paths to the
    // mapping.
    const QString n = name.trimmed();
    if (n.startsWith(QLatin1Char('/')))
        return n;
    if (n.contains(QLatin1Char(':')) || n.startsWith(QLatin1Char('\\')))
        return os::mapWindowsPath(n);
    return os::findFileNoCase(os::programFolder(), n);
}

// Reads a date with or without slashes and with a year of two or four digits. Text that fits none
// of the four formats, empty text included, gives an invalid date, so callers test isValid().
QDate readDate(const QString& text)
{
    const QString t = text.trimmed();
    // A format has to match the whole text, so the order settles no ambiguity: "05032024" fails
    // the first format and is taken by the second, "050324" only by the third.
    for (const char* format : {"dd/MM/yyyy", "ddMMyyyy", "ddMMyy", "dd/MM/yy"}) {
        QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid()) {
            // Qt reads a two-digit year as 19yy, so years before 1950 are moved up a century:
            // "050324" is read as 1924 and becomes 2024, while "050399" stays 1999. A four-digit
            // year below 1950 is moved as well.
            if (d.year() < 1950)
                d = d.addYears(100);
            return d;
        }
    }
    return {};
}

// The documents of the detail memory between two dates ("1") or two COOs.
std::vector<QJsonObject> documentsIn(const QString& type, const QString& first, const QString& last)
{
    std::vector<QJsonObject> list;
    // Only "2" selects by COO; other values, an empty one included, select by date.
    const bool byDate = type.trimmed() != QLatin1String("2");
    const QDate d1 = readDate(first), d2 = readDate(last);
    // Both pairs of bounds are read whatever the type is, and only the chosen pair is used. Text
    // that is no number gives 0 here.
    const int c1 = first.trimmed().toInt(), c2 = last.trimmed().toInt();
    for (const QJsonObject& doc : Fi::engine().documents()) {
        if (byDate) {
            // The first ten characters are the ISO day, so a time after them is ignored. A
            // document whose date cannot be read gets an invalid day, which sorts before every
            // valid one and is therefore left out when both bounds are valid.
            const QDate day = QDate::fromString(doc[QStringLiteral("date")].toString().left(10), Qt::ISODate);
            // The range is applied only when both dates could be read, and both end days belong to
            // it.
            if (d1.isValid() && d2.isValid() && (day < d1 || day > d2))
                continue;
        } else {
            const int coo = doc[QStringLiteral("coo")].toInt();
            // Both ends belong to the range: from 10 to 12 takes the documents 10, 11 and 12.
            if (coo < c1 || coo > c2)
                continue;
        }
        list.push_back(doc);
    }
    return list;
}

// The downloaded memory: a header line with the identity, then the
// documents, one JSON object a line.
std::vector<QJsonObject> readDownload(const QString& path, QJsonObject& header)
{
    // The header is assigned only when there is a first line, so callers pass in an empty object
    // and take a header that is still empty as "no usable download". A first line that is not a
    // JSON object gives an empty header too.
    std::vector<QJsonObject> list;
    const QStringList lines = os::readLines(path);
    for (int i = 0; i < lines.size(); ++i) {
        // Text that does not parse gives an empty object instead of an error, and past the first
        // line such objects are dropped. A blank or damaged line thus costs only itself and the
        // rest is still read.
        const QJsonObject o = QJsonDocument::fromJson(lines[i].toUtf8()).object();
        if (i == 0)
            header = o;
        else if (!o.isEmpty())
            list.push_back(o);
    }
    return list;
}

// An amount as a zero-padded count of hundredths without a decimal mark: 12.34 at width 14 becomes
// "00000000001234". Rounding comes before the conversion to an integer, because 12.34 * 100 may
// fall just under 1234 in floating point. The width is a minimum, and a longer number is not cut.
QString digits(double amount, int width)
{
    return QStringLiteral("%1").arg(qRound64(amount * 100.0), width, 10, QLatin1Char('0'));
}

// Writes the file that readDownload takes apart, so the two must agree on its layout: identity on
// the first line, then one document a line. A range without documents still gives a file with its
// identity line.
int DownloadMFD(const char* file, const char* type, const char* first, const char* last, const char* user)
{
    const QStringList args{fitext::in(file), fitext::in(type), fitext::in(first), fitext::in(last), fitext::in(user)};
    return Fi::simple("DownloadMFD", args, [&]() -> Outcome {
        const PrinterState& s = Fi::engine().state();
        // The generators look up "serial", "brand", "model", "mfAdicional" and "cnpj" by these
        // names, so a key renamed here has to be renamed there and in the fallback header of
        // BemaGeraRegistrosTipoE. Compact form is required, since indented JSON would spread one
        // object over several lines and break the reading line by line.
        QStringList lines{QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("serial"), s.serial},
                                                                        {QStringLiteral("brand"), s.brand},
                                                                        {QStringLiteral("model"), s.modelCode},
                                                                        {QStringLiteral("mfAdicional"), s.mfAdicional},
                                                                        {QStringLiteral("user"), s.userNumber},
                                                                        {QStringLiteral("cnpj"), s.cnpj}})
                                                  .toJson(QJsonDocument::Compact))};
        for (const QJsonObject& doc : documentsIn(fitext::in(type), fitext::in(first), fitext::in(last)))
            lines << QString::fromUtf8(QJsonDocument(doc).toJson(QJsonDocument::Compact));
        const QString path = libraryPath(fitext::in(file));
        // The target folder may not exist yet, so it is made before the file is written; a failed
        // write is what turns into the refusal.
        QDir().mkpath(QFileInfo(path).absolutePath());
        return os::writeLines(path, lines) ? Outcome{} : Outcome{Refusal::NotAllowed};
    });
}

// The CAT 52 records of one day: E01 identity, E12 the day's Z, E14 each
// coupon, E15 each item; written below the drive root.
int GeraRegistrosCAT52MFD(const char* file, const char* date)
{
    // Works from a file that DownloadMFD wrote, not from the engine's memory. A date that cannot
    // be read is refused as a bad parameter before the file is opened, and a file without a usable
    // identity line is refused as not allowed.
    return Fi::simple("GeraRegistrosCAT52MFD", {fitext::in(file), fitext::in(date)}, [&]() -> Outcome {
        const QDate day = readDate(fitext::in(date));
        if (!day.isValid())
            return Fi::badParameter();
        QJsonObject header;
        const std::vector<QJsonObject> docs = readDownload(libraryPath(fitext::in(file)), header);
        if (header.isEmpty())
            return Outcome{Refusal::NotAllowed};
        const QString serial = header[QStringLiteral("serial")].toString();
        // Fields have no separators, so each is padded with spaces to its place in the record.
        // leftJustified only pads: a text longer than its field is kept whole.
        QStringList lines{QStringLiteral("E01") + serial.leftJustified(20) + header[QStringLiteral("brand")].toString().leftJustified(20) +
                          header[QStringLiteral("model")].toString().leftJustified(20) + day.toString(QStringLiteral("yyyyMMdd"))};
        for (const QJsonObject& doc : docs) {
            const QString kind = doc[QStringLiteral("kind")].toString();
            // The COO is padded to six digits and repeated in the item records, which is what ties
            // an E15 line to its E14: 123 becomes "000123".
            const QString coo = QStringLiteral("%1").arg(doc[QStringLiteral("coo")].toInt(), 6, 10, QLatin1Char('0'));
            if (kind == QLatin1String("z"))
                lines << QStringLiteral("E12") + serial.leftJustified(20) + coo +
                             QStringLiteral("%1").arg(doc[QStringLiteral("crz")].toInt(), 6, 10, QLatin1Char('0')) +
                             digits(doc[QStringLiteral("gross")].toDouble(), 14);
            // A Z has had its line by now and stops here with the other kinds, since only coupons
            // carry the records that follow.
            if (kind != QLatin1String("coupon"))
                continue;
            lines << QStringLiteral("E14") + serial.leftJustified(20) + coo +
                         digits(doc[QStringLiteral("total")].toDouble(), 14) +
                         (doc[QStringLiteral("cancelled")].toBool() ? QStringLiteral("S") : QStringLiteral("N"));
            // A cancelled item keeps its line and is marked "S" at the end, as a cancelled coupon
            // is in its E14. The description is cut to 100 characters before it is padded, so that
            // field is always exactly 100 wide.
            for (const QJsonValue& v : doc[QStringLiteral("items")].toArray()) {
                const QJsonObject i = v.toObject();
                lines << QStringLiteral("E15") + serial.leftJustified(20) + coo +
                             QStringLiteral("%1").arg(i[QStringLiteral("number")].toInt(), 3, 10, QLatin1Char('0')) +
                             i[QStringLiteral("code")].toString().leftJustified(14) +
                             i[QStringLiteral("description")].toString().left(100).leftJustified(100) +
                             i[QStringLiteral("register")].toString().leftJustified(7) +
                             digits(i[QStringLiteral("total")].toDouble(), 13) +
                             (i[QStringLiteral("cancelled")].toBool() ? QStringLiteral("S") : QStringLiteral("N"));
            }
        }
        // The name is built from the last six characters of the serial and the day: a serial
        // ending in 123456 on 5 March 2024 gives CAT52_123456_20240305.txt. A second run for the
        // same printer and day aims at the same name.
        const QString path = os::mapWindowsPath(QStringLiteral("C:\\CAT52_%1_%2.txt")
                                                    .arg(serial.right(6), day.toString(QStringLiteral("yyyyMMdd"))));
        QDir().mkpath(QFileInfo(path).absolutePath());
        return os::writeLines(path, lines) ? Outcome{} : Outcome{Refusal::NotAllowed};
    });
}


// These three bind the family's summary report to a name and a title, so that the table below can
// hold them as plain function pointers.
int RelatorioTipo60Analitico() { return Fi::summaryReport("RelatorioTipo60Analitico", "TIPO 60 ANALITICO"); }
int RelatorioTipo60Mestre() { return Fi::summaryReport("RelatorioTipo60Mestre", "TIPO 60 MESTRE"); }
int MapaResumoMFD() { return Fi::summaryReport("MapaResumoMFD", "MAPA RESUMO"); }

// The unnamed parameters keep the signature that the function table expects; they are neither used
// nor put among the logged arguments. The call runs begin, its work and logCall itself instead of
// going through Fi::simple. There is no early return, so a refused begin or a failed write also
// reaches the log with its code.
int BemaGeraRegistrosTipoE(const char* input, const char* output, const char* first, const char* last,
                           const char* company, const char* address, const char* empty, const char* kind,
                           const char*, const char*, const char*, const char*, const char*, const char*, const char*,
                           const char*, const char*, const char*, const char*, const char*, const char*)
{
    const QStringList args{fitext::in(input),   fitext::in(output),  fitext::in(first), fitext::in(last),
                           fitext::in(company), fitext::in(address), fitext::in(empty), fitext::in(kind)};
    Engine& e = Fi::engine();
    const QString fn = QStringLiteral("BemaGeraRegistrosTipoE");
    Outcome o = e.begin(fn);
    if (o.ok()) {
        QJsonObject header;
        const QString source = libraryPath(fitext::in(input));
        // The input file is tried first and its documents are taken as they stand. The first, last
        // and kind arguments choose documents only in the fallback below.
        std::vector<QJsonObject> docs = readDownload(source, header);
        if (header.isEmpty()) {
            // No download yet: the printer's own memory.
            const PrinterState& s = e.state();
            // The same keys as DownloadMFD writes, so the records below are built alike from
            // either source.
            header = {{QStringLiteral("serial"), s.serial}, {QStringLiteral("brand"), s.brand},
                      {QStringLiteral("model"), s.modelCode}, {QStringLiteral("mfAdicional"), s.mfAdicional},
                      {QStringLiteral("user"), s.userNumber}, {QStringLiteral("cnpj"), s.cnpj}};
            docs = documentsIn(fitext::in(kind) == QLatin1String("2") ? QStringLiteral("2") : QStringLiteral("1"),
                               fitext::in(first), fitext::in(last));
        }
        // Padded once here, because the serial stands in every record that follows.
        const QString serial = header[QStringLiteral("serial")].toString().leftJustified(20);
        QStringList lines{QStringLiteral("E01") + serial + header[QStringLiteral("mfAdicional")].toString().leftJustified(1) +
                              QStringLiteral("ECF-IF ") + header[QStringLiteral("brand")].toString().leftJustified(20) +
                              header[QStringLiteral("model")].toString().leftJustified(20),
                          QStringLiteral("E02") + serial + header[QStringLiteral("cnpj")].toString().leftJustified(14) +
                              fitext::in(company).leftJustified(40) + fitext::in(address).leftJustified(120)};
        for (const QJsonObject& doc : docs) {
            if (doc[QStringLiteral("kind")].toString() != QLatin1String("coupon"))
                continue;
            // The ISO day loses its dashes to fit the field: "2024-03-05" becomes "20240305".
            lines << QStringLiteral("E14") + serial +
                         QStringLiteral("%1").arg(doc[QStringLiteral("ccf")].toInt(), 6, 10, QLatin1Char('0')) +
                         QStringLiteral("%1").arg(doc[QStringLiteral("coo")].toInt(), 6, 10, QLatin1Char('0')) +
                         doc[QStringLiteral("date")].toString().left(10).remove(QLatin1Char('-')) +
                         digits(doc[QStringLiteral("total")].toDouble(), 14);
        }
        const QString target = libraryPath(fitext::in(output));
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!os::writeLines(target, lines))
            o = Outcome{Refusal::NotAllowed};
    }
    const int ret = BematechDialect::code(o);
    // Logged after the work, so that the entry holds the code the caller receives.
    e.logCall(fn, args, ret);
    return ret;
}

} // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Its entries are matched to the fields of Bemafi32 by position alone: they must stay
// in the order of the declaration, as two functions of the same signature could change places
// without a compile error.
const Bemafi32& bemafi32()
{
    static const Bemafi32 table{
        &Fi::AbreCupom,
        &Fi::AbreCupomMFD,
        &Fi::UsaUnidadeMedida,
        &Fi::VendeItem,
        &Fi::CancelaItemGenerico,
        &Fi::CancelaCupom,
        &Fi::IniciaFechamentoCupom,
        &Fi::IniciaFechamentoCupomMFD,
        &Fi::EfetuaFormaPagamento,
        &Fi::TerminaFechamentoCupom,
        &Fi::RetornoImpressora,
        &Fi::RetornoImpressoraMFD,
        &Fi::VerificaEstadoImpressora,
        &Fi::VerificaImpressoraLigada,
        &Fi::HabilitaDesabilitaRetornoEstendidoMFD,
        &Fi::NumeroSerie,
        &Fi::NumeroSerieMFD,
        &Fi::NumeroCupom,
        &Fi::DataHoraImpressora,
        &Fi::MarcaModeloTipoImpressoraMFD,
        &Fi::CNPJMFD,
        &Fi::InscricaoEstadualMFD,
        &Fi::VersaoFirmware,
        &Fi::GrandeTotal,
        &Fi::DataHoraGravacaoSWBasicoMFD,
        &Fi::DadosUltimaReducaoMFD,
        &Fi::RetornoAliquotas,
        &Fi::ProgramaIdAplicativoMFD,
        &Fi::LeituraX,
        &Fi::ReducaoZ,
        &Fi::AberturaDoDia,
        &Fi::LeituraMemoriaFiscalData,
        &Fi::LeituraMemoriaFiscalReducao,
        &Fi::LeituraMemoriaFiscalSerialDataMFD,
        &Fi::LeituraMemoriaFiscalSerialReducaoMFD,
        &RelatorioTipo60Analitico,
        &RelatorioTipo60Mestre,
        &MapaResumoMFD,
        &Fi::Suprimento,
        &Fi::Sangria,
        &Fi::AbreComprovanteNaoFiscalVinculadoMFD,
        &Fi::UsaComprovanteNaoFiscalVinculado,
        &Fi::FechaComprovanteNaoFiscalVinculado,
        &Fi::EstornoNaoFiscalVinculadoMFD,
        &Fi::AbreRelatorioGerencialMFD,
        &Fi::RelatorioGerencial,
        &Fi::RelatorioGerencialTEF,
        &Fi::FechaRelatorioGerencial,
        &Fi::AcionaGaveta,
        &Fi::Autenticacao,
        &Fi::FechaPortaSerial,
        &DownloadMFD,
        &GeraRegistrosCAT52MFD,
        &Fi::VerificaFormasPagamento,
        &Fi::ProgramaFormaPagamentoMFD,
        &Fi::SubTotal,
    };
    return table;
}

// A table of its own for the single function of this second library, built on first use like the
// one above.
const BemaMfd2& bemaMfd2()
{
    static const BemaMfd2 table{&BemaGeraRegistrosTipoE};
    return table;
}

namespace {

// ---- the restaurant calls

int restaurantCall(const char* fn, const QStringList& args, const std::function<Outcome()>& op)
{
    // The names come in full here, prefix included, because these calls go through libraryCall and
    // not through the family. Passing the dialect's code function gives their refusals the same
    // return values.
    return libraryCall(QLatin1String(fn), args, &BematechDialect::code, op);
}

// Fills an item from the texts of a call; false when the quantity, the price or the discount
// cannot be read. The code, description and register are already set by then, so the item must not
// be used after a false.
bool restaurantItem(const char* code, const char* description, const char* reg, const char* quantity,
                    const char* price, const char* flag, const char* discount, Item& item)
{
    item.code = fitext::in(code).trimmed();
    item.description = fitext::in(description).trimmed();
    item.reg = fitext::in(reg).trimmed();
    qint64 cents = 0;
    if (!fitext::parseScaled(quantity, 3, item.quantity) || !fitext::parseScaled(price, 3, item.unitPrice)
        || !fitext::parseScaled(discount, 2, cents))
        return false;
    // The discount is given per unit in hundredths and the quantity in thousandths, hence the
    // division: 50 on a quantity of 2500 gives 125. Integer division drops the fraction, so 33 on
    // 1500 gives 49. Without the flag "D" the discount is 0, though its text still had to be
    // readable.
    item.discount = fitext::in(flag).trimmed() == QLatin1String("D") ? cents * item.quantity / 1000 : 0;
    return true;
}

// Gathers a call's texts in the order they are listed, for the argument list given to libraryCall.
QStringList argsOf(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* t : texts)
        list << fitext::in(t);
    return list;
}

// The document goes only into the argument list; the simulator is given the table alone.
int FIR_AbreCupomRestaurante(const char* table, const char* document)
{
    return restaurantCall("Bematech_FIR_AbreCupomRestaurante", argsOf({table, document}),
                          [&] { return simulator().openTableCoupon(fitext::in(table)); });
}

// Sale and cancellation take the same arguments and differ only in the cancel flag. The texts are
// parsed inside the operation, so an unreadable one comes back as an Outcome just as a refusal by
// the simulator does.
int tableItemCall(const char* fn, bool cancel, const char* table, const char* code, const char* description,
                  const char* reg, const char* quantity, const char* price, const char* flag, const char* discount)
{
    return restaurantCall(fn, argsOf({table, code, description, reg, quantity, price, flag, discount}), [&]() -> Outcome {
        Item item;
        if (!restaurantItem(code, description, reg, quantity, price, flag, discount, item))
            return {Refusal::BadParameter};
        return simulator().tableItem(fitext::in(table), item, cancel);
    });
}

int FIR_RegistraVenda(const char* table, const char* code, const char* description, const char* reg,
                      const char* quantity, const char* price, const char* flag, const char* discount)
{
    return tableItemCall("Bematech_FIR_RegistraVenda", false, table, code, description, reg, quantity, price, flag,
                         discount);
}

int FIR_CancelaVenda(const char* table, const char* code, const char* description, const char* reg,
                     const char* quantity, const char* price, const char* flag, const char* discount)
{
    return tableItemCall("Bematech_FIR_CancelaVenda", true, table, code, description, reg, quantity, price, flag,
                         discount);
}

// The amount must be readable whatever the flag says, but it is passed on only with "D"; otherwise
// the simulator gets 0.
int FIR_ConferenciaMesa(const char* table, const char* flag, const char* type, const char* amount)
{
    return restaurantCall("Bematech_FIR_ConferenciaMesa", argsOf({table, flag, type, amount}), [&]() -> Outcome {
        qint64 cents = 0;
        if (!fitext::parseScaled(amount, 2, cents))
            return {Refusal::BadParameter};
        return simulator().tableConference(fitext::in(table),
                                           fitext::in(flag).trimmed() == QLatin1String("D") ? cents : 0);
    });
}

// Closes the open coupon with several payments, whose forms and amounts come as two lists parted
// by semicolons and matched by position.
int FIR_FechaCupomContaDividida(const char* count, const char* kind, const char* type, const char* adjustment,
                                const char* forms, const char* amounts, const char* amountsAgain,
                                const char* document)
{
    return restaurantCall("Bematech_FIR_FechaCupomContaDividida",
                          argsOf({count, kind, type, adjustment, forms, amounts, amountsAgain, document}),
                          [&]() -> Outcome {
                              const QStringList names = fitext::in(forms).split(QLatin1Char(';'));
                              const QStringList values = fitext::in(amounts).split(QLatin1Char(';'));
                              // Checked before startClosing, so lists that do not match leave the
                              // simulator untouched. Two forms need two amounts and a count of
                              // "2". Splitting an empty text still gives one empty entry, so a
                              // count of "0" is refused.
                              if (names.size() != values.size() || fitext::in(count).toInt() != names.size())
                                  return {Refusal::BadParameter};
                              if (Outcome o = simulator().startClosing(0); !o.ok())
                                  return o;
                              for (qsizetype i = 0; i < names.size(); ++i) {
                                  qint64 cents = 0;
                                  // parseScaled reads a C string, so each piece is turned back
                                  // into bytes, which v keeps alive during the call.
                                  const QByteArray v = values[i].toLatin1();
                                  if (!fitext::parseScaled(v.constData(), 2, cents))
                                      return {Refusal::BadParameter};
                                  if (Outcome o = simulator().pay(names[i], cents); !o.ok())
                                      return o;
                              }
                              return simulator().endClosing({});
                          });
}

int FIR_TransferenciaMesa(const char* from, const char* to)
{
    return restaurantCall("Bematech_FIR_TransferenciaMesa", argsOf({from, to}),
                          [&] { return simulator().transferTable(fitext::in(from), fitext::in(to)); });
}

// Closes the coupon in one call, with a single payment for the whole open amount. The steps must
// keep this order, and the first refusal ends the call and is returned as it is.
int FI_FechaCupomResumido(const char* form, const char* message)
{
    return restaurantCall("Bematech_FI_FechaCupomResumido", argsOf({form, message}), [&]() -> Outcome {
        if (Outcome o = simulator().startClosing(0); !o.ok())
            return o;
        const Document& d = simulator().state().doc;
        // Pays exactly what is still open: a total of 4250 with 1000 paid leaves 3250. The
        // difference is worked out before pay runs, so the payment cannot alter its own amount.
        if (Outcome o = simulator().pay(fitext::in(form), d.total() - d.paid()); !o.ok())
            return o;
        return simulator().endClosing(fitext::in(message));
    });
}

} // namespace

// Matched to the fields by position, as in the first table. FIR_RegistraVenda and FIR_CancelaVenda
// have the same signature, so swapping them would compile and turn sales into cancellations.
const Bemafi32Restaurant& bemafi32Restaurant()
{
    static const Bemafi32Restaurant table{&FIR_AbreCupomRestaurante, &FIR_RegistraVenda,  &FIR_CancelaVenda,
                                          &FIR_ConferenciaMesa,        &FIR_FechaCupomContaDividida,
                                          &FIR_TransferenciaMesa,      &FI_FechaCupomResumido};
    return table;
}

} // namespace ecf
