// Every option script of the game, dropped at its station: the objects panel goes in the
// frame of the drop, the script ends in the fail panel or in the success tail as its table
// row says, and it takes the sum of its waits to get there.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "game_level_fixture.h"
#include "script_cases.h"

namespace fh::game::testing {
namespace {

struct Outcome {
    bool hidPanelAtDrop = false;
    bool failed = false;
    bool solved = false;
    double seconds = -1;
};

/// One level scene in miniature, at the level of a case, with the case's object dropped.
struct Stage : LevelFixture {
    explicit Stage(int levelIndex) : LevelFixture(levelIndex) {}
    void TestBody() override {}

    Outcome drop(const ScriptCase& c) {
        begin();
        game->completedStation = c.station - 1;
        game->UpdateHurdles();
        frame();  // the placed hurdle's start step
        clear();
        TheGameController::isWalking = false;  // the character has stopped at the hurdle

        const double start = engine.time().gameTime;
        hurdles[c.station - 1]->LevelX_StationY_ObjectZ(static_cast<ObjectsID>(c.object));
        Outcome out;
        const auto hudTriggers = triggers(hud->object());
        out.hidPanelAtDrop = !hudTriggers.empty() && hudTriggers.front() == "HideObjectPanel";

        for (int n = 0; n < 30 * 30 && !out.failed && !out.solved; ++n) {
            frame();
            out.failed = indexOf("trigger", "name", "LevelFailed") >= 0;
            out.solved = indexOf("pref", "key", "PlayingStage") >= 0;
        }
        if (out.failed || out.solved) out.seconds = engine.time().gameTime - start;
        if (out.solved) {
            EXPECT_EQ(game->completedStation, c.station);
            EXPECT_EQ(LevelController::PlayingStage(prefs()), c.station);
            const bool lastOfGame = c.level == 5 && c.station == 5;
            EXPECT_EQ(TheGameController::isWalking, !lastOfGame) << "walking on after the clear";
        }
        return out;
    }
};

TEST(ScriptTable, EveryScriptEndsAsItsStationSaysAfterTheSumOfItsWaits) {
    std::map<std::pair<int, int>, int> solvers;
    for (const ScriptCase& c : kScriptCases) {
        SCOPED_TRACE(c.name);
        const Outcome out = Stage(c.level - 1).drop(c);
        EXPECT_TRUE(out.hidPanelAtDrop) << "the objects panel must go in the frame of the drop";
        ASSERT_TRUE(out.failed || out.solved) << "the script never reached its end";
        EXPECT_EQ(out.solved, c.solves);
        EXPECT_EQ(out.failed, !c.solves);
        // One frame of slack per step: each step runs in the first frame after its wait.
        EXPECT_NEAR(out.seconds, c.seconds, c.steps / 30.0 + 1e-6);
        if (out.solved) ++solvers[{c.level, c.station}];
    }
    EXPECT_EQ(std::size(kScriptCases), 110u);
    EXPECT_EQ(solvers.size(), 25u) << "every station has its solving script";
    for (auto& [station, count] : solvers) EXPECT_EQ(count, 1) << "level " << station.first << " station " << station.second;
}

}  // namespace
}  // namespace fh::game::testing
