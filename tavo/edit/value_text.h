// Field values as the dialogs and tavoedit show and read them: "%x" with base 16, "%d" with base 0,
// "%g" with floats. Reading validates, where the dialogs of old stored whatever strtoul made of
// the text: a text that is not a number of the field's kind is refused, so a typing slip never
// silently becomes 0.
#pragma once

#include "tavo/edit/kinds.h"

#include <string>
#include <string_view>

// The word shown as `kind` shows it ("%d" shows the word as a signed number).
std::string value_text(u32 word, ValueKind kind);
// The most characters value_text prints for a word of `kind` ("ffffffff", "-2147483648",
// "-1.17549e-38"): a text field that wide shows every value whole.
constexpr int value_text_width(ValueKind kind) {
    switch (kind) {
    case ValueKind::hex:
        return 8; // 8 hex digits
    case ValueKind::dec:
        return 11; // a sign and 10 digits
    case ValueKind::flt:
        break;
    }
    return 12; // sign, 6 significant digits with their point, "e", the exponent's sign and 2 digits
}

// Reads a whole number: base 16, or base 0 (a leading 0x reads hexadecimal, a leading 0 octal).
// Blanks around the number are allowed, an empty text is 0, and a minus sign gives the two's
// complement ("-1" is 0xffffffff). Returns false with `reason` set for any other text and for a
// number outside -2^31 .. 2^32-1.
bool parse_word(std::string_view text, int base, u32 &word, std::string &reason);
// Reads a float (as strtod does, whole text); the word is its bit pattern. Refuses text that is
// not a number and values beyond a float's range.
bool parse_float(std::string_view text, u32 &word, std::string &reason);
// Reads text for a field of `kind`, as the dialogs do: hex in base 16, dec in base 0, flt as float.
bool parse_value(std::string_view text, ValueKind kind, u32 &word, std::string &reason);
