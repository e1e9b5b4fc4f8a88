// tavoedit set of an object's levels of detail, as the level-of-detail dialog sets them, on the
// example scene: the written file's dump shows the new level and keeps the other.
#include <gtest/gtest.h>

#include "tests/tools/tool_run.h"

namespace {

TEST(TavoeditLod, SetsALevelsDistanceAndObjectOfTheExample) {
    ScratchDir dir;
    std::string out = dir.path("out.tavo");
    ToolResult r = run_tool("tavoedit", {"examples/scene.tavo", "-o", out, "set", "obj_5", "lod_dist1", "200", "set",
                                         "obj_5", "lod_link0", "8"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string d = run_tool("tavodump", {out}).out;
    EXPECT_EQ(d.find("Warning"), std::string::npos) << d;
    EXPECT_NE(d.find("LOD_dist   0 = 30\nLOD_dist   1 = 200\nLOD_link   0 =        8\nLOD_link   1 =        7\n"),
              std::string::npos)
        << d;
    ToolResult refused = run_tool("tavoedit", {"examples/scene.tavo", "-o", out, "set", "obj_5", "lod_dist2", "1"});
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.err.find("obj_5 has 2 levels of detail, no level 2"), std::string::npos) << refused.err;
}

} // namespace
