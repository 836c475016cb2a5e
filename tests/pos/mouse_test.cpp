// The counter worked by the mouse and its window: help on the right button,
// the idle film held off while the mouse moves, the calendar from the date
// and the clock, the window minimised without a fiscal printer, and the
// price columns that follow the price type.
#include "sale_fixture.h"
#include "pos/counter/cliente.h"
#include "shell/dialogs/calendario.h"
#include "shell/dialogs/cursomenu.h"
#include "shell/hub/clock.h"
#include <QMouseEvent>

using namespace pos_testing;
using namespace testing_support;

namespace {

// Records the help topics asked for in the course of a test, so that they can be compared with the
// controls pressed. Events are sent straight to the widgets, with no real pointer involved.
class CounterMouse : public SaleTest {
protected:
    QStringList topics;
    void SetUp() override
    {
        SaleTest::SetUp();
        shell::Screens::registerOpener(QStringLiteral("THelpZivara.MontaHelp"),
                                       [this](const shell::ScreenRequest& r) { topics << r.args.value(0); });
    }
    void TearDown() override
    {
        // The opener's lambda captures this fixture; left registered, it would write into a
        // destroyed topics list on a later request for help.
        shell::Screens::unregisterOpener(QStringLiteral("THelpZivara.MontaHelp"));
        // The right-button test ends with the course menu still showing, and the menu is reached
        // through the hub, so it is hidden before the base class tears down.
        shell::CursoMenu(h())->hide();
        SaleTest::TearDown();
    }
    // A press of the mouse button on a control, shown or not.
    static void press(QWidget* w, Qt::MouseButton button)
    {
        const QPointF at(2, 2);
        QMouseEvent down(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, Qt::NoModifier);
        QApplication::sendEvent(w, &down);
        // On release the button argument still names the button that went up, while the buttons
        // held are none.
        QMouseEvent up(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &up);
    }
};

TEST_F(CounterMouse, RightButtonGivesTheControlsHelpOrTheCourseMenu)
{
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    press(b->DEntrada, Qt::RightButton);
    // A table view receives its mouse events on the viewport, yet the topic expected is the grid's
    // own name, DbgVenda.
    press(b->DbgVenda->viewport(), Qt::RightButton);
    press(b->ComoPagar, Qt::RightButton);
    // The left button must add no topic: the list compared next has three entries for four
    // presses.
    press(b->DEntrada, Qt::LeftButton);
    EXPECT_EQ(topics, (QStringList{QStringLiteral("DEntrada"), QStringLiteral("DbgVenda"), QStringLiteral("ComoPagar")}));
    EXPECT_FALSE(shell::CursoMenu(h())->isVisible());

    // The till's utility buttons pop the course menu up, named after them.
    topics.clear();
    press(w<QPushButton>(b, "BtCaixaRetirada"), Qt::RightButton);
    EXPECT_TRUE(topics.isEmpty());
    shell::TCursoMenu* menu = shell::CursoMenu(h());
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->Comofunciona1->toolTip(), QStringLiteral("BtCaixaRetirada"));
    EXPECT_EQ(menu->Cursoaudiovisual1->toolTip(), QStringLiteral("BtCaixaRetirada"));
    EXPECT_EQ(shell::LegendaCurso, QStringLiteral("Retirada"));
}

TEST_F(CounterMouse, MouseMovesHoldTheIdleFilmOff)
{
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    QTimer* film = h().clock().TempoFilme;
    // A minute is long enough for the timer not to fire during the test. It is stopped as well, so
    // that it can be active again only because the move started it.
    film->setInterval(60000);
    film->stop();
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), b->DbgVenda->viewport()->mapToGlobal(QPointF(3, 3)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b->DbgVenda->viewport(), &move);
    EXPECT_TRUE(film->isActive());

    // A move over another window leaves the countdown alone.
    film->stop();
    QWidget other;
    QApplication::sendEvent(&other, &move);
    EXPECT_FALSE(film->isActive());
    // The timer belongs to the hub's clock and not to this test, so the minute set above is not
    // left on it.
    film->setInterval(0);
}

TEST_F(CounterMouse, ClickOnTheDateOrTheClockOpensTheCalendar)
{
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    for (QLabel* l : {b->DataNow, b->HoraNow}) {
        bool opened = false;
        // The calendar runs modally inside the press below, so its check is arranged beforehand.
        // Rejecting the dialog is what lets that press return.
        whenShown([&] {
            auto* calendar = qobject_cast<shell::TCalendario*>(QApplication::activeModalWidget());
            opened = calendar != nullptr;
            if (calendar)
                calendar->reject();
        });
        press(l, Qt::LeftButton);
        EXPECT_TRUE(opened) << qPrintable(l->objectName());
    }
}

TEST_F(CounterMouse, MinimisedWithoutAPrinterTheCounterStaysOnTopUntilRestored)
{
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    // Starting from the normal state makes the minimising that follows a real change of state.
    b->showNormal();
    b->setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(b->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(b->windowFlags() & Qt::WindowStaysOnTopHint);
    // In Qt, changing the window flags of a shown widget hides it until it is shown again, so
    // visibility is checked beside the flag after both changes.
    EXPECT_TRUE(b->isVisible());

    b->setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(b->windowState() & Qt::WindowMinimized);
    EXPECT_FALSE(b->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(Balcao(), b);
}

TEST_F(CounterMouse, PriceTypeShowsItsPriceColumns)
{
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->CbTipoPreco->count(), 5);
    // Holds the columns for combo indexes 1 to 4, so index i is compared with expected[i - 1];
    // index 3, for example, wants PRECOREVENDA. Index 0 shows two columns and is checked at the
    // end.
    const QStringList expected[] = {{QStringLiteral("PRECOVENDA")},
                                    {QStringLiteral("PRECOPROMOCAO")},
                                    {QStringLiteral("PRECOREVENDA")},
                                    {QStringLiteral("PRECOPROMOCAOREVENDA")}};
    // Alt+U takes the combo, the arrows choose as the cashier does.
    b->CbTipoPreco->setCurrentIndex(0);
    QTest::keyClick(b->DEntrada, Qt::Key_U, Qt::AltModifier);
    for (int i = 1; i <= 4; ++i) {
        QTest::keyClick(b->CbTipoPreco, Qt::Key_Down);
        EXPECT_EQ(pos::internal::shownPriceColumns(), expected[i - 1]) << i;
        EXPECT_EQ(b->settings().TipoPrecoEscolhido, i);
        // The focus goes back to the combo before the next arrow, so a step does not depend on
        // where the last choice left it.
        b->CbTipoPreco->setFocus();
    }
    // Four steps up from index 4 (3, 2, 1, 0) end on the first entry.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(b->CbTipoPreco, Qt::Key_Up);
        b->CbTipoPreco->setFocus();
    }
    EXPECT_EQ(pos::internal::shownPriceColumns(),
              (QStringList{QStringLiteral("PRECOVENDA"), QStringLiteral("PRECOPROMOCAO")}));
    EXPECT_EQ(b->settings().TipoPrecoEscolhido, 0);
}

} // namespace
