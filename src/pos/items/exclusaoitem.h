#pragma once
// Deleting an item of the sale in progress (F4, pos/api/linedeletion.h) as
// a feature of the counter, and the counter's release panel PnExcluir, a
// small user-and-password (or challenge-and-code) panel that the payment
// opens.
#include "pos/api/countercontext.h"
#include "pos/api/release.h"
#include "pos/api/releaseanswer.h"
#include <QString>
#include <memory>

class QFrame;

namespace pos::internal {

// Builds the release panel and wires "Excluir"; installed as
// kDeletionFeature.
std::unique_ptr<CounterFeature> installDeletion(CounterContext& counter);

// The controls of the release panel, kept by the feature.
struct ReleasePanel : pos::ReleaseFields {
    QFrame* panel = nullptr;
};
ReleasePanel releasePanel(const CounterContext& counter);

// The titles the payment opens the panel with.
inline constexpr const char16_t* kLiberarFormaPagamento = kReleasePaymentForms;
inline constexpr const char16_t* kLiberarPessoaFisica = kReleaseNaturalPerson;

// Opens the panel centred on the counter. The payment-form release shows a
// random challenge (0 to 999998) in the read-only user field under the
// label "Código"; other titles ask for a user and his password.
void openReleasePanel(CounterContext& counter, const QString& title);
// The panel's Enter (AutorizacaoExcluir). A wrong user, password or code
// shows its message, focuses the field to correct and aborts quietly.
void AutorizacaoExcluir(CounterContext& counter);
// The panel's Esc (ExcluirSaidaClick).
void ExcluirSaidaClick(CounterContext& counter);

// Flags of the payment-form rule for natural persons.
struct PaymentReleaseFlags {
    bool PagamentoPessoaFisicaLiberado = false;
    bool ClientePessoaFisica = false;
};
PaymentReleaseFlags& paymentReleaseFlags();

} // namespace pos::internal
