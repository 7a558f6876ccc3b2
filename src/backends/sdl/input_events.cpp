// SDL events into raw input events.
#include "backends/sdl/input_events.h"

namespace fh::sdl {

bool InputTranslator::handle(const SDL_Event& e, InputEvents& input) const {
    switch (e.type) {
        case SDL_QUIT:
            input.closeRequested();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.focusLost();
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
            input.touchDown(e.tfinger.fingerId, normalised(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            input.touchMove(e.tfinger.fingerId, normalised(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            input.touchUp(e.tfinger.fingerId, normalised(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            switch (e.key.keysym.sym) {
                case SDLK_ESCAPE:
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
