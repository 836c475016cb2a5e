#pragma once
// The release panel's Enter and its reset, as every counter answers them:
// a payment's forms released by the challenge's code, else the releaser
// checked and a natural person's payment released by his right; the
// counter's own titles (a discount, a cancellation) are the counter's.
#include "pos/api/release.h"
#include <QString>
#include <array>
#include <functional>

class QWidget;

namespace pos {

struct ReleaseAnswerRules {
    QWidget* panel = nullptr;  // hidden once a natural person's payment is answered
    ui::TColor refusalColour = ui::clBlack;
    QString customer;
    std::array<QString, 3> forms;  // the forms of payment slots 2 to 4
    // The payment-form release: pays before the panel's Esc where `payFirst`.
    bool payFirst = false;
    std::function<void()> leave, pay;
    // Run on the releaser's wrong password in place of focusing it again.
    std::function<void()> wrongPassword;
    // Whether the releaser holds the counter's right to release a natural
    // person's payment; what the counter does once released and next.
    std::function<bool(const Releaser&, const QString& nickname)> holdsNaturalPerson;
    std::function<void()> naturalPersonReleased, afterNaturalPerson;
    // The counter's own titles, with the releaser checked; none: the panel's Esc.
    std::function<void(const QString& title, const QString& nickname)> other;
};
// The titles every counter opens the panel with.
inline constexpr char16_t kReleasePaymentForms[] = u"Liberar Forma Pagamento";
inline constexpr char16_t kReleaseNaturalPerson[] = u"Liberar Pagamento Pessoa Física";

void answerRelease(shell::HubContext& hub, const ReleaseFields& f, const ReleaseAnswerRules& rules);
// The panel ready for its next release: the user to type under "Usuário".
void resetRelease(const ReleaseFields& f);
// The panel asked under `title`: a payment's forms released by the code of
// a challenge, anything else by a user typed. The field to type in is given
// back.
QLineEdit* askReleaseFor(const ReleaseFields& f, const QString& title);
// A release under way (its panel shown) holds the pay key: the field to type
// in is focused again and true given back.
bool releaseUnderWay(const QWidget& panel, const ReleaseFields& f);

} // namespace pos
