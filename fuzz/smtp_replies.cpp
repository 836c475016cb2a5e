// The SMTP server's replies as the e-mail sender reads them while a mail
// goes: lines in pieces of any size, lines that never end, refusals among
// them. The reader keeps no more than one line's bound however the server
// answers.
#include "printing/smtpmail.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using printing::internal::SmtpReplies;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte cuts the rest into pieces of that many bytes (1 to
    // 256), as the transfer hands them over.
    if (size == 0)
        return 0;
    const size_t piece = size_t(data[0]) + 1;
    const char* text = reinterpret_cast<const char*>(data + 1);
    size_t left = size - 1;
    SmtpReplies whole, pieces;
    whole.feed(text, left);
    while (left > 0) {
        const size_t n = left < piece ? left : piece;
        pieces.feed(text, n);
        text += n;
        left -= n;
        if (pieces.pending() >= SmtpReplies::kLongestLine)
            abort();
    }
    // However it came, the same refusal, within the bound.
    if (whole.lastRefusal() != pieces.lastRefusal() || whole.lastRefusal().size() > SmtpReplies::kLongestLine
        || whole.pending() != pieces.pending())
        abort();
    return 0;
}
