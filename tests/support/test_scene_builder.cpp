/*
 * Builds scenes with SceneBuilder and checks the bytes against literal sizes, tags and offsets. A
 * typical test describes a scene, calls build() and then reads words back at positions taken from
 * layout(), which is asked for after the build. consistent() joins that layout to the separate
 * size walk. Further tests force wrong words to show that the walk reports them, and build a large
 * scene twice to compare the bytes.
 */
#include "tests/support/big_scene.h"
#include "tests/support/full_scene.h"
#include "tests/support/scene_builder.h"
#include "tests/support/scene_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace sb;

namespace {

// The file passes the independent walk, and the builder's layout agrees with it.
::testing::AssertionResult consistent(const Bytes &f, const Layout &lay) {
    std::string problem = firstInconsistency(f);
    if (!problem.empty())
        return ::testing::AssertionFailure() << problem;
    // Lists must lie back to back from the end of the header. In a scene-only file the running
    // offset goes from 100 to 144, and the absent lists must then report offset 144 and size 0.
    uint32_t at = get32(f, FH::file_header_num);
    for (int k = 0; k < kListKinds; ++k) {
        ListKind kind = static_cast<ListKind>(k);
        if (lay.offset(kind) != at || lay.size(kind) != get32(f, headerSizeField(kind)))
            return ::testing::AssertionFailure() << listName(kind) << " layout";
        at += lay.size(kind);
        std::vector<uint32_t> walked = itemOffsets(f, kind);
        // An empty walk, as for an absent list, gives nothing to compare, so the layout's item
        // offsets are not checked then.
        if (!walked.empty() && walked != lay.itemOffset[k])
            return ::testing::AssertionFailure() << listName(kind) << " item offsets";
    }
    return ::testing::AssertionSuccess();
}

Bytes block(size_t n, uint8_t fill) {
    return Bytes(n, fill);
}

TEST(SceneBuilder, SceneOnlyFileIsHeaderAndScene) {
    SceneBuilder b;
    Bytes f = b.build();
    ASSERT_EQ(f.size(), 144u);
    EXPECT_EQ(get32(f, FH::version), kVersion);
    EXPECT_EQ(get32(f, FH::scene_list_num), 44u);
    // Starts at 1 because kind 0 is the scene, which even an untouched builder writes.
    for (int k = 1; k < kListKinds; ++k)
        EXPECT_EQ(get32(f, headerSizeField(static_cast<ListKind>(k))), 0u);
    EXPECT_EQ(get32(f, 100 + SceneF::scene_header_tag), 0x00010000u);
    EXPECT_EQ(get32(f, 100 + SceneF::scene_size), 44u);
    EXPECT_TRUE(consistent(f, b.layout()));
}

TEST(SceneBuilder, EveryListKindAddsUp) {
    SceneBuilder b;
    describeFullScene(b);
    Bytes f = b.build();
    // An absent list passes the walk too, so the full scene must first be shown to fill all of
    // them.
    for (int k = 0; k < kListKinds; ++k)
        EXPECT_GT(b.layout().listSize[k], 0u) << listName(static_cast<ListKind>(k));
    EXPECT_TRUE(consistent(f, b.layout()));
    // Building twice gives the same bytes: the builder's state is not consumed.
    EXPECT_EQ(b.build(), f);
}

// Item sizes of the records with variable parts, as the file layout defines them.
TEST(SceneBuilder, ItemSizes) {
    SceneBuilder b;
    b.addLight(1)
        .positional(1, 1, 1, 0, 0, 0, 0, 0)
        .positional(1, 1, 1, 0, 0, 0, 0, 0)
        .positional(1, 1, 1, 0, 0, 0, 0, 0);
    b.addLight(0).directional(1, 1, 1, 0, 0, 1).kExt(block(4, 0));
    b.addObject().lod(1, 1).lod(2, 2).child(3);
    b.addTexture().animated(8, 8).scaleKey(0, 8, 8).imageKey(0, 0).imageKey(1, 1);
    b.addTexture();
    b.addAnimGroup(0).frame({});
    b.addAnimGroup(3).key(0, 0, 0, {});
    b.addAnimGroup(4).billboard(1, 2).billboard(1, 2);
    b.addName("abcd");
    b.addName("abcde");
    b.addTexImage(block(17, 1));
    Bytes f = b.build();
    const Layout &lay = b.layout();
    // Values are sums of a fixed part and the variable parts. Object 0 has 88 bytes, two lod
    // records of 8 and a child word of 4, so 108. Texture 0's data area is 20 + 4 * (3 + 4) = 48,
    // which its item size adds to 52 to give 100.
    struct Case {
        ListKind kind;
        uint32_t item, field, value;
    } cases[] = {
        {ListKind::Light, 0, LightF::light_size, 48 + 3 * 44},
        {ListKind::Light, 0, LightF::dir_light_num, 3},
        {ListKind::Light, 1, LightF::light_size, 48 + 36 + 4},
        {ListKind::Obj, 0, ObjF::obj_size, 88 + 16 + 4},
        {ListKind::Obj, 0, ObjF::obj_lod_num, 2},
        {ListKind::Tex, 0, TexF::tex_data_area_size, 20 + 4 * (3 + 4)},
        {ListKind::Tex, 0, TexF::tex_size, 52 + 48},
        {ListKind::Tex, 0, TexAnimF::tex_tile_img_num, 2},
        {ListKind::Tex, 1, TexF::tex_size, 52 + 28},
        {ListKind::Anim, 0, AnimGroupF::anim_group_size, 48 + 52},
        {ListKind::Anim, 1, AnimGroupF::anim_group_size, 48 + 64},
        {ListKind::Anim, 2, AnimGroupF::anim_group_size, 48 + 40},
        {ListKind::Name, 0, NameF::name_size, 20},
        {ListKind::Name, 1, NameF::name_size, 21},
        {ListKind::TexImg, 0, TexImgF::tex_img_size, 24 + 17},
    };
    for (const Case &c : cases)
        EXPECT_EQ(get32(f, lay.item(c.kind, c.item) + c.field), c.value)
            << listName(c.kind) << " item " << c.item << " field " << c.field;
    // Record tags follow the owner's type.
    EXPECT_EQ(get32(f, lay.item(ListKind::Light, 0) + 48), 0x000f0102u);
    EXPECT_EQ(get32(f, lay.item(ListKind::Light, 1) + 48), 0x000f0101u);
    EXPECT_EQ(get32(f, lay.item(ListKind::Anim, 0) + 48), 0x000c0101u);
    EXPECT_EQ(get32(f, lay.item(ListKind::Anim, 2) + 48 + 20 + 4), 1u); // second billboard's own index
    // A four-character name fills one word with no terminating zero; five take two words.
    EXPECT_EQ(lay.item(ListKind::Name, 1) - lay.item(ListKind::Name, 0), 20u);
    // The image list ends right after the item's 24 + 17 = 41 bytes, with no rounding up to a
    // whole word.
    EXPECT_EQ(lay.offset(ListKind::TexImg) + lay.size(ListKind::TexImg), lay.item(ListKind::TexImg, 0) + 41);
    EXPECT_TRUE(consistent(f, lay));
}

TEST(SceneBuilder, ForcedWordsWinOverComputedOnes) {
    SceneBuilder b;
    // The object really takes 88 bytes, while its own field is forced to 112 and its table entry
    // to 100, so the two overrides can be told apart.
    b.addObject().set(ObjF::obj_size, 112).set(ObjF::this_obj_index, 7);
    b.addLight(0).directional(1, 1, 1, 0, 0, 1).setRecord(0, LightRecF::dir_light_tag, 0x000f0102);
    b.list(ListKind::Obj).itemSize(0, 100).set(LH::list_size, 1);
    b.header().set(FH::file_size, 5).version(0x00010098);
    b.scene().set(SceneF::scene_size, 40);
    Bytes f = b.build();
    // The layout keeps the real positions, so the words can be found although the stored list size
    // is 1. The file stays 144 + 116 + 112 = 372 bytes long.
    const Layout &lay = b.layout();
    EXPECT_EQ(get32(f, lay.item(ListKind::Obj, 0) + ObjF::obj_size), 112u);
    EXPECT_EQ(get32(f, lay.item(ListKind::Obj, 0) + ObjF::this_obj_index), 7u);
    EXPECT_EQ(get32(f, lay.item(ListKind::Light, 0) + 48), 0x000f0102u);
    // The size table follows the 24-byte list header, so this word is the entry of item 0.
    EXPECT_EQ(get32(f, lay.offset(ListKind::Obj) + 24), 100u);
    EXPECT_EQ(get32(f, lay.offset(ListKind::Obj) + LH::list_size), 1u);
    EXPECT_EQ(get32(f, FH::file_size), 5u);
    EXPECT_EQ(get32(f, FH::version), 0x00010098u);
    EXPECT_EQ(get32(f, lay.offset(ListKind::Scene) + SceneF::scene_size), 40u);
    // Only the forced words changed: the physical layout is that of the consistent file.
    EXPECT_EQ(f.size(), 100u + 44 + (24 + 4 + 88) + (24 + 4 + 48 + 36));
}

TEST(SceneBuilder, EmptyListIsAbsentUnlessAsked) {
    SceneBuilder b;
    // Neither Env nor Cam has items, but present() makes Cam take the 24 bytes of a bare list
    // header.
    b.list(ListKind::Cam).present();
    Bytes f = b.build();
    EXPECT_EQ(get32(f, FH::env_list_num), 0u);
    EXPECT_EQ(get32(f, FH::cam_list_num), 24u);
    EXPECT_TRUE(consistent(f, b.layout()));
}

TEST(SceneBuilder, WriteFileReplacesTargetOnlyWhenComplete) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("scene_builder_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    SceneBuilder b;
    describeFullScene(b);
    std::string path = (dir / "a.tavo").string();
    b.writeFile(path);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    Bytes got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, b.build());
    EXPECT_THROW(b.writeFile((dir / "missing" / "b.tavo").string()), std::runtime_error);
    // The one entry is a.tavo, so neither write left another file in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    // A failed EXPECT does not leave the test, so the clean-up still runs after a mismatch.
    fs::remove_all(dir);
}

} // namespace

namespace {

// The independent walk catches each kind of forced fault, so tests that rely on it are sound.
TEST(SceneCheck, FindsForcedFaults) {
    struct Case {
        const char *what;
        void (*spoil)(SceneBuilder &);
        const char *problem;
    } cases[] = {
        {"file size", [](SceneBuilder &b) { b.header().set(FH::file_size, 1); }, "file_size"},
        {"scene size", [](SceneBuilder &b) { b.scene().set(SceneF::scene_size, 48); }, "SceneList: sizes"},
        {"object size", [](SceneBuilder &b) { b.addObject().set(ObjF::obj_size, 112); },
         "ObjList: item 0 size"},
        {"own index", [](SceneBuilder &b) { b.addPart().set(PartF::this_part_index, 3); },
         "PartList: item 0 own"},
        {"table entry", [](SceneBuilder &b) { b.list(ListKind::Mat).itemSize(0, 100); },
         "MatList: item 0 size"},
        {"image blocks", [](SceneBuilder &b) { b.addTexImage(Bytes(32, 0)).kExt(Bytes(4, 1)); },
         "TexImgList: list size"},
        {"list tag", [](SceneBuilder &b) { b.list(ListKind::Env).set(LH::list_tag, 0x00100100); },
         "EnvList: list tag"},
    };
    for (const Case &c : cases) {
        // A fresh builder for each case keeps one forced word out of the next.
        SceneBuilder b;
        // Gives the table entry case an item 0 whose size it can force.
        b.addMaterial();
        c.spoil(b);
        // Searching back from position 0 can match only at the start, so 0 means the message
        // begins with problem.
        EXPECT_EQ(firstInconsistency(b.build()).rfind(c.problem, 0), 0u)
            << c.what << ": " << firstInconsistency(b.build());
    }
}

} // namespace

namespace {

TEST(BigScene, IsConsistentDeterministicAndNearItsSize) {
    const uint64_t target = 1 << 20;
    SceneBuilder a, b;
    BigSceneCounts n = describeBigScene(a, target);
    // The second builder gets the same target, so any input other than the target would show as
    // differing bytes.
    describeBigScene(b, target);
    Bytes f = a.build();
    EXPECT_EQ(firstInconsistency(f), "");
    EXPECT_EQ(f, b.build());
    // For 1048576 bytes the tolerance allows roughly 943719 to 1153433.
    EXPECT_NEAR(static_cast<double>(f.size()), static_cast<double>(target), target * 0.1);
    EXPECT_GT(n.objects, 500u);
    EXPECT_GT(n.images, 10u);
    for (int k = 0; k < kListKinds; ++k)
        EXPECT_GT(get32(f, headerSizeField(static_cast<ListKind>(k))), 0u)
            << listName(static_cast<ListKind>(k));
}

} // namespace
