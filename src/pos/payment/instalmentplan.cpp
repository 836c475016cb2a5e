/*
 * Turns what was typed in the payment slots into dated instalment rows, and works out the change,
 * the text lines of the slots and the extra days fields. paymentPlan writes the cash row first and
 * then the other slots in order, with one running number for the suffixes and one for the cheques,
 * so the order of rows matters. Shares are cut or rounded per instalment and the last one takes
 * the remainder, which keeps the rows adding up to the slot. readDays supplies day counts of the
 * kind paymentPlan spreads slot 2 over.
 */
#include "pos/api/instalmentplan.h"
#include "shell/routines/conversions.h"
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace pos {

namespace {

double cut(double v) { return shell::TruncateToDecimals(v); }

} // namespace

std::vector<PlanRow> paymentPlan(const PaymentComposition& c)
{
    std::vector<PlanRow> rows;
    int n = 0;
    // A slot needs both an amount and a form; an amount without a form makes no row and is left
    // out of the change as well.
    auto used = [](const PaymentSlot& s) { return cut(s.valor) > 0.001 && !s.forma.trimmed().isEmpty(); };
    const double cash = cut(c.dinheiro);
    double others = 0;
    for (const PaymentSlot& s : c.outras)
        if (used(s))
            others += cut(s.valor);
    // Within a millionth, what is due takes the cash whole. What the slots
    // hand over above it (whichever slot it is typed in) is change, handed
    // back from the cash: the cash row keeps what the other slots leave.
    const bool change = c.devido + 0.000001 < cash + others;
    // Due 80 with 100 in cash keeps 80. Due 80 with 50 in cash and 50 on a card keeps 30. When the
    // other slots cover the whole due, nothing is kept and there is no cash row.
    if (const double kept = change ? cut(c.devido - others) : cash; cash > 0.001 && kept > 0.001) {
        PlanRow r;
        r.vencimento = r.pagamento = c.hoje;
        r.forma = u"DINHEIRO"_s;
        r.conta = c.contaDinheiro.isEmpty() ? c.contaVendas : c.contaDinheiro;
        r.historico = u"Pg a Vista Ref.:"_s;
        r.documento = c.cheque;
        r.previsto = r.real = kept;
        // An unnumbered change row takes suffix 0 without advancing n, so the next slot's row
        // still starts at 1.
        r.sufixo = change && !c.changeNumbered ? slotSuffix(0, c.changeSuffixWidth) : slotSuffix(++n);
        rows.push_back(r);
    }
    bool isNumber = false;
    // Text that is not a number, or is negative, becomes 0, and the rows then carry the card
    // number instead of a cheque.
    qlonglong cheque = c.cheque.trimmed().toLongLong(&isNumber);
    if (!isNumber || cheque < 0)
        cheque = 0;
    for (size_t i = 0; i < c.outras.size(); ++i) {
        const PaymentSlot& s = c.outras[i];
        if (!used(s))
            continue;
        const double amount = cut(s.valor);
        const int count = std::max(1, s.parcelas);
        // A positive fee applies to its slot; a negative one counts just for the first of the
        // other slots, and only under feeOnEverySlot.
        const double fee = s.taxa > 0 || (c.feeOnEverySlot && i == 0) ? s.taxa : 0;
        const double net = fee != 0 ? amount * (1 - fee / 100) : amount;
        // Example: 100 with a 3 % fee is 97 net; in three instalments the share is 32.33 and the
        // last takes 97 - 64.66 = 32.34.
        const double share = cut(net / count);
        // A row's fee is its share of the amount less its share of the net,
        // to the cent, so that the net and the fees make up the amount.
        auto row = [&](const QDate& due, double previsto, double netShare, double grossShare) {
            PlanRow r;
            r.vencimento = due;
            r.previsto = previsto;
            r.forma = s.forma;
            r.sufixo = slotSuffix(++n);
            r.conta = s.conta.isEmpty() ? c.contaVendas : s.conta;
            r.historico = u"Pag. Ref.:"_s;
            // The number goes up with each row, so a first cheque 100 over three instalments gives
            // 100, 101 and 102, and a later slot goes on from 103.
            r.documento = cheque > 0 ? QString::number(cheque++) + u"/"_s + c.banco + u"/"_s + c.agencia : c.cartao;
            r.taxa = fee != 0 ? shell::RoundToDecimals(grossShare - netShare) : 0;
            return r;
        };
        if (i == 0 && !c.diasSlot2.empty()) {
            // The days form: one instalment on each day given, the last
            // taking what the cut shares leave.
            const int days = int(c.diasSlot2.size());
            const double part = cut(net / days);
            const double partOfAmount = cut(amount / days);
            for (int k = 0; k < days; ++k) {
                const bool last = k + 1 == days;
                // The tiny addition keeps a remainder stored just below a full cent, such as
                // 32.3399999999, from being cut one cent short.
                const double value = last ? cut(net - part * (days - 1) + 1e-9) : part;
                rows.push_back(row(c.hoje.addDays(c.diasSlot2[size_t(k)]), value, value,
                                   last ? amount - partOfAmount * (days - 1) : partOfAmount));
            }
            continue;
        }
        if (count < 2) {
            // Slot 2 records the amount net of the fee; the others the whole
            // amount unless received at once.
            const double due = i == 0 || c.feeOnEverySlot ? share : amount;
            if (s.inicio != c.hoje)
                rows.push_back(row(s.inicio, due, share, amount));
            else if (s.dias < 1) {
                // Received today: the one case among these slots where the payment date and the
                // received amount are filled in.
                PlanRow r = row(c.hoje, due, share, amount);
                r.pagamento = c.hoje;
                r.real = c.feeOnEverySlot ? due : amount;
                rows.push_back(r);
            } else
                rows.push_back(row(s.inicio.addDays(s.dias), share, share, amount));
            continue;
        }
        // The last instalment takes what the other shares leave.
        const double each = c.roundedShares ? shell::RoundToDecimals(net / count) : share;
        const double eachOfAmount = c.roundedShares ? shell::RoundToDecimals(amount / count) : cut(amount / count);
        // Days from the start to instalment k: the form's own days if set, else the general
        // offsets. Both hold six entries, so from the seventh on it is 30 days each, 210 for k =
        // 7.
        auto offset = [&](int k) {
            if (k > 6)
                return 30 * k;
            const int own = s.diasForma[size_t(k - 1)];
            return own > 0 ? own : c.offsets[size_t(k - 1)];
        };
        // With a start date after today, the first instalment falls on that date and the others
        // keep their distance from it: offsets 30 and 60 become 0 and 30.
        const int from = c.firstDateDue && s.inicio > c.hoje ? offset(1) : 0;
        for (int k = 1; k <= count; ++k) {
            const double rest = net - each * (count - 1);
            const double value = k < count          ? each
                                 : c.roundedShares ? shell::RoundToDecimals(rest)
                                                   : cut(rest + 1e-9);
            rows.push_back(row(s.inicio.addDays(offset(k) - from), value, value,
                               k < count ? eachOfAmount : amount - eachOfAmount * (count - 1)));
        }
    }
    return rows;
}

// The millionth of tolerance keeps binary noise in the sum from showing as change. Due 80 and paid
// 100 gives 20, rounded or cut as the caller asks.
double changeOf(double devido, const std::array<double, 4>& pagamentos, bool rounded)
{
    const double paid = std::accumulate(pagamentos.begin(), pagamentos.end(), 0.0);
    if (devido + 0.000001 >= cut(paid))
        return 0;
    return rounded ? shell::RoundToDecimals(paid - devido) : cut(paid - devido + 1e-9);
}

QStringList slotLines(const std::array<double, 4>& amounts, const std::array<QString, 3>& forms, int decimals)
{
    QStringList lines;
    // Position 0 is cash and has no name in forms, hence slot - 1 for the others.
    for (size_t slot = 0; slot < 4; ++slot)
        if (amounts[slot] > 0)
            lines << (slot == 0 ? u"Dinheiro"_s : forms[slot - 1]) + u": "_s + shell::FormatNumberText(amounts[slot], decimals);
    return lines;
}

bool takesDays(const QString& formsWithDays, const QString& form, double amount)
{
    return !form.isEmpty() && formsWithDays.contains(form) && amount > 0;
}

void showDays(const DaysFields& f, bool shown, bool emptyHidden)
{
    for (size_t i = 0; i < f.days.size(); ++i) {
        f.days[i]->setVisible(shown);
        f.captions[i]->setVisible(shown);
        if (!shown && emptyHidden)
            f.days[i]->clear();
    }
}

QString readDays(const std::array<QLineEdit*, 10>& fields, std::vector<int>& days)
{
    days.clear();
    // isHidden tells whether the field itself was hidden, which is how showDays marks a form that
    // asks for no days; days is then left empty and no error is given.
    if (fields[0]->isHidden())
        return {};
    if (fields[0]->text().trimmed().toInt() <= 0)
        return u", você escolheu uma Forma de Pagamento que exige o Preenchimento do P1,P2,P3...."_s;
    // Blank or zero fields are skipped, so 10, blank, 30 gives two instalments.
    for (QLineEdit* e : fields)
        if (const int d = e->text().trimmed().toInt(); d > 0)
            days.push_back(d);
    return {};
}

} // namespace pos
