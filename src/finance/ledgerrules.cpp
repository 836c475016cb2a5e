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

bool LedgerRules::LancaTransacaoCartao(const QString& documento, const QString& empresa, const QString& cliente,
                                       const QString& formaPagamento, const QString& vencimento,
                                       const QString& contaTaxa, const QString& valorTaxa, const QString& valorTotal) const
{
    shell::HubContext& hub = hub_;
    const QString today = shell::FormatSqlDate(shell::cfg::get(hub.settings, shell::cfg::DataDisplay));
    const QString due = shell::FormatSqlDate(vencimento);
    const QString now = shell::FormatSqlDateTime(shell::cfg::get(hub.settings, shell::cfg::DataHoraDisplay));
    const bool fullValue = shell::cfg::isOn(hub, shell::cfg::networkOption::vidaclientebaixacartaovalorcheio);

    auto row = [&](const QString& kind, const QString& history, const QString& paid, const QString& entryKind,
                   const QString& account, const QString& amountText) {
        const QString amount = db::sqlNumber(shell::ParseFloatText(amountText));
        return QStringLiteral("insert into recpag (Documento,Empresa,DataDocumento,Cliente,Tipo,CustoPrincipal,CustoSecundario,"
                              "Historico,FormaPagamento,Datavencimento,datapagamento,NumeroDocumento,TipoLancamento,"
                              "Conciliado,ClienteConta,Operador,DataHoraAtualizado,ValorPrevisto,valorreal) values (")
            + QStringList{db::quote(documento),
                          db::quote(empresa),
                          today,
                          db::quote(cliente),
                          db::quote(kind),
                          db::quote(shell::cfg::get(hub.settings, shell::cfg::CartaoPrincipal)),
                          db::quote(shell::cfg::get(hub.settings, shell::cfg::CartaoSecundario)),
                          db::quote(history),
                          db::quote(formaPagamento),
                          due,
                          paid,
                          QStringLiteral("''"),
                          db::quote(entryKind),
                          db::quote(data::ledger::Yes),
                          db::quote(account),
                          db::quote(shell::cfg::get(hub.settings, shell::cfg::ApelidoUsuario)),
                          now,
                          amount,
                          amount}
                  .join(QLatin1Char(','))
            + QLatin1Char(')');
    };

    return data::run(data::moduleOf(hub), QStringLiteral("Executa Sql Rede"), [&](db::WriteStatements& w) {
        if (fullValue) {
            db::Query ledger(&w.connection());
            if (!ledger.open(QStringLiteral("select recno from recpag where Documento=") + db::quote(documento)
                             + QStringLiteral(" and Empresa=") + db::quote(empresa) + QStringLiteral(" limit 0,1"))) {
                w.fail(ledger.lastErrorText());
                return;
            }
            if (ledger.isEmpty())
                w.exec(row(data::ledger::Received, QStringLiteral("Valor total da transação do Cartão"), today,
                           data::ledger::Normal, data::ledger::NoAccount, valorTotal));
        }
        w.exec(row(data::ledger::Paid, QStringLiteral("taxa de administração de cartao de crédito"), due,
                   data::ledger::Distributed, contaTaxa, valorTaxa));
    });
}

} // namespace finance
