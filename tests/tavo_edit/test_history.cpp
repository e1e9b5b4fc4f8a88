// Undo and redo of editing steps: every kind of step, undone, gives back the bytes that were read;
// redone, the bytes of the change; long mixed sequences undone one by one reach the original file.
#include <gtest/gtest.h>

#include "edit_fixture.h"
#include "tavo/edit/history.h"
#include "tavo/edit/links.h"
#include "tavo/edit/names.h"
#include "tavo/edit/record_edit.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using edit_test::load;
using edit_test::save;

// obj_0 (from the scene) has child obj_1, shape_0, mat_0 and a level of detail; obj_2 and obj_3 are free; shape_0 has
// mat_1; mat_0 has tex_0. obj_0 and obj_1 are named, obj_2 is not.
sb::Bytes namedScene() {
    sb::SceneBuilder b;
    b.scene().objLink(0);
    b.addObject().name("cube").child(1).shapeLink(0).matLink(0).lod(10, 2);
    b.addObject().name("ab").parent(0);
    b.addObject();
    b.addObject();
    b.addShape().matLink(1);
    b.addMaterial().tex(0);
    b.addMaterial();
    b.addTexture();
    b.addTexture();
    return b.build();
}

// The same links without any name list: the first rename sets the list up.
sb::Bytes unnamedScene() {
    sb::SceneBuilder b;
    b.scene().objLink(0);
    b.addObject().child(1);
    b.addObject().parent(0);
    b.addObject();
    b.addObject();
    return b.build();
}

NodeRef node(const char *name) {
    NodeRef n;
    EXPECT_EQ(parse_node(name, n), "");
    return n;
}

// One accepted change, as the editor makes it (inside a step).
struct Change {
    const char *what;
    std::function<bool()> apply;
};

const std::vector<Change> &changes() {
    static const std::vector<Change> table = {
        {"add scene link", [] { return tavoAddLink("scene_0", "obj_2") == 1; }},
        {"add child", [] { return tavoAddLink("obj_0", "obj_3") == 1; }},
        {"add texture", [] { return tavoAddLink("mat_0", "tex_1") == 1; }},
        {"move child end", [] { return tavoModifyLink("obj_0", "obj_1", "obj_0", "obj_2") == 1; }},
        {"move parent end", [] { return tavoModifyLink("obj_0", "obj_1", "obj_3", "obj_1") == 1; }},
        {"move single link", [] { return tavoModifyLink("shape_0", "mat_1", "obj_0", "mat_1") == 1; }},
        {"delete child", [] { return tavoDeleteLink("obj_0", "obj_1") == 1; }},
        {"delete scene link", [] { return tavoDeleteLink("scene_0", "obj_0") == 1; }},
        {"delete texture", [] { return tavoDeleteLink("mat_0", "tex_0") == 1; }},
        {"delete single link", [] { return tavoDeleteLink("obj_0", "shape_0") == 1; }},
        {"set field", [] { return set_record_field(node("obj_2"), "obj_state", "0x17") == ""; }},
        {"set level of detail", [] { return set_record_field(node("obj_0"), "lod_dist0", "20.5") == ""; }},
        {"rename longer", [] { return rename_record(node("obj_1"), "a_much_longer_name") == ""; }},
        {"rename shorter", [] { return rename_record(node("obj_0"), "c") == ""; }},
        {"first name of a record", [] { return rename_record(node("obj_3"), "fresh") == ""; }},
    };
    return table;
}

struct History : ::testing::Test {
    void SetUp() override { history::clear(); }
    void TearDown() override { history::clear(); }
};

bool step(const Change &c) {
    history::begin();
    bool done = c.apply();
    if (!done) {
        history::abandon();
        return false;
    }
    return history::commit();
}

TEST_F(History, EveryKindOfStepUndoesToTheReadBytesAndRedoesToTheChange) {
    // The unnamed scene takes the renames only (its other records are fewer): its first name sets
    // the name list up, which the undo must take away again.
    for (const sb::Bytes &scene : {namedScene(), unnamedScene()}) {
        const bool named = scene == namedScene();
        for (const Change &c : changes()) {
            if (!named && std::string(c.what).find("name") == std::string::npos)
                continue;
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(named ? "named scene" : "unnamed scene");
            ASSERT_TRUE(load(scene));
            history::clear();
            const sb::Bytes original = save().bytes;
            history::begin();
            ASSERT_TRUE(c.apply());
            ASSERT_TRUE(history::commit());
            const edit_test::Saved changed = save();
            EXPECT_TRUE(changed.clean()) << changed.dump;
            ASSERT_NE(changed.bytes, original);

            ASSERT_TRUE(history::undo());
            EXPECT_EQ(save().bytes, original);
            EXPECT_FALSE(history::can_undo());
            ASSERT_TRUE(history::redo());
            EXPECT_EQ(save().bytes, changed.bytes);
            // And round again: the kept copies must survive being swapped twice.
            ASSERT_TRUE(history::undo());
            ASSERT_TRUE(history::redo());
            EXPECT_EQ(save().bytes, changed.bytes);
        }
    }
}

TEST_F(History, RefusedChangesAndChangesOutsideAStepLeaveNoStep) {
    ASSERT_TRUE(load(namedScene()));
    history::clear();
    const sb::Bytes original = save().bytes;
    history::begin();
    EXPECT_EQ(tavoAddLink("obj_0", "obj_1"), 0); // obj_1 has its parent already
    EXPECT_FALSE(history::commit());
    history::begin();
    EXPECT_NE(rename_record(node("obj_0"), std::string(500, 'x')), "");
    EXPECT_FALSE(history::commit());
    EXPECT_FALSE(history::can_undo());
    // A change made outside any step (a batch tool) is simply not recorded.
    EXPECT_EQ(tavoAddLink("obj_0", "obj_3"), 1);
    EXPECT_FALSE(history::can_undo());
    EXPECT_EQ(history::kept_bytes(), 0u);
    EXPECT_NE(save().bytes, original);
    // A field set to the value it holds changes nothing, so it is no step either.
    EXPECT_EQ(set_record_field(node("obj_2"), "obj_state", "7"), "");
    history::begin();
    EXPECT_EQ(set_record_field(node("obj_2"), "obj_state", "7"), "");
    EXPECT_FALSE(history::commit());
    EXPECT_FALSE(history::can_undo());
}

TEST_F(History, TwentyMixedStepsUndoneOneByOneReachTheOriginalFile) {
    ASSERT_TRUE(load(namedScene()));
    history::clear();
    std::vector<sb::Bytes> states{save().bytes};
    // Link edits that undo one another, renames and fields in between: later steps depend on the
    // tables earlier ones left.
    const std::vector<Change> sequence = {
        {"", [] { return tavoAddLink("obj_0", "obj_3") == 1; }},
        {"", [] { return rename_record(node("obj_3"), "three") == ""; }},
        {"", [] { return tavoAddLink("obj_3", "obj_2") == 1; }},
        {"", [] { return tavoAddLink("mat_0", "tex_1") == 1; }},
        {"", [] { return set_record_field(node("obj_1"), "obj_state", "5") == ""; }},
        {"", [] { return tavoDeleteLink("obj_0", "obj_1") == 1; }},
        {"", [] { return tavoAddLink("scene_0", "obj_1") == 1; }},
        {"", [] { return rename_record(node("obj_1"), "renamed_once_more") == ""; }},
        {"", [] { return tavoModifyLink("obj_3", "obj_2", "obj_1", "obj_2") == 1; }},
        {"", [] { return tavoDeleteLink("mat_0", "tex_0") == 1; }},
        {"", [] { return rename_record(node("obj_2"), "two") == ""; }},
        {"", [] { return tavoDeleteLink("scene_0", "obj_1") == 1; }},
        {"", [] { return tavoModifyLink("shape_0", "mat_1", "obj_0", "mat_1") == 1; }},
        {"", [] { return set_record_field(node("obj_0"), "obj_state", "0x40") == ""; }},
        {"", [] { return rename_record(node("obj_0"), "x") == ""; }},
        {"", [] { return tavoAddLink("obj_0", "obj_1") == 1; }},
        {"", [] { return tavoDeleteLink("obj_0", "obj_3") == 1; }},
        {"", [] { return rename_record(node("obj_3"), "three again, longer") == ""; }},
        {"", [] { return tavoAddLink("scene_0", "obj_3") == 1; }},
        {"", [] { return tavoDeleteLink("obj_0", "mat_1") == 1; }},
    };
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        ASSERT_TRUE(step(sequence[i])) << "step " << i;
        edit_test::Saved s = save();
        EXPECT_TRUE(s.clean()) << "step " << i << "\n" << s.dump;
        states.push_back(s.bytes);
    }
    ASSERT_EQ(history::undo_count(), sequence.size());
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(history::undo()) << "undo to " << i - 1;
        EXPECT_EQ(save().bytes, states[i - 1]) << "after undoing step " << i - 1;
    }
    EXPECT_FALSE(history::undo());
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(history::redo());
        EXPECT_EQ(save().bytes, states[i]) << "after redoing step " << i - 1;
    }
    EXPECT_FALSE(history::redo());
}

TEST_F(History, ANewChangeAfterUndoDropsTheRedoStepsAndTheStateTellsUnsavedChanges) {
    ASSERT_TRUE(load(namedScene()));
    history::clear();
    const unsigned long saved = history::state();
    ASSERT_TRUE(step({"", [] { return tavoAddLink("obj_0", "obj_3") == 1; }}));
    const unsigned long first = history::state();
    EXPECT_NE(first, saved);
    ASSERT_TRUE(step({"", [] { return tavoAddLink("obj_0", "obj_2") == 1; }}));
    ASSERT_TRUE(history::undo());
    EXPECT_EQ(history::state(), first);
    ASSERT_TRUE(history::undo());
    EXPECT_EQ(history::state(), saved);
    ASSERT_TRUE(step({"", [] { return tavoAddLink("scene_0", "obj_2") == 1; }}));
    EXPECT_FALSE(history::can_redo());
    EXPECT_NE(history::state(), first); // a different table state, though as many steps deep
    ASSERT_TRUE(history::undo());
    EXPECT_EQ(history::state(), saved);
}

TEST_F(History, AStepKeepsWhatItChangedNotTheTables) {
    // A scene of many objects: a link step must keep a few words, whatever the tables hold.
    sb::SceneBuilder b;
    b.scene().objLink(0);
    for (int i = 0; i < 20000; ++i)
        b.addObject().name("object_" + std::to_string(i));
    ASSERT_TRUE(load(b.build()));
    history::clear();
    for (int i = 1; i <= 50; ++i) {
        ASSERT_TRUE(step({"", [i] { return tavoAddLink("scene_0", ("obj_" + std::to_string(i)).c_str()) == 1; }}));
        ASSERT_TRUE(step({"", [i] { return rename_record(node(("obj_" + std::to_string(i)).c_str()), "n") == ""; }}));
    }
    EXPECT_LT(history::kept_bytes(), 100u * 2048u);
}

} // namespace
