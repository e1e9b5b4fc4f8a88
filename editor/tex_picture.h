// Texture pictures without X: texels decoded by their format into colour cells of the editor's
// 3-3-2 colour cube, and the rules that fill the cube's table of pixels from a colour map.
// The window code (tex_pixmap.h) turns cells into pixels and pixmaps.
#pragma once

#include "tavo/scene3d/texels.h"
#include "tavo/tables.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// A colour cell: red level (0-7) * 32 + green level (0-7) * 4 + blue level (0-3), bits RRRGGGBB.
constexpr int kColourCells = 256;

// Colour components of the cube's levels, 16 bits as X colour maps take them.
inline constexpr unsigned short c3to16[8] = {0x0000, 0x2525, 0x4949, 0x6d6d, 0x9292, 0xb6b6, 0xdbdb, 0xffff};
inline constexpr unsigned short c2to16[4] = {0x0000, 0x5555, 0xaaaa, 0xffff};

// A picture side beyond this is not a texture anyone draws in a graph node, and would cost the
// server hundreds of megabytes; such textures keep their text label.
constexpr unsigned kMaxPictureSide = scene3d::kMaxTextureSide;

// The cell of an 8-bit colour: the top three bits of red and green, the top two of blue.
constexpr std::uint8_t colourCell(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return static_cast<std::uint8_t>((r & 0xe0) | ((g & 0xe0) >> 3) | ((b & 0xc0) >> 6));
}

// The cell nearest to a 16-bit colour (each component to its nearest level).
int cellOfColour(unsigned short red, unsigned short green, unsigned short blue);

// The 16-bit colour a cell stands for.
struct Colour16 {
    unsigned short red, green, blue;
};
Colour16 colourOfCell(int cell);

// A picture as colour cells, rows from the top of the picture down.
struct CellPicture {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> cells;
};

// Texels of `texType` to a width by height picture, decoded by scene3d::decode_texels (which says
// what is decoded how); the first texel row is the picture's bottom row, texels the data lacks are
// cell 0.
std::optional<CellPicture> cellPicture(std::uint32_t texType, const std::vector<std::uint8_t> &data,
                                       unsigned width, unsigned height);

// The picture of texture `texIndex` of `tables`: its image and tile size, the first tile image and
// tile size of an animated texture. No picture when the texture or its image record is missing.
std::optional<CellPicture> texturePicture(const TavoTables &tables, std::uint32_t texIndex);

// A neighbouring cell (blue, then green, then red, each one lower then one higher) that `check`
// marks, or 0 when none is.
int scanRGB8space(int i, const int check[kColourCells]);

// Fills the cube's table of pixels from a colour map that holds `colours` (the colour of pixel p at
// index p): every cell takes the first pixel holding its colour; if `allocate` is given (no other
// editor shares the map), cells missing from the map are allocated through it (it returns false
// when the map is full) and the map is read again through `rescan`; cells still missing borrow a
// neighbour's pixel (scanRGB8space).
void fill256table(unsigned long table[kColourCells], const std::vector<Colour16> &colours,
                  const std::function<bool(const Colour16 &, unsigned long &pixel)> &allocate,
                  const std::function<std::vector<Colour16>()> &rescan);

// The pixel of a cell's colour on a TrueColor or DirectColor visual with these channel masks.
unsigned long pixelThroughMasks(int cell, unsigned long redMask, unsigned long greenMask,
                                unsigned long blueMask);
