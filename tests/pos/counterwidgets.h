#pragma once
// The counter's widgets as the tests reach them: by object name, below the
// counter's window (its own controls and the panels its features made, made
// at the first reach when the feature makes them on first use).
#include "pos/counter/features.h"
#include <QFrame>
#include <QObject>
#include <QString>

namespace pos_testing {

template <class W>
W* w(const QObject* counter, const char* name)
{
    if (W* found = counter->findChild<W*>(QString::fromLatin1(name)))
        return found;
    // A panel the counter makes when first used.
    if (auto* context = dynamic_cast<pos::CounterContext*>(const_cast<QObject*>(counter)))
        pos::internal::makeFeaturePanels(*context);
    return counter->findChild<W*>(QString::fromLatin1(name));
}

template <class W>
W* w(const QObject& counter, const char* name)
{
    return w<W>(&counter, name);
}

} // namespace pos_testing
