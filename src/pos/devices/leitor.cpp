// The counter's serial barcode reader. One reader serves the port: the
// model "Symbol LS7708" takes the code as the reader sent it, any other
// model only its digits, added to what is already typed. A code that
// arrives while a message or another window is open waits until the counter
// has the entry field again: it never reaches another window.
#include "pos/devices/leitor.h"
#include "platform/os/serialports.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/itemfeatures.h"
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {
const QString kThreadReaderModel = u"Symbol LS7708"_s;

QString digitsOf(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if (c.isDigit())
            out += c;
    return out;
}
} // namespace

CounterReader::CounterReader(CounterContext& counter) : QObject(&counter.counterWindow()), b_(counter)
{
    setObjectName(u"CounterReader"_s);
    connect(&reader_, &devices::BarcodeReader::codeRead, this, [this](const QString& code) { codeRead(code); });
    counter.counterWindow().installEventFilter(this);
}

void CounterReader::setUp()
{
    const CounterSettings& c = b_.settings();
    const QString model = c.LeitorSerial.trimmed();
    if (model.isEmpty()) {
        close();
        return;
    }
    devices::SerialLine line;
    line.device = os::serialPortDevice(c.LeitorPorta);
    digitsOnly_ = model != kThreadReaderModel;
    if (digitsOnly_) {
        const QString rate = c.LeitorBaudrate.trimmed();
        if (rate == u"1200"_s || rate == u"2400"_s || rate == u"4800"_s || rate == u"9600"_s)
            line.baudRate = rate.toInt();
        const QString data = c.LeitorDataBits.trimmed();
        if (data == u"5"_s)
            line.dataBits = QSerialPort::Data5;
        else if (data == u"6"_s)
            line.dataBits = QSerialPort::Data6;
        else if (data == u"7"_s)
            line.dataBits = QSerialPort::Data7;
        const QString stop = c.LeitorStopBits.trimmed();
        if (stop == u"1,5"_s)
            line.stopBits = QSerialPort::OneAndHalfStop;
        else if (stop == u"2"_s)
            line.stopBits = QSerialPort::TwoStop;
    }
    // The port this reader already holds stays open: one reader per port.
    if (reader_.isOpen() && reader_.device() == line.device)
        return;
    if (!reader_.open(line))
        ui::ShowMessageBox(u"Um outro programa já está usando a porta, ou a mesma não existe!"_s, u"Atenção"_s,
                           u"OK"_s, 0, ui::clRed);
}

void CounterReader::close()
{
    reader_.close();
    pending_.clear();
}

void CounterReader::codeRead(const QString& code)
{
    pending_ << code;
    deliverPending();
}

void CounterReader::deliverPending()
{
    if (delivering_ || pending_.isEmpty())
        return;
    if (QApplication::activeModalWidget() || !b_.counterWindow().isVisible() || !b_.entryEnabled()) {
        if (b_.counterWindow().isVisible())
            QTimer::singleShot(100, this, [this] { deliverPending(); });
        return;
    }
    delivering_ = true;
    while (!pending_.isEmpty()) {
        const QString code = pending_.takeFirst();
        ui::runGuarded([&] {
            b_.enterCode(digitsOnly_ ? digitsOf(b_.entryText() + code).left(50) : code);
        });
    }
    delivering_ = false;
}

bool CounterReader::eventFilter(QObject* watched, QEvent* event)
{
    // The screen closed (not minimised): the port is let go at once, so that
    // a counter opened again reads with its own reader alone. The window is
    // this reader's parent: asked of the counter, the call would reach a
    // counter already half destroyed when the window hides as it is deleted.
    if (watched == parent() && event->type() == QEvent::Hide && !event->spontaneous())
        close();
    return QObject::eventFilter(watched, event);
}

CounterReader* counterReader(CounterContext& counter)
{
    return counter.counterWindow().findChild<CounterReader*>(u"CounterReader"_s);
}

void wireDevices(CounterContext& counter) { new CounterReader(counter); }

void applyDeviceSettings(CounterContext& counter)
{
    if (auto* scale = featureAs<ScaleDevice>(counter, kScaleFeature))
        scale->setUp();
    if (CounterReader* reader = counterReader(counter))
        reader->setUp();
}

} // namespace pos::internal
