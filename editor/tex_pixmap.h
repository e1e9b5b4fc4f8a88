// Texture pictures on the screen: the colour cube's table for the display, the search for another
// running editor that shares the colour map, and the pixmaps of texture nodes.
#pragma once

#include "editor/tex_picture.h"

#include <X11/Xlib.h>

// Fills `c256` for the default colour map of screen 0. On a colour-map visual (8-bit PseudoColor)
// each entry is the pixel of that cell's colour, allocated unless another editor shares the map;
// on TrueColor and DirectColor screens the pixel comes from the visual's masks instead (see
// cellPixels) and each entry holds its own cell.
void make256table(Display *dpy, unsigned char c256[kColourCells]);

// The pixel of every cell on the default visual of `dpy`: `c256` itself on colour-map visuals, the
// cell's colour through the visual's masks on TrueColor and DirectColor.
void cellPixels(Display *dpy, const unsigned char c256[kColourCells], unsigned long pixels[kColourCells]);

// 1 if a top-level window of another client on the display was started as "tavoeditor", else 0.
// Windows of this process are skipped, and windows that vanish during the search are harmless.
int findTavoeditor(Display *dpy);
// 1 if the command that started the window's client begins with the word "tavoeditor".
int print_client_properties(Display *dpy, Window w);

// A new pixmap of `width` by `height` at `depth` on `d`'s screen showing `cells` (rows from the top,
// one colour cell each) in the pixels `cellPixel`; 0 if the server cannot make it.
Pixmap CreatePixmapFromTAVOTexImg(Display *display, Drawable d, const std::uint8_t *cells, unsigned width,
                                  unsigned height, unsigned long fg, unsigned long bg, unsigned depth,
                                  const unsigned long cellPixel[kColourCells]);

// The picture of texture `texIndex` of the in-memory tables as a pixmap on `screen`, through
// `c256`; 0 when the texture has no picture (see texturePicture) or the server cannot make one.
Pixmap texturePixmap(Display *dpy, Screen *screen, std::uint32_t texIndex,
                     const unsigned char c256[kColourCells]);
