// The restaurant's front screen driven by keys, as a cashier does: its first
// opening, the fixed table and the shop profile, the map's states and idle
// marks, the table checks of the pre-account and payment panels, an item on
// a free table, the product look-up, a pre-account made active again, F4 and
// the checks on leaving a field.
#include "frontfixture.h"
#include "statementlog.h"
#include "restaurant/tablemap.h"
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>

using namespace restaurant_tests;
using namespace Qt::StringLiterals;

namespace {


TEST_F(FrontScreenTest, FirstOpeningMakesItsRowsOnceAndASecondOpeningRaisesTheSameWindow)
{
    sale("009", "VN-00000090/01", "A", {{"777", 1, 8}});
    TRestaurante* s = open();
    EXPECT_EQ(TRestaurante::Abrir(hub()), s) << "a second \"&Atendimento\" raises the same window";
    EXPECT_EQ(value(u"select situacao from mesas where mesa='009'"_s), u"F"_s) << "\"A\" tables become occupied";
    EXPECT_EQ(s->MesaFocada(), u"009"_s) << "the first table with a sale";
    delete s;
    open();
    EXPECT_EQ(value(u"select count(*) from estoque where codigo='TXSERVICO'"_s), u"1"_s);
    EXPECT_EQ(value(u"select count(*) from estoque where codigo='COUVERT'"_s), u"1"_s);
    EXPECT_EQ(value(u"select count(*) from mesas where mesa='BLC'"_s), u"1"_s);
    TearDown();
    net(u"delete from vendadet"_s);
    net(u"update mesas set numerovenda=''"_s);
    shell::cfg::set(hub().settings, shell::cfg::MultiEmpresa, true);
    shell::cfg::set(hub().settings, shell::cfg::EmpresaPadrao, u"FILIAL"_s);
    TRestaurante* f = open();
    EXPECT_EQ(value(u"select count(*) from estoque where codigo='TXSERVICO' and empresa='FILIAL'"_s), u"1"_s);
    EXPECT_EQ(value(u"select count(*) from mesas where mesa='BLC'"_s), u"2"_s) << "each company its own";
    EXPECT_EQ(f->MesaFocada(), u"001"_s) << "no table with a sale";
}

// The front screen and the fast food read the paper's blank lines, the idle
// limit and the tables this workstation shows through one function.
TEST_F(FrontScreenTest, BothTableScreensReadTheTableServiceAlike)
{
    net(u"delete from mesas"_s);
    net(u"insert into mesas (mesa,situacao,empresa,setor) values ('005','L','LOJA','TERRACO'),('007','L','LOJA','SALAO'),"
        u"('009','L','','TERRACO'),('011','L','FILIAL','TERRACO'),('013','L','LOJA',null)"_s);
    struct Case {
        const char* paper;        // configgr's lines and idle minutes
        const char* workstation;  // configgrl's sector and fixed table
        int top, bottom;
        qint64 idleSeconds;
        const char* tables;
    };
    const Case cases[] = {
        {"ruzavirqtdelinhastopo=0,ruzavirqtdelinhasrodape=-2,ruzavirtemposempedido=0", "ruzavirsetor='',ruzavirmesafixa=''", 3, 3, 0,
         "005 007 009 013"},
        {"ruzavirqtdelinhastopo=2,ruzavirqtdelinhasrodape=5,ruzavirtemposempedido=15", "ruzavirsetor='TERRACO',ruzavirmesafixa=''", 2, 5,
         900, "005 009 013"},
        {"ruzavirqtdelinhastopo=1,ruzavirqtdelinhasrodape=1,ruzavirtemposempedido=1", "ruzavirsetor='TERRACO',ruzavirmesafixa='009'", 1,
         1, 60, "009"},
        {"ruzavirqtdelinhastopo=4,ruzavirqtdelinhasrodape=0,ruzavirtemposempedido=0", "ruzavirsetor='',ruzavirmesafixa='011'", 4, 3, 0, ""},
    };
    for (const Case& c : cases) {
        net(u"update configgr set "_s + QLatin1String(c.paper));
        local(u"update configgrl set "_s + QLatin1String(c.workstation));
        const restaurant::internal::TableService t = restaurant::internal::readTableService(hub(), u"LOJA"_s);
        EXPECT_EQ(t.linhasTopo, c.top) << c.paper;
        EXPECT_EQ(t.linhasRodape, c.bottom) << c.paper;
        EXPECT_EQ(t.idleSeconds, c.idleSeconds) << c.paper;
        EXPECT_EQ(testing_support::queryRows(hub().ZivaraRede, u"select mesa from mesas"_s + t.filter + u" order by mesa"_s).join(u' '),
                  QLatin1String(c.tables))
            << c.workstation;
    }
}

TEST_F(FrontScreenTest, AFixedTableAndTheShopProfile)
{
    local(u"update configgrl set ruzavirmesafixa='007'"_s);
    TRestaurante* s = open();
    EXPECT_EQ(s->DbMesa->text(), u"007"_s);
    EXPECT_TRUE(s->DbMesa->isReadOnly());
    EXPECT_TRUE(s->DbMesa->styleSheet().contains(u"C0C0C0"_s));
    ASSERT_EQ(s->Arvore->count(), 1);
    EXPECT_EQ(s->Arvore->item(0)->text(), u"007"_s);
    TearDown();

    local(u"update configgrl set ruzavirmesafixa=''"_s);
    shell::cfg::set(hub().settings, shell::cfg::RuzavirPerfil, u"Loja"_s);
    s = open();
    EXPECT_EQ(s->PnGarcon->text(), u"Vendedor"_s);
    EXPECT_EQ(s->Vendedor->text(), u"Vendedor"_s);
    for (int page : {1, 2, 0}) {
        s->Pagina->setCurrentIndex(page);
        settle();
        EXPECT_TRUE(s->buttons.value(u"PreConta"_s)->isHidden()) << "page " << page;
    }
    EXPECT_EQ(s->PnGarcon->text(), u"Vendedor"_s);
}

TEST_F(FrontScreenTest, TheMapShowsEachStateAndMarksIdleTablesByTheRealElapsedTime)
{
    net(u"update configgr set ruzavirtemposempedido=30"_s);
    net(u"delete from mesas"_s);
    const auto at = [&](int minutes) { return now.addSecs(-60 * minutes).toString(u"yyyy-MM-dd hh:mm:ss"_s); };
    net(u"insert into mesas (mesa,situacao,empresa,ultimopedido) values ('001','F','LOJA','%1'),('002','F','LOJA',null),"
        "('003','C','LOJA',null),('004','L','LOJA',null),('005','F','LOJA','%2'),('BLC','L','LOJA',null)"_s.arg(at(31), at(29)));
    TRestaurante* s = open();
    EXPECT_EQ(value(u"select group_concat(mesa order by mesa) from mesas where situacao='D'"_s), u"001,002"_s)
        << "31 minutes and never ordered turn inactive; 29 minutes do not";
    net(u"update mesas set situacao='F' where mesa in ('001','002')"_s);
    s->MontaMesa(s->DbMesa);
    EXPECT_EQ(s->QtAtivas->text(), u"Ativo = 3"_s) << "marked in this pass: counted active and inactive";
    EXPECT_EQ(s->QtSemconsumo->text(), u"Inativo = 2"_s);
    QStringList shown;
    for (int i = 0; i < s->Arvore->count(); ++i)
        shown << s->Arvore->item(i)->text() + u":"_s + s->Arvore->item(i)->data(Qt::UserRole).toString();
    shown.sort();
    EXPECT_EQ(shown, (QStringList{u"001:3"_s, u"002:3"_s, u"003:1"_s, u"004:2"_s, u"005:0"_s})) << "every table but BLC";
    // Already inactive: counted inactive only.
    s->MontaMesa(s->DbMesa);
    EXPECT_EQ(s->QtAtivas->text(), u"Ativo = 1"_s);
    EXPECT_EQ(s->QtPreConta->text(), u"Conta = 1"_s);
    EXPECT_EQ(s->QtMesaLivre->text(), u"Livre = 1"_s);
    EXPECT_EQ(s->QtSemconsumo->text(), u"Inativo = 2"_s);
    s->counterMode = true;
    s->MontaMesa(s->DbMesa);
    ASSERT_EQ(s->Arvore->count(), 1);
    EXPECT_EQ(s->Arvore->item(0)->text(), u"BLC"_s);
    // The list: each row in its state's colour.
    s->Pagina->setCurrentIndex(1);
    settle();
    QStringList colours;
    for (int r = 0; r < s->mesasModel->rowCount(); ++r)
        colours << s->mesasModel->text(r, 1) + u":"_s
                + s->mesasModel->data(s->mesasModel->index(r, 0), Qt::ForegroundRole).value<QColor>().name();
    colours.sort();
    EXPECT_EQ(colours, (QStringList{u"001:#0000ff"_s, u"002:#0000ff"_s, u"003:#ff0000"_s, u"004:#000000"_s, u"005:#0000ff"_s,
                                    u"BLC:#000000"_s}));
    TearDown();

    net(u"update configgr set ruzavirtemposempedido=0"_s);
    net(u"update mesas set situacao='F' where mesa in ('001','002')"_s);
    s = open();
    s->MontaMesa(s->DbMesa);
    EXPECT_EQ(value(u"select count(*) from mesas where situacao='D'"_s), u"0"_s) << "0: never idle";
}

TEST_F(FrontScreenTest, ThePreAccountAndPaymentPanelsCheckTheirTable)
{
    sale("006", "VN-00000060/01", "F", {{"777", 2, 8}, {"COUVERT", 1, 5}, {"TXSERVICO", 1, 2}});
    sale("BLC", "VN-00000061/01", "L", {{"777", 1, 8}});
    TRestaurante* s = open();
    BoxAnswers boxes;
    QTest::keyClick(s->DbMesa, Qt::Key_F6);
    settle();
    ASSERT_TRUE(s->PnPreConta->isVisible());
    typeAndLeave(s->EdMesaPreconta, u"6"_s);
    EXPECT_EQ(s->EdMesaPreconta->text(), u"006"_s);
    EXPECT_EQ(s->DbOcupantes->text(), u"2"_s) << "the sale's people";
    EXPECT_TRUE(boxes.texts.isEmpty());
    typeAndLeave(s->EdMesaPreconta, u"BLC"_s);
    typeAndLeave(s->EdMesaPreconta, u"5"_s);
    EXPECT_EQ(boxes.texts, (QStringList{u"JOAO, Mesa [000] não Existe ou não está disponível em tela. Verifique !!!"_s,
                                        u"JOAO, Mesa [005] não tem Venda Associada. Verifique !!!"_s}));
    s->PnPreConta->hide();

    boxes.texts.clear();
    hub().ListaConfigRede << u"fecharmesasempreconta"_s;
    s->AssimilaConfiguracao();
    QTest::keyClick(s->DbMesa, Qt::Key_F5);
    settle();
    ASSERT_TRUE(s->PnForma->isVisible());
    typeAndLeave(s->EdMesaPagamento, u"6"_s);
    EXPECT_EQ(boxes.texts, QStringList{u"JOAO, Mesa [006] não pode ser Feito Pagamento pois não foi Impresso ainda a Pré-Conta, "
                                       u"Defina na Configuração se a impressão da Pré-Conta deve ser Obrigatória !!!"_s});
    boxes.texts.clear();
    typeAndLeave(s->EdMesaPagamento, u"BLC"_s);
    EXPECT_EQ(s->EdMesaPagamento->text(), u"BLC"_s);
    EXPECT_TRUE(boxes.texts.isEmpty()) << "the counter pays without a pre-account";
    net(u"update mesas set situacao='C' where mesa='006'"_s);
    typeAndLeave(s->EdMesaPagamento, u"6"_s);
    EXPECT_TRUE(boxes.texts.isEmpty());
    EXPECT_EQ(s->EdServico->text(), u"1,60"_s) << "10 % of the items without the service and the cover";
    typeAndLeave(s->EdMesaPagamento, u"0"_s);
    EXPECT_FALSE(s->PnForma->isVisible()) << "\"000\" closes the panel";
}

TEST_F(FrontScreenTest, AnItemOnAFreeTableMakesItsSaleAndOccupiesIt)
{
    TRestaurante* s = open();
    BoxAnswers boxes;
    order(s, u"005"_s, u"777"_s, u"2"_s);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
    const QString numero = value(u"select numero from venda"_s);
    EXPECT_TRUE(QRegularExpression(u"^VN-\\d{8}/01$"_s).match(numero).hasMatch()) << numero.toStdString();
    EXPECT_EQ(value(u"select concat(tipo,'|',placa,'|',cliente,'|',vendedor,'|',observacao) from venda"_s),
              u"1|Mesa 005|CONSUMIDOR|ANA|Entrada:["_s + now.toString(u"dd/MM/yyyy hh:mm:ss"_s) + u"]"_s);
    EXPECT_EQ(value(u"select concat(situacao,'|',numerovenda,'|',garcom,'|',abertura is not null,'|',ultimopedido is not null) "
                    "from mesas where mesa='005'"_s),
              u"F|"_s + numero + u"|ANA|1|1"_s);
    EXPECT_EQ(value(u"select concat(codigo,'|',round(qtde,2),'|',round(total,2)) from vendadet"_s), u"777|2.00|16.00"_s);
    EXPECT_EQ(value(u"select round(saldo,2) from estoque where codigo='777'"_s), u"18"_s);
    EXPECT_EQ(s->QtdeProdutos->text(), u"1"_s);
    EXPECT_EQ(s->NumeroVenda->text(), numero);

    // An idle header of an earlier day, without lines of its date, is taken over; the opening time stays.
    net(u"insert into venda (numero,empresa,tipo,placa,total,data) values ('VN-00000040/01','LOJA','1','',0,curdate()-interval 1 day)"_s);
    order(s, u"007"_s, u"777"_s, u"1"_s, u"2"_s);
    EXPECT_EQ(value(u"select numerovenda from mesas where mesa='007'"_s), u"VN-00000040/01"_s);
    EXPECT_EQ(value(u"select abertura is null from mesas where mesa='007'"_s), u"1"_s);
    EXPECT_EQ(value(u"select concat(placa,'|',round(frete)) from venda where numero='VN-00000040/01'"_s), u"Mesa 007|2"_s);

    // The people count, when required, is asked before anything is written.
    hub().ListaConfigRede.clear();
    s->AssimilaConfiguracao();
    net(u"insert into mesas (mesa,situacao,numerovenda,empresa) values ('008','L','','LOJA')"_s);
    s->DbPessoas->clear();
    order(s, u"008"_s, u"777"_s);
    EXPECT_EQ(boxes.texts.value(0), u"JOAO, preencha a quantidade de pessoas por Mesa, definido como obrigatório na configuração !!!"_s);
    EXPECT_EQ(value(u"select count(*) from venda"_s), u"2"_s);
    EXPECT_EQ(value(u"select situacao from mesas where mesa='008'"_s), u"L"_s);
    boxes.texts.clear();
    order(s, u"008"_s, u"777"_s, u"1"_s, u"3"_s);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u"|"_s).toStdString();
    EXPECT_EQ(value(u"select round(v.frete) from venda v join mesas m on m.numerovenda=v.numero where m.mesa='008'"_s), u"3"_s);
}

// The product's and the table's texts read with the line, commas and
// accents in them, reach the line, its stock company's read and the screen
// as stored.
TEST_F(FrontScreenTest, ALineTakesTheProductsAndTheTablesTextsAsStored)
{
    net(u"update estoque set codigofornecedor='F,7é', unidade='PÇ', tributaria='T1', observacao='Gelado, sem açúcar', "
        "empresabaixa='LOJA' where codigo='777'"_s);
    sale("005", "VN-00000002/01", "F", {{"777", 1, 8}});
    net(u"update mesas set cliente='Zé, da Silva', garcompadrao='ANA' where mesa='005'"_s);
    TRestaurante* s = open();
    BoxAnswers boxes;
    order(s, u"005"_s, u"777"_s);
    EXPECT_EQ(boxes.texts, QStringList{u"Gelado, sem açúcar"_s});
    EXPECT_EQ(value(u"select concat_ws('|',codigofornecedor,unidade,sittrib,empresabaixa) from vendadet order by recno desc"_s),
              u"F,7é|PÇ|T1|LOJA"_s);
    EXPECT_EQ(s->NomeCliente->text().trimmed(), u"Zé, da Silva"_s);
}

// A line on an occupied table: its tax rate, the stock, the sale's total and
// the table's last order written together, and the total shown as stored,
// a terminal's line in between included.
TEST_F(FrontScreenTest, AnItemOnAnOccupiedTableIsOneTransactionAndShowsTheStoredTotal)
{
    net(u"insert into tributo (codigo,icms,reducao) values ('T18',18,33.33)"_s);
    net(u"update estoque set tributaria='T18' where codigo='777'"_s);
    sale("005", "VN-00000002/01", "F", {{"777", 1, 8}});
    TRestaurante* s = open();
    BoxAnswers boxes;
    order(s, u"005"_s, u"777"_s);
    restaurant::internal::TRuzavirDb::of(hub()).LancarVendaTerminal(u"ANA"_s, u"005"_s, u"777"_s, u"1"_s, {}, {}, 0);
    net(u"update mesas set ultimopedido='2000-01-01' where mesa='005'"_s);
    testing_support::StatementLog log;
    order(s, u"005"_s, u"777"_s, u"2"_s);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_EQ(log.containing(u"start transaction"_s).size(), 1) << log.statements.join(u"\n"_s).toStdString();
    EXPECT_EQ(value(u"select concat(round(qtde,2),'|',round(icms,4)) from vendadet order by recno desc"_s), u"2.00|12.0006"_s);
    EXPECT_EQ(value(u"select round(total,2) from venda where numero='VN-00000002/01'"_s), u"40"_s);
    EXPECT_DOUBLE_EQ(s->TotalDisplay(), 40) << "the terminal's line is in the total shown";
    EXPECT_EQ(value(u"select concat(situacao,'|',date_format(ultimopedido,'%d/%m/%Y %H:%i:%s')) from mesas where mesa='005'"_s),
              u"F|"_s + now.toString(u"dd/MM/yyyy hh:mm:ss"_s));
    EXPECT_EQ(value(u"select round(saldo,2) from estoque where codigo='777'"_s), u"16"_s);
    EXPECT_EQ(s->DbgVenda->model()->rowCount(), 4);

    // Nothing else changed the sale: the next line is shown without reading
    // it again, and the map is built from what was read with the product,
    // the table moved past those ordered before it.
    net(u"insert into mesas (mesa,situacao,numerovenda,empresa,ultimopedido) values ('001','F','','LOJA','%1'),"
        "('002','F','','LOJA',null),('003','L','','LOJA',null)"_s.arg(now.addSecs(-3600).toString(u"yyyy-MM-dd hh:mm:ss"_s)));
    net(u"update mesas set ultimopedido='2000-01-01' where mesa='005'"_s);
    s->QtdeProdutos->setText(u"1"_s);
    s->DEntrada->setText(u"777"_s);
    testing_support::StatementLog again;
    s->postItem();
    const QStringList afterLine = again.statements.mid(again.statements.indexOf(u"commit"_s));
    EXPECT_TRUE(afterLine.filter(u"from vend"_s).isEmpty()) << again.statements.join(u"\n"_s).toStdString();
    EXPECT_TRUE(afterLine.filter(u"from mesas"_s).isEmpty()) << "the map read with the product is built again";
    const auto map = [&] {
        QStringList shown;
        for (int i = 0; i < s->Arvore->count(); ++i)
            shown << s->Arvore->item(i)->text() + u":"_s + s->Arvore->item(i)->data(Qt::UserRole).toString();
        return shown + QStringList{s->QtAtivas->text(), s->QtMesaLivre->text()};
    };
    const QStringList built = map();
    s->MontaMesa(s->DbMesa);
    EXPECT_EQ(built, map()) << "the line's table in its place, as the map read again shows it";
    EXPECT_DOUBLE_EQ(s->TotalDisplay(), 48);
    EXPECT_EQ(value(u"select round(total,2) from venda where numero='VN-00000002/01'"_s), u"48"_s);
    EXPECT_EQ(s->DbgVenda->model()->rowCount(), 5);
    const db::Query& lines = restaurant::internal::TRuzavirDb::of(hub()).VendaDet;
    EXPECT_EQ(lines.fieldAt(lines.recordCount() - 1, u"RECNO"_s).asString(),
              value(u"select max(recno) from vendadet where numero='VN-00000002/01'"_s))
        << "the line posted is the one shown";
}

// A line's stock and its table's last order are written with it, its
// sale's total beside them; where another device took one of those rows
// away meanwhile, the others are still written.
TEST_F(FrontScreenTest, ALineMovesTheStockTheTableAndTheSaleEvenWhenAnotherRowIsGone)
{
    const struct {
        const char* name;
        const char* meantime;
        const char* balance;  // of 777 after the line
        const char* total;    // the sale's
        const char* table;    // the table's state and whether its last order is the line's
        bool told;            // whether the screen then tells of the table gone
    } cases[] = {{"all there", nullptr, "18", "24", "F|1", false},
                 {"the sale gone", "delete from venda where numero='VN-00000002/01'", "18", "", "F|1", false},
                 {"the table gone", "delete from mesas where mesa='005'", "18", "24", "", true},
                 {"the product gone", "delete from estoque where codigo='777'", "", "24", "F|1", false}};
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!std::exchange(first, false)) {
            TearDown();
            SetUp();
        }
        sale("005", "VN-00000002/01", "F", {{"777", 1, 8}});
        net(u"update mesas set ultimopedido='2000-01-01' where mesa='005'"_s);
        TRestaurante* s = open();
        db::Connection other;
        ASSERT_TRUE(testing_support::connectLike(other, hub().ZivaraRede));
        bool ran = false;
        db::setStepHook([&](const char* step) {
            if (c.meantime && !ran && QLatin1String(step) == QLatin1String("restaurante.lines"))
                ran = other.execute(QLatin1String(c.meantime)).ok;
        });
        BoxAnswers boxes;
        order(s, u"005"_s, u"777"_s, u"2"_s);
        db::setStepHook({});
        EXPECT_EQ(ran, c.meantime != nullptr);
        EXPECT_EQ(boxes.texts.isEmpty(), !c.told) << boxes.texts.join(u" | "_s).toStdString();
        EXPECT_EQ(value(u"select cast(saldo as double) from estoque where codigo='777'"_s), QLatin1String(c.balance));
        EXPECT_EQ(value(u"select cast(total as double) from venda where numero='VN-00000002/01'"_s), QLatin1String(c.total));
        EXPECT_EQ(value(u"select concat(situacao,'|',ultimopedido>'2001-01-01') from mesas where mesa='005'"_s), QLatin1String(c.table));
        EXPECT_EQ(value(u"select concat(count(*),'|',cast(sum(total) as double)) from vendadet where numero='VN-00000002/01'"_s), u"2|24"_s);
    }
}

// The lines shown after each line are those the sale's lines read again
// show: a line added to the rows shown, a terminal's line in between.
TEST_F(FrontScreenTest, TheLinesShownAfterEachLineAreTheSalesLinesReadAgain)
{
    product("888", "PASTEL", 6.5, 50);
    sale("005", "VN-00000002/01", "F", {{"777", 1, 8}});
    TRestaurante* s = open();
    BoxAnswers boxes;
    const auto shown = [&] {
        QStringList rows;
        const QAbstractItemModel* m = s->DbgVenda->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->index(r, c).data().toString();
            rows << cells.join(u'|');
        }
        return rows << s->LbTotalDisplay->text();
    };
    order(s, u"005"_s, u"777"_s);
    order(s, u"005"_s, u"888"_s, u"2"_s);
    restaurant::internal::TRuzavirDb::of(hub()).LancarVendaTerminal(u"ANA"_s, u"005"_s, u"888"_s, u"1"_s, {}, {}, 0);
    order(s, u"005"_s, u"777"_s, u"3"_s);
    // The table entered and left again reads its sale; the line on it then
    // only adds its row.
    s->QtdeProdutos->setText(u"1"_s);
    s->DEntrada->setText(u"888"_s);
    QSignalSpy resets(s->DbgVenda->model(), &QAbstractItemModel::modelReset);
    QSignalSpy added(s->DbgVenda->model(), &QAbstractItemModel::rowsInserted);
    s->postItem();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_EQ(resets.size(), 0) << "the rows shown are kept";
    EXPECT_EQ(added.size(), 1);
    const QStringList incremental = shown();
    restaurant::internal::TRuzavirDb::of(hub()).Scroll();
    EXPECT_EQ(incremental, shown());
    ASSERT_EQ(incremental.size(), 7);
    EXPECT_EQ(incremental[5], u"888|PASTEL||UN|1||6,50|6,50"_s) << incremental.join(u"\n"_s).toStdString();
    EXPECT_EQ(incremental[6], u"66,00"_s);

    // Another device gives the table another sale while the old one stays
    // as shown: the line goes to the table's sale, which is shown read again.
    sale("005", "VN-00000003/01", "F", {{"888", 1, 6.5}});
    s->QtdeProdutos->setText(u"1"_s);
    s->DEntrada->setText(u"777"_s);
    s->postItem();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_EQ(value(u"select count(*) from vendadet where numero='VN-00000003/01'"_s), u"2"_s);
    EXPECT_EQ(s->NumeroVenda->text(), u"VN-00000003/01"_s);
    const QStringList other = shown();
    restaurant::internal::TRuzavirDb::of(hub()).Scroll();
    EXPECT_EQ(other, shown());
    EXPECT_EQ(other.size(), 3) << other.join(u"\n"_s).toStdString();
    EXPECT_EQ(other.last(), u"14,50"_s);
}

// The sale and the map read beside a line on a session of their own: when
// that session is lost, the line is posted once all the same, the sale is
// read again and the map read on its own; the next line makes the session
// again.
TEST_F(FrontScreenTest, ALineWhoseSideReadIsLostReadsTheSaleAndTheMapItself)
{
    sale("005", "VN-00000002/01", "F", {{"777", 1, 8}});
    net(u"insert into mesas (mesa,situacao,numerovenda,empresa) values ('006','L','','LOJA')"_s);
    TRestaurante* s = open();
    BoxAnswers boxes;
    // This program's sessions only: other test programs share the server.
    const auto sessions = [] {
        return testing_support::queryRows(hub().ZivaraRede,
                                          u"select id from information_schema.processlist where db=database() order by id"_s);
    };
    const QStringList before = sessions();
    order(s, u"005"_s, u"777"_s);
    // The session of this database the first line made is the side read's.
    QStringList made = sessions();
    for (const QString& id : before)
        made.removeAll(id);
    ASSERT_EQ(made.size(), 1) << made.join(u","_s).toStdString();
    net(u"kill "_s + made.front());
    // Another device takes table 006 meanwhile.
    net(u"update mesas set situacao='F' where mesa='006'"_s);
    for (const bool lost : {true, false}) {
        testing_support::StatementLog log;
        s->QtdeProdutos->setText(lost ? u"2"_s : u"3"_s);
        s->DEntrada->setText(u"777"_s);
        s->postItem();
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
        EXPECT_EQ(log.containing(u"insert into vendadet"_s).size(), 1);
        const QStringList afterLine = log.statements.mid(log.statements.lastIndexOf(u"commit"_s));
        EXPECT_EQ(afterLine.filter(u"select recno,situacao,mesa"_s).size(), lost ? 1 : 0) << log.statements.join(u"\n"_s).toStdString();
        EXPECT_EQ(afterLine.filter(u"from vendadet"_s).size(), lost ? 1 : 0) << "the sale read again only where the side read was lost";
    }
    EXPECT_EQ(value(u"select concat(count(*),'/',round(sum(total),2)) from vendadet where numero='VN-00000002/01'"_s), u"4/56.00"_s);
    EXPECT_DOUBLE_EQ(s->TotalDisplay(), 56);
    EXPECT_EQ(s->DbgVenda->model()->rowCount(), 4);
    QString busy;
    for (int i = 0; i < s->Arvore->count(); ++i)
        if (s->Arvore->item(i)->text() == u"006"_s)
            busy = s->Arvore->item(i)->data(Qt::UserRole).toString();
    EXPECT_EQ(busy, u"0"_s) << "the map shows the other device's table";
}

// The map's text as the line's select reads it: names in hex, plain or
// not, and a text cut short refused.
TEST(TableMapText, ReadsEachTableAndRefusesACutText)
{
    std::vector<restaurant::internal::MapRow> rows;
    const QString text = u"3;7,F,2026-01-02 10:00:00,303031;8,L,,4D6573612064C3A9;9,C,,425F31"_s;
    ASSERT_TRUE(restaurant::internal::tableMapRows(text, rows));
    QStringList read;
    for (const auto& r : rows)
        read << QStringList{r.recno.toString(), r.situacao.toString(), r.ultimo.toString(), r.mesa}.join(u'|');
    EXPECT_EQ(read, (QStringList{u"7|F|2026-01-02 10:00:00|001"_s, u"8|L||Mesa dé"_s, u"9|C||B_1"_s}));
    EXPECT_FALSE(restaurant::internal::tableMapRows(u"4;7,F,,303031"_s, rows));
    // Names taken again from the text before: a table moved a place, another
    // table where one was.
    ASSERT_TRUE(restaurant::internal::tableMapRows(text, rows));
    ASSERT_TRUE(restaurant::internal::tableMapRows(u"3;8,L,,4D6573612064C3A9;7,F,,303031;9,C,,303032"_s, rows));
    QStringList names;
    for (const auto& r : rows)
        names << r.mesa;
    EXPECT_EQ(names, (QStringList{u"Mesa dé"_s, u"001"_s, u"002"_s}));
}

// The sale's state read beside a line is the one shown only where nothing
// changed it: another device's line or discount, another header, or a text
// not whole, is not.
TEST(SaleReadBeside, IsTheSaleShownOnlyWhereNothingChangedIt)
{
    using restaurant::internal::TRuzavirDb;
    const std::optional<TRuzavirDb::ShownSale> shown =
        TRuzavirDb::ShownSale{.recno = u"7"_s, .numero = u"VN-1"_s, .total = 16, .frete = 2, .sum = 16, .lines = 2, .last = 41};
    const struct {
        const char* state;
        bool same;
    } cases[] = {
        {"7/16.0000/0.0000/2.0000/2/41/16.0000", true},
        {"7/24.0000/0.0000/2.0000/3/42/24.0000", false},    // another device's line
        {"7/16.0000/1.0000/2.0000/2/41/16.0000", false},    // a discount given meanwhile
        {"8/16.0000/0.0000/2.0000/2/41/16.0000", false},    // another header
        {"7/16.0000/0.0000/2.0000/2/41", false},            // cut short
        {"7/16.0000/0.0000/2.0000/2/41/16.0000/1", false},  // more than read
        {"7/16.0000/0.0000/2.0000/2/41/16,0000", false},    // not a figure
    };
    for (const auto& c : cases) {
        const QString state = QString::fromLatin1(c.state);
        EXPECT_EQ(TRuzavirDb::showsSaleRead(shown, state, u"VN-1"_s), c.same) << c.state;
        EXPECT_FALSE(TRuzavirDb::showsSaleRead(shown, state, u"VN-2"_s)) << "the table holds another sale: " << c.state;
    }
    EXPECT_FALSE(TRuzavirDb::showsSaleRead(std::nullopt, QString::fromLatin1(cases[0].state), u"VN-1"_s));
}

TEST_F(FrontScreenTest, TheProductIsFoundByItsCodeZerosInFrontOrItsMakersCode)
{
    product("00012", "PIZZA", 30, 10);
    product("0000012", "OUTRA", 1, 10);
    product("500", "VINHO", 50, 2);
    product("600", "AGUA", 3, 2, "Produto", 5);
    TRestaurante* s = open();
    BoxAnswers boxes;
    order(s, u"005"_s, u"12"_s);
    EXPECT_EQ(value(u"select codigo from vendadet order by recno desc"_s), u"00012"_s);
    order(s, u"005"_s, u"F777"_s);
    EXPECT_EQ(value(u"select codigo from vendadet order by recno desc"_s), u"777"_s) << "the maker's code posts the own code";
    EXPECT_TRUE(boxes.texts.isEmpty());
    order(s, u"005"_s, u"XYZ"_s);
    order(s, u"005"_s, u"500"_s, u"3"_s);
    EXPECT_EQ(boxes.texts, (QStringList{u"JOAO, Código do Produto não Encontrado !!!"_s, u"JOAO, Solicitado [ 3 ] Disponível [ 2 ]"_s}));
    EXPECT_EQ(value(u"select count(*) from vendadet"_s), u"2"_s);
    boxes.texts.clear();
    order(s, u"005"_s, u"600"_s);
    EXPECT_EQ(boxes.texts, QStringList{u"JOAO, Estoque abaixo do mínimo. Saldo [ 2 ] Estoque Mínimo [ 5 ]"_s});
    EXPECT_EQ(value(u"select codigo from vendadet order by recno desc"_s), u"600"_s) << "the alert lets the item post";
}

TEST_F(FrontScreenTest, ATableInPreAccountIsMadeActiveAgainOnlyWhenTheCashierAgrees)
{
    sale("005", "VN-00000050/01", "C", {{"777", 1, 8}, {"TXSERVICO", 1, 0.8}});
    TRestaurante* s = open();
    {
        BoxAnswers boxes{"NAO"};
        order(s, u"005"_s, u"777"_s);
        EXPECT_EQ(boxes.texts, QStringList{u"JOAO, a mesa [005] já está em Pré-Conta deseja tornar a Mesa Ativa outra vez ?"_s});
        EXPECT_EQ(value(u"select count(*) from vendadet"_s), u"2"_s) << "nothing entered";
        EXPECT_EQ(value(u"select situacao from mesas where mesa='005'"_s), u"C"_s);
    }
    {
        // Agreed, but the bill's service line will not go: the table stays
        // asking for the bill and the item is not entered.
        const auto drop = qScopeGuard([] { net(u"drop trigger if exists recusa_linha"_s); });
        net(u"create trigger recusa_linha before delete on vendadet for each row signal sqlstate '45000' set message_text='fora do ar'"_s);
        BoxAnswers boxes{"SIM", "OK"};
        order(s, u"005"_s, u"777"_s);
        EXPECT_EQ(value(u"select group_concat(codigo order by recno) from vendadet"_s), u"777,TXSERVICO"_s)
            << "nothing entered, the service line kept";
        EXPECT_EQ(value(u"select situacao from mesas where mesa='005'"_s), u"C"_s);
        ASSERT_EQ(boxes.texts.size(), 2) << boxes.texts.join(u" | "_s).toStdString();
        EXPECT_TRUE(boxes.texts[1].startsWith(u"JOAO, não foi possível tornar a Mesa [005] Ativa outra vez: "_s))
            << boxes.texts[1].toStdString();
    }
    BoxAnswers boxes{"SIM"};
    order(s, u"005"_s, u"777"_s);
    EXPECT_EQ(value(u"select situacao from mesas where mesa='005'"_s), u"F"_s);
    EXPECT_EQ(value(u"select group_concat(codigo) from vendadet"_s), u"777,777"_s) << "the service line gone";
    EXPECT_EQ(value(u"select round(total,2) from venda"_s), u"16"_s);
}

TEST_F(FrontScreenTest, F4DeletesTheOnlyLineAndOffersToFreeTheTable)
{
    sale("005", "VN-00000050/01", "F", {{"777", 1, 8}});
    net(u"update vendadet set descricao='CHOPP'"_s);
    TRestaurante* s = open();
    s->focusTable(u"005"_s);
    restaurant::internal::TRuzavirDb::of(hub()).Scroll();
    {
        BoxAnswers boxes{"SIM", "SIM"};
        QTest::keyClick(s->DbMesa, Qt::Key_F4);
        settle();
        EXPECT_EQ(boxes.texts, (QStringList{u"JOAO, Deseja Excluir o item [ CHOPP ] ?"_s, u"JOAO, Deseja Liberar Mesa [ Mesa 005 ] ?"_s}));
    }
    EXPECT_EQ(value(u"select count(*) from vendadet where tipo<>'C'"_s), u"0"_s);
    EXPECT_EQ(value(u"select round(saldo,2) from estoque where codigo='777'"_s), u"21"_s) << "the stock back";
    EXPECT_EQ(value(u"select concat(situacao,'|',numerovenda) from mesas where mesa='005'"_s), u"L|"_s);
    EXPECT_EQ(value(u"select concat(placa,'|',round(frete)) from venda where numero='VN-00000050/01'"_s), u"|0"_s)
        << "the emptied sale is left for the next table to take over";

    sale("007", "VN-00000070/01", "F", {{"777", 2, 8}});
    s->focusTable(u"007"_s);
    restaurant::internal::TRuzavirDb::of(hub()).Scroll();
    QTest::keyClick(s->DbMesa, Qt::Key_F4);
    settle();
    EXPECT_TRUE(s->PnCancelar->isVisible()) << "a quantity of 2 opens the partial cancellation";
    s->PnCancelar->hide();

    sale("006", "VN-00000080/01", "F", {{"777", 1, 8}});
    hub().ListaDireitos.removeAll(u"ruzavirexcluiritem"_s);
    TearDown();
    s = open();
    QStringList released;
    s->authorize = [&](const QString& caption, const QString& right, const QString&) {
        released << caption + u"|"_s + right;
        return false;
    };
    s->focusTable(u"006"_s);
    restaurant::internal::TRuzavirDb::of(hub()).Scroll();
    BoxAnswers boxes{"SIM"};
    QTest::keyClick(s->DbMesa, Qt::Key_F4);
    settle();
    EXPECT_EQ(released, QStringList{u"Senha para Excluir Ítem|RuzavirExcluirItem"_s});
    EXPECT_EQ(value(u"select count(*) from vendadet where numero='VN-00000080/01'"_s), u"1"_s) << "refused: the line stays";
    boxes.texts.clear();
    s->LiberarMesa(QString());
    EXPECT_EQ(boxes.texts, QStringList{u"JOAO, Mesa número [ 006 ] Liberada !!!"_s});
}

// The item's waiter earns the percentage of his row for the sale's company,
// before one kept without a company, never another company's.
TEST_F(FrontScreenTest, TheItemsWaiterEarnsHisPercentageForTheCompany)
{
    hub().ListaConfigRede << u"garcomporproduto"_s;
    net(u"insert into vendedor (nome,percentual,empresa) values ('BETO',3,'FILIAL'),('BETO',10,'LOJA'),('BETO',7,''),"
        "('CARLA',8,'FILIAL'),('CARLA',4,'')"_s);
    product("500", "VINHO", 50, 10);
    TRestaurante* s = open();
    for (const auto& [waiter, line] : {std::pair{u"BETO"_s, u"BETO|10.00|5.00"_s}, std::pair{u"CARLA"_s, u"CARLA|4.00|2.00"_s}}) {
        s->DbGarcomProduto->setCurrentIndex(s->DbGarcomProduto->findText(waiter));
        order(s, u"005"_s, u"500"_s);
        EXPECT_EQ(value(u"select concat(vendedor,'|',round(comissao,2),'|',round(vlcomissao,2)) from vendadet order by recno desc limit 1"_s),
                  line);
        // The same waiter's order sent from a terminal.
        restaurant::internal::TRuzavirDb::of(hub()).LancarVendaTerminal(waiter, u"005"_s, u"500"_s, u"1"_s, {}, {}, 0);
        EXPECT_EQ(value(u"select concat(vendedor,'|',round(comissao,2),'|',round(vlcomissao,2)) from vendadet order by recno desc limit 1"_s),
                  line)
            << "from a terminal";
    }
}

// A table with no waiter: the waiter is asked as the table is entered, with
// none chosen (Enter alone chooses nobody); the keys typed next are the
// quantity and the code, none lost; after a post the quantity's "1" is
// replaced by what is typed.
TEST_F(FrontScreenTest, TheWaiterIsAskedWhenTheTableIsEntered)
{
    shell::cfg::set(hub().settings, shell::cfg::motoboypadrao, QString());
    net(u"insert into vendedor (nome,percentual) values ('BETO',0),('CARLA',0)"_s);
    TRestaurante* s = open();
    activate(s);
    s->DbMesa->setFocus();
    s->DbMesa->selectAll();
    QTest::keyClicks(s->DbMesa, u"5"_s);
    QTest::keyClick(s->DbMesa, Qt::Key_Return);
    settle();
    ASSERT_TRUE(s->PnVendedor->isVisible()) << "asked with the table";
    EXPECT_EQ(s->ListaVendedor->currentRow(), -1);
    QTest::keyClick(s->ListaVendedor, Qt::Key_Return);
    settle();
    EXPECT_TRUE(s->PnVendedor->isVisible()) << "Enter alone chooses nobody";
    EXPECT_TRUE(s->NomeVendedor->text().trimmed().isEmpty());
    QTest::keyClick(s->ListaVendedor, Qt::Key_Down);
    QTest::keyClick(s->ListaVendedor, Qt::Key_Return);
    settle();
    EXPECT_FALSE(s->PnVendedor->isVisible());
    EXPECT_EQ(s->NomeVendedor->text().trimmed(), u"BETO"_s);
    ASSERT_EQ(QApplication::focusWidget(), s->QtdeProdutos);
    QTest::keyClicks(s->QtdeProdutos, u"2"_s);
    QTest::keyClick(s->QtdeProdutos, Qt::Key_Return);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), s->DEntrada);
    QTest::keyClicks(s->DEntrada, u"777"_s);
    QTest::keyClick(s->DEntrada, Qt::Key_Return);
    settle();
    EXPECT_EQ(value(u"select concat(codigo,' ',qtde+0e0) from vendadet"_s), u"777 2"_s);
    ASSERT_EQ(QApplication::focusWidget(), s->QtdeProdutos);
    QTest::keyClicks(s->QtdeProdutos, u"40"_s);
    EXPECT_EQ(s->QtdeProdutos->text(), u"40"_s);
}

// The keys and buttons of the screen open what they name: F7 the
// calculator, F2 the product list, "Menu Fiscal" the fiscal menu, the
// utilities' "Impressora Fiscal" the fiscal functions.
TEST_F(FrontScreenTest, TheToolsOpenTheirScreens)
{
    activateTablePrinter();
    TRestaurante* s = open();
    BoxAnswers boxes;
    const auto opened = [](const char* kind) {
        for (QWidget* w : QApplication::allWidgets())
            if ((w->inherits(kind) || w->objectName() == QLatin1String(kind)) && w->isVisible())
                return true;
        return false;
    };
    activate(s);
    s->DbMesa->setFocus();
    QTest::keyClick(s->DbMesa, Qt::Key_F7);
    settle();
    EXPECT_TRUE(opened("shell::TCalculadora"));
    // The list is modal: closed as soon as its own loop runs.
    bool listed = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* list = QApplication::activeModalWidget();
        if (list && list->inherits("stock::internal::TListaProdutosCaixa")) {
            listed = true;
            list->close();
            closer.stop();
        }
    });
    closer.start(0);
    activate(s);
    s->DbMesa->setFocus();
    QTest::keyClick(s->DbMesa, Qt::Key_F2);
    settle();
    EXPECT_TRUE(listed) << "the product list";
    activate(s);
    s->buttons.value(u"MenuFiscal"_s)->click();
    settle();
    EXPECT_TRUE(opened("TMenuFiscalPAF"));
    activate(s);
    s->buttons.value(u"Util"_s)->click();
    settle();
    s->findChild<QPushButton*>(u"BtFuncoesImpressoraFiscal"_s)->click();
    settle();
    EXPECT_TRUE(opened("fiscal::internal::TGrRotinaFiscal"));
    EXPECT_TRUE(boxes.texts.filter(u"ainda não disponível"_s).isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
    for (QWidget* w : QApplication::allWidgets())
        if (w->inherits("shell::TCalculadora") || w->objectName() == u"TMenuFiscalPAF"_s)
            w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QWidget*> fronts;
    for (QWidget* w : QApplication::allWidgets())
        if (w->inherits("fiscal::internal::TGrRotinaFiscal"))
            fronts << w;
    EXPECT_FALSE(fronts.isEmpty());
    qDeleteAll(fronts);
    shell::cfg::set(hub().settings, shell::cfg::ImpressoraFiscal, QString());
    shell::cfg::setText(hub().settings, shell::cfg::identificacaofiscal, QString());
}

TEST_F(FrontScreenTest, TheChecksOnLeavingAField)
{
    TRestaurante* s = open();
    BoxAnswers boxes;
    typeAndLeave(s->DbMesa, u"7"_s);
    EXPECT_EQ(s->DbMesa->text(), u"007"_s);
    EXPECT_EQ(s->MesaFocada(), u"007"_s);
    typeAndLeave(s->DbMesa, u"BLC"_s);
    EXPECT_EQ(s->MesaFocada(), u"BLC"_s);
    EXPECT_TRUE(boxes.texts.isEmpty());
    typeAndLeave(s->DbMesa, u"x"_s);
    EXPECT_EQ(boxes.texts, QStringList{u"JOAO, Mesa [000] não Existe ou não está disponível em tela. Verifique !!!"_s});

    // The payment slots: total 100, cash 60 and a tip of 10 leave 30.
    sale("006", "VN-00000060/01", "C", {{"777", 10, 10}});
    s->DbMesa->setText(u"006"_s);
    boxes.texts.clear();
    QTest::keyClick(s->DbMesa, Qt::Key_F5);
    settle();
    typeAndLeave(s->EdMesaPagamento, u"6"_s);
    ASSERT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u"|"_s).toStdString();
    s->EdRepique->setText(u"10,00"_s);
    typeAndLeave(s->ValorPagamento[0], u"60,00"_s);
    typeAndLeave(s->Forma1->lineEdit(), u"DINHEIRO"_s);
    EXPECT_EQ(s->ValorPagamento[1]->text(), u"30,00"_s);
    typeAndLeave(s->ValorPagamento[1], u"30,00"_s);
    EXPECT_EQ(s->ValorPagamento[2]->text(), u"0,00"_s);
    // Alt+M: the table being paid changes, the slots propose nothing.
    s->ValorPagamento[2]->setText(QString());
    QTest::keyClick(s->Forma1, Qt::Key_M, Qt::AltModifier);
    settle();
    typeAndLeave(s->ValorPagamento[1], u"30,00"_s);
    EXPECT_EQ(s->ValorPagamento[2]->text(), QString());
    s->PnForma->hide();
    s->mesaPagamentoMarker = 0;

    // The pre-account discount: a release above the user's limit, never above 100 %.
    shell::cfg::set(hub().settings, shell::cfg::DescontoMaximoUsuario, u"5"_s);
    s->AssimilaConfiguracao();
    hub().ListaConfigLocal << u"precontadesconto"_s;
    s->AssimilaConfiguracao();
    QStringList released;
    s->authorize = [&](const QString& caption, const QString&, const QString&) {
        released << caption;
        return false;
    };
    QTest::keyClick(s->DbMesa, Qt::Key_F6);
    settle();
    typeAndLeave(s->EdMesaPreconta, u"6"_s);
    boxes.texts.clear();
    typeAndLeave(s->EdDescontoPreConta, u"10"_s);
    EXPECT_EQ(released, QStringList{u"Liberação de Desconto"_s});
    EXPECT_EQ(s->EdDescontoPreConta->text(), u"0,00"_s);
    typeAndLeave(s->EdDescontoPreConta, u"101"_s);
    EXPECT_EQ(boxes.texts, QStringList{u"JOAO, não são permitidos desconto maior que 100% !!!"_s});
    s->PnPreConta->hide();
}

TEST_F(FrontScreenTest, KeysThatDoNothingAndTypedTexts)
{
    shell::cfg::set(hub().settings, shell::cfg::CaixaCliente, u"D'AVILA"_s);
    TRestaurante* s = open();
    BoxAnswers boxes;
    QTest::keyClick(s->DbMesa, Qt::Key_Insert);
    QTest::keyClick(s->DbMesa, Qt::Key_F1);
    settle();
    EXPECT_TRUE(boxes.texts.isEmpty());
    for (QFrame* p : {s->PnPreConta, s->PnForma, s->PnVendedor})
        EXPECT_FALSE(p->isVisible());
    s->QtdeProdutos->setFocus();
    s->QtdeProdutos->clear();
    QTest::keyClicks(s->QtdeProdutos, u"1.5"_s);
    EXPECT_EQ(s->QtdeProdutos->text(), u"1,5"_s);
    order(s, u"005"_s, u"777"_s);
    EXPECT_EQ(value(u"select cliente from venda"_s), u"D'AVILA"_s);
}

// A walk-in customer saved in the configuration after the login is the one
// a table without its own customer shows.
TEST_F(FrontScreenTest, ATableWithoutCustomerShowsTheWalkInCustomerLastSaved)
{
    local(u"update configgrl set caixacliente='BALCAO'"_s);
    sale("005", "VN-00000005/01", "A", {{"777", 1, 10}});
    TRestaurante* s = open();
    EXPECT_EQ(s->NomeCliente->text().trimmed(), u"BALCAO"_s);
}

} // namespace

// ------------------------------------------------------------------ item cancellation

// The voucher laid out as the paper reads, against the golden file.
TEST(CancellationVoucher, LaysOutTheCancelledLine)
{
    using restaurant::internal::cancellationVoucher;
    const restaurant::internal::VoucherLine line{QString::fromUtf8("JOÃO DA SILVA SAUROS"), u"2"_s, u"CHOPP"_s, 12.5, 25};
    QFile golden(testing_support::testSourceDir() + u"/restaurant/golden/cancelamento.txt"_s);
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QStringList expected = QString::fromLatin1(golden.readAll()).split(u"\n\r"_s, Qt::SkipEmptyParts);
    EXPECT_EQ(cancellationVoucher(u"005 - VN-00000001/01"_s, line, u"0"_s, u"16/12/2026"_s, u"21:05:07"_s, u"01"_s, 3, 3),
              expected);
    // A quantity given: its own total, whatever the line's.
    const QStringList one = cancellationVoucher(u"005"_s, line, u"1"_s, {}, {}, u"01"_s, -1, -1);
    EXPECT_EQ(one.value(9), u"CHOPP"_s + QString(13, u' ') + u" 1    "_s + QString(6, u' ') + u"12,50 "_s + QString(7, u' ') + u"12,50"_s);
    EXPECT_EQ(one.first(), QString(QChar(0x14)) + QString(48, u'-')) << "no top lines";
    // 25 characters print their first 18.
    const restaurant::internal::VoucherLine longName{{}, u"1"_s, u"PICANHA NA CHAPA COM ALHO"_s, 50, 50};
    EXPECT_TRUE(cancellationVoucher(u"5"_s, longName, u"0"_s, {}, {}, {}, -1, -1).value(9).startsWith(u"PICANHA NA CHAPA C 1    "_s));
}

// The cancellation voucher of a workstation whose pre-account printer is not
// installed goes to the default printer, as the receipts do.
TEST_F(FrontScreenTest, TheCancellationVoucherGoesToTheDefaultPrinterWhereThePreAccountOneIsMissing)
{
    QTemporaryDir dir;
    const QString roll = rollWithoutPreAccountPrinter(dir);
    hub().ListaConfigRede << u"imprimecancelamento"_s;
    sale("005", "VN-00000001/01", "F", {{"777", 3, 8}});
    net(u"update vendadet set descricao='CHOPP',vendedor='JOAO'"_s);
    TRestaurante* s = open();
    s->focusTable(u"005"_s);
    restaurant::internal::TRuzavirDb::of(hub()).Scroll();
    QTest::keyClick(s->DbMesa, Qt::Key_F4);
    settle();
    ASSERT_TRUE(s->PnCancelar->isVisible());
    BoxAnswers boxes;
    s->EdCancelamentoQtde->selectAll();
    QTest::keyClicks(s->EdCancelamentoQtde, u"1"_s);
    QTest::keyClick(s->EdCancelamentoQtde, Qt::Key_Return);
    settle();
    EXPECT_FALSE(s->PnCancelar->isVisible());
    EXPECT_TRUE(QString::fromLatin1(fileBytes(roll)).contains(u"Mesa:005 - VN-00000001/01"_s)) << fileBytes(roll).toStdString();
    shell::cfg::set(hub().settings, shell::cfg::ImpressoraPadraoPreConta, QString());
    print::setLocalPrinters({});
    hub().printers().LoadPrinterNames();
}

// F4 on a line of 3 opens the panel: 4 is refused, 1 leaves 2 on the line and
// a "CV" document of 1 with its cash-book row, stock and voucher; F4 again
// with the whole quantity takes the line off.
TEST_F(FrontScreenTest, CancellingPartOfALineLeavesItsTrail)
{
    QTemporaryDir dir;
    const QString printed = voucherPrinter(dir);
    hub().ListaConfigRede << u"imprimecancelamento"_s;
    sale("005", "VN-00000001/01", "F", {{"777", 3, 8}});
    net(u"update vendadet set descricao='CHOPP',vendedor='JOAO'"_s);
    net(u"delete from "_s + hub().auditLog().auditTableName());
    TRestaurante* s = open();
    s->focusTable(u"005"_s);
    restaurant::internal::TRuzavirDb::of(hub()).Scroll();
    QTest::keyClick(s->DbMesa, Qt::Key_F4);
    settle();
    ASSERT_TRUE(s->PnCancelar->isVisible());
    {
        BoxAnswers boxes{"OK"};
        s->EdCancelamentoQtde->selectAll();
        QTest::keyClicks(s->EdCancelamentoQtde, u"4"_s);
        QTest::keyClick(s->EdCancelamentoQtde, Qt::Key_Return);
        settle();
        EXPECT_EQ(boxes.texts, QStringList{u"JOAO, quantidade não pode ser maior que o lançado na venda !!!"_s});
        EXPECT_EQ(s->EdCancelamentoQtde->text(), u"3"_s);
        EXPECT_EQ(value(u"select count(*) from venda where tipo='C'"_s), u"0"_s);
    }
    activate(s);
    s->EdCancelamentoQtde->setFocus();
    s->EdCancelamentoQtde->selectAll();
    QTest::keyClicks(s->EdCancelamentoQtde, u"1"_s);
    QTest::keyClick(s->EdCancelamentoQtde, Qt::Key_Return);
    settle();
    EXPECT_FALSE(s->PnCancelar->isVisible());
    EXPECT_EQ(value(u"select concat(round(qtde,2),'|',round(total,2)) from vendadet where numero='VN-00000001/01'"_s), u"2.00|16.00"_s);
    EXPECT_EQ(value(u"select round(total,2) from venda where numero='VN-00000001/01'"_s), u"16"_s);
    EXPECT_EQ(value(u"select round(saldo,2) from estoque where codigo='777'"_s), u"21"_s);
    const QString cv = value(u"select numero from venda where tipo='C'"_s);
    EXPECT_TRUE(cv.startsWith(u"CV-"_s)) << cv.toStdString();
    EXPECT_EQ(value(u"select concat(placa,'|',round(total,2)) from venda where tipo='C'"_s), u"Mesa 005|8.00"_s);
    EXPECT_EQ(value(u"select concat(numero,'|',tipo,'|',codigo,'|',round(qtde,2),'|',round(total,2)) from vendadet where tipo='C'"_s),
              cv + u"|C|777|1.00|8.00"_s);
    EXPECT_EQ(value(u"select concat(documento,'|',formapagamento,'|',round(valor,2),'|',numerodocumento,'|',operador) from caixa "
                    "where documento like 'CV(%'"_s),
              u"CV(VN-00000001/01)|CHOPP|1.00|005|JOAO"_s);
    EXPECT_EQ(auditOf(u"Exclusão Ítem"_s), u"Ítem=CHOPP\r\nQtde=1\r\nValor=8,00\r\nMesa:005"_s);
    const QString paper = QString::fromLatin1(fileBytes(printed));
    EXPECT_TRUE(paper.contains(QChar(0x0E) + u"Mesa:005 - VN-00000001/01\n\r"_s)) << paper.toStdString();
    EXPECT_TRUE(paper.contains(u"CHOPP"_s + QString(13, u' ') + u" 1    "_s + QString(7, u' ') + u"8,00 "_s + QString(8, u' ') + u"8,00\n\r"_s));

    // The rest of the line: it goes, its 2 units back, a second document.
    activate(s);
    restaurant::internal::TRuzavirDb::of(hub()).Scroll();
    QTest::keyClick(s->DbMesa, Qt::Key_F4);
    settle();
    ASSERT_TRUE(s->PnCancelar->isVisible());
    s->EdCancelamentoQtde->selectAll();
    QTest::keyClicks(s->EdCancelamentoQtde, u"2"_s);
    QTest::keyClick(s->EdCancelamentoQtde, Qt::Key_Return);
    settle();
    EXPECT_EQ(value(u"select count(*) from vendadet where numero='VN-00000001/01'"_s), u"0"_s);
    EXPECT_EQ(value(u"select round(saldo,2) from estoque where codigo='777'"_s), u"23"_s);
    EXPECT_EQ(value(u"select group_concat(round(qtde,2) order by recno) from vendadet where tipo='C'"_s), u"1.00,2.00"_s);
    EXPECT_EQ(value(u"select count(distinct numero) from venda where tipo='C'"_s), u"2"_s);
    EXPECT_EQ(value(u"select group_concat(round(valor,2) order by recno) from caixa where documento like 'CV(%'"_s), u"1.00,2.00"_s);
    print::setLocalPrinters({});
}

// A part cancelled takes the discount of its units and its share of the
// line's surcharge, to the cent, and of the waiter's commission; the rest
// keeps its own, the two adding up to what the line charged and paid the
// waiter. The whole line cancelled takes all of them.
TEST(ItemCancellation, APartKeepsItsDiscountAndItsShareOfTheSurcharge)
{
    struct Case {
        const char* what;
        double qtde, vlacrescimo, cancelled;
        const char *gone, *left;   // qtde|vlacrescimo|total|vlcomissao
    };
    const Case cases[] = {
        {"1,00 off each of 3 at 10,00 (27,00)", 3, 0, 1, "1.00|0.00|9.00|0.3333", "2.00|0.00|18.00|0.6667"},
        {"and 1,00 on the line (28,00)", 3, 1, 1, "1.00|0.33|9.33|0.3333", "2.00|0.67|18.67|0.6667"},
        {"two of the three", 3, 1, 2, "2.00|0.67|18.67|0.6667", "1.00|0.33|9.33|0.3333"},
        {"all three", 3, 1, 3, "3.00|1.00|28.00|1.0000", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restaurant::internal::CancellationLayout in;
        in.line = {{u"RECNO"_s, u"7"_s},          {u"NUMERO"_s, u"VN-00000001/01"_s}, {u"EMPRESA"_s, u"LOJA"_s},
                   {u"CODIGO"_s, u"777"_s},       {u"TIPO"_s, u"1"_s},                {u"QTDE"_s, c.qtde},
                   {u"PRECOVENDA"_s, 10},         {u"VLDESCONTO"_s, 1},               {u"VLACRESCIMO"_s, c.vlacrescimo},
                   {u"TOTAL"_s, c.qtde * 9 + c.vlacrescimo}, {u"COMISSAO"_s, 10},    {u"VLCOMISSAO"_s, 1}};
        in.quantity = c.cancelled;
        in.cancelNumber = u"CV-00000001/01"_s;
        const data::DocumentRecord cv = restaurant::internal::layOutCancellation(in);
        const auto figures = [](const data::RowValues& r) {
            if (r.isEmpty())
                return QString();
            return QStringList{QString::number(r.value(u"QTDE"_s).toDouble(), 'f', 2),
                               QString::number(r.value(u"VLACRESCIMO"_s).toDouble(), 'f', 2),
                               QString::number(r.value(u"TOTAL"_s).toDouble(), 'f', 2),
                               QString::number(r.value(u"VLCOMISSAO"_s).toDouble(), 'f', 4)}
                .join(u'|');
        };
        ASSERT_EQ(cv.lines.size(), 1u);
        EXPECT_EQ(figures(cv.lines[0]), QString::fromLatin1(c.gone));
        EXPECT_EQ(QString::number(cv.header.value(u"TOTAL"_s).toDouble(), 'f', 2), QString::fromLatin1(c.gone).section(u'|', 2, 2));
        ASSERT_EQ(cv.linked.size(), 1u);
        ASSERT_FALSE(cv.linked[0].changes.empty());
        EXPECT_EQ(figures(cv.linked[0].changes[0].set), QString::fromLatin1(c.left));
    }
}

// The lines that leave no trail, the fiscal-coupon edition and the company
// whose state prints no voucher, through the cancellation itself.
TEST_F(FrontScreenTest, CancellationByEditionTipAndState)
{
    QTemporaryDir dir;
    const QString printed = voucherPrinter(dir);
    hub().ListaConfigRede << u"imprimecancelamento"_s;
    product("REPIQUE", "REPIQUE", 0, 0);
    auto& db = restaurant::internal::TRuzavirDb::of(hub());
    db.loadScreenSettings();
    struct Case {
        const char* name;
        const char* code;
        const char* edition;
        const char* state;
        const char* lineAfter;   // tipo|qtde of the line, empty when gone
        const char* saleTotal;
        const char* stock;
        int documents;
        bool voucher;
    };
    const Case cases[] = {
        {"tip", "REPIQUE", "", "SP", "", "0", "20", 0, false},
        {"fiscal-coupon edition", "777", "PAF", "SP", "R|2.00", "0", "22", 1, true},
        {"state without voucher", "777", "", "MINAS GERAIS", "", "0", "22", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* t : {"venda", "vendadet", "caixa"})
            net(u"delete from %1"_s.arg(QLatin1String(t)));
        net(u"update estoque set saldo=20"_s);
        QFile::remove(printed);
        shell::cfg::set(hub().settings, shell::cfg::VersaoEspecial, QString::fromLatin1(c.edition));
        shell::cfg::set(hub().settings, shell::cfg::EstadoEmpresa, QString::fromLatin1(c.state));
        sale("005", "VN-00000009/01", "F", {{c.code, 2, 8}});
        // The tip stands beside the sale's total, not in it.
        if (qstrcmp(c.code, "REPIQUE") == 0)
            net(u"update venda set total=0"_s);
        const QString recno = value(u"select recno from vendadet"_s);
        QString error;
        ASSERT_TRUE(restaurant::internal::cancelItem(db, {.recno = recno, .quantity = 2, .mesaLabel = u"005"_s}, &error))
            << error.toStdString();
        EXPECT_EQ(value(u"select concat(tipo,'|',round(qtde,2)) from vendadet where recno="_s + recno), QString::fromLatin1(c.lineAfter));
        db.SomaTotal(u"VN-00000009/01"_s);
        EXPECT_EQ(value(u"select round(total,2) from venda where numero='VN-00000009/01'"_s), QString::fromLatin1(c.saleTotal));
        EXPECT_EQ(value(u"select round(saldo,2) from estoque where codigo="_s + db::quote(QString::fromLatin1(c.code))),
                  QString::fromLatin1(c.stock));
        EXPECT_EQ(value(u"select count(*) from venda where tipo='C'"_s).toInt(), c.documents);
        EXPECT_EQ(value(u"select count(*) from caixa where documento like 'CV(%'"_s).toInt(), c.documents);
        EXPECT_EQ(QFile::exists(printed), c.voucher);
    }
    QString error;
    const QString recno = value(u"select recno from vendadet"_s);
    net(u"update vendadet set tipo='1'"_s);
    EXPECT_FALSE(restaurant::internal::cancelItem(db, {.recno = recno, .quantity = 3}, &error));
    EXPECT_EQ(error, u"quantidade não pode ser maior que o lançado na venda !!!"_s);
    shell::cfg::set(hub().settings, shell::cfg::VersaoEspecial, QString());
    shell::cfg::set(hub().settings, shell::cfg::EstadoEmpresa, u"SP"_s);
    print::setLocalPrinters({});
}

// A cancellation on a table in pre-account that goes ahead brings the
// table back to active as an item ordered on it does: the bill's service
// line goes, to be charged on what is left. "Não" cancels nothing and keeps
// the bill, and so does a refused cancellation: a quantity above the line's
// is refused before the table is asked, and a line gone from the sale
// meanwhile (cancelled at another workstation) is refused with the table's
// return unwritten.
TEST_F(FrontScreenTest, CancellingAnItemOfAPreAccountBringsTheTableBackToActive)
{
    const QString removal = u"JOAO, Deseja Excluir o item [ 777 ] ?"_s;
    const QString revive = u"JOAO, a mesa [005] já está em Pré-Conta deseja tornar a Mesa Ativa outra vez ?"_s;
    struct Case {
        const char* what;
        double units;          // of the line of 30,00
        const char* typed;     // on the panel a line of more than one opens; none: F4 on a line of one
        bool goneMeanwhile;
        const char *first, *second;   // the answers
        QStringList boxes;
        const char *lines, *sale;     // codigo total of each line; situacao|total
    };
    const Case cases[] = {
        {"agreed", 1, nullptr, false, "SIM", "SIM", {removal, revive}, "777 70", "F|70"},
        {"not agreed", 1, nullptr, false, "SIM", "NAO", {removal, revive}, "777 70|777 30|TXSERVICO 10", "C|110"},
        {"more than the line", 2, "3", false, "SIM", "", {u"JOAO, quantidade não pode ser maior que o lançado na venda !!!"_s},
         "777 70|777 30|TXSERVICO 10", "C|110"},
        {"a line gone meanwhile", 2, "1", true, "SIM", "OK", {revive, u"JOAO, o Ítem não foi encontrado na venda"_s},
         "777 70|TXSERVICO 10", "C|110"},
    };
    TRestaurante* s = open();
    s->authorize = [](const QString&, const QString&, const QString&) { return true; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* t : {"venda", "vendadet", "caixa"})
            net(u"delete from %1"_s.arg(QLatin1String(t)));
        sale("005", "VN-00000009/01", "C", {{"777", 1, 70}, {"777", c.units, 30 / c.units}, {"TXSERVICO", 1, 10}});
        net(u"update vendadet set descricao=codigo"_s);
        const QString recno = value(u"select recno from vendadet where total=30"_s);
        s->focusTable(u"005"_s);
        auto& db = restaurant::internal::TRuzavirDb::of(hub());
        db.Scroll();
        ASSERT_TRUE(db.VendaDet.locate(u"RECNO"_s, {recno}));
        BoxAnswers boxes{c.first, c.second};
        activate(s);
        QTest::keyClick(s->DbMesa, Qt::Key_F4);
        settle();
        if (c.typed) {
            ASSERT_TRUE(s->PnCancelar->isVisible());
            if (c.goneMeanwhile)
                net(u"delete from vendadet where recno="_s + recno);
            s->EdCancelamentoQtde->selectAll();
            QTest::keyClicks(s->EdCancelamentoQtde, QString::fromLatin1(c.typed));
            QTest::keyClick(s->EdCancelamentoQtde, Qt::Key_Return);
            settle();
            s->PnCancelar->hide();
        }
        EXPECT_EQ(boxes.texts, c.boxes);
        EXPECT_EQ(value(u"select group_concat(concat(codigo,' ',round(total)) order by recno separator '|') from vendadet "
                        u"where numero='VN-00000009/01'"_s),
                  QString::fromLatin1(c.lines));
        EXPECT_EQ(value(u"select concat((select situacao from mesas where mesa='005'),'|',round(total)) from venda "
                        u"where numero='VN-00000009/01'"_s),
                  QString::fromLatin1(c.sale));
        EXPECT_EQ(value(u"select count(*) from venda where tipo='C'"_s), c.sale[0] == 'F' ? u"1"_s : u"0"_s);
    }
}

// ------------------------------------------------------------------ kitchen and bar tickets

namespace {

QStringList goldenLines(const char* name)
{
    QFile f(testing_support::testSourceDir() + u"/restaurant/golden/"_s + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).split(u"\n\r"_s, Qt::SkipEmptyParts) : QStringList();
}

} // namespace

// The group ticket and the posted item's ticket as the paper reads, against
// their golden files: quantities padded or as fractions, a 19-character
// description on one line and a 20th character on a second, the note in
// pieces of 24.
TEST(KitchenTickets, LayOutTheGroupAndTheItem)
{
    using namespace restaurant::internal;
    TicketHeader h;
    h.mesa = u"005"_s;
    h.numero = u"VN-00000001/01"_s;
    h.garcom = u"JOAO"_s;
    h.date = u"16/12/2026"_s;
    h.time = u"21:05:"_s;
    h.operador = u"JOAO"_s;
    const std::vector<TicketItem> items = {{ticketQuantity(2, true), u"CHOPP"_s, {}},
                                           {ticketQuantity(1, true), u"PICANHA NA CHAPA GG"_s, u"bem passada"_s},
                                           {ticketQuantity(0.5, true), u"PICANHA NA CHAPA GGG"_s, {}}};
    EXPECT_EQ(groupTicket(h, items, TicketLayout::Raw, 3, 3), goldenLines("cozinha_a.txt"));
    EXPECT_EQ(ticketQuantity(0.5, false), u"0,5 "_s) << "fractions off";
    h.time = u"21:05"_s;
    const QString note = u"ABCDEFGHIJKLMNOPQRSTUVWXabcdefghijklmnopqrstuvwx0123456789AB"_s;
    EXPECT_EQ(itemTicket(h, {u"2"_s, u"CHOPP"_s, note}, u"JOAO"_s, {}, 3, 2), goldenLines("cozinha_item.txt"));
    // The reprint banner, the delivery header and layout B.
    h.reprint = true;
    const QStringList b = groupTicket(h, {items[0]}, TicketLayout::Lx300, -1, -1);
    EXPECT_EQ(b.mid(0, 3), (QStringList{QChar(0x0F) + QString(48, u'-'), QString(QChar(0x0F)) + QChar(0x0E) + u"       REIMPRESSAO"_s,
                                        QChar(0x0F) + QString(48, u'-')}));
    EXPECT_EQ(kitchenNote(withKitchenNote(u"X-SALADA"_s, u"sem cebola"_s)), u"sem cebola"_s);
    EXPECT_EQ(kitchenNote(u"X-SALADA"_s), QString());
}

// F12 sends CHOPP to the bar and PICANHA to the kitchen, one ticket each,
// skipping the service, cover and pizza master lines, and marks them sent;
// KITCHEN1 and KITCHEN2 keep their own tickets. F12 on a sent line asks and
// prints it again under the banner.
TEST_F(FrontScreenTest, F12SendsEachPrintersItemsOnItsTicket)
{
    QTemporaryDir dir;
    QList<print::LocalPrinter> printers;
    for (const char* p : {"BAR", "COZINHA", "KITCHEN1", "KITCHEN2"})
        printers.push_back({QString::fromLatin1(p), dir.filePath(QString::fromLatin1(p) + u".txt"_s)});
    print::setLocalPrinters(printers);
    hub().printers().LoadPrinterNames();
    const auto paper = [&](const char* p) { return QString::fromLatin1(fileBytes(dir.filePath(QString::fromLatin1(p) + u".txt"_s))); };
    net(u"insert into configgr (ruzavirqtdelinhastopo,ruzavirqtdelinhasrodape) values (3,3)"_s);
    product("888", "PICANHA", 50, 10);
    product("901", "PIZZA MASTER", 30, 10);
    product("902", "TAXA", 5, 0);
    product("903", "COUVERT", 5, 0);
    product("904", "ARROZ", 10, 10);
    product("905", "FEIJAO", 10, 10);
    net(u"update estoque set impressoraruzavir='BAR' where codigo='777'"_s);
    net(u"update estoque set impressoraruzavir='COZINHA' where codigo in ('888','901','902','903')"_s);
    net(u"update estoque set impressoraruzavir='KITCHEN1' where codigo='904'"_s);
    net(u"update estoque set impressoraruzavir='KITCHEN2' where codigo='905'"_s);
    sale("005", "VN-00000001/01", "F", {{"777", 2, 8}, {"888", 1, 50}, {"901", 1, 30}, {"902", 1, 5}, {"903", 1, 5}});
    net(u"update vendadet set descricao=(select descricao from estoque e where e.codigo=vendadet.codigo),vendedor='JOAO'"_s);
    net(u"update vendadet set lote='Master' where codigo='901'"_s);
    net(u"update vendadet set descricao='TAXA DE SERVIÇOS' where codigo='902'"_s);
    net(u"update vendadet set codigo='COUVERT' where codigo='903'"_s);
    TRestaurante* s = open();
    s->focusTable(u"005"_s);
    restaurant::internal::TRuzavirDb::of(hub()).Scroll();
    QTest::keyClick(s->DbMesa, Qt::Key_F12);
    settle();
    const QStringList bar = paper("BAR").split(u"\n\r"_s);
    ASSERT_GE(bar.size(), 12) << paper("BAR").toStdString();
    EXPECT_EQ(bar.mid(0, 4), QStringList(4, u" "_s)) << "three top lines and one";
    EXPECT_TRUE(bar.contains(QChar(0x0E) + u"Mesa:005 Garcom:JOAO"_s + QChar(0x12) + QChar(0x14)));
    EXPECT_TRUE(bar.contains(QChar(0x0E) + u" 2    - CHOPP"_s));
    EXPECT_FALSE(paper("BAR").contains(u"PICANHA"_s));
    const QString kitchen = paper("COZINHA");
    EXPECT_TRUE(kitchen.contains(QChar(0x0E) + u" 1    - PICANHA\n\r"_s)) << kitchen.toStdString();
    for (const char* skipped : {"PIZZA MASTER", "TAXA", "COUVERT"})
        EXPECT_FALSE(kitchen.contains(QLatin1String(skipped))) << skipped;
    EXPECT_EQ(value(u"select group_concat(codigo order by codigo) from vendadet where converte='C'"_s), u"777,888"_s);

    // Sent lines do not print again; KITCHEN1 and KITCHEN2 each get theirs.
    QFile::remove(dir.filePath(u"BAR.txt"_s));
    net(u"insert into vendadet (numero,empresa,codigo,descricao,qtde,precovenda,total,tipo,data,vendedor) values "
        "('VN-00000001/01','LOJA','904','ARROZ',1,10,10,'1',curdate(),'JOAO'),('VN-00000001/01','LOJA','905','FEIJAO',1,10,10,'1',curdate(),'JOAO')"_s);
    restaurant::internal::TRuzavirDb::of(hub()).Scroll();
    ASSERT_TRUE(restaurant::internal::TRuzavirDb::of(hub()).VendaDet.locate(u"CODIGO"_s, {u"904"_s}));
    activate(s);
    QTest::keyClick(s->DbMesa, Qt::Key_F12);
    settle();
    EXPECT_FALSE(QFile::exists(dir.filePath(u"BAR.txt"_s)));
    EXPECT_TRUE(paper("KITCHEN1").contains(u" - ARROZ"_s));
    EXPECT_FALSE(paper("KITCHEN1").contains(u"FEIJAO"_s));
    EXPECT_TRUE(paper("KITCHEN2").contains(u" - FEIJAO"_s));

    // A sent line asked for again.
    auto& db = restaurant::internal::TRuzavirDb::of(hub());
    db.Scroll();
    ASSERT_TRUE(db.VendaDet.locate(u"CODIGO"_s, {u"777"_s}));
    activate(s);
    {
        BoxAnswers boxes{"SIM"};
        QTest::keyClick(s->DbMesa, Qt::Key_F12);
        settle();
        EXPECT_EQ(boxes.texts, QStringList{u"JOAO, [CHOPP] já foi impresso deseja Reiprimir ?"_s});
    }
    EXPECT_TRUE(paper("BAR").contains(QChar(0x0E) + u"       REIMPRESSAO\n\r"_s)) << paper("BAR").toStdString();
    EXPECT_EQ(value(u"select converte from vendadet where codigo='777'"_s), u"C"_s);
    EXPECT_TRUE(auditOf(u"Reimpressão De Produto"_s).contains(u"Ítem=CHOPP VN-00000001/01"_s)) << auditOf(u"Reimpressão De Produto"_s).toStdString();
    print::setLocalPrinters({});
    hub().printers().LoadPrinterNames();
}

// ------------------------------------------------------------------ pre-account

// The exit stamp replaces an earlier one and keeps the entry; the minutes are
// real elapsed time across a month's end.
TEST(PreAccount, ExitStampAndMinutes)
{
    using namespace restaurant::internal;
    const QString entry = u"Entrada:[31/01/2026 23:30:00]"_s;
    EXPECT_EQ(withExitStamp(entry, u"01/02/2026 00:10:00"_s), entry + u"Saida:[01/02/2026 00:10:00]"_s);
    EXPECT_EQ(withExitStamp(entry + u"Saida:[01/02/2026 00:10:00]"_s, u"01/02/2026 00:20:00"_s), entry + u"Saida:[01/02/2026 00:20:00]"_s);
    EXPECT_EQ(minutesSinceEntry(entry, u"01/02/2026 00:10:00"_s), 40);
    EXPECT_EQ(minutesSinceEntry(u"sem entrada"_s, u"01/02/2026 00:10:00"_s), -1);
}

// The roll bill against its golden file: a pizza's slices without prices, a
// removed line named and left out of the sub total, the service and the
// discount, the people.
TEST(PreAccount, RollLayout)
{
    using namespace restaurant::internal;
    PreAccountSale s;
    s.mesa = u"005"_s;
    s.numero = u"VN-00000001/01"_s;
    s.operador = u"JOAO"_s;
    s.vendedor = u"JOÃO"_s;
    s.date = u"16/12/2026"_s;
    s.time = u"21:05:"_s;
    s.empresa = u"RESTAURANTE BOM PRATO"_s;
    s.endereco1 = u"RUA DAS FLORES, 10"_s;
    s.endereco2 = u"SÃO PAULO"_s;
    s.descontoTotal = 10;
    s.total = 100;
    s.frete = 4;
    const std::vector<PreAccountRow> rows = {{u"CHOPP"_s, u"777"_s, {}, u"1"_s, 2, 8, 16},
                                             {u"PIZZA"_s, u"900"_s, u"Master"_s, {}, 1, 60, 60},
                                             {u"CALABRESA"_s, u"901"_s, u"12"_s, u"1"_s, 0.5, 0, 0},
                                             {u"PICANHA"_s, u"888"_s, {}, u"R"_s, 1, 50, 50},
                                             {u"PICANHA"_s, u"888"_s, {}, u"1"_s, 1, 24, 24},
                                             {u"TAXA DE SERVIÇOS"_s, u"TXSERVICO"_s, {}, u"G"_s, 1, 10, 10}};
    QFile golden(testing_support::testSourceDir() + u"/restaurant/golden/preconta_rolo.txt"_s);
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QStringList expected = QString::fromLatin1(golden.readAll()).split(u"\n\r"_s);
    EXPECT_EQ(preAccountLines(s, rows, u"Genérica"_s, 0), expected.mid(0, expected.size() - 1));
    EXPECT_EQ(preAccountLines(s, rows, QString(), 0), preAccountLines(s, rows, u"Genérica"_s, 0)) << "an empty kind prints the roll";
    const QStringList lx = preAccountLines(s, rows, u"lx 300"_s, 0);
    EXPECT_TRUE(lx.contains(QChar(0x14) + u"2    CHOPP"_s + QString(16, u' ') + u"    8,00         16,00"_s)) << lx.join(u'\n').toStdString();
    EXPECT_TRUE(lx.contains(QChar(0x14) + u"1    PICANHA"_s + QString(14, u' ') + u"( Cancelado )"_s));
}

// F6 on items of 85,00: the service line of 8,50, the people, the table
// asking for the bill and the bill on the pre-account printer; again on that
// table: the question to make it active, "NAO" keeps it, "SIM" takes the
// service off. Without the service: a discount of 10 % on the items.
// Made active again by an order or by reverting its pre-account, a table
// loses every service line of its sale, whatever company a line carries;
// with several companies, its company's and those of none, never another
// company's sale of the same number. Only the revert takes the bill's
// discount away with it.
TEST_F(FrontScreenTest, ATableMadeActiveAgainLosesItsServiceAndOnARevertItsDiscount)
{
    struct Case {
        bool revert;
        bool companies;
        const char* discount;  // serie|descontototal after
        const char* left;      // the companies of the service lines left
    };
    for (const Case c : {Case{false, false, "10|0.80", ""}, Case{true, false, "|", ""}, Case{false, true, "10|0.80", "FILIAL"},
                         Case{true, true, "|", "FILIAL"}}) {
        SCOPED_TRACE(std::string(c.revert ? "revert" : "order") + (c.companies ? ", two companies" : ""));
        net(u"delete from vendadet"_s);
        net(u"delete from venda"_s);
        shell::cfg::set(hub().settings, shell::cfg::MultiEmpresa, c.companies);
        sale("005", "VN-00000050/01", "C", {{"777", 1, 8}, {"TXSERVICO", 1, 0.8}});
        net(u"insert into vendadet (numero,codigo,descricao,qtde,precovenda,total,tipo,data) values "
            u"('VN-00000050/01','TXSERVICO','TXSERVICO',1,0.8,0.8,'1',curdate())"_s);
        if (c.companies) {
            net(u"insert into vendadet (numero,empresa,codigo,descricao,qtde,precovenda,total,tipo,data) values "
                u"('VN-00000050/01','','TXSERVICO','TXSERVICO',1,0.8,0.8,'1',curdate()),"
                u"('VN-00000050/01','FILIAL','TXSERVICO','TXSERVICO',1,1.5,1.5,'1',curdate())"_s);
            net(u"insert into venda (numero,empresa,tipo,total,data) values ('VN-00000050/01','FILIAL','1',16.5,curdate())"_s);
        }
        net(u"update venda set serie='10',descontototal=0.8 where empresa='LOJA'"_s);
        TRestaurante* s = open();
        BoxAnswers boxes{"SIM"};
        if (c.revert) {
            s->DbMesa->setFocus();
            QTest::keyClick(s->DbMesa, Qt::Key_F6);
            settle();
            typeAndLeave(s->EdMesaPreconta, u"5"_s);
            s->EdDescontoReal->setFocus();
            QTest::keyClick(s->EdDescontoReal, Qt::Key_Return);
            settle();
        } else
            order(s, u"005"_s, u"777"_s);
        EXPECT_EQ(boxes.texts.size(), 1);
        EXPECT_EQ(value(u"select situacao from mesas where mesa='005'"_s), u"F"_s);
        EXPECT_EQ(testing_support::queryRows(hub().ZivaraRede, u"select empresa from vendadet where codigo='TXSERVICO'"_s),
                  QString::fromLatin1(c.left).split(u' ', Qt::SkipEmptyParts));
        EXPECT_EQ(value(u"select concat(coalesce(serie,''),'|',coalesce(round(descontototal,2),'')) from venda where empresa='LOJA'"_s),
                  QString::fromLatin1(c.discount));
        TearDown();
    }
}

TEST_F(FrontScreenTest, ThePreAccountChargesTheServiceAndPrintsTheBill)
{
    QTemporaryDir dir;
    const QString printed = voucherPrinter(dir);
    hub().printers().LoadPrinterNames();
    local(u"update configgrl set precontapapel='Genérica'"_s);
    sale("005", "VN-00000001/01", "F", {{"777", 5, 15}, {"COUVERT", 1, 10}, {"888", 1, 10}});
    net(u"update vendadet set descricao=codigo"_s);
    TRestaurante* s = open();
    restaurant::internal::TRuzavirDb::of(hub()).loadScreenSettings();
    const auto preAccount = [&](const QString& people, const QString& percent, bool noService) {
        activate(s);
        s->DbMesa->setFocus();
        QTest::keyClick(s->DbMesa, Qt::Key_F6);
        settle();
        typeAndLeave(s->EdMesaPreconta, u"5"_s);
        s->DbOcupantes->setText(people);
        s->EdDescontoPreConta->setText(percent);
        s->CkTaxaServico->setChecked(noService);
        s->EdDescontoReal->setFocus();
        QTest::keyClick(s->EdDescontoReal, Qt::Key_Return);
        settle();
    };
    preAccount(u"4"_s, u"0"_s, false);
    EXPECT_EQ(value(u"select concat(tipo,'|',round(total,2),'|',descricao) from vendadet where codigo='TXSERVICO'"_s), u"G|8.50|TAXA DE SERVIÇOS"_s);
    EXPECT_EQ(value(u"select concat(round(total,2),'|',frete) from venda"_s), u"103.50|4.0000"_s);
    EXPECT_EQ(value(u"select situacao from mesas where mesa='005'"_s), u"C"_s);
    const QString bill = QString::fromLatin1(fileBytes(printed));
    EXPECT_TRUE(bill.contains(u" Servicos 10 %                      :       8,50\n\r"_s)) << bill.toStdString();
    EXPECT_TRUE(bill.contains(u"Qtde Pessoas:4  Valor por Pessoa: 25,88\n\r"_s));
    EXPECT_TRUE(value(u"select observacao from venda"_s).contains(u"Saida:["_s));
    {
        BoxAnswers boxes{"NAO"};
        preAccount(u"4"_s, u"0"_s, false);
        EXPECT_EQ(boxes.texts, QStringList{u"JOAO, Deseja reverter a Pré-Conta [005] e tornar a Mesa Ativa outra vez ?"_s});
        EXPECT_EQ(value(u"select count(*) from vendadet where codigo='TXSERVICO'"_s), u"1"_s);
    }
    {
        // The reversal refused by the server is told, the bill kept.
        const auto drop = qScopeGuard([] { net(u"drop trigger if exists recusa_linha"_s); });
        net(u"create trigger recusa_linha before delete on vendadet for each row signal sqlstate '45000' set message_text='fora do ar'"_s);
        BoxAnswers boxes{"SIM", "OK"};
        preAccount(u"4"_s, u"0"_s, false);
        EXPECT_EQ(value(u"select situacao from mesas where mesa='005'"_s), u"C"_s);
        EXPECT_EQ(value(u"select count(*) from vendadet where codigo='TXSERVICO'"_s), u"1"_s);
        ASSERT_EQ(boxes.texts.size(), 2) << boxes.texts.join(u" | "_s).toStdString();
        EXPECT_TRUE(boxes.texts[1].startsWith(u"JOAO, não foi possível tornar a Mesa [005] Ativa outra vez: "_s))
            << boxes.texts[1].toStdString();
    }
    {
        BoxAnswers boxes{"SIM"};
        preAccount(u"4"_s, u"0"_s, false);
        EXPECT_EQ(value(u"select situacao from mesas where mesa='005'"_s), u"F"_s);
        EXPECT_EQ(value(u"select count(*) from vendadet where codigo='TXSERVICO'"_s), u"0"_s);
    }
    // A second pre-account keeps one service line; without it, a discount.
    preAccount(u"2"_s, u"0"_s, false);
    net(u"update mesas set situacao='F'"_s);
    preAccount(u"2"_s, u"0"_s, false);
    EXPECT_EQ(value(u"select count(*) from vendadet where codigo='TXSERVICO'"_s), u"1"_s);
    net(u"update mesas set situacao='F'"_s);
    net(u"delete from vendadet where codigo='TXSERVICO'"_s);
    preAccount(u"2"_s, u"10"_s, true);
    EXPECT_EQ(value(u"select count(*) from vendadet where codigo='TXSERVICO'"_s), u"0"_s) << "ticked: no service";
    EXPECT_EQ(value(u"select concat(serie,'|',round(descontototal,2)) from venda"_s), u"10|9.50"_s);
    // With no pre-account paper: where the printer and its paper are chosen.
    local(u"update configgrl set precontapapel=''"_s);
    restaurant::internal::TRuzavirDb::of(hub()).loadScreenSettings();
    net(u"update mesas set situacao='F'"_s);
    {
        BoxAnswers boxes;
        preAccount(u"2"_s, u"0"_s, false);
        const QString said = boxes.texts.join(u" | "_s);
        for (const char* where : {"Configuração › Ruzavir › Pré-Conta", "\"Impressora onde deve Imprimir Pré-Conta\"", "\"Tipo Impressora Pré-Conta\""})
            EXPECT_TRUE(said.contains(QString::fromUtf8(where))) << said.toStdString();
    }
    print::setLocalPrinters({});
    hub().printers().LoadPrinterNames();
}

// With "precontafiscal" ticked the bill goes to the fiscal printer as a
// management report of 48 plain columns, on each family's road, and nothing
// to the pre-account printer; a model without reports prints nothing.
TEST_F(FrontScreenTest, ThePreAccountGoesToTheFiscalPrinterAsAManagementReport)
{
    QTemporaryDir dir;
    const QString printed = voucherPrinter(dir);
    hub().printers().LoadPrinterNames();
    fiscal::registerScreens();
    local(u"update configgrl set precontapapel=''"_s);
    hub().ListaConfigLocal << u"precontafiscal"_s;
    sale("005", "VN-00000001/01", "F", {{"777", 2, 15.5}, {"888", 1, 10}});
    net(u"insert into vendadet (numero,empresa,codigo,descricao,qtde,precovenda,total,tipo,data) values "
        "('VN-00000001/01','LOJA','TXSERVICO','TAXA DE SERVIÇOS',1,4.1,4.1,'G',curdate())"_s);
    net(u"update venda set vendedor='JOSÉ',total=45.10"_s);
    auto& db = restaurant::internal::TRuzavirDb::of(hub());
    for (const char* model : {"Bematech - MP2100 TH FI", "Daruma FS345"}) {
        SCOPED_TRACE(model);
        ecf::simulator().reset(u"BE0123456789012345"_s, QLatin1String(model));
        shell::cfg::set(hub().settings, shell::cfg::ImpressoraFiscal, QLatin1String(model));
        ASSERT_TRUE(shell::Screens::openIfPublished(hub(), u"TGrRotinaFiscal.AtivaImpressoraFiscal"_s));
        db.loadScreenSettings();
        ASSERT_TRUE(db.settings().precontaFiscal);
        ASSERT_TRUE(restaurant::internal::ImprimirPreContaNova(db, {.mesa = u"005"_s, .numero = u"VN-00000001/01"_s, .operador = u"JOAO"_s}));
        QFile journal(ecf::simulator().journalPath());
        ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
        const QString paper = QString::fromUtf8(journal.readAll());
        for (const QString& line : {u"Mesa:005        Garcom:JOSE"_s, u"2    777                     15,50         31,00"_s,
                                    u" Sub Total                          :      41,00"_s, u" Servicos 10 %                      :       4,10"_s,
                                    u" Total da Conta                     :    45,10"_s, u"       AGUARDE A EMISSAO DO CUPOM FISCAL"_s})
            EXPECT_TRUE(paper.contains(line)) << line.toStdString() << "\n" << paper.toStdString();
        EXPECT_FALSE(QFile::exists(printed)) << "nothing on the pre-account printer";
        EXPECT_EQ(value(u"select situacao from mesas where mesa='005'"_s), u"C"_s);
        endFiscalFront();
    }
    shell::cfg::set(hub().settings, shell::cfg::ImpressoraFiscal, QString());
    print::setLocalPrinters({});
    hub().printers().LoadPrinterNames();
}

// The kitchen notice of a cancelled item goes to the product's printer, or
// its network name when that printer is missing; a missing printer with no
// network name, or an unknown product, prints nothing.
TEST_F(FrontScreenTest, TheKitchenNoticeOfACancelledItemGoesToTheProductsPrinter)
{
    QTemporaryDir dir;
    const QString kitchen = dir.filePath(u"cozinha.txt"_s), bar = dir.filePath(u"bar.txt"_s);
    print::setLocalPrinters({{u"COZINHA"_s, kitchen}, {u"BAR"_s, bar}});
    hub().printers().LoadPrinterNames();
    auto& db = restaurant::internal::TRuzavirDb::of(hub());
    struct {
        const char *local, *network, *file;
    } cases[] = {{"COZINHA", "BAR", "cozinha.txt"}, {"SUMIU", "BAR", "bar.txt"}, {"SUMIU", "", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.local + std::string("/") + c.network);
        QFile::remove(kitchen);
        QFile::remove(bar);
        net(u"update estoque set impressoraruzavir='%1',impressoraruzavirrede='%2' where codigo='777'"_s.arg(QLatin1String(c.local), QLatin1String(c.network)));
        EXPECT_EQ(restaurant::internal::CancelarProdutoCozinhaTerminal(db, u"005"_s, u"777"_s), c.file != nullptr);
        if (c.file) {
            const QString paper = QString::fromLatin1(fileBytes(dir.filePath(QLatin1String(c.file))));
            EXPECT_TRUE(paper.contains(u"\x0e  Cancelamento Item \n\r"_s)) << paper.toStdString();
            EXPECT_TRUE(paper.contains(u"\x0eMesa:005\n\r\x0eProduto:CHOPP\n\r"_s + QString(48, u'-')));
        } else
            EXPECT_FALSE(QFile::exists(kitchen) || QFile::exists(bar));
    }
    EXPECT_FALSE(restaurant::internal::CancelarProdutoCozinhaTerminal(db, u"005"_s, u"999"_s));
    print::setLocalPrinters({});
    hub().printers().LoadPrinterNames();
}

// Alt+D on the strip shows the current line's kitchen note in the note
// panel; a table without lines is refused.
TEST_F(FrontScreenTest, AltDShowsTheCurrentLinesKitchenNote)
{
    sale("005", "VN-00000050/01", "F", {{"777", 1, 8}});
    net(u"update vendadet set descricao='CHOPP',detalhada='CHOPP { sem gelo }'"_s);
    TRestaurante* s = open();
    s->focusTable(u"005"_s);
    auto& db = restaurant::internal::TRuzavirDb::of(hub());
    db.loadScreenSettings();
    db.Scroll();
    s->EdObsCozinha->setText(u"antiga"_s);
    s->DEntrada->setFocus();
    QTest::keyClick(s->DEntrada, Qt::Key_D, Qt::AltModifier);
    settle();
    EXPECT_TRUE(s->PnObservacaoCozinha->isVisible());
    EXPECT_EQ(s->EdObsCozinha->text(), u"sem gelo"_s);
    s->ObservacaoSaidaClick();

    net(u"delete from vendadet"_s);
    db.Scroll();
    BoxAnswers boxes{"OK"};
    s->DEntrada->setFocus();
    QTest::keyClick(s->DEntrada, Qt::Key_D, Qt::AltModifier);
    settle();
    EXPECT_EQ(boxes.texts, QStringList{u"JOAO, Não existem ítens Lançados. Verifique !!!"_s});
    EXPECT_FALSE(s->PnObservacaoCozinha->isVisible());
}

// The printer that keeps an account per table: a line deleted whole leaves
// the table's account, and the pre-account is its conference, printed there.
TEST_F(FrontScreenTest, ThePrinterKeepingTheTablesFollowsACancelledLineAndPrintsTheConference)
{
    sale("005", "VN-00000050/01", "F", {{"777", 1, 8}, {"888", 1, 5}});
    net(u"update vendadet set descricao=codigo"_s);
    TRestaurante* s = open();
    fiscal::registerScreens();
    const QString model = u"Bematech - MP20-FI 2 R"_s;
    ecf::simulator().reset(u"BE0123456789012345"_s, model);
    shell::cfg::set(hub().settings, shell::cfg::ImpressoraFiscal, model);
    ASSERT_TRUE(shell::Screens::openIfPublished(hub(), u"TGrRotinaFiscal.AtivaImpressoraFiscal"_s));
    auto& db = restaurant::internal::TRuzavirDb::of(hub());
    db.loadScreenSettings();
    s->focusTable(u"005"_s);
    db.Scroll();
    const auto calls = [] {
        QFile f(ecf::simulator().callsPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    {
        BoxAnswers boxes{"SIM"};
        QTest::keyClick(s->DbMesa, Qt::Key_F4);
        settle();
    }
    EXPECT_EQ(value(u"select count(*) from vendadet where tipo<>'C'"_s), u"1"_s);
    EXPECT_TRUE(calls().contains(u"Bematech_FIR_CancelaVenda"_s)) << calls().toStdString();
    activate(s);
    s->DbMesa->setFocus();
    QTest::keyClick(s->DbMesa, Qt::Key_F6);
    settle();
    typeAndLeave(s->EdMesaPreconta, u"5"_s);
    s->DbOcupantes->setText(u"1"_s);
    s->EdDescontoReal->setFocus();
    QTest::keyClick(s->EdDescontoReal, Qt::Key_Return);
    settle();
    EXPECT_EQ(value(u"select situacao from mesas where mesa='005'"_s), u"C"_s);
    EXPECT_TRUE(calls().contains(u"Bematech_FIR_ConferenciaMesa"_s)) << calls().toStdString();
    endFiscalFront();
    shell::cfg::set(hub().settings, shell::cfg::ImpressoraFiscal, QString());
}

// Alt+S switches the table's service off (with the release) and on again,
// leaving one line of 10 % cut; a click on the box changes nothing. The tip
// may take the change and no more.
TEST_F(FrontScreenTest, AltSSwitchesTheServiceAndTheTipTakesTheChange)
{
    sale("005", "VN-00000001/01", "F", {{"777", 1, 57.35}, {"COUVERT", 1, 20}});
    TRestaurante* s = open();
    s->focusTable(u"000"_s);
    s->focusTable(u"005"_s);
    restaurant::internal::TRuzavirDb::of(hub()).Scroll();
    ASSERT_TRUE(s->CkTaxaServico->isVisible());
    QStringList released;
    bool allow = false;
    s->authorize = [&](const QString& caption, const QString& right, const QString&) {
        released << caption + u"|"_s + right;
        return allow;
    };
    // From any field of the strip.
    const auto altS = [&](QLineEdit* field) {
        activate(s);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_S, Qt::AltModifier);
        settle();
    };
    // The bar says whether the table is charged the service.
    EXPECT_EQ(s->CkTaxaServico->text(), u"Com &Serviço 10 %"_s);
    altS(s->DEntrada);
    EXPECT_EQ(released, QStringList{u"Senha para Tirar Serviço|ruzavirtirarservico"_s});
    EXPECT_FALSE(s->CkTaxaServico->isChecked()) << "refused: the service stays";
    EXPECT_EQ(s->CkTaxaServico->text(), u"Com &Serviço 10 %"_s);
    allow = true;
    altS(s->DEntrada);
    EXPECT_TRUE(s->CkTaxaServico->isChecked());
    EXPECT_EQ(s->CkTaxaServico->text(), u"&Sem Serviço"_s);
    EXPECT_EQ(value(u"select count(*) from vendadet where codigo='TXSERVICO'"_s), u"0"_s);
    altS(s->DbMesa);
    EXPECT_FALSE(s->CkTaxaServico->isChecked());
    altS(s->QtdeProdutos);
    EXPECT_TRUE(s->CkTaxaServico->isChecked());
    altS(s->DbPessoas);
    EXPECT_FALSE(s->CkTaxaServico->isChecked());
    EXPECT_EQ(value(u"select group_concat(round(total,2)) from vendadet where codigo='TXSERVICO'"_s), u"5.73"_s) << "one line, cut";
    EXPECT_EQ(value(u"select round(total,2) from venda"_s), u"83,08"_s);
    {
        BoxAnswers boxes{"OK"};
        QTest::mouseClick(s->CkTaxaServico, Qt::LeftButton, {}, QPoint(8, s->CkTaxaServico->height() / 2));
        settle();
        EXPECT_EQ(boxes.texts, QStringList{u"JOAO, Use as teclas combinadas ( ALT + S ) para ativar e desativar a taxa de Serviço !!!"_s});
        EXPECT_FALSE(s->CkTaxaServico->isChecked());
    }

    // The tip: paid 100,00 on a total of 87,00.
    net(u"update vendadet set total=23.92,precovenda=23.92 where codigo='COUVERT'"_s);
    restaurant::internal::TRuzavirDb::of(hub()).SomaTotal(u"VN-00000001/01"_s);
    ASSERT_EQ(value(u"select round(total,2) from venda"_s), u"87"_s);
    local(u"update cfbalcao set pagamento1=100"_s);
    activate(s);
    QTest::keyClick(s->DbMesa, Qt::Key_F5);
    settle();
    typeAndLeave(s->EdMesaPagamento, u"5"_s);
    local(u"update cfbalcao set pagamento1=100"_s);
    {
        BoxAnswers boxes{"OK"};
        typeAndLeave(s->EdRepique, u"13,01"_s);
        EXPECT_EQ(boxes.texts, QStringList{u"JOAO, o valor do Repique não pode ser maior que o troco !!!"_s});
        EXPECT_EQ(value(u"select count(*) from vendadet where codigo='REPIQUE'"_s), u"0"_s);
    }
    {
        // The tip line refused by the server: the change shown without it, the cashier told.
        const auto drop = qScopeGuard([] { net(u"drop trigger if exists recusa_linha"_s); });
        net(u"create trigger recusa_linha before insert on vendadet for each row signal sqlstate '45000' set message_text='fora do ar'"_s);
        activate(s);
        BoxAnswers boxes{"OK"};
        typeAndLeave(s->EdRepique, u"13"_s);
        EXPECT_EQ(value(u"select count(*) from vendadet where codigo='REPIQUE'"_s), u"0"_s);
        EXPECT_EQ(s->EdRepique->text(), u"0,00"_s);
        EXPECT_EQ(s->LbTroco->text(), u"Troco R$ 13,00"_s);
        ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(u" | "_s).toStdString();
        EXPECT_TRUE(boxes.texts[0].startsWith(u"JOAO, não foi possível gravar o Repique da Venda [VN-00000001/01]: "_s))
            << boxes.texts[0].toStdString();
    }
    activate(s);
    typeAndLeave(s->EdRepique, u"13"_s);
    EXPECT_EQ(value(u"select round(total,2) from vendadet where codigo='REPIQUE'"_s), u"13"_s);
    EXPECT_EQ(s->LbTroco->text(), u"Troco R$ 0,00"_s);
    // The payment given up drops the tip typed for it, and no other line:
    // another company's tip on a sale of the same number stays.
    shell::cfg::set(hub().settings, shell::cfg::MultiEmpresa, true);
    net(u"insert into vendadet (numero,empresa,codigo,descricao,qtde,precovenda,total,tipo,data) values "
        "('VN-00000001/01','FILIAL','REPIQUE','REPIQUE',1,4,4,'1',curdate())"_s);
    const QString lines = value(u"select count(*) from vendadet"_s);
    {
        // The tip's removal refused by the server: the tip stays shown with the panel, the cashier told.
        const auto drop = qScopeGuard([] { net(u"drop trigger if exists recusa_linha"_s); });
        net(u"create trigger recusa_linha before delete on vendadet for each row signal sqlstate '45000' set message_text='fora do ar'"_s);
        BoxAnswers boxes{"OK"};
        QTest::mouseClick(s->findChild<QPushButton*>(u"SaidaForma"_s), Qt::LeftButton);
        settle();
        EXPECT_EQ(value(u"select count(*) from vendadet"_s), lines);
        EXPECT_EQ(s->EdRepique->text(), u"13,00"_s);
        EXPECT_TRUE(s->PnForma->isVisible());
        ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(u" | "_s).toStdString();
        EXPECT_TRUE(boxes.texts[0].startsWith(u"JOAO, não foi possível tirar o Repique da Venda [VN-00000001/01]: "_s))
            << boxes.texts[0].toStdString();
    }
    s->SaidaFormaClick(false);
    EXPECT_EQ(value(u"select group_concat(empresa) from vendadet where codigo='REPIQUE'"_s), u"FILIAL"_s);
    EXPECT_EQ(value(u"select count(*) from vendadet"_s).toInt(), lines.toInt() - 1);
}

// The terminals' road with the bar printer missing: named once, the kitchen's
// ticket prints, the bar's items stay unsent and go at the next run.
TEST_F(FrontScreenTest, TerminalTicketsLeaveAMissingPrintersItemsForTheNextRun)
{
    QTemporaryDir dir;
    print::setLocalPrinters({{u"COZINHA"_s, dir.filePath(u"COZINHA.txt"_s)}});
    hub().printers().LoadPrinterNames();
    product("888", "PICANHA", 50, 10);
    net(u"update estoque set impressoraruzavir='bar' where codigo='777'"_s);
    net(u"update estoque set impressoraruzavir='COZINHA',impressoraruzavirpapel='Procomp DOS' where codigo='888'"_s);
    sale("005", "VN-00000001/01", "F", {{"777", 2, 8}, {"888", 0.5, 50}});
    net(u"update vendadet set descricao=codigo,vendedor='JOAO'"_s);
    net(u"update vendadet set detalhada='888 { bem passada }' where codigo='888'"_s);
    auto& db = restaurant::internal::TRuzavirDb::of(hub());
    {
        BoxAnswers boxes{"OK"};
        EXPECT_EQ(restaurant::internal::ImprimirProdutoTerminal(db, u"005"_s, u"LOJA"_s), 1);
        EXPECT_EQ(boxes.texts, QStringList{u"JOAO, a impressora associada [BAR] não foi encontrada na lista de impressoras disponiveis não será possível Imprimir !!!"_s});
    }
    const QStringList kitchen = QString::fromLatin1(fileBytes(dir.filePath(u"COZINHA.txt"_s))).split(u"\n\r"_s);
    EXPECT_TRUE(kitchen.contains(u" 1/2 - 888"_s)) << kitchen.join(u'|').toStdString();
    EXPECT_TRUE(kitchen.contains(u"bem passada"_s)) << "the 40 columns carry no control bytes";
    EXPECT_EQ(value(u"select group_concat(codigo) from vendadet where converte='C'"_s), u"888"_s);

    print::setLocalPrinters({{u"COZINHA"_s, dir.filePath(u"COZINHA.txt"_s)}, {u"BAR"_s, dir.filePath(u"BAR.txt"_s)}});
    hub().printers().LoadPrinterNames();
    EXPECT_EQ(restaurant::internal::ImprimirProdutoTerminal(db, u"005"_s, u"LOJA"_s), 1);
    EXPECT_TRUE(QString::fromLatin1(fileBytes(dir.filePath(u"BAR.txt"_s))).contains(QChar(0x0E) + u" 2 - 777\n\r"_s));
    EXPECT_EQ(value(u"select count(*) from vendadet where coalesce(converte,'')=''"_s), u"0"_s);
    print::setLocalPrinters({});
    hub().printers().LoadPrinterNames();
}

// A terminal asks the bill of table "7": 10 % of its 85,00 sold added
// once (the cover, a removed line and the tip are not charged, as on the
// front screen's pre-account), the bill printed as table 007 with the
// sale's waiter as operator, the people and the exit stamp kept by a
// second request.
TEST_F(FrontScreenTest, ATerminalPreAccountAddsTheServiceOnce)
{
    QTemporaryDir dir;
    print::setLocalPrinters({{u"TERMINAL"_s, dir.filePath(u"terminal.txt"_s)}});
    hub().printers().LoadPrinterNames();
    sale("007", "VN-00000007/01", "F", {{"777", 5, 17}, {"COUVERT", 1, 10}, {"REPIQUE", 1, 3}});
    net(u"insert into vendadet (numero,empresa,codigo,descricao,qtde,precovenda,total,tipo,data) values "
        "('VN-00000007/01','LOJA','555','555',1,20,20,'R',curdate())"_s);
    net(u"update venda set vendedor='MARIA',observacao='Entrada:[16/12/2026 20:00:00]'"_s);
    auto& db = restaurant::internal::TRuzavirDb::of(hub());
    {
        // The table refused its state: no bill printed, the cashier told.
        const auto drop = qScopeGuard([] { net(u"drop trigger if exists recusa_mesa"_s); });
        net(u"create trigger recusa_mesa before update on mesas for each row signal sqlstate '45000' set message_text='fora do ar'"_s);
        BoxAnswers boxes{"OK"};
        restaurant::internal::CriarPreContaTerminal(db, u"7"_s, u"4"_s, u"TERMINAL"_s, u"Genérica"_s);
        EXPECT_FALSE(QFile::exists(dir.filePath(u"terminal.txt"_s))) << "nothing printed";
        EXPECT_EQ(value(u"select situacao from mesas where mesa='007'"_s), u"F"_s);
        ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(u" | "_s).toStdString();
        EXPECT_TRUE(boxes.texts[0].startsWith(u"JOAO, não foi possível gravar a Pré-Conta da Mesa [007]: "_s))
            << boxes.texts[0].toStdString();
    }
    {
        // The service line refused: no bill without it, the cashier told.
        const auto drop = qScopeGuard([] { net(u"drop trigger if exists recusa_linha"_s); });
        net(u"create trigger recusa_linha before insert on vendadet for each row signal sqlstate '45000' set message_text='fora do ar'"_s);
        BoxAnswers boxes{"OK"};
        EXPECT_FALSE(restaurant::internal::CriarPreContaTerminal(db, u"7"_s, u"4"_s, u"TERMINAL"_s, u"Genérica"_s));
        EXPECT_FALSE(QFile::exists(dir.filePath(u"terminal.txt"_s))) << "nothing printed";
        EXPECT_EQ(value(u"select situacao from mesas where mesa='007'"_s), u"F"_s);
        ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(u" | "_s).toStdString();
        EXPECT_TRUE(boxes.texts[0].startsWith(u"JOAO, não foi possível gravar a Taxa de Serviço da Pré-Conta da Mesa [007]: "_s))
            << boxes.texts[0].toStdString();
    }
    {
        // A stale total whose recount is refused: no bill of the old total.
        const QString stored = value(u"select total from venda"_s);
        const auto drop = qScopeGuard([stored] {
            net(u"drop trigger if exists recusa_total"_s);
            net(u"update venda set total="_s + QString(stored).replace(u',', u'.'));
        });
        net(u"update venda set total=1"_s);
        net(u"create trigger recusa_total before update on venda for each row "
            "if not (new.total <=> old.total) then signal sqlstate '45000' set message_text='fora do ar'; end if"_s);
        BoxAnswers boxes{"OK"};
        EXPECT_FALSE(restaurant::internal::ImprimirPreContaNova(
            db, {.mesa = u"007"_s, .operador = u"MARIA"_s, .impressora = u"TERMINAL"_s, .papel = u"Genérica"_s}));
        EXPECT_FALSE(QFile::exists(dir.filePath(u"terminal.txt"_s))) << "nothing printed";
        EXPECT_EQ(value(u"select situacao from mesas where mesa='007'"_s), u"F"_s);
        ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(u" | "_s).toStdString();
        EXPECT_TRUE(boxes.texts[0].startsWith(u"JOAO, não foi possível gravar a Pré-Conta da Mesa [007]: "_s))
            << boxes.texts[0].toStdString();
    }
    restaurant::internal::CriarPreContaTerminal(db, u"7"_s, u"4"_s, u"TERMINAL"_s, u"Genérica"_s);
    restaurant::internal::CriarPreContaTerminal(db, u"7"_s, u"4"_s, u"TERMINAL"_s, u"Genérica"_s);
    EXPECT_EQ(value(u"select group_concat(round(total,2)) from vendadet where codigo='TXSERVICO'"_s), u"8.50"_s);
    EXPECT_EQ(value(u"select round(total,2) from venda"_s), u"103,5"_s) << "the tip stands beside the total";
    EXPECT_EQ(value(u"select situacao from mesas where mesa='007'"_s), u"C"_s);
    const QString bill = QString::fromLatin1(fileBytes(dir.filePath(u"terminal.txt"_s)));
    EXPECT_TRUE(bill.contains(QChar(0x0E) + u"Mesa:007"_s)) << bill.toStdString();
    EXPECT_TRUE(bill.contains(u"Operador:MARIA\n\r"_s));
    EXPECT_TRUE(bill.contains(u"Qtde Pessoas:4  Valor por Pessoa: 25,88"_s));
    const QString observacao = value(u"select observacao from venda"_s);
    EXPECT_TRUE(observacao.startsWith(u"Entrada:[16/12/2026 20:00:00]Saida:["_s)) << observacao.toStdString();
    EXPECT_EQ(observacao.count(u"Saida"_s), 1);
    print::setLocalPrinters({});
    hub().printers().LoadPrinterNames();
}

// A discounted table's bill asked again from a terminal while the front
// screen holds the table: the sale's total and the bill's are its lines
// and service less the discount, as the front screen and the payment take them.
TEST_F(FrontScreenTest, ATerminalPreAccountTakesTheDiscountOff)
{
    QTemporaryDir dir;
    print::setLocalPrinters({{u"TERMINAL"_s, dir.filePath(u"terminal.txt"_s)}});
    hub().printers().LoadPrinterNames();
    sale("007", "VN-00000007/01", "F", {{"777", 5, 17}, {"TXSERVICO", 1, 8.5}});
    net(u"update venda set descontototal=5,total=88.5"_s);
    auto& db = restaurant::internal::TRuzavirDb::of(hub());
    ASSERT_TRUE(hub().sql().OpenQueryRetrying(db.VendaX, hub().ZivaraRede, u"select * from venda where numero='VN-00000007/01'"_s, false));
    restaurant::internal::CriarPreContaTerminal(db, u"7"_s, u"2"_s, u"TERMINAL"_s, u"Genérica"_s);
    db.VendaX.close();
    EXPECT_EQ(value(u"select round(total,2) from venda"_s), u"88,5"_s) << "85,00 and 8,50 of service less 5,00";
    const QString bill = QString::fromLatin1(fileBytes(dir.filePath(u"terminal.txt"_s)));
    EXPECT_TRUE(bill.contains(u"Total         :    88,50"_s)) << bill.toStdString();
    print::setLocalPrinters({});
    hub().printers().LoadPrinterNames();
}

// The printer that keeps the tables' accounts: with no serial stored, the
// front screen reads it from the printer at its opening and stays open.
TEST_F(FrontScreenTest, TheTablesPrinterGivesItsSerialAndTheScreenStaysOpen)
{
    fiscal::registerScreens();
    const QString model = u"Bematech - MP20-FI 2 R"_s;
    ecf::simulator().reset(u"BE0123456789012345"_s, model);
    shell::cfg::set(hub().settings, shell::cfg::ImpressoraFiscal, model);
    shell::cfg::setText(hub().settings, shell::cfg::identificacaofiscal, QString());
    ASSERT_TRUE(shell::Screens::openIfPublished(hub(), u"TGrRotinaFiscal.AtivaImpressoraFiscal"_s));
    const QPointer<TRestaurante> s = open();
    settle();
    EXPECT_FALSE(s.isNull()) << "the screen closed itself";
    EXPECT_EQ(shell::cfg::text(hub().settings, shell::cfg::identificacaofiscal), u"BE0123456789012345"_s);
    endFiscalFront();
    shell::cfg::set(hub().settings, shell::cfg::ImpressoraFiscal, QString());
    shell::cfg::setText(hub().settings, shell::cfg::identificacaofiscal, QString());
}
