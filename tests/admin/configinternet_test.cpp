// The internet page of the configuration screen: the tick that lets the
// branch exchange use FTP without TLS is this workstation's, stored as "S"
// or "N" and shown again as stored.
#include "configscreen.h"
#include <QCheckBox>

namespace {

using namespace config_testing;

class ConfigInternet : public ConfigScreen {};

TEST_F(ConfigInternet, PlainFtpIsAllowedOnlyByItsTick)
{
    exec(QStringLiteral("update configgrl set FtpSemCriptografia=null"));
    open();
    go(QStringLiteral("Internet e FTP"));
    auto* plain = qobject_cast<QCheckBox*>(screen_->controlOf(QStringLiteral("ftpsemcriptografia")));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->text(), QStringLiteral("FTP sem criptografia (a senha vai aberta)"));
    EXPECT_FALSE(plain->isChecked());
    keepPicture(screen_, QStringLiteral("configuracao-internet.png"));
    plain->setFocus();
    QTest::keyClick(plain, Qt::Key_Space);
    save();
    EXPECT_EQ(value(QStringLiteral("select FtpSemCriptografia from configgrl")), QStringLiteral("S"));
    screen_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    open();
    go(QStringLiteral("Internet e FTP"));
    plain = qobject_cast<QCheckBox*>(screen_->controlOf(QStringLiteral("ftpsemcriptografia")));
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->isChecked());
    plain->setFocus();
    QTest::keyClick(plain, Qt::Key_Space);
    save();
    EXPECT_EQ(value(QStringLiteral("select FtpSemCriptografia from configgrl")), QStringLiteral("N"));
}

} // namespace
