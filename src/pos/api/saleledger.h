#pragma once
// The ledger (`recpag`) rows of a till sale's payment plan, as every
// counter writes them: one row a plan row, received ("4") when the row was
// paid at once and receivable ("2") otherwise.
#include <QDate>
#include <QJsonObject>
#include <QString>
#include <vector>

namespace pos {

// One row of a sale's payment plan.
struct PlanRow {
    QDate vencimento;
    double previsto = 0;
    QDate pagamento;      // null: still to be received
    double real = 0;
    QString forma;
    QString sufixo;       // "-F01", "-F0" ...
    QString conta;
    QString historico;    // "Pg a Vista Ref.:" or "Pag. Ref.:"
    QString documento;    // what the row refers to: the cheque, its bank and branch, or the card
};

struct SaleLedger {
    QString numero, empresa, cliente;
    QDate data;           // the document's date
    // The coupon the sale closed, named in each row's history (empty: none).
    QString cupom;
    QString operador;     // the cashier's nickname, then the till's number in brackets
    QString custoPrincipal, custoSecundario;
    QString momento;      // yyyy-MM-dd HH:mm:ss
    // The rows paid at once are sent too (otherwise only what is still to
    // be received).
    bool enviarAvista = false;
};

// The cashier and the till a ledger row names: "ANA(01)", or the nickname
// alone without a till.
QString ledgerOperator(const QString& nickname, const QString& till);

std::vector<QJsonObject> saleLedgerRows(const SaleLedger& sale, const std::vector<PlanRow>& plan);

} // namespace pos
