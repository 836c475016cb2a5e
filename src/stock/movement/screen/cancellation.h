#pragma once
// The cancellation of the current document: the supervisor's release, the
// panel "Cancelamento de Nota" with its two choices, and the run.
#include "stock/movement/screen/documentcontext.h"

class QFrame;
class QRadioButton;

namespace stock::internal {

// The fiscal edition or the in-house one holds an electronic invoice of the
// note number: the document is cancelled on its own screen.
bool electronicInvoiceBlocks(shell::HubContext& hub, const QString& nf);
// The refusal of a document with an electronic invoice; the list takes
// the focus.
[[noreturn]] void refuseElectronicInvoice(DocumentContext& screen);

class DocumentCancellation : public DocumentFeature {
public:
    static constexpr const char* kName = "cancellation";
    explicit DocumentCancellation(DocumentContext& screen);

    // "Cancelar": the guards, the release and the panel.
    void start();
    // "Siga": the choice carried out; the release ends with it.
    void run();
    // "Esc": the panel left, and the release given up with it.
    void leave();

private:
    DocumentContext& screen_;
    QFrame* panel_ = nullptr;
    QRadioButton* keepSale_ = nullptr;
    QRadioButton* dropSale_ = nullptr;
};

} // namespace stock::internal
