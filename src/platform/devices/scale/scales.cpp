#include "platform/devices/scale/scales.h"
#include <QDeadlineTimer>
#include <optional>

namespace devices {

bool openSerialLine(QSerialPort& port, const SerialLine& line)
{
    if (port.isOpen())
        port.close();
    port.setPortName(line.device);
    if (!port.open(QIODevice::ReadWrite))
        return false;
    port.setBaudRate(line.baudRate);
    port.setDataBits(line.dataBits);
    port.setParity(line.parity);
    port.setStopBits(line.stopBits);
    port.setFlowControl(line.flowControl);
    port.clearError();
    return true;
}

// ------------------------------------------------------------ line scale

LineScale::LineScale(QObject* parent) : QObject(parent)
{
    connect(&port_, &QSerialPort::readyRead, this, &LineScale::readAvailable);
    connect(&port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
            return;
        // A port that went away keeps failing: it is closed once reported.
        if (error == QSerialPort::ResourceError)
            QMetaObject::invokeMethod(this, [this] { port_.close(); }, Qt::QueuedConnection);
        emit lineFailed(error);
    });
}

bool LineScale::open(const SerialLine& line)
{
    pending_.clear();
    if (!openSerialLine(port_, line))
        return false;
    port_.setRequestToSend(true);
    port_.setDataTerminalReady(true);
    port_.clearError();
    return true;
}

void LineScale::close()
{
    port_.close();
    pending_.clear();
}

void LineScale::readAvailable()
{
    const QByteArray bytes = port_.readAll();
    for (const char c : bytes) {
        if (c == 0 || c == '\n')
            continue;
        if (c == '\r') {
            const QByteArray line = pending_;
            pending_.clear();
            emit lineReceived(line);
            continue;
        }
        pending_.append(c);
    }
}

// ------------------------------------------------------------ polled scales

bool PolledScale::open(const SerialLine& line)
{
    if (port_.isOpen())
        return true;
    openError_ = QSerialPort::NoError;
    if (!openSerialLine(port_, line)) {
        openError_ = port_.error();
        return false;
    }
    return true;
}

QByteArray PolledScale::frame(Kind kind, ScaleReading::Status status, const QString& weight)
{
    QByteArray body;
    if (kind == Kind::Filizola) {
        const char mark = status == ScaleReading::Status::Unstable   ? 'I'
                          : status == ScaleReading::Status::Overload ? 'S'
                                                                     : 'E';
        body = QByteArray(1, mark) + weight.toLatin1().left(7).rightJustified(7, '0');
    } else if (status == ScaleReading::Status::Unstable) {
        body = "IIIII";
    } else if (status == ScaleReading::Status::Overload) {
        body = "SSSSS";
    } else {
        body = weight.toLatin1().left(5).rightJustified(5, '0');
    }
    return kStx + body + kEtx;
}

std::optional<ScaleReading> PolledScale::parseFrame(Kind kind, const QByteArray& bytes)
{
    const qsizetype start = bytes.indexOf(kStx);
    if (start < 0)
        return std::nullopt;
    const qsizetype end = bytes.indexOf(kEtx, start + 1);
    if (end < 0)
        return std::nullopt;
    const QByteArray body = bytes.mid(start + 1, end - start - 1);
    ScaleReading r;
    if (kind == Kind::Filizola) {
        if (body.isEmpty())
            return r;
        const char mark = body.at(0);
        r.weight = QString::fromLatin1(body.mid(1));
        r.status = mark == 'E'   ? ScaleReading::Status::Stable
                   : mark == 'I' ? ScaleReading::Status::Unstable
                   : mark == 'S' ? ScaleReading::Status::Overload
                                 : ScaleReading::Status::ReadError;
        return r;
    }
    if (body == "IIIII") {
        r.status = ScaleReading::Status::Unstable;
    } else if (body == "SSSSS") {
        r.status = ScaleReading::Status::Overload;
    } else {
        bool digits = !body.isEmpty();
        for (const char c : body)
            digits = digits && c >= '0' && c <= '9';
        r.status = digits ? ScaleReading::Status::Stable : ScaleReading::Status::ReadError;
        if (digits)
            r.weight = QString::fromLatin1(body);
    }
    return r;
}

ScaleReading PolledScale::read(int answerMs)
{
    if (!port_.isOpen())
        return {};
    // An answer left over from a request that timed out is not this one.
    port_.readAll();
    port_.clear(QSerialPort::Input);
    port_.write(QByteArray(1, kEnq));
    port_.flush();
    QByteArray answer;
    // Waiting for the device's answer, bounded: a silent scale is a read
    // error within `answerMs`, never a screen held up.
    const QDeadlineTimer deadline(answerMs);
    while (!deadline.hasExpired()) {
        if (port_.bytesAvailable() == 0 && !port_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            break;
        answer += port_.readAll();
        if (const std::optional<ScaleReading> r = parseFrame(kind_, answer))
            return *r;
    }
    answer += port_.readAll();
    if (const std::optional<ScaleReading> r = parseFrame(kind_, answer))
        return *r;
    return {};
}

} // namespace devices
