#pragma once
// The stock recounts: the balances of a stock table rebuilt from every
// movement line, and the full repair-and-recount of the stock-count window.
// The hub's stock-count window and the offline till start them through the
// screen table (stock::screens::ContagemEstoque, ContagemNova).
#include <QString>

namespace shell {
class HubContext;
}

namespace stock::internal {

class StockRecount {
public:
    explicit StockRecount(shell::HubContext& hub) : hub_(hub) {}

    // One recount at a time in the whole network: a second one is refused
    // with a message and the call returns false.
    // ContagemNova: the balances of `tabela` ("estoque" or a work copy)
    // rebuilt from every movement line up to `dataLimite` ('yyyy-mm-dd').
    // False, the balances left as they were and the cause in the audit log,
    // when the movements could not be read whole or the balances written.
    bool ContagemNova(const QString& tabela, const QString& dataLimite, const QString& tipos = QString(),
                      const QString& modo = QString(), const QString& filtro = QString(),
                      const QString& codigo = QString()) const;
    // The full repair and recount of the stock-count window (the fuel
    // recount follows when the fuel station is part of the program).
    bool ContagemEstoque() const;
    // The activity tables' upkeep run by the full recount: open activities
    // take their responsible user's company and sector, the follow-up steps
    // of concluded activities move to the history, and steps of activities
    // that no longer exist go.
    void AjustandoDurediv() const;

private:
    // The body of ContagemNova (batches only in a run that zeroed them);
    // false when it counted nothing.
    bool recountMovements(const QString& tabela, const QString& dataLimite, const QString& tipos, const QString& modo,
                          const QString& filtro, const QString& codigo, bool batches) const;
    shell::HubContext& hub_;
};

// Publishes the recounts in the screen table.
void registerRecountScreens();

} // namespace stock::internal
