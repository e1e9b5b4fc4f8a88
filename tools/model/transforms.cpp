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
// R[1][0] = cos b sin c, R[0][0] = cos b cos c. At b = +-90 degrees only a - c (or a + c) is
// fixed; c is then taken as 0.
aiVector3D euler_xyz_degrees(const aiQuaternion &q) {
    aiMatrix3x3 r = q.GetMatrix();
    float sb = std::clamp(-r[2][0], -1.0f, 1.0f);
    float b = std::asin(sb), a, c;
    if (std::fabs(sb) < 0.99999f) {
        a = std::atan2(r[2][1], r[2][2]);
        c = std::atan2(r[1][0], r[0][0]);
    } else {
        a = std::atan2(-r[1][2], r[1][1]);
        c = 0;
    }
    return aiVector3D(a * kDegrees, b * kDegrees, c * kDegrees);
}

// The axes of each anim_rot_mtx_order value, in the order they are applied to a point.
aiQuaternion quaternion_of_euler(const aiVector3D &degrees, unsigned order) {
    static constexpr unsigned kAxes[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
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

aiMatrix4x4 matrix_of_pose(const PoseValues &p) {
    aiQuaternion q = quaternion_of_euler(p.rotate, kImportRotationOrder);
    return aiMatrix4x4(p.scale, q, p.translate);
}

PoseValues pose_of_matrix(const aiMatrix4x4 &m, bool &exact) {
    exact = finite(m);
    if (!exact)
        return {};
    aiVector3D scale, translate;
    aiQuaternion rotation;
    m.Decompose(scale, rotation, translate);
    PoseValues p = pose_of(translate, rotation, scale);
    // The decomposition is exact unless the matrix shears or is not affine; judge it by what the
    // pose gives back, relative to the matrix's own size.
    float tolerance = 1e-4f * std::max(1.0f, largest_entry(m));
    aiMatrix4x4 back = matrix_of_pose(p);
    exact = std::isfinite(p.rotate.x + p.rotate.y + p.rotate.z) && largest_difference(back, m) <= tolerance;
    if (!std::isfinite(p.rotate.x + p.rotate.y + p.rotate.z + p.scale.x + p.scale.y + p.scale.z))
        return {};
    return p;
}

bool is_identity(const PoseValues &p) {
    return p.translate == aiVector3D(0, 0, 0) && p.rotate == aiVector3D(0, 0, 0) && p.scale == aiVector3D(1, 1, 1);
}

} // namespace model
