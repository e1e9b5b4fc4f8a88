/*
 * Ties a component to its base widget in both directions: destroying the object destroys the
 * widget, and a destroy callback clears the pointer if Xt takes the widget first.
 */
#include "platform/vk/VkComponent.h"

#include <X11/StringDefs.h>

const char *const VkComponent::deleteCallback = "deleteCallback";

VkComponent::VkComponent(const char *name) : _name(name ? name : "") {}

VkComponent::~VkComponent() {
    // The derived parts are already gone here, so a handler that asks for a derived caller class
    // gets null from the dynamic_cast.
    callCallbacks(deleteCallback, nullptr);
    if (!_baseWidget)
        return;
    // Kept in a local since releaseBaseWidget() clears the member. That call also removes the
    // destroy callback, so Xt does not call back into an object being destroyed.
    Widget base = _baseWidget;
    releaseBaseWidget();
    XtDestroyWidget(base);
}

void VkComponent::show() {
    if (_baseWidget)
        XtManageChild(_baseWidget);
}

void VkComponent::hide() {
    if (_baseWidget)
        XtUnmanageChild(_baseWidget);
}

bool VkComponent::isShown() const {
    return _baseWidget && XtIsManaged(_baseWidget);
}

void VkComponent::installDestroyHandler() {
    if (_baseWidget)
        XtAddCallback(_baseWidget, XtNdestroyCallback, widgetDestroyedCallback, this);
}

void VkComponent::releaseBaseWidget() {
    if (_baseWidget)
        XtRemoveCallback(_baseWidget, XtNdestroyCallback, widgetDestroyedCallback, this);
    _baseWidget = nullptr;
}

void VkComponent::widgetDestroyed() {
    _baseWidget = nullptr;
}

void VkComponent::widgetDestroyedCallback(Widget, XtPointer clientData, XtPointer) {
    static_cast<VkComponent *>(clientData)->widgetDestroyed();
}
