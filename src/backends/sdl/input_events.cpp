// SDL event translation into InputState.
#include "backends/sdl/input_events.h"

namespace fh::sdl {

void InputTranslator::begin(InputState& input) {
    input.keysPressed.clear();
    input.focusLost = false;
    pressedThisFrame_ = false;
    if (releasePending_) {
        releasePending_ = false;
        input.primaryDown = false;
    }
}

void InputTranslator::press(InputState& input) {
    releasePending_ = false;
    pressedThisFrame_ = true;
    input.primaryDown = true;
}

void InputTranslator::release(InputState& input) {
    // A click shorter than a frame would otherwise never be seen down: show it down for
    // this frame and let it go at the start of the next.
    if (pressedThisFrame_ && input.primaryDown)
        releasePending_ = true;
    else
        input.primaryDown = false;
}

bool InputTranslator::handle(const SDL_Event& e, InputState& input) {
    switch (e.type) {
        case SDL_QUIT:
            input.quit = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                input.focusLost = true;
                // The matching button-up may go to another window; a held drag ends here.
                mouseDown_ = false;
                primaryIsFinger_ = false;
                fingerCount_ = 0;
                input.touchCount = 0;
                if (input.primaryDown) release(input);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || primaryIsFinger_) break;
            input.pointer = {e.motion.x * ratioX_, e.motion.y * ratioY_};
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || primaryIsFinger_)
                break;
            input.pointer = {e.button.x * ratioX_, e.button.y * ratioY_};
            mouseDown_ = true;
            press(input);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_)
                break;
            input.pointer = {e.button.x * ratioX_, e.button.y * ratioY_};
            mouseDown_ = false;
            release(input);
            break;
        case SDL_FINGERDOWN: {
            if (fingerCount_ < kMaxFingers) fingers_[fingerCount_++] = e.tfinger.fingerId;
            input.touchCount = fingerCount_;
            // The first finger down is the primary pointer until it lifts; later fingers
            // only count, and none takes over when it lifts.
            if (!primaryIsFinger_ && !mouseDown_ && fingerCount_ == 1) {
                primaryIsFinger_ = true;
                primaryFinger_ = e.tfinger.fingerId;
                input.pointer = {e.tfinger.x * width_, e.tfinger.y * height_};
                press(input);
            }
            break;
        }
        case SDL_FINGERMOTION:
            if (primaryIsFinger_ && e.tfinger.fingerId == primaryFinger_)
                input.pointer = {e.tfinger.x * width_, e.tfinger.y * height_};
            break;
        case SDL_FINGERUP: {
            for (int i = 0; i < fingerCount_; ++i)
                if (fingers_[i] == e.tfinger.fingerId) {
                    fingers_[i] = fingers_[--fingerCount_];
                    break;
                }
            input.touchCount = fingerCount_;
            if (primaryIsFinger_ && e.tfinger.fingerId == primaryFinger_) {
                input.pointer = {e.tfinger.x * width_, e.tfinger.y * height_};
                primaryIsFinger_ = false;
                release(input);
            }
            break;
        }
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            switch (e.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_AC_BACK:
                    input.keysPressed.emplace_back("Escape");
                    break;
                case SDLK_SPACE:
                    input.keysPressed.emplace_back("Space");
                    break;
                case SDLK_F11:
                    input.keysPressed.emplace_back("F11");
                    return true;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return false;
}

}  // namespace fh::sdl
