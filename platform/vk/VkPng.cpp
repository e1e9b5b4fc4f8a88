/*
 * Hands the picture to files::write_png and returns its result and error unchanged.
 */
#include "platform/vk/VkPng.h"
#include "platform/files/png_file.h"

bool vkWritePng(const std::string &path, int width, int height, const std::vector<uint8_t> &rgb,
                std::string &error) {
    return files::write_png(path, width, height, rgb, error);
}
