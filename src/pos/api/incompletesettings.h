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

// Where a counter sets its till and its paper's heading; the heading's are
// the shop's paper page unless the counter has its own.
struct OpeningSettingsPlaces {
    QString till;  // blank where the counter sells on no till
    QString name = QStringLiteral("página \"Nota Simples + Bobinas\", campo \"Nome da Empresa\"");
    QString message = QStringLiteral("página \"Nota Simples + Bobinas\", campo \"Mensagem que deve aparecer no Topo das Notas\"");
    QString address = QStringLiteral("página \"Nota Simples + Bobinas\", campo \"( Endereço + CGC + Telefone ) para o topo das Notas\"");
};

// The counter's check: its till, its heading (with several companies the
// two lines come from the company's own fields the other way round) and,
// where it prints a fiscal coupon, the coupon's footer lines.
void tellIncompleteCounterSettings(const shell::HubContext& hub, const QString& till,
                                   const OpeningSettingsPlaces& places, bool fiscalCoupon);

// The coupon footer lines of the configuration's "Impressora Fiscal" page.
std::vector<SettingPlace> couponFooterLines(const shell::HubContext& hub);

// The company's name and its two heading lines, as the receipts and
// pre-accounts print them on top, each with where this counter sets it.
std::vector<SettingPlace> companyHeading(const shell::HubContext& hub, const QString& nameWhere,
                                         const QString& line1Where, const QString& line2Where);

} // namespace pos
