// Texture pictures without X: texel decoding, the colour cube's cells and the filling of its table.
#include "editor/tex_picture.h"

#include <algorithm>
#include <cassert>

namespace {

struct Rgb8 {
    std::uint8_t r, g, b;
};

Rgb8 grey(unsigned level) {
    auto v = static_cast<std::uint8_t>(level);
    return {v, v, v};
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
using TexelColour = Rgb8 (*)(std::uint32_t value);

Rgb8 rgba16(std::uint32_t v) {
    return {widen(v >> 11 & 31, 5), widen(v >> 6 & 31, 5), widen(v >> 1 & 31, 5)};
}
Rgb8 rgba32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 8)};
}
Rgb8 ia4(std::uint32_t v) { // three bits of intensity over one of alpha
    return grey(widen(v >> 1, 3));
}
Rgb8 ia8(std::uint32_t v) { // four bits of intensity over four of alpha
    return grey(widen(v >> 4, 4));
}
Rgb8 ia16(std::uint32_t v) { // a byte of intensity, then a byte of alpha
    return grey(v >> 8);
}
// Intensity, and colour indices too: the file holds no palette, so an index shows as a grey ramp.
Rgb8 level4(std::uint32_t v) {
    return grey(widen(v, 4));
}
Rgb8 level8(std::uint32_t v) {
    return grey(v);
}

std::uint8_t clampByte(int v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

// YUV texels come in pairs sharing their colour: a 32-bit word U, Y0, V, Y1. BT.601 in integers
// (coefficients times 1024).
bool yuv16(const std::vector<std::uint8_t> &data, size_t i, Rgb8 &out) {
    std::uint32_t pair;
    if (!texelBits(data, i / 2, 32, pair))
        return false;
    int u = static_cast<int>(pair >> 24 & 0xff) - 128, v = static_cast<int>(pair >> 8 & 0xff) - 128;
    int y = static_cast<int>(i % 2 == 0 ? pair >> 16 & 0xff : pair & 0xff);
    out = {clampByte(y + (1436 * v) / 1024), clampByte(y - (352 * u + 731 * v) / 1024),
           clampByte(y + (1815 * u) / 1024)};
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

// The formats a picture can be made of. RGB is read with the RGBA layouts of its depth (its alpha
// is ignored anyway).
constexpr TexelFormat kFormats[] = {
    {FMT_RGBA | DEPTH_16, 16, rgba16}, {FMT_RGBA | DEPTH_32, 32, rgba32}, {FMT_RGB | DEPTH_16, 16, rgba16},
    {FMT_RGB | DEPTH_32, 32, rgba32},  {FMT_YUV | DEPTH_16, 16, nullptr}, {FMT_IA | DEPTH_4, 4, ia4},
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

bool readTexel(const TexelFormat &format, const std::vector<std::uint8_t> &data, size_t i, Rgb8 &out) {
    if (!format.colour)
        return yuv16(data, i, out);
    std::uint32_t value;
    if (!texelBits(data, i, format.bits, value))
        return false;
    out = format.colour(value);
    return true;
}

} // namespace

int cellOfColour(unsigned short red, unsigned short green, unsigned short blue) {
    // 9362 is 65535 / 7 and 21845 is 65535 / 3; adding half a step rounds to the nearest level.
    int r = (red + 4681) / 9362, g = (green + 4681) / 9362, b = (blue + 10922) / 21845;
    return r * 32 + g * 4 + b;
}

Colour16 colourOfCell(int cell) {
    return {c3to16[cell >> 5 & 7], c3to16[cell >> 2 & 7], c2to16[cell & 3]};
}

std::optional<CellPicture> cellPicture(std::uint32_t texType, const std::vector<std::uint8_t> &data,
                                       unsigned width, unsigned height) {
    const TexelFormat *format = formatOf(texType);
    if (!format || data.empty() || width == 0 || height == 0 || width > kMaxPictureSide ||
        height > kMaxPictureSide)
        return std::nullopt;
    CellPicture picture;
    picture.width = width;
    picture.height = height;
    picture.cells.assign(size_t(width) * height, 0);
    // Texel rows run from the bottom of the picture up; stop at the first texel the data lacks,
    // the rest keeps cell 0.
    for (unsigned row = 0; row < height; ++row) {
        std::uint8_t *line = &picture.cells[size_t(height - 1 - row) * width];
        for (unsigned x = 0; x < width; ++x) {
            Rgb8 c;
            if (!readTexel(*format, data, size_t(row) * width + x, c))
                return picture;
            line[x] = colourCell(c.r, c.g, c.b);
        }
    }
    return picture;
}

std::optional<CellPicture> texturePicture(const TavoTables &tables, std::uint32_t texIndex) {
    if (texIndex >= tables.tex.size())
        return std::nullopt;
    const Tex_area &t = tables.tex[texIndex];
    std::uint32_t image, width, height;
    if (t.h.tex_anim == 0) {
        const TexData_ANIM_OFF &d = t.texdata.anim_off;
        image = d.tex_img_index;
        width = d.tex_tile_width;
        height = d.tex_tile_height;
    } else {
        const TexData_ANIM_ON &d = t.texdata.anim_on;
        if (d.tex_tile_img_index.empty() || d.tex_tile_width.empty() || d.tex_tile_height.empty())
            return std::nullopt;
        image = d.tex_tile_img_index[0];
        width = d.tex_tile_width[0];
        height = d.tex_tile_height[0];
    }
    if (image >= tables.teximg.size())
        return std::nullopt;
    return cellPicture(t.h.tex_type, tables.teximg[image].TexImgData, width, height);
}

int scanRGB8space(int i, const int check[kColourCells]) {
    assert(i >= 0 && i < kColourCells);
    int r = i >> 5 & 7, g = i >> 2 & 7, b = i & 3;
    const int tries[][2] = {{b > 0, i - 1}, {b < 3, i + 1},  {g > 0, i - 4},
                            {g < 7, i + 4}, {r > 0, i - 32}, {r < 7, i + 32}};
    for (const auto &t : tries)
        if (t[0] && check[t[1]])
            return t[1];
    return 0;
}

namespace {

// Marks every cell that a pixel of the map holds, the first such pixel giving the cell's entry.
void takeMapColours(unsigned long table[kColourCells], int check[kColourCells],
                    const std::vector<Colour16> &colours) {
    std::fill(check, check + kColourCells, 0);
    for (size_t p = 0; p < colours.size() && p < kColourCells; ++p) {
        int cell = cellOfColour(colours[p].red, colours[p].green, colours[p].blue);
        if (check[cell])
            continue;
        check[cell] = 1;
        table[cell] = p;
    }
}

} // namespace

void fill256table(unsigned long table[kColourCells], const std::vector<Colour16> &colours,
                  const std::function<bool(const Colour16 &, unsigned long &pixel)> &allocate,
                  const std::function<std::vector<Colour16>()> &rescan) {
    int check[kColourCells];
    std::fill(table, table + kColourCells, 0ul);
    takeMapColours(table, check, colours);
    if (allocate) {
        for (int i = 0; i < kColourCells; ++i) {
            unsigned long pixel;
            if (!check[i] && allocate(colourOfCell(i), pixel))
                table[i] = pixel;
        }
        takeMapColours(table, check, rescan ? rescan() : colours);
    }
    // Cells are marked as they are filled, so a cell may borrow from one filled in this loop.
    for (int i = 0; i < kColourCells; ++i) {
        if (check[i])
            continue;
        table[i] = table[scanRGB8space(i, check)];
        check[i] = 1;
    }
}

unsigned long pixelThroughMasks(int cell, unsigned long redMask, unsigned long greenMask,
                                unsigned long blueMask) {
    auto place = [](unsigned short component, unsigned long mask) -> unsigned long {
        if (!mask)
            return 0;
        int shift = 0, bits = 0;
        while (!(mask >> shift & 1))
            ++shift;
        while (shift + bits < int(sizeof mask * 8) && (mask >> (shift + bits) & 1))
            ++bits;
        unsigned long top = bits >= 32 ? 0xfffffffful : (1ul << bits) - 1;
        unsigned long value = (component * top + 32767) / 65535;
        return value << shift & mask;
    };
    Colour16 c = colourOfCell(cell);
    return place(c.red, redMask) | place(c.green, greenMask) | place(c.blue, blueMask);
}
