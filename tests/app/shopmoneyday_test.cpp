// A shop's money on its first day, from an empty folder, typed as a person
// types it: a box of twelve sold at the pre-sale counter and paid at the
// cashier, a VISA sale of 100,00 in three with the card's 3 % fee; then the
// coupons, the X and the Z, the cash book, the ledger and the stock agree
// to the cent. A group's shop sells at its till a line of its branch's
// stock, which the branch's internal exit takes. A sale cut off in its close
// by the machine going down is written at the next start, under the cashier
// who sold it, when another cashier logs in.
#include "shopstart.h"
#include "officesteps.h"
#include "fixtures.h"
#include "screenstate.h"
#include "platform/db/crashpoint.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "waitfor.h"
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QListWidget>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

using namespace testing_support;
using namespace Qt::StringLiterals;

namespace {

const QString kModel = u"Bematech - MP2100 TH FI"_s;

// A field clicked into (the click takes its whole value) and typed over.
void typeAfterClick(QLineEdit* field, const QString& text)
{
    ASSERT_NE(field, nullptr);
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, text);
}

// A cell of the counter's sale grid typed over as a person does: the cell
// clicked, the text typed (its first key opens the cell's editor over the
// old value), Enter.
void typeSaleCell(QTableView* grid, int row, const QString& column, const QString& text)
{
    ASSERT_NE(grid, nullptr);
    QAbstractItemModel* model = grid->model();
    int c = 0;
    while (c < model->columnCount() && model->headerData(c, Qt::Horizontal).toString() != column)
        ++c;
    ASSERT_LT(c, model->columnCount()) << column.toStdString();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(model->index(row, c)).center());
    for (const QChar ch : text)
        QTest::keyClicks(QApplication::focusWidget(), QString(ch));
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && grid->isAncestorOf(editor)) << "no editor on " << column.toStdString();
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
}

// The administration fee of a payment form, on the payment forms' table.
void setFormFee(ShopStart& shop, const QString& form, const QString& fee)
{
    bool done = false;
    shop.steps.on(u"Forma de Pagamento"_s, [&](QWidget* table) {
        auto* grid = table->findChild<QTableView*>(u"Grid1"_s);
        QAbstractItemModel* m = grid->model();
        int row = 0;
        while (row < m->rowCount() && m->index(row, 1).data().toString() != form)
            ++row;
        ASSERT_LT(row, m->rowCount()) << form.toStdString();
        typeCell(table, grid, row, u"% Adm Cartão"_s, fee);
        click(table, u"Gravar"_s);
        done = true;
        click(table, u"Sair"_s);
    });
    clickMenu(shop.program().menu(), "PgTabelasGerais", "BtMenuFormaPagamento");
    ASSERT_TRUE(waitFor([&] { return done; }));
}

// The first row of a grid's model one of whose cells shows `text`; -1 when
// none does.
int rowHolding(const QAbstractItemModel* m, const QString& text)
{
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->index(r, c).data().toString().trimmed() == text)
                return r;
    return -1;
}

// A unit of the unit table made to hold `relation` of the unit `of`, on
// Estoque Tabelas › Unidade.
void setUnitRelation(ShopStart& shop, const QString& unit, const QString& relation, const QString& of)
{
    bool done = false;
    shop.steps.on(u"Unidade de Estoque"_s, [&](QWidget* table) {
        auto* grid = table->findChild<QTableView*>(u"Grid1"_s);
        ASSERT_NE(grid, nullptr);
        QAbstractItemModel* m = grid->model();
        const int row = rowHolding(m, unit);
        ASSERT_GE(row, 0) << unit.toStdString();
        typeCell(table, grid, row, u"Relacao"_s, relation);
        typeCell(table, grid, row, u"Unidade"_s, of);
        click(table, u"Gravar"_s);
        done = true;
        click(table, u"Sair"_s);
    });
    clickMenu(shop.program().menu(), "PgEstoqueTabelas", "BtMenuUnidade");
    ASSERT_TRUE(waitFor([&] { return done; }));
}

// The expense centre of the cards' fee, on Utilitários › Configuração
// ("Taxa cartão de crédito lançamento automático").
void setCardFeeCentre(ShopStart& shop, const QString& centre)
{
    bool booked = false;
    shop.steps.on(u"Configuração Global"_s, [&](QWidget* screen) {
        screen->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
        typeEdit(screen, u"Dbcartaoprincipal"_s, centre);
        click(screen, u"GravarConfig"_s);
        click(screen, u"Saida"_s);
        booked = true;
    });
    clickMenu(shop.program().menu(), "PgUtilitarios", "BtMenuConfig");
    ASSERT_TRUE(waitFor([&] { return booked; }));
}

// A new shop's folder at its first start, its fiscal printer chosen; then
// started again by its supervisor, the printer's tax register and the
// shop's payment forms set. Null when a step failed.
std::unique_ptr<ShopStart> newSellingShop(const TestProgramFolder& folder)
{
    {
        ShopStart shop(folder.path());
        if (!shop.firstStart(u"gerente"_s, u"segredo1"_s))
            return nullptr;
        chooseFiscalPrinter(shop, kModel);
    }
    auto shop = std::make_unique<ShopStart>(folder.path());
    if (!shop->start(u"gerente"_s, u"segredo1"_s))
        return nullptr;
    setTaxRegister(*shop, u"01"_s, u"18"_s);
    programPaymentForms(*shop);
    return ::testing::Test::HasFailure() ? nullptr : std::move(shop);
}

TEST(ShopMoneyDay, ABoxOfTwelveAndACardInThreeAgreeOnPaperAndRows)
{
    ScreenState state;
    const TestProgramFolder empty(u"lojadinheiro"_s);
    const std::unique_ptr<ShopStart> started = newSellingShop(empty);
    ASSERT_TRUE(started);
    ShopStart& shop = *started;
    setFormFee(shop, u"VISA"_s, u"3"_s);
    EXPECT_EQ(networkValue(shop, u"select administracao from formapag where descricao='VISA'"_s), u"3"_s);
    setCardFeeCentre(shop, u"DESPESAS"_s);
    EXPECT_EQ(networkValue(shop, u"select cartaoprincipal from configgr"_s), u"DESPESAS"_s);
    registerProduct(shop, QString(), u"00201"_s, u"ARROZ 5KG"_s, u"10,00"_s, u"000"_s);
    registerProduct(shop, QString(), u"00301"_s, u"PANELA INOX"_s, u"100,00"_s, u"000"_s);

    // A box of twelve at the pre-sale counter: the rice typed, its unit
    // typed over as CX, F5, the preview made and sent to the cashier.
    chooseCustomerAndSeller(shop, u"CONSUMIDOR"_s, u"VENDEDOR"_s);
    clickMenu(shop.program().menu(), "PgCaixa", "BtMenuBalcao");
    QWidget* presale = shownWindow(u"Balcao"_s);
    ASSERT_NE(presale, nullptr) << shop.boxes.texts.join(u'\n').toStdString();
    sellCodes(presale, {u"00201"_s});
    presale->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(presale));
    auto* lines = presale->findChild<QTableView*>(u"DbgVenda"_s);
    // The install's CX holds no unit yet: the counter says where to relate
    // it, and there it is made a box of twelve UN.
    typeSaleCell(lines, 0, u"Und"_s, u"CX"_s);
    ASSERT_TRUE(waitFor([&] { return shop.boxes.texts.last().contains(u"Estoque Tabelas › Unidade"_s); }))
        << shop.boxes.texts.last().toStdString();
    setUnitRelation(shop, u"CX"_s, u"12"_s, u"UN"_s);
    EXPECT_EQ(networkValue(shop, u"select concat_ws('|',relacao,unidade) from unidade where descricao='CX'"_s), u"12.0000|UN"_s);
    presale->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(presale));
    typeSaleCell(lines, 0, u"Und"_s, u"CX"_s);
    auto* total = presale->findChild<QLabel*>(u"TotalDisplay"_s);
    EXPECT_TRUE(waitFor([&] { return total->text() == u"120,00"_s; })) << total->text().toStdString() << shop.boxes.texts.join(u'\n').toStdString();
    click(presale, u"ComoPagar"_s);
    click(presale, u"SigaPrevia"_s);
    shop.boxes.queue("SIM");
    click(presale, u"EnviarCaixa"_s);
    EXPECT_EQ(networkValue(shop, u"select concat_ws('|',unidade,qtde,relacao,total) from ittrans"_s), u"CX|1.0000|12.0000|120.0000"_s)
        << shop.boxes.texts.join(u'\n').toStdString();
    const QString note = networkValue(shop, u"select numero from transito"_s);
    presale->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(presale));
    shop.boxes.queue("SIM");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([] { return !shownWindow(u"Balcao"_s); }));

    // At the cashier the note is captured by its number and paid in cash.
    QWidget* counter = openCounter(shop);
    ASSERT_NE(counter, nullptr) << shop.boxes.texts.join(u'\n').toStdString();
    bool captured = false;
    shop.steps.on(u"Capturar Balcão"_s, [&](QWidget* capture) {
        auto* number = capture->findChild<QLineEdit*>(u"BalcaoNumero"_s);
        shop.boxes.queue("SIM");
        QTest::keyClicks(number, note.section(u'-', 1).section(u'/', 0, 0).toInt() > 0
                                     ? QString::number(note.section(u'-', 1).section(u'/', 0, 0).toInt())
                                     : note);
        QTest::keyClick(number, Qt::Key_Return);
        captured = true;
    });
    click(counter, u"CapturarBalcao"_s);
    ASSERT_TRUE(waitFor([&] { return captured; }));
    EXPECT_EQ(localValue(shop, u"select concat_ws('|',unidade,qtde,relacao,total) from itbalcao"_s), u"CX|1.0000|12.0000|120.0000"_s)
        << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(payInCash(counter, u"150,00"_s), u"120,00"_s);
    EXPECT_EQ(networkValue(shop, u"select saldo from estoque where codigo='00201'"_s), u"-12"_s)
        << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_TRUE(printedPaper(empty.path()).simplified().contains(u"1,000 CX X 120,00"_s)) << printedPaper(empty.path()).toStdString();

    // The card sale at the cashier: F5, nothing in cash, the whole on VISA
    // in three, F2.
    chooseCustomerAndSeller(shop, u"CONSUMIDOR"_s, u"VENDEDOR"_s);
    sellCodes(counter, {u"00301"_s});
    counter->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(counter));
    EXPECT_EQ(counter->findChild<QLabel*>(u"TotalDisplay"_s)->text(), u"100,00"_s);
    click(counter, u"ComoPagar"_s);
    auto* cash = counter->findChild<QLineEdit*>(u"Valor1"_s);
    ASSERT_TRUE(cash && cash->isVisible());
    typeAfterClick(cash, u"0"_s);
    QTest::keyClick(cash, Qt::Key_Return);
    pick(counter->findChild<QComboBox*>(u"Forma2"_s), u"VISA"_s);
    counter->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(counter));
    typeAfterClick(counter->findChild<QLineEdit*>(u"Parcelas2"_s), u"3"_s);
    typeAfterClick(counter->findChild<QLineEdit*>(u"Valor2"_s), u"100,00"_s);
    click(counter, u"ExecutarPagamentoNormal"_s);
    const QString paper = printedPaper(empty.path());
    EXPECT_TRUE(paper.simplified().contains(u"TOTAL R$ 100,00 VISA 100,00"_s)) << paper.toStdString();
    // The three instalments, the last taking the cents the cut shares
    // leave, and the fee on the expense centre: together the 100,00 charged.
    EXPECT_EQ(queryRows(shop.program().context().ZivaraRede,
                        u"select concat_ws('|',formapagamento,valorprevisto,custoprincipal) from recpag "
                        "where documento like 'VN-00000002%' order by custoprincipal='DESPESAS',documento"_s),
              (QStringList{u"VISA|32.3300|VENDAS"_s, u"VISA|32.3300|VENDAS"_s, u"VISA|32.3400|VENDAS"_s,
                           u"VISA|1.0000|DESPESAS"_s, u"VISA|1.0000|DESPESAS"_s, u"VISA|1.0000|DESPESAS"_s}))
        << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(networkValue(shop, u"select sum(valorprevisto) from recpag where documento like 'VN-00000002%'"_s), u"100"_s);
    EXPECT_EQ(queryRows(shop.program().context().ZivaraRede,
                        u"select concat_ws('|',formapagamento,valor) from caixa where documento like 'VN-%' order by documento"_s),
              (QStringList{u"DINHEIRO|120.0000"_s, u"VISA|100.0000"_s}));
    EXPECT_EQ(networkValue(shop, u"select saldo from estoque where codigo='00301'"_s), u"-1"_s);

    // The day's X and Z: the two sales, 120,00 in cash and 100,00 on VISA,
    // on register 01.
    counter->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(counter));
    readXAndZ(shop, counter, u"gerente"_s, u"segredo1"_s);
    const QString day = printedPaper(empty.path());
    const QString x = printedDocument(day, u"LEITURA X"_s);
    const QString z = printedDocument(day, u"REDUÇÃO Z"_s);
    EXPECT_TRUE(x.contains(u"VENDA BRUTA DIÁRIA 220,00"_s)) << x.toStdString() << shop.boxes.texts.join(u'\n').toStdString();
    for (const QString& total : {u"VENDA BRUTA DIÁRIA 220,00"_s, u"TOTALIZADOR 01 220,00"_s})
        EXPECT_TRUE(z.contains(total)) << total.toStdString() << "\n" << z.toStdString();
    for (const QString& reading : {x, z})
        EXPECT_TRUE(reading.contains(u"Dinheiro 120,00"_s) && reading.contains(u"VISA 100,00"_s)) << reading.toStdString();
}

// The group's companies on the company table, the shop's first (it takes
// the install's rows); each confirmed, as the table asks.
void makeCompanies(ShopStart& shop, const QStringList& companies)
{
    bool done = false;
    shop.steps.on(u"Tabela de Empresas"_s, [&](QWidget* screen) {
        screen->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
        auto* grid = screen->findChild<QTableView*>(u"DbgEmpresa"_s);
        for (const QString& company : companies) {
            click(screen, u"Incluir"_s);
            typeCell(screen, grid, -1, u"Nome Empresa"_s, company);
            click(screen, u"Gravar"_s);
        }
        click(screen, u"Saida"_s);
        done = true;
    });
    for (qsizetype i = 0; i < companies.size(); ++i)
        shop.boxes.queue("SIM");
    clickMenu(shop.program().menu(), "PgTabelasGerais", "BtMenuEmpresa");
    ASSERT_TRUE(waitFor([&] { return done; }));
}

// The company this workstation's sales take, on Utilitários ›
// Configuração › Micro Local: the field's click opens the company list,
// the name typed, Enter takes it.
void setOwnCompany(ShopStart& shop, const QString& company)
{
    bool done = false;
    shop.steps.on(u"Configuração Global"_s, [&](QWidget* screen) {
        showConfigPage(screen, u"Micro Local"_s);
        // The page's click leaves the main menu in front: the window is
        // brought back before its field is clicked.
        screen->activateWindow();
        ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == screen; }));
        QTest::mouseClick(screen->findChild<QLineEdit*>(u"Dbempresalocal"_s), Qt::LeftButton);
        typeText(QApplication::focusWidget(), company);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        click(screen, u"GravarConfig"_s);
        click(screen, u"Saida"_s);
        done = true;
    });
    clickMenu(shop.program().menu(), "PgUtilitarios", "BtMenuConfig");
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(localValue(shop, u"select empresalocal from configgrl"_s), company);
}

TEST(ShopMoneyDay, TheShopsSaleOfABranchsLineTakesItFromTheBranchsStock)
{
    ScreenState state;
    const TestProgramFolder empty(u"lojafilial"_s);
    {
        ShopStart shop(empty.path());
        ASSERT_TRUE(shop.firstStart(u"gerente"_s, u"segredo1"_s));
        chooseFiscalPrinter(shop, kModel);
        makeCompanies(shop, {u"LOJA"_s, u"FILIAL"_s});
    }
    ShopStart shop(empty.path());
    ASSERT_TRUE(shop.start(u"gerente"_s, u"segredo1"_s));
    EXPECT_EQ(networkValue(shop, u"select group_concat(descricao order by recno) from empresa"_s), u"LOJA,FILIAL"_s);
    setOwnCompany(shop, u"LOJA"_s);
    setTaxRegister(shop, u"01"_s, u"18"_s);
    programPaymentForms(shop);
    registerProduct(shop, u"LOJA"_s, u"00401"_s, u"CANETA AZUL"_s, u"25,00"_s, u"000"_s);
    registerProduct(shop, u"FILIAL"_s, u"00401"_s, u"CANETA AZUL"_s, u"25,00"_s, u"000"_s);
    registerProduct(shop, u"LOJA"_s, u"00201"_s, u"ARROZ 5KG"_s, u"10,00"_s, u"000"_s);

    // At the till: the rice of the shop's own stock, then F2's list, the
    // pen's row, "Captura", the branch's stock taken by Enter and
    // "Transfere para o Caixa".
    chooseCustomerAndSeller(shop, u"CONSUMIDOR"_s, u"VENDEDOR"_s);
    QWidget* counter = openCounter(shop);
    ASSERT_NE(counter, nullptr) << shop.boxes.texts.join(u'\n').toStdString();
    sellCodes(counter, {u"00201"_s});
    bool listed = false;
    shop.steps.on(u"Relação de Produtos"_s, [&](QWidget* list) {
        list->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list));
        auto* products = list->findChild<QTableView*>(u"DbgProduto"_s);
        ASSERT_NE(products, nullptr);
        QAbstractItemModel* m = products->model();
        const int row = rowHolding(m, u"00401"_s);
        ASSERT_GE(row, 0) << "the pen is not listed";
        QTest::mouseClick(products->viewport(), Qt::LeftButton, {}, products->visualRect(m->index(row, 1)).center());
        click(list, u"Captura"_s);
        auto* others = list->findChild<QTableView*>(u"DbgCaptura"_s);
        ASSERT_TRUE(others && others->isVisible()) << shop.boxes.texts.join(u'\n').toStdString();
        EXPECT_EQ(others->model()->index(0, 0).data().toString().trimmed(), u"FILIAL"_s);
        QTest::keyClick(others, Qt::Key_Return);
        click(list, u"PnEscolhaTranfere"_s);
        listed = true;
    });
    QTest::keyClick(counter->findChild<QLineEdit*>(u"DEntrada"_s), Qt::Key_F2);
    ASSERT_TRUE(waitFor([&] { return listed; }));
    EXPECT_EQ(localValue(shop, u"select group_concat(concat_ws('|',codigo,empresa,empresabaixa,total) order by recno) from itbalcao"_s),
              u"00201|||10.0000,00401|FILIAL|FILIAL|25.0000"_s)
        << shop.boxes.texts.join(u'\n').toStdString();
    counter->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(counter));
    EXPECT_EQ(payInCash(counter, u"50,00"_s), u"35,00"_s);
    EXPECT_TRUE(printedPaper(empty.path()).simplified().contains(u"TOTAL R$ 35,00"_s)) << printedPaper(empty.path()).toStdString();

    // The shop's sale of 35,00 with its cash; the branch's pen leaves the
    // branch's stock by its internal exit of 25,00, the shop's stock of it
    // whole.
    EXPECT_EQ(networkValue(shop, u"select concat_ws('|',empresa,round(total,2)) from venda where numero like 'VN-%'"_s), u"LOJA|35.00"_s);
    EXPECT_EQ(queryRows(shop.program().context().ZivaraRede,
                        u"select concat_ws('|',empresa,formapagamento,round(valor,2)) from caixa where documento like 'VN-%'"_s),
              QStringList{u"LOJA|DINHEIRO|35.00"_s});
    EXPECT_EQ(queryRows(shop.program().context().ZivaraRede,
                        u"select concat_ws('|',codigo,empresa,round(saldo)) from estoque where codigo in ('00201','00401') order by codigo,empresa"_s),
              (QStringList{u"00201|LOJA|-1"_s, u"00401|FILIAL|-1"_s, u"00401|LOJA|0"_s}));
    // The pen's way: into the shop by an internal entry, out of the branch
    // by its internal exit, 25,00 each.
    EXPECT_EQ(queryRows(shop.program().context().ZivaraRede,
                        u"select concat_ws('|',empresa,left(numero,3),tipo,round(total,2)) from venda where numero not like 'VN-%' order by tipo"_s),
              (QStringList{u"LOJA|EI-|4|25.00"_s, u"FILIAL|SI-|5|25.00"_s}));
    EXPECT_EQ(networkValue(shop, u"select concat_ws('|',d.codigo,round(d.qtde),round(d.total,2)) from vendadet d join venda v "
                                 "on v.numero=d.numero and v.empresa=d.empresa where v.tipo='5'"_s),
              u"00401|1|25.00"_s);
}

// A cashier made in Direitos as the supervisor makes one: his own row
// chosen in the users' list and cloned (its rights with it), the clone's
// nickname, password and name typed over, "Salvar", Esc.
void addCashier(ShopStart& shop, const QString& nickname, const QString& password)
{
    pressMenu(shop, "PgUtilitarios", "BtMenuDireito");
    QWidget* editor = nullptr;
    ASSERT_TRUE(waitFor([&] { return (editor = shownWindow(u"Direitos"_s)) != nullptr; }));
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    auto* users = editor->findChild<QListWidget*>(u"QuadroSenha"_s);
    QListWidgetItem* own = users->findItems(u"gerente"_s, Qt::MatchFixedString).value(0);
    ASSERT_NE(own, nullptr);
    QTest::mouseClick(users->viewport(), Qt::LeftButton, {}, users->visualItemRect(own).center());
    shop.boxes.queue("SIM");
    click(editor, u"Clonar"_s);
    // The question closed, the window manager gives the editor back the
    // keys: the clone's nickname has the cursor.
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    auto* nick = editor->findChild<QLineEdit*>(u"DbApelido"_s);
    ASSERT_EQ(QApplication::focusWidget(), nick) << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(nick->text().trimmed(), u"altere aqui"_s);
    typeOverAsAPerson(nick, nickname);
    typeOverAsAPerson(editor->findChild<QLineEdit*>(u"EditSenha"_s), password);
    typeOverAsAPerson(editor->findChild<QLineEdit*>(u"DbNome"_s), nickname.toUpper());
    click(editor, u"GravarDireito"_s);
    shop.boxes.queue("SIM");
    click(editor, u"Saida"_s);
    ASSERT_TRUE(waitFor([] { return !shownWindow(u"Direitos"_s); }));
    EXPECT_EQ(networkValue(shop, u"select concat_ws('|',apelido,nome,tipousuario) from senhagr where apelido="_s + u'\'' + nickname + u'\''),
              nickname + u"|"_s + nickname.toUpper() + u"|SUPERVISOR"_s)
        << shop.boxes.texts.join(u'\n').toStdString();
}

TEST(ShopMoneyDay, ASaleCutOffInItsCloseIsWrittenUnderItsCashierWhenTheNextOneLogsIn)
{
    ScreenState state;
    const TestProgramFolder empty(u"lojaturno"_s);
    {
        const std::unique_ptr<ShopStart> started = newSellingShop(empty);
        ASSERT_TRUE(started);
        registerProduct(*started, QString(), u"00201"_s, u"ARROZ 5KG"_s, u"10,00"_s, u"000"_s);
        addCashier(*started, u"caixa1"_s, u"turno1"_s);
        addCashier(*started, u"caixa2"_s, u"turno2"_s);
    }
    // caixa1 sells the rice and pays it in cash; the machine goes down once
    // the printer has closed the coupon, before anything is written.
    auto shop = std::make_unique<ShopStart>(empty.path());
    ASSERT_TRUE(shop->start(u"caixa1"_s, u"turno1"_s));
    chooseCustomerAndSeller(*shop, u"CONSUMIDOR"_s, u"VENDEDOR"_s);
    QWidget* counter = openCounter(*shop);
    ASSERT_NE(counter, nullptr) << shop->boxes.texts.join(u'\n').toStdString();
    sellCodes(counter, {u"00201"_s});
    const pid_t child = ::fork();
    if (child == 0) {
        db::setStepHook([](const char* step) {
            if (std::strcmp(step, "paykey.closed") == 0)
                ::raise(SIGKILL);
        });
        payInCash(counter, u"20,00"_s);
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(printedPaper(empty.path()).simplified().count(u"TOTAL R$ 10,00"_s), 1) << printedPaper(empty.path()).toStdString();
    EXPECT_EQ(networkValue(*shop, u"select count(*) from caixa where documento like 'VN-%'"_s), u"0"_s);
    counter = nullptr;
    shop.reset();

    // caixa2 starts the program and opens the till: the sale left in its
    // close is written, its cash rows under caixa1, and its coupon is not
    // printed again.
    shop = std::make_unique<ShopStart>(empty.path());
    ASSERT_TRUE(shop->start(u"caixa2"_s, u"turno2"_s));
    counter = openCounter(*shop);
    ASSERT_NE(counter, nullptr) << shop->boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(queryRows(shop->program().context().ZivaraRede,
                        u"select concat_ws('|',formapagamento,round(valor,2),operador) from caixa where documento like 'VN-%' order by documento"_s),
              (QStringList{u"DINHEIRO|10.00|caixa1"_s}))
        << shop->boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(networkValue(*shop, u"select concat_ws('|',formapagamento,round(valor,2),operador) from caixapaf where documento like 'VN-%'"_s),
              u"DINHEIRO|10.00|caixa1"_s);
    EXPECT_EQ(networkValue(*shop, u"select concat_ws('|',round(total,2),operador) from venda where numero like 'VN-%'"_s), u"10.00|caixa1"_s);
    EXPECT_EQ(networkValue(*shop, u"select saldo from estoque where codigo='00201'"_s), u"-1"_s);
    EXPECT_EQ(printedPaper(empty.path()).simplified().count(u"TOTAL R$ 10,00"_s), 1) << printedPaper(empty.path()).toStdString();
    // caixa2's own sale after it goes under caixa2.
    chooseCustomerAndSeller(*shop, u"CONSUMIDOR"_s, u"VENDEDOR"_s);
    sellCodes(counter, {u"00201"_s});
    counter->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(counter));
    EXPECT_EQ(payInCash(counter, u"10,00"_s), u"10,00"_s);
    EXPECT_EQ(queryRows(shop->program().context().ZivaraRede,
                        u"select concat_ws('|',formapagamento,round(valor,2),operador) from caixa where documento like 'VN-%' order by documento"_s),
              (QStringList{u"DINHEIRO|10.00|caixa1"_s, u"DINHEIRO|10.00|caixa2"_s}))
        << shop->boxes.texts.join(u'\n').toStdString();
}

} // namespace
