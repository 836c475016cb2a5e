#pragma once
// Serial numbers of sold items: the serial panel PnSerie of the counter and
// the entry of serial ranges ("00120-00123").
#include "pos/api/countercontext.h"
#include <QString>
#include <memory>

namespace pos::internal {

// Builds the button "Lançar Número de Série" in its panel PnExibirSerie and
// the serial panel PnSerie; installed as kSerialFeature.
std::unique_ptr<CounterFeature> installSerials(CounterContext& counter);
// Opens the panel.
void BtSerieClick(CounterContext& counter);
// Enter in the panel: one serial read or typed.
void CodigoSerialEnter(CounterContext& counter);
// Esc in the panel (or its "Esc" button).
void SerieSairClick(CounterContext& counter);
// "Efetivar": records the dispatch serials.
void SigaSerialClick(CounterContext& counter);
// "Excluir": removes the list's current serial.
void SerieExcluirClick(CounterContext& counter);
// Refreshes the panel's two counts.
void refreshSerialCounts(CounterContext& counter);

// The most codes one range may hold.
constexpr long long kMaxSerialRange = 999;
// Enters the serials from `first` to `last` through item entry, each written
// with zeros on the left to the width of `first`.
void LancarSerial(CounterContext& counter, const QString& first, const QString& last);

} // namespace pos::internal
