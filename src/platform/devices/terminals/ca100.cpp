#include "platform/devices/terminals/ca100.h"
#include "platform/devices/terminals/bank.h"
#include <cstring>

namespace devices::terminals {

namespace {

bool lineOpen = false;

int startCom()
{
    Bank::instance().listenWhenSimulated();
    const int result = Bank::instance().portResult;
    lineOpen = result == 0;
    if (lineOpen)
        Bank::instance().lineFailed = false;
    return result;
}

int endCom()
{
    lineOpen = false;
    return 0;
}

int commError()
{
    return lineOpen && !Bank::instance().lineFailed ? 0 : 1;
}

int nTerm()
{
    return lineOpen ? Bank::instance().lineTerminals : 0;
}

int readFromTerm(int t, char* buffer)
{
    std::memset(buffer, 0, 250);
    if (!lineOpen)
        return 0;
    Terminal& term = Bank::instance().terminal(t);
    if (term.messages.empty())
        return 0;
    const QByteArray message = term.messages.front();
    term.messages.pop_front();
    std::memcpy(buffer, message.constData(), size_t(qMin<qsizetype>(message.size(), 249)));
    return int(qMin<qsizetype>(message.size(), 249)) + 1;
}

int sendToTerm(int t, const char* text)
{
    if (!lineOpen)
        return 0;
    Bank::instance().answer(t, QString::fromLatin1(text));
    return 1;
}

} // namespace

const Ca100& ca100()
{
    static const Ca100 table{startCom, endCom, commError, nTerm, readFromTerm, sendToTerm};
    return table;
}

} // namespace devices::terminals
