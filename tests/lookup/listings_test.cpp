// The Preview of the lookup-table screen: the short code tables four
// entries or two pairs a line, the row listings in their templates, and a
// table without a listing left as it was.
#include "screen_fixture.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "printing/printing_api.h"
#include <QDialog>

using lookup_test::LookupScreenTest;

namespace {

// Adds to the screen fixture what a listing test needs: pressing the print button and reading back
// the two things a listing leaves, the report object and the rows of the temporary table imptab.
// The report shows titles and captions, while imptab shows how the entries were packed into cells.
class ListingTest : public LookupScreenTest {
protected:
    // Previews are closed before the base fixture goes down, so no dialog of one test is counted
    // by openPreviews in the next.
    void TearDown() override
    {
        for (QDialog* d : printing::openPreviews())
            d->close();
        // Runs the deletions that deleteLater has queued; no event loop is turning here that would
        // do it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LookupScreenTest::TearDown();
    }
    // Presses the button as the user does and gives back the screen's last listing. The
    // expectations don't stop the test, so callers assert the pointer before reading through it.
    static std::shared_ptr<report::BandedReport> preview(TTabelasAdmin& s)
    {
        EXPECT_TRUE(s.Imprimir->isEnabled() && !s.Imprimir->isHidden());
        ui::runGuarded([&] { s.Imprimir->click(); });
        EXPECT_TRUE(s.Imprimir->isEnabled());
        return s.lastListing();
    }
    // One string a row in recno order, the four cells joined by bars, so empty cells stay visible:
    // a lone A9 reads "A9|||". A select that fails gives an empty list.
    QStringList impTab()
    {
        db::Query q(&h().Tmp);
        QStringList out;
        if (q.open(QStringLiteral("select custosecundario1,custosecundario2,custosecundario3,custosecundario4 from imptab order by recno")))
            for (q.first(); !q.eof(); q.next()) {
                QStringList cells;
                for (int i = 0; i < 4; ++i)
                    cells << q.field(i).asString();
                out << cells.join(QLatin1Char('|'));
            }
        return out;
    }
    static QStringList captions(const report::BandedReport& r)
    {
        QStringList out;
        for (const report::Column& c : r.columns)
            out << c.caption;
        return out;
    }
};

TEST_F(ListingTest, ShortTablesPrintFourEntriesOrTwoPairsALine)
{
    // The print right is in the list before the screen opens, because preview expects an enabled
    // button.
    h().ListaDireitos << QStringLiteral("grupoimprimir");
    fresh(QStringLiteral("grupo"));
    const QString longName = QStringLiteral("A9");
    // Nine entries make two full lines of four and a third with one entry and three empty cells.
    for (const QString& g : {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"), QStringLiteral("A4"),
                             QStringLiteral("A5"), QStringLiteral("A6"), QStringLiteral("A7"), QStringLiteral("A8"), longName})
        exec(QStringLiteral("insert into grupo (descricao) values (") + db::quote(g) + QLatin1Char(')'));
    {
        TTabelasAdmin& s = open(QStringLiteral("EditarGrupo"));
        const auto r = preview(s);
        ASSERT_TRUE(r);
        EXPECT_EQ(impTab(), (QStringList{QStringLiteral("A1|A2|A3|A4"), QStringLiteral("A5|A6|A7|A8"),
                                         QStringLiteral("A9|||")}));
        // Every cell of a line holds the same kind of entry, so all four columns carry one
        // caption.
        EXPECT_EQ(captions(*r), QStringList(4, QStringLiteral("Descrição")));
        EXPECT_EQ(r->title, QStringLiteral("Grupo de Estoque"));
        EXPECT_EQ(r->rowCount(), 3);
        EXPECT_EQ(printing::openPreviews().size(), 1);
        EXPECT_EQ(printing::ControleRetornoFoco, s.Grid1);
        s.close();
    }

    fresh(QStringLiteral("estado"));
    // arg fills both places of %1, so AL gets the description EAL.
    for (const char* uf : {"AL", "BA", "PE", "SE", "SP"})
        exec(QStringLiteral("insert into estado (codigo,descricao,icmscompra,icmsvenda) values ('%1','E%1',12,17)").arg(QLatin1String(uf)));
    // With two decimals the rates 12 and 17 are printed as 12,00 and 17,00.
    h().setSetting(QStringLiteral("Decimais"), QStringLiteral("2"));
    TTabelasAdmin& s = open(QStringLiteral("EditarEstado"));
    const auto r = preview(s);
    ASSERT_TRUE(r);
    const QStringList lines = impTab();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("AL - EAL|Icms Compra 12,00 Icms Venda 17,00|BA - EBA|Icms Compra 12,00 Icms Venda 17,00"));
    // The fifth state fills only the first pair; the two bars at the end are the empty second
    // pair.
    EXPECT_EQ(lines[2], QStringLiteral("SP - ESP|Icms Compra 12,00 Icms Venda 17,00||"));
    EXPECT_EQ(captions(*r), (QStringList{QStringLiteral("Estado"), QStringLiteral("Imposto"), QStringLiteral("Estado"), QStringLiteral("Imposto")}));
}

TEST_F(ListingTest, ExtraTablesShareOneLayoutAndCitiesHaveNone)
{
    fresh(QStringLiteral("extra2"));
    const QString longName = QStringLiteral("AZUL CELESTE DE UM CEU SEM NUVENS NO VERAO");
    // The name must be longer than the 35 characters of a cell, or the cut checked below would not
    // show.
    ASSERT_EQ(longName.size(), 42);
    exec(QStringLiteral("insert into extra2 (descricao) values (") + db::quote(longName) + QStringLiteral("),('VERDE')"));
    std::shared_ptr<report::BandedReport> r;
    // The screen opened through shell::Screens is handed to this function, so the preview is taken
    // in here and the screen closed. The shared pointer r keeps the report readable afterwards.
    TTabelasAdmin::modalRunner() = [&](TTabelasAdmin& s) {
        r = preview(s);
        s.close();
    };
    shell::Screens::open(h(), QStringLiteral("TTabelasAdmin.EditarExtra2"), {QStringLiteral("Cores")});
    ASSERT_TRUE(r);
    // A cell keeps 35 characters.
    EXPECT_EQ(impTab(), QStringList{longName.left(35) + QStringLiteral("|VERDE||")});
    EXPECT_EQ(captions(*r), QStringList(4, QStringLiteral("Descrição")));
    EXPECT_TRUE(r->text().contains(QStringLiteral("AZUL")));

    // The lambda refers to the local r, so the hook has to be emptied before the test returns.
    TTabelasAdmin::modalRunner() = nullptr;
    for (QDialog* d : printing::openPreviews())
        d->close();
    // With the first half's previews gone, the empty list expected below speaks of the city screen
    // alone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    cities({QStringLiteral("ARACAJU")});
    TTabelasAdmin& s = open(QStringLiteral("EditarCidade"));
    // The listing and the button's state are noted first, to be compared after the click.
    const auto before = s.lastListing();
    const bool offered = s.Imprimir->isEnabled();
    // The test holds whether or not the button is offered for cities: if it can be pressed it is,
    // and nothing may change.
    if (!s.Imprimir->isHidden() && s.Imprimir->isEnabled())
        ui::runGuarded([&] { s.Imprimir->click(); });
    EXPECT_EQ(s.lastListing(), before);
    EXPECT_TRUE(printing::openPreviews().isEmpty());
    EXPECT_EQ(s.Imprimir->isEnabled(), offered);
    // A wait cursor set for the listing must not be left behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ListingTest, SintegraNetTotalFollowsTheFilter)
{
    fresh(QStringLiteral("sint60a"));
    // Two rows fall under the filter; the third, of another company, would change the total if it
    // were counted.
    exec(QStringLiteral("insert into sint60a (empresa,emissao,vendabruta,impdesconto,impcancelamento) values "
                        "('LOJA','2025-03-01',1000,100,50),('LOJA','2025-03-02',500,0,0),('OUTRA','2025-03-02',900,0,0)"));
    TTabelasAdmin& s = open(QStringLiteral("EditarSint60A"));
    ASSERT_TRUE(!s.Imprimir->isHidden());
    ui::runGuarded([&] { s.FiltroClick(); });
    s.EdEmpresa->setText(QStringLiteral("LOJA"));
    s.EdInicio->setText(QStringLiteral("01/03/2025"));
    s.EdFim->setText(QStringLiteral("31/03/2025"));
    ui::runGuarded([&] { s.SigaFiltrarClick(); });
    // Shows that the filter took hold before anything is printed from it.
    EXPECT_EQ(s.model().rowCount(), 2);
    h().setSetting(QStringLiteral("Decimais"), QStringLiteral("2"));
    const auto r = preview(s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->title, QStringLiteral("Arquivo Sintegra Tipo 60 A"));
    EXPECT_EQ(r->subtitle, QStringLiteral("LOJA"));
    EXPECT_EQ(r->thirdTitle, QStringLiteral("Período de 01/03/2025 até 31/03/2025"));
    // Asserted because the only label is read by index next.
    ASSERT_EQ(r->sumLabels.size(), 1u);
    // Gross less discount and cancellation: 1000 - 100 - 50 = 850, plus 500, gives 1350. With the
    // row of OUTRA it would be 2250.
    EXPECT_EQ(r->sumLabels[0].caption, QStringLiteral("1.350,00"));
}

TEST_F(ListingTest, InterventionCertificateNamesCustomerAndEquipment)
{
    h().ListaDireitos << QStringLiteral("intervencaoimprimir");
    fresh(QStringLiteral("cliente"));
    fresh(QStringLiteral("veiculos"));
    fresh(QStringLiteral("intervencao"));
    // The doubled apostrophe is a single one in SQL. The intervention names its customer by this
    // fantasia, so the lookup must also work with an apostrophe in the key.
    exec(QStringLiteral("insert into cliente (nome,fantasia,cgc,endereco,bairro,cidade,inscricaoestadual) values "
                        "('LOJA D''OESTE LTDA','D''OESTE','12345678000195','RUA A 10','CENTRO','ARACAJU','2710')"));
    exec(QStringLiteral("insert into veiculos (placa,modelo,marca,cor,ano,chassi) values ('BE0123','MP-4000','BEMA','PRETA','2019','CH9')"));
    exec(QStringLiteral("insert into intervencao (numero,cliente,placa,motivo,epromversao,eprometiqueta) values "
                        "('77','D''OESTE','BE0123','Troca da memoria','','ET-5')"));
    TTabelasAdmin& s = open(QStringLiteral("EditarIntervencao"));
    ui::runGuarded([&] { s.Imprimir->click(); });
    // This screen prints a form of its own and not a row listing; the cast gives null when nothing
    // or another kind was printed.
    const auto form = std::dynamic_pointer_cast<printing::TImpressaoIntervencao>(s.lastPrint());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->QrNumero, QStringLiteral("77"));
    EXPECT_EQ(form->QrRazaoSocial, QStringLiteral("LOJA D'OESTE LTDA"));
    // Street and district are joined by one space.
    EXPECT_EQ(form->QrEndereco, QStringLiteral("RUA A 10 CENTRO"));
    EXPECT_EQ(form->QrModelo, QStringLiteral("MP-4000"));
    EXPECT_EQ(form->QrAno, QStringLiteral("2019"));     // the row's blank version gives the equipment's year
    EXPECT_EQ(form->QrChassi, QStringLiteral("ET-5"));  // the row's label wins
    EXPECT_EQ(form->QrMotivo, QStringLiteral("Troca da memoria"));
    EXPECT_TRUE(s.Imprimir->isEnabled());
    EXPECT_EQ(printing::openPreviews().size(), 1);
}

} // namespace
