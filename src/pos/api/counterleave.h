#pragma once
// Leaving a counter with the question (Esc, Sair): with no line pending it
// asks whether to leave; with a sale in progress it says what is lost, may
// refuse, and gives the sale's serials and coupon back. One routine for every
// counter; where the counters differ is a rule.
#include "pos/api/countercontext.h"
#include <QString>
#include <functional>
#include <optional>

namespace pos {

// The faces the question asks of its counter; the shop's context gives all.
struct LeaveFaces {
    CounterSale& sale;
    CounterSetup& setup;
    CounterLines& lines;
    LeaveFaces(CounterContext& counter) : sale(counter), setup(counter), lines(counter) {}
    LeaveFaces(CounterSale& s, CounterSetup& u, CounterLines& l) : sale(s), setup(u), lines(l) {}
};

// Where a counter's question differs from the shop's (the defaults).
struct LeaveRules {
    // The lines pending are those of the sale's table (the rental's), not
    // the rows open on the screen.
    bool countsTableLines = false;
    // The mode the question is asked in ("Caixa", "Balcão", "Expedição");
    // empty: the setup's title.
    QString mode;
    // Whether the cashier may leave with a sale; none: the setup's right
    // CaixaAbortarVenda.
    std::optional<bool> mayLeaveWithSale;
    // Every mode is asked as the cashier is, serials and coupon included
    // (the rental), not each mode its own question.
    bool cashierQuestionInEveryMode = false;
    // Who issues the note or the coupon, in the cashier's question.
    QString issuer = QStringLiteral("o Sistema");
    // The messages in the counter's colours (the shop's); false: in black.
    bool coloured = true;
    // The kind of box the refusal shows ("OK"; the rental's "Atenção").
    QString refusalKind = QStringLiteral("OK");
    // Whether the sale's serials are tracked; none: the setup's SerieEmUso.
    std::optional<bool> serialsInUse;
    // The serials go back only to a purchase of the default company (the shop's).
    bool serialsOfCompanyPurchase = true;
    // Only a model that sells at the counter holds a coupon to cancel (the
    // rental's); false: any fiscal printer.
    bool couponOnCounterModelOnly = false;
    // Cancels the open coupon; false keeps the counter open with its sale.
    // Empty: the sale's cancelOpenCoupon, whose refusal aborts by itself.
    std::function<bool()> cancelCoupon;
};

// What the question does, from what it knows of the counter.
struct LeaveFacts {
    QString mode;
    bool linesPending = false;
    bool mayLeaveWithSale = false;
    bool serialsInUse = false;
    bool fiscalPrinter = false;
};
struct LeavePlan {
    // None: the counter is left without a question.
    enum class Question { None, Leave, Refused, CashierSale, CounterSale, Dispatch } question = Question::None;
    bool returnsSerials = false;
    bool cancelsCoupon = false;
    bool withdrawsDispatch = false;
};
LeavePlan leavePlan(const LeaveFacts& facts, const LeaveRules& rules);

// The question, before the counter is left: it returns when the cashier
// leaves; a "no", a refusal or a coupon the printer kept abort quietly, and
// the counter stays open with its sale.
void askToLeave(const LeaveFaces& counter, const LeaveRules& rules = {});

} // namespace pos
