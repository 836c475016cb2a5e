#include "shell/components/rawprinter.h"
#include "platform/os/files.h"
#include "platform/print/systemprinters.h"
#include "platform/print/rawoutput.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTimer>
#include <sys/statvfs.h>

namespace shell {

// ------------------------------------------------------------------ raw printer

TRAWPrinter::TRAWPrinter(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("PrintDos")); }

TRAWPrinter::~TRAWPrinter()
{
    if (state_ != 0)
        AbortDoc();
}

bool TRAWPrinter::GetDefaultPrinter()
{
    QString name = print::currentPrinter();
    while (name.startsWith(QLatin1Char(' ')))
        name.remove(0, 1);
    PrinterName = name;
    return !PrinterName.isEmpty();
}

bool TRAWPrinter::BeginDoc()
{
    if (state_ == 0) {
        if (PrinterName.isEmpty())
            GetDefaultPrinter();
        if (!PrinterName.isEmpty()) {
            if (auto target = print::openRawTarget(PrinterName)) {
                target_ = std::make_unique<print::RawTarget>(*target);
                state_ = 1;
            }
        }
    }
    if (state_ == 1) {
        job_.clear();
        state_ = 2;
    }
    if (state_ == 2)
        state_ = 3;
    return state_ == 3;
}

bool TRAWPrinter::EndDoc()
{
    if (state_ == 3)
        state_ = 2;
    if (state_ == 2) {
        QString error;
        if (target_ && print::submitRawJob(*target_, DocumentTitle, job_, &error)) {
            job_.clear();
            state_ = 1;
        } else {
            lastError_ = error;
        }
    }
    if (state_ == 1) {
        target_.reset();
        state_ = 0;
    }
    return state_ == 0;
}

bool TRAWPrinter::AbortDoc()
{
    if (state_ == 2 || state_ == 3) {
        job_.clear();
        state_ = 1;
    }
    if (state_ == 1) {
        target_.reset();
        state_ = 0;
    }
    return state_ == 0;
}

qint64 TRAWPrinter::WriteBuffer(const char* bytes, qint64 count)
{
    if (state_ != 3 || count <= 0)
        return 0;
    job_.append(bytes, count);
    return count;
}

bool TRAWPrinter::Write(const QString& text)
{
    const QByteArray bytes = os::toCp1252(text);
    return WriteBuffer(bytes.constData(), bytes.size()) == bytes.size();
}

bool TRAWPrinter::WriteLn(const QString& text)
{
    const QByteArray bytes = os::toCp1252(text) + QByteArray("\n\r", 2);
    return WriteBuffer(bytes.constData(), bytes.size()) == bytes.size();
}

// ------------------------------------------------------------------ disk information

namespace {

// The UUID of a block device ("1234-ABCD" on FAT, the volume serial), found
// among the links of /dev/disk/by-uuid.
QString deviceUuid(const QString& device)
{
    const QString real = QFileInfo(device).canonicalFilePath();
    if (real.isEmpty())
        return {};
    const QDir dir(QStringLiteral("/dev/disk/by-uuid"));
    for (const QFileInfo& link : dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        if (link.canonicalFilePath() == real)
            return link.fileName();
    return {};
}

bool sysFlag(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.readAll().trimmed() == "1";
}

int driveTypeOf(const QString& device, const QString& fileSystem)
{
    static const QStringList network{QStringLiteral("nfs"), QStringLiteral("nfs4"), QStringLiteral("cifs"),
                                     QStringLiteral("smb3"), QStringLiteral("smbfs"), QStringLiteral("fuse.sshfs")};
    static const QStringList optical{QStringLiteral("iso9660"), QStringLiteral("udf")};
    static const QStringList memory{QStringLiteral("tmpfs"), QStringLiteral("ramfs")};
    const QString fs = fileSystem.toLower();
    if (network.contains(fs))
        return 4;
    const QString name = QFileInfo(QFileInfo(device).canonicalFilePath()).fileName();
    if (optical.contains(fs) || name.startsWith(QLatin1String("sr")))
        return 5;
    if (memory.contains(fs))
        return 6;
    if (!name.isEmpty()) {
        // A partition's flag sits on its disk, one folder up.
        const QString block = QStringLiteral("/sys/class/block/") + name;
        if (sysFlag(block + QStringLiteral("/removable")) || sysFlag(block + QStringLiteral("/../removable")))
            return 2;
    }
    return 3;
}

} // namespace

TDiskCaps::TDiskCaps(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("NumeroSerie"));
    refresh();
}

TDiskCaps::~TDiskCaps() = default;

void TDiskCaps::refresh()
{
    DiskLabel.clear();
    DiskSerial.clear();
    FileSystem.clear();
    ComponentLen = 0;
    DriveType = 0;
    DriveFlags = 0;

    const QStorageInfo volume(drive_);
    if (!volume.isValid() || !volume.isReady())
        return;
    DiskLabel = volume.name();
    FileSystem = QString::fromLatin1(volume.fileSystemType());
    const QString device = QString::fromLocal8Bit(volume.device());

    struct statvfs st {};
    const bool haveStat = ::statvfs(QFile::encodeName(volume.rootPath()).constData(), &st) == 0;
    if (haveStat) {
        ComponentLen = int(st.f_namemax);
        DriveFlags = int(st.f_flag);
    }
    QString uuid = deviceUuid(device);
    uuid.remove(QLatin1Char('-'));
    if (uuid.size() >= 8)
        DiskSerial = uuid.left(8).toUpper();
    else if (haveStat)
        DiskSerial = QStringLiteral("%1").arg(qulonglong(st.f_fsid) & 0xFFFFFFFFull, 8, 16, QLatin1Char('0')).toUpper();
    DriveType = driveTypeOf(device, FileSystem);
}

void TDiskCaps::setDrive(const QString& drive)
{
    stopWatch();
    checkSNChange_ = false;
    drive_ = drive;
    refresh();
    if (OnDriveChanged)
        OnDriveChanged(this);
}

void TDiskCaps::setCheckSNChange(bool on)
{
    refresh();
    if (!on) {
        stopWatch();
        checkSNChange_ = false;
        return;
    }
    checkSNChange_ = true;
    startWatch();
}

void TDiskCaps::setCheckPeriod(int milliseconds)
{
    checkPeriod_ = milliseconds;
    stopWatch();
    if (checkSNChange_ && checkPeriod_ > 0)
        startWatch();
}

void TDiskCaps::startWatch()
{
    // Only a drive whose disk can change is watched.
    if (checkPeriod_ <= 0 || (DriveType != 2 && DriveType != 5)) {
        checkSNChange_ = false;
        return;
    }
    lastSerial_ = DiskSerial;
    if (!watch_) {
        watch_ = new QTimer(this);
        connect(watch_, &QTimer::timeout, this, [this] { watchTick(); });
    }
    watch_->start(checkPeriod_);
}

void TDiskCaps::stopWatch()
{
    delete watch_;
    watch_ = nullptr;
}

void TDiskCaps::watchTick()
{
    refresh();
    if (DiskSerial != lastSerial_) {
        lastSerial_ = DiskSerial;
        if (OnSNChanged)
            OnSNChanged(this);
    }
}

} // namespace shell
