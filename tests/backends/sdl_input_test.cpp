// The desktop's translation of SDL events into raw input: which events count, positions
// in screen pixels on a high-density display, the named keys, focus loss and closing.
// What the events then mean for the pointer is the pointer rules' (engine tests).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/sdl/input_events.h"
#include "input_recorder.h"

namespace {

using fh::InputEvents;
using Recorder = fh::testing::InputRecorder;
using fh::sdl::InputTranslator;

// Takes the position in window points, as SDL reports it. The default source of 0 stands for a
// real mouse, while SDL_TOUCH_MOUSEID marks an event SDL made from a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}
SDL_Event mouseMove(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}
// Finger positions are fractions of the window from 0 to 1, unlike the mouse's window points.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event key(SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}
// Window events share one type, and what happened is in the event's own sub-code.
SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}
SDL_Event quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

TEST(SdlInput, EachEventIsReportedAsWhatItIs) {
    struct Case {
        const char* name;
        SDL_Event event;
        // The complete list of calls expected, in order. An empty list means the event must be
        // ignored.
        std::vector<std::string> calls;
        // The expected return value of handle, which is true for the F11 row alone.
        bool f11 = false;
    };
    const int D = SDL_MOUSEBUTTONDOWN, U = SDL_MOUSEBUTTONUP;
    // A high-density display: window points are 2 pixels; touches come normalised.
    const std::vector<Case> cases = {
        {"left button down, in pixels", mouseButton(D, 5, 6), {"mouseDown 10,12"}},
        {"left button up", mouseButton(U, 5, 6), {"mouseUp 10,12"}},
        {"motion", mouseMove(100, 50), {"mouseMove 200,100"}},
        {"the right button is not the pointer", mouseButton(D, 5, 5, SDL_BUTTON_RIGHT), {}},
        {"the middle button is not the pointer either", mouseButton(U, 5, 5, SDL_BUTTON_MIDDLE), {}},
        {"SDL's mouse copies of touches are dropped: down",
         mouseButton(D, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), {}},
        {"... up", mouseButton(U, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), {}},
        {"... and motion", mouseMove(5, 5, SDL_TOUCH_MOUSEID), {}},
        {"a finger down, on the whole screen", finger(SDL_FINGERDOWN, 3, 0.25f, 0.5f), {"touchDown 3 640,720"}},
        {"a finger moving", finger(SDL_FINGERMOTION, 3, 0.5f, 0.75f), {"touchMove 3 1280,1080"}},
        {"a finger lifting", finger(SDL_FINGERUP, 4, 1, 1), {"touchUp 4 2560,1440"}},
        {"Escape", key(SDLK_ESCAPE), {"key Escape"}},
        {"Android's back button is Escape", key(SDLK_AC_BACK), {"key Escape"}},
        {"Space", key(SDLK_SPACE), {"key Space"}},
        {"F11 is handed back so the backend toggles fullscreen", key(SDLK_F11), {"key F11"}, true},
        {"a held key's repeats are not presses", key(SDLK_SPACE, 1), {}},
        {"keys the game has no use for", key(SDLK_a), {}},
        {"losing focus", window(SDL_WINDOWEVENT_FOCUS_LOST), {"focusLost"}},
        {"other window events", window(SDL_WINDOWEVENT_FOCUS_GAINED), {}},
        {"closing the window", quit(), {"close"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new translator and recorder for each row keep one event from influencing the next.
        InputTranslator translator;
        // Scales mouse positions only: the point 5,6 becomes the pixel 10,12.
        translator.setPixelRatio(2, 2);
        // Scales touches only: 0.25 of 2560 is 640 and 0.5 of 1440 is 720. Applying the pixel
        // ratio as well would give 1280,1440 and fail the row.
        translator.setScreenSize(2560, 1440);
        Recorder recorder;
        // The return value comes on top of the recorded call, so F11 is both reported as a key and
        // handed back.
        EXPECT_EQ(translator.handle(c.event, recorder), c.f11);
        // Comparing whole lists also catches a call too many, such as a mouse event reported
        // beside a touch.
        EXPECT_EQ(recorder.calls, c.calls);
    }
}

}  // namespace
