/*
 * Checks how a process-wide factor scales the program's waits and what a scaled pause lets happen
 * while it lasts. Tests that need another factor set it through a scoped object, which puts the
 * old one back on leaving the scope, so the tests do not affect each other. The last test fills
 * the event queue with work before pausing, then compares what ran during the pause with what ran
 * after it.
 */
#include "platform/ui/pacing.h"
#include "painting.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Sets the pacing factor for one test and puts the run's factor back.
class PacingScale {
public:
    // The initializer reads the old factor before the body sets the new one; the other way round
    // the destructor would restore the test's own value.
    explicit PacingScale(double scale) : saved_(ui::pacingScale()) { ui::setPacingScale(scale); }
    ~PacingScale() { ui::setPacingScale(saved_); }

private:
    double saved_;
};

TEST(Pacing, TheTestRunIsUnpaced)
{
    EXPECT_EQ(ui::pacingScale(), 0.0);
    EXPECT_EQ(ui::paced(60000), 0);
    QElapsedTimer t;
    t.start();
    ui::pause(60000);
    EXPECT_LT(t.elapsed(), 1000);
}

TEST(Pacing, ScalesEveryWait)
{
    struct Case {
        double scale;
        int ms;
        int expected;
    };
    const Case cases[] = {
        {1.0, 2000, 2000}, {0.5, 2000, 1000}, {0.015, 1000, 15}, {2.0, 500, 1000},
        {1.0, 0, 0},       {1.0, -5, 0},      {-1.0, 700, 700}, // a negative factor counts as 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " x " << c.ms);
        PacingScale scale(c.scale);
        EXPECT_EQ(ui::paced(c.ms), c.expected);
    }
}

// A paint counter standing for a progress window.
class Painted : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(Pacing, APauseRepaintsButRunsNoTimerQueuedCallOrClick)
{
    // What a pause lets through is the painting.
    testing_support::WindowsPainted painted;
    QPushButton button(QStringLiteral("Siga"));
    Painted panel;
    panel.resize(200, 50);
    button.show();
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QCoreApplication::processEvents();

    // At 0.1 the 1000 ms asked for below become 100 ms, the least time the pause must take.
    PacingScale scale(0.1);
    int ticks = 0;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    bool queued = false;
    QTimer::singleShot(0, [&] { queued = true; });
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    const QPointF centre = QRectF(button.rect()).center();
    // Posted rather than sent: sendEvent would deliver the click at once, while posted events stay
    // queued until something processes them.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(&button, new QMouseEvent(type, centre, button.mapToGlobal(centre), Qt::LeftButton,
                                                             type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                              : Qt::NoButton,
                                                             Qt::NoModifier));
    // Taken after the processEvents above, so paints handled there are not counted as the pause's.
    const int paintsBefore = panel.paints;
    panel.update();

    QElapsedTimer t;
    t.start();
    ui::pause(1000);
    EXPECT_GE(t.elapsed(), 100);
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(queued);
    EXPECT_EQ(clicks, 0);
    EXPECT_GT(panel.paints, paintsBefore);

    // Nothing was lost: all of it runs once the pause is over.
    QCoreApplication::processEvents();
    EXPECT_GT(ticks, 0);
    EXPECT_TRUE(queued);
    EXPECT_EQ(clicks, 1);
}

} // namespace
