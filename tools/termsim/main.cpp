// termsim: the waiters' micro-terminals of a running program, from the
// outside. The program's terminal bank, with ZIVARA_TERMSIM set, listens on
// a local socket in the program folder ("termsim/bank") that its user alone
// may reach; termsim sends it one command and prints the answer.
//   termsim [--socket PATH] show T           the two display lines of terminal T
//   termsim [--socket PATH] log T            what terminal T showed
//   termsim [--socket PATH] type T KEYS      keys typed ("\r" ENTER, "\e" ESC, "\b" backspace)
//   termsim [--socket PATH] order T LINE     an order line ("5;123:2") sent by terminal T
//   termsim [--socket PATH] answers T        the answers terminal T received
#include "platform/os/programfolder.h"
#include <QCoreApplication>
#include <QLocalSocket>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString path = os::inFolder(os::inFolder(os::programFolder(), QStringLiteral("termsim")), QStringLiteral("bank"));
    if (args.size() >= 2 && args[0] == QLatin1String("--socket")) {
        path = args[1];
        args = args.mid(2);
    }
    if (args.size() < 2) {
        std::fputs("termsim [--socket PATH] show|log|answers T | type|order T TEXT\n", stderr);
        return 2;
    }
    // The program reads one line of at most 4096 bytes and drops a longer one.
    const QByteArray command = args.join(QLatin1Char(' ')).toUtf8();
    if (command.size() > 4096) {
        std::fputs("termsim: a command holds at most 4096 bytes\n", stderr);
        return 2;
    }
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(5000)) {
        std::fprintf(stderr, "termsim: no program listens on %s (start it with ZIVARA_TERMSIM=1)\n", qPrintable(path));
        return 1;
    }
    socket.write(command + '\n');
    while (socket.waitForReadyRead(5000) || socket.canReadLine()) {
        while (socket.canReadLine()) {
            QByteArray line = socket.readLine();
            line.chop(1);
            if (line == ".")
                return 0;
            if (line.startsWith('.'))
                line.remove(0, 1);
            std::printf("%s\n", line.constData());
        }
    }
    std::fputs("termsim: the program did not answer\n", stderr);
    return 1;
}
