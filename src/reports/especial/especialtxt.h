#pragma once
// The Especial tab's text files: the parameters read from the tab, the
// file made by the fiscal area's generators, the outcome shown.
#include <QString>

namespace shell {
class HubContext;
}

namespace reports::internal {

class EspecialTab;
class TMenuRelatorio;

// Runs `routine` when it is one of the text files; false for any other.
bool runEspecialTxt(EspecialTab& tab, shell::HubContext& hub, TMenuRelatorio& centre, const QString& routine);

} // namespace reports::internal
