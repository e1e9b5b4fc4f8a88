// What the node dialogs do where a user found fault: OK with values not applied asks first (by
// the pointer and by Return in a field), a second double click raises the open dialog, every text
// field is wide enough for the values it shows, the light dialog labels each value once, and
// untouched clamped values keep their stored bits. Real pointer and key events, files read back.
#include <gtest/gtest.h>

#include "node_dialog_fixture.h"

#include "editor/dialogs/dialog_kinds.h"
#include "tavo/edit/value_text.h"

#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

using namespace node_dialog_test;

// A camera, a light of two directional records, an environment with fog, a material with colours
// beyond 1.0 (as a generated scene has them), each under the scene.
sb::Bytes faultScene() {
    sb::SceneBuilder b;
    b.addCamera().name("eye").clip(1, 1000, 1, -1, 1, -1).perspective(45, 4.0f / 3, 1);
    b.addLight(0)
        .name("sun")
        .ambient(0.1f, 0.2f, 0.3f)
        .directional(1, 1, 1, 0, 0, 1)
        .directional(1, 0, 0, 1, 0, 0);
    b.addEnv().name("sky").fog(1, 0xc0d0e0ff, 3000, 900);
    b.addObject().name("cube").matLink(0);
    b.addMaterial().name("paint").prim(0.5f, 0.25f, 305.766f, 216.586f);
    b.scene().camLink(0).lightLink(0).envLink(0).objLink(0);
    return b.build();
}

class DialogFaults : public NodeDialogs {
protected:
    void SetUp() override {
        if (!haveXdotool())
            GTEST_SKIP() << "xdotool is not installed";
        NodeDialogs::SetUp();
        path = file(faultScene());
        open(path);
        editMode();
    }
    // Real key presses to the widget that has the keyboard.
    void keys(const char *combo) {
        std::string command = std::string("xdotool key --delay 30 ") + combo;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        settle();
    }
    // Moves a dialog right of the main window, where it covers no node.
    void aside(VkPrefDialog *dialog, int y) {
        Widget shell = dialog->shellWidget();
        XMoveWindow(XtDisplay(shell), XtWindow(shell), 920, y);
        settle();
    }
    void closeAsTheWindowManagerDoes(VkPrefDialog *dialog) {
        Widget shell = dialog->shellWidget();
        Display *dpy = XtDisplay(shell);
        XClientMessageEvent message{};
        message.type = ClientMessage;
        message.window = XtWindow(shell);
        message.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
        message.format = 32;
        message.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
        message.data.l[1] = CurrentTime;
        XSendEvent(dpy, XtWindow(shell), False, NoEventMask, reinterpret_cast<XEvent *>(&message));
        settle();
    }
    // Where `w`'s shell stands among the screen's top windows, bottom first.
    int stackingPlace(Widget shell) {
        Display *dpy = XtDisplay(shell);
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count);
        int place = -1;
        for (unsigned i = 0; i < count; ++i)
            if (children[i] == XtWindow(shell))
                place = int(i);
        XFree(children);
        return place;
    }

    std::string path;
};

// OK and Return with a value typed since the last Apply: the question first; Cancel keeps the
// dialog and the value, OK closes it and stores nothing. After an Apply, OK asks nothing; Cancel
// and the window's close discard without a question.
TEST_F(DialogFaults, OkOrReturnWithValuesNotAppliedAsksBeforeDiscarding) {
    VkPrefDialog *dialog = doubleClickNode("cam_0");
    ASSERT_NE(dialog, nullptr);
    auto *nearText = find<VkPrefText>(dialog, "near");
    pointerType(nearText, "7");
    script.add(VkDialogManager::CANCEL);
    pointerClick(dialog->button(VkDialogManager::OK));
    EXPECT_EQ(questions(), std::vector<std::string>{"Discard the values not applied?"});
    EXPECT_TRUE(dialog->isPosted()) << "Cancel keeps the dialog open";
    EXPECT_STREQ(nearText->getValue(), "7");

    // Return in a text field acts as OK.
    pointerClick(nearText->baseWidget());
    script.add(VkDialogManager::OK);
    keys("Return");
    EXPECT_EQ(questions().size(), 2u) << "Return asks as OK does";
    EXPECT_FALSE(dialog->isPosted()) << "OK discards and closes";
    EXPECT_EQ(tavo_tables.cam[0].h.cam_near_clip, 1.0f) << "nothing is stored";

    // Applied first, OK closes without a question; Cancel never asks.
    VkPrefDialog *again = doubleClickNode("cam_0");
    ASSERT_NE(again, nullptr);
    pointerType(find<VkPrefText>(again, "far"), "500");
    pressApply(again);
    pointerClick(again->button(VkDialogManager::OK));
    EXPECT_FALSE(again->isPosted());
    VkPrefDialog *third = doubleClickNode("cam_0");
    ASSERT_NE(third, nullptr);
    pointerType(find<VkPrefText>(third, "far"), "600");
    third->pressButton(VkDialogManager::CANCEL);
    settle();
    // Closed by the window manager's message, as its close button sends it.
    VkPrefDialog *fourth = doubleClickNode("cam_0");
    ASSERT_NE(fourth, nullptr);
    pointerType(find<VkPrefText>(fourth, "far"), "700");
    closeAsTheWindowManagerDoes(fourth);
    EXPECT_FALSE(fourth->isPosted());
    EXPECT_EQ(questions().size(), 2u);
    EXPECT_EQ(script.unexpected(), 0);
    save();
    ReadBack back(path);
    ASSERT_TRUE(back.clean()) << back.dump;
    EXPECT_EQ(back.t.cam[0].h.cam_near_clip, 1.0f);
    EXPECT_EQ(back.t.cam[0].h.cam_far_clip, 500.0f);
}

// A double click on a node whose dialog is open brings that dialog to the front, on top of a
// dialog opened since, instead of stacking a copy.
TEST_F(DialogFaults, ADoubleClickRaisesTheOpenDialog) {
    VkPrefDialog *cam = doubleClickNode("cam_0");
    ASSERT_NE(cam, nullptr);
    aside(cam, 0);
    VkPrefDialog *obj = doubleClickNode("obj_0");
    ASSERT_NE(obj, nullptr);
    aside(obj, 40);
    ASSERT_LT(stackingPlace(cam->shellWidget()), stackingPlace(obj->shellWidget()));
    size_t dialogs = VkDialogManager::allDialogs().size();
    pointerClick(window->graph()->find("cam_0")->baseWidget(), 2);
    EXPECT_EQ(VkDialogManager::allDialogs().size(), dialogs) << "no second dialog of cam_0";
    EXPECT_GT(stackingPlace(cam->shellWidget()), stackingPlace(obj->shellWidget()))
        << "cam_0's dialog is on top";
    EXPECT_TRUE(cam->isPosted());
}

// Every text field of every dialog is at least as wide as the longest value its field's
// conversion prints, and the values of the scene show whole: the fog colour, the aspect, the
// render types.
TEST_F(DialogFaults, TextFieldsAreWideEnoughForTheirValues) {
    for (const NodeDialogKind &k : nodeDialogKinds()) {
        std::unique_ptr<VkPrefList> list(makeItems(*k.table));
        for (const ItemRow &row : k.table->items) {
            if (row.kind != ItemKind::text)
                continue;
            auto *text = dynamic_cast<VkPrefText *>(list->findItem(row.name));
            if (!text || row.bind.kind != Binding::text)
                continue;
            EXPECT_GE(text->columns(), value_text_width(kind_of(k.table->kind).field(row.bind.field)->kind))
                << k.table->component << " " << row.name;
        }
    }
    struct Shown {
        const char *node, *item, *value;
    } shown[] = {
        {"env_0", "fog_color", "c0d0e0ff"}, {"cam_0", "aspect", "1.33333"}, {"obj_0", "render_type0", "0"}};
    for (const Shown &s : shown) {
        VkPrefDialog *dialog = openDialog(s.node);
        ASSERT_NE(dialog, nullptr);
        auto *text = find<VkPrefText>(dialog, s.item);
        EXPECT_STREQ(text->getValue(), s.value);
        short columns = 0;
        XtVaGetValues(text->baseWidget(), XmNcolumns, &columns, nullptr);
        EXPECT_GE(columns, short(std::strlen(s.value))) << s.item;
        dialog->pressButton(VkDialogManager::CANCEL);
        settle();
    }
    VkPrefDialog *env = openDialog("env_0");
    // In the test's working folder, to be looked at.
    std::string error;
    EXPECT_TRUE(VkScreenshot::saveWindow(XtDisplay(env->shellWidget()), XtWindow(env->shellWidget()),
                                         "env-dialog.png", error))
        << error;
}

// The light dialog says each thing once: "number of dir/pos lights = 2" with no label beside it
// repeating the words.
TEST_F(DialogFaults, TheLightDialogLabelsEachValueOnce) {
    VkPrefDialog *dialog = doubleClickNode("light_0");
    ASSERT_NE(dialog, nullptr);
    struct Label {
        const char *item, *text;
    } labels[] = {{"dir_light_num", "number of dir/pos lights = 2"},
                  {"light_type", "light type = Directional"}};
    for (const Label &l : labels) {
        VkPrefItem *item = dialog->item()->findItem(l.item);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(vkLabelText(item->baseWidget()), l.text);
        EXPECT_EQ(vkLabelText(item->labelWidget()), "") << l.item << ": the words once";
    }
    std::string error;
    EXPECT_TRUE(VkScreenshot::saveWindow(XtDisplay(dialog->shellWidget()), XtWindow(dialog->shellWidget()),
                                         "light-dialog.png", error))
        << error;
}

// A clamp applies to values typed in: untouched texts keep their stored bits, even beyond the
// clamp (the material's blue and alpha above 1.0 when only red and green are typed; a fog
// distance above 1000 when only the other one is).
TEST_F(DialogFaults, UntouchedClampedValuesKeepTheirBits) {
    VkPrefDialog *mat = doubleClickNode("mat_0");
    ASSERT_NE(mat, nullptr);
    pointerType(find<VkPrefText>(mat, "red"), "0.75");
    pointerType(find<VkPrefText>(mat, "green"), "2");
    pressApply(mat);
    mat->pressButton(VkDialogManager::CANCEL);
    settle();
    VkPrefDialog *env = doubleClickNode("env_0");
    ASSERT_NE(env, nullptr);
    pointerType(find<VkPrefText>(env, "fog_far"), "2000");
    pressApply(env);
    env->pressButton(VkDialogManager::CANCEL);
    settle();
    EXPECT_TRUE(warnings().empty()) << testing::PrintToString(warnings());
    save();
    ReadBack back(path);
    ASSERT_TRUE(back.clean()) << back.dump;
    const Mat_area0 &m = back.t.mat[0].h;
    EXPECT_EQ(m.prim_red, 0.75f);
    EXPECT_EQ(m.prim_green, 1.0f) << "typed above 1.0: clamped";
    EXPECT_EQ(std::bit_cast<u32>(m.prim_blue), std::bit_cast<u32>(305.766f));
    EXPECT_EQ(std::bit_cast<u32>(m.prim_alpha), std::bit_cast<u32>(216.586f));
    EXPECT_EQ(back.t.env[0].h.fog_near, 3000u) << "untouched: kept";
    EXPECT_EQ(back.t.env[0].h.fog_far, 1000u) << "typed beyond the range: clamped";
    EXPECT_EQ(back.t.env[0].h.fog_color, 0xc0d0e0ffu);
}

} // namespace
