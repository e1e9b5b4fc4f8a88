// Placeholder until the scene model lands.
#include "editor/view3d/scene_view.h"

#include <GL/gl.h>

namespace view3d {

struct SceneView::State {};

SceneView::SceneView() : _state(std::make_unique<State>()) {}
SceneView::~SceneView() = default;
void SceneView::reload() {}
void SceneView::update() {}
void SceneView::setTime(double) {}
double SceneView::duration() const { return 0; }
void SceneView::setHighlight(const std::string &) {}
bool SceneView::bounds(Vec3 &, double &) const { return false; }
bool SceneView::firstCamera(SceneCamera &) const { return false; }
void SceneView::draw(const OrbitCamera &, int, int) {
    glClearColor(0.25f, 0.25f, 0.25f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
long SceneView::pick(const OrbitCamera &, int, int, int, int) const { return -1; }

} // namespace view3d
