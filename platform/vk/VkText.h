// Text of Motif compound strings and labels.
#pragma once

#include <Xm/Xm.h>
#include <string>

// The plain text of a compound string (empty for null).
std::string vkPlainText(XmString text);
// The text a label, button or toggle shows.
std::string vkLabelText(Widget w);
// Sets the compound-string resource `resource` of `w` to `text`.
void vkSetXmString(Widget w, const char *resource, const char *text);
// Shows `text` on a label, button or toggle.
inline void vkSetLabelText(Widget w, const char *text) {
    vkSetXmString(w, XmNlabelString, text);
}
