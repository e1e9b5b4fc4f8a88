// tavorender FILE -o OUT.png [options]: draws a scene file as the editor's 3-D view does, without
// X: Mesa's off-screen rendering, the shared GL drawing of the scene model, a PNG out.
#include "platform/files/png_file.h"
#include "platform/files/usage.h"
#include "tavo/scene3d/gl_draw.h"
#include "tavo/scene3d/mesa_leaks.h"
#include "tavo/tavo.h"
#include "tools/tool_io.h"

#include <GL/osmesa.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

const char *kUsage =
    "usage: tavorender FILE -o OUT.png [options]\n"
    "  Draws the scene file FILE as the editor's 3-D view shows it and writes the picture to OUT.png.\n"
    "  --size WxH          picture size in pixels (default 640x480)\n"
    "  --camera N          the scene's camera N (default 0; without cameras the view frames the\n"
    "                      whole scene from the front-right-above)\n"
    "  --eye X,Y,Z --at X,Y,Z\n"
    "                      look from the point X,Y,Z at the point X,Y,Z (world coordinates),\n"
    "                      instead of the camera\n"
    "  --up X,Y,Z          the view's up direction (default 0,1,0 with --eye)\n"
    "  --fov DEGREES       vertical field of view (default 45)\n"
    "  --time SECONDS      animation time (default 0)\n"
    "  --background R,G,B  background colour, 0-255 each (default the scene's fill colour, else\n"
    "                      dark grey)\n"
    "  --no-lighting       flat colours, no lights\n"
    "  -h, --help          this text\n"
    "  --version           the kit's version\n"
    "  Exit status: 0 picture written, 1 the file cannot be read or has nothing to draw (or the\n"
    "  picture cannot be made or written), 2 wrong command line.\n";

// The largest side a picture may have; beyond it the off-screen buffer alone would take gigabytes.
constexpr int kMaxSide = 8192;

// The optional members tell "not given" from a value, because their defaults depend on the scene
// or on other options and are settled later. Once parse returns, file and out are set, and eye and
// at are either both present or both absent.
struct Options {
    const char *file = nullptr;
    const char *out = nullptr;
    int width = 640, height = 480;
    unsigned camera = 0;
    std::optional<scene3d::Vec3> eye, at, up;
    std::optional<float> fov;
    double time = 0;
    std::optional<std::array<float, 3>> background;
    bool lighting = true;
};

// Thrown by parse and its helpers for a wrong command line; main catches it, prints the text and
// then the usage.
struct UsageError {
    std::string what;
};

// Reads exactly n numbers separated by commas, with nothing after the last. For n = 3, "1,2,3"
// passes, "1,2" fails on the missing comma and "1,2,3," on the leftover one. After a failure out
// may already hold the first values, so callers must not use it.
bool parse_floats(const char *text, float *out, int n) {
    const char *p = text;
    for (int i = 0; i < n; ++i) {
        char *end;
        // strtod sets errno on a range error but does not clear it on success, so an old value
        // would look like a failure. It also accepts "inf" and "nan", which the isfinite test
        // turns away.
        errno = 0;
        double v = std::strtod(p, &end);
        if (end == p || errno != 0 || !std::isfinite(v))
            return false;
        out[i] = static_cast<float>(v);
        p = end;
        if (i + 1 < n) {
            if (*p != ',')
                return false;
            ++p;
        }
    }
    return *p == '\0';
}

scene3d::Vec3 vec3_arg(const char *option, const char *text) {
    scene3d::Vec3 v;
    if (!parse_floats(text, v.data(), 3))
        throw UsageError{std::string(option) + " takes X,Y,Z, not \"" + text + "\""};
    return v;
}

std::array<float, 3> colour_arg(const char *text) {
    float c[3];
    if (!parse_floats(text, c, 3))
        throw UsageError{std::string("--background takes R,G,B, not \"") + text + "\""};
    std::array<float, 3> out;
    for (int i = 0; i < 3; ++i) {
        if (c[i] < 0 || c[i] > 255 || c[i] != std::floor(c[i]))
            throw UsageError{std::string("--background takes whole numbers from 0 to 255, not \"") + text +
                             "\""};
        out[i] = c[i] / 255;
    }
    return out;
}

void size_arg(const char *text, Options &o) {
    int w = 0, h = 0;
    char tail = 0;
    // The extra %c catches trailing text: "640x480" converts 2 items, "640x480p" converts 3 and
    // "640" only 1, so just the first form passes.
    if (std::sscanf(text, "%dx%d%c", &w, &h, &tail) != 2 || w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
        throw UsageError{std::string("--size takes WxH, each 1 to ") + std::to_string(kMaxSide) + ", not \"" +
                         text + "\""};
    o.width = w;
    o.height = h;
}

Options parse(int argc, char **argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next word as the option's value and moves i onto it, so the loop's own step
        // goes past it. The word is not inspected: "-o --size" names an output file "--size".
        auto value = [&]() -> const char * {
            if (i + 1 >= argc)
                throw UsageError{a + " needs a value"};
            return argv[++i];
        };
        if (a == "-o") {
            o.out = value();
        } else if (a == "--size") {
            size_arg(value(), o);
        } else if (a == "--camera") {
            const char *v = value();
            char *end;
            errno = 0;
            unsigned long n = std::strtoul(v, &end, 10);
            // strtoul skips leading spaces and accepts a sign, turning "-1" into a huge number, so
            // the first character must be a digit. Where unsigned long has 64 bits, the upper
            // limit keeps the cast from folding 4294967296 to camera 0.
            if (*v < '0' || *v > '9' || *end != '\0' || errno != 0 || n > 0xffffffffu)
                throw UsageError{std::string("--camera takes a camera number, not \"") + v + "\""};
            o.camera = static_cast<unsigned>(n);
        } else if (a == "--eye") {
            o.eye = vec3_arg("--eye", value());
        } else if (a == "--at") {
            o.at = vec3_arg("--at", value());
        } else if (a == "--up") {
            o.up = vec3_arg("--up", value());
        } else if (a == "--fov") {
            float f;
            const char *v = value();
            if (!parse_floats(v, &f, 1) || f <= 0 || f >= 180)
                throw UsageError{std::string("--fov takes degrees between 0 and 180, not \"") + v + "\""};
            o.fov = f;
        } else if (a == "--time") {
            float t;
            const char *v = value();
            if (!parse_floats(v, &t, 1) || t < 0)
                throw UsageError{std::string("--time takes seconds, not \"") + v + "\""};
            o.time = t;
        } else if (a == "--background") {
            o.background = colour_arg(value());
        } else if (a == "--no-lighting") {
            o.lighting = false;
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" does not get here: with a single character it counts as the scene file's
            // name.
            throw UsageError{"unknown option " + a};
        } else if (!o.file) {
            // Points into argv and not into the local copy a, which is gone at the end of this
            // turn.
            o.file = argv[i];
        } else {
            throw UsageError{"more than one scene file"};
        }
    }
    if (!o.file)
        throw UsageError{"no scene file"};
    if (!o.out)
        throw UsageError{"no output file (-o OUT.png)"};
    // choose_camera reads at whenever eye is set, without testing it, so one without the other
    // must stop here.
    if (o.eye.has_value() != o.at.has_value())
        throw UsageError{"--eye and --at go together"};
    return o;
}

// The camera the picture is seen from: the scene's camera N, or the whole scene framed, then the
// command line's overrides.
std::optional<scene3d::Camera> choose_camera(const scene3d::Scene &scene, const Options &o,
                                             std::string &error) {
    scene3d::Camera cam;
    // With two cameras in the scene, 0 and 1 pick one of them and 2 is an error; with none, 0
    // frames the whole scene and any other number is an error. When --eye is given a missing
    // camera is no error, since the block below sets the view itself.
    if (o.camera < scene.cameras.size()) {
        cam = scene.cameras[o.camera];
    } else if (scene.cameras.empty() && o.camera == 0) {
        // The requested angle goes into the framing itself; applied only afterwards, it would
        // narrow or widen a view that was framed for 45 degrees.
        cam = scene3d::frame_all(scene, o.fov.value_or(45));
    } else if (!o.eye) {
        error = "no camera " + std::to_string(o.camera) + " (the scene has " +
                std::to_string(scene.cameras.size()) + ")";
        return std::nullopt;
    }
    if (o.eye) {
        // The viewpoint replaces the up direction, projection and angle too, so a tilted or
        // orthographic scene camera does not show through. The clip planes are fitted after eye
        // and at are in place. The --up and --fov overrides must follow this block, which would
        // otherwise reset them.
        cam.eye = *o.eye;
        cam.at = *o.at;
        cam.up = {0, 1, 0};
        cam.orthographic = false;
        cam.fovy = 45;
        scene3d::fit_clip_planes(scene, cam);
    }
    if (o.up)
        cam.up = *o.up;
    if (o.fov)
        cam.fovy = *o.fov;
    return cam;
}

// Draws into an off-screen buffer and returns RGB rows, top row first.
bool render(const scene3d::Scene &scene, const scene3d::Viewport &view, const scene3d::DrawOptions &draw,
            std::vector<std::uint8_t> &rgb, std::string &error) {
    // Name and value pairs closed by a single 0: RGBA pixels, a 24-bit depth buffer, no stencil,
    // and a compatibility profile of OpenGL 2.1.
    const int attribs[] = {OSMESA_FORMAT,
                           OSMESA_RGBA,
                           OSMESA_DEPTH_BITS,
                           24,
                           OSMESA_STENCIL_BITS,
                           0,
                           OSMESA_PROFILE,
                           OSMESA_COMPAT_PROFILE,
                           OSMESA_CONTEXT_MAJOR_VERSION,
                           2,
                           OSMESA_CONTEXT_MINOR_VERSION,
                           1,
                           0};
    OSMesaContext ctx = OSMesaCreateContextAttribs(attribs, nullptr);
    if (!ctx) {
        error = "no off-screen OpenGL context";
        return false;
    }
    // OSMesa draws straight into this memory, so it must stay allocated and keep its size while
    // the context is in use. At the largest size, 8192x8192, it takes 268435456 bytes.
    std::vector<std::uint8_t> rgba(std::size_t(view.width) * view.height * 4);
    bool ok = OSMesaMakeCurrent(ctx, rgba.data(), GL_UNSIGNED_BYTE, view.width, view.height);
    if (!ok) {
        error = "the off-screen buffer cannot be used";
    } else {
        // The renderer lives in this inner block so that its destructor runs while the context is
        // still current; the context is destroyed only further down.
        scene3d::GlRenderer renderer;
        ok = renderer.init();
        if (!ok) {
            error = renderer.error();
        } else {
            renderer.upload(scene);
            renderer.draw(scene, view, draw);
            // Waits until the drawing is complete, so that rgba holds the finished picture before
            // the context goes and the rows are copied.
            glFinish();
        }
    }
    // Success and failure after the context's creation both come through here, so it is released
    // once; ok is looked at only afterwards.
    OSMesaDestroyContext(ctx);
    if (!ok)
        return false;
    // The buffer's first row is the bottom of the picture.
    rgb.resize(std::size_t(view.width) * view.height * 3);
    // Flips the rows and drops the alpha byte. For a height of 480, output row 0 comes from buffer
    // row 479 and output row 479 from buffer row 0; src moves 4 bytes a pixel while dst moves 3.
    for (int y = 0; y < view.height; ++y) {
        const std::uint8_t *src = &rgba[std::size_t(view.height - 1 - y) * view.width * 4];
        std::uint8_t *dst = &rgb[std::size_t(y) * view.width * 3];
        for (int x = 0; x < view.width; ++x, src += 4, dst += 3) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
    }
    return true;
}

// Returns the exit status 1, so main can report and leave in one statement.
int fail(const char *file, const std::string &what) {
    std::fprintf(stderr, "tavorender: %s: %s\n", file, what.c_str());
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    // Help and version are answered before parse, which would reject a command line without a
    // scene file or -o.
    if (cli::asks_for_help(argc, argv))
        return cli::usage(kUsage, true);
    if (cli::asks_for_version(argc, argv))
        return cli::version("tavorender");
    Options o;
    try {
        o = parse(argc, argv);
    } catch (const UsageError &e) {
        std::fprintf(stderr, "tavorender: %s\n", e.what.c_str());
        return cli::usage(kUsage, false);
    }

    scene3d::Scene scene;
    {
        // The tables go as soon as the scene is built: on a big scene they are as large as the file.
        TavoTables tables;
        TavoError error;
        TavoReadOptions read;
        // Both of the reader's streams are off: what went wrong comes back in error, and fail
        // prints it with the file's name.
        read.out = nullptr;
        read.err = nullptr;
        read.exit_on_fatal = false;
        read.error = &error;
        if (tavoread_tables(tables, o.file, read) != 0)
            return fail(o.file, error.kind == TavoErrorKind::data ? "data error, the scene cannot be read"
                                                                  : read_failure(error));
        scene3d::BuildOptions build;
        // The scene is built for this one moment and viewer, so another time needs another build.
        // The camera number is passed on as typed; choose_camera compares it with the scene's
        // cameras after the build. The scene outlives the tables, so it must not point into them.
        build.time = o.time;
        if (o.eye)
            build.viewer = o.eye;
        build.viewer_camera = o.camera;
        scene = scene3d::build_scene(tables, build);
    }
    // Faults are warnings only: the picture is still drawn from what was built, and the exit
    // status does not change.
    for (const scene3d::Fault &f : scene.faults)
        std::fprintf(stderr, "tavorender: %s: warning: %s\n", o.file, f.text().c_str());
    if (scene.empty())
        return fail(o.file, "nothing to draw (no object reached from the scene has triangles)");

    std::string why;
    std::optional<scene3d::Camera> cam = choose_camera(scene, o, why);
    if (!cam)
        return fail(o.file, why);
    // The camera is copied into the view; cam is known to hold one, as the empty case returned
    // above.
    scene3d::Viewport view{*cam, o.width, o.height};
    scene3d::DrawOptions draw;
    draw.lighting = o.lighting;
    // Stays empty without --background, which leaves the choice of colour to the drawing.
    draw.background = o.background;

    std::vector<std::uint8_t> rgb;
    if (!render(scene, view, draw, rgb, why))
        return fail(o.file, why);
    if (!files::write_png(o.out, o.width, o.height, rgb, why)) {
        // Does not go through fail, which would put the scene file's name in front of a problem
        // with the output picture.
        std::fprintf(stderr, "tavorender: %s\n", why.c_str());
        return 1;
    }
    return 0;
}
