// Link editing on the tables: every rule of adding, moving and deleting, each refusal, and the sizes.
// A change is checked by writing the tables out and reading them back: the file must satisfy every
// size identity, read without a warning, and list the original links with exactly the edit applied.
// A refusal must leave the tables writing the very bytes that were read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tavo/edit/links.h"
#include "tavo/tavo.h"
#include "tests/support/read_back.h"
#include "tests/support/scene_builder.h"
#include "tests/support/scene_check.h"
#include "tests/support/temp_dir.h"

namespace {

// obj_0 (from the scene, LOD) has children obj_2 and obj_3, shape_0, mat_0, anim_0; obj_3 has child
// obj_6, which has child obj_10; obj_1 (from the scene) has shape_1; obj_4, obj_5, obj_9 are free;
// obj_7 holds 32 children and obj_8 33. shape_0 has part_0 and mat_1; part_0 has mat_0, part_1 none;
// mat_0 has tex_0, mat_1 tex 1 to 3, mat_2 none, mat_3 four textures. The scene also links env_0, cam_0,
// light_0 and light_1.
sb::Bytes fixture() {
    sb::SceneBuilder b;
    b.scene().objLink(0).objLink(1).envLink(0).camLink(0).lightLink(0).lightLink(1);
    b.addEnv();
    b.addCamera();
    b.addLight(0);
    b.addLight(0);
    b.addObject().child(2).child(3).shapeLink(0).matLink(0).animLink(0).lod(10, 5);
    b.addObject().shapeLink(1);
    b.addObject().parent(0);
    b.addObject().parent(0).child(6);
    b.addObject();
    b.addObject();
    b.addObject().parent(3).child(10);
    auto crowded = b.addObject();
    for (int i = 0; i < 32; ++i)
        crowded.child(9);
    auto overfull = b.addObject();
    for (int i = 0; i < 33; ++i)
        overfull.child(9);
    b.addObject();
    b.addObject().parent(6);
    b.addShape().partLink(0).matLink(1);
    b.addShape();
    b.addPart().matIndex(0);
    b.addPart();
    b.addMaterial().tex(0);
    b.addMaterial().tex(1).tex(2).tex(3);
    b.addMaterial();
    b.addMaterial().tex(0).tex(1).tex(2).tex(3);
    for (int i = 0; i < 5; ++i)
        b.addTexture();
    b.addAnimGroup(0);
    b.addAnimGroup(0);
    return b.build();
}

sb::Bytes readBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return sb::Bytes(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> split(const std::string &text, char sep) {
    std::vector<std::string> parts;
    std::stringstream s(text);
    for (std::string part; std::getline(s, part, sep);)
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

// What a written file holds: its bytes, its dump and the "parent child" pairs of its link lines.
struct ReadBack {
    sb::Bytes bytes;
    std::string dump;
    std::vector<std::string> links; // sorted
};

class Links : public ::testing::Test {
public:
    void SetUp() override { load(fixture()); }

    void load(const sb::Bytes &bytes, bool clean = true) {
        original = dir.path("in.tavo");
        std::ofstream(original, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        TavoReadOptions opt;
        opt.out = nullptr;
        opt.err = nullptr;
        opt.exit_on_fatal = false;
        ASSERT_EQ(tavoread(original.c_str(), opt), 0);
        before = readFile(original);
        if (clean) {
            ASSERT_EQ(before.dump.find("Warning"), std::string::npos) << before.dump;
        }
    }

    static ReadBack readFile(const std::string &path) {
        ReadBack r;
        r.bytes = readBytes(path);
        TavoTables t;
        EXPECT_EQ(sb::readBack(path, t, &r.dump), 0);
        for (const std::string &line : split(r.dump, '\n'))
            if (line.rfind("@@@@ ", 0) == 0) {
                std::vector<std::string> words = split(line, ' ');
                r.links.push_back(words[1] + " " + words[2]);
            }
        std::sort(r.links.begin(), r.links.end());
        return r;
    }

    // Writes the process tables and reads the file back.
    ReadBack saved() {
        std::string path = dir.path("out.tavo");
        EXPECT_EQ(tavowrite(path.c_str()), 0);
        return readFile(path);
    }

    // The original links without `gone` and with `added` (each "parent child;parent child").
    std::vector<std::string> linksAfter(const std::string &gone, const std::string &added) const {
        std::vector<std::string> links = before.links;
        for (const std::string &g : split(gone, ';')) {
            auto it = std::find(links.begin(), links.end(), g);
            EXPECT_NE(it, links.end()) << g << " is not an original link";
            if (it != links.end())
                links.erase(it);
        }
        for (const std::string &a : split(added, ';'))
            links.push_back(a);
        std::sort(links.begin(), links.end());
        return links;
    }

    // The saved file after an accepted edit: consistent, clean, the links as expected, and the list
    // sizes moved by the given bytes.
    void expectSaved(const std::string &gone, const std::string &added, int scene, int objs, int mats) {
        ReadBack after = saved();
        EXPECT_EQ(sb::firstInconsistency(after.bytes), "");
        EXPECT_EQ(after.dump.find("Warning"), std::string::npos) << after.dump;
        EXPECT_EQ(after.links, linksAfter(gone, added));
        EXPECT_EQ(int(after.bytes.size()) - int(before.bytes.size()), scene + objs + mats);
        TavoTables t;
        ASSERT_EQ(sb::readBack(original, t), 0);
        EXPECT_EQ(int(fh.scene_list_num - t.fh.scene_list_num), scene);
        EXPECT_EQ(int(fh.obj_list_num - t.fh.obj_list_num), objs);
        EXPECT_EQ(int(fh.mat_list_num - t.fh.mat_list_num), mats);
        EXPECT_EQ(int(fh.file_size - t.fh.file_size), scene + objs + mats);
    }

    void expectUnchanged() { EXPECT_EQ(saved().bytes, before.bytes) << "a refusal changed the tables"; }

    sb::TempDir dir{"tavo-links"};
    std::string original;
    ReadBack before;
};

// One edit and what must follow from it. Size deltas are the bytes added to the scene, object
// and material lists.
struct Case {
    Case(const char *edit, int done, const char *why, const char *gone = "", const char *added = "",
         int scene = 0, int objs = 0, int mats = 0)
        : edit(edit), done(done), why(why), gone(gone), added(added), scene(scene), objs(objs), mats(mats) {}
    const char *edit; // "parent child" or "old_parent old_child new_parent new_child"
    int done;
    const char *why;   // part of the refusal reason
    const char *gone;  // link lines taken away
    const char *added; // link lines added
    int scene, objs, mats;
};

std::ostream &operator<<(std::ostream &os, const Case &c) {
    return os << c.edit;
}

void runCase(Links &t, const Case &c, int (*edit)(const std::vector<std::string> &, std::string *)) {
    SCOPED_TRACE(c.edit);
    std::string why;
    testing::internal::CaptureStdout();
    int done = edit(split(c.edit, ' '), &why);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(done, c.done) << why;
    if (!done) {
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        t.expectUnchanged();
        return;
    }
    t.expectSaved(c.gone, c.added, c.scene, c.objs, c.mats);
}

int add(const std::vector<std::string> &w, std::string *why) {
    return tavoAddLink(w[0].c_str(), w[1].c_str(), why);
}
int modify(const std::vector<std::string> &w, std::string *why) {
    return tavoModifyLink(w[0].c_str(), w[1].c_str(), w[2].c_str(), w[3].c_str(), why);
}
int remove(const std::vector<std::string> &w, std::string *why) {
    return tavoDeleteLink(w[0].c_str(), w[1].c_str(), why);
}

class AddRules : public Links, public ::testing::WithParamInterface<Case> {};
class MoveRules : public Links, public ::testing::WithParamInterface<Case> {};
class DeleteRules : public Links, public ::testing::WithParamInterface<Case> {};

TEST_P(AddRules, ChangeTheTablesOrRefuse) {
    runCase(*this, GetParam(), add);
}
TEST_P(MoveRules, ChangeTheTablesOrRefuse) {
    runCase(*this, GetParam(), modify);
}
TEST_P(DeleteRules, ChangeTheTablesOrRefuse) {
    runCase(*this, GetParam(), remove);
}

INSTANTIATE_TEST_SUITE_P(
    Links, AddRules,
    ::testing::Values(
        Case{"scene_0 obj_4", 1, "", "", "scene_0 obj_4", 4, 0, 0},
        Case{"scene_0 obj_2", 0, "obj_2 already has a parent (obj_0)"},
        Case{"scene_0 obj_0", 0, "already linked from the scene"},
        Case{"obj_4 obj_5", 1, "", "", "obj_4 obj_5", 0, 4, 0},
        Case{"obj_4 obj_2", 0, "already has a parent"}, Case{"obj_2 obj_0", 0, "obj_2 is a child of obj_0"},
        Case{"obj_1 shape_0", 0, "obj_1 already has a shape (shape_1)"},
        Case{"obj_4 shape_0", 1, "", "", "obj_4 shape_0"}, Case{"obj_4 mat_2", 1, "", "", "obj_4 mat_2"},
        Case{"obj_0 mat_2", 0, "already has a material"}, Case{"obj_4 anim_1", 1, "", "", "obj_4 anim_1"},
        Case{"obj_0 anim_1", 0, "already has a animation"}, Case{"shape_1 mat_2", 1, "", "", "shape_1 mat_2"},
        Case{"shape_0 mat_2", 0, "already has a material"}, Case{"part_1 mat_2", 1, "", "", "part_1 mat_2"},
        Case{"part_0 mat_1", 0, "already has a material"},
        Case{"mat_2 tex_3", 1, "", "", "mat_2 tex_3", 0, 0, 4},
        Case{"mat_0 tex_0", 0, "mat_0 has tex_0 already"}, Case{"mat_1 tex_4", 0, "3 textures"},
        Case{"mat_1 tex_3", 0, "mat_1 has tex_3 already"}, Case{"mat_3 tex_4", 0, "4 textures"},
        Case{"obj_7 obj_4", 0, "32 children"}, Case{"obj_8 obj_4", 0, "33 children"},
        // Pairs that are never linked by hand.
        Case{"scene_0 light_1", 0, "no editable link"}, Case{"scene_0 cam_0", 0, "no editable link"},
        Case{"shape_1 part_1", 0, "no editable link"}, Case{"tex_0 mat_0", 0, "no editable link"},
        Case{"obj_4 lod_0", 0, "no editable link"}, Case{"newNode obj_4", 0, "no editable link"},
        Case{"obj_4 newNode", 0, "no editable link"},
        // A link to itself and a longer loop (obj_6 under obj_3 under obj_0).
        Case{"obj_4 obj_4", 0, "to itself"}, Case{"obj_6 obj_0", 0, "obj_0 is an ancestor of obj_6"},
        // Records beyond their tables.
        Case{"obj_4 mat_9", 0, "mat_9 is beyond the material table (4 records)"},
        Case{"obj_99 obj_4", 0, "obj_99 is beyond the object table"},
        Case{"scene_1 obj_4", 0, "scene_1 is beyond the scene table"}));

INSTANTIATE_TEST_SUITE_P(
    Links, MoveRules,
    ::testing::Values(
        // The child end, by parent kind.
        Case{"scene_0 obj_1 scene_0 obj_4", 1, "", "scene_0 obj_1", "scene_0 obj_4"},
        Case{"scene_0 obj_1 scene_0 obj_0", 0, "scene_0 is linked to obj_0 already"},
        Case{"scene_0 obj_1 scene_0 obj_2", 0, "obj_2 already has a parent"},
        Case{"scene_0 light_0 scene_0 light_1", 1, "", "scene_0 light_0", "scene_0 light_1"},
        Case{"scene_0 cam_0 scene_0 cam_1", 0, "cam_1 is beyond"},
        Case{"obj_0 obj_2 obj_0 obj_4", 1, "", "obj_0 obj_2", "obj_0 obj_4"},
        Case{"obj_0 obj_2 obj_0 obj_3", 0, "obj_3 is already a child of obj_0"},
        Case{"obj_0 obj_2 obj_0 obj_0", 0, "to itself"},
        Case{"obj_0 obj_2 obj_0 obj_6", 0, "obj_6 already has a parent (obj_3)"},
        Case{"obj_6 obj_10 obj_6 obj_0", 0, "obj_0 is an ancestor of obj_6"},
        Case{"obj_0 obj_4 obj_0 obj_5", 0, "obj_0 has no link to obj_4"},
        Case{"obj_0 shape_0 obj_0 shape_1", 1, "", "obj_0 shape_0", "obj_0 shape_1"},
        Case{"obj_0 mat_0 obj_0 mat_2", 1, "", "obj_0 mat_0", "obj_0 mat_2"},
        Case{"obj_0 anim_0 obj_0 anim_1", 1, "", "obj_0 anim_0", "obj_0 anim_1"},
        Case{"obj_1 mat_0 obj_1 mat_2", 0, "obj_1 has no link to mat_0"},
        Case{"shape_0 mat_1 shape_0 mat_2", 1, "", "shape_0 mat_1", "shape_0 mat_2"},
        Case{"part_0 mat_0 part_0 mat_2", 1, "", "part_0 mat_0", "part_0 mat_2"},
        Case{"mat_1 tex_1 mat_1 tex_2", 1, "", "mat_1 tex_1", "mat_1 tex_2"},
        Case{"mat_0 tex_0 mat_0 tex_3", 1, "", "mat_0 tex_0", "mat_0 tex_3"},
        Case{"mat_0 tex_4 mat_0 tex_3", 0, "mat_0 has no link to tex_4"},
        Case{"shape_0 part_0 shape_0 part_1", 0, "no editable link"},
        // Dropped back, both ends, a change of kind.
        Case{"obj_1 shape_1 obj_1 shape_1", 0, "dropped back on its own node"},
        Case{"obj_0 shape_0 obj_0 mat_2", 0, "same kind"}, Case{"obj_0 obj_2 obj_4 obj_5", 0, "one end"},
        // The parent end, by new parent kind.
        Case{"obj_0 obj_2 scene_0 obj_2", 1, "", "obj_0 obj_2", "scene_0 obj_2", 4, -4, 0},
        Case{"scene_0 obj_1 obj_4 obj_1", 1, "", "scene_0 obj_1", "obj_4 obj_1", -4, 4, 0},
        Case{"scene_0 obj_0 obj_2 obj_0", 0, "obj_2 is a child of obj_0"},
        Case{"obj_0 obj_3 obj_6 obj_3", 0, "obj_6 is a child of obj_3"},
        Case{"obj_3 obj_6 obj_9 obj_6", 1, "", "obj_3 obj_6", "obj_9 obj_6", 0, 0, 0},
        Case{"obj_0 obj_2 obj_2 obj_2", 0, "to itself"}, Case{"obj_0 obj_2 obj_7 obj_2", 0, "32 children"},
        Case{"obj_0 obj_2 mat_2 obj_2", 0, "no editable link"},
        Case{"obj_0 obj_4 scene_0 obj_4", 0, "obj_0 has no link to obj_4"},
        Case{"scene_0 light_0 obj_4 light_0", 0, "cannot move"},
        Case{"scene_0 obj_0 obj_6 obj_0", 0, "obj_0 is an ancestor of obj_6"},
        Case{"obj_0 shape_0 obj_1 shape_0", 1, "", "obj_0 shape_0;obj_1 shape_1", "obj_1 shape_0"},
        Case{"obj_0 mat_0 shape_1 mat_0", 1, "", "obj_0 mat_0", "shape_1 mat_0"},
        Case{"part_0 mat_0 obj_4 mat_0", 1, "", "part_0 mat_0", "obj_4 mat_0"},
        Case{"shape_0 mat_1 part_1 mat_1", 1, "", "shape_0 mat_1", "part_1 mat_1"},
        Case{"obj_0 anim_0 obj_4 anim_0", 1, "", "obj_0 anim_0", "obj_4 anim_0"},
        Case{"obj_0 anim_0 shape_1 anim_0", 0, "no editable link"},
        Case{"mat_0 tex_0 mat_2 tex_0", 1, "", "mat_0 tex_0", "mat_2 tex_0", 0, 0, 0},
        Case{"mat_0 tex_0 mat_1 tex_0", 0, "3 textures"},
        Case{"mat_0 tex_0 mat_3 tex_0", 0, "mat_3 has tex_0 already"},
        Case{"shape_0 part_0 shape_1 part_0", 0, "no editable link"}));

INSTANTIATE_TEST_SUITE_P(
    Links, DeleteRules,
    ::testing::Values(
        Case{"scene_0 obj_1", 1, "", "scene_0 obj_1", "", -4, 0, 0},
        Case{"scene_0 obj_4", 1, "", "", "", 0, 0, 0},
        Case{"obj_0 obj_2", 1, "", "obj_0 obj_2", "", 0, -4, 0},
        Case{"obj_3 obj_6", 1, "", "obj_3 obj_6", "", 0, -4, 0}, Case{"obj_4 obj_2", 1, "", "", "", 0, 0, 0},
        Case{"obj_0 shape_0", 1, "", "obj_0 shape_0", ""}, Case{"obj_0 mat_0", 1, "", "obj_0 mat_0", ""},
        Case{"obj_0 anim_0", 1, "", "obj_0 anim_0", ""}, Case{"obj_0 shape_1", 1, "", "", ""},
        Case{"shape_0 mat_1", 1, "", "shape_0 mat_1", ""}, Case{"part_0 mat_0", 1, "", "part_0 mat_0", ""},
        Case{"mat_1 tex_2", 1, "", "mat_1 tex_2", "", 0, 0, -4}, Case{"scene_0 light_0", 0, "not edited"},
        Case{"scene_0 cam_0", 0, "not edited"}, Case{"scene_0 env_0", 0, "not edited"},
        Case{"shape_0 part_0", 0, "not edited"}, Case{"obj_0 lod_0", 0, "no editable link"},
        Case{"obj_0 mat_9", 0, "beyond"}));

// What the rules leave in the records beyond the link lines: parent links, counts, "none" values.
TEST_F(Links, ParentLinksCountsAndNoneValues) {
    testing::internal::CaptureStdout();
    ASSERT_EQ(tavoModifyLink("obj_0", "obj_2", "obj_0", "obj_4"), 1);
    EXPECT_EQ(obj[4].h.obj_parent_link, 0u);
    EXPECT_EQ(obj[2].h.obj_parent_link, NO_LINK);
    ASSERT_EQ(tavoModifyLink("obj_0", "obj_3", "obj_9", "obj_3"), 1);
    EXPECT_EQ(obj[3].h.obj_parent_link, 9u) << "a moved child names its new parent";
    ASSERT_EQ(tavoModifyLink("obj_0", "obj_4", "scene_0", "obj_4"), 1);
    EXPECT_EQ(obj[4].h.obj_parent_link, NO_LINK) << "an object under the scene keeps no parent link";
    EXPECT_EQ(obj[0].h.obj_child_num, 0u);
    EXPECT_TRUE(obj[0].obj_child_link.empty());
    ASSERT_EQ(tavoDeleteLink("obj_0", "obj_6"), 1);
    EXPECT_EQ(obj[6].h.obj_parent_link, 3u) << "an entry not in the list leaves the child's parent link";
    ASSERT_EQ(tavoDeleteLink("part_0", "mat_0"), 1);
    EXPECT_EQ(part[0].h.mat_index, NO_MAT_INDEX);
    ASSERT_EQ(tavoModifyLink("mat_1", "tex_1", "mat_1", "tex_3"), 1);
    EXPECT_EQ(mat[1].tex_index, (std::vector<u32>{3, 2, 3})) << "a texture may be in the list twice";
    testing::internal::GetCapturedStdout();
}

// An object linked from the scene may also become a child; its scene arc then no longer moves to
// another object, which would take it from the parent that lists it.
TEST_F(Links, AnObjectUnderTheSceneAndAnObject) {
    testing::internal::CaptureStdout();
    ASSERT_EQ(tavoAddLink("scene_0", "obj_4"), 1);
    ASSERT_EQ(tavoAddLink("obj_5", "obj_4"), 1);
    std::string why;
    EXPECT_EQ(tavoModifyLink("scene_0", "obj_4", "obj_9", "obj_4", &why), 0);
    EXPECT_EQ(why, "obj_4 already has a parent (obj_5)");
    EXPECT_EQ(tavoModifyLink("obj_5", "obj_4", "obj_9", "obj_4"), 1);
    testing::internal::GetCapturedStdout();
    expectSaved("", "scene_0 obj_4;obj_9 obj_4", 4, 4, 0);
}

// A long sequence on the example scene: the saved file reads back clean with the edits' links.
TEST_F(Links, ASequenceOfEditsOnTheExampleSavesACleanFile) {
    load(readBytes(EXAMPLE_SCENE));
    testing::internal::CaptureStdout();
    EXPECT_EQ(tavoAddLink("obj_6", "obj_7"), 1);
    EXPECT_EQ(tavoDeleteLink("obj_0", "obj_2"), 1);
    EXPECT_EQ(tavoModifyLink("obj_0", "obj_3", "obj_6", "obj_3"), 1);
    EXPECT_EQ(tavoModifyLink("mat_1", "tex_0", "mat_1", "tex_1"), 1);
    EXPECT_EQ(tavoAddLink("mat_0", "tex_0"), 1);
    EXPECT_EQ(tavoModifyLink("scene_0", "obj_10", "obj_6", "obj_10"), 1);
    EXPECT_EQ(tavoAddLink("scene_0", "obj_2"), 1);
    EXPECT_EQ(tavoModifyLink("obj_0", "mat_0", "obj_9", "mat_0"), 1);
    EXPECT_EQ(tavoAddLink("obj_7", "obj_6"), 0) << "obj_7 is under obj_6";
    testing::internal::GetCapturedStdout();
    expectSaved("obj_0 obj_2;obj_0 obj_3;mat_1 tex_0;scene_0 obj_10;obj_0 mat_0",
                "obj_6 obj_7;obj_6 obj_3;mat_1 tex_1;mat_0 tex_0;obj_6 obj_10;scene_0 obj_2;obj_9 mat_0", 0,
                4, 4);
}

// A list the reader kept as raw bytes is written back as read, so its records are not edited.
TEST_F(Links, ListsKeptAsReadAreNotEdited) {
    sb::Bytes bytes = fixture();
    // A wrong item tag in the second object stops the reading of the object list only.
    std::vector<uint32_t> items = sb::itemOffsets(bytes, sb::ListKind::Obj);
    ASSERT_GT(items.size(), 1u);
    bytes[items[1] + 3] ^= 0x01;
    load(bytes, false);
    ASSERT_EQ(obj.size(), 1u);
    std::string why;
    testing::internal::CaptureStdout();
    EXPECT_EQ(tavoAddLink("obj_0", "shape_1", &why), 0);
    EXPECT_EQ(why, "the object list is damaged and kept as read");
    EXPECT_EQ(tavoDeleteLink("obj_0", "shape_0", &why), 0);
    EXPECT_EQ(tavoModifyLink("part_0", "mat_0", "obj_0", "mat_0", &why), 0) << "the new parent's list";
    EXPECT_EQ(tavoModifyLink("mat_0", "tex_0", "mat_2", "tex_0"), 1) << "other lists stay editable";
    testing::internal::GetCapturedStdout();
}

TEST(IsOnly1child, ListsTheSingleLinks) {
    const u32 pairs[][3] = {
        {OBJ_TAG, SHAPE_TAG, 1},        {OBJ_TAG, MAT_TAG, 1},
        {OBJ_TAG, ANIM_GROUP_TAG, 1},   {SHAPE_TAG, MAT_TAG, 1},
        {PART_TAG, MAT_TAG, 1},         {OBJ_TAG, OBJ_TAG, 0},
        {MAT_TAG, TEX_TAG, 0},          {SHAPE_TAG, PART_TAG, 0},
        {SCENE_HEADER_TAG, OBJ_TAG, 0}, {0, 0, 0},
    };
    for (const auto &p : pairs)
        EXPECT_EQ(isOnly1child(p[0], p[1]), int(p[2])) << std::hex << p[0] << " " << p[1];
}

// The editor's trace of the table operations on standard output.
TEST_F(Links, TraceLines) {
    testing::internal::CaptureStdout();
    tavoAddLink("obj_4", "obj_5");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "parent = obj_4, child = obj_5\nobj \n4\n parent = 0x00020100, 4\nobj \n5\n child  = "
                   "0x00020100, 5\n");
    testing::internal::CaptureStdout();
    tavoModifyLink("mat_0", "tex_4", "mat_0", "tex_3");
    tavoModifyLink("scene_0", "obj_1", "scene_0", "obj_0");
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("old parent = mat_0, old child = tex_4\nnew parent = mat_0, new child = tex_3\n"), 0u);
    EXPECT_NE(out.find("old parent = 0x000a0100, 0\n"), std::string::npos);
    EXPECT_NE(out.find("new child  = 0x000b0100, 3\n"), std::string::npos);
    EXPECT_NE(out.find("already changed ??\n"), std::string::npos);
    EXPECT_NE(out.find("already linked ??\n"), std::string::npos);
}

} // namespace
