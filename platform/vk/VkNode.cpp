/*
 * Keeps one graph node's text, links and push button. The text goes from shownText() through
 * textOf() into the button, both when build() creates it and when showText() refreshes it. The
 * link functions each edit one list of one node, so a full arc needs a call on both ends.
 */
#include "platform/vk/VkNode.h"

#include <Xm/PushB.h>
#include <Xm/Xm.h>
#include <algorithm>

VkNode::VkNode(const char *name, const char *label) : VkComponent(name), _label(label ? label : _name) {}

VkNode::~VkNode() = default;

namespace {

// A line break starts a new line only in a generated string; a text of one line is made the
// cheaper way (thousands of nodes are built at an Open).
XmString textOf(const std::string &text) {
    if (text.find('\n') == std::string::npos)
        return XmStringCreateLocalized(const_cast<char *>(text.c_str()));
    return XmStringGenerate(const_cast<char *>(text.c_str()), nullptr, XmCHARSET_TEXT, nullptr);
}

} // namespace

std::string VkNode::shownText() const {
    // A collapsed node labelled "main" with 12 hidden nodes gives "main", a line break and
    // "(+12)"; with none hidden the label stands alone.
    if (!_collapsed || _hidden == 0)
        return _label;
    return _label + "\n(+" + std::to_string(_hidden) + ")";
}

void VkNode::showText() {
    if (!_baseWidget)
        return;
    unsigned char type = XmSTRING;
    XtVaGetValues(_baseWidget, XmNlabelType, &type, nullptr);
    // A button whose label type was changed, to a pixmap for example, is left as it is.
    if (type != XmSTRING)
        return;
    XmString text = textOf(shownText());
    XtVaSetValues(_baseWidget, XmNlabelString, text, nullptr);
    XmStringFree(text);
}

void VkNode::build(Widget parent) {
    if (_baseWidget || !parent)
        return;
    XmString text = textOf(shownText());
    Arg args[4];
    Cardinal n = 0;
    XtSetArg(args[n], XmNlabelString, text), ++n;
    XtSetArg(args[n], XmNuserData, static_cast<XtPointer>(this)), ++n;
    XtSetArg(args[n], XmNtraversalOn, False), ++n;
    // Passed only when set, so that otherwise the widget's own resources decide the colour.
    if (_hasBackground)
        XtSetArg(args[n], XmNbackground, _background), ++n;
    // XtCreateWidget leaves the button unmanaged, so it stays off the screen until something
    // manages it.
    _baseWidget = XtCreateWidget(_name.c_str(), xmPushButtonWidgetClass, parent, args, n);
    XmStringFree(text);
    installDestroyHandler();
}

void VkNode::widgetDestroyed() {
    VkComponent::widgetDestroyed();
}

VkNode *VkNode::child(int i) const {
    return i >= 0 && i < nChildren() ? _children[static_cast<size_t>(i)] : nullptr;
}

VkNode *VkNode::parent(int i) const {
    return i >= 0 && i < nParents() ? _parents[static_cast<size_t>(i)] : nullptr;
}

void VkNode::addChild(VkNode *child) {
    if (child && !hasChild(child))
        _children.push_back(child);
}

void VkNode::addParent(VkNode *parent) {
    if (parent && std::find(_parents.begin(), _parents.end(), parent) == _parents.end())
        _parents.push_back(parent);
}

void VkNode::removeChild(VkNode *child) {
    std::erase(_children, child);
}

void VkNode::removeParent(VkNode *parent) {
    std::erase(_parents, parent);
}

bool VkNode::hasChild(const VkNode *child) const {
    return std::find(_children.begin(), _children.end(), child) != _children.end();
}
