// The sound manager: one instance across scene loads, and the music at each moment.
#include <gtest/gtest.h>

#include <map>

#include "audio/sound_manager.h"
#include "game_fixture.h"
#include "platform/audio.h"
#include "platform/schema.h"

namespace fh::game::testing {
namespace {

// Puts sound managers on the engine's two channels and checks the music channel's clip and state
// along with the logged events. The constructor makes the first manager, but it starts only in
// begin(); managers made later wait for another begin() in the same way. The clips belong to the
// fixture and are handed over as pointers, so a test tells them apart by address.
class SoundTest : public GameFixture {
protected:
    SoundTest() {
        menuMusic.name = "menu_music";
        menuMusic.samples.assign(48000, 0.1f);
        levelMusic.name = "level_music";
        levelMusic.samples.assign(48000, 0.2f);
        jingle.name = "stage_clear";
        jingle.samples.assign(4800, 0.3f);
        first = manager("SoundManager");
    }
    // The clips are filled in before the manager starts, since starting it already plays the menu
    // music.
    SoundManager* manager(const std::string& name) {
        SceneObject& o = makeAtRoot(name);
        auto& s = add<SoundManager>(o);
        s.musicSource = &engine.audio().music();
        s.soundEffectSource = &engine.audio().effects();
        // Clip fields are private and authored; the test authors them through describe().
        authorClips(s);
        return &s;
    }
    // Defined further down because its body needs the complete ClipAuthoring type.
    void authorClips(SoundManager& s);

    AudioChannel& music() { return engine.audio().music(); }

    Clip menuMusic, levelMusic, jingle;
    SoundManager* first = nullptr;
};

/// Fills a behaviour's clip fields by name, as scene data would.
class ClipAuthoring : public IgnoringSchema {
public:
    ClipAuthoring(std::map<std::string, const Clip*> clips) : clips_(std::move(clips)) {}
    // The pointer comes by reference, so assigning it sets the manager's private field; a name
    // missing from the map leaves the field as it was. This override would hide the other
    // overloads of field, hence the using line below.
    void field(const char* name, const Clip*& v) override {
        auto it = clips_.find(name);
        if (it != clips_.end()) v = it->second;
    }
    using Schema::field;

private:
    std::map<std::string, const Clip*> clips_;
};

// Three fields share one jingle, so tests cannot tell these sounds apart by clip.
void SoundTest::authorClips(SoundManager& s) {
    ClipAuthoring a({{"menuMusic", &menuMusic},
                     {"backgroundMusic", &levelMusic},
                     {"stageClear", &jingle},
                     {"levelClear", &jingle},
                     {"levelFailed", &jingle}});
    s.describe(a);
}

TEST_F(SoundTest, TheFirstManagerIsPublishedKeptAndStartsTheMenuMusic) {
    begin();
    EXPECT_EQ(SoundManager::instance, first);
    EXPECT_TRUE(first->object().survivesLoads);
    EXPECT_EQ(music().clip(), &menuMusic);
    EXPECT_TRUE(music().isPlaying());
}

TEST_F(SoundTest, ALaterDuplicateRemovesItselfWithoutTouchingTheMusic) {
    begin();
    // Mixes 4800 frames of two channels, so the scratch buffer needs 9600 floats. The temporary
    // vector lives until the call returns.
    engine.audio().mix(std::vector<float>(2 * 4800).data(), 4800);  // the music is under way
    clear();
    // The path is copied now, because the duplicate is gone by the time it is looked up in the
    // log.
    const std::string duplicatePath = manager("SoundManager")->object().path();
    begin();
    frame();

    EXPECT_EQ(SoundManager::instance, first);
    EXPECT_TRUE(named("music").empty()) << "the duplicate must not restart the music";
    EXPECT_NE(indexOf("removed", "object", duplicatePath), -1);
    EXPECT_TRUE(music().isPlaying());
}

TEST_F(SoundTest, PauseAndResumeKeepTheClip) {
    begin();
    first->PauseMenuMusic();
    EXPECT_TRUE(music().isPaused());
    clear();
    first->UnpauseMenuMusic();
    EXPECT_TRUE(music().isPlaying());
    EXPECT_EQ(music().clip(), &menuMusic);
    // isPlaying() and the clip would look the same after a restart; only the missing play event
    // shows a true resume.
    EXPECT_EQ(indexOf("music", "action", "play"), -1) << "resuming must not restart from the beginning";

    clear();
    first->UnpauseMenuMusic();  // already playing
    EXPECT_TRUE(named("music").empty());
}

TEST_F(SoundTest, LevelMusicStartsFromItsBeginningEvenWhilePaused) {
    begin();
    // A leftover pause must not hold back the new clip, so the music is paused before the change.
    first->PauseMenuMusic();
    first->PlayBackgroundMusic();
    EXPECT_EQ(music().clip(), &levelMusic);
    EXPECT_TRUE(music().isPlaying());
}

TEST_F(SoundTest, OneShotsGoToTheEffectsChannelAtTheirVolume) {
    begin();
    clear();
    first->MenuSound_StageClear();
    first->SoundEffect_Hurdle_A(&jingle, 0.4f);
    first->SoundEffect_Hurdle_A(nullptr, 1);  // a missing clip plays nothing, and says nothing is wrong
    auto sounds = named("sound");
    // Three and not two: the call with a null clip still leaves a sound event.
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[0]["volume"], "1");
    EXPECT_EQ(sounds[1]["volume"], "0.4");
    EXPECT_TRUE(music().isPlaying()) << "effects never touch the music";
}

TEST_F(SoundTest, TheInstanceGoesWithItsObject) {
    begin();
    engine.remove(first->object());
    // The removal is checked after a frame has carried it out. The instance must be null by then,
    // or the next manager would take itself for a duplicate and go.
    frame();
    EXPECT_EQ(SoundManager::instance, nullptr);
    SoundManager* next = manager("SoundManager2");
    begin();
    EXPECT_EQ(SoundManager::instance, next);
}

}  // namespace
}  // namespace fh::game::testing
