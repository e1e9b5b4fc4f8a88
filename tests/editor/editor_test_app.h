#pragma once

#include "platform/vk/VkApp.h"

// Creates the application on first use, on the tests' virtual display.
VkApp *editorTestApp();
