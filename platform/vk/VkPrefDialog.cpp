/*
 * Runs a preference dialog around an item tree that it owns. Creating the box builds the tree's
 * widgets inside it; a button press first calls the registered callbacks, then accepts, reverts or
 * leaves the items, and closes the box if due.
 */
#include "platform/vk/VkPrefDialog.h"

#include "platform/vk/VkPrefItem.h"

#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <cstdint>

const char *const VkPrefDialog::prefCallback = "prefCallback";

VkPrefDialog::VkPrefDialog(const char *name, VkPrefItem *item) : VkDialogManager(name), _item(item) {}

VkPrefDialog::~VkPrefDialog() {
    delete _item;
}

void VkPrefDialog::setItem(VkPrefItem *item) {
    // Setting the same item again must not delete the tree that is to be kept.
    if (item == _item)
        return;
    delete _item;
    _item = item;
}

// A template message box: the item tree is its work area, and Apply sits between OK and Cancel.
Widget VkPrefDialog::createDialogWidget(Widget parent) {
    XmString ok = XmStringCreateLocalized(const_cast<char *>("OK"));
    XmString cancel = XmStringCreateLocalized(const_cast<char *>("Cancel"));
    Arg args[4];
    XtSetArg(args[0], XmNdialogType, XmDIALOG_TEMPLATE);
    // Keeps Motif from closing the box on OK or Cancel by itself; buttonPressed() decides that.
    XtSetArg(args[1], XmNautoUnmanage, False);
    XtSetArg(args[2], XmNokLabelString, ok);
    XtSetArg(args[3], XmNcancelLabelString, cancel);
    Widget box = XmCreateMessageDialog(parent, const_cast<char *>(name()), args, 4);
    XmStringFree(ok);
    XmStringFree(cancel);
    XtVaSetValues(XtParent(box), XmNtitle, name(), nullptr);
    if (Widget help = XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON))
        XtUnmanageChild(help);
    Widget apply = XmCreatePushButton(box, const_cast<char *>("Apply"), nullptr, 0);
    XtManageChild(apply);
    connectButton(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON), OK);
    connectButton(apply, APPLY);
    connectButton(XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON), CANCEL);
    return box;
}

void VkPrefDialog::dialogCreated() {
    createDialog(_baseWidget);
}

void VkPrefDialog::createDialog(Widget parent) {
    if (_item)
        _item->build(parent);
}

void VkPrefDialog::buttonPressed(VkDialogReason reason) {
    // The flags count for one press only: cleared before the callbacks, which may set them, and
    // again once read.
    _keepChanges = _stayOpen = _discardChanges = false;
    callCallbacks(prefCallback, reinterpret_cast<void *>(static_cast<intptr_t>(reason)));
    // Staying open also skips accepting, and Cancel overrides it. With no flags set, Apply accepts
    // and leaves the box up; OK with _stayOpen neither accepts nor closes. A discard reverts the
    // items whichever button was pressed.
    bool stay = _stayOpen && reason != CANCEL;
    bool keep = _keepChanges || stay;
    bool discard = _discardChanges;
    _keepChanges = _stayOpen = _discardChanges = false;
    bool closes = reason != APPLY && !stay;
    if (!_item) {
        if (closes)
            finish(reason);
        return;
    }
    if (reason == CANCEL || discard)
        _item->revert();
    else if (!keep)
        _item->accept();
    if (closes)
        finish(reason);
}
