#include "platform/devices/terminals/pmtg.h"
#include "platform/devices/terminals/bank.h"
#include <QCoreApplication>
#include <QPointer>
#include <cstring>

namespace devices::terminals {

QEvent::Type PmtgNotification::eventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

namespace {

struct Server {
    QPointer<QObject> window;
    int message = 0;
    QMetaObject::Connection keys, edits;
};
Server& server()
{
    static Server s;
    return s;
}

void notify(int event, int terminal)
{
    if (server().window)
        QCoreApplication::postEvent(server().window, new PmtgNotification(server().message, event, terminal & 0xFFFF));
}

// Copies `text` into a 256-byte buffer, zero-terminated.
void fill(char* buffer, const QByteArray& text)
{
    std::memset(buffer, 0, 256);
    std::memcpy(buffer, text.constData(), size_t(qMin<qsizetype>(text.size(), 255)));
}

int startServer(QObject* window, int, int message)
{
    Server& s = server();
    QObject::disconnect(s.keys);
    QObject::disconnect(s.edits);
    s.window = window;
    s.message = message;
    Bank& bank = Bank::instance();
    bank.listenWhenSimulated();
    s.keys = QObject::connect(&bank, &Bank::keyPressed, &bank, [](int t) { notify(kKeyWaiting, t); });
    s.edits = QObject::connect(&bank, &Bank::editCompleted, &bank, [](int t) { notify(kEditCompleted, t); });
    return 1;
}

int finishServer()
{
    Server& s = server();
    QObject::disconnect(s.keys);
    QObject::disconnect(s.edits);
    s.window = nullptr;
    return 1;
}

int getKey(int t, char* buffer)
{
    Terminal& term = Bank::instance().terminal(t);
    fill(buffer, term.keys.empty() ? QByteArray() : term.keys.front());
    if (!term.keys.empty())
        term.keys.pop_front();
    return 1;
}

int dispch(int t, char c)
{
    Bank& bank = Bank::instance();
    if (c == 8) {
        Terminal& term = bank.terminal(t);
        if (term.column > 0)
            term.lines[term.row][--term.column] = u' ';
        return 1;
    }
    bank.write(t, QString(QChar::fromLatin1(c)));
    return 1;
}

int dispstr(int t, const char* text)
{
    Bank::instance().write(t, QString::fromLatin1(text));
    return 1;
}

int gotoxy(int t, int line, int column)
{
    Bank::instance().gotoXY(t, line, column);
    return 1;
}

int carret(int t)
{
    Bank::instance().carriageReturn(t);
    return 1;
}

int linefeed(int t)
{
    Bank::instance().lineFeed(t);
    return 1;
}

int setEditString(int t, const char*, int, int)
{
    Bank::instance().openEdit(t);
    return 1;
}

int getEditString(int t, char* buffer)
{
    Terminal& term = Bank::instance().terminal(t);
    fill(buffer, term.edited.toLatin1());
    term.edited.clear();
    return 1;
}

int connectList(quint32* addresses)
{
    std::memset(addresses, 0, sizeof(quint32) * 256);
    Bank& bank = Bank::instance();
    for (const int t : bank.numbers())
        if (t >= 0 && t < 256)
            addresses[t] = bank.terminal(t).address;
    return 1;
}

} // namespace

const Pmtg& pmtg()
{
    static const Pmtg table{startServer, finishServer, getKey,       dispch,        dispstr,    gotoxy,
                            carret,      linefeed,     setEditString, getEditString, connectList};
    return table;
}

} // namespace devices::terminals
