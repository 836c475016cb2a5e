// The second engine's forms over their rows: the inventory's total, the
// price listing's documents with their products, the fiscal book's totals.
#include "hubtest.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "reports/especial/especialforms.h"
#include <QPainter>
#include <algorithm>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;
namespace ri = reports::internal;

namespace {

// The first page as a person sees it, kept when the run keeps pictures.
void keepPage(report::BandedReport& form, const QString& name)
{
    // 794 by 1123 pixels is an A4 sheet at 96 dots per inch: 210 mm gives 793.7 and 297 mm gives
    // 1122.5, both rounded up.
    QImage page(794, 1123, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        // The inner block ends the painter before the picture is kept, since an image should not
        // be read while a painter is still active on it.
        QPainter painter(&page);
        // From here on the units are millimetres, about 3.78 pixels each, so the margins and the
        // 190 by 277 body (A4 less 20 mm each way) can be given as they are.
        painter.scale(page.width() / 210.0, page.height() / 297.0);
        painter.translate(form.margins.left(), form.margins.top());
        form.paintPage(0, painter, QRectF(0, 0, 190, 277));
    }
    keepPicture(page, name);
}

class SecondForms : public HubTest {
protected:
    static void SetUpTestSuite() { createHub(u"forms2"_s); }
    // Rows of a select of constants on the network connection.
    bool rows(db::Query& q, const QString& sql) { return q.open(sql); }
};

TEST_F(SecondForms, InventoryTotalsItsRowsAndPrintsZeroWithoutAny)
{
    // %1 is the product's code and %2 its total cost; the other columns are the same in each row,
    // so the total is the one figure that tells the rows apart.
    const QString columns = u"select '%1' CODIGO, 'Parafuso' DESCRICAO, 'UN' UNIDADE, 2 SALDO, 5.5 PRECOCUSTO, %2 TOTALCUSTO"_s;
    db::Query none(&hub().ZivaraRede);
    // The condition 1=0 gives a result that has its columns but no row, so the total has to come
    // out as 0,00 and not be missing.
    ASSERT_TRUE(rows(none, columns.arg(u"1"_s, u"11"_s) + u" from dual where 1=0"_s));
    const QString empty = ri::inventarioFiscal(none, {}, true)->text();
    EXPECT_TRUE(empty.contains(u"Inventário Fiscal"_s));
    EXPECT_TRUE(empty.contains(u"Total:"_s));
    EXPECT_TRUE(empty.contains(u"0,00"_s)) << empty.toStdString();

    db::Query two(&hub().ZivaraRede);
    // 1000 and 234.5 add up to 1234.5, which the form prints as 1.234,50 with the Brazilian
    // separators.
    ASSERT_TRUE(rows(two, columns.arg(u"1"_s, u"1000"_s) + u" union all "_s + columns.arg(u"2"_s, u"234.5"_s)));
    const auto form = ri::inventarioFiscal(two, {QImage(), u"2026.1"_s}, false);
    EXPECT_TRUE(form->text().contains(u"1.234,50"_s)) << form->text().toStdString();
    EXPECT_TRUE(std::any_of(form->headerItems.begin(), form->headerItems.end(),
                            [](const auto& i) { return i.text == u"2026.1"_s; }));
    keepPage(*form, u"inventario-fiscal.png"_s);
}

TEST_F(SecondForms, PriceListingPrintsEachDocumentsProducts)
{
    // Two queries are needed because the products are opened again for a document while the
    // document's own query stays on its row.
    db::Query docs(&hub().ZivaraRede), products(&hub().ZivaraRede);
    ASSERT_TRUE(rows(docs, u"select 'C-10' DOCUMENTO, 'FORN' CLIENTE, '2026-03-01' DATA"_s));
    const auto form = ri::relAtualizaPreco(
        docs, products,
        [](const db::Query& doc, db::Query& items) {
            // The document's number is written into the condition, so the row comes back only when
            // it reads 'C-10'='C-10'. Parafuso in the text thus proves that the callback ran with
            // the query standing on that document.
            items.open(u"select 'P1' codigo, 'Parafuso' descricao, 'UN' UNIDADE, 1 PRECOCUSTO, 2 TOTALCUSTO, "
                       u"3 PRECOVENDA, 4 TOTALVENDA, 50 LUCRO, 'F1' CODIGOFORNECEDOR, '' CGC, '2' INSCRICAOESTADUAL, "
                       u"'G' GRUPO, 1 CP, 2 OS, 3 VN, 4 PD from dual where "_s
                       + db::quote(doc.textOf(u"DOCUMENTO"_s)) + u"='C-10'"_s);
        },
        u"LOJA"_s, {});
    keepPage(*form, u"atualiza-preco.png"_s);
    const QString text = form->text();
    for (const QString& expected : {u"LOJA"_s, u"Relátorio de Atualização de Preços"_s, u"C-10"_s, u"Parafuso"_s,
                                    u"R$ Revenda"_s, u"50,00"_s})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}

TEST_F(SecondForms, FiscalBookSumsItsColumns)
{
    db::Query q(&hub().ZivaraRede);
    // %2 stands in three columns and one argument fills them all: the sale's total, the tax base
    // and the cost price. %3 is the tax, 18 percent of %2 in both rows.
    const QString row = u"select date '2006-03-10' data, 'NF' unidade, '1' grupo, '%1' nf, 'P' tipo, '123' cgc, 'SP' uf, "
                        u"%2 totalvenda, '5102' natureza, '' empresa2, %2 baseicms, 18 aliquota, %3 totalcusto, "
                        u"0 totalcompra, '' tipoproduto, %2 precocusto"_s;
    // The sums looked for below are 100 + 1000 = 1.100,00 and 18 + 180 = 198,00; neither figure is
    // in a single row.
    ASSERT_TRUE(rows(q, row.arg(u"10"_s, u"100"_s, u"18"_s) + u" union all "_s + row.arg(u"11"_s, u"1000"_s, u"180"_s)));
    // Just the company and the period are filled in. The state registration is left as it is by
    // default, and the heading then says ISENTO.
    ri::LivroFiscalHeader h;
    h.company = u"Loja Centro"_s;
    h.start = u"01/03/2006"_s;
    h.end = u"31/03/2006"_s;
    const auto form = ri::livroFiscal(q, h);
    const QString text = form->text();
    for (const QString& expected : {u"Livro de Registro de Saídas"_s, u"10/03/06"_s, u"Total Contabil :"_s,
                                    u"1.100,00"_s, u"198,00"_s})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    QStringList header;
    for (const auto& i : form->headerItems)
        header << i.text;
    EXPECT_TRUE(header.contains(u"Período: 01/03/2006 A 31/03/2006"_s)) << header.join(u'|').toStdString();
    EXPECT_TRUE(header.contains(u"Insc. Est.: ISENTO"_s));
    keepPage(*form, u"livro-fiscal.png"_s);
}

} // namespace
