#pragma once
#include <QHash>
#include <QKeySequence>
#include <QRect>
#include <QWidget>
#include <vector>

class QShortcut;
class QTabWidget;

namespace shell {

// The tabs of a page control in as many rows as the width needs, in place of
// its own one-row tab bar (which stays hidden). The page control remains the
// one record of the tabs: their order, captions, visibility, enabled state
// and the current page; refresh() shows what it holds now. Only visible and
// enabled tabs are shown and reached, by mouse, by the arrow keys and by the
// accelerator of their caption.
class TabRows : public QWidget {
    Q_OBJECT
public:
    explicit TabRows(QTabWidget* tabs, QWidget* parent = nullptr);

    // Reads the tabs again (after captions or visibility changed).
    void refresh();
    // Where a tab lies, empty when it is not shown.
    QRect tabRect(int index) const;
    int rowCount() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Placed {
        int index;
        QRect rect;
    };
    bool reachable(int index) const;
    QSize tabSize(int index) const;
    std::vector<Placed> layOut(int width) const;
    int indexAt(const QPoint& pos) const;
    void step(int direction);
    void fitRows();
    void accelerator(const QKeySequence& key);

    QTabWidget* tabs_;
    std::vector<Placed> placed_;
    int hovered_ = -1;
    QHash<QString, QShortcut*> shortcuts_;
};

} // namespace shell
