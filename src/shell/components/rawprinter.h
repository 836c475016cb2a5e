#pragma once
// Two small components the hub carries: the raw-text printer of receipts and
// tickets, and the volume information of a disk.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QTimer;

namespace print {
struct RawTarget;
}

namespace shell {

// Sends text straight to a printer, without driver formatting. Callers
// fetch the current printer, begin a document, write each line and end the
// document: one job per document, handed over whole when it ends.
//
// States: 0 closed, 1 printer open, 2 document started, 3 page started.
// A failing step leaves the state where it stopped, so a later call goes on
// from there.
class TRAWPrinter : public QObject {
    Q_OBJECT
public:
    explicit TRAWPrinter(QObject* parent = nullptr);
    ~TRAWPrinter() override;

    QString PrinterName;
    QString DocumentTitle;
    int state() const { return state_; }

    // PrinterName := the program's current printer; true when there is one.
    bool GetDefaultPrinter();
    // Opens the printer, starts a document and a page; true when a page is
    // open (state 3).
    bool BeginDoc();
    // Ends the page, the document (the job is handed over) and closes the
    // printer, each step only when the one before succeeded; true when
    // closed.
    bool EndDoc();
    // Drops the document being written and closes; true when closed.
    bool AbortDoc();

    // Takes the bytes only while a page is open; the count taken.
    qint64 WriteBuffer(const char* bytes, qint64 count);
    // The text in Windows-1252; true when every byte was taken.
    bool Write(const QString& text);
    // The text followed by line feed and carriage return (0x0A 0x0D).
    bool WriteLn(const QString& text);

    // The reason of the last failed hand-over.
    QString lastError() const { return lastError_; }

private:
    int state_ = 0;
    std::unique_ptr<print::RawTarget> target_;
    QByteArray job_;
    QString lastError_;
};

// The volume information of a disk: label, serial number, file system and
// drive type, and a watch for a change of disk on a removable drive.
//
// `Drive` names the volume by a path on it (the system volume "/" by
// default). Drive types follow the numbers callers know: 0 unknown (no
// volume), 2 removable, 3 fixed, 4 network, 5 CD-ROM, 6 RAM disk.
class TDiskCaps : public QObject {
    Q_OBJECT
public:
    explicit TDiskCaps(QObject* parent = nullptr);
    ~TDiskCaps() override;

    QString Drive() const { return drive_; }
    void setDrive(const QString& drive);

    QString DiskLabel;
    QString DiskSerial;   // 8 upper-case hexadecimal digits
    int ComponentLen = 0;
    QString FileSystem;
    int DriveType = 0;
    int DriveFlags = 0;

    bool CheckSNChange() const { return checkSNChange_; }
    void setCheckSNChange(bool on);
    int CheckPeriod() const { return checkPeriod_; }
    void setCheckPeriod(int milliseconds);

    std::function<void(QObject*)> OnDriveChanged;
    std::function<void(QObject*)> OnSNChanged;

    // Reads the volume data again (also done at creation).
    void refresh();
    // One watch tick (refresh, and OnSNChanged when the serial changed).
    void watchTick();

private:
    void startWatch();
    void stopWatch();

    QString drive_ = QStringLiteral("/");
    bool checkSNChange_ = false;
    int checkPeriod_ = 2000;
    QString lastSerial_;
    QTimer* watch_ = nullptr;
};

} // namespace shell
