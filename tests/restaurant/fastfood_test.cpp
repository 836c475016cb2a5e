// The fast-food counter: the payment's rows and refusals laid out from the
// panel, and the screen driven by touch clicks as a cashier does: the
// pictures, the counter sale, the tables, the payment posted once with its
// coupon, and leaving.
#include "fastfood_fixture.h"
#include "pos/api/salelines.h"
#include "platform/ui/messagebox.h"

namespace {

// ------------------------------------------------------------------ the rows and refusals

TablePayment fastPayment(double total, std::initializer_list<std::tuple<int, const char*, double>> paid)
{
    TablePayment p;
    p.numero = u"VN-00000001/01"_s;
    p.empresa = u"LOJA"_s;
    p.total = total;
    p.hoje = QDate(2026, 3, 10);
    p.contaVendas = u"VENDAS"_s;
    for (const auto& [k, forma, valor] : paid) {
        p.formas[size_t(k - 1)] = QString::fromUtf8(forma);
        p.valores[size_t(k - 1)] = valor;
        p.formasPag[size_t(k - 1)].found = true;
    }
    return p;
}

QString fastRowsText(const std::vector<restaurant::internal::WorkRow>& rows)
{
    QStringList out;
    for (const auto& r : rows)
        out << r.sufixo + u" "_s + r.forma + u" "_s + QString::number(r.valor, 'f', 2) + (r.settled ? u" pago "_s : u" aberto "_s)
                   + r.vencimento.toString(u"dd/MM"_s) + u" "_s + r.conta;
    return out.join(u" | "_s);
}

TEST(FastFoodPaymentRows, WorkRows)
{
    TablePayment card = fastPayment(50, {{1, "DINHEIRO", 40}, {2, "VISA", 20}});
    card.formasPag[1].administracao = 2;
    card.formasPag[1].conta = u"CARTOES"_s;
    TablePayment days = fastPayment(50, {{1, "DINHEIRO", 20}, {2, "CREDIARIO", 30}});
    days.formasPag[1].dias = 30;
    const struct {
        const char* what;
        TablePayment p;
        const char* rows;
    } cases[] = {
        {"cash alone with change: the total", fastPayment(50, {{1, "DINHEIRO", 60}}), "-F01 DINHEIRO 50.00 pago 10/03 VENDAS"},
        {"cash and a card with a fee: the cash kept",
         card, "-F01 DINHEIRO 30.00 pago 10/03 VENDAS | -F02 VISA 19.60 pago 10/03 CARTOES"},
        {"a form of 30 days falls due", days, "-F01 DINHEIRO 20.00 pago 10/03 VENDAS | -F02 CREDIARIO 30.00 aberto 09/04 VENDAS"},
        {"cash with change beside slot 4: the cash kept", fastPayment(50, {{1, "DINHEIRO", 30}, {4, "VISA", 30}}),
         "-F01 DINHEIRO 20.00 pago 10/03 VENDAS | -F02 VISA 30.00 pago 10/03 VENDAS"},
        {"slot 3 alone is numbered first", fastPayment(50, {{3, "CHEQUE", 50}}), "-F01 CHEQUE 50.00 pago 10/03 VENDAS"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fastRowsText(restaurant::internal::fastWorkRows(c.p)), QString::fromLatin1(c.rows)) << c.what;
    EXPECT_EQ(restaurant::internal::senhaText(u"VN-00001234/10"_s), u"  Senha = 234"_s);
}

TEST(FastFoodPaymentRows, Refusals)
{
    const auto payment = [](double total, double desconto, std::initializer_list<std::tuple<int, const char*, double>> paid) {
        FastPayment f;
        f.total = total;
        f.desconto = desconto;
        for (const auto& [k, forma, valor] : paid) {
            f.formas[size_t(k - 1)] = QString::fromUtf8(forma);
            f.valores[size_t(k - 1)] = valor;
            f.formasPag[size_t(k - 1)].found = true;
        }
        return f;
    };
    FastPayment promotion = payment(50, 5, {{1, "DINHEIRO", 45}});
    promotion.promotionLines = true;
    const struct {
        FastPayment f;
        const char* text;  // the refusal's start; empty: accepted
        const char* field;
    } cases[] = {
        {payment(50, 0, {{1, "VISA", 60}}), "o valor da primeira forma de pagamento está maior", "FastForma1"},
        {payment(50, 50, {{1, "DINHEIRO", 0}}), "o valor do desconto não pode ser maior que a venda !!!", "DbFastDesconto"},
        {promotion, "não é permitido dar desconto, pois existem Produtos com valor de Revenda ou de Promoção !!!", "DbFastDesconto"},
        {payment(50, 0, {{1, "DINHEIRO", 30}}), "A Soma dos valores Pagos pelo Cliente", "Valor1"},
        {payment(50, 0, {{1, "DINHEIRO", 30}, {2, "", 20}}), "Informe qual a forma de pagamento 2.", "FastForma2"},
        {payment(50, 0, {{1, "DINHEIRO", 60}}), "", ""},
        {payment(50, 10, {{1, "DINHEIRO", 40}}), "", ""},
    };
    for (const auto& c : cases) {
        const auto r = restaurant::internal::checkFastPayment(c.f, false, false);
        if (!*c.text) {
            EXPECT_FALSE(r) << r->text.toStdString();
            continue;
        }
        ASSERT_TRUE(r) << c.text;
        EXPECT_TRUE(r->text.startsWith(QString::fromUtf8(c.text))) << r->text.toStdString();
        EXPECT_EQ(r->field, QString::fromLatin1(c.field)) << c.text;
    }
}

} // namespace

namespace restaurant_tests {

// A shop that has registered no group yet opens on every product without
// a notice about a group that has no name.
TEST_F(FastFoodTest, WithoutGroupsEveryProductShowsQuietly)
{
    net(u"delete from grupo"_s);
    BoxAnswers boxes;
    TFastFood* s = openFast(boxes);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_EQ(s->ListGrupo->count(), 0);
    EXPECT_EQ(s->ListProduto->count(), 3);
}

// Opened straight from the menu, the fast food tells the install's sample
// heading as the front screen does, once, with the tab and field that set it.
TEST_F(FastFoodTest, TheInstallsHeadingIsToldOnceAsItOpens)
{
    const QString name = shell::cfg::text(hub().settings, shell::cfg::NomeEmpresa);
    shell::cfg::set(hub().settings, shell::cfg::NomeEmpresa, u"Configure Nome da Sua Empresa"_s);
    BoxAnswers boxes;
    openFast(boxes);
    shell::cfg::set(hub().settings, shell::cfg::NomeEmpresa, name);
    ASSERT_EQ(boxes.captions.count(u"Configuração Incompleta"_s), 1) << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_TRUE(boxes.texts.value(boxes.captions.indexOf(u"Configuração Incompleta"_s)).contains(
        u"[Configure Nome da Sua Empresa] em página \"Ruzavir\", aba \"Impressão\", campo \"Nome da Empresa\""_s))
        << boxes.texts.join(u" | "_s).toStdString();
}

// A group or product registered without a fast-food picture has a button
// (the first picture); one whose picture was cleared has none.
TEST_F(FastFoodTest, OnlyAClearedPictureTakesTheButtonAway)
{
    net(u"insert into grupo (descricao,imfast) values ('PRATOS',null),('VELHOS',-1)"_s);
    net(u"update estoque set imfast=null where codigo='102'"_s);
    net(u"update estoque set imfast=-1 where codigo='103'"_s);
    BoxAnswers boxes;
    TFastFood* s = openFast(boxes);
    QStringList groups;
    for (int i = 0; i < s->ListGrupo->count(); ++i)
        groups << s->ListGrupo->item(i)->text();
    EXPECT_EQ(groups, (QStringList{u"Bebidas"_s, u"Lanches"_s, u"Pratos"_s}));
    group(s, "LANCHES");
    EXPECT_EQ(s->CodigosProdutoFast, (QStringList{u"102"_s, u"101"_s}));
}

// The pictures: a first group without products shows every product and
// service of the company after a notice; a group shows its own, captioned
// by their short text before their description; quantity 3 of 10,54 is
// 31,62 on the strip and on the line; a zero total is refused; deleting a
// line twice marks it once.
TEST_F(FastFoodTest, PicturesAndTheCounterSale)
{
    BoxAnswers boxes;
    TFastFood* s = openFast(boxes);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(boxes.texts[0], u"JOAO, Não existem produtos relacionados ao Grupo [BEBIDAS] serão exibidos todos os itens do cadastro !!!"_s);
    EXPECT_EQ(s->ListGrupo->count(), 2);
    EXPECT_EQ(s->ListProduto->count(), 3);

    group(s, "LANCHES");
    QStringList captions;
    for (int i = 0; i < s->ListProduto->count(); ++i)
        captions << s->ListProduto->item(i)->text();
    EXPECT_EQ(captions, (QStringList{shell::CapitalizeWords(u"AGUA DE CORTESIA"_s), shell::CapitalizeWords(u"BATATA FRITA"_s),
                                     shell::CapitalizeWords(u"x burguer da casa"_s)}));
    EXPECT_EQ(s->CodigosProdutoFast, (QStringList{u"103"_s, u"102"_s, u"101"_s}));

    product(s, "x burguer da casa");
    quantity(s, 3);
    EXPECT_EQ(s->LbFastPrecoUnitario->text(), u"10,54"_s);
    EXPECT_EQ(s->LbFastPrecoTotal->text(), u"31,62"_s);
    touch(s->BtFastLancar);
    EXPECT_EQ(testing_support::queryRows(hub().ZivaraLocal, u"select concat(codigo,'|',round(qtde,2),'|',round(precovenda,2),'|',round(total,2)) from itbalcao"_s),
              QStringList{u"101|3.00|10.54|31.62"_s});
    EXPECT_EQ(s->LbTotalGeral->text(), u"31,62"_s);
    EXPECT_EQ(s->PnFastQtde->text(), u"1"_s) << "the strip is reset";

    launch(s, "AGUA DE CORTESIA");
    EXPECT_EQ(boxes.texts.last(), u"JOAO, Valor não pode ficar zerado !!!"_s);
    launch(s, "BATATA FRITA");
    EXPECT_EQ(s->LbTotalGeral->text(), u"56,62"_s);

    selectRow(s->DbgFastFood, 0);
    touch(s->BtFastExcluir);
    selectRow(s->DbgFastFood, 0);
    touch(s->BtFastExcluir);
    EXPECT_EQ(testing_support::queryRows(hub().ZivaraLocal, u"select concat(codigo,'|',coalesce(imprimiu,'')) from itbalcao order by recno"_s),
              (QStringList{u"101|E"_s, u"102|"_s}));
    EXPECT_EQ(s->LbTotalGeral->text(), u"25,00"_s) << "subtracted once";

    // Where the shop lets products of no price be shown, one is launched.
    delete s;
    hub().ListaConfigRede << u"exibirzeradofast"_s;
    BoxAnswers again;
    s = openFast(again);
    hub().ListaConfigRede.removeAll(u"exibirzeradofast"_s);
    group(s, "LANCHES");
    launch(s, "AGUA DE CORTESIA");
    EXPECT_FALSE(again.texts.contains(u"JOAO, Valor não pode ficar zerado !!!"_s)) << again.texts.join(u'|').toStdString();
    EXPECT_EQ(testing_support::queryRows(hub().ZivaraLocal, u"select concat(codigo,'|',round(total,2)) from itbalcao where codigo='103'"_s),
              QStringList{u"103|0.00"_s});
}

// The counter sale paid in cash on the simulated printer: one sale of the
// counter with its lines (the deleted one left out), the stock lowered, the
// ledger and cash book, the coupon's number and its closing text, the
// change shown, and the counter cleared.
TEST_F(FastFoodTest, CounterPaymentPostsTheSaleOnce)
{
    BoxAnswers boxes;
    TFastFood* s = openFast(boxes);
    fiscal::registerScreens();
    ecf::simulator().reset(u"BE0123456789012345"_s, u"Bematech - MP2100 TH FI"_s);
    shell::cfg::set(hub().settings, shell::cfg::ImpressoraFiscal, u"Bematech - MP2100 TH FI"_s);
    ASSERT_TRUE(shell::Screens::openIfPublished(hub(), u"TGrRotinaFiscal.AtivaImpressoraFiscal"_s));
    activate(s);
    group(s, "LANCHES");
    launch(s, "BATATA FRITA", 2);
    launch(s, "x burguer da casa");
    selectRow(s->DbgFastFood, 1);
    touch(s->BtFastExcluir);
    touch(s->BtFastPagar);
    ASSERT_TRUE(s->PnFastPagar->isVisible());
    EXPECT_EQ(s->FastTotalPagar->text(), u"R$ 50,00"_s);
    EXPECT_EQ(s->FastForma[0]->currentText(), u"DINHEIRO"_s);
    s->Valor[0]->setText(u"60,00"_s);
    testing_support::keepPicture(s, u"fastfood_pagamento.png"_s);
    // Another till sells 5 of the same product meanwhile: the balance falls by both.
    net(u"update estoque set saldo=saldo-5 where codigo='102'"_s);
    // The workstation's payment block lost its row: F2 makes it again.
    local(u"delete from cfbalcao"_s);
    activate(s);
    const qsizetype shown = boxes.texts.size();
    QTest::keyClick(s->Valor[0], Qt::Key_F2);
    settle();
    EXPECT_EQ(boxes.texts.size(), shown) << boxes.texts.join(u" | "_s).toStdString();

    const QString numero = value(u"select numero from venda"_s);
    ASSERT_TRUE(numero.startsWith(u"VN-"_s));
    const QString coo = QString::number(ecf::simulator().state().lastCouponCoo).rightJustified(6, u'0');
    EXPECT_EQ(rows(u"select concat(placa,'|',cliente,'|',vendedor,'|',round(total,2),'|',cupomfiscal) from venda"_s),
              u"FastFood|CONSUMIDOR|ANA|50.00|"_s + coo);
    EXPECT_EQ(rows(u"select concat(codigo,'|',round(qtde,2),'|',round(total,2)) from vendadet"_s), u"102|2.00|50.00"_s);
    EXPECT_EQ(rows(u"select concat(codigo,'|',round(saldo,2)) from estoque where codigo in ('101','102') order by codigo"_s),
              u"101|20.00 | 102|13.00"_s);
    EXPECT_EQ(rows(u"select concat(documento,'|',formapagamento,'|',round(valorreal,2),'|',historico) from recpag"_s),
              numero + u"-F01|DINHEIRO|50.00|Pg a Vista Ref.: "_s + numero + u" CP="_s + coo);
    EXPECT_EQ(rows(u"select concat(formapagamento,'|',round(valor,2),'|',numerodocumento) from caixa where documento like 'VN-%'"_s),
              u"DINHEIRO|50.00|FOOD"_s);
    QFile journal(ecf::simulator().journalPath());
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const QString paper = QString::fromUtf8(journal.readAll());
    EXPECT_TRUE(paper.contains(u"BATATA FRITA"_s) && !paper.contains(u"X BURGUER"_s)) << paper.toStdString();
    EXPECT_TRUE(paper.contains(u"Senha = "_s + numero.mid(8, 3))) << paper.toStdString();
    EXPECT_TRUE(paper.contains(u"60,00"_s) && paper.contains(u"10,00"_s)) << "paid from the payment block: " << paper.toStdString();
    EXPECT_TRUE(s->PnTroco->isVisible());
    EXPECT_EQ(s->PnLbTroco->text(), u"10,00"_s);
    EXPECT_EQ(testing_support::queryRows(hub().ZivaraLocal, u"select count(*) from itbalcao"_s), QStringList{u"0"_s});
    EXPECT_EQ(s->LbTotalGeral->text(), u"0,00"_s);
    EXPECT_FALSE(data::PendingMark(restaurant::internal::paymentMarkPath(hub())).held()) << "no mark left";
    // The fiscal panel closes the change box first.
    bool panel = false;
    shell::Screens::registerOpener(u"TGrRotinaFiscal.EditarFuncoesFiscais"_s, [&](const shell::ScreenRequest&) {
        panel = true;
        EXPECT_FALSE(s->PnTroco->isVisible()) << "the change box stays open behind the panel";
    });
    // (The button was enabled by the printer configured at the screen's opening.)
    ui::runGuarded([s] { s->BtFastFiscalClick(); });
    EXPECT_TRUE(panel);
    EXPECT_FALSE(s->PnTroco->isVisible());
    fiscal::registerScreens();
    for (QWidget* w : QApplication::allWidgets())
        if (w->inherits("fiscal::internal::TGrRotinaFiscal"))
            delete w;
    shell::cfg::set(hub().settings, shell::cfg::ImpressoraFiscal, QString());
}

// The counter's lines are new to the sale: the raw materials' exit of a
// recipe product sold there names the sale alone, as the till's do, never
// a line of the workstation's.
TEST_F(FastFoodTest, TheCountersRawMaterialsExitNamesItsSale)
{
    db::Query q;
    for (const char* t : {"kitprima", "fornec"})
        ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from %1 limit 0"_s.arg(QLatin1String(t)), false));
    net(u"delete from kitprima"_s);
    net(u"insert into kitprima (empresa,codigoproduto,codigo,qtde,empresabaixa) values ('LOJA','102','M1',0.5,'LOJA')"_s);
    net(u"insert into estoque (codigo,descricao,empresa,unidade,saldo,tipoproduto) values ('M1','OLEO','LOJA','L',10,'Produto')"_s);
    BoxAnswers boxes;
    TFastFood* s = payingTwoFries(boxes);
    s->Valor[0]->setText(u"50,00"_s);
    activate(s);
    QTest::keyClick(s->Valor[0], Qt::Key_F2);
    settle();
    net(u"delete from kitprima"_s);
    const QString numero = value(u"select numero from venda where tipo='1'"_s);
    ASSERT_TRUE(numero.startsWith(u"VN-"_s)) << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_EQ(rows(u"select placa from venda where tipo='5'"_s), numero);
    EXPECT_EQ(rows(u"select concat(codigo,'|',round(qtde,2)) from vendadet where tipo='5'"_s), u"M1|1.00"_s);
    EXPECT_EQ(rows(u"select concat(round(saldo,2)) from estoque where codigo='M1'"_s), u"9.00"_s);
}

// The discount left on the payment panel: one that reaches the sale's total
// goes back to the cashier, told; a smaller one leaves the rest to cash.
TEST_F(FastFoodTest, ADiscountReachingTheTotalIsRefusedAsItIsLeft)
{
    BoxAnswers boxes;
    TFastFood* s = payingTwoFries(boxes);
    ASSERT_TRUE(s->PnFastPagar->isVisible());
    ASSERT_EQ(s->Valor[0]->text(), u"50,00"_s);
    const struct {
        const char* typed;
        const char* box;   // empty: none
        const char* cash;  // slot 1 after it
    } cases[] = {
        {"50", "Desconto Total não pode ser maior ou igual ao valor total da conta !!!", "50,00"},
        {"60", "Desconto Total não pode ser maior ou igual ao valor total da conta !!!", "50,00"},
        {"10", "", "40,00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes.texts.clear();
        s->DbFastDesconto->setFocus();
        s->DbFastDesconto->selectAll();
        QTest::keyClicks(s->DbFastDesconto, QString::fromLatin1(c.typed));
        QTest::keyClick(s->DbFastDesconto, Qt::Key_Return);
        EXPECT_EQ(boxes.texts, *c.box ? QStringList{QString::fromUtf8(c.box)} : QStringList());
        EXPECT_EQ(s->Valor[0]->text(), QString::fromLatin1(c.cash));
    }
}

// The lines of a paid sale that the workstation's table will not give up
// are told, and are sold again neither by F2 nor beside the next item.
TEST_F(FastFoodTest, LinesAClearCannotDeleteAreNeverSoldAgain)
{
    const auto drop = qScopeGuard([] { local(u"drop trigger if exists fica"_s); });
    BoxAnswers boxes;
    TFastFood* s = payingTwoFries(boxes);
    ASSERT_TRUE(s->PnFastPagar->isVisible());
    local(u"create trigger fica before delete on itbalcao for each row signal sqlstate '45000' set message_text='tabela recusada'"_s);
    const QString told = u"JOAO, não foi possível apagar da estação os itens da venda anterior: eles continuam na tela, mas não "
                         "serão vendidos de novo. Verifique o banco de dados local da estação e tecle F2, que os apaga antes da "
                         "próxima venda !!!"_s;
    boxes.texts.clear();
    QTest::keyClick(s->Valor[0], Qt::Key_F2);
    settle();
    EXPECT_TRUE(boxes.texts.contains(told)) << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_EQ(value(u"select count(*) from venda"_s), u"1"_s);
    const auto lines = [] { return testing_support::queryRows(hub().ZivaraLocal, u"select count(*) from itbalcao"_s).value(0); };
    EXPECT_EQ(lines(), u"1"_s);
    boxes.texts.clear();
    launch(s, "BATATA FRITA");
    EXPECT_EQ(boxes.texts, QStringList{told});
    EXPECT_EQ(lines(), u"1"_s);
    local(u"drop trigger fica"_s);
    boxes.texts.clear();
    launch(s, "BATATA FRITA");
    EXPECT_FALSE(boxes.texts.contains(told)) << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_EQ(testing_support::queryRows(hub().ZivaraLocal, u"select concat(codigo,'|',round(qtde,2)) from itbalcao"_s),
              QStringList{u"102|1.00"_s});
    EXPECT_EQ(value(u"select count(*) from venda"_s), u"1"_s);
}

// A second run of this binary sells two BATATA FRITA at the counter, paid
// 50,00 in cash, while the workstation's table will not give its lines up,
// and is killed once F2 has posted the sale.
TEST_F(FastFoodTest, DISABLED_LinesLeftChild)
{
    const QString out = qEnvironmentVariable("ZIVARA_FASTLEFT_CHILD");
    if (out.isEmpty())
        GTEST_SKIP() << "run by FastFoodTest.LinesLeftByAKilledRunAreNotSoldAgainByTheNextOne";
    ASSERT_TRUE(testing_support::tellParent(out, hub().ZivaraRede, QFileInfo(hub().inProgramFolder(u"ecfsim"_s)).absolutePath()));
    BoxAnswers boxes;
    TFastFood* s = payingTwoFries(boxes);
    local(u"create trigger fica before delete on itbalcao for each row signal sqlstate '45000' set message_text='tabela recusada'"_s);
    testing_support::pressKilledAt(qgetenv("ZIVARA_FASTLEFT_KILL_AT"), [&] {
        QTest::keyClick(s->Valor[0], Qt::Key_F2);
        settle();
    });
}

// The lines a killed run's clear could not delete are found marked by the
// next run, opened on its rows and marks: F2 clears them and sells nothing,
// and the first item launched goes alone on the next sale.
TEST_F(FastFoodTest, LinesLeftByAKilledRunAreNotSoldAgainByTheNextOne)
{
    const struct {
        const char* step;  // none: the child is killed after F2
        bool byLaunch;
    } cases[] = {{"none.f2", false}, {"none.launch", true}};
    const std::vector<QStringList> children =
        testing_support::killedChildrenOf(u"FastFoodTest.DISABLED_LinesLeftChild"_s, u"ZIVARA_FASTLEFT"_s, cases);
    const QString ownRoot = ecf::simulator().root();
    const auto lines = [] { return testing_support::queryRows(hub().ZivaraLocal, u"select concat(codigo,'|',round(qtde,2)) from itbalcao"_s); };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].byLaunch ? "launch" : "F2");
        TearDown();
        SetUp();
        const QString mark = pos::leftLinesMarkPath(hub());
        const auto child = testing_support::takeOver(children[i], hub().ZivaraRede, {"venda", "vendadet", "estoque", "caixa", "recpag"},
                                                     QFileInfo(hub().inProgramFolder(u"ecfsim"_s)).absolutePath(), {mark});
        ASSERT_TRUE(child) << "the child did not end by the kill";
        const auto back = qScopeGuard([&] { testing_support::giveBack(*child, hub().ZivaraRede, ownRoot); });
        local(u"delete from itbalcao"_s);
        local(u"insert into itbalcao select * from `"_s + child->base + u"`.itbalcao"_s);
        ASSERT_EQ(rows(u"select count(*) from venda"_s), u"1"_s);
        ASSERT_EQ(lines(), QStringList{u"102|2.00"_s});
        BoxAnswers boxes;
        TFastFood* s = openFast(boxes);
        activate(s);
        if (cases[i].byLaunch) {
            group(s, "LANCHES");
            launch(s, "BATATA FRITA");
            EXPECT_EQ(lines(), QStringList{u"102|1.00"_s});
        }
        touch(s->BtFastPagar);
        ASSERT_TRUE(s->PnFastPagar->isVisible());
        QTest::keyClick(s->Valor[0], Qt::Key_F2);
        settle();
        EXPECT_TRUE(lines().isEmpty());
        EXPECT_EQ(rows(u"select count(*) from venda"_s), cases[i].byLaunch ? u"2"_s : u"1"_s);
        EXPECT_EQ(rows(u"select round(saldo) from estoque where codigo='102'"_s), cases[i].byLaunch ? u"17"_s : u"18"_s);
        EXPECT_FALSE(data::PendingMark(mark).held());
    }
}

// A second run of this binary sells two BATATA FRITA at the counter, paid
// 50,00 in cash on the printer, and is killed at the step its parent names.
TEST_F(FastFoodTest, DISABLED_KilledPaymentChild)
{
    const QString out = qEnvironmentVariable("ZIVARA_FASTFOOD_CHILD");
    if (out.isEmpty())
        GTEST_SKIP() << "run by FastFoodTest.AKilledPayKeyLeavesTheSaleWholeOnceOrItsCouponCancelled";
    ASSERT_TRUE(testing_support::tellParent(out, hub().ZivaraRede, QFileInfo(hub().inProgramFolder(u"ecfsim"_s)).absolutePath()));
    BoxAnswers boxes;
    TFastFood* s = openFast(boxes);
    bematechFront({});
    activate(s);
    group(s, "LANCHES");
    launch(s, "BATATA FRITA", 2);
    touch(s->BtFastPagar);
    ASSERT_TRUE(s->PnFastPagar->isVisible());
    s->Valor[0]->setText(u"50,00"_s);
    activate(s);
    testing_support::pressKilledAt(qgetenv("ZIVARA_FASTFOOD_KILL_AT"), [&] {
        QTest::keyClick(s->Valor[0], Qt::Key_F2);
        settle();
    });
}

// Killed at any step of the counter's pay key, the fast food is found at
// the next opening on the killed run's rows, mark and printer: before the
// close its coupon is cancelled, no sale is left and the counter's lines
// are still there to pay; after it the sale is posted once with its lines,
// ledger, cash book and stock, its coupon the one standing.
TEST_F(FastFoodTest, AKilledPayKeyLeavesTheSaleWholeOnceOrItsCouponCancelled)
{
    const testing_support::PayKeyStop steps[] = {{"paykey.layOut", false},      {"paykey.closing", false},
                                                 {"paykey.closed", true},       {"restaurante.header", true},
                                                 {"restaurante.cashbook", true}, {"restaurante.commit", true}};
    const std::vector<QStringList> children =
        testing_support::killedChildrenOf(u"FastFoodTest.DISABLED_KilledPaymentChild"_s, u"ZIVARA_FASTFOOD"_s, steps);
    const QString ownRoot = ecf::simulator().root();
    for (size_t i = 0; i < std::size(steps); ++i) {
        const auto& c = steps[i];
        SCOPED_TRACE(c.step);
        TearDown();
        SetUp();
        const QString mark = restaurant::internal::paymentMarkPath(hub());
        const auto child = testing_support::takeOver(children[i], hub().ZivaraRede,
                                                     {"venda", "vendadet", "estoque", "caixa", "caixapaf", "recpag"},
                                                     QFileInfo(hub().inProgramFolder(u"ecfsim"_s)).absolutePath(), {mark});
        ASSERT_TRUE(child) << "the child did not end by the kill";
        ASSERT_TRUE(hub().ZivaraLocal.execute(u"delete from itbalcao"_s).ok);
        ASSERT_TRUE(hub().ZivaraLocal.execute(u"insert into itbalcao select * from `"_s + child->base + u"`.itbalcao"_s).ok);
        EXPECT_TRUE(data::PendingMark(mark).held());
        EXPECT_EQ(rows(u"select count(*) from venda"_s), u"0"_s) << "nothing committed";
        // The front on the child's printer, as it stands.
        fiscal::registerScreens();
        shell::cfg::set(hub().settings, shell::cfg::ImpressoraFiscal, u"Bematech - MP2100 TH FI"_s);
        ASSERT_TRUE(shell::Screens::openIfPublished(hub(), u"TGrRotinaFiscal.AtivaImpressoraFiscal"_s));
        BoxAnswers boxes;
        TFastFood* s = openFast(boxes);
        EXPECT_FALSE(data::PendingMark(mark).held());
        // The printer reached (its documents read) holds no coupon open.
        EXPECT_EQ(fiscal::DriverDoCupom(hub())->couponOpen(), 0);
        testing_support::expectSalesStandOnePerCoupon(hub().ZivaraRede, u"select cupomfiscal from venda order by cupomfiscal"_s);
        if (c.paid) {
            const QString numero = rows(u"select numero from venda"_s);
            EXPECT_EQ(rows(u"select concat(round(total,2)) from venda"_s), u"50.00"_s);
            EXPECT_EQ(rows(u"select concat(codigo,'|',round(qtde,2)) from vendadet"_s), u"102|2.00"_s);
            EXPECT_EQ(rows(u"select concat(documento,'|',round(valorreal,2)) from recpag"_s), numero + u"-F01|50.00"_s);
            EXPECT_EQ(rows(u"select concat(formapagamento,'|',round(valor,2)) from caixa where documento like 'VN-%'"_s),
                      u"DINHEIRO|50.00"_s);
            EXPECT_EQ(rows(u"select round(saldo) from estoque where codigo='102'"_s), u"18"_s);
        } else {
            EXPECT_EQ(testing_support::standingCoupons(), QStringList());
            EXPECT_EQ(rows(u"select count(*) from recpag"_s), u"0"_s);
            EXPECT_EQ(rows(u"select count(*) from caixa where documento like 'VN-%'"_s), u"0"_s);
            EXPECT_EQ(rows(u"select round(saldo) from estoque where codigo='102'"_s), u"20"_s);
            EXPECT_EQ(s->LbTotalGeral->text(), u"50,00"_s) << "the counter's lines are still to pay";
        }
        for (QWidget* w : QApplication::allWidgets())
            if (w->inherits("fiscal::internal::TGrRotinaFiscal"))
                delete w;
        shell::cfg::set(hub().settings, shell::cfg::ImpressoraFiscal, QString());
        testing_support::giveBack(*child, hub().ZivaraRede, ownRoot);
    }
}

// The boxes answered as a user does, each told to the test as it shows.
class WatchedBoxes : public BoxAnswers {
public:
    std::function<void(const QString&)> shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && shown)
            if (auto* box = qobject_cast<ui::TDisplayZivara*>(watched))
                shown(box->MemoMensagem->toPlainText());
        return BoxAnswers::eventFilter(watched, event);
    }
};

// Cards through the TEF manager, charged before the sale is numbered: a
// card declined on slot 2 leaves nothing numbered, posted or printed; a
// printer that does not answer, given up, undoes the approved card; a
// manager gone meanwhile may be given up, its card kept for the next
// payment to undo; then two cards pay one sale, posted once, each
// confirmed by its voucher.
TEST_F(FastFoodTest, CardsAreChargedFirstAndUndoneWhenTheSaleStops)
{
    std::optional<testing_support::TefManagerStandIn> manager(std::in_place);
    using M = testing_support::TefManagerStandIn;
    ASSERT_TRUE(manager->start({M::card("decline", 1), M::card("approve")}));
    local(u"update formapag set tefredecartao='REDECARD' where descricao='VISA'"_s);
    local(u"insert into formapag (descricao,dias,administracao,clienteconta,tefredecartao) values ('MASTER',0,0,'CARTOES','REDECARD')"_s);
    shell::cfg::set(hub().settings, shell::cfg::TipoTef, u"Discado"_s);
    shell::cfg::set(hub().settings, shell::cfg::ViaTef, u"1"_s);
    bematechFront({"VISA", "MASTER"});
    WatchedBoxes boxes;
    TFastFood* s = openFast(boxes);
    group(s, "LANCHES");
    launch(s, "BATATA FRITA", 2);
    const int coo = ecf::simulator().state().lastCouponCoo;
    const auto pay = [&](std::initializer_list<std::pair<const char*, const char*>> paid) {
        touch(s->BtFastPagar);
        ASSERT_TRUE(s->PnFastPagar->isVisible());
        int k = 0;
        for (const auto& [forma, valor] : paid) {
            if (k > 0)
                s->FastForma[size_t(k)]->setCurrentIndex(s->FastForma[size_t(k)]->findText(QString::fromLatin1(forma)));
            s->Valor[size_t(k++)]->setText(QString::fromLatin1(valor));
        }
        boxes.texts.clear();
        activate(s);
        QTest::keyClick(s->Valor[0], Qt::Key_F2);
        settle();
    };
    const auto posted = [] { return value(u"select count(*) from venda"_s); };

    pay({{"DINHEIRO", "20,00"}, {"VISA", "30,00"}});
    EXPECT_EQ(boxes.texts.value(0), u"JOAO, não foi concluída a Transação, Verifique !!!"_s) << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_EQ(posted(), u"0"_s);
    EXPECT_EQ(ecf::simulator().state().lastCouponCoo, coo) << "no coupon";
    EXPECT_EQ(testing_support::queryRows(hub().ZivaraLocal, u"select count(*) from itbalcao"_s), QStringList{u"1"_s});

    ecf::Faults off = ecf::simulator().faults();
    off.off = true;
    ecf::simulator().setFaults(off);
    boxes.queue("NAO");
    pay({{"DINHEIRO", "20,00"}, {"VISA", "30,00"}});
    off.off = false;
    ecf::simulator().setFaults(off);
    EXPECT_TRUE(boxes.texts.contains(u"Impressora Fiscal não responde, tentar novamente ? Sim ou Não"_s))
        << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_FALSE(boxes.texts.filter(QRegularExpression(u"^Cancelada a transação:"_s)).isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_EQ(posted(), u"0"_s);
    QStringList requests = manager->taken(3);
    ASSERT_GE(requests.size(), 3) << requests.join(u' ').toStdString();
    EXPECT_TRUE(requests.contains(u"NCN|"_s + requests[1].section(u'|', 1))) << requests.join(u' ').toStdString();
    EXPECT_FALSE(requests.join(u' ').contains(u"CNF"_s));

    // The manager gone while the printer is asked about: waiting for it is
    // given up, the card is neither undone nor confirmed, only kept.
    off.off = true;
    ecf::simulator().setFaults(off);
    boxes.shown = [&](const QString& text) {
        if (text.contains(u"Impressora Fiscal não responde"_s))
            manager.reset();
    };
    pay({{"DINHEIRO", "20,00"}, {"VISA", "30,00"}});
    boxes.shown = {};
    EXPECT_FALSE(manager.has_value());
    off.off = false;
    ecf::simulator().setFaults(off);
    EXPECT_TRUE(boxes.texts.contains(u"JOAO, o Gerenciador TEF não responde, continuar aguardando ? Sim ou Não"_s))
        << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_TRUE(boxes.texts.filter(QRegularExpression(u"^Cancelada a transação:"_s)).isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_TRUE(tef::CardsPending(hub()));
    EXPECT_EQ(posted(), u"0"_s);

    // The manager back: the kept card is undone before the new ones.
    manager.emplace();
    ASSERT_TRUE(manager->start({M::card("approve")}));

    pay({{"DINHEIRO", "20,00"}, {"VISA", "15,00"}, {"MASTER", "15,00"}});
    EXPECT_EQ(posted(), u"1"_s) << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_GT(ecf::simulator().state().lastCouponCoo, coo);
    requests = manager->taken(5);
    EXPECT_EQ(requests.filter(u"NCN|"_s).size(), 1) << requests.join(u' ').toStdString();
    EXPECT_EQ(requests.filter(u"CRT|"_s).size(), 2) << requests.join(u' ').toStdString();
    EXPECT_EQ(requests.filter(u"CNF|"_s).size(), 2) << requests.join(u' ').toStdString();
    EXPECT_FALSE(tef::CardsPending(hub()));
    EXPECT_EQ(QString::fromUtf8(fileBytes(ecf::simulator().journalPath())).count(u"COMPROVANTE CRÉDITO OU DÉBITO"_s), 2);
    EXPECT_EQ(testing_support::queryRows(hub().ZivaraLocal, u"select count(*) from itbalcao"_s), QStringList{u"0"_s});
    endFiscalFront();
    shell::cfg::set(hub().settings, shell::cfg::ImpressoraFiscal, QString());
    shell::cfg::set(hub().settings, shell::cfg::TipoTef, QString());
}

// The tables page: only a whole number focuses a table; a launch to a free
// table makes its sale with the waiter's commission; a line of 2 goes to
// the cancellation panel; the last line deleted offers to free the table;
// an occupied table idle longer than the configured minutes is marked.
TEST_F(FastFoodTest, TablesLaunchDeleteAndFree)
{
    net(u"insert into mesas (mesa,situacao,numerovenda,empresa) values ('012','L','','LOJA'),('001','L','','LOJA')"_s);
    net(u"insert into mesas (mesa,situacao,numerovenda,empresa,ultimopedido) values "
        "('013','F','','LOJA',now() - interval 31 minute)"_s);
    net(u"update configgr set ruzavirtemposempedido=30"_s);
    BoxAnswers boxes;
    TFastFood* s = openFast(boxes);
    s->PgFastGrid->setCurrentIndex(1);
    settle();
    ASSERT_TRUE(s->FastMesa->isVisible());
    EXPECT_EQ(value(u"select situacao from mesas where mesa='013'"_s), u"D"_s);
    EXPECT_EQ(s->QtSemConsumoFast->text(), u"Inativo = 1"_s);
    EXPECT_EQ(s->QtAtivasFast->text(), u"Ativo = 1"_s);

    s->MesaFocada.clear();
    for (const char* typed : {"1", "12"}) {
        s->FastMesa->setText(QString::fromLatin1(typed));
        settle();
        EXPECT_TRUE(s->MesaFocada.isEmpty()) << typed;
    }
    // Left holding 0, a negative number or nothing, the box names table 001.
    for (const char* typed : {"0", "-3", ""}) {
        activate(s);
        s->FastMesa->setFocus();
        s->FastMesa->setText(QString::fromLatin1(typed));
        s->FastGarcom->setFocus();
        settle();
        EXPECT_EQ(s->FastMesa->text(), u"001"_s) << typed;
        EXPECT_EQ(s->MesaFocada, u"001"_s) << typed;
        s->MesaFocada.clear();
    }
    s->FastMesa->setText(u"012"_s);
    settle();
    EXPECT_EQ(s->MesaFocada, u"012"_s);

    s->FastGarcom->setCurrentIndex(s->FastGarcom->findText(u"ANA"_s));
    group(s, "LANCHES");
    product(s, "BATATA FRITA");
    touch(s->BtFastLancar);  // 25,00 at 10 %
    launch(s, "x burguer da casa", 2);
    const QString numero = value(u"select numerovenda from mesas where mesa='012'"_s);
    ASSERT_FALSE(numero.isEmpty());
    EXPECT_EQ(rows(u"select concat(codigo,'|',round(comissao,2),'|',round(vlcomissao,2)) from vendadet order by recno"_s),
              u"102|10.00|2.50 | 101|10.00|2.11"_s);
    EXPECT_EQ(value(u"select situacao from mesas where mesa='012'"_s), u"F"_s);
    EXPECT_EQ(s->LbTotalGeral->text(), u"46,08"_s);

    selectRow(s->DbgProdutos, 1);
    touch(s->BtFastExcluir);
    EXPECT_TRUE(s->PnCancelar->isVisible()) << "a line of 2 is cancelled by quantity";
    s->EdCancelamentoQtde->setText(u"2"_s);
    touch(s->findChild<QPushButton*>(u"BtCancelarSiga"_s));
    EXPECT_EQ(rows(u"select codigo from vendadet where numero='"_s + numero + u"' order by recno"_s), u"102"_s);

    boxes.queue("SIM");  // delete the line
    boxes.queue("SIM");  // free the table
    selectRow(s->DbgProdutos, 0);
    touch(s->BtFastExcluir);
    EXPECT_TRUE(boxes.texts.contains(u"JOAO, Deseja Liberar Mesa [ Mesa 012 ] ?"_s)) << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_EQ(value(u"select concat(situacao,'|',coalesce(numerovenda,'')) from mesas where mesa='012'"_s), u"L|"_s);
}

// The waiter chosen for a table, refused by the server, is told and the
// waiter the sale keeps (whose commission it pays) is shown again.
TEST_F(FastFoodTest, ARefusedWaiterOfATableIsToldAndTheStoredOneShown)
{
    net(u"insert into vendedor (nome,apelido) values ('PEDRO','PEDRO')"_s);
    net(u"insert into mesas (mesa,situacao,numerovenda,empresa,garcom) values ('012','F','VN-00000009/01','LOJA','PEDRO')"_s);
    net(u"insert into venda (numero,empresa,tipo,placa,total,data,vendedor) values ('VN-00000009/01','LOJA','1','Mesa 012',0,curdate(),'PEDRO')"_s);
    hub().ListaConfigRede << u"garcomgeral"_s;
    const auto restore = qScopeGuard([this] {
        hub().ListaConfigRede.removeAll(u"garcomgeral"_s);
        net(u"drop trigger if exists recusa_garcom"_s);
    });
    net(u"create trigger recusa_garcom before update on venda for each row begin if new.vendedor <> old.vendedor then "
        "signal sqlstate '45000' set message_text='fora do ar'; end if; end"_s);
    BoxAnswers boxes;
    TFastFood* s = openOnTable(boxes, u"012"_s);
    s->FastGarcom->setCurrentIndex(s->FastGarcom->findText(u"ANA"_s));
    boxes.queue("OK");
    group(s, "LANCHES");
    product(s, "BATATA FRITA");
    boxes.texts.clear();
    touch(s->BtFastLancar);
    EXPECT_EQ(value(u"select count(*) from vendadet where numero='VN-00000009/01'"_s), u"1"_s) << "the item entered";
    EXPECT_EQ(value(u"select concat(v.vendedor,'|',m.garcom) from venda v join mesas m on m.numerovenda=v.numero"_s), u"PEDRO|PEDRO"_s);
    EXPECT_EQ(s->FastGarcom->currentText(), u"PEDRO"_s);
    ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_TRUE(boxes.texts[0].startsWith(u"JOAO, o item foi lançado, mas não foi possível gravar o Garçom [ANA] na Mesa [012]: "_s))
        << boxes.texts[0].toStdString();
}

// A table's tip line stands beside its total at the fast food too: the
// table shown and the payment proposed come to the goods alone.
TEST_F(FastFoodTest, ATablesTipIsNotPaidAsItsSale)
{
    net(u"insert into mesas (mesa,situacao,numerovenda,empresa) values ('012','F','VN-00000009/01','LOJA')"_s);
    net(u"insert into venda (numero,empresa,tipo,placa,total,data) values ('VN-00000009/01','LOJA','1','Mesa 012',25,curdate())"_s);
    net(u"insert into vendadet (numero,empresa,codigo,descricao,qtde,precovenda,total,tipo,data) values "
        "('VN-00000009/01','LOJA','102','BATATA FRITA',1,25,25,'1',curdate()),"
        "('VN-00000009/01','LOJA','REPIQUE','REPIQUE',1,5,5,'1',curdate())"_s);
    BoxAnswers boxes;
    TFastFood* s = openOnTable(boxes, u"012"_s);
    ASSERT_EQ(s->MesaFocada, u"012"_s);
    EXPECT_EQ(s->LbTotalGeral->text(), u"25,00"_s);
    touch(s->BtFastPagar);
    EXPECT_EQ(s->FastTotalPagar->text(), u"R$ 25,00"_s);
    EXPECT_EQ(s->Valor[0]->text(), u"25,00"_s);
}

// Kitchen notes: ticking two ready-made notes writes them after the
// counter line's description (none ticked leaves it alone); the grid
// marks the line and a touch on it reads the note back; without lines the
// notes are refused. The pad: 7
// typed for the table field focuses table 007, letters type their hint.
TEST_F(FastFoodTest, KitchenNotesAndThePads)
{
    net(u"delete from obscoz"_s);
    net(u"insert into obscoz (descricao) values ('Sem cebola'),('Bem passado'),('Sem gelo')"_s);
    BoxAnswers boxes;
    TFastFood* s = openFast(boxes);
    boxes.texts.clear();
    touch(s->BtObservacaoCozinha);
    touch(s->findChild<QPushButton*>(u"BtSigaObsCozinha"_s));
    EXPECT_EQ(boxes.texts, QStringList{u"JOAO, Não existem itens lançados para colocar observação !!!"_s});
    EXPECT_EQ(boxes.captions.last(), u"Operação Incorreta"_s);
    EXPECT_FALSE(s->PnFastObservacaoCozinha->isVisible());

    group(s, "LANCHES");
    launch(s, "x burguer da casa");
    launch(s, "BATATA FRITA");
    selectRow(s->DbgFastFood, 0);
    touch(s->BtObservacaoCozinha);
    ASSERT_TRUE(s->PnFastObservacaoCozinha->isVisible());
    touchItem(s->LbObservacaoCozinha, u"Sem cebola"_s);
    touchItem(s->LbObservacaoCozinha, u"Bem passado"_s);
    testing_support::keepPicture(s, u"fastfood_obscoz.png"_s);
    touch(s->findChild<QPushButton*>(u"BtSigaObsCozinha"_s));
    EXPECT_FALSE(s->PnFastObservacaoCozinha->isVisible());
    EXPECT_EQ(testing_support::queryRows(hub().ZivaraLocal, u"select detalhada from itbalcao order by recno"_s),
              (QStringList{u"X BURGUER { Sem cebola\r\nBem passado }"_s, u""_s}));
    QAbstractItemModel* m = s->DbgFastFood->model();
    EXPECT_FALSE(m->data(m->index(0, 0), Qt::DecorationRole).isNull()) << "the note glyph";
    EXPECT_TRUE(m->data(m->index(1, 0), Qt::DecorationRole).isNull());
    EXPECT_EQ(m->data(m->index(1, 1), Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0xC6, 0xAA)) << "an even record";

    selectRow(s->DbgFastFood, 0);
    ASSERT_TRUE(s->PnObservacaoCozinha->isVisible());
    EXPECT_EQ(s->EdObsCozinha->toPlainText().remove(u'\r'), u"Sem cebola\nBem passado"_s);
    touch(s->findChild<QPushButton*>(u"ObservacaoSaida"_s));
    // Nothing ticked: the line keeps its plain description, no empty braces.
    selectRow(s->DbgFastFood, 1);
    touch(s->BtObservacaoCozinha);
    touch(s->findChild<QPushButton*>(u"BtSigaObsCozinha"_s));
    EXPECT_EQ(testing_support::queryRows(hub().ZivaraLocal, u"select detalhada=descricao from itbalcao order by recno"_s),
              (QStringList{u"0"_s, u"1"_s}));

    // A deleted line: red, struck out.
    selectRow(s->DbgFastFood, 1);
    touch(s->BtFastExcluir);
    EXPECT_TRUE(m->data(m->index(1, 1), Qt::FontRole).value<QFont>().strikeOut());
    EXPECT_EQ(m->data(m->index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    testing_support::keepPicture(s, u"fastfood_balcao.png"_s);

    s->PgFastGrid->setCurrentIndex(1);
    settle();
    touch(s->FastMesa);
    ASSERT_TRUE(s->PnNumeros->isVisible());
    touch(s->PnNumeros->findChild<QPushButton*>(u"Numero7"_s));
    touch(s->PnNumeros->findChild<QPushButton*>(u"Image9"_s));
    EXPECT_FALSE(s->PnNumeros->isVisible());
    EXPECT_EQ(s->FastMesa->text(), u"007"_s);
    EXPECT_EQ(s->MesaFocada, u"007"_s);
    testing_support::keepPicture(s, u"fastfood_mesas.png"_s);

    touch(s->FastMesa);
    ASSERT_TRUE(s->PnLetras->isVisible());
    touch(s->PnLetras->findChild<QPushButton*>(u"LetraB"_s));
    touch(s->PnNumeros->findChild<QPushButton*>(u"Numero1"_s));
    EXPECT_EQ(s->PnFastEscolhaNumero->text(), u"B1"_s);
    testing_support::keepPicture(s, u"fastfood_teclado.png"_s);
    touch(s->PnNumeros->findChild<QPushButton*>(u"ImagemSaidaNumero"_s));
}

// A table's line: a ready-made note written into the sale's line, the
// kitchen's mark shown. "Pré Conta" on the tables page: the focused
// table's bill on the pre-account printer and the table asking for it; a
// table without a sale is refused.
TEST_F(FastFoodTest, ATablesNoteAndItsPreAccount)
{
    QTemporaryDir dir;
    const QString printed = voucherPrinter(dir);
    hub().printers().LoadPrinterNames();
    local(u"update configgrl set precontapapel='Genérica'"_s);
    sale("012", "VN-00000001/01", "F", {{"102", 2, 25}, {"101", 1, 10}});
    net(u"update vendadet set descricao=if(codigo='102','BATATA FRITA','X BURGUER'), converte=if(codigo='101','C','')"_s);
    net(u"delete from obscoz"_s);
    net(u"insert into obscoz (descricao) values ('Sem sal')"_s);
    BoxAnswers boxes;
    TFastFood* s = openFast(boxes);
    EXPECT_FALSE(s->BtFastPreConta->isVisible());
    s->PgFastGrid->setCurrentIndex(1);
    settle();
    ASSERT_TRUE(s->BtFastPreConta->isVisible());
    s->FastMesa->setText(u"005"_s);
    settle();
    boxes.texts.clear();
    touch(s->BtFastPreConta);
    EXPECT_EQ(boxes.texts, QStringList{u"JOAO, Mesa [005] não tem venda associada. Verifique !!!"_s});
    EXPECT_TRUE(fileBytes(printed).isEmpty());

    s->FastMesa->setText(u"012"_s);
    settle();
    selectRow(s->DbgProdutos, 0);
    touch(s->BtObservacaoCozinha);
    touchItem(s->LbObservacaoCozinha, u"Sem sal"_s);
    touch(s->findChild<QPushButton*>(u"BtSigaObsCozinha"_s));
    EXPECT_EQ(rows(u"select detalhada from vendadet order by recno"_s), u"BATATA FRITA { Sem sal } | "_s);
    QAbstractItemModel* m = s->DbgProdutos->model();
    EXPECT_FALSE(m->data(m->index(0, 0), Qt::DecorationRole).isNull()) << "the note glyph";
    EXPECT_FALSE(m->data(m->index(1, 1), Qt::DecorationRole).isNull()) << "sent to the kitchen";
    EXPECT_TRUE(m->data(m->index(0, 1), Qt::DecorationRole).isNull());

    touch(s->BtFastPreConta);
    EXPECT_EQ(value(u"select situacao from mesas where mesa='012'"_s), u"C"_s);
    const QString bill = QString::fromLatin1(fileBytes(printed));
    EXPECT_TRUE(bill.contains(u"BATATA FRITA"_s) && bill.contains(u"50,00"_s)) << bill.toStdString();
    EXPECT_EQ(s->QtPrecontaFast->text(), u"Conta = 1"_s);
    local(u"update configgrl set precontapapel=''"_s);
}

// The row the raw materials' exits are made out to is no waiter to choose.
TEST_F(FastFoodTest, TheStocksOwnStaffRowIsNoWaiter)
{
    net(u"insert into vendedor (nome,apelido) values (%1,%1)"_s.arg(db::quote(stock::rawMaterialExitStaff())));
    BoxAnswers boxes;
    TFastFood* s = openFast(boxes);
    QStringList waiters;
    for (int k = 0; k < s->FastGarcom->count(); ++k)
        waiters << s->FastGarcom->itemText(k);
    EXPECT_EQ(waiters, QStringList{u"ANA"_s});
}

// "Utilitário" opens the front screen's utilities panel; "F6 Cálculo" (its
// button and key) the calculator; "Fiscal", with a fiscal printer
// configured, the printer's functions, or the fiscal menu in the fiscal
// edition.
TEST_F(FastFoodTest, TheToolsOpenTheirPanels)
{
    QStringList reached;
    QStringList args;
    const QStringList keys{u"ShowCalculator"_s, u"TGrRotinaFiscal.EditarFuncoesFiscais"_s, u"TMenuFiscalPAF"_s};
    for (const QString& k : keys)
        shell::Screens::registerOpener(k, [&reached, &args, k](const shell::ScreenRequest& r) {
            reached << k;
            args << r.args.join(u',');
        });
    BoxAnswers boxes;
    TFastFood* s = openFast(boxes);
    EXPECT_FALSE(s->BtFastFiscal->isEnabled()) << "no fiscal printer";
    touch(s->BtFastUtil);
    TRestaurante* front = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* r = qobject_cast<TRestaurante*>(w))
            front = r;
    ASSERT_NE(front, nullptr);
    EXPECT_TRUE(front->PnUtil->isVisible());
    front->PnUtil->hide();

    group(s, "LANCHES");
    launch(s, "BATATA FRITA");
    touch(s->BtFastPagar);
    ASSERT_TRUE(s->PnFastPagar->isVisible());
    touch(s->BtFastCalcular);
    activate(s);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : s, Qt::Key_F6);
    settle();
    EXPECT_EQ(reached, (QStringList{u"ShowCalculator"_s, u"ShowCalculator"_s}));
    EXPECT_EQ(args, (QStringList{u"M"_s, u"M"_s})) << "modal";
    touch(s->PnFastPagar->findChild<QPushButton*>(u"BtFastSairPagamento"_s));
    local(u"delete from itbalcao"_s);
    s->close();
    settle();

    reached.clear();
    for (const char* version : {"", "PAF"}) {
        shell::cfg::set(hub().settings, shell::cfg::ImpressoraFiscal, u"Bematech - MP2100 TH FI"_s);
        shell::cfg::set(hub().settings, shell::cfg::VersaoEspecial, QString::fromLatin1(version));
        TFastFood* f = openFast(boxes);
        ASSERT_TRUE(f->BtFastFiscal->isEnabled());
        touch(f->BtFastFiscal);
        f->close();
        settle();
    }
    EXPECT_EQ(reached, (QStringList{u"TGrRotinaFiscal.EditarFuncoesFiscais"_s, u"TMenuFiscalPAF"_s}));
    shell::cfg::set(hub().settings, shell::cfg::VersaoEspecial, QString());
    for (const QString& k : keys)
        shell::Screens::unregisterOpener(k);
    shell::registerCalculatorScreen();
    fiscal::registerScreens();
}

// Leaving with launched lines asks first; "NAO" keeps every line.
TEST_F(FastFoodTest, LeavingWithLinesAsks)
{
    BoxAnswers boxes;
    TFastFood* s = openFast(boxes);
    group(s, "LANCHES");
    launch(s, "BATATA FRITA");
    touch(s->BtFastSaida);
    ASSERT_FALSE(boxes.texts.isEmpty());
    EXPECT_TRUE(boxes.texts.last().startsWith(u"JOAO, Foram Feitos Lançamentos porém não foi concluído a Venda. "_s));
    EXPECT_EQ(boxes.captions.last(), u"Responda-me"_s);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(testing_support::queryRows(hub().ZivaraLocal, u"select count(*) from itbalcao"_s), QStringList{u"1"_s});
}

} // namespace restaurant_tests

