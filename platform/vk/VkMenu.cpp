/*
 * Builds Motif menus as a tree of objects whose concrete classes create their widgets in their
 * constructors, inside the parent menu's container widget. Tables are walked row by row through
 * the same add functions that callers use singly, and submenu rows recurse into their own tables.
 * A menu has a base widget and a container for its items: one widget for a menu bar, two for a
 * submenu, and the teardown code turns on that difference. The container must exist before items
 * are added.
 */
#include "platform/vk/VkMenu.h"

#include "platform/vk/VkText.h"

#include <Xm/CascadeB.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>
#include <Xm/ToggleB.h>
#include <cstring>
#include <strings.h>

namespace {

// The client data is the address of a Widget field, so the object that holds the field must remove
// this callback before it goes away.
void clearOnDestroy(Widget, XtPointer clientData, XtPointer) {
    *static_cast<Widget *>(clientData) = nullptr;
}

} // namespace

VkMenuItem::VkMenuItem(const char *name, VkMenu *parent) : VkComponent(name), _parent(parent) {}

VkMenuItem::~VkMenuItem() = default;

void VkMenuItem::activate() {
    if (_baseWidget)
        XtSetSensitive(_baseWidget, True);
}

void VkMenuItem::deactivate() {
    if (_baseWidget)
        XtSetSensitive(_baseWidget, False);
}

void VkMenuItem::setLabel(const char *label) {
    vkSetLabelText(_baseWidget, label);
}

// Makes no widget, which lets VkMenuToggle share the undo callback's storage and create a toggle
// button instead of a push button.
VkMenuAction::VkMenuAction(const char *name, VkMenu *parent, XtCallbackProc undoCallback)
    : VkMenuItem(name, parent), _undoCallback(undoCallback) {}

VkMenuAction::VkMenuAction(VkMenu *parent, const char *name, XtCallbackProc callback, XtPointer clientData,
                           XtCallbackProc undoCallback)
    : VkMenuAction(name, parent, undoCallback) {
    _baseWidget = XmCreatePushButton(parent->menuWidget(), const_cast<char *>(name), nullptr, 0);
    if (callback)
        XtAddCallback(_baseWidget, XmNactivateCallback, callback, clientData);
    installDestroyHandler();
    XtManageChild(_baseWidget);
}

VkMenuToggle::VkMenuToggle(VkMenu *parent, const char *name, XtCallbackProc callback, XtPointer clientData,
                           XtCallbackProc undoCallback)
    : VkMenuAction(name, parent, undoCallback) {
    Arg args[2];
    // Motif by default hides the indicator of an unset toggle in a menu; this keeps the empty box
    // in view.
    XtSetArg(args[0], XmNvisibleWhenOff, True);
    XtSetArg(args[1], XmNindicatorType, XmN_OF_MANY);
    _baseWidget = XmCreateToggleButton(parent->menuWidget(), const_cast<char *>(name), args, 2);
    if (callback)
        XtAddCallback(_baseWidget, XmNvalueChangedCallback, callback, clientData);
    installDestroyHandler();
    XtManageChild(_baseWidget);
}

void VkMenuToggle::setVisualState(bool on) {
    if (_baseWidget)
        XmToggleButtonSetState(_baseWidget, on ? True : False, False);
}

void VkMenuToggle::setStateAndNotify(bool on) {
    if (_baseWidget)
        XmToggleButtonSetState(_baseWidget, on ? True : False, True);
}

bool VkMenuToggle::getState() const {
    return _baseWidget && XmToggleButtonGetState(_baseWidget);
}

VkMenuLabel::VkMenuLabel(VkMenu *parent, const char *name) : VkMenuItem(name, parent) {
    _baseWidget = XmCreateLabel(parent->menuWidget(), const_cast<char *>(name), nullptr, 0);
    installDestroyHandler();
    XtManageChild(_baseWidget);
}

VkMenuSeparator::VkMenuSeparator(VkMenu *parent, const char *name) : VkMenuItem(name, parent) {
    _baseWidget = XmCreateSeparator(parent->menuWidget(), const_cast<char *>(name), nullptr, 0);
    installDestroyHandler();
    XtManageChild(_baseWidget);
}

VkMenu::VkMenu(const char *name, VkMenu *parent) : VkMenuItem(name, parent) {}

VkMenu::~VkMenu() {
    // Items go first, while the pane that holds their widgets still exists.
    _items.clear();
    // A submenu's pane is created under the parent menu, not under the cascade button, so it is
    // destroyed separately. The callback is removed first because Xt may delay the destruction
    // until this object, and its field, are gone.
    if (_menuWidget && _menuWidget != _baseWidget) {
        XtRemoveCallback(_menuWidget, XmNdestroyCallback, clearOnDestroy, &_menuWidget);
        XtDestroyWidget(_menuWidget);
    }
}

void VkMenu::widgetDestroyed() {
    // A menu bar has no clearOnDestroy callback, so its container pointer is cleared here; a
    // submenu's pane clears its own. The test needs _baseWidget as it was, hence it precedes the
    // base class call.
    if (_menuWidget == _baseWidget)
        _menuWidget = nullptr;
    VkMenuItem::widgetDestroyed();
}

VkMenuAction *VkMenu::addAction(const char *name, XtCallbackProc callback, XtPointer clientData,
                                XtCallbackProc undoCallback) {
    return adopt(new VkMenuAction(this, name, callback, clientData, undoCallback));
}

VkMenuToggle *VkMenu::addToggle(const char *name, XtCallbackProc callback, XtPointer clientData,
                                int initialState) {
    VkMenuToggle *toggle = adopt(new VkMenuToggle(this, name, callback, clientData));
    // With -1 the toggle keeps the state it was created with; 0 sets it off and 1 on, in both
    // cases without calling the callback.
    if (initialState >= 0)
        toggle->setVisualState(initialState != 0);
    return toggle;
}

VkMenuLabel *VkMenu::addLabel(const char *name) {
    return adopt(new VkMenuLabel(this, name));
}

VkMenuSeparator *VkMenu::addSeparator(const char *name) {
    return adopt(new VkMenuSeparator(this, name));
}

VkSubMenu *VkMenu::addSubmenu(const char *name, const VkMenuDesc *desc, XtPointer defaultClientData) {
    VkSubMenu *submenu = adopt(new VkSubMenu(this, name));
    submenu->addDesc(desc, defaultClientData);
    return submenu;
}

VkSubMenu *VkMenu::addRadioSubmenu(const char *name, const VkMenuDesc *desc, XtPointer defaultClientData) {
    VkSubMenu *submenu = adopt(new VkSubMenu(this, name, true));
    submenu->addDesc(desc, defaultClientData);
    return submenu;
}

void VkMenu::addDesc(const VkMenuDesc *desc, XtPointer defaultClientData) {
    for (; desc && desc->menuType != END; ++desc) {
        XtPointer clientData = desc->clientData ? desc->clientData : defaultClientData;
        switch (desc->menuType) {
        case ACTION:
            addAction(desc->name, desc->callback, clientData, desc->undoCallback);
            break;
        case TOGGLE:
            addToggle(desc->name, desc->callback, clientData);
            break;
        case LABEL:
            addLabel(desc->name);
            break;
        case SEPARATOR:
            // A null name has to be replaced here, since addSeparator's default argument covers
            // only an omitted one.
            addSeparator(desc->name ? desc->name : "separator");
            break;
        case SUBMENU:
            // Rows of the nested table fall back to the menu's default client data, not to the
            // client data of this row.
            addSubmenu(desc->name, desc->submenu, defaultClientData);
            break;
        case RADIOSUBMENU:
            addRadioSubmenu(desc->name, desc->submenu, defaultClientData);
            break;
        case END:
            break;
        }
    }
}

VkMenuItem *VkMenu::findNamedItem(const char *name, bool caseless) const {
    if (!name)
        return nullptr;
    auto same = [&](const char *other) {
        return caseless ? strcasecmp(name, other) == 0 : std::strcmp(name, other) == 0;
    };
    // All direct items are tried before any submenu is entered, so an item of this menu wins over
    // one of the same name nested in an earlier submenu.
    for (const auto &item : _items)
        if (same(item->name()))
            return item.get();
    for (const auto &item : _items) {
        auto *menu = dynamic_cast<VkMenu *>(item.get());
        if (!menu)
            continue;
        if (VkMenuItem *found = menu->findNamedItem(name, caseless))
            return found;
    }
    return nullptr;
}

VkSubMenu::VkSubMenu(VkMenu *parent, const char *name, bool radio) : VkMenu(name, parent), _radio(radio) {
    std::string paneName = std::string(name) + "Pane";
    Arg args[1];
    XtSetArg(args[0], XmNradioBehavior, radio ? True : False);
    // The pane is made first because the cascade button takes it as XmNsubMenuId. For the name
    // "File" the pane is called "FilePane".
    _menuWidget = XmCreatePulldownMenu(parent->menuWidget(), paneName.data(), args, 1);
    XtAddCallback(_menuWidget, XmNdestroyCallback, clearOnDestroy, &_menuWidget);
    XtSetArg(args[0], XmNsubMenuId, _menuWidget);
    _baseWidget = XmCreateCascadeButton(parent->menuWidget(), const_cast<char *>(name), args, 1);
    installDestroyHandler();
    XtManageChild(_baseWidget);
}

VkMenuBar::VkMenuBar(Widget parent, const char *name) : VkMenu(name, nullptr) {
    _baseWidget = XmCreateMenuBar(parent, const_cast<char *>(name), nullptr, 0);
    _menuWidget = _baseWidget;
    installDestroyHandler();
    XtManageChild(_baseWidget);
}
