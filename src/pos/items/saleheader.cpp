// The sale's header emptied for the next sale.
#include "pos/api/saleheader.h"
#include "platform/db/query.h"

using namespace Qt::StringLiterals;

namespace pos {

// Fields are set but not posted here; that is left to the caller. With forms = 3, Pagamento1 to
// Pagamento3 become 0 and Forma2 and Forma3 are blanked, while Forma1 keeps its value.
void clearHeaderPayment(db::Query& b, int forms)
{
    for (const char* f : {"TipoVenda", "Observacoes", "Numero", "Banco", "Agencia", "NumeroCartao"})
        b.fieldByName(QString::fromLatin1(f)).setAsString(QString());
    for (const char* f : {"P1", "P2", "P3", "P4", "P5", "P6", "Data2", "Data3", "Data4", "NumeroCheque"})
        b.fieldByName(QString::fromLatin1(f)).setNull();
    for (const char* f : {"Desconto", "Total"})
        b.fieldByName(QString::fromLatin1(f)).setAsFloat(0);
    for (int i = 1; i <= forms; ++i) {
        b.fieldByName(u"Pagamento"_s + QString::number(i)).setAsFloat(0);
        if (i > 1)
            b.fieldByName(u"Forma"_s + QString::number(i)).setAsString(QString());
    }
    // These three go back to 1, not to 0 or null.
    for (const char* f : {"Q2", "Q3", "Q4"})
        b.fieldByName(QString::fromLatin1(f)).setAsInteger(1);
}

} // namespace pos
