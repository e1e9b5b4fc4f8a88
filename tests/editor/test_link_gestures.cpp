// Link editing as a user does it in edit mode: the real pointer (xdotool) draws arcs, drags their
// ends, selects them for Delete Link and asks for a new node; warnings are answered by a script; the
// saved file is read back and opened again.
// gtest comes before the X headers, whose None macro breaks it.
#include <gtest/gtest.h>

#include "window_fixture.h"

#include "platform/vk/SgGraphP.h"
#include "platform/vk/VkScreenshot.h"
#include "tavo/tavo.h"
#include "tests/support/read_back.h"
#include "tests/support/scene_builder.h"
#include "tests/support/temp_dir.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

namespace {

// scene -> obj_0 (shape_0, mat_0, child obj_2), scene -> obj_1 (mat_1), scene -> cam_0; shape_0 ->
// part_0; mat_0 -> tex_0, mat_1 -> tex_1.
sb::Bytes smallScene() {
    sb::SceneBuilder b;
    b.scene().objLink(0).objLink(1).camLink(0);
    b.addCamera();
    b.addObject().shapeLink(0).matLink(0).child(2);
    b.addObject().matLink(1);
    b.addObject().parent(0);
    b.addShape().partLink(0);
    b.addPart();
    b.addMaterial().tex(0);
    b.addMaterial().tex(1);
    b.addTexture();
    b.addTexture();
    return b.build();
}

sb::Bytes readBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return sb::Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string &path, const sb::Bytes &bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// The dump of a file read back and its link lines as "parent>child".
struct Dumped {
    std::string dump;
    std::set<std::string> links;
};

Dumped dumpOf(const std::string &path) {
    Dumped d;
    TavoTables t;
    EXPECT_EQ(sb::readBack(path, t, &d.dump), 0);
    std::istringstream lines(d.dump);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string marker, parent, child;
        if (words >> marker >> parent >> child && marker == "@@@@")
            d.links.insert(parent + ">" + child);
    }
    return d;
}

class LinkGestures : public EditorWindowTest {
protected:
    void SetUp() override {
        if (!haveXdotool())
            GTEST_SKIP() << "xdotool is not installed (scripts/deps/editor.txt)";
        EditorWindowTest::SetUp();
        path = folder.path("scene.tavo");
        writeBytes(path, smallScene());
        open(path);
        choose("Edit Mode");
        out0 = dumpOf(path);
    }

    Widget graphWidget() const { return window->graph()->graphWidget(); }
    Widget node(const char *name) const {
        VkNode *n = window->graph()->find(name);
        return n ? n->baseWidget() : nullptr;
    }
    // Arcs the widget draws, as "parent>child".
    std::set<std::string> drawnArcs() const {
        std::set<std::string> all;
        for (SgArc arc : sggraph::data(graphWidget())->arcs)
            all.insert(XtName(arc->from) + std::string(">") + XtName(arc->to));
        return all;
    }

    // A point of the graph widget on the screen.
    std::pair<int, int> screen(XPoint p) const {
        Display *dpy = XtDisplay(graphWidget());
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(dpy, XtWindow(graphWidget()), DefaultRootWindow(dpy), p.x, p.y, &x, &y, &child);
        return {x, y};
    }
    XPoint centre(Widget w) const { return sggraph::center(w); }
    // Near one end of the drawn arc parent -> child, on the background beside the node.
    XPoint nearEnd(const char *parent, const char *child, bool head) const {
        SgArc arc = SgGraphFindArc(graphWidget(), node(parent), node(child));
        EXPECT_NE(arc, nullptr) << parent << ">" << child;
        std::vector<XPoint> p = sggraph::arcPoints(arc);
        XPoint end = head ? p.back() : p.front(), towards = head ? p[p.size() - 2] : p[1];
        double dx = towards.x - end.x, dy = towards.y - end.y, len = std::hypot(dx, dy);
        return {short(end.x + 7 * dx / len), short(end.y + 7 * dy / len)};
    }
    XPoint middle(const char *parent, const char *child) const {
        std::vector<XPoint> p = sggraph::arcPoints(SgGraphFindArc(graphWidget(), node(parent), node(child)));
        XPoint a = p[p.size() / 2 - (p.size() % 2 == 0)], b = p[p.size() / 2];
        return {short((a.x + b.x) / 2), short((a.y + b.y) / 2)};
    }

    // A move with --sync waits until the pointer moves, so every gesture starts from a corner the
    // tests never use.
    void xdotool(const std::string &args) {
        std::string command = "xdotool mousemove 1279 1023 " + args;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        settle();
    }
    static std::string at(std::pair<int, int> p) {
        return std::to_string(p.first) + " " + std::to_string(p.second);
    }
    // Press at `from`, move through the midway point, release at `to` (graph widget points).
    void drag(XPoint from, XPoint to) {
        XPoint mid{short((from.x + to.x) / 2), short((from.y + to.y) / 2)};
        xdotool("mousemove --sync " + at(screen(from)) + " mousedown 1 mousemove --sync " + at(screen(mid)) +
                " mousemove --sync " + at(screen(to)) + " mouseup 1");
    }
    void drawArc(const char *parent, const char *child) { drag(centre(node(parent)), centre(node(child))); }
    void click(XPoint p) { xdotool("mousemove --sync " + at(screen(p)) + " click 1"); }
    // Drags one end of the arc parent -> child onto `target` after selecting the arc.
    void moveEnd(const char *parent, const char *child, bool head, const char *target) {
        click(middle(parent, child));
        drag(nearEnd(parent, child, head), centre(node(target)));
    }

    // The gesture must post `warning` (its first line, or the whole text) and change neither the
    // graph nor the tables.
    void expectRefused(const std::function<void()> &gesture, const char *warning) {
        std::set<std::string> arcsBefore = arcs(), drawnBefore = drawnArcs();
        size_t posted = script.log().size();
        gesture();
        ASSERT_EQ(script.log().size(), posted + 1) << "no warning for " << warning;
        EXPECT_EQ(lastWarning().rfind(warning, 0), 0u) << lastWarning();
        EXPECT_EQ(arcs(), arcsBefore);
        EXPECT_EQ(drawnArcs(), drawnBefore);
        std::string saved = folder.path("check.tavo");
        ASSERT_EQ(tavowrite(saved.c_str()), 0);
        EXPECT_EQ(readBytes(saved), readBytes(path)) << "a refused gesture changed the tables";
    }

    // Saves over the file and reads it back: clean, with the expected links.
    void saveAndReadBack(const std::set<std::string> &links) {
        script.add(VkDialogManager::OK);
        choose("Save");
        Dumped d = dumpOf(path);
        EXPECT_EQ(d.dump.find("Warning"), std::string::npos) << d.dump;
        EXPECT_EQ(d.links, links);
    }

    std::set<std::string> withEdits(std::initializer_list<const char *> gone,
                                    std::initializer_list<const char *> added) {
        std::set<std::string> links = out0.links;
        for (const char *g : gone)
            EXPECT_EQ(links.erase(g), 1u) << g;
        links.insert(added.begin(), added.end());
        return links;
    }

    // What the drawn picture shows, read from the graph's window: the faults found, one a line
    // (an arc running through a node other than its two, an arc without an arrowhead at its
    // child, a drawn pixel of the background that no arc explains).
    std::vector<std::string> pictureFaults() {
        // Of the 49 pixels around a point 5 pixels inside an arc's tip, an arrowhead fills at
        // least this many; a line alone fills about 7.
        const int minHeadPixels = 20;
        settle();
        Widget g = graphWidget();
        Display *dpy = XtDisplay(g);
        XWindowAttributes wa;
        XGetWindowAttributes(dpy, XtWindow(g), &wa);
        // Only the part the scrolled view shows can be read: [left, right) by [top, bottom).
        Widget clip = XtParent(g);
        const int left = std::max(0, -g->core.x), top = std::max(0, -g->core.y);
        const int right = std::min(wa.width, clip->core.width - g->core.x);
        const int bottom = std::min(wa.height, clip->core.height - g->core.y);
        XImage *image = XGetImage(dpy, XtWindow(g), left, top, unsigned(right - left), unsigned(bottom - top),
                                  AllPlanes, ZPixmap);
        std::vector<std::string> faults;
        if (!image)
            return {"the graph's window could not be read"};
        auto shown = [&](int x, int y) { return x >= left && y >= top && x < right && y < bottom; };
        auto drawn = [&](int x, int y) {
            return shown(x, y) && XGetPixel(image, x - left, y - top) != g->core.background_pixel;
        };
        struct Box {
            Widget w;
            int x, y, w2, h2;
            bool inside(int px, int py, int margin) const {
                return px >= x - margin && py >= y - margin && px < x + w2 + margin && py < y + h2 + margin;
            }
        };
        std::vector<Box> boxes;
        for (VkNode *n : window->graph()->nodes()) {
            Widget w = n->baseWidget();
            if (w && XtIsManaged(w))
                boxes.push_back({w, w->core.x, w->core.y, w->core.width + 2 * w->core.border_width,
                                 w->core.height + 2 * w->core.border_width});
        }
        // Every pixel of every arc's line, to tell the background's drawn pixels from the arcs'.
        std::vector<std::vector<bool>> near(size_t(wa.height), std::vector<bool>(size_t(wa.width), false));
        for (SgArc arc : sggraph::data(g)->arcs) {
            std::string name = XtName(arc->from) + std::string(">") + XtName(arc->to);
            std::vector<XPoint> p = sggraph::arcPoints(arc);
            for (size_t i = 1; i < p.size(); ++i) {
                double dx = p[i].x - p[i - 1].x, dy = p[i].y - p[i - 1].y;
                int steps = int(std::max(std::fabs(dx), std::fabs(dy))) + 1;
                bool crossed = false;
                for (int k = 0; k <= steps; ++k) {
                    int x = int(std::lround(p[i - 1].x + dx * k / steps)),
                        y = int(std::lround(p[i - 1].y + dy * k / steps));
                    for (int ny = y - 3; ny <= y + 3; ++ny)
                        for (int nx = x - 3; nx <= x + 3; ++nx)
                            if (nx >= 0 && ny >= 0 && nx < wa.width && ny < wa.height)
                                near[size_t(ny)][size_t(nx)] = true;
                    for (const Box &b : boxes)
                        if (b.w != arc->from && b.w != arc->to && b.inside(x, y, -2))
                            crossed = true;
                }
                if (crossed) {
                    faults.push_back(name + " runs through a node");
                    break;
                }
            }
            // The arrowhead at the child: the line's last pixels are filled across, not a thin line.
            XPoint tip = p.back(), from = p[p.size() - 2];
            double dx = from.x - tip.x, dy = from.y - tip.y, len = std::hypot(dx, dy);
            int cx = int(std::lround(tip.x + 5 * dx / len)), cy = int(std::lround(tip.y + 5 * dy / len));
            int filled = 0;
            for (int y = cy - 3; y <= cy + 3; ++y)
                for (int x = cx - 3; x <= cx + 3; ++x)
                    filled += drawn(x, y);
            if (shown(cx - 3, cy - 3) && shown(cx + 3, cy + 3) && filled < minHeadPixels)
                faults.push_back(name + " has no arrowhead at its child (" + std::to_string(filled) +
                                 " pixels)");
            for (int y = tip.y - 14; y <= tip.y + 14; ++y)
                for (int x = tip.x - 14; x <= tip.x + 14; ++x)
                    if (x >= 0 && y >= 0 && x < wa.width && y < wa.height)
                        near[size_t(y)][size_t(x)] = true;
        }
        int stray = 0;
        // The selected node is framed just outside its border.
        Widget selected = SgGraphGetSelectedNode(g);
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                if (!drawn(x, y) || near[size_t(y)][size_t(x)])
                    continue;
                bool inNode = false;
                for (const Box &b : boxes)
                    inNode = inNode || b.inside(x, y, b.w == selected ? 5 : 1);
                stray += !inNode;
            }
        if (stray > 0)
            faults.push_back(std::to_string(stray) + " drawn pixels belong to no arc and no node");
        XDestroyImage(image);
        return faults;
    }

    sb::TempDir folder{"link-gestures"};
    std::string path;
    Dumped out0;
};

TEST_F(LinkGestures, DrawingAnArcAddsTheLink) {
    testing::internal::CaptureStdout();
    drawArc("obj_1", "shape_0");
    std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(arcs().count("obj_1>shape_0"));
    EXPECT_TRUE(drawnArcs().count("obj_1>shape_0"));
    EXPECT_EQ(tavo_tables.obj[1].h.obj_shape_link, 0u);
    EXPECT_NE(trace.find("parent = obj_1, child = shape_0\n"), std::string::npos) << trace;
    EXPECT_TRUE(script.log().empty() || lastWarning().empty());
    saveAndReadBack(withEdits({}, {"obj_1>shape_0"}));
}

TEST_F(LinkGestures, MovingEachEndOfAnArc) {
    // The child end: obj_0's material becomes mat_1.
    moveEnd("obj_0", "mat_0", true, "mat_1");
    EXPECT_TRUE(arcs().count("obj_0>mat_1"));
    EXPECT_FALSE(arcs().count("obj_0>mat_0"));
    EXPECT_FALSE(drawnArcs().count("obj_0>mat_0"));
    EXPECT_EQ(tavo_tables.obj[0].h.obj_mat_link, 1u);
    // The parent end: tex_1 goes from mat_1 to mat_0, 4 bytes from one material to the other.
    moveEnd("mat_1", "tex_1", false, "mat_0");
    EXPECT_TRUE(arcs().count("mat_0>tex_1"));
    EXPECT_FALSE(arcs().count("mat_1>tex_1"));
    EXPECT_EQ(tavo_tables.mat[0].tex_index, (std::vector<u32>{0, 1}));
    EXPECT_EQ(tavo_tables.mat[1].h.tex_num, 0u);
    EXPECT_TRUE(lastWarning().empty()) << lastWarning();
    saveAndReadBack(withEdits({"obj_0>mat_0", "mat_1>tex_1"}, {"obj_0>mat_1", "mat_0>tex_1"}));
}

// Moving obj_1's material arc onto obj_0, which has a material: the arc to the material it had goes.
TEST_F(LinkGestures, MovingASingleLinkOntoAParentDropsItsFormerArc) {
    moveEnd("obj_1", "mat_1", false, "obj_0");
    EXPECT_TRUE(arcs().count("obj_0>mat_1"));
    EXPECT_FALSE(arcs().count("obj_0>mat_0"));
    EXPECT_FALSE(drawnArcs().count("obj_0>mat_0"));
    EXPECT_FALSE(arcs().count("obj_1>mat_1"));
    saveAndReadBack(withEdits({"obj_1>mat_1", "obj_0>mat_0"}, {"obj_0>mat_1"}));
}

TEST_F(LinkGestures, DeleteLinkOnASelectedArc) {
    click(middle("scene_0", "obj_1"));
    testing::internal::CaptureStdout();
    choose("Delete Link");
    std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_NE(trace.find("Delete Link.\n"), std::string::npos);
    EXPECT_NE(trace.find("from scene_0\nto   obj_1\n"), std::string::npos) << trace;
    EXPECT_FALSE(arcs().count("scene_0>obj_1"));
    EXPECT_FALSE(drawnArcs().count("scene_0>obj_1"));
    EXPECT_EQ(tavo_tables.sh.scene_obj_link_num, 1u);
    saveAndReadBack(withEdits({"scene_0>obj_1"}, {}));
    open(path);
    EXPECT_FALSE(arcs().count("scene_0>obj_1")) << "the second Open shows the saved links";
}

// After each kind of link edit the picture has what a fresh Open of the saved file has: no arc
// through a node, every arc ending in an arrowhead at its child, no line left of an arc that went.
TEST_F(LinkGestures, EveryLinkEditLeavesThePictureOfAFreshOpen) {
    using Faults = std::vector<std::string>;
    ASSERT_EQ(pictureFaults(), Faults{}) << "the picture of the Open";
    const std::function<void()> edits[] = {
        [&] { drawArc("obj_1", "shape_0"); },
        [&] { drawArc("obj_2", "mat_0"); },
        [&] { moveEnd("obj_0", "mat_0", true, "mat_1"); },
        [&] { moveEnd("mat_1", "tex_1", false, "mat_0"); },
        [&] { moveEnd("obj_1", "mat_1", false, "obj_2"); },
        [&] {
            click(middle("scene_0", "obj_1"));
            choose("Delete Link");
        },
    };
    int n = 0;
    for (const auto &edit : edits) {
        size_t posted = script.log().size();
        edit();
        EXPECT_EQ(script.log().size(), posted) << "edit " << n << " was refused: " << lastWarning();
        EXPECT_EQ(pictureFaults(), Faults{}) << "after edit " << n;
        ++n;
    }
    std::set<std::string> edited = arcs();
    script.add(VkDialogManager::OK);
    choose("Save");
    open(path);
    EXPECT_EQ(arcs(), edited);
    EXPECT_EQ(pictureFaults(), Faults{}) << "the saved file opened afresh";
}

// The example with Edit Mode on: obj_1 dragged onto obj_9 makes obj_9 its child. No arc then runs
// through a node; the nodes keep their places, and View > "Lay Out Again" gives the picture of the
// saved file opened afresh (on nodes as crowded as the example's materials the heads are narrow,
// the same in both).
TEST_F(LinkGestures, DraggingANodeOntoAnotherInTheExampleDrawsWhatAFreshOpenDraws) {
    std::string example = folder.path("example.tavo");
    writeBytes(example, readBytes(EXAMPLE_SCENE));
    open(example);
    path = example;
    drawArc("obj_1", "obj_9");
    ASSERT_TRUE(arcs().count("obj_1>obj_9")) << lastWarning();
    std::vector<std::string> edited = pictureFaults();
    // In the test's working folder, to be looked at.
    std::string error;
    EXPECT_TRUE(VkScreenshot::saveWindow(theApplication->display(), XtWindow(window->shellWidget()),
                                         "example-after-drag.png", error))
        << error;
    for (const std::string &fault : edited)
        EXPECT_EQ(fault.find("runs through a node"), std::string::npos) << fault;
    choose("Lay Out Again");
    edited = pictureFaults();
    script.add(VkDialogManager::OK);
    choose("Save");
    open(example);
    EXPECT_TRUE(arcs().count("obj_1>obj_9"));
    EXPECT_EQ(edited, pictureFaults()) << "the edited picture differs from the file opened afresh";
}

TEST_F(LinkGestures, RefusedGesturesWarnAndChangeNothing) {
    expectRefused([&] { drawArc("obj_0", "mat_1"); },
                  "Can't add link!\nobj_0 already has a material (mat_0)");
    expectRefused([&] { drawArc("obj_2", "obj_0"); }, "Can't add link!\nobj_2 is a child of obj_0");
    testing::internal::CaptureStdout();
    expectRefused([&] { moveEnd("obj_0", "mat_0", true, "mat_0"); },
                  "Can't change link!\nthe end was dropped back on its own node");
    std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_NE(
        trace.find(
            "In arcMovedCallback\nnew Parent obj_0\nnew Child mat_0\nold Parent obj_0\nold Child mat_0\n"),
        std::string::npos)
        << trace;
    expectRefused([&] { moveEnd("obj_0", "obj_2", true, "obj_0"); },
                  "Can't change link!\na link from obj_0 to itself");
    expectRefused([&] { moveEnd("obj_0", "obj_2", false, "obj_2"); },
                  "Can't change link!\na link from obj_2 to itself");
    expectRefused(
        [&] {
            click(middle("scene_0", "cam_0"));
            choose("Delete Link");
        },
        "Can't delete link!");
    expectRefused(
        [&] {
            click({2, 2}); // the background: the selection is cleared
            choose("Delete Link");
        },
        "No link selected!");
    size_t posted = script.log().size();
    choose("Edit Mode"); // off: Delete Link does nothing at all
    click(middle("scene_0", "obj_1"));
    choose("Delete Link");
    EXPECT_EQ(script.log().size(), posted);
    EXPECT_TRUE(arcs().count("scene_0>obj_1"));
}

TEST_F(LinkGestures, ANewNodeLinksToNothing) {
    // A double click on the background, away from nodes and arcs.
    XPoint spot{4, 4};
    xdotool("mousemove --sync " + at(screen(spot)) + " click --repeat 2 --delay 60 1");
    VkNode *created = window->graph()->find("newNode");
    ASSERT_NE(created, nullptr);
    EXPECT_STREQ(created->label(), "New Node");
    ASSERT_NE(created->baseWidget(), nullptr);
    EXPECT_TRUE(XtIsManaged(created->baseWidget()));
    expectRefused([&] { drawArc("newNode", "obj_1"); }, "Can't add link!");
    expectRefused([&] { drawArc("obj_1", "newNode"); }, "Can't add link!");
}

// A picture of the graph after a few edits, for a person to look at.
TEST_F(LinkGestures, ScreenshotAfterEdits) {
    drawArc("obj_1", "shape_0");
    moveEnd("obj_0", "mat_0", true, "mat_1");
    click(middle("scene_0", "cam_0"));
    const char *dirs = std::getenv("LINK_SHOTS_DIR");
    std::string file = (dirs ? std::string(dirs) : folder.dir()) + "/link_edits.png";
    std::string error;
    EXPECT_TRUE(
        VkScreenshot::saveWindow(theApplication->display(), XtWindow(window->shellWidget()), file, error))
        << error;
}

// The widget's report of a gesture, as the pointer would make it, for a scene larger than the view.
void report(Widget graph, const char *list, Widget oldFrom, Widget oldTo, Widget newFrom, Widget newTo) {
    SgGraphCallbackStruct cb{};
    cb.reason = list == std::string(SgNnewArcCallback) ? SgCR_NEW_ARC : SgCR_ARC_MOVED;
    cb.interactive = True;
    cb.old_from = oldFrom;
    cb.old_to = oldTo;
    cb.new_from = newFrom;
    cb.new_to = newTo;
    cb.doit = True;
    XtCallCallbacks(graph, list, &cb);
}

// The same edits in the editor and with tavoedit give the same file.
TEST_F(LinkGestures, TheEditorAndTavoeditWriteTheSameBytes) {
    std::string example = folder.path("example.tavo");
    writeBytes(example, readBytes(EXAMPLE_SCENE));
    script.add(VkDialogManager::OK);
    choose("New");
    open(example);
    Widget g = graphWidget();
    testing::internal::CaptureStdout();
    report(g, SgNnewArcCallback, nullptr, nullptr, node("obj_6"), node("obj_7"));
    SgGraphSelectArc(g, SgGraphFindArc(g, node("obj_0"), node("obj_2")));
    choose("Delete Link");
    report(g, SgNarcMovedCallback, node("obj_0"), node("obj_3"), node("obj_6"), node("obj_3"));
    report(g, SgNarcMovedCallback, node("mat_1"), node("tex_0"), node("mat_1"), node("tex_1"));
    report(g, SgNarcMovedCallback, node("obj_1"), node("mat_0"), node("obj_6"), node("mat_0"));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(lastWarning().empty()) << lastWarning();
    EXPECT_FALSE(arcs().count("obj_6>mat_1")) << "obj_6's former material arc";
    std::string edited = folder.path("editor.tavo");
    script.addFile(edited);
    choose("Save As...");

    std::string scripted = folder.path("tavoedit.tavo");
    std::string command = std::string(TAVOEDIT) + " " + example + " -o " + scripted +
                          " link obj_6 obj_7 unlink obj_0 obj_2 relink obj_0 obj_3 obj_6 obj_3"
                          " relink mat_1 tex_0 mat_1 tex_1 relink obj_1 mat_0 obj_6 mat_0";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    sb::Bytes bytes = readBytes(edited);
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(bytes, readBytes(scripted));
    EXPECT_NE(bytes, readBytes(example));
    EXPECT_EQ(dumpOf(edited).dump.find("Warning"), std::string::npos);
}

} // namespace
