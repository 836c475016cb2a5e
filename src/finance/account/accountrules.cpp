/*
 * Works out what a customer's debts in recpag are worth and posts what happens to them:
 * settlement, extension, distribution over several parts and projection of a fine. The free
 * functions reckon charges, shares and instalments without the database; the AccountRules methods
 * read debts and payment forms through the hub and build on them. settle, extend and distribute
 * check their input, write inside one data::run block, and only after it succeeds write the audit
 * log and fill the Outcome. An open debt has tipo 2 or 8 and a settled one 4; changes to existing
 * rows name that condition, so a debt closed meanwhile is not overwritten. Dates follow the
 * working date in the settings.
 */
#include "finance/account/accountrules.h"
#include "data/ledger.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "finance/api/ledgercharges.h"
#include "finance/api/ledgerrules.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;

namespace finance::internal {

namespace {

QString acctMoney(double v) { return db::sqlNumber(v, 2); }

// A negative setting counts as 0, so the powers of ten below never turn into fractions.
int acctPlaces(shell::HubContext& hub) { return std::max(0, shell::cfg::get(hub.settings, shell::cfg::Decimais)); }

double acctRound(double v, int places) { return shell::RoundHalfAwayFromZero(v, places); }

// Dates and moments as the row inserts write them.
QString acctDate(const QDate& d) { return d.toString(u"yyyy-MM-dd"_s); }
// Joins the given day with the clock's time, as now() does. This one is a bare value for a row
// insert, whereas now() is finished SQL to be joined into a statement.
QString acctMoment(const QDate& d) { return QDateTime(d, QTime::currentTime()).toString(u"yyyy-MM-dd HH:mm:ss"_s); }

// An amount in units of the last decimal place shown, so that sums of
// amounts are compared and cut exactly.
qint64 acctUnits(double v, int places) { return std::llround(acctRound(v, places) * std::pow(10.0, places)); }
// The way back from acctUnits: 9750 units at 2 places are 97.50.
double acctAmount(qint64 units, int places) { return double(units) / std::pow(10.0, places); }

// The projection's note: " [Multa projetada sobre 100,0000 = 102,0000]".
const QRegularExpression& projectionPattern()
{
    // Anchored to the end of the text, so only a closing note counts and the same words further up
    // are left alone. Both numbers need exactly four decimals after a comma, which is how
    // projectionNumber writes them; change one and the other must follow.
    static const QRegularExpression pattern(u"\\s?\\[Multa projetada sobre (-?\\d+,\\d{4}) = (-?\\d+,\\d{4})\\]\\s*$"_s);
    return pattern;
}
QString projectionNumber(double v) { return QString::number(v, 'f', 4).replace(u'.', u','); }
double projectionNumberValue(const QString& text) { return QString(text).replace(u',', u'.').toDouble(); }

} // namespace

// The leading blank separates the note from the text before it; the pattern takes that blank too,
// so adding and removing a note gives back the same history.
QString projectionNote(double own, double projected)
{
    return u" [Multa projetada sobre "_s + projectionNumber(own) + u" = "_s + projectionNumber(projected) + u"]"_s;
}

// Gives the debt's amount before the projection, and only while the note still describes the
// stored value. With "100,0000 = 103,0000" and 103 stored it yields 100; if the value was since
// changed to 90, the note is stale and the result is empty, so 90 counts as the debt's own amount.
std::optional<double> projectedOwn(const QString& historico, double valorprevisto)
{
    const QRegularExpressionMatch m = projectionPattern().match(historico);
    // Stored with four places, as the note: anything else changed the value.
    if (!m.hasMatch() || std::abs(projectionNumberValue(m.captured(2)) - valorprevisto) >= 0.00005)
        return std::nullopt;
    return projectionNumberValue(m.captured(1));
}

// Takes off one note, the last. A history without one comes back unchanged, which extend uses to
// see whether there is anything to write.
QString withoutProjection(const QString& historico)
{
    QString h = historico;
    return h.remove(projectionPattern());
}

namespace {

// The charges of a value stored as `value`, worked from `own` when a
// projection wrote its fine into it.
DebtCharges chargesOf(double value, const std::optional<double>& own, const QDate& due, const QDate& today, const Charges& charges)
{
    // Worked from own 100, a fine of 2 %, interest of 0.1 % a day and 10 days late: fine 2.00,
    // interest 10 x 0.10 = 1.00, total 103.00. The interest is simple, on the own amount and not
    // on the fine. Nothing is rounded here; that is left to the callers.
    DebtCharges c;
    c.own = own.value_or(value);
    c.total = c.own;
    // With no valid due date or working date there is no lateness to measure, and the debt stays
    // at its own amount.
    if (due.isValid() && today.isValid() && today > due) {
        const qint64 late = due.daysTo(today);
        // The tolerance delays the charges but does not shorten them: with 5 days, a debt 5 days
        // late costs nothing extra and one 6 days late pays the fine and all 6 days of interest.
        if (charges.toleranceDays == 0 || late > charges.toleranceDays) {
            c.fine = c.own * charges.fine / 100;
            c.interest = double(late) * (c.own * charges.interest / 100);
            c.total = c.own + c.fine + c.interest;
        }
    }
    // Never below the value projected: what the projection wrote beyond
    // today's charges stays owed, as fine.
    if (own && value > c.total) {
        // Own 100 projected to 103 and not yet due has a total of 100 so far; the missing 3 go
        // into the fine, so that own, fine and interest still add up to the total.
        c.fine += value - c.total;
        c.total = value;
    }
    return c;
}

} // namespace

// For a plain value with no history to look at, so no projection is taken into account;
// correctedDebt is the one for a ledger debt.
double correctedValue(double value, const QDate& due, const QDate& today, const Charges& charges)
{
    return chargesOf(value, std::nullopt, due, today, charges).total;
}

DebtCharges debtCharges(const Debt& debt, const QDate& today, const Charges& charges)
{
    return chargesOf(debt.valorprevisto, debt.projectedFrom, debt.datavencimento, today, charges);
}

double correctedDebt(const Debt& debt, const QDate& today, const Charges& charges)
{
    return debtCharges(debt, today, charges).total;
}

// Fills just the fields that the charges are worked from. recno stays unset, so the result serves
// for reckoning and not for a posting.
Debt ledgerDebt(double valorprevisto, const QString& historico, const QDate& due)
{
    Debt d;
    d.historico = historico;
    d.datavencimento = due;
    d.valorprevisto = valorprevisto;
    d.projectedFrom = projectedOwn(historico, valorprevisto);
    return d;
}

// The left join keeps debts whose payment form is blank or no longer in formapag. `ledger` is the
// name or alias that recpag has in the caller's query, and the alias cardform is what
// cardNetworkColumn refers to, so the two go together.
QString cardFormJoin(const QString& ledger)
{
    return u" left join formapag cardform on cardform.Descricao="_s + ledger + u".FormaPagamento"_s;
}

// A debt without a matching form gives an empty text here instead of null and so counts as the
// customer's own debt in analyse.
QString cardNetworkColumn() { return u"coalesce(cardform.TefRedeCartao,'')"_s; }

// The two results rest on different sums. `available` is the limit less the corrected debt,
// `exceeded` compares the limit with the stored values and is never set for a limit of 0. With a
// limit of 500, debts of 480 stored and 510 corrected, available is -10 and exceeded is false.
Balance analyse(const std::vector<Debt>& debts, const QDate& today, const Charges& charges, double limit, int decimals)
{
    Balance b;
    // The balance counts charges from the first day late, whatever tolerance the caller's charges
    // carry.
    const Charges noTolerance{charges.fine, charges.interest, 0};
    for (const Debt& d : debts) {
        // A card's receivable is the network's to pay.
        if (!d.cardNetwork.isEmpty())
            continue;
        b.debt += d.valorprevisto;
        b.corrected += correctedDebt(d, today, noTolerance);
    }
    b.available = limit - acctRound(b.corrected, decimals);
    b.exceeded = limit > 0 && limit < b.debt;
    return b;
}

// Every instalment but the last is cut, not rounded, and the last takes what is left: 100.00 in 3
// gives 33.33, 33.33 and 33.34. The sum is therefore the net amount rounded to the places. A count
// below 1 gives an empty list, so callers that index the result must have checked the count.
std::vector<double> instalments(double net, int count, int decimals)
{
    std::vector<double> out;
    if (count < 1)
        return out;
    const double each = shell::TruncateToPlaces(decimals, net / count);
    double sum = 0;
    for (int i = 0; i < count - 1; ++i) {
        out.push_back(each);
        sum += each;
    }
    out.push_back(acctRound(net - sum, decimals));
    return out;
}

// Tells settle whether a remainder has to be written. Against 100.00, a payment of 99.99 is full
// (difference 1) and 99.98 is not (difference 2). A payment above the corrected value gives a
// negative difference and is full as well.
bool settlesInFull(double corrected, double paid, int decimals)
{
    const double c = acctRound(corrected, decimals);
    const double p = acctRound(paid, decimals);
    // Compared in cents, so that exactly one cent short is always full.
    return std::llround(c * 100) - std::llround(p * 100) <= 1;
}

// Lists the open debts by due date, and by recno within a day so that the order is steady. The
// filter matches the beginning of the document number. An empty list can mean no debts or a query
// that failed; the result does not tell them apart.
std::vector<Debt> AccountRules::openDebts(const QString& customer, const QString& documentFilter) const
{
    std::vector<Debt> out;
    db::Query q;
    QString sql = u"select r.recno,r.documento,r.formapagamento,r.empresa,r.custoprincipal,r.custosecundario,r.historico,"
                  "r.tipo,r.datadocumento,r.datavencimento,r.valorprevisto,r.clienteconta,"_s
                  + cardNetworkColumn() + u" from recpag r"_s + cardFormJoin(u"r"_s) + u" where r.Cliente="_s
                  + db::quote(customer) + u" and (r.Tipo='8' or r.Tipo='2')"_s;
    if (!documentFilter.trimmed().isEmpty())
        sql += u" and r.Documento like "_s + db::quote(db::likeText(documentFilter.trimmed()) + u"%"_s);
    sql += u" order by r.DataVencimento,r.recno"_s;
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, sql, false))
        return out;
    // The fields are read by position, so a column added to the select above has to keep these
    // numbers in step.
    for (q.first(); !q.eof(); q.next()) {
        Debt d;
        d.recno = q.field(0).asInteger();
        d.documento = q.field(1).asString();
        d.formapagamento = q.field(2).asString();
        d.empresa = q.field(3).asString();
        d.custoprincipal = q.field(4).asString();
        d.custosecundario = q.field(5).asString();
        d.historico = q.field(6).asString();
        d.tipo = q.field(7).asString();
        d.datadocumento = q.field(8).asDate();
        d.datavencimento = q.field(9).asDate();
        d.valorprevisto = q.field(10).asFloat();
        d.clienteconta = q.field(11).asString();
        d.cardNetwork = q.field(12).asString().trimmed();
        // Settled once here from the history and the value, so that the charges and projectFine
        // need not read the note again.
        d.projectedFrom = projectedOwn(d.historico, d.valorprevisto);
        out.push_back(d);
    }
    return out;
}

// Looks the form up anew at each call. A blank name, a failed query and an unknown form all give a
// result with `found` false, which the checks turn into a refusal.
PaymentForm AccountRules::form(const QString& descricao) const
{
    PaymentForm f;
    db::Query q;
    if (descricao.trimmed().isEmpty()
        || !hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                         u"select clienteconta,dias,administracao,qtdediv,p1,p2,p3,p4,p5,p6 from formapag where descricao="_s
                                             + db::quote(descricao.trimmed()) + u" limit 1"_s,
                                         false)
        || q.isEmpty())
        return f;
    f.found = true;
    f.account = q.field(0).asString().trimmed();
    f.days = int(q.field(1).asInteger());
    f.fee = q.field(2).asFloat();
    f.qtdediv = int(q.field(3).asInteger());
    // p1 to p6 are the days of the instalments, and zeros are skipped: 30, 60, 0, 0, 0, 0 makes
    // two instalments. The length of this list, not qtdediv, sets how many parts splitCardPart
    // makes.
    for (int i = 4; i < 10; ++i)
        if (const int days = int(q.field(i).asInteger()); days > 0)
            f.instalmentDays.push_back(days);
    return f;
}

// Stops at the first rule broken. The second text of the refusal names the field at fault, in the
// spelling of the table's columns.
std::optional<PartRefusal> AccountRules::checkPart(const Part& p) const
{
    const QDate t = today();
    if (p.amount <= 0)
        return PartRefusal{u", Valor Previsto não pode ser <= Zero !!!"_s, u"VALORPREVISTO"_s};
    if (!p.due.isValid())
        return PartRefusal{u", Data de Vencimento não pode ficar em Branco !!!"_s, u"DATAVENCIMENTO"_s};
    if (p.due < t)
        return PartRefusal{u", Data de Vencimento não pode ser menor que a Data de Hoje !!!"_s, u"DATAVENCIMENTO"_s};
    // A payment date marks the part as received, and money received needs an account to go to; an
    // open part may leave it blank.
    if (p.payDate.isValid() && p.account.trimmed().isEmpty())
        return PartRefusal{u", é necessário definir a conta Corrente para Registros com Valor Pago !!!"_s, u"CLIENTECONTA"_s};
    if (p.payDate.isValid() && p.payDate < t)
        return PartRefusal{u", a data de Pagamento não pode ser menor que a data de Hoje  !!!"_s, u"DATAPAGAMENTO"_s};
    // An account that was given must exist even when the part is still open, because distribute
    // writes it to the row either way.
    if (!p.account.trimmed().isEmpty()) {
        db::Query q;
        if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                          u"select clienteconta from conta where clienteconta="_s + db::quote(p.account.trimmed())
                                              + u" limit 1"_s,
                                          false)
            || q.isEmpty())
            return PartRefusal{u", Conta de Depósito não encontrada !!!"_s, u"CLIENTECONTA"_s};
    }
    if (p.form.trimmed().isEmpty())
        return PartRefusal{u", Forma de Pagamento não pode ficar em Branco !!!"_s, u"FORMAPAGAMENTO"_s};
    if (!form(p.form).found)
        return PartRefusal{u", Forma de Pagamento ["_s + p.form + u"] não encontrada !!!"_s, u"FORMAPAGAMENTO"_s};
    return std::nullopt;
}

// Turns one card part into the instalments its form prescribes. 300.00 due on a given day, with a
// fee of 3 % and days 30, 60 and 90, gives three parts of 100.00 with a fee of 3.00 each, due 30,
// 60 and 90 days later. An empty result means there is nothing to split and the part stays as it
// is.
std::vector<Part> splitCardPart(const Part& part, const PaymentForm& form, int decimals)
{
    std::vector<Part> out;
    const int n = int(form.instalmentDays.size());
    if (form.qtdediv <= 1 || n == 0 || !part.due.isValid())
        return out;
    // A part paid is cut from what the card paid: the rest of its amount is
    // still to be distributed.
    const double whole = part.payDate.isValid() && part.paid > 0 ? part.paid : part.amount;
    const std::vector<double> amounts = instalments(whole, n, decimals);
    // The fee is worked out and rounded once on the whole and then divided, so the parts' fees add
    // up to it; rounding it per part could leave a cent over.
    const std::vector<double> fees = instalments(acctRound(whole * form.fee / 100, decimals), n, decimals);
    for (int i = 0; i < n; ++i) {
        Part p = part;
        p.due = part.due.addDays(form.instalmentDays[size_t(i)]);
        // With a payment date and a paid amount set, distribute takes each of these parts as
        // received and books its net value, its fee and its cash row.
        p.payDate = p.due;
        p.amount = amounts[size_t(i)];
        p.paid = amounts[size_t(i)];
        p.fee = fees[size_t(i)];
        p.account = form.account;
        p.tipolancamento = u"NORMAL"_s;
        out.push_back(p);
    }
    return out;
}

// Counts a part by its paid amount once it has a payment date, else by its amount, the same choice
// distribute makes when it adds up what the parts bring.
double remainingToDistribute(double total, const std::vector<Part>& parts, int decimals)
{
    // The difference is rounded to two places more than shown before it is cut: one held as
    // 33.3399999999 becomes 33.3400 and gives 33.34, where cutting it straight away would give
    // 33.33.
    double sum = 0;
    for (const Part& p : parts)
        sum += p.payDate.isValid() && p.paid > 0 ? p.paid : p.amount;
    // In cents, so that 0,1 + 0,2 leaves nothing of 0,30.
    const double left = shell::TruncateToPlaces(decimals, acctRound(total - sum, decimals + 2));
    // Parts that already exceed the total leave 0, not a negative amount to distribute.
    return std::max(0.0, left);
}

QStringList AccountRules::formNames() const
{
    QStringList out;
    db::Query q;
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select descricao from formapag order by descricao"_s, false))
        for (q.first(); !q.eof(); q.next())
            out << q.field(0).asString();
    return out;
}

QString AccountRules::negativeLimitMessage()
{
    return u", não é possível fazer Vendas para este Cliente pois ele está com limite de Crédito Negativo !!!"_s;
}

// Decides whether a sale to this customer needs a password, and which one; an empty result means
// none. Without any tolerance set, only a debt of tipo 8 asks for it; with one, debts of tipo 2
// and 8 do once they are late enough.
std::optional<AccountRules::Release> AccountRules::releaseNeeded(const QString& customer, int customerBlockDays,
                                                                 const QDate& today) const
{
    const int configured = int(shell::ParseIntegerText(shell::cfg::get(hub_.settings, shell::cfg::DiasAtrasoBloqueio)));
    db::Query q;
    if (configured < 1 && customerBlockDays <= 0) {
        if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                         u"select recno from recpag where Cliente="_s + db::quote(customer) + u" and Tipo='8' limit 1"_s,
                                         false)
            && !q.isEmpty())
            return Release{u" Cliente com pendência Financeira em Fundos Perdidos . Será necessário entrar com a Senha do "
                           "Supervisor ou desistir da Operação. Tecle (Enter) !!!"_s,
                           u"Supervisor"_s,
                           u"Liberada Venda / Pedido para o Cliente(a) "_s + customer + u" Fundos Perdidos !!!"_s};
        return std::nullopt;
    }
    // The customer's own number of days goes before the configured one. The query then looks for a
    // due date before today less that number: with 10 days on the 20th, a debt due on the 10th
    // still passes and one due on the 9th asks for release.
    const int tolerated = customerBlockDays > 0 ? customerBlockDays : configured;
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                      u"select recno from recpag where Cliente="_s + db::quote(customer)
                                          + u" and (Tipo='2' or Tipo='8') and DataVencimento<"_s
                                          + db::sqlDate(today.addDays(-tolerated)) + u" limit 1"_s,
                                      false)
        || q.isEmpty())
        return std::nullopt;
    // The setting names the password that releases the sale; left blank, it is the supervisor's,
    // and the message is worded to match.
    QString key = shell::cfg::get(hub_.settings, shell::cfg::CampoSenhaLiberacao);
    if (key.trimmed().isEmpty())
        key = u"Supervisor"_s;
    const bool supervisor = key.trimmed().toUpper() == u"SUPERVISOR"_s;
    return Release{shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario)
                       + u" Cliente com pendência Financeira em aberto maior que a qtde de dias Suportavel que é = "_s
                       + QString::number(tolerated)
                       + (supervisor ? u". Será necessário entrar com a Senha do Supervisor ou desistir da Operação. Tecle (Enter) !!!"_s
                                     : u". Será necessário entrar com a Senha de liberação ou desistir da Operação. Tecle (Enter) !!!"_s),
                   key, u"Liberada Venda / Pedido para o Cliente(a) "_s + customer};
}

QString AccountRules::limitWarning(const QString& nickname, const QString& module)
{
    if (module == u"Caixa"_s)
        return nickname
               + QStringList{u" Cliente com Limite de Crédito Estourado !!! Para Resolver dazivid de uma das formas abaixo:"_s,
                             QString(),
                             u" 1 - Aumente o Limite de Crédito do cliente."_s,
                             u" 2 - Efetive algum pagamento Pendente."_s,
                             u" 3 - Entre com senha de Supervisor no Pagamento para Liberar."_s,
                             u" 4 - Se a Venda for feita com forma de Pagamento Dinheiro ou uma Forma vista ou com dias para "
                             "receber = zero, conforme consta na tabela de Forma de Pagamento !!! Tecle (Enter) !!!"_s}
                     .join(u"\r\n"_s);
    return nickname + u" Cliente com Limite de Crédito Estourado !!! Para Resolver aumente o Limite de Crédito ou efetive algum "
                      "pagamento Pendente !!! Fale com o Supervisor. Tecle (Enter) !!!"_s;
}

QString noDepositAccount()
{
    return u", não existe Conta Corrente definida para onde vai o Recebimento, Verifique na Configuração deste Módulo: "
           "página Pagamento, campo Conta de Depósito."_s;
}

std::optional<QString> AccountRules::paidAmountRefusal(double paid)
{
    if (paid > 0)
        return std::nullopt;
    return u", o valor pago tem que ser maior que zero: digite no painel de Baixa, campo Valor Atual, o valor recebido !!!"_s;
}

// Runs before anything is written and stops at the first refusal. settle relies on it: a count of
// at least 1 is what makes the first instalment exist, and the form found here is read again there
// for its fee and days.
std::optional<QString> AccountRules::checkSettlement(const Settlement& s) const
{
    if (s.count < 1)
        return u", a quantidade de parcelas tem que ser maior ou igual a 1 !!!"_s;
    if (auto refusal = paidAmountRefusal(s.paid))
        return refusal;
    if (!form(s.form).found)
        return u", a Forma de Pagamento ["_s + s.form + u"] não existe na tabela de Formas de Pagamento !!!"_s;
    if (s.defaultAccount.trimmed().isEmpty())
        return noDepositAccount();
    if (!s.payDate.isValid())
        return u", a data do Pagamento é inválida !!!"_s;
    // A form and a date for the remainder are demanded only when there will be one, judged by the
    // same settlesInFull call that settle makes.
    if (!settlesInFull(s.corrected, s.paid, acctPlaces(hub_)) && (!s.diffDate.isValid() || !form(s.diffForm).found))
        return u", informe a Forma e a Data do Pagamento da Diferença !!!"_s;
    // The date was found valid just above. One before the working date passes only when the caller
    // has had it confirmed.
    if (!settlesInFull(s.corrected, s.paid, acctPlaces(hub_)) && s.diffDate < today() && !s.pastRemainderConfirmed)
        return u", a Data Prevista para Pagamento da Diferença já passou: digite no painel de Baixa, campo Data Prevista para "
               "Pagamento, uma data de hoje em diante !!!"_s;
    return std::nullopt;
}

// User Ana at till 3 is written as "Ana(3)"; with no till number the brackets are left out.
QString AccountRules::operatorText() const
{
    const QString nick = shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario);
    const QString till = tillNumber();
    return till.isEmpty() ? nick : nick + u"("_s + till + u")"_s;
}

QString AccountRules::tillNumber() const { return shell::cfg::get(hub_.settings, shell::cfg::NumeroCaixa).trimmed(); }

// The working date as the settings show it. The postings take their day from here, so they land on
// the day being worked even if the computer's date differs.
QDate AccountRules::today() const { return shell::ParseDateText(shell::cfg::get(hub_.settings, shell::cfg::DataDisplay)); }

QString AccountRules::now() const { return db::sqlDateTime(QDateTime(today(), QTime::currentTime())); }

// Makes the statement for one cash-book entry without running it. The columns hold other things
// than their names suggest: formapagamento takes the description, cut to 40 characters with its
// sign, vendedor the payment form, numerodocumento the document, and documento the stamp.
QString AccountRules::cashRow(const QString& documento, const QString& description, double amount, const QString& form) const
{
    // The time followed by a random number makes it unlikely that two entries of the same second
    // share a stamp.
    const QString stamp = QTime::currentTime().toString(u"HH:mm:ss"_s) + QString::number(QRandomGenerator::global()->bounded(99999));
    return u"insert into caixa (dataemissao,datahoraemissao,empresa,formapagamento,cliente,operador,numerocaixa,"
           "numerodocumento,documento,vendedor,valor) values ("_s
           + db::sqlDate(today()) + u","_s + now() + u","_s + db::quote(shell::cfg::get(hub_.settings, shell::cfg::EmpresaPadrao))
           + u","_s + db::quote((u"( + ) "_s + description).left(40)) + u",'Quorex',"_s
           + db::quote(shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario)) + u","_s + db::quote(tillNumber()) + u","_s
           + db::quote(documento) + u","_s + db::quote(stamp) + u","_s + db::quote(form) + u","_s + acctMoney(amount) + u")"_s;
}

// The one way the postings change an open debt. `assignments` goes in as finished SQL, so its
// values must already be quoted.
bool AccountRules::updateOpenDebt(db::WriteStatements& w, qint64 recno, const QString& assignments) const
{
    if (!w.exec(u"update recpag set "_s + assignments + u" where recno="_s + QString::number(recno)
                + u" and (tipo='2' or tipo='8')"_s))
        return false;
    // No row hit means the debt is gone or no longer open. That has to fail the block: otherwise
    // the parts, fees and cash entry around it would be booked for a debt already settled.
    if (w.affectedRows() == 0) {
        w.fail(u"o lançamento "_s + QString::number(recno) + u" já foi baixado em outra estação"_s);
        return false;
    }
    return true;
}

bool AccountRules::cardFees(const QString& documento, const QString& empresa, const QString& customer, const QString& formName,
                            const QDate& payDate, const PaymentForm& f, double paid, double fee, int count) const
{
    // The settled parts are net of the fee: it is booked with or without a
    // cost centre set for it.
    if (f.fee <= 0)
        return true;
    const int places = acctPlaces(hub_);
    // The fee is divided just as the net amount is, so a settlement in 3 instalments gets 3 fee
    // rows that add up to `fee`.
    const std::vector<double> fees = instalments(fee, count, places);
    const LedgerRules ledger(hub_);
    // Row k falls k times the form's days after the payment date: with 30 days and 3 rows, 30, 60
    // and 90 days later. The dots are removed from the amounts, so that "1.234,50" would be handed
    // over as "1234,50". Each row names the whole amount paid beside its own share of the fee.
    for (int k = 1; k <= count; ++k)
        if (!ledger.LancaTransacaoCartao(documento, empresa, customer, formName,
                                         shell::FormatDateText(payDate.addDays(qint64(k) * f.days)), f.account,
                                         shell::FormatNumberText(fees[size_t(k - 1)], places).remove(u'.'),
                                         shell::FormatNumberText(paid, places).remove(u'.')))
            return false;
    return true;
}

namespace {

// The assignments that close a debt. valorprevisto is not among them, so the row keeps what was
// owed beside what was received. `now` is already an SQL literal and is not quoted again. anexado
// receives the till, which also replaces the mark set by markDebt.
QString acctSettledFields(double real, const QString& account, const QString& form, const QDate& paidOn, const QString& numero,
                      const QString& op, const QString& now, const QString& historico, const QString& till)
{
    return u"valorreal="_s + db::sqlNumber(real, 2) + u",clienteconta="_s + db::quote(account) + u",formapagamento="_s
           + db::quote(form) + u",datapagamento="_s + db::sqlDate(paidOn) + u",numerodocumento="_s + db::quote(numero)
           + u",operador="_s + db::quote(op) + u",datahoraatualizado="_s + now + u",historico="_s + db::quote(historico)
           + u",anexado="_s + db::quote(till) + u",tipo='4'"_s;
}

} // namespace

// Posts the payment of one debt. In full, the debt row is closed with the first instalment and a
// row is added for each further one; in part, it is closed with the net amount and a new open row
// carries the difference. Both ways add the card fee and one cash entry of the gross amount.
// 100.00 paid against 150.00 corrected leaves a new debt of 50.00 under the old document number
// with "D" added.
Outcome AccountRules::settle(const Settlement& s) const
{
    Outcome out;
    if (auto refusal = checkSettlement(s)) {
        out.refusal = *refusal;
        return out;
    }
    const int places = acctPlaces(hub_);
    const PaymentForm f = form(s.form);
    const QDate t = today();
    const QString doc = s.debt.documento;
    const QString op = operatorText();
    const QString stamp = now();
    const QString till = tillNumber();
    // The net is cut and the fee takes the rest: 33.33 paid at 2.5 % is 32.49675, so 32.49 net and
    // 0.84 fee, together 33.33 again.
    const double net = shell::TruncateToPlaces(places, f.fee > 0 ? s.paid * (1 - f.fee / 100) : s.paid);
    // The fee is what the net leaves of the amount paid: the debt's rows and
    // the fee rows add up to it to the last place.
    const double fee = acctAmount(acctUnits(s.paid, places) - acctUnits(net, places), places);
    // Decided once, before the writing, because the rows, the Outcome and the receipt lines have
    // to agree on it.
    const bool full = settlesInFull(s.corrected, s.paid, places);
    const QString description = s.customer + u" ("_s + doc + u")"_s;

    // The block returns nothing; a failure travels through `w`, and so a step that fails without
    // an error of its own calls w.fail before leaving.
    const bool ok = data::run(data::moduleOf(hub_), u"Baixa Pagamento"_s, [&](db::WriteStatements& w) {
        if (full) {
            const QString account = f.account.isEmpty() ? s.defaultAccount : f.account;
            const QString h = s.debt.historico + u" ["_s + shell::FormatDateText(t) + u"]"_s;
            const std::vector<double> parts = instalments(net, s.count, places);
            // The debt is claimed first: if another station has closed it, the block ends before
            // any row is added.
            if (!updateOpenDebt(w, s.debt.recno,
                                acctSettledFields(parts[0], account, s.form, s.payDate.addDays(f.days), s.numeroDocumento, op, stamp, h, till)))
                return;
            QString prefix = doc + u"D"_s;
            // With a form that has a fee and this network option on, the first two characters give
            // way to "CC": document 12345 makes "CC345D", and its second instalment "CC345DF02".
            // The debt's own row and the fee rows keep the usual number.
            if (f.fee > 0 && shell::cfg::isOn(hub_, shell::cfg::networkOption::vidaclientebaixacartaovalorcheio))
                prefix = u"CC"_s + prefix.mid(2);
            std::vector<db::RowValues> rows;
            // Starts at 2 because the debt's own row is the first instalment, dated one interval
            // after the payment; instalment i follows i intervals after it. These rows are already
            // settled, so both the expected and the received value are the share.
            for (int i = 2; i <= s.count; ++i) {
                const QDate on = s.payDate.addDays(qint64(i) * f.days);
                rows.push_back({{u"empresa"_s, s.debt.empresa}, {u"custosecundario"_s, s.debt.custosecundario},
                                {u"custoprincipal"_s, s.debt.custoprincipal}, {u"historico"_s, h},
                                {u"tipolancamento"_s, u"NORMAL"_s}, {u"tipo"_s, u"4"_s},
                                {u"documento"_s, prefix + u"F"_s + QString::number(i).rightJustified(2, u'0')},
                                {u"datadocumento"_s, acctDate(t)}, {u"formapagamento"_s, s.form}, {u"cliente"_s, s.customer},
                                {u"conciliado"_s, u"NÃO"_s}, {u"datavencimento"_s, acctDate(on)}, {u"datapagamento"_s, acctDate(on)},
                                {u"valorprevisto"_s, parts[size_t(i - 1)]}, {u"valorreal"_s, parts[size_t(i - 1)]},
                                {u"operador"_s, op}, {u"datahoraatualizado"_s, acctMoment(t)},
                                {u"clienteconta"_s, account}, {u"anexado"_s, till}});
            }
            if (!rows.empty())
                w.insertRows(u"recpag"_s, rows);
            if (w.ok() && !cardFees(doc + u"D"_s, s.debt.empresa, s.customer, s.form, s.payDate, f, s.paid, fee, s.count))
                w.fail(u"taxa de cartão não gravada"_s);
        } else {
            const QString account = s.defaultAccount.isEmpty() ? f.account : s.defaultAccount;
            // The new text replaces the old history, on the closed row as well as on the
            // remainder. A projection's note is thereby dropped, and the remainder's whole value
            // counts as its own amount from now on.
            const QString h2 = u"Diferença Doc:"_s + doc + u" ["_s + shell::FormatDateText(t) + u"]"_s;
            if (!updateOpenDebt(w, s.debt.recno,
                                acctSettledFields(net, account, s.form, s.payDate.addDays(f.days), s.numeroDocumento, op, stamp, h2, till)))
                return;
            if (!cardFees(doc + u"D"_s, s.debt.empresa, s.customer, s.form, s.payDate, f, s.paid, fee, s.count)) {
                w.fail(u"taxa de cartão não gravada"_s);
                return;
            }
            // tipo 2 makes the remainder an open debt, with the form and date chosen for the
            // difference. Its value is the corrected debt less the payment, so charges not yet
            // paid become part of what is owed.
            w.insertRows(u"recpag"_s,
                         {{{u"empresa"_s, s.debt.empresa}, {u"custosecundario"_s, s.debt.custosecundario},
                           {u"custoprincipal"_s, s.debt.custoprincipal}, {u"historico"_s, h2},
                           {u"tipolancamento"_s, u"NORMAL"_s}, {u"tipo"_s, u"2"_s}, {u"documento"_s, doc + u"D"_s},
                           {u"datadocumento"_s, acctDate(t)}, {u"formapagamento"_s, s.diffForm}, {u"cliente"_s, s.customer},
                           // The remainder is still owed into the debt's own account.
                           {u"clienteconta"_s, s.debt.clienteconta.trimmed().isEmpty() ? account : s.debt.clienteconta},
                           {u"conciliado"_s, u"NÃO"_s}, {u"datavencimento"_s, acctDate(s.diffDate)},
                           {u"valorprevisto"_s, acctRound(s.corrected - s.paid, places)}, {u"operador"_s, op},
                           {u"datahoraatualizado"_s, acctMoment(t)}, {u"anexado"_s, till}}});
        }
        // The cash book gets the gross amount; the fee is booked apart by cardFees.
        w.exec(cashRow(doc, description, s.paid, s.form));
    });
    if (!ok) {
        out.refusal = u", a Baixa não foi gravada: "_s + data::moduleOf(hub_).lastWriteError;
        return out;
    }
    hub_.auditLog().WriteAuditLog(u"Baixa Pagamento"_s, u"Documento "_s + doc + u" Pagamento="_s + shell::FormatDateText(s.payDate)
                                                            + u" Valor Pago="_s + shell::FormatNumberText(s.paid, places)
                                                            + u"  Cliente:"_s + s.customer);
    // Reached only when the block succeeded, like the audit entry, so neither speaks of a payment
    // that was not stored.
    shell::cfg::set(hub_.settings, shell::cfg::Documento, doc);
    out.ok = true;
    out.paidTotal = s.paid;
    out.leftOpen = !full;
    // In a partial payment the paid line is marked Distributed, not Distributor, so the receipt
    // lists it among the settled instalments and not among the payment's documents.
    out.lines.push_back({doc, s.debt.datadocumento, full ? u"NORMAL"_s : data::ledger::Distributed, s.paid, s.debt.datavencimento});
    if (!full)
        out.lines.push_back({doc + u"D"_s, t, u"NORMAL"_s, acctRound(s.corrected - s.paid, places), s.diffDate});
    return out;
}

// Moves one debt to a new due date with the amount given, on the same row, so the document number
// stays. The debt remains open, and the Outcome always says so.
Outcome AccountRules::extend(const Extension& e) const
{
    Outcome out;
    const PaymentForm f = form(e.form);
    if (!f.found) {
        out.refusal = u", a Forma de Pagamento ["_s + e.form + u"] não existe na tabela de Formas de Pagamento !!!"_s;
        return out;
    }
    if (!e.newDue.isValid()) {
        out.refusal = u", a data do Vencimento é inválida !!!"_s;
        return out;
    }
    if (e.amount <= 0) {
        out.refusal = u", o valor do débito prorrogado tem que ser maior que zero: digite-o no painel de Baixa, campo Valor Atual !!!"_s;
        return out;
    }
    const QDate t = today();
    const int places = acctPlaces(hub_);
    // No money comes in: no cash-book row. The charges stay owed whatever
    // the form; a form with a fee keeps the rest of the row as it was.
    const bool ok = data::run(data::moduleOf(hub_), u"Prorrogação"_s, [&](db::WriteStatements& w) {
        // Why the note must go: if a debt of 100 projected to 103 were extended for 103 with its
        // note kept, projectedOwn would still match it, and later charges would be worked from 100
        // instead of 103.
        QString set = u"datavencimento="_s + db::sqlDate(e.newDue) + u",formapagamento="_s + db::quote(e.form) + u",valorprevisto="_s
                      + db::sqlNumber(acctRound(e.amount, places), 2) + u",operador="_s + db::quote(operatorText())
                      + u",datahoraatualizado="_s + now();
        // The charges are the debt's own amount now: the projection's note goes.
        if (const QString h = withoutProjection(e.debt.historico); h != e.debt.historico)
            set += u",historico="_s + db::quote(h);
        // With a form without a fee the row is issued anew: working date as issue date, default
        // account, no received value, and the till in anexado, which also replaces the mark set by
        // markDebt.
        if (f.fee <= 0)
            set += u",numerodocumento="_s + db::quote(e.numeroDocumento) + u",clienteconta="_s + db::quote(e.defaultAccount)
                   + u",datadocumento="_s + db::sqlDate(t) + u",valorreal=null,anexado="_s + db::quote(tillNumber());
        updateOpenDebt(w, e.debt.recno, set);
    });
    if (!ok) {
        out.refusal = u", a Prorrogação não foi gravada: "_s + data::moduleOf(hub_).lastWriteError;
        return out;
    }
    hub_.auditLog().WriteAuditLog(u"Prorrogação"_s, u"Prorrogado "_s + e.debt.documento + u" de Vencimento="_s
                                                        + shell::FormatDateText(e.debt.datavencimento) + u" para Vencimento="_s
                                                        + shell::FormatDateText(e.newDue) + u"  Cliente:"_s + e.customer);
    out.ok = true;
    out.leftOpen = true;
    out.lines.push_back({e.debt.documento, e.debt.datadocumento, u"NORMAL"_s, e.amount, e.newDue});
    return out;
}

// Replaces debts by parts, some received and some still to be paid. One debt is deleted, or cut
// down to what the parts leave of it; several are closed as Distributed while the parts come in as
// Distributor rows. Amounts are added and compared in whole units of the last place, so that both
// sides agree exactly. The parts take company, cost centres, history and document number from the
// first debt, so the order of the debts matters.
Outcome AccountRules::distribute(const Distribution& d) const
{
    Outcome out;
    if (d.debts.empty() || d.parts.empty()) {
        out.refusal = u", não há valores para distribuir !!!"_s;
        return out;
    }
    for (const Part& p : d.parts)
        if (!form(p.form).found) {
            out.refusal = u", a Forma de Pagamento ["_s + p.form + u"] não existe na tabela de Formas de Pagamento !!!"_s;
            return out;
        }
    const int places = acctPlaces(hub_);
    const QDate t = today();
    const Debt& first = d.debts.front();
    const QString doc = first.documento;
    const QString op = operatorText();
    const QString stamp = now();
    const bool keepIssue = shell::cfg::isOn(hub_, shell::cfg::networkOption::vidaclientebaixamanterdatadocumento);
    const auto isPaid = [](const Part& p) { return p.payDate.isValid() && p.paid > 0; };

    // What the parts bring: a paid part by its paid amount, an open one by
    // its amount; and what the debts owe, corrected as the panel showed them.
    qint64 brought = 0;
    for (const Part& p : d.parts)
        brought += acctUnits(isPaid(p) ? p.paid : p.amount, places);
    // Summed first and rounded once. The shares below are rounded one by one, which is why the
    // last of them takes up the difference.
    double owedSum = 0;
    for (const Debt& debt : d.debts)
        owedSum += correctedDebt(debt, t, d.charges);
    const qint64 owed = acctUnits(owedSum, places);
    const auto text = [places](qint64 units) { return shell::FormatNumberText(acctAmount(units, places), places); };

    // Several debts: each is settled for its corrected value, the last for
    // what the others leave of the total, so that the debts settled add up
    // to what came in. More than they owe is neither change nor credit here.
    std::vector<qint64> shares;
    if (d.several) {
        if (brought > owed) {
            out.refusal = u", as parcelas somam "_s + text(brought) + u" e os débitos marcados somam "_s + text(owed)
                          + u": a diferença de "_s + text(brought - owed)
                          + u" não é lançada como troco nem como crédito do cliente. No painel Distribuir Recebimento, colunas "
                            "Valor Previsto e Valor Pago, deixe as parcelas somando "_s
                          + text(owed) + u" !!!"_s;
            return out;
        }
        if (brought < owed) {
            out.refusal = u", as parcelas somam "_s + text(brought) + u" e os débitos marcados somam "_s + text(owed)
                          + u": no painel Distribuir Recebimento inclua (Ins) uma parcela com a diferença de "_s
                          + text(owed - brought) + u" !!!"_s;
            return out;
        }
        qint64 left = owed;
        for (size_t i = 0; i < d.debts.size(); ++i) {
            // Three debts of 10.004 make 30.012, so 30.01 owed: the first two are settled for
            // 10.00 and the last for 10.01.
            const qint64 share = i + 1 < d.debts.size() ? acctUnits(correctedDebt(d.debts[i], t, d.charges), places) : left;
            shares.push_back(share);
            left -= share;
        }
    }
    // One debt: the parts take its place; what they leave of it stays owed on
    // the debt itself, its value and any projected charges cut in the same
    // proportion, so that its corrected value is exactly the rest.
    const qint64 rest = d.several || settlesInFull(owedSum, acctAmount(brought, places), places) ? 0 : owed - brought;
    QString restSet;
    if (rest > 0) {
        // With 120 stored, 150 corrected and 100 brought, the rest is 50, a third, so 40 is
        // stored, and the same charges raise 40 to 50. The note is rewritten with the very value
        // stored, to four places, since projectedOwn accepts no other.
        const double share = acctAmount(rest, places) / owedSum;
        const double value = acctRound(first.valorprevisto * share, 4);
        restSet = u"valorprevisto="_s + db::sqlNumber(value, 4);
        if (first.projectedFrom)
            restSet += u",historico="_s
                       + db::quote(withoutProjection(first.historico) + projectionNote(acctRound(*first.projectedFrom * share, 4), value));
        restSet += u",operador="_s + db::quote(op) + u",datahoraatualizado="_s + stamp;
    }
    // The parts are new debts: a projection's note stays with its own debt.
    const QString history = withoutProjection(first.historico);

    std::vector<ReceiptLine> paidLines, debtLines;
    double paidTotal = 0;
    bool leftOpen = false;
    QString log = u"Venc:"_s + shell::FormatDateText(first.datavencimento) + u" Vl:"_s
                  + shell::FormatNumberText(first.valorprevisto, places) + u" Doc:"_s + doc + u" Forma:"_s + first.formapagamento + u"\r\n"_s;

    const bool ok = data::run(data::moduleOf(hub_), u"Distribuir"_s, [&](db::WriteStatements& w) {
        // Emptied inside the block, so that running it again would not list the parts twice on the
        // receipt or count their total twice.
        paidLines.clear();
        debtLines.clear();
        paidTotal = 0;
        leftOpen = false;
        if (!d.several && rest > 0) {
            // The one debt keeps what is still owed, only while it is still open.
            if (!updateOpenDebt(w, first.recno, restSet))
                return;
        } else if (!d.several) {
            // The one debt gives way to its parts, only while it is still open.
            if (!w.exec(u"delete from recpag where recno="_s + QString::number(first.recno) + u" and (tipo='2' or tipo='8')"_s))
                return;
            if (w.affectedRows() == 0) {
                w.fail(u"o lançamento "_s + QString::number(first.recno) + u" já foi baixado em outra estação"_s);
                return;
            }
        }
        QStringList cash;
        // The rows are gathered first and written after the loop; fees keeps each part's rounded
        // fee by position for the second loop.
        std::vector<db::RowValues> rows;
        std::vector<double> fees(d.parts.size(), 0);
        int m = 0;
        for (const Part& p : d.parts) {
            ++m;
            const QString partDoc = doc + u"D"_s + QString::number(m);
            const bool paid = isPaid(p);
            QString kind = d.several ? data::ledger::Distributor : u"NORMAL"_s;
            // A kind set on the part itself wins, unless it is NORMAL, which gives way to
            // Distributor when several debts are distributed.
            if (!p.tipolancamento.isEmpty() && p.tipolancamento.toUpper() != u"NORMAL"_s)
                kind = p.tipolancamento;
            // An open part of the same value as the first debt, within half a cent, counts as that
            // debt carried on and keeps its issue date. Other parts are issued on the working
            // date, unless the network option keeps the old date for all.
            const bool sameDebt = !paid && std::abs(p.amount - first.valorprevisto) < 0.005;
            const QDate issue = (sameDebt || keepIssue) ? first.datadocumento : t;
            db::RowValues row{{u"empresa"_s, first.empresa}, {u"custosecundario"_s, first.custosecundario},
                              {u"custoprincipal"_s, first.custoprincipal}, {u"historico"_s, history},
                              {u"tipolancamento"_s, kind}, {u"tipo"_s, paid ? u"4"_s : u"2"_s}, {u"documento"_s, partDoc},
                              {u"datadocumento"_s, acctDate(issue)}, {u"formapagamento"_s, p.form}, {u"clienteconta"_s, p.account},
                              {u"cliente"_s, d.customer}, {u"conciliado"_s, u"NÃO"_s}, {u"datavencimento"_s, acctDate(p.due)},
                              {u"valorprevisto"_s, p.amount}, {u"operador"_s, op},
                              {u"datahoraatualizado"_s, acctMoment(t)},
                              {u"numerodocumento"_s, p.numeroDocumento}};
            if (paid) {
                // The fee as its row writes it, the rest received: together the part.
                fees[size_t(m - 1)] = acctRound(p.fee, places);
                // A part of 100.00 paid with a fee of 3.00 is stored with 97.00 received. The cash
                // entry and paidTotal still take the full 100.00.
                const double real = acctAmount(acctUnits(p.paid, places) - acctUnits(p.fee, places), places);
                row.insert(u"datapagamento"_s, acctDate(p.payDate));
                row.insert(u"valorreal"_s, real);
                paidTotal += p.paid;
                paidLines.push_back({partDoc, t, data::ledger::Distributor, real, p.due});
                // Money came in: its cash-book row.
                cash << cashRow(partDoc, d.customer + u" ("_s + partDoc + u")"_s, p.paid, p.form);
                log += u" Venc:"_s + shell::FormatDateText(p.due) + u"   Vl:"_s + shell::FormatNumberText(p.amount, places) + u"  Doc:"_s
                       + partDoc + u"  Pag:"_s + shell::FormatDateText(p.payDate) + u" Vl  :"_s
                       + shell::FormatNumberText(p.paid, places) + u" Forma:"_s + p.form + u"\r\n"_s;
            } else {
                leftOpen = true;
                log += u" Venc:"_s + shell::FormatDateText(p.due) + u"   Vl:"_s + shell::FormatNumberText(p.amount, places) + u"  Doc:"_s
                       + partDoc + u" Forma:"_s + p.form + u"\r\n"_s;
            }
            rows.push_back(std::move(row));
        }
        if (rest > 0)
            log += u" Restante em aberto Doc:"_s + doc + u" Vl:"_s + text(rest) + u"\r\n"_s;
        // Paid rows have two columns more than open ones, datapagamento and valorreal, so each row
        // goes in by a call of its own.
        for (const db::RowValues& row : rows)
            if (!w.insertRows(u"recpag"_s, {row}))
                return;
        m = 0;
        for (const Part& p : d.parts) {
            ++m;
            const PaymentForm f = form(p.form);
            // cardFees adds the form's days once to the date it gets, so they are taken off here:
            // for a part due on 30 June with 30 days, it receives 31 May and books the fee on 30
            // June.
            if (isPaid(p) && p.fee > 0
                && !cardFees(doc, first.empresa, d.customer, p.form, p.due.addDays(-f.days), f, p.paid, fees[size_t(m - 1)], 1)) {
                w.fail(u"taxa de cartão não gravada"_s);
                return;
            }
        }
        if (d.several)
            for (size_t i = 0; i < d.debts.size(); ++i) {
                const Debt& debt = d.debts[i];
                const double settled = acctAmount(shares[i], places);
                // Each debt must still be open; one closed elsewhere fails the block even though
                // the parts are already inserted, so that no part stands for a debt paid twice.
                if (!updateOpenDebt(w, debt.recno,
                                    u"datapagamento="_s + db::sqlDate(t) + u",valorreal="_s + db::sqlNumber(settled, 2)
                                        + u",tipo='4',tipolancamento="_s + db::quote(data::ledger::Distributed) + u",operador="_s + db::quote(op)
                                        + u",datahoraatualizado="_s + stamp))
                    return;
                debtLines.push_back({debt.documento, debt.datadocumento, data::ledger::Distributed, settled, debt.datavencimento});
            }
        w.execInserts(cash);
    });
    if (!ok) {
        out.refusal = u", a Distribuição não foi gravada: "_s + data::moduleOf(hub_).lastWriteError;
        return out;
    }
    hub_.auditLog().WriteAuditLog(u"Distribuir"_s, log);
    out.ok = true;
    out.paidTotal = paidTotal;
    out.leftOpen = leftOpen;
    // Debts first, then the parts received; open parts are not listed but show in leftOpen.
    out.lines = debtLines;
    out.lines.insert(out.lines.end(), paidLines.begin(), paidLines.end());
    return out;
}

// Sets or blanks the mark in anexado. A debt closed meanwhile is left untouched and, unlike in
// updateOpenDebt, this is not reported as a failure.
bool AccountRules::markDebt(qint64 recno, bool marked) const
{
    return data::run(data::moduleOf(hub_), u"Marcar Débito"_s, [&](db::WriteStatements& w) {
        w.exec(u"update recpag set anexado="_s + db::quote(marked ? u"C"_s : u" "_s) + u" where recno="_s + QString::number(recno)
               + u" and (tipo='2' or tipo='8')"_s);
    });
}

// Writes the expected charges into the value itself, with a note of the amount they were worked
// from, so a later projection starts again from that amount and does not charge on charges. One
// debt that is no longer open fails the block.
bool AccountRules::projectFine(const std::vector<Debt>& debts, const Charges& charges) const
{
    const QDate t = today();
    const QString op = operatorText();
    const QString stamp = now();
    return data::run(data::moduleOf(hub_), u"Projeção de Multa"_s, [&](db::WriteStatements& w) {
        for (const Debt& d : debts) {
            // From the debt's own amount, whatever an earlier projection wrote.
            const double v = d.projectedFrom.value_or(d.valorprevisto);
            // The fine goes on even before the due date, the interest only for days already late,
            // and no tolerance applies. 100 with a fine of 2 % and 0.1 % a day, 10 days late,
            // becomes 103.0000.
            double projected = v + v * charges.fine / 100;
            if ((charges.fine > 0 || charges.interest > 0) && d.datavencimento.isValid() && t > d.datavencimento)
                projected += v * charges.interest / 100 * double(d.datavencimento.daysTo(t));
            // Rounded before it is written, because the column and the note must hold the same
            // four-place number for projectedOwn to recognise it.
            projected = acctRound(projected, 4);
            // The old note is taken off before the new one is added; only a note at the very end
            // is ever recognised, so an earlier one would otherwise stay in the history for good.
            if (!updateOpenDebt(w, d.recno,
                                u"valorprevisto="_s + db::sqlNumber(projected, 4) + u",historico="_s
                                    + db::quote(withoutProjection(d.historico) + projectionNote(v, projected)) + u",operador="_s
                                    + db::quote(op) + u",datahoraatualizado="_s + stamp))
                return;
        }
    });
}

// Columns and values are paired by position, and a missing value is written as an empty text. Only
// the values are quoted; the table and column names go into the statement as given. The customer
// is found by fantasia.
bool AccountRules::saveCommercialAddress(const QString& table, const QString& customer, const QStringList& columns,
                                         const QStringList& values) const
{
    QStringList set;
    for (int i = 0; i < columns.size(); ++i)
        set << columns[i] + u"="_s + db::quote(values.value(i));
    return data::run(data::moduleOf(hub_), u"Cliente"_s, [&](db::WriteStatements& w) {
        w.exec(u"update "_s + table + u" set "_s + set.join(u',') + u" where fantasia="_s + db::quote(customer));
    });
}

} // namespace finance::internal

namespace finance {

// The entry point for other modules holding just a ledger row's values. A projection note in the
// history is honoured, and the tolerance is 0, so charges run from the first day late.
double correctedLedgerValue(double valorprevisto, const QString& historico, const QDate& due, const QDate& today,
                            double finePercent, double dailyInterest)
{
    return internal::correctedDebt(internal::ledgerDebt(valorprevisto, historico, due), today,
                                   {finePercent, dailyInterest, 0});
}

} // namespace finance
