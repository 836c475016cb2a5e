// The calendar picker and the opener of the lookup-table screen.
#include "fixtures.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/routines/conversions.h"
#include "realhub.h"
#include "shell/dialogs/calendario.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace shell;

namespace {

TCalendario* openCalendar()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<TCalendario*>(w); c && c->isVisible())
            return c;
    return nullptr;
}

class Calendar : public ::testing::Test {
protected:
    TestProgramFolder folder;
    TFormDazivid hub{folder.path()};
    void SetUp() override
    {
        hub.setSetting(QStringLiteral("DataDisplay"), QStringLiteral("31/01/2008"));
        hub.setSetting(QStringLiteral("DataHoraDisplay"), QStringLiteral("31/01/2008 10:20"));
    }
};

TEST_F(Calendar, FebruaryFromTheThirtyFirstOfJanuaryGivesItsLastDay)
{
    QLineEdit box;
    QDate shownFirst, afterFebruary;
    whenShown([&] {
        TCalendario* c = openCalendar();
        ASSERT_NE(c, nullptr);
        shownFirst = c->date();
        QTest::mouseClick(c->Meses[1], Qt::LeftButton);
        afterFebruary = c->date();
        EXPECT_TRUE(c->Meses[1]->marked());
        EXPECT_FALSE(c->Meses[0]->marked());
        QTest::mouseClick(c->BtOk, Qt::LeftButton);
    });
    ShowCalendarPopup(hub, &box, {}, 0, 0);
    EXPECT_EQ(shownFirst, QDate(2008, 1, 31));
    EXPECT_EQ(afterFebruary, QDate(2008, 2, 29));
    EXPECT_EQ(box.text(), QStringLiteral("29/02/2008"));
}

TEST_F(Calendar, TargetsAndTheYearSpinner)
{
    // A date-and-time box gets the date and the current hours and minutes.
    QLineEdit moment(QStringLiteral("01/01/2000 08:00"));
    whenShown([&] { QTest::mouseClick(openCalendar()->BtOk, Qt::LeftButton); });
    const QString before = QTime::currentTime().toString(QStringLiteral("HH:mm"));
    ShowCalendarPopup(hub, &moment, {}, 0, 0);
    const QString after = QTime::currentTime().toString(QStringLiteral("HH:mm"));
    EXPECT_TRUE(moment.text() == QStringLiteral("31/01/2008 ") + before || moment.text() == QStringLiteral("31/01/2008 ") + after)
        << moment.text().toStdString();

    // The year's arrows keep the day and move to the clock's month.
    QLineEdit box(QStringLiteral("keep"));
    QDate afterYear;
    whenShown([&] {
        TCalendario* c = openCalendar();
        QTest::keyClick(c->AnoCalendario, Qt::Key_Up);
        afterYear = c->date();
        QTest::keyClick(c, Qt::Key_Escape);
    });
    ShowCalendarPopup(hub, &box, {}, 0, 0);
    const int month = QDate::currentDate().month();
    EXPECT_EQ(afterYear, QDate(2009, month, std::min(31, QDate(2009, month, 1).daysInMonth())));
    EXPECT_EQ(box.text(), QStringLiteral("keep"));  // Esc writes nothing
}

TEST_F(Calendar, APopupNearTheScreenEdgeStaysInside)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QRect placed;
    whenShown([&] {
        placed = openCalendar()->frameGeometry();
        QTest::keyClick(openCalendar(), Qt::Key_Escape);
    });
    ShowCalendarPopup(hub, nullptr, {}, screen.height() - 10, screen.width() - 10);
    EXPECT_EQ(placed.top(), screen.height() - placed.height() - 25);
    EXPECT_EQ(placed.left(), screen.width() - placed.width() - 5);
}

TEST_F(Calendar, ADateTimeFieldTakesTheWorkingTime)
{
    TestHub db(QStringLiteral("cal"), false);
    ASSERT_TRUE(serverExec(QStringLiteral("create table %1.agenda (recno int primary key, quando datetime)").arg(db.folder().base())));
    ASSERT_TRUE(serverExec(QStringLiteral("insert into %1.agenda values (1, null)").arg(db.folder().base())));
    db->setSetting(QStringLiteral("DataDisplay"), QStringLiteral("15/03/2010"));
    db->setSetting(QStringLiteral("DataHoraDisplay"), QStringLiteral("15/03/2010 14:35"));
    db::Query agenda(&db->ZivaraRede);
    ASSERT_TRUE(agenda.open(QStringLiteral("select * from agenda")));
    agenda.edit();
    whenShown([&] { QTest::mouseClick(openCalendar()->BtOk, Qt::LeftButton); });
    ShowCalendarPopup(*db, nullptr, FieldTarget{&agenda, QStringLiteral("quando")}, 0, 0);
    EXPECT_EQ(agenda.fieldByName(QStringLiteral("quando")).asDateTime(), QDateTime(QDate(2010, 3, 15), QTime(14, 35)));
}

// ------------------------------------------------------------------ lookup tables

class LookupTables : public Calendar {
protected:
    QStringList opened;
    void SetUp() override
    {
        Calendar::SetUp();
        ui::MessageBoxScript::clear();
        hub.setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("Ana"));
        setLookupTableScreenOpener([this](const QString& operation, const QString& mode, const QString& title) {
            opened << operation + QLatin1Char('|') + mode + QLatin1Char('|') + title;
        });
    }
    void TearDown() override { setLookupTableScreenOpener({}); }
    // Runs the opener as a screen's handler would; false when it ended with
    // the quiet abort.
    bool run(const QString& table, const QString& title = QString(), QWidget* control = nullptr)
    {
        return ui::runGuarded([&] { OpenLookupTableEditor(hub, table, title, control); });
    }
};

TEST_F(LookupTables, RightsDecideWhatOpens)
{
    hub.ListaDireitos = QStringList{QStringLiteral("cidadever"), QStringLiteral("vergrupo"), QStringLiteral("verextra2")};
    struct Case {
        const char* table;
        const char* opens;  // empty: refused or nothing
    };
    const Case cases[] = {
        {"cidade", "EditarCidade|M|"},
        {"Cidade", "EditarCidade|M|"},
        {"CIDADE", "EditarCidade|M|"},
        {"atividad", "EditarAtividad|M|"},
        {"civil", "EditarCivil|M|"},
        {"grupo", "EditarGrupo|M|"},
        {"categoria", "EditarCategoria|M|"},
        {"extra2", "EditarExtra2|M|Cores"},
        {"naoexiste", ""},
    };
    for (const Case& c : cases) {
        opened.clear();
        EXPECT_TRUE(run(QLatin1String(c.table), QStringLiteral("Cores")));
        EXPECT_EQ(opened.value(0), QLatin1String(c.opens)) << c.table;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.table;
    }
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
}

TEST_F(LookupTables, AMissingRightIsRefusedAndEndsTheHandler)
{
    hub.ListaDireitos.clear();
    QLineEdit field;
    EXPECT_FALSE(run(QStringLiteral("bairro"), QString(), &field));
    EXPECT_FALSE(run(QStringLiteral("unidade")));
    EXPECT_FALSE(run(QStringLiteral("tipocli")));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    const auto& boxes = ui::MessageBoxScript::shown();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Ana, Você não tem Direito a ver a Tabela de Bairro !!!"));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Atenção"));
    EXPECT_EQ(boxes[0].kind, QStringLiteral("Erro"));
    EXPECT_EQ(boxes[0].colour, ui::clRed);
    EXPECT_EQ(boxes[1].text, QStringLiteral("Ana, Você não tem direito a ver a Tabela de Unidade !!!"));
    EXPECT_EQ(boxes[1].colour, ui::clBlack);
    EXPECT_EQ(boxes[2].kind, QStringLiteral("OK"));

    // The state table opens without waiting, the account table with no
    // mode word (its text would name a new account).
    hub.ListaDireitos = QStringList{QStringLiteral("estadover"), QStringLiteral("cprverconta")};
    EXPECT_TRUE(run(QStringLiteral("estado")));
    EXPECT_TRUE(run(QStringLiteral("contacorrente")));
    EXPECT_EQ(opened, (QStringList{QStringLiteral("EditarEstado||"), QStringLiteral("EditarContaCorrente||")}));
}

} // namespace
