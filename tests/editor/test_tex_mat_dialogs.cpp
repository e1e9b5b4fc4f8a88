// The texture and material dialogs as a user uses them: a real double click opens the dialog, real
// clicks choose toggles and option entries and real typing fills texts, Apply stores in Edit Mode,
// Save writes, and the saved file is read back with its dump.
// gtest comes before the X headers, whose None macro breaks it.
#include <gtest/gtest.h>

#include "node_dialog_fixture.h"

#include "editor/TavoVkNode.h"

#include <initializer_list>
#include <vector>

namespace {

using namespace node_dialog_test;

// One material per object and one texture per material, so every texture and material has a node.
struct TexMatScene {
    // Tests change records through mat and tex first and call openScene() last, because that is
    // where build() turns this builder into the bytes of the file.
    sb::SceneBuilder b;
    // Entry i of mat and of tex is record i of the file, so the same index later finds the node
    // ("mat_1", "tex_1") and the record read back.
    std::vector<sb::MatRef> mat;
    std::vector<sb::TexRef> tex;
    explicit TexMatScene(int count) {
        // One image serves every texture: 32 bytes are 4 by 4 texels of 2 bytes each, a full
        // picture for a 16-bit format.
        b.addTexImage(sb::Bytes(32, 0x55));
        for (int i = 0; i < count; ++i) {
            // The chain is scene, object i, material i, texture i. Without these links a record
            // would not be reached from the scene.
            b.scene().objLink(b.addObject().name("obj" + std::to_string(i)).matLink(u32(i)).index());
            mat.push_back(b.addMaterial().tex(u32(i)));
            tex.push_back(b.addTexture().still(4, 4, 4, 4, 0, 0, 0));
        }
    }
    // The refs were handed out by this object's own builder, so a copy would hold a second builder
    // beside refs that came from the first.
    TexMatScene(const TexMatScene &) = delete;
};

class TexMatDialogs : public NodeDialogs {
protected:
    // gtest does not run the body of a test that was skipped in SetUp, so the tests below need no
    // check of their own for xdotool.
    void SetUp() override {
        if (!haveXdotool())
            GTEST_SKIP() << "xdotool is not installed";
        NodeDialogs::SetUp();
    }

    // Opens `bytes` as a file of its own in Edit Mode.
    void openScene(sb::SceneBuilder &b) {
        path = file(b.build());
        open(path);
        editMode();
    }
    // Closes a dialog that is done with, so that it covers no node another double click aims at
    // (Cancel is a gadget, which has no window of its own to aim the pointer at).
    void close(VkPrefDialog *dialog) {
        dialog->pressButton(VkDialogManager::CANCEL);
        settle();
    }
    // Finds an item by name and clicks it. A null scope searches the whole dialog, which suits
    // unique names; the combiner blocks repeat theirs ("vtx" is in both tavo_color_type0 and
    // tavo_color_type1), so there the block must be passed. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    void click(VkPrefDialog *dialog, VkPrefItem *scope, const char *name) {
        auto *item = scope ? scope->findItem(name) : dialog->item()->findItem(name);
        ASSERT_NE(item, nullptr) << name;
        pointerClick(item->baseWidget());
    }
    void click(VkPrefDialog *dialog, const char *name) { click(dialog, nullptr, name); }
    using NodeDialogs::choose;
    // Chooses entry `entry` of an option menu with the real pointer: the menu, then the entry.
    void choose(VkPrefOption *option, int entry) {
        // A null option arrives here when a lookup by name or its cast failed. The ASSERT keeps it
        // from being dereferenced, but it returns from this helper only.
        ASSERT_NE(option, nullptr);
        pointerClick(option->baseWidget());
        // The menu is placed (its chosen entry under the pointer) as it is mapped: aim once it is.
        ASSERT_TRUE(viewable(option->entryWidget(entry)));
        settle();
        // The pointer has to hit the right row of an open menu, so the value is compared at once:
        // a click that lands on a neighbouring entry fails here and not later as a puzzling stored
        // word.
        pointerClick(option->entryWidget(entry));
        ASSERT_EQ(option->getValue(), entry) << option->name();
    }
    // Gives the states in the order of the names, ready to compare with a literal list. A name
    // that is missing or is no toggle fails the test and still adds false, so the later positions
    // stay aligned.
    std::vector<bool> toggles(VkPrefItem *scope, std::initializer_list<const char *> names) {
        std::vector<bool> on;
        for (const char *name : names) {
            auto *toggle = dynamic_cast<VkPrefToggle *>(scope->findItem(name));
            EXPECT_NE(toggle, nullptr) << name;
            on.push_back(toggle && toggle->getValue());
        }
        return on;
    }
    // Gives the entries shown for one combiner word, highest byte first: cc_a stands for bits 24
    // to 31 and cc_d for bits 0 to 7. The word 0x0103FF04 therefore reads as 1, 3, 21, 4, where 21
    // is the NONE entry. A missing selector counts as -1, which no expected list contains.
    std::vector<int> selectors(VkPrefItem *group) {
        std::vector<int> entries;
        for (const char *name : {"cc_a", "cc_b", "cc_c", "cc_d"}) {
            auto *option = dynamic_cast<VkPrefOption *>(group->findItem(name));
            EXPECT_NE(option, nullptr) << name;
            entries.push_back(option ? option->getValue() : -1);
        }
        return entries;
    }
    // A picture of the dialog as the screen shows it, kept in the folder NODE_DIALOG_SHOTS names.
    void shoot(VkPrefDialog *dialog, const std::string &file) {
        // Without the variable the picture goes to the test's own folder, so saving is checked in
        // either case.
        const char *keep = std::getenv("NODE_DIALOG_SHOTS");
        std::string error;
        EXPECT_TRUE(VkScreenshot::saveWidgets({dialog->shellWidget()},
                                              (keep ? std::string(keep) : folder.dir()) + "/" + file, error))
            << error;
    }

    // The file openScene() wrote and opened. Tests hand it to ReadBack after save(), so it must
    // still name the file being edited.
    std::string path;
};

TEST_F(TexMatDialogs, EachFormatDepthAndWrapIsStoredWithTheDepthCorrected) {
    struct Case {
        const char *form, *depth, *wrapS, *wrapT;
        u32 type, s, t;
    } cases[] = {
        {"form_ci", "depth_32", "clamp_s", "mirror_t", 0x102, 1, 2},
        {"form_yuv", "depth_4", "mirror_s", "wrap_t", 0x203, 2, 0},
        {"form_ia", "depth_32", "wrap_s", "clamp_t", 0x201, 0, 1},
        {"form_ia", "depth_16", "clamp_s", "clamp_t", 0x201, 1, 1},
        {"form_rgba", "depth_8", "mirror_s", "mirror_t", 0x205, 2, 2},
        {"form_rgb", "depth_32", "wrap_s", "wrap_t", 0x404, 0, 0},
        {"form_i", "depth_16", "clamp_s", "wrap_t", 0x100, 1, 0},
        {"form_rgb", "depth_16", "wrap_s", "mirror_t", 0x204, 0, 2},
    };
    // Taken from the table, so a new case also gets its own texture, node and read back.
    constexpr int count = sizeof cases / sizeof cases[0];
    TexMatScene scene(count);
    for (int i = 0; i < count; ++i)
        scene.tex[i].type(0x5).wrap(2, 1); // RGBA 4bit, mirror, clamp: every case changes something
    openScene(scene.b);
    for (int i = 0; i < count; ++i) {
        const Case &c = cases[i];
        // The capture starts before the double click and ends after Apply, so it holds the output
        // of both. gtest allows one stdout capture at a time, so each round must end its own
        // before the next begins.
        testing::internal::CaptureStdout();
        VkPrefDialog *dialog = doubleClickNode(("tex_" + std::to_string(i)).c_str());
        ASSERT_NE(dialog, nullptr) << i;
        EXPECT_STREQ(dialog->name(), "texDialog");
        // The low byte of tex_type is the format and the next one the depth: 0 for 4 bits, 1 for
        // 8, 2 for 16, 4 for 32. The depth clicked is a wish that the format may overrule: CI with
        // 32 bits stores 0x102 (8 bits), YUV with 4 bits stores 0x203 (16 bits), while RGB keeps
        // 32 bits as 0x404. Wraps are 0 for wrap, 1 for clamp, 2 for mirror.
        for (const char *toggle : {c.form, c.depth, c.wrapS, c.wrapT})
            click(dialog, toggle);
        pressApply(dialog);
        std::string out = testing::internal::GetCapturedStdout();
        char end[80];
        // The words are printed in hex without a prefix or leading zeros. The start and the end of
        // the log are looked for separately, which leaves the lines between them open.
        std::snprintf(end, sizeof end, "tex_type = %x\nwrap_s = %x\nwrap_t = %x\n", c.type, c.s, c.t);
        EXPECT_NE(out.find("Call texChanged.\nTex is changed.\nprefList: 9\ntitle\nsep1\nform\nvalue = "),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find(end), std::string::npos) << c.form << " " << c.depth << "\n" << out;
        if (i == 0)
            shoot(dialog, "tex-dialog.png");
        close(dialog);
    }
    // A single save after all the dialogs also shows that a later Apply left the earlier records
    // alone.
    save();
    ReadBack back(path);
    ASSERT_TRUE(back.clean()) << back.dump;
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(back.t.tex[i].h.tex_type, cases[i].type) << cases[i].form << " " << cases[i].depth;
        EXPECT_EQ(back.t.tex[i].h.tex_wrap_s, cases[i].s) << i;
        EXPECT_EQ(back.t.tex[i].h.tex_wrap_t, cases[i].t) << i;
    }
}

// What a texture shows for words no toggle stands for, and that any change (here the name only)
// stores the format, depth and wraps as shown, corrected.
TEST_F(TexMatDialogs, OddStoredWordsShowAsTheNearestChoiceAndANameChangeStoresThem) {
    // In these cases the lowest bit set decides what is shown. Depth byte 6 has bits 2 and 4 and
    // shows 16 bits, 3 and 7 show 8 bits, and wrap 3 shows clamp. Format bytes 6 and 0xff turn no
    // format toggle on and are stored as format 0 with 8 bits, so 0x406 becomes 0x100 although 32
    // bits was shown.
    struct Case {
        u32 type, s, t;
        const char *formOn; // null: no format toggle on
        const char *depthOn, *sOn, *tOn;
        u32 storedType, storedS, storedT;
    } cases[] = {
        {0x300, 3, 2, "form_i", "depth_8", "clamp_s", "mirror_t", 0x100, 1, 2},
        {0x406, 0, 0xc, nullptr, "depth_32", "wrap_s", "wrap_t", 0x100, 0, 0},
        {0x7ff, 0, 0, nullptr, "depth_8", "wrap_s", "wrap_t", 0x100, 0, 0},
        {0x603, 0, 0, "form_yuv", "depth_16", "wrap_s", "wrap_t", 0x203, 0, 0},
    };
    constexpr int count = sizeof cases / sizeof cases[0];
    TexMatScene scene(count);
    for (int i = 0; i < count; ++i)
        scene.tex[i].type(cases[i].type).wrap(cases[i].s, cases[i].t);
    openScene(scene.b);
    for (int i = 0; i < count; ++i) {
        const Case &c = cases[i];
        VkPrefDialog *dialog = doubleClickNode(("tex_" + std::to_string(i)).c_str());
        ASSERT_NE(dialog, nullptr) << i;
        for (const char *radio : {"form", "depth", "tex_wrap_s", "tex_wrap_t"}) {
            auto *group = dynamic_cast<VkPrefGroup *>(dialog->item()->findItem(radio));
            ASSERT_NE(group, nullptr) << radio;
            // Every toggle of the group is checked, not just the expected one, so a second toggle
            // left on in the same group is noticed too.
            for (int t = 0; t < group->size(); ++t) {
                const char *name = group->item(t)->name();
                // One test covers all four groups because no toggle name occurs in two of them.
                // The std::string makes it compare text; two const char pointers would compare
                // addresses.
                bool expected = (c.formOn && std::string(name) == c.formOn) ||
                                std::string(name) == c.depthOn || std::string(name) == c.sOn ||
                                std::string(name) == c.tOn;
                EXPECT_EQ(dynamic_cast<VkPrefToggle *>(group->item(t))->getValue(), expected)
                    << "tex_type " << std::hex << c.type << ": " << name;
            }
        }
        // An Apply that finds no change stores nothing, so one edit is needed before the odd words
        // are corrected. The name is used because it touches none of the words under test.
        pointerType(find<VkPrefText>(dialog, "nodeName"), "tex" + std::to_string(i));
        testing::internal::CaptureStdout();
        pressApply(dialog);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("tex name = tex" + std::to_string(i) + "\n"), std::string::npos) << out;
        close(dialog);
    }
    save();
    ReadBack back(path);
    ASSERT_TRUE(back.clean()) << back.dump;
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(back.t.tex[i].h.tex_type, cases[i].storedType) << std::hex << cases[i].type;
        EXPECT_EQ(back.t.tex[i].h.tex_wrap_s, cases[i].storedS) << i;
        EXPECT_EQ(back.t.tex[i].h.tex_wrap_t, cases[i].storedT) << i;
        // The record holds an index and not the text, so the name has to be looked up in the file
        // read back.
        EXPECT_EQ(back.name(back.t.tex[i].h.tex_name_index), "tex" + std::to_string(i));
    }
}

// The node's picture follows the record: an Apply that stores remakes it, one that finds no change
// does not.
TEST_F(TexMatDialogs, ATextureApplyRemakesTheNodesPicture) {
    TexMatScene scene(1);
    // Format 5 at 16 bits matches the 2-byte texels of the shared image, so a picture can be made.
    scene.tex[0].type(0x205);
    openScene(scene.b);
    // This is the inherited choose(), which takes a menu item's name; the using declaration keeps
    // it visible beside the option overload. Pictures have to be on, since pmap stays 0 while they
    // are off.
    choose("Display Texture Image");
    ASSERT_TRUE(GraphWindow::qDisplayTexImg());
    auto *node = dynamic_cast<TavoVkNode *>(window->graph()->find("tex_0"));
    ASSERT_NE(node, nullptr);
    Pixmap before = node->pmap;
    ASSERT_NE(before, 0u) << "a 4x4 RGBA 16-bit picture";
    VkPrefDialog *dialog = doubleClickNode("tex_0");
    ASSERT_NE(dialog, nullptr);
    // The first Apply comes before any edit and must leave the same pixmap in place; only the
    // second one, after clamp_s, has something to store.
    pressApply(dialog);
    EXPECT_EQ(node->pmap, before) << "nothing changed, nothing remade";
    click(dialog, "clamp_s");
    pressApply(dialog);
    EXPECT_NE(node->pmap, before);
    // Being different from the old pixmap is not enough: a picture that was dropped and not remade
    // would leave 0 and pass the check before this one.
    EXPECT_NE(node->pmap, 0u);
}

TEST_F(TexMatDialogs, SceneFormCombinersAreToggleBitsAndNoneOnStoresUnset) {
    TexMatScene scene(1);
    // The combiner arguments are color0, color1, alpha0, alpha1. Bits 0 to 4 stand for vtx, tri,
    // prim, tex0, tex1 and bits 16 to 20 for their alpha versions, so 0x00010003 is vtx, tri and
    // vtx_alpha. In the shade word the lowest four bits are the light and the next four the
    // shading: 0x12 is light 2, shading 1.
    scene.mat[0].type(0).shade(0x12).combiner(0x00010003, 0xFFFFFFFF, 0x0010001F, 0);
    openScene(scene.b);
    VkPrefDialog *dialog = doubleClickNode("mat_0");
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->name(), "matDialog");
    EXPECT_EQ(dialog->item()->findItem("cc_ovi"), nullptr) << "only the block of the record's form";
    VkPrefItem *color0 = dialog->item()->findItem("tavo_color_type0");
    VkPrefItem *color1 = dialog->item()->findItem("tavo_color_type1");
    VkPrefItem *alpha0 = dialog->item()->findItem("tavo_alpha_type0");
    VkPrefItem *alpha1 = dialog->item()->findItem("tavo_alpha_type1");
    ASSERT_TRUE(color0 && color1 && alpha0 && alpha1);
    // Deduced as an initializer_list, whose array lives as long as this variable, so it can be
    // passed to toggles() again and again. The order is that of the bits, low half first.
    auto all = {"vtx",       "tri",       "prim",       "tex0",       "tex1",
                "vtx_alpha", "tri_alpha", "prim_alpha", "tex0_alpha", "tex1_alpha"};
    EXPECT_EQ(toggles(color0, all), (std::vector<bool>{1, 1, 0, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(toggles(color1, all), std::vector<bool>(10, false)) << "unset shows nothing on";
    EXPECT_EQ(toggles(alpha0, all), (std::vector<bool>{1, 1, 1, 1, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(toggles(alpha1, all), std::vector<bool>(10, false));
    EXPECT_EQ(toggles(dialog->item(), {"tavo", "ovi"}), (std::vector<bool>{1, 0}));
    EXPECT_EQ(find<VkPrefOption>(dialog, "light")->getValue(), 2);
    EXPECT_EQ(find<VkPrefOption>(dialog, "shading")->getValue(), 1);
    shoot(dialog, "mat-dialog-tavo.png");

    // These three are all that was on in color0, so the clicks leave it empty, which is stored as
    // 0xFFFFFFFF and not as 0.
    for (const char *name : {"vtx", "tri", "vtx_alpha"})
        click(dialog, color0, name);
    // This word starts unset. The two toggles must be built up from zero and not added to the
    // all-ones value: tex0 is 0x8 and prim_alpha 0x40000, together 0x00040008.
    click(dialog, alpha1, "tex0");
    click(dialog, alpha1, "prim_alpha");
    // The use code sits in bits 8 to 11, so entry 2 turns the shade word 0x12 into 0x212.
    choose(find<VkPrefOption>(dialog, "use"), 2);
    testing::internal::CaptureStdout();
    pressApply(dialog);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("APPLY.\nThis is matDialog, index = 0.\nCall matChanged.\nMat is changed.\n"),
              std::string::npos)
        << out;
    save();
    ReadBack back(path);
    ASSERT_TRUE(back.clean()) << back.dump;
    const Mat_area0 &m = back.t.mat[0].h;
    EXPECT_EQ(m.mat_color_type0, 0xFFFFFFFFu) << "no toggle on stores unset";
    EXPECT_EQ(m.mat_color_type1, 0xFFFFFFFFu);
    EXPECT_EQ(m.mat_alpha_type0, 0x0010001Fu);
    EXPECT_EQ(m.mat_alpha_type1, 0x00040008u);
    EXPECT_EQ(m.mat_shade_type, 0x212u);
    EXPECT_EQ(m.mat_type, 0u);
}

TEST_F(TexMatDialogs, ConsoleFormSelectorsStoreTheirCodes) {
    TexMatScene scene(2);
    // color0: K4 written as 19, an unknown byte 0x30; alpha1: NONE written as 255.
    scene.mat[0].type(0x01010101).combiner(0x13300004, 0x16161616, 0xFFFFFFFF, 0x0103FF04);
    // light 5 and shading 3 have no entry; bit 12 is no field of the dialog.
    scene.mat[0].shade(0x1035);
    scene.mat[1].type(0x00000001).combiner(0x01020304, 0x05060708, 0, 0x11111111);
    openScene(scene.b);

    VkPrefDialog *dialog = doubleClickNode("mat_0");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->item()->findItem("cc_tavo"), nullptr);
    VkPrefItem *color0 = dialog->item()->findItem("ovi_color_type0");
    VkPrefItem *color1 = dialog->item()->findItem("ovi_color_type1");
    VkPrefItem *alpha0 = dialog->item()->findItem("ovi_alpha_type0");
    VkPrefItem *alpha1 = dialog->item()->findItem("ovi_alpha_type1");
    ASSERT_TRUE(color0 && color1 && alpha0 && alpha1);
    // The bytes of 0x13300004 are 19, 0x30, 0 and 4. Entry numbers and stored codes agree at the
    // low end but not at K4 and NONE, which are entries 19 and 21 and are written as 20 and 22.
    EXPECT_EQ(selectors(color0), (std::vector<int>{19, 21, 0, 4})) << "19 shows K4, a byte of no entry NONE";
    EXPECT_EQ(selectors(color1), (std::vector<int>{21, 21, 21, 21})) << "22 is NONE as written";
    EXPECT_EQ(selectors(alpha0), (std::vector<int>{21, 21, 21, 21}));
    EXPECT_EQ(selectors(alpha1), (std::vector<int>{1, 3, 21, 4}));
    EXPECT_EQ(find<VkPrefOption>(color0, "cc_a")->getLabel(19), std::string("K4"));
    // A code without an entry shows entry 0, but the display alone must not change it: the read
    // back below still expects light 5 and shading 3.
    EXPECT_EQ(find<VkPrefOption>(dialog, "light")->getValue(), 0);
    EXPECT_EQ(find<VkPrefOption>(dialog, "shading")->getValue(), 0);
    shoot(dialog, "mat-dialog-ovi.png");
    // Entry 20 is stored as 21 (0x15) and entry 14 as 14 (0x0E). The other bytes of alpha0 were
    // 255 and become 0x16, the written form of NONE.
    choose(find<VkPrefOption>(alpha0, "cc_c"), 20);
    choose(find<VkPrefOption>(color1, "cc_d"), 14);
    pressApply(dialog);
    close(dialog);

    // A type word that is neither form shows the console block with NONE and stores no combiner.
    VkPrefDialog *odd = doubleClickNode("mat_1");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(toggles(odd->item(), {"tavo", "ovi"}), (std::vector<bool>{0, 1}));
    for (const char *group : {"ovi_color_type0", "ovi_color_type1", "ovi_alpha_type0", "ovi_alpha_type1"})
        EXPECT_EQ(selectors(odd->item()->findItem(group)), (std::vector<int>{21, 21, 21, 21})) << group;
    // This choice must be dropped, since type 1 is neither form. The flag typed next is stored,
    // which proves that Apply did run and only the combiners were left out.
    choose(find<VkPrefOption>(odd->item()->findItem("ovi_color_type0"), "cc_a"), 3);
    pointerType(find<VkPrefText>(odd, "usr_flag5"), "beef");
    pressApply(odd);

    save();
    ReadBack back(path);
    ASSERT_TRUE(back.clean()) << back.dump;
    const Mat_area0 &m = back.t.mat[0].h;
    // Traced by byte: 19 shows K4 and goes back as 0x14, 0x30 has no entry and stays, 0 and 4 are
    // unchanged.
    EXPECT_EQ(m.mat_color_type0, 0x14300004u) << "K4 stores 20; the unknown byte is kept";
    EXPECT_EQ(m.mat_color_type1, 0x1616160Eu);
    EXPECT_EQ(m.mat_alpha_type0, 0x16161516u);
    EXPECT_EQ(m.mat_alpha_type1, 0x01031604u) << "NONE is written as 22";
    EXPECT_EQ(m.mat_shade_type, 0x35u) << "untouched codes of no entry are kept, other bits cleared";
    const Mat_area0 &o = back.t.mat[1].h;
    EXPECT_EQ(o.mat_type, 1u);
    EXPECT_EQ(o.mat_color_type0, 0x01020304u);
    EXPECT_EQ(o.mat_alpha_type0, 0u);
    EXPECT_EQ(o.mat_alpha_type1, 0x11111111u);
    EXPECT_EQ(o.usr_flag5, 0xbeefu);
}

// Switching the type stores the new type with cleared combiners and leaves the block shown alone;
// switching away and back is no change, so the block is stored as usual.
TEST_F(TexMatDialogs, TypeSwitchClearsTheCombinersAndTheNextDialogShowsTheOtherForm) {
    TexMatScene scene(3);
    // mat_0 goes from scene to console form, mat_1 the other way, and mat_2 there and back.
    // Nonzero combiners at the start make clearing visible.
    scene.mat[0].type(0).combiner(0x3, 0x4, 0x8, 0x10000).prim(0.5f, 0.25f, 0.125f, 2.0f);
    scene.mat[1].type(0x01010101).combiner(0x01020304, 0x01020304, 0x01020304, 0x01020304);
    scene.mat[2].type(0).combiner(0x3, 0x4, 0x8, 0x10000).prim(0.5f, 0.5f, 0.5f, 0.5f);
    for (u32 i = 0; i < 8; ++i)
        scene.mat[2].usrFlag(i, 0x100 + i);
    openScene(scene.b);

    VkPrefDialog *toConsole = doubleClickNode("mat_0");
    ASSERT_NE(toConsole, nullptr);
    click(toConsole, "ovi");
    // Set in the block still on screen after the type was switched; color_type0 must nevertheless
    // be stored as 0.
    click(toConsole, toConsole->item()->findItem("tavo_color_type0"), "tex1");
    pointerType(find<VkPrefText>(toConsole, "red"), "2.5");
    pointerType(find<VkPrefText>(toConsole, "green"), "-1");
    pressApply(toConsole);
    // The block shown is no longer the record's form: a further Apply does not store it.
    click(toConsole, toConsole->item()->findItem("tavo_color_type1"), "vtx");
    // The flag gives the second Apply something to store, so a color_type1 that is still 0
    // afterwards means the block was passed over, not that Apply did nothing.
    pointerType(find<VkPrefText>(toConsole, "usr_flag0"), "7");
    pressApply(toConsole);
    close(toConsole);

    VkPrefDialog *toScene = doubleClickNode("mat_1");
    ASSERT_NE(toScene, nullptr);
    click(toScene, "tavo");
    pressApply(toScene);
    close(toScene);

    VkPrefDialog *backAgain = doubleClickNode("mat_2");
    ASSERT_NE(backAgain, nullptr);
    click(backAgain, "ovi");
    click(backAgain, "tavo");
    // With the type back where it began, this flag is the only real change, so the Apply stores
    // while the combiners must come through whole.
    pointerType(find<VkPrefText>(backAgain, "usr_flag5"), "5");
    pressApply(backAgain);
    close(backAgain);

    // Reopened, each shows the block of its new form, all at the cleared combiner.
    VkPrefDialog *reopened = doubleClickNode("mat_0");
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->item()->findItem("cc_tavo"), nullptr);
    // Cleared means the word 0, whose bytes each show entry 0. That differs from NONE, which would
    // show 21.
    EXPECT_EQ(selectors(reopened->item()->findItem("ovi_alpha_type1")), (std::vector<int>{0, 0, 0, 0}));
    close(reopened);
    VkPrefDialog *reopenedScene = doubleClickNode("mat_1");
    ASSERT_NE(reopenedScene, nullptr);
    // A cleared word has no bit set, so it looks the same here as an unset one; the read back
    // below tells them apart by expecting 0.
    EXPECT_EQ(
        toggles(reopenedScene->item()->findItem("tavo_color_type0"), {"vtx", "tri", "prim", "tex0", "tex1"}),
        std::vector<bool>(5, false));

    save();
    ReadBack back(path);
    ASSERT_TRUE(back.clean()) << back.dump;
    const Mat_area0 &a = back.t.mat[0].h;
    EXPECT_EQ(a.mat_type, 0x01010101u);
    EXPECT_EQ(a.mat_color_type0, 0u);
    EXPECT_EQ(a.mat_color_type1, 0u);
    EXPECT_EQ(a.mat_alpha_type0, 0u);
    EXPECT_EQ(a.mat_alpha_type1, 0u);
    EXPECT_EQ(a.prim_red, 1.0f) << "above 1.0 is stored as 1.0";
    EXPECT_EQ(a.prim_green, -1.0f) << "no lower limit";
    EXPECT_EQ(a.prim_blue, 0.125f);
    EXPECT_EQ(a.prim_alpha, 2.0f) << "an untouched colour keeps its stored bits, even above 1.0";
    EXPECT_EQ(a.usr_flag0, 7u);
    const Mat_area0 &b = back.t.mat[1].h;
    EXPECT_EQ(b.mat_type, 0u);
    EXPECT_EQ(b.mat_color_type0, 0u);
    EXPECT_EQ(b.mat_alpha_type1, 0u);
    const Mat_area0 &c = back.t.mat[2].h;
    EXPECT_EQ(c.mat_type, 0u);
    // The scene words survive because the type was 0 again when Apply ran; a stored switch would
    // have left 0 here.
    EXPECT_EQ(c.mat_color_type0, 0x3u);
    EXPECT_EQ(c.mat_alpha_type1, 0x10000u);
    EXPECT_EQ(c.prim_red, 0.5f);
    const u32 flags[] = {c.usr_flag0, c.usr_flag1, c.usr_flag2, c.usr_flag3,
                         c.usr_flag4, c.usr_flag5, c.usr_flag6, c.usr_flag7};
    // Only flag 5 was typed over, from 0x105 to 0x5. Distinct values in the other seven would show
    // a flag stored in its neighbour's place.
    const u32 expected[] = {0x100, 0x101, 0x102, 0x103, 0x104, 0x5, 0x106, 0x107};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(flags[i], expected[i]) << "usr_flag" << i;
}

} // namespace
