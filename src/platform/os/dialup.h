#pragma once
// The dial-up connection: the component a window holds to dial a phonebook
// entry, list the entries and the active connections, turn a connection's
// state into a status text and hang up. The system's dial-up service stands
// behind an interface: NetworkManager's mobile-broadband and PPPoE
// connections where `nmcli` is installed, and a scripted simulator for the
// tests (dialupsim.h).
//
//   os::DialUp dial;
//   dial.DialMode = os::DialMode::Async;
//   connect(&dial, &os::DialUp::OnAsyncEvent, this, [](int state, int error, const QString& text) { ... });
//   dial.Entry = u"Provedor"_s;
//   dial.Dial();
//
// Every event is raised on the thread the component lives on (the window's):
// a notification the service sends from a thread of its own reaches it by a
// queued signal.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace os {

enum class DialMode { Async, Sync };          // dmAsync, dmSync
enum class DialLanguage { English, Czech };

// The connection states of the service (the numbers of the status table).
namespace dialstate {
inline constexpr int OpenPort = 0;
inline constexpr int Authenticated = 14;
inline constexpr int Connected = 8192;
inline constexpr int Disconnected = 8193;
} // namespace dialstate

// The error codes the layer's services answer with, and their texts.
namespace dialerror {
inline constexpr int PortAlreadyOpen = 602;
inline constexpr int EntryNotFound = 623;
inline constexpr int DeviceError = 651;
inline constexpr int LineBusy = 676;
inline constexpr int NoAnswer = 678;
inline constexpr int NoCarrier = 679;
inline constexpr int NoDialTone = 680;
inline constexpr int AuthenticationFailed = 691;
inline constexpr int NotResponding = 718;
inline constexpr int ServiceMissing = 711;
} // namespace dialerror
// The English text of an error code (empty for an unknown one).
QString dialErrorText(int code);

// A connection's status as the service reports it.
struct DialConnectionStatus {
    int state = 0;
    int error = 0;
    QString deviceType;
    QString deviceName;
};

// An active connection.
struct DialConnection {
    qintptr handle = 0;
    DialConnectionStatus status;
    QString entryName;
};

// What the layer asks of the system's dial-up service. Codes: 0 is success.
class DialUpService {
public:
    virtual ~DialUpService() = default;
    // The phonebook's entries.
    virtual int entries(QStringList& names) = 0;
    // Whether the entry's stored dial parameters can be read.
    virtual int entryDialParams(const QString& entry) = 0;
    // A notification of an asynchronous dial: (message, state, error). It
    // may be called on any thread.
    using Notify = std::function<void(int message, int state, int error)>;
    // Dials `entry`: with `notify` asynchronously (the answer only says
    // whether the dial started), without it waiting for the end. `handle`
    // receives the connection's handle (0 when none was made).
    virtual int dial(const QString& entry, qintptr& handle, Notify notify) = 0;
    virtual int connections(std::vector<DialConnection>& out) = 0;
    virtual int hangUp(qintptr handle) = 0;
    // The service's text for an error code (dialErrorText by default).
    virtual QString errorText(int code);
};

// The service every DialUp made afterwards talks to: NetworkManager when
// `nmcli` is installed, else one without entries whose dial fails.
std::shared_ptr<DialUpService> dialUpService();
void setDialUpService(std::shared_ptr<DialUpService> service);

class DialUp : public QObject {
    Q_OBJECT
public:
    explicit DialUp(QObject* parent = nullptr);
    // Takes the service given (tests) instead of the process-wide one.
    DialUp(std::shared_ptr<DialUpService> service, QObject* parent = nullptr);
    ~DialUp() override;

    os::DialMode DialMode = os::DialMode::Async;
    QStringList Entries;
    QString Entry;
    DialLanguage Language = DialLanguage::English;

    // Dials `Entry` (hanging up the connection this component holds first);
    // 0 when the dial started (asynchronous) or connected (synchronous).
    int Dial();
    // Fills `Entries` and raises OnEntryGet once per entry; 0 or the error.
    int GetEntries();
    // Raises OnActiveConnection once per active connection; 0 or the error.
    int GetConnections();
    // Hangs up the connection of the last dial.
    int HangUp();

    // The status text of a state in a table (empty for a state outside it).
    static QString stateText(int state, DialLanguage language);
    // The text of (state, error) as the events carry it: the service's error
    // text (at most 100 characters) when there is an error.
    QString statusText(int state, int error) const;

signals:
    void OnEntryGet(const QString& entryName);
    void OnDialing();
    void OnConnect();
    void OnNotConnected(int errorCode, const QString& errorMessage);
    void OnAsyncEvent(int state, int error, const QString& messageText);
    void OnError(int errorCode, const QString& errorMessage);
    void OnActiveConnection(qintptr handle, const os::DialConnectionStatus& status, const QString& statusString,
                            const QString& entryName, const QString& deviceType, const QString& deviceName);
    // A notification from the service's thread, on its way to this one.
    void notified(int message, int state, int error, QPrivateSignal);

private:
    void deliver(int message, int state, int error);

    std::shared_ptr<DialUpService> service_;
    qintptr handle_ = 0;
    // Where the service's notifications go: cleared when the component goes,
    // so a late notification finds nobody.
    struct Gate;
    std::shared_ptr<Gate> gate_;
};

} // namespace os

Q_DECLARE_METATYPE(os::DialConnectionStatus)
