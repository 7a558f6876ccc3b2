// The last level's ending: a level clear with a LevelEnding in the scene plays it first on
// unscaled time (the game stands still) and shows the level clear panel after it; without
// one the panel shows at once.
#include <gtest/gtest.h>

#include "game_level_fixture.h"
#include "platform/comfort.h"
#include "screens/level_ending.h"

namespace fh::game::testing {
namespace {

class EndingTest : public LevelFixture {
protected:
    EndingTest() : LevelFixture(4) {
        SceneObject& o = make("Ending");
        ending = &add<LevelEnding>(o);
        home = &make("Home", nullptr, {300, -330, 0});
        ending->home = home;
        // Farm, rider and animals start inactive, so finding them active later proves that the
        // ending switched them on.
        ending->farm = &makeInactive("Farm", &o);
        ending->farmer = &makeInactive("Rider", &o);
        // Well outside the left edge of the view, which the test below takes as -960.
        ending->farmer->localPosition = {-1500, -340, 0};
        for (const char* name : {"Sheep", "Rooster"}) {
            SceneObject& a = makeInactive(name, &o);
            a.localPosition = {-1500, -380, 0};
            ending->animals.push_back(&a);
        }
        ending->confetti = &make("Confetti", &o);
        wellDone = &make("WellDone");
        ending->hide = {wellDone};
        // Comes last: it runs the creation and start steps, so the ending must have all its
        // objects by then.
        begin();
    }
    std::vector<std::string> phases() const {
        std::vector<std::string> out;
        for (const Event& e : named("ending")) out.push_back(e["phase"]);
        return out;
    }
    LevelEnding* ending = nullptr;
    SceneObject* home = nullptr;
    SceneObject* wellDone = nullptr;
};

TEST_F(EndingTest, TheFarmerRidesHomeWithTheAnimalsThenThePanelShows) {
    clear();
    // No frame is played before the checks that follow, so they see what the call did by itself.
    hud->UpdateLevelStation(5, 5);
    EXPECT_TRUE(ending->playing());
    EXPECT_FALSE(hud->levelClearPanel->activeSelf()) << "not over an empty frozen scene";
    EXPECT_FALSE(wellDone->activeSelf());
    EXPECT_EQ(engine.timeScale(), 0);
    EXPECT_EQ(LevelController::CurrentClearLevel(engine.prefs()), 5) << "the progress is kept at once";
    EXPECT_EQ(phases(), (std::vector<std::string>{"start"}));
    EXPECT_TRUE(ending->farm->activeSelf());
    // The farm was made at the origin, so an x of 300 means that the ending moved it onto the home
    // object.
    EXPECT_NEAR(ending->farm->worldPosition().x, 300, 1e-3) << "dressing the house up";

    // The extra 0.1 s is three frames, enough to be past the arrival. Time scale is 0 all the
    // while, so progress here shows that the ending runs on unscaled time.
    seconds(LevelEnding::kArriveSeconds + 0.1);
    EXPECT_EQ(phases(), (std::vector<std::string>{"start", "home"}));
    const float rider = ending->farmer->worldPosition().x;
    EXPECT_NEAR(rider, 0, 1) << "he stops just short of the house";
    // Moves on to each animal in turn, so the sheep must be left of the rider and the rooster left
    // of the sheep.
    float behind = rider;
    for (SceneObject* a : ending->animals) {
        EXPECT_TRUE(a->activeSelf());
        EXPECT_LT(a->worldPosition().x, behind) << a->name() << " runs behind him";
        EXPECT_GT(a->worldPosition().x, -960) << a->name() << " in view";
        behind = a->worldPosition().x;
    }
    // The fixture gives Confetti no children, so the ending must have made these pieces.
    EXPECT_EQ(ending->confetti->childCount(), LevelEnding::kConfettiPieces);
    EXPECT_FALSE(hud->levelClearPanel->activeSelf());

    // They hop for joy while the confetti falls.
    float highest = -1e9f, lowest = 1e9f;
    const float confettiStart = ending->confetti->child(0)->localPosition.y;
    // The extremes over 20 frames are kept because two single samples could catch the hop at the
    // same height.
    for (int f = 0; f < 20; ++f) {
        frame();
        highest = std::max(highest, ending->farmer->localPosition.y);
        lowest = std::min(lowest, ending->farmer->localPosition.y);
    }
    EXPECT_GT(highest - lowest, 10);
    EXPECT_NE(ending->confetti->child(0)->localPosition.y, confettiStart);

    // With the 0.1 s and the 20 frames already played, this ends about 0.77 s after kPanelSeconds.
    seconds(LevelEnding::kPanelSeconds - LevelEnding::kArriveSeconds);
    EXPECT_TRUE(hud->levelClearPanel->activeSelf());
    EXPECT_FALSE(ending->playing());
    EXPECT_EQ(phases(), (std::vector<std::string>{"start", "home", "panel"}));
    EXPECT_EQ(engine.timeScale(), 0);
}

TEST_F(EndingTest, ALevelWithoutAnEndingShowsItsPanelAtOnce) {
    engine.remove(ending->object());
    // Gives the removal a frame to finish before the level is cleared.
    frame();
    hud->UpdateLevelStation(5, 5);
    // Checked without playing a frame, so the panel must be up when the call returns.
    EXPECT_TRUE(hud->levelClearPanel->activeSelf());
    EXPECT_TRUE(phases().empty());
}

}  // namespace
}  // namespace fh::game::testing
