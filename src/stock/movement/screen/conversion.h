#pragma once
// Converting the current document into another kind: the panel of the
// conversions its kind offers, the range of numbers a quote or pre-order
// converts in one go, and the conversion itself, written in one transaction
// once its number is drawn.
#include "stock/movement/screen/documentcontext.h"
#include <QStringList>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace stock::internal {

class DocumentConversion : public DocumentFeature {
public:
    static constexpr const char* kName = "conversion";
    explicit DocumentConversion(DocumentContext& screen);

    // The conversions the kind shown offers.
    void setChoices(const QStringList& choices);
    // "Converter": the guards and the panel (a quote's prospect becomes a
    // customer first).
    void open();
    // "Esc": the panel left.
    void leave();
    // "Enter": the conversion chosen; consignments and the simple
    // remittance are the screen's, a range of numbers converts each
    // listed document in it.
    void runChosen();
    // One conversion of the current document; `range` when the range runs
    // it (no quote message, the panel left open).
    void convert(bool range);
    // The conversion chosen.
    QString choice() const;

    QComboBox& choices() const { return *choices_; }
    QLineEdit& rangeStart() const { return *from_; }
    QLineEdit& rangeEnd() const { return *to_; }
    QComboBox& cfop() const { return *cfop_; }
    QCheckBox& keepQuote() const { return *keepQuote_; }

private:
    DocumentContext& screen_;
    QFrame* panel_ = nullptr;
    QComboBox* choices_ = nullptr;
    QLabel* title_ = nullptr;
    QGroupBox* range_ = nullptr;
    QLineEdit *from_ = nullptr, *to_ = nullptr;
    QComboBox* cfop_ = nullptr;
    QCheckBox* keepQuote_ = nullptr;
};

} // namespace stock::internal
