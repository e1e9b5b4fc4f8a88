// The options record and the line helpers of the options file.
#include "tavo/options.h"
#include "tavo/options_internal.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

// Static storage starts zeroed, so every option begins as "not given".
TavobakeOpts ngops;
const char optionfile[] = ".tavocnvops";

namespace {

void strip_trailing_space(std::string &line) {
    // isspace is undefined for negative char values, hence the cast.
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
}

} // namespace

void print_opt_values(std::initializer_list<const char *> values) {
    for (const char *v : values)
        std::printf("%s\n", v);
}

void copy_opt_text(char *field, std::size_t size, std::string_view value) {
    // The size must be at least 1, or the subtraction wraps; a 16-byte field keeps 15 characters.
    std::size_t n = std::min(value.size(), size - 1);
    value.copy(field, n);
    field[n] = '\0';
}

std::string getopt_string(std::string &line) {
    strip_trailing_space(line);
    if (line.find('-') == std::string::npos)
        return {};
    std::size_t blank = line.find_first_of(" \t");
    if (blank == std::string::npos)
        return {};
    // Only one blank is dropped: "-scale 2.5" gives "2.5", and a second blank would stay in the
    // value.
    return line.substr(blank + 1);
}

std::string getopt_flag(std::string &line) {
    strip_trailing_space(line);
    std::size_t dash = line.find('-');
    if (dash == std::string::npos)
        return {};
    return line.substr(dash);
}
