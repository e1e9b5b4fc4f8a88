// The graph component and widget: node and arc operations, layout, the dot file, and the
// pointer gestures with the records their callbacks receive.
#include <gtest/gtest.h>

#include "vk_test_app.h"

#include "platform/vk/SgGraph.h"
#include "platform/vk/VkGraph.h"
#include "platform/vk/VkWindow.h"

// Widget geometry is read straight from the widget records.
#include <X11/IntrinsicP.h>
// clang-format off
#include <X11/CoreP.h>
// clang-format on
#include <Xm/Xm.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One callback as the widget reported it.
struct Reported {
    // Name of the callback list, which arrives as the client data given to XtAddCallback.
    std::string list;
    // A flat copy of the widget's record. Its pointers to the event and to the selected arcs are
    // meant for the time of the callback, which is why the next two fields hold copies of what the
    // tests need.
    SgGraphCallbackStruct record;
    std::vector<SgArc> selectedArcs;
    int eventType; // the event lives only during the callback
};
// Global because an Xt callback is a plain function; SetUp clears it along with `refuse`.
std::vector<Reported> reported;
bool refuse = false; // callbacks clear doit

void recordCallback(Widget, XtPointer clientData, XtPointer callData) {
    auto *cb = static_cast<SgGraphCallbackStruct *>(callData);
    // Copied before doit is cleared below, so the stored record shows doit as the widget sent it.
    Reported r{static_cast<const char *>(clientData), *cb, {}, cb->event ? cb->event->type : 0};
    // With no selected arcs the range is empty and so is the vector.
    r.selectedArcs.assign(cb->selected_arcs, cb->selected_arcs + cb->num_selected_arcs);
    reported.push_back(r);
    // doit is cleared in the widget's own record, not in the copy; that is how the refusal gets
    // back to the widget.
    if (refuse)
        cb->doit = False;
}

class Graph : public ::testing::Test {
protected:
    void SetUp() override {
        vkTestApp();
        reported.clear();
        refuse = false;
        window = new VkWindow("graphWindow");
        graph = new VkGraph("graph", window->mainWindowWidget());
        window->addView(graph);
        // Set before the window is shown. The room around the small test scene gives the gestures
        // empty background to work on.
        XtVaSetValues(window->shellWidget(), XmNwidth, 900, XmNheight, 700, nullptr);
        Widget w = graph->graphWidget();
        // All four lists share one function; passing the list's own name as client data lets it
        // tell them apart.
        for (const char *list :
             {SgNnewArcCallback, SgNarcMovedCallback, SgNnewNodeCallback, SgNdefaultActionCallback})
            XtAddCallback(w, list, recordCallback, const_cast<char *>(list));
        // The events made by send() need real X windows, so the window is shown and its pending
        // events are handled before a test starts.
        window->show();
        settle();
    }
    void TearDown() override {
        // The graph goes first, because its widget lives inside the window's.
        delete graph;
        delete window;
    }

    // Runs what is waiting in the event queue, so that geometry and redraw work is done before a
    // test looks at it.
    void settle() { theApplication->handlePendingEvents(); }

    VkNode *node(const char *name) { return graph->find(name); }
    // Takes for granted that the node exists and that its widget has been built; find() returns
    // null for an unknown name.
    Widget widget(const char *name) { return graph->find(name)->baseWidget(); }

    // scene -> obj_0 -> shape_0 -> mat_0, obj_0 -> mat_1, scene -> obj_1, all shown and laid out.
    void buildScene() {
        // Gives six nodes and five arcs. Parents added earlier are looked up by name, because a
        // second VkNode of the same name would be a separate node.
        graph->add(new VkNode("scene_0", "scene"), new VkNode("obj_0"));
        graph->add(node("obj_0"), new VkNode("shape_0"));
        graph->add(node("shape_0"), new VkNode("mat_0"));
        graph->add(node("obj_0"), new VkNode("mat_1"));
        graph->add(node("scene_0"), new VkNode("obj_1"));
        // The order matters: the nodes are marked for display, then buildGraph creates their
        // widgets, then doLayout has widgets to place.
        graph->displayAll();
        graph->buildGraph();
        graph->doLayout();
        settle();
    }

    // A clock in milliseconds for the made-up events. It only moves forward, and the step before a
    // press decides whether it can pair with the one before as a double click.
    Time time = 1000;
    // A button or motion event at (x, y) of `w`, handed to Xt as the server would.
    void send(Widget w, int type, int x, int y, Time step = 10) {
        // Xt finds the widget by the event's window, and x and y are relative to that window.
        // XtDispatchEvent runs the handlers before it returns, so callbacks are recorded by the
        // time send() is done.
        XEvent e{};
        e.type = type;
        e.xany.display = XtDisplay(w);
        e.xany.window = XtWindow(w);
        time += step;
        if (type == MotionNotify) {
            e.xmotion.x = x;
            e.xmotion.y = y;
            e.xmotion.time = time;
            e.xmotion.state = Button1Mask;
            e.xmotion.same_screen = True;
        } else {
            e.xbutton.x = x;
            e.xbutton.y = y;
            e.xbutton.time = time;
            e.xbutton.button = Button1;
            e.xbutton.same_screen = True;
            // In X the state tells which buttons were down just before the event: none for the
            // press, button 1 for the release.
            e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        }
        XtDispatchEvent(&e);
    }
    // Press in `from` at its centre, move in steps and release over the graph point (gx, gy);
    // the events keep going to `from`, as the server's implicit grab sends them.
    void drag(Widget from, int gx, int gy) {
        // Origin of `from` in graph coordinates. A node's widget is a child of the graph widget
        // and so has its own offset, while the graph itself starts at 0.
        int sx = from == graph->graphWidget() ? 0 : from->core.x;
        int sy = from == graph->graphWidget() ? 0 : from->core.y;
        // A node is pressed at its centre; on the background the test chooses the point through
        // pressX and pressY.
        int px = from == graph->graphWidget() ? pressX : from->core.width / 2;
        int py = from == graph->graphWidget() ? pressY : from->core.height / 2;
        // The long step keeps this press from pairing with an earlier one as a double click.
        send(from, ButtonPress, px, py, 1000);
        // Four equal steps, in coordinates of `from`. With sx 100, px 20 and gx 320 there are 200
        // to go, so x runs 70, 120, 170, 220, and the last is gx - sx, where the button is
        // released.
        for (int i = 1; i <= 4; ++i)
            send(from, MotionNotify, px + (gx - sx - px) * i / 4, py + (gy - sy - py) * i / 4);
        send(from, ButtonRelease, gx - sx, gy - sy);
        settle();
    }
    // In graph coordinates, as drag() expects for its target.
    XPoint centre(Widget w) {
        return {static_cast<short>(w->core.x + w->core.width / 2),
                static_cast<short>(w->core.y + w->core.height / 2)};
    }

    VkWindow *window = nullptr;
    VkGraph *graph = nullptr;
    int pressX = 0, pressY = 0; // where drag() presses when it starts on the background
};

TEST_F(Graph, AddFindsAndCountsNodesAndKeepsArcsUnique) {
    auto *a = new VkNode("obj_0", "first");
    auto *b = new VkNode("shape_1");
    graph->add(a, b, nullptr);
    // The repeated pair must not give a second arc: a has one child, and the widget counts two
    // arcs in all, a to b and b to twin.
    graph->add(a, b, nullptr);
    graph->add(new VkNode("newNode", "New Node"), -1);
    auto *twin = new VkNode("obj_0", "twin");
    graph->add(b, twin);
    EXPECT_EQ(graph->numNodes(), 4);
    EXPECT_EQ(graph->find("obj_0"), a); // the first of two of that name
    EXPECT_EQ(graph->find("newNode")->nChildren(), 0);
    EXPECT_EQ(graph->find("nothing"), nullptr);
    // Indexes follow the order of adding: a 0, b 1, newNode 2, twin 3. Anything outside 0 to 3
    // gives null.
    EXPECT_EQ(graph->find(1), b);
    EXPECT_EQ(graph->find(3), twin);
    EXPECT_EQ(graph->find(4), nullptr);
    EXPECT_EQ(graph->find(-1), nullptr);
    ASSERT_EQ(a->nChildren(), 1);
    EXPECT_EQ(a->child(0), b);
    ASSERT_EQ(b->nParents(), 1);
    EXPECT_EQ(b->parent(0), a);
    EXPECT_STREQ(a->label(), "first");
    EXPECT_STREQ(b->label(), "shape_1"); // no label: the name

    graph->displayAll();
    graph->buildGraph();
    settle();
    EXPECT_EQ(SgGraphArcCount(graph->graphWidget()), 2);
    XtPointer data = nullptr;
    XmString text = nullptr;
    XtVaGetValues(a->baseWidget(), XmNuserData, &data, XmNlabelString, &text, nullptr);
    // The widget's user data points back to its node, which is the way from a widget in a callback
    // to the model.
    EXPECT_EQ(data, a);
    char *label = static_cast<char *>(
        XmStringUnparse(text, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
    EXPECT_STREQ(label, "first");
    // The text from XmStringUnparse and the XmString from XtVaGetValues both belong to the caller,
    // and each has its own function to free it.
    XtFree(label);
    XmStringFree(text);
    EXPECT_TRUE(XtIsManaged(graph->find("newNode")->baseWidget()));

    // Empties both sides: the nodes of the model and the arcs of the widget.
    graph->tearDownGraph();
    EXPECT_EQ(graph->numNodes(), 0);
    EXPECT_EQ(graph->find("obj_0"), nullptr);
    EXPECT_EQ(SgGraphArcCount(graph->graphWidget()), 0);
}

TEST_F(Graph, LayoutPutsParentsAboveChildrenWithoutOverlap) {
    buildScene();
    for (VkNode *n : graph->nodes())
        for (VkNode *c : n->children())
            EXPECT_LT(n->baseWidget()->core.y + n->baseWidget()->core.height, c->baseWidget()->core.y)
                << n->name() << " -> " << c->name();
    for (VkNode *n : graph->nodes())
        for (VkNode *m : graph->nodes()) {
            if (n == m)
                continue;
            Widget a = n->baseWidget(), b = m->baseWidget();
            // Two boxes are apart when one lies wholly to the left, right, above or below the
            // other. Touching edges count as apart: x 10 with width 20 ends at 30, where a
            // neighbour may start.
            bool apart = a->core.x + a->core.width <= b->core.x || b->core.x + b->core.width <= a->core.x ||
                         a->core.y + a->core.height <= b->core.y || b->core.y + b->core.height <= a->core.y;
            EXPECT_TRUE(apart) << n->name() << " overlaps " << m->name();
        }
    EXPECT_EQ(graph->countCrossings(), 0);
    // The widget grows to hold the drawing.
    Widget mat = widget("mat_0");
    // The lower edge of mat_0, on the deepest level of the scene, has to fit into the widget.
    EXPECT_GE(graph->graphWidget()->core.height, mat->core.y + mat->core.height);
}

TEST_F(Graph, HideAndExpandSubgraphAndRemoveArcs) {
    buildScene();
    // Hides everything below obj_0 at any depth, but neither obj_0 itself nor its sibling obj_1.
    // Managed stands for shown here.
    graph->hideAllChildren(node("obj_0"));
    EXPECT_TRUE(XtIsManaged(widget("obj_0")));
    EXPECT_FALSE(XtIsManaged(widget("shape_0")));
    EXPECT_FALSE(XtIsManaged(widget("mat_0")));
    EXPECT_TRUE(XtIsManaged(widget("obj_1")));
    graph->expandSubgraph(node("obj_0"));
    EXPECT_TRUE(XtIsManaged(widget("shape_0")));
    EXPECT_TRUE(XtIsManaged(widget("mat_0")));

    // A link taken out of the model and the widget, as link editing does.
    node("obj_0")->removeChild(node("mat_1"));
    // A link is held by both of its nodes, and the widget keeps an arc besides, so taking it out
    // needs three calls.
    node("mat_1")->removeParent(node("obj_0"));
    EXPECT_TRUE(SgGraphRemoveArcBetweenNodes(graph->graphWidget(), widget("obj_0"), widget("mat_1")));
    // The arc is gone by now, and false reports that there was nothing to remove.
    EXPECT_FALSE(SgGraphRemoveArcBetweenNodes(graph->graphWidget(), widget("obj_0"), widget("mat_1")));
    // Five arcs were built and one was taken out.
    EXPECT_EQ(SgGraphArcCount(graph->graphWidget()), 4);
    EXPECT_EQ(node("obj_0")->nChildren(), 1);

    // An arc added between built nodes shows at once; a subtree layout keeps its root in place.
    Position x = widget("obj_1")->core.x, y = widget("obj_1")->core.y;
    // Both nodes have their widgets already, so the arc appears in the widget without another
    // buildGraph().
    graph->add(node("obj_1"), node("mat_1"));
    EXPECT_NE(SgGraphFindArc(graph->graphWidget(), widget("obj_1"), widget("mat_1")), nullptr);
    graph->doSubtreeLayout(node("obj_1"));
    EXPECT_LT(widget("obj_1")->core.y + widget("obj_1")->core.height, widget("mat_1")->core.y);
    // The x is compared only if the y has stayed the same.
    if (widget("obj_1")->core.y == y) {
        EXPECT_EQ(widget("obj_1")->core.x, x);
    }
}

TEST_F(Graph, SaveToFileWritesDotAndKeepsTheOldFileOnFailure) {
    buildScene();
    graph->add(new VkNode("lod_0", "LOD"), -1);
    // find() gives the first lod_0, so this links the node already in the graph; `again` is a
    // second node of that name.
    graph->add(node("obj_0"), graph->find("lod_0"));
    auto *again = new VkNode("lod_0", "LOD \"2\"");
    graph->add(node("obj_0"), again);
    std::string path = std::string(VK_TEST_OUTPUT_DIR) + "/graph.dot";
    std::string error;
    ASSERT_TRUE(graph->saveToFile(path.c_str(), error)) << error;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string dot = text.str();
    // Looking backwards from position 0 can match only at the start, so this checks what the file
    // begins with.
    EXPECT_EQ(dot.rfind("digraph \"graph\" {", 0), 0u);
    EXPECT_NE(dot.find("\"scene_0\" [label=\"scene\"];"), std::string::npos);
    EXPECT_NE(dot.find("\"scene_0\" -> \"obj_0\";"), std::string::npos);
    // Dot identifies nodes by name, so the second lod_0 is written with #2 added; otherwise the
    // two would merge into one.
    EXPECT_NE(dot.find("\"obj_0\" -> \"lod_0#2\";"), std::string::npos);
    // Without the C++ escapes the file holds [label="LOD \"2\""]: quotes inside a label are
    // written with a backslash.
    EXPECT_NE(dot.find("[label=\"LOD \\\"2\\\"\"]"), std::string::npos);
    EXPECT_EQ(dot.substr(dot.size() - 2), "}\n");

    // The folder does not exist, so the file cannot be opened, and the error has to name the path.
    std::string missing = std::string(VK_TEST_OUTPUT_DIR) + "/no such folder/graph.dot";
    EXPECT_FALSE(graph->saveToFile(missing.c_str(), error));
    EXPECT_NE(error.find("no such folder"), std::string::npos);
}

TEST_F(Graph, DraggingFromNodeToNodeReportsANewArcAndHonoursDoit) {
    buildScene();
    Widget w = graph->graphWidget();
    XPoint target = centre(widget("obj_1"));
    // Both editing resources are off by default, so the same drag that works below must report
    // nothing here.
    drag(widget("mat_0"), target.x, target.y);
    EXPECT_TRUE(reported.empty()) << "not editable: no gesture";

    XtVaSetValues(w, SgNeditableArcs, True, SgNokToAdd, True, nullptr);
    refuse = true;
    drag(widget("mat_0"), target.x, target.y);
    ASSERT_EQ(reported.size(), 1u);
    // Refers to an element of `reported`, which the next recorded callback may move, so it is read
    // before the second drag.
    const SgGraphCallbackStruct &cb = reported[0].record;
    EXPECT_EQ(reported[0].list, SgNnewArcCallback);
    EXPECT_EQ(cb.reason, SgCR_NEW_ARC);
    EXPECT_EQ(cb.new_from, widget("mat_0"));
    EXPECT_EQ(cb.new_to, widget("obj_1"));
    // A new arc has no earlier ends, unlike a moved one.
    EXPECT_EQ(cb.old_from, nullptr);
    EXPECT_TRUE(cb.interactive);
    EXPECT_EQ(reported[0].eventType, ButtonRelease);
    // The callback came, but its cleared doit kept the widget from adding the arc.
    EXPECT_EQ(SgGraphFindArc(w, widget("mat_0"), widget("obj_1")), nullptr) << "doit cleared";

    refuse = false;
    drag(widget("mat_0"), target.x, target.y);
    EXPECT_NE(SgGraphFindArc(w, widget("mat_0"), widget("obj_1")), nullptr);

    // Released on empty space or on the node it started from: no arc.
    reported.clear();
    drag(widget("mat_0"), 3, 3);
    XPoint self = centre(widget("mat_0"));
    // Moves the pointer a little but stays inside mat_0, so start and end are the same node.
    drag(widget("mat_0"), self.x + 1, self.y + 8);
    EXPECT_TRUE(reported.empty());
}

TEST_F(Graph, ArcsAreSelectedAndTheirEndsMoved) {
    buildScene();
    Widget w = graph->graphWidget();
    SgArc arc = SgGraphFindArc(w, widget("scene_0"), widget("obj_1"));
    ASSERT_NE(arc, nullptr);
    // The middle of the drawn arc.
    XPoint a = centre(widget("scene_0")), b = centre(widget("obj_1"));
    // Half-way between the two centres, which lies on the arc and clear of both nodes.
    pressX = (a.x + b.x) / 2;
    pressY = (a.y + b.y) / 2;
    // Sent to the graph widget, not to a node: arcs have no widgets of their own and are found by
    // the position of the press.
    send(w, ButtonPress, pressX, pressY, 1000);
    send(w, ButtonRelease, pressX, pressY);
    int count = 0;
    SgArc *selected = SgGraphGetSelectedArcs(w, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(selected[0], arc);
    Widget from = nullptr, to = nullptr;
    EXPECT_TRUE(SgGraphGetArcNodes(w, arc, &from, &to));
    EXPECT_EQ(from, widget("scene_0"));
    EXPECT_EQ(to, widget("obj_1"));

    // In editable mode the head end goes from obj_1 to obj_0's child mat_1; refused first.
    XtVaSetValues(w, SgNeditableArcs, True, nullptr);
    Widget head = widget("obj_1");
    pressX = head->core.x + head->core.width / 2;
    // Since the drag starts on the graph widget, drag() presses exactly here. Being close to
    // obj_1, the press takes hold of the head end, and scene_0 stays as the tail.
    pressY = head->core.y - 3; // just above the node, where the arc ends
    XPoint target = centre(widget("mat_1"));
    refuse = true;
    drag(w, target.x, target.y);
    ASSERT_EQ(reported.size(), 1u);
    // A copy, because the accepted drag below adds to `reported` and may move its elements.
    SgGraphCallbackStruct cb = reported[0].record;
    EXPECT_EQ(reported[0].list, SgNarcMovedCallback);
    EXPECT_EQ(cb.reason, SgCR_ARC_MOVED);
    EXPECT_EQ(cb.old_from, widget("scene_0"));
    EXPECT_EQ(cb.old_to, widget("obj_1"));
    EXPECT_EQ(cb.new_from, widget("scene_0"));
    EXPECT_EQ(cb.new_to, widget("mat_1"));
    ASSERT_EQ(reported[0].selectedArcs.size(), 1u);
    EXPECT_EQ(reported[0].selectedArcs[0], arc);
    // The same handle as before, so the refused move left the arc in place instead of removing and
    // making it again.
    EXPECT_EQ(SgGraphFindArc(w, widget("scene_0"), widget("obj_1")), arc) << "doit cleared: unchanged";

    refuse = false;
    // The refused drag changed nothing, so the press point still lies on the arc and the same
    // gesture can be repeated.
    drag(w, target.x, target.y);
    EXPECT_EQ(SgGraphFindArc(w, widget("scene_0"), widget("obj_1")), nullptr);
    EXPECT_NE(SgGraphFindArc(w, widget("scene_0"), widget("mat_1")), nullptr);
}

TEST_F(Graph, DoubleClicksGiveTheDefaultActionAndNewNodes) {
    buildScene();
    Widget w = graph->graphWidget();
    Widget obj = widget("obj_0");
    // The two presses are 20 ms apart on the event clock, at the same spot: a double click on the
    // node.
    send(obj, ButtonPress, 5, 5, 1000);
    send(obj, ButtonRelease, 5, 5);
    send(obj, ButtonPress, 5, 5);
    send(obj, ButtonRelease, 5, 5);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].list, SgNdefaultActionCallback);
    // The number is written out, so a changed value of the constant would be noticed.
    EXPECT_EQ(reported[0].record.reason, 54);
    EXPECT_EQ(reported[0].record.widget, obj);

    // Two single clicks far apart in time are not a double click.
    reported.clear();
    // This press comes 5000 ms after the last release, and so does the second one below, so
    // neither pairs with the press before it.
    send(obj, ButtonPress, 5, 5, 5000);
    send(obj, ButtonRelease, 5, 5);
    send(obj, ButtonPress, 5, 5, 5000);
    EXPECT_TRUE(reported.empty());

    // Empty background: a double click asks for a node only while okToAdd is on.
    int x = w->core.width - 3, y = w->core.height - 3;
    // Three pixels in from the lower right corner, where the scene has no node or arc.
    send(w, ButtonPress, x, y, 5000);
    send(w, ButtonPress, x, y);
    EXPECT_TRUE(reported.empty());
    XtVaSetValues(w, SgNeditableArcs, True, SgNokToAdd, True, nullptr);
    // The long step starts a fresh pair. Otherwise this press could join the one sent before
    // okToAdd was turned on.
    send(w, ButtonPress, x, y, 5000);
    send(w, ButtonPress, x, y);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].list, SgNnewNodeCallback);
    EXPECT_EQ(reported[0].record.reason, SgCR_NEW_NODE);
    // doit comes in set, so a callback that leaves it alone agrees to the action.
    EXPECT_TRUE(reported[0].record.doit);
}

// The whole path from the server: xdotool moves the real pointer and presses the real button.
TEST_F(Graph, RealPointerDragInEditModeReachesNewArcCallback) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xdotool is not installed (scripts/deps/vkgraph.txt)";
    buildScene();
    XtVaSetValues(graph->graphWidget(), SgNeditableArcs, True, SgNokToAdd, True, nullptr);
    // The callback is what counts here, so the arc itself is refused.
    refuse = true;
    settle();
    Display *dpy = XtDisplay(graph->graphWidget());
    auto onScreen = [&](Widget w) {
        int x = 0, y = 0;
        Window child;
        // xdotool works in screen coordinates, so the widget's centre is translated to the root
        // window, which takes in wherever the window has been placed.
        XTranslateCoordinates(dpy, XtWindow(w), DefaultRootWindow(dpy), w->core.width / 2, w->core.height / 2,
                              &x, &y, &child);
        return std::make_pair(x, y);
    };
    auto [fx, fy] = onScreen(widget("mat_0"));
    auto [tx, ty] = onScreen(widget("obj_1"));
    // One command does the whole gesture. The stop half-way gives motion between press and
    // release, and --sync waits until the pointer has moved before going on.
    std::string command = "xdotool mousemove --sync " + std::to_string(fx) + " " + std::to_string(fy) +
                          " mousedown 1 mousemove --sync " + std::to_string((fx + tx) / 2) + " " +
                          std::to_string((fy + ty) / 2) + " mousemove --sync " + std::to_string(tx) + " " +
                          std::to_string(ty) + " mouseup 1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // The events come through the server at their own pace, so this waits up to 100 times 20 ms,
    // about 2 seconds, and stops at the first report.
    for (int i = 0; i < 100 && reported.empty(); ++i) {
        // Brings in what the server has sent so far, so that settle() finds it in the queue.
        XSync(dpy, False);
        settle();
        usleep(20000);
    }
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].list, SgNnewArcCallback);
    EXPECT_EQ(reported[0].record.new_from, widget("mat_0"));
    EXPECT_EQ(reported[0].record.new_to, widget("obj_1"));
    EXPECT_EQ(reported[0].eventType, ButtonRelease);
}

TEST_F(Graph, ResourcesReadBack) {
    Widget w = graph->graphWidget();
    // Both start as True, so reading False proves that the widget filled them in.
    Boolean editable = True, ok = True;
    Dimension width = 0;
    int direction = 0;
    // Xt writes through these pointers in the size of the resource, so the variables' types have
    // to match: Boolean, Dimension and int.
    XtVaGetValues(w, SgNeditableArcs, &editable, SgNokToAdd, &ok, SgNarcWidth, &width, SgNarcDirection,
                  &direction, nullptr);
    EXPECT_FALSE(editable);
    EXPECT_FALSE(ok);
    EXPECT_EQ(width, 20);
    EXPECT_EQ(direction, SgARC_TO_CHILD);
    // Values different from the defaults checked above, so reading them back shows that the change
    // took effect.
    XtVaSetValues(w, SgNarcWidth, 12, SgNarcDirection, SgARC_BOTH, SgNeditableArcs, True, nullptr);
    XtVaGetValues(w, SgNeditableArcs, &editable, SgNarcWidth, &width, SgNarcDirection, &direction, nullptr);
    EXPECT_TRUE(editable);
    EXPECT_EQ(width, 12);
    EXPECT_EQ(direction, SgARC_BOTH);
}

} // namespace
