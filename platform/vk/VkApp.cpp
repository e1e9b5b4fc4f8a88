#include "platform/vk/VkApp.h"

#include "platform/vk/VkDialogs.h"
#include "platform/vk/VkResponder.h"
#include "platform/vk/VkScreenshot.h"
#include "platform/vk/VkWindow.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/cursorfont.h>
#include <Xm/Xm.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

VkApp *theApplication = nullptr;

// Motif, Xt and Xlib keep caches, graphics contexts and per-display records until the process
// ends, and the leak checker of sanitizer builds would report them at every exit. Programs on
// this layer get these suppressions by default; a program may define its own list instead
// (this definition is weak).
extern "C" __attribute__((weak)) const char *__lsan_default_suppressions() {
    return "leak:libXm.so\nleak:libXt.so\nleak:libX11.so\n";
}

namespace {

// Takes "-screenshot FILE" out of the command line before Xt sees it.
std::string takeScreenshotOption(int *argc, char **argv) {
    std::string path;
    int out = 0;
    for (int i = 0; i < *argc; ++i) {
        if (std::strcmp(argv[i], "-screenshot") == 0 && i + 1 < *argc) {
            path = argv[++i];
            continue;
        }
        argv[out++] = argv[i];
    }
    *argc = out;
    argv[out] = nullptr;
    return path;
}

std::string programName(const char *argv0) {
    if (!argv0 || !*argv0)
        return "vkapp";
    const char *slash = std::strrchr(argv0, '/');
    return slash ? slash + 1 : argv0;
}

} // namespace

// A run that only takes a picture must never wait for a person: a dialog waited for is drawn,
// taken into the picture with the windows, and answered with its default button (Cancel for a
// file selection, which has nothing chosen); the program then ends once the operation that
// posted it returns.
class VkApp::ScreenshotResponder : public VkResponder {
public:
    explicit ScreenshotResponder(VkApp &app) : _app(app) {}
    VkDialogManager::VkDialogReason respond(VkDialogManager &dialog) override {
        _app.handlePendingEvents();
        if (!_app._screenshotTaken) {
            _app._screenshotTaken = true;
            if (!_app.takeScreenshot())
                _app._screenshotFailed = true;
        }
        Widget ok = dialog.button(VkDialogManager::OK);
        bool pickFile = dynamic_cast<VkFileSelectionDialog *>(&dialog) != nullptr;
        VkDialogManager::VkDialogReason answer =
            ok && XtIsManaged(ok) && !pickFile ? VkDialogManager::OK : VkDialogManager::CANCEL;
        std::fprintf(stderr, "%s: a %s dialog was answered %s (-screenshot runs wait for nobody)\n", _app.name(),
                     dialog.kind(), answer == VkDialogManager::OK ? "OK" : "Cancel");
        dialog.pressButton(answer);
        if (!dialog.answered())
            dialog.pressButton(VkDialogManager::CANCEL);
        _app.quitYourself();
        return dialog.answer();
    }

private:
    VkApp &_app;
};

VkApp::VkApp(const char *appClassName, int *argc, char **argv, XrmOptionDescRec *options, int numOptions)
    : VkComponent(programName(argc && *argc > 0 ? argv[0] : nullptr).c_str()),
      _className(appClassName ? appClassName : "VkApp") {
    if (theApplication) {
        std::fprintf(stderr, "%s: only one application object may exist\n", name());
        std::exit(1);
    }
    int fallbackArgc = 0;
    char *fallbackArgv[] = {nullptr};
    if (!argc) {
        argc = &fallbackArgc;
        argv = fallbackArgv;
    }
    _screenshotPath = takeScreenshotOption(argc, argv);

    XtToolkitInitialize();
    _appContext = XtCreateApplicationContext();
    _display = XtOpenDisplay(_appContext, nullptr, name(), _className.c_str(), options,
                             static_cast<Cardinal>(numOptions), argc, argv);
    if (!_display) {
        const char *wanted = std::getenv("DISPLAY");
        std::fprintf(stderr, "%s: cannot open X display \"%s\"\n", name(), wanted ? wanted : "");
        std::exit(1);
    }
    for (int i = 0; i < *argc; ++i)
        _argv.emplace_back(argv[i]);

    // The application shell is never shown: windows are shells of their own. It is realized so
    // that dialogs posted before any window exists have a parent window, and it carries the
    // command line (WM_COMMAND), by which other clients, and other copies of the program, know
    // what runs on the display.
    _baseWidget = XtVaAppCreateShell(name(), _className.c_str(), applicationShellWidgetClass, _display,
                                     XmNmappedWhenManaged, False, XmNwidth, 1, XmNheight, 1, XtNargc, *argc,
                                     XtNargv, argv, nullptr);
    XtRealizeWidget(_baseWidget);
    theApplication = this;

    theQuestionDialog = new VkQuestionDialog("Question");
    theWarningDialog = new VkWarningDialog("Warning");
    theInfoDialog = new VkInfoDialog("Information");
    theFileSelectionDialog = new VkFileSelectionDialog("File Selection");
    theBusyDialog = new VkBusyDialog("Busy");
    _busyDialog = theBusyDialog;
    if (!_screenshotPath.empty()) {
        _screenshotResponder = std::make_unique<ScreenshotResponder>(*this);
        VkDialogManager::setResponder(_screenshotResponder.get());
    }
}

VkApp::~VkApp() {
    if (_screenshotResponder)
        VkDialogManager::setResponder(nullptr);
    // Dialogs first: their shells hang below the windows' shells.
    std::vector<VkDialogManager *> dialogs = VkDialogManager::allDialogs();
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it)
        delete *it;
    for (VkWindow *window : std::vector<VkWindow *>(_windows.rbegin(), _windows.rend()))
        delete window;
    theQuestionDialog = nullptr;
    theWarningDialog = nullptr;
    theInfoDialog = nullptr;
    theFileSelectionDialog = nullptr;
    theBusyDialog = nullptr;
    if (_baseWidget) {
        XtDestroyWidget(_baseWidget);
        _baseWidget = nullptr;
    }
    // Destroying the context closes the display as well.
    XtDestroyApplicationContext(_appContext);
    theApplication = nullptr;
}

void VkApp::run() {
    if (!_screenshotPath.empty() && !_screenshotTaken)
        XtAppAddWorkProc(_appContext, screenshotWorkProc, this);
    while (!_quitting)
        XtAppProcessEvent(_appContext, XtIMAll);
    for (VkWindow *window : std::vector<VkWindow *>(_windows.rbegin(), _windows.rend()))
        delete window;
    if (_screenshotFailed)
        std::exit(1);
}

void VkApp::quitYourself() {
    _quitting = true;
    // run() may be waiting for the next event when this is called from a work procedure or a
    // timer; an event sent to our own shell ends that wait.
    if (!_baseWidget || !XtIsRealized(_baseWidget))
        return;
    XEvent wake{};
    wake.xclient.type = ClientMessage;
    wake.xclient.display = _display;
    wake.xclient.window = XtWindow(_baseWidget);
    wake.xclient.message_type = XInternAtom(_display, "VK_WAKE", False);
    wake.xclient.format = 32;
    XSendEvent(_display, XtWindow(_baseWidget), False, NoEventMask, &wake);
    XFlush(_display);
}

void VkApp::handlePendingEvents() {
    // Drawing answers exposure events, which arrive only after the server has handled the
    // requests that caused them; so sync and drain until a sync brings nothing new.
    for (int round = 0; round < 50; ++round) {
        XSync(_display, False);
        if (!XtAppPending(_appContext))
            return;
        while (XtAppPending(_appContext))
            XtAppProcessEvent(_appContext, XtIMAll);
    }
}

void VkApp::addWindow(VkWindow *window) {
    _windows.push_back(window);
}

void VkApp::removeWindow(VkWindow *window) {
    std::erase(_windows, window);
}

Widget VkApp::dialogParent() const {
    for (VkWindow *window : _windows)
        if (window->isShown())
            return window->shellWidget();
    return _baseWidget;
}

void VkApp::busy(const char *message, VkComponent *parent) {
    if (_busyDepth++ == 0) {
        Cursor watch = XCreateFontCursor(_display, XC_watch);
        for (VkWindow *window : _windows)
            if (XtIsRealized(window->shellWidget()))
                XDefineCursor(_display, XtWindow(window->shellWidget()), watch);
        XFreeCursor(_display, watch);
    }
    if (_busyDialog)
        _busyDialog->post(message, parent && parent->baseWidget() ? parent->baseWidget() : nullptr);
    // The caller is about to block: draw the dialog and cursor now, without handling input.
    XSync(_display, False);
    XmUpdateDisplay(_baseWidget);
}

void VkApp::notBusy() {
    if (_busyDepth == 0 || --_busyDepth > 0)
        return;
    for (VkWindow *window : _windows)
        if (XtIsRealized(window->shellWidget()))
            XUndefineCursor(_display, XtWindow(window->shellWidget()));
    if (_busyDialog)
        _busyDialog->unpost();
    XFlush(_display);
}

// Waits until the windows are up and the event queue has stayed empty for a few idle rounds,
// so that every window has drawn itself, then saves the picture and quits.
Boolean VkApp::screenshotWorkProc(XtPointer clientData) {
    auto *app = static_cast<VkApp *>(clientData);
    app->handlePendingEvents();
    if (++app->_screenshotIdleRounds < 5) {
        XtAppAddTimeOut(
            app->_appContext, 100,
            [](XtPointer cd, XtIntervalId *) {
                auto *self = static_cast<VkApp *>(cd);
                XtAppAddWorkProc(self->_appContext, screenshotWorkProc, self);
            },
            app);
        return True;
    }
    if (!app->_screenshotTaken) {
        app->_screenshotTaken = true;
        if (!app->takeScreenshot())
            std::exit(1);
    }
    app->quitYourself();
    return True;
}

bool VkApp::takeScreenshot() {
    std::string error;
    if (VkScreenshot::saveWidgets(VkScreenshot::shownShells(_baseWidget), _screenshotPath, error))
        return true;
    std::fprintf(stderr, "%s: %s\n", name(), error.c_str());
    return false;
}

bool vkBooleanResource(const char *name, const char *className, bool fallback) {
    Boolean value = fallback ? True : False;
    XtResource resource = {const_cast<char *>(name),
                           const_cast<char *>(className),
                           const_cast<char *>(XtRBoolean),
                           sizeof(Boolean),
                           0,
                           const_cast<char *>(XtRImmediate),
                           reinterpret_cast<XtPointer>(static_cast<long>(value))};
    XtGetApplicationResources(theApplication->baseWidget(), &value, &resource, 1, nullptr, 0);
    return value;
}
