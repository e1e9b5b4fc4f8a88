// The editor as a workspace, with the real pointer and keys (xdotool): record names on the nodes,
// Find, Fit, link edits that leave the drawing in place, collapsing subtrees, the side panel,
// Delete, the selection keys and the Undo and Redo items.
#include "node_dialog_fixture.h"

#include "editor/TavoVkNode.h"
#include "platform/vk/SgGraphP.h"
#include "tavo/edit/history.h"
#include "tavo/edit/names.h"

#include <Xm/Label.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

#include <map>

namespace {

using namespace node_dialog_test;

// scene -> obj_0 "table" (shape_0 "top" -> part_0, mat_0 "wood" -> tex_0, child obj_2 "leg"),
// scene -> obj_1 "globe" (mat_1 "gold" -> tex_1), scene -> cam_0 "eye".
sb::Bytes namedScene() {
    // The numbers given to the link calls are positions in the order records of that kind are
    // added, counting from 0. So child(2) on "table" names "leg", the third addObject, before it
    // exists, and moving an add call renumbers the nodes the tests look up. The part and the
    // textures get no name on purpose: one test needs a node without a second line.
    sb::SceneBuilder b;
    b.scene().objLink(0).objLink(1).camLink(0);
    b.addCamera().name("eye");
    b.addObject().name("table").shapeLink(0).matLink(0).child(2);
    b.addObject().name("globe").matLink(1);
    b.addObject().name("leg").parent(0);
    b.addShape().name("top").partLink(0);
    b.addPart();
    b.addMaterial().name("wood").tex(0);
    b.addMaterial().name("gold").tex(1);
    b.addTexture();
    b.addTexture();
    return b.build();
}

// The text a label or button shows, its lines joined by "\n".
std::string shownText(Widget w) {
    // Motif hands back a copy of the label string, which the caller owns; it is released at the
    // end of this function.
    XmString s = nullptr;
    XtVaGetValues(w, XmNlabelString, &s, nullptr);
    std::string out;
    XmStringContext context;
    if (s && XmStringInitContext(&context, s)) {
        XmStringComponentType type;
        unsigned int length = 0;
        XtPointer value = nullptr;
        // Text arrives in pieces with separators between the lines, so "obj_1", separator, "globe"
        // becomes "obj_1\nglobe". Other component types add nothing to the result, but their
        // values still have to be freed.
        while ((type = XmStringGetNextTriple(context, &length, &value)) != XmSTRING_COMPONENT_END) {
            if (type == XmSTRING_COMPONENT_TEXT || type == XmSTRING_COMPONENT_LOCALE_TEXT)
                out.append(static_cast<char *>(value), length);
            if (type == XmSTRING_COMPONENT_SEPARATOR)
                out += '\n';
            // Each value is allocated for the caller. Resetting the pointer keeps a later
            // component that carries no value from freeing the same block twice.
            XtFree(static_cast<char *>(value));
            value = nullptr;
        }
        XmStringFreeContext(context);
    }
    XmStringFree(s);
    return out;
}

// Helpers that drive the window through xdotool and read back what it shows. The pointer and key
// helpers end in settle(), so a test can check the window straight after them. An ASSERT inside a
// helper only leaves that helper: the test body carries on with the failure recorded.
class Workspace : public NodeDialogs {
protected:
    void SetUp() override {
        // The check comes before the base SetUp, so a skipped test opens no window; GTEST_SKIP
        // returns from here and the test body is not run.
        if (!haveXdotool())
            GTEST_SKIP() << "xdotool is not installed (scripts/deps/editor.txt)";
        NodeDialogs::SetUp();
    }
    void openNamed() {
        // Opening prints a trace; it is captured and dropped to keep it out of the test's output.
        testing::internal::CaptureStdout();
        open(file(namedScene()));
        testing::internal::GetCapturedStdout();
    }
    Widget graphWidget() const { return window->graph()->graphWidget(); }
    VkNode *node(const char *name) const { return window->graph()->find(name); }
    Widget nodeWidget(const char *name) const {
        VkNode *n = node(name);
        return n ? n->baseWidget() : nullptr;
    }
    // Being managed is what counts as shown. A name the graph does not hold also gives false, so a
    // false result alone does not tell a hidden node from a missing one.
    bool shown(const char *name) const {
        Widget w = nodeWidget(name);
        return w && XtIsManaged(w);
    }
    // Real key presses into the window, which is given the keyboard first: without a window
    // manager nobody else does.
    void keys(const std::string &combo) {
        Display *dpy = XtDisplay(window->shellWidget());
        XSetInputFocus(dpy, XtWindow(window->shellWidget()), RevertToPointerRoot, CurrentTime);
        XSync(dpy, False);
        // `combo` may hold several keys separated by spaces, pressed one after the other, as in
        // "Left Delete Right".
        std::string command = "xdotool key --delay 30 " + combo;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        settle();
    }
    void typeText(const std::string &text) {
        // The text sits in single quotes for the shell, so it must not contain an apostrophe.
        // Unlike keys(), this does not set the focus: the text goes wherever the keyboard already
        // is, so a call such as keys("ctrl+f") has to come first.
        std::string command = "xdotool type --delay 20 -- '" + text + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        settle();
    }
    std::string selected() const { return window->selectedNode(); }
    // Every shown node's corner.
    std::map<std::string, std::pair<int, int>> places() const {
        std::map<std::string, std::pair<int, int>> all;
        // Hidden nodes are left out, so comparing two of these maps also notices a node that
        // appeared or vanished. The corners are relative to the parent widget, so scrolling the
        // view does not change them.
        for (VkNode *n : window->graph()->nodes())
            if (n->baseWidget() && XtIsManaged(n->baseWidget()))
                all[n->name()] = {n->baseWidget()->core.x, n->baseWidget()->core.y};
        return all;
    }
    // Whether the whole of node widget `w` lies inside the part of the graph the view shows.
    bool inView(Widget w) const {
        // The node's position is relative to the graph, and the graph's is relative to the clip
        // window, negative once scrolled. With the graph at x = -300, a node at 350 that is 80
        // wide with a border of 1 spans 50 to 132 in the view. The width leaves out the border,
        // hence twice the border on top.
        Widget g = graphWidget(), clip = XtParent(g);
        int left = w->core.x + g->core.x, top = w->core.y + g->core.y;
        int right = left + w->core.width + 2 * w->core.border_width;
        int bottom = top + w->core.height + 2 * w->core.border_width;
        return left >= 0 && top >= 0 && right <= clip->core.width && bottom <= clip->core.height;
    }
    // Press at the centre of `from`, release at the centre of `to`: an arc in edit mode.
    void drawArc(const char *from, const char *to) {
        // A press soon after a click on the same node would be a double click.
        usleep((XtGetMultiClickTime(XtDisplay(graphWidget())) + 50) * 1000);
        std::string a = screenCentre(nodeWidget(from)), b = screenCentre(nodeWidget(to));
        // From a corner the tests never use: a --sync move to where the pointer is waits forever.
        std::string command = "xdotool mousemove 1279 1023 mousemove --sync " + a + " mousedown 1 mousemove --sync " +
                              b + " mouseup 1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        settle();
    }
    std::string screenCentre(Widget w) const {
        Display *dpy = XtDisplay(w);
        int x = 0, y = 0;
        Window child;
        // xdotool takes screen positions, so the widget's middle is translated to root window
        // coordinates and returned as "x y", ready to paste after mousemove.
        XTranslateCoordinates(dpy, XtWindow(w), DefaultRootWindow(dpy), w->core.width / 2, w->core.height / 2,
                              &x, &y, &child);
        return std::to_string(x) + " " + std::to_string(y);
    }
    std::string panel() const {
        Widget text = nullptr;
        // The panel's text is the only XmText of the window's work area.
        char *s = XmTextGetString(panelText());
        // Motif allocates the string, so it is copied before being freed.
        std::string out = s ? s : "";
        XtFree(s);
        (void)text;
        return out;
    }
    Widget panelText() const {
        // The leading "*" matches the name at any depth, so the panel can be nested differently
        // without changing this.
        return XtNameToWidget(window->mainWindowWidget(), "*panelText");
    }
    // Items are found by name, not by the text shown: "Undo" still finds its item while the label
    // reads "Undo Rename obj_1". label() uses the result unchecked, so the name must exist.
    VkMenuItem *item(const char *name) const { return window->menu()->findNamedItem(name); }
    std::string label(const char *name) const { return shownText(item(name)->baseWidget()); }
};

TEST_F(Workspace, NodesShowTheirRecordNameOnASecondLineThatFollowsARename) {
    openNamed();
    EXPECT_EQ(shownText(nodeWidget("obj_1")), "obj_1\nglobe");
    EXPECT_EQ(shownText(nodeWidget("part_0")), "part_0") << "a record without a name shows one line";
    EXPECT_EQ(std::string(node("obj_1")->label()), "obj_1") << "the label itself is unchanged";
    editMode();
    VkPrefDialog *dialog = doubleClickNode("obj_1");
    ASSERT_NE(dialog, nullptr);
    pointerType(find<VkPrefText>(dialog, "nodeName"), "ball");
    testing::internal::CaptureStdout();
    pressApply(dialog);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(shownText(nodeWidget("obj_1")), "obj_1\nball");
    EXPECT_EQ(label("Undo"), "Undo Rename obj_1");
    // The item is a toggle: the first choice removes the second line, the next brings it back with
    // the new name.
    choose("Show Record Names");
    EXPECT_EQ(shownText(nodeWidget("obj_1")), "obj_1");
    choose("Show Record Names");
    EXPECT_EQ(shownText(nodeWidget("obj_1")), "obj_1\nball");
    // Kinds are told apart by colour.
    Pixel object = 0, material = 0;
    XtVaGetValues(nodeWidget("obj_1"), XmNbackground, &object, nullptr);
    XtVaGetValues(nodeWidget("mat_1"), XmNbackground, &material, nullptr);
    EXPECT_NE(object, material);
}

TEST_F(Workspace, CtrlFFindsGlobeSelectsItAndScrollsItIntoView) {
    testing::internal::CaptureStdout();
    open(EXAMPLE_SCENE);
    testing::internal::GetCapturedStdout();
    keys("ctrl+f");
    // Typed in capitals while the record name is checked in lower case below, so the search has to
    // ignore case.
    typeText("GLOBE");
    keys("Return");
    std::string first = selected();
    ASSERT_FALSE(first.empty()) << "a match is selected";
    std::string record = record_name_of_node(first);
    EXPECT_NE(record.find("globe"), std::string::npos) << first << " " << record;
    EXPECT_TRUE(inView(nodeWidget(first.c_str()))) << first;
    EXPECT_EQ(shownText(window->findMessage()), "");
    // The picture for the eye: the find box, the selected node framed, its record in the panel.
    std::string error;
    EXPECT_TRUE(VkScreenshot::saveWindow(XtDisplay(window->shellWidget()), XtWindow(window->shellWidget()),
                                         "workspace-find.png", error))
        << error;
    keys("F3");
    EXPECT_NE(selected(), first) << "F3 goes to the next match";
    EXPECT_NE(record_name_of_node(selected()).find("globe"), std::string::npos);
    EXPECT_TRUE(inView(nodeWidget(selected().c_str())));
    // Keys the menus take (Space, Delete, the arrows) are typing while the find box has the keyboard.
    keys("End BackSpace BackSpace BackSpace BackSpace BackSpace");
    std::string before = selected();
    // The typo is mended with the keys under test: Left steps before the "x", Delete removes it,
    // Right does nothing at the end of the text, and "e" completes "no such node". Had a menu
    // taken one of these keys, the text or the selection would differ.
    typeText("no such nodx");
    keys("Left Delete Right");
    typeText("e");
    char *typed = XmTextFieldGetString(window->findText());
    EXPECT_STREQ(typed, "no such node");
    XtFree(typed);
    EXPECT_EQ(selected(), before);
    keys("Return");
    EXPECT_EQ(shownText(window->findMessage()), "no match");
    EXPECT_TRUE(warnings().empty()) << "no dialog for a failed search: " << testing::PrintToString(warnings());
}

TEST_F(Workspace, CtrlZeroFitsTheWholeExampleAndCtrlPlusMinusZoom) {
    testing::internal::CaptureStdout();
    open(EXAMPLE_SCENE);
    testing::internal::GetCapturedStdout();
    int outside = 0;
    for (VkNode *n : window->graph()->nodes())
        outside += !inView(n->baseWidget());
    // Without this the check after Fit would prove nothing, as the nodes might all have been in
    // view already.
    ASSERT_GT(outside, 0) << "the example is larger than the view at first";
    keys("ctrl+0");
    for (VkNode *n : window->graph()->nodes())
        EXPECT_TRUE(inView(n->baseWidget())) << n->name();
    std::string error;
    EXPECT_TRUE(VkScreenshot::saveWindow(XtDisplay(window->shellWidget()), XtWindow(window->shellWidget()),
                                         "workspace-fit.png", error))
        << error;
    double fitted = window->zoom();
    EXPECT_LT(fitted, 1.0);
    keys("ctrl+plus");
    // One step in multiplies the zoom by 1.25 and one step out undoes it: 0.4 becomes 0.5, then
    // 0.4 again. The tolerance absorbs floating-point rounding.
    EXPECT_NEAR(window->zoom(), fitted * 1.25, 1e-6);
    keys("ctrl+minus");
    EXPECT_NEAR(window->zoom(), fitted, 1e-6);
}

TEST_F(Workspace, ALinkEditUndoAndRedoLeaveEveryOtherNodeInPlace) {
    openNamed();
    editMode();
    auto before = places();
    // "globe" starts without a shape link, so this arc fills an empty link, and shape_0 then has
    // two parents.
    drawArc("obj_1", "shape_0");
    ASSERT_TRUE(node("obj_1")->hasChild(node("shape_0"))) << "the link was drawn";
    EXPECT_EQ(places(), before);
    // The new arc passes beside the nodes between its ends, not through them.
    SgArc arc = SgGraphFindArc(graphWidget(), nodeWidget("obj_1"), nodeWidget("shape_0"));
    ASSERT_NE(arc, nullptr);
    std::vector<XPoint> path = sggraph::arcPoints(arc);
    for (VkNode *n : window->graph()->nodes()) {
        Widget w = n->baseWidget();
        // The arc meets its own end nodes, so they are exempt, as are nodes that are not shown.
        if (w == arc->from || w == arc->to || !XtIsManaged(w))
            continue;
        // Each straight piece is sampled at 21 points, both ends included: from x = 100 to 140, k
        // = 5 gives 110. The comparison is strict, so running along a node's edge is allowed.
        for (size_t i = 1; i < path.size(); ++i)
            for (int k = 0; k <= 20; ++k) {
                int x = path[i - 1].x + (path[i].x - path[i - 1].x) * k / 20;
                int y = path[i - 1].y + (path[i].y - path[i - 1].y) * k / 20;
                EXPECT_FALSE(x > w->core.x && x < w->core.x + w->core.width && y > w->core.y &&
                             y < w->core.y + w->core.height)
                    << "the new arc passes through " << n->name();
            }
    }
    keys("ctrl+z");
    EXPECT_FALSE(node("obj_1")->hasChild(node("shape_0")));
    EXPECT_EQ(places(), before);
    keys("ctrl+shift+z");
    EXPECT_TRUE(node("obj_1")->hasChild(node("shape_0")));
    EXPECT_EQ(places(), before);
    // Lay Out Again lays the whole graph out anew.
    choose("Lay Out Again");
    EXPECT_NE(places(), before);
}

TEST_F(Workspace, CollapsingHidesTheSubtreesNodeWindowsAndCountsThem) {
    openNamed();
    pointerClick(nodeWidget("obj_0"));
    ASSERT_EQ(selected(), "obj_0");
    keys("space");
    // These five are all the descendants of obj_0, grandchildren part_0 and tex_0 included, which
    // is where the "(+5)" comes from. Changing the subtree in namedScene() changes that count.
    for (const char *hidden : {"obj_2", "shape_0", "part_0", "mat_0", "tex_0"})
        EXPECT_FALSE(shown(hidden)) << hidden;
    EXPECT_TRUE(shown("obj_1"));
    EXPECT_EQ(shownText(nodeWidget("obj_0")), "obj_0\ntable\n(+5)");
    keys("space");
    for (const char *back : {"obj_2", "shape_0", "part_0", "mat_0", "tex_0"})
        EXPECT_TRUE(shown(back)) << back;
    EXPECT_EQ(shownText(nodeWidget("obj_0")), "obj_0\ntable");
}

TEST_F(Workspace, ThePanelShowsTheSelectedRecordAndFollowsEditsAndUndo) {
    openNamed();
    EXPECT_EQ(panel(), "No node selected.");
    EXPECT_FALSE(XtIsSensitive(window->panelEditButton()));
    pointerClick(nodeWidget("obj_1"));
    // rfind with position 0 can only match at the start, so this tests that the panel begins with
    // this heading.
    EXPECT_EQ(panel().rfind("obj_1  \"globe\"\n", 0), 0u) << panel();
    EXPECT_NE(panel().find("obj_shape_link = -1\n"), std::string::npos) << panel();
    EXPECT_NE(panel().find("obj_mat_link = 1\n"), std::string::npos) << panel();
    editMode();
    drawArc("obj_1", "shape_0");
    pointerClick(nodeWidget("obj_1"));
    EXPECT_NE(panel().find("obj_shape_link = 0\n"), std::string::npos) << panel();
    // No click follows the undo: the panel has to refresh by itself.
    keys("ctrl+z");
    EXPECT_NE(panel().find("obj_shape_link = -1\n"), std::string::npos) << panel();
    // Edit... opens the record's dialog (or brings it to the front).
    pointerClick(window->panelEditButton());
    bool posted = false;
    // The index alone is not enough, since mat_1 also has index 1, so the dialog's name must
    // contain "obj" too. The cast passes over dialogs that are not node dialogs.
    for (VkDialogManager *d : VkDialogManager::allDialogs())
        if (auto *nodeDialog = dynamic_cast<TavoNodeDialog *>(d))
            posted = posted || (nodeDialog->nd_index() == 1 && std::string(d->name()).find("obj") != std::string::npos &&
                                nodeDialog->isShown());
    EXPECT_TRUE(posted) << "obj_1's dialog is open";
}

TEST_F(Workspace, DeleteRemovesTheSelectedLink) {
    openNamed();
    editMode();
    // A click on the arc's middle selects it.
    SgArc arc = SgGraphFindArc(graphWidget(), nodeWidget("obj_1"), nodeWidget("mat_1"));
    ASSERT_NE(arc, nullptr);
    std::vector<XPoint> p = sggraph::arcPoints(arc);
    // Picks the ends of the middle piece. With 4 points a is p[1] and b is p[2], and the click
    // lands halfway between; with 5 points both are p[2], the middle point itself.
    XPoint a = p[p.size() / 2 - (p.size() % 2 == 0)], b = p[p.size() / 2];
    Display *dpy = XtDisplay(graphWidget());
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(dpy, XtWindow(graphWidget()), DefaultRootWindow(dpy), (a.x + b.x) / 2, (a.y + b.y) / 2,
                          &x, &y, &child);
    ASSERT_EQ(std::system(("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1")
                              .c_str()),
              0);
    settle();
    // Delete acts on the selection, so make sure the click caught this arc before pressing it.
    ASSERT_EQ(SgGraphGetSelectedArcs(graphWidget(), nullptr)[0], arc);
    testing::internal::CaptureStdout();
    keys("Delete");
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(node("obj_1")->hasChild(node("mat_1")));
    // An empty link is stored as all ones, which the panel prints as -1.
    EXPECT_EQ(tavo_tables.obj[1].h.obj_mat_link, 0xFFFFFFFFu);
    EXPECT_EQ(label("Undo"), "Undo Delete Link obj_1 > mat_1");
}

TEST_F(Workspace, UndoAndRedoAreGreyedUntilThereIsAStepAndNameIt) {
    openNamed();
    EXPECT_FALSE(XtIsSensitive(item("Undo")->baseWidget())) << "nothing to undo on a fresh Open";
    EXPECT_FALSE(XtIsSensitive(item("Redo")->baseWidget()));
    EXPECT_EQ(label("Undo"), "Undo");
    editMode();
    drawArc("obj_1", "shape_0");
    EXPECT_TRUE(XtIsSensitive(item("Undo")->baseWidget()));
    EXPECT_EQ(label("Undo"), "Undo Add Link obj_1 > shape_0");
    keys("ctrl+z");
    // The arc was the only step, so a single undo empties the undo side and moves the step's name
    // to Redo.
    EXPECT_FALSE(XtIsSensitive(item("Undo")->baseWidget()));
    EXPECT_TRUE(XtIsSensitive(item("Redo")->baseWidget()));
    EXPECT_EQ(label("Redo"), "Redo Add Link obj_1 > shape_0");
}

TEST_F(Workspace, ArrowKeysMoveTheSelectionAndReturnOpensTheDialog) {
    openNamed();
    pointerClick(nodeWidget("obj_0"));
    keys("Down");
    std::string child = selected();
    // Which child Down picks is left open; obj_2, shape_0 and mat_0 would all pass.
    ASSERT_TRUE(node("obj_0")->hasChild(node(child.c_str()))) << child;
    keys("Up");
    EXPECT_EQ(selected(), "obj_0");
    keys("Right");
    EXPECT_EQ(selected(), "obj_1") << "the next child of the scene";
    keys("Left");
    EXPECT_EQ(selected(), "obj_0");
    size_t dialogs = VkDialogManager::allDialogs().size();
    keys("Return");
    EXPECT_EQ(VkDialogManager::allDialogs().size(), dialogs + 1) << "Return opens the selected node's dialog";
}

} // namespace
