// A user's clicks and typing, done through the widgets' own actions and callbacks, so that
// tests (and scripted dialog answers) exercise the same code paths as a person would.
#pragma once

#include <X11/Intrinsic.h>

class VkSimulate {
public:
    // Presses a push button or flips a toggle button, as the keyboard's select key does.
    static void click(Widget button);
    // Sets a toggle button to `on` by clicking it if it is not already so.
    static void setToggle(Widget toggle, bool on);
    // Replaces the whole text of a text field by `text`, as typing it would.
    static void typeText(Widget textField, const char *text);
    // Picks entry `index` (counting the pane's managed buttons) of an option menu.
    static void chooseOption(Widget optionMenu, int index);
};
