// The in-level HUD: the station bar and stored progress, the panels' triggers and jingles,
// and the buttons that continue, restart, pause and leave.
#include <gtest/gtest.h>

#include <functional>

#include "game_level_fixture.h"

namespace fh::game::testing {
namespace {

// Reads the HUD's flags as strings, so that one comparison covers all five stations and a failure
// prints the whole pattern. Many tests here call the HUD directly, without begin(), because the
// methods they check need no started scene.
class HudTest : public LevelFixture {
protected:
    /// Active flags of the station markers and objective texts, as "10000".
    std::string markers() const {
        std::string s;
        for (int k = 0; k < kStations; ++k) s += marker(k)->activeSelf() ? '1' : '0';
        return s;
    }
    std::string objectives() const {
        std::string s;
        for (int k = 0; k < kStations; ++k) s += objective(k)->activeSelf() ? '1' : '0';
        return s;
    }
};

// One call of UpdateLevelStation(level, station) and what it should leave behind. Stations run
// from 0 to 4 here; 5 takes the level-clear path and has its own cases below.
struct StationCase {
    int level, station;
    const char* label;
    const char* markers;  // expected active flags; later ones stay as authored (only 0 on)
};

class UpdateLevelStationTest : public HudTest, public ::testing::WithParamInterface<StationCase> {};

TEST_P(UpdateLevelStationTest, ShowsTheCurrentStationAndStoresTheStage) {
    const StationCase& c = GetParam();
    // Hidden first, so the later check proves that the call itself shows the bar.
    stationBar->setActive(false);
    hud->UpdateLevelStation(c.level, c.station);

    EXPECT_EQ(hud->currentLevelStation, c.label);
    EXPECT_EQ(LevelController::PlayingLevel(prefs()), c.level);
    EXPECT_EQ(LevelController::PlayingStage(prefs()), c.station);
    EXPECT_TRUE(stationBar->activeSelf());
    EXPECT_EQ(markers(), c.markers);
    // Only the first station + 1 flags are compared, because the fixture leaves all objective
    // texts active and the call does not touch later ones. For station 3 both prefixes read
    // "0001", while the text of station 4 is still on.
    EXPECT_EQ(objectives().substr(0, c.station + 1), std::string(c.markers).substr(0, c.station + 1));
    EXPECT_EQ(hud->objectBarText->text, "objective " + std::to_string(c.station));
    EXPECT_FALSE(hud->levelClearPanel->activeSelf());
    // Reaching a station inside a level must not raise the cleared count.
    EXPECT_EQ(LevelController::CurrentClearLevel(prefs()), 0);
}

INSTANTIATE_TEST_SUITE_P(Stations, UpdateLevelStationTest,
                         ::testing::Values(StationCase{0, 0, "L0S0", "10000"},
                                           StationCase{1, 3, "L1S3", "00010"},
                                           StationCase{4, 4, "L4S4", "00001"},
                                           StationCase{0, 1, "L0S1", "01000"}));

// One station change makes exactly two writes, the level before the stage. The size is asserted
// first because the next lines index into the list.
TEST_F(HudTest, StorePrecedesEveryStationChangeInTheRightOrder) {
    hud->UpdateLevelStation(1, 3);
    auto prefsWritten = named("pref");
    ASSERT_EQ(prefsWritten.size(), 2u);
    EXPECT_EQ(prefsWritten[0]["key"], "PlayingLevel");
    EXPECT_EQ(prefsWritten[1]["key"], "PlayingStage");
}

// The cleared count rises to the level passed in, never falls and stops at 5. Level 1 after 3
// keeps 3, and level 7 after 2 gives 5.
struct ClearCase {
    int level;
    int clearedBefore;
    int clearedAfter;
};

class LevelClearTest : public HudTest, public ::testing::WithParamInterface<ClearCase> {};

// Station 5 has no marker or objective, so the bar and its text must stay as they were. The stage
// is still stored as 5, the value for which the next scene start shows no resume prompt.
TEST_P(LevelClearTest, RaisesTheClearedCountAndFreezesTheGame) {
    const ClearCase& c = GetParam();
    begin();
    // Set after begin() and before clear(), so that the starting count is in place and its write
    // is not in the log.
    LevelController::CurrentClearLevel(prefs(), c.clearedBefore);
    const std::string barBefore = markers();
    const std::string textBefore = hud->objectBarText->text;
    engine.audio().music().play();
    clear();
    hud->UpdateLevelStation(c.level, 5);

    EXPECT_EQ(LevelController::CurrentClearLevel(prefs()), c.clearedAfter);
    EXPECT_EQ(LevelController::PlayingLevel(prefs()), c.level);
    EXPECT_EQ(LevelController::PlayingStage(prefs()), 5);
    EXPECT_TRUE(hud->levelClearPanel->activeSelf());
    EXPECT_EQ(engine.timeScale(), 0.0f);
    EXPECT_EQ(markers(), barBefore);
    EXPECT_EQ(hud->objectBarText->text, textBefore);
    EXPECT_EQ(hud->currentLevelStation, "L" + std::to_string(c.level) + "S5");
    // The jingle first, then the music pauses.
    const int jingle = indexOf("sound");
    const int pause = indexOf("music", "action", "pause");
    // A missing jingle would give -1, which is less than any found position and would pass the
    // order check below. A missing pause fails that check by itself.
    EXPECT_NE(jingle, -1);
    EXPECT_LT(jingle, pause);
}

INSTANTIATE_TEST_SUITE_P(Counts, LevelClearTest,
                         ::testing::Values(ClearCase{1, 0, 1}, ClearCase{1, 3, 3}, ClearCase{7, 2, 5},
                                           ClearCase{5, 5, 5}));

// The first stop at a station shows the full objective and later stops only the objects. A failure
// does not reset this, but clearing the station does, so the last call shows the full objective
// again.
TEST_F(HudTest, ObjectivePanelOncePerStation) {
    begin();
    clear();
    hud->ShowObjectivePanel();
    hud->ShowObjectivePanel();
    hud->ShowFailPanel();
    hud->ShowObjectivePanel();
    hud->ShowClearPanel();
    hud->ShowObjectivePanel();
    EXPECT_EQ(triggers(hud->object()),
              (std::vector<std::string>{"ShowObjective", "ShowOnlyObjectsPanel", "LevelFailed",
                                        "ShowOnlyObjectsPanel", "Correct", "ShowObjective"}));
}

TEST_F(HudTest, FailPanelAlwaysOffersContinue) {
    begin();
    engine.audio().music().play();
    // The second round shows that the offer does not run out. Each round first spoils the button
    // with another picture and a visible child, so the checks prove that ShowFailPanel() restores
    // both.
    for (int attempt = 0; attempt < 2; ++attempt) {
        hud->continoueBtn->graphic->picture = "spent";
        hud->continoueBtn->child(0)->setActive(true);
        clear();
        hud->ShowFailPanel();
        EXPECT_EQ(hud->continoueBtn->graphic->picture, hud->continoueSprite);
        EXPECT_FALSE(hud->continoueBtn->child(0)->activeSelf());
        EXPECT_EQ(triggers(hud->object()), std::vector<std::string>{"LevelFailed"});
        EXPECT_LT(indexOf("sound"), indexOf("music", "action", "pause"));
        EXPECT_TRUE(engine.audio().music().isPaused());
        // Sets the music playing again, so the next round has something to pause.
        hud->ContinueButton();
    }
}

// The stop and the fail panel come first to put everything in the state that Continue must undo:
// isWalking false, the character stopped and the music paused. The stored stage is already right
// for a retry, so no write is expected.
TEST_F(HudTest, ContinueRestartsTheStationWithoutTouchingTheStore) {
    begin();
    player->onContactBegin(*hurdleObject(0).find("Zones/Stopper"));
    engine.audio().music().play();
    hud->ShowFailPanel();
    clear();
    hud->ContinueButton();

    EXPECT_EQ(triggers(hud->object()), std::vector<std::string>{"HideFailPanel"});
    EXPECT_EQ(triggers(player->object()), std::vector<std::string>{"Walk"});
    EXPECT_EQ(triggers(hurdleObject(0)), std::vector<std::string>{"IDLE"});
    EXPECT_EQ(triggers(*effect), std::vector<std::string>{"ClearScreen"});
    EXPECT_TRUE(TheGameController::isWalking);
    EXPECT_FALSE(player->stopped());
    EXPECT_TRUE(engine.audio().music().isPlaying());
    EXPECT_TRUE(named("pref").empty());
    // The character restarts before the hurdle goes back to idle.
    EXPECT_LT(indexOf("trigger", "name", "Walk"), indexOf("trigger", "name", "IDLE"));
}

// Unlike the fail and level-clear panels, the pause menu works through the time scale and its own
// visibility alone.
TEST_F(HudTest, PauseAndUnpauseLeaveTheMusicAlone) {
    begin();
    engine.audio().music().play();
    hud->PauseGame();
    EXPECT_EQ(engine.timeScale(), 0.0f);
    EXPECT_TRUE(hud->pauseMenu->activeSelf());
    EXPECT_TRUE(engine.audio().music().isPlaying());
    hud->UnPauseGame();
    EXPECT_EQ(engine.timeScale(), 1.0f);
    EXPECT_FALSE(hud->pauseMenu->activeSelf());
}

// pauseOpen and scale together describe the state before the key. Scale 0 with the menu closed
// means that something else froze the game, and then neither Escape nor lost focus may open the
// menu or start time.
struct KeyCase {
    const char* what;
    bool pauseOpen;
    float scale;
    bool focusLost;
    bool escape;
    bool pauseOpenAfter;
    float scaleAfter;
};

class HudKeysTest : public HudTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(HudKeysTest, EscapeTogglesThePauseMenuAndLostFocusPausesOnlyARunningLevel) {
    const KeyCase& c = GetParam();
    begin();
    hud->pauseMenu->setActive(c.pauseOpen);
    engine.setTimeScale(c.scale);
    engine.input().focusLost = c.focusLost;
    if (c.escape) engine.input().keysPressed = {"Escape"};
    // Called directly, so no engine step comes between setting the input and reading it.
    hud->onFrame();
    EXPECT_EQ(hud->pauseMenu->activeSelf(), c.pauseOpenAfter) << c.what;
    EXPECT_EQ(engine.timeScale(), c.scaleAfter) << c.what;
}

// Three states, running, paused and frozen by something else, each met once by Escape and once by
// lost focus. Only Escape closes the menu; lost focus leaves an open one alone.
INSTANTIATE_TEST_SUITE_P(
    Keys, HudKeysTest,
    ::testing::Values(KeyCase{"escape while running", false, 1, false, true, true, 0},
                      KeyCase{"escape in the pause menu", true, 0, false, true, false, 1},
                      KeyCase{"escape at the resume prompt or level clear", false, 0, false, true, false, 0},
                      KeyCase{"focus lost while running", false, 1, true, false, true, 0},
                      KeyCase{"focus lost while frozen", false, 0, true, false, false, 0},
                      KeyCase{"focus lost in the pause menu", true, 0, true, false, true, 0}));

// isWalking is static and outlives the scene, so a level left while the character stands would
// hand false to the next one. The flag is set to false before each way out, so an earlier one
// cannot hide a failure.
TEST_F(HudTest, LeavingTheLevelAlwaysSetsTheWalkingFlag) {
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"restart", [this] { hud->RestartButton(); }},
        {"next level", [this] { hud->NextLevel(); }},
        {"level select", [this] { hud->LevelMenuButton(); }},
        {"main menu", [this] { hud->MainMenuButton(); }},
    };
    for (const auto& [what, leave] : ways) {
        TheGameController::isWalking = false;
        leave();
        EXPECT_TRUE(TheGameController::isWalking) << what;
    }
}

// Time stays at 0 here because the next scene's fresh start sets it to 1, which ResumeTest checks
// from the same frozen state.
TEST_F(HudTest, RestartStoresStageZeroAndLeavesTimeToTheNextScene) {
    begin();
    hud->UpdateLevelStation(0, 3);
    hud->PauseGame();
    hud->RestartButton();
    EXPECT_EQ(LevelController::PlayingStage(prefs()), 0);
    EXPECT_EQ(engine.timeScale(), 0.0f);
}

TEST_F(HudTest, MenuButtonsRunTimeAgainAndReleaseTheAudioPause) {
    begin();
    // Gives the level select something to resume; without music already started the two buttons
    // could not be told apart.
    sound->PlayBackgroundMusic();
    for (bool mainMenu : {false, true}) {
        engine.setTimeScale(0);
        engine.audio().setPaused(true);
        // Runs in each round, so a "play" entry can come only from the button pressed next.
        clear();
        mainMenu ? hud->MainMenuButton() : hud->LevelMenuButton();
        EXPECT_EQ(engine.timeScale(), 1.0f);
        EXPECT_FALSE(engine.audio().paused());
        // Only the main menu restarts the menu music; the level select resumes what plays.
        EXPECT_EQ(indexOf("music", "action", "play") != -1, mainMenu);
    }
}

// The effects play on the animator of the Effect object, reached through hurdleAnim, so the HUD's
// own animator must record nothing.
TEST_F(HudTest, PopcornAndClearScreenGoToTheEffectController) {
    begin();
    clear();
    hud->PopCornAnim();
    hud->ClearUIAnim();
    EXPECT_EQ(triggers(*effect), (std::vector<std::string>{"PopCorn", "ClearScreen"}));
    EXPECT_TRUE(triggers(hud->object()).empty());
}

}  // namespace
}  // namespace fh::game::testing
