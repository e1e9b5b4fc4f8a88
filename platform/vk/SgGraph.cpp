// Placeholder while the widget is written: a plain composite that holds the node buttons.
#include "platform/vk/SgGraph.h"

#include <X11/Composite.h>

WidgetClass sgGraphWidgetClass = compositeWidgetClass;

Widget SgCreateGraph(Widget parent, const char *name, ArgList args, Cardinal argCount) {
    return XtCreateWidget(name, compositeWidgetClass, parent, args, argCount);
}
SgArc *SgGraphGetSelectedArcs(Widget, int *count) {
    if (count)
        *count = 0;
    return nullptr;
}
Boolean SgGraphGetArcNodes(Widget, SgArc, Widget *from, Widget *to) {
    if (from)
        *from = nullptr;
    if (to)
        *to = nullptr;
    return False;
}
Boolean SgGraphRemoveArcBetweenNodes(Widget, Widget, Widget) {
    return False;
}
SgArc SgGraphAddArc(Widget, Widget, Widget) {
    return nullptr;
}
SgArc SgGraphFindArc(Widget, Widget, Widget) {
    return nullptr;
}
void SgGraphRemoveAllArcs(Widget) {}
int SgGraphArcCount(Widget) {
    return 0;
}
void SgGraphSelectArc(Widget, SgArc) {}
void SgGraphLayout(Widget) {}
void SgGraphLayoutSubtree(Widget, Widget) {}
long SgGraphCountCrossings(Widget) {
    return 0;
}
