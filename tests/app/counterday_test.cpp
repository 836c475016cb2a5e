// The shop counter's first day on an empty folder, set up on the screens:
// the fiscal printer's model chosen on the configuration's "Impressora
// Fiscal" page from its list and the restart it asks for; the counter's
// first opening, which says what the day still lacks and where; the tax
// code's printer register on the Tributo table, a product on the product
// register; then the first cash sale, on the simulated printer's paper and
// in the rows.
#include "shopstart.h"
#include "walksteps.h"
#include "fixtures.h"
#include "screenstate.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/menu/menuprincipal.h"
#include "waitfor.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

TEST(CounterFirstDay, ThePrinterTaxCodeAndProductAreSetOnTheScreensAndTheFirstCashSaleAgreesOnPaperAndRows)
{
    ScreenState state;
    const TestProgramFolder empty(QStringLiteral("caixa"));
    const QString model = QStringLiteral("Bematech - MP2100 TH FI");
    {
        ShopStart shop(empty.path());
        ASSERT_TRUE(shop.firstStart(QStringLiteral("gerente"), QStringLiteral("segredo1")));
        ASSERT_TRUE(chooseFiscalPrinter(shop, model));
        // This model is taken by a new start: the choice is stored and the program ends.
        EXPECT_TRUE(ui::programEndRequested());
        EXPECT_EQ(shop.boxes.texts.filter(QStringLiteral("reinicializar o sistema")).size(), 1) << shop.boxes.texts.join(u'\n').toStdString();
        EXPECT_EQ(localValue(shop, QStringLiteral("select impressorafiscal from configgrl")), model);
        ui::clearProgramEnd();
    }
    ShopStart shop(empty.path());
    ASSERT_TRUE(shop.start(QStringLiteral("gerente"), QStringLiteral("segredo1")));
    EXPECT_EQ(localValue(shop, QStringLiteral("select impressorafiscal from configgrl")), model);
    // The counter's first opening: no tax code names this printer's rates
    // yet, and the counter says where they are set.
    clickMenu(shop.program().menu(), "PgCaixa", "BtMenuCaixa");
    const QStringList said = shop.boxes.texts;
    EXPECT_EQ(said.filter(QStringLiteral("entre na aba ESTOQUE TABELAS e depois TRIBUTO e defina o Código Fiscal")).size(), 1)
        << said.join(u'\n').toStdString();
    EXPECT_EQ(said.filter(QStringLiteral("não foi possível estabelecer comunicação")).size(), 0);
    // Where the message sends the user: the tab, its button and the column.
    shell::TMenuPrincipal& menu = shop.program().menu();
    QWidget* tab = menu.page(QStringLiteral("PgEstoqueTabelas"));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(menu.Pg->tabText(menu.Pg->indexOf(tab)).remove(u'&').toUpper(), QStringLiteral("ESTOQUE TABELAS"));
    EXPECT_EQ(menu.button(QStringLiteral("BtMenuTributo"))->text().remove(u'&').toUpper(), QStringLiteral("TRIBUTO"));
    // There: the printer's register 01 (18 %, as its X reading shows) for the
    // shop's taxed goods.
    ASSERT_TRUE(setTaxRegister(shop, QStringLiteral("01"), QStringLiteral("18")));
    EXPECT_EQ(localValue(shop, QStringLiteral("select concat(codigofiscal,'|',icms) from tributo where codigo='000'")),
              QStringLiteral("01|18.0000"));
    // A product of the shop's own on the product register.
    bool saved = false;
    shop.steps.on(QStringLiteral("Cadastro de Estoque"), [&](QWidget* reg) {
        auto* grid = reg->findChild<QTableView*>(QStringLiteral("DbgEstoque"));
        QTest::mouseClick(reg->findChild<QAbstractButton*>(QStringLiteral("Incluir")), Qt::LeftButton);
        typeCell(reg, grid, -1, QStringLiteral("Código"), QStringLiteral("00101"));
        typeCell(reg, grid, -1, QStringLiteral("Descrição"), QStringLiteral("CAFE TORRADO 500G"));
        typeField(reg, QStringLiteral("PgCinelar"), QStringLiteral("UNIDADE"), QStringLiteral("UN"));
        typeField(reg, QStringLiteral("PgCinelar"), QStringLiteral("PRECOVENDA"), QStringLiteral("12,35"));
        typeField(reg, QStringLiteral("PgFiscal"), QStringLiteral("TRIBUTARIA"), QStringLiteral("000"));
        QTest::mouseClick(reg->findChild<QAbstractButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
        QTest::mouseClick(reg->findChild<QAbstractButton*>(QStringLiteral("Sair")), Qt::LeftButton);
        saved = true;
    });
    clickMenu(menu, "PgEstoque", "BtMenuEstoque");
    ASSERT_TRUE(waitFor([&] { return saved; }));
    EXPECT_EQ(networkValue(shop, QStringLiteral("select concat_ws('|',descricao,precovenda,tributaria,unidade) from estoque where codigo='00101'")),
              QStringLiteral("CAFE TORRADO 500G|12.3500|000|UN"));
    // The counter: its first item asks the sale's customer (the shop's
    // "CONSUMIDOR", made by the install) and seller (its "VENDEDOR"), then
    // takes the product; F5, 20,00 in cash, F2.
    shop.steps.on(QStringLiteral("Vida do Cliente"), [](QWidget* account) {
        auto* name = account->findChild<QLineEdit*>(QStringLiteral("NomePesquisaCliente"));
        QTest::keyClicks(name, QStringLiteral("CONSUMIDOR"));
        QTest::keyClick(name, Qt::Key_Return);
        QTest::mouseClick(account->findChild<QAbstractButton*>(QStringLiteral("Selecionar")), Qt::LeftButton);
    });
    shop.steps.on(QStringLiteral("Definição do Vendedor"), [](QWidget* list) {
        auto* name = list->findChild<QLineEdit*>(QStringLiteral("EditF2"));
        QTest::keyClicks(name, QStringLiteral("VENDEDOR"));
        QTest::keyClick(name, Qt::Key_Down);
        QTest::keyClick(list->findChild<QTableView*>(QStringLiteral("DbgF3")), Qt::Key_Return);
    });
    clickMenu(menu, "PgCaixa", "BtMenuCaixa");
    QWidget* counter = shownWindow(QStringLiteral("Balcao"));
    ASSERT_NE(counter, nullptr) << shop.boxes.texts.join(u'\n').toStdString();
    auto* entry = counter->findChild<QLineEdit*>(QStringLiteral("DEntrada"));
    QTest::keyClicks(entry, QStringLiteral("00101"));
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_EQ(counter->findChild<QLabel*>(QStringLiteral("TotalDisplay"))->text(), QStringLiteral("12,35"));
    QTest::mouseClick(counter->findChild<QAbstractButton*>(QStringLiteral("ComoPagar")), Qt::LeftButton);
    auto* cash = counter->findChild<QLineEdit*>(QStringLiteral("Valor1"));
    ASSERT_TRUE(cash && cash->isVisible());
    EXPECT_EQ(cash->text(), QStringLiteral("12,35"));
    cash->selectAll();
    QTest::keyClicks(cash, QStringLiteral("20,00"));
    QTest::keyClick(cash, Qt::Key_F2);
    // The coupon, the sale and the cash book agree to the cent.
    QString paper = printerPaper(empty.path());
    const QStringList lines = paper.split(u'\n');
    const auto line = [&](const QString& start) {
        for (const QString& l : lines)
            if (l.startsWith(start))
                return l.simplified();
        return QString();
    };
    EXPECT_EQ(line(QStringLiteral("TOTAL R$")), QStringLiteral("TOTAL R$ 12,35")) << paper.toStdString();
    EXPECT_EQ(line(QStringLiteral("Dinheiro")), QStringLiteral("Dinheiro 20,00"));
    EXPECT_EQ(line(QStringLiteral("TROCO R$")), QStringLiteral("TROCO R$ 7,65"));
    EXPECT_EQ(line(QStringLiteral("    1,000 UN X 12,35")), QStringLiteral("1,000 UN X 12,35 01 12,35"));
    EXPECT_EQ(networkValue(shop, QStringLiteral("select concat_ws('|',total,cupomfiscal) from venda")), QStringLiteral("12.3500|000001"));
    EXPECT_EQ(networkValue(shop, QStringLiteral("select concat_ws('|',valor,formapagamento,cliente,vendedor) from caixa where documento like 'VN-%'")),
              QStringLiteral("12.3500|DINHEIRO|CONSUMIDOR|VENDEDOR"));
    EXPECT_EQ(shop.boxes.texts.filter(QStringLiteral("não foi possível estabelecer comunicação")).size(), 0);
    // The X and the Z from the counter's F12 panel, the Z released by the
    // supervisor's password.
    bool read = false;
    shop.steps.on(QStringLiteral("Rotinas Genéricas Fiscais"), [&](QWidget* panel) {
        QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("BotaoLeituraX")), Qt::LeftButton);
        QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("LeituraZ")), Qt::LeftButton);
        read = true;
    });
    releaseOnShow(shop, QStringLiteral("Imprime Redução Z"), QStringLiteral("gerente"), QStringLiteral("segredo1"));
    shop.boxes.texts.clear();
    for (const char* answer : {"SIM", "SIM", "SIM"})
        shop.boxes.queue(answer);
    QTest::mouseClick(counter->findChild<QAbstractButton*>(QStringLiteral("BtPaf")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return read; }));
    EXPECT_TRUE(shop.boxes.texts.filter(QStringLiteral("Deseja Imprimir Leitura X")).size() == 1) << shop.boxes.texts.join(u'\n').toStdString();
    paper = printerPaper(empty.path());
    // One document of the paper: from its title to the next document.
    const auto document = [&](const QString& title) {
        const qsizetype at = paper.indexOf(title);
        if (at < 0)
            return QString();
        const qsizetype next = paper.indexOf(QStringLiteral("BEMATECH MP-2100 TH FI\n"), at);
        return paper.mid(at, next < 0 ? -1 : next - at).simplified();
    };
    const QString x = document(QStringLiteral("LEITURA X"));
    const QString z = document(QStringLiteral("REDUÇÃO Z"));
    EXPECT_TRUE(x.contains(QStringLiteral("VENDA BRUTA DIÁRIA 12,35 GT 12,35"))) << x.toStdString();
    EXPECT_TRUE(z.contains(QStringLiteral("VENDA BRUTA DIÁRIA 12,35"))) << z.toStdString();
    EXPECT_TRUE(z.contains(QStringLiteral("TOTALIZADOR 01 12,35"))) << z.toStdString();
    EXPECT_TRUE(z.contains(QStringLiteral("GT 12,35"))) << z.toStdString();
}

} // namespace
