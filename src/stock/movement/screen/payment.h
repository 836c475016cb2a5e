#pragma once
// The payment of the current document: its guards, then the finance area's
// payment window with the document's company, customer, seller, costs and
// discount on its lines, and the document read again after it.
#include "stock/movement/screen/documentcontext.h"

namespace stock::internal {

class DocumentPayment : public DocumentFeature {
public:
    static constexpr const char* kName = "payment";
    explicit DocumentPayment(DocumentContext& screen) : screen_(screen) {}

    // "Como Pagar".
    void pay();

private:
    DocumentContext& screen_;
};

} // namespace stock::internal
