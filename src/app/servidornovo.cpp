// Makes the fresh data folder of this machine's database server once, when
// the program is built, beside the program: a first start copies it instead
// of running the installer.
//   zivara_servidor_novo <folder>
// A machine without the installer gets no folder, and its first start
// installs as before.
#include "platform/db/localserver.h"
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "uso: zivara_servidor_novo <pasta>\n");
        return 2;
    }
    if (db::LocalServer::installProgram().isEmpty() || db::LocalServer::serverProgram().isEmpty()) {
        std::fprintf(stderr, "o servidor MariaDB não está instalado nesta máquina: a primeira partida do programa o "
                             "instalará\n");
        return 0;
    }
    db::LocalServer server(QDir::tempPath(), 0);
    if (!server.makeFreshCopy(args.at(1))) {
        std::fprintf(stderr, "%s\n", qPrintable(server.lastError()));
        return 1;
    }
    return 0;
}
