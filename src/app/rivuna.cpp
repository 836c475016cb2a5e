// rivuna: the exchange program. It carries the exchange packages between
// this installation's exchange folders and the shared place of the group
// (an FTP account, or a shared folder given as a file: URL):
//
//   rivuna <direction> <address> <user> <password file> <folder> <file> <SIM|NAO> <own company>
//          [--sem-criptografia] [--pacote=<name>]...
//
// A sending direction puts <folder>/<file> in the shared place. Receiving
// from the head office fetches <file>; the head office receiving fetches
// the packages named by --pacote (the ticked branches'), each looked for in
// the account's listing without regard to case and kept under the name
// asked for. An FTP account is reached over TLS, its certificate checked,
// unless --sem-criptografia allows plain FTP (the password then goes
// unencrypted). Only a plain file name is ever fetched or written: no
// folder part, no "..", no drive, no leading dot.
//
// A receive ends by deleting its marker (<file>'s name with ".db", or
// "control.db") in <folder>, whether it fetched anything or not, so that
// the waiting program goes on. A run that fails (no connection, a refused
// login, no listing, a package not carried) leaves its reasons, one a line,
// in <folder>/rivuna.erro before that, for the waiting screen to show, and
// ends with a non-zero exit. The password file is read and removed at once;
// the dial-up answer is ignored.
#include "platform/os/ziparchive.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <curl/curl.h>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

struct Place {
    QString base;  // ends in '/'
    QString user;
    QString password;
    bool plainAllowed = false;
    bool local() const { return base.startsWith(QLatin1String("file:")); }
    QString host() const { return QUrl(base).host(); }
};

// What went wrong, for the screen: one line per fault.
QStringList faults;
// The last transfer's own words (libcurl's error buffer).
char transferError[CURL_ERROR_SIZE];

void fault(const QString& text)
{
    faults << text;
    std::fprintf(stderr, "rivuna: %s\n", text.toLocal8Bit().constData());
}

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
    auto* listing = static_cast<QByteArray*>(text);
    // A listing of packages is short: a server that sends without end is cut.
    if (listing->size() > (4 << 20))
        return 0;
    listing->append(data, qsizetype(size * count));
    return size * count;
}

// A name the account may give that stays a file of the folder it is put in.
bool plainFileName(const QString& name)
{
    if (name.isEmpty() || name.size() > 255 || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

CURL* handle(const Place& place, const QString& name)
{
    CURL* curl = curl_easy_init();
    if (!curl)
        return nullptr;
    const QByteArray url = (place.base + QString::fromUtf8(QUrl::toPercentEncoding(name))).toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp,ftps,file");
    transferError[0] = 0;
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, transferError);
    if (!place.local()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, place.user.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, place.password.toUtf8().constData());
        // The password goes only over TLS, to the server the certificate
        // names, unless plain FTP was allowed in the settings.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(place.plainAllowed ? CURLUSESSL_TRY : CURLUSESSL_ALL));
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR));
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    }
    return curl;
}

const QString kWhere = QStringLiteral(" em Configuração › Internet e FTP");

// The reason of a failed transfer, saying what to check and where.
QString reason(const Place& place, CURLcode code, const QString& doing)
{
    const QString server = QStringLiteral("O servidor FTP [") + place.host() + QStringLiteral("]");
    const QString detail = QStringLiteral(" (") + QString::fromUtf8(curl_easy_strerror(code)) + QStringLiteral(")");
    switch (code) {
    case CURLE_USE_SSL_FAILED:
        return server + QStringLiteral(" não aceitou conexão criptografada (TLS); a senha não foi enviada. Peça ao provedor FTP com TLS, "
                                       "ou marque \"FTP sem criptografia (a senha vai aberta)\"")
            + kWhere + QStringLiteral(".");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE: {
        const QString words = QString::fromUtf8(transferError);
        if (words.contains(QLatin1String("self-signed"), Qt::CaseInsensitive) || words.contains(QLatin1String("self signed"), Qt::CaseInsensitive))
            return server + QStringLiteral(" apresentou um certificado autoassinado (feito por ele mesmo, sem uma autoridade que o "
                                           "garanta); a senha não foi enviada. Peça ao provedor FTP um certificado de uma "
                                           "autoridade certificadora para [")
                + place.host() + QStringLiteral("] e receba outra vez.");
        if (words.contains(QLatin1String("expired"), Qt::CaseInsensitive))
            return server + QStringLiteral(" apresentou um certificado vencido; a senha não foi enviada. Peça ao provedor FTP que "
                                           "renove o certificado e receba outra vez.");
        if (words.contains(QLatin1String("subject name"), Qt::CaseInsensitive) || words.contains(QLatin1String("does not match"), Qt::CaseInsensitive))
            return server + QStringLiteral(" apresentou um certificado de outro nome; a senha não foi enviada. Ponha no Endereço do "
                                           "Site para FTP")
                + kWhere + QStringLiteral(" o nome que consta no certificado do servidor.");
        return server + QStringLiteral(" não apresentou um certificado válido") + detail
            + QStringLiteral("; a senha não foi enviada. Verifique o Endereço do Site para FTP") + kWhere + QStringLiteral(".");
    }
    case CURLE_LOGIN_DENIED:
        return server + QStringLiteral(" recusou o usuário ou a senha. Verifique o Usuário e a Senha para acesso a FTP") + kWhere
            + QStringLiteral(".");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
        return QStringLiteral("Não foi possível conectar ao servidor FTP [") + place.host() + QStringLiteral("]") + detail
            + QStringLiteral(". Verifique a conexão com a Internet e o Endereço do Site para FTP") + kWhere + QStringLiteral(".");
    default:
        return QStringLiteral("Não foi possível ") + doing + detail
            + QStringLiteral(". Tente outra vez; se persistir, verifique os dados do FTP") + kWhere + QStringLiteral(".");
    }
}

bool run(const Place& place, CURL* curl, const QString& doing)
{
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK)
        fault(reason(place, code, doing));
    return code == CURLE_OK;
}

bool upload(const Place& place, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fault(QStringLiteral("O pacote [") + QDir::toNativeSeparators(path) + QStringLiteral("] não foi encontrado para envio."));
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
    return run(place, curl, QStringLiteral("enviar o pacote [") + name + QStringLiteral("]"));
}

// Fetches the package `remote` whole under a temporary name, then renames
// it to `local` in the folder. Both are plain file names.
bool download(const Place& place, const QString& remote, const QString& local, const QString& folder)
{
    if (!plainFileName(remote) || !plainFileName(local)) {
        fault(QStringLiteral("O nome de pacote [") + remote.left(80) + QStringLiteral("] não é um nome de arquivo simples e não foi recebido."));
        return false;
    }
    const QString target = folder + local;
    QFile part(target + QLatin1String(".part"));
    if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fault(QStringLiteral("Não foi possível gravar o pacote em [") + QDir::toNativeSeparators(target) + QStringLiteral("]."));
        return false;
    }
    CURL* curl = handle(place, remote);
    if (!curl)
        return false;
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, toFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &part);
    const bool ok = run(place, curl, QStringLiteral("receber o pacote [") + remote + QStringLiteral("]"));
    part.close();
    if (!ok) {
        part.remove();
        return false;
    }
    // A server may end the transfer as done with part of the package: only
    // an archive that reads whole is kept.
    if (QString why; !os::zipReadsWhole(part.fileName(), why)) {
        fault(QStringLiteral("O pacote [") + remote + QStringLiteral("] recebido de [")
              + (place.local() ? QDir::toNativeSeparators(QUrl(place.base).toLocalFile()) : place.host())
              + QStringLiteral("] não foi guardado: ") + why
              + QStringLiteral(". Peça à origem que envie o pacote outra vez e receba de novo."));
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

// The names the shared place lists (every kind of name: the caller keeps
// the ones it asked for); nothing when it cannot be listed.
std::optional<QStringList> listing(const Place& place)
{
    if (place.local()) {
        const QDir dir(QUrl(place.base).toLocalFile());
        if (!dir.exists()) {
            fault(QStringLiteral("A pasta compartilhada [") + QDir::toNativeSeparators(dir.path())
                  + QStringLiteral("] não foi encontrada. Verifique o Endereço do Site para FTP") + kWhere + QStringLiteral("."));
            return std::nullopt;
        }
        return dir.entryList(QDir::Files, QDir::Name);
    }
    QByteArray text;
    CURL* curl = handle(place, QString());
    if (!curl)
        return std::nullopt;
    curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, toText);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &text);
    if (!run(place, curl, QStringLiteral("listar os pacotes do servidor FTP [") + place.host() + QStringLiteral("]")))
        return std::nullopt;
    QStringList names;
    for (const QByteArray& line : text.split('\n'))
        if (const QString name = QString::fromUtf8(line).trimmed(); !name.isEmpty())
            names << name;
    return names;
}

// The listed name of `wanted` (a plain name, compared without regard to
// case); empty when the place does not hold it.
QString listedAs(const QStringList& listed, const QString& wanted)
{
    for (const QString& name : listed)
        if (plainFileName(name) && name.compare(wanted, Qt::CaseInsensitive) == 0)
            return name;
    return {};
}

// Leaves the run's faults for the screen that waits, before its marker goes.
void leaveFaults(const QString& folder)
{
    const QString path = folder + QStringLiteral("rivuna.erro");
    if (faults.isEmpty()) {
        QFile::remove(path);
        return;
    }
    QFile out(path);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(faults.join(QLatin1Char('\n')).toUtf8() + '\n');
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args;
    QStringList wanted;
    bool plainAllowed = false;
    for (const QString& a : app.arguments().mid(1)) {
        if (a == QLatin1String("--sem-criptografia"))
            plainAllowed = true;
        else if (a.startsWith(QLatin1String("--pacote=")))
            wanted << a.mid(9);
        else
            args << a;
    }
    if (args.size() < 7) {
        std::fprintf(stderr, "rivuna <direction> <address> <user> <password file> <folder> <file> <SIM|NAO> [own company] "
                             "[--sem-criptografia] [--pacote=<name>]...\n");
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
    place.plainAllowed = plainAllowed;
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
        leaveFaults(folder);
    } else if (token == QLatin1String("FILIAL-RECEBER-MATRIZ")) {
        ok = download(place, file, file, folder);
        leaveFaults(folder);
        // The marker is the head office's name with ".db", in any case.
        const QString stem = QFileInfo(file).completeBaseName();
        for (const QString& marker : QDir(folder).entryList({QStringLiteral("*.db")}, QDir::Files))
            if (QFileInfo(marker).completeBaseName().compare(stem, Qt::CaseInsensitive) == 0)
                QFile::remove(folder + marker);
    } else if (token == QLatin1String("MATRIZ-RECEBER-FILIAL")) {
        const std::optional<QStringList> listed = listing(place);
        ok = listed.has_value();
        for (const QString& name : wanted) {
            if (!listed)
                break;
            const QString lower = name.toLower();
            if (lower == own + QLatin1String(".zip") || lower == QLatin1String("control.zip"))
                continue;
            if (!plainFileName(name)) {
                fault(QStringLiteral("O nome de pacote [") + name.left(80) + QStringLiteral("] não é um nome de arquivo simples e não foi recebido."));
                ok = false;
                continue;
            }
            // A branch whose package is not there sent nothing: the receive
            // finds it empty.
            if (const QString remote = listedAs(*listed, name); !remote.isEmpty())
                ok = download(place, remote, lower, folder) && ok;
        }
        leaveFaults(folder);
        QFile::remove(folder + QLatin1String("control.db"));
    } else {
        std::fprintf(stderr, "rivuna: unknown direction %s\n", token.toLocal8Bit().constData());
        ok = false;
    }
    curl_global_cleanup();
    return ok ? 0 : 1;
}
