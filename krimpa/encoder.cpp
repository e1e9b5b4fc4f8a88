#include "krimpa/encoder.h"

#include "krimpa/fast_match.h"
#include "krimpa/reference_match.h"

namespace krimpa {
namespace {

// Appends items to the three areas. The flag word in progress is always the last one; a word is
// begun (as 0) only when the previous one is full, so a begun word that never got a bit is the
// only one that must be dropped at the end.
class ItemWriter {
public:
    // Reserved once for the most the input can need (every byte a literal; a link per 3 bytes;
    // an extra length byte per 18), so the areas never move while they grow. Reserved pages the
    // encoder does not reach are never touched.
    ItemWriter(Encoding &enc, std::size_t size) : enc_(enc) {
        enc_.flags.reserve(size / 32 + 1);
        enc_.links.reserve(size / 3 + 1);
        enc_.bytes.reserve(size + size / 18 + 1);
        enc_.flags.push_back(0);
    }

    void literal(std::uint8_t byte) {
        enc_.flags.back() |= mask_;
        enc_.bytes.push_back(byte);
        advance();
    }

    void reference(std::size_t distance_minus_one, std::size_t length) {
        if (length < 18) {
            enc_.links.push_back(static_cast<std::uint16_t>((length - 2) << 12 | distance_minus_one));
        } else {
            enc_.links.push_back(static_cast<std::uint16_t>(distance_minus_one));
            enc_.bytes.push_back(static_cast<std::uint8_t>(length - 18));
        }
        advance();
    }

    void finish() {
        if (mask_ == 0x80000000u)
            enc_.flags.pop_back();
    }

private:
    void advance() {
        mask_ >>= 1;
        if (mask_ != 0)
            return;
        mask_ = 0x80000000u;
        enc_.flags.push_back(0);
    }

    Encoding &enc_;
    std::uint32_t mask_ = 0x80000000u;
};

template <class Matcher> Encoding encode(const std::uint8_t *input, std::size_t size, Matcher &matcher) {
    Encoding enc;
    enc.input_size = static_cast<std::uint32_t>(size);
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
        // the next position is at least two bytes longer.
        std::size_t off2, len2;
        matcher.find(pos + 1, off2, len2);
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
