// The entries of the dental, union, in-house and titled tables, and the
// union tables' print-options panel.
#include "screen_fixture.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "printing/printing_api.h"
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>

using lookup_test::LookupScreenTest;

namespace {

class SpecialEntryTest : public LookupScreenTest {
protected:
    // Previews are closed and deleted before the base class closes the screen. The base TearDown
    // has to be called explicitly, as this one overrides it.
    void TearDown() override
    {
        for (QDialog* d : printing::openPreviews())
            d->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The hub is shared by the suite and the base SetUp does not reset this setting, so the
        // edition chosen by one test would otherwise reach the next.
        h().setSetting(QStringLiteral("NomeModulo"), QString());
        LookupScreenTest::TearDown();
    }
    static QStringList visiblePages(TTabelasAdmin& s)
    {
        QStringList out;
        // Asks the tab rather than the page: a page that is not current is hidden anyway, so its
        // own visibility would say nothing.
        for (int i = 0; i < s.Pg->count(); ++i)
            if (s.Pg->isTabVisible(i))
                out << s.Pg->tabText(i);
        return out;
    }
    // Uses isHidden, which reports a button hidden on purpose; isVisible would also be false when
    // just a parent is not shown.
    static bool offered(QToolButton* b) { return !b->isHidden() && b->isEnabled(); }
    // Words of a text, so that a layout's spacing does not matter.
    static QStringList words(const QString& text)
    {
        return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    }
};

TEST_F(SpecialEntryTest, CentralTablesAreEditedOnlyInTheInHouseEdition)
{
    // The rights to print, insert and change are granted, but not the one to delete. Any button
    // missing below despite its right is therefore withheld by the edition.
    h().ListaDireitos << QStringLiteral("brivananewtechimprimir") << QStringLiteral("brivananewtechincluir")
                      << QStringLiteral("brivananewtechalterar");
    {
        TTabelasAdmin& s = open(QStringLiteral("EditarZorUrad"));
        EXPECT_TRUE(s.windowTitle().startsWith(QStringLiteral(" Novidades Technológicas - Central Zivara")))
            << qPrintable(s.windowTitle());
        EXPECT_TRUE(offered(s.Imprimir));
        EXPECT_FALSE(offered(s.Incluir));
        EXPECT_FALSE(offered(s.Alterar));
        EXPECT_FALSE(offered(s.Excluir));
        s.close();
    }
    // Same user and same rights as before; this setting is the one thing that differs for the
    // second opening.
    h().setSetting(QStringLiteral("NomeModulo"), QStringLiteral("Morvekhaus"));
    TTabelasAdmin& s = open(QStringLiteral("EditarZorUrad"));
    // The central table is made on first use: its columns show.
    EXPECT_GT(s.model().columnCount(), 2);
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join(QLatin1Char('|')));
    EXPECT_TRUE(offered(s.Incluir));
    EXPECT_TRUE(offered(s.Alterar));
    EXPECT_FALSE(offered(s.Excluir));  // a right the user does not hold
    // The entry starts on the first rich-text page, under a caption of its own.
    EXPECT_EQ(s.Pg->currentWidget(), s.PgRich[0]);
    EXPECT_EQ(s.Pg->tabText(s.Pg->currentIndex()), QStringLiteral("Descrição da Novidade"));
}

TEST_F(SpecialEntryTest, AMinuteOpensByItsRecordNumberQuoted)
{
    fresh(QStringLiteral("ata"));
    // Three neighbouring numbers, so that one row with A15 proves an exact match and not a range
    // or an ignored filter.
    exec(QStringLiteral("insert into ata (recno,numero) values (14,'A14'),(15,'A15'),(16,'A16')"));
    {
        TTabelasAdmin& s = open(QStringLiteral("EditarAta"), {QStringLiteral("15")});
        ASSERT_TRUE(s.TabelaAtual());
        EXPECT_EQ(s.TabelaAtual()->recordCount(), 1);
        EXPECT_EQ(s.TabelaAtual()->fieldByName(QStringLiteral("numero")).asString(), QStringLiteral("A15"));
        EXPECT_FALSE(s.shownModally());
        s.close();
    }
    {
        // An empty argument still opens the screen, but on no records, although three exist.
        TTabelasAdmin& s = open(QStringLiteral("EditarAta"), {QString()});
        ASSERT_TRUE(s.TabelaAtual());
        EXPECT_EQ(s.TabelaAtual()->recordCount(), 0);
        s.close();
    }
    // Any other text shows the screen modally; it never widens the select.
    int rows = -1;
    // The count is taken inside the runner, before the screen closes. Since rows starts at -1, a
    // final 0 also proves that the runner was called; a table that is missing or closed counts as
    // 0.
    TTabelasAdmin::modalRunner() = [&](TTabelasAdmin& s) {
        rows = s.TabelaAtual() && s.TabelaAtual()->isOpen() ? s.TabelaAtual()->recordCount() : 0;
        s.close();
    };
    // Placed as it stands between quotes, this text would give recno='1' or '1'='1', which holds
    // for all three rows. Screens::open is called directly because the runner closes the screen,
    // which leaves none for open() to return.
    shell::Screens::open(h(), QStringLiteral("TTabelasAdmin.EditarAta"), {QStringLiteral("1' or '1'='1")});
    EXPECT_EQ(rows, 0);
}

TEST_F(SpecialEntryTest, TheMailLogOpensOnPendingItems)
{
    fresh(QStringLiteral("correio"));
    // ANA has no confirming user and so is pending, while ZE was confirmed by JOAO. A count of 1
    // shows that the pending filter is applied from the start.
    exec(QStringLiteral("insert into correio (fantasia,quemconfirmou) values ('ANA',''),('ZE','JOAO')"));
    TTabelasAdmin& s = open(QStringLiteral("EditarCorreio"));
    ASSERT_TRUE(s.TabelaAtual());
    EXPECT_EQ(s.TabelaAtual()->recordCount(), 1);
    EXPECT_TRUE(s.CkPendenteConfirmacao->isChecked());
    EXPECT_FALSE(s.CkConfirmado->isChecked());
    EXPECT_TRUE(s.Imprimir->isHidden());
}

TEST_F(SpecialEntryTest, TitledAndHealthPlanTablesOpenModally)
{
    fresh(QStringLiteral("titulo01"));
    exec(QStringLiteral("insert into titulo01 (descricao) values ('B'),('A')"));
    QStringList columns;
    // Replaces the default runner because the columns must be read while the screen is still open.
    // It records the captions too, which the default would have done.
    TTabelasAdmin::modalRunner() = [&](TTabelasAdmin& s) {
        modalCaptions << s.windowTitle();
        for (int c = 0; c < s.model().columnCount(); ++c)
            columns << s.model().fieldName(c).toUpper();
        s.close();
    };
    shell::Screens::open(h(), QStringLiteral("TTabelasAdmin.EditarTitulo01"), {});
    shell::Screens::open(h(), QStringLiteral("TTabelasAdmin.EditarDentalConvenio"), {QStringLiteral("M")});
    // Stops here unless both screens came up modally, as the checks below index both captions.
    ASSERT_EQ(modalCaptions.size(), 2);
    // The 2 in the caption is the number of rows inserted above.
    EXPECT_EQ(modalCaptions[0], QStringLiteral(" Titulo 01 - 2 Registro(s)"));
    EXPECT_TRUE(modalCaptions[1].startsWith(QStringLiteral(" Convênio / Plano de Saúde")));
    EXPECT_TRUE(columns.contains(QStringLiteral("TIPO")));
}

TEST_F(SpecialEntryTest, UnionDocumentsAndDsstPages)
{
    {
        TTabelasAdmin& s = open(QStringLiteral("EditarSindicatoDocumento"), {QString()});
        EXPECT_EQ(s.pickList(QStringLiteral("tipo")), (QStringList{QStringLiteral("Entrada"), QStringLiteral("Saída")}));
        EXPECT_EQ(s.pickList(QStringLiteral("modelo")).size(), 7);
        EXPECT_EQ(s.pickList(QStringLiteral("modelo")).first(), QStringLiteral("ACT-Específica"));
        EXPECT_EQ(s.CbTipoListagem->count(), 3);
        EXPECT_EQ(s.CbTipoListagem->currentRow(), 0);
        s.close();
    }
    TTabelasAdmin& s = open(QStringLiteral("EditarSindicatoDsst"), {QString()});
    // The captions come in tab order, so this checks the order of the pages as well as which ones
    // show.
    EXPECT_EQ(visiblePages(s),
              (QStringList{QStringLiteral("Laudo"), QStringLiteral("Solicitação"), QStringLiteral("Posição da Empresa"),
                           QStringLiteral("Imagem"), QStringLiteral("Parecer"), QStringLiteral("Oficio"),
                           QStringLiteral("Texto"), QStringLiteral("Programa")}));
    EXPECT_EQ(s.Pg->currentWidget(), s.PgMemo[0]);
    // This entry shows the image path panel and hides the logo image.
    EXPECT_FALSE(s.PnImagemCaminho->isHidden());
    EXPECT_TRUE(s.ImLogo->isHidden());
    s.close();
    // The next entry finds the pages in their usual order.
    TTabelasAdmin& other = open(QStringLiteral("EditarSindicatoComunicacao"));
    EXPECT_EQ(visiblePages(other), QStringList{QStringLiteral("Parecer")});
    // In the previous entry Imagem stood before Parecer. indexOf also finds hidden tabs, so the
    // order can be checked although Parecer is the one page showing.
    EXPECT_LT(other.Pg->indexOf(other.PgMemo[3]), other.Pg->indexOf(other.PgImagem));
}

TEST_F(SpecialEntryTest, PrintOptionsPanelOfTheUnionTables)
{
    fresh(QStringLiteral("sindicatodsst"));
    exec(QStringLiteral("insert into sindicatodsst (sede,empresa,local,conformidade,parecer,oficio) values "
                        "('ARACAJU','OBRAS LTDA','PORTO','andaime sem trava','ajustar em 10 dias','<b>Senhor Diretor</b>')"));
    // Without this right the Print button would not be offered and the panel could not be reached.
    h().ListaDireitos << QStringLiteral("sindicatodsstimprimir");
    TTabelasAdmin& s = open(QStringLiteral("EditarSindicatoDsst"), {QString()});
    ASSERT_TRUE(offered(s.Imprimir));
    // The first click just opens the options panel: Print is disabled while it shows, and no
    // preview exists until SigaImprimir is clicked.
    ui::runGuarded([&] { s.Imprimir->click(); });
    ASSERT_TRUE(s.PnImprimir->isVisible());
    EXPECT_FALSE(s.Imprimir->isEnabled());
    EXPECT_TRUE(printing::openPreviews().isEmpty());

    // Picks a listing kind by its exact caption and prints it. Finding one match guards against a
    // missing or doubled kind.
    const auto choose = [&](const QString& kind) {
        const auto found = s.CbTipoListagem->findItems(kind, Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1) << qPrintable(kind);
        s.CbTipoListagem->setCurrentItem(found.value(0));
        ui::runGuarded([&] { s.SigaImprimir->click(); });
    };
    choose(QStringLiteral("Listagem Sintética"));
    auto synthetic = s.lastListing();
    ASSERT_TRUE(synthetic);
    EXPECT_EQ(synthetic->columns.size(), 7u);
    EXPECT_TRUE(synthetic->text().contains(QStringLiteral("OBRAS LTDA")));
    // Index 6 is the last of the seven columns.
    EXPECT_EQ(synthetic->columns[6].fontSize, 7);
    EXPECT_TRUE(synthetic->columns[1].autoSize);
    EXPECT_TRUE(s.PnImprimir->isVisible());  // the panel stays for the next print

    choose(QStringLiteral("Listagem Analítico"));
    const QString analytic = s.lastListing()->text();
    // The analytic listing prints the long texts, each behind its label; the values are those of
    // the inserted conformidade and parecer fields.
    EXPECT_TRUE(analytic.contains(QStringLiteral("Laudo: andaime sem trava"))) << qPrintable(analytic);
    EXPECT_TRUE(analytic.contains(QStringLiteral("Parecer: ajustar em 10 dias")));

    choose(QStringLiteral("Papel Timbrado"));
    // lastPrint is cast down to the letter type, so the pointer is null if something other than a
    // letterhead was printed.
    auto letter = std::dynamic_pointer_cast<printing::TPapelTimbrado>(s.lastPrint());
    ASSERT_TRUE(letter);
    // The oficio field must reach the letter with its markup intact, not as plain text.
    EXPECT_EQ(letter->RlTexto, QStringLiteral("<b>Senhor Diretor</b>"));

    // Escape in the list closes the panel and makes Print available again.
    QTest::keyClick(s.CbTipoListagem, Qt::Key_Escape);
    EXPECT_FALSE(s.PnImprimir->isVisible());
    EXPECT_TRUE(offered(s.Imprimir));
    // Without an active window, as on a headless platform, Qt reports no focus widget at all, so
    // that case is accepted too.
    EXPECT_TRUE(s.Grid1->hasFocus() || !QApplication::focusWidget());
}

// What the PDF of a listing holds is the listing's own text: titles,
// captions, every row, the long texts and the totals. One listing of each
// kind: four entries a line, rows with sums, landscape rows with a long text.
TEST_F(SpecialEntryTest, PdfOfEachKindOfListingHoldsItsText)
{
    // A negative result means the program could not be started or crashed. Any exit code of its
    // own counts as installed.
    if (QProcess::execute(QStringLiteral("pdftotext"), {QStringLiteral("-v")}) < 0)
        GTEST_SKIP() << "pdftotext is not installed";
    fresh(QStringLiteral("grupo"));
    // Five groups at four a line force a second line, which here holds a single entry.
    exec(QStringLiteral("insert into grupo (descricao) values ('BEBIDAS'),('CARNES'),('FRIOS'),('MASSAS'),('PADARIA')"));
    fresh(QStringLiteral("sindicatoviagem"));
    // The rows differ in each number, so a total cannot be taken for a row's own value: the km 56
    // and 75, for example, add up to 131.
    exec(QStringLiteral("insert into sindicatoviagem (sede,funcionario,origem,destino,km,ticket,valorticket) values "
                        "('ARACAJU','MARIA','ARACAJU','ITABAIANA',56,2,30.5),('LAGARTO','JOSE','LAGARTO','ARACAJU',75,1,12)"));
    fresh(QStringLiteral("sindicatohomologacao"));
    exec(QStringLiteral("insert into sindicatohomologacao (sede,trabalhador,empresa,valor,observacao) values "
                        "('ARACAJU','ANTONIO','OBRAS LTDA',1500,'aviso previo indenizado'),"
                        "('ESTANCIA','PEDRO','PORTO SA',800,'ferias vencidas')"));
    h().ListaDireitos << QStringLiteral("grupoimprimir") << QStringLiteral("sindicatoviagemimprimir")
                      << QStringLiteral("sindicatohomologacaoimprimir");
    QTemporaryDir dir;
    for (const char* entry : {"EditarGrupo", "EditarSindicatoViagem", "EditarSindicatoHomologacao"}) {
        TTabelasAdmin& s = open(QLatin1String(entry), {QString()});
        // These entries print straight from the button, with no options panel in between, so the
        // listing is there right after the click.
        ui::runGuarded([&] { s.Imprimir->click(); });
        auto r = s.lastListing();
        ASSERT_TRUE(r) << entry;
        const QString pdf = dir.filePath(QLatin1String(entry) + QStringLiteral(".pdf"));
        ASSERT_TRUE(r->exportPdf(pdf));
        QProcess p;
        // The final "-" makes pdftotext write to standard output, where it is read below; -layout
        // keeps words in their place on the line.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(30000));
        // Word by word in the same order; the text export cuts a value to
        // its column, so a word of it may be the start of the printed one.
        const QStringList got = words(QString::fromUtf8(p.readAllStandardOutput()));
        qsizetype from = 0;
        // Looks for each expected word from just after the previous match, so extra words in the
        // PDF are skipped but the order must hold. With the expected words "BEBI CARN" and a PDF
        // of "1 BEBIDAS CARNES", the first matches at 1, from becomes 2, and the second matches at
        // 2.
        for (const QString& word : words(r->text())) {
            qsizetype at = from;
            while (at < got.size() && !got[at].startsWith(word))
                ++at;
            // Reaching got.size() means the search ran off the end without a match.
            ASSERT_LT(at, got.size()) << entry << ": missing from the PDF: " << qPrintable(word) << "\nPDF: "
                                      << qPrintable(got.join(QLatin1Char(' ')));
            // Stepping past the match makes a repeated word need its own occurrence: ARACAJU,
            // entered three times in the trips, cannot be satisfied by one printed copy.
            from = at + 1;
        }
        // Previews and screen are closed and deleted inside the loop, so that the next entry does
        // not start with leftovers of this one.
        for (QDialog* d : printing::openPreviews())
            d->close();
        s.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
