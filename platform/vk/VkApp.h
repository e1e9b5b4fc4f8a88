// The application object: display connection, event loop, windows, busy state.
#pragma once

#include "platform/vk/VkComponent.h"

#include <X11/Intrinsic.h>
#include <memory>
#include <string>
#include <vector>

class VkWindow;
class VkBusyDialog;

class VkApp : public VkComponent {
public:
    // Opens the display named by -display or $DISPLAY and makes this the one application object
    // (`theApplication`). Xt's own options are taken out of argc/argv, and so is
    // "-screenshot FILE": the program then saves a PNG of its windows once they are drawn, and quits;
    // a dialog waited for in such a run is taken into the picture and answered with its default
    // button, and the program quits after it, so that such a run never waits for anyone.
    // Without a display the program ends with a message on standard error and status 1.
    VkApp(const char *appClassName, int *argc, char **argv, XrmOptionDescRec *options = nullptr,
          int numOptions = 0);
    ~VkApp() override;
    const char *className() const override { return "VkApp"; }

    // Runs the event loop until quitYourself(); then destroys the windows still open and returns.
    virtual void run();
    virtual void quitYourself();
    bool quitting() const { return _quitting; }

    // Busy state: a watch cursor on every window and, if a busy dialog is set, that dialog with
    // `message`. Calls nest; each busy() needs its notBusy().
    void busy(const char *message = nullptr, VkComponent *parent = nullptr);
    void notBusy();
    bool isBusy() const { return _busyDepth > 0; }
    void setBusyDialog(VkBusyDialog *dialog) { _busyDialog = dialog; }
    VkBusyDialog *busyDialog() const { return _busyDialog; }

    void setVersionString(const char *version) { _version = version ? version : ""; }
    const char *versionString() const { return _version.c_str(); }

    const char *applicationClassName() const { return _className.c_str(); }
    Display *display() const { return _display; }
    XtAppContext appContext() const { return _appContext; }
    int argc() const { return static_cast<int>(_argv.size()); }
    const char *argv(int i) const { return i >= 0 && i < argc() ? _argv[i].c_str() : nullptr; }

    // Handles every pending event, repeating until the server has nothing more to send: after
    // this, what the windows show is drawn. Tests and screenshots call it.
    void handlePendingEvents();

    // Windows register themselves so that quitting can close them and the busy state reach them.
    void addWindow(VkWindow *window);
    void removeWindow(VkWindow *window);
    const std::vector<VkWindow *> &windows() const { return _windows; }
    // Shell of the first window that is shown, else the application's own (hidden) shell:
    // the parent for dialogs posted without one.
    Widget dialogParent() const;

private:
    class ScreenshotResponder;
    static Boolean screenshotWorkProc(XtPointer clientData);
    bool takeScreenshot();

    std::string _className;
    std::string _version;
    std::vector<std::string> _argv;
    std::string _screenshotPath;
    XtAppContext _appContext = nullptr;
    Display *_display = nullptr;
    std::vector<VkWindow *> _windows;
    VkBusyDialog *_busyDialog = nullptr;
    int _busyDepth = 0;
    bool _quitting = false;
    int _screenshotIdleRounds = 0;
    bool _screenshotTaken = false;
    bool _screenshotFailed = false;
    std::unique_ptr<ScreenshotResponder> _screenshotResponder;
};

extern VkApp *theApplication;

// An application resource of type Boolean (name and class as in the resource files), or
// `fallback` when no resource file or -xrm option sets it.
bool vkBooleanResource(const char *name, const char *className, bool fallback);
