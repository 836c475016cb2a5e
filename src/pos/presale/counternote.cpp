/*
 * Turns a counter note into the column values of its header and lines, and finds a number for it.
 * The number comes first, because the header and each line carry it. The header is built from the
 * CounterNote alone, while the lines are read from the open query of the sale's items. Nothing is
 * written here: the builders only return rows for the caller to store.
 */
#include "pos/api/counternote.h"
#include "data/genericodb.h"
#include "data/rowvalues.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace pos {

namespace {

QJsonValue isoDate(const QDate& d) { return d.isValid() ? QJsonValue(d.toString(u"yyyy-MM-dd"_s)) : QJsonValue(); }

} // namespace

db::RowValues counterNoteHeader(const CounterNote& n)
{
    db::RowValues header{{u"Numero"_s, n.numero},
                         {u"Cliente"_s, n.cliente},
                         {u"Data"_s, isoDate(n.data)},
                         {u"Vendedor"_s, n.vendedor},
                         {u"Total"_s, n.total},
                         {u"Origem"_s, u"B"_s},
                         {u"Empresa"_s, n.empresa},
                         {u"Banco"_s, n.banco},
                         {u"Agencia"_s, n.agencia},
                         {u"NumeroCheque"_s, n.cheque ? QJsonValue(*n.cheque) : QJsonValue()},
                         {u"NumeroCartao"_s, n.cartao},
                         {u"DescontoTotal"_s, n.desconto},
                         {u"Desconto"_s, n.desconto},
                         {u"Observacoes"_s, n.observacoes},
                         {u"TipoVenda"_s, u"Balcão"_s},
                         {u"FormaPagamento"_s, n.formaPagamento}};
    for (int slot = 1; slot <= 4; ++slot)
        header.insert(u"Pagamento"_s + QString::number(slot), n.pagamentos[size_t(slot - 1)]);
    // Slot 1 has an amount but no form, date or instalment count here, so these arrays start at
    // slot 2: formas[0] goes to Forma2, formas[2] to Forma4.
    for (int slot = 2; slot <= 4; ++slot) {
        const QString s = QString::number(slot);
        header.insert(u"Forma"_s + s, n.formas[size_t(slot - 2)]);
        header.insert(u"Data"_s + s, isoDate(n.datas[size_t(slot - 2)]));
        header.insert(u"Q"_s + s, n.parcelas[size_t(slot - 2)]);
    }
    // A blank count is stored as null, not as zero days. With 30 in dias[0] and blank in dias[1],
    // P1 is 30 and P2 is null.
    for (size_t i = 0; i < n.dias.size(); ++i) {
        const QString days = n.dias[i].trimmed();
        header.insert(u"P"_s + QString::number(i + 1), days.isEmpty() ? QJsonValue() : QJsonValue(days.toInt()));
    }
    return header;
}

// Walks the query from its first row and leaves it at the end. A closed query gives no lines.
std::vector<db::RowValues> counterNoteLines(db::Query& items, const QString& numero)
{
    std::vector<db::RowValues> lines;
    if (!items.isOpen())
        return lines;
    for (items.first(); !items.eof(); items.next()) {
        const db::RowValues item = data::rowValues(items);
        // The item values are keyed in upper case, hence the toUpper below; the base reduction is
        // set apart because its column has another name in the note.
        db::RowValues line{{u"Numero"_s, numero}, {u"BaseReducao"_s, item.value(u"REDUCAOBASE"_s)}};
        for (const char* column : {"Codigo", "Descricao", "Detalhada", "PrecoVenda", "VlDesconto", "VlAcrescimo",
                                   "CodigoFornecedor", "ICMS", "Qtde", "Total", "Unidade", "Desconto", "Acrescimo",
                                   "SitTrib", "Comissao", "VlComissao", "Vendedor", "TipoProduto", "TipoPreco",
                                   "EmpresaBaixa", "Empresa", "FormaPagamento", "ClassificacaoFiscal"})
            line.insert(QString::fromLatin1(column), item.value(QString::fromLatin1(column).toUpper()));
        lines.push_back(line);
    }
    return lines;
}

// Draws until a number is not used by a budget in os. A failed check counts as taken and costs one
// of the 100 tries; an empty result means no number was found.
QString freeCounterNoteNumber(shell::HubContext& hub, const QString& company, const QString& kind, const QString& till)
{
    for (int tries = 0; tries < 100; ++tries) {
        const QString drawn = data::moduleOf(hub).GeraNumero(company, kind, u"transito"_s, till);
        if (drawn.isEmpty())
            return {};
        db::Query budget;
        if (hub.sql().OpenQueryRetrying(budget, hub.ZivaraRede,
                                        u"select recno from os where Empresa="_s + db::quote(company) + u" and Numero="_s
                                            + db::quote(drawn) + u" limit 1"_s,
                                        false)
            && budget.isEmpty())
            return drawn;
    }
    return {};
}

} // namespace pos
