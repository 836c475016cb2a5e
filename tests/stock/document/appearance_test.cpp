// The document screen's looks: button pictures, editions and modules, the
// title of the printed notes, small fonts, the electronic-invoice mark, the
// reload on activation and repaint, and the dragged panels.
#include "document_fixture.h"
#include "painting.h"
#include "shell/menu/screens.h"
#include "shell/hub/sqlhelpers.h"
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QPushButton>

namespace document_test {

namespace {

// Collects the display headers in column order as plain text, so a test can ask for a caption
// without knowing its position. The list is a copy: after the kind changes it has to be read
// again.
QStringList titles(const ui::QueryGridModel* model)
{
    QStringList out;
    for (int c = 0; c < model->columnCount(); ++c)
        out << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return out;
}

// Runs the event loop until the condition holds (or gives up after a
// bounded number of passes).
template <typename Condition>
bool processUntil(Condition done)
{
    // The condition is tested before each pass, so one that already holds costs no event
    // processing; otherwise the loop ends after 200 passes.
    for (int i = 0; i < 200 && !done(); ++i)
        QCoreApplication::processEvents();
    // Asked once more, so a change made by the very last pass still counts.
    return done();
}

// Takes the position in global coordinates and maps it to the target at the moment of sending,
// since the target may have moved since the last event. `button` is the one that changed and
// `held` the state after the event, so a move passes no button and a release passes nothing held.
// sendEvent() delivers at once, so the effect can be checked on the next line.
void sendMouse(QWidget* target, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

}  // namespace

class AppearanceTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        db::Query q;
        // Fetches no rows: it only makes sure danfe can be opened before it is emptied. A fatal
        // failure here makes gtest skip the test body.
        ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from danfe limit 0"_s, false));
        exec(u"delete from danfe"_s);
        // Appended to the rights already listed, so the tests can choose the kinds beyond those
        // the base setup covers.
        hub().ListaDireitos << u"osver"_s << u"transportesver"_s << u"fretever"_s << u"consumover"_s
                            << u"pedidofornver"_s << u"internoentver"_s << u"internosaiver"_s << u"pedidover"_s;
    }
    // The folder goes away after each test, so pictures written by one are not picked up by the
    // next. The hub is still asked for the path after the base teardown, so it has to outlive that
    // call.
    void TearDown() override
    {
        DocumentTest::TearDown();
        QDir(hub().inProgramFolder(u"bmp"_s)).removeRecursively();
    }
    // Writes a real 16×16 BMP where the screen looks for its pictures, so it has to run before
    // open(). The assertion inside returns from this helper only; the test itself carries on with
    // the failure recorded.
    static void picture(const QString& file)
    {
        QDir().mkpath(hub().inProgramFolder(u"bmp"_s));
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(hub().inProgramFolder(u"bmp/"_s + file), "BMP"));
    }
};

TEST_F(AppearanceTest, ButtonsTakeTheirPicturesFromTheProgramFolderWhenThere)
{
    picture(u"incluir.bmp"_s);
    picture(u"saida.bmp"_s);
    picture(u"Siga.bmp"_s);  // the other spelling of the run picture
    {
        // The inner block closes the file, so its text is on disk before the screen reads it.
        QFile broken(hub().inProgramFolder(u"bmp/gravar.bmp"_s));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
    }
    TEstoqueSaida& s = open();
    // A missing button is reported as a failure of its own, so the EXPECT_FALSE checks below
    // cannot pass just because a name was not found.
    const auto icon = [&](const QString& name) {
        auto* b = s.findChild<QAbstractButton*>(name);
        EXPECT_TRUE(b) << qPrintable(name);
        return b && !b->icon().isNull();
    };
    // One file serves the toolbar button and the panels' buttons alike.
    EXPECT_TRUE(icon(u"Incluir"_s));
    // incluir.bmp serves Incluir and SerieIncluir, saida.bmp serves SaidaGeral and SerieSair, and
    // Siga.bmp serves SigaGeraBarra.
    EXPECT_TRUE(icon(u"SerieIncluir"_s));
    EXPECT_TRUE(icon(u"SaidaGeral"_s));
    EXPECT_TRUE(icon(u"SerieSair"_s));
    EXPECT_TRUE(icon(u"SigaGeraBarra"_s));
    // A missing or unreadable file leaves the button as it was.
    EXPECT_FALSE(icon(u"Excluir"_s));
    // Excluir has no file at all, while Gravar has one whose content is no picture; both must end
    // without an icon, and Gravar keeps its caption.
    EXPECT_FALSE(icon(u"Gravar"_s));
    EXPECT_EQ(buttonOf(s, u"Gravar"_s)->text(), u"&Salvar"_s);
}

TEST_F(AppearanceTest, TheNoteTitleFollowsTheKind)
{
    // Only five titles are configured. Consumo and Pedido Fornecedor have no setting here, so the
    // table below expects fixed texts for them.
    hub().setSetting(u"TituloVenda"_s, u"NOTA DE VENDA"_s);
    hub().setSetting(u"TituloCompra"_s, u"NOTA DE COMPRA"_s);
    hub().setSetting(u"TituloOrdemServico"_s, u"ORDEM"_s);
    hub().setSetting(u"TituloSaiInterna"_s, u"SAÍDA"_s);
    hub().setSetting(u"TituloEntInterna"_s, u"ENTRADA"_s);
    open();
    // Opening the screen already writes the sale's title, before any kind is chosen.
    EXPECT_EQ(hub().setting(u"TituloNotaA4"_s), u"NOTA DE VENDA"_s);
    // Transporte shares the sale's title and Frete the purchase's. Placed between the two purchase
    // titles, Transporte shows that the setting is written anew at each change and not just left
    // over.
    const std::pair<Kind, const char*> cases[] = {
        {Kind::Compra, "NOTA DE COMPRA"}, {Kind::Transporte, "NOTA DE VENDA"}, {Kind::Frete, "NOTA DE COMPRA"},
        {Kind::OS, "ORDEM"},              {Kind::SaidaInterno, "SAÍDA"},     {Kind::Consumo, "Consumo"},
        {Kind::PedidoFornecedor, "Pedido Fornecedor"}, {Kind::EntradaInterno, "ENTRADA"},
    };
    for (const auto& [kind, title] : cases) {
        choose(kind);
        EXPECT_EQ(hub().setting(u"TituloNotaA4"_s), QString::fromUtf8(title)) << int(kind);
    }
}

TEST_F(AppearanceTest, EditionsAndModulesRenameTheKinds)
{
    // One setting, its value, and the caption that one kind's button must then carry. Captions
    // hold accents and are read as UTF-8; settings and values are plain ASCII.
    struct Case {
        const char* setting;
        const char* value;
        Kind kind;
        const char* caption;
    };
    // The same OS button reads O.S., Aluguel or Locação depending on NomeModulo alone; the last
    // row goes through VersaoEspecial instead.
    const Case cases[] = {
        {"NomeModulo", "ZIVARA", Kind::OS, "O.S."},
        {"NomeModulo", "MORVEKHAUS", Kind::OS, "Aluguel"},
        {"NomeModulo", "MORVEKHAUS", Kind::Pedido, "Desenvolvimento"},
        {"NomeModulo", "MORVEKHAUS", Kind::SaidaInterno, "Transf Saída"},
        {"NomeModulo", "CINELAR", Kind::OS, "Locação"},
        {"VersaoEspecial", "PAF", Kind::Orcamento, "Dav + Orçam."},
    };
    for (const Case& c : cases) {
        // Each row gets a fixture of its own, so a module name set by one does not reach the next.
        // gtest's own SetUp() has run before the first call and its TearDown() follows the last,
        // so both functions have to stand being repeated.
        SetUp();
        hub().setSetting(QString::fromLatin1(c.setting), QString::fromLatin1(c.value));
        TEstoqueSaida& s = open();
        EXPECT_EQ(kindButton(s, c.kind)->text(), QString::fromUtf8(c.caption)) << c.value;
        TearDown();
    }
    // The rental shop's service order is a rental: its dates are returns,
    // and they stay so once the kind is set up.
    hub().setSetting(u"NomeModulo"_s, u"CINELAR"_s);
    TEstoqueSaida& s = open();
    // The line headers are read after the kind is chosen, so the check covers what choosing it
    // leaves in place and not just the first look of the window.
    choose(Kind::OS);
    const QStringList items = titles(linesModel(s));
    EXPECT_TRUE(items.contains(u"Devolução Prevista"_s)) << qPrintable(items.join(u'|'));
    EXPECT_TRUE(items.contains(u"Devolução Real"_s));
    EXPECT_FALSE(items.contains(u"Class Fisc"_s));
}

TEST_F(AppearanceTest, TheInHouseEditionDrawsTheKindsNavy)
{
    hub().setSetting(u"NomeModulo"_s, u"MORVEKHAUS"_s);
    TEstoqueSaida& s = open();
    choose(Kind::EntradaInterno);
    // The colour is searched as text in the style sheet, so writing it as "navy" would look the
    // same and still fail here.
    EXPECT_TRUE(kindButton(s, Kind::Venda)->styleSheet().contains(u"#000080"_s));
    EXPECT_TRUE(s.findChild<QLabel*>(u"NomeUsuario"_s)->styleSheet().contains(u"#000080"_s));
    // Its internal entry comes from a customer, the one ceding the goods.
    const QStringList header = titles(listModel(s));
    EXPECT_TRUE(header.contains(u"Cliente [ F3 ]"_s)) << qPrintable(header.join(u'|'));
    EXPECT_TRUE(header.contains(u"Cliente Cedente [ F3 ]"_s));
    // onValidate() answers with the name of the handler bound to the field, so this checks which
    // rule runs on CLIENTE and not just how the column is titled.
    EXPECT_EQ(s.documentModule().onValidate(s.documentModule().Venda(), u"CLIENTE"_s), u"VendaClienteValidate"_s);
    testing_support::keepPicture(&s, u"estoquesaida-morvekhaus.png"_s);
}

TEST_F(AppearanceTest, ARestaurantSaleCountsGuestsAndMinutes)
{
    // The module name is set before open(), so the sale's columns are already in place at the
    // first look.
    hub().setSetting(u"NomeModulo"_s, u"RUZAVIR"_s);
    TEstoqueSaida& s = open();
    QStringList header = titles(listModel(s));
    EXPECT_TRUE(header.contains(u"Pessoas"_s)) << qPrintable(header.join(u'|'));
    EXPECT_TRUE(header.contains(u"Dura(min)"_s));
    choose(Kind::Compra);
    // Read again on the same open screen: the columns the sale added must go when another kind
    // takes over.
    header = titles(listModel(s));
    EXPECT_FALSE(header.contains(u"Pessoas"_s));
    EXPECT_FALSE(header.contains(u"Dura(min)"_s));
}

TEST_F(AppearanceTest, TheFiscalEditionsSaleLocksWhatTheCouponPrinted)
{
    hub().setSetting(u"VersaoEspecial"_s, u"PAF"_s);
    hub().setSetting(u"ImpressoraFiscal"_s, u"ECF"_s);
    // These rights are granted so that the buttons below are hidden by the edition and not for
    // want of a right; Historico shows again under a purchase with the same rights.
    hub().ListaDireitos << u"vendahistorico"_s << u"fornecedorver"_s << u"estverestoque"_s;
    TEstoqueSaida& s = open();
    for (const char* hidden : {"BtNfe", "Historico", "BtMenuCliente", "VerFornecedor", "BtMenuEstoque", "BtValidade", "PnRecibo"})
        EXPECT_FALSE(shown(QString::fromLatin1(hidden))) << hidden;
    // The reference is kept across the change of kind, so the later check asks the same dataset
    // for its new handler.
    db::Query& items = s.documentModule().dataset(u"VendaDet"_s);
    // The binding is compared by handler name: "ReadOnly" stands in place of the field's usual
    // text handler.
    EXPECT_EQ(s.documentModule().onSetText(items, u"DESCRICAO"_s), u"ReadOnly"_s);
    EXPECT_EQ(s.documentModule().onSetText(s.documentModule().Venda(), u"CUPOMFISCAL"_s), u"ReadOnly"_s);
    EXPECT_FALSE(titles(listModel(s)).contains(u"Objeto"_s));
    EXPECT_TRUE(titles(linesModel(s)).contains(u"CFOP"_s));
    // Another kind gets its fields and buttons back.
    choose(Kind::Compra);
    // The description must get its own handler back, while for CUPOMFISCAL it is enough that the
    // read-only one is gone.
    EXPECT_EQ(s.documentModule().onSetText(items, u"DESCRICAO"_s), u"VendaDetDESCRICAOSetText"_s);
    EXPECT_NE(s.documentModule().onSetText(s.documentModule().Venda(), u"CUPOMFISCAL"_s), u"ReadOnly"_s);
    EXPECT_TRUE(shown(u"Historico"_s));
    EXPECT_FALSE(titles(linesModel(s)).contains(u"CFOP"_s));
}

// On a workstation with a fiscal printer a sale is made at the till:
// "Incluir" says so and where, instead of standing greyed unsaid; a
// purchase is included there as anywhere.
TEST_F(AppearanceTest, AFiscalWorkstationsIncluirSaysWhereASaleIsMade)
{
    hub().setSetting(u"ImpressoraFiscal"_s, u"ECF"_s);
    // Both kinds get their include right, so what stops the sale is the printer setting alone.
    hub().ListaDireitos << u"VendaIncluir"_s << u"compraincluir"_s << u"compraver"_s;
    TEstoqueSaida& s = open();
    // The button stays enabled although including is not: a disabled button receives no click and
    // could not explain itself.
    EXPECT_TRUE(s.findChild<QPushButton*>(u"Incluir"_s)->isEnabled());
    EXPECT_FALSE(s.includeEnabled());
    // Cleared so that the count of one below covers just the message raised by this click.
    ui::MessageBoxScript::clear();
    QTest::mouseClick(s.findChild<QPushButton*>(u"Incluir"_s), Qt::LeftButton);
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    EXPECT_TRUE(ui::MessageBoxScript::shown()[0].text.contains(
        u"esta estação tem impressora fiscal (Utilitários › Configuração, página \"Impressora Fiscal\"): a venda com "
        u"cupom é feita no Caixa"_s))
        << ui::MessageBoxScript::shown()[0].text.toStdString();
    // The message replaces the insert; no new document may be left half started behind it.
    EXPECT_NE(s.documentModule().Venda().state(), db::DatasetState::Insert);
    choose(Kind::Compra);
    EXPECT_TRUE(s.includeEnabled());
}

TEST_F(AppearanceTest, SmallFontsOnNarrowDisplays)
{
    TEstoqueSaida& s = open();
    // The item grid's header is small at the ordinary width too, while the list grid is not yet.
    const QFont items = linesGrid(s)->horizontalHeader()->font();
    EXPECT_EQ(items.family(), u"Sans Serif"_s);
    EXPECT_EQ(items.pointSize(), 7);
    EXPECT_NE(listGrid(s)->font().pointSize(), 7);  // the test display is 1024 wide
    // The width is passed in, so a narrow display can be tried without having one. At 800 the list
    // header shrinks and PnProdutos keeps its height.
    s.applySmallFonts(800);
    EXPECT_EQ(listGrid(s)->horizontalHeader()->font().pointSize(), 7);
    EXPECT_NE(s.findChild<QWidget*>(u"PnProdutos"_s)->height(), 98);
    // Applied on top of the 800 step on the same window: at 640 the window's own font drops to 7
    // points and PnProdutos goes to a height of 98.
    s.applySmallFonts(640);
    EXPECT_EQ(s.font().pointSize(), 7);
    EXPECT_EQ(s.findChild<QWidget*>(u"PnProdutos"_s)->height(), 98);
}

TEST_F(AppearanceTest, AnElectronicInvoiceIsMarkedBeforeItsNumber)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"nf='123'"_s});
    document(u"VN-2"_s, u"1"_s, u"2026-12-14"_s, {u"nf='124'"_s});
    document(u"VN-3"_s, u"1"_s, u"2026-12-14"_s);
    document(u"VN-4"_s, u"1"_s, u"2026-12-14"_s, {u"nf='125'"_s});
    // VN-1's note '000123' matches its nf '123' once leading zeros are set aside; VN-2's '000999'
    // does not match '124'. VN-3 has no nf and VN-4 has one but no danfe row.
    exec(u"insert into danfe (recno,empresa,numero,notafiscal) values (1,'LOJA','VN-1','000123'),(2,'LOJA','VN-2','000999')"_s);
    TEstoqueSaida& s = open();
    const int nf = listModel(s)->columnOf(u"NF"_s);
    // The white cell needs only a danfe row for the document; the mark also needs the two numbers
    // to agree.
    ASSERT_GE(nf, 0);
    // number: white cell, mark
    const std::tuple<const char*, bool, bool> cases[] = {
        {"VN-1", true, true}, {"VN-2", true, false}, {"VN-3", false, false}, {"VN-4", false, false}};
    // Rows are looked up by document number, so the test does not depend on the order of the list.
    const QStringList numbers = listed();
    for (const auto& [number, white, mark] : cases) {
        const int row = int(numbers.indexOf(QString::fromLatin1(number)));
        ASSERT_GE(row, 0) << number;
        const QModelIndex cell = listModel(s)->index(row, nf);
        EXPECT_EQ(listModel(s)->data(cell, Qt::BackgroundRole).value<QColor>() == QColor(Qt::white), white) << number;
        // A cell without a decoration yields a null pixmap, so "no picture given" and "empty
        // picture" both count as no mark.
        EXPECT_EQ(!listModel(s)->data(cell, Qt::DecorationRole).value<QPixmap>().isNull(), mark) << number;
    }
    testing_support::keepPicture(&s, u"estoquesaida-nfe.png"_s);
}

// Amounts read as money: the configured decimals, right-aligned, in the
// total, the ledger and the lines; and showing them changes no document.
TEST_F(AppearanceTest, AmountsShowTheirDecimals)
{
    hub().setSetting(u"Decimais"_s, u"2"_s);
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"total=199"_s});
    line(u"VN-1"_s, u"P1"_s);
    // Emptied so that the one row inserted next is the only one the ledger can show.
    exec(u"delete from recpag"_s);
    exec(u"insert into recpag (recno,documento,cliente,empresa,tipo,valorprevisto) values (1,'VN-1-F1','CLIENTE A','LOJA','2',30.4)"_s);
    TEstoqueSaida& s = open();
    s.documentModule().Venda().first();
    // Called by hand after the move, before the totals, the ledger and the lines are read.
    s.ScrollVenda();
    EXPECT_EQ(totalEdit(s, u"TotalGeral"_s)->text(), u"199,00"_s);
    const int valor = ledgerModel(s)->columnOf(u"VALORPREVISTO"_s);
    ASSERT_EQ(ledgerModel(s)->rowCount(), 1);
    // The stored 30.4 is padded to two decimals and shown with a comma, as 199 becomes 199,00.
    EXPECT_EQ(ledgerModel(s)->data(ledgerModel(s)->index(0, valor), Qt::DisplayRole).toString(), u"30,40"_s);
    EXPECT_EQ(ledgerModel(s)->data(ledgerModel(s)->index(0, valor), Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));
    const int price = linesModel(s)->columnOf(u"PRECOVENDA"_s);
    ASSERT_GE(price, 0);
    ASSERT_GE(linesModel(s)->rowCount(), 1);
    EXPECT_EQ(linesModel(s)->data(linesModel(s)->index(0, price), Qt::DisplayRole).toString(), u"10,00"_s);
    // Leaving a total that shows its stored amount edits nothing.
    QLineEdit* freight = totalEdit(s, u"DescontoTotal"_s);
    // setText() does not emit editingFinished, so leaving the field is imitated by emitting it. A
    // stored zero shown as 0,00 must compare as unchanged; otherwise the document would leave
    // Browse.
    freight->setText(u"0,00"_s);
    emit freight->editingFinished();
    EXPECT_EQ(s.documentModule().Venda().state(), db::DatasetState::Browse);
}

TEST_F(AppearanceTest, TheTillPanelShowsTheWorkstationsTillNumber)
{
    // One pass with a till number and one without, each with open() called after the setting is
    // written.
    for (const QString& till : {u"03"_s, QString()}) {
        SCOPED_TRACE(qPrintable(till));
        hub().setSetting(u"NumeroCaixa"_s, till);
        TEstoqueSaida& s = open();
        // The panel appears only when there is a number. The labels inside are checked in both
        // passes, hidden or not.
        EXPECT_EQ(shown(u"PnCaixa"_s), !till.isEmpty());
        const auto* caption = s.findChild<QLabel*>(u"LbCaixa"_s);
        ASSERT_TRUE(caption);
        EXPECT_EQ(caption->text(), u"Caixa"_s);
        EXPECT_EQ(s.findChild<QLabel*>(u"Caixa"_s)->text(), till);
        if (!till.isEmpty())
            testing_support::keepPicture(&s, u"document_till.png"_s);
    }
}

TEST_F(AppearanceTest, ActivationReloadsTheLedgerUntilTheProductRegisterOpened)
{
    // The reload follows a repaint of the whole window.
    testing_support::WindowsPainted painted;
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s);
    TEstoqueSaida& s = open();
    // The ledger starts empty, so each later count comes from rows this test adds.
    ASSERT_EQ(ledgerModel(s)->rowCount(), 0);
    // Writes straight to the table, so the screen can learn of the row only by reloading. arg()
    // fills each %1: recno 2 gives document VN-1-F2.
    const auto addLedgerRow = [](int recno) {
        exec(u"insert into recpag (recno,documento,cliente,empresa,tipo,valorprevisto) values (%1,'VN-1-F%1','CLIENTE A','LOJA','2',10)"_s
                 .arg(recno));
    };
    // A second window is needed for the screen to lose activation at all.
    QWidget other;
    const auto leaveAndComeBack = [&] {
        other.show();
        other.activateWindow();
        // Activation arrives later from the window system, so each switch is waited for. The
        // assertion leaves only this lambda, not the test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        s.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    };
    // A row written elsewhere shows when the user comes back.
    addLedgerRow(1);
    leaveAndComeBack();
    EXPECT_EQ(ledgerModel(s)->rowCount(), 1);
    EXPECT_TRUE(s.windowState() & Qt::WindowMaximized);
    // A line being typed is not dropped by the reload.
    hub().ListaDireitos << u"vendamudavendapaga"_s;
    // With the focus in the item grid, IncluirClick() starts a new line and not a new document, as
    // the state check confirms.
    linesGrid(s)->setFocus();
    s.IncluirClick();
    ASSERT_EQ(s.documentModule().Detalhe().state(), db::DatasetState::Insert);
    leaveAndComeBack();
    EXPECT_EQ(s.documentModule().Detalhe().state(), db::DatasetState::Insert);
    // The pending line is dropped so that it plays no part in the reload checks that follow.
    s.documentModule().Detalhe().cancel();
    // Once the register opened from here, activation leaves the rows alone;
    // a repaint of the whole window still reloads them.
    hub().ListaDireitos << u"estverestoque"_s;
    s.FormShow();
    // Stands in for the product register with an opener that does nothing; it has to be alive
    // while the button is clicked.
    shell::ScopedOpener product(u"TEstoqueCadastro.EditarProduto"_s, [](const shell::ScreenRequest&) {});
    click(u"BtMenuEstoque"_s);
    addLedgerRow(2);
    leaveAndComeBack();
    // The second row is in the table by now, yet the grid still counts one.
    EXPECT_EQ(ledgerModel(s)->rowCount(), 1);
    s.repaint();
    // The reload after a repaint comes through the event loop, so the count is awaited and not
    // read at once.
    EXPECT_TRUE(processUntil([&] { return ledgerModel(s)->rowCount() == 2; }));
}

TEST_F(AppearanceTest, TheFilterAndSerialPanelsAreDraggedByTheirTitles)
{
    TEstoqueSaida& s = open();
    click(u"FiltroOff"_s);
    ASSERT_TRUE(filterPanel(s)->isVisible());
    QWidget* title = filterPanel(s)->findChild<QWidget*>(u"LbFiltro"_s);
    ASSERT_TRUE(title);
    const QPoint at = filterPanel(s)->pos();
    // The grip is kept as a global point, so the distance dragged does not depend on where the
    // title sits after the panel moves.
    const QPoint grip = title->mapToGlobal(QPoint(5, 5));
    sendMouse(title, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    sendMouse(title, QEvent::MouseMove, grip + QPoint(40, 30), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(filterPanel(s)->pos(), at);  // only the rectangle follows the mouse
    sendMouse(title, QEvent::MouseButtonRelease, grip + QPoint(40, 30), Qt::LeftButton, Qt::NoButton);
    // The panel moves on release by the distance between press and release, here 40 across and 30
    // down.
    EXPECT_EQ(filterPanel(s)->pos(), at + QPoint(40, 30));
    // Dragged far away, the panel stays inside the window.
    const QPoint from = title->mapToGlobal(QPoint(5, 5));
    sendMouse(title, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // No move event is sent in between: the release point alone decides. 5000 pixels up and left
    // would end far outside, so the position is held at the corner.
    sendMouse(title, QEvent::MouseButtonRelease, from - QPoint(5000, 5000), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(filterPanel(s)->pos(), QPoint(0, 0));
    // The serial panel moves by its title too; a right button does nothing.
    QWidget* serialTitle = serialPanelOf(s).panel().findChild<QWidget*>(u"LbSerie"_s);
    ASSERT_TRUE(serialTitle);
    const QPoint serialAt = serialPanelOf(s).panel().pos();
    const QPoint serialGrip = serialTitle->mapToGlobal(QPoint(5, 5));
    // The same press and release as below, but with the right button, must leave the panel where
    // it was.
    sendMouse(serialTitle, QEvent::MouseButtonPress, serialGrip, Qt::RightButton, Qt::RightButton);
    sendMouse(serialTitle, QEvent::MouseButtonRelease, serialGrip + QPoint(20, 20), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(serialPanelOf(s).panel().pos(), serialAt);
    sendMouse(serialTitle, QEvent::MouseButtonPress, serialGrip, Qt::LeftButton, Qt::LeftButton);
    sendMouse(serialTitle, QEvent::MouseButtonRelease, serialGrip + QPoint(20, 10), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(serialPanelOf(s).panel().pos(), serialAt + QPoint(20, 10));
}

}  // namespace document_test
