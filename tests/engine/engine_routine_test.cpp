// Routines: step 1 at once, at most one step a frame, waits in game time with the
// overshoot carried on, and the host's removal ending them.
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace fh::testing {
namespace {

// Routines are checked by the frame number at which each step ran. recorder() builds a routine
// whose steps append framesRun to stepFrames, and run() raises framesRun before each frame. A step
// in the nth frame therefore records n, and one run by startRoutine before any frame records 0.
class Routines : public EngineFixture {
protected:
    /// A routine whose step k (from 0) records the number of frames run so far.
    Routine recorder(const std::vector<float>& waits) {
        std::vector<RoutineStep> steps;
        // There is one step more than there are waits, since the last has nothing to wait for:
        // {0.5, 0.5} gives three steps, and an empty list gives one.
        for (size_t k = 0; k <= waits.size(); ++k) {
            RoutineStep s;
            // The counter is read when the step runs, not when the routine is built.
            s.run = [this] { stepFrames.push_back(framesRun); };
            if (k < waits.size()) {
                s.wait = waits[k];
                s.hasWait = true;
            }
            steps.push_back(std::move(s));
        }
        return Routine(std::move(steps));
    }
    void run(int n, float dt) {
        for (int i = 0; i < n; ++i) {
            // Raised before the frame so that steps inside it see its number. Calling frames()
            // instead would leave the count behind.
            ++framesRun;
            engine.frame(dt);
        }
    }
    int framesRun = 0;
    std::vector<int> stepFrames;
};

TEST_F(Routines, WaitsCountGameTime) {
    struct Case {
        const char* what;
        float timeScale, dt;
        std::vector<float> waits;
        int frames;
        std::vector<int> expected;  // frames run when each step ran (0: at the start call)
    };
    // At half speed a 1/30 s frame adds only 1/60 s of game time, so one second takes 60 frames.
    // With 0.25 s frames and 0.1 s waits the surplus would cover a further wait, yet each frame
    // still runs one step.
    const Case cases[] = {
        {"a second at 30 fps", 1, 1.0f / 30, {1}, 40, {0, 30}},
        {"a second at 60 fps", 1, 1.0f / 60, {1}, 70, {0, 60}},
        {"half a second twice", 1, 1.0f / 30, {0.5f, 0.5f}, 40, {0, 15, 30}},
        {"half speed doubles the time", 0.5f, 1.0f / 30, {1}, 70, {0, 60}},
        {"frozen time never ends a wait", 0, 1.0f / 30, {0.1f}, 100, {0}},
        {"zero waits take a frame a step", 1, 1.0f / 30, {0, 0, 0}, 5, {0, 1, 2, 3}},
        {"long frames still take one step each", 1, 0.25f, {0.1f, 0.1f, 0.1f}, 5, {0, 1, 2, 3}},
        // 0.4 s frames against 0.5 s waits: the 0.3 s overshoot of frame 2 counts towards
        // the next wait, so the script's steps land at 0.8, 1.2 and 1.6 s, not 0.8, 1.6, 2.4.
        {"overshoot carries into the next wait", 1, 0.4f, {0.5f, 0.5f, 0.5f}, 8, {0, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case keeps time scale and unfinished routines from carrying over.
        // run() drives the fixture's engine, so the loop below counts frames itself.
        Engine fresh;
        stepFrames.clear();
        framesRun = 0;
        SceneObject& host = *fresh.root().addChild(std::make_unique<SceneObject>(fresh, "Host"));
        fresh.setTimeScale(c.timeScale);
        fresh.startRoutine(host, recorder(c.waits));
        for (int i = 0; i < c.frames; ++i) {
            ++framesRun;
            fresh.frame(c.dt);
        }
        EXPECT_EQ(stepFrames, c.expected);
        // A routine leaves the count once its last step has run. The frozen case shows one step
        // out of two, so its routine is still running.
        EXPECT_EQ(fresh.runningRoutines(), c.expected.size() == c.waits.size() + 1 ? 0 : 1);
    }
}

TEST_F(Routines, ARoutineStartedInAFrameStepDoesNotCountThatFrame) {
    SceneObject& host = make("Host");
    bool started = false;
    probe(host).atFrame = [&] {
        if (started) return;
        started = true;
        engine.startRoutine(host, recorder({1}));
    };
    go();
    run(1, kFrame);
    EXPECT_EQ(stepFrames, (std::vector<int>{1}));
    run(29, kFrame);
    EXPECT_EQ(stepFrames.size(), 1u) << "only 29 frames of the second have passed";
    run(1, kFrame);
    // Started in frame 1, the one-second wait takes the 30 frames after it: 1 + 30 = 31.
    EXPECT_EQ(stepFrames, (std::vector<int>{1, 31}));
}

TEST_F(Routines, RemovingTheHostEndsItsRoutinesButSwitchingItOffDoesNot) {
    SceneObject& gone = make("Gone");
    SceneObject& parked = make("Parked");
    go();
    std::vector<int> goneSteps;
    // Written out by hand so that its steps go to a list of their own, apart from those of Parked.
    engine.startRoutine(gone, Routine({{[&] { goneSteps.push_back(framesRun); }, 0.1f, true},
                                       {[&] { goneSteps.push_back(framesRun); }, 0, false}}));
    engine.startRoutine(parked, recorder({0.1f}));
    EXPECT_EQ(engine.runningRoutines(), 2);
    parked.setActive(false);
    engine.remove(gone);
    run(10, kFrame);
    EXPECT_EQ(goneSteps, (std::vector<int>{0}));
    // Parked's wait of 0.1 s ends in frame 3 although its host is off. Gone's second step would
    // have been due in that same frame.
    EXPECT_EQ(stepFrames, (std::vector<int>{0, 3}));
    EXPECT_EQ(engine.runningRoutines(), 0);
}

TEST_F(Routines, AStepThatStartsAnotherRoutineRunsItsFirstStepAtOnce) {
    SceneObject& host = make("Host");
    go();
    std::vector<std::string> order;
    engine.startRoutine(host, Routine({{[&] { order.push_back("outer 1"); }, 0, true},
                                       {[&] {
                                            order.push_back("outer 2");
                                            // This call is made while a routine step is running.
                                            // The inner routine's first step runs inside the call,
                                            // but its second must not follow in the same frame,
                                            // even with a zero wait.
                                            engine.startRoutine(
                                                host,
                                                Routine({{[&] { order.push_back("inner 1"); }, 0, true},
                                                         {[&] { order.push_back("inner 2"); }, 0, false}}));
                                        },
                                        0, false}}));
    run(1, kFrame);
    EXPECT_EQ(order, (std::vector<std::string>{"outer 1", "outer 2", "inner 1"}));
    run(1, kFrame);
    EXPECT_EQ(order.back(), "inner 2");
}

}  // namespace
}  // namespace fh::testing
