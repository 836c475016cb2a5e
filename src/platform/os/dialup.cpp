/*
 * Turns dial requests into runs of nmcli and their outcome into signals. DialUp talks to a
 * DialUpService, the process-wide one unless another is passed in; the nmcli one keeps a table
 * from entry names to handles and reads the phonebook afresh at each request. An asynchronous dial
 * sends its notifications through a Gate to the queued signal notified, and deliver then raises
 * OnAsyncEvent on the component's thread. A synchronous dial, a listing or a hang-up through nmcli
 * blocks the caller until the command ends or its time runs out.
 */
#include "platform/os/dialup.h"
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <array>
#include <map>
#include <mutex>

namespace os {

namespace {

struct StateText {
    int state;
    const char* english;
    // Holds UTF-8, while the English text is plain ASCII; stateText decodes each accordingly.
    const char* czech;
};

// The status table: the service's connection states and their texts.
constexpr std::array<StateText, 28> stateTexts{{
    {0, "Opening port", "Otevírám port"},
    {1, "Port opened", "Port otevřen"},
    {2, "Connecting device", "Připojuji zařízení"},
    {3, "Device connected", "Zařízení připojeno"},
    {4, "All devices connected", "Všechna zařízení připojena"},
    {5, "Start authenticating", "Začínám ověřování"},
    {6, "Authentication: notify", "Ověřování: oznámení"},
    {7, "Authentication: retry", "Ověřování: opakování"},
    {8, "Authentication: callback", "Ověřování: zpětné volání"},
    {9, "Authentication: change password", "Ověřování: změna hesla"},
    {10, "Authentication: projecting", "Ověřování: projekce"},
    {11, "Authentication: link speed", "Ověřování: rychlost linky"},
    {12, "Authentication: acknowledge", "Ověřování: potvrzení"},
    {13, "Authentication: reauthenticate", "Ověřování: nové ověření"},
    {14, "Authenticated", "Ověřeno"},
    {15, "Preparing for callback", "Příprava na zpětné volání"},
    {16, "Waiting for modem reset", "Čekám na reset modemu"},
    {17, "Waiting for callback", "Čekám na zpětné volání"},
    {18, "Projected", "Projekce dokončena"},
    {19, "Start authentication", "Zahájení ověřování"},
    {20, "Callback complete", "Zpětné volání dokončeno"},
    {21, "Logging on network", "Přihlašuji se do sítě"},
    {4096, "Interactive", "Interaktivní"},
    {4097, "Retry Authentication", "Opakovat ověřování"},
    {4098, "Callback set by caller", "Zpětné volání nastaveno volajícím"},
    {4099, "Password expired", "Heslo vypršelo"},
    {8192, "Connected", "Připojeno"},
    {8193, "Disconnected", "Odpojeno"},
}};

// The entry types of NetworkManager that are dial-up connections.
bool isDialUpType(const QString& type) { return type == QLatin1String("gsm") || type == QLatin1String("pppoe"); }

// One line of `nmcli -t`: fields split at ':' (a "\:" is a colon of the
// value, "\\" a backslash).
QStringList terseFields(const QString& line)
{
    // Starts with one empty field so that last() is valid from the first character. The line
    // "Casa\:1:gsm" gives "Casa:1" and "gsm"; an empty line gives one empty field.
    QStringList fields{QString()};
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // A backslash that ends the line has nothing to escape and is kept as an ordinary
        // character.
        if (c == u'\\' && i + 1 < line.size()) {
            fields.last() += line.at(++i);
        } else if (c == u':') {
            fields << QString();
        } else {
            fields.last() += c;
        }
    }
    return fields;
}

// No dial-up service on this machine: an empty phonebook.
class NoDialUpService : public DialUpService {
public:
    int entries(QStringList& names) override
    {
        names.clear();
        return 0;
    }
    // With this answer DialUp::Dial stops at OnError and does not go on to dial.
    int entryDialParams(const QString&) override { return dialerror::EntryNotFound; }
    int dial(const QString&, qintptr& handle, Notify) override
    {
        handle = 0;
        return dialerror::ServiceMissing;
    }
    int connections(std::vector<DialConnection>& out) override
    {
        out.clear();
        return 0;
    }
    int hangUp(qintptr) override { return 0; }
};

// NetworkManager's connections of type gsm (mobile broadband) and pppoe as
// the phonebook, brought up and down by `nmcli`.
class NetworkManagerDialUp : public DialUpService {
public:
    explicit NetworkManagerDialUp(QString program) : program_(std::move(program)) {}

    int entries(QStringList& names) override
    {
        names.clear();
        QString out;
        if (!run({QStringLiteral("-t"), QStringLiteral("-f"), QStringLiteral("NAME,TYPE"), QStringLiteral("connection"),
                  QStringLiteral("show")},
                 &out))
            return dialerror::ServiceMissing;
        for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList f = terseFields(line);
            // The size is checked first because a line without a separator has no second field to
            // read.
            if (f.size() >= 2 && isDialUpType(f.at(1)))
                names << f.at(0);
        }
        return 0;
    }

    int entryDialParams(const QString& entry) override
    {
        // The entry is looked up in a fresh listing, so one that was removed meanwhile is noticed
        // before dialling. A listing that fails passes on its own code rather than EntryNotFound.
        QStringList names;
        if (const int rc = entries(names))
            return rc;
        return names.contains(entry) ? 0 : dialerror::EntryNotFound;
    }

    int dial(const QString& entry, qintptr& handle, Notify notify) override
    {
        // The handle is given out before nmcli runs: the caller can hang up a dial still in
        // progress, and a failed dial leaves a nonzero handle as well.
        handle = handleOf(entry);
        const QStringList args{QStringLiteral("-w"), QStringLiteral("90"), QStringLiteral("connection"), QStringLiteral("up"),
                               QStringLiteral("id"), entry};
        if (!notify) {
            QString error;
            // nmcli itself gives up after 90 seconds (-w 90). The 95000 ms allowed here are
            // longer, so that it can end by itself and say why before it is killed.
            return run(args, nullptr, &error, 95000) ? 0 : failure(error);
        }
        // The process must outlive this call, so it has no parent and deletes itself: in the
        // finished handler, or in the errorOccurred handler when it never started.
        auto* process = new QProcess;
        QObject::connect(process, &QProcess::started, process, [notify] { notify(0, dialstate::OpenPort, 0); });
        // A dial gives at most two notifications: one when nmcli starts and one with its outcome.
        // A failure carries state OpenPort with a nonzero error, and statusText then shows the
        // error and not the state.
        QObject::connect(process, &QProcess::finished, process, [this, process, notify](int code, QProcess::ExitStatus status) {
            if (status == QProcess::NormalExit && code == 0)
                notify(0, dialstate::Connected, 0);
            else
                notify(0, dialstate::OpenPort, failure(QString::fromLocal8Bit(process->readAllStandardError())));
            process->deleteLater();
        });
        QObject::connect(process, &QProcess::errorOccurred, process, [this, process, notify](QProcess::ProcessError e) {
            // Qt emits no finished signal for a process that failed to start, so the outcome is
            // reported here. Other errors are left alone: a crash is followed by finished, and
            // handling it here too would report it twice.
            if (e == QProcess::FailedToStart) {
                notify(0, dialstate::OpenPort, failure(process->errorString()));
                process->deleteLater();
            }
        });
        process->start(program_, args);
        // Says only that the start was requested; a program that cannot be started is reported
        // through notify.
        return 0;
    }

    int connections(std::vector<DialConnection>& out) override
    {
        out.clear();
        QString text;
        if (!run({QStringLiteral("-t"), QStringLiteral("-f"), QStringLiteral("NAME,TYPE,DEVICE,STATE"), QStringLiteral("connection"),
                  QStringLiteral("show"), QStringLiteral("--active")},
                 &text))
            return dialerror::ServiceMissing;
        for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList f = terseFields(line);
            if (f.size() < 4 || !isDialUpType(f.at(1)))
                continue;
            DialConnection c;
            // The same table serves dial, so a connection listed here has the handle that dialling
            // its entry gave, and one brought up outside this program can be hung up as well.
            c.handle = handleOf(f.at(0));
            c.entryName = f.at(0);
            c.status.deviceType = f.at(1) == QLatin1String("gsm") ? QStringLiteral("modem") : QStringLiteral("pppoe");
            c.status.deviceName = f.at(2);
            const QString state = f.at(3);
            // State 2 is "Connecting device" in the status table. Whatever is neither activated
            // nor activating, such as a connection going down, counts as disconnected.
            c.status.state = state == QLatin1String("activated")    ? dialstate::Connected
                             : state == QLatin1String("activating") ? 2
                                                                    : dialstate::Disconnected;
            out.push_back(c);
        }
        return 0;
    }

    int hangUp(qintptr handle) override
    {
        // A search by value; a handle that was never given out yields an empty name. Hanging up
        // nothing then counts as success, which lets DialUp::Dial hang up before its first dial.
        const QString entry = handles_.key(handle);
        if (handle == 0 || entry.isEmpty())
            return 0;
        QString error;
        return run({QStringLiteral("connection"), QStringLiteral("down"), QStringLiteral("id"), entry}, nullptr, &error)
                   ? 0
                   : failure(error);
    }

    QString errorText(int code) override
    {
        // Only DeviceError has words of its own from nmcli, and they are those of the latest
        // failure, whichever entry it concerned. When nmcli said nothing, the general text is
        // used.
        if (code == dialerror::DeviceError && !lastFailure_.isEmpty())
            return lastFailure_;
        return DialUpService::errorText(code);
    }

private:
    // Runs nmcli and blocks until it ends. The result is true only for a normal exit with code 0;
    // on a timeout or a failed start `out` is left untouched.
    bool run(const QStringList& args, QString* out, QString* error = nullptr, int timeoutMs = 10000)
    {
        QProcess p;
        p.start(program_, args);
        // False also when the process never started. After a kill, the second wait gives it up to
        // a second to end before p is destroyed.
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished(1000);
            if (error)
                *error = p.errorString();
            return false;
        }
        if (out)
            *out = QString::fromLocal8Bit(p.readAllStandardOutput());
        if (error)
            *error = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    // A failure of nmcli: its own words stand for the device's error.
    int failure(const QString& message)
    {
        // Kept for errorText, since the caller receives nothing but the number.
        lastFailure_ = message.trimmed();
        return dialerror::DeviceError;
    }
    qintptr handleOf(const QString& entry)
    {
        auto it = handles_.constFind(entry);
        if (it != handles_.constEnd())
            return it.value();
        // Handles count from 1, as 0 means no connection. Entries are never removed from the
        // table, so size + 1 is always unused: the first entry gets 1, the second 2.
        const qintptr h = handles_.size() + 1;
        handles_.insert(entry, h);
        return h;
    }

    QString program_;
    QHash<QString, qintptr> handles_;
    QString lastFailure_;
};

std::shared_ptr<DialUpService>& processService()
{
    // Returned by reference, so that dialUpService and setDialUpService work on the same pointer.
    static std::shared_ptr<DialUpService> service;
    return service;
}

} // namespace

QString dialErrorText(int code)
{
    static const std::map<int, const char*> texts{
        {dialerror::PortAlreadyOpen, "The port is already open."},
        {dialerror::EntryNotFound, "Cannot find the phone book entry."},
        {dialerror::DeviceError, "The modem (or other connecting device) has reported an error."},
        {dialerror::LineBusy, "Line is busy."},
        {dialerror::NoAnswer, "There is no answer."},
        {dialerror::NoCarrier, "There is no carrier."},
        {dialerror::NoDialTone, "There is no dial tone."},
        {dialerror::AuthenticationFailed, "Access denied because username and/or password is invalid on the domain "
                                          "(Authentication error)."},
        {dialerror::ServiceMissing, "Cannot load the Remote Access Service Connection Manager."},
        {dialerror::NotResponding, "PPP timeout: the remote computer is not responding."},
    };
    const auto it = texts.find(code);
    return it == texts.end() ? QString() : QString::fromLatin1(it->second);
}

QString DialUpService::errorText(int code) { return dialErrorText(code); }

std::shared_ptr<DialUpService> dialUpService()
{
    std::shared_ptr<DialUpService>& s = processService();
    // The search for nmcli happens only while no service is set, so its result holds for the rest
    // of the run. Setting a null service makes the next call search again.
    if (!s) {
        const QString nmcli = QStandardPaths::findExecutable(QStringLiteral("nmcli"));
        if (nmcli.isEmpty())
            s = std::make_shared<NoDialUpService>();
        else
            s = std::make_shared<NetworkManagerDialUp>(nmcli);
    }
    return s;
}

// A DialUp that already exists keeps the service it was made with.
void setDialUpService(std::shared_ptr<DialUpService> service) { processService() = std::move(service); }

// The component's end of the notifications: the service's thread reaches the
// component through it while the component lives.
struct DialUp::Gate {
    // Held while a notification is emitted and while the destructor clears the target, so the
    // component cannot go in the middle of an emit.
    QMutex mutex;
    // Null once the component is being destroyed.
    DialUp* target = nullptr;
};

DialUp::DialUp(QObject* parent) : DialUp(dialUpService(), parent) {}

DialUp::DialUp(std::shared_ptr<DialUpService> service, QObject* parent)
    : QObject(parent), service_(std::move(service)), gate_(std::make_shared<Gate>())
{
    // Registers the status type once, so that OnActiveConnection can also carry it over queued
    // connections.
    static const int registered = qRegisterMetaType<os::DialConnectionStatus>();
    Q_UNUSED(registered);
    gate_->target = this;
    // Queued even when the notification comes from the same thread: it is emitted with the gate's
    // mutex held, and a handler run directly that deleted the component would wait for that mutex
    // in the destructor.
    connect(this, &DialUp::notified, this, &DialUp::deliver, Qt::QueuedConnection);
}

DialUp::~DialUp()
{
    // Waits for a notification being emitted on another thread; later ones find no target.
    const QMutexLocker lock(&gate_->mutex);
    gate_->target = nullptr;
}

QString DialUp::stateText(int state, DialLanguage language)
{
    // The state numbers have gaps (21 is followed by 4096), so the table is searched and not
    // indexed.
    for (const StateText& t : stateTexts)
        if (t.state == state)
            return language == DialLanguage::Czech ? QString::fromUtf8(t.czech) : QString::fromLatin1(t.english);
    return {};
}

QString DialUp::statusText(int state, int error) const
{
    // An error takes precedence over the state, and its text comes from the service; Language
    // affects only the state texts.
    if (error != 0)
        return service_->errorText(error).left(100);
    return stateText(state, Language);
}

int DialUp::Dial()
{
    // Uses the handle of the previous dial, so it must come before handle_ is cleared below. Its
    // result is not looked at: a failed hang-up does not stop the new dial.
    HangUp();
    if (const int rc = service_->entryDialParams(Entry)) {
        emit OnError(rc, QStringLiteral("GetEntryDialParams failed"));
        return rc;
    }
    handle_ = 0;
    if (DialMode == os::DialMode::Sync) {
        emit OnDialing();
        const int rc = service_->dial(Entry, handle_, {});
        if (rc != 0) {
            // A failed dial may still have been given a handle, so what is left of it is taken
            // down before OnNotConnected is raised.
            if (handle_ != 0)
                service_->hangUp(handle_);
            emit OnNotConnected(rc, service_->errorText(rc).left(100));
        } else {
            emit OnConnect();
        }
        return rc;
    }
    emit OnDialing();
    // The callback holds the gate weakly and never the component itself, because the service may
    // call it after the component has gone.
    std::weak_ptr<Gate> gate = gate_;
    const int rc = service_->dial(Entry, handle_, [gate](int message, int state, int error) {
        const std::shared_ptr<Gate> g = gate.lock();
        if (!g)
            return;
        const QMutexLocker lock(&g->mutex);
        if (g->target)
            emit g->target->notified(message, state, error, QPrivateSignal());
    });
    // Only a dial that could not be started ends up here; a failure after the start arrives as
    // OnAsyncEvent with a nonzero error.
    if (rc != 0)
        emit OnError(rc, service_->errorText(rc).left(100));
    return rc;
}

void DialUp::deliver(int /*message*/, int state, int error)
{
    // The text is made on delivery, so it follows the Language set at that moment and not the one
    // at the time of the dial.
    emit OnAsyncEvent(state, error, statusText(state, error));
}

int DialUp::GetEntries()
{
    // Cleared before the service is asked: after an error the list is empty rather than out of
    // date.
    Entries.clear();
    QStringList names;
    if (const int rc = service_->entries(names))
        return rc;
    // The loop runs over a local list, so a handler of OnEntryGet may change Entries without
    // disturbing it. Entries grows by one before each signal and already holds the name announced.
    for (const QString& name : std::as_const(names)) {
        Entries << name;
        emit OnEntryGet(name);
    }
    return 0;
}

int DialUp::GetConnections()
{
    std::vector<DialConnection> active;
    // On an error no OnActiveConnection is raised; the code returned is the only sign of it.
    if (const int rc = service_->connections(active))
        return rc;
    for (const DialConnection& c : active)
        emit OnActiveConnection(c.handle, c.status, statusText(c.status.state, c.status.error), c.entryName,
                                c.status.deviceType, c.status.deviceName);
    return 0;
}

// The handle is kept afterwards, so a second call asks the service to take down the same
// connection again.
int DialUp::HangUp() { return service_->hangUp(handle_); }

} // namespace os
