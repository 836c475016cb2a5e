#pragma once
// What every counter's release panel checks: the releaser and his password,
// and whether a payment must be released by the challenge's code first.
#include <QString>
#include <array>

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
// true when one of them is in `listed` (FORMAPAGAMENTOSENHA). With
// `paidOnly` a slot counts only when it pays something.
bool paymentNeedsRelease(const QString& listed, const std::array<QString, 4>& forms,
                         const std::array<double, 4>& amounts, bool paidOnly);

} // namespace pos
