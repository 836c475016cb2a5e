// The price check: promotion before sale price, the money format, another
// company's product, the clearing, and how it closes.
#include "stock/tools/buscaproduto.h"
#include "shell/menu/screens.h"
#include "stock/stock_api.h"
#include "tools_fixture.h"
#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace tools_test {

using stock::internal::TBuscaProduto;

// Drives the price check by typing codes into its field, pressing Return and reading the labels
// that result. Products are put in two companies while the workstation belongs to LOJA1, and one
// form takes several readings, so each also shows what is cleared from the one before. The last
// test opens no form and checks the names registered for the menu.
class PriceCheckTest : public ToolsTest {
protected:
    static void read(TBuscaProduto& s, const QString& code)
    {
        // Types without emptying the field, so each reading has to leave Escolha blank or the next
        // code would be joined to the last.
        QTest::keyClicks(s.Escolha, code);
        QTest::keyClick(s.Escolha, Qt::Key_Return);
    }
};

TEST_F(PriceCheckTest, ShowsThePriceOfTheCodeRead)
{
    // A promotion price of 0 counts as none: 789 shows its sale price, while 790 shows 15.9 and
    // not 20.
    product(u"LOJA1"_s, u"P1"_s, 1, u"codigofornecedor='789',precovenda=1234.5,precopromocao=0,grupo='BEBIDAS'"_s);
    product(u"LOJA1"_s, u"P2"_s, 1, u"codigofornecedor='790',precovenda=20,precopromocao=15.9"_s);
    product(u"LOJA2"_s, u"P3"_s, 1, u"codigofornecedor='791',precovenda=3"_s);
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    db::Query q(&hub().ZivaraRede);
    ASSERT_TRUE(q.open(u"select * from grupo limit 0"_s));
    // The picture goes in as a hexadecimal literal, so its bytes need no quoting.
    exec(u"insert into grupo (descricao,jpeg) values ('BEBIDAS',0x"_s + QString::fromLatin1(png.toHex()) + u")"_s);
    hub().setSetting(u"Decimais"_s, u"2"_s);

    QPointer<TBuscaProduto> s = new TBuscaProduto(hub());
    s->show();
    EXPECT_TRUE(s->Limpeza->isActive());
    EXPECT_EQ(s->Limpeza->interval(), 150000);
    EXPECT_EQ(s->Preco->text(), QString()) << "no price before a code is read";
    read(*s, u"789"_s);
    EXPECT_EQ(s->LbPreco->text(), u" Preço de Venda = "_s);
    EXPECT_EQ(s->Preco->text(), u"R$ 1.234,50"_s);
    EXPECT_TRUE(s->Preco->styleSheet().contains(u"black"_s));
    EXPECT_EQ(s->Descricao->text(), u"PRODUTO P1"_s);
    EXPECT_FALSE(s->Figura->isHidden());
    EXPECT_EQ(s->Figura->pixmap().size(), QSize(40, 40)) << "the group's picture as it is, not stretched";
    EXPECT_FALSE(s->Figura->hasScaledContents());
    EXPECT_TRUE(s->Escolha->text().isEmpty());
    testing_support::keepPicture(s, u"buscaproduto.png"_s);

    read(*s, u"790"_s);
    EXPECT_EQ(s->LbPreco->text(), u" Preço de Promoção = "_s);
    EXPECT_EQ(s->Preco->text(), u"R$ 15,90"_s);
    EXPECT_TRUE(s->Preco->styleSheet().contains(u"red"_s));
    EXPECT_TRUE(s->Figura->isHidden());

    // Another company's product: not found, and nothing of the last one stays.
    read(*s, u"791"_s);
    EXPECT_EQ(lastMessage(), u"Produto não encontrado, tente outra vez ou fale com um de nossos Funcionarios !!!"_s);
    EXPECT_TRUE(s->Descricao->text().isEmpty());
    EXPECT_TRUE(s->Preco->text().isEmpty());

    read(*s, u"789"_s);
    // Calls the timer's handler directly, as the interval of 150000 ms would hold the test for two
    // and a half minutes.
    s->LimpezaTimer();
    EXPECT_TRUE(s->Descricao->text().isEmpty());
    EXPECT_TRUE(s->Preco->text().isEmpty());
    EXPECT_TRUE(s->Figura->isHidden());

    // Esc does not close; the exit word in any case does.
    QTest::keyClick(s->Escolha, Qt::Key_Escape);
    QTest::keyClick(s, Qt::Key_Escape);
    EXPECT_TRUE(s->isVisible());
    read(*s, u"zOrVaK"_s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(s.isNull());
}

TEST_F(PriceCheckTest, TheMenuOpensIt)
{
    // Fills the register that Screens::has looks in, so it has to come first.
    stock::registerScreens();
    EXPECT_TRUE(shell::Screens::has(u"TBuscaProduto"_s));
    for (const char* key : {"TAutoria.MostraAjuste", "TAutoria.MostraTransfere", "TAutoria.MontarUnirVendas",
                            "TAutoria.MostraCapturarTxt", "TAutoria.Lob"})
        EXPECT_TRUE(shell::Screens::has(QString::fromLatin1(key))) << key;
}

} // namespace tools_test
