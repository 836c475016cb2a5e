// The login loop of the main menu with the real login: every way of leaving
// the menu leads back to the login; Esc at the login ends the program; the
// command word "busca" turns every login into the price look-up alone.
#include "fixtures.h"
#include "screenstate.h"
#include "admin/senhaen.h"
#include "admin/admin_api.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/components/marketing.h"
#include "shell/menu/menuprincipal.h"
#include "shell/menu/screens.h"
#include "shell/hub/clock.h"
#include "waitfor.h"
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class MenuLogin : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        admin::registerScreens();
        hub = new TestHub(QStringLiteral("mlg"));
    }
    static void TearDownTestSuite()
    {
        (*hub)->clock().StopAllTimers();
        delete hub;
        hub = nullptr;
    }
    void SetUp() override
    {
        menu = std::make_unique<shell::TMenuPrincipal>(hub->realHub());
        menu->loginOnFirstActivation = false;
        menu->resize(1280, 720);
        menu->show();
    }
    void TearDown() override
    {
        menu.reset();
        shell::ComandoInicial.clear();
        ui::clearProgramEnd();
    }

    // Types a nickname and password into the next login dialog; counts the
    // logins shown and, with `escape`, leaves with Esc instead.
    void answerLogins(bool escape = false)
    {
        user = std::make_unique<QTimer>();
        user->setInterval(20);
        QObject::connect(user.get(), &QTimer::timeout, [this, escape] {
            auto* login = qobject_cast<admin::internal::TSenhaEntrada*>(QApplication::activeModalWidget());
            if (!login || login == lastLogin)
                return;
            lastLogin = login;
            ++loginsShown;
            if (escape) {
                QTest::keyClick(login, Qt::Key_Escape);
                return;
            }
            QTest::keyClicks(login->ApelidoAcesso, QStringLiteral("GERENTE"));
            QTest::keyClick(login->ApelidoAcesso, Qt::Key_Return);
            QTest::keyClicks(login->SenhaAcesso, QStringLiteral("segredo"));
            QTest::keyClick(login->SenhaAcesso, Qt::Key_Return);
        });
        user->start();
    }
    bool loggedIn() const
    {
        return menu->button(QStringLiteral("BtMenuAcesso"))->isEnabled()
            && !qobject_cast<admin::internal::TSenhaEntrada*>(QApplication::activeModalWidget());
    }

    // Message boxes, program end and stand-ins start clean for each test.
    ScreenState screen;
    static TestHub* hub;
    std::unique_ptr<shell::TMenuPrincipal> menu;
    std::unique_ptr<QTimer> user;
    QObject* lastLogin = nullptr;
    int loginsShown = 0;
};
TestHub* MenuLogin::hub = nullptr;

TEST_F(MenuLogin, EveryWayOutOfTheMenuLeadsBackToTheLogin)
{
    answerLogins();
    QElapsedTimer t;
    t.start();
    QTimer::singleShot(0, menu.get(), [this] { menu->EntradaSenha(); });
    ASSERT_TRUE(testing_support::waitFor([&] { return loginsShown == 1 && loggedIn(); }, 120000));
    std::printf("login to menu: %lld ms\n", static_cast<long long>(t.elapsed()));
    EXPECT_EQ(loginsShown, 1);

    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Esc", [this] { QTest::keyClick(menu.get(), Qt::Key_Escape); }},
        {"Acesso", [this] { menu->button(QStringLiteral("BtMenuAcesso"))->click(); }},
        {"close", [this] { menu->close(); }},
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        const int before = loginsShown;
        QTimer::singleShot(0, menu.get(), leave);
        EXPECT_TRUE(testing_support::waitFor([&] { return loginsShown == before + 1 && loggedIn(); }, 120000));
        EXPECT_TRUE(menu->isVisible()) << "the menu stays; only the login ends the program";
        EXPECT_FALSE(ui::programEndRequested());
    }
}

TEST_F(MenuLogin, EscAtTheLoginEndsTheProgramAndRemovesTheSessionMarker)
{
    const QString marker = (*hub)->sessionMarkerPath();
    hub->folder().writeFile(QFileInfo(marker).fileName(), "x");
    answerLogins(true);
    QTimer::singleShot(0, menu.get(), [this] { ui::runGuarded([this] { menu->EntradaSenha(); }); });
    EXPECT_TRUE(testing_support::waitFor([] { return ui::programEndRequested(); }, 60000));
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(MenuLogin, BuscaTurnsEveryLoginIntoThePriceLookUpAlone)
{
    shell::ComandoInicial = QStringLiteral("busca");
    // The look-up itself is stood in for, whether or not an earlier test of
    // the run registered the real one (it would wait for its user).
    QStringList opened;
    const shell::ScopedOpener lookUp(QStringLiteral("TBuscaProduto"),
                                     [&](const shell::ScreenRequest& r) { opened << r.key; });
    answerLogins();
    QTimer::singleShot(0, menu.get(), [this] { menu->EntradaSenha(); });
    ASSERT_TRUE(testing_support::waitFor([&] { return opened.contains(QStringLiteral("TBuscaProduto")); }, 120000));
    // The menu shows no configuration: its own buttons stay off.
    EXPECT_FALSE(menu->button(QStringLiteral("BtMenuAcesso"))->isEnabled());
    EXPECT_FALSE(menu->button(QStringLiteral("BtMenuSaida"))->isEnabled());
}

} // namespace
