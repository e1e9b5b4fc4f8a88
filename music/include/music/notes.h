// Note names: C4 is note 60 (a wave recorded at note 60 plays at its natural rate), C-1 is note 0.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace music {

// Note number of a name such as "C4", "F#2", "Bb-1" or "n60"; nothing if the text is not a note.
std::optional<int> parseNoteName(std::string_view text);
// Name of a note number 0..127 ("C4", "C#4", ...).
std::string noteName(int note);

} // namespace music
