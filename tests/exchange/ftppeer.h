#pragma once
// A small FTP server on 127.0.0.1 for the exchange program's tests, as a
// hostile or plain server would answer, in a thread of its own (the screen
// waiting for the exchange program goes on looking meanwhile): it refuses
// TLS (500 to AUTH), takes any login, lists the names it is given and
// serves the files it holds, over extended passive data connections. It
// keeps every command it receives.
#include <QHash>
#include <QMutex>
#include <QSemaphore>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <memory>

namespace testing_support {

class FtpPeer : public QThread {
public:
    // `cut`: a server that cuts every file it serves at half and still says
    // 226, and refuses SIZE, so that the client cannot tell.
    FtpPeer(QStringList listing, QHash<QString, QByteArray> files, bool cut = false)
        : listing_(std::move(listing)), files_(std::move(files)), cut_(cut)
    {
        start();
        ready_.acquire();
    }
    ~FtpPeer() override
    {
        quit();
        wait();
    }
    quint16 port() const { return port_; }
    QString address() const { return QStringLiteral("ftp://127.0.0.1:%1/").arg(port_); }
    // The commands received, in order, as sent (without their line ends).
    QStringList commands() const
    {
        QMutexLocker lock(&mutex_);
        return commands_;
    }
    // Whether a command of this verb came.
    bool received(const QString& verb) const
    {
        for (const QString& c : commands())
            if (c.section(QLatin1Char(' '), 0, 0).compare(verb, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

protected:
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        port_ = server.serverPort();
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            while (QTcpSocket* control = server.nextPendingConnection())
                serve(control);
        });
        ready_.release();
        exec();
    }

private:
    struct Session {
        QTcpSocket* control = nullptr;
        std::unique_ptr<QTcpServer> passive;
        QTcpSocket* data = nullptr;
        QByteArray pending;  // what goes out on the data connection
        bool sending = false;
        QByteArray line;
    };

    void serve(QTcpSocket* control)
    {
        auto session = std::make_shared<Session>();
        session->control = control;
        QObject::connect(control, &QTcpSocket::disconnected, control, &QObject::deleteLater);
        QObject::connect(control, &QTcpSocket::readyRead, control, [this, session] {
            session->line += session->control->readAll();
            for (qsizetype end; (end = session->line.indexOf('\n')) >= 0;) {
                const QString command = QString::fromUtf8(session->line.left(end)).trimmed();
                session->line.remove(0, end + 1);
                answer(*session, command);
            }
        });
        reply(*session, "220 pronto");
    }

    static void reply(Session& s, const QByteArray& text) { s.control->write(text + "\r\n"); }

    // Sends what is pending once the data connection is there and the
    // transfer was asked for.
    static void transfer(Session& s)
    {
        if (!s.sending || !s.data)
            return;
        s.sending = false;
        QTcpSocket* data = std::exchange(s.data, nullptr);
        QTcpSocket* control = s.control;
        QObject::connect(data, &QTcpSocket::disconnected, control, [control, data] {
            control->write("226 ok\r\n");
            data->deleteLater();
        });
        data->write(s.pending);
        data->disconnectFromHost();
    }

    void answer(Session& s, const QString& command)
    {
        {
            QMutexLocker lock(&mutex_);
            commands_ << command;
        }
        const QString verb = command.section(QLatin1Char(' '), 0, 0).toUpper();
        const QString argument = command.section(QLatin1Char(' '), 1);
        if (verb == QLatin1String("AUTH"))
            reply(s, "500 AUTH not understood");
        else if (verb == QLatin1String("USER"))
            reply(s, "331 senha");
        else if (verb == QLatin1String("PASS"))
            reply(s, "230 entrou");
        else if (verb == QLatin1String("PWD"))
            reply(s, "257 \"/\"");
        else if (verb == QLatin1String("CWD") || verb == QLatin1String("TYPE"))
            reply(s, "200 ok");
        else if (verb == QLatin1String("SIZE"))
            reply(s, cut_ ? "502 SIZE not implemented" : files_.contains(argument) ? "213 " + QByteArray::number(files_.value(argument).size()) : "550 nada");
        else if (verb == QLatin1String("EPSV")) {
            s.passive = std::make_unique<QTcpServer>();
            s.passive->listen(QHostAddress::LocalHost);
            QTcpServer* passive = s.passive.get();
            QObject::connect(passive, &QTcpServer::newConnection, passive, [&s, passive] {
                s.data = passive->nextPendingConnection();
                transfer(s);
            });
            reply(s, "229 Entering Extended Passive Mode (|||" + QByteArray::number(passive->serverPort()) + "|)");
        } else if (verb == QLatin1String("NLST") || verb == QLatin1String("LIST")) {
            s.pending = listing_.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
            s.sending = true;
            reply(s, "150 lista");
            transfer(s);
        } else if (verb == QLatin1String("RETR")) {
            if (!files_.contains(argument)) {
                reply(s, "550 nada");
                return;
            }
            s.pending = files_.value(argument);
            if (cut_)
                s.pending.truncate(s.pending.size() / 2);
            s.sending = true;
            reply(s, "150 arquivo");
            transfer(s);
        } else if (verb == QLatin1String("QUIT")) {
            reply(s, "221 tchau");
            s.control->disconnectFromHost();
        } else {
            reply(s, "502 não");
        }
    }

    const QStringList listing_;
    const QHash<QString, QByteArray> files_;
    const bool cut_ = false;
    QSemaphore ready_;
    quint16 port_ = 0;
    mutable QMutex mutex_;
    QStringList commands_;
};

} // namespace testing_support
