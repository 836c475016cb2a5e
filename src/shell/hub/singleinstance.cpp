#include "shell/hub/singleinstance.h"
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace shell {

SingleInstance::SingleInstance(const QString& programFolder, QObject* parent) : QObject(parent)
{
    const QByteArray key = QDir::cleanPath(programFolder).toUtf8();
    name_ = QStringLiteral("zivara-") + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::secondCopyText(const QString& programFolder)
{
    return QStringLiteral("O Zivara já está aberto nesta máquina com a pasta [ ") + QDir::toNativeSeparators(programFolder)
        + QStringLiteral(" ]: a janela dele foi trazida à frente, use-a. Só um programa abre cada pasta; para uma segunda "
                         "estação, dê a ela uma pasta própria (a variável ZIVARA_PASTA) e, na janela \"Configuração de Localização "
                         "dos Dados\" que ela mostra, aponte o servidor (veja \"A second workstation\" no README).");
}

bool SingleInstance::claim()
{
    {
        QLocalSocket other;
        other.connectToServer(name_);
        if (other.waitForConnected(500)) {
            other.write("ATIVAR\n");
            other.waitForBytesWritten(1000);
            other.disconnectFromServer();
            return false;
        }
    }
    server_ = new QLocalServer(this);
    QLocalServer::removeServer(name_);  // left by a copy that did not end cleanly
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_))
        return true;  // cannot answer others, but this copy runs
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->readAll().contains("ATIVAR"))
                    emit activationRequested();
                s->disconnectFromServer();
            });
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    return true;
}

} // namespace shell
