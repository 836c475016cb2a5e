// Serial devices on a pseudo-terminal: the configured port names, the scale
// frames, the polled scales against the emulator and the barcode reader's
// end of a code.
#include "platform/devices/reader/barcodereader.h"
#include "platform/devices/scale/scales.h"
#include "platform/os/serialports.h"
#include "serialsim.h"
#include "waitfor.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using devices::PolledScale;
using devices::ScaleReading;
using serial_testing::SimulatedLine;

namespace {

TEST(SerialPorts, ConfiguredNamesMapToDevices)
{
    qputenv("ZIVARA_COM7", "/tmp/pty-seven");
    const struct {
        const char* setting;
        const char* device;
    } cases[] = {
        {"com1", "/dev/ttyS0"}, {"COM2", "/dev/ttyS1"}, {"Com3", "/dev/ttyS2"}, {" 4 ", "/dev/ttyS3"},
        {"com7", "/tmp/pty-seven"}, {"7", "/tmp/pty-seven"}, {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"", ""},
        {"com", "com"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(os::serialPortDevice(QLatin1String(c.setting)), QLatin1String(c.device)) << c.setting;
    qunsetenv("ZIVARA_COM7");
}

TEST(ScaleFrames, AnswersReadAsTheCounterNeedsThem)
{
    using S = ScaleReading::Status;
    const struct {
        PolledScale::Kind kind;
        QByteArray bytes;
        bool complete;
        S status;
        const char* weight;
    } cases[] = {
        {PolledScale::Kind::Filizola, "\x02" "E001.234\x03", true, S::Stable, "001.234"},
        {PolledScale::Kind::Filizola, "\x02I000.500\x03", true, S::Unstable, "000.500"},
        {PolledScale::Kind::Filizola, "\x02S999.999\x03", true, S::Overload, "999.999"},
        {PolledScale::Kind::Filizola, "noise\x02" "E000.010\x03", true, S::Stable, "000.010"},
        {PolledScale::Kind::Filizola, "\x02" "E001.2", false, S::ReadError, ""},
        {PolledScale::Kind::Toledo, "\x02" "01234\x03", true, S::Stable, "01234"},
        {PolledScale::Kind::Toledo, "\x02IIIII\x03", true, S::Unstable, ""},
        {PolledScale::Kind::Toledo, "\x02SSSSS\x03", true, S::Overload, ""},
        {PolledScale::Kind::Toledo, "\x02" "01?34\x03", true, S::ReadError, ""},
        // A weight the scale cannot have written is no reading, whatever
        // its status says.
        {PolledScale::Kind::Filizola, "\x02" "E0A1.234\x03", true, S::ReadError, ""},
        {PolledScale::Kind::Filizola, "\x02" "E1.234\x03", true, S::ReadError, ""},
        {PolledScale::Kind::Filizola, "\x02" "E0012345\x03", true, S::ReadError, ""},
        {PolledScale::Kind::Filizola, "\x02" "I00.1.23\x03", true, S::ReadError, ""},
        {PolledScale::Kind::Toledo, "\x02" "1234\x03", true, S::ReadError, ""},
        {PolledScale::Kind::Toledo, "\x02" "-1234\x03", true, S::ReadError, ""},
    };
    for (const auto& c : cases) {
        const auto r = PolledScale::parseFrame(c.kind, c.bytes);
        ASSERT_EQ(r.has_value(), c.complete) << c.bytes.toStdString();
        if (!r)
            continue;
        EXPECT_EQ(r->status, c.status) << c.bytes.toStdString();
        EXPECT_EQ(r->weight, QLatin1String(c.weight)) << c.bytes.toStdString();
        // What the emulator writes is what is read.
        if (c.status != S::ReadError) {
            EXPECT_EQ(PolledScale::parseFrame(c.kind, PolledScale::frame(c.kind, c.status, r->weight))->status, c.status);
        }
    }
}

TEST(PolledScales, AskTheEmulatorAndGiveUpOnASilentScale)
{
    for (const auto kind : {PolledScale::Kind::Filizola, PolledScale::Kind::Toledo}) {
        const bool filizola = kind == PolledScale::Kind::Filizola;
        SimulatedLine line(5);
        ASSERT_TRUE(line.ready());
        ASSERT_TRUE(line.startEmulator(filizola ? QStringLiteral("filizola") : QStringLiteral("toledo")));
        PolledScale scale(kind);
        devices::SerialLine settings;
        settings.device = os::serialPortDevice(QStringLiteral("COM5"));
        ASSERT_TRUE(scale.open(settings));

        ASSERT_TRUE(line.command(QStringLiteral("weight 1.25")));
        ScaleReading r = scale.read();
        EXPECT_EQ(r.status, ScaleReading::Status::Stable);
        EXPECT_EQ(r.weight, filizola ? QStringLiteral("001.250") : QStringLiteral("01250"));

        ASSERT_TRUE(line.command(QStringLiteral("moving")));
        EXPECT_EQ(scale.read().status, ScaleReading::Status::Unstable);

        // A malformed weight is refused; the next valid one is read.
        ASSERT_TRUE(line.command(QStringLiteral("resting")));
        ASSERT_TRUE(line.command(filizola ? QStringLiteral("garbled 0O1.250") : QStringLiteral("garbled 0125O")));
        r = scale.read(200);
        EXPECT_EQ(r.status, ScaleReading::Status::ReadError);
        EXPECT_TRUE(r.weight.isEmpty());
        ASSERT_TRUE(line.command(QStringLiteral("weight 1.25")));
        EXPECT_EQ(scale.read().status, ScaleReading::Status::Stable);

        // No answer is a read error, within the answer time.
        ASSERT_TRUE(line.command(QStringLiteral("silent")));
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(scale.read(200).status, ScaleReading::Status::ReadError);
        EXPECT_LT(clock.elapsed(), 1000);

        // Answering again, at rest.
        ASSERT_TRUE(line.command(QStringLiteral("answering")));
        ASSERT_TRUE(line.command(QStringLiteral("resting")));
        ASSERT_TRUE(line.command(QStringLiteral("weight 0.5")));
        r = scale.read();
        EXPECT_EQ(r.status, ScaleReading::Status::Stable);
        EXPECT_EQ(r.weight, filizola ? QStringLiteral("000.500") : QStringLiteral("00500"));
    }
}

TEST(PolledScales, AMissingPortDoesNotOpen)
{
    PolledScale scale(PolledScale::Kind::Toledo);
    devices::SerialLine settings;
    // The port's lock file is named after the device: a name of this process
    // alone, so that another test program opening its own missing scale at
    // the same time does not hold the lock this one asks for.
    settings.device = QStringLiteral("/nonexistent/zivara-scale-%1").arg(QCoreApplication::applicationPid());
    EXPECT_FALSE(scale.open(settings));
    EXPECT_EQ(scale.openError(), QSerialPort::DeviceNotFoundError);
    EXPECT_EQ(scale.read().status, ScaleReading::Status::ReadError);
}

TEST(LineScale, LinesEndAtCarriageReturnWithoutPadding)
{
    SimulatedLine line(6);
    ASSERT_TRUE(line.ready());
    devices::LineScale scale;
    devices::SerialLine settings;
    settings.device = line.programEnd();
    settings.flowControl = QSerialPort::HardwareControl;
    ASSERT_TRUE(scale.open(settings)) << scale.errorString().toStdString();
    QSignalSpy lines(&scale, &devices::LineScale::lineReceived);
    line.send(QByteArray("N0 001.2", 8));
    line.send(QByteArray("50B\0\n T001.234L\rN1", 18));
    ASSERT_TRUE(testing_support::waitFor([&] { return lines.count() == 1; }, 2000));
    EXPECT_EQ(lines.at(0).at(0).toByteArray(), QByteArray("N0 001.250B T001.234L"));
    line.send("\r");
    ASSERT_TRUE(testing_support::waitFor([&] { return lines.count() == 2; }, 2000));
    EXPECT_EQ(lines.at(1).at(0).toByteArray(), QByteArray("N1"));
}

TEST(BarcodeReader, ACodeEndsAtSilenceOrLineEndAndBlanksMakeNone)
{
    SimulatedLine line(8);
    ASSERT_TRUE(line.ready());
    devices::BarcodeReader reader;
    devices::SerialLine settings;
    settings.device = line.programEnd();
    ASSERT_TRUE(reader.open(settings)) << reader.errorString().toStdString();
    QSignalSpy codes(&reader, &devices::BarcodeReader::codeRead);

    // Pieces that come before the silence has passed are one code, here
    // ended by the line end (the silence is made long, so that a slow
    // machine cannot split it).
    reader.setSilence(60000);
    line.send("7891");
    QTest::qWait(devices::BarcodeReader::kSilenceMs * 2);
    line.send("234\r");
    ASSERT_TRUE(testing_support::waitFor([&] { return codes.count() == 1; }, 2000));
    EXPECT_EQ(codes.at(0).at(0).toString(), QStringLiteral("7891234"));
    // The silence ends a code that has no line end.
    reader.setSilence(devices::BarcodeReader::kSilenceMs);
    line.send("7891234");
    ASSERT_TRUE(testing_support::waitFor([&] { return codes.count() == 2; }, 2000));
    EXPECT_EQ(codes.at(1).at(0).toString(), QStringLiteral("7891234"));
    QTest::qWait(devices::BarcodeReader::kSilenceMs * 2);
    ASSERT_EQ(codes.count(), 2);

    // Line ends split codes sent together; blanks and bare line ends make none.
    line.send("111\r\n  \r\n222\n\r\n");
    ASSERT_TRUE(testing_support::waitFor([&] { return codes.count() == 4; }, 2000));
    QTest::qWait(devices::BarcodeReader::kSilenceMs * 2);
    ASSERT_EQ(codes.count(), 4);
    EXPECT_EQ(codes.at(2).at(0).toString(), QStringLiteral("111"));
    EXPECT_EQ(codes.at(3).at(0).toString(), QStringLiteral("222"));
    line.send("   ");
    QTest::qWait(devices::BarcodeReader::kSilenceMs * 3);
    EXPECT_EQ(codes.count(), 4);

    // A closed reader reads nothing more.
    reader.close();
    line.send("333\r");
    QTest::qWait(devices::BarcodeReader::kSilenceMs * 2);
    EXPECT_EQ(codes.count(), 4);
}

} // namespace
