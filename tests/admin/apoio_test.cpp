// The installation support: working folders, the pictures every screen
// loads (never replacing one already there), and the seed tables.
#include "fixtures.h"
#include "schema_check.h"
#include "admin/apoio.h"
#include "admin/figuras.h"
#include "platform/os/files.h"
#include "shell/menu/menuprincipal.h"
#include "shell/hub/auditlog.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;
using admin::internal::TApoioDazivid;

namespace {

// Reads the whole file so that two states of it can be compared byte for byte. A file that cannot
// be opened gives an empty array, so two unreadable files would compare equal; the callers
// therefore check that each picture was saved before reading it.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool existsAnyCase(const QString& folder, const QString& name)
{
    return QFile::exists(os::findFileNoCase(folder, name));
}

// One hub, with its folder and database, serves all the tests of the suite. What one test writes
// is still there for the next, so each test first clears the pictures or tables it depends on.
class Installation : public ::testing::Test {
protected:
    static void SetUpTestSuite() { hub = new TestHub(QStringLiteral("apo")); }
    static void TearDownTestSuite()
    {
        delete hub;
        hub = nullptr;
    }
    shell::HubContext& h() { return **hub; }
    QString bmp() const { return hub->folder().file(QStringLiteral("bmp")); }
    static TestHub* hub;
};
TestHub* Installation::hub = nullptr;

TEST_F(Installation, WritesTheFoldersAndEveryPictureTheScreensLoad)
{
    // With the folder gone, every picture found below must come from this run of CriaIcones, and
    // the folder itself has to be made again.
    QDir(bmp()).removeRecursively();
    TApoioDazivid(h()).CriaIcones(false);

    for (const QString& folder : TApoioDazivid::workingFolders())
        EXPECT_TRUE(QFileInfo(hub->folder().file(folder)).isDir()) << qPrintable(folder);
    EXPECT_TRUE(QFileInfo(hub->folder().file(QStringLiteral("mysql"))).isDir());

    // Every glyph, a Windows bitmap of the size its name asks for.
    ASSERT_EQ(admin::internal::glyphFileNames().size(), 204);
    for (const QString& name : admin::internal::glyphFileNames()) {
        // The reader takes format and size from the file's content, so a PNG saved under a .bmp
        // name would fail here.
        QImageReader reader(bmp() + QLatin1Char('/') + name);
        ASSERT_EQ(reader.format(), QByteArray("bmp")) << qPrintable(name);
        // The size is read from the name in this order: siga48.bmp gives 48, a name with 22 or 19
        // gives that number, and a name with none of the three is expected at 32.
        const int expected = name.contains(QLatin1String("48")) ? 48
            : name.contains(QLatin1String("22"))                 ? 22
            : name.contains(QLatin1String("19"))                 ? 19
                                                                 : 32;
        EXPECT_EQ(reader.size(), QSize(expected, expected)) << qPrintable(name);
    }
    // The pictures of the main menu's buttons and of the hub's panels (the
    // shortcut pictures botao1..5 are the configuration screen's).
    QStringList wanted = {QStringLiteral("imtrue.bmp"), QStringLiteral("imfalse.bmp"), QStringLiteral("saida.bmp"),
                          QStringLiteral("siga.bmp"), QStringLiteral("gravar.bmp"), QStringLiteral("baixa.bmp"),
                          QStringLiteral("config.bmp")};
    // The wanted list follows the launch table, so a new entry with a picture is checked without
    // touching this test. Entries with an empty picture name are passed over.
    for (const shell::LaunchEntry& e : shell::launchTable())
        if (*e.picture && !QLatin1String(e.picture).startsWith(QLatin1String("botao")))
            wanted << QLatin1String(e.picture);
    for (const QString& name : wanted)
        EXPECT_TRUE(existsAnyCase(bmp(), name)) << qPrintable(name);
    // The logos.
    for (const char* logo : {"bmp/logotipo.bmp", "bmp/logotipo.jpg", "bmp/logomarcamorvek.bmp", "bmp/lg.bmp",
                             "bmp/vertical.bmp", "bmp/verticalpeq.bmp", "bmp/lgreg.bmp", "bmp/logorminiatura.bmp",
                             "bmp/lgtrevamo.bmp", "imagem/logodental.bmp"})
        EXPECT_FALSE(QImage(hub->folder().file(QLatin1String(logo))).isNull()) << logo;

    // A sheet of every glyph, to look at (in the test's own folder, or in
    // $ZIVARA_SHOTS when set).
    QImage sheet(16 * 52, ((204 + 15) / 16) * 52, QImage::Format_RGB32);
    // For 204 glyphs the sheet is 16 columns by 219 / 16 = 13 rows of 52 pixels, that is 832 by
    // 676. A new QImage holds undefined pixels, so it is filled before anything is drawn.
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    // Each cell leaves 2 pixels around a 48-pixel glyph. Glyph 17 falls in column 1, row 1, and is
    // drawn at (54, 54).
    for (int i = 0; i < admin::internal::glyphFileNames().size(); ++i)
        p.drawImage(QPoint((i % 16) * 52 + 2, (i / 16) * 52 + 2), QImage(bmp() + QLatin1Char('/') + admin::internal::glyphFileNames()[i]));
    p.end();
    const QString shots = qEnvironmentVariable("ZIVARA_SHOTS", hub->folder().path());
    QDir().mkpath(shots);
    EXPECT_TRUE(sheet.save(shots + QStringLiteral("/glyphs.png")));
}

TEST(ButtonPictures, EveryThemeIconNamedIsInstalled)
{
    // The theme comes with the program's packages.
    const QString theme = admin::internal::iconThemeFolder();
    // Without a theme folder the two DrawGlyph calls compared below would both draw without a
    // theme, so the test stops here.
    ASSERT_FALSE(theme.isEmpty());
    int themed = 0;
    for (const QString& name : admin::internal::glyphFileNames()) {
        const QString icon = admin::internal::glyphThemeIcon(name);
        if (icon.isEmpty())
            continue;
        ++themed;
        EXPECT_FALSE(admin::internal::themeIconFile(icon, 32, theme).isEmpty()) << qPrintable(name) << " " << qPrintable(icon);
        // Made from the icon, not the stand-in badge.
        EXPECT_NE(admin::internal::DrawGlyph(name, theme), admin::internal::DrawGlyph(name, QString())) << qPrintable(name);
    }
    // Glyphs without a theme icon were skipped, so this floor keeps the loop from passing with few
    // or none checked.
    EXPECT_GT(themed, 180);
    // Without the theme every glyph is still a picture of its size.
    const QImage badge = admin::internal::DrawGlyph(QStringLiteral("siga48.bmp"), QString());
    EXPECT_EQ(badge.size(), QSize(48, 48));
    EXPECT_NE(badge.pixel(24, 24), badge.pixel(0, 0));
}

TEST(ButtonPictures, TheDrawingMadeForTheNearestSizeAtOrAbove)
{
    QTemporaryDir theme;
    auto icon = [&](const QString& path) {
        QDir().mkpath(QFileInfo(theme.filePath(path)).absolutePath());
        QFile f(theme.filePath(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'><rect width='16' height='16'/></svg>");
    };
    // Icon a exists at 16 and 22 under actions and at 48 under apps, so the search has to cross
    // categories. The 22@2x and symbolic drawings are decoys that no case expects. Icon b has
    // nothing above 22.
    for (const char* path : {"actions/16/a.svg", "actions/22/a.svg", "apps/48/a.svg", "actions/22@2x/a.svg",
                             "actions/symbolic/a.svg", "actions/16/b.svg", "actions/22/b.svg"})
        icon(QLatin1String(path));
    struct Case { const char* icon; int size; const char* file; };
    // Size 19 takes the 22 drawing and 12 takes the 16. Size 32 passes over the smaller 22 and
    // takes 48. When nothing is large enough, the largest wins: a at 64 gives 48, b at 48 gives
    // 22. An unknown icon gives an empty path.
    for (const Case& c : {Case{"a", 19, "actions/22/a.svg"}, Case{"a", 22, "actions/22/a.svg"}, Case{"a", 32, "apps/48/a.svg"},
                          Case{"a", 48, "apps/48/a.svg"}, Case{"a", 64, "apps/48/a.svg"}, Case{"a", 12, "actions/16/a.svg"},
                          Case{"b", 48, "actions/22/b.svg"}, Case{"c", 32, ""}}) {
        const QString expected = *c.file ? theme.filePath(QLatin1String(c.file)) : QString();
        EXPECT_EQ(QDir::cleanPath(admin::internal::themeIconFile(QLatin1String(c.icon), c.size, theme.path())), QDir::cleanPath(expected))
            << c.icon << " " << c.size;
    }
}

TEST_F(Installation, NeverReplacesAPictureAlreadyThere)
{
    QDir(bmp()).removeRecursively();
    QDir().mkpath(bmp());
    // The shop's own logo, its own button picture, in another letter case.
    QImage mine(10, 10, QImage::Format_RGB32);
    mine.fill(Qt::red);
    ASSERT_TRUE(mine.save(bmp() + QStringLiteral("/LogoTipo.JPG"), "JPG"));
    ASSERT_TRUE(mine.save(bmp() + QStringLiteral("/oficina.bmp"), "BMP"));
    ASSERT_TRUE(mine.save(bmp() + QStringLiteral("/Siga.bmp"), "BMP"));
    const QByteArray logo = contents(bmp() + QStringLiteral("/LogoTipo.JPG"));
    const QByteArray workshop = contents(bmp() + QStringLiteral("/oficina.bmp"));

    TApoioDazivid(h()).CriaIcones(false);
    EXPECT_EQ(contents(bmp() + QStringLiteral("/LogoTipo.JPG")), logo);
    EXPECT_EQ(contents(bmp() + QStringLiteral("/oficina.bmp")), workshop);
    // This tells the two names apart only where the file system does: a lower-case siga.bmp beside
    // the shop's Siga.bmp would mean that the lookup had missed it.
    EXPECT_FALSE(QFile::exists(bmp() + QStringLiteral("/siga.bmp")));
    EXPECT_FALSE(QFile::exists(bmp() + QStringLiteral("/logotipo.bmp")));  // the product logo stays out

    // Without the shop's logo the product logo is written, then its JPEG.
    QFile::remove(bmp() + QStringLiteral("/LogoTipo.JPG"));
    TApoioDazivid(h()).CriaIcones(true);
    EXPECT_TRUE(QFile::exists(bmp() + QStringLiteral("/logotipo.bmp")));
    EXPECT_FALSE(QImage(bmp() + QStringLiteral("/logotipo.jpg")).isNull());
    EXPECT_EQ(contents(bmp() + QStringLiteral("/oficina.bmp")), workshop);
}

TEST_F(Installation, SeedTablesGoInOnlyWhereNoRowIsStored)
{
    const QString base = hub->folder().base();
    // Writes a small dump file named after the table into the hub's folder. The text carries a
    // DROP TABLE, so loading it over a filled table would take the shop's rows. The row texts go
    // in without escaping, which a later step uses to make a load fail.
    auto dump = [&](const QString& table, const QStringList& rows) {
        QString text = QStringLiteral("-- dump of ") + table + QStringLiteral("\n\nDROP TABLE IF EXISTS `") + table
            + QStringLiteral("`;\nCREATE TABLE `") + table
            + QStringLiteral("` (\n  `recno` int NOT NULL AUTO_INCREMENT,\n  `texto` varchar(200),\n  PRIMARY KEY (`recno`)\n);\n");
        for (const QString& r : rows)
            text += QStringLiteral("INSERT INTO `") + table + QStringLiteral("` (texto) VALUES ('") + r + QStringLiteral("');\n");
        hub->folder().writeFile(table + QStringLiteral(".sql"), text.toUtf8());
    };
    // The three tables start in the three states that matter: biblia missing, dicas present but
    // empty, cep with a row of the shop's own.
    serverExec(QStringLiteral("drop table if exists `%1`.biblia, `%1`.dicas, `%1`.cep").arg(base));
    ASSERT_TRUE(serverExec(QStringLiteral("create table `%1`.dicas (recno int auto_increment primary key, texto varchar(200))").arg(base)));
    ASSERT_TRUE(serverExec(QStringLiteral("create table `%1`.cep (recno int auto_increment primary key, texto varchar(200))").arg(base)));
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.cep (texto) values ('DA LOJA')").arg(base)));
    dump(QStringLiteral("biblia"), {QStringLiteral("Quem planta colhe."), QStringLiteral("Devagar se vai ao longe.")});
    dump(QStringLiteral("dicas"), {QStringLiteral("Tecle F1 para ajuda.")});
    dump(QStringLiteral("cep"), {QStringLiteral("DO PACOTE")});

    // The result counts the tables loaded: biblia and dicas, not cep.
    EXPECT_EQ(TApoioDazivid(h()).InstalaTabelasIniciais(), 2);
    EXPECT_EQ(rowCount(base, QStringLiteral("biblia")), 2);  // missing: created
    EXPECT_EQ(rowCount(base, QStringLiteral("dicas")), 1);   // empty: filled
    EXPECT_EQ(rowCount(base, QStringLiteral("cep")), 1);     // the shop's rows stay
    EXPECT_EQ(serverValue(QStringLiteral("select texto from `%1`.cep").arg(base)), QStringLiteral("DA LOJA"));

    // A second start installs nothing again.
    EXPECT_EQ(TApoioDazivid(h()).InstalaTabelasIniciais(), 0);
    EXPECT_EQ(rowCount(base, QStringLiteral("biblia")), 2);

    // A load that fails halfway leaves the table empty and says so; the
    // next start loads it whole.
    serverExec(QStringLiteral("delete from `%1`.cep").arg(base));
    // The apostrophe in D'OIS ends the SQL text early, so the second insert is invalid after UM
    // has already gone in.
    dump(QStringLiteral("cep"), {QStringLiteral("UM"), QStringLiteral("D'OIS"), QStringLiteral("TRES")});
    EXPECT_EQ(TApoioDazivid(h()).InstalaTabelasIniciais(), 0);
    EXPECT_EQ(rowCount(base, QStringLiteral("cep")), 0);
    // One audit row names the file that failed. arg() leaves the doubled percent signs as they
    // are, and LIKE reads two in a row like one.
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from `%1`.%2 where operacao='Tabela Inicial' and detalhe like '%%cep.sql%%'")
                              .arg(base, h().auditLog().auditTableName())),
              QStringLiteral("1"));
    dump(QStringLiteral("cep"), {QStringLiteral("UM"), QStringLiteral("DOIS"), QStringLiteral("TRES")});
    EXPECT_EQ(TApoioDazivid(h()).InstalaTabelasIniciais(), 1);
    EXPECT_EQ(rowCount(base, QStringLiteral("cep")), 3);
    // The hub's folder is shared by the suite, so the dumps are removed to keep another test's
    // installation from picking them up.
    for (const char* t : {"biblia.sql", "dicas.sql", "cep.sql"})
        QFile::remove(hub->folder().file(QLatin1String(t)));
}

} // namespace
