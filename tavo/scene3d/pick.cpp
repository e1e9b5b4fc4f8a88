// Picking: the nearest triangle a ray meets.
#include "tavo/scene3d/internal.h"

#include <limits>

namespace scene3d {

namespace {

// Whether the ray meets the box at all (slab test), so that whole meshes are passed over cheaply.
bool meets_box(const Vec3 &o, const Vec3 &d, const Vec3 &lo, const Vec3 &hi, float best) {
    // t0 to t1 is the stretch of the ray inside all slabs so far. Starting at 0 drops boxes behind
    // the origin, and ending at best drops those beyond the nearest hit.
    float t0 = 0, t1 = best;
    for (int a = 0; a < 3; ++a) {
        // Parallel to this slab: dividing could give NaN, so the origin alone decides.
        if (std::abs(d[a]) < 1e-30f) {
            if (o[a] < lo[a] || o[a] > hi[a])
                return false;
            continue;
        }
        float n = (lo[a] - o[a]) / d[a], f = (hi[a] - o[a]) / d[a];
        if (n > f)
            std::swap(n, f);
        t0 = std::max(t0, n);
        t1 = std::min(t1, f);
        if (t0 > t1)
            return false;
    }
    return true;
}

} // namespace

std::optional<Hit> pick(const Scene &scene, const Vec3 &origin, const Vec3 &direction) {
    using namespace detail;
    // Unit length makes dist a world distance; a zero direction falls back to +Z.
    const Vec3 d = normalized(direction);
    Hit best;
    best.distance = std::numeric_limits<float>::max();
    for (std::size_t m = 0; m < scene.meshes.size(); ++m) {
        const Mesh &mesh = scene.meshes[m];
        if (!meets_box(origin, d, mesh.bounds_min, mesh.bounds_max, best.distance))
            continue;
        const float *p = mesh.positions.data();
        // Moeller-Trumbore, both faces.
        for (std::size_t t = 0; t < mesh.triangles.size(); ++t, p += 9) {
            Vec3 a{p[0], p[1], p[2]}, e1{p[3] - p[0], p[4] - p[1], p[5] - p[2]},
                e2{p[6] - p[0], p[7] - p[1], p[8] - p[2]};
            Vec3 q = cross(d, e2);
            float det = dot(e1, q);
            // The ray lies along the triangle's plane, or the triangle has no area.
            if (std::abs(det) < 1e-12f)
                continue;
            float inv = 1 / det;
            Vec3 s = sub(origin, a);
            float u = dot(s, q) * inv;
            // u and v are the hit's weights for the second and third corners; outside 0 to 1, or
            // with a sum above 1, it misses the triangle.
            if (u < 0 || u > 1)
                continue;
            Vec3 r = cross(s, e1);
            float v = dot(d, r) * inv;
            if (v < 0 || u + v > 1)
                continue;
            float dist = dot(e2, r) * inv;
            // Strictly nearer, so of two equal hits the first in mesh and triangle order stays.
            if (dist > 0 && dist < best.distance) {
                best.mesh = static_cast<int>(m);
                best.triangle = static_cast<std::uint32_t>(t);
                best.distance = dist;
            }
        }
    }
    if (best.mesh < 0)
        return std::nullopt;
    return best;
}

} // namespace scene3d
