// Object transforms at a time: poses of the animation groups, the object tree, billboards.
#include "tavo/scene3d/internal.h"

#include <algorithm>
#include <cmath>

namespace scene3d {

namespace {

constexpr double kPi = 3.14159265358979323846;

Mat4 rotation(int axis, float degrees) {
    float r = static_cast<float>(degrees * kPi / 180), c = std::cos(r), s = std::sin(r);
    Mat4 m = identity();
    int a = (axis + 1) % 3, b = (axis + 2) % 3; // the plane turned: a toward b
    m[4 * a + a] = c;
    m[4 * a + b] = s;
    m[4 * b + a] = -s;
    m[4 * b + b] = c;
    return m;
}

// Axes in the order they are applied to a point, per RotationOrder value.
constexpr int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};

} // namespace

Mat4 pose_matrix(const Pose &pose, RotationOrder order) {
    auto o = static_cast<std::uint32_t>(order);
    const int *axes = kOrders[o < 6 ? o : 0];
    Mat4 m = identity();
    m[0] = pose.scale[0];
    m[5] = pose.scale[1];
    m[10] = pose.scale[2];
    for (int i = 0; i < 3; ++i)
        m = multiply(rotation(axes[i], pose.rotate[axes[i]]), m);
    m[12] = pose.translate[0];
    m[13] = pose.translate[1];
    m[14] = pose.translate[2];
    return m;
}

namespace detail {

namespace {

Pose pose_of(const ANIM_TYPE_STATIC_S &r) {
    return {{r.translate_x, r.translate_y, r.translate_z},
            {r.rotate_axis_x, r.rotate_axis_y, r.rotate_axis_z},
            {r.scale_x, r.scale_y, r.scale_z}};
}
Pose pose_of(const ANIM_TYPE_KEY_S &r) {
    return {{r.translate_x, r.translate_y, r.translate_z},
            {r.rotate_axis_x, r.rotate_axis_y, r.rotate_axis_z},
            {r.scale_x, r.scale_y, r.scale_z}};
}

Pose blend(const Pose &a, const Pose &b, float w) {
    Pose p;
    for (int i = 0; i < 3; ++i) {
        p.translate[i] = a.translate[i] + (b.translate[i] - a.translate[i]) * w;
        p.rotate[i] = a.rotate[i] + (b.rotate[i] - a.rotate[i]) * w;
        p.scale[i] = a.scale[i] + (b.scale[i] - a.scale[i]) * w;
    }
    return p;
}

// Key frames: the record whose [key, next_key) holds the frame is blended toward the record keyed
// next_key. Outside every span the nearest end holds, or the frame repeats when the group loops.
Pose key_pose(const AnimGroup &g, double frame) {
    const auto &recs = g.Anim;
    std::uint32_t first = recs[0].key_anim.key, last = first;
    const ANIM_TYPE_KEY_S *lastRec = &recs[0].key_anim, *firstRec = lastRec;
    for (const ANIM_TYPE_S &r : recs) {
        if (r.key_anim.key < first)
            first = r.key_anim.key, firstRec = &r.key_anim;
        if (r.key_anim.key >= last)
            last = r.key_anim.key, lastRec = &r.key_anim;
    }
    if (g.h.anim_loop != 0 && last > 0 && frame >= last)
        frame = std::fmod(frame, double(last));
    if (frame <= first)
        return pose_of(*firstRec);
    for (const ANIM_TYPE_S &slot : recs) {
        const ANIM_TYPE_KEY_S &r = slot.key_anim;
        if (r.next_key <= r.key || frame < r.key || frame >= r.next_key)
            continue;
        const ANIM_TYPE_KEY_S *next = nullptr;
        for (const ANIM_TYPE_S &n : recs)
            if (n.key_anim.key == r.next_key)
                next = &n.key_anim;
        if (!next || r.interpolation_type == 0)
            return pose_of(r);
        float w = static_cast<float>((frame - r.key) / double(r.next_key - r.key));
        return blend(pose_of(r), pose_of(*next), w);
    }
    // In no span: the latest key at or before the frame holds.
    const ANIM_TYPE_KEY_S *best = firstRec;
    for (const ANIM_TYPE_S &r : recs)
        if (r.key_anim.key <= frame && r.key_anim.key >= best->key)
            best = &r.key_anim;
    return frame >= last ? pose_of(*lastRec) : pose_of(*best);
}

} // namespace

// The pose of a group at `time`; none for billboards and for groups without records.
std::optional<Pose> group_pose(const AnimGroup &g, double time) {
    if (g.Anim.empty())
        return std::nullopt;
    double frame = std::max(0.0, time * g.h.frame_rate);
    switch (g.h.anim_type) {
    case ANIM_TYPE_STATIC:
        return pose_of(g.Anim[0].static_anim);
    case ANIM_TYPE_FULL: {
        double whole = std::floor(frame);
        std::size_t n = g.Anim.size();
        std::size_t i = whole >= double(SIZE_MAX / 2) ? n - 1 : static_cast<std::size_t>(whole);
        i = g.h.anim_loop != 0 ? i % n : std::min(i, n - 1);
        return pose_of(g.Anim[i].full_anim);
    }
    case ANIM_TYPE_KEY:
        return key_pose(g, frame);
    default:
        return std::nullopt;
    }
}

namespace {

struct TreeBuild {
    Scene &scene;
    const TavoTables &t;
    const BuildOptions &options;
    FaultLog &faults;
    std::vector<int> slot; // object item -> index in scene.objects, -1 when not reached
    const std::vector<Vec3> *first_positions = nullptr; // world origins of the first pass (billboards)
    std::vector<int> first_slot;                        // slot of the first pass
    std::optional<Vec3> viewer;
};

const AnimGroup *anim_of(const TreeBuild &b, std::uint32_t o) {
    std::uint32_t a = b.t.obj[o].h.obj_anim_link;
    if (a == NO_LINK)
        return nullptr;
    if (a >= b.t.animg.size()) {
        b.faults.beyond(node("obj", o), "animation link", a, b.t.animg.size(), "animation groups");
        return nullptr;
    }
    return &b.t.animg[a];
}

// A billboard's world matrix: where its parent puts it, turned so its +Z faces its target.
Mat4 billboard_world(TreeBuild &b, const Mat4 &parent, const AnimGroup &g) {
    Vec3 at = origin_of(parent);
    const ANIM_TYPE_BILLBOARD_S &r = g.Anim[0].billboard_anim;
    std::optional<Vec3> target = b.viewer;
    if (r.lookat_obj_index < b.t.obj.size() && b.first_positions && b.first_slot[r.lookat_obj_index] >= 0)
        target = (*b.first_positions)[b.first_slot[r.lookat_obj_index]];
    Vec3 upAxis{0, 1, 0};
    if (r.upper_obj_index < b.t.obj.size() && b.slot[r.upper_obj_index] >= 0)
        upAxis = normalized(transform_direction(b.scene.objects[b.slot[r.upper_obj_index]].world, {0, 1, 0}),
                            upAxis);
    if (!target)
        return parent;
    Vec3 z = normalized(sub(*target, at), {0, 0, 1});
    Vec3 x = cross(upAxis, z);
    if (length(x) < 1e-6f)
        x = cross(std::abs(z[1]) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0}, z);
    x = normalized(x);
    Vec3 y = cross(z, x);
    return {x[0], x[1], x[2], 0, y[0], y[1], y[2], 0, z[0], z[1], z[2], 0, at[0], at[1], at[2], 1};
}

Mat4 world_of(TreeBuild &b, std::uint32_t o, const Mat4 &parent) {
    const AnimGroup *g = anim_of(b, o);
    if (!g)
        return parent;
    if (g->h.anim_type == ANIM_TYPE_BILLBOARD && !g->Anim.empty())
        return billboard_world(b, parent, *g);
    std::optional<Pose> pose = group_pose(*g, b.options.time);
    if (!pose)
        return parent;
    return multiply(parent, pose_matrix(*pose, static_cast<RotationOrder>(g->h.anim_rot_mtx_order)));
}

// Depth first from the scene's object links, children in link order; an object is placed where it
// is reached first. An explicit stack, so that a chain of many thousand children cannot exhaust
// the call stack.
void walk(TreeBuild &b) {
    struct Step {
        std::uint32_t obj;
        int parent;
        std::string from; // the record whose link reached it, for fault texts
    };
    std::vector<Step> stack;
    const auto &roots = b.t.scene_obj_link_index;
    for (std::size_t i = roots.size(); i-- > 0;)
        stack.push_back({roots[i], -1, "scene_0"});
    while (!stack.empty()) {
        Step s = std::move(stack.back());
        stack.pop_back();
        if (s.obj >= b.t.obj.size()) {
            b.faults.beyond(s.from, "object link", s.obj, b.t.obj.size(), "objects");
            continue;
        }
        if (b.slot[s.obj] >= 0) {
            b.faults.add(s.from,
                         "object link " + std::to_string(s.obj) + " reaches an object already placed");
            continue;
        }
        Object o;
        o.obj = s.obj;
        o.parent = s.parent;
        b.slot[s.obj] = static_cast<int>(b.scene.objects.size());
        b.scene.objects.push_back(o);
        int self = b.slot[s.obj];
        b.scene.objects[self].world =
            world_of(b, s.obj, s.parent < 0 ? identity() : b.scene.objects[s.parent].world);
        const auto &kids = b.t.obj[s.obj].obj_child_link;
        for (std::size_t i = kids.size(); i-- > 0;)
            stack.push_back({kids[i], self, node("obj", s.obj)});
    }
}

} // namespace

void build_objects(Scene &scene, const TavoTables &tables, const BuildOptions &options, FaultLog &faults) {
    // Billboards need the world positions of what they face, and may face anything: a first pass
    // places every object (billboards unturned), the second turns billboards toward those places.
    TreeBuild b{scene,   tables, options,     faults, std::vector<int>(tables.obj.size(), -1),
                nullptr, {},     std::nullopt};
    b.viewer = options.viewer;
    scene.objects.clear();
    walk(b);
    std::vector<Vec3> first;
    first.reserve(scene.objects.size());
    for (const Object &o : scene.objects)
        first.push_back(origin_of(o.world));
    if (!b.viewer && options.viewer_camera < tables.scene_cam_link_index.size()) {
        std::uint32_t c = tables.scene_cam_link_index[options.viewer_camera];
        if (c < tables.cam.size()) {
            std::uint32_t eye = tables.cam[c].h.cam_eye_obj;
            if (eye < tables.obj.size() && b.slot[eye] >= 0)
                b.viewer = first[b.slot[eye]];
        }
    }
    bool billboards = false;
    for (const Object &o : scene.objects) {
        std::uint32_t a = tables.obj[o.obj].h.obj_anim_link;
        billboards |= a < tables.animg.size() && tables.animg[a].h.anim_type == ANIM_TYPE_BILLBOARD;
    }
    if (!billboards)
        return;
    b.first_positions = &first;
    b.first_slot = b.slot;
    std::fill(b.slot.begin(), b.slot.end(), -1);
    scene.objects.clear();
    walk(b);
}

} // namespace detail

} // namespace scene3d
