#pragma once
// The program's start, shared by main() and the tests that start the program
// as a shop does: every area's screens registered, then the long-lived
// windows over one program folder in their order (the hub, the main menu,
// the messenger's list, the central data module).
#include <QString>
#include <memory>

class QWidget;

namespace data {
class TGenericoDb;
}
namespace shell {
class HubContext;
class TFormDazivid;
class TMarketing;
class TMenuPrincipal;
} // namespace shell

namespace app {

// Every area's screens, by name, and the counter's features (again at each
// call, in place of those registered before).
void registerAreas();

class Program {
public:
    // The hub and the main menu over `folder` (not yet created: see start()).
    explicit Program(const QString& folder);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The hub's creation steps (folders, network location, server,
    // connections), then the tables. False when the program is to end, with
    // its exit code in exitCode(). The splash, when given, shows the steps.
    bool start(shell::TMarketing* splash = nullptr);
    // The main menu over the screen: its first showing checks the database
    // version, its first activation runs the login.
    void showMenu();

    shell::TFormDazivid& hub() const { return *hub_; }
    // The hub as every screen takes it.
    shell::HubContext& context() const;
    shell::TMenuPrincipal& menu() const { return *menu_; }
    // The main menu as the window it is.
    QWidget* menuWindow() const;
    data::TGenericoDb& dataModule() const { return *data_; }
    int exitCode() const { return exitCode_; }

private:
    std::unique_ptr<shell::TFormDazivid> hub_;
    std::unique_ptr<shell::TMenuPrincipal> menu_;
    std::unique_ptr<QWidget> messenger_;
    std::unique_ptr<data::TGenericoDb> data_;
    int exitCode_ = 0;
};

} // namespace app
