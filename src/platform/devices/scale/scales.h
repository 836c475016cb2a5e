#pragma once
// The weighing scales of a counter, on a serial port.
//
// Two kinds of dialogue exist:
//
// - the line scale (C&F P15) sends a line by itself whenever the weight
//   changes; the line ends with CR (13), NUL and LF bytes are padding. The
//   counter reads the weight fields out of the line (the net weight between
//   "T" and "L", the gross weight up to "B"; "N0" marks a weight at rest);
// - the polled scales (Filizola, Toledo) answer a request. The counter sends
//   ENQ (0x05); the scale answers with one frame
//       Filizola: STX (0x02), a status byte, the weight as 7 characters
//                 (kilograms with a point, "001.234"), ETX (0x03);
//                 status 'E' weight at rest, 'I' weight moving,
//                 'S' overload;
//       Toledo:   STX (0x02), the weight as 5 digits in grams ("01234"),
//                 ETX (0x03); a moving weight answers "IIIII", an
//                 overload "SSSSS", neither of them a weight.
//   Bytes before STX are skipped. A frame whose weight is not written so
//   (a letter in it, too short or long) is no reading: it is passed over and
//   the next frame waited for. No well-formed frame within the answer time
//   is a read error; the screen is never held longer than that.
#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <functional>
#include <optional>

namespace devices {

// How a port is opened.
struct SerialLine {
    QString device;  // the device path (os::serialPortDevice)
    qint32 baudRate = 9600;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    QSerialPort::FlowControl flowControl = QSerialPort::NoFlowControl;
};

// Opens `port` on `line`. The line settings a terminal does not take (a
// pseudo-terminal has no modem lines) are not an error; only the opening is.
bool openSerialLine(QSerialPort& port, const SerialLine& line);

// The line errors a serial driver counts on a port since it was opened
// (break, framing, parity, overrun of the hardware or of the driver's buffer).
struct LineErrorCounts {
    quint64 breaks = 0, framing = 0, parity = 0, overrun = 0;
};
// Reads a port's counts; nothing when its driver keeps none (a
// pseudo-terminal, most USB adapters).
using LineErrorCountReader = std::function<std::optional<LineErrorCounts>(const QSerialPort&)>;
// The counts as the operating system's serial driver keeps them.
std::optional<LineErrorCounts> driverLineErrorCounts(const QSerialPort& port);
// The reader the line scales use (the driver's unless one is set; an empty
// reader sets the driver's back).
void setLineErrorCountReader(LineErrorCountReader reader);

// The scale that sends its lines by itself.
class LineScale : public QObject {
    Q_OBJECT
public:
    explicit LineScale(QObject* parent = nullptr);
    // Opens the port (closing it first when open) and raises RTS, then DTR.
    bool open(const SerialLine& line);
    void close();
    bool isOpen() const { return port_.isOpen(); }
    QString errorString() const { return port_.errorString(); }

signals:
    // One line, without its CR and with NUL and LF left out.
    void lineReceived(const QByteArray& line);
    // The port failed while open (the device went away, a read failed).
    void lineFailed(QSerialPort::SerialPortError error);
    // The driver counted new line errors since the last bytes read (each
    // field the number of new ones); the bytes are read all the same.
    void lineErrors(const devices::LineErrorCounts& added);

private:
    void readAvailable();
    void checkLineErrors();
    QSerialPort port_;
    QByteArray pending_;
    std::optional<LineErrorCounts> counted_;
};

// One answer of a polled scale.
struct ScaleReading {
    enum class Status { ReadError, Unstable, Stable, Overload };
    Status status = Status::ReadError;
    // The weight as the scale wrote it (Filizola "001.234", Toledo "01234");
    // empty when the answer held none.
    QString weight;
};

// A scale that answers a request.
class PolledScale {
public:
    enum class Kind { Filizola, Toledo };
    explicit PolledScale(Kind kind) : kind_(kind) {}

    // Opens the port when it is not open yet; true when it is open.
    bool open(const SerialLine& line);
    void close() { port_.close(); }
    bool isOpen() const { return port_.isOpen(); }
    QSerialPort::SerialPortError openError() const { return openError_; }

    // Asks for the weight and waits at most `answerMs` for the answer.
    ScaleReading read(int answerMs = 400);

    // The answer frame of the scale's kind for a weight and status (the
    // emulator writes what the counter reads).
    static QByteArray frame(Kind kind, ScaleReading::Status status, const QString& weight);
    // Reads one frame out of `bytes` (from its STX to its ETX); nothing when
    // no complete frame is there, a read error without a weight when the
    // frame is malformed.
    static std::optional<ScaleReading> parseFrame(Kind kind, const QByteArray& bytes);

private:
    Kind kind_;
    QSerialPort port_;
    QSerialPort::SerialPortError openError_ = QSerialPort::NoError;
};

constexpr char kEnq = 0x05;
constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;

} // namespace devices
