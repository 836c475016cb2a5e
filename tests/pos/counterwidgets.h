#pragma once
// The counter's widgets as the tests reach them: by object name, below the
// counter's window (its own controls and the panels its features made).
#include <QFrame>
#include <QObject>
#include <QString>

namespace pos_testing {

template <class W>
W* w(const QObject* counter, const char* name)
{
    return counter->findChild<W*>(QString::fromLatin1(name));
}

template <class W>
W* w(const QObject& counter, const char* name)
{
    return w<W>(&counter, name);
}

} // namespace pos_testing
