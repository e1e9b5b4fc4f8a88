// The graph widget class: resources, geometry, drawing of arcs, the arc store and layout.
// Pointer gestures are in SgGraphInput.cpp.
#include "platform/vk/SgGraphP.h"

#include "platform/vk/layout.h"
#include "platform/vk/layout_arrowheads.h"

#include <X11/StringDefs.h>
#include <Xm/PrimitiveP.h>
#include <Xm/ScrolledW.h>
#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

#define OFFSET(field) XtOffsetOf(SgGraphRec, graph.field)
XtResource resources[] = {
    {const_cast<String>(SgNeditableArcs), const_cast<String>("EditableArcs"), const_cast<String>(XtRBoolean),
     sizeof(Boolean), OFFSET(editable_arcs), const_cast<String>(XtRImmediate),
     reinterpret_cast<XtPointer>(False)},
    {const_cast<String>(SgNokToAdd), const_cast<String>("OkToAdd"), const_cast<String>(XtRBoolean),
     sizeof(Boolean), OFFSET(ok_to_add), const_cast<String>(XtRImmediate),
     reinterpret_cast<XtPointer>(False)},
    {const_cast<String>(SgNautoLayout), const_cast<String>("AutoLayout"), const_cast<String>(XtRBoolean),
     sizeof(Boolean), OFFSET(auto_layout), const_cast<String>(XtRImmediate),
     reinterpret_cast<XtPointer>(False)},
    {const_cast<String>(SgNtwinsVisible), const_cast<String>("TwinsVisible"), const_cast<String>(XtRBoolean),
     sizeof(Boolean), OFFSET(twins_visible), const_cast<String>(XtRImmediate),
     reinterpret_cast<XtPointer>(False)},
    {const_cast<String>(SgNarcWidth), const_cast<String>("ArcWidth"), const_cast<String>(XtRDimension),
     sizeof(Dimension), OFFSET(arc_width), const_cast<String>(XtRImmediate), reinterpret_cast<XtPointer>(20)},
    {const_cast<String>(SgNarcDirection), const_cast<String>("ArcDirection"), const_cast<String>(XtRInt),
     sizeof(int), OFFSET(arc_direction), const_cast<String>(XtRImmediate),
     reinterpret_cast<XtPointer>(SgARC_TO_CHILD)},
    {const_cast<String>(SgNarcColor), const_cast<String>("ArcColor"), const_cast<String>(XtRPixel),
     sizeof(Pixel), OFFSET(arc_color), const_cast<String>(XtRString), const_cast<char *>("gray20")},
    {const_cast<String>(SgNselectedArcColor), const_cast<String>("SelectedArcColor"),
     const_cast<String>(XtRPixel), sizeof(Pixel), OFFSET(selected_arc_color), const_cast<String>(XtRString),
     const_cast<char *>("red3")},
    {const_cast<String>(SgNnewNodeCallback), const_cast<String>(XtCCallback), const_cast<String>(XtRCallback),
     sizeof(XtPointer), OFFSET(new_node_callback), const_cast<String>(XtRCallback), nullptr},
    {const_cast<String>(SgNnewArcCallback), const_cast<String>(XtCCallback), const_cast<String>(XtRCallback),
     sizeof(XtPointer), OFFSET(new_arc_callback), const_cast<String>(XtRCallback), nullptr},
    {const_cast<String>(SgNarcMovedCallback), const_cast<String>(XtCCallback),
     const_cast<String>(XtRCallback), sizeof(XtPointer), OFFSET(arc_moved_callback),
     const_cast<String>(XtRCallback), nullptr},
    {const_cast<String>(SgNdefaultActionCallback), const_cast<String>(XtCCallback),
     const_cast<String>(XtRCallback), sizeof(XtPointer), OFFSET(default_action_callback),
     const_cast<String>(XtRCallback), nullptr},
    {const_cast<String>(SgNselectionCallback), const_cast<String>(XtCCallback),
     const_cast<String>(XtRCallback), sizeof(XtPointer), OFFSET(selection_callback),
     const_cast<String>(XtRCallback), nullptr},
    {const_cast<String>(XtNbackground), const_cast<String>(XtCBackground), const_cast<String>(XtRPixel),
     sizeof(Pixel), XtOffsetOf(SgGraphRec, core.background_pixel), const_cast<String>(XtRString),
     const_cast<char *>("gray85")},
};
#undef OFFSET

// X window coordinates and sizes are 16-bit: everything the widget places or sizes stays within
// this many pixels, a margin below the limit so that a node's far edge still fits.
constexpr int kMaxCoordinate = 32000;
// Layers wider than this are folded into several rows, so that a node's box ends inside the limit.
constexpr int kFoldWidth = kMaxCoordinate - 2000;

constexpr int kSelectionFrame = 3; // line width of the selected node's frame

SgGraphWidget self(Widget w) {
    return reinterpret_cast<SgGraphWidget>(w);
}

// The clip window of the scrolled window the graph is the work area of, or null.
Widget scrolledView(Widget graph) {
    Widget clip = XtParent(graph);
    return clip && XtParent(clip) && XmIsScrolledWindow(XtParent(clip)) ? clip : nullptr;
}

void viewResized(Widget, XtPointer graph, XEvent *event, Boolean *);

void resizeTo(Widget w, int width, int height) {
    width = std::clamp(width, 1, kMaxCoordinate);
    height = std::clamp(height, 1, kMaxCoordinate);
    if (width != w->core.width || height != w->core.height)
        XtMakeResizeRequest(w, static_cast<Dimension>(width), static_cast<Dimension>(height), nullptr, nullptr);
}

// The room foreseen for the view is a guess: how far the scrolled window insets the view
// depends on which scroll bars it shows, so the view can end up a few pixels larger than the
// widget (a band of grey along one edge) or smaller (a scroll bar for nothing). The view takes its
// size as the widget's resize is handled; in each direction where the drawing fits, the widget
// then takes the view's size. The scrolled window may answer with a scroll bar all the same (its
// rule for showing one allows a pixel or two less than the view it gives without); the smaller
// view it then gives is the most the widget can take, and the next round takes that.
void settleInView(Widget w) {
    Widget view = scrolledView(w);
    SgGraphData *d = self(w)->graph.data;
    if (!view || !d)
        return;
    int border = 2 * w->core.border_width;
    int mostW = kMaxCoordinate, mostH = kMaxCoordinate;
    for (int round = 0; round < 4; ++round) {
        int roomW = std::min(view->core.width - border, mostW), roomH = std::min(view->core.height - border, mostH);
        int width = d->drawnWidth <= roomW ? roomW : d->drawnWidth;
        int height = d->drawnHeight <= roomH ? roomH : d->drawnHeight;
        if (width == w->core.width && height == w->core.height)
            return;
        resizeTo(w, width, height);
        int nowW = view->core.width - border, nowH = view->core.height - border;
        if (nowW < roomW || nowH < roomH) {
            mostW = std::min(mostW, nowW);
            mostH = std::min(mostH, nowH);
        }
    }
}

// Sizes the widget to hold its drawing and at least fill the view, so that the view shows the
// graph's background to its edges and scrolls exactly as far as the drawing reaches.
void fitToView(Widget w) {
    SgGraphData *d = self(w)->graph.data;
    if (!d)
        return;
    int wantW = d->drawnWidth, wantH = d->drawnHeight;
    if (Widget view = scrolledView(w)) {
        Widget scrolled = XtParent(view);
        // The scrolled window's size is watched, not the view's: the view shrinks and grows as
        // scroll bars come and go, which fitting to it would make come and go again.
        if (!d->viewWatched) {
            XtAddEventHandler(scrolled, StructureNotifyMask, False, viewResized, w);
            d->viewWatched = true;
            // What the scrolled window leaves of the view uncovered (a pixel or two with some
            // arrangements of scroll bars) then shows in the graph's own colour.
            XtVaSetValues(view, XmNbackground, w->core.background_pixel, nullptr);
        }
        // The room inside the scrolled window's shadow, less a scroll bar (with the margins the
        // scrolled window keeps around it) in each direction where the drawing will need one.
        Widget hBar = nullptr, vBar = nullptr;
        Dimension spacing = 0;
        XtVaGetValues(scrolled, XmNhorizontalScrollBar, &hBar, XmNverticalScrollBar, &vBar, XmNspacing, &spacing,
                      nullptr);
        int border = 2 * w->core.border_width;
        int roomW = scrolled->core.width - 2 * view->core.x - border;
        int roomH = scrolled->core.height - 2 * view->core.y - border;
        bool hNeeded = false, vNeeded = false;
        for (int pass = 0; pass < 2; ++pass) {
            if (!hNeeded && wantW > roomW && hBar) {
                hNeeded = true;
                roomH -= hBar->core.height + 2 * hBar->core.border_width + spacing + 2 * view->core.y;
            }
            if (!vNeeded && wantH > roomH && vBar) {
                vNeeded = true;
                roomW -= vBar->core.width + 2 * vBar->core.border_width + spacing + 2 * view->core.x;
            }
        }
        wantW = std::max(wantW, roomW);
        wantH = std::max(wantH, roomH);
    }
    resizeTo(w, wantW, wantH);
    settleInView(w);
}

// The fitting waits until the event at hand is handled: resizing from inside the scrolled
// window's configure event would re-enter its geometry handling.
void fitLater(XtPointer graph, XtIntervalId *) {
    Widget w = static_cast<Widget>(graph);
    if (SgGraphData *d = self(w)->graph.data) {
        d->fitTimer = 0;
        fitToView(w);
    }
}

void viewResized(Widget, XtPointer graph, XEvent *event, Boolean *) {
    // A view sized before it was shown reports no resize, only its mapping.
    Widget w = static_cast<Widget>(graph);
    SgGraphData *d = self(w)->graph.data;
    if ((event->type != ConfigureNotify && event->type != MapNotify) || !d || d->fitTimer)
        return;
    d->fitTimer = XtAppAddTimeOut(XtWidgetToApplicationContext(w), 0, fitLater, w);
}

void initialize(Widget, Widget created, ArgList, Cardinal *) {
    SgGraphPart &g = self(created)->graph;
    g.data = new SgGraphData;
    g.gc = nullptr;
    g.rubber_gc = nullptr;
    if (created->core.width == 0)
        created->core.width = 400;
    if (created->core.height == 0)
        created->core.height = 300;
    XtAddEventHandler(created, ButtonPressMask | ButtonReleaseMask | Button1MotionMask | Button2MotionMask,
                      False, sggraph::backgroundEvent, nullptr);
}

void destroy(Widget w) {
    SgGraphPart &g = self(w)->graph;
    if (g.data->fitTimer)
        XtRemoveTimeOut(g.data->fitTimer);
    for (SgArc arc : g.data->arcs)
        delete arc;
    for (auto &[pixels, table] : g.data->fonts)
        XmRenderTableFree(table);
    delete g.data;
    g.data = nullptr;
    if (g.gc)
        XFreeGC(XtDisplay(w), g.gc);
    if (g.rubber_gc)
        XFreeGC(XtDisplay(w), g.rubber_gc);
}

void makeGCs(Widget w) {
    SgGraphPart &g = self(w)->graph;
    if (g.gc)
        return;
    Display *dpy = XtDisplay(w);
    g.gc = XCreateGC(dpy, XtWindow(w), 0, nullptr);
    XGCValues values;
    values.function = GXxor;
    values.foreground = BlackPixelOfScreen(XtScreen(w)) ^ w->core.background_pixel;
    values.subwindow_mode = IncludeInferiors;
    values.line_width = 1;
    g.rubber_gc =
        XCreateGC(dpy, XtWindow(w), GCFunction | GCForeground | GCSubwindowMode | GCLineWidth, &values);
}

// An arc as drawn: its line, and its arrowheads at the child's end (`head`) and the parent's
// (`tail`) where the arc direction asks for them.
struct DrawnArc {
    std::vector<XPoint> points;
    vklayout::Arrowhead head;
    vklayout::Arrowhead tail;
    bool inArea = false; // may reach into the part being repainted
};

vklayout::Point point(XPoint p) {
    return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

XPoint pixel(vklayout::Point p) {
    return {static_cast<short>(std::lround(p.x)), static_cast<short>(std::lround(p.y))};
}

// Whether the arc through `p`, with arrowheads of `head` pixels at its ends, may touch `area`.
bool mayTouch(const std::vector<XPoint> &p, int head, const XRectangle &area) {
    int left = area.x - head, top = area.y - head;
    int right = area.x + area.width + head, bottom = area.y + area.height + head;
    for (size_t i = 1; i < p.size(); ++i) {
        XPoint a = p[i - 1], b = p[i];
        if (std::max(a.x, b.x) >= left && std::min(a.x, b.x) <= right && std::max(a.y, b.y) >= top &&
            std::min(a.y, b.y) <= bottom)
            return true;
    }
    return false;
}

// Every shown arc's line and arrowheads, indexed like the arc store. The arrowheads are fitted
// node by node: arcs that enter one node meet it side by side, and their heads must share the
// room between them. Only arcs that may reach into `area`, the part being repainted, are drawn,
// so only the nodes they enter are fitted: on a large graph most nodes lie outside that part.
std::vector<DrawnArc> drawnArcs(Widget w, const XRectangle &area) {
    SgGraphPart &g = self(w)->graph;
    SgGraphData *d = g.data;
    std::vector<DrawnArc> drawn(d->arcs.size());
    for (size_t i = 0; i < d->arcs.size(); ++i) {
        SgArc arc = d->arcs[i];
        if (XtIsManaged(arc->from) && XtIsManaged(arc->to) && arc->from != arc->to) {
            drawn[i].points = sggraph::arcPoints(arc);
            drawn[i].inArea = mayTouch(drawn[i].points, g.arc_width + 4, area);
        }
    }
    std::vector<vklayout::ArcEnd> ends;
    std::vector<vklayout::Arrowhead *> heads;
    for (const auto &[node, arcs] : d->byNode) {
        ends.clear();
        heads.clear();
        bool anyInArea = false;
        for (SgArc arc : arcs) {
            DrawnArc &a = drawn[d->slot.at(arc)];
            const std::vector<XPoint> &p = a.points;
            if (p.size() < 2)
                continue;
            anyInArea = anyInArea || a.inArea;
            if ((g.arc_direction & SgARC_TO_CHILD) && arc->to == node) {
                ends.push_back({point(p.back()), point(p[p.size() - 2])});
                heads.push_back(&a.head);
            }
            if ((g.arc_direction & SgARC_TO_PARENT) && arc->from == node) {
                ends.push_back({point(p.front()), point(p[1])});
                heads.push_back(&a.tail);
            }
        }
        if (!anyInArea)
            continue;
        double border = 2.0 * node->core.border_width;
        vklayout::Box box{static_cast<double>(node->core.x), static_cast<double>(node->core.y),
                          node->core.width + border, node->core.height + border};
        std::vector<vklayout::Arrowhead> fitted = vklayout::fitArrowheads(box, ends, g.arc_width);
        for (size_t k = 0; k < fitted.size(); ++k)
            *heads[k] = fitted[k];
    }
    return drawn;
}

void fillArrowhead(Display *dpy, Window win, GC gc, const vklayout::Arrowhead &head) {
    if (!head.shown)
        return;
    XPoint p[3] = {pixel(head.tip), pixel(head.left), pixel(head.right)};
    XFillPolygon(dpy, win, gc, p, 3, Convex, CoordModeOrigin);
}

// Only arcs that reach into `area`, the part to repaint, are sent: a large graph is mostly
// outside the view, and the server's work per arc is the same whether it shows or not.
void drawArcs(Widget w, const std::vector<DrawnArc> &drawn, bool selected) {
    SgGraphPart &g = self(w)->graph;
    Display *dpy = XtDisplay(w);
    Window win = XtWindow(w);
    XSetForeground(dpy, g.gc, selected ? g.selected_arc_color : g.arc_color);
    XSetLineAttributes(dpy, g.gc, selected ? 3 : 1, LineSolid, CapRound, JoinRound);
    std::vector<XSegment> segments;
    const std::vector<SgArc> &arcs = selected ? g.data->selected : g.data->arcs;
    for (SgArc arc : arcs) {
        if (arc->selected != selected)
            continue;
        const DrawnArc &a = drawn[g.data->slot.at(arc)];
        if (!a.inArea)
            continue;
        // The line stops where an arrowhead begins: carried on to the tip, it would cut across
        // the narrow heads beside it on a crowded node.
        const std::vector<XPoint> &p = a.points;
        size_t first = segments.size();
        for (size_t i = 1; i < p.size(); ++i)
            segments.push_back({p[i - 1].x, p[i - 1].y, p[i].x, p[i].y});
        if (a.tail.shown) {
            XPoint base = pixel(a.tail.base);
            segments[first].x1 = base.x;
            segments[first].y1 = base.y;
        }
        if (a.head.shown) {
            XPoint base = pixel(a.head.base);
            segments.back().x2 = base.x;
            segments.back().y2 = base.y;
        }
        fillArrowhead(dpy, win, g.gc, a.head);
        fillArrowhead(dpy, win, g.gc, a.tail);
    }
    if (!segments.empty())
        XDrawSegments(dpy, win, g.gc, segments.data(), static_cast<int>(segments.size()));
}

// A frame around each selected node, outside its border, so the node's own colours stay as they are.
void drawNodeSelection(Widget w) {
    SgGraphPart &g = self(w)->graph;
    XSetForeground(XtDisplay(w), g.gc, g.selected_arc_color);
    XSetLineAttributes(XtDisplay(w), g.gc, kSelectionFrame, LineSolid, CapButt, JoinMiter);
    for (Widget node : g.data->selectedNodes) {
        if (!XtIsManaged(node))
            continue;
        int inset = kSelectionFrame / 2 + 1;
        XDrawRectangle(XtDisplay(w), XtWindow(w), g.gc, node->core.x - inset, node->core.y - inset,
                       node->core.width + 2 * node->core.border_width + 2 * inset - 1,
                       node->core.height + 2 * node->core.border_width + 2 * inset - 1);
    }
}

void expose(Widget w, XEvent *, Region region) {
    if (!XtIsRealized(w))
        return;
    self(w)->graph.data->redrawPending = false;
    makeGCs(w);
    XRectangle area{0, 0, w->core.width, w->core.height};
    if (region)
        XClipBox(region, &area);
    std::vector<DrawnArc> drawn = drawnArcs(w, area);
    drawArcs(w, drawn, false);
    drawArcs(w, drawn, true);
    drawNodeSelection(w);
    SgDrag &drag = self(w)->graph.data->drag;
    if (drag.active)
        XDrawLine(XtDisplay(w), XtWindow(w), self(w)->graph.rubber_gc, drag.anchorX, drag.anchorY, drag.lastX,
                  drag.lastY);
}

Boolean setValues(Widget old, Widget, Widget now, ArgList, Cardinal *) {
    SgGraphPart &a = self(old)->graph, &b = self(now)->graph;
    return a.arc_width != b.arc_width || a.arc_direction != b.arc_direction || a.arc_color != b.arc_color ||
           a.selected_arc_color != b.selected_arc_color ||
           old->core.background_pixel != now->core.background_pixel;
}

// Nodes may take any size they ask for (a label pixmap, say); the arcs follow.
XtGeometryResult geometryManager(Widget child, XtWidgetGeometry *request, XtWidgetGeometry *) {
    if (request->request_mode & XtCWQueryOnly)
        return XtGeometryYes;
    if (request->request_mode & CWX)
        child->core.x = request->x;
    if (request->request_mode & CWY)
        child->core.y = request->y;
    if (request->request_mode & CWWidth)
        child->core.width = request->width;
    if (request->request_mode & CWHeight)
        child->core.height = request->height;
    if (request->request_mode & CWBorderWidth)
        child->core.border_width = request->border_width;
    sggraph::redraw(XtParent(child));
    return XtGeometryYes;
}

void changeManaged(Widget w) {
    sggraph::redraw(w);
}

void insertChild(Widget child) {
    reinterpret_cast<CompositeWidgetClass>(compositeWidgetClass)->composite_class.insert_child(child);
    if (XtIsWidget(child))
        sggraph::installNodeHandlers(child);
}

void deleteChild(Widget child) {
    Widget graph = XtParent(child);
    SgGraphData *d = sggraph::data(graph);
    if (d) {
        auto it = d->byNode.find(child);
        if (it != d->byNode.end()) {
            std::vector<SgArc> arcs = it->second;
            for (SgArc arc : arcs)
                sggraph::removeArc(graph, arc);
        }
        std::erase(d->selectedNodes, child);
        d->namedNodes.erase(child);
        if (d->lastClicked == child)
            d->lastClicked = nullptr;
        if (d->drag.origin == child)
            d->drag = SgDrag{};
    }
    // The children list is searched from its end: the graph deletes its nodes newest first, each
    // then found at once, where a search from the front would make clearing a large graph
    // quadratic.
    CompositePart &c = self(graph)->composite;
    for (Cardinal i = c.num_children; i-- > 0;) {
        if (c.children[i] != child)
            continue;
        std::copy(c.children + i + 1, c.children + c.num_children, c.children + i);
        --c.num_children;
        break;
    }
}

} // namespace

SgGraphClassRec sgGraphClassRec = {
    {
        // core
        reinterpret_cast<WidgetClass>(&compositeClassRec), // superclass
        const_cast<String>("SgGraph"),                     // class_name
        sizeof(SgGraphRec),                                // widget_size
        nullptr,                                           // class_initialize
        nullptr,                                           // class_part_initialize
        False,                                             // class_inited
        initialize,                                        // initialize
        nullptr,                                           // initialize_hook
        XtInheritRealize,                                  // realize
        nullptr,                                           // actions
        0,                                                 // num_actions
        resources,                                         // resources
        XtNumber(resources),                               // num_resources
        NULLQUARK,                                         // xrm_class
        True,                                              // compress_motion
        XtExposeCompressMaximal,                           // compress_exposure
        True,                                              // compress_enterleave
        False,                                             // visible_interest
        destroy,                                           // destroy
        nullptr,                                           // resize
        expose,                                            // expose
        setValues,                                         // set_values
        nullptr,                                           // set_values_hook
        XtInheritSetValuesAlmost,                          // set_values_almost
        nullptr,                                           // get_values_hook
        nullptr,                                           // accept_focus
        XtVersion,                                         // version
        nullptr,                                           // callback_private
        nullptr,                                           // tm_table
        XtInheritQueryGeometry,                            // query_geometry
        XtInheritDisplayAccelerator,                       // display_accelerator
        nullptr,                                           // extension
    },
    {
        // composite
        geometryManager, // geometry_manager
        changeManaged,   // change_managed
        insertChild,     // insert_child
        deleteChild,     // delete_child
        nullptr,         // extension
    },
    {0},
};

WidgetClass sgGraphWidgetClass = reinterpret_cast<WidgetClass>(&sgGraphClassRec);

namespace sggraph {

SgGraphData *data(Widget graph) {
    if (!graph || !XtIsSubclass(graph, sgGraphWidgetClass))
        return nullptr;
    return self(graph)->graph.data;
}

XPoint center(Widget node) {
    return {static_cast<short>(node->core.x + node->core.width / 2 + node->core.border_width),
            static_cast<short>(node->core.y + node->core.height / 2 + node->core.border_width)};
}

namespace {

// Where the line from the box's centre towards `toward` leaves the box.
XPoint border(Widget node, XPoint toward) {
    XPoint c = center(node);
    double dx = toward.x - c.x, dy = toward.y - c.y;
    double hw = node->core.width / 2.0 + node->core.border_width;
    double hh = node->core.height / 2.0 + node->core.border_width;
    if (std::abs(dx) < 1e-9 && std::abs(dy) < 1e-9)
        return c;
    double t = std::min(std::abs(dx) > 1e-9 ? hw / std::abs(dx) : 1e9,
                        std::abs(dy) > 1e-9 ? hh / std::abs(dy) : 1e9);
    t = std::min(t, 1.0);
    return {static_cast<short>(std::lround(c.x + dx * t)), static_cast<short>(std::lround(c.y + dy * t))};
}

bool routed(SgArc arc) {
    return arc->laidFrom == arc->from && arc->laidTo == arc->to;
}

XPoint offset(Widget node, XPoint p) {
    return {static_cast<short>(node->core.x + p.x), static_cast<short>(node->core.y + p.y)};
}

} // namespace

std::vector<XPoint> arcPoints(SgArc arc) {
    std::vector<XPoint> p;
    if (routed(arc)) {
        p.push_back(offset(arc->from, arc->fromEnd));
        p.insert(p.end(), arc->bends.begin(), arc->bends.end());
        p.push_back(offset(arc->to, arc->toEnd));
        return p;
    }
    XPoint from = center(arc->from), to = center(arc->to);
    p.push_back(border(arc->from, to));
    p.push_back(border(arc->to, from));
    return p;
}

// One clear (and so one Expose) at a time: thousands of arcs added in a row would otherwise
// queue thousands of Expose events, which Xt's exposure compression scans again and again.
void redraw(Widget graph) {
    SgGraphData *d = data(graph);
    if (!d || !XtIsRealized(graph) || d->redrawPending)
        return;
    d->redrawPending = true;
    XClearArea(XtDisplay(graph), XtWindow(graph), 0, 0, 0, 0, True);
}

bool isArc(SgGraphData *d, SgArc arc) {
    return d && arc && d->slot.count(arc);
}

void checkArcStore([[maybe_unused]] const SgGraphData *d) {
#ifndef NDEBUG
    assert(d->slot.size() == d->arcs.size());
    size_t listed = 0, selected = 0;
    for (size_t i = 0; i < d->arcs.size(); ++i) {
        SgArc arc = d->arcs[i];
        assert(d->slot.at(arc) == i);
        for (Widget end : {arc->from, arc->to}) {
            const std::vector<SgArc> &list = d->byNode.at(end);
            assert(std::count(list.begin(), list.end(), arc) == 1);
            (void)list;
        }
        listed += arc->from == arc->to ? 1 : 2;
        selected += arc->selected;
    }
    for ([[maybe_unused]] const auto &[node, list] : d->byNode) {
        assert(!list.empty());
        listed -= list.size();
    }
    assert(listed == 0);
    assert(selected == d->selected.size());
    for ([[maybe_unused]] SgArc arc : d->selected)
        assert(d->slot.count(arc) && arc->selected);
#endif
}

void removeArc(Widget graph, SgArc arc) {
    SgGraphData *d = data(graph);
    if (!isArc(d, arc))
        return;
    // The last arc takes the removed one's place, keeping `slot` the index of every arc.
    size_t i = d->slot[arc];
    d->arcs[i] = d->arcs.back();
    d->slot[d->arcs[i]] = i;
    d->arcs.pop_back();
    d->slot.erase(arc);
    assert(i == d->arcs.size() || d->slot.at(d->arcs[i]) == i);
    for (Widget end : {arc->from, arc->to}) {
        auto it = d->byNode.find(end);
        if (it == d->byNode.end())
            continue;
        std::erase(it->second, arc);
        if (it->second.empty())
            d->byNode.erase(it);
    }
    std::erase(d->selected, arc);
    if (d->drag.arc == arc)
        d->drag = SgDrag{};
    delete arc;
}

} // namespace sggraph

Widget SgCreateGraph(Widget parent, const char *name, ArgList args, Cardinal argCount) {
    return XtCreateWidget(name, sgGraphWidgetClass, parent, args, argCount);
}

SgArc *SgGraphGetSelectedArcs(Widget graph, int *count) {
    SgGraphData *d = sggraph::data(graph);
    if (count)
        *count = d ? static_cast<int>(d->selected.size()) : 0;
    return d && !d->selected.empty() ? d->selected.data() : nullptr;
}

Boolean SgGraphGetArcNodes(Widget graph, SgArc arc, Widget *from, Widget *to) {
    bool ok = sggraph::isArc(sggraph::data(graph), arc);
    if (from)
        *from = ok ? arc->from : nullptr;
    if (to)
        *to = ok ? arc->to : nullptr;
    return ok;
}

SgArc SgGraphFindArc(Widget graph, Widget from, Widget to) {
    SgGraphData *d = sggraph::data(graph);
    if (!d)
        return nullptr;
    auto it = d->byNode.find(from);
    if (it == d->byNode.end())
        return nullptr;
    for (SgArc arc : it->second)
        if (arc->from == from && arc->to == to)
            return arc;
    return nullptr;
}

SgArc SgGraphAddArc(Widget graph, Widget from, Widget to) {
    SgGraphData *d = sggraph::data(graph);
    if (!d || !from || !to || XtParent(from) != graph || XtParent(to) != graph)
        return nullptr;
    if (SgArc existing = SgGraphFindArc(graph, from, to))
        return existing;
    SgArc arc = new SgArcRec{from, to, false, {}};
    d->slot[arc] = d->arcs.size();
    d->arcs.push_back(arc);
    d->byNode[from].push_back(arc);
    if (to != from)
        d->byNode[to].push_back(arc);
    assert(d->slot.size() == d->arcs.size());
    sggraph::redraw(graph);
    return arc;
}

Boolean SgGraphRemoveArcBetweenNodes(Widget graph, Widget from, Widget to) {
    SgArc arc = SgGraphFindArc(graph, from, to);
    if (!arc)
        return False;
    sggraph::removeArc(graph, arc);
    sggraph::redraw(graph);
    return True;
}

void SgGraphRemoveAllArcs(Widget graph) {
    SgGraphData *d = sggraph::data(graph);
    if (!d)
        return;
    for (SgArc arc : d->arcs)
        delete arc;
    d->arcs.clear();
    d->slot.clear();
    d->byNode.clear();
    d->selected.clear();
    d->drag = SgDrag{};
    sggraph::redraw(graph);
}

int SgGraphArcCount(Widget graph) {
    SgGraphData *d = sggraph::data(graph);
    return d ? static_cast<int>(d->arcs.size()) : 0;
}

void SgGraphSelectNode(Widget graph, Widget node) {
    SgGraphData *d = sggraph::data(graph);
    if (!d)
        return;
    if (node && XtParent(node) == graph)
        d->selectedNodes.assign(1, node);
    else
        d->selectedNodes.clear();
    sggraph::redraw(graph);
}

Widget SgGraphGetSelectedNode(Widget graph) {
    SgGraphData *d = sggraph::data(graph);
    return d && !d->selectedNodes.empty() ? d->selectedNodes.front() : nullptr;
}

void SgGraphSelectArc(Widget graph, SgArc arc) {
    SgGraphData *d = sggraph::data(graph);
    if (!d)
        return;
    for (SgArc a : d->selected)
        a->selected = false;
    d->selected.clear();
    if (sggraph::isArc(d, arc)) {
        arc->selected = true;
        d->selected.push_back(arc);
    }
    sggraph::redraw(graph);
}

namespace {

// The managed nodes and the arcs between them, as the layout sees them.
struct Snapshot {
    std::vector<Widget> nodes;
    std::unordered_map<Widget, int> index;
    std::vector<SgArc> arcs;
    vklayout::Graph graph;
};

// The managed nodes, and those of `adding` too (about to be managed), in the order of the
// widget's children.
Snapshot snapshot(Widget w, const std::unordered_set<Widget> &adding = {}) {
    Snapshot s;
    CompositePart &c = self(w)->composite;
    for (Cardinal i = 0; i < c.num_children; ++i) {
        Widget child = c.children[i];
        if ((!XtIsManaged(child) && !adding.count(child)) || child->core.being_destroyed)
            continue;
        s.index[child] = static_cast<int>(s.nodes.size());
        s.nodes.push_back(child);
        s.graph.addNode(child->core.width + 2.0 * child->core.border_width,
                        child->core.height + 2.0 * child->core.border_width);
    }
    for (SgArc arc : self(w)->graph.data->arcs) {
        auto a = s.index.find(arc->from), b = s.index.find(arc->to);
        if (a == s.index.end() || b == s.index.end())
            continue;
        s.arcs.push_back(arc);
        s.graph.arcs.emplace_back(a->second, b->second);
    }
    return s;
}

vklayout::Options widgetOptions() {
    vklayout::Options options;
    options.maxWidth = kFoldWidth;
    return options;
}

// Unmaps the graph window while many nodes are mapped or moved: the server then sends one
// round of exposures for what is visible at the end instead of one per node and move.
class HiddenWhileChanging {
public:
    explicit HiddenWhileChanging(Widget graph) : _graph(graph) {
        XWindowAttributes attributes;
        _hidden = XtIsRealized(graph) &&
                  XGetWindowAttributes(XtDisplay(graph), XtWindow(graph), &attributes) &&
                  attributes.map_state != IsUnmapped;
        if (_hidden)
            XUnmapWindow(XtDisplay(graph), XtWindow(graph));
    }
    ~HiddenWhileChanging() {
        if (_hidden)
            XMapWindow(XtDisplay(_graph), XtWindow(_graph));
    }
    HiddenWhileChanging(const HiddenWhileChanging &) = delete;
    HiddenWhileChanging &operator=(const HiddenWhileChanging &) = delete;

private:
    Widget _graph;
    bool _hidden = false;
};

} // namespace

short sggraph::clampCoordinate(double v) {
    return static_cast<short>(std::clamp(std::lround(v), -long{kMaxCoordinate}, long{kMaxCoordinate}));
}

void sggraph::setDrawnSize(Widget w, double width, double height) {
    SgGraphData *d = self(w)->graph.data;
    d->drawnWidth = static_cast<Dimension>(std::clamp(width, 1.0, double{kMaxCoordinate}));
    d->drawnHeight = static_cast<Dimension>(std::clamp(height, 1.0, double{kMaxCoordinate}));
    fitToView(w);
}

namespace {

using sggraph::clampCoordinate;

void resizeToHold(Widget w, double width, double height) {
    sggraph::setDrawnSize(w, width, height);
}

// Manages new nodes, making the windows of those that have none first. A node that can never hold
// the keyboard focus selects no structure events: nothing of it acts on them (a Motif button
// only checks the focus when it is unmapped), and thousands of node windows mapped, moved or
// destroyed at once would each send one, for the program to read and pass on for nothing.
void showNodes(Widget graph, WidgetList nodes, Cardinal count) {
    if (XtIsRealized(graph)) {
        for (Cardinal i = 0; i < count; ++i) {
            Widget node = nodes[i];
            if (XtIsRealized(node) || !XtIsWidget(node))
                continue;
            sggraph::applyZoomFont(graph, node);
            XtRealizeWidget(node);
            if (XmIsPrimitive(node) && !reinterpret_cast<XmPrimitiveWidget>(node)->primitive.traversal_on)
                XSelectInput(XtDisplay(node), XtWindow(node), XtBuildEventMask(node) & ~StructureNotifyMask);
        }
    }
    XtManageChildren(nodes, count);
}

// Outside tools and scripts find a node's window by its node name (the widget's name).
void nameNodeWindows(Widget graph, const std::vector<Widget> &nodes) {
    SgGraphData *d = self(graph)->graph.data;
    for (Widget node : nodes)
        if (XtIsRealized(node) && d->namedNodes.insert(node).second)
            XStoreName(XtDisplay(node), XtWindow(node), XtName(node));
}

} // namespace

void SgGraphManageNodes(Widget graph, WidgetList nodes, Cardinal count) {
    if (!sggraph::data(graph) || count == 0)
        return;
    const int gap = 16, rowWidth = 2000;
    int top = gap;
    CompositePart &c = self(graph)->composite;
    for (Cardinal i = 0; i < c.num_children; ++i) {
        Widget child = c.children[i];
        if (XtIsManaged(child))
            top = std::max(top, child->core.y + child->core.height + 2 * child->core.border_width + gap);
    }
    int x = gap, rowHeight = 0;
    for (Cardinal i = 0; i < count; ++i) {
        Widget n = nodes[i];
        int w = n->core.width + 2 * n->core.border_width, h = n->core.height + 2 * n->core.border_width;
        if (x > gap && x + w > rowWidth) {
            x = gap;
            top += rowHeight + gap;
            rowHeight = 0;
        }
        XtMoveWidget(n, clampCoordinate(x), clampCoordinate(top));
        x += w + gap;
        rowHeight = std::max(rowHeight, h);
    }
    HiddenWhileChanging hidden(graph);
    showNodes(graph, nodes, count);
    nameNodeWindows(graph, std::vector<Widget>(nodes, nodes + count));
}

namespace {

struct Box {
    int x, y, w, h;
    bool overlaps(const Box &o, int gap) const {
        return x < o.x + o.w + gap && o.x < x + w + gap && y < o.y + o.h + gap && o.y < y + h + gap;
    }
};

Box boxOf(Widget n) {
    return {n->core.x, n->core.y, n->core.width + 2 * n->core.border_width,
            n->core.height + 2 * n->core.border_width};
}

// The first managed parent of `node` by the arc store, or null.
Widget shownParent(SgGraphData *d, Widget node, const std::unordered_set<Widget> &unplaced) {
    auto it = d->byNode.find(node);
    if (it == d->byNode.end())
        return nullptr;
    for (SgArc arc : it->second)
        if (arc->to == node && arc->from != node && XtIsManaged(arc->from) && !unplaced.count(arc->from))
            return arc->from;
    return nullptr;
}

} // namespace

namespace {

// Whether the segment a-b passes through the box (grown by `margin`): clipped against the box's
// slabs in x and in y (the Liang-Barsky test).
bool segmentCrosses(XPoint a, XPoint b, const Box &box, int margin) {
    double t0 = 0, t1 = 1, dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {double(a.x - (box.x - margin)), double(box.x + box.w + margin - a.x),
                         double(a.y - (box.y - margin)), double(box.y + box.h + margin - a.y)};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

bool pathCrosses(const std::vector<XPoint> &path, const std::vector<Box> &others) {
    for (size_t i = 1; i < path.size(); ++i)
        for (const Box &box : others)
            if (segmentCrosses(path[i - 1], path[i], box, 2))
                return true;
    return false;
}

// A route for an arc the layout did not place: straight when that crosses no other node, else the
// first free one of the routes with one bend, then with two, through points beside the nodes in
// the way of the straight line and above the child's row and below the parent's; straight when
// none of those is free either.
void routeAround(SgArc arc, const std::vector<Box> &boxes) {
    Box from = boxOf(arc->from), to = boxOf(arc->to);
    std::vector<Box> others;
    for (const Box &b : boxes)
        if (!(b.x == from.x && b.y == from.y) && !(b.x == to.x && b.y == to.y))
            others.push_back(b);
    XPoint a = sggraph::center(arc->from), b = sggraph::center(arc->to);
    auto borderToward = [](Widget node, const Box &box, XPoint toward) {
        XPoint c = sggraph::center(node);
        double dx = toward.x - c.x, dy = toward.y - c.y;
        double t = std::min(std::abs(dx) > 1e-9 ? box.w / 2.0 / std::abs(dx) : 1e9,
                            std::abs(dy) > 1e-9 ? box.h / 2.0 / std::abs(dy) : 1e9);
        t = std::min(t, 1.0);
        return XPoint{static_cast<short>(std::lround(c.x + dx * t)), static_cast<short>(std::lround(c.y + dy * t))};
    };
    auto pathThrough = [&](const std::vector<XPoint> &bends) {
        std::vector<XPoint> p{borderToward(arc->from, from, bends.empty() ? b : bends.front())};
        p.insert(p.end(), bends.begin(), bends.end());
        p.push_back(borderToward(arc->to, to, bends.empty() ? a : bends.back()));
        return p;
    };
    auto take = [&](const std::vector<XPoint> &bends) {
        std::vector<XPoint> p = pathThrough(bends);
        if (pathCrosses(p, others))
            return false;
        arc->bends = bends;
        arc->fromEnd = {static_cast<short>(p.front().x - arc->from->core.x),
                        static_cast<short>(p.front().y - arc->from->core.y)};
        arc->toEnd = {static_cast<short>(p.back().x - arc->to->core.x), static_cast<short>(p.back().y - arc->to->core.y)};
        arc->laidFrom = arc->from;
        arc->laidTo = arc->to;
        return true;
    };
    arc->bends.clear();
    arc->laidFrom = arc->laidTo = nullptr;
    if (!pathCrosses(pathThrough({}), others))
        return;
    const int gap = 10;
    std::vector<short> xs{a.x, b.x}, ys{short(from.y + from.h + gap), short(to.y - gap), short(from.y - gap),
                                       short(to.y + to.h + gap)};
    for (const Box &o : others) {
        if (!segmentCrosses(a, b, o, 2))
            continue;
        xs.insert(xs.end(), {short(o.x - gap), short(o.x + o.w + gap)});
        ys.insert(ys.end(), {short(o.y - gap), short(o.y + o.h + gap)});
        if (xs.size() > 12)
            break;
    }
    // Every route tried lies within the span of these points: only the nodes there can be in the way.
    auto [minX, maxX] = std::minmax_element(xs.begin(), xs.end());
    auto [minY, maxY] = std::minmax_element(ys.begin(), ys.end());
    Box span{std::min<int>({*minX, from.x, to.x}), std::min<int>({*minY, from.y, to.y}), 0, 0};
    span.w = std::max<int>({*maxX, from.x + from.w, to.x + to.w}) - span.x;
    span.h = std::max<int>({*maxY, from.y + from.h, to.y + to.h}) - span.y;
    std::erase_if(others, [&](const Box &o) { return !o.overlaps(span, 4); });
    std::vector<XPoint> points;
    for (short x : xs)
        for (short y : ys)
            points.push_back({x, y});
    for (XPoint p : points)
        if (take({p}))
            return;
    for (XPoint p : points)
        for (XPoint q : points)
            if ((p.x != q.x || p.y != q.y) && take({p, q}))
                return;
}

} // namespace

void SgGraphRouteUnplacedArcs(Widget graph) {
    SgGraphData *d = sggraph::data(graph);
    if (!d)
        return;
    std::vector<SgArc> unrouted;
    for (SgArc arc : d->arcs)
        if ((arc->laidFrom != arc->from || arc->laidTo != arc->to) && arc->from != arc->to &&
            XtIsManaged(arc->from) && XtIsManaged(arc->to))
            unrouted.push_back(arc);
    if (unrouted.empty())
        return;
    std::vector<Box> boxes;
    CompositePart &c = self(graph)->composite;
    for (Cardinal i = 0; i < c.num_children; ++i)
        if (XtIsManaged(c.children[i]))
            boxes.push_back(boxOf(c.children[i]));
    for (SgArc arc : unrouted)
        routeAround(arc, boxes);
    sggraph::redraw(graph);
}

void SgGraphManageNodesNearParents(Widget graph, WidgetList nodes, Cardinal count) {
    SgGraphData *d = sggraph::data(graph);
    if (!d || count == 0)
        return;
    const int gap = 16, rowGap = 48;
    std::vector<Box> taken;
    CompositePart &c = self(graph)->composite;
    for (Cardinal i = 0; i < c.num_children; ++i)
        if (XtIsManaged(c.children[i]))
            taken.push_back(boxOf(c.children[i]));
    std::unordered_set<Widget> unplaced(nodes, nodes + count);
    std::vector<Widget> orphans;
    int right = d->drawnWidth, bottom = d->drawnHeight;
    // Parents first: a new node whose parent is new too waits until that parent has its place.
    for (bool progress = true; progress && !unplaced.empty();) {
        progress = false;
        for (Cardinal i = 0; i < count; ++i) {
            Widget n = nodes[i];
            Widget parent = unplaced.count(n) ? shownParent(d, n, unplaced) : nullptr;
            if (!parent)
                continue;
            Box p = boxOf(parent), b = boxOf(n);
            // Rows below the parent, each tried from the parent's column outwards, left and right.
            bool placed = false;
            for (int row = 0; row < 8 && !placed; ++row) {
                b.y = p.y + p.h + rowGap + row * (b.h + gap);
                for (int k = 0; k < 40 && !placed; ++k) {
                    int step = (k + 1) / 2 * (b.w + gap);
                    b.x = std::max(0, p.x + (k % 2 ? step : -step));
                    placed = std::none_of(taken.begin(), taken.end(), [&](const Box &t) { return b.overlaps(t, gap); });
                }
            }
            if (!placed)
                continue;
            XtMoveWidget(n, clampCoordinate(b.x), clampCoordinate(b.y));
            taken.push_back(b);
            right = std::max(right, b.x + b.w + gap);
            bottom = std::max(bottom, b.y + b.h + gap);
            unplaced.erase(n);
            progress = true;
        }
    }
    for (Cardinal i = 0; i < count; ++i)
        if (unplaced.count(nodes[i]))
            orphans.push_back(nodes[i]);
    // The rest in rows below everything.
    int x = gap, top = bottom, rowHeight = 0;
    for (Widget n : orphans) {
        Box b = boxOf(n);
        if (x > gap && x + b.w > 2000) {
            x = gap;
            top += rowHeight + gap;
            rowHeight = 0;
        }
        XtMoveWidget(n, clampCoordinate(x), clampCoordinate(top));
        right = std::max(right, x + b.w + gap);
        bottom = std::max(bottom, top + b.h + gap);
        x += b.w + gap;
        rowHeight = std::max(rowHeight, b.h);
    }
    showNodes(graph, nodes, count);
    nameNodeWindows(graph, std::vector<Widget>(nodes, nodes + count));
    resizeToHold(graph, right, bottom);
    sggraph::redraw(graph);
}

namespace {

// Lays out the managed nodes and `adding`, which are managed on the way. The new nodes' windows
// are made where the layout puts them: moving thousands of windows after they are made would
// cost a request and a configure event each.
void layOut(Widget graph, WidgetList adding, Cardinal count) {
    sggraph::checkArcStore(sggraph::data(graph));
    Snapshot s = snapshot(graph, std::unordered_set<Widget>(adding, adding + count));
    vklayout::Result r = vklayout::layout(s.graph, widgetOptions());
    HiddenWhileChanging hidden(graph);
    // A node without a window only takes its place here; its window is made there below.
    for (size_t i = 0; i < s.nodes.size(); ++i)
        XtMoveWidget(s.nodes[i], clampCoordinate(r.position[i].x), clampCoordinate(r.position[i].y));
    if (count > 0)
        showNodes(graph, adding, count);
    for (size_t i = 0; i < s.arcs.size(); ++i) {
        const auto &path = r.arcPath[i];
        SgArc arc = s.arcs[i];
        arc->bends.clear();
        arc->laidFrom = arc->laidTo = nullptr;
        if (path.size() < 2 || arc->from == arc->to)
            continue;
        for (size_t k = 1; k + 1 < path.size(); ++k)
            arc->bends.push_back({clampCoordinate(path[k].x), clampCoordinate(path[k].y)});
        auto relative = [](const vklayout::Point &p, Widget node) {
            return XPoint{clampCoordinate(p.x - node->core.x), clampCoordinate(p.y - node->core.y)};
        };
        arc->fromEnd = relative(path.front(), arc->from);
        arc->toEnd = relative(path.back(), arc->to);
        arc->laidFrom = arc->from;
        arc->laidTo = arc->to;
    }
    resizeToHold(graph, r.width, r.height);
    nameNodeWindows(graph, s.nodes);
    sggraph::redraw(graph);
}

} // namespace

void SgGraphLayout(Widget graph) {
    if (!sggraph::data(graph) || graph->core.being_destroyed)
        return;
    layOut(graph, nullptr, 0);
}

void SgGraphManageNodesLaidOut(Widget graph, WidgetList nodes, Cardinal count) {
    if (!sggraph::data(graph) || graph->core.being_destroyed)
        return;
    layOut(graph, nodes, count);
}

void SgGraphLayoutSubtree(Widget graph, Widget root) {
    if (!sggraph::data(graph) || !root || XtParent(root) != graph || !XtIsManaged(root))
        return;
    Snapshot s = snapshot(graph);
    std::vector<vklayout::Point> position;
    for (Widget node : s.nodes)
        position.push_back({static_cast<double>(node->core.x), static_cast<double>(node->core.y)});
    std::vector<vklayout::Point> before = position;
    vklayout::layoutSubtree(s.graph, s.index[root], position, widgetOptions());
    // Placing a subtree among the rest may make nodes overlap; then the whole graph is laid
    // out again, which never does.
    if (vklayout::anyOverlap(s.graph, position)) {
        SgGraphLayout(graph);
        return;
    }
    double width = 0, height = 0;
    for (size_t i = 0; i < s.nodes.size(); ++i) {
        if (position[i].x != before[i].x || position[i].y != before[i].y)
            XtMoveWidget(s.nodes[i], clampCoordinate(position[i].x), clampCoordinate(position[i].y));
        width = std::max(width, position[i].x + s.graph.width[i] + 10);
        height = std::max(height, position[i].y + s.graph.height[i] + 10);
    }
    // Routes were made for the old places; arcs of moved nodes are drawn straight.
    for (SgArc arc : s.arcs) {
        size_t a = static_cast<size_t>(s.index[arc->from]), b = static_cast<size_t>(s.index[arc->to]);
        if (position[a].x != before[a].x || position[a].y != before[a].y || position[b].x != before[b].x ||
            position[b].y != before[b].y) {
            arc->bends.clear();
            arc->laidFrom = arc->laidTo = nullptr;
        }
    }
    SgGraphData *d = sggraph::data(graph);
    resizeToHold(graph, std::max(width, static_cast<double>(d->drawnWidth)),
                 std::max(height, static_cast<double>(d->drawnHeight)));
    sggraph::redraw(graph);
}

long SgGraphCountCrossings(Widget graph) {
    if (!sggraph::data(graph))
        return 0;
    Snapshot s = snapshot(graph);
    std::vector<std::vector<vklayout::Point>> paths;
    for (SgArc arc : s.arcs) {
        std::vector<vklayout::Point> path;
        for (XPoint p : sggraph::arcPoints(arc))
            path.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
        paths.push_back(path);
    }
    return vklayout::countCrossings(paths, s.graph.arcs);
}
