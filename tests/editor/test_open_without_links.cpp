// Open when the link listing program cannot give a listing. This program is built in a folder of
// its own, with no "tavolinks" beside it, so PATH alone decides which listing Open finds.
#include <gtest/gtest.h>

#include "standins.h"
#include "window_fixture.h"

#include "tests/support/scene_builder.h"
#include "tests/support/temp_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

namespace {

// Cuts at the last slash: "/a/b/tavolinks" gives "/a/b". A path without a slash comes back whole,
// because rfind then returns npos.
std::string folderOf(const std::string &path) {
    return path.substr(0, path.rfind('/'));
}

// PATH without its folders that hold a tavolinks.
std::string pathWithoutListing(const std::string &path) {
    // With a tavolinks in /b, "/a:/b:/c" becomes "/a:/c". Empty entries are dropped as well, since
    // in PATH they mean the current folder.
    std::string kept;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos)
            end = path.size();
        std::string folder = path.substr(start, end - start);
        // Tests for existence, not for execute permission, so a folder with a tavolinks that
        // cannot be run is left out too and cannot affect which error is reported.
        if (!folder.empty() && access((folder + "/tavolinks").c_str(), F_OK) != 0)
            kept += (kept.empty() ? "" : ":") + folder;
        start = end + 1;
    }
    return kept;
}

class OpenWithoutLinks : public EditorWindowTest {
protected:
    void TearDown() override {
        // The window's teardown runs the kill commands: the stand-ins must be found first.
        setenv("PATH", startPath.c_str(), 1);
        // A failed assertion can leave the test in the middle of a case with this still set.
        unsetenv("STANDIN_STATUS_tavolinks");
        EditorWindowTest::TearDown();
    }

    // `then`: the answers to dialogs posted after the file selection.
    void openWithMenu(const std::string &path, std::vector<VkDialogManager::VkDialogReason> then = {}) {
        testing::internal::CaptureStdout();
        open(path, then);
        testing::internal::GetCapturedStdout();
    }

    // Copied when the fixture is constructed, before the test body changes PATH, so TearDown can
    // put the original back.
    const std::string startPath = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    sb::TempDir folder{"editor-nolinks"};
};

TEST_F(OpenWithoutLinks, WarnsWithTheReasonAndKeepsTheGraphShown) {
    // readlink adds no terminator. The zeroed buffer and the size less one keep the result a
    // proper string.
    char self[PATH_MAX] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    ASSERT_NE(access((folderOf(self) + "/tavolinks").c_str(), F_OK), 0)
        << "a tavolinks beside the test program would be found whatever PATH says";

    // The two scenes have different links, an object to a shape in a and an object to a material
    // in b, so a graph redrawn from b could not pass for the one from a.
    sb::SceneBuilder a;
    a.addObject().shapeLink(0);
    a.addShape();
    a.scene().objLink(0);
    a.writeFile(folder.path("a.tavo"));
    sb::SceneBuilder b;
    b.addObject().matLink(0);
    b.addObject();
    b.addMaterial();
    b.scene().objLink(0).objLink(1);
    b.writeFile(folder.path("b.tavo"));
    const std::string withListing = folderOf(TAVOLINKS) + ":" + startPath;
    const std::string withoutListing = pathWithoutListing(startPath);

    enum Listing { NONE, NOT_EXECUTABLE, FAILING };
    struct Case {
        const char *what;
        Listing listing; // what the case's folder, first on PATH, holds as "tavolinks"
        const char *reason;
    };
    // The first two reasons are the system's error texts for a program that is missing and for one
    // that may not be executed; the last comes from the program's own exit status.
    const Case cases[] = {
        {"no tavolinks on PATH", NONE, "No such file or directory"},
        {"a tavolinks that is not executable", NOT_EXECUTABLE, "Permission denied"},
        {"a tavolinks that fails", FAILING, "exited with status 1"},
    };
    int n = 0;
    for (const Case &c : cases) {
        std::string caseFolder = folder.path("case" + std::to_string(n++));
        ASSERT_EQ(mkdir(caseFolder.c_str(), 0755), 0);
        std::string listing = caseFolder + "/tavolinks";
        if (c.listing == NOT_EXECUTABLE) {
            // The script would succeed if it ran, so the 0644 mode alone makes this case fail.
            std::ofstream(listing) << "#!/bin/sh\nexit 0\n";
            chmod(listing.c_str(), 0644);
        } else if (c.listing == FAILING) {
            writeStandin(listing);
            setenv("STANDIN_STATUS_tavolinks", "1", 1);
        }

        // The first scene with the real listing.
        setenv("PATH", withListing.c_str(), 1);
        script.add(VkDialogManager::OK);
        window->newGraph();
        openWithMenu(folder.path("a.tavo"));
        std::set<std::string> shown = arcs();
        ASSERT_TRUE(shown.count("obj_0>shape_0")) << c.what;

        // The second without.
        setenv("PATH", (caseFolder + ":" + withoutListing).c_str(), 1);
        // Forgets the runs made so far, so the list checked below holds this Open only.
        clearStandinRuns();
        size_t posted = script.log().size();
        openWithMenu(folder.path("b.tavo"), {VkDialogManager::OK});
        ASSERT_EQ(script.log().size(), posted + 2) << c.what << ": the file selection and one more";
        EXPECT_EQ(script.log().back().kind, "warning") << c.what;
        EXPECT_EQ(script.log().back().message, std::string("Can't list the links of the scene!\ntavolinks: ") + c.reason)
            << c.what;
        EXPECT_EQ(arcs(), shown) << c.what << ": the graph shown stays";
        // The arcs could match while the nodes are hidden, so each node must also still have a
        // managed widget.
        for (VkNode *node : window->graph()->nodes())
            EXPECT_TRUE(node->baseWidget() && XtIsManaged(node->baseWidget())) << c.what << ": " << node->name();
        if (c.listing == FAILING) {
            EXPECT_EQ(standinNames(), std::vector<std::string>{"tavolinks"}) << "the failing listing ran";
        }
        unsetenv("STANDIN_STATUS_tavolinks");
    }
    EXPECT_EQ(script.unexpected(), 0);
}

} // namespace
