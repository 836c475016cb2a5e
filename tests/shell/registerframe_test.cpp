// The register frame: the toolbar of verbs by edit state, offer and right,
// the bar following its dataset with the save and cancel questions, the
// filter panel, the date field's calendar button and the yes-or-no question.
#include "boxanswers.h"
#include "fixtures.h"
#include "platform/db/query.h"
#include "shell/components/registerframe.h"
#include "shell/dialogs/calendario.h"
#include "realhub.h"
#include "shell/hub/sqlhelpers.h"
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace shell;

namespace {

class RegisterFrame : public ::testing::Test {
protected:
    TestProgramFolder folder;
    TFormDazivid hub{folder.path()};
    QWidget screen;
    QStringList ran;

    Verb verb(const char* name, int states, const char* right = "")
    {
        return Verb{.name = QLatin1String(name), .caption = QLatin1String(name), .right = QLatin1String(right),
                    .states = states, .action = [this, name] { ran << QLatin1String(name); }};
    }
};

TEST_F(RegisterFrame, EachVerbIsUsableInItsOwnStatesOnly)
{
    VerbBar bar(hub, &screen, QStringLiteral("Botoes"),
                {verb("Incluir", EditStates::Browse), verb("Gravar", EditStates::Editing),
                 verb("Cancelar", EditStates::Editing), verb("Sair", EditStates::Any)});
    struct Case {
        EditState state;
        const char* usable;
    };
    for (const Case& c : {Case{EditState::Browse, "Incluir Sair"}, Case{EditState::Insert, "Gravar Cancelar Sair"},
                          Case{EditState::Edit, "Gravar Cancelar Sair"}, Case{EditState::Browse, "Incluir Sair"}}) {
        bar.setState(c.state);
        QStringList usable;
        for (const char* name : {"Incluir", "Gravar", "Cancelar", "Sair"})
            if (bar.usable(QLatin1String(name)))
                usable << QLatin1String(name);
        EXPECT_EQ(usable.join(u' '), QLatin1String(c.usable)) << int(c.state);
    }
}

TEST_F(RegisterFrame, ARightNotHeldOrAVerbNotOfferedNeverRuns)
{
    hub.ListaDireitos = QStringList{QStringLiteral("tabelassetorver")};
    Verb hidden = verb("Filtro", EditStates::Any);
    hidden.hidden = true;
    VerbBar bar(hub, &screen, QStringLiteral("Botoes"),
                {verb("Excluir", EditStates::Browse, "semdireito"), verb("Alterar", EditStates::Browse, "TabelasSetorVer"),
                 std::move(hidden)});
    screen.show();
    for (EditState s : {EditState::Browse, EditState::Edit, EditState::Browse}) {
        bar.setState(s);
        bar.setEnabled(QStringLiteral("Excluir"), true);  // the screen cannot grant what the right refuses
    }
    EXPECT_FALSE(bar.trigger(QStringLiteral("Excluir")));
    QTest::mouseClick(bar.button(QStringLiteral("Excluir")), Qt::LeftButton);
    EXPECT_FALSE(bar.trigger(QStringLiteral("Filtro")));
    EXPECT_TRUE(bar.trigger(QStringLiteral("Alterar")));  // the right in any letter case
    bar.setEnabled(QStringLiteral("Alterar"), false);
    EXPECT_FALSE(bar.trigger(QStringLiteral("Alterar")));
    bar.setOffered(QStringLiteral("Filtro"), true);
    QTest::mouseClick(bar.button(QStringLiteral("Filtro")), Qt::LeftButton);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("Alterar"), QStringLiteral("Filtro")}));
    // The buttons in their declared order, under the bar's name.
    QStringList order;
    for (auto* b : bar.findChildren<QToolButton*>())
        order << b->objectName();
    EXPECT_EQ(order, (QStringList{QStringLiteral("Excluir"), QStringLiteral("Alterar"), QStringLiteral("Filtro")}));
    EXPECT_EQ(bar.objectName(), QStringLiteral("Botoes"));
}

// The push-button look of the older registers: plain buttons taking no
// focus, in rows of the declared columns, a verb "in place of" the one before
// it sharing its cell, and a button no wider than its caption when fitted.
TEST_F(RegisterFrame, APushBarLaysItsButtonsInRowsAndRunsThemAsATooledOne)
{
    Verb filterOn = verb("FiltroOn", EditStates::Any);
    filterOn.hidden = true;
    filterOn.inPlaceOfPrevious = true;
    VerbBar bar(hub, &screen, QStringLiteral("PnBotoes"),
                {verb("Incluir", EditStates::Browse), verb("Gravar", EditStates::Editing), verb("Filtro", EditStates::Any),
                 std::move(filterOn), verb("Saida", EditStates::Any)},
                {.push = true, .columns = 2, .fit = 20});
    screen.show();
    EXPECT_TRUE(bar.findChildren<QToolButton*>().isEmpty());
    ASSERT_EQ(bar.findChildren<QPushButton*>().size(), 5);
    QPushButton* incluir = bar.pushButton(QStringLiteral("Incluir"));
    ASSERT_TRUE(incluir);
    EXPECT_EQ(bar.button(QStringLiteral("Incluir")), nullptr);
    EXPECT_EQ(incluir->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(incluir->autoDefault());
    EXPECT_LE(incluir->maximumWidth(), incluir->fontMetrics().horizontalAdvance(QStringLiteral("Incluir")) + 20);
    // Row by row: Incluir Gravar / Filtro (FiltroOn in its place) Saida.
    const auto cell = [&](const char* name) {
        const QPoint p = bar.pushButton(QLatin1String(name))->geometry().center();
        return std::pair{p.y() > incluir->geometry().bottom(), p.x() > incluir->geometry().right()};
    };
    EXPECT_EQ(cell("Gravar"), (std::pair{false, true}));
    EXPECT_EQ(cell("Filtro"), (std::pair{true, false}));
    EXPECT_EQ(cell("Saida"), (std::pair{true, true}));
    bar.setOffered(QStringLiteral("Filtro"), false);
    bar.setOffered(QStringLiteral("FiltroOn"), true);
    QApplication::processEvents();
    EXPECT_EQ(cell("FiltroOn"), (std::pair{true, false}));
    // The state narrows a push bar as it does a tooled one; a click runs.
    bar.setState(EditState::Insert);
    EXPECT_FALSE(bar.trigger(QStringLiteral("Incluir")));
    QTest::mouseClick(bar.pushButton(QStringLiteral("Gravar")), Qt::LeftButton);
    QTest::mouseClick(bar.pushButton(QStringLiteral("FiltroOn")), Qt::LeftButton);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("Gravar"), QStringLiteral("FiltroOn")}));

    // A bar that fills its width and whose buttons take the focus.
    QWidget wide;
    wide.resize(600, 40);
    VerbBar filled(hub, &wide, QStringLiteral("Dados"), {verb("Gravar", EditStates::Any), verb("Excluir", EditStates::Any)},
                   {.push = true, .focus = true, .fill = true});
    filled.resize(600, 40);
    wide.show();
    QApplication::processEvents();
    EXPECT_EQ(filled.pushButton(QStringLiteral("Gravar"))->focusPolicy(), Qt::StrongFocus);
    EXPECT_GT(filled.pushButton(QStringLiteral("Excluir"))->geometry().right(), 550);
}

TEST_F(RegisterFrame, TheCalendarButtonWritesTheChosenDateIntoItsField)
{
    hub.setSetting(QStringLiteral("DataDisplay"), QStringLiteral("31/01/2008"));
    hub.setSetting(QStringLiteral("DataHoraDisplay"), QStringLiteral("31/01/2008 10:20"));
    const DateField date = dateField(hub, &screen, &screen, QStringLiteral("EdInicio"));
    EXPECT_EQ(date.calendar->objectName(), QStringLiteral("CalEdInicio"));
    EXPECT_EQ(date.calendar->toolTip(), QStringLiteral("Calendário"));
    screen.show();
    bool shown = false;
    whenShown([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* c = qobject_cast<TCalendario*>(w); c && c->isVisible()) {
                shown = true;
                QTest::mouseClick(c->Meses[1], Qt::LeftButton);
                QTest::mouseClick(c->BtOk, Qt::LeftButton);
            }
    });
    QTest::mouseClick(date.calendar, Qt::LeftButton);
    EXPECT_TRUE(shown);
    EXPECT_EQ(date.edit->text(), QStringLiteral("29/02/2008"));
    // Without a glyph: the "..." button of a filter's date, which leaves the
    // focus on the typing.
    QToolButton* dots = calendarButton(hub, &screen, &screen, date.edit, {});
    EXPECT_EQ(dots->objectName(), QStringLiteral("CalEdInicio"));
    EXPECT_EQ(dots->text(), QStringLiteral("..."));
    EXPECT_EQ(dots->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(dots->toolTip(), QStringLiteral("Calendário"));
}

TEST_F(RegisterFrame, TheQuestionNamesTheUserAndAnswersYesOnlyOnSim)
{
    hub.setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("JOAO"));
    BoxAnswers boxes{"SIM", "NAO"};
    EXPECT_TRUE(askYes(QStringLiteral(", Deseja Clonar o Registro ?")));
    EXPECT_FALSE(askYes(QStringLiteral(", Deseja Clonar o Registro ?")));
    EXPECT_EQ(boxes.texts.value(0), QStringLiteral("JOAO, Deseja Clonar o Registro ?"));
    EXPECT_EQ(boxes.texts.size(), 2);
}

// The bar on a real dataset: its verbs follow the dataset through edit,
// insert, post, cancel and close, and a save or cancel question is asked
// once per edit, a "no" asking again.
class FollowedRegister : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hub = new TestHub(QStringLiteral("frm"));
        h().sql().ExecNetworkSqlQuietly(QStringLiteral("drop table if exists zframe"));
        ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("create table zframe (recno int auto_increment primary key, nome varchar(20))")));
        ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("insert into zframe (nome) values ('ANA'), ('BETO')")));
    }
    static void TearDownTestSuite()
    {
        delete hub;
        hub = nullptr;
    }
    static shell::HubContext& h() { return **hub; }

    static QString usable(const VerbBar& bar)
    {
        QStringList names;
        for (const char* name : {"Incluir", "Alterar", "Gravar", "Cancelar"})
            if (bar.usable(QLatin1String(name)))
                names << QLatin1String(name);
        return names.join(u' ');
    }
    static Verb verb(const char* name, int states)
    {
        return Verb{.name = QLatin1String(name), .caption = QLatin1String(name), .states = states};
    }

    static TestHub* hub;
    QWidget screen;
};

TestHub* FollowedRegister::hub = nullptr;

TEST_F(FollowedRegister, TheVerbsFollowTheDatasetAndEachQuestionIsAskedOncePerEdit)
{
    h().setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("JOAO"));
    db::Query q(&h().ZivaraRede);
    VerbBar bar(h(), &screen, QStringLiteral("Botoes"),
                {verb("Incluir", EditStates::Browse), verb("Alterar", EditStates::Browse),
                 verb("Gravar", EditStates::Editing), verb("Cancelar", EditStates::Editing)});
    bar.setQuestions({.save = QStringLiteral(", Deseja Realmente alterar este Arquivo ?"),
                      .cancel = QStringLiteral(", Deseja Cancelar as Alterações ?")});
    bar.follow(q);
    ASSERT_TRUE(q.open(QStringLiteral("select * from zframe order by recno")));
    EXPECT_EQ(usable(bar), QStringLiteral("Incluir Alterar"));
    {
        BoxAnswers boxes{"NAO", "SIM"};
        q.edit();
        EXPECT_EQ(usable(bar), QStringLiteral("Gravar Cancelar"));
        EXPECT_FALSE(bar.confirmSave());  // a "no" keeps the edit and asks again next time
        EXPECT_TRUE(bar.confirmSave());
        EXPECT_TRUE(bar.confirmSave());  // another path to the same save asks no more
        q.fieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("ANA MARIA"));
        q.post();
        EXPECT_EQ(usable(bar), QStringLiteral("Incluir Alterar"));
        EXPECT_EQ(boxes.texts, (QStringList{"JOAO, Deseja Realmente alterar este Arquivo ?",
                                            "JOAO, Deseja Realmente alterar este Arquivo ?"}));
        EXPECT_EQ(queryRows(h().ZivaraRede, QStringLiteral("select nome from zframe order by recno")),
                  (QStringList{"ANA MARIA", "BETO"}));
    }
    {
        // The next edit asks anew; a cancel asks its own question, once.
        BoxAnswers boxes{"SIM", "SIM"};
        q.append();
        EXPECT_EQ(usable(bar), QStringLiteral("Gravar Cancelar"));
        EXPECT_TRUE(bar.confirmCancel());
        EXPECT_TRUE(bar.confirmCancel());
        q.cancel();
        EXPECT_EQ(usable(bar), QStringLiteral("Incluir Alterar"));
        q.edit();
        EXPECT_TRUE(bar.confirmSave());
        q.cancel();
        EXPECT_EQ(boxes.texts, (QStringList{"JOAO, Deseja Cancelar as Alterações ?",
                                            "JOAO, Deseja Realmente alterar este Arquivo ?"}));
    }
    // A dataset closed in its edit leaves the bar in browse; with no
    // question declared nothing is asked.
    q.edit();
    q.close();
    EXPECT_EQ(bar.state(), EditState::Browse);
    bar.setQuestions({});
    BoxAnswers none;
    EXPECT_TRUE(bar.confirmSave());
    EXPECT_TRUE(none.texts.isEmpty());
}

TEST_F(RegisterFrame, TheFilterPanelFiltersByKeyAndItsCancelClearsAndHides)
{
    int applied = 0, cancelled = 0;
    QString seen;
    FilterPanel* panel = nullptr;
    panel = new FilterPanel(hub, &screen, QStringLiteral("PnFiltro"),
                            {{.name = QStringLiteral("FiltroNome"), .caption = QStringLiteral("Nome")},
                             {.name = QStringLiteral("FiltroData"), .caption = QStringLiteral("Data"),
                              .mask = QStringLiteral("99/99/9999")}},
                            [&] {
                                ++applied;
                                seen = panel->text(QStringLiteral("FiltroNome"));
                            },
                            [&] { ++cancelled; });
    screen.show();
    // The keys go to the active window, as a user's do.
    QApplication::setActiveWindow(&screen);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    EXPECT_FALSE(panel->isVisible());
    panel->open();
    ASSERT_TRUE(panel->isVisible());
    QLineEdit* name = panel->field(QStringLiteral("FiltroNome"));
    QLineEdit* date = panel->field(QStringLiteral("FiltroData"));
    EXPECT_EQ(QApplication::focusWidget(), name);
    QTest::keyClicks(name, QStringLiteral("ana "));
    QTest::keyClick(name, Qt::Key_Return);  // on to the next field
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(QApplication::focusWidget(), date);
    QTest::keyClick(date, Qt::Key_Return);  // the last one filters
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(seen, QStringLiteral("ana"));
    QTest::keyClick(date, Qt::Key_Escape);
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_EQ(panel->siga()->objectName(), QStringLiteral("Siga"));
    EXPECT_EQ(panel->cancelar()->text(), QStringLiteral("&Cancelar"));
}

} // namespace
