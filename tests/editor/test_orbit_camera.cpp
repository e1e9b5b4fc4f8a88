// The 3-D view's orbit camera: taking a scene camera's place, framing a sphere, and the mouse
// gestures' arithmetic (a pan keeps the point under the pointer, a zoom never reaches the target,
// the pitch never reaches the poles).
#include <gtest/gtest.h>

#include "editor/view3d/orbit_camera.h"

#include <cmath>

namespace {

using view3d::OrbitCamera;
using view3d::Vec3;

double dot(const Vec3 &a, const Vec3 &b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void expectNear(const Vec3 &a, const Vec3 &b, double tolerance = 1e-9) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << "component " << i;
}

TEST(OrbitCamera, TakesTheEyeAndTargetOfASceneCamera) {
    struct Case {
        Vec3 eye, at;
    };
    const Case cases[] = {
        {{0, 0, 8}, {0, 0, 0}}, {{3, 4, -5}, {1, 1, 1}}, {{-10, 2, 0}, {0, 2, 0}}, {{0, 50, 5}, {0, 0, 0}}};
    for (const Case &c : cases) {
        OrbitCamera cam;
        cam.lookFrom(c.eye, c.at, 30);
        expectNear(cam.eye(), c.eye, 1e-6);
        expectNear(cam.target, c.at);
        EXPECT_EQ(cam.fov, 30);
        // The view's axes are unit length and at right angles.
        EXPECT_NEAR(dot(cam.forward(), cam.forward()), 1, 1e-12);
        EXPECT_NEAR(dot(cam.right(), cam.forward()), 0, 1e-12);
        EXPECT_NEAR(dot(cam.up(), cam.forward()), 0, 1e-12);
        EXPECT_GT(cam.up()[1], 0) << "up stays above the horizon";
    }
    // Straight down has no "right": the orbit starts just short of it, at the same distance.
    OrbitCamera down;
    down.lookFrom({0, 50, 0}, {0, 0, 0}, 45);
    EXPECT_NEAR(down.distance, 50, 1e-9);
    EXPECT_GT(down.eye()[1], 49.9);
    EXPECT_GT(down.up()[1], 0);
}

TEST(OrbitCamera, FrameAllFitsTheSphereFromTheFrontRightAbove) {
    OrbitCamera cam;
    cam.frame({1, 2, 3}, 5);
    expectNear(cam.target, {1, 2, 3});
    Vec3 eye = cam.eye();
    EXPECT_GT(eye[0], 1);
    EXPECT_GT(eye[1], 2);
    EXPECT_GT(eye[2], 3);
    // The sphere's edge lies inside half the vertical field of view.
    double halfAngle = std::asin(5 / cam.distance) * 180 / 3.14159265358979;
    EXPECT_LT(halfAngle, cam.fov / 2);
    EXPECT_GT(halfAngle, cam.fov / 2 * 0.9);
    // Clip planes hold the sphere.
    EXPECT_LE(cam.nearClip({1, 2, 3}, 5), cam.distance - 5);
    EXPECT_GE(cam.farClip({1, 2, 3}, 5), cam.distance + 5);
    EXPECT_GT(cam.nearClip({1, 2, 3}, 5), 0);
}

TEST(OrbitCamera, GesturesKeepTheirInvariants) {
    OrbitCamera cam;
    cam.frame({0, 0, 0}, 1);
    double distance = cam.distance;
    // Orbit changes the direction, not the distance; the pitch stops short of the poles.
    cam.orbit(100, 0);
    EXPECT_NEAR(cam.distance, distance, 1e-12);
    cam.orbit(0, 100000);
    EXPECT_LT(cam.pitch, 3.14159265358979 / 2);
    EXPECT_GT(cam.up()[1], 0);
    cam.orbit(0, -200000);
    EXPECT_GT(cam.pitch, -3.14159265358979 / 2);

    // A pan of the whole view's height moves the target by the height the view shows there.
    cam.frame({0, 0, 0}, 1);
    Vec3 before = cam.target;
    cam.pan(0, 600, 600);
    double shown = 2 * std::tan(cam.fov * 3.14159265358979 / 360) * cam.distance;
    Vec3 moved{cam.target[0] - before[0], cam.target[1] - before[1], cam.target[2] - before[2]};
    EXPECT_NEAR(std::sqrt(dot(moved, moved)), shown, 1e-9);
    EXPECT_NEAR(dot(moved, cam.forward()), 0, 1e-9) << "a pan stays in the view's plane";

    // Zooming in without end comes near but never onto the target; out and back returns.
    cam.zoom(3);
    cam.zoom(-3);
    EXPECT_NEAR(cam.distance, distance, 1e-9);
    cam.zoom(100000);
    EXPECT_GT(cam.distance, 0);
}

} // namespace
