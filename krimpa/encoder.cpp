#include "krimpa/encoder.h"

#include "krimpa/fast_match.h"
#include "krimpa/item_writer.h"
#include "krimpa/reference_match.h"

namespace krimpa {
namespace {

template <class Matcher> Encoding encode(const std::uint8_t *input, std::size_t size, Matcher &matcher) {
    Encoding enc;
    ItemWriter out(enc, size);
    std::size_t pos = 0;
    while (pos < size) {
        std::size_t off, len;
        matcher.find(pos, off, len);
        if (len <= 2) {
            out.literal(input[pos]);
            pos += 1;
            continue;
        }
        // One step of lazy evaluation: give up this match for a literal only when the match at
        // the next position is at least two bytes longer. Only such a match matters, so the
        // search is told so and skips every shorter candidate.
        std::size_t off2 = 0, len2 = 0;
        if (len + 2 <= kMaxMatch)
            matcher.find(pos + 1, off2, len2, len + 2);
        if (len + 1 < len2) {
            out.literal(input[pos]);
            pos += 1;
            len = len2;
            off = off2;
        }
        out.reference(pos - off - 1, len);
        pos += len;
    }
    out.finish();
    return enc;
}

} // namespace

Encoding compress_buffer(const std::uint8_t *input, std::size_t size) {
    FastMatcher matcher(input, size);
    return encode(input, size, matcher);
}

Encoding compress_buffer_reference(const std::uint8_t *input, std::size_t size) {
    ReferenceMatcher matcher(input, size);
    return encode(input, size, matcher);
}

} // namespace krimpa
