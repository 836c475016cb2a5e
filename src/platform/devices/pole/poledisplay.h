#pragma once
// The customer pole display on a serial port: two lines of 20 characters.
//
// Command set (bytes sent to the display):
//   FF (0x0C)            clear the display, cursor to column 1, row 1
//   ESC 'L' col row      cursor to column `col` (1-20) and row `row` (1-2),
//                        each as one byte
//   any other byte       a character (Latin-1) at the cursor, which moves
//                        right and on to the next row after column 20;
//                        past the last row the text is cut
// PoleScreen applies such a byte stream to a picture of the display (the
// tests read the display's side through it).
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace devices {

class PoleScreen {
public:
    static constexpr int columns = 20, rows = 2;
    PoleScreen();
    void apply(const QByteArray& bytes);
    QStringList lines() const { return lines_; }

private:
    QStringList lines_;
    int col_ = 0, row_ = 0;
    int pending_ = 0;  // bytes still to read of an ESC 'L' command
    QByteArray command_;
};

// The bytes that clear the display and write `text` from a position.
QByteArray poleCommands(int column, int row, const QString& text);

// Sends the commands to the display on the port device; false when the
// port did not open or the bytes did not go.
bool writePole(const QString& device, const QByteArray& commands);

} // namespace devices
