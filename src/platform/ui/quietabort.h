#pragma once
#include <QString>
#include <functional>
#include <type_traits>
#include <utility>

namespace ui {

// Thrown after a refused operation has shown its message: the current event
// ends silently. Every event entry is guarded (see runGuarded and
// Application::notify), so it never crosses the event loop.
class QuietAbort {
};

[[noreturn]] void quietAbort();

// Thrown to end the program (a refusal at start-up, a restart notice). The
// event guard turns it into the end of every event loop; the start-up code
// catches it directly.
struct EndProgram {
    int code = 0;
};
[[noreturn]] void endProgram(int code = 0);
// Whether the end of the program has been asked for, and its exit code.
bool programEndRequested();
int programEndCode();
void requestProgramEnd(int code);
// Whether the program's main event loop runs (set by Application::run).
bool mainLoopRunning();
void setMainLoopRunning(bool running);
// Test support: forgets a requested end.
void clearProgramEnd();

// Runs an event handler: a quiet abort ends it silently; any other exception
// is reported to the unexpected-error handler and swallowed. Returns false
// when the handler did not run to its end.
bool runGuarded(const std::function<void()>& handler);
// How many handlers a quiet abort has ended so far: a key whose handler
// ended so (a question answered "Não") was taken by it.
int quietAbortsSoFar();

// Calls a slot with the signal's arguments, or with none when it takes none
// (a slot may take fewer arguments than the signal gives).
template <class F, class... A>
void callSlot(const F& slot, A&&... args)
{
    if constexpr (std::is_invocable_v<const F&, A...>)
        slot(std::forward<A>(args)...);
    else
        slot();
}

// Wraps a slot so that it runs guarded:
//   connect(button, &QPushButton::clicked, this, ui::guarded([this] { ... }));
template <class F>
auto guarded(F handler)
{
    return [handler = std::move(handler)](auto&&... args) {
        runGuarded([&] { callSlot(handler, std::forward<decltype(args)>(args)...); });
    };
}

// Receives the text of an unexpected exception (the hub writes it to the
// audit log). By default it goes to standard error.
void setUnexpectedErrorHandler(std::function<void(const QString&)> handler);
void reportUnexpectedError(const QString& text);

} // namespace ui
