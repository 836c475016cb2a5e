// The reseller register driven by keys: the documents an installation
// makes mandatory, the postal-code fill, the rename through documents and
// commissions and the deletion guard.
#include "parties_fixture.h"
#include "parties/api/mailing.h"
#include "parties/cadastrorevenda.h"
#include "platform/report/bandedreport.h"
#include "printing/printing_api.h"
#include <QDialog>
#include <QFile>
#include <QListWidget>
#include "platform/ui/querygridmodel.h"
#include "shell/hub/schemaengine.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace parties_test {

using parties::internal::TZivaraRevenda;

// Drives the reseller screen by its buttons, grid cells and page fields, then checks the stored
// rows, the boxes shown and the reports made. A test inserts its rows, builds TZivaraRevenda on
// the shared hub, calls openResellers and show, and only then types. Answers wait in
// MessageBoxScript and must be queued before the action that asks, while texts() gives the boxes
// in the order they came. Set-up empties the register and grants the rights to add, delete and
// alter, so rows or rights beyond those are the test's own to add.
class Resellers : public PartiesTest {
protected:
    static void SetUpTestSuite()
    {
        PartiesTest::SetUpTestSuite();
        // The table is rebuilt once for the whole suite; the rows are removed test by test in
        // SetUp.
        hub().schema().RebuildTable(u"revenda"_s, false);
    }
    void SetUp() override
    {
        PartiesTest::SetUp();
        exec(u"delete from `%1`.revenda"_s);
        // The list is replaced, not extended, so rights left by an earlier test are gone. Printing
        // is not among them: the listing test adds that right itself.
        hub().ListaDireitos = {u"revendaincluir"_s, u"revendaexcluir"_s, u"revendaalterar"_s};
        hub().setSetting(u"MultiEmpresa"_s, u"N"_s);
    }
    void TearDown() override
    {
        // The listings may leave previews open, and an open one would still be there for the next
        // test.
        for (QDialog* d : printing::openPreviews())
            d->close();
        PartiesTest::TearDown();
    }
    static void typeCell(TZivaraRevenda& s, const QString& field, const QString& text)
    {
        // recNo counts from 1 and the model's rows from 0, so record 3 is row 2. The floor of 0
        // keeps a register without a current record (recNo 0) from giving row -1.
        typeInGrid(s.DbgRevenda, s.revendaModel, qMax(0, s.Revenda.recNo() - 1), field, text);
    }
    static void typeField(TZivaraRevenda& s, const QString& field, const QString& text)
    {
        // The map is asked in lower case, so a test may write "CEP" or "cgc" as the column is
        // spelt.
        typeInto(s.PaginasRevenda, s.resellerEdits.value(field.toLower()), text);
    }
};

TEST_F(Resellers, MandatoryDocumentsAndTheLegalName)
{
    // Both obligations are on, yet the first save names the CPF alone: the texts are compared as a
    // whole list, so a second complaint in the same save would fail the test.
    hub().ListaConfigRede = {u"revendacpfobriga"_s, u"revendarazaosocialobriga"_s};
    TZivaraRevenda s(hub());
    s.openResellers({});
    s.show();
    EXPECT_EQ(s.windowTitle(), u"0 Revendedor(es)"_s);
    s.Incluir->click();
    typeCell(s, u"Fantasia"_s, u"loja sul"_s);
    s.Gravar->click();
    EXPECT_EQ(texts(), QStringList{u"JOAO, CPF não pode ficar em Branco, você pode definir na configuração se este campo deve ser "
                                   u"Obrigatório !!!"_s});
    // A CNPJ does instead; with it the legal name must differ from the trade name.
    ui::MessageBoxScript::clear();
    typeField(s, u"cgc"_s, u"11222333000181"_s);
    // The same words as the trade name in another case. They count as equal, since the trade name
    // typed as "loja sul" is held as LOJA SUL.
    typeCell(s, u"RazaoSocial"_s, u"Loja Sul"_s);
    s.Gravar->click();
    EXPECT_EQ(texts(), QStringList{u"JOAO, nome Fantasia não pode ser igual a Razão Social."_s});
    typeCell(s, u"RazaoSocial"_s, u"LOJA SUL COMERCIO LTDA"_s);
    s.Gravar->click();
    // The row shows what the column rules made of the typing: "loja sul" in capitals, and the
    // fourteen digits 11222333000181 written as 11222333/0001-81.
    EXPECT_EQ(rows(u"select concat(fantasia,'|',razaosocial,'|',cgc,'|',senha) from `%1`.revenda"_s),
              QStringList{u"LOJA SUL|LOJA SUL COMERCIO LTDA|11222333/0001-81|**********"_s});
}

TEST_F(Resellers, AKnownPostalCodeFillsTheAddressAskingBeforeReplacingOne)
{
    exec(u"insert into `%1`.cep (cep,bairro,tipologradouro,logradouro,uf,cidade) values "
         "('01310-100','BELA VISTA','AVENIDA','PAULISTA','SP','SAO PAULO')"_s);
    // NORTE holds the CPF that SUL tries to take at the end of the test; neither has an address
    // yet.
    exec(u"insert into `%1`.revenda (fantasia,cpf) values ('NORTE','111.444.777-35'),('SUL','')"_s);
    TZivaraRevenda s(hub());
    s.openResellers({});
    s.show();
    ASSERT_TRUE(s.Revenda.locate(u"Fantasia"_s, {u"NORTE"_s}));
    // One answer is enough here: it lets the edit begin, and an empty address leaves nothing to
    // ask about replacing.
    ui::MessageBoxScript::queue(u"SIM"_s);
    typeField(s, u"CEP"_s, u"01310-100"_s);
    EXPECT_EQ(s.Revenda.textOf(u"ENDERECO"_s), u"PAULISTA"_s);
    EXPECT_EQ(s.Revenda.textOf(u"BAIRRO"_s), u"BELA VISTA"_s);
    EXPECT_EQ(s.Revenda.textOf(u"uf"_s), u"SP"_s);
    EXPECT_EQ(s.Revenda.textOf(u"CIDADE"_s), u"SAO PAULO"_s);
    // The district was not in the bairro table before; the fill adds it as well as writing it to
    // the reseller.
    EXPECT_EQ(value(u"select count(*) from `%1`.bairro where bairro='BELA VISTA'"_s), u"1"_s);
    s.Gravar->click();
    // Another address typed first is replaced only on "SIM".
    ASSERT_TRUE(s.Revenda.locate(u"Fantasia"_s, {u"SUL"_s}));
    // Clearing restarts the numbering of texts(): index 0 is now the question that begins the
    // edit, index 1 the one about the address.
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    typeField(s, u"ENDERECO"_s, u"RUA B"_s);
    // Queued only after the address was typed, because the SIM before it belongs to that field.
    // Queued together in another order, the answers would reach the wrong questions.
    ui::MessageBoxScript::queue(u"NAO"_s);
    typeField(s, u"CEP"_s, u"01310-100"_s);
    EXPECT_EQ(texts().value(1), u"JOAO, já existe um endereço cadastrado [RUA B] deseja substitur por [PAULISTA] ?"_s);
    // The NAO keeps the typed street, and the district count below stays at 1, so the second
    // look-up adds no duplicate.
    EXPECT_EQ(s.Revenda.textOf(u"ENDERECO"_s), u"RUA B"_s);
    EXPECT_EQ(value(u"select count(*) from `%1`.bairro where bairro='BELA VISTA'"_s), u"1"_s);
    // Another reseller's CPF is refused.
    ui::MessageBoxScript::clear();
    // Typed as bare digits but found against the stored 111.444.777-35, so the comparison is made
    // on the formatted number. The row is already in edit, which makes the refusal the first text.
    typeField(s, u"CPF"_s, u"11144477735"_s);
    EXPECT_EQ(texts().value(0), u"JOAO, CPF de Número [ 111.444.777-35 ] já existe para o Vendedor [ NORTE ] impossível duplicar !!!"_s);
}

TEST_F(Resellers, AnUnknownPostalCodeIsToldButAnEmptiedOneLooksNothingUp)
{
    exec(u"insert into `%1`.revenda (fantasia,endereco) values ('NORTE','RUA A')"_s);
    TZivaraRevenda s(hub());
    s.openResellers({});
    s.show();
    ASSERT_TRUE(s.Revenda.locate(u"Fantasia"_s, {u"NORTE"_s}));
    ui::MessageBoxScript::queue(u"SIM"_s);
    typeField(s, u"CEP"_s, u"12345-678"_s);
    // Two boxes: the question that begins the edit, then the word that the code was not found.
    ASSERT_EQ(texts().size(), 2);
    EXPECT_TRUE(texts().value(1).contains(u"não encontrei o CEP [12345-678]"_s)) << texts().value(1).toStdString();
    // The unknown code stays in the row; only the look-up failed, not the typing.
    EXPECT_EQ(s.Revenda.textOf(u"CEP"_s), u"12345-678"_s);
    // Emptied: no look-up, no word, the address as it was.
    ui::MessageBoxScript::clear();
    QLineEdit* cep = s.resellerEdits.value(u"cep"_s);
    cep->setFocus();
    cep->selectAll();
    // The whole text is selected, so one Delete empties the field, and Enter then runs the field's
    // rule on the empty value.
    QTest::keyClick(cep, Qt::Key_Delete);
    QTest::keyClick(cep, Qt::Key_Return);
    EXPECT_EQ(texts(), QStringList());
    EXPECT_EQ(s.Revenda.textOf(u"CEP"_s), QString());
    EXPECT_EQ(s.Revenda.textOf(u"ENDERECO"_s), u"RUA A"_s);
}

TEST_F(Resellers, AFilteredListKeepsItsFilterWhenSortedByAColumn)
{
    exec(u"insert into `%1`.revenda (fantasia,razaosocial) values ('NORTE','B'),('NOROESTE','A'),('SUL','C')"_s);
    TZivaraRevenda s(hub());
    s.openResellers({});
    s.show();
    s.FiltroOff->click();
    // "NOR" fits NORTE and NOROESTE but not SUL, hence two of the three rows.
    s.staffFilterEdits.value(u"EdFtNome"_s)->setText(u"NOR"_s);
    s.findChild<QPushButton*>(u"BtFiltrarVendedor"_s)->click();
    ASSERT_TRUE(s.FiltroOn->isVisible());
    ASSERT_EQ(s.Revenda.recordCount(), 2);
    // Sorting by legal name puts A (NOROESTE) before B (NORTE). A reload that dropped the filter
    // would count 3 rows.
    s.TituloClick(s.revendaModel->columnOf(u"RazaoSocial"_s));
    EXPECT_EQ(s.Revenda.recordCount(), 2);
    EXPECT_EQ(s.Revenda.textOf(u"Fantasia"_s), u"NOROESTE"_s);
    EXPECT_TRUE(s.FiltroOn->isVisible());
}

TEST_F(Resellers, ARenameReachesDocumentsAndCommissionsAndASoldResellerStays)
{
    exec(u"insert into `%1`.revenda (fantasia) values ('NORTE')"_s);
    exec(u"insert into `%1`.venda (vendedor,numero) values ('NORTE','VN0007')"_s);
    exec(u"insert into `%1`.cliente (fantasia,vendedor) values ('ANA','NORTE')"_s);
    // Two rows with the same name and different tipo: the rename takes the 5 and leaves the 2.
    exec(u"insert into `%1`.recpag (cliente,tipo) values ('NORTE','5'),('NORTE','2')"_s);
    TZivaraRevenda s(hub());
    s.openResellers({});
    s.show();
    ui::MessageBoxScript::queue(u"SIM"_s);
    typeCell(s, u"Fantasia"_s, u"leste"_s);
    s.Gravar->click();
    EXPECT_EQ(value(u"select vendedor from `%1`.venda"_s), u"LESTE"_s);
    EXPECT_EQ(value(u"select vendedor from `%1`.cliente"_s), u"LESTE"_s);
    QStringList kinds = rows(u"select concat(tipo,cliente) from `%1`.recpag"_s);
    // The select gives no order, so the rows are sorted here before they are compared.
    kinds.sort();
    EXPECT_EQ(kinds, (QStringList{u"2NORTE"_s, u"5LESTE"_s}));
    // With these rows gone, the sale VN0007 is the only thing left in the test's data that can
    // stop the deletion, and its number is what the message shows.
    exec(u"delete from `%1`.recpag"_s);
    ui::MessageBoxScript::clear();
    s.Excluir->click();
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].startsWith(u"Este Registro está sendo Utilizado em Movimento de Estoque [VN0007]"_s)) << texts()[0].toStdString();
    EXPECT_TRUE(texts()[0].endsWith(u"desativação da Revenda que ela não aparecerá mais em nenhuma parte do sistema !!!"_s));
    EXPECT_EQ(value(u"select count(*) from `%1`.revenda"_s), u"1"_s);
    testing_support::keepPicture(&s, u"revendas.png"_s);
}

TEST_F(Resellers, TheListingsAndTheEmailListOfTheListedResellers)
{
    hub().ListaDireitos << u"revendaimprimir"_s;
    hub().setSetting(u"NomeEmpresa"_s, u"LOJA MODELO"_s);
    // SUL has a null e-mail, which matters for the list file at the end, not for the reports: they
    // count 2 resellers.
    exec(u"insert into `%1`.revenda (fantasia,email,cidade) values ('NORTE','norte@loja.com','SANTOS'),('SUL',null,'RIO')"_s);
    TZivaraRevenda s(hub());
    s.openResellers({});
    s.show();
    s.Imprimir->click();
    ASSERT_TRUE(s.PnImprimir->isVisible());
    EXPECT_EQ(s.TituloImprimir->text(), u"Imprimir Revenda"_s);
    // Enter prints the listing the combo stands on, the first one; further down one Down key moves
    // to the second.
    QTest::keyClick(s.CbTipoListagem, Qt::Key_Return);
    // The cast is asserted before text() is read, so a missing report or one of another kind stops
    // the test instead of crashing it.
    auto* analytic = dynamic_cast<report::BandedReport*>(s.lastReport.get());
    ASSERT_TRUE(analytic);
    EXPECT_TRUE(analytic->text().startsWith(u"Cadastro de Revenda\nLOJA MODELO\n(Todo o Arquivo) (Total de Revendas 2)\nFantasia"_s))
        << analytic->text().toStdString();
    s.Imprimir->click();
    QTest::keyClick(s.CbTipoListagem, Qt::Key_Down);
    QTest::keyClick(s.CbTipoListagem, Qt::Key_Return);
    auto* synthetic = dynamic_cast<report::BandedReport*>(s.lastReport.get());
    ASSERT_TRUE(synthetic);
    EXPECT_TRUE(synthetic->text().startsWith(u"Listagem Sintética de Revenda\nLOJA MODELO\n"_s)) << synthetic->text().toStdString();
    EXPECT_TRUE(synthetic->text().contains(u"SANTOS"_s));
    QTest::keyClick(s.CbTipoListagem, Qt::Key_Escape);

    s.ListaEmail->click();
    ASSERT_TRUE(s.PnListaEmail->isVisible());
    QTest::keyClicks(s.NomeLista, u"revendas.txt"_s);
    QTest::keyClick(s.NomeLista, Qt::Key_Return);
    // The file is read back from the folder the application itself gives, not from a path written
    // in the test.
    QFile file(parties::emailListFolder(hub()) + u"/revendas.txt"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // One entry, closed by a semicolon: SUL, without an address, leaves no trace in the file.
    EXPECT_EQ(QString::fromLatin1(file.readAll()), u"NORTE<norte@loja.com>;"_s);
}

} // namespace parties_test
