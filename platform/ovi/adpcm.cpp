// 4-bit ADPCM encoder and decoder.
#include "ovi/adpcm.h"

namespace ovi::adpcm {

Codebook makeCodebook(std::span<const s16>) {
    return {{0, 0}};
}
std::vector<u8> encode(std::span<const s16>, const Codebook &) {
    return {};
}
std::vector<s16> decode(std::span<const u8>, const Codebook &, u32) {
    return {};
}
std::vector<u8> codebookBytes(const Codebook &) {
    return {};
}
Codebook readCodebook(u32) {
    return {};
}

} // namespace ovi::adpcm
