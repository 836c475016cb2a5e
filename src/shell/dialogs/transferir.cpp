/*
 * Moves one file at a time between a local folder and a server through libcurl, and shows speed,
 * remaining time and a protocol log while it runs. FtpClient holds the host and login, builds the
 * URLs, and answers whether the server can be reached and how large a remote file is. The window
 * then starts the real transfer on its own handle, and a timer on the GUI thread pumps it so that
 * the window stays responsive. libcurl calls back into the window for file data and progress. A
 * finished transfer is announced by transferFinished, after which the window closes and deletes
 * itself. An upload needs a successful ConexaoProvedor first, while a download connects by itself
 * when necessary.
 */
#include "shell/dialogs/transferir.h"
#include "platform/net/curlapi.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/routines/conversions.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>
#include <climits>

namespace shell {

// Set by the constructor and cleared by the destructor, so it is null while no window exists. A
// newer window replaces an older one here.
TTransferir* Transferir = nullptr;

// Returns a reference to one function-local object, so a change made through it is seen by later
// callers. InternetReceber uses it when no connection has been made yet.
FtpServer& courseServer()
{
    static FtpServer server{QStringLiteral("ftp.zivara.com.br"), QStringLiteral("zivcurso"), QStringLiteral("zv5c8r2k")};
    return server;
}

namespace {

QString urlBase(const QString& host)
{
    QString base = host.trimmed();
    if (!base.contains(QLatin1String("://")))
        base = QStringLiteral("ftp://") + base;
    while (base.endsWith(QLatin1Char('/')) && !base.endsWith(QLatin1String(":///")))
        base.chop(1);
    return base;
}

bool isFileUrl(const QString& host) { return urlBase(host).startsWith(QLatin1String("file:"), Qt::CaseInsensitive); }

// The prefix also matches https. The test runs on the completed base, so a bare host name that
// happens to begin with "http" still counts as ftp.
bool isHttpUrl(const QString& host) { return urlBase(host).startsWith(QLatin1String("http"), Qt::CaseInsensitive); }

// libcurl's debug callback: it passes protocol lines on to onStatus and has to return 0. Without a
// listener it does no work.
int debugLine(CURL*, curl_infotype type, char* data, size_t size, void* client)
{
    auto* ftp = static_cast<FtpClient*>(client);
    if (!ftp || !ftp->onStatus)
        return 0;
    // Only informational text and headers go on. The file contents also pass through this callback
    // and would flood the log.
    if (type != CURLINFO_TEXT && type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT)
        return 0;
    // libcurl does not end this data with a null, so the length has to be given. One call can
    // carry several lines, which are then reported one by one.
    const QString text = QString::fromLatin1(data, qsizetype(size)).trimmed();
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QString l = line.trimmed();
        // Passwords stay out of the log.
        if (l.startsWith(QLatin1String("PASS "), Qt::CaseInsensitive))
            l = QStringLiteral("PASS ********");
        ftp->onStatus(l);
    }
    return 0;
}

// Prefers the detailed text libcurl wrote into the buffer and falls back to the general text for
// the code. The buffer must be null-terminated; an empty one means that there was no detail.
QString curlError(CURLcode code, const char* buffer)
{
    const net::CurlApi* api = net::curl();
    const QString detail = QString::fromLocal8Bit(buffer).trimmed();
    return detail.isEmpty() ? QString::fromLocal8Bit(api->easy_strerror(code)) : detail;
}

} // namespace

// Applies the settings shared by the connection test, the size query and the transfers. The handle
// keeps pointers to the client and to errorBuffer, so both must outlive it. The temporary strings
// are fine because libcurl copies them. The library must already be loaded: callers check that
// before they create a handle.
void prepareCurlHandle(void* handle, const FtpClient& client, char* errorBuffer)
{
    const net::CurlApi* api = net::curl();
    CURL* curl = static_cast<CURL*>(handle);
    if (!client.Username.isEmpty() && !isFileUrl(client.Host)) {
        api->easy_setopt(curl, CURLOPT_USERNAME, client.Username.toUtf8().constData());
        api->easy_setopt(curl, CURLOPT_PASSWORD, client.Password.toUtf8().constData());
    }
    // Zero leaves libcurl's own default connection timeout in force.
    if (client.ConnectTimeout > 0)
        api->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, client.ConnectTimeout);
    api->easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 1L);  // passive mode
    api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Without this an HTTP status of 400 or above would count as success, and the server's error
    // page would be stored as the file.
    if (isHttpUrl(client.Host))
        api->easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    api->easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    api->easy_setopt(curl, CURLOPT_DEBUGFUNCTION, debugLine);
    api->easy_setopt(curl, CURLOPT_DEBUGDATA, const_cast<FtpClient*>(&client));
    if (errorBuffer) {
        // Cleared so that curlError can tell "no detail" from text left by an earlier transfer.
        errorBuffer[0] = '\0';
        api->easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    }
}

// ------------------------------------------------------------------ the client

FtpClient::FtpClient() = default;
FtpClient::~FtpClient() = default;

// Turns a path with either kind of slash into an absolute, percent-encoded URL. The slash is left
// out of the encoding so that folders stay separate: "curso\aula 1.zip" ends as
// "/curso/aula%201.zip".
QString FtpClient::url(const QString& remotePath) const
{
    QString path = remotePath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    return urlBase(Host) + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
}

// Tests whether the server can be reached; it does not keep a connection open. The handle is
// released before returning, and Size and each transfer create their own, so connected_ only
// records the outcome of this test. For a file URL the test is whether the folder exists, and
// lastError then holds the folder. If no handle can be created, it returns false with lastError
// empty.
bool FtpClient::Connect()
{
    connected_ = false;
    lastError.clear();
    if (isFileUrl(Host)) {
        const QString folder = QUrl(urlBase(Host) + QLatin1Char('/')).toLocalFile();
        connected_ = QDir(folder).exists();
        if (!connected_)
            lastError = folder;
        return connected_;
    }
    const net::CurlApi* api = net::curl();
    CURL* curl = api ? api->easy_init() : nullptr;
    if (!curl)
        return false;
    char error[CURL_ERROR_SIZE] = {};
    prepareCurlHandle(curl, *this, error);
    api->easy_setopt(curl, CURLOPT_URL, (urlBase(Host) + QLatin1Char('/')).toUtf8().constData());
    // Stops after connecting, before any data is transferred.
    api->easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
    const CURLcode rc = api->easy_perform(curl);
    api->easy_cleanup(curl);
    connected_ = rc == CURLE_OK;
    if (!connected_)
        lastError = curlError(rc, error);
    return connected_;
}

// Only reports and clears the flag, since no connection is held between calls. A second call
// reports nothing.
void FtpClient::Disconnect()
{
    if (connected_ && onStatus)
        onStatus(QStringLiteral("Desconectado"));
    connected_ = false;
}

// Asks for the size without fetching the contents and blocks until the answer arrives. It returns
// -1 on failure; 0 is a valid answer for an empty file.
qint64 FtpClient::Size(const QString& remotePath)
{
    lastError.clear();
    const net::CurlApi* api = net::curl();
    CURL* curl = api ? api->easy_init() : nullptr;
    if (!curl)
        return -1;
    char error[CURL_ERROR_SIZE] = {};
    prepareCurlHandle(curl, *this, error);
    api->easy_setopt(curl, CURLOPT_URL, url(remotePath).toUtf8().constData());
    api->easy_setopt(curl, CURLOPT_NOBODY, 1L);
    const CURLcode rc = api->easy_perform(curl);
    curl_off_t size = -1;
    if (rc == CURLE_OK)
        api->easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    api->easy_cleanup(curl);
    if (rc != CURLE_OK) {
        lastError = curlError(rc, error);
        return -1;
    }
    // The request can succeed without the server stating a length, which libcurl reports as -1.
    if (size < 0) {
        lastError = QStringLiteral("Tamanho do arquivo desconhecido: ") + remotePath;
        return -1;
    }
    return qint64(size);
}

// ------------------------------------------------------------------ the window

struct TransferCallbacks {
    // Opens the local file only when the first data arrives, so a download that fails before that
    // leaves an existing file as it was. Returning a number other than the bytes received makes
    // libcurl end the transfer with a write error, which is how a failed open or write is
    // reported.
    static size_t write(char* data, size_t size, size_t count, void* client)
    {
        auto* form = static_cast<TTransferir*>(client);
        if (!form->file_.isOpen()) {
            form->file_.setFileName(form->localPath_);
            if (!form->file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return 0;
        }
        return size_t(form->file_.write(data, qint64(size * count)));
    }

    // Returning 0 tells libcurl that the file has ended, so a read error needs the separate abort
    // value.
    static size_t read(char* data, size_t size, size_t count, void* client)
    {
        auto* form = static_cast<TTransferir*>(client);
        const qint64 n = form->file_.read(data, qint64(size * count));
        return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
    }

    // A non-zero return makes libcurl abort the transfer, which is how the cancel flag takes
    // effect inside a running call. work() can touch the widgets directly because tick() drives
    // libcurl on the GUI thread.
    static int progress(void* client, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
    {
        auto* form = static_cast<TTransferir*>(client);
        if (form->cancel_)
            return 1;
        const qint64 bytes = form->direction_ == TTransferir::Direction::Download ? downloaded : uploaded;
        ui::runGuarded([&] { form->work(bytes); });
        return 0;
    }
};

TTransferir::TTransferir(HubContext& hub, QWidget* parent)
    : ui::Screen(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint), hub_(hub)
{
    setObjectName(QStringLiteral("Transferir"));
    setWindowTitle(QStringLiteral("Transferência "));
    // Closing the window also deletes it, so callers must not keep a pointer past that. Qt defers
    // the deletion to the event loop, so methods here can still finish after calling close().
    setAttribute(Qt::WA_DeleteOnClose);
    Transferir = this;

    PgDownload = new QFrame(this);
    PgDownload->setObjectName(QStringLiteral("PgDownload"));
    auto* row = new QHBoxLayout(PgDownload);

    auto* left = new QVBoxLayout;
    Imagem = new QLabel(PgDownload);
    Imagem->setObjectName(QStringLiteral("Imagem"));
    Imagem->setFixedHeight(4);
    left->addWidget(Imagem);
    Progresso = new QProgressBar(PgDownload);
    Progresso->setObjectName(QStringLiteral("Progresso"));
    // An empty range shows a busy bar until a size is known. work() tests the maximum for the same
    // reason, which also avoids dividing by zero.
    Progresso->setRange(0, 0);
    Progresso->setValue(0);
    Progresso->setTextVisible(false);
    Progresso->setMinimumWidth(330);
    QPalette pp = Progresso->palette();
    pp.setColor(QPalette::Highlight, ui::toQColor(ui::clNavy));
    pp.setColor(QPalette::Base, Qt::white);
    Progresso->setPalette(pp);
    left->addWidget(Progresso);
    DebugListBox = new QListWidget(PgDownload);
    DebugListBox->setObjectName(QStringLiteral("DebugListBox"));
    DebugListBox->setMinimumHeight(110);
    left->addWidget(DebugListBox, 1);
    row->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    CancelBtn = new QPushButton(QStringLiteral("Parar"), PgDownload);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);
    right->addWidget(CancelBtn);
    // Builds a framed caption with a value below it and returns the value label. A clock picture
    // is created to its left only when the caller passes a place to store it.
    auto valuePanel = [&](const QString& caption, const char* name, QLabel** clock) {
        auto* box = new QFrame(PgDownload);
        box->setFrameShape(QFrame::StyledPanel);
        auto* g = new QGridLayout(box);
        g->setContentsMargins(4, 2, 4, 2);
        auto* title = new QLabel(caption, box);
        QFont f = title->font();
        f.setBold(true);
        title->setFont(f);
        g->addWidget(title, 0, 0, 1, 2);
        auto* value = new QLabel(box);
        value->setObjectName(QLatin1String(name));
        value->setMinimumWidth(110);
        g->addWidget(value, 1, 1);
        if (clock) {
            *clock = new QLabel(box);
            (*clock)->setFixedSize(19, 19);
            (*clock)->setScaledContents(true);
            g->addWidget(*clock, 1, 0);
        }
        right->addWidget(box);
        return value;
    };
    TempoConclusao = valuePanel(QStringLiteral("Conclusão"), "TempoConclusao", &ImRelogio);
    ImRelogio->setObjectName(QStringLiteral("ImRelogio"));
    TempoDecorrido = valuePanel(QStringLiteral("Decorrido"), "TempoDecorrido", &ImRelogio1);
    ImRelogio1->setObjectName(QStringLiteral("ImRelogio1"));
    VelocidadeMedia = valuePanel(QStringLiteral("Velocidade"), "VelocidadeMedia", nullptr);
    right->addStretch();
    row->addLayout(right);

    IdFTP1.onStatus = [this](const QString& line) { addLog(line); };
    // The button only raises the flag. The next tick or progress call acts on it, so the handles
    // are not released from inside the click.
    connect(CancelBtn, &QPushButton::clicked, this, ui::guarded([this] { cancel_ = true; }));

    pump_ = new QTimer(this);
    pump_->setInterval(20);
    connect(pump_, &QTimer::timeout, this, ui::guarded([this] { tick(); }));

    // FormCreate: scaled, the clock pictures, sized to the panel (30 pixels
    // taller) at the left edge of the screen.
    hub_.panels().TipoVideo(this);
    const QString clock = hub_.inProgramFolder(QStringLiteral("bmp/relogio19.bmp"));
    if (QFile::exists(clock)) {
        ImRelogio->setPixmap(QPixmap(clock));
        ImRelogio1->setPixmap(QPixmap(clock));
    }
    // The window takes its size from the panel, and the panel is then stretched to fill it: a hint
    // of 480 by 200 gives both 480 by 230.
    const QSize panel = PgDownload->sizeHint();
    PgDownload->setGeometry(0, 0, panel.width(), panel.height());
    setFixedSize(panel.width(), panel.height() + 30);
    PgDownload->resize(width(), height());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().left(), y());
}

// The transfer must end first, because the libcurl handle holds pointers to this object and its
// error buffer. The global is cleared only if a newer window has not taken it over.
TTransferir::~TTransferir()
{
    stopTransfer();
    if (Transferir == this)
        Transferir = nullptr;
}

void TTransferir::addLog(const QString& line)
{
    DebugListBox->addItem(line);
    // Selecting the newest row keeps it scrolled into view.
    DebugListBox->setCurrentRow(DebugListBox->count() - 1);
}

// Clears a cancel left from an earlier showing, so the window must be shown before a transfer
// starts. It sits 30 pixels above the screen's last row: with a bottom of 1079 and a height of
// 230, y is 819.
void TTransferir::showEvent(QShowEvent* event)
{
    ui::Screen::showEvent(event);
    cancel_ = false;
    setCursor(Qt::BusyCursor);
    Progresso->setValue(0);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(x(), screen->geometry().bottom() - height() - 30);
}

void TTransferir::closeEvent(QCloseEvent* event)
{
    cancel_ = true;
    closing_ = true;
    stopTransfer();
    unsetCursor();
    ui::Screen::closeEvent(event);
}

// Shows the window first so that its log is visible, then tests the connection. The test blocks
// the GUI thread, hence the wait cursor. A failure is only logged, so callers must check
// IdFTP1.Connected() afterwards.
void TTransferir::ConexaoProvedor(const QString& host, const QString& user, const QString& password)
{
    if (!isVisible())
        show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    IdFTP1.Username = user;
    IdFTP1.Password = password;
    IdFTP1.Host = host;
    IdFTP1.ConnectTimeout = 0;
    if (!IdFTP1.Connect())
        addLog(IdFTP1.lastError);
    QApplication::restoreOverrideCursor();
}

// Starts a download and returns while it is still running; the outcome arrives through
// transferFinished. The remote path is lowered, while the local name keeps its case. The paths
// that give up before the transfer starts close the window without that signal.
void TTransferir::InternetReceber(const QString& localFolder, const QString& remotePath, const QString& localName,
                                  const QString& subfolderWord)
{
    Q_UNUSED(subfolderWord);
    if (!IdFTP1.Connected()) {
        const FtpServer& server = courseServer();
        ConexaoProvedor(server.host, server.user, server.password);
    }
    if (!IdFTP1.Connected()) {
        ui::ShowMessageBox(QStringLiteral("não foi possível conectar ao Servidor de Internet da Morvek !!!"),
                           QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clRed);
        close();
        return;
    }
    folder_ = localFolder;
    fileName_ = localName;
    const QString remote = remotePath.toLower();
    total_ = IdFTP1.Size(remote);
    // An unknown size does not stop the download. With a total of 0 the bar stays in its busy
    // state and the remaining time shows "--".
    if (total_ < 0) {
        total_ = 0;
        ui::ShowMessageBox(IdFTP1.lastError, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clRed);
    }
    // The bar counts in int, so a total above INT_MAX is capped.
    Progresso->setRange(0, int(std::min<qint64>(total_, INT_MAX)));
    QDir().mkpath(localFolder);
    if (!startTransfer(Direction::Download, remote, QDir(localFolder).filePath(localName)))
        close();
}

// Requires an earlier successful ConexaoProvedor and closes the window otherwise. The lower-case
// remote name is tried first, and a failure to start goes through uploadFinished just like a
// failed transfer, so the second attempt covers both.
void TTransferir::InternetEnviar(const QString& localFolder, const QString& fileName)
{
    if (!IdFTP1.Connected()) {
        close();
        return;
    }
    addLog(QStringLiteral("Conectado ao Servidor"));
    folder_ = localFolder;
    fileName_ = fileName;
    total_ = std::max<qint64>(0, IdFTP1.Size(fileName.toLower()));
    uploadAttempt_ = 1;
    if (!startTransfer(Direction::Upload, fileName.toLower(), QDir(localFolder).filePath(fileName)))
        uploadFinished(false);
}

// Prepares the file and the handles and starts the timer. True means only that the transfer has
// begun. An earlier transfer is stopped first, so at most one pair of handles exists.
bool TTransferir::startTransfer(Direction direction, const QString& remotePath, const QString& localPath)
{
    stopTransfer();
    direction_ = direction;
    localPath_ = localPath;
    file_.close();
    // An upload opens its file now, since its size is needed for the bar and for libcurl. A
    // download leaves the opening to the write callback.
    if (direction == Direction::Upload) {
        file_.setFileName(localPath);
        if (!file_.open(QIODevice::ReadOnly)) {
            addLog(file_.errorString());
            return false;
        }
        total_ = file_.size();
        Progresso->setRange(0, int(std::min<qint64>(total_, INT_MAX)));
    }
    const net::CurlApi* api = net::curl();
    CURL* curl = api ? api->easy_init() : nullptr;
    if (!curl)
        return false;
    prepareCurlHandle(curl, IdFTP1, errorBuffer_);
    api->easy_setopt(curl, CURLOPT_URL, IdFTP1.url(remotePath).toUtf8().constData());
    // libcurl does not call the progress function unless this is switched off, and both the
    // display and the cancel check inside it depend on that call.
    api->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &TransferCallbacks::progress);
    api->easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    if (direction == Direction::Download) {
        api->easy_setopt(curl, CURLOPT_WRITEFUNCTION, &TransferCallbacks::write);
        api->easy_setopt(curl, CURLOPT_WRITEDATA, this);
        api->easy_setopt(curl, CURLOPT_BUFFERSIZE, 8192L);
        if (maxBytesPerSecond > 0)
            api->easy_setopt(curl, CURLOPT_MAX_RECV_SPEED_LARGE, curl_off_t(maxBytesPerSecond));
    } else {
        api->easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        api->easy_setopt(curl, CURLOPT_READFUNCTION, &TransferCallbacks::read);
        api->easy_setopt(curl, CURLOPT_READDATA, this);
        api->easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(total_));
        if (maxBytesPerSecond > 0)
            api->easy_setopt(curl, CURLOPT_MAX_SEND_SPEED_LARGE, curl_off_t(maxBytesPerSecond));
    }
    // The multi interface does its work in short calls, which leaves the event loop free between
    // them. Both handles are stored before the timer starts because tick() does nothing while
    // multi_ is null.
    CURLM* multi = api->multi_init();
    api->multi_add_handle(multi, curl);
    curl_ = curl;
    multi_ = multi;
    workBegin();
    pump_->start();
    return true;
}

// One step of the running transfer: it handles a cancel first, then lets libcurl do what it can
// without waiting, then looks for the completion message.
void TTransferir::tick()
{
    if (!multi_)
        return;
    if (cancel_) {
        // "Parar": the client disconnects and the window closes; the part
        // already written stays.
        stopTransfer();
        IdFTP1.Disconnect();
        close();
        return;
    }
    const net::CurlApi* api = net::curl();
    int running = 0;
    api->multi_perform(static_cast<CURLM*>(multi_), &running);
    int left = 0;
    while (CURLMsg* message = api->multi_info_read(static_cast<CURLM*>(multi_), &left)) {
        if (message->msg == CURLMSG_DONE) {
            // finishTransfer releases the multi handle, and the message with it, so the result is
            // passed by value and the loop must not go on.
            finishTransfer(int(message->data.result));
            return;
        }
    }
}

// Ends the current transfer without reporting an outcome. The easy handle is detached before
// either one is released, the order libcurl requires. Clearing the pointers lets tick(),
// closeEvent and the destructor all call this in turn without a double release.
void TTransferir::stopTransfer()
{
    if (pump_)
        pump_->stop();
    // A handle was made through the loaded library.
    const net::CurlApi* api = net::curl();
    if (multi_) {
        api->multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(curl_));
        api->multi_cleanup(static_cast<CURLM*>(multi_));
        multi_ = nullptr;
    }
    if (curl_) {
        api->easy_cleanup(static_cast<CURL*>(curl_));
        curl_ = nullptr;
    }
    file_.close();
}

// Sorts the outcome after the handles are released and the file is closed. A cancel closes the
// window without transferFinished. An upload goes to uploadFinished, which may try again, while a
// download reports its result here.
void TTransferir::finishTransfer(int code)
{
    const CURLcode rc = CURLcode(code);
    const QString error = curlError(rc, errorBuffer_);
    stopTransfer();
    if (cancel_ || rc == CURLE_ABORTED_BY_CALLBACK) {
        IdFTP1.Disconnect();
        close();
        return;
    }
    if (direction_ == Direction::Upload) {
        if (rc != CURLE_OK)
            addLog(error);
        uploadFinished(rc == CURLE_OK);
        return;
    }
    if (rc == CURLE_OK)
        workEnd();
    else
        ui::ShowMessageBox(error, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clRed);
    emit transferFinished(rc == CURLE_OK);
    IdFTP1.Disconnect();
    close();
}

// Allows one more attempt with the remote name in capitals: "Aula.zip" is sent as "aula.zip" and
// then as "AULA.ZIP", read from the same local file. If the second attempt starts, the method
// returns without a signal and is called again when that one ends. Only a success or the end of
// the second attempt is reported.
void TTransferir::uploadFinished(bool ok)
{
    if (ok) {
        workEnd();
    } else if (uploadAttempt_ == 1) {
        // Servers that keep names in capitals.
        uploadAttempt_ = 2;
        if (startTransfer(Direction::Upload, fileName_.toUpper(), QDir(folder_).filePath(fileName_)))
            return;
    }
    emit transferFinished(ok);
    IdFTP1.Disconnect();
    close();
}

void TTransferir::workBegin()
{
    start_ = QDateTime::currentDateTime();
    speed_ = 0;
}

// Called once the handles are gone, so no progress call can overwrite the reset values.
void TTransferir::workEnd()
{
    addLog(QStringLiteral(" Transferência completa."));
    total_ = 0;
    Progresso->setValue(0);
    speed_ = 0;
}

// Refreshes the display from the bytes moved so far, using the average speed since the start. With
// 1,048,576 of 5,242,880 bytes after 2 seconds, the speed is 512 kb/s, the remaining 4096 kb need
// 8 seconds, and the title shows 20 %.
void TTransferir::work(qint64 bytes)
{
    if (!start_.isValid())
        workBegin();
    const qint64 ms = start_.msecsTo(QDateTime::currentDateTime());
    const double seconds = ms / 1000.0;
    if (seconds > 0) {
        speed_ = bytes / 1024.0 / seconds;
        // "0.00 kb/s": two decimals with the decimal comma, no thousands mark.
        VelocidadeMedia->setText(FormatNumberText(speed_, 2).remove(QLatin1Char('.')) + QStringLiteral(" kb/s"));
    }
    if (cancel_)
        return;
    if (Progresso->maximum() > 0)
        Progresso->setValue(int(std::min<qint64>(bytes, Progresso->maximum())));
    // A speed below 0.5 kb/s rounds to 0. The test that follows then shows "--" instead of
    // dividing by zero.
    const qint64 perSecond = std::llround(speed_);
    if (perSecond > 0 && total_ > 0)
        TempoConclusao->setText(SecondsToDurationText(((total_ - bytes) / 1024) / perSecond));
    else
        TempoConclusao->setText(QStringLiteral("--"));
    TempoDecorrido->setText(QTime(0, 0).addMSecs(int(ms)).toString(QStringLiteral("HH:mm:ss")));
    if (Progresso->maximum() > 0)
        setWindowTitle(QLatin1Char(' ') + QString::number(std::llround(double(bytes) / Progresso->maximum() * 100))
                       + QStringLiteral(" %"));
}

} // namespace shell
