// The lookup-table screen beyond listing and editing: F3 look-ups, the
// complementary page and pick lists, filters, pictures and formatted texts,
// and the actions of single tables.
#include "screen_fixture.h"
#include "lookup/screen/f3rules.h"
#include "lookup/screen/filters.h"
#include "platform/db/sqltext.h"
#include "platform/ui/querygridmodel.h"
#include "shell/dialogs/f3sql.h"
#include "platform/print/systemprinters.h"
#include "statementlog.h"
#include "shell/hub/clock.h"
#include "shell/hub/sqlhelpers.h"
#include <QCheckBox>
#include <QComboBox>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>

using lookup::internal::EntryDef;
using namespace lookup::internal;

namespace {

// Fixture for the tests below, each of which drives a real lookup-table screen against database
// tables. A test usually empties its tables, inserts rows, grants the rights and settings it
// needs, opens the screen by entry name or from a hand-made EntryDef, and acts through keys and
// clicks. Results are read back with separate selects, so a value that merely shows on the screen
// does not pass as stored. Answers to questions are queued before the click that asks them, and
// work on an F3 window is registered before the key that opens it. The helpers here read the open
// F3 window, write picture files and fetch stored bytes.
class LookupScreenDetails : public lookup_test::LookupScreenTest {
protected:
    void TearDown() override
    {
        // The chooser is static, so it outlives the test that set it. The tests put in lambdas
        // that hold a local path by reference, and one left behind would point at a variable that
        // is gone.
        TTabelasAdmin::pictureChooser() = nullptr;
        LookupScreenTest::TearDown();
    }
    // The rows the open F3 window lists, column `column`.
    static QStringList listed(const QString& column)
    {
        QStringList out;
        // This goes through the global pointer to the F3 window that is open now, so it may be
        // called only while that window is up, from inside a whenShown action. The rows come in
        // the order of the window's model.
        const ui::QueryGridModel* m = shell::F3AjudaSql->DsQuery;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->text(r, m->columnOf(column));
        return out;
    }
    // Makes a real 20x10 picture file in the fotos folder and returns its path. The format
    // argument decides the encoding, whatever extension the name carries.
    QString picturePath(const QString& name, const char* format)
    {
        const QString path = h().inProgramFolder(QStringLiteral("fotos/") + name);
        // QImage::save creates no folders, so the path has to exist before it is called.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(QColor(200, 30, 30));
        // EXPECT and not ASSERT: the ASSERT macros return without a value and do not compile in a
        // method that returns one. After a failed save the path is still returned.
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    QByteArray blob(const QString& sql)
    {
        db::Query q(&h().ZivaraRede);
        // An empty array comes back for a failed query and for a query without rows as well as for
        // an empty field. Tests that expect a picture therefore check for non-empty bytes first.
        return q.open(sql) && !q.isEmpty() ? q.field(0).asBytes() : QByteArray();
    }
};

// ------------------------------------------------------------------ F3

TEST_F(LookupScreenDetails, F3ListsTheLinkedTableAndWritesTheChosenRow)
{
    fresh(QStringLiteral("banco"));
    fresh(QStringLiteral("conta"));
    exec(QStringLiteral("insert into banco (codigo, descricao) values ('001','BANCO DO BRASIL'),('341','ITAU')"));
    exec(QStringLiteral("insert into conta (clienteconta) values ('CAIXA')"));
    h().ListaDireitos << QStringLiteral("CprAlterarConta");
    TTabelasAdmin& s = open(QStringLiteral("EditarContaCorrente"));
    QApplication::processEvents();
    EXPECT_FALSE(s.Pn[2]->isHidden());  // the boleto settings in three rows
    testing_support::keepPicture(&s, QStringLiteral("tabelasadmin-conta.png"));
    // F3 works on the selected column, so the linked field has to be current before the key is
    // sent.
    selectField(s, 0, QStringLiteral("NOMEBANCO"));
    QStringList banks;
    // Registered before the key press, because the F3 window keeps control until it is answered:
    // the code after key() runs once the window has closed. All reading and typing in the window
    // therefore happens in this action.
    testing_support::whenShown([&] {
        // Inside a lambda ASSERT leaves the lambda and not the test. The list of banks would then
        // stay empty and the comparison after the key would fail as well.
        ASSERT_NE(shell::F3AjudaSql, nullptr);
        EXPECT_EQ(shell::F3AjudaSql->LbTitulo->text(), QStringLiteral("Relação de Bancos"));
        // Taken before anything is typed, so that it holds the list as the window opened, with
        // both banks.
        banks = listed(QStringLiteral("Descricao"));
        QTest::keyClicks(shell::F3AjudaSql->EditF2, QStringLiteral("ITA"));
        QTest::keyClick(shell::F3AjudaSql->EditF2, Qt::Key_Down);
        QTest::keyClick(shell::F3AjudaSql->DbgF3, Qt::Key_Return);
    });
    key(s, Qt::Key_F3);
    EXPECT_EQ(banks, (QStringList{QStringLiteral("BANCO DO BRASIL"), QStringLiteral("ITAU")}));
    // The chosen row is looked for first in the screen's own dataset and, after Gravar, in the
    // table. A failure thus shows whether the look-up or the saving went wrong.
    EXPECT_EQ(s.TabelaAtual()->fieldByName(QStringLiteral("NOMEBANCO")).asString(), QStringLiteral("ITAU"));
    s.Gravar->click();
    EXPECT_EQ(column(QStringLiteral("select nomebanco from conta")), QStringList{QStringLiteral("ITAU")});
}

// A complement field typed and not yet left is saved by "&Salvar" (its
// button takes no focus, so the field is never left), and the window of
// the bank accounts fits a 1024x768 screen.
TEST_F(LookupScreenDetails, SalvarStoresTheComplementFieldBeingTyped)
{
    fresh(QStringLiteral("conta"));
    exec(QStringLiteral("insert into conta (clienteconta) values ('BB')"));
    h().ListaDireitos << QStringLiteral("CprAlterarConta");
    TTabelasAdmin& s = open(QStringLiteral("EditarContaCorrente"));
    s.show();
    QApplication::processEvents();
    // The edits of the complementary page are found by the table field named in their "field"
    // property. Case is ignored, and if several matched the last one would be used.
    QLineEdit* convenio = nullptr;
    for (QLineEdit* e : s.findChildren<QLineEdit*>())
        if (e->property("field").toString().compare(QStringLiteral("convenio"), Qt::CaseInsensitive) == 0)
            convenio = e;
    ASSERT_TRUE(convenio);
    convenio->setFocus();
    QTest::keyClicks(convenio, QStringLiteral("1234567"));
    QTest::mouseClick(s.Gravar, Qt::LeftButton);
    // coalesce turns a null into "-", so a field that was never written shows up clearly in the
    // failure text. The messages shown so far are added to explain a refused save.
    EXPECT_EQ(column(QStringLiteral("select coalesce(convenio,'-') from conta")), QStringList{QStringLiteral("1234567")})
        << qPrintable(messages().join(u'\n'));
    const QRect frame = s.frameGeometry();
    // QRect::bottom() and right() give the last pixel inside the frame, so a window at the top
    // left corner that fills 1024x768 ends at 1023 and 767.
    EXPECT_LE(frame.bottom(), 767) << frame.height();
    EXPECT_LE(frame.right(), 1023) << frame.width();
}

// The bank accounts left by Esc or by their "Esc" button while a field is
// being typed: the row is asked about first; "Sim" stores the field with
// the rest of the row, "Não" stores nothing.
TEST_F(LookupScreenDetails, LeavingWhileAFieldIsTypedAsksToSaveIt)
{
    h().ListaDireitos << QStringLiteral("CprAlterarConta");
    // Four passes: the Esc key and the Esc button, each answered once with yes and once with no.
    for (const bool byKey : {true, false})
        for (const char* answer : {"SIM", "NAO"}) {
            SCOPED_TRACE(std::string(byKey ? "Esc key " : "Esc button ") + answer);
            // The last check expects a list of exactly one row, so each pass has to start from an
            // emptied table. The number stored by a "SIM" pass would also spoil the "NAO" pass
            // after it.
            fresh(QStringLiteral("conta"));
            exec(QStringLiteral("insert into conta (clienteconta, tipo) values ('BANCO TESTE', 'C')"));
            TTabelasAdmin& s = open(QStringLiteral("EditarContaCorrente"));
            s.show();
            s.activateWindow();
            // A widget has the keyboard focus only while its window is active. Without this wait
            // the typing and the Esc key could arrive before the edit counts as being in use.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
            QLineEdit* convenio = nullptr;
            for (QLineEdit* e : s.findChildren<QLineEdit*>())
                if (e->property("field").toString().compare(QStringLiteral("convenio"), Qt::CaseInsensitive) == 0)
                    convenio = e;
            ASSERT_TRUE(convenio && convenio->isVisible());
            QTest::mouseClick(convenio, Qt::LeftButton);
            QTest::keyClicks(convenio, QStringLiteral("7654321"));
            // Cleared first so that the boxes read below belong to this leaving alone. The answer
            // has to be queued before the key or click, since the question is asked during it.
            ui::MessageBoxScript::clear();
            ui::MessageBoxScript::queue(QString::fromLatin1(answer));
            // Leaving may delete the screen, and a QPointer then turns null where the plain
            // reference would dangle. After the key or click only this pointer may be used to
            // reach the screen.
            QPointer<TTabelasAdmin> screen(&s);
            if (byKey)
                QTest::keyClick(convenio, Qt::Key_Escape);
            else
                QTest::mouseClick(s.findChild<QAbstractButton*>(QStringLiteral("Sair")), Qt::LeftButton);
            QStringList asked;
            for (const ui::ShownMessageBox& box : ui::MessageBoxScript::shown())
                asked << box.text;
            // Exactly one question is expected. A second one would mean that the field and the row
            // were each asked about.
            EXPECT_EQ(asked.size(), 1) << qPrintable(asked.join(u'|'));
            EXPECT_TRUE(asked.value(0).endsWith(QStringLiteral(", Deseja Gravar as Alterações ?"))) << qPrintable(asked.join(u'|'));
            // Both ways of being gone count: the screen already deleted, or still there but
            // hidden.
            EXPECT_TRUE(!screen || !screen->isVisible());
            // The first letter of the answer picks the expected row: "SIM" gives "BANCO
            // TESTE|7654321" and "NAO" gives "BANCO TESTE|-". The account name is part of it to
            // show that the rest of the row stays as it was.
            EXPECT_EQ(column(QStringLiteral("select concat(clienteconta,'|',coalesce(convenio,'-')) from conta")),
                      QStringList{QString::fromLatin1(*answer == 'S' ? "BANCO TESTE|7654321" : "BANCO TESTE|-")});
            // Objects given to deleteLater() go away only when this event is delivered. Delivering
            // it here removes the closed screen before the next pass opens another.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
}

// The serial look-up of a service call depends on the customer in the same row. Without a customer
// it is refused with a message, and with one the name must be quoted correctly in the condition.
TEST_F(LookupScreenDetails, F3FiltersByTheRowsValueQuotedAndNeedsIt)
{
    fresh(QStringLiteral("intervencao"));
    fresh(QStringLiteral("veiculos"));
    exec(QStringLiteral("insert into intervencao (numero, cliente) values ('1', '')"));
    // The doubled quote is SQL for the name D'AVILA. Put unescaped into the condition, it would
    // end the string early.
    exec(QStringLiteral("insert into veiculos (cliente, placa) values ('D''AVILA','SER1'),('OUTRO','SER2')"));
    h().ListaDireitos << QStringLiteral("intervencaoalterar");
    TTabelasAdmin& s = open(QStringLiteral("EditarIntervencao"));
    selectField(s, 0, QStringLiteral("placa"));
    key(s, Qt::Key_F3);  // no window opens (it would wait for an answer)
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Defina primeiro o nome do Cliente !!!")});
    // The refusal comes before the row is put into edit, so there is nothing to save or cancel
    // afterwards.
    EXPECT_EQ(s.TabelaAtual()->state(), db::DatasetState::Browse);

    // A customer with a quote lists only its own serials.
    exec(QStringLiteral("update intervencao set cliente='D''AVILA'"));
    // The update went to the table behind the screen's back. The screen has to read its rows
    // again, or F3 would still see the empty customer.
    s.RefreshClick();
    selectField(s, 0, QStringLiteral("placa"));
    QStringList serials;
    testing_support::whenShown([&] {
        serials = listed(QStringLiteral("Placa"));
        // The window is left without choosing a row, because this part is about the listing alone.
        shell::F3AjudaSql->SaidaF2->click();
    });
    key(s, Qt::Key_F3);
    // Both serials are in the table, so a look-up that lost its condition would list SER2 too.
    EXPECT_EQ(serials, QStringList{QStringLiteral("SER1")});
}

// Checks the conditions themselves, without a screen: the rule for a table and field is turned
// into a call against the current row, and the resulting table name and where text are compared.
TEST_F(LookupScreenDetails, F3ConditionsOfKitsAndApportionments)
{
    fresh(QStringLiteral("kitprima"));
    fresh(QStringLiteral("rateio"));
    fresh(QStringLiteral("prisec"));
    // Both company columns are filled on purpose. A condition on the company would have a value to
    // use, so its absence below comes from the setting and not from an empty field.
    exec(QStringLiteral("insert into kitprima (codigoproduto, empresa, empresabaixa) values ('P1','LOJA','LOJA')"));
    exec(QStringLiteral("insert into rateio (principalratiar) values ('VENDAS')"));
    h().setSetting(QStringLiteral("MultiEmpresa"), QString());
    lookup::TTabela module(h());
    // Opens the dataset, looks up the rule and builds the call from the row the dataset stands on.
    // The answer is joined as "table|where", so a look-up without a condition ends in the bar, as
    // in "Estoque|". The dataset is opened again on each use.
    const auto where = [&](const QString& dataset, const QString& table, const QString& field) {
        db::Query& row = module.dataset(dataset);
        EXPECT_TRUE(module.openDataset(dataset));
        const F3Rule* rule = f3RuleFor(table, field);
        EXPECT_NE(rule, nullptr) << qPrintable(field);
        const F3Call call = f3Call(*rule, F3Context{h(), module, row, dataset});
        return call.table + QLatin1Char('|') + call.where;
    };
    // A kit's products: every kind when no option narrows them.
    h().ListaConfigRede.removeAll(QStringLiteral("kitexibirservico"));
    // The options are taken out first because the expected empty condition holds only when neither
    // is in the list.
    h().ListaConfigRede.removeAll(QStringLiteral("kitexibirlocacao"));
    EXPECT_EQ(where(QStringLiteral("Kit"), QStringLiteral("kit"), QStringLiteral("CODIGOPRODUTO")), QStringLiteral("Estoque|"));
    // With both options on, the two kinds are joined by "or" inside brackets, so that more
    // conditions could follow without changing the meaning.
    h().ListaConfigRede << QStringLiteral("kitexibirservico") << QStringLiteral("kitexibirlocacao");
    EXPECT_EQ(where(QStringLiteral("Kit"), QStringLiteral("kit"), QStringLiteral("CODIGOPRODUTO")),
              QStringLiteral("Estoque| where (tipoproduto='Serviço' or  tipoproduto='locação')"));
    // Removed again so that the checks below run without the kit options. The composition
    // condition also names "Serviço", and here it must come from its own rule.
    h().ListaConfigRede.removeAll(QStringLiteral("kitexibirservico"));
    h().ListaConfigRede.removeAll(QStringLiteral("kitexibirlocacao"));
    // A single-company installation ignores the company of a composition.
    EXPECT_EQ(where(QStringLiteral("KitPrima"), QStringLiteral("kitprima"), QStringLiteral("CODIGO")),
              QStringLiteral("Estoque| where (TipoProduto='Matéria Prima' or TipoProduto='Serviço')"));
    // The target account of an apportionment: the linked accounts when there are links.
    EXPECT_EQ(where(QStringLiteral("Rateio"), QStringLiteral("rateio"), QStringLiteral("secundarioratiar")), QStringLiteral("ccustos|"));
    // One link from VENDAS is enough to move the look-up from all accounts in ccustos to the links
    // in prisec. The principal in the condition is the value of the open rateio row.
    exec(QStringLiteral("insert into prisec (principal, secundario) values ('VENDAS','COMISSOES')"));
    EXPECT_EQ(where(QStringLiteral("Rateio"), QStringLiteral("rateio"), QStringLiteral("secundarioratiar")),
              QStringLiteral("prisec| where principal='VENDAS'"));
}

// ------------------------------------------------------------------ complementary page and pick lists

TEST_F(LookupScreenDetails, ComplementarySlotsShareTheRowByDisplayWidth)
{
    // Each case gives the display widths of the fields, the panel width in pixels, the expected
    // cells as x and width, and optionally the least width each slot needs.
    const struct {
        std::vector<int> widths;
        int panel;
        std::vector<std::pair<int, int>> cells;
        // Left out, it is empty, and the slots are shared by display width alone.
        std::vector<int> least = {};
    } cases[] = {
        {{10, 30}, 400, {{10, 66}, {86, 200}}},
        {{20}, 300, {{10, 200}}},
        {{10, 10, 10}, 600, {{10, 100}, {120, 100}, {230, 100}}},
        // Shares that hold what the slots need stand.
        {{10, 30}, 400, {{10, 66}, {86, 200}}, {60, 100}},
        // A slot its share would cut gets what it needs, the rest is shared.
        {{10, 30}, 400, {{10, 157}, {177, 222}}, {100, 50}},
    };
    // The plain shares come to width * panel / (sum of widths + 10 per slot), cut to whole pixels:
    // for 10 and 30 in 400 that is 4000/60 = 66 and 12000/60 = 200. The second x is 10 + 66 + 10 =
    // 86. In the last case 66 is less than the 100 needed, so the needs are given first and the
    // 400 - 20 - 150 = 230 left are split 10 to 30: 100 + 57 = 157 and 50 + 172 = 222.
    for (const auto& c : cases)
        EXPECT_EQ(complementLayout(c.widths, c.panel, c.least), c.cells);
}

// The complementary page is built from the field names an entry lists. The registered entry gives
// two slots in the first row, and a hand-made entry shows what happens when the first name is
// missing.
TEST_F(LookupScreenDetails, ComplementaryPageShowsTheNamedFields)
{
    fresh(QStringLiteral("mesas"));
    exec(QStringLiteral("insert into mesas (mesa) values ('1')"));
    TTabelasAdmin& s = open(QStringLiteral("EditarMesas"));
    QApplication::processEvents();
    EXPECT_TRUE(s.Pg->isTabVisible(s.Pg->indexOf(s.PgComplemento)));
    EXPECT_FALSE(s.Pn[0]->isHidden());
    // Two fields fit in the first panel, so the next one stays hidden, as does the third slot.
    EXPECT_TRUE(s.Pn[1]->isHidden());
    EXPECT_EQ(s.Lb[0]->text(), QStringLiteral("Horário do Último Pedido"));
    EXPECT_EQ(s.Lb[1]->text(), QStringLiteral("Abertura da Mesa"));
    EXPECT_FALSE(s.Db[1]->isHidden());
    EXPECT_TRUE(s.Db[2]->isHidden());
    // The gap of 10 pixels is the one complementLayout leaves between cells, here measured on the
    // real labels. The events processed above let the layout settle first.
    EXPECT_EQ(s.Lb[1]->x(), s.Lb[0]->x() + s.Lb[0]->width() + 10);
    testing_support::keepPicture(&s, QStringLiteral("tabelasadmin-mesas.png"));
    // Closed before the second screen opens, so that the two do not stand open together.
    s.close();

    // A list whose first name is empty shows no complementary page.
    EntryDef def{.entry = "EditarMesasSemPrimeiro", .dataset = "Mesas", .nomeTabela = "Mesas", .title = "Mesas",
                 .flags = ef::BuildPage, .complement = ",abertura"};
    // The list ",abertura" does name a field, but in second place. It is the empty first name that
    // keeps the tab and the first panel hidden.
    TTabelasAdmin& t = show(def);
    EXPECT_FALSE(t.Pg->isTabVisible(t.Pg->indexOf(t.PgComplemento)));
    EXPECT_TRUE(t.Pn[0]->isHidden());
}

// The price names come from the settings, and the pick list has to remain on the column after a
// click on a title.
TEST_F(LookupScreenDetails, PickListsOfTheKitPricesSurviveATitleClick)
{
    fresh(QStringLiteral("kit"));
    // The names are set before the screen opens. They appear numbered 1 to 4 after an empty entry,
    // which lets the field be left without a price.
    h().setSetting(QStringLiteral("NomePrecoVenda"), QStringLiteral("Venda"));
    h().setSetting(QStringLiteral("NomePrecoPromocao"), QStringLiteral("Promoção"));
    h().setSetting(QStringLiteral("NomePrecoRevenda"), QStringLiteral("Revenda"));
    h().setSetting(QStringLiteral("NomePrecoPromocaoRevenda"), QStringLiteral("Promo Revenda"));
    TTabelasAdmin& s = open(QStringLiteral("EditarKit"));
    const QStringList prices = {QString(), QStringLiteral("1 - Venda"), QStringLiteral("2 - Promoção"),
                                QStringLiteral("3 - Revenda"), QStringLiteral("4 - Promo Revenda")};
    EXPECT_EQ(s.pickList(QStringLiteral("tipopreco")), prices);
    // sectionClicked is a signal of the header, so calling it reports a title click without a
    // mouse or a visible header.
    s.Grid1->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(s.pickList(QStringLiteral("tipopreco")), prices);
}

// Two pick lists with different sources: the printers come from the system, the papers are a fixed
// list.
TEST_F(LookupScreenDetails, PreAccountTerminalsOfferThePrintersAndPapers)
{
    fresh(QStringLiteral("termpreconta"));
    exec(QStringLiteral("insert into termpreconta (ipterminal) values ('10.0.0.5')"));
    h().ListaDireitos << QStringLiteral("TermPreContaAlterar");
    TTabelasAdmin& s = open(QStringLiteral("EditarTermPreConta"));
    // Compared with what the system reports at that moment, so the test also holds on a machine
    // with other printers or none.
    EXPECT_EQ(s.pickList(QStringLiteral("impressora")), print::installedPrinters());
    EXPECT_EQ(s.pickList(QStringLiteral("precontapapel")),
              (QStringList{QStringLiteral("Bematech - MP20MI"), QStringLiteral("Bematech - MP4000TH"),
                           QStringLiteral("Bematech - MP2100TH"), QStringLiteral("Procomp"), QStringLiteral("Procomp DOS"),
                           QStringLiteral("Genérica"), QStringLiteral("Lx 300")}));
    // A paper typed through the column's list is saved.
    selectField(s, 0, QStringLiteral("precontapapel"));
    QTest::keyClick(s.Grid1, Qt::Key_F2);
    // The combo box is the cell's editor and exists only while the cell is being edited, so it is
    // looked up after F2 and not before.
    auto* box = s.Grid1->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    box->setCurrentText(QStringLiteral("Procomp"));
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    // Calls queued with the event loop do not run by themselves in a test. Delivering them here
    // makes sure that whatever the closing editor queued is done before the table is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(column(QStringLiteral("select precontapapel from termpreconta")), QStringList{QStringLiteral("Procomp")});
}

// A key pressed in the screen has to count as activity for the hub's idle timer, as the timer is
// found running again after it.
TEST_F(LookupScreenDetails, KeysRestartTheIdleTimer)
{
    cities({QStringLiteral("ARACAJU")});
    TTabelasAdmin& s = open(QStringLiteral("EditarCidade"));
    QTimer* idle = h().clock().TempoFilme;
    // Ten minutes is far longer than the test, so the timer cannot fire while it is checked. It is
    // then stopped, so that only the key can be what starts it.
    idle->setInterval(600000);
    idle->stop();
    key(s, Qt::Key_Right);
    EXPECT_TRUE(idle->isActive());
    idle->stop();
    // The timer belongs to the hub's clock and not to this screen, so it is not left running with
    // the test's interval.
    idle->setInterval(0);
}

// ------------------------------------------------------------------ filters

TEST_F(LookupScreenDetails, FilterByAPrefixKeepsOrderAndCancelShowsAll)
{
    fresh(QStringLiteral("sindicatodespesa"));
    exec(QStringLiteral("insert into sindicatodespesa (nome, tipo) values ('A','ALUGUEL'),('B','TAXI'),('C','ALIMENTACAO'),"
                        "('D','A_B'),('E','AXB')"));
    EntryDef def{.entry = "EditarSindicatoDespesa", .dataset = "SindicatoDespesa", .nomeTabela = "sindicatodespesa",
                 .title = "Despesas", .flags = ef::Filtro, .filterPage = "PgDespesa"};
    TTabelasAdmin& s = show(def);
    // The entry carries the Filtro flag, and the button has to be there before the rest of the
    // test can use it.
    ASSERT_FALSE(s.Filtro->isHidden());
    s.Filtro->click();
    ASSERT_TRUE(s.PnFiltroBordero->isVisible());
    testing_support::keepPicture(&s, QStringLiteral("tabelasadmin-filtro.png"));
    // Reads the names as the grid shows them, from top to bottom, so a comparison checks the order
    // as well as which rows are there.
    const auto rows = [&] {
        QStringList names;
        for (int r = 0; r < s.model().rowCount(); ++r)
            names << s.model().data(s.model().index(r, s.model().columnOf(QStringLiteral("nome"))), Qt::DisplayRole).toString();
        return names;
    };
    s.filterEdit(QStringLiteral("FtDesTipo"))->setText(QStringLiteral("AL"));
    s.SigaFiltrar->click();
    EXPECT_FALSE(s.PnFiltroBordero->isVisible());
    // "AL" matches ALUGUEL and ALIMENTACAO but not TAXI. A stays ahead of C although ALIMENTACAO
    // sorts before ALUGUEL, which shows that the filter does not sort by the column it filters on.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(s.windowTitle(), QStringLiteral(" Despesas - 2 Registro(s)"));

    // The typed text is taken literally: "_" is no wildcard.
    s.Filtro->click();
    // Taken as a wildcard, "A_" would match anything that starts with A and has a second letter:
    // the rows A, C, D and E. Escaped, it leaves only A_B.
    s.filterEdit(QStringLiteral("FtDesTipo"))->setText(QStringLiteral("A_"));
    s.SigaFiltrar->click();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("D")});

    // A title click keeps the filter.
    s.Grid1->horizontalHeader()->sectionClicked(s.model().columnOf(QStringLiteral("nome")));
    // Sorting by a title reads the rows anew, and the condition must be part of that reading.
    // Otherwise all five would come back.
    EXPECT_EQ(rows(), QStringList{QStringLiteral("D")});

    // Esc closes the panel, a second Esc the screen.
    s.Filtro->click();
    key(s, Qt::Key_Escape);
    EXPECT_FALSE(s.PnFiltroBordero->isVisible());
    EXPECT_TRUE(s.isVisible());

    s.Filtro->click();
    s.BtCancelar->click();
    EXPECT_EQ(rows().size(), 5);
    // The title tells the two states apart: with a filter it uses the entry's title, without one
    // it names the table.
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Tabela de sindicatodespesa - 5 Registro(s)"));
}

// An argument given when the screen is opened acts as if it had been typed into the filter: "REDE"
// leaves two of the three subjects.
TEST_F(LookupScreenDetails, ASubjectGivenToItsEntryFiltersAtOnce)
{
    fresh(QStringLiteral("assunto"));
    exec(QStringLiteral("insert into assunto (assunto) values ('REDE LENTA'),('IMPRESSORA'),('REDE CAIU')"));
    TTabelasAdmin& s = open(QStringLiteral("EditarAssunto"), {QStringLiteral("REDE")});
    EXPECT_EQ(s.model().rowCount(), 2);
    EXPECT_EQ(s.windowTitle(), QStringLiteral(" Assunto do Durediv - 2 Registro(s)"));
    // The text is also put into the edit, so the user who opens the filter panel sees what is in
    // force, even though the panel itself stays closed.
    EXPECT_EQ(s.filterEdit(QStringLiteral("FtAssunto"))->text(), QStringLiteral("REDE"));
    EXPECT_EQ(s.Pg->currentWidget(), s.PgRich[0]);
    EXPECT_FALSE(s.PnFiltroBordero->isVisible());
}

TEST_F(LookupScreenDetails, FilterConditions)
{
    // Pairs a filter field and the text typed into it with the SQL condition expected. An empty
    // condition means that the field does not filter at all.
    const struct {
        // Holds the edit's name, the column or columns, and the kind of comparison, which is a
        // prefix match when left out. Several columns are separated by commas and joined by "or"
        // in brackets.
        FilterCond cond;
        QString text, condition;
    } cases[] = {
        {{"f", "tipo"}, QStringLiteral("O'B%"), QStringLiteral("tipo like '") + db::likeEscape(QStringLiteral("O'B%")) + QStringLiteral("%'")},
        {{"f", "uf", Cond::Exact}, QStringLiteral("SE"), QStringLiteral("uf='SE'")},
        {{"f", "data", Cond::Date}, QStringLiteral("05/03/2026"), QStringLiteral("data='2026-03-05'")},
        {{"f", "data", Cond::Date}, QStringLiteral("00/00/0000"), QString()},
        {{"f", "data", Cond::Date}, QStringLiteral("  /  /    "), QString()},
        {{"f", "emissao", Cond::DateFrom}, QStringLiteral("01/02/2026"), QStringLiteral("emissao>='2026-02-01'")},
        // Two-digit years: this century up to 49, the last one after.
        {{"f", "data", Cond::Date}, QStringLiteral("05/03/26"), QStringLiteral("data='2026-03-05'")},
        {{"f", "nascimento", Cond::DateTo}, QStringLiteral("03/04/90"), QStringLiteral("nascimento<='1990-04-03'")},
        {{"f", "conclusao", Cond::DayRange}, QStringLiteral("01/02/2026"),
         QStringLiteral("conclusao>='2026-02-01 00:00:00' and conclusao<'2026-02-02 00:00:00'")},
        {{"f", "n1,n2", Cond::AnyPrefix}, QStringLiteral("7"), QStringLiteral("(n1 like '7%' or n2 like '7%')")},
        {{"f", "tipo"}, QString(), QString()},
    };
    // Dates are typed day first, so 05/03/2026 becomes 2026-03-05. An empty mask or a date of
    // zeros gives no condition instead of a wrong one. In the prefix case the text is escaped
    // before the final "%" is added, so that last one alone stays a wildcard.
    for (const auto& c : cases)
        EXPECT_EQ(filterCondition(c.cond, c.text), c.condition) << qPrintable(c.text);

    // A day takes its first and last seconds, and nothing of the next day.
    exec(QStringLiteral("create temporary table if not exists diaconclusao (conclusao datetime)"));
    // A temporary table lives as long as its connection, so it may still hold rows from an earlier
    // run of this test.
    exec(QStringLiteral("delete from diaconclusao"));
    // The four times lie around 1 February: one second before it, just inside at each end, and the
    // very start of the next day.
    exec(QStringLiteral("insert into diaconclusao values ('2026-01-31 23:59:59'),('2026-02-01 00:00:30'),('2026-02-01 23:59:30'),"
                        "('2026-02-02 00:00:00')"));
    // The range is closed below and open above, so 23:59:30 is in and midnight of the 2nd is out.
    // An upper limit of 23:59:00 would have lost the last minute.
    EXPECT_EQ(column(QStringLiteral("select time(conclusao) from diaconclusao where ")
                     + filterCondition({"f", "conclusao", Cond::DayRange}, QStringLiteral("01/02/2026")) + QStringLiteral(" order by 1")),
              (QStringList{QStringLiteral("00:00:30"), QStringLiteral("23:59:30")}));
}

// ------------------------------------------------------------------ pictures, texts and symbols

TEST_F(LookupScreenDetails, ABitmapAddedToAGroupIsStoredAsJpeg)
{
    fresh(QStringLiteral("grupo"));
    exec(QStringLiteral("insert into grupo (descricao) values ('BEBIDAS')"));
    h().ListaDireitos << QStringLiteral("grupoalterar");
    TTabelasAdmin& s = open(QStringLiteral("EditarGrupo"));
    EXPECT_EQ(s.Pg->tabText(s.Pg->currentIndex()), QStringLiteral("Imagem do Grupo"));
    // The file really is a bitmap and its extension is in capitals, so the test also covers
    // extensions that are not in lower case.
    const QString bmp = picturePath(QStringLiteral("vermelho.BMP"), "BMP");
    // Stands in for the file dialog, which would wait for a user. It has to be set before the
    // button is clicked.
    TTabelasAdmin::pictureChooser() = [&] { return bmp; };
    s.AdicionarImagem->click();
    const QByteArray stored = blob(QStringLiteral("select jpeg from grupo"));
    ASSERT_FALSE(stored.isEmpty());
    // FF D8 are the two bytes every JPEG stream starts with, so this proves a conversion and not a
    // copy of the bitmap under another name.
    EXPECT_TRUE(stored.startsWith("\xFF\xD8"));
    // The same bytes are also left in a file under the program folder, so the field and the file
    // must not be encoded separately.
    EXPECT_EQ(stored, testing_support::readFileBytes(h().inProgramFolder(QStringLiteral("bmp/foto.JPG"))));
    EXPECT_EQ(QImage::fromData(stored).size(), QSize(20, 10));
    // Still one row: the picture went into the existing group and did not create another.
    EXPECT_EQ(column(QStringLiteral("select count(*) from grupo")), QStringList{QStringLiteral("1")});
    s.LimparImagem->click();
    EXPECT_TRUE(blob(QStringLiteral("select jpeg from grupo")).isEmpty());
}

// The icon is stored as a number in imfast. Choosing the current one does nothing, choosing
// another asks first, and clearing writes -1.
TEST_F(LookupScreenDetails, FastFoodIconOfAGroup)
{
    fresh(QStringLiteral("grupo"));
    exec(QStringLiteral("insert into grupo (descricao, imfast) values ('BEBIDAS', 2)"));
    h().ListaDireitos << QStringLiteral("grupoalterar");
    TTabelasAdmin& s = open(QStringLiteral("EditarGrupo"));
    ASSERT_TRUE(s.Pg->isTabVisible(s.Pg->indexOf(s.PgTreeView)));
    // At least four pictures are needed, because item 3 is used below.
    EXPECT_GT(s.ImagemFast->count(), 3);
    EXPECT_EQ(s.ImagemFast->item(3)->text(), QStringLiteral("3"));
    s.Pg->setCurrentWidget(s.PgTreeView);
    EXPECT_FALSE(s.ImagemFastAtual->icon().isNull());
    testing_support::keepPicture(&s, QStringLiteral("tabelasadmin-fastfood.png"));
    s.ImagemFastSelectItem(2);  // the group's own picture: nothing asked
    EXPECT_TRUE(messages().isEmpty());
    // Queued only now, after the click on the group's own picture, which must not ask anything.
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    s.ImagemFastSelectItem(3);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("JOAO, Deseja alterar a imagem do fast food deste produto ?")});
    EXPECT_EQ(column(QStringLiteral("select imfast from grupo")), QStringList{QStringLiteral("3")});
    s.BtLimparImagem->click();
    // A group without an icon is stored as -1, not as null or zero.
    EXPECT_EQ(column(QStringLiteral("select imfast from grupo")), QStringList{QStringLiteral("-1")});
}

// The edit sets the height of the footer as a percentage of the window, with a smallest value of
// 20. The check runs while the text changes, without the edit being left.
TEST_F(LookupScreenDetails, FooterSizeOfTheFormattedTextPage)
{
    fresh(QStringLiteral("setor"));
    h().ListaDireitos << QStringLiteral("tabelassetorver");
    TTabelasAdmin& s = open(QStringLiteral("EditarSetor"));
    ASSERT_TRUE(s.Pg->isVisible());
    EXPECT_EQ(s.Pg->currentWidget(), s.PgRich[0]);
    const int before = s.Pg->height();
    s.EdZoom[0]->setText(QStringLiteral("5"));
    // A single digit may be the start of a larger number, so "5" brings neither a message nor a
    // change of height.
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(s.Pg->height(), before);
    s.EdZoom[0]->setText(QStringLiteral("15"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("JOAO o valor mínimo para expandir é 20 !!!")});
    // Two digits below the minimum are answered with a message, and the text is put up to 20,
    // which then takes effect. In a window 600 pixels high the page may be 600 * 20 / 100 = 120
    // pixels.
    EXPECT_EQ(s.EdZoom[0]->text(), QStringLiteral("20"));
    EXPECT_EQ(s.Pg->maximumHeight(), s.height() * 20 / 100);
    s.EdZoom[0]->setText(QStringLiteral("45"));
    EXPECT_EQ(s.Pg->maximumHeight(), s.height() * 45 / 100);
    QApplication::processEvents();
    testing_support::keepPicture(&s, QStringLiteral("tabelasadmin-setor.png"));
}

TEST_F(LookupScreenDetails, ADentalSymbolIsStoredInTheRowItself)
{
    fresh(QStringLiteral("procede"));
    exec(QStringLiteral("insert into procede (descricao, valor, planosaude) values ('CANAL', 120, 'UNIMED'),('LIMPEZA', 50, 'SUS')"));
    // The key is noted before the picture is stored. Finding the same key afterwards proves that
    // the row was updated and not replaced by a new one.
    const QString recno = column(QStringLiteral("select recno from procede where descricao='CANAL'")).value(0);
    EntryDef def{.entry = "EditarDentalProcedimento", .dataset = "Procede", .nomeTabela = "procede", .title = "Procedimentos"};
    TTabelasAdmin& s = show(def);
    s.setGridDoubleClick([&s] { s.DentalEscolheImagem(); });
    const QString png = picturePath(QStringLiteral("simbolo.jpg"), "JPG");
    TTabelasAdmin::pictureChooser() = [&] { return png; };
    selectField(s, 0, QStringLiteral("DESCRICAO"));
    // The signal is emitted directly, so the test does not depend on where the cell is drawn. The
    // row selected just before is the one that receives the symbol.
    emit s.Grid1->doubleClicked(s.Grid1->currentIndex());
    // The value, the description and the health plan are all part of the check, as storing the
    // symbol must leave the other fields of the row alone.
    EXPECT_EQ(column(QStringLiteral("select concat(recno,'|',descricao,'|',planosaude) from procede where length(simbolo)>0 and valor=120")),
              QStringList{recno + QStringLiteral("|CANAL|UNIMED")});
    // The grid has to show the new picture at once, without the screen being opened again.
    EXPECT_FALSE(s.model().picture(s.model().index(0, s.model().columnOf(QStringLiteral("SIMBOLO")))).isNull());
}

// ------------------------------------------------------------------ actions of single tables

TEST_F(LookupScreenDetails, EnvelopeNumbersSkipThoseThatExist)
{
    fresh(QStringLiteral("envelope"));
    // The numbers 3 and 4 lie inside the range asked for below, so the run has to step over them
    // and go on.
    exec(QStringLiteral("insert into envelope (numero, usado) values (3,'S'),(4,'S')"));
    h().ListaDireitos << QStringLiteral("caixaenvelopegerarnumeracao");
    TTabelasAdmin& s = open(QStringLiteral("EditarEnvelope"));
    ASSERT_TRUE(s.BtGeraNumero->isEnabled());
    // This button uses the same panel as the filters, so SigaFiltrar starts the numbering here and
    // filters nothing.
    s.BtGeraNumero->click();
    ASSERT_TRUE(s.PnFiltroBordero->isVisible());
    s.filterEdit(QStringLiteral("EdInicial"))->setText(QStringLiteral("1"));
    s.filterEdit(QStringLiteral("EdFinal"))->setText(QStringLiteral("10"));
    s.SigaFiltrar->click();
    // 1 to 10 are ten numbers, two of them taken, so eight are new. The old rows keep their "S",
    // which is why counting "N" finds the new ones alone.
    EXPECT_EQ(column(QStringLiteral("select count(*) from envelope where usado='N'")), QStringList{QStringLiteral("8")});
    ASSERT_EQ(s.LbExistentes->count(), 2);
    EXPECT_EQ(s.LbExistentes->item(0)->text(), QStringLiteral("3"));
    EXPECT_EQ(s.LbExistentes->item(1)->text(), QStringLiteral("4"));
    EXPECT_TRUE(audit(QStringLiteral("Númeração de Envelope")).endsWith(QStringLiteral("\nGeração de Numeração de 1 até 10")));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("JOAO, Geração de Números concluída com sucesso !!!")});
    EXPECT_TRUE(s.PnFiltroBordero->isVisible());
    // Two old and eight new rows, already read into the grid although the panel is still open.
    EXPECT_EQ(s.model().rowCount(), 10);
    testing_support::keepPicture(&s, QStringLiteral("tabelasadmin-envelope.png"));

    // A zero start and a range that does not grow insert nothing.
    ui::MessageBoxScript::clear();
    s.filterEdit(QStringLiteral("EdInicial"))->setText(QStringLiteral("0"));
    s.filterEdit(QStringLiteral("EdFinal"))->setText(QStringLiteral("5"));
    s.SigaFiltrar->click();
    s.filterEdit(QStringLiteral("EdInicial"))->setText(QStringLiteral("20"));
    s.filterEdit(QStringLiteral("EdFinal"))->setText(QStringLiteral("20"));
    s.SigaFiltrar->click();
    // One message for each refused run. It is an ASSERT because the next line reads the first
    // entry.
    ASSERT_EQ(messages().size(), 2);
    EXPECT_EQ(messages()[0], QStringLiteral("JOAO, o Número Inicial não pode ser igual a zero !!!"));
    EXPECT_EQ(column(QStringLiteral("select count(*) from envelope")), QStringList{QStringLiteral("10")});
}

TEST_F(LookupScreenDetails, EnvelopeNumbersTheServerRefusesAreToldNotCountedAsDone)
{
    h().ListaDireitos << QStringLiteral("caixaenvelopegerarnumeracao");
    // Sets up both cases alike: number 2 exists and 1 to 3 are asked for. The given action presses
    // the button under its own failure, and the last message shown is returned, or an empty text
    // if there was none.
    const auto generate = [&](const std::function<void()>& whileRefused) {
        fresh(QStringLiteral("envelope"));
        exec(QStringLiteral("insert into envelope (numero, usado) values (2,'S')"));
        TTabelasAdmin& s = open(QStringLiteral("EditarEnvelope"));
        s.BtGeraNumero->click();
        s.filterEdit(QStringLiteral("EdInicial"))->setText(QStringLiteral("1"));
        s.filterEdit(QStringLiteral("EdFinal"))->setText(QStringLiteral("3"));
        // Clears what opening the screen may have shown, so the message returned below comes from
        // the run itself.
        ui::MessageBoxScript::clear();
        whileRefused();
        s.close();
        return messages().isEmpty() ? QString() : messages().last();
    };
    // The table takes no row: the numbers found free are not written.
    const QString unwritten = generate([&] {
        // The statement is refused while this object lives, so the click has to happen in the same
        // scope. The refusal is over before the screen is closed.
        const testing_support::FailingRead refused(h().ZivaraRede, QStringLiteral("insert into envelope"), QStringLiteral("envelope"),
                                                   QStringLiteral("usado"));
        // The screen is local to the helper, so it is reached here through the static
        // openScreen().
        ui::runGuarded([&] { TTabelasAdmin::openScreen()->SigaFiltrar->click(); });
    });
    // Number 2 already existed and is not counted as a failure. The message names 1 and 3, the two
    // that were free but could not be written.
    EXPECT_EQ(unwritten, QStringLiteral("JOAO, Geração de Números incompleta: 2 número(s) (1, 3) não gravado(s) no servidor !!!"));
    // The look-up fails: no number is taken for free.
    const QString unread = generate([&] {
        const testing_support::FailingRead failing(h().ZivaraRede, QStringLiteral("select numero from envelope"), QStringLiteral("envelope"),
                                                   QStringLiteral("numero"));
        ui::runGuarded([&] { TTabelasAdmin::openScreen()->SigaFiltrar->click(); });
    });
    // When the table cannot be read it is unknown which numbers are taken, so all three are
    // reported, even the 2 that does exist. Only the start is compared, because the server's own
    // error text follows.
    EXPECT_TRUE(unread.startsWith(QStringLiteral("JOAO, Geração de Números incompleta: 3 número(s) (1, 2, 3) não gerado(s), "
                                                 "não foi possível ler a tabela (envelope) do servidor: ")))
        << qPrintable(unread);
    // The table was set up again for the second run, so this count speaks for that run: the one
    // row is the inserted number 2.
    EXPECT_EQ(column(QStringLiteral("select count(*) from envelope")), QStringList{QStringLiteral("1")});
}

// Blocking and unblocking write to the row and must not move the cursor. Otherwise a second click
// would act on another user.
TEST_F(LookupScreenDetails, BlockingAUserKeepsTheRowCurrent)
{
    fresh(QStringLiteral("usuario"));
    exec(QStringLiteral("insert into usuario (usuario) values ('ANA'),('BETO'),('CAIO')"));
    QStringList flags;
    // The user screen runs modally, so opening it would not return. The runner takes the place of
    // that wait and does the clicks, and the results are gathered in a list to be compared after
    // the screen has closed.
    TTabelasAdmin::modalRunner() = [&](TTabelasAdmin& u) {
        // Row 1 is BETO, neither the first nor the last, so a jump to either end of the list would
        // be noticed.
        u.Grid1->setCurrentIndex(u.model().index(1, 0));
        u.Bloqueio->click();
        flags << column(QStringLiteral("select bloqueio from usuario where usuario='BETO'"));
        flags << u.TabelaAtual()->fieldByName(QStringLiteral("usuario")).asString();
        u.Desbloqueio->click();
        // The brackets make the stored value visible: unblocking writes a single space, not an
        // empty text or null.
        flags << column(QStringLiteral("select concat('[',bloqueio,']') from usuario where usuario='BETO'"));
        flags << u.TabelaAtual()->fieldByName(QStringLiteral("usuario")).asString();
        u.close();
    };
    shell::Screens::open(h(), QStringLiteral("TTabelasAdmin.EditarUsuarios"));
    EXPECT_EQ(flags, (QStringList{QStringLiteral("S"), QStringLiteral("BETO"), QStringLiteral("[ ]"), QStringLiteral("BETO")}));
}

// Capturing copies a queued price into the matching product and removes it from the queue. The
// product is found by company and code, with a quote in the company name to test the quoting.
TEST_F(LookupScreenDetails, CaptureMovesAQueuedPriceIntoTheProducts)
{
    // The queue of price changes for the branches has no table definition of
    // its own yet: a small one stands in.
    exec(QStringLiteral("drop table if exists precos"));
    exec(QStringLiteral("create table precos (recno int auto_increment primary key, atualizado date, empresa varchar(15), "
                        "codigo varchar(11), descricao varchar(80), precovenda double(16,4))"));
    fresh(QStringLiteral("estoque"));
    exec(QStringLiteral("insert into estoque (empresa, codigo, descricao, precovenda) values ('D''OESTE','001','ARROZ',5)"));
    exec(QStringLiteral("insert into precos (empresa, codigo, descricao, precovenda) values ('D''OESTE','001','ARROZ 5KG',7.5)"));
    TTabelasAdmin& s = open(QStringLiteral("EditarPrecos"));
    ASSERT_FALSE(s.BtCaptura->isHidden());
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));
    s.BtCaptura->click();
    // Answering no must leave the queued price where it is.
    EXPECT_EQ(column(QStringLiteral("select count(*) from precos")), QStringList{QStringLiteral("1")});
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    s.BtCaptura->click();
    // Looked up by the new price, so the description and the price must both have arrived in the
    // same row.
    EXPECT_EQ(column(QStringLiteral("select descricao from estoque where precovenda=7.5")), QStringList{QStringLiteral("ARROZ 5KG")});
    EXPECT_EQ(column(QStringLiteral("select count(*) from precos")), QStringList{QStringLiteral("0")});
    EXPECT_TRUE(audit(QStringLiteral("Capturar Preço")).endsWith(QStringLiteral("Empresa=D'OESTE\r\nCodigo=001")));
    EXPECT_EQ(messages().last(), QStringLiteral("JOAO, Produto Capturado para Cadastro de Estoque !!!"));
    s.BtCaptura->click();  // nothing left
    EXPECT_EQ(messages().last(), QStringLiteral("JOAO, não existem dados para Capturar !!!"));
    s.close();

    // A shop of one company leaves the company null: the product is updated
    // in place and the queued price goes.
    exec(QStringLiteral("insert into estoque (codigo, descricao, precovenda) values ('002','FEIJAO',4)"));
    // The company is left out and so stays null. In SQL "empresa = null" matches no row, so the
    // product is found only if null is compared in its own way.
    exec(QStringLiteral("insert into precos (codigo, descricao, precovenda) values ('002','FEIJAO 1KG',6)"));
    TTabelasAdmin& single = open(QStringLiteral("EditarPrecos"));
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    single.BtCaptura->click();
    // Round drops the decimals, so the text is "6" however the column stores them. A single line
    // in the result also shows that no second product 002 was added.
    EXPECT_EQ(column(QStringLiteral("select concat(descricao,'|',round(precovenda)) from estoque where codigo='002'")),
              QStringList{QStringLiteral("FEIJAO 1KG|6")});
    EXPECT_EQ(column(QStringLiteral("select count(*) from precos")), QStringList{QStringLiteral("0")});
}

// Cloning copies a composition line but leaves its product and description empty, so that the copy
// can be given to another product.
TEST_F(LookupScreenDetails, CloningACompositionEmptiesItsProduct)
{
    fresh(QStringLiteral("kitprima"));
    exec(QStringLiteral("insert into kitprima (codigoproduto, descricao, codigo, qtde) values ('P1','BOLO','M1',2)"));
    TTabelasAdmin& s = open(QStringLiteral("EditarKitPrima"));
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    s.BtClonar->click();
    // The quantity of 2 is copied too, so it selects both the original and the clone. concat gives
    // null as soon as one part is null, hence the ifnull around the two emptied fields. Ordering
    // by recno puts the original first.
    EXPECT_EQ(column(QStringLiteral("select concat(ifnull(codigoproduto,''),'|',ifnull(descricao,''),'|',codigo) from kitprima where qtde=2 order by recno")),
              (QStringList{QStringLiteral("P1|BOLO|M1"), QStringLiteral("||M1")}));
    EXPECT_EQ(s.model().rowCount(), 2);
}

// One setting decides which database the payment forms come from: "local" gives the workstation's
// own, an empty value the one on the network.
TEST_F(LookupScreenDetails, PaymentFormsOfAWorkstationWithAFiscalPrinter)
{
    h().setSetting(QStringLiteral("BaseFormaPagamento"), QStringLiteral("local"));
    db::Query q;
    // Reads no rows. It stops the test here if the local table cannot be opened, before the screen
    // is involved.
    ASSERT_TRUE(h().sql().OpenQueryRetrying(q, h().ZivaraLocal, QStringLiteral("select * from formapag limit 0"), false));
    TTabelasAdmin& s = open(QStringLiteral("EditarFormaPag"));
    EXPECT_TRUE(s.windowTitle().startsWith(QStringLiteral(" Forma de Pagamento ( Tabela ) - ")));
    // The title alone would not prove much, so the dataset's connection is compared by address.
    EXPECT_EQ(s.TabelaAtual()->connection(), &h().ZivaraLocal);
    s.close();
    // Changed while no screen is open, as the second opening has to pick up the new value.
    h().setSetting(QStringLiteral("BaseFormaPagamento"), QString());
    TTabelasAdmin& n = open(QStringLiteral("EditarFormaPag"));
    EXPECT_TRUE(n.windowTitle().startsWith(QStringLiteral(" Forma de Pagamento - ")));
    EXPECT_EQ(n.TabelaAtual()->connection(), &h().ZivaraRede);
}

} // namespace

namespace {

// The bank accounts a shop keeps, as the main menu opens them: browsing,
// twice without a row made, inside a 1024x768 screen with its slip fields
// wide enough for what they hold and their labels whole.
TEST_F(LookupScreenDetails, TheAccountTableBrowsesItsRowsAndFitsTheScreen)
{
    fresh(QStringLiteral("banco"));
    fresh(QStringLiteral("conta"));
    exec(QStringLiteral("insert into conta (clienteconta,nomebanco,convenio,cpfcnpj) values "
                        "('BB','BANCO DO BRASIL','1234567','12.345.678/0001-95'),('CAIXA','','','')"));
    // With the right to add rows granted as well, a screen that began a new row on opening would
    // be able to do so, and the checks below would see it.
    h().ListaDireitos << QStringLiteral("CprAlterarConta") << QStringLiteral("CprIncluirConta");
    // The table is not emptied between the passes. A row made by the first opening would raise the
    // count in the second, and the select at the end would list it.
    for (int opened = 0; opened < 2; ++opened) {
        TTabelasAdmin& s = open(QStringLiteral("EditarContaCorrente"));
        QApplication::processEvents();
        EXPECT_EQ(s.TabelaAtual()->state(), db::DatasetState::Browse);
        EXPECT_EQ(s.model().rowCount(), 2);
        EXPECT_EQ(s.model().text(0, s.model().columnOf(QStringLiteral("clienteconta"))), QStringLiteral("BB"));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_TRUE(screen.contains(s.frameGeometry())) << s.frameGeometry().x() << ',' << s.frameGeometry().y() << ' '
                                                        << s.frameGeometry().width() << 'x' << s.frameGeometry().height();
        // Clicking the second row shows its own values.
        selectField(s, 1, QStringLiteral("clienteconta"));
        QApplication::processEvents();
        EXPECT_EQ(s.TabelaAtual()->fieldByName(QStringLiteral("clienteconta")).asString(), QStringLiteral("CAIXA"));
        // The first row has 1234567 here, so an empty value proves that the dataset really moved
        // to the second row.
        EXPECT_EQ(s.TabelaAtual()->fieldByName(QStringLiteral("convenio")).asString(), QString());
        // The slip fields: each label whole, each edit wide enough.
        for (QLabel* label : s.PgComplemento->findChildren<QLabel*>())
            if (label->isVisible())
                EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << qPrintable(label->text());
        // Hidden edits are passed over, because their size says nothing about what the user sees.
        QLineEdit* cnpj = nullptr;
        for (QLineEdit* e : s.PgComplemento->findChildren<QLineEdit*>())
            if (e->isVisible() && e->property("field").toString() == QStringLiteral("cpfcnpj"))
                cnpj = e;
        ASSERT_NE(cnpj, nullptr);
        // Measured with the edit's own font against a complete number with its punctuation, so the
        // test holds whatever font the machine uses.
        EXPECT_GE(cnpj->width(), cnpj->fontMetrics().horizontalAdvance(QStringLiteral("12.345.678/0001-95")));
        // The right edge is converted to the window's coordinates, since the edit's own position
        // is relative to the panel it lies in.
        EXPECT_LE(cnpj->mapTo(&s, QPoint(cnpj->width(), 0)).x(), s.width()) << "inside the window";
        testing_support::keepPicture(&s, QStringLiteral("tabelasadmin-contas.png"));
        s.close();
        // Delivers the pending deletion, so the second pass opens a new screen and does not meet
        // the remains of the first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Read from the table itself after both openings: the two inserted rows and nothing else, such
    // as an empty account.
    EXPECT_EQ(column(QStringLiteral("select clienteconta from conta order by clienteconta")),
              (QStringList{QStringLiteral("BB"), QStringLiteral("CAIXA")}));
}

} // namespace
