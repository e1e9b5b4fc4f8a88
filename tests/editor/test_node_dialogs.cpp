// The node dialogs used as a user uses them: a real double click on a node opens the dialog, real
// clicks and typing edit it, Apply stores in Edit Mode, Save writes, and the file is read back.
#include "node_dialog_fixture.h"

namespace {

using namespace node_dialog_test;

// Works on a copy of the example scene, so Save never writes to the shared one. PAL and gamma are
// set by pointer clicks, Apply packs the toggles into the config word, and the word is checked
// three times: in the trace, through a clean read of the saved file, and in the stored field.
TEST_F(NodeDialogs, SceneDialogStoresVideoAndFlagsFromRealClicks) {
    if (!haveXdotool())
        GTEST_SKIP() << "xdotool is not installed";
    std::string path = folder.path("scene.tavo");
    std::string example = contents(EXAMPLE_SCENE);
    writeBytes(path, sb::Bytes(example.begin(), example.end()));
    open(path);
    editMode();
    // The capture has to start before the double click, because the expected text includes the
    // node's name line as well as the trace that Apply prints.
    testing::internal::CaptureStdout();
    VkPrefDialog *dialog = doubleClickNode("scene_0");
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->name(), "sceneDialog");
    pointerClick(find<VkPrefToggle>(dialog, "pal")->baseWidget());
    pointerClick(find<VkPrefToggle>(dialog, "gamma")->baseWidget());
    pressApply(dialog);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("scene_0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("APPLY.\nThis is sceneDialog, index = 0.\nCall sceneChanged.\nScene is changed.\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("cfg = 5\n"), std::string::npos) << out;
    save();
    ReadBack back(path);
    EXPECT_TRUE(back.clean()) << back.dump;
    // PAL is stored as 0x1, and the remaining 0x4 makes up the 0x5. The trace prints the same word
    // in hexadecimal without a prefix.
    EXPECT_EQ(back.t.sh.scene_cfg, 0x5u);
}

// An object with every field the dialog shows set, under a scene, with a shape.
sb::Bytes objectScene() {
    // Several tests depend on these exact values, such as type 1, priority 0x30 and scene_cfg 0x3,
    // both for what a dialog first shows and for proving that a refused Apply left the record
    // alone. Changing one here means changing those expectations too.
    sb::SceneBuilder b;
    b.addObject()
        .name("cube")
        .state(1)
        .type(1)
        .group(0)
        .pri(0x30)
        .render(0, 0xD00000, 0xa, 0xb)
        .billboard(0)
        .shapeLink(0);
    // 0x14 is 0x10 for back culling plus 0x4 for the z-buffer. The low alias bits are zero, so the
    // dialog starts with no_alias on.
    b.addShape().name("box").set(sb::ShapeF::shape_type, 0x14);
    b.scene().objLink(0).set(sb::SceneF::scene_cfg, 0x3);
    return b.build();
}

// Changes nearly every field of the object dialog and checks both the trace and the file.
// render_type1 and the name are left alone on purpose: they must come back as 0xb and "cube",
// which shows that Apply does not disturb fields next to the edited ones.
TEST_F(NodeDialogs, ObjectDialogStoresTypeGroupPriorityAndRenderFields) {
    if (!haveXdotool())
        GTEST_SKIP() << "xdotool is not installed";
    std::string path = file(objectScene());
    open(path);
    editMode();
    VkPrefDialog *dialog = doubleClickNode("obj_0");
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->name(), "objDialog");
    EXPECT_STREQ(find<VkPrefText>(dialog, "nodeName")->getValue(), "cube");
    // A stored group of 0 is shown as the NONE toggle being on, not as a number in the text field.
    EXPECT_TRUE(find<VkPrefToggle>(dialog, "group_none")->getValue());
    // Number fields show hexadecimal without a prefix, so the stored 0x30 reads "30".
    EXPECT_STREQ(find<VkPrefText>(dialog, "priority")->getValue(), "30");
    EXPECT_EQ(find<VkPrefOption>(dialog, "type")->getValue(), 1);

    pointerClick(find<VkPrefToggle>(dialog, "state_active")->baseWidget()); // off
    find<VkPrefOption>(dialog, "type")->edit(2);
    // NONE has to go off before the number counts: while it is on, Apply stores 0 whatever the
    // text says.
    pointerClick(find<VkPrefToggle>(dialog, "group_none")->baseWidget()); // off
    // Typed numbers are read as hexadecimal with or without the prefix: "1f" here is stored as
    // 0x1f, and "0x40" below as 0x40.
    pointerType(find<VkPrefText>(dialog, "groupid"), "1f");
    pointerType(find<VkPrefText>(dialog, "priority"), "0x40");
    find<VkPrefOption>(dialog, "render_pri_sw")->edit(1);
    find<VkPrefOption>(dialog, "render_pri_opt")->edit(4);
    pointerType(find<VkPrefText>(dialog, "render_type0"), "c0de");
    find<VkPrefOption>(dialog, "render_cycle_type")->edit(1);
    pointerClick(find<VkPrefToggle>(dialog, "bd_yes")->baseWidget());
    testing::internal::CaptureStdout();
    pressApply(dialog);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Call objChanged.\nThis node is obj_0 (member func)\nObj is changed.\n"),
              std::string::npos)
        << out;
    // The trace mixes bases: the group 0x1f is printed in decimal as 31, while the render priority
    // on the next check is printed in hexadecimal without a prefix.
    EXPECT_NE(out.find("\tgroupid:\n\t31\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\tobj_render_pri = 1500000\n"), std::string::npos) << out;
    save();
    ReadBack back(path);
    EXPECT_TRUE(back.clean()) << back.dump;
    const Obj_area0 &o = back.t.obj[0].h;
    EXPECT_EQ(o.obj_state, 0u);
    EXPECT_EQ(o.obj_type, 2u);
    EXPECT_EQ(o.obj_group, 0x1fu);
    EXPECT_EQ(o.obj_pri, 0x40u);
    // The two options share one word. Switch 1 gives 0x1000000 and option 4 gives 0x500000,
    // together 0x1500000. The 0x800000 bit of the original 0xD00000 is gone, because the switch
    // was changed.
    EXPECT_EQ(o.obj_render_pri, 0x1500000u);
    EXPECT_EQ(o.obj_render_type0, 0xc0deu);
    EXPECT_EQ(o.obj_render_type1, 0xbu);
    EXPECT_EQ(o.obj_render_cycle_type, 1u);
    EXPECT_EQ(o.have_link_billboard, 1u);
    EXPECT_EQ(back.name(o.obj_name_index), "cube");
}

// Starts from shape_type 0x14 and clicks one toggle in each group. The alias choice replaces the
// one before it, while the two culling toggles are independent, so front is added to back.
TEST_F(NodeDialogs, ShapeDialogStoresAliasZBufferAndCulling) {
    if (!haveXdotool())
        GTEST_SKIP() << "xdotool is not installed";
    std::string path = file(objectScene());
    open(path);
    editMode();
    VkPrefDialog *dialog = doubleClickNode("shape_0");
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->name(), "shapeDialog");
    EXPECT_TRUE(find<VkPrefToggle>(dialog, "z_buffer")->getValue());
    EXPECT_TRUE(find<VkPrefToggle>(dialog, "back")->getValue());
    EXPECT_TRUE(find<VkPrefToggle>(dialog, "no_alias")->getValue());
    pointerClick(find<VkPrefToggle>(dialog, "ra")->baseWidget());
    pointerClick(find<VkPrefToggle>(dialog, "z_buffer")->baseWidget());
    pointerClick(find<VkPrefToggle>(dialog, "front")->baseWidget());
    testing::internal::CaptureStdout();
    pressApply(dialog);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Shape is changed.\n"), std::string::npos) << out;
    EXPECT_NE(out.find("type = 32\n"), std::string::npos) << out;
    save();
    ReadBack back(path);
    EXPECT_TRUE(back.clean()) << back.dump;
    // Worked through: 0x14 loses the z-buffer bit 0x4, leaving 0x10 for back; front adds 0x20 and
    // the ra choice adds 0x2, which gives 0x32.
    EXPECT_EQ(back.t.shape[0].h.shape_type, 0x32u) << "REDUCED, both culling bits, no z-buffer";
}

// Each row: the record as stored, what the dialog does, and what Apply stores.
TEST_F(NodeDialogs, ApplyRebuildsWordsAndKeepsWhatTheUserDidNotTouch) {
    // A row's scene function adjusts records of a base scene that already exists, edit works on
    // the open dialog, and check sees the tables read back from the saved file, not those in
    // memory.
    struct Case {
        const char *what;
        const char *node;
        std::function<void(sb::SceneBuilder &)> scene;
        std::function<void(VkPrefDialog *)> edit;
        std::function<void(const TavoTables &)> check;
    } cases[] = {
        {"both video bits show PAL and store PAL; bits above 0x10 clear", "scene_0",
         [](sb::SceneBuilder &b) { b.scene().set(sb::SceneF::scene_cfg, 0xffb); },
         [](VkPrefDialog *d) {
             EXPECT_TRUE(find<VkPrefToggle>(d, "pal")->getValue());
             // 0xffb keeps 0x1b once the bits above 0x10 are dropped. Both video bits, 0x3, become
             // PAL's 0x1, giving 0x19, and switching dither off removes 0x8, which leaves 0x11.
             find<VkPrefToggle>(d, "dither")->edit(false);
         },
         [](const TavoTables &t) { EXPECT_EQ(t.sh.scene_cfg, 0x11u); }},
        {"ACTIVE shows the low byte only: 0x100 is off and stores 0", "obj_0",
         [](sb::SceneBuilder &b) { sb::ObjectRef(&b, sb::ListKind::Obj, 0).state(0x100); },
         [](VkPrefDialog *d) {
             EXPECT_FALSE(find<VkPrefToggle>(d, "state_active")->getValue());
             // The rename is there to make the dialog count as changed, since an Apply without a
             // change stores nothing. The state is then written from its toggle, which was never
             // touched, and so loses the 0x100.
             find<VkPrefText>(d, "nodeName")->edit("renamed");
         },
         [](const TavoTables &t) { EXPECT_EQ(t.obj[0].h.obj_state, 0u); }},
        {"a name change stores the shown fields but leaves group and priority", "obj_0",
         [](sb::SceneBuilder &b) {
             sb::ObjectRef(&b, sb::ListKind::Obj, 0)
                 .state(1)
                 .type(7)
                 .group(0x12)
                 .pri(0x34)
                 .render(5, 0x5500000, 1, 2)
                 .billboard(3);
         },
         [](VkPrefDialog *d) {
             // 0x5500000 shows the same two choices as 0x1500000 would. The extra 0x4000000
             // belongs to neither option, so finding it again after Apply proves that the
             // untouched word was kept and not rebuilt from the options.
             EXPECT_EQ(find<VkPrefOption>(d, "render_pri_sw")->getValue(), 1);
             EXPECT_EQ(find<VkPrefOption>(d, "render_pri_opt")->getValue(), 4);
             find<VkPrefText>(d, "nodeName")->edit("renamed");
         },
         [](const TavoTables &t) {
             const Obj_area0 &o = t.obj[0].h;
             EXPECT_EQ(o.obj_type, 7u) << "an option without an entry for the value keeps it";
             EXPECT_EQ(o.obj_render_pri, 0x5500000u);
             EXPECT_EQ(o.obj_render_cycle_type, 5u);
             EXPECT_EQ(o.obj_group, 0x12u);
             EXPECT_EQ(o.obj_pri, 0x34u);
             EXPECT_EQ(o.have_link_billboard, 1u) << "the YES toggle stores 1";
         }},
        {"group typed as 0 with NONE off stores 0", "obj_0",
         [](sb::SceneBuilder &b) { sb::ObjectRef(&b, sb::ListKind::Obj, 0).group(5); },
         [](VkPrefDialog *d) { find<VkPrefText>(d, "groupid")->edit("0"); },
         [](const TavoTables &t) { EXPECT_EQ(t.obj[0].h.obj_group, 0u); }},
        {"NONE on stores 0 whatever the text", "obj_0",
         [](sb::SceneBuilder &b) { sb::ObjectRef(&b, sb::ListKind::Obj, 0).pri(5); },
         [](VkPrefDialog *d) { find<VkPrefToggle>(d, "pri_none")->edit(true); },
         [](const TavoTables &t) { EXPECT_EQ(t.obj[0].h.obj_pri, 0u); }},
        {"both culling toggles store 0x30; unshown shape bits clear", "shape_0",
         [](sb::SceneBuilder &b) {
             sb::ShapeRef(&b, sb::ListKind::Shape, 0).set(sb::ShapeF::shape_type, 0x109);
         },
         [](VkPrefDialog *d) {
             // 0x109 has 0x1 for aa, and 0x8 and 0x100, which no toggle shows. Apply rebuilds the
             // word from the toggles: 0x1 plus 0x30 for both culling sides is 0x31, and the other
             // two bits are dropped.
             EXPECT_TRUE(find<VkPrefToggle>(d, "aa")->getValue());
             find<VkPrefToggle>(d, "front")->edit(true);
             find<VkPrefToggle>(d, "back")->edit(true);
         },
         [](const TavoTables &t) { EXPECT_EQ(t.shape[0].h.shape_type, 0x31u); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sb::SceneBuilder b;
        b.addObject().shapeLink(0);
        b.addShape();
        b.scene().objLink(0);
        // Runs after the base records are added, because the rows refer to object 0 and shape 0 by
        // index and those must already exist.
        c.scene(b);
        std::string path = file(b.build());
        open(path);
        editMode();
        VkPrefDialog *dialog = openDialog(c.node);
        ASSERT_NE(dialog, nullptr);
        c.edit(dialog);
        apply(dialog);
        dialog->pressButton(VkDialogManager::OK);
        // Choosing the entry again switches Edit Mode back off, so that editMode() at the top of
        // the next row starts from the same state.
        choose("Edit Mode");
        save();
        ReadBack back(path);
        EXPECT_TRUE(back.clean()) << back.dump;
        c.check(back.t);
    }
    EXPECT_TRUE(warnings().empty()) << testing::PrintToString(warnings());
}

// Renames an object and a shape in one session, once in a scene that has names and once in a scene
// built without any, where the names have to be added to the file. Both indexes must then lead to
// the right text when the file is read back.
TEST_F(NodeDialogs, RenamesReadBackCleanlyWithAndWithoutANameList) {
    if (!haveXdotool())
        GTEST_SKIP() << "xdotool is not installed";
    sb::SceneBuilder unnamed;
    unnamed.addObject().shapeLink(0);
    unnamed.addShape();
    unnamed.scene().objLink(0);
    struct Case {
        const char *what;
        sb::Bytes scene;
    } cases[] = {{"with a name list", objectScene()}, {"without a name list", unnamed.build()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The address comparison is true for the first row only, which gives each row a file of
        // its own.
        std::string path = file(c.scene, &c == cases ? "a.tavo" : "b.tavo");
        open(path);
        editMode();
        VkPrefDialog *dialog = doubleClickNode("obj_0");
        ASSERT_NE(dialog, nullptr);
        // A blank in a typed name becomes an underscore on the way into the tables, so "red ball"
        // is expected as "red_ball" in the trace and in the file.
        pointerType(find<VkPrefText>(dialog, "nodeName"), "red ball");
        testing::internal::CaptureStdout();
        pressApply(dialog);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("obj name = red_ball\n"), std::string::npos) << out;
        // The object's dialog is still open here, so the second rename is applied after the first
        // has already changed the name list.
        VkPrefDialog *shapeDialog = openDialog("shape_0");
        find<VkPrefText>(shapeDialog, "nodeName")->edit("sphere");
        apply(shapeDialog);
        save();
        ReadBack back(path);
        EXPECT_TRUE(back.clean()) << back.dump;
        EXPECT_EQ(back.name(back.t.obj[0].h.obj_name_index), "red_ball");
        EXPECT_EQ(back.name(back.t.shape[0].h.shape_name_index), "sphere");
        choose("Edit Mode");
    }
    EXPECT_TRUE(warnings().empty()) << testing::PrintToString(warnings());
}

// Edit Mode off: nothing stored, a warning, and the edits stay for an Apply once it is on.
TEST_F(NodeDialogs, ApplyWithEditModeOffWarnsAndKeepsTheEdits) {
    // Edit Mode is deliberately not switched on before the first Apply. The same dialog is then
    // applied twice, and the second time it must store the edits made before the refusal without
    // their being entered again.
    std::string path = file(objectScene());
    open(path);
    VkPrefDialog *dialog = openDialog("obj_0");
    find<VkPrefText>(dialog, "nodeName")->edit("kept");
    find<VkPrefOption>(dialog, "type")->edit(2);
    testing::internal::CaptureStdout();
    apply(dialog);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("Obj is changed"), std::string::npos) << out;
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_NE(warnings()[0].find("Edit Mode is off"), std::string::npos);
    EXPECT_EQ(tavo_tables.obj[0].h.obj_type, 1u);
    EXPECT_TRUE(dialog->item()->changed()) << "the edits stay in the dialog";
    EXPECT_STREQ(find<VkPrefText>(dialog, "nodeName")->getValue(), "kept");
    editMode();
    apply(dialog);
    // Still the one warning from the refused Apply: the second one adds none.
    EXPECT_EQ(warnings().size(), 1u);
    EXPECT_EQ(tavo_tables.obj[0].h.obj_type, 2u);
    EXPECT_FALSE(dialog->item()->changed());
    save();
    ReadBack back(path);
    EXPECT_EQ(back.name(back.t.obj[0].h.obj_name_index), "kept");
}

// Refused Applies: each stores nothing of the Apply, warns once with the reason, and keeps the edits.
TEST_F(NodeDialogs, RefusedApplyStoresNothingAndWarnsWithTheReason) {
    // The scene is a function so that each row builds fresh bytes. Where a row makes more than one
    // edit, a valid one goes with the faulty one, to show that Apply checks everything before it
    // stores anything.
    struct Case {
        const char *what;
        std::function<sb::Bytes()> scene;
        const char *node;
        std::function<void(VkPrefDialog *)> edit;
        const char *reason;
    } cases[] = {
        {"a group that is not hexadecimal", objectScene, "obj_0",
         [](VkPrefDialog *d) {
             // A valid edit next to the bad group. If Apply stored field by field, this type would
             // reach the table before the group was refused.
             find<VkPrefOption>(d, "type")->edit(0);
             // With NONE on, the text would be ignored and "zz" would not be refused.
             find<VkPrefToggle>(d, "group_none")->edit(false);
             find<VkPrefText>(d, "groupid")->edit("zz");
         },
         "obj_group: \"zz\" is not a hexadecimal number"},
        {"a render type beyond 32 bits", objectScene, "obj_0",
         [](VkPrefDialog *d) {
             find<VkPrefText>(d, "nodeName")->edit("not stored");
             // Nine hexadecimal digits need more than 32 bits: 0x123456789 is above 0xffffffff.
             find<VkPrefText>(d, "render_type1")->edit("123456789");
         },
         "32-bit"},
        {"a name too long", objectScene, "obj_0",
         [](VkPrefDialog *d) {
             find<VkPrefToggle>(d, "state_active")->edit(false);
             // One character over the limit of 400, the smallest length that must be refused.
             find<VkPrefText>(d, "nodeName")->edit(std::string(401, 'n').c_str());
         },
         "at most 400"},
        {"a name index beyond the name list",
         [] {
             sb::SceneBuilder b;
             b.addObject().nameIndex(9);
             b.scene().objLink(0);
             b.addName("only");
             return b.build();
         },
         "obj_0",
         [](VkPrefDialog *d) {
             EXPECT_STREQ(find<VkPrefText>(d, "nodeName")->getValue(), "")
                 << "an index beyond the list shows empty";
             find<VkPrefText>(d, "nodeName")->edit("x");
         },
         "beyond the name list"},
        {"a record beyond its table", objectScene, "obj_9",
         [](VkPrefDialog *d) { find<VkPrefText>(d, "nodeName")->edit("x"); }, "no record 9"},
        {"a record of a list kept as read",
         [] {
             sb::SceneBuilder b;
             b.addObject();
             // The wrong tag sits in the second object, yet the edit goes to the first. One bad
             // record makes the whole list read-only, so even its intact records refuse an Apply.
             b.addObject().set(sb::ObjF::obj_tag, 0x1234);
             b.scene().objLink(0);
             return b.build();
         },
         "obj_0", [](VkPrefDialog *d) { find<VkPrefOption>(d, "type")->edit(2); }, "damaged"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = file(c.scene());
        open(path);
        editMode();
        // The whole scene is written to memory before and after the Apply, so a change in any
        // table that gets written shows up, not just one in the edited field.
        sb::Bytes before;
        tavowrite_memory(tavo_tables, before);
        // Warnings add up over the rows, so the count is compared with the one taken just before
        // this Apply.
        size_t warned = warnings().size();
        VkPrefDialog *dialog = openDialog(c.node);
        ASSERT_NE(dialog, nullptr);
        c.edit(dialog);
        apply(dialog);
        ASSERT_EQ(warnings().size(), warned + 1);
        EXPECT_NE(warnings().back().find(c.reason), std::string::npos) << warnings().back();
        sb::Bytes after;
        tavowrite_memory(tavo_tables, after);
        EXPECT_TRUE(before == after) << "nothing of the Apply is stored";
        EXPECT_TRUE(dialog->item()->changed()) << "the edits stay in the dialog";
        choose("Edit Mode");
    }
}

// Both files hold the same scene, so record 0 exists in b as well and an index check alone would
// let the old dialog write into it. One dialog is applied after another file is opened, the other
// after New, and each must be refused with its own warning.
TEST_F(NodeDialogs, ADialogOfAFileNoLongerOpenStoresNothing) {
    std::string a = file(objectScene(), "a.tavo");
    std::string b = file(objectScene(), "b.tavo");
    open(a);
    editMode();
    VkPrefDialog *beforeOpen = openDialog("obj_0");
    VkPrefDialog *beforeNew = openDialog("scene_0");
    find<VkPrefOption>(beforeOpen, "type")->edit(2);
    find<VkPrefToggle>(beforeNew, "divot")->edit(true);
    open(b);
    apply(beforeOpen);
    script.add(VkDialogManager::OK);
    choose("New");
    apply(beforeNew);
    ASSERT_EQ(warnings().size(), 2u);
    for (const std::string &w : warnings())
        EXPECT_NE(w.find("no longer open"), std::string::npos) << w;
    // The tables still hold b's records after New, so these are b's original values. A stray Apply
    // would have left type 2 here, or a changed scene_cfg below.
    EXPECT_EQ(tavo_tables.obj[0].h.obj_type, 1u);
    EXPECT_EQ(tavo_tables.sh.scene_cfg, 3u);
}

// Takes one record through two dialogs. The first is applied unchanged, then edited and closed
// with OK; the second is edited, applied and closed with Cancel. The trace is captured over the
// whole run, so the order of its lines shows which button did what.
TEST_F(NodeDialogs, OkCancelAndApplyFollowTheButtons) {
    std::string path = file(objectScene());
    open(path);
    editMode();
    testing::internal::CaptureStdout();
    VkPrefDialog *first = openDialog("obj_0");
    EXPECT_EQ(openDialog("obj_0"), first) << "the record's open dialog comes to the front";
    apply(first); // nothing changed
    find<VkPrefOption>(first, "type")->edit(2);
    // The answer must be queued before OK is pressed, because the question is posted while the
    // button press is being handled.
    script.add(VkDialogManager::OK); // discard the values not applied
    first->pressButton(VkDialogManager::OK);
    EXPECT_EQ(tavo_tables.obj[0].h.obj_type, 1u) << "OK stores nothing";
    EXPECT_FALSE(first->isPosted());
    EXPECT_EQ(find<VkPrefOption>(first, "type")->getValue(), 1) << "the values not applied are discarded";
    VkPrefDialog *second = openDialog("obj_0");
    ASSERT_NE(first, second) << "a closed dialog is not brought back";
    find<VkPrefOption>(second, "type")->edit(0);
    apply(second);
    second->pressButton(VkDialogManager::CANCEL);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(tavo_tables.obj[0].h.obj_type, 0u);
    EXPECT_EQ(questions(), std::vector<std::string>{"Discard the values not applied?"})
        << "one question: for OK with a value not applied, none for an Apply or Cancel";
    EXPECT_EQ(script.unexpected(), 0);
    // "OK." directly after the node line proves the point: a stored change would have put "Obj is
    // changed." between them.
    EXPECT_NE(out.find("APPLY.\nThis is objDialog, index = 0.\nCall objChanged.\nThis node is obj_0 (member "
                       "func)\nOK.\n"),
              std::string::npos)
        << "an Apply without change stores and prints nothing more\n"
        << out;
    EXPECT_NE(out.find("Obj is changed.\n"), std::string::npos);
    EXPECT_NE(out.find("Canceled.\n"), std::string::npos);
    EXPECT_NE(out.find("index of this Node = 0\nnode_index = 0\nindex = 0\n"), std::string::npos) << out;
}

TEST_F(NodeDialogs, NamesReachTheTraceAsText) {
    std::string path = file(objectScene());
    open(path);
    editMode();
    VkPrefDialog *dialog = openDialog("obj_0");
    // The name is made of printf conversions. It has to be printed as data: used as the format
    // itself, it would be interpreted, and %n would even write to memory.
    find<VkPrefText>(dialog, "nodeName")->edit("%s%n%x");
    testing::internal::CaptureStdout();
    apply(dialog);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("obj name = %s%n%x\n"), std::string::npos) << out;
    EXPECT_TRUE(warnings().empty());
}

TEST_F(NodeDialogs, OnlyKnownNodesOpenADialog) {
    std::string path = file(objectScene());
    open(path);
    // No dialog opens for an lod node or for a name that is not a numbered node, and the result is
    // null instead of an empty dialog.
    EXPECT_EQ(openDialog("lod_0", "lod_0"), nullptr);
    EXPECT_EQ(openDialog("thing"), nullptr);
    EXPECT_STREQ(openDialog("scene_0", "scene")->name(), "sceneDialog");
}

// Fields the user did not touch keep their stored bits exactly, floats included ("%g" shows six
// digits), and a text that is not a float is refused.
TEST_F(NodeDialogs, UntouchedFloatsKeepTheirBits) {
    // Drives the item functions directly with a small table made for the test, without a dialog
    // window: makeItems builds the fields, fillItems loads record 0 into them and applyItems
    // stores them back.
    static constexpr ItemRow items[] = {
        rows::text("near", "near", 10, rows::textOf("cam_near_clip")),
        rows::text("far", "far", 10, rows::textOf("cam_far_clip")),
    };
    static const DialogTable table = {"camTest", TavoKindId::cam,     32,
                                    items,     "Cam is changed.\n", "cam name = "};
    sb::SceneBuilder b;
    b.addCamera().setFloat(sb::CamF::cam_near_clip, 4.0f / 3).setFloat(sb::CamF::cam_far_clip, 1.0f);
    std::string path = file(b.build());
    open(path);
    std::unique_ptr<VkPrefItem> list(makeItems(table));
    fillItems(table, list.get(), 0);
    // 4/3 is not exactly 1.33333, so reading the shown text back would change the stored float.
    // Applying only the edit to "far" must leave "near" bit for bit as it was.
    EXPECT_STREQ(find<VkPrefText>(list.get(), "near")->getValue(), "1.33333");
    find<VkPrefText>(list.get(), "far")->edit("2.5");
    // applyItems returns an empty string when it has stored the fields, and the reason when it
    // refuses.
    EXPECT_EQ(applyItems(table, list.get(), 0), "");
    EXPECT_EQ(tavo_tables.cam[0].h.cam_near_clip, 4.0f / 3);
    EXPECT_EQ(tavo_tables.cam[0].h.cam_far_clip, 2.5f);
    find<VkPrefText>(list.get(), "far")->edit("far away");
    EXPECT_NE(applyItems(table, list.get(), 0).find("cam_far_clip: \"far away\" is not a number"),
              std::string::npos);
}

// Open: a file that fails to read leaves the scene, its name and its graph as they were; the
// reader's dump goes to standard output.
TEST_F(NodeDialogs, OpenPrintsTheDumpAndAFailedOpenKeepsTheScene) {
    std::string good = file(objectScene(), "good.tavo");
    sb::Bytes damaged = objectScene();
    // Cutting the file in half makes its contents end too early, so the reader must fail.
    damaged.resize(damaged.size() / 2);
    std::string bad = file(damaged, "bad.tavo");
    testing::internal::CaptureStdout();
    open(good);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("---- NameList ----"), std::string::npos) << out;
    // The node count is taken while the good scene is shown, to compare with after the failed
    // Open.
    int nodes = window->graph()->numNodes();
    open(bad);
    // The warning's first line is the fixed one; the second names the file and the reason.
    EXPECT_EQ(warnings().back().substr(0, warnings().back().find('\n')), "Can't Read TAVO File!");
    EXPECT_NE(warnings().back().find(bad), std::string::npos);
    EXPECT_EQ(std::string(window->fileName()), good);
    EXPECT_EQ(window->graph()->numNodes(), nodes);
    editMode();
    VkPrefDialog *dialog = openDialog("obj_0");
    find<VkPrefOption>(dialog, "type")->edit(0);
    apply(dialog);
    // The one warning is from the failed Open; the Apply adds none.
    EXPECT_EQ(warnings().size(), 1u) << "the scene still open is still editable";
    save();
    EXPECT_EQ(contents(bad).size(), damaged.size()) << "Save writes the open scene to its own file";
    EXPECT_EQ(ReadBack(good).t.obj[0].h.obj_type, 0u);
}

// A picture of each dialog as the screen shows it: its labels from the default resources and the
// record's values. NODE_DIALOG_SHOTS names a folder to keep them in.
TEST_F(NodeDialogs, ScreenshotsOfTheThreeDialogs) {
    open(EXAMPLE_SCENE);
    // Without the variable, the pictures go to the test's temporary folder.
    const char *keep = std::getenv("NODE_DIALOG_SHOTS");
    for (const char *node : {"scene_0", "obj_5", "shape_2"}) {
        VkPrefDialog *dialog = openDialog(node);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(viewable(dialog->baseWidget()));
        std::string path = (keep ? std::string(keep) : folder.dir()) + "/" + dialog->name() + ".png";
        std::string error;
        // The shell is saved, not just the dialog's inner widget, so the picture covers the whole
        // window. It has to be viewable first, which the check above makes sure of.
        ASSERT_TRUE(VkScreenshot::saveWidgets({dialog->shellWidget()}, path, error)) << error;
        Picture picture;
        ASSERT_TRUE(readPng(path, picture));
        EXPECT_GT(picture.width, 200) << path;
        EXPECT_GT(picture.height, 100) << path;
        // The expected title is looked up by the kind's word: scene_0 is matched by its text, and
        // the other two nodes are told apart by their first letter.
        EXPECT_EQ(vkLabelText(find<VkPrefItem>(dialog, "title")->labelWidget()),
                  std::string(kind_of_word(node == std::string("scene_0") ? "scene"
                                           : node[0] == 'o'               ? "obj"
                                                                          : "shape")
                                  ->title));
        EXPECT_EQ(vkLabelText(find<VkPrefItem>(dialog, "nodeName")->labelWidget()), "Name:");
        EXPECT_EQ(vkLabelText(find<VkPrefItem>(dialog, "dialogName")->baseWidget()), "");
        dialog->pressButton(VkDialogManager::CANCEL);
    }
}

} // namespace
