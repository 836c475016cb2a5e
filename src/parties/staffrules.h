#pragma once
// The rules of a staff row (table `vendedor`: salespeople, buyers,
// employees): the CPF and the code as they are typed, the clock times, the
// ordered checks before a save, the rename cascade of a person's name, the
// deletion guard, the staff filter and the dated observation history.
#include "parties/cascade.h"
#include "parties/rules.h"
#include <QString>
#include <optional>
#include <vector>

namespace parties::internal {

struct StaffFilterFields {
    QString nome, cliente, setor, funcao, empresa, identidade;
    QString nameColumn = QStringLiteral("Nome");  // "Fantasia" for resellers
    bool demitido = false, ativo = true;
    QString birthdayFrom, birthdayTo;    // "dd/mm"
    QString admissionFrom, admissionTo;  // "dd/mm/yyyy"
};

// The where clause (without "where") and its summary; every value quoted.
Filter buildStaffFilter(const StaffFilterFields& fields);

// The history after a new observation: the stamp, the nickname and the
// text above the earlier entries.
QString observationHistory(const QString& stamp, const QString& nick, const QString& text, const QString& earlier);

// A clock time as typed: empty for an hour of 0 (an empty mask, "00:30"),
// otherwise "hh:mm"; nothing when it is not a time.
std::optional<QString> clockTime(const QString& typed);

class StaffRules {
public:
    // `resellers`: the rules of table `revenda`, whose people documents and
    // commissions carry the same way (by trade name).
    explicit StaffRules(shell::HubContext& hub, bool resellers = false) : hub_(hub), resellers_(resellers) {}

    // The CPF as typed: its check digits and no other person with it.
    std::optional<Refusal> checkCpfTyped(const QString& cpf, const QString& nome) const;
    // The code as typed made four digits ("0007"); empty for an empty text.
    // A code another row (or this one) holds is refused.
    std::optional<Refusal> checkCode(const QString& typed, QString* code) const;
    // The checks before a save, in their order, as the supplier's.
    std::optional<Refusal> checkBeforeSave(db::Query& row, bool isNew, bool companyShown, bool customerShown) const;
    // A reseller's: each failure refuses at once.
    std::optional<Refusal> checkResellerBeforeSave(db::Query& row, bool isNew, bool companyShown) const;

    using Step = RenameStep;
    std::vector<Step> renameSteps(const QString& oldName, const QString& newName) const;
    void runRename(db::WriteStatements& w, const QString& oldName, const QString& newName) const;
    // Why the person cannot be deleted (the message), empty when it can.
    QString deletionRefusal(const QString& nome) const;

private:
    QString nick() const;
    shell::HubContext& hub_;
    bool resellers_;
};

} // namespace parties::internal
