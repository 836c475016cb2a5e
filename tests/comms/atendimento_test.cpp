// The activity register driven as a user drives it: the tree the filter
// builds, who sees a private activity, the inclusion of a new activity with
// its steps, its checks, the kind's deadline, the followers by sector and the
// customer's checks.
#include "fixtures.h"
#include "screenstate.h"
#include "boxanswers.h"
#include "papercheck.h"
#include "platform/print/pages.h"
#include "platform/print/previewparts.h"
#include "platform/print/systemprinters.h"
#include "printing/api/preview.h"
#include "comms/activities/atendimento.h"
#include "comms/activities/speedview.h"
#include "comms/comms_api.h"
#include "platform/db/query.h"
#include "platform/ui/messagebox.h"
#include "shell/dialogs/calendario.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/office.h"
#include "waitfor.h"
#include <QApplication>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QCalendarWidget>
#include <QChartView>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QAction>
#include <QBrush>
#include <QLabel>
#include <QDialog>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;
using namespace Qt::StringLiterals;
using comms::internal::TAtendimento;

namespace {

// Drives the activity register through its own widgets, with key presses and mouse clicks, then
// reads the database back with SQL to see what was stored. One hub serves a whole suite, while
// SetUp empties and refills the working tables before a test, with the clock settings held at
// 10/06/2024 10:00 so that written moments can be compared exactly. The usual path is open() or
// include(), then child() to reach a box by its object name, then siga() or a toolbar click, then
// value() or rows(). Message boxes are scripted, so a refusal is read as text with lastMessage().
// A derived fixture further down adds one activity with three steps for the tests that work on an
// existing activity.
class Atividades : public ::testing::Test {
protected:
    // GoogleTest calls this once per suite, and AtividadeTrabalho inherits it, so hub_ is made
    // anew for that second suite after TearDownTestSuite has released the first one. Rebuilding
    // the tables here, and just emptying them in SetUp, keeps the table creation out of the single
    // tests.
    static void SetUpTestSuite()
    {
        hub_ = std::make_unique<TestHub>(u"atd"_s);
        // The last two, "clicont" and "contador", are rebuilt here but are not among the tables
        // SetUp empties, so rows written to them stay for the later tests of the suite.
        for (const char* t : {"icatividade", "assunto", "priori", "atendcli", "andamat", "concluid", "andamhs", "senhagr", "cliente",
                              "clicont", "contador"})
            (*hub_)->schema().RebuildTable(QLatin1String(t), false);
        // Has to run before a test asks shell::Screens for the register by its screen name, as
        // open() does.
        comms::registerScreens();
    }
    // hub_ is static, so without this reset it would live until the next suite replaced it or
    // until the program's static objects are destroyed.
    static void TearDownTestSuite() { hub_.reset(); }
    void SetUp() override
    {
        // Emptied before the test and not after it, so rows left by a test that stopped halfway
        // cannot reach the next one. The steps and archive tables are included because tests count
        // their rows.
        for (const char* t : {"icatividade", "assunto", "priori", "atendcli", "andamat", "concluid", "andamhs", "senhagr", "cliente"})
            exec(u"delete from `db`."_s + QLatin1String(t));
        // The cast covers the cases the lists must tell apart: BETO, CAIO and DUDA share SUPORTE,
        // ANA and CHEFE share VENDAS, EVA has an empty sector and CHEFE is the supervisor. DUDA's
        // vacation, 1 to 10 June, still includes the fixed day 10/06/2024, so she counts as
        // absent.
        exec(u"insert into `db`.senhagr (apelido,setor,tipousuario,feriasinicio,feriasfim) values "
             "('ANA','VENDAS','NORMAL',null,null),('BETO','SUPORTE','NORMAL',null,null),('CAIO','SUPORTE','NORMAL',null,null),"
             "('DUDA','SUPORTE','NORMAL','2024-06-01','2024-06-10'),('EVA','',  'NORMAL',null,null),('CHEFE','VENDAS','SUPERVISOR',null,null)"_s);
        // The third value is the kind's own deadline in days: 0 leaves the deadline box to the
        // user, 3 makes INSTALACAO fill it. OCULTA has "visivel" as N and must not be offered.
        exec(u"insert into `db`.icatividade (nomeatividade,visivel,prazo) values ('SUPORTE TECNICO','S',0),('INSTALACAO','S',3),"
             "('OCULTA','N',0)"_s);
        exec(u"insert into `db`.priori (prioridade) values ('NORMAL'),('URGENTE')"_s);
        // The doubled backslashes reach the server as its own escapes, which turn them into a real
        // line break. REDE has an empty description on purpose of contrast: IMPRESSORA brings a
        // suggestion of solution, REDE brings none.
        exec(u"insert into `db`.assunto (assunto,descricao) values ('IMPRESSORA','Verifique o cabo\\r\\nReinicie'),('REDE','')"_s);
        login(u"ANA"_s, u"NORMAL"_s);
        // Assigned, not appended, so an option a test adds with << is gone in the next test. These
        // names switch on the optional rows of the inclusion panel; with the list empty, four
        // filled fields are enough.
        hub().ListaConfigRede = {u"duredivassuntoespecificovisivel"_s, u"duredivsolucaovisivel"_s, u"duredivrelacionadovisivel"_s,
                                 u"duredivvalorvisivel"_s, u"duredivprazovisivel"_s, u"duredivprioridadevisivel"_s,
                                 u"duredivcontatovisivel"_s};
        // Just the right to see activities. Tests of a refusal start from here and append the
        // missing right afterwards, which also shows that the open screen takes it up at once.
        hub().ListaDireitos = {u"duredivatividadever"_s};
        // The tests expect this moment in the start, seen, acknowledged and concluded columns. It
        // is written again for each test because one of them moves it to 10:30.
        hub().setSetting(u"DataHoraDisplay"_s, u"10/06/2024 10:00"_s);
        hub().setSetting(u"DataDisplay"_s, u"10/06/2024"_s);
        hub().setSetting(u"EmpresaPadrao"_s, u"LOJA"_s);
        hub().setSetting(u"NomeModulo"_s, u"ZIVARA"_s);
        // Cleared before it is switched on, so lastMessage() and messages() begin empty. While the
        // script is active a message box is recorded instead of waiting for a person.
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::setActive(true);
    }
    void TearDown() override
    {
        // The registers are gathered first and held by QPointer: destroying one window may take
        // another with it, and its pointer then turns null, which delete accepts. A register left
        // open would be found by open() in the next test.
        QList<QPointer<QWidget>> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TAtendimento*>(w))
                open << w;
        for (const QPointer<QWidget>& w : open)
            delete w.data();
        ui::MessageBoxScript::clear();
    }

    // Two steps of dereferencing: the first goes through the unique_ptr to the TestHub, the second
    // through the TestHub to the context it holds.
    static shell::HubContext& hub() { return **hub_; }
    // Replaces the marker `db` with the quoted name of the hub's database, so with a base named
    // abc the text "`db`.atendcli" becomes "`abc`.atendcli". Text without the marker passes
    // unchanged, which lets a statement name another database directly.
    static QString sql(QString text) { return text.replace(u"`db`"_s, u'`' + hub_->folder().base() + u'`'); }
    // ASSERT_TRUE needs a function returning void and leaves just this function when it fails: the
    // failure is recorded with the full statement, but the calling test goes on.
    static void exec(const QString& text) { ASSERT_TRUE(serverExec(sql(text))) << qPrintable(sql(text)); }
    // The result comes back as text, so counts are compared with strings such as "0", and a null
    // has to be made visible in the statement itself with ifnull.
    static QString value(const QString& text) { return serverValue(sql(text)); }
    static QStringList rows(const QString& text) { return serverRows(sql(text)); }
    // Changes the user in the hub's settings and nothing else. A register already open takes the
    // new name and type for its next check, so a test can switch users in the middle without
    // reopening it.
    static void login(const QString& user, const QString& type)
    {
        hub().setSetting(u"ApelidoUsuario"_s, user);
        hub().setSetting(u"TipoUsuario"_s, type);
    }
    // Writes the activity's row directly, without its steps, bypassing the inclusion's checks. The
    // start is two days before the fixed clock and the default deadline of 1 July is still ahead;
    // pass an earlier one to make the activity overdue. The arguments go into the statement
    // unescaped, so they must hold no apostrophe.
    static void activity(const QString& number, const QString& customer, const QString& responsible, const QString& creator,
                         const QString& sector, const QString& privado = u"F"_s, const QString& deadline = u"2024-07-01 00:00:00"_s)
    {
        exec(u"insert into `db`.atendcli (numero,cliente,responsavel,atendente,setor,privado,inicio,prazoconclusao) values ("_s
             + QStringList{u"'"_s + number + u"'"_s, u"'"_s + customer + u"'"_s, u"'"_s + responsible + u"'"_s, u"'"_s + creator + u"'"_s,
                           u"'"_s + sector + u"'"_s, u"'"_s + privado + u"'"_s, u"'2024-06-08 10:00:00'"_s, u"'"_s + deadline + u"'"_s}
                   .join(u',')
             + u")"_s);
    }

    // The register as the menu opens it.
    static TAtendimento* open()
    {
        shell::Screens::open(hub(), QString(comms::screens::MostraTela), {});
        // Screens::open hands nothing back here, so the register is looked up among the top level
        // windows and the first one found is taken. A test that wants a fresh register therefore
        // deletes the old one before calling this again.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<TAtendimento*>(w)) {
                s->activateWindow();
                // Key presses and focus changes need an active window to behave as they do for a
                // user. EXPECT is used because ASSERT cannot stand in a function that returns a
                // value.
                EXPECT_TRUE(QTest::qWaitForWindowActive(s));
                return s;
            }
        return nullptr;
    }
    static QStringList captions(const TAtendimento* s)
    {
        QStringList out;
        auto* tree = s->findChild<QTreeWidget*>(u"TreeAtividade"_s);
        // The iterator walks the tree depth first and also visits the children of collapsed nodes,
        // so the list keeps the order of the tree from top to bottom and its first entry is the
        // first top level node.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            out << (*it)->text(0);
        return out;
    }
    static bool shows(const TAtendimento* s, const QString& number)
    {
        // Compared by its beginning, because the caption goes on after the number with the
        // customer and the days, as in "AT-00000001/24 - Acme Ltda ( 2 dias )".
        for (const QString& c : captions(s))
            if (c.startsWith(number))
                return true;
        return false;
    }
    template <class T>
    static T* child(const TAtendimento* s, const QString& name)
    {
        // Searches all levels below the register. A missing box is recorded with its name before
        // the null is handed back, so the log tells which name was not found. Asking for plain
        // QWidget is enough when just visibility or a click matters.
        T* w = s->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << qPrintable(name);
        return w;
    }
    // The filter panel opened from the toolbar, its fields set, "&Filtrar".
    static void filterBy(TAtendimento* s, const std::function<void()>& set)
    {
        auto* bar = child<QWidget>(s, u"Botoes"_s);
        // The toolbar has two filter buttons, and the visible one is clicked. The break matters:
        // if the click made the other button visible, going on would click that one as well.
        for (const char* verb : {"Filtro", "FiltroAtivo"})
            if (auto* b = bar->findChild<QAbstractButton*>(QLatin1String(verb)); b && b->isVisible()) {
                QTest::mouseClick(b, Qt::LeftButton);
                break;
            }
        EXPECT_TRUE(child<QWidget>(s, u"PnFiltro"_s)->isVisible());
        set();
        QTest::mouseClick(child<QPushButton>(s, u"BtFiltroSiga"_s), Qt::LeftButton);
    }
    static void pick(QComboBox* c, const QString& text)
    {
        // The text is set first and the index after it, so a text missing from the list stays as
        // free text. Tests rely on that to empty a box or to type a kind that does not exist. A
        // text that is found also moves the index, as a choice from the list does.
        c->setFocus();
        c->setEditText(text);
        const int i = c->findText(text);
        if (i >= 0)
            c->setCurrentIndex(i);
    }
    static void tick(QListWidget* list, const QString& text)
    {
        // Matches the whole text. A name that is not in the list ticks nothing and records no
        // failure, so the test sees it just in the rows written later.
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == text)
                list->item(i)->setCheckState(Qt::Checked);
    }
    static QStringList names(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // The inclusion panel, opened by the Insert key, with its fields typed.
    static TAtendimento* include(const std::function<void(TAtendimento*)>& more = {})
    {
        // Fills what the inclusion's checks ask for, so that without further changes siga() writes
        // the activity. The optional function runs last and may overwrite or empty any of the
        // boxes, which is how the tests of the refusals leave out a single field.
        TAtendimento* s = open();
        QTest::keyClick(s, Qt::Key_Insert);
        EXPECT_TRUE(child<QWidget>(s, u"PnInclusao"_s)->isVisible());
        QTest::keyClicks(child<QLineEdit>(s, u"IncluirCliente"_s), u"ACME LTDA"_s);
        pick(child<QComboBox>(s, u"IncluirProblema"_s), u"SUPORTE TECNICO"_s);
        pick(child<QComboBox>(s, u"IncluirAssunto"_s), u"REDE"_s);
        // An apostrophe, an accent, a percent sign and a semicolon in one text: the first test
        // compares it with the stored column, so any of them lost or misread on the way into the
        // statement shows.
        child<QPlainTextEdit>(s, u"IncluirDescricao"_s)->setPlainText(u"D'Ávila 10%; ok"_s);
        // Typed after the kind, because choosing a kind without its own deadline empties this box.
        // SUPORTE TECNICO has 0 days, so the box stays open for typing.
        child<QLineEdit>(s, u"IncluirPrazo"_s)->setText(u"15/06/2024 18:00"_s);
        pick(child<QComboBox>(s, u"IncluirPrioridade"_s), u"NORMAL"_s);
        child<QLineEdit>(s, u"IncluirContato"_s)->setText(u"JOSE"_s);
        pick(child<QComboBox>(s, u"IncluirResponsavel"_s), u"BETO"_s);
        if (more)
            more(s);
        return s;
    }
    // Confirms the inclusion and returns nothing. Callers tell success from refusal by whether
    // "PnInclusao" is still visible, with lastMessage() giving the reason.
    static void siga(TAtendimento* s)
    {
        auto* b = child<QPushButton>(s, u"SigaInclusao"_s);
        QTest::mouseClick(b, Qt::LeftButton);
    }

    static std::unique_ptr<TestHub> hub_;
};
std::unique_ptr<TestHub> Atividades::hub_;

} // namespace

TEST_F(Atividades, AnInclusionWritesTheActivityAndOneStepPerPerson)
{
    // Three people end up with a step: ANA as creator, BETO as responsible and CAIO as follower.
    // BETO is ticked in the list as well, and must still get one row, not two.
    TAtendimento* s = include([](TAtendimento* s) {
        auto* people = child<QListWidget>(s, u"IncluirPessoas"_s);
        tick(people, u"CAIO"_s);
        tick(people, u"BETO"_s);
        child<QLineEdit>(s, u"IncluirValor"_s)->setText(u"1.234,56"_s);
        // Fifty characters go in, and the stored contact is expected to have a length of 40, so
        // the text is cut instead of the inclusion being refused.
        child<QLineEdit>(s, u"IncluirContato"_s)->setText(QString(50, u'x'));
    });
    keepPicture(s, u"atividades_inclusao.png"_s);
    siga(s);
    EXPECT_FALSE(child<QWidget>(s, u"PnInclusao"_s)->isVisible()) << qPrintable(lastMessage());
    // concat_ws leaves out null columns, so a column that should be filled but is null shortens
    // the list and fails the comparison below. length(contato) stands in the list instead of the
    // text itself.
    const QStringList activity = rows(
        u"select concat_ws('|',numero,setor,atendente,empresa,privado,cliente,length(contato),responsavel,resumoproblema,problema,"
        "inicio,previsaoconclusao,prazoconclusao,total) as x from `db`.atendcli"_s);
    ASSERT_EQ(activity.size(), 1);
    const QStringList a = activity.first().split(u'|');
    // The number is checked by its shape, not by its value: "AT-", eight digits and "/24", the
    // year of the fixed date. The comparison that follows skips it with mid(1).
    EXPECT_TRUE(QRegularExpression(u"^AT-\\d{8}/24$"_s).match(a[0]).hasMatch()) << qPrintable(a[0]);
    // SUPORTE is the sector of the responsible BETO, not that of ANA, who is in VENDAS. The start
    // and the expected conclusion both take the clock, the deadline takes what was typed, and
    // 1.234,56 is stored as 1234.5600.
    EXPECT_EQ(a.mid(1), (QStringList{u"SUPORTE"_s, u"ANA"_s, u"LOJA"_s, u"F"_s, u"ACME LTDA"_s, u"40"_s, u"BETO"_s, u"SUPORTE TECNICO"_s,
                                     u"D'Ávila 10%; ok"_s, u"2024-06-10 10:00:00"_s, u"2024-06-10 10:00:00"_s, u"2024-06-15 18:00:00"_s,
                                     u"1234.5600"_s}));
    // The comparison with the subselect gives 1 when the step carries the activity's number. The
    // creator's step is born seen, acknowledged, finished and with the deadline, while the other
    // two have a start and nothing else. hex() makes the trailing space and line break of the
    // marker part of the comparison.
    EXPECT_EQ(rows(u"select concat_ws('|',atendente,numero=(select numero from `db`.atendcli),inicio,ifnull(lido,'-'),ifnull(ciente,'-'),"
                   "ifnull(fim,'-'),ifnull(prazo,'-'),hex(andamento)) as x from `db`.andamat order by recno"_s),
              (QStringList{u"ANA|1|2024-06-10 10:00:00|2024-06-10 10:00:00|2024-06-10 10:00:00|2024-06-10 10:00:00|2024-06-15 18:00:00|"_s
                               + QString::fromLatin1(QByteArray("<- Criador -> \r\n").toHex().toUpper()),
                           u"BETO|1|2024-06-10 10:00:00|-|-|-|-|"_s
                               + QString::fromLatin1(QStringLiteral("<- Responsável Atenção -> \r\n").toUtf8().toHex().toUpper()),
                           u"CAIO|1|2024-06-10 10:00:00|-|-|-|-|"_s
                               + QString::fromLatin1(QByteArray("<- Acompanhe -> \r\n").toHex().toUpper())}))
        << "latin1 storage: the marker with its accent";
    // The new activity is in the tree, its value shown as typed.
    const QString number = value(u"select numero from `db`.atendcli"_s);
    EXPECT_TRUE(shows(s, number));
    auto* tree = child<QTreeWidget>(s, u"TreeAtividade"_s);
    tree->expandAll();
    // Making the item current is what loads the activity into the pages on the right, so
    // currentActivity() and "DbTotal" can be read right after the loop.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).startsWith(number))
            tree->setCurrentItem(*it);
    EXPECT_EQ(s->currentActivity().numero, number);
    EXPECT_EQ(child<QLineEdit>(s, u"DbTotal"_s)->text(), u"1.234,56"_s);
}

// The value as it is typed: the point key gives the decimal comma, unless
// a comma follows it, which makes the points before thousands marks.
TEST_F(Atividades, TheValueTakesItsPointsAsTheyAreMeant)
{
    TAtendimento* s = include();
    auto* value = child<QLineEdit>(s, u"IncluirValor"_s);
    s->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s));
    // Trace of the second pair: the point after 1 first gives a comma, and when the real comma is
    // typed later the earlier one becomes a thousands mark, leaving 1.234,56. In 12.5 no comma
    // follows, so the text ends as 12,5.
    for (const auto& [typed, shown] : {std::pair{"12.5", "12,5"}, std::pair{"1.234,56", "1.234,56"}, std::pair{"1.234.567,8", "1.234.567,8"}}) {
        value->setFocus();
        value->clear();
        QTest::keyClicks(value, QLatin1String(typed));
        EXPECT_EQ(value->text(), QLatin1String(shown)) << typed;
    }
    // Pasted: its point is the comma too, when the box is left and in the row written.
    value->setFocus();
    // setText bypasses the key handling, as pasting does, so the point is still in the box until
    // the focus moves to the contact. Leaving the box gives 30,50, with two decimals.
    value->setText(u"30.5"_s);
    child<QLineEdit>(s, u"IncluirContato"_s)->setFocus();
    EXPECT_EQ(value->text(), u"30,50"_s);
    // The focus already sits in the contact, so this time no leaving of the box rewrites the text.
    // The inclusion itself has to read 30.5 as thirty and a half, not as 305.
    value->setText(u"30.5"_s);
    siga(s);
    // Qualified with the class because the local box named value hides the helper. A decimal
    // column read alone comes back as 30,5, while inside concat the server writes it with a point
    // and four decimals.
    EXPECT_EQ(Atividades::value(u"select total from `db`.atendcli"_s), u"30,5"_s) << qPrintable(lastMessage());
}

TEST_F(Atividades, ReplicatedDeadlineAndTheSuggestionOfTheSubject)
{
    // With this option the deadline goes to the steps of the responsible and the followers too;
    // without it, the first test expects it on the creator's step alone.
    hub().ListaConfigRede << u"duredivreplicarprazo"_s;
    TAtendimento* s = include([](TAtendimento* s) {
        tick(child<QListWidget>(s, u"IncluirPessoas"_s), u"CAIO"_s);
        // A deadline typed before the subject is chosen stays.
        child<QLineEdit>(s, u"IncluirPrazo"_s)->setText(u"15/06/2024 18:00"_s);
        pick(child<QComboBox>(s, u"IncluirAssunto"_s), u"IMPRESSORA"_s);
        EXPECT_EQ(child<QLineEdit>(s, u"IncluirPrazo"_s)->text(), u"15/06/2024 18:00"_s);
    });
    siga(s);
    EXPECT_EQ(rows(u"select concat(atendente,':',ifnull(prazo,'-')) as x from `db`.andamat order by recno"_s),
              (QStringList{u"ANA:2024-06-15 18:00:00"_s, u"BETO:2024-06-15 18:00:00"_s, u"CAIO:2024-06-15 18:00:00"_s}));
    // IMPRESSORA has a description in the subjects table, so the inclusion announces the
    // suggestion and turns the lower pages to the tab that shows it.
    EXPECT_TRUE(messages().contains(u"ANA, existe sugestão de Solução, verifique !!!"_s)) << qPrintable(messages().join(u'\n'));
    EXPECT_EQ(child<QTabWidget>(s, u"PaginasBaixo"_s)->tabText(child<QTabWidget>(s, u"PaginasBaixo"_s)->currentIndex()),
              u"Sugestão para Solução"_s);
    // A subject without a suggestion says nothing; one not in the table
    // says where it is kept.
    ui::MessageBoxScript::clear();
    // Called directly, since the message depends just on the subject: REDE is found with an empty
    // description and stays silent, while a subject missing from the table gives a message of its
    // own.
    s->AtualizaSugestao(u"REDE"_s);
    EXPECT_EQ(messages(), QStringList{});
    s->AtualizaSugestao(u"ATA DE REUNIAO"_s);
    EXPECT_EQ(messages(), QStringList{u"ANA, o Assunto [ATA DE REUNIAO] não está na tabela \"Assunto do Durediv\": escolha um "
                                      u"Assunto da lista, ou cadastre este (um clique no título \"Assunto\" abre a tabela) !!!"_s});
}

TEST_F(Atividades, TheChecksComeInTheirOrder)
{
    // Each case empties one box of an otherwise complete inclusion, so the message expected can
    // come from that box alone. An empty deadline is reported as an incorrect date, not as a blank
    // field.
    const struct {
        const char* clear;
        const char* message;
    } cases[] = {
        {"IncluirContato", "ANA, Nome do Contato não pode Ficar em Branco !!!"},
        {"IncluirPrioridade", "ANA, Prioridade não pode Ficar em Branco !!!"},
        {"IncluirAssunto", "ANA, Assunto não pode ficar em Branco !!!"},
        {"IncluirProblema", "ANA, Atividade não pode Ficar em Branco !!!"},
        {"IncluirPrazo", "ANA a data do Prazo está Incorreta, por favor Verifique."},
        {"IncluirDescricao", "ANA, Descrição da Atividade não pode Ficar em Branco !!!"},
        {"IncluirResponsavel", "ANA, Responsável não pode Ficar em Branco !!!"},
    };
    for (const auto& c : cases) {
        ui::MessageBoxScript::clear();
        TAtendimento* s = include([&](TAtendimento* s) {
            // The box is fetched as a plain widget and emptied according to its real class. A
            // combo box goes through pick() with an empty text, so its focus and edit text change
            // as they do in the other tests.
            QWidget* w = child<QWidget>(s, QLatin1String(c.clear));
            if (auto* e = qobject_cast<QLineEdit*>(w))
                e->clear();
            else if (auto* b = qobject_cast<QComboBox*>(w))
                pick(b, QString());
            else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
                m->clear();
        });
        siga(s);
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
        // A refusal must leave the panel open with what was typed, and must come before anything
        // is written.
        EXPECT_TRUE(child<QWidget>(s, u"PnInclusao"_s)->isVisible()) << c.clear;
        EXPECT_EQ(value(u"select count(*) from `db`.atendcli"_s), u"0"_s);
        // The next round calls open(), which takes the first register it finds. Left alive, this
        // one would be used again with its inclusion panel already open.
        delete s;
    }
}

TEST_F(Atividades, WithTheOptionalRowsHiddenFourFieldsAreEnough)
{
    // Without these options the rows for subject, solution, related document, value, deadline,
    // priority and contact are hidden, and their checks must not block the inclusion. Customer,
    // kind, description and responsible remain.
    hub().ListaConfigRede.clear();
    TAtendimento* s = open();
    QTest::keyClick(s, Qt::Key_Insert);
    QTest::keyClicks(child<QLineEdit>(s, u"IncluirCliente"_s), u"INTERNO"_s);
    pick(child<QComboBox>(s, u"IncluirProblema"_s), u"SUPORTE TECNICO"_s);
    child<QPlainTextEdit>(s, u"IncluirDescricao"_s)->setPlainText(u"Trocar toner"_s);
    pick(child<QComboBox>(s, u"IncluirResponsavel"_s), u"CAIO"_s);
    siga(s);
    // No deadline was asked for, so the column stays null and shows as a dash. The sector is again
    // that of the responsible, CAIO.
    EXPECT_EQ(rows(u"select concat(cliente,':',ifnull(prazoconclusao,'-'),':',setor) as x from `db`.atendcli"_s),
              QStringList{u"INTERNO:-:SUPORTE"_s});
}

TEST_F(Atividades, TheKindFixesTheDeadline)
{
    TAtendimento* s = open();
    QTest::keyClick(s, Qt::Key_Insert);
    auto* kind = child<QComboBox>(s, u"IncluirProblema"_s);
    auto* deadline = child<QLineEdit>(s, u"IncluirPrazo"_s);
    // INSTALACAO has 3 days, so the clock of 10/06/2024 10:00 gives 13/06/2024 10:00. The box and
    // its calendar are closed, because a fixed deadline is not the user's to change.
    pick(kind, u"INSTALACAO"_s);
    EXPECT_EQ(deadline->text(), u"13/06/2024 10:00"_s);
    EXPECT_FALSE(deadline->isEnabled());
    EXPECT_FALSE(child<QWidget>(s, u"CalIncluirPrazo"_s)->isEnabled()) << "its calendar does nothing";
    auto* calendar = child<QToolButton>(s, u"CalIncluirPrazo"_s);
    EXPECT_TRUE(!calendar->icon().isNull() || !calendar->text().isEmpty()) << "the calendar button shows what it is";
    // Choosing a subject afterwards must leave the kind's deadline as it is.
    pick(child<QComboBox>(s, u"IncluirAssunto"_s), u"REDE"_s);
    EXPECT_EQ(deadline->text(), u"13/06/2024 10:00"_s);
    // The boxes an inclusion needs are marked on their captions.
    for (const char* required : {"LbIncluirProblema", "LbIncluirAssunto", "LbIncluirDescricao", "LbIncluirResponsavel"})
        EXPECT_EQ(child<QLabel>(s, QLatin1String(required))->toolTip(), u"Preenchimento obrigatório"_s) << required;
    EXPECT_TRUE(child<QLabel>(s, u"LbIncluirCliente"_s)->toolTip().isEmpty());
    pick(kind, u"SUPORTE TECNICO"_s);
    EXPECT_TRUE(deadline->isEnabled());
    // The separators, blanks and underscores of the date's mask may remain in the text of an empty
    // box, so they are removed before it is compared with an empty string.
    EXPECT_EQ(deadline->text().remove(QRegularExpression(u"[/: _]"_s)), QString());
    // Also a deadline typed by hand goes with a kind of none.
    deadline->setText(u"20/06/2024 08:00"_s);
    // The text is not in the list, so pick() leaves it as free text. The deadline typed by hand is
    // dropped just as it is when a listed kind of 0 days is chosen.
    pick(kind, u"NAO EXISTE"_s);
    EXPECT_EQ(deadline->text().remove(QRegularExpression(u"[/: _]"_s)), QString());
}

TEST_F(Atividades, SectorsTickedReplaceTheNamesAndTheResponsibleNeedsASector)
{
    TAtendimento* s = include([](TAtendimento* s) {
        // EVA is ticked by name before the sectors are. No row for her is expected, which shows
        // that ticked sectors take the place of the names instead of adding to them.
        tick(child<QListWidget>(s, u"IncluirPessoas"_s), u"EVA"_s);
        child<QTabWidget>(s, u"PaginasCopia"_s)->setCurrentIndex(1);
        tick(child<QListWidget>(s, u"IncluirSetores"_s), u"SUPORTE"_s);
        tick(child<QListWidget>(s, u"IncluirSetores"_s), u"VENDAS"_s);
    });
    // DUDA of SUPORTE is on vacation: not in the list, no row.
    EXPECT_FALSE(names(child<QListWidget>(s, u"IncluirPessoas"_s)).contains(u"DUDA"_s));
    siga(s);
    // ANA and BETO come first as creator and responsible. The two sectors then give ANA, CAIO and
    // CHEFE in order of name: BETO is not repeated because he already has the responsible's step,
    // but ANA gets a second row as a member of VENDAS.
    EXPECT_EQ(rows(u"select atendente as x from `db`.andamat order by recno"_s),
              (QStringList{u"ANA"_s, u"BETO"_s, u"ANA"_s, u"CAIO"_s, u"CHEFE"_s}));

    ui::MessageBoxScript::clear();
    QTest::keyClick(s, Qt::Key_Insert);
    QTest::keyClicks(child<QLineEdit>(s, u"IncluirCliente"_s), u"INTERNO"_s);
    // EVA's sector is empty, and the activity takes its sector from the responsible. The refusal
    // comes with the choice itself, before the inclusion is confirmed.
    pick(child<QComboBox>(s, u"IncluirResponsavel"_s), u"EVA"_s);
    EXPECT_EQ(lastMessage(), u"ANA, o Setor do Responsável está vazio no arquivo de Senhas e Direitos do usuário, não será possível "
                             "definir [EVA] como Responsável !!!"_s);
}

TEST_F(Atividades, TheCustomerChecks)
{
    // The three facts the screen uses when the customer is left: the note that must be
    // acknowledged, the nickname and the telephone that together fill the contact.
    exec(u"insert into `db`.cliente (fantasia,historico,apelido,fonecomercial) values ('ACME LTDA','Só à vista','Zé','3333-0000')"_s);
    // An open activity for the same customer, which is what raises the second question further
    // down.
    activity(u"AT-00000001/24"_s, u"ACME LTDA"_s, u"BETO"_s, u"ANA"_s, u"SUPORTE"_s);
    TAtendimento* s = open();
    QTest::keyClick(s, Qt::Key_Insert);
    auto* customer = child<QLineEdit>(s, u"IncluirCliente"_s);
    const QString audit = u"`db`."_s + hub().auditLog().auditTableName();
    // The log's table is made by its first row: none yet counts 0.
    const auto avisos = [&] { return value(u"select count(*) from "_s + audit + u" where operacao='Aviso'"_s).toInt(); };
    // The audit table is not emptied by SetUp, so the test compares the count with the one before
    // it began instead of expecting a fixed number.
    const int before = avisos();
    {
        // Answering no to the customer's note ends the checks: one question is shown, no notice is
        // logged and the customer stays in the box. The block ends the life of these answers
        // before the next set is given.
        BoxAnswers answers{"NAO"};
        QTest::keyClicks(customer, u"ACME LTDA"_s);
        QTest::keyClick(customer, Qt::Key_Tab);
        ASSERT_EQ(answers.captions.value(0), u"Aviso Importante, Responda !!!"_s);
        EXPECT_EQ(answers.texts.value(0), u"ANA, Só à vista, Tecle em (SIM) para estar Ciente !!!"_s);
        EXPECT_EQ(answers.texts.size(), 1);
    }
    EXPECT_EQ(avisos(), before);
    EXPECT_EQ(customer->text(), u"ACME LTDA"_s);
    {
        // Now yes to the note and no to creating another activity. The first answer writes one
        // notice to the log, the second empties the customer box.
        BoxAnswers answers{"SIM", "NAO"};
        s->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(s));
        // The focus is put back so that the Tab leaves the box once more, since leaving it is what
        // starts the questions.
        customer->setFocus();
        QTest::keyClick(customer, Qt::Key_Tab);
        EXPECT_EQ(answers.texts.value(1), u"ANA, Já Existe Atividade aberta para este Cliente Gostaria de Criar mesmo assimn ?"_s)
            << qPrintable(answers.texts.join(u'|'));
    }
    EXPECT_EQ(avisos(), before + 1);
    EXPECT_EQ(customer->text(), QString());
    // Nickname and telephone joined by a dash. The contact is filled even though the customer box
    // ended empty.
    EXPECT_EQ(child<QLineEdit>(s, u"IncluirContato"_s)->text(), u"Zé-3333-0000"_s);
}

TEST_F(Atividades, APrivateActivityStaysWithItsPeople)
{
    // The first activity is private, with CAIO as both responsible and creator; the second differs
    // in being open and in its responsible, and serves as the control that must remain visible.
    activity(u"AT-00000001/24"_s, u"ACME"_s, u"CAIO"_s, u"CAIO"_s, u"SUPORTE"_s, u"T"_s);
    activity(u"AT-00000002/24"_s, u"ACME"_s, u"BETO"_s, u"CAIO"_s, u"SUPORTE"_s);
    // ANA has a step on both activities. Even so she must not see the private one: having a step
    // is not enough when she is neither its creator nor its responsible.
    exec(u"insert into `db`.andamat (numero,atendente,inicio) values ('AT-00000001/24','ANA','2024-06-08 10:00:00'),"
         "('AT-00000002/24','ANA','2024-06-08 10:00:00')"_s);
    TAtendimento* s = open();
    EXPECT_FALSE(shows(s, u"AT-00000001/24"_s));
    EXPECT_TRUE(shows(s, u"AT-00000002/24"_s));
    // Six states by three people make 18 filters, the empty strings meaning no state and no
    // person. A filter builds its own condition for the tree, so any of them could bring back the
    // activity the plain tree hides.
    for (const char* state : {"", "NaoVisto", "NaoCiente", "PendenteConclusao", "Concluido", "NaoConcluido"})
        for (const char* person : {"ANA", "CAIO", ""}) {
            filterBy(s, [&] {
                pick(child<QComboBox>(s, u"FtAcompanhamento"_s), QLatin1String(person));
                // The panel is the same in every round and would keep the last state chosen, so
                // the buttons are unchecked before the new one is set.
                for (const char* r : {"NaoVisto", "NaoCiente", "PendenteConclusao", "Concluido", "NaoConcluido"})
                    child<QAbstractButton>(s, QLatin1String(r))->setChecked(false);
                if (*state)
                    child<QAbstractButton>(s, QLatin1String(state))->setChecked(true);
            });
            EXPECT_FALSE(shows(s, u"AT-00000001/24"_s)) << state << " " << person;
        }
    // A supervisor sees it.
    delete s;
    // CHEFE is in another sector and has no step on the activity, so the user type alone is what
    // makes it visible. The register is opened again to build the tree for this user.
    login(u"CHEFE"_s, u"SUPERVISOR"_s);
    s = open();
    EXPECT_TRUE(shows(s, u"AT-00000001/24"_s));
    // The item carries the name of its picture as user data, which lets the test check the private
    // mark without comparing images.
    for (QTreeWidgetItemIterator it(child<QTreeWidget>(s, u"TreeAtividade"_s)); *it; ++it)
        if ((*it)->text(0).startsWith(u"AT-00000001/24"_s))
            EXPECT_EQ((*it)->data(0, Qt::UserRole).toString(), u"privado"_s) << "the private activity has its own picture";
}

TEST_F(Atividades, TheTreeAndItsFilter)
{
    activity(u"AT-00000001/24"_s, u"ACME LTDA"_s, u"BETO"_s, u"ANA"_s, u"SUPORTE"_s);
    // The deadline of 9 June lies one day before the fixed clock, so this is the one overdue
    // activity. SUPORTE then shows "Atrasado ( 1 )" and VENDAS, with two activities in time,
    // "Atrasado ( 0 )".
    activity(u"AT-00000002/24"_s, u"ACME LTDA"_s, u"CAIO"_s, u"ANA"_s, u"SUPORTE"_s, u"F"_s, u"2024-06-09 00:00:00"_s);
    activity(u"AT-00000003/24"_s, u"ACME LTDA"_s, u"ANA"_s, u"ANA"_s, u"VENDAS"_s);
    activity(u"AT-00000004/24"_s, u"OUTRA"_s, u"ANA"_s, u"ANA"_s, u"VENDAS"_s);
    TAtendimento* s = open();
    const QStringList c = captions(s);
    EXPECT_EQ(c.value(0), u"Setor"_s);
    // The number counts the activities of the sector. Either spelling of the sector's name is
    // accepted.
    EXPECT_TRUE(c.contains(u"Suporte ( 2 )"_s) || c.contains(u"SUPORTE ( 2 )"_s)) << qPrintable(c.join(u'\n'));
    EXPECT_TRUE(c.contains(u"Atrasado ( 1 )"_s));
    EXPECT_TRUE(c.contains(u"Atrasado ( 0 )"_s)) << "a sector without overdue work keeps its node";
    // The start of 8 June 10:00 lies 2 days before the fixed clock. The second half of the
    // condition accepts any other number of days, as long as number and customer are written this
    // way.
    EXPECT_TRUE(c.contains(u"AT-00000001/24 - Acme Ltda ( 2 dias )"_s) || std::any_of(c.begin(), c.end(), [](const QString& x) {
                    return x.startsWith(u"AT-00000001/24 - Acme Ltda ( "_s);
                })) << qPrintable(c.join(u'\n'));
    EXPECT_EQ(s->windowTitle(), u" 4 Atividade(s) "_s);
    // ACME alone finds ACME LTDA, so part of the name is enough. OUTRA drops out and the title
    // goes from 4 to 3 activities.
    filterBy(s, [&] { child<QLineEdit>(s, u"FtCliente"_s)->setText(u"ACME"_s); });
    EXPECT_EQ(s->windowTitle(), u" 3 Atividade(s) [Cliente = ACME]"_s);
    // The same filter is worded twice: spaced and in square brackets for the window title, compact
    // and in round brackets in the filter's own caption.
    EXPECT_EQ(s->filter().caption, u" (Cliente=ACME)"_s);
    EXPECT_FALSE(shows(s, u"AT-00000004/24"_s));
    child<QTreeWidget>(s, u"TreeAtividade"_s)->expandAll();
    keepPicture(s, u"atividades_registro.png"_s);
    // No scratch table is left behind.
    EXPECT_EQ(value(u"select count(*) from information_schema.tables where table_schema='"_s + hub_->folder().base()
                    + u"' and engine='MyISAM' and table_name like 'tmp%'"_s),
              u"0"_s);

    // Choosing an activity shows its pages; a group hides them.
    auto* tree = child<QTreeWidget>(s, u"TreeAtividade"_s);
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).startsWith(u"AT-00000003/24"_s))
            tree->setCurrentItem(*it);
    EXPECT_TRUE(child<QWidget>(s, u"PaginasDireita"_s)->isVisible());
    EXPECT_EQ(child<QLineEdit>(s, u"DbNumero"_s)->text(), u"AT-00000003/24"_s);
    // Typing into a grey box is refused.
    QTest::keyClicks(child<QLineEdit>(s, u"DbNumero"_s), u"9"_s);
    EXPECT_EQ(lastMessage(), u"ANA os Campos em Cinza não podem ser Alterados !!!"_s);
    EXPECT_EQ(child<QLineEdit>(s, u"DbNumero"_s)->text(), u"AT-00000003/24"_s);
    // The first top level item is the "Setor" group, which stands for no activity, so the pages on
    // the right have nothing to show.
    tree->setCurrentItem(tree->topLevelItem(0));
    EXPECT_FALSE(child<QWidget>(s, u"PaginasDireita"_s)->isVisible());
}

TEST_F(Atividades, OneActivityByItsKeyAndTheConcludedMode)
{
    activity(u"AT-00000001/24"_s, u"ACME"_s, u"BETO"_s, u"ANA"_s, u"SUPORTE"_s);
    activity(u"AT-00000002/24"_s, u"ACME"_s, u"BETO"_s, u"ANA"_s, u"SUPORTE"_s);
    // The record number is given by the server, so it is read back and not assumed. It is the key
    // the opening screen takes as its first argument.
    const QString recno = value(u"select recno from `db`.atendcli where numero='AT-00000002/24'"_s);
    shell::Screens::open(hub(), QString(comms::screens::AbreAtividade), {recno, QString(), QString()});
    TAtendimento* s = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* a = qobject_cast<TAtendimento*>(w))
            s = a;
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(shows(s, u"AT-00000002/24"_s));
    EXPECT_FALSE(shows(s, u"AT-00000001/24"_s));
    // The key shows one activity for this opening, but is not left in the filter panel, where it
    // would narrow the next filter as well.
    EXPECT_EQ(child<QLineEdit>(s, u"FtRecno"_s)->text(), QString());

    // A document without an activity opens the inclusion with it filled.
    hub().office().OpenActivityForObject(u"VN-00000007/24"_s, u"ACME"_s);
    EXPECT_TRUE(child<QWidget>(s, u"PnInclusao"_s)->isVisible());
    EXPECT_EQ(child<QLineEdit>(s, u"IncluirDocumento"_s)->text(), u"VN-00000007/24"_s);
    EXPECT_EQ(child<QLineEdit>(s, u"IncluirCliente"_s)->text(), u"ACME"_s);
    // The first Esc closes just the inclusion panel, and the register stays open for the steps
    // that follow.
    QTest::keyClick(child<QLineEdit>(s, u"IncluirDocumento"_s), Qt::Key_Escape);
    EXPECT_FALSE(child<QWidget>(s, u"PnInclusao"_s)->isVisible());

    // In the concluded mode the tree is built from concluded activities, so the open one
    // disappears, and the box "Exibir50" comes checked.
    QTest::mouseClick(child<QWidget>(s, u"Botoes"_s)->findChild<QAbstractButton*>(u"Concluido"_s), Qt::LeftButton);
    EXPECT_TRUE(s->concludedMode());
    EXPECT_TRUE(child<QCheckBox>(s, u"Exibir50"_s)->isChecked());
    EXPECT_FALSE(shows(s, u"AT-00000002/24"_s));
    // The same key that opens the inclusion in the normal mode does nothing here.
    QTest::keyClick(s, Qt::Key_Insert);
    EXPECT_FALSE(child<QWidget>(s, u"PnInclusao"_s)->isVisible());
}

TEST_F(Atividades, ListsLeaveOutVacationsAndLookupsAskTheirRight)
{
    TAtendimento* s = open();
    // This list was filled when the register was created, with DUDA left out because her vacation
    // includes the fixed day.
    auto* responsible = child<QComboBox>(s, u"FtResponsavel"_s);
    EXPECT_EQ(responsible->findText(u"DUDA"_s), -1);
    EXPECT_NE(responsible->findText(u"BETO"_s), -1);
    // On vacation himself, the logged user still is in the inclusion lists.
    delete s;
    login(u"DUDA"_s, u"NORMAL"_s);
    s = open();
    EXPECT_NE(child<QComboBox>(s, u"IncluirResponsavel"_s)->findText(u"DUDA"_s), -1);
    EXPECT_TRUE(names(child<QListWidget>(s, u"IncluirPessoas"_s)).contains(u"DUDA"_s));
    // The exception for the logged user holds for the inclusion lists; the filter by creator still
    // leaves her out.
    EXPECT_EQ(child<QComboBox>(s, u"FtCriador"_s)->findText(u"DUDA"_s), -1);
    // The kinds hidden are not offered.
    EXPECT_EQ(child<QComboBox>(s, u"IncluirProblema"_s)->findText(u"OCULTA"_s), -1);
}

// In the in-house mode the systems offered are the company folder's, or
// "teste" when it has none.
TEST_F(Atividades, TheInHouseSystemsComeFromTheCompanyFolder)
{
    // This is a second database beside the hub's own, so the statements name it directly and do
    // not pass through sql(). It may already exist on the server, hence the "if not exists" and
    // the delete before the rows are written.
    for (const char* q : {"create database if not exists Empresa", "create table if not exists Empresa.versao (NomeResumido varchar(20))",
                          "delete from Empresa.versao", "insert into Empresa.versao values ('ZIV'),('ABC')"})
        ASSERT_TRUE(serverExec(QLatin1String(q))) << q;
    exec(u"create table if not exists `db`.versao (NomeResumido varchar(20))"_s);
    exec(u"delete from `db`.versao"_s);
    // A table of the same name in the hub's own database, with a different system in it. If REDE
    // were offered, the list would have been read from the wrong place.
    exec(u"insert into `db`.versao values ('REDE')"_s);
    // The module name is what switches the screen to the in-house mode. SetUp writes the usual
    // name again before the next test.
    hub().setSetting(u"NomeModulo"_s, u"morvekhaus"_s);
    const auto offered = [](TAtendimento* s) {
        QStringList out;
        auto* box = child<QComboBox>(s, u"IncluirSistema"_s);
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    };
    TAtendimento* s = open();
    EXPECT_EQ(offered(s), (QStringList{u"ZIV"_s, u"ABC"_s}));
    // The list is filled as the register is created, so a change in the table is seen through a
    // new register.
    delete s;
    ASSERT_TRUE(serverExec(u"delete from Empresa.versao"_s));
    s = open();
    EXPECT_EQ(offered(s), QStringList{u"teste"_s});
    // SetUp does not know this table, so the test removes it itself.
    exec(u"drop table `db`.versao"_s);
}

TEST_F(Atividades, TheSubjectsTableNeedsItsRight)
{
    QStringList opened;
    // Answers for the subjects screen while this object lives, noting the first argument of the
    // request instead of showing a window. An empty list afterwards proves that the refusal came
    // before the screen was asked for.
    const shell::ScopedOpener subjects(u"TTabelasAdmin.EditarAssunto"_s, [&](const shell::ScreenRequest& r) { opened << r.args.value(0); });
    TAtendimento* s = open();
    QTest::keyClick(s, Qt::Key_Insert);
    pick(child<QComboBox>(s, u"IncluirAssunto"_s), u"REDE"_s);
    QTest::mouseClick(child<QWidget>(s, u"LbIncluirAssunto"_s), Qt::LeftButton);
    EXPECT_EQ(lastMessage(), u"ANA, você não tem direito a ver a tabela de assuntos, fale com seu SUPERVISOR !!!"_s);
    EXPECT_TRUE(opened.isEmpty());
    // The right is added while the register stays open. The same click now passes, and the screen
    // is asked for with the subject chosen in the box.
    hub().ListaDireitos << u"duredivassuntover"_s;
    QTest::mouseClick(child<QWidget>(s, u"LbIncluirAssunto"_s), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{u"REDE"_s});
}

TEST_F(Atividades, EscClosesTheFilterPanelAndTheRegisterBehindIt)
{
    // Held by QPointer because the Esc at the end may destroy the register, and the test has to
    // look at it once more after that.
    QPointer<TAtendimento> s = open();
    // Applying an empty filter leaves the panel closed and the plain "Filtro" button in the
    // toolbar, so the next click opens the panel afresh.
    filterBy(s, [] {});
    QTest::mouseClick(child<QWidget>(s, u"Botoes"_s)->findChild<QAbstractButton*>(u"Filtro"_s), Qt::LeftButton);
    ASSERT_TRUE(child<QWidget>(s, u"PnFiltro"_s)->isVisible());
    // The period's dates come with their calendars, beside them.
    for (const char* date : {"FtAberturaInicio", "FtAberturaFim", "FtConclusaoInicio", "FtConclusaoFim"}) {
        // A calendar button is named after its box with "Cal" in front. Sharing the parent is what
        // keeps the two side by side when the layout changes.
        auto* calendar = child<QToolButton>(s, u"Cal"_s + QLatin1String(date));
        ASSERT_TRUE(calendar && calendar->isVisible()) << date;
        auto* edit = child<QLineEdit>(s, QLatin1String(date));
        EXPECT_EQ(calendar->parentWidget(), edit->parentWidget()) << date;
    }
    keepPicture(s, u"atividades_filtro.png"_s);
    // The panel moves by its title.
    auto* panel = child<QWidget>(s, u"PnFiltro"_s);
    auto* title = child<QLabel>(s, u"LbPnFiltro"_s);
    const QPoint before = panel->pos();
    QTest::mousePress(title, Qt::LeftButton, {}, QPoint(5, 5));
    // The move is built by hand so that it can carry the left button as held down, which
    // QTest::mouseMove has no argument for. From (5,5) to (45,35) the mouse goes 40 to the right
    // and 30 down, and the panel must follow by exactly that.
    QMouseEvent move(QEvent::MouseMove, QPointF(45, 35), title->mapToGlobal(QPointF(45, 35)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(title, &move);
    QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(45, 35));
    EXPECT_EQ(panel->pos(), before + QPoint(40, 30));
    QTest::keyClick(child<QLineEdit>(s, u"FtCliente"_s), Qt::Key_Escape);
    // Objects marked with deleteLater go when an event loop handles the request, and none runs
    // here, so the requests are delivered by hand. The check accepts a register that is destroyed
    // or merely hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(s.isNull() || !s->isVisible());
}

// ---- working an activity on the register

namespace {

// Adds to the empty register one activity whose three steps are in different states: the creator's
// is complete, those of the responsible and of the follower are untouched. A test logs in first
// and opens afterwards, because opening the activity marks the logged user's own step as seen.
class AtividadeTrabalho : public Atividades {
protected:
    // AT-1 by ANA for BETO, CAIO following, the deadline two days ahead.
    void SetUp() override
    {
        // The base has to run first: it empties the tables, and would remove these rows if it came
        // later.
        Atividades::SetUp();
        // The value is 0 and "resumoproblema" is left unset, so tests of the payment or of
        // renaming set them themselves. The deadline of 12 June 18:00 is the moment from which the
        // alert is later counted.
        exec(u"insert into `db`.atendcli (numero,cliente,responsavel,atendente,setor,empresa,privado,inicio,prazoconclusao,problema,total) "
             "values ('AT-00000001/24','ACME','BETO','ANA','SUPORTE','LOJA','F','2024-06-08 10:00:00','2024-06-12 18:00:00','Toner',0)"_s);
        exec(u"insert into `db`.andamat (numero,atendente,inicio,lido,ciente,fim,andamento) values "
             "('AT-00000001/24','ANA','2024-06-08 10:00:00','2024-06-08 10:00:00','2024-06-08 10:00:00','2024-06-08 10:00:00','<- Criador -> '),"
             "('AT-00000001/24','BETO','2024-06-08 10:00:00',null,null,null,'<- Responsável Atenção -> '),"
             "('AT-00000001/24','CAIO','2024-06-08 10:00:00',null,null,null,'<- Acompanhe -> ')"_s);
    }
    // Finds the activity by the start of its caption and makes it current, which loads its pages
    // and steps. A test checks currentActivity() afterwards when it depends on the right one being
    // loaded.
    static TAtendimento* openActivity()
    {
        TAtendimento* s = open();
        auto* tree = child<QTreeWidget>(s, u"TreeAtividade"_s);
        tree->expandAll();
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0).startsWith(u"AT-00000001/24"_s)) {
                tree->setCurrentItem(*it);
                break;
            }
        return s;
    }
    static QTableView* grid(TAtendimento* s) { return child<QTableView>(s, u"DbgAcompanhamento"_s); }
    // The first column holds the person. The row is looked up before a cell is used, so the tests
    // do not depend on the order of the steps in the grid; -1 means the person has no step.
    static int rowOf(TAtendimento* s, const QString& person)
    {
        auto* m = grid(s)->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toString() == person)
                return r;
        return -1;
    }
    // Columns are given by position: 2 is when the step was seen, 3 when it was acknowledged, 4
    // when it was concluded. The wait matters because a cell still below the viewport's edge would
    // make the click land outside the grid.
    static void doubleClick(TAtendimento* s, const QString& person, int column)
    {
        QTableView* g = grid(s);
        const QModelIndex i = g->model()->index(rowOf(s, person), column);
        g->setCurrentIndex(i);
        // The pages laid out once the activity showed them.
        EXPECT_TRUE(testing_support::waitFor([&] { return g->viewport()->height() > g->visualRect(i).bottom(); }));
        // Its first press, then the double click itself.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
    }
};

TEST_F(AtividadeTrabalho, OpeningMarksOnlyTheOwnStepSeenOnce)
{
    login(u"BETO"_s, u"NORMAL"_s);
    TAtendimento* s = openActivity();
    ASSERT_EQ(s->currentActivity().numero, u"AT-00000001/24"_s);
    // Opening writes the clock into "lido" and adds a line to the text, keeping the marker that
    // was there. The query joins both columns, so a moment without its line would fail too.
    EXPECT_EQ(value(u"select concat(lido,'|',andamento) from `db`.andamat where atendente='BETO'"_s),
              u"2024-06-10 10:00:00|<- Responsável Atenção -> \r\n-- Visto --> BETO - 10/06/2024 10:00)"_s);
    // The sector of "5 Prazos e Tempos" is the activity's.
    EXPECT_EQ(child<QLineEdit>(s, u"DbSetor"_s)->text(), u"SUPORTE"_s);
    // The grid shows the moment written.
    auto* steps = grid(s)->model();
    EXPECT_EQ(steps->headerData(2, Qt::Horizontal).toString(), u"Visto"_s);
    EXPECT_FALSE(steps->index(rowOf(s, u"BETO"_s), 2).data().toString().isEmpty());
    // Both ways of loading the activity again are called directly. A second note would raise the
    // count, since it looks at the text of the steps of all three people.
    s->MontaAndamento();
    s->TreeAtividadeChange();
    EXPECT_EQ(value(u"select count(*) from `db`.andamat where andamento like '%Visto%'"_s), u"1"_s) << "opening again adds nothing";
    // CAIO's unseen row: red text, maroon person cell.
    auto* m = grid(s)->model();
    // BETO is the one looking, so CAIO's step must stay unseen in the table, and the grid must
    // show that state by its colours.
    const int caio = rowOf(s, u"CAIO"_s);
    EXPECT_EQ(m->index(caio, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_EQ(m->index(caio, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(128, 0, 0));
    EXPECT_EQ(value(u"select ifnull(lido,'-') from `db`.andamat where atendente='CAIO'"_s), u"-"_s);
    child<QTabWidget>(s, u"PaginasBaixo"_s)->setCurrentIndex(1);
    EXPECT_TRUE(child<QTextEdit>(s, u"RichAcompanhamento"_s)->toPlainText().contains(u"<- Acompanhe ->"_s));
    child<QTabWidget>(s, u"PaginasBaixo"_s)->setCurrentIndex(0);
    keepPicture(s, u"atividades_passos.png"_s);
}

TEST_F(AtividadeTrabalho, TheGridsDoubleClicksRefuseWhatTheyMust)
{
    TAtendimento* s = openActivity();
    // ANA's step was born finished with the creation of the activity, and its cells cannot be
    // edited even by ANA herself.
    doubleClick(s, u"ANA"_s, 6);
    EXPECT_EQ(lastMessage(), u"ANA não é possível alterar um lançamento original da criação da Atividade !!!"_s);
    // Only the creator moves the whole activity's deadline.
    login(u"CAIO"_s, u"NORMAL"_s);
    // The calendar picture is an action inside the line edit. It is triggered directly, and the
    // creator's name in brackets in the message comes from the activity.
    child<QLineEdit>(s, u"DbPrazoConclusao"_s)->findChild<QAction*>(u"ImPrazo"_s)->trigger();
    EXPECT_EQ(lastMessage(), u"CAIO só quem pode alterar o prazo é o criador [ANA] !!!"_s);
    // Loads the activity again with CAIO as the user before his own step is tried.
    s->TreeAtividadeChange();
    // CAIO's step has no acknowledgement yet, so the conclusion is refused and the current cell
    // moves from column 4 to column 3, the one to be filled first.
    doubleClick(s, u"CAIO"_s, 4);
    EXPECT_EQ(lastMessage(), u"CAIO só pode dar conclusão depois de dar Ciente !!!"_s);
    EXPECT_EQ(grid(s)->currentIndex().column(), 3) << "on to Ciente";
}

TEST_F(AtividadeTrabalho, TheFirstAlertAcknowledgesTheStep)
{
    login(u"BETO"_s, u"NORMAL"_s);
    TAtendimento* s = openActivity();
    doubleClick(s, u"BETO"_s, 3);
    ASSERT_TRUE(child<QWidget>(s, u"PnAlerta"_s)->isVisible());
    EXPECT_EQ(child<QLabel>(s, u"LbPnAlerta"_s)->text(), u"Data Hora do Primeiro Alerta"_s);
    // The step has no deadline of its own, so the suggested alert is the activity's deadline, 12
    // June 18:00.
    EXPECT_EQ(child<QLineEdit>(s, u"AlertaData"_s)->text(), u"12/06/2024 18:00"_s);
    auto* choice = child<QComboBox>(s, u"CbRemarcar"_s);
    choice->setFocus();
    // Chosen by keys and not by setting the index, so the box reacts as it does to a user. Three
    // steps down is "1 dia antes", which takes 12/06/2024 18:00 back to 11/06/2024 18:00.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(choice, Qt::Key_Down);
    EXPECT_EQ(choice->currentText(), u"1 dia antes"_s);
    EXPECT_EQ(child<QLineEdit>(s, u"AlertaData"_s)->text(), u"11/06/2024 18:00"_s);
    keepPicture(s, u"atividades_alerta.png"_s);
    QTest::mouseClick(child<QPushButton>(s, u"SigaPrevisaoAlerta"_s), Qt::LeftButton);
    EXPECT_FALSE(child<QWidget>(s, u"PnAlerta"_s)->isVisible()) << qPrintable(lastMessage());
    // Confirming the alert writes both columns: the acknowledgement takes the clock, and the alert
    // takes the date left in the panel.
    EXPECT_EQ(value(u"select concat(ciente,'|',alerta) from `db`.andamat where atendente='BETO'"_s),
              u"2024-06-10 10:00:00|2024-06-11 18:00:00"_s);
}

TEST_F(AtividadeTrabalho, TheResponsibleConcludesAndReturnsAndTheActivityIsArchived)
{
    // CAIO's step is finished beforehand, since an open step would keep the activity in the
    // register. BETO's is seen and acknowledged, since a conclusion is refused without the
    // acknowledgement.
    exec(u"update `db`.andamat set fim='2024-06-09 10:00:00' where atendente='CAIO'"_s);
    exec(u"update `db`.andamat set lido='2024-06-09 10:00:00',ciente='2024-06-09 10:00:00' where atendente='BETO'"_s);
    login(u"BETO"_s, u"NORMAL"_s);
    TAtendimento* s = openActivity();
    doubleClick(s, u"BETO"_s, 4);
    ASSERT_TRUE(child<QWidget>(s, u"PnConclusao"_s)->isVisible());
    EXPECT_EQ(child<QLabel>(s, u"LbPnConclusao"_s)->text(), u"Conclusão da Atividade AT-00000001/24"_s);
    // Confirmed first with an empty text: the panel must refuse and stay open, so that the
    // solution can be typed and the same button used again.
    QTest::mouseClick(child<QPushButton>(s, u"SigaConclusao"_s), Qt::LeftButton);
    EXPECT_EQ(lastMessage(), u"BETO necessário preencher solução da atividade !!!"_s);
    QTest::keyClicks(child<QPlainTextEdit>(s, u"ConclusaoTexto"_s), u"Toner trocado"_s);
    keepPicture(s, u"atividades_conclusao.png"_s);
    QTest::mouseClick(child<QPushButton>(s, u"SigaConclusao"_s), Qt::LeftButton);
    // The responsible's conclusion also closes the activity itself, with the clock and the text
    // just typed. It is still in the register, because the customer has not been answered.
    EXPECT_EQ(value(u"select concat(fim,'|',solucao) from `db`.atendcli"_s), u"2024-06-10 10:00:00|Toner trocado"_s);
    // The return to the customer by a double click, stored by "&Salvar", archives it.
    hub().setSetting(u"DataHoraDisplay"_s, u"10/06/2024 10:30"_s);
    QTest::mouseClick(child<QLineEdit>(s, u"DbRetornoCliente"_s), Qt::LeftButton);
    QTest::mouseDClick(child<QLineEdit>(s, u"DbRetornoCliente"_s), Qt::LeftButton);
    EXPECT_EQ(child<QLineEdit>(s, u"DbRetornoCliente"_s)->text(), u"10/06/24 10:30"_s) << qPrintable(lastMessage());
    QTest::mouseClick(child<QWidget>(s, u"Botoes"_s)->findChild<QAbstractButton*>(u"Gravar"_s), Qt::LeftButton);
    // With the conclusion, the return and no open step the save moves the activity: its row leaves
    // the register for "concluid" and its three steps go to "andamhs". The archive keeps the
    // deadline as a date, so 18:00 is gone.
    EXPECT_EQ(value(u"select count(*) from `db`.atendcli"_s), u"0"_s);
    EXPECT_EQ(value(u"select concat(solucao,'|',retornocliente,'|',prazoconclusao) from `db`.concluid"_s),
              u"Toner trocado|2024-06-10 10:30:00|2024-06-12"_s);
    EXPECT_EQ(value(u"select count(*) from `db`.andamhs"_s), u"3"_s);
}

// With "duredivsolucaodataretorno" the conclusion returns to the customer in
// the same step, so the concluded activity is archived at once.
TEST_F(AtividadeTrabalho, TheConclusionReturnsToTheCustomerWhenTheOptionIsOn)
{
    // The same starting point as in the test before, so that the option is the one difference: no
    // double click on the return and no save are needed here.
    exec(u"update `db`.andamat set fim='2024-06-09 10:00:00' where atendente='CAIO'"_s);
    exec(u"update `db`.andamat set lido='2024-06-09 10:00:00',ciente='2024-06-09 10:00:00' where atendente='BETO'"_s);
    hub().ListaConfigRede << u"duredivsolucaodataretorno"_s;
    login(u"BETO"_s, u"NORMAL"_s);
    TAtendimento* s = openActivity();
    doubleClick(s, u"BETO"_s, 4);
    ASSERT_TRUE(child<QWidget>(s, u"PnConclusao"_s)->isVisible());
    QTest::keyClicks(child<QPlainTextEdit>(s, u"ConclusaoTexto"_s), u"Toner trocado"_s);
    QTest::mouseClick(child<QPushButton>(s, u"SigaConclusao"_s), Qt::LeftButton);
    // Reads both tables, so the row is found wherever the activity is. The expected text holds the
    // same moment twice, as the return takes the time of the conclusion.
    EXPECT_EQ(value(u"select concat(fim,'|',ifnull(retornocliente,'')) from `db`.atendcli union all "
                    "select concat(fim,'|',retornocliente) from `db`.concluid"_s),
              u"2024-06-10 10:00:00|2024-06-10 10:00:00"_s);
}

TEST_F(AtividadeTrabalho, TypingTheReturnAndEmptyingTheConclusion)
{
    // The solution is already filled, so a double click on "Concluído" can conclude the activity
    // without asking for a text.
    exec(u"update `db`.atendcli set solucao='Feito'"_s);
    login(u"ANA"_s, u"NORMAL"_s);
    TAtendimento* s = openActivity();
    ASSERT_EQ(s->currentActivity().numero, u"AT-00000001/24"_s);
    auto* fim = child<QLineEdit>(s, u"DbFim"_s);
    auto* retorno = child<QLineEdit>(s, u"DbRetornoCliente"_s);
    // Replaces the content as a user does and confirms with Return. With an empty text nothing is
    // typed after the Backspace, which is how the box is emptied further down.
    const auto type = [](QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    };
    // The conclusion cannot be typed, just set by a double click; the refused keys must leave the
    // box empty.
    type(fim, u"11/06/24 09:00"_s);
    EXPECT_EQ(lastMessage(), u"ANA os Campos em Cinza não podem ser Alterados !!!"_s);
    EXPECT_EQ(fim->text(), QString());
    // Two refusals in a row, each putting the box back to empty: first a text that is no date,
    // then a valid date while the activity is not yet concluded.
    type(retorno, u"31/02/2024x"_s);
    EXPECT_EQ(lastMessage(), u"Data Invalida !!!"_s);
    EXPECT_EQ(retorno->text(), QString());
    type(retorno, u"10/06/2024 11:00"_s);
    EXPECT_EQ(lastMessage(), u"Não é possível Retornar ao cliente sem ter concluído a Atividade !!!"_s);
    EXPECT_EQ(retorno->text(), QString());
    // Concluded by a double click, the return typed by the creator, both stored by "&Salvar";
    // CAIO's open step keeps the activity in the register.
    QTest::mouseClick(fim, Qt::LeftButton);
    QTest::mouseDClick(fim, Qt::LeftButton);
    type(retorno, u"10/06/2024 11:00"_s);
    EXPECT_EQ(retorno->text(), u"10/06/24 11:00"_s) << qPrintable(lastMessage());
    QTest::mouseClick(child<QWidget>(s, u"Botoes"_s)->findChild<QAbstractButton*>(u"Gravar"_s), Qt::LeftButton);
    EXPECT_EQ(value(u"select concat(retornocliente,'|',fim) from `db`.atendcli"_s), u"2024-06-10 11:00:00|2024-06-10 10:00:00"_s);
    // Emptying "Concluído" reopens it at once, without "&Salvar".
    ASSERT_EQ(fim->text(), u"10/06/24 10:00"_s);
    // The one change typed into this box that is accepted is emptying it. It goes straight to the
    // table, and the activity held in memory must lose its conclusion as well.
    type(fim, QString());
    EXPECT_EQ(value(u"select ifnull(fim,'-') from `db`.atendcli"_s), u"-"_s);
    EXPECT_FALSE(s->currentActivity().fim.isValid());
    EXPECT_EQ(fim->text(), QString());
}

TEST_F(AtividadeTrabalho, AConclusionSavedFromItsBoxIsShownAsStoredWithoutARefusal)
{
    exec(u"update `db`.atendcli set solucao='Feito'"_s);
    login(u"ANA"_s, u"NORMAL"_s);
    TAtendimento* s = openActivity();
    auto* fim = child<QLineEdit>(s, u"DbFim"_s);
    s->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s));
    QTest::mouseClick(fim, Qt::LeftButton);
    QTest::mouseDClick(fim, Qt::LeftButton);
    ASSERT_EQ(fim->text(), u"10/06/24 10:00"_s) << qPrintable(lastMessage());
    // Forgets the earlier messages, so the empty lastMessage() below speaks for what happens from
    // the save onwards.
    ui::MessageBoxScript::clear();
    // "&Salvar" while the box keeps the focus, then the user goes on.
    QTest::mouseClick(child<QWidget>(s, u"Botoes"_s)->findChild<QAbstractButton*>(u"Gravar"_s), Qt::LeftButton);
    EXPECT_EQ(value(u"select ifnull(fim,'-') from `db`.atendcli"_s), u"2024-06-10 10:00:00"_s);
    // The box loses the focus and then gets a Return, two moments at which its text could be taken
    // for something typed and refused as a grey field. It must keep the stored moment without a
    // message.
    child<QTreeWidget>(s, u"TreeAtividade"_s)->setFocus();
    QTest::keyClick(fim, Qt::Key_Return);
    EXPECT_EQ(lastMessage(), QString());
    EXPECT_EQ(fim->text(), u"10/06/24 10:00"_s);
    EXPECT_TRUE(s->currentActivity().fim.isValid());

    // The follow-up grid shows every column whole at 1024x768.
    EXPECT_LE(s->frameGeometry().width(), 1024);
    EXPECT_LE(s->frameGeometry().height(), 768);
    QTableView* g = grid(s);
    // The widths below mean nothing until the grid is shown and laid out, hence the wait for a
    // real viewport width.
    ASSERT_TRUE(testing_support::waitFor([&] { return g->isVisible() && g->viewport()->width() > 100; }));
    // The right edge of a column is its position plus its width. If it lies beyond the viewport
    // the column is cut or has to be scrolled to.
    for (int c = 0; c < g->model()->columnCount(); ++c)
        EXPECT_LE(g->columnViewportPosition(c) + g->columnWidth(c), g->viewport()->width())
            << qPrintable(g->model()->headerData(c, Qt::Horizontal).toString());
    const QModelIndex own = g->model()->index(rowOf(s, u"ANA"_s), 1);
    EXPECT_GE(g->columnWidth(1), g->fontMetrics().horizontalAdvance(own.data().toString())) << "the dates are not cut";
    // Every tab of the activity's pages shows whole.
    auto* pages = child<QTabWidget>(s, u"PaginasDireita"_s);
    // The last tab's right edge must lie within the pages. That alone could also be true of a
    // scrolled tab bar, so the first tab is checked to begin at 0.
    const QRect last = pages->tabBar()->tabRect(pages->count() - 1);
    EXPECT_LE(pages->tabBar()->mapTo(pages, last.topRight()).x(), pages->width()) << pages->tabText(pages->count() - 1).toStdString();
    EXPECT_EQ(pages->tabBar()->tabRect(0).left(), 0) << "the tabs are not scrolled";
    keepPicture(s, u"atividades_concluida.png"_s);
}

TEST_F(AtividadeTrabalho, TheCreatorTypesTheActivitysBoxes)
{
    (*hub_)->schema().RebuildTable(u"perfil"_s, false);
    exec(u"delete from `db`.perfil"_s);
    login(u"CAIO"_s, u"NORMAL"_s);
    TAtendimento* s = openActivity();
    ASSERT_EQ(s->currentActivity().numero, u"AT-00000001/24"_s);
    // Hands back the text the box shows after Return, not the text typed. A refused change is
    // therefore seen as the old content, such as ACME after XPTO was typed.
    const auto type = [s](const char* column, const QString& text) {
        auto* box = child<QLineEdit>(s, u"Db"_s + QLatin1String(column));
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        return box->text();
    };
    // CAIO only follows this activity, so both boxes refuse him, with different messages: the
    // customer is for the creator or a supervisor, while the name is open to the responsible and
    // to special rights too.
    EXPECT_EQ(type("Cliente", u"XPTO"_s), u"ACME"_s);
    EXPECT_EQ(lastMessage(), u"CAIO, esse campo só pode ser alterado por [ANA] ou por um Supervisor !!!"_s);
    EXPECT_EQ(type("ResumoProblema", u"Troca"_s), QString());
    EXPECT_EQ(lastMessage(), u"CAIO, esse campo só pode ser alterado pelo Criador, Responsável ou com direitos especiais !!!"_s);

    login(u"ANA"_s, u"NORMAL"_s);
    // ALTA is not among the two priorities SetUp writes, so the box goes back to empty; URGENTE is
    // one of them and stays.
    EXPECT_EQ(type("Prioridade", u"ALTA"_s), QString());
    EXPECT_EQ(lastMessage(), u"Tipo de Prioridade não Cadastrado !!!"_s);
    EXPECT_EQ(type("Prioridade", u"URGENTE"_s), u"URGENTE"_s);
    EXPECT_EQ(type("Contato", u"Maria"_s), u"Maria"_s);
    EXPECT_EQ(type("Total", u"150,5"_s), u"150,50"_s);
    EXPECT_EQ(type("Total", u"150.50"_s), u"150,50"_s) << "the point is the comma";
    // Renaming: the creator needs the right too; without a profile the name stays, with a warning.
    EXPECT_EQ(type("ResumoProblema", u"Troca"_s), QString());
    // The right is added with the activity still open. Once the customer has a profile, the next
    // change of the name shows it in "MemoPerfil".
    hub().ListaDireitos << u"duredivalteraratividade"_s;
    EXPECT_EQ(type("ResumoProblema", u"Troca de toner"_s), u"Troca de toner"_s);
    EXPECT_EQ(lastMessage(), u"Cliente não tem Perfil, Informe a Gerente !!!"_s);
    exec(u"insert into `db`.perfil (cliente,perfil) values ('ACME','Cliente exigente')"_s);
    EXPECT_EQ(type("ResumoProblema", u"Troca de toner preto"_s), u"Troca de toner preto"_s);
    EXPECT_EQ(child<QTextEdit>(s, u"MemoPerfil"_s)->toPlainText(), u"Cliente exigente"_s);
    // The accepted values reach the row together with this save. The value shown as 150,50 is
    // stored as 150.5000, and the customer CAIO tried to change is still ACME.
    QTest::mouseClick(child<QWidget>(s, u"Botoes"_s)->findChild<QAbstractButton*>(u"Gravar"_s), Qt::LeftButton);
    EXPECT_EQ(value(u"select concat_ws('|',cliente,prioridade,contato,total,resumoproblema) from `db`.atendcli"_s),
              u"ACME|URGENTE|Maria|150.5000|Troca de toner preto"_s);
}

// The system is one of the company's, the version, subject and deadline are
// typed, and all of it is what the save writes; the automation account's
// activities keep their creator.
TEST_F(AtividadeTrabalho, SystemVersionSubjectDeadlineAndCreatorAreSaved)
{
    // The systems are looked up in the company's database, which is outside the hub's own and is
    // not touched by SetUp, so its rows are replaced here.
    for (const char* q : {"create database if not exists Empresa", "create table if not exists Empresa.versao (NomeResumido varchar(20))",
                          "delete from Empresa.versao", "insert into Empresa.versao values ('ZIV')"})
        ASSERT_TRUE(serverExec(QLatin1String(q))) << q;
    // Names the automation account. It has to be known before the creator box is used, since that
    // box accepts this name and closes once the activity belongs to it.
    hub().setSetting(u"FuncionarioVirtual"_s, u"ROBO"_s);
    TAtendimento* s = openActivity();
    ASSERT_EQ(s->currentActivity().numero, u"AT-00000001/24"_s);
    const auto type = [s](const char* column, const QString& text) {
        auto* box = child<QLineEdit>(s, u"Db"_s + QLatin1String(column));
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        return box->text();
    };
    EXPECT_EQ(type("Sistema", u"XYZ"_s), QString());
    EXPECT_EQ(lastMessage(), u"Código do Sistema não Encontrado !!!"_s);
    EXPECT_EQ(type("Sistema", u"ZIV"_s), u"ZIV"_s);
    EXPECT_EQ(type("Versao", u"1.02.003-004"_s), u"1.02.003-004"_s);
    EXPECT_EQ(type("Assunto", u"IMPRESSORA"_s), u"IMPRESSORA"_s);
    // The deadline asks for its right, then for a date.
    EXPECT_EQ(type("PrazoConclusao", u"20/06/2024 17:30"_s), u"12/06/24 18:00"_s);
    EXPECT_EQ(lastMessage(), u"ANA, você não tem direito a alterar este campo !!!"_s);
    hub().ListaDireitos << u"duredivalterarprazo"_s;
    EXPECT_EQ(type("PrazoConclusao", u"31/02/2024"_s), u"12/06/24 18:00"_s);
    EXPECT_EQ(lastMessage(), u"Data Invalida !!!"_s);
    EXPECT_EQ(type("PrazoConclusao", u"20/06/2024 17:30"_s), u"20/06/24 17:30"_s);
    // ANA is the creator at this point, so the box is open and the activity can be handed to the
    // automation account.
    EXPECT_FALSE(child<QLineEdit>(s, u"DbAtendente"_s)->isReadOnly());
    EXPECT_EQ(type("Atendente", u"ROBO"_s), u"ROBO"_s);
    QTest::mouseClick(child<QWidget>(s, u"Botoes"_s)->findChild<QAbstractButton*>(u"Gravar"_s), Qt::LeftButton);
    // Customer and "privado" were not touched, and are read along to show that the save leaves
    // them as they were.
    EXPECT_EQ(value(u"select concat_ws('|',sistema,versao,assunto,prazoconclusao,atendente,cliente,privado) from `db`.atendcli"_s),
              u"ZIV|1.02.003-004|IMPRESSORA|2024-06-20 17:30:00|ROBO|ACME|F"_s);
    // Read again: the automation account's creator box is closed.
    EXPECT_TRUE(child<QLineEdit>(s, u"DbAtendente"_s)->isReadOnly());
}

// The summary listing, printed from its preview on a file printer and read
// back: the activity's row and its description are on the paper.
TEST_F(AtividadeTrabalho, TheSummaryListingPrintsWhatThePreviewShows)
{
    // Declared before the guard below, so it is destroyed after it: the printers are put back
    // while the folder of the PDF still exists.
    QTemporaryDir folder;
    const QString pdf = folder.filePath(u"listagem.pdf"_s);
    // Replaces the machine's printers with an empty list, so the result does not depend on where
    // the test runs. The one printer then added writes to the PDF file.
    print::overrideSystemPrinters(true, {}, {});
    print::setLocalPrinters({{u"ARQUIVO"_s, pdf}});
    const QString before = print::currentPrinter();
    print::setCurrentPrinter(u"ARQUIVO"_s);
    // A failed ASSERT leaves the test at once, and the printer settings belong to the whole
    // program, so they are restored by a guard and not by lines at the end.
    const auto restore = qScopeGuard([&] {
        print::setCurrentPrinter(before);
        print::setLocalPrinters({});
        print::overrideSystemPrinters(false);
    });
    TAtendimento* s = openActivity();
    QTest::mouseClick(child<QWidget>(s, u"Botoes"_s)->findChild<QAbstractButton*>(u"Preview"_s), Qt::LeftButton);
    auto* list = child<QListWidget>(s, u"ListaImprimir"_s);
    ASSERT_TRUE(list->isVisible());
    // The second entry of the list is the summary listing, whose title is looked for on the page
    // below.
    list->setCurrentRow(1);
    QTest::mouseClick(child<QPushButton>(s, u"SigaImprimir"_s), Qt::LeftButton);
    // Takes the newest of the open previews. With none open the index is -1, value() gives null,
    // and the ASSERT reports it.
    auto* preview = qobject_cast<printing::TPreImprimeNovo*>(printing::openPreviews().value(printing::openPreviews().size() - 1));
    ASSERT_NE(preview, nullptr) << "no preview was shown";
    QTest::mouseClick(preview->ImprimirPreImpressao, Qt::LeftButton);
    ASSERT_TRUE(preview->EscolherImpressora->isVisible());
    preview->EscolherImpressora->NomeImpressora->setCurrentText(u"ARQUIVO"_s);
    QTest::keyClick(preview->EscolherImpressora->SigaImpressao, Qt::Key_Return);
    // The text is taken from the finished PDF, so the check covers the printed page and not what
    // the preview holds in memory.
    const QString page = pdfPageText(pdfWords(pdf));
    preview->close();
    for (const QString& text : {u"Registro de Atividades Sintético"_s, u"AT-00000001/24"_s, u"ACME"_s, u"BETO"_s, u"SUPORTE"_s, u"Toner"_s})
        EXPECT_TRUE(page.contains(text)) << qPrintable(text) << "\n" << qPrintable(page);
}

// "Boleto" writes one slip row per ledger row of the activity, with the
// payer's block and the value with its decimals, then opens the slip screen.
TEST_F(AtividadeTrabalho, TheSlipButtonWritesTheSlipsOfTheActivitysLedgerRows)
{
    // The screens it asks for are not in this test program: their stand-ins show which.
    const testing_support::StandInsExpected standIns;
    (*hub_)->schema().RebuildTable(u"recpag"_s, false);
    exec(u"delete from `db`.recpag"_s);
    // Two ledger rows belong to this activity by the start of their document number. The third
    // belongs to AT-00000002/24 and must give no slip.
    exec(u"insert into `db`.recpag (tipo,documento,cliente,empresa,valorprevisto,datavencimento,datadocumento) values "
         "('R','AT-00000001/24-1','ACME','LOJA',150.5,'2024-07-10','2024-06-10'),('R','AT-00000001/24-2','ACME','LOJA',99.99,'2024-08-10','2024-06-10'),"
         "('R','AT-00000002/24-1','ACME','LOJA',7,'2024-07-10','2024-06-10')"_s);
    exec(u"insert into `db`.cliente (fantasia,nome,cgc,endereco,bairro,cidade,uf,cep,enderecocob) values "
         "('ACME','ACME COMERCIO LTDA','99999999/9999-99','RUA A 1','CENTRO','RECIFE','PE','50000-000','')"_s);
    // The list of shown screens is shared by the program, so earlier entries are removed before
    // the exact comparison at the end.
    shell::Screens::standInsShown().clear();
    // Switched off so that the click on the button returns instead of waiting in a modal window.
    // The guard puts the old value back, also when an ASSERT ends the test early.
    const bool modal = std::exchange(shell::Screens::modalStandIns(), false);
    const auto restore = qScopeGuard([modal] { shell::Screens::modalStandIns() = modal; });
    TAtendimento* s = openActivity();
    ASSERT_EQ(s->currentActivity().numero, u"AT-00000001/24"_s);
    QTest::mouseClick(child<QPushButton>(s, u"BtBoleto"_s), Qt::LeftButton);
    // The slips are written to the "boleto" table of the hub's temporary connection, not to the
    // ledger's database. The first 51 characters of the payer's block end exactly with the CNPJ,
    // which gains its points: 99999999/9999-99 becomes 99.999.999/9999-99.
    EXPECT_EQ(queryRows(hub().Tmp, u"select concat_ws('|',documento,datavencimento,valorprevisto,left(complemento,51)) as x "
                                    "from boleto order by documento"_s),
              (QStringList{u"AT-00000001/24-1|2024-07-10|150.5000|ACME COMERCIO LTDA (ACME)   CNPJ:99.999.999/9999-99"_s,
                           u"AT-00000001/24-2|2024-08-10|99.9900|ACME COMERCIO LTDA (ACME)   CNPJ:99.999.999/9999-99"_s}));
    EXPECT_EQ(shell::Screens::standInsShown(), QStringList{QString(finance::screens::BoletoMostrar)});
}

// "Pagamento" through the payment dialog as the user works it: three
// pre-dated instalments of the activity's value go to the ledger, the
// description notes the first, and a second payment is refused.
TEST_F(AtividadeTrabalho, ThePaymentDialogWritesTheInstalmentsAndNotesTheFirst)
{
    for (const char* t : {"recpag", "formapag", "caixa"})
        (*hub_)->schema().RebuildTable(QLatin1String(t), false);
    exec(u"delete from `db`.recpag"_s);
    exec(u"delete from `db`.formapag"_s);
    // The form of payment typed later into the pre-dated box, which has to exist in this table.
    exec(u"insert into `db`.formapag (descricao,administracao,dias) values ('BOLETO',0,0)"_s);
    // Divides into three without a remainder: 1234.56 / 3 = 411.52, so the instalments are equal
    // and no cent has to be placed.
    exec(u"update `db`.atendcli set total=1234.56"_s);
    exec(u"insert into `db`.cliente (fantasia,nome,limitecredito) values ('ACME','ACME COMERCIO LTDA',0)"_s);
    hub().setSetting(u"VendaContaCliente"_s, u"CAIXA"_s);
    TAtendimento* s = openActivity();
    ASSERT_EQ(s->currentActivity().numero, u"AT-00000001/24"_s);
    // Collects what goes wrong inside the dialog. The function given to whenShown is not the
    // test's own body, so it notes the failure and closes the dialog, and the ASSERT after the
    // click reports it.
    QString failed;
    // Arranged before the click, because the click does not return while the dialog is open. For
    // the same reason the failing paths reject the dialog, without which the test would wait for
    // good.
    whenShown([&failed] {
        QDialog* d = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == u"PagamentoVenda"_s && top->isVisible())
                d = qobject_cast<QDialog*>(top);
        if (!d) {
            failed = u"no payment dialog"_s;
            return;
        }
        const auto type = [d](const char* name, const QString& text) {
            auto* box = d->findChild<QLineEdit*>(QLatin1String(name));
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, text);
        };
        // F3 goes to whichever box holds the focus, or to the dialog when none does. The page is
        // then checked by name, since the boxes filled below belong to the pre-dated one.
        QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_F3);
        if (d->findChild<QTabWidget*>(u"TSForma"_s)->currentWidget()->objectName() != u"PgPreDatado"_s) {
            failed = u"F3 is not the pre-dated page"_s;
            d->reject();
            return;
        }
        type("CbPrincipal", u"SERVICOS"_s);
        type("CbSecundario", u"ATENDIMENTO"_s);
        type("DataContagem", u"10/06/2024"_s);
        type("QtdeParcelas", u"3"_s);
        type("Frequencia", u"30"_s);
        type("CbPreDatado", u"BOLETO"_s);
        QTest::keyClick(d->focusWidget(), Qt::Key_F7);
        QTest::keyClick(d->focusWidget(), Qt::Key_F8);
        // A dialog still open after F7 and F8 has refused something, so the messages shown are
        // added to the failure before it is closed.
        if (d->isVisible()) {
            failed = u"the dialog stayed open:"_s;
            for (const ui::ShownMessageBox& b : ui::MessageBoxScript::shown())
                failed += u"\n"_s + b.text;
            d->reject();
        }
    });
    QTest::mouseClick(child<QPushButton>(s, u"BtPagamento"_s), Qt::LeftButton);
    ASSERT_TRUE(failed.isEmpty()) << qPrintable(failed);
    EXPECT_EQ(rows(u"select concat_ws('|',documento,valorprevisto+0) as x from `db`.recpag order by documento"_s),
              (QStringList{u"AT-00000001/24-F01|411.5200"_s, u"AT-00000001/24-F02|411.5200"_s, u"AT-00000001/24-F03|411.5200"_s}));
    // The note goes at the end of the description, on a line of its own, with the first
    // instalment's document, its value and the user.
    EXPECT_TRUE(value(u"select problema from `db`.atendcli"_s).endsWith(u"\r\nPagamento AT-00000001/24-F01 R$ 411,52  Usuário:ANA"_s))
        << qPrintable(value(u"select problema from `db`.atendcli"_s));
    // No function waits for the dialog this time: the activity already has its payment, so a
    // message with its number is expected instead.
    QTest::mouseClick(child<QPushButton>(s, u"BtPagamento"_s), Qt::LeftButton);
    EXPECT_TRUE(lastMessage().contains(u"[AT-00000001/24]"_s)) << qPrintable(lastMessage());
}

TEST_F(AtividadeTrabalho, ForwardingThroughThePanel)
{
    // A person in a sector none of the others has, so the change of the activity's sector can be
    // seen.
    exec(u"insert into `db`.senhagr (apelido,setor,tipousuario) values ('DANI','CAMPO','NORMAL')"_s);
    login(u"BETO"_s, u"NORMAL"_s);
    TAtendimento* s = openActivity();
    QTest::mouseClick(child<QPushButton>(s, u"BtEncaminhar"_s), Qt::LeftButton);
    ASSERT_TRUE(child<QWidget>(s, u"PnEncaminhar"_s)->isVisible());
    // Nothing chosen: the panel stays with its refusal.
    QTest::mouseClick(child<QPushButton>(s, u"SigaNovoAndamento"_s), Qt::LeftButton);
    EXPECT_EQ(lastMessage(), u"BETO, defina o Responsável !!!"_s);
    pick(child<QComboBox>(s, u"NovoResponsavel"_s), u"DANI"_s);
    QTest::keyClicks(child<QPlainTextEdit>(s, u"NovoTexto"_s), u"Visite o cliente"_s);
    // The new deadline by its calendar picture.
    whenShown([] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* c = qobject_cast<shell::TCalendario*>(top); c && c->isVisible()) {
                c->CalendarioData->setSelectedDate(QDate(2024, 6, 14));
                QTest::mouseClick(c->BtOk, Qt::LeftButton);
            }
    });
    QTest::mouseClick(child<QToolButton>(s, u"ImPrazoAndamento"_s), Qt::LeftButton);
    // Just the day is compared: the calendar gives the date, and the time behind it is left open.
    // The stored column is cut to its first ten characters for the same reason.
    EXPECT_TRUE(child<QLineEdit>(s, u"NovoPrazo"_s)->text().startsWith(u"14/06/2024 "_s)) << qPrintable(child<QLineEdit>(s, u"NovoPrazo"_s)->text());
    keepPicture(s, u"atividades_encaminhar.png"_s);
    QTest::mouseClick(child<QPushButton>(s, u"SigaNovoAndamento"_s), Qt::LeftButton);
    EXPECT_FALSE(child<QWidget>(s, u"PnEncaminhar"_s)->isVisible()) << qPrintable(lastMessage());
    EXPECT_EQ(value(u"select left(prazo,10) from `db`.andamat where atendente='DANI'"_s), u"2024-06-14"_s);
    // Forwarding changes the activity itself too: the new person becomes the responsible, and the
    // sector follows from SUPORTE to CAMPO.
    EXPECT_EQ(value(u"select concat(responsavel,'|',setor) from `db`.atendcli"_s), u"DANI|CAMPO"_s);
    // The new step's text is built of three parts: who passed it on and when, the marker of the
    // responsible, and the text typed in the panel.
    EXPECT_EQ(value(u"select andamento from `db`.andamat where atendente='DANI'"_s),
              u"<- Origem -> BETO - 10/06/2024 10:00)\r\n<- Responsável Atenção -> \r\nVisite o cliente"_s);
}

TEST_F(AtividadeTrabalho, RapidezCountsThePeriodAndDropsItsTablesOnClose)
{
    (*hub_)->schema().RebuildTable(u"tmp\\velocidade"_s, false);
    // The kind's points are what the ranking adds up. The archived activity below has the same
    // name in "resumoproblema", so it is worth 4.
    exec(u"insert into `db`.icatividade (nomeatividade,pontuacao) values ('REDE',4)"_s);
    // Returned on 5 June, inside the period the window proposes, 1 to 10 June. It gives ANA a row
    // in the ranking, while the fixture's open activity supplies the pending work.
    exec(u"insert into `db`.concluid (numero,atendente,responsavel,empresa,resumoproblema,inicio,retornocliente,total) values "
         "('AT-00000009/24','ANA','ANA','LOJA','REDE','2024-06-05 10:00:00','2024-06-05 11:00:00',0)"_s);
    login(u"ANA"_s, u"NORMAL"_s);
    TAtendimento* s = open();
    QTest::mouseClick(child<QWidget>(s, u"Botoes"_s)->findChild<QAbstractButton*>(u"Rapidez"_s), Qt::LeftButton);
    auto* w = static_cast<comms::TVxVelocidade*>(s->findChild<QDialog*>(u"TVxVelocidade"_s));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->GraficoInicio->text(), u"01/06/2024 00:00:01"_s) << "the workstation's month";
    EXPECT_EQ(w->GraficoFim->text(), u"10/06/2024 10:00:00"_s);
    // The calendar picks the day; the box keeps its time.
    w->GraficoInicio->setText(u"05/05/2024 00:00:01"_s);
    whenShown([] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* c = qobject_cast<shell::TCalendario*>(top); c && c->isVisible()) {
                c->CalendarioData->setSelectedDate(QDate(2024, 6, 1));
                QTest::mouseClick(c->BtOk, Qt::LeftButton);
            }
    });
    w->GraficoInicio->findChild<QAction*>(u"Image2"_s)->trigger();
    EXPECT_EQ(w->GraficoInicio->text(), u"01/06/2024 00:00:01"_s);
    QTest::mouseClick(w->findChild<QPushButton*>(u"SigaGrafico"_s), Qt::LeftButton);
    // The open and unseen charts a third of the width each, above the
    // concluded and created ones at half of it.
    w->Paginas->setCurrentIndex(2);
    auto* pending = w->findChild<QWidget*>(u"GraficoPendente"_s);
    auto* concluded = w->findChild<QWidget*>(u"GraficoConcluido"_s);
    ASSERT_TRUE(pending && concluded);
    ASSERT_TRUE(testing_support::waitFor([&] { return pending->isVisible() && concluded->width() > 0; }));
    EXPECT_LT(pending->geometry().bottom(), concluded->geometry().top());
    // A third of the width times three and a half times two are both the full width, so the two
    // products must agree; 40 pixels are allowed for margins and spacing.
    EXPECT_NEAR(pending->width() * 3, concluded->width() * 2, 40) << pending->width() << " " << concluded->width();
    // A pie's legend gives each slice's share, its marks the counts.
    QStringList legend, marks;
    // BETO and CAIO have one unseen step each, which makes two halves: the legend shows 50,0% for
    // both, and the slices show the count 1.
    QChart* unseen = w->findChild<QChartView*>(u"GraficoNaoVisto"_s)->chart();
    for (QLegendMarker* m : unseen->legend()->markers())
        legend << m->label();
    for (QPieSlice* slice : static_cast<QPieSeries*>(unseen->series().first())->slices())
        marks << slice->label();
    EXPECT_EQ(legend, (QStringList{u"BETO 50,0%"_s, u"CAIO 50,0%"_s}));
    EXPECT_EQ(marks, (QStringList{u"1"_s, u"1"_s}));
    // Four points over nine days; BETO, only pending, is not ranked. The
    // logged user's row is orange.
    ASSERT_EQ(w->Ranking->rowCount(), 1);
    EXPECT_EQ(w->Ranking->item(0, 1)->text(), u"ANA"_s);
    EXPECT_EQ(w->Ranking->item(0, 7)->text(), u"0,44"_s);
    EXPECT_EQ(w->Ranking->item(0, 1)->background().color(), QColor(255, 128, 0));
    for (const char* chart : {"GraficoRanking", "GraficoDevezi", "GraficoAtividades", "GraficoConcluido", "GraficoTempoMedio"})
        EXPECT_NE(w->findChild<QWidget*>(QLatin1String(chart)), nullptr) << chart;
    EXPECT_EQ(w->MediaAtendimento->item(0, 0)->text(), u"BETO"_s) << "the open activity counts up to now";
    EXPECT_EQ(w->TotalResponsavel->item(0, 0)->text(), u"AT-00000001/24"_s);
    // The names of the window's tables are taken while it is open, so that the database can be
    // asked for exactly these after it has closed.
    const QStringList tables = comms::internal::SpeedStats::remembered();
    ASSERT_FALSE(tables.isEmpty());
    keepPicture(w, u"atividades_rapidez.png"_s);
    // A double click on the activity brings the register to it, in the mode of its state.
    const QRect cell = w->TotalResponsavel->visualItemRect(w->TotalResponsavel->item(0, 0));
    QTest::mouseClick(w->TotalResponsavel->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(w->TotalResponsavel->viewport(), Qt::LeftButton, {}, cell.center());
    // The activity is open, so the register must also be outside the concluded mode to show it.
    EXPECT_TRUE(s->filter().condition.contains(u"AT-00000001/24"_s)) << qPrintable(s->filter().condition);
    EXPECT_FALSE(s->concludedMode());
    // The window is destroyed some time after the click, so the test waits for the pointer to turn
    // null before it looks for the tables.
    QPointer<QWidget> alive(w);
    QTest::mouseClick(w->findChild<QPushButton*>(u"Saida"_s), Qt::LeftButton);
    EXPECT_TRUE(testing_support::waitFor([&] { return alive.isNull(); }));
    EXPECT_EQ(value(u"select count(*) from information_schema.tables where table_schema='"_s + hub_->folder().base()
                    + u"' and table_name in ('"_s + tables.join(u"','"_s) + u"')"_s),
              u"0"_s);
    // Esc in a grid closes the window as well.
    QTest::mouseClick(child<QWidget>(s, u"Botoes"_s)->findChild<QAbstractButton*>(u"Rapidez"_s), Qt::LeftButton);
    // The same pointer now follows the second window. The key is sent to the ranking grid, which
    // must not keep the Esc to itself.
    alive = s->findChild<QDialog*>(u"TVxVelocidade"_s);
    ASSERT_FALSE(alive.isNull());
    auto* ranking = static_cast<comms::TVxVelocidade*>(alive.data())->Ranking;
    ranking->setFocus();
    QTest::keyClick(ranking, Qt::Key_Escape);
    EXPECT_TRUE(testing_support::waitFor([&] { return alive.isNull(); }));
}

} // namespace
