// Setting the texture and material fields by name, as tavoedit set does: every value field is
// stored and saved, structural ones are refused.
#include <gtest/gtest.h>

#include "edit_fixture.h"
#include "tavo/edit/record_edit.h"

#include <bit>
#include <cstring>
#include <string>

namespace {

// Texture 0 is still and texture 1 animated, which leaves tex_2 as the first index without a
// record.
sb::Bytes oneMaterialAndTexture() {
    sb::SceneBuilder b;
    b.addTexImage(sb::Bytes(32, 1));
    b.addMaterial().tex(0);
    b.addTexture().still(4, 4, 4, 4, 0, 0, 0);
    b.addTexture().animated(8, 8).imageKey(0, 0);
    return b.build();
}

// Every value field of the record, set to a value of its own kind that differs per field; the
// saved file holds each.
template <class Header>
void setsEveryValueField(const char *word, u32 index, const Header &(*back)(const TavoTables &, u32)) {
    const TavoKind &kind = *kind_of_word(word);
    ASSERT_TRUE(edit_test::load(oneMaterialAndTexture()));
    std::vector<std::pair<const TavoField *, u32>> expected;
    u32 n = 0;
    for (const TavoField &f : kind.fields) {
        if (!f.editable())
            continue;
        ++n;
        // n counts only the editable fields, so no two integers and no two floats are alike: the
        // third field gets "3.5" if it is a float, otherwise "0x30", which is 48. A half is exact
        // in binary, so the parsed text can be compared bit for bit.
        std::string text =
            f.kind == ValueKind::flt ? std::to_string(n) + ".5" : "0x" + std::to_string(n) + "0";
        u32 word =
            f.kind == ValueKind::flt ? std::bit_cast<u32>(float(n) + 0.5f) : std::stoul(text, nullptr, 16);
        EXPECT_EQ(set_record_field({&kind, index}, f.name, text), "") << f.name;
        expected.emplace_back(&f, word);
    }
    // Saving waits until every field is set, so a field that overwrote a neighbour set earlier is
    // caught.
    auto saved = edit_test::save();
    ASSERT_TRUE(saved.clean()) << saved.dump;
    const Header &h = back(saved.back, index);
    // Each field is compared as the raw 4-byte word at its offset from the start of the header,
    // which serves floats and integers alike.
    for (const auto &[f, word] : expected) {
        u32 stored;
        std::memcpy(&stored, reinterpret_cast<const char *>(&h) + f->offset, 4);
        EXPECT_EQ(stored, word) << f->name;
    }
}

// Header is named explicitly because it can't be deduced from a lambda. The lambdas spell out a
// reference return type, since a deduced one would be a copy and would not match the function
// pointer.
TEST(SetTexMatField, EveryValueFieldIsStoredAndSaved) {
    setsEveryValueField<Mat_area0>(
        "mat", 0, [](const TavoTables &t, u32 i) -> const Mat_area0 & { return t.mat[i].h; });
    setsEveryValueField<TexHeader>(
        "tex", 1, [](const TavoTables &t, u32 i) -> const TexHeader & { return t.tex[i].h; });
}

// Besides fields that belong to the record's structure, the cases cover values that don't parse
// and a missing record. "0x1g" begins as valid hex, so the whole text has to be a number, not just
// its start.
TEST(SetTexMatField, FieldsThatShapeTheRecordAreRefused) {
    struct Case {
        const char *node, *field, *value, *reason;
    } cases[] = {
        {"tex_0", "tex_anim", "1", "layout"},         {"tex_0", "tex_data_area_size", "4", "size"},
        {"tex_0", "tex_header_size", "4", "size"},    {"tex_0", "tex_name_index", "0", "rename"},
        {"mat_0", "tex_num", "0", "count"},           {"mat_0", "local_light_index", "0", "link"},
        {"mat_0", "prim_red", "red", "not a number"}, {"mat_0", "usr_flag0", "0x1g", "usr_flag0"},
        {"tex_2", "tex_type", "1", "no record 2"},
    };
    ASSERT_TRUE(edit_test::load(oneMaterialAndTexture()));
    sb::Bytes before;
    tavowrite_memory(tavo_tables, before);
    for (const Case &c : cases) {
        NodeRef node;
        std::string reason = parse_node(c.node, node);
        // The field is tried only if the node parsed; otherwise the parser's reason is the one
        // compared.
        if (reason.empty())
            reason = set_record_field(node, c.field, c.value);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.node << " " << c.field << ": " << reason;
    }
    sb::Bytes after;
    tavowrite_memory(tavo_tables, after);
    EXPECT_EQ(before, after);
}

} // namespace
