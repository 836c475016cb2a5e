// handsim: a waiter's or a shop's handheld. Drops a request file in the
// program folder's txt folder, as the handheld does (Windows-1252, CR LF),
// waits for the workstation's answer and prints it.
//   handsim [--folder F] DEVICE PREFIX [LINE ...]
//   handsim palm1 pii "005JOAO ..."      an order; prints the "rii" answer
//   handsim palm1 pcp LOJA               the product list ("rcp")
// The answer is the request's prefix with its "p" made "r" ("cxpcp" gives
// "cxrcp"), except the shop's documents ("cxpgo", "cxpgv", "cxpge",
// "cxpgs"), answered by "resp"; a previous answer is removed first, and a
// request the workstation answered but left (a blocked cancellation) is
// removed after.
#include "platform/os/files.h"
#include "platform/os/programfolder.h"
#include "platform/ui/pacing.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString folder = os::inFolder(os::programFolder(), QStringLiteral("txt"));
    if (args.size() >= 2 && args[0] == QLatin1String("--folder")) {
        folder = args[1];
        args = args.mid(2);
    }
    if (args.size() < 2) {
        std::fputs("handsim [--folder F] DEVICE PREFIX [LINE ...]\n", stderr);
        return 2;
    }
    const QString device = args[0], prefix = args[1].toLower();
    QString reply = prefix;
    const qsizetype p = reply.indexOf(QLatin1Char('p'));
    if (p < 0) {
        std::fputs("handsim: a request prefix has a \"p\" (pii, pcp, cxpgo ...)\n", stderr);
        return 2;
    }
    reply[p] = QLatin1Char('r');
    if (prefix.startsWith(QLatin1String("cxpg")))
        reply = QStringLiteral("resp");
    QDir().mkpath(folder);
    const QString answer = os::inFolder(folder, reply + device + QStringLiteral(".txt"));
    QFile::remove(answer);
    const QString request = os::inFolder(folder, prefix + device + QStringLiteral(".txt"));
    if (!os::writeLines(request, args.mid(2))) {
        std::fprintf(stderr, "handsim: cannot write in %s\n", qPrintable(folder));
        return 1;
    }
    // The workstation polls every second or five: a minute is plenty.
    const QDeadlineTimer deadline(60000);
    while (!QFile::exists(answer)) {
        if (deadline.hasExpired()) {
            std::fputs("handsim: no answer within a minute (is a workstation polling?)\n", stderr);
            return 1;
        }
        ui::waitBetweenLooks(200);
    }
    for (const QString& line : os::readLines(answer))
        std::printf("%s\n", line.toLocal8Bit().constData());
    // A blocked request is answered and left in place: the handheld takes it back.
    QFile::remove(request);
    return 0;
}
