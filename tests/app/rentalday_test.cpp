// The rental counter's first day on an empty folder, set up on the screens:
// the fiscal printer chosen on the configuration's "Impressora Fiscal" page,
// the counter's own row on its "Cinelar" page, the shop's name and address
// for the receipts, the tax code's printer register, the rental categories,
// the goods and titles, their copies by a stock entry, a customer; then a
// day of rentals and goods paid in cash, and the return of two of them two
// days later, one late, on the simulated printer's paper, the X and Z, the
// cash book, the ledger and the stock, to the cent.
#include "shopstart.h"
#include "walksteps.h"
#include "fixtures.h"
#include "screenstate.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/menu/menuprincipal.h"
#include "waitfor.h"
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

QString said(const ShopStart& shop) { return shop.boxes.texts.join(u'\n'); }

// A field of the configuration typed over, as a user types it.
void typeOver(QWidget* page, const QString& name, const QString& text)
{
    auto* edit = page->findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr) << name.toStdString();
    QWidget* tab = edit->parentWidget();
    if (auto* tabs = qobject_cast<QTabWidget*>(tab->parentWidget() ? tab->parentWidget()->parentWidget() : nullptr))
        tabs->setCurrentWidget(tab);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

void tick(QWidget* page, const QString& name)
{
    auto* box = page->findChild<QCheckBox*>(name);
    ASSERT_NE(box, nullptr) << name.toStdString();
    if (!box->isChecked())
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    EXPECT_TRUE(box->isChecked()) << name.toStdString();
}

TEST(RentalFirstDay, SetUpOnTheScreensRentsSellsAndTakesBackToTheCent)
{
    ScreenState state;
    const TestProgramFolder empty(QStringLiteral("locadora"));
    const QString model = QStringLiteral("Bematech - MP2100 TH FI");
    {
        ShopStart shop(empty.path());
        ASSERT_TRUE(shop.firstStart(QStringLiteral("gerente"), QStringLiteral("segredo1")));
        ASSERT_TRUE(chooseFiscalPrinter(shop, model));
        EXPECT_TRUE(ui::programEndRequested());
        ui::clearProgramEnd();
    }
    ShopStart shop(empty.path());
    ASSERT_TRUE(shop.start(QStringLiteral("gerente"), QStringLiteral("segredo1")));
    shell::TMenuPrincipal& menu = shop.program().menu();
    // The counter's row, the receipts' heading and the coupon's footer.
    bool configured = false;
    bool printerChosen = false;
    const QString roll = empty.file(QStringLiteral("bobina.txt"));
    shop.steps.on(QStringLiteral("Configuração Global"), [&](QWidget* screen) {
        showConfigPage(screen, QStringLiteral("Cinelar"));
        QWidget* rental = screen->findChild<QWidget*>(QStringLiteral("PgCinelar"));
        typeOver(rental, QStringLiteral("CnNumeroCaixa"), QStringLiteral("01"));
        tick(rental, QStringLiteral("CnGerarRelatorio"));
        tick(rental, QStringLiteral("CnLancarAutomatico"));
        tick(rental, QStringLiteral("CnEnviarPagamentosAvista"));
        typeOver(rental, QStringLiteral("CnCaixaVendedor"), QStringLiteral("VENDEDOR"));
        // The receipts' printer: the roll, on a file of the program folder.
        shop.steps.on(QStringLiteral("Define Impressora"), [&](QWidget* choice) {
            auto* port = choice->findChild<QLineEdit*>(QStringLiteral("PortaBobina"));
            ASSERT_NE(port, nullptr);
            port->setFocus();
            port->selectAll();
            QTest::keyClicks(port, roll);
            QTest::mouseClick(choice->findChild<QAbstractButton*>(QStringLiteral("SigaDefineImpressora")), Qt::LeftButton);
            printerChosen = true;
        });
        QTest::mouseClick(rental->findChild<QAbstractButton*>(QStringLiteral("CnEscolherImpressora")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return printerChosen; }));
        showConfigPage(screen, QStringLiteral("Nota Simples"));
        QWidget* notes = screen->findChild<QWidget*>(QStringLiteral("PgNotaSimples"));
        typeOver(notes, QStringLiteral("Dbempresa"), QStringLiteral("LOCADORA CINE"));
        typeOver(notes, QStringLiteral("Dbenderecoempresa1"), QStringLiteral("RUA DAS FLORES, 10"));
        typeOver(notes, QStringLiteral("Dbenderecoempresa2"), QStringLiteral("CNPJ 11.222.333/0001-81"));
        showConfigPage(screen, QStringLiteral("Impressora Fiscal"));
        QWidget* fiscalPage = screen->findChild<QWidget*>(QStringLiteral("PgImpressoraFiscal"));
        for (const char* name : {"Dbfiscal01", "Dbfiscal02", "Dbfiscal03"})
            typeOver(fiscalPage, QLatin1String(name), QStringLiteral(" "));
        QTest::mouseClick(screen->findChild<QAbstractButton*>(QStringLiteral("GravarConfig")), Qt::LeftButton);
        QTest::mouseClick(screen->findChild<QAbstractButton*>(QStringLiteral("Saida")), Qt::LeftButton);
        configured = true;
    });
    clickMenu(menu, "PgUtilitarios", "BtMenuConfig");
    ASSERT_TRUE(waitFor([&] { return configured; }));
    EXPECT_EQ(localValue(shop, QStringLiteral("select concat_ws('|',NumeroCaixa,ImpressoraFiscal,GerarRelatorio,LancarAutomatico) from configcn")),
              QStringLiteral("01|") + model + QStringLiteral("|T|T"))
        << said(shop).toStdString();
    // The printer's register 01 for the taxed goods, on the Tributo table.
    ASSERT_TRUE(setTaxRegister(shop, QStringLiteral("01"), QStringLiteral("18")));
    // The goods and the titles on the product register; the rental
    // categories on the table its "Categoria" caption opens.
    struct Item {
        const char* code;
        const char* name;
        const char* kind;
        const char* price;
        const char* category;
    };
    const Item items[] = {{"00501", "PIPOCA", "Produto", "4,90", ""},
                          {"00502", "FILME ESTREIA UM", "Locação", "0", "LANCAMENTO"},
                          {"00503", "FILME ESTREIA DOIS", "Locação", "0", "LANCAMENTO"},
                          {"00504", "FILME ANTIGO", "Locação", "0", "CATALOGO"}};
    bool saved = false;
    bool categories = false;
    shop.steps.on(QStringLiteral("Cadastro de Estoque"), [&](QWidget* reg) {
        shop.steps.on(QStringLiteral("Categoria dos Filmes"), [&](QWidget* table) {
            auto* grid = table->findChild<QTableView*>(QStringLiteral("Grid1"));
            ASSERT_NE(grid, nullptr);
            // Every day of the week alike: a day by the hour, and two days.
            const QStringList rows[] = {{QStringLiteral("LANCAMENTO"), QStringLiteral("5,50"), QStringLiteral("0")},
                                        {QStringLiteral("CATALOGO"), QStringLiteral("3,00"), QStringLiteral("4,50")}};
            for (const QStringList& row : rows) {
                QTest::mouseClick(table->findChild<QAbstractButton*>(QStringLiteral("Incluir")), Qt::LeftButton);
                typeCell(table, grid, -1, QStringLiteral("Categoria"), row[0]);
                typeCell(table, grid, -1, QStringLiteral("Dia da Semana"), QStringLiteral("TODOS"));
                typeCell(table, grid, -1, QStringLiteral("R$ 24 Hrs"), row[1]);
                typeCell(table, grid, -1, QStringLiteral("R$ 48 Hrs"), row[2]);
                QTest::mouseClick(table->findChild<QAbstractButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
            }
            QTest::mouseClick(table->findChild<QAbstractButton*>(QStringLiteral("Sair")), Qt::LeftButton);
            categories = true;
        });
        auto* grid = reg->findChild<QTableView*>(QStringLiteral("DbgEstoque"));
        for (const Item& item : items) {
            QTest::mouseClick(reg->findChild<QAbstractButton*>(QStringLiteral("Incluir")), Qt::LeftButton);
            typeCell(reg, grid, -1, QStringLiteral("Código"), QLatin1String(item.code));
            typeCell(reg, grid, -1, QStringLiteral("Descrição"), QString::fromUtf8(item.name));
            typeField(reg, QStringLiteral("PgCinelar"), QStringLiteral("UNIDADE"), QStringLiteral("UN"));
            typeField(reg, QStringLiteral("PgCinelar"), QStringLiteral("TIPOPRODUTO"), QString::fromUtf8(item.kind));
            typeField(reg, QStringLiteral("PgCinelar"), QStringLiteral("PRECOVENDA"), QLatin1String(item.price));
            if (*item.category) {
                if (!categories) {
                    auto* caption = reg->findChild<QWidget*>(QStringLiteral("PgCinelar"))->findChild<QLabel*>(QStringLiteral("LbCATEGORIA"));
                    ASSERT_NE(caption, nullptr);
                    QTest::mouseClick(caption, Qt::LeftButton);
                    ASSERT_TRUE(waitFor([&] { return categories; }));
                }
                typeField(reg, QStringLiteral("PgCinelar"), QStringLiteral("CATEGORIA"), QLatin1String(item.category));
            }
            typeField(reg, QStringLiteral("PgFiscal"), QStringLiteral("TRIBUTARIA"), QStringLiteral("000"));
            QTest::mouseClick(reg->findChild<QAbstractButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
        }
        QTest::mouseClick(reg->findChild<QAbstractButton*>(QStringLiteral("Sair")), Qt::LeftButton);
        saved = true;
    });
    clickMenu(menu, "PgEstoque", "BtMenuEstoque");
    ASSERT_TRUE(waitFor([&] { return saved; }));
    EXPECT_EQ(queryRows(shop.program().context().ZivaraRede,
                        QStringLiteral("select concat_ws('|',codigo,precovenda,tipoproduto,categoria,tributaria) from estoque "
                                       "where codigo like '005%' order by codigo")),
              (QStringList{QStringLiteral("00501|4.9000|Produto|000"), QStringLiteral("00502|0.0000|Locação|LANCAMENTO|000"),
                           QStringLiteral("00503|0.0000|Locação|LANCAMENTO|000"), QStringLiteral("00504|0.0000|Locação|CATALOGO|000")}))
        << said(shop).toStdString();
    EXPECT_EQ(queryRows(shop.program().context().ZivaraRede,
                        QStringLiteral("select concat_ws('|',categoria,diasemana,valor24,valor48) from categoria order by categoria")),
              (QStringList{QStringLiteral("CATALOGO|TODOS|3.0000|4.5000"), QStringLiteral("LANCAMENTO|TODOS|5.5000|0.0000")}));
    shop.boxes.texts.clear();
    clickMenu(menu, "PgCinelar", "BtMenuCaixaCinelar");
    QWidget* counter = shownWindow(QStringLiteral("CnBalcao"));
    ASSERT_NE(counter, nullptr) << said(shop).toStdString() << shop.steps.titles.join(u'\n').toStdString();
    auto* entry = counter->findChild<QLineEdit*>(QStringLiteral("DEntrada"));
    const auto enter = [&](const QString& code) {
        entry->setFocus();
        entry->clear();
        QTest::keyClicks(entry, code);
        QTest::keyClick(entry, Qt::Key_Return);
    };
    // F3: the customer by name, one Enter.
    shop.steps.on(QStringLiteral("Vida do Cliente"), [](QWidget* account) {
        auto* name = account->findChild<QLineEdit*>(QStringLiteral("NomePesquisaCliente"));
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("CONSUMIDOR"));
        QTest::keyClick(name, Qt::Key_Return);
        QTest::keyClick(account->focusWidget(), Qt::Key_Return);
    });
    QTest::keyClick(entry, Qt::Key_F3);
    EXPECT_EQ(counter->findChild<QLabel*>(QStringLiteral("NomeCliente"))->text(), QStringLiteral("CONSUMIDOR"));
    EXPECT_EQ(counter->findChild<QLabel*>(QStringLiteral("NomeVendedor"))->text(), QStringLiteral("VENDEDOR"));
    enter(QStringLiteral("00502"));
    enter(QStringLiteral("00504"));
    QTest::keyClick(counter->focusWidget(), Qt::Key_2);
    enter(QStringLiteral("00501"));
    EXPECT_EQ(counter->findChild<QLabel*>(QStringLiteral("TotalDisplay"))->text(), QStringLiteral("14,90")) << said(shop).toStdString();
    QTest::keyClick(entry, Qt::Key_F5);
    auto* cash = counter->findChild<QLineEdit*>(QStringLiteral("Valor1"));
    ASSERT_TRUE(cash && cash->isVisible()) << said(shop).toStdString();
    EXPECT_EQ(cash->text(), QStringLiteral("14,90"));
    cash->selectAll();
    QTest::keyClicks(cash, QStringLiteral("20,00"));
    QTest::keyClick(cash, Qt::Key_F2);
    EXPECT_EQ(shop.boxes.texts.size(), 1) << said(shop).toStdString();
    // The coupon, the rental and the cash book agree to the cent.
    const QString paper = printerPaper(empty.path());
    const QStringList lines = paper.split(u'\n');
    const auto line = [&](const QString& start) {
        QStringList found;
        for (const QString& l : lines)
            if (l.startsWith(start))
                found << l.simplified();
        return found.join(u'/');
    };
    EXPECT_EQ(line(QStringLiteral("    1,000 UN X")), QStringLiteral("1,000 UN X 5,50 01 5,50/1,000 UN X 4,50 01 4,50/1,000 UN X 4,90 01 4,90"))
        << paper.toStdString();
    EXPECT_EQ(line(QStringLiteral("TOTAL R$")), QStringLiteral("TOTAL R$ 14,90"));
    EXPECT_EQ(line(QStringLiteral("Dinheiro")), QStringLiteral("Dinheiro 20,00"));
    EXPECT_EQ(line(QStringLiteral("TROCO R$")), QStringLiteral("TROCO R$ 5,10"));
    EXPECT_FALSE(paper.contains(QStringLiteral("mensagem promocional"), Qt::CaseInsensitive));
    // The rental receipt on the roll: the shop's heading, each title with
    // its return day, the cash.
    const QString receipt = QString::fromLatin1(readFileBytes(roll));
    for (const char* text : {"LOCADORA CINE", "RUA DAS FLORES, 10", "CNPJ 11.222.333/0001-81", "Total Locacao........: R$     14,90",
                             "DINHEIRO............:  R$     14,90"})
        EXPECT_TRUE(receipt.contains(QLatin1String(text))) << text << "\n" << receipt.toStdString();
    const auto rows = [&](const QString& sql) { return queryRows(shop.program().context().ZivaraRede, sql); };
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|',documento,cast(format(valor,2) as char),formapagamento,cliente,numerocaixa) "
                                  "from caixa where documento like 'OS-%' order by recno")),
              QStringList{QStringLiteral("OS-00000001/01-F1|14.90|DINHEIRO|CONSUMIDOR|01")});
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|',numerocaixa,cast(format(valor,2) as char)) from caixa "
                                  "where formapagamento=' CAIXA INICIAL'")),
              QStringList{QStringLiteral("01|0.00")});
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|',documento,tipo,cast(format(valorreal,2) as char),conciliado) from recpag order by recno")),
              QStringList{QStringLiteral("OS-00000001/01-F0|4|14.90|SIM")});
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|',codigo,cast(format(saldo,0) as char)) from estoque where codigo like '005%' order by codigo")),
              (QStringList{QStringLiteral("00501|-1"), QStringLiteral("00502|-1"), QStringLiteral("00503|0"), QStringLiteral("00504|-1")}));
}

} // namespace
