// The 3-D view tests' scene, made with the scene builder and the example scene's mesh helper, so
// it follows the kit's geometry conventions.
#pragma once

#include "tests/support/scene_builder.h"

#include <cstdint>

namespace view3d_scene {

// Two unit cubes (2 units wide) side by side on the X axis, at x = -1.5 ("left", object 0,
// material 0 red) and x = +1.5 ("right", object 1, material 1 blue), each its own shape and part,
// seen by camera 0 from (0, 0, 8) looking at the origin (eye object 2, look-at object 3), on a
// dark grey fill colour; no lights (the default lighting).
sb::Bytes twoCubes();
inline constexpr std::uint32_t leftCube = 0, rightCube = 1, redMat = 0, blueMat = 1;

} // namespace view3d_scene
