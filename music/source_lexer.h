// Splitting kivasm source lines into tokens with their columns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace music {

struct Token {
    std::string text;
    int column; // 1-based
};

// Tokens of one line: separated by blanks and commas; ';' or "//" starts a comment.
std::vector<Token> tokenize(std::string_view line);
// The source cut into lines (without their line ends).
std::vector<std::string_view> splitLines(std::string_view source);

} // namespace music
