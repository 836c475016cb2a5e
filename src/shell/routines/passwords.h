#pragma once
// The users' passwords. A password is stored as a salted hash, never as a
// code that could be compared by anyone who reads the table:
//   "pbkdf2$<iterations>$<salt hex>$<hash hex>"
// (PBKDF2-HMAC-SHA256 over the trimmed password; it fits the 200
// characters of senhagr.Senha). The login, the users editor and the
// supervisor release all compare passwords through here.
//
// Rows written by older versions hold the old password code instead. Such a
// code is still accepted, once: the caller is told to replace it by a hash
// (PasswordCheck::replace) and writes HashPassword of the typed password.
#include <QString>

namespace shell {

// The longest password a user chooses: the notice of the first access
// says it and the fields of a new password take no more.
inline constexpr int kPasswordLength = 10;

// The work factor of new hashes.
inline constexpr int kPasswordIterations = 310000;
// The work factor this run gives new hashes (kPasswordIterations unless set;
// the test programs set a small one, at least 1000). A stored hash of a
// smaller factor than the run's is replaced at its next login.
int PasswordWorkFactor();
void SetPasswordWorkFactor(int iterations);

// A new salted hash of the password (a fresh salt every call).
QString HashPassword(const QString& password);

// Whether the stored text is a hash of ours.
bool IsPasswordHash(const QString& stored);
// Whether the stored text is an old password code (not empty, not a hash).
bool IsLegacyPasswordCode(const QString& stored);

// The old password code of the older versions (the decimal character codes
// read two digits at a time, each turned into a printable character, cut to
// Length). Used only to recognise old rows.
QString EncodePassword(const QString& password, int length);

struct PasswordCheck {
    bool matches = false;
    // The stored text must be replaced by HashPassword(typed): it was an old
    // code, or a hash of an older work factor.
    bool replace = false;
};
// Compares a typed password with the stored text (a hash or an old code).
// `typed` is the password as the program compares it (in capitals, as the
// fields take it); `asTyped`, when given, holds the keys as the user pressed
// them. Older versions made their codes from the password as it was typed,
// so an old code matches the code of the password as typed or of its
// capitals. An empty password or an empty stored text never matches.
PasswordCheck CheckPassword(const QString& typed, const QString& stored, const QString& asTyped = QString());
// CheckPassword(...).matches
bool VerifyPassword(const QString& typed, const QString& stored);

} // namespace shell
