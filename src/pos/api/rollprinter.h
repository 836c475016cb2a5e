#pragma once
// The raw-text receipts of the counter: the printer they go to and the
// column helpers every layout is written with.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace shell {
class HubContext;
}

namespace pos::internal {

// Where the raw text of the till's roll printer goes; tests take the bytes.
// Null: the hub's raw printer on the default printer.
std::function<void(const QByteArray& bytes)>& rawRollSink();

// Hands raw receipts to the hub's raw printer `PrintDos`, one job per
// document: each line in Windows-1252 (control bytes such as SI, DC2 and
// DC4 pass unchanged) followed by its line end. A printer that cannot be
// opened or does not take the job is shown to the cashier once and written
// to the audit log; the documents after it are not tried again. The sale
// being printed is never touched.
class RawReceiptPrinter {
public:
    enum class LineEnd { LfCr, CrLf };

    explicit RawReceiptPrinter(shell::HubContext& hub);
    // The raw printer takes the program's current printer (the receipt
    // routines do so once per call; the 10-cm receipt keeps the one held).
    void takeDefaultPrinter();
    // Prints one document; false when it did not reach the printer.
    bool print(const QStringList& lines, LineEnd end = LineEnd::LfCr);
    // Prints one document on the named printer (the raw printer's own name
    // is kept for the documents after it).
    bool printOn(const QString& printerName, const QStringList& lines, LineEnd end);
    // The same for a printer that must be paced: after line i the pacing
    // function waits waitsAfter[i] milliseconds (none past its end).
    bool print(const QStringList& lines, const std::vector<int>& waitsAfter);
    bool failed() const { return failed_; }
    // The documents handed over whole by this printer.
    int printed() const { return printed_; }

    shell::HubContext& hub() const { return hub_; }

    static QByteArray encode(const QStringList& lines, LineEnd end);

private:
    shell::HubContext& hub_;
    bool failed_ = false;
    int printed_ = 0;
    int dropped_ = 0;
};

namespace receipt {

// Single bytes of the ESC/P roll printers: condensed print, cancel
// condensed, double width for one line.
inline constexpr char16_t SI = 0x0F, DC2 = 0x12, DC4 = 0x14;

QString blanks(int n);
QString rule(int n, QChar c = u'-');
// Accents made plain, apostrophes dropped, leading blanks removed.
QString plain(const QString& text);
QString trim(const QString& text);
// Left column of exactly n characters (cut or padded).
QString L(const QString& text, int n);
// Right column of at least n characters: a longer text is never cut, so an
// amount always prints whole.
QString R(const QString& text, int n);
// Right column of exactly n characters (cut at the right).
QString Rc(const QString& text, int n);
// Centred in w: the text cut to w, accents made plain.
QString C(const QString& text, int w);
// Centred in w, not cut.
QString CU(const QString& text, int w);
// An amount with thousands points and the money decimals, all of its digits
// printed (no significant-digit cut, no exponent form).
QString N(double value);
// A quantity in its shortest general form (2,5; 3; 0,375).
QString Q(double value);

} // namespace receipt

struct ReceiptDocument;

namespace receipt {

// The till payment slots whose amount counts: slot 1 as `cashLabel` +
// currency + ":" + amount, slots 2 to 4 as "Em " + the form + " " +
// currency + ": " + amount, each after `indent` blanks; `plainForms` takes
// the accents off the forms.
QStringList paymentSlots(const ReceiptDocument& d, int indent, bool plainForms, const QString& cashLabel);

} // namespace receipt

} // namespace pos::internal
