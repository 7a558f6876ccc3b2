// SDL events into raw input events.
#include "backends/sdl/input_events.h"

namespace fh::sdl {

namespace {
// The stick counts as pushed past half way and as let go under a quarter, so a stick held
// near the line does not step the focus again and again.
constexpr int kPushed = 16384, kReleased = 8192;

// From 0, a value of 10000 leaves 0 and 17000 gives 1; back at 10000 it stays 1, and 8000 gives 0.
// Between the two limits the old state holds, even for -10000 straight after a push to the right.
int pushed(int was, Sint16 value) {
    if (value >= kPushed) return 1;
    if (value <= -kPushed) return -1;
    if (value > -kReleased && value < kReleased) return 0;
    return was;
}
}  // namespace

InputTranslator::~InputTranslator() { closePads(); }

void InputTranslator::closePads() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
    // Emptied so that a later call, such as the destructor's, closes nothing twice.
    pads_.clear();
}

void InputTranslator::stick(const SDL_ControllerAxisEvent& e, InputEvents& input) {
    auto found = pads_.find(e.which);
    if (found == pads_.end()) return;
    Pad& pad = found->second;
    if (e.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        const int now = pushed(pad.x, e.value);
        // A key goes out only when the state changes to a push: 20000 sends PadRight, 18000
        // nothing, 0 nothing, and 20000 again a second PadRight. A flick from right to left sends
        // PadLeft at once, without a stop at 0.
        if (now != pad.x && now != 0) input.key(now > 0 ? "PadRight" : "PadLeft");
        pad.x = now;
    } else if (e.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        const int now = pushed(pad.y, e.value);  // SDL's y is down
        if (now != pad.y && now != 0) input.key(now > 0 ? "PadDown" : "PadUp");
        pad.y = now;
    }
}

// Returns true only for a fresh F11 press, which input has by then been told of as well;
// everything else returns false, whether it was passed on or not.
bool InputTranslator::handle(const SDL_Event& e, InputEvents& input) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // Here which is a device index, but in the removal and axis events it is the instance
            // id, so pads_ is keyed by the id asked of the opened controller. A controller that
            // fails to open gets no entry.
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                // Opening it again only raised SDL's count on the same controller; this close
                // takes that back and leaves the stored pointer usable.
                if (pads_.count(id)) SDL_GameControllerClose(c);  // already open: SDL opens one device once
                else pads_[id] = Pad{c};
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto found = pads_.find(e.cdevice.which);
            if (found != pads_.end()) {
                SDL_GameControllerClose(found->second.controller);
                pads_.erase(found);
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A: input.key("PadA"); break;
                case SDL_CONTROLLER_BUTTON_B: input.key("PadB"); break;
                case SDL_CONTROLLER_BUTTON_START: input.key("PadStart"); break;
                // The directional pad sends the same names as the stick, but straight from each
                // press, with no threshold and no state to keep.
                case SDL_CONTROLLER_BUTTON_DPAD_UP: input.key("PadUp"); break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: input.key("PadDown"); break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: input.key("PadLeft"); break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: input.key("PadRight"); break;
                default: break;
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            stick(e.caxis, input);
            break;
        case SDL_QUIT:
            input.closeRequested();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.focusLost();
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) input.mouseLeft();
            break;
        // SDL copies each touch as mouse events too; the fingers come as their own events.
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) input.mouseMove(points(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                input.mouseDown(points(e.button.x, e.button.y));
            else
                input.mouseUp(points(e.button.x, e.button.y));
            break;
        case SDL_FINGERDOWN:
            // SDL gives fingers as fractions of the window, 0 to 1, but the mouse in window
            // coordinates, so the two take different conversions.
            input.touchDown(e.tfinger.fingerId, normalised(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            input.touchMove(e.tfinger.fingerId, normalised(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            input.touchUp(e.tfinger.fingerId, normalised(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_KEYDOWN:
            // SDL repeats the key-down event while a key is held; dropping the repeats gives one
            // key call for each press.
            if (e.key.repeat) break;
            switch (e.key.keysym.sym) {
                case SDLK_ESCAPE:
                // Android's back button arrives as this key.
                case SDLK_AC_BACK:
                    input.key("Escape");
                    break;
                case SDLK_SPACE:
                    input.key("Space");
                    break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    input.key("Enter");
                    break;
                case SDLK_TAB:
                    // SDL reports the same key symbol with and without Shift, so the modifier has
                    // to decide.
                    input.key((e.key.keysym.mod & KMOD_SHIFT) ? "BackTab" : "Tab");
                    break;
                case SDLK_UP:
                    input.key("Up");
                    break;
                case SDLK_DOWN:
                    input.key("Down");
                    break;
                case SDLK_LEFT:
                    input.key("Left");
                    break;
                case SDLK_RIGHT:
                    input.key("Right");
                    break;
                case SDLK_F11:
                    input.key("F11");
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
