/*
 * Simulates a fiscal printer whose memory lives in files under a root folder: one names the
 * connected serial, and each printer's folder holds its state, recent changes, injected faults,
 * call log, paper journal and document memory. begin() has to run before an operation, since it
 * rereads what another program changed and applies the faults. The operation then checks the
 * document and the day, changes state_ and ends in refuse(), which saves nothing, or in done().
 * done() saves the state with the pending paper inside it and writes the paper afterwards, so an
 * interrupted call can be completed at the next read. Amounts are held in cents, quantities and
 * unit prices in thousandths, and the JSON files hold them as decimal numbers.
 */
#include "platform/devices/ecf/engine.h"
#include "platform/os/programfolder.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QRandomGenerator>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ecf {

namespace {

constexpr int kWidth = 48;

// Text on the paper's width: what does not fit goes on to the next lines.
QStringList wrap(const QString& text)
{
    QStringList lines;
    // The second condition makes an empty text give one blank line instead of none. A text of 50
    // characters gives two lines, the second with 2 characters and 46 spaces.
    for (qsizetype i = 0; i < text.size() || lines.isEmpty(); i += kWidth)
        lines << text.mid(i, kWidth).leftJustified(kWidth);
    return lines;
}
QString rule() { return QString(kWidth, QLatin1Char('-')); }
QString center(const QString& text)
{
    const QString t = text.left(kWidth);
    // An odd remainder goes to the right: 5 characters leave 43 spaces, 21 before the text and 22
    // after it.
    return (QString((kWidth - t.size()) / 2, QLatin1Char(' ')) + t).leftJustified(kWidth);
}
// Text on the left and an amount on the right of one line; a text too long
// for it takes lines of its own above the amount.
QStringList leftRight(const QString& left, const QString& right)
{
    const int room = kWidth - int(right.size());
    // At least one space must stay between the two texts. An amount of 5 characters leaves room
    // for 43, so the left text may have up to 42 on the same line.
    if (left.size() <= room - 1)
        return {left.leftJustified(room) + right};
    QStringList lines = wrap(left);
    lines << QString(room, QLatin1Char(' ')) + right;
    return lines;
}

// An invalid date is stored as an empty text, and the readers below turn an empty text back into
// an invalid date. "No day open" survives a save that way.
QString isoDate(const QDate& d) { return d.isValid() ? d.toString(Qt::ISODate) : QString(); }
QDate dateFrom(const QJsonValue& v) { return QDate::fromString(v.toString(), Qt::ISODate); }
QString isoMoment(const QDateTime& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : QString(); }
QDateTime momentFrom(const QJsonValue& v)
{
    return QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}
double centsToNumber(qint64 cents) { return double(cents) / 100.0; }
// A whole number of the files: one past what a 64-bit count holds (a hand
// edit, a damaged file) counts as none.
qint64 wholeNumber(double value) { return std::isfinite(value) && std::fabs(value) < 9.0e18 ? qint64(value) : 0; }
// The rounding is needed because decimals are not exact in binary: 0.29 times 100 falls just below
// 29 and would be cut to 28 cents.
qint64 numberToCents(const QJsonValue& v) { return wholeNumber(std::round(v.toDouble() * 100.0)); }

// Registers are kept as amounts (register -> amount); sums run in cents.
void addToRegister(QJsonObject& registers, const QString& reg, qint64 cents)
{
    // A register that is not there yet reads as 0, so the first amount creates it. Going back to
    // cents before adding keeps binary fractions from piling up over many sales.
    registers[reg] = centsToNumber(numberToCents(registers.value(reg)) + cents);
}

QJsonArray paymentsJson(const std::vector<Payment>& list)
{
    QJsonArray a;
    for (const Payment& p : list)
        a.append(QJsonObject{{QStringLiteral("form"), p.form}, {QStringLiteral("amount"), centsToNumber(p.amount)}});
    return a;
}
std::vector<Payment> paymentsFrom(const QJsonValue& v)
{
    std::vector<Payment> list;
    for (const QJsonValue& p : v.toArray())
        list.push_back({p[QStringLiteral("form")].toString(), numberToCents(p[QStringLiteral("amount")])});
    return list;
}

// The same form of an item serves the state, the change lines, the tables and the document memory,
// so a key renamed here must be renamed in itemFrom() too. Quantity and unit price are divided by
// 1000 and the amounts by 100: a quantity of 1500 is written as 1.5.
QJsonObject itemJson(const Item& i)
{
    return {{QStringLiteral("number"), i.number},
            {QStringLiteral("code"), i.code},
            {QStringLiteral("description"), i.description},
            {QStringLiteral("register"), i.reg},
            {QStringLiteral("unit"), i.unit},
            {QStringLiteral("quantity"), double(i.quantity) / 1000.0},
            {QStringLiteral("unitPrice"), double(i.unitPrice) / 1000.0},
            {QStringLiteral("discount"), centsToNumber(i.discount)},
            {QStringLiteral("total"), centsToNumber(i.total)},
            {QStringLiteral("cancelled"), i.cancelled}};
}
Item itemFrom(const QJsonObject& o)
{
    Item i;
    i.number = o[QStringLiteral("number")].toInt();
    i.code = o[QStringLiteral("code")].toString();
    i.description = o[QStringLiteral("description")].toString();
    i.reg = o[QStringLiteral("register")].toString();
    i.unit = o[QStringLiteral("unit")].toString();
    // Rounded, not cut: a price such as 5.899 has no exact binary form, and a product just below
    // 5899 would lose a thousandth.
    i.quantity = qRound64(o[QStringLiteral("quantity")].toDouble() * 1000.0);
    i.unitPrice = qRound64(o[QStringLiteral("unitPrice")].toDouble() * 1000.0);
    i.discount = numberToCents(o[QStringLiteral("discount")]);
    i.total = numberToCents(o[QStringLiteral("total")]);
    i.cancelled = o[QStringLiteral("cancelled")].toBool();
    return i;
}

bool writeAtomically(const QString& path, const QByteArray& bytes)
{
    // A temporary file renamed over the old one: a reader never sees half a
    // file, and a killed program leaves the last whole state.
    const QString temporary = path + QStringLiteral(".tmp");
    QFile f(temporary);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write, as on a full disk, removes the temporary file and leaves the old one
    // untouched.
    if (f.write(bytes) != bytes.size()) {
        f.close();
        QFile::remove(temporary);
        return false;
    }
    f.close();
    // The system's rename() replaces an existing target in one step, while QFile::rename() refuses
    // when the target exists.
    return ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0;
}

// Adds `bytes` at the end of the file (made when missing) in one write, as
// each call of the printer does; `after`, when given, receives the file's
// status once written (zeroed when it could not be read). False when not
// all of them were written.
bool appendBytes(const QString& path, const QByteArray& bytes, struct stat* after = nullptr)
{
    // O_APPEND puts each write at the end the file has at that moment, so two programs adding to
    // the same file do not overwrite each other's lines.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (after)
            *after = {};
        return false;
    }
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    // write() may take fewer bytes than asked, so the loop goes on from where it stopped. An
    // interrupted call is repeated, and another error leaves `left` above zero, which makes the
    // result false.
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        data += n;
        left -= n;
    }
    // The status is read through the descriptor still open, so it describes the very file that was
    // written even if the path is replaced meanwhile.
    if (after && ::fstat(fd, after) != 0)
        *after = {};
    ::close(fd);
    return left == 0;
}

// Puts `bytes` at offset `at` of the file, unless they are there already: a
// write cut short before is dropped and made whole.
void placeAt(const QString& path, qint64 at, const QByteArray& bytes)
{
    if (bytes.isEmpty() || at < 0)
        return;
    QFile f(path);
    // ReadWrite creates a missing file and keeps the content of an existing one; WriteOnly alone
    // would empty it.
    if (!f.open(QIODevice::ReadWrite))
        return;
    // For 40 bytes at offset 100, a file of 140 or more has them already and is left alone. One of
    // 120 holds a partial write and is cut back to 100 first, and one of 100 just receives them.
    // This makes it harmless to call again with the same output.
    if (f.size() >= at + bytes.size())
        return;
    if (f.size() != at && !f.resize(at))
        return;
    f.seek(at);
    f.write(bytes);
}

qint64 fileSize(const QString& path)
{
    struct stat st {};
    // A missing file counts as empty, so the first output of a new printer gets offset 0.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_size) : 0;
}

} // namespace

// ==================================================================== model table

ModelInfo modelInfo(const QString& model)
{
    // The exact names are tested before the common prefix, because some of them begin with it and
    // would get the wrong serial width there. The width, the third value, decides how many
    // characters newSerial() makes.
    const QString m = model.trimmed();
    if (m == QLatin1String("Yanco 8000"))
        return {QStringLiteral("YANCO"), QStringLiteral("8000"), 15, QString()};
    if (m == QLatin1String("Bematech - MP20-FI") || m == QLatin1String("Bematech - MP20-FI 2"))
        return {QStringLiteral("BEMATECH"), QStringLiteral("MP20FI"), 15, QString()};
    if (m == QLatin1String("Bematech - MP25-FI 2"))
        return {QStringLiteral("BEMATECH"), QStringLiteral("MP25FI"), 20, QString()};
    if (m.startsWith(QLatin1String("Bematech - MP"))) {
        // "Bematech - MP2100 TH FI" names itself "MP-2100 TH FI".
        QString code = m.mid(int(qstrlen("Bematech - ")));
        code.insert(2, QLatin1Char('-'));
        return {QStringLiteral("BEMATECH"), code, 20, QStringLiteral(" ")};
    }
    if (m.isEmpty())
        return {QStringLiteral("BEMATECH"), QStringLiteral("MP-2100 TH FI"), 20, QStringLiteral(" ")};
    // The Schalter status text holds nine characters of serial.
    if (m == QLatin1String("Schalter 5SFI 1E"))
        return {QStringLiteral("SCHALTER"), QStringLiteral("5SFI 1E"), 9, QString()};
    const QStringList words = m.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // An unlisted model is split at its first space: "Abc x 10" gives the brand "ABC" and the code
    // "X 10", with a serial of 20. value(0) gives an empty brand instead of failing when there are
    // no words.
    return {words.value(0).toUpper(), words.mid(1).join(QLatin1Char(' ')).toUpper(), 20, QString()};
}

// ==================================================================== documents

qint64 Document::itemsTotal() const
{
    qint64 sum = 0;
    // Cancelled items stay in the list, because an item's number is its position, and they are
    // left out of the sum here.
    for (const Item& i : items)
        if (!i.cancelled)
            sum += i.net();
    return sum;
}

qint64 Document::paid() const
{
    qint64 sum = 0;
    for (const Payment& p : payments)
        sum += p.amount;
    return sum;
}

// ==================================================================== state file

QJsonObject PrinterState::toJson() const
{
    QJsonArray rateList, formList, reductionList, itemList;
    // The core carries what a change line can carry. The items, tables, rates, forms and
    // reductions are added below for the full state file alone.
    QJsonObject o = coreJson();
    for (const Rate& r : rates)
        rateList.append(QJsonObject{{QStringLiteral("register"), r.reg}, {QStringLiteral("rate"), r.rate},
                                    {QStringLiteral("iss"), r.iss}});
    for (const Form& f : forms)
        formList.append(QJsonObject{{QStringLiteral("name"), f.name}, {QStringLiteral("linkable"), f.linkable}});
    for (const Reduction& z : reductions)
        reductionList.append(QJsonObject{{QStringLiteral("crz"), z.crz},
                                         {QStringLiteral("coo"), z.coo},
                                         {QStringLiteral("cro"), z.cro},
                                         {QStringLiteral("date"), isoDate(z.date)},
                                         {QStringLiteral("made"), isoMoment(z.made)},
                                         {QStringLiteral("gt"), centsToNumber(z.gt)},
                                         {QStringLiteral("gross"), centsToNumber(z.gross)},
                                         {QStringLiteral("discounts"), centsToNumber(z.discounts)},
                                         {QStringLiteral("cancellations"), centsToNumber(z.cancellations)},
                                         {QStringLiteral("surcharges"), centsToNumber(z.surcharges)},
                                         {QStringLiteral("registers"), z.registers}});
    for (const Item& i : doc.items)
        itemList.append(itemJson(i));
    if (!doc.kind.isEmpty()) {
        // toObject() gives a copy, so the document has to be put back once it has its items.
        // Without an open document the core's null stays as it is.
        QJsonObject document = o.value(QStringLiteral("document")).toObject();
        document.insert(QStringLiteral("items"), itemList);
        o.insert(QStringLiteral("document"), document);
    }
    o.insert(QStringLiteral("tables"), tables);
    o.insert(QStringLiteral("rates"), rateList);
    o.insert(QStringLiteral("forms"), formList);
    o.insert(QStringLiteral("reductions"), reductionList);
    return o;
}

namespace {

// The core as a JSON object, for the state file.
struct CoreObject {
    QJsonObject o;
    void add(QLatin1StringView key, const QJsonValue& value) { o.insert(key, value); }
    template <class Fill>
    void object(QLatin1StringView key, Fill fill)
    {
        CoreObject inner;
        fill(inner);
        o.insert(key, inner.o);
    }
};

QByteArray jsonText(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined: return QByteArrayLiteral("null");
    case QJsonValue::Bool: return v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    // toInteger() answers its default when the number is not whole, so two different defaults
    // agree only for a whole one: 12 gives 12 twice, while 12.5 gives -1 and 0.
    case QJsonValue::Double:
        // Whole numbers as integers, the others as the shortest text that
        // reads back as the same number.
        if (v.isDouble() && v.toInteger(-1) == v.toInteger(0))
            return QByteArray::number(v.toInteger());
        return QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::String: {
        const QByteArray utf8 = v.toString().toUtf8();
        QByteArray t;
        t.reserve(utf8.size() + 2);
        t += '"';
        for (const char c : utf8) {
            if (c == '"' || c == '\\') {
                t += '\\';
                t += c;
            } else if (uchar(c) < 0x20) {
                t += "\\u00";
                t += "0123456789abcdef"[(uchar(c) >> 4) & 0xf];
                t += "0123456789abcdef"[uchar(c) & 0xf];
            } else {
                t += c;
            }
        }
        t += '"';
        return t;
    }
    case QJsonValue::Array: return QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
    case QJsonValue::Object: return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
    }
    return QByteArrayLiteral("null");
}

// The core as the JSON text of each of its members, in their order, for a
// change's line: what a call changed is found by comparing texts.
struct CoreText {
    std::vector<std::pair<QLatin1StringView, QByteArray>> members;
    void add(QLatin1StringView key, const QJsonValue& value) { members.emplace_back(key, jsonText(value)); }
    template <class Fill>
    void object(QLatin1StringView key, Fill fill)
    {
        // A nested object becomes one text in its parent, so the comparison in persist() sees it
        // as a unit: one changed amount of the day writes the whole "day" member again.
        CoreText inner;
        fill(inner);
        members.emplace_back(key, inner.text());
    }
    QByteArray text() const
    {
        QByteArray t = "{";
        for (const auto& [key, value] : members) {
            // The text starts with its brace, so a size above 1 means that a member came before
            // and a comma is due. Keys are not escaped and must be plain names.
            if (t.size() > 1)
                t += ',';
            t += '"';
            t += key.latin1();
            t += "\":";
            t += value;
        }
        return t + '}';
    }
};

} // namespace

namespace {

// The members of one object of the core, by name.
using Members = std::initializer_list<std::pair<const char*, QJsonValue>>;

// CoreText keeps views of the keys and not copies, and persist() holds them from one call to the
// next. The names given here must therefore be string literals, which live as long as the program.
template <class Sink>
void addAll(Sink& s, Members members)
{
    for (const auto& [key, value] : members)
        s.add(QLatin1StringView(key), value);
}

} // namespace

// Lists the core once for two sinks: CoreObject builds the JSON of the state file and CoreText the
// separate texts that persist() compares. A sink needs just add() and object(). A new member must
// also be read in fromJson(), or it is lost at the next load.
template <class Sink>
void PrinterState::core(Sink& s) const
{
    // The word is derived from the two dates for whoever reads the file. fromJson() ignores it and
    // takes the dates, so changing the word by hand changes nothing.
    QString dayState = QStringLiteral("none");
    if (dayDate.isValid())
        dayState = QStringLiteral("open");
    else if (lastZDate.isValid())
        dayState = QStringLiteral("closed");
    addAll(s, {{"serial", serial},           {"seq", double(seq)},     {"model", model},
               {"brand", brand},             {"modelCode", modelCode}, {"type", type},
               {"firmware", firmware},       {"firmwareDate", isoMoment(firmwareDate)},
               {"mfAdicional", mfAdicional}, {"userNumber", userNumber}, {"cnpj", cnpj},
               {"ie", ie},                   {"application", application}, {"clockOffset", double(clockOffset)},
               {"coo", coo},                 {"ccf", ccf},             {"gnf", gnf},
               {"grg", grg},                 {"cdc", cdc},             {"crz", crz},
               {"cro", cro},                 {"gt", centsToNumber(gt)}, {"lastDocumentCoo", lastDocumentCoo}});
    s.object(QLatin1StringView("day"), [&](auto& d) {
        addAll(d, {{"state", dayState}, {"date", isoDate(dayDate)}, {"lastZ", isoDate(lastZDate)},
                   {"gross", centsToNumber(dayGross)}, {"discounts", centsToNumber(dayDiscounts)},
                   {"surcharges", centsToNumber(daySurcharges)}, {"cancellations", centsToNumber(dayCancellations)},
                   {"registers", dayRegisters}, {"forms", dayForms}, {"change", centsToNumber(dayChange)}});
    });
    // "No document" is written as null and not left out. A change replaces members by name, so a
    // missing one would leave the former document standing, and persist() compares the members by
    // position, which needs the same list each time.
    if (doc.kind.isEmpty())
        s.add(QLatin1StringView("document"), QJsonValue());
    else
        s.object(QLatin1StringView("document"), [&](auto& d) {
            addAll(d, {{"kind", doc.kind}, {"coo", doc.coo}, {"ccf", doc.ccf}, {"started", isoMoment(doc.started)},
                       {"customerDocument", doc.customerDocument}, {"customerName", doc.customerName},
                       {"customerAddress", doc.customerAddress}, {"closing", doc.closing},
                       {"adjustment", centsToNumber(doc.adjustment)}, {"payments", paymentsJson(doc.payments)},
                       {"lines", QJsonArray::fromStringList(doc.lines)}, {"form", doc.form},
                       {"amount", centsToNumber(doc.amount)}, {"total", centsToNumber(doc.total())}});
        });
    s.object(QLatin1StringView("lastCoupon"), [&](auto& c) {
        addAll(c, {{"coo", lastCouponCoo}, {"total", centsToNumber(lastCouponTotal)}, {"cancelled", lastCouponCancelled},
                   {"linkedCoo", lastCouponLinkedCoo}, {"registers", lastCouponRegisters},
                   {"payments", paymentsJson(lastCouponPayments)}});
    });
    // Null for the same reason as the document: it takes away the output that an earlier save
    // still holds.
    if (output.empty())
        s.add(QLatin1StringView("output"), QJsonValue());
    else
        s.object(QLatin1StringView("output"), [&](auto& out) {
            addAll(out, {{"journal", QString::fromUtf8(output.journal)}, {"journalAt", double(output.journalAt)},
                         {"memory", QString::fromUtf8(output.memory)}, {"memoryAt", double(output.memoryAt)}});
        });
}

QJsonObject PrinterState::coreJson() const
{
    CoreObject s;
    core(s);
    return s.o;
}

std::vector<std::pair<QLatin1StringView, QByteArray>> PrinterState::coreTexts() const
{
    CoreText s;
    core(s);
    // The move is written out because a member of a local variable is not moved by itself on
    // return.
    return std::move(s.members);
}

PrinterState PrinterState::fromJson(const QJsonObject& o)
{
    PrinterState s;
    s.serial = o[QStringLiteral("serial")].toString();
    s.seq = wholeNumber(o[QStringLiteral("seq")].toDouble());
    s.model = o[QStringLiteral("model")].toString();
    s.brand = o[QStringLiteral("brand")].toString();
    s.modelCode = o[QStringLiteral("modelCode")].toString();
    // The struct's own value is given as the default, so a file without this key keeps it instead
    // of ending with an empty text.
    s.type = o[QStringLiteral("type")].toString(s.type);
    s.firmware = o[QStringLiteral("firmware")].toString(s.firmware);
    s.firmwareDate = momentFrom(o[QStringLiteral("firmwareDate")]);
    s.mfAdicional = o[QStringLiteral("mfAdicional")].toString();
    s.userNumber = o[QStringLiteral("userNumber")].toString(s.userNumber);
    s.cnpj = o[QStringLiteral("cnpj")].toString(s.cnpj);
    s.ie = o[QStringLiteral("ie")].toString(s.ie);
    s.application = o[QStringLiteral("application")].toString();
    s.clockOffset = wholeNumber(o[QStringLiteral("clockOffset")].toDouble());
    s.coo = o[QStringLiteral("coo")].toInt();
    s.ccf = o[QStringLiteral("ccf")].toInt();
    s.gnf = o[QStringLiteral("gnf")].toInt();
    s.grg = o[QStringLiteral("grg")].toInt();
    s.cdc = o[QStringLiteral("cdc")].toInt();
    s.crz = o[QStringLiteral("crz")].toInt();
    s.cro = o[QStringLiteral("cro")].toInt(1);
    s.gt = numberToCents(o[QStringLiteral("gt")]);
    const QJsonObject day = o[QStringLiteral("day")].toObject();
    s.dayDate = dateFrom(day[QStringLiteral("date")]);
    s.lastZDate = dateFrom(day[QStringLiteral("lastZ")]);
    s.dayGross = numberToCents(day[QStringLiteral("gross")]);
    s.dayDiscounts = numberToCents(day[QStringLiteral("discounts")]);
    s.daySurcharges = numberToCents(day[QStringLiteral("surcharges")]);
    s.dayCancellations = numberToCents(day[QStringLiteral("cancellations")]);
    s.dayRegisters = day[QStringLiteral("registers")].toObject();
    s.dayForms = day[QStringLiteral("forms")].toObject();
    s.dayChange = numberToCents(day[QStringLiteral("change")]);
    const QJsonObject d = o[QStringLiteral("document")].toObject();
    s.doc.kind = d[QStringLiteral("kind")].toString();
    s.doc.coo = d[QStringLiteral("coo")].toInt();
    s.doc.ccf = d[QStringLiteral("ccf")].toInt();
    s.doc.started = momentFrom(d[QStringLiteral("started")]);
    s.doc.customerDocument = d[QStringLiteral("customerDocument")].toString();
    s.doc.customerName = d[QStringLiteral("customerName")].toString();
    s.doc.customerAddress = d[QStringLiteral("customerAddress")].toString();
    for (const QJsonValue& i : d[QStringLiteral("items")].toArray())
        s.doc.items.push_back(itemFrom(i.toObject()));
    s.doc.closing = d[QStringLiteral("closing")].toBool();
    s.doc.adjustment = numberToCents(d[QStringLiteral("adjustment")]);
    s.doc.payments = paymentsFrom(d[QStringLiteral("payments")]);
    for (const QJsonValue& l : d[QStringLiteral("lines")].toArray())
        s.doc.lines << l.toString();
    s.doc.form = d[QStringLiteral("form")].toString();
    s.doc.amount = numberToCents(d[QStringLiteral("amount")]);
    const QJsonObject last = o[QStringLiteral("lastCoupon")].toObject();
    s.lastCouponCoo = last[QStringLiteral("coo")].toInt();
    s.lastCouponTotal = numberToCents(last[QStringLiteral("total")]);
    s.lastCouponCancelled = last[QStringLiteral("cancelled")].toBool();
    // Without a linked voucher this number equals the coupon's own. Using that as the default lets
    // lastCouponStands() work on a file that lacks the key.
    s.lastCouponLinkedCoo = last[QStringLiteral("linkedCoo")].toInt(s.lastCouponCoo);
    s.lastCouponPayments = paymentsFrom(last[QStringLiteral("payments")]);
    s.lastCouponRegisters = last[QStringLiteral("registers")].toObject();
    const QJsonObject output = o[QStringLiteral("output")].toObject();
    s.output.journal = output[QStringLiteral("journal")].toString().toUtf8();
    s.output.memory = output[QStringLiteral("memory")].toString().toUtf8();
    // A missing offset becomes -1, which placeAt() ignores. A default of 0 would aim the output at
    // the start of the file.
    s.output.journalAt = wholeNumber(output[QStringLiteral("journalAt")].toDouble(-1));
    s.output.memoryAt = wholeNumber(output[QStringLiteral("memoryAt")].toDouble(-1));
    s.lastDocumentCoo = o[QStringLiteral("lastDocumentCoo")].toInt();
    for (const QJsonValue& r : o[QStringLiteral("rates")].toArray())
        s.rates.push_back({r[QStringLiteral("register")].toString(), r[QStringLiteral("rate")].toString(),
                           r[QStringLiteral("iss")].toBool()});
    for (const QJsonValue& f : o[QStringLiteral("forms")].toArray())
        s.forms.push_back({f[QStringLiteral("name")].toString(), f[QStringLiteral("linkable")].toBool()});
    for (const QJsonValue& z : o[QStringLiteral("reductions")].toArray()) {
        s.reductions.push_back({z[QStringLiteral("crz")].toInt(), z[QStringLiteral("coo")].toInt(),
                                z[QStringLiteral("cro")].toInt(), dateFrom(z[QStringLiteral("date")]),
                                momentFrom(z[QStringLiteral("made")]), numberToCents(z[QStringLiteral("gt")]),
                                numberToCents(z[QStringLiteral("gross")])});
        // The list above fills the first seven fields by position. The others are set by name on
        // the element just added.
        s.reductions.back().discounts = numberToCents(z[QStringLiteral("discounts")]);
        s.reductions.back().cancellations = numberToCents(z[QStringLiteral("cancellations")]);
        s.reductions.back().surcharges = numberToCents(z[QStringLiteral("surcharges")]);
        s.reductions.back().registers = z[QStringLiteral("registers")].toObject();
    }
    s.tables = o[QStringLiteral("tables")].toObject();
    return s;
}

QJsonObject Faults::toJson() const
{
    // "seen" is saved with the rest, so the count towards a planned failure goes on when the next
    // call comes from another program.
    QJsonArray failList;
    for (const Fail& f : fails)
        failList.append(QJsonObject{{QStringLiteral("fn"), f.fn}, {QStringLiteral("n"), f.n},
                                    {QStringLiteral("code"), f.code}, {QStringLiteral("seen"), f.seen}});
    return {{QStringLiteral("off"), off},
            {QStringLiteral("paperOut"), paperOut},
            {QStringLiteral("paperLow"), paperLow},
            {QStringLiteral("silent"), silent},
            {QStringLiteral("zPending"), zPending},
            {QStringLiteral("memoryFull"), memoryFull},
            {QStringLiteral("foreignSerial"), foreignSerial},
            {QStringLiteral("fail"), failList}};
}

Faults Faults::fromJson(const QJsonObject& o)
{
    Faults f;
    f.off = o[QStringLiteral("off")].toBool();
    f.paperOut = o[QStringLiteral("paperOut")].toBool();
    f.paperLow = o[QStringLiteral("paperLow")].toBool();
    f.silent = o[QStringLiteral("silent")].toInt();
    f.zPending = o[QStringLiteral("zPending")].toBool();
    f.memoryFull = o[QStringLiteral("memoryFull")].toBool();
    f.foreignSerial = o[QStringLiteral("foreignSerial")].toString();
    for (const QJsonValue& v : o[QStringLiteral("fail")].toArray())
        f.fails.push_back({v[QStringLiteral("fn")].toString(), v[QStringLiteral("n")].toInt(),
                           v[QStringLiteral("code")].toInt(), v[QStringLiteral("seen")].toInt()});
    return f;
}

bool Faults::any() const
{
    return off || paperOut || paperLow || silent > 0 || zPending || memoryFull || !foreignSerial.isEmpty() ||
           !fails.empty();
}

// ==================================================================== engine

QString Engine::defaultRoot()
{
    // The environment variable, when it is set and not empty, takes the place of the folder beside
    // the program.
    const QString env = qEnvironmentVariable("ZIVARA_ECFSIM");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return os::inFolder(os::programFolder(), QStringLiteral("ecfsim"));
}

Engine::Engine(QString root) : root_(std::move(root)) {}

void Engine::setRoot(const QString& root)
{
    root_ = root;
    // Forgetting the serial and the stamps makes the next begin() read everything from the new
    // root. Until then state_ still holds the printer of the old one.
    serial_.clear();
    stateStamp_ = {};
    changesStamp_ = {};
    faultsStamp_ = {};
    connectedStamp_ = {};
}

Engine::FileStamp Engine::stampOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return stampFrom(st);
}

Engine::FileStamp Engine::stampFrom(const struct stat& st)
{
    // A zeroed status, as appendBytes() leaves when it could not read one, gives an empty stamp.
    // That differs from an existing file's stamp, so the file is read again at the next call.
    if (st.st_ino == 0 && st.st_nlink == 0)
        return {};
    // The inode is part of the stamp because writeAtomically() puts a new file in place of the old
    // one. A rewrite of the same size within one tick of the file system's clock can still be told
    // apart by it.
    return {st.st_ino, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, qint64(st.st_size)};
}

QString Engine::printerFolder() const { return root_ + QLatin1Char('/') + serial_; }

QString Engine::connectedSerial() const
{
    QFile f(root_ + QStringLiteral("/connected"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

bool Engine::validSerial(const QString& serial)
{
    // The serial becomes a folder name, and reset() deletes that folder with all it holds. An
    // empty text would name the root itself, and slashes and dots could lead elsewhere, so ASCII
    // letters, digits and hyphens are what is let through.
    if (serial.isEmpty() || serial.size() > 40)
        return false;
    for (const QChar c : serial)
        if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('-'))))
            return false;
    return true;
}

QString Engine::newSerial(const ModelInfo& info) const
{
    // The maker's letters and digits, as long as the model's serial.
    QString serial;
    // A brand character that a serial may not hold becomes 0. With a width of 20, two characters
    // of the brand are followed by 18 random digits; an empty brand gives digits alone.
    for (const QChar c : info.brand.left(2))
        serial += validSerial(QString(c)) ? c : QLatin1Char('0');
    while (serial.size() < info.serialWidth)
        serial += QChar(QLatin1Char('0' + char(QRandomGenerator::global()->bounded(10))));
    return serial;
}

Engine::FileStamp Engine::ensurePrinter()
{
    const FileStamp stamp = stampOf(root_ + QStringLiteral("/connected"));
    // The pointer file is read again when its stamp changed or no serial is known yet. If it still
    // names the same printer, the other stamps are kept and the state need not be reread.
    if (!(stamp == connectedStamp_) || serial_.isEmpty()) {
        connectedStamp_ = stamp;
        QString serial = connectedSerial();
        if (!validSerial(serial))
            serial.clear();
        if (serial != serial_) {
            serial_ = serial;
            stateStamp_ = {};
            changesStamp_ = {};
            faultsStamp_ = {};
        }
    }
    FileStamp state = serial_.isEmpty() ? FileStamp() : stampOf(statePath());
    // No state file means a new printer. It keeps the serial of the pointer file when that one is
    // valid, else gets a random one, and reset() also connects it.
    if (!state.exists()) {
        const QString model = configuredModel_.isEmpty() ? QStringLiteral("Bematech - MP2100 TH FI") : configuredModel_;
        reset(serial_.isEmpty() ? newSerial(modelInfo(model)) : serial_, model);
        // The stamp is taken again because reset() has just created the file. It is returned so
        // that begin() can pass it on without asking the file system twice.
        state = stampOf(statePath());
    }
    return state;
}

bool Engine::load(const QString& serial)
{
    serial_ = serial.isEmpty() ? connectedSerial() : serial;
    // Noting the pointer's stamp keeps ensurePrinter() from going back to the connected printer
    // while that file stays unchanged, so a serial loaded by name remains in use for the calls
    // that follow.
    connectedStamp_ = stampOf(root_ + QStringLiteral("/connected"));
    if (!validSerial(serial_)) {
        serial_.clear();
        return false;
    }
    // Unlike ensurePrinter(), this does not create a printer: a serial without a state file is
    // answered with false.
    if (!QFile::exists(statePath()))
        return false;
    stateStamp_ = {};
    changesStamp_ = {};
    faultsStamp_ = {};
    reloadIfChanged();
    readFaults();
    return !damaged_;
}

void Engine::reloadIfChanged() { reloadIfChanged(stampOf(statePath())); }

void Engine::reloadIfChanged(const FileStamp& stamp)
{
    const FileStamp changes = stampOf(changesPath());
    // Both files are compared, since another program's call inside a document adds to the changes
    // and leaves the state file as it was.
    if (stamp == stateStamp_ && changes == changesStamp_)
        return;
    // The stamps are kept from before the reading. If the file is replaced in between, they no
    // longer match at the next call and it is read again, so no change goes unnoticed.
    stateStamp_ = stamp;
    changesStamp_ = changes;
    QFile f(statePath());
    QJsonParseError error{};
    QJsonDocument document;
    if (f.open(QIODevice::ReadOnly))
        document = QJsonDocument::fromJson(f.readAll(), &error);
    // A state that cannot be read is not a blank printer: nothing answers
    // until it is mended or the printer reset, and nothing writes over it.
    damaged_ = error.error != QJsonParseError::NoError || !document.isObject() ||
               document.object().value(QStringLiteral("serial")).toString().isEmpty();
    QJsonObject o = document.object();
    changesCut_ = false;
    // The changes are applied to the JSON before it becomes a PrinterState, so both sources pass
    // through the same fromJson().
    if (!damaged_ && changes.size > 0)
        replayChanges(o);
    if (damaged_)
        return;
    state_ = PrinterState::fromJson(o);
    // These two record which document the files describe; persist() may append a change just while
    // they match. The empty writtenCore_ makes the first change after a load carry all core
    // members.
    savedKind_ = state_.doc.kind;
    savedCoo_ = state_.doc.coo;
    changedItems_.clear();
    writtenCore_.clear();
    // The saved state holds the last call's output until the next call:
    // written already, it is left alone; cut short, it is written whole.
    writeOutput();
}

void Engine::readFaults()
{
    const FileStamp stamp = stampOf(faultsPath());
    if (stamp == faultsStamp_)
        return;
    faultsStamp_ = stamp;
    // The old faults are dropped first, so a file that is missing or cannot be read means no
    // faults.
    faults_ = {};
    QFile f(faultsPath());
    if (f.open(QIODevice::ReadOnly))
        faults_ = Faults::fromJson(QJsonDocument::fromJson(f.readAll()).object());
}

void Engine::writeFaults()
{
    QDir().mkpath(printerFolder());
    writeAtomically(faultsPath(), QJsonDocument(faults_.toJson()).toJson());
    // Taking the new stamp keeps readFaults() from reading back what was just written.
    faultsStamp_ = stampOf(faultsPath());
}

void Engine::setFaults(const Faults& faults)
{
    faults_ = faults;
    writeFaults();
}

void Engine::save()
{
    // A damaged state is not overwritten, so its file stays there to be mended. reset() clears the
    // mark before it saves.
    if (damaged_ || serial_.isEmpty())
        return;
    QDir().mkpath(printerFolder());
    // The number must go up before writing: with changes numbered 5 to 7 in the file, the state is
    // saved as 8, and replayChanges() skips those three if the truncation never happens.
    ++state_.seq;
    writeAtomically(statePath(), QJsonDocument(state_.toJson()).toJson(QJsonDocument::Compact));
    stateStamp_ = stampOf(statePath());
    // The changes are in the state now (their numbers are not above its
    // own, so a program killed before the truncation replays none of them).
    if (changesStamp_.size > 0) {
        QFile::resize(changesPath(), 0);
        changesStamp_ = stampOf(changesPath());
    }
    savedKind_ = state_.doc.kind;
    savedCoo_ = state_.doc.coo;
    changedItems_.clear();
    wholeState_ = false;
    writtenCore_.clear();
}

void Engine::persist()
{
    // Inside one document a call appends what it changed: the state without
    // the items, the programming and the memories, and the items it touched.
    // Anything else (a document begun or ended, paper to print, tables,
    // programming) rewrites the whole state, which empties the changes.
    const bool sameDocument =
        !state_.doc.kind.isEmpty() && state_.doc.kind == savedKind_ && state_.doc.coo == savedCoo_;
    // Output forces the full save because its text must be on disk with the state before the paper
    // is touched. Without a state file there is nothing a change could be applied to.
    if (!sameDocument || wholeState_ || !state_.output.empty() || damaged_ || serial_.isEmpty() ||
        !stateStamp_.exists()) {
        save();
        return;
    }
    ++state_.seq;
    QJsonArray items;
    // The numbers count from 1 and the list from 0. An item noted twice is written twice, which
    // does no harm, since the second copy replaces the first in the replay.
    for (const int n : changedItems_)
        if (n >= 1 && n <= int(state_.doc.items.size()))
            items.append(itemJson(state_.doc.items[size_t(n - 1)]));
    changedItems_.clear();
    // Of the state without the items, what differs from what the files give
    // already (all of it when that is not known), as one line of JSON.
    auto core = state_.coreTexts();
    // The comparison goes member by member at equal positions, so it holds only when both lists
    // have the same length. After a load or a full save writtenCore_ is empty, and the whole core
    // is written once.
    const bool known = writtenCore_.size() == core.size();
    // If the file ends in a line without its end, this line feed closes it. Otherwise the new
    // change would join the broken one and be lost with it.
    QByteArray line = changesCut_ ? QByteArray("\n") : QByteArray();
    line += "{\"seq\":" + QByteArray::number(state_.seq) + ",\"core\":{";
    bool first = true;
    for (size_t i = 0; i < core.size(); ++i) {
        if (known && writtenCore_[i].second == core[i].second)
            continue;
        if (!first)
            line += ',';
        first = false;
        line += '"';
        line += core[i].first.latin1();
        line += "\":";
        line += core[i].second;
    }
    line += "},\"items\":" + QJsonDocument(items).toJson(QJsonDocument::Compact) + "}\n";
    struct stat after {};
    // The line becomes the base of the next comparison only when it was written whole. After a
    // failure the base is dropped, so the next change carries the entire core and does not rely on
    // members that never reached the file.
    const bool written = appendBytes(changesPath(), line, &after);
    if (written)
        writtenCore_ = std::move(core);
    else
        writtenCore_.clear();
    changesCut_ = false;
    // With the stamp of its own append in hand, the next call does not take this change for
    // another program's and replay the file.
    changesStamp_ = stampFrom(after);
}

void Engine::replayChanges(QJsonObject& state)
{
    QFile f(changesPath());
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    // A line left without its end was cut by a kill: the next change starts
    // on a line of its own.
    changesCut_ = !bytes.isEmpty() && !bytes.endsWith('\n');
    // Changes numbered up to the state's own seq are in it already; applying them again would
    // bring back older values.
    const qint64 base = wholeNumber(state.value(QStringLiteral("seq")).toDouble());
    // The items are held apart during the replay, because a change's "document" comes without them
    // and replaces the former object whole. They are put back after the last line.
    QJsonArray items = state.value(QStringLiteral("document")).toObject().value(QStringLiteral("items")).toArray();
    bool replayed = false;
    for (const QByteArray& line : bytes.split('\n')) {
        if (line.isEmpty())
            continue;
        // A line that cannot be read was cut by a kill: that call never
        // answered, so its change was never made.
        QJsonParseError error{};
        const QJsonObject change = QJsonDocument::fromJson(line, &error).object();
        if (error.error != QJsonParseError::NoError)
            continue;
        if (wholeNumber(change.value(QStringLiteral("seq")).toDouble()) <= base)
            continue;
        const QJsonObject core = change.value(QStringLiteral("core")).toObject();
        for (auto it = core.begin(); it != core.end(); ++it)
            state.insert(it.key(), it.value());
        for (const QJsonValue& v : change.value(QStringLiteral("items")).toArray()) {
            const int n = v.toObject().value(QStringLiteral("number")).toInt();
            // The number decides the place: with two items in the list, number 2 replaces the
            // second and number 3 is added. The lines must therefore be applied in the order of
            // the file.
            if (n >= 1 && n <= items.size())
                items.replace(n - 1, v);
            else
                items.append(v);
        }
        replayed = true;
    }
    // With nothing replayed the state is left as read, so a null document does not turn into an
    // object holding an empty list.
    if (replayed) {
        QJsonObject document = state.value(QStringLiteral("document")).toObject();
        document.insert(QStringLiteral("items"), items);
        state.insert(QStringLiteral("document"), document);
    }
}

bool Engine::connect(const QString& serial)
{
    if (!validSerial(serial))
        return false;
    QDir().mkpath(root_);
    // The line feed makes it an ordinary text file; connectedSerial() trims it off again.
    writeAtomically(root_ + QStringLiteral("/connected"), serial.toUtf8() + '\n');
    serial_ = serial;
    connectedStamp_ = stampOf(root_ + QStringLiteral("/connected"));
    stateStamp_ = {};
    changesStamp_ = {};
    faultsStamp_ = {};
    // A serial without a state is accepted too. The next begin() finds no state file and makes the
    // printer under this serial.
    if (QFile::exists(statePath())) {
        reloadIfChanged();
        readFaults();
    }
    return true;
}

bool Engine::reset(const QString& serial, const QString& model)
{
    if (!validSerial(serial))
        return false;
    const ModelInfo info = modelInfo(model);
    serial_ = serial;
    // This has to come before save(), which refuses to write while the mark is set. Resetting is
    // thus a way out of a damaged state.
    damaged_ = false;
    // The whole folder goes, and with it the journal, the document memory and the call log. The
    // stamp of the changes is cleared next, so that save() does not try to empty a file that is
    // gone.
    QDir(printerFolder()).removeRecursively();
    changesStamp_ = {};
    QDir().mkpath(printerFolder());
    state_ = PrinterState();
    state_.serial = serial;
    state_.model = model;
    state_.brand = info.brand;
    state_.modelCode = info.modelCode;
    state_.mfAdicional = info.mfAdicional;
    state_.firmwareDate = QDateTime(QDate(2009, 3, 2), QTime(10, 30, 0));
    if (info.brand == QLatin1String("DARUMA"))
        state_.firmware = QStringLiteral("010500");
    // A printer leaves the shop programmed with the usual rates and forms.
    state_.rates = {{QStringLiteral("01"), QStringLiteral("1800"), false},
                    {QStringLiteral("02"), QStringLiteral("1200"), false},
                    {QStringLiteral("03"), QStringLiteral("0700"), false},
                    {QStringLiteral("04"), QStringLiteral("2500"), false},
                    {QStringLiteral("05"), QStringLiteral("0500"), true}};
    state_.forms = {{QStringLiteral("Dinheiro"), false},
                    {QStringLiteral("Cartao"), true},
                    {QStringLiteral("TROCA"), false}};
    faults_ = {};
    save();
    writeFaults();
    // The printer is connected last, when its state and faults are written, so the pointer file
    // does not name a printer without a state. connect() also reads the files just saved.
    return connect(serial);
}

void Engine::setClockOffset(qint64 seconds)
{
    // This works on the state in memory without begin(), so a printer has to be loaded before, or
    // save() does nothing. The programming and firmware setters further down share this rule.
    state_.clockOffset = seconds;
    save();
}

QDateTime Engine::clock() const
{
    // The offset moves the printer to another day without touching the computer's clock: 86400
    // makes it tomorrow. Document dates, the pending Z and the closed day all follow this clock.
    return QDateTime::currentDateTime().addSecs(state_.clockOffset);
}

QString Engine::serialAnswer() const
{
    return faults_.foreignSerial.isEmpty() ? state_.serial : faults_.foreignSerial;
}

bool Engine::zPending() const
{
    // A day is pending as soon as the printer's date has passed it: opened on the 10th, it is
    // pending from midnight of the 11th until zReduction() clears dayDate. The fault gives the
    // same answer with no day open.
    return faults_.zPending || (state_.dayDate.isValid() && state_.dayDate < clock().date());
}

// ------------------------------------------------------------------ calls

Outcome Engine::begin(const QString& fn, bool statusRead)
{
    // The steps depend on each other: the printer must be known before its state and faults can be
    // found, and a damaged state answers nothing whatever the faults say.
    callTimer_.start();
    reloadIfChanged(ensurePrinter());
    if (damaged_)
        return refuse(Refusal::NoAnswer);
    changedItems_.clear();
    readFaults();
    // A status reading keeps the bytes of the command before it, since they are what it asks
    // about. Other calls start clean.
    if (!statusRead)
        status_ = {};
    if (faults_.off)
        return refuse(Refusal::NoAnswer);
    // Each unanswered call lowers the count on disk, so a value of 3 silences three calls even
    // when they come from different programs.
    if (faults_.silent > 0) {
        --faults_.silent;
        writeFaults();
        return refuse(Refusal::NoAnswer);
    }
    for (auto it = faults_.fails.begin(); it != faults_.fails.end(); ++it) {
        if (it->fn.compare(fn, Qt::CaseInsensitive) != 0)
            continue;
        // The count goes up at each call of that function, so n = 3 lets two pass and refuses the
        // third. The entry is then removed and later calls work again. When several entries name
        // the function, the first one counts and the others wait.
        if (++it->seen >= it->n) {
            // The code is copied first, since erase() invalidates the iterator.
            const int code = it->code;
            faults_.fails.erase(it);
            writeFaults();
            Outcome o{Refusal::Injected, code};
            status_.st2 = 1;
            return o;
        }
        writeFaults();
        break;
    }
    if (faults_.paperLow)
        status_.st1 |= 0x40;
    return {};
}

// The acknowledge byte goes to zero with the three status bytes, as if nothing had come back from
// the port.
void Engine::setNoAnswerStatus() { status_ = {0, 0, 0, 0}; }

// Sets the status for the reason and hands the reason back; nothing is saved. An operation must
// therefore finish its checks before it changes state_, or memory and files would differ.
Outcome Engine::refuse(Refusal r)
{
    if (r == Refusal::NoAnswer) {
        setNoAnswerStatus();
        return {r};
    }
    // The command was not executed; the bits tell why.
    status_.st2 |= 0x01;
    // The bits are added to the status that begin() prepared, while st3 is replaced. Reasons
    // without a line of their own fall to the default, where the status alone cannot tell them
    // apart and the returned reason does.
    switch (r) {
    case Refusal::PaperOut: status_.st1 |= 0x80; break;
    case Refusal::BadParameter: status_.st2 |= 0x80; break;
    case Refusal::MemoryFull: status_.st2 |= 0x40; break;
    case Refusal::BadRegister: status_.st2 |= 0x10; break;
    case Refusal::ItemCancelled:
    case Refusal::CancelNotAllowed: status_.st2 |= 0x04; break;
    case Refusal::DocumentOpen: status_.st1 |= 0x02; break;
    case Refusal::ZPending: status_.st3 = 66; break;
    case Refusal::DayClosed: status_.st3 = 67; break;
    default: status_.st3 = 1; break;
    }
    if (faults_.paperLow)
        status_.st1 |= 0x40;
    return {r};
}

Outcome Engine::done()
{
    if (state_.doc.kind == QLatin1String("coupon"))
        status_.st1 |= 0x02;
    // The state first, holding what is to be printed: a program killed
    // before the paper is written finds it written at the next read.
    persist();
    // Writing clears the output in memory, but the saved state keeps it until the next save or
    // change. A read in between finds the bytes in place and writes nothing.
    writeOutput();
    return {};
}

void Engine::logCall(const QString& fn, const QStringList& args, int ret, const QJsonObject& extra)
{
    // Without a serial there is no folder to log into.
    if (serial_.isEmpty())
        return;
    QJsonObject line{{QStringLiteral("fn"), fn},
                     {QStringLiteral("args"), QJsonArray::fromStringList(args)},
                     {QStringLiteral("ret"), ret},
                     {QStringLiteral("ack"), status_.ack},
                     {QStringLiteral("st1"), status_.st1},
                     {QStringLiteral("st2"), status_.st2},
                     {QStringLiteral("st3"), status_.st3}};
    // The extra values go in last, so one named like a fixed member replaces it.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        line.insert(it.key(), it.value());
    appendBytes(callsPath(), QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    // The timer was started by begin(). Stopping it here counts each call once, and a call logged
    // without begin() adds no time.
    if (callTimer_.isValid()) {
        callNanos_ += double(callTimer_.nsecsElapsed());
        callTimer_.invalidate();
    }
}

void Engine::appendJournal(const QStringList& lines)
{
    PrinterState::Output& out = state_.output;
    // The offset is taken for the first text of a call. Further text joins the same buffer, so one
    // offset places it all, and the file must not be written directly in between.
    if (out.journal.isEmpty())
        out.journalAt = fileSize(journalPath());
    out.journal += (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

void Engine::appendMemory(const QJsonObject& doc)
{
    PrinterState::Output& out = state_.output;
    // The same scheme as the journal, with its own offset: one compact JSON document per line,
    // which is what documents() splits the file by.
    if (out.memory.isEmpty())
        out.memoryAt = fileSize(memoryPath());
    out.memory += QJsonDocument(doc).toJson(QJsonDocument::Compact) + '\n';
}

void Engine::writeOutput()
{
    if (state_.output.empty())
        return;
    placeAt(journalPath(), state_.output.journalAt, state_.output.journal);
    placeAt(memoryPath(), state_.output.memoryAt, state_.output.memory);
    state_.output = {};
}

std::vector<QJsonObject> Engine::documents() const
{
    std::vector<QJsonObject> list;
    QFile f(memoryPath());
    if (!f.open(QIODevice::ReadOnly))
        return list;
    // The documents come in the order they were written, oldest first. Blank lines are skipped,
    // and a line that does not parse gives an empty object.
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        if (!line.isEmpty())
            list.push_back(QJsonDocument::fromJson(line).object());
    }
    return list;
}

QString Engine::money(qint64 cents)
{
    // The sign is set aside, because a negative remainder would print a second minus after the
    // comma.
    const bool negative = cents < 0;
    const qint64 a = negative ? -cents : cents;
    QString whole = QString::number(a / 100);
    // The dots go in from the right, so the positions still to come do not shift: 123456789 cents
    // have the whole part 1234567, which becomes 1234.567 and then 1.234.567, giving
    // "1.234.567,89".
    for (int i = int(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char('.'));
    return (negative ? QStringLiteral("-") : QString()) + whole + QLatin1Char(',') +
           QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString Engine::unitPrice(qint64 thousandths)
{
    // Three decimals where the third counts (a fuel's 5,899), else two.
    if (thousandths % 10 == 0)
        return money(thousandths / 10);
    // The third digit is put after the two of money(): 5899 gives "5,89" and then "9". Rounding to
    // cents would hide the price the item was charged by.
    return money(thousandths / 10) + QString::number(std::abs(thousandths % 10));
}

QString Engine::quantity(qint64 thousandths)
{
    // 1500 gives "1,500" and 50 gives "0,050". The amount is expected to be positive, which
    // sellItem() makes sure of.
    return QString::number(thousandths / 1000) + QLatin1Char(',') +
           QStringLiteral("%1").arg(thousandths % 1000, 3, 10, QLatin1Char('0'));
}

// ------------------------------------------------------------------ the fiscal day

Outcome Engine::fiscalDocumentCheck()
{
    // The order decides which reason is reported when several hold: paper, then memory, then a
    // pending Z, then a closed day. A caller runs this before touching a counter, since a refused
    // document must not use up a number.
    if (faults_.paperOut)
        return refuse(Refusal::PaperOut);
    if (faults_.memoryFull)
        return refuse(Refusal::MemoryFull);
    if (zPending())
        return refuse(Refusal::ZPending);
    // A Z made for today blocks fiscal documents until the date changes. One that closed an
    // earlier day leaves lastZDate on that day, so today's sales go on.
    if (state_.lastZDate.isValid() && state_.lastZDate == clock().date())
        return refuse(Refusal::DayClosed);
    return {};
}

void Engine::openDayIfNeeded()
{
    // A day that is open keeps its date, even past midnight; that is how zPending() notices it was
    // left open.
    if (!state_.dayDate.isValid())
        state_.dayDate = clock().date();
}

void Engine::countDocument(bool fiscal)
{
    // coo numbers every document counted here, fiscal or not, while gnf counts the non-fiscal
    // ones. The counters of one kind, such as ccf or crz, are raised by the operations themselves.
    ++state_.coo;
    if (!fiscal)
        ++state_.gnf;
    // lastCouponStands() compares this with the last coupon's number, so a document counted here
    // normally ends the chance to cancel that coupon.
    state_.lastDocumentCoo = state_.coo;
}

QStringList Engine::couponHeader(const QString& title) const
{
    const QDateTime now = clock();
    QStringList lines{rule(), center(state_.brand + QLatin1Char(' ') + state_.modelCode)};
    lines << wrap(QStringLiteral("CNPJ:") + state_.cnpj + QStringLiteral(" IE:") + state_.ie);
    // A coupon prints the numbers it was opened with. Other papers print the current coo, so
    // countDocument() has to run before their header is made. Numbers are padded to six digits, 42
    // as "000042".
    const QString counters = state_.doc.kind == QLatin1String("coupon")
                                 ? QStringLiteral("CCF:%1 COO:%2")
                                       .arg(state_.doc.ccf, 6, 10, QLatin1Char('0'))
                                       .arg(state_.doc.coo, 6, 10, QLatin1Char('0'))
                                 : QStringLiteral("COO:%1").arg(state_.coo, 6, 10, QLatin1Char('0'));
    lines << leftRight(now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), counters) << center(title) << rule();
    return lines;
}

QStringList Engine::couponBlock() const
{
    QStringList lines;
    for (const Item& i : state_.doc.items) {
        // Code and description go in through one arg() call. With two calls, a code containing
        // "%3" would be taken for the place of the description.
        lines << wrap(QStringLiteral("%1 %2 %3").arg(i.number, 3, 10, QLatin1Char('0')).arg(i.code, i.description));
        lines << leftRight(QStringLiteral("    %1 %2 X %3  %4")
                               .arg(quantity(i.quantity), i.unit.isEmpty() ? QStringLiteral("UN") : i.unit,
                                    unitPrice(i.unitPrice), i.reg),
                           money(i.total));
        if (i.discount)
            lines << leftRight(QStringLiteral("    desconto item %1").arg(i.number, 3, 10, QLatin1Char('0')),
                               money(-i.discount));
        // A cancelled item keeps its sale line and gets a second line that takes its net amount
        // back, so the paper shows both events.
        if (i.cancelled)
            lines << leftRight(QStringLiteral("    ITEM %1 CANCELADO").arg(i.number, 3, 10, QLatin1Char('0')),
                               money(-i.net()));
    }
    return lines;
}

// ------------------------------------------------------------------ coupon

Outcome Engine::openCoupon(const QString& document, const QString& name, const QString& address)
{
    if (!state_.doc.kind.isEmpty())
        return refuse(Refusal::DocumentOpen);
    if (Outcome o = fiscalDocumentCheck(); !o.ok())
        return o;
    openDayIfNeeded();
    // The counters go up before the document copies them, so the coupon carries its new number.
    // Everything above is a check, and a refused coupon leaves the counters and the day as they
    // were.
    countDocument(true);
    ++state_.ccf;
    state_.doc = Document();
    state_.doc.kind = QStringLiteral("coupon");
    state_.doc.coo = state_.coo;
    state_.doc.ccf = state_.ccf;
    state_.doc.started = clock();
    state_.doc.customerDocument = document;
    state_.doc.customerName = name;
    state_.doc.customerAddress = address;
    return done();
}

Outcome Engine::sellItem(Item item)
{
    if (state_.doc.kind != QLatin1String("coupon"))
        return refuse(Refusal::NoDocument);
    // Once the closing has begun the items are fixed, because the adjustment and the payments were
    // accepted against their sum.
    if (state_.doc.closing)
        return refuse(Refusal::NotClosing);
    if (faults_.paperOut)
        return refuse(Refusal::PaperOut);
    if (item.quantity <= 0 || item.unitPrice < 0 || item.discount < 0)
        return refuse(Refusal::BadParameter);
    // The register: a fixed one, the number of a programmed rate, or a rate.
    const QString reg = item.reg.trimmed().toUpper();
    static const QStringList fixed{QStringLiteral("FF"), QStringLiteral("II"), QStringLiteral("NN"),
                                   QStringLiteral("SF"), QStringLiteral("SI"), QStringLiteral("SN")};
    QString known;
    if (fixed.contains(reg)) {
        known = reg;
    } else {
        bool number = false;
        const int index = reg.toInt(&number);
        // Up to two digits are a position among the rates, so "2" and "02" both mean the second.
        // Four digits are a rate itself: "1200" finds the register programmed with 12.00 percent,
        // and if several share it the last one is taken.
        if (number && reg.size() <= 2 && index >= 1 && index <= int(state_.rates.size()))
            known = state_.rates[size_t(index - 1)].reg;
        else if (number && reg.size() == 4)
            for (const Rate& r : state_.rates)
                if (r.rate == reg)
                    known = r.reg;
    }
    if (known.isEmpty())
        return refuse(Refusal::BadRegister);
    item.reg = known;
    // Thousandths times thousandths give millionths, and dividing by 10000 leaves cents: 1500
    // times 5899 is 8848500, which gives 884, so 1,5 at 5,899 costs 8,84.
    item.total = item.quantity * item.unitPrice / 10000;  // truncated to cents
    if (item.discount > item.total)
        return refuse(Refusal::BadParameter);
    // The number is the position in the list plus one. cancelItem(), discountItem() and the replay
    // of changes all find an item by it, so items may not be removed or reordered.
    item.number = int(state_.doc.items.size()) + 1;
    state_.doc.items.push_back(item);
    changedItems_.push_back(item.number);
    // The grand total and the day's gross take the full amount, with discounts and cancellations
    // counted beside them and not subtracted. The tax registers wait for endClosing(), when the
    // coupon's adjustment is known.
    state_.gt += item.total;
    state_.dayGross += item.total;
    state_.dayDiscounts += item.discount;
    return done();
}

Outcome Engine::cancelItem(int number)
{
    if (state_.doc.kind != QLatin1String("coupon"))
        return refuse(Refusal::NoDocument);
    if (state_.doc.closing)
        return refuse(Refusal::NotClosing);
    if (number < 1 || number > int(state_.doc.items.size()))
        return refuse(Refusal::BadItem);
    Item& item = state_.doc.items[size_t(number - 1)];
    if (item.cancelled)
        return refuse(Refusal::ItemCancelled);
    item.cancelled = true;
    changedItems_.push_back(number);
    // Gross, discount and grand total stay as the sale left them; the cancellation is recorded by
    // raising its own counter by the item's net amount.
    state_.dayCancellations += item.net();
    return done();
}

Outcome Engine::discountItem(int number, qint64 cents)
{
    if (state_.doc.kind != QLatin1String("coupon"))
        return refuse(Refusal::NoDocument);
    if (state_.doc.closing)
        return refuse(Refusal::NotClosing);
    // Number 0 means the item sold last. With an empty list it stays 0 and is refused by the next
    // check.
    if (number == 0)
        number = int(state_.doc.items.size());
    if (number < 1 || number > int(state_.doc.items.size()))
        return refuse(Refusal::BadItem);
    Item& item = state_.doc.items[size_t(number - 1)];
    if (item.cancelled)
        return refuse(Refusal::ItemCancelled);
    // Discounts on one item add up, and their sum may reach the item's total but not pass it: 300
    // already given on 1000 leaves at most 700.
    if (cents <= 0 || item.discount + cents > item.total)
        return refuse(Refusal::BadParameter);
    item.discount += cents;
    changedItems_.push_back(number);
    state_.dayDiscounts += cents;
    return done();
}

Outcome Engine::cancelCoupon()
{
    if (state_.doc.kind == QLatin1String("coupon")) {
        // Sales write no paper while the coupon is open, so its whole text has to be printed here,
        // ahead of the line that cancels it.
        QStringList lines = couponHeader(QStringLiteral("CUPOM FISCAL"));
        lines << couponBlock() << rule() << leftRight(QStringLiteral("CUPOM CANCELADO"), money(state_.doc.total()));
        appendJournal(lines);
        // A discount or surcharge given in its closing counts, and the
        // cancellation takes the coupon's total as the paper shows it.
        if (state_.doc.adjustment < 0)
            state_.dayDiscounts -= state_.doc.adjustment;
        else
            state_.daySurcharges += state_.doc.adjustment;
        // Items cancelled one by one were counted by cancelItem() at the time; this adds the total
        // of the coupon as it stands.
        state_.dayCancellations += state_.doc.total();
        QJsonObject memo{{QStringLiteral("kind"), QStringLiteral("coupon")},
                         {QStringLiteral("coo"), state_.doc.coo},
                         {QStringLiteral("ccf"), state_.doc.ccf},
                         {QStringLiteral("date"), isoMoment(state_.doc.started)},
                         {QStringLiteral("total"), centsToNumber(state_.doc.total())},
                         {QStringLiteral("cancelled"), true}};
        appendMemory(memo);
        // The figures are copied out before the document is cleared below. No payments or
        // registers are kept, since an open coupon had not reached the day's totals, and the mark
        // keeps it from being cancelled again or getting a voucher.
        state_.lastCouponCoo = state_.lastCouponLinkedCoo = state_.doc.coo;
        state_.lastCouponTotal = state_.doc.total();
        state_.lastCouponPayments.clear();
        state_.lastCouponRegisters = {};
        state_.lastCouponCancelled = true;
        state_.doc = Document();
        return done();
    }
    if (!state_.doc.kind.isEmpty())
        return refuse(Refusal::DocumentOpen);
    // The last coupon, when nothing but its own linked vouchers followed it
    // and it was not cancelled.
    if (!lastCouponStands())
        return refuse(Refusal::CancelNotAllowed);
    // Cancelling a closed coupon is a document of its own with a new number. As no document is
    // open, the header prints that number, while the line below names the coupon it cancels.
    countDocument(true);
    state_.dayCancellations += state_.lastCouponTotal;
    // The amounts are those endClosing() put into the day for this coupon, with its share of
    // discount or surcharge, so subtracting them undoes it to the cent.
    for (auto it = state_.lastCouponRegisters.begin(); it != state_.lastCouponRegisters.end(); ++it)
        addToRegister(state_.dayRegisters, it.key(), -numberToCents(it.value()));
    takePayments(state_.lastCouponPayments, state_.lastCouponTotal, -1);
    state_.lastCouponCancelled = true;
    appendJournal(couponHeader(QStringLiteral("CANCELAMENTO")) +
                  leftRight(QStringLiteral("COO DO CUPOM CANCELADO: %1").arg(state_.lastCouponCoo, 6, 10, QLatin1Char('0')),
                            money(state_.lastCouponTotal)));
    appendMemory({{QStringLiteral("kind"), QStringLiteral("cancellation")},
                  {QStringLiteral("coo"), state_.coo},
                  {QStringLiteral("date"), isoMoment(clock())},
                  {QStringLiteral("cancelledCoo"), state_.lastCouponCoo}});
    return done();
}

Outcome Engine::startClosing(qint64 adjustment)
{
    if (state_.doc.kind != QLatin1String("coupon"))
        return refuse(Refusal::NoDocument);
    if (state_.doc.closing)
        return refuse(Refusal::NotClosing);
    // The adjustment is signed, a discount being negative, and something must be left to pay: on
    // items of 1000 cents, -999 is accepted and -1000 refused.
    if (state_.doc.itemsTotal() <= 0 || state_.doc.itemsTotal() + adjustment <= 0)
        return refuse(Refusal::NotAllowed);
    // From here on the coupon takes payments and no items. No operation clears the mark on its
    // own, so the coupon ends by endClosing() or cancelCoupon().
    state_.doc.closing = true;
    state_.doc.adjustment = adjustment;
    return done();
}

Outcome Engine::pay(const QString& form, qint64 amount)
{
    if (state_.doc.kind != QLatin1String("coupon"))
        return refuse(Refusal::NoDocument);
    if (amount <= 0)
        return refuse(Refusal::BadParameter);
    // A payment without a totalising starts it, with no discount.
    if (!state_.doc.closing) {
        if (state_.doc.itemsTotal() <= 0)
            return refuse(Refusal::NotClosing);
        state_.doc.closing = true;
    }
    // The printer keeps a form's first 16 characters and matches a longer
    // name by them.
    const QString name = form.trimmed().left(16);
    auto it = std::find_if(state_.forms.begin(), state_.forms.end(),
                           [&](const Form& f) { return f.name.compare(name, Qt::CaseInsensitive) == 0; });
    if (it == state_.forms.end())
        return refuse(Refusal::FormMissing);
    // The name is taken from the programmed form and not from the caller, so the day's amounts
    // gather under one spelling. The amount may go past the total, and endClosing() prints the
    // rest as change.
    state_.doc.payments.push_back({it->name, amount});
    return done();
}

Outcome Engine::endClosing(const QString& message)
{
    if (state_.doc.kind != QLatin1String("coupon"))
        return refuse(Refusal::NoDocument);
    if (!state_.doc.closing)
        return refuse(Refusal::NotClosing);
    const qint64 total = state_.doc.total();
    const qint64 paid = state_.doc.paid();
    // Payments may come in several parts; what counts is their sum. A refusal leaves the coupon in
    // its closing, and a further payment can complete it.
    if (paid < total)
        return refuse(Refusal::Underpaid);

    QStringList lines = couponHeader(QStringLiteral("CUPOM FISCAL"));
    lines << couponBlock() << rule();
    if (state_.doc.adjustment < 0)
        lines << leftRight(QStringLiteral("DESCONTO"), money(state_.doc.adjustment));
    else if (state_.doc.adjustment > 0)
        lines << leftRight(QStringLiteral("ACRESCIMO"), money(state_.doc.adjustment));
    lines << leftRight(QStringLiteral("TOTAL R$"), money(total));
    for (const Payment& p : state_.doc.payments)
        lines << leftRight(p.form, money(p.amount));
    if (paid > total)
        lines << leftRight(QStringLiteral("TROCO R$"), money(paid - total));
    lines << rule();
    // The message: lines of 48 characters, as the program sends them.
    for (int i = 0; i < message.size(); i += kWidth)
        lines << wrap(message.mid(i, kWidth));
    lines << rule() << wrap(state_.brand + QLatin1Char(' ') + state_.modelCode + QStringLiteral(" FAB:") + state_.serial);
    appendJournal(lines);

    // The registers take what stands of the items, with the coupon's
    // discount or surcharge shared among them by their amounts (the last
    // register takes what the shares leave).
    QJsonArray items;
    QMap<QString, qint64> byRegister;
    for (const Item& i : state_.doc.items) {
        // A cancelled item is recorded in the document memory with its mark, but adds nothing to a
        // register.
        items.append(itemJson(i));
        if (!i.cancelled)
            byRegister[i.reg] += i.net();
    }
    const qint64 itemsTotal = state_.doc.itemsTotal();
    qint64 adjustmentLeft = state_.doc.adjustment;
    QJsonObject couponRegisters;
    // With -100 cents over registers of 333, 333 and 334, the first two get -33 each and the last
    // takes the remaining -34. Giving each its own rounded share could miss the adjustment by some
    // cents. The map is sorted, so the last one is the highest register name.
    for (auto it = byRegister.begin(); it != byRegister.end(); ++it) {
        const qint64 share = std::next(it) == byRegister.end() || itemsTotal == 0
                                 ? adjustmentLeft
                                 : state_.doc.adjustment * it.value() / itemsTotal;
        adjustmentLeft -= share;
        // The same amounts go into two places: the day's registers, and a copy kept for this
        // coupon so that cancelCoupon() can take exactly these back.
        addToRegister(couponRegisters, it.key(), it.value() + share);
        addToRegister(state_.dayRegisters, it.key(), it.value() + share);
    }
    appendMemory({{QStringLiteral("kind"), QStringLiteral("coupon")},
                  {QStringLiteral("coo"), state_.doc.coo},
                  {QStringLiteral("ccf"), state_.doc.ccf},
                  {QStringLiteral("date"), isoMoment(state_.doc.started)},
                  {QStringLiteral("items"), items},
                  {QStringLiteral("adjustment"), centsToNumber(state_.doc.adjustment)},
                  {QStringLiteral("total"), centsToNumber(total)},
                  {QStringLiteral("payments"), paymentsJson(state_.doc.payments)},
                  {QStringLiteral("customerDocument"), state_.doc.customerDocument},
                  {QStringLiteral("cancelled"), false}});

    // The adjustment is negative here, so subtracting it raises the day's discounts: -100 adds
    // 100.
    if (state_.doc.adjustment < 0)
        state_.dayDiscounts -= state_.doc.adjustment;
    else
        state_.daySurcharges += state_.doc.adjustment;
    takePayments(state_.doc.payments, total, 1);
    // Both numbers start out equal; a linked voucher moves the second one. Everything kept for a
    // later cancellation or voucher must be copied before the document is cleared.
    state_.lastCouponCoo = state_.lastCouponLinkedCoo = state_.doc.coo;
    state_.lastCouponPayments = state_.doc.payments;
    state_.lastCouponTotal = total;
    state_.lastCouponRegisters = couponRegisters;
    state_.lastCouponCancelled = false;
    state_.doc = Document();
    return done();
}

// ------------------------------------------------------------------ readings

void Engine::takePayments(const std::vector<Payment>& payments, qint64 total, int sign)
{
    // With sign 1 the payments enter the day, with -1 a cancelled coupon's leave it, so both
    // directions use one calculation. Paying 5000 for a total of 4300 puts 5000 under the form and
    // 700 under the change.
    qint64 paid = 0;
    for (const Payment& p : payments) {
        addToRegister(state_.dayForms, p.form, sign * p.amount);
        paid += p.amount;
    }
    state_.dayChange += sign * std::max<qint64>(paid - total, 0);
}

QStringList Engine::formLines() const
{
    QStringList lines{center(QStringLiteral("MEIOS DE PAGAMENTO"))};
    // The lines follow the programmed order, and a form without payments today is printed with
    // zero.
    for (const Form& f : state_.forms)
        lines << leftRight(f.name, money(numberToCents(state_.dayForms.value(f.name))));
    lines << leftRight(QStringLiteral("TROCO"), money(state_.dayChange));
    return lines;
}

Outcome Engine::xReading()
{
    if (!state_.doc.kind.isEmpty())
        return refuse(Refusal::DocumentOpen);
    if (faults_.paperOut)
        return refuse(Refusal::PaperOut);
    // The reading opens the day as a sale would, unless a Z is pending or today is closed. In
    // those two cases it is still printed and leaves the day alone.
    if (!zPending() && !(state_.lastZDate.isValid() && state_.lastZDate == clock().date()))
        openDayIfNeeded();
    countDocument(false);
    QStringList lines = couponHeader(QStringLiteral("LEITURA X"));
    lines << leftRight(QStringLiteral("VENDA BRUTA DIÁRIA"), money(state_.dayGross))
          << leftRight(QStringLiteral("GT"), money(state_.gt)) << formLines() << rule();
    appendJournal(lines);
    return done();
}

Outcome Engine::openDay()
{
    // Stricter than a plain reading: with a Z pending or the day closed nothing is printed. The
    // reading that follows is what sets the day's date.
    if (Outcome o = fiscalDocumentCheck(); !o.ok())
        return o;
    return xReading();
}

Outcome Engine::zReduction()
{
    if (!state_.doc.kind.isEmpty())
        return refuse(Refusal::DocumentOpen);
    if (faults_.paperOut)
        return refuse(Refusal::PaperOut);
    if (faults_.memoryFull)
        return refuse(Refusal::MemoryFull);
    const QDate today = clock().date();
    // A day can be closed once. A pending Z passes this check, since it belongs to an earlier day
    // or to the injected fault.
    if (state_.lastZDate.isValid() && state_.lastZDate == today && !zPending())
        return refuse(Refusal::DayClosed);
    // The reduction is counted first, because its record below copies the new coo and crz.
    countDocument(false);
    ++state_.crz;
    Reduction z;
    z.crz = state_.crz;
    z.coo = state_.coo;
    z.cro = state_.cro;
    // An injected pending Z stands for the day before.
    z.date = state_.dayDate.isValid() ? state_.dayDate : faults_.zPending ? today.addDays(-1) : today;
    z.made = clock();
    // The grand total is recorded and carries on; the day's amounts beside it start again from
    // zero further down.
    z.gt = state_.gt;
    z.gross = state_.dayGross;
    z.discounts = state_.dayDiscounts;
    z.cancellations = state_.dayCancellations;
    z.surcharges = state_.daySurcharges;
    z.registers = state_.dayRegisters;
    state_.reductions.push_back(z);
    QStringList lines = couponHeader(QStringLiteral("REDUÇÃO Z"));
    lines << leftRight(QStringLiteral("MOVIMENTO DO DIA"), z.date.toString(QStringLiteral("dd/MM/yyyy")))
          << leftRight(QStringLiteral("CRZ"), QString::number(z.crz))
          << leftRight(QStringLiteral("VENDA BRUTA DIÁRIA"), money(state_.dayGross))
          << leftRight(QStringLiteral("CANCELAMENTOS"), money(state_.dayCancellations))
          << leftRight(QStringLiteral("DESCONTOS"), money(state_.dayDiscounts))
          << leftRight(QStringLiteral("ACRÉSCIMOS"), money(state_.daySurcharges));
    for (auto it = state_.dayRegisters.begin(); it != state_.dayRegisters.end(); ++it)
        lines << leftRight(QStringLiteral("TOTALIZADOR ") + it.key(), money(numberToCents(it.value())));
    lines << leftRight(QStringLiteral("GT"), money(state_.gt)) << formLines() << rule();
    appendJournal(lines);
    appendMemory({{QStringLiteral("kind"), QStringLiteral("z")},
                  {QStringLiteral("coo"), state_.coo},
                  {QStringLiteral("crz"), z.crz},
                  {QStringLiteral("date"), isoDate(z.date)},
                  {QStringLiteral("gt"), centsToNumber(z.gt)},
                  {QStringLiteral("gross"), centsToNumber(z.gross)}});
    // A pending Z closes the earlier day and leaves today free; a Z made on
    // its own day closes today.
    const bool earlierDay = z.date < today;
    // Closing the 10th on the 11th stores the 10th, so fiscalDocumentCheck() still lets the 11th
    // sell. Storing the 11th would lock the printer for the rest of that day.
    state_.lastZDate = earlierDay ? z.date : today;
    state_.dayDate = QDate();
    // The day is emptied only now, when the paper and the record have taken their copies. With
    // dayDate invalid, the next sale opens a new day.
    state_.dayGross = state_.dayDiscounts = state_.daySurcharges = state_.dayCancellations = 0;
    state_.dayRegisters = state_.dayForms = {};
    state_.dayChange = 0;
    // The injected Z counts as made. Left set, zPending() would stay true and refuse every coupon
    // after this.
    if (faults_.zPending) {
        faults_.zPending = false;
        writeFaults();
    }
    return done();
}

Outcome Engine::memoryReading(const QString& what)
{
    if (!state_.doc.kind.isEmpty())
        return refuse(Refusal::DocumentOpen);
    if (faults_.paperOut)
        return refuse(Refusal::PaperOut);
    countDocument(false);
    QStringList lines = couponHeader(QStringLiteral("LEITURA DA MEMÓRIA FISCAL"));
    lines << wrap(what);
    // One line for each reduction in the state, with its date, number and gross amount; the
    // caller's text stands above them.
    for (const Reduction& z : state_.reductions)
        lines << leftRight(QStringLiteral("%1 CRZ %2").arg(z.date.toString(QStringLiteral("dd/MM/yyyy"))).arg(z.crz),
                           money(z.gross));
    lines << rule();
    appendJournal(lines);
    return done();
}

// ------------------------------------------------------------------ table accounts

Outcome Engine::tableItem(const QString& table, const Item& item, bool cancel)
{
    if (table.trimmed().isEmpty() || item.quantity <= 0 || item.unitPrice < 0)
        return refuse(Refusal::BadParameter);
    if (!cancel && !item.reg.isEmpty()) {
        // The register must be one the printer knows.
        static const QStringList fixed{QStringLiteral("FF"), QStringLiteral("II"), QStringLiteral("NN"),
                                       QStringLiteral("SF")};
        bool number = false;
        const int index = item.reg.toInt(&number);
        if (!fixed.contains(item.reg) && !(number && index >= 1 && index <= int(state_.rates.size())))
            return refuse(Refusal::BadRegister);
    }
    const QString key = table.trimmed();
    QJsonArray items = state_.tables[key].toArray();
    // Tables are not part of the core, so a change line would leave them out. This forces the full
    // save even while a coupon is open.
    wholeState_ = true;
    if (cancel) {
        for (qsizetype i = 0; i < items.size(); ++i) {
            const Item it = itemFrom(items[i].toObject());
            // An entry is found by code, quantity and unit price together, and one match is
            // removed: of two equal entries, one stays. Removing the last one also removes the
            // table, so an empty account does not linger.
            if (it.code == item.code && it.quantity == item.quantity && it.unitPrice == item.unitPrice) {
                items.removeAt(i);
                if (items.isEmpty())
                    state_.tables.remove(key);
                else
                    state_.tables[key] = items;
                return done();
            }
        }
        return refuse(Refusal::BadItem);
    }
    Item it = item;
    // This total serves the printed conference; sellItem() works out its own when the table
    // becomes a coupon.
    it.total = qRound64(double(item.quantity) * double(item.unitPrice) / 10000.0);
    items.append(itemJson(it));
    state_.tables[key] = items;
    return done();
}

Outcome Engine::tableConference(const QString& table, qint64 discount)
{
    if (!state_.doc.kind.isEmpty())
        return refuse(Refusal::DocumentOpen);
    const QJsonArray items = state_.tables[table.trimmed()].toArray();
    if (items.isEmpty())
        return refuse(Refusal::NoDocument);
    // The conference is a paper for the customer: it uses a document number, but the account stays
    // as it is and can be printed again.
    countDocument(false);
    QStringList lines = couponHeader(QStringLiteral("CONFERÊNCIA DE MESA"));
    lines << wrap(QStringLiteral("MESA ") + table.trimmed());
    qint64 total = 0;
    for (const QJsonValue& v : items) {
        const Item it = itemFrom(v.toObject());
        lines << leftRight(it.description, money(it.net()));
        total += it.net();
    }
    if (discount > 0)
        lines << leftRight(QStringLiteral("DESCONTO"), money(discount));
    lines << leftRight(QStringLiteral("TOTAL R$"), money(total - discount)) << rule();
    appendJournal(lines);
    return done();
}

Outcome Engine::openTableCoupon(const QString& table)
{
    const QString key = table.trimmed();
    const QJsonArray items = state_.tables[key].toArray();
    if (items.isEmpty())
        return refuse(Refusal::NoDocument);
    if (Outcome o = openCoupon({}, {}, {}); !o.ok())
        return o;
    for (const QJsonValue& v : items) {
        Item it = itemFrom(v.toObject());
        // sellItem() gives the number by position in the coupon. The discount is taken off and
        // given afterwards to item 0, the one just sold, so both go through the checks of an
        // ordinary sale.
        it.number = 0;
        const qint64 discount = it.discount;
        it.discount = 0;
        if (Outcome o = sellItem(it); !o.ok())
            return o;
        if (discount > 0)
            if (Outcome o = discountItem(0, discount); !o.ok())
                return o;
    }
    // The account is removed after its last item is sold, so a refusal on the way leaves the table
    // in place.
    state_.tables.remove(key);
    wholeState_ = true;
    return done();
}

Outcome Engine::transferTable(const QString& from, const QString& to)
{
    const QJsonArray items = state_.tables[from.trimmed()].toArray();
    if (items.isEmpty() || to.trimmed().isEmpty())
        return refuse(Refusal::BadParameter);
    QJsonArray target = state_.tables[to.trimmed()].toArray();
    // The moved entries go behind those the target table has already, so two accounts can be
    // joined.
    for (const QJsonValue& v : items)
        target.append(v);
    state_.tables[to.trimmed()] = target;
    state_.tables.remove(from.trimmed());
    wholeState_ = true;
    return done();
}

// ------------------------------------------------------------------ non-fiscal documents

Outcome Engine::cashMovement(bool withdrawal, qint64 amount, const QString& form)
{
    if (!state_.doc.kind.isEmpty())
        return refuse(Refusal::DocumentOpen);
    // Cash movements need an open or openable day, as a coupon does: a pending Z or a closed day
    // refuses them, which reports and readings are not subject to.
    if (Outcome o = fiscalDocumentCheck(); !o.ok())
        return o;
    if (amount <= 0)
        return refuse(Refusal::BadParameter);
    openDayIfNeeded();
    countDocument(false);
    QStringList lines = couponHeader(QStringLiteral("COMPROVANTE NÃO FISCAL"));
    lines << leftRight(withdrawal ? QStringLiteral("SANGRIA") : QStringLiteral("SUPRIMENTO"), money(amount));
    if (!form.trimmed().isEmpty())
        lines << wrap(form.trimmed());
    lines << rule();
    appendJournal(lines);
    return done();
}

Outcome Engine::openLinkedVoucher(const QString& form, qint64 amount, int coo)
{
    if (!state_.doc.kind.isEmpty())
        return refuse(Refusal::DocumentOpen);
    if (faults_.paperOut)
        return refuse(Refusal::PaperOut);
    // Only right after the coupon, for a linkable form it was paid with.
    if (!lastCouponStands() || (coo > 0 && coo != state_.lastCouponCoo))
        return refuse(Refusal::NotLinkable);
    bool linkable = false;
    for (const Payment& p : state_.lastCouponPayments)
        if (p.form.compare(form.trimmed(), Qt::CaseInsensitive) == 0)
            for (const Form& f : state_.forms)
                if (f.name == p.form && f.linkable)
                    linkable = true;
    if (!linkable)
        return refuse(Refusal::NotLinkable);
    countDocument(false);
    // Moving this number along lets more vouchers follow and keeps the coupon open to
    // cancellation, as lastCouponStands() compares with it.
    state_.lastCouponLinkedCoo = state_.coo;
    ++state_.cdc;
    state_.doc = Document();
    state_.doc.kind = QStringLiteral("linked");
    state_.doc.coo = state_.coo;
    state_.doc.started = clock();
    state_.doc.form = form.trimmed();
    state_.doc.amount = amount;
    return done();
}

bool Engine::lastCouponStands() const
{
    // Coupon 10 stands while the last document is 10. After its voucher 11 the larger of 10 and 11
    // is again the last document, so it still stands; a reading numbered 12 ends that. The test
    // for zero covers a printer that has closed no coupon.
    return state_.lastCouponCoo != 0 && !state_.lastCouponCancelled &&
           state_.lastDocumentCoo == std::max(state_.lastCouponCoo, state_.lastCouponLinkedCoo);
}

Outcome Engine::reverseLinkedVoucher()
{
    if (!state_.doc.kind.isEmpty())
        return refuse(Refusal::DocumentOpen);
    // At least one voucher must have been issued. The reversal is printed at once and opens no
    // document.
    if (state_.cdc == 0)
        return refuse(Refusal::NotAllowed);
    countDocument(false);
    appendJournal(couponHeader(QStringLiteral("ESTORNO DE COMPROVANTE DE CRÉDITO OU DÉBITO")) << rule());
    return done();
}

Outcome Engine::openReport()
{
    if (!state_.doc.kind.isEmpty())
        return refuse(Refusal::DocumentOpen);
    if (faults_.paperOut)
        return refuse(Refusal::PaperOut);
    // A report does not ask for an open day and is possible with a Z pending. It has its own
    // counter besides the shared coo.
    countDocument(false);
    ++state_.grg;
    state_.doc = Document();
    state_.doc.kind = QStringLiteral("report");
    state_.doc.coo = state_.coo;
    state_.doc.started = clock();
    return done();
}

Outcome Engine::printLine(const QString& text)
{
    if (state_.doc.kind != QLatin1String("linked") && state_.doc.kind != QLatin1String("report"))
        return refuse(Refusal::NoDocument);
    if (faults_.paperOut)
        return refuse(Refusal::PaperOut);
    QString t = text;
    t.remove(QLatin1Char('\r'));
    // The lines wait in the document and reach the paper when it is closed. "a", a line feed, "b"
    // and a line feed split into "a", "b" and an empty piece, which is removed below; an empty
    // text on its own stays as one blank line.
    for (const QString& l : t.split(QLatin1Char('\n')))
        state_.doc.lines << l;
    if (t.endsWith(QLatin1Char('\n')))
        state_.doc.lines.removeLast();
    return done();
}

Outcome Engine::closeNonFiscal(const QString& kind)
{
    // The kind has to match, so the call that ends a voucher cannot end a report, nor either of
    // them a coupon.
    if (state_.doc.kind != kind)
        return refuse(Refusal::NoDocument);
    const bool linked = kind == QLatin1String("linked");
    QStringList lines = couponHeader(linked ? QStringLiteral("COMPROVANTE CRÉDITO OU DÉBITO")
                                            : QStringLiteral("RELATÓRIO GERENCIAL"));
    if (linked)
        lines << leftRight(state_.doc.form, money(state_.doc.amount));
    for (const QString& l : state_.doc.lines)
        lines << wrap(l);
    lines << rule();
    appendJournal(lines);
    // The memory keeps the lines as they were sent, while the paper above has them cut to its
    // width.
    appendMemory({{QStringLiteral("kind"), kind},
                  {QStringLiteral("coo"), state_.doc.coo},
                  {QStringLiteral("date"), isoMoment(state_.doc.started)},
                  {QStringLiteral("lines"), QJsonArray::fromStringList(state_.doc.lines)}});
    state_.doc = Document();
    return done();
}

Outcome Engine::openDrawer()
{
    // The drawer needs neither paper nor a day, so it opens whatever the document. done() still
    // saves and sets the status like any finished command.
    return done();
}

Outcome Engine::authenticate()
{
    if (faults_.paperOut)
        return refuse(Refusal::PaperOut);
    // The stamp repeats the current coo and counts no document, so the last coupon can still be
    // cancelled after it.
    appendJournal(wrap(QStringLiteral("AUTENTICAÇÃO %1 COO:%2")
                           .arg(clock().toString(QStringLiteral("dd/MM/yyyy HH:mm")))
                           .arg(state_.coo, 6, 10, QLatin1Char('0'))));
    return done();
}

bool Engine::programRate(const QString& rate, bool iss)
{
    QString digits = rate.trimmed();
    if (digits.contains(QLatin1Char(','))) {
        const QStringList parts = digits.split(QLatin1Char(','));
        // A text with a comma is brought to four digits: "18,5" becomes "1850" and "5,00" becomes
        // "0500". Without a comma it must have the four digits already, so "18" is refused by the
        // length check.
        digits = parts.value(0).rightJustified(2, QLatin1Char('0')) + parts.value(1).leftJustified(2, QLatin1Char('0'));
    }
    bool number = false;
    digits.toInt(&number);
    if (!number || digits.size() != 4 || state_.rates.size() >= 16)
        return false;
    // The new register is the next position, "06" after five rates. sellItem() finds rates by
    // position, so they can be added at the end but not reordered.
    state_.rates.push_back({QStringLiteral("%1").arg(state_.rates.size() + 1, 2, 10, QLatin1Char('0')), digits, iss});
    save();
    return true;
}

bool Engine::programForm(const QString& name, bool linkable)
{
    // Cut to 16 characters as in pay(), or a longer name could be programmed and then not be
    // found.
    const QString n = name.trimmed().left(16);
    if (n.isEmpty() || state_.forms.size() >= 20)
        return false;
    for (Form& f : state_.forms)
        if (f.name.compare(n, Qt::CaseInsensitive) == 0) {
            // A known name is not added twice; programming it again changes whether it can be
            // linked.
            f.linkable = linkable;
            save();
            return true;
        }
    state_.forms.push_back({n, linkable});
    save();
    return true;
}

QString Engine::formByCode(const QString& code) const
{
    bool number = false;
    const int n = code.trimmed().toInt(&number);
    // A text that is no number is taken as the form's name, so callers can pass either.
    if (!number)
        return code.trimmed();
    if (state_.forms.empty())
        return {};
    if (n < 1)
        return state_.forms.front().name;
    // "02" gives the second form. A position past the end gives an empty name, which matches no
    // form and is refused by pay().
    return n <= int(state_.forms.size()) ? state_.forms[size_t(n - 1)].name : QString();
}

QString Engine::rateByIndex(int n) const
{
    return n >= 1 && n <= int(state_.rates.size()) ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) : QString();
}

bool Engine::removeForm(const QString& name)
{
    const auto before = state_.forms.size();
    // The forms behind the removed one move up, and their codes with them: of three forms,
    // removing the second makes "02" mean the former third.
    std::erase_if(state_.forms, [&](const Form& f) { return f.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0; });
    if (state_.forms.size() == before)
        return false;
    save();
    return true;
}

void Engine::setFirmware(const QString& version)
{
    state_.firmware = version;
    save();
}

void Engine::setApplication(const QString& name)
{
    state_.application = name;
    save();
}

Engine& simulator()
{
    // Made at the first use and shared by the whole process, so the calls of every driver table
    // that uses it act on one printer and one status.
    static Engine engine;
    return engine;
}

} // namespace ecf
