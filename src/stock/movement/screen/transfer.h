#pragma once
// Moving a document's goods to another company of the group: the panel of
// the destination companies, customer, supplier and CFOP, and the move in
// one write.
#include "stock/movement/screen/documentcontext.h"

class QFrame;

namespace stock::internal {

class CompanyTransfer : public DocumentFeature {
public:
    static constexpr const char* kName = "transfer";
    explicit CompanyTransfer(DocumentContext& screen);

    // "Transfere": the guards and the panel, filled for the current
    // document.
    void open();
    // "...": the customer's or the supplier's look-up.
    void lookUp(bool supplier);
    // "Enter": the documents written and the list opened on the current one.
    void run();

private:
    DocumentContext& screen_;
    QFrame* panel_ = nullptr;
};

} // namespace stock::internal
