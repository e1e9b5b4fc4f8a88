#include "platform/vk/VkSimulate.h"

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
    event.xkey.display = XtDisplay(w);
    event.xkey.window = XtIsRealized(w) ? XtWindow(w) : None;
    event.xkey.root = RootWindowOfScreen(XtScreen(w));
    event.xkey.time = XtLastTimestampProcessed(XtDisplay(w));
    event.xkey.same_screen = True;
    return event;
}

void callAction(Widget w, const char *action, const char *param = nullptr) {
    XEvent event = keyEvent(w);
    String params[1] = {const_cast<String>(param)};
    XtCallActionProc(w, action, &event, param ? params : nullptr, param ? 1 : 0);
}

} // namespace

void VkSimulate::click(Widget button) {
    if (!button || !XtIsSensitive(button))
        return;
    callAction(button, "ArmAndActivate");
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
    if (text && *text)
        callAction(textField, "insert-string", text);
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
    XEvent event = keyEvent(entry);
    XmPushButtonCallbackStruct press{};
    press.reason = XmCR_ACTIVATE;
    press.event = &event;
    press.click_count = 1;
    XtCallCallbacks(entry, XmNactivateCallback, &press);
}
