/*
 * Converts between Motif compound strings and plain text, and frees the temporary strings made on
 * the way.
 */
#include "platform/vk/VkText.h"

std::string vkPlainText(XmString text) {
    if (!text)
        return {};
    auto *plain = static_cast<char *>(
        XmStringUnparse(text, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
    std::string result = plain ? plain : "";
    XtFree(plain);
    return result;
}

std::string vkLabelText(Widget w) {
    if (!w)
        return {};
    XmString text = nullptr;
    // Motif returns a copy of the label's compound string, which the caller owns; hence the
    // XmStringFree once its text is taken.
    XtVaGetValues(w, XmNlabelString, &text, nullptr);
    std::string result = vkPlainText(text);
    XmStringFree(text);
    return result;
}

void vkSetXmString(Widget w, const char *resource, const char *text) {
    if (!w)
        return;
    XmString compound = XmStringCreateLocalized(const_cast<char *>(text ? text : ""));
    XtVaSetValues(w, resource, compound, nullptr);
    XmStringFree(compound);
}
