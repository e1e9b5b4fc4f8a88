// Preference items: the rows of a preference dialog (toggles, texts, option menus, labels,
// separators) and the groups and lists that arrange them.
//
// Every item keeps its value and its changed state in the object as well as in its widgets, so
// items work before they are built (and without a display). Widgets are named after the item:
// "<name>Label" is the item's label and "<name>Base" its base widget (the toggle button of a
// toggle, the text field of a text, the option menu of an option, the text of a label), so that
// resource lines such as "*nameLabel.labelString: Name:" set their texts. A label or base text
// that no resource sets is empty.
#pragma once

#include "platform/vk/VkComponent.h"

#include <X11/Intrinsic.h>
#include <memory>
#include <string>
#include <vector>

enum VkPrefItemType { PI_group, PI_list, PI_radio, PI_text, PI_toggle, PI_option, PI_separator, PI_label };

class VkPrefGroup;
class VkPrefRadio;

class VkPrefItem : public VkComponent {
public:
    ~VkPrefItem() override;
    const char *className() const override { return "VkPrefItem"; }
    virtual VkPrefItemType type() const = 0;
    virtual bool isContainer() const { return false; }

    // True when the user changed the item (for a group or list: any item inside it) since the
    // item was built, or since its values were last accepted (Apply, OK) or reverted (Cancel).
    virtual bool changed() const { return _changed; }
    // Takes the shown values as the new starting point; changed() becomes false.
    virtual void accept() { _changed = false; }
    // Shows again the values of the starting point; changed() becomes false.
    virtual void revert() { _changed = false; }

    // Creates the widgets below `parent` and shows the item's value in them.
    virtual void build(Widget parent);
    bool isBuilt() const { return _row != nullptr; }
    // The widget that holds the item's label and base widget, as its container arranges it.
    Widget rowWidget() const { return _row; }
    // The label widget ("<name>Label"); null for separators and lists.
    Widget labelWidget() const { return _labelWidget; }
    VkPrefGroup *parentGroup() const { return _parent; }

    void activate();
    void deactivate();

    // Replaces the text of the label widget, or of the base widget (a toggle's button, a
    // VkPrefLabel's text), once the widgets exist; before that the call does nothing.
    void setLabelText(const char *text);
    void setBaseText(const char *text);

    // This item if it has `name`, else the first item of that name inside it (depth first).
    virtual VkPrefItem *findItem(const char *name);

protected:
    explicit VkPrefItem(const char *name);
    // Creates the label and base widgets inside the row made by build().
    virtual void buildWidgets(Widget row) = 0;
    // Items laid out side by side are in a horizontal group.
    bool inHorizontalGroup() const;
    // A label made here shows nothing unless a resource gives it a text.
    Widget createLabel(Widget parent, const std::string &widgetName);
    static void blankUnlessSet(Widget w);
    void markChanged() { _changed = true; }
    // The row and everything in it were destroyed (with a parent widget, for example).
    virtual void widgetsGone();

    static void rowDestroyedCallback(Widget, XtPointer clientData, XtPointer);

    Widget _row = nullptr;
    Widget _labelWidget = nullptr;
    bool _changed = false;
    VkPrefGroup *_parent = nullptr;

private:
    friend class VkPrefGroup;
};

// A row or column of items, with or without a label. The group owns the items added to it.
class VkPrefGroup : public VkPrefItem {
public:
    explicit VkPrefGroup(const char *name, bool horizOrientation = false, bool noLabel = false);
    ~VkPrefGroup() override;
    VkPrefItemType type() const override { return PI_group; }
    bool isContainer() const override { return true; }

    // Adds `item` at the end, taking ownership; a group already built builds the item at once.
    virtual void addItem(VkPrefItem *item);
    int size() const { return static_cast<int>(_items.size()); }
    VkPrefItem *item(int i) const { return i >= 0 && i < size() ? _items[i].get() : nullptr; }
    bool horizontal() const { return _horizontal; }
    bool hasLabel() const { return !_noLabel; }

    bool changed() const override;
    void accept() override;
    void revert() override;
    void build(Widget parent) override;
    VkPrefItem *findItem(const char *name) override;

protected:
    void buildWidgets(Widget row) override;

private:
    bool _horizontal;
    bool _noLabel;
    std::vector<std::unique_ptr<VkPrefItem>> _items;
};

// A group of toggles of which exactly one is on once the user picks one.
class VkPrefRadio : public VkPrefGroup {
public:
    explicit VkPrefRadio(const char *name, bool horizOrientation = false, bool noLabel = false);
    VkPrefItemType type() const override { return PI_radio; }
    void addItem(VkPrefItem *item) override;
};

// The top-level column of a dialog: a vertical group without a label.
class VkPrefList : public VkPrefGroup {
public:
    explicit VkPrefList(const char *name);
    VkPrefItemType type() const override { return PI_list; }
};

class VkPrefToggle : public VkPrefItem {
public:
    // `forceLabelFormat` is accepted for compatibility: the label widget is always made.
    explicit VkPrefToggle(const char *name, bool forceLabelFormat = false);
    VkPrefItemType type() const override { return PI_toggle; }

    Boolean getValue() const { return _value ? True : False; }
    // Sets the value as the program's starting point: not a user's change.
    void setValue(Boolean on);
    // Changes the value as the user would: by clicking the toggle once built.
    void edit(bool on);

    void accept() override;
    void revert() override;

protected:
    void buildWidgets(Widget row) override;

private:
    friend class VkPrefRadio;
    static void valueChangedCallback(Widget, XtPointer clientData, XtPointer callData);
    void userSet(bool on);
    void show(bool on);

    bool _value = false;
    bool _accepted = false;
    VkPrefRadio *_radio = nullptr;
};

class VkPrefText : public VkPrefItem {
public:
    explicit VkPrefText(const char *name, int columns = 5);
    VkPrefItemType type() const override { return PI_text; }

    // The text; the pointer stays valid until the text changes.
    const char *getValue() const { return _value.c_str(); }
    void setValue(const char *text);
    // Replaces the text as the user's typing would.
    void edit(const char *text);
    int columns() const { return _columns; }

    void accept() override;
    void revert() override;

protected:
    void buildWidgets(Widget row) override;

private:
    static void valueChangedCallback(Widget, XtPointer clientData, XtPointer);
    void show(const std::string &text);

    int _columns;
    std::string _value;
    std::string _accepted;
    bool _settingWidget = false;
};

// An option menu: one of `size()` entries is chosen; getValue() is its index.
class VkPrefOption : public VkPrefItem {
public:
    VkPrefOption(const char *name, int numEntries);
    VkPrefItemType type() const override { return PI_option; }

    int size() const { return static_cast<int>(_labels.size()); }
    void setSize(int numEntries);
    void setLabel(int index, const char *label);
    const char *getLabel(int index) const;
    int getValue() const { return _value; }
    // Chooses entry `index`; an index outside the entries chooses the nearest one, since an
    // option menu always shows one of its entries.
    void setValue(int index);
    // Chooses entry `index` as the user would, through the menu once built.
    void edit(int index);
    Widget entryWidget(int index) const;

    void accept() override;
    void revert() override;

protected:
    void buildWidgets(Widget row) override;
    void widgetsGone() override;

private:
    static void entryActivatedCallback(Widget, XtPointer clientData, XtPointer);
    void createEntries();
    int clamp(int index) const;
    void show(int index);

    std::vector<std::string> _labels;
    std::vector<bool> _labelSet;
    std::vector<Widget> _entries;
    Widget _pane = nullptr;
    int _value = 0;
    int _accepted = 0;
};

// Text shown in its base widget; no value.
class VkPrefLabel : public VkPrefItem {
public:
    explicit VkPrefLabel(const char *name);
    VkPrefItemType type() const override { return PI_label; }

protected:
    void buildWidgets(Widget row) override;
};

// A line between items: across a column, or upright in a row.
class VkPrefSeparator : public VkPrefItem {
public:
    explicit VkPrefSeparator(const char *name);
    VkPrefItemType type() const override { return PI_separator; }
    void build(Widget parent) override;

protected:
    void buildWidgets(Widget) override {}
};
