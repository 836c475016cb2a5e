/*
 * Turns the printer library's calls into bytes and appends them to a device or file. IniciaPorta
 * must succeed first: it stores the device in the shared state, and send refuses while that is
 * empty, so the printing calls answer 0. The maker's calls log themselves before any other step,
 * so failed ones show in the log too. The same state carries the text position from
 * ConfiguraCodigoBarras to later barcodes.
 */
#include "platform/devices/mp2032/mp2032.h"
#include "platform/os/serialports.h"
#include "platform/report/bandedreport.h"
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace devices::mp2032 {

namespace {

struct State {
    QStringList log;
    QString device;  // empty while the port is closed
    int textPosition = 0;
};

State& state()
{
    static State s;
    return s;
}

void logCall(const QString& name, const QStringList& args)
{
    QStringList& log = state().log;
    log << name + QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')');
    while (log.size() > 500)
        log.removeFirst();
}

bool send(const QByteArray& bytes)
{
    if (state().device.isEmpty())
        return false;
    // The port is opened for each send, so it is not held between calls. Append keeps earlier
    // output when the target is a file, and without buffering a short write shows in the count
    // compared below.
    QFile port(state().device);
    if (!port.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    const bool sent = port.write(bytes) == bytes.size();
    port.close();
    return sent;
}

QString n(int v) { return QString::number(v); }

} // namespace

QStringList callLog() { return state().log; }

void clearCallLog() { state().log.clear(); }

int ConfiguraModeloImpressora(int model)
{
    logCall(QStringLiteral("ConfiguraModeloImpressora"), {n(model)});
    return model >= 0 && model <= 7 ? 1 : 0;
}

int IniciaPorta(const QString& port)
{
    logCall(QStringLiteral("IniciaPorta"), {port});
    // "COM3" and " com3 " match; "COM" or "COM3:" does not and is used as a path.
    static const QRegularExpression com(QStringLiteral("^\\s*com\\d+\\s*$"), QRegularExpression::CaseInsensitiveOption);
    const QString device = com.match(port).hasMatch() ? os::serialPortDevice(port) : port.trimmed();
    if (device.isEmpty())
        return 0;
    // Opening tries the port and, for a plain path, creates a missing file. The state changes only
    // after success, so a failed call leaves the earlier port in use.
    QFile probe(device);
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Append))
        return 0;
    probe.close();
    state().device = device;
    return 1;
}

int FechaPorta()
{
    logCall(QStringLiteral("FechaPorta"), {});
    state().device.clear();
    return 1;
}

int FormataTX(const QString& text, int letterType, int italic, int underline, int expanded, int bold)
{
    logCall(QStringLiteral("FormataTX"), {text, n(letterType), n(italic), n(underline), n(expanded), n(bold)});
    QByteArray bytes;
    // The literal is split because E is a hex digit and would be read as part of the \x1b escape.
    if (bold)
        bytes += QByteArray("\x1b" "E\x01", 3);
    if (expanded)
        bytes += '\x0e';
    bytes += text.toLatin1();
    if (expanded)
        bytes += '\x14';
    // The length 3 is needed to send the final zero byte, which would otherwise end the string.
    // Expanded print is closed before bold, the reverse of the opening order.
    if (bold)
        bytes += QByteArray("\x1b" "E\x00", 3);
    return send(bytes) ? 1 : 0;
}

int ImprimeBmpEspecial(const QString& file, int xScale, int yScale, int angle)
{
    logCall(QStringLiteral("ImprimeBmpEspecial"), {file, n(xScale), n(yScale), n(angle)});
    if (!QFileInfo::exists(file))
        return 0;
    return send("[" + QFileInfo(file).fileName().toLatin1() + "]\r\n") ? 1 : 0;
}

int ConfiguraCodigoBarras(int height, int width, int textPosition, int font, int margin)
{
    logCall(QStringLiteral("ConfiguraCodigoBarras"), {n(height), n(width), n(textPosition), n(font), n(margin)});
    state().textPosition = textPosition;
    return 1;
}

int ImprimeCodigoBarrasCODE39(const QString& code)
{
    logCall(QStringLiteral("ImprimeCodigoBarrasCODE39"), {code});
    const QString modules = report::code39Modules(code);
    if (modules.isEmpty())
        return 0;
    // Modules "1101" become "## #".
    QByteArray bars = modules.toLatin1();
    bars.replace('1', '#').replace('0', ' ');
    QByteArray bytes;
    // Any position other than 1, 2 or 3, such as the initial 0, prints the bars alone.
    const int where = state().textPosition;
    if (where == 1 || where == 3)
        bytes += code.toLatin1() + "\r\n";
    bytes += bars + "\r\n";
    if (where == 2 || where == 3)
        bytes += code.toLatin1() + "\r\n";
    return send(bytes) ? 1 : 0;
}

int AcionaGuilhotina(int mode)
{
    logCall(QStringLiteral("AcionaGuilhotina"), {n(mode)});
    return send("\x1bi") ? 1 : 0;
}

} // namespace devices::mp2032
