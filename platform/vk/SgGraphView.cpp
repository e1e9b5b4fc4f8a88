// How the graph widget is looked at: zoom (node places, arc routes and node text scaled together),
// fitting the drawing into the view, and the pointer's view gestures: the wheel scrolls (with Shift
// sideways, with Ctrl it zooms), the middle button drags the drawing.
#include "platform/vk/SgGraphP.h"

#include <Xm/Label.h>
#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>
#include <Xm/Xm.h>
#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr double kMinZoom = 0.25, kMaxZoom = 4.0;
constexpr int kBaseFontPixels = 13;   // the node text's height at zoom 1 (the server's "fixed" font)
constexpr int kBaseFontWidth10 = 60;  // and its average width, in tenths of a pixel
constexpr int kWheelStep = 60;      // pixels one wheel notch scrolls

XmRenderTable makeFont(Widget w, int pixels) {
    // The width is asked for as well: the fixed fonts of a smaller height are as wide as the
    // default one, and text that keeps its width while the places close up would overlap.
    int averageWidth = std::max(30, pixels * kBaseFontWidth10 / kBaseFontPixels);
    std::string name = "-misc-fixed-medium-r-normal--" + std::to_string(pixels) + "-*-*-*-c-" +
                       std::to_string(averageWidth) + "-iso8859-1";
    Arg args[2];
    XtSetArg(args[0], XmNfontName, name.data());
    XtSetArg(args[1], XmNfontType, XmFONT_IS_FONT);
    XmRendition rendition = XmRenditionCreate(w, const_cast<char *>(XmFONTLIST_DEFAULT_TAG), args, 2);
    XmRenderTable table = XmRenderTableAddRenditions(nullptr, &rendition, 1, XmMERGE_REPLACE);
    XmRenditionFree(rendition);
    return table;
}

// A render table of the fixed font at `pixels`, which the server scales to any size. Made once per
// size and kept for the widget's life: thousands of nodes take the same one in a zoom step, and
// loading the font once per node would cost a round trip to the server each.
XmRenderTable fontOfSize(Widget w, int pixels) {
    SgGraphData *d = sggraph::data(XtParent(w));
    if (auto it = d->fonts.find(pixels); it != d->fonts.end())
        return it->second;
    XmRenderTable table = makeFont(w, pixels);
    d->fonts[pixels] = table;
    return table;
}

Widget scrolledWindowOf(Widget graph) {
    Widget clip = XtParent(graph);
    Widget scrolled = clip ? XtParent(clip) : nullptr;
    return scrolled && XmIsScrolledWindow(scrolled) ? scrolled : nullptr;
}

void scrollBy(Widget graph, int dx, int dy) {
    Widget scrolled = scrolledWindowOf(graph);
    if (!scrolled)
        return;
    Widget hBar = nullptr, vBar = nullptr;
    XtVaGetValues(scrolled, XmNhorizontalScrollBar, &hBar, XmNverticalScrollBar, &vBar, nullptr);
    for (auto [bar, delta] : {std::pair{hBar, dx}, std::pair{vBar, dy}}) {
        if (!bar || delta == 0 || !XtIsManaged(bar))
            continue;
        int value = 0, slider = 0, increment = 0, page = 0, minimum = 0, maximum = 0;
        XmScrollBarGetValues(bar, &value, &slider, &increment, &page);
        XtVaGetValues(bar, XmNminimum, &minimum, XmNmaximum, &maximum, nullptr);
        int to = std::clamp(value + delta, minimum, maximum - slider);
        if (to != value)
            XmScrollBarSetValues(bar, to, slider, increment, page, True);
    }
}

// Where the view shows the drawing: its top left corner in widget coordinates and its size.
void viewArea(Widget graph, int &x, int &y, int &width, int &height) {
    Widget clip = XtParent(graph);
    x = -graph->core.x;
    y = -graph->core.y;
    width = clip ? clip->core.width : graph->core.width;
    height = clip ? clip->core.height : graph->core.height;
}

} // namespace

double SgGraphGetZoom(Widget graph) {
    SgGraphData *d = sggraph::data(graph);
    return d ? d->zoom : 1.0;
}

void sggraph::applyZoomFont(Widget graph, Widget node) {
    SgGraphData *d = data(graph);
    if (!d || d->zoom == 1.0 || !XmIsLabel(node))
        return;
    int pixels = std::max(6, static_cast<int>(std::lround(kBaseFontPixels * d->zoom)));
    XtVaSetValues(node, XmNrenderTable, fontOfSize(node, pixels), nullptr);
}

// Every node's place and every arc's route are scaled about the drawing's corner; the node text
// takes the nearest font size, and where an arc meets a node scales with the node's new size.
void SgGraphSetZoom(Widget graph, double zoom) {
    SgGraphData *d = sggraph::data(graph);
    if (!d)
        return;
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    double ratio = zoom / d->zoom;
    if (std::abs(ratio - 1.0) < 1e-9)
        return;
    int vx = 0, vy = 0, vw = 0, vh = 0;
    viewArea(graph, vx, vy, vw, vh);
    d->zoom = zoom;
    // Unmapped meanwhile: the server then exposes the view once, not each node as it changes.
    bool mapped = XtIsRealized(graph) && XtIsManaged(graph);
    if (mapped)
        XUnmapWindow(XtDisplay(graph), XtWindow(graph));
    CompositePart &c = reinterpret_cast<SgGraphWidget>(graph)->composite;
    std::unordered_map<Widget, std::pair<double, double>> sizeRatio;
    for (Cardinal i = 0; i < c.num_children; ++i) {
        Widget n = c.children[i];
        if (n->core.being_destroyed)
            continue;
        Dimension w0 = n->core.width, h0 = n->core.height;
        int pixels = std::max(6, static_cast<int>(std::lround(kBaseFontPixels * zoom)));
        if (XmIsLabel(n))
            XtVaSetValues(n, XmNrenderTable, fontOfSize(n, pixels), nullptr);
        sizeRatio[n] = {w0 ? double(n->core.width) / w0 : 1.0, h0 ? double(n->core.height) / h0 : 1.0};
        XtMoveWidget(n, sggraph::clampCoordinate(n->core.x * ratio), sggraph::clampCoordinate(n->core.y * ratio));
    }
    for (SgArc arc : d->arcs) {
        for (XPoint &p : arc->bends)
            p = {sggraph::clampCoordinate(p.x * ratio), sggraph::clampCoordinate(p.y * ratio)};
        auto scaleEnd = [&](XPoint &p, Widget node) {
            auto it = sizeRatio.find(node);
            if (it != sizeRatio.end())
                p = {sggraph::clampCoordinate(p.x * it->second.first), sggraph::clampCoordinate(p.y * it->second.second)};
        };
        scaleEnd(arc->fromEnd, arc->from);
        scaleEnd(arc->toEnd, arc->to);
    }
    if (mapped)
        XMapWindow(XtDisplay(graph), XtWindow(graph));
    sggraph::setDrawnSize(graph, d->drawnWidth * ratio, d->drawnHeight * ratio);
    // The middle of the view stays where it was in the drawing.
    int cx = static_cast<int>((vx + vw / 2) * ratio), cy = static_cast<int>((vy + vh / 2) * ratio);
    int nx = 0, ny = 0, nw = 0, nh = 0;
    viewArea(graph, nx, ny, nw, nh);
    scrollBy(graph, cx - nw / 2 - nx, cy - nh / 2 - ny);
    sggraph::redraw(graph);
}

void SgGraphFit(Widget graph) {
    SgGraphData *d = sggraph::data(graph);
    Widget clip = XtParent(graph);
    if (!d || !clip)
        return;
    // The drawing's extent at zoom 1: what its managed nodes cover.
    int right = 1, bottom = 1;
    CompositePart &c = reinterpret_cast<SgGraphWidget>(graph)->composite;
    for (Cardinal i = 0; i < c.num_children; ++i) {
        Widget n = c.children[i];
        if (XtIsManaged(n)) {
            right = std::max(right, n->core.x + n->core.width + 2 * n->core.border_width);
            bottom = std::max(bottom, n->core.y + n->core.height + 2 * n->core.border_width);
        }
    }
    const int margin = 16;
    double fit = std::min(double(clip->core.width - margin) / (right + margin),
                          double(clip->core.height - margin) / (bottom + margin)) *
                 d->zoom;
    // Text grows by whole font sizes, not as the places do: a second round corrects the first.
    for (int round = 0; round < 3; ++round) {
        SgGraphSetZoom(graph, std::min(fit, 1.5));
        right = bottom = 1;
        for (Cardinal i = 0; i < c.num_children; ++i) {
            Widget n = c.children[i];
            if (XtIsManaged(n)) {
                right = std::max(right, n->core.x + n->core.width + 2 * n->core.border_width);
                bottom = std::max(bottom, n->core.y + n->core.height + 2 * n->core.border_width);
            }
        }
        if (right + margin <= clip->core.width && bottom + margin <= clip->core.height)
            break;
        fit = d->zoom * std::min(double(clip->core.width - margin) / (right + margin),
                                 double(clip->core.height - margin) / (bottom + margin));
    }
    scrollBy(graph, -clip->core.width * 4, -clip->core.height * 4);
}

namespace sggraph {

// Wheel and middle button, on the background or on a node (the drag follows the pointer on the
// screen, as the drawing moves under it). True when the event was a view gesture.
bool viewGesture(Widget graph, XEvent *event) {
    SgGraphData *d = data(graph);
    if (!d)
        return false;
    if (event->type == ButtonPress) {
        unsigned button = event->xbutton.button;
        bool ctrl = event->xbutton.state & ControlMask, shift = event->xbutton.state & ShiftMask;
        if (button == Button4 || button == Button5) {
            int sign = button == Button4 ? -1 : 1;
            if (ctrl)
                SgGraphSetZoom(graph, d->zoom * (sign < 0 ? 1.25 : 0.8));
            else if (shift)
                scrollBy(graph, sign * kWheelStep, 0);
            else
                scrollBy(graph, 0, sign * kWheelStep);
            return true;
        }
        if (button == 6 || button == 7) {
            scrollBy(graph, button == 6 ? -kWheelStep : kWheelStep, 0);
            return true;
        }
        if (button == Button2) {
            d->panning = true;
            d->panX = event->xbutton.x_root;
            d->panY = event->xbutton.y_root;
            return true;
        }
        return false;
    }
    if (event->type == MotionNotify && d->panning && (event->xmotion.state & Button2Mask)) {
        scrollBy(graph, d->panX - event->xmotion.x_root, d->panY - event->xmotion.y_root);
        d->panX = event->xmotion.x_root;
        d->panY = event->xmotion.y_root;
        return true;
    }
    if (event->type == ButtonRelease && event->xbutton.button == Button2 && d->panning) {
        d->panning = false;
        return true;
    }
    return false;
}

} // namespace sggraph
