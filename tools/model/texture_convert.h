// Texture pictures to console textures: decoded (PNG, JPEG) with stb_image, resized to sides of
// powers of two and stored in the richest texel format that fits the console's texture memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tavo/records.h"

namespace model {

// The console's texture memory: a texture's texels and palette must fit in it to be drawn.
inline constexpr unsigned kTextureMemory = 4096;
// The smallest side made: a texture image needs 28 texel bytes at least to be well formed.
inline constexpr unsigned kMinTextureSide = 4;

// Texture type words (format in the low byte, texel depth above it).
inline constexpr u32 kTexRgba16 = 0x205, kTexCi8 = 0x102, kTexCi4 = 0x002;

// 8-bit RGBA pixels, rows from the top of the picture down.
struct Picture {
    unsigned width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

struct ConsoleTexture {
    u32 tex_type = kTexRgba16;
    unsigned width = 0, height = 0;
    // Texels (first row the picture's bottom row), then for colour-indexed formats the palette.
    std::vector<std::uint8_t> data;
    std::string format;   // "RGBA 16-bit", "colour-indexed 8-bit, 256-colour palette", ...
    bool resized = false; // the sides differ from the picture's
    bool reduced = false; // stored with fewer colours or texels than the picture holds
};

// Decodes a PNG or JPEG file's bytes; false when they are neither or damaged.
bool decode_picture(const std::uint8_t *bytes, std::size_t size, Picture &out);

// The picture at sides of powers of two (nearest, at least kMinTextureSide), in the first format
// that fits the texture memory: RGBA 16-bit, else colour-indexed 8-bit, else 4-bit, each palette of
// RGBA 16-bit entries after the texels; when none fits, the picture is halved until one does.
ConsoleTexture fit_texture(const Picture &picture);

// RGBA 16-bit texel of an 8-bit colour: five bits each of red, green and blue, one of alpha.
std::uint16_t rgba5551(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

} // namespace model
