// tavoedit rename and set: the edits land in the file, a refused batch writes nothing, and usage
// and read errors exit as documented.
#include <gtest/gtest.h>

#include "tests/tools/tool_run.h"

#include <filesystem>

namespace {

// Each call of scene() writes the same path, scene.tavo, again. A loop can therefore call it to
// start every case from a fresh file without adding a second one to the folder.
class TavoeditNames : public ::testing::Test {
protected:
    std::string scene() {
        sb::SceneBuilder b;
        b.addObject().name("cube");
        // This object has no name and no link from the scene, so the rename and set of obj_1 show
        // that a record is reached by its node name alone.
        b.addObject();
        b.addCamera();
        b.scene().objLink(0).camLink(0);
        return dir.write("scene.tavo", b.build());
    }
    std::string dump(const std::string &path) { return run_tool("tavodump", {path}).out; }
    ScratchDir dir;
};

TEST_F(TavoeditNames, RenameAndSetShowInTheDumpOfTheWrittenFile) {
    std::string in = scene(), out = dir.path("out.tavo");
    // The new name is passed as one argument with a space in it and reads back as big_cube. The
    // value 0x20 is given in hexadecimal and shows in the dump as 0x00000020.
    ToolResult r =
        run_tool("tavoedit", {in, "-o", out, "rename", "obj_0", "big cube", "rename", "obj_1", "second",
                              "set", "obj_1", "obj_pri", "0x20", "set", "cam_0", "cam_fovy", "45.5"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::string d = dump(out);
    EXPECT_EQ(d.find("Warning"), std::string::npos) << d;
    EXPECT_NE(d.find("name = big_cube\n"), std::string::npos) << d;
    EXPECT_NE(d.find("name = second\n"), std::string::npos);
    EXPECT_NE(d.find("pri   = 0x00000020"), std::string::npos);
    EXPECT_NE(d.find("45.5"), std::string::npos);
    EXPECT_EQ(read_file(in), read_file(scene())) << "FILE itself is left alone with -o";
}

TEST_F(TavoeditNames, WithoutOutputTheFileItselfIsRewritten) {
    // With no -o the one path is both input and output, so the dump of it must show the new value.
    std::string in = scene();
    ASSERT_EQ(run_tool("tavoedit", {in, "set", "scene_0", "scene_cfg", "0x15"}).status, 0);
    EXPECT_NE(dump(in).find("CFG  0x00000015"), std::string::npos) << dump(in);
}

TEST_F(TavoeditNames, ARefusedEditWritesNothing) {
    struct Case {
        std::vector<std::string> edits;
        // Looked for as a part of standard error, so a case may quote just the reason. The name of
        // 401 letters is one over the limit, and "at most 400" is enough to recognise it. In the
        // case with two edits the first is valid, and the unchanged file shows that it was not
        // kept when the second failed.
        std::string message;
    } cases[] = {
        {{"set", "obj_0", "obj_size", "4"}, "tavoedit: set obj_0 obj_size 4: obj_size is a size"},
        {{"rename", "obj_0", "ok", "set", "obj_9", "obj_pri", "1"},
         "tavoedit: set obj_9 obj_pri 1: there is no record 9"},
        {{"set", "obj_0", "obj_pri", "lots"}, "obj_pri: \"lots\" is not a whole number"},
        {{"rename", "obj_0", std::string(401, 'n')}, "at most 400"},
        {{"rename", "lod_0", "x"}, "\"lod\" is not a kind of record"},
    };
    for (const Case &c : cases) {
        std::string in = scene();
        // Read before the tool runs, since the file named on the command line is also where a
        // successful edit would be written.
        sb::Bytes before = read_file(in);
        std::vector<std::string> args = {in};
        args.insert(args.end(), c.edits.begin(), c.edits.end());
        ToolResult r = run_tool("tavoedit", args);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(read_file(in), before) << c.message << ": the file is byte-identical";
        // A default-made directory iterator is the end, so the distance counts the entries. The
        // only one may be scene.tavo; a temporary or half-written file left behind would make it
        // 2.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.dir()), {}), 1) << "no stray file";
    }
}

// Status 2 is for a command line that cannot be used: no edit, too few arguments or an unknown
// edit. A file that cannot be read gives 1, and asking for help gives 0 with the text on standard
// output.
TEST_F(TavoeditNames, UsageAndReadErrors) {
    std::string in = scene();
    EXPECT_EQ(run_tool("tavoedit", {in}).status, 2);
    EXPECT_EQ(run_tool("tavoedit", {in, "rename", "obj_0"}).status, 2) << "missing argument";
    EXPECT_EQ(run_tool("tavoedit", {in, "paint", "obj_0"}).status, 2);
    ToolResult help = run_tool("tavoedit", {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("rename NODE TEXT"), std::string::npos);
    ToolResult missing = run_tool("tavoedit", {dir.path("none.tavo"), "rename", "obj_0", "x"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("none.tavo"), std::string::npos) << missing.err;
}

} // namespace
