// A picture of the example scene's graph as the window shows it: the nodes, their labels and the
// arcs between them are drawn over the whole view, not just the empty window.
#include <gtest/gtest.h>

#include "editor_test_app.h"

#include "editor/GraphWindow.h"
#include "platform/vk/VkResponder.h"
#include "platform/vk/VkScreenshot.h"
#include "tests/support/screen_test.h"

#include <Xm/Xm.h>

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

} // namespace
