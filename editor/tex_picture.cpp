// Texture pictures without X: decoded texels as colour cells, and the filling of the cube's table.
#include "editor/tex_picture.h"

#include "tavo/scene3d/texels.h"

#include <algorithm>
#include <cassert>

namespace {

// A decoded picture as cells; texel rows run from the bottom of the picture up.
std::optional<CellPicture> cellsOf(const std::optional<scene3d::RgbaImage> &image) {
    if (!image)
        return std::nullopt;
    CellPicture picture;
    picture.width = image->width;
    picture.height = image->height;
    picture.cells.resize(size_t(image->width) * image->height);
    for (unsigned row = 0; row < image->height; ++row) {
        const std::uint8_t *texel = &image->rgba[size_t(row) * image->width * 4];
        std::uint8_t *line = &picture.cells[size_t(image->height - 1 - row) * image->width];
        for (unsigned x = 0; x < image->width; ++x, texel += 4)
            line[x] = colourCell(texel[0], texel[1], texel[2]);
    }
    return picture;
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
    return cellsOf(scene3d::decode_texels(texType, data, width, height));
}

std::optional<CellPicture> texturePicture(const TavoTables &tables, std::uint32_t texIndex) {
    return cellsOf(scene3d::texture_image(tables, texIndex));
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
