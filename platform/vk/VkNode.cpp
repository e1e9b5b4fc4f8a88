#include "platform/vk/VkNode.h"

#include <Xm/PushB.h>
#include <Xm/Xm.h>
#include <algorithm>

VkNode::VkNode(const char *name, const char *label) : VkComponent(name), _label(label ? label : _name) {}

VkNode::~VkNode() = default;

void VkNode::build(Widget parent) {
    if (_baseWidget || !parent)
        return;
    XmString text = XmStringCreateLocalized(const_cast<char *>(_label.c_str()));
    Arg args[3];
    Cardinal n = 0;
    XtSetArg(args[n], XmNlabelString, text), ++n;
    XtSetArg(args[n], XmNuserData, static_cast<XtPointer>(this)), ++n;
    XtSetArg(args[n], XmNtraversalOn, False), ++n;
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
