#pragma once
// The layout designers that the configuration pages open. The form
// designers are the printing area's screens, opened through the screen
// table, non-modal, one of each; the cheque designer belongs to the cheque
// module, and until it ships it the call opens a small window that names it.
// A designer already open is brought to the front instead of opened again.
#include <QString>

class QDialog;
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
// The cheque layout of a bank account (none: the general layout).
void TDefineChequeMostraConfiguracaoCheque(QWidget* owner, const QString& account);
// The bank-slip layout designer, published by the bank-slip screens, on a
// bank (none: the first bank), modal.
void TDefineBoletoTestaBoleto(shell::HubContext& hub, QWidget* owner, const QString& bank);

// The designer window open under that class name (null when none).
QDialog* OpenDesigner(const QString& className);

} // namespace admin::internal
