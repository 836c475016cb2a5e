#pragma once
// The BANESE card network's functions on the cashier's utilities panel:
// "Reimpressão Banese", "Cancela Banese" (with its NSU panel) and
// "Fechamento Banese".
namespace pos::internal {

class TBalcao;

// Adds the three buttons to the utilities panel and fills the NSU panel.
void wireBanese(TBalcao& counter);
void ReimprimeBaneseClick(TBalcao& counter);
void CancelaBaneseClick(TBalcao& counter);
void SigaCancelaBaneseClick(TBalcao& counter);
void FechamentoBaneseClick(TBalcao& counter);

} // namespace pos::internal
