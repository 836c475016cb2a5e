#pragma once
// What the counter asks of its till tools (the utilities panel, the money
// taken out of and put into the till, the closing and the till reports) while
// it opens a mode. The tools build and keep their own panels.
#include "pos/api/countercontext.h"
#include "pos/api/tillmovement.h"
#include <QString>

namespace pos {

// The name the till tools are installed under.
inline constexpr char kTillToolsFeature[] = "tillTools";

class TillTools : public CounterFeature {
public:
    // The operator, company and payment-form lists read again.
    virtual void fillLists() = 0;
    // The mode `modeCode` shown: the cash buttons for the cashier.
    virtual void modeShown(const QString& modeCode) = 0;
    // The report panel's texts of the dispatch mode.
    virtual void showDispatchTexts() = 0;
    // A single company: the report's company choice goes.
    virtual void hideCompanyChoice() = 0;
    // The buttons the user's rights and the mode allow.
    virtual void applyRights() = 0;
    // The buttons the configuration shows, for the mode titled `modeTitle`.
    virtual void applySettings(const QString& modeTitle) = 0;
    // Whether the entry panel is up (the opening amount may be being typed).
    virtual bool entryPanelShown() const = 0;
    // The day's opening balance, when the day lacks it: asked, then typed
    // on the entry panel or written as declined.
    virtual void openTheDay(const OpeningDay& day) = 0;
    // The entry panel's Enter.
    virtual void receive() = 0;
};

} // namespace pos
