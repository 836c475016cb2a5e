#pragma once
// The shop's secrets kept in its rows (the SMTP and FTP passwords), sealed
// so that a row, a dump or the SQL console shows no password: AES-256-GCM
// under a key drawn from the database password, which every machine of the
// shop keeps in its password file and the database server does not hold.
// A sealed text is "ZS1:" + base64(nonce | cipher text | tag).
#include <QString>

namespace shell {

QString SealSecret(const QString& plain, const QString& databasePassword);
// The secret of a sealed text; a text stored before sealing stands as it
// is. Empty, with `ok` false, when it does not open under this key (the
// database password changed on one machine alone, or the text is damaged).
QString OpenSecret(const QString& stored, const QString& databasePassword, bool* ok = nullptr);
bool IsSealedSecret(const QString& stored);

} // namespace shell
