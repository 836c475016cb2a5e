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
};

} // namespace db
