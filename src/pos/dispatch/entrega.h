#pragma once
// F5 of the dispatch counter: the goods handed over are recorded in the
// expedition's lines, the expedition and its sale are marked delivered (or
// the rest kept in custody), the notes print on the expedition paper and
// the screen is cleared for the next one.
#include "pos/api/countercontext.h"
#include <QString>

namespace shell {
class HubContext;
}

namespace pos::internal {

// Drops the dispatch note `document` of `company` and gives its sale `sale`
// its own number back as its link, in one post of the note's kind; false
// when nothing was written.
bool withdrawDispatchNote(shell::HubContext& hub, const QString& document, const QString& sale, const QString& company);

// "F5 Imprimir" of the dispatch mode.
void BtImprimeClick(CounterContext& counter);
// Records one note of kind "Expedição" (delivery) or "Custódia" (custody)
// of the expedition `number`, then prints it when `print`.
void NotaExpedicao(CounterContext& counter, const QString& kind, const QString& number, bool print);

} // namespace pos::internal
