#pragma once
// The boxed panels a register pops up over its list (search, filter, print,
// e-mail list): a bordered, filled frame, hidden until it is shown centred
// over its screen; its captioned edits, so many pairs a line; its buttons,
// each running its action guarded, as every event handler does.
//
//   PnFiltro = shell::popupPanel(this, u"PnFiltro"_s);
//   auto* grid = new QGridLayout(PnFiltro);
//   const int next = shell::addCaptionedEdits(grid, 1, 2, {{u"FtNome"_s, u"Nome"_s}}, this, filterEdits);
//   const auto buttons = shell::panelButtons(PnFiltro, {{u"SigaFiltro"_s, u"Siga"_s, {}, [this] { SigaFiltroClick(); }}});
//   shell::showCentred(this, PnFiltro, filterEdits.value(u"FtNome"_s));
#include <QHash>
#include <qnamespace.h>
#include <QString>
#include <functional>
#include <vector>

class QFrame;
class QGridLayout;
class QKeyEvent;
class QLineEdit;
class QObject;
class QPushButton;
class QWidget;

namespace shell {

// A bordered, filled frame of `parent`, hidden.
QFrame* popupPanel(QWidget* parent, const QString& name);

// Shown centred over the screen (never above its top), raised, with the
// focus in `focus`.
void showCentred(QWidget* screen, QWidget* panel, QWidget* focus);

// One captioned edit of a panel: the edit's objectName (its caption is
// "Lb" + the name), an input mask and a fixed width (0: none).
struct PanelEdit {
    QString name;
    QString caption;
    QString mask;
    int width = 0;
};
// Adds the edits to `grid` (of its panel) from `row` on, `pairs` caption and
// edit pairs a line; each edit takes `keys` as its event filter and is kept
// in `into` by its name. Answers the first row after them.
int addCaptionedEdits(QGridLayout* grid, int row, int pairs, const std::vector<PanelEdit>& edits, QObject* keys,
                      QHash<QString, QLineEdit*>& into);

// One button of a panel.
struct PanelButton {
    QString name;
    QString caption;
    QString tip;
    std::function<void()> action;
    Qt::FocusPolicy focus = Qt::StrongFocus;  // Qt::NoFocus: a button only clicked or keyed through the panel
};
// The panel's buttons in order, each click running its action guarded.
std::vector<QPushButton*> panelButtons(QWidget* panel, std::vector<PanelButton> buttons);

// The keys of a panel's controls: Esc runs `close` (when given); any other
// key pressed in one of `controls` goes to `key` (the control, the key),
// which answers whether it took it. Both run guarded: a refused action still
// takes its key.
void panelKeys(QWidget* panel, const std::vector<QWidget*>& controls, std::function<void()> close,
               std::function<bool(QObject* control, const QKeyEvent& key)> key);

} // namespace shell
