#include "smtppeer.h"
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>
#include <functional>

namespace mail_test {

namespace {

// The certificate of the run: an EC key and a self-signed certificate for
// 127.0.0.1, made once.
struct Certificate {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
};

const Certificate& certificate()
{
    static const Certificate made = [] {
        Certificate c;
        c.key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
        c.cert = X509_new();
        X509_set_version(c.cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(c.cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(c.cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(c.cert), 86400);
        X509_set_pubkey(c.cert, c.key);
        X509_NAME* name = X509_get_subject_name(c.cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(c.cert, name);
        X509_sign(c.cert, c.key, EVP_sha256());
        return c;
    }();
    return made;
}

// One connection, plain or inside TLS.
class Channel {
public:
    Channel(int fd, SSL* ssl) : fd_(fd), ssl_(ssl) {}
    bool tls() const { return ssl_ != nullptr; }
    // Goes on inside TLS (after STARTTLS): what came before is dropped, as
    // a server must.
    void secure(SSL* ssl)
    {
        buffer_.clear();
        ssl_ = ssl;
    }
    bool send(const QByteArray& text)
    {
        const QByteArray line = text + "\r\n";
        return ssl_ ? SSL_write(ssl_, line.constData(), int(line.size())) > 0
                    : ::send(fd_, line.constData(), size_t(line.size()), MSG_NOSIGNAL) == line.size();
    }
    // A line without its CR LF; false when the client has gone.
    bool line(QByteArray& out)
    {
        for (;;) {
            const qsizetype end = buffer_.indexOf("\r\n");
            if (end >= 0) {
                out = buffer_.left(end);
                buffer_.remove(0, end + 2);
                return true;
            }
            char chunk[4096];
            const int n = ssl_ ? SSL_read(ssl_, chunk, sizeof chunk) : int(::recv(fd_, chunk, sizeof chunk, 0));
            if (n <= 0)
                return false;
            buffer_.append(chunk, n);
        }
    }

private:
    int fd_;
    SSL* ssl_;
    QByteArray buffer_;
};

} // namespace

SmtpPeer::SmtpPeer(Mode mode) : mode_(mode)
{
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 4);
    socklen_t size = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    if (mode_ != Mode::Plain)
        certificate();
    thread_ = std::thread([this] { serve(); });
}

SmtpPeer::~SmtpPeer()
{
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    thread_.join();
}

void SmtpPeer::refuse(const QString& address)
{
    const std::lock_guard lock(mutex_);
    refused_.insert(address.toLower());
}

QStringList SmtpPeer::dialogue() const
{
    const std::lock_guard lock(mutex_);
    return dialogue_;
}

QByteArray SmtpPeer::message() const
{
    const std::lock_guard lock(mutex_);
    return message_;
}

int SmtpPeer::sessions() const
{
    const std::lock_guard lock(mutex_);
    return sessions_;
}

bool SmtpPeer::handshakeFailed() const
{
    const std::lock_guard lock(mutex_);
    return handshakeFailed_;
}

void SmtpPeer::record(const QString& line, bool tls)
{
    const std::lock_guard lock(mutex_);
    dialogue_ << (tls && mode_ == Mode::StartTls ? QStringLiteral("[tls] ") + line : line);
}

void SmtpPeer::serve()
{
    while (!stopping_) {
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0)
            return;
        session(fd);
        ::close(fd);
    }
}

void SmtpPeer::session(int fd)
{
    // A connection closed before the client's first byte is a knock (the
    // sender's check that the server answers), no session.
    if (mode_ == Mode::Tls) {
        char first = 0;
        if (::recv(fd, &first, 1, MSG_PEEK) <= 0)
            return;
    }
    {
        const std::lock_guard lock(mutex_);
        ++sessions_;
    }
    SSL_CTX* context = nullptr;
    SSL* ssl = nullptr;
    // The TLS handshake on the connection; false (the session ends) when
    // the client refused it.
    auto handshake = [&] {
        context = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(context, certificate().cert);
        SSL_CTX_use_PrivateKey(context, certificate().key);
        ssl = SSL_new(context);
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) > 0)
            return true;
        ERR_clear_error();
        {
            const std::lock_guard lock(mutex_);
            handshakeFailed_ = true;
        }
        SSL_free(ssl);
        SSL_CTX_free(context);
        ssl = nullptr;
        return false;
    };
    if (mode_ == Mode::Tls && !handshake())
        return;
    Channel c(fd, ssl);
    c.send("220 peer ESMTP ready");
    QByteArray line;
    while (c.line(line)) {
        const QByteArray upper = line.toUpper();
        if (upper.startsWith("EHLO")) {
            record(QString::fromLatin1(line), c.tls());
            c.send(mode_ == Mode::StartTls && !c.tls() ? "250-peer greets you\r\n250-STARTTLS\r\n250-AUTH LOGIN PLAIN\r\n250 SIZE 10485760"
                                                       : "250-peer greets you\r\n250-AUTH LOGIN PLAIN\r\n250-8BITMIME\r\n250 SIZE 10485760");
        } else if (upper == "STARTTLS" && mode_ == Mode::StartTls && !c.tls()) {
            record(QStringLiteral("STARTTLS"), false);
            c.send("220 2.0.0 Ready to start TLS");
            if (!handshake())
                return;
            c.secure(ssl);
        } else if (upper.startsWith("HELO")) {
            record(QString::fromLatin1(line), c.tls());
            c.send("250 peer");
        } else if (upper.startsWith("AUTH LOGIN")) {
            record(QStringLiteral("AUTH LOGIN"), c.tls());
            QByteArray user, password;
            const QByteArray initial = line.mid(10).trimmed();
            if (!initial.isEmpty()) {
                user = initial;
            } else {
                c.send("334 VXNlcm5hbWU6");
                if (!c.line(user))
                    break;
            }
            c.send("334 UGFzc3dvcmQ6");
            if (!c.line(password))
                break;
            record(QStringLiteral("user:") + QString::fromUtf8(QByteArray::fromBase64(user)), c.tls());
            record(QStringLiteral("password:") + QString::fromUtf8(QByteArray::fromBase64(password)), c.tls());
            c.send("235 2.7.0 Authentication successful");
        } else if (upper.startsWith("MAIL FROM:")) {
            record(QString::fromLatin1(line), c.tls());
            c.send("250 2.1.0 Ok");
        } else if (upper.startsWith("RCPT TO:")) {
            record(QString::fromLatin1(line), c.tls());
            QString address = QString::fromLatin1(line.mid(8)).trimmed();
            address.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
            bool refused;
            {
                const std::lock_guard lock(mutex_);
                refused = refused_.count(address.toLower()) > 0;
            }
            if (refused)
                c.send("550 5.1.1 <" + address.toLatin1() + ">: Recipient address rejected: User unknown");
            else
                c.send("250 2.1.5 Ok");
        } else if (upper == "DATA") {
            record(QStringLiteral("DATA"), c.tls());
            c.send("354 End data with <CR><LF>.<CR><LF>");
            QByteArray data;
            while (c.line(line) && line != ".")
                data += (line.startsWith("..") ? line.mid(1) : line) + "\r\n";
            {
                const std::lock_guard lock(mutex_);
                message_ = data;
            }
            c.send("250 2.0.0 Ok: queued");
        } else if (upper == "QUIT") {
            record(QStringLiteral("QUIT"), c.tls());
            c.send("221 2.0.0 Bye");
            break;
        } else {
            record(QString::fromLatin1(line), c.tls());
            c.send(upper == "RSET" || upper == "NOOP" ? "250 2.0.0 Ok" : "502 5.5.2 Error: command not recognized");
        }
    }
    if (ssl) {
        SSL_shutdown(ssl);
        SSL_free(ssl);
        SSL_CTX_free(context);
    }
}

} // namespace mail_test
