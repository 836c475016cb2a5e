// The record-card listing: which caption and value pairs print, and its
// summary band with the totals of its expressions.
#include "fixtures.h"
#include "hubtest.h"
#include "platform/db/query.h"
#include "platform/report/prepared.h"
#include "printing/api/registerforms.h"
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class ImpGenerico03 : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("ig3"));
        serverExec(QStringLiteral("create table `%1`.ficha (codigo int, nome varchar(40), valor double)").arg(base()));
        serverExec(QStringLiteral("insert into `%1`.ficha values (1,'AGULHA',1234.5), (2,'BOTAO',2), (3,'COLCHETE',3)").arg(base()));
    }
    report::Prepared run(const printing::TImpGenerico03& t)
    {
        db::Query rows(&hub().ZivaraRede);
        EXPECT_TRUE(rows.open(QStringLiteral("select * from ficha order by codigo")));
        return report::prepare(*t.PrImpGenerico(rows));
    }
    static bool shows(const report::Prepared& p, const QString& text)
    {
        return std::any_of(p.items.begin(), p.items.end(), [&](const report::PreparedItem& i) { return i.isText() && i.text == text; });
    }
};

// A pair prints its caption and value when its field is set and is not the
// cell's own name; the first caption reads "Cli/For" until it is set.
TEST_F(ImpGenerico03, PrintsThePairsThatAreBound)
{
    printing::TImpGenerico03 t(hub());
    t.TituloPrincipal = QStringLiteral("Fichas");
    t.Db[0] = {QStringLiteral("nome"), 0, 60, 120};
    struct Case {
        size_t index;
        const char* caption;
        const char* field;
        const char* value;  // of the first row; null: the pair is left out
    } cases[] = {
        {1, "Código", "codigo", "1"},
        {2, "Valor", "valor", "1.234,50"},
        {4, "Quinto", "Db05", nullptr},
        {5, "Sexto", "DB06", nullptr},
        {6, "Sétimo", " ", nullptr},
    };
    double top = 20;
    for (const Case& c : cases) {
        t.Lb[c.index] = {QString::fromUtf8(c.caption), top, 0};
        t.Db[c.index] = {QString::fromUtf8(c.field), top, 60, 120,
                         c.index == 2 ? report::Format::Number : report::Format::Text};
        top += 14;
    }
    const report::Prepared p = run(t);
    EXPECT_TRUE(shows(p, QStringLiteral("Cli/For")));
    EXPECT_TRUE(shows(p, QStringLiteral("AGULHA")));
    for (const Case& c : cases) {
        EXPECT_EQ(shows(p, QString::fromUtf8(c.caption)), c.value != nullptr) << c.caption;
        if (c.value)
            EXPECT_TRUE(shows(p, QString::fromUtf8(c.value))) << c.caption;
    }
    EXPECT_FALSE(shows(p, QStringLiteral("Db05")));
}

// The summary band prints only when shown, once, on light yellow, with its
// captions and the totals of its expressions over every row; an expression
// that does not read prints nothing.
TEST_F(ImpGenerico03, TheSummaryTotalsItsExpressions)
{
    printing::TImpGenerico03 t(hub());
    t.Lb[0].caption = QStringLiteral("Nome");
    t.Db[0] = {QStringLiteral("nome"), 0, 60, 120};
    t.QrTotal[0] = {QStringLiteral("Total em valor:"), 4, 0};
    t.QrExpressao[0] = {QStringLiteral("valor * 2"), 4, 100, 80};
    t.QrExpressao[1] = {QStringLiteral("valor +"), 18, 100, 80};
    EXPECT_FALSE(shows(run(t), QStringLiteral("Total em valor:")));

    t.QrSumarioVisivel = true;
    const report::Prepared p = run(t);
    const auto count = [&](const QString& text) {
        return std::count_if(p.items.begin(), p.items.end(), [&](const report::PreparedItem& i) { return i.text == text; });
    };
    EXPECT_EQ(count(QStringLiteral("Total em valor:")), 1);
    EXPECT_EQ(count(QStringLiteral("2.479,00")), 1);
    EXPECT_EQ(count(QStringLiteral("#fffff2")), 1);
    EXPECT_EQ(count(QStringLiteral("0,00")), 0);
}

// Each row's band closes with a solid line one unit above its bottom,
// across the printable width.
TEST_F(ImpGenerico03, EachRowBandEndsInALine)
{
    printing::TImpGenerico03 t(hub());
    t.Db[0] = {QStringLiteral("nome"), 0, 60, 120};
    const report::Prepared p = run(t);
    std::vector<QRect> lines, firsts;
    for (const report::PreparedItem& i : p.items) {
        if (i.kind == report::PreparedItem::Kind::Rule && i.text == QLatin1String("QrLinha"))
            lines.push_back(i.box);
        for (const char* name : {"AGULHA", "BOTAO", "COLCHETE"})
            if (i.isText() && i.text == QLatin1String(name))
                firsts.push_back(i.box);  // a value placed at its band's top
    }
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_EQ(firsts.size(), 3u);
    const double band = t.BandaDados * printing::TImpGenerico03::kUnit;
    for (size_t r = 0; r < lines.size(); ++r) {
        EXPECT_NEAR(lines[r].top() - firsts[r].top(), (band - report::kPixel) * 10, 1.5) << r;
        EXPECT_EQ(lines[r].height(), 0);
        EXPECT_NEAR(lines[r].width(), (297 - 20) * 10, 2) << r;
    }
}

} // namespace
