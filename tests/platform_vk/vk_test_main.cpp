// Test entry: points DISPLAY at the virtual display that the test set-up started, and makes the
// one application object that all tests of the process share.
#include <gtest/gtest.h>

#include "vk_test_app.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

VkApp *app = nullptr;

// The set-up writes "DISPLAY PID" into the file named by VK_TEST_DISPLAY_FILE.
void useTestDisplay() {
    const char *stateFile = std::getenv("VK_TEST_DISPLAY_FILE");
    if (!stateFile)
        return;
    std::ifstream state(stateFile);
    std::string display;
    if (state >> display)
        setenv("DISPLAY", display.c_str(), 1);
}

class AppEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        delete app;
        app = nullptr;
    }
};

} // namespace

VkApp *vkTestApp() {
    if (!app) {
        static char arg0[] = "vktest";
        static char *argv[] = {arg0, nullptr};
        static int argc = 1;
        app = new VkApp("VkTest", &argc, argv);
    }
    return app;
}

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    useTestDisplay();
    ::testing::AddGlobalTestEnvironment(new AppEnvironment);
    return RUN_ALL_TESTS();
}
