// tavorender of imported models: the picture shows the model, in its own colours.
#include <gtest/gtest.h>

#include "tests/support/screen_test.h"
#include "tests/tools/tool_run.h"
#include "tests/tools_model/model_check.h"

namespace {

struct Count {
    int model = 0;    // pixels unlike the background
    int matching = 0; // pixels of the colour looked for
};

template <class Match> Count count(const Picture &p, Match match) {
    Count c;
    const unsigned char *bg = &p.rgb[0]; // the corner shows the background
    for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3) {
        const unsigned char *px = &p.rgb[i];
        c.model += std::abs(px[0] - bg[0]) + std::abs(px[1] - bg[1]) + std::abs(px[2] - bg[2]) > 24;
        c.matching += match(px[0], px[1], px[2]);
    }
    return c;
}

Picture render(const std::string &model, const std::vector<std::string> &view) {
    ScratchDir dir;
    std::string scene = dir.path("m.tavo"), png = dir.path("m.png");
    ToolResult in = run_tool("tavoimport", {kSampleModels + model, "-o", scene});
    EXPECT_EQ(in.status, 0) << in.err;
    std::vector<std::string> args = {scene, "-o", png, "--size", "160x120"};
    args.insert(args.end(), view.begin(), view.end());
    ToolResult r = run_tool("tavorender", args);
    EXPECT_EQ(r.status, 0) << r.err;
    Picture p;
    EXPECT_TRUE(readPng(png, p));
    return p;
}

// The textured box, framed from the front-right-above: it fills the middle, and its picture's blue
// sky and green hills (a colour-indexed texture with its palette) show on its faces.
TEST(RenderImport, TexturedBoxShowsItsPictureColours) {
    Picture p = render("glTF2/BoxTextured-glTF/BoxTextured.gltf", {});
    ASSERT_EQ(p.width, 160);
    Count blue = count(p, [](int r, int g, int b) { return b > r + 40 && b > g; });
    Count green = count(p, [](int r, int g, int b) { return g > r + 30 && g > b + 30; });
    EXPECT_GT(blue.model, 160 * 120 / 5);
    EXPECT_GT(blue.matching, 300);
    EXPECT_GT(green.matching, 300);
    const unsigned char *centre = &p.rgb[(60 * 160 + 80) * 3];
    EXPECT_NE(centre[0] + centre[1] + centre[2], p.rgb[0] + p.rgb[1] + p.rgb[2]);
}

// The duck seen through the camera its file holds: yellow, in the middle of the picture.
TEST(RenderImport, DuckThroughItsOwnCameraIsYellow) {
    Picture p = render("Collada/duck.dae", {"--camera", "0"});
    Count yellow = count(p, [](int r, int g, int b) { return r > 120 && g > 100 && b < r / 2; });
    EXPECT_GT(yellow.matching, 100);
    int x0 = 160, x1 = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const unsigned char *px = &p.rgb[(std::size_t(y) * p.width + x) * 3];
            if (px[0] > 120 && px[1] > 100 && px[2] < px[0] / 2)
                x0 = std::min(x0, x), x1 = std::max(x1, x);
        }
    EXPECT_LT(x0, 80);
    EXPECT_GT(x1, 80);
}

} // namespace
