// Object, shape, part and material lists: dumps, warnings, link lines and the failure paths.
#include "tests/tavo/test_lists_run.h"

using namespace sb;

namespace {

// Gathers the link lines whose first name is of the given kind, in dump order and each with its
// line end. The marker includes "@@@@ " and the underscore, so for "mat" a line such as "@@@@
// shape_0 mat_1" is not taken, because mat is its second name there. The search goes on from the
// line end just found, so a line is taken once. If the last line had no line end, substr would
// clip to the rest of the text and the next find, starting from npos, would end the loop. No match
// gives an empty string.
std::string links_of(const std::string &dump, const std::string &kind) {
    std::string lines;
    std::size_t at = 0;
    std::string marker = "@@@@ " + kind + "_";
    while ((at = dump.find(marker, at)) != std::string::npos) {
        std::size_t end = dump.find('\n', at);
        lines += dump.substr(at, end + 1 - at);
        at = end;
    }
    return lines;
}

// Compares the whole text of one object, so a change in a label, a column width or the order of
// the fields fails here. The later object tests check only the parts of the dump they are about.
TEST(ObjectList, DumpsEveryFieldAndArray) {
    SceneBuilder b;
    // Two detail levels and one child add 2 distances, 2 links and 1 child word to the 88 fixed
    // bytes: 88 + 4*(2 + 2 + 1) = 108, the size expected below. The fields get differing values
    // where possible, so that two swapped fields show up in the text.
    b.addObject()
        .state(1)
        .type(2)
        .group(3)
        .pri(0x10)
        .render(1, 0x01d00000, 0xabc, 0)
        .billboard(1)
        .parent(0xffffffff)
        .shapeLink(0)
        .matLink(kNone)
        .animLink(kNone)
        .collLink(7)
        .lod(1.5f, 1)
        .lod(100.0f, 2)
        .child(1);
    // These two objects and the shape keep the links 1, 2 and 0 of the first object within the
    // scene. They have no arrays, so each object is the bare 88 bytes.
    b.addObject();
    b.addObject();
    b.addShape();
    ListRead r = read_scene(b.build());
    ASSERT_EQ(r.rc, 0) << r.error.message;
    // Hexadecimal fields holding zero are expected as 0000000000, without 0x: that is what printf
    // gives for a zero under the # flag with a width of ten, and the dump keeps to it. Distances
    // are in %g style, so 100.0f is shown as 100. All distances come before all detail links, as
    // two arrays and not as pairs.
    EXPECT_EQ(section(r.out, " @ obj(0)", " @ obj(1)"), " @ obj(0)\n"
                                                        "0x00020100\n"
                                                        "index =        0\n"
                                                        "size  =      108\n"
                                                        "name  =       -1\n"
                                                        "state = 0x00000001\n"
                                                        "type  = 0x00000002\n"
                                                        "group =        3\n"
                                                        "pri   = 0x00000010\n"
                                                        "render cycle = 0x00000001\n"
                                                        "render_pri = 0x01d00000\n"
                                                        "render_type0 = 0x00000abc\n"
                                                        "render_type1 = 0000000000\n"
                                                        "billbd= 0x00000001\n"
                                                        "LOD   =        2\n"
                                                        "child =        1\n"
                                                        "parent link = 0xffffffff\n"
                                                        "shape link  = 0000000000\n"
                                                        "mat link    = 0xffffffff\n"
                                                        "anim link   = 0xffffffff\n"
                                                        "coll link   = 0x00000007\n"
                                                        "k ext   =        0\n"
                                                        "u ext   =        0\n"
                                                        "LOD_dist   0 = 1.5\n"
                                                        "LOD_dist   1 = 100\n"
                                                        "LOD_link   0 =        1\n"
                                                        "LOD_link   1 =        2\n"
                                                        "child link  = 0x00000001\n");
    // The list size is the 24-byte head, three 4-byte entries of the size table and the objects:
    // 24 + 4*3 + 108 + 88 + 88 = 320. The table follows the head directly, one line for each
    // object with its index and size, and the first object comes right after it.
    EXPECT_TRUE(contains(r.out,
                         "---- ObjList ----\n0x00020000\nheader  =       24 bytes\n"
                         "size    =      320 bytes\nobj_num =        3\nk ext   =        0\n"
                         "u ext   =        0\n       0      108\n       1       88\n       2       88\n"
                         " @ obj(0)\n"));
    // Level-of-detail links make no link lines; the shape link 0 and the child do.
    EXPECT_EQ(links_of(r.out, "obj"), "@@@@ obj_0 shape_0 obj_0 shape_0\n@@@@ obj_0 obj_1 obj_0 obj_1\n");
    // Every size and index here agrees with the data, so a warning would mean that one of the
    // checks has the wrong sum. This is the counterpart of the warning tests that follow.
    EXPECT_FALSE(contains(r.out, "Warning"));
    ASSERT_EQ(r.t.obj.size(), 3u);
    // The two arrays are also checked in the parsed table, since a right dump alone would not show
    // that the values were kept for later use.
    EXPECT_EQ(r.t.obj[0].obj_lod_dist, (std::vector<float>{1.5f, 100.0f}));
    EXPECT_EQ(r.t.obj[0].obj_lod_link, (std::vector<u32>{1, 2}));
    EXPECT_TRUE(r.t.obj[1].obj_lod_dist.empty());
}

TEST(ObjectList, IdentityWarningNamesItsTerms) {
    SceneBuilder b;
    // The arrays make the object 88 + 4*5 = 108 bytes, and the forced size field says 112. Only
    // the field is wrong, the data behind it is complete, so the object is still read and the
    // mismatch ends as a warning with a return code of 0.
    b.addObject().lod(1, 0).lod(2, 0).child(0).set(ObjF::obj_size, 112);
    ListRead r = read_scene(b.build());
    ASSERT_EQ(r.rc, 0);
    // The terms are the fixed 88 bytes, then the counts of distances, detail links and children,
    // then the sizes of the two extension blocks, both 0 here. The count of detail levels appears
    // twice because it sizes two arrays.
    EXPECT_TRUE(contains(r.out, "###### Warning!! ######:(Obj 0)Some of number/size is incorrect."
                                "112 != 88 + 4*(2 + 2 + 1) + 0 + 0\n"));
}

TEST(ObjectList, ListWarningsInOrder) {
    SceneBuilder b;
    // The 8-byte block makes the object 88 + 8 = 96 bytes, and its own size field says so. That
    // keeps the object's own sum right, so no such warning comes between the four expected ones.
    b.addObject().set(ObjF::this_obj_index, 5).kExt(Bytes(8, 0xee));
    // Three places now disagree: the list's size field says 1000, its size table gives item 0 as
    // 90, and the object itself says 96. Each disagreement has its own warning, and the wrong
    // index 5 adds the fourth.
    b.list(ListKind::Obj).set(LH::list_size, 1000).itemSize(0, 90);
    ListRead r = read_scene(b.build());
    ASSERT_EQ(r.rc, 0);
    // The list size kept in the file header is not touched by the forced fields, so it serves as
    // the true value. The first two warnings put it on their left side.
    u32 size = r.t.fh.obj_list_num;
    // One joined string is compared and not four separate ones, so the order counts and nothing
    // may be printed in between: first the two checks on the list, then the size table against the
    // object, then the index. The second sum uses the table's 90, giving 24 + 4 + 90 = 118.
    std::string expected = "###### Warning!! ######:obj_list_size; " + std::to_string(size) + " != 1000\n" +
                           "###### Warning!! ######:(ObjList)Some of size/byte data is incorrect. " +
                           std::to_string(size) + " != 24 + 4*1 + 90 + 0 + 0\n" +
                           "###### Warning!! ######:obj_size; 90 != 96\n" +
                           "###### Warning!! ######:this_obj_index; 0 != 5\n";
    EXPECT_TRUE(contains(r.out, expected)) << r.out;
    // The block is shown as 32-bit words, so 8 bytes make two words. Each word, the last one too,
    // is followed by two blanks.
    EXPECT_TRUE(contains(r.out, "---- KOR_EXT ----\n0xeeeeeeee  0xeeeeeeee  \n"));
}

TEST(ObjectList, NoLinksPrintNoLines) {
    SceneBuilder b;
    // kNone in a link field means that there is no target, and such a field must not turn into a
    // line naming object 0xffffffff or the like. With no children either, the object gives no line
    // at all.
    b.addObject().shapeLink(kNone).matLink(kNone).animLink(kNone);
    ListRead r = read_scene(b.build());
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(links_of(r.out, "obj"), "");
}

// A wrong item tag ends the parsing of the object list only: the dump, warnings and links cover the
// objects before it, and the lists after it are read.
TEST(ObjectList, WrongItemTagStopsThatListOnly) {
    SceneBuilder b;
    // The wrong index 9 is put in on purpose: its warning shows that the checks still run for the
    // objects read before the list was given up.
    b.addObject().shapeLink(0).set(ObjF::this_obj_index, 9);
    // The tag differs from the right 0x00020100 in its last digit only, so the check has to
    // compare the full value and not just the upper half.
    b.addObject().shapeLink(0).set(ObjF::obj_tag, 0x00020101);
    // A sound object behind the bad one. Reading must not pick up again here, so its shape link
    // may not appear among the lines below.
    b.addObject().shapeLink(0);
    b.addShape();
    b.addPart().matIndex(0);
    ListRead r = read_scene(b.build());
    ASSERT_EQ(r.rc, 0);
    // The read returns 0 and still leaves text in the error message, so the return code alone does
    // not tell whether a list was cut short. The tag is printed in hexadecimal without 0x, padded
    // with blanks.
    EXPECT_EQ(r.error.message, "obj[1].h.obj_tag=    20101\ndata error. (Obj list)\n");
    // Object 1 is dropped completely and not kept half read: the table holds just the objects
    // whose tag was accepted.
    ASSERT_EQ(r.t.obj.size(), 1u);
    EXPECT_TRUE(contains(r.out, " @ obj(0)\n"));
    EXPECT_FALSE(contains(r.out, " @ obj(1)\n"));
    EXPECT_TRUE(contains(r.out, "       2       88\n")); // the whole size table is shown
    EXPECT_TRUE(contains(r.out, "this_obj_index; 0 != 9\n"));
    // Links are made from the parsed objects, so the shape links of objects 1 and 2 leave no trace
    // although both are in the file.
    EXPECT_EQ(links_of(r.out, "obj"), "@@@@ obj_0 shape_0 obj_0 shape_0\n");
    EXPECT_TRUE(contains(r.out, "---- ShapeList ----\n"));
    // The part list comes after the object list in the file, so its link line shows that reading
    // went on past the damaged list at the right position.
    EXPECT_EQ(links_of(r.out, "part"), "@@@@ part_0 mat_0 part_0 mat_0\n");
}

TEST(ObjectList, ChildCountBeyondListIsFatal) {
    SceneBuilder b;
    // The data holds one child, the count claims 1000. The list is 24 + 4 + 88 + 4 = 120 bytes,
    // and 1000 children would need 4000, so the count is refused by comparing it with the size of
    // the list.
    b.addObject().child(1).set(ObjF::obj_child_num, 1000);
    ListRead r = read_scene(b.build());
    EXPECT_EQ(r.rc, -1);
    EXPECT_EQ(r.error.kind, TavoErrorKind::data);
    EXPECT_EQ(r.error.message, "data error in --- ObjList ---\n list 120 bytes < data 4 * 1000\n");
    // After a fatal error the list is written as raw words, its list tag first, under its usual
    // title. The two blanks after the first word tell this form from the normal dump, where the
    // tag stands alone on its line.
    EXPECT_TRUE(contains(r.out, "data error in list below\n---- ObjList ----\n0x00020000  "));
}

TEST(ObjectList, LevelOfDetailCountBeyondListIsFatal) {
    SceneBuilder b;
    // This is the largest positive signed count. Four times it is 0x1fffffffc, which does not fit
    // in 32 bits, so a limit check on a wrapped product could misjudge it. The test wants the same
    // fatal data error as for a plainly too large count, and leaves the numbers in the message
    // open.
    b.addObject().set(ObjF::obj_lod_num, 0x7fffffff);
    ListRead r = read_scene(b.build());
    EXPECT_EQ(r.rc, -1);
    EXPECT_EQ(r.error.kind, TavoErrorKind::data);
    EXPECT_TRUE(contains(r.error.message, "data error in --- ObjList ---\n"));
}

TEST(ShapeList, DumpAndLinks) {
    SceneBuilder b;
    // Two part links bring the shape to 40 + 4*2 = 48 bytes, and the list to 24 + 4*2 + 48 + 40 =
    // 120. The scene has no material and no part, so the links point at nothing: the link lines
    // are written from the numbers alone, without looking for the target.
    b.addShape().type(0x12).triLink(3).matLink(1).partLink(0).partLink(4);
    b.addShape();
    ListRead r = read_scene(b.build());
    ASSERT_EQ(r.rc, 0);
    // The size table of this list differs from that of the object list: the index is left-aligned
    // in eight columns and the size follows without padding. Both forms are part of the expected
    // text.
    EXPECT_EQ(section(r.out, "---- ShapeList ----", " @ shape(1)"), "---- ShapeList ----\n"
                                                                    "0x00030000\n"
                                                                    "      24\n"
                                                                    "size =      120\n"
                                                                    "num  =        2\n"
                                                                    "k ext =        0\n"
                                                                    "u ext =        0\n"
                                                                    "0       48\n"
                                                                    "1       40\n"
                                                                    " @ shape(0)\n"
                                                                    "0x00030100\n"
                                                                    "index =        0\n"
                                                                    "size  =       48\n"
                                                                    "name  =       -1\n"
                                                                    "type  = 0x00000012\n"
                                                                    "tri link = 0x00000003\n"
                                                                    "mat link = 0x00000001\n"
                                                                    "part num  =        2\n"
                                                                    "k ext =        0\n"
                                                                    "u ext =        0\n"
                                                                    "part link = 0000000000\n"
                                                                    "part link = 0x00000004\n");
    // The material line comes first, then one line for each part link in stored order. The tri
    // link 3 is dumped above but makes no line, and the second shape, left without links, adds
    // none.
    EXPECT_EQ(links_of(r.out, "shape"), "@@@@ shape_0 mat_1 shape_0 mat_1\n"
                                        "@@@@ shape_0 part_0 shape_0 part_0\n"
                                        "@@@@ shape_0 part_4 shape_0 part_4\n");
}

TEST(ShapeList, IdentityWarning) {
    SceneBuilder b;
    // One part link makes the shape 44 bytes while the forced field says 40, the size of a shape
    // without parts. The warning shows the sum as terms, 40 + 4*1 and the two extension blocks.
    b.addShape().partLink(0).set(ShapeF::shape_size, 40);
    ListRead r = read_scene(b.build());
    EXPECT_TRUE(contains(r.out, "###### Warning!! ######:(Shape 0)Some of number/size is incorrect. "
                                "40 != 40 + 4*1 + 0 + 0\n"));
}

// A list tag that is an item tag: the head is dumped with nothing after it, the process goes on.
TEST(ShapeList, ItemTagAsListTagIsRefusedWithoutEndingTheRead) {
    SceneBuilder b;
    b.addShape().partLink(0).matLink(0);
    // 0x00030100 is the tag of a single shape; the list should have 0x00030000. The false size 5
    // is there to show that the head is printed as stored.
    b.list(ListKind::Shape).set(LH::list_tag, 0x00030100).set(LH::list_size, 5);
    b.addPart().matIndex(0);
    ListRead r = read_scene(b.build());
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.error.message, "irregular tag !    30100\ndata error. (Shape list)\n");
    // The section runs up to the title of the next list, so this also proves that no size table,
    // no shape and no warning follows the head. The wrong size 5 therefore goes without a size
    // warning once the tag is refused.
    EXPECT_EQ(section(r.out, "---- ShapeList ----", "---- PartList ----"), "---- ShapeList ----\n"
                                                                           "0x00030100\n"
                                                                           "      24\n"
                                                                           "size =        5\n"
                                                                           "num  =        1\n"
                                                                           "k ext =        0\n"
                                                                           "u ext =        0\n");
    // The head says one shape, but neither the shape nor the size table is filled. Code that uses
    // the parsed lists must go by the length of the vectors here and not by the count in the head.
    EXPECT_TRUE(r.t.shape.empty());
    EXPECT_TRUE(r.t.shplh.shape_num_byte.empty());
    EXPECT_EQ(links_of(r.out, "part"), "@@@@ part_0 mat_0 part_0 mat_0\n");
}

TEST(ShapeList, WrongItemTagStopsThatListOnly) {
    SceneBuilder b;
    b.addShape().partLink(0);
    // 0x00020100 is the right tag for an object but not for a shape, so a tag known from another
    // list is refused as well. Shape 0 before it is kept together with its link.
    b.addShape().partLink(1).set(ShapeF::shape_tag, 0x00020100);
    b.addPart();
    ListRead r = read_scene(b.build());
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.error.message, "shape[1].h.shape_tag=    20100\ndata error. (Shape list)\n");
    EXPECT_EQ(r.t.shape.size(), 1u);
    EXPECT_EQ(links_of(r.out, "shape"), "@@@@ shape_0 part_0 shape_0 part_0\n");
    EXPECT_TRUE(contains(r.out, " @ part(0)\n"));
}

TEST(ShapeList, CountBeyondListIsFatal) {
    SceneBuilder b;
    b.addShape();
    // With one shape the list is 24 + 4 + 40 = 68 bytes, while a size table for 100 shapes would
    // take 400. A count that cannot fit ends the whole read with -1, unlike a wrong tag, which
    // only ends this list.
    b.list(ListKind::Shape).set(LH::num, 100);
    ListRead r = read_scene(b.build());
    EXPECT_EQ(r.rc, -1);
    EXPECT_EQ(r.error.message, "data error in --- ShapeList ---\n list 68 bytes < data 4 * 100\n");
}

// Material index 0 is a link; only 0x80000000 means none.
TEST(PartList, MaterialIndexZeroIsALink) {
    SceneBuilder b;
    // Three triangles starting from 5 are stored as the indices 5, 6 and 7, so the part is 36 +
    // 4*3 = 48 bytes.
    b.addPart().matIndex(0).triGroup(2).tris(5, 3);
    b.addPart().matIndex(kNoMat);
    ListRead r = read_scene(b.build());
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(links_of(r.out, "part"), "@@@@ part_0 mat_0 part_0 mat_0\n");
    EXPECT_EQ(section(r.out, " @ part(0)", " @ part(1)"), " @ part(0)\n"
                                                          "0x00090100\n"
                                                          "index =        0\n"
                                                          "size  =       48\n"
                                                          "name  =       -1\n"
                                                          "mat   =        0\n"
                                                          "tri_g_index =        2\n"
                                                          "tri num  =        3\n"
                                                          "k ext =        0\n"
                                                          "u ext =        0\n"
                                                          "tri index 0        =        5\n"
                                                          "tri index 1        =        6\n"
                                                          "tri index 2        =        7\n");
    // The value for no material, 0x80000000, is printed as a signed decimal, which makes it
    // -2147483648.
    EXPECT_TRUE(contains(r.out, "mat   = -2147483648\ntri_g_index"));
    // Part 1 has no triangles, so its text must end without an index line. The section stops at
    // the first link line, since the links are written after the parts.
    EXPECT_FALSE(contains(section(r.out, " @ part(1)", "@@@@"), "tri index"));
}

// Both kinds of damage end the read with -1 here. For the item tag this differs from objects and
// shapes, where a wrong one ends that list only and the read returns 0.
TEST(PartList, FailuresEndTheRead) {
    struct Case {
        const char *what;
        u32 offset, value;
        const char *message;
    } cases[] = {
        {"item tag", PartF::part_tag, 0x00090101, "irregular tag ! 0x00090101 != 0x00090100\n"},
        {"triangle count", PartF::part_tri_num, 20,
         "data error in --- PartList ---\n list 68 bytes < data 4 * 20\n"},
    };
    for (const Case &c : cases) {
        SceneBuilder b;
        b.addPart().tri(1).set(c.offset, c.value);
        ListRead r = read_scene(b.build());
        EXPECT_EQ(r.rc, -1) << c.what;
        EXPECT_EQ(r.error.message, c.message) << c.what;
    }
}

TEST(MaterialList, DumpAndLinks) {
    SceneBuilder b;
    // Three textures make the material 104 + 4*3 = 116 bytes. Only the first and the last of the
    // user flags are set, so a shift by one place in that row would show. The alpha of 1e7 is out
    // of the range a colour needs, but makes %g change to its exponent form, 1e+07.
    b.addMaterial()
        .type(1)
        .shade(2)
        .combiner(3, 4, 5, 6)
        .prim(0.5f, 1, 0.25f, 1e7f)
        .usrFlag(0, 0xa)
        .usrFlag(7, 0xb)
        .localLight(4)
        .tex(0)
        .tex(3)
        .tex(1);
    ListRead r = read_scene(b.build());
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(section(r.out, " @ mat(0)", "@@@@"), " @ mat(0)\n"
                                                   "0x000a0100\n"
                                                   "index =        0\n"
                                                   "size  =      116\n"
                                                   "name  =       -1\n"
                                                   "type  = 0x00000001\n"
                                                   "shade type  = 0x00000002\n"
                                                   "color type0 = 0x00000003\n"
                                                   "color type1 = 0x00000004\n"
                                                   "alpha type0 = 0x00000005\n"
                                                   "alpha type1 = 0x00000006\n"
                                                   "prim_red    = 0.5\n"
                                                   "prim_green  = 1\n"
                                                   "prim_blue   = 0.25\n"
                                                   "prim_alpha  = 1e+07\n"
                                                   "usr_flag0   = 0x0000000a\n"
                                                   "usr_flag1   = 0000000000\n"
                                                   "usr_flag2   = 0000000000\n"
                                                   "usr_flag3   = 0000000000\n"
                                                   "usr_flag4   = 0000000000\n"
                                                   "usr_flag5   = 0000000000\n"
                                                   "usr_flag6   = 0000000000\n"
                                                   "usr_flag7   = 0x0000000b\n"
                                                   "local light =        4\n"
                                                   "tex num  =        3\n"
                                                   "k ext =        0\n"
                                                   "u ext =        0\n"
                                                   "tex index = 0000000000\n"
                                                   "tex index = 0x00000003\n"
                                                   "tex index = 0x00000001\n");
    // The lines keep the order in which the textures are stored, 0, 3, 1, and are not sorted. The
    // local light 4 is dumped but gives no line.
    EXPECT_EQ(links_of(r.out, "mat"), "@@@@ mat_0 tex_0 mat_0 tex_0\n"
                                      "@@@@ mat_0 tex_3 mat_0 tex_3\n"
                                      "@@@@ mat_0 tex_1 mat_0 tex_1\n");
}

TEST(MaterialList, IdentityWarningAndBlocks) {
    SceneBuilder b;
    // One texture and five extension bytes make 104 + 4*1 + 5 = 113 bytes in truth, against the
    // forced 104.
    b.addMaterial().tex(0).uExt(Bytes{1, 2, 3, 4, 5}).set(MatF::mat_size, 104);
    ListRead r = read_scene(b.build());
    ASSERT_EQ(r.rc, 0);
    // The block is printed in whole 32-bit words, so of the five bytes only the first four appear.
    // The parsed table, checked at the end, keeps all five.
    EXPECT_TRUE(contains(r.out, "---- USER_EXT ----\n0x01020304  \n"));
    EXPECT_TRUE(contains(r.out, "###### Warning!! ######:(Mat 0)Some of number/size is incorrect. "
                                "104 != 104 + 4*1 + 0 + 5\n"));
    EXPECT_EQ(r.t.mat[0].u_ext, (Bytes{1, 2, 3, 4, 5}));
}

} // namespace
