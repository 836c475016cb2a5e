#pragma once
// The passwords of the staff (`vendedor.senha`): the one the time clock,
// the waiters' terminals and the staff register ask for. Each is kept as a
// salted hash of the password module (passwords.h), never as the text
// typed. Rows of older versions held the text itself: such a row is still
// accepted, and its text is replaced by a hash at that use; the upgrade of
// the tables replaces every one of them (HashClearStaffPasswords).
#include "shell/routines/passwords.h"
#include <QString>

namespace db {
class Connection;
}

namespace shell {

inline constexpr auto kStaffPasswordShown = u"**********";

// What a staff row stores for a password typed in the register: its hash;
// empty for a blank text (no password: no terminal or punch takes it).
// The register shows a stored password as kStaffPasswordShown.
QString StaffPasswordToStore(const QString& typed);

// A typed password against a row's stored one. An empty one on either side
// never matches; `replace` asks for the stored text to become a hash.
PasswordCheck CheckStaffPassword(const QString& typed, const QString& stored);

// Whether the password typed is the one of the person named (`nome`, else
// `apelido`), as the time clock asks. A row matched in clear is hashed.
bool VerifyStaffPassword(db::Connection& network, const QString& name, const QString& typed);

// The person a terminal's waiter is, found by the password alone (the first
// row by record number whose password it is). `failed`: the table could not
// be read. A blank password finds nobody and reads nothing.
struct StaffLogin {
    bool found = false;
    QString name;
    bool failed = false;
};
StaffLogin FindStaffByPassword(db::Connection& network, const QString& typed);

// Replaces every password kept in clear by its hash, and empties the
// stand-in the register once wrote for "no password yet" ("**********");
// the number of rows changed, -1 when the table could not be read.
int HashClearStaffPasswords(db::Connection& network);

} // namespace shell
