// The name list routines: packing, fetching, adding and renaming, with every size of the file kept
// right (the file written afterwards reads back without a warning).
#include <gtest/gtest.h>

#include "edit_fixture.h"
#include "tavo/edit/names.h"
#include "tavo/edit/record_edit.h"

#include <string>

namespace {

using edit_test::load;
using edit_test::nameText;
using edit_test::save;

// Two names, at indexes 0 and 1, and a third object without one. "cube" fills exactly one word and
// "ab" needs padding, so the size changes expected below are counted from one word for name 0.
sb::Bytes namedScene() {
    sb::SceneBuilder b;
    b.addObject().name("cube");
    b.addObject().name("ab");
    b.addObject();
    b.scene().objLink(0);
    return b.build();
}

// No record is named, so the file starts with no name list at all and the first rename has to
// create it.
sb::Bytes unnamedScene() {
    sb::SceneBuilder b;
    b.addObject();
    b.addShape();
    b.scene().objLink(0);
    return b.build();
}

TEST(NamePacking, BlanksBecomeUnderscoresAndTextIsZeroPaddedToWords) {
    struct Case {
        std::string name;
        int words;
        std::string packed;
    } cases[] = {
        {"", 0, ""},
        {"abcd", 1, "abcd"}, // a whole word: no terminating zero
        {"abcde", 2, std::string("abcde\0\0\0", 8)},
        {"a b\tc", 2, std::string("a_b_c\0\0\0", 8)},
    };
    for (Case &c : cases) {
        std::vector<char> words;
        // The routine works on a copy because it replaces blanks in the string it is given, which
        // the last check confirms; c.name keeps the original text for the failure messages.
        std::string name = c.name;
        EXPECT_EQ(set_name_string(name, words), c.words) << c.name;
        EXPECT_EQ(std::string(words.begin(), words.end()), c.packed) << c.name;
        EXPECT_EQ(name.find(' '), std::string::npos);
    }
}

TEST(Rename, LongerShorterAndEqualNamesKeepEverySizeRight) {
    struct Case {
        const char *text;
        // Counted in whole words against the 4 bytes of "cube": 14 characters take 16 bytes, so 12
        // more; "c" still takes one word, so 0; an empty name takes none, so -4; "four five" has 9
        // characters and takes 12 bytes, so 8 more.
        int delta; // bytes the file grows by
    } cases[] = {{"cubes_and_more", 12}, {"c", 0}, {"", -4}, {"cub3", 0}, {"four five", 8}};
    // The scene is loaded afresh for each case, since every delta is measured from "cube" and not
    // from the previous rename.
    for (const Case &c : cases) {
        ASSERT_TRUE(load(namedScene()));
        u32 file_size = fh.file_size, list = fh.name_list_num, entry = namelh.name_num_byte[0];
        u32 index = 0;
        std::string name = c.text;
        ASSERT_EQ(set_node_name(name, index), "") << c.text;
        EXPECT_EQ(index, 0u);
        // The sizes are unsigned, so a shorter name makes the subtraction wrap to 0xFFFFFFFC; the
        // cast to int turns that back into -4. The file, the list and the name's own entry must
        // all move by the same amount.
        EXPECT_EQ(int(fh.file_size - file_size), c.delta) << c.text;
        EXPECT_EQ(int(fh.name_list_num - list), c.delta);
        EXPECT_EQ(namelh.h0.name_list_size, fh.name_list_num);
        EXPECT_EQ(int(namelh.name_num_byte[0] - entry), c.delta);
        auto saved = save();
        EXPECT_TRUE(saved.clean()) << c.text << "\n" << saved.dump;
        EXPECT_EQ(saved.bytes.size(), fh.file_size);
        // The expected text needs the same blank replacement as the stored name: "four five" is
        // read back as "four_five".
        std::string stored = c.text;
        for (char &ch : stored)
            ch = ch == ' ' ? '_' : ch;
        EXPECT_EQ(nameText(saved.back, 0), stored);
        EXPECT_EQ(nameText(saved.back, 1), "ab") << "the other names stay";
    }
}

// The example stores "globe" with name_size 21 (header 16 + 5 bytes) in two words: the sizes
// change by the real byte difference, not by name_size's.
TEST(Rename, NameStoredWithUnroundedLengthReadsBackAfterRename) {
    ASSERT_TRUE(edit_test::loadFile(EXAMPLE_SCENE));
    // Names are found by their index in the name list, not by the object's number, so the index is
    // taken from object 5 before it is used.
    u32 globe = obj[5].h.obj_name_index;
    ASSERT_EQ(nameText(tavo_tables, globe), "globe");
    ASSERT_EQ(tavoname[globe].h.name_size, 21u);
    u32 file_size = fh.file_size;
    NodeRef node{kind_of_word("obj"), 5};
    ASSERT_EQ(rename_record(node, "planet"), "");
    EXPECT_EQ(fh.file_size, file_size) << "two words before, two words after";
    // Once renamed, the size is rounded up to whole words: the 6 characters of "planet" take 8
    // bytes, and with the 16 of the header that makes 24.
    EXPECT_EQ(tavoname[globe].h.name_size, 24u);
    auto saved = save();
    EXPECT_TRUE(saved.clean()) << saved.dump;
    EXPECT_EQ(nameText(saved.back, globe), "planet");
}

TEST(Rename, FirstNameOfAFileWithoutANameListSetsTheListUp) {
    ASSERT_TRUE(load(unnamedScene()));
    ASSERT_EQ(fh.name_list_num, 0u);
    u32 file_size = fh.file_size;
    // Each record still lacks a name, so every call appends one, and the indexes 0, 1 and 2
    // checked below follow the order of these calls.
    ASSERT_EQ(rename_record({kind_of_word("obj"), 0}, "hello"), "");
    ASSERT_EQ(rename_record({kind_of_word("shape"), 0}, "sphere"), "");
    ASSERT_EQ(rename_record({kind_of_word("scene"), 0}, "my scene"), "");
    EXPECT_EQ(obj[0].h.obj_name_index, 0u);
    EXPECT_EQ(shape[0].h.shape_name_index, 1u);
    EXPECT_EQ(sh.scene_name_index, 2u);
    // The list header, then 20 + 4 per word for each name: 28, 28 and 28.
    EXPECT_EQ(fh.file_size - file_size, 24u + 28 + 28 + 28);
    auto saved = save();
    EXPECT_TRUE(saved.clean()) << saved.dump;
    EXPECT_EQ(nameText(saved.back, 0), "hello");
    EXPECT_EQ(nameText(saved.back, 1), "sphere");
    EXPECT_EQ(nameText(saved.back, 2), "my_scene");
}

TEST(Rename, RefusalsChangeNothing) {
    struct Case {
        const char *what;
        sb::Bytes scene;
        NodeRef node;
        std::string text;
        const char *reason;
        bool rawNames = false; // the reader kept the name list as bytes (a damaged list)
    } cases[] = {
        {"too long", namedScene(), {kind_of_word("obj"), 0}, std::string(401, 'x'), "at most 400"},
        {"no such record", namedScene(), {kind_of_word("obj"), 3}, "x", "no record 3"},
        {"name index beyond the list",
         [] {
             // Object 1 points at name 7 while the list holds a single name, so there is no entry
             // to rename.
             sb::SceneBuilder b;
             b.addObject().name("a");
             b.addObject().nameIndex(7);
             return b.build();
         }(),
         {kind_of_word("obj"), 1},
         "x",
         "beyond the name list"},
        {"name list kept as raw bytes", namedScene(), {kind_of_word("obj"), 0}, "x", "damaged", true},
    };
    for (Case &c : cases) {
        ASSERT_TRUE(load(c.scene)) << c.what;
        // The raw list is filled with bytes of the written file and then set to the length the
        // header gives, so both sizes agree. This has to come before the snapshot, which must
        // already include it.
        if (c.rawNames) {
            tavowrite_memory(tavo_tables, namel.unread.whole);
            namel.unread.whole.resize(fh.name_list_num);
        }
        sb::Bytes before;
        tavowrite_memory(tavo_tables, before);
        std::string reason = rename_record(c.node, c.text);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
        sb::Bytes after;
        tavowrite_memory(tavo_tables, after);
        EXPECT_EQ(before, after) << c.what;
    }
    // The limit is inclusive: 401 characters were refused above, while 400, exactly 100 words, are
    // stored and saved.
    std::string exactly400(400, 'y');
    ASSERT_TRUE(load(namedScene()));
    EXPECT_EQ(rename_record({kind_of_word("obj"), 0}, exactly400), "");
    EXPECT_TRUE(save().clean());
}

TEST(NameFetch, OutOfRangeIsEmptyAndTextEndsAtItsLength) {
    ASSERT_TRUE(load(namedScene()));
    std::string text;
    // The fetch prints the index it was asked for, even one out of range, so the output is
    // captured and compared as well.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(get_name_string(text, 0));
    EXPECT_EQ(text, "cube");
    // The string still holds "cube" from the call before, so this also shows that a failed fetch
    // clears it.
    EXPECT_FALSE(get_name_string(text, 99));
    EXPECT_EQ(text, "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "index = 0\nindex = 99\n");
}

TEST(AddTavoNode, OnlyNameRecordsAreAdded) {
    ASSERT_TRUE(load(namedScene()));
    u32 size = fh.file_size;
    EXPECT_EQ(addTavoNode(OBJ_TAG), 0xFFFFFFFFu);
    EXPECT_EQ(fh.file_size, size);
    // The scene already has names 0 and 1, so the new one gets index 2. The file grows by 24
    // bytes, the size of a name of one word (20 + 4), as the list header is already there.
    EXPECT_EQ(addTavoNode(NAME_TAG), 2u);
    EXPECT_EQ(fh.file_size, size + 24);
    EXPECT_EQ(tavoname[2].h.this_name_index, 2u);
    EXPECT_TRUE(save().clean());
}

} // namespace
