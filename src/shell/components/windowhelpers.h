#pragma once
#include "platform/ui/color.h"
#include <QString>
#include <functional>

class QObject;
class QEvent;
class QWidget;
class QTableView;
class QStatusBar;
class QLabel;

namespace shell {

class HubContext;

// Centres one of a screen's panels in an area and, with `show`, shows it and
// focuses `focus` (errors of a hidden control ignored).
void ShowCenteredPanel(QWidget* panel, QWidget* focus, int areaWidth, int areaHeight, bool show);

// Brings an open screen to the front in the given state; false when the
// screen is not open (the caller then creates it).
bool ActivateFormIfOpen(QWidget* form, Qt::WindowState state = Qt::WindowNoState);
// Every open screen whose caption equals `caption`: closed with `close`, else
// brought to the front. True when one matched.
bool ActivateFormByCaption(const QString& caption, Qt::WindowState state, bool close);

// Opens the help window on a topic ("THelpZivara.MontaHelp" in the screen
// table; its stand-in while the help is not part of the program).
void ShowHelpTopic(HubContext& hub, const QString& topic);
// A context menu asked on a named widget shows the help topic named after
// it; true when it did.
bool ShowHelpTopicOf(HubContext& hub, QObject* watched);
// A right click on the form or on any of its named controls shows the help
// topic named after the control. Controls made later are not included.
void ConnectHelpTopics(QWidget* form, HubContext& hub);

// Centres the grid's column titles in the given colours; the highlighted
// column (when >= 0) gets green with white text.
void ColorGridTitles(QTableView* grid, ui::TColor titleColour, ui::TColor titleFontColour, int highlighted);

// A register's place: centred under the hub's top bar (its height is the
// setting "Altura"), at least `minimumWidth` wide, inside the screen.
void PlaceUnderTopBar(QWidget* form, HubContext& hub, int minimumWidth = 0);

// Status panel 1: "MAIÚSCULAS" or "minúsculas"; panel 2: "NUM" or nothing.
void ShowKeyboardLocks(QStatusBar* bar);
// The same into a screen's own status panels.
void ShowKeyboardLocks(QLabel* caps, QLabel* num);

void MoveMouseTo(int x, int y);

// The decimal comma typed as a point: a key press of "." sent to `watched`
// arrives there as a ",", so that "5.50" typed reads 5,50 and never 550 (a
// point is the thousands mark). True when the event was such a key, and is
// then taken; a screen calls it from its event filter for its amount fields.
bool typePointAsComma(QObject* watched, QEvent* event);

} // namespace shell
