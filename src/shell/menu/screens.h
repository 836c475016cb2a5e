#pragma once
#include "platform/ui/screen.h"
#include "platform/ui/single.h"
#include "shell/components/windowhelpers.h"
#include <QString>
#include <QStringList>
#include <QHash>
#include <functional>

namespace shell {

class HubContext;

// A request to open a screen of another part of the program (or to run one
// of its published operations): "TBalcao.FormaAtende" with its arguments.
struct ScreenRequest {
    HubContext& hub;     // the hub of the program the screen opens in
    QString key;           // "Screen.Operation" or "Screen"
    QStringList args;
    QWidget* parent = nullptr;
    // Where an operation that answers leaves its answer (may be null).
    QString* answer = nullptr;
    QString caption;       // what the user knows it by: the caption of the button that opened it
    // Whether the caller goes on at once (a timer, or an answer given by a
    // count-down): a stand-in then waits for nobody.
    bool modeless = false;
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
    static void open(HubContext& hub, const QString& key, const QStringList& args = {}, QWidget* parent = nullptr,
                     const QString& caption = {})
    {
        open(ScreenRequest{hub, key, args, parent, nullptr, caption});
    }
    // Runs the operation when an area published it and does nothing
    // otherwise (for the services a screen offers to the hub's timers and
    // routines, where a missing screen is no fault). True when it ran.
    static bool openIfPublished(const ScreenRequest& request);
    static bool openIfPublished(HubContext& hub, const QString& key, const QStringList& args = {},
                                QWidget* parent = nullptr)
    {
        return openIfPublished(ScreenRequest{hub, key, args, parent});
    }
    // Opens one screen of a class, or raises the open one: the open one
    // when `reuse` takes it (by default: when it is shown, brought to the
    // front), otherwise the one `make` builds, remembered as the open one
    // and handed back unshown. `created` tells which it was.
    //   auto* s = Screens::openSingle<TFormSql>([&] { return new TFormSql(hub, parent); }, &created);
    template <class T, class Make>
    static T* openSingle(Make&& make, bool* created = nullptr)
    {
        return openSingle<T>(std::forward<Make>(make), [](T& open) { return ActivateFormIfOpen(&open, Qt::WindowNoState); },
                             created);
    }
    template <class T, class Make, class Reuse>
    static T* openSingle(Make&& make, Reuse&& reuse, bool* created = nullptr)
    {
        T* open = ui::openOne<T>();
        const bool fresh = !open || !reuse(*open);
        if (fresh) {
            open = make();
            ui::setOpenOne<T>(open);
        }
        if (created)
            *created = fresh;
        return open;
    }
    // The open screen of a class, null when none is.
    template <class T>
    static T* openOf()
    {
        return ui::openOne<T>();
    }
    // The screens opened as stand-ins, in order (for tests).
    static QStringList& standInsShown();
    // Whether stand-ins are shown modally (off in tests: the stand-in is
    // then built but not shown, and kept as the last one).
    static bool& modalStandIns();
    // The last stand-in built while they are not shown (for tests).
    static QWidget* lastStandIn();
    // Told of every stand-in before it is built (the tests fail the test
    // that meets one it did not expect).
    static std::function<void(const ScreenRequest&)>& standInWatch();
    // Every registered operation, and the registry set back to such a list
    // (for tests: each suite of a test program starts from the same one).
    static QHash<QString, Opener> registered();
    static void restoreRegistered(const QHash<QString, Opener>& list);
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

// How the user knows a screen opened by name without a caption (never the
// class name of the screen).
QString knownScreenName(const QString& key);

// The stand-in of a screen that is not available yet: it names the screen as
// the user knows it (the caption of the button that opened it, without its
// accelerator mark) and says so.
class TTelaIndisponivel : public ui::Screen {
    Q_OBJECT
public:
    explicit TTelaIndisponivel(const ScreenRequest& request, QWidget* parent = nullptr);
};

} // namespace shell
