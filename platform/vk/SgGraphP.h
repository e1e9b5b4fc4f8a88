// Private parts of the graph widget: its instance and class records and the arc store, shared
// by the widget's files.
#pragma once

#include "platform/vk/SgGraph.h"

// IntrinsicP.h first: the other private headers rely on its declarations.
#include <X11/IntrinsicP.h>
// clang-format off
#include <X11/CoreP.h>
#include <X11/CompositeP.h>
// clang-format on
#include <Xm/Xm.h>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct SgArcRec {
    Widget from;
    Widget to;
    bool selected = false;
    // The route of the last layout: bend points between the two nodes (widget coordinates), and
    // where the arc meets each node, relative to that node's corner (arcs into one node spread
    // along its side). They hold only while the arc still joins the nodes it was laid out
    // between, `laidFrom` and `laidTo`, and those have not moved; otherwise the arc is drawn
    // straight between the node borders.
    std::vector<XPoint> bends;
    Widget laidFrom = nullptr;
    Widget laidTo = nullptr;
    XPoint fromEnd{0, 0};
    XPoint toEnd{0, 0};
};

// What the user is doing with the pointer button held down.
struct SgDrag {
    enum Kind { NONE, NEW_ARC, MOVE_HEAD, MOVE_TAIL } kind = NONE;
    bool active = false; // moved far enough to be a drag, not a click
    Widget origin = nullptr;
    SgArc arc = nullptr;
    Position pressX = 0, pressY = 0;   // widget coordinates
    Position anchorX = 0, anchorY = 0; // fixed end of the rubber band
    Position lastX = 0, lastY = 0;     // its moving end as last drawn
};

// The arc store. Invariant: `slot[arcs[i]] == i` for every arc and `slot` holds nothing else; an arc
// is listed in `byNode` under each of its two nodes (once under a loop's one node) and nowhere else,
// and no node has an empty list; `selected` holds exactly the stored arcs whose `selected` flag is
// set. sggraph::checkArcStore asserts it.
struct SgGraphData {
    std::vector<SgArc> arcs;
    std::unordered_map<SgArc, size_t> slot; // arc -> index in `arcs`
    std::unordered_map<Widget, std::vector<SgArc>> byNode;
    std::vector<SgArc> selected;
    std::vector<Widget> selectedNodes;
    SgDrag drag;
    Widget lastClicked = nullptr;
    Time lastClickTime = 0;
    Time lastBackgroundClickTime = 0;
    bool redrawPending = false; // an area clear is on its way; its Expose draws everything
    // Size of the drawing of the last layout; the widget is that large, or as large as the
    // scrolled window's view when that is larger, so the view has no empty band around it.
    Dimension drawnWidth = 1, drawnHeight = 1;
    bool viewWatched = false; // the view's size changes reach the widget
    XtIntervalId fitTimer = 0; // a fitting to the view's new size is due
    std::unordered_set<Widget> namedNodes; // node windows that carry their node's name
    double zoom = 1.0;                     // node places, routes and text, against the layout's
    bool panning = false;                  // the middle button drags the drawing
    int panX = 0, panY = 0;                // where the pointer was, on the screen
    std::map<int, XmRenderTable> fonts;    // node text of each size a zoom asked for (SgGraphView.cpp)
};

typedef struct {
    Boolean editable_arcs;
    Boolean ok_to_add;
    Boolean auto_layout;
    Boolean twins_visible;
    Dimension arc_width;
    int arc_direction;
    Pixel arc_color;
    Pixel selected_arc_color;
    XtCallbackList new_node_callback;
    XtCallbackList new_arc_callback;
    XtCallbackList arc_moved_callback;
    XtCallbackList default_action_callback;
    XtCallbackList selection_callback;
    SgGraphData *data;
    GC gc;
    GC rubber_gc;
} SgGraphPart;

typedef struct {
    CorePart core;
    CompositePart composite;
    SgGraphPart graph;
} SgGraphRec, *SgGraphWidget;

typedef struct {
    int unused;
} SgGraphClassPart;

typedef struct {
    CoreClassPart core_class;
    CompositeClassPart composite_class;
    SgGraphClassPart graph_class;
} SgGraphClassRec;

extern SgGraphClassRec sgGraphClassRec;

namespace sggraph {
SgGraphData *data(Widget graph); // null unless `graph` is a graph widget
XPoint center(Widget node);
// The arc as drawn: from the tail's border through the bends to the head's border.
std::vector<XPoint> arcPoints(SgArc arc);
void redraw(Widget graph);
void drawRubberBand(Widget graph, Position x, Position y);
void removeArc(Widget graph, SgArc arc);
bool isArc(SgGraphData *d, SgArc arc);
// Asserts the arc store's invariant (debug and sanitizer builds; nothing otherwise). It walks the
// whole store, so it runs where the widget walks it anyway (layout, clearing), not per arc.
void checkArcStore(const SgGraphData *d);
void installNodeHandlers(Widget node);
short clampCoordinate(double v);
// Records the drawing's size and sizes the widget to hold it (and fill the view).
void setDrawnSize(Widget graph, double width, double height);
// Gives a new node the text size of the zoom (SgGraphView.cpp).
void applyZoomFont(Widget graph, Widget node);
// The wheel and middle-button gestures (SgGraphView.cpp); true when `event` was one.
bool viewGesture(Widget graph, XEvent *event);
void backgroundEvent(Widget graph, XtPointer, XEvent *event, Boolean *);
} // namespace sggraph
