/*
 * Builds a panel with a row for each need, opens the need's screen when its button is clicked, and
 * calls onOpened whenever the needs may have changed. Rows are made on first use and kept in
 * rows_, then hidden or shown, while needs_ holds the current list. The event filter watches the
 * screen's own window for its activation and the windows a click opened for their closing.
 */
#include "shell/components/firstdayneeds.h"
#include "platform/ui/form.h"
#include "platform/ui/quietabort.h"
#include "shell/menu/screens.h"
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace shell {

FirstDayNeeds::FirstDayNeeds(HubContext& hub, QWidget* parent, QWidget* screen, const FirstDayPanel& texts)
    : QFrame(parent), hub_(hub), screen_(screen)
{
    setObjectName(texts.name);
    if (screen_)
        screen_->window()->installEventFilter(this);
    auto* column = new QVBoxLayout(this);
    QLabel* heading = ui::label(this, texts.headingName, texts.heading);
    heading->setWordWrap(true);
    column->addWidget(heading);
    grid_ = new QGridLayout;
    grid_->setColumnStretch(0, 1);
    column->addLayout(grid_);
    QPushButton* close = ui::button(this, texts.closeName, texts.close);
    connect(close, &QPushButton::clicked, this, [this] {
        if (onClose)
            ui::runGuarded(onClose);
    });
    column->addWidget(close, 0, Qt::AlignRight);
}

// Finds the row by the need's name or makes it at the next grid line. The reference points into
// rows_, so it holds until another row is added; setNeeds() uses it at once.
FirstDayNeeds::Row& FirstDayNeeds::row(const FirstDayNeed& need)
{
    auto found = std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.name == need.name; });
    if (found != rows_.end())
        return *found;
    Row r{need.name};
    const int at = int(rows_.size());
    const bool alone = need.button.isEmpty();
    auto* button = ui::button(this, need.name, alone ? need.text : need.button);
    if (alone) {
        grid_->addWidget(button, at, 0, 1, 2);
    } else {
        // "BtCaixa" gives the label the name "LbCaixa"; a name without that start is used as it
        // is.
        QString textName = need.name;
        if (textName.startsWith(u"Bt"_s))
            textName.replace(0, 2, u"Lb"_s);
        r.text = ui::label(this, textName, need.text);
        r.text->setWordWrap(true);
        r.text->setMinimumWidth(480);
        grid_->addWidget(r.text, at, 0);
        grid_->addWidget(button, at, 1);
    }
    r.button = button;
    // The click handler keeps the name and looks the need up in needs_, so it opens what the
    // current list says and not what the row was made with.
    const QString name = need.name;
    connect(button, &QPushButton::clicked, this, [this, name] {
        auto n = std::find_if(needs_.begin(), needs_.end(), [&](const FirstDayNeed& x) { return x.name == name; });
        if (n == needs_.end())
            return;
        // A copy, because setNeeds() may replace needs_ while the screen is being opened.
        const FirstDayNeed need = *n;
        // The panel may be destroyed while the screen opens; this pointer then turns null, and no
        // member is touched after that.
        QPointer<FirstDayNeeds> self(this);
        // The windows visible before the call: one that is visible afterwards and not in this set
        // came up with this click.
        QSet<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before.insert(w);
        ui::runGuarded([&] { Screens::open(hub_, need.screen, need.args, screen_); });
        if (!self)
            return;
        // A register that stays open is watched: its close is when the
        // need is met.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.contains(w) && w != window())
                w->installEventFilter(this);
        if (onOpened)
            ui::runGuarded(onOpened);
    });
    rows_.push_back(r);
    return rows_.back();
}

bool FirstDayNeeds::eventFilter(QObject* watched, QEvent* event)
{
    // Back on its window (a register saved and left open, another window
    // used): the needs are looked at again.
    if (event->type() == QEvent::WindowActivate && screen_ && watched == screen_->window() && isVisible()) {
        // The zero timer runs this once the event has been delivered, and not at all if the panel
        // is gone by then; the panel may have been hidden meanwhile, hence the second test.
        QTimer::singleShot(0, this, [this] {
            if (onOpened && isVisible())
                ui::runGuarded(onOpened);
        });
        return QFrame::eventFilter(watched, event);
    }
    if (event->type() == QEvent::Hide && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            if (onOpened)
                ui::runGuarded(onOpened);
        });
    }
    return QFrame::eventFilter(watched, event);
}

void FirstDayNeeds::setNeeds(const std::vector<FirstDayNeed>& needs)
{
    needs_ = needs;
    // Every row is hidden first, so that those not named in the new list stay hidden after the
    // loop below.
    for (Row& r : rows_) {
        r.button->hide();
        if (r.text)
            r.text->hide();
    }
    for (const FirstDayNeed& n : needs_) {
        Row& r = row(n);
        r.button->show();
        if (r.text) {
            r.text->setText(n.text);
            r.text->show();
        } else {
            r.button->setText(n.text);
        }
    }
}

} // namespace shell
