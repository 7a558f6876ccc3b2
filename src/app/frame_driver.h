// The frame driver: what happens around Engine::frame in every run, the desktop window,
// a headless run and the browser page alike: the frame's input (the backend's events
// through the pointer rules), an input script or the demo playing, the frame itself, the
// screenshots that are due, the stop time and the pacing of frames.
#pragma once
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "engine/core/pointer_rules.h"

namespace fh {
class Backend;
class Engine;
}  // namespace fh

namespace fh::app {

/// How frames are timed.
enum class Pacing {
    Fixed,           ///< headless: 1/30 s a frame, run as fast as they go
    Window,          ///< the real clock, at most 0.1 s a frame, sleeping to the target rate
    AnimationFrame,  ///< the browser: called every display refresh, a frame once one is due
};

/// What plays the game in place of a player, one frame at a time: an input script or the
/// demo. `step` writes the frame's pointer and keys and is false once it has ended; a
/// failure ends the run with status 3.
struct Autoplay {
    std::function<bool(float dt)> step;
    std::function<bool()> failed;
    std::function<std::string()> failure;

    /// Anything with step(dt), failed() and failure(), as InputScriptPlayer and DemoPlayer.
    template <class Player>
    static Autoplay of(Player& p) {
        return {[&p](float dt) { return p.step(dt); }, [&p] { return p.failed(); },
                [&p] { return std::string(p.failure()); }};
    }
};

class FrameDriver {
public:
    /// Starts the clock: the first frame's time is counted from here. Failures are written
    /// to `messages` as "farmhurdles: ..." lines.
    FrameDriver(Engine& engine, Backend& backend, Pacing pacing, std::ostream& messages = std::cerr);

    void play(Autoplay autoplay) { autoplay_ = std::move(autoplay); }
    /// Saves the frame when the unscaled clock first reaches each shot's time.
    void takeScreenshots(std::vector<Screenshot> shots);
    /// Ends the run after the frame that reaches `seconds` of unscaled time.
    void stopAt(std::optional<double> seconds) { stopAt_ = seconds; }
    /// Where input that arrives between frames is reported (the browser page's handlers);
    /// a backend reports the rest when it is polled.
    InputEvents& pointer() { return pointer_; }

    /// One turn: runs a frame, unless the browser's frame period has not passed yet.
    /// True when a frame ran.
    bool tick();
    /// Frames until the run is over; returns its exit status: 0, 1 when a screenshot could
    /// not be written, 3 when a script failed.
    int run();

private:
    void fail(const std::string& message, int status);
    double framePeriod() const;

    Engine& engine_;
    Backend& backend_;
    Pacing pacing_;
    std::ostream& messages_;
    PointerRules pointer_;
    std::optional<Autoplay> autoplay_;
    std::vector<Screenshot> shots_;
    std::vector<bool> shotTaken_;
    std::optional<double> stopAt_;
    double last_ = 0;  ///< the clock at the start of the last frame
    bool over_ = false;
    int status_ = 0;
};

}  // namespace fh::app
