#pragma once
#include <QString>

namespace os {

// The program folder: $ZIVARA_PASTA, else ~/zivara; absolute, without a
// trailing separator. Every path of the program is built from it.
QString programFolder();
// Creates the folder when missing.
bool ensureProgramFolder(const QString& folder);
// From here on every file and folder the process creates (and the
// programs it starts, the database server among them) can be read and
// written by the user that runs it alone: the program folder, its data,
// backups and pending files are no other user's business.
void keepNewFilesPrivate();
// The database base name: the folder's last component, lower case, at most
// 20 characters ("~/loja" gives "loja").
QString databaseBaseName(const QString& folder);
// The port of this machine's database server: $ZIVARA_PORTA, else 3306.
unsigned databasePort();
// folder + "/" + name
QString inFolder(const QString& folder, const QString& name);

} // namespace os
