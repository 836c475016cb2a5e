// Esc on every window the main menu opens does what the window's Esc button
// does: it closes the window, or asks what the button asks. Each button of
// the menu a new shop's supervisor sees is clicked on its page, as a person
// clicks it, and Esc is pressed in each window it opens.
#include "shopstart.h"
#include "officesteps.h"
#include "walksteps.h"
#include "fixtures.h"
#include "screenstate.h"
#include "waitfor.h"
#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace testing_support;

namespace {

// What Esc did in one window.
struct EscMet {
    QString button, window;
    bool closed = false;
    QStringList asked;            // the boxes Esc brought
    QStringList askedByButton;    // the boxes its Esc button brought
    bool buttonClosed = false;
    bool hasButton = false;
};

// The window's Esc button, as a person reads it: a button in sight whose
// caption names the key.
QAbstractButton* escButtonIn(QWidget* window)
{
    static const QRegularExpression names(QStringLiteral("(^|[^A-Za-z])Esc($|[^A-Za-z])"));
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled() && b->window() == window && QString(b->text()).remove(u'&').contains(names))
            return b;
    return nullptr;
}

// Presses Esc in every titled window as it shows (once its own event loop
// runs), and notes what it did.
class EscOnShow : public QObject {
public:
    EscOnShow(ShopStart& shop, QWidget* menu) : shop_(shop), menu_(menu) { qApp->installEventFilter(this); }
    ~EscOnShow() override { qApp->removeEventFilter(this); }

    QString button;
    std::vector<EscMet> met;
    std::vector<QPointer<QWidget>> shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Show || !window || !window->isWindow() || window == menu_
            || (window->inherits("shell::TFormDazivid") && window->windowTitle().trimmed().isEmpty()) || window->inherits("ui::TDisplayZivara")
            || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
            return false;
        if (std::find(shown.begin(), shown.end(), window) != shown.end())
            return false;
        shown.emplace_back(window);
        QPointer<QWidget> at(window);
        QTimer::singleShot(0, window, [this, at] { pressEsc(at); });
        return false;
    }

private:
    void pressEsc(QPointer<QWidget> window)
    {
        if (!window || !window->isVisible())
            return;
        // A person types into the window on top: a box the window shows
        // as it opens is answered first.
        if (QWidget* top = QApplication::activeModalWidget(); top && top != window && !window->isAncestorOf(top)) {
            QTimer::singleShot(0, window, [this, window] { pressEsc(window); });
            return;
        }
        EscMet m;
        m.button = button;
        m.window = window->windowTitle().trimmed() + u'/' + QString::fromLatin1(window->metaObject()->className());
        QAbstractButton* esc = escButtonIn(window);
        m.hasButton = esc != nullptr;
        const qsizetype before = shop_.boxes.texts.size();
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : window.data(), Qt::Key_Escape);
        m.asked = shop_.boxes.texts.mid(before);
        m.closed = !window || !window->isVisible();
        if (!m.closed && window && m.hasButton) {
            esc = escButtonIn(window);
            const qsizetype beforeButton = shop_.boxes.texts.size();
            if (esc && esc->isVisible())
                QTest::mouseClick(esc, Qt::LeftButton);
            m.askedByButton = shop_.boxes.texts.mid(beforeButton);
            m.buttonClosed = !window || !window->isVisible();
            // Left as a person leaves it: the button again, "Sim".
            if (!m.buttonClosed && !m.askedByButton.isEmpty() && esc && esc->isVisible()) {
                shop_.boxes.answer(m.askedByButton.first(), "SIM");
                QTest::mouseClick(esc, Qt::LeftButton);
            }
        }
        if (window && window->isVisible())
            window->close();
        met.push_back(m);
    }

    ShopStart& shop_;
    QWidget* menu_;
};

// What Esc did that its window's Esc button does not (empty: the same).
QString faultOf(const EscMet& m)
{
    const QString where = QStringLiteral("\"") + m.window + QStringLiteral("\": ");
    if (m.closed)
        return {};
    // (A window without an Esc button, as the price check's kiosk, keeps
    // Esc to itself.)
    if (m.asked.isEmpty())
        return !m.hasButton ? QString()
                            : where + QStringLiteral("Esc did nothing, its Esc button ")
                + (m.buttonClosed ? QStringLiteral("closes it") : QStringLiteral("asks \"") + m.askedByButton.value(0) + u'"');
    if (m.buttonClosed && m.askedByButton.isEmpty())
        return where + QStringLiteral("Esc asks \"") + m.asked.first() + QStringLiteral("\", its Esc button closes it");
    if (m.asked.first() != m.askedByButton.value(0))
        return where + QStringLiteral("Esc asks \"") + m.asked.first() + QStringLiteral("\", its Esc button \"") + m.askedByButton.value(0) + u'"';
    return {};
}

// The windows whose Esc does not do yet what their Esc button does, by
// the menu's button: a window leaves the list once it does, none joins it.
const std::set<QString> knownFaults = {
    QStringLiteral("BtMenuMovimento"),  // the stock movement asks to leave in two wordings
    QStringLiteral("BtMenuOficina"),    // the workshop asks at Esc, its button closes unasked
};

TEST(MenuWindows, EscOnEveryWindowTheMenuOpensDoesWhatItsEscButtonDoes)
{
    ScreenState state;
    const TestProgramFolder empty(QStringLiteral("loja"));
    ShopStart shop(empty.path());
    ASSERT_TRUE(shop.firstStart(QStringLiteral("gerente"), QStringLiteral("segredo1"))) << shop.steps.titles.join(u'\n').toStdString();
    QWidget* menu = menuOf(shop);
    ASSERT_NE(menu, nullptr);
    auto* pages = menu->findChild<QTabWidget*>(QStringLiteral("Pg"));
    ASSERT_NE(pages, nullptr);
    EscOnShow esc(shop, menu);
    // Not a window: the program's end, another user's login.
    const std::set<QString> notWindows = {QStringLiteral("BtMenuSaida"), QStringLiteral("BtMenuAcesso")};
    std::map<QString, QStringList> faults;
    // Each page's buttons, the page shown by its tab (which sets its
    // buttons by the user's rights); then those of the panel beside the
    // tabs, always in sight.
    std::vector<QPointer<QAbstractButton>> buttons;
    const auto take = [&](QWidget* in, bool onPages) {
        for (QAbstractButton* b : in->findChildren<QAbstractButton*>())
            if (b->objectName().startsWith(QStringLiteral("Bt")) && !notWindows.count(b->objectName()) && pages->isAncestorOf(b) == onPages)
                buttons.emplace_back(b);
    };
    for (int at = 0; at < pages->count(); ++at)
        if (pages->isTabVisible(at))
            take(pages->widget(at), true);
    take(menu, false);
    for (const QPointer<QAbstractButton>& pressed : buttons) {
        if (!pressed)
            continue;
        QWidget* page = pressed->parentWidget();
        while (page && pages->indexOf(page) < 0)
            page = page->parentWidget();
        if (page && pages->currentIndex() != pages->indexOf(page))
            QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(pages->indexOf(page)).center());
        if (!pressed->isVisible() || !pressed->isEnabled())
            continue;
        const QString name = pressed->objectName();
        esc.button = name;
        const size_t before = esc.met.size();
        QTest::mouseClick(pressed, Qt::LeftButton);
        const bool settled = waitFor([&] {
            for (const auto& w : esc.shown)
                if (w && w->isVisible())
                    return false;
            return true;
        });
        if (!settled)
            faults[name] << QStringLiteral("a window stayed open");
        for (size_t i = before; i < esc.met.size(); ++i)
            if (const QString fault = faultOf(esc.met[i]); !fault.isEmpty())
                faults[name] << fault;
        esc.shown.clear();
    }
    for (const auto& [button, found] : faults)
        if (!knownFaults.count(button))
            ADD_FAILURE() << button.toStdString() << ": " << found.join(QStringLiteral("; ")).toStdString();
    for (const QString& known : knownFaults)
        EXPECT_TRUE(faults.count(known)) << known.toStdString() << ": Esc does what its button does now: take it off the list";
}

} // namespace
