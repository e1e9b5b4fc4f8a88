// Screenshots: a sample window with a menu bar and an open preference dialog, saved as a PNG
// and read back.
#include <gtest/gtest.h>

#include "sample_dialog.h"
#include "vk_test_app.h"

#include "platform/vk/VkScreenshot.h"
#include "platform/vk/VkWindow.h"
#include "tests/support/screen_test.h"

#include <Xm/Label.h>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The END entry closes each pane. addMenuPane gets only the array, with no length, so an entry
// must go in before END.
VkMenuDesc filePane[] = {
    {ACTION, "Open"}, {ACTION, "Save"}, {SEPARATOR, nullptr}, {ACTION, "Quit"}, {END, nullptr}};
VkMenuDesc viewPane[] = {{ACTION, "Default"}, {TOGGLE, "Display Texture Image"}, {END, nullptr}};

// Each test gets its own window and dialog, while the application object from vkTestApp is shared
// by the whole process. The window's 640 by 420 size is repeated in the expectations below, so
// change them together.
class Screenshot : public ::testing::Test {
protected:
    void SetUp() override {
        vkTestApp();
        Arg args[4];
        XtSetArg(args[0], XmNx, 0);
        XtSetArg(args[1], XmNy, 0);
        XtSetArg(args[2], XmNwidth, 640);
        XtSetArg(args[3], XmNheight, 420);
        window = new VkWindow("sampleWindow", args, 4);
        window->addMenuPane("File", filePane);
        window->addMenuPane("View", viewPane);
        window->addView(XmCreateLabel(window->mainWindowWidget(), const_cast<char *>("view"), nullptr, 0));
        window->show();
        dialog = new SampleDialog("sceneDialog");
        dialog->post();
        // Works through the events queued by showing the window and posting the dialog before a
        // test body looks at either of them.
        theApplication->handlePendingEvents();
    }
    void TearDown() override {
        // Both pointers start as null, and deleting null does nothing, so this also holds if SetUp
        // stops before creating them.
        delete dialog;
        delete window;
    }
    VkWindow *window = nullptr;
    SampleDialog *dialog = nullptr;
};

TEST_F(Screenshot, SampleWindowWithMenuBarAndPreferenceDialog) {
    std::string path = std::string(VK_TEST_OUTPUT_DIR) + "/vk-sample.png";
    // Removes a picture left by an earlier run, which readPng could otherwise accept in place of a
    // new one.
    std::remove(path.c_str());
    std::vector<Widget> shells = VkScreenshot::shownShells(theApplication->baseWidget());
    ASSERT_EQ(shells.size(), 2u); // the window and the dialog
    std::string error;
    ASSERT_TRUE(VkScreenshot::saveWidgets(shells, path, error)) << error;

    // The picture covers both shells exactly.
    int left = 1 << 30, top = 1 << 30, right = 0, bottom = 0;
    // Builds the box around both shells in root window coordinates. For example, a window at 0,0
    // of 640 x 420 and a dialog at 600,100 of 200 x 400 give left 0, top 0, right 800 and bottom
    // 500, so the picture must be 800 x 500.
    for (Widget shell : shells) {
        Position x = 0, y = 0;
        Dimension width = 0, height = 0;
        XtTranslateCoords(shell, 0, 0, &x, &y);
        // Xt writes through these pointers using the size of each resource, so the variables have
        // to be Dimension and not int.
        XtVaGetValues(shell, XmNwidth, &width, XmNheight, &height, nullptr);
        left = std::min<int>(left, x);
        top = std::min<int>(top, y);
        right = std::max<int>(right, x + width);
        bottom = std::max<int>(bottom, y + height);
    }
    Picture picture;
    ASSERT_TRUE(readPng(path, picture));
    EXPECT_EQ(picture.width, right - left);
    EXPECT_EQ(picture.height, bottom - top);
    EXPECT_GE(picture.width, 640);
    EXPECT_GE(picture.height, 420);

    // Not blank: widgets draw text, shadows and a background in several colours.
    std::set<unsigned> colours;
    size_t backgroundLike = 0;
    // Each pixel is three bytes. Testing i + 2 keeps the last read inside the buffer, even if its
    // length were not a multiple of three.
    for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
        unsigned colour = picture.rgb[i] << 16 | picture.rgb[i + 1] << 8 | picture.rgb[i + 2];
        colours.insert(colour);
        backgroundLike += colour == 0 ? 1 : 0;
    }
    EXPECT_GE(colours.size(), 4u);
    // The size divided by three is the pixel count, and halving it gives the limit: a picture of
    // 640 x 420 has 268800 pixels, so fewer than 134400 may be black.
    EXPECT_LT(backgroundLike, picture.rgb.size() / 3 / 2) << "more than half of the picture is black";
}

TEST_F(Screenshot, SavesOneWindowAtItsOwnSize) {
    std::string path = std::string(VK_TEST_OUTPUT_DIR) + "/vk-window.png";
    std::string error;
    // XtWindow yields a window only for a realized widget, so this relies on show() in SetUp.
    ASSERT_TRUE(VkScreenshot::saveWindow(XtDisplay(window->shellWidget()), XtWindow(window->shellWidget()),
                                         path, error))
        << error;
    Picture picture;
    ASSERT_TRUE(readPng(path, picture));
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(picture.height, 420);
}

TEST_F(Screenshot, AFailedSaveReportsItAndLeavesNoFile) {
    std::string dir = std::string(VK_TEST_OUTPUT_DIR) + "/no-such-folder";
    std::string error;
    EXPECT_FALSE(VkScreenshot::saveWidgets({window->shellWidget()}, dir + "/shot.png", error));
    EXPECT_NE(error.find("no-such-folder/shot.png"), std::string::npos) << error;
    // The folder must still be missing afterwards: a failed save may not create it on the way.
    struct stat info;
    EXPECT_NE(stat(dir.c_str(), &info), 0);
    EXPECT_FALSE(VkScreenshot::saveWidgets({}, dir + "/shot.png", error));
}

} // namespace

namespace {

// A program started with "-screenshot FILE" saves its windows once drawn and quits by itself.
TEST(ScreenshotOption, SavesThePictureAndEndsTheProgram) {
    vkTestApp(); // sets up the display for the child as well
    std::string path = std::string(VK_TEST_OUTPUT_DIR) + "/vk-option.png";
    std::remove(path.c_str());
    // The single quotes keep a path with spaces as one shell argument.
    std::string command = std::string("'") + VK_SAMPLE_APP + "' -screenshot '" + path + "'";
    // std::system waits for the child, so the picture is complete before it is read. A result of 0
    // also requires the child to exit normally with status 0.
    ASSERT_EQ(std::system(command.c_str()), 0);
    Picture picture;
    ASSERT_TRUE(readPng(path, picture));
    // The window, and the dialog if it reaches beyond it.
    EXPECT_GE(picture.width, 640);
    EXPECT_GE(picture.height, 480);
}

} // namespace
