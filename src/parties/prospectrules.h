#pragma once
// The rules of a prospect row (table `clipot`): the fields as they are
// typed, the checks before a save, the list and its caption, the filter, the rename carried into the visits
// and the documents, the e-mail list, and the moves out of the register:
// into the customers or into the stand-by list, each in one write.
#include "parties/cascade.h"
#include "parties/rules.h"
#include <QString>
#include <optional>
#include <vector>

namespace db {
class Query;
}

namespace parties::internal {

// What the prospect filter panel holds, as typed.
struct ProspectFilterFields {
    QString fantasia, tipoCli, nome, indicacao, historico, cpf, empresa, planoSaude, email, cgc, bairro, vendedor, atividade,
        cidade, uf;
    QString inclusionFrom, inclusionTo;  // "dd/mm/yyyy hh:mm"
    QString pessoa;                      // "Física", "Juridica" or empty
    QString birthdayFrom, birthdayTo;    // "dd/mm"
};

// The where clause (without "where") and its summary; every value quoted.
Filter buildProspectFilter(const ProspectFilterFields& fields);

class ProspectRules {
public:
    explicit ProspectRules(shell::HubContext& hub) : hub_(hub) {}

    // The inclusion and the contact (silver in the list) are never typed into.
    std::optional<Refusal> checkTypable(const QString& field) const;
    // Writes a typed value into the row's field by the field's rule: the
    // names upper-cased without quotes (a new row's trade name fills its
    // empty legal name), the birth date parsed, the state's name and code
    // together, a postal code's address filled in from table `cep`. The
    // value is written in every case; the notice to show when a date was
    // not one or a postal code was not found.
    std::optional<Refusal> writeTyped(db::Query& row, const QString& field, const QString& typed) const;

    // The checks before a save in their order; the first refusal (already
    // shown when a hub check spoke).
    std::optional<Refusal> checkBeforeSave(const db::Query& row) const;

    // The list: all rows matching the condition, or the first 100 when
    // there is no condition and more rows than that; the caption counts
    // the whole table.
    ListLoad listLoad(const QString& condition, const QString& orderField) const;
    // "Cliente(s) Potencial(is)", or the patients' wording in a clinic.
    QString countWord() const;

    std::vector<RenameStep> renameSteps(const QString& oldName, const QString& newName) const;

    // `Fantasia<Email>;` of every row with an address, in list order.
    static QString emailList(db::Query& rows);

    // The current prospect becomes a customer: the hub's conversion and the
    // prospect's deletion are one write. False when refused (the hub showed
    // why) or when the write failed (`failure` says why).
    bool convertToCustomer(db::Query& prospect, QString* failure) const;
    // The current prospect goes to the stand-by list and leaves the
    // register, in one write; the failure, empty when done.
    QString parkOnStandBy(const db::Query& prospect) const;

private:
    QString nick() const;
    shell::HubContext& hub_;
};

} // namespace parties::internal
