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
#include <QSaveFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mysql.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace data {

namespace {
constexpr int kDeadlock = 1213;
constexpr int kLockWaitTimeout = 1205;

// Brings the folder's entries to the disk: a file renamed into it is found
// there after a power cut only once its folder is synced too (the file's own
// sync covers its bytes, not the name the rename gave it). False only when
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

bool PendingMark::write(const QJsonObject& record, const QString& phase, Durability durability) const
{
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QJsonObject o = record;
    o[u"fase"_s] = phase;
    const QByteArray text = QJsonDocument(o).toJson(QJsonDocument::Compact);
    if (durability == Durability::Durable) {
        QSaveFile f(path_);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(text);
        return f.commit() && syncMarkFolder(QFileInfo(path_).absolutePath());
    }
    // A file of its own renamed over the mark: a kill leaves the old mark or
    // the new one, never a torn one.
    QTemporaryFile f(path_ + u".XXXXXX"_s);
    f.setAutoRemove(false);
    if (!f.open())
        return false;
    const QString temporary = f.fileName();
    const bool written = f.write(text) == text.size() && f.flush();
    f.close();
    if (!written || ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path_).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

bool PendingMark::read(QJsonObject& record, QString& phase) const
{
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    record = QJsonDocument::fromJson(f.readAll()).object();
    if (record.isEmpty())
        return false;
    phase = record.take(u"fase"_s).toString();
    return true;
}

void PendingMark::remove() const { QFile::remove(path_); }

} // namespace data
