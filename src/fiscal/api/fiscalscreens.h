#pragma once
#include <QString>

// The keys under which the fiscal area publishes its screens and operations
// in the screen table (shell/menu/screens.h).
namespace fiscal::screens {
inline constexpr QLatin1String AtivaImpressoraFiscal{"TGrRotinaFiscal.AtivaImpressoraFiscal"};
inline constexpr QLatin1String CapturaSerial{"TGrRotinaFiscal.CapturaSerial"};
inline constexpr QLatin1String EditarFuncoesFiscais{"TGrRotinaFiscal.EditarFuncoesFiscais"};
inline constexpr QLatin1String TMenuFiscalPAF{"TMenuFiscalPAF"};
} // namespace fiscal::screens
