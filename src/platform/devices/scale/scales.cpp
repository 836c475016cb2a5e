#include "platform/devices/scale/scales.h"
#include <QDeadlineTimer>
#include <optional>
#ifdef Q_OS_LINUX
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

namespace devices {

std::optional<LineErrorCounts> driverLineErrorCounts(const QSerialPort& port)
{
#ifdef Q_OS_LINUX
    serial_icounter_struct c{};
    if (!port.isOpen() || ::ioctl(int(port.handle()), TIOCGICOUNT, &c) != 0)
        return std::nullopt;
    return LineErrorCounts{quint64(c.brk), quint64(c.frame), quint64(c.parity), quint64(c.overrun) + quint64(c.buf_overrun)};
#else
    Q_UNUSED(port);
    return std::nullopt;
#endif
}

namespace {

LineErrorCountReader& lineErrorCountReader()
{
    static LineErrorCountReader reader = driverLineErrorCounts;
    return reader;
}

} // namespace

void setLineErrorCountReader(LineErrorCountReader reader)
{
    lineErrorCountReader() = reader ? std::move(reader) : LineErrorCountReader(driverLineErrorCounts);
}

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
    // What the driver counted before this opening is not this scale's.
    counted_ = lineErrorCountReader()(port_);
    return true;
}

void LineScale::checkLineErrors()
{
    if (!counted_)
        return;
    const std::optional<LineErrorCounts> now = lineErrorCountReader()(port_);
    if (!now)
        return;
    const auto added = [](quint64 after, quint64 before) { return after > before ? after - before : 0; };
    const LineErrorCounts news{added(now->breaks, counted_->breaks), added(now->framing, counted_->framing),
                               added(now->parity, counted_->parity), added(now->overrun, counted_->overrun)};
    counted_ = now;
    if (news.breaks || news.framing || news.parity || news.overrun)
        emit lineErrors(news);
}

void LineScale::close()
{
    port_.close();
    pending_.clear();
    counted_.reset();
}

void LineScale::readAvailable()
{
    checkLineErrors();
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

namespace {

// Whether a weight is written as the scale writes one: Filizola's seven
// characters of kilograms with one point ("001.234"), Toledo's five digits
// of grams ("01234").
bool wellFormedWeight(PolledScale::Kind kind, const QByteArray& weight)
{
    if (weight.size() != (kind == PolledScale::Kind::Filizola ? 7 : 5))
        return false;
    int points = 0;
    for (const char c : weight) {
        if (c == '.' && kind == PolledScale::Kind::Filizola)
            ++points;
        else if (c < '0' || c > '9')
            return false;
    }
    return points == (kind == PolledScale::Kind::Filizola ? 1 : 0);
}

} // namespace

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
        // A weight the scale cannot have written is no reading at all.
        if (body.isEmpty() || !wellFormedWeight(kind, body.mid(1)))
            return r;
        const char mark = body.at(0);
        r.status = mark == 'E'   ? ScaleReading::Status::Stable
                   : mark == 'I' ? ScaleReading::Status::Unstable
                   : mark == 'S' ? ScaleReading::Status::Overload
                                 : ScaleReading::Status::ReadError;
        if (r.status != ScaleReading::Status::ReadError)
            r.weight = QString::fromLatin1(body.mid(1));
        return r;
    }
    if (body == "IIIII") {
        r.status = ScaleReading::Status::Unstable;
    } else if (body == "SSSSS") {
        r.status = ScaleReading::Status::Overload;
    } else if (wellFormedWeight(kind, body)) {
        r.status = ScaleReading::Status::Stable;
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
    // The first frame that reads as a weight; a malformed one is passed
    // over and the next one waited for.
    const auto reading = [&]() -> std::optional<ScaleReading> {
        while (const std::optional<ScaleReading> r = parseFrame(kind_, answer)) {
            if (r->status != ScaleReading::Status::ReadError)
                return r;
            answer.remove(0, answer.indexOf(kEtx, answer.indexOf(kStx) + 1) + 1);
        }
        return std::nullopt;
    };
    // Waiting for the device's answer, bounded: a silent scale is a read
    // error within `answerMs`, never a screen held up.
    const QDeadlineTimer deadline(answerMs);
    while (!deadline.hasExpired()) {
        if (port_.bytesAvailable() == 0 && !port_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            break;
        answer += port_.readAll();
        if (const std::optional<ScaleReading> r = reading())
            return *r;
    }
    answer += port_.readAll();
    if (const std::optional<ScaleReading> r = reading())
        return *r;
    return {};
}

} // namespace devices
