#pragma once
// What a counter's configuration still lacks for the day, told to the
// cashier as the counter opens: a blank till number (its sales and opening
// balance would carry no till) and texts left as the install wrote them
// ("mensagem promocional 1", "Configure ...") that would reach the
// customer's coupon or receipt. Each counter names its own fields, with
// where they are set (screen, page, tab, field); the rule and its words are
// the same for every counter. Nothing is refused: the counter opens.
#include "shell/hub/context.h"
#include <QString>
#include <vector>

namespace pos {

struct SettingPlace {
    QString text;  // what the field holds
    QString where; // "página \"...\", campo \"...\"" on the configuration screen
};

struct CounterSettingsCheck {
    QString till;      // the till number the counter sells on
    QString tillWhere; // where that number is set; blank where the counter sells on no till
    std::vector<SettingPlace> printed; // texts that go on the customer's paper
};

// True for the install's own sample texts.
bool isSampleSettingText(const QString& text);

// One box for the blank till, one naming every sample text with its place.
void tellIncompleteSettings(const shell::HubContext& hub, const CounterSettingsCheck& check);

// The coupon footer lines of the configuration's "Impressora Fiscal" page.
std::vector<SettingPlace> couponFooterLines(const shell::HubContext& hub);

// The company's name and its two heading lines, as the receipts and
// pre-accounts print them on top, each with where this counter sets it.
std::vector<SettingPlace> companyHeading(const shell::HubContext& hub, const QString& nameWhere,
                                         const QString& line1Where, const QString& line2Where);

} // namespace pos
