// The level scene's flow: the resume prompt, placing hurdles, the rewind after a failure,
// the character's stop and walk-on, and the darkness of the third level.
#include <gtest/gtest.h>

#include "game_level_fixture.h"

namespace fh::game::testing {
namespace {

// Adds nothing to the fixture; it gives the plain tests a suite of their own beside the
// parameterised ResumeTest, since GoogleTest wants one fixture class per suite. Stored progress
// has to be set before begin(), because the scene start reads it to choose between the prompt and
// a fresh start.
class FlowTest : public LevelFixture {};

struct ResumeCase {
    const char* what;
    int levelShift;  // stored playing level relative to this scene's level index
    int stage;
    bool prompt;
};

class ResumeTest : public LevelFixture, public ::testing::WithParamInterface<ResumeCase> {};

// The prompt needs both conditions at once: the stored level equals this scene's index and the
// stored stage lies in 1 to 4. Stage 5 is past the last hurdle index, 4, so it begins afresh just
// like stage 0.
TEST_P(ResumeTest, PromptOnlyForThisLevelLeftAtStationsOneToFour) {
    const ResumeCase& c = GetParam();
    leftAt(c.stage);
    // Overwrites the level that leftAt() has just stored. With levelShift 1 the store names the
    // next level, so stage 3, though in range, must not raise the prompt.
    LevelController::PlayingLevel(prefs(), engine.activeScenePosition() - 2 + c.levelShift);
    engine.setTimeScale(0);  // a level clear in the previous scene leaves time frozen
    // Drops the log entries of the setup's own writes, so the later check on "pref" sees only what
    // begin() stores.
    clear();
    begin();

    EXPECT_EQ(game->continueLeft_Panel->activeSelf(), c.prompt);
    EXPECT_EQ(engine.timeScale(), c.prompt ? 0.0f : 1.0f);
    // Hurdles are built inactive, so an active hurdle 0 proves that the fresh start placed it.
    EXPECT_EQ(hurdleObject(0).activeSelf(), !c.prompt);
    if (c.prompt) {
        EXPECT_TRUE(named("pref").empty()) << "the HUD must not store anything before the answer";
        EXPECT_EQ(LevelController::PlayingStage(prefs()), c.stage);
    } else {
        // The fresh start overwrites whatever was stored with this scene's level and stage 0.
        EXPECT_EQ(LevelController::PlayingLevel(prefs()), game->completedLevel);
        EXPECT_EQ(LevelController::PlayingStage(prefs()), 0);
        EXPECT_EQ(hud->currentLevelStation, "L0S0");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stages, ResumeTest,
    ::testing::Values(ResumeCase{"stage 0", 0, 0, false}, ResumeCase{"stage 1", 0, 1, true},
                      ResumeCase{"stage 4", 0, 4, true}, ResumeCase{"cleared level", 0, 5, false},
                      ResumeCase{"another level", 1, 3, false}, ResumeCase{"negative stage", 0, -1, false}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names and needs them
        // unique, so "stage 4" becomes "stage_4".
        std::string n = info.param.what;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST_F(FlowTest, ContinueSaveResumesAtTheStoredStage) {
    leftAt(3);
    begin();
    game->ContinueSave();
    frame();

    EXPECT_FALSE(game->continueLeft_Panel->activeSelf());
    EXPECT_EQ(engine.timeScale(), 1.0f);
    EXPECT_EQ(game->completedStation, 3);
    // Exactly one hurdle may be up: those before the stored stage are not placed again on resume.
    for (int k = 0; k < kStations; ++k) EXPECT_EQ(hurdleObject(k).activeSelf(), k == 3) << k;
    EXPECT_EQ(hurdleObject(3).worldPosition(), game->hurdlePos[3]->worldPosition());
    EXPECT_EQ(hud->currentLevelStation, "L0S3");
    EXPECT_EQ(LevelController::PlayingStage(prefs()), 3);
}

TEST_F(FlowTest, RestartSaveBeginsAtStationZeroAndStoresStageZero) {
    leftAt(2);
    begin();
    game->RestartSave();
    frame();

    EXPECT_EQ(game->completedStation, 0);
    EXPECT_TRUE(hurdleObject(0).activeSelf());
    EXPECT_FALSE(hurdleObject(2).activeSelf());
    EXPECT_EQ(LevelController::PlayingStage(prefs()), 0);
    EXPECT_EQ(engine.timeScale(), 1.0f);
}

TEST_F(FlowTest, UpdateHurdlesPlacesTheCurrentHurdleAndNothingOnceCleared) {
    begin();
    game->setCompletedStation(1);
    game->UpdateHurdles();
    EXPECT_TRUE(hurdleObject(1).activeSelf());
    EXPECT_EQ(hurdleObject(1).worldPosition(), game->hurdlePos[1]->worldPosition());
    EXPECT_TRUE(hurdleObject(0).activeSelf()) << "the solved hurdle stays until the walk-on removes it";

    // Station 5 means every hurdle is solved, so there is no index left to place. The loop starts
    // at 2 because hurdles 0 and 1 are already up from the steps above.
    game->setCompletedStation(5);
    game->UpdateHurdles();
    for (int k = 2; k < kStations; ++k) EXPECT_FALSE(hurdleObject(k).activeSelf()) << k;
}

// The range ends at 5, one more than the last hurdle index, as 5 stands for a cleared level: -2
// becomes 0 and 9 becomes 5.
TEST_F(FlowTest, CompletedStationStaysWithinTheHurdles) {
    for (auto [in, out] : {std::pair{-2, 0}, {0, 0}, {5, 5}, {9, 5}}) {
        game->setCompletedStation(in);
        EXPECT_EQ(game->completedStation, out) << in;
    }
}

// The rewind takes 500 off each layer's walkTime: 2600 becomes 2100 and 300 becomes -200. The
// hills then stand 200 left of their start, while the strip moves 300 to the right and keeps its
// height.
TEST_F(FlowTest, RestartHurdleIdlesTheHurdleAndRewindsTheBackdrop) {
    const Vec3 hillsStart = hillsLayer->object().worldPosition();  // taken as the layer's start
    begin();
    hillsLayer->walkTime = 300;  // below the rewind: goes negative, the offset uses its magnitude
    trackLayer->walkTime = 2600;
    const Vec3 stripBefore = strip->object().worldPosition();
    TheGameController::isWalking = false;
    clear();
    game->RestartHurdle();

    EXPECT_EQ(triggers(hurdleObject(0)), std::vector<std::string>{"IDLE"});
    EXPECT_EQ(triggers(*effect), std::vector<std::string>{"ClearScreen"});
    EXPECT_FLOAT_EQ(hillsLayer->walkTime, -200);
    EXPECT_FLOAT_EQ(trackLayer->walkTime, 2100);
    // Placed at once, although the world is not walking.
    EXPECT_FLOAT_EQ(hillsLayer->object().worldPosition().x, hillsStart.x - 200);
    EXPECT_FLOAT_EQ(strip->object().worldPosition().x, stripBefore.x + 300);
    EXPECT_FLOAT_EQ(strip->object().worldPosition().y, stripBefore.y);
}

// The tag of the touched object decides: "ObjectStopper" stops the character, the drop zone's tag
// does not. The second contact with the stopper must add no trigger, which the one-element lists
// prove.
TEST_F(FlowTest, CharacterStopsOnceAtTheStopperOnly) {
    begin();
    SceneObject& stopper = *hurdleObject(0).find("Zones/Stopper");
    SceneObject& drop = *hurdleObject(0).find("Zones/DropZone");
    clear();

    player->onContactBegin(drop);
    EXPECT_TRUE(TheGameController::isWalking);
    EXPECT_FALSE(player->stopped());

    player->onContactBegin(stopper);
    player->onContactBegin(stopper);
    EXPECT_FALSE(TheGameController::isWalking);
    EXPECT_TRUE(player->stopped());
    EXPECT_EQ(triggers(player->object()), std::vector<std::string>{"Idle"});
    EXPECT_EQ(triggers(hud->object()), std::vector<std::string>{"ShowObjective"});

    // After a failed attempt and Continue, the next stop shows only the objects panel.
    hud->ContinueButton();
    // Removes the triggers fired by ContinueButton() itself, so that only those of the next stop
    // are compared.
    clear();
    player->onContactBegin(stopper);
    EXPECT_EQ(triggers(hud->object()), std::vector<std::string>{"ShowOnlyObjectsPanel"});
}

// The two layers are treated differently: the run-away weight drops back to 0, while the dark
// weight stays at 1, so a retry in a dark level remains dark.
TEST_F(FlowTest, RestartCharacterPutsTheCharacterBackButKeepsItDark) {
    begin();
    player->GoDark();
    player->RunAway();
    player->object().setWorldPosition({900, 10, 5});
    player->onContactBegin(*hurdleObject(0).find("Zones/Stopper"));
    clear();
    player->RestartCharacter();

    EXPECT_EQ(player->object().worldPosition(), PlayerController::kRestartPosition);
    EXPECT_EQ(farmerAnim->layerWeight(PlayerController::kRunAwayLayer), 0.0f);
    EXPECT_EQ(farmerAnim->layerWeight(PlayerController::kDarkLayer), 1.0f);
    EXPECT_FALSE(player->stopped());
    EXPECT_EQ(triggers(player->object()), std::vector<std::string>{"Walk"});
}

// Layer "2" is the index of "Dark" in the fixture's list of Base, RunAway, Dark. The log holds its
// values as text, hence the string comparisons.
TEST_F(FlowTest, DarknessTriggersAndWeights) {
    begin();
    clear();
    player->GoDark();
    player->GoUnDark();
    EXPECT_EQ(triggers(player->object()), std::vector<std::string>{"Dark"}) << "undark fires no trigger";
    auto weights = named("weight");
    ASSERT_EQ(weights.size(), 2u);
    EXPECT_EQ(weights[0]["layer"], "2");
    EXPECT_EQ(weights[0]["value"], "1");
    EXPECT_LT(indexOf("weight"), indexOf("trigger")) << "the layer is raised before the trigger";
    EXPECT_EQ(weights[1]["value"], "0");
}

TEST_F(FlowTest, WalkOnRemovesTheSolvedHurdleTwentyGameSecondsLater) {
    begin();
    // Taken while the hurdle still exists, since the last check has to find the removal by its
    // path.
    const std::string hurdlePath = hurdleObject(0).path();
    player->onContactBegin(*hurdleObject(0).find("Zones/Stopper"));
    player->ContinueWalk(&hurdleObject(0));
    EXPECT_FALSE(player->stopped());
    EXPECT_EQ(triggers(player->object()).back(), "Walk");

    seconds(10);
    engine.setTimeScale(0);
    seconds(30);  // frozen time: the wait stands still
    EXPECT_EQ(indexOf("removed"), -1);
    engine.setTimeScale(1);
    // Running time is now 10 + 9.5 = 19.5 seconds, just short of twenty; the 30 frozen seconds do
    // not count. One more second makes 20.5 and passes the limit.
    seconds(9.5);
    EXPECT_EQ(indexOf("removed"), -1);
    seconds(1);
    EXPECT_NE(indexOf("removed", "object", hurdlePath), -1);
}

class DarkLevelTest : public LevelFixture {
protected:
    // Level index 2 gives the hurdles the station ids 10 to 14, from level * 5 + k.
    DarkLevelTest() : LevelFixture(2) {}
};

TEST_F(DarkLevelTest, TheFirstHurdleOfTheThirdLevelDarkensTheCharacter) {
    begin();
    frame();  // the hurdle placed at scene start runs its own start step
    EXPECT_EQ(triggers(player->object()), std::vector<std::string>{"Dark"});
    EXPECT_EQ(farmerAnim->layerWeight(PlayerController::kDarkLayer), 1.0f);
}

// The darkening comes from the first hurdle's start step, not from the level as such. On resume at
// stage 2 that hurdle is never activated, and two frames give the resumed one time to run its own
// start.
TEST_F(DarkLevelTest, ResumingTheThirdLevelLaterLeavesTheCharacterLit) {
    leftAt(2);
    begin();
    game->ContinueSave();
    frame(2);
    EXPECT_TRUE(triggers(player->object()).empty());
}

}  // namespace
}  // namespace fh::game::testing
