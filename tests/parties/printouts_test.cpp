// The customer register's printouts: listings and contracts in the
// preview, the sheets of mailing labels and the label forms themselves.
#include "parties_fixture.h"
#include "platform/db/query.h"
#include "parties/api/mailing.h"
#include "platform/print/pages.h"
#include "printing/api/registerforms.h"
#include "printing/printing_api.h"
#include "shell/hub/schemaengine.h"
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace parties_test {

// Drives the customer screen's print and label panels by clicks and keys, then reads what came out
// of them: the report the screen leaves in lastReport and the label work table in the scratch
// database. SetUp seeds the print right, the label geometry and two contracts, and the screens are
// built after it on that state. The print() helper goes the whole way from the toolbar to the
// Enter that starts a printout, while labelTable() flattens the label rows into text. Two tests
// leave the screen out and feed the contract and label forms directly, to check how they break
// pages.
class Printouts : public PartiesTest {
protected:
    // The base call comes first because it creates the hub whose schema then rebuilds the two
    // configuration tables. This function hides the base's, so without the call no customer table
    // would be built.
    static void SetUpTestSuite()
    {
        PartiesTest::SetUpTestSuite();
        hub().schema().RebuildTable(u"configgrl"_s, false);
        hub().schema().RebuildTable(u"configgr"_s, false);
    }
    // The base call replaces ListaDireitos as a whole, so the right to print has to be added after
    // it.
    void SetUp() override
    {
        PartiesTest::SetUp();
        hub().ListaDireitos << u"aeiimprimircliente"_s;
        exec(u"delete from `%1`.configgrl"_s);
        // Three label columns are what makes seven customers fill three rows in the label test. A
        // test that needs another count updates this row before it builds its screen.
        exec(u"insert into `%1`.configgrl (EtqColuna,EtqAltura,EtqComprimento,EtqDistLat,EtqDistAlt,EtqTopo,EtqMargem,"
             "EtqAlturaPapel,EtqLarguraPapel) values (3,80,250,15,10,5,60,0,0)"_s);
        exec(u"delete from `%1`.configgr"_s);
        // Contract 1 alone gets a header type, contract 2 a name and a text, and contract 3
        // nothing, so that the contract test meets a configured, a partly filled and an empty
        // entry.
        exec(u"insert into `%1`.configgr (Contrato1Nome,ModeloContrato1,Contrato1TipoCabecalho,Contrato2Nome,ModeloContrato2) "
             "values ('LOCACAO','Clausula primeira: o objeto.','2','SERVICO','Texto do servico')"_s);
    }
    void TearDown() override
    {
        for (QDialog* d : printing::openPreviews())
            d->close();
        PartiesTest::TearDown();
    }
    // Chooses a printout by its text in the list, by keys, and presses Enter.
    static void print(TGerCliente& s, const QString& choice)
    {
        // Also called while the panel is already open, as between two contracts: the click must
        // then leave it visible.
        s.Preview->click();
        ASSERT_TRUE(s.PnImprimir->isVisible());
        // Focus is demanded only when the screen is the active window, which a test run does not
        // always get from the platform.
        ASSERT_TRUE(s.CbTipoListagem->hasFocus() || !s.isActiveWindow());
        QListWidget* list = s.CbTipoListagem;
        QTest::keyClick(list, Qt::Key_Home);
        // The walk starts from the top and stops at the first entry beginning with the choice. The
        // count bounds it: a choice that is not in the list ends on the last entry and fails the
        // check below instead of looping for ever.
        for (int i = 0; i < list->count() && !list->currentItem()->text().startsWith(choice); ++i)
            QTest::keyClick(list, Qt::Key_Down);
        ASSERT_TRUE(list->currentItem()->text().startsWith(choice));
        QTest::keyClick(list, Qt::Key_Return);
    }
    // The label work table of the scratch database, a row a line.
    static QStringList labelTable()
    {
        db::Query q(&hub().Tmp);
        QStringList list;
        // Without ifnull, one empty column would turn the whole concat into null and hide the
        // filled labels beside it. A row with only its first label reads "text||". When the query
        // cannot be opened the list stays empty, and the size checks of the callers catch it.
        if (q.open(u"select concat(ifnull(etiqueta1,''),'|',ifnull(etiqueta2,''),'|',ifnull(etiqueta3,'')) from etiqueta"_s))
            for (q.first(); !q.eof(); q.next())
                list << q.field(0).asString();
        return list;
    }
};

TEST_F(Printouts, TheListingsPrintTheListedCustomersUnderTheFilterDescription)
{
    // ANA alone has a credit limit and a CPF: the limit 1500 must come out as "1.500,00" in the
    // synthetic listing, the CPF in the analytic one.
    customer(u"ANA"_s, u",cidade,uf,limitecredito,cpf"_s, u",'SANTOS','SP',1500,'111.444.777-35'"_s);
    customer(u"BIA"_s, u",cidade,uf"_s, u",'RIO','RJ'"_s);
    customer(u"CIDA"_s, u",cidade,uf"_s, u",'SANTOS','SP'"_s);
    hub().setSetting(u"NomeEmpresa"_s, u"LOJA MODELO"_s);
    TGerCliente s(hub());
    s.prepare({}, {}, {});
    s.show();
    // Standing on the second row makes the later check on BIA tell something: the listing runs
    // through all three customers and must bring the list back here.
    s.goToRow(1);

    print(s, u"Nome + Cidade"_s);
    // The pointer is borrowed from the screen's lastReport, so this listing is examined completely
    // before the next print puts another report there.
    auto* listing = dynamic_cast<report::BandedReport*>(s.lastReport.get());
    ASSERT_TRUE(listing);
    const QString text = listing->text();
    EXPECT_TRUE(text.startsWith(u"Cadastro de Clientes Sintético com Limite de Crédito\nLOJA MODELO\nTodo o Arquivo, Total de Clientes 3\n"_s))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"Razão Social"_s));
    EXPECT_TRUE(text.contains(u"1.500,00"_s));
    EXPECT_EQ(listing->rowCount(), 3);
    // The panel stays for another choice; the list is where it was.
    EXPECT_TRUE(s.PnImprimir->isVisible());
    EXPECT_FALSE(s.Salvar->isEnabled());
    EXPECT_EQ(s.Cliente.textOf(u"FANTASIA"_s), u"BIA"_s);
    EXPECT_EQ(printing::openPreviews().size(), 1);
    EXPECT_TRUE(listing->exportPdf(testing_support::screenshotPath(u"clientes-sintetico.pdf"_s)));
    testing_support::keepPicture(&s, u"gercliente-imprimir.png"_s);

    QTest::keyClick(s.CbTipoListagem, Qt::Key_Escape);
    EXPECT_FALSE(s.PnImprimir->isVisible());
    EXPECT_TRUE(s.Salvar->isEnabled());

    // Filtered: the filter's description and count; the analytic listing
    // closes the panel.
    s.Filtro->click();
    QLineEdit* city = s.filterEdits.value(u"FtCidade"_s);
    city->setFocus();
    QTest::keyClicks(city, u"SANTOS"_s);
    s.findChild<QPushButton*>(u"BtFiltrar"_s)->click();
    print(s, u"Listagem Analítica"_s);
    auto* analytic = dynamic_cast<report::BandedReport*>(s.lastReport.get());
    ASSERT_TRUE(analytic);
    EXPECT_EQ(analytic->orientation, QPageLayout::Landscape);
    EXPECT_EQ(analytic->rowCount(), 2);
    const QStringList lines = analytic->text().split(u"\n"_s);
    EXPECT_EQ(lines.value(0), u"Cadastro de Clientes Analítico"_s);
    EXPECT_TRUE(lines.value(2).startsWith(s.filter.description + u", Total de Clientes 2"_s)) << lines.value(2).toStdString();
    // The band's first line: trade name, contact and legal name side by side.
    EXPECT_TRUE(lines.value(3).startsWith(u"Fantasia: ANA"_s)) << lines.value(3).toStdString();
    EXPECT_TRUE(lines.value(3).contains(u"R.Social: ANA"_s));
    EXPECT_TRUE(lines.value(4).contains(u"CPF: 111.444.777-35"_s)) << lines.value(4).toStdString();
    EXPECT_FALSE(s.PnImprimir->isVisible());
    EXPECT_TRUE(analytic->exportPdf(testing_support::screenshotPath(u"clientes-analitico.pdf"_s)));
    // A4 lying on its side at 96 dots an inch: 297 mm / 25.4 * 96 is about 1123 and 210 mm gives
    // about 794.
    QImage page(1123, 794, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // picture is kept. The scale makes one unit a millimetre, which lets the margins and the
        // 277 by 190 area be given in millimetres.
        QPainter painter(&page);
        painter.scale(page.width() / 297.0, page.height() / 210.0);
        painter.translate(analytic->margins.left(), analytic->margins.top());
        analytic->paintPage(0, painter, QRectF(0, 0, 277, 190));
    }
    testing_support::keepPicture(page, u"clientes-analitico.png"_s);
}

TEST_F(Printouts, AContractPrintsTheCurrentCustomerUnderItsConfiguredHeader)
{
    customer(u"ANA"_s, u",cpf,cidade"_s, u",'111.444.777-35','SANTOS'"_s);
    TGerCliente s(hub());
    s.prepare({}, {}, {});
    s.show();
    // The contracts follow the listings in the panel's list, the first at index 6 and the third at
    // index 8. One without a configured name still has its entry, with nothing after the dash.
    EXPECT_EQ(s.CbTipoListagem->item(6)->text(), u"Contrato 1 - LOCACAO"_s);
    EXPECT_EQ(s.CbTipoListagem->item(8)->text(), u"Contrato 3 - "_s);

    struct Case {
        const char* choice;
        int header;
        const char* body;
    };
    // Header 2 for the first contract is the seeded value; the other two have no header type
    // seeded and are expected with 1 and 3.
    for (const Case& c : {Case{"Contrato 1", 2, "Clausula primeira"}, Case{"Contrato 2", 1, "Texto do servico"}, Case{"Contrato 3", 3, ""}}) {
        print(s, QString::fromLatin1(c.choice));
        auto* contract = dynamic_cast<printing::TContratoGeral*>(s.lastReport.get());
        ASSERT_TRUE(contract) << c.choice;
        EXPECT_EQ(contract->header, c.header) << c.choice;
        // Just as many characters as the expected text has are compared, so a case needs to give
        // only the beginning of the clause.
        EXPECT_EQ(contract->body.left(int(strlen(c.body))), QString::fromLatin1(c.body)) << c.choice;
        ASSERT_FALSE(contract->customer.isEmpty());
        EXPECT_EQ(contract->customer.first(), (std::pair<QString, QString>{u"Nome"_s, u"ANA"_s}));
        EXPECT_TRUE(contract->customer.contains({u"CPF"_s, u"111.444.777-35"_s}));
        EXPECT_TRUE(s.PnImprimir->isVisible());
    }
}

TEST_F(Printouts, AContractLongerThanAPageGoesOnToTheNext)
{
    // The form works without a screen or a database: with no body it still counts one page, and
    // 150 clauses, one a line, must run past it.
    printing::TContratoGeral contract;
    contract.customer = {{u"Nome"_s, u"ANA"_s}};
    EXPECT_EQ(contract.pageCount(), 1);
    QStringList clauses;
    for (int i = 1; i <= 150; ++i)
        clauses << u"Cláusula %1: as partes concordam com o que segue."_s.arg(i);
    contract.body = clauses.join(u"\n"_s);
    EXPECT_GT(contract.pageCount(), 1);
}

TEST_F(Printouts, LabelsFillTheSheetRowsOfTheWorkstationGeometry)
{
    // The number goes into every %1 of the values, so customer 7 gets both 'RUA 7' and 'CAIXA
    // POSTAL 7'. The %1 of the database name is added later by customer() and is not touched here.
    for (int i = 1; i <= 7; ++i)
        customer(u"C%1"_s.arg(i), u",endereco,bairro,cep,cidade,uf,enderecocob,cepcob,apelido"_s,
                 u",'RUA %1','CENTRO','11000-000','SANTOS','SP','CAIXA POSTAL %1','22000-000','JOAO'"_s.arg(i));
    TGerCliente s(hub());
    s.prepare({}, {}, {});
    s.show();
    s.MalaDireta->click();
    ASSERT_TRUE(s.PnMalaDireta->isVisible());
    testing_support::keepPicture(&s, u"gercliente-maladireta.png"_s);
    s.findChild<QPushButton*>(u"SigaMalaDireta"_s)->click();
    const QStringList sheet = labelTable();
    // Seven labels in three columns take 3 + 3 + 1, so the third row holds C7 and two empty
    // places. Within a label the lines are parted by carriage returns, and "||" at the end shows
    // the two empty columns.
    ASSERT_EQ(sheet.size(), 3);
    EXPECT_TRUE(sheet[2].startsWith(u"C7\rRUA 7\rCENTRO\rCep:11000-000 SANTOS - SP\r\r|"_s)) << sheet[2].toStdString();
    EXPECT_TRUE(sheet[2].endsWith(u"||"_s));
    auto* labels = dynamic_cast<printing::TMalaDireta*>(s.lastReport.get());
    ASSERT_TRUE(labels);
    EXPECT_EQ(labels->rows().size(), 3u);
    EXPECT_EQ(labels->layout().columnCount(), 3);
    EXPECT_FALSE(s.PnMalaDireta->isVisible());
    EXPECT_TRUE(print::exportPdf(*labels, testing_support::screenshotPath(u"etiquetas.pdf"_s)));

    // The billing address, with the contact's line.
    s.MalaDireta->click();
    s.EnderecoCobranca->setChecked(true);
    s.ColocarContato->setChecked(true);
    s.findChild<QPushButton*>(u"SigaMalaDireta"_s)->click();
    // The customers have a billing street and postal code but no billing district, city or state.
    // Those stay blank, leaving an empty line and "Cep:22000-000  - ", and are not borrowed from
    // the main address.
    EXPECT_TRUE(labelTable().value(0).startsWith(u"C1\rCAIXA POSTAL 1\r\rCep:22000-000  - \rAtenção de:JOAO|"_s))
        << labelTable().value(0).toStdString();
}

TEST_F(Printouts, RemitterLabelsAreCopiesOfTheOnlyListedCustomer)
{
    customer(u"LOJA"_s, u",endereco"_s, u",'RUA A'"_s);
    customer(u"BIA"_s);
    exec(u"update `%1`.configgrl set EtqColuna=2"_s);
    TGerCliente s(hub());
    s.prepare({}, {}, {});
    s.show();
    s.MalaDireta->click();
    s.ParaRemetente->click();
    EXPECT_TRUE(s.QtdeEtiqueta->hasFocus() || !s.isActiveWindow());
    QTest::keyClick(s.QtdeEtiqueta, Qt::Key_Return);
    ASSERT_EQ(texts().size(), 1);
    EXPECT_EQ(texts()[0], u"JOAO, é necessário informar a quantidade de etiquetas a emitir !!!"_s);
    // The 5 stays in the field after the refusal that follows, which is why the later Enter prints
    // without typing it again.
    QTest::keyClicks(s.QtdeEtiqueta, u"5"_s);
    QTest::keyClick(s.QtdeEtiqueta, Qt::Key_Return);
    ASSERT_EQ(texts().size(), 2);
    EXPECT_TRUE(texts()[1].startsWith(u"JOAO, Para emitir etiqueta de remetente é necessário que apenas um registro"_s));
    EXPECT_EQ(s.lastReport, nullptr);

    exec(u"delete from `%1`.cliente where fantasia='BIA'"_s);
    // BIA was deleted behind the screen's back; the count of listed customers is right only once
    // the list has been read again.
    s.RefreshClick();
    QTest::keyClick(s.QtdeEtiqueta, Qt::Key_Return);
    EXPECT_EQ(texts().size(), 2);
    const QStringList sheet = labelTable();
    // The quantity counts sheet rows, not single labels: 5 rows of 2 columns give 10 copies, two
    // in every row.
    ASSERT_EQ(sheet.size(), 5);
    for (const QString& row : sheet)
        EXPECT_EQ(row.count(u"LOJA\rRUA A"_s), 2) << row.toStdString();
}

TEST_F(Printouts, TheLabelSheetTakesItsPaperAndBreaksPages)
{
    printing::TMalaDireta sheet;
    const QPageSize printer = sheet.pageSize;
    printing::LabelLayout layout;
    layout.columns = 2;
    sheet.setLayout(layout);
    // No paper of its own: the printer's.
    EXPECT_FALSE(sheet.ownPaper());
    EXPECT_TRUE(sheet.pageSize.isEquivalentTo(printer));
    // A4 (1188 units high): 5 + n*80 + (n-1)*10 <= 1188 gives 13 rows.
    EXPECT_EQ(sheet.rowsPerPage(), 13);
    // One row more than the 13 that fit, the smallest number that needs a second page.
    for (int i = 0; i < 14; ++i)
        sheet.addRow({u"A"_s, u"B"_s});
    EXPECT_EQ(sheet.pageCount(), 2);
    // A roll of one label row: 100 mm wide, 20 mm high.
    layout.paperHeight = 80;
    layout.paperWidth = 400;
    // The rows added before stay in the sheet and are laid out anew, so the same 14 rows now make
    // 14 pages.
    sheet.setLayout(layout);
    EXPECT_TRUE(sheet.ownPaper());
    // Paper sizes are in quarters of a millimetre: 400 / 4 is 100 mm. By the sum used for A4 one
    // row would need 5 + 80 = 85 of the 80 units, yet a page is still expected to take one.
    EXPECT_NEAR(sheet.pageSize.size(QPageSize::Millimeter).width(), 100, 0.5);
    EXPECT_EQ(sheet.rowsPerPage(), 1);
    EXPECT_EQ(sheet.pageCount(), 14);
}

} // namespace parties_test
