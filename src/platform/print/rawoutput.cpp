/*
 * Turns a printer name into a place raw bytes can go, then delivers one finished job there, by
 * appending to a file or by piping it through lp. The caller resolves the name first and passes
 * the target on; the target is a plain value, so nothing stays open between the two steps.
 */
#include "platform/print/rawoutput.h"
#include "platform/print/systemprinters.h"
#include <QFile>
#include <QProcess>

namespace print {

std::optional<RawTarget> openRawTarget(const QString& printer)
{
    const QString name = printer.trimmed();
    if (name.isEmpty())
        return std::nullopt;
    // Local printers are asked first, so a name that is both a local printer and a queue goes to
    // the file or device.
    const QString local = localPrinterTarget(name);
    if (!local.isEmpty())
        return RawTarget{RawTarget::File, printer, local};
    if (isInstalled(name))
        return RawTarget{RawTarget::Queue, printer, name};
    return std::nullopt;
}

bool submitRawJob(const RawTarget& target, const QString& title, const QByteArray& bytes, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (target.kind == RawTarget::File) {
        QFile f(target.where);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
            return fail(f.errorString());
        if (f.write(bytes) != bytes.size())
            return fail(f.errorString());
        if (!f.flush())
            return fail(f.errorString());
        f.close();
        return true;
    }

    QStringList arguments{QStringLiteral("-d"), target.where, QStringLiteral("-o"), QStringLiteral("raw")};
    if (!title.isEmpty())
        arguments << QStringLiteral("-t") << title;
    QProcess lp;
    lp.start(QStringLiteral("lp"), arguments);
    if (!lp.waitForStarted(5000))
        return fail(QStringLiteral("lp: ") + lp.errorString());
    lp.write(bytes);
    // Closing the channel gives lp the end of its input; without it lp would wait for more until
    // the timeout below.
    lp.closeWriteChannel();
    if (!lp.waitForFinished(30000)) {
        lp.kill();
        lp.waitForFinished(1000);
        return fail(QStringLiteral("lp: sem resposta"));
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
        return fail(QString::fromLocal8Bit(lp.readAllStandardError()).trimmed());
    return true;
}

} // namespace print
