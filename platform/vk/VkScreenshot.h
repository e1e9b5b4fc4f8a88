// Pictures of windows as PNG files, for tests and for running without a screen.
#pragma once

#include <X11/Intrinsic.h>
#include <string>
#include <vector>

class VkScreenshot {
public:
    // Saves what `window` shows on the screen, its child windows included. False with a message
    // in `error` on failure; the file is then left as it was.
    static bool saveWindow(Display *display, Window window, const std::string &path, std::string &error);
    // Saves the smallest screen area that holds the windows of all the given widgets (a window
    // and the dialogs open over it), as the screen shows them.
    static bool saveWidgets(const std::vector<Widget> &widgets, const std::string &path, std::string &error);
    // Every shell below `root` (popups included) whose window is on the screen now.
    static std::vector<Widget> shownShells(Widget root);
};
