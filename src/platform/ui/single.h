#pragma once
#include <QObject>
#include <QPointer>
#include <typeindex>

namespace ui {

// The one object of a class that the program keeps open at a time (a window
// opened once and raised after, an application-wide helper). It is
// forgotten when it is destroyed.
QPointer<QObject>& singleSlot(std::type_index type);

// The open one of T, null when none is.
template <class T>
T* openOne()
{
    return static_cast<T*>(singleSlot(typeid(T)).data());
}

// Remembers `object` as the open one of T (null forgets it).
template <class T>
void setOpenOne(T* object)
{
    singleSlot(typeid(T)) = object;
}

// The open one of T, or the one `make` builds, remembered from then on.
template <class T, class Make>
T* single(Make&& make)
{
    if (T* open = openOne<T>())
        return open;
    T* made = make();
    setOpenOne<T>(made);
    return made;
}

} // namespace ui
