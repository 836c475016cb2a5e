#include "printing/smtpmail.h"
#include "platform/net/curlapi.h"
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTextDocumentFragment>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <cstring>
#include <memory>

namespace printing::internal {

namespace {

// What the transfer's thread shares with the callbacks.
struct Transfer {
    SmtpSend* owner = nullptr;
    bool begun = false;
    curl_off_t lastSent = -1;
    SmtpReplies replies;
};

int xferInfo(void* data, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded)
{
    auto* t = static_cast<Transfer*>(data);
    if (uploadTotal > 0 && !t->begun) {
        t->begun = true;
        emit t->owner->sendingBegins(qint64(uploadTotal));
    }
    if (t->begun && uploaded != t->lastSent) {
        t->lastSent = uploaded;
        emit t->owner->progress(qint64(uploaded));
    }
    return 0;
}

int prerequest(void* data, char*, char*, int, int)
{
    emit static_cast<Transfer*>(data)->owner->connected();
    return CURL_PREREQFUNC_OK;
}

// The server's replies, to keep the words of its last refusal.
int debugLine(CURL*, curl_infotype type, char* text, size_t size, void* data)
{
    if (type == CURLINFO_HEADER_IN)
        static_cast<Transfer*>(data)->replies.feed(text, size);
    return 0;
}

// A header value as RFC 2047 encoded words when it is not plain ASCII.
QByteArray encodedHeader(const QString& text)
{
    bool plain = true;
    for (QChar c : text)
        if (c.unicode() < 32 || c.unicode() > 126)
            plain = false;
    if (plain)
        return text.toLatin1();
    QByteArray out;
    QString rest = text;
    while (!rest.isEmpty()) {
        // Words of at most 45 bytes of UTF-8, cut between characters.
        qsizetype take = 0;
        qsizetype bytes = 0;
        while (take < rest.size()) {
            const qsizetype step = rest.at(take).isHighSurrogate() && take + 1 < rest.size() ? 2 : 1;
            const qsizetype b = rest.mid(take, step).toUtf8().size();
            if (bytes + b > 45 && take > 0)
                break;
            bytes += b;
            take += step;
        }
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + rest.left(take).toUtf8().toBase64() + "?=";
        rest.remove(0, take);
    }
    return out;
}

QByteArray bodyBytes(const QString& html, QString* charset)
{
    *charset = declaredCharset(html);
    if (*charset == QLatin1String("iso-8859-1") || *charset == QLatin1String("latin1"))
        return html.toLatin1();
    *charset = QStringLiteral("utf-8");
    return html.toUtf8();
}

// A text in the charset the page chose for itself.
QByteArray textBytes(const QString& text, const QString& charset)
{
    return charset == QLatin1String("utf-8") ? text.toUtf8() : text.toLatin1();
}

} // namespace

QByteArray attachmentDisposition(const QString& fileName)
{
    bool plain = true;
    for (QChar c : fileName)
        if (c.unicode() < 32 || c.unicode() > 126 || c == u'"' || c == u'\\')
            plain = false;
    if (plain)
        return "attachment; filename=\"" + fileName.toLatin1() + '"';
    QString standIn;
    for (QChar c : fileName.normalized(QString::NormalizationForm_D))
        if (c.unicode() >= 32 && c.unicode() <= 126 && c != u'"' && c != u'\\')
            standIn += c;
        else if (!c.isMark())
            standIn += u'_';
    // attr-char (RFC 2231, 5987) stands as it is; every other byte as %XX.
    return "attachment; filename=\"" + standIn.toLatin1() + "\"; filename*=UTF-8''"
        + fileName.toUtf8().toPercentEncoding("!#$&+^`|");
}

QString plainTextOf(const QString& html)
{
    // Qt's reading of the page: its blocks become lines, entities their
    // characters; what no reader sees (head, style, script) is left out.
    QString text = QTextDocumentFragment::fromHtml(html).toPlainText();
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    text.replace(QChar::ObjectReplacementCharacter, QString());
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

bool mailServerAnswers(const QString& host, int port, int timeoutMs)
{
    if (host.trimmed().isEmpty() || port < 1 || port > 65535)
        return false;
    QTcpSocket socket;
    socket.connectToHost(host.trimmed(), quint16(port));
    const bool answered = socket.waitForConnected(timeoutMs);
    socket.abort();
    return answered;
}

QString securityText(MailSecurity security)
{
    switch (security) {
    case MailSecurity::Tls:
        return QStringLiteral("SSL/TLS (porta 465)");
    case MailSecurity::Plain:
        return QStringLiteral("Sem criptografia (a senha vai aberta)");
    case MailSecurity::StartTls:
        break;
    }
    return QStringLiteral("STARTTLS (porta 587 ou 25)");
}

QString securityCode(MailSecurity security)
{
    switch (security) {
    case MailSecurity::Tls:
        return QStringLiteral("SSL");
    case MailSecurity::Plain:
        return QStringLiteral("NENHUMA");
    case MailSecurity::StartTls:
        break;
    }
    return QStringLiteral("STARTTLS");
}

MailSecurity securityOfCode(const QString& code)
{
    for (const MailSecurity m : {MailSecurity::Tls, MailSecurity::Plain})
        if (code.trimmed().compare(securityCode(m), Qt::CaseInsensitive) == 0)
            return m;
    return MailSecurity::StartTls;
}

void SmtpReplies::feed(const char* data, size_t size)
{
    const char* end = data + size;
    while (data < end) {
        const char* newline = static_cast<const char*>(memchr(data, '\n', size_t(end - data)));
        const char* stop = newline ? newline : end;
        if (!skipping_) {
            const qsizetype room = kLongestLine - pending_.size();
            const qsizetype piece = qsizetype(stop - data);
            pending_.append(data, std::min(piece, room));
            if (piece >= room && !newline) {
                // A line past the bound: judged by its beginning, the rest
                // skipped up to its end.
                judge(pending_);
                pending_.clear();
                skipping_ = true;
            }
        }
        if (!newline)
            return;
        if (!skipping_)
            judge(pending_);
        pending_.clear();
        skipping_ = false;
        data = newline + 1;
    }
}

void SmtpReplies::judge(const QByteArray& bytes)
{
    const QString line = QString::fromLatin1(bytes).trimmed();
    if (line.size() >= 3 && (line.at(0) == u'4' || line.at(0) == u'5') && line.at(1).isDigit() && line.at(2).isDigit())
        lastRefusal_ = line;
}

QStringList addressList(const QString& text)
{
    QStringList out;
    for (const QString& a : text.split(QRegularExpression(QStringLiteral("[;,\\r\\n]")), Qt::SkipEmptyParts))
        if (!a.trimmed().isEmpty())
            out << a.trimmed();
    return out;
}

QString declaredCharset(const QString& html)
{
    static const QRegularExpression meta(QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?([A-Za-z0-9_-]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = meta.match(html);
    return m.hasMatch() ? m.captured(1).toLower() : QStringLiteral("utf-8");
}

bool SmtpSend::send(const MailMessage& m, QString* error)
{
    const QStringList to = addressList(m.to);
    const QStringList cc = addressList(m.cc);
    QString result;
    bool ok = false;
    sending_ = true;
    startTlsMissing_ = false;
    certificateRefused_ = false;
    // Loaded (and its global set-up done) here, before the transfer's thread.
    const net::CurlApi* api = net::curl();
    // The page read as text here, on the caller's thread.
    const QString plain = plainTextOf(m.body);

    QThread* worker = QThread::create([&, this] {
        Transfer transfer;
        transfer.owner = this;
        char errorBuffer[CURL_ERROR_SIZE] = {};
        CURL* curl = api ? api->easy_init() : nullptr;
        if (!curl) {
            result = QStringLiteral("libcurl could not start");
            return;
        }
        const bool tls = m.security == MailSecurity::Tls;
        const QString url = (tls ? QStringLiteral("smtps://") : QStringLiteral("smtp://")) + m.host.trimmed() + u':'
                            + QString::number(m.port);
        api->easy_setopt(curl, CURLOPT_URL, url.toUtf8().constData());
        api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        api->easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
        api->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
        // A server that stops answering ends the transfer after a minute.
        api->easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        api->easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
        if (m.security == MailSecurity::Plain) {
            api->easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_NONE));
        } else {
            // STARTTLS is required, never merely tried: a server without it
            // ends the transfer before the login.
            if (m.security == MailSecurity::StartTls)
                api->easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
            api->easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
            api->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, m.verifyPeer ? 1L : 0L);
            api->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, m.verifyPeer ? 2L : 0L);
        }
        api->easy_setopt(curl, CURLOPT_USERNAME, m.user.toUtf8().constData());
        api->easy_setopt(curl, CURLOPT_PASSWORD, m.password.toUtf8().constData());
        api->easy_setopt(curl, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
        // A signature "Name <address>" gives the envelope its address alone
        // and the From line its name; a bare address serves as both.
        const QString signature = m.from.trimmed();
        const qsizetype open = signature.lastIndexOf(u'<');
        const bool named = open >= 0 && signature.endsWith(u'>');
        const QString sender = named ? signature.mid(open + 1, signature.size() - open - 2).trimmed() : signature;
        QString name = named ? signature.left(open).trimmed() : signature;
        if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
            name = name.mid(1, name.size() - 2);
        api->easy_setopt(curl, CURLOPT_MAIL_FROM, ('<' + sender + '>').toUtf8().constData());
        curl_slist* recipients = nullptr;
        for (const QString& r : to + cc)
            recipients = api->slist_append(recipients, ('<' + r + '>').toUtf8().constData());
        api->easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);

        curl_slist* headers = nullptr;
        auto header = [&headers, api](const QByteArray& line) { headers = api->slist_append(headers, line.constData()); };
        header("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
        const QByteArray shownName = encodedHeader(name);
        header("From: " + (shownName == name.toLatin1() ? '"' + shownName + '"' : shownName) + " <" + sender.toUtf8() + '>');
        header("To: " + to.join(QStringLiteral(", ")).toUtf8());
        if (!cc.isEmpty())
            header("Cc: " + cc.join(QStringLiteral(", ")).toUtf8());
        header("Subject: " + encodedHeader(m.subject));
        header("Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@'
               + sender.section(u'@', 1).toUtf8() + '>');
        api->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

        // The parts in their order: the files, the text and the page, the
        // pictures.
        curl_mime* mime = api->mime_init(curl);
        for (const QString& file : m.attachments) {
            curl_mimepart* part = api->mime_addpart(mime);
            api->mime_filedata(part, QFile::encodeName(file).constData());
            // The name goes in a header of our own, encoded where it must be.
            const QString name = QFileInfo(file).fileName();
            api->mime_filename(part, nullptr);
            api->mime_type(part, QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension).name().toLatin1().constData());
            curl_slist* disposition = api->slist_append(nullptr, ("Content-Disposition: " + attachmentDisposition(name)).constData());
            api->mime_headers(part, disposition, 1);
            api->mime_encoder(part, "base64");
        }
        QString charset;
        const QByteArray body = bodyBytes(m.body, &charset);
        const QByteArray text = textBytes(plain, charset);
        for (const char* type : {"Text/plain", "Text/Html"}) {
            curl_mimepart* part = api->mime_addpart(mime);
            const QByteArray& data = std::strcmp(type, "Text/plain") == 0 ? text : body;
            api->mime_data(part, data.constData(), size_t(data.size()));
            api->mime_type(part, (QByteArray(type) + "; charset=" + charset.toLatin1()).constData());
            api->mime_encoder(part, "quoted-printable");
        }
        QStringList names;
        for (const QString& p : m.pictures)
            names << QFileInfo(p).fileName();
        for (qsizetype i = 0; i < m.pictures.size(); ++i) {
            curl_mimepart* part = api->mime_addpart(mime);
            api->mime_filedata(part, QFile::encodeName(m.pictures.at(i)).constData());
            api->mime_encoder(part, "base64");
            if (i == m.pictures.size() - 1) {
                api->mime_type(part, "image/jpg");
                curl_slist* id = api->slist_append(nullptr, ("Content-ID: <" + names.join(u',') + '>').toUtf8().constData());
                api->mime_headers(part, id, 1);
            }
        }
        api->easy_setopt(curl, CURLOPT_MIMEPOST, mime);

        api->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        api->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, xferInfo);
        api->easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
        api->easy_setopt(curl, CURLOPT_PREREQFUNCTION, prerequest);
        api->easy_setopt(curl, CURLOPT_PREREQDATA, &transfer);
        api->easy_setopt(curl, CURLOPT_VERBOSE, 1L);
        api->easy_setopt(curl, CURLOPT_DEBUGFUNCTION, debugLine);
        api->easy_setopt(curl, CURLOPT_DEBUGDATA, &transfer);

        const CURLcode rc = api->easy_perform(curl);
        ok = rc == CURLE_OK;
        startTlsMissing_ = rc == CURLE_USE_SSL_FAILED && m.security == MailSecurity::StartTls;
        certificateRefused_ = rc == CURLE_PEER_FAILED_VERIFICATION;
        if (!ok)
            result = !transfer.replies.lastRefusal().isEmpty() ? transfer.replies.lastRefusal()
                     : errorBuffer[0]                 ? QString::fromLocal8Bit(errorBuffer).trimmed()
                                                      : QString::fromLatin1(api->easy_strerror(rc));
        emit disconnected();
        api->mime_free(mime);
        api->slist_free_all(headers);
        api->slist_free_all(recipients);
        api->easy_cleanup(curl);
    });
    QEventLoop wait;
    connect(worker, &QThread::finished, &wait, &QEventLoop::quit);
    worker->start();
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    delete worker;
    sending_ = false;
    if (!ok && error)
        *error = result;
    return ok;
}

} // namespace printing::internal
