// The Especial tab's text files run from the keys: the checks before a file
// is made, and the file in the Txt folder as the other programs read it
// (Windows-1252, CR LF, one length per line).
#include "admin/admin_api.h"
#include "boxanswers.h"
#include "data/genericodb.h"
#include "fiscal/api/txtexports.h"
#include "hubtest.h"
#include "refusedrows.h"
#include "reports/especial/especialtab.h"
#include "reports/centre/menurelatorio.h"
#include "platform/db/query.h"
#include "shell/cfg.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/hub/schemaengine.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <zip.h>

using namespace testing_support;
using namespace Qt::StringLiterals;
using reports::internal::EspecialTab;
using reports::internal::TMenuRelatorio;

namespace {

// Runs the tab's text exports and captures against one database made for the whole suite. A screen
// test calls open() first, then choose(), typeInto() and siga(), and reads the outcome from the
// message boxes, from txt() or from the tables. Other tests call the export functions directly.
// Rows that one test adds are still there for the next unless it deletes them.
class EspecialTxtTest : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(u"especialtxt"_s);
        // The tables are built before the inserts below, which need them to exist.
        for (const char* t : {"venda", "vendadet", "os", "empresa", "cliente", "fornec", "tributo", "sint60a",
                              "configgr", "grupo", "vendedor", "senhagr", "estoque", "visiemp", "tmp\\empresav"})
            hub().schema().RebuildTable(QString::fromLatin1(t), false);
        const QString b = base();
        // The products are picked for the tests: 45 and 46 share the group FRIOS, 46 has a price
        // too long for the scale file, 47 belongs to another group, and 789 starts with a stock of
        // 10 for the register sales. The companies are emptied first so that Loja Centro is the
        // one company in the table.
        for (const QString& sql : {
                 u"delete from %1.empresa"_s,
                 u"insert into %1.grupo (descricao) values ('FRIOS'),('LIMPEZA')"_s,
                 u"insert into %1.empresa (Descricao,CNPJ,RAZAOSOCIAL) values "
                 u"('Loja Centro','12.345.678/0001-95','Loja Centro Ltda')"_s,
                 u"insert into %1.estoque (Codigo,Descricao,PrecoVenda,Grupo,Empresa,Ativo) values "
                 u"('45','QUEIJO MINAS ÇÃ',12.9,'FRIOS','Loja Centro','S'),"
                 u"('46','PRESUNTO DE PARMA',123456.78,'FRIOS','Loja Centro','S'),"
                 u"('47','SABÃO',3,'LIMPEZA','Loja Centro','S'),"
                 u"('789','OLEO 1L',4,'OLEOS','Loja Centro','S')"_s,
                 u"update %1.estoque set Saldo=10, CodigoFornecedor='7891', Unidade='UN' where Codigo='789'"_s})
            ASSERT_TRUE(serverExec(sql.arg(b))) << sql.toStdString();
        // The companies the user may see, as his login works them out.
        data::moduleOf(hub()).EmpresaAcesso();
    }
    // The rights and the several-companies setting live in the hub, which the suite shares, so
    // they are put back before each test.
    void SetUp() override
    {
        hub().ListaDireitos = {u"relatorioespecialver"_s};
        shell::cfg::set(hub().settings, shell::cfg::MultiEmpresa, true);
    }
    // Deleting a null pointer does nothing, so tests that never open the screen need no care here.
    void TearDown() override { delete centre_; }

    EspecialTab& open()
    {
        centre_ = new TMenuRelatorio(hub());
        // The fixture owns the window. If closing it also deleted it, TearDown would delete it a
        // second time.
        centre_->setAttribute(Qt::WA_DeleteOnClose, false);
        centre_->show();
        centre_->activateWindow();
        // Key events and focus depend on an active window, so the helpers below count on this wait
        // having succeeded.
        EXPECT_TRUE(QTest::qWaitForWindowActive(centre_));
        return *centre_->especialTab();
    }
    // Looks through the whole window by object name and gives null when no child has both that
    // name and that type. open() must have run, as centre_ is used unchecked.
    template <class T>
    T* c(const QString& name) const { return centre_->findChild<T*>(name); }
    void choose(const QString& item)
    {
        auto* list = c<QListWidget>(u"TipoEspecial"_s);
        const QList<QListWidgetItem*> found = list->findItems(item, Qt::MatchExactly);
        // A failed assertion here leaves choose() and not the test that called it, so the test
        // goes on with whatever item was current.
        ASSERT_EQ(found.size(), 1) << item.toStdString();
        list->setFocus();
        // Home puts the list on row 0, so the number of Down presses equals the wanted row: an
        // item on row 3 takes three.
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = list->row(found.first()); i > 0; --i)
            QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(list->currentItem(), found.first());
    }
    void typeInto(const QString& name, const QString& text)
    {
        // Asked for as a plain QWidget because names of both line edits and combo boxes are passed
        // in.
        auto* w = c<QWidget>(name);
        w->setFocus();
        // What the field held is typed over.
        if (qobject_cast<QLineEdit*>(w))
            QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w, text);
    }
    void siga()
    {
        // The spy is set up before the key is sent. A button pressed by its shortcut is animated
        // and emits clicked a little later from the event loop, which is why the result is waited
        // for.
        QSignalSpy clicked(c<QPushButton>(u"SigaRelatorio"_s), &QPushButton::clicked);
        // The key goes to whichever control has the focus, so one must have it; choose() and
        // typeInto() both leave it on the control they used.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        ASSERT_TRUE(clicked.wait());
        // The box that answered gave the window back.
        centre_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(centre_));
    }
    QByteArray txt(const QString& name) const
    {
        // A missing file and an empty one both come back as an empty array. Tests that must tell
        // them apart ask QFile::exists instead.
        QFile f(QDir(hub().inProgramFolder(u"Txt"_s)).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Set by open() and deleted by TearDown. A test that deletes the window earlier must set this
    // back to null.
    TMenuRelatorio* centre_ = nullptr;
};

TEST_F(EspecialTxtTest, ScaleFileAsksForTheCompanyThenWritesTheGroupsProducts)
{
    EspecialTab& tab = open();
    choose(u"Gerar Arquivo TXT para Carga de Balança Platina"_s);
    ASSERT_TRUE(tab.shown(u"CbEmpresaTxt"_s) && tab.shown(u"CbGrupoEspecial"_s));
    {
        // This run has no company, so it has to stop at the message. The block gives it a record
        // of boxes of its own, and the next run starts with an empty one.
        BoxAnswers boxes{"OK"};
        siga();
        EXPECT_EQ(boxes.texts, QStringList{u"É necessário definir a Empresa !!!"_s});
        EXPECT_EQ(boxes.captions, QStringList{u"Falta de Dados !!!"_s});
        EXPECT_TRUE(txt(u"CADTXT.TXT"_s).isEmpty());
    }
    typeInto(u"CbEmpresaTxt"_s, u"Loja Centro"_s);
    typeInto(u"CbGrupoEspecial"_s, u"FRIOS"_s);
    BoxAnswers boxes{"OK"};
    siga();
    ASSERT_EQ(boxes.captions, QStringList{u"Sucesso"_s}) << boxes.texts.join(u'\n').toStdString();
    EXPECT_TRUE(boxes.texts.first().startsWith(u"Arquivo ( CADTXT.TXT ) Gerado no Diretório ("_s));

    // The group's products only; the one too dear for the price's slot is
    // left out and listed. Accents in Windows-1252, lines ended CR LF.
    const QByteArray file = txt(u"CADTXT.TXT"_s);
    // Code 45 is padded to six digits, and the 15 letters of the description are filled with
    // blanks to 22. The price 12.9 appears as 1290 hundredths among zeros; 123456.78 would need
    // the eight digits 12345678. Products 47 and 789 are missing because their groups are not
    // FRIOS.
    EXPECT_EQ(file, QByteArray("000045PQUEIJO MINAS \xC7\xC3       0001290000\r\n"));
    EXPECT_TRUE(c<QPlainTextEdit>(u"MemoTxt"_s)->toPlainText().contains(u"46 - PRESUNTO DE PARMA"_s));
    keepPicture(centre_, u"especial-platina.png"_s);
}

TEST_F(EspecialTxtTest, DeclarationWithoutServiceOrdersHoldsItsHeaderCountAndTrailer)
{
    EspecialTab& tab = open();
    choose(u"DMS - Declaração Mensal de Serviços"_s);
    ASSERT_TRUE(tab.pageShown(u"PgDms"_s));
    typeInto(u"CbEmpresaTxt"_s, u"Loja Centro"_s);
    // The type is left at the value the page offers, and that SG comes back in the file's name and
    // in its first line.
    EXPECT_EQ(c<QComboBox>(u"ComboTipo"_s)->currentText(), u"SG"_s);
    // The dates are typed as bare digits, day first. Their month and year become the 032007 of the
    // file's name and header.
    typeInto(u"InicioEspecial"_s, u"01032007"_s);
    typeInto(u"FimEspecial"_s, u"31032007"_s);
    BoxAnswers boxes{"OK"};
    siga();
    ASSERT_EQ(boxes.captions, QStringList{u"Sucesso"_s}) << boxes.texts.join(u'\n').toStdString();
    const QByteArray file = txt(u"00000000000_032007_SG.DFI"_s);
    // The first line joins the month, the digits of the company's CNPJ without punctuation, the
    // same eleven zeros as in the file's name, and the type. With no service order the last five
    // digits of the second line are a count of zero, and the trailer follows at once.
    EXPECT_EQ(file, QByteArray("IN032007" "12345678000195" "00000000000" "SG\r\nH0100000\r\nF00002\r\n"));
}

// With several companies the declaration is the chosen company's: the
// printer days and service orders of another company are not declared.
TEST_F(EspecialTxtTest, DeclarationHoldsOnlyTheChosenCompanysDaysAndOrders)
{
    const QString b = base();
    // Each table gets one row for the chosen company and one for another, both inside the period.
    // A count of 2 would mean that the company was not looked at.
    ASSERT_TRUE(serverExec(u"insert into %1.sint60a (Empresa,Emissao,NumeroSerie,ContadorZ,PrimeiroCupom,UltimoCupom) "
                           u"values ('Loja Centro','2007-03-05','A1',5,10,20),('OUTRA','2007-03-05','B2',7,1,9)"_s.arg(b)));
    ASSERT_TRUE(serverExec(u"insert into %1.os (Numero,Cliente,Data,Tipo,Empresa,NF,Serie,Total) values "
                           u"('DM1','X','2007-03-10','0','Loja Centro','5','1',20),"
                           u"('DM2','X','2007-03-10','0','OUTRA','6','1',30)"_s.arg(b)));
    // The last five digits are the count, 00001 in both cases; the digits before it differ with
    // the kind of declaration.
    const struct {
        fiscal::exports::DmsKind kind;
        const char* count;
    } cases[] = {{fiscal::exports::DmsKind::Coupons, "H0300001"}, {fiscal::exports::DmsKind::Issued, "H0100001"}};
    for (const auto& c : cases) {
        // The request is filled by hand and run without the screen, so the kind can be changed
        // from one case to the next.
        fiscal::exports::Request request;
        request.routine = u"GerarDms"_s;
        request.company = u"Loja Centro"_s;
        request.companyVisible = true;
        request.serviceType = u"SG"_s;
        request.dmsKind = c.kind;
        request.start = QDate(2007, 3, 1);
        request.end = QDate(2007, 3, 31);
        const fiscal::exports::Result result = fiscal::exports::runTxtExport(hub(), request);
        EXPECT_TRUE(result.ok) << result.message.toStdString();
        // Splitting at the line feed leaves the carriage return at the end of each piece, and
        // trimmed() takes it off. Index 1 is the line with the count.
        const QList<QByteArray> lines = txt(u"00000000000_032007_SG.DFI"_s).split('\n');
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines.at(1).trimmed(), QByteArray(c.count));
    }
    // The next tests share these tables, and the orders would otherwise be counted in any later
    // declaration for the same month.
    for (const char* sql : {"delete from %1.sint60a", "delete from %1.os where Numero in ('DM1','DM2')"})
        ASSERT_TRUE(serverExec(QString::fromLatin1(sql).arg(b)));
}

TEST_F(EspecialTxtTest, AReadTheServerRefusesMakesNoFileAndNoSuccess)
{
    const QString b = base();
    ASSERT_TRUE(serverExec(u"insert into %1.venda (Numero,Cliente,Data,Tipo,Empresa,Total) values "
                           u"('VR1','ACME','2007-03-10','1','Loja Centro',8)"_s.arg(b)));
    ASSERT_TRUE(serverExec(u"insert into %1.vendadet (Numero,Codigo,Empresa,Total,Qtde) values "
                           u"('VR1','45','Loja Centro',8,1)"_s.arg(b)));
    ASSERT_TRUE(serverExec(u"insert into %1.os (Numero,Cliente,Data,Tipo,Empresa,NF,Total) values "
                           u"('VR1','ACME','2007-03-10','0','Loja Centro','5',20)"_s.arg(b)));
    ASSERT_TRUE(serverExec(u"insert into %1.cliente (Fantasia,Cgc) values ('ACME','11.222.333/0001-81')"_s.arg(b)));
    // The deletes are in a destructor because a failed ASSERT returns from the test at once; this
    // way the rows go on that path too.
    struct Gone {
        QString base;
        ~Gone()
        {
            for (const char* sql : {"delete from %1.venda where Numero='VR1'", "delete from %1.vendadet where Numero='VR1'",
                                    "delete from %1.os where Numero='VR1'", "delete from %1.cliente where Fantasia='ACME'"})
                serverExec(QString::fromLatin1(sql).arg(base));
        }
    } gone{b};
    // The third field is the SQL condition for the rows whose reading is refused: "true" covers
    // the whole table, while Numero='VR1' covers just the items of the one sale. The last field is
    // the file that must not appear.
    const struct {
        const char* routine;
        const char* table;
        const char* rows;
        const char* file;
    } cases[] = {
        {"GerarTxtPlatina", "estoque", "true", "CADTXT.TXT"},
        // The customers of the service orders: not even the office's empty
        // files are written.
        {"GerarContabilidadeOrdemServico", "cliente", "true", "LFECM.TXT"},
        // The items of one sale: its file would carry the sale without them.
        {"GerarVendaTXT", "vendadet", "Numero='VR1'", "Loja Centro.txt"},
    };
    const QDir folder(hub().inProgramFolder(u"Txt"_s));
    for (const auto& c : cases) {
        const QString file = QString::fromLatin1(c.file);
        // An earlier test may have written the same file, CADTXT.TXT for one. Without this the
        // check that no file exists would fail for the wrong reason.
        QFile::remove(folder.filePath(file));
        fiscal::exports::Request request;
        request.routine = QString::fromLatin1(c.routine);
        request.company = u"Loja Centro"_s;
        request.companyVisible = true;
        // The filter is a complete where clause with a leading blank, ready to be joined to a
        // select.
        request.documentFilter = u" where Numero='VR1'"_s;
        request.start = QDate(2007, 3, 1);
        request.end = QDate(2007, 3, 31);
        // The repairs the failed read tries on the table say their own word.
        BoxAnswers boxes{"OK"};
        // Lives until the end of this turn of the loop, so the table can be read again when the
        // next case starts.
        const RefusedRows refused(b, QString::fromLatin1(c.table), QString::fromLatin1(c.rows));
        const fiscal::exports::Result result = fiscal::exports::runTxtExport(hub(), request);
        EXPECT_FALSE(result.ok) << c.routine;
        // Just the start of the message is compared, so it may go on with more detail after these
        // words.
        EXPECT_TRUE(result.message.startsWith(u"Não foi possível ler a tabela ("_s + QLatin1String(c.table)
                                              + u") do servidor: leitura recusada. O arquivo não foi gerado"_s))
            << result.message.toStdString();
        EXPECT_TRUE(result.files.isEmpty()) << result.files.join(u' ').toStdString();
        EXPECT_FALSE(QFile::exists(folder.filePath(file))) << c.file;
    }

    // From the keys, the box says the failure and no success.
    QFile::remove(folder.filePath(u"CADTXT.TXT"_s));
    open();
    choose(u"Gerar Arquivo TXT para Carga de Balança Platina"_s);
    typeInto(u"CbEmpresaTxt"_s, u"Loja Centro"_s);
    BoxAnswers boxes{"OK"};
    {
        // The refusal begins after the screen is open and filled, so that it meets the run itself
        // and not something the window reads while it opens. The boxes are declared outside the
        // block because they are examined after the refusal has ended.
        const RefusedRows refused(b, u"estoque"_s, u"true"_s);
        siga();
    }
    expectReadRefused(boxes, u"estoque"_s);
    EXPECT_FALSE(QFile::exists(folder.filePath(u"CADTXT.TXT"_s)));
}

// The sales file lists the lines sold: one given back in an exchange or
// struck on the printer is none.
TEST_F(EspecialTxtTest, SalesFileLeavesOutLinesGivenBackOrStruck)
{
    const QString b = base();
    ASSERT_TRUE(serverExec(u"insert into %1.venda (Numero,Cliente,Data,Tipo,Empresa,NF,Total) values "
                           u"('VX1','A','2007-03-10','1','Loja Centro','500',80)"_s.arg(b)));
    // The three lines differ in their Tipo: '1' is the line sold, while 'X' and 'R' are the two
    // that have to stay out of the file.
    ASSERT_TRUE(serverExec(u"insert into %1.vendadet (Numero,Codigo,Empresa,Total,Qtde,Tipo) values "
                           u"('VX1','45','Loja Centro',80,1,'1'),('VX1','46','Loja Centro',30,1,'X'),"
                           u"('VX1','47','Loja Centro',3,1,'R')"_s.arg(b)));
    fiscal::exports::Request request;
    request.routine = u"GerarVendaTXT"_s;
    request.company = u"Loja Centro"_s;
    request.companyVisible = true;
    request.documentFilter = u" where Numero='VX1'"_s;
    const fiscal::exports::Result result = fiscal::exports::runTxtExport(hub(), request);
    // The rows are deleted before the result is asserted, so a failed export does not leave them
    // to the next test. The file is already on disk and no longer needs them.
    for (const char* sql : {"delete from %1.venda where Numero='VX1'", "delete from %1.vendadet where Numero='VX1'"})
        ASSERT_TRUE(serverExec(QString::fromLatin1(sql).arg(b)));
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    // One line for the one item sold: the invoice 500 padded to five digits, product 45, quantity
    // 1, then the year, month and day of the sale as separate fields.
    EXPECT_EQ(txt(u"Loja Centro.txt"_s), QByteArray("00065;A;00500;45;1;2007;03;10\r\n"));
}

TEST_F(EspecialTxtTest, RegisterSalesAreBookedAsOneSaleThatLowersTheStock)
{
    const QString path = QDir(hub().inProgramFolder(u"Txt"_s)).filePath(u"yanco.txt"_s);
    QDir().mkpath(QFileInfo(path).path());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The 062 lines hold code, price and quantity. Product 789 appears twice, once before the
        // empty line and once after the unknown code 555, so stopping early at either of them
        // would lose the second quantity.
        f.write("061,CABECALHO\r\n062,789,2.50,3.000\r\n\r\n062,555,1.00,1\r\n062,789,2.50,1\r\n");
    }
    open();
    choose(u"Capturar Vendas na Registradora Yanco 6000"_s);
    {
        BoxAnswers boxes{"OK"};
        siga();
        EXPECT_EQ(boxes.texts, QStringList{u"Defina o Nome da Empresa !!!"_s});
    }
    typeInto(u"CbEmpresaTxt"_s, u"Loja Centro"_s);
    typeInto(u"NomeArquivo"_s, path);
    // The same file is taken twice on purpose. Each run books a sale of its own, while the
    // customer it is booked to must be made once.
    for (int run = 0; run < 2; ++run) {
        BoxAnswers boxes{"OK"};
        siga();
        ASSERT_EQ(boxes.texts, QStringList{u"Leitura de Arquivo Concluída !!!"_s});
    }
    // The line after the empty one is read; the unknown code is listed.
    EXPECT_EQ(c<QPlainTextEdit>(u"MemoTxt"_s)->toPlainText(), u"555 / 1.00 / 1"_s);
    db::Query q(&hub().ZivaraRede);
    // Grouping by the sale's number gives one row for each run. The join goes by number and
    // company, so the lines counted are those of that sale.
    ASSERT_TRUE(q.open(u"select v.Numero, v.Total, v.Cliente, count(d.Recno) as linhas, sum(d.Qtde) as qtde "
                       u"from venda v join vendadet d on d.Numero=v.Numero and d.Empresa=v.Empresa "
                       u"where v.Cliente='AJUSTE DE ESTOQUE' group by v.Numero, v.Total, v.Cliente"_s));
    ASSERT_EQ(q.recordCount(), 2);
    // 2.50 x 3 + 2.50 x 1 = 10; the unknown product's 1.00 is not in the total.
    EXPECT_DOUBLE_EQ(q.numberOf(u"Total"_s), 10.0);
    EXPECT_EQ(q.textOf(u"linhas"_s), u"2"_s);
    EXPECT_DOUBLE_EQ(q.numberOf(u"qtde"_s), 4.0);
    ASSERT_TRUE(q.open(u"select Saldo from estoque where Codigo='789'"_s));
    // The stock began at 10 and each run takes 3 + 1 = 4 of it: 10 - 4 - 4 = 2.
    EXPECT_DOUBLE_EQ(q.numberOf(u"Saldo"_s), 2.0);
    ASSERT_TRUE(q.open(u"select count(*) as n from cliente where Fantasia='AJUSTE DE ESTOQUE'"_s));
    EXPECT_EQ(q.textOf(u"n"_s), u"1"_s);
}

// A capture that books no line posts no sale and says why: the register
// refused, or no product of the file known.
TEST_F(EspecialTxtTest, RegisterSalesThatBookNothingPostNoSale)
{
    const QString path = QDir(hub().inProgramFolder(u"Txt"_s)).filePath(u"yanco0.txt"_s);
    QDir().mkpath(QFileInfo(path).path());
    // The first file names a known product whose table cannot be read; the second can be read but
    // names no known product. The two must be told apart by their messages.
    const struct {
        const char* lines;
        bool refused;
        const char* told;
    } cases[] = {
        {"062,789,2.50,3.000\r\n", true, "Não foi possível ler a tabela (estoque) do servidor: leitura recusada"},
        {"062,555,1.00,1\r\n", false, "Nenhum produto do arquivo foi encontrado"},
    };
    auto sales = [&] {
        db::Query q(&hub().ZivaraRede);
        EXPECT_TRUE(q.open(u"select count(*) as n from venda where Cliente='AJUSTE DE ESTOQUE'"_s));
        return q.textOf(u"n"_s);
    };
    // Sales booked by an earlier test may still be in the table, so the count is compared with
    // this one and not with zero.
    const QString before = sales();
    for (const auto& c : cases) {
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.lines);
        }
        // Empty in the second case, where the table has to be readable for the product to be found
        // missing. The reset right after the capture ends the refusal before anything is checked.
        std::optional<RefusedRows> refused;
        if (c.refused)
            refused.emplace(base(), u"estoque"_s, u"true"_s, true);
        BoxAnswers boxes{"OK"};
        const fiscal::exports::Result result = fiscal::exports::captureYanco(hub(), u"Loja Centro"_s, path);
        refused.reset();
        EXPECT_FALSE(result.ok) << c.told;
        EXPECT_TRUE(result.message.startsWith(QString::fromUtf8(c.told))) << result.message.toStdString();
        EXPECT_EQ(sales(), before) << c.told;
    }
}

TEST_F(EspecialTxtTest, MotorcyclePricesRepriceTheKnownPartsAndMakeTheOthersUnderAFreeCode)
{
    // M1 is the part the file will find by its supplier's code. M2 has no supplier's code and is
    // there to occupy a product code.
    ASSERT_TRUE(serverExec(u"insert into %1.estoque (Codigo,CodigoFornecedor,Descricao,PrecoVenda,Empresa) values "
                           u"('M1','09101-06055','PARAFUSO',1,'Loja Centro'),"
                           u"('M2','','OCUPA',1,'Loja Centro')"_s.arg(base())));
    // The code the next key would give is taken.
    ASSERT_TRUE(serverExec(u"update %1.estoque set Codigo=lpad(Recno+1,6,'0') where Codigo='M2'"_s.arg(base())));
    const QString path = QDir(hub().inProgramFolder(u"Txt"_s)).filePath(u"produtos.txt"_s);
    QDir().mkpath(QFileInfo(path).path());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The lines have fixed columns: 15 for the supplier's code, 111 for the description and 7
        // for the price, then 39 blanks and a last field of 5. A changed width would shift
        // whatever follows it.
        const QByteArray tail = QByteArray(39, ' ') + "  5.0\r\n";
        f.write("09101-06055    " + QByteArray("PARAFUSO").leftJustified(111, ' ') + "  12.50" + tail);
        f.write("09280-22003    " + QByteArray("RETENTOR").leftJustified(111, ' ') + "   2.00" + tail);
    }
    EspecialTab& tab = open();
    choose(u"Capturar Tabela de Preço Suzuki Motos"_s);
    typeInto(u"CbEmpresaTxt"_s, u"Loja Centro"_s);
    {
        // The first run leaves the dollar rate out and must stop at this message, before any price
        // is changed.
        BoxAnswers boxes{"OK"};
        siga();
        EXPECT_EQ(boxes.texts, QStringList{u"É necessário definir o Valor do Dolar  !!!"_s});
    }
    ASSERT_TRUE(tab.shown(u"ValorDolarSuzuki"_s));
    typeInto(u"ValorDolarSuzuki"_s, u"3,10"_s);
    BoxAnswers boxes{"OK"};
    siga();
    ASSERT_EQ(boxes.texts, QStringList{u"Captura de Dados Realizada com Sucesso !!!"_s});

    db::Query q(&hub().ZivaraRede);
    // The order by the supplier's code puts the known part first and the newly made one second,
    // which the checks below rely on.
    ASSERT_TRUE(q.open(u"select Codigo, PrecoVenda, Recno from estoque where CodigoFornecedor in "
                       u"('09101-06055','09280-22003') order by CodigoFornecedor"_s));
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.textOf(u"Codigo"_s), u"M1"_s);
    // The file's price times the typed rate: 12.50 x 3.10 = 38.75 here, and 2.00 x 3.10 = 6.20 for
    // the new part.
    EXPECT_DOUBLE_EQ(q.numberOf(u"PrecoVenda"_s), 38.75);
    q.next();
    EXPECT_DOUBLE_EQ(q.numberOf(u"PrecoVenda"_s), 6.2);
    // The new part could not use its own Recno as its code because M2 holds it, so it moves on to
    // the next number: with Recno 7 its code is 000008.
    const QString next = QString::number(q.textOf(u"Recno"_s).toLongLong() + 1).rightJustified(6, u'0');
    EXPECT_EQ(q.textOf(u"Codigo"_s), next);
    EXPECT_TRUE(c<QPlainTextEdit>(u"MemoTxt"_s)->toPlainText().contains(u"09280-22003"_s));
}

TEST_F(EspecialTxtTest, BranchPriceFilePacksTheProductsChangedInThePeriod)
{
    admin::registerScreens();
    // Products 45 and 47 are dated in March and the others in January, so February finds none and
    // March finds two.
    ASSERT_TRUE(serverExec(u"update %1.estoque set Atualizado=if(Codigo in ('45','47'),'2007-03-10','2007-01-10')"_s
                               .arg(base())));
    const QString zip = hub().inProgramFolder(u"internet/local/precos.zip"_s);
    // An archive left from an earlier run would spoil the check that an empty period makes none.
    QFile::remove(zip);
    EspecialTab& tab = open();
    choose(u"Gerar Arquivo com Alterações Cadastrais de Estoque para Filiais"_s);
    ASSERT_TRUE(tab.shown(u"PeriodoEspecial"_s));
    typeInto(u"InicioEspecial"_s, u"01022007"_s);
    typeInto(u"FimEspecial"_s, u"28022007"_s);
    {
        BoxAnswers boxes{"OK"};
        siga();
        EXPECT_EQ(boxes.texts,
                  QStringList{u"Nenhum Registro atendeu ao Período solicitado. O Arquivo ficou zerado !!!"_s});
        EXPECT_FALSE(QFile::exists(zip));
    }
    typeInto(u"InicioEspecial"_s, u"01032007"_s);
    typeInto(u"FimEspecial"_s, u"31032007"_s);
    BoxAnswers boxes{"OK"};
    siga();
    ASSERT_EQ(boxes.texts,
              QStringList{u"Gerado com Sucesso Arquivo de Preços, Quantidade de Registros = 2 !!!"_s});
    // The archive holds the one dump of the table, with the period's
    // products only.
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr) << error;
    ASSERT_EQ(zip_get_num_entries(archive, 0), 1);
    EXPECT_STREQ(zip_get_name(archive, 0, 0), "precos.sql");
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(archive, 0, 0, &st), 0);
    // The buffer takes the entry's unpacked size, and the read must return that same number; a
    // shorter read would leave zero bytes at the end of the dump.
    QByteArray dump(qsizetype(st.size), '\0');
    zip_file_t* entry = zip_fopen_index(archive, 0, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(zip_fread(entry, dump.data(), st.size), zip_int64_t(st.size));
    zip_fclose(entry);
    zip_close(archive);
    EXPECT_TRUE(dump.contains("CREATE TABLE")) << dump.left(400).toStdString();
    EXPECT_TRUE(dump.contains("INSERT INTO")) << dump.left(400).toStdString();
}

// On a workstation the table is made on its own database too and holds the
// network's rows, not what its own product table would give.
TEST_F(EspecialTxtTest, BranchPriceFileOnAWorkstationCopiesTheNetworkRowsToItsOwnTable)
{
    admin::registerScreens();
    const QString ws = base() + u"ws"_s;
    // Product 99 exists just in the workstation's own table and is dated inside the period, so it
    // would show up if the rows were taken from there. The drop comes first so that a repeated run
    // can create the database again.
    for (const QString& sql : {u"drop database if exists %2"_s, u"create database %2"_s,
                               u"create table %2.estoque like %1.estoque"_s,
                               u"insert into %2.estoque (Codigo,Descricao,Atualizado) values ('99','SO DA ESTACAO','2007-03-15')"_s,
                               u"update %1.estoque set Atualizado=if(Codigo in ('45','47'),'2007-03-10','2007-01-10')"_s})
        ASSERT_TRUE(serverExec(QString(sql).replace(u"%1"_s, base()).replace(u"%2"_s, ws))) << sql.toStdString();
    db::Connection& local = hub().ZivaraLocal;
    const QString machine = shell::cfg::get(hub().settings, shell::cfg::TipoMicro);
    const QString ownBase = local.database;
    // Puts the shared connection and the machine type back even when an assertion ends the test
    // early. The connection is closed before its database is changed and opened again afterwards.
    struct Restore {
        db::Connection& local;
        QString base, machine;
        ~Restore()
        {
            local.disconnect();
            local.database = base;
            local.connect();
            shell::cfg::set(hub().settings, shell::cfg::TipoMicro, machine);
        }
    } restore{local, ownBase, machine};
    shell::cfg::set(hub().settings, shell::cfg::TipoMicro, u"ESTACAO"_s);
    // A table that cannot be opened gives an empty list, which then differs from the expected
    // codes. The order by makes the comparison independent of how the rows are stored.
    const auto codes = [](db::Connection& c) {
        QStringList list;
        db::Query q(&c);
        if (q.open(u"select Codigo from precos order by Codigo"_s))
            for (q.first(); !q.eof(); q.next())
                list << q.textOf(u"Codigo"_s);
        return list;
    };
    const QStringList changed{u"45"_s, u"47"_s};
    const auto make = [&] {
        open();
        choose(u"Gerar Arquivo com Alterações Cadastrais de Estoque para Filiais"_s);
        typeInto(u"InicioEspecial"_s, u"01032007"_s);
        typeInto(u"FimEspecial"_s, u"31032007"_s);
        BoxAnswers boxes{"OK"};
        siga();
        EXPECT_EQ(boxes.texts,
                  QStringList{u"Gerado com Sucesso Arquivo de Preços, Quantidade de Registros = 2 !!!"_s});
        // Each call opens a new window, so the old one is deleted first; the null keeps TearDown
        // from deleting it again.
        delete centre_;
        centre_ = nullptr;
    };
    // A workstation whose own database is the network's: the one table
    // keeps its rows.
    make();
    EXPECT_EQ(codes(hub().ZivaraRede), changed);

    // The second round moves the local connection to a database of its own. Now both tables must
    // hold 45 and 47, and 99 must be in neither.
    local.disconnect();
    local.database = ws;
    ASSERT_TRUE(local.connect()) << local.lastErrorText().toStdString();
    make();
    EXPECT_EQ(codes(hub().ZivaraRede), changed);
    EXPECT_EQ(codes(local), changed);
}

// The page's "Preços" button opens the queue `precos` in the lookup-table
// editor.
TEST_F(EspecialTxtTest, PricesButtonOpensTheQueueInTheLookupEditor)
{
    QStringList opened;
    // The opener stands in for the editor and notes each request as key and caption, so nothing is
    // really opened.
    shell::Screens::registerOpener(lookup::screens::EditarPrecos,
                                   [&](const shell::ScreenRequest& r) { opened << r.key + u"|"_s + r.caption; });
    // Declared after the list, so it is destroyed before it: the opener holds a reference to the
    // list and must be gone first.
    struct Unpublish {
        ~Unpublish() { shell::Screens::unregisterOpener(lookup::screens::EditarPrecos); }
    } unpublish;
    EspecialTab& tab = open();
    choose(u"Gerar Arquivo com Alterações Cadastrais de Estoque para Filiais"_s);
    auto* button = tab.findChild<QPushButton*>(u"BtPrecos"_s);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisibleTo(&tab));
    QTest::mouseClick(button, Qt::LeftButton);
    // Comparing the whole list also proves that one click makes exactly one request.
    EXPECT_EQ(opened, QStringList{u"TTabelasAdmin.EditarPrecos|Preços"_s});
}

} // namespace
