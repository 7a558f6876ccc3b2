// Translates SDL events into the engine's InputState: mouse and touch become one primary
// pointer in screen pixels, three keys get names, focus loss and closing are flagged.
#pragma once
#include <SDL.h>

#include <array>

#include "platform/input.h"

namespace fh::sdl {

class InputTranslator {
public:
    /// Starts a frame: clears the one-frame fields (keys, focus lost) and applies a release
    /// held back from the last frame.
    void begin(InputState& input);
    /// Folds one event into the state. Returns true for F11, which the backend acts on.
    bool handle(const SDL_Event& event, InputState& input);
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
    void press(InputState& input);
    void release(InputState& input);

    float ratioX_ = 1, ratioY_ = 1;
    int width_ = 1280, height_ = 720;
    bool mouseDown_ = false;
    bool pressedThisFrame_ = false;  // a press seen since begin()
    bool releasePending_ = false;    // a press and release inside one frame: release next frame
    static constexpr int kMaxFingers = 10;
    std::array<SDL_FingerID, kMaxFingers> fingers_{};
    int fingerCount_ = 0;
    bool primaryIsFinger_ = false;
    SDL_FingerID primaryFinger_ = 0;
};

}  // namespace fh::sdl
