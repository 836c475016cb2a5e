// The cash-book rows of a till sale, as every counter books them.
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

QJsonObject cashRow(const CashRow& r)
{
    return {{u"NumeroCaixa"_s, r.till},        {u"NumeroDocumento"_s, r.kind}, {u"DataEmissao"_s, r.day},
            {u"Empresa"_s, r.company},         {u"Cliente"_s, r.customer},     {u"Documento"_s, r.document},
            {u"Valor"_s, r.value},             {u"Operador"_s, r.operador},    {u"DataHoraEmissao"_s, r.moment},
            {u"FormaPagamento"_s, r.form},     {u"Vendedor"_s, r.seller},      {u"Desconto"_s, r.discount}};
}

} // namespace pos
