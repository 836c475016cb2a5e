#pragma once
// The layout designers that the configuration pages open: the form
// designers of the printing area and the cheque layout editor of the
// finance area, opened through the screen table, non-modal, one of each.
// A designer already open is brought to the front instead of opened again.
#include <QString>

namespace shell {
class HubContext;
}
class QWidget;

namespace admin::internal {

// Goods-invoice layout ("Definição do Formato da Nota Fiscal"), non-modal;
// the service invoice, the service invoice-bill, the bill and the booklet alike.
void TDefineFiscal(shell::HubContext& hub, QWidget* owner);
void TDefineServico(shell::HubContext& hub, QWidget* owner);
void TDefineServicoFatura(shell::HubContext& hub, QWidget* owner);
void TDefineFatura(shell::HubContext& hub, QWidget* owner);
void TDefineCarne(shell::HubContext& hub, QWidget* owner);
// The cheque layout of a bank account's bank (none: the first bank).
void TDefineChequeMostraConfiguracaoCheque(shell::HubContext& hub, QWidget* owner, const QString& account);
// The bank-slip layout designer, published by the bank-slip screens, on a
// bank (none: the first bank), modal.
void TDefineBoletoTestaBoleto(shell::HubContext& hub, QWidget* owner, const QString& bank);

} // namespace admin::internal
