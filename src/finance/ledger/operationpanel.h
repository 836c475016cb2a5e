#pragma once
// An operation panel of the ledger declared as the lines of its form, each
// line the caption and control of one member of the operation's request
// (LedgerOperations): the form is built from the lines, and the request is
// read back from them, so that a field is named once.
//
//   const std::vector<PanelLine<WriteOffRequest>> lines = {
//       {u"LbMultiDocumento", u" Número do Documento", u"MultiDocumento", PanelControl::Edit,
//        {.text = &WriteOffRequest::documento}},
//       ...};
//   form = panelForm(hub_, this, p, lines);        // the panel's QFormLayout
//   WriteOffRequest r = readPanel(p, lines);       // on its "Siga"
#include <QDate>
#include <QString>
#include <vector>

class QFormLayout;
class QWidget;

namespace shell {
class HubContext;
}

namespace finance::internal {

enum class PanelControl {
    Edit,
    Date,      // a date edit with its calendar button
    Box,       // a pick list
    TypedBox,  // a pick list that takes typing
    Tick,      // a check box captioned on itself (no caption of its own)
};

// The member of the request a line fills, by its kind.
template <class Request>
struct PanelMember {
    QString Request::*text = nullptr;
    QDate Request::*date = nullptr;
    bool Request::*ticked = nullptr;
    bool trimmed = false;  // the text without its surrounding blanks
};

template <class Request>
struct PanelLine {
    const char16_t* label;  // the caption's object name (a tick has none)
    const char16_t* caption;
    const char16_t* name;   // the control's object name
    PanelControl control = PanelControl::Edit;
    PanelMember<Request> member = {};
};

// What the form builder and the reader need of a line, whatever its request.
struct PanelLineShape {
    const char16_t* label;
    const char16_t* caption;
    const char16_t* name;
    PanelControl control;
};

// The form of the lines, its controls made on `parent` (a date's calendar
// opens over `screen`).
QFormLayout* panelForm(shell::HubContext& hub, QWidget* screen, QWidget* parent, const std::vector<PanelLineShape>& lines);

// A control's value as the request takes it: a control hidden in its panel
// reads as empty.
QString panelText(const QWidget* panel, const PanelLineShape& line);
QDate panelDateOf(const QWidget* panel, const PanelLineShape& line);
bool panelTicked(const QWidget* panel, const PanelLineShape& line);

template <class Request>
std::vector<PanelLineShape> shapesOf(const std::vector<PanelLine<Request>>& lines)
{
    std::vector<PanelLineShape> shapes;
    for (const PanelLine<Request>& l : lines)
        shapes.push_back({l.label, l.caption, l.name, l.control});
    return shapes;
}

template <class Request>
QFormLayout* panelForm(shell::HubContext& hub, QWidget* screen, QWidget* parent, const std::vector<PanelLine<Request>>& lines)
{
    return panelForm(hub, screen, parent, shapesOf(lines));
}

// The request the panel's controls hold, over `base` (what no line fills).
template <class Request>
Request readPanel(const QWidget* panel, const std::vector<PanelLine<Request>>& lines, Request base = {})
{
    for (const PanelLine<Request>& l : lines) {
        const PanelLineShape shape{l.label, l.caption, l.name, l.control};
        if (l.member.text)
            base.*l.member.text = l.member.trimmed ? panelText(panel, shape).trimmed() : panelText(panel, shape);
        if (l.member.date)
            base.*l.member.date = panelDateOf(panel, shape);
        if (l.member.ticked)
            base.*l.member.ticked = panelTicked(panel, shape);
    }
    return base;
}

} // namespace finance::internal
