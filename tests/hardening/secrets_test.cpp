// The shop's passwords kept in its rows: sealed, opened only under the
// database password they were sealed with.
#include "shell/routines/secrets.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Secrets, SealedUnderTheDatabasePasswordAndOpenedOnlyUnderIt)
{
    const QString secret = u"senha do provedor ção 12%"_s;
    const QString sealed = shell::SealSecret(secret, u"banco-1"_s);
    EXPECT_TRUE(shell::IsSealedSecret(sealed));
    EXPECT_FALSE(sealed.contains(u"senha"_s));
    // Each sealing is its own: two rows never show the same text.
    EXPECT_NE(shell::SealSecret(secret, u"banco-1"_s), sealed);
    bool ok = false;
    EXPECT_EQ(shell::OpenSecret(sealed, u"banco-1"_s, &ok), secret);
    EXPECT_TRUE(ok);
    const struct {
        const char* name;
        QString stored, key, opened;
        bool ok;
    } cases[] = {{"another password", sealed, u"banco-2"_s, QString(), false},
                 {"no password", sealed, QString(), QString(), false},
                 {"cut short", sealed.left(sealed.size() - 6), u"banco-1"_s, QString(), false},
                 {"one character changed", sealed.left(10) + (sealed.at(10) == u'A' ? u'B' : u'A') + sealed.mid(11), u"banco-1"_s,
                  QString(), false},
                 {"stored as typed before", u"antiga"_s, u"banco-1"_s, u"antiga"_s, true},
                 {"empty", QString(), u"banco-1"_s, QString(), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shell::OpenSecret(c.stored, c.key, &ok), c.opened);
        EXPECT_EQ(ok, c.ok);
    }
    EXPECT_EQ(shell::SealSecret(QString(), u"banco-1"_s), QString());
}
