/*
 * Splits a node name at its first underscore, with tagofnd looking up the kind word before it and
 * indexofnd reading the number after it; neither checks that such a record exists.
 */
#include "tavo/edit/node_name.h"

#include "tavo/edit/kinds.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Longest kind word kept from a name; longer words match no kind anyway.
constexpr std::size_t kind_word_max = 9;

} // namespace

std::uint32_t tagofnd(const char *name) {
    const char *underscore = std::strchr(name, '_');
    std::size_t len = underscore ? std::size_t(underscore - name) : std::strlen(name);
    std::string word(name, std::min(len, kind_word_max));
    std::printf("%s \n", word.c_str());
    // The word is traced even for a name without an underscore, which then yields 0 without a
    // lookup.
    if (!underscore)
        return 0;
    const TavoKind *kind = kind_of_word(word);
    return kind ? kind->tag : 0;
}

std::uint32_t indexofnd(const char *name) {
    const char *underscore = std::strchr(name, '_');
    const char *digits = underscore ? underscore + 1 : "";
    std::printf("%s\n", digits);
    std::uint32_t index = 0;
    // For "obj_12" the index goes 0, 1, 12; the first character that is no digit ends it.
    for (const char *p = digits; *p >= '0' && *p <= '9'; ++p)
        index = index * 10 + std::uint32_t(*p - '0');
    return index;
}
