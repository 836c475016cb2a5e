#pragma once
// The rules of a customer row: the checks of single columns, the ordered
// checks before a save, the postal-code fill, the rename cascade and the
// deletion guard. They read the database through the hub; the screen shows
// what they refuse, on the page and field they name.
#include "platform/ui/color.h"
#include "shell/components/refusal.h"
#include "shell/settingkeys.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace db {
class Query;
}
namespace db {
class WriteStatements;
}
namespace shell {
class HubContext;
}

namespace parties::internal {

// Whether the text holds more than blanks and control characters.
bool filled(const QString& text);

// Why a row (or a column) is refused: the register frame's refusal.
using Refusal = shell::Refusal;

// A date typed "dd/mm/yyyy" or "dd/mm/yy": two digits of the year are of
// this century unless that is more than ten years ahead, else of the last
// (a birthday "03/04/90" is of 1990, an admission "05/06/15" of 2015).
// Invalid when the text is neither.
QDate typedDate(const QString& text);

// The address a postal code stands for in table `cep`.
struct CepAddress {
    QString bairro, tipoLogradouro, logradouro, uf, cidade;
};

// What the filter panel holds, as typed.
struct FilterFields {
    QString fantasia, nome, empresa, cidade, tipoCli, cpf, uf, vendedor, cgc, atividade, bairro, extra1, extra2, email,
        codigo, indicacao, zona, telefones, planoSaude;
    QString extra1Label = QStringLiteral("Extra1"), extra2Label = QStringLiteral("Extra2");
    QString birthdayFrom, birthdayTo;  // "dd/mm"
    QString sinceFrom, sinceTo;        // "dd/mm/yyyy"
    bool pessoaFisica = false, pessoaJuridica = false;
};

struct Filter {
    QString condition;    // the body of a where clause on `cliente`; empty: none
    QString description;  // "(Nome=ANA)(UF=SP)"
};

// The name of a clone waiting for its own.
inline const QString kCloneName = QStringLiteral("CLONE ALTERE AQUI O NOME FANTASIA");

// The where clause of the filter panel; every value quoted.
Filter buildFilter(const FilterFields& fields);

// The caption of the list and its statement, for the list loader: up to
// `cap` rows without a condition (0: no cap).
struct ListLoad {
    QString sql;
    QString caption;
    qint64 total = 0;  // the customers counted (none under a condition)
    int cap = 0;
};

class CustomerRules {
public:
    explicit CustomerRules(shell::HubContext& hub) : hub_(hub) {}

    // A change of the names or the credit limit of a stored customer needs
    // the right to alter them (`mayAlterKeys`).
    std::optional<Refusal> checkKeyChange(const QString& column, bool isNew, bool mayAlterKeys) const;
    // A date column as typed: the date, or an invalid one for a blank field
    // (`blank`); refused when it is not a date.
    std::optional<Refusal> checkDate(const QString& typed, bool blank, QDate& date) const;
    // A code (normalised) no other customer has.
    std::optional<Refusal> checkCode(const QString& code) const;
    // The state's code for its name (`byName`), or its name for its code;
    // empty when the table `estado` has neither.
    QString stateCounterpart(const QString& value, bool byName) const;
    // A contact's answer (column msg): S, N or blank.
    std::optional<Refusal> checkContactAnswer(const QString& msg) const;
    // A customer may be deleted only from a list that has one, and after
    // its contacts.
    std::optional<Refusal> checkDeletable(bool listEmpty, bool hasContacts) const;
    // One clone waits for its name at a time.
    std::optional<Refusal> checkNoPendingClone() const;
    // The due day as typed: empty, or a whole number from 1 to 31.
    std::optional<Refusal> checkDueDay(const QString& text) const;
    // The CPF of a row (its Fantasia and Nome tell it from the others): the
    // check digits and, unless the option allows it, no other customer with
    // the same number. Nothing is checked for a number without digits or
    // outside Brazil.
    std::optional<Refusal> checkCpf(const QString& cpf, const QString& fantasia, const QString& nome) const;
    // Only the check digits (the save's second look at a typed number).
    std::optional<Refusal> checkCpfDigits(const QString& cpf) const;
    // The same for the CNPJ; a duplicate is a question.
    std::optional<Refusal> checkCnpj(const QString& cgc, const QString& fantasia, const QString& nome) const;
    // The checks before a row is saved, in their order; the first refusal.
    // Notices are shown here and the checks go on.
    std::optional<Refusal> checkBeforeSave(const db::Query& row, bool isNew, bool restaurantPage) const;
    // The code as typed, made ten digits when it holds only digits.
    static QString normaliseCode(const QString& text);
    // The address of a postal code; a new district or street type found
    // there goes into its lookup table once.
    std::optional<CepAddress> findCep(const QString& cep) const;

    // The statements that carry a new name into every table that holds the
    // old one, in their order (tables this installation lacks are skipped).
    // None when the names are equal once trimmed, or either is empty.
    QStringList renameStatements(const QString& oldName, const QString& newName) const;
    // Runs them inside a write, showing each step in the status panel.
    void runRename(db::WriteStatements& w, const QString& oldName, const QString& newName) const;
    // Why a customer cannot be deleted: its documents, ledger rows, service
    // orders and quotes ("Movimentação de Estoque(Contas a Receber)");
    // empty when it can.
    QString deletionReason(const QString& name) const;

    // The e-mail list of customers (name, address): one entry for each
    // customer with an address, followed by its contacts with one.
    QString emailList(const std::vector<std::pair<QString, QString>>& customers) const;

    ListLoad listLoad(const QString& condition, const QString& orderField, int cap = 100) const;
    // "30 Cliente(s)", or the capped list's wording when more are stored.
    static QString listCaption(qint64 total, int cap);

private:
    QString nick() const;
    // The number and name of another customer with this tax number.
    std::optional<std::pair<QString, QString>> otherCustomerWith(const QString& column, const QString& number,
                                                                 const QString& fantasia, const QString& nome) const;
    bool option(shell::cfg::NetworkOption key) const;
    shell::HubContext& hub_;
};

} // namespace parties::internal
