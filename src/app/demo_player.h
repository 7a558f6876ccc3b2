// The demo: the game plays itself through the same input path as a person at the screen.
// From the main menu it opens level 1 and plays every station of every level, first with
// one wrong object, then with the right one, printing one line per solved station.
#pragma once
#include <iosfwd>
#include <memory>
#include <string>

namespace fh {
class Engine;
}

namespace fh::app {

class DemoPlayer {
public:
    /// `out` receives one line per station; `waitLimit` is the longest stretch of unscaled
    /// seconds the demo waits without anything to do before it gives up.
    DemoPlayer(Engine& engine, std::ostream& out, double waitLimit);
    ~DemoPlayer();
    DemoPlayer(const DemoPlayer&) = delete;
    DemoPlayer& operator=(const DemoPlayer&) = delete;

    /// Called at the start of each frame's input phase, like InputScriptPlayer::step.
    /// Returns false once the demo has ended (after level 5, or on a failure).
    bool step(float unscaledDt);
    /// Set when the game did something the demo cannot go on from: a wrong object solved
    /// a station, the right one failed, or nothing happened for the wait limit.
    bool failed() const;
    const std::string& failure() const;
    /// Stations solved so far.
    int stationsSolved() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fh::app
