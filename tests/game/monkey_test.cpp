// A monkey at the screen: seeded random pointer, touch and key events over the whole game
// (menus, level select, walks, option scripts, the pause menu, every panel and scene loads),
// checking after every frame that the game's state stays sound. Every run plays the same
// fixed seeds, so CI repeats itself exactly; outside CI (CI unset) one more run follows from
// a fresh seed, printed so that FH_MONKEY_SEED=<seed> replays exactly that run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/game_types.h"
#include "app/play_targets.h"
#include "app/run.h"
#include "backends/backend.h"
#include "backends/null/null_backend.h"
#include "engine/data/scene_library.h"
#include "platform/engine.h"
#include "station/dragging_controller.h"
#include "station/the_game_controller.h"

namespace fh::game {
namespace {

constexpr int kEventsPerRun = 25000;

/// Visible, interactable buttons and toggles anywhere in the scene, in tree order.
void collectControls(Engine& engine, SceneObject& at, std::vector<SceneObject*>& out) {
    if (at.removed() || !at.activeInHierarchy()) return;
    bool control = (at.button && at.button->interactable) || (at.toggle && at.toggle->interactable);
    if (control && engine.isVisible(at)) out.push_back(&at);
    for (auto& c : at.children()) collectControls(engine, *c, out);
}

/// One frame's input as the monkey holds it.
struct Hand {
    bool down = false;
    int touches = 0;
    Vec2 pointer;
    const char* key = nullptr;
};

class Monkey {
public:
    Monkey(Engine& engine, unsigned seed) : engine_(engine), rng_(seed) {}

    /// Plans the next few frames of input.
    void plan() {
        const int screenW = engine_.camera().screenWidth(), screenH = engine_.camera().screenHeight();
        std::uniform_real_distribution<float> x(-40.0f, screenW + 40.0f), y(-40.0f, screenH + 40.0f);
        const int roll = pick(100);
        std::vector<SceneObject*> controls;
        collectControls(engine_, engine_.root(), controls);
        if (roll < 35 && !controls.empty()) {
            // Press a control on screen, sometimes letting go somewhere else.
            Vec2 at = centre(*controls[pick(static_cast<int>(controls.size()))]);
            queue({true, 1, at});
            for (int k = pick(3); k > 0; --k) queue({true, 1, at});
            queue({false, 0, pick(6) == 0 ? Vec2{x(rng_), y(rng_)} : at});
        } else if (roll < 55) {
            dragSomething(x(rng_), y(rng_));
        } else if (roll < 80) {
            // A raw event: press, move or release anywhere, with one or two fingers.
            Hand h = last_;
            h.pointer = {x(rng_), y(rng_)};
            switch (pick(3)) {
                case 0:
                    h.down = true, h.touches = 1 + (pick(5) == 0);
                    break;
                case 1:
                    break;
                default:
                    h.down = false, h.touches = 0;
                    break;
            }
            queue(h);
        } else if (roll < 85) {
            static const char* const keys[] = {"Escape", "Space", "F11", "Return", ""};
            Hand h = last_;
            h.key = keys[pick(5)];
            queue(h);
        } else if (roll < 87) {
            // A scene load straight from the build order, as a button would ask for it.
            const auto& order = engine_.scenes().buildOrder();
            engine_.loadScene(pick(static_cast<int>(order.size())));
            queue(last_);
        } else {
            // Hands off for a while, so walks reach their hurdles and scripts play out.
            Hand h = last_;
            h.down = false, h.touches = 0;
            for (int k = 5 + pick(55); k > 0; --k) queue(h);
        }
    }

    /// This frame's input, planning more when the plan is used up. Returns true when the
    /// frame's input differs from the last one (an event).
    bool next(InputState& in) {
        if (at_ >= planned_.size()) {
            planned_.clear();
            at_ = 0;
            while (planned_.empty()) plan();
        }
        const Hand h = planned_[at_++];
        bool changed = h.down != last_.down || h.touches != last_.touches || h.key ||
                       h.pointer.x != last_.pointer.x || h.pointer.y != last_.pointer.y;
        in.primaryDown = h.down;
        in.touchCount = h.touches;
        in.pointer = h.pointer;
        in.keysPressed.clear();
        if (h.key) in.keysPressed.emplace_back(h.key);
        last_ = h;
        last_.key = nullptr;
        return changed;
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    void queue(Hand h) { planned_.push_back(h); }
    Vec2 centre(const SceneObject& o) { return engine_.camera().worldToScreen(engine_.drawnRect(o).centre); }

    /// Drags from an option button (or anywhere) to the drop zone, or lets go half-way.
    void dragSomething(float rx, float ry) {
        std::vector<SceneObject*> options = engine_.controlsBoundTo("SelectOptionObject", std::nullopt);
        Vec2 from = options.empty() ? Vec2{rx, ry} : centre(*options[pick(static_cast<int>(options.size()))]);
        Vec2 to{rx, ry};
        if (SceneObject* zone = firstActiveTagged(engine_.root(), "IntractObject"); zone && pick(4) != 0) {
            Vec2 world = zone->worldPosition().xy() + (zone->zone ? zone->zone->offset : Vec2{});
            to = engine_.camera().worldToScreen(world);
        }
        const int steps = 1 + pick(10);
        queue({true, 1, from});
        for (int k = 1; k <= steps; ++k)
            queue({true, 1, from + (to - from) * (static_cast<float>(k) / steps)});
        if (pick(8) == 0) return;  // sometimes the finger stays down into the next plan
        queue({false, 0, to});
    }

    Engine& engine_;
    std::mt19937 rng_;
    std::vector<Hand> planned_;
    size_t at_ = 0;
    Hand last_;
};

/// What must hold after every frame, whatever the input; "" when it does.
std::string unsound(Engine& engine) {
    if (TheGameController* game = TheGameController::instance)
        if (game->completedStation < 0 || game->completedStation > TheGameController::kStations)
            return "completedStation is " + std::to_string(game->completedStation);
    int copies = 0;
    // The templates carry the behaviour too, inactive; a copy is an active one.
    engine.each<DraggingController>([&](DraggingController& d) { copies += d.object().activeInHierarchy(); });
    if (copies > 1) return std::to_string(copies) + " dragged copies exist at once";
    for (const char* key : {"ClearLevels", "PlayingLevel", "PlayingStage"}) {
        int v = engine.prefs().getInt(key, 0);
        if (v < 0 || v > 5) return std::string("stored ") + key + " is " + std::to_string(v);
    }
    float scale = engine.timeScale();
    if (scale != 0 && scale != 1) return "game-time scale is " + std::to_string(scale);
    return "";
}

/// Whether this is a CI run: CI set to anything but "", "false" or "0", as the test scripts
/// read it.
bool inCi() {
    const char* ci = std::getenv("CI");
    return ci && *ci && std::string(ci) != "false" && std::string(ci) != "0";
}

/// The seed of the run after the fixed one: FH_MONKEY_SEED when set (a replay, in CI too),
/// else a fresh one outside CI, else none.
std::optional<unsigned> extraSeed() {
    if (const char* asked = std::getenv("FH_MONKEY_SEED"))
        return static_cast<unsigned>(std::strtoul(asked, nullptr, 10));
    if (inCi()) return std::nullopt;
    return std::random_device{}();
}

/// The store a run begins from, and the fixed seed it is always played with.
struct Start {
    const char* name;
    int clearLevels, playingLevel, playingStage;  ///< -1: a fresh store
    unsigned seed;
};

/// One monkey run of kEventsPerRun events from `start`'s store.
void play(const Start& start, unsigned seed) {
    TheGameController::isWalking = true;
    Engine engine;
    registerGameTypes(engine.registry());
    engine.scenes().loadAssets(std::string(FH_SOURCE_DIR) + "/assets");
    // The store stays in memory: what it holds is checked every frame, and writing it
    // through to a file is the kill test's business (and would slow this one down).
    if (start.clearLevels >= 0) {
        engine.prefs().setInt("ClearLevels", start.clearLevels);
        engine.prefs().setInt("PlayingLevel", start.playingLevel);
        engine.prefs().setInt("PlayingStage", start.playingStage);
    }
    NullBackend backend;
    engine.setBackend(&backend);
    engine.loadScene(0);

    Monkey monkey(engine, seed);
    std::vector<std::string> scenesSeen;
    int events = 0;
    long frame = 0;
    for (; events < kEventsPerRun; ++frame) {
        if (monkey.next(engine.input())) ++events;
        engine.frame(1.0f / 30);
        if (std::string fault = unsound(engine); !fault.empty())
            FAIL() << fault << " after event " << events << " (frame " << frame << ") in scene \""
                   << engine.activeSceneName() << "\"";
        const std::string& scene = engine.activeSceneName();
        if (std::find(scenesSeen.begin(), scenesSeen.end(), scene) == scenesSeen.end())
            scenesSeen.push_back(scene);
    }
    engine.setBackend(nullptr);
    // A monkey that never got everywhere tested less than it claims.
    EXPECT_EQ(scenesSeen.size(), engine.scenes().buildOrder().size());
}

class MonkeyTest : public ::testing::TestWithParam<Start> {};

TEST_P(MonkeyTest, RandomInputNeverBreaksTheGameState) {
    const Start start = GetParam();
    {
        SCOPED_TRACE("fixed monkey seed " + std::to_string(start.seed) + " on the " + start.name + " store");
        play(start, start.seed);
    }
    if (const std::optional<unsigned> seed = extraSeed()) {
        std::fprintf(stderr, "monkey: %s store, extra seed %u; replay with FH_MONKEY_SEED=%u\n", start.name,
                     *seed, *seed);
        SCOPED_TRACE("extra monkey seed " + std::to_string(*seed) + " on the " + start.name +
                     " store, replay with FH_MONKEY_SEED=" + std::to_string(*seed));
        play(start, *seed);
    }
}

// Four stores, each played with its own fixed seed: fresh, some levels cleared, everything
// cleared, and a level left half-way (so the resume prompt shows).
INSTANTIATE_TEST_SUITE_P(Stores, MonkeyTest,
                         ::testing::Values(Start{"Fresh", -1, -1, -1, 1},  //
                                           Start{"TwoLevelsCleared", 2, 1, 0, 2},
                                           Start{"AllCleared", 5, 0, 0, 3},  //
                                           Start{"LeftHalfWay", 3, 2, 3, 4}),
                         [](const ::testing::TestParamInfo<Start>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace fh::game
