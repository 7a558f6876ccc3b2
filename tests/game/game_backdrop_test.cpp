// The scrolling backdrop: the layers' loop arithmetic and the strips' wrap and velocity.
#include <gtest/gtest.h>

#include "game_level_fixture.h"

namespace fh::game::testing {
namespace {

// The result lies from 0 up to but not including the length, for negative input too: -200 in a
// loop of 1000 gives 800. A length of zero or below gives 0, so a layer without width is not
// divided by.
TEST(RepeatTest, OffsetWithinTheLoop) {
    struct Case {
        float t, length, offset;
    };
    const Case cases[] = {
        {0, 1000, 0},      {250, 1000, 250},       {1000, 1000, 0}, {3000, 1000, 0}, {2500, 1000, 500},
        {-200, 1000, 800}, {999.5f, 1000, 999.5f}, {5, 0, 0},       {5, -10, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(repeat(c.t, c.length), c.offset, 1e-3) << c.t << " / " << c.length;
}

class BackdropTest : public LevelFixture {
protected:
    BackdropTest() {
        // Speed and depth are set and the start position is taken before begin(), so the tests
        // compare against the authored place. Only x and y of hillsStart serve for that, since
        // placing the layer sets z to 0.
        hillsLayer->scrollSpeed = 300;
        hillsLayer->object().localPosition.z = 7;  // authored depth never survives a placement
        hillsStart = hillsLayer->object().worldPosition();
        begin();
    }
    float hillsX() const { return hillsLayer->object().worldPosition().x; }
    Vec3 hillsStart;
};

TEST_F(BackdropTest, LayerLengthComesFromItsRectangleAndTheCanvasScale) {
    EXPECT_FLOAT_EQ(hillsLayer->length, 1000);
    EXPECT_EQ(engine.time().targetFrameRate, Parallax::kTargetFrameRate);
}

TEST_F(BackdropTest, AWalkingLayerScrollsByTimeSpeedAndGameSpeed) {
    game->gameSpeed = 2;
    const float before = hillsLayer->walkTime;
    frame();
    // walkTime is a distance, not a time: frame time * scrollSpeed * gameSpeed. At double game
    // speed a thirtieth of a second adds 20 units.
    EXPECT_NEAR(hillsLayer->walkTime - before, GameFixture::kFrame * 300 * 2, 1e-3);
    EXPECT_NEAR(hillsX(), hillsStart.x - repeat(hillsLayer->walkTime, 1000), 1e-3);
    EXPECT_EQ(hillsLayer->object().worldPosition().z, 0);
    EXPECT_EQ(hillsLayer->object().worldPosition().y, hillsStart.y);
}

TEST_F(BackdropTest, AHeldOrFrozenLayerStandsStill) {
    // Each pass stops the layer by one cause alone: first not walking with time running, then
    // walking with time at scale 0.
    for (bool walking : {false, true}) {
        TheGameController::isWalking = walking;
        engine.setTimeScale(walking ? 0.0f : 1.0f);
        const float walkTime = hillsLayer->walkTime;
        const float x = hillsX();
        frame(3);
        EXPECT_EQ(hillsLayer->walkTime, walkTime);
        EXPECT_EQ(hillsX(), x);
    }
}

TEST_F(BackdropTest, AnExactMultipleOfTheLengthStandsAtTheStart) {
    hillsLayer->walkTime = 3000;
    // RestartUpdate places the layer from walkTime without running a frame, so 3000 is tested
    // exactly, with nothing added.
    hillsLayer->RestartUpdate();
    EXPECT_FLOAT_EQ(hillsX(), hillsStart.x);
}

TEST_F(BackdropTest, BelowZeroTheLayerComesBackThenGoesOnAgain) {
    TheGameController::isWalking = false;
    hillsLayer->walkTime = -30;
    hillsLayer->RestartUpdate();  // placed although not walking
    // Below zero the offset is the plain distance from zero, 30, and not the looped value, which
    // would be 970 and put the layer almost a full length away.
    EXPECT_FLOAT_EQ(hillsX(), hillsStart.x - 30);
    TheGameController::isWalking = true;
    float x = hillsX();
    frame(2);  // walkTime -30 -> -10: the offset shrinks, the layer moves toward +x
    EXPECT_GT(hillsX(), x);
    frame(2);  // -10 -> +10: past zero it moves toward -x again
    // x is read again because -10 and +10 both place the layer 10 left of its start; the next
    // frame takes it to 20.
    x = hillsX();
    frame(1);
    EXPECT_LT(hillsX(), x);
}

TEST_F(BackdropTest, StripWrapsOnlyStrictlyPastItsWidth) {
    SceneObject& ground = strip->object();
    const float width = ground.size.x;
    TheGameController::isWalking = false;
    ground.setWorldPosition({-width, -450, 3});
    // Calling onFrame directly keeps the strip exactly at the edge, where it must not wrap yet.
    strip->onFrame();
    EXPECT_FLOAT_EQ(ground.worldPosition().x, -width);
    EXPECT_EQ(ground.body->velocity, (Vec2{0, 0}));

    TheGameController::isWalking = true;
    ground.setWorldPosition({-width - 0.5f, -450, 3});
    strip->onFrame();
    // The wrap adds two widths, -width - 0.5 + 2 * width, and so keeps the half unit of overshoot.
    // Snapping to width instead would shift the strip against its neighbour.
    EXPECT_FLOAT_EQ(ground.worldPosition().x, width - 0.5f);
    EXPECT_EQ(ground.worldPosition().z, 0);
    EXPECT_EQ(ground.body->velocity, (Vec2{game->bgSpeed, 0})) << "the same frame also sets the velocity";
}

TEST_F(BackdropTest, GameOverStopsTheStripsButNotTheLayers) {
    game->isGameOver = true;
    const float walkTime = hillsLayer->walkTime;
    frame();
    EXPECT_EQ(strip->object().body->velocity, (Vec2{0, 0}));
    // The layers do not look at isGameOver; they go on as long as the player is walking and time
    // runs.
    EXPECT_GT(hillsLayer->walkTime, walkTime);
    game->isGameOver = false;
    frame();
    EXPECT_EQ(strip->object().body->velocity, (Vec2{game->bgSpeed, 0}));
}

TEST_F(BackdropTest, RestartShiftsAStripWithoutChangingItsVelocity) {
    SceneObject& ground = strip->object();
    ground.body->velocity = {-300, 0};
    const Vec3 p = ground.worldPosition();
    strip->Restart();
    // The shift is relative to where the strip stands, not a return to a fixed place.
    EXPECT_FLOAT_EQ(ground.worldPosition().x, p.x + RepeatingBackground::kRestartShift);
    EXPECT_EQ(ground.body->velocity, (Vec2{-300, 0}));
}

}  // namespace
}  // namespace fh::game::testing
