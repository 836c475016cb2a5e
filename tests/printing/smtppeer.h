#pragma once
// The tests' own SMTP server on 127.0.0.1: plain (offering no STARTTLS),
// plain offering STARTTLS, or TLS from the first byte, with a certificate
// of its own made when the run starts. It takes
// AUTH LOGIN, MAIL, RCPT, DATA and QUIT, refuses the recipients it is told
// to, and keeps what the client said and the message it sent.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace mail_test {

class SmtpPeer {
public:
    enum class Mode { Plain, StartTls, Tls };
    explicit SmtpPeer(Mode mode);
    ~SmtpPeer();
    SmtpPeer(const SmtpPeer&) = delete;
    SmtpPeer& operator=(const SmtpPeer&) = delete;

    quint16 port() const { return port_; }
    // Recipients answered "550" (lower case).
    void refuse(const QString& address);

    // The client's lines in order (AUTH LOGIN's answers decoded, as
    // "user:..." and "password:...", each marked "[tls] " when it came
    // inside the TLS begun by STARTTLS), the message of the last DATA, and
    // whether a session ended with its TLS handshake refused.
    QStringList dialogue() const;
    QByteArray message() const;
    int sessions() const;
    bool handshakeFailed() const;

private:
    void serve();
    void session(int fd);
    void record(const QString& line, bool tls);

    Mode mode_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    QStringList dialogue_;
    QByteArray message_;
    std::set<QString> refused_;
    int sessions_ = 0;
    bool handshakeFailed_ = false;
};

} // namespace mail_test
