// A texture of four coloured quadrants in every texel format the editor draws, with the colour
// cells each quadrant must show: the model tests decode it, the window tests put it on the screen.
#pragma once

#include "editor/tex_picture.h"

#include <cstdint>
#include <vector>

using Rgb8 = std::uint8_t[3];

// What the quadrants stand for: red, green, blue, white where the format has colour; four grey
// levels where it has not (a colour index shows as a grey ramp of the index); the 3-bit
// intensity of IA4 has levels of its own.
inline constexpr Rgb8 kColours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
inline constexpr Rgb8 kGreys[4] = {{0, 0, 0}, {85, 85, 85}, {170, 170, 170}, {255, 255, 255}};
inline constexpr Rgb8 kGreys3[4] = {{0, 0, 0}, {72, 72, 72}, {182, 182, 182}, {255, 255, 255}};

struct QuadrantFormat {
    const char *name;
    std::uint32_t type; // tex_type
    unsigned bits;      // per texel
    // Texel value of each quadrant, in texel order: first rows left, right; later rows left, right.
    std::uint32_t texel[4];
    const Rgb8 *rgb; // the colour of each quadrant
};

// YUV texels here carry neutral U and V (0x80), so each 16-bit half is 0x80 over the intensity.
inline const std::vector<QuadrantFormat> &quadrantFormats() {
    static const std::vector<QuadrantFormat> formats = {
        {"RGBA16", 0x205, 16, {0xf801, 0x07c1, 0x003f, 0xffff}, kColours},
        {"RGBA32", 0x405, 32, {0xff0000ff, 0x00ff00ff, 0x0000ffff, 0xffffffff}, kColours},
        {"RGB16", 0x204, 16, {0xf801, 0x07c1, 0x003f, 0xffff}, kColours},
        {"RGB32", 0x404, 32, {0xff000000, 0x00ff0000, 0x0000ff00, 0xffffff00}, kColours},
        {"YUV16", 0x203, 16, {0x8000, 0x8055, 0x80aa, 0x80ff}, kGreys},
        {"IA4", 0x001, 4, {0x1, 0x5, 0xb, 0xf}, kGreys3},
        {"IA8", 0x101, 8, {0x0f, 0x5f, 0xaf, 0xff}, kGreys},
        {"IA16", 0x201, 16, {0x00ff, 0x55ff, 0xaaff, 0xffff}, kGreys},
        {"I4", 0x000, 4, {0x0, 0x5, 0xa, 0xf}, kGreys},
        {"I8", 0x100, 8, {0x00, 0x55, 0xaa, 0xff}, kGreys},
        {"CI4", 0x002, 4, {0x0, 0x5, 0xa, 0xf}, kGreys},
        {"CI8", 0x102, 8, {0x00, 0x55, 0xaa, 0xff}, kGreys},
    };
    return formats;
}

// The texel bytes of a `side` by `side` quadrant texture (side even), big-endian, 4-bit texels
// high nibble first.
inline std::vector<std::uint8_t> quadrantTexels(const QuadrantFormat &f, unsigned side) {
    std::vector<std::uint8_t> bytes;
    unsigned nibble = 0;
    bool half = false;
    for (unsigned y = 0; y < side; ++y)
        for (unsigned x = 0; x < side; ++x) {
            std::uint32_t v = f.texel[(y < side / 2 ? 0 : 2) + (x < side / 2 ? 0 : 1)];
            if (f.bits == 4) {
                nibble = half ? (nibble << 4 | v) : v;
                if (half)
                    bytes.push_back(static_cast<std::uint8_t>(nibble));
                half = !half;
                continue;
            }
            for (int shift = int(f.bits) - 8; shift >= 0; shift -= 8)
                bytes.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    return bytes;
}

// The cell that quadrant q (texel order) must show.
inline std::uint8_t quadrantCell(const QuadrantFormat &f, int q) {
    return colourCell(f.rgb[q][0], f.rgb[q][1], f.rgb[q][2]);
}
