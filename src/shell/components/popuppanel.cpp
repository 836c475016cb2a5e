#include "shell/components/popuppanel.h"
#include "platform/ui/form.h"
#include "platform/ui/quietabort.h"
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace shell {

namespace {

class PanelKeys : public QObject {
public:
    PanelKeys(QObject* parent, std::function<void()> close, std::function<bool(QObject*, const QKeyEvent&)> key)
        : QObject(parent), close_(std::move(close)), key_(std::move(key))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* e = static_cast<const QKeyEvent*>(event);
        if (e->key() == Qt::Key_Escape && close_) {
            ui::runGuarded(close_);
            return true;
        }
        if (!key_)
            return false;
        bool taken = true;
        ui::runGuarded([&] { taken = key_(watched, *e); });
        return taken;
    }

private:
    std::function<void()> close_;
    std::function<bool(QObject*, const QKeyEvent&)> key_;
};

} // namespace

QFrame* popupPanel(QWidget* parent, const QString& name)
{
    QFrame* panel = ui::panel(parent, name);
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    panel->hide();
    return panel;
}

void showCentred(QWidget* screen, QWidget* panel, QWidget* focus)
{
    panel->adjustSize();
    // Never wider or taller than the screen it opens over, and never past
    // its left or top edge.
    panel->resize(std::min(panel->width(), screen->width()), std::min(panel->height(), screen->height()));
    panel->move(std::max(0, (screen->width() - panel->width()) / 2), std::max(0, (screen->height() - panel->height()) / 2));
    panel->show();
    panel->raise();
    if (focus) {
        // The panel the user opened takes the keys: its window is active
        // again though the program showed and hid a window of its own on
        // the way (a table built at the pizza's F9 left none active).
        QWidget* window = screen->window();
        const QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == window)
            window->activateWindow();
        focus->setFocus();
    }
}

int addCaptionedEdits(QGridLayout* grid, int row, int pairs, const std::vector<PanelEdit>& edits, QObject* keys,
                      QHash<QString, QLineEdit*>& into)
{
    QWidget* panel = grid->parentWidget();
    int i = 0;
    for (const PanelEdit& field : edits) {
        QLineEdit* edit = ui::edit(panel, field.name, field.width);
        if (!field.mask.isEmpty())
            edit->setInputMask(field.mask);
        QLabel* caption = ui::label(panel, QStringLiteral("Lb") + field.name, field.caption);
        grid->addWidget(caption, row + i / pairs, (i % pairs) * 2);
        grid->addWidget(edit, row + i / pairs, (i % pairs) * 2 + 1);
        if (keys)
            edit->installEventFilter(keys);
        into.insert(field.name, edit);
        ++i;
    }
    return row + (i + pairs - 1) / pairs;
}

std::vector<QPushButton*> panelButtons(QWidget* panel, std::vector<PanelButton> buttons)
{
    std::vector<QPushButton*> made;
    made.reserve(buttons.size());
    for (PanelButton& b : buttons) {
        QPushButton* button = ui::button(panel, b.name, b.caption, b.focus);
        if (!b.tip.isEmpty())
            button->setToolTip(b.tip);
        QObject::connect(button, &QPushButton::clicked, panel, [action = std::move(b.action)] {
            if (action)
                ui::runGuarded(action);
        });
        made.push_back(button);
    }
    return made;
}

void panelKeys(QWidget* panel, const std::vector<QWidget*>& controls, std::function<void()> close,
               std::function<bool(QObject* control, const QKeyEvent& key)> key)
{
    auto* keys = new PanelKeys(panel, std::move(close), std::move(key));
    for (QWidget* control : controls)
        control->installEventFilter(keys);
}

} // namespace shell
