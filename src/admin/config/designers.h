#pragma once
// The layout designers that the configuration pages open. The designers
// belong to the invoice, bank-slip and cheque modules; until those modules
// ship them, each call opens a small window that names the designer. A
// designer already open is brought to the front instead of opened again.
#include <QString>

class QDialog;
namespace shell {
class HubContext;
}
class QWidget;

namespace admin::internal {

// Goods-invoice layout ("Definição do Formato da Nota Fiscal"), non-modal.
void TDefineFiscal(QWidget* owner);
void TDefineServico(QWidget* owner);
void TDefineServicoFatura(QWidget* owner);
void TDefineFatura(QWidget* owner);
void TDefineCarne(QWidget* owner);
// The cheque layout of a bank account (none: the general layout).
void TDefineChequeMostraConfiguracaoCheque(QWidget* owner, const QString& account);
// The bank-slip layout designer, published by the bank-slip screens, on a
// bank (none: the first bank), modal.
void TDefineBoletoTestaBoleto(shell::HubContext& hub, QWidget* owner, const QString& bank);

// The designer window open under that class name (null when none).
QDialog* OpenDesigner(const QString& className);

} // namespace admin::internal
