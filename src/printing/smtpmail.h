#pragma once
// One e-mail sent over SMTP by libcurl: the server, port and login, the
// sender, the recipients and the parts in their order (files, the text, the
// page, the report's pictures). The transfer runs on a thread of its own
// while the caller's window goes on answering; its progress comes back as
// signals on the caller's thread.
//
//   printing::internal::SmtpSend smtp;
//   connect(&smtp, &SmtpSend::progress, gauge, &QProgressBar::setValue);
//   QString error;
//   if (!smtp.send(message, &error)) ...
#include <QObject>
#include <QString>
#include <QStringList>

namespace printing::internal {

// How the dialogue with the server is kept from the network's eyes.
enum class MailSecurity {
    // Plain TCP first, then STARTTLS before anything else: a server that
    // does not offer it is left before the login.
    StartTls,
    // TLS from the first byte (smtps://, port 465 as a rule).
    Tls,
    // No encryption at all: the password goes in clear.
    Plain,
};

// The choice as the e-mail settings offer it ("Segurança") and as the
// network's row stores it; an empty or unknown code is STARTTLS.
QString securityText(MailSecurity security);
QString securityCode(MailSecurity security);
MailSecurity securityOfCode(const QString& code);

struct MailMessage {
    QString host;
    int port = 25;
    // TLS 1.2 or later whenever it is not Plain.
    MailSecurity security = MailSecurity::StartTls;
    // Whether the server's certificate must verify (against the system's
    // authorities, with the host's name).
    bool verifyPeer = true;
    QString user;
    QString password;
    QString from;     // the From address and name, and the envelope sender
    QString to;       // address lists as typed: ";" or "," between them
    QString cc;
    QString subject;
    QStringList attachments;  // files, in order
    QString body;             // the HTML source: the "Text/Html" part, and as text the "Text/plain" one
    QStringList pictures;     // JPEG files after the body; the last one names them all
};

// The text of an HTML page as a reader sees it: the page's words with its
// line and paragraph breaks, without tags, styles or scripts. The mail's
// "Text/plain" part, for readers that show no HTML.
QString plainTextOf(const QString& html);

// Whether the mail server answers on its port within `timeoutMs`: the
// check made before a mail, where the mail goes.
bool mailServerAnswers(const QString& host, int port, int timeoutMs = 5000);

// The addresses of a typed list, blanks trimmed, empty ones left out.
QStringList addressList(const QString& text);

// The charset a page declares in its meta element (lower case; "utf-8" when
// it declares none).
QString declaredCharset(const QString& html);

// The server's replies as the transfer reads them, in pieces of any size:
// it keeps the last refusal (a reply of class 4 or 5) in the server's
// words. A line is judged by its first kLongestLine bytes and the rest of
// it is skipped, so a server that never ends its line holds no more than
// that.
class SmtpReplies {
public:
    // RFC 5321 allows 512 bytes a reply line; this leaves room for servers
    // that say more.
    static constexpr qsizetype kLongestLine = 2048;
    void feed(const char* data, size_t size);
    const QString& lastRefusal() const { return lastRefusal_; }
    // The bytes of an unfinished line held so far.
    qsizetype pending() const { return pending_.size(); }

private:
    void judge(const QByteArray& line);
    QByteArray pending_;
    bool skipping_ = false;
    QString lastRefusal_;
};

class SmtpSend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Connects, secures the dialogue as the message asks, logs in (AUTH
    // LOGIN), sends and quits; true when the server took the message.
    // Otherwise `error` says why: the server's refusal as it answered it,
    // or the connection's or TLS layer's reason.
    bool send(const MailMessage& message, QString* error);
    bool sending() const { return sending_; }
    // Whether the last send was left because the server offered no
    // STARTTLS (or refused it): nothing was sent, no login was tried.
    bool startTlsMissing() const { return startTlsMissing_; }
    // Whether the last send was left because the server's certificate did
    // not verify: the handshake failed, no login was tried.
    bool certificateRefused() const { return certificateRefused_; }

signals:
    void connected();
    void sendingBegins(qint64 totalBytes);
    void progress(qint64 bytesSent);
    void disconnected();

private:
    bool sending_ = false;
    bool startTlsMissing_ = false;
    bool certificateRefused_ = false;
};

// The Content-Disposition of an attached file: its name as it stands when
// it is plain ASCII, else encoded as RFC 2231 says (UTF-8, percent-encoded),
// after a plain stand-in for readers that know no encoding.
QByteArray attachmentDisposition(const QString& fileName);

} // namespace printing::internal
