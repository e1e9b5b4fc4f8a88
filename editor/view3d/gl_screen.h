// Whether a screen can show the 3-D view, and the visual it is drawn with.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

namespace view3d {

// The visual for the view (true colour, double-buffered, with a depth buffer), or null with the
// reason in `why`, written for the user: a display without OpenGL, a screen without a TrueColor
// visual deep enough for shading. Free the result with XFree.
XVisualInfo *chooseVisual(Display *display, int screen, std::string &why);

} // namespace view3d
