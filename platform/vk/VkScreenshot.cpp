/*
 * Reads areas of the root window through Xlib and writes them as PNG files. Both save methods
 * reduce their target to one rectangle in root coordinates and hand it to saveRootArea, which
 * clips it to the screen, fetches the pixels, has toRgb turn them into bytes and passes these to
 * vkWritePng. Since the pixels come from the root, whatever lies over the area is in the picture
 * too. The search for visible shells is a separate walk of the widget tree, whose result can serve
 * as input for saveWidgets.
 */
#include "platform/vk/VkScreenshot.h"

#include "platform/vk/VkPng.h"

#include <X11/IntrinsicP.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// Bit position and width of a TrueColor channel mask, to scale its value to 8 bits.
struct Channel {
    int shift = 0;
    int bits = 0;
    explicit Channel(unsigned long mask) {
        // With a zero mask the loop below would never meet a 1 bit and never end.
        if (!mask)
            return;
        // A mask of 0xF800 takes 11 shifts to reach its lowest 1 bit, then has five of them: shift
        // 11, bits 5.
        while (!(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        while (mask & 1) {
            mask >>= 1;
            ++bits;
        }
    }
    uint8_t value(unsigned long pixel) const {
        // An empty channel would otherwise divide by zero below.
        if (bits == 0)
            return 0;
        unsigned long v = (pixel >> shift) & ((1ul << bits) - 1);
        // Scaling by the channel's maximum makes full intensity come out as 255: with 5 bits, 31
        // gives 255 and 16 gives 131.
        return static_cast<uint8_t>(v * 255 / ((1ul << bits) - 1));
    }
};

// Converts an image of the screen to 8-bit RGB rows, whatever the visual.
std::vector<uint8_t> toRgb(Display *display, XImage *image, Visual *visual, Colormap colormap) {
    std::vector<uint8_t> rgb(static_cast<size_t>(image->width) * image->height * 3);
    size_t at = 0;
    if (visual->c_class == TrueColor || visual->c_class == DirectColor) {
        Channel red(visual->red_mask), green(visual->green_mask), blue(visual->blue_mask);
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x) {
                unsigned long pixel = XGetPixel(image, x, y);
                rgb[at++] = red.value(pixel);
                rgb[at++] = green.value(pixel);
                rgb[at++] = blue.value(pixel);
            }
        return rgb;
    }
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            // For other visuals the pixel is an index into the colormap, so the server is asked
            // for each one; its components have 16 bits, of which the high byte is kept.
            XColor color{};
            color.pixel = XGetPixel(image, x, y);
            XQueryColor(display, colormap, &color);
            rgb[at++] = static_cast<uint8_t>(color.red >> 8);
            rgb[at++] = static_cast<uint8_t>(color.green >> 8);
            rgb[at++] = static_cast<uint8_t>(color.blue >> 8);
        }
    return rgb;
}

bool saveRootArea(Display *display, int screen, int x, int y, int width, int height, const std::string &path,
                  std::string &error) {
    Window root = RootWindow(display, screen);
    int screenWidth = DisplayWidth(display, screen), screenHeight = DisplayHeight(display, screen);
    // XGetImage fails with a BadMatch error if the rectangle leaves the root window. An area at x
    // = -20 with width 100 is cut to 0..80.
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(screenWidth, x + width), y1 = std::min(screenHeight, y + height);
    if (x1 <= x0 || y1 <= y0) {
        error = "cannot save a picture of " + path + ": the window is not on the screen";
        return false;
    }
    // Waits until the server has handled the requests sent so far, so that drawing already asked
    // for is in the image.
    XSync(display, False);
    XImage *image = XGetImage(display, root, x0, y0, static_cast<unsigned>(x1 - x0),
                              static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
    if (!image) {
        error = "cannot save a picture of " + path + ": the screen could not be read";
        return false;
    }
    std::vector<uint8_t> rgb =
        toRgb(display, image, DefaultVisual(display, screen), DefaultColormap(display, screen));
    // The size is read before the image is freed; rgb holds its own copy of the pixels.
    int w = image->width, h = image->height;
    XDestroyImage(image);
    return vkWritePng(path, w, h, rgb, error);
}

void collectShells(Widget w, std::vector<Widget> &out) {
    // Gadgets have neither windows nor popups.
    if (!XtIsWidget(w))
        return;
    // A shell has a window to ask about only once realized. IsViewable also requires mapped
    // ancestors, so a popped-down shell is left out.
    if (XtIsShell(w) && XtIsRealized(w)) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(XtDisplay(w), XtWindow(w), &attributes) &&
            attributes.map_state == IsViewable)
            out.push_back(w);
    }
    // Popup shells are kept in a list apart from the children, and any widget can have them, so
    // this comes before the composite test.
    for (Cardinal i = 0; i < w->core.num_popups; ++i)
        collectShells(w->core.popup_list[i], out);
    if (XtIsComposite(w)) {
        auto *composite = reinterpret_cast<CompositeWidget>(w);
        for (Cardinal i = 0; i < composite->composite.num_children; ++i)
            collectShells(composite->composite.children[i], out);
    }
}

} // namespace

bool VkScreenshot::saveWindow(Display *display, Window window, const std::string &path, std::string &error) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) {
        error = "cannot save a picture of " + path + ": no such window";
        return false;
    }
    int screen = XScreenNumberOfScreen(attributes.screen);
    Window child;
    int x = 0, y = 0;
    // Turns the window's own origin into root coordinates, the ones saveRootArea works in.
    XTranslateCoordinates(display, window, RootWindow(display, screen), 0, 0, &x, &y, &child);
    return saveRootArea(display, screen, x, y, attributes.width, attributes.height, path, error);
}

bool VkScreenshot::saveWidgets(const std::vector<Widget> &widgets, const std::string &path,
                               std::string &error) {
    // Inverted limits, so that the first realized widget replaces all four.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    Display *display = nullptr;
    int screen = 0;
    for (Widget w : widgets) {
        if (!w || !XtIsRealized(w))
            continue;
        display = XtDisplayOfObject(w);
        screen = XScreenNumberOfScreen(XtScreenOfObject(w));
        Window child;
        int x = 0, y = 0;
        XTranslateCoordinates(display, XtWindowOfObject(w), RootWindow(display, screen), 0, 0, &x, &y,
                              &child);
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + static_cast<int>(w->core.width));
        bottom = std::max(bottom, y + static_cast<int>(w->core.height));
    }
    // Still null when the list was empty or held only null or unrealized widgets; the limits are
    // then meaningless.
    if (!display) {
        error = "cannot save a picture of " + path + ": no window is shown";
        return false;
    }
    return saveRootArea(display, screen, left, top, right - left, bottom - top, path, error);
}

std::vector<Widget> VkScreenshot::shownShells(Widget root) {
    std::vector<Widget> shells;
    if (root)
        collectShells(root, shells);
    return shells;
}
