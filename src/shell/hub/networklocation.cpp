// Where the databases live: the network-location file, the set-up window,
// the database-password file and this machine's own server.
#include "shell/hub/networklocation.h"
#include "shell/hub/dazivid.h"
#include "shell/routines/text.h"
#include "shell/routines/secrets.h"
#include "platform/db/localserver.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/net/curlapi.h"
#include "platform/os/files.h"
#include "platform/os/machine.h"
#include "platform/os/programfolder.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/screen.h"
#include "shell/cfg.h"
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QTcpSocket>
#include <QThread>
#include <QVBoxLayout>

namespace shell {

namespace {

// Compared whole and case-sensitively with the first line of varsql.ini. A match selects the
// remote-server mode, in which ReadDatabasePasswordFile() takes the credentials of Cervanto and
// ApplyNetworkSetup() looks the server's address up on the web. Any other text is read as a
// password.
constexpr auto kSpecialWord = "tramolquesbiro";
// The reserve connection's stored credentials (remote-server mode).
constexpr auto kReserveUser = "zivararemoto";
constexpr auto kReservePassword = "Zv-remoto-2009";
// The vendor's published address of its data server.
constexpr auto kAddressUrl1 = "http://www.zivara.com.br/servidor/fixoip.txt";
// Asked when the first address gives an empty line, whatever the cause.
constexpr auto kAddressUrl2 = "http://zivara.sytes.net/servidor/fixoip.txt";
// The last resort of DownloadServerAddress(): a host name instead of a fetched address, so
// IpRemoto does not end up empty.
constexpr auto kDynamicHost = "zivara.sytes.net";
// Tried in remote-server mode when IsInternetReachable() says no.
constexpr auto kDefaultLanServer = "192.168.0.1";

// The server answered but did not let this machine in.
bool refusedByServer(const db::Connection& c)
{
    // These are MySQL's access errors: three for the account or its password, and 1130 for a
    // machine the server does not admit. With any other number, such as a timeout, callers treat
    // the server as out of reach and show a check-list instead.
    const int e = c.lastErrorNumber();
    return e == 1044 || e == 1045 || e == 1130 || e == 1698;
}

// How the server is made one: the first step of every workstation's set-up.
QString serverSteps()
{
    return QStringLiteral("no Servidor, abra a janela \"Configuração de Localização dos Dados\" (aba \"System\", botão \"Rede\"), "
                          "responda \"Sim\" a \"Você está Instalando o Sistema em Rede ?\" e \"Sim\" a \"Este micro será o "
                          "Servidor ?\" e clique em \"Gravar\" (o Zivara se fecha); abra o Zivara no Servidor outra vez, grave a senha "
                          "na página \"Senha do Banco de Dados\" da mesma janela (ele se fecha de novo) e abra-o outra vez");
}

// What the refusal of a workstation says is missing, and on which machine:
// the server not made one (it lets no other machine in), this
// workstation's password, or a password here that is not the server's.
QString refusalText(const QString& address, bool passwordSet, int error)
{
    const QString page = QStringLiteral("na página \"Senha do Banco de Dados\" da janela \"Configuração de Localização dos Dados\"");
    const QString server = QStringLiteral("o Servidor de banco de dados [") + address + QStringLiteral("]");
    // Tested before the password because the server turns the machine away before it looks at an
    // account, so whether a password is stored here says nothing yet.
    if (error == 1130)
        return server + QStringLiteral(" não atende outras máquinas: ele ainda não foi feito Servidor. Falta fazer o Servidor: ")
            + serverSteps() + QStringLiteral(". Depois, nesta estação, grave ") + page
            + QStringLiteral(" a mesma senha do Servidor.");
    // Callers pass whether databasePassword_ holds text, so this is the case of a varsql.ini that
    // is missing or gives no password.
    if (!passwordSet)
        return server + QStringLiteral(" recusou esta estação porque falta nesta estação a senha do banco de dados. Grave nesta "
                                       "estação, ")
            + page + QStringLiteral(", a mesma senha definida no Servidor. Se o Servidor ainda não tem senha, falta primeiro fazer o Servidor: ")
            + serverSteps() + QStringLiteral(".");
    // What is left: a password was stored and sent, and the server did not accept it.
    return server + QStringLiteral(" recusou a senha do banco de dados gravada nesta estação: ela não é a senha do Servidor. Grave "
                                   "outra vez nesta estação, ")
        + page + QStringLiteral(", a mesma senha definida no Servidor. Se o Servidor ainda não tem senha, falta primeiro fazer o Servidor: ")
        + serverSteps() + QStringLiteral(".");
}

// The fixed size stands in when Qt reports no primary screen, so the centring sums of the set-up
// window still have numbers to work with.
QRect primaryScreenRect()
{
    return QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
}

// The file found may be spelled in another case than "Zivara.ini". Callers test the path with
// QFile::exists() before they trust it, and GravarRedeClick() compares it with the exact spelling.
QString locationFile(const TFormDazivid& hub)
{
    return os::findFileNoCase(hub.programFolder(), QStringLiteral("Zivara.ini"));
}

// Only the presence of the file counts; its content is not read.
bool offlineMarkerExists(const TFormDazivid& hub)
{
    return QFile::exists(os::findFileNoCase(hub.programFolder(), QStringLiteral("caixaoff.ini")));
}

// The write callback for curl, which may call it several times for one download, so it appends. It
// must return the number of bytes it was given; any other number makes curl stop the transfer with
// an error.
size_t appendToBuffer(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

// The first line of a small text file on the web; empty on any failure.
QString downloadFirstLine(const char* url)
{
    // Without the curl library or a handle the result is the same empty string as after a failed
    // download, so the caller simply goes on to its next source.
    const net::CurlApi* api = net::curl();
    CURL* curl = api ? api->easy_init() : nullptr;
    if (!curl)
        return {};
    QByteArray body;
    api->easy_setopt(curl, CURLOPT_URL, url);
    api->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    // The transfer blocks the calling thread. This caps one download at 10 seconds, so
    // DownloadServerAddress(), which may ask two addresses, can wait about 20.
    api->easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    api->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 5L);
    api->easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendToBuffer);
    api->easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const CURLcode rc = api->easy_perform(curl);
    long status = 0;
    // curl reports CURLE_OK for a page such as a 404 too. Without the status check below, the
    // first line of the error page would be taken for the server's address.
    api->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    api->easy_cleanup(curl);
    if (rc != CURLE_OK || status >= 400)
        return {};
    const QString text = os::fromCp1252(body);
    // Line ends of both kinds are handled: "host\r\nmore" is cut at the line feed to "host\r" and
    // then loses the carriage return, giving "host".
    return text.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r')).trimmed();
}

// Why this folder's own server could not be reached, and what to do about
// it: another program on its port, no server program on the machine, or a
// server that did not start (its error log says why).
QString serverNotReached(const db::LocalServer& server)
{
    // The line break is part of the text, so it can be appended to a message as it is and adds
    // nothing when there is no error.
    const QString error = server.lastError().isEmpty() ? QString() : QStringLiteral("\r\n") + server.lastError();
    // The causes are tested from the most specific to the most general, and the first that fits
    // gives the text. The port suggested further down is simply the next number: a server on 3307
    // leads to the advice to use 3308.
    if (server.portHeldByAnother())
        return QStringLiteral("a porta ") + QString::number(server.port())
               + QStringLiteral(" desta máquina está ocupada por outro programa (outro servidor MySQL ou MariaDB?), e o servidor de "
                                "dados desta pasta (")
               + QFileInfo(server.mysqlFolder()).absolutePath()
               + QStringLiteral(") não pode usá-la: feche esse programa, ou dê outra porta a esta pasta iniciando o Zivara com "
                                "ZIVARA_PORTA=")
               + QString::number(server.port() + 1) + QStringLiteral(" (veja o README), e Reentre !!!");
    if (db::LocalServer::serverProgram().isEmpty())
        return QStringLiteral("não encontrei o Programa mariadbd , para Ativar o MY-SQL é necessário que você faça a Instalação do "
                              "Sistema nesta Máquina, para o ser Instalado o My-Sql, por favor verifique e Reentre !!!")
               + error;
    // A first start whose data folder could not be made (the copy of the
    // fresh folder and the installer both failed): nothing ran, so the
    // server's log says nothing.
    if (!server.holdsData())
        return QStringLiteral("não foi possível criar a pasta de dados do servidor desta pasta (") + server.dataFolder()
               + QStringLiteral("): verifique se há espaço livre no disco e permissão de escrita em ") + server.mysqlFolder()
               + QStringLiteral(", e se o MariaDB (mariadb-install-db) está instalado nesta Máquina, e Reentre !!!") + error;
    // The program and its data folder are both there, so the server's own error log is the place
    // that can tell more.
    return QStringLiteral("o servidor de dados desta pasta (") + server.dataFolder()
           + QStringLiteral(") não iniciou: veja o que diz o registro ") + server.errorLog()
           + QStringLiteral(", corrija e Reentre !!!") + error;
}

} // namespace

// Creates no widgets. build() does that and has to run before the set-up window is filled,
// measured or shown.
NetworkLocation::NetworkLocation(TFormDazivid& hub) : hub_(hub) {}

NetworkLocation::~NetworkLocation() = default;

// Needs the panel built; unlike hidePanel() and panelShowing(), it does not test the pointer.
int NetworkLocation::panelHeight() const { return PnConfigSql->sizeHint().height(); }

bool NetworkLocation::panelShowing() const { return PnConfigSql && PnConfigSql->isVisible(); }

void NetworkLocation::hidePanel()
{
    if (PnConfigSql)
        PnConfigSql->hide();
}

// Takes a copy of the undecoded first line of varsql.ini, empty when there is none.
// ApplyNetworkSetup() compares this copy with kSpecialWord when the connection fails, so it has to
// be taken before that for the remote-server mode to be recognised.
void NetworkLocation::keepRawPasswordLine()
{
    rawPasswordLine_ = os::readFirstLine(os::findFileNoCase(hub_.programFolder(), QStringLiteral("varsql.ini"))).value_or(QString());
}

QString NetworkLocation::ReadLocationLine() const
{
    // A missing file gives an empty line, which contains neither of the marks the callers look
    // for.
    return os::readFirstLine(locationFile(hub_)).value_or(QString());
}

QString NetworkLocation::ParseServerAddress(const QString& line)
{
    // The text after "REDE IPSERVIDOR=" (16 characters) up to "IPLOCAL".
    const int local = int(line.indexOf(QLatin1String("IPLOCAL")));
    // With "REDE IPSERVIDOR=srv01  IPLOCAL=pc02", IPLOCAL starts at position 23; the 23 characters
    // before it, less the first 16, are "srv01  ", trimmed to "srv01". A line without IPLOCAL is
    // used to its end.
    const QString tail = local >= 0 ? line.left(local) : line;
    // The first 16 characters are skipped without a look at them, so callers first check that the
    // line contains IPSERVIDOR. A line of 16 characters or fewer gives an empty address.
    return tail.mid(16).trimmed();
}

// ------------------------------------------------------------------ password file

QString NetworkLocation::EncodeStoredPassword(const QString& password)
{
    // Each byte is combined by exclusive-or with the key, which repeats when the text is longer,
    // and written as two hexadecimal digits. "AB" becomes 1B and 2B, stored as "1B2B". The key
    // must stay equal to the one in DecodeStoredPassword(), or files already written can no longer
    // be read.
    static const QByteArray key = "Zivara";
    QByteArray bytes = password.toUtf8();
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(bytes[i] ^ key[i % key.size()]);
    // Upper case matters: DecodeStoredPassword() takes only upper-case digits for an encoded text.
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QString NetworkLocation::DecodeStoredPassword(const QString& stored)
{
    // The same exclusive-or undoes itself, so the loop is that of EncodeStoredPassword().
    static const QByteArray key = "Zivara";
    const QString text = stored.trimmed();
    static const QRegularExpression hex(QStringLiteral("^([0-9A-F]{2})+$"));
    // Only whole pairs of upper-case digits count as encoded: "1B2B" gives "AB", while "1b2b",
    // "1B2" and an empty text come back as they stand.
    if (!hex.match(text).hasMatch())
        return text;  // a password written by hand, as it stands
    QByteArray bytes = QByteArray::fromHex(text.toLatin1());
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(bytes[i] ^ key[i % key.size()]);
    return QString::fromUtf8(bytes);
}

void NetworkLocation::ReadDatabasePasswordFile()
{
    // Starts from "root" for both users, lets varsql.ini change that, then hands the account to
    // the connections. Which connections get it depends on IpServidor and IpLocal, so both
    // settings must be right before the call; GravarRedeClick() even sets IpServidor for the
    // length of this call.
    cfg::set(hub_.settings, cfg::UsuarioRede, QStringLiteral("root"));
    cfg::set(hub_.settings, cfg::UsuarioLocal, QStringLiteral("root"));
    QString user = QStringLiteral("root");
    QString password;
    bool special = false;
    bool userNamed = false;
    // Emptied first, so that a missing file or the remote-server mode leaves no password of an
    // earlier read behind.
    databasePassword_.clear();

    const QString path = os::findFileNoCase(hub_.programFolder(), QStringLiteral("varsql.ini"));
    if (QFile::exists(path)) {
        // The file's permission is what keeps the password: one written
        // before readable by others is made the user's alone.
        constexpr QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        // True when group, others or an execute bit has a right on the file. The User flags are
        // left out of the test because Qt may report the current user's rights beside the owner's,
        // and they are no reason to rewrite the permissions.
        if (QFile::permissions(path) & ~(owner | QFileDevice::ReadUser | QFileDevice::WriteUser))
            QFile::setPermissions(path, owner);
        const QStringList lines = os::readLines(path);
        // value(0) gives an empty string for an empty file, where plain indexing would fail.
        const QString first = lines.value(0);
        // Copies what initReserveConnection() put into Cervanto, so that method has to run
        // earlier.
        if (first == QLatin1String(kSpecialWord)) {
            special = true;
            password = QString::fromLatin1(kReservePassword);
            cfg::set(hub_.settings, cfg::UsuarioRede, hub_.Cervanto.user);
            hub_.ZivaraRede.password = hub_.Cervanto.password;
            hub_.TmpRede.password = hub_.Cervanto.password;
            hub_.ZivaraRede.user = hub_.Cervanto.user;
        } else if (first.contains(QLatin1String("senha"))) {
            // Everything after the first colon belongs to the password, so "senha:a:b" gives
            // "a:b". Spaces at either end are dropped, before and after decoding.
            password = DecodeStoredPassword(first.section(QLatin1Char(':'), 1).left(200).trimmed()).trimmed();
            const QString second = lines.value(1);
            const QString storedUser = second.contains(QLatin1Char(':')) ? second.section(QLatin1Char(':'), 1) : second;
            const QString decodedUser = DecodeStoredPassword(storedUser.left(200).trimmed()).trimmed();
            // A file with the password line alone keeps the user "root".
            user = decodedUser.isEmpty() ? QStringLiteral("root") : decodedUser;
            // Remembers that the file itself named a user. Without this, a user left at the
            // default could not be told from one written in the file, and a workstation would not
            // know when to use its own account.
            userNamed = !decodedUser.isEmpty();
            cfg::set(hub_.settings, cfg::UsuarioRede, user);
            cfg::set(hub_.settings, cfg::UsuarioLocal, user);
        } else {
            // A first line without the word "senha" is the password as a whole, and both users
            // stay "root".
            password = DecodeStoredPassword(first).trimmed();
        }
    }
    // In remote-server mode the connections keep the credentials of Cervanto, and
    // databasePassword_ stays empty.
    if (special)
        return;
    databasePassword_ = password;

    // A server address that is not this machine's own makes it a workstation. Then only ZivaraRede
    // and TmpRede take the password here; the local connections are left alone because they reach
    // another server, this machine's.
    const QString server = cfg::get(hub_.settings, cfg::IpServidor).trimmed();
    if (!server.isEmpty() && server != cfg::get(hub_.settings, cfg::IpLocal).trimmed()) {
        // A workstation reaches the server through its own account unless the
        // file names another user; root is never reached over the network.
        if (!userNamed)
            cfg::set(hub_.settings, cfg::UsuarioRede, db::LocalServer::workstationUser());
        hub_.ZivaraRede.password = password;
        hub_.TmpRede.password = password;
        // Read back from the setting, which by now holds the user named in the file or the
        // workstations' account.
        hub_.ZivaraRede.user = cfg::get(hub_.settings, cfg::UsuarioRede);
        hub_.TmpRede.user = hub_.ZivaraRede.user;
        return;
    }
    // A single machine or the server itself: all seven connections reach the same server, so they
    // share one account.
    const QString localUser = cfg::get(hub_.settings, cfg::UsuarioLocal);
    for (db::Connection* c : {&hub_.ZivaraCaptura, &hub_.TmpRede, &hub_.ZivaraLocal, &hub_.Tmp, &hub_.ZComparador, &hub_.zCriar, &hub_.ZivaraRede}) {
        c->password = password;
        c->user = localUser;
    }
}

void NetworkLocation::useOwnServerRoot(db::LocalServer& server)
{
    // Gives this machine's root password to the connections that log in as root here. It runs
    // after ReadDatabasePasswordFile(), whose password and users it needs, and after the server
    // was started. A folder with no data yet has no root account to ask about.
    if (!server.holdsData())
        return;
    // A server of an older version: root had the database password (given
    // at every start) or none.
    if (server.rootPassword().isEmpty() && !server.ensureRootPassword(databasePassword_)
        && !(databasePassword_.isEmpty() || server.ensureRootPassword(QString())))
        hub_.WriteAuditLog(QStringLiteral("Acesso da Rede"), QStringLiteral("senha do root\r\n") + server.lastError());
    // Asked again because the attempts above may just have given root a password.
    const QString root = server.rootPassword();
    // Root has no password of its own on record, so the connections keep the one from varsql.ini.
    if (root.isEmpty())
        return;
    // On a workstation the network connections reach the shop's server.
    const bool workstation = !cfg::get(hub_.settings, cfg::IpServidor).trimmed().isEmpty();
    // A connection with another user keeps its password. On a workstation ZivaraLocal as root
    // takes the new one while ZivaraRede and TmpRede do not. On the server machine
    // StartMySqlClient() has emptied IpServidor before this call, so there the network connections
    // are changed too.
    for (db::Connection* c : {&hub_.ZivaraCaptura, &hub_.TmpRede, &hub_.ZivaraLocal, &hub_.Tmp, &hub_.ZComparador, &hub_.zCriar, &hub_.ZivaraRede})
        if (c->user == QLatin1String("root") && !(workstation && (c == &hub_.ZivaraRede || c == &hub_.TmpRede)))
            c->password = root;
}

// ------------------------------------------------------------------ set-up window

void NetworkLocation::ShowNetworkSetup(int top, const QString& mode)
{
    // Fills the window from the location file. When the file exists and the mode is not "EDICAO",
    // the location is applied at once and no window appears; without a file the window is shown in
    // any mode, since the user has to choose.
    PaginaConfig->setCurrentIndex(0);
    // The request made by ShowPasswordSetup() is taken and cleared before anything can return, so
    // it holds for one opening.
    const bool passwordPage = passwordPageFirst_;
    passwordPageFirst_ = false;
    // Name and address are read afresh at each call, because the tests below and in
    // ApplyNetworkSetup() tell the server from a workstation by comparing with IpLocal.
    cfg::set(hub_.settings, cfg::NomeMicro, os::hostName());
    cfg::set(hub_.settings, cfg::IpLocal, os::firstIpAddress());
    LbNomeMicro->setText(QStringLiteral("Nome deste Micro na Rede =====> ") + cfg::get(hub_.settings, cfg::NomeMicro));
    LbIpLocal->setText(QStringLiteral("Endereço IP deste Micro =======> ") + cfg::get(hub_.settings, cfg::IpLocal));

    // The handler is called by hand on the next line because a combo box that already shows "Não"
    // signals no change, and the fields would keep the visibility of the last opening.
    UsaRede->setCurrentText(QStringLiteral("Não"));
    UsaRedeChange();
    // Set after UsaRedeChange(), which puts "Não" here. It becomes the proposed answer if the user
    // then turns the network on.
    EsteMicroServidor->setCurrentText(QStringLiteral("Sim"));
    IpServidor->clear();
    cfg::set(hub_.settings, cfg::IpServidor, {});

    QPixmap logo(hub_.inProgramFolder(QStringLiteral("bmp/lgreg.bmp")));
    if (!logo.isNull())
        LogoSql->setPixmap(logo.scaled(LogoSql->size(), Qt::KeepAspectRatio));

    const QString path = locationFile(hub_);
    const bool fileExists = QFile::exists(path);
    if (fileExists) {
        const QString line = ReadLocationLine();
        const QString localIp = cfg::get(hub_.settings, cfg::IpLocal).trimmed();
        // The two marks cannot be confused: in a workstation's line SERVIDOR is followed by "=",
        // not by " IP". The line "LOCAL IP" of a single machine contains neither and leaves the
        // defaults above.
        if (line.contains(QLatin1String("SERVIDOR IP"))) {
            UsaRede->setCurrentText(QStringLiteral("Sim"));
            UsaRedeChange();
            EsteMicroServidor->setCurrentText(QStringLiteral("Sim"));
            EsteMicroServidorChange();
            // Must follow EsteMicroServidorChange(), which empties the field when this machine is
            // the server.
            IpServidor->setText(localIp);
        } else if (line.contains(QLatin1String("IPSERVIDOR"))) {
            UsaRede->setCurrentText(QStringLiteral("Sim"));
            UsaRedeChange();
            EsteMicroServidor->setCurrentText(QStringLiteral("Não"));
            EsteMicroServidorChange();
            // Here too the address goes in after the handlers, which show the field for a
            // workstation.
            IpServidor->setText(ParseServerAddress(line));
        }
        // Also catches a workstation's line that names this machine's own address: it is then
        // treated as the server, with the address left empty.
        if (IpServidor->text().trimmed() == localIp) {
            IpServidor->clear();
            cfg::set(hub_.settings, cfg::TipoMicro, QStringLiteral("SERVIDOR"));
        }
        cfg::set(hub_.settings, cfg::IpServidor, IpServidor->text());
        // With "EDICAO" the values are only shown for editing, and nothing is applied until the
        // user saves.
        if (mode != QLatin1String("EDICAO")) {
            ApplyNetworkSetup();
            return;
        }
    }
    // Comes last, over the first page chosen at the top, so the password page wins when it was
    // asked for.
    if (passwordPage)
        PaginaConfig->setCurrentWidget(PgSenha);
    const QSize panel = PnConfigSql->sizeHint();
    const QRect screen = primaryScreenRect();
    hub_.showPanelWindow(PnConfigSql, QStringLiteral("Configuração de Localização dos Dados"), true, panel.width(),
                    panel.height() + 20, (screen.width() - panel.width()) / 2, top, true, false);
}

void NetworkLocation::UsaRedeChange()
{
    // The address field is left to EsteMicroServidorChange(), since it depends on both answers.
    if (UsaRede->currentText() == QLatin1String("Sim")) {
        LbEsteMicroServidor->show();
        EsteMicroServidor->show();
        EsteMicroServidor->setFocus();
        EsteMicroServidorChange();
        return;
    }
    // Without a network neither the question nor the address applies. The address is emptied as
    // well as hidden, because GravarRedeClick() reads its text whether or not it can be seen.
    EsteMicroServidor->setCurrentText(QStringLiteral("Não"));
    EsteMicroServidor->hide();
    LbEsteMicroServidor->hide();
    LbIpServidor->hide();
    IpServidor->hide();
    IpServidor->clear();
}

void NetworkLocation::EsteMicroServidorChange()
{
    // The address is shown in this one case: network on and the server elsewhere. Other methods
    // rely on that: GravarRedeClick() requires an address while the field is shown, and
    // BtGravarSenhaClick() takes a hidden field to mean that this machine holds the server.
    if (EsteMicroServidor->currentText() == QStringLiteral("Não") && UsaRede->currentText() == QLatin1String("Sim")) {
        LbIpServidor->show();
        IpServidor->show();
        IpServidor->setFocus();
        return;
    }
    LbIpServidor->hide();
    IpServidor->hide();
    IpServidor->clear();
}

void NetworkLocation::GravarRedeClick()
{
    // Tries the address first, then applies it, and writes the file last. An address that fails
    // leaves Zivara.ini as it was. The steps after each quietAbort() count on it leaving the
    // method.
    const QString address = IpServidor->text().trimmed();
    // isVisibleTo() asks whether the field would show if the hub were shown, so the answer does
    // not depend on the hub being on screen.
    if (IpServidor->isVisibleTo(&hub_) && address.isEmpty()) {
        ui::ShowMessageBox(QStringLiteral("É Necessário colocar o Endereço IP do Servidor"), QStringLiteral("Atenção"));
        IpServidor->setFocus();
        ui::quietAbort();
    }
    if (!address.isEmpty()) {
        // The account and password this workstation will use.
        const QString before = cfg::get(hub_.settings, cfg::IpServidor);
        // ReadDatabasePasswordFile() picks the account by IpServidor, so the typed address stands
        // there during that call only. The old value returns right after it, and a failed try does
        // not change the setting.
        cfg::set(hub_.settings, cfg::IpServidor, address);
        ReadDatabasePasswordFile();
        cfg::set(hub_.settings, cfg::IpServidor, before);
        hub_.ZivaraRede.host = address;
        hub_.ZivaraRede.database = hub_.baseName();
        if (!ConnectNetwork()) {
            // A server that answered but refused gets the text on passwords and roles; the
            // check-list on network and address would mislead there.
            if (refusedByServer(hub_.ZivaraRede)) {
                ui::ShowMessageBox(withNickname(refusalText(address, !databasePassword_.isEmpty(), hub_.ZivaraRede.lastErrorNumber())),
                                   QStringLiteral("Acesso Recusado pelo Servidor"), QStringLiteral("OK"), 0, ui::clYellow);
                IpServidor->setFocus();
                ui::quietAbort();
            }
            ui::ShowMessageBox(
                QStringLiteral("Não consigo Acessar o Servidor de Endereço IP = [") + address
                    + QStringLiteral("], para resolver este problema execute os seguintes passos:\r\n\r\n"
                                     " 1 - Verifique se o Servidor está ativo\r\n"
                                     " 2 - Se estiver tente se logar outra vez na rede\r\n"
                                     " 3 - Confirme se o IP do Servidor está Correto [")
                    + address
                    + QStringLiteral("]\r\n\r\n 4 - Você deve Instalar e executar o Sistema Primeiro no Servidor, e fazê-lo Servidor: ")
                    + serverSteps() + QStringLiteral("."),
                QStringLiteral("Erro de Acesso a Rede (02C)!!!"), QStringLiteral("OK"), 0, ui::clYellow);
            IpServidor->setFocus();
            ui::quietAbort();
        }
    }
    const QString path = locationFile(hub_);
    // Noted before the file is written, since afterwards it would exist in any case.
    const bool existed = QFile::exists(path);
    // ApplyNetworkSetup() takes the address from this setting. If it cannot connect it may leave
    // through quietAbort() or end the program, and then the file below is not written.
    cfg::set(hub_.settings, cfg::IpServidor, address);
    ApplyNetworkSetup();

    QString line;
    if (UsaRede->currentText() == QStringLiteral("Não")) {
        // Contains neither mark, so the next start finds no server address in it.
        line = QStringLiteral("LOCAL IP");
    } else if (EsteMicroServidor->currentText() == QLatin1String("Sim")) {
        // The address is empty here, because the field is emptied whenever this machine is the
        // server. The line is therefore just the mark, and the machine's address is taken from
        // IpLocal when the line is read.
        line = QStringLiteral("SERVIDOR IP") + address;
        cfg::set(hub_.settings, cfg::IpServidor, cfg::get(hub_.settings, cfg::IpLocal));
    } else {
        // The form that ParseServerAddress() takes apart; the text before the address must stay
        // exactly 16 characters long.
        line = QStringLiteral("REDE IPSERVIDOR=") + address + QStringLiteral("  IPLOCAL=") + cfg::get(hub_.settings, cfg::IpLocal);
    }
    os::writeLines(hub_.inProgramFolder(QStringLiteral("Zivara.ini")), {line});
    if (path != hub_.inProgramFolder(QStringLiteral("Zivara.ini")) && QFile::exists(path))
        QFile::remove(path);  // the old spelling of the name
    networkSetupSaved_ = true;

    // A change made by a user already known to the session asks for a restart, since connections
    // were set up for the old location. On a first set-up the window just closes and the start
    // goes on.
    if (existed && !cfg::get(hub_.settings, cfg::ApelidoUsuario).isEmpty()) {
        ui::ShowMessageBox(withNickname(QStringLiteral("Será necessário reiniciar o sistema !!!")), QStringLiteral("Atenção"));
        ui::endProgram(0);
    }
    hub_.closeHubWindow();
}

// ------------------------------------------------------------------ applying the location

bool NetworkLocation::ConnectNetwork()
{
    // On failure the error stays in ZivaraRede, where callers read its number and text to choose
    // their message.
    if (!hub_.ZivaraRede.connectCreatingDatabase())
        return false;
    ZivaraRedeAfterConnect();
    return true;
}

void NetworkLocation::ZivaraRedeAfterConnect() { hub_.ReadServerDate(); }

void NetworkLocation::ApplyNetworkSetup()
{
    // Derives the machine's role from IpServidor and tests the connection. When that fails there
    // are three ways on: work on the local database if the marker file exists, show the user what
    // to correct, or, in remote-server mode, look for the server's address on the web.
    const QString server = cfg::get(hub_.settings, cfg::IpServidor).trimmed();
    if (server.isEmpty()) {
        cfg::set(hub_.settings, cfg::TipoMicro, QStringLiteral("UNICO"));
        return;
    }
    // Sets users and passwords for the address just read; the loop below adds host and database,
    // so ZivaraRede is complete before the connection is tried.
    ReadDatabasePasswordFile();
    for (db::Connection* c : {&hub_.ZivaraRede, &hub_.TmpRede}) {
        c->host = server;
        c->database = hub_.baseName();
    }
    hub_.ZivaraRede.user = cfg::get(hub_.settings, cfg::UsuarioRede);
    // The server's own address makes this machine "SERVIDOR", any other "ESTACAO". The empty
    // address already returned above as "UNICO".
    cfg::set(hub_.settings, cfg::TipoMicro, server == cfg::get(hub_.settings, cfg::IpLocal).trimmed()
                                                ? QStringLiteral("SERVIDOR") : QStringLiteral("ESTACAO"));

    if (!ConnectNetwork()) {
        // Uses the copy taken by keepRawPasswordLine(). Without the special word this is a shop's
        // own network, and the web is not asked.
        if (rawPasswordLine_ != QLatin1String(kSpecialWord)) {
            cfg::set(hub_.settings, cfg::CaixaOffAtivado, QStringLiteral("F"));
            cfg::set(hub_.settings, cfg::UltimaCarga, {});
            // The marker file lets the start go on without the server. With IpServidor emptied,
            // later steps no longer see a network server, and the local connections go to
            // localhost as root with no password until a later step sets one.
            if (offlineMarkerExists(hub_)) {
                cfg::set(hub_.settings, cfg::CaixaOffAtivado, QStringLiteral("T"));
                cfg::set(hub_.settings, cfg::IpServidor, {});
                cfg::set(hub_.settings, cfg::UsuarioLocal, QStringLiteral("root"));
                hub_.ZivaraLocal.user = QStringLiteral("root");
                hub_.ZivaraLocal.password.clear();
                hub_.ZivaraLocal.host = QStringLiteral("localhost");
                hub_.Tmp.user = QStringLiteral("root");
                hub_.Tmp.password.clear();
                hub_.ZivaraRede.disconnect();
                return;
            }
            if (refusedByServer(hub_.ZivaraRede)) {
                const QString answer = ui::ShowMessageBox(
                    withNickname(refusalText(server, !databasePassword_.isEmpty(), hub_.ZivaraRede.lastErrorNumber()))
                        + QStringLiteral("\r\n\r\nAbrir agora a Configuração de Localização dos Dados ?"),
                    QStringLiteral("Acesso Recusado pelo Servidor"), QStringLiteral("?"), 0, ui::clYellow);
                // Only "SIM" opens the set-up; any other answer ends the program, as it cannot go
                // on without its server.
                if (answer != QLatin1String("SIM")) {
                    hub_.closeHubWindow();
                    ui::endProgram(0);
                }
                ShowPasswordSetup();
                // The set-up window is open now, so the start is broken off here and does not run
                // on without a connection behind it.
                ui::quietAbort();
            }
            // The database's own error comes first, since the check-list that follows does not
            // contain it.
            ui::ShowMessageBox(withNickname(hub_.ZivaraRede.lastErrorText()), QStringLiteral("Atenção (02X) !!!"),
                               QStringLiteral("OK"), 0, ui::clRed);
            const QString answer = ui::ShowMessageBox(
                QStringLiteral("Não consigo Acessar o Servidor de Endereço IP = [") + server
                    + QStringLiteral("], para resolver este problema execute os seguintes passos:\r\n\r\n"
                                     " 1 - Verifique se o Servidor ativo\r\n"
                                     " 2 - Se estiver tente se logar outra vez na rede\r\n"
                                     " 3 - Verifique se o Servidor já foi feito Servidor: ")
                    + serverSteps()
                    + QStringLiteral("\r\n"
                                     " 4 - Verifique se FireWall bloqueando o acesso ao IP do servidor de dados \r\n"
                                     " 5 - Verifique o Service Pack do Windows XP \r\n"
                                     " 6 - Confirme se o IP do Servidor está Correto [")
                    + server
                    + QStringLiteral("]\r\n\r\n Este é um problema da sua rede local, se você quiser voltar a usar o sistema Local "
                                     " será necessário excluir redefinir os parâmetros de Configuração. Vou abrir a Tela de Configuração se "
                                     " você não sabe executar tal operação click em (não) caso você seja administrador do Sistema click em (Sim)"),
                QStringLiteral("Erro de Acesso a Rede (01) !!!"), QStringLiteral("?"), 0, ui::clYellow);
            if (answer != QLatin1String("SIM")) {
                hub_.closeHubWindow();
                ui::endProgram(0);
            }
            // "EDICAO" is essential: the location file may exist, and with another mode
            // ShowNetworkSetup() would call this method again, fail again and come back here
            // without end.
            ShowNetworkSetup(setupWindowTop(), QStringLiteral("EDICAO"));
            ui::quietAbort();
        }
        // Remote-server mode: the vendor's data server, found through the web.
        if (IsInternetReachable()) {
            hub_.ShowStatusPanel(QStringLiteral("Tentando Pegar Novo IP"));
            DownloadServerAddress();
        } else {
            ui::ShowMessageBox(withNickname(QStringLiteral("você não está conectado a Intenet, vou Tentar Conectar ao IP Local [ ")
                                            + QString::fromLatin1(kDefaultLanServer) + QStringLiteral(" ] !!!")),
                               QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, ui::clYellow);
            // Takes the place of the downloaded address, so the steps below are the same with and
            // without the Internet.
            cfg::set(hub_.settings, cfg::IpRemoto, QString::fromLatin1(kDefaultLanServer));
        }
        const QString remote = cfg::get(hub_.settings, cfg::IpRemoto).trimmed();
        cfg::set(hub_.settings, cfg::IpServidor, remote);
        // All four connections move to the address found. Their users and passwords stay, because
        // ReadDatabasePasswordFile() is not run again.
        for (db::Connection* c : {&hub_.ZivaraRede, &hub_.TmpRede, &hub_.PastaEmpresa, &hub_.Cervanto})
            c->host = remote;
        QFile::remove(hub_.inProgramFolder(QStringLiteral("fixoipx.txt")));
        hub_.ShowStatusPanel({});
        // The second and last try: after the two messages the program ends.
        if (!ConnectNetwork()) {
            ui::ShowMessageBox(withNickname(hub_.ZivaraRede.lastErrorText()), QStringLiteral("Atenção (02B) !!!"),
                               QStringLiteral("OK"), 0, ui::clRed);
            ui::ShowMessageBox(QStringLiteral("Não houve jeito de conectar com o Servidor de dados da Zivara ou sua internet esta fora do ar ou o Endereço IP = ")
                                   + remote + QStringLiteral(" Publicado na Pagina estão incorretos."),
                               QStringLiteral("Erro de Acesso ao Servidor Zivara !!!"), QStringLiteral("ERRO"), 0, ui::clRed);
            hub_.closeHubWindow();
            ui::endProgram(0);
        }
        // Keeps the address that worked, so the next start tries it before going to the web again.
        os::writeLines(hub_.inProgramFolder(QStringLiteral("Zivara.ini")),
                       {QStringLiteral("REDE IPSERVIDOR=") + remote + QStringLiteral("  IPLOCAL=") + cfg::get(hub_.settings, cfg::IpLocal)});
    }
    // This routine only tests; the creation opens the connections for the run.
    hub_.ZivaraRede.disconnect();
}

void NetworkLocation::StartMySqlClient()
{
    // Settles the role from the location file, reads the account, starts this folder's server if
    // it has data, then tries one login after another until ZivaraLocal connects. IpLocal has to
    // be filled in before the call.
    const QString line = ReadLocationLine();
    if (QFile::exists(locationFile(hub_))) {
        if (line.contains(QLatin1String("SERVIDOR IP")))
            cfg::set(hub_.settings, cfg::IpServidor, cfg::get(hub_.settings, cfg::IpLocal));
        else if (line.contains(QLatin1String("IPSERVIDOR")))
            cfg::set(hub_.settings, cfg::IpServidor, ParseServerAddress(line));
    }
    if (cfg::get(hub_.settings, cfg::IpServidor).trimmed() == cfg::get(hub_.settings, cfg::IpLocal).trimmed()) {
        // The server is marked by the role, not by an address: with IpServidor empty,
        // ReadDatabasePasswordFile() gives the account to all connections and useOwnServerRoot()
        // does not take this machine for a workstation.
        cfg::set(hub_.settings, cfg::IpServidor, {});
        cfg::set(hub_.settings, cfg::TipoMicro, QStringLiteral("SERVIDOR"));
    }
    // Only now, as the role decided above determines which connections get the password.
    ReadDatabasePasswordFile();

    // This machine's own server listens as the machine's role asks.
    db::LocalServer server(hub_.programFolder(), os::databasePort());
    // Must be set before ensureRunning(), since it affects how the server is started.
    server.servesWorkstations = cfg::get(hub_.settings, cfg::TipoMicro) == QLatin1String("SERVIDOR");
    // A folder without data is not started here; its first start is left to
    // startServerAndConnect(), after the first login has failed.
    if (server.holdsData())
        server.ensureRunning();

    hub_.ZivaraLocal.database = hub_.baseName();
    // Set before useOwnServerRoot(), which changes only the connections whose user is root.
    hub_.ZivaraLocal.user = QStringLiteral("root");
    useOwnServerRoot(server);
    if (hub_.ZivaraLocal.connectCreatingDatabase())
        return;

    const bool mayStart = cfg::get(hub_.settings, cfg::PlataformaNome) != QLatin1String("LINUX");
    // One full try: start the server under a wait cursor, log in as root with the password now
    // known, and connect. The user is set again because the try with the account of varsql.ini may
    // have changed it.
    auto startServerAndConnect = [&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        server.ensureRunning();
        QApplication::restoreOverrideCursor();
        hub_.ZivaraLocal.user = QStringLiteral("root");
        useOwnServerRoot(server);
        return hub_.ZivaraLocal.connectCreatingDatabase();
    };

    if (!hub_.ZivaraRede.password.isEmpty()) {
        // Root did not get in, so the account of varsql.ini is tried before the server is started
        // again.
        hub_.ZivaraLocal.user = cfg::get(hub_.settings, cfg::UsuarioLocal);
        hub_.ZivaraLocal.password = hub_.ZivaraRede.password;
        if (hub_.ZivaraLocal.connectCreatingDatabase())
            return;
        if (mayStart && startServerAndConnect())
            return;
        // With the marker file the method returns without a local connection and without a
        // message.
        if (offlineMarkerExists(hub_)) {
            cfg::set(hub_.settings, cfg::CaixaOffAtivado, QStringLiteral("T"));
            cfg::set(hub_.settings, cfg::IpServidor, {});
            return;
        }
        // Where mayStart is true this is a second try; on LINUX it is the first, made only after
        // the marker file was looked for.
        if (startServerAndConnect())
            return;
        // A port held by another program gets its own explanation, because the connection error
        // would then speak of a server that is not this folder's. Otherwise the database's error
        // is shown, followed by the server's if it has one.
        ui::ShowMessageBox(withNickname(server.portHeldByAnother()
                                            ? serverNotReached(server)
                                            : hub_.ZivaraLocal.lastErrorText()
                                                  + (server.lastError().isEmpty() ? QString() : QStringLiteral("\r\n") + server.lastError())),
                           QStringLiteral("Atenção (02Z) !!!"), QStringLiteral("OK"), 0, ui::clRed);
        ui::quietAbort();
    }
    // On LINUX with no password known, the method returns unconnected and without a message, so
    // whoever goes on has to ask ZivaraLocal.connected().
    if (!mayStart)
        return;
    if (startServerAndConnect())
        return;
    // A repeat of the whole try, with the root password looked up again, before the user is told.
    if (startServerAndConnect())
        return;
    ui::ShowMessageBox(withNickname(serverNotReached(server)), QStringLiteral("Atenção (03) !!!"), QStringLiteral("OK"), 0, ui::clRed);
    ui::quietAbort();
}

int NetworkLocation::setupWindowTop() const
{
    // Centres the panel in the space below the Altura strip: with a screen 768 high, a strip of
    // 100 and a panel of 300, (768 - 100 - 300) / 2 + 100 gives 284. Needs build() to have run.
    const int above = cfg::get(hub_.settings, cfg::Altura);
    return (primaryScreenRect().height() - above - PnConfigSql->sizeHint().height()) / 2 + above;
}

void NetworkLocation::ShowPasswordSetup()
{
    // Set before the call, since ShowNetworkSetup() reads and clears it at once.
    passwordPageFirst_ = true;
    ShowNetworkSetup(setupWindowTop(), QStringLiteral("EDICAO"));
}

bool NetworkLocation::openToWorkstations(const QString& password)
{
    // Works on the server that ZivaraLocal is connected to, by its port, and presents that
    // connection's present password. The workstations' access covers three databases: the main
    // one, the one with "tmp" added to its name, and that of PastaEmpresa. On refusal only the
    // server's error goes to the log.
    db::LocalServer server(hub_.programFolder(), hub_.ZivaraLocal.port);
    if (server.openToWorkstations(hub_.ZivaraLocal.password, password,
                                  {hub_.baseName(), hub_.baseName() + QStringLiteral("tmp"), hub_.PastaEmpresa.database}))
        return true;
    hub_.WriteAuditLog(QStringLiteral("Acesso da Rede"), server.lastError());
    return false;
}

bool NetworkLocation::IsInternetReachable()
{
    // With the test switched off the Internet counts as reachable and no connection is tried.
    if (!cfg::isOn(hub_, cfg::networkOption::testeinternetligada))
        return true;
    // Where to knock: the workstation's row once its database is open, the
    // defaults before.
    db::Query row(&hub_.ZivaraLocal);
    // The query stays unopened while the database is not connected, and the reads below then give
    // the defaults.
    if (hub_.ZivaraLocal.connected())
        row.open(QStringLiteral("select TesteInternetEndereco,TesteInternetPorta from configgrl limit 1"));
    const QString host = cfg::read(row, cfg::workstation::TesteInternetEndereco).trimmed();
    const qint64 port = cfg::read(row, cfg::workstation::TesteInternetPorta);
    // Has to come before the cast to 16 bits, which would turn a port of 70000 into 4464 without a
    // sign of error.
    if (host.isEmpty() || port <= 0 || port > 65535)
        return false;
    QTcpSocket socket;
    socket.connectToHost(host, quint16(port));
    // Blocks for up to 5 seconds. The result is kept before abort() closes the socket.
    const bool ok = socket.waitForConnected(5000);
    socket.abort();
    return ok;
}

void NetworkLocation::DownloadServerAddress()
{
    QFile::remove(hub_.inProgramFolder(QStringLiteral("fixoipx.txt")));
    // The sources are tried in order until one gives text: two web addresses, then the fixed host
    // name. The result is therefore not empty, and ApplyNetworkSetup() uses it without a test.
    QString address = downloadFirstLine(kAddressUrl1);
    if (address.trimmed().isEmpty())
        address = downloadFirstLine(kAddressUrl2);
    if (address.trimmed().isEmpty())
        address = QString::fromLatin1(kDynamicHost);
    cfg::set(hub_.settings, cfg::IpRemoto, address.trimmed());
}

void NetworkLocation::initReserveConnection()
{
    // To be called before ReadDatabasePasswordFile(), which copies these two values into the
    // network connections in remote-server mode.
    hub_.Cervanto.user = QString::fromLatin1(kReserveUser);
    hub_.Cervanto.password = QString::fromLatin1(kReservePassword);
}

// ------------------------------------------------------------------ the set-up panel

void NetworkLocation::build()
{
    // Creates the widgets that the other methods use through plain pointers. Qt owns them through
    // their parents, so nothing here deletes them.
    PnConfigSql = hub_.newPanel("PnConfigSql");
    auto* outer = new QVBoxLayout(PnConfigSql);
    PaginaConfig = new QTabWidget(PnConfigSql);
    PaginaConfig->setObjectName(QStringLiteral("PaginaConfig"));
    outer->addWidget(PaginaConfig);

    // Created without a parent; addTab() gives it to the tab widget.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("PgBancoDados"));
    PaginaConfig->addTab(page, QStringLiteral("Configuração de Banco de Dados"));
    auto* grid = new QGridLayout(page);

    LogoSql = new QLabel(page);
    LogoSql->setObjectName(QStringLiteral("LogoSql"));
    LogoSql->setFixedSize(120, 90);
    grid->addWidget(LogoSql, 0, 0, 4, 1);

    grid->addWidget(new QLabel(QStringLiteral("Você está Instalando o Sistema em Rede ?"), page), 0, 1);
    UsaRede = new QComboBox(page);
    UsaRede->setObjectName(QStringLiteral("UsaRede"));
    // Filling an empty combo box selects its first item and signals a change. No handler is
    // connected yet, so none runs while the widgets it would touch are still missing.
    UsaRede->addItems({QStringLiteral("Sim"), QStringLiteral("Não")});
    grid->addWidget(UsaRede, 0, 2);

    LbEsteMicroServidor = new QLabel(QStringLiteral("Este micro será o Servidor ?"), page);
    grid->addWidget(LbEsteMicroServidor, 1, 1);
    EsteMicroServidor = new QComboBox(page);
    EsteMicroServidor->setObjectName(QStringLiteral("EsteMicroServidor"));
    EsteMicroServidor->addItems({QStringLiteral("Sim"), QStringLiteral("Não")});
    grid->addWidget(EsteMicroServidor, 1, 2);

    LbIpServidor = new QLabel(QStringLiteral("Qual o Endereço IP do Servidor ?"), page);
    grid->addWidget(LbIpServidor, 2, 1);
    IpServidor = new QLineEdit(page);
    IpServidor->setObjectName(QStringLiteral("IpServidor"));
    grid->addWidget(IpServidor, 2, 2);

    LbNomeMicro = new QLabel(page);
    LbNomeMicro->setObjectName(QStringLiteral("LbNomeMicro"));
    grid->addWidget(LbNomeMicro, 3, 1, 1, 2);
    LbIpLocal = new QLabel(page);
    LbIpLocal->setObjectName(QStringLiteral("LbIpLocal"));
    grid->addWidget(LbIpLocal, 4, 1, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    GravarRede = new QPushButton(QStringLiteral("&Gravar"), page);
    GravarRede->setObjectName(QStringLiteral("GravarRede"));
    SaidaRede = new QPushButton(QStringLiteral("Esc"), page);
    SaidaRede->setObjectName(QStringLiteral("SaidaRede"));
    buttons->addWidget(GravarRede);
    buttons->addWidget(SaidaRede);
    grid->addLayout(buttons, 5, 0, 1, 3);

    for (QWidget* w : {static_cast<QWidget*>(UsaRede), static_cast<QWidget*>(EsteMicroServidor),
                       static_cast<QWidget*>(IpServidor)})
        ui::installFocusColours(w);

    // Connected once every widget of this page exists. The hub is the context object, so these
    // connections last as long as the hub does, and this object must live as long as they can
    // fire.
    QObject::connect(UsaRede, &QComboBox::currentTextChanged, &hub_, ui::guarded([this](const QString&) { UsaRedeChange(); }));
    QObject::connect(EsteMicroServidor, &QComboBox::currentTextChanged, &hub_,
            ui::guarded([this](const QString&) { EsteMicroServidorChange(); }));
    QObject::connect(GravarRede, &QPushButton::clicked, &hub_, ui::guarded([this] { GravarRedeClick(); }));
    QObject::connect(SaidaRede, &QPushButton::clicked, &hub_, ui::guarded([this] { hub_.closeHubWindow(); }));
    buildPasswordPage();
}

// ------------------------------------------------------------------ database password

void NetworkLocation::buildPasswordPage()
{
    // Called at the end of build(), as it needs PaginaConfig. The page's connections are made
    // after its tab was added.
    PgSenha = new QWidget;
    PgSenha->setObjectName(QStringLiteral("PgSenha"));
    PaginaConfig->addTab(PgSenha, QStringLiteral("Senha do Banco de Dados"));
    auto* grid = new QGridLayout(PgSenha);
    grid->addWidget(new QLabel(QStringLiteral("Senha do Banco de Dados"), PgSenha), 0, 0);
    SenhaBD = new QLineEdit(PgSenha);
    SenhaBD->setObjectName(QStringLiteral("SenhaBD"));
    SenhaBD->setEchoMode(QLineEdit::Password);
    grid->addWidget(SenhaBD, 0, 1);
    BtGravarSenha = new QPushButton(QStringLiteral("&Gravar"), PgSenha);
    BtGravarSenha->setObjectName(QStringLiteral("BtGravarSenha"));
    // Keeps the button from becoming a dialog's default, which Enter would press.
    BtGravarSenha->setAutoDefault(false);
    grid->addWidget(BtGravarSenha, 1, 1, Qt::AlignRight);
    grid->setRowStretch(2, 1);
    ui::installFocusColours(SenhaBD);
    QObject::connect(BtGravarSenha, &QPushButton::clicked, &hub_, ui::guarded([this] { BtGravarSenhaClick(); }));
    QObject::connect(PaginaConfig, &QTabWidget::currentChanged, &hub_, ui::guarded([this](int index) { PaginaConfigChange(index); }));
}

void NetworkLocation::PaginaConfigChange(int index)
{
    // Runs for the user's clicks and also when ShowNetworkSetup() changes the page, so the
    // password field gets the focus either way.
    if (PaginaConfig->widget(index) == PgSenha)
        SenhaBD->setFocus();
}

void NetworkLocation::BtGravarSenhaClick()
{
    // On the machine with the server, the new password goes to the server first, then into the
    // sealed secrets and varsql.ini, and then the server is stopped. On a workstation only its own
    // secrets and file change. In both cases the program ends, because its connections and
    // databasePassword_ still hold the old password.
    const QString nickname = cfg::get(hub_.settings, cfg::ApelidoUsuario);
    const QString password = SenhaBD->text();
    // Refused because an empty password means "none set" in the rest of this class, for example in
    // the choice of refusalText().
    if (password.isEmpty()) {
        ui::ShowMessageBox(nickname + QStringLiteral(", a senha nao pode ficar em Branco !!!"), QStringLiteral("Muita Atenção"),
                           QStringLiteral("?"), 0, ui::clYellow);
        SenhaBD->setFocus();
        ui::quietAbort();
    }
    if (ui::ShowMessageBox(nickname + QStringLiteral(" - Tem certeza que quer colocar senha no seu Banco de Dados, o Sistema "
                                                     "desligará Automaticamente ao final da Tarefa ?"),
                           QStringLiteral("Muita Atenção"), QStringLiteral("?"), 0, ui::clYellow)
        != QLatin1String("SIM"))
        return;

    // The file's permission keeps the password; the encoding only keeps it
    // out of sight. It is written once the server took the password: a file
    // ahead of the server would lock the next start out.
    const QString file = os::findFileNoCase(hub_.programFolder(), QStringLiteral("varsql.ini"));
    // The secrets sealed under the old password are sealed again under the
    // new one: this machine's, and on the server the network's.
    auto reseal = [&](db::Connection& connection, const QString& table, const QString& column) {
        db::Query q(&connection);
        // A connection that is not open or a table that cannot be read is passed over, and the
        // password change goes on.
        if (!connection.connected() || !q.open(QStringLiteral("select recno,") + column + QStringLiteral(" from ") + table))
            return;
        for (q.first(); !q.eof(); q.next()) {
            bool opened = false;
            // databasePassword_ is still the old password here, as it is not changed before the
            // program ends.
            const QString secret = OpenSecret(q.field(1).asString(), databasePassword_, &opened);
            // A value that does not open under the old password is left as it is, since sealing it
            // again would wrap unreadable text. Empty secrets are left too.
            if (opened && !secret.isEmpty())
                connection.execute(QStringLiteral("update ") + table + QStringLiteral(" set ") + column + QLatin1Char('=')
                                   + db::quote(SealSecret(secret, password)) + QStringLiteral(" where recno=")
                                   + q.field(0).asString());
        }
    };
    auto writeFile = [&] {
        // Resealing comes before the file is written and needs the servers still running and
        // connected.
        reseal(hub_.ZivaraLocal, QStringLiteral("configgrl"), QStringLiteral("SenhaFTP"));
        // The network's secret is sealed under the server's password, so a workstation must not
        // touch it. isHidden() gives the field's own state; isVisible() would be false on any
        // machine here, because the field lies on the other tab page.
        if (IpServidor->isHidden())
            reseal(hub_.ZivaraRede, QStringLiteral("configgr"), QStringLiteral("Senha"));
        // Only the password line is written, so the next read uses the default user: root, or the
        // workstations' account on a workstation.
        if (os::writePrivateLines(file, {QStringLiteral("senha:") + EncodeStoredPassword(password)}))
            return true;
        ui::ShowMessageBox(nickname + QStringLiteral(", não foi possível gravar a senha no arquivo ") + file
                               + QStringLiteral(", por favor Verifique."),
                           QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, ui::clRed);
        return false;
    };

    // On the machine that holds the database server, root's accounts of this
    // machine and the workstations' account take the password (root is never
    // opened to the network); the server is stopped so that the next start
    // finds the new password in force.
    if (IpServidor->isHidden()) {
        // The cursor override has to be undone on both ways out of this branch, the refusal and
        // the normal end.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        hub_.ShowStatusPanel(QStringLiteral("Grant"));
        const bool workstations = cfg::get(hub_.settings, cfg::TipoMicro) == QLatin1String("SERVIDOR");
        QString refused;
        // The workstations' account goes first. If that is refused, root is not touched, and the
        // old password holds for both.
        if (workstations && !openToWorkstations(password))
            refused = QStringLiteral("o acesso das estações");
        db::LocalServer server(hub_.programFolder(), hub_.ZivaraLocal.port);
        // Root keeps a password of its own where it has one.
        if (refused.isEmpty() && server.rootPassword().isEmpty() && !server.setRootPassword(hub_.ZivaraLocal.password, password)) {
            // The password itself stays out of the audit log.
            hub_.WriteAuditLog(QStringLiteral("Executa Sql Local"), QStringLiteral("senha do root") + QStringLiteral("\r\n") + server.lastError());
            // Root refused after the workstations' account had already changed, so that account is
            // set back below; otherwise the two would be left with different passwords.
            refused = QStringLiteral("a senha do root");
            // The workstations keep the password root still has.
            if (workstations)
                openToWorkstations(hub_.ZivaraLocal.password);
        }
        if (!refused.isEmpty()) {
            // Leaves before writeFile(), so varsql.ini and the sealed secrets still match the old
            // password.
            hub_.ShowStatusPanel(QString());
            QApplication::restoreOverrideCursor();
            ui::ShowMessageBox(nickname + QStringLiteral(", o Banco de Dados recusou a nova senha (") + refused
                                   + QStringLiteral("): a senha anterior continua valendo e o Sistema não será desligado. "
                                                    "Veja o Log do Sistema."),
                               QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, ui::clRed);
            return;
        }
        writeFile();
        hub_.closeHubWindow();
        hub_.ShowStatusPanel(QStringLiteral("Stop no Banco de Dados"));
        // Comes after writeFile(), whose resealing needs the server to answer.
        db::LocalServer(hub_.programFolder(), hub_.ZivaraLocal.port).stop();
        hub_.ShowStatusPanel(QString());
        QApplication::restoreOverrideCursor();
    } else if (!writeFile()) {
        // On a workstation a file that could not be written means nothing took effect for the next
        // start, so the program stays open after the message.
        return;
    }
    // Reached after both branches; the next start reads the new password from varsql.ini.
    ui::endProgram(0);
}

} // namespace shell
