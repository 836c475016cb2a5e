#pragma once
// The five layout designers on the one designer frame: goods invoice
// (confignf), bill (configdp), service invoice (configns), service
// invoice-bill (confignsf) and payment booklet (configcarne).
#include "printing/designer/designer.h"

namespace printing::internal::designer {

class TDefineFiscal : public FormDesigner {
public:
    explicit TDefineFiscal(shell::HubContext& hub, QWidget* parent = nullptr);
};
class TDefineFatura : public FormDesigner {
public:
    explicit TDefineFatura(shell::HubContext& hub, QWidget* parent = nullptr);
};
class TDefineServico : public FormDesigner {
public:
    explicit TDefineServico(shell::HubContext& hub, QWidget* parent = nullptr);
};
class TDefineServicoFatura : public FormDesigner {
public:
    explicit TDefineServicoFatura(shell::HubContext& hub, QWidget* parent = nullptr);
};
class TDefineCarne : public FormDesigner {
public:
    explicit TDefineCarne(shell::HubContext& hub, QWidget* parent = nullptr);
};

// Publishes the five designers in the screen table.
void registerDesignerScreens();

// The booklet's test preview: the booklet report over the two test rows of
// impcarne; false when it could not be laid out.
bool TQrCarnePreview(shell::HubContext& hub, QWidget* owner);

} // namespace printing::internal::designer
