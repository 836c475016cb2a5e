#pragma once
// Small helpers the counter's screens and features share: the start of
// their messages, the caption of their message boxes, the decimals of the
// program's amounts and what the sale comes to.
#include "pos/api/countercontext.h"
#include "shell/hub/context.h"
#include "shell/routines/conversions.h"
#include <QString>
#include <algorithm>
#include "shell/cfg.h"

class QWidget;
namespace db {
class Query;
}

namespace pos::internal {

// The caption of the counter's warnings.
inline const QString kAttention = QStringLiteral("Atenção");

// The user's nickname (ApelidoUsuario) followed by the text: the start of
// the counter's messages.
inline QString nick(const shell::HubContext& hub, const QString& text)
{
    return shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario) + text;
}
QString nick(const CounterSetup& counter, const QString& text);

// The decimals of the program's amounts (Decimais), never below 0.
inline int decimals(const shell::HubContext& hub) { return std::max(0, shell::cfg::get(hub.settings, shell::cfg::Decimais)); }

// What the sale comes to after the goods brought back in an exchange.
inline double netTotal(const CounterTotals& counter) { return counter.saleTotal() - counter.exchangeTotal(); }

// An amount cut (not rounded) to the program's decimals, and whether it is
// one at all once cut.
inline double cutAmount(double value) { return shell::TruncateToDecimals(value); }
inline bool amountUsed(double value) { return cutAmount(value) > 0.001; }

// An amount with the program's decimals, as the counter shows it.
inline QString money(const shell::HubContext& hub, double value) { return shell::FormatNumberText(value, decimals(hub)); }
// The percentage field's text: 5 significant digits with the decimals.
QString percentText(const CounterSetup& counter, double value);

// The sale's header row (the block of the sale being made).
inline db::Query& block(CounterSale& counter) { return counter.saleHeader(); }

// The counter's refusal: the message with the nickname, in red, the focus
// given to the control (when there is one), the operation stopped.
[[noreturn]] void refuse(const CounterSetup& counter, const QString& text, QWidget* focus,
                         const QString& caption = kAttention, const QString& kind = QStringLiteral("OK"));

// The current text of the counter window's combo box of that name; empty
// when there is none.
QString comboText(CounterPanels& counter, const QString& name);

// Runs, without waiting for it, what another part of the program publishes
// under `key` (its stand-in while that part is not built).
void openOperation(CounterContext& counter, const QString& key);

// The entry field of the screen (the nozzle field on the fuel screen) gets
// the focus when it can take it.
void focusEntry(CounterContext& counter);

// A number as a company in Minas Gerais shows it: "OR-0" taken out and
// "OR-" put in front.
QString minasNumber(const QString& number);

} // namespace pos::internal
