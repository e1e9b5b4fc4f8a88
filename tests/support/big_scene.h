// A large consistent scene for the reader benchmark: tens of thousands of objects, shapes,
// parts, materials and names, megabytes of texture images, and raw geometry lists.
#pragma once

#include "tests/support/scene_builder.h"

namespace sb {

struct BigSceneCounts {
    uint32_t objects = 0, shapes = 0, parts = 0, materials = 0, textures = 0, images = 0, animGroups = 0,
             names = 0;
};

// Describes a scene of about `targetBytes` bytes into `b` (which should be empty). The same target
// always gives the same scene.
BigSceneCounts describeBigScene(SceneBuilder &b, uint64_t targetBytes);

} // namespace sb
