// Drawing the scene model with OpenGL: the one piece of GL code shared by the editor's 3-D view and
// tavorender, so both draw the same picture.
//
// A small shader set (GLSL 1.20, compatibility profile, which Mesa's software rasteriser runs):
// per-fragment lighting (both faces) with the scene's ambient, directional and positional lights, texture
// times material colour times corner colour, linear fog by eye distance, and a highlight tint. Geometry lives
// in one vertex buffer per mesh (corners the model marks shared indexed once), uploaded once and
// replaced only for the meshes a caller names; meshes wholly outside the view are not drawn, and big
// meshes are drawn from the coarsest of their levels of detail that a viewer cannot tell from the
// full mesh (detail.h).
//
// Every call needs the caller's GL context current. The caller owns the context and the window or
// off-screen buffer; this code only draws into whatever is bound.
#pragma once

#include "tavo/scene3d/scene3d.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace scene3d {

struct DrawOptions {
    bool lighting = true;                                         // false: flat colours, no lights
    std::optional<std::array<float, 3>> background;               // overrides the scene's fill colour (0-1)
    std::array<float, 3> default_background{0.25f, 0.25f, 0.25f}; // without either
    std::vector<std::uint8_t> highlight;                          // per mesh: non-zero draws it tinted
    std::array<float, 3> highlight_color{1.0f, 0.55f, 0.0f};
    bool full_detail = false; // true: every mesh whole, never a coarser level (see detail.h)
};

// Where the picture is seen from: a camera of the model (or one made by the caller) and the size of
// the drawing surface in pixels.
struct Viewport {
    Camera camera;
    int width = 640, height = 480;
};

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer(); // releases its GL objects: destroy it while the context is still current
    GlRenderer(const GlRenderer &) = delete;
    GlRenderer &operator=(const GlRenderer &) = delete;

    // Compiles the shaders; false (with the reason in error()) when the context cannot run them.
    bool init();
    const std::string &error() const;

    // Uploads every mesh and texture of `scene` (drops what was uploaded before).
    void upload(const Scene &scene);
    // Uploads the meshes at these indices again (after rebuild_objects); the mesh count may have changed.
    void update_meshes(const Scene &scene, const std::vector<int> &meshes);
    // Uploads the textures again (after rebuild_materials); material colours need no upload.
    void update_textures(const Scene &scene);

    // Clears and draws the scene as seen from `view`.
    void draw(const Scene &scene, const Viewport &view, const DrawOptions &options = {});
    // The triangles the last draw sent (after culling and levels of detail).
    std::size_t triangles_drawn() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

// The projection and view matrices the renderer uses for a viewport (for picking rays and tests).
Mat4 projection_matrix(const Viewport &view);
Mat4 view_matrix(const Camera &camera);
// The world-space ray through pixel (x, y) of the viewport (y from the top), for pick().
void pixel_ray(const Viewport &view, float x, float y, Vec3 &origin, Vec3 &direction);

} // namespace scene3d
