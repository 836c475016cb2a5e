#pragma once
// The recounts of the stock and of the fuel tanks share fixed work tables on
// the network database: one lock of the database server lets only one of
// them run in the whole network at a time.
namespace data {

class TGenericoDb;

// Holds the recount lock for its scope. A recount started inside another
// one of the same data module joins the lock it holds; a lock another
// workstation holds is refused with a message to the user.
class RecountLock {
public:
    explicit RecountLock(TGenericoDb& dm);
    ~RecountLock();
    RecountLock(const RecountLock&) = delete;
    RecountLock& operator=(const RecountLock&) = delete;
    bool held() const { return held_; }

private:
    TGenericoDb& dm_;
    bool held_ = false;
};

} // namespace data
