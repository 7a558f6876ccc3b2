// The desktop backend: a resizable "Farm Hurdles" window (or an offscreen software target
// for headless screenshots), the draw list renderer, input events, the audio device,
// PNG screenshots and frame pacing.
#pragma once
#include <memory>

#include "backends/backend.h"

namespace fh {

class Log;

struct SdlOptions {
    bool offscreen = false;  ///< draw into a software surface; no window, no audio device
    int width = 1280, height = 720;
};

/// Opens the window (or the offscreen target). Throws std::runtime_error with one line when
/// no display can be opened (pointing to --headless) or a font is missing (naming the package).
std::unique_ptr<Backend> makeSdlBackend(const SdlOptions& options, Log& log);

}  // namespace fh
