/*
 * Chooses the printer for the front screen's papers and sends them there. A configured name counts
 * only while that printer is installed; otherwise an empty name comes back, which
 * printReceiptLines takes as the sign to use the fallback.
 */
#include "restaurant/receiptprinter.h"
#include "platform/ui/messagebox.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/printers.h"
#include "shell/routines/rawlines.h"

using namespace Qt::StringLiterals;

namespace restaurant::internal {

QString installedPrinter(shell::HubContext& hub, const QString& name)
{
    const QString printer = name.trimmed();
    return !printer.isEmpty() && hub.printers().PrinterExists(printer, u"S"_s) ? printer : QString();
}

QString receiptPrinter(shell::HubContext& hub)
{
    return installedPrinter(hub, shell::cfg::text(hub.settings, shell::cfg::ImpressoraPadraoPreConta));
}

void printReceiptLines(shell::HubContext& hub, const QString& printer, const QString& title, const QStringList& lines)
{
    // A named printer gets the lines with no message here; only the fallback's non-empty answer is
    // shown.
    if (!printer.isEmpty())
        shell::rawtext::printLinesTo(hub, printer, title, lines);
    else if (const QString told = shell::rawtext::printLinesOrFile(hub, title, lines); !told.isEmpty())
        ui::ShowMessageBox(told, u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
}

} // namespace restaurant::internal
