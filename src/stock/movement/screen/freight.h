#pragma once
// The freight of a posted document as a payable: the panel the header post
// fills, and the one ledger row it writes, paid or to pay.
#include "stock/movement/screen/documentcontext.h"

class QFrame;

namespace stock::internal {

class FreightPayable : public DocumentFeature {
public:
    static constexpr const char* kName = "freight";
    explicit FreightPayable(DocumentContext& screen);

    // The panel filled for the freight of the current document and shown.
    void offer(double amount, const QString& history);
    // "Enter": the ledger row written; the document's rows read again.
    void write();
    // "Esc": the panel left, the list takes the focus.
    void leave();

private:
    DocumentContext& screen_;
    QFrame* panel_ = nullptr;
};

} // namespace stock::internal
