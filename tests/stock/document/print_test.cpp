// The document screen's print panel and the simple A4 note.
#include "document_fixture.h"
#include "platform/report/bandedreport.h"
#include "printing/printing_api.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/hub/printers.h"
#include "platform/print/pages.h"
#include "platform/print/systemprinters.h"
#include "screenstate.h"
#include <QDir>
#include <QComboBox>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace document_test {

class DocumentPrint : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        db::Query q;
        ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from dolar limit 0"_s, false));
        exec(u"delete from dolar"_s);
        hub().setSetting(u"TituloVenda"_s, u"NOTA DE VENDA"_s);  // the sale's note title
        hub().setSetting(u"NomeEmpresa"_s, u"LOJA MODELO"_s);
        hub().ListaDireitos << u"vendaimprimir"_s << u"compraimprimir"_s << u"expedicaoimprimir"_s << u"devclienteimprimir"_s;
    }
    void TearDown() override
    {
        for (QDialog* d : printing::openPreviews())
            d->close();
        DocumentTest::TearDown();
    }
    static void product(const QString& code, const QString& type = u"Produto"_s)
    {
        exec(u"insert into estoque (codigo,empresa,descricao,tipoproduto) values ("_s + db::quote(code) + u",'LOJA','X',"_s
             + db::quote(type) + u')');
    }
    // Chooses a layout and presses Preview (or Print).
    void print(const QString& layout, bool toPrinter = false)
    {
        click(u"PreviewGeral"_s);
        ASSERT_TRUE(shown(u"PnImprimir"_s));
        const int at = named<QComboBox>(*screen, u"CbTipoListagem"_s)->findText(layout);
        ASSERT_GE(at, 0) << qPrintable(layout);
        named<QComboBox>(*screen, u"CbTipoListagem"_s)->setCurrentIndex(at);
        screen->findChild<QPushButton*>(toPrinter ? u"Print"_s : u"SigaImprimir"_s)->click();
    }
    QString note() const { return screen->lastNote ? screen->lastNote->text() : QString(); }
    // A sale of an ordinary item, a raw material and a line of tipo "R".
    static void threeLines(const QString& number)
    {
        line(number, u"P1"_s, {u"detalhada='PARAFUSO'"_s, u"vlipi=0"_s});
        exec(u"update vendadet set qtde=2,precovenda=10,total=20 where codigo='P1'"_s);
        line(number, u"M1"_s, {u"detalhada='ACO BRUTO'"_s});
        exec(u"update vendadet set precovenda=5,total=5 where codigo='M1'"_s);
        line(number, u"R1"_s, {u"detalhada='RETIRADO'"_s, u"tipo='R'"_s});
        exec(u"update vendadet set precovenda=7,total=7 where codigo='R1'"_s);
        product(u"P1"_s);
        product(u"M1"_s, u"Matéria Prima"_s);
        product(u"R1"_s);
    }
};

TEST_F(DocumentPrint, ThePanelNamesWhomTheDocumentIsFor)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"cliente='BRUNO'"_s});
    document(u"VN-2"_s, u"1"_s, u"2026-12-13"_s, {u"cliente='PROSPECTO'"_s});
    document(u"CP-1"_s, u"2"_s, u"2026-12-14"_s, {u"cliente='ATACADO'"_s});
    document(u"CP-2"_s, u"2"_s, u"2026-12-13"_s, {u"cliente='SUMIDO'"_s});
    exec(u"insert into cliente (fantasia,apelido) values ('BRUNO','BRUNINHO')"_s);
    exec(u"insert into clipot (fantasia,apelido) values ('PROSPECTO','PROSPA')"_s);
    exec(u"insert into fornec (fantasia,contato) values ('ATACADO','ANA')"_s);
    TEstoqueSaida& s = open();
    const auto attention = [&](const QString& number) {
        EXPECT_TRUE(s.documentModule().Venda().locate(u"NUMERO"_s, {number}));
        click(u"PreviewGeral"_s);
        EXPECT_TRUE(shown(u"PnImprimir"_s));
        EXPECT_EQ(named<QLineEdit>(s, u"EdPis"_s)->text(), u"0,65"_s);
        return named<QLineEdit>(s, u"Att"_s)->text();
    };
    EXPECT_EQ(attention(u"VN-1"_s), u"BRUNINHO"_s);
    testing_support::keepPicture(&s, u"estoquesaida-imprimir.png"_s);
    EXPECT_EQ(attention(u"VN-2"_s), u"PROSPA"_s);
    choose(Kind::Compra);
    EXPECT_EQ(attention(u"CP-1"_s), u"ANA"_s);
    EXPECT_EQ(attention(u"CP-2"_s), QString());
    s.findChild<QPushButton*>(u"SaidaImprimir"_s)->click();
    EXPECT_FALSE(shown(u"PnImprimir"_s));
    EXPECT_EQ(QApplication::focusWidget(), listGrid(s));
}

TEST_F(DocumentPrint, TotalOpensTheCalculatorAndImpressoraChoosesWherePrintPrints)
{
    print::overrideSystemPrinters(true, {u"Cozinha"_s}, u"Cozinha"_s);
    hub().printers().CheckInstalledPrinters();
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"total=20"_s});
    threeLines(u"VN-1"_s);
    TEstoqueSaida& s = open();
    QPushButton* total = buttonOf(s, u"Calcular"_s);
    ASSERT_TRUE(total);
    EXPECT_EQ(total->text(), u"&Total"_s);
    EXPECT_TRUE(testing_support::calculatorOpenedBy([&] { QTest::mouseClick(total, Qt::LeftButton); },
                                                    u"estoquesaida-total.png"_s));

    // "Impressora" offers the program's printers; "PDF" is chosen.
    click(u"PreviewGeral"_s);
    ASSERT_TRUE(shown(u"PnImprimir"_s));
    QStringList offered;
    testing_support::whenShown([&] {
        auto* names = hub().hubWindow().findChild<QComboBox*>(u"NomeImpressora"_s);
        ASSERT_TRUE(names && names->isVisible());
        for (int i = 0; i < names->count(); ++i)
            offered << names->itemText(i);
        names->setCurrentIndex(names->findText(u"PDF"_s));
        testing_support::keepDisplay(u"estoquesaida-impressora.png"_s);
        QTest::mouseClick(hub().hubWindow().findChild<QPushButton*>(u"SigaDefineImpressora"_s), Qt::LeftButton);
    });
    QTest::mouseClick(buttonOf(s, u"DefineImpressora"_s), Qt::LeftButton);
    EXPECT_EQ(offered, (QStringList{u"COZINHA"_s, u"PDF"_s}));
    EXPECT_EQ(print::currentPrinter(), u"PDF"_s);

    // "Print" prints there: a new file of the PDF folder, named to the user.
    const QStringList before = QDir(print::pdfFolder()).entryList({u"*.pdf"_s}, QDir::Files);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);  // printed without its payments
    print(u"Nota Simples A4"_s, true);
    const QStringList after = QDir(print::pdfFolder()).entryList({u"*.pdf"_s}, QDir::Files);
    ASSERT_EQ(after.size(), before.size() + 1) << qPrintable(messages().join(u"|"_s) + u" last="_s + print::lastPdfFile() + u" folder="_s + print::pdfFolder() + u" current="_s + print::currentPrinter());
    EXPECT_TRUE(messages().join(u'|').contains(u"Arquivo PDF gravado em "_s + print::lastPdfFile())) << qPrintable(messages().join(u'|'));
    EXPECT_TRUE(print::lastPdfFile().startsWith(print::pdfFolder()));
    print::setCurrentPrinter(u"Cozinha"_s);
}

TEST_F(DocumentPrint, EachKindOffersItsLayouts)
{
    hub().ListaDireitos << u"expedicaover"_s << u"consumover"_s;
    TEstoqueSaida& s = open();
    const auto offered = [&] {
        QStringList out;
        for (int i = 0; i < named<QComboBox>(s, u"CbTipoListagem"_s)->count(); ++i)
            out << named<QComboBox>(s, u"CbTipoListagem"_s)->itemText(i);
        return out;
    };
    const struct {
        Kind kind;
        QStringList layouts;
    } cases[] = {
        {Kind::Expedicao, {u"Nota Custódia"_s, u"Nota Expedição"_s}},
        {Kind::Consumo, {u"Nota Simples A4"_s, u"Nota Simples A5"_s, u"Nota Simples A5 Letter"_s, u"Nota Simples Carta"_s}},
        {Kind::Compra,
         {u"Bobina 10 cm"_s, u"Bobina 12 cm"_s, u"Nota Fiscal de Produtos e Serviços"_s, u"Nota Simples A4"_s,
          u"Nota Simples A4 com Unidade Relacionada"_s, u"Nota Simples A4 Preço de Custo"_s, u"Nota Simples A5"_s,
          u"Nota Simples A5 Letter"_s, u"Nota Simples Carta"_s}},
    };
    for (const auto& c : cases) {
        choose(c.kind);
        QStringList got = offered();
        got.sort();
        QStringList want = c.layouts;
        want.sort();
        EXPECT_EQ(got, want) << int(c.kind);
    }
}

TEST_F(DocumentPrint, DispatchAndCustodyNotesNeedTheirDeliveries)
{
    document(u"EX-1"_s, u"E"_s, u"2026-12-14"_s);
    line(u"EX-1"_s, u"P1"_s, {u"lucropresumido=0"_s});
    exec(u"update vendadet set qtde=3"_s);
    product(u"P1"_s);
    hub().ListaDireitos << u"expedicaover"_s;
    TEstoqueSaida& s = open();
    choose(Kind::Expedicao);
    ASSERT_EQ(s.documentModule().Venda().textOf(u"NUMERO"_s), u"EX-1"_s);
    print(u"Nota Expedição"_s);
    EXPECT_EQ(lastMessage(), u"JOAO, não existem itens Entregues, impossível Imprimir nota de Expedição !!!"_s);
    EXPECT_FALSE(s.lastNote);
    print(u"Nota Custódia"_s);
    ASSERT_TRUE(s.lastNote);
    EXPECT_TRUE(note().contains(u"Custódia devem ser Retiradas"_s)) << qPrintable(note());
    exec(u"update vendadet set lucropresumido=3"_s);
    s.ScrollVenda();
    print(u"Nota Custódia"_s);
    EXPECT_EQ(lastMessage(), u"JOAO, Todos os Itens já Foram Entregues não é possível imprimir nota de Custódia !!!"_s);
    s.lastNote.reset();
    print(u"Nota Expedição"_s);
    ASSERT_TRUE(s.lastNote);
    EXPECT_TRUE(note().contains(u"Confirmo Recebimento"_s));
}

TEST_F(DocumentPrint, TheA4NotePrintsWhatItCounts)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"total=20"_s, u"acrescimototal=5"_s});
    threeLines(u"VN-1"_s);
    exec(u"insert into recpag (recno,documento,cliente,empresa,tipo,valorprevisto,valorreal,datavencimento,datapagamento,"
         "formapagamento) values (1,'VN-1-F01','CLIENTE A','LOJA','4',10,10,'2026-12-14','2026-12-14','DINHEIRO'),"
         "(2,'VN-1-F02','CLIENTE A','LOJA','2',10,0,'2027-01-14',null,'BOLETO')"_s);
    exec(u"delete from cliente where fantasia='CLIENTE A'"_s);
    exec(u"insert into cliente (fantasia,nome,empresa,fonecomercial,foneresidencial) values "
         "('CLIENTE A','CLIENTE A LTDA','LOJA','3333-1111','9999-2222')"_s);
    TEstoqueSaida& s = open();
    print(u"Nota Simples A4"_s);
    ASSERT_TRUE(s.lastNote);
    // The customer's phones, from the register's phone columns.
    EXPECT_TRUE(note().contains(u"Fone: 3333-1111 9999-2222"_s)) << qPrintable(note());
    EXPECT_EQ(printing::openPreviews().size(), 1);
    QString text = note();
    EXPECT_TRUE(text.contains(u"PARAFUSO"_s)) << qPrintable(text);
    EXPECT_FALSE(text.contains(u"ACO BRUTO"_s));
    EXPECT_FALSE(text.contains(u"RETIRADO"_s));
    EXPECT_TRUE(text.contains(u"Qtde Itens 2"_s)) << qPrintable(text);
    EXPECT_TRUE(text.contains(u"Acréscimo:"_s));
    EXPECT_TRUE(text.contains(u"Pag Efetivado :VN-1-F01"_s)) << qPrintable(text);
    EXPECT_TRUE(text.contains(u"Pag a Vencer  :VN-1-F02"_s)) << qPrintable(text);
    QImage page(794, 1123, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.scale(page.width() / 210.0, page.height() / 297.0);
        painter.translate(s.lastNote->margins.left(), s.lastNote->margins.top());
        s.lastNote->paintPage(0, painter, QRectF(0, 0, 190, 277));
    }
    testing_support::keepPicture(page, u"nota-simples-a4.png"_s);
    // No IPI: its column is gone.
    EXPECT_FALSE(s.lastNote->detailBand.field(u"QrIPI"_s));
    ASSERT_TRUE(s.lastNote->summary.field(u"Soma"_s));
    EXPECT_EQ(s.lastNote->summary.field(u"Soma"_s)->text, u"20,00"_s);

    // The letter prints the document's own three rows, with the same totals.
    print(u"Nota Simples Carta"_s);
    text = note();
    for (const char* d : {"PARAFUSO", "ACO BRUTO", "RETIRADO"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(d))) << d;
    EXPECT_EQ(s.lastNote->summary.field(u"Soma"_s)->text, u"20,00"_s);

    // What the PDF holds is the note's own text.
    if (QProcess::execute(u"sh"_s, {u"-c"_s, u"command -v pdftotext >/dev/null"_s}) != 0)
        GTEST_SKIP() << "pdftotext is not installed";
    print(u"Nota Simples A4"_s);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"nota.pdf"_s);
    ASSERT_TRUE(s.lastNote->exportPdf(pdf));
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    ASSERT_TRUE(p.waitForFinished(30000));
    const auto words = [](const QString& t) { return t.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts); };
    const QStringList got = words(QString::fromUtf8(p.readAllStandardOutput()));
    for (const char* w : {"LOJA", "MODELO", "NOTA", "VENDA", "PARAFUSO", "20,00", "VN-1-F02"})
        EXPECT_TRUE(std::any_of(got.begin(), got.end(), [&](const QString& g) { return g.contains(QString::fromLatin1(w)); }))
            << w << "\n" << qPrintable(got.join(u' '));
}

TEST_F(DocumentPrint, ReturnsExchangesDollarsAndUnpaidSales)
{
    document(u"DC-1"_s, u"7"_s, u"2026-12-14"_s, {u"total=25"_s});
    threeLines(u"DC-1"_s);
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"total=20"_s});
    line(u"VN-1"_s, u"T1"_s, {u"detalhada='TROCADO'"_s, u"tipo='X'"_s});
    line(u"VN-1"_s, u"T2"_s, {u"detalhada='JA [Troca]'"_s, u"tipo='X'"_s});
    product(u"T1"_s);
    product(u"T2"_s);
    hub().ListaDireitos << u"devclientever"_s;
    TEstoqueSaida& s = open();
    // A sale without ledger rows asks first.
    ui::MessageBoxScript::queue(u"NAO"_s);
    print(u"Nota Simples A4"_s);
    EXPECT_EQ(lastMessage(), u"JOAO, Não existe Pagamentos Associados Deseja Imprimir mesmo assim ?"_s);
    EXPECT_FALSE(s.lastNote);
    ui::MessageBoxScript::queue(u"SIM"_s);
    print(u"Nota Simples A4"_s);
    EXPECT_EQ(note().count(u"TROCADO [ Troca ]"_s), 1) << qPrintable(note());
    EXPECT_TRUE(note().contains(u"JA [Troca]"_s));
    EXPECT_FALSE(note().contains(u"JA [Troca] [ Troca ]"_s));
    // Without a rate for the day the price itself goes under US$.
    ui::MessageBoxScript::queue(u"SIM"_s);
    print(u"Carta / A4 com Dolar"_s);
    ASSERT_TRUE(s.lastNote);
    const report::BandField* usd = s.lastNote->pageChild.field(u"LbAcrescimo"_s);
    ASSERT_TRUE(usd);
    EXPECT_EQ(usd->text, u"US$"_s);
    EXPECT_TRUE(note().contains(u"10,00"_s));
    // A customer return prints its raw material too.
    choose(Kind::DevolucaoCliente);
    print(u"Nota Simples A4"_s);
    EXPECT_TRUE(note().contains(u"PARAFUSO"_s));
    EXPECT_TRUE(note().contains(u"ACO BRUTO"_s)) << qPrintable(note());
    EXPECT_FALSE(note().contains(u"RETIRADO"_s));
}

} // namespace document_test
