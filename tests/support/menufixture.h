#pragma once
// The main menu shown over a hub of its own, for the tests that work the
// menu and the windows it opens. A suite names its hub in SetUpTestSuite
// (openHub) and may register the areas it needs there.
#include "fixtures.h"
#include "screenstate.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/menuprincipal.h"
#include <gtest/gtest.h>
#include <memory>

namespace testing_support {

class MenuTest : public ::testing::Test {
protected:
    // A shop of one company (no rows in its company table).
    static void openHub(const QString& name)
    {
        hub = new TestHub(name);
        (*hub)->sql().ExecNetworkSql(QStringLiteral("create table if not exists empresa (recno int auto_increment primary key, descricao varchar(15))"));
    }
    static void TearDownTestSuite()
    {
        delete hub;
        hub = nullptr;
    }
    void SetUp() override
    {
        menu = std::make_unique<shell::TMenuPrincipal>(hub->realHub());
        menu->loginOnFirstActivation = false;
        menu->resize(1280, 720);
        menu->show();
        (*hub)->setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("maria"));
    }
    void TearDown() override
    {
        menu.reset();
        (*hub)->ListaDireitos.clear();
    }
    // Message boxes, program end and stand-ins start clean for each test.
    ScreenState screen;
    static inline TestHub* hub = nullptr;
    std::unique_ptr<shell::TMenuPrincipal> menu;
};

} // namespace testing_support
