// The ledger rows of a till sale's payment plan.
#include "pos/api/saleledger.h"
#include "data/ledger.h"

using namespace Qt::StringLiterals;

namespace pos {

namespace {

// An invalid date becomes a JSON null, not an empty text.
QJsonValue dayOf(const QDate& d) { return d.isValid() ? QJsonValue(d.toString(u"yyyy-MM-dd"_s)) : QJsonValue(QJsonValue::Null); }

} // namespace

// Nickname ANA at till 02 gives ANA(02); without a till the nickname stands alone.
QString ledgerOperator(const QString& nickname, const QString& till)
{
    return nickname + (till.isEmpty() ? QString() : u"("_s + till + u")"_s);
}

// Builds one row per plan row kept, in plan order. The document number is the sale's number plus
// the row's suffix, so the suffixes have to differ for the documents to differ.
std::vector<QJsonObject> saleLedgerRows(const SaleLedger& s, const std::vector<PlanRow>& plan)
{
    const QString cp = s.cupom.trimmed().isEmpty() ? QString() : u" CP="_s + s.cupom.trimmed();
    std::vector<QJsonObject> rows;
    for (const PlanRow& p : plan) {
        // An amount received makes the row Received, otherwise Receivable. With enviarAvista off
        // only the receivables remain.
        const bool paid = p.real > 0;
        if (!s.enviarAvista && paid)
            continue;
        QJsonObject row{
            {u"Documento"_s, s.numero + p.sufixo},
            {u"Empresa"_s, s.empresa},
            {u"DataDocumento"_s, dayOf(s.data)},
            {u"Cliente"_s, s.cliente},
            {u"Tipo"_s, paid ? data::ledger::Received : data::ledger::Receivable},
            {u"CustoPrincipal"_s, s.custoPrincipal},
            {u"CustoSecundario"_s, s.custoSecundario},
            {u"Historico"_s, p.historico + s.numero + cp},
            {u"FormaPagamento"_s, p.forma},
            {u"Datavencimento"_s, dayOf(p.vencimento)},
            {u"NumeroDocumento"_s, p.documento},
            {u"TipoLancamento"_s, data::ledger::Normal},
            {u"Conciliado"_s, p.forma == u"DINHEIRO"_s ? data::ledger::Yes : data::ledger::No},
            {u"ClienteConta"_s, p.conta},
            {u"ValorPrevisto"_s, p.previsto},
            {u"Operador"_s, s.operador},
            {u"DataHoraAtualizado"_s, s.momento},
        };
        // Open rows lack both keys altogether instead of carrying a null or a zero.
        if (paid) {
            row[u"DataPagamento"_s] = dayOf(p.pagamento);
            row[u"ValorReal"_s] = p.real;
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace pos
