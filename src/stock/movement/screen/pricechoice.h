#pragma once
// The choice of one of the product's prices for the current line: the
// panel of the prices the options show, a key from 1 to 6 to take one.
#include "stock/movement/screen/documentcontext.h"
#include <QChar>

class QFrame;
class QLabel;
class QLineEdit;

namespace stock::internal {

class PriceChoice : public DocumentFeature {
public:
    static constexpr const char* kName = "priceChoice";
    explicit PriceChoice(DocumentContext& screen);

    // The prices of the product of the current line offered: the
    // customer's list or a single price shown is taken at once, several
    // are shown in the panel.
    void offer();
    // A price key (1 to 6) or Esc (27); `typed` when the user pressed it in
    // the panel (a price not shown then gives 0).
    void choose(bool typed, QChar key);
    // "Esc": the panel left, the lines take the focus.
    void leave();

    // The field the key is typed in, and the line of each price.
    QLineEdit& choiceField() const { return *choice_; }
    QLabel& priceLine(int index) const { return *priceLines_[index]; }

private:
    DocumentContext& screen_;
    QFrame* panel_ = nullptr;
    QLineEdit* choice_ = nullptr;
    QLabel* priceLines_[6] = {};
    // The six prices of the product the choice was offered for.
    double offered_[6] = {};
};

} // namespace stock::internal
