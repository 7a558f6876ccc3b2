// The turn of every frame, written once for the window, headless runs and the browser.
#include "app/frame_driver.h"

#include <algorithm>

#include "app/run.h"
#include "backends/backend.h"
#include "platform/engine.h"

namespace fh::app {

namespace {

// Headless runs are reproducible frame for frame: every frame lasts the same.
constexpr float kFixedDt = 1.0f / 30;
// A stalled window or tab never jumps the world by more than this.
constexpr double kLongestFrame = 0.1;
// The browser calls every display refresh; a frame is due a little before its period has
// passed, so that a 60 Hz display gives a steady 30.
constexpr double kRefreshSlack = 0.004;
// Screenshot and stop times are reached despite the sum of float frame times.
constexpr double kClockSlack = 1e-9;

}  // namespace

FrameDriver::FrameDriver(Engine& engine, Backend& backend, Pacing pacing, std::ostream& messages)
    : engine_(engine), backend_(backend), pacing_(pacing), messages_(messages), last_(backend.now()) {}

void FrameDriver::takeScreenshots(std::vector<Screenshot> shots) {
    shots_ = std::move(shots);
    shotTaken_.assign(shots_.size(), false);
}

void FrameDriver::fail(const std::string& message, int status) {
    messages_ << "farmhurdles: " << message << "\n";
    status_ = status;
}

double FrameDriver::framePeriod() const { return 1.0 / std::max(1, engine_.time().targetFrameRate); }

bool FrameDriver::tick() {
    if (over_) return false;
    const double frameStart = backend_.now();
    float dt = kFixedDt;
    if (pacing_ != Pacing::Fixed) {
        if (pacing_ == Pacing::AnimationFrame && frameStart - last_ < framePeriod() - kRefreshSlack)
            return false;
        dt = static_cast<float>(std::clamp(frameStart - last_, 0.0, kLongestFrame));
    }
    last_ = frameStart;

    // The rules write every field of the frame's input, so nothing of the last frame's
    // keys or focus loss is left, whatever the backend.
    backend_.poll(pointer_, engine_.camera());
    // The screen may have turned or changed size: the interface follows before any press.
    engine_.layOutScreen();
    pointer_.writeFrame(engine_.input());
    if (engine_.input().quit) {
        over_ = true;
        return false;
    }

    // A script or the demo writes over the pointer the backend reported.
    if (autoplay_) {
        const bool going = autoplay_->step(dt);
        if (autoplay_->failed()) {
            fail(autoplay_->failure(), kScriptFailed);
            over_ = true;
            return false;
        }
        if (!going) {
            over_ = true;
            return false;
        }
    }

    // Headless frames are drawn only when one is saved: nobody sees the others.
    if (pacing_ == Pacing::Fixed) {
        const double end = engine_.time().unscaledTime + dt;
        bool due = false;
        for (size_t i = 0; i < shots_.size(); ++i)
            if (!shotTaken_[i] && end + kClockSlack >= shots_[i].seconds) due = true;
        engine_.setDrawing(due);
    }
    engine_.frame(dt);

    const double now = engine_.time().unscaledTime;
    for (size_t i = 0; i < shots_.size(); ++i)
        if (!shotTaken_[i] && now + kClockSlack >= shots_[i].seconds) {
            shotTaken_[i] = true;
            // The run goes on; it ends with status 1.
            if (!backend_.screenshot(shots_[i].file))
                fail("--screenshot: could not write \"" + shots_[i].file + "\"", kFailure);
        }
    if (stopAt_ && now + kClockSlack >= *stopAt_) {
        over_ = true;
        return true;
    }
    // The rate the frame left in place: a scene may set its own.
    if (pacing_ != Pacing::Fixed) backend_.pace(frameStart, framePeriod());
    return true;
}

int FrameDriver::run() {
    while (!over_) tick();
    return status_;
}

}  // namespace fh::app
