#pragma once
// What the register printouts share: the unit of the generic listings'
// widths and the caption-and-field pairs of the analytic listings' bands.

namespace parties::internal {

// The generic portrait listing's widths are screen pixels.
inline constexpr double kListingUnit = 25.4 / 96.0;

// A caption and its field on the analytic listing's band: top, caption
// left, field left and width.
struct BandPair {
    const char* caption;
    const char* field;
    double top, captionLeft, left, width;
};

} // namespace parties::internal
