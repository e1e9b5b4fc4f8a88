// Menus: a menu bar, its panes and their items, built from descriptor tables or one by one.
#pragma once

#include "platform/vk/VkComponent.h"

#include <X11/Intrinsic.h>
#include <memory>
#include <vector>

enum VkMenuItemType { END, ACTION, TOGGLE, LABEL, SEPARATOR, SUBMENU, RADIOSUBMENU };

// One row of a menu table; a table ends with a row of type END. `name` is the item's name, which
// is also its label unless a resource gives another. An action's or toggle's callback gets the
// row's client data, or the menu's default client data (the window, for window menus) when the
// row has none. The undo callback is kept for the table's sake; nothing calls it.
struct VkMenuDesc {
    VkMenuItemType menuType;
    const char *name;
    XtCallbackProc callback = nullptr;
    VkMenuDesc *submenu = nullptr;
    XtPointer clientData = nullptr;
    XtCallbackProc undoCallback = nullptr;
};

class VkMenu;

class VkMenuItem : public VkComponent {
public:
    ~VkMenuItem() override;
    virtual VkMenuItemType menuType() const = 0;
    const char *className() const override { return "VkMenuItem"; }
    // Sensitivity: a deactivated item is shown greyed and does not react.
    void activate();
    void deactivate();
    void setLabel(const char *label);
    VkMenu *parentMenu() const { return _parent; }

protected:
    VkMenuItem(const char *name, VkMenu *parent);
    VkMenu *_parent;
};

class VkMenuAction : public VkMenuItem {
public:
    VkMenuAction(VkMenu *parent, const char *name, XtCallbackProc callback, XtPointer clientData,
                 XtCallbackProc undoCallback = nullptr);
    VkMenuItemType menuType() const override { return ACTION; }
    XtCallbackProc undoCallback() const { return _undoCallback; }

protected:
    VkMenuAction(const char *name, VkMenu *parent, XtCallbackProc undoCallback);
    XtCallbackProc _undoCallback;
};

class VkMenuToggle : public VkMenuAction {
public:
    VkMenuToggle(VkMenu *parent, const char *name, XtCallbackProc callback, XtPointer clientData,
                 XtCallbackProc undoCallback = nullptr);
    VkMenuItemType menuType() const override { return TOGGLE; }
    // Shows the toggle on or off without calling its callback.
    void setVisualState(bool on);
    // Sets the state and calls the callback, as a user's choice would.
    void setStateAndNotify(bool on);
    bool getState() const;
};

class VkMenuLabel : public VkMenuItem {
public:
    VkMenuLabel(VkMenu *parent, const char *name);
    VkMenuItemType menuType() const override { return LABEL; }
};

class VkMenuSeparator : public VkMenuItem {
public:
    VkMenuSeparator(VkMenu *parent, const char *name);
    VkMenuItemType menuType() const override { return SEPARATOR; }
};

class VkSubMenu;

// A menu owns its items. Items are built at once into the menu's row-column widget.
class VkMenu : public VkMenuItem {
public:
    ~VkMenu() override;
    const char *className() const override { return "VkMenu"; }

    VkMenuAction *addAction(const char *name, XtCallbackProc callback, XtPointer clientData = nullptr,
                            XtCallbackProc undoCallback = nullptr);
    VkMenuToggle *addToggle(const char *name, XtCallbackProc callback, XtPointer clientData = nullptr,
                            int initialState = -1);
    VkMenuLabel *addLabel(const char *name);
    VkMenuSeparator *addSeparator(const char *name = "separator");
    VkSubMenu *addSubmenu(const char *name, const VkMenuDesc *desc = nullptr,
                          XtPointer defaultClientData = nullptr);
    VkSubMenu *addRadioSubmenu(const char *name, const VkMenuDesc *desc = nullptr,
                               XtPointer defaultClientData = nullptr);
    // Adds the rows of `desc` up to its END row.
    void addDesc(const VkMenuDesc *desc, XtPointer defaultClientData);

    // The item called `name` in this menu or, depth first, in any of its submenus; null if none.
    VkMenuItem *findNamedItem(const char *name, bool caseless = false) const;
    int numItems() const { return static_cast<int>(_items.size()); }
    VkMenuItem *item(int i) const { return i >= 0 && i < numItems() ? _items[i].get() : nullptr; }
    VkMenuItem *operator[](int i) const { return item(i); }
    // The row-column widget that holds the items (the menu bar, or a submenu's pane).
    Widget menuWidget() const { return _menuWidget; }

protected:
    VkMenu(const char *name, VkMenu *parent);
    void widgetDestroyed() override;
    template <class T> T *adopt(T *item) {
        _items.emplace_back(item);
        return item;
    }
    Widget _menuWidget = nullptr;
    std::vector<std::unique_ptr<VkMenuItem>> _items;
};

// A cascade button in its parent menu with a pulldown pane; baseWidget() is the cascade button.
class VkSubMenu : public VkMenu {
public:
    VkSubMenu(VkMenu *parent, const char *name, bool radio = false);
    VkMenuItemType menuType() const override { return _radio ? RADIOSUBMENU : SUBMENU; }
    Widget pulldown() const { return _menuWidget; }

private:
    bool _radio;
};

class VkMenuBar : public VkMenu {
public:
    VkMenuBar(Widget parent, const char *name = "menuBar");
    VkMenuItemType menuType() const override { return SUBMENU; }
};
