/*
 * Passes the test set-up's display name on to the environment and decodes PNG files with libpng's
 * simplified API.
 */
#include "tests/support/screen_test.h"

#include <cstdlib>
#include <fstream>
#include <png.h>

void useTestDisplay(const char *stateVariable) {
    const char *stateFile = std::getenv(stateVariable);
    if (!stateFile)
        return;
    std::ifstream state(stateFile);
    std::string display;
    // An unreadable or empty file leaves DISPLAY as it was.
    if (state >> display)
        setenv("DISPLAY", display.c_str(), 1);
}

bool readPng(const std::string &path, Picture &picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Set before the resize, since PNG_IMAGE_SIZE depends on it: 4 by 2 pixels need 24 bytes.
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}
