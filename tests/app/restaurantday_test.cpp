// A restaurant's first day on an empty folder, set up on the screens: the
// fiscal printer chosen (and the restart it asks for), the card form with
// its fee and days, the tax code, the products with their bar and kitchen
// printers, a recipe, a waiter, TEF and the restaurant's page of the
// configuration; then the front screen: the opening balance, table 005
// ordered at a waiter's pace with a two-flavour pizza, its tickets, the
// service switched by Alt+S, the pre-account, one beer moved to 008, and
// F5 in cash and card through the TEF manager with a tip; table 010 paid
// with change; the X and the Z; money to the cent on the coupon, the cash
// book, the ledger, the receipt and the stock. Another empty folder walks
// a delivery order, the fast food by its groups' buttons, and a waiter's
// micro-terminal and handheld on table 005 through their simulators.
#include "shopstart.h"
#include "walksteps.h"
#include <QScrollArea>
#include "fixtures.h"
#include "screenstate.h"
#include "tefmanager.h"
#include "platform/os/drive.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "waitfor.h"
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QDate>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <optional>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;

// Named, not anonymous: the first-day tests are built as one unit.
namespace restaurant_day {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The rows a query answers on the shop's network database, one a line.
struct ShopStartRows {
    ShopStart& shop;
    QString network(const QString& sql) const { return queryRows(shop.program().context().ZivaraRede, sql).join(u'\n'); }
};

// A window active again once a dialog over it has gone, as a window
// manager makes it.
void backTo(QWidget* w)
{
    if (!w->isActiveWindow()) {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
}

// The customer's account window answered when it shows: the name typed
// in its search, Enter; `chosen` once it was.
void chooseCustomerOnShow(ShopStart& shop, const QString& name, bool& chosen)
{
    shop.steps.on(QStringLiteral("Vida do Cliente"), [&chosen, name](QWidget* shown) {
        shown->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
        auto* search = shown->findChild<QLineEdit*>(QStringLiteral("NomePesquisaCliente"));
        typeText(search, name);
        press(search, Qt::Key_Return);
        chosen = true;
    });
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

// A widget clicked in its middle, as the mouse does: its window brought to
// the front first, as the window manager does with a click on it.
void clickOn(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    // The tabs it stands on shown first, each by a click on its tab.
    QList<std::pair<QTabWidget*, QWidget*>> tabs;
    for (QWidget* up = w; up && up != w->window(); up = up->parentWidget())
        if (auto* pages = qobject_cast<QTabWidget*>(up->parentWidget() ? up->parentWidget()->parentWidget() : nullptr);
            pages && pages->indexOf(up) >= 0)
            tabs.prepend({pages, up});
    for (const auto& [pages, page] : tabs)
        if (pages->currentWidget() != page) {
            QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(pages->indexOf(page)).center());
            QApplication::processEvents();
        }
    ASSERT_TRUE(w->isVisible() && w->isEnabled()) << w->objectName().toStdString() << " cannot be clicked";
    // Scrolled to, as the user scrolls to what is below the fold.
    for (QWidget* up = w->parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up))
            area->ensureWidgetVisible(w);
    QApplication::processEvents();
    backTo(w->window());
    const QPoint centre = w->mapTo(w->window(), w->rect().center());
    ASSERT_EQ(w->window()->childAt(centre), w) << w->objectName().toStdString() << " is covered where it is clicked by "
                                                << (w->window()->childAt(centre) ? w->window()->childAt(centre)->objectName().toStdString() + " " + w->window()->childAt(centre)->metaObject()->className() : std::string("nothing"))
                                                << " focus " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    QApplication::processEvents();
}

// A field typed over: clicked into unless the focus is already there (its
// value selected whole), the text typed (into the field's list when it
// opens one), then `leave` (Tab, Enter ...; Qt::Key_unknown: none).
void typeOver(QLineEdit* edit, const QString& text, Qt::Key leave = Qt::Key_Tab)
{
    ASSERT_NE(edit, nullptr);
    if (QApplication::focusWidget() != edit)
        clickOn(edit);
    QWidget* typist = QApplication::focusWidget();
    ASSERT_NE(typist, nullptr) << edit->objectName().toStdString();
    typeText(typist, text);
    if (leave != Qt::Key_unknown)
        press(typist, leave);
}

// What the focus is on typed over (the program moved it there, its value
// selected whole), then `leave`.
void typeHere(const QString& text, Qt::Key leave = Qt::Key_Return)
{
    QWidget* at = QApplication::focusWidget();
    ASSERT_NE(at, nullptr);
    typeText(at, text);
    press(at, leave);
}

// A page of the configuration's list chosen by a click on its entry.
void configPage(QWidget* screen, const QString& page)
{
    auto* pages = screen->findChild<QListWidget*>();
    const QList<QListWidgetItem*> found = pages->findItems(page, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << page.toStdString();
    pages->scrollToItem(found.first());
    QTest::mouseClick(pages->viewport(), Qt::LeftButton, {}, pages->visualItemRect(found.first()).center());
    QApplication::processEvents();
}

// A name as an SQL text literal (the test's own names hold no quote).
QString quoted(const QString& name) { return u'\'' + name + u'\''; }

// Someone on the staff register, of `kind` ("GARÇOM", "MOTO-BOY" ...),
// with the password of the waiters' devices when one is given.
void registerStaff(ShopStart& shop, const QString& name, const QString& kind, const QString& password = {})
{
    onMenu(shop, "PgTabelasGerais", "BtMenuVendedor", QStringLiteral("Funcionário"), [&](QWidget* w) {
        auto* grid = w->findChild<QTableView*>(QStringLiteral("DbgVendedor"));
        QTest::mouseClick(w->findChild<QAbstractButton*>(QStringLiteral("Incluir")), Qt::LeftButton);
        typeCell(w, grid, -1, QStringLiteral("Nome do Funcionário"), name);
        typeCell(w, grid, -1, QStringLiteral("Apelido"), name);
        if (!password.isEmpty())
            typeOver(w->findChild<QLineEdit*>(QStringLiteral("senha")), password, Qt::Key_Return);
        typeOver(w->findChild<QLineEdit*>(QStringLiteral("TIPO")), kind, Qt::Key_Return);
        clickOn(w->findChild<QAbstractButton*>(QStringLiteral("Gravar")));
        clickOn(w->findChild<QAbstractButton*>(QStringLiteral("Saida")));
    });
    EXPECT_EQ(networkValue(shop, QStringLiteral("select concat_ws('|',nome,tipo) from vendedor where nome=") + quoted(name)), name + u'|' + kind)
        << shop.boxes.texts.join(u'\n').toStdString();
    // Kept as a hash, never as typed.
    if (!password.isEmpty()) {
        EXPECT_EQ(networkValue(shop, QStringLiteral("select coalesce(senha,'')<>'' and senha<>") + quoted(password) + QStringLiteral(" from vendedor where nome=") + quoted(name)),
                  QStringLiteral("1"));
    }
}

// A restaurant's folder on its first start: the machine's roll printers, the
// supervisor's first access and the fiscal printer chosen, whose restart
// ends that start.
void firstStartWithPrinter(const TestProgramFolder& empty, const QString& model)
{
    {
        ShopStart shop(empty.path());
        ASSERT_TRUE(shop.firstStart(QStringLiteral("gerente"), QStringLiteral("segredo1")));
        onMenu(shop, "PgUtilitarios", "BtMenuConfig", QStringLiteral("Configuração Global"), [&](QWidget* screen) {
            // The machine's roll printers, the bar's, the kitchen's and the
            // till's, each named in the printer choice on a file of the folder.
            configPage(screen, QStringLiteral("Ruzavir"));
            shop.boxes.texts.clear();
            auto* choose = screen->findChild<QAbstractButton*>(QStringLiteral("DbRuzavirEscolherImpressora"));
            ASSERT_NE(choose, nullptr) << "no printer choice on the restaurant's page";
            for (const char* roll : {"BAR", "COZINHA", "CAIXA"}) {
                bool named = false;
                shop.steps.on(QStringLiteral("Define Impressora"), [&](QWidget* choice) {
                    typeOver(choice->findChild<QLineEdit*>(QStringLiteral("NomeBobina")), QString::fromLatin1(roll).toLower());
                    typeOver(choice->findChild<QLineEdit*>(QStringLiteral("PortaBobina")), QString::fromLatin1(roll).toLower() + QStringLiteral(".txt"));
                    QTest::mouseClick(choice->findChild<QAbstractButton*>(QStringLiteral("SigaDefineImpressora")), Qt::LeftButton);
                    named = true;
                });
                QTest::mouseClick(choose, Qt::LeftButton);
                ASSERT_TRUE(waitFor([&] { return named; })) << shop.steps.titles.join(u'\n').toStdString();
                EXPECT_TRUE(shop.boxes.texts.isEmpty()) << shop.boxes.texts.join(u'\n').toStdString();
            }
            // The till's list offers them at once.
            auto* bill = screen->findChild<QComboBox*>(QStringLiteral("Dbimpressorapadraopreconta"));
            for (const char* roll : {"BAR", "COZINHA", "CAIXA"})
                EXPECT_GE(bill->findText(QLatin1String(roll)), 0) << roll;
            configPage(screen, QStringLiteral("Impressora Fiscal"));
            pick(screen->findChild<QComboBox*>(QStringLiteral("Dbimpressorafiscal")), model);
        });
        EXPECT_TRUE(ui::programEndRequested());
        ui::clearProgramEnd();
    }
    // Kept in the folder's printer list, which the next start reads.
    EXPECT_EQ(QString::fromLatin1(fileBytes(empty.file(QStringLiteral("Impressoras.ini")))).split(QRegularExpression(QStringLiteral("\\r?\\n")), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("BAR=") + empty.file(QStringLiteral("bar.txt")), QStringLiteral("COZINHA=") + empty.file(QStringLiteral("cozinha.txt")),
                           QStringLiteral("CAIXA=") + empty.file(QStringLiteral("caixa.txt"))}));
}

// A product of the register: its code, name, unit, price, kind, the roll
// printer of its tickets and its group (the fast food's button).
struct Product {
    const char *code, *name, *unit, *price, *kind, *printer, *group;
};
// A raw material a dish takes, by the dish's code.
struct Recipe {
    const char *dish, *material, *quantity;
};
struct Menu {
    std::vector<Product> products;
    std::vector<Recipe> recipes;
};

// The menu of the first table's walk: a beer, a dish of chicken and the
// two pizza flavours.
const Menu firstMenu{{Product{"00100", "CHOPP", "UN", "8,00", "Produto", "BAR", "BEBIDAS"},
                      Product{"00200", "FILE DE FRANGO", "UN", "25,00", "Produto", "COZINHA", "PRATOS"},
                      Product{"00900", "FRANGO", "KG", "20,00", "Matéria Prima", "", ""},
                      Product{"00300", "PIZZA CALABRESA", "UN", "46,00", "Produto", "COZINHA", ""},
                      Product{"00301", "PIZZA MUSSARELA", "UN", "40,00", "Produto", "COZINHA", ""}},
                     {Recipe{"00200", "00900", "0,25"}}};

// The restaurant set up on the screens after the restart: the card form,
// the tax code, the bar's and the kitchen's products, their recipes, the
// waiter ANA, TEF and the restaurant's page of the configuration.
void setUpRestaurant(ShopStart& shop, const Menu& menu)
{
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
    // The product groups, the fast food's buttons.
    onMenu(shop, "PgEstoqueTabelas", "BtMenuGrupo", QStringLiteral("Grupo de Estoque"), [&](QWidget* table) {
        auto* grid = table->findChild<QTableView*>(QStringLiteral("Grid1"));
        for (const char* group : {"BEBIDAS", "PRATOS"}) {
            QTest::mouseClick(table->findChild<QAbstractButton*>(QStringLiteral("Incluir")), Qt::LeftButton);
            typeCell(table, grid, -1, QStringLiteral("Descrição"), QLatin1String(group));
            QTest::mouseClick(table->findChild<QAbstractButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
        }
        QTest::mouseClick(table->findChild<QAbstractButton*>(QStringLiteral("Sair")), Qt::LeftButton);
    });
    EXPECT_EQ(queryRows(shop.program().context().ZivaraRede, QStringLiteral("select descricao from grupo order by descricao")).join(u' '),
              QStringLiteral("BEBIDAS PRATOS"));
    // The pizzas' sub-group, whose flavours a pizza mixes.
    onMenu(shop, "PgEstoqueTabelas", "BtMenuSubGrupo", QStringLiteral("Sub-Grupo de Estoque"), [](QWidget* table) {
        addRegisterRow(table, {u"Grid1"_s, u"Gravar"_s, u"Sair"_s, {{u"Descrição"_s, u"PIZZA"_s}}});
    });
    // The bar's beer, the kitchen's dish and its raw material.
    onMenu(shop, "PgEstoque", "BtMenuEstoque", QStringLiteral("Cadastro de Estoque"), [&](QWidget* reg) {
        auto* grid = reg->findChild<QTableView*>(QStringLiteral("DbgEstoque"));
        // The restaurant's page of the register, where its printers are chosen.
        auto* pages = reg->findChild<QTabWidget*>(QStringLiteral("Pagina"));
        EXPECT_TRUE(pages->isTabVisible(pages->indexOf(pages->findChild<QWidget*>(QStringLiteral("PgRuzavir")))));
        for (const Product& p : menu.products) {
            QTest::mouseClick(reg->findChild<QAbstractButton*>(QStringLiteral("Incluir")), Qt::LeftButton);
            typeCell(reg, grid, -1, QStringLiteral("Código"), QLatin1String(p.code));
            typeCell(reg, grid, -1, QStringLiteral("Descrição"), QLatin1String(p.name));
            typeField(reg, QStringLiteral("PgCinelar"), QStringLiteral("UNIDADE"), QLatin1String(p.unit));
            typeField(reg, QStringLiteral("PgCinelar"), QStringLiteral("PRECOVENDA"), QLatin1String(p.price));
            typeField(reg, QStringLiteral("PgCinelar"), QStringLiteral("TIPOPRODUTO"), QString::fromUtf8(p.kind));
            typeField(reg, QStringLiteral("PgFiscal"), QStringLiteral("TRIBUTARIA"), QStringLiteral("000"));
            if (*p.printer)
                typeField(reg, QStringLiteral("PgRuzavir"), QStringLiteral("IMPRESSORARUZAVIR"), QLatin1String(p.printer));
            if (QByteArray(p.kind) != "Produto")
                typeField(reg, QStringLiteral("Complemento"), QStringLiteral("PRECOCOMPRA"), QStringLiteral("12,00"));
            if (*p.group)
                typeField(reg, QStringLiteral("PgCinelar"), QStringLiteral("GRUPO"), QLatin1String(p.group));
            if (QByteArray(p.name).startsWith("PIZZA"))
                typeField(reg, QStringLiteral("PgCinelar"), QStringLiteral("SUBGRUPO"), QStringLiteral("PIZZA"));
            QTest::mouseClick(reg->findChild<QAbstractButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
        }
        QTest::mouseClick(reg->findChild<QAbstractButton*>(QStringLiteral("Sair")), Qt::LeftButton);
    });
    const ShopStartRows rows{shop};
    EXPECT_TRUE(shop.boxes.texts.filter(QStringLiteral("não está cadastrado")).isEmpty()) << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(rows.network(QStringLiteral("select group_concat(distinct subgrupo) from estoque where descricao like 'PIZZA%'")), QStringLiteral("PIZZA"));
    EXPECT_EQ(rows.network(QStringLiteral("select concat_ws('|',codigo,descricao,tipoproduto,impressoraruzavir,grupo) from estoque where codigo in ('00100','00200','00900') order by codigo")),
              QStringLiteral("00100|CHOPP|Produto|BAR|BEBIDAS\n00200|FILE DE FRANGO|Produto|COZINHA|PRATOS\n00900|FRANGO|Matéria Prima"));
    // The dishes' recipes (the chicken's: a quarter of a kilo).
    onMenu(shop, "PgRuzavir", "BtMenuReceita", QStringLiteral("Kit de Matéria Prima"), [&](QWidget* w) {
        auto* grid = w->findChild<QTableView*>(QStringLiteral("Grid1"));
        for (const Recipe& r : menu.recipes) {
            QTest::mouseClick(w->findChild<QAbstractButton*>(QStringLiteral("Incluir")), Qt::LeftButton);
            typeCell(w, grid, -1, QStringLiteral("Código do Produto / Serviço [ F3 ]"), QLatin1String(r.dish));
            typeCell(w, grid, -1, QStringLiteral("Código Mat Prima [F3]"), QLatin1String(r.material));
            typeCell(w, grid, -1, QStringLiteral("QTDE"), QLatin1String(r.quantity));
            QTest::mouseClick(w->findChild<QAbstractButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
        }
        QTest::mouseClick(w->findChild<QAbstractButton*>(QStringLiteral("Sair")), Qt::LeftButton);
    });
    EXPECT_EQ(rows.network(QStringLiteral("select concat_ws('|',codigoproduto,codigo,qtde) from kitprima where codigoproduto='00200'")), QStringLiteral("00200|00900|0.2500"));
    // The waiter on the staff register.
    registerStaff(shop, QStringLiteral("ANA"), QStringLiteral("GARÇOM"));
    // TEF by the manager's files; the restaurant's customer, waiter, till
    // and pre-account printer.
    onMenu(shop, "PgUtilitarios", "BtMenuConfig", QStringLiteral("Configuração Global"), [&](QWidget* screen) {
        configPage(screen, QStringLiteral("TEF"));
        pick(screen->findChild<QComboBox*>(QStringLiteral("Dbtipotef")), QStringLiteral("Discado"));
        pick(screen->findChild<QComboBox*>(QStringLiteral("Dbviatef")), QStringLiteral("1"));
        configPage(screen, QStringLiteral("Ruzavir"));
        typeOver(screen->findChild<QLineEdit*>(QStringLiteral("DbRuzavirCliente")), QStringLiteral("CONSUMIDOR"));
        typeOver(screen->findChild<QLineEdit*>(QStringLiteral("Dbmotoboypadrao")), QStringLiteral("ANA"));
        pick(screen->findChild<QComboBox*>(QStringLiteral("DbRuzavirNumeroCaixa")), QStringLiteral("A1"));
        auto* bill = screen->findChild<QComboBox*>(QStringLiteral("Dbimpressorapadraopreconta"));
        pick(bill, QStringLiteral("CAIXA"));
        pick(screen->findChild<QComboBox*>(QStringLiteral("Dbprecontapapel")), QStringLiteral("Bematech - MP2100TH"));
        // The bill's heading in place of the install's sample texts, which
        // the front screen would otherwise name at its opening.
        typeOver(screen->findChild<QLineEdit*>(QStringLiteral("DbRuzavirEmpresa")), QStringLiteral("CANTINA DA ANA"));
        typeOver(screen->findChild<QLineEdit*>(QStringLiteral("DbPreContaEndereco1")), QStringLiteral("OBRIGADO PELA VISITA"));
        typeOver(screen->findChild<QLineEdit*>(QStringLiteral("DbPreContaEndereco2")), QStringLiteral("RUA DAS FLORES 10"));
        QTest::mouseClick(screen->findChild<QAbstractButton*>(QStringLiteral("GravarConfig")), Qt::LeftButton);
        screen->close();
    });
    EXPECT_EQ(localValue(shop, QStringLiteral("select concat_ws('|',tipotef,viatef,caixacliente,motoboypadrao,numerocaixa,impressorapadraopreconta,precontapapel) from configgrl")),
              QStringLiteral("Discado|1|CONSUMIDOR|ANA|A1|CAIXA|Bematech - MP2100TH"));
    EXPECT_EQ(networkValue(shop, QStringLiteral("select concat_ws('|',empresa,enderecoempresa1,enderecoempresa2) from configgr")),
              QStringLiteral("CANTINA DA ANA|OBRIGADO PELA VISITA|RUA DAS FLORES 10"));
}

// A restaurant's program started again after its first start, the card
// manager's simulator started on its drive folder as the README tells a
// technician, and set up on the screens.
struct RestaurantStart {
    explicit RestaurantStart(const QString& folder, const QString& model = QStringLiteral("Bematech - MP2100 TH FI"), const Menu& menu = firstMenu)
        : empty(folder), model(model), menu(menu)
    {
    }
    // False when the manager or the start failed.
    bool begin()
    {
        return tef.startOn(empty.path()) && shop().start(QStringLiteral("gerente"), QStringLiteral("segredo1"))
               && (setUpRestaurant(shop(), menu), !::testing::Test::HasFatalFailure());
    }
    ShopStart& shop() { return *started; }
    // The program ended (as a change of its printer ends it) and started
    // again on the same folder.
    bool restart()
    {
        started.reset();
        ui::clearProgramEnd();
        started.emplace(empty.path());
        return shop().start(QStringLiteral("gerente"), QStringLiteral("segredo1"));
    }
    ScreenState state;
    TestProgramFolder empty;
    QString model;
    Menu menu;
    bool printerChosen = (firstStartWithPrinter(empty, model), true);
    std::optional<ShopStart> started{std::in_place, empty.path()};
    TefManagerStandIn tef;
};

// The front screen opened from the main menu, the day's opening balance of
// 100,00 in cash typed.
// The two flavours of a pizza on the F9 window, its first flavour's code
// and slices typed: the first's slices, then the second's code and slices,
// each cell clicked and typed from its first key (which opens its editor),
// Enter; Enter on the first flavour's note takes the next row.
void typeTwoFlavours(QWidget* front, const QString& firstSlices, const QString& second, const QString& secondSlices)
{
    auto* flavours = front->findChild<QTableView*>(QStringLiteral("DbgPizza"));
    ASSERT_NE(flavours, nullptr);
    const auto clickCell = [&](int row, int column) {
        const QModelIndex cell = flavours->model()->index(row, column);
        flavours->scrollTo(cell);
        QTest::mouseClick(flavours->viewport(), Qt::LeftButton, {}, flavours->visualRect(cell).center());
    };
    const auto flavourCell = [&](int row, int column, const QString& text) {
        clickCell(row, column);
        typeText(flavours, text.left(1));
        typeHere(text.mid(1));
    };
    flavourCell(0, 2, firstSlices);
    clickCell(0, 4);
    press(flavours, Qt::Key_Return);
    flavourCell(1, 0, second);
    flavourCell(1, 2, secondSlices);
}

// One beer of the table on the front screen moved to table `to`: its line
// clicked, "Item", the password window answered by `release`, the table's
// number typed, Enter.
void moveOneBeer(ShopStart& shop, QWidget* front, const std::function<void(QWidget*)>& release, const QString& to)
{
    backTo(front);
    auto* lines = front->findChild<QTableView*>(QStringLiteral("DbgVenda"));
    ASSERT_NE(lines, nullptr);
    int chopp = -1;
    for (int r = 0; r < lines->model()->rowCount() && chopp < 0; ++r)
        for (int c = 0; c < lines->model()->columnCount(); ++c)
            if (lines->model()->index(r, c).data().toString() == QStringLiteral("CHOPP"))
                chopp = r;
    ASSERT_GE(chopp, 0);
    QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, lines->visualRect(lines->model()->index(chopp, 1)).center());
    shop.steps.on(QStringLiteral("Senha para Transferir"), release);
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("Item")), Qt::LeftButton);
    auto* moveTo = front->findChild<QLineEdit*>(QStringLiteral("TransfereItemDestino"));
    ASSERT_TRUE(moveTo->isVisible()) << shop.boxes.texts.join(u'\n').toStdString();
    typeText(moveTo, to);
    press(moveTo, Qt::Key_Return);
}

void openFrontScreen(ShopStart& shop, QWidget*& front)
{
    shell::TMenuPrincipal& menu = shop.program().menu();
    // The day's first opening asks the till's opening balance.
    shop.boxes.queue("OK");  // the printer's serial number stored
    shop.boxes.queue("SIM");
    clickMenu(menu, "PgRuzavir", "BtMenuAtendimento");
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
    typeHere(QStringLiteral("100,00"));
    EXPECT_FALSE(opening->isVisible()) << shop.boxes.texts.join(u'\n').toStdString();
}

TEST(RestaurantFirstDay, TheFirstTableIsPaidOnceInCashAndCardWithATip)
{
    RestaurantStart day(QStringLiteral("rest"));
    ASSERT_TRUE(day.begin());
    ShopStart& shop = day.shop();
    const TestProgramFolder& empty = day.empty;
    TefManagerStandIn& tef = day.tef;
    const ShopStartRows rows{shop};
    QWidget* front = nullptr;
    openFrontScreen(shop, front);
    if (HasFatalFailure())
        return;
    // The opening balance is the cash book's first row, in cash.
    const QString opening = QStringLiteral("select concat_ws('|',formapagamento,round(valor,2)) from caixa where documento not like 'VN-%' order by recno");
    EXPECT_EQ(rows.network(opening), QStringLiteral(" CAIXA INICIAL|100.00"));
    auto* table = front->findChild<QLineEdit*>(QStringLiteral("DbMesa"));
    auto* quantity = front->findChild<QLineEdit*>(QStringLiteral("QtdeProdutos"));
    auto* code = front->findChild<QLineEdit*>(QStringLiteral("DEntrada"));
    // Table 005 typed at a waiter's pace: two beers, the dish. The
    // configured waiter takes the table; the quantity's 1 is selected after
    // each item.
    typeOver(table, QStringLiteral("005"), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), quantity);
    typeHere(QStringLiteral("2"));
    ASSERT_EQ(QApplication::focusWidget(), code);
    typeHere(QStringLiteral("00100"));
    EXPECT_EQ(front->findChild<QLabel*>(QStringLiteral("NomeVendedor"))->text().trimmed(), QStringLiteral("ANA"));
    ASSERT_EQ(QApplication::focusWidget(), quantity);
    EXPECT_EQ(quantity->selectedText(), QStringLiteral("1"));
    press(quantity, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), code);
    typeHere(QStringLiteral("00200"));
    EXPECT_EQ(front->findChild<QLabel*>(QStringLiteral("TotalDisplay"))->text(), QStringLiteral("41,00"));
    // A pizza of two flavours, half and half: the one chosen last prices it.
    press(QApplication::focusWidget(), Qt::Key_F9);
    auto* pizza = front->findChild<QLineEdit*>(QStringLiteral("PizzaCodigo"));
    ASSERT_TRUE(pizza->hasFocus());
    typeHere(QStringLiteral("00301"));
    auto* slices = front->findChild<QLineEdit*>(QStringLiteral("PizzaFatia"));
    ASSERT_TRUE(slices->hasFocus());
    typeHere(QStringLiteral("8"));
    typeTwoFlavours(front, QStringLiteral("4"), QStringLiteral("00300"), QStringLiteral("4"));
    EXPECT_EQ(front->findChild<QLineEdit*>(QStringLiteral("PizzaValor"))->text(), QStringLiteral("46,00"));
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("PizzaSiga")), Qt::LeftButton);
    EXPECT_EQ(front->findChild<QLabel*>(QStringLiteral("TotalDisplay"))->text(), QStringLiteral("87,00"));
    // The kitchen's and the bar's tickets.
    shop.boxes.texts.clear();
    clickOn(table);
    press(table, Qt::Key_F12);
    EXPECT_TRUE(shop.boxes.texts.isEmpty()) << shop.boxes.texts.join(u'\n').toStdString();
    const QString bar = QString::fromLatin1(fileBytes(empty.file(QStringLiteral("bar.txt"))));
    const QString kitchen = QString::fromLatin1(fileBytes(empty.file(QStringLiteral("cozinha.txt"))));
    EXPECT_TRUE(bar.contains(QStringLiteral("Mesa:005 Garcom:ANA")) && bar.contains(QStringLiteral(" 2    - CHOPP"))) << bar.toStdString();
    EXPECT_FALSE(bar.contains(QStringLiteral("FRANGO")) || bar.contains(QStringLiteral("PIZZA")));
    EXPECT_TRUE(kitchen.contains(QStringLiteral(" 1    - FILE DE FRANGO")) && kitchen.contains(QStringLiteral(" 1/2 - PIZZA MUSSARELA"))
                && kitchen.contains(QStringLiteral(" 1/2 - PIZZA CALABRESA"))) << kitchen.toStdString();
    EXPECT_FALSE(kitchen.contains(QStringLiteral("CHOPP")));
    // The service charge taken off and put back, each by Alt+S in the table field.
    int released = 0;
    const auto release = [&](QWidget* w) {
        ++released;
        answerRelease(w, QStringLiteral("gerente"), QStringLiteral("segredo1"));
    };
    shop.steps.on(QStringLiteral("Senha para Tirar Serviço"), release);
    shop.boxes.texts.clear();
    clickOn(table);
    press(table, Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(waitFor([&] { return released == 1; })) << shop.steps.titles.join(u'\n').toStdString();
    const QString service = QStringLiteral("select concat(count(*),'|',coalesce(round(sum(total),2),0)) from vendadet where codigo='TXSERVICO'");
    EXPECT_EQ(rows.network(service), QStringLiteral("0|0.00")) << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_TRUE(front->findChild<QCheckBox*>(QStringLiteral("CkTaxaServico"))->isChecked());
    backTo(front);
    clickOn(table);
    press(table, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(rows.network(service), QStringLiteral("1|8.70"));
    EXPECT_TRUE(shop.boxes.texts.filter(QStringLiteral("ALT + S")).isEmpty()) << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(front->findChild<QLabel*>(QStringLiteral("TotalDisplay"))->text(), QStringLiteral("95,70"));
    // The pre-account on the till's printer.
    shop.boxes.texts.clear();
    backTo(front);
    clickOn(table);
    press(table, Qt::Key_F6);
    QWidget* preAccount = front->findChild<QWidget*>(QStringLiteral("PnPreConta"));
    ASSERT_TRUE(preAccount->isVisible());
    auto* billTable = front->findChild<QLineEdit*>(QStringLiteral("EdMesaPreconta"));
    ASSERT_EQ(QApplication::focusWidget(), billTable);
    typeText(billTable, QStringLiteral("005"));
    // Enter through the table, the people and the discounts prints the bill.
    for (int i = 0; i < 4; ++i) {
        press(QApplication::focusWidget(), Qt::Key_Return);
        backTo(front);
    }
    if (preAccount->isVisible())
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(preAccount->isVisible());
    EXPECT_TRUE(shop.boxes.texts.isEmpty()) << shop.boxes.texts.join(u'\n').toStdString();
    const QString bill = QString::fromLatin1(fileBytes(empty.file(QStringLiteral("caixa.txt"))));
    EXPECT_TRUE(bill.contains(QStringLiteral(" Sub Total                          :      87,00"))) << bill.toStdString();
    EXPECT_TRUE(bill.contains(QStringLiteral(" Servicos 10 % Opcional             :       8,70")));
    EXPECT_TRUE(bill.contains(QStringLiteral("Total         :    95,70")));
    EXPECT_EQ(rows.network(QStringLiteral("select situacao from mesas where mesa='005'")), QStringLiteral("C"));
    // One beer moves to table 008.
    moveOneBeer(shop, front, release, QStringLiteral("8"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(waitFor([&] { return released == 2; })) << shop.steps.titles.join(u'\n').toStdString();
    backTo(front);
    // The service follows the items left: 10 % of 79,00.
    EXPECT_EQ(rows.network(QStringLiteral("select concat_ws('|',v.placa,round(v.total,2),round(d.total,2)) from venda v join vendadet d on d.numero=v.numero and d.codigo='TXSERVICO' order by v.numero")),
              QStringLiteral("Mesa 005|86.90|7.90"));
    EXPECT_EQ(rows.network(QStringLiteral("select concat_ws('|',placa,round(total,2)) from venda where numero<>'VN-00000001/A1'")), QStringLiteral("Mesa 008|8.00"));
    EXPECT_EQ(front->findChild<QLabel*>(QStringLiteral("TotalDisplay"))->text(), QStringLiteral("86,90"));
    // F5: 70,00 in cash and 21,90 by card, 5,00 of the change left as the tip.
    shop.boxes.texts.clear();
    clickOn(table);
    press(table, Qt::Key_F5);
    auto* payTable = front->findChild<QLineEdit*>(QStringLiteral("EdMesaPagamento"));
    ASSERT_EQ(QApplication::focusWidget(), payTable);
    EXPECT_EQ(payTable->text(), QStringLiteral("005"));
    press(payTable, Qt::Key_Return);
    auto* cash = front->findChild<QLineEdit*>(QStringLiteral("ValorPagamento1"));
    auto* cashForm = front->findChild<QComboBox*>(QStringLiteral("Forma1"));
    EXPECT_EQ(front->findChild<QLineEdit*>(QStringLiteral("ValorTotal"))->text(), QStringLiteral("86,90"));
    EXPECT_EQ(front->findChild<QLineEdit*>(QStringLiteral("EdServico"))->text(), QStringLiteral("7,90"));
    EXPECT_EQ(cashForm->currentText(), QStringLiteral("DINHEIRO"));
    ASSERT_EQ(QApplication::focusWidget(), cash);
    EXPECT_EQ(cash->text(), QStringLiteral("86,90"));
    typeHere(QStringLiteral("70,00"));
    ASSERT_EQ(QApplication::focusWidget(), cashForm);
    press(cashForm, Qt::Key_Return);
    auto* cardForm = front->findChild<QComboBox*>(QStringLiteral("Forma2"));
    ASSERT_EQ(QApplication::focusWidget(), cardForm) << "the second slot's form comes after the first";
    typeText(cardForm, QStringLiteral("CARTAO"));
    press(cardForm, Qt::Key_Return);
    auto* card = front->findChild<QLineEdit*>(QStringLiteral("ValorPagamento2"));
    ASSERT_EQ(QApplication::focusWidget(), card);
    EXPECT_EQ(card->text(), QStringLiteral("16,90"));
    typeHere(QStringLiteral("21,90"));
    press(QApplication::focusWidget(), Qt::Key_F2);
    auto* change = front->findChild<QLabel*>(QStringLiteral("LbTroco"));
    EXPECT_EQ(change->text(), QStringLiteral("Troco R$ 5,00"));
    // The panel, with its twelve slots, within the screen.
    EXPECT_TRUE(front->rect().contains(front->findChild<QWidget*>(QStringLiteral("PnForma"))->geometry()));
    auto* tip = front->findChild<QLineEdit*>(QStringLiteral("EdRepique"));
    ASSERT_EQ(QApplication::focusWidget(), tip);
    typeHere(QStringLiteral("5,00"), Qt::Key_Tab);
    EXPECT_EQ(change->text(), QStringLiteral("Troco R$ 0,00"));
    press(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_TRUE(shop.boxes.texts.isEmpty()) << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_FALSE(front->findChild<QWidget*>(QStringLiteral("PnForma"))->isVisible());

    // The receipt after the bill on the till's printer: what each form paid and the tip.
    const QString slip = QString::fromLatin1(fileBytes(empty.file(QStringLiteral("caixa.txt"))));
    const QString receipt = slip.mid(slip.indexOf(QStringLiteral("Numero Venda:VN-00000001/A1")));
    EXPECT_TRUE(receipt.contains(QStringLiteral("DINHEIRO                       65,00"))) << receipt.toStdString();
    EXPECT_TRUE(receipt.contains(QStringLiteral("CARTAO                         21,90")));
    EXPECT_TRUE(receipt.contains(QStringLiteral("Repique:5,00")));
    EXPECT_FALSE(receipt.contains(QStringLiteral("Troco")));
    // The coupon: the forms net of the tip, cash first, no change.
    const QString all = printedPaper(empty.path());
    const QString paper = all.mid(all.indexOf(QStringLiteral("CUPOM FISCAL")));
    const auto lineOf = [](const QString& text, const QString& start) {
        for (const QString& l : text.split(u'\n'))
            if (l.startsWith(start))
                return l.simplified();
        return QString();
    };
    EXPECT_EQ(lineOf(paper, QStringLiteral("TOTAL R$")), QStringLiteral("TOTAL R$ 86,90")) << paper.toStdString();
    EXPECT_EQ(lineOf(paper, QStringLiteral("Dinheiro ")), QStringLiteral("Dinheiro 65,00"));
    EXPECT_EQ(lineOf(paper, QStringLiteral("Cartao")), QStringLiteral("Cartao 21,90"));
    EXPECT_EQ(lineOf(paper, QStringLiteral("    1,000 UN X 7,90")), QStringLiteral("1,000 UN X 7,90 II 7,90"));
    EXPECT_FALSE(paper.contains(QStringLiteral("TROCO")));
    // The cash book holds what was handed, the ledger the card net of its
    // fee and the fee beside it.
    EXPECT_EQ(rows.network(QStringLiteral("select concat_ws('|',documento,formapagamento,round(valor,2)) from caixa where documento like 'VN-%' order by recno")),
              QStringLiteral("VN-00000001/A1-F01|DINHEIRO|65.00\nVN-00000001/A1-F02|CARTAO|21.90\nVN-00000001/A1-F00|REPIQUE|5.00"));
    EXPECT_EQ(rows.network(QStringLiteral("select concat_ws('|',formapagamento,round(valorprevisto,2),datapagamento is not null,datediff(datavencimento,curdate())) from recpag order by recno")),
              QStringLiteral("DINHEIRO|65.00|1|0\nCARTAO|21.24|0|30\nCARTAO|0.66|1|30"));
    EXPECT_EQ(tef.taken(2).filter(QStringLiteral("CRT|")).size(), 1) << "one approval for the one card";
    // The stock: the beers and the dish by their lines, each flavour by its
    // half (the pizza's own line moves none), the chicken by the recipe.
    EXPECT_EQ(rows.network(QStringLiteral("select concat_ws('|',codigo,round(saldo,2)) from estoque where codigo in ('00100','00200','00300','00301','00900') order by codigo")),
              QStringLiteral("00100|-2.00\n00200|-1.00\n00300|-0.50\n00301|-0.50\n00900|-0.25"));
    EXPECT_EQ(rows.network(QStringLiteral("select concat_ws('|',round(v.total,2),round(sum(d.total),2),round(sum(d.qtde),2)) from venda v join vendadet d on d.numero=v.numero where v.numero like 'SI-%' group by v.numero")),
              QStringLiteral("3.00|3.00|0.25")) << "the raw materials' exit totals its lines";

    // Table 010: two beers, 20,00 handed in cash on the form as proposed.
    backTo(front);
    typeOver(table, QStringLiteral("010"), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), quantity);
    typeHere(QStringLiteral("2"));
    typeHere(QStringLiteral("00100"));
    clickOn(table);
    press(table, Qt::Key_F5);
    ASSERT_EQ(QApplication::focusWidget(), payTable);
    typeHere(QStringLiteral("010"));
    EXPECT_EQ(cash->text(), QStringLiteral("16,00"));
    ASSERT_EQ(QApplication::focusWidget(), cash);
    typeHere(QStringLiteral("20,00"));
    press(cashForm, Qt::Key_Return);
    EXPECT_EQ(cashForm->currentText(), QStringLiteral("DINHEIRO"));
    press(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_EQ(change->text(), QStringLiteral("Troco R$ 4,00"));
    press(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_TRUE(shop.boxes.texts.isEmpty()) << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(front->findChild<QLabel*>(QStringLiteral("PnLbTroco"))->text(), QStringLiteral("4,00"));
    EXPECT_EQ(rows.network(QStringLiteral("select concat_ws('|',c.formapagamento,round(c.valor,2)) from caixa c join venda v on c.documento like concat(v.numero,'-%') where v.placa='Mesa 010'")),
              QStringLiteral("DINHEIRO|16.00"));
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("TrocoOk")), Qt::LeftButton);

    // A withdrawal starts on cash.
    backTo(front);
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("Util")), Qt::LeftButton);
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("BtRetirada")), Qt::LeftButton);
    auto* withdrawal = front->findChild<QLineEdit*>(QStringLiteral("ValorRetirada"));
    ASSERT_TRUE(withdrawal->isVisible());
    EXPECT_EQ(front->findChild<QComboBox*>(QStringLiteral("FormaRetirada"))->currentText(), QStringLiteral("DINHEIRO"));
    press(withdrawal, Qt::Key_Escape);
    EXPECT_FALSE(withdrawal->isVisible());

    // The X and the Z from the fiscal functions of F11: the day's two
    // coupons, form by form.
    backTo(front);
    shop.boxes.texts.clear();
    readXAndZ(
        shop,
        [&] {
            QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("Util")), Qt::LeftButton);
            QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("BtFuncoesImpressoraFiscal")), Qt::LeftButton);
        },
        QStringLiteral("gerente"), QStringLiteral("segredo1"));
    const QString readingsPaper = printedPaper(empty.path());
    const struct {
        QString x, z;
        QStringList said;
    } readings{printedDocument(readingsPaper, QStringLiteral("LEITURA X")), printedDocument(readingsPaper, QStringLiteral("REDUÇÃO Z")), shop.boxes.texts};
    EXPECT_TRUE(readings.x.contains(QStringLiteral("VENDA BRUTA DIÁRIA 102,90 GT 102,90"))) << readings.x.toStdString();
    for (const char* total : {"VENDA BRUTA DIÁRIA 102,90", "TOTALIZADOR 01 95,00", "TOTALIZADOR II 7,90", "GT 102,90"})
        EXPECT_TRUE(readings.z.contains(QString::fromUtf8(total))) << total << "\n" << readings.z.toStdString();
    // Form by form: table 005's 65,00 cash and 21,90 card, and table 010's
    // 20,00 cash with 4,00 back.
    for (const QString& reading : {readings.x, readings.z})
        EXPECT_TRUE(reading.contains(QStringLiteral("MEIOS DE PAGAMENTO Dinheiro 85,00 Cartao 21,90 TROCA 0,00 TROCO 4,00")))
            << reading.toStdString();
    EXPECT_TRUE(readings.said.filter(QStringLiteral("não foi possível")).isEmpty()) << readings.said.join(u'\n').toStdString();
    // Table 008's beer is left open: not in the readings, the cash book or
    // the ledger, still an open sale of 8,00.
    EXPECT_EQ(rows.network(QStringLiteral("select concat_ws('|',round(v.total,2),count(c.recno)) from venda v left join caixa c on c.documento like concat(v.numero,'-%') where v.placa='Mesa 008' group by v.numero")),
              QStringLiteral("8.00|0"));
    EXPECT_EQ(rows.network(QStringLiteral("select count(*) from recpag r join venda v on r.documento like concat(v.numero,'%') where v.placa='Mesa 008'")), QStringLiteral("0"));
    EXPECT_EQ(rows.network(opening), QStringLiteral(" CAIXA INICIAL|100.00"));

    // The till's report of the day from the utilities: the opening, what
    // each form took, and table 008 as the one account without payment.
    backTo(front);
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("Util")), Qt::LeftButton);
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("BtRelato")), Qt::LeftButton);
    ASSERT_TRUE(front->findChild<QWidget*>(QStringLiteral("PnSangria"))->isVisible()) << shop.boxes.texts.join(u'\n').toStdString();
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("BtMarcarTodas")), Qt::LeftButton);
    auto* reportCompany = front->findChild<QComboBox*>(QStringLiteral("CbEmpresa"));
    shop.boxes.texts.clear();
    clickOn(reportCompany);
    press(reportCompany, Qt::Key_Return);
    auto* report = front->findChild<QPlainTextEdit*>(QStringLiteral("MemoSangria"));
    ASSERT_TRUE(waitFor([&] { return report->isVisible(); })) << shop.boxes.texts.join(u'\n').toStdString();
    const QStringList reportLines = report->toPlainText().split(u'\n');
    const auto reportLine = [&](const QString& start) {
        for (const QString& l : reportLines)
            if (l.trimmed().startsWith(start))
                return l.simplified();
        return QString();
    };
    EXPECT_EQ(reportLine(QStringLiteral("Caixa Inicial")), QStringLiteral("Caixa Inicial ---- 100,00")) << report->toPlainText().toStdString();
    const int unpaid = int(reportLines.indexOf(QRegularExpression(QStringLiteral("\\s*Conta sem Pagamento\\s*"))));
    ASSERT_GE(unpaid, 0) << report->toPlainText().toStdString();
    EXPECT_EQ(reportLines.mid(unpaid + 4, 1).value(0).simplified().remove(u' '), QStringLiteral("008|") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("|VN-00000002/A1|8,00"))
        << report->toPlainText().toStdString();
    EXPECT_EQ(reportLine(QStringLiteral("Total :")), QStringLiteral("Total : 8,00"));
    QTest::keyClick(report, Qt::Key_Escape);
    EXPECT_FALSE(report->isVisible());

    // Closing the screen takes the card manager's leftovers with it.
    const QStringList leftovers{empty.file(QStringLiteral("result.001")), os::driveRoot() + QStringLiteral("/tef_dial/req/intpos.001"),
                                os::driveRoot() + QStringLiteral("/tef_dial/resp/Ativo.001")};
    leaveTefFiles(leftovers);
    backTo(front);
    QPointer<QWidget> open(front);
    clickOn(table);
    shop.boxes.texts.clear();
    shop.boxes.queue("SIM");
    press(table, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !open || !open->isVisible(); })) << shop.boxes.texts.join(u'\n').toStdString();
    for (const QString& f : leftovers)
        EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
    EXPECT_EQ(shop.boxes.texts, QStringList{QStringLiteral("gerente, Deseja Sair deste Módulo ?")});
}

// Delivery and fast food on the restaurant's first day: the customer and
// the moto-boy on their registers; an order taken on the front screen's
// delivery page, sent to the kitchen and the bar, its ticket paid ahead
// with 100,00, and its payment at the order's own figures; a fast-food sale
// by touch paid with change; the X and the Z from the fast food's fiscal
// button; money to the cent on the coupons, the cash book, the ledger and
// the stock.
// A window's picture as the user sees it: its pending layout done first.
void keepShownPicture(QWidget* window, const QString& name)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    keepPicture(window, name);
}

// One of the device simulators (termsim, handsim) run to its end, the
// program's events handled meanwhile (it answers them); its output.
QString runDeviceTool(const char* tool, const QStringList& args)
{
    QProcess run;
    run.start(qEnvironmentVariable(tool), args);
    EXPECT_TRUE(run.waitForStarted()) << tool;
    if (!waitFor([&] { return run.state() == QProcess::NotRunning; }, 20000)) {
        ADD_FAILURE() << tool << " did not end";
        run.kill();
        run.waitForFinished();
    }
    EXPECT_EQ(run.exitCode(), 0) << tool << " " << args.join(u' ').toStdString() << "\n" << run.readAllStandardError().toStdString();
    return QString::fromLocal8Bit(run.readAllStandardOutput());
}

// The Ruzavir page (and the workstation's options) changed and saved;
// closing the configuration starts its devices.
void onRuzavirPage(ShopStart& shop, const std::function<void(QWidget*)>& change)
{
    onMenu(shop, "PgUtilitarios", "BtMenuConfig", QStringLiteral("Configuração Global"), [&](QWidget* screen) {
        change(screen);
        QTest::mouseClick(screen->findChild<QAbstractButton*>(QStringLiteral("GravarConfig")), Qt::LeftButton);
        screen->close();
    });
}

// A waiter's micro-terminal and a handheld on table 005, set up on the
// screens: the Gertec model on the Ruzavir page, the handheld on the
// pocket register and the wireless option of this workstation. The
// terminal first refuses every quantity, as the workstation said it
// would, until the item limit is filled; then 2 CHOPP; the handheld
// cancels one (the bar's notice with the page's blank lines) and asks
// the pre-account.
void waitersDevicesOnTable005(ShopStart& shop, const TestProgramFolder& empty)
{
    const ShopStartRows rows{shop};
    // The terminal bank listens for termsim in the program folder.
    qputenv("ZIVARA_TERMSIM", "1");
    const QString bankSocket = empty.file(QStringLiteral("termsim/bank"));
    const QString requests = empty.file(QStringLiteral("txt"));
    onMenu(shop, "PgRuzavir", "BtMenuPocket", QStringLiteral("Pockets"), [](QWidget* w) {
        addRegisterRow(w, {u"Grid1"_s, u"Gravar"_s, u"Sair"_s, {{u"Pocket"_s, u"palm1"_s}}});
    });
    EXPECT_EQ(rows.network(QStringLiteral("select trim(pocket) from pocketof")), QStringLiteral("palm1"));
    shop.boxes.texts.clear();
    onRuzavirPage(shop, [&](QWidget* screen) {
        configPage(screen, QStringLiteral("Ruzavir"));
        pick(screen->findChild<QComboBox*>(QStringLiteral("Dbmicroterminal")), QStringLiteral("Gertec GE750"));
        typeOver(screen->findChild<QLineEdit*>(QStringLiteral("Dbruzavirqtdelinhastopo")), QStringLiteral("2"));
        typeOver(screen->findChild<QLineEdit*>(QStringLiteral("Dbruzavirqtdelinhasrodape")), QStringLiteral("1"));
        configPage(screen, QStringLiteral("Micro Local"));
        auto* options = screen->findChild<QTreeWidget*>(QStringLiteral("TreeDirLocal"));
        QTreeWidgetItem* wireless = options->findItems(QStringLiteral("Tecnologia sem fio"), Qt::MatchExactly | Qt::MatchCaseSensitive | Qt::MatchRecursive).value(0);
        ASSERT_NE(wireless, nullptr);
        for (QTreeWidgetItem* up = wireless->parent(); up; up = up->parent())
            up->setExpanded(true);
        options->scrollToItem(wireless);
        const QPoint at = options->visualItemRect(wireless).center();
        QTest::mouseClick(options->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(options->viewport(), Qt::LeftButton, {}, at);
    });
    // The terminal started without an item limit: the workstation names the field.
    EXPECT_EQ(shop.boxes.texts.size(), 2) << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(shop.boxes.texts.value(0), QStringLiteral("Alterações Gravadas !!!"));
    EXPECT_EQ(shop.boxes.texts.filter(QStringLiteral("\"Qtde máxima de itens que pode ser lançado\" em Configuração › Ruzavir")).size(), 1)
        << shop.boxes.texts.join(u'\n').toStdString();
    ASSERT_TRUE(waitFor([&] { return QFile::exists(bankSocket); })) << bankSocket.toStdString();
    const auto terminal = [&](const QString& keys) {
        runDeviceTool("ZIVARA_TERMSIM_TOOL", {QStringLiteral("--socket"), bankSocket, QStringLiteral("type"), QStringLiteral("0"), keys});
    };
    const auto terminalLog = [&] {
        return runDeviceTool("ZIVARA_TERMSIM_TOOL", {QStringLiteral("--socket"), bankSocket, QStringLiteral("log"), QStringLiteral("0")});
    };
    const auto terminalShows = [&](const QString& keys, const QString& prompt) {
        terminal(keys);
        EXPECT_TRUE(waitFor([&] {
            return runDeviceTool("ZIVARA_TERMSIM_TOOL", {QStringLiteral("--socket"), bankSocket, QStringLiteral("show"), QStringLiteral("0")})
                .contains(prompt);
        })) << keys.toStdString() << "\n" << terminalLog().toStdString();
    };
    // The waiter's password, the table as typed, the beer and its quantity.
    terminalShows(QStringLiteral("\\r"), QStringLiteral("Senha do Garcom!"));
    terminalShows(QStringLiteral("1234\\r"), QStringLiteral("Informe a Mesa:"));
    terminalShows(QStringLiteral("5\\r"), QStringLiteral("Prod:"));
    terminalShows(QStringLiteral("100\\r"), QStringLiteral("CHOPP"));
    terminal(QStringLiteral("2\\r"));
    ASSERT_TRUE(waitFor([&] { return terminalLog().contains(QStringLiteral("Qtd. nao permitida")); })) << terminalLog().toStdString();
    onRuzavirPage(shop, [&](QWidget* screen) {
        configPage(screen, QStringLiteral("Ruzavir"));
        typeOver(screen->findChild<QLineEdit*>(QStringLiteral("Dbruzavirqtdemaximaitens")), QStringLiteral("50"));
    });
    // Asked again for the same product's quantity.
    terminal(QStringLiteral("2\\r"));
    const QString tableSale = QStringLiteral("(select numerovenda from mesas where mesa='005')");
    ASSERT_TRUE(waitFor([&] {
        return rows.network(QStringLiteral("select concat_ws('|',codigo,round(qtde,2),round(total,2),vendedor) from vendadet where numero=") + tableSale)
            == QStringLiteral("00100|2.00|16.00|JOAO");
    })) << terminalLog().toStdString();
    EXPECT_EQ(rows.network(QStringLiteral("select concat(round(total,2)) from venda where numero=") + tableSale), QStringLiteral("16.00"));
    const QString barBefore = QString::fromLatin1(fileBytes(empty.file(QStringLiteral("bar.txt"))));

    // The handheld cancels one beer: "Sucesso", the table at 8,00, the bar told.
    const QString cancelLine = QStringLiteral("005") + QStringLiteral("1").leftJustified(6) + QStringLiteral("00100");
    EXPECT_EQ(runDeviceTool("ZIVARA_HANDSIM_TOOL", {QStringLiteral("--folder"), requests, QStringLiteral("palm1"), QStringLiteral("pei"), cancelLine}).trimmed(),
              QStringLiteral("Sucesso na Exclusao !!!"));
    EXPECT_EQ(rows.network(QStringLiteral("select concat(round(total,2)) from venda where numero=") + tableSale), QStringLiteral("8.00"));
    const QString notice = QString::fromLatin1(fileBytes(empty.file(QStringLiteral("bar.txt")))).mid(barBefore.size());
    EXPECT_TRUE(notice.contains(QStringLiteral("CHOPP"))) << notice.toStdString();
    EXPECT_TRUE(notice.startsWith(QStringLiteral(" \n\r \n\r \n\r")) && !notice.startsWith(QStringLiteral(" \n\r \n\r \n\r \n\r")))
        << notice.toStdString();
    // The pre-account for two: 8,00 and its service on the bill's printer.
    const QString billBefore = QString::fromLatin1(fileBytes(empty.file(QStringLiteral("caixa.txt"))));
    const QString preAccountLine = QStringLiteral("005").leftJustified(43) + QStringLiteral("2");
    EXPECT_EQ(runDeviceTool("ZIVARA_HANDSIM_TOOL", {QStringLiteral("--folder"), requests, QStringLiteral("palm1"), QStringLiteral("ppc"), preAccountLine}).trimmed(),
              QStringLiteral("Feito"));
    // The bill's lines without the roll printer's control codes.
    const QString bill = QString::fromLatin1(fileBytes(empty.file(QStringLiteral("caixa.txt"))))
                             .mid(billBefore.size())
                             .remove(QRegularExpression(QStringLiteral("[\\x00-\\x09\\x0b-\\x1f]")));
    EXPECT_FALSE(bill.contains(QStringLiteral("Configure"))) << bill.toStdString();
    for (const char* line : {"CANTINA DA ANA", "OBRIGADO PELA VISITA", "RUA DAS FLORES 10", "Mesa:005 Garcom:JOAO", "1 CHOPP 8,00 8,00", "Sub Total : 8,00", "Servicos 10 % Opcional : 0,80", "Total : 8,80",
                             "Qtde Pessoas:2 Valor por Pessoa: 4,40"})
        EXPECT_TRUE(bill.simplified().contains(QString::fromUtf8(line))) << line << "\n" << bill.toStdString();
    EXPECT_EQ(rows.network(QStringLiteral("select situacao from mesas where mesa='005'")), QStringLiteral("C"));
    EXPECT_EQ(rows.network(QStringLiteral("select concat(round(total,2)) from venda where numero=") + tableSale), QStringLiteral("8.80"));
    // The beer's stock: two fast-food sales, the order's two and the table's one.
    EXPECT_EQ(rows.network(QStringLiteral("select concat(round(saldo,2)) from estoque where codigo='00100'")), QStringLiteral("-5.00"));
    // Ordered after the Z, the table's 8,80 stays open and unpaid: nothing
    // in the cash book or the ledger, which still hold the day's coupons alone.
    EXPECT_EQ(rows.network(QStringLiteral("select count(*) from caixa where documento like concat(") + tableSale + QStringLiteral(",'-%')")), QStringLiteral("0"));
    EXPECT_EQ(rows.network(QStringLiteral("select count(*) from recpag where documento like concat(") + tableSale + QStringLiteral(",'%')")), QStringLiteral("0"));
    EXPECT_EQ(rows.network(QStringLiteral("select concat_ws('|',formapagamento,round(sum(valor),2)) from caixa where documento like 'PD-%' or documento like 'VN-%' group by formapagamento order by formapagamento")),
              QStringLiteral("CARTAO|5.00\nDINHEIRO|92.00"));
    EXPECT_EQ(rows.network(QStringLiteral("select count(*) from mesas where mesa='005' and numerovenda<>''")), QStringLiteral("1"));
    qunsetenv("ZIVARA_TERMSIM");
}

TEST(DeliveryFirstDay, TheOrderAndAFastFoodSaleArePaidAtTheirOwnFigures)
{
    RestaurantStart day(QStringLiteral("deli"));
    ASSERT_TRUE(day.begin());
    ShopStart& shop = day.shop();
    const TestProgramFolder& empty = day.empty;
    TefManagerStandIn& tef = day.tef;
    const ShopStartRows rows{shop};
    registerStaff(shop, QStringLiteral("JOAO"), QStringLiteral("FUNCIONÁRIO"), QStringLiteral("1234"));
    // The customer, her telephone and the note the moto-boy reads.
    registerCustomer(shop, QStringLiteral("MARIA"), QStringLiteral("MARIA"),
                     {{QStringLiteral("FONERESIDENCIAL"), QStringLiteral("3333-1111")}, {QStringLiteral("HISTORICO"), QStringLiteral("PORTAO AZUL")}});
    EXPECT_EQ(rows.network(QStringLiteral("select concat_ws('|',fantasia,foneresidencial,historico) from cliente where fantasia='MARIA'")),
              QStringLiteral("MARIA|3333-1111|PORTAO AZUL")) << shop.boxes.texts.join(u'\n').toStdString();
    QWidget* front = nullptr;
    openFrontScreen(shop, front);
    if (HasFatalFailure())
        return;
    // The delivery page, and a new order for MARIA chosen in her account.
    auto* pages = front->findChild<QTabWidget*>(QStringLiteral("Pagina"));
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(2).center());
    ASSERT_EQ(pages->currentWidget()->objectName(), QStringLiteral("PgDelivery"));
    bool chosen = false;
    chooseCustomerOnShow(shop, QStringLiteral("MARIA"), chosen);
    shop.boxes.texts.clear();
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("BtIncluirDelivery")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return chosen; })) << shop.steps.titles.join(u'\n').toStdString();
    EXPECT_EQ(rows.network(QStringLiteral("select concat_ws('|',cliente,placa,vendedor,nf,observacao like '%PORTAO AZUL%') from venda where numero like 'PD%'")),
              QStringLiteral("MARIA|3333-1111|ANA|FAZENDO|1")) << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_TRUE(shop.boxes.texts.isEmpty()) << shop.boxes.texts.join(u'\n').toStdString();
    const QString order = rows.network(QStringLiteral("select numero from venda where numero like 'PD%'"));
    // The customer taken, the order waits for its first quantity.
    backTo(front);
    auto* quantity = front->findChild<QLineEdit*>(QStringLiteral("QtdeProdutos"));
    EXPECT_EQ(QApplication::focusWidget(), quantity) << QApplication::focusWidget()->objectName().toStdString();
    keepShownPicture(front, QStringLiteral("delivery-pagina.png"));
    // The moto-boy chosen by F8 from the staff: JOAO takes the order.
    backTo(front);
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("Garcom")), Qt::LeftButton);
    auto* staff = front->findChild<QListWidget*>(QStringLiteral("ListaVendedor"));
    ASSERT_TRUE(staff->isVisible());
    QStringList listed;
    for (int i = 0; i < staff->count(); ++i)
        listed << staff->item(i)->text();
    EXPECT_TRUE(listed.contains(QStringLiteral("JOAO"))) << listed.join(u' ').toStdString();
    const QList<QListWidgetItem*> joao = staff->findItems(QStringLiteral("JOAO"), Qt::MatchExactly);
    ASSERT_EQ(joao.size(), 1);
    staff->scrollToItem(joao.first());
    QTest::mouseClick(staff->viewport(), Qt::LeftButton, {}, staff->visualItemRect(joao.first()).center());
    press(staff, Qt::Key_Return);
    EXPECT_FALSE(staff->isVisible());
    EXPECT_EQ(rows.network(QStringLiteral("select vendedor from venda where numero=") + quoted(order)), QStringLiteral("JOAO"));
    // The pizza sent to the kitchen, then two beers: F12 sends every line
    // of the order again, the pizza too, without asking.
    auto* code = front->findChild<QLineEdit*>(QStringLiteral("DEntrada"));
    const auto orderItem = [&](const QString& amount, const QString& product) {
        typeOver(quantity, amount, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), code);
        typeHere(product);
    };
    orderItem(QStringLiteral("1"), QStringLiteral("00301"));
    press(QApplication::focusWidget(), Qt::Key_F12);
    orderItem(QStringLiteral("2"), QStringLiteral("00100"));
    press(QApplication::focusWidget(), Qt::Key_F12);
    EXPECT_TRUE(shop.boxes.texts.isEmpty()) << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(rows.network(QStringLiteral("select concat(round(total,2)) from venda where numero=") + quoted(order)), QStringLiteral("56.00"));
    const QString kitchen = QString::fromLatin1(fileBytes(empty.file(QStringLiteral("cozinha.txt"))));
    const QString bar = QString::fromLatin1(fileBytes(empty.file(QStringLiteral("bar.txt"))));
    EXPECT_EQ(kitchen.count(QStringLiteral("PIZZA MUSSARELA")), 2) << kitchen.toStdString();
    EXPECT_TRUE(kitchen.contains(QStringLiteral("Pedido:") + order) && kitchen.contains(QStringLiteral("MotoBoy:JOAO"))) << kitchen.toStdString();
    // The second F12 sends the whole order again, marked as a reprint.
    EXPECT_EQ(kitchen.count(QStringLiteral("REIMPRESSAO")), 1) << kitchen.toStdString();
    EXPECT_EQ(bar.count(QStringLiteral("CHOPP")), 1) << bar.toStdString();
    // F6: the moto-boy takes 100,00; the ticket tells him the change.
    backTo(front);
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("Delivery")), Qt::LeftButton);
    auto* prepaid = front->findChild<QLineEdit*>(QStringLiteral("ValorPagoDelivery1"));
    ASSERT_TRUE(prepaid->isVisible());
    EXPECT_EQ(prepaid->text(), QStringLiteral("56,00"));
    ASSERT_EQ(QApplication::focusWidget(), prepaid);
    typeText(prepaid, QStringLiteral("100,00"));
    for (int i = 0; i < 8 && front->findChild<QWidget*>(QStringLiteral("PnPreDelivery"))->isVisible(); ++i)
        press(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(front->findChild<QWidget*>(QStringLiteral("PnPreDelivery"))->isVisible());
    EXPECT_TRUE(shop.boxes.texts.isEmpty()) << shop.boxes.texts.join(u'\n').toStdString();
    const QString ticket = QString::fromLatin1(fileBytes(empty.file(QStringLiteral("caixa.txt"))));
    EXPECT_TRUE(ticket.contains(QStringLiteral("Troco Para = 100,00")) && ticket.contains(QStringLiteral("Troco = 44,00"))) << ticket.toStdString();
    EXPECT_TRUE(ticket.contains(QStringLiteral("PORTAO AZUL"))) << ticket.toStdString();
    EXPECT_EQ(rows.network(QStringLiteral("select concat(round(frete,2)) from venda where numero=") + quoted(order)), QStringLiteral("100.00"));
    // On its way; back paid, F5 proposes what he collected and this order's service.
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("BtViajando")), Qt::LeftButton);
    EXPECT_EQ(rows.network(QStringLiteral("select nf from venda where numero=") + quoted(order)), QStringLiteral("VIAJANDO"));
    backTo(front);
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("Pagar")), Qt::LeftButton);
    ASSERT_TRUE(front->findChild<QWidget*>(QStringLiteral("PnForma"))->isVisible()) << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(QApplication::focusWidget(), front->findChild<QLineEdit*>(QStringLiteral("ValorPagamento1"))) << "the payment starts on its first slot, not on " << QApplication::focusWidget()->objectName().toStdString();
    EXPECT_EQ(front->findChild<QLabel*>(QStringLiteral("LbMesaPagamento"))->text(), QStringLiteral("Pedido ") + order);
    EXPECT_EQ(front->findChild<QLineEdit*>(QStringLiteral("ValorTotal"))->text(), QStringLiteral("56,00"));
    EXPECT_EQ(front->findChild<QLineEdit*>(QStringLiteral("EdServico"))->text(), QStringLiteral("5,60"));
    EXPECT_EQ(front->findChild<QComboBox*>(QStringLiteral("Forma1"))->currentText(), QStringLiteral("DINHEIRO"));
    EXPECT_EQ(front->findChild<QLineEdit*>(QStringLiteral("ValorPagamento1"))->text(), QStringLiteral("100,00"));
    keepShownPicture(front, QStringLiteral("delivery-pagamento.png"));
    press(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_EQ(front->findChild<QLabel*>(QStringLiteral("LbTroco"))->text(), QStringLiteral("Troco R$ 44,00"));
    press(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_TRUE(shop.boxes.texts.isEmpty()) << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(front->findChild<QLabel*>(QStringLiteral("PnLbTroco"))->text(), QStringLiteral("44,00"));
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("TrocoOk")), Qt::LeftButton);
    EXPECT_FALSE(front->findChild<QWidget*>(QStringLiteral("PnForma"))->isVisible());
    const QString all = printedPaper(empty.path());
    const QString coupon = printedDocument(all, QStringLiteral("CUPOM FISCAL"));
    for (const char* line : {"TOTAL R$ 56,00", "Dinheiro 100,00", "TROCO R$ 44,00"})
        EXPECT_TRUE(coupon.contains(QString::fromUtf8(line))) << line << "\n" << coupon.toStdString();
    EXPECT_EQ(rows.network(QStringLiteral("select concat_ws('|',documento,formapagamento,round(valor,2)) from caixa where documento like 'PD%' order by recno")),
              order + QStringLiteral("-F01|DINHEIRO|56.00"));
    EXPECT_EQ(rows.network(QStringLiteral("select concat_ws('|',documento,formapagamento,round(valorprevisto,2),datapagamento is not null) from recpag order by recno")),
              order + QStringLiteral("-F01|DINHEIRO|56.00|1"));
    // Paid, the order is concluded and leaves the page's list.
    backTo(front);
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("BtConcluido")), Qt::LeftButton);
    EXPECT_TRUE(shop.boxes.texts.isEmpty()) << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(rows.network(QStringLiteral("select concat('[',nf,']') from venda where numero=") + quoted(order)), QStringLiteral("[]"));
    // The next order: one click on "Novo Pedido" opens the customer's account.
    bool next = false;
    chooseCustomerOnShow(shop, QStringLiteral("MARIA"), next);
    backTo(front);
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("BtIncluirDelivery")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return next; })) << shop.steps.titles.join(u'\n').toStdString();
    backTo(front);
    EXPECT_EQ(rows.network(QStringLiteral("select count(*) from venda where numero like 'PD%' and nf='FAZENDO'")), QStringLiteral("1"));
    EXPECT_EQ(QApplication::focusWidget(), quantity);

    // Fast food: the dish and a beer by touch, 50,00 handed on 33,00.
    clickMenu(shop.program().menu(), "PgRuzavir", "BtMenuFastFood");
    QWidget* fast = nullptr;
    ASSERT_TRUE(waitFor([&] { return (fast = shownWindow(QStringLiteral("TFastFood"))) != nullptr; })) << shop.boxes.texts.join(u'\n').toStdString();
    fast->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fast));
    // The whole screen, so that the total and the lines show whole.
    EXPECT_EQ(fast->frameGeometry(), fast->screen()->availableGeometry());
    auto* products = fast->findChild<QListWidget*>(QStringLiteral("ListProduto"));
    auto* groups = fast->findChild<QListWidget*>(QStringLiteral("ListGrupo"));
    for (const auto& [group, name] : {std::pair{"Pratos", "File de Frango"}, std::pair{"Bebidas", "Chopp"}}) {
        // The group's button lists its products alone.
        const QList<QListWidgetItem*> button = groups->findItems(QLatin1String(group), Qt::MatchExactly);
        ASSERT_EQ(button.size(), 1) << group;
        QTest::mouseClick(groups->viewport(), Qt::LeftButton, {}, groups->visualItemRect(button.first()).center());
        ASSERT_EQ(products->count(), 1) << group;
        const QList<QListWidgetItem*> found = products->findItems(QLatin1String(name), Qt::MatchExactly);
        QStringList shown;
        for (int i = 0; i < products->count(); ++i)
            shown << products->item(i)->text();
        ASSERT_EQ(found.size(), 1) << name << "\n" << shown.join(u'|').toStdString() << "\n" << shop.boxes.texts.join(u'\n').toStdString();
        QTest::mouseClick(products->viewport(), Qt::LeftButton, {}, products->visualItemRect(found.first()).center());
        QTest::mouseClick(fast->findChild<QAbstractButton*>(QStringLiteral("BtFastLancar")), Qt::LeftButton);
    }
    EXPECT_EQ(fast->findChild<QLabel*>(QStringLiteral("LbTotalGeral"))->text(), QStringLiteral("33,00"));
    keepShownPicture(fast, QStringLiteral("fastfood.png"));
    EXPECT_EQ(fast->findChild<QLabel*>(QStringLiteral("NomeCliente"))->text().trimmed(), QStringLiteral("CONSUMIDOR"));
    QTest::mouseClick(fast->findChild<QAbstractButton*>(QStringLiteral("BtFastPagar")), Qt::LeftButton);
    auto* handed = fast->findChild<QLineEdit*>(QStringLiteral("Valor1"));
    ASSERT_TRUE(handed->isVisible()) << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(handed->text(), QStringLiteral("33,00"));
    EXPECT_EQ(fast->findChild<QComboBox*>(QStringLiteral("FastForma1"))->currentText(), QStringLiteral("DINHEIRO"));
    // F6 on the panel: the calculator, closed again.
    bool calculated = false;
    shop.steps.on(QStringLiteral("Calculadora"), [&](QWidget* w) {
        calculated = true;
        w->close();
    });
    press(handed, Qt::Key_F6);
    ASSERT_TRUE(waitFor([&] { return calculated; })) << shop.steps.titles.join(u'\n').toStdString();
    backTo(fast);
    // Each amount on the number pad, as the touch screen takes it: a touch
    // on the amount opens the pad with its value, "Limpar", the digits, "OK".
    auto* pad = fast->findChild<QWidget*>(QStringLiteral("PnNumeros"));
    const auto padType = [&](QLineEdit* amount, const QString& digits) {
        clickOn(amount);
        ASSERT_TRUE(pad->isVisible()) << amount->objectName().toStdString();
        clickOn(fast->findChild<QAbstractButton*>(QStringLiteral("ImagemLimparNumero")));
        for (const QChar digit : digits)
            clickOn(fast->findChild<QAbstractButton*>(digit == u',' ? QStringLiteral("NumeroVirgula") : QStringLiteral("Numero") + digit));
        clickOn(fast->findChild<QAbstractButton*>(QStringLiteral("Image9")));
        EXPECT_FALSE(pad->isVisible());
        EXPECT_EQ(amount->text(), digits);
        EXPECT_EQ(QApplication::focusWidget(), amount);
    };
    padType(handed, QStringLiteral("50,00"));
    keepShownPicture(fast, QStringLiteral("fastfood-pagamento.png"));
    press(handed, Qt::Key_F2);
    EXPECT_TRUE(shop.boxes.texts.isEmpty()) << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(fast->findChild<QLabel*>(QStringLiteral("PnLbTroco"))->text(), QStringLiteral("17,00"));
    QTest::mouseClick(fast->findChild<QAbstractButton*>(QStringLiteral("TrocoOk")), Qt::LeftButton);
    const QString paper = printedPaper(empty.path());
    const QString sale = paper.mid(paper.lastIndexOf(QStringLiteral("CUPOM FISCAL")));
    for (const char* line : {"TOTAL R$ 33,00", "Dinheiro 50,00", "TROCO R$ 17,00", "Senha = 001"})
        EXPECT_TRUE(sale.simplified().contains(QString::fromUtf8(line))) << line << "\n" << sale.toStdString();
    EXPECT_EQ(rows.network(QStringLiteral("select concat_ws('|',numero,placa,round(total,2),cliente,vendedor) from venda where numero like 'VN-%'")),
              QStringLiteral("VN-00000001/A1|FastFood|33.00|CONSUMIDOR|ANA"));
    EXPECT_EQ(rows.network(QStringLiteral("select concat_ws('|',documento,formapagamento,round(valor,2)) from caixa where numerodocumento='FOOD'")),
              QStringLiteral("VN-00000001/A1-F01|DINHEIRO|33.00"));
    // The stock as both sales took it, the chicken by the dish's recipe.
    EXPECT_EQ(rows.network(QStringLiteral("select concat_ws('|',codigo,round(saldo,2)) from estoque where codigo in ('00100','00200','00301','00900') order by codigo")),
              QStringLiteral("00100|-3.00\n00200|-1.00\n00301|-1.00\n00900|-0.25"));
    // The raw materials' exit of that sale keeps its own staff row, which
    // is no moto-boy to choose.
    EXPECT_EQ(rows.network(QStringLiteral("select count(*) from vendedor where nome='ZIVARA'")), QStringLiteral("1"));
    backTo(front);
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("Garcom")), Qt::LeftButton);
    ASSERT_TRUE(staff->isVisible());
    EXPECT_TRUE(staff->findItems(QStringLiteral("JOAO"), Qt::MatchExactly).size() == 1 && staff->findItems(QStringLiteral("ZIVARA"), Qt::MatchExactly).isEmpty());
    press(staff, Qt::Key_Escape);
    EXPECT_FALSE(staff->isVisible());
    // A beer paid 3,00 in cash and the rest by card on the second slot,
    // through the TEF manager.
    backTo(fast);
    const QList<QListWidgetItem*> beer = products->findItems(QStringLiteral("Chopp"), Qt::MatchExactly);
    ASSERT_EQ(beer.size(), 1);
    QTest::mouseClick(products->viewport(), Qt::LeftButton, {}, products->visualItemRect(beer.first()).center());
    QTest::mouseClick(fast->findChild<QAbstractButton*>(QStringLiteral("BtFastLancar")), Qt::LeftButton);
    QTest::mouseClick(fast->findChild<QAbstractButton*>(QStringLiteral("BtFastPagar")), Qt::LeftButton);
    ASSERT_TRUE(handed->isVisible()) << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(handed->text(), QStringLiteral("8,00"));
    padType(handed, QStringLiteral("3,00"));
    pick(fast->findChild<QComboBox*>(QStringLiteral("FastForma2")), QStringLiteral("CARTAO"));
    auto* byCard = fast->findChild<QLineEdit*>(QStringLiteral("Valor2"));
    shop.boxes.texts.clear();
    padType(byCard, QStringLiteral("5,00"));
    press(byCard, Qt::Key_F2);
    EXPECT_FALSE(fast->findChild<QWidget*>(QStringLiteral("PnFastPagar"))->isVisible()) << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(tef.taken(2).filter(QStringLiteral("CRT|")).size(), 1) << "one approval for the one card";
    EXPECT_EQ(rows.network(QStringLiteral("select concat_ws('|',documento,formapagamento,round(valor,2)) from caixa where numerodocumento='FOOD' order by recno")),
              QStringLiteral("VN-00000001/A1-F01|DINHEIRO|33.00\nVN-00000002/A1-F01|DINHEIRO|3.00\nVN-00000002/A1-F02|CARTAO|5.00"));
    EXPECT_EQ(rows.network(QStringLiteral("select concat_ws('|',round(valorprevisto,2),datapagamento is null,datediff(datavencimento,curdate())) from recpag where formapagamento='CARTAO'")),
              QStringLiteral("4.85|1|30\n0.15|0|30"));
    const QString cardPaper = printedPaper(empty.path());
    const QString cardCoupon = cardPaper.mid(cardPaper.lastIndexOf(QStringLiteral("CUPOM FISCAL"))).simplified();
    for (const char* line : {"TOTAL R$ 8,00", "Dinheiro 3,00", "Cartao 5,00"})
        EXPECT_TRUE(cardCoupon.contains(QString::fromUtf8(line))) << line << "\n" << cardCoupon.toStdString();
    // The card's voucher once, after the coupon.
    EXPECT_EQ(cardCoupon.count(QStringLiteral("COMPROVANTE CRÉDITO OU DÉBITO")), 1) << cardCoupon.toStdString();
    // "Utilitário" of the fast food: the front screen's utilities.
    backTo(fast);
    QTest::mouseClick(fast->findChild<QAbstractButton*>(QStringLiteral("BtFastUtil")), Qt::LeftButton);
    auto* utilities = front->findChild<QWidget*>(QStringLiteral("PnUtil"));
    EXPECT_TRUE(utilities->isVisible());
    utilities->hide();
    // "Fiscal": the X and the Z, both sales form by form.
    backTo(fast);
    shop.boxes.texts.clear();
    readXAndZ(
        shop, [&] { QTest::mouseClick(fast->findChild<QAbstractButton*>(QStringLiteral("BtFastFiscal")), Qt::LeftButton); },
        QStringLiteral("gerente"), QStringLiteral("segredo1"));
    const QString readings = printedPaper(empty.path());
    const QString x = printedDocument(readings, QStringLiteral("LEITURA X")), z = printedDocument(readings, QStringLiteral("REDUÇÃO Z"));
    EXPECT_TRUE(x.contains(QStringLiteral("VENDA BRUTA DIÁRIA 97,00"))) << x.toStdString();
    for (const char* total : {"VENDA BRUTA DIÁRIA 97,00", "TOTALIZADOR 01 97,00", "GT 97,00"})
        EXPECT_TRUE(z.contains(QString::fromUtf8(total))) << total << "\n" << z.toStdString();
    // Form by form: the order's 100,00 (44,00 back), the fast food's 50,00
    // (17,00 back) and 3,00, and the card's 5,00; cash less change is the
    // cash book's 92,00.
    for (const QString& reading : {x, z})
        EXPECT_TRUE(reading.contains(QStringLiteral("MEIOS DE PAGAMENTO Dinheiro 153,00 Cartao 5,00 TROCA 0,00 TROCO 61,00")))
            << reading.toStdString();
    // The cash book and the ledger hold the three coupons' forms, no more;
    // the ledger pays the card's fee beside its receivable.
    EXPECT_EQ(rows.network(QStringLiteral("select concat_ws('|',formapagamento,round(sum(valor),2)) from caixa where documento like 'PD-%' or documento like 'VN-%' group by formapagamento order by formapagamento")),
              QStringLiteral("CARTAO|5.00\nDINHEIRO|92.00"));
    EXPECT_EQ(rows.network(QStringLiteral("select concat_ws('|',formapagamento,round(sum(valorprevisto),2),count(*)) from recpag where datapagamento is not null group by formapagamento")),
              QStringLiteral("CARTAO|0.15|1\nDINHEIRO|92.00|3"));
    EXPECT_TRUE(shop.boxes.texts.filter(QStringLiteral("não foi possível")).isEmpty()) << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(localValue(shop, QStringLiteral("select count(*) from itbalcao")), QStringLiteral("0"));
    // The fast food's tickets: the dish to the kitchen, each sale's beer to
    // the bar after the order's.
    const QString fastKitchen = QString::fromLatin1(fileBytes(empty.file(QStringLiteral("cozinha.txt"))));
    const QString fastBar = QString::fromLatin1(fileBytes(empty.file(QStringLiteral("bar.txt"))));
    EXPECT_EQ(fastKitchen.count(QStringLiteral("FILE DE FRANGO")), 1) << fastKitchen.toStdString();
    EXPECT_EQ(fastBar.count(QStringLiteral("CHOPP")), 3) << fastBar.toStdString();
    EXPECT_TRUE(fastBar.contains(QStringLiteral("Pedido:VN-00000001/A1")) && fastBar.contains(QStringLiteral("Pedido:VN-00000002/A1")));

    waitersDevicesOnTable005(shop, empty);
}

// The menu of a whole day: the two pizza flavours, the bar's beer and
// juice, the kitchen's dishes, the chicken's and the shrimp's recipes.
const Menu dayMenu{{Product{"00100", "CHOPP", "UN", "8,00", "Produto", "BAR", "BEBIDAS"},
                    Product{"00101", "SUCO LARANJA", "UN", "6,25", "Produto", "BAR", "BEBIDAS"},
                    Product{"00200", "FILE DE FRANGO", "UN", "25,00", "Produto", "COZINHA", "PRATOS"},
                    Product{"00201", "BATATA FRITA", "UN", "23,00", "Produto", "COZINHA", "PRATOS"},
                    Product{"00202", "RISOTO CAMARAO", "UN", "57,10", "Produto", "COZINHA", "PRATOS"},
                    Product{"00900", "FRANGO", "KG", "20,00", "Matéria Prima", "", ""},
                    Product{"00901", "CAMARAO", "KG", "60,00", "Matéria Prima", "", ""},
                    Product{"00300", "PIZZA CALABRESA", "UN", "59,90", "Produto", "COZINHA", ""},
                    Product{"00301", "PIZZA MUSSARELA", "UN", "63,85", "Produto", "COZINHA", ""}},
                   {Recipe{"00200", "00900", "0,25"}, Recipe{"00202", "00901", "0,54"}}};

// The line of `text` that starts with `start`, its blanks collapsed.
QString lineStarting(const QString& text, const QString& start)
{
    for (const QString& l : text.split(u'\n'))
        if (l.trimmed().startsWith(start))
            return l.simplified();
    return {};
}

// What has the focus; with none (a fault of the screen), the active window,
// which takes the keys then.
QWidget* focused()
{
    if (QWidget* at = QApplication::focusWidget())
        return at;
    ADD_FAILURE() << "no control has the focus";
    return QApplication::activeWindow();
}

// A restaurant's whole day on the printer the page offers as "Bematech -
// MP4000 TH FI": three tables, one of them with a pizza of two flavours
// and a beer moved to another table, paid in cash and by card with tips;
// a delivery prepaid in part; a fast-food sale with change; the X, the
// till's closing and the Z, each figure to the cent against the printer's
// paper and the books; then the printer changed on the page and a table
// paid on the new one.
TEST(RestaurantFirstDay, ADayOfTablesDeliveryAndFastFoodAddsUpOnTheMp4000)
{
    RestaurantStart day(QStringLiteral("mp4k"), QStringLiteral("Bematech - MP4000 TH FI"), dayMenu);
    ASSERT_TRUE(day.begin());
    ShopStart& shop = day.shop();
    const TestProgramFolder& empty = day.empty;
    TefManagerStandIn& tef = day.tef;
    const ShopStartRows rows{shop};
    registerCustomer(shop, QStringLiteral("MARIA"), QStringLiteral("MARIA"), {{QStringLiteral("FONERESIDENCIAL"), QStringLiteral("3333-1111")}});
    QWidget* front = nullptr;
    openFrontScreen(shop, front);
    if (HasFatalFailure())
        return;
    const auto said = [&] { return shop.boxes.texts.join(u'\n').toStdString(); };
    auto* table = front->findChild<QLineEdit*>(QStringLiteral("DbMesa"));
    auto* quantity = front->findChild<QLineEdit*>(QStringLiteral("QtdeProdutos"));
    auto* code = front->findChild<QLineEdit*>(QStringLiteral("DEntrada"));
    auto* total = front->findChild<QLabel*>(QStringLiteral("TotalDisplay"));
    int released = 0;
    const auto release = [&](QWidget* w) {
        ++released;
        answerRelease(w, QStringLiteral("gerente"), QStringLiteral("segredo1"));
    };
    // A table opened by its number, then each item's quantity and code.
    const auto order = [&](const QString& number, const QList<std::pair<QString, QString>>& items) {
        backTo(front);
        typeOver(table, number, Qt::Key_Return);
        for (const auto& [amount, product] : items) {
            ASSERT_EQ(QApplication::focusWidget(), quantity) << number.toStdString() << " " << said();
            typeHere(amount);
            ASSERT_EQ(QApplication::focusWidget(), code);
            typeHere(product);
        }
    };
    // F5 on the table: the cash handed in the first slot, the card (when
    // any) in the second, F2; the tip typed, F2 again. The change the
    // label showed after the tip.
    auto* change = front->findChild<QLabel*>(QStringLiteral("LbTroco"));
    const auto pay = [&](const QString& number, const QString& cash, const QString& card, const QString& tip,
                         const QString& firstFormName = QStringLiteral("DINHEIRO")) {
        shop.boxes.texts.clear();
        backTo(front);
        clickOn(table);
        press(table, Qt::Key_F5);
        auto* payTable = front->findChild<QLineEdit*>(QStringLiteral("EdMesaPagamento"));
        EXPECT_EQ(QApplication::focusWidget(), payTable) << said();
        typeHere(number);
        auto* first = front->findChild<QLineEdit*>(QStringLiteral("ValorPagamento1"));
        EXPECT_EQ(QApplication::focusWidget(), first) << said();
        auto* firstForm = front->findChild<QComboBox*>(QStringLiteral("Forma1"));
        typeHere(cash);
        EXPECT_EQ(QApplication::focusWidget(), firstForm);
        if (firstForm->currentText() != firstFormName)
            typeText(firstForm, firstFormName);
        press(firstForm, Qt::Key_Return);
        if (!card.isEmpty()) {
            auto* cardForm = front->findChild<QComboBox*>(QStringLiteral("Forma2"));
            EXPECT_EQ(QApplication::focusWidget(), cardForm);
            typeText(cardForm, QStringLiteral("CARTAO"));
            press(cardForm, Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), front->findChild<QLineEdit*>(QStringLiteral("ValorPagamento2")));
            typeHere(card);
        }
        press(focused(), Qt::Key_F2);
        // Paid at once when nothing is left over to tip.
        if (!front->findChild<QWidget*>(QStringLiteral("PnForma"))->isVisible()) {
            EXPECT_TRUE(tip.isEmpty());
            EXPECT_TRUE(shop.boxes.texts.isEmpty()) << said();
            return QString();
        }
        auto* tipped = front->findChild<QLineEdit*>(QStringLiteral("EdRepique"));
        EXPECT_EQ(QApplication::focusWidget(), tipped) << said();
        if (!tip.isEmpty())
            typeHere(tip, Qt::Key_Tab);
        const QString shown = change->text();
        press(focused(), Qt::Key_F2);
        EXPECT_TRUE(shop.boxes.texts.isEmpty()) << said();
        return shown;
    };
    // The change's box closed by its button, where one opened over the
    // closed payment: the payment is over.
    const auto changeTaken = [&] {
        if (auto* ok = front->findChild<QAbstractButton*>(QStringLiteral("TrocoOk")); ok && ok->isVisible()) {
            EXPECT_FALSE(front->findChild<QWidget*>(QStringLiteral("PnForma"))->isVisible()) << "the change shows alone";
            QTest::mouseClick(ok, Qt::LeftButton);
        }
        EXPECT_FALSE(front->findChild<QWidget*>(QStringLiteral("PnForma"))->isVisible()) << said();
    };
    // The bill asked at the table: F6, its number, Enter through the people
    // and the discounts; the service is charged on it.
    const auto preAccount = [&](const QString& number) {
        shop.boxes.texts.clear();
        backTo(front);
        clickOn(table);
        press(table, Qt::Key_F6);
        QWidget* bill = front->findChild<QWidget*>(QStringLiteral("PnPreConta"));
        ASSERT_TRUE(bill->isVisible()) << said();
        ASSERT_EQ(QApplication::focusWidget(), front->findChild<QLineEdit*>(QStringLiteral("EdMesaPreconta")));
        typeText(focused(), number);
        for (int i = 0; i < 4; ++i) {
            press(focused(), Qt::Key_Return);
            backTo(front);
        }
        if (bill->isVisible())
            press(focused(), Qt::Key_Escape);
        EXPECT_FALSE(bill->isVisible());
        EXPECT_TRUE(shop.boxes.texts.isEmpty()) << said();
    };
    const auto lastCoupon = [&] {
        const QString paper = printedPaper(empty.path());
        return paper.mid(paper.lastIndexOf(QStringLiteral("CUPOM FISCAL")));
    };

    // Table 007: three beers, the chicken, the chips and a pizza of eight
    // slices, five of calabresa and three of mussarela.
    order(QStringLiteral("007"), {{QStringLiteral("3"), QStringLiteral("00100")}, {QStringLiteral("1"), QStringLiteral("00200")},
                                  {QStringLiteral("1"), QStringLiteral("00201")}});
    if (HasFatalFailure())
        return;
    press(focused(), Qt::Key_F9);
    auto* pizza = front->findChild<QLineEdit*>(QStringLiteral("PizzaCodigo"));
    ASSERT_TRUE(pizza->hasFocus()) << said();
    typeHere(QStringLiteral("00300"));
    ASSERT_TRUE(front->findChild<QLineEdit*>(QStringLiteral("PizzaFatia"))->hasFocus());
    typeHere(QStringLiteral("8"));
    typeTwoFlavours(front, QStringLiteral("5"), QStringLiteral("00301"), QStringLiteral("3"));
    EXPECT_EQ(front->findChild<QLineEdit*>(QStringLiteral("PizzaValor"))->text(), QStringLiteral("63,85"));
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("PizzaSiga")), Qt::LeftButton);
    EXPECT_EQ(total->text(), QStringLiteral("135,85"));
    // The kitchen's ticket names the one pizza and its slices.
    shop.boxes.texts.clear();
    clickOn(table);
    press(table, Qt::Key_F12);
    EXPECT_TRUE(shop.boxes.texts.isEmpty()) << said();
    const QString kitchen = QString::fromLatin1(fileBytes(empty.file(QStringLiteral("cozinha.txt"))));
    for (const char* line : {" 1    - PIZZA DE 8 FATIAS:", " 5/8 - PIZZA CALABRESA", " 3/8 - PIZZA MUSSARELA"})
        EXPECT_TRUE(kitchen.contains(QLatin1String(line))) << line << "\n" << kitchen.toStdString();
    // One beer moves to table 012.
    moveOneBeer(shop, front, release, QStringLiteral("12"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(waitFor([&] { return released == 1; })) << shop.steps.titles.join(u'\n').toStdString();
    backTo(front);
    EXPECT_EQ(rows.network(QStringLiteral("select concat_ws('|',placa,round(total,2)) from venda where placa='Mesa 012'")), QStringLiteral("Mesa 012|8.00"));
    preAccount(QStringLiteral("007"));
    EXPECT_EQ(total->text(), QStringLiteral("140,63"));
    // 140,63 with its service: 100,00 in cash and 50,63 by card, 5,00 of
    // the 10,00 back left as the tip.
    EXPECT_EQ(pay(QStringLiteral("007"), QStringLiteral("100,00"), QStringLiteral("50,63"), QStringLiteral("5,00")), QStringLiteral("Troco R$ 5,00"));
    EXPECT_EQ(front->findChild<QLabel*>(QStringLiteral("PnLbTroco"))->text(), QStringLiteral("5,00"));
    changeTaken();
    const QString coupon007 = lastCoupon();
    for (const char* line : {"TOTAL R$ 140,63", "Dinheiro 95,00", "Cartao 50,63", "TROCO R$ 5,00"})
        EXPECT_TRUE(coupon007.simplified().contains(QString::fromUtf8(line))) << line << "\n" << coupon007.toStdString();
    EXPECT_EQ(rows.network(QStringLiteral("select concat_ws('|',round(v.total,2),v.cupomfiscal<>'') from venda v where v.placa='Mesa 007'")),
              QStringLiteral("140.63|1"));

    // Table 020: two juices and the shrimp risotto, 69,60 and 6,96 of
    // service; 50,00 in cash and 30,00 by card, 2,00 left as the tip.
    order(QStringLiteral("020"), {{QStringLiteral("2"), QStringLiteral("00101")}, {QStringLiteral("1"), QStringLiteral("00202")}});
    if (HasFatalFailure())
        return;
    preAccount(QStringLiteral("020"));
    EXPECT_EQ(total->text(), QStringLiteral("76,56"));
    EXPECT_EQ(pay(QStringLiteral("020"), QStringLiteral("50,00"), QStringLiteral("30,00"), QStringLiteral("2,00")), QStringLiteral("Troco R$ 1,44"));
    changeTaken();
    const QString coupon020 = lastCoupon();
    for (const char* line : {"TOTAL R$ 76,56", "Dinheiro 48,00", "Cartao 30,00", "TROCO R$ 1,44"})
        EXPECT_TRUE(coupon020.simplified().contains(QString::fromUtf8(line))) << line << "\n" << coupon020.toStdString();

    // Table 012: the beer moved there and the chicken, without service, 33,00 by card.
    order(QStringLiteral("012"), {{QStringLiteral("1"), QStringLiteral("00200")}});
    if (HasFatalFailure())
        return;
    EXPECT_EQ(pay(QStringLiteral("012"), QStringLiteral("33,00"), QString(), QString(), QStringLiteral("CARTAO")), QString());
    changeTaken();
    const QString coupon012 = lastCoupon();
    for (const char* line : {"TOTAL R$ 33,00", "Cartao 33,00"})
        EXPECT_TRUE(coupon012.simplified().contains(QString::fromUtf8(line))) << line << "\n" << coupon012.toStdString();
    EXPECT_EQ(tef.taken(6).filter(QStringLiteral("CRT|")).size(), 3) << "one approval for each card";

    // A delivery for MARIA of 56,00: the chicken, a beer and the chips;
    // the moto-boy takes 50,00 ahead, the rest paid when he is back.
    backTo(front);
    auto* pages = front->findChild<QTabWidget*>(QStringLiteral("Pagina"));
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(pages->indexOf(front->findChild<QWidget*>(QStringLiteral("PgDelivery")))).center());
    bool chosen = false;
    chooseCustomerOnShow(shop, QStringLiteral("MARIA"), chosen);
    shop.boxes.texts.clear();
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("BtIncluirDelivery")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return chosen; })) << shop.steps.titles.join(u'\n').toStdString();
    backTo(front);
    const QString deliveryOrder = rows.network(QStringLiteral("select numero from venda where numero like 'PD%'"));
    for (const auto& [amount, product] : {std::pair{"1", "00200"}, std::pair{"1", "00100"}, std::pair{"1", "00201"}}) {
        typeOver(quantity, QLatin1String(amount), Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), code) << said();
        typeHere(QLatin1String(product));
    }
    EXPECT_EQ(rows.network(QStringLiteral("select concat(round(total,2)) from venda where numero=") + quoted(deliveryOrder)), QStringLiteral("56.00"));
    press(focused(), Qt::Key_F12);
    backTo(front);
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("Delivery")), Qt::LeftButton);
    auto* prepaid = front->findChild<QLineEdit*>(QStringLiteral("ValorPagoDelivery1"));
    ASSERT_TRUE(prepaid->isVisible()) << said();
    ASSERT_EQ(QApplication::focusWidget(), prepaid);
    // 50,00 in cash on the first form, the 6,00 left on the second, in cash too.
    const auto focusName = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("(none)"); };
    typeHere(QStringLiteral("50,00"));
    ASSERT_EQ(focusName(), QStringLiteral("FormaDelivery2")) << said();
    typeHere(QStringLiteral("DINHEIRO"));
    ASSERT_EQ(focusName(), QStringLiteral("ValorPagoDelivery2")) << said();
    EXPECT_EQ(front->findChild<QLineEdit*>(QStringLiteral("ValorPagoDelivery2"))->text(), QStringLiteral("6,00"));
    for (const char* next : {"ContraVale", "EdValorTroco"}) {
        press(focused(), Qt::Key_Return);
        ASSERT_EQ(focusName(), QLatin1String(next)) << said();
    }
    press(focused(), Qt::Key_Return);
    EXPECT_FALSE(front->findChild<QWidget*>(QStringLiteral("PnPreDelivery"))->isVisible()) << said();
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("BtViajando")), Qt::LeftButton);
    backTo(front);
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("Pagar")), Qt::LeftButton);
    ASSERT_TRUE(front->findChild<QWidget*>(QStringLiteral("PnForma"))->isVisible()) << said();
    EXPECT_EQ(front->findChild<QLineEdit*>(QStringLiteral("ValorTotal"))->text(), QStringLiteral("56,00"));
    // What he collected, both forms in cash, proposed whole: paid with no change.
    EXPECT_EQ(front->findChild<QLineEdit*>(QStringLiteral("ValorPagamento1"))->text(), QStringLiteral("56,00"));
    EXPECT_EQ(front->findChild<QComboBox*>(QStringLiteral("Forma1"))->currentText(), QStringLiteral("DINHEIRO"));
    press(focused(), Qt::Key_F2);
    EXPECT_FALSE(front->findChild<QWidget*>(QStringLiteral("PnForma"))->isVisible()) << said();
    EXPECT_TRUE(shop.boxes.texts.isEmpty()) << said();
    changeTaken();
    const QString couponDelivery = lastCoupon();
    for (const char* line : {"TOTAL R$ 56,00", "Dinheiro 56,00"})
        EXPECT_TRUE(couponDelivery.simplified().contains(QString::fromUtf8(line))) << line << "\n" << couponDelivery.toStdString();
    backTo(front);
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("BtConcluido")), Qt::LeftButton);
    EXPECT_TRUE(shop.boxes.texts.isEmpty()) << said();

    // Fast food: the chicken, the chips, a beer and a juice, 62,25; 70,00 handed.
    clickMenu(shop.program().menu(), "PgRuzavir", "BtMenuFastFood");
    QWidget* fast = nullptr;
    ASSERT_TRUE(waitFor([&] { return (fast = shownWindow(QStringLiteral("TFastFood"))) != nullptr; })) << said();
    fast->activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == fast; }));
    auto* products = fast->findChild<QListWidget*>(QStringLiteral("ListProduto"));
    auto* groups = fast->findChild<QListWidget*>(QStringLiteral("ListGrupo"));
    for (const auto& [group, name] : {std::pair{"Pratos", "File de Frango"}, std::pair{"Pratos", "Batata Frita"}, std::pair{"Bebidas", "Chopp"},
                                      std::pair{"Bebidas", "Suco Laranja"}}) {
        const QList<QListWidgetItem*> button = groups->findItems(QLatin1String(group), Qt::MatchExactly);
        ASSERT_EQ(button.size(), 1) << group;
        QTest::mouseClick(groups->viewport(), Qt::LeftButton, {}, groups->visualItemRect(button.first()).center());
        const QList<QListWidgetItem*> found = products->findItems(QLatin1String(name), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name;
        QTest::mouseClick(products->viewport(), Qt::LeftButton, {}, products->visualItemRect(found.first()).center());
        QTest::mouseClick(fast->findChild<QAbstractButton*>(QStringLiteral("BtFastLancar")), Qt::LeftButton);
    }
    EXPECT_EQ(fast->findChild<QLabel*>(QStringLiteral("LbTotalGeral"))->text(), QStringLiteral("62,25"));
    QTest::mouseClick(fast->findChild<QAbstractButton*>(QStringLiteral("BtFastPagar")), Qt::LeftButton);
    auto* handed = fast->findChild<QLineEdit*>(QStringLiteral("Valor1"));
    ASSERT_TRUE(handed->isVisible()) << said();
    ASSERT_EQ(QApplication::focusWidget(), handed) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    typeText(handed, QStringLiteral("70,00"));
    press(handed, Qt::Key_F2);
    EXPECT_TRUE(shop.boxes.texts.isEmpty()) << said();
    EXPECT_EQ(fast->findChild<QLabel*>(QStringLiteral("PnLbTroco"))->text(), QStringLiteral("7,75"));
    QTest::mouseClick(fast->findChild<QAbstractButton*>(QStringLiteral("TrocoOk")), Qt::LeftButton);
    const QString couponFast = lastCoupon();
    for (const char* line : {"TOTAL R$ 62,25", "Dinheiro 70,00", "TROCO R$ 7,75"})
        EXPECT_TRUE(couponFast.simplified().contains(QString::fromUtf8(line))) << line << "\n" << couponFast.toStdString();
    fast->close();

    // The books of the day: the cash book by form, the ledger's cash
    // settled, the card's receivable net of its fee open for 30 days and
    // the fee beside it; the stock.
    EXPECT_EQ(rows.network(QStringLiteral("select concat_ws('|',formapagamento,round(sum(valor),2)) from caixa where documento like 'PD-%' or documento like 'VN-%' group by formapagamento order by formapagamento")),
              QStringLiteral("CARTAO|113.63\nDINHEIRO|254.81\nREPIQUE|7.00"));
    EXPECT_EQ(rows.network(QStringLiteral("select concat_ws('|',formapagamento,datapagamento is null,round(sum(valorprevisto),2),min(datediff(datavencimento,curdate()))) from recpag group by formapagamento,datapagamento is null order by formapagamento,datapagamento is null")),
              QStringLiteral("CARTAO|0|3.41|30\nCARTAO|1|110.22|30\nDINHEIRO|0|254.81|0"));
    EXPECT_EQ(rows.network(QStringLiteral("select concat_ws('|',codigo,round(saldo,4)) from estoque where codigo in ('00300','00301','00901') order by codigo")),
              QStringLiteral("00300|-0.6200\n00301|-0.3800\n00901|-0.5400"));

    // The X from the fiscal functions of F11.
    backTo(front);
    shop.boxes.texts.clear();
    bool readX = false;
    shop.steps.on(QStringLiteral("Rotinas Genéricas Fiscais"), [&](QWidget* panel) {
        QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("BotaoLeituraX")), Qt::LeftButton);
        press(panel, Qt::Key_Escape);
        readX = true;
    });
    shop.boxes.queue("SIM");
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("Util")), Qt::LeftButton);
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("BtFuncoesImpressoraFiscal")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return readX; })) << shop.steps.titles.join(u'\n').toStdString();
    const auto readingHolds = [](const QString& reading) {
        for (const char* figure : {"VENDA BRUTA DIÁRIA 368,44", "Dinheiro 269,00", "Cartao 113,63", "TROCO 14,19"})
            EXPECT_TRUE(reading.contains(QString::fromUtf8(figure))) << figure << "\n" << reading.toStdString();
    };
    readingHolds(printedDocument(printedPaper(empty.path()), QStringLiteral("LEITURA X")));

    // The till's closing from the utilities.
    backTo(front);
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("Util")), Qt::LeftButton);
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("BtRelato")), Qt::LeftButton);
    ASSERT_TRUE(front->findChild<QWidget*>(QStringLiteral("PnSangria"))->isVisible()) << said();
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("BtMarcarTodas")), Qt::LeftButton);
    auto* reportCompany = front->findChild<QComboBox*>(QStringLiteral("CbEmpresa"));
    shop.boxes.texts.clear();
    clickOn(reportCompany);
    press(reportCompany, Qt::Key_Return);
    auto* report = front->findChild<QPlainTextEdit*>(QStringLiteral("MemoSangria"));
    ASSERT_TRUE(waitFor([&] { return report->isVisible(); })) << said();
    const QString closing = report->toPlainText();
    EXPECT_EQ(lineStarting(closing, QStringLiteral("Liquido em Dinheiro ---")), QStringLiteral("Liquido em Dinheiro --- 254,81")) << closing.toStdString();
    EXPECT_EQ(lineStarting(closing, QStringLiteral("Faturamento Bruto")), QStringLiteral("Faturamento Bruto ----- 368,44"));
    EXPECT_EQ(lineStarting(closing, QStringLiteral("Total de 10 %")), QStringLiteral("Total de 10 % ----- 19,74"));
    EXPECT_EQ(lineStarting(closing, QStringLiteral("Repique ---")), QStringLiteral("Repique ---------- 7,00"));
    press(report, Qt::Key_Escape);
    EXPECT_FALSE(report->isVisible());

    // The Z: the same day's figures.
    backTo(front);
    bool readZ = false;
    shop.steps.on(QStringLiteral("Rotinas Genéricas Fiscais"), [&](QWidget* panel) {
        QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("LeituraZ")), Qt::LeftButton);
        readZ = true;
    });
    releaseOnShow(shop, QStringLiteral("Imprime Redução Z"), QStringLiteral("gerente"), QStringLiteral("segredo1"));
    for (const char* answer : {"SIM", "SIM", "SIM"})
        shop.boxes.queue(answer);
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("Util")), Qt::LeftButton);
    QTest::mouseClick(front->findChild<QAbstractButton*>(QStringLiteral("BtFuncoesImpressoraFiscal")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return readZ; })) << shop.steps.titles.join(u'\n').toStdString();
    const QString z = printedDocument(printedPaper(empty.path()), QStringLiteral("REDUÇÃO Z"));
    readingHolds(z);
    EXPECT_TRUE(z.contains(QStringLiteral("TOTALIZADOR II 19,74"))) << z.toStdString();
    // Every document of the day opened under the model chosen.
    const QStringList headings = printedHeadings(printedPaper(empty.path()));
    EXPECT_GE(headings.size(), 8);
    EXPECT_EQ(headings, QStringList(headings.size(), u"BEMATECH MP-4000 TH FI"_s));
    EXPECT_TRUE(shop.boxes.texts.filter(QStringLiteral("não foi possível")).isEmpty()) << said();

    // The printer changed on the page: released, asked naming both models;
    // the program ends and its next start takes the new printer's serial.
    backTo(front);
    shop.boxes.queue("SIM");
    press(table, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !front->isVisible(); })) << said();
    shop.boxes.texts.clear();
    onMenu(shop, "PgUtilitarios", "BtMenuConfig", QStringLiteral("Configuração Global"), [&](QWidget* screen) {
        configPage(screen, QStringLiteral("Impressora Fiscal"));
        shop.steps.on(QStringLiteral("Troca de Impressora Fiscal"), release);
        clickOn(screen->findChild<QAbstractButton*>(QStringLiteral("BtTrocarImpressora")));
        ASSERT_TRUE(waitFor([&] { return released == 2; })) << shop.steps.titles.join(u'\n').toStdString();
        shop.boxes.queue("SIM");
        pick(screen->findChild<QComboBox*>(QStringLiteral("Dbimpressorafiscal")), QStringLiteral("Bematech - MP2100 TH FI"));
    });
    EXPECT_TRUE(ui::programEndRequested()) << said();
    EXPECT_EQ(shop.boxes.texts.filter(QStringLiteral("[Bematech - MP4000 TH FI] por [Bematech - MP2100 TH FI]")).size(), 1) << said();
    // The technician connects the new printer, as the simulator's help says.
    EXPECT_EQ(runDeviceTool("ZIVARA_ECFSIM_TOOL", {QStringLiteral("--root"), empty.file(QStringLiteral("ecfsim")), QStringLiteral("reset"),
                                                   QStringLiteral("BE0912345678901234"), QStringLiteral("--model"), QStringLiteral("Bematech - MP2100 TH FI")})
                  .trimmed(),
              QStringLiteral("BE0912345678901234 Bematech - MP2100 TH FI connected"));
    ASSERT_TRUE(day.restart());
    ShopStart& again = day.shop();
    EXPECT_EQ(localValue(again, QStringLiteral("select impressorafiscal from configgrl")), QStringLiteral("Bematech - MP2100 TH FI"));
    // Table 030 on the new printer: a beer, 10,00 handed.
    again.boxes.queue("OK");
    clickMenu(again.program().menu(), "PgRuzavir", "BtMenuAtendimento");
    ASSERT_TRUE(waitFor([&] { return (front = shownWindow(QStringLiteral("TRestaurante"))) != nullptr; }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(front));
    front->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(front));
    table = front->findChild<QLineEdit*>(QStringLiteral("DbMesa"));
    quantity = front->findChild<QLineEdit*>(QStringLiteral("QtdeProdutos"));
    code = front->findChild<QLineEdit*>(QStringLiteral("DEntrada"));
    change = front->findChild<QLabel*>(QStringLiteral("LbTroco"));
    order(QStringLiteral("030"), {{QStringLiteral("1"), QStringLiteral("00100")}});
    if (HasFatalFailure())
        return;
    pay(QStringLiteral("030"), QStringLiteral("10,00"), QString(), QString());
    changeTaken();
    const QString newPaper = QString::fromUtf8(fileBytes(empty.file(QStringLiteral("ecfsim/BE0912345678901234/journal.txt"))));
    const QString couponNew = newPaper.mid(newPaper.lastIndexOf(QStringLiteral("CUPOM FISCAL")));
    for (const char* line : {"TOTAL R$ 8,00", "Dinheiro 10,00", "TROCO R$ 2,00"})
        EXPECT_TRUE(couponNew.simplified().contains(QString::fromUtf8(line))) << line << "\n" << couponNew.toStdString();
    EXPECT_EQ(ShopStartRows{again}.network(QStringLiteral("select concat_ws('|',round(total,2),cupomfiscal<>'') from venda where placa='Mesa 030'")), QStringLiteral("8.00|1"));
}

} // namespace restaurant_day
