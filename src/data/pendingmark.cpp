// The pending mark: a record kept in two slot files of the workstation
// with the phase its posting reached (see data/posting.h).
#include "data/posting.h"
#include "data/jsontext.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMutex>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace data {

namespace {

// Brings the folder's entries to the disk: a file made in it is found there
// after a power cut only once its folder is synced too (the file's own sync
// covers its bytes, not its name). False only when
// the disk failed the write; a folder that offers no sync (a share) is taken
// as it was before.
bool syncMarkFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool failed = ::fsync(fd) != 0 && errno == EIO;
    ::close(fd);
    return !failed;
}

// A slot's frame: the header, then the record as compact JSON.
//   0  "ZMK3" ("ZMK2": the same frame with the byte-wise checksum of earlier runs)
//   4  sequence number, 8 bytes little-endian
//  12  length of the record, 4 bytes
//  16  flags (kMarkDurable, kMarkCleared)
//  17  the frame it follows, 7 bytes: 0, or for a frame written while the
//      other slot held a durable frame, that frame's sequence number
//  24  checksum of bytes 4-23 and the record, 8 bytes
// The frame is padded with zeros to whole pages, so that rewriting a slot
// seldom changes its size and its flush carries the data alone.
constexpr char kMarkMagic[4] = {'Z', 'M', 'K', '3'};
constexpr char kMarkMagicBytewise[4] = {'Z', 'M', 'K', '2'};
constexpr qsizetype kMarkHeader = 32;
constexpr qsizetype kMarkPage = 4096;
constexpr quint8 kMarkDurable = 1;
constexpr quint8 kMarkCleared = 2;

// A slot file opened once for all a mark's step does with it: read, written
// and flushed through the same descriptor.
class MarkFile {
public:
    MarkFile() = default;
    MarkFile(const MarkFile&) = delete;
    MarkFile& operator=(const MarkFile&) = delete;
    ~MarkFile() { close(); }
    // Opens an existing slot (for writing too when `writable` and allowed);
    // false when there is no file there (a folder in its place is none) or
    // when one is there that cannot be opened (then `present`).
    bool open(const QString& path, bool writable)
    {
        present_ = false;
        const QByteArray name = QFile::encodeName(path);
        fd_ = writable ? ::open(name.constData(), O_RDWR | O_CLOEXEC) : -1;
        writable_ = fd_ >= 0;
        if (fd_ < 0 && (!writable || errno != ENOENT))
            fd_ = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            present_ = errno != ENOENT && errno != ENOTDIR;
            return false;
        }
        struct stat st;
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))
            close();
        return fd_ >= 0;
    }
    // Whether the last open found a file it could not open.
    bool present() const { return present_; }
    bool create(const QString& path)
    {
        close();
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        writable_ = fd_ >= 0;
        return writable_;
    }
    bool writable() const { return writable_; }
    bool isOpen() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }
    QByteArray readAll() const
    {
        struct stat st;
        if (fd_ < 0 || ::fstat(fd_, &st) != 0)
            return {};
        QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
        bytes.truncate(whole(bytes.size(), [&](qsizetype done) {
            return ::pread(fd_, bytes.data() + done, size_t(bytes.size() - done), off_t(done));
        }));
        return bytes;
    }
    bool writeAt0(const QByteArray& bytes) const
    {
        return whole(bytes.size(), [&](qsizetype done) {
            return ::pwrite(fd_, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        }) == bytes.size();
    }
    bool flush() const { return ::fdatasync(fd_) == 0; }
    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        writable_ = false;
    }

private:
    // Bytes moved by `step` (given the count so far) until `size`, an
    // interrupted call retried; the count moved.
    template <class Step>
    static qsizetype whole(qsizetype size, Step step)
    {
        qsizetype done = 0;
        while (done < size) {
            const ssize_t n = step(done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        return done;
    }

    int fd_ = -1;
    bool writable_ = false;
    bool present_ = false;
};

// A slot file as the file system gives it: its identity, size and times.
// Equal stamps taken before and after another's write are taken for the
// same file unchanged.
struct SlotStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{}, changed{};
    static SlotStamp of(const struct stat& st)
    {
        if (!S_ISREG(st.st_mode))
            return {};
        return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    static SlotStamp at(const QByteArray& name)
    {
        struct stat st;
        return ::stat(name.constData(), &st) == 0 ? of(st) : SlotStamp{};
    }
    static SlotStamp of(const MarkFile& f)
    {
        struct stat st;
        return f.isOpen() && ::fstat(f.descriptor(), &st) == 0 ? of(st) : SlotStamp{};
    }
    bool operator==(const SlotStamp& o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size
               && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec
               && changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

struct MarkSlot {
    bool exists = false;
    bool valid = false;
    quint64 sequence = 0;
    bool durable = false;
    bool cleared = false;
    quint64 follows = 0;  // the durable frame of the other slot it came after
    QByteArray record;
    bool unreadable = false;  // there, and it could not be opened
    // A first slot holding neither a frame, nor a torn one, nor the earlier
    // plain form: a file another writer put at the path (a plain marker of
    // the same name), newer than any frame of the twin.
    bool foreign = false;
};

// The checksum of "ZMK2" frames, a byte at a time.
quint64 markChecksumBytewise(const char* header, const char* record, qsizetype length)
{
    quint64 h = 14695981039346656037ull;
    const auto mix = [&h](const char* p, qsizetype n) {
        for (qsizetype i = 0; i < n; ++i) {
            h ^= quint8(p[i]);
            h *= 1099511628211ull;
        }
    };
    mix(header + 4, 20);
    mix(record, length);
    return h;
}

// The checksum of "ZMK3" frames, eight bytes at a time. Each step is a
// bijection of the running value, so a frame differing from the one summed
// in a single word never has its sum.
quint64 mixMarkWords(quint64 h, const char* p, qsizetype n)
{
    constexpr quint64 k = 0x9e3779b97f4a7c15ull;
    for (; n >= 8; p += 8, n -= 8) {
        h = (h ^ qFromLittleEndian<quint64>(p)) * k;
        h ^= h >> 32;
    }
    quint64 tail = 0;
    for (qsizetype i = n - 1; i >= 0; --i)
        tail = (tail << 8) | quint8(p[i]);
    h = (h ^ tail ^ (quint64(n) << 56)) * k;
    return h ^ (h >> 32);
}

quint64 markChecksum(const char* header, const char* record, qsizetype length)
{
    return mixMarkWords(mixMarkWords(14695981039346656037ull, header + 4, 20), record, length);
}

quint64 readLittle(const char* p, int bytes)
{
    quint64 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(p[i]);
    return v;
}

void putLittle(char* p, quint64 v, int bytes)
{
    for (int i = 0; i < bytes; ++i, v >>= 8)
        p[i] = char(v & 0xff);
}

// A slot as the disk holds it. The first slot may hold a mark in the plain
// form of earlier runs (the record alone): read as a durable frame 0.
MarkSlot loadMarkSlot(const MarkFile& f, bool first)
{
    MarkSlot slot;
    slot.exists = true;
    const QByteArray bytes = f.readAll();
    if (bytes.size() >= kMarkHeader) {
        const char* h = bytes.constData();
        const bool words = std::memcmp(h, kMarkMagic, 4) == 0;
        if (words || std::memcmp(h, kMarkMagicBytewise, 4) == 0) {
            const quint64 length = readLittle(h + 12, 4);
            if (length > quint64(bytes.size() - kMarkHeader))
                return slot;
            const quint64 sum = words ? markChecksum(h, h + kMarkHeader, qsizetype(length))
                                      : markChecksumBytewise(h, h + kMarkHeader, qsizetype(length));
            if (readLittle(h + 24, 8) != sum)
                return slot;
            slot.valid = true;
            slot.sequence = readLittle(h + 4, 8);
            slot.durable = (quint8(h[16]) & kMarkDurable) != 0;
            slot.cleared = (quint8(h[16]) & kMarkCleared) != 0;
            slot.follows = readLittle(h + 17, 7);
            slot.record = bytes.mid(kMarkHeader, qsizetype(length));
            return slot;
        }
    }
    if (first && bytes.startsWith('{') && !QJsonDocument::fromJson(bytes).object().isEmpty()) {
        slot.valid = true;
        slot.durable = true;
        slot.record = bytes;
        return slot;
    }
    const auto framed = [&bytes](const char* magic) {
        return std::memcmp(bytes.constData(), magic, size_t(std::min<qsizetype>(4, bytes.size()))) == 0;
    };
    // An empty first slot beside a twin is another writer's too: the mark
    // makes its first slot only once the twin is gone. A torn record of the
    // earlier plain form (it begins as JSON) is a torn slot of the mark's.
    slot.foreign = first && !bytes.startsWith('{') && (bytes.isEmpty() || (!framed(kMarkMagic) && !framed(kMarkMagicBytewise)));
    return slot;
}

// A slot opened and read; a file there that cannot be opened is a slot
// that exists and holds no readable frame (taken as a mark, never as none).
MarkSlot openMarkSlot(MarkFile& f, const QString& path, bool writable, bool first)
{
    if (f.open(path, writable))
        return loadMarkSlot(f, first);
    MarkSlot slot;
    slot.exists = slot.unreadable = f.present();
    return slot;
}

QString markTwinPath(const QString& path) { return path + u".b"_s; }

// Whether the slots may be read at all: the twin counts only while the
// first slot is there and is the mark's (not a file another writer put at
// its path). A slot that could not be opened may hold the newest frame:
// neither is taken then.
bool markReadable(const MarkSlot (&frames)[2])
{
    return frames[0].exists && !frames[0].unreadable && !frames[1].unreadable && !frames[0].foreign;
}

// Whether a readable frame stands: a frame that follows the other slot's
// durable frame stands only while that frame is there. Once the other slot
// is written over (whole or torn), the frames that followed its durable
// frame are of a record finished before that write began.
bool frameStands(const MarkSlot (&frames)[2], int i)
{
    const MarkSlot& f = frames[i];
    const MarkSlot& other = frames[1 - i];
    return f.valid && (f.durable || f.follows == 0 || (other.valid && other.sequence == f.follows));
}

// The newest standing frame of the two (-1: none).
int newestMarkSlot(const MarkSlot (&frames)[2])
{
    if (!markReadable(frames))
        return -1;
    const bool stands[2] = {frameStands(frames, 0), frameStands(frames, 1)};
    if (stands[0] && stands[1])
        return frames[1].sequence > frames[0].sequence ? 1 : 0;
    return stands[0] ? 0 : stands[1] ? 1 : -1;
}

// Whether the slots hold readable frames and none stands: the mark was
// finished before the write that tore or replaced the other slot began.
bool markFinished(const MarkSlot (&frames)[2])
{
    return markReadable(frames) && newestMarkSlot(frames) < 0 && (frames[0].valid || frames[1].valid);
}

// Both slots of the mark at `path`, each file opened once.
struct MarkSlots {
    MarkFile files[2];
    MarkSlot frames[2];
    MarkSlots(const QString& path, bool writable)
    {
        const QString paths[2] = {path, markTwinPath(path)};
        for (int i = 0; i < 2; ++i)
            frames[i] = openMarkSlot(files[i], paths[i], writable, i == 0);
    }
    int newest() const { return newestMarkSlot(frames); }
};

// One frame, padded to whole pages.
QByteArray markFrame(quint64 sequence, quint8 flags, const QByteArray& record, quint64 follows)
{
    QByteArray frame((kMarkHeader + record.size() + kMarkPage - 1) / kMarkPage * kMarkPage, '\0');
    char* h = frame.data();
    std::memcpy(h, kMarkMagic, 4);
    putLittle(h + 4, sequence, 8);
    putLittle(h + 12, quint64(record.size()), 4);
    h[16] = char(flags);
    putLittle(h + 17, follows, 7);
    std::memcpy(h + kMarkHeader, record.constData(), size_t(record.size()));
    putLittle(h + 24, markChecksum(h, h + kMarkHeader, record.size()), 8);
    return frame;
}

// Writes a frame where it loses nothing that must be kept; a durable one
// reaches the disk with a single flush. A durable frame replaces the newest
// frame when that one is kept and the other slot holds the last durable
// frame (on the disk since its write): a write the machine stops in the
// middle of leaves that durable frame, or the kept frames after it, never an
// earlier one. Else it goes into the slot without the newest frame, that
// newest frame flushed first when it was not. Any other frame never replaces
// the newest durable one. After a clear, the frame before it is of a record
// finished: the next frame goes over that one, and a write stopped in the
// middle leaves the clear. A durable write flushes the clear first, unless
// all that the clear's slot may hold on the disk follows a durable frame of
// the slot written now: torn or whole, that write leaves none of it standing,
// and a write the disk lost leaves the durable frame they followed.
//
// The slots as this process's last write of the mark left them are known
// while both files are as it left them (the same files, of the same size and
// times): a write then writes through the files it kept open and reads
// nothing. Else both slots are opened and read from the disk again. Only the
// workstation's one run writes its marks; a file deleted, replaced,
// rewritten or given other rights by hand since is opened and read again.
struct KnownMark {
    QString path;
    SlotStamp stamps[2];
    MarkSlot frames[2];  // their headers: no record
    MarkFile files[2];   // open for the next write while the stamps hold
    // Whether all that the slot may hold on the disk (what its last flush
    // left, and each frame written since) follows a durable frame of the
    // other slot, or is nothing.
    bool following[2] = {false, false};
};

bool writeMark(const QString& path, const QByteArray& record, bool durable, bool cleared)
{
    static QMutex guard;
    static KnownMark known;
    const QMutexLocker lock(&guard);
    const QString paths[2] = {path, markTwinPath(path)};
    MarkFile (&files)[2] = known.files;
    MarkSlot frames[2];
    SlotStamp stamps[2] = {SlotStamp::at(QFile::encodeName(paths[0])), SlotStamp::at(QFile::encodeName(paths[1]))};
    bool following[2] = {false, false};
    if (known.path == path && stamps[0] == known.stamps[0] && stamps[1] == known.stamps[1]) {
        frames[0] = known.frames[0];
        frames[1] = known.frames[1];
        following[0] = known.following[0];
        following[1] = known.following[1];
    } else {
        // What the disk holds under the page cache is not known.
        for (int i = 0; i < 2; ++i) {
            files[i].close();
            frames[i] = openMarkSlot(files[i], paths[i], true, i == 0);
        }
    }
    known.path.clear();
    // Nothing of the mark is there to clear (another writer's file at the
    // path is left as it stands).
    if (cleared && (!frames[0].exists || frames[0].foreign))
        return true;
    // Nothing is written beside a slot that could not be opened: it may
    // hold the newest frame.
    if (frames[0].unreadable || frames[1].unreadable)
        return false;
    quint64 sequence = 1;
    for (const MarkSlot& s : frames)
        if (s.valid)
            sequence = std::max(sequence, s.sequence + 1);
    // A twin without its first slot is no mark (the first was deleted by
    // hand), nor is one beside another writer's file at the path: it goes
    // before a new first slot is written, so that a first slot the disk did
    // not keep whole never brings the twin's frame back.
    if ((!frames[0].exists || frames[0].foreign) && frames[1].exists) {
        files[1].close();
        if (::unlink(QFile::encodeName(paths[1]).constData()) != 0 && errno != ENOENT)
            return false;
        frames[1] = {};
    }
    const auto opened = [&](int i) -> MarkFile& {
        if (!files[i].isOpen() && frames[i].exists)
            files[i].open(paths[i], true);
        return files[i];
    };
    const int newest = newestMarkSlot(frames);

    int target = 0;
    if (newest >= 0) {
        const int other = 1 - newest;
        // A frame that clears the mark ends the frames before it: the other
        // slot's durable frame is then a finished record, never one to fall
        // back to, and a write goes over it, not over the clear.
        const bool otherDurable = frames[other].valid && frames[other].durable && !frames[newest].cleared;
        target = other;
        if (durable) {
            if (!frames[newest].durable) {
                const bool leftStanding = !(following[newest] && frames[newest].follows != 0 && frames[other].valid
                                            && frames[other].durable && frames[newest].follows == frames[other].sequence);
                if (otherDurable)
                    target = newest;
                else if (leftStanding && !opened(newest).flush())
                    return false;
                else if (leftStanding)
                    following[newest] = frames[newest].follows != 0;
            }
        } else if (!frames[newest].durable && otherDurable) {
            target = newest;
        }
    }
    // A slot made now, and the twin the first time: their names reach the
    // disk once, so that later flushes of their contents are all a mark needs.
    const bool created = !frames[0].exists || !frames[1].exists;
    if (created) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!frames[1].exists && !files[1].create(paths[1]))
            return false;
        if (!frames[1].exists)
            following[1] = true;
    }
    MarkFile& file = opened(target);
    if (!file.writable() && !file.create(paths[target]))
        return false;
    // A kept frame written beside a durable one follows it.
    const MarkSlot& beside = frames[1 - target];
    const quint64 follows = !durable && beside.valid && beside.durable ? beside.sequence : 0;
    const quint8 flags = quint8((durable ? kMarkDurable : 0) | (cleared ? kMarkCleared : 0));
    if (!file.writeAt0(markFrame(sequence, flags, record, follows)))
        return false;
    if (durable && !file.flush()) {
        // The frame may not be on the disk: it stays, no longer taken for
        // a durable one, so that no later write goes over the durable
        // frame of the other slot while this one may still be lost.
        file.writeAt0(markFrame(sequence, quint8(flags & ~kMarkDurable), record, 0));
        return false;
    }
    following[target] = !durable && follows != 0 && (following[target] || !frames[target].exists);
    if (created && !syncMarkFolder(QFileInfo(path).absolutePath()))
        return false;
    // What the slots hold now, for the next write.
    frames[target] = {true, true, sequence, durable, cleared, follows, {}};
    for (int i = 0; i < 2; ++i) {
        frames[i].record.clear();
        if (files[i].isOpen())
            stamps[i] = SlotStamp::of(files[i]);
        known.frames[i] = frames[i];
        known.stamps[i] = stamps[i];
        known.following[i] = following[i];
    }
    known.path = path;
    return true;
}

// The record as compact JSON. A record kept phase after phase is mostly
// the same one again: its text is made once, for the last record made, and
// found again by comparing the records (a shared copy in a moment, a whole
// one far sooner than it is written out again).
QByteArray recordText(const QJsonObject& record)
{
    static QMutex guard;
    static QJsonObject lastRecord;
    static QByteArray lastText;
    const QMutexLocker lock(&guard);
    if (lastText.isEmpty() || record != lastRecord) {
        lastText = compactJson(record);
        lastRecord = record;
    }
    return lastText;
}

bool plainWord(const QString& phase)
{
    return std::all_of(phase.begin(), phase.end(), [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 0x80; });
}

// The phase (a word of the code) added to the record's text.
QByteArray withPhase(const QByteArray& text, const QString& phase)
{
    QByteArray bytes;
    bytes.reserve(text.size() + phase.size() + 12);
    bytes.append(text.constData(), text.size() - 1);
    bytes.append(text == "{}" ? "\"fase\":\"" : ",\"fase\":\"").append(phase.toLatin1()).append("\"}");
    return bytes;
}

// The record with its phase as the mark keeps it, in one serialisation: the
// phase added to the record's text, not to a copy of it.
QByteArray markRecord(const QJsonObject& record, const QString& phase)
{
    if (!plainWord(phase) || record.contains(u"fase"_s)) {
        QJsonObject o = record;
        o[u"fase"_s] = phase;
        return compactJson(o);
    }
    return withPhase(recordText(record), phase);
}

} // namespace

bool PendingMark::write(const QJsonObject& record, const QString& phase, Durability durability) const
{
    return writeMark(path_, markRecord(record, phase), durability == Durability::Durable, false);
}

bool PendingMark::write(const QByteArray& recordText, const QString& phase, Durability durability) const
{
    // A text that may hold a key of the phase's name, or a phase that is no
    // plain word, is kept as its values are.
    if (!plainWord(phase) || !recordText.startsWith('{') || !recordText.endsWith('}') || recordText.contains("\"fase\""))
        return write(QJsonDocument::fromJson(recordText).object(), phase, durability);
    return writeMark(path_, withPhase(recordText, phase), durability == Durability::Durable, false);
}

bool PendingMark::read(QJsonObject& record, QString& phase) const
{
    const MarkSlots both(path_, false);
    const int newest = both.newest();
    if (newest < 0 || both.frames[newest].cleared)
        return false;
    record = QJsonDocument::fromJson(both.frames[newest].record).object();
    if (record.isEmpty())
        return false;
    phase = record.take(u"fase"_s).toString();
    return true;
}

bool PendingMark::held() const
{
    const MarkSlots both(path_, false);
    const int newest = both.newest();
    return both.frames[0].exists && (newest < 0 ? !markFinished(both.frames) : !both.frames[newest].cleared);
}

void PendingMark::remove() const { writeMark(path_, QByteArray(), false, true); }
} // namespace data
