#pragma once
// The panel a trade's screen shows on a folder that still lacks what its
// first day needs: a heading, one row for each thing missing (what it is and
// where it is made, and the button that opens the screen that makes it) and
// a button that closes the panel. Each trade lists its own needs.
//
//   auto* p = new shell::FirstDayNeeds(hub, this, this, {u"PnPrimeiraOrdem"_s, u"LbPrimeiraOrdem"_s, heading,
//                                                        u"SaidaPrimeiraOrdem"_s, u"Esc"_s});
//   p->onClose = [this, p] { p->hide(); };
//   p->setNeeds(needs);
#include <QFrame>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QGridLayout;
class QLabel;
class QPushButton;

namespace shell {

class HubContext;

struct FirstDayNeed {
    QString name;     // its button's object name; its text's is the same with "Lb" for "Bt"
    QString text;     // what is missing, and where it is made
    QString button;   // the button's caption; empty: the button says the text, alone on its row
    QString screen;   // the published screen that makes it
    QStringList args;
};

// The panel's own names and texts.
struct FirstDayPanel {
    QString name;
    QString headingName;
    QString heading;
    QString closeName;
    QString close;
};

class FirstDayNeeds : public QFrame {
public:
    // `screen` is the window the needs' screens open over.
    FirstDayNeeds(HubContext& hub, QWidget* parent, QWidget* screen, const FirstDayPanel& texts);

    // Shows these needs in their order; a row of a need no longer listed is
    // hidden (its button may be the one just clicked).
    void setNeeds(const std::vector<FirstDayNeed>& needs);
    // The needs shown.
    const std::vector<FirstDayNeed>& needs() const { return needs_; }

    // After a need's screen opened (or refused), and again when a window it
    // opened closes: the needs may be met by then.
    std::function<void()> onOpened;
    std::function<void()> onClose;   // the close button

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        QString name;
        QLabel* text = nullptr;
        QPushButton* button = nullptr;
    };
    Row& row(const FirstDayNeed& need);

    HubContext& hub_;
    QWidget* screen_;
    QGridLayout* grid_;
    std::vector<Row> rows_;
    std::vector<FirstDayNeed> needs_;
};

} // namespace shell
