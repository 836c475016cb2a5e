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
    static bool has(const QString& key);
    // Runs the registered operation, or shows the stand-in.
    static void open(const ScreenRequest& request);
    static void open(const QString& key, const QStringList& args = {}, QWidget* parent = nullptr,
                     const QString& caption = {})
    {
        open(ScreenRequest{key, args, parent, caption});
    }
    // The screens opened as stand-ins, in order (for tests).
    static QStringList& standInsShown();
    // Whether stand-ins are shown modally (off in tests: the stand-in is
    // then built but not shown, and kept as the last one).
    static bool& modalStandIns();
    // The last stand-in built while they are not shown (for tests).
    static QWidget* lastStandIn();
};

// The stand-in of a screen that is not available yet: it names the screen as
// the user knows it (the caption of the button that opened it, without its
// accelerator mark) and says so.
class TTelaIndisponivel : public ui::Screen {
    Q_OBJECT
public:
    explicit TTelaIndisponivel(const ScreenRequest& request, QWidget* parent = nullptr);
};

} // namespace shell
