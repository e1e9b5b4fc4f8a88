// Note names and numbers.
#include "music/notes.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace music {

std::optional<int> parseNoteName(std::string_view text) {
    if (text.size() >= 2 && text[0] == 'n' && std::isdigit(static_cast<unsigned char>(text[1]))) {
        int n = 0;
        auto [end, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), n);
        if (ec != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return n;
    }
    static const int semitones[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (text.size() < 2)
        return std::nullopt;
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (letter < 'A' || letter > 'G')
        return std::nullopt;
    int semitone = semitones[letter - 'A'];
    size_t i = 1;
    if (text[i] == '#') {
        semitone++;
        i++;
    } else if (text[i] == 'b' && i + 1 < text.size()) {
        semitone--;
        i++;
    }
    int octave = 0;
    auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), octave);
    if (ec != std::errc() || end != text.data() + text.size() || i == text.size())
        return std::nullopt;
    // Callers refuse notes outside 0 to 127 with a message naming the text; an octave of billions
    // must reach them as such a note, not overflow.
    long long note = (static_cast<long long>(octave) + 1) * 12 + semitone;
    return static_cast<int>(std::clamp(note, -1LL, 128LL));
}

std::string noteName(int note) {
    static const char *names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    return std::string(names[note % 12]) + std::to_string(note / 12 - 1);
}

} // namespace music
