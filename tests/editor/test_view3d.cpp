// The 3-D view in the editor, with real pointer and key events: opening it, orbiting, Frame All
// and Scene Camera, the graph's selection highlighted in the view's pixels, a click on geometry
// selecting its node, an Apply and its Undo showing at once; and the warning of a screen that
// cannot show the view.
#include "node_dialog_fixture.h"

#include "editor/TavoVkNode.h"
#include "editor/view3d/View3DWindow.h"
#include "editor/view3d/scene_view.h"
#include "tests/editor/view3d_scene.h"

#include <cmath>

namespace {

using node_dialog_test::find;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class View3D : public node_dialog_test::NodeDialogs {
protected:
    // Runs the event loop until it is idle, as the program's own loop does: the view draws from
    // a work procedure, which runs only when no event is waiting.
    void idle() {
        settle();
        XtAppContext app = theApplication->appContext();
        for (int i = 0; i < 3; ++i) {
            bool fired = false;
            XtAppAddTimeOut(
                app, 20, [](XtPointer flag, XtIntervalId *) { *static_cast<bool *>(flag) = true; }, &fired);
            while (!fired)
                XtAppProcessEvent(app, XtIMAll);
        }
        settle();
    }
    View3DWindow *openView() {
        choose("3D View");
        View3DWindow *view = window->view3D();
        if (view) {
            EXPECT_TRUE(viewable(view->drawingArea()));
            idle();
        }
        return view;
    }
    Picture shot(View3DWindow *view, const char *name) {
        idle();
        std::string error, path = folder.path(name);
        Picture p;
        EXPECT_TRUE(VkScreenshot::saveWindow(XtDisplay(view->drawingArea()), XtWindow(view->drawingArea()),
                                             path, error))
            << error;
        EXPECT_TRUE(readPng(path, p));
        return p;
    }
    static Rgb at(const Picture &p, int x, int y) {
        const unsigned char *c = &p.rgb[(size_t(y) * size_t(p.width) + size_t(x)) * 3];
        return {c[0], c[1], c[2]};
    }
    // Pixels where one channel leads the other two clearly.
    static long countWhere(const Picture &p, bool (*test)(const Rgb &)) {
        long n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                n += test(at(p, x, y));
        return n;
    }
    static bool reddish(const Rgb &c) { return c.r > 2 * c.g + 20 && c.r > 2 * c.b + 20; }
    static bool bluish(const Rgb &c) { return c.b > 2 * c.r + 20 && c.b > c.g + 20; }
    static bool greenish(const Rgb &c) { return c.g > 2 * c.r + 20 && c.g > 2 * c.b + 20; }
    // The highlight tint: orange, red well above blue with much green.
    static bool orange(const Rgb &c) { return c.r > 120 && c.g > 50 && c.r > c.b + 80 && c.g > c.b + 30; }
    // The pixel columns of the two cubes' middles in the scene camera's picture.
    static int leftX(const Picture &p) { return p.width * 3 / 10; }
    static int rightX(const Picture &p) { return p.width * 7 / 10; }

    void openTwoCubes() { open(file(view3d_scene::twoCubes())); }
    // A real key press with the pointer over the view.
    void key(View3DWindow *view, const char *name) {
        pointerMoveTo(view->drawingArea(), 0.5, 0.9);
        ASSERT_EQ(std::system((std::string("xdotool key ") + name).c_str()), 0);
        idle();
    }
    void pointerMoveTo(Widget w, double fx, double fy) {
        Display *dpy = XtDisplay(w);
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(dpy, XtWindow(w), DefaultRootWindow(dpy), int(w->core.width * fx),
                              int(w->core.height * fy), &x, &y, &child);
        // Without --sync, which waits for a motion that never comes when the pointer is there already;
        // the server takes the later key and button events after this move all the same.
        std::string command = "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y);
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    void pointerClickAt(Widget w, double fx, double fy) {
        pointerMoveTo(w, fx, fy);
        ASSERT_EQ(std::system("xdotool click 1"), 0);
        idle();
    }
    void clickAt(View3DWindow *view, double fx, double fy) { pointerClickAt(view->drawingArea(), fx, fy); }
    // A left drag across the view, in steps, as a hand would move.
    void drag(View3DWindow *view, int button, int dx, int dy) {
        pointerMoveTo(view->drawingArea(), 0.5, 0.5);
        std::string command = "xdotool mousedown " + std::to_string(button);
        for (int i = 0; i < 10; ++i)
            command += " mousemove_relative -- " + std::to_string(dx / 10) + " " + std::to_string(dy / 10) +
                       " sleep 0.01";
        command += " mouseup " + std::to_string(button);
        ASSERT_EQ(std::system(command.c_str()), 0);
        idle();
    }
};

TEST_F(View3D, OpensOnTheSceneCameraOrbitsFramesAllAndReturnsToTheCamera) {
    if (!haveXdotool())
        GTEST_SKIP() << "xdotool is needed";
    openTwoCubes();
    View3DWindow *view = openView();
    ASSERT_NE(view, nullptr);
    Picture camera = shot(view, "camera.png");
    // From (0, 0, 8) the red cube is on the left, the blue on the right, the fill colour around.
    int middle = camera.height / 2;
    EXPECT_TRUE(reddish(at(camera, leftX(camera), middle)));
    EXPECT_TRUE(bluish(at(camera, rightX(camera), middle)));
    Rgb corner = at(camera, 4, 4);
    EXPECT_LT(std::abs(corner.r - 0x30), 8) << corner.r;
    EXPECT_EQ(corner.r, corner.b);
    long red = countWhere(camera, reddish), blue = countWhere(camera, bluish);

    // Half a turn round: the blue cube comes to the left.
    drag(view, 1, -600, 0);
    Picture turned = shot(view, "turned.png");
    EXPECT_NEAR(std::fabs(view->camera().yaw), 3.0, 0.3);
    EXPECT_TRUE(bluish(at(turned, leftX(turned), middle)));
    EXPECT_TRUE(reddish(at(turned, rightX(turned), middle)));

    // The wheel comes closer: the cubes grow.
    double distance = view->camera().distance;
    pointerMoveTo(view->drawingArea(), 0.5, 0.5);
    ASSERT_EQ(std::system("xdotool click 4 click 4"), 0);
    idle();
    EXPECT_LT(view->camera().distance, distance * 0.9);
    EXPECT_GT(countWhere(shot(view, "closer.png"), reddish), red);

    // Frame All: seen from the front-right-above, both cubes whole in the picture.
    key(view, "f");
    Picture framed = shot(view, "framed.png");
    EXPECT_NEAR(view->camera().yaw, 0.785, 0.01);
    EXPECT_GT(countWhere(framed, reddish), red / 4);
    EXPECT_GT(countWhere(framed, bluish), blue / 4);

    // Scene Camera: the first picture again.
    key(view, "c");
    Picture back = shot(view, "back.png");
    EXPECT_EQ(countWhere(back, reddish), red);
    EXPECT_EQ(countWhere(back, bluish), blue);
}

TEST_F(View3D, TheGraphsSelectionIsHighlightedAndAClickOnGeometrySelectsItsNode) {
    if (!haveXdotool())
        GTEST_SKIP() << "xdotool is needed";
    openTwoCubes();
    View3DWindow *view = openView();
    ASSERT_NE(view, nullptr);
    Picture plain = shot(view, "plain.png");
    int middle = plain.height / 2;
    ASSERT_FALSE(orange(at(plain, leftX(plain), middle)));

    struct Case {
        const char *node;
        bool left, right; // highlighted
    };
    const Case cases[] = {
        {"obj_0", true, false},  {"mat_1", false, true},    {"shape_0", true, false},
        {"part_1", false, true}, {"scene_0", false, false},
    };
    for (const Case &c : cases) {
        VkNode *node = window->graph()->find(c.node);
        ASSERT_NE(node, nullptr) << c.node;
        pointerClick(node->baseWidget());
        EXPECT_EQ(window->selectedNode(), c.node);
        Picture p = shot(view, "highlight.png");
        EXPECT_EQ(orange(at(p, leftX(p), middle)), c.left) << c.node;
        EXPECT_EQ(orange(at(p, rightX(p), middle)), c.right) << c.node;
    }

    // A click on the right cube selects its object's node; on the background, nothing changes.
    clickAt(view, 0.7, 0.5);
    EXPECT_EQ(window->selectedNode(), "obj_1");
    Picture picked = shot(view, "picked.png");
    EXPECT_TRUE(orange(at(picked, rightX(picked), middle)));
    clickAt(view, 0.5, 0.05);
    EXPECT_EQ(window->selectedNode(), "obj_1");
    clickAt(view, 0.3, 0.5);
    EXPECT_EQ(window->selectedNode(), "obj_0");
}

TEST_F(View3D, AnAppliedMaterialColourShowsAtOnceAndUndoRedoFollow) {
    if (!haveXdotool())
        GTEST_SKIP() << "xdotool is needed";
    openTwoCubes();
    View3DWindow *view = openView();
    ASSERT_NE(view, nullptr);
    Picture before = shot(view, "before.png");
    int middle = before.height / 2;
    ASSERT_TRUE(reddish(at(before, leftX(before), middle)));

    editMode();
    VkPrefDialog *dialog = doubleClickNode("mat_0");
    ASSERT_NE(dialog, nullptr);
    pointerType(find<VkPrefText>(dialog, "red"), "0.1");
    pointerType(find<VkPrefText>(dialog, "green"), "0.9");
    pressApply(dialog);
    // The dialog goes, so that it covers no part of the view (the main window is wide enough to
    // push the view over the place dialogs take).
    dialog->unpost();
    // The double click selected the material's node, whose parts the view highlights: a click on
    // the graph's background takes the selection away, to see the colour itself.
    pointerClickAt(window->graph()->graphWidget(), 0.98, 0.98);
    ASSERT_EQ(window->selectedNode(), "");
    Picture applied = shot(view, "applied.png");
    EXPECT_TRUE(greenish(at(applied, leftX(applied), middle)));
    EXPECT_TRUE(bluish(at(applied, rightX(applied), middle))) << "the other material is as it was";

    choose("Undo");
    Picture undone = shot(view, "undone.png");
    Rgb was = at(before, leftX(before), middle), now = at(undone, leftX(undone), middle);
    EXPECT_EQ(now.r, was.r);
    EXPECT_EQ(now.g, was.g);
    EXPECT_EQ(countWhere(undone, reddish), countWhere(before, reddish));

    choose("Redo");
    EXPECT_TRUE(greenish(at(shot(view, "redone.png"), leftX(before), middle)));
}

// On the 8-bit PseudoColor display (no GLX there): a warning naming why, and the editor goes on.
TEST_F(View3D, AScreenWithoutOpenGLOrTrueColorGetsAWarningNamingTheReason) {
    openTwoCubes();
    choose("3D View");
    EXPECT_EQ(window->view3D(), nullptr);
    std::vector<std::string> seen = warnings();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find("8-bit PseudoColor"), std::string::npos) << seen[0];
    EXPECT_NE(seen[0].find("no OpenGL"), std::string::npos) << seen[0];
    EXPECT_NE(seen[0].find("no TrueColor visual"), std::string::npos) << seen[0];
    // The graph still works: a node's dialog opens.
    EXPECT_NE(doubleClickNode("mat_0"), nullptr);
}

} // namespace

namespace {

// The example scene moves: its globe spins and its camera moves along its keys.
TEST_F(View3D, PlayRunsTheAnimationsInRealTimeAndTheSliderScrubsThem) {
    if (!haveXdotool())
        GTEST_SKIP() << "xdotool is needed";
    open(EXAMPLE_SCENE);
    View3DWindow *view = openView();
    ASSERT_NE(view, nullptr);
    ASSERT_GT(view->sceneView().duration(), 1.0);
    Picture still = shot(view, "still.png");
    Widget play = XtNameToWidget(view->shellWidget(), "*Play");
    Widget slider = XtNameToWidget(view->shellWidget(), "*time");
    ASSERT_NE(play, nullptr);
    ASSERT_NE(slider, nullptr);

    // Clicked where the fixture's click would wait for a motion that never comes (the pointer
    // stays on the button between the two clicks).
    pointerClickAt(play, 0.5, 0.5);
    EXPECT_TRUE(view->playing());
    for (int i = 0; i < 10; ++i)
        idle();
    pointerClickAt(play, 0.5, 0.5);
    EXPECT_FALSE(view->playing());
    double paused = view->time();
    EXPECT_GT(paused, 0.1);
    EXPECT_LT(paused, view->sceneView().duration());
    Picture moved = shot(view, "moved.png");
    EXPECT_NE(moved.rgb, still.rgb);
    idle();
    EXPECT_EQ(view->time(), paused) << "paused, the time stands";

    // A click in the slider's trough near its end steps the time toward it.
    pointerClickAt(slider, 0.95, 0.8);
    EXPECT_GT(view->time(), paused);
    EXPECT_FALSE(view->playing());
}

} // namespace

namespace {

// A link moved to another material (the operation the arc gestures end in) shows at once; its Undo
// takes it back.
TEST_F(View3D, ALinkEditShowsAtOnceAndItsUndoTakesItBack) {
    openTwoCubes();
    View3DWindow *view = openView();
    ASSERT_NE(view, nullptr);
    auto node = [&](const char *name) { return dynamic_cast<TavoVkNode *>(window->graph()->find(name)); };
    ASSERT_TRUE(node("part_0") && node("mat_0") && node("mat_1"));
    Picture before = shot(view, "link-before.png");
    int middle = before.height / 2;
    ASSERT_TRUE(reddish(at(before, leftX(before), middle)));

    ASSERT_EQ(window->tavoModifyLink(node("part_0"), node("mat_0"), node("part_0"), node("mat_1")), 1);
    Picture moved = shot(view, "link-moved.png");
    EXPECT_TRUE(bluish(at(moved, leftX(moved), middle)));
    EXPECT_EQ(countWhere(moved, reddish), 0);

    choose("Undo");
    EXPECT_EQ(countWhere(shot(view, "link-undone.png"), reddish), countWhere(before, reddish));
}

} // namespace
