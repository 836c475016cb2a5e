#pragma once
// The plan of a payment as every counter works it out from its panel: what
// is received now and later (the cash, the forms of slots 2 to 4 and their
// instalments), one row for each.
#include "pos/api/cashrows.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class QLabel;
class QLineEdit;

namespace pos {

// A slot of a payment form (2 to 4) as the panel holds it, with what its
// form row says.
struct PaymentSlot {
    QString forma;
    double valor = 0;
    int parcelas = 1;
    QDate inicio;
    int dias = 0;
    double taxa = 0;      // administration fee, percent
    QString conta;        // the form's account; empty: the sales account
    std::array<int, 6> diasForma{};  // the form's own days of instalments 1 to 6 (0: the counter's)
};

struct PaymentComposition {
    QDate hoje;
    double devido = 0;    // what the slots are to pay: the sale less its discount
    double dinheiro = 0;
    QString contaVendas;  // the sales account
    QString contaDinheiro;
    std::array<PaymentSlot, 3> outras;
    // The cheque's number, bank and branch and the card's number typed on
    // the panel.
    QString cheque, banco, agencia, cartao;
    // The days from the first date of instalments 1 to 6 (30 a month after).
    std::array<int, 6> offsets{30, 60, 90, 120, 150, 180};
    // The days form in slot 2: the day of each instalment from today (the
    // positive P1 ... P10, in order); empty for any other form.
    std::vector<int> diasSlot2;
    // The counters' differences: the instalments' shares rounded (not cut),
    // and how wide the number of the cash row with change is ("-F0", "-F00"),
    // or whether it is numbered as any other row ("-F01").
    bool roundedShares = false;
    int changeSuffixWidth = 1;
    bool changeNumbered = false;
    // A first date after today is the first instalment's due date, the
    // others keeping their distance from it; else the days count from it.
    bool firstDateDue = false;
    // The fee comes off every slot, what is received at once included, and
    // a negative one raises slot 2. Else only a positive fee counts, and
    // slots 3 and 4 record a single instalment whole.
    bool feeOnEverySlot = false;
};

// The plan of the payment: the cash row ("-F01"; when more is handed over,
// "-F0" for what the other slots leave of the amount due, no row when they
// leave nothing), then each used slot's rows. The instalments
// of a slot share its amount (net of the form's fee); the last one takes
// what the shares leave, above or below. The cash row refers to the cheque
// field as typed; each row of a slot to the cheque ("123/001/4567", one
// number more for each row, across the slots) or, without one, to the card.
std::vector<PlanRow> paymentPlan(const PaymentComposition& c);

// The change of a payment: what the slots hand over (their sum cut) above
// what is due, 0 within a millionth of it; cut to the cent, or rounded to
// it where `rounded` (the shop's).
double changeOf(double devido, const std::array<double, 4>& pagamentos, bool rounded = false);

// The slots as the payment's text of a budget: "Dinheiro: 30,00", then
// "CARTAO: 100,00" for each of slots 2 to 4 (`forms`) that pays.
QStringList slotLines(const std::array<double, 4>& amounts, const std::array<QString, 3>& forms, int decimals);

// The days form: slot 2 holding one of the counter's forms of days
// (`formsWithDays`) with an amount takes the days of its instalments from
// the fields P1 ... P10, shown only then.
bool takesDays(const QString& formsWithDays, const QString& form, double amount);
struct DaysFields {
    std::array<QLineEdit*, 10> days{};
    std::array<QLabel*, 10> captions{};
};
// Hidden, a preview's fields are emptied too (`emptyHidden`): no day of an
// earlier form stays behind in what the preview sends.
void showDays(const DaysFields& fields, bool shown, bool emptyHidden = false);
// The positive days typed, in order, into `days` (none while the fields are
// hidden); without P1 the refusal's text (following the operator's nickname),
// else an empty one.
QString readDays(const std::array<QLineEdit*, 10>& fields, std::vector<int>& days);

} // namespace pos

namespace pos::internal {

// The most instalments one payment slot takes.
inline constexpr int kMaxInstalments = 99;
// The refusal of a slot's instalment count as typed (following the
// operator's nickname): empty when it is a whole number from 1 to
// kMaxInstalments.
QString instalmentCountRefusal(const QString& text);

} // namespace pos::internal
