// PNG files of 8-bit RGB pictures.
#include "platform/files/png_file.h"
#include "platform/files/output_file.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <png.h>

namespace {

// libpng reports errors by longjmp; this runs only plain C state between setjmp and the jump.
bool encode(FILE *file, int width, int height, const std::vector<uint8_t> &rgb) {
    // With null handlers libpng uses its default ones: the error text goes to standard error, then
    // control jumps back to the setjmp below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Reached a second time when a libpng call below fails. `png` and `info` are set before this
    // point and not changed until they are destroyed, so their values are still good after the
    // jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are packed without padding, width * 3 bytes each. The cast makes the whole offset a
    // size_t product, so a large picture does not overflow int.
    for (int y = 0; y < height; ++y)
        png_write_row(png, rgb.data() + static_cast<size_t>(y) * width * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

namespace files {

bool write_png(const std::string &path, int width, int height, const std::vector<std::uint8_t> &rgb,
               std::string &error) {
    // encode() takes row pointers without a bounds check, so the buffer must match exactly: a 2 by
    // 2 picture needs 12 bytes. The sign tests come first because a negative size would turn huge
    // in the cast.
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * height * 3) {
        error = "cannot write " + path + ": empty picture";
        return false;
    }
    OutputFile out(path);
    if (!out.open()) {
        error = "cannot write " + path + ": " + std::strerror(out.error());
        return false;
    }
    // Returning without commit() lets the destructor of `out` discard the partial picture.
    if (!encode(out.stream(), width, height, rgb)) {
        error = "cannot write " + path + ": encoding failed";
        return false;
    }
    if (out.commit() != OutputStatus::ok) {
        error = "cannot write " + path + ": " + std::strerror(out.error());
        return false;
    }
    return true;
}

} // namespace files
