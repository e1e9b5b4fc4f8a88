/*
 * Builds the Motif widgets of preference items and passes lookups, accept and revert down the item
 * tree. Usually build() makes a row, registers a destroy callback on it and lets buildWidgets()
 * fill in the label and base widgets; a group does the same with a frame and then builds its items
 * inside its base. When the widgets go, with a parent or with the item, the pointers to them are
 * cleared, so an item can outlive its widgets and be built again.
 */
#include "platform/vk/VkPrefItem.h"

#include "platform/vk/VkText.h"

#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>

VkPrefItem::VkPrefItem(const char *name) : VkComponent(name) {}

VkPrefItem::~VkPrefItem() {
    // The row holds the label and base widgets; destroying it takes all of them.
    Widget row = _row;
    // The callback must go first: Xt may put off the destruction until the current event has been
    // dispatched, and by then this object no longer exists.
    if (row)
        XtRemoveCallback(row, XmNdestroyCallback, rowDestroyedCallback, this);
    _row = nullptr;
    _labelWidget = nullptr;
    _baseWidget = nullptr;
    if (row)
        XtDestroyWidget(row);
}

void VkPrefItem::rowDestroyedCallback(Widget, XtPointer clientData, XtPointer) {
    static_cast<VkPrefItem *>(clientData)->widgetsGone();
}

void VkPrefItem::widgetsGone() {
    _row = nullptr;
    _labelWidget = nullptr;
    _baseWidget = nullptr;
}

bool VkPrefItem::inHorizontalGroup() const {
    return _parent && _parent->horizontal();
}

void VkPrefItem::build(Widget parent) {
    // A built item keeps its widgets, so a second call does nothing. Once widgetsGone() has
    // cleared `_row`, build() makes new ones.
    if (_row)
        return;
    Arg args[5];
    Cardinal n = 0;
    XtSetArg(args[n], XmNorientation, XmHORIZONTAL), ++n;
    XtSetArg(args[n], XmNpacking, XmPACK_TIGHT), ++n;
    XtSetArg(args[n], XmNmarginHeight, 0), ++n;
    XtSetArg(args[n], XmNmarginWidth, 0), ++n;
    XtSetArg(args[n], XmNentryVerticalAlignment, XmALIGNMENT_CENTER), ++n;
    _row = XmCreateRowColumn(parent, const_cast<char *>(name()), args, n);
    XtAddCallback(_row, XmNdestroyCallback, rowDestroyedCallback, this);
    buildWidgets(_row);
    XtManageChild(_row);
}

Widget VkPrefItem::createLabel(Widget parent, const std::string &widgetName) {
    Widget label = XmCreateLabel(parent, const_cast<char *>(widgetName.c_str()), nullptr, 0);
    blankUnlessSet(label);
    return label;
}

// Motif shows a widget's name when no labelString is given; an item without a label resource
// shows nothing instead.
void VkPrefItem::blankUnlessSet(Widget w) {
    // A widget "nameLabel" without a labelString reads back as "nameLabel" and is blanked; with
    // the resource text "Name:" the two differ and the text stays.
    if (vkLabelText(w) == XtName(w))
        vkSetLabelText(w, "");
}

void VkPrefItem::activate() {
    // Insensitivity of the row extends to the widgets inside it, so the label and base need no
    // calls of their own. An item that is not built is left as it is.
    if (_row)
        XtSetSensitive(_row, True);
}

void VkPrefItem::deactivate() {
    if (_row)
        XtSetSensitive(_row, False);
}

void VkPrefItem::setLabelText(const char *text) {
    if (_labelWidget)
        vkSetLabelText(_labelWidget, text ? text : "");
}

void VkPrefItem::setBaseText(const char *text) {
    if (_baseWidget)
        vkSetLabelText(_baseWidget, text ? text : "");
}

VkPrefItem *VkPrefItem::findItem(const char *name) {
    // The null test comes first because comparing a std::string with a null pointer is undefined.
    return name && _name == name ? this : nullptr;
}

VkPrefItem *VkPrefGroup::findItem(const char *name) {
    if (VkPrefItem *self = VkPrefItem::findItem(name))
        return self;
    for (const auto &item : _items)
        if (VkPrefItem *found = item->findItem(name))
            return found;
    return nullptr;
}

VkPrefGroup::VkPrefGroup(const char *name, bool horizOrientation, bool noLabel)
    : VkPrefItem(name), _horizontal(horizOrientation), _noLabel(noLabel) {}

VkPrefGroup::~VkPrefGroup() {
    // The items go while the frame still stands, each taking off its own callback and row; the
    // base destructor then destroys the frame.
    _items.clear();
}

void VkPrefGroup::addItem(VkPrefItem *item) {
    if (!item)
        return;
    // Set before build(), because a separator looks at its parent there to choose its direction.
    item->_parent = this;
    _items.emplace_back(item);
    if (_baseWidget)
        item->build(_baseWidget);
}

bool VkPrefGroup::changed() const {
    if (_changed)
        return true;
    for (const auto &item : _items)
        if (item->changed())
            return true;
    return false;
}

void VkPrefGroup::accept() {
    _changed = false;
    for (const auto &item : _items)
        item->accept();
}

void VkPrefGroup::revert() {
    _changed = false;
    for (const auto &item : _items)
        item->revert();
}

// A group is a frame: its label is the frame's title and its base the row or column of items.
void VkPrefGroup::build(Widget parent) {
    if (_row)
        return;
    Arg args[1];
    XtSetArg(args[0], XmNshadowThickness, _noLabel ? 0 : 2);
    _row = XmCreateFrame(parent, const_cast<char *>(name()), args, 1);
    XtAddCallback(_row, XmNdestroyCallback, rowDestroyedCallback, this);
    // Must precede the loop: it makes `_baseWidget`, the parent of the items' widgets.
    buildWidgets(_row);
    for (const auto &item : _items)
        item->build(_baseWidget);
    XtManageChild(_row);
}

void VkPrefGroup::buildWidgets(Widget frame) {
    // A list gets no label widget at all. A group with `_noLabel` still gets one but leaves it
    // unmanaged, so labelWidget() is not null there.
    if (type() != PI_list) {
        Arg args[1];
        XtSetArg(args[0], XmNchildType, XmFRAME_TITLE_CHILD);
        std::string labelName = _name + "Label";
        _labelWidget = XmCreateLabel(frame, labelName.data(), args, 1);
        blankUnlessSet(_labelWidget);
        if (!_noLabel)
            XtManageChild(_labelWidget);
    }
    Arg args[4];
    Cardinal n = 0;
    XtSetArg(args[n], XmNorientation, _horizontal ? XmHORIZONTAL : XmVERTICAL), ++n;
    XtSetArg(args[n], XmNpacking, XmPACK_TIGHT), ++n;
    XtSetArg(args[n], XmNchildType, XmFRAME_WORKAREA_CHILD), ++n;
    XtSetArg(args[n], XmNentryVerticalAlignment, XmALIGNMENT_CENTER), ++n;
    std::string baseName = _name + "Base";
    _baseWidget = XmCreateRowColumn(frame, baseName.data(), args, n);
    XtManageChild(_baseWidget);
}

VkPrefRadio::VkPrefRadio(const char *name, bool horizOrientation, bool noLabel)
    : VkPrefGroup(name, horizOrientation, noLabel) {}

void VkPrefRadio::addItem(VkPrefItem *item) {
    // Set before the base call, which builds the toggle at once in a built group, and
    // buildWidgets() picks the indicator's shape by `_radio`. Items of other types are added too
    // but take no part in the switching.
    if (auto *toggle = dynamic_cast<VkPrefToggle *>(item))
        toggle->_radio = this;
    VkPrefGroup::addItem(item);
}

VkPrefList::VkPrefList(const char *name) : VkPrefGroup(name, false, true) {}

VkPrefLabel::VkPrefLabel(const char *name) : VkPrefItem(name) {}

void VkPrefLabel::buildWidgets(Widget row) {
    _labelWidget = createLabel(row, _name + "Label");
    _baseWidget = createLabel(row, _name + "Base");
    XtManageChild(_labelWidget);
    XtManageChild(_baseWidget);
}

VkPrefSeparator::VkPrefSeparator(const char *name) : VkPrefItem(name) {}

void VkPrefSeparator::build(Widget parent) {
    if (_row)
        return;
    Arg args[1];
    XtSetArg(args[0], XmNorientation, inHorizontalGroup() ? XmVERTICAL : XmHORIZONTAL);
    std::string baseName = _name + "Base";
    _row = XmCreateSeparator(parent, baseName.data(), args, 1);
    // The line is its own row and base, so the inherited code that works on `_row` applies to it
    // unchanged.
    _baseWidget = _row;
    XtAddCallback(_row, XmNdestroyCallback, rowDestroyedCallback, this);
    XtManageChild(_row);
}
