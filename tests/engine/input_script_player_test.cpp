// Playing input scripts through a real engine frame: taps reach the bound operations,
// waits count frames, wait-for sees only later events, drags go from an option button to
// the nearest drop zone, and every failure names the script line.
#include <gtest/gtest.h>

#include <memory>

#include "app/play_targets.h"
#include "engine/automation/input_script.h"
#include "platform/engine.h"

namespace {

// Runs parsed scripts against an engine with hand-made controls and drop zones, without the game's
// own scenes. The fixture's play alternates one player step with one engine frame and records the
// input the step left behind, so tests can check the pointer frame by frame as well as the
// operations that fired. Time advances by this fixed step of a thirtieth of a second, which makes
// "wait 1" thirty frames. Events a script waits for are emitted by a control's callback or by the
// function play runs after each frame.
constexpr float kDt = 1.0f / 30;

// The input as the player set it for one frame, copied before the engine frame ran.
struct Frame {
    bool down;
    fh::Vec2 pointer;
    std::vector<std::string> keys;
};

class ScriptPlayer : public ::testing::Test {
protected:
    fh::Engine engine;
    std::vector<std::string> calls;

    // The callback records the control's name rather than its operation, so tests can tell apart
    // controls that share one. The scene tree owns the object; the returned reference is good for
    // as long as it stays there.
    fh::SceneObject& control(const std::string& name, fh::Vec2 at, const std::string& op,
                             std::optional<int> arg = {}, bool onPointerDown = false) {
        auto* o = engine.root().addChild(std::make_unique<fh::SceneObject>(engine, name));
        o->localPosition = {at.x, at.y, 0};
        o->size = {120, 80};
        o->button = std::make_unique<fh::Button>();
        fh::Binding& b = onPointerDown ? o->button->onPointerDown : o->button->onClick;
        b.op = op;
        b.arg = arg;
        b.call = [this, name] { calls.push_back(name); };
        return *o;
    }
    // The tag decides whether an option may be dropped here, so tests can also place zones that
    // must be passed over.
    fh::SceneObject& zone(const std::string& name, fh::Vec2 at, const std::string& tag) {
        auto* o = engine.root().addChild(std::make_unique<fh::SceneObject>(engine, name));
        o->localPosition = {at.x, at.y, 0};
        o->tag = tag;
        o->zone = std::make_unique<fh::Zone>();
        return *o;
    }
    fh::Vec2 screen(fh::Vec2 world) { return engine.camera().worldToScreen(world); }

    /// Runs the script the way the game's loop does, one engine frame per step; `between`
    /// runs after each frame with its index.
    std::vector<Frame> play(fh::InputScriptPlayer& player, const std::function<void(int)>& between = {},
                            int maxFrames = 2000) {
        std::vector<Frame> frames;
        for (int i = 0; i < maxFrames; ++i) {
            // Keys last one frame: without this, a key set by one step would still be listed in
            // the frames after it.
            engine.input().keysPressed.clear();
            // A step that returns false gets no engine frame and no entry, so a final quit adds
            // nothing to the frame count.
            if (!player.step(kDt)) break;
            frames.push_back(
                {engine.input().primaryDown, engine.input().pointer, engine.input().keysPressed});
            engine.frame(kDt);
            if (between) between(i);
        }
        return frames;
    }
    // The limit is in seconds and bounds how long one command may wait for its event or option
    // button.
    fh::InputScriptPlayer script(const std::string& text, double waitLimit = 120) {
        return fh::InputScriptPlayer(engine, fh::parseInputScript(text, "t.txt"), waitLimit,
                                     fh::gameDragTargets(engine));
    }
};

TEST_F(ScriptPlayer, TapPressesAtTheControlForOneFrameAndReleasesTheNext) {
    control("Play", {300, 200}, "MenuController.PlayButton");
    control("Level2", {-300, 0}, "LevelController.StartLevel", 2);
    control("Level3", {-300, -200}, "LevelController.StartLevel", 3);
    // The first two taps reach the same control by its short and its full operation name. The
    // third must pass over Level2, which shares the operation but has argument 2.
    auto player = script("tap PlayButton\ntap MenuController.PlayButton\ntap StartLevel 3\nquit\n");
    auto frames = play(player);
    // Three taps of two frames each; even frames press and odd ones release.
    ASSERT_EQ(frames.size(), 6u);
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i].down, i % 2 == 0) << i;
    EXPECT_EQ(frames[0].pointer, screen({300, 200}));
    EXPECT_EQ(frames[1].pointer, screen({300, 200}));
    EXPECT_EQ(frames[4].pointer, screen({-300, -200}));
    EXPECT_EQ(calls, (std::vector<std::string>{"Play", "Play", "Level3"}));
    EXPECT_TRUE(player.quitRequested());
    EXPECT_FALSE(player.failed());
}

TEST_F(ScriptPlayer, WaitForAfterATapSeesWhatTheReleaseCaused) {
    fh::SceneObject& button = control("Play", {0, 0}, "PlayButton");
    // Replaces the recording callback, so the event is emitted inside the engine frame that
    // handles the release.
    button.button->onClick.call = [this] {
        engine.trace().emit("scene", {{"name", std::string_view("LevelScene")}});
    };
    auto player = script("tap PlayButton\nwait-for scene name=LevelScene\nquit\n", 1.0);
    auto frames = play(player);
    EXPECT_TRUE(player.quitRequested()) << player.failure();
    // Only the press and the release take a frame. The next step finds the event already there,
    // goes on to quit and ends the run.
    EXPECT_EQ(frames.size(), 2u);
}

TEST_F(ScriptPlayer, TapWithNoVisibleControlFails) {
    // The operation matches but the control is switched off, which must count the same as no
    // control at all.
    control("Pause", {0, 0}, "UICanvasController.PauseGame").setActive(false);
    control("Level2", {200, 0}, "StartLevel", 2);
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"tap PauseGame", "t.txt:2: no visible control to tap bound to \"PauseGame\""},
        {"tap StartLevel 4", "t.txt:2: no visible control to tap bound to \"StartLevel\" with argument 4"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto player = script(std::string("wait 0.1\n") + c.line + "\nquit\n");
        play(player);
        EXPECT_TRUE(player.failed());
        EXPECT_FALSE(player.quitRequested());
        EXPECT_EQ(player.failure(), c.message);
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(ScriptPlayer, WaitCountsUnscaledFramesAndKeysLastOneFrame) {
    engine.setTimeScale(0);  // frozen game time must not stall a script
    auto player = script("wait 1\nkey Space\nkey F11\n");
    auto frames = play(player);
    // Thirty frames for the wait and one for each key.
    ASSERT_EQ(frames.size(), 32u);
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(frames[i].keys.empty()) << i;
    EXPECT_EQ(frames[30].keys, std::vector<std::string>{"Space"});
    EXPECT_EQ(frames[31].keys, std::vector<std::string>{"F11"});
    EXPECT_FALSE(player.quitRequested());  // the script simply ended
}

TEST_F(ScriptPlayer, WaitForSeesOnlyEventsAfterItBegins) {
    auto player = script("wait 0.1\nwait-for ping n=2\nquit\n");
    int matchedAt = -1;
    auto frames = play(player, [&](int i) {
        if (i == 0) engine.trace().emit("ping", {{"n", 2}});  // during the wait: too early
        // Right event, wrong field value; the next one has the right field under another event
        // name. Neither may end the wait.
        if (i == 10) engine.trace().emit("ping", {{"n", 1}});
        if (i == 11) engine.trace().emit("pong", {{"n", 2}});
        // Fields the script does not mention are ignored, so the extra one does not prevent the
        // match.
        if (i == 12) engine.trace().emit("ping", {{"n", 2}, {"extra", true}}), matchedAt = i;
    });
    EXPECT_TRUE(player.quitRequested());
    // The step after the match goes straight on to quit, so the frame that emitted the event is
    // the last one.
    EXPECT_EQ(static_cast<int>(frames.size()), matchedAt + 1);
}

TEST_F(ScriptPlayer, WaitForsInARowFollowTheOrderOfEventsWithinOneFrame) {
    // A scene load and what its start does come in one frame: each wait picks up after
    // the one before it, and an event that came earlier in the frame is not seen again.
    for (const char* text : {"wait-for scene\nwait-for mute\nwait-for pref\nquit\n",
                             "wait-for mute\nwait-for scene\nquit\n"}) {
        SCOPED_TRACE(text);
        auto player = script(text, 1.0);
        play(player, [&](int i) {
            // All three events are emitted after the same frame, so only their order within it can
            // tell the two scripts apart.
            if (i != 2) return;
            engine.trace().emit("scene", {{"name", std::string_view("MainMenu")}});
            engine.trace().emit("mute", {{"value", true}});
            engine.trace().emit("pref", {{"value", 1}});
        });
        // In the second script the scene event came before the mute that ended the first wait, so
        // the second wait runs into its limit and the script fails.
        const bool inOrder = std::string(text).rfind("wait-for scene", 0) == 0;
        EXPECT_EQ(player.quitRequested(), inOrder);
        EXPECT_EQ(player.failed(), !inOrder);
    }
}

TEST_F(ScriptPlayer, WaitForTheFirstSceneIsArmedBeforeTheFirstStep) {
    auto player = script("wait-for scene name=MainMenu\nquit\n");
    // Emitted after the player is built but before it has stepped, so it is seen only if a leading
    // wait-for listens from construction on.
    engine.trace().emit("scene", {{"name", std::string_view("MainMenu")}, {"position", 0}});
    EXPECT_TRUE(play(player).empty());
    EXPECT_TRUE(player.quitRequested());
}

TEST_F(ScriptPlayer, WaitForGivesUpAtTheWaitLimit) {
    auto player = script("wait-for ping n=2\nquit\n", 1.0);
    auto frames = play(player);
    EXPECT_TRUE(player.failed());
    EXPECT_EQ(player.failure(), "t.txt:1: no \"ping n=2\" event within 1 s");
    // One second is thirty steps; the small range leaves room for rounding in the summed time and
    // for the step that notices the limit.
    EXPECT_GE(frames.size(), 30u);
    EXPECT_LE(frames.size(), 32u);
}

TEST_F(ScriptPlayer, DragOptionWaitsForTheButtonThenDragsItToTheNearestDropZone) {
    control("Option1", {-300, -400}, "Option_ObjectManager.SelectOptionObject", {}, true);
    fh::SceneObject& second =
        control("Option2", {-100, -400}, "Option_ObjectManager.SelectOptionObject", {}, true);
    // Visible from the start but bound to another operation. If it were counted, it would be taken
    // for option 2 while the real one is still hidden.
    control("Other", {100, -400}, "HurdleController.Nothing", {}, true);
    second.setActive(false);
    // From Option2 this zone is about 447 away and Near about 492, so distance alone would pick
    // the wrong one; its tag rules it out.
    zone("Farmer", {-300, 0}, "Player");
    zone("Near", {100, 50}, "IntractObject");
    zone("Far", {800, 0}, "IntractObject");
    auto player = script("drag-option 2\nquit\n");
    auto frames = play(player, [&](int i) {
        // Runs after frame 4, so frames 0 to 4 pass without a press and the press comes in frame
        // 5.
        if (i == 4) second.setActive(true);
    });
    ASSERT_TRUE(player.quitRequested()) << player.failure();
    // Five frames waiting, then press, eight moves, a held frame, and the release.
    ASSERT_EQ(frames.size(), 5u + 11u);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(frames[i].down);
    EXPECT_EQ(frames[5].pointer, screen({-100, -400}));
    for (int i = 5; i < 15; ++i) EXPECT_TRUE(frames[i].down) << i;
    // The eight moves are frames 6 to 13, and each must bring the pointer further right on its way
    // from -100 to 100.
    for (int i = 6; i < 14; ++i) EXPECT_GT(frames[i].pointer.x, frames[i - 1].pointer.x) << i;
    fh::Vec2 drop = screen({100, 50});
    EXPECT_NEAR(frames[13].pointer.x, drop.x, 1e-3);
    EXPECT_NEAR(frames[13].pointer.y, drop.y, 1e-3);
    // The last move may be off by rounding, but the held frame and the release must be exactly on
    // the zone.
    EXPECT_EQ(frames[14].pointer, drop);
    EXPECT_FALSE(frames[15].down);
    EXPECT_EQ(frames[15].pointer, drop);
    EXPECT_EQ(calls, std::vector<std::string>{"Option2"});
}

TEST_F(ScriptPlayer, DragOptionFailures) {
    control("Option1", {-300, -400}, "SelectOptionObject", {}, true);
    {
        auto player = script("drag-option 1\n");  // nowhere to drop it
        play(player);
        EXPECT_EQ(player.failure(), "t.txt:1: no drop zone (tag \"IntractObject\") to drag option 1 to");
    }
    // Added only now, so the first script fails for want of a zone and the second one can fail
    // only because of the button.
    zone("Drop", {0, 0}, "IntractObject");
    {
        auto player = script("wait 0\n\ndrag-option 2\n", 0.5);  // only one option shows
        play(player);
        EXPECT_EQ(player.failure(), "t.txt:3: option button 2 did not show within 0.5 s");
    }
}

}  // namespace
