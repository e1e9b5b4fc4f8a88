// Texel pictures of the example scene, drawn procedurally so that the scene can be remade.
#pragma once

#include "tests/support/scene_builder.h"

// A checkerboard of square cells in 16-bit RGBA texels (5-5-5-1, big-endian).
sb::Bytes checkerRgba16(int width, int height, int cell, uint16_t colorA, uint16_t colorB);

// A round emblem on a transparent ground in 32-bit RGBA texels; frame 0 and 1 differ in the size
// and colour of the diamond inside the ring, so an animated texture can blink between them.
sb::Bytes emblemRgba32(int size, int frame);

// Packs 8-bit channels into a 16-bit 5-5-5-1 texel.
uint16_t rgba16(int r, int g, int b, bool opaque);
