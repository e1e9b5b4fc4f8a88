// Texels of a texture image decoded to 8-bit RGBA: the one decoder behind the editor's texture
// pictures and the textures of the drawable scene.
#pragma once

#include "tavo/tables.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace scene3d {

// A side beyond this is not a texture the console draws, and would cost hundreds of megabytes.
constexpr unsigned kMaxTextureSide = 4096;

// A decoded picture, rows in texel order: row 0 is the image's first texel row, the bottom of the
// picture.
struct RgbaImage {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> rgba; // 4 * width * height
};

// Texels of `texType` (format in the low byte, texel depth in bits 8-10) to a width by height
// picture. Texels the data does not hold are transparent black; nothing beyond `data` is read. No
// picture for a format the decoder does not know, a side of 0 or beyond kMaxTextureSide, or data
// holding no texel at all. Colour-indexed texels take their colours from the palette that follows
// them in the data, else show as a grey ramp.
std::optional<RgbaImage> decode_texels(std::uint32_t texType, const std::vector<std::uint8_t> &data,
                                       unsigned width, unsigned height);

// The image and tile a texture shows: a still texture's image and tile size, an animated texture's
// first image key and first scale key.
struct TextureTile {
    std::uint32_t image = 0;
    unsigned width = 0, height = 0;
};
std::optional<TextureTile> texture_tile(const TavoTables &tables, std::uint32_t texIndex);

// The picture of texture `texIndex` of `tables`; none when the texture or its image is missing.
std::optional<RgbaImage> texture_image(const TavoTables &tables, std::uint32_t texIndex);

} // namespace scene3d
