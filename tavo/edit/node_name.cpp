#include "tavo/edit/node_name.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct KindTag {
    const char *word;
    std::uint32_t tag;
};

constexpr KindTag kind_tags[] = {
    {"scene", 0x10000}, {"obj", 0x20100},  {"shape", 0x30100}, {"part", 0x90100},  {"mat", 0xa0100},
    {"tex", 0xb0100},   {"anim", 0xc0100}, {"cam", 0xe0100},   {"light", 0xf0100}, {"env", 0x100100},
};

// Longest kind word kept from a name; longer words match no kind anyway.
constexpr std::size_t kind_word_max = 9;

} // namespace

std::uint32_t tagofnd(const char *name) {
    const char *underscore = std::strchr(name, '_');
    std::size_t len = underscore ? std::size_t(underscore - name) : std::strlen(name);
    std::string word(name, std::min(len, kind_word_max));
    std::printf("%s \n", word.c_str());
    if (!underscore)
        return 0;
    for (const KindTag &k : kind_tags)
        if (word == k.word)
            return k.tag;
    return 0;
}

std::uint32_t indexofnd(const char *name) {
    const char *underscore = std::strchr(name, '_');
    const char *digits = underscore ? underscore + 1 : "";
    std::printf("%s\n", digits);
    std::uint32_t index = 0;
    for (const char *p = digits; *p >= '0' && *p <= '9'; ++p)
        index = index * 10 + std::uint32_t(*p - '0');
    return index;
}
