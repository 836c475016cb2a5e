#pragma once
#include "platform/ui/screen.h"
#include <QString>
#include <QStringList>
#include <functional>

namespace shell {

// A request to open a screen of another part of the program (or to run one
// of its published operations): "TBalcao.FormaAtende" with its arguments.
struct ScreenRequest {
    QString key;           // "Screen.Operation" or "Screen"
    QStringList args;
    QWidget* parent = nullptr;
    // Where an operation that answers leaves its answer (may be null).
    QString* answer = nullptr;
};

// The published operations of the program's screens, by name. Each area
// registers its screens when the program starts; a request for a screen that
// is not part of the program yet shows a stand-in that says so.
class Screens {
public:
    using Opener = std::function<void(const ScreenRequest&)>;
    static void registerOpener(const QString& key, Opener opener);
    static void unregisterOpener(const QString& key);
    static bool has(const QString& key);
    // The registered operation (empty when none is).
    static Opener opener(const QString& key);
    // Runs the registered operation, or shows the stand-in.
    static void open(const ScreenRequest& request);
    static void open(const QString& key, const QStringList& args = {}, QWidget* parent = nullptr)
    {
        open(ScreenRequest{key, args, parent});
    }
    // Runs the operation when an area published it and does nothing
    // otherwise (for the services a screen offers to the hub's timers and
    // routines, where a missing screen is no fault). True when it ran.
    static bool openIfPublished(const ScreenRequest& request);
    static bool openIfPublished(const QString& key, const QStringList& args = {}, QWidget* parent = nullptr)
    {
        return openIfPublished(ScreenRequest{key, args, parent});
    }
    // The screens opened as stand-ins, in order (for tests).
    static QStringList& standInsShown();
    // Whether stand-ins are shown modally (off in tests).
    static bool& modalStandIns();
};

// An operation registered for the life of the object; the one it replaced
// (or none) comes back after it (tests, temporary take-overs).
class ScopedOpener {
public:
    ScopedOpener(const QString& key, Screens::Opener opener);
    ~ScopedOpener();
    ScopedOpener(const ScopedOpener&) = delete;
    ScopedOpener& operator=(const ScopedOpener&) = delete;

private:
    QString key_;
    Screens::Opener previous_;
};

// The stand-in of a screen that is not available yet: it names the screen
// and says so.
class TTelaIndisponivel : public ui::Screen {
    Q_OBJECT
public:
    explicit TTelaIndisponivel(const QString& screen, QWidget* parent = nullptr);
};

} // namespace shell
