#pragma once
// The rules of a supplier row (table `fornec`): the checks of the CNPJ and
// the CPF as they are typed, the ordered checks before a save, the rename
// cascade that carries a new trade name into the tables that hold it, the
// deletion guard and the supplier filter.
#include "parties/cascade.h"
#include "parties/rules.h"
#include <QString>
#include <QStringList>
#include <optional>

namespace parties::internal {

// What the supplier filter panel holds, as typed.
struct SupplierFilterFields {
    QString nome, tipo, empresa, cgc, bairro, atividade, cidade, uf;
    QString foundedFrom, foundedTo;  // "dd/mm"
};

// The where clause (without "where") and its summary; every value quoted.
Filter buildSupplierFilter(const SupplierFilterFields& fields);

// A day-and-month range on a date column ("dd/mm" to "dd/mm", both ends
// included), read across the new year when the end comes before the
// start: "(...)" to be joined to other terms; empty when either end is not
// a day and month.
QString dayMonthRange(const QString& column, const QString& from, const QString& to);

class SupplierRules {
public:
    explicit SupplierRules(shell::HubContext& hub) : hub_(hub) {}

    // The CNPJ as typed: its check digits (in Brazil).
    std::optional<Refusal> checkCnpjTyped(const QString& cgc) const;
    // The CPF as typed: its check digits, and no other supplier with it.
    std::optional<Refusal> checkCpfTyped(const QString& cpf, const QString& fantasia, const QString& nome) const;
    // The checks before a row is saved, in their order. A pending failure
    // replaces the one before it and the checks go on; the last is answered
    // after them. A failure at once (or a question not answered "SIM") is
    // answered at once, already shown. `companyShown`: the company column is
    // on the screen.
    std::optional<Refusal> checkBeforeSave(db::Query& row, bool isNew, bool companyShown) const;

    // The statements that carry a new trade name into the tables that hold
    // the old one, with the status text of each; none when the trimmed names
    // are equal or either is empty.
    using Step = RenameStep;
    std::vector<Step> renameSteps(const QString& oldName, const QString& newName) const;
    // Runs them inside a write, each after its status text.
    void runRename(db::WriteStatements& w, const QString& oldName, const QString& newName) const;
    // Why the supplier cannot be deleted (the message), empty when it can.
    QString deletionRefusal(const QString& fantasia) const;

private:
    QString nick() const;
    shell::HubContext& hub_;
};

} // namespace parties::internal
