// The internet page of the configuration screen: the tick that lets the
// branch exchange use FTP without TLS is this workstation's, stored as "S"
// or "N" and shown again as stored.
#include "configscreen.h"
#include <QCheckBox>
#include <QLineEdit>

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

namespace {

// The FTP and SMTP passwords as typed on their pages: stored sealed (a row,
// a dump, the SQL console show none), shown again as typed.
TEST_F(ConfigInternet, PasswordsAreStoredSealedAndShownAsTyped)
{
    exec(QStringLiteral("update configgrl set SenhaFTP=null"));
    exec(QStringLiteral("update configgr set Senha=null"));
    const struct {
        const char* entry;
        const char* column;
        const char* table;
    } pages[] = {{"Internet e FTP", "senhaftp", "configgrl"}, {"Email", "senha", "configgr"}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.entry);
        open();
        go(QString::fromUtf8(p.entry));
        auto* edit = qobject_cast<QLineEdit*>(screen_->controlOf(QLatin1String(p.column)));
        ASSERT_TRUE(edit);
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("segredo-x1"));
        save();
        const QString stored = value(QStringLiteral("select %1 from %2").arg(QLatin1String(p.column), QLatin1String(p.table)));
        EXPECT_TRUE(stored.startsWith(QStringLiteral("ZS1:"))) << stored.toStdString();
        EXPECT_FALSE(stored.contains(QStringLiteral("segredo")));
        screen_->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        open();
        go(QString::fromUtf8(p.entry));
        edit = qobject_cast<QLineEdit*>(screen_->controlOf(QLatin1String(p.column)));
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->text(), QStringLiteral("segredo-x1"));
        screen_->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
