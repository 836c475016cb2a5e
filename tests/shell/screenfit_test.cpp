// Windows on the screen: whatever a screen asks for, it opens inside the free
// area of the screen, and controls that cannot shrink scroll instead of
// falling off its edge.
#include "platform/ui/screen.h"
#include "platform/ui/screenfit.h"
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

QRect freeArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

struct FitCase {
    const char* name;
    QSize minimum;   // what the controls need
    QSize asked;     // the size the screen's code asks for
    QPoint at;       // where its code places it
    bool scrolls;
};

TEST(ScreenFit, EveryWindowOpensInsideTheScreenAndScrollsWhatCannotShrink)
{
    const QRect area = freeArea();
    const FitCase cases[] = {
        {"fits", {300, 200}, {400, 300}, {100, 100}, false},
        {"larger than asked", {300, 200}, {area.width() + 100, area.height() + 40}, {0, 0}, false},
        {"left of the screen", {300, 200}, {area.width() - 20, 300}, {-43, 101}, false},
        {"below the bottom", {300, 200}, {500, area.height() * 60 / 100}, {10, area.height() - 50}, false},
        {"controls wider than the screen", {area.width() + 87, 200}, {area.width() + 87, 500}, {-64, 107}, true},
        {"controls taller than the screen", {300, area.height() + 200}, {400, area.height() + 200}, {0, 0}, true},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = std::make_unique<ui::Screen>();
        auto* layout = new QVBoxLayout(screen.get());
        auto* body = new QWidget;
        body->setMinimumSize(c.minimum);
        layout->addWidget(body);
        auto* save = new QPushButton(QStringLiteral("&Salvar"));
        save->setObjectName(QStringLiteral("BtSalvar"));
        layout->addWidget(save);
        screen->resize(c.asked);
        screen->move(c.at);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        EXPECT_TRUE(area.contains(screen->frameGeometry()))
            << screen->frameGeometry().x() << "," << screen->frameGeometry().y() << " "
            << screen->frameGeometry().width() << "x" << screen->frameGeometry().height();
        // The controls are still the screen's own, found by name, and the
        // scroll area holds them when they could not shrink.
        QPushButton* found = screen->control<QPushButton>(QStringLiteral("BtSalvar"));
        ASSERT_EQ(found, save);
        bool scrolled = false;
        for (QWidget* p = save->parentWidget(); p; p = p->parentWidget())
            scrolled = scrolled || qobject_cast<QScrollArea*>(p);
        EXPECT_EQ(scrolled, c.scrolls);
        // Scrolled or not, the button can be reached and pressed.
        int clicks = 0;
        QObject::connect(save, &QPushButton::clicked, [&] { ++clicks; });
        if (auto* scroll = screen->findChild<QScrollArea*>())
            scroll->ensureWidgetVisible(save);
        QTest::mouseClick(save, Qt::LeftButton);
        EXPECT_EQ(clicks, 1);
    }
}

TEST(ScreenFit, AScreenThatPlacesItselfAfterShowingIsFittedByItsOwnCall)
{
    const QRect area = freeArea();
    ui::Screen screen;
    screen.resize(400, 300);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    // As a screen that centres itself below the menu's height does.
    screen.move(area.left() + 100, area.bottom() - 100);
    ui::fitIntoScreen(&screen);
    EXPECT_TRUE(area.contains(screen.frameGeometry()));
    EXPECT_EQ(screen.frameGeometry().bottom(), area.bottom());
    EXPECT_EQ(screen.frameGeometry().x(), area.left() + 100);
}

} // namespace
