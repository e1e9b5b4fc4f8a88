// tavorewrite: copies written with the older rules, and the cases where it must write nothing.
#include <gtest/gtest.h>

#include "tests/tools/tool_run.h"

using sb::Bytes;
using sb::ListKind;

namespace {

class TavorewriteTest : public ::testing::Test {
protected:
    ScratchDir dir;
};

TEST_F(TavorewriteTest, FileWithoutBlocksIsCopiedByteForByte) {
    sb::SceneBuilder b;
    describe_scene_without_blocks(b);
    Bytes file = b.build();
    std::string in = dir.write("in.tavo", file), out = dir.path("out.tavo");

    ToolResult r = run_tool("tavorewrite", {in, out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(out), file);
    EXPECT_EQ(r.out, run_tool("tavocheck", {in}).out); // the same dump as the check
}

// The older rules can carry no extension block over; the output would not match its size fields.
TEST_F(TavorewriteTest, InputWithExtensionBlocksWritesNothing) {
    sb::SceneBuilder b;
    b.scene().envLink(0);
    // One block of four bytes on a single item is enough for the whole file to be refused.
    b.addEnv().uExt(Bytes(4, 7));
    // The output exists beforehand with known bytes, so the last check shows that a refusal
    // neither empties nor replaces an older file.
    std::string in = dir.write("in.tavo", b.build()), out = dir.write("out.tavo", Bytes{'o', 'l', 'd'});

    ToolResult r = run_tool("tavorewrite", {in, out});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("extension blocks"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(out), (Bytes{'o', 'l', 'd'}));
}

TEST_F(TavorewriteTest, UnreadableInputWritesNothing) {
    sb::SceneBuilder b;
    b.header().version(0x0101);
    std::string rejected = dir.write("rejected.tavo", b.build());
    // Two ways to be unreadable: no file at all, and a file whose header version is rejected. Both
    // must give status 1, although tavocheck ends with 0 on a rejected header.
    for (const std::string &in : {dir.path("missing.tavo"), rejected}) {
        std::string out = dir.path("out.tavo");
        ToolResult r = run_tool("tavorewrite", {in, out});
        EXPECT_EQ(r.status, 1) << in;
        EXPECT_FALSE(std::filesystem::exists(out)) << in;
    }
}

TEST_F(TavorewriteTest, OutputFailuresEndWithStatus255) {
    sb::SceneBuilder b;
    b.addEnv();
    std::string in = dir.write("in.tavo", b.build());

    // The folders no/such do not exist, so the output cannot be opened.
    ToolResult no_folder = run_tool("tavorewrite", {in, dir.path("no/such/out.tavo")});
    EXPECT_EQ(no_folder.status, 255);
    // Finding the text at position 0 makes this a prefix test; whatever follows the first line is
    // left open.
    EXPECT_EQ(no_folder.err.rfind("Output File Open Error\n", 0), 0u) << no_folder.err;

    // On Linux /dev/full opens normally but fails writes as if the disk were full, which reaches
    // the write error and not the open error.
    ToolResult full = run_tool("tavorewrite", {in, "/dev/full"});
    EXPECT_EQ(full.status, 255);
    EXPECT_EQ(full.err.rfind("Output File Write Error\n", 0), 0u) << full.err;
}

} // namespace
