/*
 * Gathers the bytes of a serial barcode reader and emits each code when it is complete.
 * readAvailable fills pending_, and finishCode ends the code, called by a line end or by the
 * silence timer. Opening and closing both drop a half-read code.
 */
#include "platform/devices/reader/barcodereader.h"

namespace devices {

BarcodeReader::BarcodeReader(QObject* parent) : QObject(parent)
{
    silence_.setSingleShot(true);
    silence_.setInterval(kSilenceMs);
    connect(&silence_, &QTimer::timeout, this, &BarcodeReader::finishCode);
    connect(&port_, &QSerialPort::readyRead, this, &BarcodeReader::readAvailable);
    // The close is queued so that the port is not closed from inside its own error signal.
    connect(&port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // A device that went away is let go; codes can still be typed.
        if (error == QSerialPort::ResourceError)
            QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
    });
}

BarcodeReader::~BarcodeReader() { close(); }

bool BarcodeReader::open(const SerialLine& line)
{
    pending_.clear();
    silence_.stop();
    return openSerialLine(port_, line);
}

void BarcodeReader::close()
{
    silence_.stop();
    pending_.clear();
    if (port_.isOpen())
        port_.close();
}

void BarcodeReader::readAvailable()
{
    for (const char c : port_.readAll()) {
        // With CR LF the second byte finds pending_ empty, so no second code is emitted.
        if (c == '\r' || c == '\n') {
            finishCode();
            continue;
        }
        if (c != 0)
            pending_.append(c);
    }
    // Each piece restarts the timer, so the silence counts from the last one.
    if (!pending_.isEmpty())
        silence_.start();
}

void BarcodeReader::finishCode()
{
    silence_.stop();
    const QString code = QString::fromLatin1(pending_);
    pending_.clear();
    if (!code.trimmed().isEmpty())
        emit codeRead(code);
}

} // namespace devices
