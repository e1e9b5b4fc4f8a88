// The orbit camera's arithmetic.
#include "editor/view3d/orbit_camera.h"

#include <algorithm>
#include <cmath>

namespace view3d {

namespace {

constexpr double pi = 3.14159265358979323846;
// Short of the poles by about a degree: looking straight down the up axis has no "right".
constexpr double pitchLimit = pi / 2 - 0.02;
// Radians per pixel of a left drag: a drag across a 600-pixel view turns the scene about half round.
constexpr double orbitRate = 0.005;
// Each wheel step comes this much of the way to the target; never onto it.
constexpr double zoomStep = 0.9;
constexpr double minDistance = 1e-4;

Vec3 scaled(const Vec3 &v, double s) {
    return {v[0] * s, v[1] * s, v[2] * s};
}
Vec3 added(const Vec3 &a, const Vec3 &b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
Vec3 cross(const Vec3 &a, const Vec3 &b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double length(const Vec3 &v) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

} // namespace

// The eye sits at `distance` from the target, opposite the forward direction.
Vec3 OrbitCamera::forward() const {
    return {-std::cos(pitch) * std::sin(yaw), -std::sin(pitch), -std::cos(pitch) * std::cos(yaw)};
}

Vec3 OrbitCamera::eye() const {
    return added(target, scaled(forward(), -distance));
}

Vec3 OrbitCamera::right() const {
    return {std::cos(yaw), 0, -std::sin(yaw)};
}

Vec3 OrbitCamera::up() const {
    return cross(right(), forward());
}

double OrbitCamera::nearClip(const Vec3 &center, double radius) const {
    Vec3 toCenter = added(center, scaled(eye(), -1));
    double depth = toCenter[0] * forward()[0] + toCenter[1] * forward()[1] + toCenter[2] * forward()[2];
    // A near plane far in front keeps the depth buffer's precision; inside the scene it must
    // come close, but never to zero.
    return std::max(depth - radius, std::max(radius, distance) * 1e-3);
}

double OrbitCamera::farClip(const Vec3 &center, double radius) const {
    Vec3 toCenter = added(center, scaled(eye(), -1));
    return std::max(length(toCenter) + radius, nearClip(center, radius) * 2);
}

void OrbitCamera::orbit(double dx, double dy) {
    yaw -= dx * orbitRate;
    pitch = std::clamp(pitch + dy * orbitRate, -pitchLimit, pitchLimit);
}

void OrbitCamera::pan(double dx, double dy, int height) {
    // A point at the target's depth follows the pointer: the view shows 2 tan(fov/2) * distance
    // world units over its height.
    double perPixel = 2 * std::tan(fov * pi / 360) * distance / std::max(height, 1);
    target = added(target, added(scaled(right(), -dx * perPixel), scaled(up(), dy * perPixel)));
}

void OrbitCamera::zoom(int steps) {
    distance = std::max(distance * std::pow(zoomStep, steps), minDistance);
}

void OrbitCamera::frame(const Vec3 &center, double radius) {
    target = center;
    yaw = pi / 4;   // from the front-right
    pitch = pi / 6; // and above
    radius = radius > 0 ? radius : 1;
    // The sphere fits the vertical field of view (the narrower one in a landscape view).
    distance = radius / std::sin(fov * pi / 360) * 1.05;
}

void OrbitCamera::lookFrom(const Vec3 &eyePoint, const Vec3 &at, double fovDegrees) {
    Vec3 d = added(at, scaled(eyePoint, -1));
    double len = length(d);
    if (fovDegrees > 0 && fovDegrees < 180)
        fov = fovDegrees;
    if (len <= 0) {
        target = eyePoint;
        distance = minDistance;
        return;
    }
    target = at;
    distance = len;
    pitch = std::clamp(std::asin(-d[1] / len), -pitchLimit, pitchLimit);
    yaw = std::atan2(-d[0], -d[2]);
}

} // namespace view3d
