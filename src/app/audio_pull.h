// A run without a sound device still mixes its sound when it is recorded: each frame pulls
// what a device would take in the headless frame time, 1/30 s (1600 frames at 48 kHz).
#pragma once
#include <memory>

#include "backends/backend.h"

namespace fh::app {

constexpr int kHeadlessAudioFrames = 48000 / 30;

/// `inner` with a feedAudio that mixes kHeadlessAudioFrames each frame; the rest is
/// passed through.
std::unique_ptr<Backend> pullAudioEachFrame(std::unique_ptr<Backend> inner);

}  // namespace fh::app
