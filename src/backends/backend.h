// What a presentation backend provides (desktop SDL, browser, or none for blind runs).
// Backends translate events and time and draw; they hold no game logic.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/math.h"

namespace fh {

class Audio;
struct DrawList;
class Camera;

/// The raw input a backend reports, in the order it happened. The engine's pointer rules
/// (engine/core/pointer_rules.h) decide what it means for the frame: which contact is the
/// pointer, when it is down, how many fingers touch. Positions are screen pixels, origin
/// top left, y down.
class InputEvents {
public:
    using FingerId = std::int64_t;
    virtual ~InputEvents() = default;
    /// The left mouse button (no other button is the pointer).
    virtual void mouseDown(Vec2 at) = 0;
    virtual void mouseMove(Vec2 at) = 0;
    virtual void mouseUp(Vec2 at) = 0;
    virtual void touchDown(FingerId finger, Vec2 at) = 0;
    virtual void touchMove(FingerId finger, Vec2 at) = 0;
    virtual void touchUp(FingerId finger, Vec2 at) = 0;
    /// The system took the touch away (a gesture, a call coming in).
    virtual void touchCancel(FingerId finger, Vec2 at) = 0;
    /// A key by the name the game knows: "Escape", "Space", "F11", "Enter", "Tab",
    /// "BackTab" (Shift+Tab), "Up", "Down", "Left", "Right"; a gamepad's buttons as "PadA",
    /// "PadB", "PadStart", "PadUp", "PadDown", "PadLeft", "PadRight" (the left stick too).
    virtual void key(std::string_view name) = 0;
    /// The window lost focus or the page was hidden: a release may never come.
    virtual void focusLost() = 0;
    /// The window was closed.
    virtual void closeRequested() = 0;
    /// The mouse left the window: nothing is under it any more.
    virtual void mouseLeft() {}
};

class Backend {
public:
    virtual ~Backend() = default;
    /// Reports the input that arrived since the last poll, and sets the camera's screen size.
    virtual void poll(InputEvents& input, Camera& camera) = 0;
    /// Draws one frame's list through the camera.
    virtual void render(const DrawList& list, const Camera& camera) = 0;
    /// Feeds the mixer to the audio device (a blind backend mixes nothing).
    virtual void feedAudio(Audio& audio) = 0;
    /// Writes the frame last rendered as PNG; false with a log line if it can't.
    virtual bool screenshot(const std::string& file) { (void)file; return false; }
    /// Seconds on a monotonic clock.
    virtual double now() = 0;
    /// Sleeps until the frame that started at `frameStart` has lasted `seconds` (a browser,
    /// which the display paces, only takes note of the period).
    virtual void pace(double frameStart, double seconds) { (void)frameStart; (void)seconds; }
};

}  // namespace fh
