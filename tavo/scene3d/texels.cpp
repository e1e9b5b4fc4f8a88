// Texel decoding by format and depth, and the tile a texture shows.
#include "tavo/scene3d/texels.h"

#include <algorithm>

namespace scene3d {

namespace {

struct Rgba8 {
    std::uint8_t r, g, b, a;
};

Rgba8 grey(unsigned level, unsigned alpha = 255) {
    auto v = static_cast<std::uint8_t>(level);
    return {v, v, v, static_cast<std::uint8_t>(alpha)};
}

// Widens an n-bit value to 8 bits so that the top value stays the top value (31 -> 255).
std::uint8_t widen(unsigned value, unsigned bits) {
    return static_cast<std::uint8_t>(value * 255 / ((1u << bits) - 1));
}

// Texel `i` of a stream of `bits`-bit big-endian texels, high nibble first for 4-bit texels. False
// when the data ends before it.
bool texelBits(const std::vector<std::uint8_t> &data, size_t i, unsigned bits, std::uint32_t &value) {
    if (bits == 4) {
        if (i / 2 >= data.size())
            return false;
        value = i % 2 == 0 ? data[i / 2] >> 4 : data[i / 2] & 0x0f;
        return true;
    }
    size_t bytes = bits / 8, at = i * bytes;
    if (at + bytes > data.size())
        return false;
    value = 0;
    for (size_t k = 0; k < bytes; ++k)
        value = value << 8 | data[at + k];
    return true;
}

// The colour of one texel value, for formats whose texels stand alone.
using TexelColour = Rgba8 (*)(std::uint32_t value);

Rgba8 rgba16(std::uint32_t v) { // five bits each of red, green, blue, one of alpha
    return {widen(v >> 11 & 31, 5), widen(v >> 6 & 31, 5), widen(v >> 1 & 31, 5),
            static_cast<std::uint8_t>(v & 1 ? 255 : 0)};
}
Rgba8 rgba32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}
// RGB texels are stored in the RGBA layouts of their depth; their alpha bits mean nothing.
Rgba8 rgb16(std::uint32_t v) {
    Rgba8 c = rgba16(v);
    c.a = 255;
    return c;
}
Rgba8 rgb32(std::uint32_t v) {
    Rgba8 c = rgba32(v);
    c.a = 255;
    return c;
}
Rgba8 ia4(std::uint32_t v) { // three bits of intensity over one of alpha
    return grey(widen(v >> 1, 3), v & 1 ? 255 : 0);
}
Rgba8 ia8(std::uint32_t v) { // four bits of intensity over four of alpha
    return grey(widen(v >> 4, 4), widen(v & 15, 4));
}
Rgba8 ia16(std::uint32_t v) { // a byte of intensity, then a byte of alpha
    return grey(v >> 8, v & 0xff);
}
// Intensity, and colour indices without a palette: an index shows as a grey ramp.
Rgba8 level4(std::uint32_t v) {
    return grey(widen(v, 4));
}
Rgba8 level8(std::uint32_t v) {
    return grey(v);
}

std::uint8_t clampByte(int v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

// YUV texels come in pairs sharing their colour: a 32-bit word U, Y0, V, Y1. BT.601 in integers
// (coefficients times 1024).
bool yuv16(const std::vector<std::uint8_t> &data, size_t i, Rgba8 &out) {
    std::uint32_t pair;
    if (!texelBits(data, i / 2, 32, pair))
        return false;
    int u = static_cast<int>(pair >> 24 & 0xff) - 128, v = static_cast<int>(pair >> 8 & 0xff) - 128;
    int y = static_cast<int>(i % 2 == 0 ? pair >> 16 & 0xff : pair & 0xff);
    out = {clampByte(y + (1436 * v) / 1024), clampByte(y - (352 * u + 731 * v) / 1024),
           clampByte(y + (1815 * u) / 1024), 255};
    return true;
}

// Texture formats (low byte of tex_type) and texel depths (bits 8-10).
constexpr std::uint32_t FMT_I = 0, FMT_IA = 1, FMT_CI = 2, FMT_YUV = 3, FMT_RGB = 4, FMT_RGBA = 5;
constexpr std::uint32_t DEPTH_4 = 0x000, DEPTH_8 = 0x100, DEPTH_16 = 0x200, DEPTH_32 = 0x400;

struct TexelFormat {
    std::uint32_t type;
    unsigned bits;
    TexelColour colour; // null: decoded by the format's own reader (YUV)
};

constexpr TexelFormat kFormats[] = {
    {FMT_RGBA | DEPTH_16, 16, rgba16}, {FMT_RGBA | DEPTH_32, 32, rgba32}, {FMT_RGB | DEPTH_16, 16, rgb16},
    {FMT_RGB | DEPTH_32, 32, rgb32},   {FMT_YUV | DEPTH_16, 16, nullptr}, {FMT_IA | DEPTH_4, 4, ia4},
    {FMT_IA | DEPTH_8, 8, ia8},        {FMT_IA | DEPTH_16, 16, ia16},     {FMT_I | DEPTH_4, 4, level4},
    {FMT_I | DEPTH_8, 8, level8},      {FMT_CI | DEPTH_4, 4, level4},     {FMT_CI | DEPTH_8, 8, level8},
};

const TexelFormat *formatOf(std::uint32_t texType) {
    // Only the format byte and the depth bits say how texels are stored.
    std::uint32_t type = texType & 0x7ff;
    for (const TexelFormat &f : kFormats)
        if (f.type == type)
            return &f;
    return nullptr;
}

bool readTexel(const TexelFormat &format, const std::vector<std::uint8_t> &data, size_t i, Rgba8 &out) {
    if (!format.colour)
        return yuv16(data, i, out);
    std::uint32_t value;
    if (!texelBits(data, i, format.bits, value))
        return false;
    out = format.colour(value);
    return true;
}

} // namespace

std::optional<RgbaImage> decode_texels(std::uint32_t texType, const std::vector<std::uint8_t> &data,
                                       unsigned width, unsigned height) {
    const TexelFormat *format = formatOf(texType);
    if (!format || data.empty() || width == 0 || height == 0 || width > kMaxTextureSide ||
        height > kMaxTextureSide)
        return std::nullopt;
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.rgba.assign(size_t(width) * height * 4, 0);
    // Stop at the first texel the data lacks; the rest stays transparent black.
    size_t count = size_t(width) * height;
    // Colour-indexed texels followed by a palette of RGBA 16-bit entries (16 for 4-bit indices, 256
    // for 8-bit ones) take their colours from it (docs/scene-geometry.md).
    size_t texel_bytes = (count * format->bits + 7) / 8, entries = size_t(1) << format->bits;
    bool palette =
        (format->type & 0xff) == FMT_CI && texel_bytes % 2 == 0 && data.size() >= texel_bytes + 2 * entries;
    for (size_t i = 0; i < count; ++i) {
        Rgba8 c;
        if (!readTexel(*format, data, i, c))
            break;
        if (palette) {
            std::uint32_t index = 0, entry = 0;
            texelBits(data, i, format->bits, index);
            texelBits(data, texel_bytes / 2 + index, 16,
                      entry); // entries are the 16-bit words after the texels
            c = rgba16(entry);
        }
        std::uint8_t *px = &image.rgba[4 * i];
        px[0] = c.r;
        px[1] = c.g;
        px[2] = c.b;
        px[3] = c.a;
    }
    return image;
}

std::optional<TextureTile> texture_tile(const TavoTables &tables, std::uint32_t texIndex) {
    if (texIndex >= tables.tex.size())
        return std::nullopt;
    const Tex_area &t = tables.tex[texIndex];
    TextureTile tile;
    if (t.h.tex_anim == 0) {
        const TexData_ANIM_OFF &d = t.texdata.anim_off;
        tile = {d.tex_img_index, d.tex_tile_width, d.tex_tile_height};
    } else {
        const TexData_ANIM_ON &d = t.texdata.anim_on;
        if (d.tex_tile_img_index.empty() || d.tex_tile_width.empty() || d.tex_tile_height.empty())
            return std::nullopt;
        tile = {d.tex_tile_img_index[0], d.tex_tile_width[0], d.tex_tile_height[0]};
    }
    if (tile.image >= tables.teximg.size())
        return std::nullopt;
    return tile;
}

std::optional<RgbaImage> texture_image(const TavoTables &tables, std::uint32_t texIndex) {
    std::optional<TextureTile> tile = texture_tile(tables, texIndex);
    if (!tile)
        return std::nullopt;
    return decode_texels(tables.tex[texIndex].h.tex_type, tables.teximg[tile->image].TexImgData, tile->width,
                         tile->height);
}

} // namespace scene3d
