// "Open one, or raise the open one".
#include "shell/menu/screens.h"
#include <QDialog>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class OneScreen : public QDialog {
};

TEST(OpenSingle, OpensOneAndRaisesTheOpenOne)
{
    int made = 0;
    const auto make = [&] {
        ++made;
        return new OneScreen;
    };
    bool created = false;
    OneScreen* first = shell::Screens::openSingle<OneScreen>(make, &created);
    EXPECT_TRUE(created);
    // Shown: the next call raises it.
    first->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first));
    EXPECT_EQ(shell::Screens::openSingle<OneScreen>(make, &created), first);
    EXPECT_FALSE(created);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(shell::Screens::openOf<OneScreen>(), first);

    // A screen the caller will not take again (one closing) gives way to a new one.
    OneScreen* second = shell::Screens::openSingle<OneScreen>(make, [](OneScreen&) { return false; }, &created);
    EXPECT_TRUE(created);
    EXPECT_NE(second, first);
    EXPECT_EQ(shell::Screens::openOf<OneScreen>(), second);
    delete first;
    delete second;
    EXPECT_EQ(shell::Screens::openOf<OneScreen>(), nullptr);
}

} // namespace
