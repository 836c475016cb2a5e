#pragma once
// The 44-digit code of a slip, its due-date factor, the typeable line and
// the interleaved 2 of 5 bars, as the banks' collection standard lays them
// out.
#include "finance/slips/slipmodel.h"
#include <QImage>

namespace finance::internal {

struct TRLCobCodBar {
    QString CodigoBarra;
};

// Days from 07/10/1997 to the due date, restarting at 1000 after 9999
// (from 22/02/2025). No due date gives 0; a date on or before 07/10/1997
// is refused.
int CalcularFatorVencimento(const QDate& due);
// The title's code; refused, naming the bank, when it would not be 44
// digits (an amount of 100.000.000,00 or more, a free field not 25 wide).
TRLCobCodBar GerarCodigoBarra(const TRLBTitulo& title);
// The five groups of the typeable line.
QString GerarLinhaDigitavel(const TRLCobCodBar& code);
// '0' narrow, '1' wide, bars and spaces alternating from a bar; "Erro" for
// a code that is not all digits.
QString CodificarBarras2de5(const TRLCobCodBar& code);
// The bars as dark ('1') and light ('0') modules of one narrow width,
// through libzint's interleaved 2 of 5 (no check digit, no text); empty
// when the code cannot be drawn.
QString interleavedModules(const QString& digits);
// A picture of the bars, `height` pixels high, one pixel a module.
QImage DesenharCodigoBarra(const TRLCobCodBar& code, int height = 50);

} // namespace finance::internal
