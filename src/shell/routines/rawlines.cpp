/*
 * Builds fixed-width text and prints finished lines on the hub's raw printer, with a PDF file as
 * the fallback. The small helpers pad or cut columns; printLines is printLinesTo without a printer
 * name, which means the default printer. The printer object is shared through the hub, so title
 * and name are set anew for each job.
 */
#include "shell/routines/rawlines.h"
#include "shell/components/rawprinter.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/printers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include "platform/print/pages.h"
#include "platform/print/systemprinters.h"
#include "platform/print/textpages.h"

namespace shell::rawtext {

using namespace Qt::StringLiterals;

QString blanks(int count) { return QString(std::max(0, count), u' '); }

QString rule(int count, QChar c) { return QString(std::max(0, count), c); }

QString plain(const QString& text) { return shell::RemoveAccents(text); }

QString left(const QString& text, int width) { return text.leftJustified(width, u' ', true); }

QString right(const QString& text, int width) { return text.rightJustified(width, u' ', false); }

// `right` alone never cuts, so a long text would push later columns. Here "12345" in width 3
// becomes "123": the start is kept.
QString rightCut(const QString& text, int width) { return right(text, width).left(width); }

// Pads only on the left: "abc" in width 10 gets 3 blanks. A text wider than the column gets none
// and is not cut.
QString centred(const QString& text, int width) { return blanks((width - int(text.size())) / 2) + text; }

QString amount(double value) { return shell::FormatNumberText(value, std::max(0, shell::MoneyDecimals())); }

bool printLines(shell::HubContext& hub, const QString& title, const QStringList& lines)
{
    return printLinesTo(hub, QString(), title, lines);
}

bool printLinesTo(shell::HubContext& hub, const QString& printerName, const QString& title, const QStringList& lines)
{
    shell::TRAWPrinter* printer = hub.printers().PrintDos;
    if (!printer)
        return false;
    printer->DocumentTitle = title;
    printer->PrinterName = printerName.trimmed();
    // The default printer is looked up only when no name was given, and BeginDoc is not tried if
    // that lookup fails.
    if ((printer->PrinterName.isEmpty() && !printer->GetDefaultPrinter()) || !printer->BeginDoc()) {
        printer->AbortDoc();
        hub.auditLog().WriteAuditLog(u"Impressão"_s, title + u" não impresso: a impressora \""_s + printer->PrinterName + u"\" não abriu"_s);
        return false;
    }
    bool written = true;
    // WriteLn stands before the &&, so the remaining lines are still sent after one fails, while
    // `written` stays false.
    for (const QString& line : lines)
        written = printer->WriteLn(line) && written;
    if (!written || !printer->EndDoc()) {
        printer->AbortDoc();
        hub.auditLog().WriteAuditLog(u"Impressão"_s, title + u" não impresso: "_s + printer->lastError());
        return false;
    }
    return true;
}

// Empty means the lines went to the printer. Otherwise the text is a message for the user, telling
// either where the PDF was saved or that nothing was printed.
QString printLinesOrFile(shell::HubContext& hub, const QString& title, const QStringList& lines)
{
    if (printLines(hub, title, lines))
        return {};
    print::TextPages pages(lines);
    if (print::printReport(pages, print::pdfPrinterName())) {
        hub.auditLog().WriteAuditLog(u"Impressão"_s, title + u" gravado em "_s + print::lastPdfFile());
        return title + u" gravado no arquivo PDF "_s + print::lastPdfFile();
    }
    return title + u" não foi impresso: não há impressora e o arquivo PDF não pôde ser gravado em "_s + print::pdfFolder();
}

} // namespace shell::rawtext
