// Materials with their decoded textures, and what the scene is seen with: cameras, lights, fog,
// background.
#include "tavo/scene3d/internal.h"
#include "tavo/scene3d/texels.h"

#include <algorithm>
#include <cmath>

namespace scene3d {

namespace {

// Turns the raw texture, material, camera, light and environment records into the plain values a
// scene is drawn with. build_materials decodes textures before materials, because whether a
// material blends depends on the decoded pixels. build_view reads the scene's objects and bounds,
// so both have to be filled in before it runs: cameras start from frame_all, which fits the
// bounds, and then move to the origins of the objects they link to. Links past the end of their
// table go to the fault log and are skipped.
Wrap wrap_of(std::uint32_t mode) {
    if (mode & 1)
        return Wrap::clamp;
    if (mode & 2)
        return Wrap::mirror;
    return Wrap::repeat;
}

// Red is the top byte and alpha the lowest: 0xff800000 gives 1, 0.502, 0, 0.
std::array<float, 4> rgba_of(std::uint32_t word) {
    return {(word >> 24 & 0xff) / 255.0f, (word >> 16 & 0xff) / 255.0f, (word >> 8 & 0xff) / 255.0f,
            (word & 0xff) / 255.0f};
}

// Where an object link puts a point: the origin of the object's world frame, when the object is
// drawn in the tree.
std::optional<Vec3> place_of(const Scene &scene, std::uint32_t obj) {
    // The first object with this number wins if it is drawn more than once.
    for (const Object &o : scene.objects)
        if (o.obj == obj)
            return detail::origin_of(o.world);
    return std::nullopt;
}

float radius_of(const Scene &scene) {
    // Half the box diagonal, the radius of the sphere around the bounds. An empty, single-point or
    // NaN box gives 1, so that distances built on it never collapse to zero.
    float r = detail::length(detail::sub(scene.bounds_max, scene.bounds_min)) / 2;
    return r > 1e-6f ? r : 1.0f;
}

Vec3 centre_of(const Scene &scene) {
    return detail::scale(detail::add(scene.bounds_min, scene.bounds_max), 0.5f);
}

} // namespace

// Puts the planes two radii before and behind the scene's centre as seen from the eye. With r = 1
// and d = 10 that is 8 to 12. With the eye at the centre, d - 2r is negative and near becomes far
// / 1000, which keeps it above zero and limits the depth range.
void fit_clip_planes(const Scene &scene, Camera &c) {
    float r = radius_of(scene);
    float d = detail::length(detail::sub(centre_of(scene), c.eye));
    c.far_clip = d + 2 * r;
    c.near_clip = std::max(c.far_clip / 10000, std::max(d - 2 * r, c.far_clip / 1000));
}

Camera frame_all(const Scene &scene, float fovy) {
    Camera c;
    c.fovy = fovy;
    float r = radius_of(scene);
    Vec3 centre = centre_of(scene);
    // From the front (+Z), to the right (+X) and above (+Y), far enough for the bounding sphere to fit.
    Vec3 dir = detail::normalized({0.55f, 0.45f, 1.0f});
    // fovy is the full angle in degrees, so pi / 360 gives half of it in radians. The sine, not
    // the tangent, makes the sphere touch the edge of the view: fovy 60 and r = 1 give 2, then 2.2
    // with the margin. An fovy of 0 would divide by zero; build_view passes only angles between 0
    // and 180.
    float dist = r / std::sin(static_cast<float>(fovy * 3.14159265358979 / 360)) * 1.1f;
    c.at = centre;
    c.eye = detail::add(centre, detail::scale(dir, dist));
    c.up = {0, 1, 0};
    fit_clip_planes(scene, c);
    return c;
}

namespace detail {

void build_materials(Scene &scene, const TavoTables &t) {
    // One slot per record, even for those that fail to decode, so that a material's texture number
    // can index this list directly.
    scene.textures.assign(t.tex.size(), Texture{});
    for (std::uint32_t i = 0; i < t.tex.size(); ++i) {
        Texture &tx = scene.textures[i];
        tx.tex = i;
        tx.wrap_s = wrap_of(t.tex[i].h.tex_wrap_s);
        tx.wrap_t = wrap_of(t.tex[i].h.tex_wrap_t);
        std::optional<TextureTile> tile = texture_tile(t, i);
        std::optional<RgbaImage> image = texture_image(t, i);
        // Leaves rgba empty, which the material loop below takes as "no texture".
        if (!tile || !image)
            continue;
        tx.tex_img = tile->image;
        tx.width = image->width;
        tx.height = image->height;
        tx.rgba = std::move(image->rgba);
    }
    // Slot 0 keeps the default material and record m lands in slot 1 + m, so a material index here
    // is one more than the record number.
    scene.materials.assign(1 + t.mat.size(), Material{});
    for (std::uint32_t m = 0; m < t.mat.size(); ++m) {
        const Mat_area &src = t.mat[m];
        Material &dst = scene.materials[1 + m];
        dst.mat = m;
        dst.color = {src.h.prim_red, src.h.prim_green, src.h.prim_blue, src.h.prim_alpha};
        for (float &c : dst.color)
            c = std::isfinite(c) ? std::clamp(c, 0.0f, 1.0f) : 1.0f;
        dst.shade_type = src.h.mat_shade_type;
        dst.lit = src.h.mat_shade_type != 0;
        dst.blended = dst.color[3] < 1;
        if (!src.tex_index.empty() && src.tex_index[0] < scene.textures.size() &&
            !scene.textures[src.tex_index[0]].rgba.empty()) {
            dst.texture = static_cast<int>(src.tex_index[0]);
            const auto &px = scene.textures[dst.texture].rgba;
            // Looks at the alpha byte of each pixel and stops at the first one below 255; skipped
            // when the colour alone already blends.
            for (std::size_t i = 3; i < px.size() && !dst.blended; i += 4)
                dst.blended = px[i] < 255;
        }
    }
}

void build_view(Scene &scene, const TavoTables &t, FaultLog &faults) {
    scene.cameras.clear();
    for (std::uint32_t c : t.scene_cam_link_index) {
        if (c >= t.cam.size()) {
            faults.beyond("scene_0", "camera link", c, t.cam.size(), "cameras");
            continue;
        }
        const Cam_area0 &h = t.cam[c].h;
        // Framing the whole scene first leaves a usable eye, target and up for each link whose
        // object is not in the tree.
        Camera cam = frame_all(scene, h.cam_fovy > 0 && h.cam_fovy < 180 ? h.cam_fovy : 45.0f);
        cam.cam = c;
        std::optional<Vec3> eye = place_of(scene, h.cam_eye_obj), at = place_of(scene, h.cam_lookat_obj);
        if (eye)
            cam.eye = *eye;
        if (at)
            cam.at = *at;
        // The up object is a point, so the direction is taken from the eye, which must be set by
        // now. Eye (0,0,10) and up object (0,5,10) give (0,1,0).
        if (std::optional<Vec3> up = place_of(scene, h.cam_up_obj))
            cam.up = normalized(sub(*up, cam.eye), {0, 1, 0});
        cam.orthographic = (h.cam_type & 1) != 0;
        cam.ortho_half_height = h.cam_scale > 0 && std::isfinite(h.cam_scale) ? h.cam_scale : 1.0f;
        if (h.cam_near_clip > 0 && h.cam_far_clip > h.cam_near_clip && std::isfinite(h.cam_far_clip)) {
            cam.near_clip = h.cam_near_clip;
            cam.far_clip = h.cam_far_clip;
        } else {
            // The eye may have moved since frame_all fitted the planes, so they are fitted again.
            fit_clip_planes(scene, cam);
        }
        scene.cameras.push_back(cam);
    }

    scene.lights.clear();
    for (std::uint32_t l : t.scene_light_link_index) {
        if (l >= t.light.size()) {
            faults.beyond("scene_0", "light link", l, t.light.size(), "lights");
            continue;
        }
        const Light_area &src = t.light[l];
        // A record gives one ambient entry and then one per directional or positional source, all
        // carrying the same record number.
        Light ambient;
        ambient.light = l;
        ambient.color = {src.h.ambient_r, src.h.ambient_g, src.h.ambient_b};
        scene.lights.push_back(ambient);
        for (const LIGHT_TYPE_S &r : src.DirLight) {
            Light light;
            light.light = l;
            light.color = {r.dir.dir_color_r, r.dir.dir_color_g, r.dir.dir_color_b};
            if (src.h.light_type == LIGHT_TYPE_DIRECTION) {
                light.kind = Light::Kind::directional;
                light.direction = normalized({r.dir.dir_x, r.dir.dir_y, r.dir.dir_z}, {0, 0, -1});
            } else if (src.h.light_type == LIGHT_TYPE_POSITION) {
                light.kind = Light::Kind::positional;
                light.position = {r.pos.pos_x, r.pos.pos_y, r.pos.pos_z};
                // Zero stands first in std::max so that NaN, like a negative value, becomes 0.
                light.half_distance = std::max(0.0f, r.pos.dir_a1);
                light.range = std::max(0.0f, r.pos.dir_a2);
            } else {
                continue;
            }
            scene.lights.push_back(light);
        }
    }

    // Cleared before the early returns, so that a rebuild without an environment keeps no old fog
    // or background.
    scene.fog = Fog{};
    scene.background.reset();
    if (t.scene_env_link_index.empty())
        return;
    std::uint32_t e = t.scene_env_link_index[0];
    if (e >= t.env.size()) {
        faults.beyond("scene_0", "environment link", e, t.env.size(), "environments");
        return;
    }
    const Env_area0 &h = t.env[e].h;
    scene.fog.enabled = (h.fog & 1) != 0;
    scene.fog.color = rgba_of(h.fog_color);
    scene.fog.near_dist = static_cast<float>(h.fog_near);
    scene.fog.far_dist = static_cast<float>(h.fog_far);
    std::array<float, 4> fill = rgba_of(h.fill_color);
    scene.background = std::array<float, 3>{fill[0], fill[1], fill[2]};
}

} // namespace detail

} // namespace scene3d
