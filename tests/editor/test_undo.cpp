// Undo and Redo in the window, from the keyboard (real Ctrl+Z / Ctrl+Shift+Z key presses), with the
// graph following the tables, the title's unsaved-changes mark, and the question that guards New,
// Open, Quit and closing the window; every saved file is compared byte for byte.
#include "node_dialog_fixture.h"

#include "editor/TavoVkNode.h"

#include <algorithm>

namespace {

using namespace node_dialog_test;

sb::Bytes readBytes(const std::string &path) {
    std::string text = contents(path);
    return sb::Bytes(text.begin(), text.end());
}

// scene -> obj_0 (child obj_1, named "cube"), obj_2 free.
sb::Bytes undoScene() {
    sb::SceneBuilder b;
    b.scene().objLink(0);
    b.addObject().name("cube").child(1);
    b.addObject().parent(0);
    b.addObject();
    return b.build();
}

class Undo : public NodeDialogs {
protected:
    std::string title() {
        char *text = nullptr;
        XtVaGetValues(window->shellWidget(), XmNtitle, &text, nullptr);
        return text ? text : "";
    }
    bool shown(const char *parent, const char *child) {
        VkNode *p = window->graph()->find(parent);
        VkNode *c = window->graph()->find(child);
        if (!p || !c)
            return false;
        const auto &children = p->children();
        return std::find(children.begin(), children.end(), c) != children.end();
    }
    // Real key presses into the window. Without a window manager nobody gives the window the
    // keyboard, and an earlier program on the display may have left the focus nowhere.
    void keys(const char *combo) {
        Display *dpy = XtDisplay(window->shellWidget());
        XSetInputFocus(dpy, XtWindow(window->shellWidget()), RevertToPointerRoot, CurrentTime);
        XSync(dpy, False);
        std::string command = std::string("xdotool key --delay 30 ") + combo;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        settle();
    }
    // Deletes the link as Delete Link does once the arc is selected.
    void deleteArc(const char *parent, const char *child) {
        auto *p = dynamic_cast<TavoVkNode *>(window->graph()->find(parent));
        auto *c = dynamic_cast<TavoVkNode *>(window->graph()->find(child));
        ASSERT_TRUE(p && c);
        ASSERT_EQ(window->tavoDeleteLink(p, c), 1);
        window->deleteLink(p, c);
        settle();
    }
};

TEST_F(Undo, CtrlZAndCtrlShiftZUndoAndRedoLinkAndDialogSteps) {
    if (!haveXdotool())
        GTEST_SKIP() << "xdotool is not installed";
    const sb::Bytes original = undoScene();
    std::string path = file(original);
    open(path);
    EXPECT_EQ(title(), "scene.tavo");
    editMode();

    // A rename through the object dialog, then a link deleted.
    VkPrefDialog *dialog = doubleClickNode("obj_0");
    ASSERT_NE(dialog, nullptr);
    find<VkPrefText>(dialog, "nodeName")->edit("box");
    pressApply(dialog);
    deleteArc("obj_0", "obj_1");
    EXPECT_FALSE(shown("obj_0", "obj_1"));
    EXPECT_EQ(title(), "scene.tavo *");
    save();
    const sb::Bytes changed = readBytes(path);
    ASSERT_NE(changed, original);
    EXPECT_EQ(title(), "scene.tavo");

    keys("ctrl+z");
    EXPECT_TRUE(shown("obj_0", "obj_1")) << "the undone delete brings the arc back";
    EXPECT_EQ(title(), "scene.tavo *");
    keys("ctrl+z");
    save();
    EXPECT_EQ(readBytes(path), original);
    ReadBack back(path);
    EXPECT_TRUE(back.clean()) << back.dump;

    keys("ctrl+shift+z ctrl+shift+z");
    EXPECT_FALSE(shown("obj_0", "obj_1"));
    save();
    EXPECT_EQ(readBytes(path), changed);
    EXPECT_EQ(script.unexpected(), 0);
}

// What each guarded operation does to a window with unsaved changes, per answer.
struct Guarded {
    const char *item; // the menu item, or nullptr for the window manager's close
    VkDialogManager::VkDialogReason answer;
};

TEST_F(Undo, UnsavedChangesAreDroppedOnlyAfterTheQuestionIsAnsweredOk) {
    const sb::Bytes original = undoScene();
    std::string path = file(original);
    std::string other = file(undoScene(), "other.tavo");
    const Guarded cases[] = {
        {"New", VkDialogManager::CANCEL},  {"Open", VkDialogManager::CANCEL}, {"Quit", VkDialogManager::CANCEL},
        {nullptr, VkDialogManager::CANCEL}, {"New", VkDialogManager::OK},      {"Open", VkDialogManager::OK},
        {"Quit", VkDialogManager::OK},
    };
    for (const Guarded &g : cases) {
        SCOPED_TRACE(std::string(g.item ? g.item : "close") + (g.answer == VkDialogManager::OK ? " OK" : " Cancel"));
        // A window with unsaved changes asks before this Open too; one without asks nothing.
        const bool dirty = window->unsavedChanges();
        const std::size_t asked = questions().size();
        if (dirty)
            script.add(VkDialogManager::OK);
        open(path);
        EXPECT_EQ(questions().size(), asked + (dirty ? 1 : 0));
        EXPECT_FALSE(window->unsavedChanges());
        auto *p = dynamic_cast<TavoVkNode *>(window->graph()->find("scene_0"));
        auto *c = dynamic_cast<TavoVkNode *>(window->graph()->find("obj_0"));
        ASSERT_TRUE(p && c);
        ASSERT_EQ(window->tavoDeleteLink(p, c), 1);
        ASSERT_TRUE(window->unsavedChanges());
        std::size_t before = script.log().size();

        script.add(g.answer);
        if (g.answer == VkDialogManager::OK) {
            if (std::string(g.item) == "New")
                script.add(VkDialogManager::OK); // "All data is deleted. OK?"
            if (std::string(g.item) == "Open")
                script.addFile(other);
        }
        if (g.item)
            choose(g.item);
        else
            window->handleWmDeleteMessage();
        settle();
        ASSERT_GT(script.log().size(), before);
        EXPECT_EQ(script.log()[before].kind, "question");
        EXPECT_EQ(script.log()[before].message, "The scene has unsaved changes. Discard them?");
        EXPECT_EQ(script.pending(), 0u);
        if (g.answer == VkDialogManager::CANCEL) {
            EXPECT_TRUE(window->unsavedChanges());
            EXPECT_EQ(std::string(window->fileName()), path);
            EXPECT_FALSE(theApplication->quitting());
            EXPECT_NE(title().find(" *"), std::string::npos);
        } else if (std::string(g.item) == "Quit") {
            EXPECT_TRUE(theApplication->quitting());
        } else {
            EXPECT_FALSE(window->unsavedChanges());
            EXPECT_EQ(title().find(" *"), std::string::npos);
        }
    }
    EXPECT_EQ(readBytes(path), original) << "nothing of it may write the file";
}

} // namespace
