// The fixture every window test starts from: the one application on the test display, a main
// window of the test's own whose dialogs a script answers, menu items chosen, files chosen in the
// file dialog and opened, and what the window then shows.
// gtest comes before the X headers, whose None macro breaks it.
#pragma once

#include <gtest/gtest.h>

#include "editor_test_app.h"

#include "editor/GraphWindow.h"
#include "platform/vk/VkResponder.h"
#include "platform/vk/VkSimulate.h"

#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

inline bool haveXdotool() {
    return std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

class EditorWindowTest : public ::testing::Test {
protected:
    // `windowAtSetUp` false: the test makes the window itself (makeWindow), once it has set up
    // what the window reads when it is made.
    explicit EditorWindowTest(bool windowAtSetUp = true) : _windowAtSetUp(windowAtSetUp) {}

    void SetUp() override {
        editorTestApp();
        VkDialogManager::setResponder(&script);
        if (_windowAtSetUp)
            makeWindow();
    }
    void TearDown() override {
        delete window;
        window = nullptr;
        VkDialogManager::setResponder(nullptr);
    }

    void makeWindow() {
        window = new GraphWindow("TAVOeditor");
        window->show();
        settle();
    }
    // Lets the server and the window catch up: requests sent, events handled, a moment for what
    // the server sends back (pointer and key events of xdotool among them).
    void settle() {
        Display *dpy = theApplication->display();
        for (int i = 0; i < 5; ++i) {
            XSync(dpy, False);
            theApplication->handlePendingEvents();
            usleep(10000);
        }
    }
    void choose(const char *item) {
        VkMenuItem *found = window->menu()->findNamedItem(item);
        ASSERT_NE(found, nullptr) << item;
        VkSimulate::click(found->baseWidget());
        settle();
    }
    // File > Open with `path` chosen in the file dialog; `then` answers the dialogs posted after it.
    void open(const std::string &path, const std::vector<VkDialogManager::VkDialogReason> &then = {}) {
        script.addFile(path);
        for (auto answer : then)
            script.add(answer);
        choose("Open");
    }
    // What Open does once a path is chosen, without the file dialog; returns the trace printed.
    std::string openFile(const std::string &path) {
        testing::internal::CaptureStdout();
        window->openFile(path.c_str());
        std::string out = testing::internal::GetCapturedStdout();
        settle();
        return out;
    }

    // The arcs the graph holds, as "parent>child".
    std::set<std::string> arcs() const {
        std::set<std::string> all;
        for (VkNode *node : window->graph()->nodes())
            for (VkNode *child : node->children())
                all.insert(std::string(node->name()) + ">" + child->name());
        return all;
    }
    // The messages of the dialogs of one kind ("warning", "question") posted so far, in order.
    std::vector<std::string> posted(const char *kind) const {
        std::vector<std::string> all;
        for (const VkPostedDialog &d : script.log())
            if (d.kind == kind)
                all.push_back(d.message);
        return all;
    }
    std::vector<std::string> warnings() const { return posted("warning"); }
    std::vector<std::string> questions() const { return posted("question"); }
    std::string lastWarning() const {
        std::vector<std::string> all = warnings();
        return all.empty() ? "" : all.back();
    }

    VkScriptResponder script;
    GraphWindow *window = nullptr;

private:
    bool _windowAtSetUp;
};
