// The option script frame: building a routine runs nothing, steps run their actions in
// order then wait, the success tail's order, a missing clip, and waits in game time.
#include <gtest/gtest.h>

#include "game_level_fixture.h"
#include "scripts/level01.h"
#include "scripts/option_script.h"

namespace fh::game::testing {
namespace {

// Checks the routines that script() builds, first by stepping them by hand with advance(), then by
// giving them to the engine, where their waits run in game time. Actions are callables that take a
// ScriptContext, so note() can slip in one that only writes to the log and thereby shows the
// order. Tests that touch the HUD, the player or the hurdles call begin() first.
class ScriptFrameTest : public LevelFixture {
protected:
    // The action keeps a pointer to the fixture, so it must not run after the test has ended.
    Action note(std::string what) {
        return [this, what = std::move(what)](const ScriptContext&) { log.push_back(what); };
    }
    Clips clips;
    std::vector<std::string> log;
};

TEST_F(ScriptFrameTest, BuildingRunsNothingAndEachAdvanceRunsOneStep) {
    Routine r = script(nullptr, clips,
                       {
                           {note("a"), note("b"), wait(0.74f)},
                           {wait(1.86f)},  // a step that only delays
                           {note("c")},
                       });
    EXPECT_TRUE(log.empty());
    // advance() runs one step up to its wait and returns true while the routine is suspended
    // there, with the seconds to wait in current(). The last step has no wait, so its actions run
    // and the same call returns false.
    EXPECT_TRUE(r.advance());
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_FLOAT_EQ(r.current(), 0.74f);
    EXPECT_TRUE(r.advance());
    EXPECT_EQ(log.size(), 2u);
    EXPECT_FLOAT_EQ(r.current(), 1.86f);
    EXPECT_FALSE(r.advance());
    EXPECT_EQ(log.back(), "c");
    EXPECT_FALSE(r.advance()) << "a finished routine stays finished";
    // Still three entries: the extra advance() did not run "c" again.
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(ScriptFrameTest, ASoundIndexTheStationLacksPlaysNothingAndIsReportedOnce) {
    begin();
    Clip clip{"moo", {}};
    clips = {&clip};
    clear();
    // All four sounds share one step, so a single advance() runs them. Only index 0 has a clip,
    // and the repeated 3 must not add a second line.
    Routine r =
        script(nullptr, clips, {{game::sound(0, 0.6f), game::sound(3), game::sound(3), game::sound(-1)}});
    r.advance();
    auto sounds = named("sound");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["clip"], "moo");
    EXPECT_EQ(sounds[0]["volume"], "0.6");
    EXPECT_EQ(named("log").size(), 2u) << "one line for index 3, one for -1";
}

// Stations count from 1 but hurdles from 0, so hurdleObject(station) is the hurdle after the
// finished one.
struct TailCase {
    int station, level;
    const char* label;
    bool levelClear;
};

class SuccessTailTest : public ScriptFrameTest, public ::testing::WithParamInterface<TailCase> {};

TEST_P(SuccessTailTest, RaisesTheStationBeforePlacingTheNextHurdleAndUpdatingTheHud) {
    const TailCase& c = GetParam();
    begin();
    // Halts the player first; otherwise the walking checks below would pass without the tail doing
    // anything.
    player->onContactBegin(*hurdleObject(0).find("Zones/Stopper"));
    ASSERT_FALSE(TheGameController::isWalking);
    clear();
    Routine r = script(nullptr, clips, hurdles[0], {{finishStation(c.station, c.level)}});
    // The first step runs inside this call, so the results are checked without a frame in between.
    engine.startRoutine(hurdleObject(0), std::move(r));

    EXPECT_TRUE(TheGameController::isWalking);
    EXPECT_FALSE(player->stopped());
    EXPECT_EQ(triggers(player->object()), std::vector<std::string>{"Walk"});
    EXPECT_EQ(game->completedStation, c.station);
    EXPECT_EQ(hud->currentLevelStation, c.label);
    EXPECT_EQ(LevelController::PlayingStage(prefs()), c.station);
    EXPECT_EQ(hud->levelClearPanel->activeSelf(), c.levelClear);
    EXPECT_EQ(engine.timeScale(), c.levelClear ? 0.0f : 1.0f);
    // After station 1 the hurdle with index 1 is placed. The last station has no next hurdle and
    // stores the cleared level instead.
    if (c.station < kStations) {
        EXPECT_TRUE(hurdleObject(c.station).activeSelf());
        EXPECT_EQ(hurdleObject(c.station).worldPosition(), game->hurdlePos[c.station]->worldPosition());
    } else {
        EXPECT_EQ(LevelController::CurrentClearLevel(prefs()), c.level);
    }
}

INSTANTIATE_TEST_SUITE_P(Tails, SuccessTailTest,
                         ::testing::Values(TailCase{1, 0, "L0S1", false}, TailCase{4, 0, "L0S4", false},
                                           TailCase{5, 1, "L1S5", true}));

TEST_F(ScriptFrameTest, ADropPlaysItsStepsInGameTime) {
    begin();
    clear();
    engine.startRoutine(hurdleObject(0), Level01::S1_i_BurningMatch(hurdleObject(0).animator.get(), clips));
    // Step 1 at the drop: the objects panel goes first.
    EXPECT_EQ(triggers(hud->object()), std::vector<std::string>{"HideObjectPanel"});
    EXPECT_LT(indexOf("trigger", "name", "HideObjectPanel"), indexOf("trigger", "name", "Burn"));

    // Half of the first wait passes, the five seconds at scale 0 count for nothing, and 0.6 more
    // brings it to 1.1 s, just past its end.
    seconds(0.5);
    engine.setTimeScale(0);  // the pause menu: the wait stands still
    seconds(5);
    EXPECT_TRUE(triggers(player->object()).empty());
    engine.setTimeScale(1);
    seconds(0.6);  // the rest of the 1 s wait
    EXPECT_EQ(triggers(player->object()), std::vector<std::string>{"RunAway"});
    EXPECT_EQ(farmerAnim->layerWeight(PlayerController::kRunAwayLayer), 1.0f);
    seconds(1.6);
    // The HUD's list still holds HideObjectPanel from the drop, so only its last entry is
    // compared.
    EXPECT_EQ(triggers(hud->object()).back(), "LevelFailed");
}

}  // namespace
}  // namespace fh::game::testing
