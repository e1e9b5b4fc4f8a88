// A top-level window: a shell holding a Motif main window with a menu bar and one view.
#pragma once

#include "platform/vk/VkComponent.h"
#include "platform/vk/VkMenu.h"

#include <X11/Intrinsic.h>

class VkWindow : public VkComponent {
public:
    // Creates the shell (named `name`, which is also the default title) and the main window
    // widget "mainWindow", the base widget. The window registers with the application, which
    // deletes the windows still open when it quits; create windows with new.
    explicit VkWindow(const char *name, ArgList args = nullptr, Cardinal argCount = 0);
    ~VkWindow() override;
    const char *className() const override { return "VkWindow"; }

    Widget shellWidget() const { return _shell; }
    Widget mainWindowWidget() const { return _baseWidget; }

    // The menu bar, created with its first pane.
    VkMenuBar *menu();
    // Adds a pulldown pane called `name` to the menu bar with the rows of `desc`; the rows' callbacks
    // get this window as client data unless a row gives its own.
    VkSubMenu *addMenuPane(const char *name, const VkMenuDesc *desc = nullptr);
    VkSubMenu *addRadioMenuPane(const char *name, const VkMenuDesc *desc = nullptr);

    // The view: the widget shown below the menu bar (it must be a child of mainWindowWidget()).
    void addView(Widget view);
    void addView(VkComponent *view);
    void removeView();
    Widget viewWidget() const { return _view; }

    void setTitle(const char *title);
    void show() override;
    void hide() override;
    void raise();
    bool isShown() const override { return _shell && _shown; }

protected:
    // The window manager's close button. The last shown window quits the application; any other
    // is hidden.
    virtual void handleWmDeleteMessage();
    void widgetDestroyed() override;

private:
    static void wmDeleteCallback(Widget, XtPointer clientData, XtPointer);
    static void shellDestroyedCallback(Widget, XtPointer clientData, XtPointer);

    Widget _shell = nullptr;
    Widget _view = nullptr;
    VkMenuBar *_menuBar = nullptr;
    bool _shown = false;
};
