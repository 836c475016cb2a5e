#pragma once
// What every counter's release panel checks: the releaser and his password,
// and whether a payment must be released by the challenge's code first.
#include "platform/ui/color.h"
#include <QString>
#include <array>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
namespace shell {
class HubContext;
}

namespace pos {

// The user who releases: found by nickname, his password checked (a code
// of an older kind stored anew once it matched), his rights and kind.
struct Releaser {
    enum class Verdict { Unknown, WrongPassword, Valid };
    Verdict verdict = Verdict::Unknown;
    QString rights, userType;
};
Releaser checkReleaser(shell::HubContext& hub, const QString& nickname, const QString& typed);

// The forms a payment names in its slots (cash first) and their amounts;
// true when a slot that pays something names a form in `listed`
// (FORMAPAGAMENTOSENHA): a form shown in a slot without an amount pays
// nothing and needs no release.
bool paymentNeedsRelease(const QString& listed, const std::array<QString, 4>& forms,
                         const std::array<double, 4>& amounts);

// The release panel's fields, added to `panel`'s vertical layout under its
// `title`: the user (or the challenge) and the password, Enter and Esc. In
// the two fields Esc runs `leave`; Enter runs `enter` once a password is
// typed, else goes to the password.
struct ReleaseFields {
    QLabel* TipoSenha = nullptr;
    QLabel* LbApelidoExclusao = nullptr;
    QLineEdit* ApelidoExclusao = nullptr;
    QLineEdit* SenhaExclusao = nullptr;
    QPushButton* SenhaLiberacao = nullptr;
    QPushButton* ExcluirSaida = nullptr;
};
ReleaseFields addReleaseFields(QFrame& panel, QLabel& title, std::function<void()> enter, std::function<void()> leave);
// The releaser typed in the panel's fields, checked: an unknown one or a
// wrong password is told in `colour`, the field to correct focused (or
// `wrongPassword` run, where given), and aborts quietly.
Releaser typedReleaser(shell::HubContext& hub, const ReleaseFields& f, ui::TColor colour,
                       const std::function<void()>& wrongPassword = {});

// The panel set to ask under `title`: with `challenge` a random number
// (0 to 999998) read-only in the user field under "Código", else the user
// to type under "Usuário"; the password cleared. The field to type in is
// given back.
QLineEdit* askRelease(const ReleaseFields& f, const QString& title, bool challenge);

// The release of a payment's forms by the code of the challenge asked
// (the challenge in the user field, the code in the password). A wrong
// code says so in `refusalColour`, focuses the password and aborts
// quietly. The right one writes the LIBERAÇÃO line (the customer, the forms
// of slots 2 to 4 and the challenge), then runs the counter's `leave` (the
// panel's Esc) and `pay`, paying first where `payFirst`.
struct CodeReleaseRules {
    ui::TColor refusalColour = ui::clBlack;
    bool payFirst = false;
    std::function<void()> leave, pay;
};
void releaseByCode(shell::HubContext& hub, const ReleaseFields& f, const QString& customer,
                   const std::array<QString, 3>& forms, const CodeReleaseRules& rules);

// A natural person's payment released by `releaser` where `granted` (the
// counter's own right): the LIBERAÇÃO line is written; else he is told in
// `refusalColour` that his password holds no such right. Gives `granted`.
bool releaseNaturalPerson(shell::HubContext& hub, const QString& releaser, const QString& customer, bool granted,
                          ui::TColor refusalColour);

} // namespace pos
