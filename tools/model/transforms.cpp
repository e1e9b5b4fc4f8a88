// Matrices to poses and back.
#include "tools/model/transforms.h"

#include <algorithm>
#include <cmath>

namespace model {

namespace {

constexpr float kDegrees = 180.0f / 3.14159265358979323846f;

bool finite(const aiMatrix4x4 &m) {
    for (unsigned r = 0; r < 4; ++r)
        for (unsigned c = 0; c < 4; ++c)
            if (!std::isfinite(m[r][c]))
                return false;
    return true;
}

float largest_difference(const aiMatrix4x4 &a, const aiMatrix4x4 &b) {
    float d = 0;
    for (unsigned r = 0; r < 4; ++r)
        for (unsigned c = 0; c < 4; ++c)
            d = std::max(d, std::fabs(a[r][c] - b[r][c]));
    return d;
}

float largest_entry(const aiMatrix4x4 &m) {
    float d = 0;
    for (unsigned r = 0; r < 3; ++r)
        for (unsigned c = 0; c < 4; ++c)
            d = std::max(d, std::fabs(m[r][c]));
    return d;
}

aiQuaternion axis_rotation(unsigned axis, float degrees) {
    aiVector3D a(axis == 0, axis == 1, axis == 2);
    return aiQuaternion(a, degrees / kDegrees);
}

} // namespace

// For R = Rz(c) * Ry(b) * Rx(a): R[2][0] = -sin b, R[2][1] = cos b sin a, R[2][2] = cos b cos a,
// R[1][0] = cos b sin c, R[0][0] = cos b cos c. Only at b = +-90 degrees (cos b = 0) is a - c (or
// a + c) all that is fixed; c is then taken as 0.
aiVector3D euler_xyz_degrees(const aiMatrix3x3 &r) {
    float cb = std::sqrt(r[0][0] * r[0][0] + r[1][0] * r[1][0]);
    float b = std::atan2(-r[2][0], cb), a, c;
    if (cb > 1e-6f) {
        a = std::atan2(r[2][1], r[2][2]);
        c = std::atan2(r[1][0], r[0][0]);
    } else {
        a = std::atan2(-r[1][2], r[1][1]);
        c = 0;
    }
    return aiVector3D(a * kDegrees, b * kDegrees, c * kDegrees);
}

aiVector3D euler_xyz_degrees(const aiQuaternion &q) {
    return euler_xyz_degrees(q.GetMatrix());
}

// The axes of each anim_rot_mtx_order value, in the order they are applied to a point.
aiQuaternion quaternion_of_euler(const aiVector3D &degrees, unsigned order) {
    static constexpr unsigned kAxes[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                             {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    const unsigned *axes = kAxes[order < 6 ? order : 0];
    aiQuaternion q;
    for (int i = 0; i < 3; ++i)
        q = axis_rotation(axes[i], degrees[axes[i]]) * q; // later rotations on the left
    return q;
}

PoseValues pose_of(const aiVector3D &translate, const aiQuaternion &rotation, const aiVector3D &scale) {
    PoseValues p;
    p.translate = translate;
    p.rotate = euler_xyz_degrees(rotation);
    p.scale = scale;
    return p;
}

// The library's own (scaling, rotation, position) constructor scales the rows of the rotation, which
// is S * R; a pose scales first, so its columns are scaled (R * S).
aiMatrix4x4 compose(const aiVector3D &translate, const aiQuaternion &rotation, const aiVector3D &scale) {
    aiMatrix3x3 r = rotation.GetMatrix();
    aiMatrix4x4 m;
    for (unsigned row = 0; row < 3; ++row) {
        for (unsigned c = 0; c < 3; ++c)
            m[row][c] = r[row][c] * scale[c];
        m[row][3] = translate[row];
    }
    return m;
}

aiMatrix4x4 matrix_of_pose(const PoseValues &p) {
    return compose(p.translate, quaternion_of_euler(p.rotate, kImportRotationOrder), p.scale);
}

// M = T * R * S: the translation is M's last column, the scales are the lengths of its first three
// columns and R those columns divided by them. A mirroring matrix (negative determinant) takes
// negative scales, which leave R a rotation.
PoseValues pose_of_matrix(const aiMatrix4x4 &m, bool &exact) {
    exact = finite(m);
    if (!exact)
        return {};
    PoseValues p;
    p.translate = aiVector3D(m[0][3], m[1][3], m[2][3]);
    aiMatrix3x3 r(m);
    float sign = r.Determinant() < 0 ? -1.0f : 1.0f;
    for (unsigned c = 0; c < 3; ++c) {
        float len = std::sqrt(r[0][c] * r[0][c] + r[1][c] * r[1][c] + r[2][c] * r[2][c]) * sign;
        p.scale[c] = len;
        for (unsigned row = 0; row < 3; ++row)
            r[row][c] = len != 0 ? r[row][c] / len : (row == c);
    }
    p.rotate = euler_xyz_degrees(r);
    // The pose is exact unless the matrix shears or is not affine; judge it by what the pose gives
    // back, relative to the matrix's own size.
    float tolerance = 1e-4f * std::max(1.0f, largest_entry(m));
    exact = largest_difference(matrix_of_pose(p), m) <= tolerance && m[3][0] == 0 && m[3][1] == 0 &&
            m[3][2] == 0 && m[3][3] == 1;
    if (!std::isfinite(p.rotate.x + p.rotate.y + p.rotate.z + p.scale.x + p.scale.y + p.scale.z))
        return {};
    return p;
}

bool is_identity(const PoseValues &p) {
    return p.translate == aiVector3D(0, 0, 0) && p.rotate == aiVector3D(0, 0, 0) &&
           p.scale == aiVector3D(1, 1, 1);
}

} // namespace model
