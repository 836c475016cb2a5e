#pragma once
#include "platform/ui/screen.h"
#include <QString>
#include <QStringList>
#include <functional>

namespace shell {

class TFormDazivid;

// A request to open a screen of another part of the program (or to run one
// of its published operations): "TBalcao.FormaAtende" with its arguments.
struct ScreenRequest {
    TFormDazivid& hub;     // the hub of the program the screen opens in
    QString key;           // "Screen.Operation" or "Screen"
    QStringList args;
    QWidget* parent = nullptr;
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
    static void open(TFormDazivid& hub, const QString& key, const QStringList& args = {}, QWidget* parent = nullptr)
    {
        open(ScreenRequest{hub, key, args, parent});
    }
    // The screens opened as stand-ins, in order (for tests).
    static QStringList& standInsShown();
    // Whether stand-ins are shown modally (off in tests).
    static bool& modalStandIns();
};

// The stand-in of a screen that is not available yet: it names the screen
// and says so.
class TTelaIndisponivel : public ui::Screen {
    Q_OBJECT
public:
    explicit TTelaIndisponivel(const QString& screen, QWidget* parent = nullptr);
};

} // namespace shell
