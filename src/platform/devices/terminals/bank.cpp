#include "platform/devices/terminals/bank.h"
#include "platform/os/programfolder.h"
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

namespace devices::terminals {

Bank& Bank::instance()
{
    static Bank* bank = new Bank;
    return *bank;
}

namespace {

bool switchedOn(const char* name)
{
    const QByteArray value = qgetenv(name).trimmed();
    return !value.isEmpty() && value != "0";
}

// The socket's folder, the user's only: made so, or refused when it is
// someone else's or stays open to the others.
bool privateFolder(const QString& path)
{
    constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    constexpr QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    if (!QFileInfo::exists(path) && !QDir().mkdir(path, ownerOnly))
        return false;
    const QFileInfo folder(path);
    if (!folder.isDir() || folder.isSymLink() || folder.ownerId() != ::geteuid())
        return false;
    if ((folder.permissions() & others) != 0 && !QFile::setPermissions(path, ownerOnly))
        return false;
    return (QFileInfo(path).permissions() & others) == 0;
}

} // namespace

Bank::Bank() { listenWhenSimulated(); }

void Bank::listenWhenSimulated()
{
    if (switchedOn("ZIVARA_TERMSIM") || switchedOn("ZIVARA_TERMSIM_PORT"))
        listen();
}

QString Bank::defaultSocketPath()
{
    return os::inFolder(os::inFolder(os::programFolder(), QStringLiteral("termsim")), QStringLiteral("bank"));
}

bool Bank::listen(const QString& path)
{
    // The folder kept the user's only, though the socket is already in it.
    if (!privateFolder(QFileInfo(path).absolutePath()))
        return false;
    if (server_ && server_->isListening()) {
        if (server_->fullServerName() == path)
            return true;
        server_->close();
    }
    if (!server_) {
        server_ = new QLocalServer(this);
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        connect(server_, &QLocalServer::newConnection, this, &Bank::serve);
    }
    // A socket left by a run that ended without closing it.
    QLocalServer::removeServer(path);
    return server_->listen(path);
}

Terminal& Bank::terminal(int t)
{
    auto [it, made] = terminals_.try_emplace(t);
    if (made)
        it->second.address = (10u << 24) | quint32(t + 1);   // 10.0.0.(t + 1)
    return it->second;
}

QList<int> Bank::numbers() const
{
    QList<int> all;
    for (const auto& [t, terminal] : terminals_)
        all << t;
    return all;
}

void Bank::reset()
{
    terminals_.clear();
    portResult = 0;
    lineFailed = false;
    lineTerminals = 4;
}

void Bank::pressKey(int t, char key)
{
    Terminal& term = terminal(t);
    if (term.editing) {
        if (key == 13) {
            term.editing = false;
            term.edited = term.edit;
            term.edit.clear();
            emit editCompleted(t);
        } else if (key == 8) {
            term.edit.chop(1);
        } else {
            term.edit += QChar::fromLatin1(key);
            write(t, QStringLiteral("*"));
        }
        return;
    }
    term.keys.push_back(QByteArray(1, key));
    emit keyPressed(t);
}

QString unescapeKeys(const QString& typed)
{
    QString keys;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        if (typed[i] == u'\\' && i + 1 < typed.size()) {
            const QChar c = typed[++i];
            keys += c == u'r' ? QChar(13) : c == u'e' ? QChar(27) : c == u'b' ? QChar(8) : c;
        } else {
            keys += typed[i];
        }
    }
    return keys;
}

void Bank::typeKeys(int t, const QString& keys)
{
    for (const QChar c : keys)
        pressKey(t, char(c.unicode() < 256 ? c.unicode() : '?'));
}

void Bank::sendMessage(int t, const QByteArray& message)
{
    terminal(t).messages.push_back(message);
}

QString Bank::display(int t)
{
    const Terminal& term = terminal(t);
    return term.lines[0] + u'\n' + term.lines[1];
}

void Bank::write(int t, const QString& text)
{
    Terminal& term = terminal(t);
    term.shown << text;
    for (const QChar c : text) {
        if (term.column >= kColumns) {
            term.column = 0;
            lineFeed(t);
        }
        term.lines[term.row][term.column++] = c;
    }
    emit changed(t);
}

void Bank::carriageReturn(int t)
{
    terminal(t).column = 0;
}

void Bank::lineFeed(int t)
{
    Terminal& term = terminal(t);
    if (++term.row >= kLines) {
        // The display scrolls up one line.
        term.row = kLines - 1;
        for (int l = 0; l + 1 < kLines; ++l)
            term.lines[l] = term.lines[l + 1];
        term.lines[kLines - 1] = QString(kColumns, u' ');
    }
}

void Bank::gotoXY(int t, int line, int column)
{
    Terminal& term = terminal(t);
    term.row = qBound(0, line - 1, kLines - 1);
    term.column = qBound(0, column - 1, kColumns - 1);
}

void Bank::openEdit(int t)
{
    Terminal& term = terminal(t);
    term.editing = true;
    term.edit.clear();
}

void Bank::answer(int t, const QString& text)
{
    terminal(t).answers << text;
    emit changed(t);
}

void Bank::serve()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // The buffer holds one command line and its end, no more: a peer
        // that sends a longer line is dropped.
        socket->setReadBufferSize(kCommandLine + 1);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->state() == QLocalSocket::ConnectedState) {
                if (!socket->canReadLine()) {
                    if (socket->bytesAvailable() > kCommandLine)
                        socket->abort();
                    return;
                }
                const QByteArray raw = socket->readLine(kCommandLine + 2);
                if (!raw.endsWith('\n') || raw.size() > kCommandLine + 1) {
                    socket->abort();
                    return;
                }
                const QString line = QString::fromUtf8(raw).trimmed();
                // A line of the answer that begins with "." gets one more.
                QString reply;
                const QString out = command(line);
                for (const QString& l : out.split(u'\n', Qt::SkipEmptyParts))
                    reply += (l.startsWith(u'.') ? QStringLiteral(".") : QString()) + l + u'\n';
                socket->write((reply + QStringLiteral(".\n")).toUtf8());
            }
        });
    }
}

QString Bank::command(const QString& line)
{
    const QString verb = line.section(u' ', 0, 0);
    bool ok = false;
    const int t = line.section(u' ', 1, 1).toInt(&ok);
    const QString rest = line.section(u' ', 2);
    if (!ok || t < 0 || t > 255)
        return QStringLiteral("? show|log|answers T, type|order T TEXT\n");
    QString out;
    if (verb == u"show") {
        out = display(t);
    } else if (verb == u"log") {
        out = terminal(t).shown.join(u'\n');
    } else if (verb == u"answers") {
        out = terminal(t).answers.join(u'\n');
    } else if (verb == u"type") {
        typeKeys(t, unescapeKeys(rest));
    } else if (verb == u"order") {
        sendMessage(t, rest.toLatin1());
    } else {
        return QStringLiteral("? unknown command\n");
    }
    return out.isEmpty() ? QString() : out + u'\n';
}

} // namespace devices::terminals
