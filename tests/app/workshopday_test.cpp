// A workshop's first order on an empty folder, set up on the screens the
// workshop screen's first-order panel names and opens.
#include "shopstart.h"
#include "walksteps.h"
#include "fixtures.h"
#include "screenstate.h"
#include "platform/db/crashpoint.h"
#include "platform/db/sqltext.h"
#include "platform/devices/ecf/engine.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/routines/settingmoments.h"
#include "infront.h"
#include "waitfor.h"
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <csignal>
#include <map>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

using namespace testing_support;

namespace {

// The workshop screen opened from the main menu.
QWidget* openWorkshop(ShopStart& shop)
{
    clickMenu(shop.program().menu(), "PgOficina", "BtMenuOficina");
    QWidget* tela = nullptr;
    waitFor([&] { return (tela = shownWindow(QStringLiteral("OficinaServico"))) != nullptr; }, 5000);
    return tela;
}

// The first-order panel's buttons shown, by their object names.
QStringList needsShown(QWidget* tela)
{
    QStringList shown;
    if (auto* panel = tela->findChild<QWidget*>(QStringLiteral("PnPrimeiraOrdem")); panel && panel->isVisible())
        for (auto* b : panel->findChildren<QPushButton*>())
            if (b->isVisible() && b->objectName().startsWith(QStringLiteral("BtFalta")))
                shown << b->objectName();
    return shown;
}

// An order's or budget's number as the program gives it: its kind, its
// count of eight digits and the two digits of the working year.
QString numbered(ShopStart& shop, const char* kind, int count)
{
    const QDate day = shell::dayOfSetting(shell::cfg::get(shop.program().context().settings, shell::cfg::DataDisplay));
    EXPECT_TRUE(day.isValid());
    return QLatin1String(kind) + u'-' + QString::number(count).rightJustified(8, u'0') + u'/'
           + QString::number(day.year() % 100).rightJustified(2, u'0');
}

// A field typed over as a person does: clicked, unless the cursor is in it
// already (entered, it holds its value selected whole), then the text.
void typeOverField(QLineEdit* edit, const QString& text)
{
    ASSERT_TRUE(edit && edit->isVisible());
    if (!edit->hasFocus())
        QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_TRUE(edit->hasFocus()) << edit->objectName().toStdString();
    typeText(edit, text);
}

// An entry of a list clicked.
void clickListEntry(QListWidget* list, QListWidgetItem* item)
{
    const QRect at = list->visualItemRect(item);
    ASSERT_TRUE(list->viewport()->rect().contains(at.center())) << item->text().toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
}

// A cell of a grid clicked.
void clickGridCell(QTableView* grid, const QModelIndex& cell)
{
    const QRect at = grid->visualRect(cell);
    ASSERT_TRUE(grid->viewport()->rect().contains(at.center())) << cell.row() << ',' << cell.column();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at.center());
}

// The window of that name in front, as its user sees it come up.
// The windows of the screens not built yet ("ainda não está disponível")
// shown while it lives, each closed again.
class StandInWatch : public QObject {
public:
    StandInWatch() { qApp->installEventFilter(this); }
    ~StandInWatch() override { qApp->removeEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && window && window->isWindow() && window->objectName() == QStringLiteral("TelaIndisponivel")) {
            shown << window->windowTitle();
            QTimer::singleShot(0, window, [w = QPointer<QWidget>(window)] {
                if (w)
                    w->close();
            });
        }
        return false;
    }
};

void clickNeed(QWidget* tela, const char* name)
{
    auto* b = tela->findChild<QPushButton*>(QLatin1String(name));
    ASSERT_TRUE(b && b->isVisible()) << name;
    QTest::mouseClick(b, Qt::LeftButton);
}

// An entry of an option tree under its shown parents, brought into view as a
// person does (a click in the scroll bar below its handle, page by page) and
// clicked.
QTreeWidgetItem* clickTreeEntry(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& text)
{
    QTreeWidgetItem* found = nullptr;
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < count && !found; ++i) {
        QTreeWidgetItem* item = parent ? parent->child(i) : tree->topLevelItem(i);
        if (item->text(0).trimmed() == text)
            found = item;
    }
    EXPECT_NE(found, nullptr) << text.toStdString();
    if (!found)
        return nullptr;
    QScrollBar* bar = tree->verticalScrollBar();
    for (int page = 0; page < 50 && !tree->viewport()->rect().contains(tree->visualItemRect(found)); ++page)
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - bar->width() - 2));
    const QRect at = tree->visualItemRect(found);
    EXPECT_TRUE(tree->viewport()->rect().contains(at)) << text.toStdString();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at.center());
    return found;
}

TEST(WorkshopFirstDay, TheFirstOrderIsSetUpOnTheScreensPaidInCashAndBySlipAndAgreesToTheCent)
{
    ScreenState state;
    StandInWatch standIns;
    const TestProgramFolder empty(QStringLiteral("oficina"));
    const QString model = QStringLiteral("Bematech - MP2100 TH FI");
    {
        ShopStart shop(empty.path());
        ASSERT_TRUE(shop.firstStart(QStringLiteral("gerente"), QStringLiteral("segredo1")));
        QWidget* tela = openWorkshop(shop);
        ASSERT_NE(tela, nullptr) << shop.steps.titles.join(u'\n').toStdString() << shop.boxes.texts.join(u'\n').toStdString();
        // An empty folder: the panel names all that the first order needs.
        EXPECT_EQ(needsShown(tela), (QStringList{QStringLiteral("BtFaltaProdutos"), QStringLiteral("BtFaltaCliente"),
                                                 QStringLiteral("BtFaltaImpressora"), QStringLiteral("BtFaltaFormas"),
                                                 QStringLiteral("BtFaltaConta")}));
        // The screen takes the whole screen, the panel inside it.
        EXPECT_TRUE(waitFor([&] { return tela->height() > 700; })) << tela->width() << 'x' << tela->height();
        auto* panel = tela->findChild<QWidget*>(QStringLiteral("PnPrimeiraOrdem"));
        EXPECT_TRUE(tela->rect().contains(QRect(panel->mapTo(tela, QPoint(0, 0)), panel->size())));
        keepPicture(tela, QStringLiteral("oficina-primeira-ordem.png"));
        // The fiscal printer's page first: its model is taken by a new start.
        QString openedOn;
        ASSERT_TRUE(chooseFiscalPrinter(shop, model, [&] { clickNeed(tela, "BtFaltaImpressora"); }, &openedOn))
            << shop.steps.titles.join(u'\n').toStdString();
        EXPECT_EQ(openedOn, QStringLiteral("Impressora Fiscal"));
    }
    auto shop = std::make_unique<ShopStart>(empty.path());
    // The printer's model taken, the printer is taught the shop's forms.
    shop->boxes.answer(QStringLiteral("Deseja cadastrá-las na impressora agora"), "SIM");
    ASSERT_TRUE(shop->start(QStringLiteral("gerente"), QStringLiteral("segredo1")));
    QWidget* tela = openWorkshop(*shop);
    ASSERT_NE(tela, nullptr) << shop->boxes.texts.join(u'\n').toStdString();
    // The numbers the budget and the orders are to get, in the working year.
    const QString or1 = numbered(*shop, "OR", 1), os1 = numbered(*shop, "OS", 1), os2 = numbered(*shop, "OS", 2),
                  os3 = numbered(*shop, "OS", 3);
    // The install made the payment forms; the printer's model is set, and
    // its register for the taxed goods is asked for.
    EXPECT_EQ(needsShown(tela), (QStringList{QStringLiteral("BtFaltaProdutos"), QStringLiteral("BtFaltaCliente"),
                                             QStringLiteral("BtFaltaTributo"), QStringLiteral("BtFaltaConta")}));
    // The button names the tab, its button and the column, as the menu has them.
    EXPECT_EQ(tela->findChild<QPushButton*>(QStringLiteral("BtFaltaTributo"))->text(),
              QStringLiteral("Código Fiscal das tributações, de acordo com a Leitura X: aba Estoque Tabelas, botão Tributo, coluna Código Fiscal"));
    {
        QWidget* menu = shownWindow(QStringLiteral("MenuPrincipal"));
        ASSERT_NE(menu, nullptr);
        auto* pages = menu->findChild<QTabWidget*>(QStringLiteral("Pg"));
        EXPECT_EQ(pages->tabText(pages->indexOf(pages->findChild<QWidget*>(QStringLiteral("PgEstoqueTabelas")))).remove(u'&').toUpper(),
                  QStringLiteral("ESTOQUE TABELAS"));
        EXPECT_EQ(menu->findChild<QAbstractButton*>(QStringLiteral("BtMenuTributo"))->text().remove(u'&').toUpper(), QStringLiteral("TRIBUTO"));
    }
    // There: the printer's register 01 (18 %) for the taxed goods, code 000.
    ASSERT_TRUE(onWindow(
        *shop, QStringLiteral("Situação Tributária"),
        [](QWidget* table) {
            auto* grid = table->findChild<QTableView*>(QStringLiteral("Grid1"));
            ASSERT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("000"));
            typeCell(table, grid, 0, QStringLiteral("Código Fiscal"), QStringLiteral("01"));
            typeCell(table, grid, 0, QStringLiteral("Icms %"), QStringLiteral("18"));
            click(table, QStringLiteral("Gravar"));
            click(table, QStringLiteral("Sair"));
        },
        [&] { clickNeed(tela, "BtFaltaTributo"); }));
    EXPECT_EQ(localValue(*shop, QStringLiteral("select concat(codigofiscal,'|',icms) from tributo where codigo='000'")), QStringLiteral("01|18.0000"));
    // Each service names the mechanic who did it: Configuração › Geral Rede,
    // Oficina, Atendimento, "Exigir o funcionário no serviço" double-clicked.
    ASSERT_TRUE(onWindow(
        *shop, QStringLiteral("Configuração Global"),
        [](QWidget* screen) {
            showConfigPage(screen, QStringLiteral("Geral Rede"));
            auto* tree = screen->findChild<QTreeWidget*>(QStringLiteral("TreeDirRede"));
            ASSERT_TRUE(tree && tree->isVisible());
            QTreeWidgetItem* node = nullptr;
            for (const char* level : {"Oficina", "Atendimento"}) {
                node = clickTreeEntry(tree, node, QString::fromUtf8(level));
                ASSERT_NE(node, nullptr);
                QTest::keyClick(tree, Qt::Key_Right);
                ASSERT_TRUE(node->isExpanded()) << level;
            }
            QTreeWidgetItem* option = clickTreeEntry(tree, node, QStringLiteral("Exigir o funcionário no serviço"));
            ASSERT_NE(option, nullptr);
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(option).center());
            click(screen, QStringLiteral("Saida"));
        },
        [&] { clickMenu(shop->program().menu(), "PgUtilitarios", "BtMenuConfig"); }))
        << shop->steps.titles.join(u'\n').toStdString();
    // Back on the workshop screen, its panel names the mechanic the order
    // now needs; there, a mechanic on the staff register.
    tela->activateWindow();
    ASSERT_TRUE(inFront(tela));
    EXPECT_TRUE(waitFor([&] {
        return needsShown(tela) == QStringList{QStringLiteral("BtFaltaProdutos"), QStringLiteral("BtFaltaCliente"), QStringLiteral("BtFaltaConta"),
                                               QStringLiteral("BtFaltaFuncionario")};
    })) << needsShown(tela).join(u' ').toStdString();
    ASSERT_TRUE(onWindow(
        *shop, QStringLiteral("Funcionário(s)"),
        [](QWidget* reg) {
            click(reg, QStringLiteral("Incluir"));
            typeCell(reg, reg->findChild<QTableView*>(QStringLiteral("DbgVendedor")), -1, QStringLiteral("NOME"), QStringLiteral("CARLOS"), Qt::Key_Tab);
            // His trade, in "Profissão" where it shows: one the install lists.
            QLineEdit* trade = nullptr;
            for (auto* edit : reg->findChildren<QLineEdit*>(QStringLiteral("TIPO")))
                if (edit->isVisible())
                    trade = edit;
            ASSERT_NE(trade, nullptr);
            typeInto(trade, QStringLiteral("VENDEDOR"));
            click(reg, QStringLiteral("Gravar"));
            click(reg, QStringLiteral("Saida"));
        },
        [&] { clickNeed(tela, "BtFaltaFuncionario"); }));
    EXPECT_EQ(networkValue(*shop, QStringLiteral("select nome from vendedor where nome='CARLOS'")), QStringLiteral("CARLOS"))
        << shop->boxes.texts.join(u'\n').toStdString();
    EXPECT_TRUE(waitFor([&] {
        return needsShown(tela) == QStringList{QStringLiteral("BtFaltaProdutos"), QStringLiteral("BtFaltaCliente"), QStringLiteral("BtFaltaConta")};
    })) << needsShown(tela).join(u' ').toStdString();
    EXPECT_EQ(shop->boxes.texts.filter(QStringLiteral("Deseja cadastrá-las na impressora agora")).size(), 1);
    // The products: the service (untaxed by ICMS, code 040) and the taxed
    // part, on the product register.
    ASSERT_TRUE(onWindow(
        *shop, QStringLiteral("Cadastro de Estoque"),
        [](QWidget* reg) {
            addProduct(reg, {QStringLiteral("10001"), QStringLiteral("MAO DE OBRA REVISAO"), QStringLiteral("UN"), QStringLiteral("Serviço"),
                             QStringLiteral("80,00"), QStringLiteral("040")});
            addProduct(reg, {QStringLiteral("10002"), QStringLiteral("FILTRO DE OLEO"), QStringLiteral("UN"), {}, QStringLiteral("35,50"),
                             QStringLiteral("000")});
            click(reg, QStringLiteral("Sair"));
        },
        [&] { clickNeed(tela, "BtFaltaProdutos"); }));
    EXPECT_EQ(networkValue(*shop, QStringLiteral("select group_concat(concat_ws('|',codigo,descricao,precovenda,tipoproduto) order by codigo) from estoque where codigo like '1000_'")),
              QStringLiteral("10001|MAO DE OBRA REVISAO|80.0000|Serviço,10002|FILTRO DE OLEO|35.5000|Produto"));
    // The part's stock, 10, by the stock adjustment.
    ASSERT_TRUE(onWindow(
        *shop, QStringLiteral("Ajuste de Estoque"),
        [](QWidget* form) {
            auto* grid = form->findChild<QTableView*>(QStringLiteral("DbgAjuste"));
            ASSERT_NE(grid, nullptr);
            const auto title = [grid](int c) { return grid->model()->headerData(c, Qt::Horizontal).toString(); };
            click(form, QStringLiteral("Incluir"));
            typeCell(form, grid, 0, title(0), QStringLiteral("10002"), CellEditor::ByTyping);
            typeCell(form, grid, 0, title(3), QStringLiteral("10"), CellEditor::ByTyping);
            click(form, QStringLiteral("Siga"));
        },
        [&] { clickMenu(shop->program().menu(), "PgEstoque", "BtMenuAjuste"); }))
        << shop->steps.titles.join(u'\n').toStdString();
    EXPECT_EQ(shop->boxes.texts.filter(QStringLiteral("Ajuste de Estoque Realizado com Sucesso")).size(), 1) << shop->boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(networkValue(*shop, QStringLiteral("select saldo from estoque where codigo='10002'")), QStringLiteral("10"));
    // The customer, on the customer register.
    ASSERT_TRUE(onWindow(
        *shop, QStringLiteral("Cliente(s)"),
        [](QWidget* reg) {
            addRegisterRow(reg, {QStringLiteral("DbgCliente"), QStringLiteral("Salvar"), QStringLiteral("Saida"),
                                 {{QStringLiteral("Nome Fantasia"), QStringLiteral("JOSE DA SILVA")},
                                  {QStringLiteral("Razão Social"), QStringLiteral("JOSE DA SILVA")}}});
        },
        [&] { clickMenu(shop->program().menu(), "PgTabelasGerais", "BtMenuCliente"); }));
    EXPECT_EQ(networkValue(*shop, QStringLiteral("select group_concat(concat_ws('|',fantasia,nome)) from cliente where fantasia='JOSE DA SILVA'")),
              QStringLiteral("JOSE DA SILVA|JOSE DA SILVA"));
    // The bank account the slips are drawn on, from the panel.
    ASSERT_TRUE(onWindow(
        *shop, QStringLiteral("Conta Corrente"),
        [](QWidget* reg) {
            addRegisterRow(reg, {QStringLiteral("Grid1"), QStringLiteral("Gravar"), QStringLiteral("Sair"),
                                 {{QStringLiteral("Nome da Conta"), QStringLiteral("BB AG 1234")},
                                  {QStringLiteral("Nome do Banco [ F3 ]"), QStringLiteral("BANCO DO BRASIL")},
                                  {QStringLiteral("Número da Conta"), QStringLiteral("12345")},
                                  {QStringLiteral("Agência"), QStringLiteral("1234")},
                                  {QStringLiteral("Tipo (C/I)"), QStringLiteral("C")}}});
        },
        [&] { clickNeed(tela, "BtFaltaConta"); }));
    EXPECT_EQ(networkValue(*shop, QStringLiteral("select concat_ws('|',clienteconta,nomebanco,tipo) from conta where nomebanco<>''")),
              QStringLiteral("BB AG 1234|BANCO DO BRASIL|C"));
    // The account's register closed, the panel has nothing left to name.
    ASSERT_TRUE(waitFor([&] { return !tela->findChild<QWidget*>(QStringLiteral("PnPrimeiraOrdem"))->isVisible(); }))
        << needsShown(tela).join(u' ').toStdString();
    // The customer's car on the vehicles' register.
    ASSERT_TRUE(onWindow(
        *shop, QStringLiteral("Veículos"),
        [](QWidget* reg) {
            addRegisterRow(reg, {QStringLiteral("DbgVeiculo"), QStringLiteral("Gravar"), QStringLiteral("Saida"),
                                 {{QStringLiteral("Placa"), QStringLiteral("ABC1D23")},
                                  {QStringLiteral("Marca"), QStringLiteral("FIAT")},
                                  {QStringLiteral("Modelo"), QStringLiteral("UNO")},
                                  {QStringLiteral("Cliente"), QStringLiteral("JOSE DA SILVA")}}});
        },
        [&] { clickMenu(shop->program().menu(), "PgOficina", "BtMenuVeiculos"); }));
    EXPECT_EQ(networkValue(*shop, QStringLiteral("select concat_ws('|',placa,marca,modelo,cliente) from veiculos")),
              QStringLiteral("ABC1D23|FIAT|UNO|JOSE DA SILVA"));
    // The budget: the car's plate, its customer confirmed by "F3 Clientes",
    // the service and two parts.
    click(tela, QStringLiteral("ORNovo"));
    auto* plate = tela->findChild<QLineEdit*>(QStringLiteral("DbPlaca"));
    QTest::keyClicks(plate, QStringLiteral("ABC1D23"));
    QTest::keyClick(plate, Qt::Key_Return);
    QCoreApplication::processEvents();
    // The plate brings its car and its owner into the header.
    EXPECT_EQ(tela->findChild<QLineEdit*>(QStringLiteral("DbMarca"))->text(), QStringLiteral("FIAT"));
    EXPECT_EQ(tela->findChild<QLineEdit*>(QStringLiteral("DbNomeCliente"))->text(), QStringLiteral("JOSE DA SILVA"));
    const auto chooseCustomer = [](QWidget* account) {
        ASSERT_TRUE(inFront(account));
        auto* name = account->findChild<QLineEdit*>(QStringLiteral("NomePesquisaCliente"));
        typeOverField(name, QStringLiteral("JOSE"));
        QTest::keyClick(name, Qt::Key_Return);
        // Enter on the name shows the account; Enter again takes the customer.
        auto* found = account->findChild<QTableView*>(QStringLiteral("DbgCliente"));
        QTest::keyClick(found, Qt::Key_Return);
        QTest::keyClick(found, Qt::Key_Return);
    };
    ASSERT_TRUE(onWindow(*shop, QStringLiteral("Vida do Cliente"), chooseCustomer, [&] { click(tela, QStringLiteral("VerCliente")); }));
    click(tela, QStringLiteral("Gravar"));
    auto* items = tela->findChild<QTableView*>(QStringLiteral("DbgVenda"));
    // Incluir starts on the code; its Enter goes to the quantity; Enter on
    // through the line's columns saves it and opens the next.
    const auto at = [&]() -> QWidget* { return tela->focusWidget() ? tela->focusWidget() : items; };
    const auto line = [&](const char* code, const char* quantity) {
        click(tela, QStringLiteral("Incluir"));
        const int before = networkValue(*shop, QStringLiteral("select count(*) from osdet")).toInt();
        for (const char* typed : {code, quantity}) {
            // The first key opens the cell's editor, which takes the rest.
            for (const char* c = typed; *c; ++c)
                QTest::keyClick(at(), *c);
            QTest::keyClick(at(), Qt::Key_Return);
            // What the Enter posted runs before the next key, as between a
            // user's keys.
            QCoreApplication::processEvents();
        }
        bool named = false;
        for (int i = 0; i < 12 && networkValue(*shop, QStringLiteral("select count(*) from osdet")).toInt() == before; ++i) {
            // The line's mechanic, typed where the cursor comes to his column.
            // The screen's item grid, whichever opening of the screen it is.
            const QTableView* grid = tela->findChild<QTableView*>(QStringLiteral("DbgVenda"));
            const QModelIndex cell = grid->currentIndex();
            if (grid->model()->headerData(cell.column(), Qt::Horizontal).toString() == QStringLiteral("Funcionário")
                && cell.data().toString().trimmed().isEmpty()) {
                for (const char* c = "CARLOS"; *c; ++c)
                    QTest::keyClick(at(), *c);
                named = true;
            }
            QTest::keyClick(at(), Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(named) << code;
    };
    line("10001", "1");
    line("10002", "2");
    click(tela, QStringLiteral("Gravar"));
    const QString budget = tela->findChild<QLineEdit*>(QStringLiteral("OsNumero"))->text();
    EXPECT_EQ(budget, or1);
    EXPECT_EQ(networkValue(*shop, QStringLiteral("select concat_ws('|',placa,cliente,total) from os where numero='") + or1 + QStringLiteral("'")),
              QStringLiteral("ABC1D23|JOSE DA SILVA|151.0000"));
    EXPECT_EQ(networkValue(*shop, QStringLiteral("select group_concat(concat_ws('|',codigo,qtde,total) order by recno) from osdet where numero='") + or1 + QStringLiteral("'")),
              QStringLiteral("10001|1.0000|80.0000,10002|2.0000|71.0000"))
        << shop->boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(networkValue(*shop, QStringLiteral("select group_concat(vendedor order by recno) from osdet where numero='") + or1 + QStringLiteral("'")),
              QStringLiteral("CARLOS,CARLOS"));
    EXPECT_EQ(shop->boxes.texts.filter(QStringLiteral("não pode Ficar em Branco")), QStringList());
    // F10 makes it the order; F5: 51,00 down in cash, 100,00 by slip in 30 days.
    shop->boxes.answer(QStringLiteral("Deseja Converter o Orçamento"), "SIM");
    QTest::keyClick(tela->findChild<QLineEdit*>(QStringLiteral("OsNumero")), Qt::Key_F10);
    QCoreApplication::processEvents();
    const QString order = tela->findChild<QLineEdit*>(QStringLiteral("OsNumero"))->text();
    EXPECT_EQ(order, os1);
    EXPECT_EQ(networkValue(*shop, QStringLiteral("select concat_ws('|',numero,total) from os")), os1 + QStringLiteral("|151.0000"));
    const auto type = [](QWidget* dialog, const char* field, const QString& text) {
        auto* edit = dialog->findChild<QLineEdit*>(QLatin1String(field));
        ASSERT_NE(edit, nullptr) << field;
        typeOverField(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    };
    ASSERT_TRUE(onWindow(
        *shop, QStringLiteral("Lançar Recebimentos"),
        [&](QWidget* d) {
            ASSERT_TRUE(inFront(d));
            EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(d->frameGeometry()));
            QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_F3);
            type(d, "Entrada", QStringLiteral("51,00"));
            type(d, "QtdeParcelas", QStringLiteral("1"));
            type(d, "Frequencia", QStringLiteral("30"));
            type(d, "CbPreDatado", QStringLiteral("BOLETO"));
            QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_F7);
            QCoreApplication::processEvents();
            // The down payment is cash: its form changed in the grid.
            auto* rows = d->findChild<QTableView*>(QStringLiteral("DbgPagar"));
            QString formColumn;
            for (int c = 0; c < rows->model()->columnCount(); ++c)
                if (rows->model()->headerData(c, Qt::Horizontal).toString().startsWith(QStringLiteral("Forma")))
                    formColumn = rows->model()->headerData(c, Qt::Horizontal).toString();
            typeCell(d, rows, 0, formColumn, QStringLiteral("DINHEIRO"), CellEditor::ByTyping);
            click(d, QStringLiteral("GravarPagar"));
            // The slip's row on the bank account, chosen from its list by F3.
            int accountColumn = -1;
            for (int c = 0; c < rows->model()->columnCount(); ++c)
                if (rows->model()->headerData(c, Qt::Horizontal).toString().startsWith(QStringLiteral("Conta Corrente")))
                    accountColumn = c;
            clickGridCell(rows, rows->model()->index(1, accountColumn));
            shop->steps.on(QStringLiteral("Conta Corrente"), [](QWidget* list) {
                auto* name = list->findChild<QLineEdit*>(QStringLiteral("EditF2"));
                QTest::keyClicks(name, QStringLiteral("BB"));
                QTest::keyClick(name, Qt::Key_Down);
                QTest::keyClick(list->findChild<QTableView*>(QStringLiteral("DbgF3")), Qt::Key_Return);
            });
            QTest::keyClick(rows, Qt::Key_F3);
            QCoreApplication::processEvents();
            click(d, QStringLiteral("GravarPagar"));
            keepPicture(d, QStringLiteral("oficina-pagamento.png"));
            QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_F8);
        },
        [&] { QTest::keyClick(tela->findChild<QLineEdit*>(QStringLiteral("OsNumero")), Qt::Key_F5); }));
    // Money to the cent: the coupon, the ledger, the cash book and the stamps.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(networkValue(*shop, QStringLiteral("select group_concat(concat_ws('|',documento,tipo,valorprevisto,ifnull(valorreal,0),formapagamento,clienteconta,"
                                                "datediff(datavencimento,current_date),ifnull(datapagamento,'')) order by documento) from recpag")),
              os1 + QStringLiteral("-F01|4|51.0000|51.0000|DINHEIRO|CAIXA|0|") + today
                  + QStringLiteral(",") + os1 + QStringLiteral("-F02|2|100.0000|0.0000|BOLETO|BB AG 1234|30|"));
    EXPECT_EQ(networkValue(*shop, QStringLiteral("select group_concat(concat_ws('|',documento,valor,formapagamento) order by documento) from caixa")),
              os1 + QStringLiteral("-F01|51.0000|DINHEIRO,") + os1 + QStringLiteral("-F02|100.0000|BOLETO"));
    const QString paper = printedPaper(empty.path());
    const QStringList lines = paper.split(u'\n');
    const auto printed = [&](const QString& start) {
        QStringList found;
        for (const QString& l : lines)
            if (l.startsWith(start))
                found << l.simplified();
        return found;
    };
    EXPECT_EQ(printed(QStringLiteral("TOTAL R$")), QStringList{QStringLiteral("TOTAL R$ 151,00")}) << paper.toStdString();
    EXPECT_EQ(printed(QStringLiteral("Dinheiro")), QStringList{QStringLiteral("Dinheiro 51,00")});
    EXPECT_EQ(printed(QStringLiteral("BOLETO")), QStringList{QStringLiteral("BOLETO 100,00")});
    // Each item on its register: the part on the taxed 01, the service exempt.
    const auto itemLine = [&](const QString& heading) {
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].simplified() == heading)
                return lines[i + 1].simplified();
        return QString();
    };
    EXPECT_EQ(itemLine(QStringLiteral("001 10001 MAO DE OBRA REVISAO")), QStringLiteral("1,000 UN X 80,00 II 80,00")) << paper.toStdString();
    EXPECT_EQ(itemLine(QStringLiteral("002 10002 FILTRO DE OLEO")), QStringLiteral("2,000 UN X 35,50 01 71,00"));
    EXPECT_EQ(networkValue(*shop, QStringLiteral("select concat_ws('|',cupomfiscal,conclusaoservico is not null) from os")), QStringLiteral("000001|1"));
    // The part left the stock once, by the order (the budget moved none).
    EXPECT_EQ(networkValue(*shop, QStringLiteral("select saldo from estoque where codigo='10002'")), QStringLiteral("8"));
    EXPECT_EQ(shop->boxes.texts.filter(QStringLiteral("estabelecer comunicação")), QStringList());
    // "Boleto" offers a slip for what is still owed only: the 100,00 on the
    // bank account, not the 51,00 received in cash.
    QStringList slips;
    ASSERT_TRUE(onWindow(
        *shop, QStringLiteral("Emitir Boleto Bancário"),
        [&](QWidget* w) {
            QAbstractItemModel* m = w->findChild<QTableView*>(QStringLiteral("GridBoleto"))->model();
            const auto column = [m](const QString& title) {
                for (int c = 0; c < m->columnCount(); ++c)
                    if (m->headerData(c, Qt::Horizontal).toString() == title)
                        return c;
                return -1;
            };
            for (int r = 0; r < m->rowCount(); ++r)
                slips << m->index(r, column(QStringLiteral("Documento"))).data().toString() + u'|'
                             + m->index(r, column(QStringLiteral("Conta"))).data().toString() + u'|'
                             + m->index(r, column(QStringLiteral("Valor"))).data().toString();
            EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(w->frameGeometry()));
            keepPicture(w, QStringLiteral("oficina-boleto.png"));
            click(w, QStringLiteral("SaidaBoleto"));
        },
        [&] { click(tela, QStringLiteral("BtBoleto")); }));
    EXPECT_EQ(slips, QStringList{os1 + QStringLiteral("-F02|BB AG 1234|100,00")});
    // The print panel the payment offers: "Carta Rápido" with no text
    // printer goes to a PDF, and the screen is told where; the header stays.
    auto* printPanel = tela->findChild<QWidget*>(QStringLiteral("PnImpressao"));
    ASSERT_TRUE(printPanel->isVisible());
    auto* kinds = printPanel->findChild<QListWidget*>(QStringLiteral("TipoImpressao"));
    const QList<QListWidgetItem*> letter = kinds->findItems(QStringLiteral("Carta Rápido"), Qt::MatchExactly);
    ASSERT_EQ(letter.size(), 1);
    clickListEntry(kinds, letter.front());
    shop->boxes.texts.clear();
    click(printPanel, QStringLiteral("Imprimir"));
    const QString told = shop->boxes.texts.join(u'\n');
    const QString prefix = QStringLiteral("gerente, não há impressora de texto: a Carta Rápido da Ordem [") + os1 + QStringLiteral("] foi gravada no arquivo PDF [");
    ASSERT_TRUE(told.startsWith(prefix)) << told.toStdString();
    const QString pdf = told.mid(prefix.size()).section(u']', 0, 0);
    EXPECT_GT(QFileInfo(pdf).size(), 0) << pdf.toStdString();
    EXPECT_TRUE(told.endsWith(QStringLiteral("Para imprimi-la numa impressora, escolha-a no botão Impressora do painel F9 Imprimir.")));
    EXPECT_EQ(tela->findChild<QLineEdit*>(QStringLiteral("OsNumero"))->text(), order);
    EXPECT_EQ(tela->findChild<QLineEdit*>(QStringLiteral("DbNomeCliente"))->text(), QStringLiteral("JOSE DA SILVA"));
    // The guarantee certificate: the shop has not written its wording yet,
    // and is told where it is written.
    const QList<QListWidgetItem*> certificate = kinds->findItems(QStringLiteral("Certificado de Garantia"), Qt::MatchExactly);
    ASSERT_EQ(certificate.size(), 1);
    // The print panel again, by its key, as the message says.
    if (!printPanel->isVisible())
        QTest::keyClick(tela->focusWidget() ? tela->focusWidget() : tela, Qt::Key_F9);
    ASSERT_TRUE(printPanel->isVisible());
    clickListEntry(kinds, certificate.front());
    shop->boxes.texts.clear();
    click(printPanel, QStringLiteral("Imprimir"));
    ASSERT_EQ(shop->boxes.texts.size(), 2) << shop->boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(shop->boxes.texts[0], QStringLiteral("gerente, o Certificado de Garantia sai sem o texto da garantia: escreva-o em Configuração Global, "
                                                   "página Ordem de Serviço, campo \"Dados sobre Forma de Pagamento e Garantia que deve aparecer no "
                                                   "Corpo da Ordem de Serviço\", e abra a Oficina de novo."));
    EXPECT_TRUE(shop->boxes.texts[1].startsWith(QStringLiteral("Arquivo PDF gravado em "))) << shop->boxes.texts[1].toStdString();
    // "Impressora" opens the printer choice.
    EXPECT_TRUE(onWindow(
        *shop, QStringLiteral("Define Impressora"),
        [&](QWidget* w) {
            EXPECT_NE(w->findChild<QWidget*>(QStringLiteral("NomeImpressora")), nullptr);
            click(w, QStringLiteral("SaidaDefineImpressora"));
        },
        [&] { click(printPanel, QStringLiteral("DefineImpressora")); }));
    EXPECT_EQ(standIns.shown, QStringList());
    keepPicture(tela, QStringLiteral("oficina-ordem-paga.png"));
    EXPECT_EQ(cutValues(tela), QStringList());
    // The paid order shows its ledger rows.
    EXPECT_EQ(tela->findChild<QTableView*>(QStringLiteral("DbgRecPag"))->model()->rowCount(), 2);
    // The whole screen in view: no scroll bar, no control past its edge.
    for (auto* bar : tela->findChildren<QScrollBar*>())
        if (bar->orientation() == Qt::Horizontal && !qobject_cast<QAbstractItemView*>(bar->parentWidget()->parentWidget()))
            EXPECT_FALSE(bar->isVisible()) << bar->parentWidget()->objectName().toStdString();
    for (const char* name : {"BtHistorico", "Saida", "Relogio", "DbPercentual", "DbKm", "DbgRecPag"}) {
        auto* w = tela->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_TRUE(tela->rect().contains(QRect(w->mapTo(tela, QPoint(0, 0)), w->size()))) << name;
    }
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(tela->frameGeometry()));
    if (printPanel->isVisible())
        click(tela, QStringLiteral("SaidaImpressao"));

    // A second order, paid in cash, whose coupon the printer refuses (its
    // paper ran out): the payment stays, and F5 prints the coupon later by
    // the rows already there, once.
    // An order's ledger and cash book rows: each written once, by its payment.
    const auto rowsOf = [&](const QString& order) {
        const QString like = db::quote(order + QStringLiteral("%"));
        return networkValue(*shop, QStringLiteral("select group_concat(concat_ws('|',documento,tipo,valorprevisto,formapagamento)) from recpag "
                                                  "where documento like ") + like)
               + u' '
               + networkValue(*shop, QStringLiteral("select group_concat(concat_ws('|',documento,valor)) from caixa where documento like ") + like);
    };
    // A new order of the customer with the service alone, saved.
    const auto serviceOrder = [&] {
        click(tela, QStringLiteral("OSNovo"));
        EXPECT_TRUE(onWindow(*shop, QStringLiteral("Vida do Cliente"), chooseCustomer, [&] { click(tela, QStringLiteral("VerCliente")); }));
        click(tela, QStringLiteral("Gravar"));
        line("10001", "1");
        click(tela, QStringLiteral("Gravar"));
        return tela->findChild<QLineEdit*>(QStringLiteral("OsNumero"))->text();
    };
    const QString second = serviceOrder();
    EXPECT_EQ(second, os2);
    ecf::Faults out;
    out.paperOut = true;
    ecf::simulator().setFaults(out);
    shop->boxes.texts.clear();
    // F5, the whole in cash on the "A Vista" tab, F8.
    const auto payInCash = [&] {
        return onWindow(
            *shop, QStringLiteral("Lançar Recebimentos"),
            [](QWidget* d) { payAtOnce(d, QStringLiteral("DINHEIRO")); },
            [&] { QTest::keyClick(tela->findChild<QLineEdit*>(QStringLiteral("OsNumero")), Qt::Key_F5); });
    };
    ASSERT_TRUE(payInCash());
    EXPECT_EQ(shop->boxes.texts.filter(QStringLiteral("o Cupom Fiscal da Ordem [") + second
                                                     + QStringLiteral("] não foi impresso e o pagamento ficou gravado. "
                                                                      "Resolva o aviso da Impressora Fiscal e tecle F5 nesta Ordem para imprimir o Cupom."))
                  .size(),
              1)
        << shop->boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(shop->boxes.texts.filter(QStringLiteral("estabelecer comunicação")), QStringList());
    EXPECT_EQ(shop->boxes.texts.filter(QStringLiteral("não foi possível Abrir Cupom na Impressora Fiscal: confira se ela está ligada, com papel")).size(),
              1);
    EXPECT_EQ(rowsOf(second), os2 + QStringLiteral("-F01|4|80.0000|DINHEIRO ") + os2 + QStringLiteral("-F01|80.0000"));
    EXPECT_EQ(networkValue(*shop, QStringLiteral("select ifnull(cupomfiscal,'') from os where numero='") + os2 + QStringLiteral("'")), QString());
    // The paper back, F5 on the order prints it: no second payment.
    ecf::simulator().setFaults({});
    if (tela->findChild<QWidget*>(QStringLiteral("PnImpressao"))->isVisible())
        click(tela, QStringLiteral("SaidaImpressao"));
    shop->boxes.texts.clear();
    const QStringList titlesBefore = shop->steps.titles;
    QTest::keyClick(tela->findChild<QLineEdit*>(QStringLiteral("OsNumero")), Qt::Key_F5);
    EXPECT_EQ(shop->steps.titles.mid(titlesBefore.size()).filter(QStringLiteral("Lançar Recebimentos")), QStringList());
    EXPECT_EQ(shop->boxes.texts, QStringList());
    EXPECT_EQ(rowsOf(second), os2 + QStringLiteral("-F01|4|80.0000|DINHEIRO ") + os2 + QStringLiteral("-F01|80.0000"));
    EXPECT_EQ(networkValue(*shop, QStringLiteral("select cupomfiscal from os where numero='") + os2 + QStringLiteral("'")), QStringLiteral("000002"));
    const QString later = printedPaper(empty.path()).mid(paper.size());
    EXPECT_EQ(later.count(QStringLiteral("CUPOM FISCAL")), 1) << later.toStdString();
    EXPECT_TRUE(later.contains(QStringLiteral("TOTAL R$                                   80,00"))) << later.toStdString();
    if (tela->findChild<QWidget*>(QStringLiteral("PnImpressao"))->isVisible())
        click(tela, QStringLiteral("SaidaImpressao"));
    // Once: the order has its coupon.
    shop->boxes.texts.clear();
    QTest::keyClick(tela->findChild<QLineEdit*>(QStringLiteral("OsNumero")), Qt::Key_F5);
    EXPECT_EQ(shop->boxes.texts, QStringList{QStringLiteral("gerente já existem Pagamentos Associados.")});

    // A third order, the program killed as its coupon starts: the next start
    // cancels the coupon left open and says so, and F5 prints it from the
    // order's rows, once.
    const QString third = serviceOrder();
    ASSERT_EQ(third, os3);
    if (tela->findChild<QWidget*>(QStringLiteral("PnImpressao"))->isVisible())
        click(tela, QStringLiteral("SaidaImpressao"));
    const pid_t child = ::fork();
    if (child == 0) {
        db::setStepHook([](const char* step) {
            if (std::strcmp(step, "oficina.cupom.aberto") == 0)
                ::raise(SIGKILL);
        });
        payInCash();
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(rowsOf(third), os3 + QStringLiteral("-F01|4|80.0000|DINHEIRO ") + os3 + QStringLiteral("-F01|80.0000"));
    EXPECT_EQ(networkValue(*shop, QStringLiteral("select ifnull(cupomfiscal,'') from os where numero='") + os3 + QStringLiteral("'")), QString());
    tela = nullptr;
    shop.reset();
    shop = std::make_unique<ShopStart>(empty.path());
    ASSERT_TRUE(shop->start(QStringLiteral("gerente"), QStringLiteral("segredo1")));
    tela = openWorkshop(*shop);
    ASSERT_NE(tela, nullptr) << shop->boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(shop->boxes.texts.filter(QStringLiteral("o Cupom Fiscal da Ordem [") + third
                                                      + QStringLiteral("] não chegou ao fim e foi cancelado. A Ordem está paga: "
                                                                       "chame-a pelo número nesta tela e tecle F5 para imprimir o Cupom."))
                  .size(),
              1)
        << shop->boxes.texts.join(u'\n').toStdString();
    const qsizetype beforeThird = printedPaper(empty.path()).size();
    auto* number = tela->findChild<QLineEdit*>(QStringLiteral("OsNumero"));
    ASSERT_TRUE(inFront(tela));
    typeOverField(number, QString(os3).remove(u'-'));
    QTest::keyClick(number, Qt::Key_Return);
    EXPECT_EQ(number->text(), third);
    shop->boxes.texts.clear();
    QTest::keyClick(number, Qt::Key_F5);
    EXPECT_EQ(shop->boxes.texts, QStringList());
    EXPECT_EQ(rowsOf(third), os3 + QStringLiteral("-F01|4|80.0000|DINHEIRO ") + os3 + QStringLiteral("-F01|80.0000"));
    EXPECT_EQ(networkValue(*shop, QStringLiteral("select cupomfiscal from os where numero='") + os3 + QStringLiteral("'")), QStringLiteral("000004"));
    const QString thirdPaper = printedPaper(empty.path()).mid(beforeThird);
    EXPECT_EQ(thirdPaper.count(QStringLiteral("CUPOM FISCAL")), 1) << thirdPaper.toStdString();
    EXPECT_TRUE(thirdPaper.contains(QStringLiteral("TOTAL R$                                   80,00"))) << thirdPaper.toStdString();
    if (tela->findChild<QWidget*>(QStringLiteral("PnImpressao"))->isVisible())
        click(tela, QStringLiteral("SaidaImpressao"));

    // The day's X reading and Z reduction from the "Cupom" panel carry the
    // orders' coupons.
    const qsizetype beforeReadings = printedPaper(empty.path()).size();
    click(tela, QStringLiteral("ImpFiscal"));
    auto* readings = tela->findChild<QListWidget*>(QStringLiteral("ImpressaoFiscal"));
    ASSERT_TRUE(readings && readings->isVisible());
    shop->boxes.texts.clear();
    shop->boxes.answer(QStringLiteral("Deseja Realmente Executar Leitura (X)"), "SIM");
    shop->boxes.answer(QStringLiteral("Deseja Gerar Redução (Z)"), "SIM");
    // The panel shown, its list has the keys: F5 there starts no payment
    // behind it, and Enter on "Leitura X" prints the X and nothing else.
    ASSERT_EQ(QApplication::focusWidget(), readings);
    const qsizetype windowsBefore = shop->steps.titles.size();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    EXPECT_EQ(shop->steps.titles.mid(windowsBefore), QStringList());
    EXPECT_EQ(shop->boxes.texts, QStringList());
    ASSERT_EQ(readings->currentItem()->text(), QStringLiteral("Leitura X"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    {
        const QString paper = printedPaper(empty.path()).mid(beforeReadings);
        // One document, with its printer's heading, and it is the X.
        EXPECT_EQ(paper.count(QStringLiteral("\nCNPJ:")), 1) << paper.toStdString();
        EXPECT_FALSE(printedDocument(paper, QStringLiteral("LEITURA X")).isEmpty()) << paper.toStdString();
        EXPECT_FALSE(paper.contains(QStringLiteral("CUPOM FISCAL"))) << paper.toStdString();
        // Only its question showed.
        EXPECT_EQ(shop->steps.titles.mid(windowsBefore), QStringList{QStringLiteral("Responda-me")});
    }
    if (!readings->isVisible())
        click(tela, QStringLiteral("ImpFiscal"));
    clickListEntry(readings, readings->item(1));
    click(tela, QStringLiteral("ImprimirCupom"));
    EXPECT_EQ(shop->boxes.unanswered(), 0) << shop->boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(shop->boxes.texts.filter(QStringLiteral("Deseja Realmente Executar Leitura (X)")).size(), 1) << shop->boxes.texts.join(u'\n').toStdString();
    const QString day = printedPaper(empty.path()).mid(beforeReadings);
    const QString x = printedDocument(day, QStringLiteral("LEITURA X"));
    const QString z = printedDocument(day, QStringLiteral("REDUÇÃO Z"));
    // 151,00 + 80,00 + 80,00 sold, and the 80,00 of the coupon the kill
    // left open, cancelled.
    EXPECT_TRUE(x.contains(QStringLiteral("VENDA BRUTA DIÁRIA 391,00 GT 391,00"))) << x.toStdString();
    EXPECT_TRUE(z.contains(QStringLiteral("VENDA BRUTA DIÁRIA 391,00 CANCELAMENTOS 80,00"))) << z.toStdString();
    // Register by register: the part's 71,00 on the taxed 01, the services'
    // 240,00 exempt.
    EXPECT_TRUE(z.contains(QStringLiteral("DESCONTOS 0,00 ACRÉSCIMOS 0,00 TOTALIZADOR 01 71,00 TOTALIZADOR II 240,00 GT 391,00")))
        << z.toStdString();
    // Form by form, the 311,00 that stand: 211,00 cash and the 100,00 slip.
    for (const QString& reading : {x, z})
        EXPECT_TRUE(reading.contains(QStringLiteral("MEIOS DE PAGAMENTO Dinheiro 211,00 Cartao 0,00 TROCA 0,00 AMERICAN 0,00 BOLETO 100,00 "
                                                    "CHEQUE 0,00 CREDICARD 0,00 MASTER DINNER 0,00 TICKET ELETRONIC 0,00 VISA 0,00 TROCO 0,00")))
            << reading.toStdString();
    EXPECT_EQ(networkValue(*shop, QStringLiteral("select saldo from estoque where codigo='10002'")), QStringLiteral("8"));

    // After the Z an order paid in cash keeps its payment, and its coupon's
    // refusal names the day's reduction: the coupon is the next day's.
    if (tela->findChild<QWidget*>(QStringLiteral("PnImpressao"))->isVisible())
        click(tela, QStringLiteral("SaidaImpressao"));
    const QString fourth = serviceOrder();
    EXPECT_EQ(fourth, numbered(*shop, "OS", 4));
    shop->boxes.texts.clear();
    ASSERT_TRUE(payInCash());
    EXPECT_EQ(shop->boxes.texts.filter(QStringLiteral("gerente, a Impressora Fiscal já fez a Redução Z de ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))
                                       + QStringLiteral(": ela não emite mais Cupom Fiscal neste dia. O documento fica gravado; emita o seu Cupom no dia seguinte."))
                  .size(),
              1)
        << shop->boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(shop->boxes.texts.filter(QStringLiteral("confira se ela está ligada")), QStringList());
    EXPECT_EQ(rowsOf(fourth), fourth + QStringLiteral("-F01|4|80.0000|DINHEIRO ") + fourth + QStringLiteral("-F01|80.0000"));
    EXPECT_EQ(networkValue(*shop, QStringLiteral("select ifnull(cupomfiscal,'') from os where numero='") + fourth + QStringLiteral("'")), QString());
    EXPECT_EQ(tela->findChild<QTableView*>(QStringLiteral("DbgRecPag"))->model()->rowCount(), 1);

    // The day ends with the till closed by its cashier at the counter: F11,
    // the closing, the drawer counted as the orders made it: the four
    // orders' 291,00 in cash and the slip's 100,00.
    shop->boxes.texts.clear();
    shop->boxes.answer(QStringLiteral("Gostaria de Informar esse valor"), "NAO");
    QWidget* counter = openCounter(*shop);
    ASSERT_NE(counter, nullptr) << shop->boxes.texts.join(u'\n').toStdString();
    bool counted = false;
    shop->steps.on(QStringLiteral("Fechamento de Caixa"), [&](QWidget* closing) {
        ASSERT_TRUE(inFront(closing));
        auto* grid = closing->findChild<QTableView*>(QStringLiteral("DbgApuradoDet"));
        QAbstractItemModel* m = grid->model();
        const std::map<QString, std::pair<QString, QString>> counts{{QStringLiteral("DINHEIRO"), {QStringLiteral("4"), QStringLiteral("291,00")}},
                                                                    {QStringLiteral("BOLETO"), {QStringLiteral("1"), QStringLiteral("100,00")}}};
        for (int r = 0; r < m->rowCount(); ++r)
            if (const auto count = counts.find(m->index(r, 0).data().toString()); count != counts.end()) {
                typeCell(closing, grid, r, QStringLiteral("Qtde Operadora"), count->second.first);
                typeCell(closing, grid, r, QStringLiteral("R$ Operadora"), count->second.second);
            }
        typeOverField(closing->findChild<QLineEdit*>(QStringLiteral("EdSaldoOperadora")), QStringLiteral("391,00"));
        shop->boxes.answer(QStringLiteral("Deseja Realmente Fechar seu Caixa"), "SIM");
        QTest::mouseClick(closing->findChild<QAbstractButton*>(QStringLiteral("BtFechar")), Qt::LeftButton);
        counted = true;
        QTest::mouseClick(closing->findChild<QAbstractButton*>(QStringLiteral("Sair")), Qt::LeftButton);
    });
    ASSERT_TRUE(inFront(counter));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
    QTest::mouseClick(counter->findChild<QAbstractButton*>(QStringLiteral("BtFechamentoOperadora")), Qt::LeftButton);
    // The panel's date, till and operator as proposed: Enter on each.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return counted; })) << shop->boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(shop->boxes.unanswered(), 0) << shop->boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(shop->boxes.texts.filter(QStringLiteral("Caixa Fechado. Total Informado R$ 391,00, Diferença R$ 0,00.")).size(), 1)
        << shop->boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(networkValue(*shop, QStringLiteral("select concat_ws('|',saldosistema+0,saldooperadora+0,diferencavalor+0,fechamento is not null) from apurado")),
              QStringLiteral("391.0000|391.0000|0.0000|1"));
    EXPECT_EQ(networkValue(*shop, QStringLiteral("select group_concat(concat_ws('|',formapagamento,valorsistema+0,valoroperadora+0,valordiferenca+0) "
                                                "order by formapagamento) from apuradodet where formapagamento<>'CAIXA INICIAL'")),
              QStringLiteral("BOLETO|100.0000|100.0000|0.0000,DINHEIRO|291.0000|291.0000|0.0000"));
}

} // namespace
