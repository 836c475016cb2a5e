#include "shell/routines/settingmoments.h"

using namespace Qt::StringLiterals;

namespace shell {

namespace {
// The last text read and what it gave.
template <class T>
struct LastRead {
    bool held = false;
    QString text;
    T value;
};
} // namespace

QDate dayOfSetting(const QString& text)
{
    thread_local LastRead<QDate> last;
    if (!last.held || last.text != text)
        last = {true, text, QDate::fromString(text, u"dd/MM/yyyy"_s)};
    return last.value;
}

QDateTime minuteOfSetting(const QString& text)
{
    thread_local LastRead<QDateTime> last;
    if (!last.held || last.text != text)
        last = {true, text, QDateTime::fromString(text, u"dd/MM/yyyy HH:mm"_s)};
    return last.value;
}

} // namespace shell
