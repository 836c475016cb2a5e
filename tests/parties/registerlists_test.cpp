// The supplier, staff and reseller registers' drop-down lists and the
// captions that open their tables, a person's activities and routines, the
// photos, the right-click help and the filter's calendars, driven as a user
// would.
#include "parties_fixture.h"
#include "parties/cadastrorevenda.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/quietabort.h"
#include "shell/dialogs/calendario.h"
#include "shell/dialogs/f3combo.h"
#include "shell/menu/screens.h"
#include "shell/hub/schemaengine.h"
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

namespace parties_test {

using parties::internal::TCadastroCliente;
using parties::internal::TZivaraRevenda;

// Keeps lookup tables filled with known rows for tests that drive the register windows through
// keys, clicks and queued answers. The windows write through the shared hub, so the effect of a
// step is read back from the database with value() or rows().
class RegisterLists : public PartiesTest {
protected:
    // Tables these tests need besides those of the base fixture. They are rebuilt once for the
    // suite and emptied before each test, so a test that touches a further table should add it
    // here.
    static inline const QStringList kMore = {u"fornec"_s, u"funcao"_s, u"setor"_s, u"revenda"_s, u"vendedoratividade"_s,
                                             u"vendedorrotina"_s};
    // This static function hides the one in PartiesTest, so the base version has to be called by
    // hand. It goes first because the rebuild works through hub().
    static void SetUpTestSuite()
    {
        PartiesTest::SetUpTestSuite();
        for (const QString& t : kMore)
            hub().schema().RebuildTable(t, false);
    }
    // The base set-up runs first, then the extra tables are emptied before the fixed rows go in.
    // Without the delete, rows of an earlier test would mix with the lists that are compared whole
    // below.
    void SetUp() override
    {
        PartiesTest::SetUp();
        for (const QString& t : kMore)
            exec(u"delete from `%1`."_s + t);
        exec(u"insert into `%1`.estado (codigo,descricao) values ('SP','SÃO PAULO'),('RJ','RIO DE JANEIRO')"_s);
        // CAIXA goes in twice on purpose: the staff test expects the drop-down list to show it
        // once.
        exec(u"insert into `%1`.funcao (descricao) values ('VENDEDOR'),('CAIXA'),('CAIXA')"_s);
        exec(u"insert into `%1`.setor (descricao) values ('VENDAS'),('ESTOQUE')"_s);
        // The assignment replaces the whole list, so rights granted by an earlier test do not
        // carry over.
        hub().ListaDireitos = {u"fornecedorver"_s,  u"aeiincluirfornec"_s, u"aeialterarfornec"_s, u"vendedorincluir"_s,
                               u"vendedorexcluir"_s, u"vendedoralterar"_s, u"revendaincluir"_s,   u"revendaalterar"_s,
                               u"secundariaprofissaover"_s};
        hub().setSetting(u"MultiEmpresa"_s, u"N"_s);
        hub().setSetting(u"EstadoEmpresa"_s, u"SÃO PAULO"_s);
    }
    void TearDown() override
    {
        // A failed ASSERT leaves the test body early and may leave a drop-down list open, so it is
        // closed here, before the base class tears down.
        if (shell::F3ComboSql)
            shell::F3ComboSql->close();
        // The staff test installs an opener that holds a reference to a local variable of the test
        // body. It has to go before another test could call it.
        shell::setLookupTableScreenOpener({});
        PartiesTest::TearDown();
    }
    // Adds a staff row with the fixed type VENDEDOR. The name is pasted into the SQL text as it
    // is, so it must not contain a single quote.
    static void person(const QString& nome) { exec(u"insert into `%1`.vendedor (nome,tipo) values ('"_s + nome + u"','VENDEDOR')"_s); }
    // Record number of a person as text, the form in which the activity and routine rows are
    // compared with it. The name has to be unique among the staff for the answer to be definite.
    static QString staffRecno(const QString& nome) { return value(u"select recno from `%1`.vendedor where nome='"_s + nome + u"'"_s); }
};

// Changes four looked-up fields of one person in a single edit and saves them together, then opens
// the lookup tables from their captions and checks that the function list is read afresh.
TEST_F(RegisterLists, TheStaffFunctionSectorAndStateListsAndTheCaptionsThatOpenTheirTables)
{
    person(u"ANA"_s);
    TCadastroCliente s(hub());
    s.openStaff({});
    activate(&s);
    // The status bar shows the keyboard's Caps Lock state.
    const auto* caps = s.StatusBar->findChild<QLabel*>(u"PainelMaiusculas"_s);
    ASSERT_TRUE(caps);
    EXPECT_TRUE(caps->text() == u"MAIÚSCULAS"_s || caps->text() == u"minúsculas"_s) << qPrintable(caps->text());
    // Each function once, in order; the choice goes on to the sector.
    EXPECT_EQ(enter(s.PaginasVendedor, s.staffEdits.value(u"tipo"_s)), (QStringList{u"CAIXA"_s, u"VENDEDOR"_s}));
    // One answer is enough for the four choices that follow: the check on texts() after the save
    // expects the question about altering the record exactly once.
    ui::MessageBoxScript::queue(u"SIM"_s);
    choose(u"CAIXA"_s);
    EXPECT_EQ(s.Vendedor.textOf(u"TIPO"_s), u"CAIXA"_s);
    EXPECT_EQ(s.focusWidget(), s.staffEdits.value(u"setor"_s));
    // The rows were inserted as VENDAS, ESTOQUE, so this order shows that the list is sorted. The
    // same holds for the states below.
    EXPECT_EQ(enter(s.PaginasVendedor, s.staffEdits.value(u"setor"_s)), (QStringList{u"ESTOQUE"_s, u"VENDAS"_s}));
    choose(u"VENDAS"_s);
    EXPECT_EQ(enter(s.PaginasVendedor, s.staffEdits.value(u"estado"_s)), (QStringList{u"RIO DE JANEIRO"_s, u"SÃO PAULO"_s}));
    choose(u"RIO DE JANEIRO"_s);
    // The physical condition is one of six words.
    EXPECT_EQ(enter(s.PaginasVendedor, s.staffEdits.value(u"situacaosaude"_s)),
              (QStringList{u"AUDITIVO"_s, u"FISICO"_s, u"MENTAL"_s, u"MULTIPLO"_s, u"NORMAL"_s, u"VISUAL"_s}));
    choose(u"VISUAL"_s);
    s.Gravar->click();
    // No condition is needed because ANA is the sole staff row. In SQL, concat gives null when one
    // part is null, so a single field left unsaved spoils the whole comparison.
    EXPECT_EQ(value(u"select concat(tipo,'|',setor,'|',estado,'|',situacaosaude) from `%1`.vendedor"_s),
              u"CAIXA|VENDAS|RIO DE JANEIRO|VISUAL"_s);
    EXPECT_EQ(texts(), QStringList{u"JOAO, Deseja Realmente alterar este Arquivo ?"_s});

    // The captions open the function table (modal) and the sector table; a
    // function added there is in the list at once.
    QStringList opened;
    // Stands in for the function table's screen: it notes the call and inserts GERENTE, as a user
    // might have done there. The third argument is ignored.
    shell::setLookupTableScreenOpener([&](const QString& operation, const QString& mode, const QString&) {
        opened << operation + u" "_s + mode;
        exec(u"insert into `%1`.funcao (descricao) values ('GERENTE')"_s);
    });
    // The arguments are joined with commas, so the expected text "EditarSetor M" also shows that M
    // is the one argument passed.
    shell::ScopedOpener sectors(u"TTabelasAdmin.EditarSetor"_s,
                                [&](const shell::ScreenRequest& r) { opened << u"EditarSetor "_s + r.args.join(u","_s); });
    auto* profession = s.PnVendedor->findChild<QLabel*>(u"LbTIPO"_s);
    auto* sector = s.PnVendedor->findChild<QLabel*>(u"Lbsetor"_s);
    ASSERT_TRUE(profession && sector);
    EXPECT_EQ(profession->toolTip(), u"Click aqui para Editar a Tabela de Profissão"_s);
    // The captions are clicked on the first page, so it is brought to the front rather than
    // relying on where the last enter() left the pages.
    s.PaginasVendedor->setCurrentIndex(0);
    QTest::mouseClick(profession, Qt::LeftButton);
    QTest::mouseClick(sector, Qt::LeftButton);
    EXPECT_EQ(opened, (QStringList{u"EditarFuncao M"_s, u"EditarSetor M"_s}));
    // Opening the tables must leave the register on the same person.
    EXPECT_EQ(s.Vendedor.textOf(u"NOME"_s), u"ANA"_s);
    // GERENTE was inserted by the opener while the register stayed open, so a list kept from the
    // first enter() would fail here.
    EXPECT_EQ(enter(s.PaginasVendedor, s.staffEdits.value(u"tipo"_s)), (QStringList{u"CAIXA"_s, u"GERENTE"_s, u"VENDEDOR"_s}));
}

// Follows one supplier from SP to RJ and back. Choosing the short code fills the state's name
// without saving; choosing the name fills the code and saves the row.
TEST_F(RegisterLists, TheSuppliersStatesFillEachOtherAndTheChosenStateSavesTheRow)
{
    exec(u"insert into `%1`.fornec (fantasia,nome,estado,uf) values ('ACME','ACME LTDA','SÃO PAULO','SP')"_s);
    TCadastroCliente s(hub());
    ASSERT_TRUE(s.openSuppliers({}, {}));
    activate(&s);
    EXPECT_EQ(enter(s.PaginasFornecedor, s.edits.value(u"uf"_s)), (QStringList{u"RJ"_s, u"SP"_s}));
    ui::MessageBoxScript::queue(u"SIM"_s);
    choose(u"RJ"_s);
    EXPECT_EQ(s.Fornec.textOf(u"Estado"_s), u"RIO DE JANEIRO"_s);
    // The window already shows RIO DE JANEIRO, but the edit is still pending, so the database
    // keeps the old code.
    EXPECT_EQ(value(u"select uf from `%1`.fornec"_s), u"SP"_s);
    EXPECT_EQ(enter(s.PaginasFornecedor, s.edits.value(u"estado"_s)), (QStringList{u"RIO DE JANEIRO"_s, u"SÃO PAULO"_s}));
    choose(u"SÃO PAULO"_s);
    // These are also the values the row began with, so the Browse check that follows matters: it
    // shows that the choice ended the edit without a click on Gravar.
    EXPECT_EQ(value(u"select concat(uf,'|',estado) from `%1`.fornec"_s), u"SP|SÃO PAULO"_s);
    EXPECT_EQ(s.Fornec.state(), db::DatasetState::Browse);
    EXPECT_EQ(s.DbgFornecedor->currentIndex().column(), 0);
    // The qualification is one of five words.
    EXPECT_EQ(enter(s.PaginasFornecedor, s.edits.value(u"tipocli"_s)),
              (QStringList{u"ATRASA"_s, u"BOM"_s, u"OTIMO"_s, u"REGULAR"_s, u"RUIM"_s}));
    // The state's choice closed the previous edit, so altering the row again takes a new answer.
    ui::MessageBoxScript::queue(u"SIM"_s);
    choose(u"OTIMO"_s);
    s.Gravar->click();
    EXPECT_EQ(value(u"select tipocli from `%1`.fornec"_s), u"OTIMO"_s);
}

// Runs the same steps over four lookup fields of one reseller, then saves them all at once and
// tries the sector caption.
TEST_F(RegisterLists, TheResellerLooksUpItsActivityStateDistrictAndSector)
{
    exec(u"insert into `%1`.revenda (fantasia) values ('LOJA SUL')"_s);
    exec(u"insert into `%1`.atividad (atividade) values ('COMERCIO'),('SERVICOS')"_s);
    exec(u"insert into `%1`.bairro (bairro) values ('CENTRO'),('VILA NOVA')"_s);
    TZivaraRevenda s(hub());
    s.openResellers({});
    activate(&s);
    // One lookup: the field entered, the complete list it should show in order, the entry picked,
    // and the field that should have the focus afterwards.
    struct Case {
        const char16_t* field;
        QStringList shown;
        const char16_t* choice;
        const char16_t* next;
    };
    // For example, entering bairro shows CENTRO and VILA NOVA; picking VILA NOVA puts it in the
    // record and moves the focus to cidade. Both estado and setor lead to exibiragendavisita.
    const Case cases[] = {
        {u"atividade", {u"COMERCIO"_s, u"SERVICOS"_s}, u"SERVICOS", u"inscricaoestadual"},
        {u"estado", {u"RIO DE JANEIRO"_s, u"SÃO PAULO"_s}, u"RIO DE JANEIRO", u"exibiragendavisita"},
        {u"bairro", {u"CENTRO"_s, u"VILA NOVA"_s}, u"VILA NOVA", u"cidade"},
        {u"setor", {u"ESTOQUE"_s, u"VENDAS"_s}, u"VENDAS", u"exibiragendavisita"},
    };
    // Queued once, outside the loop, because the four choices belong to one edit that lasts until
    // Gravar is clicked after the loop.
    ui::MessageBoxScript::queue(u"SIM"_s);
    for (const Case& c : cases) {
        const QString field = QString::fromUtf16(c.field);
        EXPECT_EQ(enter(s.PaginasRevenda, s.resellerEdits.value(field)), c.shown) << qPrintable(field);
        choose(QString::fromUtf16(c.choice));
        EXPECT_EQ(s.Revenda.textOf(field), QString::fromUtf16(c.choice));
        EXPECT_EQ(s.focusWidget(), s.resellerEdits.value(QString::fromUtf16(c.next))) << qPrintable(field);
    }
    s.Gravar->click();
    EXPECT_EQ(value(u"select concat(atividade,'|',estado,'|',bairro,'|',setor) from `%1`.revenda"_s),
              u"SERVICOS|RIO DE JANEIRO|VILA NOVA|VENDAS"_s);

    QStringList opened;
    shell::ScopedOpener sectors(u"TTabelasAdmin.EditarSetor"_s,
                                [&](const shell::ScreenRequest& r) { opened << u"EditarSetor "_s + r.args.join(u","_s); });
    auto* sector = s.PnRevenda->findChild<QLabel*>(u"Lbsetor"_s);
    ASSERT_TRUE(sector);
    s.PaginasRevenda->setCurrentIndex(0);
    QTest::mouseClick(sector, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{u"EditarSetor M"_s});
}

// Activities and routines are rows of their own tables, tied to a person by registro, which holds
// the person's recno. The test adds, shows and deletes them for different people and checks that
// key in the database.
TEST_F(RegisterLists, APersonsActivitiesAndRoutinesHangOnTheirRecordAndGoWithIt)
{
    person(u"ANA"_s);
    person(u"BIA"_s);
    TCadastroCliente s(hub());
    s.openStaff({});
    s.show();
    ASSERT_EQ(s.Vendedor.textOf(u"NOME"_s), u"ANA"_s);
    // Types into the last line of the given grid, so a line must have been added first; with no
    // lines the row would be -1. The model is chosen by comparing the grid with DbgRotina, and any
    // other grid is taken as the activities'.
    auto type = [&s](QTableView* grid, const QString& text) {
        const ui::QueryGridModel* model = grid == s.DbgRotina ? s.rotinaModel : s.atividadeModel;
        typeInGrid(grid, model, model->rowCount() - 1, u"nomeatividade"_s, text);
        // The grid hands the typed text over once the events queued by
        // Enter are delivered.
        QCoreApplication::sendPostedEvents();
    };
    s.findChild<QPushButton*>(u"BtIncluirAtividade"_s)->click();
    type(s.DbgAtividade, u"VISITAR CLIENTES"_s);
    // The Insert key of the routines' grid adds a line too.
    s.DbgRotina->setFocus();
    QTest::keyClick(s.DbgRotina, Qt::Key_Insert);
    type(s.DbgRotina, u"ABRIR O CAIXA"_s);
    const QString ana = staffRecno(u"ANA"_s);
    // The whole table is compared, which shows both that the line carries ANA's number and that no
    // second line was written.
    EXPECT_EQ(rows(u"select concat(registro,' ',nomeatividade) from `%1`.vendedoratividade"_s),
              QStringList{ana + u" VISITAR CLIENTES"_s});
    EXPECT_EQ(rows(u"select concat(registro,' ',nomeatividade) from `%1`.vendedorrotina"_s), QStringList{ana + u" ABRIR O CAIXA"_s});

    // Another person shows lines of their own.
    ASSERT_TRUE(s.goToRow(1));
    // BIA is at row 1, counted from 0, and has no activities, so ANA's line must disappear from
    // the grid.
    EXPECT_EQ(s.atividadeModel->rowCount(), 0);
    ASSERT_TRUE(s.goToRow(0));
    // Going back to ANA loads her line again.
    EXPECT_EQ(s.atividadeModel->text(0, 0), u"VISITAR CLIENTES"_s);

    // A new person is saved before a line can hang on it.
    ui::MessageBoxScript::clear();
    s.Incluir->click();
    // recNo() counts from 1 and grid rows from 0, hence the subtraction: record 3 is row 2.
    typeInGrid(s.DbgVendedor, s.vendedorModel, s.Vendedor.recNo() - 1, u"NOME"_s, u"CIDA"_s);
    QCoreApplication::sendPostedEvents();
    s.Vendedor.fieldByName(u"TIPO"_s).setAsString(u"CAIXA"_s);
    // The new person is still unsaved here. The activity needs their record number for registro,
    // so the click has to store the person before it adds the line.
    s.findChild<QPushButton*>(u"BtIncluirAtividade"_s)->click();
    type(s.DbgAtividade, u"CONFERIR ESTOQUE"_s);
    EXPECT_EQ(value(u"select registro from `%1`.vendedoratividade where nomeatividade='CONFERIR ESTOQUE'"_s), staffRecno(u"CIDA"_s));
    // The messages were cleared before the new person was added, so an empty list shows that this
    // save asked nothing.
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u"\n"_s));

    // A line is deleted after its question; a person goes with their lines.
    ui::MessageBoxScript::queue(u"SIM"_s);
    s.findChild<QPushButton*>(u"BtExcluirAtividade"_s)->click();
    EXPECT_EQ(value(u"select count(*) from `%1`.vendedoratividade where nomeatividade='CONFERIR ESTOQUE'"_s), u"0"_s);
    // CIDA is still the current record, and Excluir acts on the current one, so the register is
    // moved to ANA first.
    ASSERT_TRUE(s.Vendedor.locate(u"NOME"_s, {u"ANA"_s}));
    s.Excluir->click();
    EXPECT_EQ(value(u"select count(*) from `%1`.vendedor where nome='ANA'"_s), u"0"_s);
    // Both tables can be counted whole: CIDA's activity was deleted above, which left ANA's one
    // activity and one routine as the last lines.
    EXPECT_EQ(value(u"select count(*) from `%1`.vendedoratividade"_s), u"0"_s);
    EXPECT_EQ(value(u"select count(*) from `%1`.vendedorrotina"_s), u"0"_s);
}

// Takes the same photo through file, deletion and clipboard, once for a staff member and once for
// a reseller, checking the stored bytes as well as the picture shown.
TEST_F(RegisterLists, PhotosOfPeopleAndResellersFromAFileOrTheClipboard)
{
    person(u"ANA"_s);
    exec(u"insert into `%1`.revenda (fantasia) values ('LOJA SUL')"_s);
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString bitmap = testing_support::screenshotPath(u"foto-funcionario.bmp"_s);
    // The source is deliberately a BMP, whose data begins with the letters BM. The stored photo
    // must begin differently, which shows that it was converted.
    ASSERT_TRUE(red.save(bitmap, "BMP"));
    struct Case {
        const char16_t* suffix;
        const char16_t* table;
    };
    // The suffix completes the names of the photo's label and buttons, such as PegarFotoVendedor,
    // so one body serves both registers. The window is built anew for each round.
    for (const Case& c : {Case{u"Vendedor", u"vendedor"}, Case{u"Revenda", u"revenda"}}) {
        const QString suffix = QString::fromUtf16(c.suffix);
        // Reads the first three bytes as hex; FFD8FF is how a JPEG begins. Each table holds one
        // row, so no condition is needed.
        const QString stored = u"select hex(left(foto,3)) from `%1`."_s + QString::fromUtf16(c.table);
        TZivaraRevenda s(hub());
        if (suffix == u"Vendedor"_s)
            s.openStaff({});
        else
            s.openResellers({});
        s.show();
        auto* picture = s.findChild<QLabel*>(u"Foto"_s + suffix);
        ASSERT_TRUE(picture);
        ui::MessageBoxScript::clear();
        // The answer and the file are queued before the click, because the dialogs they serve come
        // up while the click is being handled.
        ui::MessageBoxScript::queue(u"SIM"_s);
        ui::FileDialogScript::queue(bitmap);
        s.findChild<QPushButton*>(u"PegarFoto"_s + suffix)->click();
        // The photo from the file is already in the database at this point, with no click on
        // Gravar.
        EXPECT_EQ(value(stored), u"FFD8FF"_s) << qPrintable(suffix);
        EXPECT_FALSE(picture->pixmap().isNull());

        ui::MessageBoxScript::queue(u"SIM"_s);
        s.findChild<QPushButton*>(u"ApagarFoto"_s + suffix)->click();
        EXPECT_TRUE(picture->pixmap().isNull());
        s.Gravar->click();
        // A null QString equals an empty one in Qt, so this accepts an empty result of either
        // kind.
        EXPECT_EQ(value(stored), QString()) << qPrintable(suffix);

        QGuiApplication::clipboard()->setImage(red);
        ui::MessageBoxScript::queue(u"SIM"_s);
        s.findChild<QPushButton*>(u"CapturarFoto"_s + suffix)->click();
        s.Gravar->click();
        EXPECT_EQ(value(stored), u"FFD8FF"_s) << qPrintable(suffix);
        if (suffix == u"Vendedor"_s) {
            testing_support::keepPicture(&s, u"funcionario-foto.png"_s);
            // The page is found through the grid's parent, so this does not depend on the order of
            // the pages.
            s.PaginasVendedor->setCurrentWidget(s.DbgAtividade->parentWidget());
            testing_support::keepPicture(&s, u"funcionario-atividades.png"_s);
        } else {
            s.PaginasRevenda->setCurrentIndex(1);
            testing_support::keepPicture(&s, u"revenda-foto.png"_s);
        }
    }
}

// Sends a right click to three kinds of widget and notes the help topic asked for, then accepts a
// date from the filter's calendar.
TEST_F(RegisterLists, ARightClickShowsTheControlsHelpAndTheAdmissionDatesTakeTheirCalendar)
{
    person(u"ANA"_s);
    QStringList topics;
    shell::ScopedOpener help(u"THelpZivara.MontaHelp"_s, [&](const shell::ScreenRequest& r) { topics << r.args.join(u","_s); });
    TCadastroCliente s(hub());
    s.openStaff({});
    s.show();
    // An edit, a button and the window itself. The casts give the list a single element type. The
    // edit is looked up as tipo, but its topic is expected as TIPO.
    for (QWidget* w : {static_cast<QWidget*>(s.staffEdits.value(u"tipo"_s)), static_cast<QWidget*>(s.Gravar),
                       static_cast<QWidget*>(&s)}) {
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack and the topics are complete when the loop ends.
        QApplication::sendEvent(w, &click);
    }
    EXPECT_EQ(topics, (QStringList{u"TIPO"_s, u"Gravar"_s, u"CadastroCliente"_s}));

    hub().setSetting(u"DataDisplay"_s, u"31/01/2008"_s);
    s.FiltroOff->click();
    auto* calendar = s.PnFiltroVendedor->findChild<QToolButton*>(u"CalAdmissaoFim"_s);
    ASSERT_TRUE(calendar && s.PnFiltroVendedor->findChild<QToolButton*>(u"CalAdmissaoInicio"_s));
    // The calendar is modal, so the click below does not return until it closes. The timer is
    // therefore set first and fires inside the dialog's own event loop, where it presses BtOk.
    QTimer::singleShot(0, [] {
        if (auto* c = qobject_cast<shell::TCalendario*>(QApplication::activeModalWidget()))
            c->BtOk->click();
    });
    calendar->click();
    // No day is picked before BtOk, so the date comes from the DataDisplay setting made above.
    EXPECT_EQ(s.staffFilterEdits.value(u"AdmissaoFim"_s)->text(), u"31/01/2008"_s);
}

} // namespace parties_test
