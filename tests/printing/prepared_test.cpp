// A report run once into its prepared pages: the texts each page holds,
// compared with a golden dump; the PDF and the text file written from a
// run, read back.
#include "fixtures.h"
#include "hubtest.h"
#include "paperfixture.h"
#include "sourcedir.h"
#include "platform/db/query.h"
#include "platform/print/pages.h"
#include "platform/report/bandedreport.h"
#include "platform/report/prepared.h"
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImageReader>
#include "shell/routines/conversions.h"
#include <zip.h>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class PreparedPages : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("prp"));
        serverExec(QStringLiteral("create table `%1`.grupo (codigo int, nome varchar(40))").arg(base()));
        serverExec(QStringLiteral("create table `%1`.linha (grupo int, nome varchar(40), valor double)").arg(base()));
        // Ten groups of ten rows, 100 rows numbered 1 to 100.
        QStringList groups, rows;
        for (int g = 1; g <= 10; ++g) {
            groups << QStringLiteral("(%1,'Município %1')").arg(g);
            for (int i = 1; i <= 10; ++i) {
                const int n = (g - 1) * 10 + i;
                rows << QStringLiteral("(%1,'Linha %2',%3)").arg(g).arg(n, 3, 10, QLatin1Char('0')).arg(n * 2.25);
            }
        }
        serverExec(QStringLiteral("insert into `%1`.grupo values %2").arg(base(), groups.join(u',')));
        serverExec(QStringLiteral("insert into `%1`.linha values %2").arg(base(), rows.join(u',')));
    }

    // The listing: a group per "grupo" row, its lines under it, its
    // subtotal after them, the grand total and a closing line at the end.
    void build(report::BandedReport& r)
    {
        r.title = QStringLiteral("Linhas por Município");
        r.subtitle = QStringLiteral("Teste");
        r.version = QStringLiteral("Zivara");
        r.printedAt = QDateTime(QDate(2025, 3, 5), QTime(9, 30));
        r.columns = {{QStringLiteral("Nome"), QStringLiteral("nome"), {}, 0, 60},
                     {QStringLiteral("Valor"), QStringLiteral("valor"), {}, 100, 30, report::Align::Right, report::Format::Number}};
        r.groups.caption = QStringLiteral("Grupo");
        r.groups.keyField = QStringLiteral("nome");
        r.groups.blockSum = [](const db::Query& row) { return row.fieldByName(QStringLiteral("valor")).asString(); };
        r.groups.subtotalLeft = 100;
        r.groups.subtotalWidth = 30;
        r.sums = {{QStringLiteral("valor"), {}, 100, 30}};
        r.sumLabels = {{QStringLiteral("Total:"), 0, 30}};
        r.summary.height = 6;
        report::BandField end;
        end.text = QStringLiteral("Fim da listagem");
        end.width = 60;
        r.summary.fields = {end};
        db::Query master(&hub().ZivaraRede);
        db::Query detail(&hub().ZivaraRede);
        ASSERT_TRUE(master.open(QStringLiteral("select * from grupo order by codigo")));
        r.loadGroups(master, detail, [&detail](db::Query& m) {
            detail.open(QStringLiteral("select nome, valor from linha where grupo=%1 order by nome").arg(m.fieldByName(QStringLiteral("codigo")).asString()));
        });
    }
};

// One run: every row once, each group's subtotal right after its last
// row, the total and the closing line on the last page alone, each page
// numbered against the page count; the whole dump as the golden file has it.
TEST_F(PreparedPages, OneRunGivesEachPageItsTexts)
{
    report::BandedReport r;
    build(r);
    const report::Prepared p = report::prepare(r);
    ASSERT_GE(p.pageCount, 3);
    EXPECT_EQ(p.pageCount, r.pageCount());

    std::vector<QString> texts;
    for (const report::PreparedItem& i : p.items)
        texts.push_back(i.text);
    for (int n = 1; n <= 100; ++n)
        EXPECT_EQ(std::count(texts.begin(), texts.end(), QStringLiteral("Linha %1").arg(n, 3, 10, QLatin1Char('0'))), 1) << n;
    // Group 3 holds rows 21..30: 2,25 * (21 + ... + 30) = 573,75, printed
    // right after row 30.
    const auto row30 = std::find(texts.begin(), texts.end(), QStringLiteral("Linha 030"));
    ASSERT_NE(row30, texts.end());
    const auto subtotal = std::find(row30, texts.end(), QStringLiteral("573,75"));
    const auto nextGroup = std::find(row30, texts.end(), QStringLiteral("Município 4"));
    EXPECT_LT(subtotal, nextGroup);
    EXPECT_EQ(std::count_if(row30 + 1, subtotal, [](const QString& t) { return t.startsWith(u"Linha"); }), 0);
    for (const report::PreparedItem& i : p.items) {
        if (i.text == u"Total:" || i.text == u"11.362,50" || i.text == u"Fim da listagem")
            EXPECT_EQ(i.page, p.pageCount - 1) << i.text.toStdString();
        if (i.text.startsWith(u"Página "))
            EXPECT_EQ(i.text, QStringLiteral("Página %1 de %2").arg(i.page + 1).arg(p.pageCount));
    }
    EXPECT_EQ(std::count(texts.begin(), texts.end(), QStringLiteral("Página 3 de %1").arg(p.pageCount)), 1);

    QFile golden(testSourceDir() + QStringLiteral("/printing/golden/prepared_groups.txt"));
    if (qEnvironmentVariableIsSet("ZIVARA_WRITE_GOLDEN")) {
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
        golden.write(p.dump().toUtf8());
        golden.close();
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(p.dump(), QString::fromUtf8(golden.readAll()));
}

// The PDF holds as many pages as the run; the text file is the pages on a
// 10 cpi / 6 lpi grid, without accents and with the figures as shown; a
// file that cannot be written says so and names the file.
TEST_F(PreparedPages, OutputsReadBack)
{
    report::BandedReport r;
    build(r);
    const report::Prepared p = report::prepare(r);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    const QString pdf = dir.filePath(QStringLiteral("rel.pdf"));
    QString error;
    ASSERT_TRUE(report::exportPdf(p, pdf, &error)) << error.toStdString();
    EXPECT_EQ(pdfPageCount(pdf), p.pageCount);
    EXPECT_FALSE(QFile::exists(pdf + QStringLiteral(".part")));
    // A range of the prepared pages, the PDF drawn from them alone.
    const QString two = dir.filePath(QStringLiteral("faixa.pdf"));
    ASSERT_TRUE(report::exportPdf(p.range(2, 3), two));
    EXPECT_EQ(pdfPageCount(two), 2);
    const QString lost = dir.filePath(QStringLiteral("nao/existe/rel.pdf"));
    EXPECT_FALSE(report::exportPdf(p, lost, &error));
    EXPECT_EQ(error, QStringLiteral("Não foi possível gravar o arquivo %1").arg(lost));
    error.clear();

    const QString txt = dir.filePath(QStringLiteral("rel.txt"));
    ASSERT_TRUE(report::exportGridText(p, txt, &error)) << error.toStdString();
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    EXPECT_EQ(bytes.count('\f'), p.pageCount);
    const QString text = QString::fromLatin1(bytes);
    EXPECT_TRUE(text.contains(u"Municipio 1")) << text.left(400).toStdString();
    EXPECT_FALSE(text.contains(u"Município"));
    for (const char c : bytes)
        EXPECT_TRUE((c >= 0x20 && c < 0x7f) || c == '\n' || c == '\f') << int(c);
    // The total's line: the caption and the figure whole, nothing cut out of it.
    const QStringList lines = text.split(u'\n');
    const auto total = std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.trimmed().startsWith(u"Total:"); });
    ASSERT_NE(total, lines.end());
    EXPECT_TRUE(total->endsWith(u" 11.362,50")) << total->toStdString();
    // A grid of 10 characters to the inch: the value column's right edge,
    // 10 + 100 + 30 mm from the paper's edge, is column 55.
    const auto row1 = std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.contains(u"Linha 001"); });
    ASSERT_NE(row1, lines.end());
    EXPECT_NEAR(row1->size(), 55, 1) << row1->toStdString();
    EXPECT_EQ(report::withoutAccents(QStringLiteral("Município Ação nº 1ª — Total: 1.234,50")),
              QStringLiteral("Municipio Acao no 1a - Total: 1.234,50"));

    // A file inside a file cannot be made.
    const QString refused = txt + QStringLiteral("/outro.txt");
    error.clear();
    EXPECT_FALSE(report::exportGridText(p, refused, &error));
    EXPECT_TRUE(error.contains(refused)) << error.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
}

// Sub-details: each master row is followed by its details, each detail by
// its own details, re-read for every parent; a parent without details
// prints no header or footer of that level; a fourth level is left out.
TEST_F(PreparedPages, SubDetailsFollowEachRowOfTheLevelAbove)
{
    report::BandedReport r;
    r.title = QStringLiteral("Níveis");
    auto band = [](const QString& text, const QString& field) {
        report::Band b;
        b.height = 5;
        report::BandField f;
        f.text = text;
        f.field = field;
        f.width = 80;
        b.fields = {f};
        return b;
    };
    r.detailBand = band({}, QStringLiteral("nome"));
    db::Query master(&hub().ZivaraRede), lines(&hub().ZivaraRede), third(&hub().ZivaraRede), fourth(&hub().ZivaraRede);
    serverExec(QStringLiteral("insert into `%1`.grupo values (11,'Sem linhas')").arg(base()));
    ASSERT_TRUE(master.open(QStringLiteral("select * from grupo where codigo in (1,2,11) order by codigo")));
    report::SubDetail one;
    one.rows = &lines;
    one.open = [](const db::Query& parent, db::Query& rows) {
        rows.open(QStringLiteral("select * from linha where grupo=%1 order by nome limit 2").arg(parent.textOf(QStringLiteral("codigo"))));
    };
    one.header = band(QStringLiteral("Linhas:"), {});
    one.detail = band({}, QStringLiteral("nome"));
    one.footer = band(QStringLiteral("Fim do grupo"), {});
    report::SubDetail two;
    two.rows = &third;
    two.open = [](const db::Query& parent, db::Query& rows) {
        rows.open(QStringLiteral("select concat('Sub ', '%1') as nome").arg(parent.textOf(QStringLiteral("nome"))));
    };
    two.detail = band({}, QStringLiteral("nome"));
    report::SubDetail three = two;
    three.rows = &fourth;
    three.open = [](const db::Query&, db::Query& rows) { rows.open(QStringLiteral("select 'Terceiro' as nome")); };
    report::SubDetail four = three;
    four.open = [](const db::Query&, db::Query& rows) { rows.open(QStringLiteral("select 'Quarto' as nome")); };
    r.subDetails = {one, two, three, four};
    r.load(master);
    serverExec(QStringLiteral("delete from `%1`.grupo where codigo=11").arg(base()));

    QStringList texts;
    for (const report::PreparedItem& i : report::prepare(r).items)
        if (i.text != r.title && !i.text.startsWith(u"Página") && !i.text.contains(u':') && !i.text.contains(u'/'))
            texts << i.text;
    texts.removeAll(QStringLiteral("Linhas:"));
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Município 1"), QStringLiteral("Linha 001"), QStringLiteral("Sub Linha 001"),
                                  QStringLiteral("Terceiro"), QStringLiteral("Linha 002"), QStringLiteral("Sub Linha 002"),
                                  QStringLiteral("Terceiro"), QStringLiteral("Fim do grupo"), QStringLiteral("Município 2"),
                                  QStringLiteral("Linha 011"), QStringLiteral("Sub Linha 011"), QStringLiteral("Terceiro"),
                                  QStringLiteral("Linha 012"), QStringLiteral("Sub Linha 012"), QStringLiteral("Terceiro"),
                                  QStringLiteral("Fim do grupo"), QStringLiteral("Sem linhas")}));
}

// The spreadsheet holds a row per line and a column per left edge, read
// back through libzip; the web page places its texts and writes its
// picture as a JPEG file it names, leaving no bitmap behind.
TEST_F(PreparedPages, SpreadsheetAndWebPage)
{
    report::BandedReport r;
    build(r);
    QImage logo(60, 28, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    r.picture = logo;
    const report::Prepared p = report::prepare(r);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    const QString xlsx = dir.filePath(QStringLiteral("rel.xlsx"));
    QString error;
    ASSERT_TRUE(report::exportXlsx(p, xlsx, &error)) << error.toStdString();
    const QString strings = zippedText(xlsx, "xl/sharedStrings.xml");
    const QString sheet = zippedText(xlsx, "xl/worksheets/sheet1.xml");
    for (const char* text : {"Linha 001", "Linha 100", "11.362,50", "Município 10"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(text))) << text;
    // "Linha 001" and its value on one row, in two columns.
    EXPECT_GE(sheet.count(QStringLiteral("<row ")), 100);
    const QString lost = dir.filePath(QStringLiteral("nao/existe/rel.xlsx"));
    EXPECT_FALSE(report::exportXlsx(p, lost, &error));
    EXPECT_TRUE(error.contains(lost));
    EXPECT_FALSE(QFile::exists(lost + QStringLiteral(".part")));

    const QString htm = dir.filePath(QStringLiteral("rel.htm"));
    ASSERT_TRUE(report::exportHtml(p, htm, &error)) << error.toStdString();
    QFile f(htm);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(f.readAll());
    EXPECT_EQ(page.count(QStringLiteral("class=\"page\"")), p.pageCount);
    EXPECT_TRUE(page.contains(QStringLiteral(">Linha 055</div>")));
    EXPECT_TRUE(page.contains(QStringLiteral("src=\"rel_1.jpg\"")));
    EXPECT_FALSE(page.contains(QStringLiteral(".bmp"), Qt::CaseInsensitive));
    EXPECT_EQ(QImageReader(dir.filePath(QStringLiteral("rel_1.jpg"))).format(), QByteArray("jpeg"));
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.bmp"), QStringLiteral("*.BMP")}).isEmpty());
}

// Masks reach the engine through the formatter its builder hands it.
TEST(ReportMasks, ColumnsAndFieldsWriteThroughTheFormatter)
{
    report::BandedReport r;
    r.masks = {shell::FormatMaskedNumber, shell::FormatMaskedDate};
    const struct {
        const char* mask;
        const char* value;
        const char* shown;
    } cases[] = {{"#,##0.00", "1234.5", "1.234,50"}, {"#,##0.00", "0", "0,00"},   {",0.00", "1234567.891", "1.234.567,89"},
                 {"########", "1234.6", "1235"},     {"########", "0", ""},      {"dd/mm/yy", "05/03/2025", "05/03/25"},
                 {"dd/mm/yyyy", "2025-03-05", "05/03/2025"}, {"dd/mm/yyyy", "05/03/25 08:30:00", "05/03/2025"},
                 {"dd/mm/yyyy", "05/03/98", "05/03/1998"}, {"#,##0.00", "", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(r.masked(QString::fromUtf8(c.value), QString::fromUtf8(c.mask)), QString::fromUtf8(c.shown)) << c.mask << " " << c.value;
    // Without a formatter the value stands.
    report::BandedReport bare;
    EXPECT_EQ(bare.masked(QStringLiteral("1234.5"), QStringLiteral("#,##0.00")), QStringLiteral("1234.5"));
}

} // namespace

namespace {

// The faces reports are designed in come out in the metric-compatible
// Liberation faces where they are installed, in DejaVu otherwise.
TEST(ReportFonts, DesignFacesMapToTheInstalledOnes)
{
    report::BandedReport r;
    const QStringList installed = QFontDatabase::families();
    auto face = [&](const char* liberation, const char* dejavu) {
        return QString::fromLatin1(installed.contains(QString::fromLatin1(liberation)) ? liberation : dejavu);
    };
    const QString sans = face("Liberation Sans", "DejaVu Sans");
    const QString serif = face("Liberation Serif", "DejaVu Serif");
    for (const auto& [design, expected] : {std::pair{"Arial", sans}, {"MS Sans Serif", sans}, {"MS Serif", serif},
                                           {"Times New Roman", serif},
                                           {"Courier New", face("Liberation Mono", "DejaVu Sans Mono")}})
        EXPECT_EQ(QFontInfo(QFont(QString::fromLatin1(design))).family(), expected) << design;
}

} // namespace
