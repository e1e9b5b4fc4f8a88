#include "platform/vk/VkSimulate.h"

#include <X11/Xutil.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <vector>

namespace {

// Motif's actions read the event's time and window; a key press on the widget serves.
XEvent keyEvent(Widget w) {
    XEvent event{};
    event.xkey.type = KeyPress;
    event.xkey.display = XtDisplayOfObject(w);
    event.xkey.window = XtIsRealized(w) ? XtWindowOfObject(w) : None;
    event.xkey.root = RootWindowOfScreen(XtScreenOfObject(w));
    event.xkey.time = XtLastTimestampProcessed(XtDisplayOfObject(w));
    event.xkey.same_screen = True;
    return event;
}

void callAction(Widget w, const char *action, const char *param = nullptr) {
    XEvent event = keyEvent(w);
    String params[1] = {const_cast<String>(param)};
    XtCallActionProc(w, action, &event, param ? params : nullptr, param ? 1 : 0);
}

// One key press: the key that makes `c` on the display's keyboard, with Shift if needed, goes
// to the text field's self-insert action. A character no key makes is inserted directly.
void typeChar(Widget textField, char c) {
    Display *display = XtDisplay(textField);
    KeySym symbol = static_cast<unsigned char>(c);
    KeyCode code = XKeysymToKeycode(display, symbol);
    if (code != 0) {
        XEvent event = keyEvent(textField);
        event.xkey.keycode = code;
        for (unsigned state : {0u, static_cast<unsigned>(ShiftMask)}) {
            event.xkey.state = state;
            char produced = 0;
            KeySym got = NoSymbol;
            if (XLookupString(&event.xkey, &produced, 1, &got, nullptr) == 1 && produced == c) {
                XtCallActionProc(textField, "self-insert", &event, nullptr, 0);
                return;
            }
        }
    }
    char one[2] = {c, 0};
    XmTextFieldInsert(textField, XmTextFieldGetInsertionPosition(textField), one);
}

// What a button's activation hands its callbacks.
void activate(Widget button) {
    XEvent event = keyEvent(button);
    XmPushButtonCallbackStruct press{};
    press.reason = XmCR_ACTIVATE;
    press.event = &event;
    press.click_count = 1;
    XtCallCallbacks(button, XmNactivateCallback, &press);
}

} // namespace

void VkSimulate::click(Widget button) {
    if (!button || !XtIsSensitive(button))
        return;
    if (!XmIsGadget(button)) {
        callAction(button, "ArmAndActivate");
        return;
    }
    // Gadgets have no actions of their own; their parent calls their callbacks on a click.
    activate(button);
}

void VkSimulate::setToggle(Widget toggle, bool on) {
    if (toggle && (XmToggleButtonGetState(toggle) != 0) != on)
        click(toggle);
}

void VkSimulate::typeText(Widget textField, const char *text) {
    if (!textField || !XtIsSensitive(textField))
        return;
    callAction(textField, "beginning-of-line");
    callAction(textField, "delete-to-end-of-line");
    for (const char *c = text ? text : ""; *c; ++c)
        typeChar(textField, *c);
}

void VkSimulate::chooseOption(Widget optionMenu, int index) {
    if (!optionMenu || !XtIsSensitive(optionMenu))
        return;
    Widget pane = nullptr;
    XtVaGetValues(optionMenu, XmNsubMenuId, &pane, nullptr);
    if (!pane)
        return;
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(pane, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    std::vector<Widget> entries;
    for (Cardinal i = 0; i < count; ++i)
        if (XtIsManaged(children[i]))
            entries.push_back(children[i]);
    if (index < 0 || index >= static_cast<int>(entries.size()))
        return;
    // Releasing the pointer over an entry of the open pane makes it the option's choice and
    // activates it; the same two effects, without the pane popping up.
    Widget entry = entries[static_cast<size_t>(index)];
    XtVaSetValues(optionMenu, XmNmenuHistory, entry, nullptr);
    activate(entry);
}
