// Translates SDL events into the raw input the engine's pointer rules read: mouse and
// touch in screen pixels, three keys by name, focus loss and closing the window.
#pragma once
#include <SDL.h>

#include "backends/backend.h"

namespace fh::sdl {

class InputTranslator {
public:
    /// Reports one event. Returns true for F11, which the backend acts on.
    bool handle(const SDL_Event& event, InputEvents& input) const;
    /// Window points to screen pixels (they differ on high-density displays).
    void setPixelRatio(float x, float y) {
        ratioX_ = x;
        ratioY_ = y;
    }
    /// The renderer's output size in pixels, for touch positions (normalised by SDL).
    void setScreenSize(int width, int height) {
        width_ = width;
        height_ = height;
    }

private:
    Vec2 points(int x, int y) const { return {x * ratioX_, y * ratioY_}; }
    Vec2 normalised(float x, float y) const { return {x * width_, y * height_}; }

    float ratioX_ = 1, ratioY_ = 1;
    int width_ = 1280, height_ = 720;
};

}  // namespace fh::sdl
