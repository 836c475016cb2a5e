// The report centre's files lie in the folder of the tab they serve: the
// centre itself (its form, its data module, the run's work tables and the
// output every report goes through), then one folder per tab, each with its
// filter, its queries and its forms. Only the area's published header and
// its implementation stand directly in src/reports (and what it publishes
// to other areas in its api/ folder), so that a new report goes where its
// tab's others are, not beside them all.
#include "sourcetree.h"
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>

TEST(ReportFolders, EveryReportFileLiesInItsTabsFolder)
{
    const std::set<std::string> tabs = {"centre", "stock", "finance", "commission", "prices", "charts", "especial"};
    const std::set<std::string> published = {"reports_api.h", "reports_api.cpp"};
    std::set<std::string> seen;
    for (const structure::SourceFile& file : structure::sourcesUnder("src")) {
        if (!file.isCpp() || file.name.rfind("src/reports/", 0) != 0)
            continue;
        const auto inArea = file.relative.lexically_relative("src/reports");
        const std::string first = inArea.begin()->string();
        if (std::next(inArea.begin()) == inArea.end()) {
            EXPECT_TRUE(published.count(first))
                << file.name << " stands directly in src/reports: put it in the folder of its tab "
                << "(centre, stock, finance, commission, prices, charts, especial)";
            continue;
        }
        if (first == "api")
            continue;  // published to the other areas
        seen.insert(first);
        EXPECT_TRUE(tabs.count(first)) << file.name << ": " << first << " is no tab of the report centre";
    }
    EXPECT_EQ(seen, tabs) << "a tab's folder is gone or empty: is the rule still reading the right folder?";
}
