// Counts the X protocol errors of the requests made while it lives, instead of letting Xlib's
// default handler end the program: for requests that may fail for reasons outside the program
// (a window of another client that vanishes, a pixmap the server has no memory for). Errors of
// earlier requests are flushed out first, so none is caught by mistake. Traps nest: an outer trap
// counts the errors of an inner one too.
#pragma once

#include <X11/Xlib.h>

class VkErrorTrap {
public:
    explicit VkErrorTrap(Display *dpy) : _dpy(dpy) {
        XSync(_dpy, False);
        _start = _errors;
        _previous = XSetErrorHandler(count);
    }
    ~VkErrorTrap() {
        XSync(_dpy, False);
        XSetErrorHandler(_previous);
    }
    VkErrorTrap(const VkErrorTrap &) = delete;
    VkErrorTrap &operator=(const VkErrorTrap &) = delete;

    // Errors of the requests made so far (waits for the server's answers).
    int errors() {
        XSync(_dpy, False);
        return _errors - _start;
    }
    bool failed() { return errors() != 0; }

private:
    static int count(Display *, XErrorEvent *) {
        ++_errors;
        return 0;
    }
    static inline int _errors = 0;
    Display *_dpy;
    int _start;
    XErrorHandler _previous;
};
