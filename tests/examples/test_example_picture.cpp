// The README's picture of the example scene, docs/example-scene.png, is what tavorender draws of
// examples/scene.tavo today, within a small tolerance for rounding in the rasteriser.
#include "tests/support/screen_test.h"
#include "tests/tools/tool_run.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr const char *kPicture = "docs/example-scene.png";

TEST(ExamplePicture, IsWhatTavorenderDrawsToday) {
    ScratchDir dir;
    // The command the README gives for remaking the picture.
    ToolResult r = run_tool("tavorender", {"examples/scene.tavo", "-o", dir.path("now.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    Picture now, committed;
    ASSERT_TRUE(readPng(dir.path("now.png"), now));
    ASSERT_TRUE(readPng(kPicture, committed)) << kPicture << " missing";
    ASSERT_EQ(now.width, committed.width);
    ASSERT_EQ(now.height, committed.height);
    // A pixel counts as changed when a channel moved by more than a few levels; a few such pixels
    // (edges rounded another way) are tolerated, a changed scene or drawing is not.
    size_t changed = 0;
    for (size_t i = 0; i < now.rgb.size(); i += 3) {
        int worst = 0;
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(int(now.rgb[i + c]) - int(committed.rgb[i + c])));
        changed += worst > 8;
    }
    size_t pixels = now.rgb.size() / 3;
    EXPECT_LE(changed, pixels / 500) << changed << " of " << pixels
                                     << " pixels differ; remake the picture with "
                                     << "build/bin/tavorender examples/scene.tavo -o " << kPicture;
}

} // namespace
