// The ledger rows of a card payment: the card administrator's fee as a paid
// row and, with the full-value option, the transaction's value as a
// received row.
#include "finance/api/ledgerrules.h"
#include "data/genericodb.h"
#include "data/ledger.h"
#include "data/posting.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/cfg.h"

namespace finance {

namespace {

// Turns one card transaction into insert statements for the recpag table. LancaTransacaoCartao
// does the writing: it asks cardFullValue for the option, looks in the ledger for rows of the same
// document and company, and hands the outcome as totalRow to cardTransactionRows, which builds the
// rows from its arguments and the hub's settings without touching the database. The look-up shares
// the connection of the write, and a failed look-up fails the write before an insert is made. An
// empty text becomes a JSON null here, so a missing date goes on as no value rather than as an
// empty string.
QJsonValue sqlText(const QString& text) { return text.isEmpty() ? QJsonValue() : QJsonValue(text); }

} // namespace

bool LedgerRules::cardFullValue() const
{
    return shell::cfg::isOn(hub_, shell::cfg::networkOption::vidaclientebaixacartaovalorcheio);
}

std::vector<QJsonObject> LedgerRules::cardTransactionRows(const QString& documento, const QString& empresa,
                                                          const QString& cliente, const QString& formaPagamento,
                                                          const QString& vencimento, const QString& contaTaxa,
                                                          const QString& valorTaxa, const QString& valorTotal,
                                                          bool totalRow) const
{
    shell::HubContext& hub = hub_;
    const QJsonValue today = sqlText(shell::FormatIsoDate(shell::cfg::get(hub.settings, shell::cfg::DataDisplay)));
    const QJsonValue due = sqlText(shell::FormatIsoDate(vencimento));
    const QString moment = shell::DateTimeTextToSql(shell::cfg::get(hub.settings, shell::cfg::DataHoraDisplay));
    // The converter may answer with the word null as plain text. It is turned into a JSON null
    // here, because the row would otherwise carry a four-letter string as its date and time.
    const QJsonValue now = moment == QLatin1String("null") ? QJsonValue() : QJsonValue(moment);
    // Both kinds of row come from this one builder. The amount goes into the expected and the real
    // value alike and the row is marked as reconciled, so it enters the ledger already settled.
    auto row = [&](const QString& kind, const QString& history, const QJsonValue& paid, const QString& entryKind,
                   const QString& account, const QString& amountText) {
        const double amount = shell::ParseFloatText(amountText);
        return QJsonObject{{QStringLiteral("Documento"), documento},
                           {QStringLiteral("Empresa"), empresa},
                           {QStringLiteral("DataDocumento"), today},
                           {QStringLiteral("Cliente"), cliente},
                           {QStringLiteral("Tipo"), kind},
                           {QStringLiteral("CustoPrincipal"), shell::cfg::get(hub.settings, shell::cfg::CartaoPrincipal)},
                           {QStringLiteral("CustoSecundario"), shell::cfg::get(hub.settings, shell::cfg::CartaoSecundario)},
                           {QStringLiteral("Historico"), history},
                           {QStringLiteral("FormaPagamento"), formaPagamento},
                           {QStringLiteral("Datavencimento"), due},
                           {QStringLiteral("datapagamento"), paid},
                           {QStringLiteral("NumeroDocumento"), QString()},
                           {QStringLiteral("TipoLancamento"), entryKind},
                           {QStringLiteral("Conciliado"), data::ledger::Yes},
                           {QStringLiteral("ClienteConta"), account},
                           {QStringLiteral("Operador"), shell::cfg::get(hub.settings, shell::cfg::ApelidoUsuario)},
                           {QStringLiteral("DataHoraAtualizado"), now},
                           {QStringLiteral("ValorPrevisto"), amount},
                           {QStringLiteral("valorreal"), amount}};
    };
    std::vector<QJsonObject> rows;
    // The received row counts as paid today, while its due date stays the one the caller gave.
    if (totalRow)
        rows.push_back(row(data::ledger::Received, QStringLiteral("Valor total da transação do Cartão"), today,
                           data::ledger::Normal, data::ledger::NoAccount, valorTotal));
    // The fee is paid on the due date and not today, and goes to the account of the caller's
    // contaTaxa.
    rows.push_back(row(data::ledger::Paid, QStringLiteral("taxa de administração de cartao de crédito"), due,
                       data::ledger::Distributed, contaTaxa, valorTaxa));
    return rows;
}

bool LedgerRules::LancaTransacaoCartao(const QString& documento, const QString& empresa, const QString& cliente,
                                       const QString& formaPagamento, const QString& vencimento, const QString& contaTaxa,
                                       const QString& valorTaxa, const QString& valorTotal) const
{
    const bool fullValue = cardFullValue();
    return data::run(data::moduleOf(hub_), QStringLiteral("Executa Sql Rede"), [&](db::WriteStatements& w) {
        bool totalRow = false;
        // With the option off the ledger isn't asked and totalRow stays false, so the fee is the
        // single row written.
        if (fullValue) {
            db::Query ledger(&w.connection());
            if (!ledger.open(QStringLiteral("select recno from recpag where Documento=") + db::quote(documento)
                             + QStringLiteral(" and Empresa=") + db::quote(empresa) + QStringLiteral(" limit 0,1"))) {
                w.fail(ledger.lastErrorText(), ledger.lastErrorNumber());
                return;
            }
            // The total enters once for a document and company. With two cards on one document,
            // the first call finds the ledger empty and writes total and fee; the second finds
            // those rows and adds just its own fee.
            totalRow = ledger.isEmpty();
        }
        for (const QJsonObject& row : cardTransactionRows(documento, empresa, cliente, formaPagamento, vencimento,
                                                          contaTaxa, valorTaxa, valorTotal, totalRow))
            w.exec(data::insertSql(QStringLiteral("recpag"), row));
    });
}

} // namespace finance
