#pragma once
#include "qtvalues.h"
#include "data/genericodb.h"
#include "shell/hub/context.h"
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class QImage;
class QPixmap;
class QWidget;

namespace shell {
class TFormDazivid;
}

namespace testing_support {

// A program folder of its own for a test: <temp>/<base>, where the base name
// (and so the databases <base> and <base>tmp) is unique to it. The databases
// are dropped and the folder removed at the end.
class TestProgramFolder {
public:
    explicit TestProgramFolder(const QString& prefix = QStringLiteral("t"));
    ~TestProgramFolder();
    TestProgramFolder(const TestProgramFolder&) = delete;
    TestProgramFolder& operator=(const TestProgramFolder&) = delete;

    const QString& path() const { return path_; }
    const QString& base() const { return base_; }
    QString file(const QString& name) const { return path_ + QLatin1Char('/') + name; }
    void writeFile(const QString& name, const QByteArray& content) const;
    // Writes the network-location line.
    void writeLocation(const QString& line) const;

private:
    QTemporaryDir parent_;
    QString base_;
    QString path_;
};

// The audit lines of the program folders alive cleared (their month tables
// kept): the test main calls it as each test starts, so that the lines a test
// reads are its own and its fixture's, whichever tests ran before it in the
// process.
void clearAuditLogs();

// A hub created on a single machine in its own program folder, connected to
// the test server, with the central data module and its table registry.
// Tests take its context, as the program's code does: the parts they call
// come with their own headers (shell/hub/sqlhelpers.h ...). The hub's own
// class is for the tests of the hub and of the frame that makes it
// (realHub(), with realhub.h).
class TestHub {
public:
    explicit TestHub(const QString& prefix = QStringLiteral("t"), bool withDataModule = true);
    ~TestHub();
    shell::HubContext* operator->() const { return context_; }
    shell::HubContext& operator*() const { return *context_; }
    shell::HubContext* get() const { return context_; }
    shell::HubContext& context() const { return *context_; }
    shell::TFormDazivid& realHub() const { return *hub_; }
    const TestProgramFolder& folder() const { return folder_; }
    data::TGenericoDb* dataModule() const { return data_.get(); }

private:
    TestProgramFolder folder_;
    std::unique_ptr<shell::TFormDazivid> hub_;
    shell::HubContext* context_ = nullptr;
    std::unique_ptr<data::TGenericoDb> data_;
};

// The bytes of a file (empty when it cannot be read).
QByteArray readFileBytes(const QString& path);

// Runs an event the way the screens' guarded handlers do: true when it ran
// to its end, false after a quiet abort.
bool runs(const std::function<void()>& action);
// The texts of the message boxes shown since the script was last cleared,
// and the last of them (empty when none).
QStringList messages();
QString lastMessage();

// The rows of a query on the test server, the fields of each joined by "|"
// (the query names its one column `x`).
QStringList serverRows(const QString& sql);

// The rows of a query on a connection, the fields of each joined by "|"; the
// error text alone when the query fails.
QStringList queryRows(db::Connection& connection, const QString& sql);

// Connects `session` to the server and database of `like`, as its user: a
// session of its own, as another workstation has; whether it connected.
bool connectLike(db::Connection& session, const db::Connection& like);

// The test server's root session shared by the checks (no database chosen).
db::Connection& rootConnection();
// Runs an SQL statement on the test server as root; false on failure.
bool serverExec(const QString& sql);
// The first value of a query on the test server (empty on failure).
QString serverValue(const QString& sql);

// Where a test writes a file of its own (a picture to read back, a PDF): a
// temporary folder of the test run, removed at its end, or the folder named
// by ZIVARA_SHOTS when it is set (to keep them).
QString screenshotPath(const QString& fileName);
// A picture of a screen for a person to look at: saved under `fileName` in
// the folder named by ZIVARA_SHOTS when a run asks to keep them, and not
// saved at all otherwise (nobody would see it). False when it could not be
// saved.
bool keepPicture(const QPixmap& picture, const QString& fileName);
bool keepPicture(const QImage& picture, const QString& fileName);
// A widget's picture, drawn only when it is kept: a run that keeps none draws
// no window for nobody.
bool keepPicture(QWidget* widget, const QString& fileName);

// The page count pdfinfo reads from a PDF file (-1 when it reads none).
int pdfPageCount(const QString& path);

// Runs `action` after the current modal window has shown (for driving a
// dialog that `exec`s): the action runs once the event loop is idle.
void whenShown(std::function<void()> action, int delayMs = 0);

// While it lives, the first window of class W that shows is handed to
// `action`, from the event loop that shows it (a dialog's own `exec`): the
// window's Show event, not a clock, says when.
template <class W>
class OnShown : public QObject {
public:
    explicit OnShown(std::function<void(W*)> action) : action_(std::move(action)) { qApp->installEventFilter(this); }
    ~OnShown() override { qApp->removeEventFilter(this); }
    int times = 0;  // how many windows it was handed

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && times == 0)
            if (W* w = qobject_cast<W*>(watched)) {
                ++times;
                QMetaObject::invokeMethod(w, [this, w] { action_(w); }, Qt::QueuedConnection);
            }
        return false;
    }

private:
    std::function<void(W*)> action_;
};

} // namespace testing_support
