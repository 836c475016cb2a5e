// The shop counter's first day on an empty folder, set up on the screens:
// the fiscal printer's model chosen on the configuration's "Impressora
// Fiscal" page from its list and the restart it asks for; the counter's
// first opening, which says what the day still lacks and where; the tax
// code's printer register on the Tributo table, a product on the product
// register; then the first cash sale, on the simulated printer's paper and
// in the rows.
#include "shopstart.h"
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
        chooseFiscalPrinter(shop, model);
        EXPECT_EQ(shop.boxes.texts.filter(QStringLiteral("reinicializar o sistema")).size(), 1) << shop.boxes.texts.join(u'\n').toStdString();
        EXPECT_EQ(localValue(shop, QStringLiteral("select impressorafiscal from configgrl")), model);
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
    setTaxRegister(shop, QStringLiteral("01"), QStringLiteral("18"));
    EXPECT_EQ(localValue(shop, QStringLiteral("select concat(codigofiscal,'|',icms) from tributo where codigo='000'")),
              QStringLiteral("01|18.0000"));
    // A product of the shop's own on the product register.
    registerProduct(shop, QString(), QStringLiteral("00101"), QStringLiteral("CAFE TORRADO 500G"), QStringLiteral("12,35"),
                    QStringLiteral("000"));
    EXPECT_EQ(networkValue(shop, QStringLiteral("select concat_ws('|',descricao,precovenda,tributaria,unidade) from estoque where codigo='00101'")),
              QStringLiteral("CAFE TORRADO 500G|12.3500|000|UN"));
    // The counter: its first item asks the sale's customer (the shop's
    // "CONSUMIDOR", made by the install) and seller (its "VENDEDOR"), then
    // takes the product; F5, 20,00 in cash, F2.
    chooseCustomerAndSeller(shop, QStringLiteral("CONSUMIDOR"), QStringLiteral("VENDEDOR"));
    QWidget* counter = openCounter(shop);
    ASSERT_NE(counter, nullptr) << shop.boxes.texts.join(u'\n').toStdString();
    sellCodes(counter, {QStringLiteral("00101")});
    EXPECT_EQ(counter->findChild<QLabel*>(QStringLiteral("TotalDisplay"))->text(), QStringLiteral("12,35"));
    EXPECT_EQ(payInCash(counter, QStringLiteral("20,00")), QStringLiteral("12,35"));
    // The coupon, the sale and the cash book agree to the cent.
    QString paper = printedPaper(empty.path());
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
    shop.boxes.texts.clear();
    readXAndZ(shop, counter, QStringLiteral("gerente"), QStringLiteral("segredo1"));
    EXPECT_TRUE(shop.boxes.texts.filter(QStringLiteral("Deseja Imprimir Leitura X")).size() == 1) << shop.boxes.texts.join(u'\n').toStdString();
    paper = printedPaper(empty.path());
    const QString x = printedDocument(paper, QStringLiteral("LEITURA X"));
    const QString z = printedDocument(paper, QStringLiteral("REDUÇÃO Z"));
    EXPECT_TRUE(x.contains(QStringLiteral("VENDA BRUTA DIÁRIA 12,35 GT 12,35"))) << x.toStdString();
    EXPECT_TRUE(z.contains(QStringLiteral("VENDA BRUTA DIÁRIA 12,35"))) << z.toStdString();
    EXPECT_TRUE(z.contains(QStringLiteral("TOTALIZADOR 01 12,35"))) << z.toStdString();
    EXPECT_TRUE(z.contains(QStringLiteral("GT 12,35"))) << z.toStdString();
}

} // namespace
