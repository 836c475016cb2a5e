// A shop's first start on an empty program folder, as its manager meets it:
// the data-location window, the tables made, the first access that makes
// the manager the shop's supervisor; then the next start's login.
#include "shopstart.h"
#include "fixtures.h"
#include "screenstate.h"
#include "platform/os/files.h"
#include "shell/hub/context.h"
#include <QDir>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

QString firstValue(shell::HubContext& hub, const QString& sql)
{
    const QStringList rows = queryRows(hub.ZivaraRede, sql);
    return rows.isEmpty() ? QString() : rows.first();
}

TEST(FirstStart, AnEmptyFolderAsksWhereTheDataLivesAndMakesTheFirstUserTheSupervisor)
{
    ScreenState state;
    const TestProgramFolder empty(QStringLiteral("loja"));
    const QString folder = empty.path();
    {
        ShopStart shop(folder);
        ASSERT_TRUE(shop.firstStart(QStringLiteral("gerente"), QStringLiteral("segredo1"))) << shop.steps.titles.join(u'\n').toStdString();
        EXPECT_EQ(shop.steps.pending(), 0);
        EXPECT_EQ(os::readFirstLine(QDir(folder).filePath(QStringLiteral("Zivara.ini"))).value_or(QString()), QStringLiteral("LOCAL IP"));
        shell::HubContext& hub = shop.program().context();
        EXPECT_EQ(firstValue(hub, QStringLiteral("select concat(tipousuario,'|',apelido) from senhagr")), QStringLiteral("SUPERVISOR|gerente"));
        const QString stored = firstValue(hub, QStringLiteral("select senha from senhagr"));
        EXPECT_FALSE(stored.isEmpty());
        EXPECT_FALSE(stored.contains(QStringLiteral("segredo1"))) << "the password is kept as a hash";
        EXPECT_EQ(shop.boxes.texts.filter(QStringLiteral("primeiro acesso")).size(), 1) << shop.boxes.texts.join(u'\n').toStdString();
        EXPECT_TRUE(shop.steps.titles.contains(QStringLiteral("Primeira Senha")));
    }
    // The next start asks the login, and the password made at the first access opens it.
    ShopStart again(folder);
    ASSERT_TRUE(again.start(QStringLiteral("gerente"), QStringLiteral("segredo1"))) << again.steps.titles.join(u'\n').toStdString();
    EXPECT_FALSE(again.steps.titles.contains(QStringLiteral("Configuração de Localização dos Dados")));
    EXPECT_EQ(again.boxes.texts.filter(QStringLiteral("primeiro acesso")).size(), 0);
}

} // namespace
