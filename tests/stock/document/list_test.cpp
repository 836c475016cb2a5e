// The document list: its limits, filter, history, order and colours.
#include "document_fixture.h"
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>

namespace document_test {

// Fills the tables with a few documents, opens the screen and reads back which rows the list
// shows, in which order and in which colours. Rights decide how far back and whose documents are
// listed, the chosen kind decides the tables and columns, and the filter panel narrows the result.
// Those rights are set before open(), and a test that changes them afterwards resets the screen
// and opens a new one. Colours are asked of the grid models by role, so no pixels are compared.
TEST_F(DocumentTest, TheListKeepsTheKindTheDateLimitAndTheOperator)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s);
    document(u"VN-2"_s, u"1"_s, u"2026-12-01"_s);                              // before the working date
    document(u"VN-3"_s, u"1"_s, u"2026-12-15"_s, {u"operador='MARIA'"_s});   // another user's
    document(u"VN-4"_s, u"1"_s, u"2026-12-15"_s, {u"operador=''"_s});
    document(u"VN-5"_s, u"1"_s, u"2026-12-15"_s, {u"operador=null"_s});
    document(u"CP-1"_s, u"2"_s, u"2026-12-15"_s);                             // another kind
    // Without these two rights the list is limited to documents from the working date on and to
    // the user's own.
    hub().ListaDireitos.removeAll(u"vendaretroativo"_s);
    hub().ListaDireitos.removeAll(u"movimentooutrosver"_s);
    open();
    // A blank or null operator belongs to nobody and stays visible. The null case needs its own
    // condition in SQL, where comparing null with a name is never true. The highest number comes
    // first.
    EXPECT_EQ(listed(), (QStringList{u"VN-5"_s, u"VN-4"_s, u"VN-1"_s}));
    screen.reset();
    hub().ListaDireitos << u"vendaretroativo"_s << u"movimentooutrosver"_s;
    open();
    // Both limits are lifted, yet the purchase CP-1 stays out: the kind holds whatever the rights.
    EXPECT_EQ(listed(), (QStringList{u"VN-5"_s, u"VN-4"_s, u"VN-3"_s, u"VN-2"_s, u"VN-1"_s}));
}

TEST_F(DocumentTest, FiftyRowsUntilTheFilterOpensAndAgainWhenAKindIsChosen)
{
    QStringList rows;
    // Numbers are padded to three digits so that text order equals numeric order, which makes
    // VN-060 the first row in descending order.
    for (int i = 1; i <= 60; ++i)
        document(u"VN-%1"_s.arg(i, 3, 10, QLatin1Char('0')), u"1"_s, u"2026-12-14"_s);
    TEstoqueSaida& s = open();
    EXPECT_TRUE(named<QCheckBox>(s, u"Ck50"_s)->isChecked());
    EXPECT_EQ(listed().size(), 50);
    EXPECT_EQ(listed().first(), u"VN-060"_s);
    // Opening the filter lifts the limit of fifty at once, before anything is applied.
    click(u"FiltroOff"_s);
    EXPECT_FALSE(named<QCheckBox>(s, u"Ck50"_s)->isChecked());
    EXPECT_TRUE(filterPanel(s)->isVisible());
    // Every number from VN-001 to VN-060 starts with "VN-0", so the filter excludes none and the
    // 60 rows show that the limit is gone.
    filter(u"DocumentoFiltro"_s, u"VN-0"_s);
    click(u"FiltroSiga"_s);
    EXPECT_EQ(listed().size(), 60);
    EXPECT_TRUE(shown(u"FiltroOn"_s));
    // Choosing the kind that is already current still restores the limit and switches the filter
    // off.
    choose(Kind::Venda);
    EXPECT_TRUE(named<QCheckBox>(s, u"Ck50"_s)->isChecked());
    EXPECT_EQ(listed().size(), 50);
    EXPECT_TRUE(shown(u"FiltroOff"_s));
}

TEST_F(DocumentTest, TheFilterCombinesItsFieldsQuotedAndEscaped)
{
    document(u"VN-10"_s, u"1"_s, u"2026-12-14"_s, {u"nf='777'"_s, u"observacao='entregar na OBRA nova'"_s});
    // The doubled quote is SQL for a single one: the stored name is D'ÁVILA.
    document(u"VN-11"_s, u"1"_s, u"2026-12-14"_s, {u"nf='777'"_s, u"cliente='D''ÁVILA'"_s});
    document(u"VN-12"_s, u"1"_s, u"2026-12-14"_s, {u"nf='778'"_s, u"cliente='50% OFF'"_s});
    document(u"VN-13"_s, u"1"_s, u"2026-12-14"_s, {u"cliente='500 LTDA'"_s, u"observacao='OBRA'"_s});
    TEstoqueSaida& s = open();
    // Each call clears the panel, types the given fields, applies them and returns the numbers
    // sorted, so the expectations do not depend on the list's order.
    const auto run = [&](std::initializer_list<std::pair<QString, QString>> fields) {
        click(u"FiltroOff"_s);
        click(u"LimpaCampos"_s);
        // These five are emptied one by one as well, so that no text from the previous call
        // narrows the next one.
        for (const char* f : {"CupomFiscalFiltro", "ObsFiltro", "CodigoProduto", "CodigoFabrica", "SerialCompra"})
            filterEdit(s, QLatin1String(f))->clear();
        for (const auto& [field, text] : fields)
            filter(field, text);
        click(u"FiltroSiga"_s);
        QStringList l = listed();
        l.sort();
        return l;
    };
    // The record number is assigned by the database, so it is read back rather than assumed.
    const QString recno = value(u"select recno from venda where numero='VN-11'"_s);
    // Document, record and invoice together: all three conditions.
    EXPECT_EQ(run({{u"DocumentoFiltro"_s, u"VN-1"_s}, {u"RecnoFiltro"_s, recno}, {u"NotaFiscalFiltro"_s, u"777"_s}}),
              QStringList{u"VN-11"_s});
    // "77" matches 777 and 778 from the start; VN-13 has no invoice and drops out.
    EXPECT_EQ(run({{u"NotaFiscalFiltro"_s, u"77"_s}}), (QStringList{u"VN-10"_s, u"VN-11"_s, u"VN-12"_s}));
    // Free text anywhere, the others from the start.
    EXPECT_EQ(run({{u"ObsFiltro"_s, u"OBRA"_s}}), (QStringList{u"VN-10"_s, u"VN-13"_s}));
    // The name is D'ÁVILA, so a search for a later part of it finds nothing.
    EXPECT_EQ(run({{u"CliForFiltro"_s, u"ÁVILA"_s}}), QStringList{});
    // The typed quote has to be escaped, or it would end the SQL string early.
    EXPECT_EQ(run({{u"CliForFiltro"_s, u"D'ÁV"_s}}), QStringList{u"VN-11"_s});
    // A wildcard typed is a character like any other.
    EXPECT_EQ(run({{u"CliForFiltro"_s, u"50%"_s}}), QStringList{u"VN-12"_s});
    // Left as a wildcard, "_0" would match both "50% OFF" and "500 LTDA", just as "50%" above
    // would also bring in VN-13.
    EXPECT_EQ(run({{u"CliForFiltro"_s, u"_0"_s}}), QStringList{});
}

TEST_F(DocumentTest, AProductCodeListsTheDocumentsHoldingItWithinTheListLimits)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s);
    document(u"VN-2"_s, u"1"_s, u"2026-12-14"_s);
    document(u"VN-3"_s, u"1"_s, u"2026-12-01"_s);                             // too old
    document(u"VN-4"_s, u"1"_s, u"2026-12-14"_s, {u"operador='MARIA'"_s});    // another user's
    // Carries a VN number but kind 2: the kind column decides, not the prefix.
    document(u"VN-5"_s, u"2"_s, u"2026-12-14"_s);                             // a purchase
    // Four documents share the product and factory code, yet only VN-1 passes the date, operator
    // and kind limits.
    for (const char* n : {"VN-1", "VN-3", "VN-4", "VN-5"})
        line(QLatin1String(n), u"P7"_s, {u"codigofornecedor='F7'"_s});
    line(u"VN-2"_s, u"P8"_s);
    // The serial is on VN-2, a sale, and on VN-5, a purchase, so the search must still respect the
    // kind.
    exec(u"insert into seriecp (numero,codigo,codigobarra,empresa) values ('VN-2','P8','SN1','LOJA'),('VN-5','P7','SN1','LOJA')"_s);
    hub().ListaDireitos.removeAll(u"vendaretroativo"_s);
    hub().ListaDireitos.removeAll(u"movimentooutrosver"_s);
    TEstoqueSaida& s = open();
    // Clears the three product fields before typing, so each search stands on one field alone.
    const auto run = [&](const QString& field, const QString& text) {
        click(u"FiltroOff"_s);
        for (const char* f : {"CodigoProduto", "CodigoFabrica", "SerialCompra"})
            filterEdit(s, QLatin1String(f))->clear();
        filter(field, text);
        click(u"FiltroSiga"_s);
        return listed();
    };
    EXPECT_EQ(run(u"CodigoProduto"_s, u"P7"_s), QStringList{u"VN-1"_s});
    EXPECT_EQ(run(u"CodigoFabrica"_s, u"F7"_s), QStringList{u"VN-1"_s});
    EXPECT_EQ(run(u"SerialCompra"_s, u"SN1"_s), QStringList{u"VN-2"_s});
}

TEST_F(DocumentTest, AnEmptyFilterStaysOffAndABadDateKeepsTheFocus)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s);
    TEstoqueSaida& s = open();
    // Kept to compare at the end: neither the empty filter nor the refused date may alter the
    // list's query.
    const QString sql = s.documentModule().Venda().sql;
    click(u"FiltroOff"_s);
    // Applying with nothing typed closes the panel and leaves the filter off.
    click(u"FiltroSiga"_s);
    EXPECT_TRUE(shown(u"FiltroOff"_s));
    EXPECT_FALSE(shown(u"FiltroOn"_s));
    EXPECT_TRUE(s.FiltroWhere.isEmpty());
    EXPECT_FALSE(filterPanel(s)->isVisible());
    click(u"FiltroOff"_s);
    // Day 32 does not exist. The panel must stay open with the cursor in that field so the user
    // can correct it.
    filter(u"InicioFiltro"_s, u"32012025"_s);
    click(u"FiltroSiga"_s);
    EXPECT_EQ(lastMessage(), u"JOAO a data Inicial está Incorreta, por favor Verifique."_s);
    EXPECT_TRUE(filterPanel(s)->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), filterEdit(s, u"InicioFiltro"_s));
    EXPECT_EQ(s.documentModule().Venda().sql, sql);
    // Esc closes the panel.
    QTest::keyClick(filterEdit(s, u"InicioFiltro"_s), Qt::Key_Escape);
    EXPECT_FALSE(filterPanel(s)->isVisible());
}

TEST_F(DocumentTest, HistoryListsTheArchivedDocumentsReadOnly)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s);
    // The last argument names the table: the header goes to movihst here and its line to dethst
    // below, where the history view reads them.
    document(u"VN-9"_s, u"1"_s, u"2026-12-14"_s, {}, u"movihst"_s);
    line(u"VN-9"_s, u"P1"_s, {}, u"dethst"_s);
    exec(u"insert into hstconta (recno,documento,cliente,empresa,tipo,datavencimento,valorprevisto) values "
         "(1,'VN-9-F1','CLIENTE A','LOJA','2','2026-12-30',10)"_s);
    hub().ListaDireitos << u"vendaexcluir"_s << u"vendahistorico"_s;
    TEstoqueSaida& s = open();
    // Quotes keep no history, so the click only gives a message and the active list stays.
    choose(Kind::Orcamento);
    click(u"Historico"_s);
    EXPECT_EQ(lastMessage(), u"JOAO não é possível existir Histórico de Orçamento ou Pré-Pedido !!!"_s);
    EXPECT_FALSE(s.historyShown());
    choose(Kind::Venda);
    // Checked before entering the history, so that finding the button disabled there means
    // something.
    ASSERT_TRUE(buttonOf(s, u"Incluir"_s)->isEnabled());
    click(u"Historico"_s);
    EXPECT_TRUE(s.historyShown());
    EXPECT_EQ(s.TabelaMovimento, u"movihst"_s);
    EXPECT_EQ(listed(), QStringList{u"VN-9"_s});
    EXPECT_TRUE(s.windowTitle().endsWith(u"(Qtde Itens=1) [ Histórico ]"_s)) << qPrintable(s.windowTitle());
    for (const char* b : {"Excluir", "Incluir", "Cancelar", "Gravar", "ComoPagar"})
        EXPECT_FALSE(buttonOf(s, QLatin1String(b))->isEnabled()) << b;
    // Every column of the row is silver, not just those that are read-only in the active list.
    for (int c = 0; c < listModel(s)->columnCount(); ++c)
        EXPECT_EQ(listModel(s)->data(listModel(s)->index(0, c), Qt::BackgroundRole).value<QColor>(), QColor(192, 192, 192));
    // Its archived ledger rows are drawn read-only too.
    ASSERT_EQ(ledgerModel(s)->rowCount(), 1);
    EXPECT_EQ(ledgerModel(s)->data(ledgerModel(s)->index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(192, 192, 192));
    // A filter set goes on to the history tables with it.
    click(u"Ativo"_s);
    click(u"FiltroOff"_s);
    filter(u"DocumentoFiltro"_s, u"VN-9"_s);
    click(u"FiltroSiga"_s);
    // VN-9 exists only in the archive, so the filter finds nothing among the active documents.
    EXPECT_TRUE(listed().isEmpty());
    click(u"Historico"_s);
    EXPECT_EQ(listed(), QStringList{u"VN-9"_s});
    click(u"Ativo"_s);
    EXPECT_FALSE(s.historyShown());
    // The filter on VN-9 is still set in the history; seeing VN-1 here shows that going back to
    // the active list drops it.
    EXPECT_EQ(listed(), QStringList{u"VN-1"_s});
    EXPECT_TRUE(buttonOf(s, u"Incluir"_s)->isEnabled());
}

TEST_F(DocumentTest, TheDefaultOrderOnAHiddenColumnFallsBackToTheNumber)
{
    exec(u"update configgr set TipoOrdenacao='[Objeto] (Crescente)'"_s);
    // The plates run opposite to the numbers: ordering by PLACA would put PF-2 first, so PF-1
    // first proves the fallback to the number.
    document(u"PF-2"_s, u"9"_s, u"2026-12-14"_s, {u"placa='A'"_s});
    document(u"PF-1"_s, u"9"_s, u"2026-12-14"_s, {u"placa='B'"_s});
    hub().ListaDireitos << u"pedidofornver"_s;
    TEstoqueSaida& s = open();
    EXPECT_EQ(named<QComboBox>(s, u"CbOrdem"_s)->currentText(), u"Objeto"_s);  // a sale shows the object
    choose(Kind::PedidoFornecedor);  // hides PLACA
    // The column is not offered for this kind, so nothing is selected in the combo.
    EXPECT_EQ(named<QComboBox>(s, u"CbOrdem"_s)->currentIndex(), -1);
    EXPECT_EQ(listed(), (QStringList{u"PF-1"_s, u"PF-2"_s}));
    // Only the column falls back; the ascending direction from the configuration is kept.
    EXPECT_TRUE(named<QRadioButton>(s, u"CkCrescente"_s)->isChecked());
}

TEST_F(DocumentTest, ATitleClickOrdersByItsColumnAndKeepsTheDocument)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"cliente='CARLOS'"_s});
    document(u"VN-2"_s, u"1"_s, u"2026-12-14"_s, {u"cliente='ANA'"_s});
    document(u"VN-3"_s, u"1"_s, u"2026-12-14"_s, {u"cliente='BETO'"_s});
    TEstoqueSaida& s = open();
    db::Query& v = s.documentModule().Venda();
    // VN-3 ends up in the middle of the new order, so keeping the first or last row current would
    // not pass.
    ASSERT_TRUE(v.locate(u"NUMERO"_s, {u"VN-3"_s}));
    const int column = listModel(s)->columnOf(u"CLIENTE"_s);
    // Emits the header's signal directly, which spares the test from finding the title's position
    // on screen.
    listGrid(s)->horizontalHeader()->sectionClicked(column);
    EXPECT_EQ(named<QComboBox>(s, u"CbOrdem"_s)->currentText(), u"Cliente"_s);
    EXPECT_EQ(v.textOf(u"NUMERO"_s), u"VN-3"_s);
    // By customer from the end: CARLOS, BETO, ANA.
    EXPECT_EQ(listed(), (QStringList{u"VN-1"_s, u"VN-3"_s, u"VN-2"_s}));  // descending
    EXPECT_EQ(listModel(s)->headerData(column, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(0, 128, 0));
}

TEST_F(DocumentTest, LinesAndLedgerRowsTakeTheirColours)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"total=30"_s});
    // One line per look: 'R' is drawn red and struck out, the '*' in converte gives a cyan
    // background, and the third stays plain white.
    line(u"VN-1"_s, u"P1"_s, {u"tipo='R'"_s});
    line(u"VN-1"_s, u"P2"_s, {u"converte='*'"_s});
    line(u"VN-1"_s, u"P3"_s);
    const QString ledger = u"insert into recpag (recno,documento,cliente,empresa,tipo,datavencimento,valorprevisto) values "_s;
    // The first two rows differ only in due date, one before the working date and one after; the
    // third has a type of its own, which sets its colours.
    exec(ledger + u"(1,'VN-1-F1','CLIENTE A','LOJA','2','2026-12-01',10),(2,'VN-1-F2','CLIENTE A','LOJA','2','2026-12-30',10),"
                  "(3,'VN-1-F3','CLIENTE A','LOJA','8','2026-12-30',10)"_s);
    exec(ledger + u"(4,'VN-1-F4','CLIENTE A','LOJA','1','2026-12-30',10)"_s);  // payable: not a sale's row
    TEstoqueSaida& s = open();
    ui::QueryGridModel* items = linesModel(s);
    ASSERT_EQ(items->rowCount(), 3);
    const int code = items->columnOf(u"CODIGO"_s);
    const auto colour = [](ui::QueryGridModel* m, int row, int column, int role) {
        return m->data(m->index(row, column), role).value<QColor>();
    };
    EXPECT_EQ(colour(items, 0, code, Qt::ForegroundRole), QColor(255, 0, 0));
    EXPECT_TRUE(items->data(items->index(0, code), Qt::FontRole).value<QFont>().strikeOut());
    EXPECT_EQ(colour(items, 1, code, Qt::BackgroundRole), QColor(0, 255, 255));
    EXPECT_EQ(colour(items, 2, code, Qt::BackgroundRole), QColor(255, 255, 255));
    ui::QueryGridModel* l = ledgerModel(s);
    // Four rows were inserted, but the payable one is left out of a sale.
    ASSERT_EQ(l->rowCount(), 3);
    EXPECT_EQ(colour(l, 0, 0, Qt::ForegroundRole), QColor(255, 0, 0));    // past due
    EXPECT_EQ(colour(l, 1, 0, Qt::ForegroundRole), QColor(0, 128, 0));    // to come
    EXPECT_EQ(colour(l, 2, 0, Qt::BackgroundRole), QColor(0, 0, 0));      // lost funds
    EXPECT_EQ(colour(l, 2, 0, Qt::ForegroundRole), QColor(255, 255, 255));
    // A double click marks a receivable row.
    ledgerGrid(s)->setCurrentIndex(l->index(1, 0));
    // The handler acts on the current row, so the index is set first.
    s.DbgRecPagDblClick();
    EXPECT_EQ(colour(l, 1, 0, Qt::BackgroundRole), QColor(255, 255, 0));
    db::Query marks(&hub().Tmp);
    ASSERT_TRUE(marks.open(u"select marca from marca"_s));
    EXPECT_EQ(marks.recordCount(), 1);
    // The mark stores the ledger row's record number, here that of VN-1-F2.
    EXPECT_EQ(marks.field(0).asString(), u"2"_s);
}

TEST_F(DocumentTest, EveryUndeliveredDispatchIsDrawnBlueOnWhite)
{
    // Delivered dispatches have 'OK' in serie; EX-2 leaves it unset and EX-4 has it empty, and
    // both count as undelivered.
    document(u"EX-1"_s, u"E"_s, u"2026-12-14"_s, {u"serie='OK'"_s});
    document(u"EX-2"_s, u"E"_s, u"2026-12-14"_s);
    document(u"EX-3"_s, u"E"_s, u"2026-12-14"_s, {u"serie='OK'"_s});
    document(u"EX-4"_s, u"E"_s, u"2026-12-14"_s, {u"serie=''"_s});
    hub().ListaDireitos << u"expedicaover"_s;
    TEstoqueSaida& s = open();
    s.FormShow();
    choose(Kind::Expedicao);
    const QStringList numbers = listed();
    ASSERT_EQ(numbers.size(), 4);
    ui::QueryGridModel* m = listModel(s);
    const int client = m->columnOf(u"CLIENTE"_s);
    ASSERT_GE(client, 0);
    // Whichever row is current, each keeps its own colours.
    for (int current = 0; current < 4; ++current) {
        listGrid(s)->setCurrentIndex(m->index(current, client));
        // Records are counted from 1 and grid rows from 0. The check makes sure the dataset really
        // moved with the grid.
        ASSERT_EQ(s.documentModule().Venda().recNo(), current + 1);
        for (int row = 0; row < 4; ++row) {
            SCOPED_TRACE(qPrintable(numbers[row] + u" with current "_s + numbers[current]));
            const bool open = numbers[row] == u"EX-2"_s || numbers[row] == u"EX-4"_s;
            const QVariant fore = m->data(m->index(row, client), Qt::ForegroundRole);
            const QVariant back = m->data(m->index(row, client), Qt::BackgroundRole);
            if (open) {
                EXPECT_EQ(fore.value<QColor>(), QColor(0, 0, 255));
                EXPECT_EQ(back.value<QColor>(), QColor(255, 255, 255));
            } else {
                EXPECT_NE(fore.value<QColor>(), QColor(0, 0, 255));
            }
        }
    }
    testing_support::keepPicture(&s, u"document_dispatches.png"_s);
    // A read-only column stays silver.
    const int number = m->columnOf(u"NUMERO"_s);
    ASSERT_GE(number, 0);
    // Applies even on an undelivered row, where the customer column is white.
    EXPECT_EQ(m->data(m->index(numbers.indexOf(u"EX-2"_s), number), Qt::BackgroundRole).value<QColor>(), QColor(192, 192, 192));
}

TEST_F(DocumentTest, APurchaseShowsOnlyItsPayableRowsAndAPayableRowIsNeverMarked)
{
    document(u"CP-1"_s, u"2"_s, u"2026-12-14"_s);
    // The quote goes to the os table, as that is where its kind reads from.
    document(u"OR-1"_s, u"3"_s, u"2026-12-14"_s, {}, u"os"_s);
    exec(u"insert into recpag (recno,documento,cliente,empresa,tipo,datavencimento,valorprevisto) values "
         "(1,'CP-1-F1','CLIENTE A','LOJA','1','2026-12-30',10),(2,'CP-1-F2','CLIENTE A','LOJA','2','2026-12-30',10),"
         "(3,'OR-1-F1','CLIENTE A','LOJA','1','2026-12-30',10),(4,'OR-1-F2','CLIENTE A','LOJA','2','2026-12-30',10)"_s);
    // A scratch marks table of an older shape is built again by the screen.
    ASSERT_TRUE(hub().Tmp.execute(u"drop table if exists marca"_s).ok);
    // This table has no marca column, so the query on it near the end only works if the screen has
    // rebuilt it.
    ASSERT_TRUE(hub().Tmp.execute(u"create table marca (recno int)"_s).ok);
    TEstoqueSaida& s = open();
    choose(Kind::Compra);
    ASSERT_EQ(ledgerModel(s)->rowCount(), 1);
    EXPECT_EQ(s.documentModule().dataset(u"RecPag"_s).textOf(u"TIPO"_s), u"1"_s);
    // A quote lists every ledger kind: only the receivable is marked.
    choose(Kind::Orcamento);
    db::Query& r = s.documentModule().dataset(u"RecPag"_s);
    ASSERT_EQ(r.recordCount(), 2);
    // Rows count from 1. Both are double-clicked, the payable and the receivable, so the single
    // mark found below is the screen's choice.
    for (int row = 1; row <= 2; ++row) {
        r.moveTo(row);
        s.DbgRecPagDblClick();
    }
    db::Query marks(&hub().Tmp);
    ASSERT_TRUE(marks.open(u"select marca from marca"_s));
    ASSERT_EQ(marks.recordCount(), 1);
    // Record 4 is OR-1-F2, the type 2 row of the quote; the payable record 3 left no mark.
    EXPECT_EQ(marks.field(0).asString(), u"4"_s);
}

}  // namespace document_test
