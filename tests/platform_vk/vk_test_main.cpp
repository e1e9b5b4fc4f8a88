// Test entry: points DISPLAY at the virtual display that the test set-up started, and makes the
// one application object that all tests of the process share.
#include <gtest/gtest.h>

#include "vk_test_app.h"

#include "tests/support/screen_test.h"

namespace {

VkApp *app = nullptr;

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
    useTestDisplay("VK_TEST_DISPLAY_FILE");
    ::testing::AddGlobalTestEnvironment(new AppEnvironment);
    return RUN_ALL_TESTS();
}
