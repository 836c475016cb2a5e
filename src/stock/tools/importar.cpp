// The text import of products and the authorship box of the utility form.
#include "stock/tools/autoria.h"

namespace stock::internal {

void TAutoria::MostraCapturarTxt(shell::TFormDazivid&, QWidget*) {}
void TAutoria::Lob(shell::TFormDazivid&, QWidget*) {}
void TAutoria::prepareCapturarTxt() {}
void TAutoria::prepareLob() {}
void TAutoria::ImportarTxtSiga() {}
void TAutoria::buildFilial() {}
void TAutoria::buildAutor() {}

} // namespace stock::internal
