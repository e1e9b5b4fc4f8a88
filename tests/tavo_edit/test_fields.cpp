// Field values as text and the record fields tavoedit may set: what is read, what is refused.
#include <gtest/gtest.h>

#include "edit_fixture.h"
#include "tavo/edit/record_edit.h"
#include "tavo/edit/value_text.h"

#include <algorithm>

#include <bit>
#include <string>

namespace {

// An empty or blank text reads as 0. A dec text follows the C prefixes, so "010" is 8 and "0x10"
// is 16, and it may run from -2147483648 to 4294967295, a negative being stored as its two's
// complement word. A flt text is stored as the bits of the float; "1e39" is refused because the
// largest float is about 3.4e38.
TEST(ValueText, ReadsNumbersOfEachKindAndRefusesOthers) {
    struct Case {
        const char *text;
        ValueKind kind;
        bool ok;
        // Compared only for accepted texts; the 0 in the refused rows is filler.
        u32 word;
    } cases[] = {
        {"", ValueKind::hex, true, 0},
        {"  ", ValueKind::dec, true, 0},
        {"ff", ValueKind::hex, true, 0xff},
        {"0x10", ValueKind::hex, true, 0x10},
        {"FFFFFFFF", ValueKind::hex, true, 0xffffffff},
        {"100000000", ValueKind::hex, false, 0},
        {"zz", ValueKind::hex, false, 0},
        {"12g", ValueKind::hex, false, 0},
        {"010", ValueKind::dec, true, 8},
        {"0x10", ValueKind::dec, true, 16},
        {"16", ValueKind::dec, true, 16},
        {" 7 ", ValueKind::dec, true, 7},
        {"-1", ValueKind::dec, true, 0xffffffff},
        {"-2147483648", ValueKind::dec, true, 0x80000000},
        {"-2147483649", ValueKind::dec, false, 0},
        {"4294967295", ValueKind::dec, true, 0xffffffff},
        {"4294967296", ValueKind::dec, false, 0},
        {"99999999999999999999999", ValueKind::dec, false, 0},
        {"1.5", ValueKind::dec, false, 0},
        {"--1", ValueKind::dec, false, 0},
        {"- 1", ValueKind::dec, false, 0},
        {"ab", ValueKind::dec, false, 0},
        {"1.5", ValueKind::flt, true, std::bit_cast<u32>(1.5f)},
        {"-2e3", ValueKind::flt, true, std::bit_cast<u32>(-2000.0f)},
        {"1e39", ValueKind::flt, false, 0},
        {"inf", ValueKind::flt, false, 0},
        {"nan", ValueKind::flt, false, 0},
        {"1.5x", ValueKind::flt, false, 0},
    };
    for (const Case &c : cases) {
        // A nonzero start value, so a parse that reports success without storing anything fails
        // the rows that expect 0.
        u32 word = 0x5a5a5a5a;
        std::string reason;
        bool ok = parse_value(c.text, c.kind, word, reason);
        EXPECT_EQ(ok, c.ok) << '"' << c.text << '"' << " kind " << int(c.kind) << ": " << reason;
        if (ok && c.ok) {
            EXPECT_EQ(word, c.word) << c.text;
        }
        if (!ok) {
            // No refused row has an empty text, which would be found in any reason.
            EXPECT_NE(reason.find(c.text), std::string::npos) << "the reason quotes the text: " << reason;
        }
    }
}

TEST(ValueText, ShowsWordsAsTheirKind) {
    EXPECT_EQ(value_text(0x1f, ValueKind::hex), "1f");
    // Dec words are shown signed, although the parser also takes 4294967295 for this same word.
    EXPECT_EQ(value_text(0xffffffff, ValueKind::dec), "-1");
    // Six significant digits are shown, so the text does not carry every bit of the float.
    EXPECT_EQ(value_text(std::bit_cast<u32>(4.0f / 3), ValueKind::flt), "1.33333");
}

// The widths text fields are made with: no word prints longer, and the longest words reach them.
TEST(ValueText, NoWordPrintsWiderThanItsKindsWidth) {
    const ValueKind kinds[] = {ValueKind::hex, ValueKind::dec, ValueKind::flt};
    for (ValueKind kind : kinds) {
        std::size_t widest = 0;
        // Every sign and exponent: the top 12 bits in all their values, with low bits that make
        // the most digits.
        for (u32 top = 0; top < 0x1000; ++top)
            for (u32 low : {0u, 0xfffffu, 0x12345u, 0xaaaaau})
                widest = std::max(widest, value_text(top << 20 | low, kind).size());
        // Equality checks both directions. For dec, top 0x800 with low 0 gives 0x80000000, shown
        // as -2147483648, which is 11 characters; for hex, 0xffffffff gives 8.
        EXPECT_EQ(widest, std::size_t(value_text_width(kind))) << int(kind);
    }
}

TEST(Kinds, EveryFieldLiesInItsRecordAndNamesAreUnique) {
    for (const TavoKind &k : tavo_kinds()) {
        // The addresses are compared, so two kinds sharing a word or a tag would fail here for at
        // least one of them.
        EXPECT_EQ(kind_of_word(k.word), &k);
        EXPECT_EQ(kind_of_tag(k.tag), &k);
        ASSERT_NE(k.nameField(), nullptr) << k.word;
        for (std::size_t i = 0; i < k.fields.size(); ++i) {
            // Fields are 32-bit words without gaps: field 0 lies at byte 0, field 2 at byte 8.
            EXPECT_EQ(k.fields[i].offset, 4 * i)
                << k.word << " " << k.fields[i].name << ": fields in file order";
            // A lookup by name must come back to this very entry, which a second field of the same
            // name in the kind would break.
            EXPECT_EQ(k.field(k.fields[i].name), &k.fields[i]);
        }
    }
}

// obj_0 hangs from the scene and obj_1 is free. The refusal cases below count on obj_2 being the
// first index past the table.
sb::Bytes twoObjects() {
    sb::SceneBuilder b;
    b.addObject();
    b.addObject();
    b.addCamera();
    b.scene().objLink(0);
    return b.build();
}

TEST(SetField, StoresWordsAndFloatsAndTheFileReadsBack) {
    ASSERT_TRUE(edit_test::load(twoObjects()));
    // The setter returns the reason for a refusal, so an empty text means the value was stored.
    EXPECT_EQ(set_record_field({kind_of_word("obj"), 1}, "obj_pri", "0x20"), "");
    EXPECT_EQ(set_record_field({kind_of_word("obj"), 1}, "obj_group", "-1"), "");
    EXPECT_EQ(set_record_field({kind_of_word("cam"), 0}, "cam_fovy", "45.5"), "");
    // The leading 0 makes this octal: 1 * 8 + 7 = 15, the value expected after reading back.
    EXPECT_EQ(set_record_field({kind_of_word("scene"), 0}, "scene_cfg", "017"), "");
    auto saved = edit_test::save();
    EXPECT_TRUE(saved.clean()) << saved.dump;
    EXPECT_EQ(saved.back.obj[1].h.obj_pri, 0x20u);
    EXPECT_EQ(saved.back.obj[1].h.obj_group, 0xffffffffu);
    // 45.5 has an exact binary form, so comparing floats with == is sound here.
    EXPECT_EQ(saved.back.cam[0].h.cam_fovy, 45.5f);
    EXPECT_EQ(saved.back.sh.scene_cfg, 15u);
}

// The structural rows use the value "1", which parses as a number, so the refusal must come from
// the field. Index 4294967296 is 2^32 and would wrap to obj_0 if cut to 32 bits.
TEST(SetField, RefusesStructuralFieldsBadValuesAndMissingRecords) {
    struct Case {
        const char *node, *field, *value, *reason;
    } cases[] = {
        {"obj_0", "obj_tag", "1", "tag"},
        {"obj_0", "this_obj_index", "1", "own index"},
        {"obj_0", "obj_size", "1", "size"},
        {"obj_0", "obj_lod_num", "1", "count"},
        {"obj_0", "obj_shape_link", "1", "link"},
        {"obj_0", "obj_name_index", "1", "rename"},
        {"obj_0", "korvane_extension_block_size", "1", "extension"},
        {"scene_0", "scene_obj_link_num", "1", "count"},
        {"obj_0", "obj_nothing", "1", "no field"},
        {"obj_0", "obj_pri", "zz", "obj_pri: \"zz\" is not a whole number"},
        {"obj_0", "obj_pri", "0x100000000", "32-bit"},
        {"cam_0", "cam_fovy", "wide", "not a number"},
        {"obj_2", "obj_pri", "1", "no record 2"},
        {"obj_x", "obj_pri", "1", "not a record index"},
        {"obj_4294967296", "obj_pri", "1", "not a record index"},
        {"lod_0", "obj_pri", "1", "not a kind"},
        {"scene_1", "scene_cfg", "1", "one header"},
        {"obj0", "obj_pri", "1", "not a node name"},
    };
    ASSERT_TRUE(edit_test::load(twoObjects()));
    sb::Bytes before;
    // The whole written output is kept, so a refusal that had already stored something shows up at
    // the end, whichever record it touched.
    tavowrite_memory(tavo_tables, before);
    for (const Case &c : cases) {
        NodeRef node;
        // Either stage may refuse: a bad node name ends here, and the field is tried only on a
        // node that parsed.
        std::string reason = parse_node(c.node, node);
        if (reason.empty())
            reason = set_record_field(node, c.field, c.value);
        // Every expected fragment is non-empty, so a change that was wrongly accepted, with its
        // empty reason, fails too.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.node << " " << c.field << ": " << reason;
    }
    sb::Bytes after;
    tavowrite_memory(tavo_tables, after);
    EXPECT_EQ(before, after);
}

// A list the reader kept as bytes is written as read: a change to its table would be lost at
// Save, so it is refused.
TEST(SetField, ARecordOfADamagedListIsRefused) {
    sb::SceneBuilder b;
    b.addObject();
    // The wrong tag on the second object damages the list, yet the read as a whole still
    // completes.
    b.addObject().set(sb::ObjF::obj_tag, 0x1234);
    b.addShape();
    ASSERT_TRUE(edit_test::load(b.build()));
    ASSERT_FALSE(objl.unread.whole.empty()) << "the object list is kept as read";
    // Record 0 comes before the bad item and is refused as well, since the damage counts for the
    // whole list.
    EXPECT_NE(set_record_field({kind_of_word("obj"), 0}, "obj_pri", "1").find("damaged"), std::string::npos);
    EXPECT_NE(rename_record({kind_of_word("obj"), 0}, "x").find("damaged"), std::string::npos);
    EXPECT_EQ(set_record_field({kind_of_word("shape"), 0}, "shape_type", "4"), "")
        << "other lists stay editable";
}

} // namespace
