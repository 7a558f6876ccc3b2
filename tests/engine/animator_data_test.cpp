// Reading animation controllers, and sampling their tracks.
#include "engine/data/animator_data.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/data/scene_library.h"
#include "platform/animator.h"

namespace fh {
namespace {

// Feeds JSON text to parseAnimatorController and hand-built tracks to sampleTrack and
// samplePicture, and compares the results with fixed values. The JSON stands in the tests, and
// this path goes along as the name the controller keeps and errors begin with. Good input is
// checked through the returned controller, bad input through the text of the DataError, with one
// table row for each mistake. The sampling tests build their tracks in code, so a parser failure
// cannot disturb them.
constexpr const char* kFile = "assets/animators/Farmer.json";

TEST(AnimatorData, ReadsAControllerWithDefaultsFilledIn) {
    // What this text leaves out matters as much as what it holds: RunAway has no entry state,
    // Stand has no duration, prop A has no endSize and nothing sets unscaledTime. Each gap is
    // checked below as a default.
    auto c = parseAnimatorController(R"({
        // comments are allowed in authored files
        "layers": ["Base", "RunAway", "Dark"],
        "weights": [1, 0.25, 0],
        "entry": "Walk",
        "entries": {"Dark": "Lit"},
        "states": {
            "Walk": {"duration": 0.6, "loop": true,
                     "tracks": [{"target": "Body", "property": "offsetY", "ease": "smooth",
                                 "keys": [[0, 0], [0.3, 12], [0.6, 0]]},
                                {"property": "visible", "keys": [[0, true], [0.3, 0]]},
                                {"property": "picture", "keys": [[0, "🧑‍🌾"]]}]},
            "Stand": {"next": "Walk",
                      "props": [{"time": 0.9, "picture": "B"}, {"time": 0.1, "picture": "A", "size": 30}]},
            "Lit": {"layer": "Dark"}
        },
        "triggers": {"Idle": "Stand"}
    })",
                                     kFile);
    EXPECT_EQ(c->file, kFile);
    EXPECT_EQ(c->layers, (std::vector<std::string>{"Base", "RunAway", "Dark"}));
    EXPECT_EQ(c->defaultWeights, (std::vector<float>{1, 0.25f, 0}));
    // One element per layer, in layer order: "entry" fills the base layer, "entries" fills Dark by
    // name, and RunAway, named in neither, gets an empty string.
    EXPECT_EQ(c->layerEntries, (std::vector<std::string>{"Walk", "", "Lit"}));
    EXPECT_FALSE(c->unscaledTime);

    const AnimatorState* walk = c->state("Walk");
    // An assertion rather than an expectation, because the next lines dereference the pointer. The
    // same goes for the size check before the tracks are indexed.
    ASSERT_NE(walk, nullptr);
    EXPECT_TRUE(walk->clip.loop);
    ASSERT_EQ(walk->clip.tracks.size(), 3u);
    EXPECT_EQ(walk->clip.tracks[0].target, "Body");
    EXPECT_EQ(walk->clip.tracks[0].ease, Track::Ease::Smooth);
    EXPECT_EQ(walk->clip.tracks[1].keys[0].value, 1);  // true reads as 1
    EXPECT_EQ(walk->clip.tracks[2].keys[0].picture, "🧑‍🌾");

    const AnimatorState* stand = c->state("Stand");
    ASSERT_NE(stand, nullptr);
    // Stand gives no duration, and the clip still lasts 1 second.
    EXPECT_EQ(stand->clip.duration, 1);
    // Spawns are kept in time order; unspecified endSize follows size.
    ASSERT_EQ(stand->clip.props.size(), 2u);
    // A is written second but appears at 0.1 s, ahead of B at 0.9 s, so it must end up at index 0.
    EXPECT_EQ(stand->clip.props[0].picture, "A");
    EXPECT_EQ(stand->clip.props[0].endSize, 30);
    // The JSON names the layer "Dark"; the parsed state holds its index in the layer list.
    EXPECT_EQ(c->state("Lit")->layer, 2);

    // Compares addresses: a trigger lookup must give the very state object that state() gives, not
    // an equal copy.
    EXPECT_EQ(c->stateForTrigger("Idle"), stand);
    EXPECT_EQ(c->stateForTrigger("Walk"), walk);  // no mapping: the state of that name
    EXPECT_EQ(c->stateForTrigger("Jump"), nullptr);
}

TEST(AnimatorData, MinimalControllerHasOneBaseLayer) {
    auto c = parseAnimatorController(R"({"states": {}})", kFile);
    EXPECT_EQ(c->layers, std::vector<std::string>{"Base"});
    EXPECT_EQ(c->defaultWeights, std::vector<float>{1});
    // Leaving "entry" out is allowed and reads as an empty string, while naming a state that does
    // not exist is an error, as the table below shows.
    EXPECT_EQ(c->entry, "");
}

// One faulty controller and the error it must give. The message is written without the file name,
// which the test puts in front.
struct BadCase {
    const char* json;
    const char* message;
};

// Holds no state; it only ties the BadCase parameter to the TEST_P below.
class AnimatorDataErrors : public ::testing::TestWithParam<BadCase> {};

// Compares the whole message, so a change of wording in the parser has to be matched in the table.
// An exception of another type is not caught here and fails the test as well.
TEST_P(AnimatorDataErrors, NameTheFileAndTheField) {
    try {
        parseAnimatorController(GetParam().json, kFile);
        // Reached only when the parser accepts the bad text. FAIL records the failure and returns
        // from the test, so the handler below does not hide it.
        FAIL() << "accepted " << GetParam().json;
    } catch (const DataError& e) {
        EXPECT_EQ(std::string(e.what()), std::string(kFile) + ": " + GetParam().message);
        EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
    }
}

// Each row holds one mistake, except the first: there tracks[1] lacks its property and tracks[2]
// misspells it, and only tracks[1] is reported, so parsing stops at the first error in order.
// Paths count from 0, and within a key index 0 is the time and 1 the value: keys[1][0] is the time
// of the second key. In the duplicate row, tracks 0 and 2 clash although another property of the
// same target stands between them.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimatorDataErrors,
    ::testing::Values(
        BadCase{R"({"states": {"Walk": {"tracks": [{"keys": [[0, 0]], "property": "offsetX"}, {},
                 {"property": "ofsetX", "keys": [[0, 1]]}]}}})",
                "states.Walk.tracks[1]: missing \"property\""},
        BadCase{R"({"states": {"Walk": {"tracks": [{"property": "ofsetX", "keys": [[0, 1]]}]}}})",
                "states.Walk.tracks[0].property: unknown property \"ofsetX\""},
        BadCase{R"({"states": {"Walk": {"tracks": [{"target": "Arm", "property": "rotation", "keys": [[0, 0]]},
                 {"target": "Arm", "property": "offsetX", "keys": [[0, 0]]},
                 {"target": "Arm", "property": "rotation", "keys": [[0.5, 30]]}]}}})",
                "states.Walk.tracks[2]: animates the same property of \"Arm\" as tracks[0]; merge their keys "
                "into one track"},
        BadCase{R"({"states": {"Walk": {"duraton": 1}}})", "states.Walk.duraton: unknown field"},
        BadCase{R"({"states": {"Walk": {"duration": "1"}}})",
                "states.Walk.duration: expected a number, found a string"},
        BadCase{R"({"states": {"Walk": {"loop": true, "duration": 0}}})",
                "states.Walk.duration: a looping clip needs a duration above 0"},
        BadCase{R"({"states": {"Walk": {"loop": true, "next": "Walk"}}})",
                "states.Walk.next: a looping clip never ends, so it has no next"},
        BadCase{R"({"states": {"Walk": {"next": "Run"}}})", "states.Walk.next: no state \"Run\""},
        BadCase{R"({"layers": ["Base", "Top"], "states": {"Walk": {"next": "Up"}, "Up": {"layer": 1}}})",
                "states.Walk.next: state \"Up\" plays on another layer"},
        BadCase{R"({"states": {"Walk": {"layer": 1}}})",
                "states.Walk.layer: no layer 1 (the controller has 1)"},
        BadCase{R"({"states": {"Walk": {"layer": "Dark"}}})", "states.Walk.layer: no layer \"Dark\""},
        BadCase{
            R"({"states": {"W": {"tracks": [{"property": "alpha", "ease": "bouncy", "keys": [[0, 1]]}]}}})",
            "states.W.tracks[0].ease: unknown ease \"bouncy\" (linear, step or smooth)"},
        BadCase{R"({"states": {"W": {"tracks": [{"property": "alpha", "keys": []}]}}})",
                "states.W.tracks[0].keys: a track needs at least one key"},
        BadCase{R"({"states": {"W": {"tracks": [{"property": "alpha", "keys": [[0.5, 1], [0.2, 0]]}]}}})",
                "states.W.tracks[0].keys[1][0]: keys must be in time order"},
        BadCase{R"({"states": {"W": {"duration": 1, "tracks": [{"property": "alpha", "keys": [[2, 1]]}]}}})",
                "states.W.tracks[0].keys[0][0]: key after the end of the clip"},
        BadCase{R"({"states": {"W": {"tracks": [{"property": "alpha", "keys": [[0]]}]}}})",
                "states.W.tracks[0].keys[0]: expected [time, value]"},
        BadCase{R"({"states": {"W": {"tracks": [{"property": "picture", "keys": [[0, 3]]}]}}})",
                "states.W.tracks[0].keys[0][1]: expected a string, found a number"},
        BadCase{R"({"states": {"W": {"props": [{"time": 0}]}}})", "states.W.props[0]: missing \"picture\""},
        BadCase{R"({"states": {"W": {"props": [{"picture": "x", "life": 0}]}}})",
                "states.W.props[0].life: a prop's life must be above 0 seconds"},
        BadCase{R"({"states": {"W": {"props": [{"picture": "x", "count": 0}]}}})",
                "states.W.props[0].count: expected 1 to 64"},
        BadCase{R"({"states": {"W": {"props": [{"picture": "x", "offset": [1]}]}}})",
                "states.W.props[0].offset: expected [x, y]"},
        BadCase{R"({"layers": ["Base", "Run"], "weights": [1], "states": {}})",
                "weights: expected 2 weights, one per layer"},
        BadCase{R"({"layers": ["Base", "Run"], "weights": [0.5, 1], "states": {}})",
                "weights[0]: the base layer always has weight 1"},
        BadCase{R"({"layers": ["Base", "Run"], "weights": [1, 2], "states": {}})",
                "weights[1]: a weight is 0 to 1"},
        BadCase{R"({"layers": ["Base", "Base"], "states": {}})", "layers[1]: layer \"Base\" named twice"},
        BadCase{R"({"entry": "Walk", "states": {}})", "entry: no state \"Walk\""},
        BadCase{R"({"layers": ["Base", "Top"], "entry": "Up", "states": {"Up": {"layer": 1}}})",
                "entry: state \"Up\" is not on the base layer"},
        BadCase{R"({"layers": ["Base", "Top"], "entries": {"Top": "Walk"}, "states": {"Walk": {}}})",
                "entries.Top: state \"Walk\" plays on another layer"},
        BadCase{R"({"triggers": {"Idle": "Stand"}, "states": {}})", "triggers.Idle: no state \"Stand\""},
        BadCase{R"({"triggers": {"Idle": 3}, "states": {}})",
                "triggers.Idle: expected a string, found a number"},
        BadCase{R"({"stats": {}})", "stats: unknown field"}, BadCase{R"({})", "missing \"states\""},
        BadCase{R"([1, 2])", "expected an object, found a list"}));

TEST(AnimatorData, BrokenJsonNamesTheFileAndPlace) {
    try {
        // The comma stands where a key or a closing brace must come, so this fails as JSON before
        // the parser can look at any field.
        parseAnimatorController("{\"states\": {,}}", kFile);
        FAIL();
    } catch (const DataError& e) {
        std::string what = e.what();
        // rfind with start position 0 can match only at the very beginning, which makes this a
        // "starts with" check.
        EXPECT_EQ(what.rfind(std::string(kFile) + ": ", 0), 0u) << what;
        EXPECT_NE(what.find("line 1"), std::string::npos) << what;
        // The JSON library's own exception tag must not show through. The rest of its wording is
        // left unchecked, unlike the exact messages in the table above.
        EXPECT_EQ(what.find("json.exception"), std::string::npos) << what;
    }
}

// --- Sampling -------------------------------------------------------------------------------

Track track(Track::Property p, Track::Ease ease, std::vector<std::pair<float, float>> keys) {
    Track t;
    t.property = p;
    t.ease = ease;
    // The third member is the key's picture, which stays empty for tracks of numbers.
    for (auto [time, value] : keys) t.keys.push_back({time, value, ""});
    return t;
}

// One sampling time and the value expected there; `what` labels the row when it fails.
struct SampleCase {
    const char* what;
    Track::Property property;
    Track::Ease ease;
    float time;
    float expected;
};

TEST(AnimatorSample, TracksEaseBetweenKeysAndHoldOutside) {
    using P = Track::Property;
    using E = Track::Ease;
    // Keys: 0 at 0.2 s, 10 at 0.6 s, then a jump to 20 at 0.6 s, 20 at 1 s.
    const std::vector<std::pair<float, float>> keys{{0.2f, 0}, {0.6f, 10}, {0.6f, 20}, {1, 20}};
    // The first two keys span 0.4 s, so 0.3 s is a quarter of the way: linear gives 2.5, and
    // smooth gives 3 * 0.25^2 - 2 * 0.25^3 = 0.15625 of 10. At 0.4 s both curves meet at 5. The
    // last row asks for linear easing at 0.5 s, which would give 7.5, but a visible track holds
    // its earlier key's 0.
    const SampleCase cases[] = {
        {"before the first key", P::OffsetX, E::Linear, 0, 0},
        {"linear middle", P::OffsetX, E::Linear, 0.4f, 5},
        {"linear quarter", P::OffsetX, E::Linear, 0.3f, 2.5f},
        {"smooth quarter", P::OffsetX, E::Smooth, 0.3f, 10 * 0.15625f},
        {"smooth middle", P::OffsetX, E::Smooth, 0.4f, 5},
        {"step holds the earlier key", P::OffsetX, E::Step, 0.59f, 0},
        {"keys at one time jump to the later", P::OffsetX, E::Linear, 0.6f, 20},
        {"after the last key", P::OffsetX, E::Linear, 5, 20},
        {"visible always steps", P::Visible, E::Linear, 0.5f, 0},
    };
    for (const SampleCase& c : cases)
        EXPECT_NEAR(sampleTrack(track(c.property, c.ease, keys), c.time), c.expected, 1e-4f) << c.what;
}

TEST(AnimatorSample, PicturesStepFromKeyToKey) {
    Track t;
    t.property = Track::Property::Picture;
    t.keys = {{0.5f, 0, "🔥"}, {1, 0, "💨"}};
    // Time 0 lies before the first key and still shows that key's picture. A change takes effect
    // exactly at its key: 0.99 s has the old picture, 1 s the new one.
    const std::pair<float, const char*> cases[] = {{0, "🔥"}, {0.5f, "🔥"}, {0.99f, "🔥"}, {1, "💨"}, {3, "💨"}};
    for (auto [time, picture] : cases) {
        const std::string* p = samplePicture(t, time);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(*p, picture) << time;
    }
    // A track without keys has no picture to hold, so the answer is null rather than an empty
    // string.
    EXPECT_EQ(samplePicture(Track{}, 0), nullptr);
}

}  // namespace
}  // namespace fh
