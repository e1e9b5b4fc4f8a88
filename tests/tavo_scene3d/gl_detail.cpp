// Levels of detail as drawn: a big mesh seen from afar is sent with far fewer triangles and looks the
// same as the full mesh within a small pixel tolerance; picking still meets the full mesh. Drawn
// off-screen through Mesa, as tavorender draws.
#include "tavo/scene3d/gl_draw.h"
#include "tavo/scene3d/mesa_leaks.h"
#include "tests/tavo_scene3d/grid_mesh.h"

#include <GL/osmesa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace scene3d;

namespace {

constexpr int kWidth = 320, kHeight = 240;

// The grid under a sun, textured with a checker of 8-texel cells, seen from above its front edge.
Scene gridScene() {
    Scene s;
    s.meshes.push_back(scene_test::gridMesh(200, 30)); // 80,000 triangles
    Texture t;
    t.width = t.height = 16;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            std::uint8_t c = (x / 8 + y / 8) % 2 ? 130 : 255;
            t.rgba.insert(t.rgba.end(), {c, c, c, 255});
        }
    s.textures.push_back(t);
    Material textured;
    textured.texture = 0;
    s.materials = {Material{}, textured};
    s.meshes[0].material = 1;
    s.bounds_min = s.meshes[0].bounds_min;
    s.bounds_max = s.meshes[0].bounds_max;
    return s;
}

Viewport gridView() {
    Viewport v;
    v.camera.eye = {15, 14, 52};
    v.camera.at = {15, 0, 15};
    v.camera.near_clip = 1;
    v.camera.far_clip = 200;
    v.width = kWidth;
    v.height = kHeight;
    return v;
}

// How two pictures differ: pixels that differ by more than a little in some channel, and the mean
// difference of a channel, over the pixels the first picture covers (not the background).
struct Difference {
    std::size_t covered = 0, differ = 0;
    double mean = 0;
};
Difference difference(const std::vector<std::uint8_t> &a, const std::vector<std::uint8_t> &b) {
    Difference d;
    double total = 0;
    for (std::size_t p = 0; p < a.size(); p += 4) {
        if (a[p] == a[0] && a[p + 1] == a[1] && a[p + 2] == a[2])
            continue;
        ++d.covered;
        int most = 0;
        for (int c = 0; c < 3; ++c) {
            int v = std::abs(int(a[p + c]) - int(b[p + c]));
            most = std::max(most, v);
            total += v;
        }
        d.differ += most > 32;
    }
    d.mean = d.covered ? total / (3.0 * double(d.covered)) : 0;
    return d;
}

class DetailDrawn : public ::testing::Test {
protected:
    void SetUp() override {
        const int attribs[] = {OSMESA_FORMAT,       OSMESA_RGBA, OSMESA_DEPTH_BITS,     24, OSMESA_PROFILE,
                               OSMESA_COMPAT_PROFILE, OSMESA_CONTEXT_MAJOR_VERSION, 2, OSMESA_CONTEXT_MINOR_VERSION,
                               1,                   0};
        context_ = OSMesaCreateContextAttribs(attribs, nullptr);
        ASSERT_NE(context_, nullptr);
        pixels_.resize(std::size_t(kWidth) * kHeight * 4);
        ASSERT_TRUE(OSMesaMakeCurrent(context_, pixels_.data(), GL_UNSIGNED_BYTE, kWidth, kHeight));
        renderer_ = std::make_unique<GlRenderer>();
        ASSERT_TRUE(renderer_->init()) << renderer_->error();
    }
    void TearDown() override {
        renderer_.reset();
        if (context_)
            OSMesaDestroyContext(context_);
    }
    std::vector<std::uint8_t> draw(const Scene &scene, const Viewport &view, const DrawOptions &options) {
        renderer_->draw(scene, view, options);
        glFinish();
        return pixels_;
    }

    OSMesaContext context_ = nullptr;
    std::vector<std::uint8_t> pixels_;
    std::unique_ptr<GlRenderer> renderer_;
};

TEST_F(DetailDrawn, AFarMeshIsSentCoarserAndLooksTheSame) {
    const Scene scene = gridScene();
    renderer_->upload(scene);
    const Viewport view = gridView();
    DrawOptions full;
    full.full_detail = true;
    std::vector<std::uint8_t> reference = draw(scene, view, full);
    const std::size_t all = renderer_->triangles_drawn();
    EXPECT_EQ(all, scene.meshes[0].triangle_count());
    std::vector<std::uint8_t> picture = draw(scene, view, DrawOptions{});
    EXPECT_LT(renderer_->triangles_drawn() * 4, all);

    // What differs is a pixel here and there on the checker's edges, where a texel boundary passes
    // within a fraction of a pixel of a pixel's centre: no more than where the full mesh is seen
    // from an eye moved sideways by a quarter of a pixel. The outline and the colours stay.
    Viewport moved = view;
    const float distance = std::hypot(view.camera.eye[1] - view.camera.at[1], view.camera.eye[2] - view.camera.at[2]);
    const float quarter = 0.25f * 2 * distance * std::tan(22.5f * 3.14159265f / 180) / kHeight;
    moved.camera.eye[0] += quarter;
    moved.camera.at[0] += quarter;
    const Difference lod = difference(reference, picture), shift = difference(reference, draw(scene, moved, full));
    EXPECT_GT(lod.covered, std::size_t(kWidth * kHeight / 4));
    EXPECT_LE(lod.differ, shift.differ) << lod.covered << " pixels covered";
    EXPECT_LE(lod.mean, shift.mean);

    // Close by, the same mesh is drawn whole.
    Viewport near = view;
    near.camera.eye = {15, 1.5f, 15};
    near.camera.at = {20, 0, 20};
    draw(scene, near, DrawOptions{});
    EXPECT_EQ(renderer_->triangles_drawn(), all);
}

TEST_F(DetailDrawn, PickingMeetsTheFullMesh) {
    const Scene scene = gridScene();
    renderer_->upload(scene);
    const Viewport view = gridView();
    draw(scene, view, DrawOptions{});
    ASSERT_LT(renderer_->triangles_drawn(), scene.meshes[0].triangle_count());
    for (float x : {40.0f, 160.0f, 290.0f}) {
        Vec3 origin, direction;
        pixel_ray(view, x, 150, origin, direction);
        std::optional<Hit> hit = pick(scene, origin, direction);
        ASSERT_TRUE(hit) << x;
        EXPECT_EQ(hit->mesh, 0);
        EXPECT_LT(hit->triangle, scene.meshes[0].triangle_count());
        float len = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
        Vec3 at;
        for (int a = 0; a < 3; ++a)
            at[a] = origin[a] + direction[a] / len * hit->distance;
        EXPECT_NEAR(at[1], scene_test::gridHeight(at[0], at[2]), 2e-3) << x; // on the full surface
    }
}

} // namespace
