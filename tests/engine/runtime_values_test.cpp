// Values that would freeze or poison the game are stopped where they enter: a game-time
// scale of infinity or NaN is refused (time runs on as it did), and a NaN or endless
// volume or pan never reaches the mix.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/trace.h"

namespace fh {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(RuntimeValues, ATimeScaleOfNoNumberOrNoEndIsRefused) {
    struct Case {
        float scale;
        float kept;
        bool logged;
    } cases[] = {
        {kInf, 1.5f, true}, {-kInf, 1.5f, true}, {kNaN, 1.5f, true},
        {-2, 0, false},  // time never runs backwards: it stops
        {0.25f, 0.25f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        Engine engine;
        engine.setTimeScale(1.5f);
        engine.setTimeScale(c.scale);
        EXPECT_EQ(engine.timeScale(), c.kept);
        EXPECT_EQ(engine.log().lines().size(), c.logged ? 1u : 0u);
        engine.frame(1.0f / 30);
        EXPECT_TRUE(std::isfinite(engine.time().dt));
    }
}

TEST(RuntimeValues, NoVolumeOrPanPoisonsTheMix) {
    const Clip clip{"c", std::vector<float>(100, 0.5f)};
    struct Case {
        float volume, pan;
        float left, right;  // the first frame, after the voice's cut-in
    } cases[] = {
        {kNaN, 0, 0, 0},
        {kInf, 0, 0.5f, 0.5f},   // as loud as a clip plays
        {-kInf, 0, 0, 0},
        {1, kNaN, 0.5f, 0.5f},   // in the middle
        {1, kInf, 0, 0.5f},      // hard right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << " " << c.pan);
        Trace trace;
        std::string traced;
        trace.setListener([&](std::string_view event, const auto& fields) {
            if (event == "sound") traced = fields.at(1).second;
        });
        Audio audio(trace);
        audio.effects().playOneShot(&clip, c.volume, c.pan);
        std::vector<float> out(2 * 50);
        audio.mix(out.data(), 50);
        for (float s : out) ASSERT_TRUE(std::isfinite(s));
        EXPECT_NEAR(out[2 * 40], c.left, 2e-4f);
        EXPECT_NEAR(out[2 * 40 + 1], c.right, 2e-4f);
        EXPECT_TRUE(traced == "0" || traced == "1") << traced;
    }
}

}  // namespace
}  // namespace fh
