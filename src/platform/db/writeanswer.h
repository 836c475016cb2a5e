#pragma once
#include <QString>
#include <cstdint>

namespace db {

// The answer of a write sent ahead of it (Connection::sendWrite).
struct WriteAnswer {
    bool ok = false;
    int errorNumber = 0;
    QString errorText;
    std::uint64_t affectedRows = 0;
    std::uint64_t insertId = 0;
    // Where the auto-increment value goes as soon as the answer is read
    // (none when null); kept by the send.
    std::uint64_t* insertIdTo = nullptr;
    // A write whose own failure stops none of those after it (the log's row
    // of a document): they are sent again after it. Kept by the send.
    bool standsAlone = false;
    // Failed without being run: a write before it failed, or the session
    // or the transaction ended first.
    bool notRun = false;

    // Whether its answer came and says it failed.
    bool failed() const { return !ok && (errorNumber != 0 || !errorText.isEmpty()); }
};

} // namespace db
