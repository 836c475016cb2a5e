// The Especial tab's data checks and corrections on a small database, and
// two of them run from the keys: the refused code length and the lines
// without their document, deleted with the option.
#include "boxanswers.h"
#include "especialscreen.h"
#include "reports/especial/especialchecks.h"
#include "reports/especial/especialtab.h"
#include "reports/centre/menurelatorio.h"
#include "shell/cfg.h"
#include "platform/db/query.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;
using reports::internal::EspecialMaintenance;
using reports::internal::EspecialTab;
using reports::internal::TMenuRelatorio;

namespace {

// Fixture for all the tests here. The hub and table structures are built once per suite and the
// rows are emptied before each test, so a test inserts its own data and can rely on exact counts.
// SQL is written with %1 where the database name goes, and exec and rows fill it in.
class EspecialChecks : public EspecialScreenTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(u"especialchk"_s);
        // A superset of the tables emptied in SetUp. Those only rebuilt here, such as fornec,
        // recpag or configgr, keep what a test writes until the suite is set up again, so a test
        // that starts writing to one must add it to the delete list too.
        for (const char* t : {"venda", "vendadet", "os", "osdet", "oshst", "osdethst", "movihst", "dethst", "estoque",
                              "cliente", "fornec", "vendedor", "contador", "empresa", "kitprima", "matprima", "recpag",
                              "grupo", "subgrupo", "formapag", "senhagr", "estado", "configgr", "visiemp", "tmp\\empresav"})
            hub().schema().RebuildTable(QString::fromLatin1(t), false);
    }
    void SetUp() override
    {
        // Assigned afresh before each test, so a right or setting changed by one test does not
        // reach the next. The nickname matters to the screen tests: the expected boxes begin with
        // "Ana, ".
        hub().ListaDireitos = {u"relatorioespecialver"_s};
        shell::cfg::set(hub().settings, shell::cfg::MultiEmpresa, true);
        shell::cfg::set(hub().settings, shell::cfg::ApelidoUsuario, u"Ana"_s);
        // A failed delete is fatal here, and Google Test then skips the test body instead of
        // running it over leftover rows.
        for (const char* t : {"venda", "vendadet", "os", "osdet", "oshst", "osdethst", "movihst", "dethst", "estoque",
                              "cliente", "kitprima", "matprima", "empresa"})
            ASSERT_TRUE(serverExec(u"delete from %1.%2"_s.arg(base(), QString::fromLatin1(t))));
    }
    // ASSERT_TRUE returns from this helper only. When a statement fails, the failure is recorded
    // with its SQL, but the calling test goes on with the data it has.
    static void exec(const QString& sql) { ASSERT_TRUE(serverExec(sql.arg(base()))) << sql.toStdString(); }
    static QStringList rows(const QString& sql) { return serverRows(sql.arg(base())); }
};

// One data set serves three checks, and the order counts: the listing without deletion comes
// first, then the deletion of the same lines, then the duplicated documents, whose live header is
// removed last.
TEST_F(EspecialChecks, DocumentChecksListWhatIsMissingOrTwiceAndDeleteOnlyWhenAsked)
{
    // V1 is put in both movihst and venda, which makes it the duplicated document. V2 exists only
    // in the history, and V3 and V4 only live.
    exec(u"insert into %1.movihst (Empresa,Numero) values ('LOJA','V1'),('LOJA','V2')"_s);
    exec(u"insert into %1.venda (Empresa,Numero) values ('LOJA','V1'),('LOJA','V3'),('LOJA','V4')"_s);
    exec(u"insert into %1.dethst (Empresa,Numero,Codigo) values ('LOJA','V1','A'),('LOJA','V2','A')"_s);
    // V1 live without its lines; V9 two lines without a header, V3 one.
    exec(u"insert into %1.vendadet (Empresa,Numero,Codigo,Qtde,PrecoVenda) values ('LOJA','V3','B',1,1),"
         u"('LOJA','V9','C',2,1234.5),('LOJA','V9','D',1,1)"_s);
    exec(u"insert into %1.osdet (Empresa,Numero,Codigo) values ('LOJA','O1','E')"_s);

    EspecialMaintenance several(hub(), true), one(hub(), false);
    // V3 has a line in vendadet, so only V1 and V4 are listed. The line V1 has in dethst does not
    // count for its live header. This object was built with false, and its lines show the number
    // without the company.
    EXPECT_EQ(one.MovimentoSemProduto().lines, (QStringList{u"Numero:V1"_s, u"Numero:V4"_s}));

    // False asks for the list alone. The line from osdet is reported with those from vendadet,
    // because O1 has no header either.
    const auto orphans = several.ProdutoSemMovimento(false);
    EXPECT_EQ(orphans.lines, (QStringList{u"Cod:C  Empresa:LOJA   Numero:V9"_s, u"Cod:D  Empresa:LOJA   Numero:V9"_s,
                                          u"Cod:E  Empresa:LOJA   Numero:O1"_s}));
    // Only the line of product C was priced at 1234.5, so finding the formatted value once shows
    // that the listing run logged that line a single time. This has to be read before the deleting
    // run below, which could log it again.
    EXPECT_EQ(rows(u"select Detalhe x from %1."_s + hub().auditLog().auditTableName() + u" where Operacao='Fragmento'"_s).join(u' ')
                  .count(u"Valor Unitario:1.234,50"_s),
              1);
    // Still the three lines inserted above: listing deleted nothing.
    EXPECT_EQ(rows(u"select count(*) x from %1.vendadet"_s), QStringList{u"3"_s});
    // With the option both lines of V9 go, the one after the first too.
    EXPECT_EQ(several.ProdutoSemMovimento(true).count, 3);
    // V3 keeps its line because its header is in venda.
    EXPECT_EQ(rows(u"select Numero x from %1.vendadet"_s), QStringList{u"V3"_s});

    // The delete option is on here as well, yet another company's name finds nothing, so V1 is
    // still there for the next call.
    EXPECT_EQ(several.VendasDuplicadas(u"OUTRA"_s, true).count, 0);
    const auto twice = several.VendasDuplicadas(u"LOJA"_s, true);
    EXPECT_EQ(twice.lines, QStringList{u"Empresa:LOJA   Numero:V1"_s});
    // The live copy of V1 is the one removed. The history keeps both of its rows, V1 and V2.
    EXPECT_EQ(rows(u"select Numero x from %1.venda order by Numero"_s), (QStringList{u"V3"_s, u"V4"_s}));
    EXPECT_EQ(rows(u"select count(*) x from %1.movihst"_s), QStringList{u"2"_s});
}

TEST_F(EspecialChecks, DuplicatedCodesAreListedOncePerRowThatCarriesThem)
{
    // In LOJA, code 7 is on three rows, F1 on two, and the fourth row has 7 as its factory code.
    // The row of OUTRA also has code 7 and would raise the count to 4 if companies were mixed.
    exec(u"insert into %1.estoque (Empresa,Codigo,CodigoFornecedor) values ('LOJA','7','F1'),('LOJA','7',''),"
         u"('LOJA','7','F1'),('LOJA','8','7'),('OUTRA','7','')"_s);
    EspecialMaintenance m(hub(), true);
    // The messages follow the rows. The first and third give three each: 7 found 3 times, 7 equal
    // to a factory code, F1 found twice. The second has no factory code and gives two. The row
    // with code 8 gives none, since 8 is there once and its factory code 7 is on no other row.
    EXPECT_EQ(m.RelCodigoDuplicado(u"LOJA"_s),
              (QStringList{u"Código Interno [7] Duplicado Qtde=3"_s, u"Código Interno [7] igual de Fábrica"_s,
                           u"Código Fábrica [F1] Duplicado Qtde=2"_s, u"Código Interno [7] Duplicado Qtde=3"_s,
                           u"Código Interno [7] igual de Fábrica"_s, u"Código Interno [7] Duplicado Qtde=3"_s,
                           u"Código Interno [7] igual de Fábrica"_s, u"Código Fábrica [F1] Duplicado Qtde=2"_s}));
}

TEST(EspecialUniformCode, LengthensShortensOrGivesUp)
{
    // Short codes are filled with zeros on the left: 123 at length 6 becomes 000123. Long ones can
    // lose leading zeros, so 00012345 becomes 012345. 1234567 has no zero to give up and yields an
    // empty string, which is how the function reports that it cannot fit the code.
    const std::tuple<QString, int, QString> cases[] = {
        {u"123"_s, 6, u"000123"_s},      {u"00012345"_s, 6, u"012345"_s}, {u"1234567"_s, 6, QString()},
        {u"1234507"_s, 6, u"123450"_s},  {u"1"_s, 11, u"00000000001"_s},
    };
    for (const auto& [code, length, expected] : cases)
        EXPECT_EQ(EspecialMaintenance::uniformCode(code, length), expected) << code.toStdString();
}

TEST_F(EspecialChecks, ACodeMadeUniformCarriesItsReferencesInTheCompany)
{
    // The same code 123 is in two companies, so the change in LOJA can be told apart from the
    // untouched product of FILIAL.
    exec(u"insert into %1.estoque (Empresa,Codigo) values ('LOJA','123'),('LOJA','1234567'),('LOJA','0456'),"
         u"('LOJA','000456'),('FILIAL','123')"_s);
    exec(u"insert into %1.vendadet (Empresa,Numero,Codigo) values ('LOJA','V1','123'),('LOJA','V2','123'),"
         u"('FILIAL','V3','123')"_s);
    // These rows are inserted without a company, and 123 stands once in each column, so both
    // columns have to follow the new code.
    exec(u"insert into %1.kitprima (Codigo,CodigoProduto) values ('123','9'),('9','123')"_s);
    EspecialMaintenance m(hub(), true);
    // 0456 cannot become 000456: that code is taken.
    EXPECT_EQ(m.RelUniformizar(6, u"LOJA"_s),
              (QStringList{u"não consegui ajustar == >1234567"_s, u"não consegui ajustar == >0456"_s}));
    // Sorted here and not by the server, so the expected order does not depend on the collation of
    // the table.
    QStringList products = rows(u"select concat(Empresa,':',Codigo) x from %1.estoque"_s);
    products.sort();
    EXPECT_EQ(products,
              (QStringList{u"FILIAL:123"_s, u"LOJA:000123"_s, u"LOJA:000456"_s, u"LOJA:0456"_s, u"LOJA:1234567"_s}));
    // V1 and V2 belong to LOJA and follow the product to 000123. V3 is a line of FILIAL and keeps
    // 123.
    EXPECT_EQ(rows(u"select Codigo x from %1.vendadet order by Numero"_s),
              (QStringList{u"000123"_s, u"000123"_s, u"123"_s}));
    EXPECT_EQ(rows(u"select concat(Codigo,'/',CodigoProduto) x from %1.kitprima order by recno"_s),
              (QStringList{u"000123/9"_s, u"9/000123"_s}));
}

TEST_F(EspecialChecks, CustomersCostsAndNamesAreMended)
{
    // Four cases for the customer code: a short number, an empty code, one already ten digits long
    // and one that is not a number. The last name also carries the apostrophe and the Ñ used
    // further down.
    exec(u"insert into %1.cliente (Fantasia,codigo) values ('A','57'),('B',''),('C','0000000001'),('D''Ávila Ñ','X1')"_s);
    exec(u"insert into %1.venda (Empresa,Numero,Cliente) values ('LOJA','V1','D''Ávila Ñ')"_s);
    EspecialMaintenance m(hub(), true);
    m.RelUniformizarCodigoCliente();
    // 57 is filled to ten digits, the empty code receives 0000000002, which does not clash with
    // the 0000000001 of C, and X1 is left as it was.
    EXPECT_EQ(rows(u"select concat(Fantasia,'=',codigo) x from %1.cliente order by Fantasia"_s),
              (QStringList{u"A=0000000057"_s, u"B=0000000002"_s, u"C=0000000001"_s, u"D'Ávila Ñ=X1"_s}));

    // The apostrophe and the Ñ go wherever the name is; the accent stays.
    const QStringList changed = m.RelTirarAspas();
    // The report shows the name as it was before the change, with the table it was found in. The
    // sale has to change along with the customer, since it refers to the customer by name.
    EXPECT_TRUE(changed.contains(u"[Cliente] D'Ávila Ñ"_s)) << changed.join(u'\n').toStdString();
    EXPECT_TRUE(changed.contains(u"[venda] D'Ávila Ñ"_s));
    // The blank that stood before the Ñ is gone as well, so no trailing space is left in the name.
    EXPECT_EQ(rows(u"select Cliente x from %1.venda"_s), QStringList{u"DÁvila"_s});
    // A second run has nothing to report, which shows that the first one cleaned every name it
    // listed.
    EXPECT_TRUE(m.RelTirarAspas().isEmpty());

    // The source company has an apostrophe in its name, so the transfer also has to cope with a
    // quote inside its SQL values.
    exec(u"insert into %1.estoque (Empresa,Codigo,PrecoCusto,PrecoCompra,PrecoCustoAntigo,MargemLucro) values "
         u"('O''Neil','1',10,9,8,30),('DEST','1',1,1,1,1),('DEST','2',1,1,1,1),('OUTRA','1',1,1,1,1)"_s);
    m.TransferirCustos(u"O'Neil"_s, u"DEST"_s);
    // Costs pass between products of the same code. DEST 1 takes all four values from the source,
    // DEST 2 has no counterpart there and keeps its own, and OUTRA is not the target.
    EXPECT_EQ(rows(u"select concat(Empresa,Codigo,':',round(PrecoCusto),'/',round(PrecoCompra),'/',"
                   u"round(PrecoCustoAntigo),'/',round(MargemLucro)) x from %1.estoque where Empresa<>'O''Neil' "
                   u"order by Empresa,Codigo"_s),
              (QStringList{u"DEST1:10/9/8/30"_s, u"DEST2:1/1/1/1"_s, u"OUTRA1:1/1/1/1"_s}));
}

TEST_F(EspecialChecks, ZeroingPostsAnEntryOfTheNegativeAndAnExitOfThePositiveBalances)
{
    // One balance of each sign and a zero in LOJA, plus a positive one in OUTRA that must not be
    // posted.
    exec(u"insert into %1.estoque (Empresa,Codigo,Descricao,Unidade,Saldo) values ('LOJA','1','Um','UN',-3),"
         u"('LOJA','2','Dois','UN',0),('LOJA','3','Tres','CX',5),('OUTRA','4','Quatro','UN',9)"_s);
    EspecialMaintenance m(hub(), true);
    const QStringList numbers = m.ZerarEstoque(u"LOJA"_s);
    // Fatal on purpose: the lines below index both numbers. The entry comes first and the exit
    // second.
    ASSERT_EQ(numbers.size(), 2);
    EXPECT_TRUE(numbers[0].startsWith(u"EI-"_s)) << numbers.join(u' ').toStdString();
    EXPECT_TRUE(numbers[1].startsWith(u"SI-"_s)) << numbers.join(u' ').toStdString();
    EXPECT_EQ(rows(u"select concat(Tipo,':',Cliente,':',Empresa) x from %1.venda order by Tipo"_s),
              (QStringList{u"4:ZERANDO ESTOQUE:LOJA"_s, u"5:ZERANDO ESTOQUE:LOJA"_s}));
    // Quantities are posted without sign: -3 becomes an entry of 3 with type 4, and 5 an exit of 5
    // with type 5. Product 2, at zero, gets no line. Each line carries the number returned for its
    // document.
    EXPECT_EQ(rows(u"select concat(Tipo,':',Codigo,':',round(Qtde),':',Detalhada,':',Numero) x from %1.vendadet order by Tipo"_s),
              (QStringList{u"4:1:3:Um:"_s + numbers[0], u"5:3:5:Tres:"_s + numbers[1]}));
    EXPECT_EQ(rows(u"select count(*) x from %1.cliente where Fantasia='ZERANDO ESTOQUE'"_s), QStringList{u"1"_s});
    // A second run finds the party made, and nothing else to post when the
    // balances have nothing to move.
    exec(u"update %1.estoque set Saldo=0"_s);
    // The list keeps its two places even when nothing is posted, with an empty string in each, so
    // callers can still read entry and exit by position.
    EXPECT_EQ(m.ZerarEstoque(u"LOJA"_s), (QStringList{QString(), QString()}));
    EXPECT_EQ(rows(u"select count(*) x from %1.cliente where Fantasia='ZERANDO ESTOQUE'"_s), QStringList{u"1"_s});
}

using EspecialChecksScreen = EspecialChecks;

// The suite name is an alias of the same fixture, so Google Test runs SetUpTestSuite again for it
// and builds the hub and tables anew.
TEST_F(EspecialChecksScreen, ACodeLengthAbove11IsRefusedAndSixRecodes)
{
    exec(u"insert into %1.empresa (Descricao) values ('LOJA')"_s);
    exec(u"insert into %1.estoque (Empresa,Codigo) values ('LOJA','123')"_s);
    exec(u"insert into %1.vendadet (Empresa,Numero,Codigo) values ('LOJA','V1','123')"_s);
    open();
    choose(u"Uniformizar o Tamanho do Código Interno do Cadastro de Estoque"_s);
    auto* company = c<QComboBox>(u"CbEmpresaTxt"_s);
    company->setFocus();
    QTest::keyClicks(company, u"LOJA"_s);
    auto* size = c<QLineEdit>(u"EdTamanho"_s);
    type(u"EdTamanho"_s, u"12"_s);
    {
        // The answers are set up before siga, which brings the box up. The inner block ends this
        // object before the next BoxAnswers is made, so the texts of the two runs do not mix.
        BoxAnswers boxes{"OK"};
        siga();
        EXPECT_EQ(boxes.texts, QStringList{u"Ana, Tamanho do código não pode ser maior que 11 !!!"_s});
    }
    // After the refusal the focus is back on the size field, ready for another value, and the
    // product still has its old code.
    EXPECT_EQ(centre_->focusWidget(), size);
    EXPECT_EQ(rows(u"select Codigo x from %1.estoque"_s), QStringList{u"123"_s});

    // The message box took the activation away, and the typing that follows needs the window
    // active again.
    centre_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(centre_));
    type(u"EdTamanho"_s, u"6"_s);
    BoxAnswers boxes{"OK"};
    siga();
    // On failure the texts of the boxes are printed, which tell more than the caption.
    EXPECT_EQ(boxes.captions, QStringList{u"Sucesso"_s}) << boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(rows(u"select Codigo x from %1.estoque"_s), QStringList{u"000123"_s});
    EXPECT_EQ(rows(u"select Codigo x from %1.vendadet"_s), QStringList{u"000123"_s});
}

TEST_F(EspecialChecksScreen, LinesWithoutTheirDocumentAreListedAndDeletedWithTheOption)
{
    exec(u"insert into %1.vendadet (Empresa,Numero,Codigo,Qtde) values ('LOJA','V9','C',1),('LOJA','V9','D',1)"_s);
    EspecialTab& tab = open();
    choose(u"Texto de Produto sem Movimentação"_s);
    ASSERT_TRUE(tab.shown(u"CkExcluirDuplicacao"_s));
    auto* option = c<QCheckBox>(u"CkExcluirDuplicacao"_s);
    // The option is ticked with the space bar, as a user at the keyboard would do, and this needs
    // the focus first. The check that follows stops the test if the key did not arrive, since the
    // deletion depends on it.
    option->setFocus();
    QTest::keyClick(option, Qt::Key_Space);
    ASSERT_TRUE(option->isChecked());
    BoxAnswers boxes{"OK"};
    siga();
    EXPECT_EQ(boxes.texts, QStringList{u"Relatório Concluído com Sucesso !!!"_s});
    EXPECT_EQ(c<QPlainTextEdit>(u"MemoTxt"_s)->toPlainText(),
              u"Cod:C  Empresa:LOJA   Numero:V9\nCod:D  Empresa:LOJA   Numero:V9"_s);
    // The label repeats the total of the run, 2, matching the two lines in the memo.
    EXPECT_EQ(c<QLabel>(u"LbReporter"_s)->text(), u"Produto sem Movimento = 2"_s);
    EXPECT_EQ(rows(u"select count(*) x from %1.vendadet"_s), QStringList{u"0"_s});
    keepPicture(centre_, u"especial-produto-sem-movimento.png"_s);
}

TEST_F(EspecialChecksScreen, ZeroingAsksForTheCompanyAndOffersTheCountBeforeAndAfter)
{
    exec(u"insert into %1.empresa (Descricao) values ('LOJA')"_s);
    exec(u"insert into %1.estoque (Empresa,Codigo,Descricao,Saldo) values ('LOJA','1','Um',-3),('LOJA','3','Tres',5)"_s);
    open();
    choose(u"Zerar Arquivo de Estoque"_s);
    {
        // No company has been chosen yet, so the run must stop at this message. The count of venda
        // below confirms that no document was posted.
        BoxAnswers boxes{"OK"};
        siga();
        EXPECT_EQ(boxes.texts, QStringList{u"É Necessário definir qual a Empresa !!!"_s});
    }
    EXPECT_EQ(rows(u"select count(*) x from %1.venda"_s), QStringList{u"0"_s});
    centre_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(centre_));
    auto* company = c<QComboBox>(u"CbEmpresaTxt"_s);
    company->setFocus();
    QTest::keyClicks(company, u"LOJA"_s);
    // Answers are used in the order the boxes appear: the automatic count is declined twice, and
    // the last box is the closing message.
    BoxAnswers boxes{"NAO", "NAO", "OK"};
    siga();
    EXPECT_EQ(boxes.texts, (QStringList{u"Deseja fazer contagem de Estoque automatica ?"_s,
                                        u"Deseja fazer contagem de Estoque automatica ?"_s,
                                        u"Ana, Operação Concluída !!!"_s}));
    // Declining both counts does not stop the zeroing: -3 still gives an entry of 3 and 5 an exit
    // of 5.
    EXPECT_EQ(rows(u"select concat(Tipo,':',round(Qtde)) x from %1.vendadet order by Tipo"_s),
              (QStringList{u"4:3"_s, u"5:5"_s}));
}

} // namespace
