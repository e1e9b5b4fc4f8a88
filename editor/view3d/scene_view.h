// What the 3-D view shows: the drawable scene made from the tables at the view's time, kept
// ready for drawing, what is highlighted in it, and which object lies under a point of the view.
#pragma once

#include "editor/view3d/orbit_camera.h"

#include <memory>
#include <string>

namespace view3d {

struct SceneCamera {
    Vec3 eye{0, 0, 0}, at{0, 0, -1};
    double fov = 45;
};

class SceneView {
public:
    SceneView();
    ~SceneView();

    // Takes the whole scene from the tables again.
    void reload();
    // Takes again only what differs from the tables as they were at the last reload or update.
    void update();
    void setTime(double seconds);
    // The length of the scene's longest animation, in seconds (0: nothing moves).
    double duration() const;
    // The node name of the record to highlight (empty: none).
    void setHighlight(const std::string &nodeName);

    // A sphere holding every triangle; false when there is nothing to draw.
    bool bounds(Vec3 &center, double &radius) const;
    // The scene's first camera; false when it has none.
    bool firstCamera(SceneCamera &camera) const;

    // Draws into the current OpenGL context's viewport of `width` x `height` pixels.
    void draw(const OrbitCamera &camera, int width, int height);
    // The object whose triangle is nearest the eye under pixel (x, y) (from the top left), or
    // -1 when the pixel shows none.
    long pick(const OrbitCamera &camera, int width, int height, int x, int y) const;

private:
    struct State;
    std::unique_ptr<State> _state;
};

} // namespace view3d
