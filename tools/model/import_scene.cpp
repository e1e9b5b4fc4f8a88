// The library's scene to tables: the node tree as objects, then cameras, lights and animations; the
// meshes and materials are in import_mesh.cpp and import_material.cpp.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "tools/model/import_internal.h"
#include "tools/model/tables_fill.h"
#include "tools/model/transforms.h"

namespace model {

// The length is capped at MAXLEN - 1 and the text also ends at the first zero byte, so a wrong
// length cannot carry the read out of the buffer.
std::string text_of(const aiString &s) {
    std::size_t n = std::min<std::size_t>(s.length, MAXLEN - 1);
    return std::string(s.data, std::find(s.data, s.data + n, '\0'));
}

namespace {

// The turn stays the identity unless the up axis is 'z'. With a scale of 0.01 and Z up, the point
// (1, 2, 3) goes to (0.01, 0.03, -0.02).
aiMatrix4x4 correction_of(const ImportOptions &opt) {
    aiMatrix4x4 scale, turn;
    aiMatrix4x4::Scaling(aiVector3D(opt.scale, opt.scale, opt.scale), scale);
    // A model standing on Z is turned a quarter about X so that its +Z becomes +Y.
    if (opt.up_axis == 'z')
        aiMatrix4x4::RotationX(-static_cast<float>(AI_MATH_PI) / 2, turn);
    return scale * turn;
}

ANIM_TYPE_S record_of(const PoseValues &p) {
    ANIM_TYPE_S r{};
    ANIM_TYPE_STATIC_S &a = r.static_anim;
    a.translate_x = p.translate.x, a.translate_y = p.translate.y, a.translate_z = p.translate.z;
    a.rotate_axis_x = p.rotate.x, a.rotate_axis_y = p.rotate.y, a.rotate_axis_z = p.rotate.z;
    a.scale_x = p.scale.x, a.scale_y = p.scale.y, a.scale_z = p.scale.z;
    return r;
}

aiVector3D transform_point(const aiMatrix4x4 &m, const aiVector3D &p) {
    return m * p;
}

// Only the 3x3 part is used, since a direction must not be shifted by the node's translation.
aiVector3D transform_direction(const aiMatrix4x4 &m, const aiVector3D &d) {
    return aiMatrix3x3(m) * d;
}

float finite_or(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

} // namespace

// The importer keeps references to its arguments, so all of them must outlive it.
Importer::Importer(const aiScene &scene, const ImportOptions &options, const FileReader &file_reader,
                   TavoTables &tables, ImportReport &report)
    : s(scene), opt(options), files(file_reader), t(tables), rep(report), correction(correction_of(options)) {
}

// Links both ways: the new object names its parent and the parent lists the child, so a parent
// must already be in the table. Callers get an index and not a reference, because a later
// push_back may move the objects.
u32 Importer::add_object(const std::string &name, u32 parent) {
    Obj_area o = new_object();
    o.h.obj_name_index = add_name(t, name);
    o.h.obj_parent_link = parent;
    u32 index = static_cast<u32>(t.obj.size());
    t.obj.push_back(std::move(o));
    if (parent != NO_LINK)
        t.obj[parent].obj_child_link.push_back(index);
    ++rep.objects;
    return index;
}

// Returns the index of a new group, or NO_LINK when the pose is the identity and the object needs
// none. A matrix that cannot be split exactly into translation, rotation and scale is kept as its
// nearest pose, with a warning under the name in `what`.
u32 Importer::static_group(const aiMatrix4x4 &local, const std::string &what) {
    bool exact;
    PoseValues pose = pose_of_matrix(local, exact);
    if (!exact)
        rep.warnings.push_back(what + ": its transform shears or is not finite; the nearest pose is kept");
    if (is_identity(pose))
        return NO_LINK;
    AnimGroup g = new_anim_group(ANIM_TYPE_STATIC);
    g.h.anim_rot_mtx_order = kImportRotationOrder;
    g.Anim.push_back(record_of(pose));
    t.animg.push_back(std::move(g));
    return static_cast<u32>(t.animg.size() - 1);
}

u32 Importer::add_point_object(const std::string &name, u32 parent, const aiVector3D &where) {
    u32 o = add_object(name, parent);
    t.obj[o].h.obj_type = 0; // a NULL object: a place, nothing drawn
    aiMatrix4x4 at;
    aiMatrix4x4::Translation(where, at);
    t.obj[o].h.obj_anim_link = static_group(at, "object '" + name + "'");
    return o;
}

// Works only after convert_nodes has filled both maps. When several nodes share a name, the first
// one converted is found; null means that no node has it.
const Importer::NodeInfo *Importer::node_named(const aiString &name) const {
    auto n = node_by_name.find(text_of(name));
    if (n == node_by_name.end())
        return nullptr;
    auto info = nodes.find(n->second);
    return info == nodes.end() ? nullptr : &info->second;
}

// Depth first in child order, so objects are numbered as the tree reads. A node met twice (the
// library never makes one, a damaged scene might) is taken the first time only.
void Importer::convert_nodes() {
    // The tree is walked with a stack of its own, so its depth is not limited by the call stack.
    // Each entry carries the parent's object index and world matrix, which are all that a child
    // needs from above.
    struct Pending {
        const aiNode *node;
        u32 parent;
        aiMatrix4x4 parent_world;
    };
    std::vector<Pending> stack{{s.mRootNode, NO_LINK, aiMatrix4x4()}};
    std::unordered_set<const aiNode *> seen;
    while (!stack.empty()) {
        Pending p = stack.back();
        stack.pop_back();
        // Null children are passed over here too, so they can be pushed without a check.
        if (!p.node || !seen.insert(p.node).second)
            continue;
        const aiNode &node = *p.node;
        std::string name = text_of(node.mName);
        // The correction goes on the root alone, and everything below inherits it. Applied again
        // to a child, a scale of 0.01 would become 0.0001 there.
        aiMatrix4x4 local = p.parent == NO_LINK ? correction * node.mTransformation : node.mTransformation;
        u32 o = add_object(name, p.parent);
        if (p.parent == NO_LINK)
            t.scene_obj_link_index.push_back(o);
        t.obj[o].h.obj_anim_link = static_group(local, "node '" + name + "'");
        // Shapes, and through them materials and textures, are made during this walk, so their
        // order in the tables follows the nodes.
        t.obj[o].h.obj_shape_link = shape_for(node);
        aiMatrix4x4 world = p.parent_world * local;
        nodes[p.node] = {o, world};
        // emplace leaves an existing entry alone, which is what keeps the first node of each name.
        node_by_name.emplace(name, p.node);
        if (!node.mChildren)
            continue;
        // Children are pushed last to first so that the first is popped first: A, B, C are pushed
        // as C, B, A. The test before the decrement lets the unsigned counter stop at zero.
        for (unsigned c = node.mNumChildren; c-- > 0;)
            stack.push_back({node.mChildren[c], o, world});
    }
}

// A camera stands where its node is; its eye, look-at and up points are NULL objects below the
// node's object, at the camera's own position, position + look-at and position + up.
void Importer::convert_cameras() {
    if (!s.mCameras)
        return;
    for (unsigned i = 0; i < s.mNumCameras; ++i) {
        const aiCamera *c = s.mCameras[i];
        if (!c)
            continue;
        std::string name = text_of(c->mName);
        const NodeInfo *node = node_named(c->mName);
        // A camera without a node of its name hangs below the root object. front() is valid
        // because convert_nodes has run and scene_to_tables has refused a scene without a root.
        u32 parent = node ? node->obj : t.scene_obj_link_index.front();
        // Look-at and up are offsets from the camera's position, so adding the position makes them
        // points in the same space as the eye.
        aiVector3D eye = c->mPosition, at = c->mPosition + c->mLookAt, up = c->mPosition + c->mUp;
        Cam_area cam = new_camera();
        cam.h.cam_name_index = add_name(t, name.empty() ? "camera_" + std::to_string(i) : name);
        cam.h.cam_eye_obj = add_point_object(name + "_eye", parent, eye);
        cam.h.cam_lookat_obj = add_point_object(name + "_lookat", parent, at);
        cam.h.cam_up_obj = add_point_object(name + "_up", parent, up);
        float aspect = finite_or(c->mAspect, 0);
        // The library keeps half the horizontal angle; the file wants the whole vertical one.
        float half = finite_or(c->mHorizontalFOV, 0);
        // The tangent, not the angle, is divided by the aspect. A half angle of 45 degrees at 4:3
        // gives atan(1 / 1.333) = 36.87 degrees, so 73.74 for the whole vertical angle. Without an
        // aspect the horizontal angle is used as it is.
        float fovy = aspect > 0 ? 2 * std::atan(std::tan(half) / aspect) : 2 * half;
        // The library's angles are radians and the file gets degrees; a result that is not finite
        // becomes 45.
        cam.h.cam_fovy = finite_or(fovy * 180 / static_cast<float>(AI_MATH_PI), 45);
        cam.h.cam_aspect = aspect;
        cam.h.cam_near_clip = finite_or(c->mClipPlaneNear, 0);
        cam.h.cam_far_clip = finite_or(c->mClipPlaneFar, 0);
        if (c->mOrthographicWidth > 0 && std::isfinite(c->mOrthographicWidth)) {
            cam.h.cam_type = 1;
            // Dividing by the aspect turns the horizontal measure into a vertical one: a width of
            // 4 at aspect 2 gives a scale of 2.
            cam.h.cam_scale = aspect > 0 ? c->mOrthographicWidth / aspect : c->mOrthographicWidth;
        }
        t.cam.push_back(std::move(cam));
        t.scene_cam_link_index.push_back(static_cast<u32>(t.cam.size() - 1));
        ++rep.cameras;
    }
}

// Light records hold world positions and directions, so a light is placed through its node's
// world matrix now. Attenuation 1 / (c + l d + q d^2) becomes the file's 1 / (1 + (d / a1)^2).
void Importer::convert_lights() {
    if (!s.mLights)
        return;
    for (unsigned i = 0; i < s.mNumLights; ++i) {
        const aiLight *l = s.mLights[i];
        if (!l)
            continue;
        std::string name = text_of(l->mName);
        if (name.empty())
            name = "light_" + std::to_string(i);
        const NodeInfo *node = node_named(l->mName);
        // A light without a node still gets the correction, so it keeps its place relative to the
        // turned and scaled model.
        aiMatrix4x4 world = node ? node->world : correction;
        // Negative and non-finite components become 0, while values above 1 are kept.
        auto colour = [](float v) { return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f; };
        Light_area light =
            new_light(l->mType == aiLightSource_DIRECTIONAL ? LIGHT_TYPE_DIRECTION : LIGHT_TYPE_POSITION);
        light.h.light_name_index = add_name(t, name);
        light.h.ambient_r = colour(l->mColorAmbient.r);
        light.h.ambient_g = colour(l->mColorAmbient.g);
        light.h.ambient_b = colour(l->mColorAmbient.b);
        LIGHT_TYPE_S rec{};
        rec.pos.dir_color_r = colour(l->mColorDiffuse.r);
        rec.pos.dir_color_g = colour(l->mColorDiffuse.g);
        rec.pos.dir_color_b = colour(l->mColorDiffuse.b);
        switch (l->mType) {
        case aiLightSource_DIRECTIONAL: {
            // Normalizing removes the scale that the world matrix brings in. The safe form leaves
            // a zero vector as it is, where plain division would give NaN.
            aiVector3D d = transform_direction(world, l->mDirection).NormalizeSafe();
            rec.dir.dir_x = finite_or(d.x, 0), rec.dir.dir_y = finite_or(d.y, -1),
            rec.dir.dir_z = finite_or(d.z, 0);
            light.DirLight.push_back(rec);
            break;
        }
        case aiLightSource_POINT:
        case aiLightSource_SPOT: {
            aiVector3D p = transform_point(world, l->mPosition);
            rec.pos.pos_x = finite_or(p.x, 0), rec.pos.pos_y = finite_or(p.y, 0),
            rec.pos.pos_z = finite_or(p.z, 0);
            float q = l->mAttenuationQuadratic, lin = l->mAttenuationLinear;
            // The quadratic term wins when there is one: q = 0.04 gives a1 = 5, and both formulas
            // (with c = 1) halve the light at distance 5. With only a linear term the half
            // distance is matched as well: l = 0.25 gives a1 = 4. With neither, a1 is 0.
            float a1 = q > 0 ? 1 / std::sqrt(q) : lin > 0 ? 1 / lin : 0;
            rec.pos.dir_a1 = finite_or(a1, 0);
            light.DirLight.push_back(rec);
            if (l->mType == aiLightSource_SPOT)
                rep.dropped.push_back("cone of spot light '" + name + "': kept as a light shining every way");
            break;
        }
        case aiLightSource_AMBIENT:
            light.h.light_type = LIGHT_TYPE_DIRECTION; // ambient colour only, no records
            // The sum is zero only when all three are, as colour() lets no negative through. The
            // light's diffuse colour then stands in for the missing ambient one.
            if (light.h.ambient_r + light.h.ambient_g + light.h.ambient_b == 0) {
                light.h.ambient_r = colour(l->mColorDiffuse.r);
                light.h.ambient_g = colour(l->mColorDiffuse.g);
                light.h.ambient_b = colour(l->mColorDiffuse.b);
            }
            break;
        default:
            rep.dropped.push_back("light '" + name + "': area and unknown lights have no record in the file");
            // This continue belongs to the loop over the lights, so the unfinished light is
            // neither stored, linked nor counted.
            continue;
        }
        t.light.push_back(std::move(light));
        t.scene_light_link_index.push_back(static_cast<u32>(t.light.size() - 1));
        ++rep.lights;
    }
}

namespace {

aiVector3D blend(const aiVector3D &a, const aiVector3D &b, float f) {
    return a + (b - a) * f;
}

// Together with the vector form above, this lets sample() serve position, scaling and rotation
// keys alike, the value's type choosing the blend. The result is brought back to unit length so
// that it stays a rotation.
aiQuaternion blend(const aiQuaternion &a, const aiQuaternion &b, float f) {
    aiQuaternion out;
    aiQuaternion::Interpolate(out, a, b, f);
    return out.Normalize();
}

// The value of a channel's keys at `time`: the key before and after blended linearly (spherically
// for rotations); before the first key the first, past the last the last.
template <class Key, class Value> Value sample(const Key *keys, unsigned n, double time, const Value &rest) {
    // A channel may lack one kind of key; that component then holds the value it has in the node's
    // own transform.
    if (!keys || n == 0)
        return rest;
    // The keys are taken to be in rising time order. Because the test is strict, a key at exactly
    // `time` counts as the one before.
    const Key *after = std::find_if(keys, keys + n, [&](const Key &k) { return k.mTime > time; });
    if (after == keys)
        return keys[0].mValue;
    if (after == keys + n)
        return keys[n - 1].mValue;
    const Key &a = after[-1], &b = after[0];
    // The key after is later than `time` and the key before is not, so the divisor is above zero
    // even when keys share a time. Between keys at 0 and 10, time 2.5 blends by 0.25.
    return blend(a.mValue, b.mValue, static_cast<float>((time - a.mTime) / (b.mTime - a.mTime)));
}

// Key frames run at this rate; key times of the model are rounded to its frames.
constexpr double kKeyFrameRate = 30;
// The last frame a key may name: far beyond any animation, well inside a u32.
constexpr double kLastFrame = 1e9;

// Linear blending of angles goes the short way round when each angle is kept within half a turn of
// the one before it (adding whole turns changes no rotation).
void unwind(aiVector3D &angles, const aiVector3D &before) {
    // Angles are in degrees, and each axis is treated separately. After 170, an angle of -175
    // becomes 185: a step of 15 degrees forward instead of 345 back.
    for (unsigned a = 0; a < 3; ++a) {
        while (angles[a] - before[a] > 180)
            angles[a] -= 360;
        while (angles[a] - before[a] < -180)
            angles[a] += 360;
    }
}

} // namespace

// Each channel of the first animation becomes a key-frame group that replaces its node's static
// pose: one key at every time any of its position, rotation or scaling keys has.
void Importer::convert_animations() {
    if (!s.mAnimations || s.mNumAnimations == 0)
        return;
    for (unsigned a = 1; a < s.mNumAnimations; ++a)
        if (s.mAnimations[a])
            rep.dropped.push_back(
                "animation '" + text_of(s.mAnimations[a]->mName) +
                "': an object has one animation group, so only the first animation is kept");
    const aiAnimation *anim = s.mAnimations[0];
    if (!anim)
        return;
    if (anim->mNumMeshChannels || anim->mNumMorphMeshChannels)
        rep.dropped.push_back("mesh and morph channels of animation '" + text_of(anim->mName) +
                              "': only node transforms are animated");
    // A missing or unusable tick rate is read as 25 ticks a second.
    double ticks =
        anim->mTicksPerSecond > 0 && std::isfinite(anim->mTicksPerSecond) ? anim->mTicksPerSecond : 25;
    for (unsigned c = 0; anim->mChannels && c < anim->mNumChannels; ++c) {
        const aiNodeAnim *ch = anim->mChannels[c];
        if (!ch)
            continue;
        auto node = node_by_name.find(text_of(ch->mNodeName));
        if (node == node_by_name.end()) {
            rep.dropped.push_back("animation of '" + text_of(ch->mNodeName) + "': no node of that name");
            continue;
        }
        const aiNode &n = *node->second;
        // Every node in node_by_name was put into `nodes` by the same step of convert_nodes, so
        // at() finds it.
        const NodeInfo &info = nodes.at(node->second);
        // The root's static pose included the correction. The key-frame group replaces that pose,
        // so its keys must include it as well.
        bool root = t.obj[info.obj].h.obj_parent_link == NO_LINK;
        bool exact;
        // The rest pose is taken from the node's own matrix without the correction, which is
        // applied once, after sampling. The rotation goes on to a quaternion because the rotation
        // keys are quaternions and are blended as such.
        PoseValues rest = pose_of_matrix(n.mTransformation, exact);
        aiVector3D rest_t = rest.translate, rest_s = rest.scale;
        aiQuaternion rest_r = quaternion_of_euler(rest.rotate, kImportRotationOrder);

        std::vector<double> times;
        for (unsigned k = 0; ch->mPositionKeys && k < ch->mNumPositionKeys; ++k)
            times.push_back(ch->mPositionKeys[k].mTime);
        for (unsigned k = 0; ch->mRotationKeys && k < ch->mNumRotationKeys; ++k)
            times.push_back(ch->mRotationKeys[k].mTime);
        for (unsigned k = 0; ch->mScalingKeys && k < ch->mNumScalingKeys; ++k)
            times.push_back(ch->mScalingKeys[k].mTime);
        // These go before the sort, because a NaN has no place in the ordering that std::sort
        // requires.
        std::erase_if(times, [](double v) { return !std::isfinite(v); });
        std::sort(times.begin(), times.end());

        AnimGroup g = new_anim_group(ANIM_TYPE_KEY);
        g.h.anim_name_index =
            add_name(t, text_of(anim->mName).empty() ? text_of(ch->mNodeName) : text_of(anim->mName));
        g.h.frame_rate = static_cast<u32>(kKeyFrameRate);
        g.h.anim_loop = 1;
        g.h.anim_rot_mtx_order = kImportRotationOrder;
        aiVector3D before(0, 0, 0);
        for (double time : times) {
            // Ticks become seconds and then frames: tick 10 at 25 ticks a second is 0.4 s, frame
            // 12. Times before zero go to frame 0, and the upper limit keeps the cast to u32 in
            // range.
            double frame = std::round(std::clamp(time / ticks * kKeyFrameRate, 0.0, kLastFrame));
            u32 key = static_cast<u32>(frame);
            // The times are sorted, so those rounding to one frame are neighbours, and the first
            // of them is kept. Key numbers therefore rise strictly. At 60 ticks a second, ticks 1
            // and 2 both land on frame 1 and only tick 1 is used.
            if (!g.Anim.empty() && g.Anim.back().key_anim.key == key)
                continue;
            // The channels are sampled at the key's exact time; only the frame number is rounded.
            aiMatrix4x4 local = compose(sample(ch->mPositionKeys, ch->mNumPositionKeys, time, rest_t),
                                        sample(ch->mRotationKeys, ch->mNumRotationKeys, time, rest_r),
                                        sample(ch->mScalingKeys, ch->mNumScalingKeys, time, rest_s));
            if (root)
                local = correction * local;
            PoseValues pose = pose_of_matrix(local, exact);
            // Each key is compared with the angles already unwound for the key before it, so a
            // steady spin may run past 360 instead of jumping back. The first key has nothing to
            // follow and stays as it is.
            if (!g.Anim.empty())
                unwind(pose.rotate, before);
            before = pose.rotate;
            ANIM_TYPE_S r{};
            ANIM_TYPE_STATIC_S p = record_of(pose).static_anim;
            ANIM_TYPE_KEY_S &k = r.key_anim;
            k.key = key;
            k.interpolation_type = 1; // linear
            k.translate_x = p.translate_x, k.translate_y = p.translate_y, k.translate_z = p.translate_z;
            k.rotate_axis_x = p.rotate_axis_x, k.rotate_axis_y = p.rotate_axis_y,
            k.rotate_axis_z = p.rotate_axis_z;
            k.scale_x = p.scale_x, k.scale_y = p.scale_y, k.scale_z = p.scale_z;
            g.Anim.push_back(r);
        }
        // Without a usable key time the channel is passed over, and the object keeps its static
        // pose.
        if (g.Anim.empty())
            continue;
        // Each key names the next; the last names none (0, not above its own key).
        for (std::size_t k = 0; k + 1 < g.Anim.size(); ++k)
            g.Anim[k].key_anim.next_key = g.Anim[k + 1].key_anim.key;
        t.animg.push_back(std::move(g));
        // If two channels animate the same node, the later one holds the link.
        t.obj[info.obj].h.obj_anim_link = static_cast<u32>(t.animg.size() - 1);
        ++rep.animations;
    }
}

// Fills tables and report from scratch; what they held before is discarded. The scene and the
// reader are borrowed for the duration of the call. An exception can leave both outputs partly
// filled, so the tables are complete only after a normal return.
void scene_to_tables(const aiScene &scene, const ImportOptions &options, const FileReader &files,
                     TavoTables &tables, ImportReport &report) {
    tables = TavoTables{};
    report = ImportReport{};
    if (!scene.mRootNode)
        throw ImportError("the model has no node tree");
    Importer im(scene, options, files, tables, report);
    // The nodes must come first: cameras, lights and animations look their nodes up by name, and
    // the animations replace links that this step sets.
    im.convert_nodes();
    im.convert_cameras();
    im.convert_lights();
    im.convert_animations();
    im.note_dropped_mesh_content();
    // The count comes from the shapes built, so a file whose triangles sit only in meshes that no
    // node shows is refused too.
    if (report.triangles == 0)
        throw ImportError("the model holds no geometry (no triangle in any mesh the node tree shows)");
    tables.sh.scene_name_index = add_name(tables, text_of(scene.mRootNode->mName));
    // The lists are finished only here because each new shape appends its groups to them.
    // finish_tables comes last, when the tables and all five buffers are in place.
    tables.bufvtx = im.vtx.finish();
    tables.buftri = im.tri.finish();
    tables.bufcolor = im.color.finish();
    tables.bufvector = im.vector.finish();
    tables.bufst = im.st.finish();
    finish_tables(tables);
}

} // namespace model
