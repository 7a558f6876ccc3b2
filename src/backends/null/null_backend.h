// The blind backend of --headless runs: no window, no device, nothing drawn, no input;
// the frame driver gives it the fixed frame time.
#pragma once
#include "backends/backend.h"

namespace fh {

class NullBackend : public Backend {
public:
    void poll(InputEvents&, Camera&) override {}
    void render(const DrawList&, const Camera&) override {}
    void feedAudio(Audio&) override {}
    double now() override { return 0; }
};

}  // namespace fh
