#pragma once
// What a code typed or read at a counter's entry line stands for: a scale
// label, a product by its code (with up to four zeros in front) or by its
// manufacturer's code, a kit, a range of serial numbers, or the barcode of
// one serial number. Every counter resolves its entry through this one
// look-up; where the counters differ, the difference is a parameter.
#include "shell/components/refusal.h"
#include <QString>
#include <optional>

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace pos {

struct EntryLookupRules {
    // The company of the line: the products and serials looked up are its.
    QString company;
    // The prefixes that mark a Filizola and a Toledo scale label (blank:
    // not used).
    QString filizolaPrefix, toledoPrefix;
    // The labels as the shop counter reads them: the automatic weighing code
    // set leaves the Filizola prefix unread and a Toledo label to the
    // weighing; with a Filizola prefix set every label is a Filizola one
    // (5 characters); and the refusal names the scale. Otherwise a label is
    // Filizola when it begins with that prefix, else Toledo.
    bool shopLabels = false;
    bool automaticWeighing = false;
    // Serial numbers are in use: a code with "-" is a range of them.
    bool serialsInUse = false;
    // A product with serials held by `serialCompany` is sold only by the
    // code of one of them (blank: no such check).
    QString serialCompany;
    // The product's columns the counter reads of the row found ("CODIGO,
    // EMPRESA,..."); blank: every column.
    QString productColumns;
};

struct EntryMatch {
    enum class Kind {
        Product,       // `product` stands on the product's row
        Label,         // a scale label; `product` on the labelled product
        SerialBarcode, // `product` on the serial's product, `serialRow` the serial's row
        Kit,           // the kit of that code is to be entered
        SerialRange,   // `rangeFirst` to `rangeLast` are to be entered
        Nothing,       // nothing to enter and nothing to say
        Unknown,       // no product has the code: `refusal` to show; the key ends
        Refused,       // `refusal` to show; the key stops there
    };
    Kind kind = Kind::Nothing;
    // The entry as found: the code with the zeros that found it.
    QString entry;
    bool filizolaLabel = false;
    qint64 serialRow = 0;
    QString rangeFirst, rangeLast;
    // The refusal's text (the nickname goes in front) and colour; whether the
    // entry takes the focus back.
    std::optional<shell::Refusal> refusal;
    bool focusEntry = false;
};

// A key typed into the entry line as the line takes it: "." after a
// leading "*" (a quantity) is the decimal comma, a blank is dropped, a
// character upper-cased, and one the SQL quoting of codes cannot take
// (quotes, "%", ";", "\\", "`") dropped (0). Enter, Esc, Backspace and "*"
// pass as they are.
int entryKey(int key, const QString& entryText);

// The codes a typed product code stands for, quoted and joined by commas:
// as typed, then with "0" to "0000" (`zeros` of them at most) in front, the
// shortest first; one statement reads them all ("CODIGO in (list) order by
// field(CODIGO,list)").
QString paddedCodeList(const QString& entry, int zeros = 4);
// The same forms, unquoted.
QStringList paddedCodes(const QString& entry, int zeros = 4);
// Of those, the one a product's stored `code` is (case and trailing blanks
// aside); `entry` when none.
QString paddedCodeFound(const QString& entry, const QString& code);

// Resolves `entry` (not blank, no multiplier) into `product`, the counter's
// product dataset; the first form that matches wins: a scale label, the
// code, the manufacturer's code, a kit, a serial range, a serial barcode.
// A code found with another length (trailing blanks) is Nothing. Throws
// nothing; a failed read counts as not found.
EntryMatch lookUpEntry(shell::HubContext& hub, db::Query& product, const QString& entry, const EntryLookupRules& rules);

} // namespace pos
