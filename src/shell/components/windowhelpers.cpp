/*
 * Window chores shared by the screens: placing and raising windows, opening help by widget name,
 * colouring grid titles, showing keyboard locks and turning a typed point into a comma. The help
 * functions meet in ShowHelpTopic, with the widget's object name as the topic. The lock display
 * finds or creates its two status labels and then reads the LED files. The list of those files is
 * the one thing kept here between calls; the rest works on the widgets, hub or event passed in.
 */
#include "shell/components/windowhelpers.h"
#include "shell/menu/screens.h"
#include "shell/menu/screenkeys.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/screenfit.h"
#include "shell/hub/context.h"
#include "shell/cfg.h"
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>

namespace shell {

namespace {
// The brightness files of the machine's keyboard LEDs of a lock, looked
// for once a run: the screens show the locks at every key, and the LEDs'
// folder is read for them but once.
const QStringList& ledFiles(const char* suffix)
{
    // Filled at the first call and kept, so a keyboard plugged in later is not noticed until the
    // next run. A folder "input3::capslock" is filed under "capslock"; several keyboards give
    // several paths under one key.
    static const auto leds = [] {
        QHash<QString, QStringList> bySuffix;
        const QDir folder(QStringLiteral("/sys/class/leds"));
        for (const QString& e : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const char* lock : {"capslock", "numlock"})
                if (e.endsWith(QLatin1String(lock)))
                    bySuffix[QLatin1String(lock)] << folder.filePath(e) + QStringLiteral("/brightness");
        return bySuffix;
    }();
    // Static because the function returns a reference, which must outlive the call when no LED was
    // found.
    static const QStringList none;
    const auto found = leds.constFind(QLatin1String(suffix));
    return found == leds.cend() ? none : *found;
}

// Lock state from the keyboard LEDs of the machine; off when unknown.
bool ledOn(const char* suffix)
{
    // One lit keyboard is enough. A file that does not open, or whose text is no number, counts as
    // off.
    for (const QString& path : ledFiles(suffix)) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly) && f.readAll().trimmed().toInt() > 0)
            return true;
    }
    return false;
}

QLabel* statusPanel(QStatusBar* bar, const char* name)
{
    // Looked up by object name first, so repeated calls reuse the label instead of adding one at
    // each key.
    if (auto* l = bar->findChild<QLabel*>(QLatin1String(name)))
        return l;
    auto* l = new QLabel(bar);
    l->setObjectName(QLatin1String(name));
    bar->addPermanentWidget(l);
    return l;
}
} // namespace

void ShowCenteredPanel(QWidget* panel, QWidget* focus, int areaWidth, int areaHeight, bool show)
{
    // Override cursors stack, so the loop takes off all of them, even when the panel is only being
    // placed.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    panel->setEnabled(true);
    panel->move((areaWidth - panel->width()) / 2, (areaHeight - panel->height()) / 2);
    if (!show)
        return;
    panel->setVisible(true);
    panel->setEnabled(true);
    panel->raise();
    // Tested after the panel is shown, because a control inside a hidden panel does not count as
    // visible.
    if (focus && focus->isVisible() && focus->isEnabled())
        focus->setFocus();
}

bool ActivateFormIfOpen(QWidget* form, Qt::WindowState state)
{
    if (!form)
        return false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The form is searched for among the top-level windows, so a hidden form or an embedded
        // widget gives false.
        if (w != form || !w->isVisible())
            continue;
        // This replaces the whole state: the default Qt::WindowNoState also undoes minimized or
        // maximized.
        w->setWindowState(state);
        w->raise();
        w->activateWindow();
        return true;
    }
    return false;
}

bool ActivateFormByCaption(const QString& caption, Qt::WindowState state, bool close)
{
    bool found = false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowTitle() != caption)
            continue;
        // Set before closing, so true means a caption matched, even if the window refused to
        // close.
        found = true;
        if (close) {
            w->close();
        } else {
            w->raise();
            w->activateWindow();
            w->setWindowState(state);
        }
    }
    return found;
}

void ConnectHelpTopics(QWidget* form, HubContext& hub)
{
    QList<QWidget*> controls = form->findChildren<QWidget*>();
    controls << form;
    for (QWidget* w : std::as_const(controls)) {
        // Names starting with "qt_" belong to Qt's internal child widgets and are no help topics.
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        // Each call adds connections, so a second call on the same form would open the help twice
        // per click. The hub is held by reference and must outlive the form.
        QObject::connect(w, &QWidget::customContextMenuRequested, form,
                         ui::guarded([&hub, w] { ShowHelpTopic(hub, w->objectName()); }));
    }
}

void ShowHelpTopic(HubContext& hub, const QString& topic)
{
    Screens::open(hub, comms::screens::MontaHelp, {topic}, QApplication::activeWindow(), QStringLiteral("F1 - Help"));
}

bool ShowHelpTopicOf(HubContext& hub, QObject* watched)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->objectName().isEmpty())
        return false;
    ShowHelpTopic(hub, w->objectName());
    return true;
}

void ColorGridTitles(QTableView* grid, ui::TColor titleColour, ui::TColor titleFontColour, int highlighted)
{
    if (!grid)
        return;
    QHeaderView* h = grid->horizontalHeader();
    h->setDefaultAlignment(Qt::AlignCenter);
    const QColor bg = ui::toQColor(titleColour);
    const QColor fg = ui::toQColor(titleFontColour);
    // The title colours through the header's palette: a style sheet would
    // paint over the highlighted title's own colours.
    QPalette p = h->palette();
    p.setColor(QPalette::Button, bg);
    p.setColor(QPalette::Window, bg);
    p.setColor(QPalette::ButtonText, fg);
    p.setColor(QPalette::WindowText, fg);
    h->setPalette(p);
    // The green is stored in the model, so the model must be set on the grid before this call; -1
    // marks no column.
    if (highlighted >= 0 && grid->model()) {
        grid->model()->setHeaderData(highlighted, Qt::Horizontal, QColor(0, 128, 0), Qt::BackgroundRole);
        grid->model()->setHeaderData(highlighted, Qt::Horizontal, QColor(Qt::white), Qt::ForegroundRole);
    }
}

void ShowKeyboardLocks(QStatusBar* bar)
{
    if (!bar)
        return;
    ShowKeyboardLocks(statusPanel(bar, "PainelMaiusculas"), statusPanel(bar, "PainelNum"));
}

void ShowKeyboardLocks(QLabel* caps, QLabel* num)
{
    if (caps)
        caps->setText(ledOn("capslock") ? QStringLiteral("MAIÚSCULAS") : QStringLiteral("minúsculas"));
    if (num)
        num->setText(ledOn("numlock") ? QStringLiteral("NUM") : QString());
}

void PlaceUnderTopBar(QWidget* form, HubContext& hub, int minimumWidth)
{
    form->adjustSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect r = screen->availableGeometry();
    // The screen wins over the minimum: content 600 wide, minimum 900 and 800 available give 800.
    form->resize(qMin(qMax(form->width(), minimumWidth), r.width()), qMin(form->height(), r.height()));
    const int top = cfg::text(hub.settings, cfg::Altura).toInt();
    // With a bar of 100, 1000 available and a form 600 high, y is (100 + 1000 - 600 - 27) / 2 =
    // 236. A setting that is no number counts as 0.
    form->move((r.width() - form->width()) / 2, qMax(0, (top + r.height() - form->height() - 27) / 2));
    ui::fitIntoScreen(form);
}

void MoveMouseTo(int x, int y) { QCursor::setPos(x, y); }

bool typePointAsComma(QObject* watched, QEvent* event)
{
    // Comparing the text, not the key code, catches the point of the keypad too.
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->text() != QStringLiteral("."))
        return false;
    // The new event can pass the caller's filter again; its text is "," and so it is let through,
    // which ends the recursion. sendEvent returns after delivery, so a local event is enough.
    QKeyEvent comma(QEvent::KeyPress, Qt::Key_Comma, static_cast<QKeyEvent*>(event)->modifiers(), QStringLiteral(","));
    QCoreApplication::sendEvent(watched, &comma);
    return true;
}

} // namespace shell
