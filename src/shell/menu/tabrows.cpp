/*
 * Draws the tabs of a QTabWidget in several rows and turns mouse, arrow, Ctrl+Tab and accelerator
 * input into changes of its current index. A single layout routine computes the tab rectangles;
 * painting, hit testing and row counting read the stored result, while height queries run the
 * routine afresh for the width asked about. The stored result is renewed on resize and on
 * refresh(), so refresh() has to be called after captions, icons, visibility or enabled state
 * change. A change of the current page only triggers a repaint, since it moves no tab.
 */
#include "shell/menu/tabrows.h"
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>

namespace shell {

TabRows::TabRows(QTabWidget* tabs, QWidget* parent) : QWidget(parent), tabs_(tabs)
{
    setObjectName(QStringLiteral("TabRows"));
    setFocusPolicy(Qt::StrongFocus);
    // Without mouse tracking, move events would arrive only while a button is held, and the hover
    // highlight would not follow the pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { update(); });
}

// The range test comes first, so the -1 that indexAt() gives for a point outside the tabs is
// simply refused.
bool TabRows::reachable(int index) const
{
    return index >= 0 && index < tabs_->count() && tabs_->isTabVisible(index) && tabs_->isTabEnabled(index);
}

QSize TabRows::tabSize(int index) const
{
    // As the one-row tab bar measures a tab.
    const QFontMetrics fm = fontMetrics();
    // The accelerator mark is not drawn as a character, so it is taken out before the text is
    // measured.
    const QString text = QString(tabs_->tabText(index)).remove(QLatin1Char('&'));
    const int hspace = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, this);
    const int vspace = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, nullptr, this);
    QSize content(fm.horizontalAdvance(text) + hspace, fm.height() + vspace);
    const QIcon icon = tabs_->tabIcon(index);
    if (!icon.isNull()) {
        const QSize iconSize = tabs_->tabBar()->iconSize();
        content.rwidth() += iconSize.width() + 4;
        content.setHeight(std::max(content.height(), iconSize.height() + vspace));
    }
    QStyleOptionTab opt;
    opt.initFrom(this);
    opt.shape = QTabBar::RoundedNorth;
    opt.text = tabs_->tabText(index);
    return style()->sizeFromContents(QStyle::CT_TabBarTab, &opt, content, this);
}

// Fills rows greedily, then stretches them when there is more than one. With a width of 300 and
// tabs of 120, 100 and 140, the third would reach 360 and starts a second row. The first row has
// 80 to spare, so its tabs become 160 and 140; the tab in the second row becomes 300.
std::vector<TabRows::Placed> TabRows::layOut(int width) const
{
    std::vector<Placed> placed;
    std::vector<std::vector<std::pair<int, int>>> rows(1);  // (index, width) per row
    int rowHeight = 0;
    int x = 0;
    for (int i = 0; i < tabs_->count(); ++i) {
        if (!reachable(i))
            continue;
        const QSize s = tabSize(i);
        rowHeight = std::max(rowHeight, s.height());
        // A tab wider than the whole widget is cut to its width, and the lower bound of 1 keeps
        // the tab width positive before the widget has a size.
        const int w = std::min(s.width(), std::max(width, 1));
        // The test on x lets the first tab of a row stay there whatever its width, so no empty row
        // is opened before it.
        if (x > 0 && x + w > width) {
            rows.emplace_back();
            x = 0;
        }
        rows.back().emplace_back(i, w);
        x += w;
    }
    // Rows of several lines fill the width, as the program's page controls do.
    const bool justify = rows.size() > 1;
    int y = 0;
    for (const auto& row : rows) {
        if (row.empty())
            continue;
        int used = 0;
        for (const auto& [i, w] : row)
            used += w;
        int spare = justify ? std::max(0, width - used) : 0;
        int left = 0;
        for (std::size_t k = 0; k < row.size(); ++k) {
            // Dividing what is left by the tabs still to come spreads the rounding remainder: 10
            // spare pixels over three tabs are given out as 3, 3 and 4, so the row ends exactly at
            // the width.
            const int extra = spare / int(row.size() - k);
            spare -= extra;
            const int w = row[k].second + extra;
            placed.push_back({row[k].first, QRect(left, y, w, rowHeight)});
            left += w;
        }
        y += rowHeight;
    }
    return placed;
}

void TabRows::refresh()
{
    // One accelerator per key; a key that several tabs share goes round them.
    qDeleteAll(shortcuts_);
    // The hash still holds the deleted pointers, and their keys would make the contains() test
    // below skip every accelerator that existed before.
    shortcuts_.clear();
    for (int i = 0; i < tabs_->count(); ++i) {
        if (!reachable(i))
            continue;
        const QKeySequence key = QKeySequence::mnemonic(tabs_->tabText(i));
        if (key.isEmpty() || shortcuts_.contains(key.toString()))
            continue;
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, [this, key] { accelerator(key); });
        // Qt sends this signal instead of activated() when another shortcut in reach uses the same
        // key; with both connected, the key still moves through the tabs.
        connect(shortcut, &QShortcut::activatedAmbiguously, this, [this, key] { accelerator(key); });
        shortcuts_.insert(key.toString(), shortcut);
    }
    fitRows();
    update();
}

void TabRows::fitRows()
{
    // As tall as the rows the width needs.
    placed_ = layOut(width());
    // With no reachable tab the result is 0, and the strip collapses.
    const int needed = std::max(minimumSizeHint().height(), heightForWidth(width()));
    // setFixedHeight() can cause a resize event, which calls this method again. The width is then
    // unchanged, the height already fits, and the recursion ends here.
    if (needed != height())
        setFixedHeight(needed);
}

// The search starts after the current tab and comes back to it last: with four tabs and current
// index 1 it tries 2, 3, 0 and 1. Repeated presses therefore visit each tab that shares the key.
void TabRows::accelerator(const QKeySequence& key)
{
    const int n = tabs_->count();
    for (int k = 1; k <= n; ++k) {
        const int i = (tabs_->currentIndex() + k) % n;
        if (reachable(i) && QKeySequence::mnemonic(tabs_->tabText(i)) == key) {
            tabs_->setCurrentIndex(i);
            return;
        }
    }
}

QRect TabRows::tabRect(int index) const
{
    for (const Placed& p : placed_)
        if (p.index == index)
            return p.rect;
    return {};
}

int TabRows::rowCount() const
{
    int rows = 0;
    // Tops start at 0, so -1 makes the first tab count as a new row.
    int lastTop = -1;
    for (const Placed& p : placed_)
        if (p.rect.top() != lastTop) {
            lastTop = p.rect.top();
            ++rows;
        }
    return rows;
}

int TabRows::heightForWidth(int width) const
{
    const std::vector<Placed> placed = layOut(width);
    // The last tab lies in the lowest row, and QRect::bottom() is the last pixel inside the
    // rectangle, hence the added 1.
    return placed.empty() ? 0 : placed.back().rect.bottom() + 1;
}

QSize TabRows::sizeHint() const
{
    // All the tabs in one row.
    QSize hint;
    for (int i = 0; i < tabs_->count(); ++i)
        if (reachable(i)) {
            const QSize s = tabSize(i);
            hint = QSize(hint.width() + s.width(), std::max(hint.height(), s.height()));
        }
    return hint;
}

QSize TabRows::minimumSizeHint() const
{
    // One tab a row.
    QSize hint;
    for (int i = 0; i < tabs_->count(); ++i)
        if (reachable(i))
            hint = hint.expandedTo(tabSize(i));
    return hint;
}

void TabRows::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitRows();
}

void TabRows::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    for (std::size_t k = 0; k < placed_.size(); ++k) {
        const Placed& p = placed_[k];
        QStyleOptionTab opt;
        opt.initFrom(this);
        opt.shape = QTabBar::RoundedNorth;
        opt.rect = p.rect;
        opt.text = tabs_->tabText(p.index);
        opt.icon = tabs_->tabIcon(p.index);
        opt.iconSize = tabs_->tabBar()->iconSize();
        // Tabs are stored row by row, so a different top in the neighbouring entry marks the start
        // or end of a row, which the style needs for drawing tab edges.
        const bool first = k == 0 || placed_[k - 1].rect.top() != p.rect.top();
        const bool last = k + 1 == placed_.size() || placed_[k + 1].rect.top() != p.rect.top();
        opt.position = first && last ? QStyleOptionTab::OnlyOneTab
            : first                  ? QStyleOptionTab::Beginning
            : last                   ? QStyleOptionTab::End
                                     : QStyleOptionTab::Middle;
        // initFrom() copies the state of the whole widget. Unless these flags are cleared, every
        // tab would look focused or hovered at once; they are then set again only for the tab
        // concerned.
        opt.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver | QStyle::State_Selected);
        if (p.index == tabs_->currentIndex()) {
            opt.state |= QStyle::State_Selected;
            if (hasFocus())
                opt.state |= QStyle::State_HasFocus;
        }
        if (p.index == hovered_)
            opt.state |= QStyle::State_MouseOver;
        painter.drawControl(QStyle::CE_TabBarTab, opt);
    }
}

int TabRows::indexAt(const QPoint& pos) const
{
    for (const Placed& p : placed_)
        if (p.rect.contains(pos))
            return p.index;
    return -1;
}

void TabRows::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int i = indexAt(event->position().toPoint());
    if (reachable(i))
        tabs_->setCurrentIndex(i);
}

void TabRows::mouseMoveEvent(QMouseEvent* event)
{
    const int i = indexAt(event->position().toPoint());
    // Repaints only when the pointer crosses into another tab, not on every movement within one.
    if (i != hovered_) {
        hovered_ = i;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void TabRows::leaveEvent(QEvent* event)
{
    hovered_ = -1;
    update();
    QWidget::leaveEvent(event);
}

// Skips hidden and disabled tabs and stops at either end without wrapping; if none is left in that
// direction, the current tab stays.
void TabRows::step(int direction)
{
    for (int i = tabs_->currentIndex() + direction; i >= 0 && i < tabs_->count(); i += direction)
        if (reachable(i)) {
            tabs_->setCurrentIndex(i);
            return;
        }
}

void TabRows::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Tab and Ctrl+Shift+Tab go round the tabs, as on the page control.
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && (event->modifiers() & Qt::ControlModifier)) {
        const int n = tabs_->count();
        const int direction = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier) ? -1 : 1;
        for (int k = 1; k < n; ++k) {
            // In C++ the remainder of a negative number is negative, so n is added and the
            // remainder taken again: from tab 0 of 4 going back, -1 becomes 3.
            const int i = ((tabs_->currentIndex() + direction * k) % n + n) % n;
            if (reachable(i)) {
                tabs_->setCurrentIndex(i);
                break;
            }
        }
        // The key counts as handled even when no other tab can be reached, so it does not pass on
        // to the base class.
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        step(-1);
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        step(1);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace shell
