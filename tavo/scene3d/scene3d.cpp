// Matrix helpers of the scene model and the scene's totals.
#include "tavo/scene3d/scene3d.h"

#include <cmath>

namespace scene3d {

// Matrices are column-major: row r of column c is element 4 * c + r, which puts the translation in
// elements 12 to 14.
Mat4 identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// The product applies b first, then a.
Mat4 multiply(const Mat4 &a, const Mat4 &b) {
    Mat4 r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[4 * k + row] * b[4 * c + k];
            r[4 * c + row] = sum;
        }
    return r;
}

// Takes w as 1 and ignores the bottom row, so it suits affine matrices, not perspective ones.
Vec3 transform_point(const Mat4 &m, const Vec3 &p) {
    return {m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12], m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
            m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]};
}

// Leaves out the translation; scaling in m changes the result's length.
Vec3 transform_direction(const Mat4 &m, const Vec3 &d) {
    return {m[0] * d[0] + m[4] * d[1] + m[8] * d[2], m[1] * d[0] + m[5] * d[1] + m[9] * d[2],
            m[2] * d[0] + m[6] * d[1] + m[10] * d[2]};
}

std::size_t Scene::triangle_count() const {
    std::size_t n = 0;
    for (const Mesh &m : meshes)
        n += m.triangle_count();
    return n;
}

} // namespace scene3d
