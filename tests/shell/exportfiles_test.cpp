// Names typed for an export stay inside the export's folder.
#include "shell/routines/exportfiles.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

TEST(ExportNames, ATypedNameStaysInsideItsFolder)
{
    QTemporaryDir program;
    const QString folder = program.filePath(u"htm"_s);
    QDir().mkpath(folder);
    QDir().mkpath(program.filePath(u"outra"_s));
    ASSERT_TRUE(QFile::link(program.filePath(u"outra"_s), folder + u"/atalho"_s));
    const struct {
        const char* typed;
        const char* inside;  // empty: refused
    } cases[] = {
        {"relatorio.htm", "relatorio.htm"},
        {"  mes/relatorio.htm ", "mes/relatorio.htm"},
        {"a/../b.htm", ""},
        {"../Zivara.ini", ""},
        {"..\\Zivara.ini", ""},
        {"/etc/passwd", ""},
        {"C:\\Zivara.ini", ""},
        {"~/Zivara.ini", ""},
        {"atalho/x.htm", ""},  // a link out of the folder
        {".", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        const QString path = shell::exportFilePath(folder, QString::fromUtf8(c.typed));
        EXPECT_EQ(path, *c.inside ? QDir::cleanPath(folder + u'/' + QString::fromUtf8(c.inside)) : QString()) << c.typed;
    }
}

} // namespace
