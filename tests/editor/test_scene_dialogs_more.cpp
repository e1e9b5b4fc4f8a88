// The camera, environment, light, part, animation and level-of-detail dialogs, used as a user uses
// them: a real double click opens each on the example scene, real clicks and typing edit it, Apply
// stores in Edit Mode, Save writes, and the file is read back. Floats the user did not touch are
// compared by their bits with the example's.
#include "node_dialog_fixture.h"

namespace {

using namespace node_dialog_test;

// Gives the raw pattern of a float, so a comparison sees any change at all: 0.0f and -0.0f compare
// equal as floats but differ here, and a NaN matches itself only this way.
u32 bits(float f) {
    return std::bit_cast<u32>(f);
}

// The example scene copied where Save may write it, opened, in Edit Mode.
class SceneDialogsMore : public NodeDialogs {
protected:
    // Returns the path of the copy, which the tests pass to ReadBack after save(). The copy must
    // be written before open() reads it, and Edit Mode is entered last, once the scene is loaded.
    std::string openExample() {
        std::string path = folder.path("example.tavo");
        std::string example = contents(EXAMPLE_SCENE);
        writeBytes(path, sb::Bytes(example.begin(), example.end()));
        open(path);
        editMode();
        return path;
    }
    // A real double click on the node when it lies in the graph's view, else the route the double
    // click takes (a large scene's layout leaves some nodes scrolled out of the view).
    VkPrefDialog *dialogOf(const char *node) {
        VkNode *n = window->graph()->find(node);
        // The order of the tests matters: inView() dereferences the node's widget, so a null node
        // has to be caught first. A name the graph lacks therefore goes to openDialog().
        if (!haveXdotool() || !n || !inView(n->baseWidget()))
            return openDialog(node);
        return doubleClickNode(node);
    }
    // True when the centre of the widget lies inside the graph's visible area. Both positions are
    // taken relative to the root window, because the node sits in a scrolled drawing and its own
    // coordinates say nothing about what is on show.
    bool inView(Widget w) {
        Widget view = window->graph()->baseWidget();
        // Both widgets have to be on screen before XtWindow() is used on them below; otherwise
        // there may be no X window to translate from.
        if (!viewable(w) || !viewable(view))
            return false;
        Display *dpy = XtDisplay(w);
        int x = 0, y = 0, vx = 0, vy = 0;
        Window child;
        // Translates the centre of the node, not its corner, so a node that is only partly cut off
        // can still count as in view.
        XTranslateCoordinates(dpy, XtWindow(w), DefaultRootWindow(dpy), w->core.width / 2, w->core.height / 2, &x,
                              &y, &child);
        XTranslateCoordinates(dpy, XtWindow(view), DefaultRootWindow(dpy), 0, 0, &vx, &vy, &child);
        // Away from the view's edges, where the scroll bars lie.
        constexpr int bars = 30;
        // Strict on all sides. With a view 800 wide at root x 100, the centre must lie from 101 to
        // 869, since 100 + 800 - 30 = 870 is already excluded.
        return x > vx && y > vy && x < vx + view->core.width - bars && y < vy + view->core.height - bars;
    }
    // Types into a text field: real keys when xdotool is there, else the item's own edit.
    void type(VkPrefDialog *dialog, const char *item, const char *text) {
        auto *field = find<VkPrefText>(dialog, item);
        if (haveXdotool())
            pointerType(field, text);
        else
            field->edit(text);
    }
    // Flips the toggle on either route: the fallback passes the opposite of the current value,
    // just as a pointer click would. A test must therefore know the state before it calls this.
    void click(VkPrefDialog *dialog, const char *item) {
        auto *toggle = find<VkPrefToggle>(dialog, item);
        if (haveXdotool())
            pointerClick(toggle->baseWidget());
        else
            toggle->edit(!toggle->getValue());
    }
    // Apply comes first and OK then closes the dialog, so a test that wants to look again has to
    // reopen it with dialogOf(). settle() lets the closing finish before the next step.
    void applyAndOk(VkPrefDialog *dialog) {
        if (haveXdotool())
            pressApply(dialog);
        else
            apply(dialog);
        dialog->pressButton(VkDialogManager::OK);
        settle();
    }
    std::string text(VkPrefDialog *dialog, const char *item) { return find<VkPrefText>(dialog, item)->getValue(); }
    bool on(VkPrefDialog *dialog, const char *item) { return find<VkPrefToggle>(dialog, item)->getValue(); }
    // Reads the text beside an item, while baseOf() reads the text of the item's own widget.
    // Toggles such as "persp" and plain label rows such as "anim_type" carry their words in the
    // latter.
    std::string labelOf(VkPrefDialog *dialog, const char *item) {
        return vkLabelText(find<VkPrefItem>(dialog, item)->labelWidget());
    }
    std::string baseOf(VkPrefDialog *dialog, const char *item) {
        return vkLabelText(find<VkPrefItem>(dialog, item)->baseWidget());
    }

    // Read from the original file, not from the copy the test saves over, so it stays the
    // reference for values an edit must leave alone.
    ReadBack example{EXAMPLE_SCENE};
};

TEST_F(SceneDialogsMore, CameraShowsTheExampleAndStoresTypeClipValuesAndObjects) {
    std::string path = openExample();
    VkPrefDialog *d = dialogOf("cam_0");
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->name(), "camDialog");
    EXPECT_EQ(text(d, "nodeName"), "main_camera");
    EXPECT_TRUE(on(d, "persp"));
    EXPECT_FALSE(on(d, "ortho"));
    EXPECT_EQ(text(d, "near"), "1");
    EXPECT_EQ(text(d, "top"), "0.75");
    EXPECT_EQ(text(d, "aspect"), "1.33333");
    EXPECT_EQ(text(d, "lookat"), "10");
    EXPECT_EQ(text(d, "up"), "-1") << "none shows as -1";
    EXPECT_EQ(labelOf(d, "type"), "CAMERA TYPE");
    EXPECT_EQ(baseOf(d, "persp"), "perspective");
    EXPECT_EQ(labelOf(d, "objects"), "Camera Control Objects");

    click(d, "ortho");
    type(d, "near", "2.5");
    type(d, "fovy", "60");
    // Object numbers are stored unsigned, so -1 for "no object" is expected back as 0xFFFFFFFF.
    // The "0x3" typed next checks that hexadecimal is accepted too and gives 3.
    type(d, "eye", "-1");
    type(d, "up", "0x3");
    // Capturing starts only now, so the output searched below comes from Apply and OK and not from
    // opening the dialog.
    testing::internal::CaptureStdout();
    applyAndOk(d);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Cam is changed.\nprefg->size() = 9\nitem->name() = title\n"), std::string::npos) << out;
    EXPECT_NE(out.find("item->name() = objects\n"), std::string::npos) << out;
    save();

    ReadBack back(path);
    EXPECT_TRUE(back.clean()) << back.dump;
    const Cam_area0 &c = back.t.cam[0].h, &was = example.t.cam[0].h;
    EXPECT_EQ(c.cam_type, 1u);
    EXPECT_EQ(c.cam_near_clip, 2.5f);
    EXPECT_EQ(c.cam_fovy, 60.0f);
    EXPECT_EQ(c.cam_eye_obj, 0xFFFFFFFFu);
    EXPECT_EQ(c.cam_up_obj, 3u);
    EXPECT_EQ(c.cam_lookat_obj, 10u);
    // These fields were not edited. The dialog shows a float in shortened form, 1.33333 for the
    // aspect, so storing the shown text again could alter the low bits; an exact match proves the
    // old value was kept.
    for (auto [now, before] : {std::pair{c.cam_far_clip, was.cam_far_clip}, {c.cam_top_clip, was.cam_top_clip},
                               {c.cam_bottom_clip, was.cam_bottom_clip}, {c.cam_aspect, was.cam_aspect},
                               {c.cam_scale, was.cam_scale}})
        EXPECT_EQ(bits(now), bits(before));
    EXPECT_EQ(back.name(c.cam_name_index), "main_camera");
}

TEST_F(SceneDialogsMore, EnvironmentStoresFogClampsFillAndBackgroundToggles) {
    std::string path = openExample();
    VkPrefDialog *d = dialogOf("env_0");
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->name(), "envDialog");
    EXPECT_EQ(text(d, "nodeName"), "haze");
    EXPECT_TRUE(on(d, "usefog"));
    EXPECT_EQ(text(d, "fog_color"), "c0d0e0ff");
    EXPECT_EQ(text(d, "fog_near"), "50");
    EXPECT_EQ(text(d, "fog_far"), "400");
    EXPECT_TRUE(on(d, "do_fill_color"));
    EXPECT_EQ(text(d, "fill_color_rgb"), "203040ff");
    EXPECT_EQ(text(d, "fill_depth_rgb"), "fffc");
    EXPECT_FALSE(on(d, "bg_color_tex")) << "not used";
    EXPECT_EQ(text(d, "bg_color_index"), "");
    EXPECT_TRUE(on(d, "bg_depth_tex"));
    EXPECT_EQ(text(d, "bg_depth_index"), "0");
    EXPECT_EQ(labelOf(d, "fog_near"), "for near (0 - 1000)");
    EXPECT_EQ(labelOf(d, "do_fill_color"), "Fill Frame");

    // Both ends of the range are tried: -5 read as a 32-bit unsigned number is 4294967291, which
    // is cut to 1000 just as 1500 is. It does not become 0.
    type(d, "fog_near", "-5");
    type(d, "fog_far", "1500");
    // The fill was on, so this click turns it off, and the stored colour becomes all ones. The
    // background toggle was off, so the next click turns it on and the typed index 2 is what gets
    // stored.
    click(d, "do_fill_color");
    click(d, "bg_color_tex");
    type(d, "bg_color_index", "2");
    applyAndOk(d);
    save();
    ReadBack back(path);
    EXPECT_TRUE(back.clean()) << back.dump;
    const Env_area0 &e = back.t.env[0].h;
    EXPECT_EQ(e.fog, 1u);
    EXPECT_EQ(e.fog_near, 1000u) << "a negative distance is a huge unsigned one";
    EXPECT_EQ(e.fog_far, 1000u);
    EXPECT_EQ(e.fog_color, 0xc0d0e0ffu);
    EXPECT_EQ(e.fill_color, 0xFFFFFFFFu);
    EXPECT_EQ(e.fill_depth, 0xfffcu);
    EXPECT_EQ(e.bg_sprite_img, 2u);
    EXPECT_EQ(e.bg_sprite_depth, 0u);

    // Fog off: the colour and distances keep what they hold, whatever the texts say.
    VkPrefDialog *again = dialogOf("env_0");
    ASSERT_NE(again, nullptr);
    click(again, "usefog");
    type(again, "fog_color", "1");
    type(again, "fog_near", "7");
    // The first round stored the fill as off, so this click turns it on again. No colour is typed,
    // which is the case the last expectation is about.
    click(again, "do_fill_color");
    applyAndOk(again);
    save();
    ReadBack off(path);
    EXPECT_TRUE(off.clean()) << off.dump;
    EXPECT_EQ(off.t.env[0].h.fog, 0u);
    EXPECT_EQ(off.t.env[0].h.fog_color, 0xc0d0e0ffu);
    EXPECT_EQ(off.t.env[0].h.fog_near, 1000u);
    EXPECT_EQ(off.t.env[0].h.fill_color, 0u) << "switched on with an empty text";
}

TEST_F(SceneDialogsMore, LightsShowTheirTypeAndCountAndStoreTheAmbientColour) {
    std::string path = openExample();
    struct Case {
        const char *node, *name, *count, *type;
    } cases[] = {
        {"light_0", "sun", "number of dir/pos lights = 2", "light type = Directional"},
        {"light_1", "lamp", "number of dir/pos lights = 1", "light type = Positional"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.node);
        // Capturing wraps the opening of the dialog, because the light count is printed at that
        // moment and not on Apply.
        testing::internal::CaptureStdout();
        VkPrefDialog *d = dialogOf(c.node);
        std::string out = testing::internal::GetCapturedStdout();
        ASSERT_NE(d, nullptr);
        EXPECT_STREQ(d->name(), "lightDialog");
        EXPECT_EQ(text(d, "nodeName"), c.name);
        EXPECT_EQ(baseOf(d, "dir_light_num"), c.count);
        EXPECT_EQ(baseOf(d, "light_type"), c.type);
        EXPECT_EQ(labelOf(d, "ambi"), "ambient light");
        // The text before the number, "number of dir/pos lights = ", is 27 characters long, so
        // substr(27) leaves just the count: "2" for light_0 and "1" for light_1.
        EXPECT_NE(out.find(std::string(c.count).substr(27) + "\n\n"), std::string::npos) << out;
    }
    VkPrefDialog *d = dialogOf("light_0");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(text(d, "ambi_b"), "0.25");
    // Only green is edited; red and blue are then compared by bits, which shows that Apply handles
    // each component by itself.
    type(d, "ambi_g", "0.5");
    applyAndOk(d);
    save();
    ReadBack back(path);
    EXPECT_TRUE(back.clean()) << back.dump;
    const LightHeader &l = back.t.light[0].h, &was = example.t.light[0].h;
    EXPECT_EQ(l.ambient_g, 0.5f);
    EXPECT_EQ(bits(l.ambient_r), bits(was.ambient_r));
    EXPECT_EQ(bits(l.ambient_b), bits(was.ambient_b));
    EXPECT_EQ(l.light_type, 0u);
    EXPECT_EQ(l.dir_light_num, 2u);
}

TEST_F(SceneDialogsMore, PartStoresOnlyANewName) {
    std::string path = openExample();
    VkPrefDialog *d = dialogOf("part_0");
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->name(), "partDialog");
    std::string shown = text(d, "nodeName");
    EXPECT_EQ(shown, example.name(example.t.part[0].h.part_name_index));
    // Nothing has been edited yet. Apply still prints which dialog it is, but must not report a
    // change.
    testing::internal::CaptureStdout();
    applyAndOk(d);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("This is partDialog, index = 0.\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Part is changed"), std::string::npos) << "an untouched dialog stores nothing";

    VkPrefDialog *again = dialogOf("part_0");
    ASSERT_NE(again, nullptr);
    // The space is deliberate: names are stored with an underscore in its place, so "left wing"
    // comes back as "left_wing".
    type(again, "nodeName", "left wing");
    testing::internal::CaptureStdout();
    applyAndOk(again);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Part is changed.\nprefg->size() = 1\nitem->name() = title\npart name = left_wing\n"),
              std::string::npos)
        << out;
    save();
    ReadBack back(path);
    EXPECT_TRUE(back.clean()) << back.dump;
    EXPECT_EQ(back.name(back.t.part[0].h.part_name_index), "left_wing");
}

TEST_F(SceneDialogsMore, AnimationShowsTypeAndRateAndStoresTheLoop) {
    std::string path = openExample();
    VkPrefDialog *endless = dialogOf("anim_0");
    ASSERT_NE(endless, nullptr);
    EXPECT_STREQ(endless->name(), "animDialog");
    EXPECT_EQ(baseOf(endless, "anim_type"), "animation type = STATIC");
    EXPECT_TRUE(on(endless, "inf"));
    EXPECT_EQ(text(endless, "loop_num"), "");
    // Endless was on, so this click turns it off and the count typed next is stored. For anim_1
    // below the same click turns it on, and the typed 9 is dropped in favour of 0.
    click(endless, "inf");
    type(endless, "loop_num", "3");
    applyAndOk(endless);

    VkPrefDialog *counted = dialogOf("anim_1");
    ASSERT_NE(counted, nullptr);
    EXPECT_EQ(baseOf(counted, "anim_type"), "animation type = FULL FRAME");
    EXPECT_EQ(baseOf(counted, "frame_rate"), "frame rate = 8");
    EXPECT_FALSE(on(counted, "inf"));
    EXPECT_EQ(text(counted, "loop_num"), "1");
    EXPECT_EQ(labelOf(counted, "anim_loop"), "number of loop times of animation");
    click(counted, "inf");
    type(counted, "loop_num", "9");
    applyAndOk(counted);

    VkPrefDialog *typed = dialogOf("anim_2");
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(baseOf(typed, "anim_type"), "animation type = KEY FRAME");
    EXPECT_EQ(baseOf(typed, "frame_rate"), "frame rate = 30");
    // Only the name is edited, so the loop value must survive Apply. All three animations are
    // applied before the single save(), so one file shows the three results side by side.
    type(typed, "nodeName", "spin");
    applyAndOk(typed);
    save();
    ReadBack back(path);
    EXPECT_TRUE(back.clean()) << back.dump;
    EXPECT_EQ(back.t.animg[0].h.anim_loop, 3u);
    EXPECT_EQ(back.t.animg[1].h.anim_loop, 0u) << "Endless on stores 0 whatever the count";
    EXPECT_EQ(back.t.animg[2].h.anim_loop, 0u) << "an endless one renamed stays endless";
    EXPECT_EQ(back.name(back.t.animg[2].h.anim_name_index), "spin");
    EXPECT_EQ(back.t.animg[1].h.frame_rate, 8u);
}

TEST_F(SceneDialogsMore, LevelsOfDetailShowAndStoreDistancesAndLinksNotTheirNumber) {
    std::string path = openExample();
    VkPrefDialog *d = dialogOf("lod_5");
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->name(), "lodDialog");
    EXPECT_EQ(d->item()->findItem("title"), nullptr) << "no name row";
    EXPECT_EQ(text(d, "nlod"), "2");
    EXPECT_EQ(labelOf(d, "nlod"), "number of LOD Level of obj_5");
    EXPECT_EQ(labelOf(d, "lod_set"), "upper is near, lower is far.");
    EXPECT_EQ(labelOf(d, "lod_dist0"), "distance (min)< ");
    EXPECT_EQ(labelOf(d, "lod_dist1"), "distance (max)< ");
    EXPECT_EQ(labelOf(d, "lod_link1"), "then display obj_");
    EXPECT_EQ(text(d, "lod_dist0"), "30");
    EXPECT_EQ(text(d, "lod_dist1"), "120");
    EXPECT_EQ(text(d, "lod_link0"), "6");
    EXPECT_EQ(text(d, "lod_link1"), "7");

    // The level count is typed over on purpose: Apply must ignore it and keep 2, while the
    // distance and link edited beside it are stored.
    type(d, "nlod", "5");
    type(d, "lod_dist1", "200.5");
    type(d, "lod_link0", "8");
    testing::internal::CaptureStdout();
    applyAndOk(d);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("This is lodDialog, index = 5.\nLOD is changed.\nprefg->size() = 3\nitem->name() = header\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("lod_dist_group,\tlod_link_group\ndist = 30\tstrtod:30\ndist = 200.5\tstrtod:200.5\n"),
              std::string::npos)
        << out;
    save();
    ReadBack back(path);
    EXPECT_TRUE(back.clean()) << back.dump;
    const Obj_area &o = back.t.obj[5];
    // Fatal if it fails, as is the size check after it, because the lines below index the two
    // levels directly.
    ASSERT_EQ(o.h.obj_lod_num, 2u) << "the number typed is not read";
    ASSERT_EQ(o.obj_lod_dist.size(), 2u);
    EXPECT_EQ(bits(o.obj_lod_dist[0]), bits(example.t.obj[5].obj_lod_dist[0]));
    EXPECT_EQ(o.obj_lod_dist[1], 200.5f);
    EXPECT_EQ(o.obj_lod_link[0], 8u);
    EXPECT_EQ(o.obj_lod_link[1], 7u);
}

// Small scenes for what the example does not hold.
TEST_F(SceneDialogsMore, FixturesShowThreeLevelsOneLevelAndAnUnnamedType) {
    sb::SceneBuilder b;
    // Object 0 gets three levels and object 1 a single one, to reach the middle label and the case
    // where the nearest level is also the farthest. 1/3 has no exact decimal form, so it would
    // show up a distance stored back from its text.
    b.addObject().lod(1.0f / 3, 1).lod(10, 1).lod(100, 1);
    b.addObject().lod(5, 0);
    b.addAnimGroup(1).frameRate(12).loop(0);
    b.scene().objLink(0).objLink(1);
    std::string path = file(b.build());
    open(path);
    VkPrefDialog *three = openDialog("lod_0", "LOD");
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(labelOf(three, "lod_dist0"), "distance (min)< ");
    EXPECT_EQ(labelOf(three, "lod_dist1"), "distance      < ");
    EXPECT_EQ(labelOf(three, "lod_dist2"), "distance (max)< ");
    VkPrefDialog *one = openDialog("lod_1", "LOD");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(labelOf(one, "lod_dist0"), "distance (min)< ");
    EXPECT_EQ(one->item()->findItem("lod_dist1"), nullptr);
    VkPrefDialog *anim = openDialog("anim_0");
    ASSERT_NE(anim, nullptr);
    // The animation group was built with type 1, for which the dialog has no name, so the text
    // ends after the equals sign.
    EXPECT_EQ(baseOf(anim, "anim_type"), "animation type = ");
    EXPECT_EQ(baseOf(anim, "frame_rate"), "frame rate = 12");

    // The level count the object has when Apply runs bounds what is written: a level the table
    // lost while the dialog was open is not written.
    editMode();
    find<VkPrefText>(three, "lod_link1")->edit("0");
    find<VkPrefText>(three, "lod_dist2")->edit("7");
    // Lowers the count behind the open dialog's back. Levels 0 and 1 are still written, so the
    // link becomes 0, but level 2 is skipped and keeps 100 although 7 was entered. The vectors
    // keep three entries, so index 2 stays valid.
    tavo_tables.obj[0].h.obj_lod_num = 2;
    apply(three);
    EXPECT_EQ(tavo_tables.obj[0].obj_lod_link[1], 0u);
    EXPECT_EQ(tavo_tables.obj[0].obj_lod_dist[2], 100.0f);
    // With the count back at 3 the last distance is read again, so the bad text is now reached and
    // Apply is refused with one warning.
    tavo_tables.obj[0].h.obj_lod_num = 3;
    find<VkPrefText>(three, "lod_dist2")->edit("bad");
    apply(three);
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_NE(warnings()[0].find("lod_dist2: \"bad\" is not a number"), std::string::npos) << warnings()[0];
    save();
    ReadBack back(path);
    EXPECT_TRUE(back.clean()) << back.dump;
    EXPECT_EQ(back.t.obj[0].obj_lod_link[1], 0u);
    EXPECT_EQ(bits(back.t.obj[0].obj_lod_dist[0]), bits(1.0f / 3));
    EXPECT_EQ(back.t.obj[0].obj_lod_dist[2], 100.0f) << "the refused Apply stored nothing";
}

// A picture of each dialog on the example scene. NODE_DIALOG_SHOTS names a folder to keep them in.
TEST_F(SceneDialogsMore, ScreenshotsOfTheSixDialogs) {
    // Opens the example itself and not a copy, which is fine here because the test neither enters
    // Edit Mode nor saves.
    open(EXAMPLE_SCENE);
    const char *keep = std::getenv("NODE_DIALOG_SHOTS");
    struct Shot {
        // The label is passed on to openDialog(); lod_5 needs "LOD" to reach its dialog, and null
        // leaves the choice to the default route.
        const char *node, *label;
    } shots[] = {{"cam_0", nullptr}, {"env_0", nullptr}, {"light_0", nullptr},
                 {"part_0", nullptr}, {"anim_1", nullptr}, {"lod_5", "LOD"}};
    for (const Shot &s : shots) {
        VkPrefDialog *dialog = openDialog(s.node, s.label);
        ASSERT_NE(dialog, nullptr) << s.node;
        ASSERT_TRUE(viewable(dialog->baseWidget()));
        // Without NODE_DIALOG_SHOTS the pictures go to the test's own folder. The dialog's name
        // makes the file name, so the six do not overwrite each other.
        std::string path = (keep ? std::string(keep) : folder.dir()) + "/" + dialog->name() + ".png";
        std::string error;
        ASSERT_TRUE(VkScreenshot::saveWidgets({dialog->shellWidget()}, path, error)) << error;
        Picture picture;
        ASSERT_TRUE(readPng(path, picture));
        // Only a lower bound on the size: it catches an empty or collapsed dialog without tying
        // the test to fonts or exact layout.
        EXPECT_GT(picture.width, 100) << path;
        EXPECT_GT(picture.height, 50) << path;
        dialog->pressButton(VkDialogManager::CANCEL);
    }
}

} // namespace
