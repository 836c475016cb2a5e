// The layout designers: boxes dragged and widened with the mouse, paper and
// zoom chosen from their lists, the row they save and the test prints that
// go through the real layouts.
#include "boxanswers.h"
#include "hubtest.h"
#include "paperfixture.h"
#include "refusedrows.h"
#include "platform/db/query.h"
#include "platform/print/pages.h"
#include "platform/report/prepared.h"
#include "printing/api/notaservico.h"
#include "printing/api/preview.h"
#include "platform/report/formpage.h"
#include "printing/designer/forms.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <cmath>

using namespace testing_support;
using namespace Qt::StringLiterals;
using namespace printing::internal::designer;

namespace {

// The tests share one hub, created once for the suite, while SetUp puts the layout columns that
// the expected numbers start from back to known values before each test. A test opens a designer,
// works it through real mouse and key events, then checks both the widget's state and the stored
// row. Checking both matters because the screen can show something the table does not hold.
class Designer : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(u"dsg"_s);
        registerDesignerScreens();
        // The limit 0 fetches no rows: the loop is there so that each table has been opened
        // through OpenQueryRetrying once before SetUp runs its plain updates on some of them.
        for (const char* t : {"confignf", "configns", "confignsf", "configdp", "configcarne", "impnf", "impnfs", "impdup",
                              "impcarne"})
            open(u"select * from "_s + QLatin1String(t) + u" limit 0"_s, &hub().ZivaraLocal);
        for (const char* t : {"detalhe", "servico"})
            open(u"select * from "_s + QLatin1String(t) + u" limit 0"_s, &hub().Tmp);
        open(u"select * from configgr limit 0"_s, &hub().ZivaraRede);
    }
    void SetUp() override
    {
        // These numbers are the starting point of the arithmetic in the tests: 1122 x 793 is A4 in
        // layout pixels, 455 and 448 are rescaled to 428 and 422 for Letter, and CliLeft 11 is
        // drawn at 4 when zoomed to 40 %. Changing one means recalculating the expectations.
        // Columns not named here, such as CliTop, are not reset, so a test sets them itself or
        // reads them back.
        local(u"update confignf set PapelAlt=1122, PapelLargura=793, CabecalhoTam=455, RodapeTam=448, ServicoTam=96, "
              "ImprimeServico='F', QtdeFaturas='2', FonteSize=8, CliLeft=11, FT1Width=100"_s);
        local(u"update configns set QtdeFaturas='4', PapelAlt=1122, PapelLargura=793"_s);
        local(u"update confignsf set Obs4=null, NomeServico='SERVICO X', Obs1='primeira', JurosAtraso=2"_s);
    }
    void TearDown() override
    {
        // Windows are hidden rather than closed, because a close on a changed layout asks whether
        // to save it, and no BoxAnswers is left at this point to reply.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<FormDesigner*>(w) || qobject_cast<printing::TPreImprimeNovo*>(w)) {
                w->setAttribute(Qt::WA_DeleteOnClose, false);
                w->hide();
                w->deleteLater();
            }
        // deleteLater only posts an event, and no event loop runs between tests, so the deletions
        // are delivered here. Otherwise a window could live on into the next test, where opening
        // the same screen gives back the one already open instead of a fresh one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the test is marked as
    // failed but carries on. The same goes for local().
    static void open(const QString& sql, db::Connection* c)
    {
        db::Query q;
        ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, *c, sql, false)) << qPrintable(sql);
    }
    static void local(const QString& sql)
    {
        db::Query q(&hub().ZivaraLocal);
        ASSERT_TRUE(q.exec(sql)) << qPrintable(sql);
    }
    static QString value(const QString& sql, db::Connection* c = nullptr)
    {
        db::Query q(c ? c : &hub().ZivaraLocal);
        return q.open(sql) && !q.isEmpty() ? q.field(0).asString() : u"<none>"_s;
    }
    // The designer as the configuration's button opens it, shown.
    template <class T>
    static T* openDesigner(const QLatin1String& key)
    {
        // The result may be null, so callers assert it before use. The wait for exposure comes
        // first because the mouse helpers need a window that is really on screen to map their
        // points.
        shell::Screens::open(hub(), key);
        T* d = shell::Screens::openOf<T>();
        if (d)
            EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
        return d;
    }
    // The group must be one the designer has loaded: the field is dereferenced straight away.
    // After a layout that could not be read, fields() is empty and this must not be called.
    static QLabel* box(FormDesigner* d, const char* group) { return d->field(QLatin1String(group))->box; }
    // The layout row as the tests set it up, and how many rows there are.
    static QString layoutRow()
    {
        // With SetUp's values this reads "1 455 448 2 8 11". The leading count reveals an added
        // row even when its columns equal the first row's, which the minimums alone would hide.
        return value(u"select concat_ws(' ', count(*), min(CabecalhoTam), min(RodapeTam), min(QtdeFaturas), min(FonteSize), "
                     "min(CliLeft)) from confignf"_s);
    }
    // The workstation's database, where the layout rows are.
    static QString localBase() { return value(u"select database()"_s); }

    // Presses on `from` (in the widget), moves the pointer one pixel per
    // event by (dx, dy) over the screen and lets go: each event reaches the
    // widget that caught the press, at the pointer's place in it as that
    // widget stands then.
    static void drag(QWidget* w, QPoint from, int dx, int dy)
    {
        // The pointer is tracked in screen coordinates because the box moves under it. Were the
        // points kept relative to the box, each step would also carry the distance the box had
        // already travelled, and a drag of 30 would not end 30 pixels away.
        QPoint hand = w->mapToGlobal(from);
        QTest::mouseMove(w, from);
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        // The longer distance sets the number of events, and the shorter axis stops once its share
        // is used up: a drag by (30, 7) sends 30 moves, the first 7 diagonal and the other 23
        // purely sideways.
        for (int i = 0; i < std::max(std::abs(dx), std::abs(dy)); ++i) {
            hand += QPoint(i < std::abs(dx) ? (dx > 0 ? 1 : -1) : 0, i < std::abs(dy) ? (dy > 0 ? 1 : -1) : 0);
            QTest::mouseMove(w, w->mapFromGlobal(hand));
        }
        QTest::mouseRelease(w, Qt::LeftButton, {}, w->mapFromGlobal(hand));
    }
    // Picks an entry of a list with the keys, as a user does.
    static void pick(QComboBox* list, int index)
    {
        // Each key press is a change of its own, so entries passed on the way are chosen too. When
        // the list already stands on the index no key is sent and nothing reacts. The index must
        // exist and the list must keep each choice, or the loop does not end.
        list->setFocus();
        while (list->currentIndex() != index)
            QTest::keyClick(list, list->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    }
    static void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Where the test form printed a text, in layout pixels from the sheet's
    // corner, and how many times: the pages as the preview, the printer and
    // the PDF draw them.
    static std::vector<QPoint> printed(print::PageReport& form, const QString& text)
    {
        std::vector<QPoint> at;
        // Turns millimetres into layout pixels: a box at 11 pixels lies at about 2.91 mm and comes
        // back as 11. Rounding on the way is why callers compare positions with a tolerance of 1.
        const auto px = [](double mm) { return int(std::lround(mm * 3.77955)); };
        // The two kinds of report expose their texts differently: form pages are prepared first
        // and give boxes in tenths of a millimetre, hence the division by 10, while the service
        // invoice gives millimetres page by page. Another kind of report yields an empty list,
        // which is why callers check the size before indexing. Only an item whose whole text
        // matches is counted.
        if (auto* pages = dynamic_cast<report::FormPages*>(&form)) {
            for (const report::PreparedItem& item : report::prepare(*pages).items)
                if (item.isText() && item.text == text)
                    at.emplace_back(px(item.box.left() / 10.0), px(item.box.top() / 10.0));
        } else if (auto* service = dynamic_cast<printing::TQrNotaServico*>(&form)) {
            for (int page = 0; page < service->pageCount(); ++page)
                for (const printing::PlacedText& t : service->pageTexts(page))
                    if (t.text == text)
                        at.emplace_back(px(t.box.left()), px(t.box.top()));
        }
        return at;
    }
};

// Opening the same screen twice must give back the same window, not a second one that could save
// over the first. The remaining kinds are only checked for being registered under their keys.
TEST_F(Designer, TheConfigurationsButtonsOpenOneDesignerOfEachKind)
{
    auto* first = openDesigner<TDefineFiscal>(printing::screens::TDefineFiscal);
    ASSERT_TRUE(first);
    shell::Screens::open(hub(), printing::screens::TDefineFiscal);
    EXPECT_EQ(shell::Screens::openOf<TDefineFiscal>(), first);
    EXPECT_EQ(first->windowTitle(), u"Definição do Formato da Nota Fiscal"_s);
    EXPECT_FALSE(first->isModal());
    for (const QLatin1String& key : {printing::screens::TDefineFatura, printing::screens::TDefineServico,
                                     printing::screens::TDefineServicoFatura, printing::screens::TDefineCarne})
        EXPECT_TRUE(shell::Screens::has(key)) << key.data();
}

// A paper change scales header and footer by new height over old height, here 1056 / 1122, so they
// keep their share of the sheet.
TEST_F(Designer, PaperChoicesRescaleTheBandsAndStoreTheSheet)
{
    auto* d = openDesigner<TDefineFiscal>(printing::screens::TDefineFiscal);
    ASSERT_TRUE(d);
    // The paper is not stored by name: the entry shown is worked out from the stored size, 1122
    // standing for A4.
    EXPECT_EQ(d->CbPapel->currentText().trimmed().left(2), u"A4"_s);
    pick(d->CbPapel, 2);  // Letter
    EXPECT_EQ(d->bandHeight(Band::Header), 428);  // round(1056 * 455 / 1122)
    EXPECT_EQ(d->bandHeight(Band::Footer), 422);  // round(1056 * 448 / 1122)
    // The services band is left out of the rescaling and keeps its 96 pixels on either paper.
    EXPECT_EQ(d->bandHeight(Band::Services), 96);
    click(d->Gravar);
    EXPECT_EQ(value(u"select concat_ws(' ', cast(PapelAlt as signed), PapelLargura, CabecalhoTam, RodapeTam) from confignf"_s),
              u"1056 816 428 422"_s);

    pick(d->CbPapel, 1);  // A4
    click(d->Gravar);
    EXPECT_EQ(value(u"select concat_ws(' ', cast(PapelAlt as signed), PapelLargura) from confignf"_s), u"1122 793"_s);

    pick(d->CbPapel, 0);  // Custom: the panel asks for the size
    ASSERT_TRUE(d->PnCustom->isVisible());
    d->AlturaCustom->clear();
    // The last two digits typed in the height box are hundredths, so 29700 means 297.00 mm, while
    // the width box takes whole millimetres.
    QTest::keyClicks(d->AlturaCustom, u"29700"_s);
    d->LarguraCustom->clear();
    QTest::keyClicks(d->LarguraCustom, u"210"_s);
    click(d->SigaCustom);
    EXPECT_FALSE(d->PnCustom->isVisible());
    click(d->Gravar);
    // The height keeps its fraction, 297 * 3.77955 = 1122.5264, whereas the width is rounded, 210
    // * 3.77955 = 793.7 to 794.
    EXPECT_EQ(value(u"select concat_ws(' ', PapelAlt, PapelLargura) from confignf"_s), u"1122.5264 794"_s);
    // Reading the row again shows that a custom sheet stays custom: 1122.5264 is not the 1122 of
    // the A4 entry, so the list returns to index 0 with the size in its caption, even though the
    // millimetres are those of A4.
    d->load();
    EXPECT_EQ(d->CbPapel->currentIndex(), 0);
    EXPECT_EQ(d->CbPapel->currentText(), u"Custom - 297 x 210"_s);
}

TEST_F(Designer, ACustomSheetBelow150MillimetresIsRefused)
{
    struct Case {
        const char* height;
        const char* width;
        const char* message;  // empty: accepted
    };
    // The limit itself is accepted and an empty box counts as too small. With two implied
    // decimals, 14999 is 149.99 mm, the nearest value below the limit. Each refused case has just
    // one bad measure, so the message shows which box was refused.
    const Case cases[] = {
        {"14999", "200", ", O valor da Altura não pode ser menor que 150 mm !!!"},
        {"15000", "149", ", O valor da Largura não pode ser menor que 150 mm !!!"},
        {"", "200", ", O valor da Altura não pode ser menor que 150 mm !!!"},
        {"20000", "", ", O valor da Largura não pode ser menor que 150 mm !!!"},
        {"15000", "150", ""},
    };
    auto* d = openDesigner<TDefineFiscal>(printing::screens::TDefineFiscal);
    ASSERT_TRUE(d);
    for (const Case& c : cases) {
        // Created afresh for each case, so the texts counted below belong to this case alone.
        BoxAnswers answers{"OK"};
        // After a case the list still stands on Custom, and picking the entry it is already on
        // sends no key. Going to A4 first makes the return to Custom a real change, which brings
        // up the size panel again.
        pick(d->CbPapel, 1);
        pick(d->CbPapel, 0);
        d->AlturaCustom->clear();
        QTest::keyClicks(d->AlturaCustom, QString::fromLatin1(c.height));
        d->LarguraCustom->clear();
        QTest::keyClicks(d->LarguraCustom, QString::fromLatin1(c.width));
        click(d->SigaCustom);
        if (*c.message) {
            ASSERT_EQ(answers.texts.size(), 1) << c.height;
            // Only the end of the message is compared, from the comma on; what stands before it is
            // left open.
            EXPECT_TRUE(answers.texts[0].endsWith(QString::fromUtf8(c.message))) << qPrintable(answers.texts[0]);
            EXPECT_EQ(answers.captions[0], u"Valor Fora da Faixa"_s);
            EXPECT_TRUE(d->PnCustom->isVisible());
        } else {
            EXPECT_TRUE(answers.texts.isEmpty());
            // 150 mm is 566.9325 pixels: the height holds that value unrounded, the width becomes
            // 567.
            EXPECT_NEAR(d->sheetHeight(), 150 * 3.77955, 1e-6);
            EXPECT_EQ(d->sheetWidth(), 567);
        }
    }
}

// A field has a place in layout pixels and a box drawn at the current zoom. The test keeps the two
// apart: dragging changes the place, zooming changes only the drawing, and the row takes the
// place.
TEST_F(Designer, BoxesMoveAndWidenOnePixelPerEventAndTheZoomOnlyDraws)
{
    auto* d = openDesigner<TDefineFiscal>(printing::screens::TDefineFiscal);
    ASSERT_TRUE(d);
    pick(d->CbZoom, 0);  // 40 %
    QLabel* cli = box(d, "Cli");
    EXPECT_EQ(cli->x(), 4);  // 11 drawn at 40 %
    // Saving from the drawn box would lose precision: 4 at 40 % converts back to 10, not 11.
    click(d->Gravar);
    EXPECT_EQ(value(u"select CliLeft from confignf"_s), u"11"_s);  // stored as placed, not as drawn

    // At real size a screen pixel equals a layout pixel, so the drags below can be added directly
    // to the stored positions.
    pick(d->CbZoom, 2);  // Real
    const int top = d->field(u"Cli"_s)->top;
    // Caught well inside the box, the press moves it: 11 + 30 = 41. A press on the last column, as
    // for FT1 below, widens it instead.
    drag(cli, {20, 5}, 30, 7);
    EXPECT_EQ(d->field(u"Cli"_s)->left, 41);
    EXPECT_EQ(d->field(u"Cli"_s)->top, top + 7);
    EXPECT_TRUE(d->Status->text().startsWith(u"Em Foco -> Nome do Cliente"_s));
    EXPECT_EQ(d->PosicaoObjeto->text(), u"( 41 , %1 )"_s.arg(top + 7));

    // the number of bill 1 widened from its right edge widens all six; bill 2's own width is not stored
    QLabel* ft1 = box(d, "FT1");
    // The press is on the last pixel column, so the left edge stays and the width grows from 100
    // to 112.
    drag(ft1, {ft1->width() - 1, 5}, 12, 0);
    EXPECT_EQ(d->field(u"FT1"_s)->width, 112);
    EXPECT_EQ(box(d, "FT6")->width(), 112);
    QLabel* ft2 = box(d, "FT2");
    drag(ft2, {ft2->width() - 1, 5}, 5, 0);
    click(d->Gravar);
    EXPECT_EQ(value(u"select FT1Width from confignf"_s), u"112"_s);
    EXPECT_EQ(d->field(u"Cli"_s)->left, 41);
    EXPECT_EQ(value(u"select concat_ws(' ', CliLeft, CliTop) from confignf"_s), u"41 %1"_s.arg(top + 7));
    EXPECT_EQ(box(d, "FT2")->width(), 112);  // back to bill 1's width after the reload

    // the header's lower border follows the pointer down: caught on the
    // header's last row, it ends where the pointer is let go
    QFrame* header = d->findChild<QFrame*>(u"Cabecalho"_s);
    drag(header, {300, header->height() - 1}, 0, 6);
    // The header is 455 high, so the press lands on row 454 and the release on row 460. The border
    // ends at the pointer, giving a height of 460, which is 5 more and not the 6 that were
    // dragged.
    EXPECT_EQ(d->bandHeight(Band::Header), 455 + 5);
}

// The number of bills decides which slots are shown: with SetUp's 2, the second is visible and the
// third is not, and with 0 even the first disappears.
TEST_F(Designer, BillSlotsFontSizeAndTheCloseQuestion)
{
    auto* d = openDesigner<TDefineFiscal>(printing::screens::TDefineFiscal);
    ASSERT_TRUE(d);
    EXPECT_TRUE(box(d, "FT2")->isVisible());
    EXPECT_FALSE(box(d, "FT3")->isVisible());
    pick(d->QtdeFat, 0);
    EXPECT_FALSE(box(d, "FT1")->isVisible());

    d->FontSize->selectAll();
    // Sizes under 5 are raised to 5 rather than refused, and the box shows the corrected value
    // after the save.
    QTest::keyClicks(d->FontSize, u"3"_s);
    click(d->Gravar);
    EXPECT_EQ(value(u"select concat_ws(' ', FonteSize, QtdeFaturas) from confignf"_s), u"5 0"_s);
    EXPECT_EQ(d->FontSize->text(), u"5"_s);

    // a paper chosen without a drag still asks at the close; "SIM" saves it
    pick(d->CbPapel, 2);
    {
        // The answer has to be in place before the key press, since the question comes up while
        // Escape is being handled.
        BoxAnswers answers{"SIM"};
        QTest::keyClick(d, Qt::Key_Escape);
        ASSERT_EQ(answers.texts.size(), 1);
        EXPECT_TRUE(answers.texts[0].endsWith(u", O Lay-Out foi Alterado deseja grava-lo ?"_s));
        EXPECT_EQ(answers.captions[0], u"Responda-me"_s);
    }
    EXPECT_EQ(value(u"select cast(PapelAlt as signed) from confignf"_s), u"1056"_s);
}

// A row the server would not give: the screen shows the defaults, and
// neither "Salvar", nor the test print, nor the close writes them over the
// stored layout (no second row, no column changed).
TEST_F(Designer, ALayoutThatCouldNotBeReadIsNeverWrittenOver)
{
    // Pinned to the exact text first, so that the comparison at the end cannot succeed on two
    // equally wrong readings.
    const QString before = layoutRow();
    ASSERT_EQ(before, u"1 455 448 2 8 11"_s);
    TDefineFiscal* d = nullptr;
    {
        // The refusal lasts only for the opening. Afterwards the server gives the row again, so
        // the refusals checked below come from the designer remembering that its own read failed,
        // not from a new failure.
        const RefusedRows refused(localBase(), u"confignf"_s, u"true"_s);
        BoxAnswers opening;
        d = openDesigner<TDefineFiscal>(printing::screens::TDefineFiscal);
    }
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->fields().empty());
    // Gives the designer a change to save; without one, a save or close that wrote nothing would
    // prove little.
    pick(d->CbPapel, 2);
    const auto refusedUnread = [](const BoxAnswers& boxes) {
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts[0].contains(u"não foi possível ler a tabela (confignf) do servidor: leitura recusada"_s))
            << qPrintable(boxes.texts[0]);
        EXPECT_TRUE(boxes.texts[0].contains(u"nada foi gravado nem impresso"_s));
    };
    {
        BoxAnswers boxes;
        click(d->Gravar);
        refusedUnread(boxes);
    }
    {
        BoxAnswers boxes;
        click(d->Preview);
        refusedUnread(boxes);
        EXPECT_FALSE(d->PnQtde->isVisible());
        EXPECT_FALSE(d->lastTest);
    }
    {
        // "SIM" is offered on purpose: if the close did ask its question, the reply would let it
        // save, and both the text check here and the row comparison at the end would notice.
        BoxAnswers boxes{"SIM"};
        QTest::keyClick(d, Qt::Key_Escape);
        refusedUnread(boxes);  // no question: there is nothing it could store
        EXPECT_FALSE(d->isVisible());
    }
    EXPECT_EQ(layoutRow(), before);
}

// The products count comes from the shared configuration: when it could not
// be read, Salvar refuses while the count is shown (and would be written)
// and writes neither the count nor the layout; with the count hidden the
// layout is saved.
TEST_F(Designer, AProductsCountThatCouldNotBeReadIsNeverWrittenOver)
{
    db::Query gr(&hub().ZivaraRede);
    ASSERT_TRUE(gr.exec(u"update configgr set NotaFiscalQtdeItens=30"_s));
    // The products count is shown only while services are printed, so this puts the designer in
    // the state where a save would write configgr as well.
    local(u"update confignf set ImprimeServico='T'"_s);
    const QString before = layoutRow();
    TDefineFiscal* d = nullptr;
    {
        // Only configgr is refused, and only during the opening: the layout itself is read
        // normally, so the boxes exist and can be dragged.
        const RefusedRows refused(base(), u"configgr"_s, u"true"_s, true);
        BoxAnswers opening;
        d = openDesigner<TDefineFiscal>(printing::screens::TDefineFiscal);
    }
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->DbProdutos->isVisible());
    drag(box(d, "Cli"), {10, 5}, 4, 0);
    {
        BoxAnswers boxes;
        EXPECT_FALSE(d->save());
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts[0].contains(u"não foi possível ler a tabela (configgr) do servidor: leitura recusada"_s))
            << qPrintable(boxes.texts[0]);
        EXPECT_TRUE(boxes.texts[0].contains(u"nada foi gravado"_s));
    }
    EXPECT_EQ(layoutRow(), before);
    EXPECT_EQ(value(u"select NotaFiscalQtdeItens from configgr"_s, &hub().ZivaraRede), u"30"_s);
    // The click goes near the left edge, onto the tick itself, since the middle of a wide check
    // box can lie beyond its caption. The option is stored at once and hides the count, which
    // removes the reason to refuse.
    QTest::mouseClick(d->options.at(u"ImprimeServico"_s), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_FALSE(d->DbProdutos->isVisible());
    {
        BoxAnswers boxes;
        EXPECT_TRUE(d->save());
        EXPECT_TRUE(boxes.texts.isEmpty()) << qPrintable(boxes.texts.join(u'\n'));
    }
    // The save now goes through with the earlier drag: CliLeft went from 11 to 15. The count stays
    // at 30 because a hidden count is not written.
    EXPECT_NE(layoutRow(), before);
    EXPECT_EQ(value(u"select NotaFiscalQtdeItens from configgr"_s, &hub().ZivaraRede), u"30"_s);
}

// A change the server refuses is told, naming the table, and the screen
// keeps what is stored: the layout stays changed for another try, a tick
// and the font go back to the row's.
TEST_F(Designer, ARefusedWriteIsToldAndTheScreenKeepsWhatIsStored)
{
    local(u"update confignf set ImprimeServico='T', FonteLetra='Arial'"_s);
    auto* d = openDesigner<TDefineFiscal>(printing::screens::TDefineFiscal);
    ASSERT_TRUE(d);
    drag(box(d, "Cli"), {10, 5}, 4, 0);
    const auto refusedWrite = [](const BoxAnswers& boxes, const QString& table) {
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts[0].contains(u", não foi possível gravar a tabela ("_s + table + u")"_s))
            << qPrintable(boxes.texts[0]);
    };
    {
        // With the count shown, a save writes to both tables. The row check at the end of the test
        // covers this attempt too: CliLeft is still 11, so a refused configgr leaves the layout
        // unwritten.
        const RefusedChanges refused(base(), u"configgr"_s);
        BoxAnswers boxes;
        EXPECT_FALSE(d->save());
        refusedWrite(boxes, u"configgr"_s);
    }
    // Stays in force to the end of the test, over the three attempts below. The configgr refusal
    // has ended by now, so the save fails on confignf and the message names that table.
    const RefusedChanges refused(localBase(), u"confignf"_s);
    {
        BoxAnswers boxes;
        click(d->Gravar);
        refusedWrite(boxes, u"confignf"_s);
        EXPECT_TRUE(d->modified());
    }
    {
        BoxAnswers boxes;
        QTest::mouseClick(d->options.at(u"ImprimeServico"_s), Qt::LeftButton, {}, QPoint(5, 5));
        refusedWrite(boxes, u"confignf"_s);
        // The click would have cleared the tick. As the row still holds T, the box is ticked again
        // and the services band stays visible.
        EXPECT_TRUE(d->options.at(u"ImprimeServico"_s)->isChecked());
        EXPECT_EQ(d->stored(u"ImprimeServico"_s), u"T"_s);
        EXPECT_TRUE(d->findChild<QFrame*>(u"Servico"_s)->isVisible());
    }
    {
        BoxAnswers boxes;
        d->FonteLetra->setFocus();
        // A single key press instead of pick(): the refused change puts the list back on Arial, so
        // a loop waiting for another index would never finish.
        QTest::keyClick(d->FonteLetra, Qt::Key_Down);
        refusedWrite(boxes, u"confignf"_s);
        EXPECT_EQ(d->FonteLetra->currentText(), u"Arial"_s);
        EXPECT_EQ(d->stored(u"FonteLetra"_s), u"Arial"_s);
    }
    EXPECT_EQ(layoutRow(), u"1 455 448 2 8 11"_s);
}

// The font size is a whole number of points: anything else is refused,
// naming the field, and nothing is stored.
TEST_F(Designer, AFontSizeThatIsNoWholeNumberIsRefused)
{
    auto* d = openDesigner<TDefineFiscal>(printing::screens::TDefineFiscal);
    ASSERT_TRUE(d);
    // A decimal comma, a letter O in place of a zero, and a blank: each is refused as a whole,
    // with no leading digits kept, and the stored 8 survives each round.
    for (const char* typed : {"10,5", "1O", " "}) {
        BoxAnswers boxes;
        d->FontSize->selectAll();
        QTest::keyClicks(d->FontSize, QString::fromLatin1(typed));
        click(d->Gravar);
        ASSERT_EQ(boxes.texts.size(), 1) << typed;
        EXPECT_TRUE(boxes.texts[0].endsWith(u", O Tamanho da Fonte deve ser um número inteiro !!!"_s)) << qPrintable(boxes.texts[0]);
        EXPECT_EQ(boxes.captions[0], u"Valor Fora da Faixa"_s);
        EXPECT_EQ(value(u"select FonteSize from confignf"_s), u"8"_s) << typed;
    }
    d->FontSize->selectAll();
    QTest::keyClicks(d->FontSize, u"12"_s);
    click(d->Gravar);
    EXPECT_EQ(value(u"select FonteSize from confignf"_s), u"12"_s);
}

// The services lines: lines 2 to 4 are placed by their tops alone, line 1's
// fields stand on its top and go sideways only, and the test print puts
// each line where it was placed.
TEST_F(Designer, ServiceLinesArePlacedByTheirTops)
{
    local(u"update confignf set ImprimeServico='T', CodSer1Left=16, CodSer1Top=10, CodSer2Top=30, CodSer3Top=50, "
          "CodSer4Top=70, DescSer1Left=92"_s);
    auto* d = openDesigner<TDefineFiscal>(printing::screens::TDefineFiscal);
    ASSERT_TRUE(d);
    for (const char* group : {"CodSer2", "CodSer3", "CodSer4"})
        ASSERT_TRUE(d->field(QLatin1String(group))) << group;
    EXPECT_EQ(QPoint(d->field(u"CodSer2"_s)->left, d->field(u"CodSer2"_s)->top), QPoint(16, 30));
    EXPECT_EQ(d->field(u"DescSer1"_s)->top, 10);

    drag(box(d, "CodSer2"), {10, 5}, 5, 8);   // a line's top: up and down only
    drag(box(d, "DescSer1"), {10, 5}, 6, 4);  // a line's field: sideways only
    drag(box(d, "CodSer1"), {10, 5}, 0, 3);   // line 1 takes its fields along
    EXPECT_EQ(QPoint(d->field(u"CodSer2"_s)->left, d->field(u"CodSer2"_s)->top), QPoint(16, 38));
    EXPECT_EQ(QPoint(d->field(u"DescSer1"_s)->left, d->field(u"DescSer1"_s)->top), QPoint(98, 13));
    click(d->Gravar);
    EXPECT_EQ(value(u"select concat_ws(' ', CodSer1Top, CodSer2Top, CodSer3Top, DescSer1Left) from confignf"_s),
              u"13 38 50 98"_s);

    click(d->Preview);
    d->QtdeServicos->selectAll();
    QTest::keyClicks(d->QtdeServicos, u"2"_s);
    click(d->QtdeSiga);
    ASSERT_TRUE(d->lastTest);
    const std::vector<QPoint> lines = printed(*d->lastTest, u"Serviço de Teste"_s);
    ASSERT_EQ(lines.size(), 2u);
    // The distance between the lines is compared, 38 - 13 = 25 pixels, so the check does not
    // depend on where the services band itself starts on the sheet.
    EXPECT_NEAR(lines[1].y() - lines[0].y(), 38 - 13, 1);
    EXPECT_NEAR(lines[0].x(), 98, 1);
}

// Ticks and the font do not wait for "Salvar": the row is read back without a save in between. The
// services option also governs the band and the products count, and the other option governs the
// upper notes.
TEST_F(Designer, OptionsAndTheFontAreStoredAtOnce)
{
    local(u"update confignf set ImprimeObservacaoSuperior='F', FonteLetra='Arial'"_s);
    auto* d = openDesigner<TDefineFiscal>(printing::screens::TDefineFiscal);
    ASSERT_TRUE(d);
    QFrame* services = d->findChild<QFrame*>(u"Servico"_s);
    EXPECT_FALSE(services->isVisible());
    EXPECT_FALSE(box(d, "Obs1Cab")->isVisible());
    EXPECT_FALSE(d->DbProdutos->isVisible());
    QTest::mouseClick(d->options.at(u"ImprimeServico"_s), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(d->options.at(u"ImprimeObservacaoSuperior"_s), Qt::LeftButton, {}, QPoint(5, 5));
    pick(d->FonteLetra, 2);
    EXPECT_EQ(value(u"select concat_ws(' ', ImprimeServico, ImprimeObservacaoSuperior, FonteLetra) from confignf"_s),
              u"T T MS Serif"_s);
    EXPECT_TRUE(services->isVisible());
    EXPECT_TRUE(box(d, "Obs6Cab")->isVisible());
    EXPECT_TRUE(d->DbProdutos->isVisible());
    EXPECT_FALSE(d->modified());  // stored already: the close asks nothing for them
}

// The test print's preview and its "Imprima": the paper carries the sample
// texts at the places stored, page one as the preview draws it.
TEST_F(Designer, TheGoodsTestPrintGoesThroughTheInvoiceLayoutAtThePlacesStored)
{
    FilePrinter printer;
    auto* d = openDesigner<TDefineFiscal>(printing::screens::TDefineFiscal);
    ASSERT_TRUE(d);
    click(d->Preview);
    ASSERT_TRUE(d->PnQtde->isVisible());
    d->QtdeProdutos->selectAll();
    // A count of 0 still fills two product lines, as the two rows in detalhe and the two printed
    // descriptions below confirm.
    QTest::keyClicks(d->QtdeProdutos, u"0"_s);
    click(d->QtdeSiga);
    ASSERT_TRUE(d->lastTest);
    EXPECT_EQ(value(u"select count(*) from detalhe"_s, &hub().Tmp), u"2"_s);
    EXPECT_EQ(value(u"select cliente from impnf"_s), u"CLIENTE DE TESTE LTDA"_s);
    const std::vector<QPoint> customer = printed(*d->lastTest, u"CLIENTE DE TESTE LTDA"_s);
    ASSERT_EQ(customer.size(), 1u);
    EXPECT_NEAR(customer[0].x(), value(u"select CliLeft from confignf"_s).toInt(), 1);
    EXPECT_NEAR(customer[0].y(), value(u"select CliTop from confignf"_s).toInt(), 1);
    EXPECT_EQ(printed(*d->lastTest, u"Descrição do Produto"_s).size(), 2u);

    auto* preview = qobject_cast<printing::TPreImprimeNovo*>(printing::openPreviews().value(0));
    ASSERT_TRUE(preview);
    printFromPanel(preview->ImprimirPreImpressao, preview->EscolherImpressora);
    // The stored pixels are divided by the form's pixels per millimetre, so the words in the
    // printed file are checked against the row itself and not against what the preview drew.
    expectWordsAt(pdfWords(printer.path()), {{u"CLIENTE"_s, value(u"select CliLeft from confignf"_s).toInt() / report::kFormPixelsPerMm,
                                              value(u"select CliTop from confignf"_s).toInt() / report::kFormPixelsPerMm}});
    EXPECT_LT(paperAgainstPreview(preview->rlViewer, d->lastTest->pageSize.size(QPageSize::Millimeter), printer.path(),
                                  u"teste-nota-fiscal"_s),
              0.002);
}

TEST_F(Designer, ServiceBillSlotsPaperAndPreview)
{
    // PapelAlt alone is changed, the width staying at SetUp's 793, and the list still shows
    // Letter: the paper is recognised by its height. A RetWidth of 0 is loaded as 10, which leaves
    // a box that can be seen and caught.
    local(u"update configns set QtdeFaturas='0', PapelAlt=1056, RetWidth=0"_s);
    auto* d = openDesigner<TDefineServico>(printing::screens::TDefineServico);
    ASSERT_TRUE(d);
    EXPECT_FALSE(box(d, "FT1")->isVisible());
    EXPECT_TRUE(box(d, "DP1")->isVisible());
    EXPECT_TRUE(box(d, "FPD1")->isVisible());
    EXPECT_EQ(d->CbPapel->currentIndex(), 2);  // Letter
    EXPECT_EQ(d->field(u"Ret"_s)->width, 10);
    // Opening with 0 bills hides FT1 but leaves DP1 and FPD1 visible. Going to 1 and back makes 0
    // a choice by hand, and that hides DP1 as well.
    pick(d->QtdeFat, 1);
    pick(d->QtdeFat, 0);
    EXPECT_FALSE(box(d, "DP1")->isVisible());
    d->close();

    // One pixel away from Letter's 1056 is enough for the sheet to count as custom: the height
    // must match exactly.
    local(u"update configns set PapelAlt=1057"_s);
    d = openDesigner<TDefineServico>(printing::screens::TDefineServico);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->CbPapel->currentIndex(), 0);

    QLabel* irrf = box(d, "Irrf");
    drag(irrf, {10, 5}, 9, 0);
    EXPECT_TRUE(d->modified());
    // The preview saves first, which clears the changed mark and stores the dragged 694, so the
    // test print reads the same places as the screen.
    click(d->Preview);
    EXPECT_FALSE(d->modified());
    EXPECT_EQ(value(u"select IrrfLeft from configns"_s), QString::number(685 + 9));
    ASSERT_TRUE(d->lastTest);
    const std::vector<QPoint> customer = printed(*d->lastTest, u"CLIENTE DE TESTE LTDA"_s);
    ASSERT_EQ(customer.size(), 1u);
    EXPECT_NEAR(customer[0].x(), value(u"select CliLeft from configns"_s).toInt(), 1);
    EXPECT_NEAR(customer[0].y(), value(u"select CliTop from configns"_s).toInt(), 1);
}

TEST_F(Designer, TheInvoiceBillDesignerShowsTheFormsTextsAndNeverWritesThem)
{
    // An empty note would leave a box with nothing to see or catch, so the designer shows the
    // column's name in it, while Obs1 shows its own text. The check after the save proves that
    // such captions do not replace the texts in the row.
    local(u"update confignsf set Obs4=''"_s);
    auto* d = openDesigner<TDefineServicoFatura>(printing::screens::TDefineServicoFatura);
    ASSERT_TRUE(d);
    EXPECT_EQ(box(d, "Obs4Cab")->text(), u"Obs4"_s);
    EXPECT_EQ(box(d, "Obs1Cab")->text(), u"primeira"_s);
    drag(box(d, "Irrf"), {10, 5}, 6, 4);
    const QPoint moved(d->field(u"Irrf"_s)->left, d->field(u"Irrf"_s)->top);
    click(d->Gravar);
    d->close();
    // Opened anew after the close, so the position compared comes from the stored row and not from
    // the window that was dragged.
    d = openDesigner<TDefineServicoFatura>(printing::screens::TDefineServicoFatura);
    ASSERT_TRUE(d);
    EXPECT_EQ(QPoint(d->field(u"Irrf"_s)->left, d->field(u"Irrf"_s)->top), moved);
    EXPECT_EQ(value(u"select concat_ws(' ', NomeServico, Obs1, cast(JurosAtraso as signed)) from confignsf"_s),
              u"SERVICO X primeira 2"_s);
    click(d->Imprimir);
    ASSERT_TRUE(d->lastTest);
}

TEST_F(Designer, TheBillDesignerSavesItsSizeAndPreviewsThePlacesOnScreen)
{
    auto* d = openDesigner<TDefineFatura>(printing::screens::TDefineFatura);
    ASSERT_TRUE(d);
    // A height of 0 is accepted here and stored as 0, unlike the custom sheet of the invoice
    // designer with its 150 mm minimum.
    d->AlturaMm->selectAll();
    QTest::keyClicks(d->AlturaMm, u"0"_s);
    drag(box(d, "Cli"), {10, 5}, 5, 3);
    click(d->Imprimir);  // saves first
    EXPECT_EQ(value(u"select concat_ws(' ', cast(PapelAlt as signed), CliLeft, CliTop) from configdp"_s),
              u"0 %1 %2"_s.arg(d->field(u"Cli"_s)->left).arg(d->field(u"Cli"_s)->top));
    ASSERT_TRUE(d->lastTest);
    EXPECT_EQ(value(u"select cliente from impdup"_s), u"CLIENTE DE TESTE LTDA"_s);
}

TEST_F(Designer, BookletSlipsAreIndependentAndTheTestFillsTwoRows)
{
    // The whole row is kept from before the drag, so the comparison below catches a change in any
    // column, not just in the ones expected to move.
    db::Query before(&hub().ZivaraLocal);
    ASSERT_TRUE(before.open(u"select * from configcarne"_s));
    auto* d = openDesigner<TDefineCarne>(printing::screens::TDefineCarne);
    ASSERT_TRUE(d);
    drag(box(d, "cli3"), {20, 5}, 7, 5);
    click(d->Gravar);
    db::Query after(&hub().ZivaraLocal);
    ASSERT_TRUE(after.open(u"select * from configcarne"_s));
    QStringList changed;
    // Columns are matched by name, and Atualizado is left out because it says nothing about a
    // box's place. Just the left and top of cli3 may differ: moving one slip's customer must not
    // carry the other slips along.
    for (int i = 0; i < after.fieldCount(); ++i) {
        const QString name = after.fieldDef(i).name;
        if (name.compare(u"Atualizado"_s, Qt::CaseInsensitive) != 0
            && after.field(i).asString() != before.fieldByName(name).asString())
            changed << name;
    }
    EXPECT_EQ(changed.join(u' ').toLower(), u"cli3left cli3top"_s);
    click(d->Imprimir);
    // Printed twice on purpose: impcarne must still hold two rows, so a test print replaces the
    // rows of the one before instead of adding to them.
    click(d->Imprimir);
    EXPECT_EQ(value(u"select concat_ws(' ', count(*), min(doc4), cast(min(val1) as decimal(6,2))) from impcarne"_s),
              u"2 Numero Venda 23.67"_s);
}

} // namespace
