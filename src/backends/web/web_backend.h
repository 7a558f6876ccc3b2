// The browser backend: a canvas for drawing and the page's clock. The page's touch, mouse
// and key handlers report input as it comes (see pointer_input.h and src/app/main_web.cpp),
// and sound is pulled by the page's audio node, not pushed.
#pragma once
#include "backends/backend.h"
#include "backends/web/draw_commands.h"

namespace fh::web {

class WebBackend final : public Backend {
public:
    /// The input came in already, between frames; this only reads the canvas size.
    void poll(InputEvents& input, Camera& camera) override;
    void render(const DrawList& list, const Camera& camera) override;
    void feedAudio(Audio&) override {}
    double now() override;

    /// True once a frame has been drawn (the page reports its first frame).
    bool rendered() const { return rendered_; }

private:
    Frame frame_;
    bool rendered_ = false;
};

}  // namespace fh::web
