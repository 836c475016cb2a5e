#pragma once
#include <QString>

namespace os {

// The program folder: $ZIVARA_PASTA, else ~/zivara; absolute, without a
// trailing separator. Every path of the program is built from it.
QString programFolder();
// Creates the folder when missing.
bool ensureProgramFolder(const QString& folder);
// The database base name: the folder's last component, lower case, at most
// 20 characters ("~/loja" gives "loja").
QString databaseBaseName(const QString& folder);
// The port of this machine's database server: $ZIVARA_PORTA, else 3306.
unsigned databasePort();
// folder + "/" + name
QString inFolder(const QString& folder, const QString& name);

} // namespace os
