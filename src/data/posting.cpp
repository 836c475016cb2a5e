#include "data/posting.h"
#include "data/genericodb.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mysql.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace data {

namespace {
constexpr int kDeadlock = 1213;
constexpr int kLockWaitTimeout = 1205;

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
} // namespace

bool run(TGenericoDb& dm, const QString& auditOperation, const std::function<void(WriteStatements&)>& body,
         const QString& auditSubject)
{
    shell::HubContext& hub = dm.hub();
    db::Connection& connection = hub.ZivaraRede;
    dm.lastWriteError.clear();

    QString error;
    for (int attempt = 0; attempt < 2; ++attempt) {
        WriteTransaction t(connection);
        if (t.active())
            body(t.statements());
        if (t.commit())
            return true;
        error = t.error();
        if (t.joined()) {
            dm.lastWriteError = error;
            return false;
        }
        if (t.errorNumber() != kDeadlock && t.errorNumber() != kLockWaitTimeout)
            break;
    }
    dm.lastWriteError = error;
    hub.auditLog().WriteAuditLog(auditOperation, auditSubject.isEmpty() ? error : auditSubject + u": "_s + error);
    return false;
}

bool post(TGenericoDb& dm, const DocumentKind& kind, const QJsonObject& record, const MarkAt* mark,
          const QString& auditOperation, const std::function<void(WriteStatements&)>& write, const QString& auditSubject)
{
    if (mark) {
        const auto durability = mark->durable ? PendingMark::Durability::Durable : PendingMark::Durability::Kept;
        if (!mark->mark.write(record, mark->phase, durability)) {
            dm.lastWriteError = u"não foi possível guardar "_s + kind.code.toString() + u" em "_s + mark->mark.path();
            dm.hub().auditLog().WriteAuditLog(auditOperation, auditSubject.isEmpty() ? dm.lastWriteError
                                                                                    : auditSubject + u": "_s + dm.lastWriteError);
            return false;
        }
    }
    return run(dm, auditOperation, write, auditSubject);
}

// ============================================================ document kinds

namespace {

using K = MovementKind;

// clang-format off
const DocumentKind kinds[] = {
    // kind  code  tipo  counter  number prefix  header  lines  customer  stock ledger cash  history  converts into
    {K::Venda, u"VN", u"1", u"Venda", u"VN-", u"venda", u"vendadet", true, -1, true, true, u"movihst", u"dethst", u"FR"},
    {K::Compra, u"CP", u"2", u"Compra", u"CP-", u"venda", u"vendadet", false, +1, true, false, u"movihst", u"dethst", u""},
    {K::OS, u"OS", u"0", u"OS", u"OS-", u"os", u"osdet", true, -1, true, true, u"oshst", u"osdethst", u""},
    {K::Orcamento, u"OR", u"3", u"Orcamento", u"OR-", u"os", u"osdet", true, 0, false, false, u"", u"", u"VN,SI,PD,VC,OS,PF,PP"},
    {K::Expedicao, u"EX", u"E", u"Expedicao", u"EX-", u"venda", u"vendadet", false, 0, false, false, u"movihst", u"dethst", u""},
    {K::VendaCancelada, u"CV", u"C", u"VendaCancelada", u"CV-", u"venda", u"vendadet", false, 0, false, false, u"movihst", u"dethst", u""},
    {K::Pedido, u"PD", u"6", u"Pedido", u"PD-", u"venda", u"vendadet", true, 0, true, true, u"movihst", u"dethst", u"FR"},
    {K::PedidoFornecedor, u"PF", u"9", u"PedidoFornecedor", u"PF-", u"venda", u"vendadet", false, 0, true, false, u"movihst", u"dethst", u"CP,EI"},
    {K::PrePedido, u"PP", u"D", u"PrePedido", u"PP-", u"venda", u"vendadet", true, -1, true, true, u"", u"", u"OS,PD,VN"},
    {K::EntradaInterno, u"EI", u"4", u"EntradaInterna", u"EI-", u"venda", u"vendadet", false, -1, false, false, u"movihst", u"dethst", u""},
    {K::SaidaInterno, u"SI", u"5", u"Saidainterna", u"SI-", u"venda", u"vendadet", true, -1, true, false, u"movihst", u"dethst", u""},
    {K::DevolucaoFornecedor, u"DF", u"8", u"DevolucaoFornecedor", u"DF-", u"venda", u"vendadet", false, -1, true, false, u"movihst", u"dethst", u""},
    {K::CompraConsignada, u"CC", u"F", u"CompraConsignada", u"CC-", u"venda", u"vendadet", false, +1, true, false, u"movihst", u"dethst", u""},
    {K::DevolucaoConsignada, u"CD", u"B", u"DevolucaoConsignacao", u"CD-", u"venda", u"vendadet", false, +1, false, false, u"movihst", u"dethst", u"VN,SI"},
    {K::DevolucaoCliente, u"DV", u"7", u"DevolucaoCliente", u"DV-", u"venda", u"vendadet", true, +1, false, true, u"movihst", u"dethst", u""},
    {K::VendaConsignada, u"VC", u"A", u"VendaConsignada", u"VC-", u"venda", u"vendadet", true, -1, true, false, u"", u"", u"PD,VN,EI"},
    {K::Frete, u"FR", u"S", u"Atendimento", u"FR-", u"venda", u"vendadet", false, -1, false, false, u"movihst", u"dethst", u""},
    {K::Transporte, u"TR", u"T", u"Atendimento", u"TR-", u"venda", u"vendadet", false, -1, true, false, u"movihst", u"dethst", u""},
    {K::Consumo, u"US", u"U", u"Consumo", u"US-", u"venda", u"vendadet", false, -1, false, false, u"movihst", u"dethst", u""},
};
// clang-format on

} // namespace

std::span<const DocumentKind> documentKinds() { return kinds; }

const DocumentKind& documentKind(MovementKind kind)
{
    for (const DocumentKind& k : kinds)
        if (k.id == kind)
            return k;
    return kinds[0];
}

const DocumentKind* documentKind(QStringView code)
{
    for (const DocumentKind& k : kinds)
        if (k.code == code)
            return &k;
    return nullptr;
}

const DocumentKind* documentKindOfTipo(QStringView tipo)
{
    for (const DocumentKind& k : kinds)
        if (k.tipo == tipo)
            return &k;
    return nullptr;
}

// ============================================================ pending mark

namespace {

// A slot's frame: the header, then the record as compact JSON.
//   0  "ZMK2"
//   4  sequence number, 8 bytes little-endian
//  12  length of the record, 4 bytes
//  16  flags (kMarkDurable, kMarkCleared), then 7 bytes of zeros
//  24  checksum of bytes 4-23 and the record, 8 bytes
// The frame is padded with zeros to whole pages, so that rewriting a slot
// seldom changes its size and its flush carries the data alone.
constexpr char kMarkMagic[4] = {'Z', 'M', 'K', '2'};
constexpr qsizetype kMarkHeader = 32;
constexpr qsizetype kMarkPage = 4096;
constexpr quint8 kMarkDurable = 1;
constexpr quint8 kMarkCleared = 2;

struct MarkSlot {
    bool exists = false;
    bool valid = false;
    quint64 sequence = 0;
    bool durable = false;
    bool cleared = false;
    QByteArray record;
};

quint64 markChecksum(const char* header, const char* record, qsizetype length)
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
MarkSlot loadMarkSlot(const QString& path, bool first)
{
    MarkSlot slot;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return slot;
    slot.exists = true;
    const QByteArray bytes = f.readAll();
    if (bytes.size() >= kMarkHeader && std::memcmp(bytes.constData(), kMarkMagic, 4) == 0) {
        const char* h = bytes.constData();
        const quint64 length = readLittle(h + 12, 4);
        if (length > quint64(bytes.size() - kMarkHeader) || readLittle(h + 24, 8) != markChecksum(h, h + kMarkHeader, qsizetype(length)))
            return slot;
        slot.valid = true;
        slot.sequence = readLittle(h + 4, 8);
        slot.durable = (quint8(h[16]) & kMarkDurable) != 0;
        slot.cleared = (quint8(h[16]) & kMarkCleared) != 0;
        slot.record = bytes.mid(kMarkHeader, qsizetype(length));
        return slot;
    }
    if (first && bytes.startsWith('{') && !QJsonDocument::fromJson(bytes).object().isEmpty()) {
        slot.valid = true;
        slot.durable = true;
        slot.record = bytes;
    }
    return slot;
}

QString markTwinPath(const QString& path) { return path + u".b"_s; }

// The newest readable frame of the two frames (-1: none). The twin counts only
// while the first slot is there.
int newestMarkSlot(const MarkSlot (&frames)[2])
{
    if (!frames[0].exists)
        return -1;
    if (frames[0].valid && frames[1].valid)
        return frames[1].sequence > frames[0].sequence ? 1 : 0;
    return frames[0].valid ? 0 : frames[1].valid ? 1 : -1;
}

bool flushMarkFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fdatasync(fd) == 0;
    ::close(fd);
    return ok;
}

// Writes one frame into the slot at `path`, in place.
bool writeMarkFrame(const QString& path, quint64 sequence, quint8 flags, const QByteArray& record)
{
    QByteArray frame((kMarkHeader + record.size() + kMarkPage - 1) / kMarkPage * kMarkPage, '\0');
    char* h = frame.data();
    std::memcpy(h, kMarkMagic, 4);
    putLittle(h + 4, sequence, 8);
    putLittle(h + 12, quint64(record.size()), 4);
    h[16] = char(flags);
    std::memcpy(h + kMarkHeader, record.constData(), size_t(record.size()));
    putLittle(h + 24, markChecksum(h, h + kMarkHeader, record.size()), 8);

    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    qsizetype done = 0;
    while (done < frame.size()) {
        const ssize_t n = ::pwrite(fd, frame.constData() + done, size_t(frame.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    bool ok = done == frame.size();
    if (ok && (flags & kMarkDurable))
        ok = ::fdatasync(fd) == 0;
    ::close(fd);
    return ok;
}

// Writes a frame where it loses nothing that must be kept. A durable frame
// goes into the slot without the newest frame, that newest frame flushed
// first when it was not (so that what it replaced is never the one left);
// any other frame never replaces the newest durable one.
bool writeMark(const QString& path, const QByteArray& record, bool durable, bool cleared)
{
    const QString paths[2] = {path, markTwinPath(path)};
    MarkSlot frames[2] = {loadMarkSlot(paths[0], true), loadMarkSlot(paths[1], false)};
    if (cleared && !frames[0].exists)
        return true;
    const int newest = newestMarkSlot(frames);
    quint64 sequence = 1;
    for (const MarkSlot& s : frames)
        if (s.valid)
            sequence = std::max(sequence, s.sequence + 1);

    int target = 0;
    if (newest >= 0) {
        const int other = 1 - newest;
        target = other;
        if (durable) {
            if (!frames[newest].durable && !flushMarkFile(paths[newest]))
                return false;
        } else if (!frames[newest].durable && frames[other].valid && frames[other].durable) {
            target = newest;
        }
    }
    // A slot made now, and the twin the first time: their names reach the
    // disk once, so that later flushes of their contents are all a mark needs.
    const bool created = !frames[0].exists || !frames[1].exists;
    if (created) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!frames[1].exists) {
            QFile twin(paths[1]);
            if (!twin.open(QIODevice::WriteOnly))
                return false;
        }
    }
    const quint8 flags = quint8((durable ? kMarkDurable : 0) | (cleared ? kMarkCleared : 0));
    if (!writeMarkFrame(paths[target], sequence, flags, record))
        return false;
    return !created || syncMarkFolder(QFileInfo(path).absolutePath());
}

} // namespace

bool PendingMark::write(const QJsonObject& record, const QString& phase, Durability durability) const
{
    QJsonObject o = record;
    o[u"fase"_s] = phase;
    return writeMark(path_, QJsonDocument(o).toJson(QJsonDocument::Compact), durability == Durability::Durable, false);
}

bool PendingMark::read(QJsonObject& record, QString& phase) const
{
    const MarkSlot frames[2] = {loadMarkSlot(path_, true), loadMarkSlot(markTwinPath(path_), false)};
    const int newest = newestMarkSlot(frames);
    if (newest < 0 || frames[newest].cleared)
        return false;
    record = QJsonDocument::fromJson(frames[newest].record).object();
    if (record.isEmpty())
        return false;
    phase = record.take(u"fase"_s).toString();
    return true;
}

bool PendingMark::held() const
{
    const MarkSlot frames[2] = {loadMarkSlot(path_, true), loadMarkSlot(markTwinPath(path_), false)};
    const int newest = newestMarkSlot(frames);
    return frames[0].exists && (newest < 0 || !frames[newest].cleared);
}

void PendingMark::remove() const { writeMark(path_, QByteArray(), false, true); }

} // namespace data
