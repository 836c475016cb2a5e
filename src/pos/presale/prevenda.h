#pragma once
// What the counter stores from its preview: a budget (`os` of Tipo "3" and
// its `osdet` lines) and a pre-sale sent to the cashier (`transito` and its
// `ittrans` lines), each written in one transaction.
#include <QString>

namespace pos {
class CounterContext;
}

namespace pos::internal {

// "&Gerar Orçamento" of the preview (`fromPreview`), "F3 - Emitir
// Orçamento" and F3 of the payment panel.
void BtOrcamentoClick(CounterContext& counter, bool fromPreview);
// "&Enviar Caixa" of the preview.
void EnviarCaixaClick(CounterContext& counter);
// Leaving the preview's number field: a number a pre-sale already has is
// refused.
void NumeroBalcaoExit(CounterContext& counter);

// The note of the pre-sale just sent, in the counter's paper type.
void NotaBalcao(CounterContext& counter, const QString& number);

} // namespace pos::internal
