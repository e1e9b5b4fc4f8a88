// Preference dialogs: labels from default resources, edits through the widgets, changed() and
// the values seen on Apply, OK and Cancel.
#include <gtest/gtest.h>

#include "sample_dialog.h"
#include "vk_test_app.h"

#include "platform/vk/VkResponder.h"
#include "platform/vk/VkSimulate.h"
#include "platform/vk/VkText.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <memory>

namespace {

using Reason = VkDialogManager::VkDialogReason;

// Each test gets its own dialog and recorder. The tests change items in two ways that must stay
// distinct: setValue() is the program's change and leaves changed() false, while edit() stands for
// the user's and makes it true.
class PrefDialog : public ::testing::Test {
protected:
    void SetUp() override {
        vkTestApp();
        dialog = std::make_unique<SampleDialog>("sceneDialog");
        // Registered before the dialog is posted, so the recorder sees the first button press as
        // well.
        dialog->addCallback(VkPrefDialog::prefCallback, &recorder, &PrefRecorder::handlePrefs);
    }
    // The responder is set through a static call and outlives the dialog.
    // ScriptedWaitAppliesEditsAndAnswersOk passes a script that lives on its own stack, so the
    // pointer is cleared before another test could use it.
    void TearDown() override { VkDialogManager::setResponder(nullptr); }

    // The first post builds the item tree, so tests call this before they touch an item's widgets.
    // Handling pending events lets the dialog settle first.
    void post() {
        dialog->post();
        theApplication->handlePendingEvents();
    }
    // Lookups by item name. Use them after post(), since the dialog has no item tree until then.
    // The typed ones give access to getValue() and edit(); item() is enough for widgets and
    // changed().
    VkPrefText *text(const char *name) { return dialog->get<VkPrefText>(name); }
    VkPrefToggle *toggle(const char *name) { return dialog->get<VkPrefToggle>(name); }
    VkPrefOption *option(const char *name) { return dialog->get<VkPrefOption>(name); }
    VkPrefItem *item(const char *name) { return dialog->find(name); }

    // Declared before the dialog so that it is destroyed after it: the dialog holds a callback
    // pointing to this recorder.
    PrefRecorder recorder;
    std::unique_ptr<SampleDialog> dialog;
};

// Item widgets are named after their item with "Label" or "Base" added, as in "nodeNameLabel", and
// resource lines find them by those names. Renaming an item would cut it off from its default
// texts.
TEST_F(PrefDialog, FirstPostBuildsTheItemTreeNamedForResources) {
    EXPECT_EQ(dialog->item(), nullptr);
    post();
    ASSERT_NE(dialog->item(), nullptr);
    EXPECT_STREQ(dialog->item()->name(), "prefList");
    EXPECT_EQ(dialog->list()->size(), 9);
    EXPECT_STREQ(XtName(item("nodeName")->labelWidget()), "nodeNameLabel");
    EXPECT_STREQ(XtName(item("nodeName")->baseWidget()), "nodeNameBase");
    EXPECT_STREQ(XtName(item("gamma")->baseWidget()), "gammaBase");
    auto *group = dynamic_cast<VkPrefGroup *>(item("group"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->size(), 2);
    EXPECT_STREQ(group->item(1)->name(), "groupid");
    EXPECT_TRUE(dialog->isPosted());
}

TEST_F(PrefDialog, DefaultResourceLinesSetLabelAndBaseTexts) {
    post();
    // The flag picks the widget to read: true for the base widget, false for the label. "gamma"
    // and "info" are listed twice because their two widgets carry different texts.
    struct Case {
        const char *item;
        bool base;
        const char *text;
    } cases[] = {
        {"title", false, "Scene"},
        {"dialogName", true, ""},
        {"nodeName", false, "Name:"},
        {"video", false, "SCENE_CFG_VIDEO"},
        {"ntsc", true, "NTSC"},
        {"mpal", true, "MPAL"},
        {"gamma", true, "GAMMA"},
        {"gamma", false, ""},
        {"group", false, ""},
        {"group_none", false, "group  NONE"},
        {"group_none", true, ""},
        {"groupid", false, "group ID# (Hex)"},
        {"type", false, "type"},
        {"info", false, "number of lights"},
        {"info", true, "set when built"},
        {"deep", true, "Deep toggle"},
    };
    for (const Case &c : cases) {
        VkPrefItem *it = item(c.item);
        // Stops at a missing item, because the next line would use a null pointer.
        ASSERT_NE(it, nullptr) << c.item;
        EXPECT_EQ(vkLabelText(c.base ? it->baseWidget() : it->labelWidget()), c.text)
            << c.item << (c.base ? " base" : " label");
    }
    EXPECT_EQ(vkLabelText(option("type")->entryWidget(2)), "BILLBOARD");
}

// Both dialogs hold items of the same names and are open together. "title" must differ between
// them, while "nodeName" reads "Name:" in both.
TEST_F(PrefDialog, ResourcesOfOneDialogDoNotLabelAnother) {
    SampleDialog other("objDialog", "Obj");
    post();
    other.post();
    theApplication->handlePendingEvents();
    EXPECT_EQ(vkLabelText(item("title")->labelWidget()), "Scene");
    EXPECT_EQ(vkLabelText(other.find("title")->labelWidget()), "Obj");
    EXPECT_EQ(vkLabelText(other.find("nodeName")->labelWidget()), "Name:");
}

// The test sets no value itself; what it expects came with the SampleDialog. It reads the Motif
// widgets as well as the items, since the two could disagree.
TEST_F(PrefDialog, ValuesSetBeforeBuildingShowInTheWidgets) {
    post();
    char *shown = XmTextFieldGetString(item("nodeName")->baseWidget());
    EXPECT_STREQ(shown, "scene one");
    // Motif returns an allocated copy of the text, which the caller has to free.
    XtFree(shown);
    EXPECT_TRUE(XmToggleButtonGetState(item("pal")->baseWidget()));
    EXPECT_FALSE(XmToggleButtonGetState(item("ntsc")->baseWidget()));
    EXPECT_EQ(option("type")->getValue(), 1);
    // Motif records an option menu's choice as the chosen button's widget, not as an index, so it
    // is compared with the widget of entry 1.
    Widget chosen = nullptr;
    XtVaGetValues(item("type")->baseWidget(), XmNmenuHistory, &chosen, nullptr);
    EXPECT_EQ(chosen, option("type")->entryWidget(1));
}

TEST_F(PrefDialog, UntouchedDialogReportsNoChange) {
    post();
    EXPECT_FALSE(dialog->item()->changed());
    // A program's own setValue() after building is not the user's edit either.
    text("groupid")->setValue("20");
    toggle("gamma")->setValue(True);
    option("type")->setValue(2);
    EXPECT_FALSE(dialog->item()->changed());
    // Apply calls the handler even when nothing was edited. The handler has to look at changed()
    // to know whether there is something to store.
    dialog->pressButton(VkDialogManager::APPLY);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].reason, VkDialogManager::APPLY);
    EXPECT_FALSE(recorder.calls[0].listChanged);
    EXPECT_EQ(recorder.lastCaller, dialog.get());
    EXPECT_TRUE(dialog->isPosted());
}

// An edit marks the item and the groups around it, up to the root, but not its neighbours:
// "nodeName" marks "title" and leaves "group" and "video" alone.
TEST_F(PrefDialog, EditsThroughTheWidgetsMarkTheItemAndItsGroups) {
    post();
    text("nodeName")->edit("new name");
    EXPECT_STREQ(text("nodeName")->getValue(), "new name");
    EXPECT_TRUE(item("nodeName")->changed());
    EXPECT_TRUE(item("title")->changed());
    EXPECT_TRUE(dialog->item()->changed());
    EXPECT_FALSE(item("group")->changed());
    EXPECT_FALSE(item("video")->changed());

    // "deep" lies two groups down, so the mark has to pass through "inner" to "outer".
    toggle("deep")->edit(true);
    EXPECT_TRUE(toggle("deep")->getValue());
    EXPECT_TRUE(item("inner")->changed());
    EXPECT_TRUE(item("outer")->changed());

    option("type")->edit(2);
    EXPECT_EQ(option("type")->getValue(), 2);
    EXPECT_TRUE(item("type")->changed());
    EXPECT_FALSE(item("gamma")->changed());
}

TEST_F(PrefDialog, TypingIsTheUsersEditEvenBackToTheOldText) {
    post();
    text("groupid")->edit("1f");
    EXPECT_TRUE(item("group")->changed());
    EXPECT_STREQ(text("groupid")->getValue(), "1f");
}

// "pal" is on at the start, so turning on "mpal" must switch it off in both the item's value and
// the Motif widget.
TEST_F(PrefDialog, RadioKeepsExactlyOneToggleOn) {
    post();
    toggle("mpal")->edit(true);
    EXPECT_TRUE(toggle("mpal")->getValue());
    EXPECT_FALSE(toggle("pal")->getValue());
    EXPECT_FALSE(toggle("ntsc")->getValue());
    EXPECT_FALSE(XmToggleButtonGetState(item("pal")->baseWidget()));
    EXPECT_TRUE(item("video")->changed());
    // Clicking the toggle that is on leaves it on.
    VkSimulate::click(item("mpal")->baseWidget());
    EXPECT_TRUE(toggle("mpal")->getValue());
    EXPECT_TRUE(XmToggleButtonGetState(item("mpal")->baseWidget()));
}

// The handler runs while the edits are still marked, and the marks are cleared after it returns.
// That is why the recorder sees a change although changed() is false right after the press. The
// second Apply, with no edit in between, reports none.
TEST_F(PrefDialog, ApplyReportsTheEditsThenStartsAfresh) {
    post();
    text("nodeName")->edit("renamed");
    dialog->pressButton(VkDialogManager::APPLY);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].reason, VkDialogManager::APPLY);
    EXPECT_TRUE(recorder.calls[0].listChanged);
    EXPECT_TRUE(recorder.calls[0].nodeNameChanged);
    EXPECT_EQ(recorder.calls[0].nodeName, "renamed");
    EXPECT_FALSE(dialog->item()->changed());
    EXPECT_STREQ(text("nodeName")->getValue(), "renamed");
    EXPECT_TRUE(dialog->isPosted());

    dialog->pressButton(VkDialogManager::APPLY);
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_FALSE(recorder.calls[1].listChanged);
}

// A handler that stored nothing keeps the edits and their changed state for the next Apply.
TEST_F(PrefDialog, HandlerCanKeepTheChangedState) {
    post();
    // Makes the recorder ask for the edits to stay marked, as a handler would when it could not
    // store them.
    recorder.keepChanges = true;
    text("groupid")->edit("2a");
    dialog->pressButton(VkDialogManager::APPLY);
    EXPECT_TRUE(dialog->item()->changed());
    EXPECT_TRUE(item("groupid")->changed());
    recorder.keepChanges = false;
    dialog->pressButton(VkDialogManager::APPLY);
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_TRUE(recorder.calls[1].listChanged) << "the second Apply still sees the edit";
    EXPECT_FALSE(dialog->item()->changed());
    // Cancel goes back to the last accepted values. Here the second Apply accepted "2a", so that
    // text must survive.
    dialog->pressButton(VkDialogManager::CANCEL);
    EXPECT_STREQ(text("groupid")->getValue(), "2a");
}

TEST_F(PrefDialog, LabelTextsCanBeReplacedOnceBuilt) {
    // This item has no widgets, since it belongs to no posted dialog. Setting its label only has
    // to return without touching one.
    VkPrefText unbuilt("unbuilt");
    unbuilt.setLabelText("nothing to show it on yet");
    post();
    EXPECT_EQ(vkLabelText(item("nodeName")->labelWidget()), "Name:");
    item("gamma")->setBaseText("GAMMA 2.2");
    item("info")->setLabelText("3 lights");
    EXPECT_EQ(vkLabelText(item("gamma")->baseWidget()), "GAMMA 2.2");
    EXPECT_EQ(vkLabelText(item("info")->labelWidget()), "3 lights");
    EXPECT_EQ(dialog->item()->findItem("nowhere"), nullptr);
    // The search includes the item it starts from, so the root finds itself; an unknown name gives
    // null.
    EXPECT_EQ(dialog->item()->findItem("prefList"), dialog->item());
}

// OK reports like Apply and then closes the dialog. The edit becomes the accepted value, so it
// stays and no longer counts as a change.
TEST_F(PrefDialog, OkReportsTheEditsAndClosesKeepingTheValues) {
    post();
    toggle("gamma")->edit(true);
    dialog->pressButton(VkDialogManager::OK);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].reason, VkDialogManager::OK);
    EXPECT_TRUE(recorder.calls[0].listChanged);
    EXPECT_FALSE(dialog->isPosted());
    EXPECT_TRUE(toggle("gamma")->getValue());
    EXPECT_FALSE(dialog->item()->changed());
}

// Only "2a" is applied; the three later edits are dropped. "groupid" goes from "ff" back to "2a",
// "type" from 0 back to 1, and the radio from "ntsc" back to "pal". The handler is called for
// Cancel too, and before the values go back, as it still sees the list as changed.
TEST_F(PrefDialog, CancelPutsBackTheValuesOfTheLastApply) {
    post();
    text("groupid")->edit("2a");
    dialog->pressButton(VkDialogManager::APPLY);
    text("groupid")->edit("ff");
    option("type")->edit(0);
    toggle("ntsc")->edit(true);
    dialog->pressButton(VkDialogManager::CANCEL);
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[1].reason, VkDialogManager::CANCEL);
    EXPECT_TRUE(recorder.calls[1].listChanged);
    EXPECT_FALSE(dialog->isPosted());
    EXPECT_FALSE(dialog->item()->changed());
    EXPECT_STREQ(text("groupid")->getValue(), "2a");
    EXPECT_EQ(option("type")->getValue(), 1);
    EXPECT_TRUE(toggle("pal")->getValue());
    EXPECT_FALSE(toggle("ntsc")->getValue());
    // The text field is checked apart from the item, since a revert that missed the widget would
    // go on showing "ff".
    char *shown = XmTextFieldGetString(item("groupid")->baseWidget());
    EXPECT_STREQ(shown, "2a");
    XtFree(shown);
}

// The script's first step types a name and presses Apply, which leaves the dialog waiting; the
// second presses OK and ends the wait. The handler thus runs twice, and OK reports no change
// because Apply has already accepted the edit. The log holds one entry for the whole wait, with
// the final answer.
TEST_F(PrefDialog, ScriptedWaitAppliesEditsAndAnswersOk) {
    VkScriptResponder script;
    script.addStep(
        {VkDialogManager::APPLY, {}, [this](VkDialogManager &) { text("nodeName")->edit("typed"); }});
    script.add(VkDialogManager::OK);
    VkDialogManager::setResponder(&script);
    Reason answer = dialog->postAndWait();
    EXPECT_EQ(answer, VkDialogManager::OK);
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[0].reason, VkDialogManager::APPLY);
    EXPECT_EQ(recorder.calls[0].nodeName, "typed");
    EXPECT_TRUE(recorder.calls[0].nodeNameChanged);
    EXPECT_EQ(recorder.calls[1].reason, VkDialogManager::OK);
    EXPECT_FALSE(recorder.calls[1].listChanged);
    ASSERT_EQ(script.log().size(), 1u);
    EXPECT_EQ(script.log()[0].kind, "preference");
    EXPECT_EQ(script.log()[0].name, "sceneDialog");
    EXPECT_EQ(script.log()[0].answer, VkDialogManager::OK);
    EXPECT_EQ(script.pending(), 0u);
}

// Items keep values and changed marks on their own, so a group that was never built must accept
// and revert just as a posted one does.
TEST(PrefItems, KeepValuesAndChangesWithoutWidgets) {
    VkPrefGroup group("g", true, false);
    auto *on = new VkPrefToggle("on");
    auto *text = new VkPrefText("t", 8);
    auto *option = new VkPrefOption("o", 3);
    group.addItem(on);
    group.addItem(text);
    group.addItem(option);
    on->setValue(True);
    text->setValue("0x10");
    // Three entries have the indices 0 to 2, so 7 is brought down to the last one, 2. That is also
    // the value revert() later restores.
    option->setValue(7);
    EXPECT_EQ(option->getValue(), 2);
    EXPECT_FALSE(group.changed());
    EXPECT_EQ(group.baseWidget(), nullptr);

    // Text is kept as typed, with its leading zero, and is not rewritten as a number.
    text->edit("010");
    EXPECT_STREQ(text->getValue(), "010");
    EXPECT_TRUE(text->changed());
    EXPECT_TRUE(group.changed());
    option->edit(0);
    EXPECT_EQ(option->getValue(), 0);
    group.revert();
    EXPECT_STREQ(text->getValue(), "0x10");
    EXPECT_EQ(option->getValue(), 2);
    EXPECT_FALSE(group.changed());
    // The counterpart of revert(): accept() clears the mark but keeps the edited value, so the
    // toggle stays off.
    on->edit(false);
    group.accept();
    EXPECT_FALSE(on->getValue());
    EXPECT_FALSE(group.changed());
}

// The radio itself keeps one toggle on, without help from Motif. Editing the second toggle on
// switches off the first, even though that one was set by the program. Editing it off again is
// refused, since no toggle would be left on.
TEST(PrefItems, RadioWithoutWidgetsSwitchesTheOthersOff) {
    VkPrefRadio radio("r");
    auto *a = new VkPrefToggle("a");
    auto *b = new VkPrefToggle("b");
    radio.addItem(a);
    radio.addItem(b);
    a->setValue(True);
    b->edit(true);
    EXPECT_FALSE(a->getValue());
    EXPECT_TRUE(b->getValue());
    b->edit(false);
    EXPECT_TRUE(b->getValue());
    EXPECT_TRUE(radio.changed());
}

} // namespace
