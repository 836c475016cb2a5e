// The branch transfer and the union-of-sales panels of the utility form.
#include "stock/tools/autoria.h"

namespace stock::internal {

void TAutoria::MostraTransfere(shell::TFormDazivid&, QWidget*) {}
void TAutoria::MontarUnirVendas(shell::TFormDazivid&, QWidget*) {}
void TAutoria::prepareTransfere() {}
void TAutoria::prepareUnirVendas() {}
void TAutoria::CapturarTransfereClick() {}
void TAutoria::SigaCapClick() {}
void TAutoria::SaidaCapClick() {}
void TAutoria::SigaTransfereClick() {}
void TAutoria::ExcluirTransfereClick() {}
bool TAutoria::SalvarTransfereClick() { return true; }
void TAutoria::switchTransfer() {}
void TAutoria::setTransfereText(const QString&, const QString&) {}
void TAutoria::refreshWeight() {}
void TAutoria::BtUnirVendaCapturaClick() {}
void TAutoria::buildTransfere() {}
void TAutoria::buildUnirVenda() {}
void TAutoria::openTransfere() {}
void TAutoria::fillCheckList(QListWidget*, const QString&, const QString&) {}
QString TAutoria::checkedCondition(QListWidget*, const QString&) const { return {}; }

} // namespace stock::internal
