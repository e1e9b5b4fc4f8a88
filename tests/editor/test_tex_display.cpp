// Texture pictures in the graph as the screen shows them: run on virtual screens of 8 (PseudoColor),
// 16 and 24 bits, with the picture read back from the node's window.
// gtest comes before the X headers, whose None macro breaks it.
#include <gtest/gtest.h>

#include "tex_fixture.h"
#include "window_fixture.h"

#include "editor/TavoVkNode.h"
#include "editor/tex_pixmap.h"
#include "platform/vk/VkErrorTrap.h"
#include "tavo/tavo.h"
#include "tests/support/scene_builder.h"
#include "tests/support/temp_dir.h"

#include <X11/IntrinsicP.h>

#include <X11/CoreP.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <Xm/ScrolledW.h>
#include <Xm/Xm.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace {

constexpr unsigned kSide = 16; // quadrant pictures: 8 by 8 pixels a quadrant

bool pixmapExists(Display *dpy, Pixmap p) {
    VkErrorTrap errors(dpy);
    Window root;
    int x, y;
    unsigned w, h, border, depth;
    XGetGeometry(dpy, p, &root, &x, &y, &w, &h, &border, &depth);
    return errors.errors() == 0;
}

void setResource(const char *line) {
    XrmDatabase db = XtDatabase(theApplication->display());
    XrmPutLineResource(&db, line);
}

class TexDisplay : public EditorWindowTest {
protected:
    TexDisplay() : EditorWindowTest(false) {}
    void SetUp() override {
        EditorWindowTest::SetUp();
        dpy = theApplication->display();
    }
    void TearDown() override {
        EditorWindowTest::TearDown();
        setResource("*displayTexImg: False");
    }
    // The window, made once the resource says whether pictures show at start.
    void makeWindow(bool picturesAtStart) {
        setResource(picturesAtStart ? "*displayTexImg: True" : "*displayTexImg: False");
        EditorWindowTest::makeWindow();
    }
    void open(const std::string &path) { output = openFile(path); }
    TavoVkNode *node(const std::string &name) const {
        return dynamic_cast<TavoVkNode *>(window->graph()->find(name.c_str()));
    }
    bool showsPicture(const std::string &name) const {
        unsigned char type = XmSTRING;
        XtVaGetValues(node(name)->baseWidget(), XmNlabelType, &type, nullptr);
        return type == XmPIXMAP;
    }
    // The pixel each colour cell is drawn with on this screen.
    unsigned long expectedPixel(int cell) const {
        unsigned char c256[kColourCells];
        for (int k = 0; k < kColourCells; ++k)
            c256[k] = GraphWindow::getColor256(k);
        unsigned long pixels[kColourCells];
        cellPixels(dpy, c256, pixels);
        return pixels[cell];
    }
    // Pixel (x, y) of a `size` by `size` picture centred in the node's button, read from the
    // window.
    unsigned long pictureAt(const std::string &name, unsigned size, int x, int y) const {
        Widget w = node(name)->baseWidget();
        // A wide drawing may have the node outside the visible part, where a window has no
        // pixels to read: scroll to it first.
        XmScrollVisible(window->graph()->baseWidget(), w, 0, 0);
        theApplication->handlePendingEvents();
        int left = w->core.width / 2 - int(size) / 2, top = w->core.height / 2 - int(size) / 2;
        XImage *image = XGetImage(dpy, XtWindow(w), left + x, top + y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return ~0ul;
        unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return pixel;
    }
    XColor colourOf(unsigned long pixel) const {
        XColor c{};
        c.pixel = pixel;
        XQueryColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), &c);
        return c;
    }
    // Clicks a widget with the real pointer, then handles events until `done` holds.
    void pointerClick(Widget w, const std::function<bool()> &done) {
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(dpy, XtWindow(w), DefaultRootWindow(dpy), w->core.width / 2, w->core.height / 2,
                              &x, &y, &child);
        std::string command =
            "xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        for (int i = 0; i < 100 && !done(); ++i) {
            theApplication->handlePendingEvents();
            usleep(20000);
        }
        theApplication->handlePendingEvents();
    }
    // View > `item` chosen with the pointer: the pane opened from the menu bar, the item clicked.
    void chooseFromView(const char *item) {
        VkMenuItem *view = window->menu()->findNamedItem("View");
        VkMenuItem *entry = window->menu()->findNamedItem(item);
        ASSERT_TRUE(view && entry);
        Widget target = entry->baseWidget();
        auto viewable = [&] {
            XWindowAttributes a;
            return XtIsRealized(target) && XGetWindowAttributes(dpy, XtWindow(target), &a) &&
                   a.map_state == IsViewable;
        };
        pointerClick(view->baseWidget(), viewable);
        ASSERT_TRUE(viewable()) << "the View pane did not open";
        pointerClick(target, [&] { return !viewable(); });
    }

    Display *dpy = nullptr;
    sb::TempDir folder{"tex-display"};
    std::string output;
};

// One material per format, each linking its texture: nodes tex_0 ... in the order of the formats.
std::string writeQuadrantScene(const std::string &path) {
    sb::SceneBuilder b;
    uint32_t i = 0;
    for (const QuadrantFormat &f : quadrantFormats()) {
        b.addMaterial().tex(i);
        b.addTexture().type(f.type).still(kSide, kSide, kSide, kSide, 0, 0, i);
        std::vector<uint8_t> texels = quadrantTexels(f, kSide);
        b.addTexImage(sb::Bytes(texels.begin(), texels.end()));
        ++i;
    }
    b.writeFile(path);
    return path;
}

// The virtual display's state file says "DISPLAY PID DEPTH".
TEST_F(TexDisplay, RunsOnTheScreenDepthItWasGiven) {
    const char *stateFile = std::getenv("EDITOR_TEST_DISPLAY_FILE");
    std::string display, pid;
    int wanted = 0;
    std::ifstream state(stateFile ? stateFile : "");
    if (!(state >> display >> pid >> wanted))
        GTEST_SKIP() << "no virtual display state names a depth";
    int depth = DefaultDepth(dpy, DefaultScreen(dpy));
    EXPECT_EQ(depth, wanted);
    int c_class = DefaultVisual(dpy, DefaultScreen(dpy))->c_class;
    EXPECT_EQ(c_class, depth == 8 ? PseudoColor : TrueColor);
}

// The fixture's four quadrants in every format, read back from the screen at each quadrant's
// centre: the pixel of the cell the texel's colour falls in, first texel rows at the bottom.
TEST_F(TexDisplay, QuadrantTexturesShowTheirCellsTheRightWayUp) {
    makeWindow(true);
    auto *toggle = dynamic_cast<VkMenuToggle *>(window->menu()->findNamedItem("Display Texture Image"));
    ASSERT_TRUE(toggle && toggle->getState()) << "the resource presets the toggle";
    open(writeQuadrantScene(folder.path("quadrants.tavo")));
    EXPECT_NE(output.find("Here is in build();\ntex_0\n"), std::string::npos);
    const int at[4][2] = {{4, 12}, {12, 12}, {4, 4}, {12, 4}}; // texel order: bottom row first
    int i = 0;
    for (const QuadrantFormat &f : quadrantFormats()) {
        std::string name = "tex_" + std::to_string(i++);
        SCOPED_TRACE(name + " " + f.name);
        ASSERT_TRUE(node(name) && showsPicture(name));
        for (int q = 0; q < 4; ++q) {
            int cell = quadrantCell(f, q);
            unsigned long pixel = pictureAt(name, kSide, at[q][0], at[q][1]);
            EXPECT_EQ(pixel, expectedPixel(cell)) << "quadrant " << q;
            // The pixel's colour is the cell's, or on a full colour map a neighbouring cell's.
            XColor shown = colourOf(pixel);
            EXPECT_LE(std::abs(cellOfColour(shown.red, shown.green, shown.blue) - cell), 32)
                << "quadrant " << q;
        }
    }
}

// The example scene: a 16-bit checker and an animated 32-bit emblem whose first image has a red
// diamond (the second a blue one).
TEST_F(TexDisplay, TheViewTogglePutsPicturesOnAndOffAtOnce) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xdotool is not installed (scripts/deps/editor.txt)";
    makeWindow(false);
    open(EXAMPLE_SCENE);
    ASSERT_TRUE(node("tex_0") && node("tex_1"));
    EXPECT_FALSE(showsPicture("tex_0"));
    EXPECT_EQ(node("tex_0")->pmap, 0ul) << "no picture is made while pictures are off";

    chooseFromView("Display Texture Image");
    ASSERT_TRUE(GraphWindow::qDisplayTexImg());
    ASSERT_TRUE(showsPicture("tex_0") && showsPicture("tex_1"));
    Window root;
    int x, y;
    unsigned w, h, border, depth;
    XGetGeometry(dpy, node("tex_1")->pmap, &root, &x, &y, &w, &h, &border, &depth);
    EXPECT_EQ(w, 16u) << "the first tile's size";
    EXPECT_EQ(depth, unsigned(DefaultDepth(dpy, DefaultScreen(dpy))));
    EXPECT_EQ(pictureAt("tex_1", 16, 8, 8), expectedPixel(colourCell(0xd0, 0x20, 0x20))) << "the first image";
    // The checker's 8-texel squares: light at texel (4, 4), blue at texel (12, 4); texel row 4 is
    // picture row 27.
    EXPECT_EQ(pictureAt("tex_0", 32, 4, 27), expectedPixel(colourCell(240, 240, 240)));
    EXPECT_EQ(pictureAt("tex_0", 32, 12, 27), expectedPixel(colourCell(40, 90, 200)));
    Pixmap first = node("tex_0")->pmap;

    chooseFromView("Display Texture Image");
    EXPECT_FALSE(GraphWindow::qDisplayTexImg());
    EXPECT_FALSE(showsPicture("tex_0") || showsPicture("tex_1"));
    chooseFromView("Display Texture Image");
    EXPECT_TRUE(showsPicture("tex_0"));
    EXPECT_EQ(node("tex_0")->pmap, first) << "the picture is made once";
    EXPECT_FALSE(showsPicture("mat_1")) << "other nodes keep their text";

    chooseFromView("Default");
    EXPECT_FALSE(GraphWindow::qDisplayTexImg());
    EXPECT_FALSE(showsPicture("tex_0"));
}

TEST_F(TexDisplay, BadTexturesKeepTheirTextWithoutAnXError) {
    sb::SceneBuilder b;
    std::vector<uint8_t> red = quadrantTexels(quadrantFormats()[1], kSide);
    struct Case {
        const char *what;
        uint32_t type, width, height, image;
        bool picture;
    } cases[] = {
        {"too wide", 0x405, 5000, 4, 0, false},
        {"no such image", 0x405, 4, 4, 99, false},
        {"empty image", 0x405, 4, 4, 1, false},
        {"unknown format", 0x007, 4, 4, 0, false},
        {"half the texels", 0x405, kSide, kSide, 2, true},
    };
    uint32_t i = 0;
    for (const Case &c : cases) {
        b.addMaterial().tex(i++);
        b.addTexture().type(c.type).still(c.width, c.height, c.width, c.height, 0, 0, c.image);
    }
    b.addTexImage(sb::Bytes(red.begin(), red.end()));
    b.addTexImage({});
    b.addTexImage(sb::Bytes(red.begin(), red.begin() + red.size() / 2));
    b.writeFile(folder.path("bad.tavo"));

    VkErrorTrap errors(dpy);
    makeWindow(true);
    open(folder.path("bad.tavo"));
    i = 0;
    for (const Case &c : cases) {
        std::string name = "tex_" + std::to_string(i++);
        ASSERT_NE(node(name), nullptr) << name;
        EXPECT_EQ(showsPicture(name), c.picture) << c.what;
        EXPECT_EQ(node(name)->pmap != 0, c.picture) << c.what;
    }
    // The texels held are the picture's lower half; the rest is filled with cell 0.
    EXPECT_EQ(pictureAt("tex_4", kSide, 4, 12), expectedPixel(quadrantCell(quadrantFormats()[1], 0)));
    EXPECT_EQ(pictureAt("tex_4", kSide, 4, 4), expectedPixel(0));
    EXPECT_EQ(errors.errors(), 0);
}

TEST_F(TexDisplay, PicturesAreFreedAtNewAndRemadeWhenTheirRecordChanges) {
    makeWindow(true);
    open(writeQuadrantScene(folder.path("quadrants.tavo")));
    // The RGBA32 texture's image turns all green; its picture follows at once.
    const uint32_t tex = 1;
    Pixmap before = node("tex_1")->pmap;
    for (size_t k = 0; k < tavo_tables.teximg[tex].TexImgData.size(); k += 4) {
        uint8_t *t = &tavo_tables.teximg[tex].TexImgData[k];
        t[0] = 0, t[1] = 255, t[2] = 0;
    }
    window->remakeTexturePicture(tex);
    theApplication->handlePendingEvents();
    EXPECT_NE(node("tex_1")->pmap, 0ul);
    EXPECT_FALSE(pixmapExists(dpy, before)) << "the old picture is freed";
    for (int q = 0; q < 4; ++q)
        EXPECT_EQ(pictureAt("tex_1", kSide, 4 + 8 * (q % 2), 4 + 8 * (q / 2)), expectedPixel(0x1c)) << q;
    EXPECT_EQ(pictureAt("tex_0", kSide, 4, 12), expectedPixel(0xe0)) << "other textures stay";
    // An image edit may touch any texture: all are remade.
    tavo_tables.teximg[0].TexImgData.assign(tavo_tables.teximg[0].TexImgData.size(), 0x00);
    window->remakeTexturePictures();
    theApplication->handlePendingEvents();
    EXPECT_EQ(pictureAt("tex_0", kSide, 4, 12), expectedPixel(0));
    EXPECT_EQ(pictureAt("tex_1", kSide, 4, 12), expectedPixel(0x1c));

    std::vector<Pixmap> pictures;
    for (VkNode *n : window->graph()->nodes())
        if (auto *t = dynamic_cast<TavoVkNode *>(n); t && t->pmap)
            pictures.push_back(t->pmap);
    ASSERT_EQ(pictures.size(), quadrantFormats().size());
    script.add(VkDialogManager::OK);
    window->newGraph();
    theApplication->handlePendingEvents();
    for (Pixmap p : pictures)
        EXPECT_FALSE(pixmapExists(dpy, p));
}

// Another editor shares the colour map: its top-level window, found through a window manager's
// frame, carries the command "tavoeditor". This process's own windows do not count.
TEST_F(TexDisplay, FindsAnotherEditorButNotItself) {
    makeWindow(false);
    EXPECT_EQ(findTavoeditor(dpy), 0) << "the test's own shells were started as tavoeditor";
    Display *other = XOpenDisplay(DisplayString(dpy));
    ASSERT_NE(other, nullptr);
    Window root = DefaultRootWindow(other);
    Window frame = XCreateSimpleWindow(other, root, 0, 0, 10, 10, 0, 0, 0);
    Window client = XCreateSimpleWindow(other, frame, 0, 0, 10, 10, 0, 0, 0);
    Atom wmState = XInternAtom(other, "WM_STATE", False);
    long state[2] = {1, 0};
    XChangeProperty(other, client, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(state), 2);
    struct Case {
        const char *command;
        int found;
    } cases[] = {{"tavoeditor", 1}, {"/usr/bin/tavoeditor", 0}, {"xterm", 0}};
    for (const Case &c : cases) {
        char *argv[] = {const_cast<char *>(c.command), const_cast<char *>("scene.tavo")};
        XSetCommand(other, client, argv, 2);
        XSync(other, False);
        EXPECT_EQ(findTavoeditor(dpy), c.found) << c.command;
    }
    XDestroyWindow(other, frame);
    XSync(other, False);
    EXPECT_EQ(findTavoeditor(dpy), 0) << "the other editor is gone";
    XCloseDisplay(other);
}

// Another client makes and destroys top-level windows all the time: some vanish between the
// search listing them and reading their properties, which must not end the editor.
TEST_F(TexDisplay, TheSearchSurvivesWindowsThatVanish) {
    Display *other = XOpenDisplay(DisplayString(dpy));
    ASSERT_NE(other, nullptr);
    std::atomic<bool> stop{false};
    std::thread churn([&] {
        char name[] = "xterm";
        char *argv[] = {name};
        while (!stop) {
            Window w = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 4, 4, 0, 0, 0);
            XSetCommand(other, w, argv, 1);
            XFlush(other);
            XDestroyWindow(other, w);
            XFlush(other);
        }
        XSync(other, False);
    });
    int found = 0;
    for (int i = 0; i < 300; ++i)
        found += findTavoeditor(dpy);
    stop = true;
    churn.join();
    XCloseDisplay(other);
    EXPECT_EQ(found, 0);
}

} // namespace
