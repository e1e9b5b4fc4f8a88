// Animation and name lists: record layouts of every group type, the record-size guard, and name texts.
#include "tests/tavo/test_lists_run.h"

using namespace sb;

namespace {

// Only some components are set. The expected dumps below therefore also rely on the defaults of a
// Transform: the untouched rotation axes print as 0 and the untouched scales as 1.
Transform transform() {
    Transform t;
    t.translate[0] = 1.5f;
    t.translate[1] = -2;
    t.translate[2] = 0;
    t.rotate_axis[1] = 1;
    t.rotate_expand_flag = 0x10;
    t.scale[2] = 2.5f;
    return t;
}

TEST(AnimationList, RecordsOfEveryType) {
    SceneBuilder b;
    b.addAnimGroup(2).frameRate(30).loop(1).rotOrder(0x21).frame(transform());
    b.addAnimGroup(3).key(4, 8, 1, transform());
    b.addAnimGroup(4).billboard(7, 9);
    ListRead r = read_scene(b.build());
    ASSERT_EQ(r.rc, 0) << r.error.message;
    // The sizes add up from the layout: each group has a 48-byte header, and its record takes 52
    // bytes for a frame, 64 for a key and 20 for a billboard, giving 100, 112 and 68. With the
    // 24-byte list header and three 4-byte size entries that makes 24 + 12 + 280 = 316. The
    // section stops before group 1, so the other two groups are checked separately.
    EXPECT_EQ(section(r.out, "---- AnimList ----", " @ AnimGroup(1)"),
              "---- AnimList ----\n"
              "0x000c0000\n"
              "header=       24\n"
              "size  =      316\n"
              "num   =        3\n"
              "k ext =        0\n"
              "u ext =        0\n"
              "0      100 bytes\n"
              "1      112 bytes\n"
              "2       68 bytes\n"
              " @ AnimGroup(0)\n"
              "0x000c0100\n"
              "index =        0\n"
              "header=       48\n"
              "size  =      100\n"
              "name  =       -1\n"
              "type  = 0x00000002\n"
              "f.rate=       30\n"
              "num   =        1\n"
              "loop  =        1\n"
              "rotation matrix order = 0x00000021\n"
              "k ext =        0\n"
              "u ext =        0\n"
              " Anim(0) 0x000c0103  index = 0, size = 52\n"
              "trans x = 1.5,\ty = -2,\tz = 0\n"
              "rotate x = 0,\ty = 1,\tz = 0,\texp. flag = 0x00000010\n"
              "scale  x = 1,\ty = 1,\tz = 2.5\n");
    // Starting the piece at the group's last header line proves that the record follows it
    // directly. Spacing differs between record types, for example "trans  x" here against "trans
    // x" for frames, so the texts can't be shared.
    EXPECT_TRUE(contains(r.out, "u ext =        0\n"
                                " Anim(0) 0x000c0104  index = 0, size = 64, key = 4\n"
                                "next k   =        8\n"
                                "interp   =        1\n"
                                "trans  x = 1.5,\ty = -2,\tz = 0\n"
                                "rotate x = 0,\ty = 1,\tz = 0, exp. flag = 0x00000010\n"
                                "scale  x = 1,\ty = 1,\tz = 2.5\n"));
    EXPECT_TRUE(contains(r.out, "u ext =        0\n"
                                " Anim(0) 0x000c0105  index =        0, size  =       20\n"
                                "lookat=        7\n"
                                "upper =        9\n"));
    EXPECT_FALSE(contains(r.out, "Warning"));
    // The stored table is checked as well as the text: the second argument of billboard(7, 9) must
    // land in the upper index.
    EXPECT_EQ(r.t.animg.at(2).Anim.at(0).billboard_anim.upper_obj_index, 9u);
}

// A group of another type has no records: one record title per anim_num, and no tag warnings.
TEST(AnimationList, GroupOfTypeOneHasNoRecords) {
    SceneBuilder b;
    // The count is raised without adding records, so the group stays 48 bytes while 48 + 20 * 2 =
    // 88 are claimed. That mismatch only warns, and the read goes on to the name list, which is
    // why a name is added.
    b.addAnimGroup(1).set(AnimGroupF::anim_num, 2);
    b.addName("after");
    ListRead r = read_scene(b.build());
    ASSERT_EQ(r.rc, 0) << r.error.message;
    EXPECT_TRUE(contains(r.out,
                         "num   =        2\n"
                         "loop  =        0\n"
                         "rotation matrix order = 0000000000\n"
                         "k ext =        0\n"
                         "u ext =        0\n"
                         " Anim(0)  Anim(1) ###### Warning!! ######:(AnimGroup 0)Some of number/size is "
                         "incorrect. 48 < 48 + 20* 2\n"
                         "---- NameList ----\n"));
    EXPECT_FALSE(contains(r.out, "irregular tag"));
    EXPECT_TRUE(r.t.animg.at(0).Anim.empty());
}

// A damaged count of billions on such a group prints no more titles than the list has bytes for
// 20-byte records, so the dump of a small file ends at once.
TEST(AnimationList, HugeCountOnAGroupWithoutRecordsIsBoundedByTheList) {
    SceneBuilder b;
    b.addAnimGroup(1).set(AnimGroupF::anim_num, 0xfffffff0u);
    ListRead r = read_scene(b.build());
    ASSERT_EQ(r.rc, 0) << r.error.message;
    size_t titles = 0;
    for (size_t at = r.out.find(" Anim("); at != std::string::npos; at = r.out.find(" Anim(", at + 1))
        ++titles;
    // Despite its name, this header field is used here as the list's size in bytes. One group
    // without records takes 24 + 4 + 48 = 76 bytes, so 76 / 20 allows 3 titles. The check for more
    // than zero keeps the equality from passing on an empty dump.
    u32 list_size = r.t.fh.anim_list_num;
    EXPECT_GT(titles, 0u);
    EXPECT_EQ(titles, list_size / 20);
}

TEST(AnimationList, RecordTagWarning) {
    SceneBuilder b;
    // 0x000c0105 is the tag of a billboard record, put on the second of two frames. A wrong record
    // tag is only a warning, unlike a wrong group tag, and the read still returns 0.
    b.addAnimGroup(0).frame({}).frame({}).setRecord(1, AnimF::anim_tag, 0x000c0105);
    ListRead r = read_scene(b.build());
    ASSERT_EQ(r.rc, 0);
    EXPECT_TRUE(contains(r.out,
                         "###### Warning!! #####:(AnimGroup 0:Anim 1)irregular tag. type = 0000000000, "
                         "tag = 0x000c0105\n"));
    // "Anim 0)" would appear only if the undamaged first record were also reported; the group's
    // own "AnimGroup 0:" doesn't match it.
    EXPECT_FALSE(contains(r.out, "Anim 0)"));
}

// Records are guarded by their size in the file, not by the 64-byte slot they are kept in: seven
// full frames or four billboards fill their list exactly and are read.
TEST(AnimationList, RecordsGuardedByTheirFileSize) {
    struct Case {
        u32 type;
        // Seven is the smallest frame count that tells the two sizes apart: the list is 76 + 7 *
        // 52 = 440 bytes, less than 7 * 64 = 448, whereas six frames give 388 against 384. Four
        // billboards make 156 bytes against 256. Keys take 64 bytes either way.
        int records;
    } cases[] = {{2, 7}, {0, 7}, {4, 4}, {3, 3}};
    for (const Case &c : cases) {
        SceneBuilder b;
        AnimRef g = b.addAnimGroup(c.type);
        for (int l = 0; l < c.records; ++l) {
            if (c.type == 4)
                g.billboard(u32(l), 0);
            else if (c.type == 3)
                g.key(u32(l), 0, 0, transform());
            else
                g.frame(transform());
        }
        ListRead r = read_scene(b.build());
        ASSERT_EQ(r.rc, 0) << "type " << c.type << ": " << r.error.message;
        EXPECT_EQ(r.t.animg.at(0).Anim.size(), std::size_t(c.records)) << "type " << c.type;
        EXPECT_FALSE(contains(r.out, "Warning")) << "type " << c.type;
    }
}

TEST(AnimationList, RecordCountBeyondListIsFatal) {
    SceneBuilder b;
    // The guard compares the records with the whole list, headers included. One frame makes a list
    // of 128 bytes, and a count of 3 claims 156. A count of 2 would claim only 104 and pass this
    // comparison, so don't lower it.
    b.addAnimGroup(2).frame({}).set(AnimGroupF::anim_num, 3);
    ListRead r = read_scene(b.build());
    EXPECT_EQ(r.rc, -1);
    EXPECT_EQ(r.error.message, "data error in --- AnimList ---\n list 128 bytes < data 52 * 3\n");
    // The dump must also carry the notice, ahead of the list's title, even though the read fails.
    EXPECT_TRUE(contains(r.out, "data error in list below\n---- AnimList ----\n"));
}

TEST(AnimationList, WrongGroupTagIsFatal) {
    SceneBuilder b;
    // The tag of a frame record stands where the group tag 0x000c0100 belongs. The message is
    // compared whole, so it names the found tag first and the expected one second.
    b.addAnimGroup(2).set(AnimGroupF::anim_group_tag, 0x000c0103);
    ListRead r = read_scene(b.build());
    EXPECT_EQ(r.rc, -1);
    EXPECT_EQ(r.error.message, "irregular tag ! 0x000c0103 != 0x000c0100\n");
}

// Four characters fill one word with no zero; five take two words padded with three zeros.
TEST(NameList, TextsOfFourAndFiveCharacters) {
    SceneBuilder b;
    b.addName("cube");
    b.addName("plane");
    b.addName("");
    ListRead r = read_scene(b.build());
    ASSERT_EQ(r.rc, 0) << r.error.message;
    // Each name has a 16-byte header plus its padded text: 20, 24 and 16 bytes, and 24 + 12 + 60 =
    // 96 for the list. The empty name has no text word at all.
    EXPECT_EQ(section(r.out, "---- NameList ----", "@@@@"),
              "---- NameList ----\n"
              "0x00110000\n"
              "      24\n"
              "size =       96\n"
              "num  =        3\n"
              "k ext =        0\n"
              "u ext =        0\n"
              "0       20 bytes\n"
              "1       24 bytes\n"
              "2       16 bytes\n"
              " name(0) tag=0x00110100,index = 0,  name = cube\n"
              " name(1) tag=0x00110100,index = 1,  name = plane\n"
              " name(2) tag=0x00110100,index = 2,  name = \n");
    ASSERT_EQ(r.t.tavoname.size(), 3u);
    // The stored characters keep the padding but gain no terminator: "cube" is exactly four chars,
    // "plane" eight. Code using node_name must bound itself by its size.
    EXPECT_EQ(r.t.tavoname[0].node_name, (std::vector<char>{'c', 'u', 'b', 'e'}));
    EXPECT_EQ(r.t.tavoname[1].node_name.size(), 8u);
}

// The text ends at the stated length or at a zero byte, whichever comes first.
TEST(NameList, TextEndsEarlyAtZero) {
    SceneBuilder b;
    // name_size counts the 16-byte header, so this states four characters and the zero after "ab"
    // ends the text first. The next name states three, and the length cuts "abcdefg" to "abc".
    b.addName("ab").set(NameF::name_size, 16 + 4);
    b.addName("abcdefg").set(NameF::name_size, 16 + 3);
    ListRead r = read_scene(b.build());
    ASSERT_EQ(r.rc, 0);
    EXPECT_TRUE(contains(r.out, "index = 0,  name = ab\n"));
    EXPECT_TRUE(contains(r.out, "index = 1,  name = abc\n"));
}

TEST(NameList, TextLengthBeyondListIsFatal) {
    struct Case {
        u32 header_size, name_size;
    } cases[] = {{16, 16 + 400}, {20, 16}, {16, 0xffffffff}};
    for (const Case &c : cases) {
        SceneBuilder b;
        b.addName("abcd").set(NameF::name_header_size, c.header_size).set(NameF::name_size, c.name_size);
        ListRead r = read_scene(b.build());
        EXPECT_EQ(r.rc, -1) << c.header_size << " " << c.name_size;
        // Only the start of the message is compared, since the claimed word count differs between
        // cases.
        EXPECT_TRUE(contains(r.error.message, "data error in --- NameList ---\n list 48 bytes < data 4 * "))
            << r.error.message;
    }
}

} // namespace
