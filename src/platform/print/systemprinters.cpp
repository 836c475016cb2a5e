/*
 * Keeps the printers the program can use, and its own choice among them, in one process-wide state
 * behind one mutex. The CUPS names are read on a separate thread, one read at a time, and kept
 * until they are forgotten; whoever needs them meanwhile waits for that read. Local printers, the
 * current printer and the orientation are plain values set by callers. The mutex is not recursive,
 * so functions call one another without holding it, except for startReadLocked(), which expects it
 * held.
 */
#include "platform/print/systemprinters.h"
#include "platform/os/files.h"
#include "platform/os/programfolder.h"
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <optional>
#include <QPrinterInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPromise>
#include <memory>
#include <thread>

namespace print {

namespace {

// What CUPS says, read once: asking it again for every look at the list
// cost a command per question, and a connection to a print server that does
// not answer holds the asker for seconds.
struct SystemPrinters {
    QStringList names;
    QString defaultName;
};

// The fields are read and written with `mutex` held. An empty `system` means that nothing has been
// read yet, which is not the same as a read that found no printers.
struct State {
    QMutex mutex;
    QString current;
    std::optional<SystemPrinters> system;
    // The read under way, when one is.
    std::shared_ptr<QFuture<void>> reading;
    QList<LocalPrinter> local;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    bool overridden = false;
    QStringList overrideNames;
    QString overrideDefault;
};

State& state()
{
    // Never destroyed: a read of the print server may outlive main().
    static State* s = new State;
    return *s;
}

// Runs an lpstat query in the C locale; empty on any failure.
QString lpstat(const QStringList& arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("lpstat"), arguments);
    if (!p.waitForStarted(3000))
        return {};
    // A print server that does not answer keeps lpstat waiting, so it is killed after five seconds
    // and then given one more second to end.
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

SystemPrinters readSystemPrinters()
{
    SystemPrinters read;
    read.names = QPrinterInfo::availablePrinterNames();
    if (read.names.isEmpty()) {
        // Without Qt's CUPS support: one destination per line.
        const QStringList lines = lpstat({QStringLiteral("-e")}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : lines)
            if (!line.trimmed().isEmpty())
                read.names << line.trimmed();
    }
    read.defaultName = QPrinterInfo::defaultPrinterName();
    if (read.defaultName.isEmpty()) {
        // "system default destination: NAME"
        const QString out = lpstat({QStringLiteral("-d")}).trimmed();
        const int colon = int(out.indexOf(QLatin1Char(':')));
        // The prefix is checked because lpstat answers in a sentence even when no default is set.
        // "system default destination: Caixa" gives "Caixa".
        if (out.startsWith(QLatin1String("system default destination")) && colon >= 0)
            read.defaultName = out.mid(colon + 1).trimmed();
    }
    return read;
}

// Starts a read unless one is under way; the caller holds the mutex.
std::shared_ptr<QFuture<void>> startReadLocked(State& s)
{
    if (s.reading)
        return s.reading;
    auto promise = std::make_shared<QPromise<void>>();
    s.reading = std::make_shared<QFuture<void>>(promise->future());
    promise->start();
    // The thread shares ownership of the promise, so the promise lives until finish() even when
    // nobody keeps the future.
    std::thread([promise] {
        SystemPrinters read = readSystemPrinters();
        {
            State& st = state();
            QMutexLocker lock(&st.mutex);
            // The list is stored and `reading` cleared before finish() is called, so whoever wakes
            // from the wait finds the result in place.
            st.system = std::move(read);
            st.reading.reset();
        }
        promise->finish();
    }).detach();
    // Still set here: the new thread needs the mutex the caller holds before it can clear it.
    return s.reading;
}

// The CUPS side, read when first needed (or waited for when a read is under
// way), or the fixed values of the tests.
SystemPrinters systemPrinters()
{
    State& s = state();
    std::shared_ptr<QFuture<void>> reading;
    {
        QMutexLocker lock(&s.mutex);
        if (s.overridden)
            return {s.overrideNames, s.overrideDefault};
        if (s.system)
            return *s.system;
        reading = startReadLocked(s);
    }
    // The wait happens outside the lock, because the reading thread needs the same mutex to store
    // its result.
    reading->waitForFinished();
    QMutexLocker lock(&s.mutex);
    // The list may have been forgotten between the end of the read and this lock; the caller then
    // gets an empty list.
    return s.system.value_or(SystemPrinters{});
}

QStringList cupsPrinters() { return systemPrinters().names; }

QString cupsDefault() { return systemPrinters().defaultName; }

QString normalised(const QString& name) { return name.trimmed().toUpper(); }

} // namespace

QFuture<void> readSystemPrintersInBackground()
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    // With fixed values or a kept list there is nothing to read, so the future returned has
    // already ended.
    if (s.overridden || s.system)
        return QtFuture::makeReadyFuture();
    return *startReadLocked(s);
}

void waitForSystemPrintersRead()
{
    std::shared_ptr<QFuture<void>> reading;
    {
        State& s = state();
        QMutexLocker lock(&s.mutex);
        // The pointer is copied under the lock and waited on outside it, so the reader can finish
        // and clear its own copy.
        reading = s.reading;
    }
    if (reading)
        reading->waitForFinished();
}

void forgetSystemPrinters()
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    // A read under way is not stopped by this and still stores what it finds.
    s.system.reset();
}

QStringList installedPrinters()
{
    QStringList names = cupsPrinters();
    // A local printer with the same name as a CUPS destination is listed once, at the place of the
    // destination.
    for (const LocalPrinter& p : localPrinters())
        if (!names.contains(p.name))
            names << p.name;
    return names;
}

bool isInstalled(const QString& name) { return !name.isEmpty() && installedPrinters().contains(name); }

QString pdfPrinterName() { return QStringLiteral("PDF"); }

QString pdfFolder() { return os::inFolder(os::programFolder(), QStringLiteral("pdf")); }

QStringList printChoices()
{
    QStringList names = installedPrinters();
    // Asking for the choices also creates the PDF folder; when that fails the PDF entry is left
    // out.
    if (!names.contains(pdfPrinterName()) && QDir().mkpath(pdfFolder()))
        names << pdfPrinterName();
    return names;
}

QString systemDefaultPrinter()
{
    const QString name = cupsDefault();
    if (!name.isEmpty())
        return name;
    const QStringList all = installedPrinters();
    return all.isEmpty() ? QString() : all.first();
}

QString currentPrinter()
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    return s.current;
}

void setCurrentPrinter(const QString& name)
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    s.current = name;
}

void setLocalPrinters(const QList<LocalPrinter>& printers)
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    s.local = printers;
}

QList<LocalPrinter> localPrinters()
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    return s.local;
}

bool loadLocalPrinters(const QString& file, const QString& baseFolder)
{
    if (!QFileInfo::exists(file))
        return false;
    QList<LocalPrinter> printers;
    for (const QString& line : os::readLines(file)) {
        const int eq = int(line.indexOf(QLatin1Char('=')));
        // Skips lines without "=" and lines that begin with it, as neither has a name.
        if (eq <= 0)
            continue;
        LocalPrinter p{line.left(eq).trimmed(), line.mid(eq + 1).trimmed()};
        if (p.name.isEmpty() || p.target.isEmpty())
            continue;
        // The target is made absolute here, so a later change of the working folder does not move
        // the printer.
        if (QDir::isRelativePath(p.target))
            p.target = QDir(baseFolder).absoluteFilePath(p.target);
        printers << p;
    }
    setLocalPrinters(printers);
    return true;
}

QString localPrinterTarget(const QString& name)
{
    const QString key = normalised(name);
    if (key.isEmpty())
        return {};
    for (const LocalPrinter& p : localPrinters())
        if (normalised(p.name) == key)
            return p.target;
    return {};
}

QPageSize paperSize(const QString& printer)
{
    // A local printer is a file or device, so CUPS is not asked about it and it gets A4.
    if (!printer.isEmpty() && localPrinterTarget(printer).isEmpty()) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
        if (!info.isNull() && info.defaultPageSize().isValid())
            return info.defaultPageSize();
    }
    return QPageSize(QPageSize::A4);
}

QPageLayout::Orientation printerOrientation()
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    return s.orientation;
}

void setPrinterOrientation(QPageLayout::Orientation orientation)
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    s.orientation = orientation;
}

void overrideSystemPrinters(bool enable, const QStringList& names, const QString& defaultName)
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    s.overridden = enable;
    s.overrideNames = names;
    s.overrideDefault = defaultName;
}

} // namespace print
