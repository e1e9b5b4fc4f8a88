// A picture of the example scene's graph as the window shows it: the nodes, their labels and the
// arcs between them are drawn over the whole view, not just the empty window, and scrolling draws
// what it brings into view; every node's window carries its node's name.
#include <gtest/gtest.h>

#include "editor_test_app.h"

#include "editor/GraphWindow.h"
#include "platform/vk/VkResponder.h"
#include "platform/vk/VkScreenshot.h"
#include "tests/support/scene_builder.h"
#include "tests/support/screen_test.h"
#include "tests/support/temp_dir.h"

#include <X11/Xutil.h>
#include <unistd.h>

#include <Xm/ScrollBar.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Box {
    Position x = 0, y = 0;
    Dimension width = 0, height = 0;
};

Box box(Widget w) {
    Box b;
    XtVaGetValues(w, XmNx, &b.x, XmNy, &b.y, XmNwidth, &b.width, XmNheight, &b.height, nullptr);
    return b;
}

std::string commandOutput(const std::string &command) {
    std::string out;
    if (FILE *pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

// Pixels dark enough to be arcs or label text, in rows [top, bottom).
// Dark pixels in rows [top, bottom), left of column `right` (the whole width by default).
long darkPixels(const Picture &picture, int top, int bottom, int right = 1 << 30) {
    long n = 0;
    for (int y = top; y < bottom && y < picture.height; ++y)
        for (int x = 0; x < picture.width && x < right; ++x) {
            const unsigned char *p = &picture.rgb[(size_t(y) * size_t(picture.width) + size_t(x)) * 3];
            n += p[0] < 80 && p[1] < 80 && p[2] < 80;
        }
    return n;
}

Picture shoot(GraphWindow *window, const std::string &path) {
    theApplication->handlePendingEvents();
    std::string error;
    Picture picture;
    EXPECT_TRUE(
        VkScreenshot::saveWindow(theApplication->display(), XtWindow(window->shellWidget()), path, error))
        << error;
    EXPECT_TRUE(readPng(path, picture)) << path;
    return picture;
}

TEST(EditorScreenshot, TheExampleSceneIsDrawnAsALayeredGraph) {
    editorTestApp();
    VkScriptResponder script;
    VkDialogManager::setResponder(&script);
    auto *window = new GraphWindow("TAVOeditor");
    window->show();
    Picture empty = shoot(window, "editor-empty.png");

    testing::internal::CaptureStdout();
    window->openFile(EXAMPLE_SCENE);
    testing::internal::GetCapturedStdout();
    Picture scene = shoot(window, "editor-example.png");
    // The side panel on the right has its own text: the graph view is what must be empty.
    Box view = box(window->graph()->baseWidget());
    delete window;
    VkDialogManager::setResponder(nullptr);

    ASSERT_EQ(scene.width, 1160); // the graph view and the side panel beside it
    ASSERT_EQ(scene.height, 700);
    // Below the menu bar the empty view has nothing dark; the scene fills its upper, middle and
    // lower layers (roots, objects, shapes and parts, materials and textures).
    EXPECT_LT(darkPixels(empty, 40, 700, view.x + view.width), 200);
    for (int band = 0; band < 3; ++band) {
        int top = 40 + band * 150;
        EXPECT_GT(darkPixels(scene, top, top + 150), 1500) << "rows from " << top;
    }
}

// The view is the graph's: no empty band beside a small drawing, scrolling exactly as far as a
// large one reaches, back to the view after New; and each node's window carries its node's
// name, so outside tools find it.
TEST(EditorScreenshot, TheGraphFillsTheViewAndNodeWindowsCarryTheirNames) {
    editorTestApp();
    VkScriptResponder script;
    VkDialogManager::setResponder(&script);
    auto *window = new GraphWindow("TAVOeditor");
    window->show();
    theApplication->handlePendingEvents();
    Widget graph = window->graph()->graphWidget();
    Widget view = XtParent(graph);
    auto width = [](Widget w) { return box(w).width; };
    auto height = [](Widget w) { return box(w).height; };
    // Filled to within the scrolled window's margins.
    auto fills = [&](Dimension inner, Dimension outer) { return inner <= outer && inner + 8 >= outer; };
    EXPECT_TRUE(fills(width(graph), width(view))) << width(graph) << " in " << width(view);
    EXPECT_TRUE(fills(height(graph), height(view))) << height(graph) << " in " << height(view);

    testing::internal::CaptureStdout();
    window->openFile(EXAMPLE_SCENE);
    testing::internal::GetCapturedStdout();
    theApplication->handlePendingEvents();
    // The example is wider than the window: it scrolls sideways only, and every node lies inside.
    EXPECT_GT(width(graph), width(view));
    EXPECT_TRUE(fills(height(graph), height(view))) << height(graph) << " in " << height(view);
    for (VkNode *node : window->graph()->nodes()) {
        Box b = box(node->baseWidget());
        EXPECT_LE(b.x + b.width, width(graph)) << node->name();
        EXPECT_LE(b.y + b.height, height(graph)) << node->name();
    }

    std::string found = commandOutput("xdotool search --name '^obj_5$' 2>/dev/null");
    EXPECT_EQ(std::strtoul(found.c_str(), nullptr, 10), XtWindow(window->graph()->find("obj_5")->baseWidget()));

    script.add(VkDialogManager::OK);
    window->newGraph();
    theApplication->handlePendingEvents();
    EXPECT_TRUE(fills(width(graph), width(view))) << "no scroll range is left from the old drawing";
    EXPECT_TRUE(fills(height(graph), height(view))) << height(graph) << " in " << height(view);
    delete window;
    VkDialogManager::setResponder(nullptr);
}

// Scenes of every shape against the view: wider than it, taller, both, and small; in a window
// at its first size, grown and shrunk. The graph always covers the whole view, and where the
// drawing is larger it scrolls exactly as far as the drawing reaches.
TEST(EditorScreenshot, TheGraphFillsTheViewWhateverTheSizesOfDrawingAndWindow) {
    sb::TempDir folder("editor-fill");
    // `roots` objects under the scene, each the top of a chain of `depth` objects.
    auto writeScene = [&](const std::string &name, uint32_t roots, uint32_t depth) {
        sb::SceneBuilder b;
        for (uint32_t r = 0; r < roots; ++r)
            for (uint32_t k = 0; k < depth; ++k) {
                auto obj = b.addObject();
                if (k + 1 < depth)
                    obj.child(r * depth + k + 1);
            }
        for (uint32_t r = 0; r < roots; ++r)
            b.scene().objLink(r * depth);
        std::string path = folder.path(name + ".tavo");
        b.writeFile(path);
        return path;
    };
    struct Case {
        const char *what;
        std::string path;
        bool wider, taller; // than the view at the window's first size
    };
    const Case cases[] = {
        {"small", writeScene("small", 3, 2), false, false},
        {"wide", writeScene("wide", 40, 2), true, false},
        {"tall", writeScene("tall", 2, 12), false, true},
        {"wide and tall", writeScene("both", 40, 12), true, true},
    };

    editorTestApp();
    VkScriptResponder script;
    VkDialogManager::setResponder(&script);
    auto *window = new GraphWindow("TAVOeditor");
    window->show();
    Widget shell = window->shellWidget();
    Widget graph = window->graph()->graphWidget();
    Widget view = XtParent(graph);
    Box first = box(shell);
    // Right and bottom edges of what is drawn: the nodes (arcs run between them).
    auto drawing = [&] {
        int right = 0, bottom = 0;
        for (VkNode *node : window->graph()->nodes()) {
            Box b = box(node->baseWidget());
            right = std::max(right, b.x + b.width);
            bottom = std::max(bottom, b.y + b.height);
        }
        return std::make_pair(right, bottom);
    };
    // The graph covers the view in one direction, but for the pixel or two the scrolled window
    // keeps with some arrangements of its scroll bars (shown in the graph's colour); where the
    // drawing is larger, the graph ends just past it (the layout's margin) and the view scrolls.
    auto expectFilled = [&](Dimension graphSize, Dimension viewSize, int drawn, const std::string &what) {
        if (graphSize > viewSize) {
            EXPECT_GE(graphSize, drawn) << what;
            EXPECT_LE(graphSize, drawn + 20) << what << ": scrolls past the drawing";
        } else {
            EXPECT_GE(graphSize + 2, viewSize) << what << ": an empty band beside the graph";
        }
    };
    struct Size {
        const char *what;
        Dimension width, height;
    };
    const Size sizes[] = {{"first size", first.width, first.height},
                          {"grown", 1260, 1000},
                          {"shrunk", 500, 400},
                          {"first size again", first.width, first.height}};
    for (const Case &c : cases) {
        testing::internal::CaptureStdout();
        script.add(VkDialogManager::OK);
        window->newGraph();
        window->openFile(c.path.c_str());
        testing::internal::GetCapturedStdout();
        for (const Size &s : sizes) {
            XtVaSetValues(shell, XmNwidth, s.width, XmNheight, s.height, nullptr);
            theApplication->handlePendingEvents();
            std::string what = std::string(c.what) + " scene, window " + s.what;
            Box g = box(graph), v = box(view);
            auto [right, bottom] = drawing();
            expectFilled(g.width, v.width, right, what + ", width");
            expectFilled(g.height, v.height, bottom, what + ", height");
            if (s.width == first.width && s.height == first.height) {
                EXPECT_EQ(g.width > v.width, c.wider) << what;
                EXPECT_EQ(g.height > v.height, c.taller) << what;
            }
        }
    }
    // New after the largest: no scroll range is left from its drawing.
    script.add(VkDialogManager::OK);
    window->newGraph();
    theApplication->handlePendingEvents();
    expectFilled(box(graph).width, box(view).width, 0, "after New, width");
    expectFilled(box(graph).height, box(view).height, 0, "after New, height");
    Pixel graphColour = 0, viewColour = 1;
    XtVaGetValues(graph, XmNbackground, &graphColour, nullptr);
    XtVaGetValues(view, XmNbackground, &viewColour, nullptr);
    EXPECT_EQ(viewColour, graphColour);
    delete window;
    VkDialogManager::setResponder(nullptr);
}

// Every node of a scene larger than the view, the level-of-detail nodes added from the object table
// among them, is found by its name from outside the program.
TEST(EditorScreenshot, EveryNodeWindowCarriesItsNodeName) {
    editorTestApp();
    VkScriptResponder script;
    VkDialogManager::setResponder(&script);
    sb::TempDir folder("editor-names");
    sb::SceneBuilder b;
    const uint32_t objects = 300;
    for (uint32_t i = 0; i < objects; ++i) {
        auto obj = b.addObject();
        obj.shapeLink(i % 40);
        if (i % 50 == 0)
            obj.lod(10, i + 1);
        for (uint32_t c = 3 * i + 1; c <= 3 * i + 3 && c < objects; ++c)
            obj.child(c);
    }
    for (int i = 0; i < 40; ++i)
        b.addShape();
    b.scene().objLink(0);
    b.writeFile(folder.path("scene.tavo"));

    auto *window = new GraphWindow("TAVOeditor");
    window->show();
    testing::internal::CaptureStdout();
    window->openFile(folder.path("scene.tavo").c_str());
    testing::internal::GetCapturedStdout();
    theApplication->handlePendingEvents();
    Display *dpy = theApplication->display();
    int lods = 0;
    ASSERT_EQ(window->graph()->numNodes(), int(objects) + 40 + 1 + 6);
    for (VkNode *node : window->graph()->nodes()) {
        ASSERT_NE(node->baseWidget(), nullptr) << node->name();
        char *name = nullptr;
        EXPECT_TRUE(XFetchName(dpy, XtWindow(node->baseWidget()), &name)) << node->name();
        EXPECT_STREQ(name ? name : "", node->name());
        if (name)
            XFree(name);
        lods += std::string(node->name()).rfind("lod_", 0) == 0;
    }
    EXPECT_EQ(lods, 6);
    delete window;
    VkDialogManager::setResponder(nullptr);
}

// Scrolling with the pointer shows the arcs of the part that comes into view exactly as a repaint
// of the whole view draws them.
TEST(EditorScreenshot, ScrollingDrawsTheArcsItBringsIntoView) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xdotool is not installed (scripts/deps/editor.txt)";
    editorTestApp();
    VkScriptResponder script;
    VkDialogManager::setResponder(&script);
    auto *window = new GraphWindow("TAVOeditor");
    window->show();
    testing::internal::CaptureStdout();
    window->openFile(EXAMPLE_SCENE);
    testing::internal::GetCapturedStdout();
    Picture before = shoot(window, "editor-scroll-before.png");
    Widget graph = window->graph()->graphWidget();
    Widget bar = nullptr;
    XtVaGetValues(XtParent(XtParent(graph)), XmNhorizontalScrollBar, &bar, nullptr);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(XtIsManaged(bar)) << "the example scene is wider than the window";

    // A click in the trough just left of the right arrow pages the view to the right.
    Display *dpy = theApplication->display();
    int x = 0, y = 0;
    Window child;
    Box trough = box(bar);
    XTranslateCoordinates(dpy, XtWindow(bar), DefaultRootWindow(dpy), trough.width - 30, trough.height / 2,
                          &x, &y, &child);
    std::string command = "xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) +
                          " click 1 mousemove 1279 1023";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (int i = 0; i < 100 && box(graph).x == 0; ++i) {
        theApplication->handlePendingEvents();
        usleep(20000);
    }
    ASSERT_LT(box(graph).x, 0) << "the view scrolled";
    Picture scrolled = shoot(window, "editor-scroll-after.png");
    XClearArea(dpy, XtWindow(graph), 0, 0, 0, 0, True);
    Picture repainted = shoot(window, "editor-scroll-repainted.png");
    delete window;
    VkDialogManager::setResponder(nullptr);

    ASSERT_EQ(scrolled.rgb.size(), repainted.rgb.size());
    EXPECT_NE(scrolled.rgb, before.rgb);
    EXPECT_GT(darkPixels(scrolled, 40, 650), 1500);
    size_t differ = 0;
    for (size_t i = 0; i < scrolled.rgb.size(); ++i)
        differ += scrolled.rgb[i] != repainted.rgb[i];
    EXPECT_EQ(differ, 0u);
}

} // namespace
