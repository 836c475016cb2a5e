// A restaurant's first day on an empty folder, set up on the screens.
#include "shopstart.h"
#include "fixtures.h"
#include "screenstate.h"
#include "tefmanager.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/menu/menuprincipal.h"
#include "waitfor.h"
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QScreen>
#include <QTableView>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

void dump(QWidget* w)
{
    fprintf(stderr, "=== %s [%s] %dx%d\n", w->metaObject()->className(), qPrintable(w->windowTitle()), w->width(), w->height());
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (c->objectName().isEmpty() || c->objectName().startsWith(u"qt_"))
            continue;
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(c)) text = b->text();
        else if (auto* e = qobject_cast<QLineEdit*>(c)) text = e->text();
        else if (auto* cb = qobject_cast<QComboBox*>(c)) text = cb->currentText() + u" {"_qs + QString::number(cb->count()) + u"}"_qs;
        fprintf(stderr, "  %s %s '%s'%s\n", c->metaObject()->className(), qPrintable(c->objectName()), qPrintable(text), c->isVisible() ? "" : " (hidden)");
    }
}

// A window opened from the main menu and worked by `action`, waited for.
void onMenu(ShopStart& shop, const char* page, const char* button, const QString& title, std::function<void(QWidget*)> action)
{
    bool done = false;
    shop.steps.on(title, [&](QWidget* w) {
        action(w);
        done = true;
    });
    clickMenu(shop.program().menu(), page, button);
    ASSERT_TRUE(waitFor([&] { return done; })) << title.toStdString() << "\n" << shop.steps.titles.join(u'\n').toStdString()
                                                << "\n" << shop.boxes.texts.join(u'\n').toStdString();
}

// A page of the configuration's list shown.
void configPage(QWidget* screen, const QString& page)
{
    auto* pages = screen->findChild<QListWidget*>();
    pages->setCurrentItem(pages->findItems(page, Qt::MatchExactly).value(0));
}

void typeInto(QLineEdit* edit, const QString& text)
{
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    typeText(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

void dumpGrid(QTableView* grid)
{
    QAbstractItemModel* m = grid->model();
    QStringList h;
    for (int c = 0; c < m->columnCount(); ++c)
        h << m->headerData(c, Qt::Horizontal).toString();
    fprintf(stderr, "cols: %s\n", qPrintable(h.join(u'|')));
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList v;
        for (int c = 0; c < m->columnCount(); ++c)
            v << m->index(r, c).data().toString();
        fprintf(stderr, "row: %s\n", qPrintable(v.join(u'|')));
    }
}

TEST(RestaurantFirstDay, TheFirstTableIsPaidOnceInCashAndCardWithATip)
{
    ScreenState state;
    const TestProgramFolder empty(QStringLiteral("rest"));
    // The machine's roll printers: the bar's, the kitchen's and the till's.
    empty.writeFile(QStringLiteral("Impressoras.ini"), "BAR=bar.txt\nCOZINHA=cozinha.txt\nCAIXA=caixa.txt\n");
    const QString model = QStringLiteral("Bematech - MP2100 TH FI");
    {
        ShopStart shop(empty.path());
        ASSERT_TRUE(shop.firstStart(QStringLiteral("gerente"), QStringLiteral("segredo1")));
        onMenu(shop, "PgUtilitarios", "BtMenuConfig", QStringLiteral("Configuração Global"), [&](QWidget* screen) {
            configPage(screen, QStringLiteral("Impressora Fiscal"));
            pick(screen->findChild<QComboBox*>(QStringLiteral("Dbimpressorafiscal")), model);
        });
        EXPECT_TRUE(ui::programEndRequested());
        ui::clearProgramEnd();
    }
    ShopStart shop(empty.path());
    testing_support::TefManagerStandIn tef;
    ASSERT_TRUE(tef.start({TefManagerStandIn::card("approve")}));
    ASSERT_TRUE(shop.start(QStringLiteral("gerente"), QStringLiteral("segredo1")));
    // The card the TEF manager takes: 3 % to the card network, paid in 30 days.
    onMenu(shop, "PgTabelasGerais", "BtMenuFormaPagamento", QStringLiteral("Forma de Pagamento"), [&](QWidget* w) {
        auto* grid = w->findChild<QTableView*>(QStringLiteral("Grid1"));
        QTest::mouseClick(w->findChild<QAbstractButton*>(QStringLiteral("Incluir")), Qt::LeftButton);
        typeCell(w, grid, -1, QStringLiteral("Descrição"), QStringLiteral("CARTAO"));
        typeCell(w, grid, -1, QStringLiteral("% Adm Cartão"), QStringLiteral("3"));
        typeCell(w, grid, -1, QStringLiteral("Dias p/ Receber"), QStringLiteral("30"));
        typeCell(w, grid, -1, QStringLiteral("Rede do Cartão"), QStringLiteral("REDECARD"));
        QTest::mouseClick(w->findChild<QAbstractButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
        QTest::mouseClick(w->findChild<QAbstractButton*>(QStringLiteral("Sair")), Qt::LeftButton);
    });
    EXPECT_EQ(networkValue(shop, QStringLiteral("select concat_ws('|',administracao,dias,tefredecartao) from formapag where descricao='CARTAO'")),
              QStringLiteral("3.00|30|REDECARD")) << shop.boxes.texts.join(u'\n').toStdString();
    // The printer's register 01 for the shop's taxed goods.
    onMenu(shop, "PgEstoqueTabelas", "BtMenuTributo", QStringLiteral("Situação Tributária"), [&](QWidget* table) {
        auto* grid = table->findChild<QTableView*>(QStringLiteral("Grid1"));
        typeCell(table, grid, 0, QStringLiteral("Código Fiscal"), QStringLiteral("01"));
        typeCell(table, grid, 0, QStringLiteral("Icms %"), QStringLiteral("18"));
        QTest::mouseClick(table->findChild<QAbstractButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
        QTest::mouseClick(table->findChild<QAbstractButton*>(QStringLiteral("Sair")), Qt::LeftButton);
    });
    // The bar's beer, the kitchen's dish and its raw material.
    onMenu(shop, "PgEstoque", "BtMenuEstoque", QStringLiteral("Cadastro de Estoque"), [&](QWidget* reg) {
        auto* grid = reg->findChild<QTableView*>(QStringLiteral("DbgEstoque"));
        struct Product {
            const char *code, *name, *unit, *price, *kind, *printer;
        };
        for (const Product& p : {Product{"00100", "CHOPP", "UN", "8,00", "Produto", "BAR"},
                                 Product{"00200", "FILE DE FRANGO", "UN", "25,00", "Produto", "COZINHA"},
                                 Product{"00900", "FRANGO", "KG", "20,00", "Matéria Prima", ""},
                                 Product{"00300", "PIZZA CALABRESA", "UN", "46,00", "Produto", "COZINHA"},
                                 Product{"00301", "PIZZA MUSSARELA", "UN", "40,00", "Produto", "COZINHA"}}) {
            QTest::mouseClick(reg->findChild<QAbstractButton*>(QStringLiteral("Incluir")), Qt::LeftButton);
            typeCell(reg, grid, -1, QStringLiteral("Código"), QLatin1String(p.code));
            typeCell(reg, grid, -1, QStringLiteral("Descrição"), QLatin1String(p.name));
            typeField(reg, QStringLiteral("PgCinelar"), QStringLiteral("UNIDADE"), QLatin1String(p.unit));
            typeField(reg, QStringLiteral("PgCinelar"), QStringLiteral("PRECOVENDA"), QLatin1String(p.price));
            typeField(reg, QStringLiteral("PgCinelar"), QStringLiteral("TIPOPRODUTO"), QString::fromUtf8(p.kind));
            typeField(reg, QStringLiteral("PgFiscal"), QStringLiteral("TRIBUTARIA"), QStringLiteral("000"));
            if (*p.printer)
                typeField(reg, QStringLiteral("PgRuzavir"), QStringLiteral("IMPRESSORARUZAVIR"), QLatin1String(p.printer));
            if (QByteArray(p.name).startsWith("PIZZA"))
                typeField(reg, QStringLiteral("PgCinelar"), QStringLiteral("SUBGRUPO"), QStringLiteral("PIZZA"));
            QTest::mouseClick(reg->findChild<QAbstractButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
        }
        dumpGrid(grid);
        QTest::mouseClick(reg->findChild<QAbstractButton*>(QStringLiteral("Sair")), Qt::LeftButton);
    });
    fprintf(stderr, "products:\n%s\n", qPrintable(queryRows(shop.program().context().ZivaraRede, QStringLiteral("select concat_ws('|',codigo,descricao,unidade,precovenda,tipoproduto,tributaria,impressoraruzavir,saldo) from estoque")).join(u'\n')));
    // The dish's recipe: a quarter of a kilo of chicken.
    onMenu(shop, "PgRuzavir", "BtMenuReceita", QStringLiteral("Kit de Matéria Prima"), [&](QWidget* w) {
        auto* grid = w->findChild<QTableView*>(QStringLiteral("Grid1"));
        QTest::mouseClick(w->findChild<QAbstractButton*>(QStringLiteral("Incluir")), Qt::LeftButton);
        typeCell(w, grid, -1, QStringLiteral("Código do Produto / Serviço [ F3 ]"), QStringLiteral("00200"));
        typeCell(w, grid, -1, QStringLiteral("Código Mat Prima [F3]"), QStringLiteral("00900"));
        typeCell(w, grid, -1, QStringLiteral("QTDE"), QStringLiteral("0,25"));
        QTest::mouseClick(w->findChild<QAbstractButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
        dumpGrid(grid);
        QTest::mouseClick(w->findChild<QAbstractButton*>(QStringLiteral("Sair")), Qt::LeftButton);
    });
    fprintf(stderr, "kit: %s\n", qPrintable(queryRows(shop.program().context().ZivaraRede, QStringLiteral("select concat_ws('|',codigo,descricao,qtde,recno) from kitprima")).join(u'\n')));
    // TEF by the manager's files; the restaurant's customer, waiter, till
    // and pre-account printer.
    onMenu(shop, "PgUtilitarios", "BtMenuConfig", QStringLiteral("Configuração Global"), [&](QWidget* screen) {
        configPage(screen, QStringLiteral("TEF"));
        pick(screen->findChild<QComboBox*>(QStringLiteral("Dbtipotef")), QStringLiteral("Discado"));
        pick(screen->findChild<QComboBox*>(QStringLiteral("Dbviatef")), QStringLiteral("1"));
        configPage(screen, QStringLiteral("Ruzavir"));
        typeInto(screen->findChild<QLineEdit*>(QStringLiteral("DbRuzavirCliente")), QStringLiteral("CONSUMIDOR"));
        typeInto(screen->findChild<QLineEdit*>(QStringLiteral("Dbmotoboypadrao")), QStringLiteral("GARÇOM"));
        pick(screen->findChild<QComboBox*>(QStringLiteral("DbRuzavirNumeroCaixa")), QStringLiteral("A1"));
        auto* bill = screen->findChild<QComboBox*>(QStringLiteral("Dbimpressorapadraopreconta"));
        for (int i = 0; i < bill->count(); ++i) fprintf(stderr, "printer: %s\n", qPrintable(bill->itemText(i)));
        pick(bill, QStringLiteral("CAIXA"));
        pick(screen->findChild<QComboBox*>(QStringLiteral("Dbprecontapapel")), QStringLiteral("Bematech - MP2100TH"));
        QTest::mouseClick(screen->findChild<QAbstractButton*>(QStringLiteral("GravarConfig")), Qt::LeftButton);
        screen->close();
    });
    fprintf(stderr, "boxes: %s\n", qPrintable(shop.boxes.texts.join(u'\n')));
    fprintf(stderr, "cfg: %s\n", qPrintable(localValue(shop, QStringLiteral("select concat_ws('|',tipotef,viatef,caixacliente,motoboypadrao,numerocaixa,impressorapadraopreconta,precontapapel) from configgrl"))));
    shell::TMenuPrincipal& menu = shop.program().menu();
    // The day's first opening asks the till's opening balance.
    shop.boxes.queue("OK");  // the printer's serial number stored
    shop.boxes.queue("SIM");
    clickMenu(menu, "PgRuzavir", "BtMenuAtendimento");
    QWidget* front = nullptr;
    ASSERT_TRUE(waitFor([&] { return (front = shownWindow(QStringLiteral("TRestaurante"))) != nullptr; }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(front));
    front->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(front));
    auto* opening = front->findChild<QLineEdit*>(QStringLiteral("CaixaInicial"));
    ASSERT_TRUE(waitFor([&] { return opening->isVisible(); })) << shop.boxes.texts.join(u'\n').toStdString();
    auto* openingForm = front->findChild<QComboBox*>(QStringLiteral("FormaInicial"));
    EXPECT_EQ(openingForm->currentText(), QStringLiteral("DINHEIRO"));
    QTest::keyClick(openingForm, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), opening);
    opening->selectAll();
    typeText(opening, QStringLiteral("100,00"));
    QTest::keyClick(opening, Qt::Key_Return);
    EXPECT_FALSE(opening->isVisible()) << shop.boxes.texts.join(u'\n').toStdString();
    auto* table = front->findChild<QLineEdit*>(QStringLiteral("DbMesa"));
    auto* quantity = front->findChild<QLineEdit*>(QStringLiteral("QtdeProdutos"));
    auto* code = front->findChild<QLineEdit*>(QStringLiteral("DEntrada"));
    // Table 005 typed at a waiter's pace: two beers, the dish.
    table->setFocus();
    table->selectAll();
    QTest::keyClicks(table, QStringLiteral("005"));
    QTest::keyClick(table, Qt::Key_Return);
    fprintf(stderr, "focus after table: %s\n", qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString()));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    fprintf(stderr, "focus after qty: %s\n", qPrintable(QApplication::focusWidget()->objectName()));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("00100"));
    fprintf(stderr, "code typed: '%s'\n", qPrintable(code->text()));
    shop.boxes.texts.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    fprintf(stderr, "after item: boxes %s table '%s' cliente '%s' vendedor '%s' numero '%s'\n", qPrintable(shop.boxes.texts.join(u'|')), qPrintable(table->text()), qPrintable(front->findChild<QLabel*>(QStringLiteral("NomeCliente"))->text()), qPrintable(front->findChild<QLabel*>(QStringLiteral("NomeVendedor"))->text()), qPrintable(front->findChild<QLabel*>(QStringLiteral("NumeroVenda"))->text()));
    fprintf(stderr, "focus after item: %s '%s'\n", qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString()), qPrintable(quantity->text()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("00200"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // A pizza of two flavours, half and half: the one chosen last prices it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    auto* pizza = front->findChild<QLineEdit*>(QStringLiteral("PizzaCodigo"));
    ASSERT_TRUE(pizza->hasFocus());
    typeText(pizza, QStringLiteral("00301"));
    QTest::keyClick(pizza, Qt::Key_Return);
    auto* slices = front->findChild<QLineEdit*>(QStringLiteral("PizzaFatia"));
    ASSERT_TRUE(slices->hasFocus());
    slices->selectAll();
    typeText(slices, QStringLiteral("8"));
    QTest::keyClick(slices, Qt::Key_Return);
    auto* flavours = front->findChild<QTableView*>(QStringLiteral("DbgPizza"));
    const auto flavourCell = [&](int row, int column, const QString& text) {
        flavours->setFocus();
        flavours->setCurrentIndex(flavours->model()->index(row, column));
        QTest::keyClick(flavours, text.at(0).toLatin1());
        typeText(QApplication::focusWidget(), text.mid(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    flavourCell(0, 2, QStringLiteral("4"));
    flavours->setCurrentIndex(flavours->model()->index(0, 4));
    QTest::keyClick(flavours, Qt::Key_Return);
    flavourCell(1, 0, QStringLiteral("00300"));
    flavourCell(1, 2, QStringLiteral("4"));
    EXPECT_EQ(front->findChild<QLineEdit*>(QStringLiteral("PizzaValor"))->text(), QStringLiteral("46,00"));
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("PizzaSiga")), Qt::LeftButton);
    fprintf(stderr, "total %s\n", qPrintable(front->findChild<QLabel*>(QStringLiteral("TotalDisplay"))->text()));
    fprintf(stderr, "boxes: %s\n", qPrintable(shop.boxes.texts.join(u'\n')));
    fprintf(stderr, "lines:\n%s\n", qPrintable(queryRows(shop.program().context().ZivaraRede, QStringLiteral("select concat_ws('|',numero,codigo,descricao,qtde,precovenda,total,tipo,lote) from vendadet")).join(u'\n')));
    fprintf(stderr, "sale:\n%s\n", qPrintable(queryRows(shop.program().context().ZivaraRede, QStringLiteral("select concat_ws('|',numero,total,vendedor,cliente) from venda")).join(u'\n')));
    fprintf(stderr, "focus %s\n", qPrintable(QApplication::focusWidget()->objectName()));
}

} // namespace
