// The scene drawn with OpenGL 2.1 shaders: the same picture in the editor's view and in tavorender.
#include "tavo/scene3d/gl_draw.h"
#include "tavo/scene3d/detail.h"
#include "tavo/scene3d/internal.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>

namespace scene3d {

namespace {

// Draws a Scene with one shader program from buffers that stay in GL between frames. init builds
// the program; upload and the update calls turn each mesh into one or more levels of detail and
// each texture into a GL texture; draw then skips meshes outside the view, picks a level for the
// rest and sends their triangles. They share State, whose mesh and texture lists run parallel to
// the scene's, so entry i there belongs to entry i here. The camera functions at the end make no
// GL calls, and pixel_ray builds its rays from the same camera axes as view_matrix, so a ray
// follows the drawn picture.
constexpr int kMaxLights = 8;

// Lighting is done per fragment so that single-sided geometry (a sign, a quad) is lit on the face the
// viewer sees: the normal is turned toward the viewer on back faces.
// What the vertex shader hands the fragment shader; both start with it.
const char *kVaryings = R"(#version 120
varying vec3 v_pos;
varying vec3 v_nrm;
varying vec4 v_col;
varying vec2 v_uv;
varying float v_dist;
)";

// Has no version line of its own, because compile puts kVaryings in front of it. Positions go on
// untransformed, so the fragment shader lights them in the same space as the light positions. The
// view matrix only turns and shifts, so v_dist is the straight distance from the eye rather than
// the depth.
const char *kVertexShader = R"(
attribute vec3 a_pos;
attribute vec3 a_nrm;
attribute vec4 a_col;
attribute vec2 a_uv;
uniform mat4 u_mvp;
uniform mat4 u_view;
void main() {
    v_pos = a_pos;
    v_nrm = a_nrm;
    v_col = a_col;
    v_uv = a_uv;
    v_dist = length((u_view * vec4(a_pos, 1.0)).xyz);
    gl_Position = u_mvp * vec4(a_pos, 1.0);
}
)";

// The order matters: colours are lit first, then highlighted, so a highlight shows on unlit sides
// too, and fog covers both. The array sizes and the loop bound must stay equal to kMaxLights,
// since set_lights sends that many entries. Falloff is 1 / (1 + q * q): with a half distance of
// 10, a light keeps 1/2 of its strength at 10 and 1/5 at 20.
const char *kFragmentShader = R"(
uniform vec4 u_mat_color;
uniform bool u_lit;
uniform vec3 u_ambient;
uniform int u_nlights;
uniform vec4 u_light_pos[8];   // w 0: xyz the way the light travels; w 1: xyz its position
uniform vec3 u_light_color[8];
uniform vec2 u_light_att[8];   // half-strength distance, range (0: none)
uniform bool u_textured;
uniform sampler2D u_tex;
uniform bool u_fog;
uniform vec3 u_fog_color;
uniform vec2 u_fog_range;
uniform bool u_highlight;
uniform vec3 u_highlight_color;
void main() {
    vec4 c = u_mat_color * v_col;
    if (u_textured)
        c *= texture2D(u_tex, v_uv);
    if (u_lit) {
        vec3 n = normalize(v_nrm);
        if (!gl_FrontFacing)
            n = -n;
        vec3 light = u_ambient;
        for (int i = 0; i < 8; ++i) {
            if (i >= u_nlights)
                break;
            vec3 l;
            float att = 1.0;
            if (u_light_pos[i].w == 0.0) {
                l = -u_light_pos[i].xyz;
            } else {
                vec3 d = u_light_pos[i].xyz - v_pos;
                float dist = length(d);
                l = d / max(dist, 1e-6);
                if (u_light_att[i].x > 0.0) {
                    float q = dist / u_light_att[i].x;
                    att = 1.0 / (1.0 + q * q);
                }
                if (u_light_att[i].y > 0.0 && dist > u_light_att[i].y)
                    att = 0.0;
            }
            light += u_light_color[i] * att * max(dot(n, l), 0.0);
        }
        c.rgb *= light;
    }
    if (u_highlight)
        c.rgb = mix(c.rgb, u_highlight_color, 0.65);
    if (u_fog) {
        float f = clamp((v_dist - u_fog_range.x) / max(u_fog_range.y - u_fog_range.x, 1e-6), 0.0, 1.0);
        c.rgb = mix(c.rgb, u_fog_color, f);
    }
    gl_FragColor = vec4(clamp(c.rgb, 0.0, 1.0), c.a);
}
)";

// Fixed attribute slots. init binds the shader names to them before linking, so draw can set its
// pointers without asking the program.
enum Attr : GLuint { A_POS = 0, A_NRM = 1, A_COL = 2, A_UV = 3 };

// One level of a mesh in GL buffers.
struct LevelBuffer {
    GLuint buffer = 0;
    GLuint indices = 0; // element buffer of the shared corners, 0 when drawn unindexed
    // Counts indices when there is an element buffer and plain vertices otherwise, so a third of
    // it is the triangle count either way.
    GLsizei corners = 0;
    // Positions start at byte 0 and need no offset.
    GLintptr normals = 0, colors = 0, uvs = 0; // byte offsets in the buffer
};

// A mesh's levels: [0] the full mesh, then coarser ones, with how far each lies from the full one.
struct MeshBuffer {
    std::vector<LevelBuffer> levels;
    // Grows in step with levels, so an index chosen from the errors is also valid for the levels.
    std::vector<float> errors;
};

GLint wrap_mode(Wrap w) {
    switch (w) {
    case Wrap::clamp:
        return GL_CLAMP_TO_EDGE;
    case Wrap::mirror:
        return GL_MIRRORED_REPEAT;
    default:
        return GL_REPEAT;
    }
}

} // namespace

// GL ids are plain numbers that free nothing when they go away, so entries must pass through the
// drop functions, with the context current, before they are overwritten or removed.
struct GlRenderer::State {
    GLuint program = 0;
    std::string error;
    std::vector<MeshBuffer> meshes;
    std::vector<GLuint> textures; // per Scene::textures entry, 0 when it has no texels
    std::size_t drawn = 0;        // triangles sent by the last draw
    // Uniform locations, valid once init has linked the program. GL gives -1 for a uniform the
    // linker removed and ignores writes to it.
    struct {
        GLint mvp, view, mat_color, lit, ambient, nlights, light_pos, light_color, light_att, textured, tex,
            fog, fog_color, fog_range, highlight, highlight_color;
    } u{};

    // Leaves the entry empty, so dropping it twice does no harm and draw skips it until it is
    // uploaded again.
    static void drop(MeshBuffer &m) {
        for (LevelBuffer &l : m.levels) {
            if (l.buffer)
                glDeleteBuffers(1, &l.buffer);
            if (l.indices)
                glDeleteBuffers(1, &l.indices);
        }
        m = MeshBuffer{};
    }
    void drop_meshes() {
        for (MeshBuffer &m : meshes)
            drop(m);
        meshes.clear();
    }
    void drop_textures() {
        for (GLuint t : textures)
            if (t)
                glDeleteTextures(1, &t);
        textures.clear();
    }

    // Packs the four arrays one after another into a single buffer. For 3 corners the positions
    // take 36 bytes, the normals 36, the colours 12 and the texture coordinates 24, so the offsets
    // are 36, 72 and 84 and the total is 108. Four colour bytes a corner keep the floats after
    // them aligned.
    static LevelBuffer upload_level(const std::vector<float> &pos, const std::vector<float> &nrm,
                                    const std::vector<std::uint8_t> &col, const std::vector<float> &uv,
                                    const std::vector<std::uint32_t> *indices) {
        LevelBuffer b;
        glGenBuffers(1, &b.buffer);
        GLsizeiptr p = GLsizeiptr(pos.size() * sizeof(float));
        GLsizeiptr n = GLsizeiptr(nrm.size() * sizeof(float));
        GLsizeiptr c = GLsizeiptr(col.size());
        GLsizeiptr t = GLsizeiptr(uv.size() * sizeof(float));
        b.corners = GLsizei(indices ? indices->size() : pos.size() / 3);
        b.normals = p;
        b.colors = p + n;
        b.uvs = p + n + c;
        glBindBuffer(GL_ARRAY_BUFFER, b.buffer);
        // Reserves the whole size first, because glBufferSubData can only write inside storage
        // that already exists.
        glBufferData(GL_ARRAY_BUFFER, p + n + c + t, nullptr, GL_STATIC_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, p, pos.data());
        glBufferSubData(GL_ARRAY_BUFFER, b.normals, n, nrm.data());
        glBufferSubData(GL_ARRAY_BUFFER, b.colors, c, col.data());
        glBufferSubData(GL_ARRAY_BUFFER, b.uvs, t, uv.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        if (indices) {
            glGenBuffers(1, &b.indices);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices->size() * sizeof(GLuint)), indices->data(),
                         GL_STATIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        }
        return b;
    }
    static LevelBuffer upload_level(const IndexedMesh &m) {
        return upload_level(m.positions, m.normals, m.colors, m.uvs, &m.indices);
    }

    // Frees the old buffers first, so the same entry can be filled again and again. Level 0 is
    // always the full mesh with error 0, which gives choose_level something to fall back on.
    void upload_mesh(const Mesh &mesh, MeshBuffer &b) {
        drop(b);
        IndexedMesh full;
        // Without a usable sharing table the mesh is drawn corner by corner and has no coarser
        // levels, since clustering works on the indexed form.
        if (!index_mesh(mesh, full)) {
            b.levels.push_back(upload_level(mesh.positions, mesh.normals, mesh.colors, mesh.uvs, nullptr));
            b.errors.push_back(0);
            return;
        }
        b.levels.push_back(upload_level(full));
        b.errors.push_back(0);
        for (const IndexedMesh &level : coarser_levels(full)) {
            b.levels.push_back(upload_level(level));
            b.errors.push_back(level.error);
        }
    }
};

namespace {

// Joins kVaryings and the body into one shader, with kVaryings first because the version line must
// precede all other code. On failure it stores the compiler's log in error and returns 0, which GL
// never uses as a shader id.
GLuint compile(GLenum kind, const char *body, std::string &error) {
    GLuint s = glCreateShader(kind);
    const char *parts[2] = {kVaryings, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = "";
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

GlRenderer::GlRenderer() : s_(std::make_unique<State>()) {}

// Deletes GL objects, so the context they were made in must still be current here.
GlRenderer::~GlRenderer() {
    s_->drop_meshes();
    s_->drop_textures();
    if (s_->program)
        glDeleteProgram(s_->program);
}

std::size_t GlRenderer::triangles_drawn() const {
    return s_->drawn;
}

const std::string &GlRenderer::error() const {
    return s_->error;
}

// Returns at once when the program exists. After a failure the program stays 0, so draw only
// clears the view and a later call tries again.
bool GlRenderer::init() {
    if (s_->program)
        return true;
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, s_->error);
    if (!vs)
        return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader, s_->error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Attribute bindings take effect only at the next link, so they must come before
    // glLinkProgram.
    glBindAttribLocation(p, A_POS, "a_pos");
    glBindAttribLocation(p, A_NRM, "a_nrm");
    glBindAttribLocation(p, A_COL, "a_col");
    glBindAttribLocation(p, A_UV, "a_uv");
    glLinkProgram(p);
    // The shaders are still attached, so GL only marks them here and frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = "";
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        s_->error = std::string("shaders do not link: ") + log;
        glDeleteProgram(p);
        return false;
    }
    s_->program = p;
    auto &u = s_->u;
    u.mvp = glGetUniformLocation(p, "u_mvp");
    u.view = glGetUniformLocation(p, "u_view");
    u.mat_color = glGetUniformLocation(p, "u_mat_color");
    u.lit = glGetUniformLocation(p, "u_lit");
    u.ambient = glGetUniformLocation(p, "u_ambient");
    u.nlights = glGetUniformLocation(p, "u_nlights");
    u.light_pos = glGetUniformLocation(p, "u_light_pos");
    u.light_color = glGetUniformLocation(p, "u_light_color");
    u.light_att = glGetUniformLocation(p, "u_light_att");
    u.textured = glGetUniformLocation(p, "u_textured");
    u.tex = glGetUniformLocation(p, "u_tex");
    u.fog = glGetUniformLocation(p, "u_fog");
    u.fog_color = glGetUniformLocation(p, "u_fog_color");
    u.fog_range = glGetUniformLocation(p, "u_fog_range");
    u.highlight = glGetUniformLocation(p, "u_highlight");
    u.highlight_color = glGetUniformLocation(p, "u_highlight_color");
    return true;
}

void GlRenderer::upload(const Scene &scene) {
    s_->drop_meshes();
    s_->meshes.resize(scene.meshes.size());
    for (std::size_t i = 0; i < scene.meshes.size(); ++i)
        s_->upload_mesh(scene.meshes[i], s_->meshes[i]);
    update_textures(scene);
}

// Rebuilds only the listed meshes. Entries past the scene's new end are dropped first, because
// resize would lose their ids: going from 5 meshes to 3 frees entries 3 and 4. Numbers outside the
// scene are ignored, and an added mesh that is not listed stays empty and is not drawn.
void GlRenderer::update_meshes(const Scene &scene, const std::vector<int> &meshes) {
    for (std::size_t i = scene.meshes.size(); i < s_->meshes.size(); ++i)
        State::drop(s_->meshes[i]);
    s_->meshes.resize(scene.meshes.size());
    for (int m : meshes)
        if (m >= 0 && std::size_t(m) < scene.meshes.size())
            s_->upload_mesh(scene.meshes[m], s_->meshes[m]);
}

void GlRenderer::update_textures(const Scene &scene) {
    s_->drop_textures();
    // An entry left at 0 marks a texture without texels; draw then uses the plain colours.
    s_->textures.assign(scene.textures.size(), 0);
    for (std::size_t i = 0; i < scene.textures.size(); ++i) {
        const Texture &t = scene.textures[i];
        if (t.rgba.empty())
            continue;
        GLuint id;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Texels drawn as squares, as the console's small textures are meant to be seen.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap_mode(t.wrap_s));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap_mode(t.wrap_t));
        // Only level 0 is supplied. That is enough with the nearest filter set above, while GL's
        // default minifying filter expects mipmaps and would treat the texture as incomplete.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(t.width), GLsizei(t.height), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, t.rgba.data());
        s_->textures[i] = id;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

namespace {

// The six planes of a view volume, from its matrix: a point p is inside when every plane's
// (a, b, c, d) gives a*x + b*y + c*z + d >= 0.
struct Frustum {
    // A point is in view when -w <= x <= w, and likewise for y and z, so each plane is the
    // matrix's last row plus or minus one of the others. The matrix is stored by columns, which is
    // why row r, column k sits at 4 * k + r. The planes are not normalised, since only the sign of
    // the result is used.
    explicit Frustum(const Mat4 &m) {
        auto row = [&](int r, int k) { return m[4 * k + r]; };
        for (int axis = 0; axis < 3; ++axis)
            for (int sign : {1, -1})
                for (int k = 0; k < 4; ++k)
                    planes[2 * axis + (sign < 0)][k] = row(3, k) + sign * row(axis, k);
    }
    // False only when the whole box lies outside one plane.
    bool may_see(const Vec3 &lo, const Vec3 &hi) const {
        // The test errs on the side of drawing: a box past a corner of the volume may cross every
        // plane's inner side and pass though it is out of sight.
        for (const auto &p : planes) {
            // The box corner farthest along the plane's normal.
            float x = p[0] >= 0 ? hi[0] : lo[0], y = p[1] >= 0 ? hi[1] : lo[1], z = p[2] >= 0 ? hi[2] : lo[2];
            if (p[0] * x + p[1] * y + p[2] * z + p[3] < 0)
                return false;
        }
        return true;
    }
    float planes[6][4];
};

// Sums the ambient lights into one colour and packs the others into the shader's arrays. Ambient
// lights therefore take none of the kMaxLights places.
void set_lights(const Scene &scene, GLint uAmbient, GLint uN, GLint uPos, GLint uCol, GLint uAtt) {
    float ambient[3] = {0, 0, 0};
    float pos[4 * kMaxLights] = {}, col[3 * kMaxLights] = {}, att[2 * kMaxLights] = {};
    int n = 0;
    std::vector<Light> lights = scene.lights;
    if (lights.empty()) {
        // A scene without lights is still seen in the round.
        Light a;
        a.color = {0.35f, 0.35f, 0.35f};
        Light d;
        d.kind = Light::Kind::directional;
        d.direction = detail::normalized({-0.4f, -0.7f, -0.6f});
        lights = {a, d};
    }
    for (const Light &l : lights) {
        if (l.kind == Light::Kind::ambient) {
            for (int k = 0; k < 3; ++k)
                ambient[k] += l.color[k];
            continue;
        }
        // Goes on instead of stopping, so ambient lights later in the list are still added.
        if (n == kMaxLights)
            continue;
        const Vec3 &v = l.kind == Light::Kind::directional ? l.direction : l.position;
        pos[4 * n] = v[0];
        pos[4 * n + 1] = v[1];
        pos[4 * n + 2] = v[2];
        // The shader compares w with exactly 0 to tell a direction from a position.
        pos[4 * n + 3] = l.kind == Light::Kind::directional ? 0.0f : 1.0f;
        for (int k = 0; k < 3; ++k)
            col[3 * n + k] = l.color[k];
        att[2 * n] = l.half_distance;
        att[2 * n + 1] = l.range;
        ++n;
    }
    glUniform3fv(uAmbient, 1, ambient);
    glUniform1i(uN, n);
    glUniform4fv(uPos, kMaxLights, pos);
    glUniform3fv(uCol, kMaxLights, col);
    glUniform2fv(uAtt, kMaxLights, att);
}

} // namespace

void GlRenderer::draw(const Scene &scene, const Viewport &view, const DrawOptions &options) {
    // The caller's choice wins over the scene's own background, and the default serves when
    // neither is set.
    const auto &bg = options.background ? *options.background
                     : scene.background ? *scene.background
                                        : options.default_background;
    glViewport(0, 0, view.width, view.height);
    glClearColor(bg[0], bg[1], bg[2], 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    s_->drawn = 0;
    // Buffers are found by mesh number, so after meshes are added or removed the view stays blank
    // until upload or update_meshes has run.
    if (!s_->program || s_->meshes.size() != scene.meshes.size())
        return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Both faces are drawn; the fragment shader turns the normal on back faces.
    glDisable(GL_CULL_FACE);
    glUseProgram(s_->program);
    const auto &u = s_->u;
    const Mat4 v = view_matrix(view.camera);
    const Mat4 mvp = multiply(projection_matrix(view), v);
    glUniformMatrix4fv(u.mvp, 1, GL_FALSE, mvp.data());
    glUniformMatrix4fv(u.view, 1, GL_FALSE, v.data());
    set_lights(scene, u.ambient, u.nlights, u.light_pos, u.light_color, u.light_att);
    glUniform1i(u.tex, 0);
    glUniform1i(u.fog, scene.fog.enabled ? 1 : 0);
    glUniform3f(u.fog_color, scene.fog.color[0], scene.fog.color[1], scene.fog.color[2]);
    glUniform2f(u.fog_range, scene.fog.near_dist, scene.fog.far_dist);
    glUniform3fv(u.highlight_color, 1, options.highlight_color.data());
    glActiveTexture(GL_TEXTURE0);
    for (GLuint a : {A_POS, A_NRM, A_COL, A_UV})
        glEnableVertexAttribArray(a);

    // Opaque meshes first; blended ones after, farthest first, without writing depth. Meshes wholly
    // outside the view are passed over.
    const Frustum frustum(mvp);
    std::vector<int> opaque, blended;
    for (std::size_t i = 0; i < scene.meshes.size(); ++i) {
        const Mesh &m = scene.meshes[i];
        if (!frustum.may_see(m.bounds_min, m.bounds_max))
            continue;
        std::size_t mat = std::size_t(m.material) < scene.materials.size() ? m.material : 0;
        (scene.materials.empty() || !scene.materials[mat].blended ? opaque : blended).push_back(int(i));
    }
    // Measures to the centre of the box, so blended meshes are ordered whole, not triangle by
    // triangle.
    auto distance = [&](int i) {
        const Mesh &m = scene.meshes[i];
        Vec3 c = detail::scale(detail::add(m.bounds_min, m.bounds_max), 0.5f);
        return detail::length(detail::sub(c, view.camera.eye));
    };
    std::sort(blended.begin(), blended.end(), [&](int a, int b) { return distance(a) > distance(b); });

    auto drawMesh = [&](int i) {
        const Mesh &m = scene.meshes[i];
        const MeshBuffer &mb = s_->meshes[i];
        if (mb.levels.empty())
            return;
        // Takes the coarsest level within half a pixel. With errors 0, 0.1 and 0.3 and a pixel 0.4
        // wide, the limit is 0.2 and level 1 is drawn.
        const int level =
            options.full_detail ? 0 : choose_level(mb.errors, view.camera, view.height, m.bounds_min, m.bounds_max);
        const LevelBuffer &b = mb.levels[level];
        if (!b.buffer || b.corners == 0)
            return;
        s_->drawn += std::size_t(b.corners) / 3;
        // A negative number turns huge as size_t, so one comparison rejects both ends.
        Material mat =
            std::size_t(m.material) < scene.materials.size() ? scene.materials[m.material] : Material{};
        glUniform4fv(u.mat_color, 1, mat.color.data());
        glUniform1i(u.lit, options.lighting && mat.lit ? 1 : 0);
        GLuint tex = mat.texture >= 0 && std::size_t(mat.texture) < s_->textures.size()
                         ? s_->textures[mat.texture]
                         : 0;
        glUniform1i(u.textured, tex && m.has_uvs ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, tex);
        // Here lit means highlighted. The highlight list may be shorter than the mesh list; meshes
        // beyond its end are not highlighted.
        bool lit = std::size_t(i) < options.highlight.size() && options.highlight[i];
        glUniform1i(u.highlight, lit ? 1 : 0);
        // Must come before the pointers below: each one remembers the buffer bound at the time of
        // its call, and its last argument is a byte offset into that buffer.
        glBindBuffer(GL_ARRAY_BUFFER, b.buffer);
        glVertexAttribPointer(A_POS, 3, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const void *>(0));
        glVertexAttribPointer(A_NRM, 3, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const void *>(b.normals));
        // GL_TRUE scales the bytes to 0..1, so 255 arrives in the shader as 1.0.
        glVertexAttribPointer(A_COL, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0,
                              reinterpret_cast<const void *>(b.colors));
        glVertexAttribPointer(A_UV, 2, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const void *>(b.uvs));
        if (b.indices) {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
            glDrawElements(GL_TRIANGLES, b.corners, GL_UNSIGNED_INT, nullptr);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        } else {
            glDrawArrays(GL_TRIANGLES, 0, b.corners);
        }
    };
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (int i : opaque)
        drawMesh(i);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (int i : blended)
        drawMesh(i);
    // glClear obeys the depth mask, so leaving it off would keep this frame's depths into the next
    // draw.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    for (GLuint a : {A_POS, A_NRM, A_COL, A_UV})
        glDisableVertexAttribArray(a);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

// Stored by columns for GL, looking along -z, with the near plane at depth -1 and the far plane at
// 1. In perspective with near 1 and far 3, m[10] is -2 and m[14] is -3: z = -1 gives -1 / 1 and z
// = -3 gives 3 / 3.
Mat4 projection_matrix(const Viewport &view) {
    const Camera &c = view.camera;
    float aspect = view.height > 0 ? float(view.width) / float(view.height) : 1.0f;
    // Replaces unusable clip distances: near 0 and far 0 become 0.1 and 100.
    float n = c.near_clip > 0 ? c.near_clip : 0.1f, f = c.far_clip > n ? c.far_clip : n * 1000;
    Mat4 m{};
    if (c.orthographic) {
        float h = c.ortho_half_height, w = h * aspect;
        m[0] = 1 / w;
        m[5] = 1 / h;
        m[10] = -2 / (f - n);
        m[14] = -(f + n) / (f - n);
        m[15] = 1;
        return m;
    }
    // fovy is the full angle in degrees, so dividing by 360 halves it on the way to radians. 90
    // degrees gives tan 45 and t = 1.
    float t = 1 / std::tan(static_cast<float>(c.fovy * 3.14159265358979 / 360));
    m[0] = t / aspect;
    m[5] = t;
    m[10] = (f + n) / (n - f);
    // Puts -z into w, and dividing by w is what makes distant things smaller.
    m[11] = -1;
    m[14] = 2 * f * n / (n - f);
    return m;
}

namespace {

// Gives the camera's right (s), up (u) and forward (f) axes, all of unit length and at right
// angles. When eye and target coincide, forward becomes -z.
void basis(const Camera &c, Vec3 &s, Vec3 &u, Vec3 &f) {
    f = detail::normalized(detail::sub(c.at, c.eye), {0, 0, -1});
    s = detail::cross(f, c.up);
    // An up vector along the view direction gives no right axis, so y is used instead, or z when
    // the view itself runs close to y.
    if (detail::length(s) < 1e-6f)
        s = detail::cross(f, std::abs(f[1]) < 0.9f ? Vec3{0, 1, 0} : Vec3{0, 0, 1});
    s = detail::normalized(s, {1, 0, 0});
    u = detail::cross(s, f);
}

} // namespace

Mat4 view_matrix(const Camera &c) {
    Vec3 s, u, f;
    basis(c, s, u, f);
    const Vec3 &e = c.eye;
    // Written column by column. The last column moves the eye to the origin, and the negated f
    // makes the camera look along -z, as projection_matrix expects.
    return {s[0],
            u[0],
            -f[0],
            0,
            s[1],
            u[1],
            -f[1],
            0,
            s[2],
            u[2],
            -f[2],
            0,
            -detail::dot(s, e),
            -detail::dot(u, e),
            detail::dot(f, e),
            1};
}

// Undoes the projection for one pixel, with y counted down from the top. The width and height must
// not be zero, as both are divided by.
void pixel_ray(const Viewport &view, float x, float y, Vec3 &origin, Vec3 &direction) {
    const Camera &c = view.camera;
    Vec3 s, u, f;
    basis(c, s, u, f);
    float aspect = view.height > 0 ? float(view.width) / float(view.height) : 1.0f;
    // On a view 800 wide, x = 0 gives -1 and x = 400 gives 0; y = 0 gives 1, the top edge.
    float nx = 2 * x / float(view.width) - 1, ny = 1 - 2 * y / float(view.height);
    // Orthographic rays are parallel: the pixel shifts the origin and the direction stays the
    // same.
    if (c.orthographic) {
        float h = c.ortho_half_height;
        origin = detail::add(c.eye, detail::add(detail::scale(s, nx * h * aspect), detail::scale(u, ny * h)));
        direction = f;
        return;
    }
    // Here t is the tangent itself, where projection_matrix uses its inverse. The ray starts at
    // the eye, not at the near plane.
    float t = std::tan(static_cast<float>(c.fovy * 3.14159265358979 / 360));
    origin = c.eye;
    direction = detail::normalized(
        detail::add(f, detail::add(detail::scale(s, nx * t * aspect), detail::scale(u, ny * t))));
}

} // namespace scene3d
