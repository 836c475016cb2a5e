// The time from the program's start to its login, and from the login to the
// main menu, with the database server already running.
//   build/bench/bench_inicio
#include "common/start.h"
#include "fixtures.h"
#include "testserver.h"
#include "admin/senhaen.h"
#include "admin/admin_api.h"
#include "data/genericodb.h"
#include "realhub.h"
#include "shell/menu/menuprincipal.h"
#include "shell/menu/screens.h"
#include "shell/hub/clock.h"
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

using namespace testing_support;

namespace {

// Hub, data module and version check: what runs before the login shows.
qint64 startToLogin(const QString& folder, std::unique_ptr<shell::TFormDazivid>& hub,
                    std::unique_ptr<data::TGenericoDb>& dm)
{
    // The clock covers construction as well as table and version work; the caller releases the
    // previous objects before calling, so their teardown is not counted.
    QElapsedTimer t;
    t.start();
    hub = std::make_unique<shell::TFormDazivid>(folder);
    // Set between construction and FormCreate(), so that it already holds when FormCreate() runs.
    hub->schema().statusPanelOnCreate = false;
    hub->FormCreate();
    dm = std::make_unique<data::TGenericoDb>(*hub);
    dm->CadastrosCreate();
    dm->AtualizaVersao(QStringLiteral("ZivaraFi"), QStringLiteral("4.50.000-110"), QStringLiteral("configgrl"),
                       QStringLiteral("VersaoZivaraFi"), QStringLiteral("configgr"), QStringLiteral("VersaoZivaraFi"));
    return t.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    bench::Start start(argc, argv);
    if (!startBenchServer())
        return 2;
    admin::registerScreens();
    shell::Screens::modalStandIns() = false;
    TestProgramFolder folder(QStringLiteral("ini"));
    folder.writeLocation(QStringLiteral("LOCAL IP"));

    std::unique_ptr<shell::TFormDazivid> hub;
    std::unique_ptr<data::TGenericoDb> dm;
    // Fills hub and dm through its reference parameters. The later starts use the same folder.
    std::printf("first start (every table built): %lld ms\n", static_cast<long long>(startToLogin(folder.path(), hub, dm)));
    for (int i = 0; i < 3; ++i) {
        // The data module was built on a reference to the hub, so it goes first.
        dm.reset();
        hub.reset();
        std::printf("start to login, nothing to change: %lld ms\n", static_cast<long long>(startToLogin(folder.path(), hub, dm)));
    }

    // The login itself: nickname, password, menu set-up.
    for (int i = 0; i < 3; ++i) {
        shell::TMenuPrincipal menu(*hub);
        // Set before show(), so that the login is opened by the timed call below.
        menu.loginOnFirstActivation = false;
        menu.show();
        // The dialog already answered. The timer keeps firing while it is open, and without this
        // check the keys would be typed again every 5 ms.
        QObject* seen = nullptr;
        QTimer user;
        user.setInterval(5);
        QObject::connect(&user, &QTimer::timeout, [&] {
            // Gives null for no modal window or one of another type, and the tick then does
            // nothing.
            auto* login = qobject_cast<admin::internal::TSenhaEntrada*>(QApplication::activeModalWidget());
            if (!login || login == seen)
                return;
            seen = login;
            QTest::keyClicks(login->ApelidoAcesso, QStringLiteral("GERENTE"));
            QTest::keyClick(login->ApelidoAcesso, Qt::Key_Return);
            QTest::keyClicks(login->SenhaAcesso, QStringLiteral("segredo"));
            QTest::keyClick(login->SenhaAcesso, Qt::Key_Return);
        });
        user.start();
        QElapsedTimer t;
        // Queued so that it runs from the event loop the wait below turns; the clock starts
        // inside, leaving out the queueing delay.
        QTimer::singleShot(0, &menu, [&] { t.start(); menu.EntradaSenha(); });
        // Requiring `seen` keeps a button that is already enabled from ending the wait before the
        // login has appeared. The wait gives up after 60 seconds.
        if (!QTest::qWaitFor([&] { return seen && menu.button(QStringLiteral("BtMenuAcesso"))->isEnabled()
                                      && !QApplication::activeModalWidget(); }, 60000)) {
            std::fprintf(stderr, "the login did not reach the menu\n");
            return 1;
        }
        std::printf("login (%s) to menu: %lld ms\n", i == 0 ? "first password" : "known user", static_cast<long long>(t.elapsed()));
    }
    // Timers stop while the hub still exists; then the module, the hub and the server go, each
    // before what it depends on.
    hub->clock().StopAllTimers();
    dm.reset();
    hub.reset();
    stopTestServer();
    return 0;
}
