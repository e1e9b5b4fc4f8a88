// The scene, environment, camera and light lists: their dumps, warnings, link lines and fatal errors.
#include <gtest/gtest.h>

#include "tests/support/scene_builder.h"
#include "tests/tavo/tavo_test_util.h"

using namespace tavotest;
using sb::LH;

namespace {

// The dump from the first line that starts with `from` up to (not including) the first line that
// starts with `to` after it (or to the end).
std::string section(const std::string &out, const std::string &from, const std::string &to = "") {
    // When `from` does not occur the result is empty, so a comparison fails with a readable
    // difference instead of substr throwing.
    std::size_t a = out.find(from);
    if (a == std::string::npos)
        return "";
    // The search for `to` starts behind the text of `from`, so a `to` equal to `from` finds the
    // next such line and not the same one.
    std::size_t b = to.empty() ? std::string::npos : out.find(to, a + from.size());
    return out.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

std::string after_header(const std::string &out) {
    return section(out, "---- SceneList ----");
}

// ---------------------------------------------------------------- scene

TEST(SceneList, SceneOnlyFileDumpsHeaderSceneAndLinksOnly) {
    sb::SceneBuilder b;
    // Five links of 4 bytes after the 44-byte scene header give the 64 in the dump.
    b.scene().cfg(0x12).objLink(0).objLink(3).envLink(1).camLink(2).lightLink(4);
    ReadRun run = read_bytes(b.build());
    ASSERT_EQ(run.rc, 0) << run.err;
    // The @@@@ lines come after all the link words. Their second pair of names reads scene_0 for
    // objects and environments but plain scene for cameras and lights.
    EXPECT_EQ(after_header(run.out),
              "---- SceneList ----\n"
              "0x00010000\n      44\n      64\n"
              "CFG  0x00000012\n"
              "name       -1\nobj         2\nenv         1\ncam         1\nlight       1\n"
              "       0\n       0\n"
              "obj link = 0\nobj link = 3\nenv link = 1\ncam link = 2\nlight link = 4\n"
              "@@@@ scene_0 obj_0 scene_0 obj_0\n"
              "@@@@ scene_0 obj_3 scene_0 obj_3\n"
              "@@@@ scene_0 env_1 scene_0 env_1\n"
              "@@@@ scene_0 cam_2 scene cam_2\n"
              "@@@@ scene_0 light_4 scene light_4\n");
}

TEST(SceneList, BlocksAreKeptAndDumped) {
    sb::SceneBuilder b;
    b.scene().objLink(1).kExt({0, 0, 0, 5}).uExt({1, 2, 3, 4, 5, 6, 7, 8});
    TavoTables t;
    ReadRun run = read_bytes(b.build(), &t);
    ASSERT_EQ(run.rc, 0) << run.err;
    EXPECT_EQ(t.scenel.k_ext, (ExtBlock{0, 0, 0, 5}));
    EXPECT_EQ(t.scenel.u_ext.size(), 8u);
    EXPECT_NE(run.out.find("obj link = 1\n---- KOR_EXT ----\n0x00000005  \n"
                           "---- USER_EXT ----\n0x01020304  0x05060708  \n@@@@ scene_0 obj_1"),
              std::string::npos)
        << run.out;
}

// A scene whose sizes do not add up: message, no dump, no links, and the next list is still read.
TEST(SceneList, SizeErrorSkipsTheSceneAndGoesOn) {
    // Either field alone breaks the sum. The true scene size is 44 + 4 * 1 = 48, so a size of 99
    // disagrees with it, and 99 object links would need 44 + 396 = 440.
    for (u32 field : {u32(sb::SceneF::scene_size), u32(sb::SceneF::scene_obj_link_num)}) {
        sb::SceneBuilder b;
        b.scene().objLink(1).set(field, 99);
        b.addEnv();
        TavoTables t;
        ReadRun run = read_bytes(b.build(), &t);
        EXPECT_EQ(run.rc, 0);
        EXPECT_EQ(run.err, "size error. (scene list)\n");
        EXPECT_EQ(run.out.find("---- SceneList ----"), std::string::npos);
        EXPECT_EQ(run.out.find("@@@@"), std::string::npos);
        EXPECT_TRUE(t.scene_obj_link_index.empty());
        // The environment list is still found, so its position must not be derived from the
        // scene's own, wrong sizes.
        EXPECT_NE(run.out.find("---- EnvList ----"), std::string::npos);
    }
}

// A header size below 44 that makes the identity hold would carry the link words past the list.
TEST(SceneList, SmallHeaderSizeIsASizeError) {
    sb::SceneBuilder b;
    b.scene().objLink(1).set(sb::SceneF::scene_header_size, 40).set(sb::SceneF::scene_size, 48);
    b.addEnv();
    sb::Bytes f = b.build();
    // Shrink the scene list by 4 bytes so that 40 + 4 * 1 + 0 + 0 = 44 = its size.
    f.erase(f.begin() + 100 + 44, f.begin() + 100 + 48);
    // The file header has to match the shortened bytes, or its size checks would refuse the file
    // before the scene is looked at. With the sum now holding at 44, only a lower limit on the
    // scene header size can catch the 40.
    sb::put32(f, sb::FH::scene_list_num, 44);
    sb::put32(f, sb::FH::file_size, u32(f.size()));
    sb::put32(f, 100 + sb::SceneF::scene_size, 44);
    ReadRun run = read_bytes(f);
    EXPECT_EQ(run.rc, 0);
    EXPECT_EQ(run.err, "size error. (scene list)\n");
}

TEST(SceneList, ShorterThanItsHeader) {
    sb::SceneBuilder b;
    sb::Bytes f = b.build();
    // Only 20 of the 44 scene header bytes remain. The file header is set to 120 = 100 + 20, so
    // its own checks pass and the scene reader is the one that has to notice.
    f.resize(100 + 20);
    sb::put32(f, sb::FH::scene_list_num, 20);
    sb::put32(f, sb::FH::file_size, 120);
    ReadRun run = read_bytes(f);
    EXPECT_EQ(run.rc, 0);
    EXPECT_EQ(run.err, "size error. (scene list)\n");
}

TEST(SceneList, WrongTagIsFatal) {
    sb::SceneBuilder b;
    b.scene().set(sb::SceneF::scene_header_tag, 0x00010100);
    ReadRun run = read_bytes(b.build());
    // Unlike a size error, a wrong tag stops the whole read; the message gives the tag found first
    // and the expected one second.
    EXPECT_EQ(run.rc, -1);
    EXPECT_EQ(run.error.kind, TavoErrorKind::data);
    EXPECT_EQ(run.err, "irregular tag ! 0x00010100 != 0x00010000\n");
}

// ---------------------------------------------------------------- environment and camera

TEST(EnvList, DumpOfOneEnvironment) {
    sb::SceneBuilder b;
    b.addEnv().nameIndex(3).fog(1, 0xff, 10, 20).fill(0x55, 0).bgSprite(2, 7);
    ReadRun run = read_bytes(b.build());
    ASSERT_EQ(run.rc, 0) << run.err;
    // The list size 84 is the 24-byte list header, one 4-byte entry in the item size table and the
    // 56-byte item. The line with 0 and 56 bytes shows that table entry.
    EXPECT_EQ(section(run.out, "---- EnvList"), "---- EnvList ----\n"
                                                "0x00100000\n      24\n"
                                                "size    =       84\n"
                                                "env_num =        1\n"
                                                "k ext =        0\nu ext =        0\n"
                                                "       0       56 bytes\n"
                                                " @ env(0)\n"
                                                "0x00100100\n"
                                                "index =        0\nsize  =       56\nname  =        3\n"
                                                "fog   = 0x00000001\nfog color = 0x000000ff\n"
                                                "fog near  =       10\nfog far   =       20\n"
                                                "fill color = 0x00000055\nfill depth = 0000000000\n"
                                                "bg sprite img =        2\nbg sprite depth =        7\n"
                                                "k ext =        0\nu ext =        0\n");
}

// Warning lines come after the items, each with its numbers.
TEST(EnvList, Warnings) {
    struct Case {
        const char *name;
        std::function<void(sb::SceneBuilder &)> spoil;
        std::vector<std::string> warnings;
    };
    // In an env_size warning the left number is the entry in the item size table and the right one
    // is the item's own field. An item that claims 60 therefore warns twice: once against its
    // entry of 56, once because 56 plus its empty blocks is not 60. Changing the entry to 64
    // instead upsets the list sum: the list has 24 + 8 + 56 + 56 = 144 bytes, but the entries now
    // add up to 152.
    const Case cases[] = {
        {"list size field",
         [](sb::SceneBuilder &b) { b.list(sb::ListKind::Env).set(LH::list_size, 88); },
         {"###### Warning!! ######:env_list_size; 84 != 88"}},
        {"item size 60",
         [](sb::SceneBuilder &b) { b.addEnv().set(sb::EnvF::env_size, 60); },
         {"###### Warning!! ######:env_size; 56 != 60",
          "###### Warning!! ######:(Env 1)Some of number/size is incorrect. 60 != 56 + 0 + 0"}},
        {"own index",
         [](sb::SceneBuilder &b) { b.addEnv().set(sb::EnvF::this_env_index, 5); },
         {"###### Warning!! ######:this_env_index; 1 != 5"}},
        {"item size table",
         [](sb::SceneBuilder &b) {
             b.addEnv();
             b.list(sb::ListKind::Env).itemSize(1, 64);
         },
         {"###### Warning!! ######:(EnvList)Some of size/byte data is incorrect. 144 != 24 + 4*2 + 56 + 64 + "
          "0 + 0",
          "###### Warning!! ######:env_size; 64 != 56"}},
    };
    for (const Case &c : cases) {
        sb::SceneBuilder b;
        b.addEnv();
        c.spoil(b);
        ReadRun run = read_bytes(b.build());
        ASSERT_EQ(run.rc, 0) << c.name << run.err;
        EXPECT_EQ(lines_with(run.out, "Warning"), c.warnings) << c.name;
        // Warnings follow the last item's dump.
        EXPECT_GT(run.out.find("Warning"), run.out.rfind(" @ env(")) << c.name;
    }
}

TEST(EnvList, ItemBlocksAndListBlocks) {
    sb::SceneBuilder b;
    // The two blocks add 4 and 8 bytes to the 56 of the item, so its table entry reads 68. They
    // count as part of the item's size, which is why no warning may appear.
    b.addEnv().kExt({0, 0, 0, 1}).uExt({0, 0, 0, 2, 0, 0, 0, 3});
    b.list(sb::ListKind::Env).kExt({0, 0, 0, 9});
    TavoTables t;
    ReadRun run = read_bytes(b.build(), &t);
    ASSERT_EQ(run.rc, 0) << run.err;
    EXPECT_EQ(lines_with(run.out, "Warning"), std::vector<std::string>{});
    ASSERT_EQ(t.env.size(), 1u);
    EXPECT_EQ(t.env[0].k_ext, (ExtBlock{0, 0, 0, 1}));
    EXPECT_EQ(t.env[0].u_ext.size(), 8u);
    EXPECT_EQ(t.envl.k_ext, (ExtBlock{0, 0, 0, 9}));
    EXPECT_TRUE(t.envl.u_ext.empty());
    EXPECT_NE(run.out.find(
                  "       0       68 bytes\n---- KOR_EXT ----\n0x00000009  \n-----------------\n @ env(0)"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("u ext =        8\n---- KOR_EXT ----\n0x00000001  \n"
                           "---- USER_EXT ----\n0x00000002  0x00000003  \n"),
              std::string::npos)
        << run.out;
}

TEST(CamList, DumpOfOneCamera) {
    sb::SceneBuilder b;
    b.addCamera()
        .type(2)
        .clip(0.5f, 1000, 1, -1, 0.75f, -0.75f)
        .perspective(45, 1.5f, 1)
        .objects(0, 1, 0xffffffff);
    // The second camera claims 80 bytes while its table entry and its contents say 76, which gives
    // two warnings but does not stop the read. Its title line also marks where the first camera's
    // dump must end.
    b.addCamera().set(sb::CamF::cam_size, 80);
    ReadRun run = read_bytes(b.build());
    ASSERT_EQ(run.rc, 0) << run.err;
    EXPECT_NE(run.out.find(" @ cam(0)\n0x000e0100\nindex =        0\nsize  =       76\nname  =       -1\n"
                           "type  = 0x00000002\n"
                           "cam near clip   = 0.5\ncam far clip    = 1000\ncam right clip  = 1\n"
                           "cam left clip   = -1\ncam top clip    = 0.75\ncam bottom clip = -0.75\n"
                           "cam fovy   = 45\ncam aspect = 1.5\ncam scale  = 1\n"
                           "cam lookat obj =        0\ncam eye obj    =        1\ncam up obj     =       -1\n"
                           "k ext =        0\nu ext =        0\n @ cam(1)\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(lines_with(run.out, "Warning"),
              (std::vector<std::string>{
                  "###### Warning!! ######:cam_size; 76 != 80",
                  "###### Warning!! ######:(Cam 1)Some of number/size is incorrect. 80 != 76 + 0 + 0"}));
}

// ---------------------------------------------------------------- lights

TEST(LightList, DirectionalRecordsHaveTitles) {
    sb::SceneBuilder b;
    // Each directional call gives a colour and then a direction. Two records of 36 bytes after the
    // 48-byte light header make the 120 shown as the light's size.
    b.addLight(0).ambient(0.25f, 0.5f, 1).directional(1, 0, 0, 0, 0, -1).directional(0, 1, 0, 1, 0, 0);
    TavoTables t;
    ReadRun run = read_bytes(b.build(), &t);
    ASSERT_EQ(run.rc, 0) << run.err;
    ASSERT_EQ(t.light.size(), 1u);
    ASSERT_EQ(t.light[0].DirLight.size(), 2u);
    EXPECT_EQ(t.light[0].DirLight[1].dir.dir_x, 1.0f);
    EXPECT_EQ(section(run.out, " @ light(0)"),
              " @ light(0)\n0x000f0100\n"
              "index =        0\nheader=       48\nsize  =      120\n"
              "name  =       -1\ntype  = 0000000000\n"
              "ambient_r = 0.25\nambient_g = 0.5\nambient_b = 1\n"
              "dir_light_num =        2\nk ext =        0\nu ext =        0\n"
              " @@ DirLight(0)\n0x000f0101  index =        0, size  =       36\n"
              "color r = 1\ncolor g = 0\ncolor b = 0\n"
              "dir x = 0\ndir y = 0\ndir z = -1\n"
              " @@ DirLight(1)\n0x000f0101  index =        1, size  =       36\n"
              "color r = 0\ncolor g = 1\ncolor b = 0\n"
              "dir x = 1\ndir y = 0\ndir z = 0\n");
}

TEST(LightList, PositionalRecordsHaveNoTitles) {
    sb::SceneBuilder b;
    b.addLight(1).positional(1, 1, 1, 2, 3, 4, 0.5f, 0.25f).positional(1, 1, 1, 5, 6, 7, 0, 0);
    TavoTables t;
    ReadRun run = read_bytes(b.build(), &t);
    ASSERT_EQ(run.rc, 0) << run.err;
    // Positional records share the DirLight vector with directional ones but are read through pos.
    // They take 44 bytes instead of 36, the two extra floats being dir_a1 and dir_a2.
    EXPECT_EQ(t.light[0].DirLight[0].pos.dir_a2, 0.25f);
    EXPECT_EQ(run.out.find("DirLight"), std::string::npos);
    EXPECT_NE(run.out.find("u ext =        0\n0x000f0102  index =        0, size  =       44\n"
                           "color r = 1\ncolor g = 1\ncolor b = 1\n"
                           "pos x = 2\npos y = 3\npos z = 4\ndir a1 = 0.5\ndir a2 = 0.25\n"
                           "0x000f0102  index =        1, size  =       44\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(lines_with(run.out, "pos ").size(), 6u);
    EXPECT_EQ(lines_with(run.out, "dir a").size(), 4u);
}

TEST(LightList, OtherTypesHaveNoRecords) {
    sb::SceneBuilder b;
    b.addLight(2).set(sb::LightF::dir_light_num, 3);
    TavoTables t;
    ReadRun run = read_bytes(b.build(), &t);
    ASSERT_EQ(run.rc, 0) << run.err;
    // The light's type decides whether records are read at all, so the vector stays empty although
    // the count field says 3.
    EXPECT_TRUE(t.light[0].DirLight.empty());
    // 48 < 48 + 4 * 3: the record count the size cannot hold is only a warning.
    EXPECT_EQ(lines_with(run.out, "Warning"),
              std::vector<std::string>{
                  "###### Warning!! ######:(Light 0)Some of number/size is incorrect. 48 < 48 + 4* 3"});
}

// Ten or more directional records do not fit the list when counted in 44-byte slots, but they fit in
// their 36 bytes each: the well-formed list is read.
TEST(LightList, ManyDirectionalRecordsAreRead) {
    sb::SceneBuilder b;
    sb::LightRef l = b.addLight(0);
    // The list takes 24 + 4 + 48 + 12 * 36 = 508 bytes, less than the 12 * 44 = 528 that a check
    // with the larger record size would ask for. The x direction carries the loop index, so the
    // value 11 below identifies the last record.
    for (int i = 0; i < 12; ++i)
        l.directional(1, 1, 1, float(i), 0, 0);
    TavoTables t;
    ReadRun run = read_bytes(b.build(), &t);
    ASSERT_EQ(run.rc, 0) << run.err;
    ASSERT_EQ(t.light[0].DirLight.size(), 12u);
    EXPECT_EQ(t.light[0].DirLight[11].dir.dir_x, 11.0f);
    EXPECT_EQ(lines_with(run.out, " @@ DirLight(").size(), 12u);
    EXPECT_EQ(lines_with(run.out, "Warning").size(), 0u);
}

TEST(LightList, RecordCountBeyondTheListIsFatal) {
    sb::SceneBuilder b;
    b.addLight(0).directional(1, 1, 1, 0, 0, 1).set(sb::LightF::dir_light_num, 100);
    ReadRun run = read_bytes(b.build());
    EXPECT_EQ(run.rc, -1);
    EXPECT_EQ(run.error.kind, TavoErrorKind::data);
    // 24 + 4 + 48 + 36 = 112 bytes of list
    EXPECT_EQ(run.err, "data error in --- LightList ---\n list 112 bytes < data 36 * 100\n");
    // A fatal error in a list also dumps that list to the normal output, under its own heading,
    // while the message goes to the error stream.
    EXPECT_NE(run.out.find("data error in list below\n---- LightList ----\n0x000f0000  "), std::string::npos);
}

// A count the list size allows but the bytes after the light do not: the unnamed guard.
TEST(LightList, RecordsPastTheEndOfTheListAreFatal) {
    sb::SceneBuilder b;
    // The list has 24 + 4 + 48 + 44 = 120 bytes, so two records of 44, 88 in all, pass the check
    // against the whole list. Behind the light header only 44 bytes are left, however, and the
    // second guard reports the 88 wanted as 4 * 22.
    b.addLight(1).positional(1, 1, 1, 0, 0, 0, 0, 0).set(sb::LightF::dir_light_num, 2);
    ReadRun run = read_bytes(b.build());
    EXPECT_EQ(run.rc, -1);
    EXPECT_EQ(run.err, "data error in --- LightList ---\n list 44 bytes < data 4 * 22\n");
}

TEST(LightList, IrregularRecordTag) {
    sb::SceneBuilder b;
    // Record 1 gets the positional tag inside a light of type 0. That is reported with the light's
    // and the record's index, but the read still succeeds, unlike a wrong tag on an item or on the
    // scene.
    b.addLight(0).directional(1, 1, 1, 0, 0, 1).directional(1, 1, 1, 0, 0, 1).setRecord(1, 0, 0x000f0102);
    ReadRun run = read_bytes(b.build());
    ASSERT_EQ(run.rc, 0) << run.err;
    EXPECT_EQ(
        lines_with(run.out, "Warning"),
        std::vector<std::string>{"###### Warning!! #####:(Light 0:Light 1)irregular tag. type = 0000000000, "
                                 "tag = 0x000f0102"});
}

// ---------------------------------------------------------------- fatal errors

TEST(FatalErrors, ItemTagLeavesTheLoadedSceneUntouched) {
    sb::SceneBuilder good;
    good.scene().camLink(0);
    good.addCamera();
    ASSERT_EQ(read_bytes(good.build(), nullptr, Into::process).rc, 0);

    sb::SceneBuilder b;
    b.addEnv().set(sb::EnvF::env_tag, 0x00100101);
    ReadRun run = read_bytes(b.build(), nullptr, Into::process);
    EXPECT_EQ(run.rc, -1);
    EXPECT_EQ(run.error.kind, TavoErrorKind::data);
    EXPECT_EQ(run.err, "irregular tag ! 0x00100101 != 0x00100100\n");
    EXPECT_EQ(run.error.message, run.err);
    EXPECT_EQ(cam.size(), 1u);
    // The refused file did have an environment, so an empty env shows that nothing read before the
    // error reaches the process-wide tables; the camera and its link from the first file stay.
    EXPECT_TRUE(env.empty());
    EXPECT_EQ(scene_cam_link_index, std::vector<u32>{0});
}

TEST(FatalErrors, ItemSizeTableBeyondTheList) {
    sb::SceneBuilder b;
    b.addEnv();
    // Thirty table entries would need 120 bytes, more than the 84 the list has. In the dump the
    // claimed count is 0x1e, the list size 0x54, and the last word, 0x38, is the one real entry of
    // 56.
    b.list(sb::ListKind::Env).set(LH::num, 30);
    ReadRun run = read_bytes(b.build());
    EXPECT_EQ(run.rc, -1);
    EXPECT_EQ(run.err, "data error in --- EnvList ---\n list 84 bytes < data 4 * 30\n");
    // The dump shows the list's own words and nothing beyond them.
    EXPECT_NE(run.out.find("data error in list below\n---- EnvList ----\n"
                           "0x00100000  0x00000018  0x00000054  0x0000001e  0000000000  0000000000  \n"
                           "0x00000038  \n"),
              std::string::npos)
        << run.out;
}

TEST(FatalErrors, ExtensionBlockPastTheList) {
    sb::SceneBuilder b;
    // The camera is the last item, so no bytes follow it in the list; 1000 bytes of block are
    // reported as 250 words of 4.
    b.addCamera().set(sb::CamF::user_extension_block_size, 1000);
    ReadRun run = read_bytes(b.build());
    EXPECT_EQ(run.rc, -1);
    EXPECT_EQ(run.err, "data error in --- CamList ---\n list 0 bytes < data 4 * 250\n");
}

using FatalDeathTest = ::testing::Test;

// In the programs a fatal data error ends the process with status -1.
TEST(FatalDeathTest, EndsTheProcessWithStatus255) {
    sb::SceneBuilder b;
    b.addEnv().set(sb::EnvF::env_tag, 7);
    TempFile file(b.build());
    // No error record is passed in the options here, unlike in the tests that expect -1 back, so
    // the read ends the process. EXPECT_EXIT runs it in a child and matches the message against
    // the child's stderr. An exit status keeps only its low eight bits, which turns -1 into 255.
    EXPECT_EXIT(
        {
            TavoReadOptions opt;
            opt.out = nullptr;
            tavoread(file.path(), opt);
        },
        ::testing::ExitedWithCode(255), "irregular tag ! 0x00000007 != 0x00100100");
}

// ---------------------------------------------------------------- printlist

TEST(Printlist, WordsPerLine) {
    struct Case {
        u32 bytes;
        const char *text;
    };
    // Only whole words are printed: 3 bytes give just the title, and 10 bytes give two words. A
    // line holds six words, so 24 bytes fill one line exactly and 28 bytes start a second. Asking
    // for 100 bytes stops at the eight words the 32-byte block has.
    const Case cases[] = {
        {0, "---- L ----\n"},
        {3, "---- L ----\n"},
        {10, "---- L ----\n0x00010203  0x04050607  \n"},
        {24, "---- L ----\n0x00010203  0x04050607  0x08090a0b  0x0c0d0e0f  0x10111213  0x14151617  \n"},
        {28, "---- L ----\n0x00010203  0x04050607  0x08090a0b  0x0c0d0e0f  0x10111213  0x14151617  \n"
             "0x18191a1b  \n"},
        // never beyond the block, whatever num says
        {100, "---- L ----\n0x00010203  0x04050607  0x08090a0b  0x0c0d0e0f  0x10111213  0x14151617  \n"
              "0x18191a1b  0x1c1d1e1f  \n"},
    };
    // Each byte holds its own offset, so a printed word tells where it was read: 0x04050607 comes
    // from offset 4.
    std::vector<std::uint8_t> block(32);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = std::uint8_t(i);
    for (const Case &c : cases) {
        Capture cap;
        {
            // The inner scope destroys DumpOut before the text is fetched, so the comparison sees
            // the output as it stands after the destructor has run.
            DumpOut out(cap.fp());
            printlist(out, block, c.bytes, "L");
        }
        EXPECT_EQ(cap.text(), c.text) << c.bytes;
    }
}

} // namespace
