/*
 * Each call of the table is bound to a function that works on the shared Bank: keys are taken from
 * a terminal's queue, text is written at its cursor, and linear display positions are turned into
 * the line and column that gotoXY takes.
 */
#include "platform/devices/terminals/wtechlpt.h"
#include "platform/devices/terminals/bank.h"

namespace devices::terminals {

namespace {

int configLpt(int, int)
{
    return 1;
}

unsigned char dllGet(unsigned char t)
{
    Terminal& term = Bank::instance().terminal(t);
    if (term.keys.empty())
        return 0;
    // An empty entry in the queue is consumed and answers 0, just like an empty queue.
    const unsigned char key = term.keys.front().isEmpty() ? 0 : static_cast<unsigned char>(term.keys.front().at(0));
    term.keys.pop_front();
    return key;
}

int dllDisplay(unsigned char t, const char* text)
{
    Bank::instance().write(t, QString::fromLatin1(text));
    return 1;
}

int dllEcho(unsigned char t, char c)
{
    Bank& bank = Bank::instance();
    if (c == 8) {
        Terminal& term = bank.terminal(t);
        const int position = qMax(0, term.row * kColumns + term.column - 1);
        bank.gotoXY(t, position / kColumns + 1, position % kColumns + 1);
        return 1;
    }
    bank.write(t, QString(QChar::fromLatin1(c)));
    return 1;
}

int dllClear(unsigned char t)
{
    Terminal& term = Bank::instance().terminal(t);
    for (QString& line : term.lines)
        line = QString(kColumns, u' ');
    term.row = term.column = 0;
    return 1;
}

int dllPosCur(unsigned char t, int, int position)
{
    const int p = qBound(0, position, kLines * kColumns - 1);
    Bank::instance().gotoXY(t, p / kColumns + 1, p % kColumns + 1);
    return 1;
}

} // namespace

const WTechLpt& wtechlpt()
{
    static const WTechLpt table{configLpt, dllGet, dllDisplay, dllEcho, dllClear, dllPosCur};
    return table;
}

} // namespace devices::terminals
