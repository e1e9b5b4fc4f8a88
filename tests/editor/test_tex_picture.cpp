// Texture pictures without a display: texels to colour cells, textures to pictures, and the
// filling of the colour cube's table from a colour map.
#include <gtest/gtest.h>

#include "editor/tex_picture.h"
#include "tex_fixture.h"

namespace {

TEST(TexPicture, ColourCellKeepsTheTopBitsOfEachChannel) {
    struct Case {
        std::uint8_t r, g, b, cell;
    } cases[] = {
        {255, 0, 0, 0xe0},     {0, 255, 0, 0x1c},        {0, 0, 255, 0x03},
        {255, 255, 255, 0xff}, {0x1f, 0x3f, 0x7f, 0x05}, {0x20, 0x20, 0x40, 0x25},
    };
    for (const Case &c : cases)
        EXPECT_EQ(colourCell(c.r, c.g, c.b), c.cell) << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

// Quadrants in texel order: the first texel rows form the bottom of the picture.
TEST(TexPicture, EveryFormatShowsItsQuadrantsTheRightWayUp) {
    const unsigned side = 4;
    for (const QuadrantFormat &f : quadrantFormats()) {
        SCOPED_TRACE(f.name);
        auto picture = cellPicture(f.type, quadrantTexels(f, side), side, side);
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->cells.size(), size_t(side * side));
        auto at = [&](unsigned x, unsigned y) { return picture->cells[y * side + x]; };
        EXPECT_EQ(at(0, 3), quadrantCell(f, 0)) << "bottom left";
        EXPECT_EQ(at(3, 3), quadrantCell(f, 1)) << "bottom right";
        EXPECT_EQ(at(0, 0), quadrantCell(f, 2)) << "top left";
        EXPECT_EQ(at(3, 0), quadrantCell(f, 3)) << "top right";
        EXPECT_EQ(at(1, 2), quadrantCell(f, 0));
        EXPECT_EQ(at(2, 1), quadrantCell(f, 3));
    }
}

TEST(TexPicture, TwoByTwoRedGreenBlueWhite) {
    std::vector<std::uint8_t> texels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto picture = cellPicture(0x405, texels, 2, 2);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->cells, (std::vector<std::uint8_t>{0x03, 0xff, 0xe0, 0x1c}));
}

TEST(TexPicture, YuvPairsShareTheirColour) {
    // U, Y0, V, Y1 of a strong red and its darker twin.
    std::vector<std::uint8_t> texels = {85, 76, 255, 40};
    auto picture = cellPicture(0x203, texels, 2, 1);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->cells[0] & 0xe0, 0xe0) << "first texel is bright red";
    EXPECT_EQ(picture->cells[0] & 0x1f, 0) << "with no green or blue";
    EXPECT_EQ(picture->cells[1] & 0x1f, 0);
    EXPECT_LT(picture->cells[1] >> 5, 7) << "the second is darker";
}

TEST(TexPicture, ShortDataIsFilledAndBadSizesGiveNoPicture) {
    std::vector<std::uint8_t> red4 = {255, 0, 0, 255};
    // 2 by 2 with one texel: the first texel is the bottom left, the rest cell 0.
    auto partial = cellPicture(0x405, red4, 2, 2);
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->cells, (std::vector<std::uint8_t>{0, 0, 0xe0, 0}));
    // A 4-bit texture whose last byte holds only its first texel's half is not read past.
    auto odd = cellPicture(0x000, {0xf0}, 3, 1);
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->cells, (std::vector<std::uint8_t>{0xff, 0, 0}));

    struct Bad {
        const char *what;
        std::uint32_t type;
        std::vector<std::uint8_t> data;
        unsigned width, height;
    } bad[] = {
        {"no data", 0x405, {}, 2, 2},
        {"width 0", 0x405, red4, 0, 2},
        {"height 0", 0x405, red4, 2, 0},
        {"too wide", 0x405, red4, kMaxPictureSide + 1, 1},
        {"too high", 0x405, red4, 1, kMaxPictureSide + 1},
        {"unknown format", 0x006, red4, 1, 1},
        {"no such depth", 0x305, red4, 1, 1},
    };
    for (const Bad &b : bad)
        EXPECT_FALSE(cellPicture(b.type, b.data, b.width, b.height)) << b.what;
    EXPECT_TRUE(cellPicture(0x405, red4, kMaxPictureSide, 1)) << "the largest side is allowed";
}

TavoTables texturesTables() {
    TavoTables t;
    t.tex.resize(3);
    t.tex[0].h.tex_type = 0x405;
    t.tex[0].texdata.anim_off = {4, 4, 1, 1, 0, 0, 1}; // image 1, 1 by 1
    t.tex[1].h.tex_type = 0x405;
    t.tex[1].h.tex_anim = 1;
    t.tex[1].texdata.anim_on.tex_tile_width = {2, 1};
    t.tex[1].texdata.anim_on.tex_tile_height = {1, 1};
    t.tex[1].texdata.anim_on.tex_tile_img_index = {0, 1};
    t.tex[2].h.tex_type = 0x405;
    t.tex[2].texdata.anim_off = {1, 1, 1, 1, 0, 0, 7}; // no image 7
    t.teximg.resize(2);
    t.teximg[0].TexImgData = {0, 255, 0, 255, 0, 0, 255, 255}; // green, blue
    t.teximg[1].TexImgData = {255, 0, 0, 255};                 // red
    return t;
}

TEST(TexPicture, TextureRecordsChooseImageAndSize) {
    TavoTables t = texturesTables();
    auto still = texturePicture(t, 0);
    ASSERT_TRUE(still);
    EXPECT_EQ(still->width, 1u) << "the tile size, not the image size";
    EXPECT_EQ(still->cells, (std::vector<std::uint8_t>{0xe0}));
    auto animated = texturePicture(t, 1);
    ASSERT_TRUE(animated) << "the first tile image at the first tile size";
    EXPECT_EQ(animated->width, 2u);
    EXPECT_EQ(animated->cells, (std::vector<std::uint8_t>{0x1c, 0x03}));
    EXPECT_FALSE(texturePicture(t, 2)) << "missing image record";
    EXPECT_FALSE(texturePicture(t, 3)) << "missing texture record";
    t.tex[1].texdata.anim_on.tex_tile_img_index.clear();
    EXPECT_FALSE(texturePicture(t, 1)) << "animated texture without image keys";
}

TEST(ColourTable, ScanRGB8spaceTriesNeighboursInOrder) {
    int check[kColourCells] = {};
    const int cell = 2 * 32 + 3 * 4 + 1; // red 2, green 3, blue 1
    EXPECT_EQ(scanRGB8space(cell, check), 0) << "no marked neighbour gives cell 0";
    // Mark the six neighbours one by one from the last tried: each new mark takes over.
    const int order[] = {cell - 1, cell + 1, cell - 4, cell + 4, cell - 32, cell + 32};
    for (int k = 5; k >= 0; --k) {
        check[order[k]] = 1;
        EXPECT_EQ(scanRGB8space(cell, check), order[k]) << k;
    }
    int corner[kColourCells] = {};
    corner[254] = corner[251] = corner[223] = 1; // blue, green and red one lower of white
    EXPECT_EQ(scanRGB8space(255, corner), 254);
    corner[254] = 0;
    EXPECT_EQ(scanRGB8space(255, corner), 251) << "no cell beyond the cube is tried";
    corner[1] = 1;
    EXPECT_EQ(scanRGB8space(0, corner), 1);
}

std::vector<Colour16> cubeMap() {
    std::vector<Colour16> map;
    for (int k = 0; k < kColourCells; ++k)
        map.push_back(colourOfCell((k * 7 + 3) % kColourCells)); // every cube colour, shuffled
    return map;
}

TEST(ColourTable, AMapHoldingTheCubeIsUsedAsItIs) {
    std::vector<Colour16> map = cubeMap();
    int allocations = 0;
    unsigned long table[kColourCells];
    fill256table(
        table, map, [&](const Colour16 &, unsigned long &) { return ++allocations, false; },
        [&] { return map; });
    EXPECT_EQ(allocations, 0);
    for (int k = 0; k < kColourCells; ++k) {
        const Colour16 &c = map[table[k]];
        EXPECT_EQ(cellOfColour(c.red, c.green, c.blue), k) << k;
    }
}

TEST(ColourTable, MissingCellsAreAllocatedThenBorrowed) {
    // A map of 8 pixels holding black, white and a grey: room for 5 more colours.
    std::vector<Colour16> map = {{0, 0, 0}, {0xffff, 0xffff, 0xffff}, {0x8000, 0x8000, 0x8000}};
    const size_t size = 8;
    std::vector<int> asked;
    auto allocate = [&](const Colour16 &c, unsigned long &pixel) {
        asked.push_back(cellOfColour(c.red, c.green, c.blue));
        if (map.size() >= size)
            return false;
        pixel = map.size();
        map.push_back(c);
        return true;
    };
    unsigned long table[kColourCells];
    fill256table(table, map, allocate, [&] { return map; });
    // Black, white and the grey (cell 4*32+4*4+2 = 146) were there; cells are asked in order.
    EXPECT_EQ(asked.size(), 253u);
    EXPECT_EQ(asked.front(), 1);
    EXPECT_EQ(table[0], 0u);
    EXPECT_EQ(table[255], 1u);
    EXPECT_EQ(table[146], 2u);
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(table[k], static_cast<unsigned long>(k + 2)) << "cell " << k << " got the next free pixel";
    // Cell 6 had no room: its blue-lower neighbour 5 is filled, so it borrows that pixel.
    EXPECT_EQ(table[6], table[5]);
    for (int k = 0; k < kColourCells; ++k)
        EXPECT_LT(table[k], size) << "every cell has a pixel of the map";
}

TEST(ColourTable, AnotherEditorMeansNoAllocationAndNeighboursLend) {
    // Only pure red is in the map (pixel 3 after three unused black pixels).
    std::vector<Colour16> map = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0xffff, 0, 0}};
    unsigned long table[kColourCells];
    fill256table(table, map, nullptr, nullptr);
    EXPECT_EQ(table[0], 0u) << "the first pixel of a colour wins";
    EXPECT_EQ(table[0xe0], 3u);
    // Cells borrow in one pass from low to high, so a lower neighbour filled earlier in the pass
    // lends before a higher one that the map holds.
    EXPECT_EQ(table[1], 0u);
    EXPECT_EQ(table[0xe1], 3u) << "blue-lower neighbour is red";
    EXPECT_EQ(table[0xe4], 3u) << "green-lower neighbour is red";
    EXPECT_EQ(table[0xc0], 0u) << "red-lower 0xa0 (borrowed black) before red-higher red";
}

TEST(ColourTable, TrueColourPixelsThroughTheMasks) {
    struct Case {
        int cell;
        unsigned long r, g, b, pixel;
    } cases[] = {
        {0xff, 0xf800, 0x07e0, 0x001f, 0xffff},         {0xe0, 0xf800, 0x07e0, 0x001f, 0xf800},
        {0x1c, 0xf800, 0x07e0, 0x001f, 0x07e0},         {0x03, 0xf800, 0x07e0, 0x001f, 0x001f},
        {0xff, 0xff0000, 0x00ff00, 0x0000ff, 0xffffff}, {0x25, 0xff0000, 0x00ff00, 0x0000ff, 0x252555},
        {0x01, 0x7c00, 0x03e0, 0x001f, 0x000a},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pixelThroughMasks(c.cell, c.r, c.g, c.b), c.pixel) << std::hex << c.cell << " " << c.r;
}

} // namespace
