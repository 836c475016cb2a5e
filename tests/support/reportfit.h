#pragma once
// Checks a report's pages as they print: each line of text inside its box
// (no figure losing a digit to its column) and each box inside the
// printable area of the page.
#include <QStringList>

namespace report {
class BandedReport;
}

namespace testing_support {

// One line per fault found on any page ("page 1: '12,00' needs 9.1 mm, its
// box is 8.0 mm"); empty when every text and barcode fits.
QStringList reportMisfits(report::BandedReport& report);

} // namespace testing_support
