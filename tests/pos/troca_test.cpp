// The exchange panel's other ways to name a returned product: a scale label,
// a product with a promotion price (the counter's price choice at the day's
// dollar rate) and the product list of F2.
#include "counter_fixture.h"
#include "data/posting.h"
#include "pos/common/counterstate.h"
#include "shell/menu/screens.h"
#include "counterwidgets.h"
#include "shell/hub/rights.h"
#include <QComboBox>

using namespace pos_testing;

namespace {

// Each test starts from the same small stock, opens a counter holding one sale item and gets the
// code field of the exchange panel. It types a code there, presses Return or F2, and checks the
// rows of itbalcao with Tipo 'D' together with the messages shown.
class ExchangeCodes : public CounterTest {
protected:
    static void SetUpTestSuite()
    {
        // This static function hides the base one, so the shared setup runs only because it is
        // called here.
        CounterTest::SetUpTestSuite();
        for (const char* t : {"estoque", "vendedor", "dolar", "seriecp"})
            ensure(QString::fromLatin1(t), false);
    }
    void SetUp() override
    {
        // The base setup comes first because the statements below already need its database and
        // hub.
        CounterTest::SetUp();
        for (const char* t : {"estoque", "vendedor", "dolar", "serie"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        // Both scale prefixes start blank; a test that wants a label read as one sets its own
        // prefix.
        exec(QStringLiteral("update configgrl set caixacliente='CONSUMIDOR', caixavendedor='PEDRO', CodigoFilizola='', "
                            "CodigoToledo='', codigopesagemautomatico='', TipoPrecoAplicar='3'"));
        // The codes are 7 and 5 characters long, the lengths the Toledo and Filizola labels carry.
        // Only PARAFUSO has a promotion price, 8 against 10, so a row shows which price was used.
        exec(QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,Unidade,PrecoVenda,PrecoPromocao,Saldo,"
                            "TipoProduto,Ativo,Tributaria,CodigoFornecedor) values "
                            "('2000123','LOJA','PICANHA','KG',10,0,5,'Produto','S','00',''),"
                            "('00123','LOJA','PARAFUSO','UN',10,8,5,'Produto','S','00','')"));
        h().setSetting(QStringLiteral("Decimais"), QStringLiteral("2"));
        h().setSetting(QStringLiteral("NomePrecoPromocao"), u8("2 - Promoção"));
    }
    void TearDown() override
    {
        // The hub is still used after the base teardown, so the settings below must be cleared on
        // an object that outlives it. Left set, they could reach the next test.
        CounterTest::TearDown();
        h().ListaConfigRede.clear();
        h().setSetting(QStringLiteral("NomePrecoPromocao"), QString());
    }
    // The exchange panel opened on a sale with one item.
    QLineEdit* exchangePanel()
    {
        // The answer has to be queued before the counter opens, because the question comes up
        // during opening.
        ui::MessageBoxScript::queue(QStringLiteral("NAO"));  // the opening amount
        TBalcao* b = open(QStringLiteral("CAIXA"));
        ui::MessageBoxScript::clear();
        if (!b)
            return nullptr;
        // The right is granted on the open counter and before the click, which would otherwise
        // depend on the rights the user came with.
        b->rights().CaixaTrocaProduto = true;
        item(QStringLiteral("C"), QStringLiteral("X"), QStringLiteral("NOVO"), 50);
        QTest::mouseClick(w<QPushButton>(*b, "BtCaixaTroca"), Qt::LeftButton);
        // Null means the panel did not show, so callers assert on it before typing. The field
        // belongs to the counter and dangles once Balcao() is deleted.
        return w<QFrame>(b, "PnTroca")->isVisible() ? w<QFrame>(b, "PnTroca")->findChild<QLineEdit*>(QStringLiteral("CodigoTroca")) : nullptr;
    }
    static QStringList returned()
    {
        // Adding 0 turns the stored decimals into plain numbers, so 10.00 reads as 10. Ordering by
        // recno keeps the rows in a fixed order for the comparison.
        return rows(QStringLiteral("select Codigo,Qtde+0,PrecoVenda+0,Total+0 from itbalcao where Tipo='D' order by recno"));
    }
    static QStringList texts()
    {
        QStringList list;
        for (const ui::ShownMessageBox& m : ui::MessageBoxScript::shown())
            list << m.text;
        return list;
    }
};

// The weight is the label's total divided by the product's price. Toledo 2000123 01234 0 gives
// 12,34 / 10 = 1,234; Filizola 00123 00 025 00 9 gives 25 / 10 = 2,5, at the sale price of 10 and
// not the promotion price of 8.
TEST_F(ExchangeCodes, AScaleLabelReturnsTheWeightItCarries)
{
    const struct {
        const char* column;
        const char* prefix;
        const char* label;
        const char* row;
    } cases[] = {
        // Toledo: product in the first 7 characters, the total in cents in 8 to 12.
        {"CodigoToledo", "2", "2000123012340", "2000123|1,234|10|12,34"},
        // Filizola: product in the first 5, reais in 8 to 10 and cents in 11 and 12.
        {"CodigoFilizola", "00", "0012300025009", "00123|2,5|10|25"},
    };
    for (const auto& c : cases) {
        exec(QStringLiteral("delete from itbalcao"));
        // Blanking both columns first leaves one scale configured per case, so a label cannot
        // match the prefix of the case before.
        exec(QStringLiteral("update configgrl set CodigoToledo='', CodigoFilizola=''"));
        exec(QStringLiteral("update configgrl set %1='%2'").arg(QLatin1String(c.column), QLatin1String(c.prefix)));
        QLineEdit* code = exchangePanel();
        ASSERT_NE(code, nullptr) << qPrintable(texts().join(u'\n'));
        QTest::keyClicks(code, QLatin1String(c.label));
        QTest::keyClick(code, Qt::Key_Return);
        EXPECT_EQ(returned(), QStringList{QLatin1String(c.row)}) << c.label << qPrintable(texts().join(u'\n'));
        // Every round opens its own counter, so the old one goes before the next opens.
        delete Balcao();
    }

    // A label of a product that does not exist.
    exec(QStringLiteral("delete from itbalcao"));
    QLineEdit* code = exchangePanel();
    ASSERT_NE(code, nullptr);
    ui::MessageBoxScript::clear();
    // The last case left CodigoFilizola at '00', so this label is still read as a Filizola one,
    // with product 00999.
    QTest::keyClicks(code, QStringLiteral("0099900100000"));
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_EQ(texts(), QStringList{u8("ANA, Código do produto Filizola não Existe.")});
    EXPECT_TRUE(returned().isEmpty());
}

// With a rate of 2 the promotion price of 8 becomes 8 x 2 = 16. Without a rate for today the
// product is still returned, at the plain 8, and a message says so.
TEST_F(ExchangeCodes, APromotionPriceIsChosenAtTheDaysDollarRate)
{
    const struct {
        bool rateStored;
        const char* row;
        const char* message;
    } cases[] = {
        {true, "00123|1|16|16", nullptr},
        {false, "00123|1|8|8", "Data sem Valor do Dolar não Cadastrada !!!"},
    };
    for (const auto& c : cases) {
        exec(QStringLiteral("delete from itbalcao"));
        exec(QStringLiteral("delete from dolar"));
        if (c.rateStored)
            exec(QStringLiteral("insert into dolar (Data,Valor) values (%1,2)")
                     .arg(db::quote(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))));
        QLineEdit* code = exchangePanel();
        ASSERT_NE(code, nullptr);
        // The expected prices hold only while the promotion price is the one selected, so this is
        // checked before typing.
        ASSERT_EQ(w<QComboBox>(*Balcao(), "CbTipoPreco")->currentText(), u8("2 - Promoção"));
        ui::MessageBoxScript::clear();
        // The short code 123 finds the product stored as 00123.
        QTest::keyClicks(code, QStringLiteral("123"));
        QTest::keyClick(code, Qt::Key_Return);
        EXPECT_EQ(returned(), QStringList{QLatin1String(c.row)}) << qPrintable(texts().join(u'\n'));
        EXPECT_EQ(texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        delete Balcao();
    }
}

TEST_F(ExchangeCodes, TheProductChosenFromTheListIsTheReturnedOne)
{
    // This opener stands in for the list screen: it picks a product by writing its code to the hub
    // setting Produto, with no window to drive.
    shell::Screens::registerOpener(QStringLiteral("TListaProdutosCaixa"), [](const shell::ScreenRequest& r) {
        r.hub.setSetting(QStringLiteral("Produto"), QStringLiteral("2000123"));
    });
    QLineEdit* code = exchangePanel();
    ASSERT_NE(code, nullptr);
    QTest::keyClick(code, Qt::Key_F2);
    // The registration is not tied to this test object, so it is removed before the checks.
    shell::Screens::unregisterOpener(QStringLiteral("TListaProdutosCaixa"));
    EXPECT_EQ(returned(), QStringList{QStringLiteral("2000123|1|10|10")}) << qPrintable(texts().join(u'\n'));
    // Nothing of it reached the sale's own entry line.
    EXPECT_EQ(value(QStringLiteral("select count(*) from itbalcao where Tipo<>'D'")), QStringLiteral("1"));
    EXPECT_TRUE(w<QLineEdit>(*Balcao(), "DEntrada")->text().isEmpty());
}

// A returned serial is back in stock while its sale stands. The sale
// cleared unposted returned nothing: the serial leaves stock again, unless
// a posting of the sale is still pending (its return names the serial).
TEST_F(ExchangeCodes, AReturnedSerialLeavesStockWhenItsSaleIsClearedUnposted)
{
    // The mark uses the same path as the counter's own pending posting, so writing it makes a
    // posting look unfinished.
    const data::PendingMark mark(pos::internal::postingPendingMarkPath(h()));
    for (const bool pending : {false, true}) {
        SCOPED_TRACE(pending);
        for (const char* t : {"itbalcao", "serie", "seriecp"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        // SN5 starts outside stock, in seriecp only. SN6 is already in serie and must survive both
        // rounds, which shows that clearing removes just the returned serial.
        exec(QStringLiteral("insert into seriecp (Empresa,Numero,Codigo,CodigoBarra) values ('LOJA','CP-1','00123','SN5')"));
        exec(QStringLiteral("insert into serie (Empresa,Numero,Codigo,CodigoBarra) values ('LOJA','CP-1','00123','SN6')"));
        QLineEdit* code = exchangePanel();
        ASSERT_NE(code, nullptr);
        QTest::keyClicks(code, QStringLiteral("SN5"));
        QTest::keyClick(code, Qt::Key_Return);
        ASSERT_EQ(returned(), QStringList{QStringLiteral("00123|1|10|10")}) << qPrintable(texts().join(u'\n'));
        // The return puts SN5 into serie under a Numero starting with "caixa-", unlike the CP-1 of
        // its purchase row.
        EXPECT_EQ(value(QStringLiteral("select left(Numero,6) from serie where CodigoBarra='SN5'")), QStringLiteral("caixa-"));
        // The mark must exist before LimparDados runs, since that call decides whether the serial
        // stays.
        if (pending)
            ASSERT_TRUE(mark.write(QByteArray("{\"numero\":\"VN-00000001/01\"}"), QStringLiteral("posting")));
        Balcao()->LimparDados();
        // Removing the mark keeps it from reaching later tests.
        mark.remove();
        EXPECT_EQ(value(QStringLiteral("select group_concat(CodigoBarra order by CodigoBarra) from serie")),
                  pending ? QStringLiteral("SN5,SN6") : QStringLiteral("SN6"));
        delete Balcao();
    }
}

// A returned line carries its product's tax rate and kind, and its
// description cut to the width of the sale's line.
TEST_F(ExchangeCodes, AReturnedLineCarriesItsProductsTaxAndKind)
{
    // The 80 character description must come back as 70, and the kind 'Produto' as 'P'.
    exec(QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,Unidade,PrecoVenda,Saldo,TipoProduto,Ativo,"
                        "Tributaria,ICMS) values ('777','LOJA',%1,'UN',5,0,'Produto','S','00',18)")
             .arg(db::quote(QString(80, u'X'))));
    QLineEdit* code = exchangePanel();
    ASSERT_NE(code, nullptr);
    QTest::keyClicks(code, QStringLiteral("777"));
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_EQ(rows(QStringLiteral("select length(Descricao),ICMS+0,TipoProduto from itbalcao where Tipo='D'")),
              QStringList{QStringLiteral("70|18|P")})
        << qPrintable(texts().join(u'\n'));
}

// The discount of a returned unit lowers its credit: a negative one would
// raise it and one above the price would turn the credit into a charge.
TEST_F(ExchangeCodes, AReturnDiscountIsRefusedBelowZeroAndAtThePrice)
{
    exec(QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,Unidade,PrecoVenda,Saldo,TipoProduto,Ativo,"
                        "Tributaria) values ('777','LOJA','OLEO','UN',50,0,'Produto','S','00')"));
    QLineEdit* code = exchangePanel();
    ASSERT_NE(code, nullptr);
    auto* discount = w<QFrame>(*Balcao(), "PnTroca")->findChild<QLineEdit*>(QStringLiteral("TrocaDesconto"));
    ASSERT_NE(discount, nullptr);
    // On a price of 50, a discount of 10 keeps PrecoVenda at 50 and lowers the total to 40. The
    // accepted case stays last: itbalcao is not emptied between cases, so its row would show up in
    // the refused ones.
    const struct {
        const char* typed;
        const char* refusal;  // none: taken
        QStringList returned;
    } cases[] = {
        {"-10", "ANA, não são permitidos valores negativos !!!", {}},
        {"60", "ANA, o valor do desconto tem que ser menor que o valor do produto !!!", {}},
        {"10", nullptr, {QStringLiteral("777|1|50|40")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ui::MessageBoxScript::clear();
        // Selecting the old text makes the typed discount replace it instead of being added to it.
        discount->selectAll();
        QTest::keyClicks(discount, QLatin1String(c.typed));
        // A refused code may still be in the field, so it is emptied before typing again.
        code->clear();
        QTest::keyClicks(code, QStringLiteral("777"));
        QTest::keyClick(code, Qt::Key_Return);
        EXPECT_EQ(texts(), c.refusal ? QStringList{u8(c.refusal)} : QStringList{});
        EXPECT_EQ(returned(), c.returned);
    }
}

} // namespace
