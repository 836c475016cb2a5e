#pragma once
// The Gertec TCP/IP terminals' library (pmtg) as a table of functions, bound
// here to the simulated bank (bank.h). The library serves the terminals on
// its own and posts a notification to the window that started it:
// `wParam` the event (29 a key is waiting, 45 the terminal's edit line was
// completed), the low 16 bits of `lParam` the terminal's number. Texts are
// zero-terminated Windows-1252 buffers; key and edit buffers are 256 bytes.
#include <QEvent>
#include <QtGlobal>

class QObject;

namespace devices::terminals {

inline constexpr int kKeyWaiting = 29;
inline constexpr int kEditCompleted = 45;

// The notification message the library posts to its window.
class PmtgNotification : public QEvent {
public:
    PmtgNotification(int message, qintptr wParam, qintptr lParam)
        : QEvent(eventType()), message(message), wParam(wParam), lParam(lParam)
    {
    }
    static QEvent::Type eventType();
    const int message;
    const qintptr wParam, lParam;
};

struct Pmtg {
    int (*mt_startserver)(QObject* window, int reserved, int message);   // 1 running
    int (*mt_finishserver)();
    int (*mt_getkey)(int terminal, char* buffer);
    int (*mt_dispch)(int terminal, char c);
    int (*mt_dispstr)(int terminal, const char* text);
    int (*mt_gotoxy)(int terminal, int line, int column);
    int (*mt_carret)(int terminal);
    int (*mt_linefeed)(int terminal);
    int (*mt_seteditstring)(int terminal, const char* text, int line, int column);
    int (*mt_geteditstring)(int terminal, char* buffer);
    int (*mt_connectlist)(quint32* addresses);   // 256 addresses
};

const Pmtg& pmtg();

} // namespace devices::terminals
