// The frame driver around Engine::frame: the time each kind of run gives a frame, when
// the browser's refreshes run one, what ends a run and with which status, screenshots,
// and the keys and focus loss of one frame not leaking into the next.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame_driver.h"
#include "backends/backend.h"
#include "backends/null/null_backend.h"
#include "platform/engine.h"

namespace {

using fh::app::Autoplay;
using fh::app::FrameDriver;
using fh::app::Pacing;

/// A backend whose clock the test sets; it records pacing and screenshots and can report
/// the window closed or a key at a given poll.
class FakeBackend : public fh::Backend {
public:
    double clock = 0;
    int polls = 0;
    std::optional<int> quitAtPoll, keyAtPoll;
    bool screenshotsWork = true;
    std::vector<std::string> shots;
    std::vector<std::pair<double, double>> paced;  // frame start, period
    const fh::Engine* engine = nullptr;            // when set, render notes the frame it draws
    std::vector<long> drawnFrames;

    void poll(fh::InputEvents& input, fh::Camera&) override {
        ++polls;
        if (quitAtPoll && polls == *quitAtPoll) input.closeRequested();
        if (keyAtPoll && polls == *keyAtPoll) {
            input.key("Escape");
            input.focusLost();
        }
    }
    void render(const fh::DrawList&, const fh::Camera&) override {
        if (engine) drawnFrames.push_back(engine->time().frame);
    }
    void feedAudio(fh::Audio&) override {}
    bool screenshot(const std::string& file) override {
        shots.push_back(file);
        return screenshotsWork;
    }
    double now() override { return clock; }
    void pace(double frameStart, double seconds) override { paced.emplace_back(frameStart, seconds); }
};

TEST(FrameDriver, EachKindOfRunTimesItsFrames) {
    struct Case {
        const char* name;
        Pacing pacing;
        int targetFrameRate;
        double start;                  // the clock when the driver is made
        std::vector<double> refreshes;  // the clock at each tick
        std::vector<float> dts;        // 0 where the tick must run no frame
        bool paced;
    };
    const float kFixed = 1.0f / 30;
    const std::vector<Case> cases = {
        {"headless: the same time every frame, whatever the clock", Pacing::Fixed, 30, 0, {0, 5, 5.01},
         {kFixed, kFixed, kFixed}, false},
        {"window: the real clock, a stall counts as a tenth of a second", Pacing::Window, 60, 1,
         {1.02, 1.5, 1.5}, {0.02f, 0.1f, 0}, true},
        {"browser: refreshes before the frame period run nothing, a late one runs at once; "
         "each frame run tells the page the period",
         Pacing::AnimationFrame, 30, 0, {1.0 / 60, 2.0 / 60, 3.0 / 60, 4.0 / 60, 10},
         {0, 1.0f / 30, 0, 1.0f / 30, 0.1f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fh::Engine engine;
        engine.setTargetFrameRate(c.targetFrameRate);
        FakeBackend backend;
        backend.clock = c.start;
        FrameDriver driver(engine, backend, c.pacing);
        std::vector<float> dts;
        std::vector<std::pair<double, double>> paced;
        for (double t : c.refreshes) {
            backend.clock = t;
            bool ran = driver.tick();
            dts.push_back(ran ? engine.time().unscaledDt : 0);
            if (ran && c.paced) paced.emplace_back(t, 1.0 / c.targetFrameRate);
        }
        ASSERT_EQ(dts.size(), c.dts.size());
        for (size_t i = 0; i < dts.size(); ++i) EXPECT_NEAR(dts[i], c.dts[i], 1e-6) << "tick " << i;
        EXPECT_EQ(backend.paced, paced);
    }
}

TEST(FrameDriver, HeadlessRunsDrawOnlyTheFramesTheySave) {
    struct Case {
        const char* name;
        Pacing pacing;
        std::vector<fh::app::Screenshot> shots;
        std::vector<long> drawn;
    };
    const std::vector<Case> cases = {
        {"headless, no screenshots: nothing is drawn", Pacing::Fixed, {}, {}},
        {"headless: the frames that reach each shot's time, and no others", Pacing::Fixed,
         {{"a.png", 0.05}, {"b.png", 0.2}}, {2, 6}},
        {"two shots due at the same frame draw it once", Pacing::Fixed, {{"a.png", 0.1}, {"b.png", 0.1}}, {3}},
        {"a window draws every frame", Pacing::Window, {{"a.png", 0.05}}, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fh::Engine engine;
        FakeBackend backend;
        backend.engine = &engine;
        engine.setBackend(&backend);
        FrameDriver driver(engine, backend, c.pacing);
        driver.takeScreenshots(c.shots);
        for (int frame = 1; frame <= 8; ++frame) {
            backend.clock = frame / 30.0;
            driver.tick();
        }
        EXPECT_EQ(backend.drawnFrames, c.drawn);
        engine.setBackend(nullptr);
    }
}

TEST(FrameDriver, WhatEndsARunAndItsStatus) {
    struct Case {
        const char* name;
        std::optional<double> stopAt;
        std::optional<int> autoplayEndsAtStep, autoplayFailsAtStep, quitAtPoll;
        bool screenshotsWork;
        long frames;
        int status;
        std::string messages;
        std::vector<std::string> shots;
    };
    const std::vector<Case> cases = {
        {"the stop time ends the run after the frame that reaches it", 0.1, {}, {}, {}, true, 3, 0, "",
         {"shot.png"}},
        {"a script that ends runs no frame of its own", {}, 3, {}, {}, true, 2, 0, "", {"shot.png"}},
        {"a script that fails ends the run with status 3 and its message", 1, {}, 2, {}, true, 1, 3,
         "farmhurdles: demo.txt:4: no control\n", {}},
        {"closing the window ends the run before that frame", 1, {}, {}, 2, true, 1, 0, "", {}},
        {"a screenshot that cannot be written does not stop the run, but its status is 1", 0.1, {}, {}, {},
         false, 3, 1, "farmhurdles: --screenshot: could not write \"shot.png\"\n", {"shot.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fh::Engine engine;
        FakeBackend backend;
        backend.quitAtPoll = c.quitAtPoll;
        backend.screenshotsWork = c.screenshotsWork;
        std::ostringstream messages;
        FrameDriver driver(engine, backend, Pacing::Fixed, messages);
        int steps = 0;
        bool failed = false;
        Autoplay script{[&](float) {
                            ++steps;
                            failed = c.autoplayFailsAtStep && steps == *c.autoplayFailsAtStep;
                            return !failed && !(c.autoplayEndsAtStep && steps == *c.autoplayEndsAtStep);
                        },
                        [&] { return failed; }, [] { return std::string("demo.txt:4: no control"); }};
        if (c.autoplayEndsAtStep || c.autoplayFailsAtStep) driver.play(script);
        // Due at the second frame: taken there, once.
        driver.takeScreenshots({{"shot.png", 0.05}});
        driver.stopAt(c.stopAt);
        EXPECT_EQ(driver.run(), c.status);
        EXPECT_EQ(engine.time().frame, c.frames);
        EXPECT_EQ(messages.str(), c.messages);
        EXPECT_EQ(backend.shots, c.shots);
        EXPECT_FALSE(driver.tick()) << "a run that is over runs no more frames";
    }
}

TEST(FrameDriver, KeysAndFocusLossLastOneFrame) {
    // From the window's events, and from a script in a headless run, where the backend
    // reports nothing at all.
    {
        fh::Engine engine;
        FakeBackend backend;
        backend.keyAtPoll = 1;
        FrameDriver driver(engine, backend, Pacing::Fixed);
        driver.tick();
        EXPECT_EQ(engine.input().keysPressed, std::vector<std::string>{"Escape"});
        EXPECT_TRUE(engine.input().focusLost);
        driver.tick();
        EXPECT_TRUE(engine.input().keysPressed.empty());
        EXPECT_FALSE(engine.input().focusLost);
    }
    {
        fh::Engine engine;
        fh::NullBackend backend;
        FrameDriver driver(engine, backend, Pacing::Fixed);
        int steps = 0;
        driver.play({[&](float) {
                         if (++steps == 1) engine.input().keysPressed.push_back("Space");
                         return true;
                     },
                     [] { return false; }, [] { return std::string(); }});
        driver.tick();
        EXPECT_EQ(engine.input().keysPressed, std::vector<std::string>{"Space"});
        driver.tick();
        EXPECT_TRUE(engine.input().keysPressed.empty());
    }
}

}  // namespace
