#pragma once
// The BANESE card network's functions on the cashier's utilities panel:
// "Reimpressão Banese", "Cancela Banese" (with its NSU panel) and
// "Fechamento Banese".
namespace pos {
class CounterContext;
}

namespace pos::internal {

class TillPanels;

// Adds the three buttons to the utilities panel and fills the NSU panel.
void wireBanese(TillPanels& counter);
void ReimprimeBaneseClick(CounterContext& counter);
void CancelaBaneseClick(CounterContext& counter);
void SigaCancelaBaneseClick(CounterContext& counter);
void FechamentoBaneseClick(CounterContext& counter);

} // namespace pos::internal
