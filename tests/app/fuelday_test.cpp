// A fuel station's first day on an empty folder, set up on the screens: the
// fuel product sold by the litre, the tank, the nozzle at its meter and the
// fiscal printer's model opened from the fuel screens' first-day panel, the
// distributor and the attendant on their registers, the till's defaults and
// the cards' set-up. Then a purchase into the tank, a back-office sale,
// fuellings at the forecourt till typed nozzle, Tab, litres, Enter and paid
// in cash and by card, the day's calibrations, the pump closing, the day's
// fuel book (LMC) as PDF, the X and the Z, a fuelling after the Z refused
// its coupon, the till's closing: money and litres agree to the cent across
// the coupon, the readings, the cash book, the ledger, the closing, the
// book, the tank and the stock. Every button of the fuel screens is clicked
// once.
#include "shopstart.h"
#include "walksteps.h"
#include "fixtures.h"
#include "platform/ui/querygridmodel.h"
#include "shell/hub/context.h"
#include "infront.h"
#include "tefmanager.h"
#include "waitfor.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include "papercheck.h"
#include "screenstate.h"
#include "platform/db/sqltext.h"
#include "platform/ui/quietabort.h"
#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <map>

using namespace testing_support;
using namespace Qt::StringLiterals;

namespace {

// The window of that name shown (a top-level one, or one inside a window).
QWidget* openWindow(const QString& objectName)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->objectName() == objectName)
            return top;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            if (auto* inner = top->findChild<QWidget*>(objectName); inner && inner->isVisible() && inner->isWindow())
                return inner;
    return nullptr;
}

// What the first-day panel says is missing, in its order.
QStringList needsOf(QWidget* panel)
{
    QStringList needs;
    for (int i = 0; auto* l = panel->findChild<QLabel*>(u"LbFalta"_s + QString::number(i)); ++i)
        needs << l->text();
    return needs;
}

bool onScreen(QWidget* window)
{
    // A window that fills the display (the till, maximised) is placed by the
    // platform, its frame past the display's edges: its size is what counts.
    const QRect display = QGuiApplication::primaryScreen()->geometry();
    if (window->size() == display.size())
        return true;
    return display.contains(window->frameGeometry());
}

// A window as its user sees it: all of it on the screen, its picture kept.
void look(QWidget* window, const QString& picture)
{
    const QRect at = window->frameGeometry();
    EXPECT_TRUE(onScreen(window)) << picture.toStdString() << " at " << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
    EXPECT_EQ(cutValues(window), QStringList()) << picture.toStdString();
    keepPicture(window, picture);
}

// The visible field of that name.
QLineEdit* visibleEdit(QWidget* window, const QString& name)
{
    for (auto* edit : window->findChildren<QLineEdit*>(name))
        if (edit->isVisible())
            return edit;
    return nullptr;
}

// The window whose title starts with `title`, once it shows.
QWidget* windowTitled(const QString& title)
{
    QWidget* found = nullptr;
    waitFor([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowTitle().trimmed().startsWith(title))
                found = top;
        return found != nullptr;
    });
    return found;
}

// Enter on a column of the grid's current row, the cell clicked first.
void enterOn(QTableView* grid, const QString& field)
{
    auto* model = qobject_cast<ui::QueryGridModel*>(grid->model());
    ASSERT_NE(model, nullptr);
    const QModelIndex cell = model->index(grid->currentIndex().row(), model->columnOf(field));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    QTest::keyClick(grid, Qt::Key_Return);
}

// A tab of a window's pages clicked.
void clickTab(QTabWidget* pages, const QString& page)
{
    const int at = pages->indexOf(pages->findChild<QWidget*>(page));
    ASSERT_GE(at, 0) << page.toStdString();
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(at).center());
}

// A click in a grid's empty room below its rows, which gives it the focus.
void clickInto(QTableView* grid)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(grid->viewport()->width() / 2, grid->viewport()->height() - 4));
}

// The grid a window shows (of the several it may hold).
QTableView* visibleGrid(QWidget* window)
{
    for (auto* grid : window->findChildren<QTableView*>())
        if (grid->isVisible())
            return grid;
    return nullptr;
}

// The edit beside the label whose caption starts with `caption` (a lookup
// table's detail page).
QLineEdit* editBeside(QWidget* window, const QString& caption)
{
    for (auto* label : window->findChildren<QLabel*>())
        if (label->isVisibleTo(window) && label->text().startsWith(caption) && label->objectName().startsWith(u"Lb"_s))
            return window->findChild<QLineEdit*>(u"Db"_s + label->objectName().mid(2));
    return nullptr;
}

// Closes each window shown while it lives (but the screen swept), as a user
// closes what a button opened, and names them.
class OpenedWindowCloser : public QObject {
public:
    explicit OpenedWindowCloser(QWidget* keep) : keep_(keep) { qApp->installEventFilter(this); }
    ~OpenedWindowCloser() override { qApp->removeEventFilter(this); }
    QStringList titles;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Show || !window || !window->isWindow() || window == keep_
            || window->inherits("ui::TDisplayZivara") || window->windowTitle().trimmed().isEmpty())
            return false;
        titles << window->windowTitle().trimmed();
        QPointer<QWidget> shown(window);
        QTimer::singleShot(0, window, [shown] {
            if (shown)
                shown->close();
        });
        return false;
    }

private:
    QWidget* keep_;
};

// Every button a screen shows clicked once, but those that leave it: what
// each opens is closed again, its questions answered no. A button whose
// screen is missing fails the test (the stand-in watch). The buttons
// clicked, and the titles of the windows they opened.
std::pair<QStringList, QStringList> clickEveryButton(QWidget* screen, const QStringList& leave)
{
    OpenedWindowCloser closer(screen);
    QList<QPointer<QAbstractButton>> buttons;
    for (auto* b : screen->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled() && !leave.contains(b->objectName()) && !b->objectName().isEmpty())
            buttons << b;
    // The verbs of a row and the filter last: an insert or the filter's
    // panel holds the screen's other buttons.
    static const QStringList rowVerbs{u"Incluir"_s, u"Alterar"_s, u"Gravar"_s, u"Cancelar"_s, u"Filtro"_s};
    std::stable_partition(buttons.begin(), buttons.end(), [](const QPointer<QAbstractButton>& b) { return !rowVerbs.contains(b->objectName()); });
    QStringList clicked;
    for (const QPointer<QAbstractButton>& b : buttons) {
        if (!b || !b->isVisible() || !b->isEnabled() || !screen->isVisible())
            continue;
        clicked << b->objectName();
        ui::runGuarded([&] { QTest::mouseClick(b, Qt::LeftButton); });
        QCoreApplication::processEvents();
    }
    return {clicked, closer.titles};
}

// A register opened by `open`: typed as `typing` types, saved, its picture
// kept, and left by its button `leave`. The window's title after the save.
QString fillRegister(ShopStart& shop, const QString& title, const QString& picture, const QString& leave,
                     const std::function<void(QWidget*)>& typing, const std::function<void()>& open)
{
    bool saved = false;
    QString savedTitle;
    shop.steps.on(title, [&](QWidget* reg) {
        typing(reg);
        click(reg, u"Gravar"_s);
        savedTitle = reg->windowTitle();
        look(reg, picture);
        click(reg, leave);
        saved = true;
    });
    open();
    EXPECT_TRUE(waitFor([&] { return saved; })) << title.toStdString();
    return savedTitle;
}

// A register the first-day panel opens by its button.
QString fillFromPanel(ShopStart& shop, QWidget* panel, const QString& button, const QString& title, const QString& picture,
                      const std::function<void(QWidget*)>& typing)
{
    return fillRegister(shop, title, picture, u"Sair"_s, typing, [&] { click(panel, button); });
}

TEST(FuelFirstDay, SetUpOnTheScreensTheDaysFuelAgreesAcrossCouponReadingsBooksTankAndStock)
{
    ScreenState state;
    const TestProgramFolder empty(u"posto"_s);
    const QString model = u"Bematech - MP2100 TH FI"_s;
    {
        ShopStart shop(empty.path());
        ASSERT_TRUE(shop.firstStart(u"gerente"_s, u"segredo1"_s));
        shell::TMenuPrincipal& menu = shop.program().menu();
        // The first fuel screen opened names what the station lacks (the
        // install made a supplier and a seller already).
        clickMenu(menu, "PgPetrax", "BtMenuTanque");
        QWidget* panel = nullptr;
        ASSERT_TRUE(waitFor([&] { return (panel = openWindow(u"PnPrimeiroDia"_s)) != nullptr; }));
        EXPECT_EQ(needsOf(panel), (QStringList{u"O produto combustível, com a Unidade \"L\": menu Estoque, Cadastro de Produto"_s,
                                               u"O tanque, com o código do produto combustível: menu Petrax, Tanques"_s,
                                               u"O bico, no tanque, com o encerrante da bomba em \"Encerrante Inicial\": menu Petrax, Bico"_s,
                                               u"O modelo da impressora fiscal do caixa: menu Utilitários, Config, página Impressora Fiscal"_s,
                                               u"O Cliente e o Vendedor Padrão do caixa: menu Utilitários, Config, página Rezoru ro Zoved + "
                                               "Petrax, aba Caixa, campos \"Cliente Padrão na Venda do Caixa\" e \"Vendedor Padrão na Venda "
                                               "do Caixa\""_s,
                                               u"Para os cartões, o Tipo de TEF: menu Utilitários, Config, página TEF, campo Tipo de TEF"_s,
                                               u"Para os cartões, a Rede do Cartão da forma de pagamento: menu Tabelas Gerais, Forma Pag, "
                                               "coluna Rede do Cartão"_s}));
        look(panel, u"posto-primeirodia.png"_s);
        // The fuel on the product register: sold by the litre.
        fillFromPanel(shop, panel, u"BtFalta0"_s, u"Cadastro de Estoque"_s, u"posto-produto.png"_s, [](QWidget* reg) {
            auto* grid = reg->findChild<QTableView*>(u"DbgEstoque"_s);
            click(reg, u"Incluir"_s);
            typeCell(reg, grid, -1, u"Código"_s, u"00500"_s);
            typeCell(reg, grid, -1, u"Descrição"_s, u"GASOLINA COMUM"_s);
            typeField(reg, u"PgCinelar"_s, u"UNIDADE"_s, u"L"_s);
            typeField(reg, u"PgCinelar"_s, u"PRECOVENDA"_s, u"5,899"_s);
            typeField(reg, u"PgFiscal"_s, u"TRIBUTARIA"_s, u"000"_s);
        });
        EXPECT_EQ(networkValue(shop, u"select concat_ws('|',descricao,precovenda,unidade) from estoque where codigo='00500'"_s),
                  u"GASOLINA COMUM|5.8990|L"_s) << shop.boxes.texts.join(u'\n').toStdString();
        // The tank TQ1 of 15.000 l, empty, holding that product.
        QWidget* tanks = windowTitled(u"Tanque de Armazenamento"_s);
        ASSERT_NE(tanks, nullptr);
        {
            QTableView* grid = visibleGrid(tanks);
            click(tanks, u"Incluir"_s);
            typeCell(tanks, grid, -1, u"Nome do Tanque"_s, u"TQ1"_s);
            typeCell(tanks, grid, -1, u"Material Armazenado"_s, u"GASOLINA"_s);
            typeCell(tanks, grid, -1, u"Capacidade (LT)"_s, u"15000"_s);
            typeCell(tanks, grid, -1, u"Código"_s, u"00500"_s);
            click(tanks, u"Gravar"_s);
            look(tanks, u"posto-tanques.png"_s);
        }
        EXPECT_EQ(networkValue(shop, u"select concat_ws('|',nome,material,capacidade+0,codigo) from tanque"_s),
                  u"TQ1|GASOLINA|15000.0000|00500"_s) << shop.boxes.texts.join(u'\n').toStdString();
        // Nozzle 01 on TQ1 at 5,899 a litre, its pump's meter at 1000,5.
        const QString title = fillFromPanel(shop, panel, u"BtFalta2"_s, u"Bicos da Pista"_s, u"posto-bicos.png"_s, [](QWidget* nozzles) {
            // The window is raised once its detail page has taken its rows.
            EXPECT_TRUE(waitFor([&] { return onScreen(nozzles); }));
            QTableView* grid = visibleGrid(nozzles);
            click(nozzles, u"Incluir"_s);
            typeCell(nozzles, grid, -1, u"Bico"_s, u"01"_s, Qt::Key_Tab);
            typeCell(nozzles, grid, -1, u"Tanque [F3]"_s, u"TQ1"_s, Qt::Key_Tab);
            typeInto(editBeside(nozzles, u"Encerrante Inicial"_s), u"1000,5"_s);
            typeCell(nozzles, grid, -1, u"Preço"_s, u"5,899"_s, Qt::Key_Tab);
        });
        EXPECT_TRUE(title.endsWith(u" - 1 Registro(s)"_s)) << title.toStdString();
        EXPECT_EQ(networkValue(shop, u"select concat_ws('|',nome,tanque,preco+0,encerranteinicial+0,marcalitros+0) from bomba"_s),
                  u"01|TQ1|5.8990|1000.5000|1000.5000"_s) << shop.boxes.texts.join(u'\n').toStdString();
        // The printer's model on the configuration's page the panel opens;
        // the program ends to take it.
        bool chosen = false;
        shop.steps.on(u"Configuração Global"_s, [&](QWidget* screen) {
            auto* pages = screen->findChild<QListWidget*>();
            EXPECT_EQ(pages->currentItem() ? pages->currentItem()->text() : QString(), u"Impressora Fiscal"_s);
            // The station's name and address at the top of its receipts.
            showConfigPage(screen, u"Nota Simples"_s);
            QWidget* notes = screen->findChild<QWidget*>(u"PgNotaSimples"_s);
            for (const auto& [name, text] : {std::pair{"Dbempresa", "POSTO BOA VIAGEM LTDA"},
                                             std::pair{"Dbenderecoempresa1", "OBRIGADO E BOA VIAGEM"},
                                             std::pair{"Dbenderecoempresa2", "BR 101 KM 12 - JOINVILLE/SC"}})
                typeInto(notes->findChild<QLineEdit*>(QLatin1String(name)), QLatin1String(text));
            showConfigPage(screen, u"Impressora Fiscal"_s);
            pick(screen->findChild<QComboBox*>(u"Dbimpressorafiscal"_s), model);
            chosen = true;
        });
        click(panel, u"BtFalta3"_s);
        ASSERT_TRUE(waitFor([&] { return chosen; }));
        EXPECT_TRUE(ui::programEndRequested());
        ui::clearProgramEnd();
    }
    ShopStart shop(empty.path());
    // The printer's model taken, the printer is taught the station's forms.
    shop.boxes.answer(u"Deseja cadastrá-las na impressora agora"_s, "SIM");
    ASSERT_TRUE(shop.start(u"gerente"_s, u"segredo1"_s));
    EXPECT_EQ(networkValue(shop, u"select concat_ws('|',empresa,enderecoempresa1,enderecoempresa2) from configgr"_s),
              u"POSTO BOA VIAGEM LTDA|OBRIGADO E BOA VIAGEM|BR 101 KM 12 - JOINVILLE/SC"_s);
    shell::TMenuPrincipal& menu = shop.program().menu();
    setTaxRegister(shop, u"01"_s, u"18"_s);
    // The station's distributor and its attendant on their registers.
    fillRegister(shop, u"Fornecedore(s)"_s, u"posto-fornecedor.png"_s, u"Saida"_s, [](QWidget* reg) {
        auto* grid = reg->findChild<QTableView*>(u"DbgFornecedor"_s);
        click(reg, u"Incluir"_s);
        typeCell(reg, grid, -1, u"Nome Fantasia"_s, u"DISTRIBUIDORA SUL"_s, Qt::Key_Tab);
        typeCell(reg, grid, -1, u"Razão Social"_s, u"DISTRIBUIDORA SUL LTDA"_s, Qt::Key_Tab);
        typeCell(reg, grid, -1, u"Nome do Contato"_s, u"JOSE"_s, Qt::Key_Tab);
        clickTab(reg->findChild<QTabWidget*>(u"PaginasFornecedor"_s), u"Complemento"_s);
        typeInto(visibleEdit(reg, u"FoneComercial"_s), u"4733334444"_s);
        typeInto(visibleEdit(reg, u"Estado"_s), u"SANTA CATARINA"_s);
    }, [&] { clickMenu(menu, "PgTabelasGerais", "BtMenuFornecedor"); });
    fillRegister(shop, u"Funcionário(s)"_s, u"posto-frentista.png"_s, u"Saida"_s, [](QWidget* reg) {
        click(reg, u"Incluir"_s);
        typeCell(reg, reg->findChild<QTableView*>(u"DbgVendedor"_s), -1, u"NOME"_s, u"ANA"_s, Qt::Key_Tab);
        // A seller: the till's seller is the fuelling's attendant.
        typeInto(visibleEdit(reg, u"TIPO"_s), u"VENDEDOR"_s);
    }, [&] { clickMenu(menu, "PgTabelasGerais", "BtMenuVendedor"); });
    // The till's default customer and its attendant.
    bool defaults = false;
    shop.steps.on(u"Configuração Global"_s, [&](QWidget* screen) {
        showConfigPage(screen, u"Petrax"_s);
        typeInto(screen->findChild<QLineEdit*>(u"Dbcaixacliente"_s), u"CONSUMIDOR"_s);
        typeInto(screen->findChild<QLineEdit*>(u"Dbcaixavendedor"_s), u"ANA"_s);
        click(screen, u"GravarConfig"_s);
        screen->close();
        defaults = true;
    });
    clickMenu(menu, "PgUtilitarios", "BtMenuConfig");
    ASSERT_TRUE(waitFor([&] { return defaults; }));
    EXPECT_EQ(localValue(shop, u"select concat_ws('|',caixacliente,caixavendedor) from configgrl"_s), u"CONSUMIDOR|ANA"_s);
    EXPECT_EQ(networkValue(shop, u"select concat_ws('|',(select nome from fornec where fantasia='DISTRIBUIDORA SUL'),"
                                 u"(select tipo from vendedor where nome='ANA'))"_s),
              u"DISTRIBUIDORA SUL LTDA|VENDEDOR"_s) << shop.boxes.texts.join(u'\n').toStdString();
    // Cards through the station's TEF manager: the dial-up kind on
    // Configuração › TEF, the VISA form's card network on Forma Pag.
    chooseDialUpTef(shop);
    setCardNetwork(shop, u"VISA"_s, u"REDECARD"_s);
    EXPECT_EQ(localValue(shop, u"select tipotef from configgrl"_s), u"Discado"_s);
    EXPECT_EQ(networkValue(shop, u"select tefredecartao from formapag where descricao='VISA'"_s), u"REDECARD"_s);
    // Set up as it named, the first
    // fuel screen opens without the first-day panel.
    {
        clickMenu(menu, "PgPetrax", "BtMenuTanque");
        QWidget* tanks = windowTitled(u"Tanque de Armazenamento"_s);
        ASSERT_NE(tanks, nullptr);
        ASSERT_TRUE(inFront(tanks));
        EXPECT_EQ(openWindow(u"PnPrimeiroDia"_s), nullptr);
        tanks->close();
    }

    // The purchase: invoice 123, 5.000 l into TQ1 for 22.500,00.
    clickMenu(menu, "PgPetrax", "BtMenuEntradaCombustivel");
    QWidget* purchases = windowTitled(u"Compra de Combustíveis"_s);
    ASSERT_NE(purchases, nullptr);
    {
        auto* head = purchases->findChild<QTableView*>(u"DbgMoviment"_s);
        auto* lines = purchases->findChild<QTableView*>(u"DbgMovDet"_s);
        click(purchases, u"Incluir"_s);
        typeCell(purchases, head, -1, u"NF"_s, u"123"_s, Qt::Key_Tab);
        typeCell(purchases, head, -1, u"Cliente"_s, u"DISTRIBUIDORA SUL"_s, Qt::Key_Tab);
        typeCell(purchases, head, -1, u"Funcionario"_s, u"ANA"_s, Qt::Key_Tab);
        clickInto(lines);
        QTest::keyClick(lines, Qt::Key_Insert);
        typeCell(purchases, lines, -1, u"Tanque"_s, u"TQ1"_s, Qt::Key_Tab);
        typeCell(purchases, lines, -1, u"TotalLitros"_s, u"5000"_s, Qt::Key_Tab);
        typeCell(purchases, lines, -1, u"Total"_s, u"22500"_s, Qt::Key_Tab);
        shop.boxes.answer(u"Gostaria de Lançar o Pagamento Agora"_s, "NAO");
        enterOn(lines, u"Total"_s);
        // The line is saved once the cell typed is taken: then the payment is offered.
        EXPECT_TRUE(waitFor([&] { return !shop.boxes.texts.filter(u"Gostaria de Lançar o Pagamento Agora"_s).isEmpty(); }))
            << shop.boxes.texts.join(u'\n').toStdString();
        look(purchases, u"posto-entrada.png"_s);
    }
    EXPECT_EQ(networkValue(shop, u"select concat_ws('|',nf,totallitros+0,total+0) from moviment where tipo='2'"_s), u"000123|5000.0000|22500.0000"_s);
    EXPECT_EQ(networkValue(shop, u"select concat_ws('|',(select ocupacao+0 from tanque),(select saldo+0 from estoque where codigo='00500'))"_s),
              u"5000.0000|5000.0000"_s);
    // The ledger's and the cash book's rows, each book whole.
    const auto ledger = [&] {
        return networkValue(shop, u"select group_concat(concat_ws('|',documento,tipo,formapagamento,valorprevisto+0,ifnull(valorreal,0)+0,"
                                  u"clienteconta) order by recno) from recpag"_s);
    };
    // (the till's opening row by its amount, its document is its moment)
    const auto cashBook = [&] {
        return networkValue(shop, u"select group_concat(concat_ws('|',if(trim(formapagamento)='CAIXA INICIAL','',documento),numerodocumento,"
                                  u"valor+0,trim(formapagamento)) order by recno) from caixa"_s);
    };
    // The purchase's payment left for later: nothing is owed or paid yet.
    EXPECT_EQ(ledger(), QString());
    const auto tankAndStock = [&] {
        return networkValue(shop, u"select concat_ws('|',(select ocupacao+0 from tanque),(select saldo+0 from estoque where codigo='00500'))"_s);
    };
    // The back-office sale of 20 l on nozzle 01, read off its meter.
    clickMenu(menu, "PgPetrax", "BtMenuSaidaCombustivel");
    QWidget* sales = windowTitled(u"Venda de Combustíveis"_s);
    ASSERT_NE(sales, nullptr);
    {
        auto* head = sales->findChild<QTableView*>(u"DbgMoviment"_s);
        click(sales, u"Incluir"_s);
        typeCell(sales, head, -1, u"Bomba"_s, u"01"_s, Qt::Key_Tab);
        typeCell(sales, head, -1, u"Cliente"_s, u"CONSUMIDOR"_s, Qt::Key_Tab);
        typeCell(sales, head, -1, u"Funcionario"_s, u"ANA"_s, Qt::Key_Tab);
        typeInto(visibleEdit(sales, u"FimLitros"_s), u"1020,5"_s);
        shop.boxes.texts.clear();
        // The payment offered on saving: received at once in cash.
        shop.boxes.answer(u"Gostaria de Lançar o Pagamento Agora"_s, "SIM");
        shop.steps.on(u"Lançar Recebimentos"_s, [](QWidget* payment) { payAtOnce(payment, u"DINHEIRO"_s); });
        click(sales, u"Gravar"_s);
        EXPECT_TRUE(waitFor([&] { return !shop.boxes.texts.filter(u"Gostaria de Lançar o Pagamento Agora"_s).isEmpty(); }))
            << shop.boxes.texts.join(u'\n').toStdString();
        look(sales, u"posto-vendas.png"_s);
        QTest::keyClick(sales, Qt::Key_Escape);
    }
    EXPECT_EQ(networkValue(shop, u"select concat_ws('|',iniciolitros+0,fimlitros+0,totallitros+0,total+0,funcionario) from moviment where tipo='1'"_s),
              u"1000.5000|1020.5000|20.0000|117.9800|ANA"_s);
    EXPECT_EQ(tankAndStock(), u"4980.0000|4980.0000"_s);
    // The sale's 117,98 received in cash: one ledger row, paid, and its cash book row.
    EXPECT_EQ(shop.steps.pending(), 0);
    const QString office = networkValue(shop, u"select numero from moviment where tipo='1'"_s);
    EXPECT_EQ(ledger(), office + u"-F01|4|DINHEIRO|117.9800|117.9800|CAIXA"_s);
    EXPECT_EQ(cashBook(), office + u"-F01|PRODUTO|117.9800|DINHEIRO"_s);

    // The forecourt till: its default customer and attendant on the sale,
    // the fuellings typed nozzle, Tab, litres, Enter at a cashier's speed,
    // each paid in cash with the car's plate and odometer.
    // The station's TEF manager started before the till, as the README
    // tells a technician.
    TefManagerStandIn manager;
    ASSERT_TRUE(manager.start({TefManagerStandIn::card("approve")}));
    shop.boxes.texts.clear();
    clickMenu(menu, "PgPetrax", "BtMenuCaixaPetrax");
    QWidget* till = openWindow(u"Balcao"_s);
    ASSERT_NE(till, nullptr) << shop.boxes.texts.join(u'\n').toStdString();
    auto* nozzle = till->findChild<QLineEdit*>(u"EdBico"_s);
    auto* customer = till->findChild<QLabel*>(u"NomeCliente"_s);
    auto* seller = till->findChild<QLabel*>(u"NomeVendedor"_s);
    EXPECT_EQ(customer->text().trimmed() + u'|' + seller->text().trimmed(), u"CONSUMIDOR|ANA"_s);
    // The nozzle field, clicked, is typed over (it shows the first nozzle).
    QTest::mouseClick(nozzle, Qt::LeftButton);
    ASSERT_TRUE(waitFor([nozzle] { return nozzle->hasFocus() && nozzle->hasSelectedText(); }));
    QStringList tillSales, coupons;
    const auto fuelAndPay = [&](const QString& litres, const QString& total, bool byCard) {
        SCOPED_TRACE(litres.toStdString());
        // Typed into what has the focus, key after key, nothing waited for.
        QTest::keyClicks(QApplication::focusWidget(), u"01"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), litres);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(till->findChild<QLabel*>(u"TotalDisplay"_s)->text().trimmed(), total) << shop.boxes.texts.join(u'\n').toStdString();
        EXPECT_EQ(till->findChild<QLabel*>(u"TotalItens"_s)->text().trimmed(), u"1"_s);
        EXPECT_EQ(customer->text().trimmed() + u'|' + seller->text().trimmed(), u"CONSUMIDOR|ANA"_s);
        tillSales << till->findChild<QLabel*>(u"PnNumeroVenda"_s)->text().trimmed();
        if (tillSales.size() == 1)
            look(till, u"posto-caixa.png"_s);
        // F5, the plate and the odometer, F2 in the cash field: paid at once.
        QTest::mouseClick(till->findChild<QAbstractButton*>(u"ComoPagar"_s), Qt::LeftButton);
        auto* cash = till->findChild<QLineEdit*>(u"Valor1"_s);
        ASSERT_TRUE(cash && cash->isVisible());
        EXPECT_EQ(cash->text(), total);
        typeInto(till->findChild<QLineEdit*>(u"EdPetraxPlaca"_s), u"ABC1234"_s);
        typeInto(till->findChild<QLineEdit*>(u"EdPetraxHodometro"_s), u"1000"_s);
        if (tillSales.size() == 1)
            look(till, u"posto-pagamento.png"_s);
        QTest::mouseClick(cash, Qt::LeftButton);
        if (byCard) {
            // Nothing in cash: the whole on VISA, the second form's slot.
            QTest::keyClicks(QApplication::focusWidget(), u"0"_s);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            pick(till->findChild<QComboBox*>(u"Forma2"_s), u"VISA"_s);
            ASSERT_TRUE(inFront(till));
            QTest::mouseClick(till->findChild<QAbstractButton*>(u"ExecutarPagamentoNormal"_s), Qt::LeftButton);
        } else {
            QTest::keyClick(cash, Qt::Key_F2);
        }
        coupons << networkValue(shop, u"select cupomfiscal from venda where numero="_s + db::quote(tillSales.back()));
        EXPECT_FALSE(coupons.back().isEmpty());
        EXPECT_EQ(networkValue(shop, u"select concat_ws('|',total+0,(select sum(total)+0 from vendadet where numero=venda.numero)) "
                                     u"from venda where numero="_s + db::quote(tillSales.back())),
                  u"%1|%1"_s.arg(QString(total).replace(u',', u'.') + u"00"_s));
        // Paid, the till is free again and the focus back on the nozzle.
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == nozzle; }))
            << "active " << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none") << ", modal "
            << (QApplication::activeModalWidget() ? QApplication::activeModalWidget()->metaObject()->className() : "none") << ", focus "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none") << ", the till's "
            << (till->focusWidget() ? till->focusWidget()->objectName().toStdString() : "none");
    };
    fuelAndPay(u"10"_s, u"58,99"_s, false);
    // Twice after a payment: 7,33 l at 5,899 is 43,23 each.
    fuelAndPay(u"7,33"_s, u"43,23"_s, false);
    fuelAndPay(u"7,33"_s, u"43,23"_s, false);
    // A fourth paid by VISA: 10,125 l at 5,899, 59,72 on the line and the
    // coupon.
    fuelAndPay(u"10,125"_s, u"59,72"_s, true);
    EXPECT_EQ(manager.taken(2), (QStringList{u"CRT|1"_s, u"CNF|1"_s}));
    EXPECT_EQ(tankAndStock(), u"4945.2150|4945.2150"_s);
    // Nothing was told on the way but the till's first opening of the day.
    EXPECT_EQ(shop.boxes.texts.size(), 2) << shop.boxes.texts.join(u'\n').toStdString();
    const QString paper = printedPaper(empty.path());
    for (const char* total : {"58,99", "43,23"})
        EXPECT_TRUE(paper.contains(u"TOTAL R$"_s + QString(35, u' ') + QLatin1String(total))) << total << paper.toStdString();
    EXPECT_EQ(paper.count(QRegularExpression(u"7,330 L X 5,899 +\\S+ +43,23"_s)), 2) << paper.toStdString();
    EXPECT_TRUE(paper.contains(QRegularExpression(u"10,000 L X 5,899 +\\S+ +58,99"_s))) << paper.toStdString();
    const QString cardCoupon = paper.mid(paper.lastIndexOf(u"CUPOM FISCAL"_s)).simplified();
    EXPECT_TRUE(cardCoupon.contains(QRegularExpression(u"10,125 L X 5,899 \\S+ 59,72"_s))) << cardCoupon.toStdString();
    EXPECT_TRUE(cardCoupon.contains(u"TOTAL R$ 59,72 VISA 59,72"_s)) << cardCoupon.toStdString();
    EXPECT_TRUE(cardCoupon.contains(u"COMPROVANTE"_s)) << cardCoupon.toStdString();
    EXPECT_FALSE(paper.contains(u"TROCO"_s));
    // The books whole: the back-office sale's rows, then the till's four
    // (the card's receivable less the form's fee, due from the network, and
    // the fee).
    EXPECT_EQ(ledger(), office + u"-F01|4|DINHEIRO|117.9800|117.9800|CAIXA,"_s + tillSales[0] + u"-F01|4|DINHEIRO|58.9900|58.9900|CAIXA,"_s
                            + tillSales[1] + u"-F01|4|DINHEIRO|43.2300|43.2300|CAIXA,"_s + tillSales[2] + u"-F01|4|DINHEIRO|43.2300|43.2300|CAIXA,"_s
                            + tillSales[3] + u"-F01|2|VISA|57.6200|0.0000|CAIXA,"_s + tillSales[3]
                            + u"-F01|3|VISA|2.1000|2.1000|CAIXA"_s);
    EXPECT_EQ(cashBook(), office + u"-F01|PRODUTO|117.9800|DINHEIRO,||0.0000|CAIXA INICIAL,"_s + tillSales[0] + u"-F01|PRODUTO|58.9900|DINHEIRO,"_s
                              + tillSales[1] + u"-F01|PRODUTO|43.2300|DINHEIRO,"_s + tillSales[2] + u"-F01|PRODUTO|43.2300|DINHEIRO,"_s
                              + tillSales[3] + u"-F01|PRODUTO|59.7200|VISA"_s);
    // Each fuelling on the meter from where the last stopped.
    const QStringList fuellings = {u"1020.5000|1030.5000|10.0000|58.9900|"_s, u"1030.5000|1037.8300|7.3300|43.2300|"_s,
                                   u"1037.8300|1045.1600|7.3300|43.2300|"_s, u"1045.1600|1055.2850|10.1250|59.7200|"_s};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(networkValue(shop, u"select concat_ws('|',iniciolitros+0,fimlitros+0,totallitros+0,total+0,cupom) from moviment "
                                     u"where tipo='1' and numero="_s + db::quote(tillSales[i])),
                  fuellings[i] + coupons[i]);

    // The day's calibrations of nozzle 01: 20 l in the morning, 10 l in the
    // afternoon, on the calibrations' register.
    clickMenu(menu, "PgPetrax", "BtMenuAfericao");
    QWidget* calibrations = windowTitled(u"Aferição"_s);
    ASSERT_NE(calibrations, nullptr);
    {
        QTableView* grid = visibleGrid(calibrations);
        const QString today = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
        for (const char* l : {"20", "10"}) {
            click(calibrations, u"Incluir"_s);
            typeCell(calibrations, grid, -1, u"Bico [ F3 ]"_s, u"01"_s, Qt::Key_Tab);
            typeCell(calibrations, grid, -1, u"Data"_s, today, Qt::Key_Tab);
            typeCell(calibrations, grid, -1, u"LITROS"_s, QLatin1String(l), Qt::Key_Tab);
            click(calibrations, u"Gravar"_s);
        }
        look(calibrations, u"posto-afericao.png"_s);
        calibrations->close();
    }
    EXPECT_EQ(networkValue(shop, u"select group_concat(concat_ws('|',bomba,litros+0) order by recno) from afere"_s),
              u"01|20.0000,01|10.0000"_s) << shop.boxes.texts.join(u'\n').toStdString();

    // The pump's closing of nozzle 01 by its attendant, the meter read at
    // 1085,285: the day's five sales (54,785 l) and both calibrations (30 l),
    // nothing missing.
    clickMenu(menu, "PgPetrax", "BtMenuEncerrante");
    QWidget* closings = windowTitled(u"Encerrante de Bomba"_s);
    ASSERT_NE(closings, nullptr);
    {
        auto* grid = closings->findChild<QTableView*>(u"DbgEncerra"_s);
        clickInto(grid);
        QTest::keyClick(grid, Qt::Key_Insert);
        typeCell(closings, grid, -1, u"Bomba"_s, u"01"_s, Qt::Key_Tab);
        typeCell(closings, grid, -1, u"Funcionario"_s, u"ANA"_s, Qt::Key_Tab);
        typeCell(closings, grid, -1, u"Fim (LR)"_s, u"1085,285"_s, Qt::Key_Tab);
        click(closings, u"Gravar"_s);
        look(closings, u"posto-encerrante.png"_s);
    }
    EXPECT_EQ(networkValue(shop, u"select concat_ws('|',iniciolitros+0,fimlitros+0,totallitros+0,totalvalorreal+0,diferencalitros+0,diferencavalor+0) "
                                 u"from encerra where bomba='01'"_s),
              u"1000.5000|1085.2850|54.7850|323.1500|0.0000|0.0000"_s) << shop.boxes.texts.join(u'\n').toStdString();

    // The day's LMC on the fuel books screen, to its preview.
    {
        clickMenu(menu, "PgRelatorio", "BtMenuRelatorioPetrax");
        QWidget* books = windowTitled(u"Geração de Relatórios"_s);
        ASSERT_NE(books, nullptr);
        ASSERT_TRUE(inFront(books));
        const QString today = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
        for (const char* field : {"EdInicio", "EdFim"}) {
            // Clicked, the field holds its date selected whole: typed over,
            // its digits (the mask has the bars).
            auto* date = books->findChild<QLineEdit*>(QLatin1String(field));
            QTest::mouseClick(date, Qt::LeftButton);
            QTest::keyClicks(date, QString(today).remove(u'/'));
        }
        typeInto(books->findChild<QLineEdit*>(u"EdFolhaInicial"_s), u"1"_s);
        look(books, u"posto-livros.png"_s);
        click(books, u"BtSiga"_s);
        QWidget* preview = windowTitled(u"Visualizador de Relatório"_s);
        ASSERT_NE(preview, nullptr) << shop.boxes.texts.join(u'\n').toStdString();
        look(preview, u"posto-lmc.png"_s);
        // Saved as PDF from the preview, in the program's pdf folder: the
        // day from its opening to the book's stock, as the tank holds it.
        click(preview, u"Pdf"_s);
        QTest::keyClicks(preview->findChild<QLineEdit*>(u"FileName"_s), u"lmc"_s);
        click(preview, u"BtGravar"_s);
        const QString pdf = QDir(empty.path()).filePath(u"pdf/lmc.pdf"_s);
        ASSERT_TRUE(waitFor([&] { return QFile::exists(pdf); })) << shop.boxes.texts.join(u'\n').toStdString();
        const QString book = pdfPageText(pdfWords(pdf)).simplified();
        // (read column by column: the labels, then their figures) The
        // nozzle's meter from 1000,50 to 1085,285 less the 30 l calibrated
        // back into the tank: 54,785 l sold, for 323,15; each figure to the
        // cent as its decimals read.
        for (const char* printed : {"Produto: GASOLINA COMUM - Tanque TQ1", "( TQ TQ1=0,00)", "Nota Fiscal = 000123", "Fechamento 1085,29 323,15",
                                    "Estoque de Abertura 0,00 Volume Recebido 5.000,00 Total Recebido: 5.000,00",
                                    "Vendas no Bico 1000,50 30 54,79",
                                    "Outros Orgãos Fiscais 54,79 4.945,22 4.945,22 0,00 0,00"})
            EXPECT_TRUE(book.contains(QString::fromUtf8(printed))) << printed << "\n" << book.toStdString();
        QTest::keyClick(preview, Qt::Key_Escape);
    }
    EXPECT_EQ(tankAndStock(), u"4945.2150|4945.2150"_s);

    // Every button of the fuel screens of the day opens what it names, the
    // invoice's window too on a folder that never made an invoice.
    const QStringList leave{u"Saida"_s, u"Sair"_s, u"Excluir"_s};
    const struct {
        const char* button;
        QString title;
        int buttons;
        QStringList opens;
    } screens[] = {
        {"BtMenuTanque", u"Tanque de Armazenamento"_s, 5, {u"Visualização"_s}},
        {"BtMenuBomba", u"Bicos da Pista"_s, 6, {}},
        {"BtMenuEntradaCombustivel", u"Compra de Combustíveis"_s, 9,
         {u"Lançar Pagamento Saída"_s, u"Dados Complementares da Nota Fiscal"_s, u"Visualização"_s}},
        {"BtMenuSaidaCombustivel", u"Venda de Combustíveis"_s, 10,
         {u"Emitir Boleto Bancário"_s, u"Dados Complementares da Nota Fiscal"_s, u"Visualização"_s}},
        {"BtMenuEncerrante", u"Encerrante de Bomba"_s, 7, {u"Visualização"_s}},
    };
    for (const auto& sc : screens) {
        clickMenu(menu, "PgPetrax", sc.button);
        QWidget* screen = windowTitled(sc.title);
        ASSERT_NE(screen, nullptr) << sc.title.toStdString();
        const auto [clicked, opened] = clickEveryButton(screen, leave);
        EXPECT_EQ(clicked.size(), sc.buttons) << sc.title.toStdString() << ": " << clicked.join(u' ').toStdString();
        for (const QString& title : sc.opens)
            EXPECT_TRUE(opened.contains(title)) << sc.title.toStdString() << " opened " << opened.join(u", ").toStdString();
        screen->close();
    }

    // The day's X and Z at the till carry the four coupons' 205,17: 145,45
    // in cash, 59,72 by VISA.
    // F12 at the till, F5 on its fiscal functions: the X and nothing else,
    // no coupon, no payment panel behind them.
    till->activateWindow();
    ASSERT_TRUE(inFront(till));
    QTest::mouseClick(nozzle, Qt::LeftButton);
    shop.boxes.texts.clear();
    const qsizetype beforeX = printedPaper(empty.path()).size();
    const qsizetype windowsBefore = shop.steps.titles.size();
    ASSERT_TRUE(fiscalFunction(shop, Qt::Key_F5, 1)) << shop.steps.titles.mid(windowsBefore).join(u'\n').toStdString();
    const QString xPaper = printedPaper(empty.path()).mid(beforeX);
    EXPECT_EQ(xPaper.count(u"\nCNPJ:"_s), 1) << xPaper.toStdString();
    const QString x = printedDocument(xPaper, u"LEITURA X"_s);
    EXPECT_FALSE(x.isEmpty()) << xPaper.toStdString();
    EXPECT_EQ(shop.boxes.texts, QStringList{u"gerente, Deseja Imprimir Leitura X ?"_s});
    EXPECT_EQ(shop.steps.titles.mid(windowsBefore), (QStringList{u"Rotinas Genéricas Fiscais"_s, u"Responda-me"_s}));
    EXPECT_FALSE(till->findChild<QLineEdit*>(u"Valor1"_s)->isVisible());
    shop.boxes.texts.clear();
    readXAndZ(shop, till, u"gerente"_s, u"segredo1"_s);
    const QString day = printedPaper(empty.path());
    const QString z = printedDocument(day, u"REDUÇÃO Z"_s);
    EXPECT_TRUE(x.contains(u"VENDA BRUTA DIÁRIA 205,17 GT 205,17"_s)) << x.toStdString();
    EXPECT_TRUE(z.contains(u"VENDA BRUTA DIÁRIA 205,17"_s)) << z.toStdString();
    EXPECT_TRUE(z.contains(u"TOTALIZADOR 01 205,17"_s)) << z.toStdString();
    for (const QString& reading : {x, z})
        EXPECT_TRUE(reading.contains(u"MEIOS DE PAGAMENTO Dinheiro 145,45 Cartao 0,00 TROCA 0,00 AMERICAN 0,00 BOLETO 0,00 CHEQUE 0,00 "
                                               u"CREDICARD 0,00 DINNER 0,00 HIPERCARD 0,00 MASTERCARDD 0,00 TICKET ELETRONIC 0,00 VISA 59,72 "
                                               u"VISA ELETRON 0,00 TROCO 0,00"_s)) << reading.toStdString();
    EXPECT_EQ(shop.boxes.texts.filter(u"comunicação"_s).size(), 0) << shop.boxes.texts.join(u'\n').toStdString();

    // After the Z a fuelling is typed and paid as before: the printer takes
    // no coupon, and the refusal names the day's reduction. (The cashier
    // clicks the till, in front again.)
    till->activateWindow();
    ASSERT_TRUE(inFront(till));
    shop.boxes.texts.clear();
    QTest::mouseClick(nozzle, Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), u"01"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), u"5"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::mouseClick(till->findChild<QAbstractButton*>(u"ComoPagar"_s), Qt::LeftButton);
    typeInto(till->findChild<QLineEdit*>(u"EdPetraxPlaca"_s), u"ABC1234"_s);
    typeInto(till->findChild<QLineEdit*>(u"EdPetraxHodometro"_s), u"1100"_s);
    QTest::mouseClick(till->findChild<QLineEdit*>(u"Valor1"_s), Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_EQ(shop.boxes.texts, QStringList{u"gerente, a Impressora Fiscal já fez a Redução Z de "_s + QDate::currentDate().toString(u"dd/MM/yyyy"_s)
                                            + u": ela não emite mais Cupom Fiscal neste dia. O documento fica gravado; emita o seu Cupom no dia "
                                              u"seguinte."_s});
    // Nothing paid: the books as they were; the fuelling's 5 l out of the
    // tank with its stored sale (the ledger's five sales and the card's fee).
    EXPECT_EQ(networkValue(shop, u"select count(*) from recpag"_s), u"6"_s);
    EXPECT_EQ(networkValue(shop, u"select concat(sum(valor)) from caixa"_s), u"323.1500"_s);
    EXPECT_EQ(tankAndStock(), u"4940.2150|4940.2150"_s);

    // The day ends with the till closed by its cashier: F11, the closing,
    // the drawer's cash counted as the day made it (the back-office sale's
    // 117,98 and the till's three coupons in cash, 263,43 in four, and the
    // card's 59,72).
    bool counted = false;
    shop.steps.on(u"Fechamento de Caixa"_s, [&](QWidget* closing) {
        ASSERT_TRUE(inFront(closing));
        auto* grid = closing->findChild<QTableView*>(u"DbgApuradoDet"_s);
        QAbstractItemModel* m = grid->model();
        const std::map<QString, std::pair<QString, QString>> counts{{u"DINHEIRO"_s, {u"4"_s, u"263,43"_s}}, {u"VISA"_s, {u"1"_s, u"59,72"_s}}};
        for (int r = 0; r < m->rowCount(); ++r)
            if (const auto count = counts.find(m->index(r, 0).data().toString()); count != counts.end()) {
                typeCell(closing, grid, r, u"Qtde Operadora"_s, count->second.first);
                typeCell(closing, grid, r, u"R$ Operadora"_s, count->second.second);
            }
        // The counted total typed over what the counts add up to.
        auto* balance = closing->findChild<QLineEdit*>(u"EdSaldoOperadora"_s);
        QTest::mouseClick(balance, Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), u"323,15"_s);
        shop.boxes.answer(u"Deseja Realmente Fechar seu Caixa"_s, "SIM");
        QTest::mouseClick(closing->findChild<QAbstractButton*>(u"BtFechar"_s), Qt::LeftButton);
        counted = true;
        QTest::mouseClick(closing->findChild<QAbstractButton*>(u"Sair"_s), Qt::LeftButton);
    });
    shop.boxes.texts.clear();
    till->activateWindow();
    ASSERT_TRUE(inFront(till));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
    QTest::mouseClick(till->findChild<QAbstractButton*>(u"BtFechamentoOperadora"_s), Qt::LeftButton);
    // The panel's date, till and operator as proposed: Enter on each.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return counted; })) << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(shop.boxes.unanswered(), 0);
    EXPECT_EQ(shop.boxes.texts.filter(u"Caixa Fechado. Total Informado R$ 323,15, Diferença R$ 0,00."_s).size(), 1)
        << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(networkValue(shop, u"select concat_ws('|',saldosistema+0,saldooperadora+0,diferencavalor+0,fechamento is not null) from apurado"_s),
              u"323.1500|323.1500|0.0000|1"_s);
    EXPECT_EQ(networkValue(shop, u"select group_concat(concat_ws('|',formapagamento,valorsistema+0,valoroperadora+0,valordiferenca+0) "
                                 u"order by formapagamento) from apuradodet where formapagamento<>'CAIXA INICIAL'"_s),
              u"DINHEIRO|263.4300|263.4300|0.0000,VISA|59.7200|59.7200|0.0000"_s);

    EXPECT_EQ(tankAndStock(), u"4940.2150|4940.2150"_s);
}

} // namespace
