#pragma once
// The rental counter's data module TCnDb: the sale in progress and the
// tables the counter reads, the trade's own tables made when missing, and
// the rules that run on its rows: the payment block's amounts, the days of
// an instalment, the deletion of a rental with its cancellation trail and
// the undoing of a return.
#include "platform/db/query.h"
#include "shell/components/refusal.h"
#include <QDate>
#include <QString>
#include <optional>

namespace shell {
class HubContext;
}

namespace videorental::internal {

class TCnDb {
public:
    // CaixaDbCreate: the promotion-rule row and the trade's tables made
    // when they are missing.
    explicit TCnDb(shell::HubContext& hub);

    db::Query ConfigCn;   // the counter's settings row (workstation)
    db::Query CfBalcao;   // the payment block of the sale in progress (workstation)
    db::Query ItBalcao;   // the lines of the sale in progress (workstation)
    db::Query Empresa;    // the companies (network)
    db::Query Grupo;      // the product groups (network)
    db::Query Caixa;      // the cash book (network)
    db::Query Estoque;    // the product item entry stands on (network)
    db::Query Cliente;    // the sale's customer (network)

    // `configpr` holds exactly one row, blank when made.
    void CriaConfigPr();

    // PagamentoVindoBalcao: a typed amount of the payment block (DESCONTO,
    // PAGAMENTO1 to PAGAMENTO4); a negative one is refused.
    static std::optional<shell::Refusal> paymentAmountRefusal(const QString& typed);

    // Deleting a rental (the `os` header and its `osdet` lines): one write
    // with its "CV" trail; a title registered as a service gives no stock
    // back; a quote ("OR-") leaves no trace. Its cash-book, fiscal cash and
    // ledger rows go in the same write.
    bool deleteRental(const QString& empresa, const QString& numero, const QString& motivo,
                      const QString& tillNumber) const;
    // Undoes a return document: each line's product loses its quantity, the
    // header goes once.
    bool ExcluirDevolucao(const QString& numero, const QString& empresa, const QString& vendaReferente) const;

private:
    shell::HubContext& hub_;
};

} // namespace videorental::internal
