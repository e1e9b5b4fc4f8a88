// The drawable scene: what a scene file shows at a time t, in world space, without X or OpenGL.
//
// build_scene() walks the tables once: the object tree from the scene's object links and each
// object's children, each object's transform at the time, its shape's parts and their triangles
// resolved through the triangle groups' reference records, materials with decoded textures,
// cameras, lights and the environment. The meanings that the file layout leaves to the producer
// (rotation units and order, texture coordinate units, how reference records pick groups) are the
// ones written in docs/scene-geometry.md.
//
// The scene is cut into pieces a viewer can replace one at a time: one Mesh per drawn part of one
// object (so one material per mesh), materials and textures in their own arrays that meshes refer
// to by number. rebuild_objects() and rebuild_materials() redo only what an edit touched.
//
// Nothing here trusts an index from the file: every link and every corner index is checked against
// the real size of what it points into. A triangle with a bad index is not drawn and the fault is
// reported once in Scene::faults.
#pragma once

#include "tavo/tables.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace scene3d {

using Vec3 = std::array<float, 3>;
// A 4x4 matrix in column-major order (element (row r, column c) at m[4 * c + r]), as OpenGL takes it.
using Mat4 = std::array<float, 16>;

inline constexpr std::uint32_t kNone = 0xffffffff;

Mat4 identity();
Mat4 multiply(const Mat4 &a, const Mat4 &b); // a * b: b applied first
Vec3 transform_point(const Mat4 &m, const Vec3 &p);
Vec3 transform_direction(const Mat4 &m, const Vec3 &d); // without translation, not normalised

// The rotation orders of anim_rot_mtx_order: the axes in the order the rotations are applied to a
// point (XYZ: about X first, then Y, then Z, so the matrix is Rz * Ry * Rx). Other values read as XYZ.
enum class RotationOrder : std::uint32_t { XYZ = 0, XZY = 1, YXZ = 2, YZX = 3, ZXY = 4, ZYX = 5 };

// Translation, rotation in degrees about the three axes, scale: one animation record's transform.
struct Pose {
    Vec3 translate{0, 0, 0};
    Vec3 rotate{0, 0, 0};
    Vec3 scale{1, 1, 1};
};
// The matrix of a pose: scale first, then the rotations in `order`, then the translation.
Mat4 pose_matrix(const Pose &pose, RotationOrder order);

// What a model element stands for in the file, for picking and highlighting.
struct RecordRefs {
    std::uint32_t object = kNone;    // object item
    std::uint32_t shape = kNone;     // shape item
    std::uint32_t part = kNone;      // part item
    std::uint32_t tri_group = kNone; // triangle group of the triangle list
    std::uint32_t material = kNone;  // material item drawn (after the part, shape, object fallback)
};

enum class Wrap : std::uint8_t { repeat, clamp, mirror };

// A texture's image decoded to 8-bit RGBA. Rows in texel order: row 0 is the image's first texel
// row, which is the bottom of the picture (t = 0), as OpenGL takes it.
struct Texture {
    std::uint32_t tex = kNone;     // texture item
    std::uint32_t tex_img = kNone; // texture image item shown (the first image key when animated)
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgba; // 4 * width * height
    Wrap wrap_s = Wrap::repeat, wrap_t = Wrap::repeat;
};

// How a material is shaded (mat_shade_type): 0 flat colour (no lighting), 1 and above lit.
struct Material {
    std::uint32_t mat = kNone;              // material item; kNone for the default material
    std::array<float, 4> color{1, 1, 1, 1}; // prim_red, prim_green, prim_blue, prim_alpha (0-1)
    std::uint32_t shade_type = 1;
    bool lit = true;      // shade_type != 0
    bool blended = false; // alpha below 1 or a texture with transparent texels
    int texture = -1;     // index in Scene::textures of the first texture, -1 for none
};

// The triangles of one part of one object, ready to draw: three corners per triangle, unindexed
// (every corner of the file has its own vertex, normal, colour and texture coordinate index).
struct Mesh {
    RecordRefs refs;
    int material = 0;                     // index in Scene::materials (per-mesh, so per triangle)
    std::vector<float> positions;         // 3 floats per corner, world space
    std::vector<float> normals;           // 3 floats per corner, world space, unit length
    std::vector<std::uint8_t> colors;     // 4 bytes (RGBA) per corner; white where the file has none
    std::vector<float> uvs;               // 2 floats per corner (s, t in tile units); 0 where none
    std::vector<std::uint32_t> triangles; // per drawn triangle: its number in the triangle group
    // Per corner: the first corner of this mesh with the very same values (its own number when it is
    // the first). Corners share when they index the same vertex, texture coordinate, vertex normal
    // and vertex colour; a drawing or an export can index the shared values once.
    std::vector<std::uint32_t> shared_corner;
    bool has_colors = false, has_uvs = false;
    Vec3 bounds_min{0, 0, 0}, bounds_max{0, 0, 0}; // world-space box of the corners
    std::size_t triangle_count() const { return triangles.size(); }
};

// One object of the tree, at the time of the build.
struct Object {
    std::uint32_t obj = kNone;          // object item
    int parent = -1;                    // index in Scene::objects, -1 for a root
    Mat4 world = identity();            // object to world
    int first_mesh = 0, mesh_count = 0; // its meshes: Scene::meshes[first_mesh ...]
};

struct Camera {
    std::uint32_t cam = kNone; // camera item
    Vec3 eye{0, 0, 10}, at{0, 0, 0}, up{0, 1, 0};
    float fovy = 45; // vertical field of view, degrees
    float near_clip = 0.1f, far_clip = 1000;
    bool orthographic = false;   // cam_type bit 0
    float ortho_half_height = 1; // cam_scale: half the view's height in world units
};

struct Light {
    std::uint32_t light = kNone; // light item
    enum class Kind { ambient, directional, positional } kind = Kind::ambient;
    std::array<float, 3> color{1, 1, 1};
    Vec3 direction{0, 0, -1}; // directional: the way the light travels, unit length
    Vec3 position{0, 0, 0};   // positional
    float half_distance = 0;  // positional: dir_a1, the distance at which it has half its strength (0: none)
    float range = 0;          // positional: dir_a2, the distance beyond which it lights nothing (0: no limit)
};

struct Fog {
    bool enabled = false;
    std::array<float, 4> color{0, 0, 0, 1};
    float near_dist = 0, far_dist = 0; // fog starts at near_dist, is complete at far_dist (world units)
};

// A fault found while building: a record and the index in it that points outside its target.
struct Fault {
    std::string record; // node name of the record, as the editor names it ("part_3", "trigroup_0")
    std::string what;   // e.g. "vertex index 17 beyond 8 vertices of vertex group 2"
    std::string text() const { return record + ": " + what; }
};

struct Scene {
    std::vector<Object> objects;
    std::vector<Mesh> meshes;
    std::vector<Material> materials; // [0] the default material (white, lit), [1 + m] material item m
    std::vector<Texture> textures;   // [t] texture item t (empty rgba when it cannot be decoded)
    std::vector<Camera> cameras;     // the scene's camera links, in order
    std::vector<Light> lights;       // one entry per ambient term and per light record
    Fog fog;
    std::optional<std::array<float, 3>> background; // the environment's fill colour (0-1)
    std::vector<Fault> faults;                      // each distinct fault once
    double time = 0;
    Vec3 bounds_min{0, 0, 0}, bounds_max{0, 0, 0}; // world box of every mesh
    std::size_t triangle_count() const;
    bool empty() const { return meshes.empty(); }
};

struct BuildOptions {
    double time = 0;            // seconds of animation
    std::optional<Vec3> viewer; // where billboards without a look-at object turn to (else the camera's eye)
    unsigned viewer_camera = 0; // without `viewer`: the scene camera whose eye that is
};

// The drawable scene of `tables` at `options.time`.
Scene build_scene(const TavoTables &tables, const BuildOptions &options = {});

// Rebuilds the objects listed (object items) with their subtrees: transforms and meshes; the rest of
// `scene` stays. Returns the indices in Scene::meshes that now hold new data (meshes may move: a
// viewer drops what it kept of meshes of those objects).
std::vector<int> rebuild_objects(Scene &scene, const TavoTables &tables,
                                 const std::vector<std::uint32_t> &objs, const BuildOptions &options = {});
// The objects whose drawing changes with time: key-frame and full-frame animation with more than one
// record, billboards, and shapes with morph keys. Playing an animation is rebuild_objects() of
// these at each new time.
std::vector<std::uint32_t> animated_objects(const TavoTables &tables);
// Rebuilds materials and textures (after a material or texture edit); meshes keep their numbers.
void rebuild_materials(Scene &scene, const TavoTables &tables);

// The first mesh and triangle a ray hits (world space), for picking.
struct Hit {
    int mesh = -1;
    std::uint32_t triangle = 0; // number in the mesh (Mesh::triangles[triangle] is the group's number)
    float distance = 0;
};
std::optional<Hit> pick(const Scene &scene, const Vec3 &origin, const Vec3 &direction);

// The camera that frames the whole scene from the front-right-above, for scenes without cameras.
Camera frame_all(const Scene &scene, float fovy = 45);
// Near and far clip planes that hold the whole scene as seen from the camera's eye.
void fit_clip_planes(const Scene &scene, Camera &camera);

} // namespace scene3d
