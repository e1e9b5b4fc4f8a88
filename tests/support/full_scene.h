// A small consistent scene that uses every part of the file layout, for round-trip and dump tests.
#pragma once

#include "tests/support/scene_builder.h"

namespace sb {

// Every list kind present; extension blocks on the file header, the scene, lists and items;
// both light types and every animation record type (and a group of type 1 without records); a
// still and an animated texture; a texture image whose length is not a whole number of words, so
// the lists after it start off word boundaries; names of four and five characters; the raw lists
// framed, item by item and verbatim. The file reads without warnings.
void describeFullScene(SceneBuilder &b);

} // namespace sb
