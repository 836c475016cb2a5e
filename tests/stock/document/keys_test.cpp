// The document screen's keys, look-ups, leaving questions and the buttons
// that open other screens.
#include "document_fixture.h"
#include "screenstate.h"
#include "platform/ui/quietabort.h"
#include "shell/dialogs/f3sql.h"
#include "stock/stock_api.h"
#include "shell/hub/sqlhelpers.h"
#include <QContextMenuEvent>
#include <QPlainTextEdit>

namespace document_test {

TEST_F(DocumentTest, KeysOfTheListAndTheItems)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"total=10"_s});
    line(u"VN-1"_s, u"P1"_s);
    TEstoqueSaida& s = open();
    db::Query& v = s.documentModule().Venda();
    // Ctrl+Delete deletes nothing.
    selectListColumn(u"CLIENTE"_s);
    QTest::keyClick(listGrid(s), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(value(u"select count(*) from venda"_s), u"1"_s);
    // Insert adds a row while Incluir shows; Up arrow on it cancels it.
    QTest::keyClick(listGrid(s), Qt::Key_Insert);
    ASSERT_EQ(v.state(), db::DatasetState::Insert);
    QTest::keyClick(listGrid(s), Qt::Key_Up);
    EXPECT_EQ(v.state(), db::DatasetState::Browse);
    EXPECT_EQ(v.recordCount(), 1);
    // Any key on the total goes to the items.
    selectListColumn(u"TOTAL"_s);
    QTest::keyClick(listGrid(s), Qt::Key_A);
    EXPECT_EQ(QApplication::focusWidget(), linesGrid(s));
    EXPECT_EQ(s.documentModule().state.TabelaAtiva, &s.documentModule().Detalhe());
    // Enter on the last item column adds a line while there are no ledger rows.
    db::Query& d = s.documentModule().Detalhe();
    const int last = linesModel(s)->columnCount() - 1;
    linesGrid(s)->setCurrentIndex(linesModel(s)->index(0, last));
    QTest::keyClick(linesGrid(s), Qt::Key_Return);
    EXPECT_EQ(d.state(), db::DatasetState::Insert);
    d.cancel();
    linesModel(s)->reload();
    exec(u"insert into recpag (recno,documento,cliente,empresa,tipo,valorprevisto) values (1,'VN-1-F1','CLIENTE A','LOJA','2',10)"_s);
    s.ScrollVenda();
    linesGrid(s)->setFocus();
    linesGrid(s)->setCurrentIndex(linesModel(s)->index(0, last));
    QTest::keyClick(linesGrid(s), Qt::Key_Return);
    EXPECT_EQ(d.state(), db::DatasetState::Browse);
    hub().ListaDireitos << u"vendamudavendapaga"_s;
    QTest::keyClick(linesGrid(s), Qt::Key_Return);
    EXPECT_EQ(d.state(), db::DatasetState::Insert);
    d.cancel();
    // A full stop in a money field is the decimal comma.
    QLineEdit* discount = totalEdit(s, u"DescontoTotal"_s);
    discount->setFocus();
    discount->clear();
    QTest::keyClicks(discount, u"1.5"_s);
    EXPECT_EQ(discount->text(), u"1,5"_s);
}

TEST_F(DocumentTest, LookupsWriteIntoTheDocument)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s);
    TEstoqueSaida& s = open();
    db::Query& v = s.documentModule().Venda();
    // F3 on the customer: the account screen leaves the chosen name.
    exec(u"insert into cliente (fantasia,nome,empresa) values ('BRUNO','BRUNO','LOJA')"_s);
    QStringList asked;
    shell::ScopedOpener account(u"TVidaCliente.VidaMostrar"_s, [&](const shell::ScreenRequest& r) {
        asked = r.args;
        hub().setSetting(u"VidaCliente"_s, u"BRUNO"_s);
    });
    selectListColumn(u"CLIENTE"_s);
    QTest::keyClick(listGrid(s), Qt::Key_F3);
    EXPECT_EQ(v.textOf(u"CLIENTE"_s), u"BRUNO"_s);
    EXPECT_EQ(asked.value(0), u"CLIENTE A"_s);
    EXPECT_EQ(asked.value(5), u"NAO"_s);
    EXPECT_EQ(s.selectedColumn(TEstoqueSaida::Grid::Header), u"VENDEDOR"_s);
    v.cancel();
    // With the company column shown and empty: the company first.
    screen.reset();
    hub().setSetting(u"MultiEmpresa"_s, u"S"_s);
    exec(u"update venda set empresa=''"_s);
    TEstoqueSaida& m = open();
    selectListColumn(u"CLIENTE"_s);
    ui::MessageBoxScript::clear();
    QTest::keyClick(listGrid(m), Qt::Key_F3);
    EXPECT_EQ(lastMessage(), u"JOAO defina primeiro a Empresa !!!"_s);
    EXPECT_EQ(m.documentModule().Venda().textOf(u"CLIENTE"_s), u"CLIENTE A"_s);
}

// The staff, reseller and batch look-ups open on what their conditions
// allow, and the row chosen lands in the line or the header.
TEST_F(DocumentTest, StaffResellerAndBatchLookupsFilterTheirLists)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s);
    line(u"VN-1"_s, u"P1"_s);
    exec(u"insert into vendedor (nome,tipo,demissao) values ('ATIVO','VENDEDOR',null),('SAIU','VENDEDOR','2020-01-01')"_s);
    exec(u"insert into revenda (fantasia,estado,demissao) values ('REV ATIVA','SP',null),('REV SAIU','SP','2020-01-01')"_s);
    exec(u"insert into validade (codigo,empresa,lote,saldo) values ('P1','LOJA','L-1',5),('P2','LOJA','L-2',5)"_s);
    exec(u"update validade set validade='2027-03-31' where lote='L-1'"_s);
    TEstoqueSaida& s = open();
    QStringList titles;
    const auto lookUp = [&](QTableView* grid, const ui::QueryGridModel* model, const QString& column, Qt::Key key) {
        QStringList listed;
        bool opened = false;
        testing_support::whenShown([&] {
            ASSERT_TRUE(shell::F3AjudaSql && shell::F3AjudaSql->isVisible());
            opened = true;
            const ui::QueryGridModel* m = shell::F3AjudaSql->DsQuery;
            titles.clear();
            for (int c = 0; c < m->columnCount(); ++c)
                titles << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toUpper();
            for (int r = 0; r < m->rowCount(); ++r)
                listed << m->data(m->index(r, 0), Qt::DisplayRole).toString();
            QTest::keyClick(shell::F3AjudaSql->DbgF3, Qt::Key_Return);
        });
        grid->setFocus();
        grid->setCurrentIndex(model->index(0, model->columnOf(column)));
        QTest::keyClick(grid, key);
        EXPECT_TRUE(opened) << qPrintable(column + u' ' + lastMessage());
        return listed;
    };
    const struct {
        bool header;
        const char16_t* column;
        Qt::Key key;
        const char16_t* listed;
    } cases[] = {
        {false, u"VENDEDOR", Qt::Key_F3, u"ATIVO"},     {false, u"VENDEDOR", Qt::Key_F4, u"REV ATIVA"},
        {false, u"LOTE", Qt::Key_F3, u"L-1"},           {true, u"VENDEDOR", Qt::Key_F3, u"ATIVO"},
        {true, u"VENDEDOR", Qt::Key_F4, u"REV ATIVA"},
    };
    for (const auto& c : cases) {
        const QString column = QString::fromUtf16(c.column);
        SCOPED_TRACE(qPrintable(column + (c.header ? u" header"_s : u" item"_s)));
        QTableView* grid = c.header ? listGrid(s) : linesGrid(s);
        const ui::QueryGridModel* model = c.header ? listModel(s) : linesModel(s);
        EXPECT_EQ(lookUp(grid, model, column, c.key), QStringList{QString::fromUtf16(c.listed)});
        db::Query& row = c.header ? s.documentModule().Venda() : s.documentModule().Detalhe();
        EXPECT_EQ(row.textOf(column), QString::fromUtf16(c.listed));
        // A batch is chosen by its balance and its validity.
        if (column == u"LOTE"_s) {
            EXPECT_TRUE(titles.contains(u"SALDO"_s) && titles.contains(u"VALIDADE"_s)) << qPrintable(titles.join(u','));
        }
    }
}

TEST_F(DocumentTest, F11OnTheDiscountWorksOutTheMargins)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s);
    line(u"VN-1"_s, u"P1"_s);
    line(u"VN-1"_s, u"P2"_s);
    exec(u"insert into estoque (recno,codigo,empresa,descricao,precocusto,precovenda,precorevenda,margemlucro) values "
         "(1,'P1','LOJA','A',8,10,9,0),(2,'P2','LOJA','B',0,10,9,33)"_s);
    TEstoqueSaida& s = open();
    QLineEdit* discount = totalEdit(s, u"DescontoTotal"_s);
    discount->setFocus();
    QTest::keyClick(discount, Qt::Key_F11);
    EXPECT_EQ(value(u"select margemlucro from estoque where codigo='P1'"_s), u"25"_s);
    EXPECT_EQ(value(u"select margemlucrorevenda from estoque where codigo='P1'"_s), u"12,5"_s);
    EXPECT_EQ(value(u"select margemlucro from estoque where codigo='P2'"_s), u"33"_s);  // no cost: skipped
}

TEST_F(DocumentTest, LeavingAsksFirst)
{
    TEstoqueSaida& s = open();
    ui::MessageBoxScript::queue(u"NAO"_s);
    listGrid(s)->setFocus();
    QTest::keyClick(listGrid(s), Qt::Key_Escape);
    EXPECT_EQ(lastMessage(), u"JOAO, Deseja Sair do Módulo de Movimentação de Estoque ?"_s);
    EXPECT_TRUE(s.isVisible());
    ui::MessageBoxScript::queue(u"NAO"_s);
    click(u"SaidaGeral"_s);
    EXPECT_EQ(lastMessage(), u"Deseja Sair do Movimento de Estoque JOAO?"_s);
    EXPECT_TRUE(s.isVisible());
    ui::MessageBoxScript::queue(u"SIM"_s);
    click(u"SaidaGeral"_s);
    EXPECT_FALSE(s.isVisible());
}

TEST_F(DocumentTest, TheStockButtonsOpenTheProductRegisterAndSearchList)
{
    // The screens it asks for are not in this test program: their stand-ins show which.
    const testing_support::StandInsExpected standIns;
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s);
    line(u"VN-1"_s, u"P1"_s);
    exec(u"insert into estoque (recno,codigo,empresa,descricao,precovenda,ativo,unidade,saldo) values "
         "(9,'P9','LOJA','PARAFUSO',5,'S','UN',10)"_s);
    hub().ListaDireitos << u"estverestoque"_s << u"estverprodutos"_s << u"vendavalor"_s;
    hub().ListaConfigRede = {u"converterdolar"_s};
    TEstoqueSaida& s = open();
    QStringList register_, search;
    shell::ScopedOpener product(u"TEstoqueCadastro.EditarProduto"_s, [&](const shell::ScreenRequest& r) { register_ = r.args; });
    shell::ScopedOpener list(u"TListaProdutosCaixa"_s, [&](const shell::ScreenRequest& r) {
        search = r.args;
        hub().setSetting(u"Produto"_s, u"P9"_s);
    });
    // From the item grid: the line's product with its company.
    linesGrid(s)->setFocus();
    click(u"BtMenuEstoque"_s);
    EXPECT_EQ(register_, (QStringList{u"LOJA"_s, u"P1"_s}));
    // The search list fills a new line with the chosen product.
    click(u"VerProdutos"_s);
    EXPECT_EQ(search.value(0), u"LOJA"_s);
    EXPECT_EQ(search.value(2), u"tipoproduto<>'Consumo'"_s);
    db::Query& d = s.documentModule().Detalhe();
    ASSERT_EQ(d.state(), db::DatasetState::Insert);
    EXPECT_EQ(d.textOf(u"CODIGO"_s), u"P9"_s);
    EXPECT_EQ(d.textOf(u"DESCRICAO"_s), u"PARAFUSO"_s);
    d.cancel();
    // The customer and supplier buttons open their screens.
    hub().ListaDireitos << u"fornecedorver"_s;
    s.FormShow();
    click(u"BtMenuCliente"_s);
    click(u"VerFornecedor"_s);
    EXPECT_EQ(shell::Screens::standInsShown(), (QStringList{u"TVidaCliente.VidaMostrar"_s, u"TCadastroCliente.EditarFornecedor"_s}));
    // The activity button opens the document's activity for its customer
    // (a new one: the document has none yet).
    QStringList activity;
    shell::ScopedOpener register_activity(u"TAtendimento.AbreAtividade"_s, [&](const shell::ScreenRequest& r) { activity = r.args; });
    click(u"Durediv"_s);
    const QString recno = s.documentModule().Venda().textOf(u"RECNO"_s);
    EXPECT_EQ(activity, (QStringList{u"0"_s, u"Est=VN-1["_s + recno + u"]"_s, u"CLIENTE A"_s}));
}

TEST_F(DocumentTest, TheScreenIsDrawnWhole)
{
    for (int i = 1; i <= 8; ++i)
        document(u"VN-%1"_s.arg(i), u"1"_s, u"2026-12-14"_s, {u"total=%1"_s.arg(i * 10), u"cliente='CLIENTE %1'"_s.arg(i)});
    line(u"VN-8"_s, u"P1"_s);
    line(u"VN-8"_s, u"P2"_s, {u"converte='*'"_s});
    exec(u"insert into recpag (recno,documento,cliente,empresa,tipo,datavencimento,valorprevisto) values "
         "(1,'VN-8-F1','CLIENTE 8','LOJA','2','2026-12-30',80)"_s);
    TEstoqueSaida& s = open();
    testing_support::keepPicture(&s, u"estoquesaida.png"_s);
    click(u"FiltroOff"_s);
    testing_support::keepPicture(&s, u"estoquesaida-filtro.png"_s);
    EXPECT_LE(filterPanel(s)->width(), s.width());
    EXPECT_LE(filterPanel(s)->height(), s.height());
}

TEST_F(DocumentTest, TheMenuOpensOneScreenAndFindsADocumentByItsRecord)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s);
    document(u"OR-1"_s, u"3"_s, u"2026-12-14"_s, {}, u"os"_s);
    document(u"OR-2"_s, u"3"_s, u"2026-12-14"_s, {}, u"os"_s);
    stock::registerScreens();
    shell::Screens::open(hub(), u"TEstoqueSaida"_s, {u"SemOrcamento"_s});
    auto* s = shell::Screens::openOf<TEstoqueSaida>();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isVisible());
    EXPECT_FALSE(kindButton(*s, Kind::Orcamento)->isEnabled());
    s->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QString recno = value(u"select recno from os where numero='OR-2'"_s);
    shell::Screens::open(hub(), u"TEstoqueSaida.FiltroSigaClick"_s, {recno, u"CkOrcamento"_s});
    s = shell::Screens::openOf<TEstoqueSaida>();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->kind(), Kind::Orcamento);
    db::Query& v = s->documentModule().Venda();
    ASSERT_EQ(v.recordCount(), 1);
    EXPECT_EQ(v.textOf(u"NUMERO"_s), u"OR-2"_s);
    EXPECT_TRUE(!buttonOf(*s, u"FiltroOn"_s)->isHidden());
    s->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(DocumentTest, TheWorkshopsHistoryOpensOnTheServiceOrdersWithTheOtherKindsOff)
{
    hub().ListaDireitos << u"osver"_s << u"pedidover"_s << u"pedidofornver"_s << u"internoentver"_s << u"internosaiver"_s
                        << u"devfornecedorver"_s;
    stock::registerScreens();
    shell::Screens::open(hub(), u"TEstoqueSaida.HistoricoClick"_s, {});
    auto* s = shell::Screens::openOf<TEstoqueSaida>();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->kind(), Kind::OS);
    EXPECT_TRUE(s->historyShown());
    for (Kind off : {Kind::Pedido, Kind::PedidoFornecedor, Kind::EntradaInterno, Kind::SaidaInterno, Kind::DevolucaoFornecedor}) {
        EXPECT_FALSE(s->kindOffered(off)) << qPrintable(kindButton(*s, off)->objectName());
        EXPECT_FALSE(kindButton(*s, off)->isEnabled());
    }
    EXPECT_TRUE(s->kindOffered(Kind::Venda));
    s->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(DocumentTest, EnteringTheLinesEnablesDeletingThemByTheKindsRight)
{
    document(u"CP-1"_s, u"2"_s, u"2026-12-14"_s);
    line(u"CP-1"_s, u"P1"_s);
    hub().ListaDireitos << u"compraver"_s << u"consumover"_s;
    TEstoqueSaida& s = open();
    QPushButton* excluir = buttonOf(s, u"Excluir"_s);
    const auto enterLines = [&](Kind kind) {
        choose(kind);
        listGrid(s)->setFocus();
        linesGrid(s)->setFocus();
        return excluir->isEnabled();
    };
    EXPECT_FALSE(enterLines(Kind::Compra));
    hub().ListaDireitos << u"movimentocompraexcluiritem"_s;
    EXPECT_TRUE(enterLines(Kind::Compra));
    // The general right serves every kind but Consumo.
    hub().ListaDireitos.removeAll(u"movimentocompraexcluiritem"_s);
    hub().ListaDireitos << u"movimentoexcluiritem"_s;
    EXPECT_TRUE(enterLines(Kind::Compra));
    EXPECT_FALSE(enterLines(Kind::Consumo));
    EXPECT_TRUE(enterLines(Kind::Venda));
    // A sale's lines on a fiscal workstation never.
    screen.reset();
    hub().setSetting(u"ImpressoraFiscal"_s, u"SIMULADA"_s);
    TEstoqueSaida& f = open();
    choose(Kind::Venda);
    listGrid(f)->setFocus();
    linesGrid(f)->setFocus();
    EXPECT_FALSE(buttonOf(f, u"Excluir"_s)->isEnabled());
}

TEST_F(DocumentTest, ADoubleClickMarksAQuoteLineForConversionAndUnmarksIt)
{
    document(u"OR-1"_s, u"3"_s, u"2026-12-14"_s, {}, u"os"_s);
    line(u"OR-1"_s, u"P1"_s, {}, u"osdet"_s);
    hub().ListaDireitos << u"orcamentover"_s << u"orcamentoalterar"_s;
    TEstoqueSaida& s = open();
    choose(Kind::Orcamento);
    ASSERT_EQ(s.documentModule().Detalhe().recordCount(), 1);
    const QModelIndex cell = linesModel(s)->index(0, 0);
    linesGrid(s)->setCurrentIndex(cell);
    emit linesGrid(s)->doubleClicked(cell);
    EXPECT_EQ(value(u"select converte from osdet"_s), u"*"_s);
    emit linesGrid(s)->doubleClicked(cell);
    EXPECT_EQ(value(u"select converte from osdet"_s), u" "_s);
}

TEST_F(DocumentTest, ALineTypedByKeysPostsWithItsStockAndTheDocumentsTotal)
{
    document(u"VN-1"_s, u"1"_s, QDate::currentDate().toString(u"yyyy-MM-dd"_s), {u"total=0"_s});
    db::Query q;
    ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from unidade limit 0"_s, false));
    exec(u"delete from unidade"_s);
    exec(u"insert into unidade (descricao,relacao) values ('UN',1)"_s);
    exec(u"insert into cliente (fantasia,nome,empresa,limitecredito) values ('CLIENTE A','CLIENTE A','LOJA',0)"_s);
    exec(u"insert into estoque (codigo,empresa,descricao,precovenda,ativo,unidade,saldo,tipoproduto) values "
         "('P7','LOJA','PRODUTO SETE',5,'S','UN',10,'Produto')"_s);
    hub().ListaConfigRede << u"converterdolar"_s;  // prices in the local currency
    TEstoqueSaida& s = open();
    db::Query& d = s.documentModule().Detalhe();
    QTableView* g = linesGrid(s);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Insert);
    ASSERT_EQ(d.state(), db::DatasetState::Insert) << qPrintable(lastMessage());
    // Typed into a cell as the user types: the first key opens the editor.
    const auto typeInto = [&](const QString& column, const QString& text) {
        g->setCurrentIndex(linesModel(s)->index(g->currentIndex().row(), linesModel(s)->columnOf(column)));
        for (const QChar c : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    };
    typeInto(u"CODIGO"_s, u"P7"_s);
    EXPECT_EQ(d.fieldByName(u"DESCRICAO"_s).asString(), u"PRODUTO SETE"_s) << qPrintable(messages().join(u'\n'));
    typeInto(u"QTDE"_s, u"3"_s);
    // Enter on the last column posts the line and opens the next one.
    g->setFocus();
    g->setCurrentIndex(linesModel(s)->index(g->currentIndex().row(), linesModel(s)->columnCount() - 1));
    QTest::keyClick(g, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(value(u"select concat(codigo,'|',cast(qtde as double),'|',cast(total as double)) from vendadet where numero='VN-1'"_s), u"P7|3|15"_s);
    EXPECT_EQ(value(u"select saldo+0 from estoque where codigo='P7'"_s), u"7"_s);
    EXPECT_EQ(value(u"select total+0 from venda where numero='VN-1'"_s), u"15"_s);
}

TEST_F(DocumentTest, AConsignmentsLinesShowWhatIsStillWithTheCustomer)
{
    document(u"VC-1"_s, u"A"_s, QDate::currentDate().toString(u"yyyy-MM-dd"_s), {u"total=50"_s});
    line(u"VC-1"_s, u"P1"_s);
    exec(u"update vendadet set qtde=5, precovenda=10, desconto=10, total=45"_s);
    // Three of them came back.
    document(u"CD-1"_s, u"B"_s, QDate::currentDate().toString(u"yyyy-MM-dd"_s), {u"placa='VC-1'"_s});
    line(u"CD-1"_s, u"P1"_s, {u"tipo='B'"_s, u"classificacaofiscal="_s + value(u"select recno from vendadet where numero='VC-1'"_s)});
    exec(u"update vendadet set qtde=3 where numero='CD-1'"_s);
    hub().ListaDireitos << u"consignacaover"_s << u"consignacaoincluir"_s << u"consignacaoalterar"_s << u"consignacaoalteravalor"_s;
    TEstoqueSaida& s = open();
    choose(Kind::VendaConsignada);
    db::Query& d = s.documentModule().Detalhe();
    ASSERT_TRUE(d.hasField(u"QTDEDEV"_s)) << qPrintable(d.sql);
    const auto cell = [&](const char* column) {
        return linesModel(s)->data(linesModel(s)->index(0, linesModel(s)->columnOf(QLatin1String(column))), Qt::DisplayRole).toString();
    };
    EXPECT_EQ(cell("QTDEDEV"), u"3"_s);
    EXPECT_EQ(cell("QTDEATUAL"), u"2"_s);
    EXPECT_EQ(cell("TOTALATUAL"), u"18"_s);
    // They are read, never typed.
    for (const char* column : {"QTDEDEV", "QTDEATUAL", "TOTALATUAL"})
        EXPECT_EQ(s.documentModule().onSetText(d, QLatin1String(column)), u"ReadOnly"_s) << column;
    // A line typed on the consignment posts beside them.
    db::Query q;
    ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from unidade limit 0"_s, false));
    exec(u"delete from unidade"_s);
    exec(u"insert into unidade (descricao,relacao) values ('UN',1)"_s);
    exec(u"insert into cliente (fantasia,nome,empresa,limitecredito) values ('CLIENTE A','CLIENTE A','LOJA',0)"_s);
    exec(u"insert into estoque (codigo,empresa,descricao,precovenda,ativo,unidade,saldo,tipoproduto) values "
         "('P7','LOJA','PRODUTO SETE',5,'S','UN',10,'Produto')"_s);
    hub().ListaConfigRede << u"converterdolar"_s;
    QTableView* g = linesGrid(s);
    g->setFocus();
    g->setCurrentIndex(linesModel(s)->index(0, linesModel(s)->columnOf(u"CODIGO"_s)));
    QTest::keyClick(g, Qt::Key_Insert);
    ASSERT_EQ(d.state(), db::DatasetState::Insert) << qPrintable(lastMessage());
    const auto typeInto = [&](const QString& column, const QString& text) {
        g->setCurrentIndex(linesModel(s)->index(g->currentIndex().row(), linesModel(s)->columnOf(column)));
        for (const QChar c : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    };
    typeInto(u"CODIGO"_s, u"P7"_s);
    typeInto(u"QTDE"_s, u"2"_s);
    g->setFocus();
    g->setCurrentIndex(linesModel(s)->index(g->currentIndex().row(), linesModel(s)->columnCount() - 1));
    QTest::keyClick(g, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(value(u"select cast(qtde as double) from vendadet where numero='VC-1' and codigo='P7'"_s), u"2"_s)
        << qPrintable(messages().join(u'\n'));
    EXPECT_EQ(value(u"select saldo+0 from estoque where codigo='P7'"_s), u"8"_s);

    // Another kind's lines have none of them.
    choose(Kind::Venda);
    EXPECT_FALSE(s.documentModule().Detalhe().hasField(u"QTDEDEV"_s));
}

TEST_F(DocumentTest, ARightClickShowsTheControlsHelp)
{
    QStringList topics;
    shell::ScopedOpener help(u"THelpZivara.MontaHelp"_s, [&](const shell::ScreenRequest& r) { topics << r.args.join(u","_s); });
    TEstoqueSaida& s = open();
    for (QWidget* w : {listGrid(s)->viewport(), static_cast<QWidget*>(buttonOf(s, u"Converter"_s))}) {
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(w, &click);
    }
    EXPECT_EQ(topics, (QStringList{u"DbgVenda"_s, u"Converter"_s}));
}

}  // namespace document_test
