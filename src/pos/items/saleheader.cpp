// The sale's header emptied for the next sale.
#include "pos/api/saleheader.h"
#include "platform/db/query.h"

namespace pos {

void clearHeaderPayment(db::Query& b)
{
    for (const char* f : {"TipoVenda", "Observacoes", "Forma2", "Forma3", "Forma4", "Numero", "Banco", "Agencia",
                          "NumeroCartao"})
        b.fieldByName(QString::fromLatin1(f)).setAsString(QString());
    for (const char* f : {"P1", "P2", "P3", "P4", "P5", "P6", "Data2", "Data3", "Data4", "NumeroCheque"})
        b.fieldByName(QString::fromLatin1(f)).setNull();
    for (const char* f : {"Desconto", "Total", "Pagamento1", "Pagamento2", "Pagamento3", "Pagamento4"})
        b.fieldByName(QString::fromLatin1(f)).setAsFloat(0);
    for (const char* f : {"Q2", "Q3", "Q4"})
        b.fieldByName(QString::fromLatin1(f)).setAsInteger(1);
}

} // namespace pos
