// The first engine's portrait listing template: what it shows of what the
// caller bound, read from the prepared pages, and its row striping.
#include "fixtures.h"
#include "hubtest.h"
#include <QPainter>
#include "platform/db/query.h"
#include "platform/report/prepared.h"
#include "printing/api/impgenerico01.h"
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class ImpGenerico01 : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("ig1"));
        serverExec(QStringLiteral("create table `%1`.item (codigo int, nome varchar(40), valor double)").arg(base()));
        serverExec(QStringLiteral("insert into `%1`.item values (1,'AGULHA',1234.5), (2,'BOTAO',2), (3,'COLCHETE',3)").arg(base()));
    }
    void bindThreeColumns(printing::TImpGenerico01& t)
    {
        t.TituloPrincipal = QStringLiteral("Itens");
        t.Lb[0] = {QStringLiteral("Código"), 0, 60};
        t.Lb[1] = {QStringLiteral("Nome"), 70, 200};
        t.Lb[2] = {QStringLiteral("Valor"), 280, 100};
        t.Db[0] = QStringLiteral("codigo");
        t.Db[1] = QStringLiteral("nome");
        t.Db[2] = QStringLiteral("valor");
    }
    report::Prepared run(const printing::TImpGenerico01& t)
    {
        db::Query rows(&hub().ZivaraRede);
        EXPECT_TRUE(rows.open(QStringLiteral("select * from item order by codigo")));
        return report::prepare(*t.PrImpGenerico01(rows));
    }
    static std::vector<QString> texts(const report::Prepared& p, report::PreparedItem::Kind kind)
    {
        std::vector<QString> out;
        for (const report::PreparedItem& i : p.items)
            if (i.kind == kind)
                out.push_back(i.text);
        return out;
    }
};

// Columns 1 to 3 bound: their titles and separators 1 and 2 print, no
// other; a cell bound to its own name prints nothing and hides its title;
// the fourth sum label never prints.
TEST_F(ImpGenerico01, ShowsWhatIsBound)
{
    printing::TImpGenerico01 t(hub());
    bindThreeColumns(t);
    t.Lb[4] = {QStringLiteral("Quinta"), 400, 60};
    t.Db[4] = QStringLiteral("Db05");
    t.Soma[0].expression = QStringLiteral("valor");
    t.Soma[0].left = 280;
    t.Soma[0].width = 100;
    t.SomaLabel = {QStringLiteral("Total....:"), QString(), QString(), QStringLiteral("Quarta")};

    const printing::TImpGenerico01::Arranged a = t.arrange();
    EXPECT_EQ(std::count(a.cell.begin(), a.cell.end(), true), 3);
    EXPECT_FALSE(a.cell[4]);
    EXPECT_TRUE(a.separator[0] && a.separator[1]);
    EXPECT_EQ(std::count(a.separator.begin(), a.separator.end(), true), 2);
    EXPECT_FALSE(a.sumLabel[3]);

    const report::Prepared p = run(t);
    EXPECT_EQ(texts(p, report::PreparedItem::Kind::Rule), (std::vector<QString>{QStringLiteral("Sh01"), QStringLiteral("Sh02")}));
    const std::vector<QString> shown = texts(p, report::PreparedItem::Kind::Text);
    for (const char* t : {"Código", "Nome", "Valor", "AGULHA", "1.239,50", "Total....:"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), QString::fromUtf8(t)), shown.end()) << t;
    for (const char* t : {"Quinta", "Db05", "Quarta"})
        EXPECT_EQ(std::find(shown.begin(), shown.end(), QString::fromUtf8(t)), shown.end()) << t;

    // Only column 1 and the unbound second: separator 1 still prints.
    printing::TImpGenerico01 one(hub());
    one.Lb[0] = {QStringLiteral("Código"), 0, 60};
    one.Db[0] = QStringLiteral("codigo");
    EXPECT_EQ(texts(run(one), report::PreparedItem::Kind::Rule), std::vector<QString>{QStringLiteral("Sh01")});
}

// The note prints only when shown: once, under the totals, across the
// header's width less 15 units, high enough for every line it wraps to.
TEST_F(ImpGenerico01, TheNoteFollowsTheTotalsWhenShown)
{
    printing::TImpGenerico01 t(hub());
    bindThreeColumns(t);
    t.Soma[0].expression = QStringLiteral("valor");
    t.Soma[0].left = 280;
    t.Soma[0].width = 100;
    QString note = QStringLiteral("Conferido pelo caixa.");
    for (int i = 0; i < 40; ++i)
        note += QStringLiteral(" palavra");
    t.Observacao = note;
    auto find = [](const report::Prepared& p, const QString& text) {
        return std::find_if(p.items.begin(), p.items.end(), [&](const report::PreparedItem& i) { return i.isText() && i.text == text; });
    };
    const report::Prepared hidden = run(t);
    EXPECT_EQ(find(hidden, note), hidden.items.end());

    t.ObservacaoVisivel = true;
    const report::Prepared p = run(t);
    ASSERT_EQ(std::count_if(p.items.begin(), p.items.end(), [&](const report::PreparedItem& i) { return i.text == note; }), 1);
    const auto memo = find(p, note);
    const auto total = find(p, QStringLiteral("1.239,50"));
    ASSERT_NE(total, p.items.end());
    EXPECT_EQ(memo->page, p.pageCount - 1);
    EXPECT_GE(memo->box.top(), total->box.bottom());
    // A4 less its 10 mm margins less 15 units, in tenths of a millimetre.
    EXPECT_NEAR(memo->box.width(), (210 - 20 - 15 * printing::TImpGenerico01::kUnit) * 10, 2);
    // 40 words do not fit one line: the box holds at least two.
    EXPECT_GT(memo->box.height(), 2 * memo->font.pixelSize());
    EXPECT_LE(memo->box.bottom(), p.paper.height() * 10);
}

// With "ImprimeAmarelo" on the rows alternate white and light yellow, and
// the next print goes on from the last row's colour; off, no row is
// striped.
TEST_F(ImpGenerico01, RowStripesGoOnFromPrintToPrint)
{
    printing::TImpGenerico01 t(hub());
    bindThreeColumns(t);
    hub().ListaConfigLocal.removeAll(QStringLiteral("imprimeamarelo"));
    EXPECT_TRUE(texts(run(t), report::PreparedItem::Kind::Fill).empty());

    hub().ListaConfigLocal << QStringLiteral("imprimeamarelo");
    const report::Prepared shot = run(t);
    const std::vector<QString> first = texts(shot, report::PreparedItem::Kind::Fill);
    QImage page(840, 1188, QImage::Format_RGB32);  // A4 at 4 dots a millimetre
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.scale(4, 4);
        shot.paintPage(0, painter);
    }
    keepPicture(page, QStringLiteral("impgenerico01.png"));
    const std::vector<QString> second = texts(run(t), report::PreparedItem::Kind::Fill);
    hub().ListaConfigLocal.removeAll(QStringLiteral("imprimeamarelo"));
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(second.size(), 3u);
    const QString white = QStringLiteral("#ffffff"), yellow = QStringLiteral("#ffffdf");
    EXPECT_NE(first[0], first[1]);
    EXPECT_EQ(first[0], first[2]);
    EXPECT_NE(second[0], first[2]);  // goes on: three rows left it on the other colour
    for (const QString& c : first)
        EXPECT_TRUE(c == white || c == yellow) << c.toStdString();
}

// Page, date, time and version stand at the header's right: captions 99
// units from its right edge, values 57, each value on its caption's line;
// the date and operator block of other reports is not drawn.
TEST_F(ImpGenerico01, PlacesPageDateTimeAndVersionInTheHeader)
{
    printing::TImpGenerico01 t(hub());
    bindThreeColumns(t);
    db::Query rows(&hub().ZivaraRede);
    ASSERT_TRUE(rows.open(QStringLiteral("select * from item order by codigo")));
    auto r = t.PrImpGenerico01(rows);
    r->printedAt = QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9));
    const report::Prepared p = report::prepare(*r);
    const auto at = [&](const QString& text) {
        return std::find_if(p.items.begin(), p.items.end(), [&](const report::PreparedItem& i) { return i.isText() && i.text == text; });
    };
    // The header's right edge, in tenths of a millimetre from the paper's corner.
    const double right = (210 - 10) * 10;
    const double unit = printing::TImpGenerico01::kUnit * 10;
    const struct {
        const char* caption;
        const char* value;  // null: not checked
    } cases[] = {{"Página:", "1"}, {"Data:", "05/03/2025"}, {"Hora:", "14:07:09"}, {"Versão:", nullptr}};
    int previous = -1;
    for (const auto& c : cases) {
        const auto caption = at(QString::fromUtf8(c.caption));
        ASSERT_NE(caption, p.items.end()) << c.caption;
        EXPECT_NEAR(caption->box.left(), right - 99 * unit, 1.5) << c.caption;
        EXPECT_GT(caption->box.top(), previous) << c.caption;
        previous = caption->box.top();
        if (!c.value)
            continue;
        const auto value = at(QString::fromUtf8(c.value));
        ASSERT_NE(value, p.items.end()) << c.value;
        EXPECT_NEAR(value->box.left(), right - 57 * unit, 1.5) << c.value;
        EXPECT_EQ(value->box.top(), caption->box.top()) << c.value;
        EXPECT_LE(value->box.right(), right + 1) << c.value;
    }
    EXPECT_EQ(at(QStringLiteral("05/03/2025 14:07")), p.items.end());
}

} // namespace
