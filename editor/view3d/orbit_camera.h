// The 3-D view's own camera: an eye that circles a target point, moved by the mouse. Kept apart
// from the window so that its arithmetic is tested without a display.
#pragma once

#include <array>

namespace view3d {

using Vec3 = std::array<double, 3>;

struct OrbitCamera {
    Vec3 target{0, 0, 0};
    double distance = 10;
    // Yaw turns about the world's +Y axis, pitch lifts the eye above the target's horizontal
    // plane; both in radians. Pitch stays short of straight up or down, where "up" would be lost.
    double yaw = 0, pitch = 0;
    double fov = 45; // vertical field of view, degrees

    Vec3 eye() const;
    // Unit vectors of the view: toward the target, to the right on the screen, up on the screen.
    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;
    // Near and far clip planes that hold a scene of radius `radius` around `center` seen from here.
    double nearClip(const Vec3 &center, double radius) const;
    double farClip(const Vec3 &center, double radius) const;

    // Mouse gestures, in pixels of a view `height` pixels tall.
    void orbit(double dx, double dy);
    void pan(double dx, double dy, int height);
    // Wheel steps: positive comes closer.
    void zoom(int steps);

    // Looks at a sphere (the scene's bounds) from the front-right-above so that it fills the view.
    void frame(const Vec3 &center, double radius);
    // Takes the position of a scene camera: eye, point looked at, field of view.
    void lookFrom(const Vec3 &eyePoint, const Vec3 &at, double fovDegrees);
};

} // namespace view3d
