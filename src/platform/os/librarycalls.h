#pragma once
// The calls of a library the program loads when it first needs it, instead
// of at every start.
#include <QLibrary>

namespace os {

// Sets `call` to the function `name` of the loaded `library`; false (and a
// null `call`) when the library has no such function.
template <typename Call>
bool resolveCall(QLibrary& library, Call& call, const char* name)
{
    call = reinterpret_cast<Call>(library.resolve(name));
    return call != nullptr;
}

} // namespace os
