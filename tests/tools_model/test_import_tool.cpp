// tavoimport as a program: sample models of several formats become scene files that read without a
// warning and hold every triangle; damaged models end with one message naming the file and no
// output; wrong command lines with the usage.
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/tools/tool_run.h"
#include "tests/tools_model/model_check.h"

namespace fs = std::filesystem;

namespace {

u32 triangles_in(const TavoTables &t) {
    u32 n = 0;
    for (const Obj_area &o : t.obj)
        if (o.h.obj_shape_link != NO_LINK)
            for (u32 p : t.shape.at(o.h.obj_shape_link).shape_part_link)
                n += t.part.at(p).h.part_tri_num;
    return n;
}

class ImportSample : public testing::TestWithParam<const char *> {};

TEST_P(ImportSample, WritesAConsistentSceneWithEveryTriangle) {
    ScratchDir dir;
    std::string model = kSampleModels + GetParam(), out = dir.path("out.tavo");
    ToolResult r = run_tool("tavoimport", {model, "-o", out});
    ASSERT_EQ(r.status, 0) << r.err;
    ToolResult dump = run_tool("tavodump", {out});
    EXPECT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(dump.out.find("Warning"), std::string::npos);
    TavoTables t;
    ASSERT_TRUE(read_scene_clean(out, t));
    EXPECT_EQ(triangles_in(t), read_model(model).triangles.size());
    EXPECT_EQ(t.sh.scene_obj_link_num, 1u);
}

INSTANTIATE_TEST_SUITE_P(Formats, ImportSample,
                         testing::Values("OBJ/spider.obj", "glTF2/BoxTextured-glTF/BoxTextured.gltf",
                                         "Collada/duck.dae", "PLY/cube.ply", "STL/Spider_binary.stl",
                                         "3DS/RotatingCube.3DS", "FBX/cubes_with_mirroring_and_pivot.fbx"));

TEST(ImportTool, ReportNamesWhatWasMadeAndDropped) {
    ScratchDir dir;
    ToolResult r =
        run_tool("tavoimport", {kSampleModels + "OBJ/spider.obj", "-o", dir.path("s.tavo"), "--report"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("triangles: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("SpiderTex.jpg' of material 'HLeibTex': 249x250 -> 64x64 colour-indexed 4-bit"),
              std::string::npos)
        << r.out;
    // Every resize and format change is said on standard error as well.
    EXPECT_NE(
        r.err.find("warning: texture '.\\SpiderTex.jpg' of material 'HLeibTex': the 249x250 picture is "
                   "stored as 64x64 colour-indexed 4-bit with a 16-colour palette to fit the 4 KB texture "
                   "memory"),
        std::string::npos)
        << r.err;
}

TEST(ImportTool, SkinsAreReportedAsDropped) {
    ScratchDir dir;
    ToolResult r = run_tool("tavoimport", {kSampleModels + "FBX/animation_with_skeleton.fbx", "-o",
                                           dir.path("s.tavo"), "--report"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("bones): the scene file has no skins"), std::string::npos) << r.out;
}

// Every model of the damaged set ends with a scene file that reads cleanly or with status 1, one
// line naming the model, and no output file; never anything else.
TEST(ImportTool, DamagedModelsEndWithAMessageOrAFile) {
    int files = 0;
    for (const auto &entry : fs::directory_iterator(kSampleModels + "invalid")) {
        if (entry.path().filename() == "readme.txt")
            continue;
#ifdef __SANITIZE_ADDRESS__
        // Its reader grows arrays to 16 GB before it fails; only the normal build's memory limit
        // (tavoimport's limit_memory) turns that into a quick message.
        if (entry.path().filename() == "OutOfMemory.off")
            continue;
#endif
        ++files;
        ScratchDir dir;
        std::string model = entry.path().string(), out = dir.path("out.tavo");
        ToolResult r = run_tool("tavoimport", {model, "-o", out});
        SCOPED_TRACE(model);
        if (r.status == 0) {
            TavoTables t;
            EXPECT_TRUE(read_scene_clean(out, t));
            continue;
        }
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.err.rfind("tavoimport: " + model + ": ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(fs::exists(out));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.dir()), fs::directory_iterator()), 0);
    }
    EXPECT_GT(files, 10);
}

TEST(ImportTool, MissingModelAndUnwritableOutputFailWithTheirName) {
    ScratchDir dir;
    ToolResult missing = run_tool("tavoimport", {dir.path("none.obj"), "-o", dir.path("o.tavo")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err.rfind("tavoimport: " + dir.path("none.obj") + ": ", 0), 0u) << missing.err;
    ToolResult unwritable =
        run_tool("tavoimport", {kSampleModels + "OBJ/box.obj", "-o", dir.path("no/o.tavo")});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_EQ(unwritable.err.rfind("tavoimport: " + dir.path("no/o.tavo") + ": ", 0), 0u) << unwritable.err;
}

TEST(ImportTool, UsageErrorsEndWithStatusTwo) {
    const std::string box = kSampleModels + "OBJ/box.obj";
    const std::vector<std::vector<std::string>> wrong = {
        {},
        {box},
        {box, "-o"},
        {"-o", "x.tavo"},
        {box, "-o", "x.tavo", "--scale", "zero"},
        {box, "-o", "x.tavo", "--scale", "0"},
        {box, "-o", "x.tavo", "--up-axis", "x"},
        {box, "-o", "x.tavo", "--frobnicate"},
        {box, box, "-o", "x.tavo"},
    };
    for (const auto &args : wrong) {
        ToolResult r = run_tool("tavoimport", args);
        EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
        EXPECT_NE(r.err.find("usage: tavoimport"), std::string::npos);
    }
    ToolResult help = run_tool("tavoimport", {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: tavoimport"), std::string::npos);
}

} // namespace
