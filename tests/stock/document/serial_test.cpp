// The document screen's serial and batch panels, driven by keys.
#include "document_fixture.h"
#include "shell/hub/sqlhelpers.h"
#include <QComboBox>
#include <QLabel>

namespace document_test {
namespace {

class DocumentSerials : public DocumentTest {
protected:
    static void SetUpTestSuite()
    {
        DocumentTest::SetUpTestSuite();
        db::Query q;
        for (const QString& t : {u"serie"_s, u"serievn"_s})
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from "_s + t + u" limit 0"_s, false));
    }
    void SetUp() override
    {
        DocumentTest::SetUp();
        exec(u"delete from serie"_s);
        exec(u"delete from serievn"_s);
    }

    // A purchase CP-1 with one line of product P1.
    TEstoqueSaida& purchaseLine(double quantity, const QStringList& more = {})
    {
        document(u"CP-1"_s, u"2"_s, QDate::currentDate().toString(u"yyyy-MM-dd"_s));
        line(u"CP-1"_s, u"P1"_s, more);
        exec(u"update vendadet set qtde="_s + QString::number(quantity));
        TEstoqueSaida& s = open();
        choose(Kind::Compra);
        EXPECT_EQ(s.documentModule().Detalhe().recordCount(), 1);
        return s;
    }
    QString text(const char* name) const { return screen->findChild<QLineEdit*>(QLatin1String(name))->text(); }
    void setText(const char* name, const QString& value) const
    {
        screen->findChild<QLineEdit*>(QLatin1String(name))->setText(value);
    }
    // Types a serial into the grid's current cell and confirms it with Enter.
    void typeSerial(const QString& serial)
    {
        QTableView* g = &serialPanelOf(*screen).grid();
        g->setFocus();
        g->setCurrentIndex(serialPanelOf(*screen).model().index(g->currentIndex().row(), 0));
        for (const QChar c : serial)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
    static QStringList serials(const QString& table = u"seriecp"_s)
    {
        QStringList out;
        db::Query q(&hub().ZivaraRede);
        if (q.open(u"select codigobarra from "_s + table + u" where numero='CP-1' and codigo='P1' order by codigobarra"_s))
            for (q.first(); !q.eof(); q.next())
                out << q.field(0).asString();
        return out;
    }
};

TEST_F(DocumentSerials, ThePanelCountsTheLinesSerialsAndRefusesOneBeyondItsQuantity)
{
    // Rows without a company count for every company; another company's do not.
    exec(u"insert into seriecp (empresa,numero,codigo,codigobarra) values "
         "('LOJA','CP-1','P1','S1'),('','CP-1','P1','S2'),('OUTRA','CP-1','P1','S9'),('LOJA','CP-1','P2','S8')"_s);
    TEstoqueSaida& s = purchaseLine(3);
    click(u"BtSerie"_s);
    ASSERT_TRUE(serialPanelOf(s).panel().isVisible());
    EXPECT_EQ(text("EdProduto"), u"PRODUTO P1"_s);
    EXPECT_EQ(text("QtdeMaxima") + u'|' + text("QtLancado") + u'|' + text("QtResta"), u"3|2|1"_s);
    const QRect panel(serialPanelOf(s).panel().mapTo(&s, QPoint(0, 0)), serialPanelOf(s).panel().size());
    EXPECT_TRUE(s.rect().contains(panel)) << panel.width() << 'x' << panel.height();
    testing_support::keepPicture(&s, u"document_serial_panel.png"_s);

    // Enter begins a row; a scanned serial and Enter save it and begin the next.
    QTest::keyClick(&serialPanelOf(s).grid(), Qt::Key_Return);
    typeSerial(u"S3"_s);
    EXPECT_EQ(serials(), (QStringList{u"S1"_s, u"S2"_s, u"S3"_s, u"S9"_s})) << qPrintable(messages().join(u'\n'));
    EXPECT_EQ(value(u"select empresa from serie where codigobarra='S3'"_s), u"LOJA"_s);
    EXPECT_EQ(text("QtLancado") + u'|' + text("QtResta"), u"3|0"_s);
    // The fourth is refused and not stored.
    typeSerial(u"S4"_s);
    EXPECT_TRUE(lastMessage().startsWith(u"A quantidade de Números de Série [4]"_s)) << qPrintable(lastMessage());
    EXPECT_EQ(serials().size(), 4);
    EXPECT_EQ(value(u"select count(*) from serie"_s), u"1"_s);

    QTest::keyClick(&serialPanelOf(s).grid(), Qt::Key_Escape);
    EXPECT_FALSE(serialPanelOf(s).panel().isVisible());
    EXPECT_EQ(s.documentModule().Detalhe().textOf(u"CODIGO"_s), u"P1"_s);
}

TEST_F(DocumentSerials, TheSuggestionFollowsTheHighestNumberAndARunMakesPaddedSerials)
{
    purchaseLine(3);
    click(u"BtSerie"_s);
    const struct {
        QStringList stored;
        const char* size;
        const char* next;
    } cases[] = {
        {{}, "6", "000001"},
        {{u"000099"_s, u"000100"_s}, "6", "000101"},
        {{u"99"_s, u"100"_s}, "3", "101"},                // as numbers, not as text
        {{u"ZZ9"_s, u"000007"_s}, "6", "000008"},         // serials with letters are not numbers
        {{u"999"_s}, "3", "1000"},                        // a longer number is not cut
        {{u"99999999999999999999"_s}, "20", "100000000000000000000"},  // past any integer
    };
    for (const auto& c : cases) {
        exec(u"delete from seriecp"_s);
        for (const QString& serial : c.stored)
            exec(u"insert into seriecp (empresa,numero,codigo,codigobarra) values ('LOJA','X','P9',"_s + db::quote(serial) + u')');
        click(u"BtSerieSugestao"_s);
        EXPECT_EQ(text("TamanhoSerial") + u'|' + text("CodigoInicial"), QLatin1String(c.size) + u'|' + QLatin1String(c.next))
            << qPrintable(c.stored.join(u','));
    }

    // A run of three from 41 on six digits fills the line.
    exec(u"delete from seriecp"_s);
    setText("TamanhoSerial", u"6"_s);
    setText("CodigoInicial", u"41"_s);
    setText("QtdeRequerida", u"3"_s);
    click(u"SigaGeraBarra"_s);
    EXPECT_EQ(serials(), (QStringList{u"000041"_s, u"000042"_s, u"000043"_s})) << qPrintable(messages().join(u'\n'));
    EXPECT_EQ(text("QtLancado") + u'|' + text("QtResta"), u"3|0"_s);
    // A run past the line's quantity stops at the first refused.
    setText("CodigoInicial", u"44"_s);
    click(u"SigaGeraBarra"_s);
    EXPECT_EQ(serials().size(), 3);
    EXPECT_TRUE(lastMessage().startsWith(u"A quantidade de Números de Série [4]"_s)) << qPrintable(lastMessage());
}

TEST_F(DocumentSerials, ASalesSerialsComeFromTheSerialStockAndGoBackWhenDeleted)
{
    exec(u"insert into serie (empresa,codigo,codigobarra,numero) values ('LOJA','P1','S7','CP-0')"_s);
    document(u"VN-1"_s, u"1"_s, QDate::currentDate().toString(u"yyyy-MM-dd"_s));
    line(u"VN-1"_s, u"P1"_s);
    exec(u"update vendadet set qtde=2"_s);
    TEstoqueSaida& s = open();
    choose(Kind::Venda);
    click(u"BtSerie"_s);
    QTest::keyClick(&serialPanelOf(s).grid(), Qt::Key_Return);
    typeSerial(u"S5"_s);  // not in stock
    EXPECT_EQ(lastMessage(), u"este número de série não está disponível para venda !!!"_s);
    QTest::keyClick(&serialPanelOf(s).grid(), Qt::Key_Return);
    typeSerial(u"S7"_s);
    EXPECT_EQ(value(u"select group_concat(codigobarra) from serievn where numero='VN-1'"_s), u"S7"_s);
    EXPECT_EQ(value(u"select count(*) from serie"_s), u"0"_s);

    // Deleting it asks first and puts it back in stock.
    db::Query& rows = s.documentModule().dataset(u"SerieCp"_s);
    if (db::editing(rows))
        rows.cancel();
    ASSERT_TRUE(rows.locate(u"CODIGOBARRA"_s, {u"S7"_s}));
    ui::MessageBoxScript::queue(u"SIM"_s);
    click(u"SerieExcluir"_s);
    EXPECT_EQ(lastMessage(), u"JOAO, Deseja Excluir este Registro ?"_s);
    EXPECT_EQ(value(u"select count(*) from serievn"_s), u"0"_s);
    EXPECT_EQ(value(u"select concat(codigobarra,'|',numero) from serie"_s), u"S7|VN-1"_s);
}

TEST_F(DocumentSerials, TheBatchPanelNeedsABatchAndStartsItsRowExceptOnASale)
{
    TEstoqueSaida& s = purchaseLine(1);
    click(u"BtValidade"_s);
    EXPECT_EQ(lastMessage(), u"JOAO Não é possível Lançar Validade sem definir o número do Lote !!!  Verifique Por Favor."_s);
    EXPECT_FALSE(batchPanelOf(s).panel().isVisible());
    EXPECT_EQ(s.selectedColumn(TEstoqueSaida::Grid::Items), u"LOTE"_s);
    screen.reset();

    exec(u"update vendadet set lote='L1'"_s);
    TEstoqueSaida& p = open();
    choose(Kind::Compra);
    click(u"BtValidade"_s);
    ASSERT_TRUE(batchPanelOf(p).panel().isVisible());
    db::Query& v = p.documentModule().dataset(u"Validade"_s);
    ASSERT_EQ(v.state(), db::DatasetState::Insert);
    EXPECT_EQ(v.textOf(u"EMPRESA"_s) + u'|' + v.textOf(u"CODIGO"_s) + u'|' + v.textOf(u"LOTE"_s), u"LOJA|P1|L1"_s);
    // The date typed into the focused cell; Enter on the balance saves.
    QTableView* g = &batchPanelOf(p).grid();
    EXPECT_EQ(batchPanelOf(p).model().fieldName(g->currentIndex().column()), u"VALIDADE"_s);
    QTest::keyClicks(g, u"3"_s);
    QTest::keyClicks(QApplication::focusWidget(), u"1/12/2027"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    g->setFocus();
    g->setCurrentIndex(batchPanelOf(p).model().index(0, batchPanelOf(p).model().columnOf(u"SALDO"_s)));
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(value(u"select concat(empresa,'|',codigo,'|',lote,'|',validade) from validade"_s), u"LOJA|P1|L1|2027-12-31"_s)
        << qPrintable(messages().join(u'\n'));
    testing_support::keepPicture(&p, u"document_batch_panel.png"_s);
    QTest::keyClick(g, Qt::Key_Escape);
    EXPECT_FALSE(batchPanelOf(p).panel().isVisible());
    screen.reset();

    // On a sale the batch is only shown.
    document(u"VN-1"_s, u"1"_s, QDate::currentDate().toString(u"yyyy-MM-dd"_s));
    line(u"VN-1"_s, u"P1"_s, {u"lote='L1'"_s});
    TEstoqueSaida& sale = open();
    choose(Kind::Venda);
    click(u"BtValidade"_s);
    ASSERT_TRUE(batchPanelOf(sale).panel().isVisible());
    EXPECT_EQ(sale.documentModule().dataset(u"Validade"_s).state(), db::DatasetState::Browse);
    EXPECT_EQ(sale.documentModule().dataset(u"Validade"_s).recordCount(), 1);
}

TEST_F(DocumentSerials, ALinePostedWithABatchWithoutDateOpensTheBatchPanelEachTime)
{
    exec(u"delete from validade"_s);
    exec(u"insert into validade (empresa,codigo,lote,saldo,validade) values ('LOJA','P1','DATADO',1,'2027-01-31')"_s);
    hub().ListaDireitos << u"compraalterar"_s << u"compramudaantigo"_s;
    exec(u"delete from estoque"_s);
    exec(u"insert into estoque (codigo,empresa,descricao,precovenda,ativo,unidade,saldo,tipoproduto) values "
         "('P1','LOJA','PRODUTO P1',5,'S','UN',10,'Produto')"_s);
    TEstoqueSaida& s = purchaseLine(1, {u"unidade='UN'"_s});
    db::Query& d = s.documentModule().Detalhe();
    const struct {
        const char16_t* batch;
        bool opens;
    } cases[] = {{u"L1", true}, {u"DATADO", false}, {u"L2", true}, {u"", false}};
    for (const auto& c : cases) {
        const QString batch = QString::fromUtf16(c.batch);
        SCOPED_TRACE(qPrintable(batch));
        ASSERT_TRUE(testing_support::runs([&] { d.edit(); })) << qPrintable(lastMessage());
        ASSERT_TRUE(testing_support::runs([&] { s.documentModule().setFieldText(d, u"LOTE"_s, batch); })) << qPrintable(lastMessage());
        ASSERT_TRUE(testing_support::runs([&] { d.post(); })) << qPrintable(lastMessage());
        ASSERT_EQ(d.state(), db::DatasetState::Browse) << qPrintable(lastMessage());
        EXPECT_EQ(batchPanelOf(s).panel().isVisible(), c.opens);
        if (!c.opens)
            continue;
        // The batch's row (written by the purchase itself) waits for its date.
        db::Query& v = s.documentModule().dataset(u"Validade"_s);
        EXPECT_TRUE(editing(v));
        EXPECT_EQ(v.textOf(u"LOTE"_s), batch);
        QTest::keyClick(&batchPanelOf(s).grid(), Qt::Key_Escape);
        EXPECT_FALSE(batchPanelOf(s).panel().isVisible());
    }
}

TEST_F(DocumentSerials, TheBatchSearchMatchesTheStartOfEachFieldLiterally)
{
    exec(u"insert into validade (empresa,codigo,lote,validade,numeroserie) values "
         "('LOJA','P2','L10','2027-01-01','N1'),('LOJA','P1','L11','2027-01-01','N2'),('LOJA','P3','X1','2027-01-01','N3'),"
         "('LOJA','P4','L''9','2027-01-01','N4'),('OUTRA','P0','L5','2027-01-01','N5')"_s);
    TEstoqueSaida& s = purchaseLine(1, {u"lote='L10'"_s});
    click(u"BtValidade"_s);
    ASSERT_TRUE(batchPanelOf(s).panel().isVisible());
    const auto search = [&](const QString& company, const QString& batch) {
        batchPanelOf(s).companyField().setEditText(company);
        batchPanelOf(s).codeField().clear();
        batchPanelOf(s).batchField().clear();
        batchPanelOf(s).batchField().setFocus();
        QTest::keyClicks(&batchPanelOf(s).batchField(), batch);
        QTest::keyClick(&batchPanelOf(s).batchField(), Qt::Key_Return);
        QStringList codes;
        db::Query& v = s.documentModule().dataset(u"Validade"_s);
        for (v.first(); !v.eof(); v.next())
            codes << v.textOf(u"CODIGO"_s);
        return codes.join(u',');
    };
    EXPECT_EQ(search(QString(), u"L"_s), u"P0,P1,P2,P4"_s);
    EXPECT_EQ(search(u"LOJA"_s, u"L"_s), u"P1,P2,P4"_s);
    EXPECT_EQ(search(QString(), u"L'"_s), u"P4"_s);
    EXPECT_EQ(search(QString(), u"L%"_s), QString());
    // A title orders by its column under the same condition.
    search(u"LOJA"_s, u"L"_s);
    batchPanelOf(s).orderBy(batchPanelOf(s).model().columnOf(u"NUMEROSERIE"_s));
    db::Query& v = s.documentModule().dataset(u"Validade"_s);
    QStringList order;
    for (v.first(); !v.eof(); v.next())
        order << v.textOf(u"NUMEROSERIE"_s);
    EXPECT_EQ(order, (QStringList{u"N1"_s, u"N2"_s, u"N4"_s}));
}

}  // namespace
}  // namespace document_test
