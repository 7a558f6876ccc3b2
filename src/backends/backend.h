// What a presentation backend provides (desktop SDL, browser, or none for blind runs).
// Backends translate events and time and draw; they hold no game logic.
#pragma once
#include <string>

namespace fh {

class Audio;
struct DrawList;
struct InputState;
class Camera;

class Backend {
public:
    virtual ~Backend() = default;
    /// Fills this frame's input (pointer in screen pixels, keys, focus, quit) and the
    /// camera's screen size.
    virtual void poll(InputState& input, Camera& camera) = 0;
    /// Draws one frame's list through the camera.
    virtual void render(const DrawList& list, const Camera& camera) = 0;
    /// Feeds the mixer to the audio device (a blind backend mixes nothing).
    virtual void feedAudio(Audio& audio) = 0;
    /// Writes the frame last rendered as PNG; false with a log line if it can't.
    virtual bool screenshot(const std::string& file) { (void)file; return false; }
    /// Seconds on a monotonic clock.
    virtual double now() = 0;
    /// Sleeps until the frame that started at `frameStart` has lasted `seconds`.
    virtual void pace(double frameStart, double seconds) { (void)frameStart; (void)seconds; }
};

}  // namespace fh
