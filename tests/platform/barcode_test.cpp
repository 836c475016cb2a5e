// The report engine's Code 39 bars.
#include "platform/report/bandedreport.h"
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// The bars and spaces of a module string as N (narrow) and W (wide).
QString widths(const QString& modules)
{
    QString out;
    for (qsizetype at = 0; at < modules.size();) {
        qsizetype run = 1;
        while (at + run < modules.size() && modules[at + run] == modules[at])
            ++run;
        out += run > 1 ? u'W' : u'N';
        at += run;
    }
    return out;
}

TEST(Code39, BarsFollowThePublishedTable)
{
    // Bar, space, bar ... of each character as the Code 39 table gives
    // them; one narrow space between characters; no check character.
    const QString star = u"NWNNWNWNN"_s;
    const QString digits[] = {u"WNNWNNNNW"_s, u"NNWWNNNNW"_s, u"WNWWNNNNN"_s, u"NNNWWNNNW"_s, u"WNNWWNNNN"_s};
    QString expected = star;
    for (const QString& d : digits)
        expected += u'N' + d;
    expected += u'N' + star;
    const QString modules = report::code39Modules(u"12345"_s);
    EXPECT_EQ(widths(modules), expected);
    EXPECT_TRUE(modules.startsWith(u'1'));
    EXPECT_TRUE(modules.endsWith(u'1'));
    // Nothing to draw for an empty code or one Code 39 cannot carry.
    EXPECT_TRUE(report::code39Modules(QString()).isEmpty());
    EXPECT_TRUE(report::code39Modules(u"ação"_s).isEmpty());
}

} // namespace
