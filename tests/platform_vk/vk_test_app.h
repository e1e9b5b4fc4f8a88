// The application object shared by the windowing tests of one process.
#pragma once

#include "platform/vk/VkApp.h"

// Creates the application on first use, on the tests' virtual display.
VkApp *vkTestApp();
