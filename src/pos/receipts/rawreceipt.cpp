/*
 * Sends receipt lines as raw bytes to the workstation's printer and holds the text helpers for
 * composing such lines. printOn and the print with pauses both end in the one routine that encodes
 * the lines and sends them as a single job, or hands the bytes to a sink if one is set. The first
 * failure is logged and shown to the user; while that state lasts, further receipts are only
 * counted as dropped, so a run of copies raises one message.
 */
#include "pos/api/rollprinter.h"
#include "platform/os/files.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "pos/api/receiptdocument.h"
#include "shell/components/rawprinter.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/printers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/rawlines.h"
#include "shell/routines/text.h"
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

// Returned by reference so that a caller can assign it; while it is empty, the bytes go to the
// printer.
std::function<void(const QByteArray& bytes)>& rawRollSink()
{
    static std::function<void(const QByteArray&)> sink;
    return sink;
}


RawReceiptPrinter::RawReceiptPrinter(shell::HubContext& hub) : hub_(hub) {}

void RawReceiptPrinter::takeDefaultPrinter()
{
    if (shell::TRAWPrinter* raw = hub_.printers().PrintDos)
        raw->GetDefaultPrinter();
}

// Each line gets an ending, the last included, and an empty list gives no bytes. "AB" with LfCr
// becomes 41 42 0A 0D in hex.
QByteArray RawReceiptPrinter::encode(const QStringList& lines, LineEnd end)
{
    const QByteArray eol = end == LineEnd::LfCr ? QByteArray("\n\r", 2) : QByteArray("\r\n", 2);
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += os::toCp1252(line) + eol;
    return bytes;
}

bool RawReceiptPrinter::printOn(const QString& printerName, const QStringList& lines, LineEnd end)
{
    shell::TRAWPrinter* raw = hub_.printers().PrintDos;
    if (!raw)
        return print(lines, end);
    // The printer object is shared through the hub, so its name is changed for this job and put
    // back whether print returns true or false.
    const QString held = raw->PrinterName;
    raw->PrinterName = printerName;
    const bool ok = print(lines, end);
    raw->PrinterName = held;
    return ok;
}

// The pauses come first, then the lines go out as one job. Entries beyond the last line are
// ignored: {0, 50, 100} with two lines pauses once, for 50.
bool RawReceiptPrinter::print(const QStringList& lines, const std::vector<int>& waitsAfter)
{
    for (size_t i = 0; i < waitsAfter.size() && i < size_t(lines.size()); ++i)
        if (waitsAfter[i] > 0)
            ui::pause(waitsAfter[i]);
    return print(lines);
}

bool RawReceiptPrinter::print(const QStringList& lines, LineEnd end)
{
    if (failed_) {
        ++dropped_;
        return false;
    }
    const QByteArray bytes = encode(lines, end);
    // Checked ahead of the printer, so a sink works on a workstation that has none.
    if (rawRollSink()) {
        rawRollSink()(bytes);
        ++printed_;
        return true;
    }
    shell::TRAWPrinter* raw = hub_.printers().PrintDos;
    QString reason;
    bool ok = false;
    if (raw) {
        // A chosen printer is kept; the default is asked for only when no name is set.
        if (raw->PrinterName.isEmpty())
            raw->GetDefaultPrinter();
        if (raw->BeginDoc()) {
            // A short write counts as a failure.
            ok = raw->WriteBuffer(bytes.constData(), bytes.size()) == bytes.size();
            // EndDoc stands first so that it runs even after a short write; the other way round,
            // && would skip it.
            ok = raw->EndDoc() && ok;
            if (!ok)
                reason = raw->lastError();
        } else {
            reason = u"a impressora não abriu"_s;
        }
        if (!ok)
            raw->AbortDoc();
    }
    if (ok) {
        ++printed_;
        return true;
    }
    // Set before the message, so a receipt requested while it is open is dropped and not tried.
    failed_ = true;
    const QString printer = raw && !raw->PrinterName.isEmpty() ? raw->PrinterName : u"(nenhuma)"_s;
    hub_.auditLog().WriteAuditLog(u"Impressão"_s, u"Comprovante não impresso na impressora ["_s + printer + u"] do documento ["_s
                                                      + shell::cfg::text(hub_.settings, shell::cfg::LastBuy) + u"]: "_s + reason);
    ui::ShowMessageBox(shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario) + u", não foi possível imprimir o Comprovante na Impressora ["_s
                           + printer + u"], a Operação está gravada. Escolha a impressora dos comprovantes em "_s
                           + u"\"Escolher Impressora Padrão\" (no Caixa da Locadora: Configuração, página \"Cinelar\", aba "_s
                           + u"\"Impressora\"): uma impressora da lista, ou a Bobina numa porta ou arquivo !!!"_s,
                       u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    return false;
}

namespace receipt {

QString blanks(int n) { return shell::rawtext::blanks(n); }
QString rule(int n, QChar c) { return shell::rawtext::rule(n, c); }
QString plain(const QString& text) { return shell::rawtext::plain(text); }
QString trim(const QString& text) { return text.trimmed(); }
QString L(const QString& text, int n) { return shell::rawtext::left(text, n); }
QString R(const QString& text, int n) { return shell::rawtext::right(text, n); }
QString Rc(const QString& text, int n) { return shell::rawtext::rightCut(text, n); }
// Cuts the text to the width before centring it; CU below passes it on whole.
QString C(const QString& text, int w) { return shell::rawtext::centred(plain(text.left(w)), w); }
QString CU(const QString& text, int w) { return shell::rawtext::centred(plain(text), w); }
QString N(double value) { return shell::rawtext::amount(value); }
QString Q(double value) { return shell::FormatGeneral(value); }

// Slot 0 is cash under its own label; slots 1 to 3 take their names from formas, one index lower.
// Payments of 10, 0, 25.5 and 0 give a cash line and a line named by formas[1]. An amount that
// truncates to zero prints no line, so the list can be empty.
QStringList paymentSlots(const ReceiptDocument& d, int indent, bool plainForms, const QString& cashLabel)
{
    QStringList out;
    if (shell::TruncateToDecimals(d.pagamentos[0]) > 0.001)
        out << blanks(indent) + cashLabel + d.moeda + u":"_s + N(d.pagamentos[0]);
    for (int slot = 1; slot < 4; ++slot)
        if (shell::TruncateToDecimals(d.pagamentos[size_t(slot)]) > 0.001) {
            const QString form = d.formas[size_t(slot - 1)];
            out << blanks(indent) + u"Em "_s + (plainForms ? plain(form) : form) + u" "_s + d.moeda + u": "_s
                       + N(d.pagamentos[size_t(slot)]);
        }
    return out;
}

} // namespace receipt

} // namespace pos::internal
