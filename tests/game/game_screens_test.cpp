// The level-select screen (entry painting, paging, starting a level) and the main menu's
// music and sound switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio/sound_manager.h"
#include "game_fixture.h"
#include "platform/audio.h"
#include "screens/level_controller.h"
#include "screens/menu_controller.h"

namespace fh::game::testing {
namespace {

// Builds the level-select screen and the menu by hand, without scene data, and reads back what
// they paint, mute or store. The screens take stored progress and switches while starting, so a
// test writes those values first and then calls begin(). Events are gathered in a log: clear()
// empties it, so that named() and indexOf() afterwards see just what the step under test caused.
// ProgressTest stands apart, with its own Engine and a store in a temporary directory.
class ScreensTest : public GameFixture {
protected:
    /// A sound manager on the engine's two channels, as the first scene provides.
    SoundManager& withSound() {
        SceneObject& o = makeAtRoot("SoundManager");
        auto& s = add<SoundManager>(o);
        // Both sources point into the engine's own audio, so the tests can check engine.audio()
        // directly after a screen has spoken to the manager.
        s.musicSource = &engine.audio().music();
        s.soundEffectSource = &engine.audio().effects();
        return s;
    }
};

class LevelSelectTest : public ScreensTest {
protected:
    static constexpr int kEntries = 7;  // five levels and two "coming" entries for paging

    // Each entry gets its button as child 0; playable() and the press tests reach it by that
    // index, so nothing may be made under an entry before it.
    LevelSelectTest() {
        withSound();
        SceneObject& o = make("LevelSelect");
        levels = &add<LevelController>(o);
        levels->unlockLevel = "done";
        levels->openLevel = "open";
        levels->lockLevel = "lock";
        levels->comingLevel = "soon";
        SceneObject& bar = make("Slider");
        bar.scrollBar = std::make_unique<ScrollBar>();
        // Not the first page's value, so the check in PaintTest passes only once the screen has
        // moved the bar itself.
        bar.scrollBar->value = 0.5f;
        levels->sliderBar = bar.scrollBar.get();
        for (int i = 0; i < kEntries; ++i) {
            SceneObject& entry = make("Entry" + std::to_string(i));
            entry.graphic = std::make_unique<Graphic>();
            make("Button", &entry).button = std::make_unique<Button>();
            levels->AllLevels.push_back(&entry);
        }
    }
    std::string pictures() const {
        std::string s;
        for (SceneObject* e : levels->AllLevels) s += (s.empty() ? "" : " ") + e->graphic->picture;
        return s;
    }
    // One digit per entry in list order, 1 where the button takes presses, so a whole row compares
    // as one string.
    std::string playable() const {
        std::string s;
        for (SceneObject* e : levels->AllLevels) s += e->child(0)->button->interactable ? '1' : '0';
        return s;
    }

    LevelController* levels = nullptr;
};

// Both strings describe all seven entries. The last two are the coming ones, which stay "soon" and
// shut at every count.
struct PaintCase {
    int cleared;
    const char* pictures;
    const char* playable;
};

class PaintTest : public LevelSelectTest, public ::testing::WithParamInterface<PaintCase> {};

TEST_P(PaintTest, EntriesFollowTheClearedCount) {
    const PaintCase& c = GetParam();
    // With a value CurrentClearLevel writes the store, without one it reads it. The write has to
    // precede begin(), which paints from it.
    LevelController::CurrentClearLevel(engine.prefs(), c.cleared);
    begin();
    EXPECT_EQ(pictures(), c.pictures);
    EXPECT_EQ(playable(), c.playable);
    EXPECT_FLOAT_EQ(levels->sliderBar->value, LevelController::kFirstPageValue);
}

// With n levels cleared, n entries are done and the next is open, so n + 1 buttons are playable: 2
// gives 1110000. At 5 no level is left to open, and the count stays at five.
INSTANTIATE_TEST_SUITE_P(Counts, PaintTest,
                         ::testing::Values(PaintCase{0, "open lock lock lock lock soon soon", "1000000"},
                                           PaintCase{2, "done done open lock lock soon soon", "1110000"},
                                           PaintCase{5, "done done done done done soon soon", "1111100"}));

// Painting may shut a button but not open one. Three cleared levels would give 1111000; entry 1
// was shut beforehand and stays so.
TEST_F(LevelSelectTest, PaintingNeverMakesAButtonPlayable) {
    levels->AllLevels[1]->child(0)->button->interactable = false;
    LevelController::CurrentClearLevel(engine.prefs(), 3);
    begin();
    EXPECT_EQ(playable(), "1011000");
}

TEST_F(LevelSelectTest, PagingStopsAtBothEndsAndGreysTheButtonThatWouldDoNothing) {
    Button prev, next;
    levels->prevButton = &prev;
    levels->nextButton = &next;
    begin();
    EXPECT_FALSE(prev.interactable);
    EXPECT_TRUE(next.interactable);
    // Already on page 0, so the index must stay 0 and not become -1.
    levels->SliderPrevButton();
    EXPECT_EQ(levels->currentSliderIndex, 0);
    EXPECT_FLOAT_EQ(levels->sliderBar->value, 0.034f);
    // The fourth press runs into the end: min(4, 3) expects page 3 again, with the bar still at
    // 0.034 + 3 * 0.313 = 0.973.
    for (int k = 1; k <= 4; ++k) {
        levels->SliderNextButton();
        const int page = std::min(k, 3);
        EXPECT_EQ(levels->currentSliderIndex, page);
        EXPECT_NEAR(levels->sliderBar->value, 0.034f + page * 0.313f, 1e-5f);
        EXPECT_TRUE(prev.interactable);
        EXPECT_EQ(next.interactable, page < 3) << "page " << page;
    }
    levels->SliderPrevButton();
    EXPECT_EQ(levels->currentSliderIndex, 2);
    EXPECT_NEAR(levels->sliderBar->value, 0.034f + 2 * 0.313f, 1e-5f);
    EXPECT_TRUE(next.interactable);
}

// Upright, a page holds two larger cards: twice as many pages, each centred between its
// two cards; turning the screen keeps the page that shows the first card seen.
TEST_F(LevelSelectTest, UprightPagesHoldTwoCardsAndATurnKeepsTheCardsInView) {
    Button prev, next;
    levels->prevButton = &prev;
    levels->nextButton = &next;
    // A landscape step moves three cards, so one card is a third of it, about 0.104 for a step of
    // 0.313.
    const float card = LevelController::kPageStep / 3;
    engine.camera().setScreen(390, 844);
    begin();
    // Landscape centres its first page on card 2. Between cards 1 and 2 is half a card earlier,
    // about -0.018, so the bar's value must be allowed below 0.
    EXPECT_NEAR(levels->sliderBar->value, 0.034f - card / 2, 1e-5f) << "between the first two cards";
    // Six presses for pages 0 to 5, so the last one is stopped at the end. Upright page p sits at
    // 0.034 + (2p - 0.5) cards: 9.5 for page 5, 5.5 for page 3.
    for (int k = 1; k <= 6; ++k) levels->SliderNextButton();
    EXPECT_EQ(levels->currentSliderIndex, 5) << "twelve cards, two a page";
    EXPECT_NEAR(levels->sliderBar->value, 0.034f + 9.5f * card, 1e-5f);
    EXPECT_FALSE(next.interactable);
    levels->SliderPrevButton();
    levels->SliderPrevButton();  // page 3: cards 7 and 8

    struct Turn {
        int width, height, page;
        float value;
    };
    // Landscape: the page of three that holds card 7; upright again: the page that begins there.
    for (Turn t : {Turn{1280, 720, 2, 0.034f + 2 * 0.313f}, Turn{390, 844, 3, 0.034f + 5.5f * card}}) {
        // The controller is not told of the turn; it has to notice the new size during the frame.
        // Card 7 has index 6, hence page 6 / 3 = 2 in landscape and 6 / 2 = 3 upright.
        engine.camera().setScreen(t.width, t.height);
        frame();
        EXPECT_EQ(levels->currentSliderIndex, t.page) << t.width << "x" << t.height;
        EXPECT_NEAR(levels->sliderBar->value, t.value, 1e-5f) << t.width << "x" << t.height;
        EXPECT_TRUE(next.interactable);
    }
}

TEST_F(LevelSelectTest, StartLevelPausesThenStartsTheLevelMusic) {
    begin();
    SoundManager::instance->PlayMenuMusic();
    clear();
    levels->StartLevel(2);
    const int pause = indexOf("music", "action", "pause");
    const int play = indexOf("music", "action", "play");
    // indexOf gives -1 for an absent event, and -1 would pass the "less than" check below, so the
    // pause must first be shown to exist.
    EXPECT_NE(pause, -1);
    EXPECT_LT(pause, play);
    EXPECT_TRUE(engine.audio().music().isPlaying());
}

TEST_F(LevelSelectTest, TheScreenLeavesThePlayingLevelAndStageAlone) {
    LevelController::PlayingLevel(engine.prefs(), 1);
    LevelController::PlayingStage(engine.prefs(), 3);
    // Drops the two writes just made, so any later write, from starting or from paging, fails the
    // test.
    clear();
    begin();
    levels->SliderNextButton();
    EXPECT_TRUE(named("pref").empty());
}

TEST_F(LevelSelectTest, EscapeGoesBack) {
    begin();
    clear();
    engine.input().keysPressed = {"Escape"};
    levels->onFrame();
    // Emptied before the full frame, so the key is not seen a second time while the requested load
    // is carried out.
    engine.input().keysPressed.clear();
    frame();
    // A fixture has no scene "MainMenu", so the requested load ends in a log line naming it.
    bool asked = false;
    for (const Event& e : named("log")) asked |= e["text"].find("MainMenu") != std::string::npos;
    EXPECT_TRUE(asked);
}

// A press on a locked level's Play is answered: the board shakes and comes to rest, its
// button reads "Locked" for a while and then "Play" again, and no level starts. A press on
// another locked board settles the first at once.
TEST_F(LevelSelectTest, ALockedLevelsPlayShakesAndSaysItIsLocked) {
    engine.camera().setScreen(1920, 1080);
    for (int i = 0; i < kEntries; ++i) {
        SceneObject* entry = levels->AllLevels[i];
        // Entries stand 300 apart, entry 3 at x = 300 and entry 4 at 600. Their buttons lie at y =
        // 50 - 170 = -120, the point press() aims at.
        entry->localPosition = {-600.0f + 300.0f * i, 50, 0};
        entry->size = {150, 150};
        SceneObject* button = entry->child(0);
        button->localPosition = {0, -170, 0};
        button->size = {240, 96};
        text(make("Label", button), "Play");
    }
    // One cleared level makes entries 0 and 1 playable, so 3 and 4, pressed below, are locked.
    LevelController::CurrentClearLevel(engine.prefs(), 1);
    begin();
    auto labelText = [&](int i) { return levels->AllLevels[i]->child(0)->child(0)->graphic->text; };
    // Holds the pointer down for one frame. The release is only set here and takes effect in the
    // next frame the test runs.
    auto press = [&](int i) {
        const Vec2 at{-600.0f + 300.0f * i, -120};
        engine.input().pointer = engine.camera().worldToScreen(at);
        engine.input().primaryDown = true;
        frame();
        engine.input().primaryDown = false;
    };
    clear();
    press(3);
    EXPECT_EQ(labelText(3), "Locked");
    EXPECT_EQ(labelText(1), "Play") << "an open level says nothing";
    // The offset swings, so a single frame could catch it near zero; the widest of twelve is what
    // shows the shake.
    float widest = 0;
    for (int f = 0; f < 12; ++f) {
        frame();
        widest = std::max(widest, std::fabs(levels->AllLevels[3]->animated.offset.x));
    }
    EXPECT_GT(widest, 5) << "it shakes";
    seconds(LevelController::kShakeSeconds);
    EXPECT_EQ(levels->AllLevels[3]->animated.offset.x, 0) << "and comes to rest where it was";
    // The label outlasts the shake: the two end at different times.
    EXPECT_EQ(labelText(3), "Locked");
    seconds(LevelController::kLockedSeconds);
    EXPECT_EQ(labelText(3), "Play");

    press(3);
    // Leaves board 3 in mid-shake, so its exact zero offset below comes from the press on board 4
    // and not from its own time running out.
    frame(3);
    press(4);
    EXPECT_EQ(labelText(3), "Play");
    EXPECT_EQ(levels->AllLevels[3]->animated.offset.x, 0);
    EXPECT_EQ(labelText(4), "Locked");
    seconds(LevelController::kLockedSeconds + 0.1);
    EXPECT_EQ(labelText(4), "Play");
    EXPECT_TRUE(named("scene").empty()) << "no level starts";
}

TEST(ProgressTest, AbsentKeysReadZeroAndWritesPassThrough) {
    Engine engine;
    // The process id keeps test processes running at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("fh_progress_" + std::to_string(getpid()));
    engine.prefs().open(dir.string());
    EXPECT_EQ(LevelController::CurrentClearLevel(engine.prefs()), 0);
    EXPECT_EQ(LevelController::PlayingLevel(engine.prefs()), 0);
    EXPECT_EQ(LevelController::PlayingStage(engine.prefs()), 0);
    LevelController::PlayingStage(engine.prefs(), 4);
    // The default of -1 tells a missing key from a stored value, which also proves the key's name.
    EXPECT_EQ(engine.prefs().getInt("PlayingStage", -1), 4);
    LevelController::CurrentClearLevel(engine.prefs(), 2);
    EXPECT_EQ(engine.prefs().getInt("ClearLevels", -1), 2);
    LevelController::PlayingLevel(engine.prefs(), 1);
    EXPECT_EQ(engine.prefs().getInt("PlayingLevel", -1), 1);
    std::error_code ec;
    // With an error code the removal does not throw on a file system error, so a failed clean-up
    // cannot fail the test.
    std::filesystem::remove_all(dir, ec);
}

class MenuTest : public ScreensTest {
protected:
    MenuTest() {
        withSound();
        SceneObject& o = make("Menu");
        menu = &add<MenuController>(o);
        menu->musicToggle = &toggle("Music", "🎵", "🔇");
        menu->soundToggle = &toggle("Sound", "🔊", "🔈");
    }
    // The picture starts as the "on" one, so a switch stored as off looks right only if the menu
    // repaints it.
    SceneObject& toggle(const std::string& name, const std::string& on, const std::string& off) {
        SceneObject& o = make(name);
        o.toggle = std::make_unique<Toggle>();
        o.toggle->onPicture = on;
        o.toggle->offPicture = off;
        o.graphic = std::make_unique<Graphic>();
        o.graphic->picture = on;
        return o;
    }
    MenuController* menu = nullptr;
};

// The stored text, the state it must restore, and the text the store must hold after begin().
struct SwitchCase {
    const char* stored;  // nullptr: absent
    bool on;
    const char* rewritten;
};

class SwitchRestoreTest : public MenuTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchRestoreTest, StoredSwitchesComeBackAndAreWrittenAgain) {
    const SwitchCase& c = GetParam();
    if (c.stored) engine.prefs().setString("Music", c.stored);
    begin();
    EXPECT_EQ(menu->musicToggle->toggle->isOn, c.on);
    EXPECT_EQ(menu->musicToggle->graphic->picture, c.on ? "🎵" : "🔇");
    EXPECT_EQ(engine.audio().music().mute(), !c.on);
    EXPECT_FALSE(engine.audio().effects().mute()) << "the sound switch is independent";
    // The default "?" matches neither ON nor OFF, so a key that was not written back fails here.
    EXPECT_EQ(engine.prefs().getString("Music", "?"), c.rewritten);
    EXPECT_EQ(engine.prefs().getString("Sound", "?"), "ON");
}

// An absent key counts as on. The match is exact: "on" in lower case restores as off and is
// rewritten as OFF.
INSTANTIATE_TEST_SUITE_P(Values, SwitchRestoreTest,
                         ::testing::Values(SwitchCase{nullptr, true, "ON"}, SwitchCase{"ON", true, "ON"},
                                           SwitchCase{"OFF", false, "OFF"}, SwitchCase{"on", false, "OFF"},
                                           SwitchCase{"", false, "OFF"}));

TEST_F(MenuTest, EachChangeAppliesAndStoresEvenWhenUnchanged) {
    engine.prefs().setString("Sound", "OFF");
    begin();
    EXPECT_TRUE(engine.audio().effects().mute());
    EXPECT_FALSE(engine.audio().music().mute());

    clear();
    menu->soundToggle->toggle->isOn = true;
    menu->SoundSetting();
    EXPECT_FALSE(engine.audio().effects().mute());
    // The toggle has not moved since the last call, yet this must write again, hence two writes
    // below.
    menu->SoundSetting();
    auto writes = named("pref");
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1]["key"], "Sound");
    EXPECT_EQ(writes[1]["value"], "ON");
}

TEST_F(MenuTest, StartResumesTheMusicAndPlayLeavesItAlone) {
    begin();  // the sound manager's start plays the menu music
    SoundManager::instance->PauseMenuMusic();
    // Called by hand to act out a return to the menu while the music is paused.
    menu->onStart();
    EXPECT_TRUE(engine.audio().music().isPlaying());
    clear();
    menu->PlayButton();
    EXPECT_TRUE(named("music").empty());
}

}  // namespace
}  // namespace fh::game::testing
