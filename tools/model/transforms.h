// Transforms between the library's matrices and the poses of animation records
// (docs/scene-geometry.md: local = T * R(order) * S, rotations in degrees).
#pragma once

// The library's math types with their inline members.
#include <assimp/types.h>

namespace model {

// The rotation order the importer writes (anim_rot_mtx_order 0: about X, then Y, then Z).
inline constexpr unsigned kImportRotationOrder = 0;

struct PoseValues {
    aiVector3D translate{0, 0, 0};
    aiVector3D rotate{0, 0, 0}; // degrees about X, Y, Z, applied X first
    aiVector3D scale{1, 1, 1};
};

// A matrix as translation, rotation and scale. `exact` is false when the matrix holds what a pose
// cannot (shear, or values that are not finite): the pose is then the nearest one found.
PoseValues pose_of_matrix(const aiMatrix4x4 &m, bool &exact);
PoseValues pose_of(const aiVector3D &translate, const aiQuaternion &rotation, const aiVector3D &scale);

// The angles (degrees, X then Y then Z) of a rotation, and back.
aiVector3D euler_xyz_degrees(const aiQuaternion &q);
aiVector3D euler_xyz_degrees(const aiMatrix3x3 &rotation);
aiQuaternion quaternion_of_euler(const aiVector3D &degrees, unsigned order);

aiMatrix4x4 matrix_of_pose(const PoseValues &p);
// T * R * S.
aiMatrix4x4 compose(const aiVector3D &translate, const aiQuaternion &rotation, const aiVector3D &scale);

bool is_identity(const PoseValues &p);

} // namespace model
