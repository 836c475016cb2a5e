// The front screen as a cashier sees it at 1024x768: the map draws each
// table with the picture the installation wrote for its state, the items
// grid shows every column without scrolling, its money level with the
// other cells, the waiter's name stands beside its caption, the delivery
// page shows no table, the buttons stay where they are from page to page,
// and the panels' buttons are whole.
#include "frontfixture.h"
#include "admin/api/installedglyphs.h"
#include <QDir>
#include <QHeaderView>
#include <QTableView>

using namespace restaurant_tests;
using namespace Qt::StringLiterals;

namespace {

// Opens the real screen through the fixture and measures what Qt laid out: widget places are
// mapped to the screen's own coordinates, then compared with each other or with its edges. Rows a
// test adds to SetUp's go in before open(), which builds the map; later changes to the tables show
// only after MontaMesa. Events have to run between a change and its measurement, or the old layout
// is read.
TEST_F(FrontScreenTest, TheMapDrawsEachTableWithTheInstalledPictureOfItsState)
{
    // The installation writes the table pictures among the program's own.
    const QString bmp = hub().inProgramFolder(u"bmp"_s);
    QDir().mkpath(bmp);
    QHash<QString, QImage> drawn;
    for (const QString& name : admin::glyphFileNames())
        if (name.startsWith(u"mesa"_s)) {
            // A file left by an earlier run goes first, so the picture compared is the one drawn
            // now.
            QFile::remove(bmp + u"/"_s + name);
            admin::SavePictureIfMissing(admin::DrawGlyph(name), bmp + u"/"_s + name);
            // Read back from the disk, as the reference is the file and not the image in memory;
            // RGB32 on both sides lets single pixels be compared.
            drawn.insert(name, QImage(bmp + u"/"_s + name).convertToFormat(QImage::Format_RGB32));
        }
    // SetUp's 005 and 007 go, since the check below wants the map to hold exactly the tables it
    // names.
    net(u"delete from mesas"_s);
    net(u"insert into mesas (mesa,situacao,empresa,ultimopedido) values ('001','F','LOJA',now()),('002','C','LOJA',null),"
        "('003','L','LOJA',null)"_s);
    TRestaurante* s = open();
    // Takes table to file name. A table not named gives an empty file name and fails the lookup.
    // An ASSERT here leaves only the lambda, and the test goes on.
    const auto expectPictures = [&](const QHash<QString, QString>& pictureOf) {
        ASSERT_EQ(s->Arvore->count(), pictureOf.size());
        for (int i = 0; i < s->Arvore->count(); ++i) {
            const QListWidgetItem* item = s->Arvore->item(i);
            const QString file = pictureOf.value(item->text());
            ASSERT_TRUE(drawn.contains(file)) << file.toStdString() << " is not among the installed pictures";
            const QImage expected = drawn.value(file).scaled(32, 32);
            // An icon may answer with another size than asked, so both images are brought to 32x32
            // before the centre pixel is read.
            const QImage shown = item->icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_RGB32).scaled(32, 32);
            EXPECT_EQ(shown.pixel(16, 16), expected.pixel(16, 16)) << "table " << item->text().toStdString();
        }
    };
    expectPictures({{u"001"_s, u"mesaativa.bmp"_s}, {u"002"_s, u"mesaconta.bmp"_s}, {u"003"_s, u"mesalivre.bmp"_s}});
    // Built again after the states changed, a table gone: each table its new picture.
    net(u"update mesas set situacao='L' where mesa='001'"_s);
    net(u"update mesas set situacao='F',ultimopedido=now() where mesa='003'"_s);
    net(u"delete from mesas where mesa='002'"_s);
    s->MontaMesa(s->DbMesa);
    expectPictures({{u"001"_s, u"mesalivre.bmp"_s}, {u"003"_s, u"mesaativa.bmp"_s}});
}

TEST_F(FrontScreenTest, At1024x768TheItemsShowEveryColumnAndTheWaiterStandsByItsCaption)
{
    TRestaurante* s = open();
    order(s, u"005"_s, u"777"_s, u"2"_s);
    s->NomeVendedor->setText(u"GARÇOM"_s);
    QApplication::processEvents();
    QTableView* grid = s->DbgVenda;
    // Without a posted line the grid has no row 0, and the alignment read below would be an empty
    // value.
    ASSERT_EQ(value(u"select count(*) from vendadet"_s), u"1"_s);
    EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width())
        << "every column of the items, their totals included, without scrolling";
    // Column 6, counted from 0, is the unit price.
    const QVariant price = grid->model()->data(grid->model()->index(0, 6), Qt::TextAlignmentRole);
    EXPECT_EQ(price.toInt(), int(Qt::AlignRight | Qt::AlignVCenter)) << "money on the line of the other cells";
    // The caption ends where its text does, as the label may be wider than what it says.
    const int captionEnd = s->PnGarcon->mapTo(s, QPoint(s->PnGarcon->fontMetrics().horizontalAdvance(s->PnGarcon->text()), 0)).x();
    const int nameStart = s->NomeVendedor->mapTo(s, QPoint(0, 0)).x();
    EXPECT_LT(nameStart - captionEnd, 40) << "the waiter's name beside its caption";
    // Buttons in a window of their own are left out: their places say nothing about this screen's
    // edges.
    for (QWidget* w : s->findChildren<QPushButton*>())
        if (w->isVisible() && w->window() == s) {
            EXPECT_TRUE(s->rect().contains(QRect(w->mapTo(s, QPoint(0, 0)), w->size()))) << w->objectName().toStdString();
        }
}

TEST_F(FrontScreenTest, TheDeliveryPageShowsNoTableAndTheButtonsKeepTheirPlace)
{
    sale("007", "000123", "F", {{"777", 2, 8}});
    TRestaurante* s = open();
    s->focusTable(u"007"_s);
    s->MudaTituloProdutos();
    settle();
    const QList<QWidget*> tableOnly = {s->findChild<QWidget*>(u"CkMesa"_s), s->findChild<QWidget*>(u"CkOcupantes"_s),
                                       s->DbMesa, s->DbPessoas, s->findChild<QWidget*>(u"LbMesa"_s), s->LbMesaFocada};
    // A renamed widget is found as null; stop here before the loop uses it.
    ASSERT_FALSE(tableOnly.contains(nullptr));
    QPushButton* sair = s->buttons.value(u"Saida"_s);
    const QRect place(sair->mapTo(s, QPoint(0, 0)), sair->size());
    EXPECT_EQ(s->LbProdutos->text(), u"Mesa 007 &Produtos"_s);
    // The delivery page stands in the middle, so the last page also proves that the table's fields
    // come back.
    for (QWidget* page : {s->PgLinear, s->PgDelivery, s->PgPeriferica}) {
        s->Pagina->setCurrentWidget(page);
        settle();
        const bool delivery = page == s->PgDelivery;
        // isHidden tells of the widget's own state, where isVisible would also be false for a
        // hidden parent.
        for (QWidget* w : tableOnly)
            EXPECT_EQ(w->isHidden(), delivery) << w->objectName().toStdString() << " on " << page->objectName().toStdString();
        EXPECT_EQ(s->LbProdutos->text(), delivery ? u"&Produtos"_s : u"Mesa 007 &Produtos"_s) << page->objectName().toStdString();
        EXPECT_EQ(QRect(sair->mapTo(s, QPoint(0, 0)), sair->size()), place) << "the buttons on " << page->objectName().toStdString();
    }
}

TEST_F(FrontScreenTest, TheHeaderShowsTheProgramVersion)
{
    TRestaurante* s = open();
    // For example "Versão: 1.2.034-5": the third number has exactly three digits.
    EXPECT_TRUE(QRegularExpression(u"^Versão: \\d+\\.\\d+\\.\\d{3}-\\d+$"_s).match(s->PnVersao->text()).hasMatch())
        << s->PnVersao->text().toStdString();
    EXPECT_LE(s->PnVersao->mapTo(s, QPoint(s->PnVersao->sizeHint().width(), 0)).x(), s->width()) << "the version is cut";
}

// Every panel of the screen, as it opens: no button cut, and its Enter and
// Esc of one size.
TEST_F(FrontScreenTest, ThePanelsButtonsAreWholeAndTheirEnterAndEscAlike)
{
    TRestaurante* s = open();
    int panels = 0;
    // Labels are QFrames too, so the box shape and being hidden at opening pick out the panels.
    for (QFrame* p : s->findChildren<QFrame*>(Qt::FindDirectChildrenOnly)) {
        if (!p->isHidden() || p->frameShape() != QFrame::Box)
            continue;
        ++panels;
        p->adjustSize();
        p->show();
        settle();
        // -1 stands for a button the panel lacks; the widths are compared only when both are
        // there.
        int enter = -1, esc = -1;
        for (QPushButton* b : p->findChildren<QPushButton*>()) {
            if (!b->isVisible())
                continue;
            EXPECT_GE(b->width(), b->sizeHint().width()) << p->objectName().toStdString() << " " << b->text().toStdString();
            if (b->text() == u"Enter"_s)
                enter = b->width();
            else if (b->text() == u"Esc"_s)
                esc = b->width();
        }
        if (enter > 0 && esc > 0)
            EXPECT_EQ(enter, esc) << p->objectName().toStdString();
        p->hide();
    }
    // Keeps the test from passing with few or no panels measured.
    EXPECT_GE(panels, 10) << "are the panels still framed boxes?";
}

} // namespace

