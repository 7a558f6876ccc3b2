// The desktop input translation: mouse and touch into one primary pointer, clicks shorter
// than a frame, focus loss during a drag, and the named keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/sdl/input_events.h"

namespace {

using fh::InputState;
using fh::sdl::InputTranslator;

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
SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

/// Feeds frames of events; records primaryDown after each frame.
struct Driver {
    InputTranslator translator;
    InputState input;
    bool frame(const std::vector<SDL_Event>& events) {
        translator.begin(input);
        for (auto& e : events) translator.handle(e, input);
        return input.primaryDown;
    }
};

TEST(SdlInput, ButtonHistoryOverFrames) {
    // Each case: frames of events, and whether the pointer reads down after each frame.
    struct Case {
        const char* name;
        std::vector<std::vector<SDL_Event>> frames;
        std::vector<bool> down;
    };
    const int D = SDL_MOUSEBUTTONDOWN, U = SDL_MOUSEBUTTONUP;
    std::vector<Case> cases = {
        {"press, hold, release",
         {{mouseButton(D, 5, 5)}, {}, {mouseButton(U, 5, 5)}, {}},
         {true, true, false, false}},
        {"click inside one frame is seen down for a frame",
         {{mouseButton(D, 5, 5), mouseButton(U, 5, 5)}, {}},
         {true, false}},
        {"release then press inside one frame stays down",
         {{mouseButton(D, 5, 5)}, {mouseButton(U, 5, 5), mouseButton(D, 5, 5)}, {}},
         {true, true, true}},
        {"two clicks in one frame still end up",
         {{mouseButton(D, 5, 5), mouseButton(U, 5, 5), mouseButton(D, 5, 5), mouseButton(U, 5, 5)}, {}},
         {true, false}},
        {"right button is not the pointer", {{mouseButton(D, 5, 5, SDL_BUTTON_RIGHT)}}, {false}},
        {"a stray release does nothing", {{mouseButton(U, 5, 5)}}, {false}},
        {"SDL's mouse copies of touches are ignored",
         {{mouseButton(D, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)}},
         {false}},
        {"focus lost ends a held press",
         {{mouseButton(D, 5, 5)}, {window(SDL_WINDOWEVENT_FOCUS_LOST)}, {mouseButton(U, 5, 5)}},
         {true, false, false}},
        {"touch: first finger down and up",
         {{finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f)}, {finger(SDL_FINGERUP, 1, 0.5f, 0.5f)}},
         {true, false}},
        {"touch: a second finger neither presses nor takes over",
         {{finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f)},
          {finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f)},
          {finger(SDL_FINGERUP, 1, 0.1f, 0.1f)},
          {finger(SDL_FINGERMOTION, 2, 0.8f, 0.8f)}},
         {true, true, false, false}},
        {"touch: a tap inside one frame is seen",
         {{finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), finger(SDL_FINGERUP, 7, 0.5f, 0.5f)}, {}},
         {true, false}},
        {"mouse is ignored while a finger holds the pointer",
         {{finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f)}, {mouseButton(U, 5, 5)}, {}},
         {true, true, true}},
    };
    for (auto& c : cases) {
        Driver d;
        std::vector<bool> got;
        for (auto& f : c.frames) got.push_back(d.frame(f));
        EXPECT_EQ(got, c.down) << c.name;
    }
}

TEST(SdlInput, PointerPositionsInScreenPixels) {
    Driver d;
    d.translator.setPixelRatio(2, 2);  // a high-density display: window points are 2 pixels
    d.translator.setScreenSize(2560, 1440);
    d.frame({mouseMove(100, 50)});
    EXPECT_EQ(d.input.pointer, (fh::Vec2{200, 100}));
    d.frame({finger(SDL_FINGERDOWN, 3, 0.25f, 0.5f)});
    EXPECT_EQ(d.input.pointer, (fh::Vec2{640, 720}));
    // While a finger holds the pointer, mouse motion does not move it.
    d.frame({mouseMove(10, 10), finger(SDL_FINGERMOTION, 3, 0.5f, 0.75f)});
    EXPECT_EQ(d.input.pointer, (fh::Vec2{1280, 1080}));
    // A second finger's motion does not move it either.
    d.frame({finger(SDL_FINGERDOWN, 4, 0.9f, 0.9f), finger(SDL_FINGERMOTION, 4, 0.1f, 0.1f)});
    EXPECT_EQ(d.input.pointer, (fh::Vec2{1280, 1080}));
}

TEST(SdlInput, TouchCountFollowsFingers) {
    Driver d;
    std::vector<int> counts;
    d.frame({finger(SDL_FINGERDOWN, 1, 0, 0), finger(SDL_FINGERDOWN, 2, 0, 0)});
    counts.push_back(d.input.touchCount);
    d.frame({finger(SDL_FINGERUP, 2, 0, 0)});
    counts.push_back(d.input.touchCount);
    d.frame({finger(SDL_FINGERUP, 9, 0, 0)});  // never seen down
    counts.push_back(d.input.touchCount);
    d.frame({finger(SDL_FINGERUP, 1, 0, 0)});
    counts.push_back(d.input.touchCount);
    EXPECT_EQ(counts, (std::vector<int>{2, 1, 1, 0}));
}

TEST(SdlInput, KeysFocusAndQuitLastOneFrame) {
    Driver d;
    d.translator.begin(d.input);
    bool f11 = false;
    for (auto& e : {key(SDLK_ESCAPE), key(SDLK_SPACE), key(SDLK_SPACE, 1), key(SDLK_a), key(SDLK_F11),
                    window(SDL_WINDOWEVENT_FOCUS_LOST)})
        f11 = d.translator.handle(e, d.input) || f11;
    EXPECT_EQ(d.input.keysPressed, (std::vector<std::string>{"Escape", "Space", "F11"}));
    EXPECT_TRUE(f11) << "F11 is handed back so the backend toggles fullscreen";
    EXPECT_TRUE(d.input.focusLost);

    d.frame({});
    EXPECT_TRUE(d.input.keysPressed.empty());
    EXPECT_FALSE(d.input.focusLost);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    d.frame({quit});
    d.frame({});
    EXPECT_TRUE(d.input.quit) << "closing the window stays asked for";
}

}  // namespace
