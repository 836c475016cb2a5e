// The seeds of the exchange archives' fuzz target read as their names say:
// a table's archive and a package that load, a package without the entry,
// and the archives the capture refuses (a member named out of the folder,
// a value that is an expression) or finds damaged (a zip cut at half).
#include "admin/backup/dumps.h"
#include "sourcedir.h"
#include <QDir>
#include <gtest/gtest.h>

namespace {

using namespace admin::internal;

TEST(PackageZip, TheFuzzSeedsReadAsTheirNamesSay)
{
    const QString corpus = testing_support::testSourceDir() + QStringLiteral("/../fuzz/corpus/package_zip/");
    const struct {
        const char* file;
        DumpRead own;      // read as the table's own archive
        DumpRead package;  // read as a package's entry
        bool present;
    } seeds[] = {
        {"caixa.zip", DumpRead::Read, DumpRead::Damaged, false},
        {"armazenado.zip", DumpRead::Read, DumpRead::Damaged, false},
        {"pacote.zip", DumpRead::Refused, DumpRead::Read, true},
        {"sem-entrada.zip", DumpRead::Refused, DumpRead::Damaged, false},
        {"membro.zip", DumpRead::Refused, DumpRead::Refused, true},
        {"cortado.zip", DumpRead::Damaged, DumpRead::Damaged, true},
        {"expressao.zip", DumpRead::Refused, DumpRead::Damaged, false},
    };
    QStringList seen = QDir(corpus).entryList(QDir::Files);
    for (const auto& s : seeds) {
        SCOPED_TRACE(s.file);
        const QString path = corpus + QLatin1String(s.file);
        seen.removeAll(QLatin1String(s.file));
        qint64 rows = 0;
        QString error;
        EXPECT_EQ(readDump(path, QStringLiteral("caixa"), {}, error, &rows), s.own) << error.toStdString();
        if (s.own == DumpRead::Read)
            EXPECT_EQ(rows, 2);
        else
            EXPECT_TRUE(error.startsWith(path)) << error.toStdString();
        bool present = !s.present;
        error.clear();
        EXPECT_EQ(readPackageEntry(path, QStringLiteral("ftpcaixa"), {}, error, &present), s.package) << error.toStdString();
        EXPECT_EQ(present, s.present);
    }
    EXPECT_EQ(seen, QStringList{}) << "a seed without its case";
}

} // namespace
