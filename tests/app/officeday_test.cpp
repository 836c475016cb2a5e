// The office's first day on a new shop, through its screens: the users and
// rights editor right after the first access.
#include "shopstart.h"
#include "fixtures.h"
#include "screenstate.h"
#include "shell/hub/context.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/menu/menuprincipal.h"
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

QWidget* shownWindow(const QString& objectName)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == objectName)
            return w;
    return nullptr;
}

QString storedValue(shell::HubContext& hub, const QString& sql)
{
    const QStringList rows = queryRows(hub.ZivaraRede, sql);
    return rows.isEmpty() ? QString() : rows.first();
}

TEST(OfficeDay, TheRightsEditorActsAtOnceAfterTheFirstAccess)
{
    ScreenState state;
    const TestProgramFolder empty(QStringLiteral("escrit"));
    ShopStart shop(empty.path());
    ASSERT_TRUE(shop.firstStart(QStringLiteral("gerente"), QStringLiteral("segredo1")));
    shell::HubContext& hub = shop.program().context();
    shell::TMenuPrincipal& menu = shop.program().menu();
    menu.Pg->setCurrentWidget(menu.findChild<QWidget*>(QStringLiteral("PgUtilitarios")));
    auto* menuButton = shop.program().menu().findChild<QAbstractButton*>(QStringLiteral("BtMenuDireito"));
    ASSERT_NE(menuButton, nullptr);
    menuButton->click();
    QWidget* editor = nullptr;
    ASSERT_TRUE(waitFor([&] { return (editor = shownWindow(QStringLiteral("Direitos"))) != nullptr; }, 5000))
        << menuButton->isEnabled() << shop.steps.titles.join(u'\n').toStdString() << shop.boxes.texts.join(u'\n').toStdString();
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    auto* insert = editor->findChild<QAbstractButton*>(QStringLiteral("IncluirSenha"));
    ASSERT_NE(insert, nullptr);
    QTest::mouseClick(insert, Qt::LeftButton);
    auto* nickname = editor->findChild<QLineEdit*>(QStringLiteral("DbApelido"));
    EXPECT_TRUE(nickname->text().isEmpty()) << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_TRUE(nickname->hasFocus()) << shop.boxes.texts.join(u'\n').toStdString();
    // The editor is still open when the program ends.
}

} // namespace
