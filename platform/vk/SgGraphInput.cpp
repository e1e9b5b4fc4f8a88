// Pointer gestures of the graph widget. Button 1:
//  - on a node: a double click is the default action; in editable mode, dragging from one node
//    and releasing over another draws a new arc;
//  - on the background: a click selects the arc under the pointer (or clears the selection); in
//    editable mode, dragging from near either end of an arc onto another node moves that end;
//    with okToAdd, a double click on empty background asks for a new node.
#include "platform/vk/SgGraphP.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A press counts as a drag once either axis has moved this far: an offset of (3, 3) is still a
// click, (4, 0) is a drag.
const int dragThreshold = 4; // pixels the pointer must travel before a press becomes a drag
const int arcHitDistance = 4;
// Radius around an arc's end point, inclusive, within which a press picks up that end rather than
// selecting the arc by its line.
const int endGrabDistance = 12;

SgGraphPart &part(Widget graph) {
    return reinterpret_cast<SgGraphWidget>(graph)->graph;
}

// The pointer position of a button or motion event in the graph widget's coordinates.
void graphPosition(Widget graph, Widget from, XEvent *event, Position &x, Position &y) {
    int ex = event->type == MotionNotify ? event->xmotion.x : event->xbutton.x;
    int ey = event->type == MotionNotify ? event->xmotion.y : event->xbutton.y;
    // Event coordinates are relative to the inside of the node's window, while core.x and core.y
    // place its outer corner, so the border is added too. With core.x 100 and a border of 2, an
    // event at 5 becomes 107.
    if (from != graph) {
        ex += from->core.x + from->core.border_width;
        ey += from->core.y + from->core.border_width;
    }
    x = static_cast<Position>(ex);
    y = static_cast<Position>(ey);
}

// Walks the children from last to first, so where nodes overlap the later child wins. The box
// includes the border; its right and bottom edges are exclusive. Returns null over the background.
Widget nodeAt(Widget graph, Position x, Position y) {
    CompositePart &c = reinterpret_cast<SgGraphWidget>(graph)->composite;
    for (Cardinal i = c.num_children; i-- > 0;) {
        Widget n = c.children[i];
        if (!XtIsManaged(n))
            continue;
        int w = n->core.width + 2 * n->core.border_width, h = n->core.height + 2 * n->core.border_width;
        if (x >= n->core.x && x < n->core.x + w && y >= n->core.y && y < n->core.y + h)
            return n;
    }
    return nullptr;
}

// Projects the point onto the line and clamps t to 0..1, so beyond an end the distance is to that
// end. For (0,0)-(10,0) and point (13,4), t is 1.3, clamped to 1, giving 5. A zero-length segment
// keeps t at 0, which avoids dividing by zero.
double distanceToSegment(XPoint a, XPoint b, double x, double y) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0;
    t = std::max(0.0, std::min(1.0, t));
    return std::hypot(a.x + t * dx - x, a.y + t * dy - y);
}

SgArc arcAt(Widget graph, Position x, Position y) {
    SgArc best = nullptr;
    // The strict comparison below makes this an exclusive limit of 4.5 pixels, and on a tie the
    // arc found first is kept.
    double bestDistance = arcHitDistance + 0.5;
    for (SgArc arc : part(graph).data->arcs) {
        if (!XtIsManaged(arc->from) || !XtIsManaged(arc->to))
            continue;
        std::vector<XPoint> p = sggraph::arcPoints(arc);
        for (size_t i = 1; i < p.size(); ++i) {
            double d = distanceToSegment(p[i - 1], p[i], x, y);
            if (d < bestDistance) {
                bestDistance = d;
                best = arc;
            }
        }
    }
    return best;
}

// Fills the fields common to all reasons. The arrays point into the widget's own selection
// storage, so they hold only until the selection changes, and the selection must be updated before
// calling this. doit starts True, so a callback has to clear it to refuse.
SgGraphCallbackStruct record(Widget graph, int reason, XEvent *event) {
    SgGraphData *d = part(graph).data;
    SgGraphCallbackStruct cb{};
    cb.reason = reason;
    cb.event = event;
    cb.interactive = True;
    cb.selected_widgets = d->selectedNodes.empty() ? nullptr : d->selectedNodes.data();
    cb.num_selected_widgets = static_cast<int>(d->selectedNodes.size());
    cb.selected_arcs = d->selected.empty() ? nullptr : d->selected.data();
    cb.num_selected_arcs = static_cast<int>(d->selected.size());
    cb.doit = True;
    return cb;
}

// Toggles the line in XOR, so the same call shows or hides it. Anchor and last position must be
// unchanged between the two calls, or the old line stays on the screen.
void eraseRubberBand(Widget graph) {
    SgGraphPart &g = part(graph);
    SgDrag &drag = g.data->drag;
    if (drag.active && g.rubber_gc && XtIsRealized(graph))
        XDrawLine(XtDisplay(graph), XtWindow(graph), g.rubber_gc, drag.anchorX, drag.anchorY, drag.lastX,
                  drag.lastY);
}

void moveRubberBand(Widget graph, Position x, Position y) {
    SgDrag &drag = part(graph).data->drag;
    if (!drag.active) {
        if (std::abs(x - drag.pressX) < dragThreshold && std::abs(y - drag.pressY) < dragThreshold)
            return;
        // Must be set before the drawing below, which does nothing for an inactive drag. No line
        // is on the screen yet, so nothing is erased on this first pass.
        drag.active = true;
    } else {
        eraseRubberBand(graph);
    }
    drag.lastX = x;
    drag.lastY = y;
    eraseRubberBand(graph); // XOR: drawing again shows it
}

void defaultAction(Widget graph, Widget node, XEvent *event) {
    SgGraphCallbackStruct cb = record(graph, SgCR_DEFAULT_ACTION, event);
    cb.widget = node;
    XtCallCallbackList(graph, part(graph).default_action_callback, &cb);
}

// Releasing over the background or over the starting node ends the gesture without a callback.
// Otherwise the callback runs before the arc exists, and the arc is added only if doit is still
// set.
void finishNewArc(Widget graph, const SgDrag &drag, Widget target, XEvent *event) {
    if (!target || target == drag.origin)
        return;
    SgGraphCallbackStruct cb = record(graph, SgCR_NEW_ARC, event);
    cb.widget = target;
    cb.new_from = drag.origin;
    cb.new_to = target;
    XtCallCallbackList(graph, part(graph).new_arc_callback, &cb);
    if (cb.doit)
        SgGraphAddArc(graph, drag.origin, target);
}

void finishMove(Widget graph, const SgDrag &drag, Widget target, XEvent *event) {
    SgGraphData *d = part(graph).data;
    // The arc may have been removed between press and release, so its handle is checked before it
    // is dereferenced.
    if (!target || !sggraph::isArc(d, drag.arc))
        return;
    Widget oldFrom = drag.arc->from, oldTo = drag.arc->to;
    // Only the dragged end takes the target. Moving the head of A-B onto C gives A-C; moving the
    // tail gives C-B.
    Widget newFrom = drag.kind == SgDrag::MOVE_TAIL ? target : oldFrom;
    Widget newTo = drag.kind == SgDrag::MOVE_HEAD ? target : oldTo;
    // An end dropped back on its own node is reported as well, so that the program can tell the
    // user that nothing moved; the widget has nothing to change then.
    bool unchanged = newFrom == oldFrom && newTo == oldTo;
    SgArc arc = drag.arc;
    SgGraphCallbackStruct cb = record(graph, SgCR_ARC_MOVED, event);
    cb.widget = target;
    cb.old_from = oldFrom;
    cb.old_to = oldTo;
    cb.new_from = newFrom;
    cb.new_to = newTo;
    XtCallCallbackList(graph, part(graph).arc_moved_callback, &cb);
    // The callbacks may have removed the arc or its nodes themselves.
    if (unchanged || !cb.doit || !sggraph::isArc(d, arc))
        return;
    // A move is a removal followed by an addition, so the old handle becomes invalid and the
    // selection goes to the returned one. If an arc already joins the new pair in that direction,
    // SgGraphAddArc returns it and the two become one.
    sggraph::removeArc(graph, arc);
    SgGraphSelectArc(graph, SgGraphAddArc(graph, newFrom, newTo));
}

void release(Widget graph, XEvent *event, Position x, Position y) {
    SgGraphData *d = part(graph).data;
    // Hiding the line needs the stored drag, so this comes before the reset. The reset in turn
    // comes before the callbacks, which work from the local copy and find no drag in progress.
    eraseRubberBand(graph);
    SgDrag drag = d->drag;
    d->drag = SgDrag{};
    // The pointer never passed the threshold, so this was a plain click, already handled at the
    // press.
    if (!drag.active)
        return;
    Widget target = nodeAt(graph, x, y);
    if (drag.kind == SgDrag::NEW_ARC)
        finishNewArc(graph, drag, target, event);
    else if (drag.kind == SgDrag::MOVE_HEAD || drag.kind == SgDrag::MOVE_TAIL)
        finishMove(graph, drag, target, event);
    sggraph::redraw(graph);
}

// A last time of 0 means there is no earlier click to pair with. The order test rejects a server
// time that has wrapped round. With an interval of 200 ms, presses at 1000 and 1150 pair up, 1000
// and 1201 do not.
bool isDoubleClick(Widget graph, Time last, Time now) {
    return last != 0 && now >= last && now - last <= static_cast<Time>(XtGetMultiClickTime(XtDisplay(graph)));
}

void nodeEvent(Widget node, XtPointer, XEvent *event, Boolean *) {
    Widget graph = XtParent(node);
    SgGraphData *d = sggraph::data(graph);
    if (!d)
        return;
    Position x, y;
    // View gestures get the event first; one that is taken goes no further.
    if (sggraph::viewGesture(graph, event))
        return;
    if (event->type == ButtonPress) {
        if (event->xbutton.button != Button1)
            return;
        Time now = event->xbutton.time;
        if (d->lastClicked == node && isDoubleClick(graph, d->lastClickTime, now)) {
            // Forgetting the click makes a third quick press count as a first one, and clearing
            // the drag keeps the coming release from finishing an arc.
            d->lastClicked = nullptr;
            d->lastClickTime = 0;
            d->drag = SgDrag{};
            defaultAction(graph, node, event);
            return;
        }
        d->lastClicked = node;
        d->lastClickTime = now;
        // Selected before the record is built, so that the callback sees the current selection.
        SgGraphSelectNode(graph, node);
        SgGraphCallbackStruct selected = record(graph, SgCR_SELECT, event);
        selected.widget = node;
        XtCallCallbackList(graph, part(graph).selection_callback, &selected);
        if (!part(graph).editable_arcs)
            return;
        graphPosition(graph, node, event, x, y);
        XPoint c = sggraph::center(node);
        // Arms the drag without activating it; the line will start at the node's centre, while the
        // threshold is measured from the press position.
        d->drag = SgDrag{SgDrag::NEW_ARC, false, node, nullptr, x, y, c.x, c.y, x, y};
        return;
    }
    // X keeps sending motion and release to the window where the button went down, so the origin
    // node handles the whole drag, even with the pointer over another node.
    if (d->drag.kind != SgDrag::NEW_ARC || d->drag.origin != node)
        return;
    graphPosition(graph, node, event, x, y);
    if (event->type == MotionNotify)
        moveRubberBand(graph, x, y);
    else if (event->type == ButtonRelease && event->xbutton.button == Button1)
        release(graph, event, x, y);
}

void pressBackground(Widget graph, XEvent *event, Position x, Position y) {
    SgGraphPart &g = part(graph);
    SgGraphData *d = g.data;
    Time now = event->xbutton.time;
    bool doubleClick = isDoubleClick(graph, d->lastBackgroundClickTime, now);
    // Cleared after a double click, so that three quick presses do not count as two double clicks.
    d->lastBackgroundClickTime = doubleClick ? 0 : now;
    d->lastClicked = nullptr;
    // An end of a selected arc (or any arc) near the pointer starts moving that end.
    if (g.editable_arcs) {
        // Selected arcs come first, so where several ends lie close together the selected arc's
        // end is taken. They appear again in the full list, which is harmless because the first
        // match returns.
        std::vector<SgArc> candidates = d->selected;
        candidates.insert(candidates.end(), d->arcs.begin(), d->arcs.end());
        for (SgArc arc : candidates) {
            if (!XtIsManaged(arc->from) || !XtIsManaged(arc->to))
                continue;
            std::vector<XPoint> p = sggraph::arcPoints(arc);
            XPoint tail = p.front(), head = p.back();
            bool nearHead = std::hypot(head.x - x, head.y - y) <= endGrabDistance;
            bool nearTail = std::hypot(tail.x - x, tail.y - y) <= endGrabDistance;
            if (!nearHead && !nearTail)
                continue;
            // The line is anchored at the route point next to the moving end: for a route a, b, c
            // with the head at c, that is b. The head wins when both ends are near.
            XPoint fixed = nearHead ? p[p.size() - 2] : p[1];
            d->drag = SgDrag{nearHead ? SgDrag::MOVE_HEAD : SgDrag::MOVE_TAIL,
                             false,
                             nullptr,
                             arc,
                             x,
                             y,
                             fixed.x,
                             fixed.y,
                             x,
                             y};
            SgGraphSelectArc(graph, arc);
            // Picking up an end stops here: the selection callback is not called and no new node
            // is asked for.
            return;
        }
    }
    SgArc arc = arcAt(graph, x, y);
    SgGraphSelectArc(graph, arc);
    // Both selections are settled before the record is built; its widget stays null, which tells
    // the callback that the background was clicked.
    SgGraphSelectNode(graph, nullptr);
    SgGraphCallbackStruct cb = record(graph, SgCR_SELECT, event);
    XtCallCallbackList(graph, g.selection_callback, &cb);
    // A new node needs both resources set and a second press that hits no arc. The selection
    // callback has already run for this press.
    if (!arc && doubleClick && g.ok_to_add && g.editable_arcs) {
        SgGraphCallbackStruct add = record(graph, SgCR_NEW_NODE, event);
        XtCallCallbackList(graph, g.new_node_callback, &add);
    }
}

} // namespace

namespace sggraph {

void installNodeHandlers(Widget node) {
    XtAddEventHandler(node, ButtonPressMask | ButtonReleaseMask | Button1MotionMask | Button2MotionMask, False,
                      nodeEvent, nullptr);
}

void backgroundEvent(Widget graph, XtPointer, XEvent *event, Boolean *) {
    SgGraphData *d = data(graph);
    if (!d)
        return;
    if (viewGesture(graph, event))
        return;
    Position x, y;
    graphPosition(graph, graph, event, x, y);
    // A null origin marks a drag begun on the background; drags begun on a node are left to
    // nodeEvent.
    if (event->type == ButtonPress && event->xbutton.button == Button1)
        pressBackground(graph, event, x, y);
    else if (event->type == MotionNotify && d->drag.kind != SgDrag::NONE && !d->drag.origin)
        moveRubberBand(graph, x, y);
    else if (event->type == ButtonRelease && event->xbutton.button == Button1 && !d->drag.origin)
        release(graph, event, x, y);
}

} // namespace sggraph
