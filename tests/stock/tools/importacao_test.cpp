// The text import of products: the definition, codes padded with zeros,
// a second run updating, discarded lines counted, and the panel's refusals.
#include "stock/tools/importacao.h"
#include "tools_fixture.h"
#include "shell/hub/sqlhelpers.h"
#include <QLabel>
#include <QListWidget>
#include <QPointer>

namespace tools_test {

using stock::internal::TAutoria;

class ImportTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        db::Query q;
        ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from migratxt limit 0"_s, false));
        exec(u"delete from migratxt"_s);
        QFile::remove(folder().file(u"txt/estoque.txt"_s));
    }
    static void define(const QString& text) { exec(u"insert into migratxt (estoque) values ("_s + db::quote(text) + u")"_s); }
    static QStringList products()
    {
        return rows(u"select codigo,descricao,precovenda,validade,unidade,tipoproduto,ativo,codigofornecedor from estoque order by codigo"_s);
    }
    // Opens the panel, ticks "Estoque" and presses Enter in the list.
    static QString run()
    {
        QPointer<TAutoria> form = new TAutoria(hub());
        form->prepareCapturarTxt();
        form->show();
        form->CkFilial->item(1)->setCheckState(Qt::Checked);
        QTest::keyClick(form->CkFilial, Qt::Key_Return);
        const QString progress = form->PnImportar->isVisible() ? form->PnImportar->text() : QString();
        delete form.data();
        return progress;
    }
};

const QString kDefinition = u"descartar[TOTAL , --]\r\n"
                            "(codigo)                 [Ini=001 Fim=006]\r\n"
                            "(descricao)              [Ini=007 Fim=010]\r\n"
                            "(precovenda)             [Ini=017 Fim=008]\r\n"
                            "(validade)               [Ini=025 Fim=010]\r\n"
                            "(codigofornecedor)       [Ini=035 Fim=004]"_s;

TEST_F(ImportTest, LinesCreateOrUpdateTheProductOfTheirCode)
{
    const auto d = stock::internal::parseImportDefinition(kDefinition);
    EXPECT_EQ(d.discard, QStringList({u"TOTAL"_s, u"--"_s}));
    ASSERT_EQ(d.fields.size(), 5u);
    EXPECT_EQ(d.fields[2].column, u"precovenda"_s);
    EXPECT_EQ(d.fields[2].position, 17);
    EXPECT_EQ(d.fields[2].length, 8);

    // Nothing ticked, no definition, no file: nothing is read.
    EXPECT_EQ(run(), QString());
    EXPECT_EQ(lastMessage(), u"Não existe definição dos campos para importação do estoque, defina isso em Configuração Global !!!"_s);
    define(kDefinition);
    run();
    EXPECT_TRUE(lastMessage().startsWith(u"Não foi encontrado o arquivo [Estoque.txt] na pasta "_s)) << qPrintable(lastMessage());

    // code 1-6, description 7-16, price 17-24, valid until 25-34, manufacturer's code 35-38
    folder().writeFile(u"txt/estoque.txt"_s, "   123CANETA    1.234,5015/03/2027 A 1\r\n"
                                             "TOTAL DE ITENS 2\r\n"
                                             "A7    LAPIS         0,75          "); // the last line has no line end
    EXPECT_EQ(run(), u"Qtde Importado = 3"_s);
    EXPECT_EQ(products(), QStringList({u"000123|CANETA    |1234,5|15/03/27|UND|Produto|S|0A01"_s,
                                       u"A70000|LAPIS     |0,75||UND|Produto|S|"_s}));
    folder().writeFile(u"txt/estoque.txt"_s, "   123CANETA AZU    2,00\r\n");
    EXPECT_EQ(run(), u"Qtde Importado = 1"_s);
    EXPECT_EQ(value(u"select count(*) from estoque"_s), u"2"_s);
    EXPECT_EQ(value(u"select concat(descricao,'|',precovenda) from estoque where codigo='000123'"_s), u"CANETA AZU|2.0000"_s);
}

// A file written with a decimal point reads as one with the comma, and the
// products go to the workstation's company: a new one is made there, and a
// code the company has is updated there even when another company has it
// too.
TEST_F(ImportTest, DecimalPointsReadAsCommasAndRowsGoToTheCompany)
{
    product(u"LOJA2"_s, u"000001"_s, 0);
    product(u"LOJA1"_s, u"000001"_s, 0);
    define(u"(codigo)                 [Ini=001 Fim=006]\r\n(precovenda)             [Ini=007 Fim=008]"_s);
    folder().writeFile(u"txt/estoque.txt"_s, "000001   10.50\r\n"
                                             "000002   10,50\r\n"
                                             "0000031.234,50\r\n");
    EXPECT_EQ(run(), u"Qtde Importado = 3"_s);
    EXPECT_EQ(rows(u"select concat(empresa,'|',codigo,'|',precovenda) from estoque order by codigo,empresa"_s),
              (QStringList{u"LOJA1|000001|10.5000"_s, u"LOJA2|000001|10.0000"_s, u"LOJA1|000002|10.5000"_s,
                           u"LOJA1|000003|1234.5000"_s}));
    // A file that names the company: that company's product is the one.
    exec(u"delete from migratxt"_s);
    define(u"(codigo)                 [Ini=001 Fim=006]\r\n(precovenda)             [Ini=007 Fim=008]\r\n"
           "(empresa)                [Ini=015 Fim=005]"_s);
    folder().writeFile(u"txt/estoque.txt"_s, "000001   12.00LOJA2\r\n");
    EXPECT_EQ(run(), u"Qtde Importado = 1"_s);
    EXPECT_EQ(rows(u"select concat(empresa,'|',precovenda) from estoque where codigo='000001' order by empresa"_s),
              (QStringList{u"LOJA1|10.5000"_s, u"LOJA2|12.0000"_s}));
    // Another program's point is its decimal point also where the shop's
    // amounts have no decimals: "12.500" is twelve and a half.
    const QString decimals = hub().setting(u"Decimais"_s);
    hub().setSetting(u"Decimais"_s, u"0"_s);
    folder().writeFile(u"txt/estoque.txt"_s, "000001  12.500LOJA2\r\n");
    EXPECT_EQ(run(), u"Qtde Importado = 1"_s);
    hub().setSetting(u"Decimais"_s, decimals);
    EXPECT_EQ(rows(u"select concat(empresa,'|',precovenda) from estoque where codigo='000001' and empresa='LOJA2'"_s),
              QStringList{u"LOJA2|12.5000"_s});
}

TEST_F(ImportTest, AColumnTheTableLacksStopsTheImport)
{
    define(u"(codigo)                 [Ini=001 Fim=006]\r\n(naoexiste);drop table estoque   [Ini=007 Fim=004]"_s);
    folder().writeFile(u"txt/estoque.txt"_s, "000001XXXX\r\n");
    run();
    EXPECT_TRUE(lastMessage().contains(u"naoexiste"_s)) << qPrintable(lastMessage());
    EXPECT_EQ(value(u"select count(*) from estoque"_s), u"0"_s);
}

} // namespace tools_test
