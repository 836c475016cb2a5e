// The service note: the complement dialog driven as the user drives it,
// the work rows it leaves, the invoice number it writes and the form it
// previews, read field by field.
#include "boxanswers.h"
#include "fixtures.h"
#include "hubtest.h"
#include "paperfixture.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "printing/api/notaservico.h"
#include "printing/api/preview.h"
#include "platform/print/pages.h"
#include "platform/report/prepared.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include "shell/hub/sqlhelpers.h"
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;

namespace {

class NotaServico : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(u"nfs"_s);
        for (const char* t : {"venda", "vendadet", "cliente", "recpag", "hstconta", "contador", "configgr"})
            open(u"select * from "_s + QLatin1String(t) + u" limit 0"_s);
        for (const char* t : {"configns", "confignf", "confignsf", "impnfs"})
            open(u"select * from "_s + QLatin1String(t) + u" limit 0"_s, &hub().ZivaraLocal);
        open(u"select * from detalhe limit 0"_s, &hub().Tmp);
    }
    void SetUp() override
    {
        for (const char* t : {"venda", "vendadet", "cliente", "recpag", "hstconta"})
            exec(u"delete from "_s + QLatin1String(t));
        exec(u"delete from contador"_s);
        exec(u"insert into contador (NumNotaFiscal, NumNotaFiscalServico) values (123, 5)"_s);
        exec(u"delete from configgr"_s);
        exec(u"insert into configgr (perinss,perpis,percofins,percsll,perirrf) values (11,1.5,3,1,1.5)"_s);
        exec(u"update configns set QtdeFaturas='4', PapelAlt=1122, CabecalhoTam=455, RodapeTam=448"_s, &hub().ZivaraLocal);
        exec(u"insert into cliente (fantasia,nome,cpf,cgc,endereco,cidade,uf) values "
             "('D''ÁVILA','JOSE D''ÁVILA ME','000','12.345.678/0001-95','RUA A','SANTOS','SP')"_s);
        hub().ListaConfigRede.removeAll(u"notafiscalunificada"_s);
        printer_ = std::make_unique<FilePrinter>();
    }
    void TearDown() override
    {
        printer_.reset();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<printing::TPreImprimeNovo*>(w)) {
                w->close();
                w->deleteLater();
            }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void open(const QString& sql, db::Connection* c = nullptr)
    {
        db::Query q;
        ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, c ? *c : hub().ZivaraRede, sql, false)) << qPrintable(sql);
    }
    static void exec(const QString& sql, db::Connection* c = nullptr)
    {
        db::Query q(c ? c : &hub().ZivaraRede);
        ASSERT_TRUE(q.exec(sql)) << qPrintable(sql);
    }
    static QString value(const QString& sql, db::Connection* c = nullptr)
    {
        db::Query q(c ? c : &hub().ZivaraRede);
        return q.open(sql) && !q.isEmpty() ? q.field(0).asString() : u"<none>"_s;
    }
    // A service document of the customer D'ÁVILA.
    static void document(const QString& nf, double total, int lines = 1)
    {
        exec(u"insert into venda (numero,empresa,cliente,vendedor,nf,total,icmsfrete,natureza) values "
             "('00000000000042','LOJA','D''ÁVILA','ANA',"_s + (nf.isNull() ? u"NULL"_s : db::quote(nf)) + u","_s
             + db::sqlNumber(total) + u",0,'SERVICO')"_s);
        for (int i = 0; i < lines; ++i)
            exec(u"insert into vendadet (numero,empresa,codigo,qtde,total,detalhada,unidade,precovenda) values "
                 "('00000000000042','LOJA','S"_s + QString::number(i) + u"',3,30.01,'MONTAGEM','UN',10.004)"_s);
    }
    std::unique_ptr<printing::TNotaFiscalServico> dialog(const QString& kind = u"Nota Fiscal de Serviços"_s,
                                                         const QString& number = u"000123"_s)
    {
        auto d = std::make_unique<printing::TNotaFiscalServico>(hub());
        d->prepare(kind, u"OS"_s, number, u"15/12/2026"_s, QString(),
                   u"select * from venda where Numero='00000000000042'"_s, u"select * from vendadet where Numero='00000000000042'"_s);
        return d;
    }
    // The viewer opened last, printed on the file printer from its panel.
    static printing::TPreImprimeNovo* printPreview()
    {
        const QList<QDialog*> open = printing::openPreviews();
        auto* w = qobject_cast<printing::TPreImprimeNovo*>(open.value(open.size() - 1));
        if (w)
            printFromPanel(w->ImprimirPreImpressao, w->EscolherImpressora);
        return w;
    }
    std::unique_ptr<FilePrinter> printer_;
    static std::map<QString, QString> texts(const printing::TQrNotaServico& form, int page)
    {
        std::map<QString, QString> out;
        for (const printing::PlacedText& t : form.pageTexts(page))
            out[t.name] = t.text;
        return out;
    }
};

// Shown on a document: the base is its total, each rate from the company's
// configuration with two decimals, each value base x rate; a rate edited
// afterwards leaves its value. Without a document everything is 0,00.
TEST_F(NotaServico, FillsTheTaxesOnceWhenShown)
{
    document(QString(), 1000);
    auto d = dialog();
    EXPECT_EQ(d->BaseIss->text(), u"1.000,00"_s);
    EXPECT_EQ(d->AliquotaPis->text(), u"1,50"_s);
    EXPECT_EQ(d->ValorPis->text(), u"15,00"_s);
    EXPECT_EQ(d->ValorInss->text(), u"110,00"_s);
    QTest::keyClicks(d->AliquotaPis, u"9"_s);
    EXPECT_EQ(d->ValorPis->text(), u"15,00"_s);

    printing::TNotaFiscalServico ledger(hub());
    ledger.prepare(u"Nota Fiscal Serviços"_s, u"OS"_s, u"000006"_s, u"15/12/2026"_s, QString(), QString(), QString());
    EXPECT_EQ(ledger.BaseIss->text(), u"0,00"_s);
    EXPECT_EQ(ledger.AliquotaCofins->text(), u"3,00"_s);
    for (QLineEdit* v : {ledger.ValorInss, ledger.ValorPis, ledger.ValorCofins, ledger.ValorIrrf, ledger.ValorCsll})
        EXPECT_EQ(v->text(), u"0,00"_s) << qPrintable(v->objectName());
}

// The preview's first print numbers the document and moves the service
// counter in one write, the preview alone spending nothing; the work row
// carries the number padded to eight digits, the captions the typed one,
// the ISS on the total when no base is given, and the receivables F01 and
// F02 in their slots (F05 never prints). The paper carries each field
// where the layout row puts it, page one as the preview draws it.
TEST_F(NotaServico, NumbersTheDocumentAndPreparesTheWorkRow)
{
    document(QString(), 200);
    exec(u"insert into recpag (cliente,empresa,documento,datavencimento,valorprevisto) values "
         "('D''ÁVILA','LOJA','00000000000042-F02','2027-02-10',80),"
         "('D''ÁVILA','LOJA','00000000000042-F01','2027-01-10',70),"
         "('D''ÁVILA','LOJA','00000000000042-F05','2027-05-10',50)"_s);
    auto d = dialog(u"Nota Fiscal de Serviços"_s, u"123"_s);
    d->BaseIss->setText(u"0"_s);
    d->EdIss->setText(u"5"_s);
    d->PreviewFiscal->click();
    EXPECT_EQ(value(u"select coalesce(nf,'') from venda"_s), QString());
    EXPECT_EQ(value(u"select NumNotaFiscalServico from contador"_s), u"5"_s);
    printing::TPreImprimeNovo* preview = printPreview();
    ASSERT_TRUE(preview);

    EXPECT_EQ(value(u"select nf from venda"_s), u"000123"_s);
    EXPECT_NE(value(u"select emissao from venda"_s), u"<none>"_s);
    EXPECT_EQ(value(u"select NumNotaFiscalServico from contador"_s), u"123"_s);
    EXPECT_EQ(value(u"select NumNotaFiscal from contador"_s), u"123"_s);  // the goods counter as it was
    EXPECT_EQ(value(u"select concat_ws('|',NumeroNota,Cliente,CPFCGC,truncate(Iss,2)) from impnfs"_s, &hub().ZivaraLocal),
              u"00000123|JOSE D'ÁVILA ME|12.345.678/0001-95|10.00"_s);
    EXPECT_EQ(value(u"select count(*) from impnfs"_s, &hub().ZivaraLocal), u"1"_s);

    auto form = d->lastForm();
    ASSERT_TRUE(form);
    const auto page = texts(*form, 0);
    EXPECT_EQ(page.at(u"QrNumeroNota"_s), u"123"_s);
    EXPECT_EQ(page.at(u"QrVendedor"_s), u"ANA"_s);
    EXPECT_EQ(page.at(u"QrFatura1"_s), u"00000000000042-F01"_s);
    EXPECT_EQ(page.at(u"QrValorFatura2"_s), u"80,00"_s);
    EXPECT_EQ(page.at(u"QrFatura3"_s), QString());
    EXPECT_EQ(page.at(u"QrIss"_s), u"10,00"_s);
    // the item: 3 at 10,004 prints 10,00 and 30,00
    EXPECT_EQ(page.at(u"QrPrecoVenda"_s), u"10,00"_s);
    EXPECT_EQ(page.at(u"QrPrecoTotal"_s), u"30,00"_s);
    std::vector<PlacedWord> places;
    for (const printing::PlacedText& t : form->pageTexts(0))
        if (!t.text.contains(u' ') && t.text.size() >= 3 && (t.align & Qt::AlignLeft))
            places.push_back({t.text, t.box.left(), t.box.top()});
    ASSERT_GE(places.size(), 5u);
    expectWordsAt(pdfWords(printer_->path()), places);
    EXPECT_LT(paperAgainstPreview(preview->rlViewer, QSizeF(210, 297), printer_->path(), u"nota-servico"_s), 0.002);
    EXPECT_FALSE(d->isVisible());
}

// Opened by the document screen through the screen table, the dialog stays
// under its preview, its panel hidden, until the preview closes: the
// preview prints (and numbers) after the user pressed "Previe&w".
TEST_F(NotaServico, ThePreviewOutlivesTheButtonPressed)
{
    document(QString(), 100);
    printing::registerServiceInvoiceScreens();
    bool printed = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<printing::TNotaFiscalServico*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        QTest::mouseClick(d->PreviewFiscal, Qt::LeftButton);
        QTimer::singleShot(0, [&, d] {
            EXPECT_TRUE(d->isVisible());
            EXPECT_FALSE(d->PnServico->isVisible());
            printing::TPreImprimeNovo* preview = printPreview();
            ASSERT_TRUE(preview);
            EXPECT_TRUE(preview->isVisible());
            printed = value(u"select nf from venda"_s) == u"000123"_s;
            preview->close();
        });
    });
    shell::Screens::open(shell::ScreenRequest{hub(), printing::screens::NotaServicoShow,
                                              {u"Nota Fiscal de Serviços"_s, u"OS"_s, u"000123"_s, u"15/12/2026"_s, QString(),
                                               u"select * from venda"_s, u"select * from vendadet"_s}});
    EXPECT_TRUE(printed);
    EXPECT_EQ(value(u"select NumNotaFiscalServico from contador"_s), u"123"_s);
    EXPECT_TRUE(printing::openPreviews().isEmpty());
    EXPECT_TRUE(pdfPageText(pdfWords(printer_->path())).contains(u"MONTAGEM"_s));
}

// A number stored already is kept (its digits read, letters and all), the
// counter follows the typed number only when it differs, and with the
// unified numbering it is the goods counter that moves.
TEST_F(NotaServico, KeepsAStoredNumberAndMovesTheRightCounter)
{
    struct Case {
        const char* stored;
        const char* typed;
        bool unified;
        const char* numeroNota;
        int service, goods;
    };
    const Case cases[] = {
        {"000045", "46", false, "00000045", 46, 123},
        {"123", "000123", false, "00000123", 5, 123},
        {"123A", "000124", true, "00000123", 5, 124},
    };
    for (const Case& c : cases) {
        SetUp();
        exec(u"delete from venda"_s);
        exec(u"delete from vendadet"_s);
        document(QString::fromLatin1(c.stored), 100);
        if (c.unified)
            hub().ListaConfigRede << u"notafiscalunificada"_s;
        auto d = dialog(u"Nota Fiscal de Serviços"_s, QString::fromLatin1(c.typed));
        d->ImprimirFiscal->click();
        printPreview();
        EXPECT_EQ(value(u"select nf from venda"_s), QString::fromLatin1(c.stored)) << c.stored;
        EXPECT_EQ(value(u"select NumeroNota from impnfs"_s, &hub().ZivaraLocal), QString::fromLatin1(c.numeroNota)) << c.stored;
        EXPECT_EQ(value(u"select NumNotaFiscalServico from contador"_s), QString::number(c.service)) << c.stored;
        EXPECT_EQ(value(u"select NumNotaFiscal from contador"_s), QString::number(c.goods)) << c.stored;
        TearDown();
    }
}

// An empty or zero number is refused before anything is written.
TEST_F(NotaServico, RefusesAnEmptyNumber)
{
    document(QString(), 100);
    for (const QString& typed : {QString(), u"0000"_s}) {
        BoxAnswers boxes;
        auto d = dialog(u"Nota Fiscal de Serviços"_s, typed);
        d->PreviewFiscal->click();
        EXPECT_EQ(boxes.texts.value(0), u"Informe o Número da Nota Fiscal"_s);
        EXPECT_FALSE(d->lastForm());
    }
    EXPECT_EQ(value(u"select coalesce(nf,'') from venda"_s), QString());
    EXPECT_EQ(value(u"select NumNotaFiscalServico from contador"_s), u"5"_s);
}

// A range prints the open document when its number, read as a whole number,
// lies strictly inside the typed bounds' span; equal bounds make no range.
TEST_F(NotaServico, PrintsTheDocumentWhenItsNumberLiesInTheRange)
{
    struct Case {
        const char* nf;
        const char* from;
        const char* to;
        const char* shown;  // EdNumero after the print; null: nothing printed
    };
    const Case cases[] = {
        {"7", "5", "9", "00000007"},
        {"000007", "5", "9", "00000007"},
        {"12", "5", "9", nullptr},
    };
    for (const Case& c : cases) {
        exec(u"delete from venda"_s);
        exec(u"delete from vendadet"_s);
        document(QString::fromLatin1(c.nf), 100);
        auto d = dialog();
        d->OsInicio->setText(QString::fromLatin1(c.from));
        d->OsFim->setText(QString::fromLatin1(c.to));
        d->PreviewFiscal->click();
        if (c.shown) {
            EXPECT_EQ(d->EdNumero->text(), QString::fromLatin1(c.shown)) << c.nf;
            ASSERT_TRUE(d->lastForm()) << c.nf;
            EXPECT_EQ(texts(*d->lastForm(), 0).at(u"QrNumeroNota"_s), QString::fromLatin1(c.shown));
        } else {
            EXPECT_FALSE(d->lastForm()) << c.nf;
        }
        TearDown();
    }
    // 10 to 10 is the ordinary print
    exec(u"delete from venda"_s);
    document(u"10"_s, 100);
    auto d = dialog(u"Nota Fiscal de Serviços"_s, u"10"_s);
    d->OsInicio->setText(u"10"_s);
    d->OsFim->setText(u"10"_s);
    d->PreviewFiscal->click();
    ASSERT_TRUE(d->lastForm());
    EXPECT_EQ(texts(*d->lastForm(), 0).at(u"QrNumeroNota"_s), u"10"_s);
}

// The form: bills and duplicates up to the quantity of the layout row (a
// quantity that is no number prints none), every duplicate with the money
// mask, and the totals covered on every page but the last.
TEST_F(NotaServico, FormPrintsTheBillsAllowedAndCoversTotalsUntilTheLastPage)
{
    exec(u"delete from impnfs"_s, &hub().ZivaraLocal);
    exec(u"insert into impnfs (Fatura1,Fatura2,Fatura3,Duplicata1,Duplicata2,Duplicata3,ValorDuplicata2,ValorDuplicata3,"
         "ValorServicos,ValorTotal,Iss,Irrf) values ('A1','A2','A3','D1','D2','D3',150,150,300,300,15,0)"_s,
         &hub().ZivaraLocal);
    exec(u"delete from detalhe"_s, &hub().Tmp);
    exec(u"insert into detalhe (codigo,qtde,precovenda,detalhada) values ('S1',1,300,'UM')"_s, &hub().Tmp);
    struct Case {
        const char* quantity;
        int bills;
    };
    for (const Case& c : {Case{"2", 2}, Case{"0", 0}, Case{"X", 0}, Case{"4", 4}}) {
        exec(u"update configns set QtdeFaturas="_s + db::quote(QString::fromLatin1(c.quantity)), &hub().ZivaraLocal);
        printing::TQrNotaServico form(hub());
        form.Monta();
        const auto page = texts(form, 0);
        for (int k = 1; k <= 4; ++k) {
            const QString n = QString::number(k);
            EXPECT_EQ(page.count(u"QrFatura"_s + n), size_t(k <= c.bills)) << c.quantity << k;
            EXPECT_EQ(page.count(u"QrDuplicata"_s + n), size_t(k <= c.bills)) << c.quantity << k;
        }
        EXPECT_EQ(page.count(u"QrFormaPagamento1"_s), 1u);
        if (c.bills == 4) {
            EXPECT_EQ(page.at(u"QrValorDuplicata2"_s), u"150,00"_s);
            EXPECT_EQ(page.at(u"QrValorDuplicata3"_s), u"150,00"_s);
        }
    }
    // enough items for a second page
    printing::TQrNotaServico one(hub());
    one.Monta();
    QStringList rows;
    for (int i = 0; i < one.linesPerPage() + 1; ++i)
        rows << u"('S',1,1,'LINHA')"_s;
    exec(u"insert into detalhe (codigo,qtde,precovenda,detalhada) values "_s + rows.join(u','), &hub().Tmp);
    printing::TQrNotaServico form(hub());
    form.Monta();
    ASSERT_EQ(form.pageCount(), 2);
    const auto first = texts(form, 0), last = texts(form, 1);
    for (const char* f : {"QrIss", "QrIrrf", "QrValorServicos", "QrValorTotal"}) {
        EXPECT_EQ(first.at(QString::fromLatin1(f)), u"XXXXXXX"_s) << f;
        EXPECT_NE(last.at(QString::fromLatin1(f)), u"XXXXXXX"_s) << f;
    }
    EXPECT_EQ(last.at(u"QrValorTotal"_s), u"300,00"_s);
    EXPECT_EQ(first.at(u"TotalPaginas"_s), u"2"_s);
    EXPECT_EQ(last.at(u"Pagina"_s), u"2"_s);
}

// Opened through the screen table as the document screen opens it: Esc in
// a field closes the dialog without printing and without keeping the
// observation typed.
TEST_F(NotaServico, EscapeLeavesWithoutSaving)
{
    document(QString(), 100);
    exec(u"update confignsf set Obs1='N/Fatura Serviço:'"_s, &hub().ZivaraLocal);
    printing::registerServiceInvoiceScreens();
    bool typed = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<printing::TNotaFiscalServico*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        // Each note shows from its first letter, whole.
        for (QLineEdit* e : {d->Obs[0], d->NomeServico}) {
            EXPECT_EQ(e->cursorPosition(), 0) << e->objectName().toStdString();
            EXPECT_GE(e->width(), e->fontMetrics().horizontalAdvance(u"Dados Bancários: Banco do Brasil ag. 1234"_s))
                << e->objectName().toStdString();
        }
        d->Obs[0]->setFocus();
        QTest::keyClicks(d->Obs[0], u" OUTRA"_s);
        typed = true;
        QTest::keyClick(d->Obs[0], Qt::Key_Escape);
    });
    shell::Screens::open(shell::ScreenRequest{hub(), printing::screens::NotaServicoShow,
                                              {u"Nota Fiscal de Serviços"_s, u"OS"_s, u"000123"_s, u"15/12/2026"_s, QString(),
                                               u"select * from venda"_s, u"select * from vendadet"_s}});
    EXPECT_TRUE(typed);
    EXPECT_EQ(value(u"select Obs1 from confignsf"_s, &hub().ZivaraLocal), u"N/Fatura Serviço:"_s);
    EXPECT_EQ(value(u"select coalesce(nf,'') from venda"_s), QString());
}

} // namespace

namespace {

// The layout rows a workstation starts with: one default row when the
// table is empty, a row already there left as it is.
TEST_F(NotaServico, LayoutRowsStartWithOneDefaultRow)
{
    for (const char* t : {"configns", "confignsf", "configdp"}) {
        open(u"select * from "_s + QLatin1String(t) + u" limit 0"_s, &hub().ZivaraLocal);
        exec(u"delete from "_s + QLatin1String(t), &hub().ZivaraLocal);
        hub().schema().RebuildTable(u"loc\\"_s + QLatin1String(t), false);
        EXPECT_EQ(value(u"select count(*) from "_s + QLatin1String(t), &hub().ZivaraLocal), u"1"_s) << t;
    }
    EXPECT_EQ(value(u"select concat_ws('|',QtdeFaturas,cast(PapelAlt as signed),NumLeft,NumTop,NumWidth,PD3Left) from configns"_s, &hub().ZivaraLocal),
              u"4|1122|707|45|63|330"_s);
    EXPECT_EQ(value(u"select concat_ws('|',Obs1,Obs2,Obs3,Obs4,Obs5,Obs6,NomeServico,Obs1CabWidth,ExtFatLeft,NumRodTop) from confignsf"_s,
                    &hub().ZivaraLocal),
              u"N/Fatura Serviço:|A Favor de:|Procedência:|Destino:|Dados Bancários:|Banco:|Transporte|578|273|577"_s);
    EXPECT_EQ(value(u"select concat_ws('|',cast(PapelAlt as signed),PapelLargura,FTNLeft,ExtWidth) from configdp"_s, &hub().ZivaraLocal),
              u"153|213|707|560"_s);

    exec(u"update configns set NumLeft=1, QtdeFaturas='2'"_s, &hub().ZivaraLocal);
    hub().schema().RebuildTable(u"loc\\configns"_s, false);
    EXPECT_EQ(value(u"select concat_ws('|',count(*),min(NumLeft),min(QtdeFaturas)) from configns"_s, &hub().ZivaraLocal), u"1|1|2"_s);
    exec(u"update configns set NumLeft=707, QtdeFaturas='4'"_s, &hub().ZivaraLocal);
}

// The invoice-bill: the trade name in the header, the legal name and the
// billing address in the bill, instalment 1 alone in the bill block; with
// three decimals the prices and the services total take them while the
// ISS, its rate and the total keep two. The preview is closed as the user
// closes it.
TEST_F(NotaServico, InvoiceBillPrintsTheBillOfTheFirstInstalment)
{
    exec(u"update cliente set fantasia='D''ÁVILA', enderecocob='AV COBRANCA 9', cidadecob='GUARUJA', ufcob='RJ', "
         "cgc='12345678/0001-95'"_s);
    document(QString(), 200);
    exec(u"insert into recpag (cliente,empresa,documento,datavencimento,valorprevisto) values "
         "('D''ÁVILA','LOJA','00000000000042-F02','2027-02-10',80),"
         "('D''ÁVILA','LOJA','00000000000042-F01','2027-01-10',120)"_s);
    exec(u"update confignsf set JurosAtraso=1"_s, &hub().ZivaraLocal);
    hub().setSetting(u"Decimais"_s, u"3"_s);
    auto d = dialog(u"Nota Fiscal Serviço Fatura"_s, u"77"_s);
    d->EdIss->setText(u"5"_s);
    d->BaseIss->setText(u"0"_s);
    bool previewed = false;
    QString numberedBefore;
    whenShown([&] {
        print::PreviewWindow* w = print::previewWindow();
        previewed = w->isVisible();
        // The preview spends nothing; its print spends the number.
        numberedBefore = value(u"select coalesce(nf,'-') from venda"_s);
        printFromPanel(w->BtImprimir, w->EscolherImpressora);
        QTest::mouseClick(w->BtFechar, Qt::LeftButton);
    });
    d->PreviewFiscal->setFocus();
    QTest::keyClick(d->PreviewFiscal, Qt::Key_Space);
    hub().setSetting(u"Decimais"_s, u"2"_s);
    EXPECT_TRUE(previewed);
    EXPECT_EQ(numberedBefore, u"-"_s);
    EXPECT_EQ(value(u"select nf from venda"_s), u"000077"_s);
    EXPECT_EQ(value(u"select NumNotaFiscalServico from contador"_s), u"77"_s);
    auto form = d->lastBillForm();
    ASSERT_TRUE(form);
    const report::Prepared p = report::prepare(*form);
    ASSERT_EQ(p.pageCount, 1);
    std::map<QString, QStringList> seen;  // by text: the places it printed
    for (const report::PreparedItem& i : p.items)
        seen[i.text] << QString::number(i.box.left());
    for (const char* t : {"D'ÁVILA", "JOSE D'ÁVILA ME", "AV COBRANCA 9", "GUARUJA", "RJ", "12.345.678/0001-95",
                          "00000000000042-F01", "120,00", "10/01/2027", "77", "000077", "MONTAGEM",
                          // three decimals: price, line and services total; two: ISS, rate, total
                          "10,004", "30,012", "200,000", "10,00", "5,00", "200,00", "Juros por dia de atraso:  2,000",
                          "N/Fatura Serviço:", "Banco:"})
        EXPECT_TRUE(seen.count(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(seen.count(u"00000000000042-F02"_s));
    EXPECT_FALSE(seen.count(u"80,00"_s));
    EXPECT_EQ(value(u"select concat_ws('|',Numero,Cliente,CliFat,AliquotaIss) from impnfs"_s, &hub().ZivaraLocal),
              u"000077|D'ÁVILA|JOSE D'ÁVILA ME|5.0000"_s);
    QImage picture(QSize(794, 1123), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.scale(794 / p.paper.width(), 1123 / p.paper.height());
    p.paintPage(0, painter);
    painter.end();
    keepPicture(picture, u"nota-servico-fatura.png"_s);
    // The paper the preview printed.
    const QString printed = pdfPageText(pdfWords(printer_->path()));
    for (const char* t : {"JOSE D'ÁVILA ME", "AV COBRANCA 9", "00000000000042-F01", "200,000", "DUZENTOS REAIS"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(t))) << t;

    // Without item lines the form still shows the total of services.
    exec(u"delete from vendadet"_s);
    auto again = dialog(u"Nota Fiscal Serviço Fatura"_s, u"000077"_s);
    whenShown([&] { QTest::mouseClick(print::previewWindow()->BtFechar, Qt::LeftButton); });
    QTest::keyClick(again->PreviewFiscal, Qt::Key_Space);
    ASSERT_TRUE(again->lastBillForm());
    const report::Prepared empty = report::prepare(*again->lastBillForm());
    bool total = false;
    for (const report::PreparedItem& i : empty.items)
        total = total || i.text == u"200,00"_s;
    EXPECT_TRUE(total);
    EXPECT_EQ(value(u"select NumNotaFiscalServico from contador"_s), u"77"_s);
}

// An invoice of ledger rows spends its number as the other kinds do: once
// its pages reached the printer, the counter moves to it and the rows
// without a number take it; a row that has one prints it again and spends
// nothing, and a preview closed unprinted spends nothing.
TEST_F(NotaServico, LedgerInvoicesSpendTheirNumberOnceEachIsPrinted)
{
    exec(u"update contador set NumNotaFiscalServico=null"_s);
    exec(u"insert into recpag (cliente,empresa,documento,historico,datavencimento,valorprevisto) values "
         "('D''ÁVILA','LOJA','LJ-0001','MANUTENCAO JANEIRO','2027-01-10',100),"
         "('D''ÁVILA','LOJA','LJ-0002','MANUTENCAO FEVEREIRO','2027-02-10',300),"
         "('D''ÁVILA','LOJA','LJ-0003','MANUTENCAO MARCO','2027-03-10',50)"_s);
    const auto invoice = [&](const char* documento, const QString& number, bool print) {
        printing::TNotaFiscalServico d(hub());
        d.prepare(u"Nota Fiscal Serviços"_s, u"OS"_s, number, u"15/12/2026"_s, QString(),
                  u"select * from recpag where documento='"_s + QLatin1String(documento) + u"'"_s, QString());
        QTest::keyClick(d.ImprimirFiscal, Qt::Key_Space);
        const QList<QDialog*> open = printing::openPreviews();
        auto* w = qobject_cast<printing::TPreImprimeNovo*>(open.value(open.size() - 1));
        ASSERT_TRUE(w);
        if (print)
            printFromPanel(w->ImprimirPreImpressao, w->EscolherImpressora);
        w->close();
    };
    const auto state = [&] {
        return value(u"select coalesce(NumNotaFiscalServico,'-') from contador"_s) + u" "_s
               + value(u"select group_concat(concat(documento,'=',coalesce(nf,'')) order by documento) from recpag"_s);
    };
    invoice("LJ-0001", u"000001"_s, true);
    EXPECT_EQ(state(), u"1 LJ-0001=000001,LJ-0002=,LJ-0003="_s);
    invoice("LJ-0002", u"000002"_s, true);
    EXPECT_EQ(state(), u"2 LJ-0001=000001,LJ-0002=000002,LJ-0003="_s);
    // Printed again under its own number: nothing moves.
    invoice("LJ-0001", u"000001"_s, true);
    EXPECT_EQ(state(), u"2 LJ-0001=000001,LJ-0002=000002,LJ-0003="_s);
    // A preview closed without printing spends nothing.
    invoice("LJ-0003", u"000003"_s, false);
    EXPECT_EQ(state(), u"2 LJ-0001=000001,LJ-0002=000002,LJ-0003="_s);
    // A number typed below the counter is the row's, the counter stays.
    invoice("LJ-0003", u"000001"_s, true);
    EXPECT_EQ(state(), u"2 LJ-0001=000001,LJ-0002=000002,LJ-0003=000001"_s);
}

// The ledger's kind prints the rows the user marked: one line each, the
// amount and customer of the last, the counter left alone.
TEST_F(NotaServico, LedgerRouteListsTheMarkedRows)
{
    exec(u"insert into recpag (cliente,empresa,documento,historico,datavencimento,valorprevisto) values "
         "('D''ÁVILA','LOJA','R-1','MANUTENCAO JANEIRO','2027-01-10',100),"
         "('D''ÁVILA','LOJA','R-2','MANUTENCAO FEVEREIRO','2027-02-10',300)"_s);
    printing::TNotaFiscalServico d(hub());
    d.prepare(u"Nota Fiscal Serviços"_s, u"OS"_s, u"000006"_s, u"15/12/2026"_s, QString(),
              u"select * from recpag where Cliente='D''ÁVILA' order by documento"_s, QString());
    d.EdIss->setText(u"2"_s);
    QTest::keyClick(d.ImprimirFiscal, Qt::Key_Space);
    auto form = d.lastForm();
    ASSERT_TRUE(form);
    const auto page = texts(*form, 0);
    EXPECT_EQ(page.at(u"QrCliente"_s), u"JOSE D'ÁVILA ME"_s);
    EXPECT_EQ(page.at(u"QrValorTotal"_s), u"300,00"_s);
    EXPECT_EQ(page.at(u"QrIss"_s), u"6,00"_s);
    EXPECT_EQ(page.at(u"QrNumeroNota"_s), u"000006"_s);
    std::vector<QString> lines;
    for (const printing::PlacedText& t : form->pageTexts(0))
        if (t.name == u"QrPrecoTotal"_s)
            lines.push_back(t.text);
    EXPECT_EQ(lines, (std::vector<QString>{u"100,00"_s, u"300,00"_s}));
    EXPECT_EQ(value(u"select NumNotaFiscalServico from contador"_s), u"5"_s);
    EXPECT_FALSE(d.isVisible());
}

} // namespace
