/*
 * Ties a C++ window object to its popup shell and main window, whichever of the two sides goes
 * first. The constructor builds the widgets, hooks up the close and destroy callbacks and
 * registers with the application; the destructor undoes this. The callbacks carry the object as
 * client data and null its pointers when the widgets die, so most methods first test _shell or
 * _baseWidget.
 */
#include "platform/vk/VkWindow.h"

#include "platform/vk/VkApp.h"

#include <X11/Shell.h>
#include <Xm/MainW.h>
#include <Xm/Protocols.h>

VkWindow::VkWindow(const char *name, ArgList args, Cardinal argCount) : VkComponent(name) {
    Widget parent = theApplication->baseWidget();
    _shell = XtCreatePopupShell(_name.c_str(), topLevelShellWidgetClass, parent, args, argCount);
    // Otherwise Motif would act on the close button by itself and destroy the shell; the protocol
    // callback below decides instead.
    XtVaSetValues(_shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
    Atom wmDelete = XmInternAtom(XtDisplay(_shell), const_cast<char *>("WM_DELETE_WINDOW"), False);
    XmAddWMProtocolCallback(_shell, wmDelete, wmDeleteCallback, this);
    XtAddCallback(_shell, XmNdestroyCallback, shellDestroyedCallback, this);
    _baseWidget = XmCreateMainWindow(_shell, const_cast<char *>("mainWindow"), nullptr, 0);
    installDestroyHandler();
    XtManageChild(_baseWidget);
    theApplication->addWindow(this);
}

VkWindow::~VkWindow() {
    if (theApplication)
        theApplication->removeWindow(this);
    delete _menuBar;
    _menuBar = nullptr;
    if (_shell) {
        // Xt may put off the actual destruction until event dispatch ends, when this callback
        // would write into a deleted object.
        XtRemoveCallback(_shell, XmNdestroyCallback, shellDestroyedCallback, this);
        Widget shell = _shell;
        _shell = nullptr;
        // The shell takes the main window with it; the component must not destroy it again.
        releaseBaseWidget();
        XtDestroyWidget(shell);
    }
}

void VkWindow::widgetDestroyed() {
    // The view is a child of the main window and dies with it.
    _view = nullptr;
    VkComponent::widgetDestroyed();
}

void VkWindow::shellDestroyedCallback(Widget, XtPointer clientData, XtPointer) {
    auto *window = static_cast<VkWindow *>(clientData);
    window->_shell = nullptr;
}

VkMenuBar *VkWindow::menu() {
    if (!_menuBar && _baseWidget) {
        _menuBar = new VkMenuBar(_baseWidget);
        XtVaSetValues(_baseWidget, XmNmenuBar, _menuBar->baseWidget(), nullptr);
    }
    return _menuBar;
}

VkSubMenu *VkWindow::addMenuPane(const char *name, const VkMenuDesc *desc) {
    return menu()->addSubmenu(name, desc, this);
}

VkSubMenu *VkWindow::addRadioMenuPane(const char *name, const VkMenuDesc *desc) {
    return menu()->addRadioSubmenu(name, desc, this);
}

void VkWindow::addView(Widget view) {
    if (!_baseWidget || !view)
        return;
    _view = view;
    XtVaSetValues(_baseWidget, XmNworkWindow, view, nullptr);
    XtManageChild(view);
}

void VkWindow::addView(VkComponent *view) {
    if (view)
        addView(view->baseWidget());
}

void VkWindow::removeView() {
    if (!_view || !_baseWidget)
        return;
    // The view is only unmanaged, not destroyed, so its widget can be passed to addView again.
    XtUnmanageChild(_view);
    XtVaSetValues(_baseWidget, XmNworkWindow, nullptr, nullptr);
    _view = nullptr;
}

void VkWindow::setTitle(const char *title) {
    if (_shell)
        XtVaSetValues(_shell, XmNtitle, title, XmNiconName, title, nullptr);
}

void VkWindow::show() {
    if (!_shell)
        return;
    XtPopup(_shell, XtGrabNone);
    _shown = true;
}

void VkWindow::hide() {
    if (!_shell)
        return;
    XtPopdown(_shell);
    _shown = false;
}

void VkWindow::raise() {
    if (_shell && XtIsRealized(_shell))
        XRaiseWindow(XtDisplay(_shell), XtWindow(_shell));
}

void VkWindow::handleWmDeleteMessage() {
    int shown = 0;
    // The count includes this window if it is shown: with two shown it is hidden, with one the
    // application quits.
    for (VkWindow *window : theApplication->windows())
        shown += window->isShown() ? 1 : 0;
    if (shown <= 1)
        theApplication->quitYourself();
    else
        hide();
}

void VkWindow::wmDeleteCallback(Widget, XtPointer clientData, XtPointer) {
    static_cast<VkWindow *>(clientData)->handleWmDeleteMessage();
}
