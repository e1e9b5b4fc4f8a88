// A component: a named C++ object that owns one widget subtree, its base widget.
#pragma once

#include "platform/vk/VkCallbackObject.h"

#include <X11/Intrinsic.h>
#include <string>

class VkComponent : public VkCallbackObject {
public:
    explicit VkComponent(const char *name);
    ~VkComponent() override;

    const char *name() const { return _name.c_str(); }
    Widget baseWidget() const { return _baseWidget; }
    operator Widget() const { return _baseWidget; }
    virtual const char *className() const { return "VkComponent"; }

    virtual void show();
    virtual void hide();
    virtual bool isShown() const;

    // Adds X resource lines ("*fooLabel.labelString: Foo") as defaults for the widgets that will be
    // created below `w`. The lines are scoped to `w`'s name, so two dialogs may give the same item
    // name different labels; a resource the user or the application set already wins.
    static void setDefaultResources(Widget w, const char *const *resourceLines);

    // Name of the callback called with the component as caller just before it is destroyed.
    static const char *const deleteCallback;

protected:
    // Lets the component notice when Xt destroys its base widget (with a parent, for example),
    // so that it never touches a destroyed widget.
    void installDestroyHandler();
    // Undoes installDestroyHandler() and forgets the base widget, for a component whose widgets
    // are destroyed with another widget (a shell) by its own destructor.
    void releaseBaseWidget();
    virtual void widgetDestroyed();

    std::string _name;
    Widget _baseWidget = nullptr;

private:
    static void widgetDestroyedCallback(Widget, XtPointer clientData, XtPointer);
};
