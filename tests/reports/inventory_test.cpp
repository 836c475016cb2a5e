// The inventories: the work table (recounted balances, valuation, kinds
// counted), the fiscal header, and the two fixed-width text files.
#include "hubtest.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "platform/report/prepared.h"
#include "platform/ui/messagebox.h"
#include "printing/api/preview.h"
#include "reports/stock/inventory.h"
#include "reports/stock/inventoryfiles.h"
#include "reports/centre/menurelatorio.h"
#include "reports/centre/relarquivos.h"
#include "reports/centre/runtables.h"
#include "reportshots.h"
#include "stockkeys.h"
#include "shell/cfg.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "stock/stock_api.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;
using namespace reports::internal;

namespace {

QString sp(int n) { return QString(n, u' '); }

// A number column typed out: right-aligned in 17, then "|".
QString col(const QString& n) { return sp(17 - int(n.size())) + n + u"|"_s; }

// The heading has the same 199 characters as the rows of the managerial file; the layout test
// below measures it together with them.
const QString kHeadingGerencial =
    u"|       Código       |                            Descrição                               |      Saldo      |    R$ Custo     |"
    u"    Tot Custo    |    Tot Compra   |  Tot Custo Méd  |    Tot Venda    |"_s;

} // namespace

// Rounding comes before grouping, so 999.999 gains a thousands dot as 1.000,00, and -0.4 keeps its
// sign although its whole part is zero.
TEST(InventoryNumber, ThousandsDotsDecimalCommaExactToTheCent)
{
    for (auto [value, text] : {std::pair{0.0, "0,00"}, {3.0, "3,00"}, {1234.5, "1.234,50"}, {-20.0, "-20,00"},
                               {-0.4, "-0,40"}, {999.999, "1.000,00"}, {100000000.07, "100.000.000,07"},
                               {123456789012.34, "123.456.789.012,34"}})
        EXPECT_EQ(inventoryNumber(value), QString::fromLatin1(text)) << value;
}

// Without rows there is no page block either, not even the company or filter passed in. The total
// is right-aligned in 11 characters, which closes the line at 199 in the managerial file and at
// 193 in the fiscal one.
TEST(InventoryFile, EmptyInventoryIsTheClosingLineAlone)
{
    EXPECT_EQ(inventoryFileLines(InventoryFileKind::Gerencial, {}, u"Loja"_s, u"Filtro"_s),
              QStringList{sp(170) + u"          |Total:"_s + sp(7) + u"0,00|"_s});
    EXPECT_EQ(inventoryFileLines(InventoryFileKind::Fiscal, {}, u"Loja"_s, u"Filtro"_s),
              QStringList{sp(170) + u"    |Total:"_s + sp(7) + u"0,00|"_s});
}

TEST(InventoryFile, RowsAreLaidOutFieldByField)
{
    // Seventy characters are more than the managerial file has room for: it cuts the description
    // to 65 and pads it to 68, while the fiscal file keeps all 70 and pads to 98. The digits at
    // the end show where the cut falls.
    const QString seventy = QString(60, u'D') + u"0123456789"_s;
    InventoryFileRow r{u"ABC12345"_s, seventy, u"UN"_s, 3, 25.5, 76.5, 30, 76.5, 1234.5};
    // The company and the filter are centred on 183 characters, rounded down: (183 - 100) / 2 = 41
    // blanks here and (183 - 7) / 2 = 88 for the filter. The title stands at 76 in both files.
    const QString company(100, u'E');
    const QStringList g = inventoryFileLines(InventoryFileKind::Gerencial, {r}, company, u"Período"_s);
    ASSERT_EQ(g.size(), 8);
    EXPECT_EQ(g[0], QString());
    EXPECT_EQ(g[1], sp(76) + u"Inventário Gerencial de Estoque"_s);
    EXPECT_EQ(g[2], sp(41) + company);
    EXPECT_EQ(g[3], sp(88) + u"Período"_s);
    EXPECT_EQ(g[4], QString());
    EXPECT_EQ(g[5], kHeadingGerencial);
    EXPECT_EQ(g[6], u"|ABC12345"_s + sp(12) + u"|"_s + seventy.left(65) + sp(3) + u"|"_s + col(u"3,00"_s) + col(u"25,50"_s)
                        + col(u"76,50"_s) + col(u"30,00"_s) + col(u"76,50"_s) + col(u"1.234,50"_s));
    // The managerial total adds up the sale totals, 1234.5, while the fiscal total further down
    // adds up the cost totals, 76.5.
    EXPECT_EQ(g[7], sp(170) + u"          |Total:"_s + sp(3) + u"1.234,50|"_s);
    // From the heading on, each line must have the same width, or the bars of the columns would no
    // longer stand under each other.
    for (const QString& line : g.mid(5))
        EXPECT_EQ(line.size(), 199) << line.toStdString();

    // A company as wide as the centring width gets no indent, and an empty filter still leaves its
    // line of 91 blanks, half of 183.
    const QStringList f = inventoryFileLines(InventoryFileKind::Fiscal, {r}, QString(183, u'E'), {});
    ASSERT_EQ(f.size(), 8);
    EXPECT_EQ(f[1], sp(76) + u"Inventário Fiscal de Estoque"_s);
    EXPECT_EQ(f[2], QString(183, u'E'));
    EXPECT_EQ(f[3], sp(91));
    EXPECT_EQ(f[6], u"|ABC12345"_s + sp(12) + u"|"_s + seventy + sp(28) + u"|"_s + sp(15) + u"UN|"_s + col(u"3,00"_s)
                        + col(u"25,50"_s) + col(u"76,50"_s));
    EXPECT_EQ(f[7], sp(170) + u"    |Total:"_s + sp(6) + u"76,50|"_s);
    for (const QString& line : f.mid(5))
        EXPECT_EQ(line.size(), 193) << line.toStdString();
}

// A block of six lines opens the file and is repeated after each sixty rows, but only if another
// row follows: 60 rows have one block, 61 have two.
TEST(InventoryFile, PageBlockBeforeEverySixtiethRowAndExactTotal)
{
    for (auto [count, blocks] : {std::pair{60, 1}, {61, 2}, {121, 3}}) {
        std::vector<InventoryFileRow> rows(size_t(count), InventoryFileRow{u"P"_s, u"x"_s, u"UN"_s, 1, 0, 0, 0, 0, 0.01});
        const QStringList lines = inventoryFileLines(InventoryFileKind::Gerencial, rows, {}, {});
        // For 61 rows that is 61 + 6 * 2 + 1 = 74 lines, the last one being the closing line.
        EXPECT_EQ(lines.size(), count + 6 * blocks + 1) << count;
        EXPECT_EQ(lines.count(kHeadingGerencial), blocks) << count;
        if (count == 61)
            EXPECT_EQ(lines[66 + 5], kHeadingGerencial);  // six + sixty lines, then the second block
        // Adding 0.01 up to 121 times in binary would leave a small error, so the total is
        // compared as the text written out, to the cent.
        EXPECT_TRUE(lines.last().endsWith(inventoryNumber(count * 0.01) + u"|"_s));
    }
    // Large values add up to the cent.
    std::vector<InventoryFileRow> rows(3, InventoryFileRow{u"P"_s, u"x"_s, u"UN"_s, 1, 0, 0, 0, 0, 33333333.33});
    EXPECT_TRUE(inventoryFileLines(InventoryFileKind::Gerencial, rows, {}, {}).last().endsWith(u"99.999.999,99|"_s));
}

TEST(InventoryFile, WrittenInWindows1252WithCrLfInTheTxtFolder)
{
    TestProgramFolder folder(u"invfile"_s);
    const QStringList lines = inventoryFileLines(InventoryFileKind::Fiscal, {}, u"Ação"_s, {});
    // Two lines are handed over, the second being the closing line, so two line ends are expected:
    // the last line has one too.
    const QString written = writeInventoryFile(folder.path(), InventoryFileKind::Fiscal, {u"Descrição"_s, lines.last()});
    // An empty path would mean that nothing was written, and reading the file makes no sense then.
    ASSERT_FALSE(written.isEmpty());
    QFile f(folder.path() + u"/Txt/INVFISC.txt"_s);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // In Windows-1252 ç and ã take one byte each, e7 and e3, where UTF-8 would need two. Starting
    // with the D also rules out a byte order mark.
    EXPECT_TRUE(bytes.startsWith(QByteArray("Descri\xe7\xe3o\r\n")));
    EXPECT_TRUE(bytes.endsWith(QByteArray("0,00|\r\n")));
    EXPECT_EQ(bytes.count("\r\n"), 2);
}

// Sets up four products and three documents before each test, so that the expected figures of the
// tests below can be worked out from one small stock. Tables are built once for the suite, but
// their rows are renewed each time.
class Inventory : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(u"inventory"_s);
        // The inventory has its balances recounted through a screen of the stock area, so the
        // openers must be registered before any report runs.
        stock::registerScreens();
        for (const char* t : {"estoque", "venda", "vendadet", "empresa", "configgr", "validade", "unidade"})
            hub().schema().RebuildTable(QString::fromLatin1(t), false);
    }
    void SetUp() override
    {
        shell::cfg::set(hub().settings, shell::cfg::IpLocal, u"10.0.0.9"_s);
        shell::cfg::set(hub().settings, shell::cfg::NomeEmpresa, u"Loja Central"_s);
        hub().ListaDireitos = {u"relatorioestoquever"_s};
        for (const char* t : {"estoque", "venda", "vendadet", "empresa", "configgr"})
            ASSERT_TRUE(serverExec(u"delete from %1.%2"_s.arg(base(), QString::fromLatin1(t))));
        // With the script active, the boxes are recorded instead of waiting for a user, and the
        // tests read them from shown(). Clearing it drops what the previous test left.
        ui::MessageBoxScript::setActive(true);
        ui::MessageBoxScript::clear();
        // P1 bought 10 (invoice), sold 4 (no invoice); P2 costs 0 with an
        // average of 25,5 and sells 2 more than it bought; P3 never moved;
        // P4 is an asset.
        struct Product {
            const char* code;
            const char* type;
            double compra, custo, medio, venda;
        } products[] = {{"P1", "Produto", 5, 6, 7, 10},
                        {"P2", "Produto", 20, 0, 25.5, 40},
                        {"P3", "Produto", 1, 1, 1, 1},
                        {"P4", "Patrimônio", 1, 1, 1, 1}};
        // The register says 99 for each product, a balance no recount gives here, so a report that
        // skipped the recount would show at once. The first arg() fills the three texts in one go;
        // the chained ones then take the price places from %4 upwards in order.
        for (const Product& p : products)
            ASSERT_TRUE(serverExec(u"insert into %1.estoque (Codigo,Empresa,Descricao,Unidade,Saldo,TipoProduto,PrecoCompra,"
                                   u"PrecoCusto,CustoMedio,PrecoVenda,Ativo) values ('%2','LOJ','Produto %2','UN',99,'%3',"
                                   u"%4,%5,%6,%7,'S')"_s.arg(base(), QLatin1String(p.code), QString::fromUtf8(p.type))
                                       .arg(p.compra)
                                       .arg(p.custo)
                                       .arg(p.medio)
                                       .arg(p.venda)));
        // Up to 30/04 the balances are P1 10 - 4 = 6 and P2 1 - 3 = -2 with all documents, but 10
        // and 1 if only invoiced ones count, as V1 has no invoice.
        document(u"C1"_s, u"2"_s, u"NF1"_s, {{u"P1"_s, 10}, {u"P4"_s, 1}, {u"P2"_s, 1}});
        document(u"V1"_s, u"1"_s, {}, {{u"P1"_s, 4}, {u"P2"_s, 3}});
        document(u"V2"_s, u"1"_s, u"NF2"_s, {{u"P1"_s, 1}}, u"2026-05-02"_s);  // after the end date
    }
    // The recount is published for this suite alone: the other suites of
    // the program run without the stock area's screens.
    static void TearDownTestSuite()
    {
        for (const QLatin1String key : {stock::screens::ContagemNova, stock::screens::ContagemEstoque})
            shell::Screens::unregisterOpener(key);
        // This method hides the one of the base class, so that one has to be called by name or the
        // hub would not be taken down.
        HubTest::TearDownTestSuite();
    }

    // Writes a header and its lines with the same number, type and date. An ASSERT in here leaves
    // only this helper, not the test that called it, although the test is still marked as failed.
    static void document(const QString& numero, const QString& tipo, const QString& nf,
                         std::initializer_list<std::pair<QString, double>> lines, const QString& date = u"2026-03-10"_s)
    {
        ASSERT_TRUE(serverExec(u"insert into %1.venda (Numero,Empresa,tipo,Data,NF) values (%2,'LOJ',%3,'%4',%5)"_s.arg(
            base(), db::quote(numero), db::quote(tipo), date, db::quote(nf))));
        for (const auto& [code, qty] : lines)
            ASSERT_TRUE(serverExec(u"insert into %1.vendadet (Numero,Empresa,Codigo,tipo,Qtde,Data,Unidade) values "
                                   u"(%2,'LOJ',%3,%4,%5,'%6','UN')"_s.arg(base(), db::quote(numero), db::quote(code),
                                                                         db::quote(tipo))
                                       .arg(qty)
                                       .arg(date)));
    }

    // Chooses the title by keys, ticks the sale and the purchase under
    // "Dados a Processar", types the end date and presses Alt+S.
    static void runByKeys(TMenuRelatorio& centre, const QString& title, const QStringList& kinds)
    {
        // The title comes first and the kinds after it, as a user would do; the end date keeps V2
        // of 2 May out of the count.
        selectStockTitleByKeys(centre, title);
        tickStockKinds(centre, kinds);
        centre.findChild<QLineEdit*>(u"FimMovimento"_s)->setText(u"30/04/2026"_s);
        runStockTitleByKeys(centre);
    }
    // The casts to two decimals make the expected texts independent of the scale of the columns,
    // and the sort by code fixes the order. A NULL would be skipped by concat_ws, leaving a row
    // with fewer parts.
    static QStringList inventoryRows(const QString& table)
    {
        return serverRows(u"select concat_ws('|',codigo,cast(saldo as decimal(16,2)),cast(precocusto as decimal(16,2)),"
                          u"cast(TotalCusto as decimal(16,2)),cast(TotalVenda as decimal(16,2))) x from %1 order by codigo"_s.arg(table));
    }
};

TEST_F(Inventory, SintegraLeavesTheFiscalTableOpenForTheCaller)
{
    TMenuRelatorio centre(hub());
    centre.findChild<QLineEdit*>(u"FimMovimento"_s)->setText(u"30/04/2026"_s);
    // Called directly instead of through a title, as a caller that needs the figures and no
    // printout. What comes back is the name of the table, empty when there is no inventory.
    const QString table = RelInventarioGerencial(centre, u"Sintegra"_s);
    ASSERT_FALSE(table.isEmpty());
    // Only the invoiced purchase counts (the invoiced sale is past the end
    // date); P3 (zero) and the asset P4 go; P2's cost 0 takes its average.
    EXPECT_EQ(inventoryRows(table), (QStringList{u"P1|10.00|6.00|60.00|100.00"_s, u"P2|1.00|25.50|25.50|40.00"_s}));
    // The caller goes on reading this dataset, so it has to be open still, with the two remaining
    // products.
    db::Query* inventario = centre.data().dataset(u"Inventario"_s);
    ASSERT_TRUE(inventario->isOpen());
    EXPECT_EQ(inventario->recordCount(), 2);
    // The register and its batches are left as they were.
    EXPECT_EQ(serverRows(u"select distinct cast(Saldo as signed) x from %1.estoque"_s.arg(base())), QStringList{u"99"_s});
    // The table lives until the caller restores the centre; only then may it be gone from the
    // server. Its name includes the schema, hence the concat in the query.
    centre.Restaurar();
    EXPECT_EQ(serverValue(u"select count(*) from information_schema.tables where concat(table_schema,'.',table_name)='%1'"_s
                              .arg(table)),
              u"0"_s);
}

// Runs the same stock twice with different kinds ticked and compares the file line by line. P3 and
// the asset P4 must be missing in both cases.
TEST_F(Inventory, ManagerialFileCountsTheTickedKinds)
{
    struct Case {
        const char* name;
        QStringList kinds;
        QStringList rows;  // code, balance, cost, cost total, sale total, as the file writes them
        QString total;
    } cases[] = {
        // Purchase and sale: P1 10-4; P2 1-3 stays with its negative totals.
        {"purchase and sale", {u"Compra"_s, u"venda"_s},
         {u"|P1"_s + sp(18) + u"|"_s + u"Produto P1"_s + sp(58) + u"|"_s + col(u"6,00"_s) + col(u"6,00"_s) + col(u"36,00"_s)
              + col(u"30,00"_s) + col(u"42,00"_s) + col(u"60,00"_s),
          u"|P2"_s + sp(18) + u"|"_s + u"Produto P2"_s + sp(58) + u"|"_s + col(u"-2,00"_s) + col(u"25,50"_s)
              + col(u"-51,00"_s) + col(u"-40,00"_s) + col(u"-51,00"_s) + col(u"-80,00"_s)},
         u"-20,00"_s},
        // A sale not ticked leaves the balance as if it had not happened.
        {"purchase only", {u"Compra"_s},
         {u"|P1"_s + sp(18) + u"|"_s + u"Produto P1"_s + sp(58) + u"|"_s + col(u"10,00"_s) + col(u"6,00"_s)
              + col(u"60,00"_s) + col(u"50,00"_s) + col(u"70,00"_s) + col(u"100,00"_s),
          u"|P2"_s + sp(18) + u"|"_s + u"Produto P2"_s + sp(58) + u"|"_s + col(u"1,00"_s) + col(u"25,50"_s)
              + col(u"25,50"_s) + col(u"20,00"_s) + col(u"25,50"_s) + col(u"40,00"_s)},
         u"140,00"_s},
    };
    // Each case gets a new centre, so no ticks or tables of the first run reach the second.
    for (const Case& c : cases) {
        ui::MessageBoxScript::clear();
        // Without this, a second run that wrote nothing would be judged by the file of the first.
        QFile::remove(folder().file(u"Txt/INVGEREN.txt"_s));
        TMenuRelatorio centre(hub());
        runByKeys(centre, u"Inventário Gerencial em Arquivo"_s, c.kinds);
        const QStringList lines = QString::fromLatin1(
                                      [&] {
                                          QFile f(folder().file(u"Txt/INVGEREN.txt"_s));
                                          // A file that cannot be opened gives no bytes, hence a
                                          // single empty piece, and the count of lines below stops
                                          // the test before any index is used.
                                          return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
                                      }())
                                      .split(u"\r\n"_s);
        // The last line also ends in CR LF, so the split leaves one empty piece behind it: 6 + 2 +
        // 1 + 1 = 10.
        ASSERT_EQ(lines.size(), 6 + 2 + 1 + 1) << c.name;  // block, rows, closing line, the empty rest
        EXPECT_EQ(lines.mid(6, 2), c.rows) << c.name;
        EXPECT_TRUE(lines[8].endsWith(c.total + u"|"_s)) << c.name;
        ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u) << c.name;
        const ui::ShownMessageBox& box = ui::MessageBoxScript::shown().front();
        EXPECT_TRUE(box.text.startsWith(u"Arquivo ( INVGEREN.txt ) Gerado no Diretório ("_s)) << box.text.toStdString();
        EXPECT_EQ(box.colour, 32768);
        // The file takes the place of a printout, so the message is all the user sees.
        EXPECT_TRUE(printing::openPreviews().isEmpty());
        EXPECT_TRUE(centre.run().bareNames().isEmpty()) << c.name;
    }
}

TEST_F(Inventory, FiscalHeaderTakesTheFirstRowsCompanyElseTheConfiguration)
{
    // The configuration's data serve as the fallback, with values that differ from the company's
    // 33 and 44, so the header shows which source was used.
    ASSERT_TRUE(serverExec(u"insert into %1.configgr (RazaoSocial,CnpjEmpresa,InscricaoEstadualEmpresa) values "
                           u"('Config SA','11','22')"_s.arg(base())));
    struct Case {
        const char* name;
        QString razao;
        QString secundario, terciario;
    } cases[] = {
        {"company without RazaoSocial", {}, u"Loja Central"_s,
         u"Empresa:Config SA    C.N.P.J.:11   Inscrição Estadual:22 Data Fim 30/04/2026"_s},
        {"company known", u"Loja Ltda"_s, u"Loja Ltda"_s,
         u"Empresa:Loja Ltda    C.N.P.J.:33   Inscrição Estadual:44 Data Fim 30/04/2026"_s},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(serverExec(u"delete from %1.empresa"_s.arg(base())));
        ASSERT_TRUE(serverExec(u"insert into %1.empresa (Descricao,RazaoSocial,Cnpj,InscricaoEstadual) values "
                               u"('LOJ',%2,'33','44')"_s.arg(base(), db::quote(c.razao))));
        TMenuRelatorio centre(hub());
        // No kinds are ticked, as the fiscal inventory counts by invoice: the two rows are P1 with
        // 60,00 and P2 with 25,50, 85,50 together.
        runByKeys(centre, u"Inventário Fiscal"_s, {});
        ASSERT_TRUE(centre.lastGeneric) << c.name;
        EXPECT_EQ(centre.lastGeneric->subtitle, c.secundario) << c.name;
        EXPECT_EQ(centre.lastGeneric->thirdTitle, c.terciario) << c.name;
        EXPECT_EQ(centre.lastGeneric->rowCount(), 2) << c.name;
        EXPECT_EQ(centre.lastGeneric->totals(), QStringList{u"85,50"_s}) << c.name;
        saveFirstPage(*centre.lastGeneric, u"inventario-fiscal-centro"_s);
        // The previews are closed in each round so that none is left open for the next case or
        // test.
        for (QDialog* preview : printing::openPreviews())
            preview->close();
    }
}

TEST_F(Inventory, FiscalLinesAreShadedOnlyWithTheWorkstationsYellowOption)
{
    // The option belongs to the hub, which the whole suite shares. The destructor takes it out
    // again even when an ASSERT leaves the test early.
    struct Restore {
        ~Restore() { hub().ListaConfigLocal.removeAll(u"imprimeamarelo"_s); }
    } restore;
    for (const bool yellow : {false, true}) {
        // Removed first in each round, so that the option is in the list at most once and the
        // first round surely runs without it.
        hub().ListaConfigLocal.removeAll(u"imprimeamarelo"_s);
        if (yellow)
            hub().ListaConfigLocal << u"imprimeamarelo"_s;
        TMenuRelatorio centre(hub());
        runByKeys(centre, u"Inventário Fiscal"_s, {});
        ASSERT_TRUE(centre.lastGeneric);
        // Two rows are a must here: the stripe falls on one line of two, so a single row might
        // miss it even with the option on.
        ASSERT_EQ(centre.lastGeneric->rowCount(), 2);
        QStringList fills;
        // Fill items carry their colour as text, which lets the stripe be found without drawing
        // the page.
        for (const report::PreparedItem& i : report::prepare(*centre.lastGeneric).items)
            if (i.kind == report::PreparedItem::Kind::Fill)
                fills << i.text;
        // Two lines: one of them takes the stripe, wherever the last
        // inventory of the run left it.
        EXPECT_EQ(fills.contains(u"#ffffdf"_s), yellow) << fills.join(u' ').toStdString();
        for (QDialog* preview : printing::openPreviews())
            preview->close();
    }
}

TEST_F(Inventory, ManagerialTitlePrintsTheTableThroughTheGenericLayout)
{
    TMenuRelatorio centre(hub());
    // Both kinds are ticked so that P2 ends at -2 and its sale total at -2 * 40 = -80, which the
    // layout must print like any other row.
    runByKeys(centre, u"Inventário Gerencial"_s, {u"Compra"_s, u"venda"_s});
    ASSERT_TRUE(centre.lastGeneric);
    EXPECT_EQ(centre.lastGeneric->rowCount(), 2);
    const QString text = centre.lastGeneric->text();
    EXPECT_TRUE(text.contains(u"Produto P1"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"-80,00"_s)) << text.toStdString();  // P2's negative sale total stays
    EXPECT_TRUE(centre.run().bareNames().isEmpty());
    for (QDialog* preview : printing::openPreviews())
        preview->close();
}

// Two rows of 2,125 each print 2,13: every output totals 4,26, what its
// rows add up to.
TEST_F(Inventory, RowsAddUpToTheTotalInThePreviewTheFileAndSintegra)
{
    // The products and documents from SetUp are removed, so that the two rows of 2,125 are all
    // there is to add up.
    for (const char* t : {"estoque", "venda", "vendadet"})
        ASSERT_TRUE(serverExec(u"delete from %1.%2"_s.arg(base(), QLatin1String(t))));
    // All four prices are 2.125, so the fiscal total by cost and the managerial total by sale
    // price must come out the same.
    for (const char* code : {"Q1", "Q2"})
        ASSERT_TRUE(serverExec(u"insert into %1.estoque (Codigo,Empresa,Descricao,Unidade,Saldo,TipoProduto,PrecoCompra,"
                               u"PrecoCusto,CustoMedio,PrecoVenda,Ativo) values ('%2','LOJ','Produto %2','UN',0,'Produto',"
                               u"2.125,2.125,2.125,2.125,'S')"_s.arg(base(), QLatin1String(code))));
    document(u"C9"_s, u"2"_s, u"NF9"_s, {{u"Q1"_s, 1}, {u"Q2"_s, 1}});
    {
        TMenuRelatorio centre(hub());
        runByKeys(centre, u"Inventário Fiscal"_s, {});
        ASSERT_TRUE(centre.lastGeneric);
        // With a quantity of 1, the unit cost and the cost total are both 2,13 in each of the two
        // rows, which makes four.
        EXPECT_EQ(centre.lastGeneric->text().count(u"2,13"_s), 4) << centre.lastGeneric->text().toStdString();
        // Adding the unrounded values would give 4,25, one cent less than the printed rows add up
        // to.
        EXPECT_EQ(centre.lastGeneric->totals(), QStringList{u"4,26"_s});
        for (QDialog* preview : printing::openPreviews())
            preview->close();
    }
    for (const auto& [title, file] : {std::pair{u"Inventário Fiscal em Arquivo"_s, u"Txt/INVFISC.txt"_s},
                                      {u"Inventário Gerencial em Arquivo"_s, u"Txt/INVGEREN.txt"_s}}) {
        TMenuRelatorio centre(hub());
        runByKeys(centre, title, {u"Compra"_s});
        QFile f(folder().file(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        // Empty parts are skipped so that last() is the closing line and not the empty piece after
        // the final line end.
        const QStringList lines = QString::fromLatin1(f.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
        EXPECT_TRUE(lines.last().endsWith(u"4,26|"_s)) << lines.last().toStdString();
    }
    TMenuRelatorio centre(hub());
    centre.findChild<QLineEdit*>(u"FimMovimento"_s)->setText(u"30/04/2026"_s);
    const QString table = RelInventarioGerencial(centre, u"Sintegra"_s);
    // Read without a cast, the stored value is already 2.1300: the rounding happens in the table
    // itself, so whoever reads it gets the same cents.
    EXPECT_EQ(serverRows(u"select concat_ws('|',codigo,TotalCusto) x from %1 order by codigo"_s.arg(table)),
              (QStringList{u"Q1|2.1300"_s, u"Q2|2.1300"_s}));
    centre.Restaurar();
}

// Balances that could not be counted at the report's date stop the report
// with a message, its copy of the register dropped: it never prints the
// balances of now under that date, and gives Sintegra no inventory.
TEST_F(Inventory, AReportWhoseBalancesCouldNotBeCountedStops)
{
    // The recount runs and answers that it could not count.
    shell::Screens::registerOpener(stock::screens::ContagemNova, [](const shell::ScreenRequest& r) {
        if (r.answer)
            *r.answer = QString();
    });
    // Puts the real openers back when the test ends, also after a failed ASSERT, or the tests that
    // follow would have no recount.
    struct Restore {
        ~Restore() { stock::registerScreens(); }
    } restore;
    // The run's copies of the register, left behind.
    const QString copies =
        u"select count(*) from information_schema.tables where table_schema='%1' and table_name like 'tmp%'"_s.arg(base());
    // Three reports that rely on counted balances: one title alone, one with a model chosen by its
    // radio button and one for a single product code.
    struct Case {
        QString title, model, code;
    } cases[] = {
        {u"Inventário Gerencial"_s, {}, {}},
        {u"Movimentação de Produtos"_s, u"RdEstoqueAnalitico"_s, {}},
        {u"Movimentação diária por produto"_s, {}, u"P1"_s},
    };
    for (const Case& c : cases) {
        ui::MessageBoxScript::clear();
        TMenuRelatorio centre(hub());
        selectStockTitleByKeys(centre, c.title);
        if (!c.model.isEmpty())
            centre.findChild<QRadioButton*>(c.model)->click();
        tickStockKinds(centre, {u"Compra"_s, u"venda"_s});
        centre.findChild<QLineEdit*>(u"InicioMovimento"_s)->setText(u"01/03/2026"_s);
        centre.findChild<QLineEdit*>(u"FimMovimento"_s)->setText(u"30/04/2026"_s);
        // The code box may not exist for a title, so it is filled only when found; an empty code
        // leaves the report unrestricted.
        if (auto* code = centre.findChild<QLineEdit*>(u"CbCodigo"_s))
            code->setText(c.code);
        runStockTitleByKeys(centre);
        // Nothing may be prepared or shown: the message is the only result, and exactly one of it.
        EXPECT_FALSE(centre.lastGeneric) << c.title.toStdString();
        EXPECT_TRUE(printing::openPreviews().isEmpty()) << c.title.toStdString();
        ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u) << c.title.toStdString();
        EXPECT_EQ(ui::MessageBoxScript::shown().front().text,
                  u"Não foi possível contar o Estoque até a data pedida, Operação Abortada !!!"_s);
        // Stopping early must still drop the copy of the register, which is easy to miss as the
        // normal end of the report is not reached.
        EXPECT_EQ(serverValue(copies), u"0"_s) << c.title.toStdString();
        for (QDialog* preview : printing::openPreviews())
            preview->close();
    }
    TMenuRelatorio centre(hub());
    centre.findChild<QLineEdit*>(u"FimMovimento"_s)->setText(u"30/04/2026"_s);
    // The empty name tells the caller that there is no inventory. The copies are counted once
    // more, since this call stops without going through a title.
    EXPECT_TRUE(RelInventarioGerencial(centre, u"Sintegra"_s).isEmpty());
    EXPECT_EQ(serverValue(copies), u"0"_s);
}
