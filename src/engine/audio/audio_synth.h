// Turns a sound recipe into mono float samples at kSampleRate. Pure and deterministic:
// noise comes from seeded generators, so a recipe always yields the same samples.
#pragma once
#include <vector>

#include "engine/audio/audio_recipe.h"

namespace fh::audio {

std::vector<float> synthesise(const Recipe& recipe);

}  // namespace fh::audio
