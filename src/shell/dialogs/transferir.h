#pragma once
// File transfer with the vendor's download server (FTP through libcurl):
// the small client the hub and the transfer window use, and the transfer
// window itself, which downloads or uploads one file while showing its
// progress, the elapsed and remaining time, the average speed and a log.
#include "platform/ui/screen.h"
#include <QDateTime>
#include <QFile>
#include <QPointer>
#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QFrame;
class QTimer;

namespace shell {

class HubContext;

// Where a server is reached: a host name ("ftp.example.com", taken as FTP)
// or a URL base ("ftp://host", "http://host:8080", "file:///folder").
struct FtpServer {
    QString host;
    QString user;
    QString password;
};
// The vendor's download server of the lesson films (fixed in the program;
// tests point it elsewhere).
FtpServer& courseServer();

// A small FTP client: one server, a login state, the size of a remote file.
class FtpClient {
public:
    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    QString Host;
    QString Username;
    QString Password;
    // Seconds to wait for the server; 0 waits without limit.
    long ConnectTimeout = 15;

    // Connects and logs in (a file: base only needs its folder).
    bool Connect();
    bool Connected() const { return connected_; }
    void Disconnect();
    // The size of a remote file in bytes; -1 with `lastError` on failure.
    qint64 Size(const QString& remotePath);
    // The URL of a remote path ("\webroot\curso\x.avi" style or "/a/b").
    QString url(const QString& remotePath) const;
    QString lastError;
    // The status lines of the connection (the debug log).
    std::function<void(const QString&)> onStatus;

private:
    bool connected_ = false;
};

// Prepares a libcurl handle for the client's server (credentials, time-out,
// status lines). Used by the transfer window.
void prepareCurlHandle(void* curl, const FtpClient& client, char* errorBuffer);

class TTransferir : public ui::Screen {
    Q_OBJECT
public:
    explicit TTransferir(HubContext& hub, QWidget* parent = nullptr);
    ~TTransferir() override;

    // Shows the window and connects the client to a server.
    void ConexaoProvedor(const QString& host, const QString& user, const QString& password);
    // Downloads one file into localFolder + localName (the subfolder word is
    // not used). Returns at once; the window closes when the transfer ends.
    void InternetReceber(const QString& localFolder, const QString& remotePath, const QString& localName,
                         const QString& subfolderWord);
    // Uploads localFolder + fileName under the file name in lower case (and
    // once more in upper case when that fails).
    void InternetEnviar(const QString& localFolder, const QString& fileName);

    bool transferring() const { return curl_ != nullptr; }
    // The progress of a running transfer (bytes so far).
    void work(qint64 bytes);

    QFrame* PgDownload = nullptr;
    QLabel* Imagem = nullptr;
    QProgressBar* Progresso = nullptr;
    QListWidget* DebugListBox = nullptr;
    QPushButton* CancelBtn = nullptr;
    QLabel* TempoConclusao = nullptr;
    QLabel* TempoDecorrido = nullptr;
    QLabel* VelocidadeMedia = nullptr;
    QLabel* ImRelogio = nullptr;
    QLabel* ImRelogio1 = nullptr;
    FtpClient IdFTP1;

    // Test support: a transfer speed limit in bytes per second (0: none).
    qint64 maxBytesPerSecond = 0;

signals:
    void transferFinished(bool ok);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    HubContext& hub_;
    enum class Direction { Download, Upload };
    void addLog(const QString& line);
    bool startTransfer(Direction direction, const QString& remotePath, const QString& localPath);
    void tick();
    void finishTransfer(int code);
    void stopTransfer();
    void workBegin();
    void workEnd();
    void uploadFinished(bool ok);

    bool cancel_ = false;
    QDateTime start_;
    qint64 total_ = 0;
    double speed_ = 0;
    QString fileName_;
    QString folder_;
    Direction direction_ = Direction::Download;
    void* curl_ = nullptr;
    void* multi_ = nullptr;
    QTimer* pump_ = nullptr;
    QFile file_;
    QString localPath_;
    char errorBuffer_[256] = {};
    int uploadAttempt_ = 0;
    bool closing_ = false;

    friend struct TransferCallbacks;
};

// The open transfer window (null when none is open).
extern TTransferir* Transferir;

} // namespace shell
