// The browser backend: a canvas for drawing, touch and mouse events for input, and the
// page's clock. Sound is pulled by the page's audio node (see src/app/web/web_main.cpp), not pushed.
#pragma once
#include "backends/backend.h"
#include "backends/web/draw_commands.h"
#include "backends/web/pointer_input.h"

namespace fh::web {

class WebBackend final : public Backend {
public:
    void poll(InputState& input, Camera& camera) override;
    void render(const DrawList& list, const Camera& camera) override;
    void feedAudio(Audio&) override {}
    double now() override;

    /// Where the page's event handlers deliver touches, clicks and keys.
    PointerInput& pointer() { return pointer_; }
    /// True once a frame has been drawn (the page reports its first frame).
    bool rendered() const { return rendered_; }

private:
    PointerInput pointer_;
    Frame frame_;
    bool rendered_ = false;
};

}  // namespace fh::web
