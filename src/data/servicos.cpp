// Business services of the data module: account balances before a date and
// the proposed code of a new customer.
#include "data/genericodb.h"
#include "data/ledger.h"
#include "platform/db/sqltext.h"
#include "shell/routines/conversions.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include <vector>

namespace data {

namespace {

// The amount keeps the sign the ledger sums to; payments are negated by the callers on their way
// into saldo.
struct AccountSum {
    QString account;
    double amount = 0;
};

// `where` is pasted in as finished SQL and must not be empty, since the keyword is written
// regardless. Grouping yields one row per account, so a caller never meets the same account twice
// in one result.
QString sumSelect(const QString& table, const QString& where)
{
    return QStringLiteral("select clienteconta, SUM(valorreal) as valorreal from ") + table + QStringLiteral(" where ")
        + where + QStringLiteral(" group by clienteconta");
}

// Per-account sums of a ledger table's rows under `where` on the network
// database. A read the server refuses names the table and ends the run: a
// balance without those rows would be printed as if it were right.
std::vector<AccountSum> accountSums(shell::HubContext& hub, const QString& table, const QString& where)
{
    std::vector<AccountSum> out;
    db::Query sums;
    hub.sql().OpenOrStop(sums, hub.ZivaraRede, table, sumSelect(table, where));
    // Read by position, in sumSelect's column order: 0 is the account, 1 its sum.
    for (sums.first(); !sums.eof(); sums.next())
        out.push_back({sums.field(0).asString(), sums.field(1).asFloat()});
    return out;
}

// The conditions shared by the sums: the kinds, reconciled rows only in
// mode "SIM", never the distributed pieces, the account when one is
// given and the companies' condition when there is one.
QString ledgerFilter(const QString& kinds, const QString& account, const QString& mode, const QString& companies)
{
    // The kinds open the clause with no "and" before them, so they must not be empty. Alternatives
    // joined by "or" have to come in parentheses: "and" binds tighter, and the conditions added
    // below would otherwise restrict the last alternative alone.
    QString where = kinds;
    if (mode == ledger::Yes)
        where += QStringLiteral(" and conciliado=") + db::quote(ledger::Yes);
    where += QStringLiteral(" and ") + ledger::notDistributedSql();
    // An empty account adds no condition, and the grouped select then returns a sum for each
    // account.
    if (!account.isEmpty())
        where += QStringLiteral(" and clienteconta=") + db::quote(account);
    if (!companies.isEmpty())
        where += QStringLiteral(" and ") + companies;
    return where;
}

bool saldoRowExists(shell::HubContext& hub, const QString& account)
{
    // Asked before a write to choose between update and insert: an account that has only payments
    // got no row from the pass over the entries.
    db::Query q(&hub.Tmp);
    return q.open(QStringLiteral("select recno from saldo where clienteconta=") + db::quote(account)
                  + QStringLiteral(" limit 0,1"))
        && !q.isEmpty();
}

// A new saldo row with the given entry and exit amounts (both pairs set,
// so that no amount is left null).
void insertSaldoRow(shell::HubContext& hub, const QString& account, double entries, double exits)
{
    // Exits arrive already negative, so a balance is a plain addition: entries 500 and exits -120
    // give 380. Each amount goes into both its reconciled and its unreconciled column.
    const QString in = db::sqlNumber(entries);
    const QString out = db::sqlNumber(exits);
    hub.sql().ExecTmpSql(QStringLiteral("insert into saldo (clienteconta,entradaconciliada,entradanaoconciliada,"
                                        "saidaconciliada,saidanaoconciliada) VALUES (")
                         + db::quote(account) + QLatin1Char(',') + in + QLatin1Char(',') + in + QLatin1Char(',') + out
                         + QLatin1Char(',') + out + QLatin1Char(')'));
}

} // namespace

// ================================================================== account balances

void TGenericoDb::CalculaSaldoHistorico(const QString& account, const QString& mode, const QString& companies)
{
    // Rebuilds the work table saldo from hstconta, one row per account, in two passes: entries,
    // then exits. Both passes use the same account, mode and companies, so the two sides of a
    // balance cover the same selection.
    shell::HubContext& hub = hub_;
    hub.panels().ShowStatusPanel(QStringLiteral("Calculando Saldo de Histórico, Aguarde um Instante..."));
    hub.sql().ClearWorkTable(QStringLiteral("Saldo"), QStringLiteral("Tmp"));

    // The table was just emptied and each account comes once, so these rows are inserted without
    // looking for an existing one.
    for (const AccountSum& s : accountSums(hub, QStringLiteral("hstconta"),
                                                          ledgerFilter(QStringLiteral("tipo=") + db::quote(ledger::Received), account, mode, companies)))
        insertSaldoRow(hub, s.account, s.amount, 0);
    for (const AccountSum& s : accountSums(
             hub, QStringLiteral("hstconta"), ledgerFilter(QStringLiteral("(tipo=") + db::quote(ledger::Paid) + QStringLiteral(" or tipo=") + db::quote(ledger::CommissionPaid) + QStringLiteral(")"), account, mode, companies))) {
        // Plain assignment is enough here: the entries pass left the exits at 0, and the grouped
        // sum already holds the account's whole amount.
        if (saldoRowExists(hub, s.account))
            hub.sql().ExecTmpSql(QStringLiteral("update saldo set saidaconciliada=") + db::sqlNumber(-s.amount)
                                 + QStringLiteral(",saidanaoconciliada=") + db::sqlNumber(-s.amount)
                                 + QStringLiteral(" where clienteconta=") + db::quote(s.account));
        else
            insertSaldoRow(hub, s.account, 0, -s.amount);
    }
    // Either pair of columns would give the same balance at this point, as both were written with
    // equal amounts.
    hub.sql().ExecTmpSql(QStringLiteral("update saldo set saldo=entradaconciliada+saidaconciliada"));
    Saldo.close();
    hub.panels().ShowStatusPanel(QString());
}

// Returns the balance at the end of the day before `date`, for one account or, when it is empty,
// for all together. The history must be laid down first, because it empties saldo; the payments in
// recpag are then added on top. With 500 in and 120 out in the history, then 200 received and 80
// paid, the row ends at entries 700, exits -200 and balance 500.
double TGenericoDb::CalculaSaldoAnterior(const QString& account, const QString& date, const QString& mode,
                                         const QString& companies)
{
    shell::HubContext& hub = hub_;
    CalculaSaldoHistorico(account, mode, companies);

    // The given date itself is excluded: for 10 March the last day counted is 9 March.
    const QDate dayBefore = shell::ParseDateText(date).addDays(-1);
    hub.panels().ShowStatusPanel(QStringLiteral("Calculando Saldo Anterior a Data de [ ") + shell::FormatDateText(dayBefore)
                                 + QStringLiteral(" ] aguarde um Instante..."));
    // Current rows paid up to the day before the date; the placeholder
    // account of distributed payments never counts here.
    const QString paid = QStringLiteral("DataPagamento<=") + db::sqlDate(dayBefore)
        + QStringLiteral(" and clienteconta<>") + db::quote(ledger::NoAccount) + QStringLiteral(" and ");

    for (const AccountSum& s : accountSums(hub, QStringLiteral("recpag"),
                                                          ledgerFilter(paid + QStringLiteral("tipo=") + db::quote(ledger::Received), account, mode, companies))) {
        // Unlike the history pass, this one adds to what the row holds, since the history's
        // entries are already there; coalesce keeps a null from turning the sum into null.
        if (saldoRowExists(hub, s.account))
            hub.sql().ExecTmpSql(QStringLiteral("update saldo set entradaconciliada=coalesce(entradaconciliada,0)+")
                                 + db::sqlNumber(s.amount) + QStringLiteral(",entradanaoconciliada=coalesce(entradanaoconciliada,0)+")
                                 + db::sqlNumber(s.amount) + QStringLiteral(" where clienteconta=") + db::quote(s.account));
        else
            insertSaldoRow(hub, s.account, s.amount > 0 ? s.amount : 0, 0);
    }
    for (const AccountSum& s : accountSums(hub, QStringLiteral("recpag"),
                                                          ledgerFilter(paid + QStringLiteral("(tipo=") + db::quote(ledger::Paid) + QStringLiteral(" or tipo=")
                                                                           + db::quote(ledger::CommissionPaid) + QStringLiteral(")"),
                                                                       account, mode, companies))) {
        // Exits are stored negative, so a payment is subtracted: -120 with 80 more paid becomes
        // -200.
        if (saldoRowExists(hub, s.account))
            hub.sql().ExecTmpSql(QStringLiteral("update saldo set saidaconciliada=coalesce(saidaconciliada,0)-")
                                 + db::sqlNumber(s.amount) + QStringLiteral(",saidanaoconciliada=coalesce(saidanaoconciliada,0)-")
                                 + db::sqlNumber(s.amount) + QStringLiteral(" where clienteconta=") + db::quote(s.account));
        else
            insertSaldoRow(hub, s.account, 0, s.amount > 0 ? -s.amount : 0);
    }
    hub.panels().ShowStatusPanel(QString());

    // A null in either term would make the whole balance null, so the four columns are zeroed
    // before they are added.
    for (const char* column : {"entradaconciliada", "saidaconciliada", "saidanaoconciliada", "entradanaoconciliada"})
        hub.sql().ExecTmpSql(QStringLiteral("update saldo set %1=0 where %1 is null").arg(QLatin1String(column)));

    // The mode picks the pair to read, while the rows were already chosen by ledgerFilter: outside
    // mode "SIM" the unreconciled pair holds reconciled and unreconciled rows together.
    const bool reconciled = mode == ledger::Yes;
    hub.sql().ExecTmpSql(reconciled ? QStringLiteral("update saldo set saldo=entradaconciliada+saidaconciliada")
                                    : QStringLiteral("update saldo set saldo=entradanaoconciliada+saidanaoconciliada"));
    // With an account given, the filters leave at most its own row in saldo, so the first row is
    // the answer; no row means a balance of 0. The dataset is closed before opening so that it
    // reads the amounts just written.
    if (!account.isEmpty()) {
        Saldo.close();
        double balance = 0;
        if (Saldo.open(QStringLiteral("select * from saldo")) && !Saldo.isEmpty())
            balance = reconciled ? Saldo.fieldByName(QStringLiteral("EntradaConciliada")).asFloat()
                    + Saldo.fieldByName(QStringLiteral("SaidaConciliada")).asFloat()
                                 : Saldo.fieldByName(QStringLiteral("EntradaNaoConciliada")).asFloat()
                    + Saldo.fieldByName(QStringLiteral("SaidaNaoConciliada")).asFloat();
        Saldo.close();
        return balance;
    }
    // Without an account, the result is the sum of the balances of all rows.
    return hub.sql().SumField(QStringLiteral("saldo"), QStringLiteral("Saldo"), QString(), QStringLiteral("tmp"));
}

// ================================================================== customers

QString TGenericoDb::ProximoCodigoCliente()
{
    // Proposes the highest stored code plus one. It only reads, so the code is not reserved until
    // a customer is saved with it.
    shell::HubContext& hub = hub_;
    qint64 code = 0;
    db::Query last;
    if (hub.sql().OpenQueryRetrying(last, hub.ZivaraRede,
                                    QStringLiteral("select codigo from cliente order by codigo desc limit 0,1"), false)
        && !last.isEmpty())
        code = shell::ParseIntegerText(last.field(0).asString());
    // A negative code counts as 0, so the proposal is never below 1.
    if (code < 0)
        code = 0;
    // Padded to ten digits: after 41 comes "0000000042", and an empty table gives "0000000001".
    // Equal widths also make codes sort alike as text and as numbers.
    return shell::FormatZeroPadded(code + 1, 10);
}

} // namespace data
