// The report centre's Especial tab: the document filter over its controls,
// the panel each item shows, and the Sintegra file run from the keys to the
// file in the Txt folder.
#include "boxanswers.h"
#include "fiscal/api/sintegra2002.h"
#include "especialscreen.h"
#include "reports/especial/especialbooks.h"
#include "reports/especial/especialfilter.h"
#include "reports/centre/output.h"
#include "reports/centre/runtables.h"
#include "refusedrows.h"
#include "reportshots.h"
#include "reports/especial/especialtab.h"
#include "reports/centre/menurelatorio.h"
#include "shell/cfg.h"
#include "sintegracheck.h"
#include "visiblecompanies.h"
#include "shell/hub/schemaengine.h"
#include "platform/db/connection.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;
using reports::internal::buildEspecialFilter;
using reports::internal::EspecialFilterInput;
using reports::internal::EspecialTab;
using reports::internal::TMenuRelatorio;

namespace {

// The clauses are compared as whole strings, double blanks included. The parts come in a fixed
// order, kinds, companies, start and end, joined by "and", and an input that restricts nothing
// gives an empty string without even the "where".
TEST(EspecialFilter, KindsCompaniesAndPeriod)
{
    EspecialFilterInput sale;
    sale.venda = sale.pedido = true;
    sale.companyVisible = true;
    sale.company = u"LOJA"_s;
    sale.periodVisible = true;
    sale.start = u"01/03/2006"_s;
    sale.end = u"31/03/2006"_s;

    // This is what a masked date field holds when nobody typed in it: not empty, but slashes and
    // blanks. It must add no condition instead of a broken date.
    EspecialFilterInput blankDates = sale;
    blankDates.start = blankDates.end = u"  /  /    "_s;
    EspecialFilterInput hiddenPeriod = sale;
    hiddenPeriod.periodVisible = false;
    // With sintegraCompanies set, the ticked companies replace the single company field, which is
    // why the visible and filled "IGNORED" must not show up. The end date is left unset, so the
    // clause has a lower bound only.
    EspecialFilterInput sintegra;
    sintegra.sintegraCompanies = true;
    sintegra.checkedCompanies = {u"A"_s, u"B"_s};
    sintegra.companyVisible = true;
    sintegra.company = u"IGNORED"_s;
    sintegra.periodVisible = true;
    sintegra.start = u"01/03/2006"_s;
    // The codes come out as 1, 5, 6, 4, 8, 2, an order fixed by the kinds and not by number.
    // Sorting them would change the text and fail the case.
    EspecialFilterInput allKinds;
    allKinds.venda = allKinds.saidaInterna = allKinds.pedido = allKinds.entradaInterna = allKinds.devolucaoFornecedor =
        allKinds.compra = true;
    // The apostrophe must reach the server escaped. The doubled backslash in the expected literal
    // is a single one in the clause.
    EspecialFilterInput quoted;
    quoted.companyVisible = true;
    quoted.company = u"D'Ávila"_s;

    const std::pair<EspecialFilterInput, QString> cases[] = {
        {sale, u" where (tipo in ('1','6')) and  Empresa='LOJA' and  Data>='2006-03-01' and  Data<='2006-03-31'"_s},
        {EspecialFilterInput{}, QString()},
        {blankDates, u" where (tipo in ('1','6')) and  Empresa='LOJA'"_s},
        {hiddenPeriod, u" where (tipo in ('1','6')) and  Empresa='LOJA'"_s},
        {sintegra, u" where (Empresa='A' or Empresa='B') and  Data>='2006-03-01'"_s},
        {allKinds, u" where (tipo in ('1','5','6','4','8','2'))"_s},
        {quoted, u" where  Empresa='D\\'Ávila'"_s},
    };
    for (const auto& [in, expected] : cases)
        EXPECT_EQ(buildEspecialFilter(in), expected);
}

TEST(FiscalRegisters, RowsPerDocumentAndRate)
{
    using reports::internal::BookDocument;
    using reports::internal::BookLine;
    using reports::internal::registerRows;
    // The lines must arrive in ascending rate, because the rows are expected in that order: the
    // exempt one first, then one row per rate, and last the row for the other amounts.
    BookDocument purchase;
    purchase.nf = u"123"_s;
    purchase.tipo = u"2"_s;
    purchase.natureza = u"1102"_s;
    purchase.total = 500;
    purchase.frete = 20;
    // In ascending rate, as the register reads them; one line with IPI.
    purchase.lines = {BookLine{100, 0, 0, 0, 0, {}}, BookLine{100, 10, 0, 7, 0, {}}, BookLine{100, 0, 0, 18, 10, {}},
                      BookLine{50, 0, 0, 18, 0, u"2102"_s}};
    // The second argument chooses the register, true for entries and false for exits. The third
    // carries the other party's data, which must be repeated on each row.
    const auto rows = registerRows(purchase, true, {u"11222333000181"_s, u"SP"_s});
    ASSERT_EQ(rows.size(), 4);
    QStringList codes;
    for (const auto& r : rows)
        codes << r.code + u":"_s + r.aliquota;
    // Four lines give four rows, but not one for one: the two lines at 18 % share a row although
    // the last has its own natureza, and the "03" row comes from no line but from freight and IPI.
    EXPECT_EQ(codes, (QStringList{u"02:"_s, u"01:7"_s, u"01:18"_s, u"03:"_s}));
    // The document's total stands on its first row alone. Repeated on all four, it would make the
    // register's column add up to 2000 instead of 500.
    EXPECT_EQ(rows[0].contabil, 500.0);
    EXPECT_FALSE(rows[1].contabil || rows[2].contabil || rows[3].contabil);
    EXPECT_DOUBLE_EQ(rows[0].isento, 100);
    // The first line at 18 % enters as 100 - 10 of IPI = 90 and the other as 50. The tax is worked
    // out on their sum: 140 x 18 % = 25,20.
    EXPECT_DOUBLE_EQ(rows[2].baseIcms, 140);   // 90 reduced + 50, taxed together
    EXPECT_DOUBLE_EQ(rows[2].icms, 25.2);
    EXPECT_DOUBLE_EQ(rows[3].outras, 30);      // freight 20 + IPI 10
    for (const auto& r : rows)
        EXPECT_EQ(r.cgc, u"11222333000181"_s);   // the "03" row too

    // Exits: the reduction only for a supplier's return or a customer who
    // pays no ICMS, on every line; a coupon adds no accounting total.
    BookDocument sale = purchase;
    // The copy keeps the purchase's freight of 20, and its new lines carry IPI, yet a single row
    // is expected: exits get no "03" row.
    sale.tipo = u"1"_s;
    sale.nf.clear();
    sale.cupomFiscal = u"000045"_s;
    sale.lines = {BookLine{100, 0, 0, 18, 10, {}}, BookLine{100, 0, 0, 18, 10, {}}};
    auto exits = registerRows(sale, false, {});
    ASSERT_EQ(exits.size(), 1);
    // An ordinary sale keeps both lines whole, 100 + 100, although each has IPI.
    EXPECT_DOUBLE_EQ(exits[0].baseIcms, 200);
    // With the invoice number cleared, the coupon's number takes its place and the kind becomes
    // CF.
    EXPECT_EQ(exits[0].especie + exits[0].nf, u"CF000045"_s);
    EXPECT_FALSE(exits[0].contabil);
    sale.tipo = u"8"_s;
    // For a supplier's return each line loses its IPI of 10, so the base is 90 + 90 = 180. The
    // next case reaches the same figure with a sale, through the flag on the customer.
    EXPECT_DOUBLE_EQ(registerRows(sale, false, {}).value(0).baseIcms, 180);
    sale.tipo = u"1"_s;
    EXPECT_DOUBLE_EQ(registerRows(sale, false, {{}, {}, true}).value(0).baseIcms, 180);

    // The tax of a row is the document's, in cents: three such rows print
    // 0,70 each and total 2,10.
    sale.lines = {BookLine{10.05, 0, 0, 7, 0, {}}};
    // 10,05 x 7 % is 0,7035. Left unrounded, three such rows would sum to 2,1105 and print 2,11
    // under three values of 0,70.
    EXPECT_DOUBLE_EQ(registerRows(sale, false, {}).value(0).icms, 0.70);
}

// A document a test stored, header and lines, deleted when the test ends.
struct DocumentGone {
    // Both strings are held by value, so the deletion depends on no variable of the test. They go
    // into the statements unescaped, so the number must not contain a quote.
    QString b, numero;
    ~DocumentGone()
    {
        // Rows are found by number alone, whatever their company, so a test must choose a number
        // that the suite's own documents do not use.
        serverExec(u"delete from %1.venda where Numero='%2'"_s.arg(b, numero));
        serverExec(u"delete from %1.vendadet where Numero='%2'"_s.arg(b, numero));
    }
};

// Drives the Especial tab by keys over rows that SetUpTestSuite stores once. SetUp does not put
// those rows back, and several tests count the records that come out of them, so a test that adds
// documents, companies or stock has to remove them again before it ends.
class EspecialTabTest : public EspecialScreenTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(u"especial"_s);
        for (const char* t : {"venda", "vendadet", "os", "osdet", "empresa", "cliente", "fornec", "tributo", "sint60a",
                              "configgr", "estado", "grupo", "subgrupo", "formapag", "vendedor", "senhagr", "estoque",
                              "validade", "unidade", "visiemp", "tmp\\empresav"})
            hub().schema().RebuildTable(QString::fromLatin1(t), false);
        // These rows are the ground most expected results stand on: the invoice V1 with 60 at 18 %
        // and 40 at 7 %, and one printer day. Changing an amount here changes record lists and
        // book values in several tests.
        const QString b = base();
        for (const QString& sql : {
                 u"delete from %1.empresa"_s,
                 u"insert into %1.empresa (Descricao,CNPJ,INSCRICAOESTADUAL,RAZAOSOCIAL,CIDADE,SIGLAESTADO,"
                 u"CODIGOCONVENIO,CODIGONATUREZA,CODIGOARQUIVO) values "
                 u"('Loja Centro','12.345.678/0001-95','110042490114','Loja Centro Comércio Ltda','São Paulo','SP',"
                 u"'3','3','1')"_s,
                 u"insert into %1.cliente (Fantasia,Cgc,InscricaoEstadual,UF) values "
                 u"('ACME','11.222.333/0001-81','123456789','SP')"_s,
                 u"insert into %1.venda (Numero,Cliente,Data,Tipo,Empresa,NF,Serie,Natureza,Total) values "
                 u"('V1','ACME','2006-03-10','1','Loja Centro','1234','1','5102',100)"_s,
                 u"insert into %1.vendadet (Numero,Codigo,Empresa,Total,ICMS,Qtde,Natureza,Data) values "
                 u"('V1','P1','Loja Centro',60,18,1,'5102','2006-03-10'),"
                 u"('V1','P2','Loja Centro',40,7,2,'5102','2006-03-10')"_s,
                 // A sale of April stays out of March's file.
                 u"insert into %1.venda (Numero,Cliente,Data,Tipo,Empresa,NF,Serie,Natureza,Total) values "
                 u"('V2','ACME','2006-04-02','1','Loja Centro','1235','1','5102',10)"_s,
                 // The printer day as its reduction gives it: the gross
                 // is its totalisers' sum, its counters are set.
                 u"insert into %1.sint60a (Empresa,Emissao,NumeroSerie,NumeroSequencial,PrimeiroCupom,UltimoCupom,"
                 u"ContadorZ,ContadorReinicio,VendaBruta,TotalizadorGeral,imp18,IMPISENTO) values "
                 u"('Loja Centro','2006-03-05','BE0123','001','000101','000140','000012','001',120,90120,100,20)"_s})
            ASSERT_TRUE(serverExec(sql.arg(b))) << sql.toStdString();
    }
    // The several-companies setting is put back before each test because one of them turns it off.
    // The access right is set again in the same way.
    void SetUp() override
    {
        hub().ListaDireitos = {u"relatorioespecialver"_s};
        shell::cfg::set(hub().settings, shell::cfg::MultiEmpresa, true);
    }
    // After a refusal's box the centre is the active window again, as when
    // the user's click on OK returns to it.
    void backToCentre()
    {
        // Keyboard focus belongs to the active window, so the wait has to succeed before more keys
        // are sent. If it fails, only this helper ends and the test goes on with the failure
        // recorded.
        centre_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(centre_));
    }
    // The Sintegra item of "Loja Centro" for March 2006.
    void chooseSintegra()
    {
        // The item is chosen first because it decides which pages and fields are shown. The dates
        // are typed as digits alone and the field supplies the slashes.
        choose(u"Gerar Arquivo para Sintegra modelo 2002"_s);
        auto* company = c<QComboBox>(u"CbEmpresaTxt"_s);
        company->setFocus();
        QTest::keyClicks(company, u"Loja Centro"_s);
        type(u"InicioEspecial"_s, u"01032006"_s);
        type(u"FimEspecial"_s, u"31032006"_s);
    }
    // The fiscal books of "Loja Centro" for March 2006.
    void chooseBooks()
    {
        // Which book to make is not chosen here. The exits register is the one marked at the
        // start, and a test that wants another has to pick it afterwards.
        choose(u"Livros Fiscais"_s);
        type(u"InicioEspecial"_s, u"01032006"_s);
        type(u"FimEspecial"_s, u"31032006"_s);
        auto* company = c<QComboBox>(u"CbEmpresaTxt"_s);
        company->setFocus();
        QTest::keyClicks(company, u"Loja Centro"_s);
    }
    // Ticks the item `text` of the list `list` by keys.
    void tick(const QString& list, const QString& text)
    {
        // Home goes to the first row, one Down per row reaches the item, and Space toggles it.
        // Because it toggles, the item has to be unticked beforehand: an item already ticked would
        // be cleared, and the last assertion would say so.
        auto* box = c<QListWidget>(list);
        QListWidgetItem* wanted = box->findItems(text, Qt::MatchExactly).value(0);
        ASSERT_NE(wanted, nullptr);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = box->row(wanted); i > 0; --i)
            QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Space);
        ASSERT_EQ(wanted->checkState(), Qt::Checked);
    }
    // The file of "Loja Centro" a run made before, which a run that makes
    // no file keeps.
    static QString oldFile()
    {
        // The name is the one a successful run for this company writes to, so a run that began its
        // file before noticing a problem would destroy the text. The file is closed when the
        // function returns, before anyone reads it back.
        const QString path = QDir(hub().inProgramFolder(u"Txt"_s)).filePath(u"Loja Centro.txt"_s);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write("antigo") == 6);
        return path;
    }
    static QByteArray contents(const QString& path)
    {
        // A file that cannot be opened reads as empty, so a comparison with the old text fails for
        // a deleted file just as it does for a changed one.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The file of `company` in its layout, which must pass the checker.
    QByteArray checkedFile(sintegra_check::Layout layout, const QString& company = u"Loja Centro"_s)
    {
        // EXPECT is used because a function that returns a value cannot hold an ASSERT. After a
        // failure the caller still receives whatever was read, possibly nothing.
        QFile file(QDir(hub().inProgramFolder(u"Txt"_s)).filePath(company + u".txt"_s));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        const QStringList faults = sintegra_check::faults(text, layout);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        return text;
    }
};

TEST_F(EspecialTabTest, TheListShowsEachItemsPagesAndForgetsTheLastOnesKinds)
{
    EspecialTab& tab = open();
    auto* list = c<QListWidget>(u"TipoEspecial"_s);
    // The first item is already selected when the tab opens, so its page must be showing without
    // any choice having been made.
    ASSERT_EQ(list->count(), 31);
    EXPECT_EQ(list->item(0)->text(), u"Capturar Tabela de Preço Suzuki Carros"_s);
    EXPECT_EQ(tab.selectedItem(), list->item(0)->text());
    EXPECT_TRUE(tab.pageShown(u"PgGerarArquivo"_s));
    EXPECT_FALSE(tab.shown(u"CkExcluirDuplicacao"_s));

    choose(u"Gerar Arquivo TXT para Esso Mobil"_s);
    EXPECT_TRUE(tab.pageShown(u"PgGeral"_s) && tab.pageShown(u"PgGerarArquivo"_s));
    EXPECT_TRUE(tab.shown(u"ShipMobil"_s) && tab.shown(u"PeriodoEspecial"_s));
    // This item comes with sales ticked by itself. The test adds Pedido by hand, so the filter has
    // to hold '1' from the preset and '6' from the key.
    EXPECT_TRUE(c<QCheckBox>(u"CkVenda"_s)->isChecked());
    auto* pedido = c<QCheckBox>(u"CkPedido"_s);
    pedido->setFocus();
    QTest::keyClick(pedido, Qt::Key_Space);
    ASSERT_TRUE(pedido->isChecked());
    // FiltroEspecial() returns nothing to the test; it leaves the clause it built in
    // DocumentFilter, which is read afterwards.
    ASSERT_TRUE(runs([&] { tab.FiltroEspecial(); }));
    EXPECT_TRUE(tab.DocumentFilter.startsWith(u" where (tipo in ('1','6'))"_s)) << tab.DocumentFilter.toStdString();

    choose(u"Gerar Arquivo TXT para Contabilidade"_s);
    EXPECT_TRUE(tab.pageShown(u"PgContabilidade"_s));
    EXPECT_FALSE(tab.pageShown(u"PgGeral"_s));
    // Pedido was ticked under the item before. If the ticks outlived the change of item, this
    // export would be limited by kinds its page does not even show.
    ASSERT_TRUE(runs([&] { tab.FiltroEspecial(); }));
    EXPECT_FALSE(tab.DocumentFilter.contains(u"tipo"_s));

    // The accounting export runs the one its page and button name.
    BoxAnswers boxes{"OK"};
    siga();
    // The whole list is compared, so it also shows that the two direct calls of FiltroEspecial()
    // count as no run.
    EXPECT_EQ(tab.ran(), QStringList{u"GerarContabilidadeClienteControler"_s});
    EXPECT_EQ(boxes.captions, QStringList{u"Sucesso"_s}) << boxes.texts.join(u'\n').toStdString();

    choose(u"Uniformizar Código de Cliente"_s);
    // An item that needs no input hides the whole page area, not just its single pages.
    EXPECT_FALSE(tab.shown(u"PaginaEspecial"_s));
}

TEST_F(EspecialTabTest, SintegraRefusesWithoutTheCompanyAndKeepsTheOldFile)
{
    // The old file is written before the run so that there is something to lose.
    const QString old = oldFile();
    EspecialTab& tab = open();
    choose(u"Gerar Arquivo para Sintegra modelo 2002"_s);
    EXPECT_TRUE(tab.pageShown(u"PgSintegra"_s) && tab.pageShown(u"PgGeral"_s));
    ASSERT_TRUE(tab.shown(u"CbEmpresaTxt"_s));
    // The answers have to be in place before siga(), since the box opens and waits for its click
    // while that call is still running. The same object then keeps the captions and texts of the
    // boxes it met.
    BoxAnswers boxes{"OK"};
    siga();
    EXPECT_EQ(boxes.texts, QStringList{u"É necessário definir a Empresa !!!"_s});
    EXPECT_EQ(boxes.captions, QStringList{u"Falta de Dados !!!"_s});
    EXPECT_EQ(contents(old), "antigo");
}

// A read that fails halfway must not leave a shortened file that looks complete. The user is told
// in a box, the memo names the table, and the file of the earlier run stays as it was.
TEST_F(EspecialTabTest, SintegraMakesNoFileWhenTheServerRefusesARead)
{
    const QString old = oldFile();
    EspecialTab& tab = open();
    chooseSintegra();
    {
        // The items of the period's one invoice cannot be read.
        const RefusedRows refused(base(), u"vendadet"_s, u"Numero='V1'"_s);
        BoxAnswers boxes{"OK"};
        siga();
        expectReadRefused(boxes, u"vendadet"_s);
        EXPECT_TRUE(tab.findChild<QPlainTextEdit*>(u"MemoSintegra"_s)->toPlainText().contains(u"(vendadet)"_s));
    }
    EXPECT_EQ(contents(old), "antigo");
}

TEST_F(EspecialTabTest, SintegraWritesTheCompanysFileInTxt)
{
    EspecialTab& tab = open();
    chooseSintegra();
    BoxAnswers boxes{"OK"};
    siga();
    ASSERT_EQ(boxes.captions, QStringList{u"Sucesso"_s}) << boxes.texts.join(u'\n').toStdString();

    const QByteArray text = checkedFile(sintegra_check::Layout::Modelo2002);
    const QList<QByteArray> lines = text.split('\n');
    // The record opens with its type, then the CNPJ as 14 digits without punctuation and the state
    // registration padded to 14, which is where the two blanks come from. The name follows in
    // capitals without accents.
    EXPECT_TRUE(lines.at(0).startsWith("1012345678000195110042490114  LOJA CENTRO COMERCIO LTDA"));
    // The structure of the 2002 layout, though the company's row says 3.
    EXPECT_EQ(lines.at(0).mid(123, 3), "231");
    // Records 60 have a letter for their subtype, so three characters are kept for them and two
    // for the others. The empty piece after the last line break is skipped.
    QByteArray kinds;
    for (const QByteArray& l : lines)
        if (!l.isEmpty())
            kinds += (l.startsWith("60") ? l.left(3) : l.left(2)) + ' ';
    // Two rates of one invoice, its two items, the printer day with its
    // two totalisers; April's sale stays out.
    EXPECT_EQ(kinds, "10 11 50 50 54 54 60M 60A 60A 75 75 90 ");
    EXPECT_TRUE(tab.findChild<QPlainTextEdit*>(u"MemoSintegra"_s)->toPlainText().isEmpty());
    EXPECT_EQ(centre_->windowTitle(), u"Geração de Relatórios"_s);
    keepPicture(centre_, u"especial-sintegra.png"_s);
}

// Three attempts in one centre: no company, a company typed but not ticked, and a company typed
// and ticked. Each refusal has its own text, and the first two must leave the tab fit for the next
// try.
TEST_F(EspecialTabTest, SintegraAtualWantsTheCompanyTickedAndFollowsTheOptions)
{
    // The messages of this item address the user by the configured nickname, so it is fixed here
    // to make their text predictable.
    shell::cfg::set(hub().settings, shell::cfg::ApelidoUsuario, u"Ana"_s);
    EspecialTab& tab = open();
    choose(u"Gerar Arquivo para Sintegra modelo Atual"_s);
    {
        BoxAnswers boxes{"OK"};
        siga();
        EXPECT_EQ(boxes.texts, QStringList{u"Ana, é necessário definir a Empresa !!!"_s});
        EXPECT_EQ(boxes.captions, QStringList{u"Falta de Dados !!!"_s});
    }
    backToCentre();
    // Typing the name alone is not enough for this layout: the company must also be ticked in the
    // list of operating companies, which the second refusal points out.
    auto* company = c<QComboBox>(u"CbEmpresaTxt"_s);
    company->setFocus();
    QTest::keyClicks(company, u"Loja Centro"_s);
    type(u"InicioEspecial"_s, u"01032006"_s);
    type(u"FimEspecial"_s, u"31032006"_s);
    {
        BoxAnswers boxes{"OK"};
        siga();
        EXPECT_EQ(boxes.texts, QStringList{u"Ana, a empresa [Loja Centro] não está marcada em Empresa Operacional !!!"_s});
    }
    backToCentre();
    // The company ticked, and the printer days left out, by keys.
    tick(u"CkEmpresaGerencial"_s, u"Loja Centro"_s);
    // The option takes away the 60M and both 60A records. The rest of the list is the same as the
    // 2002 test gets from the same rows.
    tick(u"CkSintegraOpcao"_s, u"Não Gerar ( Tipo 60 )"_s);
    BoxAnswers boxes{"OK"};
    siga();
    ASSERT_EQ(boxes.captions, QStringList{u"Sucesso"_s}) << boxes.texts.join(u'\n').toStdString();
    // Only the last entry is compared, so the check does not depend on whether the two refused
    // attempts were entered as well.
    EXPECT_EQ(tab.ran().last(), u"GerarSintegraAtual"_s);
    QByteArray kinds;
    const QByteArray text = checkedFile(sintegra_check::Layout::Atual);
    for (const QByteArray& l : text.split('\n'))
        if (!l.isEmpty())
            kinds += (l.startsWith("60") ? l.left(3) : l.left(2)) + ' ';
    EXPECT_EQ(kinds, "10 11 50 50 54 54 75 75 90 ");
    // The first record starts at the beginning of the file, so its offsets can be applied to the
    // whole text.
    EXPECT_EQ(text.mid(123, 3), "331");
    keepPicture(centre_, u"especial-sintegra-atual.png"_s);
}

// A company in Minas Gerais whose tax code "000" is at 18 %: the current
// layout's file summarises each product of the printer's day once, at the
// rate its items were sold at, and names its structure whatever the
// company's "Código Convênio" holds.
TEST_F(EspecialTabTest, SintegraAtualOfAMinasGeraisCompanySummarisesThePrintersDayByProduct)
{
    const QString b = base();
    // The coupons are tied to the printer day by the serial number in brackets in their
    // Observacao. The amounts agree: 22 + 23 makes the day's gross of 45, and the items give 10 at
    // 7 %, 15 at 12 % and 20 at 18 %, as its totalisers say. P2 and P3 have the tax code of 18 %
    // but other rates of their own, so a summary that took the rate from the code would be caught.
    for (const QString& sql : {
             u"insert into %1.empresa (Descricao,CNPJ,INSCRICAOESTADUAL,RAZAOSOCIAL,CIDADE,SIGLAESTADO,CODIGOCONVENIO,"
             u"CODIGONATUREZA,CODIGOARQUIVO) values ('Loja Minas','34.567.890/0001-30','062.307.904/0081',"
             u"'Loja Minas Ltda','Belo Horizonte','MG','2','3','1')"_s,
             u"insert into %1.tributo (Codigo,Descricao,ICMS) values ('000','Tributado',18)"_s,
             u"insert into %1.venda (Numero,Cliente,Data,Tipo,Empresa,CupomFiscal,Observacao,Total) values "
             u"('M101','ACME','2025-03-10','1','Loja Minas','101','ECF [BE0123456789]',22),"
             u"('M102','ACME','2025-03-10','1','Loja Minas','102','ECF [BE0123456789]',23)"_s,
             u"insert into %1.vendadet (Numero,Codigo,Empresa,Total,ICMS,Qtde,SitTrib,Data) values "
             u"('M101','P1','Loja Minas',12,18,3,'000','2025-03-10'),('M101','P3','Loja Minas',10,7,1,'000','2025-03-10'),"
             u"('M102','P1','Loja Minas',8,18,2,'000','2025-03-10'),('M102','P2','Loja Minas',15,12,1,'000','2025-03-10')"_s,
             u"insert into %1.sint60a (Empresa,Emissao,NumeroSerie,NumeroSequencial,PrimeiroCupom,UltimoCupom,"
             u"ContadorZ,ContadorReinicio,VendaBruta,TotalizadorGeral,IMP7,IMP12,imp18) values "
             u"('Loja Minas','2025-03-10','BE0123456789','001','000101','000102','000001','001',45,1045,10,15,20)"_s})
        ASSERT_TRUE(serverExec(sql.arg(b))) << sql.toStdString();
    // The destructor also runs when an assertion ends the test early. It empties the whole tax
    // table and sets the configured state to SP again, so a later test does not run as one in
    // Minas Gerais.
    struct Cleanup {
        QString b;
        ~Cleanup()
        {
            for (const char* sql : {"delete from %1.empresa where Descricao='Loja Minas'", "delete from %1.tributo",
                                    "delete from %1.venda where Empresa='Loja Minas'",
                                    "delete from %1.vendadet where Empresa='Loja Minas'",
                                    "delete from %1.sint60a where Empresa='Loja Minas'"})
                serverExec(QString::fromLatin1(sql).arg(b));
            shell::cfg::set(hub().settings, shell::cfg::EstadoEmpresa, u"SP"_s);
        }
    } cleanup{b};
    // The configuration holds the state by its full name here, while the company's row has the
    // abbreviation MG, which is the one the file must carry.
    shell::cfg::set(hub().settings, shell::cfg::EstadoEmpresa, u"MINAS GERAIS"_s);
    open();
    choose(u"Gerar Arquivo para Sintegra modelo Atual"_s);
    auto* company = c<QComboBox>(u"CbEmpresaTxt"_s);
    company->setFocus();
    QTest::keyClicks(company, u"Loja Minas"_s);
    type(u"InicioEspecial"_s, u"01032025"_s);
    type(u"FimEspecial"_s, u"31032025"_s);
    tick(u"CkEmpresaGerencial"_s, u"Loja Minas"_s);
    BoxAnswers boxes{"OK"};
    siga();
    ASSERT_EQ(boxes.captions, QStringList{u"Sucesso"_s}) << boxes.texts.join(u'\n').toStdString();

    const QByteArray text = checkedFile(sintegra_check::Layout::Atual, u"Loja Minas"_s);
    // The company's row says 2 for the structure and the file must still say 3. In the test above
    // the row already held 3, so only this case can tell the two apart.
    EXPECT_EQ(text.mid(95, 2) + text.mid(123, 3), "MG331");
    // The slices are the date, the printer's serial number, the product, the quantity with three
    // decimals, the value with two, the rate and the tax. The 16 characters at offset 74 are
    // passed over and not checked.
    QByteArrayList daily;
    for (const QByteArray& l : text.split('\n'))
        if (l.startsWith("60D"))
            daily << l.mid(3, 8) + ' ' + l.mid(11, 20).trimmed() + ' ' + l.mid(31, 14).trimmed() + ' ' + l.mid(45, 13)
                         + ' ' + l.mid(58, 16) + ' ' + l.mid(90, 4) + ' ' + l.mid(94, 13);
    // P1 was sold in both coupons: 3 + 2 makes 5,000, 12 + 8 makes 20,00, and 18 % of that is
    // 3,60. The products stand in the order of their first sale, so P3 of the first coupon comes
    // before P2 of the second.
    EXPECT_EQ(daily, (QByteArrayList{
                         "20250310 BE0123456789 P1 0000000005000 0000000000002000 1800 0000000000360",
                         "20250310 BE0123456789 P3 0000000001000 0000000000001000 0700 0000000000070",
                         "20250310 BE0123456789 P2 0000000001000 0000000000001500 1200 0000000000180",
                     }));
}

TEST_F(EspecialTabTest, TableTextExportWritesFixedWidthFieldsOfTheChosenTable)
{
    shell::cfg::set(hub().settings, shell::cfg::ApelidoUsuario, u"Ana"_s);
    const QString b = base();
    // The test makes a table of its own with one column of each sort that matters: text with
    // blanks around it, a number, a blob and a date. Dropping it first clears what an interrupted
    // earlier run may have left.
    for (const QString& sql : {u"drop table if exists %1.exporta"_s,
                               u"create table %1.exporta (codigo varchar(11), saldo double, foto blob, data date)"_s,
                               u"insert into %1.exporta values (' A1 ',5,'x','2006-03-10')"_s})
        ASSERT_TRUE(serverExec(sql.arg(b))) << sql.toStdString();
    EspecialTab& tab = open();
    choose(u"Gerar Arquivo de MySql para TXT"_s);
    {
        BoxAnswers boxes{"OK"};
        siga();
        EXPECT_EQ(boxes.texts,
                  QStringList{u"Ana, você precisa definir qual o Arquivo que deseja gerar em TXT, Verifique !!!"_s});
    }
    backToCentre();
    // The name typed is used twice, for the table to read and for the text file to write.
    type(u"NomeArquivo"_s, u"exporta"_s);
    BoxAnswers boxes{"OK"};
    siga();
    ASSERT_EQ(boxes.captions, QStringList{u"Sucesso"_s}) << boxes.texts.join(u'\n').toStdString();
    QFile file(QDir(hub().inProgramFolder(u"Txt"_s)).filePath(u"exporta.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Trimmed and padded to the column, the blob left out.
    EXPECT_TRUE(text.startsWith("A1" + QByteArray(9, ' ') + ";5" + QByteArray(14, ' ') + ";")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(";\r\n")) << text.toStdString();
    // One row with three exported columns gives three separators, as each field ends with one, the
    // last included. A fourth would mean that the blob had left an empty field.
    EXPECT_EQ(text.count(';'), 3);
    EXPECT_EQ(tab.ran().last(), u"GerarSqlTXT"_s);
    serverExec(u"drop table if exists %1.exporta"_s.arg(b));
}

TEST_F(EspecialTabTest, FiscalBooksWantTheCompanyAndShowTheirRows)
{
    const QString b = base();
    // A purchase of 250 with one line of 100 without tax and one of 150 at 18 %, so the entries
    // book has both an exempt and a taxed row to show.
    ASSERT_TRUE(serverExec(u"insert into %1.venda (Numero,Cliente,Data,Tipo,Empresa,NF,Serie,Natureza,Total,Frete) values "
                           u"('C1','ACME','2006-03-12','2','Loja Centro','555','1','1102',250,10)"_s.arg(b)));
    ASSERT_TRUE(serverExec(u"insert into %1.vendadet (Numero,Codigo,Empresa,Total,ICMS,Qtde,Natureza,Data,Tipo) values "
                           u"('C1','P1','Loja Centro',100,0,1,'1102','2006-03-12','2'),"
                           u"('C1','P2','Loja Centro',150,18,3,'1102','2006-03-12','2')"_s.arg(b)));
    // Without this the purchase would stay in March 2006, the very month whose records other tests
    // count one by one.
    const DocumentGone cleanup{b, u"C1"_s};
    EspecialTab& tab = open();
    choose(u"Livros Fiscais"_s);
    EXPECT_TRUE(tab.pageShown(u"PgLivrosFiscais"_s));
    type(u"InicioEspecial"_s, u"01032006"_s);
    type(u"FimEspecial"_s, u"31032006"_s);
    {
        BoxAnswers boxes{"OK"};
        siga();
        EXPECT_EQ(boxes.texts, QStringList{u"Defina o Nome da Empresa !!!"_s});
    }
    backToCentre();
    auto* company = c<QComboBox>(u"CbEmpresaTxt"_s);
    company->setFocus();
    QTest::keyClicks(company, u"Loja Centro"_s);
    // Space marks a radio button that has the focus. The ASSERT inside leaves the lambda only, not
    // the test.
    auto pick = [&](const QString& name) {
        auto* r = c<QRadioButton>(name);
        r->setFocus();
        QTest::keyClick(r, Qt::Key_Space);
        ASSERT_TRUE(r->isChecked());
    };
    pick(u"RbRegistroEntradas"_s);
    siga();
    auto report = reports::internal::lastShownReport();
    ASSERT_TRUE(report);
    testing_support::saveFirstPage(*report, u"especial-livro-entradas"_s);
    const QString entries = report->text();
    EXPECT_TRUE(entries.contains(u"Livro de Registro Entradas"_s)) << entries.toStdString();
    EXPECT_TRUE(entries.contains(u"27,00"_s)) << entries.toStdString();   // 18 % of 150,00
    EXPECT_TRUE(entries.contains(u"250,00"_s)) << entries.toStdString();

    // The stock book: each product, its lines as entries; its tables gone.
    ASSERT_TRUE(serverExec(u"insert into %1.estoque (Empresa,Codigo,Descricao) values "
                           u"('Loja Centro','P1','Parafuso'),('Loja Centro','P9','Sem Movimento')"_s.arg(b)));
    backToCentre();
    pick(u"RbRegistroEstoque"_s);
    // The entries report is kept so that the next check can tell a newly shown report from the old
    // one still standing there because the second run made nothing.
    const auto entriesReport = report;
    siga();
    report = reports::internal::lastShownReport();
    ASSERT_NE(report, entriesReport);
    testing_support::saveFirstPage(*report, u"especial-livro-estoque"_s);
    const QString stock = report->text();
    EXPECT_TRUE(stock.contains(u"Sem Movimento"_s) && stock.contains(u"Parafuso"_s)) << stock.toStdString();
    EXPECT_TRUE(stock.contains(u"Total Entrada"_s)) << stock.toStdString();
    EXPECT_TRUE(centre_->run().bareNames().isEmpty());
    serverExec(u"delete from %1.estoque"_s.arg(b));
}

// The rows of a report's first page as a reader finds them: each value
// under the heading whose column it is printed in.
QList<QHash<QString, QString>> rowsByHeading(report::BandedReport& r, const QStringList& headings)
{
    // The report notes each text it paints in this vector, together with its box and font. This
    // lets the test look at positions on the page, which the plain text of the report does not
    // give.
    std::vector<report::BandedReport::Painted> painted;
    r.painted = &painted;
    // The image has A4 proportions, and the scale lets the report be painted in millimetres on a
    // page of 210 by 297.
    QImage page(1240, 1754, QImage::Format_RGB32);
    QPainter painter(&page);
    painter.scale(page.width() / 210.0, page.height() / 297.0);
    r.paintPage(0, painter, QRectF(0, 0, 210, 297));
    painter.end();
    // The vector is local, so the report must let go of it here. A later painting would otherwise
    // write to memory that no longer exists.
    r.painted = nullptr;
    QHash<QString, double> left;   // heading -> where its column starts
    double below = 0;
    for (const auto& p : painted)
        if (p.font.bold() && headings.contains(p.text) && !left.contains(p.text)) {
            // Headings are recognised by their exact text. One that is printed differently is
            // never entered, and its values are then missing from every row.
            left.insert(p.text, p.box.left());
            below = std::max(below, p.box.bottom());
        }
    // The key is the top edge in tenths of a millimetre, rounded, so tops of 50,02 and 50,04 both
    // give 500 and belong to one row. The map sorts by it and returns the rows from top to bottom.
    std::map<double, QHash<QString, QString>> lines;   // by the line's top
    for (const auto& p : painted) {
        if (p.kind != report::BandedReport::PaintedKind::Text || p.box.top() < below)
            continue;
        // A value belongs to a heading only if their left edges agree within 0,05 mm. A value
        // printed elsewhere is dropped, and the caller then finds the cell empty instead of
        // finding it under the wrong name.
        for (auto h = left.cbegin(); h != left.cend(); ++h)
            if (std::abs(h.value() - p.box.left()) < 0.05)
                lines[std::round(p.box.top() * 10)][h.key()] = p.text;
    }
    QList<QHash<QString, QString>> out;
    for (const auto& [top, line] : lines)
        out << line;
    return out;
}

// The exits register prints each value under its own heading, and its tax
// base takes only the lines the coupon sold: a line struck on the printer
// and goods handed back in an exchange are no sale.
TEST_F(EspecialTabTest, TheExitsRegisterPrintsEachValueUnderItsHeadingOfTheLinesSold)
{
    const QString b = base();
    ASSERT_TRUE(serverExec(u"insert into %1.venda (Numero,Cliente,Data,Tipo,Empresa,CupomFiscal,Serie,Natureza,Total) values "
                           u"('C7','ACME','2006-03-20','1','Loja Centro','000777','D','5102',100)"_s.arg(b)));
    // All three lines have the rate of 18 %, so nothing but their type separates them. Had the
    // lines of types R and X been counted, the base would be 150,00 and the tax 27,00.
    ASSERT_TRUE(serverExec(u"insert into %1.vendadet (Numero,Codigo,Empresa,Total,ICMS,Qtde,Natureza,Data,Tipo) values "
                           u"('C7','P1','Loja Centro',100,18,1,'5102','2006-03-20','1'),"
                           u"('C7','P2','Loja Centro',30,18,1,'5102','2006-03-20','R'),"
                           u"('C7','P3','Loja Centro',20,18,1,'5102','2006-03-20','X')"_s.arg(b)));
    const DocumentGone cleanup{b, u"C7"_s};
    open();
    chooseBooks();
    // The book is not picked but found already marked. The assertion makes a change of that preset
    // show up here and not as an odd report further down.
    ASSERT_TRUE(c<QRadioButton>(u"RbRegistroSaidas"_s)->isChecked());
    siga();
    auto report = reports::internal::lastShownReport();
    ASSERT_TRUE(report);
    testing_support::saveFirstPage(*report, u"especial-livro-saidas"_s);
    const QStringList headings = {u"Esp."_s, u"Serie"_s, u"NF"_s, u"Emisão"_s, u"Cod.Dest"_s, u"UF"_s, u"Total"_s,
                                  u"CFOP"_s, u"Cod."_s, u"B. Calculo"_s, u"Aliq"_s, u"Imp.Deb"_s};
    // The invoice V1 of the suite has a row for each of its two rates, so its number alone would
    // not single one out and the rate is asked for too.
    QHash<QString, QString> coupon, invoice18;
    for (const auto& line : rowsByHeading(*report, headings)) {
        if (line.value(u"NF"_s) == u"000777"_s)
            coupon = line;
        if (line.value(u"NF"_s) == u"1234"_s && line.value(u"Aliq"_s) == u"18"_s)
            invoice18 = line;
    }
    const QHash<QString, QString> expectedCoupon = {
        {u"Esp."_s, u"CF"_s},       {u"Serie"_s, u"D"_s},        {u"NF"_s, u"000777"_s},  {u"Emisão"_s, u"20/03/06"_s},
        {u"Cod.Dest"_s, u"11.222.333/0001-81"_s}, {u"UF"_s, u"SP"_s}, {u"Total"_s, u"100,00"_s}, {u"CFOP"_s, u"5102"_s},
        {u"Cod."_s, u"01"_s},       {u"B. Calculo"_s, u"100,00"_s}, {u"Aliq"_s, u"18"_s},  {u"Imp.Deb"_s, u"18,00"_s}};
    // Each heading is compared by itself, and a missing cell gives an empty text, so a failure
    // names the column concerned.
    for (auto e = expectedCoupon.cbegin(); e != expectedCoupon.cend(); ++e)
        EXPECT_EQ(coupon.value(e.key()), e.value()) << e.key().toStdString() << "\n" << report->text().toStdString();
    // V1's line of 60 at 18 % gives 10,80. It shows that leaving out the coupon's unsold lines did
    // not disturb an ordinary invoice.
    EXPECT_EQ(invoice18.value(u"B. Calculo"_s), u"60,00"_s) << report->text().toStdString();
    EXPECT_EQ(invoice18.value(u"Imp.Deb"_s), u"10,80"_s);
}

// A user who may see one company of the group finds no other on the tab,
// and a company he types that is not his is refused before anything runs.
TEST_F(EspecialTabTest, TheTabOffersOnlyTheCompaniesTheUserMaySee)
{
    const QString b = base();
    // The refusal begins with the user's nickname. It is read from the settings because other
    // tests change it.
    const QString user = shell::cfg::get(hub().settings, shell::cfg::ApelidoUsuario);
    // The second company has to exist. Otherwise the lists would show one name even if nothing
    // restricted them.
    ASSERT_TRUE(serverExec(u"insert into %1.empresa (Descricao) values ('Filial')"_s.arg(b)));
    struct Cleanup {
        QString b;
        ~Cleanup() { serverExec(u"delete from %1.empresa where Descricao='Filial'"_s.arg(b)); }
    } cleanup{b};
    const OnlyCompanies only(hub(), b, {u"Loja Centro"_s});
    EspecialTab& tab = open();
    auto items = [](QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    };
    // Each company box of the tab is checked, the origin and destination of the transfers too,
    // since any of them would otherwise be a way to another company.
    for (const char* box : {"CbEmpresaTxt", "CbEmpresaOrigem", "CbEmpresaDestino"})
        EXPECT_EQ(items(c<QComboBox>(QString::fromLatin1(box))), QStringList{u"Loja Centro"_s}) << box;
    auto* gerencial = c<QListWidget>(u"CkEmpresaGerencial"_s);
    ASSERT_EQ(gerencial->count(), 1);
    EXPECT_EQ(gerencial->item(0)->text(), u"Loja Centro"_s);

    choose(u"Livros Fiscais"_s);
    type(u"InicioEspecial"_s, u"01032006"_s);
    type(u"FimEspecial"_s, u"31032006"_s);
    auto* company = c<QComboBox>(u"CbEmpresaTxt"_s);
    company->setFocus();
    // The box accepts typed text that is not among its entries, so a short list is no protection
    // by itself and the name has to be checked when the run starts.
    QTest::keyClicks(company, u"Filial"_s);
    // Comparing with the report shown before is what proves that none was made; the last report
    // may well come from an earlier test.
    const auto before = reports::internal::lastShownReport();
    {
        BoxAnswers boxes{"OK"};
        siga();
        EXPECT_EQ(boxes.texts, QStringList{user + u", a Empresa [Filial] não está entre as Empresas que você pode acessar, "
                                                  u"Verifique !!!"_s});
    }
    EXPECT_EQ(reports::internal::lastShownReport(), before);
    EXPECT_FALSE(tab.ran().contains(u"LivroFiscal"_s));
    backToCentre();
    // After the refusal the cursor is back in the field to correct.
    EXPECT_EQ(QApplication::focusWidget(), company);
}

// Work the server refuses to write is told as not done, with its reason,
// never as a success: the costs copied, the customers' codes, a fiscal book
// whose rows could not be kept; and the raw materials of a sale where the
// program has no stock area to issue them.
TEST_F(EspecialTabTest, WorkTheServerRefusesToWriteIsToldAsNotDone)
{
    const QString b = base();
    // This table is not among those the suite builds, so the test that needs it builds it.
    hub().schema().RebuildTable(u"kitprima"_s, false);
    // The triggers act on updates only, so the rows can still be stored. Each change to a stock or
    // customer row then fails with a text of the test's own, which the program must pass on to the
    // user. The two costs differ, 2 and 3, so a copy that went through would be visible.
    for (const QString& sql : {
             u"insert into %1.empresa (Descricao) values ('Filial')"_s,
             u"insert into %1.estoque (Empresa,Codigo,Descricao,Unidade,Saldo,PrecoCusto) values "
             u"('Loja Centro','P1','Parafuso','UN',5,2),('Filial','P1','Parafuso','UN',5,3)"_s,
             u"insert into %1.kitprima (empresa,codigoproduto,codigo,qtde,empresabaixa) values "
             u"('Loja Centro','P1','M1',0.5,'Loja Centro')"_s,
             u"create trigger %1.custo_recusado before update on %1.estoque for each row "
             u"signal sqlstate '45000' set message_text='gravacao recusada'"_s,
             u"create trigger %1.codigo_recusado before update on %1.cliente for each row "
             u"signal sqlstate '45000' set message_text='gravacao recusada'"_s})
        ASSERT_TRUE(serverExec(sql.arg(b))) << sql.toStdString();
    // The triggers are dropped first. Left in place, they would refuse each update of stock and
    // customers in the tests that follow.
    struct Cleanup {
        QString b;
        ~Cleanup()
        {
            for (const char* t : {"custo_recusado", "codigo_recusado"})
                serverExec(u"drop trigger if exists %1.%2"_s.arg(b, QString::fromLatin1(t)));
            serverExec(u"delete from %1.empresa where Descricao='Filial'"_s.arg(b));
            for (const char* t : {"estoque", "kitprima"})
                serverExec(u"delete from %1.%2"_s.arg(b, QString::fromLatin1(t)));
        }
    } cleanup{b};
    EspecialTab& tab = open();
    const QString user = shell::cfg::get(hub().settings, shell::cfg::ApelidoUsuario);
    // Runs one item and expects exactly one box, not captioned as a success, that starts with
    // `told` and contains the reason `why`. It activates the centre first because the previous
    // call ended with a box.
    auto refused = [&](const QString& item, const QString& told, const QString& why = u"gravacao recusada"_s) {
        SCOPED_TRACE(item.toStdString());
        backToCentre();
        choose(item);
        // The transfer needs both companies chosen. The copy goes from Filial to Loja Centro, so
        // Filial's cost of 3 would replace the 2.
        if (item.startsWith(u"Transferir"_s)) {
            auto* origin = c<QComboBox>(u"CbEmpresaOrigem"_s);
            origin->setCurrentIndex(origin->findText(u"Filial"_s));
            auto* destination = c<QComboBox>(u"CbEmpresaDestino"_s);
            destination->setCurrentIndex(destination->findText(u"Loja Centro"_s));
        }
        BoxAnswers boxes{"OK"};
        siga();
        ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(u'\n').toStdString();
        EXPECT_NE(boxes.captions.first(), u"Sucesso"_s);
        EXPECT_TRUE(boxes.texts.first().startsWith(told)) << boxes.texts.first().toStdString();
        EXPECT_TRUE(boxes.texts.first().contains(why)) << boxes.texts.first().toStdString();
    };
    refused(u"Transferir Custos das Empresas abaixo Selecionadas"_s, user + u", a Transferência de Custo não foi feita"_s);
    // The message alone could be wrong, so the stored cost is read as well. Rounding makes the
    // server return "2" whatever way it would write the decimal.
    EXPECT_EQ(serverValue(u"select round(PrecoCusto) from %1.estoque where Empresa='Loja Centro' and Codigo='P1'"_s.arg(b)),
              u"2"_s);
    refused(u"Uniformizar Código de Cliente"_s, user + u", os Códigos de Cliente não foram uniformizados"_s);
    // No trigger is involved here. V1 sells P1, whose recipe asks for M1, and that is the one
    // document left without its issue.
    refused(u"Ruzavir Lançar Baixa de Matéria Prima da Receita"_s,
            u"Baixa de Matéria Prima não concluída: 1 documento(s) ficaram sem a saída da Matéria Prima"_s,
            u"a baixa de estoque não faz parte deste programa"_s);

    // The book's rows meet a work table gone: no book, and the user is told.
    backToCentre();
    chooseBooks();
    const auto before = reports::internal::lastShownReport();
    int dropped = 0;
    // The observer sees each statement before it takes effect, so the table named in the book's
    // insert can be dropped just ahead of it. The drop is itself a statement but does not match
    // the pattern, so it sets off nothing further.
    db::Connection::setStatementObserver([&dropped](const db::Connection&, const QString& sql) {
        static const QRegularExpression rows(u"^insert into (\\S+) \\(NF,Unidade"_s);
        if (const auto m = rows.match(sql); m.hasMatch()) {
            ++dropped;
            serverExec(u"drop table "_s + m.captured(1));
        }
    });
    {
        BoxAnswers boxes{"OK"};
        siga();
        // The observer is shared by all connections and refers to the local counter, so it has to
        // be taken off before the test ends.
        db::Connection::setStatementObserver({});
        // The count guards the test itself: if the insert's text changed, nothing would be dropped
        // and the failure would appear here.
        EXPECT_EQ(dropped, 1);
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts.first().startsWith(u"Não foi possível gravar as linhas do livro na tabela de trabalho (moviment)"_s))
            << boxes.texts.first().toStdString();
        EXPECT_TRUE(boxes.texts.first().contains(u"O livro não foi gerado"_s)) << boxes.texts.first().toStdString();
    }
    EXPECT_EQ(reports::internal::lastShownReport(), before);
    // Unlike a refused company, which stops the run beforehand, the book was started here and
    // failed while writing its rows.
    EXPECT_EQ(tab.ran().last(), u"LivroFiscal"_s);
}

TEST_F(EspecialTabTest, SintegraInventoryIsTheStockTabsInventoryOfTheChosenCompany)
{
    const QString b = base();
    // The stock tab lists the companies of the session's view (the login
    // the centre opens after makes it).
    // The stock tab's inventory of the chosen company: Porca without
    // balance goes, Arruela's negative balance is described but not listed.
    for (const QString& sql : {u"insert into %1.empresa (Descricao) values ('Filial')"_s,
                               u"insert into %1.estoque (Empresa,Codigo,Descricao,Unidade,Saldo,PrecoCusto,Icms) values "
                               u"('Loja Centro','789','Parafuso','UN',2.5,10,'17'),"
                               u"('Loja Centro','790','Porca','UN',0,3,'0'),"
                               u"('Loja Centro','791','Arruela','UN',-1,2,'0'),"
                               u"('Filial','789','Parafuso','UN',7,10,'17')"_s})
        ASSERT_TRUE(serverExec(sql.arg(b))) << sql.toStdString();
    // The two strings name two databases, since the company list used by the stock tab is kept
    // apart from the main tables and is emptied too.
    struct Cleanup {
        QString b, t;
        ~Cleanup()
        {
            serverExec(u"delete from %1.empresa where Descricao='Filial'"_s.arg(b));
            serverExec(u"delete from %1.estoque"_s.arg(b));
            serverExec(u"delete from `%1`.empresav"_s.arg(t));
        }
    } cleanup{b, tmp()};
    EspecialTab& tab = open();
    chooseSintegra();
    type(u"DataInventario"_s, u"31122005"_s);
    // The item is held in a variable because its state is looked at again after the run, when it
    // must have been unticked.
    auto* opcao = c<QListWidget>(u"CkSintegraOpcao"_s);
    QListWidgetItem* inventory = opcao->findItems(u"Gerar Inventário ( Tipo 74 )"_s, Qt::MatchExactly).value(0);
    ASSERT_NE(inventory, nullptr);
    opcao->setFocus();
    QTest::keyClick(opcao, Qt::Key_Home);
    for (int i = opcao->row(inventory); i > 0; --i)
        QTest::keyClick(opcao, Qt::Key_Down);
    QTest::keyClick(opcao, Qt::Key_Space);
    ASSERT_EQ(inventory->checkState(), Qt::Checked);
    BoxAnswers boxes{"OK"};
    siga();
    ASSERT_EQ(boxes.captions, QStringList{u"Sucesso"_s}) << boxes.texts.join(u'\n').toStdString();

    const QByteArray text = checkedFile(sintegra_check::Layout::Modelo2002);
    QList<QByteArray> r74;
    QByteArrayList codes75;
    for (const QByteArray& l : text.split('\n')) {
        // Records 74 are the inventory and 75 the product descriptions, whose code is read from
        // the 14 characters at offset 18.
        if (l.startsWith("74"))
            r74 << l;
        if (l.startsWith("75"))
            codes75 << l.mid(18, 14);
    }
    // Only the chosen company's positive balance; the inventory's products
    // described with the sold ones, the one without balance left out.
    ASSERT_EQ(r74.size(), 1);
    // The quantity 2,5 has three decimals and becomes 2500; the value 2,5 x 10 = 25,00 has two and
    // also becomes 2500. Had Filial's balance of 7 been added, both would differ.
    EXPECT_EQ(r74.first().mid(0, 50), QByteArray("74" "20051231" "00000000000789" "0000000002500" "0000000002500"));
    // P1 and P2 come from the month's sale, and 789 and 791 from the inventory.
    EXPECT_EQ(codes75.size(), 4);
    EXPECT_TRUE(codes75.contains("00000000000791"));
    EXPECT_FALSE(codes75.contains("00000000000790"));
    // The stock tab keeps the inventory's company; the option is asked
    // again for the next file, and the Especial tab stays on its item.
    auto* companies = c<QListWidget>(u"CbEmpresaEstoque"_s);
    QStringList checked;
    for (int i = 0; i < companies->count(); ++i)
        if (companies->item(i)->checkState() == Qt::Checked)
            checked << companies->item(i)->text();
    EXPECT_EQ(checked, QStringList{u"Loja Centro"_s});
    EXPECT_EQ(c<QLineEdit>(u"FimMovimento"_s)->text(), u"31/12/2005"_s);
    EXPECT_EQ(inventory->checkState(), Qt::Unchecked);
    EXPECT_EQ(c<QTabWidget>(u"Rel"_s)->currentWidget(), &tab);
    EXPECT_EQ(tab.selectedItem(), u"Gerar Arquivo para Sintegra modelo 2002"_s);
}

TEST_F(EspecialTabTest, OneCompanyWritesSintegraTxtButNoSuccessWhileTheConfigurationLacksWhatTheValidatorAsks)
{
    // With this setting off, the company's data come from the configuration table and not from the
    // company list, there is no company to choose, and the file has a fixed name. SetUp turns the
    // setting on again for the next test.
    shell::cfg::set(hub().settings, shell::cfg::MultiEmpresa, false);
    ASSERT_TRUE(serverExec(u"delete from %1.configgr"_s.arg(base())));
    EspecialTab& tab = open();
    choose(u"Gerar Arquivo para Sintegra modelo 2002"_s);
    EXPECT_FALSE(tab.shown(u"CbEmpresaTxt"_s));
    // A date that is none stops the run before it reads anything.
    type(u"InicioEspecial"_s, u"31022006"_s);
    type(u"FimEspecial"_s, u"31032006"_s);
    {
        BoxAnswers boxes{"OK"};
        siga();
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts.first().contains(u"a data de Início"_s)) << boxes.texts.first().toStdString();
    }
    centre_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(centre_));
    type(u"InicioEspecial"_s, u"01032006"_s);
    {
        // No CNPJ and no codes in the configuration: the file is written,
        // but the validator would refuse it, and the page says why.
        BoxAnswers boxes{"OK"};
        siga();
        ASSERT_EQ(boxes.captions, QStringList{u"Atenção"_s}) << boxes.texts.join(u'\n').toStdString();
        EXPECT_TRUE(boxes.texts.first().startsWith(u"Arquivo (sintegra.txt) Gerado no Diretório ("_s));
        // The four problems are the CNPJ, the state, the nature code and the purpose code, all of
        // them in record 10.
        EXPECT_TRUE(boxes.texts.first().contains(u"o validador do Sintegra o recusará: 4 problema(s)"_s))
            << boxes.texts.first().toStdString();
        QFile file(QDir(hub().inProgramFolder(u"Txt"_s)).filePath(u"sintegra.txt"_s));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString faults = sintegra_check::faults(file.readAll(), sintegra_check::Layout::Modelo2002).join(u'\n');
        // A missing CNPJ is written as 14 zeros, which keeps the record at its proper length. The
        // checker finds it all the same.
        EXPECT_TRUE(faults.contains(u"line 1 (10) carries 00000000000000"_s)) << faults.toStdString();
        // Every company's printer days of the period, and no CNPJ to name.
        const QStringList memo = tab.findChild<QPlainTextEdit*>(u"MemoSintegra"_s)->toPlainText().split(u'\n');
        // Six lines for four problems: a general warning about the CNPJ, a heading, and then one
        // line for each problem with its position in the record.
        EXPECT_EQ(memo, (QStringList{
                            u"Falta definir na Configuração/Tabela de Empresas o Número do CNPJ da sua Empresa!!!"_s,
                            u"O validador do Sintegra recusará este arquivo:"_s,
                            u"Linha 1 (registro 10): o CNPJ da empresa está em branco"_s,
                            u"Linha 1 (registro 10): a UF da empresa (posição 96) está em branco; defina a Sigla do "
                            u"Estado em Configuração › Sintegra e DMS"_s,
                            u"Linha 1 (registro 10): Código da Natureza das Operações (posição 125) em branco; defina 1, "
                            u"2 ou 3 na Configuração/Tabela de Empresas"_s,
                            u"Linha 1 (registro 10): Código da Finalidade do Arquivo (posição 126) em branco; defina 1, "
                            u"2, 3 ou 5 na Configuração/Tabela de Empresas"_s}));
        keepPicture(centre_, u"especial-sintegra-recusado.png"_s);
    }
    // The configuration completed but for its state: still no success, and
    // the page says where the state is defined.
    ASSERT_TRUE(serverExec(u"insert into %1.configgr (CNPJEmpresa,InscricaoEstadualEmpresa,RazaoSocial,CodigoConvenio,"
                           u"CodigoNatureza,CodigoArquivo) values ('12.345.678/0001-95','110042490114','Loja','3','3','1')"_s
                               .arg(base())));
    centre_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(centre_));
    {
        BoxAnswers boxes{"OK"};
        siga();
        ASSERT_EQ(boxes.captions, QStringList{u"Atenção"_s}) << boxes.texts.join(u'\n').toStdString();
        EXPECT_TRUE(boxes.texts.first().contains(u"o validador do Sintegra o recusará: 1 problema(s)"_s))
            << boxes.texts.first().toStdString();
        // The list is compared whole, so the lines of the run before must have been cleared from
        // the memo.
        EXPECT_EQ(tab.findChild<QPlainTextEdit*>(u"MemoSintegra"_s)->toPlainText().split(u'\n'),
                  (QStringList{u"O validador do Sintegra recusará este arquivo:"_s,
                               u"Linha 1 (registro 10): a UF da empresa (posição 96) está em branco; defina a Sigla do "
                               u"Estado em Configuração › Sintegra e DMS"_s}));
    }
    // With its state, the same month is a success.
    ASSERT_TRUE(serverExec(u"update %1.configgr set SiglaEstado='SP'"_s.arg(base())));
    centre_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(centre_));
    BoxAnswers boxes{"OK"};
    siga();
    ASSERT_EQ(boxes.captions, QStringList{u"Sucesso"_s}) << boxes.texts.join(u'\n').toStdString();
    // A success has to clear the memo as well, or the page would go on showing faults of a file
    // that has been replaced.
    EXPECT_TRUE(tab.findChild<QPlainTextEdit*>(u"MemoSintegra"_s)->toPlainText().isEmpty());
}

} // namespace

// The current layout's records 53 take the substitution the tax rules work
// out from the stored lines (base with the line's MVA), not the lines' sum.
TEST_F(EspecialTabTest, SintegraAtualWorksOutTheSubstitutionByTheTaxRules)
{
    const QString b = base();
    ASSERT_TRUE(serverExec(u"insert into %1.venda (Numero,Cliente,Data,Tipo,Empresa,NF,Serie,Natureza,Total) values "
                           u"('ST1','ACME','2006-03-15','1','Loja Centro','777','1','5405',150)"_s.arg(b)));
    // The first line has a base of 100 and an MVA of 0,4 with a stored substitution tax of 18. The
    // second has neither, so it must add nothing to the record.
    ASSERT_TRUE(serverExec(u"insert into %1.vendadet (Numero,Codigo,Empresa,Total,ICMS,IcmsSubstituicao,mva,Qtde,"
                           u"Natureza,Data) values "
                           u"('ST1','P1','Loja Centro',100,18,18,0.4,1,'5405','2006-03-15'),"
                           u"('ST1','P2','Loja Centro',50,18,0,0,1,'5405','2006-03-15')"_s.arg(b)));
    const DocumentGone cleanup{b, u"ST1"_s};
    namespace fs = fiscal::sintegra;
    // The request is filled in by hand and passed straight to the loader and the builder, so the
    // input can be examined between the two steps.
    fs::Request request;
    // The group's company, as the tab asks for it with several companies.
    request.multiEmpresa = true;
    request.company = u"Loja Centro"_s;
    request.start = u"01/03/2006"_s;
    request.end = u"31/03/2006"_s;
    // The filter leaves only this document, so no record 53 can come from any other.
    request.documentFilter = u" where Numero='ST1'"_s;
    // The same stored lines go through both layouts, and the option `current` is the only
    // difference between the two passes.
    for (const bool current : {true, false}) {
        request.options.current = current;
        const fs::Input in = fs::loadSintegra2002(hub(), request);
        ASSERT_EQ(in.documents.size(), 1);
        // The loader notes on the document whether its substitution was worked out by the rules,
        // which must be so for the current layout alone.
        EXPECT_EQ(in.documents[0].substitutionWorked, current);
        const fs::Output out = fs::buildSintegra2002(in);
        QStringList r53;
        for (const QByteArray& l : out.lines)
            if (l.startsWith("53"))
                r53 << QString::fromLatin1(l.mid(56, 26));
        // 140,00 and 25,20 by the rules; the 2002 file keeps 100,00 and 18,00.
        EXPECT_EQ(r53, QStringList{current ? u"00000000140000000000002520"_s : u"00000000100000000000001800"_s});
        const QStringList faults = sintegra_check::faults(
            out.fileText(), current ? sintegra_check::Layout::Atual : sintegra_check::Layout::Modelo2002);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
}
