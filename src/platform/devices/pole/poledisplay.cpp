/*
 * Drives a two-line customer display and can replay its byte stream into a picture of the screen.
 * poleCommands builds the bytes, writePole sends them through a port opened just for that call,
 * and PoleScreen::apply reads them back, so both sides must agree on the command bytes.
 */
#include "platform/devices/pole/poledisplay.h"
#include "platform/devices/scale/scales.h"
#include <QSerialPort>

namespace devices {

PoleScreen::PoleScreen() : lines_(rows, QString(columns, QLatin1Char(' '))) {}

void PoleScreen::apply(const QByteArray& bytes)
{
    for (const char c : bytes) {
        // Command bytes are taken before the tests below, because column 12 is the same byte as
        // the clear command. The state lives in members, so a command split between two calls
        // still completes.
        if (pending_ > 0) {
            command_ += c;
            if (--pending_ == 0 && command_.size() == 3 && command_[0] == 'L') {
                col_ = qBound(0, int(uchar(command_[1])) - 1, columns - 1);
                row_ = qBound(0, int(uchar(command_[2])) - 1, rows - 1);
            }
            continue;
        }
        if (c == '\x0c') {
            lines_ = QStringList(rows, QString(columns, QLatin1Char(' ')));
            col_ = row_ = 0;
        } else if (c == '\x1b') {
            pending_ = 3;
            command_.clear();
        } else if (row_ < rows) {
            lines_[row_][col_] = QLatin1Char(c);
            // After the last cell row_ equals rows, and further characters are dropped until a
            // clear or a cursor command.
            if (++col_ == columns) {
                col_ = 0;
                ++row_;
            }
        }
    }
}

QByteArray poleCommands(int column, int row, const QString& text)
{
    QByteArray bytes("\x0c");
    bytes += '\x1b';
    bytes += 'L';
    bytes += char(qBound(1, column, PoleScreen::columns));
    bytes += char(qBound(1, row, PoleScreen::rows));
    bytes += text.toLatin1();
    return bytes;
}

bool writePole(const QString& device, const QByteArray& commands)
{
    QSerialPort port;
    SerialLine line;
    line.device = device;
    if (!openSerialLine(port, line))
        return false;
    // Waits up to 500 ms for the bytes to leave before the port is closed.
    const bool sent = port.write(commands) == commands.size() && port.waitForBytesWritten(500);
    port.close();
    return sent;
}

} // namespace devices
