// Translates SDL events into the raw input the engine's pointer rules read: mouse and
// touch in screen pixels, keys by name, gamepads' buttons and left stick as keys, focus
// loss and closing the window.
#pragma once
#include <SDL.h>

#include <map>

#include "backends/backend.h"

namespace fh::sdl {

class InputTranslator {
public:
    InputTranslator() = default;
    InputTranslator(const InputTranslator&) = delete;
    InputTranslator& operator=(const InputTranslator&) = delete;
    ~InputTranslator();
    /// Reports one event. Returns true for F11, which the backend acts on. A gamepad plugged
    /// in is opened (SDL reports the ones already there as plugged in at start) and closed
    /// when it is pulled out.
    bool handle(const SDL_Event& event, InputEvents& input);
    /// Closes every open gamepad (before SDL's game-controller part is shut down).
    void closePads();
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

    void stick(const SDL_ControllerAxisEvent& e, InputEvents& input);

    struct Pad {
        SDL_GameController* controller = nullptr;
        int x = 0, y = 0;  ///< where the left stick is pushed: -1, 0 or 1 on each axis
    };
    std::map<SDL_JoystickID, Pad> pads_;
    float ratioX_ = 1, ratioY_ = 1;
    int width_ = 1280, height_ = 720;
};

}  // namespace fh::sdl
