// Texture and texture image lists: still and animated data areas, texel dumps, and the texture image
// list's non-fatal failure paths.
#include "tests/tavo/test_lists_run.h"

using namespace sb;

namespace {

TEST(TextureList, StillTexture) {
    SceneBuilder b;
    // A still texture has seven words of data, so its area is 28 bytes, the texture 52 + 28 = 80
    // and the list 24 + 4 + 80 = 108. The seven values are all different, so a mix-up in their
    // order would be seen.
    b.addTexture().type(0x205).wrap(1, 2).frameRate(3).still(32, 16, 8, 4, 2, 1, 5);
    ListRead r = read_scene(b.build());
    ASSERT_EQ(r.rc, 0) << r.error.message;
    EXPECT_EQ(section(r.out, "---- TexList ----", "\n\n"), "---- TexList ----\n"
                                                           "0x000b0000\n"
                                                           "      24\n"
                                                           "size =      108\n"
                                                           "num  =        1\n"
                                                           "k ext =        0\n"
                                                           "u ext =        0\n"
                                                           "0       80\n"
                                                           " @ tex(0)\n"
                                                           "0x000b0100\n"
                                                           "index =        0\n"
                                                           "size  =       80\n"
                                                           "name  =       -1\n"
                                                           "type  = 0x00000205\n"
                                                           "tex wrap s = 0x00000001\n"
                                                           "tex wrap t = 0x00000002\n"
                                                           "tex_anim   = 0000000000\n"
                                                           "tex data area size =       28 bytes\n"
                                                           "tex anim frame rate =        3\n"
                                                           "k ext =        0\n"
                                                           "u ext =        0\n"
                                                           "img_w  =       32\n"
                                                           "img_h  =       16\n"
                                                           "tile_w =        8\n"
                                                           "tile_h =        4\n"
                                                           "offset x =        2\n"
                                                           "offset y =        1\n"
                                                           "img index =        5\n");
}

// One scale key, no offset keys, two image keys: a 48-byte area and eight array lines, the offset
// lines without numbers.
TEST(TextureList, AnimatedTextureArrayLines) {
    SceneBuilder b;
    // The area starts with five words: width, height and the three key counts. Scale and offset
    // keys take three words each, image keys two, so the size is 20 + 4*(1*3 + 0*3 + 2*2) = 48.
    b.addTexture().animated(64, 32).scaleKey(0, 16, 8).imageKey(0, 1).imageKey(10, 2);
    ListRead r = read_scene(b.build());
    ASSERT_EQ(r.rc, 0) << r.error.message;
    EXPECT_TRUE(contains(r.out, "tex data area size =       48 bytes\n"));
    // The keys are stored by array and not key by key: both image key times stand on one line and
    // both image indices on the next. Each number is followed by a blank, which is why an empty
    // array leaves just the label and its blank.
    EXPECT_TRUE(contains(r.out, "img_w  =       64\n"
                                "img_h  =       32\n"
                                "tile scale  =        1\n"
                                "tile offset =        0\n"
                                "tile img    =        2\n"
                                "tile scale key =        0 \n"
                                "tile width =       16 \n"
                                "tile height =        8 \n"
                                "tile offset key = \n"
                                "tile offset x = \n"
                                "tile offset y = \n"
                                "tile image key =        0       10 \n"
                                "tile image index =        1        2 \n"));
    EXPECT_FALSE(contains(r.out, "Warning"));
    const TexData_ANIM_ON &a = r.t.tex.at(0).texdata.anim_on;
    EXPECT_EQ(a.tex_tile_img_index, (std::vector<u32>{1, 2}));
}

TEST(TextureList, NoScaleKeysNoArrayLines) {
    SceneBuilder b;
    // Without a scale key the dump stops after the three counts, even though an offset key and an
    // image key are present. Only the text is shortened: the offset y of 2 is still found in the
    // parsed table at the end.
    b.addTexture().animated(64, 32).offsetKey(0, 1, 2).imageKey(0, 1);
    ListRead r = read_scene(b.build());
    ASSERT_EQ(r.rc, 0);
    EXPECT_TRUE(contains(r.out, "tile offset =        1\ntile img    =        1\n"));
    EXPECT_FALSE(contains(r.out, "tile offset key"));
    EXPECT_FALSE(contains(r.out, "tile image key"));
    EXPECT_EQ(r.t.tex.at(0).texdata.anim_on.tex_tile_offset_y, (std::vector<u32>{2}));
}

TEST(TextureList, Warnings) {
    SceneBuilder b;
    // One scale key makes the area 20 + 4*3 = 32 bytes and the whole texture 52 + 32 = 84. The
    // forced area size of 20 would be right for an area without keys, so it disagrees with the
    // texture's size and with the key counts.
    b.addTexture().animated(8, 8).scaleKey(0, 8, 8).set(TexF::tex_data_area_size, 20);
    ListRead r = read_scene(b.build());
    ASSERT_EQ(r.rc, 0);
    // The data area is read by its counts, not by its size field; both warnings name the numbers.
    EXPECT_TRUE(contains(r.out, "###### Warning!! ######:(Tex 0)Some of number/size is incorrect. "
                                "84 != 52 + 4*20 + 0 + 0\n"
                                "###### Warning!! ######:(Tex 0)Some of num data is incorrect. "
                                "20 != 20 + 4*(1 * 3 + 0 * 3 + 0 * 2)"));
}

TEST(TextureList, KeyCountBeyondListIsFatal) {
    SceneBuilder b;
    // Four times this count is exactly 2^32, which is 0 in 32 bits. A limit check on such a
    // product would find nothing too large, so the count itself has to be held against the list.
    b.addTexture().animated(8, 8).imageKey(0, 0).set(TexAnimF::tex_tile_img_num, 0x40000000);
    ListRead r = read_scene(b.build());
    EXPECT_EQ(r.rc, -1);
    EXPECT_EQ(r.error.kind, TavoErrorKind::data);
    EXPECT_TRUE(contains(r.error.message, "data error in --- TexList ---\n"));
}

// Makes n bytes that rise by 0x11: 0x00, 0x11 and so on up to 0xff at index 15. The cast keeps the
// low byte, so index 16, which is 272, gives 0x10. Within the first 17 bytes no value occurs
// twice, so a lost or moved byte is noticed.
Bytes counting(std::size_t n) {
    Bytes v(n);
    for (std::size_t k = 0; k < n; ++k)
        v[k] = std::uint8_t(k * 17);
    return v;
}

// Seventeen texel bytes: a line of sixteen, a line of one, then the backspace, blank and line end.
TEST(TextureImageList, TexelBytesSixteenToALine) {
    SceneBuilder b;
    // The image is 24 + 17 = 41 bytes and the list 24 + 4 + 41 = 69. The number of texel bytes is
    // not stored as such; it is the item's size less its header size.
    b.addTexImage(counting(17));
    ListRead r = read_scene(b.build());
    ASSERT_EQ(r.rc, 0) << r.error.message;
    // A zero byte is printed as 0000 and not 0x00, again the printf rule for the # flag, here with
    // a width of four.
    EXPECT_EQ(section(r.out, "---- TeximgList ----", "\b \n"),
              "---- TeximgList ----\n"
              "0x00120000\n"
              "      24\n"
              "size =       69\n"
              "num  =        1\n"
              "k ext =        0\n"
              "u ext =        0\n"
              "0       41\n"
              " @ teximg(0)\n"
              "0x00120100\n"
              "index =        0\n"
              "header=       24\n"
              "size  =       41\n"
              "k ext =        0\n"
              "u ext =        0\n"
              "TexImgData =( size = 17 )\n"
              "0000,0x11,0x22,0x33,0x44,0x55,0x66,0x77,0x88,0x99,0xaa,0xbb,0xcc,0xdd,0xee,0xff,\n"
              "0x10,");
    // On a terminal the backspace and the blank wipe out the last comma. They are plain bytes of
    // the dump all the same, and the text must keep them.
    EXPECT_TRUE(contains(r.out, "0x10,\b \n"));
    ASSERT_EQ(r.t.teximg.size(), 1u);
    EXPECT_EQ(r.t.teximg[0].TexImgData, counting(17));
}

// The list is held whole in bufteximg besides the parsed table; item blocks are stepped over.
TEST(TextureImageList, KeptWholeAndParsed) {
    SceneBuilder b;
    // Blocks are placed behind the texels of the first image and behind the list. If either were
    // not stepped over, the second image or the animation list would be read from the wrong place.
    b.addTexImage(counting(5)).kExt(Bytes(8, 0xaa)).uExt(Bytes(4, 0xbb));
    b.addTexImage(counting(32));
    b.list(ListKind::TexImg).kExt(Bytes(4, 0xcc));
    b.addAnimGroup(0).frame({});
    Bytes f = b.build();
    ListRead r = read_scene(f);
    ASSERT_EQ(r.rc, 0) << r.error.message;
    u32 at = b.layout().offset(ListKind::TexImg), n = b.layout().size(ListKind::TexImg);
    // The copy is compared with the same range of the file, so it must hold the head, the size
    // table and the extension blocks as well as the images.
    EXPECT_EQ(r.t.bufteximg, Bytes(f.begin() + at, f.begin() + at + n));
    ASSERT_EQ(r.t.teximg.size(), 2u);
    EXPECT_EQ(r.t.teximg[0].TexImgData, counting(5));
    EXPECT_EQ(r.t.teximg[1].TexImgData, counting(32));
    EXPECT_FALSE(contains(r.out, "KOR_EXT"));
    EXPECT_TRUE(contains(r.out, " @ AnimGroup(0)\n"));
    EXPECT_EQ(r.t.animg.size(), 1u);
}

TEST(TextureImageList, Warnings) {
    SceneBuilder b;
    // Four texels make the image 24 + 4 = 28 bytes. Its size is only held against a lower bound of
    // 52, hence the < in the warning where other lists have !=. The warning is raised although the
    // image is read in full.
    b.addTexImage(counting(4)).set(TexImgF::this_tex_img_index, 3);
    ListRead r = read_scene(b.build());
    ASSERT_EQ(r.rc, 0);
    EXPECT_TRUE(contains(r.out, "###### Warning!! ######:this_tex_img_index; 0 != 3\n"
                                "###### Warning!! ######:(Tex 0)Some of number/size is incorrect. "
                                "28 < 52 + 0 + 0\n"));
}

// A wrong list tag or item tag: two lines on the diagnostic stream, the rest of the list unparsed,
// bufteximg whole, and the animation list after it read.
TEST(TextureImageList, WrongTagsDoNotEndTheRead) {
    // Each case spoils one tag: list_tag picks the list's own tag, otherwise it is that of image
    // 1. The items field is how many images must still be in the parsed table.
    struct Case {
        const char *what;
        bool list_tag;
        const char *message;
        std::size_t items;
    } cases[] = {
        {"list tag", true, "irregular tag !    20000\ndata error. (TexImg list)\n", 0},
        {"item tag", false, "teximg[1].h.tex_img_tag=   120101\ndata error. (TexImg list)\n", 1},
    };
    for (const Case &c : cases) {
        SceneBuilder b;
        b.addTexImage(counting(3));
        b.addTexImage(counting(3));
        // 0x00020000 is the tag of an object list, valid but in the wrong place. The item tag of
        // the other case is off by one in its last digit.
        if (c.list_tag)
            b.list(ListKind::TexImg).set(LH::list_tag, 0x00020000);
        else
            b.record(ListKind::TexImg, 1).forced[TexImgF::tex_img_tag] = 0x00120101;
        b.addAnimGroup(4).billboard(1, 2);
        Bytes f = b.build();
        ListRead r = read_scene(f);
        ASSERT_EQ(r.rc, 0) << c.what;
        EXPECT_EQ(r.error.message, c.message) << c.what;
        EXPECT_EQ(r.t.teximg.size(), c.items) << c.what;
        EXPECT_EQ(r.t.bufteximg.size(), b.layout().size(ListKind::TexImg)) << c.what;
        std::string dump = section(r.out, "---- TeximgList ----", "---- AnimList ----");
        // Each image is 24 + 3 = 27 bytes. With a wrong list tag not even the size table is
        // printed; with a wrong item tag the table and image 0 are.
        EXPECT_EQ(contains(dump, "0       27\n"), !c.list_tag) << c.what;
        EXPECT_EQ(contains(dump, " @ teximg(0)"), !c.list_tag) << c.what;
        EXPECT_FALSE(contains(dump, " @ teximg(1)")) << c.what;
        // Warnings only for the items read: here item 0's lower bound of 52 bytes.
        EXPECT_EQ(contains(dump, "Warning"), !c.list_tag) << c.what;
        EXPECT_FALSE(contains(dump, "(Tex 1)")) << c.what;
        EXPECT_EQ(r.t.animg.size(), 1u) << c.what;
    }
}

TEST(TextureImageList, TexelCountBeyondListIsFatal) {
    SceneBuilder b;
    // The image is 24 + 3 = 27 bytes and its header now claims 28, so the texel count comes to 27
    // - 28 = -1. A negative count must end the read and not be taken as a length. The list size in
    // the message is 24 + 4 + 27 = 55.
    b.addTexImage(counting(3)).set(TexImgF::tex_img_header_size, 28);
    ListRead r = read_scene(b.build());
    EXPECT_EQ(r.rc, -1);
    EXPECT_TRUE(contains(r.error.message, "data error in --- TexImgList ---\n list 55 bytes < data 1 * -1\n"))
        << r.error.message;
}

} // namespace
