// The simple notes the document screen prints: where their items come
// from, the IPI total line by country, and the company heading.
#include "document_fixture.h"
#include "platform/report/bandedreport.h"
#include "printing/printing_api.h"
#include "reportfit.h"
#include "shell/hub/sqlhelpers.h"
#include <QComboBox>
#include <QPushButton>

namespace document_test {

// Checks the text and layout of the notes printed from the document screen against a real
// database. Each test writes its rows and settings, opens the screen, prints one layout by its
// caption, and then reads the report the screen keeps in lastNote, either as plain text or band by
// band. Settings have to be in place before the screen opens, and a test that prints twice closes
// the previews and drops the screen in between. SetUp gives a one-company shop in Brazil, and
// TearDown returns to that country and company mode.
class DocumentNotes : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // The queries ask for zero rows: what counts is that both tables open, because the deletes
        // below and the inserts in the tests need them. A failure here ends SetUp at once.
        for (const QString& table : {u"dolar"_s, u"empresa"_s}) {
            db::Query q;
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from "_s + table + u" limit 0"_s, false));
        }
        // A leftover rate would change the dollar value a test works out, so the table starts
        // empty and a test adds the one rate it needs.
        exec(u"delete from dolar"_s);
        exec(u"delete from empresa where descricao='LOJA'"_s);
        // With MultiEmpresa at N the heading is taken from these settings; the empresa row takes
        // over when a test sets S.
        hub().setSetting(u"NomeEmpresa"_s, u"LOJA MODELO"_s);
        hub().setSetting(u"EnderecoEmpresa1"_s, u"RUA DO HUB"_s);
        hub().setSetting(u"MultiEmpresa"_s, u"N"_s);
        hub().setSetting(u"GlobalPais"_s, u"BRASIL"_s);
        // Rights are appended to what the base SetUp granted. Tests on other kinds of document add
        // their own before they choose the kind.
        hub().ListaDireitos << u"vendaimprimir"_s << u"osimprimir"_s << u"osver"_s << u"OsVer"_s;
    }
    void TearDown() override
    {
        // Previews are closed while the screen is still there, ahead of the base TearDown.
        for (QDialog* d : printing::openPreviews())
            d->close();
        exec(u"delete from empresa where descricao='LOJA'"_s);
        hub().setSetting(u"MultiEmpresa"_s, u"N"_s);
        hub().setSetting(u"GlobalPais"_s, u"BRASIL"_s);
        DocumentTest::TearDown();
    }
    // Prints the way a user does: opens the print panel, picks the layout by its visible caption
    // and presses the print button. An ASSERT in here ends this helper and not the calling test,
    // so tests that go on to dereference lastNote check it again.
    void print(const QString& layout)
    {
        click(u"PreviewGeral"_s);
        // findText gives -1 for a caption the combo does not hold, which the next line reports
        // with the layout's name.
        const int at = named<QComboBox>(*screen, u"CbTipoListagem"_s)->findText(layout);
        ASSERT_GE(at, 0) << qPrintable(layout);
        named<QComboBox>(*screen, u"CbTipoListagem"_s)->setCurrentIndex(at);
        screen->findChild<QPushButton*>(u"SigaImprimir"_s)->click();
        ASSERT_TRUE(screen->lastNote) << qPrintable(layout);
    }
    // Gives an empty text when nothing was printed. A check that some text is absent would then
    // pass by itself, so pair it with one that expects text.
    QString note() const { return screen->lastNote ? screen->lastNote->text() : QString(); }
    // A paid sale of 20 with no IPI.
    static void sale()
    {
        // The figures agree with each other: 2 pieces at 10 make the line's 20, the header's 20
        // and the payment's 20. The update has no where clause and hits every row of vendadet, so
        // call this before adding other sale lines.
        document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"total=20"_s});
        line(u"VN-1"_s, u"P1"_s, {u"detalhada='PARAFUSO'"_s, u"vlipi=0"_s});
        exec(u"update vendadet set qtde=2,precovenda=10,total=20"_s);
        exec(u"insert into estoque (codigo,empresa,descricao,tipoproduto) values ('P1','LOJA','X','Produto')"_s);
        exec(u"insert into recpag (recno,documento,cliente,empresa,tipo,valorprevisto,valorreal,datavencimento,datapagamento,"
             "formapagamento) values (1,'VN-1-F01','CLIENTE A','LOJA','4',20,20,'2026-12-14','2026-12-14','DINHEIRO')"_s);
    }
};

TEST_F(DocumentNotes, AServiceOrdersNoteListsTheOrdersOwnItems)
{
    // The order lives in os and osdet, while the decoy line further down goes to the sale lines
    // under the same number OS-1. A note that looked up its items in the wrong table would print
    // the decoy.
    document(u"OS-1"_s, u"0"_s, u"2026-12-14"_s, {u"total=30"_s}, u"os"_s);
    line(u"OS-1"_s, u"S1"_s, {u"detalhada='TROCA DE OLEO'"_s}, u"osdet"_s);
    exec(u"update osdet set qtde=1,precovenda=30,total=30"_s);
    // A sale line under the same number must not reach the order's note.
    line(u"OS-1"_s, u"P9"_s, {u"detalhada='LINHA DE VENDA'"_s});
    // Both codes exist as products, so the decoy cannot be missing from the note merely for want
    // of a product row.
    exec(u"insert into estoque (codigo,empresa,descricao,tipoproduto) values ('S1','LOJA','X','Serviço'),"
         "('P9','LOJA','X','Produto')"_s);
    open();
    choose(Kind::OS);
    // Makes sure that choosing the kind really landed on the order before anything is printed.
    ASSERT_EQ(screen->documentModule().Venda().textOf(u"NUMERO"_s), u"OS-1"_s);
    print(u"Nota Simples A4"_s);
    const QString text = note();
    EXPECT_TRUE(text.contains(u"TROCA DE OLEO"_s)) << qPrintable(text);
    EXPECT_FALSE(text.contains(u"LINHA DE VENDA"_s)) << qPrintable(text);
    // No IPI was given to the order's line, so the total line for it is left out altogether.
    EXPECT_FALSE(text.contains(u"Total de Ipi"_s)) << qPrintable(text);
}

TEST_F(DocumentNotes, TheIpiTotalLineShowsDollarsOnlyUnderAngola)
{
    sale();
    // The one rate on file is dated 13 days before the sale of 2026-12-14, and the note is still
    // expected to use it: 20 / 4 = 5,00.
    exec(u"insert into dolar (data,valor) values ('2026-12-01',4)"_s);
    const struct {
        const char16_t* country;
        bool dollarLine;
    } cases[] = {{u"BRASIL", false}, {u"ANGOLA", true}};
    for (const auto& c : cases) {
        // The country is set before open(), so each pass builds its screen under the country being
        // tested.
        hub().setSetting(u"GlobalPais"_s, QString::fromUtf16(c.country));
        open();
        print(u"Nota Simples A4"_s);
        const QString text = note();
        // The sale's vlipi is 0, so the IPI total stays out under both countries, even where the
        // dollar line prints.
        EXPECT_FALSE(text.contains(u"Total de Ipi"_s)) << qPrintable(text);
        // 20 at 4 a dollar.
        EXPECT_EQ(text.contains(u"Valor US$:"_s) && text.contains(u"5,00"_s), c.dollarLine) << qPrintable(text);
        // The tax number's label follows the country too: NIF under Angola, CPF/CNPJ under Brazil,
        // and never both on one note.
        EXPECT_EQ(text.contains(u"NIF"_s), c.dollarLine) << qPrintable(text);
        EXPECT_EQ(text.contains(u"CPF/CNPJ:"_s), !c.dollarLine) << qPrintable(text);
        for (QDialog* d : printing::openPreviews())
            d->close();
        // The report hangs from the screen, so it is dropped after the text has been copied out.
        // The next pass then cannot read the previous country's note.
        screen.reset();
    }
}

TEST_F(DocumentNotes, TheCompanyRowHeadsTheNoteOfSeveralCompanies)
{
    sale();
    // This row is there in both passes. With N it must be ignored, which shows that the setting
    // decides and not the mere presence of the row.
    exec(u"insert into empresa (descricao,razaosocial,endereco,bairro,cep,telefone) values "
         "('LOJA','LOJA MODELO LTDA','RUA A, 1','CENTRO','01000-000','1133334444')"_s);
    // LOJA MODELO is also the beginning of LOJA MODELO LTDA, so finding the short name proves
    // little. The N case therefore also demands that the long name be absent, and the S case uses
    // the hub's street as its absent text.
    const struct {
        const char16_t* multi;
        QStringList shown, absent;
    } cases[] = {
        {u"N", {u"LOJA MODELO"_s, u"RUA DO HUB"_s}, {u"LOJA MODELO LTDA"_s}},
        {u"S", {u"LOJA MODELO LTDA"_s, u"RUA A, 1"_s, u"CENTRO Cep:01000-000 Tel.:1133334444"_s}, {u"RUA DO HUB"_s}},
    };
    for (const auto& c : cases) {
        hub().setSetting(u"MultiEmpresa"_s, QString::fromUtf16(c.multi));
        open();
        print(u"Nota Simples A4"_s);
        const QString text = note();
        for (const QString& s : c.shown)
            EXPECT_TRUE(text.contains(s)) << qPrintable(s) << '\n' << qPrintable(text);
        for (const QString& s : c.absent)
            EXPECT_FALSE(text.contains(s)) << qPrintable(s) << '\n' << qPrintable(text);
        for (QDialog* d : printing::openPreviews())
            d->close();
        screen.reset();
    }
}

// The company's two texts print on lines of their own, a separator stands
// between two printed column titles and none beside a hidden column, and
// the whole note fits its page.
TEST_F(DocumentNotes, TheA4NoteHeadsItsLinesAndSeparatesThePrintedColumns)
{
    sale();
    // The second address text has to be set before printing, as it feeds the report's third title
    // line.
    hub().setSetting(u"EnderecoEmpresa2"_s, u"FONE 1133334444"_s);
    open();
    print(u"Nota Simples A4"_s);
    ASSERT_TRUE(screen->lastNote);
    report::BandedReport& r = *screen->lastNote;
    EXPECT_EQ(r.subtitle, u"RUA DO HUB"_s);
    EXPECT_EQ(r.thirdTitle, u"FONE 1133334444"_s);
    const report::BandField* kind = r.pageChild.field(u"QrTipoNota"_s);
    ASSERT_TRUE(kind);
    // Just the end of the text is compared, which leaves the wording before the number free.
    EXPECT_TRUE(kind->text.endsWith(u"Nº VN-1"_s)) << qPrintable(kind->text);
    // The item number and the IPI (none on this sale) do not print.
    QStringList titles;
    // With n visible titles there must be n - 1 separators, so five titles need four. One more
    // would mean a separator beside a hidden column.
    int separators = 0;
    for (const report::BandField& f : r.pageChild.fields) {
        if (f.name.startsWith(u"Lb"_s) && f.visible)
            titles << f.text;
        // A separator is a rule field of zero width. The condition is a bool, so each match adds
        // 1.
        separators += f.rule && f.width == 0;
    }
    EXPECT_FALSE(titles.contains(u"% IPI"_s)) << qPrintable(titles.join(u'|'));
    EXPECT_EQ(separators, titles.size() - 1) << qPrintable(titles.join(u'|'));
    // An empty list means that nothing overflows; comparing lists makes a failure print the fields
    // that do.
    EXPECT_EQ(testing_support::reportMisfits(r), QStringList());
}

// The remaining-sale note of a consignment prints what is still out and
// totals, under "Total Devolução:", what came back.
TEST_F(DocumentNotes, TheRemainingSaleNoteTotalsWhatCameBack)
{
    // The consignment kind needs its own rights to be viewed and printed, on top of those from
    // SetUp.
    hub().ListaDireitos << u"consignacaover"_s << u"consignacaoimprimir"_s;
    document(u"CS-1"_s, stock::kindCode(Kind::VendaConsignada), u"2026-12-14"_s, {u"total=50"_s});
    line(u"CS-1"_s, u"P1"_s, {u"detalhada='PARAFUSO'"_s});
    exec(u"update vendadet set qtde=5,precovenda=10,total=50 where numero='CS-1'"_s);
    exec(u"insert into estoque (codigo,empresa,descricao,tipoproduto) values ('P1','LOJA','X','Produto')"_s);
    // The returned lines carry this recno in classificacaofiscal, and that ties them to the
    // consigned line they came from. Without the link there would be nothing to subtract.
    const QString consigned = testing_support::queryRows(hub().ZivaraRede, u"select recno from vendadet where numero='CS-1'"_s).value(0);
    // Two returns of the consigned line: 2 and 1 of the 5.
    for (const char* qtde : {"2", "1"})
        exec(u"insert into vendadet (numero,empresa,codigo,qtde,precovenda,classificacaofiscal) values ('DV-1','LOJA','P1',"_s
             + QLatin1String(qtde) + u",10,"_s + db::quote(consigned) + u")"_s);
    open();
    choose(Kind::VendaConsignada);
    ASSERT_EQ(screen->documentModule().Venda().textOf(u"NUMERO"_s), u"CS-1"_s);
    print(u"Nota Simples A4 Restante da Venda"_s);
    ASSERT_TRUE(screen->lastNote);
    report::BandedReport& r = *screen->lastNote;
    const report::BandField* caption = r.summary.field(u"LbSoma"_s);
    const report::BandField* sum = r.summary.field(u"Soma"_s);
    ASSERT_TRUE(caption && sum);
    // The returns of 2 and 1 make 3 pieces at 10, hence 30,00. Out of the 5 consigned, 2 are left,
    // and these give the 20,00 checked below.
    EXPECT_EQ(caption->text, u"Total Devolução:"_s);
    EXPECT_EQ(sum->text, u"30,00"_s);
    // The line prints the 2 still out, worth 20.
    const QString text = note();
    EXPECT_TRUE(text.contains(u"20,00"_s)) << qPrintable(text);
}

TEST_F(DocumentNotes, TheA5NotePrintsThePartysAddressLineOnceWithItsItems)
{
    sale();
    // The row is found through fantasia, the name the sale carries, while the note prints the
    // longer nome.
    exec(u"insert into cliente (fantasia,nome,endereco,bairro,cidade,referencia,cep) values "
         "('CLIENTE A','CLIENTE A LTDA','RUA B, 2','CENTRO','SAO PAULO','PERTO DA PRACA','02000-000')"_s);
    // Angola changes the labels on this layout as well: the postcode is headed C.P. and the state
    // registration is left out.
    hub().setSetting(u"GlobalPais"_s, u"ANGOLA"_s);
    open();
    print(u"Nota Simples A5"_s);
    const QString text = note();
    ASSERT_TRUE(screen->lastNote);
    EXPECT_EQ(screen->lastNote->orientation, QPageLayout::Landscape);
    EXPECT_TRUE(text.contains(u"PARAFUSO"_s)) << qPrintable(text);
    EXPECT_TRUE(text.contains(u"CLIENTE A LTDA"_s)) << qPrintable(text);
    // The line is put together from endereco, bairro, cidade and referencia. Counting it, instead
    // of merely finding it, catches an address printed twice.
    EXPECT_EQ(text.count(u"RUA B, 2 - CENTRO - SAO PAULO PERTO DA PRACA"_s), 1) << qPrintable(text);
    // The two spaces after Total belong to the printed label and must match exactly.
    EXPECT_TRUE(text.contains(u"Total  a Pagar R$ :"_s)) << qPrintable(text);
    EXPECT_TRUE(text.contains(u"C.P. 02000-000"_s)) << qPrintable(text);
    EXPECT_FALSE(text.contains(u"Insc. Est."_s)) << qPrintable(text);
}

} // namespace document_test
