#pragma once
// Deleting the current line of the sale in progress (F4), one routine for
// every counter: a line on the fiscal coupon is cancelled there and kept
// marked, others are deleted. Where the counters differ is a rule.
#include "pos/api/countercontext.h"
#include "platform/ui/color.h"
#include <QString>
#include <functional>

class QAbstractItemView;

namespace db {
class Query;
}

namespace pos {

// The faces the deletion asks of its counter; the shop's context gives all.
struct LineDeletionFaces {
    CounterSale& sale;
    CounterTotals& totals;
    CounterSetup& setup;
    CounterLines& lines;
    LineDeletionFaces(CounterContext& counter) : sale(counter), totals(counter), setup(counter), lines(counter) {}
    LineDeletionFaces(CounterSale& s, CounterTotals& t, CounterSetup& u, CounterLines& l)
        : sale(s), totals(t), setup(u), lines(l)
    {
    }
};

// Where a counter's deletion differs from the shop's (the defaults).
struct LineDeletionRules {
    // A row being entered or edited is posted first (the rental's holds its
    // period and due moment), not dropped.
    bool postsPendingRow = false;
    // The coupon is worked on in every mode (the rental prints at its
    // counter too), not only at the cashier.
    bool printsInEveryMode = false;
    // The position goes to the printer with this width on every model (the
    // rental's); 0: the model's, and no cancellation on a model of none.
    int positionWidth = 0;
    // The coupon is cancelled whole when the line is the last printed one
    // neither cancelled nor returned (the rental), not when it is the only row.
    bool lastLiveLineCancelsCoupon = false;
    // The fiscal edition's rules (VersaoEspecial "PAF") apply.
    bool fiscalEdition = true;
    // The entry line takes the focus back when nothing was deleted (no
    // line, or the question answered no).
    bool focusesEntryWhenLeft = false;
    // The colour of the question and of the "no line" warning.
    ui::TColor messageColour = ui::clYellow;
    // The text over an empty sale; empty: "  <mode> Livre", also shown on
    // the tower, and the seller no setting fixes is cleared (the shop).
    QString freeText;
    // The supervisor's release (caption, right key, detail); empty: the hub's.
    std::function<bool(const QString&, const QString&, const QString&)> release;
};

// What the deletion does to a line, from what it knows of the line and the counter.
struct LineDeletionFacts {
    QString mode;           // the mode's title ("Balcão", "Caixa")
    bool fiscalPrinter = false;
    bool fiscalEdition = false;  // the settings name the fiscal edition
    int modelWidth = 0;     // the printer model's position width (0: it cancels no item)
    QString kind, printed;  // the line's Tipo and Imprimiu
    int rows = 0;           // the rows of the sale
    int liveLines = 0;      // the lines neither cancelled nor returned
};
struct LineDeletionPlan {
    bool cancelCoupon = false;  // the whole coupon cancelled (the sale cleared), nothing else
    int positionWidth = 0;      // > 0: the line cancelled on the printer at its position of this width
    enum class Action { Delete, Mark, Keep } action = Action::Delete;
};
LineDeletionPlan lineDeletionPlan(const LineDeletionFacts& facts, const LineDeletionRules& rules);

// F4: the current line of the sale deleted, as the rules say.
void deleteCurrentLine(const LineDeletionFaces& counter, const LineDeletionRules& rules = {});

// The sale's current row follows the row highlighted in its grid (a click,
// the grid's arrows), so that F4 deletes the line the cashier sees
// highlighted; `moved` follows each move. A row being typed stays current.
void followSaleGrid(QAbstractItemView& grid, db::Query& items, const std::function<void()>& moved = {});

// Up or Down typed in the entry line moves the sale grid's highlight, the
// line F4 deletes, one line; with none highlighted it moves from the sale's
// current row `current` (0 the first; -1: the last). False for another key
// or an empty grid.
bool moveSaleHighlight(QAbstractItemView& grid, int key, int current);

} // namespace pos
