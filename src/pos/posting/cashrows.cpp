// The change row of a till sale, as every counter books it.
#include "pos/api/cashrows.h"

using namespace Qt::StringLiterals;

namespace pos {

QJsonObject changeRow(const ChangeGiven& given)
{
    // The seller's column holds the form, and the form's column the change:
    // as the till's reports read them.
    return {{u"NumeroCaixa"_s, given.till},
            {u"DataEmissao"_s, given.day},
            {u"Empresa"_s, given.company},
            {u"Cliente"_s, u"Quorex"_s},
            {u"Documento"_s, given.saleNumber + changeSuffix},
            {u"Valor"_s, -given.change},
            {u"Operador"_s, given.operador},
            {u"DataHoraEmissao"_s, given.moment},
            {u"Vendedor"_s, u"DINHEIRO"_s},
            {u"FormaPagamento"_s, u"( - ) Troco"_s}};
}

} // namespace pos
