// The finance forms' lines as the report layer prints them: without a
// database, each group under its heading, a group asked to start a page on
// its own page, the shading and the balance colours painted.
#include "platform/report/prepared.h"
#include "reports/financeforms.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using reports::internal::FormLine;
using reports::internal::kShadeYellow;
using reports::internal::LineForm;

TEST(FinanceFormLines, PrintWithoutADatabaseInGroupsWithTheirColours)
{
    LineForm f;
    f.title = u"Data de Vencimento"_s;
    f.beginGroup(u"Cliente:"_s, u"ANA"_s, true);
    FormLine shaded;
    shaded.fields = {LineForm::text(u"Total de 02/03/2026"_s, 0, 40),
                     LineForm::text(u"0,00"_s, 60, 20, 0, false, report::Align::Right, u"Saldo"_s)};
    shaded.colours.insert(u"Saldo"_s, QColor(Qt::blue));
    shaded.background = kShadeYellow;
    f.add(shaded);
    f.beginGroup(u"Cliente:"_s, u"BIA"_s, true);
    FormLine white;
    white.fields = {LineForm::text(u"-0,01"_s, 60, 20, 0, false, report::Align::Right, u"Saldo"_s)};
    white.colours.insert(u"Saldo"_s, QColor(Qt::red));
    f.add(white);
    f.summary.fields = {LineForm::text(u"TOTAL GERAL"_s, 0, 40)};

    const auto r = f.build();
    EXPECT_EQ(r->pageCount(), 2);  // the first group's break is no break
    const report::Prepared p = report::prepare(*r);
    const QString dump = p.dump();
    EXPECT_TRUE(dump.contains(u" 0,00 [#0000ff]\n"_s)) << dump.toStdString();
    EXPECT_TRUE(dump.contains(u" -0,01 [#ff0000]\n"_s));
    // One fill, the shaded line's: a white line paints nothing.
    EXPECT_EQ(dump.count(u" fill "_s), 1);
    EXPECT_TRUE(dump.contains(u" #ffffdf\n"_s));
    for (const report::PreparedItem& i : p.items) {
        if (i.text == u"ANA"_s || i.text == u"0,00"_s)
            EXPECT_EQ(i.page, 0) << i.text.toStdString();
        if (i.text == u"BIA"_s || i.text == u"-0,01"_s || i.text == u"TOTAL GERAL"_s)
            EXPECT_EQ(i.page, 1) << i.text.toStdString();
    }
}
