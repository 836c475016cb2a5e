#pragma once
// Walks a list without the screen following it, and puts it back where it
// was: the list's scroll handler is held aside meanwhile.
#include "platform/db/query.h"
#include <functional>
#include <utility>

namespace parties::internal {

class Detached {
public:
    explicit Detached(db::Query& q) : q_(q), at_(q.recNo()), scrolled_(std::exchange(q.events.afterScroll, {})) {}
    ~Detached()
    {
        if (q_.isOpen() && at_ > 0)
            q_.moveTo(at_);
        q_.events.afterScroll = scrolled_;
    }
    Detached(const Detached&) = delete;
    Detached& operator=(const Detached&) = delete;

private:
    db::Query& q_;
    int at_;
    std::function<void(db::Query&)> scrolled_;
};

} // namespace parties::internal
