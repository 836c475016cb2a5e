// The goods invoice: its rules as tables of cases, the two layouts on the
// pre-printed form read back from their pages, and the complement screen
// driven by keys through numbering and posting.
#include "hubtest.h"
#include "paperfixture.h"
#include "statementlog.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "printing/api/preview.h"
#include "printing/notafiscalvenda.h"
#include "shell/cfg.h"
#include "shell/dialogs/liberasenha.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/hub/auditlog.h"
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QComboBox>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace printing::internal;

namespace {

TEST(GoodsInvoiceRules, NumbersAndSequence)
{
    const struct {
        const char* typed;
        const char* stored;
    } numbers[] = {{"123", "000123"}, {"VN123", "000123"}, {" 45 ", "000045"}, {"1234567", "1234567"}};
    for (const auto& c : numbers)
        EXPECT_EQ(invoiceNumber(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored)) << c.typed;
    EXPECT_EQ(printedNumber(u"123A"_qs), u"000123A"_qs);
    EXPECT_EQ(printedNumber(u"00001234A"_qs), u"001234A"_qs);

    const struct {
        qint64 counter, document, number;
        bool asks;
    } sequence[] = {{120, 0, 123, false}, {120, 0, 125, false}, {120, 0, 126, true}, {120, 0, 130, true},
                    {120, 0, 114, true},  {0, 0, 999, false},   {120, 130, 130, false}};
    for (const auto& c : sequence)
        EXPECT_EQ(changesSequence(c.counter, c.document, c.number), c.asks) << c.counter << ' ' << c.number;
}

TEST(GoodsInvoiceRules, PagesOfBothForms)
{
    // Wrapped lines against the lines a form holds.
    EXPECT_EQ(estimatedPages(45, 20), 3);
    EXPECT_EQ(estimatedPages(40, 20), 2);
    EXPECT_EQ(estimatedPages(20, 20), 0);
    EXPECT_EQ(estimatedPages(45, 0), 0);
    // The goods-and-services form has twenty line slots: a larger setting
    // counts twenty, so no item is left unprinted.
    const struct {
        int items, services, lines, pages;
    // A count never set (0) takes the form's twenty, not one item a page.
    } cases[] = {{25, 0, 10, 3}, {3, 5, 20, 2}, {0, 0, 10, 0}, {45, 0, 25, 3}, {25, 0, 45, 2}, {0, 4, 10, 1}, {6, 0, 0, 1}, {21, 0, 0, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(goodsAndServicesPages(c.items, c.services, c.lines), c.pages) << c.items << '/' << c.services << '/' << c.lines;
    EXPECT_EQ(pageText(u"000123"_qs, 2, 3), u"000123(2/3)"_qs);
}

TEST(GoodsInvoiceRules, FiguresAndAddressee)
{
    EXPECT_DOUBLE_EQ(openingTotal(100, 2, 3, 0, 10, 5, 0), 100);
    // The total is the sum of the boxes as printed: 13,75 + 3,47 + 1,38.
    EXPECT_EQ(invoiceMoney(openingTotal(13.75, 3.465, 1.375, 0, 0, 0, 0), 2), u"18,60"_qs);
    EXPECT_EQ(invoiceMoney(openingTotal(200, 0.005, 0, 0, 10.504, 2.255, 0), 2), u"191,77"_qs);
    // The freight is in the document's total, and so in the invoice's.
    EXPECT_EQ(invoiceMoney(openingTotal(200, 0, 0, 0, 10.5, 2.25, 7.35), 2), u"199,10"_qs);
    EXPECT_DOUBLE_EQ(printedUnitPrice(10, 10), 11);
    EXPECT_DOUBLE_EQ(serviceFormLineTotal(100, 10, 5, 2, 2), 210);
    EXPECT_DOUBLE_EQ(grossedInstalment(95, 5), 100);
    EXPECT_DOUBLE_EQ(grossedInstalment(95, 0), 95);
    EXPECT_EQ(billNumber(u"000123"_qs, u"VN-10/06-F02"_qs, 2), u"000123-F02"_qs);
    EXPECT_EQ(billNumber(QString(), u"VN-10/06-F02"_qs, 2), u"VN-10/06-F02"_qs);
    EXPECT_EQ(customerTaxNumber(u"  .   .   /    -  "_qs.trimmed().left(3), u".   .   -"_qs, u"MG-1"_qs), u"MG-1"_qs);
    // A CNPJ stored as its blank mask is none: the CPF prints, and passes.
    const QString blankCgc = u"  .   .   /    -  "_qs;
    EXPECT_EQ(customerTaxNumber(blankCgc, u"111.444.777-35"_qs, u"MG-1"_qs), u"111.444.777-35"_qs);
    EXPECT_EQ(customerTaxNumber(blankCgc, u"   .   .   -  "_qs, u"MG-1"_qs), u"MG-1"_qs);
    EXPECT_EQ(customerTaxNumber(u"11.222.333/0001-81"_qs, u"111.444.777-35"_qs, u"MG-1"_qs), u"11.222.333/0001-81"_qs);
    EXPECT_EQ(taxNumberRefusal(blankCgc, u"111.444.777-35"_qs), QString());
    EXPECT_EQ(customerName(u"ANA LTDA"_qs, u"ANA"_qs, true), u"ANA LTDA (ANA)"_qs);
    EXPECT_EQ(customerName(u"ANA"_qs, u" ANA "_qs, true), u"ANA"_qs);
    EXPECT_EQ(customerName(u"ANA LTDA"_qs, u"ANA"_qs, false), u"ANA LTDA"_qs);
    EXPECT_EQ(taxNumberRefusal(u"11.222.333/0001-81"_qs, QString()), QString());
    EXPECT_EQ(taxNumberRefusal(u"11.222.333/0001-80"_qs, QString()), u", CNPJ incorreto. Verifique !!!"_qs);
    EXPECT_EQ(taxNumberRefusal(QString(), u".   .   -"_qs), u", CPF incorreto. Verifique !!!"_qs);

    const struct {
        const char* tipo;
        const char* origin;
        bool exit;
    } kinds[] = {{"1", "ESTOQUE", true}, {"2", "ESTOQUE", false}, {"5", "ESTOQUE", true},
                 {"2", "Produção", true}, {"", "Ravodad", true}, {"", "ESTOQUE", false}};
    for (const auto& k : kinds)
        EXPECT_EQ(isExit(QString::fromUtf8(k.tipo), QString::fromUtf8(k.origin)), k.exit) << k.tipo << ' ' << k.origin;
    EXPECT_TRUE(addressedToSupplier(u"2"_qs, QString()));
    EXPECT_FALSE(addressedToSupplier(u"2"_qs, u"ANA"_qs));
    EXPECT_FALSE(addressedToSupplier(u"1"_qs, QString()));
}

TEST(GoodsInvoiceRules, TheOpeningReadsItsArgumentsAndChoosesTheDocument)
{
    // The callers' order: number, company, origin, ISS, ST value, ST base,
    // IPI, ICMS value, ICMS base, CFOP, document.
    const InvoiceOpening o = InvoiceOpening::fromArgs(
        {u"000124"_qs, u"LOJA1"_qs, u"ESTOQUE"_qs, u"5"_qs, u"2"_qs, u"20"_qs, u"3"_qs, u"18"_qs, u"100"_qs, u"5102"_qs, u"OS-12/06"_qs});
    EXPECT_EQ(o.origin, u"ESTOQUE"_qs);
    EXPECT_DOUBLE_EQ(o.valorIcmsSubs, 2);
    EXPECT_DOUBLE_EQ(o.baseIcms, 100);
    EXPECT_EQ(o.cfop, u"5102"_qs);
    EXPECT_EQ(sourceDocumentTable(o), u"os"_qs);
    InvoiceOpening sale = o;
    sale.document = u"VN-12/06"_qs;
    sale.company = u"D'Ávila"_qs;
    EXPECT_EQ(sourceDocumentTable(sale), u"venda"_qs);
    // The company matched exactly, its quote escaped.
    EXPECT_EQ(sourceDocumentSql(sale), u"select * from venda where Numero='VN-12/06' and (Empresa="_qs + db::quote(u"D'Ávila"_qs)
                                           + u" or Empresa is null)"_qs);
}

// ------------------------------------------------------------ with the databases

class GoodsInvoice : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        HubTest::SetUpTestSuite();
        for (const char* t : {"venda", "os", "contador", "nfimp", "recpag", "cliente", "fornec", "formapag", "natureza", "transpor", "ocorreu", "configgr", "estoque"}) {
            db::Query q;
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from "_qs + QLatin1String(t) + u" limit 0"_qs, false)) << t;
        }
        for (const char* t : {"confignf", "dadosnf", "impnf"}) {
            db::Query q;
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraLocal, u"select * from "_qs + QLatin1String(t) + u" limit 0"_qs, false)) << t;
        }
        for (const char* t : {"detalhe", "servico"}) {
            db::Query q;
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().Tmp, u"select * from "_qs + QLatin1String(t) + u" limit 0"_qs, false)) << t;
        }
    }
    void SetUp() override
    {
        for (const char* t : {"venda", "os", "nfimp", "recpag", "cliente", "ocorreu"})
            net(u"delete from "_qs + QLatin1String(t));
        net(u"update contador set NumNotaFiscal=120"_qs);
        hub().sql().ExecTmpSql(u"delete from detalhe"_qs);
        hub().sql().ExecTmpSql(u"delete from servico"_qs);
        hub().sql().ExecLocalSql(u"delete from impnf"_qs);
        ui::MessageBoxScript::clear();
        hub().ListaDireitos << u"alterarsequencianotafiscal"_qs;
        printer_ = std::make_unique<FilePrinter>();
    }
    void TearDown() override
    {
        for (QDialog* d : printing::openPreviews())
            delete d;
        printer_.reset();
    }
    // The invoice's state where a print writes: the counter, the keys of
    // the prints, the sales' numbers, the ledger rows' numbers.
    static QString state()
    {
        return netValue(u"select NumNotaFiscal from contador"_qs) + u'|' + netValue(u"select count(*) from nfimp"_qs) + u'|'
               + netValue(u"select group_concat(ifnull(nf,'-') order by recno) from venda"_qs) + u'|'
               + netValue(u"select group_concat(ifnull(nf,'-') order by recno) from recpag"_qs);
    }
    static TNotaFiscalVenda* openScreen(const QString& number, const QString& company, const QString& document,
                                        const QString& origin = u"ESTOQUE"_qs)
    {
        auto* screen = new TNotaFiscalVenda(hub());
        screen->MostrarNotaFiscal(InvoiceOpening::fromArgs({number, company, origin, u"0"_qs, u"0"_qs, u"0"_qs, u"0"_qs, u"0"_qs,
                                                            u"0"_qs, QString(), document}),
                                  false);
        return screen;
    }
    std::unique_ptr<FilePrinter> printer_;
    static void net(const QString& sql) { ASSERT_TRUE(hub().sql().ExecNetworkSql(sql)) << qPrintable(sql); }
    static QString netValue(const QString& sql)
    {
        db::Query q(&hub().ZivaraRede);
        return q.open(sql) && !q.isEmpty() ? q.field(0).asString() : QString();
    }
    // The invoice's work row: the columns asked, joined by "|".
    static QString impnfRow(const QString& columns)
    {
        db::Query q(&hub().ZivaraLocal);
        return q.open(u"select concat_ws('|',"_qs + columns + u") from impnf"_qs) && !q.isEmpty() ? q.field(0).asString() : QString();
    }
    static void items(int count, int lines)
    {
        for (int i = 1; i <= count; ++i)
            hub().sql().ExecTmpSql(u"insert into detalhe (codigo,detalhada,qtde,precovenda,acrescimo,total,icms) values ("_qs
                                   + db::quote(u"P%1"_qs.arg(i)) + u",'ITEM',1,10,10,"_qs + QString::number(lines) + u",18)"_qs);
    }
    static void services(int count)
    {
        for (int i = 1; i <= count; ++i)
            hub().sql().ExecTmpSql(u"insert into servico (codigo,descricao,precovenda,qtde,total,iss) values ("_qs
                                   + db::quote(u"S%1"_qs.arg(i)) + u",'SERVICO',10,1,10,1)"_qs);
    }
    static std::vector<report::PreparedItem> itemsOf(const report::Prepared& p, int page, const QString& text)
    {
        std::vector<report::PreparedItem> out;
        for (const report::PreparedItem& i : p.items)
            if (i.page == page && i.text == text)
                out.push_back(i);
        return out;
    }
    static int pagesOf(const report::Prepared& p, const QString& text)
    {
        int n = 0;
        for (int page = 0; page < p.pageCount; ++page)
            n += itemsOf(p, page, text).empty() ? 0 : 1;
        return n;
    }
    // A page as a picture for the eye, when the run asks for renders.
    static void render(const report::Prepared& p, int page, const QString& file)
    {
        if (!qEnvironmentVariableIsSet("ZIVARA_RENDER_DIR"))
            return;
        QImage image(QSize(794, 1123), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(794 / 210.0, 1123 / 297.0);
        p.paintPage(page, painter);
        image.save(qEnvironmentVariable("ZIVARA_RENDER_DIR") + u'/' + file);
    }
    static int countOn(const report::Prepared& p, int page, const QString& prefix)
    {
        int n = 0;
        for (const report::PreparedItem& i : p.items)
            n += i.page == page && i.text.startsWith(prefix) ? 1 : 0;
        return n;
    }
};

TEST_F(GoodsInvoice, GoodsFormPlacesEveryFieldAndVoidsTheTotalsOfEarlierPages)
{
    hub().sql().ExecLocalSql(u"update confignf set NumLeft=378, NumTop=38, ImprimeServico='T'"_qs);
    hub().sql().ExecLocalSql(u"insert into impnf (NumeroNota,ValorTotal,Cliente) values ('000123',150.5,'ANA')"_qs);
    // The default form has room for eight item lines between its bands.
    items(20, 100);
    services(5);
    InvoiceCaptions c;
    c.number = u"000123"_qs;
    c.aliqIss = u"5,00"_qs;
    c.linesPerForm = 20;
    auto form = TQrNotaFiscal(hub(), c);
    ASSERT_TRUE(form);
    const report::Prepared p = report::prepare(*form);
    ASSERT_EQ(p.pageCount, 3);
    for (int page = 0; page < 3; ++page) {
        const QString number = pageText(u"000123"_qs, page + 1, 3);
        // Header and footer each carry the page's own number.
        ASSERT_EQ(itemsOf(p, page, number).size(), 2u) << page;
        // The total is voided on pages 1 and 2, readable on the last.
        EXPECT_EQ(itemsOf(p, page, u"XXXXXXXXXXXX"_qs).empty(), page == 2) << page;
    }
    // 378 layout pixels from the header's corner: 100 mm.
    const auto number = itemsOf(p, 0, u"000123(1/3)"_qs);
    EXPECT_EQ(std::min(number[0].box.left(), number[1].box.left()), 1000);
    // Surcharge in the unit price; four of five services; every item printed once.
    EXPECT_EQ(pagesOf(p, u"11,00"_qs), 3);
    EXPECT_TRUE(itemsOf(p, 0, u"S5"_qs).empty());
    EXPECT_EQ(countOn(p, 0, u"P"_qs) + countOn(p, 1, u"P"_qs) + countOn(p, 2, u"P"_qs), 20);
    EXPECT_EQ(itemsOf(p, 2, u"150,50"_qs).size(), 1u);

    // Simples Nacional: the tax figures and the item ICMS voided on every page.
    hub().ListaConfigRede << u"empresasimplesnacional"_qs;
    c.simplesNacional = true;
    const report::Prepared sn = report::prepare(*TQrNotaFiscal(hub(), c));
    EXPECT_EQ(itemsOf(sn, 2, u"XXXXXXXXXXXX"_qs).size(), 5u + 3u + 4u);  // tax figures, ISS, four items
    hub().ListaConfigRede.removeAll(u"empresasimplesnacional"_qs);
    render(p, 2, u"notafiscal-goods.png"_qs);
}

// A fresh configuration's one item per invoice does not split the goods
// form: six items of one line share the one page the layout holds.
TEST_F(GoodsInvoice, TheGoodsFormHoldsTheItemsItsLayoutHolds)
{
    hub().sql().ExecLocalSql(u"update confignf set ImprimeServico='F'"_qs);
    hub().sql().ExecLocalSql(u"insert into impnf (NumeroNota,ValorTotal) values ('000124',60)"_qs);
    items(6, 10);
    InvoiceCaptions c;
    c.number = u"000124"_qs;
    c.linesPerForm = 1;
    const report::Prepared p = report::prepare(*TQrNotaFiscal(hub(), c));
    ASSERT_EQ(p.pageCount, 1);
    EXPECT_EQ(countOn(p, 0, u"P"_qs), 6);
    EXPECT_EQ(itemsOf(p, 0, u"000124(1/1)"_qs).size(), 2u);
    EXPECT_TRUE(itemsOf(p, 0, u"XXXXXXXXXXXX"_qs).empty()) << "its totals printed";
}

TEST_F(GoodsInvoice, GoodsAndServicesFormFillsItsPagesInOrder)
{
    hub().sql().ExecLocalSql(u"update confignf set ImprimeServico='T'"_qs);
    hub().sql().ExecLocalSql(u"insert into impnf (NumeroNota,ValorTotal) values ('000123',10)"_qs);
    InvoiceCaptions c;
    c.number = u"000123"_qs;
    c.aliqIss = u"5,00"_qs;
    c.linesPerForm = 10;
    items(25, 10);
    report::Prepared p = report::prepare(*TQrNotaFiscalServico(hub(), c));
    ASSERT_EQ(p.pageCount, 3);
    EXPECT_EQ(countOn(p, 0, u"P"_qs), 10);
    EXPECT_EQ(countOn(p, 1, u"P"_qs), 10);
    EXPECT_EQ(countOn(p, 2, u"P"_qs), 5);
    EXPECT_EQ(itemsOf(p, 0, u"P1"_qs).size(), 1u);  // entry order
    EXPECT_EQ(itemsOf(p, 2, u"P25"_qs).size(), 1u);

    // Twenty lines, three items and five services: the fifth service alone on page 2.
    hub().sql().ExecTmpSql(u"delete from detalhe"_qs);
    items(3, 10);
    services(5);
    c.linesPerForm = 20;
    p = report::prepare(*TQrNotaFiscalServico(hub(), c));
    ASSERT_EQ(p.pageCount, 2);
    EXPECT_EQ(countOn(p, 0, u"S"_qs) - countOn(p, 0, u"SERVICO"_qs), 4);
    EXPECT_EQ(itemsOf(p, 1, u"S5"_qs).size(), 1u);
    EXPECT_EQ(countOn(p, 1, u"P"_qs), 0);
    // Service marks on the first page only; ISS 5 % of 50,00.
    EXPECT_FALSE(itemsOf(p, 0, u"XXXXXXXXXXXX"_qs).empty());
    EXPECT_TRUE(itemsOf(p, 1, u"XXXXXXXXXXXX"_qs).empty());
    EXPECT_EQ(itemsOf(p, 1, u"2,50"_qs).size(), 1u);
    render(p, 0, u"notafiscal-servicos.png"_qs);

    // Forty-five items with a setting of 45: pages of twenty, none dropped.
    hub().sql().ExecTmpSql(u"delete from detalhe"_qs);
    hub().sql().ExecTmpSql(u"delete from servico"_qs);
    items(45, 10);
    c.linesPerForm = 45;
    p = report::prepare(*TQrNotaFiscalServico(hub(), c));
    ASSERT_EQ(p.pageCount, 3);
    EXPECT_EQ(countOn(p, 0, u"P"_qs) + countOn(p, 1, u"P"_qs) + countOn(p, 2, u"P"_qs), 45);
}

// The screen by keys: a sale of counter 120 numbered 000130 asks the change
// of sequence; "NAO" writes nothing at all; "SIM" opens the preview, which
// spends nothing until its "Imprima" puts the pages on paper: then the
// number, the audit and the posting, once; the paper carries the number
// where the layout row puts it, page one as the preview draws it.
TEST_F(GoodsInvoice, ScreenNumbersAndPostsInOneGo)
{
    hub().sql().ExecLocalSql(u"update confignf set NumLeft=378, NumTop=38"_qs);
    net(u"insert into venda (numero,empresa,tipo,total,descontototal,acrescimototal,cliente,emissao) values "
        "('VN-5/06','LOJA1','1',100,10,5,'ANA','2026-12-10')"_qs);
    net(u"insert into recpag (documento,empresa,cliente,valorprevisto) values ('VN-5/06-F01','LOJA1','ANA',50),('VN-5/06-F02','LOJA1','ANA',50)"_qs);
    // Rows of another sale whose number begins with this one's, and of
    // another customer: not this document's.
    net(u"insert into recpag (documento,empresa,cliente,valorprevisto) values ('VN-5/060-F01','LOJA1','ANA',30),('VN-5/06-F01','LOJA1','BIA',20)"_qs);
    // The contacts of each instalment.
    net(u"insert into ocorreu (documento) values ('VN-5/06-F01'),('VN-5/06-F02')"_qs);
    hub().ListaConfigRede << u"movnotafiscalalterafinanceiro"_qs;
    const QString workingDate = shell::cfg::text(hub().settings, shell::cfg::DataDisplay);
    hub().setSetting(u"DataDisplay"_qs, u"15/12/2026"_qs);
    net(u"insert into cliente (fantasia,nome,endereco,numero) values ('ANA','ANA LTDA','RUA TREZE DE MAIO','45')"_qs);
    items(1, 100);
    // A product registered without a detailed description prints its description.
    net(u"delete from estoque"_qs);
    net(u"insert into estoque (empresa,codigo,descricao) values ('LOJA1','P9','PARAFUSO SEXTAVADO')"_qs);
    hub().sql().ExecTmpSql(u"insert into detalhe (codigo,empresa,detalhada,qtde,precovenda,total) values ('P9','LOJA1','',1,0,0)"_qs);
    auto* screen = new TNotaFiscalVenda(hub());
    screen->MostrarNotaFiscal(InvoiceOpening::fromArgs({u"000121"_qs, u"LOJA1"_qs, u"ESTOQUE"_qs, u"0"_qs, u"2"_qs, u"0"_qs, u"3"_qs,
                                                        u"0"_qs, u"0"_qs, u""_qs, u"VN-5/06"_qs}),
                              false);
    EXPECT_TRUE(screen->CkSaida->isChecked());
    EXPECT_EQ(screen->findChild<QLineEdit*>(u"valortotal"_qs)->text(), u"100,00"_qs);

    // An impossible date is refused and emptied.
    QLineEdit* issued = screen->Emissao;
    issued->setFocus();
    issued->clear();
    QTest::keyClicks(issued, u"31/02/06"_qs);
    QTest::keyClick(issued, Qt::Key_Return);
    ASSERT_FALSE(ui::MessageBoxScript::shown().empty());
    EXPECT_TRUE(ui::MessageBoxScript::shown().back().text.endsWith(u", Data Invalida !!!"_qs));
    EXPECT_TRUE(issued->text().isEmpty());

    screen->EdNumero->setFocus();
    screen->EdNumero->selectAll();
    QTest::keyClicks(screen->EdNumero, u"130"_qs);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"NAO"_qs);
    QTest::keyClick(screen->ImprimirFiscal, Qt::Key_Space);
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    EXPECT_TRUE(ui::MessageBoxScript::shown()[0].text.contains(u"que é de [120]"_qs));
    EXPECT_EQ(netValue(u"select NumNotaFiscal from contador"_qs), u"120"_qs);
    EXPECT_EQ(netValue(u"select count(*) from nfimp"_qs), u"0"_qs);
    EXPECT_EQ(netValue(u"select ifnull(NF,'') from venda"_qs), QString());

    ui::MessageBoxScript::queue(u"SIM"_qs);
    const QString untouched = state();
    EXPECT_TRUE(screen->PreviewFiscalClick(true));
    EXPECT_EQ(state(), untouched);
    // The bills print the number their ledger rows take with it.
    EXPECT_EQ(impnfRow(u"NumeroNota,Fatura1,Fatura2"_qs), u"000130|000130-F01|000130-F02"_qs);
    ASSERT_TRUE(screen->lastPrinted());
    EXPECT_EQ(pagesOf(*screen->lastPrinted(), u"000130(1/1)"_qs), 1);
    EXPECT_EQ(pagesOf(*screen->lastPrinted(), u"RUA TREZE DE MAIO, 45"_qs), 1);
    EXPECT_EQ(pagesOf(*screen->lastPrinted(), u"PARAFUSO SEXTAVADO"_qs), 1);
    EXPECT_EQ(pagesOf(*screen->lastPrinted(), u"ITEM"_qs), 1);
    ASSERT_EQ(printing::openPreviews().size(), 1);
    auto* preview = qobject_cast<printing::TPreImprimeNovo*>(printing::openPreviews().value(0));
    ASSERT_TRUE(preview);
    ui::MessageBoxScript::clear();
    for (int print = 0; print < 2; ++print)
        printFromPanel(preview->ImprimirPreImpressao, preview->EscolherImpressora);
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
    EXPECT_EQ(netValue(u"select NumNotaFiscal from contador"_qs), u"130"_qs);
    EXPECT_EQ(netValue(u"select numero from nfimp"_qs), u"LOJA1VN-5/06"_qs);
    EXPECT_EQ(netValue(u"select NF from venda"_qs), u"000130"_qs);
    EXPECT_EQ(netValue(u"select group_concat(ifnull(nf,'-') order by documento,cliente) from recpag"_qs), u"000130,-,000130,-"_qs);
    EXPECT_EQ(netValue(u"select group_concat(documento order by documento) from ocorreu"_qs), u"000130-F01,000130-F02"_qs);
    // Issued on the program's working date.
    EXPECT_EQ(netValue(u"select date_format(emissao,'%Y-%m-%d') from venda"_qs), u"2026-12-15"_qs);
    hub().ListaConfigRede.removeAll(u"movnotafiscalalterafinanceiro"_qs);
    hub().setSetting(u"DataDisplay"_qs, workingDate);
    EXPECT_EQ(netValue(u"select count(*) from "_qs + hub().auditLog().auditTableName()
                       + u" where operacao='Númeração de Nota Fiscal' and detalhe like '%[120] para [000130]%'"_qs),
              u"1"_qs);
    // 378 and 38 layout pixels from the header's corner: 100 and 10 mm.
    expectWordsAt(pdfWords(printer_->path()), {{u"000130(1/1)"_qs, 100.0, 38 / report::kFormPixelsPerMm}});
    EXPECT_LT(paperAgainstPreview(preview->rlViewer, screen->lastPrinted()->paper, printer_->path(), u"notafiscal"_qs), 0.002);
    if (qEnvironmentVariableIsSet("ZIVARA_RENDER_DIR")) {
        screen->PnFiscal->show();
        screen->grab().save(qEnvironmentVariable("ZIVARA_RENDER_DIR") + u"/notafiscal-screen.png"_qs);
    }
    // Closing the preview closes the screen whose panel it hid.
    QPointer<TNotaFiscalVenda> guard(screen);
    for (QDialog* d : printing::openPreviews())
        d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(printing::openPreviews().isEmpty());
    EXPECT_FALSE(guard);
    if (guard)
        guard->close();
}

// The goods-and-services form on a fresh configuration (no items count
// stored) puts six items on one page; a count the shop stored stands.
TEST_F(GoodsInvoice, TheGoodsAndServicesFormTakesItsOwnLinesUntilTheShopSetsACount)
{
    net(u"insert into venda (numero,empresa,tipo,total,cliente,emissao) values ('VN-6/06','LOJA1','1',60,'CIA','2026-12-10')"_qs);
    net(u"insert into cliente (fantasia,nome,cpf) values ('CIA','CIA LTDA','111.444.777-35')"_qs);
    if (netValue(u"select count(*) from configgr"_qs) == u"0"_qs)
        net(u"insert into configgr (NotaFiscalQtdeItens) values (0)"_qs);
    const QString stored = netValue(u"select ifnull(NotaFiscalQtdeItens,0) from configgr limit 1"_qs);
    items(6, 10);
    const struct {
        const char* count;
        int pages;
    } cases[] = {{"0", 1}, {"null", 1}, {"4", 2}};
    for (const auto& k : cases) {
        net(u"update configgr set NotaFiscalQtdeItens="_qs + QLatin1String(k.count));
        TNotaFiscalVenda* s = openScreen(u"121"_qs, u"LOJA1"_qs, u"VN-6/06"_qs, u"Oficina Produto Servico"_qs);
        ASSERT_TRUE(s->PreviewFiscalClick(true)) << k.count;
        ASSERT_TRUE(s->lastPrinted()) << k.count;
        EXPECT_EQ(s->lastPrinted()->pageCount, k.pages) << k.count;
        for (QDialog* d : printing::openPreviews())
            d->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    net(u"update configgr set NotaFiscalQtdeItens="_qs + (stored.isEmpty() ? u"0"_qs : stored));
}

// Refuses every supervisor release once its dialog runs.
class RefuseReleases : public QObject {
public:
    RefuseReleases() { qApp->installEventFilter(this); }
    ~RefuseReleases() override { qApp->removeEventFilter(this); }
    int asked = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* d = qobject_cast<shell::TLiberaSenha*>(watched)) {
                ++asked;
                QTimer::singleShot(0, d, [d] { d->reject(); });
            }
        return false;
    }
};

// Each question and check comes before anything is written: a refusal at
// any of them leaves counter, key, document and ledger as they were.
TEST_F(GoodsInvoice, QuestionsComeFirstAndARefusalWritesNothing)
{
    net(u"insert into venda (recno,numero,empresa,tipo,total,cliente,nf) values "
        "(1,'VN-7/06','LOJA1','1',10,'BEA',null),(2,'VN-8/06','LOJA1','1',10,'BEA','000123'),"
        "(3,'VN-9/06','LOJA1','2',10,'FORN',null),(4,'VN-10/06','LOJA10','1',10,'BEA',null)"_qs);
    net(u"insert into cliente (fantasia,nome,cep) values ('BEA','BEATRIZ','')"_qs);
    net(u"insert into recpag (recno,documento,empresa,cliente,valorprevisto) values (77,'AVULSO','LOJA1','BEA',10)"_qs);
    items(1, 10);
    const auto open = &GoodsInvoice::openScreen;
    const QString untouched = u"120|0|-,000123,-,-|-"_qs;

    // A number another sale of the company holds: asked, "NAO" stops.
    TNotaFiscalVenda* s = open(u"123"_qs, u"LOJA1"_qs, u"VN-7/06"_qs, u"ESTOQUE"_qs);
    EXPECT_FALSE(s->PreviewFiscalClick(true));
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    EXPECT_TRUE(ui::MessageBoxScript::shown()[0].text.startsWith(u"Número da Nota Fiscal já Existe no Documento [VN-8/06]"_qs));
    EXPECT_EQ(state(), untouched);
    s->close();

    // The register check: a customer without CEP.
    ui::MessageBoxScript::clear();
    hub().ListaConfigRede << u"movnotafiscalclienteobrigatorio"_qs << u"clientecepobriga"_qs;
    s = open(u"124"_qs, u"LOJA1"_qs, u"VN-7/06"_qs, u"ESTOQUE"_qs);
    EXPECT_FALSE(s->PreviewFiscalClick(true));
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    EXPECT_TRUE(ui::MessageBoxScript::shown()[0].text.endsWith(
        u". Falta preencher os seguintes campos no cadastro do cliente (CEP) !!!"_qs));
    EXPECT_EQ(state(), untouched);
    hub().ListaConfigRede.removeAll(u"movnotafiscalclienteobrigatorio"_qs);
    hub().ListaConfigRede.removeAll(u"clientecepobriga"_qs);
    s->close();

    // The goods-and-services form refuses a customer without a valid CPF or CNPJ.
    ui::MessageBoxScript::clear();
    s = open(u"124"_qs, u"LOJA1"_qs, u"VN-7/06"_qs, u"Oficina Produto Servico"_qs);
    EXPECT_FALSE(s->PreviewFiscalClick(true));
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    EXPECT_TRUE(ui::MessageBoxScript::shown()[0].text.endsWith(u", CPF incorreto. Verifique !!!"_qs));
    EXPECT_EQ(state(), untouched);
    s->close();

    // A purchase takes the same number unasked; LOJA10 is not LOJA1.
    ui::MessageBoxScript::clear();
    s = open(u"123"_qs, u"LOJA1"_qs, u"VN-9/06"_qs, u"ESTOQUE"_qs);
    EXPECT_TRUE(s->PreviewFiscalClick(false));
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
    EXPECT_EQ(state(), u"123|1|-,000123,000123,-|-"_qs);
    // Its impnf names the supplier's legal name.
    db::Query impnf(&hub().ZivaraLocal);
    ASSERT_TRUE(impnf.open(u"select NumeroNota,Entrada,Saida from impnf"_qs));
    EXPECT_EQ(impnf.field(0).asString(), u"000123"_qs);
    EXPECT_EQ(impnf.field(1).asString(), u"XX"_qs);
    for (QDialog* d : printing::openPreviews())
        d->close();

    // Printing it again asks the release; refused, nothing more is written.
    RefuseReleases releases;
    QPointer<TNotaFiscalVenda> again = open(u"125"_qs, u"LOJA1"_qs, u"VN-9/06"_qs, u"ESTOQUE"_qs);
    EXPECT_FALSE(again->PreviewFiscalClick(false));
    EXPECT_EQ(releases.asked, 1);
    EXPECT_EQ(state(), u"123|1|-,000123,000123,-|-"_qs);
    again->close();

    // The ledger origin writes only the ledger row's number and the counter.
    s = open(u"124"_qs, QString(), u"77"_qs, u"Ravodad"_qs);
    EXPECT_TRUE(s->PreviewFiscalClick(false));
    EXPECT_EQ(state(), u"124|2|-,000123,000123,-|000124"_qs);
    for (QDialog* d : printing::openPreviews())
        d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The counter the sequence question reads refused by the server: the print
// stops with the message to check the connection, before anything is laid
// out or written (a counter taken for 0 asked nothing and moved the
// sequence to the number typed).
TEST_F(GoodsInvoice, AnUnreadCounterStopsThePrint)
{
    net(u"insert into venda (recno,numero,empresa,tipo,total,cliente) values (1,'VN-3/06','LOJA1','1',10,'BEA')"_qs);
    net(u"insert into cliente (fantasia,nome) values ('BEA','BEATRIZ')"_qs);
    items(1, 10);
    const QString untouched = state();
    QPointer<TNotaFiscalVenda> s = openScreen(u"300"_qs, u"LOJA1"_qs, u"VN-3/06"_qs);
    {
        const FailingRead failing(hub().ZivaraRede, u"select NumNotaFiscal from contador"_qs, u"contador"_qs, u"NumNotaFiscal"_qs);
        EXPECT_FALSE(s->PreviewFiscalClick(false));
        EXPECT_GT(failing.reached, 0);
    }
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    EXPECT_TRUE(ui::MessageBoxScript::shown()[0].text.contains(u"não foi possível ler o contador de Notas Fiscais"_qs))
        << qPrintable(ui::MessageBoxScript::shown()[0].text);
    EXPECT_TRUE(ui::MessageBoxScript::shown()[0].text.contains(u"verifique a conexão com o servidor"_qs));
    EXPECT_FALSE(s->lastPrinted());
    EXPECT_TRUE(printing::openPreviews().isEmpty());
    // The counter's column comes back empty: the rest is as it was.
    EXPECT_EQ(state().section(u'|', 1), untouched.section(u'|', 1));
    s->close();
}

// A read the server refuses (the document, the addressee, the card fees,
// the bills) stops the print with the table named, before anything is laid
// out or spent: no invoice of a sale without its discount, bills or
// direction, nor one with a blank addressee.
TEST_F(GoodsInvoice, AReadTheServerRefusesStopsThePrint)
{
    net(u"insert into venda (recno,numero,empresa,tipo,total,descontototal,cliente) values (1,'VN-3/06','LOJA1','1',10,1,'BEA')"_qs);
    net(u"insert into cliente (fantasia,nome) values ('BEA','BEATRIZ')"_qs);
    net(u"insert into recpag (recno,documento,empresa,cliente,valorprevisto) values (1,'VN-3/06-F01','LOJA1','BEA',10)"_qs);
    items(1, 10);
    const QString untouched = state();
    // The document's read last: its column comes back empty.
    const struct {
        const char *starting, *table, *column;
        bool atOpening;
    } cases[] = {{"select * from cliente where Fantasia", "cliente", "Fantasia", false},
                 {"select Descricao,Administracao from formapag", "formapag", "Administracao", false},
                 {"select * from recpag where Cliente", "recpag", "Cliente", false},
                 {"select * from venda where Numero", "venda", "Numero", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        ui::MessageBoxScript::clear();
        QPointer<TNotaFiscalVenda> s;
        {
            const FailingRead failing(hub().ZivaraRede, QString::fromLatin1(c.starting), QString::fromLatin1(c.table),
                                      QString::fromLatin1(c.column));
            s = openScreen(u"121"_qs, u"LOJA1"_qs, u"VN-3/06"_qs);
            if (c.atOpening)
                EXPECT_GT(failing.reached, 0);
            else
                EXPECT_FALSE(s->PreviewFiscalClick(false));
            EXPECT_GT(failing.reached, 0);
        }
        if (c.atOpening)
            EXPECT_FALSE(s->PreviewFiscalClick(false));
        ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
        const QString told = ui::MessageBoxScript::shown()[0].text;
        EXPECT_TRUE(told.contains(u"não foi possível ler a tabela ("_qs + QLatin1String(c.table) + u") do servidor"_qs)) << qPrintable(told);
        EXPECT_TRUE(told.contains(u"A Nota Fiscal não foi impressa"_qs)) << qPrintable(told);
        EXPECT_FALSE(s->lastPrinted());
        EXPECT_TRUE(printing::openPreviews().isEmpty());
        EXPECT_EQ(state(), untouched);
        s->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Amounts typed with a point read as the program reads a typed amount:
// freight "7.35" is 7,35 and an ISS of "2.5" % is 2,5 %; a text that is no
// amount is refused before anything is spent.
TEST_F(GoodsInvoice, AmountsTypedWithAPointReadAsTyped)
{
    net(u"insert into venda (numero,empresa,tipo,total,cliente) values ('VN-31/06','LOJA1','1',110,'ANA')"_qs);
    net(u"insert into cliente (fantasia,nome,cpf) values ('ANA','ANA LTDA','123.456.789-09')"_qs);
    items(1, 100);
    services(1);
    TNotaFiscalVenda* s = openScreen(u"121"_qs, u"LOJA1"_qs, u"VN-31/06"_qs, u"Oficina Produto Servico"_qs);
    s->findChild<QLineEdit*>(u"valorfrete"_qs)->setText(u"7.35"_qs);
    s->EdIss->setText(u"2.5"_qs);
    ASSERT_TRUE(s->PreviewFiscalClick(true));
    EXPECT_EQ(impnfRow(u"truncate(ValorFrete,2)"_qs), u"7.35"_qs);
    ASSERT_TRUE(s->lastPrinted());
    EXPECT_EQ(pagesOf(*s->lastPrinted(), u"0,25"_qs), 1) << "2,5 % of the service's 10,00";
    for (QDialog* d : printing::openPreviews())
        d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QString before = state();
    ui::MessageBoxScript::clear();
    s = openScreen(u"122"_qs, u"LOJA1"_qs, u"VN-31/06"_qs, u"Oficina Produto Servico"_qs);
    s->findChild<QLineEdit*>(u"valorseguro"_qs)->setText(u"abc"_qs);
    bool printed = true;
    EXPECT_FALSE(ui::runGuarded([&] { printed = s->PreviewFiscalClick(false); }));
    EXPECT_TRUE(printed);  // stopped inside, never answered
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    EXPECT_TRUE(ui::MessageBoxScript::shown()[0].text.contains(u"Valor Seguro está Incorreto"_qs)) << qPrintable(ui::MessageBoxScript::shown()[0].text);
    EXPECT_FALSE(s->lastPrinted());
    EXPECT_EQ(state(), before);
    s->close();
}

// Reprinting a ledger row's invoice under the number the row holds is no
// change of sequence: nothing is asked and the counter stays.
TEST_F(GoodsInvoice, ALedgerRowsReprintKeepsTheCounter)
{
    net(u"insert into recpag (recno,documento,empresa,cliente,nf,valorprevisto) values (77,'AVULSO','LOJA1','BEA','000050',10)"_qs);
    items(1, 10);
    TNotaFiscalVenda* s = openScreen(u"000050"_qs, QString(), u"77"_qs, u"Ravodad"_qs);
    EXPECT_TRUE(s->PreviewFiscalClick(false));
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty()) << qPrintable(ui::MessageBoxScript::shown().front().text);
    EXPECT_EQ(state(), u"120|1||000050"_qs);
    s->close();
}

// A print that does not reach the printer (a file printer whose folder
// cannot be written) says why and spends nothing: not the counter, the
// sale's number, its ledger rows nor the key of the print; the next print,
// on a printer that works, asks no release and spends the number then. A
// ledger row's invoice the same.
TEST_F(GoodsInvoice, APrintThatFailsSpendsNothing)
{
    net(u"insert into venda (recno,numero,empresa,tipo,total,cliente) values (1,'VN-2/06','LOJA1','1',10,'BEA')"_qs);
    net(u"insert into cliente (fantasia,nome) values ('BEA','BEATRIZ')"_qs);
    net(u"insert into recpag (recno,documento,empresa,cliente,valorprevisto) values "
        "(1,'VN-2/06-F01','LOJA1','BEA',10),(77,'AVULSO','LOJA1','BEA',10)"_qs);
    items(1, 10);
    const QString untouched = state();
    ASSERT_EQ(untouched, u"120|0|-|-,-"_qs);
    RefuseReleases releases;
    const struct {
        const char *number, *document, *origin, *spent;
    } cases[] = {{"121", "VN-2/06", "ESTOQUE", "121|1|000121|000121,-"}, {"122", "77", "Ravodad", "122|2|000121|000121,000122"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.origin);
        printer_->breakFolder();
        ui::MessageBoxScript::clear();
        const QString before = state();
        TNotaFiscalVenda* s = openScreen(QString::fromLatin1(c.number), u"LOJA1"_qs, QString::fromLatin1(c.document),
                                         QString::fromLatin1(c.origin));
        EXPECT_TRUE(s->PreviewFiscalClick(false));
        ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
        EXPECT_TRUE(ui::MessageBoxScript::shown()[0].text.startsWith(u"Não foi possível gravar o arquivo "_qs))
            << qPrintable(ui::MessageBoxScript::shown()[0].text);
        EXPECT_TRUE(ui::MessageBoxScript::shown()[0].text.endsWith(u"da impressora \"ARQUIVO\": nada foi impresso."_qs));
        EXPECT_EQ(state(), before);
        s->close();

        printer_->repairFolder();
        ui::MessageBoxScript::clear();
        s = openScreen(QString::fromLatin1(c.number), u"LOJA1"_qs, QString::fromLatin1(c.document), QString::fromLatin1(c.origin));
        EXPECT_TRUE(s->PreviewFiscalClick(false));
        EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
        EXPECT_EQ(releases.asked, 0);
        EXPECT_EQ(state(), QString::fromLatin1(c.spent));
        EXPECT_GT(pdfPageCount(printer_->path()), 0);
        s->close();
    }
}

// The screen's own rules: the workshop keeps the document's total, the
// number locks without its right, Delete on the carrier list empties the
// name only.
TEST_F(GoodsInvoice, ScreenKeepsItsFields)
{
    net(u"insert into os (numero,empresa,tipo,total,descontototal,acrescimototal,cliente) values ('OS-12/06','LOJA1','1',100,10,5,'ANA')"_qs);
    items(1, 100);
    hub().ListaDireitos.removeAll(u"alterarsequencianotafiscal"_qs);
    hub().sql().ExecLocalSql(u"update dadosnf set TransNome='TRANSPORTES SUL', TransEnd='RUA A', Placa='ABC1234'"_qs);
    auto* s = new TNotaFiscalVenda(hub());
    s->MostrarNotaFiscal(InvoiceOpening::fromArgs({u"000121"_qs, u"LOJA1"_qs, u"Oficina Produto Servico"_qs, u"0"_qs, u"2"_qs, u"0"_qs,
                                                   u"3"_qs, u"0"_qs, u"0"_qs, QString(), u"OS-12/06"_qs}),
                         false);
    EXPECT_EQ(s->findChild<QLineEdit*>(u"valortotal"_qs)->text(), u"100,00"_qs);
    EXPECT_TRUE(s->EdNumero->isReadOnly());
    QLineEdit* name = s->DbgTransportadora->lineEdit();
    EXPECT_EQ(name->text(), u"TRANSPORTES SUL"_qs);
    QTest::keyClick(name, Qt::Key_Delete);
    EXPECT_TRUE(name->text().isEmpty());
    db::Query row(&hub().ZivaraLocal);
    ASSERT_TRUE(row.open(u"select concat_ws('|',ifnull(TransNome,''),TransEnd,Placa) from dadosnf"_qs));
    EXPECT_EQ(row.field(0).asString(), u"|RUA A|ABC1234"_qs);
    s->close();
}

// The document's amounts and dates with cents and hours: the discount,
// surcharge and freight of a sale, the total of a workshop's order, the
// issue and exit dates.
TEST_F(GoodsInvoice, TheDocumentsAmountsAndDatesReachTheInvoice)
{
    net(u"insert into venda (numero,empresa,tipo,total,descontototal,acrescimototal,frete,cliente,emissao) values "
        "('VN-11/06','LOJA1','1',199.10,10.5,2.25,7.35,'ANA','2026-12-10 15:30:00')"_qs);
    net(u"insert into os (numero,empresa,tipo,total,descontototal,cliente,emissao) values ('OS-13/06','LOJA1','1',100.5,10.5,'ANA','2026-12-11')"_qs);
    net(u"insert into cliente (fantasia,nome) values ('ANA','ANA LTDA')"_qs);
    items(2, 100);
    const struct {
        const char *document, *origin, *total, *freight, *issued;
    } cases[] = {{"VN-11/06", "ESTOQUE", "199,10", "7,35", "10/12/26"}, {"OS-13/06", "Oficina Produto Servico", "100,50", "0,00", "11/12/26"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        TNotaFiscalVenda* s = openScreen(u"121"_qs, u"LOJA1"_qs, QString::fromLatin1(c.document), QString::fromLatin1(c.origin));
        EXPECT_EQ(s->findChild<QLineEdit*>(u"valortotal"_qs)->text(), QString::fromLatin1(c.total));
        EXPECT_EQ(s->findChild<QLineEdit*>(u"valorfrete"_qs)->text(), QString::fromLatin1(c.freight));
        EXPECT_EQ(s->Emissao->text(), QString::fromLatin1(c.issued));
        EXPECT_EQ(s->DataES->text(), QString::fromLatin1(c.issued));
        s->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // On paper: the sale's total and its dates.
    TNotaFiscalVenda* s = openScreen(u"121"_qs, u"LOJA1"_qs, u"VN-11/06"_qs);
    ASSERT_TRUE(s->PreviewFiscalClick(true));
    EXPECT_EQ(impnfRow(u"truncate(ValorTotal,2),truncate(ValorFrete,2),Emissao"_qs), u"199.10|7.35|2026-12-10"_qs);
    ASSERT_TRUE(s->lastPrinted());
    EXPECT_EQ(pagesOf(*s->lastPrinted(), u"199,10"_qs), 1);
    EXPECT_EQ(pagesOf(*s->lastPrinted(), u"10/12/2026"_qs), 1);
    for (QDialog* d : printing::openPreviews())
        d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Freight, insurance and other expenses are each invoice's own: what the
// sales screen left for its invoice and what was typed on it do not reach
// the next invoice, whose document has none.
TEST_F(GoodsInvoice, EachInvoiceStartsFromItsOwnAmounts)
{
    net(u"insert into venda (numero,empresa,tipo,total,acrescimototal,cliente) values ('VN-12/06','LOJA1','1',105,5,'ANA'),"
        "('VN-13/06','LOJA1','1',100,0,'ANA')"_qs);
    net(u"insert into cliente (fantasia,nome) values ('ANA','ANA LTDA')"_qs);
    items(1, 100);
    // The sales screen hands its surcharge over as other expenses.
    hub().sql().ExecLocalSql(u"update dadosnf set OutrasDespesas=5"_qs);
    TNotaFiscalVenda* s = openScreen(u"121"_qs, u"LOJA1"_qs, u"VN-12/06"_qs);
    EXPECT_EQ(s->findChild<QLineEdit*>(u"outrasdespesas"_qs)->text(), u"5,00"_qs);
    EXPECT_EQ(s->findChild<QLineEdit*>(u"valortotal"_qs)->text(), u"105,00"_qs);
    s->findChild<QLineEdit*>(u"valorseguro"_qs)->setText(u"3,20"_qs);
    s->findChild<QLineEdit*>(u"valorfrete"_qs)->setText(u"12,10"_qs);
    ASSERT_TRUE(s->PreviewFiscalClick(true));
    const QString boxes = u"truncate(OutrasDespesas,2),truncate(ValorSeguro,2),truncate(ValorFrete,2),truncate(ValorTotal,2)"_qs;
    EXPECT_EQ(impnfRow(boxes), u"5.00|3.20|12.10|105.00"_qs);
    for (QDialog* d : printing::openPreviews())
        d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    s = openScreen(u"122"_qs, u"LOJA1"_qs, u"VN-13/06"_qs);
    for (const char* box : {"outrasdespesas", "valorseguro", "valorfrete"})
        EXPECT_EQ(s->findChild<QLineEdit*>(QLatin1String(box))->text(), u"0,00"_qs) << box;
    ASSERT_TRUE(s->PreviewFiscalClick(true));
    EXPECT_EQ(impnfRow(boxes), u"0.00|0.00|0.00|100.00"_qs);
    for (QDialog* d : printing::openPreviews())
        d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// So are the volumes and weights of the transport box: what the sales
// screen counted for its sale, and what was typed on its invoice, do not
// reach the next invoice of a workshop's order, a ledger row or a fuel
// sale, whose documents count none; the carrier stays for the next.
TEST_F(GoodsInvoice, EachInvoiceStartsFromItsOwnVolumesAndWeights)
{
    net(u"insert into venda (numero,empresa,tipo,total,cliente) values ('VN-21/06','LOJA1','1',100,'ANA'),"
        "('VN-22/06','LOJA1','1',100,'ANA'),('VN-23/06','LOJA1','1',100,'ANA')"_qs);
    net(u"insert into os (numero,empresa,tipo,total,cliente) values ('OS-21/06','LOJA1','1',100,'ANA')"_qs);
    net(u"insert into cliente (fantasia,nome,cpf) values ('ANA','ANA LTDA','123.456.789-09')"_qs);
    items(1, 100);
    const QStringList boxes{u"TransQtde"_qs, u"TransPesoBruto"_qs, u"TransPesoLiquido"_qs};
    const QString printed = u"ifnull(TransQtde,''),ifnull(TransPesoBruto,''),ifnull(TransPesoLiquido,''),ifnull(TransNome,'')"_qs;
    const struct {
        const char *sale, *document, *origin;
    } cases[] = {{"VN-21/06", "OS-21/06", "Oficina Servico Produto"}, {"VN-22/06", "77", "Ravodad"}, {"VN-23/06", "MV-21", "PetraxVenda"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.origin);
        // The sales screen hands its sale's volumes and weights over.
        hub().sql().ExecLocalSql(u"update dadosnf set TransQtde='3',TransPesoBruto='12.5',TransPesoLiquido='12.5',TransNome='TRANSPORTES SUL'"_qs);
        TNotaFiscalVenda* s = openScreen(u"121"_qs, u"LOJA1"_qs, QString::fromLatin1(c.sale));
        EXPECT_EQ(s->findChild<QLineEdit*>(u"TransPesoBruto"_qs)->text(), u"12.5"_qs);
        s->findChild<QLineEdit*>(u"TransPesoLiquido"_qs)->setText(u"11,8"_qs);
        ASSERT_TRUE(s->PreviewFiscalClick(true));
        EXPECT_EQ(impnfRow(printed), u"3|12.5|11,8|TRANSPORTES SUL"_qs);
        for (QDialog* d : printing::openPreviews())
            d->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        s = openScreen(u"122"_qs, u"LOJA1"_qs, QString::fromLatin1(c.document), QString::fromLatin1(c.origin));
        for (const QString& box : boxes)
            EXPECT_EQ(s->findChild<QLineEdit*>(box)->text(), QString()) << qPrintable(box);
        ASSERT_TRUE(s->PreviewFiscalClick(true));
        EXPECT_EQ(impnfRow(printed), u"|||TRANSPORTES SUL"_qs);
        for (QDialog* d : printing::openPreviews())
            d->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The CFOP typed is kept: found with or without its dot it shows its
// nature; one the table lacks stays when the nature is passed through by
// Enter; a nature chosen gives its own code.
TEST_F(GoodsInvoice, TheCfopTypedIsKeptAndANatureChosenGivesItsCode)
{
    net(u"delete from natureza"_qs);
    net(u"insert into natureza (codigo,descricao) values ('5.120','VENDA A ORDEM'),('5.102','VENDA DE MERCADORIA')"_qs);
    net(u"insert into venda (numero,empresa,tipo,total,cliente) values ('VN-7/06','LOJA1','1',60,'ANA')"_qs);
    items(1, 60);
    TNotaFiscalVenda* s = openScreen(u"000121"_qs, u"LOJA1"_qs, u"VN-7/06"_qs);
    s->show();
    QApplication::setActiveWindow(s);
    QLineEdit* nature = s->EdNatureza->lineEdit();
    const auto typeCfop = [&](const QString& cfop) {
        s->EdCFOP->setFocus();
        s->EdCFOP->selectAll();
        QTest::keyClicks(s->EdCFOP, cfop);
        s->EdNatureza->setFocus();  // Tab to the nature
    };
    typeCfop(u"5102"_qs);
    EXPECT_EQ(s->EdCFOP->text(), u"5.102"_qs);
    EXPECT_EQ(s->EdNatureza->currentText(), u"VENDA DE MERCADORIA"_qs);

    typeCfop(u"5949"_qs);
    QTest::keyClick(nature, Qt::Key_Return);
    EXPECT_EQ(s->EdCFOP->text(), u"5949"_qs) << "passing through the nature keeps the CFOP";

    QTest::keyClick(s->EdNatureza, Qt::Key_Up);  // VENDA A ORDEM
    EXPECT_EQ(s->EdCFOP->text(), u"5.120"_qs) << "a nature chosen gives its code";
    s->close();
    delete s;
}

// The invoice row: the instalments of the document's ledger rows by the
// invoice number, grossed up by the card fee, the addressee and the marks.
TEST_F(GoodsInvoice, WorkDataTakesTheBillsOfTheLedger)
{
    net(u"insert into venda (recno,numero,empresa,tipo,total,cliente,nf) values (1,'VN-10/06','LOJA1','1',295,'ANA','000123')"_qs);
    net(u"insert into cliente (fantasia,nome,cgc,cpf,identidade) values ('ANA','ANA LTDA','','.   .   -','MG-12')"_qs);
    net(u"delete from formapag"_qs);
    net(u"insert into formapag (descricao,administracao) values ('CARTAO',5)"_qs);
    net(u"insert into recpag (documento,empresa,cliente,nf,valorprevisto,datavencimento,formapagamento) values "
        "('VN-10/06-F01','LOJA1','ANA','000123',100,'2026-12-20',''),"
        "('VN-10/06-F02','LOJA1','ANA','000123',95,'2027-01-20','CARTAO'),"
        "('VN-10/06-F03','LOJA1','ANA','000123',100,'2027-02-20',''),"
        "('VN-10/06-F04','LOJA10','ANA','000123',100,'2027-03-20','')"_qs);
    items(1, 10);
    auto* s = new TNotaFiscalVenda(hub());
    s->MostrarNotaFiscal(InvoiceOpening::fromArgs({u"000123"_qs, u"LOJA1"_qs, u"ESTOQUE"_qs, u"0"_qs, u"0"_qs, u"0"_qs, u"0"_qs,
                                                   u"0"_qs, u"0"_qs, QString(), u"VN-10/06"_qs}),
                         false);
    ASSERT_TRUE(s->PreviewFiscalClick(true));
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
    db::Query row(&hub().ZivaraLocal);
    ASSERT_TRUE(row.open(u"select concat_ws('|',NumeroNota,Saida,Cliente,CPFCGC,Fatura1,Fatura2,Fatura3,ifnull(Fatura4,'-'),"
                         "truncate(ValorFatura2,2),VencimentoFatura3) from impnf"_qs));
    EXPECT_EQ(row.field(0).asString(), u"000123|XX|ANA LTDA|MG-12|000123-F01|000123-F02|000123-F03|-|100.00|2027-02-20"_qs);
    // Its own number: the counter and the ledger stay.
    EXPECT_EQ(netValue(u"select NumNotaFiscal from contador"_qs), u"120"_qs);
    for (QDialog* d : printing::openPreviews())
        d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
