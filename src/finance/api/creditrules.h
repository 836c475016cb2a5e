#pragma once
// The checks that guard a sale before it is posted, which the counter and
// the movement documents share: a customer's overdue or written-off debts, a
// product's margin against its group and the average margin of a whole
// sale. A release is asked of a supervisor where the rule allows one.
#include <QString>

class QWidget;

namespace shell {
class HubContext;
}

namespace finance {

class CreditRules {
public:
    explicit CreditRules(shell::HubContext& hub) : hub_(hub) {}

    // Refuses an operation for a customer with overdue (beyond the days
    // given, else the configured tolerance) or written-off debts unless a
    // releaser allows it; false when refused (ClienteLiberado is then "F").
    // `tela` is moved out of sight while the release is asked.
    bool BloqueioCliente(const QString& cliente, const QString& chave, const QString& dias, QWidget* tela) const;
    // `aviso` := the lost-funds warning of a customer (empty when none).
    void ChecaDebito(const QString& cliente, QString& aviso) const;
    // Warns when a unit price leaves less than the margin of the product's group.
    void ChecaMargemLucro(const QString& codigo, const QString& empresa, double precoVenda) const;
    // Asks for a release when the average margin of a sale ("itbalcao": the
    // sale open at this counter) is below the configured minimum; a refusal
    // ends the caller's operation with a quiet abort.
    void ChecaLucroVenda(const QString& cliente, const QString& numero, const QString& empresa) const;

private:
    shell::HubContext& hub_;
};

} // namespace finance
