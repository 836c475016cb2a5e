#pragma once
// A barcode reader on a serial port. The reader sends the code's characters,
// sometimes in several pieces, sometimes ended by CR or LF. A code ends at a
// line end or when the reader falls silent for a short while (the silence
// joins pieces that arrive a few tens of milliseconds apart); blanks and line
// ends alone make no code. One reader object owns its port: a second one on
// the same port cannot open it.
#include "platform/devices/scale/scales.h"
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

namespace devices {

class BarcodeReader : public QObject {
    Q_OBJECT
public:
    // The silence that ends a code, in milliseconds. A device property, not
    // a pause of the program: it is not paced.
    static constexpr int kSilenceMs = 80;

    explicit BarcodeReader(QObject* parent = nullptr);
    ~BarcodeReader() override;

    bool open(const SerialLine& line);
    void close();
    bool isOpen() const { return port_.isOpen(); }
    // A reader whose device pauses longer inside a code.
    void setSilence(int ms) { silence_.setInterval(ms); }
    QString device() const { return port_.portName(); }
    QString errorString() const { return port_.errorString(); }

signals:
    // One code as the reader sent it (untrimmed, never blank).
    void codeRead(const QString& code);

private:
    void readAvailable();
    void finishCode();
    QSerialPort port_;
    QTimer silence_;
    QByteArray pending_;
};

} // namespace devices
