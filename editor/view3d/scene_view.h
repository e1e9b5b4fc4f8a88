// What the 3-D view shows: the drawable scene made from the tables at the view's time, kept
// uploaded for drawing, what is highlighted in it, and which object lies under a point of the view.
// After an edit only the objects and materials whose records changed are built and uploaded again.
#pragma once

#include "editor/view3d/orbit_camera.h"
#include "tavo/scene3d/scene3d.h"

#include <memory>
#include <optional>
#include <string>

namespace view3d {

class SceneView {
public:
    SceneView();
    // Releases the GL objects: the view's context must be current.
    ~SceneView();

    // Takes the whole scene from the tables again (at time 0 for a new scene).
    void reload();
    void reloadNewScene();
    // Takes again only what differs from the tables as they were at the last reload or update.
    void update();
    void setTime(double seconds);
    // How long the scene's animations run, in seconds (0: nothing moves by time).
    double duration() const;
    // The node name of the record to highlight (empty: none).
    void setHighlight(const std::string &nodeName);
    // Meshes drawn highlighted (for tests).
    std::size_t highlightedMeshes() const;

    // The camera that shows the whole scene from the front-right-above, as a sphere to orbit.
    void bounds(Vec3 &center, double &radius) const;
    // The scene's first camera.
    std::optional<scene3d::Camera> firstCamera() const;
    // The orbit camera as the model's camera, with clip planes that hold the scene.
    scene3d::Camera cameraOf(const OrbitCamera &camera) const;

    // Draws into the current OpenGL context, `width` x `height` pixels. False with the reason when
    // the context cannot run the drawing (it is then only cleared).
    bool draw(const scene3d::Camera &camera, int width, int height, std::string &error);
    // true: big meshes always drawn whole, never from a coarser level of detail (for comparisons).
    void setFullDetail(bool on);
    // The triangles the last draw sent, after culling and levels of detail.
    std::size_t trianglesDrawn() const;
    // The object whose triangle is nearest the eye under pixel (x, y) (from the top left), or -1
    // when the pixel shows none.
    long pick(const scene3d::Camera &camera, int width, int height, int x, int y) const;

    const scene3d::Scene &scene() const;

private:
    struct State;
    std::unique_ptr<State> _state;
};

} // namespace view3d
