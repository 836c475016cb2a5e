#pragma once
// A serial line with a device at its far end, for the tests of the scales
// and barcode readers: socat makes a pseudo-terminal pair, the program opens
// one end as port "COM<n>" (through ZIVARA_COM<n>), and the far end is
// played either by the test itself (send) or by the scalesim emulator
// (startEmulator, command). Everything is stopped and removed with the
// object.
#include "spawnself.h"
#include "waitfor.h"
#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace serial_testing {

class SimulatedLine {
public:
    explicit SimulatedLine(int comNumber) : variable_("ZIVARA_COM" + QByteArray::number(comNumber))
    {
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        if (socat.isEmpty()) {
            ADD_FAILURE() << "socat is not installed (scripts/common.sh installs it)";
            return;
        }
        program_ = folder_.filePath(QStringLiteral("com"));
        device_ = folder_.filePath(QStringLiteral("device"));
        testing_support::endWithTest(socat_);
        testing_support::endWithTest(emulator_);
        socat_.start(socat, {QStringLiteral("pty,raw,echo=0,link=") + program_,
                             QStringLiteral("pty,raw,echo=0,link=") + device_});
        ready_ = socat_.waitForStarted()
                 && testing_support::waitFor([this] { return QFile::exists(program_) && QFile::exists(device_); }, 5000);
        if (ready_)
            qputenv(variable_.constData(), program_.toLocal8Bit());
    }
    ~SimulatedLine()
    {
        if (emulator_.state() != QProcess::NotRunning) {
            emulator_.write("quit\n");
            if (!emulator_.waitForFinished(1000))
                emulator_.kill();
            emulator_.waitForFinished(1000);
        }
        if (socat_.state() != QProcess::NotRunning) {
            socat_.terminate();
            if (!socat_.waitForFinished(1000))
                socat_.kill();
            socat_.waitForFinished(1000);
        }
        qunsetenv(variable_.constData());
    }
    bool ready() const { return ready_; }
    QString programEnd() const { return program_; }
    QString deviceEnd() const { return device_; }

    // Writes bytes at the device's end, as a device would send them.
    void send(const QByteArray& bytes)
    {
        QFile out(device_);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }

    // Starts scalesim at the device's end playing `model`.
    bool startEmulator(const QString& model)
    {
        const QString tool = qEnvironmentVariable("ZIVARA_SCALESIM_TOOL");
        if (tool.isEmpty()) {
            ADD_FAILURE() << "ZIVARA_SCALESIM_TOOL is not set";
            return false;
        }
        emulator_.start(tool, {device_, model});
        return emulator_.waitForStarted() && awaitOutput("ready");
    }
    // One emulator command, acknowledged.
    bool command(const QString& line)
    {
        emulator_.write(line.toLatin1() + '\n');
        return awaitOutput("ok " + line.section(u' ', 0, 0).toLatin1());
    }
    // What the emulator wrote so far (its acknowledgements and answers).
    QByteArray emulatorOutput()
    {
        output_ += emulator_.readAllStandardOutput();
        return output_;
    }

private:
    bool awaitOutput(const QByteArray& text)
    {
        const QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            output_ += emulator_.readAllStandardOutput();
            const qsizetype at = output_.indexOf(text + '\n', consumed_);
            if (at >= 0) {
                consumed_ = at + text.size() + 1;
                return true;
            }
            emulator_.waitForReadyRead(50);
        }
        return false;
    }

    QByteArray variable_;
    QTemporaryDir folder_;
    QString program_, device_;
    QProcess socat_, emulator_;
    QByteArray output_;
    qsizetype consumed_ = 0;
    bool ready_ = false;
};

} // namespace serial_testing
