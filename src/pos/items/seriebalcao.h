#pragma once
// Serial numbers of sold items: the serial panel PnSerie of the counter and
// the entry of serial ranges ("00120-00123").
#include <QString>

namespace pos {
class CounterContext;
}

namespace pos::internal {

class TBalcao;

// Builds the panel's controls and wires "Lançar Número de Série".
void wireSerialPanel(TBalcao& counter);
// Opens the panel.
void BtSerieClick(TBalcao& counter);
// Enter in the panel: one serial read or typed.
void CodigoSerialEnter(TBalcao& counter);
// Esc in the panel (or its "Esc" button).
void SerieSairClick(TBalcao& counter);
// "Efetivar": records the dispatch serials.
void SigaSerialClick(TBalcao& counter);
// "Excluir": removes the list's current serial.
void SerieExcluirClick(TBalcao& counter);
// Refreshes the panel's two counts.
void refreshSerialCounts(TBalcao& counter);

// The most codes one range may hold.
constexpr long long kMaxSerialRange = 999;
// Whether a range of serials from `first` to `last` may be entered; a range
// of more than kMaxSerialRange codes is refused with a message.
bool serialRangeAllowed(CounterContext& counter, long long first, long long last);
// Enters the serials from `first` to `last` through item entry, each written
// with zeros on the left to the width of `first`.
void LancarSerial(TBalcao& counter, const QString& first, const QString& last);

} // namespace pos::internal
