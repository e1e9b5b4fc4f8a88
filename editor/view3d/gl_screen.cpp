// Choosing the 3-D view's visual: the checks come before the drawing widget is made, which would
// otherwise end the program on a screen it cannot use.
#include "editor/view3d/gl_screen.h"

#include <GL/glx.h>

#include <cstdio>

namespace view3d {

namespace {

// Fewer bits than this per pixel band shading and fog visibly.
constexpr int minTrueColorDepth = 15;

// Looks through all TrueColor visuals of the screen, not just the default one. Depth is compared
// by hand because XGetVisualInfo can only match an exact depth. If none matches, the count is 0
// and the answer is false.
bool hasTrueColor(Display *display, int screen) {
    XVisualInfo want{};
    want.screen = screen;
    want.c_class = TrueColor;
    int count = 0;
    XVisualInfo *found = XGetVisualInfo(display, VisualScreenMask | VisualClassMask, &want, &count);
    bool deep = false;
    for (int i = 0; i < count; ++i)
        deep = deep || found[i].depth >= minTrueColorDepth;
    if (found)
        XFree(found);
    return deep;
}

// Describes the default visual, for example "8-bit PseudoColor", which may differ from the visuals
// that hasTrueColor examined.
std::string screenWords(Display *display, int screen) {
    Visual *visual = DefaultVisual(display, screen);
    const char *kind = "TrueColor";
    switch (visual->c_class) {
    case PseudoColor:
        kind = "PseudoColor";
        break;
    case StaticColor:
        kind = "StaticColor";
        break;
    case GrayScale:
        kind = "GrayScale";
        break;
    case StaticGray:
        kind = "StaticGray";
        break;
    case DirectColor:
        kind = "DirectColor";
        break;
    default:
        break;
    }
    char text[96];
    std::snprintf(text, sizeof text, "%d-bit %s", DefaultDepth(display, screen), kind);
    return text;
}

} // namespace

// On success `why` is empty and the caller must release the visual with XFree; on failure the
// result is null and `why` holds the message.
XVisualInfo *chooseVisual(Display *display, int screen, std::string &why) {
    why.clear();
    int errorBase = 0, eventBase = 0;
    bool glx = glXQueryExtension(display, &errorBase, &eventBase);
    bool trueColor = hasTrueColor(display, screen);
    // Both conditions are tested before reporting, so a screen that fails both gets both reasons.
    if (!glx || !trueColor) {
        why = "The 3D view cannot be shown on this " + screenWords(display, screen) + " screen:";
        if (!glx)
            why += "\nthe display offers no OpenGL (no GLX extension)";
        if (!trueColor)
            why += "\nthe screen has no TrueColor visual of 15 bits or more";
        return nullptr;
    }
    // The sizes are minimums, while GLX_RGBA and GLX_DOUBLEBUFFER are flags that take no value.
    // None must end the list.
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 4,   GLX_GREEN_SIZE, 4, GLX_BLUE_SIZE,
                        4,        GLX_DEPTH_SIZE,   16,           None};
    XVisualInfo *visual = glXChooseVisual(display, screen, attributes);
    if (!visual)
        why = "The 3D view cannot be shown on this screen:\nOpenGL offers no double-buffered TrueColor "
              "visual with a depth buffer";
    return visual;
}

} // namespace view3d
