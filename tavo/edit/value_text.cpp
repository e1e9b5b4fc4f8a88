/*
 * Converts between a 32-bit field word and the text a person edits. parse_value picks the reader
 * by kind: parse_word for the two integer kinds, parse_float for floats. Both trim the text and
 * take an empty one as 0. They write the word only once every check has passed, so a refused text
 * leaves the old word in place, with a reason that quotes the text untrimmed.
 */
#include "tavo/edit/value_text.h"

#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

std::string_view trimmed(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

} // namespace

std::string value_text(u32 word, ValueKind kind) {
    char text[64];
    switch (kind) {
    case ValueKind::hex:
        std::snprintf(text, sizeof text, "%x", word);
        break;
    case ValueKind::dec:
        std::snprintf(text, sizeof text, "%d", static_cast<int>(word));
        break;
    case ValueKind::flt:
        std::snprintf(text, sizeof text, "%g", double(std::bit_cast<float>(word)));
        break;
    }
    return text;
}

bool parse_word(std::string_view text, int base, u32 &word, std::string &reason) {
    std::string_view t = trimmed(text);
    if (t.empty()) {
        word = 0;
        return true;
    }
    // The C parsers need a terminating zero, which a string_view does not promise.
    std::string s(t);
    bool negative = s[0] == '-';
    const char *digits = s.c_str() + (negative || s[0] == '+' ? 1 : 0);
    // strtoull would take a second sign or blanks after the first one; only digits may follow.
    bool starts_with_digit = std::isxdigit(static_cast<unsigned char>(*digits)) != 0;
    char *end = nullptr;
    errno = 0;
    unsigned long long v = starts_with_digit ? std::strtoull(digits, &end, base) : 0;
    // Parsing must reach the end of the text: in base 0, "08" is octal, stops at the 8 and is
    // refused.
    if (!starts_with_digit || *end != '\0') {
        reason = quoted(text) + (base == 16 ? " is not a hexadecimal number" : " is not a whole number");
        return false;
    }
    // The magnitude is checked before the sign is applied: -2147483648 passes, -2147483649 does
    // not.
    constexpr unsigned long long max_negative = 0x80000000ull, max_positive = 0xffffffffull;
    if (errno == ERANGE || v > (negative ? max_negative : max_positive)) {
        reason = quoted(text) + " is outside the 32-bit range";
        return false;
    }
    // Unsigned subtraction wraps by definition: "-10" in base 16 has v = 16 and gives 0xfffffff0.
    word = negative ? u32(0u - u32(v)) : u32(v);
    return true;
}

bool parse_float(std::string_view text, u32 &word, std::string &reason) {
    std::string_view t = trimmed(text);
    if (t.empty()) {
        word = 0;
        return true;
    }
    std::string s(t);
    char *end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || *end != '\0' || std::isnan(v)) {
        reason = quoted(text) + " is not a number";
        return false;
    }
    // ERANGE also reports underflow, so the size test lets 1e-400 through as a tiny value or 0.
    // The last limit is the largest float; casting a double beyond it would be undefined.
    if ((errno == ERANGE && std::fabs(v) > 1) || std::isinf(v) || std::fabs(v) > 3.4028234663852886e38) {
        reason = quoted(text) + " is outside the range of a float";
        return false;
    }
    word = std::bit_cast<u32>(static_cast<float>(v));
    return true;
}

bool parse_value(std::string_view text, ValueKind kind, u32 &word, std::string &reason) {
    switch (kind) {
    case ValueKind::hex:
        return parse_word(text, 16, word, reason);
    case ValueKind::dec:
        return parse_word(text, 0, word, reason);
    case ValueKind::flt:
        return parse_float(text, word, reason);
    }
    return false;
}
