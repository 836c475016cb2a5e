// The register frame: the toolbar of verbs by edit state, offer and right,
// the date field's calendar button and the yes-or-no question.
#include "boxanswers.h"
#include "fixtures.h"
#include "shell/components/registerframe.h"
#include "shell/dialogs/calendario.h"
#include "shell/hub/dazivid.h"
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

} // namespace
