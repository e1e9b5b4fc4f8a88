// Texture pictures to console textures.
#include "tools/model/texture_convert.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <limits>

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>

namespace model {

namespace {

// The largest side decoded: beyond it no texture of the console is made anyway, and a damaged
// header must not make the decoder allocate gigabytes.
constexpr int kMaxDecodedSide = 16384;

unsigned nearest_power_of_two(unsigned side) {
    unsigned p = kMinTextureSide;
    while (p * 2 <= side)
        p *= 2;
    // side lies in [p, 2p) unless below the smallest side: the nearer one wins, ties up (48 -> 64,
    // 40 -> 32).
    if (side > p && side - p >= 2 * p - side)
        p *= 2;
    return p;
}

Picture resized(const Picture &src, unsigned w, unsigned h) {
    if (src.width == w && src.height == h)
        return src;
    Picture out;
    out.width = w;
    out.height = h;
    out.rgba.resize(std::size_t(w) * h * 4);
    stbir_resize_uint8(src.rgba.data(), int(src.width), int(src.height), 0, out.rgba.data(), int(w), int(h),
                       0, 4);
    return out;
}

struct Format {
    u32 type;
    unsigned bits;    // per texel
    unsigned palette; // entries, 0 for direct colour
    const char *name;
};
// In the order tried. At sides of powers of two in 4 KB the 8-bit index never wins (4096 texels and
// its palette pass 4 KB, 2048 texels fit in 16 bits); it stays for a texture memory of another size.
constexpr Format kFormats[] = {
    {kTexRgba16, 16, 0, "RGBA 16-bit"},
    {kTexCi8, 8, 256, "colour-indexed 8-bit with a 256-colour palette"},
    {kTexCi4, 4, 16, "colour-indexed 4-bit with a 16-colour palette"},
};

std::size_t footprint(const Format &f, unsigned w, unsigned h) {
    return std::size_t(w) * h * f.bits / 8 + 2 * f.palette;
}

void put16(std::vector<std::uint8_t> &out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// The picture's texels as RGBA 16-bit values, first row the picture's bottom row (the order
// texture images keep).
std::vector<std::uint16_t> texels16(const Picture &p) {
    std::vector<std::uint16_t> out;
    out.reserve(std::size_t(p.width) * p.height);
    for (unsigned row = p.height; row-- > 0;)
        for (unsigned x = 0; x < p.width; ++x) {
            const std::uint8_t *c = &p.rgba[(std::size_t(row) * p.width + x) * 4];
            out.push_back(rgba5551(c[0], c[1], c[2], c[3]));
        }
    return out;
}

// Channels of an RGBA 16-bit colour: red, green, blue (0-31) and alpha (0-1).
std::array<int, 4> channels(std::uint16_t v) {
    return {v >> 11 & 31, v >> 6 & 31, v >> 1 & 31, v & 1};
}

// A palette of at most `size` colours by median cut: the box of colours with the most texels
// times its widest channel range is split at the texel median of that channel, until there are
// `size` boxes or no box holds two colours; each box's colour is its texel-weighted mean.
std::vector<std::uint16_t> median_cut(const std::vector<std::uint16_t> &texels, unsigned size) {
    std::vector<std::uint32_t> count(1 << 16, 0);
    for (std::uint16_t t : texels)
        ++count[t];
    std::vector<std::uint16_t> colours;
    for (unsigned c = 0; c < count.size(); ++c)
        if (count[c])
            colours.push_back(static_cast<std::uint16_t>(c));
    if (colours.size() <= size)
        return colours;

    struct Box {
        std::size_t begin, end; // a range of `colours`
    };
    auto range = [&](const Box &b, int ch) {
        int lo = 99, hi = -1;
        for (std::size_t i = b.begin; i < b.end; ++i) {
            int v = channels(colours[i])[ch];
            lo = std::min(lo, v), hi = std::max(hi, v);
        }
        return hi - lo;
    };
    auto weight = [&](const Box &b) {
        std::uint64_t n = 0;
        for (std::size_t i = b.begin; i < b.end; ++i)
            n += count[colours[i]];
        return n;
    };
    std::vector<Box> boxes{{0, colours.size()}};
    while (boxes.size() < size) {
        std::size_t best = boxes.size();
        int best_channel = 0;
        std::uint64_t best_score = 0;
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            if (boxes[b].end - boxes[b].begin < 2)
                continue;
            for (int ch = 0; ch < 4; ++ch) {
                // Alpha's one bit counts as a full range so that clear and opaque texels part early.
                std::uint64_t score =
                    weight(boxes[b]) * std::uint64_t(ch == 3 ? 31 * range(boxes[b], 3) : range(boxes[b], ch));
                if (score > best_score)
                    best = b, best_channel = ch, best_score = score;
            }
        }
        if (best == boxes.size())
            break;
        Box box = boxes[best];
        auto first = colours.begin() + std::ptrdiff_t(box.begin),
             last = colours.begin() + std::ptrdiff_t(box.end);
        std::sort(first, last, [&](std::uint16_t a, std::uint16_t b) {
            return channels(a)[best_channel] < channels(b)[best_channel];
        });
        std::uint64_t half = weight(box) / 2, seen = 0;
        std::size_t cut = box.begin;
        while (cut + 1 < box.end && seen + count[colours[cut]] <= half)
            seen += count[colours[cut++]];
        cut = std::max(cut, box.begin + 1);
        boxes[best] = {box.begin, cut};
        boxes.push_back({cut, box.end});
    }
    std::vector<std::uint16_t> palette;
    for (const Box &b : boxes) {
        std::uint64_t sum[4] = {}, n = 0;
        for (std::size_t i = b.begin; i < b.end; ++i) {
            auto c = channels(colours[i]);
            for (int ch = 0; ch < 4; ++ch)
                sum[ch] += std::uint64_t(c[ch]) * count[colours[i]];
            n += count[colours[i]];
        }
        auto mean = [&](int ch) { return unsigned((sum[ch] + n / 2) / n); };
        palette.push_back(static_cast<std::uint16_t>(mean(0) << 11 | mean(1) << 6 | mean(2) << 1 |
                                                     (2 * sum[3] >= n ? 1 : 0)));
    }
    return palette;
}

unsigned nearest_entry(const std::vector<std::uint16_t> &palette, std::uint16_t colour) {
    auto c = channels(colour);
    unsigned best = 0;
    int best_d = std::numeric_limits<int>::max();
    for (unsigned i = 0; i < palette.size(); ++i) {
        auto p = channels(palette[i]);
        int d = 0;
        for (int ch = 0; ch < 3; ++ch)
            d += (p[ch] - c[ch]) * (p[ch] - c[ch]);
        d += (p[3] != c[3]) * 31 * 31;
        if (d < best_d)
            best = i, best_d = d;
    }
    return best;
}

void encode(const Format &f, const Picture &p, ConsoleTexture &out) {
    std::vector<std::uint16_t> texels = texels16(p);
    out.data.clear();
    if (f.palette == 0) {
        for (std::uint16_t t : texels)
            put16(out.data, t);
        return;
    }
    std::vector<std::uint16_t> palette = median_cut(texels, f.palette);
    // Colours already in the palette map to themselves; the rest to their nearest entry.
    std::vector<std::uint8_t> index(texels.size());
    for (std::size_t i = 0; i < texels.size(); ++i)
        index[i] = static_cast<std::uint8_t>(nearest_entry(palette, texels[i]));
    if (f.bits == 8)
        out.data.assign(index.begin(), index.end());
    else
        for (std::size_t i = 0; i < index.size(); i += 2) // high nibble first
            out.data.push_back(
                static_cast<std::uint8_t>(index[i] << 4 | (i + 1 < index.size() ? index[i + 1] : 0)));
    palette.resize(f.palette, 0);
    for (std::uint16_t c : palette)
        put16(out.data, c);
    std::vector<std::uint32_t> seen(1 << 16, 0);
    std::size_t distinct = 0;
    for (std::uint16_t t : texels)
        distinct += seen[t]++ == 0;
    out.reduced = out.reduced || distinct > f.palette;
}

} // namespace

std::uint16_t rgba5551(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    // Rounded to the nearest of the 32 levels (x * 31 / 255), not cut.
    auto five = [](std::uint8_t v) { return unsigned(v * 31 + 127) / 255; };
    return static_cast<std::uint16_t>(five(r) << 11 | five(g) << 6 | five(b) << 1 | (a >= 128 ? 1 : 0));
}

bool decode_picture(const std::uint8_t *bytes, std::size_t size, Picture &out) {
    if (size == 0 || size > std::size_t(std::numeric_limits<int>::max()))
        return false;
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(bytes, int(size), &w, &h, &n) || w <= 0 || h <= 0 || w > kMaxDecodedSide ||
        h > kMaxDecodedSide)
        return false;
    stbi_uc *pixels = stbi_load_from_memory(bytes, int(size), &w, &h, &n, 4);
    if (!pixels)
        return false;
    out.width = unsigned(w);
    out.height = unsigned(h);
    out.rgba.assign(pixels, pixels + std::size_t(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}

ConsoleTexture fit_texture(const Picture &picture) {
    assert(picture.width > 0 && picture.height > 0);
    assert(picture.rgba.size() == std::size_t(picture.width) * picture.height * 4);
    ConsoleTexture out;
    unsigned w = nearest_power_of_two(picture.width), h = nearest_power_of_two(picture.height);
    // Invariant: some format fits at kMinTextureSide square (16 texels of 16 bits), so this ends.
    for (;;) {
        for (const Format &f : kFormats) {
            if (footprint(f, w, h) > kTextureMemory)
                continue;
            out.tex_type = f.type;
            out.width = w;
            out.height = h;
            out.format = f.name;
            out.resized = w != picture.width || h != picture.height;
            out.reduced = w < picture.width || h < picture.height;
            encode(f, resized(picture, w, h), out);
            return out;
        }
        (w >= h ? w : h) /= 2;
        assert(w >= kMinTextureSide && h >= kMinTextureSide);
    }
}

} // namespace model
