// The arithmetic of the finance reports, over plain ledger rows.
#include "data/ledger.h"
#include "finance/api/ledgercharges.h"
#include "platform/db/query.h"
#include "reports/finance/financereports.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace finrep {

// Reads a date column so that callers only need to test isValid(): a column absent from the
// select, an unreadable date and any date of the year 1899 all come back as the same invalid
// QDate.
QDate ledgerDate(const db::Query& q, const QString& field)
{
    const int i = q.fieldIndex(field);
    if (i < 0)
        return {};
    const QDate d = q.field(i).asDate();
    return d.isValid() && d.year() != 1899 ? d : QDate();
}

// What a row settled, else what it expects.
double effectiveAmount(const LedgerRow& r) { return r.real > 0 ? r.real : r.previsto; }

// Rounds to whole cents, halves away from zero. Sums of doubles carry tiny residues, so totals
// pass through here before they are compared with 0 or written as rows.
double cents(double v) { return std::round(v * 100.0) / 100.0; }

} // namespace finrep

// Walks the query from its first row to the end, leaving the cursor there; a null or closed query
// gives no rows. The query's order is kept, since PaymentLine::row and AgeingDetail::row are
// positions in this vector.
std::vector<LedgerRow> ledgerRowsOf(db::Query* q)
{
    std::vector<LedgerRow> rows;
    if (!q || !q->isOpen())
        return rows;
    for (q->first(); !q->eof(); q->next()) {
        LedgerRow r;
        // Trimmed because the reports compare the type for equality with the ledger constants, and
        // a padded value would match none of them.
        r.tipo = q->textOf(u"Tipo"_s).trimmed();
        r.cliente = q->textOf(u"Cliente"_s);
        r.documento = q->textOf(u"Documento"_s);
        r.forma = q->textOf(u"FormaPagamento"_s);
        r.historico = q->textOf(u"historico"_s);
        r.empresa = q->textOf(u"Empresa"_s);
        r.numeroDocumento = q->textOf(u"NumeroDocumento"_s);
        r.nf = q->textOf(u"nf"_s);
        r.conta = q->textOf(u"ClienteConta"_s);
        r.tipoLancamento = q->textOf(u"TipoLancamento"_s);
        r.principal = q->textOf(u"CustoPrincipal"_s).trimmed();
        r.secundario = q->textOf(u"CustoSecundario"_s).trimmed();
        r.emission = finrep::ledgerDate(*q, u"DataDocumento"_s);
        r.due = finrep::ledgerDate(*q, u"DataVencimento"_s);
        r.paid = finrep::ledgerDate(*q, u"DataPagamento"_s);
        r.previsto = q->numberOf(u"ValorPrevisto"_s);
        r.real = q->numberOf(u"ValorReal"_s);
        r.recno = qint64(q->numberOf(u"recno"_s));
        rows.push_back(r);
    }
    return rows;
}

// A received row of 100 settled at 90 and a paid row of 40 settled at 40 on the same day give
// recebido 90, pago 40, previsto 60 and real 50. The map puts the days in date order, while the
// lines keep row order.
PaymentDates accumulatePaymentDates(const std::vector<LedgerRow>& rows)
{
    namespace L = data::ledger;
    PaymentDates t;
    std::map<QDate, PaymentDay> days;
    for (size_t i = 0; i < rows.size(); ++i) {
        const LedgerRow& r = rows[i];
        if (!r.paid.isValid())
            continue;
        PaymentDay& d = days[r.paid];
        d.date = r.paid;
        if (r.tipo == L::Payable)
            d.pagar += r.previsto;
        else if (r.tipo == L::Receivable)
            d.receber += r.previsto;
        else if (r.tipo == L::Paid)
            d.pago += r.real;
        else if (r.tipo == L::Received)
            d.recebido += r.real;
        // Every type other than the two incoming ones counts as an outflow, so commissions enter
        // the net previsto and real even though they have no column of their own among the four
        // above.
        const double sign = r.tipo == L::Receivable || r.tipo == L::Received ? 1.0 : -1.0;
        d.previsto += sign * r.previsto;
        d.real += sign * r.real;
        t.lines.push_back({int(i), sign * r.previsto, sign * r.real});
    }
    for (const auto& [date, day] : days)
        t.days.push_back(day);
    return t;
}

// Outflows are stored as negative amounts, so both balances are plain sums. A row whose type
// matches no branch, or a settled type without a payment date, still creates the line of its date
// but adds nothing to it.
std::vector<CashLine> cashFlowLines(const std::vector<LedgerRow>& rows, bool byEmission)
{
    namespace L = data::ledger;
    std::map<QDate, CashLine> lines;
    for (const LedgerRow& r : rows) {
        const bool paid = r.paid.isValid();
        const QDate date = byEmission ? r.emission : paid ? r.paid : r.due;
        CashLine& l = lines[date];
        l.date = date;
        // A settled row enters the forecast at its realised amount: a paid row forecast at 100 and
        // settled at 80 puts -80 in both saidaPrevista and saidaRealizada.
        const double amount = finrep::effectiveAmount(r);
        if (r.tipo == L::Payable || r.tipo == L::CommissionOwed) {
            l.saidaPrevista -= amount;
        } else if (r.tipo == L::Receivable) {
            l.entradaPrevista += amount;
        } else if (paid && (r.tipo == L::Paid || r.tipo == L::CommissionPaid)) {
            l.saidaPrevista -= amount;
            l.saidaRealizada -= r.real;
            // By emission, one line can gather rows paid on different days, so no payment date is
            // given to it. Otherwise a paid row's line date already is its payment date.
            if (!byEmission)
                l.paidDate = date;
        } else if (paid && r.tipo == L::Received) {
            l.entradaPrevista += amount;
            l.entradaRealizada += r.real;
            if (!byEmission)
                l.paidDate = date;
        }
        l.saldoPrevisto = l.entradaPrevista + l.saidaPrevista;
        l.saldoData = l.entradaRealizada + l.saidaRealizada;
    }
    std::vector<CashLine> out;
    for (const auto& [date, line] : lines)
        out.push_back(line);
    return out;
}

// From an opening of 100, a line with only a forecast of -30 leaves 70, and a next one with 50
// realised against 80 forecast leaves 120: the realised figure replaces the forecast and is not
// added to it.
void runCashBalance(std::vector<CashLine>& lines, CashOrder order, double opening)
{
    // An empty date sorts first, as the select orders a null.
    auto key = [](const QDate& d) { return d.isValid() ? d.toJulianDay() : std::numeric_limits<qint64>::min(); };
    // The sort must be stable: by payment date, the lines without one all tie, and they keep the
    // date order in which cashFlowLines produced them.
    std::stable_sort(lines.begin(), lines.end(), [&](const CashLine& a, const CashLine& b) {
        if (order == CashOrder::PaymentDate)
            return key(a.paidDate) < key(b.paidDate);
        if (key(a.date) != key(b.date))
            return key(a.date) < key(b.date);
        return order == CashOrder::DateThenPayment && key(a.paidDate) < key(b.paidDate);
    });
    double balance = opening;
    for (CashLine& l : lines) {
        balance += l.saldoData != 0 ? l.saldoData : l.saldoPrevisto;
        l.saldoAcumulado = balance;
    }
}

// A due date equal to the working date is 0 days late and falls in Ate7, not in "A Vencer". Due on
// the 1st, a row is De8a15 on the 16th (15 days) and De16a30 on the 17th. An invalid date also
// counts as 0 days, because daysTo returns 0 for it.
AgeRange ageRangeOf(const QDate& due, const QDate& workingDate)
{
    const qint64 d = due.daysTo(workingDate);
    if (d < 0)
        return AgeRange::None;
    if (d <= 7)
        return AgeRange::Ate7;
    if (d <= 15)
        return AgeRange::De8a15;
    if (d <= 30)
        return AgeRange::De16a30;
    return AgeRange::Maisde30;
}

// Adds each row's forecast amount whatever its type, so the caller has to pass receivables only.
Ageing ageReceivables(const std::vector<LedgerRow>& rows, const QDate& workingDate)
{
    Ageing a;
    std::map<QString, size_t> index;
    for (size_t i = 0; i < rows.size(); ++i) {
        const LedgerRow& r = rows[i];
        // The map holds each customer's position in a.customers. The size taken before the push is
        // the index the new line gets, which keeps the customers in order of appearance while
        // lookups stay by name.
        auto [it, added] = index.emplace(r.cliente, a.customers.size());
        if (added)
            a.customers.push_back({r.cliente});
        AgeingLine& line = a.customers[it->second];
        const AgeRange range = ageRangeOf(r.due, workingDate);
        switch (range) {
        case AgeRange::None: line.aVencer += r.previsto; break;
        case AgeRange::Ate7: line.ate7 += r.previsto; break;
        case AgeRange::De8a15: line.de8a15 += r.previsto; break;
        case AgeRange::De16a30: line.de16a30 += r.previsto; break;
        case AgeRange::Maisde30: line.maisde30 += r.previsto; break;
        }
        a.details.push_back({r.cliente, int(i), range, r.previsto});
    }
    return a;
}

// Forms are grouped by their exact text, and an empty form gets a total of its own. Amounts are
// added without a sign, so inflows and outflows of one form sum together.
std::vector<FormTotal> paymentFormTotals(const std::vector<LedgerRow>& rows)
{
    std::map<QString, FormTotal> totals;
    for (const LedgerRow& r : rows) {
        FormTotal& t = totals[r.forma];
        t.forma = r.forma;
        t.previsto += r.previsto;
        t.real += r.real;
    }
    std::vector<FormTotal> out;
    for (const auto& [name, t] : totals)
        out.push_back(t);
    return out;
}

namespace finrep {

bool isAdvance(const QString& t) { return t == data::ledger::Paid || t == data::ledger::CommissionPaid; }
bool isDebt(const QString& t) { return t == data::ledger::Receivable || t == data::ledger::Lost; }

} // namespace finrep

// Advances count at what was really paid, debts at the settled amount or else the forecast,
// commissions at the forecast. Salary 1000, commission 200.50, advance 300 and debt 50 give a net
// of 850.50, ajustar 150.50 and saldoPositivo 860.
StaffSummary staffSummary(double salary, const std::vector<LedgerRow>& rows)
{
    StaffSummary s;
    s.salario = salary;
    for (const LedgerRow& r : rows) {
        if (finrep::isAdvance(r.tipo))
            s.adiantamento -= r.real;
        else if (finrep::isDebt(r.tipo))
            s.debitos -= finrep::effectiveAmount(r);
        else if (r.tipo == data::ledger::CommissionOwed)
            s.comissao += r.previsto;
    }
    // Rounded before the sign test, so that a residue such as -0.001 does not produce a negative
    // balance.
    s.liquido = finrep::cents(s.salario + s.comissao + s.adiantamento + s.debitos);
    s.ajustar = finrep::cents(s.comissao + s.debitos);
    if (s.liquido < 0)
        s.saldoNegativo = s.liquido;
    s.saldoPositivo = shell::RoundUpToMultipleOfTen(std::max(0.0, s.liquido));
    return s;
}

// Salary 1000, commission 200, a type "2" debt of 50 and advances of 253 net 897. Rounding up to
// 900 writes R1 for the 3 added, P for 900, and A as received for 150 (200 - 50); the commission
// and the debt go to settle. A debt of the Lost type lowers the pay but is neither settled nor
// part of multa.
StaffAnalytic staffAnalytic(double salary, const std::vector<LedgerRow>& rows, const QDate& periodEnd, const QDate& today)
{
    namespace L = data::ledger;
    StaffAnalytic a;
    for (const LedgerRow& r : rows) {
        if (finrep::isAdvance(r.tipo)) {
            if (r.tipoLancamento != L::Distributor)
                a.recebido += r.real;
        } else if (finrep::isDebt(r.tipo)) {
            a.pago += r.previsto;
            if (r.tipo == L::Receivable) {
                a.multa -= r.previsto;
                a.settle.push_back(r.recno);
            }
        } else if (r.tipo == L::CommissionOwed) {
            a.pagar += r.previsto;
            a.multa += r.previsto;
            a.settle.push_back(r.recno);
        }
    }
    // Rounded so that the test against 0 further down is not fooled by a residue when commissions
    // and debts cancel out.
    a.multa = finrep::cents(a.multa);
    a.acumulado = finrep::cents(salary + a.pagar - a.pago - a.recebido);
    // What the employee will owe, R1 or R2, is dated the day after the period, so it falls outside
    // the period being settled.
    const QDate after = periodEnd.addDays(1);
    if (a.acumulado > 0) {
        const double rounded = shell::RoundUpToMultipleOfTen(a.acumulado);
        if (rounded > a.acumulado) {
            // The top-up is paid now within P and recorded as a receivable in R1, so both amounts
            // must change together.
            a.arredondamento = finrep::cents(rounded - a.acumulado);
            a.rows.push_back({u"R1"_s, L::Receivable, a.arredondamento, after, after, false});
            a.acumulado = finrep::cents(a.acumulado + a.arredondamento);
        }
    }
    // Exactly one of P and R2 is written; a net of 0 still writes a P row of 0. R2 stores the
    // shortfall as a positive amount, its type carrying the direction.
    if (a.acumulado >= 0)
        a.rows.push_back({u"P"_s, L::Payable, a.acumulado, today, periodEnd, false});
    else
        a.rows.push_back({u"R2"_s, L::Receivable, -a.acumulado, after, after, false});
    if (a.multa != 0)
        a.rows.push_back({u"A"_s, a.multa > 0 ? L::Received : L::Paid, std::abs(a.multa), today, periodEnd, true});
    return a;
}

QDate staffPeriodEnd(const QString& emissionEnd, const QString& dueEnd)
{
    // A blank masked edit may still hold its separators, so the day digits are tested rather than
    // the text being empty. An emission end that has a day but does not read as a date also falls
    // back to the due end.
    QDate d;
    if (emissionEnd.left(2).trimmed().toInt() > 0 && shell::TryTextToDate(emissionEnd, d))
        return d;
    shell::TryTextToDate(dueEnd, d);
    return d;
}

// The exchanged amount is already in points and is not converted: 500 received at 0.1 with 20
// exchanged leaves 30 points and a bonus of 20.
LoyaltyBalance loyaltyBalance(double received, double exchanged, double conversion)
{
    const double factor = conversion == 0 ? 1.0 : conversion;
    return {received * factor - exchanged, exchanged};
}

// The day needs two digits: "05/01/2024" gives 5, but "5/01/2024" gives 0 because "5/" is not a
// number.
int invoiceDay(const QString& date) { return date.left(2).trimmed().toInt(); }

// Each registration is the name of its referrer, blank for none. Registrations A, A, B and a blank
// one give A 50%, B 25% and "NÃO DEFINIDO" 25%.
std::vector<ReferralLine> referrals(const QStringList& registrations, const std::vector<LedgerRow>& rows,
                                    const std::map<QString, QString>& referrerOfCustomer)
{
    const QString none = u"NÃO DEFINIDO"_s;
    std::map<QString, ReferralLine> lines;
    for (const QString& r : registrations) {
        const QString who = r.trimmed().isEmpty() ? none : r;
        ReferralLine& l = lines[who];
        l.indicador = who;
        ++l.quantidade;
    }
    for (const LedgerRow& row : rows) {
        if (row.cliente.isEmpty())
            continue;
        // Only customers present in the map count; one that is missing is skipped, not added to
        // "NÃO DEFINIDO".
        auto c = referrerOfCustomer.find(row.cliente);
        if (c == referrerOfCustomer.end())
            continue;
        // Looked up with find, not [], so that a referrer without registrations in the list does
        // not gain a line with quantity 0.
        auto l = lines.find(c->second.trimmed().isEmpty() ? none : c->second);
        if (l != lines.end())
            l->second.valor += finrep::effectiveAmount(row);
    }
    std::vector<ReferralLine> out;
    for (auto& [who, l] : lines) {
        l.percentual = registrations.isEmpty() ? 0 : double(l.quantidade) / registrations.size() * 100.0;
        out.push_back(l);
    }
    return out;
}

LateAmount lateAmount(double value, const QString& historico, const QDate& due, const QDate& workingDate,
                      double finePercent, double dailyInterest)
{
    LateAmount l;
    // A row not yet due has 0 days, never a negative count; so does one without a due date.
    l.dias = due.isValid() ? int(std::max<qint64>(0, due.daysTo(workingDate))) : 0;
    l.corrigido = finance::correctedLedgerValue(value, historico, due, workingDate, finePercent, dailyInterest);
    return l;
}

QString originKey(const QString& documento)
{
    // Cuts at the first "-F", so "123-F2" and "123-F3" share the key "123".
    const int f = int(documento.indexOf(u"-F"_s));
    return f < 0 ? documento : documento.left(f);
}

namespace finrep {

// Cuts or pads to exactly the width; the bureau's fields are found by position, so one of another
// length would shift all that follow.
QString field(const QString& s, int width) { return s.left(width).leftJustified(width, u' '); }

// An amount as the bureau takes it: the whole part in 11 places, the cents
// in 2.
QString bureauAmount(double v)
{
    // The sign is put back by hand because the integer division loses it below one unit: -0.50
    // becomes "-0" and "50". The whole part with its sign must fit in 11 places, as rightJustified
    // pads but does not cut.
    const qint64 c = qint64(std::llround(std::abs(v) * 100));
    const QString whole = (v < 0 ? u"-"_s : QString()) + QString::number(c / 100);
    return whole.rightJustified(11, u' ') + QString::number(c % 100).rightJustified(2, u'0');
}

QString bureauDate(const QDate& d) { return d.isValid() ? d.toString(u"ddMMyyyy"_s) : QString(8, u' '); }

} // namespace finrep

// A filled cgc selects the company layout, even when a cpf is present too. Address (110), blanks
// (84) and amounts (67) are common to both layouts; the leading fields make up the difference
// between 387 and 353.
QString bureauRecord(const BureauCustomer& c, const LedgerRow& row)
{
    namespace L = data::ledger;
    using finrep::field;
    if (row.tipo != L::Receivable && row.tipo != L::Received && row.tipo != L::Lost)
        return {};
    // A negative credit limit changes the kind letter only while nothing has been settled on the
    // row; a real amount above 0 brings back J or F.
    const bool unpaidOverLimit = !(row.real > 0) && c.limite < 0;
    const bool company = !c.cgc.trimmed().isEmpty();
    const QString kind = company ? (unpaidOverLimit ? u"U"_s : u"J"_s) : (unpaidOverLimit ? u"I"_s : u"F"_s);
    // Street and district share one field of 70, so a long street pushes the district out.
    const QString address = field(c.endereco + u" "_s + c.bairro, 70) + field(c.cidade, 30) + field(c.uf, 2)
                            + field(shell::KeepDigits(c.cep), 8);
    const QString blanks = QString(4 + 10 + 4 + 10 + 50 + 6, u' ');
    // Takes 67 places in every case: a missing settled amount leaves 13 blanks and a missing date
    // leaves 8.
    const QString amounts = field(row.documento.left(11).trimmed(), 12) + u"N"_s + u"R$  "_s
                            + finrep::bureauAmount(row.previsto)
                            + (row.real > 0 ? finrep::bureauAmount(row.real) : QString(13, u' '))
                            + finrep::bureauDate(row.emission) + finrep::bureauDate(row.due)
                            + finrep::bureauDate(row.paid);
    if (company)
        return kind + field(shell::KeepDigits(c.cgc), 14) + field(c.nome, 55) + field(c.fantasia, 55) + u"M"_s + address
               + blanks + amounts;
    return kind + field(shell::KeepDigits(c.cpf), 11) + field(c.identidade, 20) + QString(4, u' ') + field(c.fantasia, 55)
           + u"R"_s + address + blanks + amounts;
}

} // namespace reports::internal
