// The front screen as a cashier sees it at 1024x768: the map draws each
// table with the picture the installation wrote for its state, the items
// grid shows every column without scrolling, its money level with the
// other cells, the waiter's name stands beside its caption, and the
// delivery page shows no table captions without their fields.
#include "frontfixture.h"
#include "admin/api/installedglyphs.h"
#include <QDir>
#include <QHeaderView>
#include <QTableView>

using namespace restaurant_tests;
using namespace Qt::StringLiterals;

namespace {

TEST_F(FrontScreenTest, TheMapDrawsEachTableWithTheInstalledPictureOfItsState)
{
    // The installation writes the table pictures among the program's own.
    const QString bmp = hub().inProgramFolder(u"bmp"_s);
    QDir().mkpath(bmp);
    QHash<QString, QImage> drawn;
    for (const QString& name : admin::glyphFileNames())
        if (name.startsWith(u"mesa"_s)) {
            QFile::remove(bmp + u"/"_s + name);
            admin::SavePictureIfMissing(admin::DrawGlyph(name), bmp + u"/"_s + name);
            drawn.insert(name, QImage(bmp + u"/"_s + name).convertToFormat(QImage::Format_RGB32));
        }
    net(u"delete from mesas"_s);
    net(u"insert into mesas (mesa,situacao,empresa,ultimopedido) values ('001','F','LOJA',now()),('002','C','LOJA',null),"
        "('003','L','LOJA',null)"_s);
    TRestaurante* s = open();
    const QHash<QString, QString> pictureOf = {
        {u"001"_s, u"mesaativa.bmp"_s}, {u"002"_s, u"mesaconta.bmp"_s}, {u"003"_s, u"mesalivre.bmp"_s}};
    ASSERT_EQ(s->Arvore->count(), 3);
    for (int i = 0; i < s->Arvore->count(); ++i) {
        const QListWidgetItem* item = s->Arvore->item(i);
        const QString file = pictureOf.value(item->text());
        ASSERT_TRUE(drawn.contains(file)) << file.toStdString() << " is not among the installed pictures";
        const QImage expected = drawn.value(file).scaled(32, 32);
        const QImage shown = item->icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_RGB32).scaled(32, 32);
        EXPECT_EQ(shown.pixel(16, 16), expected.pixel(16, 16)) << "table " << item->text().toStdString();
    }
}

TEST_F(FrontScreenTest, At1024x768TheItemsShowEveryColumnAndTheWaiterStandsByItsCaption)
{
    TRestaurante* s = open();
    order(s, u"005"_s, u"777"_s, u"2"_s);
    s->NomeVendedor->setText(u"GARÇOM"_s);
    QApplication::processEvents();
    QTableView* grid = s->DbgVenda;
    ASSERT_EQ(value(u"select count(*) from vendadet"_s), u"1"_s);
    EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width())
        << "every column of the items, their totals included, without scrolling";
    const QVariant price = grid->model()->data(grid->model()->index(0, 6), Qt::TextAlignmentRole);
    EXPECT_EQ(price.toInt(), int(Qt::AlignRight | Qt::AlignVCenter)) << "money on the line of the other cells";
    const int captionEnd = s->PnGarcon->mapTo(s, QPoint(s->PnGarcon->fontMetrics().horizontalAdvance(s->PnGarcon->text()), 0)).x();
    const int nameStart = s->NomeVendedor->mapTo(s, QPoint(0, 0)).x();
    EXPECT_LT(nameStart - captionEnd, 40) << "the waiter's name beside its caption";
    for (QWidget* w : s->findChildren<QPushButton*>())
        if (w->isVisible() && w->window() == s) {
            EXPECT_TRUE(s->rect().contains(QRect(w->mapTo(s, QPoint(0, 0)), w->size()))) << w->objectName().toStdString();
        }
}

TEST_F(FrontScreenTest, TheDeliveryPageHidesTheTableFieldsWithTheirCaptions)
{
    TRestaurante* s = open();
    QWidget* mesa = s->findChild<QWidget*>(u"CkMesa"_s);
    QWidget* pessoas = s->findChild<QWidget*>(u"CkOcupantes"_s);
    ASSERT_TRUE(mesa && pessoas);
    s->Pagina->setCurrentWidget(s->PgDelivery);
    settle();
    for (QWidget* w : {mesa, pessoas, static_cast<QWidget*>(s->DbMesa), static_cast<QWidget*>(s->DbPessoas)})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    s->Pagina->setCurrentWidget(s->PgPeriferica);
    settle();
    for (QWidget* w : {mesa, pessoas, static_cast<QWidget*>(s->DbMesa), static_cast<QWidget*>(s->DbPessoas)})
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
}

} // namespace
