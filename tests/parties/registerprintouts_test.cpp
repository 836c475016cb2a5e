// The printouts of the supplier and staff register: the listings over the
// listed rows, the supplier labels and the e-mail list file.
#include "parties_fixture.h"
#include "parties/api/mailing.h"
#include "parties/cadastrocliente.h"
#include "platform/report/bandedreport.h"
#include "printing/api/registerforms.h"
#include "printing/printing_api.h"
#include "shell/hub/schemaengine.h"
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace parties_test {

using parties::internal::TCadastroCliente;

// Prepares the hub for printing and adds helpers that set the label layout, read the generated
// labels and run a listing from the print panel. Reports are checked by their text.
class RegisterPrintouts : public PartiesTest {
protected:
    // Hides the base class's static function, so it calls that one first and then rebuilds the two
    // tables these tests add.
    static void SetUpTestSuite()
    {
        PartiesTest::SetUpTestSuite();
        hub().schema().RebuildTable(u"configgrl"_s, false);
        hub().schema().RebuildTable(u"fornec"_s, false);
    }
    void SetUp() override
    {
        PartiesTest::SetUp();
        exec(u"delete from `%1`.fornec"_s);
        exec(u"delete from `%1`.configgrl"_s);
        hub().ListaDireitos = {u"fornecedorver"_s, u"aeiimprimirfornec"_s, u"vendedorimprimir"_s};
        hub().setSetting(u"MultiEmpresa"_s, u"N"_s);
        hub().setSetting(u"TipoUsuario"_s, QString());
        hub().setSetting(u"NomeEmpresa"_s, u"LOJA MODELO"_s);
    }
    // Listings can leave preview dialogs open when a test ends. They are closed before the base
    // class tears down what they may still use.
    void TearDown() override
    {
        for (QDialog* d : printing::openPreviews())
            d->close();
        PartiesTest::TearDown();
    }
    // Replaces the label settings with one row in which just the number of labels across varies.
    // The delete comes first so that a second call does not leave two rows.
    static void labels(int columns)
    {
        exec(u"delete from `%1`.configgrl"_s);
        exec(u"insert into `%1`.configgrl (EtqColuna,EtqAltura,EtqComprimento,EtqDistLat,EtqDistAlt,EtqTopo,EtqMargem,"
             "EtqAlturaPapel,EtqLarguraPapel) values ("_s
             + QString::number(columns) + u",80,90,5,10,5,3,0,0)"_s);
    }
    // Reads the generated labels through the hub's Tmp connection, one string per sheet row in the
    // form "first|second". ifnull keeps a row with an empty second place readable, as concat would
    // otherwise give null. A query that fails to open gives an empty list, just like a table
    // without labels.
    static QStringList labelTable()
    {
        db::Query q(&hub().Tmp);
        QStringList list;
        if (q.open(u"select concat(ifnull(etiqueta1,''),'|',ifnull(etiqueta2,'')) from etiqueta"_s))
            for (q.first(); !q.eof(); q.next())
                list << q.field(0).asString();
        return list;
    }
    // Runs one listing as a user would and returns its text, or an empty string if the last report
    // is not a banded one. The window must already be shown, or the panel would not count as
    // visible.
    static QString chosen(TCadastroCliente& s, const QString& choice)
    {
        s.Imprimir->click();
        EXPECT_TRUE(s.PnImprimir->isVisible());
        QListWidget* list = s.CbTipoListagem;
        // The search goes down from the current item, so the list needs one and the choice must
        // not lie above it. The count bounds the key presses; without a match, Return falls on
        // whichever item was reached.
        for (int i = 0; i < list->count() && !list->currentItem()->text().startsWith(choice); ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        auto* listing = dynamic_cast<report::BandedReport*>(s.lastReport.get());
        return listing ? listing->text() : QString();
    }
};

// Prints twelve suppliers, cuts them to three for the labels, and writes the e-mail file from
// those left.
TEST_F(RegisterPrintouts, TheSupplierListingLabelsAndEmailListFollowTheList)
{
    for (int i = 1; i <= 12; ++i)
        exec(u"insert into `%1`.fornec (fantasia,nome,endereco,bairro,cidade,uf,cep,email) values "
             "('F%2','FORNECEDOR %2','RUA %2','CENTRO','SANTOS','SP','11000-000',%3)"_s.arg(base())
                 .arg(i, 2, 10, QLatin1Char('0'))
                 .arg(i <= 2 ? u"'f%1@loja.com'"_s.arg(i) : u"null"_s));
    TCadastroCliente s(hub());
    ASSERT_TRUE(s.openSuppliers({}, {}));
    s.show();
    const QStringList lines = chosen(s, u"Listagem Analítica"_s).split(u"\n"_s);
    EXPECT_EQ(lines.value(0), u"Cadastro de Fornecedor Analítico"_s);
    EXPECT_EQ(lines.value(1), u"LOJA MODELO"_s);
    EXPECT_EQ(lines.value(2), u"(Todo o Arquivo) (Total de Fornecedores 12)"_s);
    // The column heading and the first supplier share one line of the report's text.
    EXPECT_TRUE(lines.value(3).startsWith(u"Nome"_s) && lines.value(3).contains(u"FORNECEDOR 01"_s)) << lines.value(3).toStdString();
    EXPECT_FALSE(s.PnImprimir->isVisible());

    // Two labels across; the last row keeps its second place empty.
    labels(2);
    // Removes F04 to F12. The numbers are padded to two digits, so comparing them as text follows
    // their numeric order. The list is then opened again to drop the deleted rows.
    exec(u"delete from `%1`.fornec where fantasia>'F03'"_s);
    s.openSuppliers({}, {});
    s.BotaoMalaDireta->click();
    ASSERT_TRUE(s.PnMalaDireta->isVisible());
    s.findChild<QPushButton*>(u"SigaMalaDireta"_s)->click();
    const QStringList sheet = labelTable();
    // Three suppliers at two across take two rows: F01 with F02, then F03 alone.
    ASSERT_EQ(sheet.size(), 2);
    EXPECT_EQ(sheet[0].section(u'|', 0, 0), u"FORNECEDOR 01\rRUA 01\rCENTRO\rSANTOS - SP\rCep:11000-000"_s);
    EXPECT_TRUE(sheet[1].endsWith(u"|"_s)) << sheet[1].toStdString();
    // A column count below one is one label across.
    labels(0);
    s.BotaoMalaDireta->click();
    s.findChild<QPushButton*>(u"SigaMalaDireta"_s)->click();
    // Three suppliers at one across give three rows. The count also shows that the labels of the
    // previous run were removed, as five rows would remain otherwise.
    EXPECT_EQ(labelTable().size(), 3);

    // The e-mail list: the rows with an address, in a file of the typed name.
    s.ListaEmail->click();
    ASSERT_TRUE(s.PnListaEmail->isVisible());
    QTest::keyClicks(s.NomeLista, u"Compras"_s);
    QTest::keyClick(s.NomeLista, Qt::Key_Return);
    // The name is typed as Compras but the file is looked for in lower case, which matters on a
    // file system that tells the two apart.
    QFile file(parties::emailListFolder(hub()) + u"/compras.txt"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Entries take the form fantasia<address> and end with a semicolon, the last one included. F03
    // has no address and is left out.
    EXPECT_EQ(QString::fromLatin1(file.readAll()), u"F01<f1@loja.com>;F02<f2@loja.com>;"_s);
    ASSERT_FALSE(texts().isEmpty());
    EXPECT_TRUE(texts().last().startsWith(u"JOAO, Arquivo [compras.txt] Gerado na Pasta ["_s)) << texts().last().toStdString();
    EXPECT_FALSE(s.PnListaEmail->isVisible());
}

// Prints the same person before and after the user becomes a supervisor, then checks the heading
// and the total of the analytic listing.
TEST_F(RegisterPrintouts, TheStaffListingShowsTheSalaryToSupervisorsOnly)
{
    exec(u"insert into `%1`.vendedor (nome,tipo,salario,dadosbancarios,endereco) values "
         "('ANA','VENDEDOR',2500,'BANCO 1 AG 2','RUA A')"_s);
    TCadastroCliente s(hub());
    s.openStaff({});
    s.show();
    const QString other = chosen(s, u"Listagem Sintética"_s);
    EXPECT_TRUE(other.startsWith(u"Listagem Sintética de Funcionário\nLOJA MODELO\n"_s)) << other.toStdString();
    EXPECT_TRUE(other.contains(u"BANCO 1"_s)) << other.toStdString();
    EXPECT_FALSE(other.contains(u"Salário"_s));
    // Looks for the amount as well as the heading, so a salary printed without its caption would
    // also be caught.
    EXPECT_FALSE(other.contains(u"2.500"_s));
    // The window stays open while the user type changes, so the next listing passes only if the
    // setting is looked up again when it is printed.
    hub().setSetting(u"TipoUsuario"_s, u"SUPERVISOR"_s);
    QTest::keyClick(s.CbTipoListagem, Qt::Key_Escape);
    const QString supervisor = chosen(s, u"Listagem Sintética"_s);
    EXPECT_TRUE(supervisor.contains(u"Salário"_s));
    // The salary 2500 is printed with a dot for thousands and a comma for decimals. The text stops
    // after the first decimal, leaving the number of decimals open.
    EXPECT_TRUE(supervisor.contains(u"2.500,0"_s)) << supervisor.toStdString();
    QTest::keyClick(s.CbTipoListagem, Qt::Key_Escape);
    const QString analytic = chosen(s, u"Listagem Analítica"_s);
    EXPECT_TRUE(analytic.startsWith(u"Cadastro de Vendedores\nLOJA MODELO\n(Todo o Arquivo) (Total de Vendedores 1)"_s))
        << analytic.toStdString();
}

} // namespace parties_test
