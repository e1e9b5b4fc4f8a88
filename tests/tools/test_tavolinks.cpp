// tavolinks: the link listing the editor builds its graph from.
#include <gtest/gtest.h>

#include "tests/support/full_scene.h"
#include "tests/tools/tool_run.h"

using sb::Bytes;
using sb::ListKind;

namespace {

class TavolinksTest : public ::testing::Test {
protected:
    ScratchDir dir;
};

TEST_F(TavolinksTest, PrintsTheFourTokensOfEachLinkAndNothingElse) {
    sb::SceneBuilder b;
    b.scene().objLink(0).camLink(0);
    b.addCamera();
    b.addObject().shapeLink(0).lod(10, 1); // level-of-detail links are not listed
    b.addObject();
    b.addShape().partLink(0);
    b.addPart().matIndex(0);
    b.addMaterial();
    ToolResult r = run_tool("tavolinks", {dir.write("scene.tavo", b.build())});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "scene_0 obj_0 scene_0 obj_0\n"
                     "scene_0 cam_0 scene cam_0\n"
                     "obj_0 shape_0 obj_0 shape_0\n"
                     "shape_0 part_0 shape_0 part_0\n"
                     "part_0 mat_0 part_0 mat_0\n");
}

// The same links as the library's own dump lines, extension blocks and all.
TEST_F(TavolinksTest, MatchesTheLinkDumpLines) {
    sb::SceneBuilder b;
    sb::describeFullScene(b);
    std::string path = dir.write("scene.tavo", b.build());
    std::string expected;
    for (const std::string &line : lines_starting(run_tool("tavodump", {path}).out, "@@@@ "))
        expected += line.substr(5) + "\n";
    ToolResult r = run_tool("tavolinks", {path});
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(r.out, expected);
}

TEST_F(TavolinksTest, ExitStatuses) {
    EXPECT_EQ(run_tool("tavolinks", {dir.path("missing.tavo")}).status, 1);

    sb::SceneBuilder rejected;
    rejected.header().version(0x0099);
    ToolResult r = run_tool("tavolinks", {dir.write("rejected.tavo", rejected.build())});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");

    // A fatal data error (a bad part tag) after the scene's links: those links, then status 255.
    sb::SceneBuilder bad;
    bad.scene().objLink(0);
    bad.addObject();
    bad.addPart().set(sb::PartF::part_tag, 0x00090101);
    ToolResult fatal = run_tool("tavolinks", {dir.write("bad.tavo", bad.build())});
    EXPECT_EQ(fatal.status, 255);
    EXPECT_EQ(fatal.out, "scene_0 obj_0 scene_0 obj_0\n");
    EXPECT_EQ(fatal.err, "irregular tag ! 0x00090101 != 0x00090100\n");
}

} // namespace
