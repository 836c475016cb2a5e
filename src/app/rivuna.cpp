// rivuna: the exchange program. It carries the exchange packages between
// this installation's exchange folders and the shared place of the group
// (an FTP or FTPS account, or a shared folder given as a file: URL):
//
//   rivuna <direction> <address> <user> <password file> <folder> <file> <SIM|NAO> <own company>
//
// A sending direction puts <folder>/<file> in the shared place. Receiving
// from the head office fetches <file>; the head office receiving fetches
// every package but its own. A receive ends by deleting its marker
// (<file>'s name with ".db", or "control.db") in <folder>, whether it
// fetched anything or not, so that the waiting program goes on. The
// password file is read and removed at once; the dial-up answer is ignored.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <curl/curl.h>
#include <cstdio>

namespace {

struct Place {
    QString base;  // ends in '/'
    QString user;
    QString password;
};

size_t toFile(char* data, size_t size, size_t count, void* file)
{
    return size_t(static_cast<QFile*>(file)->write(data, qint64(size * count))) / std::max<size_t>(size, 1);
}
size_t fromFile(char* data, size_t size, size_t count, void* file)
{
    const qint64 n = static_cast<QFile*>(file)->read(data, qint64(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}
size_t toText(char* data, size_t size, size_t count, void* text)
{
    static_cast<QByteArray*>(text)->append(data, qsizetype(size * count));
    return size * count;
}

CURL* handle(const Place& place, const QString& name)
{
    CURL* curl = curl_easy_init();
    if (!curl)
        return nullptr;
    const QByteArray url = (place.base + QString::fromUtf8(QUrl::toPercentEncoding(name))).toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    if (!place.base.startsWith(QLatin1String("file:"))) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, place.user.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, place.password.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
        curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR));
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    }
    return curl;
}

bool run(CURL* curl, const char* what, const QString& name)
{
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK)
        std::fprintf(stderr, "rivuna: %s %s: %s\n", what, name.toLocal8Bit().constData(), curl_easy_strerror(code));
    return code == CURLE_OK;
}

bool upload(const Place& place, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "rivuna: no package %s\n", path.toLocal8Bit().constData());
        return false;
    }
    const QString name = QFileInfo(path).fileName();
    CURL* curl = handle(place, name);
    if (!curl)
        return false;
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, fromFile);
    curl_easy_setopt(curl, CURLOPT_READDATA, &file);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    return run(curl, "upload", name);
}

// Fetches a package whole under a temporary name, then renames it.
bool download(const Place& place, const QString& name, const QString& folder)
{
    const QString target = folder + name;
    QFile part(target + QLatin1String(".part"));
    if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    CURL* curl = handle(place, name);
    if (!curl)
        return false;
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, toFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &part);
    const bool ok = run(curl, "download", name);
    part.close();
    if (!ok) {
        part.remove();
        return false;
    }
    QFile::remove(target);
    if (!part.rename(target)) {
        part.remove();
        return false;
    }
    return true;
}

QStringList packages(const Place& place)
{
    if (place.base.startsWith(QLatin1String("file:")))
        return QDir(QUrl(place.base).toLocalFile()).entryList({QStringLiteral("*.zip")}, QDir::Files, QDir::Name);
    QByteArray listing;
    CURL* curl = handle(place, QString());
    if (!curl)
        return {};
    curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, toText);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &listing);
    if (!run(curl, "list", place.base))
        return {};
    QStringList names;
    for (const QByteArray& line : listing.split('\n')) {
        const QString name = QString::fromUtf8(line.trimmed());
        if (name.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
            names << name;
    }
    return names;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 7) {
        std::fprintf(stderr, "rivuna <direction> <address> <user> <password file> <folder> <file> <SIM|NAO> [own company]\n");
        return 2;
    }
    const QString token = args[0];
    Place place;
    place.base = args[1].trimmed();
    if (!place.base.contains(QLatin1String("://")))
        place.base = QLatin1String("ftp://") + place.base;
    if (!place.base.endsWith(QLatin1Char('/')))
        place.base += QLatin1Char('/');
    place.user = args[2];
    QFile secret(args[3]);
    if (secret.open(QIODevice::ReadOnly)) {
        place.password = QString::fromUtf8(secret.readAll()).trimmed();
        secret.close();
        secret.remove();
    }
    QString folder = args[4];
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString file = args[5];
    const QString own = args.value(7).toLower();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    bool ok = true;
    if (token.endsWith(QLatin1String("-ENVIAR-MATRIZ")) || token.endsWith(QLatin1String("-ENVIAR-FILIAL"))) {
        ok = upload(place, folder + file);
    } else if (token == QLatin1String("FILIAL-RECEBER-MATRIZ")) {
        ok = download(place, file, folder);
        // The marker is the head office's name with ".db", in any case.
        const QString stem = QFileInfo(file).completeBaseName();
        for (const QString& marker : QDir(folder).entryList({QStringLiteral("*.db")}, QDir::Files))
            if (QFileInfo(marker).completeBaseName().compare(stem, Qt::CaseInsensitive) == 0)
                QFile::remove(folder + marker);
    } else if (token == QLatin1String("MATRIZ-RECEBER-FILIAL")) {
        for (const QString& name : packages(place)) {
            const QString lower = name.toLower();
            if (lower == own + QLatin1String(".zip") || lower == QLatin1String("control.zip"))
                continue;
            ok = download(place, name, folder) && ok;
        }
        QFile::remove(folder + QLatin1String("control.db"));
    } else {
        std::fprintf(stderr, "rivuna: unknown direction %s\n", token.toLocal8Bit().constData());
        ok = false;
    }
    curl_global_cleanup();
    return ok ? 0 : 1;
}
