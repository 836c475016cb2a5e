// Barcode labels: packing into sheet rows, the sheets' layout, the
// generator's list, the register's generation and the label settings.
#include "fixtures.h"
#include "refusedrows.h"
#include "hubtest.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "data/genericodb.h"
#include "printing/printing_api.h"
#include "shell/hub/clock.h"
#include "stock/labels/codigobarra.h"
#include "stock/labels/etiquetas.h"
#include "stock/labels/paineisetiqueta.h"
#include "reportfit.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include "shell/hub/sqlhelpers.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace labels_test {

using namespace Qt::StringLiterals;
using namespace stock::internal;
using testing_support::lastMessage;

// Counts the filled slots in each packed row, a slot being filled when its `cod` is not empty.
// Five labels in rows of three give {3, 2}, although the second row still has its empty slots.
std::vector<int> rowSizes(const std::vector<LabelRow>& rows)
{
    std::vector<int> sizes;
    for (const LabelRow& r : rows)
        sizes.push_back(int(std::count_if(r.begin(), r.end(), [](const LabelSlot& s) { return !s.cod.isEmpty(); })));
    return sizes;
}

// Builds a list line from a code and a quantity. The price goes into the first of the four price
// positions and the others stay zero, so a test that needs several prices overwrites `precos`
// afterwards.
LabelLine line(const QString& code, double qtde, double price = 10)
{
    LabelLine l;
    l.codigo = code;
    l.descricao = u"PRODUTO "_s + code;
    l.qtde = qtde;
    l.precos = {price, 0, 0, 0};
    return l;
}

// Reads a Code 39 symbol back from its modules ('1' dark, '0' light): nine
// elements a character, three of them wide, start and stop '*' dropped.
// Empty when the modules are no Code 39 symbol.
QString decodeCode39(const QString& modules)
{
    // Each pattern lists a character's nine elements from left to right, beginning with a bar and
    // alternating bar and space; 1 marks a wide element.
    static const std::pair<char, const char*> table[] = {
        {'0', "000110100"}, {'1', "100100001"}, {'2', "001100001"}, {'3', "101100000"}, {'4', "000110001"},
        {'5', "100110000"}, {'6', "001110000"}, {'7', "000100101"}, {'8', "100100100"}, {'9', "001100100"},
        {'A', "100001001"}, {'B', "001001001"}, {'C', "101001000"}, {'D', "000011001"}, {'E', "100011000"},
        {'F', "001011000"}, {'G', "000001101"}, {'H', "100001100"}, {'I', "001001100"}, {'J', "000011100"},
        {'K', "100000011"}, {'L', "001000011"}, {'M', "101000010"}, {'N', "000010011"}, {'O', "100010010"},
        {'P', "001010010"}, {'Q', "000000111"}, {'R', "100000110"}, {'S', "001000110"}, {'T', "000010110"},
        {'U', "110000001"}, {'V', "011000001"}, {'W', "111000000"}, {'X', "010010001"}, {'Y', "110010000"},
        {'Z', "011010000"}, {'-', "010000101"}, {'.', "110000100"}, {' ', "011000100"}, {'$', "010101000"},
        {'/', "010100010"}, {'+', "010001010"}, {'%', "000101010"}, {'*', "010010100"}};
    // The modules become run lengths first: "110100" gives 2, 1, 1, 2. The colours need not be
    // stored, since neighbouring runs alternate.
    std::vector<int> runs;
    for (int i = 0; i < modules.size();) {
        int j = i;
        while (j < modules.size() && modules[j] == modules[i])
            ++j;
        runs.push_back(j - i);
        i = j;
    }
    // A dark first module puts the bars at the even run indexes. The character step below is ten,
    // also even, so every character read starts on a bar, as the table expects.
    if (runs.empty() || modules[0] != u'1')
        return {};
    // The thinnest run stands for one narrow element, so the symbol can be read at whatever module
    // width it was drawn.
    const int narrow = *std::min_element(runs.begin(), runs.end());
    QString text;
    // Characters of nine elements, each followed by one gap.
    for (size_t at = 0; at + 9 <= runs.size(); at += 10) {
        std::string pattern;
        // An element is wide above one and a half narrow widths, in integer arithmetic: with
        // narrow 1 the limit is 1, so 2 is wide; with narrow 2 it is 3, so 3 is still narrow and 4
        // is wide.
        for (size_t e = at; e < at + 9; ++e)
            pattern += runs[e] > narrow * 3 / 2 ? '1' : '0';
        const auto* hit = std::find_if(std::begin(table), std::end(table), [&](const auto& t) { return pattern == t.second; });
        // One unknown pattern rejects the whole symbol, so a damaged code cannot pass as a shorter
        // valid one.
        if (hit == std::end(table))
            return {};
        text += QLatin1Char(hit->first);
    }
    // The length check is needed because a lone '*' both starts and ends with the mark and would
    // otherwise count as an empty code.
    if (text.size() < 2 || !text.startsWith(u'*') || !text.endsWith(u'*'))
        return {};
    return text.mid(1, text.size() - 2);
}

// Each case gives a sheet kind, a column count and a number of labels, with the filled slots
// expected in each row. The cases pin the limits: the generic sheet stops at seven a row even when
// nine are asked for, zero columns still gives one, and the three-line JetForm puts four in a row
// although three columns are passed.
TEST(LabelPacking, RowsFollowTheSheetKindAndColumns)
{
    const struct {
        const char16_t* kind;
        int columns;
        int labels;
        std::vector<int> rows;
    } cases[] = {
        {u"Genérica", 3, 5, {3, 2}},       {u"Genérica", 3, 6, {3, 3}},      {u"", 0, 5, {1, 1, 1, 1, 1}},
        {u"Genérica", 9, 9, {7, 2}},       {kJetForm3Linhas, 3, 5, {4, 1}},  {kJetForm2Linhas, 3, 5, {2, 2, 1}},
        {kJetForm2Linhas, 1, 3, {1, 1, 1}}, {kVariosPrecos, 6, 8, {6, 2}},
    };
    for (const auto& c : cases) {
        const QString kind = QString::fromUtf16(c.kind);
        // All instalment counts are 1 here, so the division of prices cannot influence the
        // packing.
        EXPECT_EQ(rowSizes(packLabels({line(u"A"_s, c.labels)}, kind, c.columns, {1, 1, 1, 1})), c.rows)
            << qPrintable(kind) << " " << c.columns << " " << c.labels;
    }
    // Lines share rows; a fractional, zero or negative quantity gives none.
    const auto rows = packLabels({line(u"A"_s, 1), line(u"B"_s, 2.5), line(u"C"_s, 0), line(u"D"_s, -1), line(u"E"_s, 2)},
                                 u"Genérica"_s, 3, {1, 1, 1, 1});
    // A gives one label and E two; B with 2.5, C with 0 and D with -1 give none. That makes one
    // row of three.
    ASSERT_EQ(rowSizes(rows), (std::vector<int>{3}));
    // E follows A directly: the skipped lines leave no empty slot between them.
    EXPECT_EQ(rows[0][1].cod, u"E"_s);
    EXPECT_EQ(rows[0][2].cod, u"E"_s);
}

// The instalment counts matter for the sheet with several prices and have no effect on the generic
// one.
TEST(LabelPacking, SeveralPricesAreDividedByTheirInstalments)
{
    LabelLine l = line(u"A"_s, 1, 100);
    l.precos = {100, 90, 80, 70};
    // The counts {1, 3, 0, 1} turn 90 into 90 / 3 = 30. The third price has zero instalments and
    // stays at 80 instead of being divided by zero.
    const auto several = packLabels({l}, QString::fromUtf16(kVariosPrecos), 3, {1, 3, 0, 1});
    EXPECT_EQ(several[0][0].precos, (std::array<double, 4>{100, 30, 80, 70}));
    // Other sheets keep the prices as they are.
    EXPECT_EQ(packLabels({l}, u"Genérica"_s, 3, {1, 3, 0, 1})[0][0].precos, l.precos);
}

// Fixture for the tests that need databases. The hub is created once for the suite, so rows,
// settings and the workstation's configuration outlive a test, and SetUp brings them back to a
// known state before each one. The helpers write to three databases: `ZivaraRede` for products and
// documents, `ZivaraLocal` for the workstation's settings and `Tmp` for the work tables.
class Labels : public testing_support::HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(u"lbl"_s);
        // Opening each table with no rows makes a table that cannot be opened fail here, before
        // SetUp tries to empty it.
        for (const char* table : {"estoque", "venda", "vendadet", "seriecp"}) {
            db::Query q;
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from "_s + QLatin1String(table) + u" limit 0"_s, false));
        }
    }
    void SetUp() override
    {
        ui::MessageBoxScript::setActive(true);
        ui::MessageBoxScript::clear();
        // Messages to the user begin with this name, and the tests compare it, as in "ANA código
        // não encontrado !!!".
        hub().setSetting(u"ApelidoUsuario"_s, u"ANA"_s);
        // The generated list carries this company name in `fantasia`, which the purchases test
        // expects.
        hub().setSetting(u"NomeEmpresa"_s, u"LOJA MODELO"_s);
        for (const char* table : {"estoque", "venda", "vendadet", "seriecp"})
            exec(u"delete from "_s + QLatin1String(table));
        hub().sql().ClearWorkTable(u"detalhe"_s, u"tmp"_s);
        hub().sql().ClearWorkTable(u"codbarra"_s, u"tmp"_s);
        hub().sql().ClearWorkTable(u"etiqueta"_s, u"tmp"_s);
        // A workstation row as it is first written.
        hub().ZivaraLocal.execute(u"drop table if exists configgrl"_s);
        // The table was dropped by plain SQL, so what the schema cache holds about it is out of
        // date. It is forgotten before the builder runs.
        hub().schema().forgetSchemaCache();
        dm().runBuilder(u"loc\\configgrl"_s, false);
    }
    void TearDown() override
    {
        // Tests look at the list of open previews to find their own, so a preview left open here
        // would be found by the next test.
        for (QDialog* d : printing::openPreviews())
            d->close();
        ui::MessageBoxScript::clear();
    }
    // ASSERT_TRUE leaves this helper, not the test that called it. A failed statement marks the
    // test as failed with its SQL and error text, and the test runs on.
    static void exec(const QString& sql)
    {
        ASSERT_TRUE(hub().ZivaraRede.execute(sql).ok) << qPrintable(sql + u' ' + hub().ZivaraRede.lastErrorText());
    }
    static void tmp(const QString& sql) { ASSERT_TRUE(hub().Tmp.execute(sql).ok) << qPrintable(sql + hub().Tmp.lastErrorText()); }
    static QStringList tmpRows(const QString& sql) { return testing_support::queryRows(hub().Tmp, sql); }
    static QStringList localRows(const QString& sql) { return testing_support::queryRows(hub().ZivaraLocal, sql); }
    // Stores a product whose supplier code is its own code with an F in front (P1 has FP1), so a
    // test can tell which of the two was used. `pending` goes into `codbarra`, the number of
    // labels waiting to be generated.
    static void product(const QString& code, double price, int pending = 0, const QString& company = u"LOJA"_s)
    {
        exec(u"insert into estoque (empresa,codigo,codigofornecedor,descricao,precovenda,codbarra) values ("_s + db::quote(company)
             + u","_s + db::quote(code) + u","_s + db::quote(u"F"_s + code) + u","_s + db::quote(u"PRODUTO "_s + code) + u","_s
             + db::sqlNumber(price) + u","_s + QString::number(pending) + u")"_s);
    }
    // `sets` is raw SQL, so text values need their own quotes. There is no where clause: the
    // change reaches every row of the table.
    static void configure(const QString& sets) { ASSERT_TRUE(hub().ZivaraLocal.execute(u"update configgrl set "_s + sets).ok); }
    // The sheet of the workstation's kind over the packed rows.
    static std::shared_ptr<report::BandedReport> sheet(const std::vector<LabelRow>& rows, const LabelOptions& o = {})
    {
        writeSheetRows(hub(), rows);
        db::Query q(&hub().Tmp);
        EXPECT_TRUE(q.open(u"select * from codbarra"_s));
        return buildSheet(LabelSettings::load(hub()), o, q);
    }
    // The first page painted at four pixels a millimetre, saved for a look.
    static QImage render(report::BandedReport& r, const QString& name)
    {
        // 840 by 1188 pixels at four a millimetre is a page of 210 by 297 mm.
        QImage page(840, 1188, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter p(&page);
            p.scale(4, 4);
            // The report paints from the corner inside its margins. The 195 by 284 area below is
            // the page less the generic sheet's margins: 210 - 10 - 5 and 297 - 12 - 1.
            p.translate(r.margins.left(), r.margins.top());
            r.paintPage(0, p, QRectF(0, 0, 195, 284));
        }
        testing_support::keepPicture(page, name);
        return page;
    }
    // Finds a field of the detail band by name. A missing one fails the test but still yields a
    // field, so the comparisons that follow do not go through a null pointer. That stand-by field
    // is shared by all calls and is meant for reading.
    static report::BandField& field(report::BandedReport& r, const QString& name)
    {
        report::BandField* f = r.detailBand.field(name);
        EXPECT_TRUE(f) << qPrintable(name);
        static report::BandField none;
        return f ? *f : none;
    }
};

// Starts from the row SetUp has just built, with nothing configured, and compares the loaded
// settings with the sheet that results from them.
TEST_F(Labels, ANewWorkstationRowHoldsTheGenericSheetSettings)
{
    const LabelSettings s = LabelSettings::load(hub());
    EXPECT_EQ(QStringList({s.QtdeColunas, s.TopoBarra, s.LeftBarra, s.AlturaBarra, s.ComprimentoBarra, s.DistanciaBarras,
                           s.AlturaEtiqueta, s.DistanciaLinhas, s.ImpressoraBarra, s.EtqFonte, s.EtqFontePreco}),
              QStringList({u"3"_s, u"12"_s, u"10"_s, u"43"_s, u"250"_s, u"15"_s, u"94"_s, u"0"_s, QString(), u"7"_s, u"7"_s}));
    // `ImpressoraBarra` is still blank here, and the blank kind with three columns gives a sheet
    // as the generic one does.
    auto r = sheet(packLabels({line(u"A"_s, 5)}, s.ImpressoraBarra, 3, {1, 1, 1, 1}));
    ASSERT_TRUE(r);
    // The left margin is `LeftBarra` (10) and the top margin `TopoBarra` (12).
    EXPECT_EQ(r->margins, QMarginsF(10, 12, 5, 1));
    // The sheet has fields for more slots than the three columns in use; those past the column
    // count are hidden.
    EXPECT_FALSE(field(*r, u"Barra4"_s).visible);
    EXPECT_TRUE(field(*r, u"Barra3"_s).visible);
    EXPECT_FALSE(field(*r, u"Preco1"_s).visible);  // ImprimePreco is blank
    // An unknown kind prints nothing.
    configure(u"ImpressoraBarra='Outra'"_s);
    // The null result comes from the kind alone, as an empty row list is no reason for it in the
    // builder's answer to the known kinds.
    EXPECT_FALSE(sheet({}));
}

// Checks positions against the default settings (bar 250 wide and 43 high, label 94 high, 15
// between bars), then paints the page to see that the fields really print there.
TEST_F(Labels, TheGenericSheetPlacesCodeAndPrice)
{
    configure(u"ImprimePreco='T', ImprimeNomeBarra='T'"_s);
    auto r = sheet(packLabels({line(u"12345"_s, 2, 90)}, u"Genérica"_s, 3, {1, 1, 1, 1}));
    ASSERT_TRUE(r);
    const report::BandField& code = field(*r, u"Codigo1"_s);
    EXPECT_EQ(code.width, 125);
    EXPECT_EQ(field(*r, u"Preco1"_s).left, code.left + 125 + 5);
    EXPECT_EQ(field(*r, u"Preco1"_s).top, code.top);
    // The first bar starts at 2, so the second is at 2 + 250 + 15 = 267.
    EXPECT_EQ(field(*r, u"Barra2"_s).left, 2 + 250 + 15);
    // Counted up from the foot of the label: 94 - 13 - 43 - 3 = 35 is where the bar begins.
    EXPECT_EQ(field(*r, u"Barra1"_s).top, 94 - 13 - 43 - 3);
    // The settings configured earlier stay on. This one moves the price from beside the code to
    // the right edge of the bar.
    configure(u"ImprimePrecoDireitaBarra='T'"_s);
    r = sheet(packLabels({line(u"12345"_s, 2, 90)}, u"Genérica"_s, 3, {1, 1, 1, 1}));
    EXPECT_EQ(field(*r, u"Preco2"_s).left, field(*r, u"Barra2"_s).left + 250);
    EXPECT_EQ(field(*r, u"Preco2"_s).top, 24);
    EXPECT_TRUE(field(*r, u"Codigo2"_s).autoSize);

    // Painted: the filled slots carry bars and the price, the empty third
    // slot nothing at all.
    ASSERT_EQ(r->pageCount(), 1);
    // Must equal the scale used in render(), or the columns counted below miss the labels.
    const double dpmm = 4;  // pixels to a millimetre
    const QImage page = render(*r, u"etiquetas-generica.png"_s);
    // Counts the dark pixels in one slot's column over the whole page height. Slots are 250 + 15 =
    // 265 apart; the column starts 50 into the bar and is 200 wide, so for the first slot it
    // covers 52 to 252, ending at the bar's right edge.
    auto dark = [&](int slot) {
        // The label's column past the price of the label before it, in
        // millimetres from the page's left edge.
        const double left = r->margins.left() + (2 + 50 + (slot - 1) * 265) * report::kPixel;
        int count = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = int(left * dpmm); x < int((left + 200 * report::kPixel) * dpmm) && x < page.width(); ++x)
                count += qGray(page.pixel(x, y)) < 128;
        return count;
    };
    // 500 is a loose lower bound that shows bars were painted. The empty slot is held to exactly
    // zero, so even a stray "0,00" or a single bar would fail.
    EXPECT_GT(dark(1), 500);
    EXPECT_GT(dark(2), 500);
    EXPECT_EQ(dark(3), 0);
    EXPECT_TRUE(r->text().contains(u"R$90"_s)) << qPrintable(r->text());
}

// Follows a supplier code from the generated list to the painted symbol and reads it back, then
// puts a code in the list that the symbol cannot carry.
TEST_F(Labels, AThirteenDigitFactoryCodeIsDrawnWholeOrAnUndrawableCodeIsRefused)
{
    exec(u"insert into estoque (empresa,codigo,codigofornecedor,descricao,precovenda,codbarra) values "
         "('LOJA','P1','7896006716112','CAFE TORRADO 500G',18.9,1)"_s);
    // With `codigoFabrica` set, the list's `codigo` receives the supplier's code instead of P1.
    // The product waits for one label, hence the single symbol expected further down.
    LabelGeneration g;
    g.codigoFabrica = true;
    gerarEtiquetas(hub(), g, u"RECNO,CODIGO,CODIGOFORNECEDOR,DESCRICAO,descricaoetiqueta,LOCALIZACAO,ESTOQUEEXTRA1,"
                             "ESTOQUEEXTRA2,PRECOVENDA,CODBARRA"_s,
                   u"select * from estoque"_s);
    EXPECT_EQ(tmpRows(u"select codigo from detalhe"_s), QStringList{u"7896006716112"_s});
    auto* generator = new TCodigoBarra(hub());
    // With false the call returns while the generator stays open, so the test can press its
    // buttons itself.
    generator->MostraCpEtiqueta(false);
    generator->CkCodigoFabrica->setChecked(true);
    generator->buttons.value(u"BtEtiquetaSiga"_s)->click();
    EXPECT_EQ(lastMessage(), QString());
    ASSERT_TRUE(generator->lastSheet);
    std::vector<report::BandedReport::Painted> painted;
    // The sheet records what it paints while this pointer is set. It is taken back after the
    // painting because the vector is local to the test.
    generator->lastSheet->painted = &painted;
    render(*generator->lastSheet, u"etiquetas-ean13.png"_s);
    generator->lastSheet->painted = nullptr;
    int symbols = 0;
    for (const auto& p : painted)
        if (p.kind == report::BandedReport::PaintedKind::Barcode) {
            // Decoding the drawn modules proves more than comparing the text: all thirteen digits
            // must survive the encoding.
            EXPECT_EQ(decodeCode39(report::code39Modules(p.text)), u"7896006716112"_s);
            ++symbols;
        }
    EXPECT_EQ(symbols, 1);
    generator->close();

    // A code with lower-case letters cannot be drawn as it is stored: it is
    // named, and no sheet is built.
    tmp(u"update detalhe set codigo='cx-12', codigofornecedor='cx-12'"_s);
    generator = new TCodigoBarra(hub());
    generator->MostraCpEtiqueta(false);
    generator->buttons.value(u"BtEtiquetaSiga"_s)->click();
    EXPECT_TRUE(lastMessage().contains(u"\"cx-12\" não pode ser impresso em código de barras"_s)) << qPrintable(lastMessage());
    EXPECT_FALSE(generator->lastSheet);
    generator->close();
}

// Paints every kind with long texts and a price above a thousand, then checks that nothing leaves
// its place, nothing overlaps and nothing is lost.
TEST_F(Labels, EverySheetKindFitsItsPageAtTheDefaultSettings)
{
    configure(u"ImprimePreco='T', ImprimeNomeBarra='T'"_s);
    // Nine labels fill more than one row, so the overlap check also meets labels above and below
    // each other.
    LabelLine l = line(u"7896006716112"_s, 9, 1234.5);
    l.descricao = u"CAFE TORRADO E MOIDO EXTRA FORTE 500G"_s;
    l.codigofornecedor = u"FAB-77"_s;
    l.fantasia = u"LOJA MODELO"_s;
    l.precos = {1234.5, 1100, 990, 880};
    for (const char16_t* kind : {u"", u"Genérica", kVariosPrecos, kJetForm3Linhas, kJetForm2Linhas, kJetForm2Colunas}) {
        const QString name = QString::fromUtf16(kind);
        // The kind is set here for the builder and passed below to packLabels; the two must agree.
        configure(u"ImpressoraBarra="_s + db::quote(name));
        auto r = sheet(packLabels({l}, name, 3, {1, 1, 1, 1}));
        ASSERT_TRUE(r) << qPrintable(name);
        EXPECT_EQ(testing_support::reportMisfits(*r), QStringList()) << qPrintable(name);
        // Each of the three labels shows its description and its price.
        std::vector<report::BandedReport::Painted> painted;
        r->painted = &painted;
        render(*r, u"etiquetas-padrao-%1.png"_s.arg(name.isEmpty() ? u"vazia"_s : name.left(12).replace(u' ', u'-')));
        r->painted = nullptr;
        QStringList texts;
        for (const auto& p : painted)
            texts << p.text;
        // No part of a label covers another (or the next row's).
        for (size_t i = 0; i < painted.size(); ++i)
            for (size_t j = i + 1; j < painted.size(); ++j) {
                const QRectF both = painted[i].box.intersected(painted[j].box);
                // Boxes may touch or share a thin edge. Only an overlap of more than 0.3 in both
                // directions counts as one part covering another.
                EXPECT_FALSE(both.width() > 0.3 && both.height() > 0.3)
                    << qPrintable(name + u": '"_s + painted[i].text + u"' covers '"_s + painted[j].text + u"'"_s);
            }
        EXPECT_GE(texts.filter(u"CAFE TORRADO"_s).size(), 3) << qPrintable(name + u": "_s + texts.join(u'|'));
        // The price 1234.5 must appear whole, with its thousands point and two decimals.
        EXPECT_GE(texts.filter(u"1.234,50"_s).size(), 3) << qPrintable(name + u": "_s + texts.join(u'|'));
    }
}

// The second price is paid in three instalments and the third in none, so one sheet shows both a
// divided price and a line that is left out.
TEST_F(Labels, TheSeveralPricesSheetStacksThePriceLinesThatPrint)
{
    configure(u"ImpressoraBarra='Vários Preços'"_s);
    LabelLine l = line(u"A"_s, 1, 100);
    l.precos = {100, 90, 80, 70};
    LabelOptions o;
    o.parcelas = {1, 3, 0, 1};
    // The same instalments go in twice: packLabels divides the prices by them, and the options
    // tell the sheet which lines to show.
    auto r = sheet(packLabels({l}, QString::fromUtf16(kVariosPrecos), 3, o.parcelas), o);
    ASSERT_TRUE(r);
    // The bar begins at 23 and is 43 high, so the code stands at 66 and the price lines follow
    // from 66 + 14 = 80 in steps of 20.
    const double codeTop = 23 + 43;
    EXPECT_EQ(field(*r, u"Barra1"_s).top, 23);  // the description strip keeps its room
    EXPECT_EQ(field(*r, u"Preco1_1"_s).top, codeTop + 14);
    EXPECT_EQ(field(*r, u"Preco2_1"_s).top, codeTop + 14 + 20);
    EXPECT_FALSE(field(*r, u"Preco3_1"_s).visible);
    EXPECT_FALSE(field(*r, u"Legenda3_1"_s).visible);
    // The fourth price stands at 66 + 14 + 40 = 120, the third line's place: the hidden line
    // leaves no gap.
    EXPECT_EQ(field(*r, u"Preco4_1"_s).top, codeTop + 14 + 40);
    // Caption and price share the bar's width of 250, half each, with the price on the right.
    EXPECT_EQ(field(*r, u"Legenda2_1"_s).width, 125);
    EXPECT_EQ(field(*r, u"Preco2_1"_s).left, field(*r, u"Barra1"_s).left + 125);
    render(*r, u"etiquetas-varios-precos.png"_s);
    const QString shown = r->text();
    // 90 in three instalments prints as 30,00. The third price is still 80 in the packed row but
    // must not print.
    EXPECT_TRUE(shown.contains(u"R$30,00"_s)) << qPrintable(shown);
    EXPECT_FALSE(shown.contains(u"R$80,00"_s)) << qPrintable(shown);
}

// These sheets set their own columns: three are passed, yet the two-line sheet shows two bars and
// hides the third.
TEST_F(Labels, TheFixedSheetsShowTheirColumns)
{
    configure(u"ImpressoraBarra='JetForm - 2 Linhas'"_s);
    auto r = sheet(packLabels({line(u"A"_s, 3)}, QString::fromUtf16(kJetForm2Linhas), 3, {1, 1, 1, 1}));
    ASSERT_TRUE(r);
    EXPECT_FALSE(field(*r, u"Fantasia1"_s).visible);
    EXPECT_TRUE(field(*r, u"BarraMeio2"_s).visible);
    EXPECT_FALSE(field(*r, u"BarraMeio3"_s).visible);
    render(*r, u"etiquetas-jetform-2-linhas.png"_s);
    configure(u"ImpressoraBarra='JetForm - 2 colunas'"_s);
    LabelOptions o;
    // This option takes the prices off the sheet while the description still prints.
    o.naoImprimirPreco = true;
    r = sheet(packLabels({line(u"A"_s, 1)}, QString::fromUtf16(kJetForm2Colunas), 3, {1, 1, 1, 1}), o);
    ASSERT_TRUE(r);
    EXPECT_TRUE(field(*r, u"Codigo_1"_s).turned);
    EXPECT_FALSE(field(*r, u"PrecoEsquerda1_1"_s).visible);
    render(*r, u"etiquetas-jetform-2-colunas.png"_s);
    // The second slot is empty: nothing of it prints.
    const QString shown = r->text();
    EXPECT_TRUE(shown.contains(u"PRODUTO A"_s));
    // This catches the zero price of the empty slot, and also the label's own price, since "10,00"
    // contains the same text.
    EXPECT_FALSE(shown.contains(u"0,00"_s)) << qPrintable(shown);
}

// A user's click and key: through the window system, where a window that a
// modal one blocks takes neither.
void userClick(QWidget* w)
{
    ASSERT_TRUE(w);
    QWidget* window = w->window();
    ASSERT_TRUE(window->windowHandle());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, w->mapTo(window, w->rect().center()));
}

// The key goes to the window and not to a given widget, so the window's own focus decides who
// receives it.
void userKey(QWidget* window, Qt::Key key)
{
    ASSERT_TRUE(window->windowHandle());
    QTest::keyClick(window->windowHandle(), key);
}

// The generator runs modally and opens a preview above itself; the preview must still take input.
// The steps run inside the modal loop and leave their results in flags, which are checked once the
// loop has ended.
TEST_F(Labels, ThePreviewOverTheModalGeneratorTakesClicksAndKeys)
{
    product(u"P1"_s, 25);
    tmp(u"insert into detalhe (numero,empresa,codigo,descricao,precovenda,qtde) values ('1','LOJA','P1','PRODUTO P1',25,2)"_s);
    auto* generator = new TCodigoBarra(hub());
    // A guarded pointer, because closing the preview may delete it; both outcomes count as closed
    // below.
    QPointer<QDialog> preview;
    bool built = false, zoomed = false, closed = false;
    // Inside the generator's own modal loop, as a user's clicks come.
    QTimer::singleShot(0, generator, [&] {
        userClick(generator->buttons.value(u"BtEtiquetaSiga"_s));
        built = bool(generator->lastSheet);
        const QList<QDialog*> open = printing::openPreviews();
        if (!open.isEmpty()) {
            preview = open.last();
            auto* page = preview->findChild<QPrintPreviewWidget*>(u"rlViewer"_s);
            const qreal before = page->zoomFactor();
            userClick(preview->findChild<QPushButton*>(u"ZoomMais"_s));
            // The minus and plus keys should cancel each other, leaving the one step gained by the
            // click, so the factor ends above where it began.
            userKey(preview, Qt::Key_Minus);
            userKey(preview, Qt::Key_Plus);
            zoomed = page->zoomFactor() > before;
            testing_support::keepPicture(preview, u"etiquetas-preview.png"_s);
            userClick(preview->findChild<QPushButton*>(u"Sair"_s));
            closed = !preview || !preview->isVisible();
        }
        // Esc closes the generator once the preview is gone (and ends the
        // test whatever happened above).
        userKey(generator, Qt::Key_Escape);
        // If Esc did not get through, the window is closed directly; otherwise the modal call
        // below would not return and the test would hang.
        if (generator->isVisible())
            generator->close();
    });
    // Blocks until the generator closes. The flags captured by the timer's function are set by the
    // time it returns.
    generator->MostraCpEtiqueta(true);
    EXPECT_TRUE(built);
    EXPECT_TRUE(zoomed);
    EXPECT_TRUE(closed);
}

// The serial button swaps a document's line for one line per registered serial, and pressing it
// again must change nothing.
TEST_F(Labels, SerialsReplaceTheirDocumentLineOnce)
{
    product(u"P1"_s, 25);
    exec(u"insert into seriecp (Empresa,Numero,Codigo,CodigoBarra) values ('LOJA','CP-1','P1','SN001'),('LOJA','CP-1','P1','SN002')"_s);
    // CP-1 lists five pieces but has two serials registered; CP-2 names a product that is not in
    // the stock table.
    tmp(u"insert into detalhe (numero,empresa,codigo,descricao,qtde) values ('CP-1','LOJA','P1','PRODUTO P1',5),"
        "('CP-2','LOJA','X9','SEM CADASTRO',1)"_s);
    auto* g = new TCodigoBarra(hub());
    g->MostraCpEtiqueta(false);
    const QString rows = u"select codigo,lote,qtde,precovenda from detalhe order by codigo"_s;
    g->buttons.value(u"BtEtiquetaSerial"_s)->click();
    // The P1 line becomes two of one piece each, priced at 25 from the product, whatever its
    // quantity of 5 was. X9 has no serials and stays, still without a price.
    const QStringList expected{u"SN001|Serie|1|25"_s, u"SN002|Serie|1|25"_s, u"X9||1|"_s};
    EXPECT_EQ(tmpRows(rows), expected);
    g->buttons.value(u"BtEtiquetaSerial"_s)->click();
    EXPECT_EQ(tmpRows(rows), expected);
    // The grid's model must show the replaced lines too, not just the table.
    EXPECT_EQ(g->model->rowCount(), 3);
    g->close();
}

// Walks through the list as a user does: include a line, find the product, save, print and clear.
TEST_F(Labels, TheListTakesCodesAndRefusesEmptyQuantities)
{
    product(u"P1"_s, 25);
    auto* g = new TCodigoBarra(hub());
    g->MostraCpEtiqueta(false);
    testing_support::keepPicture(g, u"etiquetas-gerador.png"_s);
    g->buttons.value(u"BtEtiquetaIncluir"_s)->click();
    // An unknown code breaks off the entry, and runGuarded contains that so the test can go on to
    // read the message.
    ui::runGuarded([&] { g->setLineText(u"codigo"_s, u"NADA"_s); });
    EXPECT_EQ(lastMessage(), u"ANA código não encontrado !!!"_s);
    // Typing the supplier's code finds the product as well and fills in its own code.
    g->setLineText(u"codigofornecedor"_s, u"FP1"_s);
    EXPECT_EQ(g->CpEtiqueta.textOf(u"codigo"_s), u"P1"_s);
    // Zero is accepted in the cell and refused on saving, so the line stays open for correction.
    g->setLineText(u"qtde"_s, u"0"_s);
    g->buttons.value(u"BtEtiquetaSalvar"_s)->click();
    EXPECT_EQ(lastMessage(), u"ANA, quantidade não pode ser menor ou igual a zero !!!"_s);
    g->setLineText(u"qtde"_s, u"4"_s);
    g->buttons.value(u"BtEtiquetaSalvar"_s)->click();
    EXPECT_EQ(tmpRows(u"select codigo,codigofornecedor,qtde,precovenda from detalhe"_s), QStringList{u"P1|FP1|4|25"_s});
    // "Siga": four labels, three columns, on the generic sheet.
    g->buttons.value(u"BtEtiquetaSiga"_s)->click();
    // Four labels in three columns make rows of three and one. The fourth slot stays blank in both
    // rows.
    EXPECT_EQ(tmpRows(u"select Cod1,Cod2,Cod3,Cod4 from codbarra"_s), (QStringList{u"P1|P1|P1|"_s, u"P1|||"_s}));
    ASSERT_TRUE(g->lastSheet);
    ASSERT_FALSE(printing::openPreviews().isEmpty());
    // The answer is queued before the click, because the clear button asks for confirmation during
    // it.
    ui::MessageBoxScript::queue(u"SIM"_s);
    g->buttons.value(u"BtEtiquetaLimpar"_s)->click();
    EXPECT_TRUE(tmpRows(u"select * from detalhe"_s).isEmpty());
    g->close();
}

// A point counts as the decimal comma unless the text has a comma of its own, as in "1.250,00",
// where it separates thousands.
TEST_F(Labels, TypedQuantitiesAndPricesReadTheirPointAsTheComma)
{
    product(u"P1"_s, 25);
    auto* g = new TCodigoBarra(hub());
    g->MostraCpEtiqueta(false);
    g->buttons.value(u"BtEtiquetaIncluir"_s)->click();
    g->setLineText(u"codigo"_s, u"P1"_s);
    const struct {
        QString field, typed, stored;
    } cases[] = {{u"qtde"_s, u"1.5"_s, u"1,5"_s},        {u"qtde"_s, u"3"_s, u"3"_s},
                 {u"precounitario"_s, u"9.90"_s, u"9,9"_s}, {u"desconto"_s, u"1.250,00"_s, u"1250"_s},
                 {u"acrescimo"_s, u"12,40"_s, u"12,4"_s}, {u"desconto"_s, u""_s, u"0"_s}};
    // The cases share one line and run in order. The last quantity and unit price, 3 and 9,9, are
    // the values the refused texts below must leave in place.
    for (const auto& c : cases) {
        g->setLineText(c.field, c.typed);
        EXPECT_EQ(g->CpEtiqueta.textOf(c.field), c.stored) << qPrintable(c.field + u' ' + c.typed);
    }
    // A text that is no number is refused and the cell keeps its number.
    for (const QString& field : {u"qtde"_s, u"precounitario"_s}) {
        // Cleared for each field, so a message left by the first cannot satisfy the check of the
        // second.
        ui::MessageBoxScript::clear();
        // False means that the entry was broken off by the refusal.
        EXPECT_FALSE(ui::runGuarded([&] { g->setLineText(field, u"x"_s); })) << qPrintable(field);
        EXPECT_TRUE(lastMessage().contains(u"está Incorreto"_s)) << qPrintable(lastMessage());
    }
    EXPECT_EQ(g->CpEtiqueta.textOf(u"qtde"_s), u"3"_s);
    EXPECT_EQ(g->CpEtiqueta.textOf(u"precounitario"_s), u"9,9"_s);
    g->close();
}

// Generates labels from purchases instead of the waiting counts, and then again while the list
// refuses new lines.
TEST_F(Labels, PurchasesOfThePeriodAddTheirQuantities)
{
    product(u"P1"_s, 10);
    // P2 waits for seven labels but was not purchased, so it must not be listed in this run.
    product(u"P2"_s, 20, 7);
    // Of the four documents, CP-1 and CP-2 are purchases (type 2) within the period, CP-3 is dated
    // before it and VN-1 is a sale.
    exec(u"insert into venda (numero,empresa,tipo,data) values ('CP-1','LOJA','2','2026-12-01'),('CP-2','LOJA','2','2026-12-10'),"
         "('CP-3','LOJA','2','2025-01-01'),('VN-1','LOJA','1','2026-12-10')"_s);
    exec(u"insert into vendadet (numero,empresa,codigo,qtde) values ('CP-1','LOJA','P1',2),('CP-2','LOJA','P1',3),"
         "('CP-3','LOJA','P1',50),('VN-1','LOJA','P1',9)"_s);
    LabelGeneration g;
    g.compras = true;
    g.zerar = true;
    g.inicio = u"01/06/2026"_s;
    // An empty date mask: the period has a start and no typed end.
    g.fim = u"  /  /    "_s;
    const QString sql = gerarEtiquetas(hub(), g, u"RECNO,CODIGO,CODIGOFORNECEDOR,DESCRICAO,descricaoetiqueta,LOCALIZACAO,"
                                                 "ESTOQUEEXTRA1,ESTOQUEEXTRA2,PRECOVENDA,CODBARRA"_s,
                                       u"select x from estoque where empresa='LOJA' order by codigo"_s);
    // The caller's "select x" is replaced by the given field list, and the filter on waiting
    // labels is put in front of the query's own condition. The order clause is kept.
    EXPECT_EQ(sql, u"select RECNO,CODIGO,CODIGOFORNECEDOR,DESCRICAO,descricaoetiqueta,LOCALIZACAO,ESTOQUEEXTRA1,ESTOQUEEXTRA2,"
                   "PRECOVENDA,CODBARRA from estoque where CodBarra>0 and empresa='LOJA' order by codigo"_s);
    // Both purchases of the period count; the older one and the sale do not;
    // the counts go back to zero once listed.
    EXPECT_EQ(tmpRows(u"select codigo,qtde,precovenda,fantasia from detalhe"_s), QStringList{u"P1|5|10|LOJA MODELO"_s});
    EXPECT_EQ(testing_support::queryRows(hub().ZivaraRede, u"select codigo,codbarra from estoque order by codigo"_s),
              (QStringList{u"P1|0"_s, u"P2|0"_s}));
    // Labels that could not be listed keep their counts for the next run, told.
    testing_support::RefusedChanges refused(hub().Tmp, u"detalhe"_s, testing_support::RefusedChanges::Insert);
    ui::MessageBoxScript::clear();
    gerarEtiquetas(hub(), g, u"RECNO,CODIGO,CODIGOFORNECEDOR,DESCRICAO,descricaoetiqueta,LOCALIZACAO,"
                             "ESTOQUEEXTRA1,ESTOQUEEXTRA2,PRECOVENDA,CODBARRA"_s,
                   u"select x from estoque where empresa='LOJA' order by codigo"_s);
    refused.lift();
    // The five purchased pieces were counted again and remain, because resetting them without a
    // list would lose the labels.
    EXPECT_EQ(testing_support::queryRows(hub().ZivaraRede, u"select codigo,codbarra from estoque order by codigo"_s),
              (QStringList{u"P1|5"_s, u"P2|0"_s}));
    EXPECT_TRUE(lastMessage().contains(u"a quantidade de etiquetas no estoque não foi zerada"_s)) << qPrintable(lastMessage());
}

// Works the settings panel and checks what is saved: a flag ticked and unticked, one ticked, one
// left alone, and typed numbers.
TEST_F(Labels, TheSettingsTabStoresWhatIsTicked)
{
    QWidget owner;
    owner.resize(1000, 700);
    bool assimilated = false;
    PnConfigEstoque* panel = PnConfigEstoque::mostrar(hub(), &owner, [&] { assimilated = true; });
    EXPECT_EQ(panel->fields.value(u"AlturaEtiqueta"_s)->text(), u"94"_s);
    panel->CbTermica->setCurrentText(u"JetForm - 3 Linhas"_s);
    // isHidden reads the field's own state. isVisible would also need the owner window to be on
    // screen, which this test does not show.
    EXPECT_TRUE(panel->fields.value(u"AlturaBarra"_s)->isHidden());
    EXPECT_FALSE(panel->fields.value(u"TopoBarra"_s)->isHidden());
    panel->CbTermica->setCurrentIndex(0);
    EXPECT_FALSE(panel->fields.value(u"AlturaBarra"_s)->isHidden());
    // Ticking and unticking is not the same as leaving a flag alone: the row saved below holds G
    // for this one and F for the untouched flag.
    panel->flags.value(u"ImprimePreco"_s)->setChecked(true);
    panel->flags.value(u"ImprimePreco"_s)->setChecked(false);
    panel->flags.value(u"ImprimeNomeBarra"_s)->setChecked(true);
    // A fraction pasted with a point: the point is its comma.
    panel->fields.value(u"AlturaPapelBarra"_s)->setText(u"297.5"_s);
    QLineEdit* columns = panel->fields.value(u"QtdeColunas"_s);
    columns->setFocus();
    // With the old text selected, the typed 4 replaces the 3 instead of joining it.
    columns->selectAll();
    QTest::keyClicks(columns, u"4"_s);
    testing_support::keepPicture(&owner, u"etiquetas-config.png"_s);
    panel->findChild<QPushButton*>(u"GravarConfig"_s)->click();
    EXPECT_TRUE(assimilated);
    EXPECT_TRUE(panel->isHidden());
    // Adding zero makes the database return a number, so the text compared does not depend on the
    // column's stored decimals.
    EXPECT_EQ(localRows(u"select ImprimePreco,ImprimeNomeBarra,ImprimePrecoDireitaBarra,QtdeColunas,ImpressoraBarra,"
                        "AlturaPapelBarra+0 from configgrl"_s),
              QStringList{u"G|T|F|4||297,5"_s});
}

TEST_F(Labels, TheMailingTestPrintAddsFourRowsAPress)
{
    // Set before the form opens and not edited there. Saving must write the fraction back
    // unchanged, which covers loading as well as storing.
    configure(u"EtqAlturaPapel=297.5"_s);
    auto* form = new TConfiguracaoEtiqueta(hub());
    form->show();
    form->fields.value(u"EtqColuna"_s)->setText(u"2"_s);
    form->fields.value(u"EtqLarguraPapel"_s)->setText(u"210.5"_s);
    testing_support::keepPicture(form, u"etiquetas-maladireta.png"_s);
    form->findChild<QPushButton*>(u"GravarConfiguracao"_s)->click();
    EXPECT_EQ(localRows(u"select EtqColuna,EtqAlturaPapel+0,EtqLarguraPapel+0 from configgrl"_s),
              QStringList{u"2|297,5|210,5"_s});
    // Two presses at four rows each give the eight rows expected: the second press adds to the
    // first.
    for (int press = 0; press < 2; ++press)
        form->findChild<QPushButton*>(u"ImprimirMalaDireta"_s)->click();
    const QStringList rows = tmpRows(u"select Etiqueta1,Etiqueta6 from etiqueta"_s);
    ASSERT_EQ(rows.size(), 8);
    // A bar separates the two columns and a carriage return the lines inside a label, so this
    // takes the first line of the first label.
    EXPECT_EQ(rows[0].section(u'|', 0, 0).section(u'\r', 0, 0), u"1 - Nome Cliente"_s);
    EXPECT_TRUE(rows[0].section(u'|', 1).startsWith(u"6 - Nome Cliente\rRua do Cliente"_s));
    form->close();
}

} // namespace labels_test

namespace labels_test {

// A key in the list's cell editor, a click on an option: each restarts the
// idle timer, as any use of the generator does.
TEST_F(Labels, KeysAndClicksInTheGeneratorRestartTheIdleTimer)
{
    // The timer belongs to the shared hub, so its interval is remembered and put back at the end.
    QTimer& idle = *hub().clock().TempoFilme;
    const int interval = idle.interval();
    // Ten minutes is far longer than the test, so the timer cannot run out between an action and
    // its check.
    idle.setInterval(600000);
    auto* g = new TCodigoBarra(hub());
    g->MostraCpEtiqueta(false);
    g->buttons.value(u"BtEtiquetaIncluir"_s)->click();
    const auto restarted = [&](const char* how, const std::function<void()>& act) {
        SCOPED_TRACE(how);
        // Stopped before each action: if it is active afterwards, the action itself must have
        // started it.
        idle.stop();
        act();
        EXPECT_TRUE(idle.isActive());
    };
    restarted("a key in a cell", [&] {
        g->DbgCpEtiqueta->setFocus();
        g->DbgCpEtiqueta->setCurrentIndex(g->model->index(0, 3));
        // F2 opens the cell's editor, a child of the table's viewport. The next key goes to that
        // editor and not to the table, which is the case of interest.
        QTest::keyClick(g->DbgCpEtiqueta, Qt::Key_F2);
        auto* editor = g->DbgCpEtiqueta->viewport()->findChild<QLineEdit*>();
        // Inside the lambda this leaves only the action; the timer check after it still runs.
        ASSERT_TRUE(editor);
        QTest::keyClick(editor, Qt::Key_2);
    });
    restarted("a key in an option", [&] { QTest::keyClick(g->FontSize, Qt::Key_8); });
    restarted("a click", [&] { QTest::mouseClick(g->CkLinha, Qt::LeftButton); });
    restarted("the mouse moved", [&] { QTest::mouseMove(g->DbgCpEtiqueta->viewport(), QPoint(5, 5)); });
    g->close();
    // The timer is left stopped with its old interval, so it does not fire during a later test.
    idle.stop();
    idle.setInterval(interval);
}

} // namespace labels_test
