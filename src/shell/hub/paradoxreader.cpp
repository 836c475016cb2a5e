#include "shell/hub/paradoxreader.h"
#include "platform/os/paradoxapi.h"
#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>


namespace shell {

namespace {

// Paradox counts days and milliseconds from 1 January of the year 1.
constexpr qint64 kJulianDayOfDayZero = 1721425;
constexpr double kMsPerDay = 86400000.0;

QDate paradoxDate(long days) { return QDate::fromJulianDay(days + kJulianDayOfDayZero); }

QTime paradoxTime(long ms) { return QTime::fromMSecsSinceStartOfDay(int(ms)); }

// Invalid when the count lies past any date (a damaged field).
QDateTime paradoxTimestamp(double ms)
{
    const double days = std::floor(ms / kMsPerDay);
    if (!(std::fabs(days) < 1e12))
        return {};
    return QDateTime(QDate::fromJulianDay(qint64(days) + kJulianDayOfDayZero),
                     QTime::fromMSecsSinceStartOfDay(int(std::llround(ms - days * kMsPerDay))));
}

// pxlib follows the chain of data blocks that the header starts until it
// has met as many records as the header counts, without looking for the
// file's end, the chain's end or a block met twice: a file cut short, a chain
// that loops or a count the blocks do not hold keeps it reading for ever.
// The chain is walked here first, each block once and whole within the
// file, and its records counted. An encrypted table's block heads are read
// only through pxlib's decryption: it is refused (the program never wrote
// one).
bool blockChainIsSound(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return true; // pxlib says why it cannot open it
    const QByteArray head = f.read(0x60);
    if (head.size() < 0x29)
        return false;
    // The key lies at 0x25 or, when that holds FF00FF00, at 0x5C.
    const int key = head.mid(0x25, 4) == QByteArray::fromHex("00ff00ff") ? 0x5C : 0x25;
    if (head.size() < key + 4 || head.mid(key, 4) != QByteArray(4, '\0'))
        return false;
    const auto word = [](const QByteArray& bytes, int at) {
        return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8);
    };
    const qint64 recordSize = word(head, 0x00);
    const qint64 headerSize = word(head, 0x02);
    const qint64 records = qint64(quint8(head[0x06])) | qint64(quint8(head[0x07])) << 8
                           | qint64(quint8(head[0x08])) << 16 | qint64(quint8(head[0x09])) << 24;
    const qint64 blockSize = qint64(quint8(head[0x05])) * 1024;
    quint16 block = word(head, 0x0E);
    if (headerSize > f.size() || (block != 0 && blockSize == 0))
        return false;
    // Versions 3 (Paradox 3.0) to 12 (7.0): pxlib takes a later one for
    // none it knows and then reads the blocks from wherever its header
    // reading left it.
    if (quint8(head[0x39]) < 3 || quint8(head[0x39]) > 12)
        return false;
    // The key at 0x5C lies in the data header, which pxlib reads for a table
    // of version 5 on alone: for any other it takes whatever its memory
    // held as the key and decrypts the blocks with it.
    const quint8 type = quint8(head[0x04]);
    if (key == 0x5C && (quint8(head[0x39]) < 5 || !(type == 0 || type == 2 || type == 3 || type == 5)))
        return false;
    // A table has at most 255 fields. pxlib reads their list from the
    // header: the kinds and lengths (after a data header from version 5 on),
    // a pointer for the table name and one per field, the table's name and
    // the fields' names, each ended by a zero. A list that runs past the
    // header has it read the blocks, and past the file's end, as names.
    const qint64 fields = word(head, 0x21);
    if (fields > 255)
        return false;
    const quint8 version = quint8(head[0x39]);
    if (!f.seek(0))
        return false;
    const QByteArray header = f.read(headerSize);
    qint64 name = (version >= 5 ? 0x78 : 0x58) + 6 * fields + 4 + (version == 12 ? 261 : 79);
    for (qint64 i = 0; i < fields; ++i) {
        const qint64 end = name < header.size() ? header.indexOf('\0', name) : -1;
        if (end < 0)
            return false;
        name = end + 1;
    }
    std::vector<bool> seen(0x10000, false);
    qint64 found = 0;
    while (block != 0) {
        if (seen[block])
            return false;
        seen[block] = true;
        const qint64 at = headerSize + qint64(block - 1) * blockSize;
        if (at + blockSize > f.size() || !f.seek(at))
            return false;
        const QByteArray blockHead = f.read(6);
        if (blockHead.size() < 6)
            return false;
        block = word(blockHead, 0);
        // The offset of the block's last record; below 0 when it holds none.
        const qint16 last = qint16(word(blockHead, 4));
        if (last >= 0 && recordSize > 0)
            found += last / recordSize + 1;
    }
    // Blocks that hold more records than the header counts are as damaged
    // as blocks that hold fewer: pxlib, told of the difference, went on
    // reading blocks past the file's end.
    return found == records;
}

// The length a field of a fixed kind has (pxlib copies that many bytes of
// it into a value of that size); 0 for the kinds of any length.
int fixedLength(int type)
{
    switch (type) {
    case pxfLogical:
        return 1;
    case pxfShort:
        return 2;
    case pxfLong:
    case pxfAutoInc:
    case pxfDate:
    case pxfTime:
        return 4;
    case pxfNumber:
    case pxfCurrency:
    case pxfTimestamp:
        return 8;
    default:
        return 0;
    }
}

} // namespace

// One Paradox field as it lies in a raw record.
struct ParadoxReader::SourceField {
    int type = 0;
    int offset = 0;
    int length = 0;
    int decimals = 0;
};

struct ParadoxReader::Data {
    const os::ParadoxApi* px = nullptr;
    pxdoc_t* doc = nullptr;
    bool opened = false; // by pxlib, to be closed
    bool open = false;   // and readable
    QString error;
    QStringDecoder decoder;
    QStringList names;
    std::vector<SourceField> fields;
    std::vector<char> record;

    QString text(const char* bytes, int size) { return decoder.decode(QByteArrayView(bytes, size)); }
    // Frees what pxlib handed out.
    void release(void* memory) const
    {
        if (memory)
            doc->free(doc, memory);
    }
};

ParadoxReader::ParadoxReader(const QString& path) : d_(std::make_unique<Data>())
{
    Data& d = *d_;
    if (!blockChainIsSound(path)) {
        d.error = QStringLiteral("Arquivo Paradox inválido");
        return;
    }
    d.px = os::paradox();
    d.doc = d.px ? d.px->new_doc() : nullptr;
    if (!d.doc) {
        d.error = QStringLiteral("pxlib");
        return;
    }
    d.doc->errorhandler = [](pxdoc_t*, int, const char* message, void* self) {
        auto* data = static_cast<Data*>(self);
        if (data && message && data->error.isEmpty())
            data->error = QString::fromLocal8Bit(message).trimmed();
    };
    d.doc->errorhandler_user_data = &d;
    d.px->set_parameter(d.doc, "warning", "false");
    if (d.px->open_file(d.doc, QFile::encodeName(path).constData()) < 0) {
        if (d.error.isEmpty())
            d.error = QStringLiteral("Arquivo Paradox inválido");
        return;
    }
    d.opened = true;
    const int codePage = d.doc->px_head ? d.doc->px_head->px_doscodepage : 0;
    if (codePage > 0)
        d.decoder = QStringDecoder(QByteArray("CP" + QByteArray::number(codePage)).constData());
    if (!d.decoder.isValid())
        d.decoder = QStringDecoder("windows-1252");

    // Where each field lies in a record.
    int offset = 0;
    for (int i = 0; i < d.px->get_num_fields(d.doc); ++i) {
        const pxfield_t* f = d.px->get_field(d.doc, i);
        if (!f)
            return;
        d.names << d.text(f->px_fname, int(std::strlen(f->px_fname))).trimmed().toLower();
        d.fields.push_back({int(f->px_ftype), offset, f->px_flen, f->px_fdc});
        // A number longer than its kind would be copied past the value it
        // is read into.
        const int fixed = fixedLength(f->px_ftype);
        if (f->px_flen < 0 || (fixed > 0 && f->px_flen != fixed))
            offset = -1;
        if (offset >= 0)
            offset += f->px_flen;
    }
    // The fields lie in a record: a header whose fields reach past it would
    // have them read beyond it, and one whose numbers have lengths of their
    // own is no table the program wrote.
    if (offset < 0 || offset > d.px->get_recordsize(d.doc)) {
        d.error = QStringLiteral("Arquivo Paradox inválido");
        return;
    }
    d.record.resize(size_t(std::max(d.px->get_recordsize(d.doc), 1)));
    d.open = true;
}

ParadoxReader::~ParadoxReader()
{
    if (!d_->doc)
        return;
    if (d_->opened)
        d_->px->close(d_->doc);
    d_->px->delete_doc(d_->doc);
}

bool ParadoxReader::isOpen() const { return d_->open; }

const QString& ParadoxReader::error() const { return d_->error; }

const QStringList& ParadoxReader::fieldNames() const { return d_->names; }

int ParadoxReader::recordCount() const { return d_->open ? d_->px->get_num_records(d_->doc) : 0; }

bool ParadoxReader::readRecord(int r) { return d_->open && d_->px->get_record(d_->doc, r, d_->record.data()) != nullptr; }

bool ParadoxReader::copyValue(int index, ParadoxValueTarget& target)
{
    Data& d = *d_;
    const SourceField& s = d.fields.at(size_t(index));
    pxdoc_t* doc = d.doc;
    char* data = d.record.data() + s.offset;
    // A field of zero bytes is empty, whatever its kind.
    if (std::all_of(data, data + s.length, [](char c) { return c == 0; })) {
        if (target.isText())
            target.setString(s.type == pxfLogical ? QStringLiteral("F") : QString());
        return true;
    }
    switch (s.type) {
    case pxfAlpha: {
        char* value = nullptr;
        const int got = d.px->get_data_alpha(doc, data, s.length, &value);
        if (got > 0)
            target.setString(d.text(value, int(std::strlen(value))));
        else if (got == 0 && target.isText())
            target.setString(QString());
        d.release(value);
        return true;
    }
    case pxfShort: {
        short value = 0;
        if (d.px->get_data_short(doc, data, s.length, &value) > 0)
            target.setInteger(value);
        return true;
    }
    case pxfLong:
    case pxfAutoInc: {
        long value = 0;
        if (d.px->get_data_long(doc, data, s.length, &value) > 0)
            target.setInteger(value);
        return true;
    }
    case pxfNumber:
    case pxfCurrency: {
        double value = 0;
        if (d.px->get_data_double(doc, data, s.length, &value) > 0 && std::isfinite(value))
            target.setFloat(value);
        return true;
    }
    case pxfBCD: {
        char* value = nullptr;
        if (d.px->get_data_bcd(doc, reinterpret_cast<unsigned char*>(data), s.decimals, &value) > 0) {
            bool ok = false;
            const double number = QString::fromLatin1(value).trimmed().toDouble(&ok);
            if (ok && std::isfinite(number))
                target.setFloat(number);
        }
        d.release(value);
        return true;
    }
    case pxfDate: {
        long value = 0;
        if (d.px->get_data_long(doc, data, s.length, &value) > 0)
            target.setDate(paradoxDate(value));
        return true;
    }
    case pxfTime: {
        long value = 0;
        if (d.px->get_data_long(doc, data, s.length, &value) > 0)
            target.setTime(paradoxTime(value));
        return true;
    }
    case pxfTimestamp: {
        double value = 0;
        if (d.px->get_data_double(doc, data, s.length, &value) > 0 && std::isfinite(value)) {
            const QDateTime moment = paradoxTimestamp(value);
            if (moment.isValid())
                target.setDateTime(moment);
        }
        return true;
    }
    case pxfLogical: {
        char value = 0;
        if (d.px->get_data_byte(doc, data, s.length, &value) > 0) {
            if (target.isText())
                target.setString(value ? QStringLiteral("T") : QStringLiteral("F"));
            else
                target.setInteger(value ? 1 : 0);
        } else if (target.isText()) {
            target.setString(QStringLiteral("F"));
        }
        return true;
    }
    case pxfBytes: {
        char* value = nullptr;
        if (d.px->get_data_bytes(doc, data, s.length, &value) > 0)
            target.setBytes(QByteArray(value, s.length));
        d.release(value);
        return true;
    }
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb:
    case pxfBLOb:
    case pxfGraphic:
    case pxfOLE: {
        // The field ends with ten bytes: where the value lies in the ".mb"
        // file, its size and a modification number. A value no longer than
        // the leader before them lies whole in the record.
        const int leader = s.length - 10;
        if (leader < 0)
            return true;
        const auto* tail = reinterpret_cast<const unsigned char*>(data + leader + 4);
        const quint32 size = quint32(tail[0]) | quint32(tail[1]) << 8 | quint32(tail[2]) << 16 | quint32(tail[3]) << 24;
        if (size == 0)
            return true;
        if (size > quint32(leader))
            return false;
        if (s.type == pxfMemoBLOb || s.type == pxfFmtMemoBLOb)
            target.setString(d.text(data, int(size)));
        else
            target.setBytes(QByteArray(data, int(size)));
        return true;
    }
    default:
        return true;
    }
}

} // namespace shell
