// The graph widget: an Xt composite widget class that shows nodes (Motif buttons, its children)
// joined by directed arcs that it draws itself, and lets the user select arcs and, in editable
// mode, draw, move and create.
#pragma once

#include <X11/Intrinsic.h>

// Resource names (and classes) of the widget, beside Core's and Composite's.
#define SgNeditableArcs "editableArcs" // Boolean, False: arcs may be drawn and their ends moved
#define SgNokToAdd "okToAdd"           // Boolean, False: new nodes may be created
#define SgNarcWidth "arcWidth"         // Dimension, 20: length of an arc's arrowhead in pixels
#define SgNarcDirection "arcDirection" // int, 1: see SgArcDirection
#define SgNarcColor "arcColor"         // Pixel: colour of arcs
#define SgNselectedArcColor "selectedArcColor"
#define SgNnewNodeCallback "newNodeCallback"
#define SgNnewArcCallback "newArcCallback"
#define SgNarcMovedCallback "arcMovedCallback"
#define SgNdefaultActionCallback "defaultActionCallback"
#define SgNselectionCallback "selectionCallback"
// Accepted for compatibility with programs written for other graph widgets; when true the
// widget grows to hold the whole layout (it always does).
#define SgNautoLayout "autoLayout"
#define SgNtwinsVisible "twinsVisible"

// Which end of an arc carries the arrowhead.
enum SgArcDirection { SgARC_UNDIRECTED = 0, SgARC_TO_CHILD = 1, SgARC_TO_PARENT = 2, SgARC_BOTH = 3 };

// Callback reasons. A double click on a node calls defaultActionCallback with SgCR_DEFAULT_ACTION.
enum SgGraphReason {
    SgCR_NEW_NODE = 50,
    SgCR_NEW_ARC = 51,
    SgCR_ARC_MOVED = 52,
    SgCR_SELECT = 53,
    SgCR_DEFAULT_ACTION = 54,
};

// An arc of the widget. Handles stay valid until the arc is removed (SgGraphRemoveArc...,
// SgGraphRemoveAllArcs, a node widget's destruction, or the graph widget's).
typedef struct SgArcRec *SgArc;

// What every callback of the widget receives. The widget fills the fields that concern the
// gesture and leaves the others null or zero:
//  - newArcCallback: new_from (parent) and new_to (child) are the two node widgets.
//  - arcMovedCallback: old_from/old_to are the arc's node widgets before the move, new_from/new_to
//    after it; one end differs, or none when the end was dropped back on its own node.
//    `selected_arcs` holds the arc being moved.
//  - newNodeCallback: `widget` is null; the event tells where the user asked for the node.
//  - defaultActionCallback: `widget` is the node widget that was double-clicked.
//  - selectionCallback: `widget` is the node widget clicked, null for a click on the background
//    (which selects the arc under the pointer, if any).
// A callback clears `doit` to refuse the change: the widget then does not draw the new arc or
// move the old one (new nodes are always made by the callbacks themselves).
typedef struct {
    int reason;
    XEvent *event;
    Boolean interactive;
    WidgetList selected_widgets;
    int num_selected_widgets;
    SgArc *selected_arcs;
    int num_selected_arcs;
    Widget widget;
    Widget old_to;
    Widget old_from;
    Widget new_to;
    Widget new_from;
    Boolean doit;
} SgGraphCallbackStruct;

extern WidgetClass sgGraphWidgetClass;

Widget SgCreateGraph(Widget parent, const char *name, ArgList args, Cardinal argCount);

// The selected arcs; the array belongs to the widget and is valid until the selection or the
// arcs change. *count receives their number (may be null).
SgArc *SgGraphGetSelectedArcs(Widget graph, int *count);
// The node widgets an arc joins; False (and nulls) if `arc` is not an arc of `graph`.
Boolean SgGraphGetArcNodes(Widget graph, SgArc arc, Widget *from, Widget *to);
// Removes every arc from `from` to `to` (that direction only); True if there was one.
Boolean SgGraphRemoveArcBetweenNodes(Widget graph, Widget from, Widget to);

// Used by the graph component; programs may call them too.
// Adds an arc between two node widgets (children of `graph`); an existing arc of the same
// direction is returned instead of a second one. Null if either widget is not a child.
SgArc SgGraphAddArc(Widget graph, Widget from, Widget to);
SgArc SgGraphFindArc(Widget graph, Widget from, Widget to);
void SgGraphRemoveAllArcs(Widget graph);
int SgGraphArcCount(Widget graph);
// Selects `arc` alone (null clears the selection), as a click on it does.
void SgGraphSelectArc(Widget graph, SgArc arc);
// The selected node (a click on a node selects it; the keyboard moves the selection); drawn with a
// frame in the selected arc colour, which also shows where the keyboard acts. Null clears it.
void SgGraphSelectNode(Widget graph, Widget node);
Widget SgGraphGetSelectedNode(Widget graph);
// Manages new node widgets in one go, first placing them side by side in rows below what is
// shown, so that they neither pile up at one spot (every pile member would be exposed and
// redrawn) nor cover shown nodes before the next layout.
void SgGraphManageNodes(Widget graph, WidgetList nodes, Cardinal count);
// Manages new node widgets without moving any shown node: each new node goes to the free place
// nearest below its first shown parent (by the arcs), or below everything when it has none.
void SgGraphManageNodesNearParents(Widget graph, WidgetList nodes, Cardinal count);
// Gives each arc between shown nodes that no layout placed (a new arc, an arc of a new node) a
// route that passes no other node where one of a few simple routes does; the others stay straight.
void SgGraphRouteUnplacedArcs(Widget graph);
// Places every managed child by the layered layout and sizes the widget to hold it.
void SgGraphLayout(Widget graph);
// SgGraphManageNodes and SgGraphLayout in one: the new nodes are laid out with the shown ones
// and their windows made in their places, so that none is moved once it is on the screen.
void SgGraphManageNodesLaidOut(Widget graph, WidgetList nodes, Cardinal count);
// Places the managed descendants of `root` (by the arcs) below it, `root` staying where it is,
// then makes room so that no nodes overlap.
void SgGraphLayoutSubtree(Widget graph, Widget root);
// Zoom: node places, arc routes and node text scaled together (1 as laid out; kept within 0.25 to
// 4). The middle of the view stays on the same part of the drawing.
void SgGraphSetZoom(Widget graph, double zoom);
double SgGraphGetZoom(Widget graph);
// Zooms so that every shown node is in the view (at most to 1.5), and scrolls to the drawing's corner.
void SgGraphFit(Widget graph);
// Number of crossings between arcs as they are drawn now (for measurement and tests).
long SgGraphCountCrossings(Widget graph);
