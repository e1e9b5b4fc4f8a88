// The items that carry a value: toggle, text and option menu.
#include "platform/vk/VkPrefItem.h"

#include "platform/vk/VkSimulate.h"
#include "platform/vk/VkText.h"

#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <algorithm>

VkPrefToggle::VkPrefToggle(const char *name, bool) : VkPrefItem(name) {}

// The stored value goes in as a creation argument, before the callback is added, so a value set
// earlier shows up without counting as a user's change.
void VkPrefToggle::buildWidgets(Widget row) {
    _labelWidget = createLabel(row, _name + "Label");
    Arg args[2];
    XtSetArg(args[0], XmNindicatorType, _radio ? XmONE_OF_MANY : XmN_OF_MANY);
    XtSetArg(args[1], XmNset, _value ? XmSET : XmUNSET);
    std::string baseName = _name + "Base";
    _baseWidget = XmCreateToggleButton(row, baseName.data(), args, 2);
    blankUnlessSet(_baseWidget);
    XtAddCallback(_baseWidget, XmNvalueChangedCallback, valueChangedCallback, this);
    XtManageChild(_labelWidget);
    XtManageChild(_baseWidget);
}

// The last argument, False, keeps Motif from calling valueChangedCallback(), so a change made here
// does not come back through userSet().
void VkPrefToggle::show(bool on) {
    _value = on;
    if (_baseWidget)
        XmToggleButtonSetState(_baseWidget, on ? True : False, False);
}

// Goes round userSet(), so it neither marks the toggle changed nor switches off the others of a
// radio; a caller sets each of those itself.
void VkPrefToggle::setValue(Boolean on) {
    show(on != 0);
    _accepted = _value;
}

void VkPrefToggle::edit(bool on) {
    if (_baseWidget) {
        VkSimulate::setToggle(_baseWidget, on);
        return;
    }
    // Without widgets only a real difference counts, as a click always flips the button.
    if (_value != on)
        userSet(on);
}

void VkPrefToggle::valueChangedCallback(Widget, XtPointer clientData, XtPointer callData) {
    auto *toggle = static_cast<VkPrefToggle *>(clientData);
    toggle->userSet(static_cast<XmToggleButtonCallbackStruct *>(callData)->set != 0);
}

// In a radio box one toggle stays on: switching another on switches the rest off, and the
// one that is on cannot be switched off by clicking it again.
void VkPrefToggle::userSet(bool on) {
    // Motif has already drawn the button as off when this runs, so show(true) puts it back on.
    // Nothing is marked changed.
    if (_radio && !on && _value) {
        show(true);
        return;
    }
    show(on);
    markChanged();
    if (!_radio || !on)
        return;
    // With A on and B picked, B is on and changed, A goes off and is marked changed too, and C,
    // already off, is passed over. Only toggles directly in the radio are looked at, not those in
    // a group nested inside it.
    for (int i = 0; i < _radio->size(); ++i) {
        auto *other = dynamic_cast<VkPrefToggle *>(_radio->item(i));
        if (!other || other == this || !other->_value)
            continue;
        other->show(false);
        other->markChanged();
    }
}

void VkPrefToggle::accept() {
    _accepted = _value;
    _changed = false;
}

// In a radio each toggle restores its own state: if A was accepted on and the user picked B,
// reverting the group turns A on and B off again.
void VkPrefToggle::revert() {
    show(_accepted);
    _changed = false;
}

// A column count of zero or less becomes 1.
VkPrefText::VkPrefText(const char *name, int columns)
    : VkPrefItem(name), _columns(columns > 0 ? columns : 1) {}

void VkPrefText::buildWidgets(Widget row) {
    _labelWidget = createLabel(row, _name + "Label");
    Arg args[2];
    XtSetArg(args[0], XmNcolumns, static_cast<short>(_columns));
    XtSetArg(args[1], XmNvalue, _value.c_str());
    std::string baseName = _name + "Base";
    _baseWidget = XmCreateTextField(row, baseName.data(), args, 2);
    XtAddCallback(_baseWidget, XmNvalueChangedCallback, valueChangedCallback, this);
    XtManageChild(_labelWidget);
    XtManageChild(_baseWidget);
}

void VkPrefText::show(const std::string &text) {
    _value = text;
    if (!_baseWidget)
        return;
    // Motif reports a program's change of the text as a change too; this one is not the user's.
    _settingWidget = true;
    // Motif calls valueChangedCallback() from inside this call, so the flag has to be up around
    // it; otherwise setValue() would mark the item changed.
    XmTextFieldSetString(_baseWidget, const_cast<char *>(text.c_str()));
    _settingWidget = false;
}

void VkPrefText::setValue(const char *text) {
    show(text ? text : "");
    _accepted = _value;
}

void VkPrefText::edit(const char *text) {
    if (_baseWidget) {
        VkSimulate::typeText(_baseWidget, text);
        return;
    }
    _value = text ? text : "";
    markChanged();
}

void VkPrefText::valueChangedCallback(Widget w, XtPointer clientData, XtPointer) {
    auto *item = static_cast<VkPrefText *>(clientData);
    if (item->_settingWidget)
        return;
    // XmTextFieldGetString() returns an allocated copy, which has to be released with XtFree()
    // once `_value` holds the text.
    char *text = XmTextFieldGetString(w);
    item->_value = text ? text : "";
    XtFree(text);
    item->markChanged();
}

void VkPrefText::accept() {
    _accepted = _value;
    _changed = false;
}

void VkPrefText::revert() {
    show(_accepted);
    _changed = false;
}

VkPrefOption::VkPrefOption(const char *name, int numEntries) : VkPrefItem(name) {
    setSize(numEntries);
}

// Entries that remain keep their labels; new ones start without. When the menu is built, the entry
// widgets are remade before show() picks one of them. Shrinking from 5 to 3 entries with entry 4
// chosen moves both the value and the starting point to entry 2. A negative count means no
// entries.
void VkPrefOption::setSize(int numEntries) {
    numEntries = std::max(numEntries, 0);
    _labels.resize(static_cast<size_t>(numEntries));
    _labelSet.resize(static_cast<size_t>(numEntries), false);
    if (_pane)
        createEntries();
    _value = clamp(_value);
    _accepted = clamp(_accepted);
    show(_value);
}

void VkPrefOption::setLabel(int index, const char *label) {
    if (index < 0 || index >= size())
        return;
    _labels[static_cast<size_t>(index)] = label ? label : "";
    // Remembered apart from the text so that createEntries() applies the label again when it
    // remakes the widgets, and getLabel() does not read it from the widget.
    _labelSet[static_cast<size_t>(index)] = true;
    if (index < static_cast<int>(_entries.size()))
        vkSetLabelText(_entries[static_cast<size_t>(index)], label);
}

// Null for an index outside the entries. The pointer leads into `_labels`, so a later setLabel()
// or setSize() can make it invalid.
const char *VkPrefOption::getLabel(int index) const {
    if (index < 0 || index >= size())
        return nullptr;
    if (index < static_cast<int>(_entries.size()) && !_labelSet[static_cast<size_t>(index)]) {
        // A label that came from a resource is only known to the widget.
        auto *self = const_cast<VkPrefOption *>(this);
        self->_labels[static_cast<size_t>(index)] = vkLabelText(_entries[static_cast<size_t>(index)]);
    }
    return _labels[static_cast<size_t>(index)].c_str();
}

int VkPrefOption::clamp(int index) const {
    // Without entries the upper bound would be -1, below the lower one, which std::clamp does not
    // allow; the value is then 0.
    return size() == 0 ? 0 : std::clamp(index, 0, size() - 1);
}

Widget VkPrefOption::entryWidget(int index) const {
    return index >= 0 && index < static_cast<int>(_entries.size()) ? _entries[static_cast<size_t>(index)]
                                                                   : nullptr;
}

// Entry widgets are "<name>Entry<i>"; an entry without setLabel() shows what its resource
// says, or its widget name.
void VkPrefOption::createEntries() {
    for (Widget entry : _entries)
        XtDestroyWidget(entry);
    _entries.clear();
    for (int i = 0; i < size(); ++i) {
        std::string entryName = _name + "Entry" + std::to_string(i);
        Arg args[1];
        // The entry carries its index, so one callback serves the whole menu and
        // entryActivatedCallback() can tell which entry was chosen.
        XtSetArg(args[0], XmNuserData,
                 static_cast<XtPointer>(reinterpret_cast<void *>(static_cast<intptr_t>(i))));
        Widget entry = XmCreatePushButton(_pane, entryName.data(), args, 1);
        if (_labelSet[static_cast<size_t>(i)])
            vkSetLabelText(entry, _labels[static_cast<size_t>(i)].c_str());
        XtAddCallback(entry, XmNactivateCallback, entryActivatedCallback, this);
        XtManageChild(entry);
        _entries.push_back(entry);
    }
}

void VkPrefOption::buildWidgets(Widget row) {
    _labelWidget = createLabel(row, _name + "Label");
    XtManageChild(_labelWidget);
    std::string paneName = _name + "Pane";
    // The pane has to exist before the option menu, which takes it as its submenu, and its entries
    // before show(), which selects one of them.
    _pane = XmCreatePulldownMenu(row, paneName.data(), nullptr, 0);
    createEntries();
    Arg args[1];
    XtSetArg(args[0], XmNsubMenuId, _pane);
    std::string baseName = _name + "Base";
    _baseWidget = XmCreateOptionMenu(row, baseName.data(), args, 1);
    // The item's own label widget names the choice; the option menu's built-in one would repeat it.
    XtUnmanageChild(XmOptionLabelGadget(_baseWidget));
    show(_value);
    XtManageChild(_baseWidget);
}

void VkPrefOption::widgetsGone() {
    // The pane and entries go with the row, and the base class does not know of them. Clearing
    // them keeps setSize(), setLabel() and show() off destroyed widgets, while labels and value
    // stay for the next build().
    _pane = nullptr;
    _entries.clear();
    VkPrefItem::widgetsGone();
}

void VkPrefOption::show(int index) {
    _value = clamp(index);
    // With no entries `_value` is 0 and the test fails, so the menu is left alone.
    if (_baseWidget && _value < static_cast<int>(_entries.size()))
        XtVaSetValues(_baseWidget, XmNmenuHistory, _entries[static_cast<size_t>(_value)], nullptr);
}

void VkPrefOption::setValue(int index) {
    show(index);
    _accepted = _value;
}

void VkPrefOption::edit(int index) {
    if (_baseWidget) {
        VkSimulate::chooseOption(_baseWidget, index);
        return;
    }
    // Unlike setValue(), which moves to the nearest entry, an index outside the entries is ignored
    // here, since a user could not pick it.
    if (index < 0 || index >= size())
        return;
    _value = index;
    markChanged();
}

void VkPrefOption::entryActivatedCallback(Widget entry, XtPointer clientData, XtPointer) {
    auto *option = static_cast<VkPrefOption *>(clientData);
    XtPointer userData = nullptr;
    XtVaGetValues(entry, XmNuserData, &userData, nullptr);
    // The menu already shows the chosen entry, so only the value is taken over. Picking the
    // current entry again also marks the item changed.
    option->_value = static_cast<int>(reinterpret_cast<intptr_t>(userData));
    option->markChanged();
}

void VkPrefOption::accept() {
    _accepted = _value;
    _changed = false;
}

void VkPrefOption::revert() {
    show(_accepted);
    _changed = false;
}
