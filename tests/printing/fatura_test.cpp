// The bills: the bill with its duplicates placed by the workstation's
// layout row, the complete bill of one ledger row and the service bill,
// read text by text from their prepared pages and from their PDF.
#include "hubtest.h"
#include "fixtures.h"
#include "paperfixture.h"
#include "platform/db/query.h"
#include "platform/print/pages.h"
#include "platform/report/prepared.h"
#include "printing/api/fatura.h"
#include "printing/api/preview.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;

namespace {

class Fatura : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(u"fat"_s);
        open(u"select * from cliente limit 0"_s, hub().ZivaraRede);
        open(u"select * from recpag limit 0"_s, hub().ZivaraRede);
        for (const char* t : {"configdp", "impdup"})
            open(u"select * from "_s + QLatin1String(t) + u" limit 0"_s, hub().ZivaraLocal);
    }
    void SetUp() override
    {
        local(u"delete from impdup"_s);
        local(u"update configdp set PapelAlt=153, PapelLargura=213, FTNLeft=707"_s);
        exec(u"delete from cliente"_s);
        exec(u"delete from recpag"_s);
    }
    static void open(const QString& sql, db::Connection& c)
    {
        db::Query q;
        ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, c, sql, false)) << qPrintable(sql);
    }
    static void exec(const QString& sql, db::Connection* c = nullptr)
    {
        db::Query q(c ? c : &hub().ZivaraRede);
        ASSERT_TRUE(q.exec(sql)) << qPrintable(sql);
    }
    static void local(const QString& sql) { exec(sql, &hub().ZivaraLocal); }
    // A bill of three instalments, as the movement screen leaves impdup.
    static void threeInstalments()
    {
        local(u"insert into impdup (Cliente,CPFCGC,Endereco,Municipio,UF,Emissao,ValorFatura,ValorDuplicata,Fatura,"
              "Duplicata,VencimentoFatura,Extenso) values "
              "('JOSE D''ÁVILA ME','12.345.678/0001-95','RUA A','SANTOS','SP','2026-12-15',100,100,'VN-7','VN-7-F01',"
              "'2027-01-15','CEM REAIS'),"
              "('JOSE D''ÁVILA ME','12.345.678/0001-95','RUA A','SANTOS','SP','2026-12-15',1250.5,1250.5,'VN-7',"
              "'VN-7-F02','2027-02-15','MIL DUZENTOS E CINQUENTA REAIS E CINQUENTA CENTAVOS'),"
              "('JOSE D''ÁVILA ME','12.345.678/0001-95','RUA A','SANTOS','SP','2026-12-15',150,150,'VN-7','VN-7',"
              "'2027-03-15','CENTO E CINQUENTA REAIS')"_s);
    }
    static std::unique_ptr<printing::TQrNotaFatura> bill()
    {
        auto form = std::make_unique<printing::TQrNotaFatura>();
        db::Query q(&hub().ZivaraLocal);
        EXPECT_TRUE(q.open(u"select * from impdup"_s));
        form->load(q);
        form->ConfigNota(hub().ZivaraLocal);
        form->Monta();
        return form;
    }
    static const report::PreparedItem* find(const report::Prepared& p, int page, const QString& text)
    {
        for (const report::PreparedItem& i : p.items)
            if (i.page == page && i.text == text)
                return &i;
        return nullptr;
    }
    static bool onAnyPage(const report::Prepared& p, const QString& text)
    {
        for (const report::PreparedItem& i : p.items)
            if (i.text == text)
                return true;
        return false;
    }
    // The text of a PDF export.
    static QString pdfText(print::PageReport& form, const QString& name)
    {
        const QString pdf = screenshotPath(name + u".pdf"_s);
        EXPECT_TRUE(print::exportPdf(form, pdf));
        QProcess p;
        p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        EXPECT_TRUE(p.waitForFinished(-1) && p.exitCode() == 0) << "pdftotext could not read " << qPrintable(pdf);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    static void picture(const report::Prepared& p, int page, const QString& name)
    {
        const QSizeF mm = p.paper;
        QImage image(int(mm.width() * 4), int(mm.height() * 4), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(4, 4);
        p.paintPage(page, painter);
        painter.end();
        keepPicture(image, name + u".png"_s);
    }
};

// Each instalment prints its own block, where the workstation's layout row
// puts it, on the paper that row gives; a later change of the row shows at
// the next print.
TEST_F(Fatura, BillBlocksFollowTheWorkstationLayout)
{
    threeInstalments();
    auto form = bill();
    EXPECT_EQ(form->pageSize.size(QPageSize::Millimeter), QSizeF(213, 153));
    report::Prepared p = report::prepare(*form);
    // A 153 mm form holds one block of 319 pixels.
    ASSERT_EQ(p.pageCount, 3);
    const struct {
        const char *number, *value, *due, *words;
    } pages[] = {{"VN-7-F01", "100,00", "15/01/2027", "CEM REAIS"},
                 {"VN-7-F02", "1.250,50", "15/02/2027", "MIL DUZENTOS E CINQUENTA REAIS E CINQUENTA CENTAVOS"},
                 {"VN-7", "150,00", "15/03/2027", "CENTO E CINQUENTA REAIS"}};
    for (int page = 0; page < 3; ++page) {
        const auto& e = pages[page];
        SCOPED_TRACE(page);
        EXPECT_TRUE(find(p, page, QString::fromLatin1(e.number)));
        // The bill and the duplicate both carry the amount, the duplicate 3 as masked as the others.
        int amounts = 0;
        for (const report::PreparedItem& i : p.items)
            amounts += i.page == page && i.text == QLatin1String(e.value) ? 1 : 0;
        EXPECT_EQ(amounts, 2);
        EXPECT_TRUE(find(p, page, QString::fromLatin1(e.due)));
        EXPECT_TRUE(find(p, page, u"15/12/2026"_s));
        EXPECT_TRUE(find(p, page, u"JOSE D'ÁVILA ME"_s));
        // The words wrap inside their box rather than run off it.
        QString words;
        for (const report::PreparedItem& i : p.items)
            if (i.page == page && i.box.top() >= 373 / report::kFormPixelsPerMm * 10 - 1)
                words += (words.isEmpty() ? QString() : u" "_s) + i.text;
        EXPECT_EQ(words, QString::fromLatin1(e.words));
    }
    // Without "-F" the bill and the duplicate read the same number.
    int sevens = 0;
    for (const report::PreparedItem& i : p.items)
        sevens += i.page == 2 && i.text == u"VN-7"_s ? 1 : 0;
    EXPECT_EQ(sevens, 2);
    // The bill's number; the duplicate's is VN-7-F01.
    const report::PreparedItem* number = find(p, 0, u"VN-7"_s);
    ASSERT_TRUE(number);
    EXPECT_NEAR(number->box.left(), 707 / report::kFormPixelsPerMm * 10, 1.5);
    picture(p, 1, u"fatura-duplicata"_s);

    // The designer moved the number and chose an A4 sheet: three blocks to a page.
    local(u"update configdp set FTNLeft=100, PapelAlt=297, PapelLargura=210"_s);
    form = bill();
    p = report::prepare(*form);
    EXPECT_EQ(p.pageCount, 1);
    number = find(p, 0, u"VN-7"_s);
    ASSERT_TRUE(number);
    EXPECT_NEAR(number->box.left(), 100 / report::kFormPixelsPerMm * 10, 1.5);
    EXPECT_TRUE(find(p, 0, u"CENTO E CINQUENTA REAIS"_s));

    // A blank sheet cannot be printed on: the factory paper stands.
    local(u"update configdp set PapelAlt=0, PapelLargura=0"_s);
    EXPECT_EQ(bill()->pageSize.size(QPageSize::Millimeter), QSizeF(213, 153));

    const QString text = pdfText(*form, u"fatura-duplicata"_s);
    for (const char* t : {"VN-7-F02", "1.250,50", "15/03/2027", "SANTOS", "12.345.678/0001-95"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;
}

// The bill from its viewer: "Imprima" puts each field on the paper where
// the layout row puts it, page one as the viewer draws it.
TEST_F(Fatura, BillPrintsWhatItsViewerShows)
{
    FilePrinter printer;
    threeInstalments();
    std::shared_ptr<printing::TQrNotaFatura> form = bill();
    printing::PreVisualizaNovo(nullptr, form, u"V"_s, {}, {}, nullptr, &hub());
    auto* w = qobject_cast<printing::TPreImprimeNovo*>(printing::openPreviews().value(0));
    ASSERT_TRUE(w);
    printFromPanel(w->ImprimirPreImpressao, w->EscolherImpressora);
    // The places the layout row gives, as the viewer's paper laid them out.
    const report::Prepared p = report::prepare(*form);
    const std::vector<PlacedWord> places = placesOf(p);
    ASSERT_GE(places.size(), 6u);
    const std::vector<PdfWord> words = pdfWords(printer.path());
    expectWordsAt(words, places);
    // The number of the first bill 707 layout pixels from the sheet's edge.
    const PdfWord* number = pdfWord(words, u"VN-7"_s);
    ASSERT_TRUE(number);
    EXPECT_NEAR(number->box.left(), 707 / report::kFormPixelsPerMm, 1.0);
    EXPECT_LT(paperAgainstPreview(w->rlViewer, p.paper, printer.path(), u"fatura"_s), 0.002);
    delete w;
}

// The complete bill takes the ledger row and the customer of its trade
// name, quotes and accents as they stand; without the customer its fields
// stay empty and the bill still prints.
TEST_F(Fatura, CompleteBillOfALedgerRow)
{
    hub().setSetting(u"NomeEmpresa"_s, u"LOJA MODELO"_s);
    exec(u"insert into cliente (fantasia,nome,cpf,cgc,endereco,numero,cidade,estado,inscricaoestadual) values "
         "('D''ÁVILA','JOSE D''ÁVILA ME','111.222.333-96','','RUA TREZE DE MAIO','45','SANTOS','SP','ISENTO')"_s);
    exec(u"insert into recpag (documento,cliente,empresa,tipo,valorprevisto,datadocumento,datavencimento) values "
         "('VN-7-F01','D''ÁVILA','LOJA','2',1250.5,'2026-12-15','2027-01-15'),"
         "('VN-8','SEM CADASTRO','LOJA','2',10,'2026-12-15','2027-01-15')"_s);
    db::Query row(&hub().ZivaraRede);
    ASSERT_TRUE(row.open(u"select * from recpag order by documento"_s));
    printing::TFaturaCompleta form;
    form.fill(hub(), row);
    EXPECT_EQ(form.QrNomeFantasia, u"D'ÁVILA"_s);
    EXPECT_EQ(form.QrCpfCnpj, u"111.222.333-96"_s);  // no CNPJ: the CPF
    EXPECT_EQ(form.QrPracaPagamento, u"SANTOS"_s);
    EXPECT_EQ(form.QrEndereco, u"RUA TREZE DE MAIO, 45"_s);  // the house number with its street
    EXPECT_EQ(form.QrPagarei, u"acima que pagarei(emos) à LOJA MODELO"_s);
    form.Monta();
    const report::Prepared p = report::prepare(form);
    ASSERT_EQ(p.pageCount, 1);
    for (const QString& t : {u"VN-7-F01"_s, u"1.250,50"_s, u"15/01/2027"_s, u"Nome do Sacado:"_s, u"ISENTO"_s, u"SP"_s})
        EXPECT_TRUE(onAnyPage(p, t)) << qPrintable(t);
    // The customer signs under its own name, at the foot of the page.
    const report::PreparedItem* signs = nullptr;
    for (const report::PreparedItem& i : p.items)
        if (i.text == u"D'ÁVILA"_s && (!signs || i.box.top() > signs->box.top()))
            signs = &i;
    ASSERT_TRUE(signs);
    EXPECT_GT(signs->box.top(), 2500);
    picture(p, 0, u"fatura-completa-a4"_s);
    EXPECT_TRUE(pdfText(form, u"fatura-completa-a4"_s).contains(u"DUPLICATA DE VENDA MERCANTIL"_s));

    row.next();
    printing::TFaturaCompleta stranger;
    stranger.fill(hub(), row);
    EXPECT_TRUE(stranger.QrNomeFantasia.isEmpty());
    EXPECT_EQ(stranger.QrValor, u"10,00"_s);
    stranger.Monta();
    EXPECT_EQ(report::prepare(stranger).pageCount, 1);
}

// The service bill: its captions over the document's service lines, the
// header and foot on every page; in Angola the NIF and the C.P., no tax and
// the bill's value as the net.
TEST_F(Fatura, ServiceBillByCountry)
{
    struct Case {
        const char* country;
        const char *fiscal, *postal, *net;
        bool taxes;
    };
    for (const Case& c : {Case{"BRASIL", "CPF/CNPJ:", "CEP:", "85,35", true}, Case{"ANGOLA", "NIF", "C.P.", "100,00", false}}) {
        SCOPED_TRACE(c.country);
        printing::TFaturaEspecial form;
        form.pais = QString::fromLatin1(c.country);
        form.moeda = u"Kz"_s;
        form.QrValorFatura = u"100,00"_s;
        form.QrFatura = u"VN-7"_s;
        form.QrExtenso = {u"CINQUENTA REAIS"_s, u"CINQUENTA REAIS"_s};
        form.QrImposto = u"10,00"_s;
        form.QrCSLL = u"1,00"_s;
        form.QrPIS = u"0,65"_s;
        form.QrCOFINS = u"3,00"_s;
        form.QrLiquido = u"85,35"_s;
        form.InscricaoEstadual = u"ISENTO"_s;
        form.Total = u"100,00"_s;
        form.QRMemo1 = {u"OBRIGADO"_s};
        for (int i = 1; i <= 40; ++i)
            form.lines.push_back({u"SERVICO %1"_s.arg(i), u"1,50"_s});
        form.Monta();
        const report::Prepared p = report::prepare(form);
        ASSERT_EQ(p.pageCount, 2);
        for (int page = 0; page < 2; ++page) {
            EXPECT_TRUE(find(p, page, QString::fromLatin1(c.fiscal)));
            EXPECT_TRUE(find(p, page, QString::fromLatin1(c.postal)));
            EXPECT_TRUE(find(p, page, u"OBRIGADO"_s));
            EXPECT_TRUE(find(p, page, u"Descrição dos Serviços"_s));
        }
        EXPECT_TRUE(onAnyPage(p, u"SERVICO 1"_s));
        EXPECT_TRUE(onAnyPage(p, u"SERVICO 40"_s));
        EXPECT_TRUE(find(p, 1, u"SERVICO 40"_s));
        const report::PreparedItem* label = find(p, 0, u"Líquido a Receber"_s);
        ASSERT_TRUE(label);
        QStringList net;
        for (const report::PreparedItem& i : p.items)
            if (i.page == 0 && i.box.top() == label->box.top() && &i != label)
                net << i.text;
        EXPECT_EQ(net, (QStringList{u"Kz"_s, QString::fromLatin1(c.net)}));
        for (const QString& t : {u"C.S.L.L."_s, u"COFINS"_s, u"3,00"_s, u"Insc.Est.:"_s, u"ISENTO"_s})
            EXPECT_EQ(onAnyPage(p, t), c.taxes) << qPrintable(t);
        int symbols = 0;
        for (const report::PreparedItem& i : p.items)
            symbols += i.page == 0 && i.text == u"Kz"_s ? 1 : 0;
        EXPECT_EQ(symbols, c.taxes ? 6 : 2);
        picture(p, 0, u"fatura-servicos-"_s + QString::fromLatin1(c.country).toLower());
    }
}

} // namespace
