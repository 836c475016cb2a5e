#pragma once
// The waiters' micro-terminals of this machine: one simulated bank of
// terminals that the makers' library facades (pmtg.h, ca100.h) drive. Each
// terminal has a display of two lines of 20 characters (40 positions), a
// queue of the keys pressed and not yet read, its own edit line, a log of
// what it showed and, for the terminals that send whole order lines, a queue
// of messages and the answers they were sent.
//
// The device side (a waiter at the keypad, `tools/termsim`, a test) types
// keys and sends messages; the program side reads them through a facade.
// With ZIVARA_TERMSIM set (or ZIVARA_TERMSIM_PORT, as older set-ups have it),
// the bank listens for termsim's commands on a local socket in the program
// folder, "termsim/bank", that the user who runs the program alone may
// reach (the folder is his only, the socket too): no network port is
// opened. One command a line of at most kCommandLine bytes (a longer one
// drops the connection), answered by lines and a "." line:
//   show T            the two display lines
//   log T             what terminal T showed, a text a line
//   type T TEXT       the keys of TEXT ("\r" ENTER, "\e" ESC, "\b" backspace)
//   order T TEXT      a whole order line sent by terminal T
//   answers T         the answers terminal T was sent
#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <map>

class QLocalServer;

namespace devices::terminals {

inline constexpr int kColumns = 20;
inline constexpr int kLines = 2;
// The longest command line termsim may send.
inline constexpr qint64 kCommandLine = 4096;

struct Terminal {
    QString lines[kLines] = {QString(kColumns, u' '), QString(kColumns, u' ')};
    int row = 0, column = 0;              // the cursor, from 0
    std::deque<QByteArray> keys;          // pressed, not yet read
    bool editing = false;                 // the edit line is open
    QString edit;                         // typed into the edit line
    QString edited;                       // the completed edit line
    QStringList shown;                    // every text written, in order
    std::deque<QByteArray> messages;      // order lines sent, not yet read
    QStringList answers;                  // the answers the terminal received
    quint32 address = 0;                  // its IPv4 address
};

class Bank : public QObject {
    Q_OBJECT
public:
    // The one bank of the machine.
    static Bank& instance();

    // ---------------------------------------------------------- device side
    // A key pressed on terminal `t` (13 ENTER, 27 ESC, 8 backspace). While
    // the edit line is open, keys fill it and ENTER completes it.
    void pressKey(int t, char key);
    // Each character of `keys` pressed in turn.
    void typeKeys(int t, const QString& keys);
    // An order line sent by a terminal that composes whole lines.
    void sendMessage(int t, const QByteArray& message);

    // ---------------------------------------------------------- program side
    Terminal& terminal(int t);
    bool has(int t) const { return terminals_.count(t) > 0; }
    // The two display lines joined by "\n", blanks kept.
    QString display(int t);
    // Every number a terminal was used by.
    QList<int> numbers() const;

    void write(int t, const QString& text);
    void carriageReturn(int t);
    void lineFeed(int t);
    void gotoXY(int t, int line, int column);   // from 1
    void openEdit(int t);
    void answer(int t, const QString& text);

    // The serial line of the order-line terminals: the code the port opens
    // with (0 opened, 2 not found, 5 busy), a failed line, the number of
    // terminals on it.
    int portResult = 0;
    bool lineFailed = false;
    int lineTerminals = 4;

    // Forgets every terminal and restores the line.
    void reset();
    // The socket the bank listens on when the simulator is on.
    static QString defaultSocketPath();
    // Listens for termsim's commands on the local socket `path` (its folder
    // made the user's only), leaving the one it listened on before; false
    // when it cannot.
    bool listen(const QString& path = defaultSocketPath());
    // Listens in the program folder of now when the simulator is on: the
    // terminals started again after the program's folder changed are
    // reached at the new folder's socket.
    void listenWhenSimulated();

signals:
    void keyPressed(int t);
    void editCompleted(int t);
    void changed(int t);

private:
    Bank();
    void serve();
    QString command(const QString& line);
    std::map<int, Terminal> terminals_;
    QLocalServer* server_ = nullptr;
};

// "\r", "\e" and "\b" in a typed text made ENTER, ESC and backspace.
QString unescapeKeys(const QString& typed);

} // namespace devices::terminals
