// Lines and tokens of kivasm sources.
#include "source_lexer.h"

namespace music {

// Cuts source text into lines and a line into tokens; the lines are views that need the source
// kept alive, while tokens own their text.
std::vector<Token> tokenize(std::string_view line) {
    std::vector<Token> tokens;
    size_t i = 0;
    // The carriage return counts as blank, so CRLF sources give the same tokens.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r'; };
    while (i < line.size()) {
        if (blank(line[i])) {
            i++;
            continue;
        }
        if (line[i] == ';' || line.substr(i, 2) == "//")
            break;
        size_t start = i;
        while (i < line.size() && !blank(line[i]) && line[i] != ';')
            i++;
        tokens.push_back({std::string(line.substr(start, i - start)), static_cast<int>(start) + 1});
    }
    return tokens;
}

std::vector<std::string_view> splitLines(std::string_view source) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    // A final newline adds no empty line: "a\n" is one line, "a\n\n" two.
    while (start < source.size()) {
        size_t end = source.find('\n', start);
        if (end == std::string_view::npos)
            end = source.size();
        lines.push_back(source.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace music
