// A picture of the example scene's graph as the window shows it: the nodes, their labels and the
// arcs between them are drawn over the whole view, not just the empty window.
#include <gtest/gtest.h>

#include "editor_test_app.h"

#include "editor/GraphWindow.h"
#include "platform/vk/VkResponder.h"
#include "platform/vk/VkScreenshot.h"
#include "tests/support/scene_builder.h"
#include "tests/support/screen_test.h"
#include "tests/support/temp_dir.h"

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
long darkPixels(const Picture &picture, int top, int bottom) {
    long n = 0;
    for (int y = top; y < bottom && y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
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
    delete window;
    VkDialogManager::setResponder(nullptr);

    ASSERT_EQ(scene.width, 900);
    ASSERT_EQ(scene.height, 700);
    // Below the menu bar the empty view has nothing dark; the scene fills its upper, middle and
    // lower layers (roots, objects, shapes and parts, materials and textures).
    EXPECT_LT(darkPixels(empty, 40, 700), 200);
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

} // namespace
