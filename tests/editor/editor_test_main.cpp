// Test entry for the editor's window tests: the virtual display started by the test set-up, a
// home folder of its own holding an options file (the editor reads it at start), stand-ins for
// every outside program first on PATH (a window's teardown runs the kill commands), and the one
// application object shared by the tests of the process.
#include <gtest/gtest.h>

#include "editor_test_app.h"
#include "standins.h"

#include "tavo/options.h"
#include "tests/support/screen_test.h"
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

VkApp *app = nullptr;
std::unique_ptr<sb::TempDir> home;

void useTestHome() {
    home = std::make_unique<sb::TempDir>("editor-home");
    setenv("HOME", home->dir().c_str(), 1);
    write_convert_options_to(home->path(optionfile));
    std::string standins = home->path("standins");
    std::filesystem::create_directory(standins);
    installStandins(standins);
}

class AppEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        delete app;
        app = nullptr;
        home.reset();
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
    useTestDisplay("EDITOR_TEST_DISPLAY_FILE");
    useTestHome();
    ::testing::AddGlobalTestEnvironment(new AppEnvironment);
    return RUN_ALL_TESTS();
}
