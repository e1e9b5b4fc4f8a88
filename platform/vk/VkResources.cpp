// Default resources: resource lines merged into the screen's resource database, below what is there.
#include "platform/vk/VkComponent.h"

#include <X11/Xresource.h>
#include <string>

namespace {

// "*fooLabel.labelString: x" under widget "objDialog" becomes "*objDialog*fooLabel.labelString: x":
// the loose binding keeps the line valid at any depth below the widget, and naming the widget makes
// it more specific than an unscoped line of another dialog.
std::string scopedLine(const char *widgetName, const char *line) {
    std::string text(line);
    if (text.empty() || text[0] == '!' || text[0] == '#')
        return {};
    std::string prefix = std::string("*") + widgetName;
    if (text[0] == '*' || text[0] == '.')
        return prefix + text;
    return prefix + "." + text;
}

} // namespace

void VkComponent::setDefaultResources(Widget w, const char *const *resourceLines) {
    if (!w || !resourceLines)
        return;
    XrmDatabase defaults = nullptr;
    for (const char *const *line = resourceLines; *line; ++line) {
        std::string scoped = scopedLine(XtName(w), *line);
        if (!scoped.empty())
            XrmPutLineResource(&defaults, scoped.c_str());
    }
    if (!defaults)
        return;
    XrmDatabase target = XtScreenDatabase(XtScreenOfObject(w));
    // False: entries already in the database (the user's or an earlier setting) are kept.
    XrmCombineDatabase(defaults, &target, False);
}
