// tavoedit link, unlink and relink: the editor's link rules from the command line, all or nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/tools/tool_run.h"

namespace {

// scene -> obj_0 (child obj_1, mat_0), mat_0 -> tex_0; obj_2 and tex_1 are free.
sb::Bytes scene() {
    sb::SceneBuilder b;
    b.scene().objLink(0);
    // Both ends of the pair are described: obj_0 lists child 1 here and obj_1 names parent 0
    // below. The refused edit "link obj_1 obj_0" depends on this relation.
    b.addObject().child(1).matLink(0);
    b.addObject().parent(0);
    b.addObject();
    b.addMaterial().tex(0);
    b.addTexture();
    // A second texture gives relink a free target, and it fixes the table at 2 records, the count
    // that the refusal for tex_7 quotes.
    b.addTexture();
    return b.build();
}

// The "parent child" pairs of a file's link lines, sorted.
std::vector<std::string> links(const std::string &path) {
    std::vector<std::string> pairs;
    for (const std::string &line : lines_starting(run_tool("tavodump", {path}).out, "@@@@ ")) {
        // A dump line holds four tokens after its marker. From "@@@@ obj_0 mat_0 obj_0 mat_0" the
        // first five characters go, the second space is then at 11, and the first 11 characters,
        // "obj_0 mat_0", are kept.
        std::string rest = line.substr(5);
        std::size_t second = rest.find(' ', rest.find(' ') + 1);
        pairs.push_back(rest.substr(0, second));
    }
    // Sorting frees the comparison from the order of the dump. Duplicates stay in, so a link
    // written twice would still fail the test.
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

class TavoeditLinks : public ::testing::Test {
protected:
    ScratchDir dir;
    // Members are initialised in the order they are declared, so dir must stay above these two.
    // Only the input is written here; out is just a path, and the refusal test relies on no file
    // being there.
    std::string in = dir.write("in.tavo", scene());
    std::string out = dir.path("out.tavo");
};

TEST_F(TavoeditLinks, EditsApplyInOrderAndTheFileReadsBackClean) {
    // Four edits run as one batch. The first adds obj_2 obj_0, the second takes away obj_0 obj_1,
    // the third moves the end of mat_0's link from tex_0 to tex_1, and the last hangs obj_1 under
    // the scene. With the untouched scene_0 obj_0 and obj_0 mat_0, that leaves the five pairs
    // expected below.
    ToolResult r =
        run_tool("tavoedit", {in, "-o", out, "link", "obj_2", "obj_0", "unlink", "obj_0", "obj_1", "relink",
                              "mat_0", "tex_0", "mat_0", "tex_1", "link", "scene_0", "obj_1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "") << "the table operations' trace stays out of the tool's output";
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(run_tool("tavodump", {out}).out.find("Warning"), std::string::npos);
    EXPECT_EQ(links(out), (std::vector<std::string>{"mat_0 tex_1", "obj_0 mat_0", "obj_2 obj_0",
                                                    "scene_0 obj_0", "scene_0 obj_1"}));
    EXPECT_EQ(read_file(in), scene()) << "the input stays as it was";
}

// A refusal names the edit and the reason after the editor's warning, and writes nothing: neither the
// output nor, without -o, the input.
TEST_F(TavoeditLinks, RefusalsWriteNothing) {
    struct Refusal {
        std::vector<std::string> edit;
        // The whole of standard error, compared for equality, so the edit's words, the reason and
        // the final newline must all match.
        std::string err;
    };
    const Refusal refusals[] = {
        {{"link", "obj_1", "obj_1"},
         "tavoedit: link obj_1 obj_1: Can't add link! a link from obj_1 to itself\n"},
        {{"link", "obj_1", "obj_0"},
         "tavoedit: link obj_1 obj_0: Can't add link! obj_1 is a child of obj_0\n"},
        {{"link", "mat_0", "tex_7"},
         "tavoedit: link mat_0 tex_7: Can't add link! tex_7 is beyond the texture table (2 records)\n"},
        {{"link", "obj_2", "cube"},
         "tavoedit: link obj_2 cube: Can't add link! cube is not the name of a record's node\n"},
        {{"unlink", "obj_0", "obj_2"},
         "tavoedit: unlink obj_0 obj_2: Can't delete link! obj_0 has no link to obj_2\n"},
        {{"relink", "obj_0", "obj_1", "obj_0", "obj_1"},
         "tavoedit: relink obj_0 obj_1 obj_0 obj_1: Can't change link! the end was dropped back on its own "
         "node\n"},
        {{"relink", "obj_0", "obj_1", "obj_1", "obj_1"},
         "tavoedit: relink obj_0 obj_1 obj_1 obj_1: Can't change link! a link from obj_1 to itself\n"},
        // A good edit first: the batch is all or nothing.
        {{"link", "obj_2", "obj_0", "link", "mat_0", "tex_0"},
         "tavoedit: link mat_0 tex_0: Can't add link! mat_0 has tex_0 already\n"},
    };
    for (const Refusal &refusal : refusals) {
        // Each edit runs once with -o, where the output must not appear, and once without, where
        // the input itself would be the target. All runs share one input file, so the check that
        // it is unchanged also means the next run starts from the same scene.
        for (bool in_place : {false, true}) {
            std::vector<std::string> args = {in};
            if (!in_place)
                args.insert(args.end(), {"-o", out});
            args.insert(args.end(), refusal.edit.begin(), refusal.edit.end());
            ToolResult r = run_tool("tavoedit", args);
            EXPECT_EQ(r.status, 1) << refusal.err;
            EXPECT_EQ(r.err, refusal.err);
            EXPECT_EQ(r.out, "");
            EXPECT_FALSE(std::filesystem::exists(out)) << refusal.err;
            EXPECT_EQ(read_file(in), scene()) << refusal.err;
        }
    }
}

} // namespace
