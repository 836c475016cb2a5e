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

struct MailMessage {
    QString host;
    int port = 25;
    // The whole dialogue inside TLS from the first byte (smtps://), TLS 1.2
    // or later; without it the dialogue is plain (no STARTTLS).
    bool implicitTls = false;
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
    QString body;             // the HTML source: the "Text/plain" and "Text/Html" parts
    QStringList pictures;     // JPEG files after the body; the last one names them all
};

// The addresses of a typed list, blanks trimmed, empty ones left out.
QStringList addressList(const QString& text);

// The charset a page declares in its meta element (lower case; "utf-8" when
// it declares none).
QString declaredCharset(const QString& html);

class SmtpSend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Connects, logs in (AUTH LOGIN), sends and quits; true when the server
    // took the message. Otherwise `error` says why: the server's refusal as
    // it answered it, or the connection's or TLS layer's reason.
    bool send(const MailMessage& message, QString* error);
    bool sending() const { return sending_; }

signals:
    void connected();
    void sendingBegins(qint64 totalBytes);
    void progress(qint64 bytesSent);
    void disconnected();

private:
    bool sending_ = false;
};

} // namespace printing::internal
