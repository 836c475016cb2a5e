// The half-page notes, the quote model, the DAV note and the A4 note read
// from the database, printed from the document screen's print panel.
#include "document_fixture.h"
#include "platform/report/bandedreport.h"
#include "printing/api/notasimplesa5.h"
#include "printing/printing_api.h"
#include "shell/hub/sqlhelpers.h"
#include <QComboBox>
#include <QPageLayout>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace document_test {

class SimpleNotes : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        for (const QString& table : {u"empresa"_s, u"formapag"_s}) {
            db::Query q;
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from "_s + table + u" limit 0"_s, false));
        }
        exec(u"delete from formapag"_s);
        hub().setSetting(u"NomeEmpresa"_s, u"LOJA MODELO"_s);
        hub().setSetting(u"EnderecoEmpresa1"_s, u"RUA DO HUB"_s);
        hub().setSetting(u"CnpjEmpresa"_s, u"11.222.333/0001-81"_s);
        hub().setSetting(u"TituloVenda"_s, u"NOTA DE VENDA"_s);
        hub().setSetting(u"TituloCompra"_s, u"NOTA DE COMPRA"_s);
        hub().setSetting(u"GlobalPais"_s, u"BRASIL"_s);
        hub().ListaDireitos << u"vendaimprimir"_s << u"orcamentoimprimir"_s << u"compraimprimir"_s;
    }
    void TearDown() override
    {
        for (QDialog* d : printing::openPreviews())
            d->close();
        hub().setSetting(u"VersaoEspecial"_s, QString());
        DocumentTest::TearDown();
    }
    // Opens the panel, picks the layout and presses the button.
    void print(const QString& layout, const QString& button = u"SigaImprimir"_s)
    {
        screen->lastNote.reset();
        click(u"PreviewGeral"_s);
        const int at = named<QComboBox>(*screen, u"CbTipoListagem"_s)->findText(layout);
        ASSERT_GE(at, 0) << qPrintable(layout);
        named<QComboBox>(*screen, u"CbTipoListagem"_s)->setCurrentIndex(at);
        screen->findChild<QPushButton*>(button)->click();
    }
    QString note() const { return screen->lastNote ? screen->lastNote->text() : QString(); }
    QString summary(const QString& field) const
    {
        const report::BandField* f = screen->lastNote ? screen->lastNote->summary.field(field) : nullptr;
        return f ? f->text : u"<none>"_s;
    }
    // The first page as a picture, for looking at.
    void shoot(const QString& file) const
    {
        report::BandedReport& r = *screen->lastNote;
        const QPageLayout layout(r.pageSize, r.orientation, r.margins, QPageLayout::Millimeter);
        const QRectF full = layout.fullRect(QPageLayout::Millimeter);
        const double dots = 96 / 25.4;
        QImage page(int(full.width() * dots), int(full.height() * dots), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.scale(dots, dots);
        painter.translate(r.margins.left(), r.margins.top());
        r.paintPage(0, painter, QRectF(0, 0, full.width() - r.margins.left() - r.margins.right(),
                                       full.height() - r.margins.top() - r.margins.bottom()));
        painter.end();
        testing_support::keepPicture(page, file);
    }
    // The words of the last note's PDF, as pdftotext reads them.
    QStringList pdfWords() const
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"nota.pdf"_s);
        EXPECT_TRUE(screen->lastNote->exportPdf(pdf));
        QProcess p;
        p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput()).split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
    }
    static void ledger(int recno, const QString& company, const QString& document, const QString& kind, double expected,
                       double paid, const QString& form)
    {
        exec(u"insert into recpag (recno,documento,cliente,empresa,tipo,valorprevisto,valorreal,datavencimento,datapagamento,"
             "formapagamento,numerodocumento) values ("_s
             + QString::number(recno) + u','
             + QStringList{db::quote(document), u"'CLIENTE A'"_s, db::quote(company), db::quote(kind), QString::number(expected),
                           QString::number(paid), u"'2027-01-10'"_s, paid > 0 ? u"'2026-12-14'"_s : u"null"_s, db::quote(form),
                           u"'D"_s + QString::number(recno) + u'\''}
                   .join(u',')
             + u')');
    }
    // A sale of 90 after a discount of 10, two lines, and a customer.
    static void sale(const QString& observation = {})
    {
        document(u"VN-7"_s, u"1"_s, u"2026-12-14"_s,
                 {u"total=90"_s, u"descontototal=10"_s, u"vendedor='ANA'"_s, u"observacao="_s + db::quote(observation)});
        line(u"VN-7"_s, u"P1"_s, {u"detalhada='PARAFUSO'"_s});
        line(u"VN-7"_s, u"P2"_s, {u"detalhada='PORCA'"_s});
        exec(u"update vendadet set qtde=5,precovenda=10,total=50 where numero='VN-7'"_s);
        exec(u"insert into cliente (fantasia,nome,cpf,cgc,endereco,bairro,cidade,cep,fonecomercial) values "
             "('CLIENTE A','CLIENTE A LTDA','','11.222.333/0001-81','RUA B, 2','CENTRO','SAO PAULO','02000-000','1133334444')"_s);
    }
};

// Three instalments, one of them a paid card, and a row of another
// company between the sale's rows: three payment lines, the memo sized for
// them and the two observation lines, the totals before and after the
// discount.
TEST_F(SimpleNotes, TheA5NoteListsTheSalesOwnPaymentsAndSizesItsMemo)
{
    sale(u"ENTREGAR PELA MANHA\nPORTAO AZUL"_s);
    ledger(1, u"LOJA"_s, u"VN-7-F01"_s, u"4"_s, 30, 28, u"CARTÃO CREDITO"_s);
    ledger(2, u"LOJA"_s, u"VN-7-F02"_s, u"4"_s, 30, 31, u"DINHEIRO"_s);
    ledger(3, u"LOJA"_s, u"VN-7-F03"_s, u"2"_s, 30, 0, u"BOLETO"_s);
    open();
    print(u"Nota Simples A5"_s);
    ASSERT_TRUE(screen->lastNote);
    const QString text = note();
    EXPECT_EQ(summary(u"Soma"_s), u"100,00"_s);
    EXPECT_EQ(summary(u"Desconto"_s), u"10,00"_s);
    EXPECT_EQ(summary(u"Liquido"_s), u"90,00"_s);
    EXPECT_TRUE(text.contains(u"NOTA DE VENDA"_s)) << qPrintable(text);
    // The card shows what was expected twice; cash, the expected then the
    // paid; then the observation.
    const QStringList memo = {
        u"Pag Efetivado :VN-7-F01  Venc:10/01/27  R$:30,00  Pago:14/12/26  R$:30,00  CARTÃO CREDITO  Num Doc.:D1"_s,
        u"Pag Efetivado :VN-7-F02  Venc:10/01/27  R$:30,00  Pago:14/12/26  R$:31,00  DINHEIRO  Num Doc.:D2"_s,
        u"Pag a Vencer  :VN-7-F03  Venc:10/01/27  R$:30,00  BOLETO  Doc.:D3"_s,
        u"ENTREGAR PELA MANHA"_s,
        u"PORTAO AZUL"_s};
    for (int i = 0; i < memo.size(); ++i)
        EXPECT_EQ(summary(u"QrMemo_"_s + QString::number(i)), memo[i]);
    // 2 x 12 + 4 x 30 = 144, its frame and 15 more.
    EXPECT_DOUBLE_EQ(screen->lastNote->summary.height, (144 + printing::TNotaSimplesA5::MemoShapeAltura + 15) * printing::TNotaSimplesA5::kUnit);
    shoot(u"nota-simples-a5.png"_s);

    if (QProcess::execute(u"sh"_s, {u"-c"_s, u"command -v pdftotext >/dev/null"_s}) == 0) {
        const QStringList words = pdfWords();
        const QStringList expected = {u"LOJA"_s, u"MODELO"_s, u"PARAFUSO"_s, u"PORCA"_s, u"100,00"_s, u"90,00"_s, u"VN-7-F03"_s,
                                      u"BOLETO"_s, u"AZUL"_s};
        for (const QString& w : expected)
            EXPECT_TRUE(words.contains(w) || std::any_of(words.begin(), words.end(), [&](const QString& g) { return g.contains(w); }))
                << qPrintable(w) << '\n' << qPrintable(words.join(u' '));
    }

}

TEST_F(SimpleNotes, TheNoteWithoutPricesLeavesColumnsToWriteIn)
{
    sale();
    hub().ListaDireitos << u"prepedidover"_s << u"prepedidoimprimir"_s;
    exec(u"delete from venda"_s);
    document(u"PP-1"_s, u"D"_s, u"2026-12-14"_s, {u"total=90"_s, u"descontototal=10"_s, u"observacao='SEM CEBOLA'"_s});
    exec(u"update vendadet set numero='PP-1',precovenda=20,total=100"_s);
    open();
    choose(Kind::PrePedido);
    ASSERT_EQ(screen->documentModule().Venda().textOf(u"NUMERO"_s), u"PP-1"_s);
    print(u"Nota Simples A5 sem Preço"_s);
    ASSERT_TRUE(screen->lastNote);
    const QString text = note();
    for (const QString& shown : {u"Produzido"_s, u"Visto"_s, u"Entrega"_s, u"Volume"_s, u"PARAFUSO"_s, u"CLIENTE A"_s, u"SEM CEBOLA"_s})
        EXPECT_TRUE(text.contains(shown)) << qPrintable(shown) << '\n' << qPrintable(text);
    for (const QString& absent : {u"20,00"_s, u"100,00"_s, u"90,00"_s, u"Preço"_s, u"Total"_s, u"CLIENTE A LTDA"_s})
        EXPECT_FALSE(text.contains(absent)) << qPrintable(absent) << '\n' << qPrintable(text);
    shoot(u"nota-simples-a5-sem-preco.png"_s);
}

// The letter note asks its own question on a sale without payments, and
// has no surcharge column; a purchase names its supplier.
TEST_F(SimpleNotes, TheLetterNoteAsksFirstAndPrintsThePurchasesSupplier)
{
    sale();
    open();
    ui::MessageBoxScript::queue(u"NAO"_s);
    print(u"Nota Simples A5 Letter"_s);
    EXPECT_EQ(lastMessage(), u"JOAO, Não existe Pagamentos Associados Deseja Imprimir mesmo assim ?"_s);
    EXPECT_FALSE(screen->lastNote);
    ui::MessageBoxScript::queue(u"SIM"_s);
    print(u"Nota Simples A5 Letter"_s);
    ASSERT_TRUE(screen->lastNote);
    EXPECT_FALSE(note().contains(u"Acrés"_s)) << qPrintable(note());
    shoot(u"nota-simples-a5-letter.png"_s);

    document(u"CP-1"_s, u"2"_s, u"2026-12-14"_s, {u"total=10"_s, u"cliente='FORNECEDOR B'"_s});
    line(u"CP-1"_s, u"P1"_s, {u"detalhada='CHAPA'"_s});
    exec(u"insert into fornec (fantasia,nome,cgc,endereco,bairro,cidade) values "
         "('FORNECEDOR B','FORNECEDOR B SA','99.888.777/0001-00','AV C, 3','BRAS','SAO PAULO')"_s);
    choose(Kind::Compra);
    print(u"Nota Simples A5 Letter"_s);
    const QString text = note();
    EXPECT_TRUE(text.contains(u"NOTA DE COMPRA"_s)) << qPrintable(text);
    EXPECT_TRUE(text.contains(u"99.888.777/0001-00"_s)) << qPrintable(text);
    EXPECT_TRUE(text.contains(u"AV C, 3 - BRAS - SAO PAULO"_s)) << qPrintable(text);
}

// The quote model: a line priced 0 is a text line, a row "R" is out of the
// sum, a prospect shows CNPJ then CPF, and the network option drops the
// price columns but not the totals.
TEST_F(SimpleNotes, TheQuoteModelPrintsTextLinesProspectsAndQuotesWithoutPrices)
{
    hub().setSetting(u"TituloNotaA4"_s, u"ORCAMENTO"_s);
    document(u"OR-1"_s, u"3"_s, u"2026-12-14"_s, {u"total=30"_s, u"cliente='PROSPECTO C'"_s, u"observacao='VALIDO 10 DIAS'"_s},
             u"os"_s);
    line(u"OR-1"_s, u"P1"_s, {u"detalhada='PARAFUSO'"_s}, u"osdet"_s);
    line(u"OR-1"_s, u"T1"_s, {u"detalhada='GARANTIA DE UM ANO'"_s}, u"osdet"_s);
    line(u"OR-1"_s, u"R1"_s, {u"detalhada='RETIRADO'"_s, u"tipo='R'"_s}, u"osdet"_s);
    exec(u"update osdet set qtde=3,precovenda=10,total=30 where codigo in ('P1','R1')"_s);
    exec(u"update osdet set qtde=1,precovenda=0,total=0 where codigo='T1'"_s);
    exec(u"insert into clipot (fantasia,cgc,cpf,endereco,bairro) values "
         "('PROSPECTO C','11.222.333/0001-81','123.456.789-09','RUA D, 4','VILA')"_s);
    open();
    choose(Kind::Orcamento);
    ASSERT_EQ(screen->documentModule().Venda().textOf(u"NUMERO"_s), u"OR-1"_s);
    print(u"Modelo Novo"_s);
    ASSERT_TRUE(screen->lastNote);
    QString text = note();
    EXPECT_EQ(summary(u"Soma"_s), u"30,00"_s);
    EXPECT_TRUE(text.contains(u"CPF/CNPJ: 11.222.333/0001-81123.456.789-09"_s)) << qPrintable(text);
    EXPECT_TRUE(text.contains(u"RUA D, 4"_s)) << qPrintable(text);
    EXPECT_TRUE(text.contains(u"VALIDO 10 DIAS"_s)) << qPrintable(text);
    const auto lineOf = [&](const QString& what) {
        for (const QString& l : text.split(u'\n'))
            if (l.contains(what))
                return l.simplified();
        return QString();
    };
    EXPECT_EQ(lineOf(u"GARANTIA"_s), u"GARANTIA DE UM ANO"_s) << qPrintable(text);
    EXPECT_TRUE(lineOf(u"PARAFUSO"_s).contains(u"30,00"_s)) << qPrintable(text);
    shoot(u"orcamento-modelo.png"_s);

    hub().ListaConfigRede << u"movimentoimprimaorcamentosempreco"_s;
    print(u"Modelo Novo"_s);
    text = note();
    EXPECT_FALSE(text.contains(u"Preço"_s)) << qPrintable(text);
    EXPECT_FALSE(lineOf(u"PARAFUSO"_s).contains(u"10,00"_s));
    EXPECT_FALSE(screen->lastNote->detailBand.field(u"QrPreco"_s));
    EXPECT_EQ(summary(u"Soma"_s), u"30,00"_s);
    EXPECT_EQ(summary(u"Liquido"_s), u"30,00"_s);
}

// A registered customer's own data fill the quote model; one known nowhere
// is told and the quote still prints.
TEST_F(SimpleNotes, TheQuoteModelBindsTheRegisteredCustomer)
{
    sale();
    document(u"OR-2"_s, u"3"_s, u"2026-12-14"_s, {u"total=10"_s}, u"os"_s);
    line(u"OR-2"_s, u"P1"_s, {u"detalhada='PARAFUSO'"_s}, u"osdet"_s);
    open();
    choose(Kind::Orcamento);
    ASSERT_EQ(screen->documentModule().Venda().textOf(u"NUMERO"_s), u"OR-2"_s);
    print(u"Modelo Novo"_s);
    const QString text = note();
    for (const QString& shown : {u"OR-2"_s, u"RUA B, 2"_s, u"CENTRO"_s, u"1133334444"_s, u"11.222.333/0001-81"_s})
        EXPECT_TRUE(text.contains(shown)) << qPrintable(shown) << '\n' << qPrintable(text);
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join(u'\n'));

    exec(u"delete from os"_s);
    document(u"OR-3"_s, u"3"_s, u"2026-12-13"_s, {u"total=10"_s, u"cliente='NINGUEM'"_s}, u"os"_s);
    exec(u"update osdet set numero='OR-3'"_s);
    open();
    choose(Kind::Orcamento);
    ASSERT_EQ(screen->documentModule().Venda().textOf(u"NUMERO"_s), u"OR-3"_s);
    print(u"Modelo Novo"_s);
    EXPECT_EQ(lastMessage(), u"JOAO, Cliente não Cadastrado !!!"_s);
    EXPECT_TRUE(note().contains(u"NINGUEM"_s)) << qPrintable(note());
}

// The DAV note, the only quote layout of the fiscal edition: the quote
// read from the database, its issuer and addressee identified.
TEST_F(SimpleNotes, TheDavNoteIdentifiesIssuerAndAddressee)
{
    sale();
    hub().setSetting(u"VersaoEspecial"_s, u"PAF"_s);
    document(u"OR-5"_s, u"3"_s, u"2026-12-14"_s, {u"total=45"_s, u"descontototal=5"_s, u"vendedor='ANA'"_s}, u"os"_s);
    line(u"OR-5"_s, u"P1"_s, {u"detalhada='PARAFUSO'"_s, u"lucropresumido=1"_s}, u"osdet"_s);
    line(u"OR-5"_s, u"P2"_s, {u"detalhada='PORCA'"_s, u"lucropresumido=2"_s}, u"osdet"_s);
    exec(u"update osdet set qtde=2,precovenda=12.5,total=25 where numero='OR-5'"_s);
    open();
    choose(Kind::Orcamento);
    ASSERT_EQ(named<QComboBox>(*screen, u"CbTipoListagem"_s)->count(), 1);
    print(u"Modelo único PAF"_s);
    ASSERT_TRUE(screen->lastNote);
    const QString text = note();
    for (const QString& shown :
         {u"DOCUMENTO AUXILIAR DE VENDA - ORÇAMENTO"_s, u"Denominação: LOJA MODELO"_s, u"CNPJ: 11.222.333/0001-81"_s,
          u"Nome: CLIENTE A LTDA"_s, u"CNPJ/CPF: 11.222.333/0001-81"_s, u"PARAFUSO"_s, u"PORCA"_s, u"Qtde Itens 4"_s})
        EXPECT_TRUE(text.contains(shown)) << qPrintable(shown) << '\n' << qPrintable(text);
    EXPECT_EQ(summary(u"Soma"_s), u"50,00"_s);
    EXPECT_EQ(summary(u"Desconto"_s), u"5,00"_s);
    EXPECT_EQ(summary(u"Liquido"_s), u"45,00"_s);
    EXPECT_EQ(summary(u"Ipi"_s), u"<none>"_s);
    shoot(u"nota-dav.png"_s);
}

// "com Unidade Relacionada" previews even from "Print": the sale read from
// the database, its ledger rows and observation, totals and weight.
TEST_F(SimpleNotes, TheNoteWithRelatedUnitAlwaysPreviews)
{
    sale(u"CUIDADO FRAGIL"_s);
    exec(u"update venda set total=95,descontototal=5 where numero='VN-7'"_s);
    exec(u"update vendadet set qtde=6 where codigo='P1'"_s);
    exec(u"update vendadet set qtde=1 where codigo='P2'"_s);
    ledger(1, u"LOJA"_s, u"VN-7-F01"_s, u"4"_s, 50, 50, u"DINHEIRO"_s);
    ledger(2, u"LOJA"_s, u"VN-7-F02"_s, u"4"_s, 45, 0, u"BOLETO"_s);
    open();
    const qsizetype before = printing::openPreviews().size();
    print(u"Nota Simples A4 com Unidade Relacionada"_s, u"Print"_s);
    ASSERT_TRUE(screen->lastNote);
    EXPECT_EQ(printing::openPreviews().size(), before + 1);
    const QString text = note();
    EXPECT_EQ(summary(u"Soma"_s), u"100,00"_s);
    EXPECT_EQ(summary(u"Desconto"_s), u"5,00"_s);
    EXPECT_EQ(summary(u"Liquido"_s), u"95,00"_s);
    EXPECT_EQ(summary(u"QrMemo1_0"_s), u"Pag Doc:VN-7-F01  Venc:10/01/27  R$:50,00  DINHEIRO  Doc.:D1  Pago:14/12/26  R$:50,00"_s);
    EXPECT_EQ(summary(u"QrMemo1_1"_s), u"Pag Doc:VN-7-F02  Venc:10/01/27  R$:45,00  BOLETO  Doc.:D2"_s);
    EXPECT_EQ(summary(u"QrMemo1_2"_s), u"CUIDADO FRAGIL"_s);
    EXPECT_EQ(text.count(u"CUIDADO FRAGIL"_s), 1);
    EXPECT_TRUE(text.contains(u"Qtde Itens 7"_s)) << qPrintable(text);
    EXPECT_TRUE(text.contains(u"Peso: 7"_s)) << qPrintable(text);
    EXPECT_TRUE(text.contains(u"R.Social: CLIENTE A LTDA"_s)) << qPrintable(text);
    // The lines in the order of the item grid.
    EXPECT_LT(text.indexOf(u"PARAFUSO"_s), text.indexOf(u"PORCA"_s));
    screen->OrdemDetalhe = u"Qtde"_s;
    print(u"Nota Simples A4 com Unidade Relacionada"_s);
    EXPECT_GT(note().indexOf(u"PARAFUSO"_s), note().indexOf(u"PORCA"_s));
    shoot(u"nota-a4-unidade.png"_s);
}

} // namespace document_test
