// tavocheck: where its older rules make its reading differ from the library's own (tavodump).
#include <gtest/gtest.h>

#include "tests/tools/tool_run.h"

using sb::Bytes;
using sb::ListKind;

namespace {

class TavocheckTest : public ::testing::Test {
protected:
    std::string scene_file(const Bytes &bytes) { return dir.write("scene.tavo", bytes); }
    ScratchDir dir;
};

// The text from the line `from` up to (not including) the first line that begins with `until`.
std::string section(const std::string &text, const std::string &from, const std::string &until) {
    std::size_t a = text.find(from);
    if (a == std::string::npos)
        return {};
    std::size_t b = text.find("\n" + until, a);
    return text.substr(a, b == std::string::npos ? std::string::npos : b + 1 - a);
}

TEST_F(TavocheckTest, HeaderDumpEndsWithTheBareBlockLengths) {
    sb::SceneBuilder b;
    b.addEnv();
    ToolResult r = run_tool("tavocheck", {scene_file(b.build())});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("NameList          0\n       0\n       0\n---- SceneList ----\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("of file header"), std::string::npos);
}

// The header's block lengths count twice in the list-sum test, so a header with blocks is rejected:
// its message on standard error, nothing on standard output, and still exit status 0.
TEST_F(TavocheckTest, HeaderBlocksCountTwiceInTheListSum) {
    sb::SceneBuilder b;
    b.header().kExt(Bytes(8, 1)).uExt(Bytes(4, 2));
    Bytes file = b.build();
    std::string path = scene_file(file);

    ToolResult r = run_tool("tavocheck", {path});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    int size = int(file.size());
    EXPECT_EQ(r.err, "file size=" + std::to_string(size) + ",sum of list=" + std::to_string(size + 12) +
                         "\nSome of list_num data is incorrect.\n");
    EXPECT_EQ(run_tool("tavodump", {path}).status, 0); // the library's own rules accept it
}

TEST_F(TavocheckTest, LevelOfDetailLinksComeBeforeChildLinks) {
    sb::SceneBuilder b;
    b.scene().objLink(0);
    b.addObject().shapeLink(0).lod(10, 1).lod(20, 2).child(3);
    for (int i = 0; i < 3; ++i)
        b.addObject();
    b.addShape();
    std::string path = scene_file(b.build());

    ToolResult r = run_tool("tavocheck", {path});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lines_starting(r.out, "@@@@ obj_0 "),
              (std::vector<std::string>{"@@@@ obj_0 shape_0 obj_0 shape_0", "@@@@ obj_0 obj_1 obj_0 obj_1",
                                        "@@@@ obj_0 obj_2 obj_0 obj_2", "@@@@ obj_0 obj_3 obj_0 obj_3"}));
    EXPECT_EQ(lines_starting(run_tool("tavodump", {path}).out, "@@@@ obj_0 obj_"),
              (std::vector<std::string>{"@@@@ obj_0 obj_3 obj_0 obj_3"}));
}

TEST_F(TavocheckTest, TextureImagesAreNotShown) {
    sb::SceneBuilder b;
    describe_scene_without_blocks(b);
    std::string path = scene_file(b.build());
    ToolResult check = run_tool("tavocheck", {path});
    ToolResult dump = run_tool("tavodump", {path});
    ASSERT_EQ(check.status, 0);
    EXPECT_EQ(check.out.find("TeximgList"), std::string::npos);
    EXPECT_NE(dump.out.find("---- TeximgList ----"), std::string::npos);
    EXPECT_EQ(lines_starting(check.out, "TexImgList "), lines_starting(dump.out, "TexImgList "));
    EXPECT_EQ(check.out.find("Warning"), std::string::npos) << check.out;
}

// Part, material and texture items show no block lengths; other items still do.
TEST_F(TavocheckTest, PartMaterialAndTextureDumpsHaveNoLengthLines) {
    sb::SceneBuilder b;
    describe_scene_without_blocks(b);
    ToolResult r = run_tool("tavocheck", {scene_file(b.build())});
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("tri num  =        6\ntri index 0        =        0\n"), std::string::npos);
    EXPECT_NE(r.out.find("tex num  =        2\ntex index = "), std::string::npos);
    EXPECT_NE(r.out.find("tex anim frame rate =        0\nimg_w  = "), std::string::npos);
    EXPECT_NE(section(r.out, " @ shape(0)", " @ ").find("k ext = "), std::string::npos);
}

// The name list head shows its table lines before its two length lines.
TEST_F(TavocheckTest, NameListHeadShowsTheTableFirst) {
    sb::SceneBuilder b;
    b.scene().name("world");
    b.addEnv().name("sky");
    std::string path = scene_file(b.build());
    std::string check = section(run_tool("tavocheck", {path}).out, "---- NameList ----", " name(0)");
    std::string own = section(run_tool("tavodump", {path}).out, "---- NameList ----", " name(0)");
    ASSERT_FALSE(own.empty());
    // Own order: title, tag, header size, size, count, the two lengths, then the table lines.
    std::size_t lengths = own.find("k ext = ");
    std::size_t table = own.find("\n", own.find("u ext = ")) + 1;
    std::string expected = own.substr(0, lengths) + own.substr(table) + own.substr(lengths, table - lengths);
    EXPECT_EQ(check, expected);
}

// A list's own blocks lie right after its item size table and are stepped over: the item after them
// reads cleanly and no block is shown.
TEST_F(TavocheckTest, ListBlocksAreSteppedOverAfterTheSizeTable) {
    sb::SceneBuilder b;
    b.scene().envLink(0);
    b.addEnv().name("sky");
    b.list(ListKind::Env).kExt(Bytes(4, 0xc1)).uExt(Bytes(4, 0xc2));
    Bytes file = b.build();
    // Move the list's blocks from its end to just after its one-entry size table.
    std::size_t start = b.layout().offset(ListKind::Env), end = start + b.layout().size(ListKind::Env);
    Bytes blocks(file.begin() + end - 8, file.begin() + end);
    file.erase(file.begin() + end - 8, file.begin() + end);
    file.insert(file.begin() + start + 28, blocks.begin(), blocks.end());

    ToolResult r = run_tool("tavocheck", {scene_file(file)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find(" @ env(0)\n0x00100100\n"), std::string::npos);
    EXPECT_EQ(r.out.find("KOR_EXT"), std::string::npos);
    EXPECT_EQ(r.out.find("-----------------\n"), std::string::npos);
    EXPECT_EQ(r.out.find("Warning"), std::string::npos) << r.out;
}

// The shape item table is also guarded as 44-byte slots: a count that fits as table words but not as
// slots ends the process.
TEST_F(TavocheckTest, ShapeCountIsGuardedBySlotSize) {
    sb::SceneBuilder b;
    b.addShape().partLink(0).partLink(1).partLink(2).partLink(3); // a list of 84 bytes
    Bytes file = b.build();
    sb::put32(file, b.layout().offset(ListKind::Shape) + 12, 3);
    std::string path = scene_file(file);

    ToolResult r = run_tool("tavocheck", {path});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, "data error in --- ShapeList ---\n list 84 bytes < data 44 * 3\n");
    // The library's own rules read the table and stop at the misplaced first item, without ending.
    EXPECT_EQ(run_tool("tavodump", {path}).status, 0);
}

TEST_F(TavocheckTest, ExitStatuses) {
    sb::SceneBuilder b;
    b.header().version(0x0099);
    ToolResult rejected = run_tool("tavocheck", {scene_file(b.build())});
    EXPECT_EQ(rejected.status, 0);
    EXPECT_EQ(rejected.out, "");
    EXPECT_EQ(rejected.err, "      99\nUnknown version number.\n");

    ToolResult missing = run_tool("tavocheck", {dir.path("missing.tavo")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err.rfind("Input File Open Error\n", 0), 0u);
}

struct UsageCase {
    const char *program;
    std::vector<std::string> args;
};

class Usage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(Usage, WrongArgumentCountPrintsUsageAndExits2) {
    ToolResult r = run_tool(GetParam().program, GetParam().args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(std::string("usage: ") + GetParam().program + " ", 0), 0u) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Tools, Usage,
                         ::testing::Values(UsageCase{"tavocheck", {}}, UsageCase{"tavocheck", {"a", "b"}},
                                           UsageCase{"tavorewrite", {}}, UsageCase{"tavorewrite", {"a"}},
                                           UsageCase{"tavolinks", {}}, UsageCase{"tavolinks", {"a", "b"}}));

} // namespace
