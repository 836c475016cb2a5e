// termsim: the waiters' micro-terminals of a running program, from the
// outside. The program's terminal bank listens on the loopback port given by
// ZIVARA_TERMSIM_PORT; termsim sends it one command and prints the answer.
//   termsim [--port P] show T           the two display lines of terminal T
//   termsim [--port P] log T            what terminal T showed
//   termsim [--port P] type T KEYS      keys typed ("\r" ENTER, "\e" ESC, "\b" backspace)
//   termsim [--port P] order T LINE     an order line ("5;123:2") sent by terminal T
//   termsim [--port P] answers T        the answers terminal T received
#include <QCoreApplication>
#include <QHostAddress>
#include <QStringList>
#include <QTcpSocket>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int port = qEnvironmentVariableIntValue("ZIVARA_TERMSIM_PORT");
    if (args.size() >= 2 && args[0] == QLatin1String("--port")) {
        port = args[1].toInt();
        args = args.mid(2);
    }
    if (args.size() < 2 || port <= 0) {
        std::fputs("termsim [--port P] show|log|answers T | type|order T TEXT\n", stderr);
        return 2;
    }
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    if (!socket.waitForConnected(5000)) {
        std::fprintf(stderr, "termsim: no program listens on port %d\n", port);
        return 1;
    }
    socket.write((args.join(QLatin1Char(' ')) + QLatin1Char('\n')).toUtf8());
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
