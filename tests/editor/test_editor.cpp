// The editor's window driven as a user would: menu items clicked, dialogs answered by a script.
// gtest comes before the X headers, whose None macro breaks it.
#include <gtest/gtest.h>

#include "window_fixture.h"

#include "tavo/tavo.h"
#include "tests/support/scene_builder.h"
#include "tests/support/temp_dir.h"

#include <X11/IntrinsicP.h>

#include <X11/CoreP.h>
#include <Xm/Xm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

// A file that can't be opened yields an empty string, the same as an empty file, so a comparison
// with it fails rather than stopping the test.
std::string contents(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A folder of scene files for one test.
// Scene A: the scene links camera 0 only (so it is labelled "scene"); object 0 has shape 0 and a
// level of detail (object 1); object 2 takes part in no link.
sb::Bytes sceneA() {
    sb::SceneBuilder b;
    b.addObject().shapeLink(0).lod(50, 1);
    b.addObject();
    // This third object is the record without a link. It also makes the count of objects tell the
    // scenes apart: three here, two in scene B, which later tests use to see whose tables they
    // hold.
    b.addObject();
    b.addShape();
    b.addCamera();
    b.scene().camLink(0);
    return b.build();
}

// Scene B: object 0 again (with its level of detail), and a material under it.
sb::Bytes sceneB() {
    sb::SceneBuilder b;
    b.addObject().matLink(0).lod(50, 1);
    b.addObject();
    b.addMaterial();
    b.scene().objLink(0);
    return b.build();
}

// Replaces what the path held. The stream closes on return, so the bytes are in the file before a
// test has the editor open it.
void writeBytes(const std::string &path, const sb::Bytes &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

class Editor : public EditorWindowTest {
protected:
    // Counts by walking the whole node list, because a lookup by name gives one node and would not
    // show a second one of the same name.
    int countNamed(const char *name) const {
        int n = 0;
        for (VkNode *node : window->graph()->nodes())
            n += std::string(node->name()) == name;
        return n;
    }
    // A missing node gives the text "(none)", so a comparison fails with a readable message
    // instead of reading through a null pointer.
    std::string label(const char *name) const {
        VkNode *node = window->graph()->find(name);
        return node ? node->label() : "(none)";
    }
    // The dialogs posted so far as "kind: message", in log order, for the text of a failed check.
    std::vector<std::string> messages() const {
        std::vector<std::string> all;
        for (const VkPostedDialog &d : script.log())
            all.push_back(d.kind + ": " + d.message);
        return all;
    }

    // googletest makes a new fixture object for each test, so this member is built anew each time
    // and no test relies on another's files.
    sb::TempDir folder{"editor-test"};
};

TEST_F(Editor, MenuBarHoldsThePanesAndItems) {
    const char *items[] = {"File",
                           "New",
                           "Open",
                           "Save",
                           "Save As...",
                           "Quit",
                           "Edit",
                           "Edit Mode",
                           "Delete Link",
                           "Undo",
                           "Redo",
                           "View",
                           "Default",
                           "Display Texture Image",
                           "Ovi tool",
                           "Ovicon preview(IS)",
                           "Ovicon preview(Emu-Board)",
                           "Convert to Ovi DL",
                           "Set Options and Go",
                           "Set Output Directory",
                           "Convert for Varlo",
                           "kill boardtools"};
    for (const char *item : items)
        EXPECT_NE(window->menu()->findNamedItem(item), nullptr) << item;
    // The count is of the bar's own entries, not of the 22 names looked up above. It catches an
    // extra pane, which the lookups would not notice.
    EXPECT_EQ(window->menu()->numItems(), 4);
}

TEST_F(Editor, OpensTheExampleSceneAsAGraph) {
    // The capture has to start before the open, since the "File name:" line is printed during it.
    testing::internal::CaptureStdout();
    open(EXAMPLE_SCENE);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(std::string("File name: ") + EXAMPLE_SCENE + "\n"), std::string::npos);
    // One dialog is what a good open leaves in the log; a warning about the file would be a second
    // entry.
    EXPECT_TRUE(script.log().size() == 1 && script.unexpected() == 0) << testing::PrintToString(messages());
    EXPECT_EQ(std::string(window->fileName()), EXAMPLE_SCENE);
    // An ASSERT, so that a graph that was not built ends the test here instead of failing each
    // check below.
    ASSERT_GT(window->graph()->numNodes(), 10);
    std::set<std::string> all = arcs();
    EXPECT_TRUE(all.count("scene_0>obj_0")) << testing::PrintToString(all);
    EXPECT_TRUE(all.count("obj_5>lod_5"));
    EXPECT_EQ(label("lod_5"), "LOD");
    EXPECT_EQ(label("obj_5"), "obj_5");
    EXPECT_EQ(label("scene_0"), "scene_0") << "the scene's first listed link is to an object";
    // A LOD node carries the number of the object that owns it: obj_5 has lod_5, so a lod_0 would
    // mean that object 0 was given one without having levels.
    EXPECT_EQ(countNamed("lod_0"), 0) << "only objects with levels of detail get a LOD node";
    // Xt neither lays out nor maps an unmanaged child, so a node may be in the list and still not
    // show; both the widget and its managed state are checked.
    for (VkNode *node : window->graph()->nodes())
        EXPECT_TRUE(node->baseWidget() && XtIsManaged(node->baseWidget())) << node->name();
}

TEST_F(Editor, BuildsNodesLabelsAndLodNodesFromTheListing) {
    writeBytes(folder.path("a.tavo"), sceneA());
    open(folder.path("a.tavo"));
    // Arcs that must be present; others are allowed. Object 0's level of detail is object 1, yet
    // its node is lod_0, after the owner and not the target.
    std::set<std::string> expected = {"scene_0>cam_0", "obj_0>shape_0", "obj_0>lod_0"};
    std::set<std::string> all = arcs();
    for (const std::string &arc : expected)
        EXPECT_TRUE(all.count(arc)) << arc << " in " << testing::PrintToString(all);
    EXPECT_EQ(label("scene_0"), "scene") << "the scene's first listed link is to a camera";
    EXPECT_EQ(label("lod_0"), "LOD");
    EXPECT_EQ(window->graph()->find("obj_2"), nullptr) << "an unlinked record gets no node";
}

// Open shows the new file alone: no node of the last file stays, and no object gets a second
// LOD node; the graph is that of a first Open of the file.
TEST_F(Editor, OpeningASecondFileShowsThatFileAlone) {
    writeBytes(folder.path("a.tavo"), sceneA());
    writeBytes(folder.path("b.tavo"), sceneB());
    open(folder.path("b.tavo"));
    // The graph of a first open of scene B is the measure for the later one. New then clears it, A
    // is opened, and B is opened straight over A with no New between.
    const std::set<std::string> alone = arcs();
    const int nodes = window->graph()->numNodes();
    // Answers are queued before the menu item is chosen, because the dialog is posted and answered
    // while the choice is being handled.
    script.add(VkDialogManager::OK);
    choose("New");
    open(folder.path("a.tavo"));
    open(folder.path("b.tavo"));
    EXPECT_EQ(arcs(), alone);
    EXPECT_EQ(window->graph()->numNodes(), nodes);
    // Object 0 has a level of detail in both scenes, so a node left over from A would make this
    // two.
    EXPECT_EQ(countNamed("lod_0"), 1);
    EXPECT_EQ(window->graph()->find("shape_0"), nullptr) << "the first file's shape is gone";
    // Scene A's link to a camera gives the label "scene", so that text here would be a leftover.
    EXPECT_EQ(label("scene_0"), "scene_0") << "labels are the new file's";
    for (VkNode *node : window->graph()->nodes())
        EXPECT_TRUE(node->baseWidget() && XtIsManaged(node->baseWidget())) << node->name();
}

// Save As names the file just written in the title, at once; the question before writing over a
// file names that file.
TEST_F(Editor, SaveAsPutsTheNewFileInTheTitleAndNamesTheFileItWouldOverwrite) {
    // Xt hands out a pointer to the shell's own title string, so the text is copied at once and
    // not freed.
    auto title = [&] {
        char *text = nullptr;
        XtVaGetValues(window->shellWidget(), XmNtitle, &text, nullptr);
        return std::string(text ? text : "");
    };
    std::string a = folder.path("a.tavo"), b = folder.path("b.tavo"), c = folder.path("c.tavo");
    writeBytes(a, sceneA());
    writeBytes(c, sceneB());
    open(a);
    EXPECT_EQ(title(), "a.tavo");
    script.addFile(b);
    choose("Save As...");
    EXPECT_EQ(title(), "b.tavo");
    EXPECT_STREQ(window->fileName(), b.c_str());
    // The answers are used in the order of the dialogs: first the file selection, then the
    // overwrite question. The save to b.tavo above needed no OK, as that file did not exist yet.
    script.addFile(c);
    script.add(VkDialogManager::OK);
    choose("Save As...");
    EXPECT_EQ(script.log().back().kind, "question");
    EXPECT_EQ(script.log().back().message, "Overwrite OK?\n" + c);
    EXPECT_EQ(title(), "c.tavo");
    EXPECT_EQ(contents(c), contents(a)) << "the scene of a.tavo, written over c.tavo";
    // Read into separate tables, so the check rests on the file and leaves the editor's global
    // tables alone. With exit_on_fatal off, a bad file returns a status to the ASSERT instead of
    // ending the test process.
    TavoTables back;
    TavoReadOptions opt;
    opt.out = nullptr;
    opt.err = nullptr;
    opt.exit_on_fatal = false;
    ASSERT_EQ(tavoread_tables(back, b.c_str(), opt), 0);
    EXPECT_EQ(back.obj.size(), 3u);
    EXPECT_EQ(script.unexpected(), 0);
}

TEST_F(Editor, NewThenSaveWritesTheTablesOfTheLastFile) {
    std::string path = folder.path("a.tavo");
    writeBytes(path, sceneA());
    open(path);
    script.add(VkDialogManager::OK);
    choose("New");
    EXPECT_EQ(window->graph()->numNodes(), 0);
    // With the old file removed, what is read back below can only come from this save. Save still
    // asks "Overwrite OK?" for its known name, though nothing is there.
    std::remove(path.c_str());
    script.add(VkDialogManager::OK);
    choose("Save");
    EXPECT_EQ(script.log().back().message, "Overwrite OK?\n" + path);
    TavoTables saved;
    TavoReadOptions opt;
    opt.out = nullptr;
    opt.err = nullptr;
    opt.exit_on_fatal = false;
    ASSERT_EQ(tavoread_tables(saved, path.c_str(), opt), 0);
    EXPECT_EQ(saved.obj.size(), 3u);
}

TEST_F(Editor, SaveWithoutAFileNameAsksForOne) {
    std::string path = folder.path("new.tavo");
    script.addFile(path);
    choose("Save");
    // Exactly one dialog: the chosen name is new, so no overwrite question follows. The ASSERT
    // also guards the index into the log below.
    ASSERT_EQ(script.log().size(), 1u);
    EXPECT_EQ(script.log()[0].kind, "file selection");
    EXPECT_EQ(access(path.c_str(), F_OK), 0);
    EXPECT_EQ(std::string(window->fileName()), path);
}

TEST_F(Editor, SaveAsOntoAnExistingFileAnsweredNoWritesNothing) {
    std::string a = folder.path("a.tavo"), other = folder.path("other.tavo");
    writeBytes(a, sceneA());
    writeBytes(other, sceneB());
    open(a);
    std::string before = contents(other);
    script.addFile(other);
    script.add(VkDialogManager::CANCEL);
    choose("Save As...");
    EXPECT_EQ(script.log().back().message, "Overwrite OK?\n" + other);
    EXPECT_EQ(contents(other), before);
    EXPECT_EQ(std::string(window->fileName()), a);
}

TEST_F(Editor, AFailedSaveWarnsAndKeepsTheOldFile) {
    std::string a = folder.path("a.tavo");
    writeBytes(a, sceneA());
    open(a);
    // (A folder never comes back from the file dialog; the preview's save meets one.)
    const std::string blocked = folder.path("no-such-folder/x.tavo"), locked = folder.path("locked.tavo");
    writeBytes(locked, sceneB());
    // Read permission alone makes opening for writing fail for an ordinary user. Root overrides
    // it, hence the skip in the loop.
    chmod(locked.c_str(), 0444);
    struct Case {
        std::string path;
        const char *reason;
        bool exists; // Save As asks before it writes over a name that exists
    };
    // The cases fail at different points: the first and last when the file is opened, while
    // /dev/full opens normally and refuses the data when it is written.
    const Case cases[] = {
        {blocked, "No such file or directory", false},
        {"/dev/full", "No space left on device", true},
        {locked, "Permission denied", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        if (c.path == locked && geteuid() == 0) {
            std::printf("skipped \"%s\": the editor runs with the right to override permissions\n", c.reason);
            continue;
        }
        script.addFile(c.path);
        if (c.exists)
            script.add(VkDialogManager::OK);
        choose("Save As...");
        // The fixed first line, then the file and the system's reason; the window keeps its old file.
        EXPECT_EQ(script.log().back().message, "Can't write TAVO File!\n" + c.path + ": " + c.reason);
        // Checked in each round, so the next case also starts from a.tavo as the window's file.
        EXPECT_STREQ(window->fileName(), a.c_str());
    }
    EXPECT_NE(access(blocked.c_str(), F_OK), 0);
    const sb::Bytes old = sceneB();
    EXPECT_EQ(contents(locked), std::string(old.begin(), old.end()));
}

TEST_F(Editor, ADamagedFileWarnsAndKeepsTheTables) {
    std::string a = folder.path("a.tavo"), bad = folder.path("bad.tavo");
    writeBytes(a, sceneA());
    sb::Bytes damaged = sceneB();
    // Half of the bytes are cut off, so the reader runs out of data before the end of the scene.
    damaged.resize(damaged.size() / 2);
    writeBytes(bad, damaged);
    open(a);
    open(bad);
    // The reason in the reader's words, not the numbers it printed before them.
    EXPECT_EQ(script.log().back().message,
              "Can't Read TAVO File!\n" + bad + ": Data file size is incorrect - missing data.");
    // Three objects are scene A's; the damaged file is made from scene B, which has two.
    EXPECT_EQ(tavo_tables.obj.size(), 3u) << "the first file's tables stay";
    EXPECT_NE(window->graph()->find("obj_0"), nullptr);
}

TEST_F(Editor, ATexturePictureToggleAndDefault) {
    // The setting is static and may carry over from an earlier test in the process, so the toggles
    // are compared with the starting value and not with a fixed one.
    bool start = GraphWindow::qDisplayTexImg();
    choose("Display Texture Image");
    EXPECT_NE(GraphWindow::qDisplayTexImg(), start);
    choose("Display Texture Image");
    EXPECT_EQ(GraphWindow::qDisplayTexImg(), start);
    // Starting from off, the toggles go on, off, on, so Default has a setting to turn off.
    choose("Display Texture Image");
    choose("Default");
    EXPECT_FALSE(GraphWindow::qDisplayTexImg());
    // The menu item keeps a state of its own, which has to follow when Default changes the
    // setting.
    auto *toggle = dynamic_cast<VkMenuToggle *>(window->menu()->findNamedItem("Display Texture Image"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->getState());
}

// The whole path from the server: the real pointer draws an arc in edit mode.
TEST_F(Editor, PointerDragInEditModeReachesNewArcCallback) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xdotool is not installed (scripts/deps/editor.txt)";
    writeBytes(folder.path("a.tavo"), sceneA());
    open(folder.path("a.tavo"));
    choose("Edit Mode");
    // Starts as False, so the ASSERT holds only if the graph widget itself reports that its arcs
    // can be edited.
    Boolean editable = False;
    XtVaGetValues(window->graph()->graphWidget(), "editableArcs", &editable, nullptr);
    ASSERT_TRUE(editable);
    // Both nodes exist because scene A links them, under the scene and object 0, and no arc joins
    // them yet.
    Widget from = window->graph()->find("cam_0")->baseWidget();
    Widget to = window->graph()->find("shape_0")->baseWidget();
    Display *dpy = XtDisplay(from);
    // The middle of a widget in root window coordinates, which is what xdotool's mousemove takes.
    // Reading the size from the core part needs the private Xt headers.
    auto onScreen = [&](Widget w) {
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(dpy, XtWindow(w), DefaultRootWindow(dpy), w->core.width / 2, w->core.height / 2,
                              &x, &y, &child);
        return std::make_pair(x, y);
    };
    auto [fx, fy] = onScreen(from);
    auto [tx, ty] = onScreen(to);
    // Press, move halfway, move to the target, release. From (100, 40) to (300, 200) the stop is
    // at (200, 120), which gives the graph motion with the button held. --sync waits for each move
    // to take place.
    std::string command = "xdotool mousemove --sync " + std::to_string(fx) + " " + std::to_string(fy) +
                          " mousedown 1 mousemove --sync " + std::to_string((fx + tx) / 2) + " " +
                          std::to_string((fy + ty) / 2) + " mousemove --sync " + std::to_string(tx) + " " +
                          std::to_string(ty) + " mouseup 1";
    testing::internal::CaptureStdout();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // The editor handles no events while std::system blocks, so the drag is worked through here.
    // XSync fetches what the server has sent and handlePendingEvents dispatches it; 100 rounds of
    // 20 ms give the callback about two seconds.
    for (int i = 0; i < 100 && !window->lastNewArcFrom(); ++i) {
        XSync(dpy, False);
        theApplication->handlePendingEvents();
        usleep(20000);
    }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("In newArcCallback\n"), std::string::npos);
    // The direction counts: the arc starts where the button went down and ends where it was
    // released.
    EXPECT_EQ(window->lastNewArcFrom(), from);
    EXPECT_EQ(window->lastNewArcTo(), to);
}

} // namespace
