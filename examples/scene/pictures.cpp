#include "examples/scene/pictures.h"

#include <cmath>

uint16_t rgba16(int r, int g, int b, bool opaque) {
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 3) << 6 | (b >> 3) << 1 | (opaque ? 1 : 0));
}

sb::Bytes checkerRgba16(int width, int height, int cell, uint16_t colorA, uint16_t colorB) {
    sb::Bytes texels;
    texels.reserve(2 * width * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint16_t c = ((x / cell + y / cell) % 2 == 0) ? colorA : colorB;
            texels.push_back(static_cast<uint8_t>(c >> 8));
            texels.push_back(static_cast<uint8_t>(c));
        }
    }
    return texels;
}

// Distances are measured from texel centres to the picture centre, so the emblem is symmetric.
sb::Bytes emblemRgba32(int size, int frame) {
    const double half = size / 2.0;
    const double ringOuter = half - 0.5, ringInner = half - 2.5;
    const double diamond = frame == 0 ? half * 0.4 : half * 0.6;
    const uint8_t ring[4] = {0xf0, 0xc0, 0x20, 0xff};
    const uint8_t inner[2][4] = {{0xd0, 0x20, 0x20, 0xff}, {0x20, 0x40, 0xe0, 0xff}};
    const uint8_t clear[4] = {0, 0, 0, 0};
    sb::Bytes texels;
    texels.reserve(4 * size * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double dx = x + 0.5 - half, dy = y + 0.5 - half;
            double r = std::sqrt(dx * dx + dy * dy);
            const uint8_t *c = clear;
            if (r <= ringOuter && r >= ringInner)
                c = ring;
            else if (std::fabs(dx) + std::fabs(dy) <= diamond)
                c = inner[frame & 1];
            texels.insert(texels.end(), c, c + 4);
        }
    }
    return texels;
}
