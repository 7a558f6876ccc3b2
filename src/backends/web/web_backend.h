// The browser backend: a canvas for drawing and the page's clock. The page's touch, mouse
// and key handlers report input as it comes (see pointer_input.h and src/app/main_web.cpp),
// and sound is mixed each frame into the queue of the page's audio worklet, which plays
// it on the audio thread 125 ms behind.
#pragma once
#include "backends/backend.h"
#include <vector>

#include "backends/web/draw_commands.h"

namespace fh::web {

class WebBackend final : public Backend {
public:
    /// The input came in already, between frames; this only reads the canvas size.
    void poll(InputEvents& input, Camera& camera) override;
    void render(const DrawList& list, const Camera& camera) override;
    /// Mixes what the page's audio player is short of, 125 ms ahead, and hands it over.
    void feedAudio(Audio& audio) override;
    double now() override;

    /// True once a frame has been drawn (the page reports its first frame).
    bool rendered() const { return rendered_; }

private:
    Frame frame_;
    std::vector<float> audioChunk_;
    bool rendered_ = false;
};

}  // namespace fh::web
