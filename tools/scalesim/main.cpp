// scalesim: plays a scale or a barcode reader on the device end of a serial
// line (a pseudo-terminal pair made by socat, or a real null-modem cable).
//
//   scalesim <device> cfp15|filizola|toledo|reader
//
// Commands come on standard input, one a line:
//   weight <kg>     the weight on the scale ("1.234"; 0 for an empty scale);
//                   a line scale sends its line at once
//   then <kg>       the weight once the next request is answered (a weight
//                   that changes between two readings)
//   moving          the weight is not at rest
//   resting         the weight is at rest again
//   overload        the scale is overloaded
//   silent          the scale answers no request
//   garbled <text>  answers carry <text> as the weight as it stands (a
//                   scale that writes a malformed weight), until the next
//                   "weight"
//   answering       it answers again
//   send <text>     sends the text as it stands ("\r", "\n" and "\t"
//                   understood): a reader's code, or any line
//   quit
// Every command is acknowledged on standard output with "ok <command>"; every
// request answered with "answered <frame body>".
//
// The frames are those the program reads (platform/devices/scale/scales.h):
//   C&F P15 line:  "N0 <gross>B T<net>L" CR, weights as "000.000";
//                  a moving weight sends "N1" in place of "N0".
//   Filizola:      ENQ -> STX, 'E'|'I'|'S', the weight "000.000", ETX.
//   Toledo:        ENQ -> STX, 5 digits in grams | "IIIII" | "SSSSS", ETX.
#include "platform/devices/scale/scales.h"
#include <QCoreApplication>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTextStream>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

QByteArray unescape(const QString& text)
{
    QByteArray out = text.toLatin1();
    out.replace("\\r", "\r").replace("\\n", "\n").replace("\\t", "\t");
    return out;
}

QString kilos(double kg) { return QString::asprintf("%07.3f", kg); }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: scalesim <device> cfp15|filizola|toledo|reader\n");
        return 2;
    }
    const QString model = args.at(2).toLower();
    QSerialPort port;
    port.setPortName(args.at(1));
    if (!port.open(QIODevice::ReadWrite)) {
        std::fprintf(stderr, "scalesim: %s: %s\n", qPrintable(args.at(1)), qPrintable(port.errorString()));
        return 1;
    }
    QTextStream out(stdout);
    double weight = 0;
    auto status = devices::ScaleReading::Status::Stable;
    bool silent = false;
    QString garbled;
    std::optional<double> then;

    auto cfLine = [&] {
        const QString mark = status == devices::ScaleReading::Status::Stable ? QStringLiteral("N0") : QStringLiteral("N1");
        port.write((mark + QStringLiteral(" ") + kilos(weight) + QStringLiteral("B T") + kilos(weight)
                    + QStringLiteral("L\r"))
                       .toLatin1());
        port.flush();
    };

    QByteArray requests;
    QObject::connect(&port, &QSerialPort::readyRead, [&] {
        requests += port.readAll();
        while (requests.contains(devices::kEnq)) {
            requests.remove(0, requests.indexOf(devices::kEnq) + 1);
            if (silent || (model != u"filizola" && model != u"toledo"))
                continue;
            const auto kind = model == u"filizola" ? devices::PolledScale::Kind::Filizola
                                                   : devices::PolledScale::Kind::Toledo;
            // An overloaded scale shows no weight.
            const double shown = status == devices::ScaleReading::Status::Overload ? 0 : weight;
            const QString text = kind == devices::PolledScale::Kind::Filizola
                                     ? kilos(shown)
                                     : QString::number(qRound(shown * 1000)).rightJustified(5, u'0');
            QByteArray frame = devices::PolledScale::frame(kind, status, text);
            if (!garbled.isEmpty())
                frame = devices::kStx + frame.mid(1, kind == devices::PolledScale::Kind::Filizola ? 1 : 0) + garbled.toLatin1()
                    + devices::kEtx;
            port.write(frame);
            port.flush();
            out << "answered " << QString::fromLatin1(frame.mid(1, frame.size() - 2)) << Qt::endl;
            if (then) {
                weight = *then;
                then.reset();
            }
        }
    });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray typed;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[512];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            app.quit();
            return;
        }
        typed.append(buffer, n);
        while (typed.contains('\n')) {
            const qsizetype end = typed.indexOf('\n');
            const QString line = QString::fromLatin1(typed.left(end)).trimmed();
            typed.remove(0, end + 1);
            const QString command = line.section(u' ', 0, 0);
            const QString rest = line.section(u' ', 1);
            if (command == u"quit") {
                app.quit();
                return;
            }
            if (command == u"weight") {
                weight = rest.toDouble();
                garbled.clear();
                if (model == u"cfp15")
                    cfLine();
            } else if (command == u"then") {
                then = rest.toDouble();
            } else if (command == u"moving") {
                status = devices::ScaleReading::Status::Unstable;
            } else if (command == u"resting") {
                status = devices::ScaleReading::Status::Stable;
            } else if (command == u"overload") {
                status = devices::ScaleReading::Status::Overload;
            } else if (command == u"garbled") {
                garbled = rest;
            } else if (command == u"silent") {
                silent = true;
            } else if (command == u"answering") {
                silent = false;
            } else if (command == u"send") {
                port.write(unescape(line.mid(5)));
                port.flush();
            }
            out << "ok " << command << Qt::endl;
        }
    });
    out << "ready" << Qt::endl;
    return app.exec();
}
