/*
 * Builds a dialog's widgets at its first post, shows them, and turns button presses and the window
 * manager's close into one recorded answer. Presses run through buttonCallback() to the virtual
 * buttonPressed(), whose default calls finish(), which stores the answer and unposts. The current
 * responder is told of each post and supplies the answer in postAndWait(). If the parent window
 * takes the widgets along, the links are dropped and the next post builds anew.
 */
#include "platform/vk/VkDialogManager.h"

#include "platform/vk/VkApp.h"
#include "platform/vk/VkResponder.h"

#include <Xm/BulletinB.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>

namespace {

VkUserResponder theUser;
VkResponder *currentResponder = &theUser;

} // namespace

void VkDialogManager::setResponder(VkResponder *responder) {
    currentResponder = responder ? responder : &theUser;
}

VkResponder *VkDialogManager::responder() {
    return currentResponder;
}

std::vector<VkDialogManager *> &VkDialogManager::existing() {
    static std::vector<VkDialogManager *> dialogs;
    return dialogs;
}

std::vector<VkDialogManager *> VkDialogManager::allDialogs() {
    // Returned by value, so a caller can delete the dialogs while walking the result, although
    // each destructor erases from the live list.
    return existing();
}

VkDialogManager::VkDialogManager(const char *name) : VkComponent(name) {
    existing().push_back(this);
}

VkDialogManager::~VkDialogManager() {
    std::erase(existing(), this);
    // The dialog shell goes with the box; destroying the shell takes both.
    Widget shell = shellWidget();
    // shellWidget() is derived from the base widget, so it has to be read before this call. With
    // the pointer cleared, the base destructor does not destroy the box a second time.
    releaseBaseWidget();
    if (shell)
        XtDestroyWidget(shell);
}

Widget VkDialogManager::post(const char *message, Widget parent) {
    if (!_baseWidget) {
        // The widgets of an earlier build went with their parent window: forget their buttons.
        _links.clear();
        _baseWidget = createDialogWidget(parent ? parent : theApplication->dialogParent());
        installDestroyHandler();
        Widget shell = shellWidget();
        // A close from the window manager must not take the shell away by itself; it is only
        // reported, and wmDeleteCallback() passes it on as CANCEL.
        XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
        Atom wmDelete = XmInternAtom(XtDisplay(shell), const_cast<char *>("WM_DELETE_WINDOW"), False);
        XmAddWMProtocolCallback(shell, wmDelete, wmDeleteCallback, this);
        dialogCreated();
    }
    if (message) {
        _message = message;
        showMessage(message);
    }
    _answered = false;
    XtVaSetValues(_baseWidget, XmNdialogStyle, _waiting ? XmDIALOG_FULL_APPLICATION_MODAL : XmDIALOG_MODELESS,
                  nullptr);
    XtManageChild(_baseWidget);
    _posted = true;
    currentResponder->posted(*this, _waiting);
    return _baseWidget;
}

VkDialogManager::VkDialogReason VkDialogManager::postAndWait(const char *message, Widget parent) {
    // Set before post(), which reads it to choose the modal style and to tell the responder.
    _waiting = true;
    post(message, parent);
    VkDialogReason reason = currentResponder->respond(*this);
    _waiting = false;
    return reason;
}

void VkDialogManager::unpost() {
    if (_baseWidget)
        XtUnmanageChild(_baseWidget);
    _posted = false;
}

void VkDialogManager::showMessage(const char *) {}

Widget VkDialogManager::button(VkDialogReason reason) const {
    for (const auto &link : _links)
        if (link->reason == reason && link->dialog == this)
            return link->button;
    return nullptr;
}

void VkDialogManager::connectButton(Widget button, VkDialogReason reason) {
    // Xt keeps the raw address of the link, so each one is allocated by itself and stays put when
    // the vector grows.
    _links.push_back(std::make_unique<ButtonLink>(ButtonLink{this, reason, button}));
    XtAddCallback(button, XmNactivateCallback, buttonCallback, _links.back().get());
}

void VkDialogManager::pressButton(VkDialogReason reason) {
    Widget w = button(reason);
    // A busy dialog, for example, has no linked buttons, so a press of CANCEL goes straight to
    // buttonPressed(), which ends in finish(CANCEL).
    if (!w || !XtIsManaged(w)) {
        buttonPressed(reason);
        return;
    }
    XmPushButtonCallbackStruct press{};
    press.reason = XmCR_ACTIVATE;
    press.click_count = 1;
    XtCallCallbacks(w, XmNactivateCallback, &press);
}

void VkDialogManager::widgetDestroyed() {
    _links.clear();
    _posted = false;
    VkComponent::widgetDestroyed();
}

void VkDialogManager::buttonPressed(VkDialogReason reason) {
    finish(reason);
}

void VkDialogManager::finish(VkDialogReason reason) {
    _answer = reason;
    _answered = true;
    unpost();
}

void VkDialogManager::buttonCallback(Widget, XtPointer clientData, XtPointer) {
    auto *link = static_cast<ButtonLink *>(clientData);
    link->dialog->buttonPressed(link->reason);
}

void VkDialogManager::wmDeleteCallback(Widget, XtPointer clientData, XtPointer) {
    static_cast<VkDialogManager *>(clientData)->buttonPressed(CANCEL);
}
