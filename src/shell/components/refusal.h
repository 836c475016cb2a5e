#pragma once
// Why a row (or a column) is refused: the message, its box and where the
// screen takes the user. A rules class answers it as a value; the screen (or
// the register frame) shows it.
#include "platform/ui/color.h"
#include <QString>

namespace shell {

struct Refusal {
    QString text;
    QString kind = QStringLiteral("OK");
    ui::TColor colour = ui::clRed;
    QString page;   // the caption (or object name) of the page of the field
    QString field;  // the field (a grid column, or an edit of a page)
    // Shown, but the save goes on.
    bool notice = false;
    // The message was shown already (a question answered, a hub check).
    bool shown = false;
    // The box's caption.
    QString title = QStringLiteral("Atenção");
    // The write itself failed: nothing was written, the edit is dropped and
    // the register read again.
    bool failed = false;
};

} // namespace shell
