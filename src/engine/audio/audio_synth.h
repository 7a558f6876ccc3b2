// Turns a sound recipe into float samples at kSampleRate. Pure and deterministic:
// noise comes from seeded generators, so a recipe always yields the same samples.
#pragma once
#include <vector>

#include "engine/audio/audio_recipe.h"

namespace fh::audio {

/// A clip's samples: mono, or interleaved stereo for a tune (its tracks spread out).
struct Sound {
    std::vector<float> samples;
    int channels = 1;
};
Sound render(const Recipe& recipe);

/// The clip as one channel: an effect as it is, a tune as the middle of its left and right
/// (what its loudness is measured on).
std::vector<float> synthesise(const Recipe& recipe);

}  // namespace fh::audio
