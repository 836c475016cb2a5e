// Rows given band by band without a query, the group footer band, and the
// colours a band paints: its background under the fields and a field's
// text colour, both on the page and in the prepared dump.
#include "fixtures.h"
#include "hubtest.h"
#include "platform/db/query.h"
#include "platform/report/bandedreport.h"
#include "platform/report/prepared.h"
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;

namespace {

report::BandField lineField(const QString& text, double left, double width = 40, const QString& name = {})
{
    report::BandField f;
    f.name = name;
    f.text = text;
    f.left = left;
    f.width = width;
    return f;
}

report::Band lineBand(std::vector<report::BandField> fields, double height = 5)
{
    report::Band b;
    b.height = height;
    b.fields = std::move(fields);
    return b;
}

const report::PreparedItem* preparedItem(const report::Prepared& p, const QString& text,
                                     report::PreparedItem::Kind kind = report::PreparedItem::Kind::Text)
{
    for (const report::PreparedItem& i : p.items)
        if (i.kind == kind && i.text == text)
            return &i;
    return nullptr;
}

// Page `page` drawn at 0.1 mm to the pixel.
QImage renderPage(const report::Prepared& p, int page)
{
    QImage image(int(p.paper.width() * 10), int(p.paper.height() * 10), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(10, 10);
    p.paintPage(page, painter);
    return image;
}

int pixelCount(const QImage& image, const QRect& box, const QColor& colour)
{
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            n += QColor(image.pixel(x, y)) == colour;
    return n;
}

} // namespace

// A shaded band paints its background across the page under its texts, a
// coloured field draws in its colour; an unshaded band paints nothing and
// black text carries no colour in the dump.
TEST(BandColours, BackgroundAndTextColourArePainted)
{
    report::BandedReport r;
    r.title = QStringLiteral("Cores");
    report::Band shaded = lineBand({lineField(QStringLiteral("Saldo:"), 0, 20), lineField(QStringLiteral("0,00"), 20, 20, QStringLiteral("S"))}, 8);
    shaded.background = QColor(255, 255, 223);
    shaded.fields[1].colour = Qt::blue;
    report::Band plain = lineBand({lineField(QStringLiteral("-0,01"), 20, 20)});
    plain.fields[0].colour = Qt::red;
    report::Band black = lineBand({lineField(QStringLiteral("preto"), 0)});
    r.beginLines();
    r.addLine(shaded);
    r.addLine(plain);
    r.addLine(black);
    r.endLines();
    const report::Prepared p = report::prepare(r);

    const report::PreparedItem* fill = preparedItem(p, QStringLiteral("#ffffdf"), report::PreparedItem::Kind::Fill);
    ASSERT_TRUE(fill);
    EXPECT_EQ(std::count_if(p.items.begin(), p.items.end(),
                            [](const auto& i) { return i.kind == report::PreparedItem::Kind::Fill; }),
              1);
    const report::PreparedItem* saldo = preparedItem(p, QStringLiteral("0,00"));
    const report::PreparedItem* negative = preparedItem(p, QStringLiteral("-0,01"));
    ASSERT_TRUE(saldo && negative);
    EXPECT_EQ(fill->box.top(), saldo->box.top());
    EXPECT_EQ(fill->box.height(), 80);
    EXPECT_GT(fill->box.width(), 1800);  // across the printable width
    EXPECT_TRUE(p.dump().contains(QStringLiteral(" 0,00 [#0000ff]\n")));
    EXPECT_TRUE(p.dump().contains(QStringLiteral(" -0,01 [#ff0000]\n")));
    EXPECT_TRUE(p.dump().contains(QStringLiteral(" preto\n")));

    const QImage page = renderPage(p, 0);
    keepPicture(page, QStringLiteral("bandas-cores.png"));
    // The shading shows beside the texts, the texts in their colours.
    EXPECT_EQ(QColor(page.pixel(fill->box.right() - 20, fill->box.center().y())), QColor(255, 255, 223));
    EXPECT_GT(pixelCount(page, saldo->textRect, Qt::blue), 0);
    EXPECT_GT(pixelCount(page, negative->textRect, Qt::red), 0);
    EXPECT_EQ(pixelCount(page, preparedItem(p, QStringLiteral("preto"))->textRect, Qt::red), 0);
}

// Lines keep their order, a group heading prints its caption and key, a
// line or heading asked to start a page does, and the summary comes once
// after the last line.
TEST(BandLines, LinesAndHeadingsPrintInOrderWithTheirPageBreaks)
{
    report::BandedReport r;
    r.title = QStringLiteral("Linhas");
    r.summary = lineBand({lineField(QStringLiteral("TOTAL GERAL"), 0)});
    r.beginLines();
    r.addGroupHeading(QStringLiteral("Cliente:"), QStringLiteral("ANA"));
    report::Band a = lineBand({lineField(QStringLiteral("linha a"), 10)});
    report::Band b = lineBand({lineField(QStringLiteral("linha b"), 10)});
    r.addLine(a);
    r.addLine(b);
    r.addGroupHeading(QStringLiteral("Cliente:"), QStringLiteral("BIA"), true);
    r.addLine(a);
    report::Band c = lineBand({lineField(QStringLiteral("linha c"), 10)});
    r.addLine(c, true);
    r.endLines();
    EXPECT_EQ(r.pageCount(), 3);
    const report::Prepared p = report::prepare(r);
    auto pageOf = [&](const QString& text) {
        const report::PreparedItem* i = preparedItem(p, text);
        return i ? i->page + 1 : 0;
    };
    EXPECT_EQ(pageOf(QStringLiteral("ANA")), 1);
    EXPECT_EQ(pageOf(QStringLiteral("linha b")), 1);
    EXPECT_EQ(pageOf(QStringLiteral("BIA")), 2);
    EXPECT_EQ(pageOf(QStringLiteral("linha c")), 3);
    EXPECT_EQ(pageOf(QStringLiteral("TOTAL GERAL")), 3);
    const QString text = r.text();
    EXPECT_LT(text.indexOf(QStringLiteral("ANA")), text.indexOf(QStringLiteral("linha a")));
    EXPECT_LT(text.indexOf(QStringLiteral("linha b")), text.indexOf(QStringLiteral("BIA")));
    EXPECT_EQ(text.count(QStringLiteral("TOTAL GERAL")), 1);
}

// A number column prints and sums as its text reads, whatever form the
// server stored it in: seventeen digits come back through the 15-digit
// text (0.12499999999999999 reads 0,125 and prints 0,13), an integer
// column prints with the report's decimals, a null prints nothing.
TEST(BandNumbers, NumberColumnsPrintAndSumAsTheirTextReads)
{
    struct Case {
        db::FieldKind kind;
        const char* stored;  // nullptr: NULL
        const char* printed;
        const char* masked;
    };
    const Case cases[] = {
        {db::FieldKind::Float, "1234.5", "1.234,50", "1234.50"},
        {db::FieldKind::Float, "0.12499999999999999", "0,13", "0.13"},
        {db::FieldKind::Float, "-0", "0,00", "0.00"},
        {db::FieldKind::Float, "2.5e-3", "0,00", "0.00"},
        {db::FieldKind::Integer, "7", "7,00", "7.00"},
        {db::FieldKind::Float, nullptr, "", ""},
        {db::FieldKind::String, "1.234,56", "1.234,56", "1234.56"},
    };
    for (const Case& c : cases) {
        std::vector<db::Row> rows(1);
        rows[0].push_back(c.stored ? db::Value{QByteArray(c.stored), false} : db::Value{});
        db::Query q;
        q.openRows({db::FieldDef{.name = QStringLiteral("valor"), .kind = c.kind}}, std::move(rows));
        report::BandedReport r;
        r.masks.number = [](const QString&, double v) { return QString::number(v, 'f', 2); };
        report::BandField plain = lineField({}, 0, 30);
        plain.field = QStringLiteral("valor");
        plain.format = report::Format::Number;
        report::BandField masked = lineField({}, 40, 30);
        masked.field = QStringLiteral("valor");
        masked.mask = QStringLiteral("#,##0.00");
        r.detailBand = lineBand({plain, masked});
        r.sums = {{QStringLiteral("valor"), {}, 80, 30}};
        r.load(q);
        QStringList lines;
        for (const QString& line : r.text().split(u'\n'))
            if (!line.trimmed().isEmpty())
                lines << line.simplified();
        const QString sum = QString::fromLatin1(c.stored ? c.printed : "0,00");
        const QStringList expected = c.stored ? QStringList{QString::fromLatin1(c.printed) + u' ' + QString::fromLatin1(c.masked), sum}
                                              : QStringList{sum};
        EXPECT_EQ(lines, expected) << c.stored;

        // The same as columns of a listing.
        q.first();
        report::BandedReport listing;
        listing.masks = r.masks;
        listing.columns.resize(2);
        listing.columns[0].field = listing.columns[1].field = QStringLiteral("valor");
        listing.columns[0].format = report::Format::Number;
        listing.columns[1].left = 40;
        listing.columns[1].mask = QStringLiteral("#,##0.00");
        listing.load(q);
        lines.clear();
        for (const QString& line : listing.text().split(u'\n'))
            if (!line.trimmed().isEmpty())
                lines << line.simplified();
        EXPECT_EQ(lines, c.stored ? QStringList{expected[0]} : QStringList{}) << c.stored;
    }
}

// A band prints each row's own values down the rows and over a second
// load of rows opened again with other columns: a value read again shares
// its text, a number written otherwise prints as its number, and a column
// moved or turned from dates to texts prints as it now is.
TEST(BandNumbers, EachRowPrintsItsOwnValuesAcrossLoads)
{
    auto linesOf = [](const report::BandedReport& r) {
        QStringList lines;
        for (const QString& line : r.text().split(u'\n'))
            if (!line.trimmed().isEmpty())
                lines << line.simplified();
        return lines;
    };
    auto value = [](const char* stored) { return stored ? db::Value{QByteArray(stored), false} : db::Value{}; };
    report::BandedReport r;
    report::BandField amount = lineField({}, 0, 60);
    amount.field = QStringLiteral("valor");
    amount.format = report::Format::Number;
    report::BandField day = lineField({}, 70, 30);
    day.field = QStringLiteral("dia");
    r.detailBand = lineBand({amount, day});
    const char* numbers[] = {"1.5", "1.5", "1.5000", "-0.0000", nullptr, "1234567890123.45", "0.0000001", "1.5"};
    const char* days[] = {"2026-11-05", "2026-11-05", "2026-11-05", "2026-11-06", "2026-11-06", nullptr, "2026-11-05", "2026-11-05"};
    std::vector<db::Row> rows, swapped;
    for (size_t i = 0; i < std::size(numbers); ++i) {
        rows.push_back({value(numbers[i]), value(days[i])});
        swapped.push_back({value(days[i]), value(numbers[i])});
    }
    db::Query q;
    q.openRows({db::FieldDef{.name = QStringLiteral("valor"), .kind = db::FieldKind::Float},
                db::FieldDef{.name = QStringLiteral("dia"), .kind = db::FieldKind::Date}},
               rows);
    r.load(q);
    EXPECT_EQ(linesOf(r), (QStringList{u"1,50 05/11/26"_s, u"1,50 05/11/26"_s, u"1,50 05/11/26"_s, u"0,00 06/11/26"_s,
                                       u"06/11/26"_s, u"1.234.567.890.123,45"_s, u"0,00 05/11/26"_s, u"1,50 05/11/26"_s}));

    // The same query opened again, its columns swapped and the days as texts.
    q.openRows({db::FieldDef{.name = QStringLiteral("dia"), .kind = db::FieldKind::String},
                db::FieldDef{.name = QStringLiteral("valor"), .kind = db::FieldKind::Float}},
               swapped);
    r.load(q);
    EXPECT_EQ(linesOf(r), (QStringList{u"1,50 2026-11-05"_s, u"1,50 2026-11-05"_s, u"1,50 2026-11-05"_s, u"0,00 2026-11-06"_s,
                                       u"2026-11-06"_s, u"1.234.567.890.123,45"_s, u"0,00 2026-11-05"_s,
                                       u"1,50 2026-11-05"_s}));
}

class GroupFooter : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("gft"));
        serverExec(QStringLiteral("create table `%1`.mestre (nome varchar(20), total double)").arg(base()));
        serverExec(QStringLiteral("create table `%1`.detalhe (nome varchar(20), valor double)").arg(base()));
        serverExec(QStringLiteral("insert into `%1`.mestre values ('A', 3), ('B', 0), ('C', 5)").arg(base()));
        serverExec(QStringLiteral("insert into `%1`.detalhe values ('A', 1), ('A', 2), ('C', 5)").arg(base()));
    }
};

// Each group's footer band prints right after its rows, its hook seeing the
// master row; with "only with rows" a group without rows prints its
// heading alone.
TEST_F(GroupFooter, FollowsEachGroupWithTheMasterRow)
{
    for (const bool onlyWithRows : {false, true}) {
        report::BandedReport r;
        report::Band detail = lineBand({lineField({}, 10)});
        detail.fields[0].field = QStringLiteral("valor");
        r.detailBand = detail;
        r.groups.caption = QStringLiteral("Grupo");
        r.groups.keyField = QStringLiteral("nome");
        r.groups.footerOnlyWithRows = onlyWithRows;
        r.groups.footer = lineBand({lineField(QStringLiteral("Total do grupo"), 0), lineField({}, 40)});
        r.groups.footer.fields[1].field = QStringLiteral("total");
        QStringList seen;
        r.groups.footer.beforePrint = [&seen](report::Band&, const db::Query* m) {
            seen << (m ? m->textOf(QStringLiteral("nome")) : QStringLiteral("-"));
        };
        db::Query master(&hub().ZivaraRede);
        db::Query detailRows(&hub().ZivaraRede);
        ASSERT_TRUE(master.open(QStringLiteral("select * from mestre order by nome")));
        r.loadGroups(master, detailRows, [&](db::Query& m) {
            detailRows.open(QStringLiteral("select * from detalhe where nome='%1' order by valor").arg(m.textOf(QStringLiteral("nome"))));
        });
        EXPECT_EQ(seen, onlyWithRows ? QStringList({QStringLiteral("A"), QStringLiteral("C")})
                                     : QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
        QStringList lines = r.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (QString& l : lines)
            l = l.simplified();
        const QStringList expected =
            onlyWithRows ? QStringList{QStringLiteral("Grupo A"), QStringLiteral("1"), QStringLiteral("2"),
                                       QStringLiteral("Total do grupo 3"), QStringLiteral("Grupo B"), QStringLiteral("Grupo C"),
                                       QStringLiteral("5"), QStringLiteral("Total do grupo 5")}
                         : QStringList{QStringLiteral("Grupo A"), QStringLiteral("1"), QStringLiteral("2"),
                                       QStringLiteral("Total do grupo 3"), QStringLiteral("Grupo B"),
                                       QStringLiteral("Total do grupo 0"), QStringLiteral("Grupo C"), QStringLiteral("5"),
                                       QStringLiteral("Total do grupo 5")};
        EXPECT_EQ(lines.mid(lines.size() - expected.size()), expected) << onlyWithRows;
    }
}
