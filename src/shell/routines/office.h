#pragma once
// The hub's office routines, a part of the hub (HubContext::office()):
// activity tickets and alerts, the conversion of a prospect into a customer
// and the time clock's month.
#include <QString>

namespace db {
class Query;
}

namespace shell {

class HubContext;

class OfficeRoutines {
public:
    explicit OfficeRoutines(HubContext& hub) : hub_(hub) {}
    OfficeRoutines(const OfficeRoutines&) = delete;
    OfficeRoutines& operator=(const OfficeRoutines&) = delete;

    // Activity alerts of the logged user into the workstation's alert list
    // (steps unread, due, unacknowledged; activities overdue or awaiting
    // conclusion).
    void GenerateActivityAlerts();
    // Registers an activity with its creation step, the responsible's step
    // and a step for each follower of its type.
    void CreateActivityTicket(const QString& number, const QString& title, const QString& priority,
                              const QString& company, const QString& total, const QString& responsible,
                              const QString& registeringUser, const QString& deadline, const QString& object,
                              const QString& problem, const QString& contact, const QString& customer,
                              const QString& version, const QString& system);
    // Opens the activity register on the activity of a document or record,
    // or on a new activity for it; always 1. The register is the published
    // operation "TAtendimento.AbreAtividade" {recno; object; customer}: it
    // shows the activity `recno`, or with "0" starts a new one prefilled
    // with object and customer.
    int OpenActivityForObject(const QString& object, const QString& customer);
    // The customer's support contracts before an activity is opened for
    // him (the in-house edition): false when attending must not go on;
    // `notes` gets what the contracts say of him (their profile).
    bool CheckSupportContract(const QString& customer, QString& notes);
    // A prospect (the dataset's current row) becomes a customer after the
    // mandatory-field and duplicate checks; true when the customer was
    // inserted. A caller that writes the insert inside its own transaction
    // passes audit false and audits the conversion after its outcome, so
    // that the line is neither lost with a rollback nor told of a
    // conversion that did not happen.
    bool ConvertProspectToCustomer(db::Query& prospect, bool audit = true);
    // The audit line of a conversion (failure empty) or of one that failed.
    void AuditProspectConversion(const QString& fantasia, const QString& failure = {});
    // The time-clock rows of every day of the working month for an employee
    // who has no row on `date` ("dd/mm/yyyy").
    void PrepareTimeClockMonth(const QString& nickname, const QString& date);

private:
    HubContext& hub_;
};

} // namespace shell
