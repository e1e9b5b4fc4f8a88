// A picture of the example scene's graph as the window shows it: the nodes, their labels and the
// arcs between them are drawn over the whole view, not just the empty window.
#include <gtest/gtest.h>

#include "editor_test_app.h"

#include "editor/GraphWindow.h"
#include "platform/vk/VkResponder.h"
#include "platform/vk/VkScreenshot.h"
#include "tests/support/screen_test.h"

#include <string>
#include <vector>

namespace {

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

} // namespace
