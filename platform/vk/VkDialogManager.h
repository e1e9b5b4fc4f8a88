// Dialogs that are posted (shown) and, for most, waited for until the user answers.
#pragma once

#include "platform/vk/VkComponent.h"

#include <X11/Intrinsic.h>
#include <memory>
#include <string>
#include <vector>

class VkResponder;

class VkDialogManager : public VkComponent {
public:
    enum VkDialogReason { CANCEL = 0, OK = 1, APPLY = 2 };

    explicit VkDialogManager(const char *name);
    ~VkDialogManager() override;
    const char *className() const override { return "VkDialogManager"; }
    // The kind of dialog, as responders record it ("question", "warning", "file selection",
    // "busy", "preference").
    virtual const char *kind() const = 0;

    // Shows the dialog with `message` (none: the text it showed last) over `parent` (none: the
    // application's first shown window) and returns at once.
    virtual Widget post(const char *message = nullptr, Widget parent = nullptr);
    // Shows the dialog and waits for its answer, which the current responder gives: the user's
    // press of a button, or the next answer of a test's script.
    virtual VkDialogReason postAndWait(const char *message = nullptr, Widget parent = nullptr);
    virtual void unpost();
    bool isPosted() const { return _posted; }

    const char *message() const { return _message.c_str(); }
    // The button standing for `reason`; null if the dialog has none.
    virtual Widget button(VkDialogReason reason) const;
    // Presses the button of `reason` as the user would (through the button widget's own
    // callbacks); a reason without a button closes the dialog with that answer.
    void pressButton(VkDialogReason reason);
    bool answered() const { return _answered; }
    VkDialogReason answer() const { return _answer; }
    // The shell and the dialog's box, once posted.
    Widget shellWidget() const { return _baseWidget ? XtParent(_baseWidget) : nullptr; }

    // The responder that answers waited-for dialogs; null restores the user.
    static void setResponder(VkResponder *responder);
    static VkResponder *responder();

    // Every dialog object that exists, oldest first. The application deletes those still there
    // when it is destroyed, since dialogs usually live until the program ends.
    static std::vector<VkDialogManager *> allDialogs();

protected:
    // Creates the dialog's shell and box (the base widget) as a child of `parent`.
    virtual Widget createDialogWidget(Widget parent) = 0;
    // Called on every post, once the widgets exist: shows `message`.
    virtual void showMessage(const char *message);
    // Called when the dialog is first built, after createDialogWidget().
    virtual void dialogCreated() {}
    // What a button press does: record the answer and close the dialog. Subclasses add to it.
    virtual void buttonPressed(VkDialogReason reason);
    void connectButton(Widget button, VkDialogReason reason);
    void finish(VkDialogReason reason);
    // The dialog went with the window it was made under: its buttons are gone too, and the next
    // post builds it again.
    void widgetDestroyed() override;

    std::string _message;
    bool _posted = false;
    bool _answered = false;
    VkDialogReason _answer = CANCEL;
    bool _waiting = false;

private:
    struct ButtonLink {
        VkDialogManager *dialog;
        VkDialogReason reason;
        Widget button;
    };
    static std::vector<VkDialogManager *> &existing();
    static void buttonCallback(Widget, XtPointer clientData, XtPointer);
    static void wmDeleteCallback(Widget, XtPointer clientData, XtPointer);
    std::vector<std::unique_ptr<ButtonLink>> _links;
};
