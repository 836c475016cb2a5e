#pragma once
// The counter's serial barcode reader: each code read goes into the entry
// field DEntrada and is entered with Enter, as a typed code.
#include "platform/devices/reader/barcodereader.h"
#include "pos/api/countercontext.h"
#include <QObject>
#include <QStringList>

namespace pos::internal {

class CounterReader : public QObject {
    Q_OBJECT
public:
    explicit CounterReader(CounterContext& counter);

    // The reader step of applying the counter's configuration: the port of
    // `leitorporta` opened for the model of `leitorserial` (none when it is
    // empty). "Symbol LS7708" hands the code over as read; any other model
    // keeps its digits only, after what the entry field already holds.
    void setUp();
    void close();
    bool isOpen() const { return reader_.isOpen(); }

    // A code read: into DEntrada and entered.
    void codeRead(const QString& code);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void deliverPending();

    CounterContext& b_;
    devices::BarcodeReader reader_;
    bool digitsOnly_ = true;
    bool delivering_ = false;
    QStringList pending_;
};

CounterReader* counterReader(CounterContext& counter);

// Creates the counter's reader (once, at creation).
void wireDevices(CounterContext& counter);
// The devices' step of applying the counter's configuration: the scale's and
// the reader's.
void applyDeviceSettings(CounterContext& counter);

} // namespace pos::internal
