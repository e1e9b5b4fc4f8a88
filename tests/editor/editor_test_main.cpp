// Test entry for the editor's window tests: the virtual display started by the test set-up, a
// home folder of its own holding an options file (the editor reads it at start), and the one
// application object shared by the tests of the process.
#include <gtest/gtest.h>

#include "editor_test_app.h"

#include "tavo/options.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

VkApp *app = nullptr;
std::string home;

void useTestDisplay() {
    const char *stateFile = std::getenv("EDITOR_TEST_DISPLAY_FILE");
    if (!stateFile)
        return;
    std::ifstream state(stateFile);
    std::string display;
    if (state >> display)
        setenv("DISPLAY", display.c_str(), 1);
}

void useTestHome() {
    char folder[] = "/tmp/editor-home.XXXXXX";
    if (!mkdtemp(folder))
        return;
    home = folder;
    setenv("HOME", folder, 1);
    write_convert_options_to(home + "/" + optionfile);
}

class AppEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        delete app;
        app = nullptr;
        if (!home.empty())
            std::system(("rm -rf '" + home + "'").c_str());
    }
};

} // namespace

VkApp *editorTestApp() {
    if (!app) {
        static char arg0[] = "tavoeditor";
        static char *argv[] = {arg0, nullptr};
        static int argc = 1;
        app = new VkApp("tavoeditor", &argc, argv);
    }
    return app;
}

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    useTestDisplay();
    useTestHome();
    ::testing::AddGlobalTestEnvironment(new AppEnvironment);
    return RUN_ALL_TESTS();
}
