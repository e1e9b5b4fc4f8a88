// Texture pictures on the screen: colour table, another editor's windows, pixmaps.
#include "editor/tex_pixmap.h"

#include "platform/vk/VkErrorTrap.h"

#include <X11/Intrinsic.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// PseudoColor, GrayScale and the static classes read a pixel as an index into a colour map.
// TrueColor and DirectColor split it into fields by the visual's masks, so they need no table of
// allocated pixels.
bool isColourMapVisual(const Visual *v) {
    return v->c_class != TrueColor && v->c_class != DirectColor;
}

// Asks for zero bytes of the property: the server still reports its type, which stays None when
// the window has no such property. A failed request, as on a window that is gone, counts as not
// having it.
bool hasProperty(Display *dpy, Window w, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(dpy, w, property, 0, 0, False, AnyPropertyType, &type, &format, &items, &after,
                           &data) != Success)
        return false;
    // Xlib can hand back a buffer even for a zero-length read, so it is freed whatever the answer
    // is.
    if (data)
        XFree(data);
    return type != None;
}

// Below `w`, depth first, the first window that carries the window manager's state.
Window findStateBelow(Display *dpy, Window w, Atom wmState) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &count))
        return None;
    Window found = None;
    // All direct children are tested before any of them is searched deeper, so a marked child wins
    // over a marked window further down in an earlier sibling.
    for (unsigned i = 0; i < count && found == None; ++i)
        if (hasProperty(dpy, children[i], wmState))
            found = children[i];
    for (unsigned i = 0; i < count && found == None; ++i)
        found = findStateBelow(dpy, children[i], wmState);
    if (children)
        XFree(children);
    return found;
}

// The client's own window behind a top-level window: a window manager puts it inside a frame of
// its own, and marks it with WM_STATE. Without a window manager it is the window itself.
Window clientWindow(Display *dpy, Window w) {
    // With only-if-exists set, None means that nobody on this display has ever interned WM_STATE,
    // so no window can carry it and the tree need not be walked.
    Atom wmState = XInternAtom(dpy, "WM_STATE", True);
    if (wmState == None || hasProperty(dpy, w, wmState))
        return w;
    Window found = findStateBelow(dpy, w, wmState);
    return found != None ? found : w;
}

// Windows that this process's toolkit made: the editor's own, which must not count as another one.
bool isOwnWindow(Display *dpy, Window w) {
    return XtWindowToWidget(dpy, w) != nullptr;
}

// The result is indexed by pixel: entry p holds the colour of pixel p. `entries` must not exceed
// the size of the map, since the server rejects a query for a pixel outside it.
std::vector<Colour16> readColourMap(Display *dpy, Colormap cmap, int entries) {
    std::vector<XColor> query(static_cast<size_t>(entries));
    for (int p = 0; p < entries; ++p)
        query[size_t(p)].pixel = static_cast<unsigned long>(p);
    XQueryColors(dpy, cmap, query.data(), entries);
    std::vector<Colour16> colours;
    colours.reserve(query.size());
    for (const XColor &c : query)
        colours.push_back({c.red, c.green, c.blue});
    return colours;
}

} // namespace

// Prints nothing; it only tests WM_COMMAND. The whole first word must equal "tavoeditor", so a
// command given with a path in front yields 0, as does a window without the property.
int print_client_properties(Display *dpy, Window w) {
    XTextProperty machine{};
    if (XGetWMClientMachine(dpy, w, &machine) && machine.value)
        XFree(machine.value);
    char **argv = nullptr;
    int argc = 0;
    if (!XGetCommand(dpy, w, &argv, &argc))
        return 0;
    bool editor = argc > 0 && argv && argv[0] && std::strcmp(argv[0], "tavoeditor") == 0;
    if (argv)
        XFreeStringList(argv);
    return editor ? 1 : 0;
}

// The trap spans the whole search because other clients may destroy their windows between
// XQueryTree and the queries on them, and Xlib's default error handler would end the program.
int findTavoeditor(Display *dpy) {
    VkErrorTrap trap(dpy);
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count))
        return 0;
    int found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        if (isOwnWindow(dpy, children[i]))
            continue;
        // Tested a second time because under a window manager the top-level window is a foreign
        // frame, and only the client window inside it shows that it belongs to this process.
        Window client = clientWindow(dpy, children[i]);
        if (!isOwnWindow(dpy, client))
            found = print_client_properties(dpy, client);
    }
    if (children)
        XFree(children);
    return found;
}

void make256table(Display *dpy, unsigned char c256[kColourCells]) {
    const int screen = 0;
    Visual *visual = DefaultVisual(dpy, screen);
    if (!isColourMapVisual(visual)) {
        // No colours are allocated here: each entry is its own cell number, and cellPixels works
        // out the real pixel from the masks.
        for (int k = 0; k < kColourCells; ++k)
            c256[k] = static_cast<unsigned char>(k);
        return;
    }
    Colormap cmap = DefaultColormap(dpy, screen);
    // Only pixels that the colour map has may be queried.
    const int entries = std::min(visual->map_entries, kColourCells);
    auto scan = [&] { return readColourMap(dpy, cmap, entries); };
    // Stays empty when another editor is found, which tells fill256table that it has no way to
    // allocate and must manage with the colours already in the map.
    std::function<bool(const Colour16 &, unsigned long &)> allocate;
    if (!findTavoeditor(dpy))
        allocate = [&](const Colour16 &c, unsigned long &pixel) {
            XColor colour{};
            colour.red = c.red;
            colour.green = c.green;
            colour.blue = c.blue;
            colour.flags = DoRed | DoGreen | DoBlue;
            // Fails when the map has no free cell and no matching shared one. On success the
            // server has written the chosen pixel into `colour`.
            if (!XAllocColor(dpy, cmap, &colour))
                return false;
            pixel = colour.pixel;
            return true;
        };
    unsigned long table[kColourCells];
    // The map is read once for the starting colours, and `scan` itself is passed too so that it
    // can be read again after it changes.
    fill256table(table, scan(), allocate, scan);
    for (int k = 0; k < kColourCells; ++k)
        c256[k] = static_cast<unsigned char>(table[k] & 0xff);
}

// The result is wider than `c256` because a masked pixel, of 24 bits for example, does not fit in
// a byte.
void cellPixels(Display *dpy, const unsigned char c256[kColourCells], unsigned long pixels[kColourCells]) {
    Visual *visual = DefaultVisual(dpy, DefaultScreen(dpy));
    for (int k = 0; k < kColourCells; ++k)
        pixels[k] = isColourMapVisual(visual)
                        ? c256[k]
                        : pixelThroughMasks(k, visual->red_mask, visual->green_mask, visual->blue_mask);
}

Pixmap CreatePixmapFromTAVOTexImg(Display *display, Drawable d, const std::uint8_t *cells, unsigned width,
                                  unsigned height, unsigned long fg, unsigned long bg, unsigned depth,
                                  const unsigned long cellPixel[kColourCells]) {
    VkErrorTrap trap(display);
    Pixmap pixmap = XCreatePixmap(display, d, width, height, depth);
    // Xlib lays the image out for the server's format at this depth (bits per pixel, byte order),
    // so one loop serves screens of every depth.
    XImage *image = XCreateImage(display, DefaultVisual(display, DefaultScreen(display)), depth, ZPixmap, 0,
                                 nullptr, width, height, 32, 0);
    // XCreatePixmap returns an id without waiting for the server, so a nonzero id proves nothing;
    // the trap has to be asked.
    if (!image || trap.failed()) {
        if (image)
            XDestroyImage(image);
        XFreePixmap(display, pixmap);
        return 0;
    }
    // The size is known only now that Xlib has padded the rows to 32 bits: 50 pixels of 8 bits
    // take 52 bytes, so 40 rows need 2080. It must come from malloc because XDestroyImage releases
    // it with free.
    image->data = static_cast<char *>(std::malloc(size_t(image->bytes_per_line) * height));
    if (!image->data) {
        XDestroyImage(image);
        XFreePixmap(display, pixmap);
        return 0;
    }
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            XPutPixel(image, int(x), int(y), cellPixel[cells[size_t(y) * width + x]]);
    XGCValues values{};
    values.foreground = fg;
    values.background = bg;
    // Made on the pixmap itself, since a GC may only be used with drawables of its own depth.
    GC gc = XCreateGC(display, pixmap, GCForeground | GCBackground, &values);
    if (!gc) {
        XDestroyImage(image);
        XFreePixmap(display, pixmap);
        return 0;
    }
    XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, width, height);
    XFreeGC(display, gc);
    XDestroyImage(image);
    // Errors from the drawing requests arrive late, so this check follows the last of them. The
    // pixmap is freed while the trap is still in place, as the id may name nothing on the server.
    if (trap.failed()) {
        XFreePixmap(display, pixmap);
        return 0;
    }
    return pixmap;
}

// The caller owns the returned pixmap and must release it with XFreePixmap. The pixel table is
// worked out anew on each call.
Pixmap texturePixmap(Display *dpy, Screen *screen, std::uint32_t texIndex,
                     const unsigned char c256[kColourCells]) {
    std::optional<CellPicture> picture = texturePicture(tavo_tables, texIndex);
    if (!picture)
        return 0;
    unsigned long pixels[kColourCells];
    cellPixels(dpy, c256, pixels);
    return CreatePixmapFromTAVOTexImg(dpy, RootWindowOfScreen(screen), picture->cells.data(), picture->width,
                                      picture->height, WhitePixelOfScreen(screen), BlackPixelOfScreen(screen),
                                      static_cast<unsigned>(DefaultDepthOfScreen(screen)), pixels);
}
