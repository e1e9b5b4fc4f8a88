// tavorender run as a program on built scenes: its pictures are read back and checked by what must
// be where (a cube in front of the camera, a moved eye, texture cells, fog), and its exit codes.
#include "examples/scene/geometry.h"
#include "examples/scene/pictures.h"
#include "tests/support/screen_test.h"
#include "tests/tools/tool_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

struct Rgb {
    int r, g, b;
};

Rgb at(const Picture &p, int x, int y) {
    const unsigned char *px = &p.rgb.at((size_t(y) * p.width + x) * 3);
    return {px[0], px[1], px[2]};
}

std::string show(Rgb c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

sb::Transform pose(float x, float y, float z, float scale = 1) {
    sb::Transform t;
    t.translate[0] = x;
    t.translate[1] = y;
    t.translate[2] = z;
    t.scale[0] = t.scale[1] = t.scale[2] = scale;
    return t;
}

// An object drawing `mesh` with material `mat`, placed by a static pose.
void place(sb::SceneBuilder &b, const Mesh &mesh, uint32_t mat, const sb::Transform &where) {
    const float white[4] = {1, 1, 1, 1};
    uint32_t group = addMesh(b, mesh, sb::kNone, white);
    uint32_t tris = static_cast<uint32_t>(mesh.tris.size());
    uint32_t shape =
        b.addShape().partLink(b.addPart().matIndex(mat).triGroup(group).tris(0, tris).index()).index();
    auto o = b.addObject().shapeLink(shape).animLink(b.addAnimGroup(0).frame(where).index());
    b.scene().objLink(o.index());
}

// A camera standing at `eye` looking at `target`.
void camera(sb::SceneBuilder &b, const sb::Transform &eye, const sb::Transform &target) {
    auto e = b.addObject().type(0).animLink(b.addAnimGroup(0).frame(eye).index());
    auto t = b.addObject().type(0).animLink(b.addAnimGroup(0).frame(target).index());
    b.scene().objLink(e.index()).objLink(t.index());
    b.scene().camLink(
        b.addCamera().perspective(45, 4.0f / 3, 1).objects(t.index(), e.index(), sb::kNone).index());
}

// A red cube at the origin, seen from (0, 0, 6).
sb::Bytes redCube() {
    sb::SceneBuilder b;
    b.addMaterial().prim(1, 0, 0, 1);
    place(b, cubeMesh(), 0, pose(0, 0, 0));
    camera(b, pose(0, 0, 6), pose(0, 0, 0));
    return b.build();
}

class Tavorender : public ::testing::Test {
protected:
    // Renders the scene with extra arguments; the picture is read back into `picture`.
    ToolResult render(const sb::Bytes &scene, std::vector<std::string> args = {}) {
        std::string in = dir.write("scene.tavo", scene);
        std::vector<std::string> all = {in, "-o", dir.path("out.png")};
        all.insert(all.end(), args.begin(), args.end());
        ToolResult r = run_tool("tavorender", all);
        picture = Picture{};
        if (r.status == 0) {
            EXPECT_TRUE(readPng(dir.path("out.png"), picture));
            keep();
        }
        return r;
    }
    // With TAVORENDER_TEST_PICTURES set to a folder, each picture is kept there to be looked at.
    void keep() {
        const char *folder = std::getenv("TAVORENDER_TEST_PICTURES");
        if (!folder)
            return;
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::filesystem::copy_file(dir.path("out.png"),
                                   std::string(folder) + "/" + info->name() + "-" + std::to_string(++kept) +
                                       ".png",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    ScratchDir dir;
    Picture picture;
    int kept = 0;
};

bool red(Rgb c) {
    return c.r > 120 && c.g < 40 && c.b < 40;
}

TEST_F(Tavorender, ARedCubeInFrontOfTheCameraCoversTheCentreInRed) {
    ToolResult r = render(redCube(), {"--no-lighting"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 480);
    for (int dx : {-40, 0, 40})
        for (int dy : {-40, 0, 40}) {
            Rgb c = at(picture, 320 + dx, 240 + dy);
            EXPECT_EQ(c.r, 255) << show(c);
            EXPECT_EQ(c.g + c.b, 0) << show(c);
        }
    Rgb corner = at(picture, 5, 5);
    EXPECT_FALSE(red(corner)) << "the background around it " << show(corner);

    ASSERT_EQ(render(redCube()).status, 0);
    Rgb lit = at(picture, 320, 240);
    EXPECT_TRUE(red(lit)) << "lit, still red " << show(lit);
}

TEST_F(Tavorender, MovingTheEyeMovesTheCube) {
    // Looking from (2, 0, 6) at (2, 0, 0) the cube lies left of the centre, about 127 pixels in.
    ASSERT_EQ(render(redCube(), {"--eye", "2,0,6", "--at", "2,0,0", "--no-lighting"}).status, 0);
    EXPECT_TRUE(red(at(picture, 127, 240))) << show(at(picture, 127, 240));
    EXPECT_FALSE(red(at(picture, 320, 240))) << show(at(picture, 320, 240));
    EXPECT_FALSE(red(at(picture, 500, 240))) << show(at(picture, 500, 240));
    ASSERT_EQ(render(redCube(), {"--no-lighting"}).status, 0);
    EXPECT_FALSE(red(at(picture, 127, 240))) << "from the scene's camera that place is empty";
    // --up turns the picture: with -X up, world +Y points right, so the cube below a raised eye
    // lies left of the centre.
    ASSERT_EQ(
        render(redCube(), {"--eye", "0,2,6", "--at", "0,2,0", "--up", "-1,0,0", "--no-lighting"}).status, 0);
    EXPECT_TRUE(red(at(picture, 193, 240))) << show(at(picture, 193, 240));
    EXPECT_FALSE(red(at(picture, 320, 240))) << show(at(picture, 320, 240));
}

// A 2x2 cell checker (its first texel row begins black) on a quad facing the camera.
TEST_F(Tavorender, ATexturesCheckerCellsAppear) {
    sb::SceneBuilder b;
    b.addTexImage(checkerRgba16(8, 8, 4, rgba16(0, 0, 0, true), rgba16(255, 255, 255, true)));
    b.addTexture().still(8, 8, 8, 8, 0, 0, 0);
    b.addMaterial().shade(0).tex(0);
    place(b, quadMesh(), 0, pose(0, 0, 0));
    camera(b, pose(0, 0, 3), pose(0, 0, 0));
    ASSERT_EQ(render(b.build()).status, 0);
    // The quad spans 1 / tan(22.5 degrees) / 3 * 240 = 193 pixels each way from the centre; its
    // texture coordinates run s to the right and t upward, so the first texel row is at the bottom.
    struct Cell {
        int dx, dy;
        bool white;
    } cells[] = {{-96, 96, false}, {96, 96, true}, {-96, -96, true}, {96, -96, false}};
    for (const Cell &c : cells) {
        Rgb p = at(picture, 320 + c.dx, 240 + c.dy);
        if (c.white) {
            EXPECT_GT(p.r + p.g + p.b, 700) << c.dx << "," << c.dy << " " << show(p);
        } else {
            EXPECT_LT(p.r + p.g + p.b, 30) << c.dx << "," << c.dy << " " << show(p);
        }
    }
}

TEST_F(Tavorender, FogTintsDistantGeometry) {
    sb::SceneBuilder b;
    b.addMaterial().shade(0);
    place(b, quadMesh(), 0, pose(-3, 0, 0));       // 10 units from the eye
    place(b, quadMesh(), 0, pose(20, 0, -60, 10)); // about 74 units away
    camera(b, pose(0, 0, 10), pose(0, 0, -30));
    b.scene().envLink(b.addEnv().fog(1, 0x0000ffff, 20, 80).fill(0x000000ff, 0).index());
    ASSERT_EQ(render(b.build()).status, 0);
    Rgb near = at(picture, 146, 240), far = at(picture, 485, 240);
    EXPECT_GT(near.r + near.g + near.b, 740) << "near: untouched white " << show(near);
    EXPECT_GT(far.b, 200) << show(far);
    EXPECT_LT(far.r, 60) << "far: mostly fog blue " << show(far);
    EXPECT_EQ(far.r, far.g) << show(far);
}

TEST_F(Tavorender, SizeBackgroundAndTheExampleScene) {
    ASSERT_EQ(render(redCube(), {"--size", "200x100", "--background", "10,20,30"}).status, 0);
    EXPECT_EQ(picture.width, 200);
    EXPECT_EQ(picture.height, 100);
    Rgb bg = at(picture, 2, 2);
    EXPECT_EQ(bg.r, 10);
    EXPECT_EQ(bg.g, 20);
    EXPECT_EQ(bg.b, 30);

    // The example: its fill colour 0x203040 around, the globe above the middle, the table below it.
    ToolResult r = run_tool("tavorender", {"examples/scene.tavo", "-o", dir.path("example.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "") << "the example draws without faults";
    ASSERT_TRUE(readPng(dir.path("example.png"), picture));
    Rgb fill = at(picture, 10, 470), globe = at(picture, 320, 90), table = at(picture, 320, 190);
    EXPECT_EQ(fill.r, 0x20);
    EXPECT_EQ(fill.b, 0x40);
    EXPECT_NE(globe.r, 0x20) << "the globe " << show(globe);
    EXPECT_GT(table.r, table.b) << "the wooden table top " << show(table);
}

TEST_F(Tavorender, ExitCodesSayWhatWentWrong) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char *message;
    } cases[] = {
        {{"missing.tavo", "-o", "out.png"}, 1, "missing.tavo: cannot open the file"},
        {{"scene.tavo"}, 2, "no output file"},
        {{"scene.tavo", "-o", "out.png", "--size", "0x10"}, 2, "--size takes WxH"},
        {{"scene.tavo", "-o", "out.png", "--eye", "1,2,3"}, 2, "--eye and --at go together"},
        {{"scene.tavo", "-o", "out.png", "--background", "1,2,300"}, 2, "--background takes whole numbers"},
        {{"scene.tavo", "-o", "out.png", "--camera", "3"}, 1, "no camera 3 (the scene has 1)"},
        {{"empty.tavo", "-o", "out.png"}, 1, "empty.tavo: nothing to draw"},
    };
    dir.write("scene.tavo", redCube());
    sb::SceneBuilder empty;
    empty.scene().objLink(empty.addObject().index());
    dir.write("empty.tavo", empty.build());
    for (Case &c : cases) {
        for (std::string &a : c.args)
            if (a.find(".tavo") != std::string::npos || a == "out.png")
                a = dir.path(a);
        ToolResult r = run_tool("tavorender", c.args);
        EXPECT_EQ(r.status, c.status) << c.message << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.path("out.png"))) << c.message;
    }
}

} // namespace
