// The animator on a small object tree: triggers, layer weights, clip clocks, blending and props.
#include "platform/animator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/animator_data.h"
#include "platform/engine.h"
#include "platform/scene_object.h"

namespace fh {
namespace {

// Base: Walk (looping bob of Body), Stand (turns Body, holds), Hop (slides Body, then Walk),
// Splash (props). RunAway lifts Body and hides it on layer 1; Dim darkens the farmer on layer 2.
constexpr const char* kController = R"({
    "layers": ["Base", "RunAway", "Dark"],
    "weights": [1, 0, 0.25],
    "entry": "Walk",
    "entries": {"Dark": "Dim"},
    "states": {
        "Walk":  {"duration": 1, "loop": true,
                  "tracks": [{"target": "Body", "property": "offsetY", "keys": [[0, 0], [1, 10]]}]},
        "Stand": {"duration": 0.5,
                  "tracks": [{"target": "Body", "property": "rotation", "keys": [[0, 0], [0.5, 30]]}]},
        "Hop":   {"duration": 0.5, "next": "Walk",
                  "tracks": [{"target": "Body", "property": "offsetX", "keys": [[0, 40]]},
                             {"target": "Body", "property": "picture", "keys": [[0, "🤸"]]}]},
        "Splash": {"duration": 2,
                   "props": [{"time": 0.5, "target": "Body", "picture": "💧", "offset": [10, 0],
                              "velocity": [100, 0], "gravity": [0, -100], "life": 1,
                              "size": 40, "endSize": 80, "spin": 90, "count": 3, "spread": 90}]},
        "Burst": {"duration": 0.1, "loop": true, "props": [{"picture": "✨", "count": 20, "life": 5}]},
        "RunAway": {"layer": 1, "duration": 1,
                    "tracks": [{"target": "Body", "property": "offsetY", "keys": [[0, 100]]},
                               {"target": "Body", "property": "visible", "keys": [[0, 0]]}]},
        "Dim": {"layer": 2, "duration": 1, "loop": true,
                "tracks": [{"property": "tintR", "keys": [[0, 0]]}]}
    },
    "triggers": {"Idle": "Stand"}
})";

// A traced event with its name and fields copied, so that tests can compare it after the call that
// raised it has returned.
struct Event {
    std::string name;
    std::vector<std::pair<std::string, std::string>> fields;
};

// Runs animators on a real engine and a tree of two objects, without drawing: tests call advance()
// and read the result from each object's `animated` values. Farmer is at (100, 50) and Body 20
// above it, which puts Body at (100, 70). The engine is declared before the farmer because members
// are built in that order and the farmer is constructed with it.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        engine.trace().setListener([this](std::string_view name, const auto& fields) {
            events.push_back({std::string(name), fields});
        });
        farmer.localPosition = {100, 50, 0};
        // The farmer owns the child; `body` is a plain pointer that stays good as long as the
        // farmer keeps it.
        body = farmer.addChild(std::make_unique<SceneObject>(engine, "Body"));
        body->localPosition = {0, 20, 0};
    }

    // Parses the default controller on the first call and hands the same one to later animators of
    // the test, which is what lets a test check what animators share.
    std::unique_ptr<Animator> make(const char* json = kController) {
        // This compares pointers, not text: the default argument is the kController constant
        // itself, so an unchanged pointer means the default JSON.
        if (!controller || json != kController) controller = parseAnimatorController(json, "Farmer.json");
        return std::make_unique<Animator>(farmer, controller);
    }
    // Counts the log lines that contain the text, so a result of 1 shows both that a message came
    // and that it was not repeated.
    int logged(const std::string& text) {
        const auto& lines = engine.log().lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        }));
    }
    // The pool also holds slots that are not in use, so only living props are picked out. The
    // pointers lead into the animator's own pool: they show later changes and must not outlive the
    // animator.
    std::vector<const Animator::Prop*> live(const Animator& a) const {
        std::vector<const Animator::Prop*> out;
        for (const Animator::Prop& p : a.props())
            if (p.alive) out.push_back(&p);
        return out;
    }

    Engine engine;
    SceneObject farmer{engine, "Farmer"};
    SceneObject* body = nullptr;
    std::shared_ptr<AnimatorController> controller;
    std::vector<Event> events;
};

TEST_F(AnimatorTest, CreationStartsEntryStatesWithDefaultWeights) {
    auto a = make();
    EXPECT_EQ(a->currentState(0), "Walk");
    EXPECT_EQ(a->currentState(1), "");
    EXPECT_EQ(a->currentState(2), "Dim");
    // Asking for a layer that does not exist gives an empty name, the same as a layer with nothing
    // playing.
    EXPECT_EQ(a->currentState(7), "");
    EXPECT_EQ(a->layerWeight(0), 1);
    EXPECT_EQ(a->layerWeight(1), 0);
    EXPECT_EQ(a->layerWeight(2), 0.25f);
    // Half a second is half of Walk's rise from 0 to 10, hence 5. The tint keeps 0.75 of its red,
    // and 0.75 * 255 = 191.25 is stored as 191.
    a->advance(0.5f);
    EXPECT_NEAR(body->animated.offset.y, 5, 1e-4f);
    // Dim at a quarter weight: tint red 1 -> 0 by 0.25.
    EXPECT_EQ(farmer.animated.tint.r, 191);
}

TEST_F(AnimatorTest, TriggersStartTheirStatesFromTheBeginning) {
    auto a = make();
    struct Case {
        const char* trigger;
        int layer;
        const char* state;
    };
    // Idle reaches Stand through the trigger map, the others by state name. The second row enters
    // Stand while it is already playing, and RunAway starts on layer 1, where its state lives.
    const Case cases[] = {
        {"Idle", 0, "Stand"}, {"Stand", 0, "Stand"}, {"Hop", 0, "Hop"}, {"RunAway", 1, "RunAway"}};
    for (const Case& c : cases) {
        // Lets the clocks run first, so that a state time of 0 after the trigger shows a real
        // restart.
        a->advance(0.2f);
        a->setTrigger(c.trigger);
        EXPECT_EQ(a->currentState(c.layer), c.state) << c.trigger;
        EXPECT_EQ(a->stateTime(c.layer), 0) << c.trigger;
    }
    EXPECT_EQ(a->currentState(2), "Dim");  // other layers play on

    // Re-entering the state that is playing restarts it.
    a->setTrigger("Idle");
    a->advance(0.4f);
    a->setTrigger("Idle");
    EXPECT_EQ(a->stateTime(0), 0);

    ASSERT_FALSE(events.empty());
    // The trace names the trigger that was set, "Idle", not the state "Stand" it led to.
    const Event& last = events.back();
    EXPECT_EQ(last.name, "trigger");
    EXPECT_EQ(last.fields,
              (std::vector<std::pair<std::string, std::string>>{{"on", "Farmer"}, {"name", "Idle"}}));
}

TEST_F(AnimatorTest, UnknownTriggerIsIgnoredAndLoggedOncePerController) {
    auto a = make();
    // Both animators set the same unknown trigger, and one log line in total shows that the note
    // of what was already reported is kept with the controller, not with each animator.
    auto b = make();  // shares the controller
    a->advance(0.3f);
    a->setTrigger("Jump");
    a->setTrigger("Jump");
    b->setTrigger("Jump");
    EXPECT_EQ(a->currentState(0), "Walk");
    // The ignored trigger must leave the running clip's clock alone too.
    EXPECT_NEAR(a->stateTime(0), 0.3f, 1e-5f);
    EXPECT_EQ(logged("animator Farmer.json on Farmer: no trigger \"Jump\""), 1);
    a->setTrigger("Fly");
    EXPECT_EQ(logged("no trigger \"Fly\""), 1);
    // Each attempt is still traced: the trace records what the game asked for.
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const Event& e) { return e.name == "trigger"; }),
              4);
}

TEST_F(AnimatorTest, LayerWeightsBlendOverTheBaseAndClamp) {
    // `set` is the weight asked for and `weight` what the layer keeps; `visible` is -1 where
    // nothing animates visibility. A yes-or-no value cannot be mixed: at 0.25 RunAway's hiding
    // does not show, at 0.5 it is taken over whole.
    struct Case {
        float set, weight, offsetY;
        int visible;
    };
    // Stand does not move Body up or down, so RunAway's 100 blends over the neutral 0.
    const Case cases[] = {
        {0, 0, 0, -1},  {0.25f, 0.25f, 25, -1}, {0.5f, 0.5f, 50, 0},
        {1, 1, 100, 0}, {1.7f, 1, 100, 0},      {-0.3f, 0, 0, -1},
    };
    for (const Case& c : cases) {
        // Each row gets a new animator on the same Body. The last row expects -1 right after a row
        // that hid Body, so values left by an earlier animator must be cleared.
        auto a = make();
        a->setTrigger("Idle");
        a->setTrigger("RunAway");
        a->setLayerWeight(1, c.set);
        a->advance(0.1f);
        EXPECT_EQ(a->layerWeight(1), c.weight) << c.set;
        EXPECT_NEAR(body->animated.offset.y, c.offsetY, 1e-4f) << c.set;
        EXPECT_EQ(body->animated.visible, c.visible) << c.set;
    }
    // The trace keeps the weight as it was asked for, -0.3, although the layer clamped it to 0.
    const Event& last = events.back();
    EXPECT_EQ(last.name, "weight");
    EXPECT_EQ(last.fields, (std::vector<std::pair<std::string, std::string>>{
                               {"on", "Farmer"}, {"layer", "1"}, {"value", "-0.3"}}));
}

TEST_F(AnimatorTest, WeightOverWalkMixesBothClips) {
    auto a = make();
    a->setTrigger("RunAway");
    a->setLayerWeight(1, 0.5f);
    a->advance(0.5f);  // Walk is at 5, RunAway at 100
    // Half way from Walk's 5 to RunAway's 100: 5 + 0.5 * 95 = 52.5.
    EXPECT_NEAR(body->animated.offset.y, 52.5f, 1e-4f);
}

TEST_F(AnimatorTest, BaseLayerStaysFullAndUnknownLayersAreLoggedOnce) {
    auto a = make();
    a->setLayerWeight(0, 0.2f);
    // The base layer is what the others blend over, so a request to lower it changes nothing.
    EXPECT_EQ(a->layerWeight(0), 1);
    a->setLayerWeight(3, 1);
    a->setLayerWeight(3, 0);
    // A negative index takes the same path as one past the end: logged under its own number, and
    // otherwise without effect.
    a->setLayerWeight(-1, 1);
    EXPECT_EQ(logged("no layer 3"), 1);
    EXPECT_EQ(logged("no layer -1"), 1);
    EXPECT_EQ(a->layerWeight(3), 0);
}

TEST_F(AnimatorTest, NonLoopingClipHoldsItsLastFrame) {
    auto a = make();
    a->setTrigger("Idle");
    a->advance(0.4f);
    // 0.4 s of a 0.5 s turn to 30 degrees is 24.
    EXPECT_NEAR(body->animated.rotation, 24, 1e-3f);
    // Brings the total to 0.8 s, past the end. The clock stops at the clip's length of 0.5 s, and
    // three more seconds do not move it.
    a->advance(0.4f);
    a->advance(3);
    EXPECT_EQ(a->currentState(0), "Stand");
    EXPECT_NEAR(a->stateTime(0), 0.5f, 1e-6f);
    EXPECT_NEAR(body->animated.rotation, 30, 1e-4f);
}

TEST_F(AnimatorTest, FinishedClipEntersNextAndDropsItsProperties) {
    auto a = make();
    a->setTrigger("Hop");
    a->advance(0.3f);
    EXPECT_EQ(body->animated.offset.x, 40);
    ASSERT_NE(body->animated.picture, nullptr);
    EXPECT_EQ(*body->animated.picture, "🤸");
    a->advance(0.3f);  // 0.1 s past the end carries into Walk
    EXPECT_EQ(a->currentState(0), "Walk");
    EXPECT_NEAR(a->stateTime(0), 0.1f, 1e-5f);
    // Walk does not animate offsetX or the picture: they are back to neutral, not stale.
    EXPECT_EQ(body->animated.offset.x, 0);
    EXPECT_EQ(body->animated.picture, nullptr);
    // Walk has already played its carried 0.1 s in this same step, so Body is at 1, not at the
    // clip's first frame.
    EXPECT_NEAR(body->animated.offset.y, 1, 1e-4f);
}

TEST_F(AnimatorTest, LoopingClipWraps) {
    auto a = make();
    a->advance(0.75f);
    EXPECT_NEAR(body->animated.offset.y, 7.5f, 1e-4f);
    // 1.25 s in total wraps to 0.25 s: the remainder is kept rather than the clip starting again
    // from 0.
    a->advance(0.5f);
    EXPECT_EQ(a->currentState(0), "Walk");
    EXPECT_NEAR(a->stateTime(0), 0.25f, 1e-5f);
    EXPECT_NEAR(body->animated.offset.y, 2.5f, 1e-4f);
    a->advance(2.25f);  // a long frame wraps more than once
    EXPECT_NEAR(a->stateTime(0), 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, ZeroTimeFreezesClipsAndProps) {
    auto a = make();
    a->setTrigger("Splash");
    // Passes Splash's spawn time of 0.5 s, so its three props exist before time stands still.
    a->advance(0.6f);
    ASSERT_EQ(live(*a).size(), 3u);
    // A copy, because the pool slot is updated in place; a reference would compare the prop with
    // itself.
    const Animator::Prop before = *live(*a)[0];
    for (int i = 0; i < 5; ++i) a->advance(0);
    EXPECT_NEAR(a->stateTime(0), 0.6f, 1e-6f);
    const Animator::Prop& after = *live(*a)[0];
    EXPECT_EQ(after.position, before.position);
    EXPECT_EQ(after.age, before.age);
    EXPECT_EQ(after.rotation, before.rotation);

    // A trigger while frozen shows its first frame but its time does not move.
    a->setTrigger("Hop");
    a->advance(0);
    EXPECT_EQ(body->animated.offset.x, 40);
    EXPECT_EQ(a->stateTime(0), 0);

    // A spawn at the clip's very start waits for time to move.
    a->setTrigger("Burst");
    a->advance(0);
    // The three are Splash's drops: leaving a state does not remove the props it spawned. Burst
    // adds its 20 only once time moves, which makes 23.
    EXPECT_EQ(live(*a).size(), 3u);
    a->advance(0.01f);
    EXPECT_EQ(live(*a).size(), 23u);
}

TEST_F(AnimatorTest, PropsSpawnMoveAndDie) {
    auto a = make();
    a->setTrigger("Splash");
    a->advance(0.4f);
    EXPECT_TRUE(live(*a).empty());
    a->advance(0.2f);  // crosses 0.5 s
    auto props = live(*a);
    ASSERT_EQ(props.size(), 3u);
    // Body is drawn at (100, 70); the props start at its position plus their offset,
    // with velocities fanned across 90 degrees around (100, 0).
    std::vector<Vec2> velocities;
    // The step ends 0.1 s after the spawn time, yet the props stand exactly at their starting
    // place and size: they begin to move with the next step. 110 is Body's 100 plus the offset of
    // 10.
    for (const Animator::Prop* p : props) {
        EXPECT_NEAR(p->position.x, 110, 1e-3f);
        EXPECT_NEAR(p->position.y, 70, 1e-3f);
        EXPECT_EQ(p->size, 40);
        EXPECT_EQ(p->alpha, 1);
        EXPECT_EQ(p->spawn->picture, "💧");
        velocities.push_back(p->velocity);
    }
    // Sorted by upward speed so that the checks do not depend on which pool slot each prop took.
    std::sort(velocities.begin(), velocities.end(), [](Vec2 l, Vec2 r) { return l.y < r.y; });
    // Three props over 90 degrees leave at -45, 0 and 45 degrees, each at speed 100, so the outer
    // two have 100 * cos 45 on each axis.
    const float d = 100 * 0.70710678f;
    EXPECT_NEAR(velocities[0].x, d, 1e-3f);
    EXPECT_NEAR(velocities[0].y, -d, 1e-3f);
    EXPECT_NEAR(velocities[1].x, 100, 1e-3f);
    EXPECT_NEAR(velocities[1].y, 0, 1e-3f);
    EXPECT_NEAR(velocities[2].y, d, 1e-3f);

    a->advance(0.5f);
    const Animator::Prop* middle = nullptr;
    // Gravity pulls straight down and leaves x alone, so the middle prop is still the one with an
    // x velocity of 100.
    for (const Animator::Prop* p : live(*a))
        if (std::fabs(p->velocity.x - 100) < 1e-3f) middle = p;
    ASSERT_NE(middle, nullptr);
    EXPECT_NEAR(middle->velocity.y, -50, 1e-3f);  // gravity over half a second
    EXPECT_NEAR(middle->position.x, 160, 1e-3f);
    // Each step changes the velocity first and then moves by the new one: -100 * 0.5 = -50, and 70
    // - 50 * 0.5 = 45. Moving with the old velocity would leave the prop at 70.
    EXPECT_NEAR(middle->position.y, 45, 1e-3f);
    EXPECT_NEAR(middle->rotation, 45, 1e-3f);
    EXPECT_NEAR(middle->size, 60, 1e-3f);  // half way from 40 to 80
    EXPECT_NEAR(middle->alpha, 0.5f, 1e-4f);

    a->advance(0.6f);  // past their one-second life; the clip's single spawn is spent
    EXPECT_TRUE(live(*a).empty());
}

TEST_F(AnimatorTest, PropsFollowTheDrawnPlaceOfTheirTarget) {
    auto a = make();
    a->advance(0.5f);  // Walk lifts Body by 5
    a->setTrigger("Splash");
    a->advance(0.6f);  // Splash no longer lifts Body
    ASSERT_FALSE(live(*a).empty());
    // 70 is Body's place in the new pose. 75 would mean that the props were spawned from the
    // previous frame's pose, before this step updated it.
    EXPECT_NEAR(live(*a)[0]->position.y, 70, 1e-3f);
}

TEST_F(AnimatorTest, PropPoolStaysFixedAndReusesTheOldest) {
    auto a = make();
    // Reads the pool size instead of fixing a number, and keeps the storage address to show that
    // the pool is never reallocated while it overflows.
    const size_t capacity = a->props().size();
    const Animator::Prop* storage = a->props().data();
    a->setTrigger("Burst");
    for (int i = 0; i < 20; ++i) a->advance(0.1f);  // 20 bursts of 20, each living 5 s
    EXPECT_EQ(a->props().size(), capacity);
    EXPECT_EQ(a->props().data(), storage);
    EXPECT_EQ(live(*a).size(), capacity);
    // No prop reaches its 5 s life in these 2 s, so the older ones can be gone only because newer
    // ones took their slots.
    for (const Animator::Prop* p : live(*a)) EXPECT_LT(p->age, 0.5f);  // old ones gave way
}

TEST_F(AnimatorTest, MissingTargetIsLoggedOnceAndItsTracksSkipped) {
    auto a = make(R"({"entry": "A", "states": {"A": {"duration": 1, "loop": true, "tracks": [
        {"target": "Tail", "property": "offsetX", "keys": [[0, 5]]},
        {"target": "Tail", "property": "offsetY", "keys": [[0, 5]]},
        {"target": "Body", "property": "offsetX", "keys": [[0, 7]]}]}}})");
    // Two tracks name the absent Tail and two steps are played, so a single log line covers the
    // repeats across both tracks and frames.
    a->advance(0.1f);
    a->advance(0.1f);
    EXPECT_EQ(logged("no object \"Tail\""), 1);
    // The track after the skipped ones still takes effect.
    EXPECT_EQ(body->animated.offset.x, 7);
}

}  // namespace
}  // namespace fh
